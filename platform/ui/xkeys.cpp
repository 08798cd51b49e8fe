// Virtual key codes from the key's place on the keyboard, as the platform
// gave them: the code of a key does not change with Shift, and the same key
// of another layout may have another code. On X the unshifted symbol of the
// key in the current layout decides; elsewhere nothing is known here.
#include "ui/uidefs.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

UINT AfxVkFromNativeKey(quint32 keycode)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy || keycode < 8 || keycode > 255)
        return 0;
    // The server's map as it is now: a changed layout reaches Qt, not Xlib's copy.
    XkbStateRec state{};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    XkbDescPtr desc = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!desc)
        return 0;
    KeySym sym = NoSymbol;
    const auto kc = static_cast<KeyCode>(keycode);
    if (kc >= desc->min_key_code && kc <= desc->max_key_code && XkbKeyNumGroups(desc, kc) > 0) {
        int group = state.group < XkbKeyNumGroups(desc, kc) ? state.group : 0;
        sym = XkbKeySymEntry(desc, kc, 0, group);
    }
    XkbFreeKeyboard(desc, 0, True);
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<UINT>('A' + (sym - XK_a));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<UINT>('0' + (sym - XK_0));
    switch (sym) {
    // "+" is a key of its own on the German layout, "=" holds it on the US one.
    case XK_plus: case XK_equal: return VK_OEM_PLUS;
    case XK_minus: return VK_OEM_MINUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_period: return VK_OEM_PERIOD;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_udiaeresis: case XK_semicolon: return VK_OEM_1;
    case XK_numbersign: case XK_slash: return 0xBF;    // VK_OEM_2
    case XK_odiaeresis: case XK_grave: return 0xC0;    // VK_OEM_3
    case XK_ssharp: case XK_bracketleft: return 0xDB;  // VK_OEM_4
    case XK_dead_circumflex: case XK_backslash: return 0xDC; // VK_OEM_5
    case XK_dead_acute: case XK_bracketright: return 0xDD;   // VK_OEM_6
    case XK_adiaeresis: case XK_apostrophe: return 0xDE;     // VK_OEM_7
    case XK_less: return 0xE2;                               // VK_OEM_102
    default: return 0;
    }
}
