// Hosting controls of component servers: the host window, the control's
// widget inside it, and the sink that turns the control's events into
// notifications of the host's parent.
#include "ui/olectl.h"
#include "ui/wndimpl.h"

#include "com/client.h"
#include "com/dispdriver.h"
#include "com/server.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <map>

namespace {

// Handed to a control as its event sink; each event becomes a WM_NOTIFY to the host's parent. It
// keeps the host's handle, not a pointer, and looks the window up again for every event.
class EventSink final : public IDispatch {
public:
    explicit EventSink(HWND host) : m_host(host) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch});
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override
    {
        if (n)
            *n = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // The notification is sent synchronously and carries the control's own params pointer, so a
    // handler may use nm and params only during the call. The parent's answer is dropped and no
    // result is written back. Without a host or a parent the event is swallowed with S_OK.
    STDMETHOD(Invoke)(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // The host's parent hears of it, as of a control's notification.
        CWnd* host = CWnd::FromHandle(m_host);
        CWnd* parent = host ? host->GetParent() : nullptr;
        if (!parent)
            return S_OK;
        NMCTLEVENT nm;
        nm.hdr.hwndFrom = m_host;
        nm.hdr.idFrom = static_cast<UINT_PTR>(host->GetDlgCtrlID());
        nm.hdr.code = CTLN_EVENT;
        nm.dispid = dispid;
        nm.params = params;
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(host->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
        return S_OK;
    }
    // The control may hold its reference longer than the host lives; with the handle cleared, late
    // events no longer name a host.
    void Detach() { m_host = nullptr; }

private:
    ~EventSink() = default;
    // Starts at one for the creator's reference, which release() or the failure branch in fill()
    // gives up.
    ULONG m_refs = 1;
    HWND m_host;
};

// One host's control. The pointers are counted references owned by the entry in sites(); copying a
// Site adds none, and there is no destructor, so an entry must be taken out through release().
// Either window or inHost is set, or neither when only failure is filled.
struct Site {
    IUnknown* unknown = nullptr;
    IControlWindow* window = nullptr;
    IControlInHost* inHost = nullptr; // a control of this layer's windows
    HWND surface = nullptr;           // its window in the host
    EventSink* sink = nullptr;
    // Turns null by itself when Qt destroys the widget first, so a later resize does not touch a
    // dead one.
    QPointer<QWidget> widget;
    CString failure; // shown in the host when the control could not be made
};

std::map<HWND, Site>& sites()
{
    static std::map<HWND, Site> m;
    return m;
}

void release(HWND h)
{
    auto it = sites().find(h);
    if (it == sites().end())
        return;
    // The entry is copied and erased before the control is called. Tearing the control down can
    // lead back here for the same handle, and that second call must find nothing, or the
    // references would be released twice.
    Site s = it->second;
    sites().erase(it);
    // Events raised during the teardown must not reach the parent, so the sink is cut off first.
    // The host's own references to the sink and the control go last.
    if (s.sink)
        s.sink->Detach();
    if (s.window) {
        s.window->SetEventSink(nullptr);
        s.window->DestroyControlWidget();
        s.window->Release();
    }
    if (s.inHost) {
        s.inHost->SetEventSink(nullptr);
        s.inHost->DestroyInHost();
        s.inHost->Release();
    }
    if (s.sink)
        s.sink->Release();
    if (s.unknown)
        s.unknown->Release();
}

// Keeps the control's widget at the host's size and lets the site go with the host.
class HostWatch : public QObject {
public:
    HostWatch(HWND h, QObject* parent) : QObject(parent), m_h(h) {}
    // The watch is a child of the host's widget and dies with it, which releases a site that is
    // still registered.
    ~HostWatch() override { release(m_h); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Show counts too, because Qt holds back resize events while a widget is hidden. These
        // events go on to the host; only the painting of a failure text is consumed.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            auto it = sites().find(m_h);
            auto* w = static_cast<QWidget*>(o);
            if (it != sites().end() && it->second.widget)
                it->second.widget->setGeometry(0, 0, w->width(), w->height());
            if (it != sites().end() && it->second.surface)
                if (CWnd* surface = CWnd::FromHandle(it->second.surface))
                    surface->MoveWindow(0, 0, w->width(), w->height());
        } else if (e->type() == QEvent::Paint) {
            auto it = sites().find(m_h);
            if (it != sites().end() && !it->second.failure.IsEmpty()) {
                auto* w = static_cast<QWidget*>(o);
                QPainter p(w);
                p.fillRect(w->rect(), QColor(255, 255, 255));
                p.setPen(QColor(128, 0, 0));
                // A one-pixel outline reaches one pixel past the rectangle's width: for a host 100
                // wide it would cover 0 to 100, so the rectangle is cut to 99 and the right edge
                // stays visible.
                p.drawRect(w->rect().adjusted(0, 0, -1, -1));
                p.drawText(w->rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                           QString::fromUtf8(it->second.failure.GetString()));
                return true;
            }
        }
        return false;
    }

private:
    HWND m_h;
};

// A leading brace means a class id, a dot elsewhere a ProgID. A plain window class such as
// "BUTTON" has neither and is refused without a lookup, as are null and empty names.
HRESULT classId(LPCTSTR cls, CLSID& clsid)
{
    if (!cls || !*cls)
        return CO_E_CLASSSTRING;
    if (cls[0] == '{')
        return CLSIDFromString(cls, &clsid);
    if (!std::strchr(cls, '.'))
        return CO_E_CLASSSTRING;
    return CLSIDFromProgID(cls, &clsid);
}

// A control of this layer's windows: its window is the host's child. The
// site is known before the control makes its windows, which may already
// run a modal loop (a file choice at creation).
HRESULT fillInHost(CWnd* host, IUnknown* unk)
{
    IControlInHost* in = nullptr;
    HRESULT hr = unk->QueryInterface(IID_IControlInHost, reinterpret_cast<void**>(&in));
    if (FAILED(hr)) {
        // This function takes over the caller's reference to unk: it is released here or passes to
        // the site.
        unk->Release();
        return hr;
    }
    // The host itself takes no focus: the control's windows do.
    if (QWidget* w = host->GetQWidget())
        w->setFocusPolicy(Qt::NoFocus);
    const HWND h = host->m_hWnd;
    Site s;
    s.unknown = unk;
    s.inHost = in;
    s.sink = new EventSink(h);
    sites()[h] = s;
    in->SetEventSink(s.sink);
    HWND surface = nullptr;
    hr = in->CreateInHost(h, &surface);
    // Looked up anew, since a modal loop inside CreateInHost may have destroyed the host. In that
    // case release() has already given back in, unk and the sink, and none of them may be touched.
    auto it = sites().find(h);
    if (it == sites().end()) // the host went while the control was made
        return E_FAIL;
    if (FAILED(hr) || !surface || !IsWindow(surface)) {
        release(h);
        // A control that reports success but leaves no usable window must still fail, as callers
        // test only FAILED(hr).
        return FAILED(hr) ? hr : E_FAIL;
    }
    it->second.surface = surface;
    if (CWnd* sw = CWnd::FromHandle(surface)) {
        // The first size is set by hand, because the watch that follows resizes is installed only
        // after this returns.
        CRect r;
        host->GetClientRect(&r);
        sw->MoveWindow(0, 0, r.Width(), r.Height());
        if (QWidget* w = sw->GetQWidget())
            w->setFocusPolicy(Qt::NoFocus);
    }
    return S_OK;
}

// Makes the control in a host that exists.
HRESULT fill(CWnd* host, LPCTSTR cls)
{
    CLSID clsid;
    HRESULT hr = classId(cls, clsid);
    if (FAILED(hr))
        return hr;
    IUnknown* unk = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk));
    if (FAILED(hr))
        return hr;
    // A control that makes its own widget is preferred; any other must offer IControlInHost.
    IControlWindow* win = nullptr;
    hr = unk->QueryInterface(IID_IControlWindow, reinterpret_cast<void**>(&win));
    if (FAILED(hr))
        return fillInHost(host, unk);
    Site s;
    s.unknown = unk;
    s.window = win;
    s.sink = new EventSink(host->m_hWnd);
    QWidget* hostWidget = host->GetQWidget();
    void* made = nullptr;
    hr = win->CreateControlWidget(hostWidget, &made);
    if (FAILED(hr) || !made) {
        // The site is not registered yet, so release() would find nothing and the three references
        // are dropped by hand.
        win->Release();
        unk->Release();
        s.sink->Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    s.widget = static_cast<QWidget*>(made);
    s.widget->setGeometry(0, 0, hostWidget->width(), hostWidget->height());
    // Qt keeps a child hidden when it is added to a parent that is already visible.
    s.widget->show();
    sites()[host->m_hWnd] = s;
    // Connected only once the site is registered, so the sink gets no events from the widget's
    // creation. fillInHost connects it before.
    win->SetEventSink(s.sink);
    return S_OK;
}

void watch(CWnd* host)
{
    if (QWidget* w = host->GetQWidget())
        w->installEventFilter(new HostWatch(host->m_hWnd, w));
}

} // namespace

// Either this or the end of the HostWatch may come first; whichever is second finds no entry.
void AfxControlHostDestroyed(HWND h)
{
    if (sites().count(h))
        release(h);
}

bool AfxIsControlClass(LPCTSTR cls)
{
    CLSID clsid;
    return SUCCEEDED(classId(cls, clsid));
}

// Without pHost a new CWnd becomes the host. On failure no host window remains, and phr, when
// given, tells why: E_FAIL for the window itself, otherwise the result of fill().
BOOL AfxCreateControl(LPCTSTR cls, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CWnd* pHost,
                      HRESULT* phr)
{
    CWnd* host = pHost ? pHost : new CWnd;
    if (!host->CreateEx(0, nullptr, "", dwStyle | WS_CHILD, rect, pParentWnd, nID)) {
        if (!pHost)
            delete host;
        if (phr)
            *phr = E_FAIL;
        return FALSE;
    }
    // Set only once the window exists. Until then a failure deletes the object here; afterwards
    // the failure branch just destroys the window.
    if (!pHost)
        host->m_pData->layerOwned = true;
    HRESULT hr = fill(host, cls);
    if (phr)
        *phr = hr;
    if (FAILED(hr)) {
        host->DestroyWindow();
        return FALSE;
    }
    watch(host);
    return TRUE;
}

// From CWnd::CreateEx, for a class that names a control: the host window
// stays even when the control cannot be made, and says so.
BOOL AfxCreateControlHost(CWnd* host, DWORD dwExStyle, LPCTSTR cls, LPCTSTR name, DWORD dwStyle, int x, int y, int cx,
                          int cy, HWND hWndParent, HMENU id)
{
    if (!host->CreateEx(dwExStyle, nullptr, name, dwStyle, x, y, cx, cy, hWndParent, id))
        return FALSE;
    HRESULT hr = fill(host, cls);
    if (FAILED(hr)) {
        // Only the text is set, so releasing this entry later merely removes it. HostWatch paints
        // the text, which is why the watch is installed in this case too.
        Site s;
        s.failure.Format("Das Steuerelement „%s“ ist nicht verfügbar (%s).", cls, ComErrorText(hr).GetString());
        sites()[host->m_hWnd] = s;
    }
    watch(host);
    return TRUE;
}

// The pointer is borrowed: no reference is added, and it is good only while the site exists. A
// host whose control failed yields nullptr.
IUnknown* AfxGetControlUnknown(const CWnd* pHost)
{
    auto it = sites().find(pHost ? pHost->m_hWnd : nullptr);
    return it == sites().end() ? nullptr : it->second.unknown;
}

// Unlike the function above, this hands out a new reference that the caller has to release.
IDispatch* AfxGetControlDispatch(const CWnd* pHost)
{
    IUnknown* unk = AfxGetControlUnknown(pHost);
    IDispatch* disp = nullptr;
    if (unk && FAILED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))))
        disp = nullptr;
    return disp;
}

// ---- the host window's calls of its control

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID)
{
    return CreateControl(GuidToString(clsid).GetString(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateControl(LPCTSTR lpszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID)
{
    // Passing this as the host means a failure never deletes the object. A CWnd that already has a
    // window is refused.
    if (m_hWnd || !AfxCreateControl(lpszClass, dwStyle, rect, pParentWnd, nID, this))
        return FALSE;
    // The host was created with an empty name, so the caption follows here.
    if (lpszWindowName && *lpszWindowName)
        SetWindowText(lpszWindowName);
    return TRUE;
}

namespace {
COleDispatchDriver ControlDriver(const CWnd* host)
{
    IDispatch* disp = AfxGetControlDispatch(host);
    // Covers a window without a control, a control that failed and one without IDispatch.
    if (!disp)
        AfxThrowOleException(E_NOINTERFACE);
    return COleDispatchDriver(disp);
}
} // namespace

void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    // Fetched before va_start, so that a throw for a missing control leaves no argument list open.
    // Later exceptions pass through the catch, which closes the list first.
    COleDispatchDriver driver = ControlDriver(this);
    va_list args;
    va_start(args, pbParamInfo);
    try {
        driver.InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    ControlDriver(this).GetProperty(dwDispID, vtProp, pvProp);
}

void CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    // The parameter info holds one byte per type. VT_BYREF | VT_I4 (0x4003) would be cut to 0x03,
    // and the pointer argument would be read as a plain VT_I4.
    if (vtProp & ~0x00FF)
        AfxThrowOleException(DISP_E_BADVARTYPE);
    COleDispatchDriver driver = ControlDriver(this);
    BYTE info[2] = {static_cast<BYTE>(vtProp), 0};
    va_list args;
    va_start(args, vtProp);
    try {
        // An object is assigned by reference, every other type by value.
        driver.InvokeHelperV(dwDispID, vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT,
                             VT_EMPTY, nullptr, info, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}
