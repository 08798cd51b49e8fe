// The server as a client reaches it: registered into the test's own
// registry, created by ProgID and driven through IDispatch.
#include "com/client.h"
#include "com/dispdriver.h"
#include "reg/registry.h"
#include "solver/quadrion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Relative to HKEY_CLASSES_ROOT, like every key passed to the helpers below.
const char* const kClassKey = "CLSID\\{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}";

// Text of a key's unnamed value. A failed read gives a marker instead of an empty string, so a
// failing expectation shows whether the key was absent or merely empty.
std::string DefaultValue(const std::string& key)
{
    char buffer[1024] = {};
    LONG size = sizeof(buffer);
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// Same marker as DefaultValue, for a value with a name; it is returned both when the key does not
// open and when the value cannot be read.
std::string NamedValue(const std::string& key, const char* name)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "<missing>";
    char buffer[1024] = {};
    DWORD size = sizeof(buffer), type = 0;
    const LONG rc = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // Closed before the result is looked at, so that the handle is released on both outcomes.
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

// Any failure to open counts as absent, which is what the check after unregistering relies on.
bool KeyExists(const std::string& key)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// The calculation driver's calls, by DISPID.
class Solver : public COleDispatchDriver {
public:
    // Pattern of all the wrappers: the DISPID, the type of the result and where to put it, then a
    // list of argument types and the arguments themselves. The arguments are variadic, so the list
    // must match them in number, order and type; the compiler does not check it. A failing call
    // surfaces as an exception, which Raised turns into a status.
    short CreateKnode(double x, double y)
    {
        short n = 0;
        // The VTS macros are string literals, so writing them side by side joins them into one
        // zero-terminated list.
        static const BYTE parms[] = VTS_R8 VTS_R8;
        InvokeHelper(1, DISPATCH_METHOD, VT_I2, &n, parms, x, y);
        return n;
    }
    // Each knode number is followed by its own flag: a with ha, then b with hb.
    short CreateBeam(short a, short ha, short b, short hb)
    {
        short n = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        InvokeHelper(2, DISPATCH_METHOD, VT_I2, &n, parms, a, ha, b, hb);
        return n;
    }
    void DefineMaterial(short nr, double E, double alphaT)
    {
        static const BYTE parms[] = VTS_I2 VTS_R8 VTS_R8;
        // VT_EMPTY with a null pointer stands for a method without a result.
        InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, E, alphaT);
    }
    void DefineCrossSection(short nr, double A, double Iy, double Iz)
    {
        static const BYTE parms[] = VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, A, Iy, Iz);
    }
    void DefineFix(short nr, short dof, double c)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8;
        InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, dof, c);
    }
    // p1 and p2 are the two intensities; the beam test passes the same value twice for a uniform
    // load.
    void SetBeamLoadCipo(short nr, short lc, double p1, double p2, double alpha)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, p1, p2, alpha);
    }
    void SetBeamLoadSingle(short nr, short lc, short id, double p, double a, double alpha)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, id, p, a, alpha);
    }
    void SetBeamLoadTri(short nr, short lc, double p, double a, double alpha)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, p, a, alpha);
    }
    void SetKnodeLoad(short nr, short lc, short id, double f, double a)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8;
        InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, id, f, a);
    }
    void Calculate(short lc) { static const BYTE parms[] = VTS_I2;
 InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, lc); }
    // The minimum flag travels as a short, not as a boolean; the beam test passes 0 to get the
    // largest moment.
    double GetMinMaxResult(short nr, short lc, short id, short minimum)
    {
        double v = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        InvokeHelper(11, DISPATCH_METHOD, VT_R8, &v, parms, nr, lc, id, minimum);
        return v;
    }
    // Here the double sits between shorts, so the type list cannot be copied from the neighbouring
    // wrappers.
    double GetXiResult(short nr, short lc, double xi, short id)
    {
        double v = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_I2;
        InvokeHelper(12, DISPATCH_METHOD, VT_R8, &v, parms, nr, lc, xi, id);
        return v;
    }
    // VTS_NONE is the empty list, for a method that takes no arguments.
    void ResetSystem() { static const BYTE parms[] = VTS_NONE;
 InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, parms); }
    double GetSupportResult(short nr, short lc, short id)
    {
        double v = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2;
        InvokeHelper(14, DISPATCH_METHOD, VT_R8, &v, parms, nr, lc, id);
        return v;
    }
    // The result goes through an untyped pointer, so VT_I2 has to go with a short variable, just
    // as VT_R8 goes with a double in the wrappers around it.
    short NumResult(short nr, short lc, short id)
    {
        short n = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2;
        InvokeHelper(15, DISPATCH_METHOD, VT_I2, &n, parms, nr, lc, id);
        return n;
    }
    // Points count from 0; with the 42 points the beam test expects, index 41 is the last.
    double GetResultX(short nr, short lc, short id, short index)
    {
        double v = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        InvokeHelper(16, DISPATCH_METHOD, VT_R8, &v, parms, nr, lc, id, index);
        return v;
    }
    double GetResultY(short nr, short lc, short id, short index)
    {
        double v = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        InvokeHelper(17, DISPATCH_METHOD, VT_R8, &v, parms, nr, lc, id, index);
        return v;
    }
    // The highest DISPID of the interface; the tests below expect 19 to be refused and the type
    // information to list 18 functions.
    void SetN(short nr, short lc, double n)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8;
        InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, n);
    }
};

// The status a failing call raises, S_OK when it does not fail.
template <class F> SCODE Raised(F call)
{
    // COleException is itself a CException, so its handler must come first or the more general one
    // would take it and lose the status.
    try {
        call();
    } catch (COleException* e) {
        // Copied out before Delete, which may free the exception object.
        const SCODE sc = e->m_sc;
        e->Delete();
        return sc;
    } catch (CException* e) {
        e->Delete();
        // A status that no case in these tests expects, so an exception of another kind shows up
        // as a mismatch.
        return E_UNEXPECTED;
    }
    return S_OK;
}

// Registers the server before each test. The registration test ends by removing it, so the tests
// do not depend on the order in which they run.
class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        CString message;
        // False registers and true unregisters. A fatal failure here keeps the test body from
        // running, and the message tells why.
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY, false, &message), S_OK) << message.GetString();
    }
};

// Checks the class key, then both ProgIDs and their way back to the class, and finally that
// unregistering removes them again.
TEST_F(Server, RegistersItsClassProgIdsAndTypeLibrary)
{
    EXPECT_EQ(DefaultValue(kClassKey), "StructuralSystem Class");
    EXPECT_EQ(DefaultValue(std::string(kClassKey) + "\\ProgID"), "Quadrion.StructuralSystem.1");
    EXPECT_EQ(DefaultValue(std::string(kClassKey) + "\\VersionIndependentProgID"), "Quadrion.StructuralSystem");
    EXPECT_TRUE(KeyExists(std::string(kClassKey) + "\\Programmable"));
    EXPECT_EQ(NamedValue(std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"), "Apartment");
    // Only part of the path is compared, since the directory depends on where the library was
    // built.
    EXPECT_NE(DefaultValue(std::string(kClassKey) + "\\InprocServer32").find("Quadrion"), std::string::npos);
    EXPECT_EQ(DefaultValue(std::string(kClassKey) + "\\TypeLib"), "{C91E8973-8C4A-11D3-9FBE-006008A0AEA7}");
    EXPECT_EQ(DefaultValue("Quadrion.StructuralSystem.1"), "StructuralSystem Class");
    EXPECT_EQ(DefaultValue("Quadrion.StructuralSystem"), "StructuralSystem Class");
    // The name without a version leads to the current versioned one through CurVer.
    EXPECT_EQ(DefaultValue("Quadrion.StructuralSystem\\CurVer"), "Quadrion.StructuralSystem.1");
    EXPECT_EQ(DefaultValue("Quadrion.StructuralSystem\\CLSID"), "{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}");
    EXPECT_EQ(DefaultValue("Quadrion.StructuralSystem.1\\CLSID"), "{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}");
    // Both names must resolve to the same class through the COM lookup as well, not just in the
    // raw keys.
    for (const char* progId : {"Quadrion.StructuralSystem", "Quadrion.StructuralSystem.1"}) {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_StructuralSystem));
    }

    CString message;
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY, true, &message), S_OK) << message.GetString();
    EXPECT_FALSE(KeyExists(kClassKey));
    EXPECT_FALSE(KeyExists("Quadrion.StructuralSystem"));
    CLSID clsid{};
    // The lookup must fail too, not only the keys be gone.
    EXPECT_NE(CLSIDFromProgID("Quadrion.StructuralSystem", &clsid), S_OK);
}

// Compares the server with closed formulas. With these numbers the midspan moment is 0.012 · 25 /
// 8 = 0.0375, each support force 0.03 and the midspan deflection about 0.005565.
TEST_F(Server, CalculatesASimplySupportedBeamThroughDispatch)
{
    Solver s;
    ASSERT_TRUE(s.CreateDispatch("Quadrion.StructuralSystem"));
    const double L = 5.0, q = 0.012, E = 210000.0, Iy = 8.356e-5;
    EXPECT_EQ(s.CreateKnode(0, 0), 1);
    EXPECT_EQ(s.CreateKnode(L, 0), 2);
    EXPECT_EQ(s.CreateBeam(1, 0, 2, 0), 1);
    s.DefineMaterial(1, E, 1.2e-5);
    s.DefineCrossSection(1, 53.8e-4, Iy, 603.8e-8);
    s.SetN(1, 1, 0.0);
    // Knode 1 is held in both directions and knode 2 only in the second, which makes the beam
    // statically determinate. Without the first of these three calls it would be the kinematic
    // frame of the test further down.
    s.DefineFix(1, 1, -1.0);
    s.DefineFix(1, 2, -1.0);
    s.DefineFix(2, 2, -1.0);
    // Equal intensities make the load uniform, and the angle of pi / 2 sets it across the beam, as
    // the bending formulas require.
    s.SetBeamLoadCipo(1, 1, q, q, kPi / 2);
    s.Calculate(1);
    EXPECT_NEAR(s.GetXiResult(1, 1, 0.5, 1), q * L * L / 8, 1e-12);
    // The largest moment of this load lies at midspan, so the search for the extreme must agree
    // with the value at xi = 0.5.
    EXPECT_NEAR(s.GetMinMaxResult(1, 1, 0, 0), q * L * L / 8, 1e-12);
    EXPECT_NEAR(s.GetXiResult(1, 1, 0.5, 7), 5 * q * std::pow(L, 4) / (384 * E * Iy), 1e-12);
    EXPECT_NEAR(s.GetSupportResult(1, 1, 1), q * L / 2, 1e-12);
    EXPECT_NEAR(s.GetSupportResult(2, 1, 1), q * L / 2, 1e-12);
    // The number of points depends on the result asked for: 42 for id 2 and 21 for id -3.
    EXPECT_EQ(s.NumResult(1, 1, 2), 42);
    EXPECT_EQ(s.NumResult(1, 1, -3), 21);
    EXPECT_NEAR(s.GetResultX(1, 1, 1, 41), L, 1e-12);
    // At index 0, the left end, the shear force equals the support force qL/2.
    EXPECT_NEAR(s.GetResultY(1, 1, 2, 0), q * L / 2, 1e-12);
    s.ResetSystem();
    EXPECT_EQ(s.CreateKnode(1, 1), 1);  // numbering starts again
}

// Runs a table of calls against one server and compares the status of each, then talks to the
// dispatch interface directly.
TEST_F(Server, RefusesBadArgumentsWithTheirStatus)
{
    Solver s;
    ASSERT_TRUE(s.CreateDispatch("Quadrion.StructuralSystem"));
    // Knode 3 lies on knode 1 on purpose: a beam between them has zero length, and as no beam uses
    // it, fixing it must be refused too.
    s.CreateKnode(0, 0), s.CreateKnode(3, 0), s.CreateKnode(0, 0);
    EXPECT_EQ(s.CreateBeam(1, 0, 2, 0), 1);
    // The lambdas hold s by reference and run later, in the loop and in table order. The last two
    // rows show that asking for results before any calculation raises no error.
    struct Case {
        const char* what;
        std::function<void()> call;
        SCODE expected;
    } cases[] = {
        {"same knode", [&] { s.CreateBeam(1, 0, 1, 0); }, E_INVALIDARG},
        {"zero length", [&] { s.CreateBeam(1, 0, 3, 0); }, E_INVALIDARG},
        {"unknown beam", [&] { s.DefineMaterial(9, 1.0, 0.0); }, E_INVALIDARG},
        {"E negative", [&] { s.DefineMaterial(1, -5.0, 0.0); }, E_INVALIDARG},
        {"Iy zero", [&] { s.DefineCrossSection(1, 1.0, 0.0, 1.0); }, E_INVALIDARG},
        {"FixId 3", [&] { s.DefineFix(1, 3, -1.0); }, E_INVALIDARG},
        {"unused knode", [&] { s.DefineFix(3, 1, -1.0); }, E_INVALIDARG},
        {"negative spring", [&] { s.DefineFix(1, 2, -3.0); }, E_INVALIDARG},
        {"position", [&] { s.SetBeamLoadSingle(1, 1, 0, 1.0, 1.2, 0.0); }, E_INVALIDARG},
        {"ForceId", [&] { s.SetKnodeLoad(1, 1, 4, 1.0, 0.0); }, E_INVALIDARG},
        {"not finite", [&] { s.SetBeamLoadTri(1, 1, NAN, 0.5, 1.0); }, E_INVALIDARG},
        {"result id", [&] { s.GetXiResult(1, 1, 0.5, 8); }, E_INVALIDARG},
        {"index", [&] { s.GetResultX(1, 1, 1, -1); }, E_INVALIDARG},
        {"fine", [&] { s.GetMinMaxResult(1, 1, 5, 0); }, S_OK},
        {"fine too", [&] { s.GetSupportResult(1, 1, 7); }, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised(c.call), c.expected) << c.what;

    // The dispatch layer's own checks.
    IDispatch* d = s.m_lpDispatch;
    // An empty argument list: too few for method 1, which takes two, while 19 is past the last
    // method and fails on the DISPID.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(d->Invoke(19, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    // Kept in named strings because the call wants pointers to writable characters.
    std::u16string name = u"GetXiResult", param = u"xi";
    LPOLESTR names[] = {name.data(), param.data()};
    DISPID ids[2] = {};
    // The first name is the method, the others its parameters, whose ids are their positions from
    // 0: nr, lc, xi gives 2 for xi.
    ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 12);
    EXPECT_EQ(ids[1], 2);
    UINT count = 0;
    EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
    // A count of 1 says that the object offers type information, which the last test reads.
    EXPECT_EQ(count, 1u);
}

// Both knodes are held only across the beam, so nothing resists the load along it. The calculation
// must raise its own status, while later queries return a marker value and raise nothing.
TEST_F(Server, KinematicFrameFailsAndAnswersNoValue)
{
    Solver s;
    ASSERT_TRUE(s.CreateDispatch("Quadrion.StructuralSystem"));
    s.CreateKnode(0, 0), s.CreateKnode(4, 0);
    s.CreateBeam(1, 0, 2, 0);
    s.DefineFix(1, 2, -1.0);
    s.DefineFix(2, 2, -1.0);
    s.SetKnodeLoad(2, 1, 0, 0.01, 0.0);
    EXPECT_EQ(Raised([&] { s.Calculate(1); }), QUADRION_E_KINEMATIC);
    // DBL_MIN is the smallest positive normal double, so it can be told from a true result of
    // zero; the comparison is exact.
    EXPECT_EQ(s.GetXiResult(1, 1, 0.5, 1), DBL_MIN);
    EXPECT_EQ(s.GetSupportResult(1, 1, 1), DBL_MIN);
}

// Calls the interface directly, without IDispatch: results come through out pointers and failures
// as return values, not exceptions.
TEST_F(Server, DualInterfaceAnswersThroughItsTable)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("Quadrion.StructuralSystem", &clsid), S_OK);
    IStructuralSystem* sys = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IStructuralSystem,
                               reinterpret_cast<void**>(&sys)),
              S_OK);
    short n = 0;
    EXPECT_EQ(sys->CreateKnode(0, 0, &n), S_OK);
    EXPECT_EQ(n, 1);
    // A missing place for the result must be refused, not written to.
    EXPECT_EQ(sys->CreateKnode(1, 0, nullptr), E_POINTER);
    IUnknown* unk = nullptr;
    EXPECT_EQ(sys->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    // Gives back the reference that the successful QueryInterface added.
    unk->Release();
    void* other = nullptr;
    EXPECT_EQ(sys->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    // Creation left one reference, the extra one has been released and the refused query added
    // none, so this release must reach zero.
    EXPECT_EQ(sys->Release(), 0u);
}

}  // namespace

namespace {

// Reads the interface's description back and checks its identity, its method names with their help
// texts, and the parameter names of one method.
TEST_F(Server, TypeInformationDescribesTheInterface)
{
    Solver s;
    ASSERT_TRUE(s.CreateDispatch("Quadrion.StructuralSystem"));
    ITypeInfo* info = nullptr;
    ASSERT_EQ(s.m_lpDispatch->GetTypeInfo(0, 0x409, &info), S_OK);
    ASSERT_NE(info, nullptr);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualIID(attr->guid, IID_IStructuralSystem));
    EXPECT_EQ(attr->cFuncs, 18);
    // The attributes belong to the type information and go back to it, after the last use of attr.
    info->ReleaseTypeAttr(attr);

    const char* const names[] = {"CreateKnode", "CreateBeam", "DefineMaterial", "DefineCrossSection",
                                 "DefineFix", "SetBeamLoadCipo", "SetBeamLoadSingle", "SetBeamLoadTri",
                                 "SetKnodeLoad", "Calculate", "GetMinMaxResult", "GetXiResult",
                                 "ResetSystem", "GetSupportResult", "NumResult", "GetResultX",
                                 "GetResultY", "SetN"};
    // Names are looked up by the id found, not by i, so the functions may be listed in any order
    // as long as their ids run from 1 to 18.
    for (UINT i = 0; i < 18; ++i) {
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        // Taken before the description is released, since desc must not be read afterwards.
        const MEMBERID id = desc->memid;
        info->ReleaseFuncDesc(desc);
        BSTR name = nullptr, doc = nullptr;
        ASSERT_EQ(info->GetDocumentation(id, &name, &doc, nullptr, nullptr), S_OK);
        EXPECT_STREQ(AfxStringFromBSTR(name).GetString(), names[id - 1]);
        EXPECT_EQ(AfxStringFromBSTR(doc), CString("method ") + names[id - 1]);
        // The caller owns the strings that GetDocumentation hands out.
        SysFreeString(name);
        SysFreeString(doc);
    }
    // Room for the method's own name and its six parameters; GetNames puts the method first.
    BSTR params[7] = {};
    UINT count = 0;
    ASSERT_EQ(info->GetNames(7, params, 7, &count), S_OK);
    ASSERT_EQ(count, 7u);
    const char* const expected[] = {"SetBeamLoadSingle", "nBalkNr", "nLfNr", "ForceId", "dblP", "dbla", "dblAlpha"};
    for (UINT i = 0; i < count; ++i) {
        EXPECT_STREQ(AfxStringFromBSTR(params[i]).GetString(), expected[i]);
        SysFreeString(params[i]);
    }
    // Matches the reference received from GetTypeInfo.
    info->Release();
}

}  // namespace
