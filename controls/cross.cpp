// The library "cross": the controls CrossTab and MatTab as creatable
// classes of an in-process server, made of the windowing layer's windows
// inside their host.
#include "crossids.h"
#include "tablecontrol.h"

#include "com/dispimpl.h"
#include "com/server.h"
#include "ui/olectl.h"

namespace {

// In order: the settings key of the last path, the labels from top to bottom, the number fields a
// table must have to be listed, and the wording of those fields for the error message. "Name" is
// missing from the field list because IsType asks for it separately.
const TableControlKind kCrossKind{kCrossTabSettings,
                                  {"Profildatenbank:", "Profiltypen:", "Profile:"},
                                  {"A", "Iy"},
                                  "Name, A und Iy"};
const TableControlKind kMatKind{kMatTabSettings,
                                {"Materialdatenbank:", "Materialtypen:", "Materialien:"},
                                {"E"},
                                "Name und E"};

// One control object: its dispatch interface (the derived class's table)
// and its place in a host window.
template <class Derived>
class CTableControlObject : public CDispatchImpl<Derived>, public IControlInHost, public CComObjectRoot {
public:
    CTableControlObject(CComModule& module, const TableControlKind& kind, const IID& iid)
        : CComObjectRoot(&module), m_control(kind), m_iid(iid)
    {
    }

    // Makes the object and hands out the requested interface. The Release after QueryInterface
    // gives up the creating reference: on success the caller's reference keeps the object alive,
    // on failure the object goes with it.
    static HRESULT Create(CComModule& module, REFIID riid, void** ppv)
    {
        auto* obj = new Derived(module);
        IDispatch* disp = static_cast<IDispatch*>(obj);
        // The control's "initialise": the last database of its kind.
        try {
            obj->m_control.Initialize();
        } catch (CException* e) {
            // A last database that can't be loaded doesn't stop the creation; the control then
            // starts without one.
            e->Delete();
        } catch (...) {
            disp->Release();
            throw;
        }
        HRESULT hr = disp->QueryInterface(riid, ppv);
        disp->Release();
        return hr;
    }

    // The object has two interface bases and so two IUnknown parts. IControlInHost is answered
    // here, while IUnknown always goes through the IDispatch part, because COM identity needs the
    // same pointer for each such query.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (ppv && IsEqualIID(riid, IID_IControlInHost)) {
            *ppv = static_cast<IControlInHost*>(this);
            InternalAddRef();
            return S_OK;
        }
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch, &m_iid});
    }
    STDMETHOD_(ULONG, AddRef)() override { return InternalAddRef(); }
    STDMETHOD_(ULONG, Release)() override { return InternalRelease(); }

    // ---- IControlInHost
    STDMETHOD(CreateInHost)(HWND host, HWND* surface) override
    {
        if (!host || !surface)
            return E_INVALIDARG;
        // CreateWindows returns null if the surface already exists, so a second call without
        // DestroyInHost in between ends in E_FAIL.
        return ComGuardedCall([&] {
            *surface = m_control.CreateWindows(host);
            return *surface ? S_OK : E_FAIL;
        });
    }
    // No events: the event interfaces are empty.
    STDMETHOD(SetEventSink)(IDispatch*) override { return S_OK; }
    // Succeeds without windows too, and the control keeps its database and selection, so
    // CreateInHost may follow again.
    STDMETHOD(DestroyInHost)() override
    {
        return ComGuardedCall([&] {
            m_control.DestroyWindows();
            return S_OK;
        });
    }

    CString GetPath() { return m_control.GetPath(); }
    void SetPath(const CString& path) { m_control.SetPath(path); }
    CTableControl& Control() { return m_control; }

protected:
    // Terminate has to run in the destructor body, while m_control still exists; the member's own
    // destructor then removes windows that are left.
    ~CTableControlObject() override
    {
        // The control's "terminate": its path is offered to the next one.
        m_control.Terminate();
    }
    CTableControl m_control;
    // Held by reference, so the id passed in must outlive the object; both derived classes pass
    // namespace-scope constants.
    const IID& m_iid;
};

class CCrossTab final : public CTableControlObject<CCrossTab> {
public:
    explicit CCrossTab(CComModule& module) : CTableControlObject(module, kCrossKind, IID__CrossTab) {}

    CString GetProfileName() { return m_control.GetItemText(); }
    CString GetProfileType() { return m_control.GetTypeText(); }
    // The field names given to ReadValue must also stand in kCrossKind, since that list is what
    // guarantees the field in a listed table.
    double GetIy() { return m_control.ReadValue("Iy"); }
    double GetA() { return m_control.ReadValue("A"); }

    // Built on the first call and shared by all objects of the class. A null setter makes a
    // property read-only; Path alone has both functions.
    static const CDispTable& GetDispTable()
    {
        static const CDispTable table(
            IID__CrossTab,
            {
                DispProperty("ProfileName", kCrossProfileName, VT_BSTR, DispFn<&CCrossTab::GetProfileName>, nullptr),
                DispProperty("ProfileType", kCrossProfileType, VT_BSTR, DispFn<&CCrossTab::GetProfileType>, nullptr),
                DispProperty("Iy", kCrossIy, VT_R8, DispFn<&CCrossTab::GetIy>, nullptr),
                DispProperty("A", kCrossA, VT_R8, DispFn<&CCrossTab::GetA>, nullptr),
                DispProperty("Path", kCrossPath, VT_BSTR, DispFn<&CCrossTab::GetPath>, DispFn<&CCrossTab::SetPath>),
            },
            "_CrossTab");
        return table;
    }
};

class CMatTab final : public CTableControlObject<CMatTab> {
public:
    explicit CMatTab(CComModule& module) : CTableControlObject(module, kMatKind, IID__MatTab) {}

    double GetE() { return m_control.ReadValue("E"); }

    // DISPIDs count per interface: 0x68030000 is E here but ProfileName in CCrossTab, and Path is
    // 0x68030001 here but 0x68030004 there. A client must not carry them from one control to the
    // other.
    static const CDispTable& GetDispTable()
    {
        static const CDispTable table(
            IID__MatTab,
            {
                DispProperty("E", kMatE, VT_R8, DispFn<&CMatTab::GetE>, nullptr),
                DispProperty("Path", kMatPath, VT_BSTR, DispFn<&CMatTab::GetPath>, DispFn<&CMatTab::SetPath>),
            },
            "_MatTab");
        return table;
    }
};

// The event interfaces are listed as well, although SetEventSink accepts a sink without keeping
// it.
const CComTypeLibInfo g_typeLib{&LIBID_Yrttools,
                                1,
                                0,
                                0,
                                "Yrttools",
                                {{&IID__CrossTab, "_CrossTab"},
                                 {&DIID___CrossTab, "__CrossTab"},
                                 {&IID__MatTab, "_MatTab"},
                                 {&DIID___MatTab, "__MatTab"}}};

// Ties each class id and ProgID to the Create function of its class. "Apartment" has COM call an
// object on the thread that created it, which its windows need.
CComModule g_module({{&CLSID_CrossTab, "Yrttools.CrossTab", "Yrttools.CrossTab", nullptr, "Apartment",
                      &LIBID_Yrttools, true, &CCrossTab::Create},
                     {&CLSID_MatTab, "Yrttools.MatTab", "Yrttools.MatTab", nullptr, "Apartment", &LIBID_Yrttools,
                      true, &CMatTab::Create}},
                    &g_typeLib);

} // namespace

TRAMELO_COM_SERVER_ENTRY_POINTS(g_module)
