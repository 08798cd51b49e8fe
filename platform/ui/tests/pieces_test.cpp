// Scroll bars of plain windows and scroll views, headless: the client area
// they take, their ranges, and the messages a user's action on them posts.
#include "uitest.h"
#include "ui/docview.h"
#include "ui/frame.h"

#include <QScrollBar>

#include <vector>

namespace {

class ScrollLog : public CWnd {
public:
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
    return w->GetQWidget() ? w->GetQWidget()->findChild<QScrollBar*>(name) : nullptr;
}

void drain()
{
    MSG m;
    while (AfxGetQueueLength() > 0 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

class ScrollBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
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
    wnd.SetScrollRange(SB_VERT, 0, 50);
    wnd.GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 200 - GetSystemMetrics(SM_CXVSCROLL), 100));
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(wnd.GetBackBuffer()->width(), c.Width()) << "the back buffer is the client area";
    wnd.ShowScrollBar(SB_HORZ, TRUE);
    wnd.GetClientRect(&c);
    EXPECT_EQ(c.Height(), 100 - GetSystemMetrics(SM_CYHSCROLL));
    CRect win;
    wnd.GetWindowRect(&win);
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    EXPECT_EQ(win.TopLeft(), origin) << "the client origin stays the window's top-left";
    ASSERT_NE(qtBar(&wnd, "vscroll"), nullptr);
    EXPECT_EQ(qtBar(&wnd, "vscroll")->geometry(), QRect(c.Width(), 0, 17, c.Height()));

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
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 70);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 70);
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, -5), 70);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);
    wnd.SetScrollPos(SB_VERT, 40);
    EXPECT_EQ(qtBar(&wnd, "vscroll")->value(), 40) << "the thumb shows the position";
    SCROLLINFO got;
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &got));
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 30u);
    EXPECT_EQ(got.nPos, 40);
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
    EXPECT_EQ(wnd.log[2].code, SB_BOTTOM);
}

class BigView : public CScrollView {
    DECLARE_DYNCREATE(BigView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(BigView, CScrollView)

TEST(ScrollViewBars, BarsAppearOnlyWhileTheTotalExceedsTheClientAndScrollTheView)
{
    AfxSetHeadless(true);
    AfxResetMessageState();
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Ansicht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(BigView);
    auto* view = static_cast<BigView*>(frame->CreateView(&ctx));
    ASSERT_NE(view, nullptr);
    frame->RecalcLayout();
    view->SetScrollSizes(MM_TEXT, CSize(1000, 150));
    CRect c;
    view->GetClientRect(&c);
    // 150 fits in 200 until the horizontal bar takes 17: both bars then.
    EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(view->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(c, CRect(0, 0, 300, 200 - 17));
    SCROLLINFO si;
    view->GetScrollInfo(SB_HORZ, &si);
    EXPECT_EQ(si.nPage, 300u);
    EXPECT_EQ(si.nMax, 999);

    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), 0);
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(250, 0));
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 250);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 700);

    view->SetScrollSizes(MM_TEXT, CSize(1000, 400));
    view->GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 300 - 17, 200 - 17));
    view->GetScrollInfo(SB_HORZ, &si);
    EXPECT_EQ(si.nPage, 283u) << "the page follows the narrower client";
    view->SetScrollSizes(MM_TEXT, CSize(100, 100));
    view->GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 300, 200));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
    frame->DestroyWindow();
    AfxResetMessageState();
}

} // namespace
