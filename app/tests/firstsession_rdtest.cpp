// A new user's first session with the real program on a real display: fresh
// home folder, the installer's part, the program started, the tip closed,
// the example opened from "Datei", its load case activated in the load tree,
// the moment diagram asked for with M, saved under a new name, its report
// opened, and ended.
#include "app/tramodoc.h"
#include "model/wgvsystem.h"
#include "reg/registrykey.h"
#include "ui/tests/realdisplay.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

int Spawn(const std::vector<std::string>& args, const std::string& log)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// The visible window of the process with exactly that title; 0 when none.
unsigned long WindowOf(int pid, const std::string& title)
{
    const std::string out =
        Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title + "$'");
    // Qt's own helper windows may carry the title too: the top-level one comes last.
    const size_t end = out.find_last_not_of("\n");
    if (end == std::string::npos)
        return 0;
    const size_t start = out.find_last_of('\n', end);
    return std::stoul(out.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

unsigned long WaitWindowOf(int pid, const std::string& title, int ms = 20000)
{
    unsigned long id = 0;
    rd::WaitFor([&] { return (id = WindowOf(pid, title)) != 0; }, ms, 100);
    return id;
}

// Gives the window of the other process the keyboard.
bool Focus(unsigned long window)
{
    return rd::Xdotool({"windowfocus", "--sync", std::to_string(window)});
}

void Settle(int ms = 400) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// An item of the window's "Datei" menu by its underlined letter; the dialog
// it opens (when a title is given) once it is up.
unsigned long FileMenu(int pid, unsigned long window, const char* letter, const char* dialog = nullptr)
{
    if (!Focus(window))
        return 0;
    Settle();
    if (!rd::PressKey("alt+d"))
        return 0;
    Settle();
    if (!rd::PressKey(letter))
        return 0;
    if (!dialog)
        return window;
    const unsigned long id = WaitWindowOf(pid, dialog);
    Settle();
    return id;
}

// The centre of the row the tree highlights as selected, in the area (screen
// pixels) of a screenshot; false when no row there is highlighted.
bool HighlightedRow(const QImage& shot, const QRect& area, QPoint& centre)
{
    int top = -1, bottom = -1, left = area.right(), right = area.left();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A saturated blue: the selection's background.
            if (c.blue() > 150 && c.red() < 120 && c.blue() - c.red() > 80) {
                ++run;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (run > 20) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return false;
    centre = QPoint((left + right) / 2, (top + bottom) / 2);
    return true;
}

// Counts of the structure in a file, read by the model.
struct Content {
    int nodes = -1, beams = -1, loadCases = -1;
    bool operator==(const Content& o) const
    {
        return nodes == o.nodes && beams == o.beams && loadCases == o.loadCases;
    }
};

Content ReadContent(const std::string& path)
{
    Content c;
    CTramoDoc doc;
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnOpenDocument(path.c_str()) || !doc.GetSystem())
        return c;
    c.nodes = static_cast<int>(doc.GetSystem()->GetNodeList().GetCount());
    c.beams = static_cast<int>(doc.GetSystem()->GetBeamList().GetCount());
    c.loadCases = doc.GetSystem()->GetSystemLoadCaseCount();
    return c;
}

TEST(FirstSession, ANewUserOpensTheExampleReadsTheMomentsSavesAndQuits)
{
    rd::Watchdog dog(110, "first session");
    const fs::path home = fs::temp_directory_path() / ("tramelo-newuser-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    for (const char* v : {"TRAMELO_CONFIG_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        unsetenv(v);
    const std::string log = (home / "session.log").string();

    // The installer's part.
    int status = 0;
    const int install = Spawn({TRAMELO_INSTALL, QUADRION_LIBRARY, CROSS_LIBRARY}, log);
    ASSERT_GT(install, 0);
    waitpid(install, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const int pid = Spawn({TRAMELO_PROGRAM}, log);
    ASSERT_GT(pid, 0);
    struct Ender {
        int pid;
        ~Ender()
        {
            if (pid > 0 && kill(pid, 0) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } ender{pid};

    ASSERT_NE(WaitWindowOf(pid, "Tip des Tages"), 0u) << "the tip of the day at the first start";
    Settle(1000);
    const unsigned long tip = WindowOf(pid, "Tip des Tages");
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("first-session-tip")));
    ASSERT_TRUE(Focus(tip));
    Settle();
    ASSERT_TRUE(rd::PressKey("Return"));
    ASSERT_TRUE(rd::WaitForUnmapped(tip));

    const unsigned long main = WaitWindowOf(pid, "Tramelo");
    ASSERT_NE(main, 0u);
    Settle();
    // "Datei", "Öffnen...", the example.
    ASSERT_NE(FileMenu(pid, main, "f", "Öffnen"), 0u);
    ASSERT_TRUE(rd::TypeText(PORTAL_EXAMPLE));
    ASSERT_TRUE(rd::PressKey("Return"));
    unsigned long framed = WaitWindowOf(pid, "Tramelo - portal.wgv");
    ASSERT_NE(framed, 0u) << Output("cat " + log);
    Settle(800);

    // The load tree is the top left pane (white, below the bars, above the
    // splitter's grey bar): its first row is "Lastbilder", its last "LF 1".
    // The window is looked up again until it answers: a helper window of
    // Qt's that carried the title for a moment may be gone by now.
    rd::XWin g;
    ASSERT_TRUE(rd::WaitFor(
        [&] {
            const unsigned long now = WindowOf(pid, "Tramelo - portal.wgv");
            if (now == 0 || !rd::WindowGeometry(now, g))
                return false;
            framed = now;
            return true;
        },
        10000, 200));
    const std::string before = rd::ShotPath("first-session-opened");
    ASSERT_TRUE(rd::SaveScreenshot(before));
    QImage opened(QString::fromStdString(before));
    const int column = g.x + 4;
    auto white = [&](int y) { return opened.pixelColor(column, y) == QColor(Qt::white); };
    // White runs down the left edge: the bars' ground, the load tree, the
    // result tree; the load tree is the one before the last.
    std::vector<std::pair<int, int>> runs;
    for (int y = g.y + 20; y < g.y + g.height;) {
        if (!white(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end < g.y + g.height && white(end))
            ++end;
        if (end - y > 40)
            runs.emplace_back(y, end);
        y = end;
    }
    ASSERT_GE(runs.size(), 2u);
    const int top = runs[runs.size() - 2].first, bottom = runs[runs.size() - 2].second;
    ASSERT_GT(bottom - top, 40) << "the load tree's pane";
    const QRect leftPane(g.x + 2, top, 140, bottom - top);
    ASSERT_TRUE(rd::Click(leftPane.left() + 40, top + 8));
    Settle();
    ASSERT_TRUE(rd::PressKey("End"));
    Settle();
    const std::string selected = rd::ShotPath("first-session-selected");
    ASSERT_TRUE(rd::SaveScreenshot(selected));
    QImage shot(QString::fromStdString(selected));
    QPoint row;
    ASSERT_TRUE(HighlightedRow(shot, leftPane, row)) << "the selected load case is highlighted";
    ASSERT_TRUE(rd::Click(row.x(), row.y()));
    Settle(800);
    // The structure view (top right) takes M.
    ASSERT_TRUE(rd::Click(g.x + g.width - 40, g.y + 100));
    Settle();
    ASSERT_TRUE(rd::PressKey("m"));
    Settle(2000);
    const std::string moments = rd::ShotPath("first-session-moments");
    ASSERT_TRUE(rd::SaveScreenshot(moments));
    // No window manager draws a caption here: the title as the window has it.
    EXPECT_EQ(WindowOf(pid, "Tramelo - portal.wgv"), framed);

    // "Speichern unter..." a new name.
    const std::string saved = (home / "meinportal.wgv").string();
    ASSERT_NE(FileMenu(pid, framed, "u", "Speichern unter"), 0u);
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(saved));
    ASSERT_TRUE(rd::PressKey("Return"));
    ASSERT_NE(WaitWindowOf(pid, "Tramelo - meinportal.wgv"), 0u) << Output("cat " + log);
    Settle();
    // "Werkzeuge", "Statischer Bericht": the report window beside the file.
    const unsigned long renamed = WindowOf(pid, "Tramelo - meinportal.wgv");
    ASSERT_TRUE(Focus(renamed));
    Settle();
    ASSERT_TRUE(rd::PressKey("alt+w"));
    Settle();
    ASSERT_TRUE(rd::PressKey("s"));
    const unsigned long report = WaitWindowOf(pid, "Tramelo - meinportal.wgr");
    ASSERT_NE(report, 0u) << Output("cat " + log);
    Settle(1000);
    // "Bericht", "Generieren": the page beside the file, shown in the window.
    ASSERT_TRUE(Focus(report));
    Settle();
    ASSERT_TRUE(rd::PressKey("alt+b"));
    Settle();
    ASSERT_TRUE(rd::PressKey("g"));
    EXPECT_TRUE(rd::WaitFor([&] { return fs::exists(home / "meinportal_report.htm"); }, 20000, 100));
    Settle(1500);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("first-session-report")));
    // "Beenden" from the report window: the report is saved and closed first.
    ASSERT_NE(FileMenu(pid, report, "b"), 0u);
    ASSERT_TRUE(rd::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20000, 100))
        << "the program ends";
    ender.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The saved file reopens with the example's structure.
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(ReadContent(saved), ReadContent(PORTAL_EXAMPLE));
    EXPECT_TRUE(fs::exists(home / "meinportal.wgr"));
    // It heads the recent list of the user's profile; the report never enters it.
    CRegistryKey recent(HKEY_CURRENT_USER, "Software\\Halcor Suite\\tramelo\\Recent File List");
    EXPECT_EQ(std::string(recent.QueryValue("File1").GetString()), saved);
}

} // namespace
