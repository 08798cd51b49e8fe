// The solver against an independent second calculation (reference_frame.h):
// first both against hand-checked textbook numbers, then some 200 random
// building frames compared value by value.
#include "crosscheck.h"
#include "direct_sender.h"
#include "solver/structural_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

using namespace crosscheck;
using solver::Status;
using solver::StructuralSystem;

namespace {

// The solver object as Send and Reader see it.
struct Direct : DirectSender {
    Reader Results()
    {
        Reader r;
        r.count = [this](short b, short id) {
            short n = -1;
            EXPECT_EQ(s.NumResult(b, 1, id, &n), Status::Ok);
            return n;
        };
        r.x = [this](short b, short id, short i) {
            double v = 0;
            EXPECT_EQ(s.GetResultX(b, 1, id, i, &v), Status::Ok);
            return v;
        };
        r.y = [this](short b, short id, short i) {
            double v = 0;
            EXPECT_EQ(s.GetResultY(b, 1, id, i, &v), Status::Ok);
            return v;
        };
        r.xi = [this](short b, double xi, short id) {
            double v = 0;
            EXPECT_EQ(s.GetXiResult(b, 1, xi, id, &v), Status::Ok);
            return v;
        };
        r.extreme = [this](short b, short id, short minimum) {
            double v = 0;
            EXPECT_EQ(s.GetMinMaxResult(b, 1, id, minimum, &v), Status::Ok);
            return v;
        };
        r.support = [this](short k, short id) {
            double v = 0;
            EXPECT_EQ(s.GetSupportResult(k, 1, id, &v), Status::Ok);
            return v;
        };
        return r;
    }
};

// ------------------------------------------------------------ textbook

class CrossTextbook : public ::testing::TestWithParam<TextbookCase> {};

TEST_P(CrossTextbook, SolverAndReferenceMatchTheClosedForm)
{
    const TextbookCase& tc = GetParam();
    const refframe::Frame frame = ToReference(tc.frame);
    const refframe::Solution ref = refframe::Solve(frame);
    ASSERT_TRUE(ref.Stable());
    Direct d;
    ASSERT_TRUE(Send(tc.frame, d));
    ASSERT_EQ(d.s.Calculate(1), Status::Ok);
    const Reader r = d.Results();
    for (const Query& q : tc.checks) {
        const double tol = 1e-9 * std::fabs(q.expected) + 1e-13;
        const double fromRef = q.knode ? ReferenceReaction(ref, q.beamOrKnode, q.resId)
                                       : ReferenceValue(ref, q.beamOrKnode, q.xi, q.resId);
        const double fromSolver = q.knode ? r.support(q.beamOrKnode, q.resId) : r.xi(q.beamOrKnode, q.xi, q.resId);
        EXPECT_NEAR(fromRef, q.expected, tol) << "reference: " << q.what;
        EXPECT_NEAR(fromSolver, q.expected, tol) << "solver: " << q.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Solver, CrossTextbook, ::testing::ValuesIn(TextbookCases()),
                         [](const ::testing::TestParamInfo<TextbookCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------- random frames

// Loads where the sampling has to take care: at the beam ends, within the
// sampling tolerance of a regular position, two at one place; several knode
// loads on one knode; beams in every quadrant; compared in full.
std::vector<Case> EdgeCases()
{
    std::vector<Case> out;
    for (int hinges = 0; hinges < 4; ++hinges) {
        for (double a : {0.0, 1.0}) {
            Build b;
            b.Knode(0, 0), b.Knode(5, 0);
            b.Beam(1, 2, hinges & 1, hinges >> 1);
            b.Fix(1, -1, -1, -1), b.Fix(2, -1, -1, -1);
            b.Load(LoadIn::Single, 1, 0.02, 0, a, 1.0);
            b.Load(LoadIn::Moment, 1, 0.01, 0, a, 0);
            b.Load(LoadIn::Tri, 1, 0.015, 0, a, kDown);
            b.c.name = "loads at xi " + std::to_string(a) + ", hinges " + std::to_string(hinges);
            out.push_back(b.c);
        }
    }
    {
        Build b;
        b.Knode(0, 0), b.Knode(6, 0);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, 0), b.Fix(2, 0, -1, 0);
        b.Load(LoadIn::Single, 1, 0.02, 0, 0.30004, kDown);  // no position of its own
        b.Load(LoadIn::Moment, 1, 0.01, 0, 0.7, 0);
        b.Load(LoadIn::Single, 1, -0.03, 0, 0.7, 2.0);  // at the same place
        b.Load(LoadIn::Moment, 1, 0.01, 0, 0.70005, 0);
        b.c.name = "loads close together";
        out.push_back(b.c);
    }
    {
        // A cross of four beams from a centre knode into the four quadrants,
        // hinged at the centre, held there by a rotational spring.
        Build b;
        b.Knode(0, 0);
        const double ends[][2] = {{3, 2}, {-2, 3}, {-3, -2}, {2, -3}};
        for (const auto& e : ends) {
            const short k = b.Knode(e[0], e[1]);
            b.Beam(1, k, 1, 0);
            b.Fix(k, -1, -1, 0);
            b.Load(LoadIn::Cipo, static_cast<short>(k - 1), 0.01, 0.02, 0, 1.2);
        }
        b.Fix(1, 0, 0, -1.0);
        b.Fix(1, 0, 0, 3.0);  // the later definition replaces the rigid one
        b.Load(LoadIn::KnodeForce, 1, 0.02, 0, 0, 0.5);
        b.Load(LoadIn::KnodeForce, 1, 0.01, 0, 0, 2.5);
        b.Load(LoadIn::KnodeMoment, 1, 0.004, 0, 0, 0);
        b.c.name = "hinged cross on a rotational spring";
        out.push_back(b.c);
    }
    return out;
}

TEST(CrossCheck, EdgeCasesMatchTheReference)
{
    for (const Case& c : EdgeCases()) {
        const refframe::Frame frame = ToReference(c, true);
        const refframe::Solution ref = refframe::Solve(frame);
        ASSERT_TRUE(ref.Stable()) << c.name;
        EXPECT_LT(ref.ClosureError(), 1e-9) << c.name;
        Direct d;
        ASSERT_TRUE(Send(c, d)) << c.name;
        ASSERT_EQ(d.s.Calculate(1), Status::Ok) << c.name;
        Comparison cmp;
        CompareResults(c, ref, d.Results(), cmp);
        for (const std::string& m : cmp.Mismatches(1e-6))
            ADD_FAILURE() << c.name << ": " << m;
    }
}

// Loads of two load cases on one frame stay apart: each calculation sees
// only its own. Knodes that no beam uses leave no gap in the equations.
TEST(CrossCheck, LoadCasesAndUnusedKnodes)
{
    int checked = 0;
    for (std::uint32_t seed = 1; checked < 20; ++seed) {
        Case c = RandomBuildingFrame(seed);
        const size_t own = c.loads.size();
        for (size_t i = 0; i < own; ++i) {
            LoadIn l = c.loads[i];
            l.loadCase = 2;
            l.p1 *= -0.7, l.p2 *= 1.3, l.alpha += 0.4;
            if (l.kind == LoadIn::Cipo && i % 2)
                l.p2 = l.p1;  // a uniform load here, a trapezoid there
            c.loads.push_back(l);
        }
        if (checked % 2)
            c = WithUnusedKnode(c, static_cast<short>(1 + checked % static_cast<int>(c.knodes.size())));
        bool stable = true;
        for (short lc : {1, 2}) {
            const refframe::Frame frame = ToReference(c, true, lc);
            const refframe::Solution ref = refframe::Solve(frame);
            if (!ref.Stable()) {
                stable = false;
                continue;
            }
            Direct d;
            ASSERT_TRUE(Send(c, d)) << c.name;
            ASSERT_EQ(d.s.Calculate(lc), Status::Ok) << c.name << " load case " << lc;
            Comparison cmp;
            CompareResults(c, ref, d.Results(), cmp, lc);
            for (const std::string& m : cmp.Mismatches(1e-6))
                ADD_FAILURE() << c.name << ", load case " << lc << ": " << m;
        }
        checked += stable;
    }
}

struct RandomRun {
    int checked = 0, mechanisms = 0;
    double worst = 0;  // largest deviation against a quantity's largest value
};

// Stable random frames (the seeds are fixed), each compared with the
// reference in full; mismatches beyond relTol are failures.
RandomRun CompareRandomFrames(int frames, bool solverAngles, double relTol)
{
    RandomRun run;
    for (std::uint32_t seed = 1; run.checked < frames && seed < 1000; ++seed) {
        const Case c = RandomBuildingFrame(seed);
        const refframe::Frame frame = ToReference(c, solverAngles);
        const refframe::Solution ref = refframe::Solve(frame);
        if (!ref.Stable()) {
            // A loaded mechanism: the solver must not report a solution.
            ++run.mechanisms;
            Direct d;
            EXPECT_TRUE(Send(c, d)) << c.name;
            EXPECT_EQ(d.s.Calculate(1), Status::Kinematic) << c.name;
            continue;
        }
        ++run.checked;
        // The reference's integration along each member closes on its end B,
        // and its reactions balance the loads (with the beams where their
        // knodes are).
        EXPECT_LT(ref.ClosureError(), 1e-9) << c.name;
        if (!solverAngles) {
            EXPECT_LT(ref.EquilibriumError(), 1e-12) << c.name;
        }

        Direct d;
        EXPECT_TRUE(Send(c, d)) << c.name;
        const Status st = d.s.Calculate(1);
        EXPECT_EQ(st, Status::Ok) << c.name;
        if (st != Status::Ok)
            continue;
        Comparison cmp;
        CompareResults(c, ref, d.Results(), cmp);
        CompareEndForces(
            c, ref,
            [&](short beam, double F[6], double G[6]) {
                const solver::Beam* b = d.s.Model().FindBeam(beam);
                for (int i = 0; i < 6; ++i)
                    F[i] = b->EndForces()(i + 1), G[i] = b->GlobalEndForces()(i + 1);
            },
            cmp);
        run.worst = std::max(run.worst, cmp.WorstRelative());
        for (const std::string& m : cmp.Mismatches(relTol))
            ADD_FAILURE() << c.name << ": " << m;
    }
    EXPECT_EQ(run.checked, frames);
    EXPECT_LT(run.mechanisms, run.checked / 4);  // the generator mostly makes stable frames
    return run;
}

// With the beams turned as the solver turns them, everything agrees to 1e-6
// of the largest value of each quantity in the frame (curve extremes to the
// curves' tolerance on top).
TEST(CrossCheck, RandomBuildingFramesMatchTheReference)
{
    const RandomRun run = CompareRandomFrames(200, true, 1e-6);
    std::cout << run.checked << " frames, " << run.mechanisms << " mechanisms skipped, largest deviation "
              << run.worst << "\n";
}

// Against the exact beam directions, the eight-digit pi of the beam angles
// shows, but stays below some 1e-5 of a quantity's largest value.
TEST(CrossCheck, EightDigitPiOfTheBeamAnglesStaysSmall)
{
    const RandomRun run = CompareRandomFrames(60, false, 2e-5);
    EXPECT_GT(run.worst, 1e-9);  // the turn is there
    std::cout << "exact directions: largest deviation " << run.worst << "\n";
}

}  // namespace
