// Dialogs, data exchange with the framework's German messages, property sheets.
#include "ui/dialog.h"
#include "ui/commctrl.h"
#include "ui/commdlg.h"
#include "ui/script.h"
#include "ui/wndimpl.h"

#include "afx/exceptions.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

// ---- numbers

CString AfxFormatDouble(double v, int digits)
{
    // The digits are significant digits, not decimals, and trailing zeros are dropped: with 6
    // digits 0.5 stays 0.5 and 1234567 becomes 1.23457e+06.
    CString s;
    s.Format("%.*g", digits, v);
    return s;
}

static CString trimmed(const char* text)
{
    CString s(text ? text : "");
    s.Trim();
    return s;
}

bool AfxParseDouble(const char* text, double& out)
{
    // std::from_chars skips no blanks, hence the trimming. On failure out keeps its old value.
    CString s = trimmed(text);
    if (s.IsEmpty())
        return false;
    const char* b = s.GetString();
    const char* e = b + s.GetLength();
    // std::from_chars accepts a minus sign but no plus sign.
    if (*b == '+')
        ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    // The number must use up the whole text: "1.5" passes, while "1,5" stops at the comma and is
    // refused. from_chars also reads "inf" and "nan", which isfinite turns away.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool AfxParseLong(const char* text, long long& out)
{
    CString s = trimmed(text);
    if (s.IsEmpty())
        return false;
    const char* b = s.GetString();
    const char* e = b + s.GetLength();
    if (*b == '+')
        ++b;
    long long v = 0;
    auto r = std::from_chars(b, e, v, 10);
    // Refuses both text left over, as in "12.5", and values too large for a long long.
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    out = v;
    return true;
}

// ---- data exchange

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // A missing control breaks off the exchange in both directions; UpdateData catches the
    // exception and returns FALSE.
    CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!c) {
        CString s;
        s.Format("Das Dialogfeld hat kein Steuerelement %d.", nIDC);
        AfxMessageBox(s, MB_ICONSTOP);
        throw new CUserException;
    }
    // Remembered for Fail and DDV_MaxChars, which are not told the control. A check therefore has
    // to follow the DDX call of its own field.
    m_idLastControl = c->m_hWnd;
    m_bEditLastControl = FALSE;
    return c->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate) {
        // Loading never fails the dialog; the value just stays as it was.
        throw new CUserException;
    }
    // The focus goes to the field that was refused, and an edit field has its whole text selected
    // so that typing replaces it.
    if (CWnd* c = CWnd::FromHandle(m_idLastControl)) {
        c->SetFocus();
        if (m_bEditLastControl)
            c->SendMessage(EM_SETSEL, 0, -1);
    }
    // Fail leaves by exception in every case; the DDX functions rely on this to skip their
    // assignment.
    throw new CUserException;
}

namespace {
CString textOf(CDataExchange* pDX, int nIDC)
{
    CString s;
    // No null test is needed for the handle: PrepareCtrl throws when the control is missing.
    CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC))->GetWindowText(s);
    return s;
}
void setText(CDataExchange* pDX, int nIDC, const CString& s)
{
    CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC))->SetWindowText(s);
}

template <class T>
void ddxInteger(CDataExchange* pDX, int nIDC, T& value, const char* fmt)
{
    if (pDX->m_bSaveAndValidate) {
        // Parsed in the wide type first, so that 300 for a BYTE is seen as too large instead of
        // being cut to 44.
        long long v = 0;
        if (!AfxParseLong(textOf(pDX, nIDC), v) || v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long long>(std::numeric_limits<T>::max())) {
            AfxMessageBox(afxstr::kInvalidInteger, MB_ICONEXCLAMATION);
            // Throws, so value keeps what it had before the exchange.
            pDX->Fail();
        }
        value = static_cast<T>(v);
    } else {
        CString s;
        s.Format(fmt, value);
        setText(pDX, nIDC, s);
    }
}

template <class T>
void ddxFloat(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // A float has a second limit: 1e39 is a valid double but does not fit.
        if (!AfxParseDouble(textOf(pDX, nIDC), v) ||
            (sizeof(T) == sizeof(float) && std::fabs(v) > static_cast<double>(FLT_MAX))) {
            AfxMessageBox(afxstr::kInvalidNumber, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = static_cast<T>(v);
    } else {
        setText(pDX, nIDC, AfxFormatDouble(static_cast<double>(value), digits));
    }
}

void rangeFail(CDataExchange* pDX, const CString& lo, const CString& hi)
{
    // While loading, a value out of range is shown without complaint; the limits count only when
    // the user's input is taken over.
    if (!pDX->m_bSaveAndValidate)
        return;
    AfxMessageBox(AfxFormatString2(afxstr::kRange, lo, hi), MB_ICONEXCLAMATION);
    pDX->Fail();
}

template <class T>
void ddvInteger(CDataExchange* pDX, T value, T lo, T hi, const char* fmt)
{
    if (value >= lo && value <= hi)
        return;
    CString a, b;
    a.Format(fmt, lo);
    b.Format(fmt, hi);
    rangeFail(pDX, a, b);
}

std::vector<WndData*> radioGroupFrom(CWnd* dlg, HWND first)
{
    // The group runs in the order of the children from the given button up to the next child with
    // WS_GROUP. Other controls in between are left out without ending it, so two radio buttons, a
    // label and a third button give the indexes 0, 1 and 2. If first is no child, the result is
    // empty.
    std::vector<WndData*> out;
    WndData* p = dlg ? dlg->m_pData : nullptr;
    if (!p)
        return out;
    auto& v = p->children;
    auto it = std::find(v.begin(), v.end(), first);
    for (auto k = it; k != v.end(); ++k) {
        WndData* d = AfxWndData(*k);
        if (!d)
            continue;
        // The first button usually carries WS_GROUP itself, so the test starts with the one after
        // it.
        if (k != it && (d->style & WS_GROUP))
            break;
        DWORD t = d->style & BS_TYPEMASK;
        if (d->kind == "BUTTON" && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON))
            out.push_back(d);
    }
    return out;
}
} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& v) { ddxInteger(pDX, nIDC, v, "%d"); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& v) { ddxInteger(pDX, nIDC, v, "%u"); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& v) { ddxInteger(pDX, nIDC, v, "%ld"); }
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& v) { ddxInteger(pDX, nIDC, v, "%lu"); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& v)
{
    // For loading, the value is widened so that it fits %d. Saving uses the short itself, so the
    // template checks against the limits of short and refuses 40000.
    int x = v;
    if (!pDX->m_bSaveAndValidate) {
        ddxInteger(pDX, nIDC, x, "%d");
        return;
    }
    ddxInteger(pDX, nIDC, v, "%hd");
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& v)
{
    // As for short: an int for display, but the BYTE itself for saving, which limits the input to
    // 0 to 255.
    if (!pDX->m_bSaveAndValidate) {
        int x = v;
        ddxInteger(pDX, nIDC, x, "%d");
        return;
    }
    ddxInteger(pDX, nIDC, v, "%d");
}
// FLT_DIG and DBL_DIG are the decimal digits the types hold reliably, 6 and 15, so 0.1f appears as
// 0.1. A value with more digits comes back rounded when it is saved.
void DDX_Text(CDataExchange* pDX, int nIDC, float& v) { ddxFloat(pDX, nIDC, v, FLT_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& v) { ddxFloat(pDX, nIDC, v, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, CString& v)
{
    if (pDX->m_bSaveAndValidate)
        v = textOf(pDX, nIDC);
    else
        setText(pDX, nIDC, v);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* c = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    // The states are 0, 1 and 2 for undetermined; while loading, other values are moved to the
    // nearest of these, -1 to 0 and 5 to 2.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(c->SendMessage(BM_GETCHECK));
    else
        c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(std::clamp(value, 0, 2)));
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // nIDC must be the first button of the group, since the search runs forward from it.
    HWND first = pDX->PrepareCtrl(nIDC);
    auto group = radioGroupFrom(pDX->m_pDlgWnd, first);
    if (pDX->m_bSaveAndValidate) {
        // -1 stands for no button checked, and loading -1 unchecks the whole group.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->check) {
                value = static_cast<int>(i);
                break;
            }
    } else {
        for (size_t i = 0; i < group.size(); ++i)
            ::SendMessage(group[i]->h, BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* c = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    // Without a selection the message returns -1; loading -1 clears the selection in turn.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(c->SendMessage(CB_GETCURSEL));
    else
        c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

// The two low bits hold the combo box type, and only the drop-down list, with both set, has no
// edit field.
static bool comboEditable(CWnd* c) { return (c->GetStyle() & 0x3) != CBS_DROPDOWNLIST; }

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* c = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
    } else if (comboEditable(c)) {
        c->SetWindowText(value);
    } else if (c->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) < 0) {
        // CB_SELECTSTRING accepts the first item that begins with the value. Without such an item
        // the selection is cleared, so no item is shown that does not match.
        c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* c = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    // Here the whole item has to match, not just its beginning. A drop-down list without a match
    // keeps its present selection, unlike in DDX_CBString.
    LRESULT i = c->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i >= 0)
        c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i));
    else if (comboEditable(c))
        c->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* c = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(c->SendMessage(LB_GETCURSEL));
    else
        c->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    // The cast is unchecked, so nIDC must name a control whose object is a CListBox.
    auto* c = static_cast<CListBox*>(CWnd::FromHandle(pDX->PrepareCtrl(nIDC)));
    if (pDX->m_bSaveAndValidate) {
        int i = c->GetCurSel();
        if (i >= 0)
            c->GetText(i, value);
        else
            value.Empty();
    } else if (c->SelectString(-1, value) < 0) {
        // A value that is not in the list leaves nothing selected; reading that back gives an
        // empty string.
        c->SetCurSel(-1);
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* c = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(c->SendMessage(TBM_GETPOS));
    else
        c->SendMessage(TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs at every UpdateData, but a control can be attached only once, so later
    // calls end here.
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    rControl.SubclassWindow(h);
}

void DDV_MinMaxInt(CDataExchange* pDX, int v, int lo, int hi) { ddvInteger(pDX, v, lo, hi, "%d"); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT v, UINT lo, UINT hi) { ddvInteger(pDX, v, lo, hi, "%u"); }
void DDV_MinMaxLong(CDataExchange* pDX, long v, long lo, long hi) { ddvInteger(pDX, v, lo, hi, "%ld"); }
// Compared and printed as int, which is what %d expects.
void DDV_MinMaxShort(CDataExchange* pDX, short v, short lo, short hi) { ddvInteger<int>(pDX, v, lo, hi, "%d"); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE v, BYTE lo, BYTE hi) { ddvInteger<int>(pDX, v, lo, hi, "%d"); }
void DDV_MinMaxFloat(CDataExchange* pDX, float v, float lo, float hi)
{
    // Written as an inside test so that NaN, for which both comparisons are false, counts as out
    // of range.
    if (v >= lo && v <= hi)
        return;
    rangeFail(pDX, AfxFormatDouble(lo, FLT_DIG), AfxFormatDouble(hi, FLT_DIG));
}
void DDV_MinMaxDouble(CDataExchange* pDX, double v, double lo, double hi)
{
    if (v >= lo && v <= hi)
        return;
    rangeFail(pDX, AfxFormatDouble(lo, DBL_DIG), AfxFormatDouble(hi, DBL_DIG));
}
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // The control is the one the last DDX call prepared. Loading sets the typing limit there;
    // saving counts the text itself, because text can also get in without typing.
    CWnd* c = CWnd::FromHandle(pDX->m_idLastControl);
    if (!pDX->m_bSaveAndValidate) {
        if (c)
            c->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
        return;
    }
    // Characters, not bytes of the UTF-8 form.
    int chars = static_cast<int>(QString::fromUtf8(value.GetString()).size());
    // The count is in UTF-16 units, so "Ü" counts once although it takes two bytes in UTF-8.
    if (chars > nChars) {
        CString n;
        n.Format("%d", nChars);
        AfxMessageBox(AfxFormatString2(afxstr::kMaxChars, n), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // The exchange goes field by field, so when one fails, the fields before it already have their
    // new values while the later ones keep their old ones.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The exception was thrown as a pointer to a heap object and has to be deleted here. Other
        // exceptions pass through to the caller.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// ---- script steps

static CWnd* findControl(CWnd* root, int id)
{
    if (!root || !root->m_pData)
        return nullptr;
    // Several pages may use the same id, so in a visible window a hidden control is passed over at
    // first and the visible children are searched in depth.
    if (CWnd* c = root->GetDlgItem(id))
        if (c->IsWindowVisible() || !root->IsWindowVisible())
            return c;
    for (HWND k : root->m_pData->children) {
        CWnd* c = CWnd::FromHandle(k);
        if (c && c->IsWindowVisible())
            if (CWnd* r = findControl(c, id))
                return r;
    }
    // As a last resort a hidden control of this window is taken after all.
    return root->GetDlgItem(id);
}

void AfxRunDialogSteps(CWnd* dlg, const CModalAnswer& answer, const std::function<bool()>& stillOpen)
{
    for (size_t i = 0; i < answer.steps.size(); ++i) {
        const CScriptStep& s = answer.steps[i];
        // Asked before each step, since the one before may have closed the dialog. The code below
        // relies on AfxHeadlessFail not returning.
        if (!stillOpen())
            AfxHeadlessFail("Headless-Lauf: der Dialog ist schon geschlossen, aber der Testablauf hat noch Schritte.");
        // The function gets the whole dialog; no control is looked up.
        if (s.kind == CScriptStep::Call) {
            s.fn(dlg);
            continue;
        }
        if (s.kind == CScriptStep::ActivatePage) {
            auto* sheet = dynamic_cast<CPropertySheet*>(dlg);
            if (!sheet || s.value < 0 || s.value >= sheet->GetPageCount())
                AfxHeadlessFail("Headless-Lauf: diese Seite gibt es nicht.");
            sheet->SetActivePage(s.value);
            continue;
        }
        CWnd* c = findControl(dlg, s.id);
        // OK and Cancel also work without a button of that id: the command is sent straight to the
        // dialog, as the keys do.
        if (!c && s.kind == CScriptStep::Click && (s.id == IDOK || s.id == IDCANCEL)) {
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(s.id), BN_CLICKED), 0);
            continue;
        }
        if (!c) {
            CString m;
            m.Format("Headless-Lauf: der Dialog hat kein Steuerelement %d.", s.id);
            AfxHeadlessFail(m);
        }
        // A user could not operate a disabled control, so the script may not either.
        if (!c->IsWindowEnabled()) {
            CString m;
            m.Format("Headless-Lauf: das Steuerelement %d ist gesperrt.", s.id);
            AfxHeadlessFail(m);
        }
        CWnd* parent = c->GetParent();
        // Setting a check or a selection by message does not tell the parent, so the steps add the
        // notification that a user's action would cause.
        auto notifyParent = [&](UINT code) {
            if (parent)
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(s.id), static_cast<WORD>(code)),
                                    reinterpret_cast<LPARAM>(c->m_hWnd));
        };
        CString kind = c->GetControlKind();
        switch (s.kind) {
        case CScriptStep::SetText:
            c->SetWindowText(s.text);
            break;
        case CScriptStep::SetCheck: {
            DWORD t = c->GetStyle() & BS_TYPEMASK;
            // An automatic radio button is clicked instead of set, so that the rest of its group
            // is unchecked as well.
            if (t == BS_AUTORADIOBUTTON && s.value == BST_CHECKED) {
                c->SendMessage(BM_CLICK);
            } else if (c->SendMessage(BM_GETCHECK) != s.value) {
                // Sent only when the state changes, so the handler does not run for a check that
                // was already there.
                c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(s.value));
                notifyParent(BN_CLICKED);
            }
            break;
        }
        case CScriptStep::SelectIndex:
            if (kind == "COMBOBOX") {
                c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(s.value));
                notifyParent(CBN_SELCHANGE);
            } else if (kind == "LISTBOX") {
                c->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(s.value));
                notifyParent(LBN_SELCHANGE);
            } else if (kind == "msctls_trackbar32") {
                static_cast<CSliderCtrl*>(c)->MoveThumb(s.value);
            } else {
                AfxHeadlessFail("Headless-Lauf: dieses Steuerelement hat keine Auswahl.");
            }
            break;
        case CScriptStep::SelectString:
            // An editable combo box takes text that is not in its list, as if typed.
            if (kind == "COMBOBOX" && comboEditable(c)) {
                c->SetWindowText(s.text);
                notifyParent(CBN_EDITCHANGE);
            } else {
                // Everything else must have the item in full; a missing item ends the run instead
                // of leaving the old selection.
                UINT msg = kind == "COMBOBOX" ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
                LRESULT at = c->SendMessage(msg, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.text.GetString()));
                if (at < 0)
                    AfxHeadlessFail("Headless-Lauf: der Eintrag „" + s.text + "“ fehlt.");
                c->SendMessage(kind == "COMBOBOX" ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(at));
                notifyParent(kind == "COMBOBOX" ? CBN_SELCHANGE : LBN_SELCHANGE);
            }
            break;
        case CScriptStep::Click:
            // A button gets a real click, a spin button moves by the given steps, with 0 counting
            // as 1, and other controls only have the click reported to their parent.
            if (kind == "BUTTON")
                c->SendMessage(BM_CLICK);
            else if (kind == "msctls_updown32")
                static_cast<CSpinButtonCtrl*>(c)->Step(s.value ? s.value : 1);
            else
                notifyParent(BN_CLICKED);
            break;
        default:
            break;
        }
    }
}

// ---- CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

// The window's close box means Cancel.
void CDialog::OnClose() { SendMessage(WM_COMMAND, IDCANCEL, 0); }

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog()
{
    // The window must not outlive the object that handles its messages.
    if (m_hWnd)
        DestroyWindow();
}

void CDialog::InitModalIndirect(const DialogTemplate& tmpl, CWnd* pParentWnd)
{
    // A copy, so the caller's template may go away before the dialog runs.
    m_indirect = tmpl;
    m_bIndirect = true;
    m_pParentWnd = pParentWnd;
}

const DialogTemplate* CDialog::FindTemplate() const
{
    // A template given in memory takes precedence over the resource id.
    return m_bIndirect ? &m_indirect : AfxFindDialog(m_nIDTemplate);
}

static CWnd* makeControl(const CString& kind)
{
    // Window class names are compared without regard to case, as in Win32.
    if (kind.CompareNoCase("EDIT") == 0) return new CEdit;
    if (kind.CompareNoCase("BUTTON") == 0) return new CButton;
    if (kind.CompareNoCase("STATIC") == 0) return new CStatic;
    if (kind.CompareNoCase("COMBOBOX") == 0) return new CComboBox;
    if (kind.CompareNoCase("LISTBOX") == 0) return new CListBox;
    if (kind.CompareNoCase("msctls_updown32") == 0) return new CSpinButtonCtrl;
    if (kind.CompareNoCase("msctls_trackbar32") == 0) return new CSliderCtrl;
    if (kind.CompareNoCase("msctls_progress32") == 0) return new CProgressCtrl;
    if (kind.CompareNoCase("SCROLLBAR") == 0) return new CScrollBar;
    if (kind.CompareNoCase("TextBrowser") == 0) return new CTextBrowser;
    if (kind.CompareNoCase("SysListView32") == 0) return new CListCtrl;
    if (kind.CompareNoCase("SysTreeView32") == 0) return new CTreeCtrl;
    if (kind.CompareNoCase("SysTabControl32") == 0) return new CTabCtrl;
    // An unknown class gets a plain window object; whether it can be created is decided by
    // CreateEx.
    return new CWnd;
}

void AfxCreateTemplateControls(CWnd* parent, const DialogTemplate& t)
{
    const int pt = t.pointSize;
    // The controls take the dialog's font from their parent widget.
    parent->m_pData->dialogPointSize = pt;
    if (parent->m_pData->host)
        parent->m_pData->host->setFont(AfxDialogFont(pt));
    if (parent->m_pData->widget)
        parent->m_pData->widget->setFont(AfxDialogFont(pt));
    for (const DialogItemTemplate& it : t.items) {
        CWnd* c = makeControl(CString(it.cls));
        // The edges are converted, not the widths, so controls that touch in the template also
        // touch in pixels after rounding.
        CRect r(AfxDluToPixelX(it.rc.left, pt), AfxDluToPixelY(it.rc.top, pt), AfxDluToPixelX(it.rc.right, pt),
                AfxDluToPixelY(it.rc.bottom, pt));
        if (!c->CreateEx(it.exStyle, it.cls, it.text, it.style | WS_CHILD, r, parent, it.id)) {
            // One control that cannot be created does not stop the others; it is simply absent,
            // and a DDX call for it will fail.
            delete c;
            continue;
        }
        // The object was made here and no caller holds it, which this flag records.
        c->m_pData->layerOwned = true;
        // Sent as a combo box message whatever the class, so initial items belong in combo boxes.
        for (const CString& s : it.initItems)
            c->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
}

// The keys that end a dialog or sheet, whichever control has the focus: they
// post the command, which the modal loop then runs.
static void addDialogKeys(CWnd* w, std::function<UINT()> defaultId)
{
    // Headless runs have no keyboard; their steps send the commands themselves.
    if (AfxIsHeadless() || !w->m_pData || !w->m_pData->host)
        return;
    HWND h = w->m_hWnd;
    QWidget* host = w->m_pData->host;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), host);
    QObject::connect(esc, &QShortcut::activated, [h] { ::PostMessage(h, WM_COMMAND, IDCANCEL, 0); });
    // Qt tells the main Return key from the Enter key of the number pad.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* ret = new QShortcut(QKeySequence(k), host);
        QObject::connect(ret, &QShortcut::activated, [h, defaultId] {
            // defaultId may read the dialog object, so it is called only while the window exists.
            // Asking at the key press means that a default id changed later is respected.
            if (IsWindow(h))
                ::PostMessage(h, WM_COMMAND, defaultId(), 0);
        });
    }
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* pParentWnd, bool child)
{
    const int pt = t.pointSize;
    CRect px(0, 0, AfxDluToPixelX(t.rc.Width(), pt), AfxDluToPixelY(t.rc.Height(), pt));
    // Created hidden, so that the user does not see the dialog before its controls exist and are
    // filled; the callers show it afterwards.
    DWORD style = t.style & ~WS_VISIBLE;
    // The caller decides between child and popup, so the same template can serve as a page or as a
    // dialog of its own.
    if (child)
        style = (style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD;
    else
        style = (style & ~WS_CHILD) | WS_POPUP;
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // A popup is owned by the top-level window, even if the caller passed a child of it.
    if (!child && pParentWnd)
        if (CWnd* top = pParentWnd->GetTopLevelParent())
            parent = top->m_hWnd;
    if (!CreateEx(0, nullptr, t.caption, style, 0, 0, px.Width(), px.Height(), parent, nullptr))
        return FALSE;
    AfxCreateTemplateControls(this, t);
    if (!child) {
        addDialogKeys(this, [this] { return m_nDefID; });
        CenterWindow(pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr);
    }
    // Comes after the controls are created, because OnInitDialog loads the data into them through
    // UpdateData.
    SendMessage(WM_INITDIALOG, 0, 0);
    // OnInitDialog may have destroyed the window, which counts as a failed creation.
    return m_hWnd != nullptr;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    // An override that does not call this leaves the controls without the values of the members.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    if (pDC)
        pDC->FillSolidRect(&r, GetSysColor(COLOR_3DFACE));
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only Esc and Return are taken, and only for this window and its children. TRUE ends the
    // handling there, so the focused control does not get the key.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN) &&
        (pMsg->hwnd == m_hWnd || ::IsWindow(pMsg->hwnd))) {
        CWnd* w = CWnd::FromHandle(pMsg->hwnd);
        if (w == this || (w && IsChild(w))) {
            SendMessage(WM_COMMAND, pMsg->wParam == VK_ESCAPE ? static_cast<UINT>(IDCANCEL) : m_nDefID, 0);
            return TRUE;
        }
    }
    return FALSE;
}

void CDialog::OnOK()
{
    // When a field is refused the dialog stays open; the exchange has already shown the message
    // and set the focus.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult)
{
    // Called from inside a handler, so the window is not destroyed here. A modal dialog only drops
    // its flag, which ends the loop, and DoModal cleans up; a modeless one is hidden and continues
    // to exist.
    m_nModalResult = nResult;
    if (m_bModalLoop)
        m_bModalLoop = false;
    else if (m_hWnd)
        ShowWindow(SW_HIDE);
}

void CDialog::MapDialogRect(LPRECT r) const
{
    if (!r)
        return;
    // The point size used to create the controls comes first, then that of the template, then 8,
    // so the method also works before the window exists.
    int pt = m_pData && m_pData->dialogPointSize ? m_pData->dialogPointSize : 0;
    if (!pt) {
        const DialogTemplate* t = FindTemplate();
        pt = t ? t->pointSize : 8;
    }
    r->left = AfxDluToPixelX(r->left, pt);
    r->right = AfxDluToPixelX(r->right, pt);
    r->top = AfxDluToPixelY(r->top, pt);
    r->bottom = AfxDluToPixelY(r->bottom, pt);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    const DialogTemplate* t = FindTemplate();
    if (!t)
        return FALSE;
    m_pParentWnd = pParentWnd;
    if (!CreateFromTemplate(*t, pParentWnd, (t->style & WS_CHILD) != 0))
        return FALSE;
    // CreateFromTemplate removed the visible bit, so the wish of the template is carried out here.
    if (t->style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& tmpl, CWnd* pParentWnd)
{
    // Copies the template first; creation then works on the copy, which also remains available to
    // FindTemplate.
    InitModalIndirect(tmpl, pParentWnd);
    if (!CreateFromTemplate(m_indirect, pParentWnd, (tmpl.style & WS_CHILD) != 0))
        return FALSE;
    if (tmpl.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::RunModal(const CString& what)
{
    if (AfxIsHeadless()) {
        CModalAnswer a = AfxScript().Take(CModalAnswer::Dialog, what);
        // A script answer with template id 0 fits any dialog.
        if (a.templateId && a.templateId != m_nIDTemplate) {
            CString m;
            m.Format("Headless-Lauf: erwartet war Dialog %u, es kam ", a.templateId);
            AfxHeadlessFail(m + what);
        }
        // Besides EndDialog, the loss of the window also ends the run; the result then stays at
        // the -1 set by DoModal.
        HWND h = m_hWnd;
        AfxRunDialogSteps(this, a, [&] { return m_bModalLoop && IsWindow(h); });
        // A script has to close the dialog itself, since nobody else would.
        if (m_bModalLoop)
            AfxHeadlessFail("Headless-Lauf: " + what + " ist nach dem Testablauf noch offen.");
        return;
    }
    HWND h = m_hWnd;
    if (!AfxRunModalLoop([&] { return m_bModalLoop && IsWindow(h); }, [this](MSG* m) { return PreTranslateMessage(m); }))
        m_nModalResult = -1;
}

INT_PTR CDialog::DoModal()
{
    const DialogTemplate* t = FindTemplate();
    if (!t)
        return -1;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    CWnd* top = owner ? owner->GetTopLevelParent() : nullptr;
    CModalScope modal;
    // Only a window that was enabled is enabled again. One that an outer dialog has already
    // disabled stays so when the inner dialog ends.
    BOOL ownerWasEnabled = top && top->IsWindowEnabled();
    if (ownerWasEnabled)
        top->EnableWindow(FALSE);
    // As a destructor this runs on each way out, including an exception; the handle is tested
    // because the owner may be gone by then.
    struct Reenable {
        CWnd* w;
        BOOL on;
        ~Reenable()
        {
            if (on && w && IsWindow(w->m_hWnd))
                w->EnableWindow(TRUE);
        }
    } reenable{top, ownerWasEnabled};
    // Both are set before creation, because OnInitDialog may already call EndDialog, whose result
    // would otherwise be overwritten.
    m_nModalResult = -1;
    m_bModalLoop = true;
    DialogTemplate copy = *t;
    if (!CreateFromTemplate(copy, owner, false)) {
        m_bModalLoop = false;
        return -1;
    }
    CString caption;
    GetWindowText(caption);
    CString what;
    what.Format("Dialog %u „%s“", m_nIDTemplate, caption.GetString());
    if (AfxIsHeadless())
        AfxScript().dialogCaptions.push_back(caption);
    // When OnInitDialog has ended the dialog, it is not shown and its result is returned directly.
    if (m_bModalLoop && m_hWnd) {
        ShowWindow(SW_SHOW);
        // Takes the window down even if an exception leaves RunModal.
        struct Cleanup {
            CDialog* d;
            ~Cleanup()
            {
                d->m_bModalLoop = false;
                if (d->m_hWnd)
                    d->DestroyWindow();
            }
        } cleanup{this};
        RunModal(what);
    }
    m_bModalLoop = false;
    // Reached with a window only if the dialog was ended before it was shown.
    if (m_hWnd)
        DestroyWindow();
    return m_nModalResult;
}

// ---- property pages and sheets

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertyPage::CPropertyPage() = default;
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption)
{
    // Without a caption id the flag stays unset, and GetCaption falls back to the template's
    // caption.
    if (nIDCaption) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle.LoadString(nIDCaption);
    }
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows OnInitDialog, which filled the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Leaving a page takes over its data. FALSE keeps the page active, since SetActivePage and
// ApplyAll stop there.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
// Unlike a dialog, a page does not close itself: the sheet does that, and the data was taken over
// when the page was left.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnApply()
{
    // OnApply runs for both OK and Apply, so an overridden OnOK takes effect at either button.
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged;
    if (m_pSheet && m_pSheet->m_hWnd)
        if (CWnd* apply = m_pSheet->GetDlgItem(ID_APPLY_NOW)) {
            // The button serves all pages, so it may go grey only when no page has changes left.
            BOOL any = FALSE;
            for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
                any |= m_pSheet->GetPage(i)->IsModified();
            apply->EnableWindow(any);
        }
}

CString CPropertyPage::GetCaption() const
{
    if ((m_psp.dwFlags & PSP_USETITLE) && !m_psp.pszTitle.IsEmpty())
        return m_psp.pszTitle;
    const DialogTemplate* t = FindTemplate();
    return t ? t->caption : CString();
}

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

void CPropertySheet::OnClose() { PressButton(PSBTN_CANCEL); }

CPropertySheet::CPropertySheet() = default;
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
}
CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_strCaption(pszCaption ? pszCaption : ""), m_nStartPage(iSelectPage)
{
}
CPropertySheet::~CPropertySheet()
{
    if (m_hWnd)
        DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    // The sheet stores the pointer and does not delete the page; the page object has to live as
    // long as it is listed here.
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    // Before the sheet is open there is no tab bar, and Layout adds the tabs later. Tabs and
    // m_pages have to keep the same order, because the tab index is used as the page index.
    if (auto* tb = qobject_cast<QTabBar*>(m_tabs))
        tb->addTab(QString::fromUtf8(pPage->GetCaption().GetString()));
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int n)
{
    if (n < 0 || n >= GetPageCount())
        return;
    CPropertyPage* p = m_pages[static_cast<size_t>(n)];
    if (p->m_hWnd)
        p->DestroyWindow();
    m_pages.erase(m_pages.begin() + n);
    if (auto* tb = qobject_cast<QTabBar*>(m_tabs))
        tb->removeTab(n);
    if (m_nActive == n) {
        // Cleared first, so that SetActivePage does not ask another page to be left. The page that
        // moves up follows, or the new last one: removing active page 2 of three activates page 1.
        m_nActive = -1;
        if (m_hWnd && !m_pages.empty())
            SetActivePage(std::min(n, GetPageCount() - 1));
    } else if (m_nActive > n) {
        // The active page has moved one place forward, so its index follows.
        --m_nActive;
    }
}

CPropertyPage* CPropertySheet::GetPage(int n) const
{
    // Indexes out of range give nullptr; GetActivePage relies on this for the -1 that means no
    // active page.
    return (n >= 0 && n < GetPageCount()) ? m_pages[static_cast<size_t>(n)] : nullptr;
}
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nActive); }
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == pPage)
            return i;
    return -1;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT)
{
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

BOOL CPropertySheet::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    if (pDC)
        pDC->FillSolidRect(&r, GetSysColor(COLOR_3DFACE));
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int n)
{
    CPropertyPage* next = GetPage(n);
    if (!next)
        return FALSE;
    // Before the sheet is open this only chooses the page that DoModal starts with.
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(n);
        return TRUE;
    }
    if (n == m_nActive)
        return TRUE;
    // The old page is asked first; if it refuses its data, nothing has changed yet and it stays in
    // front.
    if (CPropertyPage* cur = GetActivePage()) {
        if (!cur->OnKillActive())
            return FALSE;
        cur->ShowWindow(SW_HIDE);
    }
    // A page gets its window at its first visit. Pages never visited have none, and the loops for
    // OK, Apply and Cancel skip them.
    if (!next->m_hWnd) {
        const DialogTemplate* t = next->FindTemplate();
        DialogTemplate empty;
        if (!next->CreateFromTemplate(t ? *t : empty, this, true))
            return FALSE;
        // m_pageRect comes from Layout, which therefore has to run before the first page is
        // activated.
        next->MoveWindow(&m_pageRect);
    }
    m_nActive = n;
    if (auto* tb = qobject_cast<QTabBar*>(m_tabs); tb && tb->currentIndex() != n) {
        // Without the block the tab bar would report the change and call this method again.
        QSignalBlocker block(tb);
        tb->setCurrentIndex(n);
    }
    // The page loads its data while still hidden, so the old values do not appear first.
    next->OnSetActive();
    next->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::ApplyAll(bool)
{
    // Only the active page can have input not yet taken over; the others handed theirs over when
    // they were left.
    if (CPropertyPage* cur = GetActivePage())
        if (!cur->OnKillActive())
            return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[static_cast<size_t>(i)];
        // Pages apply in order, and the first that refuses comes to the front. Those before it
        // have already applied their data.
        if (p->m_hWnd && !p->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
    }
    // The change marks go only after all pages have accepted, so a refusal leaves them and the
    // Apply button as they were.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            p->m_bModified = FALSE;
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(FALSE);
    return TRUE;
}

BOOL CPropertySheet::PressButton(int nButton)
{
    switch (nButton) {
    case PSBTN_OK:
        // TRUE says that the button is known, not that the sheet closed: a refused page leaves it
        // open.
        if (ApplyAll(true))
            EndDialog(IDOK);
        return TRUE;
    case PSBTN_CANCEL:
        // Two passes: all pages are asked before the first is reset, so one refusal leaves all of
        // them as they were.
        for (CPropertyPage* p : m_pages)
            if (p->m_hWnd && !p->OnQueryCancel())
                return TRUE;
        for (CPropertyPage* p : m_pages)
            if (p->m_hWnd)
                p->OnReset();
        EndDialog(IDCANCEL);
        return TRUE;
    case PSBTN_APPLYNOW:
        ApplyAll(false);
        return TRUE;
    default:
        return FALSE;
    }
}

void CPropertySheet::EndDialog(int nEndID)
{
    // Only ends the loop; the window is destroyed by DoModal once the handler has returned.
    m_nModalResult = nEndID;
    m_bModalLoop = false;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The buttons and the posted Esc and Return commands both arrive here, so they take the same
    // way through PressButton.
    switch (LOWORD(wParam)) {
    case IDOK: PressButton(PSBTN_OK); return TRUE;
    case IDCANCEL: PressButton(PSBTN_CANCEL); return TRUE;
    case ID_APPLY_NOW: PressButton(PSBTN_APPLYNOW); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CPropertySheet::Layout()
{
    // The page area takes the greatest width and the greatest height separately: pages of 300 x
    // 150 and 250 x 200 give 300 x 200. The font follows the first page that has a template.
    int w = 0, h = 0, pt = 0;
    for (CPropertyPage* p : m_pages)
        if (const DialogTemplate* t = p->FindTemplate()) {
            w = std::max(w, AfxDluToPixelX(t->rc.Width(), t->pointSize));
            h = std::max(h, AfxDluToPixelY(t->rc.Height(), t->pointSize));
            if (!pt)
                pt = t->pointSize;
        }
    // The sheet's tabs and buttons in the pages' dialog font.
    if (m_pData->host)
        m_pData->host->setFont(AfxDialogFont(pt ? pt : 8));
    if (m_pData->widget)
        m_pData->widget->setFont(AfxDialogFont(pt ? pt : 8));
    w = std::max(w, 240);
    h = std::max(h, 60);
    const int tabH = 26, margin = 7, btnW = 75, btnH = 23;
    // For pages of 300 x 200 the area is (7, 33, 307, 233), and the sheet measures 314 x 270 with
    // the button row below.
    m_pageRect = CRect(margin, margin + tabH, margin + w, margin + tabH + h);
    int sheetW = w + 2 * margin, sheetH = m_pageRect.bottom + margin + btnH + margin;
    SetWindowPos(nullptr, 0, 0, sheetW, sheetH, SWP_NOMOVE | SWP_NOZORDER);
    struct B { UINT id; const char* text; };
    std::vector<B> buttons = {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        buttons.push_back({ID_APPLY_NOW, "Ü&bernehmen"});
    // The row ends at the right margin, and the + 6 removes the gap after the last button: with
    // three buttons in a width of 314 it starts at 70 and ends at 307.
    int x = sheetW - margin - static_cast<int>(buttons.size()) * (btnW + 6) + 6;
    for (const B& b : buttons) {
        auto* btn = new CButton;
        btn->Create(b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                    CRect(x, sheetH - margin - btnH, x + btnW, sheetH - margin), this, b.id);
        btn->m_pData->layerOwned = true;
        // Grey until a page reports a change through SetModified.
        if (b.id == ID_APPLY_NOW)
            btn->EnableWindow(FALSE);
        x += btnW + 6;
    }
    if (QWidget* sw = GetQWidget()) {
        // The tab bar belongs to the sheet's widget and goes with it, which is why DoModal clears
        // m_tabs at the end.
        auto* tb = new QTabBar(sw);
        // The tabs are added before the signal is connected; the first one becomes current at once
        // and would otherwise activate a page too early.
        for (CPropertyPage* p : m_pages)
            tb->addTab(QString::fromUtf8(p->GetCaption().GetString()));
        tb->setGeometry(margin, margin, w, tabH);
        tb->show();
        HWND hs = m_hWnd;
        QObject::connect(tb, &QTabBar::currentChanged, [hs, tb](int i) {
            auto* sheet = static_cast<CPropertySheet*>(CWnd::FromHandle(hs));
            // The bar has already switched when the signal comes. If the page refuses to be left,
            // the bar is set back, with signals blocked so that this does not start another
            // change.
            if (sheet && !sheet->SetActivePage(i)) {
                QSignalBlocker block(tb);
                tb->setCurrentIndex(sheet->GetActiveIndex());
            }
        });
        m_tabs = tb;
    }
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_pages.empty())
        return -1;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    CWnd* top = owner ? owner->GetTopLevelParent() : nullptr;
    CModalScope modal;
    BOOL ownerWasEnabled = top && top->IsWindowEnabled();
    if (ownerWasEnabled)
        top->EnableWindow(FALSE);
    struct Reenable {
        CWnd* w;
        BOOL on;
        ~Reenable()
        {
            if (on && w && IsWindow(w->m_hWnd))
                w->EnableWindow(TRUE);
        }
    } reenable{top, ownerWasEnabled};
    m_nModalResult = -1;
    m_bModalLoop = true;
    m_nActive = -1;
    if (!CreateEx(0, nullptr, m_strCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 200,
                  top ? top->m_hWnd : nullptr, nullptr))
        return -1;
    // Covers the early returns as well. It is declared after reenable and so runs before it: the
    // sheet is gone when the owner is enabled. Clearing m_tabs and m_nActive readies the object
    // for another DoModal.
    struct Cleanup {
        CPropertySheet* s;
        ~Cleanup()
        {
            s->m_bModalLoop = false;
            if (s->m_hWnd)
                s->DestroyWindow();
            s->m_tabs = nullptr;
            s->m_nActive = -1;
        }
    } cleanup{this};
    Layout();
    addDialogKeys(this, [] { return static_cast<UINT>(IDOK); });
    CenterWindow(top);
    OnInitDialog();
    // A start page beyond the last one falls back to the first.
    int start = static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
    if (!SetActivePage(start))
        return -1;
    ShowWindow(SW_SHOW);
    CString what = "Eigenschaftenfenster „" + m_strCaption + "“";
    if (AfxIsHeadless()) {
        AfxScript().dialogCaptions.push_back(m_strCaption);
        CModalAnswer a = AfxScript().Take(CModalAnswer::Dialog, what);
        HWND h = m_hWnd;
        AfxRunDialogSteps(this, a, [&] { return m_bModalLoop && IsWindow(h); });
        if (m_bModalLoop)
            AfxHeadlessFail("Headless-Lauf: " + what + " ist nach dem Testablauf noch offen.");
    } else {
        HWND h = m_hWnd;
        // No message filter is passed here: Esc and Return reach the sheet through the shortcuts
        // of addDialogKeys.
        if (!AfxRunModalLoop([&] { return m_bModalLoop && IsWindow(h); }))
            m_nModalResult = -1;
    }
    // Still -1 if the window went away without EndDialog.
    return m_nModalResult;
}
