/*
 * Removes one load from a beam, at once if the tool starts with a beam, otherwise on a click. Both
 * ways go through RemoveFirstLoad, and the tool ends only when that succeeds. A click that finds
 * no beam or no load leaves it waiting.
 */
#include "app/tools/loads/deleteload.h"

#include "app/view/wgvview.h"
#include "model/lastfall.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"

CInputDeleteLoad::CInputDeleteLoad(CWgvSystem* system, int set) : CInputPickBeam(system, set) {}

BOOL CInputDeleteLoad::RemoveFirstLoad()
{
    CWgvLastfall* set = m_pBeam ? m_pBeam->FindLoadContainer(m_nValue) : nullptr;
    CWgvLast* load = set ? set->GetFirstLoad() : nullptr;
    if (!load)
        return FALSE;
    // The set lets go of it; the last holder deletes it.
    m_pBeam->RemoveLoad(m_nValue, load);
    return TRUE;
}

void CInputDeleteLoad::BeginInput()
{
    CInputPickBeam::BeginInput();
    if (RemoveFirstLoad())
        EndInput();
}

void CInputDeleteLoad::OnLButtonDown(CPoint point)
{
    if (m_nPhase != 0 || !m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    m_pBeam = m_pSystem->PickBeam(x, y);
    if (!m_pBeam)
        return;
    m_dPickX = x;
    m_dPickY = y;
    if (RemoveFirstLoad()) {
        // Leaving phase 0 first makes the handler ignore further clicks.
        m_nPhase = 1;
        EndInput();
    }
}

namespace {

const CWgvToolRow deleteLoadRow(32839, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputDeleteLoad(view.GetSystem(), 1);
});

} // namespace
