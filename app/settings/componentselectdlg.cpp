/*
 * Lets the user choose one of the components found as sub-keys of a registry key under
 * HKEY_LOCAL_MACHINE. OnInitDialog collects the distinct categories, and FillComponentList
 * rebuilds the list on opening and after a change of category. List items carry an index into
 * m_itemKeys, which OnOK uses to keep the chosen sub-key's name; GetComponentClsid later parses
 * that name as a class id.
 */
#include "app/settings/componentselectdlg.h"

#include "app/settings/settingsres.h"
#include "reg/registrykey.h"
#include "ui/commdlg.h"

BEGIN_MESSAGE_MAP(CComponentSelectDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_COMPONENT_CATEGORIES, OnCategoryChange)
END_MESSAGE_MAP()

bool IsPlainFileName(const CString& name)
{
    // With separators and ".." refused, the name cannot point to another folder: "a.ico" passes,
    // "../a.ico" does not.
    return !name.IsEmpty() && name.Find('/') < 0 && name.Find('\\') < 0 && name.Find("..") < 0;
}

CComponentSelectDlg::CComponentSelectDlg(LPCTSTR caption, LPCTSTR iconFolder, LPCTSTR keyPath, CWnd* pParent)
    : CDialog(IDD_COMPONENT_SELECT, pParent), m_strCaption(caption), m_strIconFolder(iconFolder), m_strKeyPath(keyPath)
{
}

void CComponentSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPONENT_LIST, m_list);
    DDX_LBString(pDX, IDC_COMPONENT_CATEGORIES, m_strCategory);
}

BOOL CComponentSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 20);
    m_list.SetImageList(&m_images, LVSIL_NORMAL);
    SetWindowText(m_strCaption);
    auto* categories = static_cast<CListBox*>(GetDlgItem(IDC_COMPONENT_CATEGORIES));
    try {
        CRegistryKey key(HKEY_LOCAL_MACHINE, m_strKeyPath);
        for (const CString& sub : key.GetSubkeyNames()) {
            const CString category = key.OpenKey(sub).QueryValue("Category");
            // Listed once each, compared exactly: "Solver Pro" and "solver" are categories of their own.
            bool listed = false;
            for (int i = 0; i < categories->GetCount() && !listed; ++i) {
                CString text;
                categories->GetText(i, text);
                listed = text == category;
            }
            if (!listed)
                categories->AddString(category);
        }
    } catch (const CRegistryKey::Exception& e) {
        e.MessageBox();
    }
    if (categories->GetCount() > 0) {
        // SetCurSel sends no selection notification, so the first list is filled by hand.
        categories->SetCurSel(0);
        FillComponentList();
    }
    return TRUE;
}

void CComponentSelectDlg::FillComponentList()
{
    // Brings the selected category into m_strCategory, which the loop compares against.
    UpdateData(TRUE);
    m_list.DeleteAllItems();
    m_itemKeys.clear();
    // The image list is rebuilt together with the items, since image indices start again at 0.
    m_images.DeleteImageList();
    m_images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 20);
    m_list.SetImageList(&m_images, LVSIL_NORMAL);
    try {
        CRegistryKey key(HKEY_LOCAL_MACHINE, m_strKeyPath);
        for (const CString& sub : key.GetSubkeyNames()) {
            CRegistryKey component = key.OpenKey(sub);
            if (component.QueryValue("Category") != m_strCategory)
                continue;
            // An image of -1 leaves the item without an icon when none is named, accepted or
            // loadable.
            int image = -1;
            const CString icon = component.HasValue("Icon") ? component.QueryValue("Icon") : CString();
            if (IsPlainFileName(icon)) {
                const CString path = m_strIconFolder + "/" + icon;
                if (HICON h = static_cast<HICON>(LoadImage(nullptr, path, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE))) {
                    image = m_images.Add(h);
                    // The image list keeps its own copy, so the loaded icon is released at once.
                    DestroyIcon(h);
                }
            }
            const int item = m_list.InsertItem(m_list.GetItemCount(), component.QueryValue("Name"), image);
            // The size is taken before the push, so it is the index of the key added next.
            m_list.SetItemData(item, m_itemKeys.size());
            m_itemKeys.push_back(sub);
        }
    } catch (const CRegistryKey::Exception& e) {
        e.MessageBox();
    }
}

void CComponentSelectDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    // With nothing selected the index is a dummy 0; the test of item below catches that case.
    const DWORD_PTR index = item >= 0 ? m_list.GetItemData(item) : 0;
    if (item < 0 || index >= m_itemKeys.size()) {
        AfxMessageBox("Bitte wählen Sie eine Komponente aus.", MB_ICONINFORMATION);
        return;
    }
    m_strComponentKey = m_itemKeys[index];
    m_strComponentName = m_list.GetItemText(item, 0);
    EndDialog(IDOK);
}

HRESULT CComponentSelectDlg::GetComponentClsid(CLSID& clsid) const
{
    if (m_strComponentKey.IsEmpty())
        return E_FAIL;
    return CLSIDFromString(m_strComponentKey.GetString(), &clsid);
}
