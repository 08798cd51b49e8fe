// The progress display: message, bar placement right of the message in the
// status bar, percent positions, and the status bar as it was afterwards.
#include "report/longop.h"
#include "report/reportres.h"

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/frame.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pane's edges, the width of the message text and the average character width go in. The
// expected left edge counts only where a bar is placed.
struct PlaceCase {
    const char* name;
    int left, right, text, ave;
    bool placed;
    int barLeft;
};

class BarPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BarPlacement, RightOfTheMessageAtMostTwoHundredPixels)
{
    const PlaceCase& c = GetParam();
    RECT rc{c.left, 2, c.right, 20};
    // PlaceBar narrows the rectangle in place, from the pane to the bar, and its return value
    // tells whether there was room.
    EXPECT_EQ(CLongOperation::PlaceBar(rc, c.text, c.ave) != FALSE, c.placed);
    if (c.placed) {
        EXPECT_EQ(rc.left, c.barLeft);
        EXPECT_EQ(rc.right, c.right);
    }
}

// The bar keeps two average characters away from the text: 150 + 2 * 6 = 162. A pane ending at 500
// leaves 338, cut to 200, so the bar starts at 300. One ending at 182 leaves exactly 20, which is
// still accepted, while 170 leaves 8 and gives no bar.
INSTANTIATE_TEST_SUITE_P(Cases, BarPlacement,
                         ::testing::Values(PlaceCase{"WidePaneGivesTwoHundredAtItsEnd", 0, 500, 150, 6, true, 300},
                                           PlaceCase{"NarrowPaneGivesNoBar", 0, 170, 150, 6, false, 0},
                                           PlaceCase{"TwentyPixelsAreEnough", 0, 182, 150, 6, true, 162},
                                           PlaceCase{"NoMessageUsesThePane", 10, 110, 0, 0, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

class LongOperation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the first window is created, so that the tests run without a display.
        AfxSetHeadless(true);
        ReportRegisterResources();
        app = std::make_unique<CWinApp>("ReportProgress");
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Tramelo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 400)));
        bar = std::make_unique<CStatusBar>();
        ASSERT_TRUE(bar->Create(frame));
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        bar->SetIndicators(indicators, 4);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        // The operation gets no window passed in; it finds the status bar by way of the
        // application's main window.
        app->m_pMainWnd = frame;
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        app->m_pMainWnd = nullptr;
        bar.reset();
        app.reset();
    }
    std::unique_ptr<CWinApp> app;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CStatusBar> bar;
};

TEST_F(LongOperation, ShowsMessageAndBarThenRestoresTheStatusBar)
{
    CRect pane;
    ASSERT_TRUE(bar->GetItemRect(0, &pane));
    // The pane must be wide enough for message and full bar, otherwise the width of 200 expected
    // below would not be reached.
    ASSERT_GT(pane.Width(), 300) << "the message pane stretches";
    int edges[32];
    const int parts = bar->GetParts(32, edges);
    EXPECT_EQ(parts, 4);
    {
        // With TRUE the display starts in the constructor, so the message is there before any
        // position is set.
        CLongOperation op(IDS_REPORT_GENERATE, TRUE);
        EXPECT_TRUE(op.IsRunning());
        EXPECT_EQ(bar->GetPaneText(0), "Generiere Bericht");
        op.SetPos(-1);
        EXPECT_EQ(op.GetBar(), nullptr) << "a negative percent makes no bar";
        op.SetPos(40);
        ASSERT_NE(op.GetBar(), nullptr);
        EXPECT_EQ(op.GetBar()->GetPos(), 40);
        EXPECT_EQ(bar->GetParts(32, edges), 5);
        CRect rc;
        op.GetBar()->GetWindowRect(&rc);
        bar->ScreenToClient(&rc);
        // While the bar is shown, the message part ends where the bar begins, and the bar takes
        // the extra fifth part.
        EXPECT_EQ(rc.left, edges[0]);
        EXPECT_EQ(rc.Width(), 200) << "at most 200 pixels";
        EXPECT_EQ(rc.right, pane.right) << "at the right end of the message pane";
        op.SetPos(100);
        EXPECT_EQ(op.GetBar()->GetPos(), 100);
        op.Start(); // a second start ends the first display
        EXPECT_EQ(op.GetBar(), nullptr);
        EXPECT_EQ(bar->GetParts(32, edges), 4);
        // The restart left only the message. The bar is made anew by the first position that is
        // not negative.
        op.SetPos(10);
        EXPECT_NE(op.GetBar(), nullptr);
    }
    // The operation's destructor has run at the end of the block, and it alone must restore parts
    // and text, as End was not called.
    EXPECT_EQ(bar->GetParts(32, edges), 4);
    EXPECT_EQ(bar->GetPaneText(0), "Bereit");
    EXPECT_EQ(bar->GetDlgItem(1), nullptr) << "the bar is gone";
}

TEST(LongOperationAlone, WithoutAMainWindowNothingIsShown)
{
    ReportRegisterResources();
    // Without the second argument nothing starts yet; the first SetPos does that.
    CLongOperation op(IDS_REPORT_GENERATE);
    EXPECT_FALSE(op.IsRunning());
    op.SetPos(50);
    EXPECT_TRUE(op.IsRunning());
    // The operation counts as running and knows its message even though there is no status bar to
    // show it in, so callers need not ask for a main window first.
    EXPECT_EQ(op.GetBar(), nullptr);
    EXPECT_EQ(op.GetMessage(), "Generiere Bericht");
    op.End();
    EXPECT_FALSE(op.IsRunning());
}

} // namespace
