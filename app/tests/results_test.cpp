// The result tree over a calculated frame, the chart property sheet and the
// result scaling dialog, driven through their controls with scripted answers.
#include "results_fixture.h"

#include "app/results/chartsheet.h"
#include "app/results/resultscaledlg.h"
#include "model/drawids.h"

#include <cmath>
#include <limits>

namespace resulttest {
// Stands in a source file because the header may be included by several, and the class may be
// defined once.
IMPLEMENT_DYNCREATE(RecordingView, CView)
}

namespace {

using namespace resulttest;

// In the order in which the tree lists the charts of a load case; the tree test compares by index.
const char* const kKinds[] = {"M", "Q", "N", "u", "w", "u+w", "A"};

// ---------------------------------------------------------------- tree

using ResultTree = ResultTest;

// Walks the whole tree after Show: the root, two solver entries, the load cases below the current
// entry and the charts below each case.
TEST_F(ResultTree, SystemReplacedShowsRootSolverEntriesAndCasesWithUncheckedCharts)
{
    // The order matters: the entry chosen last is the current one. It is listed first and has the
    // load cases below it.
    ASSERT_TRUE(doc->ChooseSolver("Eigener", CString("Quadrion.StructuralSystem")));
    ASSERT_TRUE(doc->ChooseSolver("Standardlöser", CString("Quadrion.StructuralSystem")));
    Show();
    CTreeCtrl& t = tree->GetTreeCtrl();
    HTREEITEM root = t.GetRootItem();
    ASSERT_EQ(root, tree->GetRootItem());
    EXPECT_EQ(t.GetItemText(root), "Ergebnisse");
    EXPECT_TRUE(t.GetItemState(root, TVIS_BOLD) & TVIS_BOLD);
    EXPECT_EQ(t.GetNextSiblingItem(root), nullptr);

    HTREEITEM first = t.GetChildItem(root);
    ASSERT_NE(first, nullptr);
    HTREEITEM second = t.GetNextSiblingItem(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(t.GetItemText(first), "Standardlöser");
    EXPECT_EQ(t.GetItemText(second), "Eigener");
    EXPECT_EQ(t.GetNextSiblingItem(second), nullptr);
    EXPECT_EQ(t.GetChildItem(second), nullptr) << "charts go below the current entry only";

    // Below the current entry: the two load cases, each with its seven charts, unticked.
    HTREEITEM c1 = t.GetChildItem(first);
    ASSERT_NE(c1, nullptr);
    HTREEITEM c2 = t.GetNextSiblingItem(c1);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(t.GetNextSiblingItem(c2), nullptr);
    EXPECT_EQ(t.GetItemText(c1), "LF 1");
    EXPECT_EQ(t.GetItemText(c2), "LF 2");
    EXPECT_EQ(tree->GetItemObject(c1), lc1);
    for (HTREEITEM c : {c1, c2}) {
        int n = 0;
        for (HTREEITEM ch = t.GetChildItem(c); ch; ch = t.GetNextSiblingItem(ch), ++n) {
            // Stops the test before an eighth chart would read past the end of kKinds.
            ASSERT_LT(n, 7);
            EXPECT_EQ(t.GetItemText(ch), kKinds[n]);
            EXPECT_EQ(StateOf(ch), 1u) << kKinds[n];
            // The charts of both cases have the same names, so the item's object is compared and
            // not just its text.
            EXPECT_EQ(tree->GetItemObject(ch), Chart(tree->GetItemObject(c) == lc1 ? lc1 : lc2, kKinds[n]));
        }
        EXPECT_EQ(n, 7);
    }
    // Two load cases and 2 * 7 charts. The root and the solver entries are not in the map.
    EXPECT_EQ(tree->GetMappedItemCount(), 2 + 14);
    EXPECT_TRUE(recorder->hints.empty()) << "building the tree tells nobody";

    // Another hint object than a system leaves the tree alone.
    const UINT count = t.GetCount();
    doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, lc1);
    EXPECT_EQ(t.GetCount(), count);
}

// Follows the chart hints one by one: a known chart adds nothing, an unknown one brings its load
// case along, and later hints change just the tick.
TEST_F(ResultTree, ChartShownForAChartInTheTreeChangesNothingAndANewOneIsAddedUnticked)
{
    Show();
    CTreeCtrl& t = tree->GetTreeCtrl();
    const UINT count = t.GetCount();
    doc->UpdateAllViews(nullptr, HINT_CHART_SHOWN, Chart(lc1, "M"));
    EXPECT_EQ(t.GetCount(), count);
    EXPECT_EQ(StateOf(tree->FindItem(Chart(lc1, "M"), t.GetRootItem())), 1u);

    // This case is calculated after the tree was filled, so the tree has no item for it yet.
    auto* lc3 = new CWgvLoadCase("LF 3");
    lc3->AddLoadPicture(sys->FindLoadPicture("Eigengewicht"), 2.0);
    sys->AddLoadCase(lc3);
    ASSERT_TRUE(sys->CalcLoadCase(lc3));
    CWgvChart* m3 = Chart(lc3, "M");
    doc->UpdateAllViews(nullptr, HINT_CHART_SHOWN, m3);
    // One item for the load case and one for "M"; the other six charts are not added.
    EXPECT_EQ(t.GetCount(), count + 2);
    HTREEITEM item = tree->FindItem(m3, t.GetRootItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(StateOf(item), 1u);
    HTREEITEM caseItem = t.GetParentItem(item);
    EXPECT_EQ(t.GetItemText(caseItem), "LF 3");
    EXPECT_EQ(t.GetItemText(t.GetParentItem(caseItem)), "Standardlöser");

    // Being added did not tick the chart. The current hint does, and the removed hint takes the
    // tick away but leaves the item.
    doc->UpdateAllViews(nullptr, HINT_CHART_CURRENT, m3);
    EXPECT_EQ(StateOf(item), 2u);
    doc->UpdateAllViews(nullptr, HINT_CHART_REMOVED, m3);
    EXPECT_EQ(StateOf(item), 1u);
}

// Sends presses to the tree and compares the item's state with the hints the other view receives.
TEST_F(ResultTree, ClicksOnTheCheckMarkSendCurrentThenRemovedAndALabelClickShows)
{
    Show();
    CTreeCtrl& t = tree->GetTreeCtrl();
    CWgvChart* m = Chart(lc1, "M");
    HTREEITEM item = tree->FindItem(m, t.GetRootItem());
    ASSERT_NE(item, nullptr);

    // Without a state image list the items have no check mark to hit.
    ASSERT_NE(t.GetImageList(TVSIL_STATE), nullptr);
    UINT flags = 0;
    EXPECT_EQ(t.HitTest(StateIconOf(item), &flags), item);
    // Confirms that the helper's point really lies on the mark, on which the presses below depend.
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    Press(WM_LBUTTONDOWN, StateIconOf(item));
    EXPECT_EQ(StateOf(item), 2u);
    Press(WM_LBUTTONDOWN, StateIconOf(item));
    EXPECT_EQ(StateOf(item), 1u);
    using Hint = std::pair<LPARAM, CObject*>;
    // The whole list is compared, so a hint sent twice or in the wrong order fails too.
    EXPECT_EQ(recorder->hints, (std::vector<Hint>{{HINT_CHART_CURRENT, m}, {HINT_CHART_REMOVED, m}}));

    recorder->hints.clear();
    Press(WM_LBUTTONDOWN, LabelOf(item));
    // The chart was unticked again above, so a press on the label has to tick it as well as select
    // it.
    EXPECT_EQ(StateOf(item), 2u);
    EXPECT_EQ(t.GetSelectedItem(), item);
    EXPECT_EQ(recorder->hints, (std::vector<Hint>{{HINT_CHART_CURRENT, m}}));

    // A load case's label tells nothing.
    recorder->hints.clear();
    Press(WM_LBUTTONDOWN, LabelOf(t.GetParentItem(item)));
    EXPECT_TRUE(recorder->hints.empty());
}

TEST_F(ResultTree, ADeletedLoadCaseTakesItsChartsMapEntriesAndALaterRenameFindsNothing)
{
    Show();
    CTreeCtrl& t = tree->GetTreeCtrl();
    CWgvChart* q = Chart(lc1, "Q");
    ASSERT_NE(tree->FindItem(q, t.GetRootItem()), nullptr);
    const UINT count = t.GetCount();
    doc->UpdateAllViews(nullptr, HINT_LOADCASE_DELETED, lc1);
    // The load case's item and its seven charts make eight.
    EXPECT_EQ(t.GetCount(), count - 8);
    EXPECT_EQ(tree->FindItem(lc1, t.GetRootItem()), nullptr);
    EXPECT_EQ(tree->GetMappedItemCount(), 1 + 7) << "no entry of the deleted subtree stays";
    // Neither object has an item any more, so the lookup fails and the hint must not add one.
    doc->UpdateAllViews(nullptr, HINT_LOADCASE_CHANGED, q);
    doc->UpdateAllViews(nullptr, HINT_LOADCASE_CHANGED, lc1);
    EXPECT_EQ(t.GetCount(), count - 8);

    // A rename of a case still there shows its new name.
    lc2->SetName("Wind");
    doc->UpdateAllViews(nullptr, HINT_LOADCASE_CHANGED, lc2);
    EXPECT_EQ(t.GetItemText(tree->FindItem(lc2, t.GetRootItem())), "Wind");
}

// Several items carry the same object, so the result shows the order of the search.
TEST_F(ResultTree, FindItemSearchesEachSubtreeBeforeItsChild)
{
    Show();
    CTreeCtrl& t = tree->GetTreeCtrl();
    // Clears what Show put in, so the tree holds just the items made below.
    t.DeleteAllItems();
    int object = 0;
    const LPARAM data = reinterpret_cast<LPARAM>(&object);
    // Inserted without TVIF_PARAM, so this item carries no object.
    HTREEITEM top = t.InsertItem(TVIF_TEXT, "oben", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    HTREEITEM a = t.InsertItem(TVIF_TEXT | TVIF_PARAM, "a", 0, 0, 0, 0, data, top, TVI_LAST);
    HTREEITEM deep = t.InsertItem(TVIF_TEXT | TVIF_PARAM, "a1", 0, 0, 0, 0, data, a, TVI_LAST);
    HTREEITEM b = t.InsertItem(TVIF_TEXT | TVIF_PARAM, "b", 0, 0, 0, 0, data, top, TVI_LAST);
    // Both a and a1 match. The search goes into a's subtree before it compares a itself, so it
    // returns a1.
    EXPECT_EQ(tree->FindItem(&object, top), deep);
    EXPECT_EQ(tree->FindItem(&object, a), deep);
    EXPECT_EQ(tree->FindItem(&object, deep), nullptr) << "the start item itself is not searched";
    // Nothing lies below b, and the match on b itself does not count.
    EXPECT_EQ(tree->FindItem(&object, b), nullptr);
    EXPECT_EQ(tree->FindItem(&object, nullptr), nullptr);
}

// The properties through the right-click popup and through a double click:
// only OK keeps the pages and tells the views.
TEST_F(ResultTree, PropertiesKeepThePagesOnlyAfterOk)
{
    Show();
    CTreeCtrl& t = tree->GetTreeCtrl();
    CWgvChart* m = Chart(lc1, "M");
    CWgvSystemVerlauf* settings = m->GetResultType();
    HTREEITEM item = tree->FindItem(m, t.GetRootItem());
    t.SelectItem(item);
    const LOGPEN before = settings->GetPositivePen();

    // The answers are queued before the press, because popup and dialogs open while it is being
    // handled. The colour is picked and the sheet then cancelled, so the new colour must be lost.
    AfxScript().PopupMenu(ID_CHART_PROPERTIES);
    AfxScript().Dialog().Page(1).Click(IDC_COLOR_POSITIVE).Click(IDCANCEL);
    AfxScript().ColorDialog(RGB(0, 128, 0));
    tree->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(static_cast<WORD>(LabelOf(item).x), static_cast<WORD>(LabelOf(item).y)));
    // The popup's choice may arrive as a later message, so messages are handled until no scripted
    // answer is left.
    while (AfxScript().Pending() && AfxPumpMessage()) {
    }
    EXPECT_EQ(AfxScript().Pending(), 0);
    EXPECT_EQ(settings->GetPositivePen().lopnColor, before.lopnColor) << "Cancel keeps the colour";
    EXPECT_TRUE(recorder->hints.empty());

    // The same colour again, this time with OK and a new unit on the first page.
    AfxScript().Dialog().Page(1).Click(IDC_COLOR_POSITIVE).Page(0).SelectString(IDC_VALUE_UNIT, "KNm").Click(IDOK);
    AfxScript().ColorDialog(RGB(0, 128, 0));
    recorder->hints.clear();
    Press(WM_LBUTTONDBLCLK, LabelOf(item));
    EXPECT_EQ(settings->GetPositivePen().lopnColor, RGB(0, 128, 0));
    // Choosing a colour must not reset the pen's style or width.
    EXPECT_EQ(settings->GetPositivePen().lopnStyle, before.lopnStyle);
    EXPECT_EQ(settings->GetPositivePen().lopnWidth.x, before.lopnWidth.x);
    EXPECT_DOUBLE_EQ(settings->GetFactor(), -1000.0);
    EXPECT_EQ(settings->GetUnit(), "KNm");
    ASSERT_FALSE(recorder->hints.empty());
    // Just the last hint is fixed; the double click may have sent others before the sheet closed.
    EXPECT_EQ(recorder->hints.back(), (std::pair<LPARAM, CObject*>{HINT_CHART_CURRENT, m}));
    ASSERT_FALSE(AfxScript().dialogCaptions.empty());
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Eigenschaften der Ergebniskurve");
}

// ---------------------------------------------------------------- sheet

struct UnitCase {
    // Becomes part of the test's name, for which the framework takes letters, digits and
    // underscores.
    const char* name;
    const char* kind;
    // Factor and unit as the settings hold them before the sheet opens; the last two fields are
    // what they hold after OK.
    double factor;
    const char* unit;
    int shown;          // the unit selected on opening (-1 none)
    const char* choice; // chosen unit, nullptr: none
    double factorAfter;
    const char* unitAfter;
};

class ChartSheetUnits : public ::testing::TestWithParam<UnitCase> {
protected:
    void SetUp() override
    {
        // The script is shared by the tests, so answers and texts left by an earlier one are
        // dropped first.
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        ResultsRegisterResources();
    }
};

TEST_P(ChartSheetUnits, OpensOnTheMatchingUnitAndStoresTheChosenOne)
{
    const UnitCase& c = GetParam();
    CWgvSystemVerlauf settings(c.kind);
    settings.SetFactor(c.factor);
    settings.SetUnit(c.unit);
    CChartPropertySheet sheet("Chart");
    sheet.SetFromSettings(settings);
    // GetCurSel gives -1 for no selection, so -2 shows that the step did not run.
    int shown = -2;
    // Steps are appended to this answer and run inside DoModal in the order added. The selection
    // is read before a unit is chosen.
    auto& answer = AfxScript().Dialog().Do([&](CWnd* w) {
        auto* combo = static_cast<CComboBox*>(static_cast<CPropertySheet*>(w)->GetPage(0)->GetDlgItem(IDC_VALUE_UNIT));
        shown = combo->GetCurSel();
    });
    if (c.choice)
        answer.SelectString(IDC_VALUE_UNIT, c.choice);
    answer.Click(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(shown, c.shown);
    // Applied in the cases without a choice as well, which shows that factor and unit then come
    // back unchanged.
    sheet.ApplyToSettings(settings);
    EXPECT_DOUBLE_EQ(settings.GetFactor(), c.factorAfter);
    EXPECT_EQ(settings.GetUnit(), c.unitAfter);
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Chart");
}

// The factor turns the model's MN, MNm or m into the unit shown: 1.0 for "MN" becomes 1000 for
// "KN" and 1000000 for "N". Moments carry a minus sign. A factor of -2.5 fits none of the units,
// so nothing is selected.
INSTANTIATE_TEST_SUITE_P(
    Table, ChartSheetUnits,
    ::testing::Values(UnitCase{"MomentKNmToMNm", "M", -1000.0, "KNm", 1, "MNm", -1.0, "MNm"},
                      UnitCase{"MomentKeptWithoutChoice", "M", -1000.0, "KNm", 1, nullptr, -1000.0, "KNm"},
                      UnitCase{"NormalForceInN", "N", 1.0, "MN", 2, "N", 1000000.0, "N"},
                      UnitCase{"ShearInKN", "Q", 1.0, "MN", 2, "KN", 1000.0, "KN"},
                      UnitCase{"DeflectionInMm", "w", 1.0, "m", 2, "mm", 1000.0, "mm"},
                      UnitCase{"UnmatchedFactorKeepsFactorAndUnit", "M", -2.5, "xNm", -1, nullptr, -2.5, "xNm"},
                      UnitCase{"ReactionsHaveNoUnitList", "A", 1000.0, "KN", -1, nullptr, 1000.0, "KN"}),
    [](const ::testing::TestParamInfo<UnitCase>& i) { return std::string(i.param.name); });

TEST(ChartSheet, ScaleAboveZeroOnlyAndLabelsAndColoursCopiedBack)
{
    AfxScript().Clear();
    AfxScript().messageBoxTexts.clear();
    ResultsRegisterResources();
    CWgvSystemVerlauf settings("Q");
    // Style and width differ from plain defaults, so their loss on the way through the sheet would
    // show.
    settings.SetPositivePen(LOGPEN{PS_DASH, {3, 0}, RGB(1, 2, 3)});
    CChartPropertySheet sheet("Chart");
    sheet.SetFromSettings(settings);
    // The scales 0 and -2 each bring a message and leave the sheet open, so the script can go on
    // to 2.5 and the other pages before the last OK.
    AfxScript()
        .Dialog()
        .Text(IDC_CHART_SCALE, "0")
        .Click(IDOK)
        .Text(IDC_CHART_SCALE, "-2")
        .Click(IDOK)
        .Text(IDC_CHART_SCALE, "2.5")
        .Page(2)
        .Check(IDC_SHOW_LABELS)
        .Page(1)
        .Click(IDC_COLOR_NEGATIVE)
        .Click(IDOK);
    // One answer for each refused scale.
    AfxScript().MessageBox(IDOK);
    AfxScript().MessageBox(IDOK);
    AfxScript().ColorDialog(RGB(10, 20, 30));
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(AfxScript().messageBoxTexts,
              (std::vector<CString>{kValueAboveZero, kValueAboveZero}));
    sheet.ApplyToSettings(settings);
    EXPECT_DOUBLE_EQ(settings.GetScale(), 2.5);
    EXPECT_EQ(settings.GetShowLabels(), 1);
    EXPECT_EQ(settings.GetNegativePen().lopnColor, RGB(10, 20, 30));
    EXPECT_EQ(settings.GetNegativePen().lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(settings.GetPositivePen().lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(settings.GetPositivePen().lopnWidth.x, 3);
    EXPECT_EQ(settings.GetPositivePen().lopnColor, RGB(1, 2, 3));
}

// ---------------------------------------------------------------- result scaling

struct ScaleCase {
    const char* name;
    // 0 bending moment, 1 shear force, 2 normal force, 3 deformation.
    int kind;
    double value;
    // Index in the kind's unit list: Nm, KNm, MNm for moments, N, KN, MN for forces, mm, m, km for
    // deformations.
    int valueUnit;
    double length;
    // The table uses 0 for mm, 1 for cm and 3 for m.
    int lengthUnit;
    // Tenths of a millimetre drawn per MNm, MN or m.
    double scale;
};

class ResultScaleFormula : public ::testing::TestWithParam<ScaleCase> {};

// Turns value and length into a scale and that scale back into the length. The tolerances are
// relative, because the scales in the table run from 10 to 10000000.
TEST_P(ResultScaleFormula, ScaleOfValueAndLengthAndBack)
{
    const ScaleCase& c = GetParam();
    const double s = CResultScaleDlg::ScaleOf(c.kind, c.value, c.valueUnit, c.length, c.lengthUnit);
    EXPECT_NEAR(s, c.scale, 1e-9 * c.scale);
    EXPECT_NEAR(CResultScaleDlg::LengthOf(c.kind, s, c.value, c.valueUnit, c.lengthUnit), c.length, 1e-12 * c.length);
}

// For 10 KN drawn as 5 mm: 50 tenths divided by 0.01 MN give 5000. For 1 km drawn as 1 m: 10000
// tenths divided by 1000 m give 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultScaleFormula,
    ::testing::Values(ScaleCase{"OneKNmIsTenMm", 0, 1.0, 1, 10.0, 0, 100000.0},
                      ScaleCase{"OneMNmIsOneCm", 0, 1.0, 2, 1.0, 1, 100.0},
                      ScaleCase{"TenKNIsFiveMm", 1, 10.0, 1, 5.0, 0, 5000.0},
                      ScaleCase{"OneNIsOneMm", 2, 1.0, 0, 1.0, 0, 10000000.0},
                      ScaleCase{"OneMmDeformationIsTenMm", 3, 1.0, 0, 10.0, 0, 100000.0},
                      ScaleCase{"OneMDeformationIsTenMm", 3, 1.0, 1, 10.0, 0, 100.0},
                      ScaleCase{"OneKmDeformationIsOneM", 3, 1.0, 2, 1.0, 3, 10.0}),
    [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// The owner records the commands the dialog sends.
class Owner : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM w, LPARAM) override
    {
        // The low word holds the command's id. TRUE reports it as handled, so it is passed no
        // further.
        commands.push_back(LOWORD(w));
        return TRUE;
    }
};

class ResultScale : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        // The dialog sends its commands to this window, so it needs a real handle before the
        // dialog opens.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        ResultTest::TearDown();
    }
    Owner owner;
};

TEST_F(ResultScale, WithoutALoadCaseToShowItSaysSoAndOpensNot)
{
    // No load case is made active here and none is current in the system. No answer for a dialog
    // is scripted either, just one for the message.
    CResultScaleDlg dlg(sys, &owner);
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{kChooseLoadCaseFirst}));
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(ResultScale, ValueAndLengthSetTheMomentScaleAndTheOwnerShowsIt)
{
    CResultScaleDlg dlg(sys, &owner);
    dlg.SetActiveLoadCase(lc1);
    // Stored before the dialog opens, so that the length read in the first step can be derived
    // from it.
    sys->SetResultScale(ID_DRAW_M, 20.0);
    CString length;
    AfxScript()
        .Dialog(IDD_RESULT_SCALE)
        .Do([&](CWnd* w) {
            // Read before a step changes a field: 20 tenths of a millimetre appear as a length of
            // 2 mm.
            w->GetDlgItemText(IDC_SCALE_LENGTH, length);
            EXPECT_TRUE(owner.commands.empty()) << "opening only shows";
        })
        .Select(IDC_VALUE_UNIT, 1)
        .Text(IDC_SCALE_VALUE, "1.0")
        .Text(IDC_SCALE_LENGTH, "10")
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(length, "2") << "the stored scale shown as tenths of it";
    // Unit 1 is "KNm", so 10 mm for 1 KNm give 100 / 0.001 = 100000.
    EXPECT_DOUBLE_EQ(sys->GetResultScale(ID_DRAW_M), 100000.0);
    ASSERT_FALSE(owner.commands.empty());
    // The number of commands is left open; what counts is that none belongs to another kind.
    for (UINT id : owner.commands)
        EXPECT_EQ(id, ID_DRAW_M);
}

TEST_F(ResultScale, AValueOrLengthOfZeroStoresNothing)
{
    // A current load case of the system is enough for the dialog to open, without
    // SetActiveLoadCase.
    sys->SetCurrentSystemLoadCase(sys->AddSystemLoadCase(0));
    CResultScaleDlg dlg(sys, &owner);
    sys->SetResultScale(ID_DRAW_Q, 7.0);
    // Switching the kind sends commands of its own, so the list is emptied right after it. A value
    // of 0 would mean a division by zero and a length of 0 a scale of 0; in both cases the 7.0
    // must stay.
    AfxScript()
        .Dialog(IDD_RESULT_SCALE)
        .Select(IDC_SCALE_KIND, 1)
        .Do([&](CWnd*) { owner.commands.clear(); })
        .Text(IDC_SCALE_VALUE, "0")
        .Do([&](CWnd*) { EXPECT_DOUBLE_EQ(sys->GetResultScale(ID_DRAW_Q), 7.0); })
        .Text(IDC_SCALE_VALUE, "1")
        .Text(IDC_SCALE_LENGTH, "0")
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(sys->GetResultScale(ID_DRAW_Q), 7.0);
    EXPECT_TRUE(std::isfinite(sys->GetResultScale(ID_DRAW_Q)));
    for (UINT id : owner.commands)
        EXPECT_EQ(id, ID_DRAW_Q) << "only the unchanged scale of the kind is shown again";
}

TEST_F(ResultScale, LookingAtEveryKindKeepsEveryScale)
{
    // These numbers do not survive rounding to a short text, so a dialog that wrote back the
    // length it shows would change them.
    const double scales[] = {1.0 / 3.0, 7.77, 12345.678, 0.123456789};
    const UINT ids[] = {ID_DRAW_M, ID_DRAW_Q, ID_DRAW_N, ID_DRAW_W};
    for (int k = 0; k < 4; ++k)
        sys->SetResultScale(static_cast<int>(ids[k]), scales[k]);
    CResultScaleDlg dlg(sys, &owner);
    dlg.SetActiveLoadCase(lc2);
    // Kind 0 is open at the start, and the selections visit the others and return to it, without
    // an edit in between.
    AfxScript()
        .Dialog(IDD_RESULT_SCALE)
        .Select(IDC_SCALE_KIND, 1)
        .Select(IDC_SCALE_KIND, 2)
        .Select(IDC_SCALE_KIND, 3)
        .Select(IDC_SCALE_KIND, 0)
        .Select(IDC_SCALE_KIND, 3)
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Compared exactly, since even a tiny change would mean that the scale had been stored again.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sys->GetResultScale(static_cast<int>(ids[k])), scales[k]) << k;
    // Each kind was shown through its own command.
    for (UINT id : ids)
        EXPECT_NE(std::find(owner.commands.begin(), owner.commands.end(), id), owner.commands.end()) << id;
}

TEST_F(ResultScale, KindsOfferTheirUnits)
{
    CResultScaleDlg dlg(sys, &owner);
    dlg.SetActiveLoadCase(lc1);
    std::vector<CString> texts;
    // Puts the unit list and the selected index into one text: three units with the last one
    // selected give "Nm,KNm,MNm:2".
    auto grab = [&](CWnd* w) {
        auto* c = static_cast<CComboBox*>(w->GetDlgItem(IDC_VALUE_UNIT));
        CString all;
        for (int i = 0; i < c->GetCount(); ++i) {
            CString s;
            c->GetLBText(i, s);
            all += (i ? "," : "") + s;
        }
        all += ":" + CString(std::to_string(c->GetCurSel()).c_str());
        texts.push_back(all);
    };
    // The first step collects the names of the kinds, so they come before the unit texts in the
    // result.
    auto& a = AfxScript().Dialog(IDD_RESULT_SCALE).Do([&](CWnd* w) {
        auto* c = static_cast<CComboBox*>(w->GetDlgItem(IDC_SCALE_KIND));
        CString s;
        for (int i = 0; i < c->GetCount(); ++i) {
            c->GetLBText(i, s);
            texts.push_back(s);
        }
    });
    // The moment is selected on opening, so its units are read without a Select; the loop starts
    // at 1 for the same reason.
    a.Do(grab);
    for (int k = 1; k < 4; ++k)
        a.Select(IDC_SCALE_KIND, k).Do(grab);
    a.Click(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(texts, (std::vector<CString>{"Biegemoment", "Querkraft", "Normalkraft", "Verformung", "Nm,KNm,MNm:2",
                                           "N,KN,MN:2", "N,KN,MN:2", "mm,m,km:0"}));
}

} // namespace
