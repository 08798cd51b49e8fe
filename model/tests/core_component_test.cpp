/*
 * Checks how a CBauteil groups beams and nodes that a CWgvSystem owns, and how the system splits
 * beams and toggles hinges. The fixture adds two beams to the system first and then the component
 * holding them. Copies start outside the system and unnumbered, join it through AddPart and get
 * their numbers from Renumber. Ownership runs through reference counts held on the system's side,
 * so removing a beam or node must also take it out of the component, which keeps only plain
 * pointers.
 */
#include "core_fixture.h"

#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace coretest;

namespace {

// Two beams of a frame corner sharing node 2: (0,0)-(0,3)-(4,3).
class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = new CWgvVertex(0, 0, 0, 1);
        c = new CWgvVertex(0, 3, 0, 2);
        e = new CWgvVertex(4, 3, 0, 3);
        column = new CWgvBalken(a, c, 1);
        girder = new CWgvBalken(c, e, 2);
        column->SetAlphaT(1.2e-5);
        column->SetHingeA(1);
        column->SetE(30000.0);
        sys.AddBeamObject(column);
        sys.AddBeamObject(girder);
        part = new CBauteil;
        part->AddBeam(column);
        part->AddBeam(girder);
        // Both beams are in the system already, and adding the part must not count them again: the
        // system still has two beams afterwards.
        sys.AddPart(part);
    }

    CWgvSystem sys;
    CWgvVertex *a = nullptr, *c = nullptr, *e = nullptr;
    CWgvBalken *column = nullptr, *girder = nullptr;
    CBauteil* part = nullptr;
};

TEST_F(ComponentTest, HoldsEachNodeOnceAndItsBoundingBox)
{
    EXPECT_EQ(part->GetBeamCount(), 2);
    // Two beams have four ends, but the shared corner counts once.
    EXPECT_EQ(part->GetNodeCount(), 3);
    EXPECT_EQ(part->GetXMin(), 0.0);
    EXPECT_EQ(part->GetXMax(), 4.0);
    EXPECT_EQ(part->GetYMax(), 3.0);
    EXPECT_EQ(part->GetBeam(1), girder);
    EXPECT_EQ(part->GetBeam(2), nullptr);
    EXPECT_EQ(column->GetRefCount(), 1); // the component takes none
}

TEST_F(ComponentTest, CopySharesOneNewNodeAndKeepsTheThermalCoefficientAndHinges)
{
    CBauteil* copy = part->Copy();
    ASSERT_EQ(copy->GetBeamCount(), 2);
    EXPECT_EQ(copy->GetNodeCount(), 3);
    CWgvBalken* c1 = copy->GetBeam(0);
    CWgvBalken* c2 = copy->GetBeam(1);
    EXPECT_EQ(c1->GetEndVertex(), c2->GetStartVertex());
    EXPECT_NE(c1->GetStartVertex(), a);
    // Copies carry -1 until Renumber gives them real numbers.
    EXPECT_EQ(c1->GetNumber(), -1);
    EXPECT_EQ(c1->GetEndVertex()->GetNumber(), -1);
    EXPECT_EQ(c1->GetAlphaT(), 1.2e-5);
    EXPECT_EQ(c1->GetE(), 30000.0);
    EXPECT_TRUE(c1->HasHingeA()); // the hinges go with the copy
    EXPECT_FALSE(c1->HasHingeB());
    EXPECT_FALSE(c2->HasHingeA());

    copy->Translate(10.0, 0.0);
    EXPECT_EQ(c2->GetEndVertex()->GetX(), 14.0);
    EXPECT_EQ(e->GetX(), 4.0); // the original stays

    sys.AddPart(copy);
    EXPECT_FALSE(sys.IsNumberingValid());
    EXPECT_EQ(sys.NoOfBeams(), 4);
    // Three nodes of the original and three of the copy, whose corner stays shared.
    EXPECT_EQ(sys.NoOfKnodes(), 6);
    EXPECT_EQ(c1->GetRefCount(), 1); // the system's only
    // The two copied beams meet at this node, which matches its count of 2.
    EXPECT_EQ(c1->GetEndVertex()->GetRefCount(), 2);
    sys.Renumber();
    EXPECT_EQ(c1->GetNumber(), 3);
    EXPECT_EQ(c2->GetNumber(), 4);
    // Removing a copied beam deletes it: nothing else holds it.
    EXPECT_TRUE(sys.RemoveBeam(c2));
    // c2 is dangling from here on and must not be used. The copy has dropped it from its own list.
    EXPECT_EQ(copy->GetBeamCount(), 1);
}

TEST_F(ComponentTest, CopyThatNeverJoinsTheSystemFreesItsBeamsAndNodes)
{
    CBauteil* copy = part->Copy();
    // Detach empties the copy before it is deleted. The system's own two beams are not affected.
    copy->Detach();
    EXPECT_EQ(copy->GetBeamCount(), 0);
    EXPECT_EQ(copy->GetNodeCount(), 0);
    delete copy;
    EXPECT_EQ(sys.NoOfBeams(), 2);
}

TEST_F(ComponentTest, RotateAboutANode)
{
    // A positive angle turns anticlockwise, so (x, y) becomes (-y, x) about the origin: (4, 3)
    // goes to (-3, 4). The corner belongs to both beams but must be turned only once.
    part->Rotate(a, kPi / 2);
    EXPECT_NEAR(c->GetX(), -3.0, 1e-12);
    EXPECT_NEAR(c->GetY(), 0.0, 1e-12);
    EXPECT_NEAR(e->GetX(), -3.0, 1e-12);
    EXPECT_NEAR(e->GetY(), 4.0, 1e-12);
    EXPECT_EQ(a->GetX(), 0.0);
}

TEST_F(ComponentTest, PickSelectsEveryBeam)
{
    // This point is 2 m from the column and 3 m from the girder, so nothing is selected. The next
    // is 0.1 m above the girder, and that one hit selects the column too.
    EXPECT_FALSE(part->PickBeams(2.0, 0.0));
    EXPECT_FALSE(girder->IsSelected());
    EXPECT_TRUE(part->PickBeams(2.0, 3.1));
    EXPECT_TRUE(column->IsSelected());
    EXPECT_TRUE(girder->IsSelected());
    part->Deselect();
    EXPECT_FALSE(column->IsSelected());
}

TEST_F(ComponentTest, RemovedBeamsAndNodesLeaveTheComponent)
{
    EXPECT_TRUE(sys.RemoveBeam(girder));
    EXPECT_EQ(part->GetBeamCount(), 1);
    EXPECT_FALSE(part->HoldsBeam(girder));
    // The node can go only once no beam uses it. The corner c stays because the column still ends
    // there.
    ASSERT_TRUE(sys.IsNodeUnused(e));
    EXPECT_TRUE(sys.RemoveNode(e));
    EXPECT_EQ(part->GetNodeCount(), 2);
    CWgvVertex probe(4, 3, 0, 0);
    EXPECT_EQ(part->FindNodeAt(&probe), nullptr);
    part->Translate(1.0, 0.0); // touches only live nodes
    EXPECT_EQ(c->GetX(), 1.0);
}

TEST(SplitNear, MeasuresFromTheNearerEnd)
{
    struct Case {
        double xi, px, py;
        double splitX;
    };
    // xi is a fraction of the length counted from the end nearer to the picked point. With 0.25 on
    // 4 m, a pick at 3.9 splits at 4 - 1 = 3 and a pick at 0.1 splits at 1. At 0.5 the chosen end
    // makes no difference.
    for (const Case& k : {Case{0.25, 3.9, 0.0, 3.0}, Case{0.25, 0.1, 0.0, 1.0}, Case{0.5, 3.9, 0.0, 2.0}}) {
        CWgvSystem sys;
        auto* beam = new CWgvBalken(new CWgvVertex(0, 0, 0, 1), new CWgvVertex(4, 0, 0, 2), 1);
        sys.AddBeamObject(beam);
        EXPECT_EQ(sys.SplitBeamNear(beam, k.xi, k.px, k.py), 1);
        ASSERT_EQ(sys.NoOfBeams(), 2);
        EXPECT_DOUBLE_EQ(sys.FindBeam(2)->GetEndVertex()->GetX(), k.splitX) << k.xi << " " << k.px;
    }
}

TEST(SplitNear, SplitsAtOrBeyondTheEndsAreRefused)
{
    CWgvSystem sys;
    auto* beam = new CWgvBalken(new CWgvVertex(0, 0, 0, 1), new CWgvVertex(4, 0, 0, 2), 1);
    sys.AddBeamObject(beam);
    EXPECT_EQ(sys.SplitBeamNear(beam, 0.00005, 0.0, 0.0), 1); // nothing to do
    // SplitBeam itself answers 0 for the ends and beyond, unlike the near-zero case above, which
    // reports 1 without splitting. In both cases the beam must stay whole and registered.
    for (double xi : {0.0, 1.0, 1.5, -0.2})
        EXPECT_EQ(sys.SplitBeam(beam, xi), 0) << xi;
    EXPECT_EQ(sys.NoOfBeams(), 1);
    EXPECT_EQ(sys.FindBeam(1), beam);
}

TEST(HingeToggle, TogglesTheNearerEnd)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    CWgvSystem sys;
    sys.ToggleHingeAt(&beam, 2.0, 0.0); // equally far: hinge A
    EXPECT_TRUE(beam.HasHingeA());
    sys.ToggleHingeAt(&beam, 3.5, 0.0);
    EXPECT_TRUE(beam.HasHingeB());
    // A second toggle at the same end takes the hinge away again.
    sys.ToggleHingeAt(&beam, 0.5, 0.0);
    EXPECT_FALSE(beam.HasHingeA());
}

} // namespace
