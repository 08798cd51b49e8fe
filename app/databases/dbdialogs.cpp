#include "app/databases/crosstabdlg.h"
#include "app/databases/mattabdlg.h"

CCrossTabDlg::CCrossTabDlg(CWnd* pParent) : CDialog(244, pParent) {}
CMatTabDlg::CMatTabDlg(CWnd* pParent) : CDialog(248, pParent) {}
