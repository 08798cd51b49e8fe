/*
 * Edits or creates a line load with a left and a right value; OnOK first makes sure there is a
 * load and then fills new and edited ones alike.
 */
#include "app/loads/dialogs/trapezdlg.h"

#include "app/loads/loadids.h"
#include "model/wgvlastlinie.h"

IMPLEMENT_DYNAMIC(CTrapezLoadDlg, CBeamLoadDlg)

CTrapezLoadDlg::CTrapezLoadDlg(CWnd* pParent) : CBeamLoadDlg(IDD_TRAPEZ_LOAD, pParent) {}

BOOL CTrapezLoadDlg::OnInitDialog()
{
    if (auto* load = dynamic_cast<CWgvTrapezlast*>(m_pLoad)) {
        m_dLeft = load->GetP1();
        m_dRight = load->GetP2();
    }
    CBeamLoadDlg::OnInitDialog();
    // Follows the base's setup, so that the lock has the last word on the direction controls.
    LockPerpendicular();
    return TRUE;
}

void CTrapezLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CBeamLoadDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_dLeft);
    DDX_Text(pDX, IDC_VALUE2, m_dRight);
}

void CTrapezLoadDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The steps below work on m_pLoad, so a new load has to be taken first.
    if (!m_pLoad)
        TakeNew(new CWgvTrapezlast);
    ApplyDesignation();
    ApplyDirection();
    if (auto* load = dynamic_cast<CWgvTrapezlast*>(m_pLoad)) {
        load->SetP1(m_dLeft);
        load->SetP2(m_dRight);
    }
    EndDialog(IDOK);
}
