// The structure view headless: picking, hints, tools, results.
#include "view_fixture.h"

#include "app/hints.h"
#include "model/drawids.h"

namespace viewtest {
namespace {

// ---------------------------------------------------------------- picking

struct PickCase {
    const char* name;
    // Pixels per model unit. A click offset of 0.2 is therefore 20 pixels at scale 100 and 40
    // pixels at scale 200.
    double scale;
    // Offset in model units, used to the right in x and downwards in y, so the click misses the
    // node by the same amount on both axes.
    double dx;
    bool picked;
};

class PickAtScale : public ViewTest, public ::testing::WithParamInterface<PickCase> {};

// Clicks just inside and just outside the tolerance at two scales. A tolerance fixed in pixels
// could not pass all four rows: 21 pixels must miss at scale 100, while 40 pixels must hit at
// scale 200.
TEST_P(PickAtScale, TheToleranceIsFixedInModelUnits)
{
    CWgvVertex* a = Node(0, 0);
    // The far end lies 3 units up, well out of reach, so a hit can be nothing but a.
    CWgvVertex* b = Node(0, 3);
    Beam(a, b);
    Show(-100, 100, GetParam().scale);
    Click(GetParam().dx, -GetParam().dx);
    EXPECT_EQ(view->GetPickedNode(), GetParam().picked ? a : nullptr);
    EXPECT_EQ(a->IsSelected(), GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(View, PickAtScale,
                         ::testing::Values(PickCase{"at_0_2_scale_100", 100.0, 0.2, true},
                                           PickCase{"at_0_21_scale_100", 100.0, 0.21, false},
                                           PickCase{"at_0_2_scale_200", 200.0, 0.2, true},
                                           PickCase{"at_0_21_scale_200", 200.0, 0.21, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, ANodeBeatsItsBeamAndItsSupportIsPicked)
{
    // The checks here rely on a frame with feet at y = 0, columns at x = 0 and x = 6 and a girder
    // at y = 4.
    Portal();
    Show();
    CWgvVertex* foot = sys->GetNodeList().GetHead();
    // This point belongs to the foot node and to the end of its column alike, so it shows which of
    // the two wins.
    Click(0.0, 0.0);
    EXPECT_EQ(view->GetPickedNode(), foot);
    EXPECT_EQ(view->GetPickedBeam(), nullptr);
    // The support comes with its node; no second click is needed to reach it.
    EXPECT_EQ(view->GetPickedSupport(), foot->GetSupport());
    // Halfway up the column, far outside the 0.2 reach of either end node.
    Click(0.0, 2.0);
    EXPECT_EQ(view->GetPickedNode(), nullptr);
    EXPECT_EQ(view->GetPickedBeam(), sys->GetBeamList().GetHead());
    EXPECT_FALSE(foot->IsSelected()) << "a plain click deselects the old pick";
}

TEST_F(ViewTest, PriorityComponentOverBeamOverChartOverLoads)
{
    Portal();
    Show();
    // The load on the girder as drawn: a point inside its region and off the beam.
    Command(ID_WGV_PICTURE_FIRST);
    ASSERT_EQ(view->GetActiveLoadPicture(), picture);
    // The search below works on the drawn load, so the pending paint is carried out before the
    // region is read.
    view->UpdateWindow();
    CRect box;
    // GetRgnBox reports NULLREGION for an empty region; the scan would then have nothing to
    // search.
    ASSERT_NE(picture->GetPlacement(0)->GetRegion().GetRgnBox(&box), NULLREGION);
    CPoint inLoad;
    bool found = false;
    // Accepts a point that hits the load but no beam and no node, since either would win over the
    // load. Region coordinates count as hundredths of a model unit, so x = 300 is looked up at
    // 3.0.
    auto free = [&](int x, int y) {
        return picture->GetPlacement(0)->HitTest(x, y) && !sys->PickBeam(x / 100.0, y / 100.0) &&
               !sys->PickNode(x / 100.0, y / 100.0);
    };
    // The box does not say which of top and bottom is larger, hence min and max. Testing found in
    // both loop conditions keeps the first match from being overwritten.
    for (int x = box.left; x <= box.right && !found; ++x)
        for (int y = std::min(box.top, box.bottom); y <= std::max(box.top, box.bottom) && !found; ++y)
            if (free(x, y)) {
                inLoad = CPoint(x, y);
                found = true;
            }
    ASSERT_TRUE(found) << "the uniform load is drawn beside its beam";
    Click(inLoad.x / 100.0, inLoad.y / 100.0);
    EXPECT_EQ(view->GetPickedBeamLoad(), load);
    EXPECT_EQ(view->GetPickedBeam(), nullptr);

    // On the girder: the beam; with a component holding it, the component.
    Click(3.0, 4.0);
    EXPECT_EQ(view->GetPickedBeam(), girder);
    auto* part = new CBauteil;
    part->AddBeam(girder);
    sys->AddPart(part);
    // The same point as before, so the new component alone accounts for the different pick.
    Click(3.0, 4.0);
    EXPECT_EQ(view->GetPickedComponent(), part);
    EXPECT_EQ(view->GetPickedBeam(), nullptr);
    // At its end the node wins over the component.
    Click(6.0, 4.0);
    EXPECT_NE(view->GetPickedNode(), nullptr);
    EXPECT_EQ(view->GetPickedComponent(), nullptr);
}

TEST_F(ViewTest, ShiftClicksCollectBeamsAndAPlainClickEndsTheSet)
{
    Portal();
    Show();
    // Left column, girder, right column: three different beams, which gives the count of 3 below.
    Click(0.0, 2.0, MK_LBUTTON | MK_SHIFT);
    Click(3.0, 4.0, MK_LBUTTON | MK_SHIFT);
    Click(6.0, 2.0, MK_LBUTTON | MK_SHIFT);
    ASSERT_NE(view->GetSelection(), nullptr);
    EXPECT_EQ(view->GetSelection()->GetBeamCount(), 3);
    // Beams collected in the set are no longer the single pick; the two are kept apart.
    EXPECT_EQ(view->GetPickedBeam(), nullptr);
    // GetNext moves pos on before it returns the beam, and pos becomes null after the last one,
    // which ends the loop.
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;)
        EXPECT_TRUE(sys->GetBeamList().GetNext(pos)->IsSelected());
    // Open space inside the frame: 3 units from both columns and from the girder.
    Click(3.0, 1.0);
    EXPECT_EQ(view->GetSelection(), nullptr);
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;)
        EXPECT_FALSE(sys->GetBeamList().GetNext(pos)->IsSelected());
}

// Two rounds: a node picked beforehand is dropped by the Shift + click, whereas a beam picked
// beforehand becomes the first member of the set.
TEST_F(ViewTest, AShiftClickStartsTheSetWithTheBeamPickedBefore)
{
    Portal();
    Show();
    Click(0.0, 4.0);
    CWgvVertex* node = view->GetPickedNode();
    ASSERT_NE(node, nullptr);
    Click(0.0, 2.0, MK_LBUTTON | MK_SHIFT);
    EXPECT_FALSE(node->IsSelected()) << "the node a Shift + click replaced";
    // Ends the first round's set; otherwise its beam would still be collected when the second
    // round starts.
    view->SetSelection(nullptr);
    Click(0.0, 2.0);
    Click(3.0, 4.0, MK_LBUTTON | MK_SHIFT);
    ASSERT_NE(view->GetSelection(), nullptr);
    // One beam from the plain click and one from the Shift + click.
    EXPECT_EQ(view->GetSelection()->GetBeamCount(), 2);
}

// ---------------------------------------------------------------- selection set

TEST(WgvSelection, ToggleCollectAndMakeComponent)
{
    // Declared outside the inner block so that the system and its beams outlive the set, which
    // still deselects its members when it is destroyed.
    CWgvSystem sys;
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* b = new CWgvVertex(1, 0, 0, 2);
    auto* c = new CWgvVertex(2, 0, 0, 3);
    auto* ab = new CWgvBalken(a, b, 1);
    auto* bc = new CWgvBalken(b, c, 2);
    sys.AddBeamObject(ab);
    sys.AddBeamObject(bc);
    {
        CWgvSelection set(&sys);
        // The result tells whether the object is in the set afterwards: TRUE for added, FALSE for
        // taken out.
        EXPECT_TRUE(set.Toggle(ab));
        EXPECT_FALSE(set.Toggle(ab));
        EXPECT_EQ(set.GetBeamCount(), 0);
        EXPECT_TRUE(ab->IsSelected()) << "highlighted until the set goes";
        // An empty set yields null instead of a component without beams.
        EXPECT_EQ(set.MakeComponent(), nullptr);
        set.Toggle(ab);
        set.Toggle(bc);
        CTypedPtrList<CObList, CWgvVertex*> nodes;
        set.CollectNodes(nodes);
        // The beam ab contributes a and b, bc contributes b and c, which makes four entries for
        // three nodes.
        EXPECT_EQ(nodes.GetCount(), 4) << "the shared node once per beam";
        // Making the shared node a member of its own lowers the count from 4 to 3, although the
        // set has grown.
        set.Toggle(b);
        nodes.RemoveAll();
        set.CollectNodes(nodes);
        EXPECT_EQ(nodes.GetCount(), 3);
        // The caller owns the component that MakeComponent returns, so it is held here until the
        // block ends.
        std::unique_ptr<CBauteil> part(set.MakeComponent());
        ASSERT_NE(part, nullptr);
        // The set also holds the node b by now, but just the two beams count.
        EXPECT_EQ(part->GetBeamCount(), 2);
        EXPECT_EQ(set.Toggle(nullptr), FALSE);
        CWgvLoadCase other("x");
        EXPECT_EQ(set.Toggle(&other), TRUE);
    }
    // The set is gone at the end of the block, and its highlighting with it.
    EXPECT_FALSE(ab->IsSelected());
    EXPECT_FALSE(b->IsSelected());
}

TEST(WgvSelection, OnlyNodesMakeNoComponentAndGoneMembersAreNotTouched)
{
    CWgvSystem sys;
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* b = new CWgvVertex(1, 0, 0, 2);
    auto* ab = new CWgvBalken(a, b, 1);
    sys.AddBeamObject(ab);
    // Held by pointer so that the test chooses the moment of destruction. The second argument is
    // the set's first member, here a node, which is not enough for a component.
    auto set = std::make_unique<CWgvSelection>(&sys, a);
    EXPECT_EQ(set->MakeComponent(), nullptr);
    set->Toggle(ab);
    // Forget has to come before RemoveBeam: the set would otherwise keep a pointer to the removed
    // beam and follow it when it deselects its members.
    set->Forget(ab);
    sys.RemoveBeam(ab);
    EXPECT_EQ(set->GetBeamCount(), 0);
    // Destroying the set now reaches the node that is still a member and leaves the removed beam
    // alone.
    set.reset();
    EXPECT_FALSE(a->IsSelected());
}

TEST(WgvSelection, InitMenuBuildsThePopupsOfTheSet)
{
    CWgvSystem sys;
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* b = new CWgvVertex(1, 0, 0, 2);
    auto* c = new CWgvVertex(2, 0, 0, 3);
    auto* ab = new CWgvBalken(a, b, 1);
    auto* bc = new CWgvBalken(b, c, 2);
    sys.AddBeamObject(ab);
    sys.AddBeamObject(bc);
    CWgvSelection set(&sys, ab);
    set.Toggle(bc);
    CMenu menu;
    menu.CreatePopupMenu();
    set.InitMenu(&menu, 0);
    ASSERT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.GetMenuItemID(1), 39120u);
    CString text;
    // A popup has no command id of its own, so it is addressed by position.
    menu.GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, "Balken..");
    // GetMenuState returns 0xFFFFFFFF when the item does not exist. The entry must thus be absent
    // with two beams in the set, not merely greyed.
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuState(32842, MF_BYCOMMAND), 0xFFFFFFFFu) << "arches only for one beam";
    // A fresh menu, so that the count below covers the second call alone.
    CMenu loads;
    loads.CreatePopupMenu();
    set.InitMenu(&loads, 1);
    ASSERT_EQ(loads.GetMenuItemCount(), 1u);
    EXPECT_EQ(loads.GetSubMenu(0)->GetMenuItemCount(), 8u);
}

// ---------------------------------------------------------------- hints

TEST_F(ViewTest, ActivatingAPictureWhileALoadCaseIsActiveSendsTheHintsInOrder)
{
    // Charts need calculated results; if the solver did not come up, the test ends here instead of
    // failing in every later check.
    ASSERT_EQ(s_solver, S_OK);
    Portal();
    // Added after the frame's own picture, so it has index 1 and answers to ID_WGV_PICTURE_FIRST +
    // 1.
    auto* second = new CWgvLoadPicture("Schnee");
    sys->AddLoadPicture(second);
    Show();
    Command(ID_WGV_LOADCASE_FIRST);
    ASSERT_EQ(view->GetActiveLoadCase(), lc);
    view->CreateChart("M");
    view->CreateChart("Q");
    ASSERT_EQ(view->GetShownCharts().GetCount(), 2);
    // Activating the load case and creating the charts may have sent hints too; from here on the
    // list holds those of the next command.
    hintView->hints.clear();
    Command(ID_WGV_PICTURE_FIRST + 1);
    // The old load case is reported before the new picture, and the two charts follow with one
    // removal each.
    EXPECT_EQ(hintView->Numbers(), (std::vector<LPARAM>{HINT_LOADCASE_DEACTIVATED, HINT_PICTURE_ACTIVATED,
                                                          HINT_CHART_REMOVED, HINT_CHART_REMOVED}));
    EXPECT_EQ(hintView->hints[1].second, second);
    EXPECT_EQ(view->GetActiveLoadPicture(), second);
    EXPECT_EQ(view->GetActiveLoadCase(), nullptr);
    EXPECT_EQ(view->GetShownCharts().GetCount(), 0);

    hintView->hints.clear();
    // The command for the picture that is already active switches it off, and no load case returns
    // in its place.
    Command(ID_WGV_PICTURE_FIRST + 1);
    EXPECT_EQ(hintView->Numbers(), (std::vector<LPARAM>{HINT_PICTURE_DEACTIVATED})) << "a second time: none active";
    hintView->hints.clear();
    Command(ID_WGV_PICTURE_FIRST + 5);
    Command(ID_WGV_LOADCASE_FIRST + 3);
    EXPECT_TRUE(hintView->hints.empty()) << "past the end of the lists nothing happens";
}

TEST_F(ViewTest, ReceivedHintsChangeTheActiveObjects)
{
    Portal();
    Show();
    // The first argument is the sender, which UpdateAllViews leaves out. The structure view
    // receives the hint and the recording view does not.
    doc->UpdateAllViews(hintView, HINT_LOADCASE_ACTIVATED, lc);
    EXPECT_EQ(view->GetActiveLoadCase(), lc);
    // No hint deactivates the load case here: activating a picture is enough to end it, because
    // the two exclude each other.
    doc->UpdateAllViews(hintView, HINT_PICTURE_ACTIVATED, picture);
    EXPECT_EQ(view->GetActiveLoadCase(), nullptr);
    EXPECT_EQ(view->GetActiveLoadPicture(), picture);
    doc->UpdateAllViews(hintView, HINT_PICTURE_DEACTIVATED, picture);
    EXPECT_EQ(view->GetActiveLoadPicture(), nullptr);
    // Makes the load case active again, so that the deletion has something to clear.
    doc->UpdateAllViews(hintView, HINT_LOADCASE_ACTIVATED, lc);
    doc->UpdateAllViews(hintView, HINT_LOADCASE_DELETED, lc);
    EXPECT_EQ(view->GetActiveLoadCase(), nullptr);
    // 131 only for a beam.
    doc->UpdateAllViews(hintView, HINT_BEAM_PICKED, lc);
    // The hint carried a load case, which must not start a set.
    EXPECT_EQ(view->GetSelection(), nullptr);
    doc->UpdateAllViews(hintView, HINT_BEAM_PICKED, girder);
    ASSERT_NE(view->GetSelection(), nullptr);
    EXPECT_EQ(view->GetSelection()->GetBeamCount(), 1);
    EXPECT_TRUE(girder->IsSelected());
}

TEST_F(ViewTest, ChartHintsShowAndRemoveCharts)
{
    Portal();
    Show();
    // The chart is taken from the system and not from the view's CreateChart, so the view first
    // learns of it through the hint.
    CWgvChart* chart = sys->GetChart(lc, "M", TRUE);
    doc->UpdateAllViews(hintView, HINT_CHART_CURRENT, chart);
    EXPECT_EQ(view->GetCurrentChart(), chart);
    // Making a chart current also puts it among the shown ones, without a separate hint.
    EXPECT_EQ(view->GetShownCharts().GetCount(), 1);
    doc->UpdateAllViews(hintView, HINT_CHART_REMOVED, chart);
    EXPECT_EQ(view->GetShownCharts().GetCount(), 0);
    EXPECT_EQ(view->GetCurrentChart(), nullptr);
}

// ---------------------------------------------------------------- tools

// Ends as soon as it begins; notes how it was configured.
class InstantTool : public CWgvInputObject {
public:
    // Static because the view creates the tool through the factory and the test has no pointer to
    // it; the values remain readable after the run.
    static int s_mode;
    static CWgvBalken* s_beam;
    using CWgvInputObject::CWgvInputObject;
    BOOL IsValidInput() override { return TRUE; }
    void SetBeam(CWgvBalken* beam) override { s_beam = beam; }
    // Ending the input at once lets a command run from start to finish without any posted message.
    // The mode is noted first, while the tool is still running.
    void InitInput() override
    {
        s_mode = m_nMode;
        EndInput();
    }
};
// Neither mode expected below is -1, so this value shows that no tool has run.
int InstantTool::s_mode = -1;
CWgvBalken* InstantTool::s_beam = nullptr;

constexpr UINT kInstantTool = 32930;
// The constructor enters the row in the tool table before any test starts. The view then finds the
// id there and calls the function to create the tool.
const CWgvToolRow instantRow(kInstantTool, [](CWgvView& v, UINT) -> CInputObject* { return new InstantTool(v.GetSystem()); });

struct OnlineCase {
    const char* name;
    int online;
    // The mode the tool must find set when its InitInput is called.
    int mode;
    // How many of the one chart created beforehand are still shown after the command.
    int chartsLeft;
};

class ToolRun : public ViewTest, public ::testing::WithParamInterface<OnlineCase> {};

TEST_P(ToolRun, OnlineModeDecidesLiveModeAndCharts)
{
    ASSERT_EQ(s_solver, S_OK);
    Portal();
    Show();
    doc->SetOnlineMode(GetParam().online);
    Command(ID_WGV_LOADCASE_FIRST);
    view->CreateChart("M");
    // Picks the girder, which the command is to hand to the tool.
    Click(3.0, 4.0);
    hintView->hints.clear();
    doc->SetModifiedFlag(FALSE);
    lc->SetNeedsCalculation(FALSE);
    // Statics survive from one parameter row to the next; without the reset an old mode could hide
    // a command that started nothing.
    InstantTool::s_mode = -1;
    Command(kInstantTool);
    EXPECT_EQ(InstantTool::s_mode, GetParam().mode);
    EXPECT_EQ(InstantTool::s_beam, girder) << "the picked beam is handed over";
    EXPECT_EQ(view->GetPickedBeam(), nullptr);
    EXPECT_EQ(view->GetShownCharts().GetCount(), GetParam().chartsLeft);
    ASSERT_FALSE(hintView->hints.empty());
    // Looks at the last hint, since others, such as a chart removal in mode 2, may come before it.
    EXPECT_EQ(hintView->hints.back().first, HINT_SYSTEM_CHANGED);
    EXPECT_TRUE(doc->IsModified());
    // 0 means that no command is running any more once the tool has ended.
    EXPECT_EQ(view->GetRunningCommand(), 0u);
}

// Mode 0 runs the tool live and keeps the chart, mode 1 does neither live work nor removal, and
// mode 2 removes the chart.
INSTANTIATE_TEST_SUITE_P(View, ToolRun,
                         ::testing::Values(OnlineCase{"mode_0_live", 0, WGV_MODE_LIVE, 1},
                                           OnlineCase{"mode_1", 1, 0, 1},
                                           OnlineCase{"mode_2_removes_charts", 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts its cancels; waits for input.
class WaitingTool : public CWgvInputObject {
public:
    int cancels = 0;
    using CWgvInputObject::CWgvInputObject;
    // Counts first, then leaves the actual cancel to the base, so that StartInput can return.
    void CancelInput() override
    {
        ++cancels;
        CWgvInputObject::CancelInput();
    }
};

TEST_F(ViewTest, EscapeCancelsWithoutARedrawARightClickWithOne)
{
    Portal();
    Show();
    {
        WaitingTool tool(sys);
        const int before = view->draws;
        // StartInput handles messages itself and returns when the input has ended, so the key must
        // be in the queue before the call.
        AfxPostKey(view, VK_ESCAPE);
        EXPECT_TRUE(tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), kInstantTool));
        EXPECT_EQ(tool.cancels, 1);
        EXPECT_EQ(view->draws, before);
        EXPECT_EQ(frame->GetMessageText(), "Bereit");
    }
    {
        WaitingTool tool(sys);
        const int before = view->draws;
        AfxPostMouse(view, WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
        EXPECT_TRUE(tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), kInstantTool));
        EXPECT_EQ(tool.cancels, 1);
        // More than before is enough; how many redraws a right click causes is left open.
        EXPECT_GT(view->draws, before);
    }
}

TEST_F(ViewTest, InLiveModeQThenPlusSwitchesToShearAndRaisesItsScale)
{
    Portal();
    Show();
    WaitingTool tool(sys);
    tool.SetMode(WGV_MODE_LIVE);
    const double scale = sys->GetResultScale(ID_DRAW_Q);
    // The keys in order: Q chooses shear, plus raises its scale by 1, M changes to moments and
    // minus acts on their scale, then Q and the second plus add another 1 to shear. That gives
    // scale + 2.0; a minus that hit shear would leave scale + 1.0.
    AfxPostKey(view, 'Q');
    AfxPostKey(view, VK_OEM_PLUS);
    AfxPostKey(view, 'M');
    AfxPostKey(view, VK_SUBTRACT);
    AfxPostKey(view, 'Q');
    AfxPostKey(view, VK_ADD);
    // A key without a meaning in this mode ends the input, and StartInput returns.
    AfxPostKey(view, 'X');
    tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), kInstantTool);
    // The last result key counts, and that was Q.
    EXPECT_EQ(tool.GetResultCommand(), static_cast<UINT>(ID_DRAW_Q));
    EXPECT_DOUBLE_EQ(sys->GetResultScale(ID_DRAW_Q), scale + 2.0);
    EXPECT_EQ(tool.cancels, 1) << "X cancels";
}

TEST_F(ViewTest, PickBasesTakeTheHandedObjectOrAClick)
{
    Portal();
    Show();
    {
        CInputPickBeam tool(sys);
        EXPECT_EQ(tool.GetStatusText(), "Bitte Balken anwählen");
        EXPECT_FALSE(tool.IsValidInput());
        tool.SetBeam(girder);
        EXPECT_TRUE(tool.IsValidInput());
    }
    {
        CInputPickBeam tool(sys);
        // 0.1 above the girder's axis: a near miss still picks the beam.
        const CPoint p = Client(3.0, 4.1);
        AfxPostMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        // No Escape is queued, so the click alone must complete the input.
        tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), kInstantTool);
        EXPECT_EQ(tool.GetBeam(), girder);
    }
    {
        CInputPickNode tool(sys);
        EXPECT_EQ(tool.GetStatusText(), "Bitte Knoten anwählen");
        const CPoint p = Client(6.1, 0.1);
        AfxPostMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        // Stays in the queue behind the click; the node already picked must survive it.
        AfxPostKey(view, VK_ESCAPE);
        tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), kInstantTool);
        ASSERT_NE(tool.GetNode(), nullptr);
        EXPECT_DOUBLE_EQ(tool.GetNode()->GetX(), 6.0);
        EXPECT_EQ(frame->GetMessageText(), "Bereit") << "the Escape after the pick";
    }
}

struct FactoryCase {
    const char* name;
    UINT id;
    // Whether a load picture is activated first, so that the case gets past the demand for one.
    bool picture;
    // The message expected, or null when the command has to stay silent.
    const char* message;
};

class Factory : public ViewTest, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(Factory, RefusalsAndCommandsWithoutTool)
{
    Portal();
    Show();
    if (GetParam().picture)
        Command(ID_WGV_PICTURE_FIRST);
    AfxScript().messageBoxTexts.clear();
    // The answer is queued before the command asks, since the message box takes it from the
    // script.
    if (GetParam().message)
        AfxScript().MessageBox(IDOK);
    EXPECT_EQ(view->CreateInputObject(GetParam().id), nullptr);
    if (GetParam().message) {
        ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
        EXPECT_EQ(AfxScript().messageBoxTexts[0], GetParam().message);
    } else {
        EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
    }
}

// Each row ends without a tool: the first five with a message, the others silently. The row for
// editing a load has an active picture, so that the load is what is missing.
INSTANTIATE_TEST_SUITE_P(
    View, Factory,
    ::testing::Values(FactoryCase{"not_available", 32808, false, "Dieser Befehl ist nicht verfügbar."},
                      FactoryCase{"uniform_load_without_picture", 32823, false, "Bitte wählen Sie zuerst ein Lastbild"},
                      FactoryCase{"temperature_without_picture", 32831, false, "Bitte wählen Sie zuerst ein Lastbild"},
                      FactoryCase{"node_load_without_picture", 32840, false, "Bitte wählen Sie zuerst ein Lastbild"},
                      FactoryCase{"edit_load_without_load", 32836, true, "keine Last zu editieren"},
                      FactoryCase{"none_32799", 32799, false, nullptr}, FactoryCase{"none_32846", 32846, false, nullptr},
                      FactoryCase{"none_32949", 32949, false, nullptr},
                      FactoryCase{"centre", 32852, false, nullptr},
                      FactoryCase{"truss_without_beam", 32855, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, ImmediateCommandsOfTheFactory)
{
    Portal();
    Show();
    // Sets the pick directly; both hinge commands work on this beam.
    view->SetPickedBeam(girder);
    EXPECT_EQ(view->CreateInputObject(32855), nullptr);
    EXPECT_TRUE(girder->HasHingeA() && girder->HasHingeB());
    EXPECT_EQ(view->CreateInputObject(32856), nullptr);
    EXPECT_FALSE(girder->HasHingeA() || girder->HasHingeB());
    // Both commands that follow act on the whole set, so it must survive the first of them.
    Command(ID_WGV_ALL_BEAMS);
    EXPECT_EQ(view->CreateInputObject(32850), nullptr);
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;)
        EXPECT_FALSE(sys->GetBeamList().GetNext(pos)->IsActive());
    EXPECT_EQ(view->CreateInputObject(32849), nullptr);
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;)
        EXPECT_TRUE(sys->GetBeamList().GetNext(pos)->IsActive());
    ASSERT_NE(WgvFindTool(kInstantTool), nullptr);
    // An id without a row gives null, not a default tool.
    EXPECT_EQ(WgvFindTool(32946), nullptr);
}

// ---------------------------------------------------------------- results

TEST_F(ViewTest, MWithoutALoadCaseAsksForOne)
{
    Portal();
    Show();
    AfxScript().MessageBox(IDOK);
    AfxPostKey(view, 'M');
    MSG msg;
    // PeekMessage returns FALSE on an empty queue, where GetMessage would wait for ever.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Bitte wählen Sie zuerst einen Lastfall aus!");
    EXPECT_EQ(view->GetShownCharts().GetCount(), 0);
    EXPECT_TRUE(hintView->hints.empty());
}

TEST_F(ViewTest, MWithALoadCaseCalculatesAndDrawsTheChart)
{
    ASSERT_EQ(s_solver, S_OK);
    Portal();
    Show();
    Command(ID_WGV_LOADCASE_FIRST);
    // Paints the structure without a diagram, so that the count taken next is a true baseline.
    view->UpdateWindow();
    const int before = NonWhite();
    hintView->hints.clear();
    AfxPostKey(view, 'M');
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
    // The key press alone must have had the load case calculated.
    EXPECT_FALSE(lc->NeedsCalculation());
    ASSERT_EQ(view->GetShownCharts().GetCount(), 1);
    // The list holds plain objects, so the type has to be restored by a cast.
    auto* chart = static_cast<CWgvChart*>(view->GetShownCharts().GetHead());
    EXPECT_EQ(chart->GetName(), "M");
    EXPECT_EQ(chart->GetLoadCase(), lc);
    EXPECT_EQ(view->GetCurrentChart(), chart);
    EXPECT_EQ(hintView->Numbers(), (std::vector<LPARAM>{HINT_CHART_SHOWN, HINT_CHART_CURRENT}));
    // The margin of 50 pixels keeps small differences in drawing from passing for a diagram.
    EXPECT_GT(NonWhite(), before + 50) << "the moment diagram is drawn";
    // The girder's moment in the middle is negative of the clamped frame's
    // sagging sign convention or positive: only its presence is checked here.
    EXPECT_GT(static_cast<CWgvBeamChart*>(chart)->GetCount(), 0);
}

// The moment diagram of a simply supported beam (6 m, 20 kN/m, the default
// section) in pixels: qL²/8 = 90 kNm at the default scale 10 per MNm is
// 0.9 m of ordinate below the beam, drawn at the view's scale like the beam.
struct DiagramCase {
    const char* name;
    double scale;
};

class MomentDiagramAtScale : public ViewTest, public ::testing::WithParamInterface<DiagramCase> {};

TEST_P(MomentDiagramAtScale, ItsDepthIsTheSettingTimesTheMomentInModelUnits)
{
    ASSERT_EQ(s_solver, S_OK);
    CWgvVertex* a = Node(0, 0);
    CWgvVertex* b = Node(6, 0);
    a->SetSupport(new CWgvDof(32815));
    b->SetSupport(new CWgvDof(32813));
    // The frame is built by hand here, so the fixture's girder, picture, load and load case are
    // filled in one by one.
    girder = Beam(a, b);
    girder->SetA(60.0);
    girder->SetIy(40000.0);
    picture = new CWgvLoadPicture("Last");
    sys->AddLoadPicture(picture);
    load = new CWgvGleichlast("q", 3.14159265358979 / 2.0, 20.0); // downwards
    // The load goes into the system's list as well as onto the beam, because a placement does not
    // keep it alive.
    sys->AddBeamLoad(load);
    picture->AddBeamLoad(girder, load);
    lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(picture, 1.0);
    sys->AddLoadCase(lc);
    sys->Update();
    const double s = GetParam().scale;
    // Shifts the view so that mid-span stays at pixel column 300: the offset is -150 at scale 50,
    // 0 at 100 and 300 at 200.
    Show(static_cast<int>(3.0 * s) - 300, 150, s); // mid-span in the middle of the view
    Command(ID_WGV_LOADCASE_FIRST);
    view->CreateChart("M");
    view->UpdateWindow();
    ASSERT_EQ(view->GetShownCharts().GetCount(), 1);
    auto* chart = static_cast<CWgvBeamChart*>(view->GetShownCharts().GetHead());
    CString text;
    ASSERT_NEAR(chart->GetValueText(girder, 3.0, text), -0.09, 1e-9) << "M times the factor -1, in MNm";
    const QImage* img = view->GetBackBuffer();
    ASSERT_NE(img, nullptr);
    // The diagram's pen (positive moments: blue) in the column of mid-span.
    auto blue = [&](int x, int y) {
        // Limits instead of one exact colour allow for smoothed edges. White fails the test
        // through its high red and green.
        const QRgb c = img->pixel(x, y);
        return qBlue(c) > 200 && qRed(c) < 100 && qGreen(c) < 100;
    };
    const CPoint axis = Client(3.0, 0.0);
    // -1 stands for no blue pixel found yet; row 0 is a valid result.
    int lowest = -1, highest = -1;
    // Rows count downwards, so the first blue one is the upper edge of the diagram and the last
    // one its tip.
    for (int y = 0; y < img->height(); ++y)
        if (blue(axis.x, y)) {
            if (highest < 0)
                highest = y;
            lowest = y;
        }
    ASSERT_GE(lowest, 0) << "the diagram is drawn at mid-span";
    // Tension side: below the beam, from the axis down to 0.9 m, within a pixel.
    EXPECT_NEAR(highest, axis.y, 1);
    // The depth grows with the scale: 45 pixels at 50, 90 at 100 and 180 at 200.
    EXPECT_NEAR(lowest, Client(3.0, -0.9).y, 1) << "0.9 m at the scale " << s << " are " << 0.9 * s << " pixels";
}

INSTANTIATE_TEST_SUITE_P(View, MomentDiagramAtScale,
                         ::testing::Values(DiagramCase{"scale_50", 50.0}, DiagramCase{"scale_100", 100.0},
                                           DiagramCase{"scale_200", 200.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace viewtest
