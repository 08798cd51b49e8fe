// Nodal and point loads: what they send, draw, pick and how they are dragged.
#include "loads_fixture.h"

#include "model/wgvlastpunkt.h"

#include <gtest/gtest.h>

using namespace loadtest;

namespace {

// Checks loads acting at single points, on a node or along a beam. The tests attach the load with
// SetNode or SetBeam, then send it to a recording solver, draw it into a recording model or drag
// it, and compare the result with values worked out by hand. Drag calls answer with a code that
// tells an unchanged load, a moved one and a stop at either beam end apart. ExpectCall compares a
// recorded call by name and arguments, and leaves early when the counts differ so that its loop
// cannot run past the end.
void ExpectCall(const SolverCall& call, const char* method, std::vector<double> args)
{
    EXPECT_EQ(call.method, method);
    ASSERT_EQ(call.args.size(), args.size()) << method;
    for (size_t i = 0; i < args.size(); ++i)
        EXPECT_NEAR(call.args[i], args[i], 1e-12) << method << " argument " << i;
}

double Length(const Segment& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }

} // namespace

TEST(PointLoadSolver, NodalLoadSendsValueTimesFactorInMN)
{
    CWgvVertex node(2.0, 3.0, 0.0, 1);
    node.SetSolverIndex(4);
    CWgvKnotenlast force("F", kPi / 3.0, 10.0);
    force.SetNode(&node);
    CRecordingSolver solver;
    force.SendToSolver(&solver, 1, 1.5);
    CWgvKnotenlast moment("M", kPi / 3.0, 10.0);
    // Kind 0 makes the load a moment, yet the solver call marks a moment with 1 and a force with
    // 0.
    moment.SetKind(0);
    moment.SetNode(&node);
    moment.SendToSolver(&solver, 1, 1.0);
    ASSERT_EQ(solver.calls.size(), 2u);
    // The first argument is the solver index 4, not the node number 1. The angle is mirrored, so
    // pi/3 goes out as 2 pi/3.
    ExpectCall(solver.calls[0], "SetKnodeLoad", {4, 1, 0, 10.0 * 1.5 * 0.001, kPi - kPi / 3.0});
    ExpectCall(solver.calls[1], "SetKnodeLoad", {4, 1, 1, 0.01, kPi - kPi / 3.0});
}

TEST(PointLoadSolver, PointLoadsSendRelativePositions)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0, 7);
    CWgvEinzellast at("a", kPi / 2.0, 20.0, 1.5);
    CWgvEinzellastXi xi("x", kPi / 2.0, 20.0, 0.4);
    CWgvEinzellast moment("m", kPi / 2.0, 5.0, 3.0);
    moment.SetKind(0);
    CRecordingSolver solver;
    // The cast gives all list elements one pointer type, without which the type of the list could
    // not be deduced.
    for (CWgvEinzellast* load : {&at, static_cast<CWgvEinzellast*>(&xi), &moment}) {
        load->SetBeam(beam.get());
        load->SendToSolver(&solver, 1, 2.0);
    }
    ASSERT_EQ(solver.calls.size(), 3u);
    // The distance is divided by the beam length, 1.5 / 6 = 0.25, while the Xi load below already
    // holds the fraction 0.4.
    ExpectCall(solver.calls[0], "SetBeamLoadSingle", {7, 1, 0, 0.04, 0.25, kPi / 2.0});
    ExpectCall(solver.calls[1], "SetBeamLoadSingle", {7, 1, 0, 0.04, 0.4, kPi / 2.0});
    ExpectCall(solver.calls[2], "SetBeamLoadSingle", {7, 1, 1, 0.01, 0.5, kPi / 2.0});
}

TEST(PointLoadSolver, NEqualLoadsGoOutFromTheEnd)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0, 2);
    CWgvEinzellastN load("n", kPi / 2.0, 10.0, 2);
    load.SetBeam(beam.get());
    CRecordingSolver solver;
    load.SendToSolver(&solver, 1, 1.0);
    ASSERT_EQ(solver.calls.size(), 2u);
    // Two loads cut the 6 m beam into three equal parts, at 2 and 4 m; the one at 4 m is sent
    // first.
    EXPECT_NEAR(solver.calls[0].args[4], 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(solver.calls[1].args[4], 1.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(load.GetA(), 2.0);
    EXPECT_EQ(load.CountLoadValues(), 2);
    // Positions are counted from 1, not from 0.
    EXPECT_DOUBLE_EQ(load.LoadPos(1, 6.0), 2.0);
    EXPECT_DOUBLE_EQ(load.LoadPos(2, 6.0), 4.0);

    CWgvEinzellastN none("n", kPi / 2.0, 10.0, 0);
    none.SetBeam(beam.get());
    CRecordingSolver quiet;
    none.SendToSolver(&quiet, 1, 1.0);
    // A count of zero is accepted and sends nothing.
    EXPECT_TRUE(quiet.calls.empty());
}

TEST(PointLoadDrag, SlidesAlongTheBeamAndStopsAtItsEnds)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvEinzellast load("e", kPi / 2.0, 1.0, 5.0);
    EXPECT_EQ(load.MoveBy(1.0, 0.0), 0); // not placed
    load.SetBeam(beam.get());
    // Only the movement along the beam counts: 5 - 1 = 4, and the 3 across is ignored.
    EXPECT_EQ(load.MoveBy(-1.0, 3.0), 1);
    EXPECT_DOUBLE_EQ(load.GetA(), 4.0);
    // 4 + 5 would be 9, so the load stops at 6 and the answer is 20; stopping at the start answers
    // 10. The caller can thus tell which end was reached.
    EXPECT_EQ(load.MoveBy(5.0, 0.0), 20);
    EXPECT_DOUBLE_EQ(load.GetA(), 6.0);
    EXPECT_EQ(load.MoveBy(-9.0, 0.0), 10);
    EXPECT_DOUBLE_EQ(load.GetA(), 0.0);

    CWgvEinzellastXi xi("x", kPi / 2.0, 1.0, 0.5);
    xi.SetBeam(beam.get());
    // The movement is turned into a fraction of the length, 0.5 + 1.5 / 6 = 0.75.
    EXPECT_EQ(xi.MoveBy(1.5, 0.0), 1);
    EXPECT_DOUBLE_EQ(xi.GetXi(), 0.75);
    EXPECT_EQ(xi.MoveBy(10.0, 0.0), 20);
    EXPECT_DOUBLE_EQ(xi.GetXi(), 1.0);
    EXPECT_EQ(xi.MoveBy(-10.0, 0.0), 10);
    EXPECT_DOUBLE_EQ(xi.GetXi(), 0.0);

    CWgvEinzellastN n("n", kPi / 2.0, 1.0, 3);
    n.SetBeam(beam.get());
    // The positions of these loads follow from their number and the beam length, so there is
    // nothing to slide.
    EXPECT_EQ(n.MoveBy(1.0, 0.0), 0);
}

TEST(PointLoadDrag, ValuesScaleByTheDragStep)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvEinzellast point("e", kPi / 2.0, 1.0, 1.0);
    CWgvEinzellastN n("n", kPi / 2.0, 1.0, 2);
    point.SetBeam(beam.get());
    n.SetBeam(beam.get());
    // A movement of 0.5 adds 5, ten times as much, and takes the value from 1 to 6. The 3.0 in the
    // other direction would give 31 if the axes were mixed up.
    EXPECT_EQ(point.ChangeValueBy(3.0, 0.5), 1);
    EXPECT_EQ(n.ChangeValueBy(0.5, 3.0), 1);
    // The N load follows the horizontal movement, the others the vertical.
    EXPECT_DOUBLE_EQ(point.GetValue(), 6.0);
    EXPECT_DOUBLE_EQ(n.GetValue(), 6.0);

    CWgvVertex node(0.0, 0.0, 0.0, 1);
    CWgvKnotenlast nodal("k", 1.0, 2.0);
    nodal.SetNode(&node);
    // Dragging a nodal load turns it by one degree per call, however long the movement is; two
    // later steps to the left end one degree below the start.
    EXPECT_EQ(nodal.MoveBy(0.0, 5.0), 1);
    EXPECT_DOUBLE_EQ(nodal.GetAngle(), 1.0 + 0.017453292519943295);
    EXPECT_EQ(nodal.MoveBy(-0.1, 0.0), 1);
    EXPECT_EQ(nodal.MoveBy(-0.1, 0.0), 1);
    EXPECT_DOUBLE_EQ(nodal.GetAngle(), 1.0 - 0.017453292519943295);
}

TEST(PointLoadDraw, ForceArrowHeadIsLimitedAndRegionFollowsTheShaft)
{
    // The active pen is class-wide state, so it is set here and does not depend on what ran
    // before.
    CWgvObject::SetActivePen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)});
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvEinzellast big("e", kPi / 2.0, 300.0, 3.0);
    big.SetBeam(beam.get());
    CRecordingModel model;
    ASSERT_EQ(big.Draw(&model, 0), 1);
    ASSERT_EQ(model.segments.size(), 3u);
    EXPECT_NEAR(Length(model.segments[0]), 60.0, 1e-9); // 300 / 10 x 2
    // The head is normally a fifth of the shaft, as with 0.4 on 2.0 below, but it stops growing at
    // 5.
    EXPECT_NEAR(Length(model.segments[1]), 5.0, 1e-9);  // not 12
    EXPECT_NEAR(Length(model.segments[2]), 5.0, 1e-9);
    EXPECT_TRUE(model.HasInitialPen());

    CWgvEinzellast small("e", kPi / 2.0, 10.0, 3.0); // shaft 2.0, head 0.4
    small.SetBeam(beam.get());
    // Without clearing, index 0 would still be the shaft of the big load.
    model.Clear();
    small.Draw(&model, 0);
    // The arrow points down at the beam from above.
    EXPECT_NEAR(model.segments[0].y1, 2.0, 1e-12);
    EXPECT_NEAR(model.segments[0].y2, 0.0, 1e-12);
    const POINT mid = model.Logical(3.0, 1.0);
    // Half a unit beside the shaft is already outside the region.
    const POINT beside = model.Logical(3.5, 1.0);
    EXPECT_TRUE(small.HitTest(mid.x, mid.y));
    EXPECT_FALSE(small.HitTest(beside.x, beside.y));
}

TEST(PointLoadDraw, MomentRadiusIsLimited)
{
    CWgvVertex node(1.0, 1.0, 0.0, 1);
    // The radius is the value / 50, so 10 gives 0.2. A value of 0.5 would give 0.01 and is raised
    // to 0.1, and a negative value keeps its sign.
    struct Case {
        double value;
        double radius;
    } cases[] = {{10.0, 0.2}, {0.5, 0.1}, {-10.0, -0.2}};
    for (const Case& c : cases) {
        CWgvKnotenlast moment("M", 0.0, c.value);
        moment.SetKind(0);
        moment.SetNode(&node);
        CRecordingModel model;
        moment.Draw(&model, 0);
        const auto arcs = model.Calls("Arc");
        ASSERT_EQ(arcs.size(), 1u);
        // The centre is (1.0, 1.1), 0.1 above the node. With the radius -0.2 the left edge becomes
        // 1.2, so the corners of the box change sides.
        EXPECT_NEAR(arcs[0].a[0], 1.0 - c.radius, 1e-12) << c.value;
        EXPECT_NEAR(arcs[0].a[1], 1.1 + c.radius, 1e-12) << c.value;
        EXPECT_NEAR(arcs[0].a[4], 1.0 + c.radius, 1e-12) << c.value;
        EXPECT_NEAR(arcs[0].a[5], 1.1, 1e-12) << c.value;
        // The nodal moment marks no point line: only the two barbs.
        EXPECT_EQ(model.segments.size(), 2u);
    }
}

TEST(PointLoadDraw, NLoadIsPickedAtEverySymbol)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvEinzellastN load("n", kPi / 2.0, 10.0, 2);
    load.SetBeam(beam.get());
    CRecordingModel model;
    load.Draw(&model, 0);
    EXPECT_EQ(model.segments.size(), 6u);
    for (double x : {2.0, 4.0}) {
        const POINT p = model.Logical(x, 1.0);
        EXPECT_TRUE(load.HitTest(p.x, p.y)) << x;
    }
    // Each symbol has its own region; one region around both would wrongly include this point.
    const POINT between = model.Logical(3.0, 1.0);
    EXPECT_FALSE(load.HitTest(between.x, between.y));
}

TEST(PointLoadResultant, NodalForceAndMoment)
{
    CWgvVertex node(2.0, 3.0, 0.0, 1);
    CWgvKnotenlast force("F", kPi / 2.0, 10.0);
    force.SetNode(&node);
    EXPECT_NEAR(force.GetFx(), 0.0, 1e-12);
    EXPECT_NEAR(force.GetFy(), 10.0, 1e-12);
    // About the origin the moment is x times Fy minus y times Fx, here 2 x 10 - 3 x 0 = 20.
    EXPECT_NEAR(force.GetMoment(0.0, 0.0), 20.0, 1e-12);
    CWgvKnotenlast moment("M", kPi / 2.0, 10.0);
    moment.SetKind(0);
    EXPECT_DOUBLE_EQ(moment.GetFx(), 0.0);
    // A moment is the same about every point and has no force part, so it needs no node here.
    EXPECT_DOUBLE_EQ(moment.GetMoment(5.0, 5.0), 10.0);
}

TEST(PointLoadDraw, MomentIsPickedAboveItsPoint)
{
    CWgvVertex node(1.0, 1.0, 0.0, 1);
    CWgvKnotenlast moment("M", 0.0, 10.0); // radius 0.2, centre 0.1 above the node
    moment.SetKind(0);
    moment.SetNode(&node);
    CRecordingModel model;
    moment.Draw(&model, 0);
    const POINT inside = model.Logical(1.0, 1.2);
    // This point is 0.2 below the centre of the arc and must miss, while the one 0.1 above the
    // centre hits.
    const POINT below = model.Logical(1.0, 0.9);
    EXPECT_TRUE(moment.HitTest(inside.x, inside.y));
    EXPECT_FALSE(moment.HitTest(below.x, below.y));
}
