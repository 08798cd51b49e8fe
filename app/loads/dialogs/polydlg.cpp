/*
 * Takes the designation, direction and path of a transfer file and makes a polygonal load from
 * them on OK. OnFile records the path and sets m_bFileChosen, without which OnOK ends as a cancel.
 */
#include "app/loads/dialogs/polydlg.h"

#include "app/loads/loadids.h"
#include "model/wgvlastpoly.h"
#include "ui/commdlg.h"

IMPLEMENT_DYNAMIC(CPolyLoadDlg, CBeamLoadDlg)

BEGIN_MESSAGE_MAP(CPolyLoadDlg, CBeamLoadDlg)
    ON_BN_CLICKED(IDC_FILE, OnFile)
    ON_BN_CLICKED(IDC_VALUES, OnValues)
END_MESSAGE_MAP()

CPolyLoadDlg::CPolyLoadDlg(CWnd* pParent) : CBeamLoadDlg(IDD_POLY_LOAD, pParent) {}

void CPolyLoadDlg::OnFile()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                    "Transfer Datei (*.trf)|*.trf||", this);
    // Cancelling the file dialog keeps a path chosen earlier.
    if (dlg.DoModal() != IDOK)
        return;
    m_strPath = dlg.GetPathName();
    m_bFileChosen = TRUE;
}

void CPolyLoadDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Without values there is no load to make.
    if (!m_bFileChosen) {
        EndDialog(IDCANCEL);
        return;
    }
    // The constructor receives the angle alone; the global flag reaches the load through
    // ApplyDirection below, so that call is needed for a new load as well.
    if (!m_pLoad)
        TakeNew(new CWgvPolyLastFromConnection(m_strDesignation, ChosenAngle(), m_strPath));
    ApplyDesignation();
    ApplyDirection();
    EndDialog(IDOK);
}
