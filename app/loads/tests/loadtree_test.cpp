// The load tree on a structure document, with a second view that records
// the hints; mouse messages and scripted dialogs, menus and message boxes.
#include "app/loads/tests/loadtree_fixture.h"

#include "app/loads/dialogs/pickloaddlgs.h"
#include "app/loads/dialogs/uniformdlg.h"
#include "app/loads/viewdialogs.h"
#include "app/tramoapp.h"
#include "ui/dialog.h"
#include "ui/script.h"

#include <gtest/gtest.h>

namespace {

using namespace loadtree;
using Hints = std::vector<std::pair<LPARAM, CObject*>>;

// Fixture for the tests below: the two-beam structure in a document, shown by the load tree and a
// recording view in one frame. A test queues the answers to dialogs, menus and message boxes, acts
// on the tree through messages, then compares item texts and state images, the hints the other
// view got, the model and the modified flag.
class LoadTreeTest : public doctest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        TramoRegisterResources();
        AfxResetMessageState();
        doc = NewDoc();
        sys = doc->GetSystem();
        // Build fills the model without telling a view, so the tree learns of the structure from
        // the HINT_SYSTEM_REPLACED sent further down, once both views exist.
        s.Build(sys);
        frame = new LoadTreeFrame;
        ASSERT_TRUE(frame->Make(doc, CRect(0, 0, 500, 400), WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        tree = frame->tree;
        other = frame->other;
        doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);
        // The recording view got the replace hint too. It is dropped here, and the modified flag
        // is reset below, so a test finds only what its own actions caused.
        other->hints.clear();
        doc->SetModifiedFlag(FALSE);
    }
    void TearDown() override
    {
        // SetUp can stop before there is a frame. The window goes before the base class's
        // teardown, while the document its views show is still there. There is no delete, since a
        // CFrameWnd deletes itself when its window is destroyed.
        if (frame)
            frame->DestroyWindow();
        DocTest::TearDown();
    }

    CTreeCtrl& Tree() const { return tree->GetTreeCtrl(); }
    // The n-th child counted from 0, or null when the parent has fewer. Child(own, 2) starts at
    // "Putz" and takes two steps, over "Belag" to "Sonne".
    HTREEITEM Child(HTREEITEM parent, int n) const
    {
        HTREEITEM h = Tree().GetChildItem(parent);
        while (h && n-- > 0)
            h = Tree().GetNextSiblingItem(h);
        return h;
    }
    // Labels of the direct children in tree order, so a comparison checks the order as well as the
    // contents. Deeper levels are not included.
    std::vector<CString> Texts(HTREEITEM parent) const
    {
        std::vector<CString> t;
        for (HTREEITEM h = Tree().GetChildItem(parent); h; h = Tree().GetNextSiblingItem(h))
            t.push_back(Tree().GetItemText(h));
        return t;
    }
    // A point 3 pixels inside the label, in client coordinates of the tree. EnsureVisible comes
    // first because scrolling moves the rectangle. TRUE asks for the rectangle of the text alone,
    // not of the whole row.
    CPoint OnLabel(HTREEITEM h) const
    {
        Tree().EnsureVisible(h);
        CRect r;
        EXPECT_TRUE(Tree().GetItemRect(h, &r, TRUE));
        return CPoint(r.left + 3, r.CenterPoint().y);
    }
    // As OnLabel, but 10 pixels to the left of the text, where the state image is drawn.
    CPoint OnStateIcon(HTREEITEM h) const
    {
        Tree().EnsureVisible(h);
        CRect r;
        EXPECT_TRUE(Tree().GetItemRect(h, &r, TRUE));
        return CPoint(r.left - 10, r.CenterPoint().y);
    }
    // Sends one mouse message straight to the tree, with the point packed into LPARAM. A double
    // click therefore arrives without the button press that would come before it in real use, and
    // so does not activate anything on the way.
    void Mouse(UINT message, CPoint p)
    {
        Tree().EnsureVisible(Tree().HitTest(p));
        tree->SendMessage(message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON,
                          MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        MSG msg;
        // Runs whatever the handler posted, so its effects are there before the test checks them.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    void Select(HTREEITEM h) { Tree().SelectItem(h); }
    // Sends the command as a menu would and returns when it is done. A dialog it opens runs inside
    // this call, so its script has to be queued beforehand, and an item the command works on has
    // to be selected.
    void Command(UINT id)
    {
        tree->SendMessage(WM_COMMAND, id, 0);
    }
    // Every item's object is one the model still holds.
    void ExpectNoDanglingItem(HTREEITEM parent = nullptr)
    {
        // Without a parent the walk starts at the root items. Each item then calls this again for
        // its children, and a leaf ends the recursion because it has no first child. Items without
        // an object pass.
        for (HTREEITEM h = parent ? Tree().GetChildItem(parent) : Tree().GetRootItem(); h;
             h = Tree().GetNextSiblingItem(h)) {
            CWgvObject* o = tree->GetItemObject(h);
            if (o) {
                // Each object is looked for in the list of its own kind.
                auto* picture = dynamic_cast<CWgvLoadPicture*>(o);
                auto* loadCase = dynamic_cast<CWgvLoadCase*>(o);
                auto* load = dynamic_cast<CWgvLast*>(o);
                EXPECT_TRUE((picture && sys->GetLoadPictures().Find(picture)) ||
                            (loadCase && sys->GetLoadCases().Find(loadCase)) ||
                            (load && (sys->GetBeamLoads().Find(load) || sys->GetNodeLoads().Find(load))))
                    << Tree().GetItemText(h).GetString();
            }
            ExpectNoDanglingItem(h);
        }
    }

    CTramoDoc* doc = nullptr;
    CWgvSystem* sys = nullptr;
    // Names for the objects that Build hands to the system. After a test has deleted one, its
    // pointer here serves only as an address to compare.
    Structure s;
    LoadTreeFrame* frame = nullptr;
    // Shortcuts to the two views of the frame, set once Make has succeeded.
    CLoadTreeView* tree = nullptr;
    CRecordingView* other = nullptr;
};

TEST_F(LoadTreeTest, TheRebuildListsBeamLoadsBeforeNodeLoadsAndNothingActive)
{
    HTREEITEM pictures = tree->GetPicturesRoot();
    HTREEITEM cases = tree->GetLoadCasesRoot();
    EXPECT_EQ(Tree().GetRootItem(), pictures);
    EXPECT_EQ(Tree().GetItemText(pictures), "Lastbilder");
    EXPECT_EQ(Tree().GetItemText(cases), "Lastfälle");
    // GetItemState returns only the bits of the mask, so comparing with the mask itself checks
    // that the bit is set.
    EXPECT_EQ(Tree().GetItemState(pictures, TVIS_BOLD), TVIS_BOLD);
    EXPECT_EQ(Tree().GetItemState(cases, TVIS_BOLD), TVIS_BOLD);
    EXPECT_EQ(Tree().GetItemState(pictures, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(Tree().GetItemState(cases, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(tree->GetStateImage(pictures), 0);
    EXPECT_EQ(Texts(pictures), (std::vector<CString>{"Eigengewicht", "Wind"}));
    HTREEITEM own = Child(pictures, 0);
    // Build places the nodal load "Einzel" before the beam loads, yet it is listed last.
    EXPECT_EQ(Texts(own), (std::vector<CString>{"Putz", "Belag", "Sonne", "Einzel"}));
    EXPECT_EQ(tree->GetItemObject(own), s.own);
    EXPECT_EQ(Tree().GetItemData(own), reinterpret_cast<DWORD_PTR>(s.own));
    EXPECT_EQ(tree->GetItemObject(Child(own, 3)), s.nodal);
    // State images as these tests read them: 0 is none, as on the roots and the loads, 1 is
    // without a tick, 2 is ticked.
    EXPECT_EQ(tree->GetStateImage(own), 1);
    EXPECT_EQ(tree->GetStateImage(Child(own, 0)), 0);
    EXPECT_EQ(Texts(cases), (std::vector<CString>{"LF 1"}));
    HTREEITEM lc = Child(cases, 0);
    EXPECT_EQ(tree->GetStateImage(lc), 1);
    EXPECT_EQ(Texts(lc), (std::vector<CString>{"Eigengewicht", "Wind"}));
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), nullptr);
    EXPECT_EQ(tree->GetActivePictureItem(), nullptr);
    const CImageList* states = Tree().GetImageList(TVSIL_STATE);
    ASSERT_NE(states, nullptr);
    // Three images for two visible states, because index 0 of a state image list stands for "no
    // state image" and is never drawn.
    EXPECT_EQ(states->GetImageCount(), 3);

    // A rebuild hint without the system changes nothing.
    const UINT count = Tree().GetCount();
    tree->OnUpdate(nullptr, HINT_SYSTEM_REBUILD, s.own);
    EXPECT_EQ(Tree().GetCount(), count);
    // The handle taken before the hint still leads to the same picture, so the items were kept and
    // not built anew with an equal count.
    EXPECT_EQ(tree->GetItemObject(own), s.own);
}

TEST_F(LoadTreeTest, ActivatingAPictureOrALoadCaseDeactivatesTheOther)
{
    HTREEITEM own = Child(tree->GetPicturesRoot(), 0);
    HTREEITEM lc = Child(tree->GetLoadCasesRoot(), 0);
    Mouse(WM_LBUTTONDOWN, OnLabel(own));
    EXPECT_EQ(other->hints, (Hints{{HINT_PICTURE_ACTIVATED, s.own}}));
    EXPECT_EQ(tree->GetActivePictureItem(), own);
    EXPECT_EQ(tree->GetStateImage(own), 2);
    EXPECT_EQ(Tree().GetSelectedItem(), own) << "then the default handling selects";

    other->hints.clear();
    Mouse(WM_LBUTTONDOWN, OnStateIcon(lc));
    // The switch from the picture to the load case sends one hint only. The picture loses its tick
    // without a HINT_PICTURE_DEACTIVATED, so a view has to take the activation of a load case as
    // the end of the active picture.
    EXPECT_EQ(other->hints, (Hints{{HINT_LOADCASE_ACTIVATED, s.lc}}));
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), lc);
    EXPECT_EQ(tree->GetActivePictureItem(), nullptr);
    EXPECT_EQ(tree->GetStateImage(lc), 2);
    EXPECT_EQ(tree->GetStateImage(own), 1);

    other->hints.clear();
    // The same click on the case that is now active switches it off again, this time with a hint
    // of its own.
    Mouse(WM_LBUTTONDOWN, OnStateIcon(lc));
    EXPECT_EQ(other->hints, (Hints{{HINT_LOADCASE_DEACTIVATED, s.lc}}));
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), nullptr);
    EXPECT_EQ(tree->GetStateImage(lc), 1);
    EXPECT_FALSE(doc->IsModified()) << "activation is no change";
}

TEST_F(LoadTreeTest, APictureBelowALoadCaseChangesItsImageAndSendsNothing)
{
    // The entry "Wind" below "LF 1". It shows the same picture object as an item under
    // "Lastbilder", but its tick does not make that picture the active one.
    HTREEITEM entry = Child(Child(tree->GetLoadCasesRoot(), 0), 1);
    Mouse(WM_LBUTTONDOWN, OnStateIcon(entry));
    EXPECT_EQ(tree->GetStateImage(entry), 2);
    EXPECT_TRUE(other->hints.empty());
    EXPECT_EQ(tree->GetActivePictureItem(), nullptr);
}

TEST_F(LoadTreeTest, ARenameReachesEveryItemOfThePicture)
{
    Select(Child(tree->GetPicturesRoot(), 0));
    // The steps of a script run in order: the check of the disabled button comes while the dialog
    // is open, before the name is typed and OK closes it.
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Do([](CWnd* d) {
        EXPECT_FALSE(d->GetDlgItem(IDC_ASSIGN_NEW)->IsWindowEnabled());
    }).Text(IDC_PICTURE_NAME, "Ausbau").Click(IDOK);
    Command(ID_PICTURE_PROPS);
    EXPECT_EQ(s.own->GetName(), "Ausbau");
    EXPECT_EQ(Tree().GetItemText(Child(tree->GetPicturesRoot(), 0)), "Ausbau");
    // The picture appears twice, under "Lastbilder" and below "LF 1", and both items have to
    // follow the new name.
    EXPECT_EQ(Tree().GetItemText(Child(Child(tree->GetLoadCasesRoot(), 0), 0)), "Ausbau");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LoadTreeTest, DeletingALoadCaseAsksAndDropsItsChartsFirst)
{
    // Two charts of the load case, so that the delete has something to drop and the order of its
    // hints can be checked.
    CWgvChart* m = sys->GetChart(s.lc, "M", TRUE);
    CWgvChart* a = sys->GetChart(s.lc, "A", FALSE);
    HTREEITEM lc = Child(tree->GetLoadCasesRoot(), 0);
    Mouse(WM_LBUTTONDOWN, OnLabel(lc));
    ASSERT_EQ(tree->GetActiveLoadCaseItem(), lc);
    other->hints.clear();
    const UINT count = Tree().GetCount();

    // The first round answers No: items, model, hints and modified flag must all stay as they
    // were.
    AfxScript().MessageBox(IDNO);
    Command(ID_LOADCASE_DELETE);
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Wollen Sie diesen Lastfall löschen?");
    EXPECT_EQ(Tree().GetCount(), count);
    EXPECT_EQ(sys->GetLoadCases().GetCount(), 1);
    EXPECT_TRUE(other->hints.empty());
    EXPECT_FALSE(doc->IsModified());

    AfxScript().MessageBox(IDYES);
    Command(ID_LOADCASE_DELETE);
    // The charts are announced before the load case, so a view can let go of a chart before the
    // case it belongs to. The pointers are compared as addresses only, as the objects may be gone
    // by now.
    EXPECT_EQ(other->hints, (Hints{{HINT_CHART_REMOVED, m}, {HINT_CHART_REMOVED, a}, {HINT_LOADCASE_DELETED, s.lc}}));
    EXPECT_EQ(sys->GetLoadCases().GetCount(), 0);
    EXPECT_EQ(sys->GetCharts().GetCount(), 0);
    EXPECT_EQ(Tree().GetChildItem(tree->GetLoadCasesRoot()), nullptr);
    // The item of "LF 1" and its two picture entries go. The tree had 11 items (2 roots, 2
    // pictures, 4 loads, 1 case, 2 entries) and keeps 8.
    EXPECT_EQ(Tree().GetCount(), count - 3);
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), nullptr) << "no item names the deleted case";
    EXPECT_TRUE(doc->IsModified());
    ExpectNoDanglingItem();
}

TEST_F(LoadTreeTest, DeletingTheActivePictureDeactivatesItAndChangesItsLoadCases)
{
    HTREEITEM own = Child(tree->GetPicturesRoot(), 0);
    Mouse(WM_LBUTTONDOWN, OnLabel(own));
    // Cleared first, so that the TRUE found at the end can only come from the delete.
    s.lc->SetNeedsCalculation(FALSE);
    other->hints.clear();
    CWgvLoadPicture* picture = s.own;
    // Unlike the load case, a picture is deleted without a question, so no message box is queued.
    Command(ID_PICTURE_DELETE);
    // The deactivation is sent because the picture was active. "LF 1" held it, so it is reported
    // as changed, loses the entry and has to be calculated again.
    EXPECT_EQ(other->hints, (Hints{{HINT_PICTURE_DEACTIVATED, picture}, {HINT_LOADCASE_CHANGED, s.lc}}));
    EXPECT_EQ(tree->GetActivePictureItem(), nullptr);
    EXPECT_EQ(sys->GetLoadPictures().GetCount(), 1);
    EXPECT_EQ(Texts(tree->GetPicturesRoot()), (std::vector<CString>{"Wind"}));
    EXPECT_EQ(Texts(Child(tree->GetLoadCasesRoot(), 0)), (std::vector<CString>{"Wind"}));
    EXPECT_TRUE(s.lc->NeedsCalculation());
    EXPECT_TRUE(doc->IsModified());
    ExpectNoDanglingItem();

    // A rebuild from the model must not bring the deleted picture back, nor keep it as the active
    // one.
    doc->UpdateAllViews(nullptr, HINT_SYSTEM_REBUILD, sys);
    EXPECT_EQ(tree->FindItem(picture), nullptr);
    EXPECT_EQ(tree->GetActivePictureItem(), nullptr);
    ExpectNoDanglingItem();
}

TEST_F(LoadTreeTest, DoubleClicksOpenTheLoadsDialogOnlyForLoadsWithOne)
{
    HTREEITEM own = Child(tree->GetPicturesRoot(), 0);
    // No dialog is queued here, because the temperature load must not open one.
    Mouse(WM_LBUTTONDBLCLK, OnLabel(Child(own, 2)));
    EXPECT_TRUE(other->hints.empty()) << "a temperature load opens nothing";
    EXPECT_FALSE(doc->IsModified());

    s.lc->SetNeedsCalculation(FALSE);
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_VALUE, "12.5").Text(IDC_DESIGNATION, "Estrich").Click(IDOK);
    Mouse(WM_LBUTTONDBLCLK, OnLabel(Child(own, 0)));
    EXPECT_EQ(s.uniform->GetValue(), 12.5);
    EXPECT_EQ(Tree().GetItemText(Child(own, 0)), "Estrich");
    // The hint names the picture that holds the load, not the load, and is sent once. The load
    // case holding the picture is marked for calculation, but gets no hint.
    EXPECT_EQ(other->hints, (Hints{{HINT_PICTURE_CHANGED, s.own}}));
    EXPECT_TRUE(s.lc->NeedsCalculation());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LoadTreeTest, APointLoadOnTheTreeKnowsItsBeamsLength)
{
    // Placed 1 m along the first beam, which is 4 m long. The rebuild hint below is needed for the
    // tree to list the load under "Wind".
    auto* point = new CWgvEinzellast("Last", 1.5707963267948966, 10.0, 1.0);
    sys->AddBeamLoad(point);
    s.wind->AddBeamLoad(s.beam, point);
    doc->UpdateAllViews(nullptr, HINT_SYSTEM_REBUILD, sys);
    Select(Child(Child(tree->GetPicturesRoot(), 1), 0));
    // The dialog checks the distance against the beam's length: 4.5 exceeds 4, so the first OK
    // brings a message box and leaves the dialog open; 3 is then accepted. The box is queued after
    // the dialog although it comes up while the dialog is still open.
    AfxScript().Dialog(IDD_POINT_LOAD).Text(IDC_DISTANCE, "4.5").Click(IDOK).Text(IDC_DISTANCE, "3").Click(IDOK);
    AfxScript().MessageBox(IDOK);
    Command(ID_LOAD_PROPS);
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Der Abstand muß zwischen 0 und der Balkenlänge liegen!");
    EXPECT_EQ(point->GetA(), 3.0);
}

TEST_F(LoadTreeTest, NewPicturesAndLoadCasesAreListedAndMarkTheDocument)
{
    // A picture is made active first, so that the new one has a tick to take over.
    Mouse(WM_LBUTTONDOWN, OnLabel(Child(tree->GetPicturesRoot(), 0)));
    other->hints.clear();
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Text(IDC_PICTURE_NAME, "Schnee").Click(IDOK);
    Command(ID_PICTURE_NEW);
    EXPECT_EQ(Texts(tree->GetPicturesRoot()), (std::vector<CString>{"Eigengewicht", "Wind", "Schnee"}));
    // With its choices left as they come, the dialog also makes a load case of the same name
    // holding the picture at factor 1, and activates the picture.
    EXPECT_EQ(Texts(tree->GetLoadCasesRoot()), (std::vector<CString>{"LF 1", "Schnee"}));
    CWgvLoadPicture* snow = sys->FindLoadPicture("Schnee");
    ASSERT_NE(snow, nullptr);
    ASSERT_NE(sys->FindLoadCase("Schnee"), nullptr);
    EXPECT_EQ(sys->FindLoadCase("Schnee")->GetFactor(snow), 1.0);
    EXPECT_EQ(other->hints, (Hints{{HINT_PICTURE_ACTIVATED, snow}}));
    EXPECT_EQ(tree->GetStateImage(Child(tree->GetPicturesRoot(), 0)), 1) << "the picture active before lost its tick";
    EXPECT_EQ(tree->GetActivePictureItem(), Child(tree->GetPicturesRoot(), 2));
    EXPECT_EQ(tree->GetStateImage(Child(tree->GetPicturesRoot(), 2)), 2);
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(FALSE);
    // The other way: no activation, and the picture goes into the existing load case "LF 1", again
    // at factor 1.
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Text(IDC_PICTURE_NAME, "Eis").Check(IDC_ACTIVATE, BST_UNCHECKED)
        .Click(IDC_ASSIGN_EXISTING).Click(IDOK);
    Command(ID_PICTURE_NEW);
    EXPECT_EQ(Texts(Child(tree->GetLoadCasesRoot(), 0)), (std::vector<CString>{"Eigengewicht", "Wind", "Eis"}));
    EXPECT_EQ(s.lc->GetFactor(sys->FindLoadPicture("Eis")), 1.0);
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(FALSE);
    // The property sheet is scripted without a dialog ID, so its caption is checked to be sure the
    // right window came up.
    AfxScript().Dialog().Do([](CWnd* sheet) {
        CString caption;
        sheet->GetWindowText(caption);
        EXPECT_EQ(caption, "Eigenschaften Lastfall");
    }).Text(IDC_LOADCASE_NAME, "LF 2").Click(IDOK);
    Command(ID_LOADCASE_NEW);
    EXPECT_EQ(Texts(tree->GetLoadCasesRoot()), (std::vector<CString>{"LF 1", "Schnee", "LF 2"}));
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(FALSE);
    AfxScript().Dialog().Click(IDCANCEL);
    Command(ID_LOADCASE_NEW);
    // The three cases from before ("LF 1", "Schnee", "LF 2") and none from the cancelled sheet,
    // which leaves the document unmodified too.
    EXPECT_EQ(sys->GetLoadCases().GetCount(), 3);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LoadTreeTest, LoadCasePropertiesRenameAndKeepTheActiveCase)
{
    HTREEITEM lc = Child(tree->GetLoadCasesRoot(), 0);
    Mouse(WM_LBUTTONDOWN, OnLabel(lc));
    other->hints.clear();
    AfxScript().Dialog().Text(IDC_LOADCASE_NAME, "Volllast").Click(IDOK);
    Command(ID_LOADCASE_PROPS);
    // The item is fetched anew instead of relying on the handle from before the dialog. Whether or
    // not the tree replaced it, the active case and its tick have to be on the item now shown.
    HTREEITEM again = Child(tree->GetLoadCasesRoot(), 0);
    EXPECT_EQ(Tree().GetItemText(again), "Volllast");
    EXPECT_EQ(s.lc->GetName(), "Volllast");
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), again);
    EXPECT_EQ(tree->GetStateImage(again), 2);
    EXPECT_EQ(other->hints, (Hints{{HINT_LOADCASE_CHANGED, s.lc}}));
    EXPECT_TRUE(doc->IsModified());
    ExpectNoDanglingItem();

    // Cancel after the picture page changed the case: the tree shows the case as it is.
    doc->SetModifiedFlag(FALSE);
    other->hints.clear();
    s.lc->SetNeedsCalculation(FALSE);
    AfxScript().Dialog().Page(1).Do([](CWnd* sheet) {
        auto* list = static_cast<CListCtrl*>(
            static_cast<CPropertySheet*>(sheet)->GetActivePage()->GetDlgItem(IDC_PICTURE_LIST));
        // Row 0 of this list is not the first picture of the tree: after the removal
        // "Eigengewicht" is left, so the row taken out is "Wind".
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }).Click(IDC_PICTURE_REMOVE).Click(IDCANCEL);
    Select(again);
    Command(ID_LOADCASE_PROPS);
    EXPECT_EQ(Texts(Child(tree->GetLoadCasesRoot(), 0)), (std::vector<CString>{"Eigengewicht"}));
    EXPECT_EQ(other->hints, (Hints{{HINT_LOADCASE_CHANGED, s.lc}}));
    EXPECT_TRUE(s.lc->NeedsCalculation());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LoadTreeTest, ARightClickShowsTheMenuOfTheItemUnderTheMouse)
{
    HTREEITEM own = Child(tree->GetPicturesRoot(), 0);
    HTREEITEM lc = Child(tree->GetLoadCasesRoot(), 0);
    // A picture is selected to begin with. The right click has to select the load case before its
    // command runs, or the command would meet the wrong item.
    Select(own);
    // Only the load case's menu has its delete command.
    AfxScript().PopupMenu(ID_LOADCASE_DELETE);
    AfxScript().MessageBox(IDNO);
    Mouse(WM_RBUTTONDOWN, OnLabel(lc));
    EXPECT_EQ(Tree().GetSelectedItem(), lc);
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Wollen Sie diesen Lastfall löschen?");
    EXPECT_EQ(sys->GetLoadPictures().GetCount(), 2) << "no other picture deleted";

    AfxScript().PopupMenu(ID_LOAD_PROPS);
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Click(IDCANCEL);
    Mouse(WM_RBUTTONDOWN, OnLabel(Child(own, 0)));

    AfxScript().PopupMenu(ID_PICTURE_NEW);
    AfxScript().Dialog(IDD_LOADPICTURE_DEF).Click(IDCANCEL);
    Mouse(WM_RBUTTONDOWN, OnLabel(tree->GetPicturesRoot()));
    // The cancelled dialogs leave no trace in the model. That no script is left over shows that
    // each menu and dialog really came up.
    EXPECT_EQ(AfxScript().Pending(), 0);
}

// What a new user does: a picture with a uniform load, a load case holding it
// at 1.35, the case active, the load edited, a second picture deleted; the
// tree, the model and the stored file agree.
TEST_F(LoadTreeTest, AFirstSessionEndsInAFileThatAgreesWithTheTree)
{
    // Empties the system of what Build made, so from here on the test uses its own pointers and
    // not those in s. The replace hint below makes the tree drop its old items as well.
    sys->DeleteContents();
    auto* n1 = new CWgvVertex(0.0, 0.0, 0.0, 1);
    auto* n2 = new CWgvVertex(5.0, 0.0, 0.0, 2);
    auto* beam = new CWgvBalken(n1, n2, 1);
    sys->AddBeamObject(beam);
    doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);

    for (const char* name : {"Eigengewicht", "Wind"}) {
        // Without an assignment neither picture makes a load case, so the "LF 1" created later is
        // the first and only one.
        AfxScript().Dialog(IDD_LOADPICTURE_DEF).Text(IDC_PICTURE_NAME, name).Click(IDC_ASSIGN_NONE).Click(IDOK);
        Command(ID_PICTURE_NEW);
    }
    CWgvLoadPicture* own = sys->FindLoadPicture("Eigengewicht");
    ASSERT_NE(own, nullptr);
    // The load tool's part: a new uniform load from its dialog, placed on the beam.
    CUniformLoadDlg dlg;
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_DESIGNATION, "Eigengewicht").Text(IDC_VALUE, "5").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Two steps are needed: the system takes the load into its list, then the picture places it on
    // the beam. The hint that follows lets the tree list it, and the double click further down
    // depends on that item.
    sys->AddBeamLoad(dlg.GetLoad());
    own->AddBeamLoad(beam, dlg.GetLoad());
    doc->UpdateAllViews(nullptr, HINT_PICTURE_CHANGED, own);

    // Two dialogs, one inside the other: the add button on the sheet's second page opens the one
    // that asks for the factor. Scripts are queued in the order the dialogs open, so the sheet
    // comes first.
    AfxScript().Dialog().Text(IDC_LOADCASE_NAME, "LF 1").Page(1).Click(IDC_PICTURE_ADD).Click(IDOK);
    AfxScript().Dialog(IDD_LOADPICTURE_ADD).Text(IDC_FACTOR, "1.35").Click(IDOK);
    Command(ID_LOADCASE_NEW);
    HTREEITEM lc = Child(tree->GetLoadCasesRoot(), 0);
    Mouse(WM_LBUTTONDOWN, OnLabel(lc));
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), lc);

    // The load goes from 5 to 6.25, so the file can show that the edited value was stored and not
    // the first one.
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_VALUE, "6.25").Click(IDOK);
    Mouse(WM_LBUTTONDBLCLK, OnLabel(Child(Child(tree->GetPicturesRoot(), 0), 0)));
    Select(Child(tree->GetPicturesRoot(), 1));
    Command(ID_PICTURE_DELETE);
    EXPECT_TRUE(doc->IsModified());

    const std::string path = Path("erste.wgv");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    // Read into a second document, so the first one and its tree stay as they are for the
    // comparison.
    CTramoDoc* again = NewDoc();
    ASSERT_TRUE(again->OnOpenDocument(path.c_str()));
    CWgvSystem* read = again->GetSystem();
    ASSERT_EQ(read->GetLoadPictures().GetCount(), 1);
    CWgvLoadPicture* p = read->GetLoadPictures().GetHead();
    EXPECT_EQ(p->GetName(), "Eigengewicht");
    POSITION pos = p->GetHeadPosition();
    auto* g = dynamic_cast<CWgvGleichlast*>(p->GetNextBeamLoad(pos));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetValue(), 6.25);
    EXPECT_EQ(g->GetName(), "Eigengewicht");
    ASSERT_EQ(read->GetLoadCases().GetCount(), 1);
    CWgvLoadCase* c = read->GetLoadCases().GetHead();
    EXPECT_EQ(c->GetName(), "LF 1");
    ASSERT_EQ(c->GetCount(), 1);
    // Compared as pointers: the load case that was read refers to the picture object in the
    // system's list, not to a copy of it.
    EXPECT_EQ(c->GetLoadPicture(0), p);
    // An exact comparison, so the factor has to come back from the file without any rounding
    // difference.
    EXPECT_EQ(c->GetLoadPictureFactor(0), 1.35);

    // The stored file's tree is the tree the session ended with.
    auto* second = new LoadTreeFrame;
    ASSERT_TRUE(second->Make(again, CRect(0, 0, 500, 400), WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    again->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, read);
    CTreeCtrl& t2 = second->tree->GetTreeCtrl();
    // Does what Texts does, but for a given tree, since Texts reads the fixture's own.
    auto texts = [](CTreeCtrl& t, HTREEITEM parent) {
        std::vector<CString> v;
        for (HTREEITEM h = t.GetChildItem(parent); h; h = t.GetNextSiblingItem(h))
            v.push_back(t.GetItemText(h));
        return v;
    };
    EXPECT_EQ(texts(t2, second->tree->GetPicturesRoot()), Texts(tree->GetPicturesRoot()));
    EXPECT_EQ(texts(t2, t2.GetChildItem(second->tree->GetPicturesRoot())),
              Texts(Child(tree->GetPicturesRoot(), 0)));
    EXPECT_EQ(texts(t2, second->tree->GetLoadCasesRoot()), Texts(tree->GetLoadCasesRoot()));
    EXPECT_EQ(texts(t2, t2.GetChildItem(second->tree->GetLoadCasesRoot())),
              (std::vector<CString>{"Eigengewicht"}));
    // TearDown destroys only the fixture's frame, so this one has to go here, before the base
    // class's teardown.
    second->DestroyWindow();
}

TEST_F(LoadTreeTest, TheStructureViewAsksThroughTheDeleteAndChoiceDialogs)
{
    auto* both = new LoadTreeFrame;
    ASSERT_TRUE(both->Make(doc, CRect(0, 0, 600, 400), WS_OVERLAPPEDWINDOW | WS_VISIBLE, true));
    doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);
    LoadsConnectView();
    // A reference to the one set of dialog functions shared by the structure views, which
    // LoadsConnectView has just filled.
    CWgvView::Dialogs& d = CWgvView::GetDialogs();
    ASSERT_TRUE(d.deleteLoad);
    ASSERT_TRUE(d.selectLoad);
    int scope = 0;
    // The fourth choice of the scope group, counted from 0, comes back through the last argument.
    // The return value tells only whether the dialog was confirmed.
    AfxScript().Dialog(IDD_DELETE_LOAD).Click(IDC_DELETE_SCOPE + 3).Click(IDOK);
    EXPECT_TRUE(d.deleteLoad(*both->structure, s.uniform, scope));
    EXPECT_EQ(scope, CDeleteLoadDlg::kAllPicturesAllBeams);
    AfxScript().Dialog(IDD_DELETE_LOAD).Click(IDCANCEL);
    EXPECT_FALSE(d.deleteLoad(*both->structure, s.uniform, scope));

    CWgvLast* chosen = nullptr;
    AfxScript().Dialog(IDD_SELECT_LOAD).Do([](CWnd* dlg) {
        auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_LOAD_LIST));
        // "Putz", "Belag" and "Sonne", in the order Build added them. The nodal load is not
        // offered. Index 1 is therefore "Belag", which is uniform2.
        ASSERT_EQ(list->GetCount(), 3) << "the system's beam loads";
        CString first;
        list->GetText(0, first);
        EXPECT_EQ(first, "Putz");
    }).Select(IDC_LOAD_LIST, 1).Click(IDOK);
    EXPECT_TRUE(d.selectLoad(*both->structure, chosen));
    EXPECT_EQ(chosen, s.uniform2);
    // Empties the shared set again, so that the dialogs do not stay connected for tests that run
    // later.
    d = CWgvView::Dialogs();
    both->DestroyWindow();
}

TEST_F(LoadTreeTest, ActivationFromAnotherViewMovesTheTick)
{
    HTREEITEM own = Child(tree->GetPicturesRoot(), 0);
    HTREEITEM lc = Child(tree->GetLoadCasesRoot(), 0);
    // UpdateAllViews leaves out the sender. With the recording view as sender the hint reaches the
    // tree as if another view had activated the picture.
    doc->UpdateAllViews(other, HINT_PICTURE_ACTIVATED, s.own);
    EXPECT_EQ(tree->GetActivePictureItem(), own);
    EXPECT_EQ(tree->GetStateImage(own), 2);
    // The tree activates the load case: the picture's tick goes.
    Mouse(WM_LBUTTONDOWN, OnStateIcon(lc));
    EXPECT_EQ(tree->GetStateImage(own), 1);
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), lc);
    doc->UpdateAllViews(other, HINT_LOADCASE_DEACTIVATED, s.lc);
    EXPECT_EQ(tree->GetStateImage(lc), 1);
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), nullptr);
    doc->UpdateAllViews(other, HINT_LOADCASE_ACTIVATED, s.lc);
    EXPECT_EQ(tree->GetActiveLoadCaseItem(), lc);
    EXPECT_EQ(tree->GetStateImage(lc), 2);
}

} // namespace
