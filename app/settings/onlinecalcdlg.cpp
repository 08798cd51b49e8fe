/*
 * Maps the three update-mode radio buttons to m_nMode, 0 to 2 in template order.
 */
#include "app/settings/onlinecalcdlg.h"

#include "app/settings/settingsres.h"

COnlineCalcDlg::COnlineCalcDlg(CWnd* pParent) : CDialog(IDD_ONLINE_CALC, pParent) {}

void COnlineCalcDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ONLINE_LIVE, m_nMode);
}
