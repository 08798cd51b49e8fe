#include "app/tools/view/pickflash.h"

#include "app/view/wgvview.h"
#include "model/drawids.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"

CInputPickFlash::CInputPickFlash(CWgvSystem* system) : CDragTool<CWgvInputObject>(system, 1) {}

void CInputPickFlash::BeginInput()
{
    CDragTool<CWgvInputObject>::BeginInput();
    UpdateResults();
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
    DrawOutline(SystemOutline());
    beam->ToggleActive();
    UpdateResults();
    DrawOutline(SystemOutline());
}

namespace {

const CWgvToolRow pickFlashRow(32851, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputPickFlash(view.GetSystem());
});

} // namespace
