// Handlers are kept as one member-pointer type and cast back to their own.
#pragma GCC diagnostic ignored "-Wcast-function-type"
// Windows, the queue and the loops' building blocks.
#include "ui/wnd.h"

#include "com/bus.h"

#include <utility>
#include "ui/controls.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/wndimpl.h"
#include "afx/exceptions.h"
#include "ui/commdlg.h"
#include "gdi/gdiobj.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

namespace {

// A timer is identified by h and id together. The field due is the absolute time of the next tick
// on the clock that now() returns.
struct Timer {
    HWND h;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    DWORD due;
};

// All state of the layer that belongs to no single window. Nothing here is locked, so windows,
// queue and timers must be used from one thread.
struct UiState {
    std::unordered_map<HWND, WndData*> windows;
    // Handles are running numbers and are not given out again, so a stale handle finds nothing
    // instead of a newer window.
    std::uintptr_t nextHandle = 0x100;
    std::deque<MSG> queue;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7000;
    HWND capture = nullptr;
    HWND focus = nullptr;
    int headless = -1; // -1: not yet decided
    DWORD virtualNow = 1000;
    // Counts consecutive empty PeekMessage calls in a headless run, so that a loop spinning on an
    // empty queue can be noticed.
    int emptyPolls = 0;
    // Counts how often the virtual clock had to be moved forward without any message other than a
    // timer in between.
    int timerStreak = 0;
    POINT cursor{0, 0};
    BYTE keys[256] = {};
    // The focus windows saved by the open modal scopes, innermost last. Null entries are kept, so
    // the length is also the modal depth.
    std::vector<HWND> modalSaved;
    // The message being handled, which Default() reads; lastRetrieved is the one last taken from
    // the queue. The two differ as soon as a handler sends a message.
    MSG current{};
    MSG lastRetrieved{};
    // Set while the layer itself moves Qt's focus, so that the resulting focus event does not call
    // SetFocus again.
    bool qtFocusGuard = false;
    bool mainPump = false; // the main loop is taking its next message
};

// The state is built on the first call, so code that runs during static initialisation can use it
// whatever the order of the source files.
UiState& g()
{
    static UiState s;
    return s;
}

// Limits for headless runs only. They turn an endless wait into a failed test.
constexpr int kEmptyPollLimit = 20000;
constexpr int kTimerStreakLimit = 100000;

DWORD realNow()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    // The first call sets the zero point. The added 1000 makes the real clock start where the
    // virtual one does, and keeps a time of 0 from turning up at the start.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000;
}

// In a headless run time stands still until a timer has to be reached or the test moves it, which
// makes runs repeatable.
DWORD now() { return AfxIsHeadless() ? g().virtualNow : realNow(); }

// Walks up the parent links only, not the owners. A dialog owned by a window is therefore not its
// descendant, and a filter on that window skips it.
bool isDescendantOrSelf(HWND h, HWND ancestor)
{
    while (h) {
        if (h == ancestor)
            return true;
        WndData* d = AfxWndData(h);
        h = d ? d->parent : nullptr;
    }
    return false;
}

bool matches(const MSG& m, HWND hWnd, UINT lo, UINT hi)
{
    if (hWnd && !isDescendantOrSelf(m.hwnd, hWnd))
        return false;
    // Both bounds at zero mean no limit. Otherwise the range includes both ends.
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

// The key table follows the messages taken, not those queued. A handler asking GetKeyState thus
// sees the keys as they were for its message, even if later ones are waiting.
void noteRetrieved(const MSG& m)
{
    auto& s = g();
    s.lastRetrieved = m;
    switch (m.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
        s.keys[m.wParam & 0xFF] = 0x80;
        break;
    case WM_KEYUP: case WM_SYSKEYUP:
        s.keys[m.wParam & 0xFF] = 0;
        break;
    default:
        // Mouse messages carry modifier and button bits, which overwrite the table. The wheel is
        // left out because its wParam is packed differently.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL) {
            s.keys[VK_SHIFT] = (m.wParam & MK_SHIFT) ? 0x80 : 0;
            s.keys[VK_CONTROL] = (m.wParam & MK_CONTROL) ? 0x80 : 0;
            s.keys[VK_LBUTTON] = (m.wParam & MK_LBUTTON) ? 0x80 : 0;
            s.keys[VK_RBUTTON] = (m.wParam & MK_RBUTTON) ? 0x80 : 0;
        }
        break;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
        s.cursor = m.pt;
}

// Paint comes after posted messages, timers last, as the platform ordered them.
bool findPaint(HWND hWnd, MSG* out)
{
    // Does not clear the flag. The window stays due until CPaintDC, the default handler or a
    // validation clears it; a handler that does none of these gets WM_PAINT again and again.
    for (auto& [h, d] : g().windows) {
        if (!d->invalid || d->destroying)
            continue;
        if (hWnd && !isDescendantOrSelf(h, hWnd))
            continue;
        CWnd* w = d->owner;
        if (!w || !w->IsWindowVisible()) {
            continue;
        }
        *out = MSG{h, WM_PAINT, 0, 0, now(), g().cursor};
        return true;
    }
    return false;
}

// Returns the earliest due timer and arms it again at once, so a successful call uses the tick up.
// With advance set, the virtual clock may jump forward to a timer that is not yet due.
bool findTimer(HWND hWnd, MSG* out, bool advance)
{
    auto& s = g();
    if (s.timers.empty())
        return false;
    Timer* best = nullptr;
    for (auto& t : s.timers) {
        if (hWnd && !isDescendantOrSelf(t.h, hWnd))
            continue;
        // The signed difference stays right when the counter wraps: a due time of 5 counts as 21
        // ms after 0xFFFFFFF0, not as long before it.
        if (!best || static_cast<int>(t.due - best->due) < 0)
            best = &t;
    }
    if (!best)
        return false;
    DWORD n = now();
    if (static_cast<int>(best->due - n) > 0) {
        if (!advance)
            return false;
        s.virtualNow = best->due;
        n = best->due;
    }
    // The next tick counts from now, not from the missed time. With 50 ms due at 1000 but fetched
    // at 1035, the next is 1085, so a slow handler gets no burst. An interval of 0 is treated as 1
    // so that time can move on.
    best->due = n + (best->elapse ? best->elapse : 1);
    *out = MSG{best->h, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), n, s.cursor};
    return true;
}

void pumpQt(bool wait, bool waitHeadless = false)
{
    if (!QCoreApplication::instance())
        return;
    // A headless run does not block here unless asked to, because its messages come from the test
    // and not from Qt.
    if (wait && (!AfxIsHeadless() || waitHeadless)) {
        // Wake up at least every 20 ms for our own timers.
        QTimer::singleShot(20, [] {});
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// One attempt to take a message; false when nothing is there.
bool takeMessage(LPMSG msg, HWND hWnd, UINT lo, UINT hi, bool remove, bool advanceTime)
{
    auto& s = g();
    // The first match in queue order is taken. Messages the filter rejects keep their places for a
    // later call.
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (matches(*it, hWnd, lo, hi)) {
            *msg = *it;
            if (remove)
                s.queue.erase(it);
            return true;
        }
    }
    // A made-up message must pass the caller's range too; otherwise a loop that asked only for
    // keys would be handed a paint.
    bool wantPaint = (lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi);
    if (wantPaint && findPaint(hWnd, msg))
        return true;
    bool wantTimer = (lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi);
    if (wantTimer) {
        if (!remove) {
            // Peeking must not consume the timer: take it into the queue.
            MSG t;
            if (findTimer(hWnd, &t, advanceTime)) {
                // findTimer has already set the next due time, so without this entry the tick just
                // shown would be lost.
                s.queue.push_back(t);
                *msg = t;
                return true;
            }
        } else if (findTimer(hWnd, msg, advanceTime)) {
            return true;
        }
    }
    return false;
}


} // namespace

// The lookup behind all handle checks. Null and destroyed handles both give nullptr, so callers
// can test a handle after any call that might have destroyed its window.
WndData* AfxWndData(HWND h)
{
    if (!h)
        return nullptr;
    auto& w = g().windows;
    auto it = w.find(h);
    return it == w.end() ? nullptr : it->second;
}

QFont AfxDialogFont(int pointSize)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Turns points into pixels at 96 per inch, rounded: 8 points give (768 + 36) / 72 = 11. The
    // size is fixed in pixels so that dialogs do not depend on the screen's resolution.
    f.setPixelSize(std::max(1, (std::max(1, pointSize) * 96 + 36) / 72));
    return f;
}

CSize AfxDialogBaseUnits(int pointSize)
{
    // Cached for each point size, since every conversion of a dialog coordinate asks for it.
    static std::map<int, CSize> cache;
    auto it = cache.find(pointSize);
    if (it != cache.end())
        return it->second;
    AfxEnsureQtApp();
    const QFontMetrics fm(AfxDialogFont(pointSize));
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width is the mean of the 52 letters, rounded: a total of 338 gives 13, then (13 + 1) / 2
    // = 7.
    const CSize units((letters / 26 + 1) / 2, fm.height());
    cache[pointSize] = units;
    return units;
}

// A horizontal unit is a quarter of the mean letter width, and the added 2 rounds: 7 units at
// width 7 give (49 + 2) / 4 = 12.
int AfxDluToPixelX(int dlu, int pointSize) { return (dlu * AfxDialogBaseUnits(pointSize).cx + 2) / 4; }
// A vertical unit is an eighth of the font height: 14 units at height 13 give (182 + 4) / 8 = 23.
int AfxDluToPixelY(int dlu, int pointSize) { return (dlu * AfxDialogBaseUnits(pointSize).cy + 4) / 8; }

// ---- headless

bool AfxIsHeadless()
{
    auto& s = g();
    // Decided once, at the first question. A later change of the environment has no effect, while
    // AfxSetHeadless overrides the answer at any time.
    if (s.headless < 0) {
        const char* p = std::getenv("QT_QPA_PLATFORM");
        s.headless = (p && std::strcmp(p, "offscreen") == 0) ? 1 : 0;
    }
    return s.headless == 1;
}

void AfxSetHeadless(bool headless) { g().headless = headless ? 1 : 0; }

void AfxHeadlessFail(const CString& what)
{
    // Thrown as an object, not as a pointer. The handlers in AfxCallWndProc catch pointers only,
    // so a failure inside a message handler still reaches the test.
    throw CUiTestFailure(what.str());
}

// Matters only in headless runs, since now() ignores the virtual clock otherwise. No timer fires
// here; those that have become due are found by the next fetch.
void AfxAdvanceVirtualTime(DWORD ms) { g().virtualNow += ms; }

// Windows, cursor position and virtual time stay as they are. Windows must be destroyed
// separately, and times still only grow from one test to the next.
void AfxResetMessageState()
{
    auto& s = g();
    s.queue.clear();
    s.timers.clear();
    s.capture = nullptr;
    s.focus = nullptr;
    s.emptyPolls = 0;
    s.timerStreak = 0;
    s.modalSaved.clear();
    std::memset(s.keys, 0, sizeof s.keys);
}

int AfxGetQueueLength() { return static_cast<int>(g().queue.size()); }

void AfxEnsureQtApp()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv for as long as it lives, so they are static.
    // Nothing here deletes the application.
    static int argc = 1;
    static char name[] = "tramelo";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The drawing layer makes a bare GUI application for its first text when none
// exists; with windows in the program it must be the widget application.
static const bool g_appMakerSet = (AfxSetAppMaker(&AfxEnsureQtApp), true);

// The saved focus goes both into the object, for restoring, and onto the shared stack, where
// SetFocus looks it up. Scopes must end in reverse order, because the destructor simply removes
// the last entry.
CModalScope::CModalScope() : m_hSavedFocus(g().focus) { g().modalSaved.push_back(m_hSavedFocus); }

CModalScope::~CModalScope()
{
    auto& s = g();
    if (!s.modalSaved.empty())
        s.modalSaved.pop_back();
    // The focus returns without a focus-loss message for whoever got it meanwhile.
    if (m_hSavedFocus && IsWindow(m_hSavedFocus))
        s.focus = m_hSavedFocus;
}

int AfxGetModalDepth() { return static_cast<int>(g().modalSaved.size()); }
void AfxSetMainPump(bool on) { g().mainPump = on; }

// ---- queue

BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT lo, UINT hi, UINT removeMsg)
{
    // Qt's events run first, so that input already waiting there can be seen by this same call.
    pumpQt(false);
    auto& s = g();
    bool remove = (removeMsg & PM_REMOVE) != 0;
    // A plain peek never moves the virtual clock. Only long polling does, further down.
    if (takeMessage(msg, hWnd, lo, hi, remove, false)) {
        s.emptyPolls = 0;
        if (msg->message != WM_TIMER)
            s.timerStreak = 0;
        if (remove)
            noteRetrieved(*msg);
        return TRUE;
    }
    if (AfxIsHeadless() && ++s.emptyPolls >= kEmptyPollLimit) {
        // A polling loop on an empty queue: let time pass to the next timer,
        // or fail when nothing can ever arrive.
        s.emptyPolls = 0;
        // After the 20000th empty poll the clock may jump to the next timer. The poll counter
        // starts again, so the loop gets as many tries before the following jump.
        if (++s.timerStreak < kTimerStreakLimit && takeMessage(msg, hWnd, lo, hi, remove, true)) {
            if (remove)
                noteRetrieved(*msg);
            return TRUE;
        }
        AfxHeadlessFail("Headless-Lauf: eine Schleife fragt eine leere Nachrichtenschlange ab, "
                        "und keine Nachricht kann mehr kommen.");
    }
    return FALSE;
}

BOOL GetMessage(LPMSG msg, HWND hWnd, UINT lo, UINT hi)
{
    auto& s = g();
    // Only this level is the main loop: a nested loop that Qt's events start
    // from in here is not.
    const bool mainPump = std::exchange(s.mainPump, false);
    // Each round lets Qt deliver first, then tries the queue, then either waits or, in a headless
    // run, moves the clock.
    for (;;) {
        pumpQt(false);
        if (mainPump && ComPendingBusCalls() > 0) {
            // Calls of outside programs run from the main loop only (AfxPumpMessage).
            *msg = MSG{};
            msg->time = now();
            return TRUE;
        }
        if (takeMessage(msg, hWnd, lo, hi, true, false))
            break;
        // A server's main loop waits for its clients, headless too.
        const bool serving = mainPump && ComBusIsServing();
        if (serving) {
            pumpQt(true, true);
            continue;
        }
        if (AfxIsHeadless()) {
            // With the clock at 1000 and a timer due at 1250, the timer is returned at once with
            // time 1250. When there is no timer left, nothing could ever end the wait and the run
            // fails.
            if (++s.timerStreak < kTimerStreakLimit && takeMessage(msg, hWnd, lo, hi, true, true))
                break;
            AfxHeadlessFail("Headless-Lauf: eine Schleife wartet auf eine leere Nachrichtenschlange; "
                            "der Testablauf hat keine Nachricht mehr (fehlt ein WM_QUIT oder eine Antwort?).");
        }
        pumpQt(true);
    }
    s.emptyPolls = 0;
    if (msg->message != WM_TIMER)
        s.timerStreak = 0;
    noteRetrieved(*msg);
    // WM_QUIT has been removed from the queue by now. A nested loop that receives FALSE must post
    // it again if the outer loop is to end.
    return msg->message != WM_QUIT;
}

BOOL WaitMessage()
{
    MSG m;
    for (;;) {
        // The message stays queued, so the caller's next fetch finds it. A timer is put into the
        // queue by the peek for the same reason.
        if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
            return TRUE;
        if (AfxIsHeadless()) {
            if (takeMessage(&m, nullptr, 0, 0, false, true))
                return TRUE;
            AfxHeadlessFail("Headless-Lauf: WaitMessage auf eine leere Nachrichtenschlange.");
        }
        pumpQt(true);
    }
}

// Runs until stillOpen says no, or a quit message arrives, which gives FALSE. Messages are taken
// for all windows; keeping input away from those behind is not done here.
BOOL AfxRunModalLoop(const std::function<bool()>& stillOpen, const std::function<BOOL(MSG*)>& preTranslate)
{
    auto& s = g();
    while (stillOpen()) {
        MSG msg;
        pumpQt(false);
        // Asked again because pumpQt may have run the very click that closed the dialog. Without
        // this the loop would wait for one more message.
        if (!stillOpen())
            break;
        if (!takeMessage(&msg, nullptr, 0, 0, true, false)) {
            if (!AfxIsHeadless()) {
                // Qt's events may end the modal (a button's click); look again after every wait.
                pumpQt(true);
                continue;
            }
            // The limit is tested first, so a dialog that receives nothing but timers fails too
            // instead of running for ever.
            if (++s.timerStreak >= kTimerStreakLimit || !takeMessage(&msg, nullptr, 0, 0, true, true))
                AfxHeadlessFail("Headless-Lauf: ein modales Fenster wartet auf eine leere Nachrichtenschlange; "
                                "der Testablauf hat keine Nachricht mehr.");
        }
        s.emptyPolls = 0;
        if (msg.message != WM_TIMER)
            s.timerStreak = 0;
        noteRetrieved(msg);
        if (msg.message == WM_QUIT) {
            // The quit is passed on to the loop outside, which must end as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return FALSE;
        }
        // A message preTranslate has dealt with, such as a dialog key, is neither translated nor
        // dispatched.
        if (preTranslate && preTranslate(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

namespace {

// As the framework did: a CException that escapes a message handler is shown
// to the user and the program goes on; a user exception was reported already.
LRESULT AfxCallWndProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        // CUserException has to be caught before its base class CException, otherwise it would be
        // shown a second time. Both are thrown as pointers and must be given back with Delete.
        return w->WindowProc(message, wParam, lParam);
    } catch (CUserException* e) {
        e->Delete();
    } catch (CException* e) {
        // The text is copied before the exception is deleted. The message box comes last, since it
        // runs a loop of its own.
        const CString text = e->GetErrorText();
        e->Delete();
        AfxMessageBox(text.IsEmpty() ? CString("Ein unerwarteter Fehler ist aufgetreten.") : text, MB_ICONEXCLAMATION);
    }
    return 0;
}

} // namespace

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a callback this queue registered is ever called.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        for (const Timer& t : g().timers)
            if (t.h == msg->hwnd && t.id == msg->wParam && t.proc == proc) {
                // The function returns right after the callback, because the callback may set or
                // kill timers and so invalidate the iteration and t.
                proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
                return 0;
            }
        if (!msg->hwnd)
            return 0;
    }
    CWnd* w = CWnd::FromHandle(msg->hwnd);
    if (!w)
        return 0;
    auto& s = g();
    // The enclosing message is kept and put back by the destructor, also when an exception leaves
    // the handler. Without it Default() in the outer handler would work on the inner message.
    MSG saved = s.current;
    s.current = *msg;
    struct Restore {
        MSG m;
        ~Restore() { g().current = m; }
    } restore{saved};
    return AfxCallWndProc(w, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg)
{
    // Only key presses give characters. The key message itself stays unchanged and is still
    // dispatched by the loop.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    UINT vk = static_cast<UINT>(msg->wParam);
    int ch = 0;
    // Shift is read from the key table as it stood when this message was taken, which fits since
    // loops translate right after fetching.
    bool shift = (g().keys[VK_SHIFT] & 0x80) != 0;
    // Letter keys arrive as capitals: 'Q' without Shift becomes 'q'.
    if (vk >= 'A' && vk <= 'Z')
        ch = shift ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE ||
             vk == VK_TAB)
        ch = static_cast<int>(vk);
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        ch = '0' + static_cast<int>(vk - VK_NUMPAD0);
    else if (vk == VK_ADD || vk == VK_OEM_PLUS)
        ch = '+';
    else if (vk == VK_SUBTRACT || vk == VK_OEM_MINUS)
        ch = '-';
    else if ((vk == VK_OEM_PERIOD || vk == VK_DECIMAL) && !shift)
        ch = '.';
    else if (vk == VK_OEM_COMMA && !shift)
        ch = ',';
    if (!ch)
        return FALSE;
    // The character goes to the end of the queue, so messages already waiting are handled before
    // it. A system key gives WM_SYSCHAR, which keeps Alt combinations apart from typed text.
    g().queue.push_back(MSG{msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                            static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle is allowed: the message belongs to no window, and only a loop that looks at it
    // itself can react. For a destroyed window nothing is queued.
    if (hWnd && !IsWindow(hWnd))
        return FALSE;
    g().queue.push_back(MSG{hWnd, msg, wParam, lParam, now(), g().cursor});
    return TRUE;
}

BOOL AfxRepostMessage(const MSG& msg)
{
    if (msg.hwnd && !IsWindow(msg.hwnd))
        return FALSE;
    // Put at the front, so the message taken back is the next one fetched, with its old time and
    // position.
    g().queue.push_front(msg);
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The handler runs before this returns and the queue is not touched. An unknown handle gives
    // 0, which cannot be told from a handler's own 0.
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return 0;
    auto& s = g();
    MSG saved = s.current;
    s.current = MSG{hWnd, msg, wParam, lParam, now(), s.cursor};
    struct Restore {
        MSG m;
        ~Restore() { g().current = m; }
    } restore{saved};
    return AfxCallWndProc(w, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // The message has no window, so destroying windows does not remove it, and a fetch filtered by
    // window does not see it. It waits behind messages already queued.
    g().queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, now(), g().cursor});
}

BOOL IsWindow(HWND hWnd) { return AfxWndData(hWnd) != nullptr; }
DWORD GetTickCount() { return now(); }
DWORD GetMessageTime() { return g().lastRetrieved.time; }
DWORD GetMessagePos()
{
    // The position belongs to the message last taken, while GetCursorPos gives the newest one.
    const POINT& p = g().lastRetrieved.pt;
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}
BOOL GetCursorPos(LPPOINT pt)
{
    if (!pt)
        return FALSE;
    *pt = g().cursor;
    return TRUE;
}
BOOL SetCursorPos(int x, int y)
{
    // Only the stored position changes; the pointer on the screen does not move. Mouse events from
    // Qt come through here as well.
    g().cursor = POINT{x, y};
    return TRUE;
}
// A held key gives -32768, the top bit of a SHORT, so both a test for a negative value and one
// with 0x8000 work.
SHORT GetKeyState(int vk) { return (g().keys[vk & 0xFF] & 0x80) ? static_cast<SHORT>(-32768) : 0; }
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

HWND SetCapture(HWND hWnd)
{
    HWND old = g().capture;
    // An unknown handle clears the capture. The previous holder is told nothing here; only
    // ReleaseCapture sends the notice.
    g().capture = IsWindow(hWnd) ? hWnd : nullptr;
    return old;
}
HWND GetCapture() { return IsWindow(g().capture) ? g().capture : nullptr; }
BOOL ReleaseCapture()
{
    HWND old = g().capture;
    // Cleared before the notice goes out, so a handler that asks for the capture, or releases it
    // again, already finds none.
    g().capture = nullptr;
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND SetFocus(HWND hWnd)
{
    auto& s = g();
    HWND old = IsWindow(s.focus) ? s.focus : nullptr;
    // A handle that is no longer valid leaves the focus where it was. Null is different: it takes
    // the focus away from everyone.
    if (hWnd && !IsWindow(hWnd))
        return old;
    if (old == hWnd)
        return old;
    // Stored before any message goes out, so a handler that asks already gets the new window.
    s.focus = hWnd;
    bool suppressed = false;
    // A window whose focus an open modal scope has saved is not told of the loss, since it gets
    // the focus back when the scope ends.
    for (HWND saved : s.modalSaved)
        if (saved == old)
            suppressed = true;
    // Focus loss goes through the queue, where nested input loops see it.
    if (old && !suppressed)
        PostMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd) {
        if (WndData* d = AfxWndData(hWnd); d && d->widget && !AfxIsHeadless()) {
            // The guard holds for the direct call only, in which Qt may deliver its focus event at
            // once.
            s.qtFocusGuard = true;
            d->widget->setFocus();
            s.qtFocusGuard = false;
        }
        SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}
HWND GetFocus() { return IsWindow(g().focus) ? g().focus : nullptr; }

int GetSystemMetrics(int index)
{
    // On a real display the screen is what it is; headless runs keep a fixed one.
    if ((index == SM_CXSCREEN || index == SM_CYSCREEN) && !AfxIsHeadless() && QCoreApplication::instance())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    // Fixed sizes, so that layouts come out the same on each machine. An unknown index gives 0.
    switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    default: return 0;
    }
}
BOOL MessageBeep(UINT) { return TRUE; }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    auto& s = g();
    if (hWnd && !IsWindow(hWnd))
        return 0;
    // Without a window the caller's id is ignored and a fresh one given out, so such timers cannot
    // overwrite each other. The returned id is needed for KillTimer.
    if (!hWnd)
        id = s.nextTimerId++;
    for (auto& t : s.timers)
        if (t.h == hWnd && t.id == id) {
            // Setting a timer again with the same window and id changes it in place and starts its
            // interval anew.
            t.elapse = elapseMs;
            t.proc = proc;
            t.due = now() + elapseMs;
            return id ? id : 1;
        }
    s.timers.push_back(Timer{hWnd, id, elapseMs, proc, now() + elapseMs});
    // Zero would mean failure, so a timer with id 0 reports 1. It is still stored, and must be
    // killed, under 0.
    return id ? id : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id)
{
    auto& s = g();
    BOOL found = FALSE;
    for (auto it = s.timers.begin(); it != s.timers.end();)
        if (it->h == hWnd && it->id == id) {
            it = s.timers.erase(it);
            found = TRUE;
        } else
            ++it;
    // A tick that a peek has moved into the queue must go too, or the window would still get it
    // after killing the timer.
    for (auto it = s.queue.begin(); it != s.queue.end();)
        if (it->message == WM_TIMER && it->hwnd == hWnd && it->wParam == id)
            it = s.queue.erase(it);
        else
            ++it;
    return found;
}

// Removes only the timers themselves. DestroyWindow clears the waiting messages of the window in a
// separate step.
static void killWindowTimers(HWND h)
{
    auto& s = g();
    for (auto it = s.timers.begin(); it != s.timers.end();)
        it = (it->h == h) ? s.timers.erase(it) : it + 1;
}

// ---- the Qt widget of plain windows

UINT AfxVkFromNativeKey(quint32 keycode); // xkeys.cpp

namespace {

// Serves as a fallback when the native key code is unknown. A result of 0 means the key has no
// counterpart, and the event is dropped.
UINT vkFromQt(int key, Qt::KeyboardModifiers mods)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    // Qt gives the digits of both key blocks the same code; only the keypad modifier tells them
    // apart.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (mods & Qt::KeypadModifier) ? static_cast<UINT>(VK_NUMPAD0 + (key - Qt::Key_0))
                                           : static_cast<UINT>('0' + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Plus: return (mods & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (mods & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return (mods & Qt::KeypadModifier) ? VK_DIVIDE : 0xBF;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return (mods & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    // Qt reports Shift+Tab as a key of its own. Here it is plain Tab, and Shift is read from the
    // key state.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
        return 0;
    }
}

UINT mkFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    // The flags tell what is held at the time of the event. On a release Qt no longer lists the
    // released button, so its bit is missing.
    UINT f = 0;
    if (b & Qt::LeftButton) f |= MK_LBUTTON;
    if (b & Qt::RightButton) f |= MK_RBUTTON;
    if (b & Qt::MiddleButton) f |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) f |= MK_SHIFT;
    if (m & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

} // namespace

// Presses and double clicks on a control's own widget (a tree's viewport)
// become the window's mouse messages, as the platform sent them; the
// control's default processing answers them in place of the widget's own.
bool AfxQueueControlMouse(HWND h, QWidget* from, QEvent* ev)
{
    if (AfxIsHeadless())
        return false;
    const QEvent::Type type = ev->type();
    // The right press went out as WM_RBUTTONDOWN already.
    if (type == QEvent::ContextMenu)
        return true;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    auto* e = static_cast<QMouseEvent*>(ev);
    // Other buttons give 0 and stay with the widget itself.
    const UINT down = e->button() == Qt::LeftButton ? WM_LBUTTONDOWN : e->button() == Qt::RightButton ? WM_RBUTTONDOWN : 0;
    WndData* d = AfxWndData(h);
    if (!down || !d || !d->owner || !d->widget)
        return false;
    const int button = static_cast<int>(e->button());
    // The second press of a double click is the double click itself.
    if (type == QEvent::MouseButtonPress && from->property("afxSwallowPress").toInt() == button) {
        from->setProperty("afxSwallowPress", 0);
        return true;
    }
    from->setProperty("afxSwallowPress", 0);
    if (type == QEvent::MouseButtonDblClick) {
        auto& q = g().queue;
        // Looks back for this window's press. If it is still waiting, it is turned into the double
        // click; mouse moves in between do not matter, but any other message to the window ends
        // the search.
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            if (it->hwnd != h)
                continue;
            if (it->message == down) {
                it->message = down + 2;
                return true;
            }
            if (it->message != WM_MOUSEMOVE)
                break;
        }
        // No waiting press was found, so the double click is queued below and the button
        // remembered. A press that follows for the same button is then dropped once.
        from->setProperty("afxSwallowPress", button);
    }
    // The event may come from an inner widget such as a viewport, so the point is moved to the
    // coordinates of the control's main widget.
    const QPoint local = from->mapTo(d->widget.data(), e->position().toPoint());
    CPoint client(local.x(), local.y());
    CPoint screen = client;
    d->owner->ClientToScreen(&screen);
    // Updated before queueing, so that GetCursorPos agrees with the newest event.
    SetCursorPos(screen.x, screen.y);
    g().queue.push_back(MSG{h, type == QEvent::MouseButtonDblClick ? down + 2 : down,
                            mkFlags(e->buttons(), e->modifiers()), MAKELPARAM_PT(client.x, client.y), now(), screen});
    return true;
}

namespace {

// The widget of a plain window. It turns Qt's events into queued messages and shows the finished
// back buffer; the window's own drawing never happens in paintEvent. It keeps the handle instead
// of a pointer, so an event after the window's end finds nothing and is ignored.
class CWndWidget : public QWidget {
public:
    // A click into an inactive MDI child makes it the active one.
    void activateChildFrame()
    {
        if (AfxIsHeadless())
            return;
        // Climbs through the child windows until it meets an MDI child or a top-level window.
        for (CWnd* w = CWnd::FromHandle(m_h); w; w = w->GetStyle() & WS_CHILD ? w->GetParent() : nullptr)
            if (auto* child = dynamic_cast<CMDIChildWnd*>(w)) {
                if (CMDIFrameWnd* f = child->GetMDIFrame(); f && f->MDIGetActive() != child)
                    child->MDIActivate();
                return;
            }
    }
    CWndWidget(HWND h, QWidget* parent) : QWidget(parent), m_h(h)
    {
        // Without tracking Qt reports moves only while a button is held, and hovering would
        // produce no WM_MOUSEMOVE.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // Tells Qt not to clear the widget first, as the buffer covers it. This avoids flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        WndData* d = AfxWndData(m_h);
        if (!d || !d->buffer)
            return;
        // Only copies the buffer. WM_PAINT has filled it earlier, so Qt may ask for a repaint at
        // any time without running program code.
        QPainter p(this);
        p.drawImage(0, 0, *d->buffer);
        // The square between two shown scroll bars.
        if (d->scrollBar[0] && d->scrollBar[1] && d->scrollBar[0]->isVisible() && d->scrollBar[1]->isVisible())
            p.fillRect(d->scrollBar[1]->x(), d->scrollBar[0]->y(), d->scrollBar[1]->width(), d->scrollBar[0]->height(),
                       palette().window());
    }
    void postMouse(UINT msg, QMouseEvent* e)
    {
        // Headless runs take their input from the test alone.
        if (AfxIsHeadless())
            return;
        WndData* d = AfxWndData(m_h);
        if (!d || !d->owner)
            return;
        CPoint client(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
        CPoint screen = client;
        d->owner->ClientToScreen(&screen);
        HWND target = m_h;
        // While another window has the capture it gets the message, with the point converted to
        // its own coordinates. They can be negative or beyond its size.
        if (HWND cap = GetCapture(); cap && cap != m_h) {
            target = cap;
            client = screen;
            CWnd::FromHandle(cap)->ScreenToClient(&client);
        }
        SetCursorPos(screen.x, screen.y);
        // The window under the mouse chooses the cursor first, as it did on the platform.
        if (!GetCapture() && ::SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                                           MAKELPARAM(HTCLIENT, static_cast<WORD>(msg))) == FALSE)
            unsetCursor();
        // Queued and not sent, so the handler runs from the message loop and not from within Qt's
        // event delivery.
        g().queue.push_back(MSG{target, msg, mkFlags(e->buttons(), e->modifiers()),
                                MAKELPARAM_PT(client.x, client.y), now(), screen});
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        activateChildFrame();
        // The second press of a double click is the double click itself, as on the platform.
        if (m_swallowPress == e->button()) {
            m_swallowPress = Qt::NoButton;
            return;
        }
        m_swallowPress = Qt::NoButton;
        if (e->button() == Qt::LeftButton) postMouse(WM_LBUTTONDOWN, e);
        else if (e->button() == Qt::RightButton) postMouse(WM_RBUTTONDOWN, e);
        else if (e->button() == Qt::MiddleButton) postMouse(WM_MBUTTONDOWN, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) postMouse(WM_LBUTTONUP, e);
        else if (e->button() == Qt::RightButton) postMouse(WM_RBUTTONUP, e);
        else if (e->button() == Qt::MiddleButton) postMouse(WM_MBUTTONUP, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        UINT down = e->button() == Qt::LeftButton ? WM_LBUTTONDOWN : e->button() == Qt::RightButton ? WM_RBUTTONDOWN : 0;
        if (!down || AfxIsHeadless())
            return;
        // Qt reports the second press too: when it is still queued it becomes
        // the double click; when it is yet to come, it is dropped.
        auto& q = g().queue;
        // Accepts a press sent to this window or to the one with the capture, because postMouse
        // may have redirected it there.
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            if (it->hwnd != m_h && !(GetCapture() && it->hwnd == GetCapture()))
                continue;
            if (it->message == down) {
                it->message = down + 2; // WM_xBUTTONDBLCLK
                return;
            }
            if (it->message != WM_MOUSEMOVE)
                break;
        }
        m_swallowPress = e->button();
        postMouse(down + 2, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override { postMouse(WM_MOUSEMOVE, e); }
    void wheelEvent(QWheelEvent* e) override
    {
        if (AfxIsHeadless())
            return;
        WndData* d = AfxWndData(m_h);
        if (!d || !d->owner)
            return;
        CPoint screen(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
        d->owner->ClientToScreen(&screen);
        UINT flags = mkFlags(e->buttons(), e->modifiers());
        // The delta is signed and lies in the high word of wParam; readers must cast it back to
        // short, as OnWndMsg does.
        short delta = static_cast<short>(e->angleDelta().y());
        g().queue.push_back(MSG{m_h, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(delta)),
                                MAKELPARAM_PT(screen.x, screen.y), now(), screen});
    }
    void keyEvent(UINT msg, QKeyEvent* e)
    {
        // The key's place first (layout and Shift do not change its code), then what Qt read.
        UINT vk = AfxVkFromNativeKey(e->nativeScanCode());
        if (!vk)
            vk = vkFromQt(e->key(), e->modifiers());
        if (!vk || AfxIsHeadless())
            return;
        // Keys go to the window with the layer's focus, which need not be the widget Qt delivered
        // them to.
        HWND target = GetFocus() ? GetFocus() : m_h;
        // The low word is a repeat count of 1. Bit 30 says that the key was down already, so an
        // auto-repeat carries 0x40000001.
        LPARAM l = 1 | (e->isAutoRepeat() ? (1 << 30) : 0);
        g().queue.push_back(MSG{target, msg, vk, l, now(), g().cursor});
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        keyEvent((e->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN, e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        keyEvent((e->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP, e);
    }
    void focusInEvent(QFocusEvent*) override
    {
        // Takes over focus changes started by Qt, such as a click. The check for the current focus
        // keeps a second event from sending the messages again.
        if (!g().qtFocusGuard && !AfxIsHeadless() && GetFocus() != m_h)
            ::SetFocus(m_h);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        WndData* d = AfxWndData(m_h);
        if (!d || !d->owner || d->destroying)
            return;
        QSize s = e->size();
        // SetWindowPos stores the new rectangle before it resizes the widget. The event it causes
        // finds equal sizes and stops here, so the two do not call each other endlessly.
        if (s.width() != d->rect.Width() || s.height() != d->rect.Height())
            d->owner->SetWindowPos(nullptr, 0, 0, s.width(), s.height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // Qt must not close the widget itself. The window gets WM_CLOSE and may refuse; only
        // DestroyWindow takes the widget away.
        e->ignore();
        if (!AfxIsHeadless())
            ::PostMessage(m_h, WM_CLOSE, 0, 0);
    }

private:
    HWND m_h;
    Qt::MouseButton m_swallowPress = Qt::NoButton;
};

// The top-level container: the frame's menu bar above the window, which
// fills the rest; the container's size follows the window's.
class CHostWidget : public QWidget {
public:
    // Holds the handle only for the close message. The two widget pointers are set from outside,
    // and either may be null.
    explicit CHostWidget(HWND h) : m_h(h) {}
    QWidget* inner = nullptr;
    QWidget* menuBar = nullptr;
    int barHeight() const { return menuBar ? menuBar->sizeHint().height() : 0; }
    void setClientSize(int w, int h)
    {
        // The bar's height comes on top: a client size of 800 by 600 with a bar of 24 gives a
        // container of 800 by 624.
        resize(std::max(1, w), std::max(1, h) + barHeight());
        // Called directly, since Qt sends no resize event when the size stays the same and delays
        // it for a hidden widget.
        relayout();
    }
    void relayout()
    {
        int mb = barHeight();
        if (menuBar)
            menuBar->setGeometry(0, 0, width(), mb);
        // Set only on a difference, so the inner widget gets no needless resize events.
        if (inner && inner->geometry() != QRect(0, mb, width(), height() - mb))
            inner->setGeometry(0, mb, width(), std::max(1, height() - mb));
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (!AfxIsHeadless())
            ::PostMessage(m_h, WM_CLOSE, 0, 0);
    }

private:
    HWND m_h;
};

} // namespace

// ---- CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Only the object that answers for the window may destroy it. Clearing layerOwned keeps
    // DestroyWindow from deleting this object a second time. Virtual calls made from here reach
    // the version of CWnd, as the derived part is gone.
    if (m_hWnd && m_pData && m_pData->owner == this) {
        // The object goes first: the window follows without calling back into it.
        m_pData->layerOwned = false;
        HWND h = m_hWnd;
        DestroyWindow();
        (void)h;
    }
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    WndData* d = AfxWndData(hWnd);
    return d ? d->owner : nullptr;
}

// Makes this object answer for an existing window. The object must not have a window yet, and an
// unknown handle is refused.
BOOL CWnd::Attach(HWND hWnd)
{
    WndData* d = AfxWndData(hWnd);
    if (!d || m_hWnd)
        return FALSE;
    if (d->owner && d->layerOwned && d->owner != this) {
        CWnd* old = d->owner;
        // The links are cut before the delete; otherwise the wrapper's destructor would destroy
        // the very window being taken over.
        old->m_hWnd = nullptr;
        old->m_pData = nullptr;
        delete old;
    } else if (d->owner && d->owner != this) {
        // An object of the program's own is only unlinked. It lives on without a window and still
        // belongs to its creator.
        d->owner->m_hWnd = nullptr;
        d->owner->m_pData = nullptr;
    }
    d->owner = this;
    d->layerOwned = false;
    m_hWnd = hWnd;
    m_pData = d;
    return TRUE;
}

// The window stays alive without an object. Until another one is attached, messages sent to it are
// answered with 0 and it is not painted.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (m_pData && m_pData->owner == this)
        m_pData->owner = nullptr;
    m_hWnd = nullptr;
    m_pData = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) { return Attach(hWnd); }

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* c = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return c ? SubclassWindow(c->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    // The record is kept before Detach clears the member, as it is needed to install the wrapper.
    WndData* d = m_pData;
    Detach();
    if (d) {
        // A plain wrapper answers for the window from now on.
        CWnd* w = new CWnd;
        w->m_hWnd = h;
        w->m_pData = d;
        d->owner = w;
        d->layerOwned = true;
    }
    return h;
}

static CString normalizeKind(LPCTSTR cls)
{
    if (!cls)
        return CString();
    static const char* kinds[] = {"EDIT", "BUTTON", "STATIC", "COMBOBOX", "LISTBOX", "SCROLLBAR",
                                  "msctls_updown32", "msctls_trackbar32", "msctls_progress32", "SysTreeView32",
                                  "SysListView32", "SysTabControl32", "tooltips_class32", "msctls_statusbar32",
                                  "ToolbarWindow32", "TextBrowser"};
    // The comparison ignores case and returns the spelling of the table, so later code can compare
    // kinds exactly. An empty result marks a plain window that draws for itself.
    for (const char* k : kinds)
        if (CString(cls).CompareNoCase(k) == 0)
            return CString(k);
    return CString();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns the rectangle into position and size, and passes the id in the menu's place, where the
    // creation code expects it for a child.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL AfxCreateControlHost(CWnd* host, DWORD dwExStyle, LPCTSTR cls, LPCTSTR name, DWORD dwStyle, int x, int y, int cx,
                          int cy, HWND hWndParent, HMENU id); // olectl.cpp
bool AfxIsControlClass(LPCTSTR lpszClass);

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // One object holds at most one window; a second creation fails without changing the first.
    if (m_hWnd)
        return FALSE;
    // A class naming a component's control: a host window with the control in it.
    if (lpszClassName && normalizeKind(lpszClassName).IsEmpty() && AfxIsControlClass(lpszClassName))
        return AfxCreateControlHost(this, dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                    hWndParent, nIDorHMenu);
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // The hook may change any field, so everything from here on must read cs and not the
    // arguments.
    if (!PreCreateWindow(cs))
        return FALSE;
    DWORD style = static_cast<DWORD>(cs.style);
    WndData* parent = AfxWndData(cs.hwndParent);
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent)
        return FALSE;
    if (cs.x == CW_USEDEFAULT) {
        cs.x = child ? 0 : 100;
        cs.y = child ? 0 : 100;
    }
    // A default or negative width replaces the height as well: 800 by 600 for a top-level window,
    // 0 by 0 for a child.
    if (cs.cx == CW_USEDEFAULT || cs.cx < 0) {
        cs.cx = child ? 0 : 800;
        cs.cy = child ? 0 : 600;
    }
    if (cs.cy < 0)
        cs.cy = 0;

    AfxEnsureQtApp();
    // The record belongs to the layer and is deleted in DestroyWindow, not by the CWnd object.
    auto* d = new WndData;
    auto& s = g();
    d->h = reinterpret_cast<HWND>(s.nextHandle++);
    d->owner = this;
    d->kind = normalizeKind(cs.lpszClass);
    d->style = style;
    d->exStyle = cs.dwExStyle;
    d->text = cs.lpszName ? cs.lpszName : "";
    d->rect = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    // A child is listed with its parent and gets the id. A top-level window only notes its owner,
    // which takes it along when it is destroyed.
    if (child) {
        d->parent = cs.hwndParent;
        d->id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
        parent->children.push_back(d->h);
    } else {
        d->ownerWnd = cs.hwndParent;
    }
    // The window is entered before its widget exists, because building the widget and the messages
    // that follow look the handle up.
    s.windows[d->h] = d;
    m_hWnd = d->h;
    m_pData = d;

    QWidget* parentWidget = child ? parent->widget.data() : nullptr;
    QWidget* w = nullptr;
    if (!child) {
        // A top-level window needs a container, as its menu bar lies outside its own area.
        auto* host = new CHostWidget(d->h);
        d->host = host;
        w = CreateNativeWidget(host);
        host->inner = w;
        host->setWindowTitle(QString::fromUtf8(d->text.GetString()));
        host->move(d->rect.left, d->rect.top);
        host->setClientSize(cs.cx, cs.cy);
    } else {
        w = CreateNativeWidget(parentWidget);
    }
    d->widget = w;
    if (w) {
        w->setProperty("tramelo_hwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(d->h)));
        if (child && d->kind == "COMBOBOX") {
            // A combo box's height in a template includes its drop-down list.
            int h = std::max(1, w->sizeHint().height());
            // The height from the template is replaced by the widget's natural one, both in the
            // stored rectangle and in cs, which WM_CREATE will show.
            d->rect.bottom = d->rect.top + h;
            cs.cy = h;
        }
        if (child)
            w->setGeometry(d->rect.left, d->rect.top, cs.cx, cs.cy);
        w->setEnabled(!(style & WS_DISABLED));
        // Static texts, frames and group boxes let clicks through to what lies
        // beneath, as the platform's did (unless they ask to be told).
        if ((d->kind == "STATIC" && !(style & SS_NOTIFY)) || (d->kind == "BUTTON" && (style & 0x0F) == BS_GROUPBOX))
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (d->kind.IsEmpty()) {
        // Scroll bars come first, since they reduce the client size the buffer is made for. At
        // least one pixel is kept because an empty image cannot be drawn on.
        AfxSyncScrollBars(this);
        CSize c = AfxClientSize(d);
        d->buffer = std::make_unique<QImage>(std::max(1, c.cx), std::max(1, c.cy), QImage::Format_RGB32);
        d->buffer->fill(Qt::white);
    }
    OnHandleCreated();

    // The handler sees the record with all corrections. It lies on the stack, so a handler must
    // copy what it wants to keep.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A handler may have destroyed the window without returning -1. The record d would then be
    // gone, so the check must come before its next use, and again after WM_SIZE.
    if (!m_hWnd)
        return FALSE;
    {
        CSize c = AfxClientSize(d);
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.cx), static_cast<WORD>(c.cy)));
    }
    if (!m_hWnd)
        return FALSE;
    // Shown only after creation and sizing are done, so the first paint finds a complete window.
    if (style & WS_VISIBLE) {
        if (d->host)
            d->host->show();
        else if (d->widget)
            d->widget->show();
        Invalidate(TRUE);
    } else if (child && d->widget) {
        d->widget->hide();
    }
    return TRUE;
}

QWidget* CWnd::CreateNativeWidget(QWidget* parent)
{
    // The kind is already in the record at this point, and it decides between a Qt control and the
    // plain drawing surface.
    if (m_pData && !m_pData->kind.IsEmpty())
        return AfxCreateControlWidget(this, parent);
    return new CWndWidget(m_hWnd, parent);
}

const char* CWnd::GetControlKind() const { return m_pData ? m_pData->kind.GetString() : ""; }

// Takes the window apart in a fixed order: notice, children, owned windows, traces in the shared
// state, widget, record and last the object. A second call during this, for instance from a
// handler, returns FALSE.
BOOL CWnd::DestroyWindow()
{
    WndData* d = m_pData;
    if (!m_hWnd || !d || d->destroying)
        return FALSE;
    // Set before the first message goes out. It also stops painting and keeps resize events from
    // reaching the window.
    d->destroying = true;
    HWND h = m_hWnd;
    // Sent while handle, children and widget still exist, so the handler can read controls one
    // last time.
    SendMessage(WM_DESTROY);
    // A hosted control ends with its host window, not later with the widget.
    AfxControlHostDestroyed(h);
    // Children go after their parent got WM_DESTROY, before its widget.
    std::vector<HWND> kids = d->children;
    // Works on a copy, as each child removes itself from the list. A child destroyed by a
    // sibling's handler is no longer found and is skipped.
    for (HWND k : kids)
        if (CWnd* c = FromHandle(k))
            c->DestroyWindow();
    // Owned top-level windows (modeless dialogs, popups) die with their owner.
    std::vector<HWND> owned;
    // Collected first and destroyed afterwards, because destroying erases entries from the map
    // being walked.
    for (auto& [oh, od] : g().windows)
        if (od->ownerWnd == h)
            owned.push_back(oh);
    for (HWND o : owned)
        if (CWnd* c = FromHandle(o))
            c->DestroyWindow();
    if (WndData* p = AfxWndData(d->parent)) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    // Nothing that names this handle may stay behind, or loops would go on fetching messages for a
    // window that is gone.
    killWindowTimers(h);
    auto& s = g();
    if (s.capture == h)
        s.capture = nullptr;
    if (s.focus == h)
        s.focus = nullptr;
    for (auto it = s.queue.begin(); it != s.queue.end();)
        it = (it->hwnd == h) ? s.queue.erase(it) : it + 1;
    QWidget* top = d->host ? d->host.data() : d->widget.data();
    if (top) {
        // The widget is hidden and unparented now but deleted later: one of its own event handlers
        // may still be running further up the stack. Without a parent it is also not deleted along
        // with the parent's widget.
        top->hide();
        top->deleteLater();
        top->setParent(nullptr);
    }
    // From here on IsWindow says no, before the record is freed.
    s.windows.erase(h);
    CWnd* owner = d->owner;
    bool layerOwned = d->layerOwned;
    delete d;
    // PostNcDestroy is the place where an object may delete itself, so only local variables are
    // used after it. A wrapper made by the layer is deleted here instead.
    if (owner) {
        owner->m_hWnd = nullptr;
        owner->m_pData = nullptr;
        owner->PostNcDestroy();
        if (layerOwned)
            delete owner;
    }
    return TRUE;
}

// ---- message handling

const MSG* CWnd::GetCurrentMessage() { return &g().current; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    if (!m_pData)
        return;
    // A copy again, since a handler may create or destroy children. Sending to one that has gone
    // does nothing.
    std::vector<HWND> kids = m_pData->children;
    for (HWND k : kids) {
        ::SendMessage(k, message, wParam, lParam);
        if (bDeep)
            if (CWnd* c = FromHandle(k))
                c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// The central path of a message: first the message map, then the default processing if no entry
// took it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = 0;
    if (!OnWndMsg(message, wParam, lParam, &r))
        r = DefWindowProc(message, wParam, lParam);
    return r;
}

// Works on the message as it arrived. Changed handler arguments have no effect; to pass on other
// values, call DefWindowProc directly.
LRESULT CWnd::Default()
{
    const MSG& m = g().current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id, the high word the notification code. A control puts its handle in
    // lParam, a menu or shortcut leaves it null.
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    if (hCtl) {
        // A control notification: the control may take it back first.
        if (CWnd* c = FromHandle(hCtl)) {
            LRESULT r = 0;
            if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        }
        // The control's own handler may have closed this window, so the command must not be routed
        // any further.
        if (!IsWindow(m_hWnd))
            return TRUE;
    } else {
        // For menus and shortcuts the high word is no notification code, so it is replaced by the
        // one under which commands are listed.
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm)
        return FALSE;
    if (CWnd* c = FromHandle(nm->hwndFrom))
        if (c != this && c->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
            return TRUE;
    AFX_NOTIFY notify{pResult, nm};
    // The code goes in the low word and WM_NOTIFY in the high word, so NM_CLICK becomes
    // 0x004EFFFE. That keeps these entries apart from plain commands with the same id.
    return OnCmdMsg(static_cast<UINT>(nm->idFrom), static_cast<int>(MAKELONG(static_cast<WORD>(nm->code), WM_NOTIFY)),
                    &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Reflection: the control's own map under WM_REFLECT_BASE.
    UINT code = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code : HIWORD(wParam);
    // Searches from the most derived class towards its base, and the first match ends the search,
    // so a derived control overrides its base.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != WM_REFLECT_BASE + message || e->nCode != code)
                continue;
            if (e->nSig == AfxSig_notify) {
                // The handler gets a valid result pointer even if the caller gave none.
                LRESULT dummy = 0;
                (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(
                    reinterpret_cast<NMHDR*>(lParam), pResult ? pResult : &dummy);
            } else {
                (this->*e->pfn)();
            }
            return TRUE;
        }
        if (map->pfnGetBaseMap == nullptr)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        // An unhandled command returns FALSE and so still reaches DefWindowProc.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r))
            return FALSE;
        *pResult = r;
        return TRUE;
    }
    UINT nCtlColor = 0;
    UINT lookup = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // For example WM_CTLCOLOREDIT gives 0x0133 - 0x0132 = 1. The type reaches the handler as
        // its third argument.
        nCtlColor = message - WM_CTLCOLORMSGBOX;
        lookup = WM_CTLCOLOR;
    }
    const AFX_MSGMAP_ENTRY* e = nullptr;
    // Stops at the first class with an entry. The check for a map that names itself as its base
    // ends the walk at the root.
    for (const AFX_MSGMAP* map = GetMessageMap(); map && !e;) {
        e = FindEntry(map->lpEntries, lookup, 0, 0);
        if (!map->pfnGetBaseMap)
            break;
        const AFX_MSGMAP* base = map->pfnGetBaseMap();
        if (base == map)
            break;
        map = base;
    }
    if (!e)
        return FALSE;
    AFX_PMSG f = e->pfn;
    auto pt = [&] { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); };
    // The signature in the entry says how wParam and lParam become arguments. Each cast must name
    // the exact type the handler was declared with; calling it through another is undefined. A new
    // kind of handler needs both a signature and a case here.
    switch (e->nSig) {
    case AfxSig_vv: (this->*f)(); break;
    case AfxSig_bv: r = (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(f))(); break;
    case AfxSig_lwl: r = (this->*reinterpret_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(f))(wParam, lParam); break;
    case AfxSig_is:
        r = (this->*reinterpret_cast<int (CCmdTarget::*)(LPCREATESTRUCT)>(f))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    // The sizes are read as unsigned words, unlike the points of mouse messages, so a width above
    // 32767 does not turn negative.
    case AfxSig_vwii:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, int, int)>(f))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                          HIWORD(lParam));
        break;
    case AfxSig_vwp: (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, CPoint)>(f))(static_cast<UINT>(wParam), pt()); break;
    case AfxSig_vwww:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, UINT, UINT)>(f))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                            HIWORD(lParam));
        break;
    case AfxSig_vW:
        (this->*reinterpret_cast<void (CCmdTarget::*)(CWnd*)>(f))(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_vt: (this->*reinterpret_cast<void (CCmdTarget::*)(UINT_PTR)>(f))(static_cast<UINT_PTR>(wParam)); break;
    case AfxSig_bWww:
        r = (this->*reinterpret_cast<BOOL (CCmdTarget::*)(CWnd*, UINT, UINT)>(f))(
            FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_bD: r = (this->*reinterpret_cast<BOOL (CCmdTarget::*)(CDC*)>(f))(reinterpret_cast<CDC*>(wParam)); break;
    case AfxSig_bwsp:
        r = (this->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, short, CPoint)>(f))(
            LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt());
        break;
    // The position passes through short first, so a negative scroll position keeps its sign and
    // the handler can get it back by a cast to int.
    case AfxSig_vwwx:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, UINT, CScrollBar*)>(f))(
            LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))),
            reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_vWp:
        (this->*reinterpret_cast<void (CCmdTarget::*)(CWnd*, CPoint)>(f))(FromHandle(reinterpret_cast<HWND>(wParam)), pt());
        break;
    case AfxSig_vMwb:
        (this->*reinterpret_cast<void (CCmdTarget::*)(CMenu*, UINT, BOOL)>(f))(
            CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vM:
        (this->*reinterpret_cast<void (CCmdTarget::*)(CMenu*)>(f))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        break;
    case AfxSig_vwwh:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, UINT, HMENU)>(f))(LOWORD(wParam), HIWORD(wParam),
                                                                             reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_vb: (this->*reinterpret_cast<void (CCmdTarget::*)(BOOL)>(f))(static_cast<BOOL>(wParam)); break;
    case AfxSig_vbw:
        (this->*reinterpret_cast<void (CCmdTarget::*)(BOOL, UINT)>(f))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_vMEASURE:
        (this->*reinterpret_cast<void (CCmdTarget::*)(int, LPMEASUREITEMSTRUCT)>(f))(
            static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case AfxSig_vDRAW:
        (this->*reinterpret_cast<void (CCmdTarget::*)(int, LPDRAWITEMSTRUCT)>(f))(
            static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    // The brush handle travels back as the message result. The device context comes as a CDC
    // pointer, as with WM_ERASEBKGND.
    case AfxSig_hDWw:
        r = reinterpret_cast<LRESULT>((this->*reinterpret_cast<HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT)>(f))(
            reinterpret_cast<CDC*>(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), nCtlColor));
        break;
    // An unknown signature counts as not handled, and the default processing takes over.
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WndData* d = m_pData;
    LRESULT cr = 0;
    // A control answers its own messages first. Only what it declines gets the treatment for plain
    // windows.
    if (d && !d->kind.IsEmpty() && AfxControlProc(this, message, wParam, lParam, &cr))
        return cr;
    switch (message) {
    // Clears the flags without drawing. Otherwise the window would stay due and be offered for
    // painting for ever.
    case WM_PAINT:
        if (d)
            d->invalid = false, d->erase = false;
        return 0;
    case WM_ERASEBKGND:
        if (d && d->buffer) {
            auto* dc = reinterpret_cast<CDC*>(wParam);
            // CPaintDC has already cleared the invalid flag when it sends this message, but the
            // rectangle itself is still there to be filled.
            CRect r = d->invalidRect;
            if (dc)
                dc->FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
            return 1;
        }
        return 0;
    case WM_CLOSE:
        // Reached only if no handler kept the message, which is how a window refuses to close.
        DestroyWindow();
        return 0;
    case WM_SETTEXT:
        SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetWindowText(reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
    case WM_RBUTTONUP: {
        // The right button's release asks for the context menu, at the cursor on the screen.
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ClientToScreen(&p);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM_PT(p.x, p.y));
        return 0;
    }
    // Passed up from parent to parent until a window handles it. The point needs no conversion
    // because it is in screen coordinates.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        if (d && d->parent)
            return ::SendMessage(d->parent, message, wParam, lParam);
        return 0;
    // The parent may choose a cursor for its child. The answer FALSE at the top makes the widget
    // drop its own cursor.
    case WM_SETCURSOR:
        if (d && d->parent)
            return ::SendMessage(d->parent, message, wParam, lParam);
        return FALSE;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // The request goes to the parent first, which may draw the item. Unhandled, it is sent
        // back to the control's own DrawItem.
        if (di)
            if (CWnd* c = FromHandle(di->hwndItem)) {
                c->DrawItem(di);
                return TRUE;
            }
        return FALSE;
    }
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // Found by id because the record has no handle, so it works only for direct children of
        // this window.
        if (mi)
            if (CWnd* c = GetDlgItem(static_cast<int>(mi->CtlID))) {
                c->MeasureItem(mi);
                return TRUE;
            }
        return FALSE;
    }
    default:
        return 0;
    }
}

// Default handlers: the window's default processing of the current message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// An override that calls its base version lands here and thereby lets the default processing run.
// One that does not call it suppresses that processing.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
BOOL CWnd::OnQueryNewPalette() { return FALSE; }
void CWnd::OnPaletteChanged(CWnd*) {}

// ---- state and geometry

BOOL CWnd::ShowWindow(int nCmdShow)
{
    WndData* d = m_pData;
    if (!d)
        return FALSE;
    // The result tells whether the window was visible before, not whether the call worked.
    BOOL was = (d->style & WS_VISIBLE) != 0;
    QWidget* top = d->host ? d->host.data() : d->widget.data();
    if (nCmdShow == SW_HIDE) {
        d->style &= ~WS_VISIBLE;
        if (top)
            top->hide();
    } else {
        d->style |= WS_VISIBLE;
        if (nCmdShow == SW_SHOWMAXIMIZED)
            d->style |= WS_MAXIMIZE;
        else if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL)
            d->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        else if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED)
            d->style |= WS_MINIMIZE;
        if (top)
            top->show();
        if (!was)
            Invalidate(TRUE);
    }
    // Sent only on a real change and after the widget has followed, so showing a visible window
    // again is silent.
    if (was != ((d->style & WS_VISIBLE) != 0))
        SendMessage(WM_SHOWWINDOW, nCmdShow != SW_HIDE, 0);
    return was;
}

// All parents must be visible as well, so a child of a hidden window counts as hidden although its
// own bit is set. Owners do not matter.
BOOL CWnd::IsWindowVisible() const
{
    for (WndData* d = m_pData; d; d = AfxWndData(d->parent))
        if (!(d->style & WS_VISIBLE))
            return FALSE;
    return m_pData != nullptr;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    WndData* d = m_pData;
    if (!d)
        return FALSE;
    BOOL wasDisabled = (d->style & WS_DISABLED) != 0;
    if (bEnable)
        d->style &= ~WS_DISABLED;
    else
        d->style |= WS_DISABLED;
    if (d->widget)
        d->widget->setEnabled(bEnable != FALSE);
    // Both sides say disabled when true. For a disabled window being enabled this is 1 against 0
    // and the message goes out; enabling an enabled one compares 0 with 0.
    if (wasDisabled != !bEnable)
        SendMessage(WM_ENABLE, bEnable, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pData && !(m_pData->style & WS_DISABLED); }
BOOL CWnd::IsIconic() const { return m_pData && (m_pData->style & WS_MINIMIZE); }
BOOL CWnd::IsZoomed() const { return m_pData && (m_pData->style & WS_MAXIMIZE); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    if (r)
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags)
{
    WndData* d = m_pData;
    if (!d)
        return FALSE;
    // Starts from the old rectangle and replaces only what the flags allow. Moving 10,10,110,60 to
    // 50,20 without a new size gives 50,20,150,70. A child's rectangle is relative to its parent.
    CRect r = d->rect;
    if (!(nFlags & SWP_NOMOVE))
        r = CRect(x, y, x + r.Width(), y + r.Height());
    if (!(nFlags & SWP_NOSIZE))
        r.right = r.left + std::max(0, cx), r.bottom = r.top + std::max(0, cy);
    bool sized = r.Width() != d->rect.Width() || r.Height() != d->rect.Height();
    // Stored before the widget is touched, so that the resize event this causes finds nothing left
    // to do.
    d->rect = r;
    if (auto* host = static_cast<CHostWidget*>(d->host.data())) {
        // The container starts higher by the height of the bar, which puts the window itself at
        // the top asked for.
        host->move(r.left, r.top - host->barHeight());
        if (sized)
            host->setClientSize(r.Width(), r.Height());
    } else if (d->widget && d->widget->geometry() != QRect(r.left, r.top, r.Width(), r.Height())) {
        d->widget->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    // A mere move sends no WM_SIZE. Scroll bars are placed first because the client size depends
    // on them.
    if (sized) {
        if (d->kind.IsEmpty())
            AfxSyncScrollBars(this);
        AfxClientAreaChanged(this);
    }
    // The record is checked again, as a WM_SIZE handler may have destroyed the window.
    if (m_pData && !(nFlags & SWP_NOREDRAW) && (sized || !(nFlags & SWP_NOMOVE)))
        Invalidate(TRUE);
    return TRUE;
}

void AfxClientAreaChanged(CWnd* w)
{
    WndData* d = w ? w->m_pData : nullptr;
    if (!d)
        return;
    // WM_SIZE may show or hide a scroll bar, which changes the client area
    // again: the outermost call repeats, a few times at most.
    if (d->clientResizing) {
        // A nested call only leaves a note. The outer call then goes another round with the size
        // now valid, instead of sending messages inside one another.
        d->clientPending = true;
        return;
    }
    d->clientResizing = true;
    HWND h = w->m_hWnd;
    for (int round = 0; round < 4; ++round) {
        d->clientPending = false;
        CSize c = AfxClientSize(d);
        if (d->buffer && (d->buffer->width() != std::max(1, static_cast<int>(c.cx)) ||
                          d->buffer->height() != std::max(1, static_cast<int>(c.cy)))) {
            // The old picture is copied to the upper left corner and new area starts white, so
            // something sensible shows until the next paint.
            auto img = std::make_unique<QImage>(std::max(1, static_cast<int>(c.cx)), std::max(1, static_cast<int>(c.cy)),
                                                QImage::Format_RGB32);
            img->fill(Qt::white);
            {
                QPainter p(img.get());
                p.drawImage(0, 0, *d->buffer);
            }
            d->buffer = std::move(img);
        }
        w->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.cx), static_cast<WORD>(c.cy)));
        // The record is looked up again by its handle after the message; the old pointer may be
        // dangling if the handler closed the window.
        d = AfxWndData(h);
        if (!d)
            return;
        if (!d->clientPending)
            break;
    }
    d->clientResizing = false;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    if (!m_pData) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    CSize c = AfxClientSize(m_pData);
    *lpRect = RECT{0, 0, c.cx, c.cy};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // The whole window, its scroll bars too.
    CRect r(0, 0, m_pData ? m_pData->rect.Width() : 0, m_pData ? m_pData->rect.Height() : 0);
    ClientToScreen(&r);
    *lpRect = r;
}

void CWnd::ClientToScreen(LPPOINT p) const
{
    if (!p)
        return;
    // Adds up the positions along the parents: for a child at 10,20 in a window at 100,100 the
    // point 0,0 becomes 110,120.
    for (WndData* d = m_pData; d; d = AfxWndData(d->parent)) {
        p->x += d->rect.left;
        p->y += d->rect.top;
        if (!d->parent)
            break;
    }
}

void CWnd::ClientToScreen(LPRECT r) const
{
    if (!r)
        return;
    CPoint tl(r->left, r->top);
    ClientToScreen(&tl);
    // Both corners move by the same amount, so width and height are kept.
    int dx = tl.x - r->left, dy = tl.y - r->top;
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}

void CWnd::ScreenToClient(LPPOINT p) const
{
    if (!p)
        return;
    // The window's origin on the screen is subtracted, which makes this the exact reverse of
    // ClientToScreen.
    CPoint o(0, 0);
    ClientToScreen(&o);
    p->x -= o.x;
    p->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT r) const
{
    if (!r)
        return;
    CPoint o(0, 0);
    ClientToScreen(&o);
    r->left -= o.x, r->right -= o.x, r->top -= o.y, r->bottom -= o.y;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_pData)
        return;
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The given window comes first, then the owner, and without either the whole screen is used.
    CWnd* ref = pAlternateOwner ? pAlternateOwner : FromHandle(m_pData->ownerWnd);
    if (ref)
        ref->GetWindowRect(&area);
    CRect me;
    GetWindowRect(&me);
    // For a window 400 wide on a screen of 1920, x becomes (1920 - 400) / 2 = 760.
    int x = area.left + (area.Width() - me.Width()) / 2;
    int y = area.top + (area.Height() - me.Height()) / 2;
    // A child is positioned relative to its parent, so the screen position has to be converted
    // first.
    if (m_pData->parent) {
        CPoint p(x, y);
        FromHandle(m_pData->parent)->ScreenToClient(&p);
        x = p.x, y = p.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// ---- painting

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    WndData* d = m_pData;
    if (!d)
        return;
    CSize c = AfxClientSize(d);
    CRect all(0, 0, c.cx, c.cy);
    CRect r = lpRect ? CRect(*lpRect) : all;
    // Limited to the client area. A rectangle wholly outside still marks the window as due for
    // painting, with an empty area.
    r.IntersectRect(&r, &all);
    // Several calls before one paint grow a single rectangle around them all. It may cover more
    // than was asked for, but never less.
    if (d->invalid)
        d->invalidRect.UnionRect(&d->invalidRect, &r);
    else
        d->invalidRect = r;
    d->invalid = true;
    // The erase flag only ever gets set here. One call that wants erasing is enough, even if later
    // ones do not.
    if (bErase)
        d->erase = true;
    // Controls are painted by Qt and need its update. Plain windows are found through their flag
    // when the queue is empty.
    if (d->kind.GetLength() && d->widget)
        d->widget->update();
}

void CWnd::ValidateRect(LPCRECT)
{
    // The rectangle is ignored and the whole window counts as painted.
    if (m_pData)
        m_pData->invalid = false, m_pData->erase = false;
}

void CWnd::UpdateWindow()
{
    // Sends the paint at once, past all waiting messages. The record is checked anew afterwards,
    // as the handler may have destroyed the window.
    if (m_pData && m_pData->invalid && m_pData->kind.IsEmpty())
        SendMessage(WM_PAINT);
    if (m_pData)
        m_pData->invalid = false;
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags)
{
    if (!m_pData)
        return FALSE;
    if (flags & RDW_INVALIDATE)
        InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE)
        ValidateRect(lpRectUpdate);
    if (flags & RDW_ALLCHILDREN) {
        std::vector<HWND> kids = m_pData->children;
        // Children are redrawn whole, since the rectangle given is in the parent's coordinates.
        for (HWND k : kids)
            if (CWnd* c = FromHandle(k))
                c->RedrawWindow(nullptr, nullptr, flags);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    if (!m_pData)
        return FALSE;
    if (lpRect)
        *lpRect = m_pData->invalid ? RECT(m_pData->invalidRect) : RECT{0, 0, 0, 0};
    return m_pData->invalid;
}

QImage* CWnd::GetBackBuffer() const { return m_pData ? m_pData->buffer.get() : nullptr; }
QWidget* CWnd::GetQWidget() const { return m_pData ? m_pData->widget.data() : nullptr; }

void CWnd::FlushBackBuffer()
{
    // Only asks Qt for a repaint, which comes later through paintEvent. Several flushes in a row
    // may become one.
    if (m_pData && m_pData->widget)
        m_pData->widget->update();
}

CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    // The caller owns the result and has to return it through ReleaseDC, which deletes it. What
    // was drawn is shown only then.
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    delete pDC;
    return 1;
}

// ---- focus, capture, timers

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return m_hWnd ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- text and children

void CWnd::SetWindowText(LPCTSTR s)
{
    if (!m_pData)
        return;
    // A control keeps its text in its widget and takes the call over. The stored text serves the
    // other windows.
    if (AfxControlSetText(this, s))
        return;
    m_pData->text = s ? s : "";
    if (m_pData->host)
        m_pData->host->setWindowTitle(QString::fromUtf8(m_pData->text.GetString()));
}

int CWnd::GetWindowText(LPTSTR buf, int nMaxCount) const
{
    CString s;
    GetWindowText(s);
    if (!buf || nMaxCount <= 0)
        return 0;
    // The limit includes the closing zero: "Hello" with a limit of 4 gives "Hel" and the result 3.
    // The count is in bytes, so a character of several bytes can be cut.
    int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(buf, s.GetString(), static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}

void CWnd::GetWindowText(CString& rString) const
{
    if (AfxControlGetText(this, rString))
        return;
    rString = m_pData ? m_pData->text : CString();
}

int CWnd::GetWindowTextLength() const
{
    CString s;
    GetWindowText(s);
    return s.GetLength();
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_pData)
        return nullptr;
    // Searches direct children only, in the order they were added. With the same id twice, the
    // first one wins.
    for (HWND k : m_pData->children) {
        WndData* c = AfxWndData(k);
        if (c && static_cast<int>(c->id) == nID)
            return c->owner;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const { return m_pData ? static_cast<int>(m_pData->id) : 0; }
int CWnd::SetDlgCtrlID(int nID)
{
    if (!m_pData)
        return 0;
    int old = static_cast<int>(m_pData->id);
    m_pData->id = static_cast<UINT>(nID);
    return old;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR s)
{
    if (CWnd* c = GetDlgItem(nID))
        c->SetWindowText(s);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty text and not the caller's old one.
    rString.Empty();
    if (CWnd* c = GetDlgItem(nID))
        c->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    char* end = nullptr;
    // The conversion reports overflow only through errno, so an older error has to be cleared
    // before it.
    errno = 0;
    long long v = bSigned ? std::strtoll(s.GetString(), &end, 10)
                          : static_cast<long long>(std::strtoull(s.GetString(), &end, 10));
    // The whole text must be a number, so "12x" fails. In the unsigned case "-1" wraps to a value
    // that is negative as long long and is refused as well. On failure the result is 0, and only
    // lpTrans tells it from a real 0.
    bool ok = !s.IsEmpty() && end && *end == '\0' && errno == 0 &&
              (bSigned ? (v >= INT_MIN && v <= INT_MAX) : (v >= 0 && v <= static_cast<long long>(UINT_MAX)));
    if (lpTrans)
        *lpTrans = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::SendMessage(GetDlgItem(nIDButton) ? GetDlgItem(nIDButton)->m_hWnd : nullptr, 0x00F1 /*BM_SETCHECK*/, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* c = GetDlgItem(nIDButton);
    return c ? static_cast<UINT>(::SendMessage(c->m_hWnd, 0x00F0 /*BM_GETCHECK*/, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int first, int last, int check)
{
    // Sets each id of the range, so the buttons of a group must have consecutive ids. Ids without
    // a control are passed over.
    for (int id = first; id <= last; ++id)
        CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int first, int last)
{
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* c = GetDlgItem(nID);
    return c ? c->SendMessage(message, wParam, lParam) : 0;
}

CWnd* CWnd::GetParent() const
{
    if (!m_pData)
        return nullptr;
    // A top-level window answers with its owner, so the result is not always a window that
    // contains this one.
    return FromHandle(m_pData->parent ? m_pData->parent : m_pData->ownerWnd);
}

CWnd* CWnd::SetParent(CWnd* pNew)
{
    WndData* d = m_pData;
    // Only a child can get a new parent. A top-level window has a container widget and is refused.
    if (!d || !d->parent || !pNew || !pNew->m_pData)
        return nullptr;
    CWnd* old = FromHandle(d->parent);
    if (WndData* p = AfxWndData(d->parent)) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), m_hWnd), v.end());
    }
    // Parent link and child list must change together; destruction, searching and coordinates each
    // rely on one of them.
    d->parent = pNew->m_hWnd;
    pNew->m_pData->children.push_back(m_hWnd);
    if (d->widget && pNew->m_pData->widget) {
        d->widget->setParent(pNew->m_pData->widget);
        // The position is kept and now counts from the new parent. Qt hides a widget when its
        // parent changes, so a visible one has to be shown again.
        d->widget->setGeometry(d->rect.left, d->rect.top, d->rect.Width(), d->rect.Height());
        if (d->style & WS_VISIBLE)
            d->widget->show();
    }
    return old;
}

// The opposite order to GetParent: an owner set explicitly comes before the parent.
CWnd* CWnd::GetOwner() const { return m_pData ? FromHandle(m_pData->ownerWnd ? m_pData->ownerWnd : m_pData->parent) : nullptr; }
void CWnd::SetOwner(CWnd* p)
{
    if (m_pData)
        m_pData->ownerWnd = p ? p->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    // Follows parents only, so for a dialog the result is the dialog itself and not the window
    // that owns it.
    while (w && w->m_pData && w->m_pData->parent)
        w = FromHandle(w->m_pData->parent);
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_pData)
        return nullptr;
    if (nCmd == GW_CHILD)
        return m_pData->children.empty() ? nullptr : FromHandle(m_pData->children.front());
    if (nCmd == GW_OWNER)
        return FromHandle(m_pData->ownerWnd);
    WndData* p = AfxWndData(m_pData->parent);
    if (!p)
        return nullptr;
    // Siblings are the parent's children in the order they were added. SetWindowPos does not
    // change that order.
    auto& v = p->children;
    auto it = std::find(v.begin(), v.end(), m_hWnd);
    if (it == v.end())
        return nullptr;
    switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(v.front());
    case GW_HWNDLAST: return FromHandle(v.back());
    case GW_HWNDNEXT: return (it + 1 == v.end()) ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV: return (it == v.begin()) ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
    }
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    if (!pWnd || !pWnd->m_pData || pWnd == this)
        return FALSE;
    return isDescendantOrSelf(pWnd->m_hWnd, m_hWnd);
}

CWnd* CWnd::GetDesktopWindow()
{
    static CWnd desktop;
    return &desktop;
}

DWORD CWnd::GetStyle() const { return m_pData ? m_pData->style : 0; }
DWORD CWnd::GetExStyle() const { return m_pData ? m_pData->exStyle : 0; }
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pData)
        return FALSE;
    DWORD old = m_pData->style;
    // Removal comes first, so a bit named in both arguments ends up set. Only the stored bits
    // change; to make the widget follow, use ShowWindow or EnableWindow.
    m_pData->style = (old & ~dwRemove) | dwAdd;
    return old != m_pData->style;
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pData)
        return FALSE;
    DWORD old = m_pData->exStyle;
    m_pData->exStyle = (old & ~dwRemove) | dwAdd;
    return old != m_pData->exStyle;
}
void CWnd::SetFont(CFont* pFont, BOOL)
{
    if (m_pData)
        m_pData->font = pFont;
}
CFont* CWnd::GetFont() const { return m_pData ? m_pData->font : nullptr; }
CMenu* CWnd::GetMenu() const { return m_pData ? m_pData->menu : nullptr; }
BOOL CWnd::SetMenu(CMenu* pMenu)
{
    if (!m_pData)
        return FALSE;
    // Only the pointer is kept here too, so the menu object has to stay alive while it is set.
    m_pData->menu = pMenu;
    DrawMenuBar();
    return TRUE;
}

// Scroll bar state: scrollbar.cpp.

// ---- device contexts

CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    WndData* d = pWnd ? pWnd->m_pData : nullptr;
    if (d && !d->buffer) {
        // Controls draw into a scratch image of their size.
        d->buffer = std::make_unique<QImage>(std::max(1, d->rect.Width()), std::max(1, d->rect.Height()),
                                             QImage::Format_RGB32);
        d->buffer->fill(Qt::white);
    }
    if (d)
        AttachImage(d->buffer.get());
}

CClientDC::~CClientDC()
{
    // The image is let go before the repaint is requested. The handle check covers a window
    // destroyed while the context was open.
    DetachTarget();
    if (m_pWnd && IsWindow(m_pWnd->m_hWnd))
        m_pWnd->FlushBackBuffer();
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    WndData* d = pWnd ? pWnd->m_pData : nullptr;
    // Without a buffer there is nothing to draw on. The flag is still cleared, or the window would
    // be offered for painting endlessly.
    if (!d || !d->buffer) {
        if (d)
            d->invalid = false;
        return;
    }
    AttachImage(d->buffer.get());
    m_ps.hdc = m_hDC;
    CSize c = AfxClientSize(d);
    // For a paint without an invalid area the whole client area is used.
    m_ps.rcPaint = d->invalid ? RECT(d->invalidRect) : RECT{0, 0, c.cx, c.cy};
    m_ps.fErase = d->erase;
    bool erase = d->erase;
    // Cleared before the background message and the handler's drawing, so that an invalidation
    // made while painting is kept for another WM_PAINT.
    d->invalid = false;
    d->erase = false;
    CRect clip(m_ps.rcPaint);
    // Set before erasing, so neither the background nor the drawing touches what is outside the
    // invalid area.
    IntersectClipRect(&clip);
    if (erase)
        pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)), 0);
}

CPaintDC::~CPaintDC()
{
    // The same order as in CClientDC: let go of the image first, then ask for the repaint that
    // shows it.
    DetachTarget();
    if (m_pWnd && IsWindow(m_pWnd->m_hWnd))
        m_pWnd->FlushBackBuffer();
}

void CWnd::DrawMenuBar() {}

void AfxSetHostMenuBar(CWnd* wnd, QWidget* menuBar)
{
    WndData* d = wnd ? wnd->m_pData : nullptr;
    auto* host = d ? static_cast<CHostWidget*>(d->host.data()) : nullptr;
    if (!host)
        return;
    // Giving the same bar again leaves it in place and only renews the layout. Null removes the
    // bar.
    if (host->menuBar && host->menuBar != menuBar) {
        // Deleted later, but gone from the window at once.
        host->menuBar->hide();
        host->menuBar->deleteLater();
    }
    host->menuBar = menuBar;
    if (menuBar) {
        menuBar->setParent(host);
        menuBar->show();
    }
    // The window keeps its size; the container grows by the bar.
    host->setClientSize(d->rect.Width(), d->rect.Height());
}

void AfxStampLastPosted(POINT pt)
{
    // Replaces the screen position in the newest entry, so it must follow directly after the post
    // it belongs to. On an empty queue it does nothing.
    if (!g().queue.empty())
        g().queue.back().pt = pt;
}

// The main window when no application object names one (tests, tools).
static CWnd* g_mainWnd = nullptr;
// The stored object is read to get its handle, so it must still exist or have been replaced by
// null. Once its window is destroyed the answer is null.
CWnd* AfxGetMainWndFallback() { return IsWindow(g_mainWnd ? g_mainWnd->m_hWnd : nullptr) ? g_mainWnd : nullptr; }
void AfxSetMainWndFallback(CWnd* w) { g_mainWnd = w; }
