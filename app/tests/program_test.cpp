// The program's starts and its application commands, in this process with
// fresh configuration and XDG folders per test.
#include "doc_fixture.h"

#include "app/shell/desktopfiles.h"
#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "app/shell/startchoice.h"
#include "app/shell/wgvframe.h"
#include "app/settings/settingsres.h"
#include "app/beams/systemelementview.h"
#include "app/loads/tree/loadtreeview.h"
#include "app/results/charttreeview.h"
#include "app/shell/mainframe.h"
#include "app/view/wgvview.h"
#include "app/tramoapp.h"
#include "com/bus.h"
#include "com/client.h"
#include "model/automation.h"
#include "reg/registry.h"
#include "reg/registrykey.h"
#include "ui/frame.h"
#include "ui/wnd.h"

#include <cstdio>
#include <string>

namespace {

namespace fs = std::filesystem;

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

// Fresh configuration (registry, profile) and XDG data folders.
class Fresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY);
        saved = std::getenv("TRAMELO_CONFIG_DIR") ? std::getenv("TRAMELO_CONFIG_DIR") : "";
        dir = fs::temp_directory_path() / ("tramelo-start-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(++s_count));
        fs::create_directories(dir / "config");
        setenv("TRAMELO_CONFIG_DIR", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
        AfxResetMessageState();
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        AfxScript().dialogCaptions.clear();
    }
    void TearDown() override
    {
        AfxSetNoUserInterface(false);
        AfxSetHeadless(true);
        AfxScript().Clear();
        AfxResetMessageState();
        setenv("TRAMELO_CONFIG_DIR", saved.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Starts app with the arguments after the program's name.
    static BOOL Start(CTramoApp& app, std::vector<std::string> args)
    {
        static std::vector<std::string> keep;
        keep = {"tramelo"};
        keep.insert(keep.end(), args.begin(), args.end());
        static std::vector<char*> argv;
        argv.clear();
        for (std::string& a : keep)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        app.SetCommandLine(static_cast<int>(keep.size()), argv.data());
        app.m_strProgramPath = TRAMELO_PROGRAM;
        app.m_bNeedsBus = FALSE;
        return app.InitInstance();
    }
    static void End(CTramoApp& app)
    {
        app.CloseAllDocuments(TRUE);
        app.ExitInstance();
    }
    static bool Registered()
    {
        const std::string server = std::string(TRAMELO_PROGRAM) + " /Automation";
        return LocalServer(CLSID_TramoDoc) == server && LocalServer(CLSID_WgvSystem) == server &&
               fs::exists(ShellDesktopFilePaths().desktopEntry) && fs::exists(ShellDesktopFilePaths().mimePackage) &&
               fs::exists(ComBusServiceFolder().GetString() + std::string("/org.tramelo.Tramelo.Document.service"));
    }
    static bool NothingRegistered()
    {
        CLSID clsid{};
        return LocalServer(CLSID_TramoDoc).empty() && LocalServer(CLSID_WgvSystem).empty() &&
               FAILED(CLSIDFromProgID("Tramelo.Document", &clsid)) && !fs::exists(ShellDesktopFilePaths().desktopEntry) &&
               !fs::exists(ComBusServiceFolder().GetString() + std::string("/org.tramelo.Tramelo.Document.service"));
    }
    std::string Example()
    {
        const std::string path = (dir / "portal.wgv").string();
        fs::copy_file(PORTAL_EXAMPLE, path, fs::copy_options::overwrite_existing);
        return path;
    }

    static inline HRESULT s_registered = E_FAIL;
    static inline int s_count = 0;
    fs::path dir;
    std::string saved;
};

struct StartCase {
    const char* name;
    std::vector<std::string> args; // "@" is the example file
    bool window;                    // main window shown, with splash and tip
    int documents;
    bool unregister;
};

const StartCase kStarts[] = {
    {"Plain", {}, true, 0, false},
    {"File", {"@"}, true, 1, false},
    {"Automation", {"/Automation"}, false, 0, false},
    {"DashAutomation", {"--automation"}, false, 0, false},
    {"Embedding", {"/Embedding"}, false, 0, false},
    {"Unregister", {"/Unregister"}, false, 0, true},
};

class StartTable : public Fresh, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTable, RegistersShowsAndOpensAsTheStartAsks)
{
    const StartCase& c = GetParam();
    if (c.unregister) {
        // A start before wrote the registration.
        CTramoApp first;
        ASSERT_TRUE(Start(first, {"/Automation"}));
        End(first);
        ASSERT_TRUE(Registered());
    }
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "@")
            a = Example();
    if (c.window)
        AfxScript().Dialog(IDD_TIP).Click(IDOK);
    CTramoApp app;
    const BOOL started = Start(app, args);
    EXPECT_EQ(started, !c.unregister);
    EXPECT_EQ(AfxScript().Pending(), 0) << "the tip of the day";
    if (c.unregister) {
        EXPECT_TRUE(app.IsUnregisterStart());
        EXPECT_TRUE(NothingRegistered());
        app.ExitInstance();
        return;
    }
    EXPECT_TRUE(Registered());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_NE(dynamic_cast<CMainFrame*>(app.m_pMainWnd), nullptr);
    EXPECT_EQ(app.m_pMainWnd->IsWindowVisible(), c.window);
    EXPECT_EQ(CSplashWnd::GetSplashWindow() != nullptr, c.window);
    EXPECT_EQ(app.IsAutomationStart(), !c.window);
    EXPECT_EQ(app.GetOpenDocumentCount(), c.documents);
    if (c.documents) {
        // The structure window with its four panes, maximised.
        auto* frame = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
        BOOL maximized = FALSE;
        auto* child = dynamic_cast<CWgvFrame*>(frame->MDIGetActive(&maximized));
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(maximized);
        EXPECT_NE(dynamic_cast<CLoadTreeView*>(child->m_wndLeft.GetPane(0, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CChartTreeView*>(child->m_wndLeft.GetPane(1, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CWgvView*>(child->m_wndRight.GetPane(0, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CSystemElementView*>(child->m_wndRight.GetPane(1, 0)), nullptr);
    }
    if (auto* splash = CSplashWnd::GetSplashWindow())
        splash->HideSplashScreen();
    End(app);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartTable, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fresh, UnchangedRegistrationFilesAreLeftAlone)
{
    {
        CTramoApp app;
        ASSERT_TRUE(Start(app, {"/Automation"}));
        End(app);
    }
    const std::string entry = ShellDesktopFilePaths().desktopEntry;
    const auto before = fs::last_write_time(entry);
    fs::last_write_time(entry, before - std::chrono::hours(1));
    const auto aged = fs::last_write_time(entry);
    CTramoApp app;
    ASSERT_TRUE(Start(app, {"/Automation"}));
    End(app);
    EXPECT_EQ(fs::last_write_time(entry), aged);
    std::ifstream in(entry);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(std::string("Exec=\"") + TRAMELO_PROGRAM + "\" %f"), std::string::npos) << text;
}

TEST(Program, AHiddenStartWithoutSessionBusEndsWithAMessage)
{
    // The test main points the bus address at nothing.
    for (const char* flag : {" /Automation", " --automation", " /Embedding"}) {
        int status = 0;
        const std::string out = RunCommand(std::string(TRAMELO_PROGRAM) + flag, status);
        EXPECT_NE(out.find("Ohne Sitzungsbus"), std::string::npos) << flag << out;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << flag;
    }
}

TEST(Program, UnregisterEndsAtOnceAndWell)
{
    int status = 0;
    RunCommand(std::string(TRAMELO_PROGRAM) + " /Unregister", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- the hidden server in this process

TEST_F(Fresh, ServesDocumentsAndEndsWithTheLastOne)
{
    ASSERT_EQ(s_registered, S_OK);
    CTramoApp app;
    ASSERT_TRUE(Start(app, {"--automation"}));
    app.m_strProgramPath = "/opt/tramelo/tramelo";
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Tramelo.Document", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TramoDoc);
    EXPECT_EQ(CLSIDFromProgID("Kovalin.System", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WgvSystem);
    for (const char* name : {"org.tramelo.Tramelo.Document.service", "org.tramelo.Kovalin.System.service"})
        EXPECT_TRUE(fs::exists(dir / "share/dbus-1/services" / name)) << name;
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

TEST_F(Fresh, EndsWhenNoClientCame)
{
    CTramoApp app;
    app.m_nIdleEndMs = 50;
    ASSERT_TRUE(Start(app, {"/Automation"}));
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(Fresh, ShowBringsUpTheHiddenMainWindowWithTheDocumentsFrame)
{
    CTramoApp app;
    ASSERT_TRUE(Start(app, {"/Automation"}));
    IDispatch* a = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(a->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), S_OK);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
    POSITION pos = app.GetStructureTemplate()->GetFirstDocPosition();
    CDocument* doc = app.GetStructureTemplate()->GetNextDoc(pos);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetFirstViewPosition(), nullptr);
    a->Release();
    // Shown, the document stays for the user.
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    doc->OnCloseDocument();
    app.ExitInstance();
}

} // namespace
