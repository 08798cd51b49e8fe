// The beam tools driven through the view with synthetic input and scripted
// dialogs: splits, hinges, section values, stiffness drags, beam drags and
// the delete tool.
#include "app/settings/settingsres.h"
#include "app/tools/tests/edittools_fixture.h"
#include "model/wgvmasspunkt.h"
#include "pages/massketten.h"

#include <algorithm>

using edittest::EditToolTest;

namespace {

// Lengths of the beams on the girder's line y = 4, sorted.
std::vector<double> GirderParts(CWgvSystem* sys)
{
    std::vector<double> v;
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;) {
        CWgvBalken* b = sys->GetBeamList().GetNext(pos);
        // Both ends must lie on the line. A column has only its top at y = 4 and is left out, so
        // the uncut portal yields the single length 6.
        if (std::fabs(b->GetStartVertex()->GetY() - 4.0) < 1e-9 && std::fabs(b->GetEndVertex()->GetY() - 4.0) < 1e-9)
            v.push_back(b->GetLength());
    }
    std::sort(v.begin(), v.end());
    return v;
}

// ---------------------------------------------------------------- splits

struct SplitCase {
    const char* name;
    UINT command;
    bool picked; // picked in the view, else clicked
    // Expected lengths in ascending order, because GirderParts sorts what it finds.
    std::vector<double> parts;
};

class Splits : public EditToolTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(Splits, TheGirderOfSixMetres)
{
    const SplitCase& c = GetParam();
    ShowPortal();
    // Input is scripted ahead and used up by the command that follows. The click lies 0.05 above
    // the girder and must still pick it.
    if (c.picked)
        view->SetPickedBeam(girder);
    else
        Down(1.0, 4.05);
    Command(c.command);
    const std::vector<double> parts = GirderParts(sys);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_NEAR(parts[i], c.parts[i], 1e-9) << i;
    // The portal has 3 beams and 4 nodes. With n parts in place of the girder there are 2 + n
    // beams and n - 1 new nodes, so thirds end at 5 beams and 6 nodes.
    EXPECT_EQ(sys->NoOfBeams(), 2 + static_cast<int>(c.parts.size()));
    EXPECT_EQ(sys->NoOfKnodes(), 4 + static_cast<int>(c.parts.size()) - 1);
    // The split in three reports a piece it cannot find in a message box, so an empty list shows
    // that the second cut was made.
    EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
}

INSTANTIATE_TEST_SUITE_P(Beam, Splits,
                         ::testing::Values(SplitCase{"halve_picked", 32809, true, {3.0, 3.0}},
                                           SplitCase{"halve_clicked", 32809, false, {3.0, 3.0}},
                                           SplitCase{"third_picked", 32810, true, {2.0, 2.0, 2.0}},
                                           SplitCase{"third_clicked", 32810, false, {2.0, 2.0, 2.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- hinges

struct HingeCase {
    const char* name;
    UINT command;
    // How often the beam is picked and the command sent.
    int runs;
    int hingeA, hingeB;
};

class Hinges : public EditToolTest, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(Hinges, OnThePickedGirder)
{
    const HingeCase& c = GetParam();
    ShowPortal();
    // The girder is picked anew for each run, because the tool toggles once and ends when it
    // starts with a beam.
    for (int i = 0; i < c.runs; ++i) {
        view->SetPickedBeam(girder);
        Command(c.command);
    }
    EXPECT_EQ(girder->GetHingeA(), c.hingeA);
    EXPECT_EQ(girder->GetHingeB(), c.hingeB);
}

// The second run at B takes the hinge away again, 0 to 1 to 0. Both 32806 and 32811 pass selector
// 0 and so act on end A.
INSTANTIATE_TEST_SUITE_P(Beam, Hinges,
                         ::testing::Values(HingeCase{"end_a", 32811, 1, 1, 0}, HingeCase{"end_b", 32822, 1, 0, 1},
                                           HingeCase{"end_b_twice_is_back", 32822, 2, 0, 0},
                                           HingeCase{"unsent_command_end_a", 32806, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stays in the click branch, where the selector plays no part: 32806 stands for end A, yet the
// girder changes at B. Three hits there go 0, 1, 0, 1, and the one hit on the column sets its end
// A.
TEST_F(EditToolTest, HingeToolWithoutABeamTogglesAtEveryClickUntilCancelled)
{
    ShowPortal();
    Down(5.5, 4.0);  // end B of the girder
    Down(0.2, 2.0);  // column (0,0)-(0,4): nearer its start
    Down(5.0, 4.02); // end B again
    Down(5.2, 4.0);
    Right(3, 3);
    Command(32806);
    EXPECT_EQ(girder->GetHingeA(), 0);
    EXPECT_EQ(girder->GetHingeB(), 1) << "three clicks at B";
    CWgvBalken* column = sys->PickBeam(0, 1);
    EXPECT_EQ(column->GetHingeA(), 1);
    EXPECT_EQ(column->GetHingeB(), 0);
}

// ---------------------------------------------------------------- section values

TEST_F(EditToolTest, SectionValuesGoToThePickedBeamAndTheSet)
{
    ShowPortal();
    CWgvBalken* column = sys->PickBeam(0, 1);
    CWgvBalken* other = sys->PickBeam(6, 1);
    // The set holds the left column only, so the values must reach it as well as the picked
    // girder, while the right column keeps its 100.
    view->SetSelection(new CWgvSelection(sys, column));
    double shownA = 0.0;
    // The field is read before the new text goes in, so shownA tells what the dialog took from the
    // girder.
    AfxScript()
        .Dialog(IDD_BEAM_SECTION)
        .Do([&](CWnd* w) {
            CString t;
            w->GetDlgItemText(IDC_SECTION_A, t);
            shownA = std::atof(t.GetString());
        })
        .Text(IDC_SECTION_A, "75")
        .Text(IDC_SECTION_IY, "12345")
        .Click(IDOK);
    view->SetPickedBeam(girder);
    Command(32819);
    EXPECT_DOUBLE_EQ(shownA, 100.0);
    EXPECT_DOUBLE_EQ(girder->GetA(), 75.0);
    EXPECT_DOUBLE_EQ(girder->GetIy(), 12345.0);
    EXPECT_DOUBLE_EQ(column->GetA(), 75.0);
    EXPECT_DOUBLE_EQ(other->GetA(), 100.0);
}

TEST_F(EditToolTest, SectionValuesCancelledChangeNothing)
{
    ShowPortal();
    // The typed 75 must be lost, since the tool applies the dialog only on IDOK.
    AfxScript().Dialog(IDD_BEAM_SECTION).Text(IDC_SECTION_A, "75").Click(IDCANCEL);
    view->SetPickedBeam(girder);
    Command(32819);
    EXPECT_DOUBLE_EQ(girder->GetA(), 100.0);
}

// ---------------------------------------------------------------- stiffness

std::vector<CString> g_messages;

// Catches the system's messages in g_messages so that tests can count them and check their order.
class Stiffness : public EditToolTest {
protected:
    void SetUp() override
    {
        EditToolTest::SetUp();
        // The list lives as long as the program, so messages of an earlier test would otherwise be
        // counted here.
        g_messages.clear();
        WgvSetMessageHook([](const CString& text) { g_messages.push_back(text); });
    }
    void TearDown() override
    {
        // The hook goes first, so that nothing said during the base teardown lands in the list.
        WgvSetMessageHook(nullptr);
        EditToolTest::TearDown();
    }
};

struct StiffCase {
    const char* name;
    UINT command;
    // Passed to SetOnlineMode; the case with 0 runs the tool live and is the one that expects
    // messages.
    int online;
    double up;          // the first vertical step (m)
    double e, iy, a;    // afterwards
    size_t messages;
};

class StiffnessDrags : public Stiffness, public ::testing::WithParamInterface<StiffCase> {};

// Pick the girder at (3, 4), one vertical step, one sideways step, click.
TEST_P(StiffnessDrags, ByThePickedEPerVerticalStep)
{
    const StiffCase& c = GetParam();
    ShowPortal();
    doc->SetOnlineMode(c.online);
    Down(3.0, 4.0);
    Move(3.0, 4.0 + c.up);
    // This step has no vertical part, so the stiffness must stay as the first step left it. In
    // live mode it still causes a calculation.
    Move(4.0, 4.0 + c.up);
    Down(4.0, 4.0 + c.up);
    Command(c.command);
    EXPECT_DOUBLE_EQ(girder->GetE(), c.e);
    EXPECT_DOUBLE_EQ(girder->GetIy(), c.iy);
    EXPECT_DOUBLE_EQ(girder->GetA(), c.a);
    EXPECT_EQ(g_messages.size(), c.messages);
    if (!g_messages.empty()) {
        // The order follows Recalculate, which builds before it calculates.
        EXPECT_EQ(g_messages[0], "no internal solver");
        EXPECT_EQ(g_messages[1], "CalcSystem:: no internal solver");
    }
}

// The girder starts with E = 210000, and a step is worth the same amount: up gives 420000, down
// would give 0 and stops at 0.1 instead. A bending step leaves Iy at 1 and A at 100; an axial step
// leaves A at 1 and Iy at 10000.
INSTANTIATE_TEST_SUITE_P(
    Beam, StiffnessDrags,
    ::testing::Values(StiffCase{"bending_up_doubles_e", 32837, 1, 1.0, 420000.0, 1.0, 100.0, 0},
                      StiffCase{"bending_down_to_the_floor", 32837, 1, -1.0, 0.1, 1.0, 100.0, 0},
                      StiffCase{"axial_up", 32838, 1, 0.5, 420000.0, 10000.0, 1.0, 0},
                      // pick and two moves, each rebuilding and calculating
                      StiffCase{"live_asks_the_system", 32837, 0, 1.0, 420000.0, 1.0, 100.0, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// No click is scripted: with a beam picked, the dialog opens from BeginInput. The Do step records
// that it appeared, and nothing pending means the script was used up.
TEST_F(Stiffness, OnAPickedBeamTheSliderDialogOpensInLiveMode)
{
    ShowPortal();
    bool opened = false;
    AfxScript().Dialog(IDD_BEAM_SLIDERS).Do([&](CWnd*) { opened = true; }).Click(IDOK);
    view->SetPickedBeam(girder);
    Command(32837);
    EXPECT_TRUE(opened);
    EXPECT_EQ(AfxScript().Pending(), 0);
}

// ---------------------------------------------------------------- beam drags

struct MoveBeamCase {
    const char* name;
    bool picked;
    bool cancel;
    double dx;
};

class BeamDrags : public EditToolTest, public ::testing::WithParamInterface<MoveBeamCase> {};

// A picked girder is dragged from its middle at x = 3, the other from the click at x = 2. Two
// steps of 0.5 follow in either case, so both shift by 1 m and only the mouse's way counts, not
// where it began.
TEST_P(BeamDrags, TheGirderByOneMetre)
{
    const MoveBeamCase& c = GetParam();
    ShowPortal();
    CWgvVertex* b = NodeAt(0, 4);
    CWgvVertex* cc = NodeAt(6, 4);
    CWgvBalken* column = sys->PickBeam(0, 1);
    if (c.picked) {
        view->SetPickedBeam(girder);
        Move(3.0, 4.0); // the drag starts at the middle
    } else {
        Down(2.0, 4.0);
    }
    Move(c.picked ? 3.5 : 2.5, 4.0);
    Move(c.picked ? 4.0 : 3.0, 4.0);
    // The closing click is at (3, 3), yet the girder must stay at y = 4: a click during the drag
    // ends it without being a step.
    if (c.cancel)
        Right(3, 3);
    else
        Down(3, 3);
    Command(32821);
    EXPECT_NEAR(b->GetX(), c.dx, 1e-9);
    EXPECT_NEAR(cc->GetX(), 6.0 + c.dx, 1e-9);
    EXPECT_NEAR(b->GetY(), 4.0, 1e-9);
    // The column sharing the node follows it.
    EXPECT_NEAR(column->GetLength(), std::hypot(c.dx, 4.0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Beam, BeamDrags,
                         ::testing::Values(MoveBeamCase{"picked_then_clicked", true, false, 1.0},
                                           MoveBeamCase{"started_by_its_pick", false, false, 1.0},
                                           MoveBeamCase{"cancel_returns_both_nodes", true, true, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- delete

TEST_F(EditToolTest, DeleteToolRemovesABeamAsTheViewDoesHintFirst)
{
    ShowPortal();
    CWgvVertex* foot = NodeAt(0, 0);
    CWgvVertex* corner = NodeAt(0, 4);
    CObList* chains = doc->GetMassKetten();
    // One chain hangs on the foot, which goes with the column, and one on the corner, which the
    // girder still uses. Only the second may survive.
    auto* onFoot = new CMassKette(new CWgvMassPunkt(foot), new CWgvMassPunkt(NodeAt(6, 0)));
    auto* onCorner = new CMassKette(new CWgvMassPunkt(corner), new CWgvMassPunkt(NodeAt(6, 4)));
    chains->AddTail(onFoot);
    chains->AddTail(onCorner);
    CWgvBalken* column = sys->PickBeam(0, 1);
    view->SetPickedBeam(column);
    // Cleared so that the first entry is the first hint of the deletion itself.
    hintView->hints.clear();
    Command(32818);
    // From here on column and foot are only looked up as pointers, which needs nothing from the
    // objects behind them.
    EXPECT_FALSE(sys->GetBeamList().Find(column));
    ASSERT_FALSE(hintView->hints.empty());
    EXPECT_EQ(hintView->hints.front().first, HINT_BEAM_REMOVING);
    EXPECT_FALSE(sys->GetNodeList().Find(foot)) << "no beam uses the foot";
    EXPECT_TRUE(sys->GetNodeList().Find(corner));
    ASSERT_EQ(chains->GetCount(), 1);
    EXPECT_EQ(chains->GetHead(), onCorner);
}

TEST_F(EditToolTest, DeleteToolTakesTheBeamsLoadsWithIt)
{
    ShowPortal();
    ASSERT_TRUE(picture->HoldsLoad(load));
    Down(3.0, 4.0);
    Command(32818);
    EXPECT_EQ(sys->NoOfBeams(), 2);
    EXPECT_FALSE(picture->HoldsLoad(load));
    // Each remaining column keeps its two nodes in use, so removing the girder frees none of the
    // four.
    EXPECT_EQ(sys->NoOfKnodes(), 4);
}

// The corner also touches the girder and the column, but the node is picked first. It is in use
// and stays, and no beam is taken in its place.
TEST_F(EditToolTest, DeleteToolLeavesANodeBeamsUseAndEnds)
{
    ShowPortal();
    Down(0.0, 4.0);
    Down(3.0, 4.0); // never reached: the first click ends the tool
    Command(32818);
    EXPECT_EQ(sys->NoOfBeams(), 3);
    EXPECT_EQ(sys->NoOfKnodes(), 4);
    // The idle text in the status line shows that the tool has ended.
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

TEST_F(EditToolTest, DeleteToolRemovesAFreeNode)
{
    ShowPortal();
    auto* lonely = new CWgvVertex(3.0, 1.0, 0.0, 99);
    sys->AddNodeObject(lonely);
    // The point (3, 1) is far from the girder at y = 4 and the columns at x = 0 and x = 6, so only
    // the free node can be hit.
    Down(3.0, 1.0);
    Command(32818);
    EXPECT_FALSE(sys->GetNodeList().Find(lonely));
    EXPECT_EQ(sys->NoOfBeams(), 3);
}

} // namespace
