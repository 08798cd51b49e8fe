// The load tools through the structure view's commands, with synthetic mouse
// messages and scripted dialog answers; a dialog that is not scripted fails
// the run, so an unscripted tool run proves that no dialog opened.
#include "app/loads/dialogs/pointdlg.h"
#include "app/loads/loadids.h"
#include "app/tools/loads/deleteload.h"
#include "app/tools/loads/moveload.h"
#include "app/tools/loads/newload.h"
#include "app/tools/loads/pickload.h"
#include "app/view/tests/view_fixture.h"
#include "model/lastfall.h"
#include "model/wgvlasttemp.h"

#include <cmath>
#include <string>

namespace {

using viewtest::ViewTest;

// Directions below are written as multiples of it: 1.5 * kPi is 270 degrees in radians.
constexpr double kPi = 3.141592653589793;

class LoadToolTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        LoadsRegisterResources();
    }
    // The portal with its picture active and the view shown.
    void Frame()
    {
        Portal();
        Show();
        doc->SetOnlineMode(1); // live drags only where a test asks for them
        Command(ID_WGV_PICTURE_FIRST);
        // A failed ASSERT leaves Frame alone, before left and right are set; the test body still
        // goes on.
        ASSERT_EQ(view->GetActiveLoadPicture(), picture);
        // The columns by beam number: 1 stands at x = 0 and 3 at x = 6, with the girder between
        // them at y = 4.
        left = sys->FindBeam(1);
        right = sys->FindBeam(3);
    }
    // Takes model coordinates and queues the message at the matching client pixel. Tests post
    // before they issue the command, because the running tool takes its input from the queue and
    // Command returns only once the tool has ended.
    void Post(UINT message, double x, double y)
    {
        const CPoint p = Client(x, y);
        AfxPostMouse(view, message, p.x, p.y, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0);
    }
    // How often the picture places the load on the beam.
    int Placements(CWgvLast* l, CWgvBalken* beam) const
    {
        // GetNextBeamLoad moves pos on and the loop stops at its first null. A load placed twice
        // on the beam counts twice, which is how a duplicate placement shows.
        int n = 0;
        POSITION pos = picture->GetHeadPosition();
        while (CWgvLast* found = picture->GetNextBeamLoad(pos, beam))
            n += found == l;
        return n;
    }
    // The load of the picture's last placement.
    CWgvLast* LastLoad() const
    {
        // The placement tests rely on a new load's placements standing at the end of the picture.
        // Where no placement comes back the result is null, which the callers assert on first.
        C_SLoad2Beam* p = picture->GetPlacement(picture->GetCount() - 1);
        return p ? p->GetLoad() : nullptr;
    }
    // Has to be called before the command that opens the dialog; Pending() tells afterwards
    // whether the answer was used up.
    void AnswerUniform(const char* value)
    {
        AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_VALUE, value).Click(IDOK);
    }

    // Not owned here, and null until Frame has run.
    CWgvBalken* left = nullptr;
    CWgvBalken* right = nullptr;
};

// ---- new load

// Where a new uniform load goes: the handed or clicked beam, the selection
// set, the picked component, each beam once.
struct PlaceCase {
    const char* name;
    bool handGirder;    // the girder picked in the view before the command
    bool clickGirder;   // else the girder clicked by the running tool
    int setBeams;       // 0 none; 1 the left column; 2 both columns; 3 left column and girder
    bool component;     // the picked component holds the right column and the girder
    // Expected placements of the new load on each beam; their sum is what the picture grows by.
    int left, girder, right;
};

class NewLoadPlacement : public LoadToolTest, public ::testing::WithParamInterface<PlaceCase> {};

// The beams may come from several sources at once, and a beam named by two of them still gets one
// placement. With a set of left column and girder and a click on the girder, the picture grows by
// 2, not by 3.
TEST_P(NewLoadPlacement, EachBeamCarriesTheNewLoadOnce)
{
    const PlaceCase& c = GetParam();
    Frame();
    const int before = picture->GetCount();
    if (c.component) {
        // The left column is left out of the component, so a set of left column and girder
        // overlaps with it in the girder alone.
        auto* part = new CBauteil;
        part->AddBeam(right);
        part->AddBeam(girder);
        sys->AddPart(part);
        view->SetPickedComponent(part);
    } else if (c.handGirder) {
        view->SetPickedBeam(girder);
    }
    if (c.setBeams) {
        auto* set = new CWgvSelection(sys);
        // Toggle puts a beam into the set if it is not there yet; on this fresh set each call
        // names another beam, so each one adds.
        set->Toggle(left);
        if (c.setBeams == 2)
            set->Toggle(right);
        if (c.setBeams == 3)
            set->Toggle(girder);
        view->SetSelection(set);
    }
    // The girder runs along y = 4, so the click lands 0.05 beside its middle and has to be caught
    // by the pick tolerance.
    if (c.clickGirder)
        Post(WM_LBUTTONDOWN, 3.0, 4.05);
    AnswerUniform("20");
    Command(32823);
    // Nothing pending proves that the dialog really opened and took the value.
    EXPECT_EQ(AfxScript().Pending(), 0);
    CWgvLast* made = LastLoad();
    ASSERT_NE(made, nullptr);
    auto* uniform = dynamic_cast<CWgvGleichlast*>(made);
    ASSERT_NE(uniform, nullptr);
    EXPECT_DOUBLE_EQ(uniform->GetValue(), 20.0);
    EXPECT_EQ(Placements(made, left), c.left);
    EXPECT_EQ(Placements(made, girder), c.girder);
    EXPECT_EQ(Placements(made, right), c.right);
    // Catches placements on beams the three counts above do not look at: with two columns in the
    // set and the girder clicked, the total must rise by exactly 1 + 1 + 1 = 3.
    EXPECT_EQ(picture->GetCount(), before + c.left + c.girder + c.right);
    EXPECT_TRUE(sys->GetBeamLoads().Find(made)) << "the system keeps the load among those in use";
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    EXPECT_TRUE(doc->IsModified());
}

// In the last row the left column comes from the set, the right one from the component and the
// girder from both, yet each expects 1.
INSTANTIATE_TEST_SUITE_P(
    Loads, NewLoadPlacement,
    ::testing::Values(PlaceCase{"HandedBeam", true, false, 0, false, 0, 1, 0},
                      PlaceCase{"ClickedBeam", false, true, 0, false, 0, 1, 0},
                      PlaceCase{"TwoInTheSetAndAThirdClicked", false, true, 2, false, 1, 1, 1},
                      PlaceCase{"ClickedBeamAlsoInTheSet", false, true, 3, false, 1, 1, 0},
                      PlaceCase{"HandedBeamAlsoInTheSet", true, false, 3, false, 1, 1, 0},
                      PlaceCase{"Component", false, false, 0, true, 0, 1, 1},
                      PlaceCase{"ComponentAndASetSharingTheGirder", false, false, 3, true, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadToolTest, ACancelledDialogStartsNoToolAndPlacesNothing)
{
    Frame();
    // With a beam picked, a tool that did start would place its load at once, so the unchanged
    // counts below mean something.
    view->SetPickedBeam(girder);
    const int before = picture->GetCount();
    const int loads = static_cast<int>(sys->GetBeamLoads().GetCount());
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_VALUE, "20").Click(IDCANCEL);
    // Cleared just before the command, so that a set flag afterwards can only come from it.
    doc->SetModifiedFlag(FALSE);
    Command(32823);
    EXPECT_EQ(picture->GetCount(), before);
    EXPECT_EQ(static_cast<int>(sys->GetBeamLoads().GetCount()), loads);
    EXPECT_FALSE(doc->IsModified()) << "no tool ran";
}

struct KindCase {
    const char* name;
    UINT command;
    UINT dialog;
};

class NewLoadKinds : public LoadToolTest, public ::testing::WithParamInterface<KindCase> {};

// The dialog is confirmed with the values it opens with; here it matters which dialog the command
// brings up and that the one picked beam gives one placement.
TEST_P(NewLoadKinds, EachCommandOpensItsDialog)
{
    Frame();
    view->SetPickedBeam(girder);
    const int before = picture->GetCount();
    const KindCase& c = GetParam();
    bool opened = false;
    // The callback runs while the dialog is up and before the click on OK, so the flag proves that
    // this very dialog was shown.
    AfxScript().Dialog(c.dialog).Do([&](CWnd*) { opened = true; }).Click(IDOK);
    Command(c.command);
    EXPECT_TRUE(opened);
    EXPECT_EQ(picture->GetCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Loads, NewLoadKinds,
                         ::testing::Values(KindCase{"Point", 32824, IDD_POINT_LOAD},
                                           KindCase{"Temperature", 32830, IDD_TEMP_LOAD},
                                           KindCase{"Settlement", 32829, IDD_SETTLEMENT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadToolTest, ATypeOutsideTheLoadCommandsIsRefusedWithoutADialog)
{
    Frame();
    // The tool is built directly, without the view's command, to reach SetLoadType alone. No
    // dialog is scripted, so opening one would fail the run.
    CInputNewLoad tool(sys, picture);
    EXPECT_FALSE(tool.SetLoadType(32826));
    EXPECT_FALSE(tool.SetLoadType(32832));
}

TEST_F(LoadToolTest, WithoutALoadTheEndSaysSoAndPlacesNothing)
{
    Frame();
    const int before = picture->GetCount();
    // SetLoadType is skipped, so the tool has a beam but no load. No click is queued either: with
    // the beam handed over, the run comes to its end by itself.
    CInputNewLoad tool(sys, picture);
    tool.SetBeam(girder);
    AfxScript().MessageBox(IDOK);
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32823);
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "keine Last definiert");
    EXPECT_EQ(picture->GetCount(), before);
}

TEST_F(LoadToolTest, EscapeBeforeTheClickLeavesThePictureAsItWas)
{
    Frame();
    const int before = picture->GetCount();
    // Queued before the command, but read only after the dialog has closed and the tool waits for
    // a beam, since none was picked.
    AfxPostKey(view, VK_ESCAPE);
    AnswerUniform("5");
    doc->SetModifiedFlag(FALSE);
    // Calculated, and the modified flag cleared, before the command, so that both checks at the
    // end speak of this run.
    sys->Calc(lc);
    Command(32823);
    EXPECT_EQ(picture->GetCount(), before);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    EXPECT_TRUE(doc->IsModified()) << "a cancelled run marks the document as any run does";
    EXPECT_TRUE(lc->NeedsCalculation());
}

// ---- drag

struct DragCase {
    const char* name;
    UINT command;
    int kind;          // 0 point load G = 10 at a = 2, 1 the same at xi = 0.5, 2 uniform g = 10
    double dx, dy;     // drag in model units
    double expected;   // position (a, xi) after a move, value (G, g) after scaling
    const char* status;
};

class LoadDrag : public LoadToolTest, public ::testing::WithParamInterface<DragCase> {};

// Moving shifts the load along the beam by the drag's dx, and scaling multiplies its value by 1 +
// dy, dy in model units. The drag comes in two halves to show that the result depends on the whole
// way: a uniform load of 10 dragged up by 0.5 ends at 15, whereas factors applied step by step
// would give 10 * 1.25 * 1.25 = 15.625.
TEST_P(LoadDrag, TheLoadFollowsTheMouse)
{
    const DragCase& c = GetParam();
    Frame();
    // Kind 2 uses the uniform load the portal already has on its girder.
    CWgvLast* dragged = load;
    if (c.kind == 0)
        dragged = new CWgvEinzellast("P", 1.5 * kPi, 10.0, 2.0);
    else if (c.kind == 1)
        dragged = new CWgvEinzellastXi("P", 1.5 * kPi, 10.0, 0.5);
    // A load made here must be known to the system and placed on the girder before the view can
    // pick it there.
    if (dragged != load) {
        sys->AddBeamLoad(dragged);
        picture->AddBeamLoad(girder, dragged);
    }
    view->SetPickedBeamLoad(dragged, girder);
    // The first move anchors the drag wherever the cursor is.
    Post(WM_MOUSEMOVE, 2.0, 4.0);
    Post(WM_MOUSEMOVE, 2.0 + c.dx / 2, 4.0 + c.dy / 2);
    Post(WM_MOUSEMOVE, 2.0 + c.dx, 4.0 + c.dy);
    // The click comes at the place of the last move, so it ends the drag without adding to it.
    Post(WM_LBUTTONDOWN, 2.0 + c.dx, 4.0 + c.dy);
    Command(c.command);
    double value = 0.0;
    // What is read depends on class and command. A relative load gives its xi whatever the command
    // is, so a scaling case for it would need a branch of its own; a uniform load gives its value,
    // which for the move command shows that it stayed at 10.
    if (auto* p = dynamic_cast<CWgvEinzellastXi*>(dragged))
        value = p->GetXi();
    else if (auto* p = dynamic_cast<CWgvEinzellast*>(dragged))
        value = c.command == 32833 ? p->GetValue() : p->GetA();
    else if (auto* g = dynamic_cast<CWgvGleichlast*>(dragged))
        value = g->GetValue();
    EXPECT_NEAR(value, c.expected, 1e-9);
    EXPECT_EQ(frame->GetMessageText(), c.status);
}

// The girder is 6 long. From a = 2 a drag of 1 gives 3, and one of 5 would give 7 but stops at 6.
// A relative load goes from 0.5 to 0.5 + 1/6 = 4/6. A point load of 10 pulled down by 0.2 becomes
// 8. The components across, 0.5 in the second row and 0.3 in the sixth, have no effect.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoadDrag,
    ::testing::Values(DragCase{"PointLoadOneMetreRight", 32832, 0, 1.0, 0.0, 3.0, "Bereit"},
                      DragCase{"PointLoadOneMetreLeftAndUp", 32832, 0, -1.0, 0.5, 1.0, "Bereit"},
                      DragCase{"PointLoadStopsAtTheEnd", 32832, 0, 5.0, 0.0, 6.0, "Bereit"},
                      DragCase{"RelativePointLoadOneMetreRight", 32832, 1, 1.0, 0.0, 4.0 / 6.0, "Bereit"},
                      DragCase{"UniformLoadCannotMove", 32832, 2, 1.0, 0.0, 10.0, "Bereit"},
                      DragCase{"UniformLoadHalfAMetreUp", 32833, 2, 0.3, 0.5, 15.0, "Bereit"},
                      DragCase{"PointLoadValueDown", 32833, 0, 0.0, -0.2, 8.0, "Bereit"}),
    [](const auto& info) { return std::string(info.param.name); });

// The status text while a load moves, seen by the frame before the end.
TEST_F(LoadToolTest, MovingShowsThePositionText)
{
    Frame();
    auto* p = new CWgvEinzellastXi("P", 1.5 * kPi, 10.0, 0.5);
    sys->AddBeamLoad(p);
    picture->AddBeamLoad(girder, p);
    CInputMoveLoad tool(sys, p, girder);
    Post(WM_MOUSEMOVE, 3.0, 4.0);
    Post(WM_MOUSEMOVE, 4.0, 4.0);
    // Escape ends the run here in place of a click, and the load keeps the place it was dragged
    // to.
    AfxPostKey(view, VK_ESCAPE);
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32832);
    EXPECT_NEAR(p->GetXi(), 4.0 / 6.0, 1e-9);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    // By now the status line is back at "Bereit", so the text is asked from the load itself: 4/6
    // appears rounded to 0.67.
    CString text;
    p->GetText(text, ID_LOAD_TEXT_MOVE);
    EXPECT_EQ(text, "Lastposition relativ: xi =    0.67");
}

TEST_F(LoadToolTest, ALiveDragRedrawsTheViewAtEveryStepAndRefreshesAtTheEnd)
{
    Frame();
    auto* p = new CWgvEinzellast("P", 1.5 * kPi, 10.0, 1.0);
    sys->AddBeamLoad(p);
    picture->AddBeamLoad(girder, p);
    // Mode 0 is the live one; Frame had switched it off.
    doc->SetOnlineMode(0);
    Command(ID_WGV_LOADCASE_FIRST);
    view->CreateChart("M");
    // The chart must be shown before the drag, or the same count at the end would prove nothing.
    ASSERT_EQ(view->GetShownCharts().GetCount(), 1);
    view->SetPickedBeamLoad(p, girder);
    // The first move only anchors; the two that follow carry the load from a = 1 to 2 and then to
    // 3.
    Post(WM_MOUSEMOVE, 1.0, 4.0);
    Post(WM_MOUSEMOVE, 2.0, 4.0);
    Post(WM_MOUSEMOVE, 3.0, 4.0);
    Post(WM_LBUTTONDOWN, 3.0, 4.0);
    // The posted messages are still waiting at this point, so the difference counts the draws of
    // the command alone.
    const int draws = view->draws;
    Command(32832);
    EXPECT_NEAR(p->GetA(), 3.0, 1e-9);
    // Two drag steps need at least two draws; further ones, as at the end of the run, are allowed.
    EXPECT_GE(view->draws - draws, 2) << "each step draws the view whole";
    EXPECT_EQ(view->GetShownCharts().GetCount(), 1) << "the chart stays shown in mode 0";
}

TEST_F(LoadToolTest, PickingByClickFindsTheFirstLoadOfTheNodeOrTheBeam)
{
    Frame();
    auto* nodeLoad = new CWgvKnotenlast("K", 1.5 * kPi, 5.0);
    CWgvVertex* corner = girder->GetStartVertex();
    // The loads go straight into set 0 of the node and of the beam, not into the picture, because
    // that set is where this tool looks.
    corner->AddLoad(0, nodeLoad);
    auto* beamLoad = new CWgvGleichlast("q", 1.5 * kPi, 3.0);
    right->AddLoad(0, beamLoad);
    {
        // Each block has a tool of its own, so no pick carries over from one to the next.
        CInputPickLoad tool(sys);
        EXPECT_TRUE(tool.IsValidInput());
        // The first click, 0.05 off the corner (0, 4) each way, picks the node's load; the second,
        // away from any member, ends the tool.
        Post(WM_LBUTTONDOWN, 0.05, 4.05);
        Post(WM_LBUTTONDOWN, 1.0, 1.0);
        tool.SetMode(WGV_MODE_LIVE);
        tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32832);
        EXPECT_EQ(tool.GetLoad(), nodeLoad);
        EXPECT_EQ(tool.GetLoadNode(), corner);
        EXPECT_EQ(tool.GetLoadBeam(), nullptr);
        EXPECT_EQ(tool.GetMode(), 0) << "the ending click clears the live mode";
        EXPECT_EQ(frame->GetMessageText(), "Bereit");
    }
    {
        CInputPickLoad tool(sys);
        Post(WM_LBUTTONDOWN, 6.05, 2.0);
        // Escape ends the run after the pick, and the picked load can still be read from the tool.
        AfxPostKey(view, VK_ESCAPE);
        tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32832);
        EXPECT_EQ(tool.GetLoad(), beamLoad);
        EXPECT_EQ(tool.GetLoadBeam(), right);
    }
    {
        CInputPickLoad tool(sys);
        Post(WM_LBUTTONDOWN, 3.0, 4.05); // the girder has nothing in set 0
        // A click that finds no load does not end the tool, so Escape has to.
        AfxPostKey(view, VK_ESCAPE);
        tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32832);
        EXPECT_EQ(tool.GetLoad(), nullptr);
    }
}

// ---- edit

TEST_F(LoadToolTest, EditOpensTheDialogOfTheLoadsClassOnTheLoad)
{
    Frame();
    view->SetPickedBeamLoad(load, girder);
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_VALUE, "12.5").Click(IDOK);
    Command(32836);
    EXPECT_EQ(AfxScript().Pending(), 0);
    // The dialog writes into the existing load instead of making a new one, so the pointer held
    // from before shows the new value.
    EXPECT_DOUBLE_EQ(dynamic_cast<CWgvGleichlast*>(load)->GetValue(), 12.5);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

TEST_F(LoadToolTest, EditOfANodalLoadOpensThePointDialogInNodalMode)
{
    Frame();
    auto* k = new CWgvKnotenlast("K", 1.5 * kPi, 5.0);
    CWgvVertex* corner = girder->GetStartVertex();
    sys->AddNodeLoad(k);
    picture->AddNodeLoad(corner, k);
    view->SetPickedNodeLoad(k, corner);
    bool opened = false;
    AfxScript().Dialog(IDD_POINT_LOAD).Do([&](CWnd* d) {
        opened = true;
        auto* dlg = dynamic_cast<CPointLoadDlg*>(d);
        // A failed ASSERT leaves only this callback; the scripted text and click still follow.
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->m_bNodal);
    }).Text(IDC_VALUE, "7").Click(IDOK);
    Command(32836);
    EXPECT_TRUE(opened);
    EXPECT_DOUBLE_EQ(k->GetValue(), 7.0);
}

TEST_F(LoadToolTest, EditOfATemperatureLoadOpensNothing)
{
    Frame();
    auto* t = new CWgvTemperaturlast;
    sys->AddBeamLoad(t);
    picture->AddBeamLoad(girder, t);
    view->SetPickedBeamLoad(t, girder);
    Command(32836); // an unscripted dialog would fail the run
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

// ---- delete

TEST_F(LoadToolTest, DeleteTakesTheFirstLoadOfTheBeamsSetOne)
{
    Frame();
    // Both go into set 1 of the beam. The order of the two AddLoad calls decides which of them the
    // first command takes.
    auto* first = new CWgvGleichlast("a", 1.5 * kPi, 1.0);
    auto* second = new CWgvGleichlast("b", 1.5 * kPi, 2.0);
    second->AddRef(); // the test keeps it
    girder->AddLoad(1, first);
    girder->AddLoad(1, second);
    view->SetPickedBeam(girder);
    Command(32839);
    CWgvLastfall* set = girder->FindLoadContainer(1);
    // The set is fetched once and used again after the second command, so it has to outlive its
    // last load.
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetLoads().GetCount(), 1);
    EXPECT_EQ(set->GetFirstLoad(), second);
    // A clicked beam without such a load keeps the tool waiting.
    Post(WM_LBUTTONDOWN, 0.05, 2.0);
    // This click hits the girder, whose remaining load goes, and so ends the tool that the click
    // before it left waiting.
    Post(WM_LBUTTONDOWN, 3.0, 4.05);
    Command(32839);
    EXPECT_TRUE(set->GetLoads().IsEmpty());
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    // Gives back the reference taken above; until then the pointer could be compared although the
    // set had let the load go.
    CWgvObject::ReleaseAndDelete(second);
}

} // namespace
