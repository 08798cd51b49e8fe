#include "app/tools/view/zoomwindow.h"

#include "app/view/wgvview.h"

CInputZoomWindow::CInputZoomWindow(CWgvSystem* system) : CWgvInputObject(system)
{
    m_strStatus = "Bitte ersten Knoten anwählen";
}

void CInputZoomWindow::OnLButtonDown(CPoint point)
{
    if (m_pView && m_pView->m_hWnd) {
        CRect window;
        m_pView->GetWindowRect(&window);
        m_pView->PerformZoom(CPoint(point.x - window.left, point.y - window.top));
    }
    EndInput();
}

namespace {

const CWgvToolRow zoomRow(32853, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputZoomWindow(view.GetSystem());
});

} // namespace
