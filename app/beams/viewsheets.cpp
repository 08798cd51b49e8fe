/*
 * Installs two captureless lambdas in the table that CWgvView::GetDialogs() returns, so that
 * whoever calls them there opens the sheets for a beam or for a component.
 */
#include "app/beams/viewsheets.h"

#include "app/beams/beamapply.h"
#include "app/beams/beamsheets.h"
#include "app/view/beamapply.h"
#include "app/view/wgvview.h"

void BeamsConnectView()
{
    CWgvView::Dialogs& d = CWgvView::GetDialogs();
    d.beamSheet = [](CWgvView& view, CWgvBalken* beam) -> BOOL {
        return EditBeamProperties(beam, view.GetSystem(), view.GetDocument(), &view);
    };
    d.componentSheet = [](CWgvView& view, CBauteil* part, CWgvBeamValues& v) -> BOOL {
        CPartPropertySheet sheet("Eigenschaften des Bauteiles", &view);
        sheet.SetPart(part);
        if (sheet.DoModal() != IDOK)
            return FALSE;
        // Copied only after IDOK, so a cancelled sheet leaves v exactly as the caller passed it
        // in.
        v.type = sheet.m_type.m_strType;
        v.name = sheet.m_type.m_strName;
        v.a = sheet.m_cross.m_dA;
        v.iy = sheet.m_cross.m_dIy;
        v.e = sheet.m_mat.m_dE;
        v.alphaT = sheet.m_mat.m_dAlphaT;
        v.hinges = sheet.m_hinge.m_nHinge;
        return TRUE;
    };
}
