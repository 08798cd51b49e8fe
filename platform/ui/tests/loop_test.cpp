// The queue and nested loops as the input actions use them.
#include "uitest.h"
#include "ui/commdlg.h"

#include <vector>

namespace {

// Notes what reaches a window. WindowProc counts before it passes a message on, and OnCommand
// keeps the command's id and reports it as handled. LoopTest uses one as the frame and one as the
// view.
class CountingWnd : public CWnd {
public:
    int commands = 0;
    int lastCommand = 0;
    int paints = 0;
    std::vector<UINT> seen;
    BOOL OnCommand(WPARAM w, LPARAM) override
    {
        ++commands;
        lastCommand = LOWORD(w);
        return TRUE;
    }
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        seen.push_back(m);
        if (m == WM_PAINT)
            ++paints;
        return CWnd::WindowProc(m, w, l);
    }
};

// The loop of an input action: poll without removing, take, then by message.
struct InputLoop {
    // The mouse messages the loop took, each with msg.pt, which is in screen coordinates, unlike
    // lParam.
    std::vector<std::pair<UINT, CPoint>> hooks;
    std::vector<UINT> keys;
    bool active = true;
    // Optional work on a left click, run inside the loop; a test opens a modal from it.
    std::function<void()> onLeft;

    void Run()
    {
        while (active) {
            MSG msg;
            // This would spin on an empty queue. In a headless run the poll throws CUiTestFailure
            // instead, which is how a test with too little input ends.
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
                continue;
            // Takes the message just seen: both calls use the same open filter, and nothing runs
            // between them.
            PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
            switch (msg.message) {
            case WM_MOUSEMOVE:
            case WM_RBUTTONDOWN:
                hooks.push_back({msg.message, CPoint(msg.pt)});
                if (msg.message == WM_RBUTTONDOWN)
                    active = false;
                break;
            case WM_LBUTTONDOWN:
                hooks.push_back({msg.message, CPoint(msg.pt)});
                if (onLeft)
                    onLeft();
                break;
            case WM_KEYDOWN:
                keys.push_back(static_cast<UINT>(msg.wParam));
                // 'M' and VK_ADD are the action's own keys and keep it running; other keys end it.
                if (msg.wParam != 'M' && msg.wParam != VK_ADD)
                    active = false;
                break;
            // Losing the focus ends the action, so the layer has to put this message in the queue
            // for the loop to see it.
            case WM_KILLFOCUS:
                active = false;
                break;
            case WM_COMMAND:
                // Dispatched before the loop ends, so the command's handler has run by the time
                // Run returns.
                DispatchMessage(&msg);
                TranslateMessage(&msg);
                active = false;
                break;
            default:
                // Paints, timers and the like reach their windows here while the action goes on.
                DispatchMessage(&msg);
                TranslateMessage(&msg);
            }
        }
    }
};

class LoopTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                                   nullptr));
        ASSERT_TRUE(view.Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(20, 10, 320, 210), &frame, 1));
        view.SetFocus();
        // Creation leaves paints behind; the tests start from a quiet queue.
        view.UpdateWindow();
        frame.UpdateWindow();
        AfxResetMessageState();
        view.SetFocus();
        // Cleared after the last SetFocus, so that messages caused by the setup itself are not
        // counted in a test.
        view.seen.clear();
        view.paints = 0;
    }
    void TearDown() override
    {
        // The child goes before its parent, while its handle is still valid.
        view.DestroyWindow();
        frame.DestroyWindow();
        UiTest::TearDown();
    }
    CountingWnd frame;
    CountingWnd view;
};

TEST_F(LoopTest, MousePositionsReachTheLoopInScreenCoordinates)
{
    CRect wr;
    view.GetWindowRect(&wr);
    // The frame at 100/50 plus the child's offset 20/10 gives 120/60, with nothing added for a
    // border or caption.
    EXPECT_EQ(wr.TopLeft(), CPoint(120, 60)) << "the window's top-left is the client origin on the screen";
    AfxPostMouse(&view, WM_MOUSEMOVE, 5, 7);
    AfxPostMouse(&view, WM_LBUTTONDOWN, 30, 40, MK_LBUTTON);
    AfxPostMouse(&view, WM_RBUTTONDOWN, 1, 2, MK_RBUTTON);
    InputLoop loop;
    loop.Run();
    ASSERT_EQ(loop.hooks.size(), 3u);
    // Client 5/7 plus the view's origin 120/60; the next one is 30/40 plus the same origin.
    EXPECT_EQ(loop.hooks[0].second, CPoint(125, 67));
    EXPECT_EQ(loop.hooks[1].second, CPoint(150, 100));
    EXPECT_EQ(loop.hooks[2].first, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(view.commands, 0);
}

TEST_F(LoopTest, ReservedKeysKeepTheLoopAndACommandRunsThenEndsIt)
{
    AfxPostKey(&view, 'M');
    AfxPostKey(&view, VK_ADD);
    AfxPostCommand(&view, 40160);
    AfxPostKey(&view, VK_ESCAPE); // after the loop: must stay queued
    InputLoop loop;
    loop.Run();
    EXPECT_EQ(loop.keys, (std::vector<UINT>{'M', VK_ADD}));
    EXPECT_EQ(view.commands, 1);
    EXPECT_EQ(view.lastCommand, 40160);
    // The command ended the loop, so Escape was not taken and is the one message left.
    EXPECT_EQ(AfxGetQueueLength(), 1);
}

TEST_F(LoopTest, FocusLossIsQueuedAndEndsTheLoop)
{
    CountingWnd other;
    ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 220, 50, 250), &frame, 2));
    // Clears what creating the window may have queued, so the loop starts from known input.
    AfxResetMessageState();
    view.SetFocus();
    AfxPostMouse(&view, WM_MOUSEMOVE, 1, 1);
    // Queues the view's WM_KILLFOCUS behind the mouse move, so the loop records one move and then
    // stops.
    other.SetFocus();
    InputLoop loop;
    loop.Run();
    EXPECT_EQ(loop.hooks.size(), 1u);
    EXPECT_FALSE(loop.active);
    EXPECT_EQ(CWnd::GetFocus(), &other);
}

TEST_F(LoopTest, AModalOpenedByTheActionDoesNotEndIt)
{
    CountingWnd box;
    ASSERT_TRUE(box.CreateEx(0, nullptr, "Frage", WS_POPUP, 0, 0, 50, 50, frame.m_hWnd, nullptr));
    AfxPostMouse(&view, WM_LBUTTONDOWN, 3, 4, MK_LBUTTON);
    AfxPostMouse(&view, WM_RBUTTONDOWN, 3, 4, MK_RBUTTON);
    // The answer is laid ready beforehand; AfxMessageBox takes it from the script when the left
    // click opens the box.
    AfxScript().MessageBox(IDYES);
    InputLoop loop;
    int answer = 0;
    loop.onLeft = [&] {
        // Must be in place before the box takes the focus. Without the scope that change would be
        // an ordinary focus loss, which ends the loop before the right click.
        CModalScope modal;
        box.SetFocus(); // the modal takes the focus for its time
        answer = AfxMessageBox("Knoten löschen?", MB_YESNO);
    };
    loop.Run();
    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(loop.hooks.size(), 2u) << "the right click after the modal still reached the action";
    EXPECT_EQ(CWnd::GetFocus(), &view);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Knoten löschen?");
}

TEST_F(LoopTest, APollingLoopOnAnEmptyQueueFailsFast)
{
    InputLoop loop;
    EXPECT_THROW(loop.Run(), CUiTestFailure);
    MSG msg;
    // GetMessage would wait for ever here, as nothing is posted and no timer runs, so it has to
    // fail too.
    EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), CUiTestFailure);
}

TEST_F(LoopTest, PaintIsDispatchedInsideTheLoopAfterPostedMessages)
{
    // Marks the view as needing a paint; WM_PAINT is made up from that mark once no posted message
    // is waiting.
    view.Invalidate();
    AfxPostMouse(&view, WM_MOUSEMOVE, 1, 1);
    AfxPostMouse(&view, WM_RBUTTONDOWN, 1, 1);
    InputLoop loop;
    loop.Run();
    // Posted input comes first, so the right click ended the loop before the paint.
    EXPECT_EQ(view.paints, 0);
    MSG msg;
    // The posted messages are used up, so the pending paint now comes out.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessage(&msg);
    EXPECT_EQ(view.paints, 1);
    // Handling the paint clears the update region; otherwise WM_PAINT would come again and again.
    EXPECT_FALSE(view.GetUpdateRect(nullptr));
}

TEST_F(LoopTest, TimersFireOnTheVirtualClockAndStopWhenKilled)
{
    DWORD t0 = GetTickCount();
    view.SetTimer(1, 5000);
    MSG msg;
    // With nothing else queued the virtual clock jumps to the timer's due time, so exactly 5000 ms
    // pass without real waiting.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(GetTickCount() - t0, 5000u);
    view.KillTimer(1);
    // No timer is left that could produce a message, so the call fails.
    EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), CUiTestFailure);
}

TEST_F(LoopTest, QuitEndsGetMessageAndCaptureIsHarmlessToRelease)
{
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    view.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &view);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    PostQuitMessage(3);
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, and the exit code is in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(LoopTest, MessagesToADestroyedWindowAreDropped)
{
    auto* w = new CountingWnd;
    ASSERT_TRUE(w->Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &frame, 3));
    // Kept apart because the object, and with it m_hWnd, is gone after the delete.
    HWND h = w->m_hWnd;
    ::PostMessage(h, WM_USER + 4, 0, 0);
    delete w;
    EXPECT_FALSE(IsWindow(h));
    // The message posted before the delete went with the window.
    EXPECT_EQ(AfxGetQueueLength(), 0);
    EXPECT_FALSE(::PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(::SendMessage(h, WM_USER, 0, 0), 0);
}

TEST_F(LoopTest, KeyStateFollowsTheMessagesTaken)
{
    AfxPostMouse(&view, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON | MK_SHIFT);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A negative value means the key is down. The state comes from the MK_SHIFT of the mouse
    // message and is set when that message is taken.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    AfxPostKey(&view, 'A');
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // Queues the WM_CHAR for the key. No message since the click has released Shift, so the
    // character is 'A' (65) and not 'a' (97).
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A')) << "shift was down";
}

} // namespace

namespace {

// With a display, loops wait for Qt's events and real timers instead of failing.
TEST_F(LoopTest, OutsideHeadlessRunsGetMessageWaitsForARealTimer)
{
    AfxSetHeadless(false);
    view.SetTimer(7, 5);
    MSG msg;
    bool timer = false;
    // Other messages may come before the timer and are dispatched; an undispatched paint would
    // keep returning. The count stops the test if the timer does not come.
    for (int i = 0; i < 1000 && !timer; ++i) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        timer = msg.message == WM_TIMER && msg.wParam == 7;
        if (!timer)
            DispatchMessage(&msg);
    }
    view.KillTimer(7);
    AfxSetHeadless(true);
    EXPECT_TRUE(timer);
}

} // namespace

namespace {

// Clears a flag owned by the test, by command or by timer. open must point to that flag before
// either arrives, since the handlers write through it unchecked.
class FlagWnd : public CWnd {
public:
    bool* open = nullptr;
    BOOL OnCommand(WPARAM, LPARAM) override
    {
        *open = false;
        return TRUE;
    }
    void OnTimer(UINT_PTR) override { *open = false; }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FlagWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// The modal loop ends when its flag is cleared, whoever clears it, ends on
// WM_QUIT (posting it again), and headless fails on an empty queue.
TEST_F(LoopTest, TheModalLoopEndsWhenItsFlagIsClearedWhateverClearedIt)
{
    FlagWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Modal", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    bool open = true;
    w.open = &open;
    // The modal loop goes on for as long as this returns true.
    auto still = [&] { return open; };

    AfxPostCommand(&w, IDOK); // a posted command (Escape, Enter)
    EXPECT_TRUE(AfxRunModalLoop(still));
    EXPECT_FALSE(open);

    open = true;
    // The queue is empty, so the clock moves on 50 ms and OnTimer clears the flag.
    w.SetTimer(3, 50); // a timer, on the virtual clock
    EXPECT_TRUE(AfxRunModalLoop(still));
    EXPECT_FALSE(open);
    // The timer repeats; left running it would clear the flag in the later rounds and keep the
    // last one from finding an empty queue.
    w.KillTimer(3);

    open = true;
    int seen = 0;
    AfxPostKey(&w, VK_ESCAPE);
    AfxPostKey(&w, 'A');
    // The function is shown both keys: Escape leaves the flag alone, so the loop goes on to 'A',
    // which ends it.
    EXPECT_TRUE(AfxRunModalLoop(still, [&](MSG* m) {
        ++seen;
        if (m->wParam == 'A')
            open = false; // code ending the modal from a handler
        return TRUE;
    }));
    EXPECT_EQ(seen, 2);

    open = true;
    PostQuitMessage(4);
    // False tells a quit from a cleared flag. open is still true, and the quit is back in the
    // queue with its code 4, so that an outer loop would end as well.
    EXPECT_FALSE(AfxRunModalLoop(still));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);

    // The quit has been taken out and open is still true, so there is nothing left to end the
    // loop.
    EXPECT_THROW(AfxRunModalLoop(still), CUiTestFailure);
    w.DestroyWindow();
}

} // namespace
