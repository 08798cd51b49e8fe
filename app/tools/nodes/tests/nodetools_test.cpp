// The node tools driven through the view with synthetic input and scripted
// dialogs: supports, node drags, nodal loads.
#include "app/loads/loadids.h"
#include "app/settings/settingsres.h"
#include "app/tools/tests/edittools_fixture.h"
#include "model/wgvlastpunkt.h"

using edittest::EditToolTest;

namespace {

// ---------------------------------------------------------------- supports

struct SupportCase {
    const char* name;
    bool supported;      // the clamped foot (0, 0), else the free corner (0, 4)
    UINT command;
    // Answers to the message boxes that come before the spring dialog, in order.
    std::vector<int> boxes;
    const char* dialog;  // "cancel", "free", "spring" or none
    int kind;            // the support's kind afterwards, 0 none, -1 the old one kept, -2 a new spring
    // The texts all boxes must have shown, in order, including the one that follows the dialog.
    std::vector<const char*> texts;
};

const char* kReplace = "Knoten besitzt bereits eine Festhaltung!\nWollen Sie diese ersetzen?";
const char* kFree = "Der Knoten besitzt keine\nFesthaltungen (freier Knoten)!\nWollen Sie das so?";

class Supports : public EditToolTest, public ::testing::WithParamInterface<SupportCase> {};

// Each case starts from a node with or without a support, scripts all answers, runs the command
// once and then compares both the questions asked and the support left on the node.
TEST_P(Supports, KindAndQuestions)
{
    const SupportCase& c = GetParam();
    ShowPortal();
    CWgvVertex* node = c.supported ? NodeAt(0, 0) : NodeAt(0, 4);
    ASSERT_NE(node, nullptr);
    // Kept for comparing pointers only; nothing is read through it, since a replaced support need
    // not exist any more.
    CWgvDof* old = node->GetSupport();
    for (int b : c.boxes)
        AfxScript().MessageBox(b);
    if (c.dialog) {
        // "free" confirms the dialog with nothing entered, which brings up the question about a
        // free node; "spring" enters cx and rz and ticks y as fixed.
        const std::string d = c.dialog;
        CModalAnswer& a = AfxScript().Dialog(IDD_NODE_DOF);
        if (d == "cancel")
            a.Click(IDCANCEL);
        else if (d == "free")
            a.Click(IDOK);
        else
            a.Text(IDC_DOF_CX, "1500").Click(IDC_DOF_Y_FIXED).Text(IDC_DOF_RZ, "20").Click(IDOK);
        // Scripted after the dialog because this question follows its OK, whereas the question
        // about replacing comes before it.
        if (d == "free")
            AfxScript().MessageBox(IDYES);
    }
    view->SetPickedNode(node);
    Command(c.command);
    // Checks that no scripted answer was left over; the texts below check that the questions were
    // the right ones.
    EXPECT_EQ(AfxScript().Pending(), 0);
    std::vector<CString> texts(c.texts.begin(), c.texts.end());
    EXPECT_EQ(AfxScript().messageBoxTexts, texts);
    // For a kept support the same object must still be there, not just one of the same kind; the
    // portal's foot is clamped from the start.
    if (c.kind == -1) {
        EXPECT_EQ(node->GetSupport(), old);
        ASSERT_NE(node->GetSupport(), nullptr);
        EXPECT_EQ(node->GetSupport()->GetKind(), ID_SUPPORT_CLAMPED);
    } else if (c.kind == 0) {
        EXPECT_EQ(node->GetSupport(), nullptr);
    } else if (c.kind == -2) {
        ASSERT_NE(node->GetSupport(), nullptr);
        EXPECT_NE(node->GetSupport(), old);
    } else {
        ASSERT_NE(node->GetSupport(), nullptr);
        EXPECT_EQ(node->GetSupport()->GetKind(), c.kind);
    }
    // 1500 and 20 come back as typed, and the direction ticked as fixed reads -1.
    if (c.dialog && std::string(c.dialog) == "spring") {
        EXPECT_DOUBLE_EQ(node->GetSupport()->GetC1(), 1500.0);
        EXPECT_DOUBLE_EQ(node->GetSupport()->GetC2(), -1.0);
        EXPECT_DOUBLE_EQ(node->GetSupport()->GetC6(), 20.0);
    }
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

// The case of a yes followed by Cancel is the one that fails if the old support is removed as soon
// as the question is answered. The rows give commands as numbers and expected kinds by name, which
// ties the two together.
INSTANTIATE_TEST_SUITE_P(
    Node, Supports,
    ::testing::Values(
        SupportCase{"clamped_on_a_free_node", false, 32816, {}, nullptr, ID_SUPPORT_CLAMPED, {}},
        SupportCase{"horizontally_movable", false, 32813, {}, nullptr, ID_SUPPORT_HMOVABLE, {}},
        SupportCase{"vertically_movable", false, 32814, {}, nullptr, ID_SUPPORT_VMOVABLE, {}},
        SupportCase{"fixed", false, 32815, {}, nullptr, ID_SUPPORT_FIXED, {}},
        SupportCase{"no_keeps_the_old_support", true, 32815, {IDNO}, nullptr, -1, {kReplace}},
        SupportCase{"yes_replaces_it", true, 32815, {IDYES}, nullptr, ID_SUPPORT_FIXED, {kReplace}},
        SupportCase{"yes_then_cancel_in_the_spring_dialog_keeps_it", true, 32817, {IDYES}, "cancel", -1, {kReplace}},
        SupportCase{"yes_then_free_node_frees_it", true, 32817, {IDYES}, "free", 0, {kReplace, kFree}},
        SupportCase{"spring_from_the_dialog_values", false, 32817, {}, "spring", -2, {}},
        SupportCase{"spring_replacing_a_support", true, 32817, {IDYES}, "spring", -2, {kReplace}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditToolTest, SupportPickedByAClickWhenNoneWasPicked)
{
    ShowPortal();
    // Slightly off the corner (0, 4), so the pick tolerance has to find it.
    Down(0.1, 4.05);
    Command(32816);
    ASSERT_NE(NodeAt(0, 4)->GetSupport(), nullptr);
    EXPECT_EQ(NodeAt(0, 4)->GetSupport()->GetKind(), ID_SUPPORT_CLAMPED);
}

// ---------------------------------------------------------------- node drags

struct DragCase {
    const char* name;
    int end; // 0 click then OK, 1 click then Cancel in the dialog, 2 right click
    double x, y;
};

class NodeDrags : public EditToolTest, public ::testing::WithParamInterface<DragCase> {};

// The first click picks the foot, the two moves drag it and the last input ends the drag.
// Everything is queued before the command runs.
TEST_P(NodeDrags, FromTheFootToTwoOne)
{
    const DragCase& c = GetParam();
    ShowPortal();
    CWgvVertex* foot = NodeAt(0, 0);
    CWgvBalken* column = sys->PickBeam(0, 2);
    // A right click goes through CancelInput, which does not call the correction, so that case has
    // no answer to prepare.
    if (c.end == 2)
        CorrectionFails();
    else
        CorrectionAnswers(c.end == 0);
    Down(0, 0);
    Move(1, 0.5);
    Move(2, 1);
    if (c.end == 2)
        Right(2, 1);
    else
        Down(2, 1);
    Command(32812);
    EXPECT_NEAR(foot->GetX(), c.x, 1e-9);
    EXPECT_NEAR(foot->GetY(), c.y, 1e-9);
    // The system's geometry follows the node.
    EXPECT_NEAR(column->GetLength(), std::hypot(c.x - 0.0, 4.0 - c.y), 1e-9);
    if (c.end != 2) {
        // The correction is asked once, with the place before the drag as start and the last
        // dragged place as end, not with the steps in between.
        EXPECT_EQ(corrections, 1);
        EXPECT_NEAR(seenStart.first, 0.0, 1e-9);
        EXPECT_NEAR(seenStart.second, 0.0, 1e-9);
        EXPECT_NEAR(seenEnd.first, 2.0, 1e-9);
        EXPECT_NEAR(seenEnd.second, 1.0, 1e-9);
        // The step of the last move, not the whole way.
        EXPECT_EQ(statusAtCorrection, "Verschiebung: x =   1.000 m, y =   0.500 m");
    }
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

INSTANTIATE_TEST_SUITE_P(Node, NodeDrags,
                         ::testing::Values(DragCase{"ok_keeps_the_end", 0, 2.0, 1.0},
                                           DragCase{"cancel_in_the_dialog_returns", 1, 0.0, 0.0},
                                           DragCase{"right_click_keeps_the_dragged_place", 2, 2.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is clicked first: the drag is anchored at the node's own coordinates, so the single move
// from (6, 4) to (7, 5) already counts as a full step. The correction of (0.5, -0.25) then gives
// (7.5, 4.75).
TEST_F(EditToolTest, NodeDragOfAPickedNodeStartsAtOnceAndTakesTheCorrection)
{
    ShowPortal();
    CWgvVertex* corner = NodeAt(6, 4);
    CorrectionAnswers(true, 0.5, -0.25);
    view->SetPickedNode(corner);
    Move(7, 5);
    // With the drag already running, this first click ends it instead of picking a node.
    Down(7, 5);
    Command(32812);
    EXPECT_NEAR(corner->GetX(), 7.5, 1e-9);
    EXPECT_NEAR(corner->GetY(), 4.75, 1e-9);
}

struct SetDragCase {
    const char* name;
    int end; // 0 OK with a correction of (1, 0), 1 Cancel in the dialog, 2 right click
    double footX, footY;  // the dragged foot afterwards
    // The same shift is expected of both girder nodes, (0, 4) and (6, 4).
    double shiftX, shiftY; // the set's nodes moved by
};

class NodeDragsWithASet : public EditToolTest, public ::testing::WithParamInterface<SetDragCase> {};

// The girder's nodes are the set; the foot (0, 0) is dragged to (2, 1).
TEST_P(NodeDragsWithASet, TheSetMovesByTheCorrectionOnly)
{
    const SetDragCase& c = GetParam();
    ShowPortal();
    CWgvVertex* foot = NodeAt(0, 0);
    CWgvVertex* b = NodeAt(0, 4);
    CWgvVertex* cc = NodeAt(6, 4);
    CWgvVertex* d = NodeAt(6, 0);
    // The set holds only the girder and supplies its two end nodes; the dragged foot is not among
    // them.
    view->SetSelection(new CWgvSelection(sys, girder));
    if (c.end == 2)
        CorrectionFails();
    else
        CorrectionAnswers(c.end == 0, 1.0, 0.0);
    Down(0, 0);
    Move(2, 1);
    if (c.end == 2)
        Right(2, 1);
    else
        Down(2, 1);
    Command(32812);
    EXPECT_NEAR(foot->GetX(), c.footX, 1e-9);
    EXPECT_NEAR(foot->GetY(), c.footY, 1e-9);
    EXPECT_NEAR(b->GetX(), 0.0 + c.shiftX, 1e-9);
    EXPECT_NEAR(b->GetY(), 4.0 + c.shiftY, 1e-9);
    EXPECT_NEAR(cc->GetX(), 6.0 + c.shiftX, 1e-9);
    EXPECT_NEAR(cc->GetY(), 4.0 + c.shiftY, 1e-9);
    // The right foot is neither dragged nor in the set and must stay where it is.
    EXPECT_NEAR(d->GetX(), 6.0, 1e-9);
    EXPECT_NEAR(d->GetY(), 0.0, 1e-9);
}

// With OK the end (2, 1) becomes (3, 1), and the set takes over just the difference (1, 0). With
// Cancel in the dialog the foot goes back from (2, 1) to (0, 0), a difference of (-2, -1). A right
// click leaves the foot at (2, 1) and moves the set by start minus end, again (-2, -1).
INSTANTIATE_TEST_SUITE_P(Node, NodeDragsWithASet,
                         ::testing::Values(SetDragCase{"ok_with_a_correction", 0, 3.0, 1.0, 1.0, 0.0},
                                           SetDragCase{"cancel_in_the_dialog", 1, 0.0, 0.0, -2.0, -1.0},
                                           SetDragCase{"right_click", 2, 2.0, 1.0, -2.0, -1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- nodal loads

int PlacementsOn(CWgvLoadPicture* picture, CWgvVertex* node, CWgvLast* load)
{
    int n = 0;
    // The loop runs on pos, which the call moves on, so a null result on the way is not counted
    // and does not end the search early.
    for (POSITION pos = picture->GetHeadPosition(); pos;)
        if (CWgvLast* l = picture->GetNextNodeLoad(pos, node); l == load)
            ++n;
    return n;
}

TEST_F(EditToolTest, NodalLoadOnThePickedNodeInTheActivePicture)
{
    ShowPortal();
    Command(ID_WGV_PICTURE_FIRST);
    CWgvVertex* corner = NodeAt(0, 4);
    AfxScript().Dialog(IDD_POINT_LOAD).Text(IDC_VALUE, "12.5").Click(IDOK);
    view->SetPickedNode(corner);
    const int before = sys->GetNodeLoads().GetCount();
    Command(32840);
    // Asserted before GetTail, which needs a list that is not empty; the new load is expected at
    // its end.
    ASSERT_EQ(sys->GetNodeLoads().GetCount(), before + 1);
    CWgvLast* made = sys->GetNodeLoads().GetTail();
    auto* nodal = dynamic_cast<CWgvKnotenlast*>(made);
    ASSERT_NE(nodal, nullptr);
    EXPECT_EQ(PlacementsOn(picture, corner, made), 1);
    // The foot was not picked, so it must stay without the load.
    EXPECT_EQ(PlacementsOn(picture, NodeAt(0, 0), made), 0);
}

// A set of the girder and its own corner (0, 4), the foot (0, 0) picked:
// every distinct node once, all in the active picture.
TEST_F(EditToolTest, NodalLoadWithASetGoesOncePerNodeIntoTheActivePicture)
{
    ShowPortal();
    Command(ID_WGV_PICTURE_FIRST);
    auto* set = new CWgvSelection(sys, girder);
    // The girder already brings this corner, so the node reaches the tool twice.
    set->Toggle(NodeAt(0, 4));
    view->SetSelection(set);
    AfxScript().Dialog(IDD_POINT_LOAD).Text(IDC_VALUE, "5").Click(IDOK);
    // The foot is not in the set and has to be added to the nodes collected from it, which makes
    // three: (0, 0), (0, 4) and (6, 4).
    view->SetPickedNode(NodeAt(0, 0));
    Command(32840);
    ASSERT_FALSE(sys->GetNodeLoads().IsEmpty());
    CWgvLast* made = sys->GetNodeLoads().GetTail();
    EXPECT_EQ(PlacementsOn(picture, NodeAt(0, 0), made), 1);
    EXPECT_EQ(PlacementsOn(picture, NodeAt(0, 4), made), 1);
    EXPECT_EQ(PlacementsOn(picture, NodeAt(6, 4), made), 1);
    EXPECT_EQ(PlacementsOn(picture, NodeAt(6, 0), made), 0);
    // One load object serves all three nodes, so the system must list it once however often it is
    // placed.
    int inUse = 0;
    for (POSITION pos = sys->GetNodeLoads().GetHeadPosition(); pos;)
        inUse += sys->GetNodeLoads().GetNext(pos) == made;
    EXPECT_EQ(inUse, 1);
    for (CWgvVertex* n : {NodeAt(0, 0), NodeAt(0, 4), NodeAt(6, 4)})
        EXPECT_EQ(n->FindLoadSet(0), nullptr) << "nothing goes into the old-style sets";
}

TEST_F(EditToolTest, NodalLoadCancelledInTheDialogGivesNoTool)
{
    ShowPortal();
    Command(ID_WGV_PICTURE_FIRST);
    AfxScript().Dialog(IDD_POINT_LOAD).Click(IDCANCEL);
    const int before = sys->GetNodeLoads().GetCount();
    const int placements = picture->GetCount();
    // The view is asked for the tool directly, because the null result after a Cancel cannot be
    // seen through Command.
    EXPECT_EQ(view->CreateInputObject(32840), nullptr);
    EXPECT_EQ(sys->GetNodeLoads().GetCount(), before);
    EXPECT_EQ(picture->GetCount(), placements);
}

} // namespace

namespace {

// Pixels other than white within r of a client point of the view's picture.
int InkNear(const QImage* img, CPoint at, int r)
{
    // The square has 2r + 1 pixels a side: 9 pixels for r = 1, a single one for r = 0. Pixels
    // outside the image are skipped and a null image gives 0. The mask drops the alpha byte, so
    // only the colour decides what is white.
    int n = 0;
    for (int y = at.y - r; y <= at.y + r; ++y)
        for (int x = at.x - r; x <= at.x + r; ++x)
            if (img && img->rect().contains(x, y) && (img->pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                ++n;
    return n;
}

struct OutlineCase {
    const char* name;
    int online;
    bool oldLineGone; // live: the view is drawn whole from the model at every step
};

class NodeDragOutline : public EditToolTest, public ::testing::WithParamInterface<OutlineCase> {};

// While the dialog is up the drag's outline shows the column from (2, 1) to (0, 4).
TEST_P(NodeDragOutline, IsVisibleWhileTheDialogIsUp)
{
    ShowPortal();
    doc->SetOnlineMode(GetParam().online);
    // -1 means not measured: if the function is never called, both checks on these counts that
    // apply fail.
    int atNew = -1, atOld = -1;
    QRgb newColour = 0;
    // Captures the test's locals by reference, so it may be called only while this body runs.
    WgvValueCorrection() = [&](CWnd*, double, double, double&, double&) -> BOOL {
        // (1, 2.5) is the middle of the dragged column from (2, 1) to (0, 4), and (0, 2) the
        // middle of the column where it stood before.
        atNew = InkNear(view->GetBackBuffer(), Client(1.0, 2.5), 1);
        atOld = InkNear(view->GetBackBuffer(), Client(0.0, 2.0), 0);
        // Looks one pixel to either side as well, since rounding may put the line beside the
        // computed point; the last pixel that is not white gives the colour.
        for (int dx = -1; dx <= 1; ++dx) {
            const CPoint p = Client(1.0, 2.5);
            const QRgb c = view->GetBackBuffer()->pixel(p.x + dx, p.y) & 0xFFFFFFu;
            if (c != 0xFFFFFFu)
                newColour = c;
        }
        // OK with the end left unchanged.
        return TRUE;
    };
    Down(0, 0);
    Move(1, 0.5);
    Move(2, 1);
    Down(2, 1);
    Command(32812);
    EXPECT_GT(atNew, 0);
    // The start value 0 is black, so this also fails when no coloured pixel was found.
    EXPECT_NE(newColour, 0u) << "red, or cyan over the model's black lines";
    // Only the live mode promises that the old line has gone; in the other mode atOld is measured
    // but not checked.
    if (GetParam().oldLineGone) {
        EXPECT_EQ(atOld, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Node, NodeDragOutline,
                         ::testing::Values(OutlineCase{"live", 0, true}, OutlineCase{"xor_erase_and_draw", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
