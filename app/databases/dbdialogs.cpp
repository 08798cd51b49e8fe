/*
 * Runs two modal dialogs, each around one table control that is pointed at a database file and
 * asked for the chosen entry's values. Opening a dialog binds the control to its template item and
 * then hands it the stored path. OK works in a fixed order: read the control into locals, check
 * them, then set the result members, store the path and close. Callers should read the members
 * only after IDOK.
 */
#include "app/databases/crosstabdlg.h"
#include "app/databases/dbpaths.h"
#include "app/databases/dbresource.h"
#include "app/databases/mattabdlg.h"

#include "com/exceptions.h"
#include "ui/commdlg.h"

namespace {

// Runs a call of the control; its failure is shown, and FALSE returned.
template <class F>
BOOL ControlCall(F&& call)
{
    // The text is taken before Delete(), which may free the exception object. An empty text gets a
    // general message, so the user never sees a blank box.
    try {
        call();
        return TRUE;
    } catch (CException* e) {
        const CString text = e->GetErrorText();
        e->Delete();
        AfxMessageBox(text.IsEmpty() ? "Das Steuerelement der Datenbank antwortet nicht." : text.GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}

BOOL Positive(const char* what, const CString& item, const char* name, double value)
{
    // Written as "greater than" so that NaN is refused as well as 0 and negative values. For 0 the
    // message ends the value with "A = 0".
    if (value > 0.0)
        return TRUE;
    CString text;
    text.Format("%s '%s' hat den ungültigen Wert %s = %g.\nDer Wert muß größer als 0 sein!", what,
                item.GetString(), name, value);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

} // namespace

// ---------------------------------------------------------------- 244

CCrossTabDlg::CCrossTabDlg(CWnd* pParent) : CDialog(IDD_CROSSTAB, pParent) {}

BOOL CCrossTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_crossTab.SubclassDlgItem(IDC_CROSSTAB, this);
    const CString path = TramoReadDatabasePath(kZelvoDB);
    // The result is ignored on purpose: after a failed SetPath the message has been shown and the
    // dialog still opens.
    ControlCall([&] { m_crossTab.SetPath(path); });
    return TRUE;
}

void CCrossTabDlg::OnOK()
{
    // Locals take the readings because a later getter can still throw after an earlier one
    // succeeded; the members must not end up half updated.
    double a = 0.0, iy = 0.0;
    CString name, path;
    if (!ControlCall([&] {
            a = m_crossTab.GetA();
            iy = m_crossTab.GetIy();
            name = m_crossTab.GetProfileName();
            path = m_crossTab.GetPath();
        }))
        return;
    if (name.IsEmpty()) {
        AfxMessageBox("Bitte wählen Sie ein Profil aus.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!Positive("Das Profil", name, "A", a) || !Positive("Das Profil", name, "Iy", iy))
        return;
    m_dA = a;
    m_dIy = iy;
    TramoWriteDatabasePath(kZelvoDB, path);
    CDialog::OnOK();
}

// ---------------------------------------------------------------- 248

CMatTabDlg::CMatTabDlg(CWnd* pParent) : CDialog(IDD_MATTAB, pParent) {}

BOOL CMatTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_matTab.SubclassDlgItem(IDC_MATTAB, this);
    const CString path = TramoReadDatabasePath(kMatDB);
    ControlCall([&] { m_matTab.SetPath(path); });
    return TRUE;
}

void CMatTabDlg::OnOK()
{
    double e = 0.0;
    CString path;
    if (!ControlCall([&] {
            e = m_matTab.GetE();
            path = m_matTab.GetPath();
        }))
        return;
    const CString name = TableControlChosenItem(&m_matTab);
    if (name.IsEmpty()) {
        AfxMessageBox("Bitte wählen Sie ein Material aus.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!Positive("Das Material", name, "E", e))
        return;
    m_dE = e;
    TramoWriteDatabasePath(kMatDB, path);
    CDialog::OnOK();
}
