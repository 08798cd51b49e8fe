/*
 * Takes an in-process server library through its whole life: registered, found by ProgID or CLSID,
 * loaded, called, and unloaded once nothing holds it. The fixture points TRAMELO_CONFIG_DIR at a
 * separate folder for each of its tests, so a class exists only where the test registers it. Calls
 * go through IDispatch directly or through COleDispatchDriver, which turns failures into
 * exceptions. Every fixture test must give back its objects and locks, because TearDown expects
 * the library to be gone. Class objects registered by the program itself and the counting of
 * initialisations are tested as well.
 */
#include "com/client.h"
#include "com/dispdriver.h"
#include "com/server.h"
#include "reg/registrykey.h"
#include "testserver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Resolves links, so that the path can be compared with the one stored at registration. A path
// that cannot be resolved is returned unchanged.
std::string RealPath(const char* p)
{
    char buf[PATH_MAX];
    return realpath(p, buf) ? std::string(buf) : std::string(p);
}

// Each test has a registry of its own, and leaves no library loaded.
class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable must be set before the program starts, since a std::string cannot be made
        // from a null pointer.
        m_base = std::getenv("TRAMELO_CONFIG_DIR");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(m_base) / (std::string("com.") + info->name());
        std::filesystem::create_directories(m_dir);
        // Changes the whole process, and programs started from here inherit it.
        setenv("TRAMELO_CONFIG_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        // Unloads the library if no object or lock holds it. A reference that a test forgot keeps
        // it loaded and fails the next line.
        CoFreeUnusedLibraries();
        EXPECT_FALSE(CoIsLibraryLoaded(m_serverPath.c_str()));
        // Without this the next test would make its folder inside this one.
        setenv("TRAMELO_CONFIG_DIR", m_base.c_str(), 1);
    }
    // Runs within this process. A test that must first see an unregistered class calls it later or
    // not at all.
    void Register() { ASSERT_EQ(S_OK, ComRegisterServerLibrary(TEST_SERVER_PATH)); }

    // Runs the registration program through the shell and returns its exit code, or -1 if it did
    // not exit normally. The arguments go into the command as they are, so callers put paths in
    // quotes themselves. Error output takes the way through a file in the test's folder.
    int RunRegsvr(const std::string& args, std::string* err = nullptr)
    {
        std::string errFile = (m_dir / "stderr.txt").string();
        std::string cmd = "TRAMELO_CONFIG_DIR='" + m_dir.string() + "' '" REGSVR_PATH "' " + args + " 2>'" + errFile + "'";
        int status = std::system(cmd.c_str());
        if (err) {
            std::ifstream f(errFile);
            std::stringstream ss;
            ss << f.rdbuf();
            *err = ss.str();
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The server's own count of objects and locks, -1 if the library is not loaded, -2 if it lacks
    // the counting function.
    static LONG LockCount()
    {
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so looking does not
        // change the answer. The handle is still counted, which is why dlclose follows.
        void* h = dlopen(TEST_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (!h)
            return -1;
        auto fn = reinterpret_cast<LONG (*)()>(dlsym(h, "TestCalcLockCount"));
        LONG n = fn ? fn() : -2;
        dlclose(h);
        return n;
    }

    std::string m_base;
    std::filesystem::path m_dir;
    std::string m_serverPath = RealPath(TEST_SERVER_PATH);
};

TEST_F(Server, RegistrationProgramWritesAndRemovesTheClass)
{
    ASSERT_EQ(0, RunRegsvr("'" TEST_SERVER_PATH "'"));
    const CString clsid = GuidToString(CLSID_TestCalc);
    // The keys were written by another process, so reading them here also shows that they were
    // really stored.
    CRegistryKey key(HKEY_CLASSES_ROOT, "CLSID\\" + clsid);
    EXPECT_EQ(CString("TestCalc Class"), key.QueryValue(nullptr));
    EXPECT_EQ(CString("Tramelo.TestCalc.1"), key.OpenKey("ProgID").QueryValue(nullptr));
    EXPECT_EQ(CString("Tramelo.TestCalc"), key.OpenKey("VersionIndependentProgID").QueryValue(nullptr));
    EXPECT_NO_THROW(key.OpenKey("Programmable"));
    CRegistryKey inproc = key.OpenKey("InprocServer32");
    // The path is stored resolved, not as it was given on the command line.
    EXPECT_EQ(CString(m_serverPath), inproc.QueryValue(nullptr));
    EXPECT_EQ(CString("Apartment"), inproc.QueryValue("ThreadingModel"));
    EXPECT_EQ(GuidToString(LIBID_TestCalcLib), key.OpenKey("TypeLib").QueryValue(nullptr));
    CRegistryKey progId(HKEY_CLASSES_ROOT, "Tramelo.TestCalc");
    EXPECT_EQ(CString("TestCalc Class"), progId.QueryValue(nullptr));
    EXPECT_EQ(clsid, progId.OpenKey("CLSID").QueryValue(nullptr));
    // The name without a version leads to the current one through CurVer.
    EXPECT_EQ(CString("Tramelo.TestCalc.1"), progId.OpenKey("CurVer").QueryValue(nullptr));
    EXPECT_EQ(clsid, CRegistryKey(HKEY_CLASSES_ROOT, "Tramelo.TestCalc.1\\CLSID").QueryValue(nullptr));
    CRegistryKey lib(HKEY_CLASSES_ROOT, "TypeLib\\" + GuidToString(LIBID_TestCalcLib) + "\\1.0");
    EXPECT_EQ(CString("TestCalc 1.0 Type Library"), lib.QueryValue(nullptr));

    ASSERT_EQ(0, RunRegsvr("/u '" TEST_SERVER_PATH "'"));
    // The interface key must go too, although only its removal is checked, not its creation.
    for (const CString& gone : {"CLSID\\" + clsid, CString("Tramelo.TestCalc"), CString("Tramelo.TestCalc.1"),
                                "TypeLib\\" + GuidToString(LIBID_TestCalcLib),
                                "Interface\\" + GuidToString(IID_ITestCalc)})
        EXPECT_THROW(CRegistryKey(HKEY_CLASSES_ROOT, gone), CRegistryKey::Exception) << gone.GetString();
    EXPECT_EQ(0, RunRegsvr("/u '" TEST_SERVER_PATH "'")); // nothing left to remove is no failure
}

TEST_F(Server, RegistrationProgramReportsFailures)
{
    std::string err;
    EXPECT_EQ(1, RunRegsvr("'" + (m_dir / "fehlt.so").string() + "'", &err));
    EXPECT_NE(std::string::npos, err.find("konnte nicht geladen werden")) << err;
    // A library that loads but is no server, which must give a different message from one that
    // cannot be loaded.
    EXPECT_EQ(1, RunRegsvr("'" COM_LIB_PATH "'", &err));
    EXPECT_NE(std::string::npos, err.find("enthält keinen Einsprungpunkt DllRegisterServer")) << err;
    // Exit code 2 stands for wrong usage, 1 for a registration that failed.
    EXPECT_EQ(2, RunRegsvr("", &err));
    EXPECT_NE(std::string::npos, err.find("Aufruf:")) << err;
}

TEST_F(Server, CreatedByProgIdAndByClsid)
{
    Register();
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID("Tramelo.TestCalc", &clsid));
    EXPECT_EQ(CLSID_TestCalc, clsid);
    // Finds the versioned name too, and in any case.
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"tramelo.testcalc.1", &clsid));
    EXPECT_EQ(CLSID_TestCalc, clsid);
    // CLSIDFromString takes a ProgID where the text is no id in braces.
    ASSERT_EQ(S_OK, CLSIDFromString("Tramelo.TestCalc", &clsid));
    CString progId;
    ASSERT_EQ(S_OK, ProgIDFromCLSID(CLSID_TestCalc, progId));
    // Of the two names, the versioned one is returned.
    EXPECT_EQ(CString("Tramelo.TestCalc.1"), progId);

    IDispatch* disp = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&disp)));
    EXPECT_TRUE(CoIsLibraryLoaded(m_serverPath.c_str()));
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    // Arguments are stored last first, so b is at index 0: 40 + 5 = 45.
    args[0].vt = VT_I2; // b
    args[0].iVal = 5;
    args[1].vt = VT_R8; // a, coerced to I2
    args[1].dblVal = 40.0;
    DISPPARAMS dp{args, nullptr, 2, 0};
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(S_OK, disp->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr));
    EXPECT_EQ(VT_I2, r.vt);
    EXPECT_EQ(45, r.iVal);
    LPOLESTR name[] = {const_cast<LPOLESTR>(u"scale")};
    DISPID id = 0;
    ASSERT_EQ(S_OK, disp->GetIDsOfNames(IID_NULL, name, 1, 0, &id));
    EXPECT_EQ(kScale, id);
    void* itf = nullptr;
    EXPECT_EQ(S_OK, disp->QueryInterface(IID_ITestCalc, &itf));
    // A successful query hands out a reference that must be released. Any COM interface begins
    // with the functions of IUnknown, so the cast will do.
    static_cast<IUnknown*>(itf)->Release();
    // A refused interface must also set the pointer to null, here overwriting the one from the
    // query above.
    EXPECT_EQ(E_NOINTERFACE, disp->QueryInterface(IID_IClassFactory, &itf));
    EXPECT_EQ(nullptr, itf);
    disp->Release();
}

TEST_F(Server, DrivenThroughTheDispatchDriver)
{
    Register();
    COleDispatchDriver calc;
    COleException error;
    ASSERT_TRUE(calc.CreateDispatch("Tramelo.TestCalc", &error));
    // One type code for each argument, in declared order. The compiler does not check the variable
    // arguments against it, so the values passed must match it exactly; that is why the doubles
    // are written as 4.0 and not 4.
    static BYTE twoShorts[] = VTS_I2 VTS_I2;
    static BYTE twoDoubles[] = VTS_R8 VTS_R8;
    short sum = 0;
    calc.InvokeHelper(kAdd, DISPATCH_METHOD, VT_I2, &sum, twoShorts, 30, -4);
    EXPECT_EQ(26, sum);
    double scaled = 0;
    calc.InvokeHelper(kScale, DISPATCH_METHOD, VT_R8, &scaled, twoDoubles, 1.5, 4.0);
    EXPECT_EQ(6.0, scaled);
    short asShort = 0; // a result converted to the type asked for
    // 1.5 * 5.0 = 7.5, rounded to 8 on the way to a short.
    calc.InvokeHelper(kScale, DISPATCH_METHOD, VT_I2, &asShort, twoDoubles, 1.5, 5.0);
    EXPECT_EQ(8, asShort);

    CString name;
    calc.GetProperty(kName, VT_BSTR, &name);
    EXPECT_EQ(CString("Rechner"), name);
    // The umlauts must survive the way into a BSTR and back.
    calc.SetProperty(kName, VT_BSTR, "Stabwerk ÄÖÜ");
    calc.GetProperty(kName, VT_BSTR, &name);
    EXPECT_EQ(CString("Stabwerk ÄÖÜ"), name);

    static BYTE indexAndValue[] = VTS_I2 VTS_R8;
    static BYTE index[] = VTS_I2;
    // For an indexed put the index comes first and the new value last.
    calc.InvokeHelper(kItem, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, indexAndValue, 2, 0.25);
    double item = 0;
    calc.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_R8, &item, index, 2);
    EXPECT_EQ(0.25, item);

    static BYTE byRef[] = VTS_PI2;
    short v = 21;
    // Passes the address of v, so the member writes into this variable: 21 becomes 42.
    calc.InvokeHelper(kTwice, DISPATCH_METHOD, VT_EMPTY, nullptr, byRef, &v);
    EXPECT_EQ(42, v);

    LPDISPATCH self = nullptr;
    calc.InvokeHelper(kSelf, DISPATCH_METHOD, VT_DISPATCH, &self, nullptr);
    ASSERT_NE(nullptr, self);
    COleDispatchDriver second(self); // takes over the reference
    // Reads the name that was set through the first driver, so both must hold the same object.
    second.GetProperty(kName, VT_BSTR, &name);
    EXPECT_EQ(CString("Stabwerk ÄÖÜ"), name);
}

TEST_F(Server, FailingCallsThrow)
{
    Register();
    COleDispatchDriver calc;
    ASSERT_TRUE(calc.CreateDispatch(CLSID_TestCalc));
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing; they keep their type
        // codes in statics of their own.
        void (*call)(COleDispatchDriver&);
        SCODE sc;
        bool dispatchException;
    };
    const Case cases[] = {
        {"E_INVALIDARG from the member",
         [](COleDispatchDriver& d) { d.InvokeHelper(kFail, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
         E_INVALIDARG, false},
        {"sum out of range",
         [](COleDispatchDriver& d) {
             static BYTE p[] = VTS_I2 VTS_I2;
             // Each 30000 fits a short, but the sum 60000 does not. The arguments pass, and the
             // refusal comes as the member's own result.
             short r;
             d.InvokeHelper(kAdd, DISPATCH_METHOD, VT_I2, &r, p, 30000, 30000);
         },
         E_INVALIDARG, false},
        {"argument overflow",
         [](COleDispatchDriver& d) {
             static BYTE p[] = VTS_I4 VTS_I2;
             short r;
             // 70000 does not fit the declared I2, so the call fails while converting, unlike the
             // case above. The cast makes the value match VTS_I4.
             d.InvokeHelper(kAdd, DISPATCH_METHOD, VT_I2, &r, p, static_cast<LONG>(70000), 1);
         },
         DISP_E_OVERFLOW, false},
        {"wrong count",
         [](COleDispatchDriver& d) {
             static BYTE p[] = VTS_I2;
             short r;
             d.InvokeHelper(kAdd, DISPATCH_METHOD, VT_I2, &r, p, 1);
         },
         DISP_E_BADPARAMCOUNT, false},
        {"unknown member",
         [](COleDispatchDriver& d) { d.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
         DISP_E_MEMBERNOTFOUND, false},
        {"C++ exception inside",
         [](COleDispatchDriver& d) { d.InvokeHelper(kCrash, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
         E_UNEXPECTED, false},
        {"automation error",
         [](COleDispatchDriver& d) {
             static BYTE p[] = VTS_BSTR;
             d.InvokeHelper(kRaise, DISPATCH_METHOD, VT_EMPTY, nullptr, p, "Datei fehlt");
         },
         0, true},
    };
    for (const auto& c : cases) {
        // The calls run in turn on one object, so each case also shows that the failure before it
        // left the object usable.
        try {
            c.call(calc);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (COleDispatchException* e) {
            // The case with sc 0 has to arrive here, since an automation error carries a
            // description and a code of its own in place of an SCODE.
            EXPECT_TRUE(c.dispatchException) << c.what;
            EXPECT_EQ(CString("Datei fehlt"), e->m_strDescription);
            EXPECT_EQ(1001, e->m_wCode);
            EXPECT_EQ(CString("Datei fehlt"), e->GetErrorText());
            // These exceptions are thrown as pointers, and whoever catches one has to free it with
            // Delete.
            e->Delete();
        } catch (COleException* e) {
            EXPECT_FALSE(c.dispatchException) << c.what;
            EXPECT_EQ(c.sc, e->m_sc) << c.what;
            EXPECT_FALSE(e->GetErrorText().IsEmpty());
            e->Delete();
        }
    }
}

TEST_F(Server, EmptyDriverAnswersEmptyWithoutCall)
{
    COleDispatchDriver empty;
    // A value other than 0, so that the check shows the driver really wrote an empty result.
    double d = 5;
    empty.InvokeHelper(kScale, DISPATCH_METHOD, VT_R8, &d, nullptr);
    EXPECT_EQ(0.0, d);
    CString s = "x";
    empty.GetProperty(kName, VT_BSTR, &s);
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(Server, ReferenceCountsKeepTheLibraryLoaded)
{
    Register();
    IDispatch* disp = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&disp)));
    EXPECT_EQ(1, LockCount()); // the object; its factory is gone again
    EXPECT_EQ(2u, disp->AddRef());
    {
        // From a count of 2, a adds nothing and b adds one, so AddRef returns 4. After its Release
        // and the end of b the count is 2 again, and the Release after the block returns 1.
        COleDispatchDriver a(disp, FALSE); // not owning
        COleDispatchDriver b = a; // a copy owns a reference of its own
        EXPECT_EQ(4u, disp->AddRef());
        disp->Release();
    }
    EXPECT_EQ(1u, disp->Release());
    ITypeInfo* ti = nullptr;
    // Fetched while the object lives and kept on purpose until the library is gone.
    ASSERT_EQ(S_OK, disp->GetTypeInfo(0, 0, &ti));

    CoFreeUnusedLibraries(); // the object still lives
    EXPECT_TRUE(CoIsLibraryLoaded(m_serverPath.c_str()));

    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                     reinterpret_cast<void**>(&factory)));
    void* obj = nullptr;
    // An outer object is refused, as the class does not support aggregation.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(disp, IID_IUnknown, &obj));
    // An object that lacks the wanted interface must not stay behind; the count of 1 below would
    // show it.
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &obj));
    // From here the lock alone holds the library, since the factory and the last object are
    // released next.
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    factory->Release();
    EXPECT_EQ(0u, disp->Release());
    CoFreeUnusedLibraries(); // locked by LockServer
    EXPECT_TRUE(CoIsLibraryLoaded(m_serverPath.c_str()));
    EXPECT_EQ(1, LockCount());

    // The lock belongs to the library and not to the factory that set it, so another factory can
    // take it back.
    ASSERT_EQ(S_OK, CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                     reinterpret_cast<void**>(&factory)));
    factory->LockServer(FALSE);
    factory->Release();
    // Checked before the unloading, because afterwards there is no library left to ask.
    EXPECT_EQ(0, LockCount());
    CoFreeUnusedLibraries();
    EXPECT_FALSE(CoIsLibraryLoaded(m_serverPath.c_str()));
    EXPECT_EQ(-1, LockCount()) << "the library is unloaded";

    // The type information does not depend on the unloaded library.
    BSTR names[3] = {};
    UINT n = 0;
    ASSERT_EQ(S_OK, ti->GetNames(kAdd, names, 3, &n));
    EXPECT_EQ(3u, n);
    EXPECT_EQ(CString("Add"), AfxStringFromBSTR(names[0]));
    for (UINT i = 0; i < n; ++i)
        SysFreeString(names[i]);
    ti->Release();

    // It loads again on the next creation.
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&disp)));
    // Releases the last object, so that TearDown can unload the library again.
    disp->Release();
}

TEST_F(Server, UnknownAndBrokenClasses)
{
    // Not null, so that the check below proves the failed call cleared it. The pointer is never
    // followed.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p));
    EXPECT_EQ(nullptr, p);
    CLSID clsid;
    // Nothing is registered yet. An unknown ProgID is reported as a bad class string, an unknown
    // CLSID as a class not registered, and the driver passes on both codes.
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID("Tramelo.TestCalc", &clsid));
    CString progId;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, ProgIDFromCLSID(CLSID_TestCalc, progId));
    COleDispatchDriver d;
    COleException error;
    EXPECT_FALSE(d.CreateDispatch("Tramelo.TestCalc", &error));
    EXPECT_EQ(CO_E_CLASSSTRING, error.m_sc);
    EXPECT_FALSE(d.CreateDispatch(CLSID_TestCalc, &error));
    EXPECT_EQ(REGDB_E_CLASSNOTREG, error.m_sc);
    EXPECT_EQ(nullptr, d.m_lpDispatch);

    Register();
    // The class is registered only as a library, so asking for a server process finds nothing.
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p));
    const CString inproc = "CLSID\\" + GuidToString(CLSID_TestCalc) + "\\InprocServer32";
    // Redirects the registered class to a file that does not exist, then to a library without the
    // entry points of a server. The two must give different errors.
    CRegistryKey(HKEY_CLASSES_ROOT, inproc).SetValue(nullptr, (m_dir / "fehlt.so").c_str());
    EXPECT_EQ(CO_E_DLLNOTFOUND, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p));
    CRegistryKey(HKEY_CLASSES_ROOT, inproc).SetValue(nullptr, COM_LIB_PATH);
    EXPECT_EQ(CO_E_ERRORINDLL, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p));

    // The server refuses classes it does not have.
    void* h = dlopen(TEST_SERVER_PATH, RTLD_NOW);
    ASSERT_NE(nullptr, h);
    auto get = reinterpret_cast<PFN_DllGetClassObject>(dlsym(h, "DllGetClassObject"));
    ASSERT_NE(nullptr, get);
    // Any id that is not a class of the server will do here; an interface id is one.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, get(IID_IDispatch, IID_IClassFactory, &p));
    // Gives back the handle taken above, or TearDown would still find the library loaded.
    dlclose(h);
}

TEST_F(Server, UnregisteringLeavesAProgIdTakenOverByAnotherClass)
{
    Register();
    // Lets the name without a version point to a foreign class, as if another program had taken it
    // over.
    CRegistryKey(HKEY_CLASSES_ROOT, "Tramelo.TestCalc\\CLSID").SetValue(nullptr, "{00000000-0000-0000-0000-000000000042}");
    // The true asks for removal. The name is kept because its CLSID is no longer that of the test
    // class; the versioned name still belongs to it and goes.
    ASSERT_EQ(S_OK, ComRegisterServerLibrary(TEST_SERVER_PATH, true));
    EXPECT_NO_THROW(CRegistryKey(HKEY_CLASSES_ROOT, "Tramelo.TestCalc"));
    EXPECT_THROW(CRegistryKey(HKEY_CLASSES_ROOT, "Tramelo.TestCalc.1"), CRegistryKey::Exception);
}

// A class object the program registers for itself.
class CLocalFactory final : public IClassFactory, public CComObjectRoot {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    TRAMELO_COM_REFCOUNT()
    STDMETHOD(CreateInstance)(IUnknown*, REFIID riid, void** ppv) override
    {
        ++created;
        // The new reference is to the factory itself, so releasing the "object" just lowers the
        // factory's count.
        return QueryInterface(riid, ppv); // stands in for an object
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
    // Lets the test see that creation really went through this factory.
    int created = 0;
};

TEST_F(Server, ClassObjectsRegisteredByTheProgram)
{
    auto* factory = new CLocalFactory;
    DWORD cookie = 0;
    // Register is not called, so the class can only be found among the class objects of the
    // running program.
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_TestCalc, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    DWORD second = 0;
    // A class that already has a class object is refused a second one until the first is revoked.
    EXPECT_EQ(E_INVALIDARG, CoRegisterClassObject(CLSID_TestCalc, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &second));
    IUnknown* obj = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&obj)));
    obj->Release();
    EXPECT_EQ(1, factory->created);
    EXPECT_EQ(S_OK, CoRevokeClassObject(cookie));
    // A cookie is good for one revocation.
    EXPECT_EQ(CO_E_OBJNOTREG, CoRevokeClassObject(cookie));
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&obj)));
    // The test's own reference, held since the new and independent of the registration.
    factory->Release();
}

// The first call on the thread returns S_OK, a nested one S_FALSE, and OleInitialize shares the
// count. Each needs its own counterpart. The S_OK of the last round proves that the count was back
// at zero.
TEST(ComInit, CountedPerThread)
{
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, OleInitialize(nullptr));
    OleUninitialize();
    CoUninitialize();
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CoUninitialize();
}

TEST(ComInit, OleNeedsAFolderForTheRegistry)
{
    const std::string saved = std::getenv("TRAMELO_CONFIG_DIR");
    const std::string file = saved + "/plain-file";
    // An empty ordinary file, which then stands where a folder would be needed.
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A folder below a file can never be made.
    setenv("TRAMELO_CONFIG_DIR", (file + "/registry").c_str(), 1);
    EXPECT_EQ(REGDB_E_WRITEREGDB, OleInitialize(nullptr));
    // A missing one is made.
    const std::string fresh = saved + "/new/registry";
    setenv("TRAMELO_CONFIG_DIR", fresh.c_str(), 1);
    // S_OK and not S_FALSE, so the failed call before it was not counted and needs no
    // OleUninitialize.
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    OleUninitialize();
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    // Puts the setting back for the tests that run after this one, as no fixture does it here.
    setenv("TRAMELO_CONFIG_DIR", saved.c_str(), 1);
}

} // namespace
