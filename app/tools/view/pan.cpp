#include "app/tools/view/pan.h"

#include "app/view/wgvview.h"

CInputPan::CInputPan(CWgvSystem* system) : CWgvInputObject(system)
{
    m_strStatus = "Bitte ersten Knoten anwählen";
}

void CInputPan::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 0) {
        m_nPhase = 1;
        m_ptAnchor = point;
        return;
    }
    EndInput();
}

void CInputPan::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1 || !m_pView || !m_pView->m_hWnd)
        return;
    // Pixels are added to the origin's logical units as they are.
    m_pView->SetOrigin(m_ptStart.x + m_ptAnchor.x - point.x, m_ptStart.y + point.y - m_ptAnchor.y);
    m_pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

namespace {

const CWgvToolRow panRow(32854, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputPan(view.GetSystem());
});

} // namespace
