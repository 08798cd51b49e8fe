// Scripted answers of headless runs and synthetic input.
#include "ui/script.h"
#include "ui/wnd.h"

// Like the other step builders, appends to steps and returns the same answer, so that calls can be
// chained: Text(5, "3").Click(IDOK) fills the field before it clicks. A null text is stored as
// empty.
CModalAnswer& CModalAnswer::Text(int id, const char* text)
{
    steps.push_back({CScriptStep::SetText, id, text ? text : "", 0, {}});
    return *this;
}
CModalAnswer& CModalAnswer::Check(int id, int state)
{
    steps.push_back({CScriptStep::SetCheck, id, "", state, {}});
    return *this;
}
CModalAnswer& CModalAnswer::Select(int id, int index)
{
    steps.push_back({CScriptStep::SelectIndex, id, "", index, {}});
    return *this;
}
CModalAnswer& CModalAnswer::SelectString(int id, const char* text)
{
    steps.push_back({CScriptStep::SelectString, id, text ? text : "", 0, {}});
    return *this;
}
CModalAnswer& CModalAnswer::Click(int id)
{
    steps.push_back({CScriptStep::Click, id, "", 0, {}});
    return *this;
}
// A page has no control id; its index travels in value.
CModalAnswer& CModalAnswer::Page(int index)
{
    steps.push_back({CScriptStep::ActivatePage, 0, "", index, {}});
    return *this;
}
CModalAnswer& CModalAnswer::Do(std::function<void(CWnd*)> fn)
{
    steps.push_back({CScriptStep::Call, 0, "", 0, std::move(fn)});
    return *this;
}

// Returns the queued answer itself, so steps chained onto it land in the queue. A deque keeps such
// references valid while more answers are added at the end; they die when Take or Clear removes
// the entry.
CModalAnswer& CUiScript::Dialog(UINT templateId)
{
    CModalAnswer a;
    a.kind = CModalAnswer::Dialog;
    a.templateId = templateId;
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

CModalAnswer& CUiScript::MessageBox(int button)
{
    CModalAnswer a;
    a.kind = CModalAnswer::MessageBox;
    a.result = button;
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

CModalAnswer& CUiScript::FileDialog(const char* path)
{
    CModalAnswer a;
    a.kind = CModalAnswer::FileDialog;
    a.result = path ? IDOK : IDCANCEL;
    a.path = path ? path : "";
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

// The range goes through SetRange in print.cpp, which cuts it to the view's pages: 2 to 30 in a
// view with pages 1 to 10 prints 2 to 10.
CModalAnswer& CUiScript::PrintDialog(const char* pdfPath, int fromPage, int toPage)
{
    CModalAnswer a;
    a.kind = CModalAnswer::PrintDialog;
    a.result = pdfPath ? IDOK : IDCANCEL;
    a.path = pdfPath ? pdfPath : "";
    a.fromPage = fromPage;
    a.toPage = toPage;
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

// result stays at IDOK; OnFilePrintPreview does not look at it.
CModalAnswer& CUiScript::PrintPreview()
{
    CModalAnswer a;
    a.kind = CModalAnswer::PrintPreview;
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

CModalAnswer& CUiScript::ColorDialog(COLORREF color, bool ok)
{
    CModalAnswer a;
    a.kind = CModalAnswer::ColorDialog;
    a.result = ok ? IDOK : IDCANCEL;
    a.color = color;
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

CModalAnswer& CUiScript::PopupMenu(UINT command)
{
    CModalAnswer a;
    a.kind = CModalAnswer::PopupMenu;
    a.command = command;
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

CModalAnswer& CUiScript::FontDialog(int height, const char* face, bool ok)
{
    CModalAnswer a;
    a.kind = CModalAnswer::FontDialog;
    a.result = ok ? IDOK : IDCANCEL;
    a.fontHeight = height;
    a.path = face ? face : "";
    m_answers.push_back(std::move(a));
    return m_answers.back();
}

// Names for the failure message in Take. A new kind needs a case here, or the message shows only a
// question mark.
static const char* kindName(CModalAnswer::Kind k)
{
    switch (k) {
    case CModalAnswer::Dialog: return "Dialog";
    case CModalAnswer::MessageBox: return "Meldungsfenster";
    case CModalAnswer::FileDialog: return "Dateidialog";
    case CModalAnswer::ColorDialog: return "Farbdialog";
    case CModalAnswer::PopupMenu: return "Kontextmenü";
    case CModalAnswer::FontDialog: return "Schriftdialog";
    case CModalAnswer::PrintDialog: return "Druckdialog";
    case CModalAnswer::PrintPreview: return "Seitenansicht";
    }
    return "?";
}

// Both checks count on AfxHeadlessFail not returning, since front() must not be called on an empty
// queue.
CModalAnswer CUiScript::Take(CModalAnswer::Kind kind, const CString& what)
{
    if (m_answers.empty())
        AfxHeadlessFail(CString("Headless-Lauf: unbeantwortetes modales Fenster: ") + what);
    if (m_answers.front().kind != kind)
        AfxHeadlessFail(CString("Headless-Lauf: erwartet war ") + kindName(m_answers.front().kind) + ", es kam " +
                        what);
    // Moved out before pop_front destroys the entry. The caller gets its own object, so further
    // modals can take answers while it is still using this one.
    CModalAnswer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

// The script is shared by the whole process: without this, leftover answers and recorded texts
// would carry over into the next test.
void CUiScript::Clear()
{
    m_answers.clear();
    messageBoxTexts.clear();
    dialogCaptions.clear();
    fileDialogFilters.clear();
    previewPageCounts.clear();
}

CUiScript& AfxScript()
{
    static CUiScript s;
    return s;
}

// Does nothing without a window. flags becomes the whole wParam, so for a wheel message the caller
// must put the distance in its high word.
void AfxPostMouse(CWnd* wnd, UINT message, int x, int y, UINT flags)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    CPoint screen(x, y);
    wnd->ClientToScreen(&screen);
    LPARAM l = MAKELPARAM_PT(x, y);
    // Wheel messages carry screen coordinates, the others client ones. For the point 10, 5 in a
    // window whose client area starts at 100, 200, the wheel gets 110, 205.
    if (message == WM_MOUSEWHEEL)
        l = MAKELPARAM_PT(screen.x, screen.y);
    PostMessage(wnd->m_hWnd, message, flags, l);
    // The message carries the cursor position of its moment.
    SetCursorPos(screen.x, screen.y);
    extern void AfxStampLastPosted(POINT pt);
    // Must follow the PostMessage above directly, since it applies to the message posted last.
    AfxStampLastPosted(screen);
}

// lParam holds a repeat count of 1; for a release, the two top bits also say that the key was down
// and is now going up. Alt combinations cannot be tested this way: TranslateAccelerator sees Alt
// only in WM_SYSKEYDOWN.
void AfxPostKey(CWnd* wnd, UINT vk, bool down)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    PostMessage(wnd->m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

// The high word is 0, as for a menu choice, where TranslateAccelerator sends 1. The command is
// posted, so it runs only when the message loop gets to it.
void AfxPostCommand(CWnd* wnd, UINT id)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    PostMessage(wnd->m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}
