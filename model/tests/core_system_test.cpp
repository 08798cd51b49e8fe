/*
 * Checks how a system of beams, nodes, loads, load cases and charts keeps its parts consistent
 * while objects are added, removed, split, renumbered and drawn. The fixture builds a row of three
 * beams, and most tests change it through the system and then ask the pictures, charts and
 * reference counts whether they followed. Objects are created with new and handed over; the system
 * drops its reference on removal, and an object goes with its last holder. The raw pointers kept
 * by the tests therefore say nothing about whether an object still lives. Tests outside the
 * fixture build smaller systems of their own for the calculation trigger, the solver hooks and the
 * older numbered load cases.
 */
#include "core_fixture.h"

#include "curves/wkxy.h"
#include "model/bauteil.h"
#include "model/charts.h"
#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"
#include "qvbas/recordingmodel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace coretest;

namespace {

// Three beams in a row: nodes at x = 0, 4, 8, 12.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDocumentPens();
        // The nodes enter the system only with their beams, so the node counter stays 0 throughout
        // this loop; adding i is what gives them the numbers 1 to 4.
        for (int i = 0; i < 4; ++i)
            n[i] = new CWgvVertex(4.0 * i, 0.0, 0.0, sys.GetNodeCounter() + 1 + i);
        // Each beam is added before the next one is made, so here the counter moves along and
        // counter + 1 alone gives 1, 2 and 3. Neighbouring beams share a node, which is why four
        // nodes serve three beams.
        for (int i = 0; i < 3; ++i) {
            b[i] = new CWgvBalken(n[i], n[i + 1], sys.GetBeamCounter() + 1);
            sys.AddBeamObject(b[i]);
        }
    }

    CWgvLoadPicture* Picture(const char* name)
    {
        auto* p = new CWgvLoadPicture(name);
        sys.AddLoadPicture(p);
        return p;
    }
    CWgvLoadCase* Case(const char* name)
    {
        auto* c = new CWgvLoadCase(name);
        sys.AddLoadCase(c);
        return c;
    }
    // Walks the picture's placements of one beam: each call moves pos past the placement it
    // returns, and a null result ends the count. A load placed on several beams counts once for
    // each, so this differs from the picture's own GetCount.
    static int PlacementsOn(CWgvLoadPicture* p, CWgvBalken* beam)
    {
        int count = 0;
        POSITION pos = p->GetHeadPosition();
        while (p->GetNextBeamLoad(pos, beam))
            ++count;
        return count;
    }
    static int PlacementsOn(CWgvLoadPicture* p, CWgvVertex* node)
    {
        int count = 0;
        POSITION pos = p->GetHeadPosition();
        while (p->GetNextNodeLoad(pos, node))
            ++count;
        return count;
    }

    CWgvSystem sys;
    // Plain addresses without a reference of their own. After a removal that drops the last
    // reference the entry still holds the old address and must not be followed.
    CWgvVertex* n[4] = {};
    CWgvBalken* b[3] = {};
};

TEST_F(SystemTest, AddingBuildsCountersReferencesAndExtents)
{
    EXPECT_EQ(sys.NoOfBeams(), 3);
    EXPECT_EQ(sys.NoOfKnodes(), 4);
    EXPECT_EQ(sys.GetBeamCounter(), 3);
    EXPECT_EQ(sys.GetNodeCounter(), 4);
    EXPECT_EQ(b[1]->GetRefCount(), 1);
    EXPECT_EQ(n[0]->GetRefCount(), 1);
    EXPECT_EQ(n[1]->GetRefCount(), 2); // two beams end there
    EXPECT_EQ(sys.GetMaxX(), 12.0);
    // Adding beams can only widen the range: the starting -10 lies left of the first node at 0 and
    // survives, whereas 12 pushed the maximum out. Update further down measures afresh and brings
    // the minimum to 0.
    EXPECT_EQ(sys.GetMinX(), -10.0); // grows only
    // Adding a beam the system already has must change neither the counter nor the reference
    // count, or a later removal would leave a reference over.
    EXPECT_EQ(sys.AddBeamObject(b[1]), 2);
    EXPECT_EQ(sys.GetBeamCounter(), 3);
    EXPECT_EQ(b[1]->GetRefCount(), 1);
    EXPECT_TRUE(sys.IsNumberingValid());

    sys.Update();
    EXPECT_EQ(sys.GetMinX(), 0.0);
    EXPECT_EQ(sys.GetMinY(), 0.0);
    EXPECT_EQ(sys.GetMaxY(), 0.0);
    CWgvSystem empty;
    empty.Update();
    // With no nodes there is nothing to measure, and the range stays inverted. Minimum above
    // maximum is thus how an empty system shows, and callers must not take the difference as a
    // width.
    EXPECT_GT(empty.GetMinX(), empty.GetMaxX());
}

TEST_F(SystemTest, LookupAndPicking)
{
    // Lookup goes by number, which starts at 1, so number 2 is array entry 1.
    EXPECT_EQ(sys.FindBeam(2), b[1]);
    EXPECT_EQ(sys.FindBeam(9), nullptr);
    EXPECT_EQ(sys.FindNode(4), n[3]);
    // The point (6, 0.1) lies just off the beam from x = 4 to x = 8. A hit also makes that beam
    // the current one.
    EXPECT_EQ(sys.PickBeam(6.0, 0.1), b[1]);
    EXPECT_EQ(sys.GetCurrentBeam(), b[1]);
    // A pick that misses returns null but leaves the current beam alone, unlike SelectBeam with an
    // unknown number, which clears it.
    EXPECT_EQ(sys.PickBeam(6.0, 3.0), nullptr);
    EXPECT_EQ(sys.GetCurrentBeam(), b[1]); // kept
    EXPECT_EQ(sys.PickNode(8.1, -0.1), n[2]);
    EXPECT_EQ(sys.GetCurrentNode(), n[2]);
    EXPECT_TRUE(sys.SelectBeam(3));
    EXPECT_EQ(sys.GetCurrentBeam(), b[2]);
    EXPECT_FALSE(sys.SelectBeam(7));
    EXPECT_EQ(sys.GetCurrentBeam(), nullptr);
}

TEST_F(SystemTest, RemovingABeamTakesItOutOfEveryHolder)
{
    CWgvLoadPicture* pic = Picture("LB 1");
    auto* load = new CWgvGleichlast("q", kPi / 2, 5.0);
    sys.AddBeamLoad(load);
    // The same load sits on two beams, so the removal has to choose placements by beam and not by
    // load; the one on b[0] must stay.
    pic->AddBeamLoad(b[1], load);
    pic->AddBeamLoad(b[0], load);
    CWgvLoadCase* lc = Case("LF 1");
    // The chart is made at the first request for this load case and name. TRUE asks for a chart of
    // beam curves, FALSE for one of node reactions, and the cast has to match that flag.
    auto* chart = static_cast<CWgvBeamChart*>(sys.GetChart(lc, "M", TRUE));
    chart->AddCurve(new CWgvVerlauf(b[1]), b[1]);
    chart->AddCurve(new CWgvVerlauf(b[0]), b[0]);
    auto* part = new CBauteil;
    part->AddBeam(b[1]);
    part->AddBeam(b[2]);
    sys.AddPart(part);
    // Makes b[1] current, so that the removal has a current mark to clear.
    sys.SelectBeam(2);

    EXPECT_TRUE(sys.RemoveBeam(b[1]));
    EXPECT_EQ(sys.NoOfBeams(), 2);
    EXPECT_EQ(sys.GetCurrentBeam(), nullptr);
    // The beams left are numbered 1 and 3. Removal does not close the gap; that is left to
    // Renumber.
    EXPECT_FALSE(sys.IsNumberingValid());
    EXPECT_EQ(pic->GetCount(), 1);
    EXPECT_EQ(PlacementsOn(pic, b[0]), 1);
    EXPECT_EQ(chart->GetCount(), 1);
    EXPECT_EQ(part->GetCount(), 1);
    EXPECT_TRUE(part->HoldsBeam(b[2]));
    // The nodes lost one holder each and live on.
    EXPECT_EQ(n[1]->GetRefCount(), 1);
    EXPECT_EQ(n[2]->GetRefCount(), 1);
    EXPECT_FALSE(sys.RemoveBeam(b[1] ? nullptr : b[0]));
}

TEST_F(SystemTest, RemoveBeamAnswersTrueWhileAnotherHolderKeepsIt)
{
    // A second reference beside the system's own: the count goes from 2 to 1 on removal, so the
    // beam is not deleted and keeps its nodes. TRUE therefore means it left the list, not that it
    // is gone.
    b[0]->AddRef();
    EXPECT_TRUE(sys.RemoveBeam(b[0]));
    EXPECT_EQ(sys.NoOfBeams(), 2);
    EXPECT_EQ(b[0]->GetRefCount(), 1);
    EXPECT_EQ(b[0]->GetStartVertex(), n[0]); // not detached
    EXPECT_FALSE(sys.RemoveBeam(b[0]));      // no longer in the list
    // The reference taken above is the last one now, and giving it back deletes the beam.
    EXPECT_TRUE(CWgvObject::ReleaseAndDelete(b[0]));
}

TEST_F(SystemTest, RemoveOnlyOfTheLastReferenceLeavesNoPlacementBehind)
{
    CWgvLoadPicture* pic = Picture("LB 1");
    auto* load = new CWgvEinzellast("P", kPi / 2, 10.0, 2.0);
    sys.AddBeamLoad(load);
    pic->AddBeamLoad(b[0], load);
    pic->AddBeamLoad(b[2], load);
    CWgvLoadCase* lc = Case("LF 1");
    auto* chart = static_cast<CWgvBeamChart*>(sys.GetChart(lc, "Q", TRUE));
    chart->AddCurve(new CWgvVerlauf(b[0]), b[0]);
    chart->AddCurve(new CWgvVerlauf(b[2]), b[2]);

    // The count of b[2] is now 2, so RemoveBeamOnly takes it out of the list but leaves its
    // placement and its curve. For b[0], whose only reference is the system's, the same call
    // clears both.
    b[2]->AddRef(); // kept elsewhere: placements stay with it
    EXPECT_TRUE(sys.RemoveBeamOnly(b[2]));
    EXPECT_EQ(PlacementsOn(pic, b[2]), 1);
    EXPECT_EQ(chart->GetCount(), 2);

    EXPECT_TRUE(sys.RemoveBeamOnly(b[0])); // the last reference
    EXPECT_EQ(PlacementsOn(pic, b[0]), 0);
    EXPECT_EQ(chart->GetCount(), 1);
    POSITION first = chart->GetHeadPosition();
    // One curve left could be either beam's; asking for its beam proves that the entry of b[0]
    // went and not that of b[2].
    EXPECT_EQ(chart->FindBeamOfCurve(chart->GetNextCurve(first)), b[2]);
    EXPECT_FALSE(sys.IsNumberingValid());

    // The system no longer knows b[2], so its entries come out by hand before the last release.
    // Otherwise the picture and the chart would keep entries for a deleted beam.
    pic->RemoveBeamPlacements(b[2]);
    chart->RemoveBeamEntries(b[2]);
    EXPECT_TRUE(CWgvObject::ReleaseAndDelete(b[2]));
}

TEST_F(SystemTest, RemovingANodeTakesItsLoadsChartsAndCurrentMarkWithIt)
{
    CWgvLoadPicture* pic = Picture("LB 1");
    auto* nodal = new CWgvKnotenlast("F", kPi / 2, 20.0);
    sys.AddNodeLoad(nodal);
    pic->AddNodeLoad(n[3], nodal);
    // The second placement, like the second reaction below, belongs to a node that stays and shows
    // that only the entries of n[3] are removed.
    pic->AddNodeLoad(n[0], nodal);
    CWgvLoadCase* lc = Case("LF 1");
    auto* reactions = static_cast<CWgvKnodeChart*>(sys.GetChart(lc, "A", FALSE));
    reactions->AddReaction(1.0, 2.0, 3.0, n[3]);
    reactions->AddReaction(4.0, 5.0, 6.0, n[0]);
    n[3]->SetSupport(new CWgvDof(ID_SUPPORT_FIXED));
    sys.PickNode(12.0, 0.0);
    ASSERT_EQ(sys.GetCurrentNode(), n[3]);

    // A node that still ends a beam is refused and nothing changes. The beam has to go first; its
    // removal leaves the node in the list, unused, and only then does RemoveNode succeed.
    EXPECT_FALSE(sys.RemoveNode(n[3])); // beam 3 still ends there
    EXPECT_EQ(sys.NoOfKnodes(), 4);
    EXPECT_TRUE(sys.RemoveBeam(b[2]));
    EXPECT_TRUE(sys.IsNodeUnused(n[3]));
    EXPECT_TRUE(sys.RemoveNode(n[3]));
    EXPECT_EQ(sys.NoOfKnodes(), 3);
    EXPECT_EQ(sys.GetCurrentNode(), nullptr);
    EXPECT_EQ(pic->GetCount(), 1);
    EXPECT_EQ(PlacementsOn(pic, n[0]), 1);
    EXPECT_EQ(reactions->GetCount(), 1);
    // H is the first of the three values given to AddReaction, so 4.0 is the entry made for n[0].
    EXPECT_EQ(reactions->GetReaction(n[0], "H"), 4.0);
    EXPECT_FALSE(sys.RemoveNode(nullptr));
}

TEST_F(SystemTest, RemovingALoadCaseDeletesItsChartsFirst)
{
    CWgvLoadCase* lc1 = Case("LF 1");
    CWgvLoadCase* lc2 = Case("LF 2");
    sys.GetChart(lc1, "M", TRUE);
    sys.GetChart(lc1, "A", FALSE);
    CWgvChart* kept = sys.GetChart(lc2, "M", TRUE);
    EXPECT_EQ(sys.GetCharts().GetCount(), 3);
    // Asking again for the same load case and name returns the existing chart, so the count stays
    // 3. It is the head because it was the first one made.
    EXPECT_EQ(sys.GetChart(lc1, "M", TRUE), sys.GetCharts().GetHead()); // made once

    EXPECT_TRUE(sys.RemoveLoadCase(lc1));
    EXPECT_EQ(sys.GetLoadCases().GetCount(), 1);
    // Stops the test here if the list is empty, since GetHead on an empty list is not allowed.
    ASSERT_EQ(sys.GetCharts().GetCount(), 1);
    EXPECT_EQ(sys.GetCharts().GetHead(), kept);
    EXPECT_EQ(sys.FindLoadCase("LF 1"), nullptr);
    EXPECT_EQ(sys.FindLoadCase("LF 2"), lc2);
    EXPECT_FALSE(sys.RemoveLoadCase(nullptr));
}

TEST_F(SystemTest, RemovingALoadPictureTakesItOutOfEveryLoadCase)
{
    CWgvLoadPicture* dead = Picture("Eigengewicht");
    CWgvLoadPicture* live = Picture("Schnee");
    CWgvLoadCase* lc1 = Case("LF 1");
    CWgvLoadCase* lc2 = Case("LF 2");
    lc1->AddLoadPicture(dead, 1.35);
    lc1->AddLoadPicture(live, 1.5);
    lc2->AddLoadPicture(dead, 1.0);
    // New results are owed by default, so the marks are cleared first; only then does a set mark
    // at the end prove that the removal itself made both load cases stale.
    lc1->SetNeedsCalculation(FALSE);
    lc2->SetNeedsCalculation(FALSE);

    EXPECT_TRUE(sys.RemoveLoadPicture(dead));
    EXPECT_EQ(sys.GetLoadPictures().GetCount(), 1);
    EXPECT_EQ(sys.FindLoadPicture("Eigengewicht"), nullptr);
    EXPECT_EQ(lc1->GetCount(), 1);
    // The remaining picture moves from index 1 to 0 and takes its factor 1.5 along. Indices into a
    // load case therefore do not hold across a removal.
    EXPECT_EQ(lc1->GetLoadPicture(0), live);
    EXPECT_EQ(lc1->GetLoadPictureFactor(0), 1.5);
    // A load case that loses its last picture stays in the system, empty.
    EXPECT_EQ(lc2->GetCount(), 0);
    EXPECT_TRUE(lc1->NeedsCalculation());
    EXPECT_TRUE(lc2->NeedsCalculation());
    EXPECT_FALSE(sys.RemoveLoadPicture(nullptr));
}

TEST_F(SystemTest, RenumberGivesInactiveObjectsTheNumbersAfterTheActiveOnes)
{
    // Node 1 ends only this beam. Node 2 still ends b[1] and becomes idle only with the removal on
    // the next line.
    b[0]->Deactivate(); // node 1 then ends no active beam
    sys.RemoveBeam(b[1]); // a gap in the numbers
    auto* copyStart = new CWgvVertex(20.0, 0.0, 0.0, -1);
    auto* copyEnd = new CWgvVertex(24.0, 0.0, 0.0, -1);
    auto* copy = new CWgvBalken(copyStart, copyEnd, -1);
    // Closes the gap left by b[1] while the copy is still outside the system, so that the next
    // invalid state can come only from the copy's -1.
    sys.Renumber();
    EXPECT_TRUE(sys.IsNumberingValid());
    sys.AddBeamObject(copy);
    EXPECT_FALSE(sys.IsNumberingValid()); // copies carry -1

    // Numbers are given in two passes over the list. The beams stand there as b[0], b[2], copy:
    // the active ones take 1 and 2, then the inactive b[0] takes 3. The counter ends at 3, the
    // number of beams held.
    sys.Renumber();
    EXPECT_TRUE(sys.IsNumberingValid());
    EXPECT_EQ(b[2]->GetNumber(), 1);
    EXPECT_EQ(copy->GetNumber(), 2);
    EXPECT_EQ(b[0]->GetNumber(), 3); // inactive: after the active ones
    EXPECT_EQ(sys.GetBeamCounter(), 3);
    EXPECT_FALSE(n[0]->IsActive());
    // Nodes in list order: 1, 2 (inactive), 3, 4, the copy's two.
    EXPECT_EQ(n[2]->GetNumber(), 1);
    EXPECT_EQ(n[3]->GetNumber(), 2);
    EXPECT_EQ(copyStart->GetNumber(), 3);
    EXPECT_EQ(copyEnd->GetNumber(), 4);
    // The four active nodes have used 1 to 4, so the idle ones follow in list order with 5 and 6,
    // although they stand first in the list.
    EXPECT_EQ(n[0]->GetNumber(), 5);
    EXPECT_EQ(n[1]->GetNumber(), 6); // ends no beam any more: inactive too
    EXPECT_FALSE(n[1]->IsActive());
    // insert reports false for a number already seen, so a duplicate fails at once. The set's size
    // then has to equal the counter.
    std::set<int> seen;
    for (POSITION pos = sys.GetNodeList().GetHeadPosition(); pos;)
        EXPECT_TRUE(seen.insert(sys.GetNodeList().GetNext(pos)->GetNumber()).second);
    EXPECT_EQ(sys.GetNodeCounter(), static_cast<int>(seen.size()));
    // A beam keeps its own copy of its node numbers; renumbering the nodes without refreshing it
    // would leave the beam naming the wrong node.
    EXPECT_EQ(b[2]->GetStartNumber(), n[2]->GetNumber()); // geometry copied the numbers
    // A new object numbered counter + 1 collides with nothing.
    EXPECT_EQ(sys.FindNode(sys.GetNodeCounter() + 1), nullptr);
    EXPECT_EQ(sys.FindBeam(sys.GetBeamCounter() + 1), nullptr);
}

TEST_F(SystemTest, NodeInUseFollowsTheActiveBeams)
{
    // n[0] ends only this beam and becomes inactive with it, while n[1] is also the start of the
    // active b[1] and stays in use. Activating the beam brings n[0] back without a separate call.
    b[0]->Deactivate();
    EXPECT_FALSE(sys.IsNodeInUse(n[0]));
    EXPECT_FALSE(n[0]->IsActive());
    EXPECT_TRUE(sys.IsNodeInUse(n[1]));
    EXPECT_TRUE(n[1]->IsActive());
    b[0]->Activate();
    EXPECT_TRUE(sys.IsNodeInUse(n[0]));
    EXPECT_TRUE(n[0]->IsActive());
}

TEST_F(SystemTest, ViewModeStartsOnTheWholeSystem)
{
    EXPECT_EQ(sys.GetViewMode(), 32796);
    CRecordingModel model(100.0);
    b[1]->Deactivate();
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_SYSTEMLINES), 1);
    EXPECT_EQ(model.GetCalls("LineTo").size(), 3u); // inactive beams too
    // The model collects calls across draws, so without clearing, the count below would include
    // the three system lines.
    model.ClearCalls();
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_LOWERSIDE), 1);
    EXPECT_EQ(model.GetCalls("LineTo").size(), 2u); // active beams only
    model.ClearCalls();
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_NUMBERS), 1);
    // Two numbers for the active beams and four for the nodes. The inactive middle beam loses its
    // number, but its nodes still end the active outer beams and keep theirs.
    EXPECT_EQ(model.GetCalls("TextOut").size(), 2u + 4u);
    EXPECT_EQ(sys.Draw(&model, 12345), 0);
}

TEST_F(SystemTest, CurrentBeamViewDrawsOnlyThatBeam)
{
    CRecordingModel model(100.0);
    sys.SetViewMode(ID_VIEW_CURRENTBEAM);
    // Without a current beam this view has nothing to show: Draw answers 0 and the model receives
    // no call at all.
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_SYSTEMLINES), 0);
    EXPECT_TRUE(model.GetCalls().empty());
    sys.SelectBeam(2);
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_SYSTEMLINES), 1);
    // Beam 2 runs from x = 4 to x = 8, so its single line ends at (8, 0).
    EXPECT_EQ(model.GetCalls("LineTo"), std::vector<std::string>{"LineTo(8,0)"});
    model.ClearCalls();
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_NODES), 1);
    EXPECT_EQ(model.GetCalls("Rectangle").size(), 2u);
    // Answers 0 although a beam is current: the lower side is not drawn in this view, while system
    // lines and nodes are.
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_LOWERSIDE), 0);
    sys.SetViewMode(1);
    EXPECT_EQ(sys.Draw(&model, ID_DRAW_SYSTEMLINES), 0);
}

TEST_F(SystemTest, SupportReactionCurveNeedsACurrentBeam)
{
    n[0]->SetSupport(new CWgvDof(ID_SUPPORT_FIXED));
    n[3]->SetSupport(new CWgvDof(ID_SUPPORT_HMOVABLE));
    n[0]->SetReactions(0.0, 0.012, 0.0);
    n[3]->SetReactions(0.0, 0.008, 0.0);
    // The supports and reactions are already set, yet the answer is null until a beam is selected.
    EXPECT_EQ(sys.Result(ID_REACTION_V), nullptr);
    sys.SelectBeam(1);
    EXPECT_EQ(sys.Result(ID_DRAW_M), nullptr);
    WkXY* curve = sys.Result(ID_REACTION_V);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Count(), 2);
    // The curve is laid out over node numbers, not over x: 1 is n[0] and 4 is n[3], which stands
    // at x = 12. The two nodes without a support give no point, hence the count of 2.
    EXPECT_DOUBLE_EQ(curve->ValueAt(1.0), 0.012);
    EXPECT_DOUBLE_EQ(curve->ValueAt(4.0), 0.008);
    // The curve is made for the caller, who has to delete it.
    delete curve;
}

TEST_F(SystemTest, ResultTypesAndScales)
{
    struct Unit {
        const char* name;
        const char* unit;
    };
    for (const Unit& u : {Unit{"M", "MNm"}, Unit{"Q", "MN"}, Unit{"N", "MN"}, Unit{"w", "m"}, Unit{"u", ""},
                          Unit{"u+w", ""}, Unit{"A", ""}}) {
        CWgvSystemVerlauf* t = sys.FindResultType(u.name);
        EXPECT_EQ(t->GetUnit(), u.unit) << u.name;
        // A second lookup by the same name gives the same object, so asking repeatedly does not
        // lengthen the list of seven.
        EXPECT_EQ(sys.FindResultType(u.name), t);
    }
    EXPECT_EQ(sys.GetResultTypes().GetCount(), 7);
    EXPECT_EQ(sys.GetResultScale(ID_DRAW_M), -10000.0);
    EXPECT_EQ(sys.GetResultScale(ID_DRAW_W), 1000.0);
    EXPECT_EQ(sys.GetResultScale(ID_DRAW_U), 1.0);
    sys.SetResultScale(ID_DRAW_Q, 5.0);
    sys.SetResultScale(ID_DRAW_U, 7.0);
    EXPECT_EQ(sys.GetResultScale(ID_DRAW_Q), 5.0);
    // The scale set for this kind is ignored and stays 1, whereas the one for Q is taken over.
    EXPECT_EQ(sys.GetResultScale(ID_DRAW_U), 1.0);
}

// Replaces the real calculation by a counter that reports success, so a test can see how often
// CalcLoadCase passes a request on without needing a solver.
class CountingSystem : public CWgvSystem {
public:
    int calcs = 0;
    int Calc(CWgvLoadCase*) override { return ++calcs, 1; }
};

TEST(System, CalculationRunsOnlyForStaleLoadCases)
{
    CountingSystem sys;
    auto* lc = new CWgvLoadCase("LF 1");
    sys.AddLoadCase(lc);
    auto* chart = static_cast<CWgvBeamChart*>(sys.GetChart(lc, "M", TRUE));
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* e = new CWgvVertex(4, 0, 0, 2);
    auto* beam = new CWgvBalken(a, e, 1);
    sys.AddBeamObject(beam);
    // A value other than 0, so that the reset by InvalidateResults can be seen.
    beam->SetSolverIndex(1);
    chart->AddCurve(new CWgvVerlauf(beam), beam);

    EXPECT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_EQ(sys.calcs, 1);
    // The counting Calc adds no curves, so an empty chart shows that CalcLoadCase removed the old
    // curve itself.
    EXPECT_EQ(chart->GetCount(), 0); // cleared before
    EXPECT_FALSE(lc->NeedsCalculation());
    // FALSE here means that nothing was calculated because the results still hold; the counter
    // stays at 1. A null load case is answered the same way.
    EXPECT_FALSE(sys.CalcLoadCase(lc));
    EXPECT_FALSE(sys.CalcLoadCase(nullptr));
    EXPECT_EQ(sys.calcs, 1);
    sys.InvalidateResults();
    EXPECT_TRUE(lc->NeedsCalculation());
    EXPECT_EQ(beam->GetSolverIndex(), 0);
    EXPECT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_EQ(sys.calcs, 2);
}

TEST(System, InternalSolverHooksOnlyReport)
{
    MessageCapture messages;
    CWgvSystem sys;
    sys.BuildSystem(0);
    // Answers 1 although it only reports the lack of a solver, so the return value does not tell
    // whether anything was calculated.
    EXPECT_EQ(sys.CalcSystem(0), 1);
    EXPECT_EQ(MessageCapture::Texts(),
              (std::vector<std::string>{"no internal solver", "CalcSystem:: no internal solver"}));
    FakeSolver solver;
    // Without a solver set, this does nothing; the count of 1 further down comes from the second
    // call alone.
    sys.ResetSolver();
    sys.SetSolver(&solver);
    sys.ResetSolver();
    EXPECT_EQ(solver.resets, 1);
    // The solver is declared after the system and is destroyed before it, so the system has to let
    // go of the pointer first.
    sys.SetSolver(nullptr);
}

TEST(System, OldStyleLoadCases)
{
    CWgvSystem sys;
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* e = new CWgvVertex(4, 0, 0, 2);
    auto* beam = new CWgvBalken(a, e, 1);
    sys.AddBeamObject(beam);
    sys.SetCurrentSystemLoadCase(3); // none yet: nothing
    EXPECT_EQ(sys.GetCurrentSystemLoadCase(), nullptr);
    // With 0 the system picks the number itself, one above the highest in use, and returns it:
    // first 1, and 6 once 5 exists. With a number given, the answer is 1 for added and 0 for
    // already there. That leaves the cases 1, 5 and 6.
    EXPECT_EQ(sys.AddSystemLoadCase(0), 1);
    EXPECT_EQ(sys.AddSystemLoadCase(5), 1);
    EXPECT_EQ(sys.AddSystemLoadCase(0), 6);
    EXPECT_EQ(sys.AddSystemLoadCase(5), 0);
    EXPECT_EQ(sys.GetSystemLoadCaseCount(), 3);

    sys.SetCurrentSystemLoadCase(5);
    ASSERT_NE(sys.GetCurrentSystemLoadCase(), nullptr);
    EXPECT_EQ(sys.GetCurrentSystemLoadCase()->GetNumber(), 5);
    // Choosing a load case passes its number on to the beams and their nodes, which use it to find
    // their own loads.
    EXPECT_EQ(beam->GetLoadCaseNumber(), 5);
    EXPECT_EQ(a->GetLoadCaseNumber(), 5);
    sys.SetCurrentSystemLoadCase(9); // unknown: nothing
    EXPECT_EQ(beam->GetLoadCaseNumber(), 5);

    auto* load = new CWgvGleichlast("q", kPi / 2, 1.0);
    beam->AddLoad(5, load);
    EXPECT_EQ(load->GetRefCount(), 1);
    // Adding the same load to the same load case again takes no second reference, so one release
    // is enough to delete it below.
    beam->AddLoad(5, load);
    EXPECT_EQ(load->GetRefCount(), 1);
    EXPECT_TRUE(sys.DeleteSystemLoadCase(5)); // deletes the load with its last holder
    EXPECT_EQ(sys.GetCurrentSystemLoadCase(), nullptr);
    // The beam's container for number 5 stays, emptied; load must not be used any more from here
    // on.
    EXPECT_EQ(beam->FindLoadContainer(5)->GetLoads().GetCount(), 0);
    EXPECT_FALSE(sys.DeleteSystemLoadCase(5));
    sys.SetCurrentSystemLoadCase(0);
    EXPECT_EQ(beam->GetLoadCaseNumber(), 0);
}

TEST_F(SystemTest, SplitKeepsOuterHingesSectionAndLoads)
{
    b[1]->SetHingeA(1);
    b[1]->SetHingeB(1);
    b[1]->SetAlphaT(1.2e-5);
    b[1]->SetE(30000.0);
    CWgvLoadPicture* pic = Picture("LB 1");
    auto* q = new CWgvGleichlast("q", kPi / 2, 5.0);
    // Placed 1 m from the start of b[1], which is exactly where a split at 0.25 of its 4 m length
    // falls.
    auto* atSplit = new CWgvEinzellast("P", kPi / 2, 10.0, 1.0);
    sys.AddBeamLoad(q);
    sys.AddBeamLoad(atSplit);
    pic->AddBeamLoad(b[1], q);
    pic->AddBeamLoad(b[1], atSplit);
    pic->AddBeamLoad(b[0], q);

    // The old beam is replaced by two new ones, giving 3 - 1 + 2 = 4 beams. They take the next
    // free numbers, 4 and 5, and the new node becomes number 5 at x = 4 + 0.25 x 4 = 5.
    EXPECT_EQ(sys.SplitBeam(b[1], 0.25), 1);
    EXPECT_EQ(sys.NoOfBeams(), 4);
    EXPECT_EQ(sys.NoOfKnodes(), 5);
    CWgvBalken* one = sys.FindBeam(4);
    CWgvBalken* two = sys.FindBeam(5);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    CWgvVertex* mid = one->GetEndVertex();
    EXPECT_EQ(mid, two->GetStartVertex());
    EXPECT_EQ(mid->GetNumber(), 5);
    EXPECT_DOUBLE_EQ(mid->GetX(), 5.0);
    EXPECT_EQ(one->GetStartVertex(), n[1]);
    EXPECT_EQ(two->GetEndVertex(), n[2]);
    EXPECT_TRUE(one->HasHingeA());
    // The old hinges stay at the outer ends only. A hinge at the new node would turn a continuous
    // beam into a jointed one.
    EXPECT_FALSE(one->HasHingeB());
    EXPECT_FALSE(two->HasHingeA());
    EXPECT_TRUE(two->HasHingeB());
    for (CWgvBalken* part : {one, two}) {
        EXPECT_EQ(part->GetAlphaT(), 1.2e-5);
        EXPECT_EQ(part->GetE(), 30000.0);
    }
    // The old beam's placements are gone; each part carries the line load,
    // and the point load at the split place became a nodal load there.
    EXPECT_EQ(PlacementsOn(pic, one), 1);
    EXPECT_EQ(PlacementsOn(pic, two), 1);
    EXPECT_EQ(PlacementsOn(pic, b[0]), 1);
    EXPECT_EQ(PlacementsOn(pic, mid), 1);
    // q on the two parts and on b[0], plus the nodal load at the new node.
    EXPECT_EQ(pic->GetCount(), 4);
    POSITION pos = pic->GetHeadPosition();
    auto* nodal = dynamic_cast<CWgvKnotenlast*>(pic->GetNextNodeLoad(pos, mid));
    ASSERT_NE(nodal, nullptr);
    EXPECT_EQ(nodal->GetValue(), 10.0);
    // Every load made by the split is a load in use of the system.
    EXPECT_EQ(sys.GetBeamLoads().GetCount(), 2); // a uniform load serves both parts itself
    EXPECT_EQ(sys.GetNodeLoads().GetCount(), 1);
    EXPECT_TRUE(sys.GetNodeLoads().Find(nodal) != nullptr);
    for (POSITION p = pic->GetHeadPosition(); p;) {
        // Gives null for a placement on a node but still moves on, so the loop must end on the
        // position and not on a null load.
        if (CWgvLast* l = pic->GetNextBeamLoad(p)) {
            EXPECT_TRUE(sys.GetBeamLoads().Find(l) != nullptr);
        }
    }
    EXPECT_EQ(sys.SplitBeam(nullptr, 0.5), 0);
}

TEST_F(SystemTest, ComponentsPickAndGoWithTheirSystem)
{
    auto* part = new CBauteil;
    part->AddBeam(b[2]);
    // A beam is held once by a component, however often it is added.
    part->AddBeam(b[2]);
    EXPECT_EQ(part->GetCount(), 1);
    sys.AddPart(part);
    EXPECT_EQ(sys.PickPart(10.0, 0.1), part);
    EXPECT_EQ(sys.PickPart(2.0, 0.1), nullptr);
    // Carries the number 0, which no node of the system has, so the match with n[3] can come only
    // from the position.
    CWgvVertex probe(12.0, 0.0, 0.0, 0);
    EXPECT_EQ(part->FindNodeAt(&probe), n[3]);
    sys.RemovePart(part);
    EXPECT_TRUE(sys.GetParts().IsEmpty());
    EXPECT_EQ(sys.NoOfBeams(), 3); // the beams stay in the system
}

} // namespace

namespace {

TEST(System, LoadsHeldByOldContainersAndInUseListsAreFreedOnce)
{
    // On the heap so that its destruction is a step of the test itself.
    auto* sys = new CWgvSystem;
    auto* beam = new CWgvBalken(new CWgvVertex(0, 0, 0, 1), new CWgvVertex(4, 0, 0, 2), 1);
    sys->AddBeamObject(beam);
    auto* load = new CWgvGleichlast("q", kPi / 2, 2.0);
    beam->AddLoad(1, load);
    auto* pic = new CWgvLoadPicture("aus Lastfall 1");
    sys->AddLoadPicture(pic);
    beam->CopyLoadsToPicture(1, pic);
    sys->AddBeamLoad(load);
    sys->AddBeamLoad(load);
    EXPECT_EQ(sys->GetBeamLoads().GetCount(), 1);
    // One reference from the beam's old container and one from the list of loads in use. The
    // second AddBeamLoad adds none, and the picture places the same load object without raising
    // the count.
    EXPECT_EQ(load->GetRefCount(), 2);
    POSITION pos = pic->GetHeadPosition();
    EXPECT_EQ(pic->GetNextBeamLoad(pos, beam), load);
    delete sys; // the sanitizer build sees a double free here if there is one
}

TEST(System, OldStyleLoadsDrawInRedAndGiveThePenBack)
{
    SetDocumentPens();
    CWgvVertex a(0, 0, 0, 1), e(4, 0, 0, 2);
    CWgvBalken beam(&a, &e, 1);
    auto* load = new CWgvGleichlast("q", kPi / 2, 2.0);
    beam.AddLoad(2, load);
    CRecordingModel model(100.0);
    CPen marker;
    // Puts a recognisable pen in place before drawing, so that the last selection can be checked
    // against it.
    SelectMarkerPen(model, marker);
    beam.Draw(&model, ID_DRAW_OLDLOADS); // number 0 is current: nothing
    EXPECT_TRUE(model.GetCalls("SelectPen").empty());
    // There is no system here to choose the load case, so the number is set on the beam, which
    // passes it on to its nodes.
    beam.SetLoadCaseNumber(2);
    EXPECT_EQ(e.GetLoadCaseNumber(), 2);
    EXPECT_EQ(beam.Draw(&model, ID_DRAW_OLDLOADS), 1);
    const auto pens = model.GetCalls("SelectPen");
    // At least one selection for the load colour and one to restore. Without this check, front and
    // back could be the same call or read an empty list.
    ASSERT_GE(pens.size(), 2u);
    EXPECT_EQ(pens.front(), "SelectPen(0,1,#ff0000)");
    EXPECT_EQ(pens.back(), kMarkerPen);
}

} // namespace
