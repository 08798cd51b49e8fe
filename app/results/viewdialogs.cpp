/*
 * Fills the view's table of dialog callbacks, so that the structure view can open these dialogs
 * without including them. Each callback reports true only when the dialog was closed with OK.
 */
#include "app/results/viewdialogs.h"

#include "app/results/chartsheet.h"
#include "app/results/resultscaledlg.h"
#include "app/settings/viewpages.h"
#include "app/view/wgvview.h"
#include "model/charts.h"

void ResultsInstallViewDialogs()
{
    CWgvView::Dialogs& d = CWgvView::GetDialogs();
    d.resultScale = [](CWgvView& view, UINT) {
        CResultScaleDlg dlg(view.GetSystem(), &view);
        dlg.SetActiveLoadCase(view.GetActiveLoadCase());
        return dlg.DoModal() == IDOK;
    };
    d.chartSheet = [](CWgvView& view, CWgvChart* chart) {
        // Without a chart, or for a chart without settings, no sheet opens and the answer is the
        // same as after a cancel.
        CWgvSystemVerlauf* settings = chart ? chart->GetResultType() : nullptr;
        if (!settings)
            return FALSE;
        CChartPropertySheet sheet("Chart", &view);
        sheet.SetFromSettings(*settings);
        if (sheet.DoModal() != IDOK)
            return FALSE;
        sheet.ApplyToSettings(*settings);
        return TRUE;
    };
    // The four values are references to the caller's own. They are copied into the pages first and
    // written back only after OK, so a cancel leaves them as they were.
    d.viewSettings = [](CWgvView& view, double& scale, int& beamInfo, int& nodeInfo, int& results) {
        CPropertySheet sheet("Ansicht", &view);
        CPropViewScale scalePage;
        CDataTipsPage tips;
        scalePage.m_dFactor = scale;
        tips.m_nBeams = beamInfo;
        tips.m_nNodes = nodeInfo;
        tips.m_nResults = results;
        sheet.AddPage(&scalePage);
        sheet.AddPage(&tips);
        if (sheet.DoModal() != IDOK)
            return FALSE;
        scale = scalePage.m_dFactor;
        beamInfo = tips.m_nBeams;
        nodeInfo = tips.m_nNodes;
        results = tips.m_nResults;
        return TRUE;
    };
}
