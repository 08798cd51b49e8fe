// Uniform, trapezoidal and triangular beam loads: sending, drawing, dragging.
#include "loads_fixture.h"
#include "test_names.h"

#include "model/wgvlastlinie.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <algorithm>

using namespace loadtest;

TEST(LineLoadSolver, EachKindSendsItsCall)
{
    TestBeam beam(0.0, 0.0, 8.0, 0.0, 5);
    CWgvGleichlast uniform("g", kPi / 2.0, 10.0);
    CWgvTrapezlast trapezoid("t", kPi / 2.0, 2.0, 8.0);
    CWgvDreiecklast triangle("d", kPi / 2.0, 6.0, 2.0);
    CWgvDreiecklastXi triangleXi("dx", kPi / 2.0, 6.0, 0.75);
    CRecordingSolver solver;
    for (CWgvBalkenLast* load : std::initializer_list<CWgvBalkenLast*>{&uniform, &trapezoid, &triangle, &triangleXi}) {
        load->SetBeam(beam.get());
        load->SendToSolver(&solver, 1, 0.5);
    }
    ASSERT_EQ(solver.calls.size(), 4u);
    const struct {
        const char* method;
        std::vector<double> args;
    } expected[] = {
        {"SetBeamLoadCipo", {5, 1, 0.005, 0.005, kPi / 2.0}},
        {"SetBeamLoadCipo", {5, 1, 0.001, 0.004, kPi / 2.0}},
        {"SetBeamLoadTri", {5, 1, 0.003, 0.25, kPi / 2.0}},
        {"SetBeamLoadTri", {5, 1, 0.003, 0.75, kPi / 2.0}},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(solver.calls[i].method, expected[i].method);
        for (size_t k = 0; k < expected[i].args.size(); ++k)
            EXPECT_NEAR(solver.calls[i].args[k], expected[i].args[k], 1e-15) << i << "," << k;
    }
}

// Arrowheads of a uniform load: size value/step x 2 limited to 0.9 of the
// offset; the heads reach half their size from the beam.
struct ArrowCase {
    double value;
    double reach;
    size_t segments;
};

class UniformArrows : public testing::TestWithParam<ArrowCase> {};

TEST_P(UniformArrows, ReachFromTheBeam)
{
    const ArrowCase& c = GetParam();
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvGleichlast load("g", kPi / 2.0, c.value);
    load.SetBeam(beam.get());
    CRecordingModel model;
    ASSERT_EQ(load.Draw(&model, 0), 1);
    EXPECT_EQ(model.segments.size(), c.segments);
    // The head at the start node: the three segments after the outline.
    if (c.segments > 12) {
        double top = 0.0;
        for (size_t i = 3; i < 6; ++i)
            top = std::max({top, model.segments[i].y1, model.segments[i].y2});
        EXPECT_NEAR(top, c.reach, 1e-12);
    }
    EXPECT_TRUE(model.HasInitialPen());
}

// Outline 3, nine ordinates, and a three-line head at both ends and every
// ordinate when the offset is not zero.
INSTANTIATE_TEST_SUITE_P(Values, UniformArrows,
                         testing::Values(ArrowCase{10.0, 0.5, 3 + 9 + 11 * 3}, ArrowCase{5.0, 0.45, 3 + 9 + 11 * 3},
                                         ArrowCase{0.5, 0.045, 3 + 9 + 11 * 3}, ArrowCase{0.0, 0.0, 3 + 9}),
                         [](const testing::TestParamInfo<ArrowCase>& info) {
                             return "Value" + testnames::Number(info.param.value);
                         });

TEST(LineLoadDraw, OutlinesAreThePickRegions)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvGleichlast uniform("g", kPi / 2.0, 10.0); // offset 2.0
    CWgvTrapezlast trapezoid("t", kPi / 2.0, 10.0, 30.0); // offsets 1.0 and 3.0
    CWgvDreiecklast triangle("d", kPi / 2.0, 20.0, 2.0); // peak 2.0 at x = 2
    CRecordingModel model;
    for (CWgvBalkenLast* load : std::initializer_list<CWgvBalkenLast*>{&uniform, &trapezoid, &triangle}) {
        load->SetBeam(beam.get());
        load->Draw(&model, 0);
    }
    const struct {
        CWgvBalkenLast* load;
        double x, y;
        bool hit;
    } probes[] = {
        {&uniform, 3.0, 1.0, true},   {&uniform, 3.0, 2.5, false},  {&trapezoid, 5.5, 2.5, true},
        {&trapezoid, 0.5, 1.5, false}, {&triangle, 2.0, 1.5, true}, {&triangle, 5.0, 1.5, false},
    };
    for (const auto& p : probes) {
        const POINT lp = model.Logical(p.x, p.y);
        EXPECT_EQ(bool(p.load->HitTest(lp.x, lp.y)), p.hit) << p.load->GetLabel().GetString() << " " << p.x << "," << p.y;
    }
}

TEST(LineLoadDrag, TrianglePeakStopsAtTheEndsAndReportsMoved)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvDreiecklast triangle("d", kPi / 2.0, 1.0, 3.0);
    triangle.SetBeam(beam.get());
    EXPECT_EQ(triangle.MoveBy(10.0, 0.0), 1);
    EXPECT_DOUBLE_EQ(triangle.GetA(), 6.0);
    EXPECT_EQ(triangle.MoveBy(-20.0, 0.0), 1);
    EXPECT_DOUBLE_EQ(triangle.GetA(), 0.0);

    CWgvDreiecklastXi xi("dx", kPi / 2.0, 1.0, 0.5);
    xi.SetBeam(beam.get());
    EXPECT_EQ(xi.MoveBy(1.5, 0.0), 1);
    EXPECT_DOUBLE_EQ(xi.GetXi(), 0.75);

    CWgvGleichlast uniform("g", kPi / 2.0, 1.0);
    CWgvTrapezlast trapezoid("t", kPi / 2.0, 1.0, 2.0);
    uniform.SetBeam(beam.get());
    trapezoid.SetBeam(beam.get());
    EXPECT_EQ(uniform.MoveBy(1.0, 1.0), 0);
    EXPECT_EQ(trapezoid.MoveBy(1.0, 1.0), 0);
    EXPECT_EQ(trapezoid.ChangeValueBy(5.0, 0.1), 1);
    EXPECT_DOUBLE_EQ(trapezoid.GetP1(), 2.0);
    EXPECT_DOUBLE_EQ(trapezoid.GetP2(), 3.0);
}

TEST(LineLoadResultant, UniformLoadOnItsLengthOrProjection)
{
    TestBeam flat(0.0, 0.0, 6.0, 0.0);
    CWgvGleichlast load("g", kPi / 2.0, 10.0);
    load.SetBeam(flat.get());
    EXPECT_NEAR(load.GetFx(), 0.0, 1e-12);
    EXPECT_NEAR(load.GetFy(), -60.0, 1e-12);
    EXPECT_NEAR(load.GetMoment(0.0, 0.0), 180.0, 1e-12);

    // A 5 m beam rising 3 in 4: a global load per projected length acts on 4 m.
    TestBeam inclined(0.0, 0.0, 4.0, 3.0);
    CWgvGleichlast projected("g", kPi / 2.0, 10.0);
    projected.SetGlobal(1);
    projected.SetProjection(1);
    projected.SetBeam(inclined.get());
    EXPECT_NEAR(projected.GetFy(), -40.0, 1e-12);
    projected.SetProjection(0);
    EXPECT_NEAR(projected.GetFy(), -50.0, 1e-12);
    // Sent per unit of beam length: 10 kN/m on 4 m of plan are 8 kN/m on
    // the 5 m of beam, 40 kN in all.
    CRecordingSolver solver;
    projected.SetProjection(1);
    projected.SendToSolver(&solver, 1, 1.0);
    ASSERT_EQ(solver.calls.size(), 1u);
    EXPECT_NEAR(solver.calls[0].args[2], 0.008, 1e-15);
    EXPECT_NEAR(solver.calls[0].args[3], 0.008, 1e-15);
    // A local load knows no projection: 50 kN across the rafter.
    projected.SetGlobal(0);
    EXPECT_NEAR(projected.GetFx(), 30.0, 1e-12);
    EXPECT_NEAR(projected.GetFy(), -40.0, 1e-12);
    projected.SendToSolver(&solver, 1, 1.0);
    EXPECT_NEAR(solver.calls[1].args[2], 0.01, 1e-15);

    // The same rafter drawn from the top down carries the same 40 kN.
    TestBeam downwards(4.0, 3.0, 0.0, 0.0);
    projected.SetGlobal(1);
    projected.SetBeam(downwards.get());
    EXPECT_NEAR(projected.GetFy(), -40.0, 1e-12);
    projected.SendToSolver(&solver, 1, 1.0);
    EXPECT_NEAR(solver.calls[2].args[2], 0.008, 1e-15);
}

// Every distributed kind given per projection sends its share of each metre
// of beam.
TEST(LineLoadResultant, EveryDistributedKindSendsPerProjection)
{
    TestBeam inclined(0.0, 0.0, 4.0, 3.0);
    CWgvTrapezlast trapezoid("t", kPi / 2.0, 5.0, 10.0);
    CWgvDreiecklast triangle("d", kPi / 2.0, 10.0, 2.5);
    CWgvDreiecklastXi triangleXi("d", kPi / 2.0, 10.0, 0.5);
    CRecordingSolver solver;
    for (CWgvLast* load : std::initializer_list<CWgvLast*>{&trapezoid, &triangle, &triangleXi}) {
        load->SetGlobal(1);
        load->SetProjection(1);
        load->SetBeam(inclined.get());
        load->SendToSolver(&solver, 1, 2.0);
    }
    ASSERT_EQ(solver.calls.size(), 3u);
    EXPECT_NEAR(solver.calls[0].args[2], 0.008, 1e-15);
    EXPECT_NEAR(solver.calls[0].args[3], 0.016, 1e-15);
    EXPECT_NEAR(solver.calls[1].args[2], 0.016, 1e-15);
    EXPECT_NEAR(solver.calls[2].args[2], 0.016, 1e-15);
}
