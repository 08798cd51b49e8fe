// The program's start: only the hidden automation server runs yet.
#include "doc_fixture.h"

#include "app/tramoapp.h"
#include "com/client.h"
#include "model/automation.h"
#include "reg/registry.h"
#include "ui/wnd.h"

#include <cstdio>
#include <string>

namespace {

std::string RunCommand(const std::string& cmd, int& status)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    char buf[512];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    status = p ? pclose(p) : -1;
    return out;
}

TEST(Program, OtherStartsSaySoAndEnd)
{
    for (const char* args : {"", " /p x.wgv", " x.wgv"}) {
        int status = 0;
        const std::string out = RunCommand(std::string(TRAMELO_PROGRAM) + args, status);
        EXPECT_NE(out.find("nur als verborgener Automatisierungsserver"), std::string::npos) << args;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args;
    }
}

std::string LocalServer(REFCLSID clsid)
{
    HKEY h = nullptr;
    const CString key = "CLSID\\" + GuidToString(clsid) + "\\LocalServer32";
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {};
    char buf[1024] = {};
    DWORD size = sizeof buf;
    RegQueryValueEx(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    return buf;
}

// The server in this process: its class objects, its hidden main window and
// its end once the last client let go.
class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY);
        // The bus service files go to a scratch folder, not the user's.
        share = std::filesystem::temp_directory_path() / ("tramelo-share-" + std::to_string(::getpid()));
        setenv("XDG_DATA_HOME", share.c_str(), 1);
    }
    void TearDown() override
    {
        AfxSetNoUserInterface(false);
        AfxSetHeadless(true);
        AfxResetMessageState();
        std::error_code ec;
        std::filesystem::remove_all(share, ec);
    }
    static inline HRESULT s_registered = E_FAIL;
    std::filesystem::path share;
};

TEST_F(Server, ServesDocumentsAndEndsWithTheLastOne)
{
    ASSERT_EQ(s_registered, S_OK);
    CTramoApp app;
    char prog[] = "tramelo", flag[] = "--automation";
    char* argv[] = {prog, flag, nullptr};
    app.SetCommandLine(2, argv);
    app.m_strProgramPath = "/opt/tramelo/tramelo";
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Tramelo.Document", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TramoDoc);
    EXPECT_EQ(CLSIDFromProgID("Kovalin.System", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WgvSystem);
    EXPECT_EQ(LocalServer(CLSID_TramoDoc), "/opt/tramelo/tramelo /Automation");
    EXPECT_EQ(LocalServer(CLSID_WgvSystem), "/opt/tramelo/tramelo /Automation");
    for (const char* name : {"org.tramelo.Tramelo.Document.service", "org.tramelo.Kovalin.System.service"})
        EXPECT_TRUE(std::filesystem::exists(share / "dbus-1/services" / name)) << name;
    EXPECT_FALSE(app.m_pMainWnd->IsWindowVisible());

    // Two creations, two documents in this one process.
    IDispatch* a = nullptr;
    IDispatch* b = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_NE(a, b);
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    IDispatch* sys = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_WgvSystem, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&sys)), S_OK);
    a->Release();
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    b->Release();
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    // A system object keeps the server too.
    EXPECT_EQ(AfxOleGetLockCount(), 1);
    sys->Release();
    // The last object took the lock with it: the loop ends.
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(Server, EndsWhenNoClientCame)
{
    CTramoApp app;
    app.m_nIdleEndMs = 50;
    char prog[] = "tramelo", flag[] = "/Automation";
    char* argv[] = {prog, flag, nullptr};
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(Server, ShowBringsUpTheHiddenMainWindowWithTheDocumentsFrame)
{
    CTramoApp app;
    char prog[] = "tramelo", flag[] = "/Automation";
    char* argv[] = {prog, flag, nullptr};
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    IDispatch* a = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(a->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), S_OK);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
    CDocument* doc = nullptr;
    POSITION pos = app.GetStructureTemplate()->GetFirstDocPosition();
    doc = app.GetStructureTemplate()->GetNextDoc(pos);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetFirstViewPosition(), nullptr);
    a->Release();
    // Shown, the document stays for the user.
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    doc->OnCloseDocument();
    app.ExitInstance();
}

} // namespace
