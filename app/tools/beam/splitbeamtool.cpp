/*
 * Cuts the picked beam into two or three equal parts, as the command decides. After the base step
 * BeginInput passes on to EndInput, which splits through the system and finds the remaining piece
 * again by coordinates, then updates the system.
 */
#include "app/tools/beam/splitbeamtool.h"

#include "app/view/wgvview.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "ui/commdlg.h"

CInputSplitBeam::CInputSplitBeam(CWgvSystem* system) : CInputPickBeam(system) {}

void CInputSplitBeam::BeginInput()
{
    CInputPickBeam::BeginInput();
    EndInput();
}

void CInputSplitBeam::EndInput()
{
    if (m_pBeam && m_pSystem && !m_bDone) {
        m_bDone = true;
        const bool third = m_nCommand == 32810;
        double mx, my;
        m_pBeam->PointAt(0.5, mx, my);
        CWgvBalken* beam = m_pBeam;
        m_pBeam = nullptr; // the split removes it
        m_pSystem->SplitBeamNear(beam, third ? 1.0 / 3.0 : 0.5, mx, my);
        // A cut at one third leaves 2 m and 4 m of a 6 m beam. The old middle, at 3 m, lies in the
        // 4 m piece from whichever end the third is measured.
        if (third) {
            // The longer part lies under the old middle.
            if (CWgvBalken* rest = m_pSystem->PickBeam(mx, my)) {
                double rx, ry;
                rest->PointAt(0.5, rx, ry);
                m_pSystem->SplitBeamNear(rest, 0.5, rx, ry);
            } else {
                AfxMessageBox("Da ist was schief gelaufen");
            }
        }
        m_pSystem->Update();
    }
    CWgvInputObject::EndInput();
}

void CInputSplitBeam::Register()
{
    static const CWgvToolRow row(32809, 32810, [](CWgvView& view, UINT) -> CInputObject* { return new CInputSplitBeam(view.GetSystem()); });
}
