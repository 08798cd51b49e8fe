// The real-display harness: private X server, xdotool input, X-side window
// queries through Xlib (each call its own connection, so driver threads may
// use them), main-thread helpers through Qt's queued calls.
#include "realdisplay.h"

#include "ui/script.h"
#include "ui/wnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QTabBar>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rd {
namespace {

using Clock = std::chrono::steady_clock;

struct DisplayState {
    std::mutex m;
    bool started = false;
    pid_t xvfb = 0;
    std::string name;
};
DisplayState& ds()
{
    static DisplayState s;
    return s;
}

bool hasTool(const char* tool)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t a = 0;
    while (a <= p.size()) {
        size_t b = p.find(':', a);
        if (b == std::string::npos)
            b = p.size();
        std::string dir = p.substr(a, b - a);
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
        a = b + 1;
    }
    return false;
}

// fork and exec; the child dies with this process.
pid_t spawn(const std::vector<std::string>& args, int keepFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& s : args)
        argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            if (!std::getenv("TRAMELO_RD_VERBOSE"))
                dup2(devnull, 2);
        }
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                close(fd);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a child within the time; kills it when it overstays.
bool reap(pid_t pid, int timeoutMs, int* status)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0)
            return false;
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void stopAtExit() { StopDisplay(); }

} // namespace

// X-side helpers, defined at the end of this file (Xlib's macros stay there).
namespace x11 {
bool canConnect(const std::string& display);
std::vector<XWin> topLevels(bool mappedOnly);
bool geometry(unsigned long w, XWin& out);
bool focus(unsigned long w);
bool closeBox(unsigned long w);
bool grab(int x, int y, int w, int h, QImage& out);
} // namespace x11

bool EnsureDisplay(std::string* why)
{
    auto fail = [&](const std::string& m) {
        if (why)
            *why = m;
        return false;
    };
    DisplayState& s = ds();
    std::lock_guard<std::mutex> lock(s.m);
    if (s.started)
        return true;
    if (QCoreApplication::instance() && QGuiApplication::platformName() != "xcb")
        return fail("the Qt application already runs on \"" + QGuiApplication::platformName().toStdString() + "\"");
    if (!hasTool("xdotool"))
        return fail("xdotool is not installed (scripts/setup installs it)");
    const char* env = std::getenv("DISPLAY");
    if (env && *env && x11::canConnect(env)) {
        s.name = env;
    } else {
        if (!hasTool("Xvfb"))
            return fail("Xvfb is not installed (scripts/setup installs it)");
        int fds[2];
        if (pipe(fds) != 0)
            return fail("no pipe for Xvfb");
        pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                           "tcp", "-noreset"},
                          fds[1]);
        close(fds[1]);
        std::string number;
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) > 0) {
                char buf[32];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0)
                    break;
                number.append(buf, static_cast<size_t>(n));
                if (number.find('\n') != std::string::npos)
                    break;
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (number.empty()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return fail("Xvfb did not start");
        }
        s.xvfb = pid;
        s.name = ":" + number;
        static bool registered = (std::atexit(stopAtExit), true);
        (void)registered;
    }
    setenv("DISPLAY", s.name.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Dialogs measure their texts with the fonts of the machine, never the user's settings.
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_FONT_DPI");
    AfxSetHeadless(false);
    AfxEnsureQtApp();
    if (QGuiApplication::platformName() != "xcb")
        return fail("Qt did not start on xcb");
    s.started = true;
    return true;
}

std::string DisplayName()
{
    std::lock_guard<std::mutex> lock(ds().m);
    return ds().name;
}

void StopDisplay()
{
    DisplayState& s = ds();
    if (s.xvfb > 0) {
        kill(s.xvfb, SIGTERM);
        int st = 0;
        reap(s.xvfb, 3000, &st);
        s.xvfb = 0;
    }
}

// ---- windows

std::vector<XWin> ProgramWindows(bool mappedOnly) { return x11::topLevels(mappedOnly); }

bool WaitFor(const std::function<bool()>& pred, int timeoutMs, int pollMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (pred())
            return true;
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

XWin WaitForWindow(const std::string& title, int timeoutMs)
{
    XWin found;
    WaitFor(
        [&] {
            for (const XWin& w : x11::topLevels(true))
                if (w.title == title && w.width > 1 && w.height > 1) {
                    found = w;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

bool WaitForUnmapped(unsigned long window, int timeoutMs)
{
    return WaitFor(
        [&] {
            XWin g;
            return !x11::geometry(window, g) || !g.mapped;
        },
        timeoutMs);
}

bool WaitForNoProgramWindow(int timeoutMs, std::vector<std::string>* left)
{
    bool ok = WaitFor([] { return x11::topLevels(true).empty(); }, timeoutMs);
    if (!ok && left) {
        left->clear();
        for (const XWin& w : x11::topLevels(true))
            left->push_back(w.title.empty() ? std::string("(ohne Titel)") : w.title);
    }
    return ok;
}

bool WindowGeometry(unsigned long window, XWin& out) { return x11::geometry(window, out); }
bool FocusWindow(unsigned long window) { return x11::focus(window); }
bool CloseBox(unsigned long window) { return x11::closeBox(window); }

// ---- input

bool Xdotool(const std::vector<std::string>& args, int timeoutMs)
{
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = spawn(all);
    if (pid <= 0)
        return false;
    int st = 0;
    return reap(pid, timeoutMs, &st) && WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

bool MoveMouse(int x, int y) { return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}); }
bool Click(int x, int y, int button)
{
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}
bool DoubleClick(int x, int y, int button)
{
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay",
                    "60", std::to_string(button)});
}
bool MouseDown(int button) { return Xdotool({"mousedown", std::to_string(button)}); }
bool MouseUp(int button) { return Xdotool({"mouseup", std::to_string(button)}); }

bool Drag(int x1, int y1, int x2, int y2, int button, int steps)
{
    if (!MoveMouse(x1, y1) || !MouseDown(button))
        return false;
    steps = std::max(1, steps);
    bool ok = true;
    for (int i = 1; i <= steps && ok; ++i) {
        ok = MoveMouse(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return MouseUp(button) && ok;
}

bool PressKey(const std::string& keys) { return Xdotool({"key", "--delay", "30", keys}); }
bool PressKeyIn(unsigned long window, const std::string& keys)
{
    if (!FocusWindow(window))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return PressKey(keys);
}
bool TypeText(const std::string& text) { return Xdotool({"type", "--delay", "20", text}, 30000); }

// ---- screenshots

std::string ShotPath(const std::string& name)
{
    const char* dir = std::getenv("TRAMELO_SHOT_DIR");
#ifdef TRAMELO_SHOT_DIR_DEFAULT
    if (!dir || !*dir)
        dir = TRAMELO_SHOT_DIR_DEFAULT;
#endif
    std::filesystem::path p = dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path();
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return (p / (name + ".png")).string();
}

bool SaveScreenshot(const std::string& pngPath)
{
    QImage img;
    return x11::grab(0, 0, 0, 0, img) && img.save(QString::fromStdString(pngPath), "PNG");
}

bool SaveWindowShot(unsigned long window, const std::string& pngPath)
{
    XWin g;
    QImage img;
    return x11::geometry(window, g) && x11::grab(g.x, g.y, g.width, g.height, img) &&
           img.save(QString::fromStdString(pngPath), "PNG");
}

// ---- main thread

bool OnMainThread(const std::function<void()>& fn, int timeoutMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    struct Call {
        std::function<void()> fn;
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool abandoned = false;
    };
    auto call = std::make_shared<Call>();
    call->fn = fn;
    QMetaObject::invokeMethod(
        app,
        [call] {
            {
                std::lock_guard<std::mutex> lock(call->m);
                if (call->abandoned)
                    return;
            }
            call->fn();
            std::lock_guard<std::mutex> lock(call->m);
            call->done = true;
            call->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(call->m);
    if (call->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->done; }))
        return true;
    call->abandoned = true;
    return false;
}

void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (pred())
            return true;
        if (Clock::now() > end)
            return false;
        QThread::msleep(5);
    }
}

namespace {

RECT screenRect(QWidget* w)
{
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    return RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

QWidget* topLevelTitled(const std::string& caption)
{
    const QString t = QString::fromStdString(caption);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == t)
            return w;
    return nullptr;
}

QString plain(QString s)
{
    return s.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

bool clickCentre(const RECT& r)
{
    return Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

bool ControlRect(const std::string& caption, int id, RECT& out)
{
    bool found = false;
    bool ran = OnMainThread([&] {
        QWidget* top = topLevelTitled(caption);
        if (!top)
            return;
        for (QWidget* c : top->findChildren<QWidget*>()) {
            const QVariant h = c->property("tramelo_hwnd");
            if (!h.isValid() || !c->isVisible())
                continue;
            CWnd* w = CWnd::FromHandle(reinterpret_cast<HWND>(h.toULongLong()));
            if (w && (w->GetStyle() & WS_CHILD) && w->GetDlgCtrlID() == id) {
                out = screenRect(c);
                found = true;
                return;
            }
        }
    });
    return ran && found;
}

bool ButtonRect(const std::string& caption, const std::string& text, RECT& out)
{
    bool found = false;
    bool ran = OnMainThread([&] {
        QWidget* top = topLevelTitled(caption);
        if (!top)
            return;
        const QString want = QString::fromStdString(text);
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->isVisible() && plain(b->text()) == want) {
                out = screenRect(b);
                found = true;
                return;
            }
    });
    return ran && found;
}

bool ClickControl(const std::string& caption, int id)
{
    RECT r;
    return ControlRect(caption, id, r) && clickCentre(r);
}

bool ClickButton(const std::string& caption, const std::string& text)
{
    RECT r;
    return ButtonRect(caption, text, r) && clickCentre(r);
}

bool ClickTab(const std::string& caption, const std::string& text)
{
    RECT r{};
    bool found = false;
    bool ran = OnMainThread([&] {
        QWidget* top = topLevelTitled(caption);
        QTabBar* tabs = top ? top->findChild<QTabBar*>() : nullptr;
        for (int i = 0; tabs && i < tabs->count() && !found; ++i)
            if (plain(tabs->tabText(i)) == QString::fromStdString(text)) {
                const QRect tr = tabs->tabRect(i);
                const QPoint tl = tabs->mapToGlobal(tr.topLeft());
                r = RECT{tl.x(), tl.y(), tl.x() + tr.width(), tl.y() + tr.height()};
                found = true;
            }
    });
    return ran && found && clickCentre(r);
}

bool ChooseInList(const std::string& caption, int id, const std::string& text)
{
    RECT box;
    if (!ControlRect(caption, id, box) || !clickCentre(box))
        return false;
    RECT r{};
    const bool open = WaitFor(
        [&] {
            bool shown = false;
            OnMainThread([&] {
                QWidget* top = topLevelTitled(caption);
                for (QComboBox* cb : top ? top->findChildren<QComboBox*>() : QList<QComboBox*>()) {
                    const QVariant h = cb->property("tramelo_hwnd");
                    CWnd* w = h.isValid() ? CWnd::FromHandle(reinterpret_cast<HWND>(h.toULongLong())) : nullptr;
                    const int item = cb->findText(QString::fromStdString(text));
                    if (!w || w->GetDlgCtrlID() != id || item < 0 || !cb->view()->isVisible())
                        continue;
                    const QRect ir = cb->view()->visualRect(cb->model()->index(item, 0));
                    const QPoint tl = cb->view()->viewport()->mapToGlobal(ir.topLeft());
                    r = RECT{tl.x(), tl.y(), tl.x() + ir.width(), tl.y() + ir.height()};
                    shown = !ir.isEmpty();
                }
            });
            return shown;
        },
        5000);
    // The list's opening animation ends before the click.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return open && clickCentre(r);
}

// ---- running

std::future<void> Drive(std::function<void()> script) { return std::async(std::launch::async, std::move(script)); }

struct Watchdog::State {
    std::mutex m;
    std::condition_variable cv;
    bool disarmed = false;
    std::thread t;
};

Watchdog::Watchdog(int seconds, std::string what) : m_state(new State)
{
    State* s = m_state;
    s->t = std::thread([s, seconds, what] {
        std::unique_lock<std::mutex> lock(s->m);
        if (s->cv.wait_for(lock, std::chrono::seconds(seconds), [s] { return s->disarmed; }))
            return;
        const std::string shot = ShotPath("watchdog");
        SaveScreenshot(shot);
        std::fprintf(stderr, "real-display test hangs after %d s: %s (screen in %s)\n", seconds, what.c_str(),
                     shot.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_state->m);
        m_state->disarmed = true;
    }
    m_state->cv.notify_all();
    m_state->t.join();
    delete m_state;
}

} // namespace rd

// ---- fixture and environment

void RealDisplayTest::SetUp()
{
    std::string why;
    ASSERT_TRUE(rd::EnsureDisplay(&why)) << why;
    AfxSetHeadless(false);
    AfxResetMessageState();
    AfxScript().Clear();
}

void RealDisplayTest::TearDown()
{
    AfxScript().Clear();
    AfxResetMessageState();
}

namespace {
// The display comes up before the first test, before anything makes the Qt application.
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string why;
        if (!rd::EnsureDisplay(&why))
            std::fprintf(stderr, "no real display: %s\n", why.c_str());
    }
};
const bool g_env = (::testing::AddGlobalTestEnvironment(new DisplayEnvironment), true);
} // namespace

// ---- Xlib (its macros clash with Qt's names; nothing of Qt follows)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace rd::x11 {
namespace {

struct Conn {
    Display* d;
    Conn() : d(XOpenDisplay(nullptr)) {}
    ~Conn()
    {
        if (d)
            XCloseDisplay(d);
    }
};

int ignoreErrors(Display*, XErrorEvent*) { return 0; }
const bool g_handler = (XSetErrorHandler(ignoreErrors), true);

std::string titleOf(Display* d, Window w)
{
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
        data) {
        out.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
        return out;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

long pidOf(Display* d, Window w)
{
    Atom a = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, a, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success && data) {
        if (n == 1 && format == 32)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

bool geometryOn(Display* d, Window w, XWin& out)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return false;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    out.id = w;
    out.x = x;
    out.y = y;
    out.width = a.width;
    out.height = a.height;
    out.mapped = a.map_state == IsViewable;
    return true;
}

} // namespace

bool canConnect(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    XCloseDisplay(d);
    return true;
}

// Windows of this process below w; a window manager's frames are looked
// through (the program's windows are then their children).
void collect(Display* d, Window w, int depth, long me, bool mappedOnly, std::vector<XWin>& out)
{
    Window root, parent, *kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n))
        return;
    for (unsigned int i = 0; i < n; ++i) {
        if (pidOf(d, kids[i]) != me) {
            if (depth < 2)
                collect(d, kids[i], depth + 1, me, mappedOnly, out);
            continue;
        }
        XWin x;
        if (!geometryOn(d, kids[i], x) || (mappedOnly && !x.mapped))
            continue;
        x.title = titleOf(d, kids[i]);
        out.push_back(x);
    }
    if (kids)
        XFree(kids);
}

std::vector<XWin> topLevels(bool mappedOnly)
{
    std::vector<XWin> out;
    Conn c;
    if (c.d)
        collect(c.d, DefaultRootWindow(c.d), 0, static_cast<long>(getpid()), mappedOnly, out);
    return out;
}

bool geometry(unsigned long w, XWin& out)
{
    Conn c;
    if (!c.d || !geometryOn(c.d, static_cast<Window>(w), out))
        return false;
    out.title = titleOf(c.d, static_cast<Window>(w));
    return true;
}

bool focus(unsigned long w)
{
    Conn c;
    if (!c.d)
        return false;
    XSetInputFocus(c.d, static_cast<Window>(w), RevertToPointerRoot, CurrentTime);
    XSync(c.d, False);
    return true;
}

bool closeBox(unsigned long w)
{
    Conn c;
    if (!c.d)
        return false;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<Window>(w);
    ev.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.d, static_cast<Window>(w), False, NoEventMask, &ev);
    XSync(c.d, False);
    return true;
}

bool grab(int x, int y, int w, int h, QImage& out)
{
    Conn c;
    if (!c.d)
        return false;
    Window root = DefaultRootWindow(c.d);
    if (w <= 0 || h <= 0) {
        x = y = 0;
        w = DisplayWidth(c.d, DefaultScreen(c.d));
        h = DisplayHeight(c.d, DefaultScreen(c.d));
    }
    XImage* img = XGetImage(c.d, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img)
        return false;
    out = QImage(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        auto* line = reinterpret_cast<unsigned int*>(out.scanLine(row));
        for (int col = 0; col < w; ++col) {
            unsigned long p = XGetPixel(img, col, row);
            line[col] = 0xFF000000u | static_cast<unsigned int>(p & 0x00FFFFFFu);
        }
    }
    XDestroyImage(img);
    return true;
}

} // namespace rd::x11

namespace rd {

bool PopupItem(const std::string& text, int level, RECT& out)
{
    const QString want = QString::fromStdString(text);
    bool found = false;
    OnMainThread([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // The submenu opened last is the active popup; the first level is its parent.
        if (level == 0)
            while (menu->parentWidget() && qobject_cast<QMenu*>(menu->parentWidget()) &&
                   menu->parentWidget()->isVisible())
                menu = qobject_cast<QMenu*>(menu->parentWidget());
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (QString(a->text()).remove('&') == want)
                action = a;
        if (!action)
            return;
        const QRect g = menu->actionGeometry(action);
        const QPoint tl = menu->mapToGlobal(g.topLeft());
        out = RECT{tl.x(), tl.y(), tl.x() + g.width(), tl.y() + g.height()};
        found = true;
    }, 1000);
    return found;
}

} // namespace rd
