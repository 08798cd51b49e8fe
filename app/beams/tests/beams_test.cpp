// Beam pages and sheets, the beam list and its apply, the basic beam types.
#include "app/beams/beamapply.h"
#include "app/beams/beamsheets.h"
#include "beams_fixture.h"

#include "app/databases/dbresource.h"
#include "controls/crossids.h"
#include "model/bauteil.h"
#include "com/client.h"
#include "reg/settings.h"
#include "ui/commdlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace beamtest;

namespace {

// Tests the pages, sheets, beam list and basic types with scripted answers instead of real input.
// A test first queues answers in AfxScript(), then calls DoModal or sends a double click; the
// queued steps run against the open dialog, and message box texts are collected for comparison.
// The fixture supplies a new type database, a document with a hint recorder and an empty system,
// and TearDown reports answers that were not used. BeamsWithDatabasesTest builds on it for the
// dialogs that host database controls.
class BeamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeamsRegisterResources();
        // The script and the message texts are shared by all tests in the program, so traces of an
        // earlier test are removed before this one queues anything.
        AfxResetMessageState();
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        // The dialog's remembered choice outlives its objects and would otherwise carry over from
        // an earlier test.
        CBaseTypeSelectDlg::ResetLastChoice();
        db = MakeTypesDb();
        doc.AddView(&recorder);
    }
    void TearDown() override
    {
        // An answer left over means that an expected dialog or message box did not appear.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        // Cleared even after that failure, so that a stale answer cannot reply to a dialog of the
        // next test.
        AfxScript().Clear();
        doc.RemoveView(&recorder);
    }
    // A reference to the script's own list, so Messages().clear() really empties it between two
    // steps of a test.
    std::vector<CString>& Messages() { return AfxScript().messageBoxTexts; }
    // The text of a control on the sheet's active page.
    static CString PageText(CWnd* sheet, int id)
    {
        CString t;
        // Only the active page is searched, so a script has to switch with Page() first; a missing
        // page or control gives an empty text.
        if (CWnd* page = static_cast<CPropertySheet*>(sheet)->GetActivePage())
            if (CWnd* c = page->GetDlgItem(id))
                c->GetWindowText(t);
        return t;
    }
    static BOOL PageEnabled(CWnd* sheet, int id)
    {
        CWnd* page = static_cast<CPropertySheet*>(sheet)->GetActivePage();
        CWnd* c = page ? page->GetDlgItem(id) : nullptr;
        // A control that is missing counts as not enabled, the same as one that is greyed.
        return c && c->IsWindowEnabled();
    }
    static int Checked(CWnd* sheet, int first, int last)
    {
        CWnd* page = static_cast<CPropertySheet*>(sheet)->GetActivePage();
        // Gives 0 when no button of the range is checked, and also when there is no active page.
        return page ? page->GetCheckedRadioButton(first, last) : 0;
    }

    std::string db;
    BeamDoc doc;
    HintRecorder recorder;
    CWgvSystem sys;
};

// ---- sheets

TEST_F(BeamsTest, SheetShowsHingesAngleInDegreesAndTheStoredName)
{
    struct Case {
        const char* what;
        int hingeA, hingeB;
        UINT checked;
    } cases[] = {
        {"none", 0, 0, IDC_HINGE_NONE},
        {"start", 1, 0, IDC_HINGE_A},
        {"end", 0, 1, IDC_HINGE_B},
        {"both", 1, 1, IDC_HINGE_BOTH},
    };
    // A vertical beam from (0, 0) to (0, 5): the geometry page has to show 90 degrees, not
    // radians, and length 5.
    AddBeams(sys, {{0, 0, 0, 5}});
    CWgvBalken* beam = Beam(sys, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beam->SetHingeA(c.hingeA);
        beam->SetHingeB(c.hingeB);
        CBeamPropertySheet sheet("Balkeneingenschaften");
        sheet.SetBeam(beam);
        // An unnamed beam answers GetName() with a text made from its number. The page must hold
        // the stored, empty name, or that text would become a real name on OK.
        EXPECT_EQ(sheet.m_type.m_strName, "") << "not the shown \"Balken:   1\"";
        EXPECT_EQ(beam->GetName(), "Balken:   1");
        UINT checked = 0;
        // Only queues the steps; they run inside DoModal below, so the captured locals have to
        // live until it returns.
        AfxScript()
            .Dialog()
            .Do([&](CWnd* s) { EXPECT_EQ(PageText(s, IDC_BEAM_NAME), ""); })
            .Page(1)
            .Do([&](CWnd* s) {
                EXPECT_EQ(PageText(s, IDC_GEO_ANGLE), "90");
                EXPECT_EQ(PageText(s, IDC_GEO_LENGTH), "5");
                // Without a choice of the node that stays, a new angle or length would not say
                // which end should move, so both fields start disabled.
                EXPECT_FALSE(PageEnabled(s, IDC_GEO_ANGLE));
                EXPECT_FALSE(PageEnabled(s, IDC_GEO_LENGTH));
            })
            .Check(IDC_GEO_KEEP_B)
            .Do([&](CWnd* s) {
                // Checking "keep B" is enough to enable both fields at once.
                EXPECT_TRUE(PageEnabled(s, IDC_GEO_ANGLE));
                EXPECT_TRUE(PageEnabled(s, IDC_GEO_LENGTH));
            })
            .Page(2)
            .Do([&](CWnd* s) {
                EXPECT_EQ(PageText(s, IDC_TOPO_A_NR), "1");
                EXPECT_EQ(PageText(s, IDC_TOPO_B_Y), "5");
            })
            .Page(3)
            .Do([&](CWnd* s) { checked = static_cast<UINT>(Checked(s, IDC_HINGE_NONE, IDC_HINGE_BOTH)); })
            .Click(IDCANCEL);
        // Cancel leaves the beam as it is, so the next case can set its own hinges on the same
        // beam.
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(AfxScript().dialogCaptions.back(), "Balkeneingenschaften");
    }
}

TEST_F(BeamsTest, ComponentSheetTakesItsFirstBeamOrStaysEmpty)
{
    CBauteil empty;
    CPartPropertySheet none("Eigenschaften des Bauteiles");
    none.SetPart(&empty);
    // This sheet has no pages for geometry and topology, so the hinges are page 1 here, while the
    // beam sheet has them at page 3.
    EXPECT_EQ(none.GetPageCount(), 4);
    EXPECT_EQ(none.GetPage(1)->GetCaption(), "Gelenke");
    EXPECT_EQ(none.m_type.m_strName, "");
    EXPECT_EQ(none.m_type.m_strType, "");
    EXPECT_EQ(none.m_cross.m_dA, 0.0);
    EXPECT_EQ(none.m_mat.m_dE, 0.0);
    // Without a beam no hinge button is chosen at all; 0 would mean "no hinges", a real value.
    EXPECT_EQ(none.m_hinge.m_nHinge, -1);

    AddBeams(sys, {{0, 0, 3, 0}, {3, 0, 3, 3}});
    CWgvBalken* first = Beam(sys, 1);
    first->SetName("Riegel 1");
    first->SetType("Riegel");
    first->SetA(12.5);
    // Only the end hinge is set, so the sheet has to show code 2 further down.
    first->SetHingeB(1);
    CBauteil part;
    part.AddBeam(first);
    part.AddBeam(Beam(sys, 2));
    CPartPropertySheet sheet("Eigenschaften des Bauteiles");
    sheet.SetPart(&part);
    // The second beam has no name, type or end hinge of its own, so the values below can only come
    // from the first.
    EXPECT_EQ(sheet.GetBeam(), first);
    EXPECT_EQ(sheet.m_type.m_strName, "Riegel 1");
    EXPECT_EQ(sheet.m_type.m_strType, "Riegel");
    EXPECT_EQ(sheet.m_cross.m_dA, 12.5);
    EXPECT_EQ(sheet.m_hinge.m_nHinge, 2);
    // Empties the part before it is destroyed; the beams are still in the system, which outlives
    // it.
    part.RemoveBeam(first);
    part.RemoveBeam(Beam(sys, 2));
}

TEST_F(BeamsTest, ValuesOfZeroOrLessAreRefusedAndThePageKeepsThem)
{
    struct Case {
        const char* what;
        int page;
        int id;
        int radio; // checked first (0: none)
    } cases[] = {
        {"A", 4, IDC_CROSS_A, 0},
        {"Iy", 4, IDC_CROSS_IY, 0},
        {"E", 5, IDC_MAT_E, 0},
        {"length", 1, IDC_GEO_LENGTH, IDC_GEO_KEEP_A},
    };
    AddBeams(sys, {{0, 0, 4, 0}});
    CWgvBalken* beam = Beam(sys, 1);
    // Zero is the boundary itself and -2.5 lies below it, so a check for negative values alone
    // would not pass.
    for (const Case& c : cases)
        for (const char* value : {"0", "-2.5"}) {
            SCOPED_TRACE(std::string(c.what) + " " + value);
            Messages().clear();
            CBeamPropertySheet sheet("Balkeneingenschaften");
            sheet.SetBeam(beam);
            // Keeps a reference to the queued answer, because the radio step is added for the
            // length case only: that field is disabled until a node is chosen.
            CModalAnswer& a = AfxScript().Dialog().Page(c.page);
            if (c.radio)
                a.Check(c.radio);
            // After the refused OK the script goes on in the same open sheet, so these checks see
            // the page in front and the text still in its field.
            a.Text(c.id, value).Click(IDOK).Do([&](CWnd* s) {
                EXPECT_EQ(static_cast<CPropertySheet*>(s)->GetActiveIndex(), c.page);
                EXPECT_EQ(PageText(s, c.id), value);
            });
            a.Click(IDCANCEL);
            // One box per case, answered while the sheet is still open; the message names neither
            // the page nor the field.
            AfxScript().MessageBox(IDOK);
            EXPECT_EQ(sheet.DoModal(), IDCANCEL);
            EXPECT_EQ(Messages(), (std::vector<CString>{"Der Wert muß größer als 0 sein!"}));
        }
    // The refused values have not reached the beam: it still has the defaults 60 and 210000 and
    // its drawn length of 4.
    EXPECT_EQ(beam->GetA(), 60.0);
    EXPECT_EQ(beam->GetE(), 210000.0);
    EXPECT_EQ(beam->GetLength(), 4.0);
}

// ---- the list

TEST_F(BeamsTest, ListShowsTheLastBeamFirstWithFormattedValues)
{
    // Beams share nodes at equal places, so there are four nodes, numbered 1 (0, 0), 2 (5, 0), 3
    // (5, 3) and 4 (0, 3). That gives beam 3 the end nodes 3 and 4.
    AddBeams(sys, {{0, 0, 5, 0}, {5, 0, 5, 3}, {5, 3, 0, 3}});
    Beam(sys, 2)->SetName("Stütze rechts");
    Beam(sys, 2)->SetType("Stütze");
    // Passing null sends no hint, so the list is seen with its columns before it knows a system.
    ListFrame lf(doc, nullptr);
    EXPECT_EQ(lf.List().GetColumnCount(), 9);
    EXPECT_EQ(lf.List().GetItemCount(), 0) << "headings only before the first system";
    // A changed system must fill the list even though no "replaced" hint came before it.
    doc.UpdateAllViews(nullptr, HINT_SYSTEM_CHANGED, &sys);
    EXPECT_EQ(lf.Column(0), (std::vector<CString>{"3", "2", "1"}));
    EXPECT_EQ(lf.Column(1), (std::vector<CString>{"Balken:   3", "Stütze rechts", "Balken:   1"}));
    EXPECT_EQ(lf.Column(2), (std::vector<CString>{"", "Stütze", ""}));
    EXPECT_EQ(lf.Column(3), (std::vector<CString>{"3", "2", "1"}));
    EXPECT_EQ(lf.Column(4), (std::vector<CString>{"4", "3", "2"}));
    // Numbers are padded to ten characters with three decimals: 5 becomes "     5.000", and
    // 210000.000 just fills the width.
    EXPECT_EQ(lf.Column(5), (std::vector<CString>{"     5.000", "     3.000", "     5.000"}));
    EXPECT_EQ(lf.Column(6)[0], "210000.000");
    EXPECT_EQ(lf.Column(7)[0], "    60.000");
    EXPECT_EQ(lf.Column(8)[0], " 40000.000");
    // The row carries the beam's address as its item data; ListFrame::RowOf finds rows by it.
    EXPECT_EQ(lf.List().GetItemData(2), reinterpret_cast<DWORD_PTR>(Beam(sys, 1)));
    // A heading click sorts by length as numbers.
    lf.List().ClickColumn(5);
    // Length 3 comes first; beams 3 and 1 are both 5 long and keep the order they had before.
    EXPECT_EQ(lf.Column(0), (std::vector<CString>{"2", "3", "1"}));
}

TEST_F(BeamsTest, BeamAboutToGoLosesItsRowAndAnUnknownBeamChangesNothing)
{
    AddBeams(sys, {{0, 0, 5, 0}, {5, 0, 5, 3}, {5, 3, 0, 3}});
    ListFrame lf(doc, &sys);
    // Belongs to no system and has no row, so the hint about it must leave the list as it is.
    CWgvBalken stranger;
    doc.UpdateAllViews(nullptr, HINT_BEAM_REMOVING, &stranger);
    EXPECT_EQ(lf.Column(0), (std::vector<CString>{"3", "2", "1"}));
    doc.UpdateAllViews(nullptr, HINT_BEAM_REMOVING, Beam(sys, 2));
    // The system still holds beam 2 at this point. The row has to go on the hint alone, and the
    // other rows keep their order.
    EXPECT_EQ(lf.Column(0), (std::vector<CString>{"3", "1"}));
    // A null system means the old one is gone; rows left standing would carry addresses of beams
    // that may no longer exist.
    doc.UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, nullptr);
    EXPECT_EQ(lf.List().GetItemCount(), 0) << "no rows of a system that went";
}

TEST_F(BeamsTest, AClickOnARowTellsTheOtherViewsAndOneWithoutSelectionNothing)
{
    AddBeams(sys, {{0, 0, 5, 0}, {5, 0, 5, 3}});
    ListFrame lf(doc, &sys);
    // Filling the list has sent a hint already, which must not be counted as a click.
    recorder.hints.clear();
    // Below the rows: the list changes no selection.
    lf.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 250));
    EXPECT_TRUE(recorder.hints.empty());
    // The last beam comes first, so with two beams row 1 is beam 1.
    lf.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    lf.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 250));
    // Just one hint: the click above without a selection has sent none, and this one is not
    // reported twice.
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, HINT_BEAM_PICKED);
    EXPECT_EQ(recorder.hints[0].object, Beam(sys, 1));
}

// Start (0, 0), end (4, 0); the second beam hangs at the end node, the third
// at the start node. The page: 90 degrees, length 4.
TEST_F(BeamsTest, ApplyMovesTheNodeOfTheChoiceAndEveryBeamThereFollows)
{
    struct Case {
        const char* what;
        int radio; // 0: no choice
        double ax, ay, bx, by;
        double l2, l3;
    } cases[] = {
        {"keep A", IDC_GEO_KEEP_A, 0, 0, 0, 4, std::sqrt(17.0), 3},
        {"keep B", IDC_GEO_KEEP_B, 4, -4, 4, 0, 3, std::sqrt(17.0)},
        {"no choice", 0, 0, 0, 4, 0, 3, 3},
    };
    // With 90 degrees and length 4, "keep A" moves the end from (4, 0) to (0, 4). Beam 2 then runs
    // from (0, 4) to (4, 3), which is the root of 16 + 1. "Keep B" puts the start at (4, -4), and
    // beam 3 to (0, -3) gets the same root. The beam at the kept node stays 3 long.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new system for each case, because applying moves the nodes the next case starts from.
        CWgvSystem s;
        AddBeams(s, {{0, 0, 4, 0}, {4, 0, 4, 3}, {0, 0, 0, -3}});
        CWgvBalken* beam = Beam(s, 1);
        // Any value but 0 will do: it has to be seen going back to 0 after the apply.
        beam->SetSolverIndex(7);
        // Reset so that the flag noted with the hint can only come from this apply.
        doc.SetModifiedFlag(FALSE);
        // Declared after the system, so the window closes before the beams its rows point to are
        // destroyed.
        ListFrame lf(doc, &s);
        recorder.hints.clear();
        CModalAnswer& a = AfxScript().Dialog().Page(1);
        // Without a choice the two fields are disabled, so nothing is typed and the nodes must
        // stay where they are.
        if (c.radio)
            a.Check(c.radio).Text(IDC_GEO_ANGLE, "90").Text(IDC_GEO_LENGTH, "4");
        a.Page(4).Text(IDC_CROSS_A, "53.8").Text(IDC_CROSS_IY, "3692").Click(IDOK);
        lf.List().SetItemState(lf.RowOf(beam), LVIS_SELECTED, LVIS_SELECTED);
        // The point lies below the rows, so the selected row stays selected. SendMessage returns
        // only after the sheet has closed and its values are applied, so the checks can follow
        // directly.
        lf.view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 250));
        EXPECT_NEAR(beam->GetStartVertex()->GetX(), c.ax, 1e-12);
        EXPECT_NEAR(beam->GetStartVertex()->GetY(), c.ay, 1e-12);
        EXPECT_NEAR(beam->GetEndVertex()->GetX(), c.bx, 1e-12);
        EXPECT_NEAR(beam->GetEndVertex()->GetY(), c.by, 1e-12);
        EXPECT_NEAR(beam->GetLength(), 4.0, 1e-12);
        EXPECT_NEAR(Beam(s, 2)->GetLength(), c.l2, 1e-12);
        EXPECT_NEAR(Beam(s, 3)->GetLength(), c.l3, 1e-12);
        // The cross-section values are taken in all three cases, also when the geometry stays as
        // it was.
        EXPECT_EQ(beam->GetA(), 53.8);
        EXPECT_EQ(beam->GetIy(), 3692.0);
        EXPECT_EQ(beam->GetName(), "Balken:   1") << "an unnamed beam stays unnamed";
        EXPECT_EQ(beam->GetSolverIndex(), 0) << "results are stale";
        // Geometry and section values changed together, yet the other views are told once, after
        // everything is in place.
        ASSERT_EQ(recorder.hints.size(), 1u);
        EXPECT_EQ(recorder.hints[0].hint, HINT_SYSTEM_CHANGED);
        EXPECT_EQ(recorder.hints[0].object, &s);
        EXPECT_TRUE(recorder.hints[0].modified) << "modified before the hint";
        // The rebuilt row shows the new values.
        const int row = lf.RowOf(beam);
        EXPECT_EQ(lf.List().GetItemText(row, 7), "    53.800");
        EXPECT_EQ(lf.List().GetItemText(row, 5), "     4.000");
        // Beam 2 was not edited itself, but its row has to follow the moved node: the root of 17
        // is shown as 4.123.
        EXPECT_EQ(lf.List().GetItemText(lf.RowOf(Beam(s, 2)), 5), c.l2 == 3 ? "     3.000" : "     4.123");
    }
}

TEST_F(BeamsTest, ApplyTakesNamesTypesMaterialAndHingesAndCancelNothing)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    CWgvBalken* beam = Beam(sys, 1);
    ListFrame lf(doc, &sys);
    lf.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);

    doc.SetModifiedFlag(FALSE);
    recorder.hints.clear();
    // Values are typed on two pages and then cancelled, so neither page may write to the beam on
    // its own.
    AfxScript().Dialog().Text(IDC_BEAM_NAME, "Riegel 1").Page(5).Text(IDC_MAT_E, "33000").Click(IDCANCEL);
    lf.view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 250));
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(beam->GetE(), 210000.0);
    // Asks the base class for the stored name, since the beam's own GetName() would give the text
    // made from its number.
    EXPECT_EQ(beam->CWgvObject::GetName(), "");

    struct Case {
        int radio;
        int hingeA, hingeB;
    } cases[] = {{IDC_HINGE_BOTH, 1, 1}, {IDC_HINGE_A, 1, 0}, {IDC_HINGE_B, 0, 1}, {IDC_HINGE_NONE, 0, 0}};
    // The cases run on one beam in this order so that hinges have to be removed as well as set:
    // from both to start only, then to end only, then to none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Applying rebuilds the rows, so the row is selected again before the next double click.
        lf.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        AfxScript()
            .Dialog()
            .Text(IDC_BEAM_NAME, "Riegel 1")
            .SelectString(IDC_BEAM_TYPE, "Riegel")
            .Page(3)
            .Check(c.radio)
            .Page(5)
            .Text(IDC_MAT_E, "33000")
            .Click(IDOK);
        lf.view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 250));
        EXPECT_EQ(beam->GetName(), "Riegel 1");
        EXPECT_EQ(beam->GetType(), "Riegel");
        EXPECT_EQ(beam->GetE(), 33000.0);
        EXPECT_EQ(beam->GetHingeA(), c.hingeA);
        EXPECT_EQ(beam->GetHingeB(), c.hingeB);
        EXPECT_EQ(lf.List().GetItemText(0, 1), "Riegel 1");
    }
}

// ---- basic types

TEST_F(BeamsTest, ChoosingABasicTypeFillsThePagesAndTheTypeText)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    CWgvBalken* beam = Beam(sys, 1);
    CBeamPropertySheet sheet("Balkeneingenschaften");
    sheet.SetBeam(beam);
    // Neither a hinge button's id nor the 0 for "none checked", so a step that did not run shows
    // up in the comparison.
    int hinge = -2;
    std::vector<CString> offered;
    AfxScript()
        .Dialog()
        .Do([&](CWnd* s) {
            auto* list = static_cast<CComboBox*>(static_cast<CPropertySheet*>(s)->GetActivePage()->GetDlgItem(IDC_BASETYPE));
            for (int i = 0; i < list->GetCount(); ++i) {
                CString t;
                list->GetLBText(i, t);
                offered.push_back(t);
            }
        })
        .SelectString(IDC_BASETYPE, "IPE 200")
        .Do([&](CWnd* s) { EXPECT_EQ(PageText(s, IDC_BEAM_TYPE), "IPE 200"); })
        .Page(3)
        .Do([&](CWnd* s) { hinge = Checked(s, IDC_HINGE_NONE, IDC_HINGE_BOTH); })
        .Page(4)
        .Do([&](CWnd* s) {
            // Read on another page right after the choice: the type has to reach pages that were
            // not in front when it was chosen.
            EXPECT_EQ(PageText(s, IDC_CROSS_A), "28.5");
            EXPECT_EQ(PageText(s, IDC_CROSS_IY), "1943");
        })
        .Page(0)
        .SelectString(IDC_BASETYPE, "O'Brien")
        .Page(4)
        .Do([&](CWnd* s) { EXPECT_EQ(PageText(s, IDC_CROSS_A), "1.5"); })
        .Click(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The names come in the order they were inserted into the table, not sorted.
    EXPECT_EQ(offered, (std::vector<CString>{"IPE 200", "HEA 200 S355", "O'Brien"}));
    // "IPE 200" has HingeA -1 and HingeB 0, so the start hinge is checked; -1 is a set flag in
    // this table.
    EXPECT_EQ(hinge, static_cast<int>(IDC_HINGE_A));
    // The second choice replaces the first completely. Its name contains an apostrophe, so it also
    // shows that the name is looked up correctly in the database.
    EXPECT_EQ(sheet.m_type.m_strType, "O'Brien");
    EXPECT_EQ(sheet.m_cross.m_dIy, 2.5);
    EXPECT_EQ(sheet.m_mat.m_dE, 3.5);
    // Both flags of "O'Brien" are set: 1 for the start and 2 for the end make 3.
    EXPECT_EQ(sheet.m_hinge.m_nHinge, 3);
}

TEST_F(BeamsTest, LoadingAMissingTypeChangesNothing)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    CBeamPropertySheet sheet("Balkeneingenschaften");
    sheet.SetBeam(Beam(sys, 1));
    // The box appears inside LoadBasicType, so its answer has to be queued before the call; no
    // sheet window is open here.
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(sheet.m_type.LoadBasicType("HEB 300"));
    EXPECT_EQ(Messages(), (std::vector<CString>{"Der Basistyp 'HEB 300' wurde nicht gefunden."}));
    // The beam's own values are still in the pages: a failed lookup must not clear or half fill
    // them.
    EXPECT_EQ(sheet.m_cross.m_dA, 60.0);
    EXPECT_EQ(sheet.m_hinge.m_nHinge, 0);
    EXPECT_EQ(sheet.m_type.m_strType, "");
    // Names compare without regard to case, as the engine's did.
    EXPECT_TRUE(sheet.m_type.LoadBasicType("hea 200 s355"));
    EXPECT_EQ(sheet.m_cross.m_dA, 53.8);
    // The load must also bring the type's hinges: HingeB alone is set, which is code 2.
    EXPECT_EQ(sheet.m_hinge.m_nHinge, 2);
}

TEST_F(BeamsTest, StoringANameTwiceStoresItOnceAndApostrophesAreNames)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    // A start hinge and an unusual area, so that the stored row can be recognised by its values.
    Beam(sys, 1)->SetHingeA(1);
    Beam(sys, 1)->SetA(149.1);
    CBeamPropertySheet sheet("Balkeneingenschaften");
    sheet.SetBeam(Beam(sys, 1));
    // One name has apostrophes, which would end an SQL text if they were put in unchanged, and the
    // other an umlaut.
    for (const char* name : {"HEB 300 'alt'", "Träger"}) {
        SCOPED_TRACE(name);
        Messages().clear();
        EXPECT_TRUE(sheet.m_type.StoreBasicType(name));
        // Queued after the first store, which succeeds without a message; only the second store
        // shows a box.
        AfxScript().MessageBox(IDOK);
        EXPECT_FALSE(sheet.m_type.StoreBasicType(name));
        EXPECT_EQ(Messages(), (std::vector<CString>{"Dieser Name ist bereits vergeben worden."}));
    }
    // Within an SQL text an apostrophe is written twice, so this asks for the name HEB 300 'alt'.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM BasicBeams WHERE Name = 'HEB 300 ''alt'''"), "1");
    EXPECT_EQ(Query(db, "SELECT A FROM BasicBeams WHERE Name = 'HEB 300 ''alt'''"), "149.1");
    // The beam's hinge flag 1 is stored as -1, the same form as in the rows that were there
    // before.
    EXPECT_EQ(Query(db, "SELECT HingeA FROM BasicBeams WHERE Name = 'HEB 300 ''alt'''"), "-1");
    EXPECT_EQ(Query(db, "SELECT HingeB FROM BasicBeams WHERE Name = 'HEB 300 ''alt'''"), "0");
    // Three types from the fixture and the two new ones; the refused second stores added no rows.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM BasicBeams"), "5");
    // Another sheet takes the stored type.
    CBeamPropertySheet other("Balkeneingenschaften");
    // This sheet has no beam set, so the values checked below can only come from the database.
    EXPECT_TRUE(other.m_type.LoadBasicType("HEB 300 'alt'"));
    EXPECT_EQ(other.m_cross.m_dA, 149.1);
    EXPECT_EQ(other.m_hinge.m_nHinge, 1);
    EXPECT_EQ(other.m_type.m_strType, "HEB 300 'alt'");
}

TEST_F(BeamsTest, DefineAsksForANameAndRefusesAnEmptyOne)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    CBeamPropertySheet sheet("Balkeneingenschaften");
    sheet.SetBeam(Beam(sys, 1));
    int offered = 0;
    // The click opens the name dialog on top of the sheet, and the next queued Dialog answers it.
    // The step after the click runs once that dialog has closed.
    AfxScript().Dialog().Click(IDC_BASETYPE_DEFINE).Do([&](CWnd* s) {
        offered = static_cast<CComboBox*>(static_cast<CPropertySheet*>(s)->GetActivePage()->GetDlgItem(IDC_BASETYPE))
                      ->GetCount();
    }).Click(IDCANCEL);
    // Two spaces count as no name: the dialog stays open after the message, and the second name is
    // typed into the same window.
    AfxScript().Dialog(IDD_BASETYPE_NAME).Text(IDC_BASETYPE_NEWNAME, "  ").Click(IDOK).Text(IDC_BASETYPE_NEWNAME, "HEA 200 S235").Click(IDOK);
    AfxScript().MessageBox(IDOK);
    // The sheet is cancelled, yet the new type stays, because it was stored when the name dialog
    // was closed with OK.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(Messages(), (std::vector<CString>{"Bitte geben Sie einen Namen für den Basistyp ein."}));
    EXPECT_EQ(offered, 4) << "the new type is offered at once";
    EXPECT_EQ(Query(db, "SELECT E FROM BasicBeams WHERE Name = 'HEA 200 S235'"), "210000.0");
    Messages().clear();
    AfxScript().MessageBox(IDOK);
    // The store itself refuses an empty name too, so the check does not depend on the dialog
    // having been used.
    EXPECT_FALSE(sheet.m_type.StoreBasicType(""));
    EXPECT_EQ(Messages(), (std::vector<CString>{"Bitte geben Sie einen Namen für den Basistyp ein."}));
    EXPECT_EQ(Query(db, "SELECT count(*) FROM BasicBeams"), "4");
}

// A database that cannot be used: the reason is shown, the lists stay
// empty and nothing is stored.
TEST_F(BeamsTest, AnUnusableBasicTypeDatabaseIsReportedAndLosesNothing)
{
    struct Case {
        const char* what;
        std::function<std::string()> make; // the file "ConfigDB" names
        const char* reason;                 // part of the message
    };
    const std::string folder = Folder();
    const Case cases[] = {
        {"missing file",
         [&] {
             // Removed first, since a file left from an earlier run would turn this into another
             // case.
             std::filesystem::remove(folder + "/fehlt.db");
             return folder + "/fehlt.db";
         },
         "fehlt.db"},
        {"text file",
         [&] {
             const std::string p = folder + "/text.db";
             FILE* f = std::fopen(p.c_str(), "w");
             std::fputs("Name;A;Iy\nIPE 200;28.5;1943\n", f);
             std::fclose(f);
             return p;
         },
         ""},
        {"no table", [&] { return MakeTypesDb("leer.db", "CREATE TABLE Andere (x INTEGER);"); }, "BasicBeams"},
    };
    AddBeams(sys, {{0, 0, 4, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run only now, because each case prepares its own file, and "ConfigDB" must name that
        // file before the sheet asks for it.
        const std::string path = c.make();
        ASSERT_TRUE(TramoWriteDatabasePath(kConfigDB, path.c_str()));
        Messages().clear();
        CBeamPropertySheet sheet("Balkeneingenschaften");
        sheet.SetBeam(Beam(sys, 1));
        // Differs from the expected 0, so a script step that was never reached cannot pass as an
        // empty list.
        int offered = -1;
        AfxScript().MessageBox(IDOK); // while the sheet opens: the name list
        AfxScript().Dialog().Do([&](CWnd* s) {
            offered = static_cast<CComboBox*>(static_cast<CPropertySheet*>(s)->GetActivePage()->GetDlgItem(IDC_BASETYPE))
                          ->GetCount();
        }).Click(IDCANCEL);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(offered, 0);
        // Storing and loading each report the problem again; with the box from opening the sheet
        // that makes the three messages counted below.
        AfxScript().MessageBox(IDOK);
        EXPECT_FALSE(sheet.m_type.StoreBasicType("Neu"));
        AfxScript().MessageBox(IDOK);
        EXPECT_FALSE(sheet.m_type.LoadBasicType("IPE 200"));
        ASSERT_EQ(Messages().size(), 3u);
        for (const CString& m : Messages()) {
            EXPECT_FALSE(m.IsEmpty());
            EXPECT_NE(m.Find(c.reason), -1) << m.GetString();
        }
        // The failed load has not touched the value the page took from the beam.
        EXPECT_EQ(sheet.m_cross.m_dA, 60.0);
    }
}

TEST_F(BeamsTest, AReadOnlyOrLockedDatabaseKeepsEveryType)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    CBeamPropertySheet sheet("Balkeneingenschaften");
    sheet.SetBeam(Beam(sys, 1));
    // Closes the connection also when an ASSERT leaves the test early. If no lock was taken db is
    // null, which sqlite3_close accepts.
    struct Lock {
        sqlite3* db = nullptr;
        ~Lock() { sqlite3_close(db); }
    } lock;
    if (geteuid() != 0) {
        chmod(db.c_str(), 0444); // file modes do not bind the superuser
    } else {
        ASSERT_EQ(sqlite3_open(db.c_str(), &lock.db), SQLITE_OK);
        // An exclusive transaction on a second connection keeps the sheet's connection from
        // writing, which stands in for the file mode when running as root.
        ASSERT_EQ(sqlite3_exec(lock.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(sheet.m_type.StoreBasicType("Neu"));
    ASSERT_EQ(Messages().size(), 1u);
    // Ends the lock before the queries below, which open connections of their own.
    if (lock.db)
        sqlite3_exec(lock.db, "ROLLBACK", nullptr, nullptr, nullptr);
    chmod(db.c_str(), 0644);
    // The refused store must leave the table as it was, so both the number of rows and an old
    // value are checked.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM BasicBeams"), "3");
    EXPECT_EQ(Query(db, "SELECT A FROM BasicBeams WHERE Name = 'IPE 200'"), "28.5");
}

TEST_F(BeamsTest, SelectDialogRemembersChoiceAndNameAndNeedsAName)
{
    std::vector<int> enabled;
    // Appends 1 or 0 to a list that is not cleared between the three dialogs, so the later
    // comparisons contain the earlier entries too.
    auto listEnabled = [&](CWnd* d) { enabled.push_back(d->GetDlgItem(IDC_SELECT_TYPE)->IsWindowEnabled() ? 1 : 0); };
    {
        // The block ends this dialog's life before the next one is made, so what the second one
        // shows must have been remembered outside the object.
        CBaseTypeSelectDlg dlg;
        int checked = 0;
        AfxScript()
            .Dialog(IDD_BASETYPE_SELECT)
            .Do([&](CWnd* d) { checked = d->GetCheckedRadioButton(IDC_SELECT_FROM_TYPE, IDC_SELECT_BY_DIALOG); })
            .Do(listEnabled)
            .Check(IDC_SELECT_FROM_TYPE)
            .Click(IDOK) // no name yet
            .SelectString(IDC_SELECT_TYPE, "HEA 200 S355")
            .Click(IDOK);
        // One box for the first OK, which finds the choice "from type" without a name; the dialog
        // stays open and the second OK succeeds.
        AfxScript().MessageBox(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(checked, static_cast<int>(IDC_SELECT_BY_DIALOG));
        EXPECT_EQ(enabled, (std::vector<int>{0}));
        EXPECT_EQ(Messages(), (std::vector<CString>{"Bitte wählen Sie einen Basistyp aus."}));
        // 0 stands for a basic type and 1 for the choice by dialog.
        EXPECT_EQ(dlg.m_nChoice, 0);
        EXPECT_EQ(dlg.m_strName, "HEA 200 S355");
    }
    {
        CBaseTypeSelectDlg dlg;
        CString shown;
        AfxScript()
            .Dialog(IDD_BASETYPE_SELECT)
            .Do(listEnabled)
            .Do([&](CWnd* d) { d->GetDlgItem(IDC_SELECT_TYPE)->GetWindowText(shown); })
            .Check(IDC_SELECT_BY_DIALOG)
            .Do(listEnabled)
            .Click(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, "HEA 200 S355");
        // The leading 0 is from the first dialog. The second opens with the list enabled, as "from
        // type" was remembered, and disables it when the other button is checked.
        EXPECT_EQ(enabled, (std::vector<int>{0, 1, 0}));
        EXPECT_EQ(dlg.m_nChoice, 1);
    }
    CBaseTypeSelectDlg dlg;
    AfxScript().Dialog(IDD_BASETYPE_SELECT).Do(listEnabled).Click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The third dialog opens with the list disabled, since the choice by dialog is now the
    // remembered one.
    EXPECT_EQ(enabled, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(dlg.m_nChoice, 1);
    EXPECT_EQ(dlg.m_strName, "HEA 200 S355") << "the name stays with the choice by dialog";
}

// ---- with the databases and their controls

// The user's choice in one of the lists of a hosted table control.
void ChooseInControl(CWnd* dlg, UINT host, UINT list, const char* text)
{
    CWnd* h = dlg->GetDlgItem(static_cast<int>(host));
    // The lists are not children of the dialog: they sit on a window inside the host control, so
    // the way goes from dialog to host to its first child.
    CWnd* surface = h ? h->GetWindow(GW_CHILD) : nullptr;
    // A missing host, child or list ends as null here and is reported by the check below, with the
    // wanted text.
    auto* box = surface ? dynamic_cast<CComboBox*>(surface->GetDlgItem(static_cast<int>(list))) : nullptr;
    ASSERT_NE(box, nullptr) << text;
    ASSERT_GE(box->SelectString(-1, text), 0) << text;
    // Selecting an entry from code sends no notification, so the control would not notice the
    // choice; the message a user's click causes is sent by hand.
    box->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
}

// The next database dialog: the type and the item chosen, then OK.
void AnswerTableDialog(UINT dialog, UINT host, const char* type, const char* item)
{
    // Copies, because the step runs later, when the dialog opens, and takes them along by value.
    const CString t(type), i(item);
    AfxScript()
        .Dialog(dialog)
        .Do([=](CWnd* w) {
            ChooseInControl(w, host, kTableTypeList, t.GetString());
            ChooseInControl(w, host, kTableItemList, i.GetString());
        })
        .Click(IDOK);
}

class BeamsWithDatabasesTest : public BeamsTest {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(S_OK, ComRegisterServerLibrary(CROSS_PATH)); }
    void SetUp() override
    {
        // Has to come first: it points "ConfigDB" at the small test database, and the loop below
        // replaces that path.
        BeamsTest::SetUp();
        DatabasesRegisterResources();
        SaveSetting(kCrossTabSettings, "Database", "File", "");
        SaveSetting(kMatTabSettings, "Database", "File", "");
        // The shipped files, and the user's own copy of the basic types.
        for (const char* v : {kZelvoDB, kMatDB, kConfigDB})
            TramoWriteDatabasePath(v, "");
    }
};

TEST_F(BeamsWithDatabasesTest, PagesTakeValuesFromTheDatabaseDialogsAndCancelKeepsThem)
{
    AddBeams(sys, {{0, 0, 4, 0}});
    CBeamPropertySheet sheet("Balkeneingenschaften");
    sheet.SetBeam(Beam(sys, 1));
    CString a, iy, e, afterCancel;
    // The sheet's script opens three database dialogs; their answers are queued behind it in the
    // order of the clicks.
    AfxScript()
        .Dialog()
        .Page(4)
        .Click(IDC_CROSS_DB)
        .Do([&](CWnd* s) { afterCancel = PageText(s, IDC_CROSS_A); })
        .Click(IDC_CROSS_DB)
        .Do([&](CWnd* s) {
            a = PageText(s, IDC_CROSS_A);
            iy = PageText(s, IDC_CROSS_IY);
        })
        .Page(5)
        .Text(IDC_MAT_E, "1000")
        .Click(IDC_MAT_DB)
        .Do([&](CWnd* s) { e = PageText(s, IDC_MAT_E); })
        .Click(IDOK);
    // An item is really chosen before the cancel, so the 60 read afterwards shows that the choice
    // was dropped.
    AfxScript().Dialog(IDD_CROSSTAB).Do([](CWnd* w) { ChooseInControl(w, IDC_CROSSTAB, kTableItemList, "HEA 300"); }).Click(IDCANCEL);
    AnswerTableDialog(IDD_CROSSTAB, IDC_CROSSTAB, "HEA", "HEA 200");
    AnswerTableDialog(IDD_MATTAB, IDC_MATTAB, "Beton", "C30/37");
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(afterCancel, "60");
    EXPECT_EQ(a, "53.8");
    EXPECT_EQ(iy, "3692");
    // The typed 1000 has been replaced by the value of the chosen concrete.
    EXPECT_EQ(e, "33000");
    EXPECT_EQ(sheet.m_cross.m_dA, 53.8);
    EXPECT_EQ(sheet.m_mat.m_dE, 33000.0);
}

// HEA 200 and S355 from the databases, stored as "HEA 200 S355"; another
// beam takes that type.
TEST_F(BeamsWithDatabasesTest, ABeamsDatabaseValuesBecomeABasicTypeAnotherBeamTakes)
{
    AddBeams(sys, {{0, 0, 4, 0}, {4, 0, 4, 3}});
    ListFrame lf(doc, &sys);
    lf.List().SetItemState(lf.RowOf(Beam(sys, 1)), LVIS_SELECTED, LVIS_SELECTED);
    // Section, material and hinge are set before the type is defined on page 0, so the type is
    // made from what the pages hold, before the beam itself has these values.
    AfxScript()
        .Dialog()
        .Page(4)
        .Click(IDC_CROSS_DB)
        .Page(5)
        .Click(IDC_MAT_DB)
        .Page(3)
        .Check(IDC_HINGE_A)
        .Page(0)
        .Click(IDC_BASETYPE_DEFINE)
        .Click(IDOK);
    // Answers are used in the order they are queued, so the cross-section dialog has to come
    // before the material and the name dialog.
    AnswerTableDialog(IDD_CROSSTAB, IDC_CROSSTAB, "HEA", "HEA 200");
    AnswerTableDialog(IDD_MATTAB, IDC_MATTAB, "Stahl", "S355");
    AfxScript().Dialog(IDD_BASETYPE_NAME).Text(IDC_BASETYPE_NEWNAME, "HEA 200 S355").Click(IDOK);
    lf.view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 250));
    EXPECT_EQ(Beam(sys, 1)->GetA(), 53.8);
    EXPECT_EQ(Beam(sys, 1)->GetIy(), 3692.0);
    EXPECT_EQ(Beam(sys, 1)->GetE(), 210000.0);

    // The first apply has rebuilt the list, so the second beam's row is looked up by its address.
    lf.List().SetItemState(lf.RowOf(Beam(sys, 2)), LVIS_SELECTED, LVIS_SELECTED);
    // Only the type is chosen here, so the section, material and hinge values checked below come
    // from the stored type.
    AfxScript().Dialog().SelectString(IDC_BASETYPE, "HEA 200 S355").Click(IDOK);
    lf.view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 250));
    CWgvBalken* other = Beam(sys, 2);
    EXPECT_EQ(other->GetA(), 53.8);
    EXPECT_EQ(other->GetIy(), 3692.0);
    EXPECT_EQ(other->GetE(), 210000.0);
    EXPECT_TRUE(other->HasHingeA());
    EXPECT_FALSE(other->HasHingeB());
    EXPECT_EQ(other->GetType(), "HEA 200 S355");
    EXPECT_EQ(lf.List().GetItemText(lf.RowOf(other), 2), "HEA 200 S355");
    EXPECT_TRUE(Messages().empty());
    // Into the user's copy, never into the shipped file.
    const std::string own(TramoReadDatabasePath(kConfigDB).GetString());
    // rfind with start position 0 can match only at the beginning, so 0 means that the path lies
    // inside the test folder.
    EXPECT_EQ(own.rfind(Folder(), 0), 0u) << own;
    EXPECT_EQ(Query(own, "SELECT Iy FROM BasicBeams WHERE Name = 'HEA 200 S355'"), "3692.0");
}

TEST(BeamHingeCodeTest, CodesAndFlagsAreInverse)
{
    const struct {
        BOOL a, b;
        int code;
    } cases[] = {{FALSE, FALSE, 0}, {TRUE, FALSE, 1}, {FALSE, TRUE, 2}, {TRUE, TRUE, 3}};
    // The start hinge counts 1 and the end hinge 2, so both together give 3; the four rows are all
    // the combinations there are.
    for (const auto& c : cases) {
        EXPECT_EQ(BeamHingeCode(c.a, c.b), c.code);
        // 2 is neither TRUE nor FALSE, so a flag that BeamHingeFlags fails to write is noticed
        // even when FALSE is expected.
        BOOL a = 2, b = 2;
        BeamHingeFlags(c.code, a, b);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

} // namespace
