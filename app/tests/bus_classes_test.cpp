// The program's classes as local servers on a private session bus: the
// processes "Tramelo.Document" and "Kovalin.System" get, a client that leaves
// without releasing, and calls that fail while the program goes on.
#include "com/bus.h"
#include "com/client.h"
#include "com/tests/privatebus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const CLSID CLSID_Document = {0xD49501B4, 0xD0CA, 0x11CF, {0xA3, 0x6B, 0x00, 0x00, 0xC0, 0xD2, 0x7E, 0x64}};
const CLSID CLSID_System = {0xF5A6AE69, 0x6690, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};

// One argument, in declared order.
struct Arg {
    // The constructors convert implicitly, so a call can list plain values, and the C++ type fixes
    // the variant's type: 0.0 travels as VT_R8, 0 as VT_I4. There is no destructor, so whoever
    // copies var must also clear it, or the string's BSTR leaks.
    Arg(double v) { VariantInit(&var); var.vt = VT_R8; var.dblVal = v; }
    Arg(int v) { VariantInit(&var); var.vt = VT_I4; var.lVal = v; }
    Arg(const char* s) { VariantInit(&var); var.vt = VT_BSTR; var.bstrVal = AfxAllocSysString(CString(s)); }
    VARIANT var;
};

// Calls by name, as a script client does.
class Client {
public:
    // Takes over the caller's reference without an AddRef; the destructor gives it back. A test
    // that releases by hand must set disp to null afterwards, or the reference is released twice.
    explicit Client(IDispatch* d) : disp(d) {}
    ~Client()
    {
        if (disp)
            disp->Release();
    }

    HRESULT Call(const char* name, std::initializer_list<Arg> args, VARIANT* result)
    {
        std::u16string wide = CString(name).ToUtf16();
        LPOLESTR names[] = {wide.data()};
        DISPID id = 0;
        HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        std::vector<VARIANT> block(args.size());
        // DISPPARAMS holds arguments last first, so the block is filled from its end: {1.0, 2.0,
        // 0.0} puts 1.0 in block[2] and 0.0 in block[0]. This runs before the lookup result is
        // tested, so that strings are freed below even when the name is unknown.
        size_t i = args.size();
        for (const Arg& a : args)
            block[--i] = a.var;
        if (SUCCEEDED(hr)) {
            DISPPARAMS params{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
            hr = disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
        }
        // The block holds flat copies of the Arg variants, so clearing it here frees a string's
        // BSTR exactly once.
        for (VARIANT& v : block)
            VariantClear(&v);
        return hr;
    }
    VARIANT Value(const char* name, std::initializer_list<Arg> args, VARTYPE vt)
    {
        VARIANT r;
        VariantInit(&r);
        EXPECT_EQ(Call(name, args, &r), S_OK) << name;
        EXPECT_EQ(r.vt, vt) << name;
        return r;
    }
    int I2(const char* name, std::initializer_list<Arg> args) { return Value(name, args, VT_I2).iVal; }

    IDispatch* disp;
};

class ProgramOnTheBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registration comes between Prepare and Launch, so the bus starts with the classes
        // already in place. ASSERT leaves this function at the first failure, and the bus is then
        // not launched.
        ASSERT_TRUE(s_bus.Prepare());
#ifdef QUADRION_LIBRARY
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
#endif
        for (auto [clsid, progId] : {std::pair{&CLSID_Document, "Tramelo.Document"},
                                      std::pair{&CLSID_System, "Kovalin.System"}})
            ASSERT_EQ(ComRegisterLocalServer(*clsid, progId, progId, TRAMELO_PROGRAM), S_OK);
        ASSERT_TRUE(s_bus.Launch());
    }
    static void TearDownTestSuite() { s_bus.Stop(); }

    static IDispatch* Create(REFCLSID clsid)
    {
        IDispatch* d = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d)),
                  S_OK);
        return d;
    }

    // The process that serves a proxy.
    static int ServerOf(IDispatch* d)
    {
        // 0 stands for a null pointer or one that is no bus proxy; otherwise the bus itself
        // resolves the proxy's service name to a process id.
        CString service;
        if (!d || !ComBusProxyAddress(d, &service, nullptr))
            return 0;
        const int pid = static_cast<int>(
            QDBusConnection::sessionBus().interface()->servicePid(QString::fromUtf8(service.GetString())).value());
        s_bus.NoteServer(pid);
        return pid;
    }

    static PrivateBus s_bus;
};

PrivateBus ProgramOnTheBus::s_bus;

TEST_F(ProgramOnTheBus, BadCallsFailAndTheProgramGoesOn)
{
    Client c(Create(CLSID_Document));
    ASSERT_NE(c.disp, nullptr);
    const int pid = ServerOf(c.disp);
    ASSERT_GT(pid, 0);
    VARIANT r;
    VariantInit(&r);
    // This one fails in the name lookup and does not reach Invoke. The two calls after it pass the
    // lookup and are refused for their arguments: two instead of three, then a text where a number
    // belongs.
    EXPECT_EQ(c.Call("KeinSolcherName", {}, &r), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(c.Call("CreateVertex", {0.0, 0.0}, &r), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(c.Call("CreateVertex", {0.0, "null", 0.0}, &r), DISP_E_TYPEMISMATCH);
    // A path the program never handed out.
    {
        CString service;
        ASSERT_TRUE(ComBusProxyAddress(c.disp, &service, nullptr));
        // Built by hand, past the proxy, to reach an object path of the test's choosing. The error
        // text must open with the HRESULT, here RPC_E_DISCONNECTED.
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromUtf8(service.GetString()),
                                                        "/org/tramelo/Object/987654", "org.tramelo.Dispatch",
                                                        "GetIDsOfNames");
        m << QStringList{"CreateVertex"};
        QDBusMessage reply = QDBusConnection::sessionBus().call(m);
        EXPECT_EQ(reply.errorName(), QString("org.tramelo.Error"));
        EXPECT_TRUE(reply.errorMessage().startsWith("0x80010108 ")) << reply.errorMessage().toStdString();
    }
    // Number 1 shows that the refused calls left no vertex behind; the unchanged process id after
    // it shows that the server was not restarted in between.
    EXPECT_EQ(c.I2("CreateVertex", {1.0, 2.0, 0.0}), 1);
    EXPECT_EQ(ServerOf(c.disp), pid);
    c.disp->Release();
    c.disp = nullptr;
    EXPECT_TRUE(PrivateBus::WaitGone(pid, 30));
}

TEST_F(ProgramOnTheBus, DocumentsShareAProcessSystemsGetOneEach)
{
    Client d1(Create(CLSID_Document)), d2(Create(CLSID_Document));
    ASSERT_NE(d1.disp, nullptr);
    ASSERT_NE(d2.disp, nullptr);
    EXPECT_EQ(ServerOf(d1.disp), ServerOf(d2.disp));

    Client s1(Create(CLSID_System)), s2(Create(CLSID_System));
    ASSERT_NE(s1.disp, nullptr);
    ASSERT_NE(s2.disp, nullptr);
    const int p1 = ServerOf(s1.disp), p2 = ServerOf(s2.disp);
    EXPECT_GT(p1, 0);
    EXPECT_NE(p1, p2);

    // The process ids are collected while the proxies still live, since ServerOf needs a proxy to
    // ask.
    std::vector<int> pids = {ServerOf(d1.disp), p1, p2};
    for (Client* c : {&d1, &d2, &s1, &s2}) {
        c->disp->Release();
        c->disp = nullptr;
    }
    for (int pid : pids)
        EXPECT_TRUE(PrivateBus::WaitGone(pid, 30)) << pid;
}

TEST_F(ProgramOnTheBus, AClientLeavingWithoutReleaseLetsTheProgramEnd)
{
    // The script's output begins with the server's process id. atoi gives 0 when there is no
    // leading number, and the assertion then shows the output.
    const std::string out = PrivateBus::Run(std::string(PYTHON3_PATH) + " " + BUS_LEAVE_PY);
    const int pid = std::atoi(out.c_str());
    ASSERT_GT(pid, 0) << out;
    s_bus.NoteServer(pid);
    EXPECT_TRUE(PrivateBus::WaitGone(pid, 30));
}

} // namespace
