#pragma once
// Controls from component servers, hosted in the program's windows.
//
// A control is a creatable class of an in-process server: it answers
// IDispatch for its properties and methods, and IControlWindow to show
// itself. Its widget lives inside the host window the layer makes for it, so
// that a control library needs Qt, not this layer. Its events are calls of
// the sink's Invoke with the event's DISPID; the host sends each one to its
// parent as WM_NOTIFY CTLN_EVENT (NMCTLEVENT), which the dialog handles with
// ON_CONTROL_EVENT(id, handler).
//
// A control library that uses this layer answers IControlInHost instead
// (below) and makes its child windows in the host window.
//
// In a dialog template a control is an item whose class is the control's
// ProgID or its class id in braces: rc::Control("", 1387, "Tramelo.Gauge",
// WS_VISIBLE | WS_TABSTOP, x, y, cx, cy). CWnd::CreateEx with such a class
// makes the same host anywhere else.
#include "com/variant.h"
#include "ui/ctlwindow.h"
#include "ui/wnd.h"

constexpr UINT CTLN_EVENT = 0U - 1800;

// {6B1D7A41-3C55-4E0B-9A71-2F4C8D9E0A11}
constexpr IID IID_IControlInHost = {0x6B1D7A41, 0x3C55, 0x4E0B, {0x9A, 0x71, 0x2F, 0x4C, 0x8D, 0x9E, 0x0A, 0x11}};

// What a control made of this layer's windows offers its host in place of
// IControlWindow: its windows are children of the host window, so that the
// dialog's focus and keys reach them like any other control's.
class IControlInHost : public IUnknown {
public:
    // Makes the control's window as a child of host; *surface is that
    // window, which the host keeps at its own client size. The control may
    // show modal windows from here and from any of its calls.
    STDMETHOD(CreateInHost)(HWND host, HWND* surface) = 0;
    // Where events go from now on; nullptr when the host goes.
    STDMETHOD(SetEventSink)(IDispatch* sink) = 0;
    // The host is going: the control lets go of its windows, which go with the host.
    STDMETHOD(DestroyInHost)() = 0;

protected:
    ~IControlInHost() = default;
};

struct NMCTLEVENT {
    NMHDR hdr;
    DISPID dispid = 0;
    DISPPARAMS* params = nullptr; // arguments last first, as Invoke has them
};

#define ON_CONTROL_EVENT(id, memberFxn) ON_NOTIFY(CTLN_EVENT, id, memberFxn)

// Whether a class name names a control (a class id in braces or a registered ProgID).
bool AfxIsControlClass(LPCTSTR lpszClass);
// Makes the host window and the control in it; FALSE (with no window left)
// when the class cannot be created. The failure's HRESULT in *phr.
BOOL AfxCreateControl(LPCTSTR lpszClass, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                      CWnd* pHost = nullptr, HRESULT* phr = nullptr);
// The hosted control of a host window (no reference added), or nullptr.
IUnknown* AfxGetControlUnknown(const CWnd* pHost);
// Its dispatch interface with a reference for the caller, or nullptr.
IDispatch* AfxGetControlDispatch(const CWnd* pHost);
