// A command that ends an input action runs before the input that came after
// it: a toolbar click and then a click into the view, made with real X events
// while an input action waits, reach the command first and the view second.
#include "pages/inputobject.h"
#include "pages/inputview.h"
#include "ui/frame.h"
#include "ui/resources.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QApplication>
#include <QToolBar>
#include <QToolButton>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kCmd = 32801, kBitmap = 301;

// Filled by the host and the view in the order in which they handle their messages; the test
// compares that order at the end.
std::vector<std::string> g_log;

// Notes the toolbar's command on arrival, then handles it as usual.
class LogHost : public CWnd {
public:
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_COMMAND && LOWORD(w) == kCmd)
            g_log.push_back("command");
        return CWnd::WindowProc(m, w, l);
    }
};

class LogView : public CInputView {
public:
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_LBUTTONDOWN)
            g_log.push_back("view-click");
        return CInputView::WindowProc(m, w, l);
    }
    void OnDraw(CDC*) override {}
};

// Counts the clicks that reach the action itself. It must stay at zero, since the command ends the
// action before the click's turn.
class ClickAction : public CInputObject {
public:
    int clicks = 0;
    void OnLButtonDown(CPoint) override { ++clicks; }
};

// The module is static because its address is registered and must stay valid until it is
// unregistered. The bitmap holds one 16 by 15 image for the single button.
CResourceModule& resources()
{
    static CResourceModule m = [] {
        CResourceModule r;
        r.name = "pages-deferred-rdtest";
        QImage strip(16, 15, QImage::Format_RGB32);
        strip.fill(Qt::red);
        r.bitmaps[kBitmap] = strip;
        return r;
    }();
    return m;
}

// The widget's area in screen coordinates, as the mouse functions need them.
QRect globalOf(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

using DeferredCommand = RealDisplayTest;

TEST_F(DeferredCommand, RunsBeforeAClickMadeAfterIt)
{
    rd::Watchdog dog(60, "deferred command");
    AfxRegisterResourceModule(&resources());
    g_log.clear();
    LogHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Eingabe", WS_POPUP | WS_VISIBLE, 60, 60, 420, 320, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&host));
    ASSERT_TRUE(bar.LoadBitmap(kBitmap));
    const UINT ids[] = {kCmd};
    ASSERT_TRUE(bar.SetButtons(ids, 1));
    bar.MoveWindow(0, 0, 420, 32);
    // The view begins at 40, below the 32 high bar, so the two clicks cannot hit the same window.
    auto* view = new LogView;
    ASSERT_TRUE(view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 40, 420, 320), &host,
                             AFX_IDW_PANE_FIRST));
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
    ASSERT_TRUE(rd::PumpUntil([] {
        for (const rd::XWin& w : rd::ProgramWindows())
            if (w.title == "Eingabe")
                return true;
        return false;
    }));
    rd::Pump(100);

    // The main thread is held while both clicks are made, so that both are in
    // the queue before the action's loop looks again.
    std::mutex m;
    std::condition_variable cv;
    // held tells the driver that the main thread is waiting, go releases it once both clicks are
    // made, and queued records that both messages were found waiting.
    bool held = false, go = false, queued = false;
    auto driver = rd::Drive([&] {
        QRect button, pane;
        // Widgets may be touched only on the main thread, so their positions are fetched there.
        ASSERT_TRUE(rd::OnMainThread([&] {
            if (QToolBar* tb = bar.GetQWidget()->findChild<QToolBar*>("bar"))
                if (QWidget* b = tb->widgetForAction(tb->actions().value(0)))
                    button = globalOf(b);
            pane = globalOf(view->GetQWidget());
        }));
        ASSERT_FALSE(button.isEmpty());
        ASSERT_FALSE(pane.isEmpty());
        ASSERT_TRUE(rd::MoveMouse(pane.center().x(), pane.center().y()));
        // Queued, so the call returns at once and the block runs later from the main thread's
        // event loop, while the action is waiting.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                std::unique_lock<std::mutex> lock(m);
                held = true;
                cv.notify_all();
                // Waiting releases the mutex, which lets the driver set go. The time limit keeps a
                // failed driver from holding the main thread for good.
                cv.wait_for(lock, std::chrono::seconds(20), [&] { return go; });
                lock.unlock();
                // Qt turns the X events into the layer's messages; nothing is dispatched here.
                MSG msg;
                // Tries up to 200 times until both messages are present. Peeking without removal
                // leaves them in the queue for the action's loop and the main loop.
                for (int i = 0; i < 200 && !queued; ++i) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                    queued = PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
                             PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
                    if (!queued)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            },
            Qt::QueuedConnection);
        {
            std::unique_lock<std::mutex> lock(m);
            // Clicking before the main thread is held could let the action take the first click
            // alone.
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
        }
        ASSERT_TRUE(rd::Click(button.center().x(), button.center().y()));
        ASSERT_TRUE(rd::Click(pane.center().x(), pane.center().y()));
        // Leaves the X events time to arrive before the main thread goes on.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard<std::mutex> lock(m);
        go = true;
        cv.notify_all();
    });

    ClickAction action;
    view->SetFocus();
    // Blocks until the command ends the action; the driver does its work meanwhile.
    EXPECT_TRUE(action.StartInput(view, CPoint(0, 0), 1.0, 1.0, 0));
    EXPECT_TRUE(queued) << "both clicks reached the queue before the command was taken";
    EXPECT_EQ(action.clicks, 0) << "the view's click came after the command";
    // The main loop's part.
    EXPECT_TRUE(rd::PumpUntil([] { return g_log.size() >= 2; }, 5000));
    // The driver refers to local variables of this test, so it must finish before they go.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    driver.get();
    EXPECT_EQ(g_log, (std::vector<std::string>{"command", "view-click"}));
    view->DestroyWindow();
    bar.DestroyWindow();
    host.DestroyWindow();
    // The windows are gone by now, so nothing needs the button bitmap any more.
    AfxUnregisterResourceModule(&resources());
}

} // namespace
