// The load-case sheet, its pages and the load-picture dialogs through their
// controls with scripted answers; the document's old-style load case.
#include "app/loads/cases/loadcasepages.h"
#include "app/loads/cases/picturedlgs.h"
#include "app/loads/loadids.h"
#include "app/tests/doc_fixture.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvsystem.h"
#include "ui/commctrl.h"
#include "ui/script.h"

#include <gtest/gtest.h>

namespace {

using RowList = std::vector<std::pair<CString, CString>>;

// Gives each test a fresh document with the pictures A and B and one empty load case, "LF 1". The
// static helpers reach into the sheet's active page while a script is running.
class LoadCaseDlgTest : public doctest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // Without the templates no dialog of these tests could be created.
        LoadsRegisterResources();
        doc = NewDoc();
        sys = doc->GetSystem();
        a = new CWgvLoadPicture("A");
        b = new CWgvLoadPicture("B");
        // The system gets the pictures and the case, and the fixture keeps plain pointers without
        // deleting them.
        sys->AddLoadPicture(a);
        sys->AddLoadPicture(b);
        lc = new CWgvLoadCase("LF 1");
        sys->AddLoadCase(lc);
    }

    // Searches only the active page, so a script has to switch with Page(n) before it asks for a
    // control of another page. The window passed in must be the property sheet.
    static CWnd* Item(CWnd* sheet, UINT id)
    {
        return static_cast<CPropertySheet*>(sheet)->GetActivePage()->GetDlgItem(static_cast<int>(id));
    }
    static CListCtrl* List(CWnd* sheet) { return static_cast<CListCtrl*>(Item(sheet, IDC_PICTURE_LIST)); }
    // Copies name and factor as shown. Tests call it inside the script, because the controls are
    // gone once DoModal has returned.
    static std::vector<std::pair<CString, CString>> RowsOf(CWnd* sheet)
    {
        std::vector<std::pair<CString, CString>> rows;
        CListCtrl* list = List(sheet);
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            rows.emplace_back(list->GetItemText(i, 0), list->GetItemText(i, 1));
        return rows;
    }
    // Sets only the selected state; the last argument is the mask that leaves the other state bits
    // alone.
    static void SelectRow(CWnd* sheet, int row) { List(sheet)->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }

    CTramoDoc* doc = nullptr;
    CWgvSystem* sys = nullptr;
    CWgvLoadPicture* a = nullptr;
    CWgvLoadPicture* b = nullptr;
    CWgvLoadCase* lc = nullptr;
};



// Covers the order of the rows and the link from a row to its picture: B was added last and so is
// row 0. The factor text is seven characters wide with three decimals, hence the two leading
// blanks in "  0.500".
TEST_F(LoadCaseDlgTest, ThePageListsTheLastEntryFirstWithItsFactorInSevenPlaces)
{
    lc->AddLoadPicture(a, 1.0);
    lc->AddLoadPicture(b, 0.5);
    CLoadCaseSheet sheet(sys, lc);
    RowList seen;
    AfxScript().Dialog().Do([](CWnd* s) {
        CString name;
        Item(s, IDC_LOADCASE_NAME)->GetWindowText(name);
        EXPECT_EQ(name, "LF 1");
    }).Page(1).Do([&](CWnd* s) {
        seen = RowsOf(s);
        CListCtrl* list = List(s);
        EXPECT_EQ(list->GetColumnWidth(0), 120);
        EXPECT_EQ(list->GetColumnWidth(1), 60);
        EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
        // The buttons of the page depend on this pointer to tell which picture a row stands for.
        EXPECT_EQ(reinterpret_cast<CWgvLoadPicture*>(list->GetItemData(0)), b);
    }).Page(0).Text(IDC_LOADCASE_NAME, "Volllast").Click(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(seen, (RowList{{"B", "  0.500"}, {"A", "  1.000"}}));
    EXPECT_EQ(sheet.m_general.m_strName, "Volllast");
    EXPECT_EQ(lc->GetName(), "LF 1") << "the caller takes the name";
}

TEST_F(LoadCaseDlgTest, AddingLeavesTheFactorAtZeroAndMarksTheResultsOutOfDateAtOnce)
{
    // Cleared first, so that a TRUE later on can come only from the dialog.
    lc->SetNeedsCalculation(FALSE);
    CLoadCaseSheet sheet(sys, lc);
    RowList seen;
    bool staleBeforeClose = false;
    // Scripts are queued before DoModal and used in the order in which the dialogs open. The click
    // on IDC_PICTURE_ADD opens the second one, and the sheet's script goes on after it has closed.
    AfxScript().Dialog().Page(1).Click(IDC_PICTURE_ADD).Do([&](CWnd* s) {
        seen = RowsOf(s);
        staleBeforeClose = lc->NeedsCalculation() != FALSE;
    }).Click(IDCANCEL);
    AfxScript().Dialog(IDD_LOADPICTURE_ADD).Do([](CWnd* d) {
        auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_PICTURE_LIST));
        EXPECT_EQ(combo->GetCount(), 2);
        // Entry 0 is preselected, so the script picks entry 1 to show that the choice, B, is what
        // gets added.
        EXPECT_EQ(combo->GetCurSel(), 0);
    }).Select(IDC_PICTURE_LIST, 1).Click(IDOK);
    // Cancelling the sheet does not take the added picture back, as the checks below confirm.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, (RowList{{"B", "  0.000"}}));
    ASSERT_EQ(lc->GetCount(), 1) << "the page changes the case at once";
    EXPECT_EQ(lc->GetLoadPicture(0), b);
    EXPECT_EQ(lc->GetLoadPictureFactor(0), 0.0);
    EXPECT_TRUE(staleBeforeClose);
    EXPECT_TRUE(sheet.m_pictures.m_bChanged);
}

// With the same picture entered twice, the page and the case differ after the change: only the
// selected row shows 1.350, while both entries of the case get 1.35.
TEST_F(LoadCaseDlgTest, AFactorChangeReplacesTheRowsTextAndEveryEntrysFactor)
{
    lc->AddLoadPicture(a, 1.0);
    lc->AddLoadPicture(a, 1.0);
    lc->SetNeedsCalculation(FALSE);
    CLoadCaseSheet sheet(sys, lc);
    RowList seen;
    AfxScript().Dialog().Page(1).Do([](CWnd* s) { SelectRow(s, 0); }).Click(IDC_PICTURE_PROPS).Do([&](CWnd* s) {
        seen = RowsOf(s);
    }).Click(IDOK);
    AfxScript().Dialog(IDD_LOADPICTURE_PROP).Do([](CWnd* d) {
        CString name, factor;
        d->GetDlgItemText(IDC_PICTURE_NAME, name);
        d->GetDlgItemText(IDC_FACTOR, factor);
        EXPECT_EQ(name, "A");
        EXPECT_EQ(factor, "1");
    }).Text(IDC_FACTOR, "1.35").Click(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(seen, (RowList{{"A", "  1.350"}, {"A", "  1.000"}}));
    EXPECT_EQ(lc->GetLoadPictureFactor(0), 1.35);
    EXPECT_EQ(lc->GetLoadPictureFactor(1), 1.35);
    EXPECT_TRUE(lc->NeedsCalculation());
}

// The rows start as A 2.000, B 0.500, A 1.000. Removing row 0 deletes that row alone, but takes
// both entries of A out of the case, which leaves B as its only entry.
TEST_F(LoadCaseDlgTest, RemovingAPictureAddedTwiceRemovesBothEntriesAndOneRow)
{
    lc->AddLoadPicture(a, 1.0);
    lc->AddLoadPicture(b, 0.5);
    lc->AddLoadPicture(a, 2.0);
    CLoadCaseSheet sheet(sys, lc);
    RowList seen;
    AfxScript().Dialog().Page(1).Do([](CWnd* s) { SelectRow(s, 0); }).Click(IDC_PICTURE_REMOVE).Do([&](CWnd* s) {
        seen = RowsOf(s);
    }).Click(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(seen, (RowList{{"B", "  0.500"}, {"A", "  1.000"}})) << "the other row stays as it was";
    ASSERT_EQ(lc->GetCount(), 1);
    EXPECT_EQ(lc->GetLoadPicture(0), b);
}

// With no pictures to choose from, even OK ends the dialog as IDCANCEL, so callers need not check
// for a null picture after IDOK.
TEST_F(LoadCaseDlgTest, AddDialogWithoutPicturesIsCancelled)
{
    CLoadPictureAddDlg dlg;
    AfxScript().Dialog(IDD_LOADPICTURE_ADD).Text(IDC_FACTOR, "2").Click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_pPicture, nullptr);
}

// For an existing picture only the name can be edited. The new name is returned in m_strName, and
// m_bMadePicture stays false.
TEST_F(LoadCaseDlgTest, DefinitionOfAnExistingPictureLeavesTheAssignmentDisabled)
{
    CLoadPictureDefDlg dlg;
    dlg.m_pPicture = a;
    dlg.m_strName = "A";
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Do([](CWnd* d) {
        for (UINT id : {IDC_ACTIVATE, IDC_ASSIGN_NEW, IDC_ASSIGN_EXISTING, IDC_ASSIGN_NONE, IDC_LOADCASE_CHOICE})
            EXPECT_FALSE(d->GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
        CString name;
        d->GetDlgItemText(IDC_PICTURE_NAME, name);
        EXPECT_EQ(name, "A");
    }).Text(IDC_PICTURE_NAME, "Ausbau").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_pPicture, a);
    EXPECT_FALSE(dlg.m_bMadePicture);
    EXPECT_EQ(dlg.m_strName, "Ausbau");
}

TEST_F(LoadCaseDlgTest, DefinitionWithoutLoadCasesGreysTheAssignmentToOne)
{
    CLoadPictureDefDlg dlg;
    // An empty list is what greys "vorhandenem Lastfall zuordnen"; creating a case of the same
    // name stays the default.
    dlg.SetLoadCases({});
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Do([](CWnd* d) {
        EXPECT_FALSE(d->GetDlgItem(IDC_ASSIGN_EXISTING)->IsWindowEnabled());
        EXPECT_TRUE(d->GetDlgItem(IDC_ASSIGN_NEW)->IsWindowEnabled());
        EXPECT_TRUE(d->GetDlgItem(IDC_ACTIVATE)->IsWindowEnabled());
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_ACTIVATE), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_ASSIGN_NEW), static_cast<UINT>(BST_CHECKED));
    }).Text(IDC_PICTURE_NAME, "Schnee").Click(IDC_ASSIGN_NONE).Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // A picture made by the dialog has not been added to the system, so the test takes it over and
    // frees it.
    std::unique_ptr<CWgvLoadPicture> made(dlg.m_pPicture);
    ASSERT_TRUE(dlg.m_bMadePicture);
    EXPECT_EQ(made->GetName(), "Schnee");
    EXPECT_EQ(dlg.m_nChoice, CLoadPictureDefDlg::kNoLoadCase);
}

// The combo opens only after its radio is clicked. Its entries follow the list given to
// SetLoadCases, so index 1 is "LF 2".
TEST_F(LoadCaseDlgTest, DefinitionAssignsToTheChosenLoadCase)
{
    auto* second = new CWgvLoadCase("LF 2");
    sys->AddLoadCase(second);
    CLoadPictureDefDlg dlg;
    dlg.SetLoadCases({lc, second});
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Do([](CWnd* d) {
        EXPECT_FALSE(d->GetDlgItem(IDC_LOADCASE_CHOICE)->IsWindowEnabled());
    }).Click(IDC_ASSIGN_EXISTING).Do([](CWnd* d) {
        EXPECT_TRUE(d->GetDlgItem(IDC_LOADCASE_CHOICE)->IsWindowEnabled());
    }).Select(IDC_LOADCASE_CHOICE, 1).Text(IDC_PICTURE_NAME, "Wind").Check(IDC_ACTIVATE, BST_UNCHECKED).Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLoadPicture> made(dlg.m_pPicture);
    EXPECT_EQ(dlg.m_nChoice, CLoadPictureDefDlg::kExistingLoadCase);
    EXPECT_EQ(dlg.m_pLoadCase, second);
    EXPECT_EQ(dlg.m_bActivate, 0);
}

TEST_F(LoadCaseDlgTest, TheDocumentsOldStyleLoadCaseCommandOpensTheGeneralPageAlone)
{
    CCmdUI probe;
    probe.m_nID = ID_OLD_LOADCASE;
    AfxScript().Dialog().Do([](CWnd* s) {
        auto* sheet = dynamic_cast<CPropertySheet*>(s);
        // ASSERT_NE leaves only the lambda when it fails; the script still goes on to type the
        // name and click OK.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetPageCount(), 1);
        EXPECT_EQ(sheet->GetTitle(), "Lastfall definieren");
    }).Text(IDC_LOADCASE_NAME, "Alt").Click(IDOK);
    doc->OnCmdMsg(ID_OLD_LOADCASE, CN_COMMAND, nullptr, nullptr);
    ASSERT_NE(sys->GetCurrentSystemLoadCase(), nullptr);
    EXPECT_EQ(sys->GetCurrentSystemLoadCase()->GetNumber(), 1);

    // The second run is cancelled, and the count of 1 is the case left from the first run.
    AfxScript().Dialog().Click(IDCANCEL);
    doc->OnCmdMsg(ID_OLD_LOADCASE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(sys->GetSystemLoadCaseCount(), 1) << "Cancel makes none";
}

} // namespace
