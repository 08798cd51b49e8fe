#include "app/tools/loads/moveload.h"

#include "app/view/wgvview.h"
#include "model/wgvlast.h"

void CInputMoveLoad::ApplyStep()
{
    // The load decides how a step maps onto its position.
    m_pLoad->MoveBy(m_dStepX, m_dStepY);
    m_pLoad->GetText(m_strStatus, ID_LOAD_TEXT_MOVE);
    ShowStatus();
}

namespace {

const CWgvToolRow moveLoadRow(32832, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputMoveLoad(view.GetSystem(), view.GetPickedBeamLoad(), view.GetPickedLoadBeam());
});

} // namespace
