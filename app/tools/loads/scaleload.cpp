/*
 * Turns each step of a load drag into a change of the load's value, while the base class handles
 * picking, redrawing and the ending click.
 */
#include "app/tools/loads/scaleload.h"

#include "app/view/wgvview.h"
#include "model/wgvlast.h"

void CInputScaleLoad::ApplyStep() { m_pLoad->ChangeValueBy(m_dStepX, m_dStepY); }

namespace {

const CWgvToolRow scaleLoadRow(32833, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputScaleLoad(view.GetSystem(), view.GetPickedBeamLoad(), view.GetPickedLoadBeam());
});

} // namespace
