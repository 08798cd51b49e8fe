// A control in an in-process server, for the hosting tests: it knows Qt and
// the component layer only, as a control library does.
#include "testcontrol.h"

#include "ui/ctlwindow.h"

#include "com/dispimpl.h"
#include "com/server.h"

#include <QPointer>
#include <QPushButton>

namespace {

// One object serves two sides: automation clients reach Value, Caption and Reset through the
// dispatch table, while the host creates the button and sets the event sink through
// IControlWindow. Both sides share one reference count.
class CTestGauge final : public CDispatchImpl<CTestGauge>, public IControlWindow, public CComObjectRoot {
public:
    explicit CTestGauge(CComModule& module) : CComObjectRoot(&module) {}

    static HRESULT Create(CComModule& module, REFIID riid, void** ppv)
    {
        auto* obj = new CTestGauge(module);
        HRESULT hr = static_cast<IDispatch*>(obj)->QueryInterface(riid, ppv);
        // Gives up the reference held here since construction. On success the caller's reference
        // remains; if riid is not supported, this release destroys the object. The cast picks one
        // of the COM bases.
        static_cast<IDispatch*>(obj)->Release();
        return hr;
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // Answered separately because this interface is another base of the object and needs its
        // own pointer. The other ids all yield the IDispatch pointer, which keeps the IUnknown
        // identity the same.
        if (ppv && IsEqualIID(riid, IID_IControlWindow)) {
            *ppv = static_cast<IControlWindow*>(this);
            InternalAddRef();
            return S_OK;
        }
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch, &IID_ITestGauge});
    }
    STDMETHOD_(ULONG, AddRef)() override { return InternalAddRef(); }
    STDMETHOD_(ULONG, Release)() override { return InternalRelease(); }

    // ---- IControlWindow
    STDMETHOD(CreateControlWidget)(void* host, void** made) override
    {
        // m_button is a QPointer and turns null by itself when the host deletes the widget, so
        // only a second creation while the first button exists is refused.
        if (!host || !made || m_button)
            return E_INVALIDARG;
        m_button = new QPushButton(static_cast<QWidget*>(host));
        m_button->setObjectName("gauge");
        QObject::connect(m_button, &QPushButton::clicked, [this] { Fire(kGaugeClicked, nullptr); });
        Show();
        *made = m_button.data();
        return S_OK;
    }
    STDMETHOD(SetEventSink)(IDispatch* sink) override
    {
        // The new sink is referenced before the old one is released, so setting the same sink
        // again cannot drop its last reference. Null just detaches.
        if (sink)
            sink->AddRef();
        if (m_sink)
            m_sink->Release();
        m_sink = sink;
        return S_OK;
    }
    STDMETHOD(DestroyControlWidget)() override
    {
        // Only forgets the button. As a child of the host widget it is deleted with its parent;
        // from here on Show does nothing.
        m_button.clear();
        return S_OK;
    }

    // ---- dispatch members
    double GetValue() { return m_value; }
    // Value and button text are updated before the event fires, so a sink that reads Value back
    // gets the new one. The event fires even if the value is unchanged, and also on Reset, which
    // comes through here with 0.
    void SetValue(double v)
    {
        m_value = v;
        Show();
        VARIANT arg;
        arg.vt = VT_R8;
        arg.dblVal = v;
        Fire(kGaugeChanged, &arg);
    }
    CString GetCaption() { return m_caption; }
    void SetCaption(const CString& c)
    {
        m_caption = c;
        Show();
    }
    void Reset() { SetValue(0); }

    static const CDispTable& GetDispTable()
    {
        static const CDispTable table(
            IID_ITestGauge,
            {
                DispProperty("Value", kGaugeValue, VT_R8, DispFn<&CTestGauge::GetValue>, DispFn<&CTestGauge::SetValue>),
                DispProperty("Caption", kGaugeCaption, VT_BSTR, DispFn<&CTestGauge::GetCaption>,
                             DispFn<&CTestGauge::SetCaption>),
                DispMethod("Reset", kGaugeReset, VT_EMPTY, {}, DispFn<&CTestGauge::Reset>),
            },
            "ITestGauge");
        return table;
    }

private:
    ~CTestGauge() override
    {
        if (m_sink)
            m_sink->Release();
    }
    void Show()
    {
        // Before the button exists the new state is only stored; CreateControlWidget calls this
        // again to show it. The initial state gives "Wert: 0".
        if (m_button)
            m_button->setText(QString("%1: %2").arg(QString::fromUtf8(m_caption.GetString())).arg(m_value));
    }
    void Fire(DISPID id, VARIANT* arg)
    {
        if (!m_sink)
            return;
        // A click passes no argument and gives a count of 0, a changed value gives 1. The sink's
        // result is ignored.
        DISPPARAMS params{arg, nullptr, arg ? 1u : 0u, 0};
        m_sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }

    QPointer<QPushButton> m_button;
    IDispatch* m_sink = nullptr;
    double m_value = 0;
    CString m_caption = "Wert";
};

CComModule g_module({{&CLSID_TestGauge, "TestGauge Class", "Tramelo.TestGauge.1", "Tramelo.TestGauge", "Apartment",
                      nullptr, true, &CTestGauge::Create}});

} // namespace

TRAMELO_COM_SERVER_ENTRY_POINTS(g_module)
