// Parts of the status bar: the panes' own boundaries, an extra part in front
// for a control placed in the message pane, and the panes' back again.
#include "uitest.h"

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/frame.h"

#include <memory>

namespace {

// Each test gets a frame 600 wide with a three-pane status bar, shown and laid out so that the
// part edges have real values.
class StatusParts : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        app = std::make_unique<CWinApp>("StatusParts");
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Teile", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 300)));
        bar = std::make_unique<CStatusBar>();
        ASSERT_TRUE(bar->Create(frame));
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        bar->SetIndicators(indicators, 3);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
    }
    void TearDown() override
    {
        // The frame window goes first, while the bar object still exists; the application object,
        // created first, is released last.
        frame->DestroyWindow();
        bar.reset();
        app.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<CWinApp> app;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CStatusBar> bar;
};

TEST_F(StatusParts, PanesGiveThePartsAndAFrontPartSplitsTheMessagePane)
{
    // Edges are the right ends of the parts in client coordinates, and -1 stands for the right end
    // of the bar.
    int edges[8] = {};
    ASSERT_EQ(bar->GetParts(8, edges), 3);
    EXPECT_EQ(edges[2], -1) << "the last part runs to the end";
    EXPECT_GT(edges[0], 300) << "the message pane stretches";
    EXPECT_GT(edges[1], edges[0]);
    CRect pane0, pane2, client;
    ASSERT_TRUE(bar->GetItemRect(0, &pane0));
    ASSERT_TRUE(bar->GetItemRect(2, &pane2));
    bar->GetClientRect(&client);
    EXPECT_EQ(pane0.left, 0);
    EXPECT_EQ(pane0.right, edges[0]);
    EXPECT_EQ(pane2.right, client.right);
    EXPECT_FALSE(bar->GetItemRect(3, &pane2));
    EXPECT_EQ(bar->GetParts(1, edges), 3) << "the count whatever is copied";

    // The old message pane, 0 to edges[0], is split at 200; the other edges are repeated, so the
    // panes behind keep their places.
    const int front[4] = {200, edges[0], edges[1], -1};
    ASSERT_TRUE(bar->SetParts(4, front));
    int now[8] = {};
    ASSERT_EQ(bar->GetParts(8, now), 4);
    EXPECT_EQ(now[0], 200);
    CRect part1;
    ASSERT_TRUE(bar->GetItemRect(1, &part1));
    EXPECT_EQ(part1.left, 200);
    EXPECT_EQ(part1.right, edges[0]);
    CProgressCtrl progress;
    // The control is placed in what is left of the message pane, between 200 and edges[0].
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, part1, bar.get(), 1));
    EXPECT_EQ(bar->GetDlgItem(1), &progress);
    progress.DestroyWindow();

    // now holds 200 followed by the three original edges, so starting at now + 1 drops just the
    // front part.
    ASSERT_TRUE(bar->SetParts(3, now + 1));
    ASSERT_EQ(bar->GetParts(8, now), 3);
    EXPECT_EQ(now[0], edges[0]) << "the panes' own parts again";
}

} // namespace
