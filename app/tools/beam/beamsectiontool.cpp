/*
 * Edits the section values of a picked beam in a modal dialog filled from that beam. After the
 * base step BeginInput goes straight to EndInput, which does the work: OK writes the values to the
 * picked beam and then to the selected ones.
 */
#include "app/tools/beam/beamsectiontool.h"

#include "app/settings/beamsectiondlg.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"
#include "model/wgvbalken.h"

CInputBeamSection::CInputBeamSection(CWgvSystem* system) : CInputPickBeam(system) {}

void CInputBeamSection::BeginInput()
{
    CInputPickBeam::BeginInput();
    EndInput();
}

void CInputBeamSection::EndInput()
{
    if (m_pBeam && !m_bDone) {
        // Set before the dialog runs, so that another EndInput, even one during DoModal, opens no
        // second dialog.
        m_bDone = true;
        CBeamSectionDlg dlg(m_pView);
        dlg.SetFromBeam(*m_pBeam);
        if (dlg.DoModal() == IDOK) {
            dlg.ApplyToBeam(*m_pBeam);
            if (m_pSelection)
                for (POSITION pos = m_pSelection->GetBeams().GetHeadPosition(); pos;)
                    dlg.ApplyToBeam(*m_pSelection->GetBeams().GetNext(pos));
        }
    }
    CWgvInputObject::EndInput();
}

void CInputBeamSection::Register()
{
    static const CWgvToolRow row(32819, [](CWgvView& view, UINT) -> CInputObject* { return new CInputBeamSection(view.GetSystem()); });
}
