/*
 * Tracks a dragged rectangle from a fixed start to a moving end, draws its outline and derives a
 * zoom factor from it. Move and Draw do nothing until the lasso is active.
 */
#include "pages/lasso.h"

#include "gdi/dc.h"

#include <algorithm>
#include <cstdlib>

CLasso::CLasso(CPoint point) : m_ptStart(point), m_ptEnd(point), m_pPen(new CPen(PS_SOLID, 1, RGB(255, 0, 0))), m_bActive(1)
{
}

CLasso::CLasso() : m_pPen(new CPen(PS_SOLID, 1, RGB(255, 0, 0))), m_bActive(0) {}

CLasso::~CLasso() { delete m_pPen; }

void CLasso::Start(CPoint point)
{
    m_ptStart = m_ptEnd = point;
    m_bActive = 1;
}

void CLasso::Move(CPoint point)
{
    if (m_bActive)
        m_ptEnd = point;
}

void CLasso::Draw(CDC* pDC)
{
    if (!m_bActive || !pDC)
        return;
    // With XOR a second Draw at the same place erases the outline, so draw once before and once
    // after each Move.
    pDC->SetROP2(R2_XORPEN);
    CPen* old = pDC->SelectObject(m_pPen);
    pDC->MoveTo(m_ptStart.x, m_ptStart.y);
    pDC->LineTo(m_ptStart.x, m_ptEnd.y);
    pDC->LineTo(m_ptEnd.x, m_ptEnd.y);
    pDC->LineTo(m_ptEnd.x, m_ptStart.y);
    pDC->LineTo(m_ptStart.x, m_ptStart.y);
    pDC->SelectObject(old);
}

double CLasso::GetFaktor(CRect window) const
{
    const long long R = std::llabs(window.right), B = std::llabs(window.bottom);
    const long long w = static_cast<long long>(m_ptStart.x) - m_ptEnd.x;
    const long long h = static_cast<long long>(m_ptStart.y) - m_ptEnd.y;
    if (w == 0 || h == 0)
        return 0.0;
    // Picks the axis to divide, in whole numbers: for a window of 800 by 600, a lasso of 300 by
    // 100 gives 800 / 300 = 2, one of 100 by 200 gives 600 / 200 = 3.
    const bool flatLasso = std::llabs(h) <= std::llabs(w);
    const bool tallWindow = B > R;
    const long long q = (flatLasso != tallWindow) ? R / w : B / h;
    return static_cast<double>(std::llabs(q));
}

CPoint CLasso::GetTopLeft() const
{
    // Top is the larger y, as in coordinates with y upward.
    return CPoint(std::min(m_ptStart.x, m_ptEnd.x), std::max(m_ptStart.y, m_ptEnd.y));
}

CPoint CLasso::GetRightBottom() const
{
    return CPoint(std::max(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y));
}

CRect CLasso::GetRect() const
{
    const CPoint tl = GetTopLeft(), rb = GetRightBottom();
    return CRect(tl.x, tl.y, rb.x, rb.y);
}
