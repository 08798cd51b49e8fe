/*
 * Gives the structure view its two load dialogs by storing a function for each in the view's
 * Dialogs record. Both return TRUE only after OK and write the answer to the reference argument;
 * otherwise the caller's value stays as it was.
 */
#include "app/loads/viewdialogs.h"

#include "app/loads/dialogs/pickloaddlgs.h"
#include "app/view/wgvview.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"

void LoadsConnectView()
{
    CWgvView::Dialogs& d = CWgvView::GetDialogs();
    d.deleteLoad = [](CWgvView& view, CWgvLast*, int& scope) -> BOOL {
        CDeleteLoadDlg dlg(&view);
        dlg.m_nScope = scope;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        scope = dlg.m_nScope;
        return TRUE;
    };
    d.selectLoad = [](CWgvView& view, CWgvLast*& load) -> BOOL {
        CSelectLoadDlg dlg(&view);
        // Without a system the list simply stays empty.
        if (CWgvSystem* system = view.GetSystem())
            for (POSITION pos = system->GetBeamLoads().GetHeadPosition(); pos;)
                dlg.m_loads.push_back(system->GetBeamLoads().GetNext(pos));
        if (dlg.DoModal() != IDOK || !dlg.m_pSelected)
            return FALSE;
        load = dlg.m_pSelected;
        return TRUE;
    };
}
