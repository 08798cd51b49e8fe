/*
 * Shows a curve as a filled-in outline against its zero line or as a table of values, within a
 * frame on the page. SetDiagramm takes the curve over and derives an upper and a lower envelope
 * from it. ScaleDiagramm finds the limits of the scaled and rotated data, which the sizing and
 * drawing methods then rely on. Points pass through Transform and then Place to reach the page,
 * where y grows upward. m_plotRect lies 100 inside the left and top edges of m_rect, so code that
 * changes one has to bring the other along.
 */
#include "pages/diagram.h"

#include "curves/wkxy.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "pages/resulttable.h"
#include "qvbas/outputmodel.h"
#include "ui/commdlg.h"
#include "ui/menu.h"

#include <algorithm>
#include <cmath>

BEGIN_MESSAGE_MAP(CFlexDiagramm, COutputObject)
    ON_COMMAND(ID_DIAGRAM_COLORS, OnSetColor)
END_MESSAGE_MAP()

namespace {

void Outline(CDC* dc, double z, const CRect& r)
{
    ::MoveTo(dc, z, r.left, r.top);
    ::DrawTo(dc, z, r.right, r.top);
    ::DrawTo(dc, z, r.right, r.bottom);
    ::DrawTo(dc, z, r.left, r.bottom);
    ::DrawTo(dc, z, r.left, r.top);
}

// The limit keeps large finite values inside the int range before they are truncated.
int Clamped(double v) { return AfxTruncToInt(std::clamp(v, -1e9, 1e9)); }

} // namespace

// Until a positioning call, the plot sits 100 inside the default rectangle.
CFlexDiagramm::CFlexDiagramm() : m_plotRect(100, -100, 100, -100) {}

CFlexDiagramm::~CFlexDiagramm()
{
    delete m_pCurve;
    delete m_pUpper;
    delete m_pLower;
}

void CFlexDiagramm::Scale(double) {}

void CFlexDiagramm::SetDiagramm(WkXY* curve, int)
{
    // The caller may hand back the curve the diagram already has.
    if (curve != m_pCurve) {
        // The diagram owns its curve, so the previous one is deleted here; the caller must not
        // keep using it.
        delete m_pCurve;
        m_pCurve = curve;
    }
    delete m_pUpper;
    delete m_pLower;
    m_pUpper = m_pLower = nullptr;
    if (!m_pCurve)
        return;
    // The envelopes against a zero line split the curve by sign: a value of 3 gives 3 above and 0
    // below, a value of -2 gives 0 above and -2 below.
    WkXY zero(nullptr, WkXY::DefaultTolerance);
    zero.put(m_pCurve->FirstX(), 0.0);
    zero.put(m_pCurve->LastX(), 0.0);
    m_pUpper = WkXY::MaxEnvelope(m_pCurve, &zero);
    m_pLower = WkXY::MinEnvelope(m_pCurve, &zero);
    ScaleDiagramm();
}

void CFlexDiagramm::Transform(double x, double y, double& X, double& Y) const
{
    // Scaling comes before the rotation, which is counter-clockwise with the angle in radians.
    // With scales 2 and 1 and angle 0, (3, 4) becomes (6, 4).
    const double c = std::cos(m_dAngle), s = std::sin(m_dAngle);
    X = c * m_dScaleX * x - s * m_dScaleY * y;
    Y = s * m_dScaleX * x + c * m_dScaleY * y;
}

void CFlexDiagramm::Place(double X, double Y, double k, double& px, double& py) const
{
    // The smallest X lands on the left edge and the largest Y on the top edge. With top -100,
    // m_dMaxY 50 and k 2, a Y of 30 lands at -140.
    px = m_plotRect.left + (X - m_dMinX) * k;
    py = m_plotRect.top - (m_dMaxY - Y) * k;
}

void CFlexDiagramm::ScaleDiagramm()
{
    if (!m_pCurve || m_pCurve->Count() == 0)
        return;
    double X, Y;
    // The limits start from a point on the zero line, and its other end is added below, so the
    // base line fits in even when the values lie far from zero.
    Transform(m_pCurve->LastX(), 0.0, X, Y);
    double minX = X, maxX = X, minY = Y, maxY = Y;
    auto take = [&](double x, double y) {
        Transform(x, y, X, Y);
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    };
    take(m_pCurve->FirstX(), 0.0);
    for (auto* p = static_cast<WkXYPoint*>(m_pCurve->WkList::First()); p; p = p->Next())
        take(p->GetX(), p->GetY());
    m_dMinX = minX;
    m_dMaxX = maxX;
    m_dMinY = minY;
    m_dMaxY = maxY;
    m_dOrgX = -minX;
    m_dOrgY = maxY;
}

void CFlexDiagramm::SetPosition(CPoint p)
{
    // The frame shrinks to a point and only the left and top of the plot move; ScaleDataToSize or
    // FitSizeToData has to set the size afterwards.
    m_rect = CRect(p.x, p.y, p.x, p.y);
    m_plotRect.left = AfxClampInt(p.x + 100LL);
    m_plotRect.top = AfxClampInt(p.y - 100LL);
}

void CFlexDiagramm::ScaleDataToSize(int w, int h)
{
    const double dx = m_dMaxX - m_dMinX, dy = m_dMaxY - m_dMinY;
    // A direction without extent gives no measure; with neither the factor stays 1.
    const bool hasX = dx > 0.0, hasY = dy > 0.0;
    // The smaller factor wins so that both directions fit: 600 by 400 with data 10 by 5 gives 50
    // and 60, so 50 is used. The limits must already be up to date from ScaleDiagramm.
    const double kx = hasX ? (w - 100) / dx : 0.0;
    const double ky = hasY ? (h - 100) / dy : 0.0;
    if (hasX && hasY)
        m_dFit = kx < ky ? kx : ky;
    else if (hasX)
        m_dFit = kx;
    else if (hasY)
        m_dFit = ky;
    else
        m_dFit = 1.0;
    m_rect = CRect(m_rect.left, m_rect.top, AfxClampInt(m_rect.left + static_cast<long long>(w)),
                   AfxClampInt(m_rect.top - static_cast<long long>(h)));
    m_plotRect = CRect(AfxClampInt(m_rect.left + 100LL), AfxClampInt(m_rect.top - 100LL), m_rect.right, m_rect.bottom);
}

void CFlexDiagramm::InitMenu(CMenu& menu)
{
    COutputObject::InitMenu(menu);
    menu.AppendMenu(MF_STRING, ID_DIAGRAM_COLORS, "Farben einstellen");
}

void CFlexDiagramm::OnSetColor() { AfxMessageBox("Huhu", MB_OK); }

void CFlexDiagramm::FollowRect()
{
    // Width and height are read before the edges are overwritten, so the plot keeps its size and
    // only follows the frame's top-left corner.
    const long long w = static_cast<long long>(m_plotRect.right) - m_plotRect.left;
    const long long h = static_cast<long long>(m_plotRect.top) - m_plotRect.bottom;
    m_plotRect.left = AfxClampInt(m_rect.left + 100LL);
    m_plotRect.top = AfxClampInt(m_rect.top - 100LL);
    m_plotRect.right = AfxClampInt(m_plotRect.left + w);
    m_plotRect.bottom = AfxClampInt(m_plotRect.top - h);
}

void CFlexDiagramm::Move(CPoint& offset)
{
    // The base class goes first because FollowRect works from the frame as it then stands.
    COutputObject::Move(offset);
    FollowRect();
}

void CFlexDiagramm::Move(CRect& rect)
{
    COutputObject::Move(rect);
    FollowRect();
}

void CFlexDiagramm::FitSizeToData()
{
    if (m_nTable) {
        const long long n = m_pCurve ? m_pCurve->Count() : 0;
        m_plotRect.right = AfxClampInt(m_plotRect.left + 500LL);
        // One row of 45 for the heading and one per point: three points make the table 180 high.
        m_plotRect.bottom = AfxClampInt(m_plotRect.top - 45 * (n + 1));
    } else {
        ScaleDiagramm();
        // The plot takes one page unit per unit of transformed data, which is why m_dFit returns
        // to 1 below and replaces a factor from ScaleDataToSize.
        m_plotRect.right = AfxClampInt(m_plotRect.left + static_cast<long long>(Clamped(m_dMaxX - m_dMinX)));
        m_plotRect.bottom = AfxClampInt(m_plotRect.top - static_cast<long long>(Clamped(m_dMaxY - m_dMinY)));
    }
    m_rect.right = m_plotRect.right;
    m_rect.bottom = m_plotRect.bottom;
    m_dFit = 1.0;
}

void CFlexDiagramm::SetWinkel(double angle)
{
    // Without a curve only the angle is kept; it takes effect when limits are next computed.
    m_dAngle = angle;
    if (m_pCurve)
        FitSizeToData();
}

void CFlexDiagramm::SetXFaktor(double) { FitSizeToData(); }

void CFlexDiagramm::ShowTable()
{
    m_nTable = 1;
    FitSizeToData();
}

void CFlexDiagramm::ShowGraphic()
{
    m_nTable = 0;
    FitSizeToData();
}

void CFlexDiagramm::SetGrid(double gx, double gy)
{
    m_dGridX = gx;
    m_dGridY = gy;
}

void CFlexDiagramm::DrawEnvelope(CDC* dc, double z, WkXY* env) const
{
    auto* first = static_cast<WkXYPoint*>(env->WkList::First());
    if (!first)
        return;
    double X, Y, px, py;
    auto to = [&](double x, double y, bool move) {
        Transform(x, y, X, Y);
        Place(X, Y, m_dFit, px, py);
        if (move)
            ::MoveTo(dc, z, px, py);
        else
            ::DrawTo(dc, z, px, py);
    };
    // The outline rises from the zero line at the first point, follows the curve and drops back to
    // zero at the last x.
    to(first->GetX(), 0.0, true);
    double lastX = first->GetX();
    for (auto* p = first; p; p = p->Next()) {
        to(p->GetX(), p->GetY(), false);
        lastX = p->GetX();
    }
    to(lastX, 0.0, false);
}

void CFlexDiagramm::DrawGrid(CDC* dc, double z) const
{
    // Spacings of 0 or less would never end the loop.
    if (!(m_dGridX > 0.0) || !(m_dGridY > 0.0) || !std::isfinite(m_dGridX))
        return;
    const double g = m_dGridX;
    // Lines sit on multiples of the spacing. With spacing 2, a minimum of -3 starts at -4 and a
    // minimum of 3 starts at 4.
    double v = m_dMinX <= 0.0 ? (std::ceil(m_dMinX / g) - 1.0) * g : (std::floor(m_dMinX / g) + 1.0) * g;
    // A tiny spacing can make the quotient overflow to infinity, and such a start value draws
    // nothing.
    if (!std::isfinite(v))
        return;
    CPen pen(PS_DOT, 1, m_gridColor);
    CPen* old = dc->SelectObject(&pen);
    // Grid lines stand at right angles to the rotated base line. At 45 degrees the slope is -1, so
    // a line moves one to the left for each one it rises; at 0 it is upright.
    const double slope = -std::tan(m_dAngle);
    int lines = 0;
    do {
        double X, Y, px, py;
        Transform(v, 0.0, X, Y);
        Place(X, Y, 1.0, px, py);
        const double yb = m_plotRect.bottom, yt = m_plotRect.top;
        ::MoveTo(dc, z, px + slope * (yb - py), yb);
        ::DrawTo(dc, z, px + slope * (yt - py), yt);
        v += g;
    } while (v < m_dMaxX && ++lines < kMaxGridLines);
    dc->SelectObject(old);
}

void CFlexDiagramm::Draw(CDC* dc, double z, UINT)
{
    if (!dc || !m_pCurve)
        return;
    // The caller's window origin is kept because it is changed below and has to be put back at the
    // end.
    const CPoint oldOrg = dc->GetWindowOrg();
    if (!m_nTable) {
        if (m_pUpper) {
            CPen pen(PS_SOLID, 1, m_upperColor);
            CPen* old = dc->SelectObject(&pen);
            DrawEnvelope(dc, z, m_pUpper);
            dc->SelectObject(old);
        }
        if (m_pLower) {
            CPen pen(PS_SOLID, 1, m_lowerColor);
            CPen* old = dc->SelectObject(&pen);
            DrawEnvelope(dc, z, m_pLower);
            dc->SelectObject(old);
        }
        // The base line runs from the first to the last x, in the pen the device context had on
        // entry.
        if (m_pCurve->Count() > 0) {
            double X, Y, px, py;
            Transform(m_pCurve->FirstX(), 0.0, X, Y);
            Place(X, Y, m_dFit, px, py);
            ::MoveTo(dc, z, px, py);
            Transform(m_pCurve->LastX(), 0.0, X, Y);
            Place(X, Y, m_dFit, px, py);
            ::DrawTo(dc, z, px, py);
        }
        DrawGrid(dc, z);
    } else {
        // The negated origin moves (0, 0) to the plot's top-left corner, so the text positions
        // below are relative to it.
        dc->SetWindowOrg(AfxTruncToInt(-1.0 * m_plotRect.left * z), AfxTruncToInt(-1.0 * m_plotRect.top * z));
        LOGFONT lf = AfxOutputFont(AfxTruncToInt(40 * z));
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* oldFont = dc->SelectObject(&font);
        dc->TextOut(AfxTruncToInt(5 * z), 0, CString("    x-Wert:     y-Wert:"));
        int i = 1;
        for (auto* p = static_cast<WkXYPoint*>(m_pCurve->WkList::First()); p; p = p->Next(), ++i) {
            CString sx, sy;
            sx.Format("%6.3f", p->GetX());
            sy.Format("%6.3f", p->GetY());
            // Row i lies 45 times i below the heading; it is negative because y grows upward. At z
            // 1 the second point is at -90.
            const int y = AfxTruncToInt(-1.0 * 45.0 * i * z);
            dc->TextOut(AfxTruncToInt(20 * z), y, sx);
            dc->TextOut(AfxTruncToInt(220 * z), y, sy);
        }
        // The font is deselected before it goes out of scope.
        dc->SelectObject(oldFont);
    }
    dc->SetWindowOrg(0, 0);
    CPen pen(PS_SOLID, 1, m_outlineColor);
    CPen* old = dc->SelectObject(&pen);
    Outline(dc, z, m_plotRect);
    Outline(dc, z, m_rect);
    dc->SelectObject(old);
    dc->SetWindowOrg(oldOrg.x, oldOrg.y);
}
