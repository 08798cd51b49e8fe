#pragma once
// Resources by id, per module: string tables, menus, accelerators, dialog
// templates (in dialog units, as the resource scripts gave them), bitmaps,
// icons and HTML pages. A module is registered once; lookups try the current
// resource module first, then every other in registration order.
#include "afx/cstring.h"
#include "afx/geometry.h"
#include "ui/uidefs.h"

#include <QImage>

#include <initializer_list>
#include <map>
#include <vector>

struct MenuTemplateItem {
    CString text;  // "&Datei", "&Kopieren\tStrg+C"; empty with MF_SEPARATOR
    UINT id = 0;
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
    std::vector<MenuTemplateItem> items;
};
namespace rc {
inline MenuTemplateItem MenuItem(const char* text, UINT id, UINT flags = 0) { return {text, id, flags, {}}; }
inline MenuTemplateItem Separator() { return {"", 0, MF_SEPARATOR, {}}; }
inline MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> items) { return {text, 0, MF_POPUP, std::move(items)}; }
} // namespace rc

constexpr BYTE FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct DialogItemTemplate {
    CString cls; // "EDIT", "BUTTON", "STATIC", "COMBOBOX", "LISTBOX", "msctls_updown32", ...
    UINT id = 0;
    CString text;
    CRect rc;    // x, y, right, bottom in dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<CString> initItems; // preset entries of combo boxes
};
struct DialogTemplate {
    UINT id = 0;
    CString caption;
    CRect rc; // in dialog units
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    CString font = "MS Sans Serif";
    int pointSize = 8;
    std::vector<DialogItemTemplate> items;
};
// The statements of a resource script (x, y, width, height in dialog units).
namespace rc {
DialogItemTemplate Control(const char* text, UINT id, const char* cls, DWORD style, int x, int y, int cx, int cy,
                           DWORD exStyle = 0);
DialogItemTemplate LText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate EditText(UINT id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
DialogItemTemplate PushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
DialogItemTemplate DefPushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
DialogItemTemplate AutoCheckBox(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
DialogItemTemplate AutoRadioButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate GroupBox(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate ComboBox(UINT id, int x, int y, int cx, int cy, DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                            std::vector<CString> items = {});
DialogItemTemplate ListBox(UINT id, int x, int y, int cx, int cy, DWORD style = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
} // namespace rc

struct CResourceModule {
    CString name;
    std::map<UINT, CString> strings;
    std::map<UINT, MenuTemplateItem> menus; // the item is the menu bar; its items are the popups
    std::map<UINT, std::vector<ACCEL>> accelerators;
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, QImage> bitmaps;
    std::map<UINT, QImage> icons;
    std::map<UINT, CString> html;
    // Toolbar resources: button ids (0 = separator) of a bitmap strip.
    std::map<UINT, std::vector<UINT>> toolbars;
};

// Registers (or replaces by name) a module; the layer keeps the pointer.
void AfxRegisterResourceModule(CResourceModule* module);
void AfxUnregisterResourceModule(CResourceModule* module);
CResourceModule* AfxGetResourceHandle();
void AfxSetResourceHandle(CResourceModule* module);

const CString* AfxFindString(UINT id);
const MenuTemplateItem* AfxFindMenu(UINT id);
const std::vector<ACCEL>* AfxFindAccelerators(UINT id);
const DialogTemplate* AfxFindDialog(UINT id);
// Every dialog template of the registered modules, in registration order.
std::vector<const DialogTemplate*> AfxAllDialogTemplates();
const QImage* AfxFindBitmap(UINT id);
const QImage* AfxFindIcon(UINT id);
const CString* AfxFindHtml(UINT id);
const std::vector<UINT>* AfxFindToolbar(UINT id);

HACCEL LoadAccelerators(UINT id);
// Sends WM_COMMAND to hWnd for a key message matching the table.
int TranslateAccelerator(HWND hWnd, HACCEL hAccel, LPMSG msg);

// The framework's own German strings (prompts and messages of the layer).
namespace afxstr {
extern const char* const kInvalidNumber;     // "Bitte geben Sie eine Zahl ein."
extern const char* const kInvalidInteger;    // "Bitte geben Sie eine ganze Zahl ein."
extern const char* const kRange;             // "Bitte geben Sie eine Zahl zwischen %1 und %2 ein."
extern const char* const kRangeUnsigned;
extern const char* const kMaxChars;          // "Bitte geben Sie nicht mehr als %1 Zeichen ein."
extern const char* const kSaveChanges;       // "Änderungen in %1 speichern?"
extern const char* const kCannotCreateDoc;
extern const char* const kFailedToOpen;
extern const char* const kFailedToSave;
extern const char* const kIdle;              // "Bereit"
extern const char* const kUntitled;          // "Unbenannt"
} // namespace afxstr
// Replaces %1 and %2.
CString AfxFormatString2(const char* pattern, const char* s1, const char* s2 = nullptr);
