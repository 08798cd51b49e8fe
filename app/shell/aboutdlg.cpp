/*
 * Shows the program picture in the about box, whose constructor registers the shell resources
 * beforehand.
 */
#include "app/shell/aboutdlg.h"

#include "app/shell/shellres.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) { ShellRegisterResources(); }

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_picture.Attach(IDC_ABOUT_PICTURE, this, IDB_ABOUT, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}
