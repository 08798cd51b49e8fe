/*
 * Draws lines, arcs, boxes, texts and dimensions given in model units onto a device context and
 * can record the same shapes as a pick region. The base model's primitive slots draw nothing;
 * composite figures such as dimensions and circles are built from them, and the device class fills
 * them in. The device turns coordinates into logical integers, hands them to the recorder and then
 * to the context. A recording starts empty and stays readable through GetArea after it is stopped.
 * The free functions take their own factor and draw straight to a context, so they record nothing.
 */
#include "qvbas/outputmodel.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <cmath>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------- pick areas

// A pick region is what a CAD user expects to hit: the inside of every
// figure (a run of lines is closed back to its start, so a load outline drawn
// along the beam encloses the load's area) and a band of kPickHalfWidth on
// either side of every drawn line, so that lone lines can be hit too.
struct AreaRecorder {
    // While this is false the Area methods return without storing; the shapes already stored stay.
    bool on = false;
    std::vector<QPolygonF> figures; // fillable outlines
    std::vector<QPolygonF> lines;   // lines only (arcs)
    std::vector<QPainterPath> shapes;
    // The run of lines still being drawn; it joins the figures at the next move or when recording
    // stops.
    QPolygonF current;

    // An empty run is not stored, so the bands and fills later see at least one point per figure.
    void Flush()
    {
        if (!current.isEmpty())
            figures.push_back(current);
        current.clear();
    }
    // Leaves the on flag alone; StartAreaRecording sets it itself.
    void Clear()
    {
        figures.clear();
        lines.clear();
        shapes.clear();
        current.clear();
    }
};

COutputModel::COutputModel(double faktor) : m_dFaktor(faktor), m_area(std::make_unique<AreaRecorder>()) {}

COutputModel::~COutputModel() = default;

void COutputModel::StartAreaRecording()
{
    m_area->Clear();
    m_area->on = true;
}

// The flush has to come in here because no further move will close the last run of lines.
void COutputModel::StopAreaRecording()
{
    m_area->Flush();
    m_area->on = false;
}

bool COutputModel::IsAreaRecording() const
{
    return m_area->on;
}

namespace {

// The pieces of a pick region: the inside of every figure, a band along
// every line, a square for a lone point.
std::vector<QPainterPath> AreaPieces(const std::vector<QPolygonF>& figures, const std::vector<QPolygonF>& lines,
                                     const std::vector<QPainterPath>& shapes)
{
    // The shapes go in as filled areas first; their outlines get bands further down.
    std::vector<QPainterPath> pieces = shapes;
    QPainterPath strokes;
    const double hw = COutputModel::kPickHalfWidth;
    auto addBand = [&](const QPolygonF& poly, bool closed) {
        if (poly.isEmpty())
            return;
        // Points that all coincide have no direction to stroke along, so they are treated as one
        // point. With a half width of 2, a point at (10, 10) would get the square from (8, 8) to
        // (12, 12).
        bool single = true;
        for (const QPointF& p : poly)
            single = single && p == poly.front();
        if (single) {
            // A point still gets a square to hit.
            QPainterPath sq;
            sq.addRect(QRectF(poly.front().x() - hw, poly.front().y() - hw, 2 * hw, 2 * hw));
            pieces.push_back(sq);
            return;
        }
        // All lines gather in one path, so the stroker runs once however many figures there are.
        strokes.moveTo(poly.front());
        for (int i = 1; i < poly.size(); ++i)
            strokes.lineTo(poly[i]);
        if (closed)
            strokes.closeSubpath();
    };
    for (const QPolygonF& f : figures) {
        // Two points enclose nothing and get only their band. From three points on the fill closes
        // the run back to its start, while the band below follows only the lines really drawn.
        if (f.size() >= 3) {
            QPainterPath fill;
            fill.addPolygon(f);
            fill.closeSubpath();
            fill.setFillRule(Qt::OddEvenFill);
            pieces.push_back(fill);
        }
        addBand(f, false);
    }
    for (const QPolygonF& l : lines)
        addBand(l, false);
    // Shapes are closed outlines, so their band includes the edge from the last point back to the
    // first.
    for (const QPainterPath& s : shapes)
        for (const QPolygonF& p : s.toSubpathPolygons())
            addBand(p, true);
    if (!strokes.isEmpty()) {
        QPainterPathStroker stroker;
        // The stroker takes the full width, which puts half of it on either side of the line.
        stroker.setWidth(2 * hw);
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setJoinStyle(Qt::BevelJoin);
        QPainterPath band = stroker.createStroke(strokes);
        // Bands of crossing or touching lines overlap in this one path. Winding fill keeps the
        // overlaps inside; odd-even fill would punch holes where two bands meet.
        band.setFillRule(Qt::WindingFill);
        pieces.push_back(band);
    }
    return pieces;
}

} // namespace

BOOL COutputModel::GetArea(CRgn& rgn) const
{
    // Every drawing records its area, few are ever picked: the region's
    // shapes are made when something asks.
    const AreaRecorder& a = *m_area;
    // The run still open is added to a copy, so asking for the area during a recording neither
    // ends that run nor changes the recorder.
    std::vector<QPolygonF> figures = a.figures;
    if (!a.current.isEmpty())
        figures.push_back(a.current);
    // The closure owns copies of all shapes, so the region stays valid when the model is destroyed
    // or starts a new recording before the shapes are built.
    return rgn.CreateDeferred([figures = std::move(figures), lines = a.lines, shapes = a.shapes] {
        return AreaPieces(figures, lines, shapes);
    });
}

void COutputModel::AreaMove(int x, int y)
{
    if (!m_area->on)
        return;
    // Each move begins a new figure. A move that no line follows leaves a figure of one point,
    // which later becomes a small square.
    m_area->Flush();
    m_area->current << QPointF(x, y);
}

void COutputModel::AreaLine(int fromX, int fromY, int x, int y)
{
    if (!m_area->on)
        return;
    // The run is empty when a line comes before any recorded move, for instance when the pen was
    // placed before recording began. The start point then comes from the caller.
    if (m_area->current.isEmpty())
        m_area->current << QPointF(fromX, fromY);
    m_area->current << QPointF(x, y);
}

// Points are in logical units. A closed run becomes a filled shape that can be hit anywhere
// inside; an open one can be hit only near its line.
void COutputModel::AreaPolyline(const POINT* points, int count, bool closed)
{
    if (!m_area->on || !points || count < 1)
        return;
    QPolygonF poly;
    for (int i = 0; i < count; ++i)
        poly << QPointF(points[i].x, points[i].y);
    if (closed) {
        QPainterPath p;
        p.addPolygon(poly);
        p.closeSubpath();
        p.setFillRule(Qt::OddEvenFill);
        m_area->shapes.push_back(p);
    } else {
        m_area->lines.push_back(poly);
    }
}

void COutputModel::AreaRect(int x1, int y1, int x2, int y2)
{
    if (!m_area->on)
        return;
    QPainterPath p;
    // The corners may come in any order: (10, 5) and (0, 0) give the same rectangle as (0, 0) and
    // (10, 5), with no negative width or height.
    p.addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    m_area->shapes.push_back(p);
}

void COutputModel::AreaEllipse(int x1, int y1, int x2, int y2)
{
    if (!m_area->on)
        return;
    QPainterPath p;
    p.addEllipse(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    m_area->shapes.push_back(p);
}

// Reads exactly four points, which must follow one another around the outline.
void COutputModel::AreaQuad(const QPointF* corners)
{
    if (!m_area->on || !corners)
        return;
    QPainterPath p;
    p.addPolygon(QPolygonF() << corners[0] << corners[1] << corners[2] << corners[3]);
    p.closeSubpath();
    m_area->shapes.push_back(p);
}

// ---------------------------------------------------------------- base slots

CFont* COutputModel::SelectObject(CFont*) { return nullptr; }
// These base slots draw nothing and return null, zero or FALSE. Composite methods must therefore
// cope with such results, since they call the slots on any kind of model.
CBrush* COutputModel::SelectObject(CBrush*) { return nullptr; }
CPen* COutputModel::SelectObject(CPen*) { return nullptr; }
CPoint COutputModel::GetWindowOrg() { return CPoint(); }
CPoint COutputModel::SetWindowOrg(POINT) { return CPoint(); }
CPoint COutputModel::SetWindowOrg(double x, double y) { return SetWindowOrg(T(x), T(y)); }
CPoint COutputModel::SetWindowOrg(int, int) { return CPoint(); }
int COutputModel::SetMapMode(int) { return 0; }
void COutputModel::DPtoLP(POINT*, int) {}
CPoint COutputModel::GetCurrentPosition() { return CPoint(); }
CPoint COutputModel::MoveTo(POINT p) { return MoveTo(static_cast<double>(p.x), static_cast<double>(p.y)); }
CPoint COutputModel::MoveTo(double, double) { return CPoint(); }
BOOL COutputModel::LineTo(double, double) { return FALSE; }
BOOL COutputModel::Arc(double, double, double, double, double, double, double, double) { return FALSE; }
BOOL COutputModel::Polyline(POINT*, int) { return FALSE; }

BOOL COutputModel::Rectangle(double x1, double y1, double x2, double y2)
{
    // The outline only, as four lines, the same on every kind of model.
    MoveTo(x1, y1);
    // One move and four lines form a single run that ends where it began, so a recording model
    // takes the inside as pickable too.
    LineTo(x1, y2);
    LineTo(x2, y2);
    LineTo(x2, y1);
    LineTo(x1, y1);
    return TRUE;
}

BOOL COutputModel::Rectangle(RECT*) { return FALSE; }
void COutputModel::FillRect(RECT*, CBrush*) {}
BOOL COutputModel::Ellipse(RECT*) { return FALSE; }
BOOL COutputModel::Ellipse(double, double, double, double) { return FALSE; }
BOOL COutputModel::Polygon(POINT*, int) { return FALSE; }

BOOL COutputModel::TextOut(double x, double y, double size, int escapement, const CString& text)
{
    // The size is in tenths of a model unit: size 3 on a model in metres
    // gives characters 0.3 m high, and text lines spaced 0.1 x size apart
    // (as the result tables of the nodes are) just clear each other.
    const double h = size * 0.1 * m_dFaktor;
    // The int height picks the overload that works in logical units. With a factor of 100, size 3
    // gives 3 x 0.1 x 100 = 30 units; with a factor of 2 it gives 0.6, cut to 0, and the text
    // becomes a short mark.
    return TextOut(x, y, AfxTruncToInt(std::fabs(h)), escapement, text);
}

BOOL COutputModel::TextOut(double x, double y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL COutputModel::TextOut(double, double, const char*, int) { return FALSE; }
UINT COutputModel::SetTextAlign(UINT) { return 0; }

BOOL COutputModel::Circle(double x, double y, double diameter)
{
    const double r = diameter / 2;
    return Ellipse(x - r, y - r, x + r, y + r);
}

// Measures between two points and hands SetMass the left end as start, or the end with the smaller
// y when vertical. The order of the points so does not matter: (0, 0) to (3, 4) and back both give
// length 5 from (0, 0) at about 53 degrees. The angle stays within a quarter turn of horizontal,
// which keeps the text from standing on its head. Coinciding points give length 0, and SetMass
// then draws nothing.
void COutputModel::Mass2Points(double x1, double y1, double x2, double y2, double offset, int textHeight)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    double angle = 0.0;
    // Guards the division; the same tolerance decides below what counts as vertical, so an angle
    // left at 0 here is not used there.
    if (std::fabs(dx) > 0.0001)
        angle = std::atan(dy / dx);
    // Nearly vertical is vertical whichever end lies left: otherwise a start
    // point a hair left of the end would give angle 0, a horizontal dimension.
    if (std::fabs(x1 - x2) > 0.0001 && x1 < x2)
        SetMass(x1, y1, length, angle, offset, textHeight);
    else if (std::fabs(x1 - x2) > 0.0001)
        SetMass(x2, y2, length, angle, offset, textHeight);
    else if (y1 < y2)
        SetMass(x1, y1, length, M_PI / 2, offset, textHeight);
    else
        SetMass(x2, y2, length, M_PI / 2, offset, textHeight);
}

void COutputModel::SetMass(double x, double y, double length, double angle, double offset, int textHeight)
{
    // A dimension as drawn on structural drawings: the dimension line runs
    // parallel to the measured length at `offset` model units to its left
    // (seen from the start point), extension lines leave a gap of a fifth of
    // the offset at the object and pass the dimension line by the same
    // amount, oblique ticks mark the ends, and the length ("%.2f" in model
    // units) stands centred on the outer side in characters `textHeight`
    // logical units high.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(length) || !std::isfinite(angle) ||
        !std::isfinite(offset) || !(length > 0.0))
        return;
    // The length is finite and positive from here on. Here u points along the measured length and
    // n is u turned a quarter left. Example: start (0, 0), length 10, angle 0, offset 1 gives
    // extension lines from y 0.2 to 1.2, the dimension line at y 1, and the text "10.00" at (5,
    // 1.1).
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double nx = -uy, ny = ux;
    const double ax = x, ay = y, bx = x + length * ux, by = y + length * uy;
    // The gap takes the sign of the offset, so with a negative offset the extension lines run to
    // the other side and still overshoot the dimension line.
    const double d = offset, gap = 0.2 * d;
    const double ends[2][2] = {{ax, ay}, {bx, by}};
    for (const auto& e : ends) {
        MoveTo(e[0] + gap * nx, e[1] + gap * ny);
        LineTo(e[0] + (d + gap) * nx, e[1] + (d + gap) * ny);
    }
    MoveTo(ax + d * nx, ay + d * ny);
    LineTo(bx + d * nx, by + d * ny);
    // Half the tick's length. An offset of 0 would shrink the ticks to nothing, so a twentieth of
    // the measured length stands in: 0.5 for a length of 10.
    const double t = 0.15 * std::fabs(d) + (d == 0.0 ? 0.05 * length : 0.0);
    const double vx = (ux + nx) * M_SQRT1_2, vy = (uy + ny) * M_SQRT1_2;
    for (const auto& e : ends) {
        const double cx = e[0] + d * nx, cy = e[1] + d * ny;
        MoveTo(cx - t * vx, cy - t * vy);
        LineTo(cx + t * vx, cy + t * vy);
    }
    CString text;
    text.Format("%.2f", length);
    // An offset of 0 counts as positive, so the text then lies to the left of the line.
    const double side = d < 0 ? -1.0 : 1.0;
    const double lift = side * (0.1 * std::fabs(d) + (d == 0.0 ? 0.05 * length : 0.0));
    const double mx = (ax + bx) / 2 + (d * nx) + lift * nx;
    const double my = (ay + by) / 2 + (d * ny) + lift * ny;
    // The text is anchored on the edge facing the dimension line, so taller characters grow away
    // from it. The previous alignment is put back afterwards.
    const UINT old = SetTextAlign(TA_CENTER | (side > 0 ? TA_BOTTOM : TA_TOP));
    // The escapement is in tenths of a degree: an angle of pi/4 gives 450. Rounding first keeps a
    // result just under 450 from being cut to 449.
    TextOut(mx, my, textHeight, AfxTruncToInt(std::round(angle * 1800.0 / M_PI)), text);
    SetTextAlign(old);
}

// Goes through the RECT slot, which on a device is the context's own rectangle with the selected
// brush, unlike the outline of four lines drawn by the overload with doubles.
BOOL COutputModel::FilledRectangle(double x1, double y1, double x2, double y2)
{
    RECT r{T(x1), T(y1), T(x2), T(y2)};
    return Rectangle(&r);
}

// The shift is in model units, the origin in logical ones, so only the shift is scaled: with a
// factor of 100, an origin of (50, 20) moved by (1.5, 0) becomes (200, 20). Returns the origin
// from before the move, so a caller can restore it.
CPoint COutputModel::OffsetWindowOrg(double dx, double dy)
{
    const CPoint o = GetWindowOrg();
    SetWindowOrg(AfxTruncToInt(dx * m_dFaktor + o.x), AfxTruncToInt(dy * m_dFaktor + o.y));
    return o;
}

CDC* COutputModel::GetDC() { return nullptr; }

// Here the height is in logical units and its sign is ignored; the escapement is in tenths of a
// degree.
BOOL COutputModel::TextOut(double x, double y, int height, int escapement, const CString& text)
{
    if (height == 0) {
        // Too small to read: a short mark keeps the place visible and pickable.
        MoveTo(x - 0.1, y);
        return LineTo(x + 0.1, y);
    }
    CFont font;
    // A character height (negative record height), so that text of height h
    // has capitals about h high whatever the face.
    const int h = height == INT_MIN ? INT_MAX : std::abs(height);
    // INT_MIN has no positive counterpart in an int, so it was replaced by INT_MAX, whose negation
    // still fits.
    font.CreateFont(-h, 0, escapement, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES,
                    DEFAULT_QUALITY, FF_SWISS, "Arial");
    CFont* old = SelectObject(&font);
    const BOOL ok = TextOut(x, y, text);
    // The font is a local object and must be deselected before it is destroyed at the end of this
    // method.
    SelectObject(old);
    return ok;
}

// ---------------------------------------------------------------- device

COutputDevice::COutputDevice(CDC* dc, double scale) : COutputModel(scale), m_pDC(dc) {}

// The context is not deleted here; whoever passed it in must keep it alive as long as the device
// draws.
COutputDevice::~COutputDevice() = default;

CFont* COutputDevice::SelectObject(CFont* font) { return m_pDC ? m_pDC->SelectObject(font) : nullptr; }
CBrush* COutputDevice::SelectObject(CBrush* brush) { return m_pDC ? m_pDC->SelectObject(brush) : nullptr; }
CPen* COutputDevice::SelectObject(CPen* pen) { return m_pDC ? m_pDC->SelectObject(pen) : nullptr; }
CPoint COutputDevice::GetWindowOrg() { return m_pDC ? m_pDC->GetWindowOrg() : CPoint(); }
CPoint COutputDevice::SetWindowOrg(POINT p) { return m_pDC ? m_pDC->SetWindowOrg(p.x, p.y) : CPoint(); }
// Integer arguments are taken as logical units and passed on unscaled.
CPoint COutputDevice::SetWindowOrg(int x, int y) { return m_pDC ? m_pDC->SetWindowOrg(x, y) : CPoint(); }
int COutputDevice::SetMapMode(int mode) { return m_pDC ? m_pDC->SetMapMode(mode) : 0; }

void COutputDevice::DPtoLP(POINT* points, int count)
{
    if (m_pDC && points && count > 0)
        m_pDC->DPtoLP(points, count);
}

CPoint COutputDevice::GetCurrentPosition() { return m_pDC ? m_pDC->GetCurrentPosition() : CPoint(); }

CPoint COutputDevice::MoveTo(double x, double y)
{
    // The range is checked before the conversion to int. A point out of range changes neither the
    // recording nor the context's position.
    if (!m_pDC || !InRange(x, y))
        return CPoint(0, 0);
    const int lx = T(x), ly = T(y);
    AreaMove(lx, ly);
    return m_pDC->MoveTo(lx, ly);
}

BOOL COutputDevice::LineTo(double x, double y)
{
    if (!m_pDC || !InRange(x, y))
        return FALSE;
    const int lx = T(x), ly = T(y);
    // Read before drawing, because the context's LineTo moves the current position to the end of
    // the line.
    const CPoint from = m_pDC->GetCurrentPosition();
    AreaLine(from.x, from.y, lx, ly);
    return m_pDC->LineTo(lx, ly);
}

// The first two points span the ellipse's box; the third and fourth give the directions from its
// centre in which the arc starts and ends, and need not lie on the ellipse.
BOOL COutputDevice::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (!m_pDC)
        return FALSE;
    const int v[8] = {T(x1), T(y1), T(x2), T(y2), T(x3), T(y3), T(x4), T(y4)};
    if (IsAreaRecording()) {
        // The arc's points, counter-clockwise as seen, back in logical units.
        POINT dev[4] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
        // The angles are worked out in device units, where y grows downwards whatever the mapping
        // mode; negating y then makes them run counter-clockwise as seen.
        m_pDC->LPtoDP(dev, 4);
        auto d = [](LONG v) { return static_cast<double>(v); };
        const double cx = (d(dev[0].x) + dev[1].x) / 2.0, cy = (d(dev[0].y) + dev[1].y) / 2.0;
        const double rx = std::fabs(d(dev[1].x) - dev[0].x) / 2.0, ry = std::fabs(d(dev[1].y) - dev[0].y) / 2.0;
        const double a0 = std::atan2(-(dev[2].y - cy), dev[2].x - cx);
        double span = std::atan2(-(dev[3].y - cy), dev[3].x - cx) - a0;
        // Brings the span above 0 and up to a full turn: a start at 90 and an end at 0 degrees
        // give -90, then 270. Equal directions give the whole ellipse.
        while (span <= 0)
            span += 2 * M_PI;
        std::vector<POINT> pts;
        // 33 points make 32 chords, both ends included.
        for (int i = 0; i <= 32; ++i) {
            const double a = a0 + span * i / 32;
            pts.push_back(POINT{AfxTruncToInt(std::round(cx + rx * std::cos(a))),
                                AfxTruncToInt(std::round(cy - ry * std::sin(a)))});
        }
        // The recorder holds logical units, so the points are converted back. They are stored as
        // an open run, which makes the arc pickable along its line but not inside.
        m_pDC->DPtoLP(pts.data(), static_cast<int>(pts.size()));
        AreaPolyline(pts.data(), static_cast<int>(pts.size()), false);
    }
    return m_pDC->Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// The points are already in logical units and are not scaled, unlike the coordinates of the
// methods taking doubles. The same holds for Polygon and the RECT overloads.
BOOL COutputDevice::Polyline(POINT* points, int count)
{
    if (!m_pDC || !points || count < 2)
        return FALSE;
    AreaPolyline(points, count, false);
    return m_pDC->Polyline(points, count);
}

BOOL COutputDevice::Rectangle(RECT* rect)
{
    if (!m_pDC || !rect)
        return FALSE;
    AreaRect(rect->left, rect->top, rect->right, rect->bottom);
    return m_pDC->Rectangle(rect);
}

void COutputDevice::FillRect(RECT* rect, CBrush* brush)
{
    if (!m_pDC || !rect || !brush)
        return;
    AreaRect(rect->left, rect->top, rect->right, rect->bottom);
    m_pDC->FillRect(rect, brush);
}

BOOL COutputDevice::Ellipse(RECT* rect)
{
    if (!m_pDC || !rect)
        return FALSE;
    AreaEllipse(rect->left, rect->top, rect->right, rect->bottom);
    return m_pDC->Ellipse(rect);
}

BOOL COutputDevice::Ellipse(double x1, double y1, double x2, double y2)
{
    if (!m_pDC)
        return FALSE;
    const int l = T(x1), t = T(y1), r = T(x2), b = T(y2);
    AreaEllipse(l, t, r, b);
    return m_pDC->Ellipse(l, t, r, b);
}

BOOL COutputDevice::Polygon(POINT* points, int count)
{
    if (!m_pDC || !points || count < 2)
        return FALSE;
    // Recorded as closed, so the inside of the polygon can be hit as well.
    AreaPolyline(points, count, true);
    return m_pDC->Polygon(points, count);
}

BOOL COutputDevice::TextOut(double x, double y, const char* text, int count)
{
    if (!m_pDC || !text)
        return FALSE;
    const int lx = T(x), ly = T(y);
    // Measuring the text costs several context calls and serves only the pick area, so it is
    // skipped when nothing records.
    if (IsAreaRecording()) {
        // The text's box, turned with the escapement, in logical units.
        const CSize ext = m_pDC->GetTextExtent(text, count);
        TEXTMETRIC tm{};
        m_pDC->GetTextMetrics(&tm);
        CSize dext = ext;
        // Size and ascent go to device units, because turning the box in logical units would
        // distort it when the axes are scaled differently or y points up.
        m_pDC->LPtoDP(&dext);
        CSize dasc(0, tm.tmAscent);
        m_pDC->LPtoDP(&dasc);
        const UINT align = m_pDC->GetTextAlign();
        double ox = 0, oy = 0;
        // The alignment flags share bits: TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE
        // that of TA_BOTTOM. The wider flag has to be compared in full and first, or centred text
        // would count as right-aligned.
        if ((align & TA_CENTER) == TA_CENTER)
            ox = -dext.cx / 2.0;
        else if (align & TA_RIGHT)
            ox = -dext.cx;
        if ((align & TA_BASELINE) == TA_BASELINE)
            oy = -dasc.cy;
        else if (align & TA_BOTTOM)
            oy = -dext.cy;
        // Without a current font the record stays zero and the box is not turned.
        LOGFONT lf{};
        if (CFont* f = m_pDC->GetCurrentFont())
            f->GetLogFont(&lf);
        // The escapement turns counter-clockwise while device y grows downwards, hence the minus.
        // At 900 the angle is -90 degrees and the box's right end, at (w, 0), lands at (0, -w),
        // straight above the reference point.
        const double a = -lf.lfEscapement / 10.0 * M_PI / 180.0;
        POINT ref{lx, ly};
        m_pDC->LPtoDP(&ref, 1);
        // Offsets from the reference point, listed around the box in the order AreaQuad needs.
        const double local[4][2] = {{ox, oy}, {ox + dext.cx, oy}, {ox + dext.cx, oy + dext.cy}, {ox, oy + dext.cy}};
        POINT pts[4];
        for (int i = 0; i < 4; ++i) {
            const double px = ref.x + local[i][0] * std::cos(a) - local[i][1] * std::sin(a);
            const double py = ref.y + local[i][0] * std::sin(a) + local[i][1] * std::cos(a);
            pts[i] = POINT{AfxTruncToInt(std::round(px)), AfxTruncToInt(std::round(py))};
        }
        m_pDC->DPtoLP(pts, 4);
        const QPointF corners[4] = {QPointF(pts[0].x, pts[0].y), QPointF(pts[1].x, pts[1].y),
                                    QPointF(pts[2].x, pts[2].y), QPointF(pts[3].x, pts[3].y)};
        AreaQuad(corners);
    }
    return m_pDC->TextOut(lx, ly, text, count);
}

UINT COutputDevice::SetTextAlign(UINT flags) { return m_pDC ? m_pDC->SetTextAlign(flags) : 0; }
CDC* COutputDevice::GetDC() { return m_pDC; }

// ---------------------------------------------------------------- free functions

CPoint MoveTo(CDC* dc, double f, double x, double y)
{
    // The scaled values are checked before they are cut to int; if either does not fit, the
    // current position stays as it was.
    if (!dc || !AfxFitsInt(x * f) || !AfxFitsInt(y * f))
        return CPoint(0, 0);
    return dc->MoveTo(AfxTruncToInt(x * f), AfxTruncToInt(y * f));
}

BOOL DrawTo(CDC* dc, double f, double x, double y)
{
    if (!dc || !AfxFitsInt(x * f) || !AfxFitsInt(y * f))
        return FALSE;
    return dc->LineTo(AfxTruncToInt(x * f), AfxTruncToInt(y * f));
}

BOOL Rectangle(CDC* dc, double f, double x1, double y1, double x2, double y2)
{
    if (!dc)
        return FALSE;
    // Draws with the context's own rectangle call, not as four separate lines like the model's
    // method with doubles.
    return dc->Rectangle(AfxTruncToInt(x1 * f), AfxTruncToInt(y1 * f), AfxTruncToInt(x2 * f), AfxTruncToInt(y2 * f));
}

BOOL Circle(CDC* dc, double f, double x, double y, double diameter)
{
    if (!dc)
        return FALSE;
    // The radius is applied in model units before scaling, so the fractions are cut only once per
    // edge.
    const double r = diameter / 2;
    return dc->Ellipse(AfxTruncToInt((x - r) * f), AfxTruncToInt((y - r) * f), AfxTruncToInt((x + r) * f),
                       AfxTruncToInt((y + r) * f));
}

BOOL TextOut(CDC* dc, double f, double x, double y, int height, int escapement, const CString& text)
{
    if (!dc)
        return FALSE;
    CFont font;
    // The height is in logical units and is not multiplied by the factor; only the position is.
    const int h = height == INT_MIN ? INT_MAX : std::abs(height);
    font.CreateFont(-h, 0, escapement, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES,
                    DEFAULT_QUALITY, FF_SWISS, "Arial");
    CFont* old = dc->SelectObject(&font);
    const BOOL ok = dc->TextOut(AfxTruncToInt(x * f), AfxTruncToInt(y * f), text);
    // The local font must leave the context before it is destroyed; with no earlier font there is
    // nothing to select back.
    if (old)
        dc->SelectObject(old);
    return ok;
}

// The type of the angle argument selects the unit: an int is tenths of a degree, a double whole
// degrees. Passing 45 turns the text by 4.5 degrees, 45.0 by 45.
BOOL TextOut(CDC* dc, double f, double x, double y, double height, int escapement, const CString& text)
{
    return TextOut(dc, f, x, y, AfxTruncToInt(height), escapement, text);
}

BOOL TextOut(CDC* dc, double f, double x, double y, double height, double degrees, const CString& text)
{
    // Degrees become tenths, rounded so that 30.0 gives 300. The height is cut instead, so 2.9
    // becomes 2.
    return TextOut(dc, f, x, y, AfxTruncToInt(height), AfxTruncToInt(std::round(degrees * 10.0)), text);
}
