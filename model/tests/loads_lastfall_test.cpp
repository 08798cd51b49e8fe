// The old numbered load model: records, containers and their pen.
#include "loads_fixture.h"

#include "model/lastfall.h"
#include "model/wgvlastpunkt.h"

#include <gtest/gtest.h>

using namespace loadtest;

// Exercises the load records addressed by number and the containers that hold loads for a beam or
// a node. Loads are created with new and handed to AddLoad, after which the reference count
// decides when they are deleted. Drawing goes into a recording model, whose segments and pen calls
// are then inspected. A node set draws only once it has an owner, while the beam container leaves
// no lines at all.
TEST(SystemLastfall, NumberedName)
{
    CSystemLastfall lf(7);
    // The default name is the description followed by the number right-aligned in five columns, so
    // 7 brings four more blanks.
    EXPECT_EQ(lf.GetName(), "Lastfall     7");
    EXPECT_EQ(lf.GetDescription(), "Lastfall ");
    EXPECT_EQ(lf.GetNumber(), 7);
    EXPECT_TRUE(lf.NeedsCalculation());
    lf.SetNeedsCalculation(FALSE);
    EXPECT_FALSE(lf.NeedsCalculation());
    CSystemLastfall named("Wind", 3);
    EXPECT_EQ(named.GetName(), "Wind");
    EXPECT_EQ(named.GetDescription(), "");
}

TEST(BeamLoadContainer, DrawsNothingAndGivesItsPenBack)
{
    TestBeam beam(0.0, 0.0, 4.0, 0.0);
    CWgvLastfall container(2);
    auto* load = new CWgvEinzellast("e", kPi / 2.0, 10.0, 1.0);
    ASSERT_TRUE(container.AddLoad(load));
    CRecordingModel model;
    EXPECT_EQ(container.Draw(&model, ID_DRAW_OLDLOADS), 0);
    container.DrawForBeam(&model, ID_DRAW_OLDLOADS, beam.get());
    EXPECT_TRUE(model.segments.empty());
    const auto pens = model.Calls("Pen");
    // One call selects red and the second puts the previous pen back; a missing second call would
    // leave later drawing red.
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0].pen.lopnColor, RGB(255, 0, 0));
    EXPECT_TRUE(model.HasInitialPen());
    EXPECT_EQ(container.GetOwner(), beam.get());
    EXPECT_EQ(container.GetFirstLoad(), load);
}

TEST(BeamLoadContainer, HoldsLoadsByReference)
{
    CWgvLastfall container(1);
    auto* shared = new CWgvEinzellast("s", kPi / 2.0, 1.0, 1.0);
    auto* own = new CWgvEinzellast("o", kPi / 2.0, 1.0, 1.0);
    shared->AddRef(); // another holder
    EXPECT_TRUE(container.AddLoad(shared));
    EXPECT_FALSE(container.AddLoad(shared));
    EXPECT_TRUE(container.AddLoad(own));
    // AddRef counts 1 and the accepted AddLoad 2; the rejected duplicate must not count, or the
    // load would outlive its holders.
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_TRUE(container.RemoveLoad(own)); // its last holder: deleted
    EXPECT_FALSE(container.HoldsLoad(own));
    container.RemoveAllLoads();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_TRUE(CWgvObject::ReleaseAndDelete(shared));
}

TEST(NodeLoadSet, DrawsItsLoadsAtTheOwner)
{
    CWgvVertex node(1.0, 2.0, 0.0, 1);
    CWgvKnotenLastfall set(1);
    auto* load = new CWgvKnotenlast("k", kPi / 2.0, 10.0);
    set.AddLoad(load);
    CRecordingModel model;
    EXPECT_EQ(set.Draw(&model, ID_DRAW_OLDLOADS), 0); // no owner yet
    EXPECT_TRUE(model.segments.empty());
    set.SetOwner(&node);
    EXPECT_EQ(set.Draw(&model, ID_DRAW_OLDLOADS), 1);
    ASSERT_FALSE(model.segments.empty());
    // The first segment ends at the node (1, 2), so the arrow is placed by the owner's
    // coordinates.
    EXPECT_DOUBLE_EQ(model.segments[0].x2, 1.0);
    EXPECT_DOUBLE_EQ(model.segments[0].y2, 2.0);
    EXPECT_EQ(load->GetNode(), &node);
}

TEST(BeamLoadContainer, BeamDrawsItsOldLoadsAndRestoresThePen)
{
    TestBeam beam(0.0, 0.0, 4.0, 0.0);
    beam->AddLoad(3, new CWgvEinzellast("e", kPi / 2.0, 10.0, 1.0));
    // The load is filed under number 3, and the beam is switched to that number before it draws.
    beam->SetLoadCaseNumber(3);
    CRecordingModel model;
    beam->Draw(&model, ID_DRAW_OLDLOADS);
    EXPECT_TRUE(model.HasInitialPen());
    const auto pens = model.Calls("Pen");
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens[0].pen.lopnColor, RGB(255, 0, 0));
}
