// The structure view's editing commands headless: clipboard, delete, the
// edits that mark the document, data tips, background picture, context menu.
#include "view_fixture.h"

#include "app/beams/beamres.h"
#include "app/beams/viewsheets.h"
#include "app/hints.h"
#include "model/wgvmasspunkt.h"
#include "pages/massketten.h"
#include "ui/menu.h"

#include <filesystem>
#include <functional>

namespace viewtest {
namespace {

// Compares loads by pointer. A null beam or node matches any, so the two-argument form counts all
// placements of the load in the picture.
int Placements(CWgvLoadPicture* p, CWgvLast* load, CWgvBalken* beam = nullptr, CWgvVertex* node = nullptr)
{
    int n = 0;
    for (int i = 0; i < p->GetCount(); ++i) {
        C_SLoad2Beam* pl = p->GetPlacement(i);
        if (pl->GetLoad() == load && (!beam || pl->GetBeam() == beam) && (!node || pl->GetNode() == node))
            ++n;
    }
    return n;
}

// Tests that use these nodes and beams must call TwoBeams first; until then the pointers are null.
// Some tests build their own nodes instead.
class EditTest : public ViewTest {
protected:
    // Two beams in a row, a uniform load on beam 1 in a picture.
    void TwoBeams()
    {
        // The nodes lie at x = 0, 5 and 10, so both beams are 5 long and share n2. Tests that
        // delete b1 or move n2 count on that shared node.
        n1 = Node(0, 0);
        n2 = Node(5, 0);
        n3 = Node(10, 0);
        b1 = Beam(n1, n2);
        b2 = Beam(n2, n3);
        picture = new CWgvLoadPicture("Eigengewicht");
        sys->AddLoadPicture(picture);
        load = new CWgvGleichlast("g", 3.14159265358979 * 1.5, 10.0);
        sys->AddBeamLoad(load);
        // Placing the load adds nothing to its reference count. It stays at 1 until a copy, and
        // the clipboard tests compare against that.
        picture->AddBeamLoad(b1, load);
        lc = new CWgvLoadCase("LF 1");
        lc->AddLoadPicture(picture, 1.0);
        sys->AddLoadCase(lc);
        sys->Update();
        Show(-100, 300, 50.0);
        // Makes the picture the shown one. Pasted and newly placed loads go into it, so the
        // clipboard and placing tests depend on this command.
        Command(ID_WGV_PICTURE_FIRST);
    }
    CWgvVertex *n1 = nullptr, *n2 = nullptr, *n3 = nullptr;
    CWgvBalken *b1 = nullptr, *b2 = nullptr;
};

// ---------------------------------------------------------------- clipboard

TEST_F(EditTest, ALoadPastedOnASecondBeamIsOneObjectOnBothAndOutlivesTheView)
{
    TwoBeams();
    view->SetPickedBeamLoad(load, b1);
    ASSERT_TRUE(view->CanCopy());
    Command(ID_WGV_COPY);
    EXPECT_EQ(view->GetCopiedBeamLoad(), load);
    // One reference belongs to the system, the other to the view's clipboard.
    EXPECT_EQ(load->GetRefCount(), 2);
    view->SetPickedBeam(b2);
    ASSERT_TRUE(view->CanPaste());
    Command(ID_WGV_PASTE);
    EXPECT_EQ(Placements(picture, load, b1), 1);
    // Pasting places the same object a second time instead of cloning it, which is why the system
    // still lists a single load below.
    EXPECT_EQ(Placements(picture, load, b2), 1);
    EXPECT_EQ(sys->GetBeamLoads().GetCount(), 1);
    view->DestroyWindow();
    // The pointer is cleared because the view is gone once its window is destroyed.
    view = nullptr;
    EXPECT_EQ(load->GetRefCount(), 1) << "the view let go of its reference only";
    EXPECT_TRUE(sys->GetBeamLoads().Find(load));
}

TEST_F(EditTest, ACopiedLoadGoesWithTheLastHolderWhenTheDocumentClosesFirst)
{
    TwoBeams();
    view->SetPickedBeamLoad(load, b1);
    Command(ID_WGV_COPY);
    // The system gives up its reference here, taking the count from 2 to 1. The load must survive
    // this, because the clipboard still points to it.
    sys->DeleteContents();
    EXPECT_EQ(view->GetCopiedBeamLoad()->GetRefCount(), 1) << "still held by the clipboard, deleted with the view";
}

// scope is the answer the replaced dialog gives. The four numbers are the placements expected
// after the cut, per beam, in the shown picture and in the second one.
struct ScopeCase {
    const char* name;
    int scope;
    int activeB1, activeB2, otherB1, otherB2;
};

class CutScope : public EditTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(CutScope, TheConfirmedScopeDecidesWhereTheLoadLeaves)
{
    TwoBeams();
    // With the load on both beams in both pictures, all four counts start at 1, so each scope
    // leaves its own pattern of zeros.
    picture->AddBeamLoad(b2, load);
    auto* other = new CWgvLoadPicture("Schnee");
    sys->AddLoadPicture(other);
    other->AddBeamLoad(b1, load);
    other->AddBeamLoad(b2, load);
    int asked = 0;
    // Stands in for the deletion dialog: scope carries the choice back and TRUE confirms it. It
    // captures locals by reference, so it must not be called after this test body has ended.
    CWgvView::GetDialogs().deleteLoad = [&](CWgvView&, CWgvLast* l, int& scope) {
        ++asked;
        EXPECT_EQ(l, load);
        scope = GetParam().scope;
        return TRUE;
    };
    view->SetPickedBeamLoad(load, b1);
    ASSERT_TRUE(view->CanCut());
    Command(ID_WGV_CUT);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Placements(picture, load, b1), GetParam().activeB1);
    EXPECT_EQ(Placements(picture, load, b2), GetParam().activeB2);
    EXPECT_EQ(Placements(other, load, b1), GetParam().otherB1);
    EXPECT_EQ(Placements(other, load, b2), GetParam().otherB2);
    EXPECT_EQ(view->GetCopiedBeamLoad(), load);
    // The pick must be dropped with the placement, since it named a load on a beam where the load
    // may no longer lie.
    EXPECT_EQ(view->GetPickedBeamLoad(), nullptr);
    // It can be pasted afterwards.
    view->SetPickedBeam(b1);
    // Each scope empties b1 in the shown picture, so the paste brings its count from 0 to 1 in all
    // four cases.
    Command(ID_WGV_PASTE);
    EXPECT_EQ(Placements(picture, load, b1), GetParam().activeB1 + 1);
}

// Read a row as scope, shown picture b1 and b2, other picture b1 and b2. Scope 2 gives 0, 1, 0, 1:
// the load leaves b1 in both pictures and stays on b2.
INSTANTIATE_TEST_SUITE_P(View, CutScope,
                         ::testing::Values(ScopeCase{"scope_0_picked_beam", 0, 0, 1, 1, 1},
                                           ScopeCase{"scope_1_every_beam_of_the_picture", 1, 0, 0, 1, 1},
                                           ScopeCase{"scope_2_picked_beam_everywhere", 2, 0, 1, 0, 1},
                                           ScopeCase{"scope_3_everywhere", 3, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Depends on no deleteLoad hook being set when it starts. Copying stays possible because it
// removes nothing and needs no scope.
TEST_F(EditTest, WithoutTheDeletionDialogCutAndDeleteOfABeamLoadAreGrey)
{
    TwoBeams();
    view->SetPickedBeamLoad(load, b1);
    EXPECT_FALSE(view->CanCut());
    EXPECT_FALSE(view->CanDelete());
    EXPECT_TRUE(view->CanCopy());
    // The command is sent although it is grey, to show that it then changes nothing.
    Command(ID_WGV_CUT);
    EXPECT_EQ(Placements(picture, load, b1), 1);
}

TEST_F(EditTest, DeleteOfABeamLoadForgetsTheCopy)
{
    TwoBeams();
    CWgvView::GetDialogs().deleteLoad = [](CWgvView&, CWgvLast*, int& scope) {
        scope = 0;
        return TRUE;
    };
    view->SetPickedBeamLoad(load, b1);
    Command(ID_WGV_DELETE);
    EXPECT_EQ(Placements(picture, load), 0);
    // Unlike a cut, a delete leaves the clipboard empty. The count of 1 below is the system's own
    // reference: the load still exists, only without a placement.
    EXPECT_EQ(view->GetCopiedBeamLoad(), nullptr);
    EXPECT_EQ(load->GetRefCount(), 1);
}

TEST_F(EditTest, NodeLoadCutLeavesThePictureAndPastesOnce)
{
    TwoBeams();
    auto* f = new CWgvKnotenlast("F", 3.14159265358979 * 1.5, 5.0);
    sys->AddNodeLoad(f);
    picture->AddNodeLoad(n2, f);
    picture->AddNodeLoad(n3, f);
    view->SetPickedNodeLoad(f, n2);
    // Node loads need no scope question, so cutting is possible here without a deleteLoad hook.
    ASSERT_TRUE(view->CanCut());
    Command(ID_WGV_CUT);
    EXPECT_EQ(Placements(picture, f, nullptr, n2), 0);
    EXPECT_EQ(Placements(picture, f, nullptr, n3), 1) << "other placements stay";
    EXPECT_EQ(view->GetCopiedNodeLoad(), f);
    view->SetPickedNode(n1);
    Command(ID_WGV_PASTE);
    EXPECT_EQ(Placements(picture, f, nullptr, n1), 1);
    // The placements are now n3, which the cut did not touch, and n1 from the paste.
    EXPECT_EQ(Placements(picture, f), 2);

    view->SetPickedNodeLoad(f, n3);
    ASSERT_TRUE(view->CanDelete());
    Command(ID_WGV_DELETE);
    EXPECT_EQ(Placements(picture, f, nullptr, n3), 0);
    EXPECT_EQ(Placements(picture, f, nullptr, n1), 1);
}

TEST_F(EditTest, SupportsAreCutAndPastedByReference)
{
    TwoBeams();
    n1->SetSupport(new CWgvDof(32815));
    // Kept in a local because the node returns null after the cut, while the same object has to be
    // recognised on the clipboard and later on n3.
    CWgvDof* support = n1->GetSupport();
    view->SetPickedNode(n1);
    Command(ID_WGV_CUT);
    EXPECT_EQ(n1->GetSupport(), nullptr);
    EXPECT_EQ(view->GetCopiedSupport(), support);
    // The node has given up its reference and the clipboard holds the only one. After the paste it
    // is 2: clipboard and n3.
    EXPECT_EQ(support->GetRefCount(), 1);
    // n3 gets a support of its own first, so the paste has to replace one and not merely fill an
    // empty place.
    n3->SetSupport(new CWgvDof(32813));
    view->SetPickedNode(n3);
    Command(ID_WGV_PASTE);
    EXPECT_EQ(n3->GetSupport(), support) << "the replaced support is released";
    EXPECT_EQ(support->GetRefCount(), 2);
}

TEST_F(EditTest, DeletingTheOnlyBeamRemovesBothNodesAndOnlyTheirChains)
{
    CWgvVertex* a = Node(0, 0);
    CWgvVertex* b = Node(4, 0);
    CWgvVertex* c = Node(0, 3);
    CWgvVertex* d = Node(4, 3);
    CWgvBalken* ab = Beam(a, b);
    // c and d belong to no beam and are listed by hand. They must survive the deletion, which
    // makes the expected node count 2.
    sys->AddNodeObject(c);
    sys->AddNodeObject(d);
    CObList* chains = doc->GetMassKetten();
    // Three chains tell the cases apart: one on the nodes that go, one on nodes that stay, and one
    // on bare coordinates without a node. Only the first may disappear from the document's list.
    auto* onBeam = new CMassKette(new CWgvMassPunkt(a), new CWgvMassPunkt(b));
    auto* elsewhere = new CMassKette(new CWgvMassPunkt(c), new CWgvMassPunkt(d));
    auto* free = new CMassKette(new CMassPunkt(0, 5), new CMassPunkt(4, 5));
    chains->AddTail(onBeam);
    chains->AddTail(elsewhere);
    chains->AddTail(free);
    Show();
    // Drops the hints sent while the view was being shown, so that front() below is the first hint
    // of the deletion itself.
    hintView->hints.clear();
    view->SetPickedBeam(ab);
    Command(ID_WGV_DELETE);
    EXPECT_EQ(sys->NoOfBeams(), 0);
    EXPECT_FALSE(sys->GetNodeList().Find(a));
    EXPECT_FALSE(sys->GetNodeList().Find(b));
    EXPECT_EQ(sys->NoOfKnodes(), 2);
    ASSERT_EQ(chains->GetCount(), 2);
    EXPECT_EQ(chains->GetHead(), elsewhere);
    EXPECT_EQ(chains->GetTail(), free);
    ASSERT_FALSE(hintView->hints.empty());
    EXPECT_EQ(hintView->hints.front().first, HINT_BEAM_REMOVING);
}

TEST_F(EditTest, ABeamDeletedFromASetLeavesItFirst)
{
    TwoBeams();
    Command(ID_WGV_ALL_BEAMS);
    ASSERT_EQ(view->GetSelection()->GetBeamCount(), 2);
    view->SetPickedBeam(b2);
    Command(ID_WGV_DELETE);
    // The set stays in place with b1 alone. Emptying the whole selection would be wrong, and so
    // would keeping the removed b2 in it.
    ASSERT_NE(view->GetSelection(), nullptr);
    EXPECT_EQ(view->GetSelection()->GetBeamCount(), 1);
    EXPECT_EQ(view->GetSelection()->GetNodeCount(), 0);
    // Clearing the set takes the selected mark off its members, so it must hold no beam that has
    // already been removed.
    view->SetSelection(nullptr);
    EXPECT_FALSE(b1->IsSelected());
}

TEST_F(EditTest, SelectAllWalksTheListsAfterADeletion)
{
    TwoBeams();
    view->SetPickedBeam(b1);
    Command(ID_WGV_DELETE);
    // Deleting b1 also removes n1, which no other beam uses, while n2 stays as the start of b2.
    // With n4 and b3 added, the lists hold n2, n3, n4 and b2, b3.
    CWgvVertex* n4 = Node(15, 0);
    CWgvBalken* b3 = Beam(n3, n4);
    Command(ID_WGV_ALL_BEAMS);
    ASSERT_NE(view->GetSelection(), nullptr);
    EXPECT_EQ(view->GetSelection()->GetBeamCount(), 2);
    EXPECT_TRUE(view->GetSelection()->Holds(b3));
    // Selecting the nodes replaces the beam set rather than adding to it, hence three nodes and no
    // beams.
    Command(ID_WGV_ALL_NODES);
    EXPECT_EQ(view->GetSelection()->GetNodeCount(), 3);
    EXPECT_EQ(view->GetSelection()->GetBeamCount(), 0);
}

// ---------------------------------------------------------------- every edit marks the document

struct MarkCase {
    // run picks an object and sends the command under test. It is called after the scene is built
    // and both flags are cleared.
    const char* name;
    std::function<void(EditTest&, CWgvView*)> run;
};

// The table's lambdas are not members of the fixture and cannot reach its protected fields, so
// these public getters hand them out.
class EditMarks : public EditTest, public ::testing::WithParamInterface<MarkCase> {
public:
    CWgvSystem* System() { return sys; }
    CWgvBalken* B1() { return b1; }
    CWgvBalken* B2() { return b2; }
    CWgvVertex* N1() { return n1; }
    CWgvLast* Load() { return load; }
    CTramoDoc* Doc() { return doc; }
};

// The lambdas receive an EditTest reference, which lacks the getters above, so they go through
// this pointer. It is set at the start of each test and is valid only while that test runs.
EditMarks* g_marks = nullptr;

TEST_P(EditMarks, AnEditLeavesTheDocumentModifiedAndTheResultsStale)
{
    TwoBeams();
    g_marks = this;
    // Gives n1 something to copy; the paste case puts this support on another node.
    n1->SetSupport(new CWgvDof(32815));
    // The four hooks below replace the dialogs and confirm at once, so one test body serves all
    // commands, whichever of them asks something.
    CWgvView::GetDialogs().deleteLoad = [](CWgvView&, CWgvLast*, int& scope) {
        scope = 0;
        return TRUE;
    };
    CWgvView::GetDialogs().selectLoad = [this](CWgvView&, CWgvLast*& l) {
        l = load;
        return TRUE;
    };
    CWgvView::GetDialogs().beamSheet = [](CWgvView&, CWgvBalken* beam) {
        beam->SetName("Riegel");
        return TRUE;
    };
    // This hook only fills in the values and leaves applying them to the view, whereas the beam
    // hook above changes the beam directly.
    CWgvView::GetDialogs().componentSheet = [](CWgvView&, CBauteil*, CWgvBeamValues& v) {
        v.e = 1.0;
        return TRUE;
    };
    // Building the scene may have set both flags already. They are cleared last, so that only the
    // edit under test can set them again.
    doc->SetModifiedFlag(FALSE);
    lc->SetNeedsCalculation(FALSE);
    GetParam().run(*this, view);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(lc->NeedsCalculation());
}

// SendMessage returns after the command has been handled, so the flags can be checked straight
// afterwards.
void Send(CWgvView* v, UINT id) { v->SendMessage(WM_COMMAND, id, 0); }

// Copy is in the table as well: putting an object on the clipboard is expected to mark the
// document and make the results stale, just like a real change.
INSTANTIATE_TEST_SUITE_P(
    View, EditMarks,
    ::testing::Values(
        MarkCase{"activate_40012", [](EditTest&, CWgvView* v) { v->SetPickedBeam(g_marks->B1()); Send(v, 40012); }},
        MarkCase{"existing_load_40015", [](EditTest&, CWgvView* v) { v->SetPickedBeam(g_marks->B2()); Send(v, 40015); }},
        MarkCase{"copy", [](EditTest&, CWgvView* v) { v->SetPickedBeamLoad(g_marks->Load(), g_marks->B1()); Send(v, 57634); }},
        MarkCase{"cut", [](EditTest&, CWgvView* v) { v->SetPickedBeamLoad(g_marks->Load(), g_marks->B1()); Send(v, 57635); }},
        MarkCase{"paste", [](EditTest&, CWgvView* v) {
                     v->SetPickedNode(g_marks->N1());
                     Send(v, 57634);
                     v->SetPickedNode(g_marks->B2()->GetEndVertex());
                     // The copy has already set both flags, as its own case shows. Without this
                     // second reset the paste case would pass even if pasting marked nothing.
                     g_marks->Doc()->SetModifiedFlag(FALSE);
                     g_marks->System()->GetLoadCases().GetHead()->SetNeedsCalculation(FALSE);
                     Send(v, 57637);
                 }},
        MarkCase{"delete", [](EditTest&, CWgvView* v) { v->SetPickedBeam(g_marks->B2()); Send(v, 40029); }},
        MarkCase{"beam_properties", [](EditTest&, CWgvView* v) { v->SetPickedBeam(g_marks->B2()); Send(v, 32950); }},
        MarkCase{"component_properties", [](EditTest&, CWgvView* v) {
                     auto* part = new CBauteil;
                     part->AddBeam(g_marks->B1());
                     // The component is handed to the system and not deleted here.
                     g_marks->System()->AddPart(part);
                     v->SetPickedComponent(part);
                     Send(v, 32950);
                 }},
        MarkCase{"set_active_32849", [](EditTest&, CWgvView* v) { Send(v, 39122); Send(v, 32849); }},
        MarkCase{"set_inactive_32850", [](EditTest&, CWgvView* v) { Send(v, 39122); Send(v, 32850); }},
        MarkCase{"truss_32855", [](EditTest&, CWgvView* v) { v->SetPickedBeam(g_marks->B1()); Send(v, 32855); }},
        MarkCase{"rigid_32856", [](EditTest&, CWgvView* v) { v->SetPickedBeam(g_marks->B1()); Send(v, 32856); }},
        MarkCase{"make_component_39120", [](EditTest&, CWgvView* v) { Send(v, 39122); Send(v, 39120); }},
        MarkCase{"dissolve_component_39121", [](EditTest&, CWgvView* v) {
                     auto* part = new CBauteil;
                     part->AddBeam(g_marks->B1());
                     g_marks->System()->AddPart(part);
                     v->SetPickedComponent(part);
                     Send(v, 39121);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, MakeAndDissolveAComponent)
{
    TwoBeams();
    Command(ID_WGV_ALL_BEAMS);
    Command(ID_WGV_MAKE_PART);
    // Making the component uses up the selection; its two beams are now held together by the part.
    EXPECT_EQ(view->GetSelection(), nullptr);
    ASSERT_EQ(sys->GetParts().GetCount(), 1);
    CBauteil* part = sys->GetParts().GetHead();
    EXPECT_EQ(part->GetBeamCount(), 2);
    view->SetPickedComponent(part);
    Command(ID_WGV_DISSOLVE_PART);
    EXPECT_EQ(sys->GetParts().GetCount(), 0);
    EXPECT_EQ(sys->NoOfBeams(), 2) << "its beams stay";
    // A pick left on the dissolved component would point to an object the system no longer lists.
    EXPECT_EQ(view->GetPickedComponent(), nullptr);
}

TEST_F(EditTest, ToggleActiveTakesTheSupportBeforeTheBeam)
{
    TwoBeams();
    n1->SetSupport(new CWgvDof(32815));
    view->SetPickedNode(n1);
    Command(ID_WGV_ACTIVATE);
    EXPECT_FALSE(n1->GetSupport()->IsActive());
    // This pick names a load and its beam together, and the toggle falls on the load. The load
    // must also lose its selected mark when it goes inactive.
    view->SetPickedBeamLoad(load, b1);
    Command(ID_WGV_ACTIVATE);
    EXPECT_FALSE(load->IsActive());
    EXPECT_FALSE(load->IsSelected());
}

TEST_F(EditTest, PlacingAnExistingLoadNeedsABeamAndAPicture)
{
    TwoBeams();
    // The answer is queued before the command because the box opens while the command runs. The
    // same order holds for the other scripted boxes and dialogs.
    AfxScript().MessageBox(IDOK);
    Command(ID_WGV_EXISTING_LOAD);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Bitte wählen Sie einen Balken und ein Lastbild aus");
    view->SetPickedBeam(b2);
    // Called directly with the load, so no selection dialog is involved; the beam comes from the
    // pick and the picture is the shown one.
    view->PlaceExistingLoad(load);
    EXPECT_EQ(Placements(picture, load, b2), 1);
}

TEST_F(EditTest, PropertiesOfANodeTellWhereToLook)
{
    TwoBeams();
    view->SetPickedNode(n1);
    AfxScript().MessageBox(IDOK);
    Command(ID_WGV_PROPERTIES);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0],
              "Die Eigenschaften des Knotens können\nüber die Balkeneigenschaften eingesehen werden.");
}

TEST_F(EditTest, TheBeamSheetsApplyMovesTheEndAndUpdatesEveryBeamAtIt)
{
    TwoBeams();
    // Both calls must come before the command: they register the sheet's resources and connect the
    // sheet to the view.
    BeamsRegisterResources();
    BeamsConnectView();
    view->SetPickedBeam(b1);
    hintView->hints.clear();
    // Keeping end A with length 3 and angle 0 puts the other end at x = 0 + 3. n2 moves from 5 to
    // 3, so b2 shrinks from 5 to 10 - 3 = 7.
    AfxScript()
        .Dialog()
        .Text(IDC_BEAM_NAME, "Riegel")
        .Page(1)
        .Check(IDC_GEO_KEEP_A)
        .Text(IDC_GEO_LENGTH, "3")
        .Text(IDC_GEO_ANGLE, "0")
        .Page(3)
        .Check(IDC_HINGE_B)
        .Click(IDOK);
    Command(ID_WGV_PROPERTIES);
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Balkeneingenschaften");
    EXPECT_NEAR(n2->GetX(), 3.0, 1e-12);
    EXPECT_NEAR(b1->GetLength(), 3.0, 1e-12);
    EXPECT_NEAR(b2->GetLength(), 7.0, 1e-12) << "the other beam at the moved node";
    EXPECT_FALSE(b1->HasHingeA());
    EXPECT_TRUE(b1->HasHingeB());
    EXPECT_EQ(b1->GetName(), "Riegel");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(hintView->hints.empty());
    // Only the last hint is checked; others may precede it.
    EXPECT_EQ(hintView->hints.back().first, HINT_SYSTEM_CHANGED);

    // Without a geometry choice the nodes stay where they are.
    AfxScript().Dialog().Text(IDC_BEAM_NAME, "Riegel 2").Click(IDOK);
    // This time only the name is entered, so n2 must stay at 3 and not return to 5.
    Command(ID_WGV_PROPERTIES);
    EXPECT_NEAR(n2->GetX(), 3.0, 1e-12);
    EXPECT_EQ(b1->GetName(), "Riegel 2");
    EXPECT_TRUE(b1->HasHingeB()) << "the hinge page shows the beam's hinges and keeps them";
}

TEST_F(EditTest, AViewScaleOfZeroOrLessKeepsTheOldScale)
{
    TwoBeams();
    // Zero and negative scales are ignored and 50 from TwoBeams stays; the call with 80 below
    // shows that a positive one is taken.
    view->ApplyViewSettings(0.0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(view->GetScale(), 50.0);
    view->ApplyViewSettings(-3.0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(view->GetScale(), 50.0);
    view->ApplyViewSettings(80.0, 1, 0, 1);
    EXPECT_DOUBLE_EQ(view->GetScale(), 80.0);
}

// ---------------------------------------------------------------- data tips

TEST_F(EditTest, TheDataTipOfABeamWithTheDefaultSwitches)
{
    CWgvVertex* a = Node(0, 0);
    CWgvVertex* b = Node(5, 0);
    Beam(a, b);
    Show(-100, 300, 50.0);
    view->UpdateTip(Client(2.0, 0.0));
    EXPECT_TRUE(view->IsTipActive());
    // Numbers have three decimals and are padded to seven characters: 2 becomes two blanks and
    // 2.000, 100.000 fits exactly, and 10000.000 simply runs longer.
    EXPECT_EQ(view->GetTipText(), "Balken   1\nStelle x =   2.000 m:\nLänge =   5.000 m, Winkel =   0.000 Grad\n"
                                  "A = 100.000 Iy = 10000.000\nE = 210000.000");
    // The same x but 2 m away from the beam's axis, so no beam is hit and the tip goes off.
    view->UpdateTip(Client(2.0, 2.0));
    EXPECT_FALSE(view->IsTipActive());
    view->SetTipSwitches(0, 1, 0);
    view->UpdateTip(Client(2.0, 0.0));
    EXPECT_FALSE(view->IsTipActive()) << "node information alone shows nothing";
    EXPECT_EQ(view->GetTipText(), "");
}

TEST_F(EditTest, TheDataTipNamesTheShownResults)
{
    // The result line needs a calculated load case, so the test stops here if the solver is not
    // available.
    ASSERT_EQ(s_solver, S_OK);
    TwoBeams();
    n1->SetSupport(new CWgvDof(32815));
    n3->SetSupport(new CWgvDof(32813));
    n2->SetSupport(new CWgvDof(32813));
    Command(ID_WGV_LOADCASE_FIRST);
    view->CreateChart("M");
    view->SetTipSwitches(0, 0, 1);
    view->UpdateTip(Client(2.5, 0.0));
    const CString tip = view->GetTipText();
    const std::string text = tip.GetString();
    const std::string head = "Balken   1\nStelle x =   2.500 m\nLF 1 - M = ";
    // Only the start of the text is compared, because the number after it comes from the
    // calculation. The checks below ask merely for a unit in brackets at the end.
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.back(), ']');
    EXPECT_NE(text.find(" ["), std::string::npos);
}

// ---------------------------------------------------------------- background picture

std::string Bitmap(const std::filesystem::path& dir, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    const std::string path = (dir / "bild.bmp").string();
    img.save(QString::fromStdString(path), "BMP");
    return path;
}

TEST_F(EditTest, APictureDraggedWiderKeepsItsAspectRatio)
{
    TwoBeams();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("tramelo-view-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = Bitmap(dir, 400, 300);
    ASSERT_TRUE(view->LoadBackground(path.c_str()));
    EXPECT_TRUE(view->IsPictureShown());
    EXPECT_EQ(view->GetPicturePlacement(), CRect(0, 0, 400, 300));
    view->UpdateWindow();
    // Arm, then drag the bottom-right handle 400 pixels to the right.
    view->Pick(MK_LBUTTON, CPoint(200, 150));
    // The first click on the picture only arms the tracker; the drag needs a second Pick on a
    // handle.
    ASSERT_TRUE(view->GetPictureTracker().m_bArmed);
    CPoint handle(-1, -1);
    // Searches up to 11 pixels diagonally outwards from the corner (400, 300) for the handle, so
    // the test does not depend on its exact size or offset.
    for (int d = 0; d < 12 && handle.x < 0; ++d)
        if (view->GetPictureTracker().HitTest(CPoint(400 + d, 300 + d)) == CRectTracker::hitBottomRight)
            handle = CPoint(400 + d, 300 + d);
    ASSERT_GE(handle.x, 0);
    // The mouse messages are posted before Pick, since the drag runs inside that call and takes
    // them from the queue.
    AfxPostMouse(view, WM_MOUSEMOVE, handle.x + 200, handle.y, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, handle.x + 400, handle.y + 17, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, handle.x + 400, handle.y + 17);
    view->Pick(MK_LBUTTON, handle);
    // The width grows from 400 to 800 and the height follows as 800 / (4/3) = 600. The 17 pixels
    // of vertical movement have no effect.
    EXPECT_EQ(view->GetPicturePlacement(), CRect(0, 0, 800, 600));

    // An unreadable file keeps the old picture.
    const std::string bad = (dir / "kaputt.bmp").string();
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("BM nothing", f);
    std::fclose(f);
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(view->LoadBackground(bad.c_str()));
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_TRUE(view->IsPictureShown());
    EXPECT_EQ(view->GetPicturePlacement(), CRect(0, 0, 800, 600));
    std::filesystem::remove_all(dir);
}

TEST(PictureTracker, HeightFollowsTheWidthFromTheFixedEdge)
{
    CPictureTracker t;
    // The ratio is width divided by height, so a width of 800 calls for a height of 600 whatever
    // height comes in.
    t.m_dRatio = 4.0 / 3.0;
    CRect r(0, 0, 800, 10);
    t.AdjustRect(CRectTracker::hitBottomRight, &r);
    EXPECT_EQ(r, CRect(0, 0, 800, 600));
    // Dragging the top-left handle leaves the bottom edge fixed at 900, so the top becomes 900 -
    // 600 = 300.
    r = CRect(0, 0, 800, 900);
    t.AdjustRect(CRectTracker::hitTopLeft, &r);
    EXPECT_EQ(r, CRect(0, 300, 800, 900)) << "the bottom stays";
    // hitMiddle moves the rectangle without resizing it, so 40 x 94 passes unchanged although it
    // does not match the ratio.
    r = CRect(5, 5, 45, 99);
    t.AdjustRect(CRectTracker::hitMiddle, &r);
    EXPECT_EQ(r, CRect(5, 5, 45, 99));
}

// ---------------------------------------------------------------- context menu

struct MenuCase {
    const char* name;
    std::function<void(CWgvView*, EditTest*)> pick;
    const char* lastPopup;
    UINT lastPopupItem;
    const char* activateText;
    bool deleteEnabled;
};

// The table is built before any scene exists, so its lambdas look their objects up here when they
// run. The entries carry no type, and each cast relies on this order.
std::vector<void*> g_objects; // b1, n1, load, part

class ContextMenu : public EditTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ContextMenu, ThePickedObjectChoosesTheAppendedSubmenu)
{
    TwoBeams();
    auto* part = new CBauteil;
    part->AddBeam(b2);
    sys->AddPart(part);
    // Has to be filled before pick is called, because the lambdas index into it.
    g_objects = {b1, n1, load, part};
    GetParam().pick(view, this);
    CMenu popup;
    view->BuildContextMenu(popup);
    const UINT n = popup.GetMenuItemCount();
    // Guards the n - 1 used below; the submenu for the picked object is the last entry.
    ASSERT_GE(n, 11u);
    EXPECT_EQ(popup.GetMenuItemID(0), static_cast<UINT>(ID_WGV_PROPERTIES));
    CString name;
    // Read by position because a submenu entry has no command id of its own; the entries further
    // down are found by command.
    popup.GetMenuString(n - 1, name, MF_BYPOSITION);
    EXPECT_EQ(name, GetParam().lastPopup);
    ASSERT_NE(popup.GetSubMenu(static_cast<int>(n - 1)), nullptr);
    EXPECT_EQ(popup.GetSubMenu(static_cast<int>(n - 1))->GetMenuItemID(0), GetParam().lastPopupItem);
    CString activate;
    popup.GetMenuString(ID_WGV_ACTIVATE, activate, MF_BYCOMMAND);
    EXPECT_EQ(activate, GetParam().activateText);
    EXPECT_EQ((popup.GetMenuState(ID_WGV_DELETE, MF_BYCOMMAND) & MF_GRAYED) == 0, GetParam().deleteEnabled);
    // Paste is grey in each case because nothing has been copied.
    EXPECT_NE(popup.GetMenuState(ID_WGV_PASTE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// The activate entry reads "Deaktivieren" for the single beam and the load, which are active, and
// "Aktivieren" for the other picks. Delete is enabled for the beam alone; for the load it is grey
// because no deletion dialog is set.
INSTANTIATE_TEST_SUITE_P(
    View, ContextMenu,
    ::testing::Values(
        MenuCase{"nothing", [](CWgvView*, EditTest*) {}, "&Neuen Balken erzeugen", 32800, "&Aktivieren", false},
        MenuCase{"node", [](CWgvView* v, EditTest*) { v->SetPickedNode(static_cast<CWgvVertex*>(g_objects[1])); },
                 "&Knoten", 32812, "&Aktivieren", false},
        MenuCase{"active_beam", [](CWgvView* v, EditTest*) { v->SetPickedBeam(static_cast<CWgvBalken*>(g_objects[0])); },
                 "&Balken", 32809, "&Deaktivieren", true},
        MenuCase{"load", [](CWgvView* v, EditTest*) {
                     v->SetPickedBeamLoad(static_cast<CWgvLast*>(g_objects[2]), static_cast<CWgvBalken*>(g_objects[0]));
                 }, "&Last", 32832, "&Deaktivieren", false},
        MenuCase{"set", [](CWgvView* v, EditTest*) { v->SendMessage(WM_COMMAND, ID_WGV_ALL_BEAMS, 0); }, "Bau&teil",
                 39120, "&Aktivieren", false},
        MenuCase{"component", [](CWgvView* v, EditTest*) { v->SetPickedComponent(static_cast<CBauteil*>(g_objects[3])); },
                 "Bau&teil", 39121, "&Aktivieren", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, TheContextMenuRunsTheChosenCommand)
{
    TwoBeams();
    Command(ID_WGV_ALL_BEAMS);
    // Queues the menu choice in advance, as the popup opens while the right click is being
    // handled.
    AfxScript().PopupMenu(ID_WGV_MAKE_PART);
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    MSG msg;
    // The chosen command arrives through the message queue, so the queue is emptied before the
    // check. PeekMessage does not wait, and the loop ends once nothing is left.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(sys->GetParts().GetCount(), 1);
}

} // namespace
} // namespace viewtest
