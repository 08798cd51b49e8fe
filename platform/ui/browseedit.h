#pragma once
// A path field with a browse button: an edit of a dialog, narrowed to make
// room for a small "..." button beside it that opens the file dialog at the
// field's text and writes the chosen path back into the field.
#include "ui/controls.h"

#include <memory>

class CCJBrowseEdit : public CEdit {
    DECLARE_DYNAMIC(CCJBrowseEdit)
public:
    CCJBrowseEdit();
    ~CCJBrowseEdit() override;

    // Takes over the dialog's edit nID and adds the button (id nID + 1000).
    BOOL SubclassBrowseEdit(UINT nID, CWnd* pParent);
    // Default extension ("css", "mdb") and the filter in the framework's
    // form "Name (*.ext)|*.ext|...||"; both may be empty.
    void SetFileFilter(LPCTSTR lpszDefExt, LPCTSTR lpszFilter);
    CString GetDefExt() const { return m_strDefExt; }
    CString GetFilter() const { return m_strFilter; }

    CButton* GetBrowseButton() const;
    // The button's work: the open-file dialog starting at the field's text.
    virtual void OnBrowse();

private:
    class CBrowseButton;
    std::unique_ptr<CBrowseButton> m_button;
    CString m_strDefExt;
    CString m_strFilter;
};
