// A local server program for the bridge's tests. Started by the bus with
// /Automation; it ends when its last object is gone, or a minute after its
// start without any.
#include "busserver.h"

#include "com/bus.h"
#include "com/client.h"
#include "com/dispimpl.h"
#include "com/server.h"
#include "ui/wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Serves two test classes from one program: a multiple-use and a single-use class object, both
// making the same kind of thing. The bus delivers calls while main pumps messages, and the
// dispatch table leads them to the methods. The things share a live count and a text log per
// process, from which the tests read how calls and nested loops followed each other. The pump ends
// through a quit message, posted when the last object goes or by the start-up timer.
int g_live = 0;
// Set by the first object and never reset, so the timer in main can tell whether a client has ever
// come.
bool g_created = false;
CString g_log;

class CBusThing final : public CDispatchImpl<CBusThing>, public CComObjectRoot {
public:
    explicit CBusThing(short level) : m_level(level)
    {
        ++g_live;
        g_created = true;
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch});
    }
    TRAMELO_COM_REFCOUNT()

    double Add(double a, double b) { return a + b; }
    CString GetName() { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    // The new object starts with one reference, which passes to the caller with the result.
    IDispatch* Child() { return new CBusThing(static_cast<short>(m_level + 1)); }
    HRESULT LevelOf(IDispatch* obj, short* level)
    {
        if (!obj) {
            *level = -1;
            return S_OK;
        }
        // An object argument arrives as the server's own object rather than a proxy, so the cast
        // can reach its level. An object of another class gives E_INVALIDARG.
        auto* thing = dynamic_cast<CBusThing*>(obj);
        if (!thing)
            return E_INVALIDARG;
        *level = thing->m_level;
        return S_OK;
    }
    LONG Pid() { return static_cast<LONG>(getpid()); }
    // A modal loop that runs until `calls` calls wait (ten seconds at most).
    static void NestUntil(LONG calls)
    {
        QElapsedTimer clock;
        clock.start();
        // The loop goes on as long as the condition holds; the clock keeps a missing call from
        // hanging the server.
        AfxRunModalLoop([&] { return ComPendingBusCalls() < calls && clock.elapsed() < 10000; });
    }
    LONG Nest(LONG calls)
    {
        g_log += "(";
        NestUntil(calls);
        g_log += ")";
        // Counted after the loop has ended: calls that arrived meanwhile are still waiting, since
        // this one has not returned yet.
        return ComPendingBusCalls();
    }
    // A nested loop the program starts by itself, not inside a call.
    void NestLater(LONG calls)
    {
        // The zero timer lets this call return before the loop begins. The lambda copies calls and
        // does not use the object, which may be released before the timer fires.
        QTimer::singleShot(0, [calls] {
            g_log += "[";
            NestUntil(calls);
            CString n;
            n.Format("]%d", ComPendingBusCalls());
            g_log += n;
        });
    }
    void Append(const CString& text) { g_log += text; }
    CString Log() { return g_log; }
    LONG Live() { return g_live; }
    void Raise(const char* text) { AfxThrowOleDispatchException(1001, text); }
    short GetLevel() { return m_level; }

    static const CDispTable& GetDispTable()
    {
        static const IID iid = {0x6E0B3F13, 0x2C4A, 0x4D7E, {0x9A, 0x51, 0x0B, 0x7C, 0x3E, 0x12, 0x84, 0x03}};
        // Built once, on first use. LevelOf goes through DispHrRet because it returns an HRESULT
        // and delivers its result through a pointer; Level has no setter and is read-only.
        static const CDispTable table(
            iid,
            {
                DispMethod("Add", kBusAdd, VT_R8, {{"a", VT_R8}, {"b", VT_R8}}, DispFn<&CBusThing::Add>),
                DispProperty("Name", kBusName, VT_BSTR, DispFn<&CBusThing::GetName>, DispFn<&CBusThing::SetName>),
                DispMethod("Child", kBusChild, VT_DISPATCH, {}, DispFn<&CBusThing::Child>),
                DispMethod("LevelOf", kBusLevelOf, VT_I2, {{"obj", VT_DISPATCH}}, DispHrRet<&CBusThing::LevelOf>),
                DispMethod("Pid", kBusPid, VT_I4, {}, DispFn<&CBusThing::Pid>),
                DispMethod("Nest", kBusNest, VT_I4, {{"calls", VT_I4}}, DispFn<&CBusThing::Nest>),
                DispMethod("Append", kBusAppend, VT_EMPTY, {{"text", VT_BSTR}}, DispFn<&CBusThing::Append>),
                DispMethod("Log", kBusLog, VT_BSTR, {}, DispFn<&CBusThing::Log>),
                DispMethod("Live", kBusLive, VT_I4, {}, DispFn<&CBusThing::Live>),
                DispMethod("Raise", kBusRaise, VT_EMPTY, {{"text", VT_BSTR}}, DispFn<&CBusThing::Raise>),
                DispProperty("Level", kBusLevel, VT_I2, DispFn<&CBusThing::GetLevel>, nullptr),
                DispMethod("NestLater", kBusNestLater, VT_EMPTY, {{"calls", VT_I4}}, DispFn<&CBusThing::NestLater>),
            },
            "IBusTest");
        return table;
    }

private:
    // Private, so that outside code cannot delete a thing directly; InternalRelease reaches it
    // through the virtual destructor of the base.
    ~CBusThing() override { --g_live; }

    short m_level;
    CString m_name = "Stab";
};

class CBusThingFactory final : public IClassFactory, public CComObjectRoot {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    TRAMELO_COM_REFCOUNT()
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* obj = new CBusThing(0);
        // On success the caller's reference comes from here, and the Release below drops the one
        // from new. On failure that Release frees the object.
        HRESULT hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

void LastObjectGone() { PostQuitMessage(0); }

} // namespace

int main(int argc, char** argv)
{
    bool automation = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "/Automation") == 0 || std::strcmp(argv[i], "--automation") == 0)
            automation = true;
    if (!automation) {
        std::fprintf(stderr, "Dieses Programm startet nur mit /Automation.\n");
        return 2;
    }
    AfxEnsureQtApp();
    AfxSetHeadless(false); // the nested loop waits in real time

    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    CString message;
    // Registers the program under the path it really runs from; the second call is skipped if the
    // first fails, so message belongs to the failure.
    if (FAILED(ComRegisterLocalServer(CLSID_BusTest, "Tramelo.BusTest", "BusTest", self, &message)) ||
        FAILED(ComRegisterLocalServer(CLSID_BusTestSingle, "Tramelo.BusTestSingle", "BusTestSingle", self, &message))) {
        std::fprintf(stderr, "%s\n", message.GetString());
        return 1;
    }

    auto* multi = new CBusThingFactory;
    auto* single = new CBusThingFactory;
    DWORD c1 = 0, c2 = 0;
    HRESULT hr1 = CoRegisterClassObject(CLSID_BusTest, multi, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &c1);
    HRESULT hr2 = CoRegisterClassObject(CLSID_BusTestSingle, single, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &c2);
    // The registrations hold the factories from here on; after a failed one, this release frees
    // its factory.
    multi->Release();
    single->Release();
    if (FAILED(hr1) || FAILED(hr2)) {
        std::fprintf(stderr, "%s\n", ComErrorText(FAILED(hr1) ? hr1 : hr2).GetString());
        return 1;
    }
    ComSetBusLastObjectHandler(&LastObjectGone);
    QTimer::singleShot(60000, [] {
        if (!g_created || ComBusObjectCount() == 0)
            PostQuitMessage(0);
    });
    // The work happens inside the pump, which returns false once the quit message arrives.
    while (AfxPumpMessage()) {
    }
    // Gives up the class objects after the pump has ended, which releases the factories.
    CoRevokeClassObject(c1);
    CoRevokeClassObject(c2);
    return 0;
}
