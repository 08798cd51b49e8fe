// Resource modules and the framework's German strings.
#include "ui/resources.h"
#include "ui/wnd.h"

#include <algorithm>

namespace {
// The pointers are not owned. current need not be in list, since AfxSetResourceHandle does not
// check it.
struct Modules {
    std::vector<CResourceModule*> list;
    CResourceModule* current = nullptr;
};
// Built on first use, so that modules registered during static initialization, in whatever order,
// find it ready.
Modules& mods()
{
    static Modules m;
    return m;
}

// Returns the first result of get that is not null, asking the current module before the others.
// An id in both the current module and one registered earlier therefore comes from the current
// one.
template <class F>
auto findIn(F get) -> decltype(get(static_cast<CResourceModule*>(nullptr)))
{
    auto& m = mods();
    if (m.current)
        if (auto r = get(m.current))
            return r;
    for (CResourceModule* mod : m.list)
        if (mod != m.current)
            if (auto r = get(mod))
                return r;
    return nullptr;
}

// The result points into the map itself. It stays valid while other entries are added, but not
// once its entry or the module is gone.
template <class Map>
auto lookup(const Map& map, UINT id) -> const typename Map::mapped_type*
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// Leaves out untouched when no module has the id.
bool resolveString(UINT id, CString& out)
{
    if (const CString* s = AfxFindString(id)) {
        out = *s;
        return true;
    }
    return false;
}

// The constructor of the global object registers the resolver during static initialization, so
// nobody has to call a setup function.
struct RegisterResolver {
    RegisterResolver() { AfxRegisterStringResolver(&resolveString); }
} g_registerResolver;
} // namespace

// A module with the same address or name takes over the old one's slot and so keeps its place in
// the search order. Only the pointer is stored: the module must live until it is unregistered.
void AfxRegisterResourceModule(CResourceModule* module)
{
    if (!module)
        return;
    auto& l = mods().list;
    for (auto& m : l)
        if (m == module || m->name == module->name) {
            m = module;
            return;
        }
    l.push_back(module);
}

// To be called before a module is destroyed, as the list and current would otherwise keep a
// dangling pointer. A module that was not registered leaves the list as it is.
void AfxUnregisterResourceModule(CResourceModule* module)
{
    auto& m = mods();
    m.list.erase(std::remove(m.list.begin(), m.list.end(), module), m.list.end());
    if (m.current == module)
        m.current = nullptr;
}

// Within a module the templates come in ascending id order. An id used by two modules appears
// twice here, whereas AfxFindDialog returns just one of them. The pointers lead into the modules'
// own maps.
std::vector<const DialogTemplate*> AfxAllDialogTemplates()
{
    std::vector<const DialogTemplate*> out;
    for (CResourceModule* m : mods().list)
        for (const auto& [id, t] : m->dialogs)
            out.push_back(&t);
    return out;
}

CResourceModule* AfxGetResourceHandle() { return mods().current; }
// With nullptr the lookups go by registration order alone.
void AfxSetResourceHandle(CResourceModule* module) { mods().current = module; }

const CString* AfxFindString(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->strings, id); }); }
const MenuTemplateItem* AfxFindMenu(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->menus, id); }); }
const std::vector<ACCEL>* AfxFindAccelerators(UINT id)
{
    return findIn([&](CResourceModule* m) { return lookup(m->accelerators, id); });
}
const DialogTemplate* AfxFindDialog(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->dialogs, id); }); }
const QImage* AfxFindBitmap(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->bitmaps, id); }); }
const QImage* AfxFindIcon(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->icons, id); }); }
const CString* AfxFindHtml(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->html, id); }); }
const std::vector<UINT>* AfxFindToolbar(UINT id) { return findIn([&](CResourceModule* m) { return lookup(m->toolbars, id); }); }

// The handle is the address of the module's own table, not a copy, so it is valid only as long as
// the module and there is nothing to free. An unknown id gives a null handle, which
// TranslateAccelerator accepts.
HACCEL LoadAccelerators(UINT id)
{
    return const_cast<std::vector<ACCEL>*>(AfxFindAccelerators(id));
}

// Returns 1 if a command was sent and 0 if the message is still to be handled. The first matching
// entry wins, so the order of the table matters for duplicates.
int TranslateAccelerator(HWND hWnd, HACCEL hAccel, LPMSG msg)
{
    if (!hAccel || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return 0;
    auto* table = static_cast<std::vector<ACCEL>*>(hAccel);
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    // Alt is read from the kind of message, not from the key state.
    bool alt = msg->message == WM_SYSKEYDOWN;
    for (const ACCEL& a : *table) {
        // Entries for characters, without FVIRTKEY, are passed over: wParam holds a virtual key in
        // these messages.
        if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam)
            continue;
        // The modifiers must match exactly. An entry with FVIRTKEY | FCONTROL (0x09) does not fire
        // while Shift is also down, so Ctrl+S and Ctrl+Shift+S can be separate commands.
        if (((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FALT) != 0) != alt)
            continue;
        // The 1 in the high word marks the command as coming from an accelerator. It is sent, not
        // posted, so the handler has run before this returns.
        SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

// ---- dialog statements

namespace rc {
// The common base of the statements below. Width and height become right and bottom: 10, 20, 50,
// 14 gives the rectangle 10, 20, 60, 34. WS_CHILD and WS_VISIBLE are added in any case, so leaving
// WS_VISIBLE out of style does not hide an item.
DialogItemTemplate Control(const char* text, UINT id, const char* cls, DWORD style, int x, int y, int cx, int cy,
                           DWORD exStyle)
{
    DialogItemTemplate t;
    t.cls = cls;
    t.id = id;
    t.text = text ? text : "";
    t.rc = CRect(x, y, x + cx, y + cy);
    t.style = style | WS_CHILD | WS_VISIBLE;
    t.exStyle = exStyle;
    return t;
}
DialogItemTemplate LText(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control(text, id, "STATIC", SS_LEFT | style, x, y, cx, cy);
}
DialogItemTemplate EditText(UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control("", id, "EDIT", style, x, y, cx, cy);
}
// As in its neighbours, the kind of button is added to style, but a style given by the caller
// replaces the default of the declaration. Passing 0 here therefore loses WS_TABSTOP.
DialogItemTemplate PushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control(text, id, "BUTTON", BS_PUSHBUTTON | style, x, y, cx, cy);
}
DialogItemTemplate DefPushButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control(text, id, "BUTTON", BS_DEFPUSHBUTTON | style, x, y, cx, cy);
}
DialogItemTemplate AutoCheckBox(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control(text, id, "BUTTON", BS_AUTOCHECKBOX | style, x, y, cx, cy);
}
DialogItemTemplate AutoRadioButton(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control(text, id, "BUTTON", BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
DialogItemTemplate GroupBox(const char* text, UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control(text, id, "BUTTON", BS_GROUPBOX | style, x, y, cx, cy);
}
DialogItemTemplate ComboBox(UINT id, int x, int y, int cx, int cy, DWORD style, std::vector<CString> items)
{
    DialogItemTemplate t = Control("", id, "COMBOBOX", style, x, y, cx, cy);
    t.initItems = std::move(items);
    return t;
}
DialogItemTemplate ListBox(UINT id, int x, int y, int cx, int cy, DWORD style)
{
    return Control("", id, "LISTBOX", style, x, y, cx, cy);
}
} // namespace rc

// ---- German framework texts

namespace afxstr {
const char* const kInvalidNumber = "Bitte geben Sie eine Zahl ein.";
const char* const kInvalidInteger = "Bitte geben Sie eine ganze Zahl ein.";
// %1 and %2 are filled in by AfxFormatString2, so a changed text must keep them.
const char* const kRange = "Bitte geben Sie eine Zahl zwischen %1 und %2 ein.";
const char* const kRangeUnsigned = "Bitte geben Sie eine positive ganze Zahl zwischen %1 und %2 ein.";
const char* const kMaxChars = "Bitte geben Sie nicht mehr als %1 Zeichen ein.";
const char* const kSaveChanges = "Änderungen in %1 speichern?";
const char* const kCannotCreateDoc = "Ein leeres Dokument kann nicht erstellt werden.";
const char* const kFailedToOpen = "Das Dokument %1 konnte nicht geöffnet werden.";
const char* const kFailedToSave = "Das Dokument %1 konnte nicht gespeichert werden.";
const char* const kIdle = "Bereit";
const char* const kUntitled = "Unbenannt";
} // namespace afxstr

// Goes through the pattern once, so a %1 inside an inserted text is not replaced again. "%1 und
// %2" with "1" and "10" gives "1 und 10". A null pattern or argument counts as empty, and any
// other % is copied as it stands.
CString AfxFormatString2(const char* pattern, const char* s1, const char* s2)
{
    CString out;
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            const char* s = p[1] == '1' ? s1 : s2;
            out += s ? s : "";
            // Steps onto the digit; the loop's own ++p then moves past it.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
