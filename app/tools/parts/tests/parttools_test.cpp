// The component tools driven through the view with synthetic input: move,
// rotate about a node or a point, and copy.
#include "app/tools/tests/edittools_fixture.h"

using edittest::EditToolTest;

namespace {

class PartTest : public EditToolTest {
protected:
    // The girder as a component.
    void ShowPortalWithPart()
    {
        ShowPortal();
        part = new CBauteil;
        // The columns stay outside the component though they share its nodes (0, 4) and (6, 4).
        part->AddBeam(girder);
        sys->AddPart(part);
    }
    CBauteil* part = nullptr;
};

// ---------------------------------------------------------------- rotation

struct RotateCase {
    const char* name;
    double pivotX, pivotY;               // the pivot click
    std::vector<std::pair<double, double>> moves;
    bool cancel;
    double cx, cy;                       // the girder's end (6, 4) afterwards
};

class Rotations : public PartTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(Rotations, TheGirderAboutItsCorner)
{
    const RotateCase& c = GetParam();
    ShowPortalWithPart();
    // Fetched before the turn, as a lookup by the old position would not find the moved nodes
    // afterwards.
    CWgvVertex* b = NodeAt(0, 4);
    CWgvVertex* end = NodeAt(6, 4);
    view->SetPickedComponent(part);
    // The mouse input is queued first because the tool runs inside Command below and takes it from
    // there; this first press chooses the pivot.
    Down(c.pivotX, c.pivotY);
    for (const auto& m : c.moves)
        Move(m.first, m.second);
    // In the second phase a left press ends the turn without reading its position, so (0, 0) does
    // not move the girder.
    if (c.cancel)
        Right(0, 0);
    else
        Down(0, 0);
    Command(32845);
    EXPECT_NEAR(end->GetX(), c.cx, 1e-9);
    EXPECT_NEAR(end->GetY(), c.cy, 1e-9);
    // The pivot must not move when it is itself a node of the component.
    if (c.pivotX == 0.0 && c.pivotY == 4.0) {
        EXPECT_NEAR(b->GetX(), 0.0, 1e-9);
        EXPECT_NEAR(b->GetY(), 4.0, 1e-9);
    }
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

// The girder turns by the cursor's angle about the pivot. From (0, 4) the cursor at (0, 6) stands
// at 90 degrees, so the end's arm (6, 0) becomes (0, 6) and the end lies at (0, 10). The moves to
// (1, 5), (0, 6) and (2, 4) give 45, 90 and 0 degrees and so end where they began. About (3, 4)
// the arm is (3, 0) and the end comes to (3, 7).
INSTANTIATE_TEST_SUITE_P(
    Part, Rotations,
    ::testing::Values(RotateCase{"to_ninety_degrees", 0.0, 4.0, {{0.0, 6.0}}, false, 0.0, 10.0},
                      RotateCase{"to_ninety_and_back", 0.0, 4.0, {{1.0, 5.0}, {0.0, 6.0}, {2.0, 4.0}}, false, 6.0, 4.0},
                      RotateCase{"ninety_then_cancel_restores", 0.0, 4.0, {{0.0, 6.0}}, true, 6.0, 4.0},
                      RotateCase{"about_a_free_point", 3.0, 4.0, {{3.0, 7.0}}, false, 3.0, 7.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- move

TEST_F(PartTest, MoveChangesTheBeamsOutsideThatShareItsNodes)
{
    ShowPortalWithPart();
    CWgvBalken* column = sys->PickBeam(0, 1);
    view->SetPickedComponent(part);
    Move(0.5, 0.0);
    Move(1.0, 0.0);
    Down(1.0, 0.0);
    Command(32844);
    EXPECT_NEAR(NodeAt(1, 4)->GetX(), 1.0, 1e-9);
    EXPECT_NEAR(NodeAt(7, 4)->GetX(), 7.0, 1e-9);
    // The foot stays at (0, 0) while the top goes to (1, 4), so the column leans and grows from 4
    // to about 4.12.
    EXPECT_NEAR(column->GetLength(), std::hypot(1.0, 4.0), 1e-9);
    EXPECT_NEAR(column->GetAngle(), std::atan2(4.0, 1.0), 1e-9);
}

TEST_F(PartTest, MoveCancelledKeepsTheComponentWhereTheDragLeftIt)
{
    ShowPortalWithPart();
    view->SetPickedComponent(part);
    Move(1.0, 0.5);
    Right(1.0, 0.5);
    Command(32844);
    EXPECT_NE(NodeAt(1, 4.5), nullptr);
    EXPECT_NE(NodeAt(7, 4.5), nullptr);
}

TEST_F(PartTest, MoveWithoutAComponentDoesNothingUntilCancelled)
{
    // The component is in the system but not picked in the view, so the tool gets none and waits
    // through the presses.
    ShowPortalWithPart();
    Down(3.0, 4.0);
    Move(5.0, 5.0);
    Down(5.0, 5.0);
    Right(5.0, 5.0);
    Command(32844);
    EXPECT_NE(NodeAt(0, 4), nullptr);
    EXPECT_NE(NodeAt(6, 4), nullptr);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

// ---------------------------------------------------------------- copy

struct CopyCase {
    const char* name;
    bool component; // the set holds the component, else only a beam
    bool cancel;
    int beams, nodes, parts;
};

class Copies : public PartTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(Copies, OfTheFirstComponentOfTheSet)
{
    const CopyCase& c = GetParam();
    ShowPortalWithPart();
    // The cast gives both branches of the conditional the common type, a pointer to CObject.
    auto* set = new CWgvSelection(sys, c.component ? static_cast<CObject*>(part) : sys->PickBeam(0, 1));
    view->SetSelection(set);
    Move(0.0, 2.5);
    Move(0.0, 5.0);
    if (c.cancel)
        Right(0.0, 5.0);
    else {
        Down(0.0, 5.0);
        Right(0.0, 5.0); // a set without a component still waits for it
    }
    Command(32847);
    EXPECT_EQ(sys->NoOfBeams(), c.beams);
    EXPECT_EQ(sys->NoOfKnodes(), c.nodes);
    EXPECT_EQ(sys->GetParts().GetCount(), c.parts);
    // Four beams mean the copy was placed; it was added last and so is the tail, at a height of 4
    // + 5 = 9.
    if (c.beams == 4) {
        CWgvBalken* copy = sys->GetBeamList().GetTail();
        EXPECT_NEAR(copy->GetStartVertex()->GetY(), 9.0, 1e-9);
        EXPECT_NEAR(copy->GetEndVertex()->GetY(), 9.0, 1e-9);
        EXPECT_NEAR(copy->GetLength(), 6.0, 1e-9);
        EXPECT_NE(copy, girder);
    }
}

// The portal has three beams and four nodes; a girder copy brings one beam and two nodes of its
// own.
INSTANTIATE_TEST_SUITE_P(Part, Copies,
                         ::testing::Values(CopyCase{"placed_five_metres_up", true, false, 4, 6, 2},
                                           CopyCase{"cancelled_adds_nothing", true, true, 3, 4, 1},
                                           CopyCase{"set_without_component_waits", false, false, 3, 4, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
