/*
 * Connects the base input CCreateMassKette with the nodes of the structure. GetMassPunkt turns a
 * position into a point bound to the node there, while MarkElement paints the node under the
 * cursor red and remembers it in m_pMarked, so it is not painted again while the cursor stays on
 * it.
 */
#include "app/tools/view/masskette.h"

#include "app/view/wgvinput.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/drawids.h"
#include "model/wgvmasspunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

CInputMassKette::CInputMassKette(CWgvSystem* system, int type) : CCreateMassKette(type), m_pSystem(system) {}

CMassPunkt* CInputMassKette::GetMassPunkt(double x, double y)
{
    CWgvVertex* node = m_pSystem ? m_pSystem->PickNode(x, y) : nullptr;
    // The point is bound to the node and follows it.
    return node ? new CWgvMassPunkt(node) : nullptr;
}

void CInputMassKette::DrawNode(CWgvVertex* node, CPen& pen)
{
    if (!m_pView || !m_pView->m_hWnd)
        return;
    CClientDC dc(m_pView);
    CPen* old = dc.SelectObject(&pen);
    {
        // The block ends the output device before the old pen goes back into dc.
        COutputDevice dev(&dc, m_dScale);
        dev.SetMapMode(MM_LOMETRIC);
        dev.SetWindowOrg(m_ptStart.x, m_ptStart.y);
        node->Draw(&dev, ID_DRAW_NODES);
    }
    dc.SelectObject(old);
}

void CInputMassKette::MarkElement(CPoint point)
{
    if (!m_pSystem || !m_pView || !m_pView->m_hWnd)
        return;
    {
        CClientDC dc(m_pView);
        DPtoLP(&dc, point);
    }
    // Dividing by the scale turns logical units into model units: 300 at a scale of 60 is 5.
    CWgvVertex* node = m_pSystem->PickNode(point.x / m_dScale, point.y / m_dScale);
    if (node && node != m_pMarked) {
        DrawNode(node, m_RedPen);
        m_pMarked = node;
    } else if (!node && m_pMarked) {
        DrawNode(m_pMarked, m_BlackPen);
        m_pMarked = nullptr;
    }
}

namespace {

const CWgvToolRow chainRow(ID_INPUT_KETTE_HOR, ID_INPUT_KETTE_WAHR, [](CWgvView& view, UINT id) -> CInputObject* {
    // One row serves the whole range of ids; ID_INPUT_KETTE_HOR itself gives type 0 and the next
    // id gives 1.
    return new CInputMassKette(view.GetSystem(), static_cast<int>(id - ID_INPUT_KETTE_HOR));
});

} // namespace
