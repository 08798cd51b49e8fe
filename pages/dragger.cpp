/*
 * Shows where an object would land by drawing its outline in XOR, where a second drawing at the
 * same place erases the first. StartMove must come first: it takes the object's scaled bounds into
 * view coordinates and draws the first box. Each Move erases and redraws, and EndMove makes a last
 * step and turns the outline back into page coordinates for the caller to read.
 */
#include "pages/dragger.h"

#include "gdi/dc.h"
#include "pages/outputobject.h"

CDragger::CDragger(COutputObject* pObject) : m_pObject(pObject), m_pPen(new CPen(PS_SOLID, 1, RGB(100, 100, 100))) {}

CDragger::~CDragger()
{
    if (m_pPen) {
        m_pPen->DeleteObject();
        delete m_pPen;
    }
}

void CDragger::StartMove(CDC* pDC, double factor, CPoint point, CPoint origin)
{
    m_rcRect = m_pObject ? m_pObject->GetBoundingRect(factor) : CRect(0, 0, 0, 0);
    // With a bounding left of 300 and an origin x of 50, the outline starts at 250; EndMove adds
    // the 50 again.
    m_rcRect.OffsetRect(-origin.x, -origin.y);
    m_rcOutline = m_rcLast = m_rcRect;
    m_ptStart = m_ptCurrent = m_ptLast = point;
    DrawBox(pDC, factor);
}

void CDragger::Move(CDC* pDC, double factor, CPoint point)
{
    // Must run before the outline shifts, as it erases the box at its old place.
    DrawBox(pDC, factor);
    m_ptCurrent = point;
    m_rcOutline.OffsetRect(point.x - m_ptLast.x, point.y - m_ptLast.y);
    m_rcLast = m_rcOutline;
    m_ptLast = point;
    DrawBox(pDC, factor);
}

void CDragger::EndMove(CDC* pDC, double factor, CPoint point, CPoint origin)
{
    // Move is virtual, so a size dragger makes its last step as a resize. The box stays drawn at
    // its final place.
    Move(pDC, factor, point);
    m_rcOutline.OffsetRect(origin.x, origin.y);
}

void CDragger::DrawBox(CDC* pDC, double)
{
    if (!pDC)
        return;
    pDC->SetROP2(R2_XORPEN);
    CPen* old = pDC->SelectObject(m_pPen);
    pDC->MoveTo(m_rcOutline.left, m_rcOutline.top);
    pDC->LineTo(m_rcOutline.right, m_rcOutline.top);
    pDC->LineTo(m_rcOutline.right, m_rcOutline.bottom);
    pDC->LineTo(m_rcOutline.left, m_rcOutline.bottom);
    pDC->LineTo(m_rcOutline.left, m_rcOutline.top);
    // The pen must leave the context before the destructor deletes it.
    pDC->SelectObject(old);
}

void CDrawDragger::DrawBox(CDC* pDC, double factor)
{
    if (!pDC)
        return;
    pDC->SetROP2(R2_XORPEN);
    CPen* old = pDC->SelectObject(m_pPen);
    pDC->MoveTo(m_rcOutline.left, m_rcOutline.top);
    pDC->LineTo(m_rcOutline.right, m_rcOutline.top);
    pDC->LineTo(m_rcOutline.right, m_rcOutline.bottom);
    pDC->LineTo(m_rcOutline.left, m_rcOutline.bottom);
    pDC->LineTo(m_rcOutline.left, m_rcOutline.top);
    // Drawn while XOR is still set, so that the next call can erase the object along with its
    // outline.
    if (m_pObject)
        m_pObject->Draw(pDC, factor, 0);
    pDC->SelectObject(old);
}

void CSizeDragger::StartMove(CDC* pDC, double factor, CPoint point, CPoint origin)
{
    m_rcRect = m_pObject ? m_pObject->GetBoundingRect(factor) : CRect(0, 0, 0, 0);
    m_rcRect.OffsetRect(-origin.x, -origin.y);
    m_rcOutline = m_rcLast = m_rcRect;
    m_ptStart = m_ptCurrent = m_ptLast = point;
    // Side 0 means grabbed right of the middle: there a step to the right widens, on side 1 a step
    // to the left does.
    m_nSide = point.x > (m_rcOutline.left + m_rcOutline.right) / 2 ? 0 : 1;
    DrawBox(pDC, factor);
}

void CSizeDragger::Move(CDC* pDC, double factor, CPoint point)
{
    int d = m_ptLast.x - point.x;
    if (m_nSide == 0)
        d = -d;
    // For an outline of 100 to 300 on side 0, moving from 290 to 300 gives 90 to 310. A refused
    // step leaves the last point alone, so the next one is measured from the last accepted
    // position.
    if (!(m_rcOutline.left - d < m_rcOutline.right + d))
        return; // no width left: the step is refused
    DrawBox(pDC, factor);
    m_rcOutline.left -= d;
    m_rcOutline.right += d;
    m_ptCurrent = m_ptLast = point;
    m_rcLast = m_rcOutline;
    DrawBox(pDC, factor);
}
