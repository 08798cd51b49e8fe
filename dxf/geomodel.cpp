/*
 * Turns drawing calls made in model coordinates into calls on a recording device context, which is
 * borrowed and must outlive the model. Double coordinates are scaled and truncated by T on the
 * way, while point arrays, rectangles and integer origins pass unchanged and must already be in
 * recorder units. Selected pens, brushes and fonts go straight to the recorder, so each applies to
 * the calls that follow it.
 */
#include "dxf/geomodel.h"

#include <cmath>
#include <numbers>

CGeoModel::CGeoModel(CDxfDC* recorder, double factor) : COutputModel(factor), m_pDC(recorder) {}

CFont* CGeoModel::SelectObject(CFont* font) { return m_pDC->SelectObject(font); }
CBrush* CGeoModel::SelectObject(CBrush* brush) { return m_pDC->SelectObject(brush); }
CPen* CGeoModel::SelectObject(CPen* pen) { return m_pDC->SelectObject(pen); }

CPoint CGeoModel::GetWindowOrg() { return m_pDC->GetWindowOrg(); }
// Passed on unscaled, unlike the double overload below, so it takes an origin as GetWindowOrg
// returns it.
CPoint CGeoModel::SetWindowOrg(POINT p) { return m_pDC->SetWindowOrg(p); }
CPoint CGeoModel::SetWindowOrg(double x, double y) { return m_pDC->SetWindowOrg(T(x), T(y)); }
CPoint CGeoModel::SetWindowOrg(int x, int y) { return m_pDC->SetWindowOrg(x, y); }
CPoint CGeoModel::GetCurrentPosition() { return m_pDC->GetCurrentPosition(); }

CPoint CGeoModel::MoveTo(POINT p) { return m_pDC->MoveTo(T(p.x), T(p.y)); }

CPoint CGeoModel::MoveTo(double x, double y)
{
    if (!InRange(x, y))
        return CPoint(0, 0);
    return m_pDC->MoveTo(T(x), T(y));
}

BOOL CGeoModel::LineTo(double x, double y)
{
    if (!InRange(x, y))
        return FALSE;
    return m_pDC->LineTo(T(x), T(y));
}

BOOL CGeoModel::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    return m_pDC->Arc(T(x1), T(y1), T(x2), T(y2), T(x3), T(y3), T(x4), T(y4));
}

BOOL CGeoModel::Polyline(POINT* points, int count) { return m_pDC->Polyline(points, count); }

BOOL CGeoModel::Rectangle(double x1, double y1, double x2, double y2)
{
    // Drawn as strokes, so only the outline is recorded; FilledRectangle hands over the whole
    // shape instead.
    MoveTo(x1, y1);
    LineTo(x1, y2);
    LineTo(x2, y2);
    LineTo(x2, y1);
    LineTo(x1, y1);
    return TRUE;
}

BOOL CGeoModel::Rectangle(RECT* rect) { return m_pDC->Rectangle(rect); }
void CGeoModel::FillRect(RECT* rect, CBrush* brush) { m_pDC->FillRect(rect, brush); }
BOOL CGeoModel::Ellipse(RECT* rect) { return m_pDC->Ellipse(rect); }

BOOL CGeoModel::Ellipse(double x1, double y1, double x2, double y2)
{
    return m_pDC->Ellipse(T(x1), T(y1), T(x2), T(y2));
}

BOOL CGeoModel::Polygon(POINT* points, int count) { return m_pDC->Polygon(points, count); }

BOOL CGeoModel::TextOut(double x, double y, const CString& text) { return m_pDC->TextOut(T(x), T(y), text); }

BOOL CGeoModel::TextOut(double x, double y, const char* text, int count)
{
    return m_pDC->TextOut(T(x), T(y), text, count);
}

UINT CGeoModel::SetTextAlign(UINT flags) { return m_pDC->SetTextAlign(flags); }

BOOL CGeoModel::Circle(double x, double y, double d)
{
    return m_pDC->Ellipse(T(x - d / 2), T(y - d / 2), T(x + d / 2), T(y + d / 2));
}

void CGeoModel::Mass2Points(double x1, double y1, double x2, double y2, double d, int n)
{
    // The line starts at its left end, or at the lower y when vertical, which keeps the angle
    // between -pi/2 and pi/2. From (4, 3) to (0, 0), dx is -4 and dy -3: length 5, atan(0.75) =
    // 0.64, starting at (0, 0).
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    double angle = 0.0;
    if (std::fabs(dx) > 0.0001)
        angle = std::atan(dy / dx);
    if (x1 < x2)
        SetMass(x1, y1, length, angle, d, n);
    else if (std::fabs(x1 - x2) > 0.0001)
        SetMass(x2, y2, length, angle, d, n);
    else if (y1 < y2)
        SetMass(x1, y1, length, std::numbers::pi / 2, d, n);
    else
        SetMass(x2, y2, length, std::numbers::pi / 2, d, n);
}

void CGeoModel::SetMass(double, double, double, double, double, int) {}

BOOL CGeoModel::FilledRectangle(double x1, double y1, double x2, double y2)
{
    return m_pDC->Rectangle(T(x1), T(y1), T(x2), T(y2));
}

CPoint CGeoModel::OffsetWindowOrg(double dx, double dy)
{
    // The origin is already in recorder units, so only the offset is scaled, and the sum is
    // truncated once: factor 10, origin 7 and dx 1.25 give 19.5, hence 19.
    const CPoint org = GetWindowOrg();
    return m_pDC->SetWindowOrg(AfxTruncToInt(dx * GetFaktor() + org.x), AfxTruncToInt(dy * GetFaktor() + org.y));
}

BOOL CGeoModel::TextOut(double x, double y, int height, int escapement, const CString& text)
{
    // The scaled height is truncated before the test: height 3 at factor 3.3 gives 9 and a stroke,
    // 4 at factor 2.5 gives 10 and text.
    if (AfxTruncToInt(height * GetFaktor()) < 10) {
        // Too small to read: a short stroke marks the place.
        MoveTo(x - 0.1, y);
        return LineTo(x + 0.1, y);
    }
    CFont font;
    font.CreateFont(height, 0, escapement, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                    CLIP_LH_ANGLES, DEFAULT_QUALITY, FF_SWISS, nullptr);
    m_pDC->SelectObject(&font);
    const BOOL done = m_pDC->TextOut(T(x), T(y), text);
    m_pDC->SelectObject(&font);
    font.DeleteObject();
    return done;
}
