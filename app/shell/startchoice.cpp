/*
 * Registers the dialog's template on construction and exchanges the two answers between its
 * controls and its public members.
 */
#include "app/shell/startchoice.h"

#include "app/shell/shellres.h"

CStartChoiceDlg::CStartChoiceDlg(CWnd* pParent) : CDialog(IDD_STARTCHOICE, pParent) { ShellRegisterResources(); }

void CStartChoiceDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_START_WIZARD, m_nChoice);
    DDX_Check(pDX, IDC_START_DONTSHOW, m_bDontShowAgain);
}
