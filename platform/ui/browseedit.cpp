/*
 * Takes over an existing edit of a dialog, narrows it and puts a button beside it as a sibling
 * window. A click is reflected back to the button, which passes it to the edit's virtual OnBrowse,
 * so a derived class can put its own dialog there. The filter strings are read at each click, so
 * they may be set before or after the subclassing.
 */
#include "ui/browseedit.h"

#include "ui/commdlg.h"

class CCJBrowseEdit::CBrowseButton : public CButton {
public:
    explicit CBrowseButton(CCJBrowseEdit* owner) : m_owner(owner) {}
    void OnClicked() { m_owner->OnBrowse(); }

private:
    CCJBrowseEdit* m_owner;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCJBrowseEdit::CBrowseButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CCJBrowseEdit, CEdit)

CCJBrowseEdit::CCJBrowseEdit() = default;

CCJBrowseEdit::~CCJBrowseEdit()
{
    // The button is a child of the dialog, so its window may already have gone with the dialog.
    if (m_button && m_button->m_hWnd)
        m_button->DestroyWindow();
}

BOOL CCJBrowseEdit::SubclassBrowseEdit(UINT nID, CWnd* pParent)
{
    if (!pParent || !SubclassDlgItem(nID, pParent))
        return FALSE;
    CRect r;
    GetWindowRect(&r);
    pParent->ScreenToClient(&r);
    // The button is square on the field's height and takes its room from the field.
    const int side = r.Height();
    CRect field(r.left, r.top, r.right - side - 2, r.bottom);
    // A field 200 wide and 20 high becomes 178, then a gap of 2 and a button of 20. If less than a
    // square would be left, the edit keeps its full width and the button goes to the right of it.
    if (field.Width() < side)
        field.right = r.right;
    MoveWindow(&field);
    m_button = std::make_unique<CBrowseButton>(this);
    CRect b(field.right + 2, r.top, field.right + 2 + side, r.bottom);
    if (!m_button->Create("...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b, pParent, nID + 1000))
        return FALSE;
    m_button->SetFont(GetFont(), FALSE);
    return TRUE;
}

void CCJBrowseEdit::SetFileFilter(LPCTSTR lpszDefExt, LPCTSTR lpszFilter)
{
    m_strDefExt = lpszDefExt ? lpszDefExt : "";
    m_strFilter = lpszFilter ? lpszFilter : "";
}

CButton* CCJBrowseEdit::GetBrowseButton() const { return m_button.get(); }

void CCJBrowseEdit::OnBrowse()
{
    CString current;
    GetWindowText(current);
    CFileDialog dlg(TRUE, m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefExt),
                    current.IsEmpty() ? nullptr : static_cast<LPCTSTR>(current), OFN_HIDEREADONLY,
                    m_strFilter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strFilter), GetParent());
    if (dlg.DoModal() != IDOK)
        return;
    SetWindowText(dlg.GetPathName());
    // The parent gets EN_CHANGE here, so its handler for edited text also runs for a chosen path.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}
