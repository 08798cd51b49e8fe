// The shell's windows headless: tip of the day over its file and profile,
// the splash window's life, the about box, the start choice, the pictures
// and toolbar images, and the online guide's launcher.
#include "app/shell/aboutdlg.h"
#include "app/shell/guide.h"
#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "app/shell/startchoice.h"
#include "app/shell/tipdlg.h"

#include "ui/app.h"
#include "ui/frame.h"
#include "ui/resources.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace fs = std::filesystem;

// The one application object of the shell's tests.
CWinApp& ShellTestApp()
{
    // Built on the first call and kept until the program ends, so the other test source that calls
    // this function shares the same object and its profile.
    static CWinApp app("tramelo");
    // The initialiser of a static runs once, so the registry key is set on the first call, before
    // a caller can use the profile through app.
    static bool once = [] {
        app.SetRegistryKey("Halcor Suite");
        return true;
    }();
    (void)once;
    return app;
}

namespace {

// Gives an empty string for a null pointer, so that a missing control shows up as a failed
// comparison instead of a crash.
CString Text(CWnd* w)
{
    CString s;
    if (w)
        w->GetWindowText(s);
    return s;
}

CWinApp& App() { return ShellTestApp(); }

// Gives each test a folder of its own, an emptied script and known values in the Tip section. The
// application object outlives the single test, so a profile value left by one could reach the
// next. The Browser section is not reset here; tests that depend on it write their own values
// first.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        ShellRegisterResources();
        AfxResetMessageState();
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        // The process id and the test name keep test programs that run at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              ("tramelo-shell-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The name of a parameterised test contains a slash, as in
        // ShowsTheRightTips/AnEmptyFileGivesNoTips, so the folder is nested and its parent has to
        // be made too.
        fs::create_directories(dir);
        App().WriteProfileInt("Tip", "StartUp", 0);
        App().WriteProfileInt("Tip", "FilePos", 0);
        // With no stamp stored, the first dialog of a test sees a different file time and starts
        // at byte 0, whatever FilePos holds. A test that sets FilePos itself must therefore build
        // one dialog first.
        App().WriteProfileString("Tip", "TimeStamp", "");
        App().WriteProfileString("Tip", "TipFile", "");
    }
    void TearDown() override
    {
        AfxScript().Clear();
        AfxResetMessageState();
        // The overload with an error code does not throw, so a folder that can't be removed
        // doesn't fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Write(const char* name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // Binary mode keeps the bytes as given, which the tests on file positions count on. The
        // temporary stream closes at the end of this statement, so the file is complete before its
        // path is handed out.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }
    void UseTips(const std::string& path) { App().WriteProfileString("Tip", "TipFile", path.c_str()); }
    int FilePos() { return static_cast<int>(App().GetProfileInt("Tip", "FilePos", -1)); }

    fs::path dir;
};

// ---- tip of the day

const char* const kThreeTips = "Erster Tip\nZweiter Tip\nDritter Tip\n";

// The constructor already reads a tip and the destructor stores where the stream stands, so the
// inner scope plays one complete program start. "Erster Tip" has 10 characters and its line end
// makes 11, the byte at which the second dialog goes on.
TEST_F(ShellTest, TipShowsTheFirstTipThenTheNextOnTheNextStart)
{
    UseTips(Write("tips.txt", kThreeTips));
    {
        CTipOfDayDlg dlg;
        EXPECT_EQ(dlg.m_strTip, "Erster Tip");
        EXPECT_TRUE(dlg.m_bStartup);
    }
    EXPECT_EQ(FilePos(), 11); // after "Erster Tip\n"
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "Zweiter Tip");
}

TEST_F(ShellTest, TipNextButtonWalksAndWrapsToTheStart)
{
    UseTips(Write("tips.txt", kThreeTips));
    CTipOfDayDlg dlg;
    std::vector<CString> shown;
    // The first text is the constructor's tip and one click gives the second. The two clicks after
    // that pass the third tip and run over the end of the file back to the first.
    AfxScript()
        .Dialog(IDD_TIP)
        .Do([&](CWnd* w) { shown.push_back(Text(w->GetDlgItem(IDC_TIP_TEXT))); })
        .Click(IDC_TIP_NEXT)
        .Do([&](CWnd* w) { shown.push_back(Text(w->GetDlgItem(IDC_TIP_TEXT))); })
        .Click(IDC_TIP_NEXT)
        .Click(IDC_TIP_NEXT)
        .Do([&](CWnd* w) { shown.push_back(Text(w->GetDlgItem(IDC_TIP_TEXT))); })
        .Click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Erster Tip");
    EXPECT_EQ(shown[1], "Zweiter Tip");
    EXPECT_EQ(shown[2], "Erster Tip");
}

TEST_F(ShellTest, TipOfANewerFileStartsAtItsBeginning)
{
    const std::string path = Write("tips.txt", kThreeTips);
    UseTips(path);
    { CTipOfDayDlg dlg; }
    EXPECT_EQ(FilePos(), 11);
    Write("tips.txt", "Neuer erster Tip\nNeuer zweiter Tip\n");
    // Both writes can fall within one second, and the stamp text goes no finer than seconds.
    // Moving the file time an hour ahead makes the stamps differ, so the stored 11 is dropped for
    // 0.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "Neuer erster Tip");
}

TEST_F(ShellTest, TipTimeStampIsTheRunTimesTimeText)
{
    const std::string path = Write("tips.txt", kThreeTips);
    UseTips(path);
    { CTipOfDayDlg dlg; }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::string expected = std::ctime(&st.st_mtime);
    expected.pop_back(); // its line end
    const CString stamp = App().GetProfileString("Tip", "TimeStamp", "");
    EXPECT_EQ(stamp.str(), expected);
    EXPECT_TRUE(std::regex_match(stamp.str(), std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                         "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")))
        << stamp.str();
}

// One tip file and what the dialog makes of it. hasNext stays true for a single tip, because the
// next call wraps round and finds it again; it is false when the whole file yields nothing.
struct TipFileCase {
    const char* name;
    const char* text;
    const char* first;  // the tip shown first
    const char* second; // after "&Nächster Tip"
    bool hasNext;
};

// A line counts as a tip unless it is empty or starts with a blank, tab, semicolon or carriage
// return. In the first row that leaves Eins, whose carriage return is cut off, and Zwei. The
// Windows-1252 text is split after its first byte because a hex escape takes in all hex digits
// that follow, and the b and e of "ber" are such digits.
const TipFileCase kTipFiles[] = {
    {"SkippedLinesNeverShow", "; Kommentar\n Eingerückt\n\tTabulator\n\nEins\r\n; noch einer\nZwei\n", "Eins", "Zwei",
     true},
    {"OnlySkippedLinesGiveNoTips", "; nur Kommentar\n  \n\n\t x\n", "Keine Tipps", "Keine Tipps", false},
    {"AnEmptyFileGivesNoTips", "", "Keine Tipps", "Keine Tipps", false},
    {"OneTipComesAgain", "; Kopf\nNur einer\n", "Nur einer", "Nur einer", true},
    {"LastLineWithoutLineEnd", "Eins\nZwei", "Eins", "Zwei", true},
    {"Windows1252Text", "\xDC" "ber die Lastf\xE4lle\n", "Über die Lastfälle", "Über die Lastfälle", true},
};

class TipFileTest : public ShellTest, public ::testing::WithParamInterface<TipFileCase> {};

TEST_P(TipFileTest, ShowsTheRightTips)
{
    const TipFileCase& c = GetParam();
    UseTips(Write("tips.txt", c.text));
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip, c.first);
    CString next;
    // The constructor has used up the first tip, so this call reads on behind it. With only one
    // tip it reaches the end, wraps and returns the same text.
    dlg.GetNextTipString(next);
    EXPECT_EQ(next, c.second);
    EXPECT_EQ(dlg.HasNextTip(), c.hasNext);
}

INSTANTIATE_TEST_SUITE_P(Files, TipFileTest, ::testing::ValuesIn(kTipFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TipWithoutTipsDisablesTheNextButton)
{
    UseTips(Write("tips.txt", "; nichts\n"));
    CTipOfDayDlg dlg;
    // Starts as TRUE so that the test also fails if the script never gets to look at the button.
    BOOL enabled = TRUE;
    CString text;
    AfxScript()
        .Dialog(IDD_TIP)
        .Do([&](CWnd* w) {
            // The tips ran out in the constructor, before the button existed, so this shows
            // whether OnInitDialog caught up on disabling it.
            enabled = w->GetDlgItem(IDC_TIP_NEXT)->IsWindowEnabled();
            text = Text(w->GetDlgItem(IDC_TIP_TEXT));
        })
        .Click(IDOK);
    dlg.DoModal();
    EXPECT_FALSE(enabled);
    EXPECT_EQ(text, "Keine Tipps");
}

TEST_F(ShellTest, TipLongLinesAreCutAndTheirRestDropped)
{
    const std::string longLine(1500, 'x');
    // The surplus of the first line must be read and thrown away up to its line end; otherwise the
    // next call would return more x instead of Danach.
    UseTips(Write("tips.txt", longLine + "\nDanach\n"));
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip.GetLength(), CTipOfDayDlg::kMaxLine);
    CString next;
    dlg.GetNextTipString(next);
    EXPECT_EQ(next, "Danach");
}

TEST_F(ShellTest, TipMissingFileSaysSo)
{
    UseTips((dir / "gibt-es-nicht.txt").string());
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "keine Tippsdatei");
    CString next;
    dlg.GetNextTipString(next);
    EXPECT_EQ(next, "keine Tippsdatei");
}

TEST_F(ShellTest, TipANegativePositionGivesNoTips)
{
    UseTips(Write("tips.txt", kThreeTips));
    { CTipOfDayDlg dlg; } // the stamp is stored
    // Has to follow the first dialog: while the stamps differ, the constructor replaces the
    // position with 0 and the -5 would never be seen.
    App().WriteProfileInt("Tip", "FilePos", -5);
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "Keine Tipps");
    EXPECT_FALSE(dlg.HasNextTip());
}

TEST_F(ShellTest, TipAPositionAtTheEndWrapsToTheFirstTip)
{
    UseTips(Write("tips.txt", kThreeTips));
    { CTipOfDayDlg dlg; }
    // The three lines take 11, 12 and 12 bytes, so 35 is exactly the end. Seeking there succeeds,
    // the first read finds nothing, and the search goes on from byte 0.
    App().WriteProfileInt("Tip", "FilePos", 35);
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "Erster Tip");
}

// The profile holds the opposite of the check box: unticked writes StartUp 1, ticked writes 0. A
// missing entry or a 0 therefore means that the dialog appears.
TEST_F(ShellTest, TipClearedCheckBoxKeepsTheNextStartFree)
{
    UseTips(Write("tips.txt", kThreeTips));
    AfxScript().Dialog(IDD_TIP).Check(IDC_TIP_STARTUP, BST_UNCHECKED).Click(IDOK);
    EXPECT_TRUE(ShellShowTipAtStartup(nullptr));
    EXPECT_EQ(App().GetProfileInt("Tip", "StartUp", 0), 1u);
    EXPECT_FALSE(ShellShowTipAtStartup(nullptr)); // no dialog: no answer taken
    // Ticked again: shown at start once more.
    CTipOfDayDlg dlg;
    EXPECT_FALSE(dlg.m_bStartup);
    AfxScript().Dialog(IDD_TIP).Check(IDC_TIP_STARTUP).Click(IDOK);
    dlg.DoModal();
    EXPECT_EQ(App().GetProfileInt("Tip", "StartUp", 1), 0u);
}

TEST_F(ShellTest, TipRelativeFileIsTakenFromTheShareFolder)
{
    App().WriteProfileString("Tip", "TipFile", "TipFile");
    EXPECT_EQ(CTipOfDayDlg::TipFilePath(), ShellShareFolder() + "/TipFile");
    App().WriteProfileString("Tip", "TipFile", "sub/tips.txt");
    EXPECT_EQ(CTipOfDayDlg::TipFilePath(), ShellShareFolder() + "/sub/tips.txt");
    App().WriteProfileString("Tip", "TipFile", "/abs/tips.txt");
    EXPECT_EQ(CTipOfDayDlg::TipFilePath(), "/abs/tips.txt");
}

TEST_F(ShellTest, TipShippedFileIsTheDefaultAndHoldsTips)
{
    App().WriteProfileString("Tip", "TipFile", "TipFile");
    // Both files are read as raw bytes, so a difference in line ends or encoding alone fails the
    // comparison.
    std::ifstream shipped(CTipOfDayDlg::TipFilePath().str(), std::ios::binary), source(SHELL_TIPS, std::ios::binary);
    ASSERT_TRUE(shipped) << CTipOfDayDlg::TipFilePath().str();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shipped), {}),
              std::string(std::istreambuf_iterator<char>(source), {}));
    CTipOfDayDlg dlg;
    std::set<std::string> tips;
    CString tip = dlg.m_strTip;
    // Forty reads may run past the end and start over, so texts can repeat; the set counts the
    // different ones.
    for (int i = 0; i < 40; ++i) {
        EXPECT_NE(tip.Left(1), ";");
        EXPECT_NE(tip, "Keine Tipps");
        tips.insert(tip.str());
        dlg.GetNextTipString(tip);
    }
    EXPECT_GE(tips.size(), 12u);
}

// ---- splash window

TEST_F(ShellTest, SplashOnlyWhenEnabledAndOnlyOne)
{
    // The switch and the window pointer are reached through static calls and carry over from test
    // to test, so the splash tests set the switch first and turn it off at the end.
    CSplashWnd::EnableSplashScreen(FALSE);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), nullptr);
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);
    CSplashWnd* splash = CSplashWnd::GetSplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsWindowVisible());
    // The window itself is disabled; presses end it by way of PreTranslateAppMessage, as the input
    // cases below show.
    EXPECT_FALSE(splash->IsWindowEnabled());
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), splash);
    splash->HideSplashScreen();
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
}

TEST_F(ShellTest, SplashGoesAfterFiveSecondsOfTheVirtualClock)
{
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::GetSplashWindow(), nullptr);
    // Empties the message queue, so that whatever a clock step has made due is dispatched before
    // the next check.
    auto pump = [] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    };
    pump();
    // After 4990 ms the splash must still be up; 20 more make 5010, just past the limit. Checking
    // 10 ms on either side pins the five seconds without a real wait.
    AfxAdvanceVirtualTime(4990);
    pump();
    EXPECT_NE(CSplashWnd::GetSplashWindow(), nullptr);
    AfxAdvanceVirtualTime(20);
    pump();
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
}

struct SplashInput {
    const char* name;
    UINT message;
    bool hides;
};
const SplashInput kSplashInputs[] = {
    {"KeyDown", WM_KEYDOWN, true},         {"SysKeyDown", WM_SYSKEYDOWN, true},
    {"LeftButton", WM_LBUTTONDOWN, true},  {"RightButton", WM_RBUTTONDOWN, true},
    {"MiddleButton", WM_MBUTTONDOWN, true}, {"NonClientLeft", WM_NCLBUTTONDOWN, true},
    {"NonClientRight", WM_NCRBUTTONDOWN, true}, {"NonClientMiddle", WM_NCMBUTTONDOWN, true},
    {"MouseMove", WM_MOUSEMOVE, false},     {"KeyUp", WM_KEYUP, false},
    {"ButtonUp", WM_LBUTTONUP, false},
};
class SplashInputTest : public ShellTest, public ::testing::WithParamInterface<SplashInput> {};

TEST_P(SplashInputTest, PressesEndTheSplash)
{
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::GetSplashWindow(), nullptr);
    MSG m{};
    m.message = GetParam().message;
    // TRUE and the end of the splash go together; for the other messages the call gives FALSE and
    // the window stays.
    EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(&m), GetParam().hides ? TRUE : FALSE);
    EXPECT_EQ(CSplashWnd::GetSplashWindow() == nullptr, GetParam().hides);
    // Rows that don't hide the splash leave it up, and it has to go before the next test.
    if (CSplashWnd* s = CSplashWnd::GetSplashWindow())
        s->HideSplashScreen();
    CSplashWnd::EnableSplashScreen(FALSE);
    MSG none{};
    none.message = WM_KEYDOWN;
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&none)); // no splash: nothing to do
}
INSTANTIATE_TEST_SUITE_P(Input, SplashInputTest, ::testing::ValuesIn(kSplashInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, SplashDiesWithItsParent)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Tramelo"));
    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(frame);
    ASSERT_NE(CSplashWnd::GetSplashWindow(), nullptr);
    // The frame deletes itself along with its window, so the pointer must not be used after this
    // line.
    frame->DestroyWindow();
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), nullptr);
    CSplashWnd::EnableSplashScreen(FALSE);
}

// ---- about box and start choice

TEST_F(ShellTest, AboutBoxHasItsPictureLinesAndButtons)
{
    CAboutDlg dlg;
    // The texts are copied while the dialog is up, because its controls are gone once DoModal
    // returns.
    CString caption, close, credits, line;
    AfxScript()
        .Dialog(IDD_ABOUTBOX)
        .Do([&](CWnd* w) {
            caption = Text(w);
            close = Text(w->GetDlgItem(IDOK));
            credits = Text(w->GetDlgItem(IDC_ABOUT_CREDITS));
            line = Text(w->GetDlgItem(IDC_ABOUT_WINDOWS));
        })
        .Click(IDC_ABOUT_CREDITS) // no command: the box stays
        .Click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "Über Tramelo");
    EXPECT_EQ(close, "Schliessen");
    EXPECT_EQ(credits, "Credits");
    EXPECT_NE(line.Find("Qt"), -1);
}

// One run of the dialog: what is clicked and what the members hold afterwards. result is both the
// id of the closing button and the expected return value of DoModal.
struct ChoiceCase {
    const char* name;
    int button; // 0..2, -1: untouched
    bool dontShow;
    int result;
    int choice;
};
// In the last row the third button and the check box are set and then cancelled, so the choice
// stays 0 and the tick is not taken over.
const ChoiceCase kChoices[] = {
    {"DefaultIsTheWizard", -1, false, IDOK, 0},
    {"NewSystem", 1, false, IDOK, 1},
    {"OpenAFileAndNotAgain", 2, true, IDOK, 2},
    {"Cancelled", 2, true, IDCANCEL, 0},
};
class StartChoiceTest : public ShellTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(StartChoiceTest, GivesTheChoiceAndTheCheckBox)
{
    const ChoiceCase& c = GetParam();
    CStartChoiceDlg dlg;
    std::vector<CString> texts;
    // The reference points at the answer inside the script, so the steps added below still belong
    // to this dialog. They have to be in place before DoModal plays them.
    CModalAnswer& a = AfxScript().Dialog(IDD_STARTCHOICE).Do([&](CWnd* w) {
        for (UINT id : {IDC_START_WIZARD, IDC_START_WIZARD + 1, IDC_START_WIZARD + 2, IDC_START_DONTSHOW})
            texts.push_back(Text(w->GetDlgItem(static_cast<int>(id))));
    });
    // The buttons have consecutive ids, so button 2 is IDC_START_WIZARD + 2. With -1 no click is
    // added and the dialog's own default shows.
    if (c.button >= 0)
        a.Click(static_cast<int>(IDC_START_WIZARD) + c.button);
    if (c.dontShow)
        a.Check(IDC_START_DONTSHOW);
    a.Click(c.result);
    EXPECT_EQ(dlg.DoModal(), c.result);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Systemassistent starten");
    EXPECT_EQ(texts[1], "Neues System anlegen");
    EXPECT_EQ(texts[2], "Vorhandenes System öffnen");
    EXPECT_EQ(texts[3], "Diese Auswahl nicht mehr anzeigen");
    EXPECT_EQ(dlg.m_nChoice, c.choice);
    EXPECT_EQ(dlg.m_bDontShowAgain != 0, c.result == IDOK && c.dontShow);
}
INSTANTIATE_TEST_SUITE_P(Choices, StartChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pictures and toolbar images

struct PictureCase {
    const char* name;
    UINT id;
    int width, height;
};
// A toolbar picture is a strip of images 16 wide and 15 high, with none for a separator: the main
// bar has 12 entries, 3 of them 0, which makes 9 images and 144 pixels.
const PictureCase kPictures[] = {
    {"Splash", IDB_SPLASH, 372, 208},    {"About", IDB_ABOUT, 277, 108},      {"Tip", IDB_TIP, 40, 53},
    {"MainToolbar", IDR_MAINFRAME, 9 * 16, 15}, {"SystemToolbar", IDR_SYSTEMBAR, 3 * 16, 15},
    {"ReportToolbar", IDR_REPORTBAR, 4 * 16, 15},
};
class PictureTest : public ShellTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, HasItsSizeAndIsDrawn)
{
    const QImage* img = AfxFindBitmap(GetParam().id);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width(), GetParam().width);
    EXPECT_EQ(img->height(), GetParam().height);
    // Drawn: more than one colour, and in every image of a strip.
    const int cells = GetParam().height == 15 ? GetParam().width / 16 : 1;
    // A height of 15 marks a strip, so the main toolbar's 144 pixels make 9 cells of 16. The
    // splash is one cell of 372.
    const int cellWidth = img->width() / cells;
    for (int c = 0; c < cells; ++c) {
        // A new set for each cell, so an empty image can't pass on the colours of its neighbours.
        // At least three are asked for: a plain ground with a figure in one colour is not enough.
        std::set<QRgb> colours;
        for (int y = 0; y < img->height(); ++y)
            for (int x = c * cellWidth; x < (c + 1) * cellWidth; ++x)
                colours.insert(img->pixel(x, y));
        EXPECT_GE(colours.size(), 3u) << "image " << c;
    }
}
INSTANTIATE_TEST_SUITE_P(Resources, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, SplashBitmapHas24BitsAndTheIconItsSize)
{
    EXPECT_EQ(AfxFindBitmap(IDB_SPLASH)->depth(), 24);
    const QImage* icon = AfxFindIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon->pixel(0, 0)), 0);   // rounded corner
    // The opaque centre shows that the transparent corner isn't just the sign of an empty picture.
    EXPECT_EQ(qAlpha(icon->pixel(16, 16)), 255);
}

TEST_F(ShellTest, ToolbarsCarryTheirButtons)
{
    const std::vector<UINT> main = {57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 40048, 57664};
    const std::vector<UINT> system = {40041, 0, 40044, 40051};
    const std::vector<UINT> report = {57600, 57601, 57603, 0, 57664};
    EXPECT_EQ(*AfxFindToolbar(IDR_MAINFRAME), main);
    EXPECT_EQ(*AfxFindToolbar(IDR_SYSTEMBAR), system);
    EXPECT_EQ(*AfxFindToolbar(IDR_REPORTBAR), report);
    for (UINT id : main) {
        if (id) {
            EXPECT_FALSE(ShellCommandImage(id).isNull()) << id;
        }
    }
    EXPECT_TRUE(ShellCommandImage(12345).isNull());
    // A toolbar takes the resource: buttons and images.
    auto* frame = new CFrameWnd; // deleted with its window
    ASSERT_TRUE(frame->Create(nullptr, "Tramelo"));
    {
        // The bar lives in this block, so its window is closed and the object gone before the
        // frame is destroyed.
        CToolBar bar;
        ASSERT_TRUE(bar.Create(frame));
        EXPECT_TRUE(bar.LoadToolBar(IDR_SYSTEMBAR));
        EXPECT_EQ(bar.GetCount(), 4);
        // Separators count as entries: 40041 is item 0, the gap item 1 and 40044 item 2.
        EXPECT_EQ(bar.GetItemID(2), 40044u);
        bar.DestroyWindow();
    }
    frame->DestroyWindow();
}

// ---- the online guide

struct GuideCase {
    const char* name;
    bool browser;     // an existing executable as browser
    const char* path; // else this path
    const char* address;
    GuideStart result;
};
// Rows with browser set use a script marked executable; the others give a path, where "text" is
// replaced by a file without execute permission. A folder usually carries that permission too, so
// /tmp is a case of its own. The addresses turned down have another scheme, no scheme, a blank or
// no host.
const GuideCase kGuides[] = {
    {"Started", true, nullptr, "https://tramelo.example/hilfe/index.html", GuideStart::Started},
    {"PlainHttp", true, nullptr, "http://localhost:8080/", GuideStart::Started},
    {"NoBrowser", false, "", "https://tramelo.example/", GuideStart::NoBrowser},
    {"NoAddressStartsNothing", true, nullptr, "", GuideStart::NoAddress},
    {"MissingProgram", false, "/nicht/da/browser", "https://tramelo.example/", GuideStart::NotAProgram},
    {"AFolderIsNoProgram", false, "/tmp", "https://tramelo.example/", GuideStart::NotAProgram},
    {"NotExecutable", false, "text", "https://tramelo.example/", GuideStart::NotAProgram},
    {"FileAddress", true, nullptr, "file:///etc/passwd", GuideStart::BadAddress},
    {"OptionAddress", true, nullptr, "--remote-debugging-port=9222", GuideStart::BadAddress},
    {"ShellText", true, nullptr, "https://x.example/;rm -rf ~", GuideStart::BadAddress},
    {"NoHost", true, nullptr, "https:///pfad", GuideStart::BadAddress},
    {"JavascriptAddress", true, nullptr, "javascript:alert(1)", GuideStart::BadAddress},
};
class GuideTest : public ShellTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideTest, StartsOnlyAProgramWithAWebAddress)
{
    const GuideCase& c = GetParam();
    // Files written through a stream get no execute permission, so it is set by hand here, while
    // the text file below stays without it.
    const std::string fake = Write("browser", "#!/bin/sh\nexit 0\n");
    ::chmod(fake.c_str(), 0755);
    const std::string text = Write("text", "kein Programm\n");
    ::chmod(text.c_str(), 0644);
    // browser is asked first because path is nullptr in those rows, and a std::string must not be
    // built from that.
    const CString browser = c.browser                       ? CString(fake.c_str())
                            : std::string(c.path) == "text" ? CString(text.c_str())
                                                            : CString(c.path);
    std::vector<std::vector<std::string>> calls;
    // Keeps the argument list and reports success in place of a real start, so no program runs.
    const GuideStart r = ShellShowGuide(browser, c.address, [&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    EXPECT_EQ(r, c.result);
    if (c.result == GuideStart::Started) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (std::vector<std::string>{fake, c.address}));
        EXPECT_TRUE(ShellGuideMessage(r, browser, c.address).IsEmpty());
    } else {
        EXPECT_TRUE(calls.empty());
        // A missing address is the one failure here that gives no message.
        EXPECT_EQ(ShellGuideMessage(r, browser, c.address).IsEmpty(), c.result == GuideStart::NoAddress);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, GuideTest, ::testing::ValuesIn(kGuides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, GuideMessageWithoutBrowserIsTheProgramsOwn)
{
    EXPECT_EQ(ShellGuideMessage(GuideStart::NoBrowser, "", ""), "Bitte zuerst HTML-Browser angeben!");
}

TEST_F(ShellTest, GuideRealStartRunsTheProgramWithItsArgument)
{
    const std::string out = (dir / "argument").string();
    // printf '%s' writes the first argument as it came, without a line end, so the file can be
    // compared with the address itself.
    const std::string fake = Write("browser", "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + "'\n");
    ::chmod(fake.c_str(), 0755);
    // A blank is enough for a refusal although scheme and host are fine. The next address has none
    // and is started with its dollar sign and brackets intact.
    EXPECT_EQ(ShellShowGuide(fake.c_str(), "https://tramelo.example/a b"), GuideStart::BadAddress);
    EXPECT_EQ(ShellShowGuide(fake.c_str(), "https://tramelo.example/$(id)"), GuideStart::Started);
    const std::string expected = "https://tramelo.example/$(id)";
    // The program may still be running when the call returns, so the test waits up to 500 times 10
    // ms, 5 seconds in all. The shell creates the file before printf fills it, so the size has to
    // reach the 29 characters of the address too. exists is asked first because file_size throws
    // for a missing file.
    for (int i = 0; i < 500 && (!fs::exists(out) || fs::file_size(out) < expected.size()); ++i)
        ::usleep(10000);
    std::ifstream in(out);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "https://tramelo.example/$(id)"); // no shell read it
}

} // namespace

namespace {

TEST_F(ShellTest, BrowserChoiceTakesAProgramWithoutExtension)
{
    App().WriteProfileString("Browser", "HTML", "");
    CString browser = "/usr/bin/alt";
    AfxScript().fileDialogFilters.clear();
    AfxScript().FileDialog("/usr/bin/firefox");
    EXPECT_TRUE(ShellChooseBrowser(browser));
    EXPECT_EQ(browser, "/usr/bin/firefox"); // no ".exe" added
    EXPECT_EQ(App().GetProfileString("Browser", "HTML", ""), "/usr/bin/firefox");
    ASSERT_EQ(AfxScript().fileDialogFilters.size(), 1u);
    // Names and patterns alternate and a double bar ends the list. The second pair lets programs
    // without an extension be picked.
    EXPECT_EQ(AfxScript().fileDialogFilters[0], "Programm Datei (*.exe)|*.exe|Alle Dateien (*)|*||");
    // A null path plays a cancelled dialog: the call returns false and the earlier choice stays.
    AfxScript().FileDialog(nullptr);
    EXPECT_FALSE(ShellChooseBrowser(browser));
    EXPECT_EQ(browser, "/usr/bin/firefox");
}

struct GuideCommandCase {
    const char* name;
    bool browser;
    const char* address;
    const char* message; // nullptr: none
    bool started;
};
const GuideCommandCase kGuideCommands[] = {
    {"NoBrowser", false, "https://tramelo.example/", "Bitte zuerst HTML-Browser angeben!", false},
    {"NoAddress", true, "", nullptr, false},
    {"Started", true, "https://tramelo.example/hilfe/", nullptr, true},
    {"BadAddress", true, "ftp://tramelo.example/", "Die Adresse der Online-Hilfe", false},
};
class GuideCommandTest : public ShellTest, public ::testing::WithParamInterface<GuideCommandCase> {};

TEST_P(GuideCommandTest, TakesTheAddressFromTheProfile)
{
    const GuideCommandCase& c = GetParam();
    const std::string fake = Write("browser", "#!/bin/sh\nexit 0\n");
    ::chmod(fake.c_str(), 0755);
    App().WriteProfileString("Browser", "Guide", c.address);
    // An answer is scripted only where a message box is expected.
    if (c.message)
        AfxScript().MessageBox(IDOK);
    int starts = 0;
    // An empty CString plays a browser not yet chosen.
    ShellShowGuideCommand(c.browser ? CString(fake.c_str()) : CString(), [&](const std::vector<std::string>& argv) {
        ++starts;
        EXPECT_EQ(argv.size(), 2u);
        return true;
    });
    EXPECT_EQ(starts, c.started ? 1 : 0);
    if (c.message) {
        ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
        // Find gives 0 when the text begins with the message, so whatever follows it may vary.
        EXPECT_EQ(AfxScript().messageBoxTexts[0].Find(c.message), 0) << AfxScript().messageBoxTexts[0].str();
    } else {
        EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, GuideCommandTest, ::testing::ValuesIn(kGuideCommands),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
