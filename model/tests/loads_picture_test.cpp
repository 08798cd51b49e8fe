// Load pictures and load cases: placements, factors, sending order, picking.
#include "loads_fixture.h"

#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"

#include <gtest/gtest.h>

using namespace loadtest;

namespace {

// Follows loads from their placements to the solver and to picking. A load picture pairs loads
// with beams or nodes, and a load case lists pictures with factors; sending, drawing and hit tests
// run from the case through its pictures to the placements. The loads and elements are locals of
// the tests, so pictures and cases refer to them without owning them. Picking comes after a Draw,
// and points are converted with that model's Logical. Values gathers one argument from every
// recorded call, so each call must have more arguments than the index asked for.
std::vector<double> Values(const CRecordingSolver& s, size_t arg)
{
    std::vector<double> out;
    for (const auto& c : s.calls)
        out.push_back(c.args[arg]);
    return out;
}

} // namespace

TEST(LoadPicture, SendsEveryActivePlacementWithTheFactor)
{
    TestBeam b1(0.0, 0.0, 4.0, 0.0, 1);
    TestBeam b2(4.0, 0.0, 8.0, 0.0, 2);
    CWgvVertex node(4.0, 0.0, 0.0, 2);
    node.SetSolverIndex(2);
    CWgvGleichlast g("g", kPi / 2.0, 10.0);
    CWgvKnotenlast k("k", kPi / 2.0, 5.0);
    CWgvLoadPicture picture("LB 1");
    picture.AddBeamLoad(b1.get(), &g);
    picture.AddBeamLoad(b2.get(), &g); // one load on two beams
    picture.AddNodeLoad(&node, &k);
    CRecordingSolver solver;
    picture.SendToSolver(&solver, 1, 2.0);
    ASSERT_EQ(solver.calls.size(), 3u);
    // The first argument is the element: beams 1 and 2, then the node's solver index 2, in the
    // order of placement.
    EXPECT_EQ(Values(solver, 0), (std::vector<double>{1, 2, 2}));
    // The value 10 times the factor 2 times 0.001 gives 0.02 on both beams, so the shared load is
    // not scaled twice.
    EXPECT_NEAR(solver.calls[0].args[2], 0.02, 1e-15);
    EXPECT_NEAR(solver.calls[1].args[2], 0.02, 1e-15);
    EXPECT_EQ(solver.calls[2].method, "SetKnodeLoad");
    EXPECT_NEAR(solver.calls[2].args[3], 0.01, 1e-15);

    // Inactive beams, loads and nodes are skipped.
    b1->Deactivate();
    k.Deactivate();
    CRecordingSolver rest;
    picture.SendToSolver(&rest, 1, 1.0);
    // With beam 1 and the nodal load off, only the uniform load on beam 2 is left.
    ASSERT_EQ(rest.calls.size(), 1u);
    EXPECT_EQ(rest.calls[0].args[0], 2.0);
    k.Activate();
    node.Deactivate();
    CRecordingSolver again;
    picture.SendToSolver(&again, 1, 1.0);
    // The nodal load is active again but its node is not, which is enough to hold it back.
    EXPECT_EQ(again.calls.size(), 1u);
}

TEST(LoadPicture, EveryPlacementIsPickedWhereItWasDrawn)
{
    TestBeam b1(0.0, 0.0, 4.0, 0.0, 1);
    TestBeam b2(0.0, 5.0, 4.0, 5.0, 2);
    CWgvGleichlast g("g", kPi / 2.0, 10.0); // 2.0 high
    CWgvLoadPicture picture("LB");
    picture.AddBeamLoad(b1.get(), &g);
    picture.AddBeamLoad(b2.get(), &g);
    CRecordingModel model;
    picture.Draw(&model, 0);
    // The load is drawn twice, so each placement has to keep its own hit area. The probes at y = 1
    // and y = 6 lie halfway up the two outlines, and y = 3.5 lies above the first and below the
    // second.
    const POINT on1 = model.Logical(2.0, 1.0);
    const POINT on2 = model.Logical(2.0, 6.0);
    const POINT none = model.Logical(2.0, 3.5);
    EXPECT_EQ(picture.HitBeamLoad(on1.x, on1.y), &g);
    EXPECT_EQ(picture.HitBeam(on1.x, on1.y), b1.get());
    EXPECT_EQ(picture.HitBeam(on2.x, on2.y), b2.get());
    EXPECT_EQ(picture.HitBeamLoad(none.x, none.y), nullptr);
    EXPECT_EQ(picture.HitNodeLoad(on1.x, on1.y), nullptr);

    // Loads only on inactive beams are neither drawn nor picked there.
    b1->Deactivate();
    // The load was drawn on this beam by the other picture; the new one must not answer with that
    // earlier position.
    CWgvLoadPicture fresh("LB");
    fresh.AddBeamLoad(b1.get(), &g);
    CRecordingModel quiet;
    fresh.Draw(&quiet, 0);
    EXPECT_TRUE(quiet.segments.empty());
    EXPECT_EQ(fresh.HitBeamLoad(on1.x, on1.y), nullptr);
}

TEST(LoadPicture, RemovingPlacements)
{
    TestBeam b1(0.0, 0.0, 4.0, 0.0);
    TestBeam b2(4.0, 0.0, 8.0, 0.0);
    CWgvVertex node(0.0, 0.0, 0.0, 1);
    CWgvGleichlast g("g", kPi / 2.0, 1.0);
    CWgvTrapezlast t("t", kPi / 2.0, 1.0, 2.0);
    CWgvKnotenlast k("k", kPi / 2.0, 1.0);
    CWgvLoadPicture picture("LB");
    picture.AddBeamLoad(b1.get(), &g);
    picture.AddBeamLoad(b2.get(), &g);
    picture.AddBeamLoad(b1.get(), &t);
    picture.AddNodeLoad(&node, &k);
    EXPECT_EQ(picture.GetCount(), 4);
    // Removal works on the pair of load and beam, so the same load on the first beam stays and the
    // picture still holds it.
    picture.RemoveLoad(&g, b2.get());
    EXPECT_EQ(picture.GetCount(), 3);
    EXPECT_TRUE(picture.HoldsLoad(&g));
    picture.RemoveBeamPlacements(b1.get());
    // Both loads on the first beam go at once, the uniform and the trapezoidal one, and only the
    // nodal placement remains.
    EXPECT_EQ(picture.GetCount(), 1);
    EXPECT_FALSE(picture.HoldsLoad(&g));
    // The remaining placement moves up to index 0, and an index past the end gives null.
    EXPECT_EQ(picture.GetPlacement(0)->GetLoad(), &k);
    EXPECT_EQ(picture.GetPlacement(1), nullptr);
    picture.RemoveNodePlacements(&node);
    EXPECT_EQ(picture.GetCount(), 0);
}

TEST(LoadCase, PicturesGoOutWithTheirFactorsAsLoadCaseOne)
{
    TestBeam beam(0.0, 0.0, 4.0, 0.0, 3);
    CWgvGleichlast g("g", kPi / 2.0, 10.0);
    CWgvLoadPicture picture("LB");
    picture.AddBeamLoad(beam.get(), &g);
    CWgvLoadCase lc("LF 1");
    lc.AddLoadPicture(&picture, 1.0);
    // The same picture may be entered twice; the entries are not merged, and each goes out with
    // its own factor, 0.01 and 0.005.
    lc.AddLoadPicture(&picture, 0.5);
    CRecordingSolver solver;
    lc.SendToSolver(&solver);
    ASSERT_EQ(solver.calls.size(), 2u);
    EXPECT_EQ(Values(solver, 1), (std::vector<double>{1, 1}));
    EXPECT_NEAR(solver.calls[0].args[2], 0.01, 1e-15);
    EXPECT_NEAR(solver.calls[1].args[2], 0.005, 1e-15);
}

TEST(LoadCase, FactorsEntriesAndStaleness)
{
    CWgvLoadPicture a("A"), b("B"), c("C");
    CWgvLoadCase lc("LF");
    // A new case starts out as needing calculation, before anything has been added.
    EXPECT_TRUE(lc.NeedsCalculation());
    lc.SetNeedsCalculation(FALSE);
    EXPECT_FALSE(lc.NeedsCalculation());
    lc.SetNeedsCalculation(TRUE);
    EXPECT_TRUE(lc.NeedsCalculation());
    EXPECT_EQ(lc.GetName(), "LF");

    lc.AddLoadPicture(&a, 1.5);
    lc.AddLoadPicture(&b, 2.0);
    lc.AddLoadPicture(&a, 3.0);
    // Picture A has two entries, with 1.5 and 3.0; the lookup answers with the first.
    EXPECT_DOUBLE_EQ(lc.GetFactor(&a), 1.5);
    EXPECT_DOUBLE_EQ(lc.GetFactor(&c), 0.0);
    lc.SetFactor(&a, 0.8);
    EXPECT_DOUBLE_EQ(lc.GetLoadPictureFactor(0), 0.8);
    // Setting a factor reaches every entry of the picture, so indices 0 and 2 both change to 0.8.
    EXPECT_DOUBLE_EQ(lc.GetLoadPictureFactor(2), 0.8);
    // Indices outside the list and pictures not in the case give a factor of 0 instead of failing.
    EXPECT_DOUBLE_EQ(lc.GetLoadPictureFactor(3), 0.0);
    EXPECT_DOUBLE_EQ(lc.GetLoadPictureFactor(-1), 0.0);
    EXPECT_EQ(lc.GetLoadPicture(1), &b);
    EXPECT_EQ(lc.GetLoadPicture(3), nullptr);

    lc.RemoveLoadPicture(&a);
    // Both entries of A are removed, taking the count from 3 to 1.
    EXPECT_EQ(lc.GetCount(), 1);
    EXPECT_FALSE(lc.HoldsPicture(&a));
    POSITION pos = lc.GetHeadPosition();
    EXPECT_EQ(lc.GetNextLoadPicture(pos), &b);
    // The call moves the position on, and null after the last entry is what ends a loop.
    EXPECT_EQ(pos, nullptr);
}

TEST(LoadCase, PicksThroughItsPicturesInEntryOrder)
{
    TestBeam beam(0.0, 0.0, 4.0, 0.0);
    CWgvVertex node(8.0, 0.0, 0.0, 1);
    CWgvGleichlast first("1", kPi / 2.0, 10.0);
    CWgvGleichlast second("2", kPi / 2.0, 10.0);
    CWgvKnotenlast k("k", kPi / 2.0, 10.0);
    CWgvLoadPicture a("A"), b("B");
    a.AddBeamLoad(beam.get(), &first);
    b.AddBeamLoad(beam.get(), &second);
    b.AddNodeLoad(&node, &k);
    CWgvLoadCase lc("LF");
    // B is entered before A although both loads cover the same area, so the hit must be the load
    // of B.
    lc.AddLoadPicture(&b, 1.0);
    lc.AddLoadPicture(&a, 1.0);
    CRecordingModel model;
    EXPECT_EQ(lc.Draw(&model, 0), 1);
    const POINT p = model.Logical(2.0, 1.0);
    EXPECT_EQ(lc.HitBeamLoad(p.x, p.y), &second);
    EXPECT_EQ(lc.HitBeam(p.x, p.y), beam.get());
    // The node at x = 8 is well clear of the beam, which ends at 4, so only the nodal load can
    // answer.
    const POINT q = model.Logical(8.0, 1.0);
    EXPECT_EQ(lc.HitNodeLoad(q.x, q.y), &k);
    EXPECT_EQ(lc.HitNode(q.x, q.y), &node);
}

TEST(LoadPicture, ALoadOnTheWrongKindOfElementIsLeftOut)
{
    TestBeam beam(0.0, 0.0, 4.0, 0.0);
    CWgvVertex node(0.0, 0.0, 0.0, 1);
    CWgvKnotenlast nodal("k", kPi / 2.0, 10.0);
    CWgvGleichlast uniform("g", kPi / 2.0, 10.0);
    CWgvLoadPicture picture("LB");
    picture.AddBeamLoad(beam.get(), &nodal);
    picture.AddNodeLoad(&node, &uniform);
    CRecordingModel model;
    CRecordingSolver solver;
    picture.Draw(&model, 0);
    picture.SendToSolver(&solver, 1, 1.0);
    // A nodal load on a beam and a beam load on a node must both vanish without a trace, in the
    // drawing as well as in the solver calls.
    EXPECT_TRUE(model.segments.empty());
    EXPECT_TRUE(solver.calls.empty());
}
