// Scripted message sequences through the nested loop of an input action.
#include "pages/inputobject.h"
#include "pages/inputview.h"
#include "gdi/dc.h"
#include "ui/dialog.h"
#include "ui/resources.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

bool contains(const std::vector<UINT>& v, UINT m) { return std::find(v.begin(), v.end(), m) != v.end(); }

// Notes every message and command before it runs a callback, so a message counts as seen even when
// its handling destroys the window. Tests use it for the frame, the pane and an unrelated box.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> seen;
    std::vector<UINT> commands;
    std::function<void(UINT)> onCommand;
    std::function<void(UINT)> onMessage;
    BOOL OnCommand(WPARAM w, LPARAM) override
    {
        commands.push_back(LOWORD(w));
        if (onCommand)
            onCommand(LOWORD(w));
        // TRUE reports the command as handled, and the base class is not asked.
        return TRUE;
    }
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        seen.push_back(m);
        if (onMessage)
            onMessage(m);
        return CWnd::WindowProc(m, w, l);
    }
};

// Keeps the same logs as the recording window, plus a count of draws and the last point it had to
// convert. It is created with new and goes away with its window, so its pointer can dangle once
// that window is destroyed.
class TestView : public CInputView {
public:
    int draws = 0;
    std::vector<UINT> seen;
    std::vector<UINT> commands;
    std::function<void(UINT)> onCommand;
    std::function<void(UINT)> onMessage;
    // The start value (-1, -1) differs from the client point a test expects, so a conversion that
    // was not requested shows up.
    CPoint lastCalc{-1, -1};
    // Points to a flag outside the view. A test can then ask whether the view still exists without
    // touching freed memory.
    bool* alive = nullptr;
    ~TestView() override
    {
        if (alive)
            *alive = false;
    }
    void OnDraw(CDC*) override { ++draws; }
    void CalcPoint(CPoint point, double& x, double& y) override
    {
        lastCalc = point;
        x = point.x / 10.0;
        y = point.y / 10.0;
    }
    BOOL OnCommand(WPARAM w, LPARAM) override
    {
        commands.push_back(LOWORD(w));
        if (onCommand)
            onCommand(LOWORD(w));
        return TRUE;
    }
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        seen.push_back(m);
        if (onMessage)
            onMessage(m);
        return CInputView::WindowProc(m, w, l);
    }
};

// One hook call. Mouse events carry key 0 and key events carry point (0, 0), so comparing all
// three fields works for every kind.
struct Event {
    enum Kind { Move, Left, Right, Key } kind;
    CPoint pt;
    UINT key;
    bool operator==(const Event& o) const { return kind == o.kind && pt == o.pt && key == o.key; }
};

// Logs the hooks of an action. Right button, key and EndInput go on to the base class, because its
// default way of ending or cancelling is under test; the other hooks are replaced by the log, a
// counter or a preset answer.
class RecordingAction : public CInputObject {
public:
    std::vector<Event> events;
    // Answer of IsValidInput. With FALSE, the default, StartInput is expected to skip BeginInput.
    BOOL valid = FALSE;
    int begins = 0, cancels = 0, ends = 0;
    // Runs while the nested loop is handling a left press. Tests use it to open a dialog,
    // invalidate the view or convert the point in the middle of an input.
    std::function<void(RecordingAction&, CPoint)> onLeft;

    void OnMouseMove(CPoint p) override { events.push_back({Event::Move, p, 0}); }
    void OnLButtonDown(CPoint p) override
    {
        events.push_back({Event::Left, p, 0});
        if (onLeft)
            onLeft(*this, p);
    }
    void OnRButtonDown(CPoint p) override
    {
        events.push_back({Event::Right, p, 0});
        CInputObject::OnRButtonDown(p);
    }
    void OnKeyDown(UINT k) override
    {
        events.push_back({Event::Key, CPoint(0, 0), k});
        CInputObject::OnKeyDown(k);
    }
    void EndInput() override
    {
        ++ends;
        CInputObject::EndInput();
    }
    // Only counts and does not call the base class. The loop therefore has to stop after a cancel
    // without any help from this hook.
    void CancelInput() override { ++cancels; }
    void BeginInput() override { ++begins; }
    BOOL IsValidInput() override { return valid; }

    int Active() const { return m_bActive; }
    const CString& Status() const { return m_strStatus; }
    double Scale() const { return m_dScale; }
    CInputView* View() const { return m_pView; }
    void ToLogical(CDC* dc, CPoint& p) { DPtoLP(dc, p); }
    void ToModel(CPoint p, double& x, double& y) { CalcPoint(p, x, y); }
};

// Builds a frame with two children: the view that owns the input and a pane for messages that do
// not belong to it. The tests queue a complete sequence first and then start the input, which
// works through the queue until something ends it.
class InputObjectTest : public ::testing::Test {
protected:
    // The order matters: global state is reset first, then the windows are made, their paints are
    // flushed, and the logs are cleared last so that creation and focus messages do not count in a
    // test.
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 300,
                                   nullptr, nullptr));
        view = new TestView;
        view->alive = &viewAlive;
        ASSERT_TRUE(view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(20, 10, 320, 210), &frame,
                                 AFX_IDW_PANE_FIRST));
        // The handle is kept beside the pointer because IsWindow can be asked with it even after
        // the view object is gone.
        hView = view->m_hWnd;
        ASSERT_TRUE(pane.Create(nullptr, "Leiste", WS_CHILD | WS_VISIBLE, CRect(0, 220, 380, 250), &frame, 2));
        // Creation leaves paints behind; every case starts from a quiet queue.
        frame.UpdateWindow();
        view->UpdateWindow();
        pane.UpdateWindow();
        AfxResetMessageState();
        // Focus comes after the reset, as in the tests that reset halfway through. The input
        // depends on it, since a focus loss of the view ends the loop.
        view->SetFocus();
        view->seen.clear();
        view->draws = 0;
        pane.seen.clear();
        frame.seen.clear();
    }
    // Some tests destroy windows themselves, so each one is checked first. The view is checked by
    // handle, as its pointer may dangle, and the children go before the frame.
    void TearDown() override
    {
        if (IsWindow(hView))
            view->DestroyWindow();
        if (pane.m_hWnd)
            pane.DestroyWindow();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        // An answer left over means that a dialog or message box the test had prepared for did not
        // appear.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
    }
    // Starts an input with origin (0, 0) and both factors 1.0. The view's log is cleared first, so
    // later checks on it cover only what was dispatched from here on; the draw count is left to
    // the caller.
    BOOL Run(RecordingAction& a, UINT command = 40201)
    {
        view->seen.clear();
        return a.StartInput(view, CPoint(0, 0), 1.0, 1.0, command);
    }
    // What the main loop does with whatever the input left in the queue.
    void Pump()
    {
        MSG msg;
        // Stops when the queue is empty or a quit message comes up. PM_REMOVE takes that quit
        // message out of the queue as well.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            DispatchMessage(&msg);
            TranslateMessage(&msg);
        }
    }
    // Mouse messages are posted with client coordinates, but the hooks are expected to receive
    // screen points. Expected events are converted here, which needs the window to exist still.
    CPoint Screen(CWnd* w, int x, int y)
    {
        CPoint p(x, y);
        w->ClientToScreen(&p);
        return p;
    }

    RecordingWnd frame;
    RecordingWnd pane;
    TestView* view = nullptr;
    HWND hView = nullptr;
    bool viewAlive = true;
};

TEST_F(InputObjectTest, MouseOfTheViewReachesTheHooksAndARightClickEnds)
{
    // Both passes expect the same events and the same end; only the number of BeginInput calls
    // differs.
    for (BOOL valid : {FALSE, TRUE}) {
        SCOPED_TRACE(valid ? "valid input" : "no valid input");
        RecordingAction a;
        a.valid = valid;
        EXPECT_EQ(a.Active(), 1) << "active from construction";
        EXPECT_TRUE(a.Status().IsEmpty());
        AfxPostMouse(view, WM_MOUSEMOVE, 5, 7);
        AfxPostMouse(view, WM_LBUTTONDOWN, 30, 40, MK_LBUTTON);
        AfxPostMouse(view, WM_RBUTTONDOWN, 1, 2, MK_RBUTTON);
        AfxPostMouse(view, WM_MOUSEMOVE, 9, 9); // after the end: stays for the main loop
        // Without this the second pass would start from the redraw counted in the first and end at
        // 2 instead of 1.
        view->draws = 0;
        EXPECT_TRUE(a.StartInput(view, CPoint(100, 200), 1.0, 2.5, 40201));
        EXPECT_EQ(a.events, (std::vector<Event>{{Event::Move, Screen(view, 5, 7), 0},
                                                {Event::Left, Screen(view, 30, 40), 0},
                                                {Event::Right, Screen(view, 1, 2), 0}}));
        EXPECT_EQ(a.begins, valid ? 1 : 0) << "BeginInput runs only for a valid input";
        EXPECT_EQ(a.ends, 1);
        EXPECT_EQ(a.cancels, 0);
        EXPECT_EQ(a.Active(), 0);
        EXPECT_DOUBLE_EQ(a.Scale(), 2.5);
        EXPECT_EQ(view->draws, 1) << "the end redraws the view at once";
        EXPECT_EQ(a.Status(), "Keine aktive Eingabe");
        EXPECT_FALSE(contains(view->seen, WM_MOUSEMOVE)) << "the view never saw the action's mouse";
        EXPECT_FALSE(contains(view->seen, WM_LBUTTONDOWN));
        EXPECT_FALSE(contains(view->seen, WM_RBUTTONDOWN));
        EXPECT_EQ(AfxGetQueueLength(), 1);
        // Drops the mouse move that was left over on purpose, so the next pass starts with an
        // empty queue. The focus then has to be set again.
        AfxResetMessageState();
        view->SetFocus();
    }
}

TEST_F(InputObjectTest, ReservedKeysStayWithTheAction)
{
    const UINT reserved[] = {'A', 'M', 'N', 'Q', 'W', VK_ADD, VK_SUBTRACT, VK_OEM_PLUS, VK_OEM_MINUS};
    for (UINT key : reserved) {
        SCOPED_TRACE(key);
        RecordingAction a;
        AfxPostKey(view, key);
        // The move shows that the loop survived the key, and the right click is what ends it. That
        // makes three events: key, move, right.
        AfxPostMouse(view, WM_MOUSEMOVE, 3, 3);
        AfxPostMouse(view, WM_RBUTTONDOWN, 3, 3);
        Run(a);
        ASSERT_EQ(a.events.size(), 3u) << "the input went on after the key";
        EXPECT_EQ(a.events[0], (Event{Event::Key, CPoint(0, 0), key}));
        EXPECT_EQ(a.events[1].kind, Event::Move);
        EXPECT_EQ(a.cancels, 0);
        EXPECT_EQ(a.ends, 1) << "ended by the right click";
        EXPECT_FALSE(contains(view->seen, WM_KEYDOWN));
        // WM_CHAR is produced by TranslateMessage, so its absence shows that the loop did not
        // translate the key.
        EXPECT_FALSE(contains(view->seen, WM_CHAR)) << "keys of the action are not translated";
        EXPECT_EQ(AfxGetQueueLength(), 0);
    }
}

TEST_F(InputObjectTest, AnyOtherKeyCancelsWithoutRedraw)
{
    const UINT others[] = {VK_ESCAPE, 'B', 'Z', '1', VK_RETURN, VK_SPACE, VK_LEFT, VK_F1, VK_DELETE, VK_NUMPAD0 + 5,
                           VK_SHIFT, VK_CONTROL, VK_MENU}; // modifiers are no reserved keys
    for (UINT key : others) {
        SCOPED_TRACE(key);
        RecordingAction a;
        // Taken beforehand so that the release on cancel can be observed.
        view->SetCapture();
        view->draws = 0;
        AfxPostKey(view, key);
        AfxPostMouse(view, WM_MOUSEMOVE, 3, 3); // not taken any more
        EXPECT_TRUE(Run(a));
        EXPECT_EQ(a.events, (std::vector<Event>{{Event::Key, CPoint(0, 0), key}}));
        // One cancel and no EndInput: the two ways out exclude each other here, and only EndInput
        // brings a redraw.
        EXPECT_EQ(a.cancels, 1);
        EXPECT_EQ(a.ends, 0);
        EXPECT_EQ(a.Active(), 0);
        EXPECT_EQ(view->draws, 0) << "a cancel does not redraw";
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << "the capture is released";
        EXPECT_EQ(a.Status(), "Keine aktive Eingabe");
        EXPECT_EQ(AfxGetQueueLength(), 1);
        AfxResetMessageState();
        view->SetFocus();
    }
}

TEST_F(InputObjectTest, ACommandEndsTheInputAndThenRuns)
{
    RecordingAction a;
    bool returned = false;
    int activeWhenRun = -1;
    // Tells three outcomes apart: -1 if the command did not run, 99 if it ran inside the loop,
    // otherwise the active flag after the return. The expected value is 0.
    view->onCommand = [&](UINT) { activeWhenRun = returned ? a.Active() : 99; };
    AfxPostMouse(view, WM_MOUSEMOVE, 4, 4);
    AfxPostCommand(view, 40160);
    // Queued behind the command to check the order later. An input that put the command back at
    // the end of the queue would let this click overtake it.
    AfxPostMouse(view, WM_LBUTTONDOWN, 8, 8, MK_LBUTTON); // after the command: for the main loop
    EXPECT_TRUE(Run(a));
    returned = true;
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.Active(), 0);
    EXPECT_EQ(a.ends, 0);
    EXPECT_EQ(a.cancels, 0);
    EXPECT_TRUE(view->commands.empty()) << "the command does not run inside the loop";
    EXPECT_EQ(a.Status(), "Keine aktive Eingabe");
    Pump();
    EXPECT_EQ(view->commands, (std::vector<UINT>{40160}));
    EXPECT_EQ(activeWhenRun, 0) << "the command ran after the input had returned";
    EXPECT_TRUE(contains(view->seen, WM_LBUTTONDOWN)) << "later input goes to the view again";
    // Gives the position of the first such message, or the size of the log if there is none. A
    // missing command would therefore fail the comparison below rather than pass it.
    const auto at = [&](UINT m) { return std::find(view->seen.begin(), view->seen.end(), m) - view->seen.begin(); };
    EXPECT_LT(at(WM_COMMAND), at(WM_LBUTTONDOWN)) << "the command runs before the input that came after it";
}

TEST_F(InputObjectTest, ACommandOfAnotherWindowEndsTheInputToo)
{
    RecordingAction a;
    // Goes to the frame, not to the view. The loop must stop for it all the same and leave it for
    // the main loop to deliver to the frame.
    AfxPostCommand(&frame, 57643);
    Run(a);
    EXPECT_EQ(a.Active(), 0);
    EXPECT_TRUE(frame.commands.empty());
    Pump();
    EXPECT_EQ(frame.commands, (std::vector<UINT>{57643}));
    EXPECT_TRUE(view->commands.empty());
}

TEST_F(InputObjectTest, FocusLossOfTheViewEnds)
{
    RecordingAction a;
    AfxPostMouse(view, WM_MOUSEMOVE, 1, 1);
    // The queue now reads move, focus loss, and then the second move. The first move gives the one
    // event, the focus loss ends the loop, and the second move is the one message left at the end.
    pane.SetFocus(); // queues the view's focus loss
    AfxPostMouse(view, WM_MOUSEMOVE, 2, 2);
    EXPECT_TRUE(Run(a));
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.Active(), 0);
    EXPECT_EQ(a.ends, 0);
    EXPECT_EQ(a.cancels, 0);
    EXPECT_FALSE(contains(view->seen, WM_KILLFOCUS)) << "the focus loss is not dispatched";
    EXPECT_EQ(AfxGetQueueLength(), 1);
}

TEST_F(InputObjectTest, FocusLossOfAnotherWindowIsDispatched)
{
    // The reset also has to take the focus from the view. Otherwise the next line would queue the
    // view's own focus loss, which ends the input before the right click.
    AfxResetMessageState();
    pane.SetFocus();
    view->SetFocus(); // the pane's focus loss is queued
    RecordingAction a;
    AfxPostMouse(view, WM_RBUTTONDOWN, 2, 2);
    Run(a);
    EXPECT_TRUE(contains(pane.seen, WM_KILLFOCUS));
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].kind, Event::Right) << "the input ran until the right click";
}

TEST_F(InputObjectTest, ACloseDuringAnInputEndsTheLoopBeforeTheWindowGoes)
{
    RecordingAction a;
    AfxPostMouse(view, WM_MOUSEMOVE, 1, 1);
    // The frame is the view's parent, so closing it would destroy the view while the input is
    // still running on it. The loop has to stop and leave the close in the queue.
    frame.PostMessage(WM_CLOSE);
    AfxPostMouse(view, WM_MOUSEMOVE, 2, 2);
    EXPECT_TRUE(Run(a));
    EXPECT_EQ(a.events.size(), 1u);
    // The caller returns into its view: it must still be there.
    ASSERT_TRUE(viewAlive);
    ASSERT_TRUE(IsWindow(hView));
    EXPECT_TRUE(view->RedrawWindow());
    EXPECT_FALSE(contains(frame.seen, WM_CLOSE));
    Pump();
    // From here on the view pointer dangles; only the handle and the flag may be used.
    EXPECT_FALSE(IsWindow(hView)) << "the close ran afterwards";
    EXPECT_FALSE(viewAlive);
    EXPECT_EQ(frame.m_hWnd, nullptr);
}

TEST_F(InputObjectTest, AQuitDuringAnInputEndsTheLoopAndReachesTheMainLoop)
{
    RecordingAction a;
    // Queued before the mouse move, and no event is expected, so the loop must stop at the quit
    // before it takes the move.
    PostQuitMessage(3);
    AfxPostMouse(view, WM_MOUSEMOVE, 2, 2);
    Run(a);
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(a.Active(), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    // GetMessage returns FALSE for WM_QUIT. The loop must have passed the quit on with its exit
    // code, 3, instead of swallowing it.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(InputObjectTest, ACloseOfAnUnrelatedWindowIsDispatched)
{
    // A popup without a parent, so closing it does not touch the view. Unlike a close of the
    // frame, this one may be handled within the loop.
    RecordingWnd box;
    ASSERT_TRUE(box.CreateEx(0, nullptr, "Werkzeuge", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    box.UpdateWindow();
    RecordingAction a;
    box.PostMessage(WM_CLOSE);
    AfxPostMouse(view, WM_RBUTTONDOWN, 2, 2);
    Run(a);
    EXPECT_EQ(box.m_hWnd, nullptr) << "closed inside the loop";
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].kind, Event::Right);
}

TEST_F(InputObjectTest, ADoubleClickArrivesAsAPress)
{
    RecordingAction a;
    AfxPostMouse(view, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, 10, 10);
    AfxPostMouse(view, WM_LBUTTONDBLCLK, 10, 10, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, 10, 10);
    AfxPostMouse(view, WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
    Run(a);
    const CPoint p = Screen(view, 10, 10);
    // Press and double click both arrive as Left, the two button-ups give no event, and the right
    // click ends the input: five messages, three events.
    EXPECT_EQ(a.events, (std::vector<Event>{{Event::Left, p, 0}, {Event::Left, p, 0}, {Event::Right, p, 0}}));
    EXPECT_FALSE(contains(view->seen, WM_LBUTTONDBLCLK)) << "the view's double-click command stays out";
    EXPECT_EQ(std::count(view->seen.begin(), view->seen.end(), WM_LBUTTONUP), 2) << "button-ups are dispatched";
}

TEST_F(InputObjectTest, MouseOfAnotherWindowIsDispatchedNormally)
{
    RecordingAction a;
    AfxPostMouse(&pane, WM_MOUSEMOVE, 5, 5);
    AfxPostMouse(&pane, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    AfxPostMouse(&pane, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
    AfxPostMouse(&pane, WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    AfxPostMouse(&frame, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 6, 6);
    AfxPostMouse(view, WM_RBUTTONDOWN, 6, 6, MK_RBUTTON);
    Run(a);
    EXPECT_EQ(a.events, (std::vector<Event>{{Event::Move, Screen(view, 6, 6), 0},
                                            {Event::Right, Screen(view, 6, 6), 0}}));
    // Compares the whole log, so the pane must get its messages unchanged and in order, with the
    // double click still a double click and nothing added.
    EXPECT_EQ(pane.seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN}));
    EXPECT_TRUE(contains(frame.seen, WM_LBUTTONDOWN));
}

TEST_F(InputObjectTest, TimersAreDispatchedWhileTheLoopWaits)
{
    RecordingAction a;
    const DWORD t0 = GetTickCount();
    view->SetTimer(7, 5000);
    // The queue holds no mouse message that could end the input; only the timer handler posts one.
    // If the loop did not dispatch timers, the right click would not come. KillTimer keeps it to a
    // single shot.
    view->onMessage = [&](UINT m) {
        if (m == WM_TIMER) {
            view->KillTimer(7);
            AfxPostMouse(view, WM_RBUTTONDOWN, 2, 2);
        }
    };
    Run(a);
    EXPECT_TRUE(contains(view->seen, WM_TIMER)) << "timers are dispatched inside the loop";
    EXPECT_GE(GetTickCount() - t0, 5000u);
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].kind, Event::Right);
}

TEST_F(InputObjectTest, AModalDialogOfTheActionDoesNotEndIt)
{
    DialogTemplate tmpl;
    tmpl.caption = "Wert";
    tmpl.rc = CRect(0, 0, 120, 60);
    tmpl.items = {rc::EditText(1001, 10, 10, 60, 12), rc::DefPushButton("OK", IDOK, 10, 30, 40, 14)};
    RecordingAction a;
    CString value;
    INT_PTR result = 0;
    a.onLeft = [&](RecordingAction&, CPoint) {
        CDialog dlg;
        dlg.InitModalIndirect(tmpl, view);
        // The answers have to be queued before DoModal, which does not return until the dialog is
        // closed. They enter the text, read it back and press OK, in that order.
        AfxScript().Dialog().Text(1001, "2.5").Do([&](CWnd* d) { d->GetDlgItemText(1001, value); }).Click(IDOK);
        result = dlg.DoModal();
    };
    AfxPostMouse(view, WM_LBUTTONDOWN, 4, 4, MK_LBUTTON);
    // This move and the right click are already waiting when the dialog opens. They must still
    // reach the action once it has closed.
    AfxPostMouse(view, WM_MOUSEMOVE, 5, 5);
    AfxPostMouse(view, WM_RBUTTONDOWN, 6, 6, MK_RBUTTON);
    Run(a);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(value, "2.5");
    ASSERT_EQ(a.events.size(), 3u) << "the input went on after the dialog";
    EXPECT_EQ(a.events[2].kind, Event::Right);
    EXPECT_EQ(CWnd::GetFocus(), view);
}

TEST_F(InputObjectTest, ALoopLeftWithNothingToComeFailsTheRun)
{
    RecordingAction a;
    // Nothing is queued that could end the input. The test environment throws in that case instead
    // of waiting for ever, so a test with an incomplete sequence fails rather than hangs.
    EXPECT_THROW(Run(a), CUiTestFailure);
}

TEST_F(InputObjectTest, PaintIsDispatchedInsideTheLoop)
{
    RecordingAction a;
    a.onLeft = [&](RecordingAction&, CPoint) { view->Invalidate(); };
    AfxPostMouse(view, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON);
    // The right click is posted only when a paint arrives, so the input can end only if the loop
    // dispatches WM_PAINT.
    view->onMessage = [&](UINT m) {
        if (m == WM_PAINT)
            AfxPostMouse(view, WM_RBUTTONDOWN, 2, 2);
    };
    view->draws = 0;
    Run(a);
    EXPECT_EQ(view->draws, 2) << "one paint in the loop, one redraw at the end";
    EXPECT_EQ(a.ends, 1);
}

TEST_F(InputObjectTest, APositionBecomesLogicalAndModelCoordinates)
{
    CDC::SetDefaultResolution(254, 254); // one pixel per 0.1 mm
    view->SetScrollSizes(MM_LOMETRIC, CSize(3000, 3000));
    // In MM_LOMETRIC the y axis points up, so scrolling down gives a negative y.
    view->ScrollToPosition(CPoint(30, -40));
    ASSERT_EQ(view->GetScrollPosition(), CPoint(30, -40));
    AfxResetMessageState();
    view->SetFocus();
    RecordingAction a;
    CPoint logical;
    double x = 0, y = 0;
    a.onLeft = [&](RecordingAction& act, CPoint p) {
        CClientDC dc(view);
        // The conversion changes the point in place, and the screen point p is still needed for
        // the model coordinates below.
        logical = p;
        act.ToLogical(&dc, logical);
        EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC) << "the context keeps the mapping for the rubber band";
        EXPECT_EQ(dc.GetWindowOrg(), CPoint(1000, 2000));
        act.ToModel(p, x, y);
    };
    AfxPostMouse(view, WM_LBUTTONDOWN, 10, 15, MK_LBUTTON);
    AfxPostMouse(view, WM_RBUTTONDOWN, 10, 15, MK_RBUTTON);
    a.StartInput(view, CPoint(1000, 2000), 1.0, 1.0, 40202);
    // The resolution is a static setting shared by all device contexts, so it is put back for the
    // tests that follow.
    CDC::SetDefaultResolution(96, 96);
    // x is origin 1000 plus client 10 plus scroll 30, which is 1040. y is 2000 minus 15, because
    // the axis points up, minus 40 for the scroll, which is 1945.
    EXPECT_EQ(logical, CPoint(1000 + 10 + 30, 2000 - 15 - 40));
    EXPECT_EQ(view->lastCalc, CPoint(10, 15)) << "the view gets the client point";
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.5);
}

TEST_F(InputObjectTest, AViewDestroyedInsideTheLoopEndsIt)
{
    RecordingAction a;
    // The pane's handler destroys the frame, and with it the view, while the loop is still
    // dispatching. The pane object itself survives, as it belongs to the fixture.
    pane.onMessage = [&](UINT m) {
        if (m == WM_LBUTTONDOWN)
            frame.DestroyWindow();
    };
    AfxPostMouse(&pane, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 1, 1);
    EXPECT_TRUE(Run(a));
    EXPECT_FALSE(viewAlive);
    EXPECT_EQ(a.View(), nullptr) << "no pointer to the gone view is kept";
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(a.Status(), "Keine aktive Eingabe");
    // Starts at 5 so that the 0.0 expected below shows that the conversion wrote a value even
    // without a view, rather than leaving x alone.
    double x = 5, y = 5;
    a.ToModel(CPoint(1, 1), x, y);
    EXPECT_EQ(x, 0.0);
}

TEST_F(InputObjectTest, WithoutAViewTheInputDoesNotRun)
{
    RecordingAction a;
    // Makes the input valid, so a BeginInput count of 0 is due to the missing view and not to the
    // validity check.
    a.valid = TRUE;
    AfxPostMouse(view, WM_MOUSEMOVE, 1, 1);
    EXPECT_TRUE(a.StartInput(nullptr, CPoint(0, 0), 1.0, 1.0, 40201));
    EXPECT_EQ(a.begins, 0);
    EXPECT_EQ(a.Active(), 0);
    EXPECT_EQ(a.Status(), "Keine aktive Eingabe");
    EXPECT_EQ(AfxGetQueueLength(), 1) << "the queue is left alone";
}

TEST_F(InputObjectTest, UndoIsRefusedAndRedoDoesNothing)
{
    RecordingAction a;
    // Exactly one answer is prepared. Undo must use it up with its message box, and redo has none
    // left to use.
    AfxScript().MessageBox(IDOK);
    a.PerformUndo();
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Diese Aktion kann nicht rückgängig gemacht werden!");
    a.PerformRedo(); // an unanswered modal would fail the run
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    // Neither call ends the input: the action stays active and no begin, end or cancel hook has
    // run.
    EXPECT_EQ(a.Active(), 1);
    EXPECT_EQ(a.cancels + a.ends + a.begins, 0);
}

} // namespace
