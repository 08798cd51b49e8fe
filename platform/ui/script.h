#pragma once
// The answers of a headless run: every modal (dialog, property sheet,
// message box, file dialog, colour dialog, popup menu) takes the next answer
// in order; one of the wrong kind, or none, fails the run at once. Tests also
// post synthetic input here.
#include "afx/cstring.h"
#include "ui/uidefs.h"

#include <deque>
#include <functional>
#include <vector>

class CWnd;

struct CScriptStep {
    enum Kind { SetText, SetCheck, SelectIndex, SelectString, Click, ActivatePage, Call } kind;
    int id = 0;
    CString text;
    int value = 0;
    std::function<void(CWnd*)> fn;
};

struct CModalAnswer {
    enum Kind { Dialog, MessageBox, FileDialog, ColorDialog, PopupMenu, FontDialog, PrintDialog, PrintPreview } kind = Dialog;
    UINT templateId = 0;        // dialogs: 0 accepts any
    std::vector<CScriptStep> steps;
    int result = IDOK;          // message boxes: the button; file/colour: IDOK or IDCANCEL
    CString path;               // file dialogs
    COLORREF color = 0;         // colour dialogs
    UINT command = 0;           // popup menus (0: dismissed)
    int fontHeight = 0;         // font dialogs: the chosen lfHeight (face name in path)
    int fromPage = 0, toPage = 0; // print dialogs: the range (0: all pages); the PDF file in path

    // Dialog steps, run in order once the dialog is up (after OnInitDialog).
    CModalAnswer& Text(int id, const char* text);
    CModalAnswer& Check(int id, int state = BST_CHECKED);
    CModalAnswer& Select(int id, int index);
    CModalAnswer& SelectString(int id, const char* text);
    CModalAnswer& Click(int id);
    CModalAnswer& Page(int index);
    CModalAnswer& Do(std::function<void(CWnd*)> fn);
};

class CUiScript {
public:
    CModalAnswer& Dialog(UINT templateId = 0);
    CModalAnswer& MessageBox(int button);
    CModalAnswer& FileDialog(const char* path); // nullptr: cancelled
    CModalAnswer& ColorDialog(COLORREF color, bool ok = true);
    CModalAnswer& PopupMenu(UINT command);
    // The chosen height (lfHeight) and face; nullptr face keeps the old one.
    CModalAnswer& FontDialog(int height, const char* face = nullptr, bool ok = true);
    // The print dialog prints into the PDF file (nullptr: cancelled), all
    // pages or from..to.
    CModalAnswer& PrintDialog(const char* pdfPath, int fromPage = 0, int toPage = 0);
    // The preview is closed once its pages are made.
    CModalAnswer& PrintPreview();

    // The next answer of that kind; fails the run when there is none or the
    // next one is of another kind. what names the modal in the message.
    CModalAnswer Take(CModalAnswer::Kind kind, const CString& what);
    int Pending() const { return static_cast<int>(m_answers.size()); }
    void Clear();

    // What the modals showed, for the test to check.
    std::vector<CString> messageBoxTexts;
    std::vector<CString> dialogCaptions;
    std::vector<CString> fileDialogFilters;
    // Pages each preview showed.
    std::vector<int> previewPageCounts;

private:
    std::deque<CModalAnswer> m_answers;
};

CUiScript& AfxScript();

// Synthetic input (client coordinates of wnd; the message carries the screen point).
void AfxPostMouse(CWnd* wnd, UINT message, int x, int y, UINT flags = 0);
void AfxPostKey(CWnd* wnd, UINT vk, bool down = true);
void AfxPostCommand(CWnd* wnd, UINT id);
// Runs every dialog step (script internals).
void AfxRunDialogSteps(CWnd* dlg, const CModalAnswer& answer, const std::function<bool()>& stillOpen);
