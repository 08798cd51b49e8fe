// A control made of the layer's windows, for the hosting tests.
#include "testpanel.h"

#include "com/dispimpl.h"
#include "com/server.h"
#include "ui/commdlg.h"
#include "ui/controls.h"
#include "ui/olectl.h"

namespace {

// A hosted control whose text lives in m_text rather than in the edit, so the property works
// before, during and after hosting. The edit is just brought up to date when it exists.
class CTestPanel final : public CDispatchImpl<CTestPanel>, public IControlInHost, public CComObjectRoot {
public:
    explicit CTestPanel(CComModule& module) : CComObjectRoot(&module) {}

    static HRESULT Create(CComModule& module, REFIID riid, void** ppv)
    {
        auto* obj = new CTestPanel(module);
        HRESULT hr = static_cast<IDispatch*>(obj)->QueryInterface(riid, ppv);
        static_cast<IDispatch*>(obj)->Release();
        return hr;
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (ppv && IsEqualIID(riid, IID_IControlInHost)) {
            *ppv = static_cast<IControlInHost*>(this);
            InternalAddRef();
            return S_OK;
        }
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv,
                                 {&IID_IUnknown, &IID_IDispatch, &IID_ITestPanel});
    }
    STDMETHOD_(ULONG, AddRef)() override { return InternalAddRef(); }
    STDMETHOD_(ULONG, Release)() override { return InternalRelease(); }

    STDMETHOD(CreateInHost)(HWND host, HWND* surface) override
    {
        CWnd* parent = CWnd::FromHandle(host);
        // A surface that still has a window means the panel is already hosted; it can be in one
        // host at a time.
        if (!parent || !surface || m_surface.m_hWnd)
            return E_INVALIDARG;
        if (!m_surface.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, 100))
            return E_FAIL;
        m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 80, 20), &m_surface, kPanelEditId);
        // Shows a text that was put before the panel had a window.
        m_edit.SetWindowText(m_text);
        *surface = m_surface.m_hWnd;
        return S_OK;
    }
    // The panel raises no events, so it accepts a sink without keeping or referencing it.
    STDMETHOD(SetEventSink)(IDispatch*) override { return S_OK; }
    STDMETHOD(DestroyInHost)() override
    {
        // Destroying the surface takes the edit inside it along. Calling this without a surface,
        // or twice, does nothing and still succeeds.
        if (m_surface.m_hWnd)
            m_surface.DestroyWindow();
        return S_OK;
    }

    CString GetText() { return m_text; }
    void SetText(const CString& text)
    {
        // Only the exact text "?" brings up the question. Any answer but Yes keeps the old text,
        // and the caller sees no error.
        if (text == "?" && AfxMessageBox("Wirklich ein Fragezeichen?", MB_YESNO) != IDYES)
            return;
        m_text = text;
        if (m_edit.m_hWnd)
            m_edit.SetWindowText(m_text);
    }
    // Needs no return value because the throw never comes back. The exception has to pass through
    // the dispatch layer to reach the caller as an automation error.
    double GetMissing() { AfxThrowOleDispatchException(0, "Kein Wert vorhanden."); }

    static const CDispTable& GetDispTable()
    {
        static const CDispTable table(
            IID_ITestPanel,
            {
                DispProperty("Text", kPanelText, VT_BSTR, DispFn<&CTestPanel::GetText>, DispFn<&CTestPanel::SetText>),
                DispProperty("Missing", kPanelMissing, VT_R8, DispFn<&CTestPanel::GetMissing>, nullptr),
            },
            "ITestPanel");
        return table;
    }

private:
    ~CTestPanel() override = default;
    // Declared before m_edit, so the edit object is destroyed first and its parent's object after
    // it.
    CWnd m_surface;
    CEdit m_edit;
    CString m_text;
};

CComModule g_module({{&CLSID_TestPanel, "TestPanel Class", "Tramelo.TestPanel.1", "Tramelo.TestPanel", "Apartment",
                      nullptr, true, &CTestPanel::Create}});

} // namespace

TRAMELO_COM_SERVER_ENTRY_POINTS(g_module)
