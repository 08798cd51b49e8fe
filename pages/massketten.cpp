/*
 * Measures and draws rows of dimensions through a list of points and lets the user build one with
 * the mouse. A chain owns its points and keeps one signed offset and a reference taken from the
 * first point; Linie turns these into the dimension line for drawing and picking alike, so the two
 * agree. The input action collects points in phase 0, shifts the line with the mouse in phase 1,
 * and gives the chain to the view's list on the next left click. Ownership moves along: from the
 * action to the chain, then to the list.
 */
#include "pages/massketten.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "pages/inputview.h"
#include "qvbas/outputmodel.h"
#include "ui/wnd.h"

#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(CMassPunkt, CObject, 1)
IMPLEMENT_SERIAL(CMassKette, CObject, 1)

namespace {

constexpr double kPick = 0.2;

// The low-order four bytes of a little-endian double.
void WriteLow(CArchive& ar, double v)
{
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    ar.Write(b, 4);
}

// b starts as a copy of v, so the upper four bytes keep what v held; a short read throws before v
// changes.
void ReadLow(CArchive& ar, double& v)
{
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    if (ar.Read(b, 4) != 4)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::memcpy(&v, b, 8);
}

} // namespace

// ---- point

void CMassPunkt::GetPunkt(double& x, double& y)
{
    x = m_x;
    y = m_y;
}

void CMassPunkt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteLow(ar, m_x);
        WriteLow(ar, m_y);
    } else {
        ReadLow(ar, m_x);
        ReadLow(ar, m_y);
    }
}

// ---- chain

CMassKette::CMassKette(CMassPunkt* p1, CMassPunkt* p2)
{
    // The chain takes over both points, and neither may be null. The reference is a copy of the
    // first point's position and doesn't follow later changes of that point.
    m_Punkte.AddTail(p1);
    m_Punkte.AddTail(p2);
    p1->GetPunkt(m_dRefX, m_dRefY);
}

CMassKette::~CMassKette()
{
    for (POSITION pos = m_Punkte.GetHeadPosition(); pos;)
        delete m_Punkte.GetNext(pos);
    m_Punkte.RemoveAll();
}

void CMassKette::AddPunkt(CMassPunkt* p)
{
    if (p)
        m_Punkte.AddTail(p);
}

CMassPunkt* CMassKette::GetPunkt(int i) const
{
    POSITION pos = m_Punkte.FindIndex(i);
    return pos ? static_cast<CMassPunkt*>(m_Punkte.GetAt(pos)) : nullptr;
}

// Horizontal and vertical chains have a fixed angle whatever the points are; other type values
// measure along the segment itself.
double CMassKette::Winkel(double x1, double y1, double x2, double y2) const
{
    switch (m_nTyp) {
    case Horizontal:
        return 0.0;
    case Vertikal:
        return M_PI / 2;
    default:
        return std::atan2(y2 - y1, x2 - x1);
    }
}

void CMassKette::Distanz(double x, double y)
{
    CMassPunkt* p1 = GetPunkt(0);
    CMassPunkt* p2 = GetPunkt(1);
    if (!p1 || !p2)
        return;
    p1->GetPunkt(m_x1, m_y1);
    p2->GetPunkt(m_x2, m_y2);
    m_dWinkel = Winkel(m_x1, m_y1, m_x2, m_y2);
    const double t = std::tan(m_dWinkel);
    // Height of (x, y) over the line with slope t, reduced to the perpendicular distance.
    // Horizontal with y1 = 2 and y = 5 gives t = 0 and d = 3. Vertikal has a huge but finite t, so
    // d is practically x1 - x: 2 and 5 give -3, and m_dRefX - d in Linie lands on 5 again.
    const double d = -(((x - m_x1) * t) - y + m_y1) / std::sqrt(t * t + 1);
    if (std::isfinite(d))
        m_dDistanz = d;
}

// Horizontal and vertical lines hang on the reference point, so points at different heights still
// share one straight line. Other types shift each segment along its own normal: from (0, 0) to (0,
// 4) with d = 2 the line runs from (-2, 0) to (-2, 4).
void CMassKette::Linie(double x1, double y1, double x2, double y2, double& lx1, double& ly1, double& lx2,
                       double& ly2) const
{
    const double d = m_dDistanz;
    switch (m_nTyp) {
    case Horizontal:
        lx1 = x1, ly1 = m_dRefY + d, lx2 = x2, ly2 = m_dRefY + d;
        break;
    case Vertikal:
        lx1 = m_dRefX - d, ly1 = y1, lx2 = m_dRefX - d, ly2 = y2;
        break;
    default: {
        const double a = Winkel(x1, y1, x2, y2);
        const double ox = -d * std::sin(a), oy = d * std::cos(a);
        lx1 = x1 + ox, ly1 = y1 + oy, lx2 = x2 + ox, ly2 = y2 + oy;
    }
    }
}

void CMassKette::DrawSegment(COutputModel* m, double x1, double y1, double x2, double y2, bool start)
{
    // s turns the strokes round with the side the line is on: for Horizontal with yr = 0, d = 2
    // gives a stroke from 1.5 to 2.2 and d = -2 one from -1.5 to -2.2, so the longer part points
    // back to the reference.
    const double d = m_dDistanz, s = d < 0 ? -1.0 : 1.0;
    const double xr = m_dRefX, yr = m_dRefY;
    double lx1, ly1, lx2, ly2;
    Linie(x1, y1, x2, y2, lx1, ly1, lx2, ly2);
    m->MoveTo(lx1, ly1);
    m->LineTo(lx2, ly2);
    CString text;
    double tx, ty;
    int degrees;
    switch (m_nTyp) {
    case Horizontal:
        if (start) {
            m->MoveTo(x1, yr + d - 0.5 * s);
            m->LineTo(x1, yr + d + 0.2 * s);
        }
        m->MoveTo(x2, yr + d - 0.5 * s);
        m->LineTo(x2, yr + d + 0.2 * s);
        text.Format("%7.2f m", std::fabs(x2 - x1));
        tx = (x1 + x2) / 2, ty = yr + d, degrees = 0;
        break;
    case Vertikal:
        if (start) {
            m->MoveTo(x1 + 0.5 * s - d, y1);
            m->LineTo(xr - 0.2 * s - d, y1);
        }
        m->MoveTo(x2 + 0.5 * s - d, y2);
        m->LineTo(xr - 0.2 * s - d, y2);
        text.Format("%7.2f m", std::fabs(y2 - y1));
        tx = xr - d, ty = (y1 + y2) / 2, degrees = 270;
        break;
    default: {
        const double a = Winkel(x1, y1, x2, y2);
        const double ox = -d * std::sin(a), oy = d * std::cos(a);
        if (start) {
            m->MoveTo(x1 + 0.5 * s + ox, y1 - 0.5 * s + oy);
            m->LineTo(x1 - 0.2 * s + ox, y1 + 0.2 * s + oy);
        }
        m->MoveTo(x2 + 0.5 * s + ox, y2 - 0.5 * s + oy);
        m->LineTo(x2 - 0.2 * s + ox, y2 + 0.2 * s + oy);
        text.Format("%7.2f m", std::hypot(x2 - x1, y2 - y1));
        tx = (x1 + x2) / 2 + ox, ty = (y1 + y2) / 2 + oy;
        degrees = static_cast<int>(-a * 180.0 / M_PI);
    }
    }
    // The model's text takes tenths of a degree.
    m->TextOut(tx, ty, 3.0, degrees * 10, text);
}

BOOL CMassKette::Draw(COutputModel* pModel, int)
{
    if (!pModel || m_Punkte.GetCount() < 2)
        return TRUE;
    pModel->SetTextAlign(6);
    POSITION pos = m_Punkte.GetHeadPosition();
    double px, py;
    static_cast<CMassPunkt*>(m_Punkte.GetNext(pos))->GetPunkt(px, py);
    double firstAngle = 0.0;
    bool first = true;
    while (pos) {
        double qx, qy;
        static_cast<CMassPunkt*>(m_Punkte.GetNext(pos))->GetPunkt(qx, qy);
        m_x1 = px, m_y1 = py, m_x2 = qx, m_y2 = qy;
        m_dWinkel = Winkel(px, py, qx, qy);
        if (first)
            firstAngle = m_dWinkel;
        // A start stroke is needed again where the direction differs from the first segment's,
        // because the shifted lines no longer meet. Angles 0, 0 and 0.5 give one to the first and
        // third segment; Horizontal and Vertikal get just the first.
        DrawSegment(pModel, px, py, qx, qy, first || m_dWinkel != firstAngle);
        first = false;
        px = qx, py = qy;
    }
    return TRUE;
}

BOOL CMassKette::IsPicked(double x, double y)
{
    if (m_Punkte.GetCount() < 2)
        return FALSE;
    POSITION pos = m_Punkte.GetHeadPosition();
    double px, py;
    static_cast<CMassPunkt*>(m_Punkte.GetNext(pos))->GetPunkt(px, py);
    while (pos) {
        double qx, qy;
        static_cast<CMassPunkt*>(m_Punkte.GetNext(pos))->GetPunkt(qx, qy);
        double x1, y1, x2, y2;
        Linie(px, py, qx, qy, x1, y1, x2, y2);
        // Advanced before the tests, since their continue would otherwise skip it.
        px = qx, py = qy;
        const double lo_x = std::min(x1, x2), hi_x = std::max(x1, x2);
        const double lo_y = std::min(y1, y2), hi_y = std::max(y1, y2);
        const double len = std::hypot(x2 - x1, y2 - y1);
        // Nearly upright lines get their own test, because the box test below would leave only
        // their tiny x extent to hit. A line of length 0 becomes a square reaching kPick around
        // its point.
        if (std::fabs(x2 - x1) <= 0.01 * len || len == 0.0) { // vertical (or a point)
            if (std::fabs(x - x1) <= kPick && y >= lo_y - (len == 0.0 ? kPick : 0.0) &&
                y <= hi_y + (len == 0.0 ? kPick : 0.0))
                return TRUE;
            continue;
        }
        if (std::fabs(y2 - y1) <= 0.01 * len) { // horizontal
            if (std::fabs(y - y1) <= kPick && x >= lo_x && x <= hi_x)
                return TRUE;
            continue;
        }
        // The cross product over the length is the distance from the endless line; the box cuts it
        // to the segment. From (0, 0) to (4, 3), the point (2, 1.7) gives |4 * 1.7 - 3 * 2| / 5 =
        // 0.16, a hit.
        const double across = std::fabs((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)) / len;
        if (across <= kPick && x >= lo_x && x <= hi_x && y >= lo_y && y <= hi_y)
            return TRUE;
    }
    return FALSE;
}

void CMassKette::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_Punkte.Serialize(ar);
        ar << static_cast<int>(m_nTyp) << m_dDistanz << m_dRefX << m_dRefY;
    } else {
        // The chain holds its points: new points only, anything else is a
        // damaged file.
        AfxReadOwnedList(ar, m_Punkte, RUNTIME_CLASS(CMassPunkt));
        int typ = 0;
        ar >> typ >> m_dDistanz >> m_dRefX >> m_dRefY;
        m_nTyp = typ;
    }
}

// ---- creating a chain

CCreateMassKette::CCreateMassKette(int typ) : m_nTyp(typ) {}

CCreateMassKette::~CCreateMassKette()
{
    // From the second point on the chain owns the points, whether it was
    // placed (the document has it) or not.
    delete m_pKette;
    if (m_nCount == 1)
        delete m_pFirst;
}

void CCreateMassKette::BeginInput() { m_strStatus = "Bitte den ersten zu vermaßenden Knoten anwählen"; }

void CCreateMassKette::MarkElement(CPoint) {}

// No point here, so clicks collect nothing until a derived class supplies one.
CMassPunkt* CCreateMassKette::GetMassPunkt(double, double) { return nullptr; }

void CCreateMassKette::OnMouseMove(CPoint point)
{
    if (m_nPhase == 0) {
        MarkElement(point);
        return;
    }
    if (!m_pKette || !m_pView || !IsWindow(m_pView->m_hWnd))
        return;
    CClientDC dc(m_pView);
    DPtoLP(&dc, point);
    // Drawing the same line twice in this mode erases it, so the old line must be repeated before
    // Distanz changes the offset; otherwise its traces would stay in the window.
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    CPen* oldPen = dc.SelectObject(&m_RedPen);
    COutputDevice dev(&dc, m_dScale);
    if (m_bDrawn)
        m_pKette->Draw(&dev, 0);
    m_pKette->Distanz(point.x / m_dScale, point.y / m_dScale);
    m_pKette->Draw(&dev, 0);
    m_bDrawn = true;
    dc.SelectObject(oldPen);
    dc.SetROP2(oldRop);
}

void CCreateMassKette::OnLButtonDown(CPoint point)
{
    if (!m_pView || !IsWindow(m_pView->m_hWnd))
        return;
    if (m_nPhase == 1) {
        CObList* list = m_pView->GetMassKetten();
        // Cleared after the hand-over, so the destructor doesn't delete a chain the list now has.
        // Without a list the chain stays here and is freed there.
        if (list && m_pKette) {
            list->AddTail(m_pKette);
            m_pKette = nullptr;
        }
        EndInput();
        return;
    }
    CPoint p = point;
    {
        CClientDC dc(m_pView);
        DPtoLP(&dc, p);
    }
    CMassPunkt* mp = GetMassPunkt(p.x / m_dScale, p.y / m_dScale);
    if (!mp)
        return;
    ++m_nCount;
    // The first point belongs to this action until a second one makes a chain. The offset then
    // starts at 0 instead of the default 1.0 and follows the mouse in phase 1.
    if (m_nCount == 1) {
        m_pFirst = mp;
    } else if (m_nCount == 2) {
        m_pSecond = mp;
        m_pKette = new CMassKette(m_pFirst, m_pSecond);
        m_pKette->Typ(m_nTyp);
        m_pKette->Distanz(0.0);
    } else {
        m_pKette->AddPunkt(mp);
    }
    m_strStatus = "Bitte weitere zu vermaßenden Knoten anwählen! Ende der Eigabe mit rechter Maustaste!";
    DisplayMessage();
}

void CCreateMassKette::OnRButtonDown(CPoint point)
{
    // Placing needs a chain, so at least two points; with fewer, or while placing, the base class
    // gets the click.
    if (m_nPhase == 0 && m_pKette) {
        m_nPhase = 1;
        return;
    }
    CInputObject::OnRButtonDown(point);
}

void CCreateMassKette::CancelInput() { m_bActive = 0; }
