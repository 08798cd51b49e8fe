// The arch tools on synthetic mouse input with scripted dialogs: radii,
// centres and apex while dragging, the arches the system builds from them.
#include "app/tools/arches/arcdlg.h"
#include "app/tools/arches/pointedarch.h"
#include "app/tools/arches/roundarch.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/view/tests/view_fixture.h"

#include <cmath>
#include <string>

namespace {

using viewtest::ViewTest;

constexpr double kPi = 3.141592653589793;

struct Pt {
    double x, y;
};

// Mouse events and dialog answers are queued first; Start or Command then runs the tool through
// them, and the checks follow once it has ended. An event posted after Start would come too late.
class ArchTools : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        BeamToolsRegisterResources();
        // x 50 px per metre from -1, y from 7 down to -1.
        Show(-50, 350, 50.0);
    }
    // An answer left over means that a dialog or message the test expected did not come up.
    void TearDown() override
    {
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        ViewTest::TearDown();
    }
    CWgvBalken* Span(Pt a, Pt b)
    {
        CWgvBalken* beam = Beam(Node(a.x, a.y), Node(b.x, b.y));
        return beam;
    }
    void Move(Pt p)
    {
        const CPoint c = Client(p.x, p.y);
        AfxPostMouse(view, WM_MOUSEMOVE, c.x, c.y);
    }
    // The move comes first because the tools take the apex from mouse moves; the click itself just
    // ends the drag or picks a beam.
    void LeftClick(Pt p)
    {
        Move(p);
        const CPoint c = Client(p.x, p.y);
        AfxPostMouse(view, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    }
    void Start(CInputRoundArch& tool, UINT id) { tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), id); }
    std::vector<CWgvVertex*> Nodes()
    {
        std::vector<CWgvVertex*> v;
        for (POSITION pos = sys->GetNodeList().GetHeadPosition(); pos;)
            v.push_back(sys->GetNodeList().GetNext(pos));
        return v;
    }
    std::vector<CString>& Messages() { return AfxScript().messageBoxTexts; }
};

// ---------------------------------------------------------------- circular arch

struct RoundCase {
    const char* name;
    Pt a, b;    // the beam
    // At 50 px per metre a height in steps of 0.02 m falls on a whole pixel, 2.5 m on 125. Other
    // heights could be rounded and miss the 1e-9 tolerance.
    Pt cursor;  // dragged to
    double R;
    Pt centre;
    bool upward;
    // 0 for a beam drawn from right to left as well, since TakeBeam swaps the ends.
    double firstX; // the left end of the tracker
};

class RoundArch : public ArchTools, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundArch, DragGivesRadiusAndCentreAndTheSystemBuildsOnThatCircle)
{
    const RoundCase& c = GetParam();
    CWgvBalken* beam = Span(c.a, c.b);
    sys->Update();
    CInputRoundArch tool(sys);
    tool.SetBeam(beam);
    // Filled inside the dialog step, because Finish drops the tracker as soon as the dialog has
    // closed.
    double R = 0, cx = 0, cy = 0, shownR = 0;
    bool upward = false;
    double firstX = -1;
    CString status;
    AfxScript()
        .Dialog(IDD_ARC)
        .Do([&](CWnd* w) {
            const CArcTracker* t = tool.GetTracker();
            // Leaves just this step when it fails; the checks after Start still run.
            ASSERT_NE(t, nullptr);
            R = t->R;
            cx = t->cx;
            cy = t->cy;
            upward = t->IsUpward();
            firstX = t->x1;
            shownR = static_cast<CArcDlg*>(w)->m_dRadius;
            status = frame->GetMessageText();
        })
        .Text(IDC_ARC_COUNT, "8")
        .Click(IDOK);
    LeftClick(c.cursor);
    Start(tool, 32842);
    EXPECT_NEAR(R, c.R, 1e-9);
    EXPECT_NEAR(shownR, c.R, 1e-9);
    EXPECT_NEAR(cx, c.centre.x, 1e-9);
    EXPECT_NEAR(cy, c.centre.y, 1e-9);
    EXPECT_EQ(upward, c.upward);
    EXPECT_DOUBLE_EQ(firstX, c.firstX);
    CString expect;
    // The rise is measured from the beam, so the case at -0.5 shows 0.50.
    expect.Format("Rundbogen: Radius = %6.2f m, Stich = %6.2f m", c.R, std::fabs(c.cursor.y - c.a.y));
    EXPECT_EQ(status, expect);
    // eight beams, the seven new nodes on the circle at equal angles
    EXPECT_EQ(sys->NoOfBeams(), 8);
    std::vector<CWgvVertex*> nodes = Nodes();
    // Eight beams in a row have nine nodes: both old ends and the seven new ones.
    ASSERT_EQ(nodes.size(), 9u);
    std::vector<double> angles;
    for (CWgvVertex* n : nodes) {
        EXPECT_NEAR(std::hypot(n->GetX() - c.centre.x, n->GetY() - c.centre.y), c.R, 1e-9);
        angles.push_back(std::atan2(n->GetY() - c.centre.y, n->GetX() - c.centre.x));
    }
    // The list need not hold the nodes from end to end, so the angles are sorted before neighbours
    // are compared. For radius 6.25 they run from about 36.87 to 143.13 degrees in eight steps of
    // 13.28.
    std::sort(angles.begin(), angles.end());
    for (size_t i = 2; i < angles.size(); ++i)
        EXPECT_NEAR(angles[i] - angles[i - 1], angles[1] - angles[0], 1e-9);
    EXPECT_EQ(sys->GetParts().GetCount(), 1) << "\"Bauteil erzeugen\" is on by default";
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

// The radius is (25 + h * h) / (2 * h) for these 10 m beams: 31.25 / 5 = 6.25 for h = 2.5 and
// 25.25 / 1 for h = 0.5. The centre lies that far from the apex, at 2.5 - 6.25 = -3.75 or -0.5 +
// 25.25 = 24.75. In the last case a cursor at x = 8 still puts the apex over the middle.
INSTANTIATE_TEST_SUITE_P(
    ArchTools, RoundArch,
    ::testing::Values(RoundCase{"above", {0, 0}, {10, 0}, {5, 2.5}, 6.25, {5, -3.75}, true, 0},
                      RoundCase{"below", {0, 0}, {10, 0}, {4, -0.5}, 25.25, {5, 24.75}, false, 0},
                      RoundCase{"right_to_left_beam", {10, 0}, {0, 0}, {5, 2.5}, 6.25, {5, -3.75}, true, 0},
                      RoundCase{"cursor_off_the_middle", {0, 0}, {10, 0}, {8, 5}, 5, {5, 0}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchTools, WithoutComponentNoneIsMade)
{
    CWgvBalken* beam = Span({0, 0}, {10, 0});
    CInputRoundArch tool(sys);
    tool.SetBeam(beam);
    // The component box is ticked by default, so it has to be cleared here.
    AfxScript().Dialog(IDD_ARC).Text(IDC_ARC_COUNT, "1").Check(IDC_ARC_COMPONENT, BST_UNCHECKED).Click(IDOK);
    LeftClick({5, 2});
    Start(tool, 32842);
    EXPECT_EQ(sys->GetParts().GetCount(), 0);
    EXPECT_EQ(sys->NoOfBeams(), 1) << "one beam between the same two nodes";
    EXPECT_EQ(sys->NoOfKnodes(), 2);
}

TEST_F(ArchTools, CancelChangesNothing)
{
    CWgvBalken* beam = Span({0, 0}, {10, 0});
    CInputRoundArch tool(sys);
    tool.SetBeam(beam);
    AfxScript().Dialog(IDD_ARC).Click(IDCANCEL);
    LeftClick({5, 2});
    Start(tool, 32842);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    // Comparing the pointer shows that the old beam itself is still there, not an equal one built
    // in its place.
    EXPECT_EQ(sys->GetBeamList().GetHead(), beam);
    EXPECT_EQ(sys->NoOfKnodes(), 2);
}

// No beam is set beforehand, so the tool starts in phase 0 and the first click has to find one.
// The second click then ends the drag at a rise of 2.5.
TEST_F(ArchTools, PickedByTheFirstClickFromTheViewsCommand)
{
    Span({0, 0}, {10, 0});
    AfxScript().Dialog(IDD_ARC).Text(IDC_ARC_COUNT, "4").Click(IDOK);
    LeftClick({3, 0.05}); // the beam
    Move({5, 1});
    LeftClick({5, 2.5});
    Command(32842);
    EXPECT_EQ(sys->NoOfBeams(), 4);
    EXPECT_EQ(sys->NoOfKnodes(), 5);
}

// A click without a move finds no computed centre, and Finish returns before it asks for any
// values.
TEST_F(ArchTools, AnArchEndedWithoutAMoveIsRefused)
{
    CWgvBalken* beam = Span({0, 0}, {10, 0});
    CInputRoundArch tool(sys);
    tool.SetBeam(beam);
    AfxScript().MessageBox(IDOK);
    const CPoint c = Client(5, 2);
    AfxPostMouse(view, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON); // no move before
    // The refused click leaves the tool running, so Escape has to end it.
    AfxPostKey(view, VK_ESCAPE);
    Start(tool, 32842);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(tool.GetPhase(), 1) << "still dragging after the message";
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_EQ(sys->GetBeamList().GetHead(), beam);
}

struct SlantCase {
    const char* name;
    UINT id;
};

class NotHorizontal : public ArchTools, public ::testing::WithParamInterface<SlantCase> {};

TEST_P(NotHorizontal, BeamIsRefusedWithTheMessageAndTheInputEnds)
{
    // Rises 3 over 4, an angle of about 0.64, far from the 0 or pi that TakeBeam accepts within
    // 0.001.
    CWgvBalken* beam = Span({0, 0}, {4, 3});
    AfxScript().MessageBox(IDOK);
    view->SetPickedBeam(beam);
    Command(GetParam().id);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Ein Bogen kann nur aus einem waagerechten Balken erzeugt werden.");
    EXPECT_EQ(sys->NoOfBeams(), 1);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

INSTANTIATE_TEST_SUITE_P(ArchTools, NotHorizontal,
                         ::testing::Values(SlantCase{"round", 32842}, SlantCase{"pointed", 32843}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- pointed arch

struct PointedCase {
    const char* name;
    Pt a, b;
    // The height alone, since the pointed arch ignores the cursor's x.
    double cursorY;
    double h, R;
    Pt apex;
};

class PointedArch : public ArchTools, public ::testing::WithParamInterface<PointedCase> {};

TEST_P(PointedArch, RiseNoLowerThanTheHalfSpanAndTheApexNodeOnIt)
{
    const PointedCase& c = GetParam();
    CWgvBalken* beam = Span(c.a, c.b);
    CInputPointedArch tool(sys);
    tool.SetBeam(beam);
    double h = 0, R = 0, shownR = 0;
    Pt apex{0, 0};
    CString status;
    AfxScript()
        .Dialog(IDD_ARC)
        .Do([&](CWnd* w) {
            h = tool.GetRise();
            R = tool.GetRadius();
            apex = {tool.GetApexX(), tool.GetApexY()};
            shownR = static_cast<CArcDlg*>(w)->m_dRadius;
            status = frame->GetMessageText();
        })
        .Text(IDC_ARC_COUNT, "4")
        .Click(IDOK);
    LeftClick({5, c.cursorY});
    Start(tool, 32843);
    EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_NEAR(R, c.R, 1e-9);
    EXPECT_NEAR(shownR, c.R, 1e-9);
    EXPECT_NEAR(apex.x, c.apex.x, 1e-9);
    EXPECT_NEAR(apex.y, c.apex.y, 1e-9);
    CString expect;
    expect.Format("Spitzbogen: Stich=%7.2f m; Radius=%7.2f m", c.h, c.R);
    EXPECT_EQ(status, expect);
    // The count holds for each arc, so 4 gives 8 beams.
    EXPECT_EQ(sys->NoOfBeams(), 8);
    bool apexNode = false;
    for (CWgvVertex* n : Nodes())
        apexNode = apexNode || (std::fabs(n->GetX() - c.apex.x) < 1e-9 && std::fabs(n->GetY() - c.apex.y) < 1e-9);
    EXPECT_TRUE(apexNode);
}

// R is (25 + h * h) / 10: 50 / 10 = 5 for the rise raised to 5, where both arcs form a half
// circle, and 74 / 10 = 7.4 for a rise of 7.
INSTANTIATE_TEST_SUITE_P(ArchTools, PointedArch,
                         ::testing::Values(PointedCase{"rise_3_raised_to_5", {0, 0}, {10, 0}, 3, 5, 5, {5, 5}},
                                           PointedCase{"rise_7", {0, 0}, {10, 0}, 7, 7, 7.4, {5, 7}},
                                           PointedCase{"right_to_left_beam", {10, 0}, {0, 0}, 7, 7, 7.4, {5, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the dialog's values

struct BadValueCase {
    const char* name;
    UINT id; // tool
    const char* count;
    const char* radius;
    const char* message;
};

class BadArcValues : public ArchTools, public ::testing::WithParamInterface<BadValueCase> {};

// The first OK must be refused. The step after it runs just when the dialog is still there, and
// Cancel then closes it without a change.
TEST_P(BadArcValues, AreRefusedAndTheDialogStaysOpen)
{
    const BadValueCase& c = GetParam();
    CWgvBalken* beam = Span({0, 0}, {10, 0});
    std::unique_ptr<CInputRoundArch> tool(c.id == 32842 ? new CInputRoundArch(sys) : new CInputPointedArch(sys));
    tool->SetBeam(beam);
    bool open = false;
    AfxScript()
        .Dialog(IDD_ARC)
        .Text(IDC_ARC_COUNT, c.count)
        .Text(IDC_ARC_RADIUS, c.radius)
        .Click(IDOK)
        .Do([&](CWnd*) { open = true; })
        .Click(IDCANCEL);
    AfxScript().MessageBox(IDOK);
    // Gives the pointed tool a rise of 7 and a radius of 7.4, the two limits the cases below are
    // set against.
    LeftClick({5, 7});
    Start(*tool, c.id);
    EXPECT_TRUE(open);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_EQ(sys->GetBeamList().GetHead(), beam);
}

// The count is tested first, so the radius in the first two cases does not matter. 6.5 is below
// the rise of 7; 7.2 is above it but below 7.4, where the arcs would cross. The text nan is
// stopped by UpdateData, before the tests in OnOK.
INSTANTIATE_TEST_SUITE_P(
    ArchTools, BadArcValues,
    ::testing::Values(BadValueCase{"round_no_beams", 32842, "0", "6", "Die Anzahl der Balken muss mindestens 1 sein."},
                      BadValueCase{"pointed_negative_count", 32843, "-2", "8",
                                   "Die Anzahl der Balken muss mindestens 1 sein."},
                      BadValueCase{"pointed_radius_below_rise", 32843, "4", "6.5",
                                   "Der Radius muss mindestens so groß wie der Stich (7.00 m) sein."},
                      BadValueCase{"pointed_arcs_crossing", 32843, "4", "7.2",
                                   "Mit diesem Radius überschneiden sich die beiden Bögen: der Radius muss mindestens "
                                   "7.40 m betragen."},
                      BadValueCase{"pointed_radius_no_number", 32843, "4", "nan", "Bitte geben Sie eine Zahl ein."}),
    [](const auto& info) { return std::string(info.param.name); });

// The drag gives 7.4, and the typed 8 lies above both limits, so it replaces the dragged radius
// while the rise stays 7.
TEST_F(ArchTools, PointedArchTakesTheDialogsRadiusWhenItIsLargeEnough)
{
    CWgvBalken* beam = Span({0, 0}, {10, 0});
    CInputPointedArch tool(sys);
    tool.SetBeam(beam);
    AfxScript().Dialog(IDD_ARC).Text(IDC_ARC_COUNT, "2").Text(IDC_ARC_RADIUS, "8").Click(IDOK);
    LeftClick({5, 7});
    Start(tool, 32843);
    EXPECT_EQ(sys->NoOfBeams(), 4);
    // a = 8, rise 7: each arc rises to 7, the last beam joins their tops
    double top = -1;
    for (CWgvVertex* n : Nodes())
        top = std::max(top, n->GetY());
    EXPECT_NEAR(top, 7.0, 1e-9);
    (void)kPi;
}

} // namespace
