/*
 * Small modal choices whose result the caller reads from a member after DoModal: the scope of a
 * deletion, or one load out of a list. Neither dialog changes or deletes a load itself; acting on
 * the answer is left to the caller.
 */
#include "app/loads/dialogs/pickloaddlgs.h"

#include "app/loads/loadids.h"
#include "model/wgvlast.h"

IMPLEMENT_DYNAMIC(CDeleteLoadDlg, CDialog)
IMPLEMENT_DYNAMIC(CSelectLoadDlg, CDialog)

CDeleteLoadDlg::CDeleteLoadDlg(CWnd* pParent) : CDialog(IDD_DELETE_LOAD, pParent) {}

void CDeleteLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The button index becomes the scope, so the radio order must follow the enum.
    DDX_Radio(pDX, IDC_DELETE_SCOPE, m_nScope);
}

CSelectLoadDlg::CSelectLoadDlg(CWnd* pParent) : CDialog(IDD_SELECT_LOAD, pParent) {}

BOOL CSelectLoadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LOAD_LIST));
    if (!list)
        return TRUE;
    for (CWgvLast* load : m_loads) {
        // Null entries are left out, so list rows need not match positions in m_loads; the item
        // data ties a row to its load.
        if (!load)
            continue;
        const int i = list->AddString(load->GetName());
        list->SetItemDataPtr(i, load);
    }
    if (list->GetCount() > 0)
        list->SetCurSel(0);
    return TRUE;
}

void CSelectLoadDlg::OnOK()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LOAD_LIST));
    const int i = list ? list->GetCurSel() : -1;
    // OK with nothing selected still closes with IDOK, so the caller must test m_pSelected for
    // null.
    m_pSelected = i >= 0 ? static_cast<CWgvLast*>(list->GetItemDataPtr(i)) : nullptr;
    CDialog::OnOK();
}
