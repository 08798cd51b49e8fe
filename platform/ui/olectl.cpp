// Hosting controls of component servers: the host window, the control's
// widget inside it, and the sink that turns the control's events into
// notifications of the host's parent.
#include "ui/olectl.h"
#include "ui/wndimpl.h"

#include "com/client.h"
#include "com/server.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <map>

namespace {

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
    void Detach() { m_host = nullptr; }

private:
    ~EventSink() = default;
    ULONG m_refs = 1;
    HWND m_host;
};

struct Site {
    IUnknown* unknown = nullptr;
    IControlWindow* window = nullptr;
    EventSink* sink = nullptr;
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
    Site s = it->second;
    sites().erase(it);
    if (s.sink)
        s.sink->Detach();
    if (s.window) {
        s.window->SetEventSink(nullptr);
        s.window->DestroyControlWidget();
        s.window->Release();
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
    ~HostWatch() override { release(m_h); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            auto it = sites().find(m_h);
            if (it != sites().end() && it->second.widget)
                it->second.widget->setGeometry(0, 0, static_cast<QWidget*>(o)->width(), static_cast<QWidget*>(o)->height());
        } else if (e->type() == QEvent::Paint) {
            auto it = sites().find(m_h);
            if (it != sites().end() && !it->second.failure.IsEmpty()) {
                auto* w = static_cast<QWidget*>(o);
                QPainter p(w);
                p.fillRect(w->rect(), QColor(255, 255, 255));
                p.setPen(QColor(128, 0, 0));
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
    IControlWindow* win = nullptr;
    hr = unk->QueryInterface(IID_IControlWindow, reinterpret_cast<void**>(&win));
    if (FAILED(hr)) {
        unk->Release();
        return hr;
    }
    Site s;
    s.unknown = unk;
    s.window = win;
    s.sink = new EventSink(host->m_hWnd);
    QWidget* hostWidget = host->GetQWidget();
    void* made = nullptr;
    hr = win->CreateControlWidget(hostWidget, &made);
    if (FAILED(hr) || !made) {
        win->Release();
        unk->Release();
        s.sink->Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    s.widget = static_cast<QWidget*>(made);
    s.widget->setGeometry(0, 0, hostWidget->width(), hostWidget->height());
    s.widget->show();
    sites()[host->m_hWnd] = s;
    win->SetEventSink(s.sink);
    return S_OK;
}

void watch(CWnd* host)
{
    if (QWidget* w = host->GetQWidget())
        w->installEventFilter(new HostWatch(host->m_hWnd, w));
}

} // namespace

bool AfxIsControlClass(LPCTSTR cls)
{
    CLSID clsid;
    return SUCCEEDED(classId(cls, clsid));
}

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
        Site s;
        s.failure.Format("Das Steuerelement „%s“ ist nicht verfügbar (%s).", cls, ComErrorText(hr).GetString());
        sites()[host->m_hWnd] = s;
    }
    watch(host);
    return TRUE;
}

IUnknown* AfxGetControlUnknown(const CWnd* pHost)
{
    auto it = sites().find(pHost ? pHost->m_hWnd : nullptr);
    return it == sites().end() ? nullptr : it->second.unknown;
}

IDispatch* AfxGetControlDispatch(const CWnd* pHost)
{
    IUnknown* unk = AfxGetControlUnknown(pHost);
    IDispatch* disp = nullptr;
    if (unk && FAILED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))))
        disp = nullptr;
    return disp;
}
