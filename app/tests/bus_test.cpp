// The real program started by the bus as a hidden server and driven by a
// client process through proxies: a private session bus with its own
// service folder.
#include "app/rgbimage.h"
#include "app/tramodoc.h"
#include "com/bus.h"
#include "com/client.h"
#include "com/tests/privatebus.h"
#include "model/automation.h"

#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

struct Arg {
    // An int travels as VT_I4 and a double as VT_R8, so 1 and 1.0 are different arguments in the
    // calls below. A string's BSTR is freed by Call, as Arg has no destructor.
    Arg(double v) { VariantInit(&var); var.vt = VT_R8; var.dblVal = v; }
    Arg(int v) { VariantInit(&var); var.vt = VT_I4; var.lVal = v; }
    Arg(const char* s) { VariantInit(&var); var.vt = VT_BSTR; var.bstrVal = AfxAllocSysString(CString(s)); }
    VARIANT var;
};

// A call by DISPID; the result variant (VT_EMPTY after a failure).
VARIANT Call(IDispatch* d, DISPID id, std::initializer_list<Arg> args, HRESULT* hr = nullptr)
{
    // Invoke expects the arguments last first: {1, 2} gives block[1] = 1 and block[0] = 2.
    std::vector<VARIANT> block(args.size());
    size_t i = args.size();
    for (const Arg& a : args)
        block[--i] = a.var;
    DISPPARAMS params{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
    VARIANT r;
    VariantInit(&r);
    const HRESULT h = d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &r, nullptr, nullptr);
    if (hr)
        *hr = h;
    for (VARIANT& v : block)
        VariantClear(&v);
    return r;
}

double R8(IDispatch* d, DISPID id, std::initializer_list<Arg> args)
{
    VARIANT r = Call(d, id, args);
    return r.vt == VT_R8 ? r.dblVal : -1.0e300;
}

class TramoOverTheBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(s_bus.Prepare());
        // Both registrations are done before Launch, so the bus finds the service when it starts.
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
        CString message;
        ASSERT_EQ(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", TRAMELO_PROGRAM,
                                         &message), S_OK)
            << message.GetString();
        ASSERT_TRUE(s_bus.Launch());
    }
    static void TearDownTestSuite() { s_bus.Stop(); }

    static int ServerPid()
    {
        // Asks the bus who owns the name at this moment, so a server that had been replaced would
        // show up as a different id; 0 means nobody owns it.
        auto reply = QDBusConnection::sessionBus().interface()->servicePid("org.tramelo.Tramelo.Document");
        const int pid = reply.isValid() ? static_cast<int>(reply.value()) : 0;
        if (pid)
            s_bus.NoteServer(pid);
        return pid;
    }

    static inline PrivateBus s_bus;
};

TEST_F(TramoOverTheBus, TheProgramCalculatesABeamForAClientAndEndsAfterIt)
{
    IDispatch* a = nullptr;
    IDispatch* b = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    const int pid = ServerPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_EQ(ServerPid(), pid) << "two documents share one program";

    EXPECT_EQ(Call(a, 1, {0.0, 0.0, 0.0}).iVal, 1);
    EXPECT_EQ(Call(a, 1, {4.0, 0.0, 0.0}).iVal, 2);
    // The two vertices just made, numbers 1 and 2, are the ends of this beam, so they have to
    // exist first.
    EXPECT_EQ(Call(a, 2, {1, 2}).iVal, 1);
    Call(a, 3, {1, 210000.0, 1.2e-5});
    Call(a, 4, {1, 100.0, 10000.0, 10000.0, 0.0});
    Call(a, 5, {1, 1, -1.0});
    Call(a, 5, {1, 2, -1.0});
    Call(a, 5, {2, 2, -1.0});
    EXPECT_NE(Call(a, 18, {"Last", 1, 10.0, 0.0, 3.14159265358979 / 2.0}).boolVal, 0);
    EXPECT_NE(Call(a, 19, {"LF", "Last", 1.0}).boolVal, 0);
    EXPECT_NE(Call(a, 20, {"LF"}).boolVal, 0);
    // The beam is 4 long, held at both ends and loaded with 10: the moment at half length is 10 *
    // 4 * 4 / 8 = 20, and the shear force at the ends is 10 * 4 / 2 = 20.
    EXPECT_NEAR(R8(a, 21, {"LF", 1, 0.5, "M", "KNm"}), 20.0, 1e-6);
    EXPECT_NEAR(R8(a, 29, {"LF", 1, "V", "KN"}), 20.0, 1e-6);
    // A shear force asked for in a moment's unit gives 0.0 and not R8's marker value, so the call
    // itself still returns a VT_R8.
    EXPECT_EQ(R8(a, 29, {"LF", 1, "V", "KNm"}), 0.0);
    // The other document is a document of its own.
    EXPECT_EQ(Call(b, 1, {0.0, 0.0, 0.0}).iVal, 1);

    a->Release();
    b->Release();
    EXPECT_TRUE(PrivateBus::WaitGone(pid, 20)) << "the server ends with its last document";
}

TEST_F(TramoOverTheBus, AScriptCalculatesABeamByNameAndSketchesIt)
{
    const std::string png = s_bus.Dir() + "/balken.png";
    // BUS_BEAM_PY is joined by literal concatenation, so it must be defined as a quoted string.
    // The script gets the picture's path as its argument.
    const std::string out = PrivateBus::Run("/usr/bin/python3 " BUS_BEAM_PY " " + png);
    EXPECT_NE(out.find("M 20.000000"), std::string::npos) << out;
    EXPECT_NE(out.find("V 20.000000"), std::string::npos) << out;
    CRgbImage image;
    ASSERT_EQ(image.ReadFile(png.c_str()), 0u) << out;
    EXPECT_GE(image.GetWidth(), 472u);
}

} // namespace
