// The view tools on a real display: a zoom rectangle dragged with the mouse,
// the view panned by a click, a move and a click, the right column switched
// off by a click, and a dimension chain over the girder's nodes.
#include "app/tools/view/tests/tools_rdfixture.h"
#include "model/wgvmasspunkt.h"
#include "pages/massketten.h"

#include <QImage>

namespace {

using toolsrd::ToolWindowTest;

using ViewToolsOnScreen = ToolWindowTest;

TEST_F(ViewToolsOnScreen, ZoomPanActivationAndAChain)
{
    rd::Watchdog dog(150, "view tools");
    const double scale = view->GetScale();

    // Zoom: a rectangle around the left foot, half the view's height.
    CRect client;
    view->GetClientRect(&client);
    CPoint from(client.left + 20, client.Height() / 2);
    CPoint to(client.left + 220, client.Height() - 20);
    view->ClientToScreen(&from);
    view->ClientToScreen(&to);
    ASSERT_TRUE(RunTool(32853, [&] { ASSERT_TRUE(rd::Drag(from.x, from.y, to.x, to.y)); }));
    const double zoomed = view->GetScale();
    EXPECT_NEAR(zoomed / scale, static_cast<double>(client.Height()) / (client.Height() / 2 - 20), 0.05)
        << "the rectangle's height fills the view";
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("view-tools-zoomed")));

    // Back to the whole frame, then pan 100 pixels right and 40 down.
    view->OnClickedCenter();
    rd::Pump(300);
    const CPoint centred = view->GetOrigin();
    CPoint anchor(client.Width() / 2, client.Height() / 2);
    view->ClientToScreen(&anchor);
    const CPoint moved(anchor.x + 100, anchor.y + 40);
    ASSERT_TRUE(RunTool(32854, [&] {
        ASSERT_TRUE(rd::Click(anchor.x, anchor.y));
        Settle();
        MoveInSteps(anchor, moved);
        Settle();
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("view-tools-panning")));
        ClickBeside(moved);
    }));
    // The ending click's own move may add its pixel.
    EXPECT_NEAR(view->GetOrigin().x, centred.x - 100, 1);
    EXPECT_EQ(view->GetOrigin().y, centred.y + 40);
    view->OnClickedCenter();
    rd::Pump(300);

    // Activation: the right column off with a click, the right button ends.
    CWgvBalken* right = sys->FindBeam(3);
    const CPoint rightAt = Screen(6.0, 2.0);
    const CPoint empty = Screen(3.0, 2.0);
    ASSERT_TRUE(RunTool(32851, [&] {
        ASSERT_TRUE(rd::Click(rightAt.x, rightAt.y));
        Settle();
        ASSERT_TRUE(rd::Click(empty.x, empty.y, 3));
    }));
    EXPECT_FALSE(right->IsActive());
    EXPECT_TRUE(sys->FindBeam(1)->IsActive());
    const std::string offShot = rd::ShotPath("view-tools-column-off");
    ASSERT_TRUE(rd::SaveScreenshot(offShot));

    // A horizontal chain over the girder: both top nodes, a miss, the right
    // button, the line placed a metre above.
    const CPoint topLeft = Screen(0.0, 4.0), topRight = Screen(6.0, 4.0), miss = Screen(3.0, 1.0);
    const CPoint line = Screen(3.0, 3.0);
    ASSERT_TRUE(RunTool(ID_INPUT_KETTE_HOR, [&] {
        ASSERT_TRUE(rd::Click(topLeft.x, topLeft.y));
        Settle();
        ASSERT_TRUE(rd::Click(topRight.x, topRight.y));
        Settle();
        ASSERT_TRUE(rd::Click(miss.x, miss.y));
        Settle();
        ASSERT_TRUE(rd::Click(miss.x + 5, miss.y, 3));
        Settle();
        MoveInSteps(CPoint(miss.x + 5, miss.y), line);
        Settle();
        ClickBeside(line);
    }, false));
    CObList* chains = view->GetMassKetten();
    ASSERT_NE(chains, nullptr);
    ASSERT_EQ(chains->GetCount(), 1);
    auto* chain = static_cast<CMassKette*>(chains->GetHead());
    EXPECT_EQ(chain->GetCount(), 2) << "the miss added no point";
    EXPECT_NE(dynamic_cast<CWgvMassPunkt*>(chain->GetPunkt(0)), nullptr);
    const double perPixel = 254.0 / 96.0 / view->GetScale();
    EXPECT_NEAR(chain->GetDistanz(), -1.0, 3 * perPixel);
    rd::Pump(300);
    const std::string chainShot = rd::ShotPath("view-tools-chain");
    ASSERT_TRUE(rd::SaveScreenshot(chainShot));
    // The label "6.00 m" sits on the line: dark pixels around its middle.
    QImage img(QString::fromStdString(chainShot));
    int dark = 0;
    for (int y = line.y - 15; y <= line.y + 15; ++y)
        for (int x = line.x - 40; x <= line.x + 40; ++x)
            dark += img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20) << "the chain is drawn";
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
