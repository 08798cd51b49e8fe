#include "app/tools/view/pickflash.h"

#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/drawids.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "qvbas/outputmodel.h"

CInputPickFlash::CInputPickFlash(CWgvSystem* system) : CWgvInputObject(system, 1) {}

void CInputPickFlash::BeginInput()
{
    CWgvInputObject::BeginInput();
    UpdateResults();
}

void CInputPickFlash::DrawSystemXor()
{
    CWgvView* view = GetWgvView();
    if (!view || !m_pSystem)
        return;
    CClientDC dc(view);
    const int rop = dc.SetROP2(R2_NOTXORPEN);
    CPen* old = dc.SelectObject(&m_RedPen);
    {
        COutputDevice dev(&dc, m_dScale);
        dev.SetMapMode(MM_LOMETRIC);
        dev.SetWindowOrg(m_ptStart.x, m_ptStart.y);
        m_pSystem->SetViewMode(static_cast<int>(ID_VIEW_WHOLESYSTEM));
        m_pSystem->Draw(&dev, ID_DRAW_SYSTEMLINES);
    }
    dc.SelectObject(old);
    dc.SetROP2(rop);
}

void CInputPickFlash::OnLButtonDown(CPoint point)
{
    if (!m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    CWgvBalken* beam = m_pSystem->PickBeam(x, y);
    if (!beam)
        return;
    beam->Deselect();
    UpdateResults();
    DrawSystemXor();
    beam->ToggleActive();
    UpdateResults();
    DrawSystemXor();
}

namespace {

const CWgvToolRow pickFlashRow(32851, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputPickFlash(view.GetSystem());
});

} // namespace
