// The program's starts and its application commands, in this process with
// fresh configuration and XDG folders per test.
#include "doc_fixture.h"

#include "app/shell/desktopfiles.h"
#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "app/shell/startchoice.h"
#include "app/shell/wgvframe.h"
#include "app/settings/settingsres.h"
#include "app/hints.h"
#include "model/wgvsystem.h"
#include "ui/commctrl.h"
#include "app/beams/systemelementview.h"
#include "app/loads/tree/loadtreeview.h"
#include "app/results/charttreeview.h"
#include "app/shell/mainframe.h"
#include "app/view/wgvview.h"
#include "app/report/reportdoc.h"
#include "app/tramoapp.h"
#include "com/bus.h"
#include "com/client.h"
#include "model/automation.h"
#include "reg/registry.h"
#include "reg/registrykey.h"
#include "ui/frame.h"
#include "ui/olecontainer.h"
#include "ui/wnd.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the command through a shell with its error stream merged into the result, so messages
// written to stderr can be searched too. The status is the raw wait status, to be read with
// WIFEXITED and WEXITSTATUS, or -1 when the shell could not be started.
std::string RunCommand(const std::string& cmd, int& status)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    char buf[512];
    size_t n;
    // The pointer is tested first, so a failed popen skips the loop and gives empty text.
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    status = p ? pclose(p) : -1;
    return out;
}

// The command stored as the class's LocalServer32 default value, or an empty string when the key
// is missing. The registration checks below rest on this text.
std::string LocalServer(REFCLSID clsid)
{
    HKEY h = nullptr;
    const CString key = "CLSID\\" + GuidToString(clsid) + "\\LocalServer32";
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {};
    // Zeroed, so a query that writes nothing reads as an empty string, the same answer as for a
    // missing key.
    char buf[1024] = {};
    DWORD size = sizeof buf;
    RegQueryValueEx(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    return buf;
}

// Fresh configuration (registry, profile) and XDG data folders.
class Fresh : public ::testing::Test {
protected:
    // The component library is registered twice: first under the configuration in force before the
    // test, with the result kept in s_registered, then in the test's own empty folder, where a
    // failure stops the set-up.
    void SetUp() override
    {
        s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY);
        // Copied into a string because the pointer from getenv may go stale at the setenv below.
        // TearDown puts this value back.
        saved = std::getenv("TRAMELO_CONFIG_DIR") ? std::getenv("TRAMELO_CONFIG_DIR") : "";
        // The process number keeps parallel runs apart and the counter keeps the tests of one run
        // apart: the third test of process 812 gets "tramelo-start-812-3".
        dir = fs::temp_directory_path() / ("tramelo-start-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(++s_count));
        // Creates the test folder along with "config", so Example() can copy into it at once. The
        // "share" folder is not made here; a start that registers itself has to create what it
        // needs there.
        fs::create_directories(dir / "config");
        setenv("TRAMELO_CONFIG_DIR", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
        AfxResetMessageState();
        // Pending answers and recorded texts both go, because tests compare the whole list of
        // messages with exactly the ones they expect.
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        AfxScript().dialogCaptions.clear();
    }
    void TearDown() override
    {
        // These switches belong to the process, not to an application object. A hidden start must
        // not pass its settings on to the next test, which may need its dialogs and message boxes
        // to reach the script.
        AfxSetNoUserInterface(false);
        AfxSetHeadless(true);
        AfxScript().Clear();
        AfxResetMessageState();
        setenv("TRAMELO_CONFIG_DIR", saved.c_str(), 1);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir, ec);
    }
    // Starts app with the arguments after the program's name.
    static BOOL Start(CTramoApp& app, std::vector<std::string> args)
    {
        // Static, because the application receives raw pointers into these strings and may read
        // them after Start has returned. The next Start overwrites them, so just the latest
        // application's arguments are valid. The list is complete before any pointer is taken,
        // since growing it would move the strings.
        static std::vector<std::string> keep;
        keep = {"tramelo"};
        keep.insert(keep.end(), args.begin(), args.end());
        static std::vector<char*> argv;
        argv.clear();
        for (std::string& a : keep)
            argv.push_back(a.data());
        // The closing null is not counted: for {"/Automation"} the count is 2 and the array holds
        // three entries.
        argv.push_back(nullptr);
        app.SetCommandLine(static_cast<int>(keep.size()), argv.data());
        // The path has to be the real program's and not the test's, since Registered() compares
        // the stored server command with it. The bus requirement is switched off because the tests
        // run without a session bus; the starts in a child process below keep it.
        app.m_strProgramPath = TRAMELO_PROGRAM;
        app.m_bNeedsBus = FALSE;
        return app.InitInstance();
    }
    // Counterpart of a successful Start. Documents are closed while the application is still
    // whole, then the instance ends. Tests whose start was refused call ExitInstance alone.
    static void End(CTramoApp& app)
    {
        app.CloseAllDocuments(TRUE);
        app.ExitInstance();
    }
    // Both classes must name the same command, the program followed by "/Automation", whichever
    // flag the start itself was given. The desktop entry, the MIME package and the bus service
    // file must exist as well.
    static bool Registered()
    {
        const std::string server = std::string(TRAMELO_PROGRAM) + " /Automation";
        return LocalServer(CLSID_TramoDoc) == server && LocalServer(CLSID_WgvSystem) == server &&
               fs::exists(ShellDesktopFilePaths().desktopEntry) && fs::exists(ShellDesktopFilePaths().mimePackage) &&
               fs::exists(ComBusServiceFolder().GetString() + std::string("/org.tramelo.Tramelo.Document.service"));
    }
    // Checks more than missing keys: the ProgID must not resolve either, and the desktop entry and
    // the bus service file must be gone.
    static bool NothingRegistered()
    {
        CLSID clsid{};
        return LocalServer(CLSID_TramoDoc).empty() && LocalServer(CLSID_WgvSystem).empty() &&
               FAILED(CLSIDFromProgID("Tramelo.Document", &clsid)) && !fs::exists(ShellDesktopFilePaths().desktopEntry) &&
               !fs::exists(ComBusServiceFolder().GetString() + std::string("/org.tramelo.Tramelo.Document.service"));
    }
    // A copy inside the test folder, so files saved beside it do not touch the shipped example.
    // Overwriting lets a test call this again just to get the path.
    std::string Example()
    {
        const std::string path = (dir / "portal.wgv").string();
        fs::copy_file(PORTAL_EXAMPLE, path, fs::copy_options::overwrite_existing);
        return path;
    }

    // Result of the registration made before the configuration was redirected;
    // ServesDocumentsAndEndsWithTheLastOne asserts it.
    static inline HRESULT s_registered = E_FAIL;
    static inline int s_count = 0;
    fs::path dir;
    std::string saved;
};

// One row of the start table. The documents count is what must be open right after InitInstance,
// and unregister marks the row whose start is expected to return FALSE.
struct StartCase {
    const char* name;
    std::vector<std::string> args; // "@" is the example file
    bool window;                    // main window shown, with splash and tip
    int documents;
    bool unregister;
};

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores.
const StartCase kStarts[] = {
    {"Plain", {}, true, 0, false},
    {"File", {"@"}, true, 1, false},
    {"Automation", {"/Automation"}, false, 0, false},
    {"DashAutomation", {"--automation"}, false, 0, false},
    {"Embedding", {"/Embedding"}, false, 0, false},
    {"Unregister", {"/Unregister"}, false, 0, true},
};

class StartTable : public Fresh, public ::testing::WithParamInterface<StartCase> {};

// Runs one start and compares window, splash, documents and registration with the row. The script
// must be ready before Start, because the tip of the day is answered inside InitInstance.
TEST_P(StartTable, RegistersShowsAndOpensAsTheStartAsks)
{
    const StartCase& c = GetParam();
    if (c.unregister) {
        // A start before wrote the registration.
        CTramoApp first;
        // Without this start and the check after it, NothingRegistered() would pass on an empty
        // registry and prove nothing about unregistering.
        ASSERT_TRUE(Start(first, {"/Automation"}));
        End(first);
        ASSERT_TRUE(Registered());
    }
    // Worked on as a copy, because the table is constant and the example's path is known only once
    // the test's folder exists: "@" turns into the path of portal.wgv there.
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "@")
            a = Example();
    if (c.window)
        AfxScript().Dialog(IDD_TIP).Click(IDOK);
    CTramoApp app;
    const BOOL started = Start(app, args);
    EXPECT_EQ(started, !c.unregister);
    // Zero left means the tip was shown and answered in the visible rows. Hidden rows script
    // nothing, so the count is zero from the start.
    EXPECT_EQ(AfxScript().Pending(), 0) << "the tip of the day";
    if (c.unregister) {
        EXPECT_TRUE(app.IsUnregisterStart());
        EXPECT_TRUE(NothingRegistered());
        // The refused start opened no documents, so there is nothing to close before the instance
        // ends.
        app.ExitInstance();
        return;
    }
    EXPECT_TRUE(Registered());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_NE(dynamic_cast<CMainFrame*>(app.m_pMainWnd), nullptr);
    // The window column decides three things together: main window visible, splash present, and
    // not an automation start.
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
        // Panes are addressed by row and column: on the left the load tree above the result tree,
        // on the right the structure view above the element view.
        EXPECT_NE(dynamic_cast<CLoadTreeView*>(child->m_wndLeft.GetPane(0, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CChartTreeView*>(child->m_wndLeft.GetPane(1, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CWgvView*>(child->m_wndRight.GetPane(0, 0)), nullptr);
        EXPECT_NE(dynamic_cast<CSystemElementView*>(child->m_wndRight.GetPane(1, 0)), nullptr);
    }
    // After a visible start the splash is still up, as checked above, so it is taken down by hand
    // before the application ends. Hidden starts have none, hence the test of the pointer.
    if (auto* splash = CSplashWnd::GetSplashWindow())
        splash->HideSplashScreen();
    End(app);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartTable, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts twice with the same registration and detects a rewrite by the file's time.
TEST_F(Fresh, UnchangedRegistrationFilesAreLeftAlone)
{
    {
        CTramoApp app;
        ASSERT_TRUE(Start(app, {"/Automation"}));
        End(app);
    }
    const std::string entry = ShellDesktopFilePaths().desktopEntry;
    const auto before = fs::last_write_time(entry);
    // Set back by an hour, because two starts in quick succession could leave the same time even
    // if the file had been rewritten.
    fs::last_write_time(entry, before - std::chrono::hours(1));
    // Read back instead of computed, since the file system may round the time it stores.
    const auto aged = fs::last_write_time(entry);
    CTramoApp app;
    ASSERT_TRUE(Start(app, {"/Automation"}));
    End(app);
    EXPECT_EQ(fs::last_write_time(entry), aged);
    std::ifstream in(entry);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program path stands in quotes so that blanks in it survive, and %f is the desktop
    // entry's placeholder for the file to open.
    EXPECT_NE(text.find(std::string("Exec=\"") + TRAMELO_PROGRAM + "\" %f"), std::string::npos) << text;
}

TEST(Program, AHiddenStartWithoutSessionBusEndsWithAMessage)
{
    // The test main points the bus address at nothing.
    for (const char* flag : {" /Automation", " --automation", " /Embedding"}) {
        int status = 0;
        const std::string out = RunCommand(std::string(TRAMELO_PROGRAM) + flag, status);
        // The message goes to the error stream, which RunCommand merges into the text. The exit
        // status 1 shows that the program ended by itself and not by a signal.
        EXPECT_NE(out.find("Ohne Sitzungsbus"), std::string::npos) << flag << out;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << flag;
    }
}

TEST(Program, WithoutAUsableRegistryFolderTheStartEndsWithoutOle)
{
    // Hidden: the text on the error stream.
    int status = 0;
    // /dev/null is a device and not a folder, so nothing can be created beneath it, whatever
    // rights the user has. The assignment before the command holds for this one child process.
    const std::string out =
        RunCommand("TRAMELO_CONFIG_DIR=/dev/null/registry " + std::string(TRAMELO_PROGRAM) + " /Automation", status);
    EXPECT_NE(out.find("OO: Ohne Ole"), std::string::npos) << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

TEST_F(Fresh, APlainStartWithoutAUsableRegistryFolderSaysSo)
{
    // Set after SetUp has finished, so the component library is already registered in the usable
    // folder. TearDown restores the variable.
    setenv("TRAMELO_CONFIG_DIR", "/dev/null/registry", 1);
    AfxScript().MessageBox(IDOK);
    CTramoApp app;
    EXPECT_FALSE(Start(app, {}));
    // Comparing the whole list also proves that the message appeared exactly once.
    EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{"OO: Ohne Ole"}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    app.ExitInstance();
}

// Runs with the same dead bus address as the hidden starts above, yet must succeed: removing the
// registration needs no bus.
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
    // Class objects registered by this process are reached without a second process, so the new
    // document is counted by the application under test.
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_NE(a, b);
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    IDispatch* sys = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_WgvSystem, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&sys)), S_OK);
    // This is the sole reference held outside, so releasing it closes the document. The count goes
    // from 2 to 1 and, with b, to 0.
    a->Release();
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    b->Release();
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    // A system object keeps the server too.
    EXPECT_EQ(AfxOleGetLockCount(), 1);
    // Has to come before Run: while the lock count is 1 the message loop would go on and the test
    // would wait.
    sys->Release();
    // The last object took the lock with it: the loop ends.
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(Fresh, EndsWhenNoClientCame)
{
    CTramoApp app;
    // Shortened to 50 ms so the test does not wait out the usual time. No object is created here,
    // so Run can return only because the server gave up waiting for a client.
    app.m_nIdleEndMs = 50;
    ASSERT_TRUE(Start(app, {"/Automation"}));
    EXPECT_EQ(app.Run(), 0);
}

// Checks that showing a document hands it from the client to the user: afterwards the client's
// Release no longer closes it.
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
    // The method is called by its dispatch number without asking for its name, so renumbering the
    // interface breaks this call as it would any client bound to the number.
    ASSERT_EQ(a->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), S_OK);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
    POSITION pos = app.GetStructureTemplate()->GetFirstDocPosition();
    CDocument* doc = app.GetStructureTemplate()->GetNextDoc(pos);
    ASSERT_NE(doc, nullptr);
    // A document created for automation gets its view with the frame; a first view proves that the
    // frame was made.
    EXPECT_NE(doc->GetFirstViewPosition(), nullptr);
    a->Release();
    // Shown, the document stays for the user.
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    // Release did not close the document, so the test does, before the instance ends.
    doc->OnCloseDocument();
    app.ExitInstance();
}

// ---- application commands after a plain start

class Commands : public Fresh {
protected:
    // Needs two starts. The hidden one writes the profile and lets Prepare add to the registry;
    // the plain one then reads both. Tests begin with a visible main window, no document and no
    // scripted answers left.
    void SetUp() override
    {
        Fresh::SetUp();
        {
            // No tip at this start.
            CTramoApp first;
            ASSERT_TRUE(Start(first, {"/Automation"}));
            first.WriteProfileInt("Tip", "StartUp", 1);
            // Runs while the first application is still alive and before the second start, so
            // whatever it writes is in place when the tested application comes up.
            Prepare(first);
            End(first);
            // The first start was hidden. Both switches are put back so that the dialogs of the
            // next one reach the script.
            AfxSetNoUserInterface(false);
            AfxSetHeadless(true);
        }
        // The application object of the process is the one made last.
        holder = std::make_unique<CTramoApp>();
        ASSERT_TRUE(Start(app(), {}));
        ASSERT_EQ(AfxScript().Pending(), 0);
    }
    // The application ends before the base class restores the environment and deletes the folder
    // it works in. The holder is empty when the set-up stopped before creating it.
    void TearDown() override
    {
        if (holder)
            End(app());
        holder.reset();
        Fresh::TearDown();
    }
    // Hook for derived fixtures that need registry entries before the tested start; Wizards enters
    // its component here.
    virtual void Prepare(CTramoApp&) {}
    CTramoApp& app() { return *holder; }
    // SendMessage returns after the command has been handled, including any dialog it ran. Answers
    // must therefore be scripted before the call, and results can be checked right after it.
    void Command(UINT id) { app().m_pMainWnd->SendMessage(WM_COMMAND, id, 0); }
    // A pointer and not a plain member, because the application must be constructed after the
    // first one has gone: the one made last counts as the application of the process.
    std::unique_ptr<CTramoApp> holder;
};

TEST_F(Commands, ReportFilesNeverEnterTheRecentList)
{
    app().AddToRecentFileList("/x/a.wgv");
    app().AddToRecentFileList("/x/a.wgr");
    app().AddToRecentFileList("/x/b.WGR");
    ASSERT_NE(app().m_pRecentFileList, nullptr);
    std::vector<CString> names;
    // Unused places of the list are skipped, so the comparison sees just real entries.
    for (int i = 0; i < app().m_pRecentFileList->GetSize(); ++i)
        if (!(*app().m_pRecentFileList)[i].IsEmpty())
            names.push_back((*app().m_pRecentFileList)[i]);
    // Newest first. The suffix is compared with its case: "a.wgr" was dropped while "b.WGR" went
    // in.
    EXPECT_EQ(names, (std::vector<CString>{"/x/b.WGR", "/x/a.wgv"}));
}

TEST_F(Commands, TheGuideStartsTheBrowserWithTheAddressAsItsOneArgument)
{
    std::vector<std::vector<std::string>> started;
    // Takes the place of starting a program: the argument list is recorded and success is
    // reported, so no browser opens during the test.
    app().m_launchProgram = [&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    };
    // No browser yet.
    AfxScript().MessageBox(IDOK);
    Command(ID_SHOW_GUIDE);
    EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{"Bitte zuerst HTML-Browser angeben!"}));
    EXPECT_TRUE(started.empty());
    // The browser chosen in the file dialog, the address from the profile.
    AfxScript().FileDialog("/bin/true");
    // The choice must reach both the running application and the profile, where the next start
    // would find it.
    Command(ID_SET_BROWSER);
    EXPECT_EQ(app().m_strBrowserPath, "/bin/true");
    EXPECT_EQ(app().GetProfileString("Browser", "HTML", ""), "/bin/true");
    ASSERT_FALSE(AfxScript().fileDialogFilters.empty());
    EXPECT_NE(AfxScript().fileDialogFilters.back().Find("Programm Datei (*.exe)"), -1);
    app().WriteProfileString("Browser", "Guide", "https://tramelo.example/hilfe; rm -rf ~");
    // The refusal is reported in a message box, which needs an answer. If none appeared, this
    // answer would remain and the Pending check at the end would fail.
    AfxScript().MessageBox(IDOK);
    Command(ID_SHOW_GUIDE);
    EXPECT_TRUE(started.empty()) << "no address with blanks or a shell's words";
    app().WriteProfileString("Browser", "Guide", "https://tramelo.example/hilfe");
    Command(ID_SHOW_GUIDE);
    ASSERT_EQ(started.size(), 1u);
    // Two separate entries, program and address, show that no command line was put together for a
    // shell to split.
    EXPECT_EQ(started[0], (std::vector<std::string>{"/bin/true", "https://tramelo.example/hilfe"}));
    EXPECT_EQ(AfxScript().Pending(), 0);
}

TEST_F(Commands, AboutTipAndSettingsShowTheirDialogs)
{
    AfxScript().Dialog(IDD_ABOUTBOX).Click(IDOK);
    Command(ID_APP_ABOUT);
    // The tip also when it is off at start.
    AfxScript().Dialog(IDD_TIP).Click(IDOK);
    Command(ID_TIP_OF_THE_DAY);
    // Scripted without a dialog number, so the caption recorded last is what proves that the
    // settings dialog was the one shown.
    AfxScript().Dialog().Click(IDCANCEL);
    Command(ID_GENERAL_SETTINGS);
    EXPECT_EQ(AfxScript().Pending(), 0);
    ASSERT_FALSE(AfxScript().dialogCaptions.empty());
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Allgemeine Einstellungen");
}

TEST_F(Commands, NewAndOpenMaximiseTheStructureWindow)
{
    Command(ID_FILE_NEW);
    AfxScript().FileDialog(Example().c_str());
    Command(ID_FILE_OPEN);
    EXPECT_EQ(app().GetOpenDocumentCount(), 2);
    BOOL maximized = FALSE;
    auto* child = static_cast<CMDIFrameWnd*>(app().m_pMainWnd)->MDIGetActive(&maximized);
    EXPECT_NE(dynamic_cast<CWgvFrame*>(child), nullptr);
    EXPECT_TRUE(maximized);
    // The file opened last stands first. Calling Example() again gives the same path.
    EXPECT_EQ((*app().m_pRecentFileList)[0], Example().c_str());
}

TEST_F(Commands, DroppedStructureFilesOpenAndOtherFilesAreRefused)
{
    auto drop = [&](const std::vector<std::string>& files) {
        std::string list;
        for (const std::string& f : files)
            list += "file://" + f + "\r\n";
        COleDataSource source;
        source.CacheData(CF_HDROP, std::vector<BYTE>(list.begin(), list.end()));
        COleDataObject data;
        data.Attach(source);
        return AfxDropOnWindow(app().m_pMainWnd, data, CPoint(200, 200));
    };
    const std::string text = (dir / "notiz.txt").string();
    std::ofstream(text) << "x";
    EXPECT_EQ(drop({text}), DROPEFFECT_NONE);
    const std::string upper = (dir / "PORTAL2.WGV").string();
    fs::copy_file(PORTAL_EXAMPLE, upper);
    // One acceptable file is enough for the drop to be taken. Of the three, the text file is
    // passed over and the other two open, the suffix in capitals included.
    EXPECT_EQ(drop({text, Example(), upper}), DROPEFFECT_COPY);
    EXPECT_EQ(app().GetOpenDocumentCount(), 0) << "opened after the drag";
    // The files open from the message loop once the drop has returned. At most 50 messages are
    // pumped, and the loop stops as soon as both documents are there.
    for (int i = 0; i < 50 && app().GetOpenDocumentCount() < 2; ++i)
        AfxPumpMessage();
    EXPECT_EQ(app().GetOpenDocumentCount(), 2);
    BOOL maximized = FALSE;
    static_cast<CMDIFrameWnd*>(app().m_pMainWnd)->MDIGetActive(&maximized);
    EXPECT_TRUE(maximized);
}

// Keeps the state a command's update asks for instead of changing a menu item or button.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        // Marks the state as set. Otherwise DoUpdate would call Enable again with its own idea of
        // whether a handler exists and overwrite what the handler chose.
        m_bEnableChanged = TRUE;
    }
    // Starts as TRUE, so FALSE can come only from a call to Enable.
    BOOL enabled = TRUE;
};

TEST_F(Commands, TheUnbuiltCommandsStayDisabledWithAStructureWindow)
{
    AfxScript().FileDialog(Example().c_str());
    Command(ID_FILE_OPEN);
    ASSERT_EQ(app().GetOpenDocumentCount(), 1);
    for (UINT id : {32958u, 40003u, 40041u, 32798u}) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        // With TRUE as second argument, a command without any handler is disabled too, so this
        // holds both for a handler that disables and for none at all.
        ui.DoUpdate(static_cast<CFrameWnd*>(app().m_pMainWnd), TRUE);
        EXPECT_FALSE(ui.enabled) << id;
    }
    // The counter-check: with the same frame and document these commands come out enabled, so the
    // result above is not just what every command gets.
    for (UINT id : {UINT(ID_STATIC_REPORT), UINT(ID_SYSTEM_WIZARD), UINT(ID_GENERAL_SETTINGS)}) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(static_cast<CFrameWnd*>(app().m_pMainWnd), TRUE);
        EXPECT_TRUE(ui.enabled) << id;
    }
}

// ---- the static report of the active structure document

class Reports : public Commands {
protected:
    // Goes through the menu command and the scripted file dialog, so the document has its window
    // and is the active one, as the report command needs. Null when another kind of document is
    // active.
    CTramoDoc* OpenExample()
    {
        AfxScript().FileDialog(Example().c_str());
        Command(ID_FILE_OPEN);
        return dynamic_cast<CTramoDoc*>(Active()->GetActiveDocument());
    }
    CMDIChildWnd* Active() { return static_cast<CMDIFrameWnd*>(app().m_pMainWnd)->MDIGetActive(); }
    // Walks the report template's documents. GetNextDoc moves the position on and leaves it null
    // after the last, which ends the loop; with no report open the result is empty.
    std::vector<CReportDoc*> OpenReports()
    {
        std::vector<CReportDoc*> out;
        for (POSITION p = app().GetReportTemplate()->GetFirstDocPosition(); p;)
            out.push_back(dynamic_cast<CReportDoc*>(app().GetReportTemplate()->GetNextDoc(p)));
        return out;
    }
    // A report lies beside its structure file under the same name with the other suffix:
    // portal.wgv gives portal.wgr.
    std::string ReportPath() { return (dir / "portal.wgr").string(); }
};

TEST_F(Reports, ANewReportOnceAndTheOpenOneActivatedAgain)
{
    CTramoDoc* doc = OpenExample();
    ASSERT_NE(doc, nullptr);
    // Kept because the report's window becomes the active one, and the test has to come back to
    // this one later.
    CMDIChildWnd* structure = Active();
    Command(ID_STATIC_REPORT);
    std::vector<CReportDoc*> reports = OpenReports();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_NE(reports[0], nullptr);
    EXPECT_EQ(reports[0]->GetStructureDoc(), doc);
    // The path is set as soon as the report is created, although no file exists there yet.
    EXPECT_EQ(reports[0]->GetPathName(), CString(ReportPath().c_str()));
    EXPECT_EQ(Active()->GetActiveDocument(), reports[0]);
    // From the report window nothing happens.
    Command(ID_STATIC_REPORT_NEW);
    EXPECT_EQ(OpenReports().size(), 1u);
    // From the structure window again, before the report was ever saved: the same report.
    static_cast<CMDIFrameWnd*>(app().m_pMainWnd)->MDIActivate(structure);
    ASSERT_EQ(Active(), structure);
    Command(ID_STATIC_REPORT);
    ASSERT_EQ(OpenReports().size(), 1u);
    // The same object and not merely the same path: no file has been stored, so the report can be
    // found only among the open documents.
    EXPECT_EQ(OpenReports()[0], reports[0]);
    EXPECT_EQ(Active()->GetActiveDocument(), reports[0]);
    EXPECT_EQ(app().GetOpenDocumentCount(), 2);
    // The report file never enters the recent list.
    EXPECT_NE((*app().m_pRecentFileList)[0], CString(ReportPath().c_str()));
}

TEST_F(Reports, AStoredReportIsOpenedFromItsFile)
{
    CTramoDoc* doc = OpenExample();
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* structure = Active();
    Command(ID_STATIC_REPORT);
    ASSERT_EQ(OpenReports().size(), 1u);
    // Stored and then closed, so the next command finds no open report and has to take the one on
    // disk. The command used then is the "new" one, which must read the stored file as well.
    ASSERT_TRUE(OpenReports()[0]->OnSaveDocument(ReportPath().c_str()));
    OpenReports()[0]->OnCloseDocument();
    ASSERT_TRUE(OpenReports().empty());
    ASSERT_TRUE(fs::exists(ReportPath()));
    static_cast<CMDIFrameWnd*>(app().m_pMainWnd)->MDIActivate(structure);
    Command(ID_STATIC_REPORT_NEW);
    ASSERT_EQ(OpenReports().size(), 1u);
    // A newly generated report counts as modified, as the test of the program's end shows, so an
    // unmodified one must come from the file.
    EXPECT_FALSE(OpenReports()[0]->IsModified()) << "read from its file";
    EXPECT_EQ(OpenReports()[0]->GetStructureDoc(), doc);
}

// A report takes its path from the structure file. A new document has none, so the user is asked
// to save and no report is created.
TEST_F(Reports, ANeverStoredSystemIsToldToBeSavedFirst)
{
    Command(ID_FILE_NEW);
    ASSERT_NE(dynamic_cast<CTramoDoc*>(Active()->GetActiveDocument()), nullptr);
    AfxScript().MessageBox(IDOK);
    Command(ID_STATIC_REPORT);
    EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{"Bitte speichern Sie das System zuerst."}));
    EXPECT_TRUE(OpenReports().empty());
    EXPECT_FALSE(fs::exists(dir / "wgr"));
}

TEST_F(Reports, AtTheEndReportsAreSavedAndClosedBeforeTheirSystems)
{
    ASSERT_NE(OpenExample(), nullptr);
    Command(ID_STATIC_REPORT);
    ASSERT_EQ(OpenReports().size(), 1u);
    ASSERT_TRUE(OpenReports()[0]->IsModified());
    // Saving at the end treats the two kinds differently: the report is stored and its window
    // closed, while the structure document stays open, which leaves a count of 1.
    ASSERT_TRUE(app().SaveAllModified());
    EXPECT_TRUE(OpenReports().empty());
    EXPECT_TRUE(fs::exists(ReportPath())) << "saved as closing its window saves it";
    EXPECT_EQ(app().GetOpenDocumentCount(), 1);
    app().CloseAllDocuments(FALSE);
    EXPECT_EQ(app().GetOpenDocumentCount(), 0);
}

// The start choice offered by "Settings"/"StartWizard".
struct ChoiceCase {
    const char* name;
    bool dontShowAgain;
    bool ok;
};
// The last row ticks the box but cancels, which shows that the tick counts only together with OK.
const ChoiceCase kChoices[] = {{"Again", false, true}, {"NotAgain", true, true}, {"Cancelled", true, false}};

class StartChoice : public Fresh, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(StartChoice, RunsTheChoiceAndForgetsItWhenAsked)
{
    const ChoiceCase& c = GetParam();
    {
        CTramoApp first;
        ASSERT_TRUE(Start(first, {"/Automation"}));
        first.WriteProfileInt("Tip", "StartUp", 1);
        first.WriteProfileInt("Settings", "StartWizard", 1);
        End(first);
        AfxSetNoUserInterface(false);
        AfxSetHeadless(true);
    }
    // The answers must be ready before Start, since the dialog comes up during it. They are played
    // in the order added: the choice, the tick if wanted, then the closing button.
    auto& answer = AfxScript().Dialog(IDD_STARTCHOICE).Click(IDC_START_WIZARD + 1);
    if (c.dontShowAgain)
        answer.Check(IDC_START_DONTSHOW);
    answer.Click(c.ok ? IDOK : IDCANCEL);
    CTramoApp app;
    ASSERT_TRUE(Start(app, {}));
    EXPECT_EQ(AfxScript().Pending(), 0);
    EXPECT_EQ(app.GetOpenDocumentCount(), c.ok ? 1 : 0);
    // The default of 7 is neither possible result, so a missing entry would be noticed. The value
    // becomes 0 only with both the tick and OK; otherwise the 1 written above stays.
    EXPECT_EQ(app.GetProfileInt("Settings", "StartWizard", 7), (c.ok && c.dontShowAgain) ? 0u : 1u);
    End(app);
}

INSTANTIATE_TEST_SUITE_P(Choices, StartChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- system wizards

// A wizard component: builds a frame of three beams through the document's
// interface, or raises.
class TestWizard : public IDispatch {
public:
    explicit TestWizard(bool raise) : m_raise(raise) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counter starts at 1 for the test's own hold, and Release does not delete, because the
    // object lives on the test's stack. A count of 1 afterwards means the application gave back
    // all it took.
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    STDMETHOD_(ULONG, Release)() override { return --refs; }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Accepts one call: method 3 with the document's interface as its single argument. The counter
    // rises before this check, so a wrong call is counted too.
    STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        ++calls;
        if (id != 3 || !params || params->cArgs != 1 || params->rgvarg[0].vt != VT_DISPATCH)
            return DISP_E_MEMBERNOTFOUND;
        if (m_raise)
            throw std::runtime_error("wizard failed");
        IDispatch* tramo = params->rgvarg[0].pdispVal;
        // Corner points of a portal frame 6 wide and 4 high, in order from one foot over the top
        // to the other.
        const double points[4][2] = {{0, 0}, {0, 4}, {6, 4}, {6, 0}};
        for (const auto& p : points)
            Call(tramo, 1, {p[0], p[1], 0.0});
        // Nodes are addressed from 1 in the order they were added, giving the beams 1-2, 2-3 and
        // 3-4.
        for (int i = 1; i < 4; ++i)
            Call(tramo, 2, {static_cast<double>(i), static_cast<double>(i + 1)});
        return S_OK;
    }
    // Dispatch arguments are stored last to first. For {6, 4, 0} the 6 goes to index 2, the 4 to
    // index 1 and the 0 to index 0.
    static void Call(IDispatch* d, DISPID id, std::vector<double> args)
    {
        std::vector<VARIANT> block(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            VariantInit(&block[args.size() - 1 - i]);
            block[args.size() - 1 - i].vt = VT_R8;
            block[args.size() - 1 - i].dblVal = args[i];
        }
        DISPPARAMS p{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
        VARIANT r;
        VariantInit(&r);
        d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, nullptr);
        VariantClear(&r);
    }
    ULONG refs = 1;
    int calls = 0;

private:
    bool m_raise;
};

// Hands out the same wizard at every creation. Its own counts are fixed numbers, because it lives
// on the test's stack and nothing may delete it.
class WizardFactory : public IClassFactory {
public:
    explicit WizardFactory(TestWizard* w) : wizard(w) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // Going through QueryInterface adds the reference that the caller has to release, and the test
    // measures exactly that one.
    STDMETHOD(CreateInstance)(IUnknown*, REFIID riid, void** ppv) override { return wizard->QueryInterface(riid, ppv); }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
    TestWizard* wizard;
};

// Records the hints its document sends.
class HintView : public CView {
public:
    void OnDraw(CDC*) override {}
    // Stores the hint and does not call the base class, so nothing is redrawn.
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

// One row: whether the wizard throws, whether it is picked in the dialog, the beams expected
// afterwards, and the message expected, or null for none.
struct WizardCase {
    const char* name;
    bool raise;
    bool chosen;
    int beams;
    const char* message;
};
const WizardCase kWizards[] = {
    {"BuildsAFrame", false, true, 3, nullptr},
    {"Raises", true, true, 0, "ging nicht"},
    {"Cancelled", false, false, 0, nullptr},
};

class Wizards : public Commands, public ::testing::WithParamInterface<WizardCase> {
protected:
    // Enters the wizard under the machine's key for system wizards, with a name and a category, so
    // that the dialog can list it. The entry lies in the test's own configuration folder.
    void Prepare(CTramoApp&) override
    {
        CRegistryKey key(HKEY_LOCAL_MACHINE, kSystemWizardKey, true);
        CRegistryKey entry = key.CreateKey(kClsid);
        entry.SetValue("Name", "Rahmen");
        entry.SetValue("Category", "Rahmen");
    }
    // Must be the same number under which the test registers its factory; the dialog's entry leads
    // to the class through it.
    static constexpr const char* kClsid = "{7A3F0D10-0000-4000-8000-00000000AB01}";
};

TEST_P(Wizards, FillTheNewDocumentAndAreAlwaysReleased)
{
    const WizardCase& c = GetParam();
    TestWizard wizard(c.raise);
    WizardFactory factory(&wizard);
    CLSID clsid{};
    ASSERT_TRUE(GuidFromString(kClsid, clsid));
    DWORD cookie = 0;
    // Registered with the running process, so creating the class finds this factory without any
    // library on disk.
    ASSERT_EQ(CoRegisterClassObject(clsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    HintView* recorder = new HintView;
    // The command creates the document before it shows the dialog. This step runs inside the
    // dialog and is the moment to attach the recorder: the document exists and the wizard has not
    // run yet.
    auto& again = AfxScript().Dialog(233).Do([&](CWnd*) {
        if (CTramoDoc* doc = dynamic_cast<CTramoDoc*>(
                static_cast<CFrameWnd*>(app().m_pMainWnd)->GetActiveFrame()->GetActiveDocument()))
            doc->AddView(recorder);
    });
    // The category comes first, because the list of components is chosen from afterwards by row.
    again.SelectString(IDC_COMPONENT_CATEGORIES, "Rahmen");
    if (c.chosen)
        again
            .Do([](CWnd* w) {
                static_cast<CListCtrl*>(w->GetDlgItem(IDC_COMPONENT_LIST))->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            })
            .Click(IDOK);
    else
        again.Click(IDCANCEL);
    if (c.message)
        AfxScript().MessageBox(IDOK);
    Command(ID_SYSTEM_WIZARD);
    EXPECT_EQ(AfxScript().Pending(), 0);
    // Revoked before the first ASSERT that could leave the test, since the factory is a local
    // object and must not stay registered after it has gone.
    CoRevokeClassObject(cookie);
    ASSERT_EQ(app().GetOpenDocumentCount(), 1) << "the new document stays";
    auto* frame = static_cast<CMDIFrameWnd*>(app().m_pMainWnd);
    BOOL maximized = FALSE;
    CMDIChildWnd* child = frame->MDIGetActive(&maximized);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(maximized);
    auto* doc = dynamic_cast<CTramoDoc*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetSystem()->NoOfBeams(), c.beams);
    // Holds for all three rows, also when Invoke threw: the release must not depend on the call
    // having returned normally.
    EXPECT_EQ(wizard.refs, 1u) << "released";
    EXPECT_EQ(wizard.calls, c.chosen ? 1 : 0);
    const bool replaced = std::find(recorder->hints.begin(), recorder->hints.end(), HINT_SYSTEM_REPLACED) !=
                          recorder->hints.end();
    // The views are told that the system was replaced even when the wizard raised, since it may
    // have changed part of it by then. Cancelling sends no such hint.
    EXPECT_EQ(replaced, c.chosen);
    if (c.message) {
        EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{c.message}));
    }
    // Detached before it is deleted, so the document, which is closed later in TearDown, keeps no
    // pointer to a deleted view.
    doc->RemoveView(recorder);
    delete recorder;
}

INSTANTIATE_TEST_SUITE_P(Components, Wizards, ::testing::ValuesIn(kWizards),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
