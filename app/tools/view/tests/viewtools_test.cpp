// The zoom, pan, activation and dimension-chain tools through the structure
// view's commands with synthetic mouse messages. One pixel is one logical
// unit (0.1 mm) here.
#include "app/tools/view/masskette.h"
#include "app/tools/view/pickflash.h"
#include "app/view/tests/view_fixture.h"
#include "model/wgvmasspunkt.h"
#include "pages/massketten.h"

#include <string>

namespace {

using viewtest::ViewTest;

class ViewToolTest : public ViewTest {
protected:
    void Frame()
    {
        Portal();
        Show(-50, 250, 100.0);
    }
    void PostAt(UINT message, CPoint p, UINT flags = 0) { AfxPostMouse(view, message, p.x, p.y, flags); }
    void PostModel(UINT message, double x, double y, UINT flags = 0) { PostAt(message, Client(x, y), flags); }
    CObList* ChainList() { return view->GetMassKetten(); }
};

// ---- zoom

struct ZoomCase {
    const char* name;
    CPoint from, to;
    double scale;   // afterwards
    CPoint origin;  // afterwards
};

class ZoomWindow : public ViewToolTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomWindow, TheDraggedRectangleFillsTheViewByItsHeight)
{
    const ZoomCase& c = GetParam();
    Frame();
    sys->Calc(lc);
    ASSERT_FALSE(lc->NeedsCalculation());
    doc->SetModifiedFlag(FALSE);
    PostAt(WM_LBUTTONDOWN, c.from, MK_LBUTTON);
    PostAt(WM_MOUSEMOVE, c.to, MK_LBUTTON);
    PostAt(WM_LBUTTONUP, c.to);
    Command(32853);
    EXPECT_DOUBLE_EQ(view->GetScale(), c.scale);
    EXPECT_EQ(view->GetOrigin(), c.origin);
    EXPECT_EQ(frame->GetMessageText(), "Bereit") << "the tool ends at its first click";
    EXPECT_TRUE(doc->IsModified()) << "every tool run marks the document";
    EXPECT_TRUE(lc->NeedsCalculation()) << "and the results stale";
}

// The client area is 400 pixels high; a rectangle 8 pixels high zooms by 50.
INSTANTIATE_TEST_SUITE_P(
    Tools, ZoomWindow,
    ::testing::Values(ZoomCase{"FortyByEight", CPoint(10, 10), CPoint(50, 18), 5000.0, CPoint(-2000, 12000)},
                      ZoomCase{"DraggedUpAndLeft", CPoint(50, 18), CPoint(10, 10), 5000.0, CPoint(-2000, 12000)},
                      ZoomCase{"ElevenByThree", CPoint(10, 10), CPoint(21, 13), 100.0 * (400.0 / 3.0),
                               CPoint(-5333, 32000)},
                      ZoomCase{"TenByTenStays", CPoint(10, 10), CPoint(20, 20), 100.0, CPoint(-50, 250)},
                      ZoomCase{"ClickWithoutDragStays", CPoint(10, 10), CPoint(10, 10), 100.0, CPoint(-50, 250)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pan

struct PanCase {
    const char* name;
    double scale;
    CPoint move; // pixels from the anchor
};

class Pan : public ViewToolTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Pan, TheOriginMovesByThePixelsWhateverTheScale)
{
    const PanCase& c = GetParam();
    Portal();
    Show(-50, 250, c.scale);
    const CPoint anchor(100, 100);
    const CPoint to(anchor.x + c.move.x, anchor.y + c.move.y);
    const int draws = view->draws;
    PostAt(WM_LBUTTONDOWN, anchor, MK_LBUTTON);
    PostAt(WM_MOUSEMOVE, CPoint(anchor.x + c.move.x / 2, anchor.y + c.move.y / 2));
    PostAt(WM_MOUSEMOVE, to);
    PostAt(WM_LBUTTONDOWN, to, MK_LBUTTON);
    PostAt(WM_MOUSEMOVE, CPoint(300, 300)); // after the end: the view's own move
    Command(32854);
    EXPECT_EQ(view->GetOrigin(), CPoint(-50 - c.move.x, 250 + c.move.y));
    EXPECT_DOUBLE_EQ(view->GetScale(), c.scale);
    EXPECT_GE(view->draws - draws, 2) << "every move redraws at once";
}

INSTANTIATE_TEST_SUITE_P(Tools, Pan,
                         ::testing::Values(PanCase{"HundredRightAtScale100", 100.0, CPoint(100, 0)},
                                           PanCase{"HundredRightAtScale37", 37.5, CPoint(100, 0)},
                                           PanCase{"FiftyDownFortyLeft", 100.0, CPoint(-40, 50)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewToolTest, PanWithoutAClickMovesNothing)
{
    Frame();
    PostAt(WM_MOUSEMOVE, CPoint(200, 200));
    AfxPostKey(view, VK_ESCAPE);
    Command(32854);
    EXPECT_EQ(view->GetOrigin(), CPoint(-50, 250));
}

// ---- activation

struct FlashCase {
    const char* name;
    int girderClicks;
    bool besides;
    bool active;
};

class PickFlash : public ViewToolTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(PickFlash, EachClickTogglesTheBeamUnderIt)
{
    const FlashCase& c = GetParam();
    Frame();
    doc->SetModifiedFlag(FALSE);
    if (c.besides)
        PostModel(WM_LBUTTONDOWN, 3.0, 2.0, MK_LBUTTON);
    for (int i = 0; i < c.girderClicks; ++i)
        PostModel(WM_LBUTTONDOWN, 3.0, 4.05, MK_LBUTTON);
    PostModel(WM_RBUTTONDOWN, 3.0, 2.0, MK_RBUTTON);
    Command(32851);
    EXPECT_EQ(girder->IsActive() != FALSE, c.active);
    EXPECT_TRUE(sys->FindBeam(1)->IsActive());
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    EXPECT_TRUE(doc->IsModified()) << "the right click ends the tool, it does not cancel it";
}

INSTANTIATE_TEST_SUITE_P(Tools, PickFlash,
                         ::testing::Values(FlashCase{"OnceOff", 1, false, false},
                                           FlashCase{"TwiceOnAgain", 2, false, true},
                                           FlashCase{"ThriceOff", 3, false, false},
                                           FlashCase{"BesideEveryBeamNothing", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewToolTest, AnInactiveBeamIsLeftOutOfTheCalculation)
{
    Frame();
    PostModel(WM_LBUTTONDOWN, 6.05, 2.0, MK_LBUTTON);
    PostModel(WM_RBUTTONDOWN, 3.0, 2.0, MK_RBUTTON);
    Command(32851);
    ASSERT_FALSE(sys->FindBeam(3)->IsActive());
    EXPECT_TRUE(lc->NeedsCalculation());
}

// ---- dimension chains

struct ChainCase {
    const char* name;
    UINT command;
    // Clicks in model units; a click beside every node adds nothing.
    std::vector<std::pair<double, double>> clicks;
    double lineX, lineY; // where the dimension line is placed
    int points;          // of the chain made, 0: none
    int type;
    double distance;
};

class Chains : public ViewToolTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(Chains, ClicksOnNodesMakeAChainBoundToThem)
{
    const ChainCase& c = GetParam();
    Frame();
    for (const auto& p : c.clicks)
        PostModel(WM_LBUTTONDOWN, p.first, p.second, MK_LBUTTON);
    PostModel(WM_RBUTTONDOWN, 3.0, 2.0, MK_RBUTTON);
    if (c.points) {
        PostModel(WM_MOUSEMOVE, c.lineX, c.lineY);
        PostModel(WM_LBUTTONDOWN, c.lineX, c.lineY, MK_LBUTTON);
    }
    Command(c.command);
    ASSERT_NE(ChainList(), nullptr);
    if (!c.points) {
        EXPECT_TRUE(ChainList()->IsEmpty());
        return;
    }
    ASSERT_EQ(ChainList()->GetCount(), 1);
    auto* chain = static_cast<CMassKette*>(ChainList()->GetHead());
    EXPECT_EQ(chain->GetCount(), c.points);
    EXPECT_EQ(chain->GetTyp(), c.type);
    EXPECT_NEAR(chain->GetDistanz(), c.distance, 1e-9);
    auto* first = dynamic_cast<CWgvMassPunkt*>(chain->GetPunkt(0));
    ASSERT_NE(first, nullptr) << "the points are bound to nodes";
    EXPECT_TRUE(view->AreChainsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, Chains,
    ::testing::Values(ChainCase{"HorizontalOverTheGirder", ID_INPUT_KETTE_HOR, {{0.05, 4.05}, {6.05, 3.95}}, 3.0, 5.0,
                                2, 0, 1.0},
                      ChainCase{"VerticalBesideTheColumn", ID_INPUT_KETTE_VER, {{6.0, 0.0}, {6.0, 4.0}}, 7.5, 2.0, 2, 1,
                                -1.5},
                      ChainCase{"ThreeNodesWithAMissBetween", ID_INPUT_KETTE_WAHR,
                                {{0.0, 0.0}, {3.0, 2.0}, {0.0, 4.0}, {6.0, 4.0}}, -1.0, 2.0, 3, 2, 1.0},
                      ChainCase{"BesideEveryNodeNothing", ID_INPUT_KETTE_HOR, {{3.0, 2.0}, {1.0, 1.0}}, 0, 0, 0, 0, 0},
                      ChainCase{"OneNodeNothing", ID_INPUT_KETTE_HOR, {{0.0, 0.0}}, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewToolTest, TheNodeUnderTheCursorIsHighlighted)
{
    Frame();
    CInputMassKette tool(sys, 0);
    PostModel(WM_MOUSEMOVE, 0.05, 4.05);
    PostModel(WM_MOUSEMOVE, 3.0, 2.0);
    PostModel(WM_MOUSEMOVE, 6.0, 4.1);
    AfxPostKey(view, VK_ESCAPE);
    EXPECT_EQ(tool.GetMarkedNode(), nullptr);
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), ID_INPUT_KETTE_HOR);
    ASSERT_NE(tool.GetMarkedNode(), nullptr);
    EXPECT_DOUBLE_EQ(tool.GetMarkedNode()->GetX(), 6.0);
    EXPECT_DOUBLE_EQ(tool.GetMarkedNode()->GetY(), 4.0);
    CInputMassKette away(sys, 0);
    PostModel(WM_MOUSEMOVE, 0.0, 0.0);
    PostModel(WM_MOUSEMOVE, 3.0, 2.0);
    AfxPostKey(view, VK_ESCAPE);
    away.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), ID_INPUT_KETTE_HOR);
    EXPECT_EQ(away.GetMarkedNode(), nullptr) << "leaving the node forgets it";
}

} // namespace
