/*
 * Changes the bending or axial stiffness of a beam. With a beam picked, BeginInput switches to
 * live mode, runs the slider dialog and ends. Otherwise one click picks a beam, vertical moves
 * raise or lower its stiffness and a second click ends the input. In live mode the pick and each
 * move also have the system build and calculate again before the result picture is drawn.
 */
#include "app/tools/beam/stiffnesstool.h"

#include "app/settings/beamsliderdlg.h"
#include "app/view/wgvview.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"

#include <cmath>

CInputStiffness::CInputStiffness(CWgvSystem* system, int kind) : CInputPickBeam(system, 1), m_nKind(kind) {}

void CInputStiffness::BeginInput()
{
    CInputPickBeam::BeginInput();
    if (!m_pBeam || !m_pSystem)
        return;
    m_nMode = WGV_MODE_LIVE;
    m_pSystem->InvalidateResults();
    UpdateResults();
    CBeamSliderDlg dlg(m_pSystem, m_pBeam, m_pView);
    dlg.m_fnUpdateResults = [this] { UpdateResults(); };
    if (CWgvView* view = GetWgvView())
        dlg.m_pDocument = view->GetDocument();
    dlg.DoModal();
    EndInput();
}

// The system has no internal solver: it answers with its messages.
void CInputStiffness::Recalculate()
{
    m_pSystem->BuildSystem(m_nValue);
    m_pSystem->CalcSystem(m_nValue);
}

void CInputStiffness::OnLButtonDown(CPoint point)
{
    if (!m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    if (m_nPhase == 1) {
        EndInput();
        return;
    }
    if (CWgvBalken* beam = m_pSystem->PickBeam(x, y)) {
        m_pBeam = beam;
        m_nPhase = 1;
        m_dPickX = m_dLastX = x;
        m_dPickY = m_dLastY = y;
        // E is read once at the pick, so the size of a step stays the same however the drag
        // changes the beam.
        m_dE = beam->GetE();
        if (m_nMode == WGV_MODE_LIVE) {
            Recalculate();
            DrawResultPicture();
        }
    }
}

void CInputStiffness::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1 || !m_pBeam)
        return;
    const bool live = m_nMode == WGV_MODE_LIVE;
    if (live)
        DrawResultPicture();
    double x, y;
    CalcPoint(point, x, y);
    m_dStepX = x - m_dLastX;
    m_dStepY = y - m_dLastY;
    m_dLastX = x;
    m_dLastY = y;
    // Only the direction of a vertical step counts, not its length: with E = 210000 a rise of 0.5
    // or of 1.0 adds 210000 alike. A sideways move adds nothing.
    if (std::fabs(m_dStepY) > 0.0001) {
        const double d = (m_dStepY > 0.0 ? 1.0 : -1.0) * m_dE;
        if (m_nKind == 1)
            m_pBeam->AddBendingStiffness(d);
        else
            m_pBeam->AddAxialStiffness(d);
    }
    if (live) {
        Recalculate();
        DrawResultPicture();
    }
}

void CInputStiffness::Register()
{
    static const CWgvToolRow row(32837, 32838, [](CWgvView& view, UINT id) -> CInputObject* {
        return new CInputStiffness(view.GetSystem(), id == 32837 ? 1 : 0);
    });
}
