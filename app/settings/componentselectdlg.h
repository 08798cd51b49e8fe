#pragma once
// The components registered below a registry key, by category, each with
// its icon; the chosen one's class id and name.
#include "com/base.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"

class CComponentSelectDlg : public CDialog {
public:
    CComponentSelectDlg(LPCTSTR caption, LPCTSTR iconFolder, LPCTSTR keyPath, CWnd* pParent = nullptr);

    // Fails when nothing was chosen or the sub-key is no class id.
    HRESULT GetComponentClsid(CLSID& clsid) const;
    CString GetComponentName() const { return m_strComponentName; }
    CString GetComponentKey() const { return m_strComponentKey; }
    int GetIconCount() const { return m_images.GetImageCount(); }

    CString m_strCaption;
    CString m_strIconFolder;
    CString m_strKeyPath;
    CString m_strCategory;
    CString m_strComponentKey;
    CString m_strComponentName;

    // The list's items, each with its sub-key.
    void FillComponentList();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCategoryChange() { FillComponentList(); }
    CListCtrl& List() { return m_list; }

    CImageList m_images;
    CListCtrl m_list;
    std::vector<CString> m_itemKeys;
    DECLARE_MESSAGE_MAP()
};

// An icon named in the registry is taken only as a plain file name.
bool IsPlainFileName(const CString& name);
