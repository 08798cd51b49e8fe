// The beam creation tools run by the structure view on synthetic mouse
// input, every dialog answered by the script (a dialog not scripted fails
// the run, so an unscripted dialog is proven to stay shut).
#include "app/beams/tests/beams_fixture.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/tools/beams/createbeam.h"
#include "app/tools/beams/polygonbeam.h"
#include "app/tools/beams/valuecorrectiondlg.h"
#include "app/view/tests/view_fixture.h"

#include <cmath>
#include <string>

namespace {

using viewtest::ViewTest;

// A point in model metres; the fixture turns it into client pixels just before posting.
struct Pt {
    double x, y;
};

// Shared set-up for the tool tests. A test first scripts the dialog answers, then posts mouse and
// key input and starts the tool last; the tool works through the waiting input and the test checks
// the system afterwards.
class BeamTools : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        BeamToolsRegisterResources();
        BeamsRegisterResources();
        // Builds a database of basic types for the run, so the values the tests expect, such as
        // those of \"IPE 200\", do not depend on any installed data.
        beamtest::MakeTypesDb("beamtools-types.db");
        CBaseTypeSelectDlg::ResetLastChoice();
        // x 50 px per metre from -1, y from 6 down to -1.
        Show(-50, 300, 50.0);
    }
    void TearDown() override
    {
        // Checked before the base class takes its parts down. An answer left over means that a
        // dialog the test counted on did not open.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        ViewTest::TearDown();
    }
    // A node without a beam. It is in the system before the tool starts, so it is counted in the
    // numbering and can be found by a click.
    CWgvVertex* LoneNode(double x, double y)
    {
        CWgvVertex* n = Node(x, y);
        sys->AddNodeObject(n);
        return n;
    }
    void Move(Pt p)
    {
        const CPoint c = Client(p.x, p.y);
        // Posted, not sent: the message waits in the queue until the tool's own input loop fetches
        // it, which is why tests write the whole input down before the command.
        AfxPostMouse(view, WM_MOUSEMOVE, c.x, c.y);
    }
    void LeftClick(Pt p)
    {
        // A real click comes after a movement to the same place, so the marker or band is brought
        // there first.
        Move(p);
        const CPoint c = Client(p.x, p.y);
        AfxPostMouse(view, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    }
    void RightClick()
    {
        AfxPostMouse(view, WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    }
    // Runs a tool of the view's table on the node picked before.
    void Run(UINT id, CWgvVertex* start)
    {
        if (start)
            view->SetPickedNode(start);
        Command(id);
    }
    // The base-type dialog answered with a stored type.
    void AnswerType(const char* name)
    {
        AfxScript()
            .Dialog(IDD_BASETYPE_SELECT)
            .Click(IDC_SELECT_FROM_TYPE)
            .SelectString(IDC_SELECT_TYPE, name)
            .Click(IDOK);
    }
    CWgvBalken* LastBeam() { return sys->GetBeamList().IsEmpty() ? nullptr : sys->GetBeamList().GetTail(); }
    std::vector<CString>& Messages() { return AfxScript().messageBoxTexts; }
};

// ---------------------------------------------------------------- the direction rule

struct DirectionCase {
    const char* name;
    UINT command;
    Pt cursor;
    Pt end;
};

// Each case is checked twice: on the static direction rule alone, and through the whole tool with
// its dialogs.
class Direction : public BeamTools, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(Direction, EndPointFromTheStartNode)
{
    const DirectionCase& c = GetParam();
    double x = c.cursor.x, y = c.cursor.y;
    // The anchor is (0, 0), so the expected end equals the offset that the rule leaves.
    CInputCreateBeam::ApplyDirection(c.command, 0.0, 0.0, x, y);
    EXPECT_DOUBLE_EQ(x, c.end.x);
    EXPECT_DOUBLE_EQ(y, c.end.y);

    // Through the tool: the value dialog opens on that point and OK keeps it.
    CWgvVertex* start = LoneNode(0, 0);
    double shownX = 0, shownY = 0;
    AfxScript()
        .Dialog(IDD_VALUE_CORRECTION)
        .Do([&](CWnd* w) {
            // The fields are read while the dialog is open, which shows the point the tool handed
            // over before OK could work on it.
            auto* d = static_cast<CValueCorrectionDlg*>(w);
            shownX = d->m_dEndX;
            shownY = d->m_dEndY;
        })
        .Click(IDOK);
    AnswerType("IPE 200");
    LeftClick(c.cursor);
    // After a beam the polygon tool waits for the next end, and without this click its input would
    // not finish.
    if (c.command == 32848)
        RightClick(); // the chain goes on until then
    Run(c.command, start);
    EXPECT_DOUBLE_EQ(shownX, c.end.x);
    EXPECT_DOUBLE_EQ(shownY, c.end.y);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    CWgvBalken* beam = LastBeam();
    EXPECT_EQ(beam->GetStartVertex(), start);
    EXPECT_NEAR(beam->GetEndVertex()->GetX(), c.end.x, 1e-9);
    EXPECT_NEAR(beam->GetEndVertex()->GetY(), c.end.y, 1e-9);
    // The start node was counted before the run, so the new end node follows it as number 2.
    EXPECT_EQ(beam->GetEndVertex()->GetNumber(), 2);
    EXPECT_EQ(beam->GetNumber(), 1);
    // "IPE 200": A 28.5, Iy 1943, a hinge at A only.
    EXPECT_DOUBLE_EQ(beam->GetA(), 28.5);
    EXPECT_DOUBLE_EQ(beam->GetIy(), 1943.0);
    EXPECT_TRUE(beam->HasHingeA());
    EXPECT_FALSE(beam->HasHingeB());
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

// The point (2, 4) is steeper than 45 degrees, so the vertical offset leads: rising gives (4, 4),
// and falling takes d = -4, hence x = -4 and y = 0 + 4. With (5, 3) the horizontal offset leads
// instead.
INSTANTIATE_TEST_SUITE_P(
    BeamTools, Direction,
    ::testing::Values(DirectionCase{"horizontal_5_3", 32800, {5, 3}, {5, 0}},
                      DirectionCase{"vertical_5_3", 32801, {5, 3}, {0, 3}},
                      DirectionCase{"rising_5_3", 32802, {5, 3}, {5, 5}},
                      DirectionCase{"falling_5_3", 32803, {5, 3}, {5, -5}},
                      DirectionCase{"free_5_3", 32804, {5, 3}, {5, 3}},
                      DirectionCase{"horizontal_2_4", 32800, {2, 4}, {2, 0}},
                      DirectionCase{"vertical_2_4", 32801, {2, 4}, {0, 4}},
                      DirectionCase{"rising_2_4", 32802, {2, 4}, {4, 4}},
                      DirectionCase{"falling_2_4", 32803, {2, 4}, {-4, 4}},
                      DirectionCase{"polygon_2_4", 32848, {2, 4}, {2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- value correction dialog

struct CorrectionCase {
    const char* name;
    Pt start, end;
    double length, dx, dy, angle;
};

class Correction : public BeamTools, public ::testing::WithParamInterface<CorrectionCase> {};

// The numbers are compared as the dialog's members and as its texts, since the fields show three
// decimals while the members keep full precision.
TEST_P(Correction, OpeningShowsOffsetsLengthAndTheArcTangentsAngle)
{
    const CorrectionCase& c = GetParam();
    CValueCorrectionDlg dlg(view);
    dlg.m_dStartX = c.start.x;
    dlg.m_dStartY = c.start.y;
    dlg.m_dEndX = c.end.x;
    dlg.m_dEndY = c.end.y;
    CString shownDx, shownLength, shownAngle;
    double length = 0, angle = 0;
    AfxScript()
        .Dialog(IDD_VALUE_CORRECTION)
        .Do([&](CWnd* w) {
            w->GetDlgItem(IDC_CORR_DX)->GetWindowText(shownDx);
            w->GetDlgItem(IDC_CORR_LENGTH)->GetWindowText(shownLength);
            w->GetDlgItem(IDC_CORR_ANGLE)->GetWindowText(shownAngle);
            length = static_cast<CValueCorrectionDlg*>(w)->m_dLength;
            angle = static_cast<CValueCorrectionDlg*>(w)->m_dAngle;
        })
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(length, c.length, 1e-9);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    EXPECT_NEAR(dlg.m_dDx, c.dx, 1e-9);
    EXPECT_NEAR(dlg.m_dDy, c.dy, 1e-9);
    EXPECT_NEAR(std::stod(std::string(shownDx)), c.dx, 1e-9);
    CString expect;
    expect.Format("%.3f", c.length);
    EXPECT_EQ(shownLength, expect);
    expect.Format("%.3f", c.angle);
    EXPECT_EQ(shownAngle, expect);
    // Showing rounded text must not change the result: the end is expected back within 1e-9
    // although the fields were rounded for display.
    EXPECT_NEAR(dlg.m_dEndX, c.end.x, 1e-9) << "OK unchanged keeps the end";
    EXPECT_NEAR(dlg.m_dEndY, c.end.y, 1e-9);
}

// With a dx of zero no ratio exists, and the expected angle is 90 for a positive dy and 270
// otherwise, which includes the case without any offset. A left and upward line gives 3 / -5 and
// so about -30.96.
INSTANTIATE_TEST_SUITE_P(
    BeamTools, Correction,
    ::testing::Values(CorrectionCase{"right_up", {0, 0}, {5, 3}, std::sqrt(34.0), 5, 3, 30.963756532073521},
                      // the arc tangent of the ratio: left and up is -31, not 149 degrees
                      CorrectionCase{"left_up", {1, 1}, {-4, 4}, std::sqrt(34.0), -5, 3, -30.963756532073521},
                      CorrectionCase{"straight_up", {2, 0}, {2, 4}, 4, 0, 4, 90},
                      CorrectionCase{"straight_down", {2, 0}, {2, -4}, 4, 0, -4, 270},
                      CorrectionCase{"no_offset", {2, 0}, {2, 0}, 0, 0, 0, 270}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamTools, CorrectionOkTakesTheEndFromTheOffsetsOnly)
{
    CValueCorrectionDlg dlg(view);
    dlg.m_dStartX = 1.0;
    dlg.m_dStartY = 2.0;
    dlg.m_dEndX = 5.0;
    dlg.m_dEndY = 5.0;
    // Length and angle are typed in as well but have no effect: the end is the start plus the
    // offsets, 1 + 3.5 = 4.5 and 2 - 1 = 1.
    AfxScript()
        .Dialog(IDD_VALUE_CORRECTION)
        .Text(IDC_CORR_DX, "3.5")
        .Text(IDC_CORR_DY, "-1")
        .Text(IDC_CORR_LENGTH, "100")
        .Text(IDC_CORR_ANGLE, "45")
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dEndX, 4.5);
    EXPECT_DOUBLE_EQ(dlg.m_dEndY, 1.0);
}

TEST_F(BeamTools, CorrectionRefusesOffsetsThatAreNoNumbers)
{
    CValueCorrectionDlg dlg(view);
    dlg.m_dEndX = 1.0;
    bool open = false;
    // The text \"nan\" is one that the C library's number parsing accepts, so it tests more than a
    // parse failure. The step after the first OK can run only if the dialog is still open, and the
    // second entry then gives 0 + 2 = 2.
    AfxScript()
        .Dialog(IDD_VALUE_CORRECTION)
        .Text(IDC_CORR_DX, "nan")
        .Click(IDOK)
        .Do([&](CWnd*) { open = true; })
        .Text(IDC_CORR_DX, "2")
        .Click(IDOK);
    AfxScript().MessageBox(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(open) << "the dialog stays open after the message";
    EXPECT_DOUBLE_EQ(dlg.m_dEndX, 2.0);
}

// ---------------------------------------------------------------- clicks and answers

TEST_F(BeamTools, FirstClickOffANodeAsksAndYesMakesTheStartNode)
{
    AfxScript().MessageBox(IDNO);
    AfxScript().MessageBox(IDYES);
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AnswerType("HEA 200 S355");
    // After \"No\" the start is still empty and the phase unchanged, so the same click asks a
    // second time.
    LeftClick({1, 1}); // No: still waiting for the first node
    LeftClick({1, 1}); // Yes
    LeftClick({4, 1});
    // The command is sent without a picked node, as the test needs the tool to begin in its first
    // phase.
    Command(32804);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "Sie haben keinen vorhandenen Knoten angewählt!\n"
                             "Wollen Sie an dieser Stelle einen neuen Knoten erzeugen?");
    ASSERT_EQ(sys->NoOfBeams(), 1);
    ASSERT_EQ(sys->NoOfKnodes(), 2);
    CWgvBalken* beam = LastBeam();
    // Both nodes are made in an empty system, where the counter stands at 0 for both of them;
    // distinct numbers show that the start node not yet added was allowed for.
    EXPECT_EQ(beam->GetStartVertex()->GetNumber(), 1);
    EXPECT_EQ(beam->GetEndVertex()->GetNumber(), 2);
    EXPECT_DOUBLE_EQ(beam->GetLength(), 3.0);
    EXPECT_TRUE(beam->HasHingeB());
}

TEST_F(BeamTools, AClickOnANodeEndsThereWithoutTheValueDialog)
{
    CWgvVertex* a = LoneNode(0, 0);
    CWgvVertex* b = LoneNode(3, 2);
    AnswerType("IPE 200");
    // The click is 0.1 m off the node in each direction, which is within the pick tolerance.
    LeftClick({3.1, 2.1});
    Run(32800, a); // the node wins over the horizontal direction
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_EQ(LastBeam()->GetEndVertex(), b);
    EXPECT_EQ(sys->NoOfKnodes(), 2);
}

TEST_F(BeamTools, WithARasterShownTheValueDialogStaysShut)
{
    CWgvVertex* a = LoneNode(0, 0);
    LoneNode(6, 4); // extents for the raster
    view->OnRectRaster();
    // The raster is switched on only if the call before has not already done so.
    if (!view->IsRaster())
        view->OnShowRaster();
    ASSERT_TRUE(view->IsRaster());
    AnswerType("IPE 200");
    // Without the dialog the direction rule still applies: (3, 2) becomes (3, 0), a beam of 3 m.
    LeftClick({3.0, 2.0});
    Run(32800, a);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_NEAR(LastBeam()->GetEndVertex()->GetY(), 0.0, 1e-9);
    EXPECT_NEAR(LastBeam()->GetLength(), 3.0, 1e-9);
}

TEST_F(BeamTools, ByDialogOpensTheBeamSheetAndOkKeepsTheDefaults)
{
    CWgvVertex* a = LoneNode(0, 0);
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AfxScript().Dialog(IDD_BASETYPE_SELECT).Click(IDOK); // first opening: "über Dialog festlegen"
    AfxScript().Dialog().Click(IDOK);                    // the sheet
    LeftClick({4, 0});
    Run(32804, a);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Balkeneingenschaften");
    CWgvBalken* beam = LastBeam();
    // The defaults of a new beam, unchanged by an accepted sheet. The rigid joint mode sets no
    // hinges either.
    EXPECT_DOUBLE_EQ(beam->GetA(), 60.0);
    EXPECT_DOUBLE_EQ(beam->GetIy(), 40000.0);
    EXPECT_DOUBLE_EQ(beam->GetE(), 210000.0);
    EXPECT_FALSE(beam->HasHingeA());
    EXPECT_FALSE(beam->HasHingeB());
}

TEST_F(BeamTools, TheSheetsValuesGoToTheNewBeam)
{
    CWgvVertex* a = LoneNode(0, 0);
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AfxScript().Dialog(IDD_BASETYPE_SELECT).Click(IDOK);
    // The sheet is given a new length and angle with end A kept, so the end node moves from the
    // clicked (4, 0) to (0, 5) once the beam is in the system.
    AfxScript()
        .Dialog()
        .Text(IDC_BEAM_NAME, "Riegel")
        .Page(1)
        .Click(IDC_GEO_KEEP_A)
        .Text(IDC_GEO_LENGTH, "5")
        .Text(IDC_GEO_ANGLE, "90")
        .Page(3)
        .Click(IDC_HINGE_BOTH)
        .Page(4)
        .Text(IDC_CROSS_A, "12.5")
        .Click(IDOK);
    LeftClick({4, 0});
    Run(32804, a);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    CWgvBalken* beam = LastBeam();
    EXPECT_EQ(beam->GetName(), "Riegel");
    EXPECT_DOUBLE_EQ(beam->GetA(), 12.5);
    EXPECT_TRUE(beam->HasHingeA());
    EXPECT_TRUE(beam->HasHingeB());
    EXPECT_NEAR(beam->GetEndVertex()->GetX(), 0.0, 1e-9);
    EXPECT_NEAR(beam->GetEndVertex()->GetY(), 5.0, 1e-9);
    EXPECT_NEAR(beam->GetLength(), 5.0, 1e-9);
}

// The stage names the dialog that is cancelled; those before it are answered with OK.
struct CancelCase {
    const char* name;
    int stage; // 0 value dialog, 1 base type, 2 sheet
};

class CancelAttempt : public BeamTools, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelAttempt, AddsNothingAndKeepsWaitingForTheEnd)
{
    CWgvVertex* a = LoneNode(0, 0);
    const int stage = GetParam().stage;
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(stage == 0 ? IDCANCEL : IDOK);
    // The later dialogs are scripted only when the run gets that far, because an answer that is
    // never used fails the test in TearDown.
    if (stage >= 1)
        AfxScript().Dialog(IDD_BASETYPE_SELECT).Click(stage == 1 ? IDCANCEL : IDOK);
    if (stage == 2)
        AfxScript().Dialog().Click(IDCANCEL);
    // then a second try on an existing node, which needs no value dialog
    LoneNode(0, 3);
    AnswerType("IPE 200");
    // The first click is the cancelled try. The tool stays in its second phase with the same
    // start, so the next click gives an end again.
    LeftClick({4, 0});
    LeftClick({0, 3});
    Run(32804, a);
    ASSERT_EQ(sys->NoOfBeams(), 1) << "only the second try";
    // Two nodes are the two placed by the test. A node made for (4, 0) would be a third.
    EXPECT_EQ(sys->NoOfKnodes(), 2) << "the node of the cancelled try is gone";
    EXPECT_DOUBLE_EQ(LastBeam()->GetEndVertex()->GetY(), 3.0);
}

INSTANTIATE_TEST_SUITE_P(BeamTools, CancelAttempt,
                         ::testing::Values(CancelCase{"value_dialog", 0}, CancelCase{"base_type", 1},
                                           CancelCase{"beam_sheet", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Truss hinges are set before the dialogs. The sheet keeps them, while a stored type writes its
// own two flags over them, even when both are 0.
TEST_F(BeamTools, TrussModeHingesComeBeforeTheBasicTypesValues)
{
    CWgvVertex* a = LoneNode(0, 0);
    Command(ID_WGV_JOINT_TRUSS);
    ASSERT_EQ(view->GetJointMode(), 0);
    // by dialog: the sheet opens on a truss member and keeps it
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AfxScript().Dialog(IDD_BASETYPE_SELECT).Click(IDOK);
    AfxScript().Dialog().Click(IDOK);
    LeftClick({4, 0});
    Run(32800, a);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_TRUE(LastBeam()->HasHingeA());
    EXPECT_TRUE(LastBeam()->HasHingeB());
    // a basic type without hinges takes them off again
    beamtest::Exec(beamtest::Folder() + "/beamtools-types.db",
                   "INSERT INTO BasicBeams VALUES ('Riegel starr', 10, 20, 30, 0, 0);");
    // The second beam starts at the end of the first, at (4, 0), and the vertical command takes
    // the click (4, 3) as it is.
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AnswerType("Riegel starr");
    LeftClick({4, 3});
    Run(32801, LastBeam()->GetEndVertex());
    ASSERT_EQ(sys->NoOfBeams(), 2);
    EXPECT_FALSE(LastBeam()->HasHingeA());
    EXPECT_FALSE(LastBeam()->HasHingeB());
    EXPECT_DOUBLE_EQ(LastBeam()->GetE(), 30.0);
}

TEST_F(BeamTools, ABasicTypeWithoutARecordLeavesTheDefaults)
{
    CWgvVertex* a = LoneNode(0, 0);
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    // The name is chosen while the record exists and the record is deleted before OK, so the tool
    // opens a name that finds nothing. It then skips the setters and still adds the beam.
    AfxScript()
        .Dialog(IDD_BASETYPE_SELECT)
        .Click(IDC_SELECT_FROM_TYPE)
        .SelectString(IDC_SELECT_TYPE, "IPE 200")
        .Do([](CWnd*) {
            // the type goes while the dialog is open
            beamtest::Exec(beamtest::Folder() + "/beamtools-types.db", "DELETE FROM BasicBeams WHERE Name = 'IPE 200';");
        })
        .Click(IDOK);
    LeftClick({4, 0});
    Run(32804, a);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    EXPECT_DOUBLE_EQ(LastBeam()->GetA(), 60.0);
    EXPECT_DOUBLE_EQ(LastBeam()->GetIy(), 40000.0);
    EXPECT_DOUBLE_EQ(LastBeam()->GetE(), 210000.0);
    EXPECT_FALSE(LastBeam()->HasHingeA());
}

// ---------------------------------------------------------------- mended faults

struct ShortCase {
    const char* name;
    Pt click;
    const char* dx; // value dialog answer, nullptr: no dialog (a node was clicked)
    const char* dy;
};

// The cases reach the refusal in different ways: a click that picks the start node, offsets of 0
// that find it again, and offsets of 0.1 and -0.1, which miss it but give only about 0.141 m.
class TooShort : public BeamTools, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(TooShort, EndNearTheStartIsRefusedAndTheToolWaits)
{
    const ShortCase& c = GetParam();
    CWgvVertex* a = LoneNode(1, 1);
    // The click on the start node opens no value dialog, so no answer may be scripted for it.
    if (c.dx)
        AfxScript().Dialog(IDD_VALUE_CORRECTION).Text(IDC_CORR_DX, c.dx).Text(IDC_CORR_DY, c.dy).Click(IDOK);
    AfxScript().MessageBox(IDOK);
    // still in the rubber band: the next click makes the beam
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AnswerType("IPE 200");
    LeftClick(c.click);
    LeftClick({4, 1});
    Run(32804, a);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(std::string(Messages()[0]).find("0,2 m"), std::string::npos) << Messages()[0];
    ASSERT_EQ(sys->NoOfBeams(), 1);
    // The second click at (4, 1) is 3 m from the start at (1, 1), which shows that the anchor
    // survived the refusal.
    EXPECT_DOUBLE_EQ(LastBeam()->GetLength(), 3.0);
    EXPECT_EQ(sys->NoOfKnodes(), 2);
}

INSTANTIATE_TEST_SUITE_P(BeamTools, TooShort,
                         ::testing::Values(ShortCase{"click_on_the_start_node", {1.1, 0.9}, nullptr, nullptr},
                                           ShortCase{"corrected_onto_the_start", {3, 3}, "0", "0"},
                                           ShortCase{"corrected_next_to_the_start", {3, 3}, "0.1", "-0.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamTools, AFinalEndPointOnANodeReusesIt)
{
    CWgvVertex* a = LoneNode(0, 0);
    CWgvVertex* b = LoneNode(4, 0);
    // horizontal: the click above the node lands on it by the direction rule
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AnswerType("IPE 200");
    // The click lies 1.5 m above the node and does not pick it; the horizontal rule then brings
    // the end down to (4, 0), where the second search finds it.
    LeftClick({4, 1.5});
    Run(32800, a);
    // free: the value dialog corrects the end onto the node (within 1 mm)
    CWgvVertex* c = LoneNode(0, 3);
    // From (0, 3) the offsets lead to (4.0004, 0). That is 0.0004 m from the node, inside the
    // 0.001 m limit, so the node itself becomes the end.
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Text(IDC_CORR_DX, "4.0004").Text(IDC_CORR_DY, "-3").Click(IDOK);
    AnswerType("IPE 200");
    LeftClick({2, 2});
    Run(32804, c);
    ASSERT_EQ(sys->NoOfBeams(), 2);
    EXPECT_EQ(sys->NoOfKnodes(), 3) << "no second node on the first";
    CTypedPtrList<CObList, CWgvBalken*>& beams = sys->GetBeamList();
    EXPECT_EQ(beams.GetHead()->GetEndVertex(), b);
    EXPECT_EQ(beams.GetTail()->GetEndVertex(), b);
}

// ---------------------------------------------------------------- the chain

TEST_F(BeamTools, PolygonFromAPickedNodeBuildsUntilTheRightClick)
{
    CWgvVertex* a = LoneNode(0, 0);
    // One pair of answers for each beam of the chain, since every end here is new ground and opens
    // the value dialog.
    for (int i = 0; i < 3; ++i) {
        AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
        AnswerType("IPE 200");
    }
    LeftClick({0, 4});
    LeftClick({5, 4});
    LeftClick({5, 0});
    RightClick();
    Run(32848, a);
    ASSERT_EQ(sys->NoOfBeams(), 3);
    ASSERT_EQ(sys->NoOfKnodes(), 4);
    std::vector<Pt> ends;
    // Walks the beams in list order and compares node pointers, so a chain with doubled nodes at
    // its corners would not pass.
    CWgvVertex* prev = a;
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;) {
        CWgvBalken* beam = sys->GetBeamList().GetNext(pos);
        EXPECT_EQ(beam->GetStartVertex(), prev) << "each beam starts where the last ended";
        prev = beam->GetEndVertex();
        ends.push_back({prev->GetX(), prev->GetY()});
    }
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_DOUBLE_EQ(ends[2].x, 5.0);
    EXPECT_DOUBLE_EQ(ends[2].y, 0.0);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

TEST_F(BeamTools, PolygonClosedOnItsFirstNodeUsesIt)
{
    CWgvVertex* a = LoneNode(0, 0);
    for (int i = 0; i < 2; ++i) {
        AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
        AnswerType("IPE 200");
    }
    AnswerType("IPE 200"); // the last click is on the first node: no value dialog
    LeftClick({4, 0});
    LeftClick({4, 3});
    // Close enough to pick the first node, though not exactly on it. The start node of the chain
    // is long in the system by now and is found there like any other.
    LeftClick({0.05, 0.05});
    AfxPostKey(view, VK_ESCAPE);
    Run(32848, a);
    EXPECT_EQ(sys->NoOfBeams(), 3);
    EXPECT_EQ(sys->NoOfKnodes(), 3);
    EXPECT_EQ(LastBeam()->GetEndVertex(), a);
}

// Notes the status bar whenever M arrives (a reserved key: the input goes on).
class ProbeTool : public CInputCreateBeam {
public:
    ProbeTool(CWgvSystem* s, CFrameWnd* f) : CInputCreateBeam(s), frame(f) {}
    // Records the text before the key is passed on, so what it notes is the state left by the
    // input posted before the key.
    void OnKeyDown(UINT key) override
    {
        if (key == 'M')
            seen.push_back(frame->GetMessageText());
        CInputCreateBeam::OnKeyDown(key);
    }
    CFrameWnd* frame;
    std::vector<CString> seen;
};

TEST_F(BeamTools, RubberBandShowsItsOffsetsAndLeavesThePictureAsItWas)
{
    CWgvVertex* a = LoneNode(0, 0);
    LoneNode(3, 4);
    view->Redraw();
    // A deep copy, because the back buffer itself is what the tool's drawing will change.
    const QImage before = view->GetBackBuffer()->copy();
    ProbeTool tool(sys, frame);
    EXPECT_EQ(tool.GetStatusText(), "Bitte ersten Knoten anwählen");
    Move({1, 2}); // marker
    Move({2, 2});
    AfxPostKey(view, 'M');
    LeftClick({0.1, 0}); // the start node
    AfxPostKey(view, 'M');
    Move({3, 4}); // band to the second node, which is highlighted
    AfxPostKey(view, 'M');
    // Moves off the second node again, so its highlight has to be erased along with the band
    // before the input is cancelled.
    Move({2, 1});
    AfxPostKey(view, VK_ESCAPE);
    const int draws = view->draws;
    // Returns when the posted escape has ended the input, so the lines below see the finished run.
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32804);
    ASSERT_EQ(tool.seen.size(), 3u);
    EXPECT_EQ(tool.seen[1], "Bitte zweiten Knoten angeben");
    // The offsets 3 and 4 give a length of 5. Each number fills seven places, which explains the
    // spaces in the text.
    EXPECT_EQ(tool.seen[2], "Länge =   5.000 m, dx =   3.000 m, dy =   4.000 m");
    EXPECT_EQ(tool.GetPhase(), 1);
    EXPECT_EQ(sys->NoOfBeams(), 0);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    EXPECT_EQ(view->draws, draws) << "outside live mode the view is not redrawn";
    EXPECT_TRUE(*view->GetBackBuffer() == before) << "each mark drawn once and erased once";
    (void)a;
}

TEST_F(BeamTools, InLiveModeEachStepRedrawsTheView)
{
    CWgvVertex* a = LoneNode(0, 0);
    CInputCreateBeam tool(sys);
    // The mode is set before the input starts, because each step asks for it to choose between
    // erasing the outline and redrawing the view.
    tool.SetMode(WGV_MODE_LIVE);
    tool.SetNode(a);
    Move({1, 1});
    Move({2, 1});
    Move({3, 1});
    AfxPostKey(view, VK_ESCAPE);
    const int draws = view->draws;
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32804);
    // Three movements need at least three redraws; more are allowed, as starting or ending the
    // input may redraw too.
    EXPECT_GE(view->draws, draws + 3);
}

TEST_F(BeamTools, UndoTakesTheBeamAndTheNodesItMade)
{
    AfxScript().MessageBox(IDYES);
    AfxScript().Dialog(IDD_VALUE_CORRECTION).Click(IDOK);
    AnswerType("IPE 200");
    // The tool is a local object here and outlives its input, so its undo can be called directly.
    CInputCreateBeam tool(sys);
    LeftClick({1, 1});
    LeftClick({4, 1});
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32804);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    ASSERT_EQ(tool.GetNewBeam(), LastBeam());
    // Both nodes were made by the tool and serve no other beam, so removing the beam leaves them
    // unused and they go as well.
    tool.PerformUndo();
    EXPECT_EQ(sys->NoOfBeams(), 0);
    EXPECT_EQ(sys->NoOfKnodes(), 0);
}

} // namespace
