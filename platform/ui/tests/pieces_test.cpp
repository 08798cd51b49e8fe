// The layer's window pieces, headless: scroll bars (the client area they
// take, their ranges, the messages a user's action posts) and MDI children
// (stacking, the window list, minimising, maximising, arranging), splitters
// dragged by the mouse, and the value grid (current cell, block, editing).
#include "uitest.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/ctrlbar.h"
#include "ui/docview.h"
#include "ui/frame.h"
#include "ui/grid.h"
#include "ui/resources.h"
#include "ui/wndimpl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Records the scroll messages that reach the two handlers, in order of arrival. The handlers
// neither call the base class nor move the bar, so a test sees exactly what the bar sent and the
// thumb stays where the test put it.
class ScrollLog : public CWnd {
public:
    // msg is filled in by the handler that ran and so tells a vertical entry from a horizontal
    // one; code and pos are kept as they were passed.
    struct Entry {
        UINT msg;
        UINT code;
        UINT pos;
    };
    std::vector<Entry> log;
    void OnHScroll(UINT code, UINT pos, CScrollBar*) override { log.push_back({WM_HSCROLL, code, pos}); }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override { log.push_back({WM_VSCROLL, code, pos}); }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ScrollLog, CWnd)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

QScrollBar* qtBar(CWnd* w, const char* name)
{
    // Null both for a window without a widget and for one that has no bar of that name. The match
    // is on the Qt object name, "vscroll" or "hscroll".
    return w->GetQWidget() ? w->GetQWidget()->findChild<QScrollBar*>(name) : nullptr;
}

// Empties the message queue. The length is read again on each pass, so messages posted by a
// handler during the loop are dispatched too. Key presses are not translated here; run() further
// down does that.
void drain()
{
    MSG m;
    while (AfxGetQueueLength() > 0 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

// A 200 x 100 child in a top-level window. Both are plain members, so their windows are destroyed
// in TearDown while the objects still exist and before the base fixture cleans up.
class ScrollBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A failed fatal assertion leaves SetUp and keeps the test body from running, so the tests
        // can rely on both windows being there.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "Fenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr));
        ASSERT_TRUE(wnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &top, 1));
    }
    void TearDown() override
    {
        top.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd top;
    ScrollLog wnd;
};

TEST_F(ScrollBarTest, ShownBarsTakeTheirPlaceFromTheClientAreaAndAnEmptyRangeHidesThem)
{
    CRect c;
    wnd.GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 200, 100));
    // A range with something to scroll is enough to show the bar; no ShowScrollBar call is needed.
    wnd.SetScrollRange(SB_VERT, 0, 50);
    wnd.GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 200 - GetSystemMetrics(SM_CXVSCROLL), 100));
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(wnd.GetBackBuffer()->width(), c.Width()) << "the back buffer is the client area";
    // The horizontal bar is forced on without a range. It therefore has to be switched off
    // explicitly below, while the vertical one goes by itself when its range becomes empty.
    wnd.ShowScrollBar(SB_HORZ, TRUE);
    wnd.GetClientRect(&c);
    EXPECT_EQ(c.Height(), 100 - GetSystemMetrics(SM_CYHSCROLL));
    CRect win;
    wnd.GetWindowRect(&win);
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    EXPECT_EQ(win.TopLeft(), origin) << "the client origin stays the window's top-left";
    ASSERT_NE(qtBar(&wnd, "vscroll"), nullptr);
    // With bars 17 pixels wide the client area is 183 x 83. The vertical bar starts at x = 183 and
    // is only 83 high, so it stops above the horizontal bar and leaves the corner between them
    // free.
    EXPECT_EQ(qtBar(&wnd, "vscroll")->geometry(), QRect(c.Width(), 0, 17, c.Height()));

    // Equal ends leave no position to scroll to, so the bar and its style bit go.
    wnd.SetScrollRange(SB_VERT, 0, 0);
    EXPECT_FALSE(wnd.GetStyle() & WS_VSCROLL);
    wnd.ShowScrollBar(SB_BOTH, FALSE);
    wnd.GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 200, 100));
}

TEST_F(ScrollBarTest, PositionsStayInsideTheRangeLessThePage)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 30;
    si.nPos = 90;
    wnd.SetScrollInfo(SB_VERT, &si);
    // The largest position is nMax - nPage + 1 = 99 - 30 + 1 = 70, so the requested 90 is cut back
    // to 70. GetScrollLimit reports that same bound and not the raw maximum.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 70);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 70);
    // The return value is the position before the call, 70. The new one, -5, is raised to the
    // lower end of the range, 0.
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, -5), 70);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);
    wnd.SetScrollPos(SB_VERT, 40);
    EXPECT_EQ(qtBar(&wnd, "vscroll")->value(), 40) << "the thumb shows the position";
    SCROLLINFO got;
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &got));
    // The range is returned as it was set: 99, not the limit of 70 that the page imposes on
    // positions.
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 30u);
    EXPECT_EQ(got.nPos, 40);
    // Only the page is flagged, so the other members still in si are ignored. A page of 200 covers
    // the whole range of 100 units.
    si.fMask = SIF_PAGE;
    si.nPage = 200;
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_FALSE(wnd.GetStyle() & WS_VSCROLL) << "a page larger than the range leaves nothing to scroll";
}

TEST_F(ScrollBarTest, ArrowsAndPagesPostScrollMessagesAndLeaveTheThumbToTheWindow)
{
    wnd.SetScrollRange(SB_VERT, 0, 100);
    wnd.SetScrollRange(SB_HORZ, 0, 100);
    wnd.SetScrollPos(SB_VERT, 10);
    QScrollBar* v = qtBar(&wnd, "vscroll");
    QScrollBar* h = qtBar(&wnd, "hscroll");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    // The Qt actions stand for a user's clicks on the arrows and the trough. Each posts a message
    // and leaves the value alone, so the log fills only once the queue is drained.
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    h->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v->value(), 10) << "the bar waits for SetScrollPos";
    drain();
    ASSERT_EQ(wnd.log.size(), 3u);
    EXPECT_EQ(wnd.log[0].msg, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(wnd.log[0].code, SB_LINEDOWN);
    EXPECT_EQ(wnd.log[1].code, SB_PAGEUP);
    EXPECT_EQ(wnd.log[2].msg, static_cast<UINT>(WM_HSCROLL));
    // The jump to the end has the same code for both directions: SB_BOTTOM arrives from the
    // horizontal bar too, and only msg tells the two apart.
    EXPECT_EQ(wnd.log[2].code, SB_BOTTOM);

    // The thumb: tracking positions while it is held, then the final one and the end.
    wnd.log.clear();
    // Holding the slider down makes position changes count as a drag. Two moves give two
    // SB_THUMBTRACK entries, at 30 and 45; letting go adds SB_THUMBPOSITION with the last position
    // and then SB_ENDSCROLL, four in all.
    v->setSliderDown(true);
    v->setSliderPosition(30);
    v->setSliderPosition(45);
    v->setSliderDown(false);
    drain();
    ASSERT_EQ(wnd.log.size(), 4u);
    EXPECT_EQ(wnd.log[0].code, SB_THUMBTRACK);
    EXPECT_EQ(wnd.log[0].pos, 30u);
    EXPECT_EQ(wnd.log[1].pos, 45u);
    EXPECT_EQ(wnd.log[2].code, SB_THUMBPOSITION);
    EXPECT_EQ(wnd.log[2].pos, 45u);
    EXPECT_EQ(wnd.log[3].code, SB_ENDSCROLL);
}

// A scroll view that draws nothing, since the test looks only at sizes and positions. It needs the
// dynamic creation macros because the frame builds it from its runtime class.
class BigView : public CScrollView {
    DECLARE_DYNCREATE(BigView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(BigView, CScrollView)

TEST(ScrollViewBars, BarsAppearOnlyWhileTheTotalExceedsTheClientAndScrollTheView)
{
    // This test has no fixture, so it switches to headless mode itself and resets the message
    // state at both ends, to keep queued messages from passing between tests.
    AfxSetHeadless(true);
    AfxResetMessageState();
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Ansicht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(BigView);
    auto* view = static_cast<BigView*>(frame->CreateView(&ctx));
    ASSERT_NE(view, nullptr);
    frame->RecalcLayout();
    // Setting the total size decides on the bars and sets their ranges and pages, so everything
    // checked below follows from this one call and the client size of 300 x 200.
    view->SetScrollSizes(MM_TEXT, CSize(1000, 150));
    CRect c;
    view->GetClientRect(&c);
    // 150 fits in 200 until the horizontal bar takes 17: both bars then.
    EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
    // The horizontal bar leaves 200 - 17 = 183 pixels of height, and a total height of 150 still
    // fits in that, so one bar is enough.
    EXPECT_FALSE(view->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(c, CRect(0, 0, 300, 200 - 17));
    SCROLLINFO si;
    view->GetScrollInfo(SB_HORZ, &si);
    EXPECT_EQ(si.nPage, 300u);
    // Positions count from zero, so a width of 1000 gives a maximum of 999. With a page of 300 the
    // last position is 999 - 300 + 1 = 700, which SB_BOTTOM reaches below.
    EXPECT_EQ(si.nMax, 999);

    // The scroll code is in the low word and the thumb position in the high word. The message is
    // sent, not posted, so the view has scrolled by the time the call returns.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), 0);
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(250, 0));
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 250);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 700);

    // Now 400 exceeds the height as well. Each bar shortens the other direction by 17 pixels, and
    // the horizontal page has to shrink from 300 to 283 with the client area.
    view->SetScrollSizes(MM_TEXT, CSize(1000, 400));
    view->GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 300 - 17, 200 - 17));
    view->GetScrollInfo(SB_HORZ, &si);
    EXPECT_EQ(si.nPage, 283u) << "the page follows the narrower client";
    // Everything fits again: both bars disappear and the view, which stood at 700, returns to the
    // origin, as otherwise the content would stay shifted with no bar to bring it back.
    view->SetScrollSizes(MM_TEXT, CSize(100, 100));
    view->GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 300, 200));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
    frame->DestroyWindow();
    AfxResetMessageState();
}

} // namespace

// ---- MDI children: stacking, the window list, minimising and maximising

namespace {

// A document without content of its own; it exists so that the template has a class to create and
// number.
class PlainDoc : public CDocument {
    DECLARE_DYNCREATE(PlainDoc)
};
IMPLEMENT_DYNCREATE(PlainDoc, CDocument)

class PlainView : public CView {
    DECLARE_DYNCREATE(PlainView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlainView, CView)

class MdiPiecesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Static, because the module is registered by address and has to outlive the single test.
        // The lambda fills it once, while the registration is repeated in each SetUp.
        static CResourceModule mod = [] {
            CResourceModule m;
            m.name = "mdi-pieces";
            m.strings[300] = "Tramelo";
            // The fields are separated by line breaks. The tests rely on "System" as the base of
            // the document names: the three documents become System1 to System3.
            m.strings[301] = "\nSystem\nSystem\n\n\n\n";
            auto window = rc::Popup("&Fenster", {rc::MenuItem("&Überlappend", ID_WINDOW_CASCADE),
                                                 rc::MenuItem("&Nebeneinander", ID_WINDOW_TILE_VERT)});
            // The same window popup goes into the frame's menu, 300, and the template's menu, 301,
            // so either of them offers a place for the list of children. Its two entries are part
            // of the item count checked below.
            m.menus[300] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Neu", ID_FILE_NEW)}), window});
            m.menus[301] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Neu", ID_FILE_NEW)}), window});
            return m;
        }();
        AfxRegisterResourceModule(&mod);
        app = std::make_unique<CWinApp>("MdiPieces");
        tmpl = new CMultiDocTemplate(301, RUNTIME_CLASS(PlainDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(PlainView));
        app->AddDocTemplate(tmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(300));
        main->MoveWindow(0, 0, 600, 400);
        main->ShowWindow(SW_SHOW);
        app->m_pMainWnd = main;
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
        // The list runs from the back to the front: kids[2], opened last, is active. The vector is
        // a copy taken here, so its indices keep naming the same children after the stacking has
        // changed.
        kids = main->MDIGetChildren();
        ASSERT_EQ(kids.size(), 3u);
    }
    void TearDown() override
    {
        // Documents are closed while the main window and the application still exist. SetUp sets
        // m_pMainWnd only after LoadFrame has succeeded, hence the test before destroying it. The
        // application object goes last.
        app->CloseAllDocuments(TRUE);
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        UiTest::TearDown();
    }
    CString title(CWnd* w)
    {
        CString t;
        w->GetWindowText(t);
        return t;
    }
    // The child's rectangle in coordinates of the MDI client, without its caption and border.
    // AfxMdiFrameRect adds these, so tests use it whenever they mean the outer place.
    CRect placeOf(CWnd* w)
    {
        CRect r;
        w->GetWindowRect(&r);
        main->GetMDIClient()->ScreenToClient(&r);
        return r;
    }
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
    std::vector<CMDIChildWnd*> kids;
};

TEST_F(MdiPiecesTest, NextActivatesTheChildBehindAndSendsTheActiveOneToTheBack)
{
    EXPECT_EQ(main->MDIGetActive(), kids[2]);
    // Written back to front, the stack goes from 0 1 2 to 2 0 1, then 1 2 0, then 0 1 2 again. The
    // last in each is the active one, so three steps end with kids[2].
    main->MDINext();
    EXPECT_EQ(main->MDIGetActive(), kids[1]);
    EXPECT_EQ(main->MDIGetChildren().front(), kids[2]);
    main->MDINext();
    main->MDINext();
    EXPECT_EQ(main->MDIGetActive(), kids[2]) << "three steps come round";
}

TEST_F(MdiPiecesTest, TheWindowMenuListsTheChildrenAndItsEntriesActivateThem)
{
    CMenu* popup = main->GetWindowMenuPopup(main->GetMenuBar());
    ASSERT_NE(popup, nullptr);
    for (int round = 0; round < 2; ++round) {
        // Opening the popup is what builds the list. Sending the message twice shows that old
        // entries are replaced: two commands, a separator and three children make six items both
        // times.
        main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 1);
        ASSERT_EQ(popup->GetMenuItemCount(), 2u + 1u + 3u) << "listed once, however often it opens";
    }
    CString text;
    // Positions 0 and 1 are the arranging commands and 2 is the separator, so the children start
    // at position 3. The number in front is part of the text and serves as the mnemonic.
    popup->GetMenuString(3, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&1 System1");
    popup->GetMenuString(5, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&3 System3");
    // The check mark belongs to the active child. The command ids count up from
    // AFX_IDM_FIRST_MDICHILD in the order of kids, so + 2 means kids[2].
    EXPECT_TRUE(popup->GetMenuState(AFX_IDM_FIRST_MDICHILD + 2, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(popup->GetMenuState(AFX_IDM_FIRST_MDICHILD, MF_BYCOMMAND) & MF_CHECKED);
    main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD);
    EXPECT_EQ(main->MDIGetActive(), kids[0]);
    EXPECT_EQ(title(main), "Tramelo - System1");
}

TEST_F(MdiPiecesTest, MinimisedChildrenLieInARowAtTheBottomOutsideTheArrangements)
{
    CRect area;
    main->GetMDIClient()->GetClientRect(&area);
    kids[0]->ShowWindow(SW_SHOW);
    // The minimise box of the first child, pressed and released.
    QWidget* cap = nullptr;
    // All captions carry the same object name, so the one of kids[0] is picked by its geometry,
    // which equals the child's outer rectangle in the MDI client.
    for (QWidget* w : main->GetMDIClient()->GetQWidget()->findChildren<QWidget*>("mdicaption"))
        if (w->geometry() == QRect(AfxMdiFrameRect(placeOf(kids[0])).left, AfxMdiFrameRect(placeOf(kids[0])).top,
                                   AfxMdiFrameRect(placeOf(kids[0])).Width(), AfxMdiFrameRect(placeOf(kids[0])).Height()))
            cap = w;
    ASSERT_NE(cap, nullptr);
    // Close box at the right end, then maximise, then minimise.
    QPoint minBox(cap->width() - AFX_MDI_BORDER - 2 - 3 * 18 + 8, AFX_MDI_BORDER + AFX_MDI_CAPTION / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(minBox), QPointF(cap->mapToGlobal(minBox)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Qt reports the buttons still held after the event, so the release names the left button as
    // its cause but no button as held. sendEvent delivers at once and no queue has to be drained.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(minBox), QPointF(cap->mapToGlobal(minBox)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cap, &press);
    QCoreApplication::sendEvent(cap, &release);
    ASSERT_TRUE(kids[0]->IsIconic());
    // QRect::bottom() is the last row inside the rectangle, whereas CRect's bottom lies one past
    // it, hence the + 1.
    EXPECT_EQ(cap->geometry().bottom() + 1, area.bottom);
    EXPECT_EQ(cap->geometry().left(), 0);
    EXPECT_EQ(cap->height(), AFX_MDI_CAPTION + 2 * AFX_MDI_BORDER);

    // Only the two children that are not minimised share the area, one above the other over its
    // full width. Together they end one caption and two borders above the bottom, where the icon
    // row lies.
    main->MDITile(MDITILE_HORIZONTAL);
    CRect top = AfxMdiFrameRect(placeOf(kids[2]));
    CRect below = AfxMdiFrameRect(placeOf(kids[1]));
    EXPECT_EQ(top, CRect(0, 0, area.Width(), below.top));
    EXPECT_EQ(below.bottom, area.bottom - (AFX_MDI_CAPTION + 2 * AFX_MDI_BORDER)) << "the icons keep their row";

    main->MDIMaximize(kids[1]);
    BOOL maximized = FALSE;
    EXPECT_EQ(main->MDIGetActive(&maximized), kids[1]);
    EXPECT_TRUE(maximized);
    // A maximised child fills the client area with its own rectangle, without AfxMdiFrameRect: its
    // caption and border take no room inside the area.
    EXPECT_EQ(placeOf(kids[1]), area);
    main->MDIRestore(kids[1]);
    EXPECT_EQ(AfxMdiFrameRect(placeOf(kids[1])), below) << "back to its place";
    main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD);
    EXPECT_FALSE(kids[0]->IsIconic()) << "chosen from the list, it comes back";
    EXPECT_EQ(main->MDIGetActive(), kids[0]);
}

} // namespace

// ---- splitters

namespace {

// An empty pane that serves only to be measured.
class TintView : public CView {
    DECLARE_DYNCREATE(TintView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(TintView, CView)

// A frame split into a left pane and a right splitter of two rows.
class SplitFrame : public CFrameWnd {
public:
    CSplitterWnd outer, inner;
    // The order matters: the outer splitter must exist before it can be the inner one's parent.
    // The inner splitter is created with the id of cell (0, 1) and thereby takes the place of a
    // view there, so no view is created for that cell. FALSE at any step reports the failed
    // creation to the frame.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override
    {
        if (!outer.CreateStatic(this, 1, 2))
            return FALSE;
        if (!outer.CreateView(0, 0, RUNTIME_CLASS(TintView), CSize(120, 100), ctx))
            return FALSE;
        if (!inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, static_cast<UINT>(outer.IdFromRowCol(0, 1))))
            return FALSE;
        return inner.CreateView(0, 0, RUNTIME_CLASS(TintView), CSize(100, 80), ctx) &&
               inner.CreateView(1, 0, RUNTIME_CLASS(TintView), CSize(100, 80), ctx);
    }
};

// Like drain(), but key presses are translated first, so typed characters reach a window as
// character messages. Those land in the same queue and are handled before the loop ends.
void run()
{
    MSG m;
    while (AfxGetQueueLength() > 0 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

TEST(Splitter, BarsDraggedByTheMouseResizeNeighboursAndTheSizesAreKept)
{
    AfxSetHeadless(true);
    AfxResetMessageState();
    auto* frame = new SplitFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Geteilt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
    frame->RecalcLayout();
    ASSERT_EQ(frame->outer.GetPane(0, 1), &frame->inner) << "a splitter is the other's pane";
    int cur = 0, mn = 0;
    frame->outer.GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, 120);
    frame->inner.GetRowInfo(0, cur, mn);
    EXPECT_EQ(cur, 80);
    bool vertical = false;
    // The left column is 120 wide, so x = 121 is inside the bar while 119 still belongs to the
    // pane and gives -1. The flag reports a bar between columns.
    EXPECT_EQ(frame->outer.HitBar(CPoint(121, 50), vertical), 0);
    EXPECT_TRUE(vertical);
    EXPECT_EQ(frame->outer.HitBar(CPoint(119, 50), vertical), -1);

    // Taken one pixel into the bar, moved 60 to the right, let go.
    AfxPostMouse(&frame->outer, WM_LBUTTONDOWN, 121, 50, MK_LBUTTON);
    AfxPostMouse(&frame->outer, WM_MOUSEMOVE, 151, 50, MK_LBUTTON);
    AfxPostMouse(&frame->outer, WM_MOUSEMOVE, 181, 60, MK_LBUTTON);
    AfxPostMouse(&frame->outer, WM_LBUTTONUP, 181, 60, 0);
    run();
    frame->outer.GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, 180);
    CRect r;
    frame->inner.GetClientRect(&r);
    EXPECT_EQ(r.Width(), 500 - 180 - frame->outer.GetSplitterWidth());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // The inner row bar, upwards past the top: the upper row keeps its minimum.
    frame->inner.SetRowInfo(0, 80, 30);
    frame->inner.RecalcLayout();
    AfxPostMouse(&frame->inner, WM_LBUTTONDOWN, 40, 82, MK_LBUTTON);
    AfxPostMouse(&frame->inner, WM_MOUSEMOVE, 40, 5, MK_LBUTTON);
    AfxPostMouse(&frame->inner, WM_LBUTTONUP, 40, 5, 0);
    run();
    frame->inner.GetRowInfo(0, cur, mn);
    EXPECT_EQ(cur, 30);

    // A larger frame keeps the dragged sizes; the last line takes the rest.
    frame->MoveWindow(0, 0, 700, 400);
    frame->outer.GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, 180);
    frame->inner.GetRowInfo(0, cur, mn);
    EXPECT_EQ(cur, 30);
    frame->inner.GetRowInfo(1, cur, mn);
    EXPECT_EQ(cur, 400 - 30 - frame->inner.GetSplitterWidth());
    // And set from code.
    frame->outer.SetColumnInfo(0, 250, 10);
    frame->outer.RecalcLayout();
    frame->outer.GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, 250);
    frame->DestroyWindow();
    AfxResetMessageState();
}

} // namespace

// ---- the value grid

namespace {

// Parent of the grid that logs every notification and can refuse an edited value.
class GridParent : public CWnd {
public:
    std::vector<NM_GRIDVIEW> notes;
    // Runs parallel to notes. The copied structure still holds the sender's text pointer, which
    // may not outlive the call, so the text is copied here; a null pointer gives an empty string.
    std::vector<CString> texts;
    bool refuse = false;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        notes.push_back(*nm);
        texts.push_back(nm->pszText ? CString(nm->pszText) : CString());
        *pResult = (nm->hdr.code == GVN_ENDLABELEDIT && refuse) ? 1 : 0;
        return TRUE;
    }
    int count(UINT code) const
    {
        return static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const NM_GRIDVIEW& n) { return n.hdr.code == code; }));
    }
};

// A grid of one heading row and 20 rows of values, with one fixed column in front. Column 1 holds
// half the row number, column 2 is empty and editable, column 3 is empty and read-only.
class GridTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Werte", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(10, 10, 260, 150), &parent, 77));
        // The cells must exist before they are given widths and values, so the counts come first.
        // The 21 rows include the heading row 0.
        grid.SetCols(4);
        grid.SetRows(21);
        grid.SetFixedCols(1);
        for (int c = 0; c < 4; ++c)
            grid.SetColWidth(c, 900); // 60 pixels
        grid.SetTextMatrix(0, 1, "x [m]");
        for (int r = 1; r < 21; ++r) {
            grid.SetValue(r, 0, r);
            grid.SetValue(r, 1, 0.5 * r, "%.2f");
        }
        grid.SetEditable(TRUE);
        grid.SetColEditable(3, FALSE);
        grid.SetFocus();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    // Posts a press and a release for each key and then runs the queue once. A modifier is held by
    // posting its press before the call and its release afterwards; being queued first, it is
    // already down when these keys arrive.
    void keys(std::initializer_list<UINT> vks)
    {
        for (UINT vk : vks) {
            AfxPostKey(&grid, vk, true);
            AfxPostKey(&grid, vk, false);
        }
        run();
    }
    // In the grid's client coordinates and valid only for the present scroll position, so it has
    // to be asked for again after scrolling.
    CPoint centre(int row, int col)
    {
        CRect r = grid.GetCellRect(row, col);
        return r.CenterPoint();
    }
    GridParent parent;
    CValueGridCtrl grid;
};

TEST_F(GridTest, TheCurrentCellMovesByKeysWithinTheScrollingCellsAndStaysInView)
{
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 1) << "the first cell after the fixed ones";
    EXPECT_TRUE(grid.GetStyle() & WS_VSCROLL) << "20 rows do not fit in 140 pixels";
    // Both moves would enter fixed cells and are ignored without a notification: the count of 3
    // below covers only the three moves that follow.
    keys({VK_LEFT, VK_UP});
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 1) << "fixed cells are never current";
    keys({VK_RIGHT, VK_DOWN, VK_DOWN});
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_EQ(parent.count(GVN_SELCHANGED), 3);
    // Four pages are more than the 20 rows need, so the last step ends at row 20 and does not run
    // past it.
    keys({VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT});
    EXPECT_EQ(grid.GetRow(), 20);
    CRect client, cell = grid.GetCellRect(20, 2);
    grid.GetClientRect(&client);
    EXPECT_GT(grid.GetTopRow(), 1);
    EXPECT_LE(cell.bottom, client.bottom) << "scrolled so that the current row shows";
    // The scroll position counts scrolling rows from zero while GetTopRow counts the heading row
    // as well: top row 1 is position 0.
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), grid.GetTopRow() - 1);
    AfxPostKey(&grid, VK_CONTROL, true);
    keys({VK_HOME});
    AfxPostKey(&grid, VK_CONTROL, false);
    run();
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_EQ(grid.GetTopRow(), 1);
}

TEST_F(GridTest, ShiftKeysAndAMouseDragSelectABlock)
{
    // With Shift held the cell where the block began, (1, 1), stays as its corner. One step right
    // and two down move the current cell to row 3, column 2.
    AfxPostKey(&grid, VK_SHIFT, true);
    keys({VK_RIGHT, VK_DOWN, VK_DOWN});
    AfxPostKey(&grid, VK_SHIFT, false);
    run();
    int r1, c1, r2, c2;
    grid.GetSelection(r1, c1, r2, c2);
    // CRect is used only to compare four numbers at once: columns as left and right, rows as top
    // and bottom. The ends are inclusive, unlike those of a real rectangle.
    EXPECT_EQ(CRect(c1, r1, c2, r2), CRect(1, 1, 2, 3));
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_FALSE(grid.IsCellSelected(4, 1));

    CPoint from = centre(2, 2), to = centre(4, 3);
    // Pressing without Shift starts a new block at (2, 2), and the moves extend it. The current
    // cell follows the pointer and ends at (4, 3), while the block covers rows 2 to 4 and columns
    // 2 to 3.
    AfxPostMouse(&grid, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    AfxPostMouse(&grid, WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
    AfxPostMouse(&grid, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    AfxPostMouse(&grid, WM_LBUTTONUP, to.x, to.y, 0);
    run();
    grid.GetSelection(r1, c1, r2, c2);
    EXPECT_EQ(CRect(c1, r1, c2, r2), CRect(2, 2, 3, 4));
    EXPECT_EQ(grid.GetRow(), 4);
    EXPECT_EQ(grid.GetCol(), 3);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // A plain click collapses the block.
    CPoint one = centre(5, 1);
    AfxPostMouse(&grid, WM_LBUTTONDOWN, one.x, one.y, MK_LBUTTON);
    AfxPostMouse(&grid, WM_LBUTTONUP, one.x, one.y, 0);
    run();
    grid.GetSelection(r1, c1, r2, c2);
    EXPECT_EQ(CRect(c1, r1, c2, r2), CRect(1, 5, 1, 5));
}

TEST_F(GridTest, TypedNumbersAreTakenByReturnAndRefusedWhenTheyAreNoNumbers)
{
    keys({VK_DOWN});
    // The first digit opens the editor and replaces the old content: the cell held "1.00", yet the
    // text is "12.75" alone.
    keys({'1', '2', VK_OEM_PERIOD, '7', '5'});
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditText(), "12.75");
    keys({VK_RETURN});
    EXPECT_FALSE(grid.IsEditing());
    // The text is kept as typed, not run through the "%.2f" format again, which for -3 further
    // down would have given "-3.00".
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "12.75");
    double v = 0;
    ASSERT_TRUE(grid.GetValue(2, 1, v));
    EXPECT_DOUBLE_EQ(v, 12.75);
    ASSERT_EQ(parent.count(GVN_ENDLABELEDIT), 1);
    EXPECT_EQ(parent.texts.back(), "12.75");

    // F2 edits the text there; Escape drops the change.
    keys({VK_F2});
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditText(), "12.75");
    // Backspace changes only the editor's text, so Escape has nothing to undo in the cell.
    keys({VK_BACK, VK_ESCAPE});
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "12.75");

    // No number: a message, and the editor stays open with the text.
    keys({VK_F2});
    grid.SetEditText("zwölf");
    // The answer is scripted before Return is pressed, because the message box comes up while the
    // queue is being run and has to find its reply waiting.
    AfxScript().MessageBox(IDOK);
    keys({VK_RETURN});
    EXPECT_TRUE(grid.IsEditing());
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find("Zahl"), -1);
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "12.75");
    // The parent may refuse a number too; Tab takes it and moves on.
    grid.SetEditText("-3");
    // "-3" is a valid number, so this time it is the parent that refuses. The editor stays open
    // and the cell is not left. Once the parent agrees, the same key stores the value and moves to
    // column 2.
    parent.refuse = true;
    keys({VK_TAB});
    EXPECT_TRUE(grid.IsEditing());
    parent.refuse = false;
    keys({VK_TAB});
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "-3");
    EXPECT_EQ(grid.GetCol(), 2);

    // Not in a column that is not editable, nor in the fixed ones.
    keys({VK_RIGHT});
    EXPECT_EQ(grid.GetCol(), 3);
    keys({'4'});
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetTextMatrix(2, 3), "");
}

TEST_F(GridTest, ScrollBarsScrollRowsAndColumnsAndTheCellsFollow)
{
    CRect before = grid.GetCellRect(5, 2);
    // Two lines down move the top row from 1 to 3, so cell rectangles shift up by two row heights,
    // except in the heading row.
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(grid.GetTopRow(), 3);
    EXPECT_EQ(grid.GetCellRect(5, 2).top, before.top - 2 * grid.GetRowHeight());
    EXPECT_EQ(grid.GetCellRect(0, 2).top, 0) << "the header row stays";
    int row = 0, col = 0;
    // x = 70 lies past the fixed column of 60 pixels, thus in column 1, and y is just below the
    // heading, where the top row 3 is now shown.
    ASSERT_TRUE(grid.HitTest(CPoint(70, grid.GetRowHeight() + 2), row, col));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 1);
    grid.SetCols(8);
    for (int c = 4; c < 8; ++c)
        grid.SetColWidth(c, 900);
    // Eight columns of 60 pixels need 480, more than the grid's width of 250.
    EXPECT_TRUE(grid.GetStyle() & WS_HSCROLL);
    grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(grid.GetScrollX(), 100);
    // Horizontal scrolling is in pixels, not columns. Column 1 begins at 60 and moves to -40;
    // rectangles of cells scrolled out of sight are still given, with negative coordinates.
    EXPECT_EQ(grid.GetCellRect(3, 1).left, 60 - 100);
    EXPECT_EQ(grid.GetCellRect(3, 0).left, 0) << "the fixed column stays";
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(grid.GetTopRow() - 1, grid.GetScrollLimit(SB_VERT));
}

} // namespace

// ---- docked bars: a view in a sizing bar, a dialog bar

namespace {

// Stores both parameters of one private message and answers 42, to show that the message and its
// result pass through the surrounding bar. Everything else goes on to CView.
class BarView : public CView {
    DECLARE_DYNCREATE(BarView)
public:
    WPARAM gotW = 0;
    LPARAM gotL = 0;
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_USER + 2) {
            gotW = w;
            gotL = l;
            return 42;
        }
        return CView::WindowProc(m, w, l);
    }
};
IMPLEMENT_DYNCREATE(BarView, CView)

constexpr UINT kBarButton = 1201, kBarEdit = 1202, kGreyButton = 1203;

// A frame with a view, a sizing bar holding a second view and a dialog bar. Only kBarButton has a
// handler in the message map, which is what later leaves kGreyButton disabled.
class BarFrame : public CFrameWnd {
public:
    CViewBar tree;
    CDialogBar tools;
    int clicks = 0;
    // The bars are docked in the order of their creation, so swapping tree and tools would change
    // the layout. The tree bar has to exist before its view can be created in it.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override
    {
        if (!CreateView(ctx))
            return FALSE;
        if (!tree.Create("Struktur", this, CSize(150, 100), 510))
            return FALSE;
        if (!tree.CreateView(RUNTIME_CLASS(BarView), ctx))
            return FALSE;
        DialogTemplate t;
        // Dialog units, not pixels: the height of 20 becomes AfxDluToPixelY(20) on the screen.
        t.rc = CRect(0, 0, 200, 20);
        t.items = {rc::PushButton("&Rechnen", kBarButton, 4, 4, 50, 14), rc::EditText(kBarEdit, 60, 4, 60, 14),
                   rc::PushButton("&Nichts", kGreyButton, 130, 4, 50, 14)};
        return tools.CreateIndirect(this, t, CBRS_TOP, 511);
    }
    void OnCalc() { ++clicks; }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
    ON_COMMAND(kBarButton, OnCalc)
END_MESSAGE_MAP()

TEST(ControlBars, ASizingBarHoldsAViewBesideTheFramesPaneAndADialogBarSendsCommandsToTheFrame)
{
    AfxSetHeadless(true);
    AfxResetMessageState();
    auto* frame = new BarFrame;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    ASSERT_TRUE(frame->Create(nullptr, "Balken", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0, 0,
                              &ctx));
    frame->RecalcLayout();
    CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pane, nullptr);
    auto place = [&](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    };
    const int toolsH = frame->tools.CalcFixedLayout(TRUE, TRUE).cy;
    EXPECT_EQ(toolsH, AfxDluToPixelY(20));
    // Placed in the order they came: the sizing bar takes the left edge, the dialog bar the top of the rest.
    EXPECT_EQ(place(&frame->tree), CRect(0, 0, 150, 400));
    EXPECT_EQ(place(&frame->tools), CRect(150, 0, 600, toolsH));
    EXPECT_EQ(place(pane), CRect(150, toolsH, 600, 400));
    auto* view = dynamic_cast<BarView*>(frame->tree.GetContent());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParentFrame(), frame);
    // Inside the bar the view gives up the caption at the top and the draggable edge on the right.
    EXPECT_EQ(place(view), CRect(0, CViewBar::kCaption, 150 - CViewBar::kEdge, 400));

    // Found by its id, and the program's messages reach the view with both parameters.
    ASSERT_EQ(frame->GetControlBar(510), &frame->tree);
    // Sent to the bar and answered by the view: the 42 comes from BarView's WindowProc.
    EXPECT_EQ(frame->GetControlBar(510)->SendMessage(WM_USER + 2, 7, 99), 42);
    EXPECT_EQ(view->gotW, 7u);
    EXPECT_EQ(view->gotL, 99);

    // The inner edge dragged 40 to the right.
    CRect edge = frame->tree.GetEdgeRect();
    // Taken 2 pixels into the edge and released at 42, so the bar grows by 40, from 150 to 190,
    // and the pane's left side moves with it.
    AfxPostMouse(&frame->tree, WM_LBUTTONDOWN, edge.left + 2, 100, MK_LBUTTON);
    AfxPostMouse(&frame->tree, WM_MOUSEMOVE, edge.left + 22, 100, MK_LBUTTON);
    AfxPostMouse(&frame->tree, WM_MOUSEMOVE, edge.left + 42, 100, MK_LBUTTON);
    AfxPostMouse(&frame->tree, WM_LBUTTONUP, edge.left + 42, 100, 0);
    run();
    EXPECT_EQ(frame->tree.GetBarSize().cx, 190);
    EXPECT_EQ(place(pane).left, 190);

    // The close box hides the bar and the pane takes its room.
    CPoint box = frame->tree.GetCloseBoxRect().CenterPoint();
    AfxPostMouse(&frame->tree, WM_LBUTTONDOWN, box.x, box.y, MK_LBUTTON);
    AfxPostMouse(&frame->tree, WM_LBUTTONUP, box.x, box.y, 0);
    run();
    EXPECT_FALSE(frame->tree.IsVisible());
    EXPECT_EQ(place(pane).left, 0);
    // Hiding does not discard the dragged width, so the bar returns with 190 and not with the 150
    // it was created with.
    frame->ShowControlBar(&frame->tree, TRUE, FALSE);
    EXPECT_EQ(place(pane).left, 190) << "shown again at its size";

    // Dialog bar: the button's click is the frame's command; buttons without a handler grey out.
    auto* button = dynamic_cast<CButton*>(frame->tools.GetDlgItem(kBarButton));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(frame->tools.GetDlgItem(kBarEdit), nullptr);
    button->Click();
    run();
    EXPECT_EQ(frame->clicks, 1);
    // Enables or disables each button according to whether the frame handles its command. The edit
    // field has no handler either but stays enabled, since the rule applies to buttons.
    frame->UpdateControlBars();
    EXPECT_TRUE(frame->tools.GetDlgItem(kBarButton)->IsWindowEnabled());
    EXPECT_FALSE(frame->tools.GetDlgItem(kGreyButton)->IsWindowEnabled());
    EXPECT_TRUE(frame->tools.GetDlgItem(kBarEdit)->IsWindowEnabled());
    frame->DestroyWindow();
    AfxResetMessageState();
}

TEST(ControlBars, ADialogBarInASizingBarStillCommandsTheFrame)
{
    AfxSetHeadless(true);
    AfxResetMessageState();
    auto* frame = new BarFrame;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(PlainView);
    ASSERT_TRUE(frame->Create(nullptr, "Balken", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0, 0,
                              &ctx));
    // Both this bar and the inner one are locals, while the frame is on the heap. They outlive the
    // DestroyWindow call at the end, so their windows are gone before the objects are.
    CViewBar side;
    ASSERT_TRUE(side.Create("Werkzeuge", frame, CSize(160, 100), 512, WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    CDialogBar inner;
    DialogTemplate t;
    t.rc = CRect(0, 0, 100, 40);
    t.items = {rc::PushButton("&Rechnen", kBarButton, 4, 4, 50, 14), rc::PushButton("&Nichts", kGreyButton, 4, 20, 50, 14)};
    // The parent is the sizing bar, so the frame does not count this bar among its own. The id is
    // the one the frame's view pane has as well; the two do not clash because their parents
    // differ.
    ASSERT_TRUE(inner.CreateIndirect(&side, t, CBRS_TOP, AFX_IDW_PANE_FIRST));
    side.SetContent(&inner);
    frame->RecalcLayout();
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_PANE_FIRST), nullptr) << "the inner bar is the sizing bar's, not the frame's";
    CRect r;
    inner.GetWindowRect(&r);
    side.ScreenToClient(&r);
    // CBRS_TOP gives the inner bar no edge of its own here: as content it is stretched over the
    // whole content rectangle.
    EXPECT_EQ(r, side.GetContentRect());
    // The command climbs from the inner bar through the sizing bar to the frame's handler and is
    // counted once.
    static_cast<CButton*>(inner.GetDlgItem(kBarButton))->Click();
    run();
    EXPECT_EQ(frame->clicks, 1);
    // The update reaches the nested bar as well, so its button without a handler is disabled just
    // as in a bar docked directly.
    frame->UpdateControlBars();
    EXPECT_FALSE(inner.GetDlgItem(kGreyButton)->IsWindowEnabled());
    frame->DestroyWindow();
    AfxResetMessageState();
}

} // namespace
