// The shell's windows on a real display with real input: the splash goes
// with a click on the main window and with a key, the about box closes on
// its button, the tip of the day shows the next tip and keeps the check box,
// the start choice gives what was clicked.
#include "platform/ui/tests/realdisplay.h"

#include "app/shell/aboutdlg.h"
#include "app/shell/guide.h"
#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "app/shell/startchoice.h"
#include "app/shell/tipdlg.h"

#include "ui/app.h"
#include "ui/frame.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The application's translation, then the splash window's look at the message.
class ShellApp : public CWinApp {
public:
    ShellApp() : CWinApp("tramelo") {}
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The result is kept and returned unchanged, so the splash only watches and does not keep
        // a click or key from its window.
        const BOOL result = CWinApp::PreTranslateMessage(pMsg);
        CSplashWnd::PreTranslateAppMessage(pMsg);
        return result;
    }
};

ShellApp& App()
{
    static ShellApp app;
    // Runs once, after the application object exists; the profile entries the tests write and read
    // back go by this key.
    static bool once = [] {
        app.SetRegistryKey("Halcor Suite");
        return true;
    }();
    (void)once;
    return app;
}

// The main loop's part: messages through the application's translation.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        // The queue is emptied before the condition is asked, so it sees the effect of messages
        // already there. WM_QUIT is dropped, because this loop ends by its condition or the time
        // limit.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            if (!App().PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, for a condition that came true during the final sleep.
    return done();
}

// A fixed pause for drawing and focus, called on the driver's thread so that the main thread goes
// on handling messages.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

class ShellReal : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        App();
        ShellRegisterResources();
    }
};

// The mapped window of this process that is no frame: the splash.
rd::XWin WaitForSplash()
{
    // Stays empty, with an id of 0, if the ten seconds run out, which the caller checks. The 800
    // wide frame fails both the title and the width test.
    rd::XWin found;
    rd::WaitFor(
        [&] {
            for (const rd::XWin& w : rd::ProgramWindows())
                if (w.title != "Tramelo" && w.width > 300 && w.width < 420) {
                    found = w;
                    return true;
                }
            return false;
        },
        10000);
    return found;
}

enum class SplashEnd { Click, Key };

// The main thread creates the windows and pumps messages, while a second thread waits for them on
// the display and sends the input. An ASSERT inside the driver leaves only the driver's lambda;
// its future then becomes ready and the main thread carries on to the clean-up.
void RunSplash(SplashEnd how, const char* shot)
{
    rd::Watchdog dog(60, shot);
    auto* frame = new CFrameWnd; // deleted with its window
    ASSERT_TRUE(frame->Create(nullptr, "Tramelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    frame->ShowWindow(SW_SHOW);
    App().m_pMainWnd = frame;
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(frame);
    ASSERT_NE(CSplashWnd::GetSplashWindow(), nullptr);

    auto driver = rd::Drive([&] {
        const rd::XWin main = rd::WaitForWindow("Tramelo");
        ASSERT_NE(main.id, 0u);
        const rd::XWin splash = WaitForSplash();
        if (!splash.id)
            for (const rd::XWin& w : rd::ProgramWindows(false))
                std::fprintf(stderr, "window '%s' %dx%d mapped %d\n", w.title.c_str(), w.width, w.height, w.mapped);
        ASSERT_NE(splash.id, 0u) << "no splash window";
        settle();
        rd::SaveScreenshot(rd::ShotPath(shot));
        if (how == SplashEnd::Click) {
            // On the main window, beside the splash.
            ASSERT_TRUE(rd::Click(main.x + 20, main.y + main.height - 20));
        } else {
            ASSERT_TRUE(rd::PressKeyIn(main.id, "a"));
        }
        EXPECT_TRUE(rd::WaitForUnmapped(splash.id, 5000)) << "the splash stayed";
    });
    // Asks the future without waiting: blocking in get() before the driver is done would stop the
    // message handling its clicks and keys depend on.
    EXPECT_TRUE(PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                          30000));
    driver.get();
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
    // Cleared while the frame is still alive, since the frame is deleted with its window and the
    // application would keep a dead pointer.
    App().m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

TEST_F(ShellReal, SplashGoesWithAClickOnTheMainWindow) { RunSplash(SplashEnd::Click, "shell-splash"); }

TEST_F(ShellReal, SplashGoesWithAKey) { RunSplash(SplashEnd::Key, "shell-splash-key"); }

TEST_F(ShellReal, AboutBoxClosesOnItsButtonAfterCredits)
{
    rd::Watchdog dog(60, "about");
    // Started before DoModal, which does not return until the box closes. The driver waits for the
    // window to appear and works it while the modal loop runs.
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow("Über Tramelo");
        ASSERT_NE(w.id, 0u);
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("shell-about"));
        ASSERT_TRUE(rd::ClickControl("Über Tramelo", IDC_ABOUT_CREDITS));
        settle();
        // The geometry is asked for by the window id from before the click, so a box that closed
        // and came up anew would not pass.
        rd::XWin still;
        ASSERT_TRUE(rd::WindowGeometry(w.id, still));
        EXPECT_TRUE(still.mapped) << "Credits closed the box";
        ASSERT_TRUE(rd::ClickControl("Über Tramelo", IDOK));
    });
    CAboutDlg dlg;
    const INT_PTR got = dlg.DoModal();
    // The box is closed, but the driver may still be finishing; the main thread keeps pumping
    // until it is done.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    EXPECT_EQ(got, IDOK);
    EXPECT_TRUE(rd::WaitForNoProgramWindow(5000));
}

TEST_F(ShellReal, TipShowsTheNextTipAndKeepsTheCheckBox)
{
    rd::Watchdog dog(60, "tip");
    const fs::path dir = fs::temp_directory_path() / ("tramelo-tip-rd-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string tips = (dir / "tips.txt").string();
    // \xF6 is the single byte for ö in Latin-1, and the literal is split after it because the
    // letters "ff" that follow would be read as more hex digits. The temporary stream closes at
    // the end of the statement, so the file is complete before the dialog reads it.
    std::ofstream(tips, std::ios::binary)
        << "; Tipps\nMit \"Ansicht\", \"Zusatzfenster\" blenden Sie die Balkenliste aus und wieder ein.\n"
           "\"Werkzeuge\", \"Statischer Bericht\" \xF6" "ffnet den Bericht zum System.\n";
    App().WriteProfileString("Tip", "TipFile", tips.c_str());
    App().WriteProfileInt("Tip", "FilePos", 0);
    App().WriteProfileInt("Tip", "StartUp", 0);

    CString shown;
    auto* dlg = new CTipOfDayDlg;
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow("Tip des Tages");
        ASSERT_NE(w.id, 0u);
        settle();
        ASSERT_TRUE(rd::ClickControl("Tip des Tages", IDC_TIP_NEXT));
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("shell-tip"));
        // Qt widgets may be touched only on the main thread, so the text is fetched there while
        // the dialog is still open.
        ASSERT_TRUE(rd::OnMainThread([&] {
            if (CWnd* t = dlg->GetDlgItem(IDC_TIP_TEXT))
                t->GetWindowText(shown);
        }));
        ASSERT_TRUE(rd::ClickControl("Tip des Tages", IDC_TIP_STARTUP));
        settle();
        ASSERT_TRUE(rd::ClickControl("Tip des Tages", IDOK));
    });
    EXPECT_EQ(dlg->DoModal(), IDOK);
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    const CString second = "\"Werkzeuge\", \"Statischer Bericht\" öffnet den Bericht zum System.";
    EXPECT_EQ(shown, second);
    EXPECT_EQ(dlg->m_strTip, second);
    EXPECT_FALSE(dlg->m_bStartup);
    delete dlg; // keeps the place in the file
    // "; Tipps" with its line break takes 8 bytes, so a position above 10 lies beyond that first
    // line.
    EXPECT_GT(App().GetProfileInt("Tip", "FilePos", 0), 10u);
    // The entry is the reverse of the check box: it started at 0, the click left m_bStartup FALSE,
    // and 1 is stored.
    EXPECT_EQ(App().GetProfileInt("Tip", "StartUp", 0), 1u);
    EXPECT_TRUE(rd::WaitForNoProgramWindow(5000));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(ShellReal, StartChoiceGivesTheClickedChoice)
{
    rd::Watchdog dog(60, "start choice");
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow("Tramelo");
        ASSERT_NE(w.id, 0u);
        settle();
        // The choices are addressed by their distance from IDC_START_WIZARD; the one at + 2 comes
        // back as OpenChoice.
        ASSERT_TRUE(rd::ClickControl("Tramelo", IDC_START_WIZARD + 2));
        ASSERT_TRUE(rd::ClickControl("Tramelo", IDC_START_DONTSHOW));
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("shell-startchoice"));
        ASSERT_TRUE(rd::ClickControl("Tramelo", IDOK));
    });
    CStartChoiceDlg dlg;
    const INT_PTR got = dlg.DoModal();
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    EXPECT_EQ(got, IDOK);
    EXPECT_EQ(dlg.m_nChoice, CStartChoiceDlg::OpenChoice);
    EXPECT_TRUE(dlg.m_bDontShowAgain);
}

TEST_F(ShellReal, BrowserChoiceOffersAllFilesAndTakesTheTypedProgram)
{
    rd::Watchdog dog(60, "browser choice");
    // Has to come before the dialog: the title "Öffnen" the driver waits for and the filter text
    // "Alle Dateien (*)" are the German ones.
    EXPECT_TRUE(AfxInstallQtTranslation("de")); // as the program starts
    const fs::path dir = fs::temp_directory_path() / ("tramelo-browser-rd-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string program = (dir / "netzbrowser").string();
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    QString filter;
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow("Öffnen");
        ASSERT_NE(w.id, 0u);
        settle();
        RECT edit{};
        ASSERT_TRUE(rd::OnMainThread([&] {
            // Qt's own file dialog names its input line "fileNameEdit". Its corner is turned into
            // screen coordinates here, on the main thread, because the driver clicks by screen
            // position.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* fd = qobject_cast<QFileDialog*>(top); fd && fd->isVisible()) {
                    filter = fd->selectedNameFilter();
                    if (auto* e = fd->findChild<QLineEdit*>("fileNameEdit")) {
                        const QPoint p = e->mapToGlobal(QPoint(0, 0));
                        edit = RECT{p.x(), p.y(), p.x() + e->width(), p.y() + e->height()};
                    }
                }
        }));
        ASSERT_TRUE(rd::Click(edit.left + 10, (edit.top + edit.bottom) / 2));
        settle();
        // Selects whatever the line already holds, so the typed path replaces it.
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText(program));
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("shell-browser"));
        ASSERT_TRUE(rd::PressKey("Return"));
    });
    CString browser;
    const BOOL ok = ShellChooseBrowser(browser);
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    EXPECT_TRUE(ok);
    EXPECT_EQ(filter.toStdString(), "Alle Dateien (*)");
    EXPECT_EQ(browser, program.c_str());
    // The choice is not only handed back but also stored in the profile.
    EXPECT_EQ(App().GetProfileString("Browser", "HTML", ""), program.c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
