/*
 * Checks the result curves of beams: how they store points, answer values between them, get filled
 * from a solver and draw themselves. The tests that read from a solver give FakeSolver its tables
 * and the beam its solver index first, then call LoadFromSolver with a setting whose name picks
 * the result kind. CRecordingModel keeps drawing calls as text, so pens, lines and labels can be
 * compared as strings.
 */
#include "core_fixture.h"

#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"
#include "qvbas/recordingmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace coretest;

namespace {

struct LookupCase {
    double x;
    double left, right;
};

class CurveLookup : public ::testing::TestWithParam<LookupCase> {};

// Points at x = 0, 2, 2, 4 with values 1, 5, 7, 9: a jump at 2.
TEST_P(CurveLookup, InterpolatesAndAnswersBothSidesOfAJump)
{
    CWgvVerlauf curve;
    curve.AddPoint(0.0, 1.0);
    curve.AddPoint(2.0, 5.0);
    curve.AddPoint(2.0, 7.0);
    curve.AddPoint(4.0, 9.0);
    const LookupCase c = GetParam();
    // TRUE asks for the value arriving from the left, FALSE for the one leaving to the right: 5
    // and 7 at the jump. At x = 1 both read the line from 1 to 5 and give 3; at x = 3 the line
    // from 7 to 9 gives 8.
    EXPECT_DOUBLE_EQ(curve.ValueAt(c.x, TRUE), c.left) << c.x;
    EXPECT_DOUBLE_EQ(curve.ValueAt(c.x, FALSE), c.right) << c.x;
}

INSTANTIATE_TEST_SUITE_P(Places, CurveLookup,
                         ::testing::Values(LookupCase{0.0, 1.0, 1.0}, LookupCase{1.0, 3.0, 3.0},
                                           LookupCase{2.0, 5.0, 7.0}, LookupCase{3.0, 8.0, 8.0},
                                           LookupCase{4.0, 9.0, 9.0},   // the end reads the last point
                                           LookupCase{5.0, 9.0, 9.0},   // beyond: still the last point
                                           LookupCase{-1.0, 1.0, 1.0}), // before: the first point
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             const double x = info.param.x;
                             // GoogleTest needs unique names without signs or dots. The cast drops
                             // the fraction, so 1.0 and 1.5 would both become At1.
                             return std::string(x < 0.0 ? "AtMinus" : "At") + std::to_string(static_cast<int>(std::fabs(x)));
                         });

// Places added later keep the order; a jump follows the points already at
// its place; the moment of a parabola between two places is its peak.
TEST(Curve, InsertedPlacesJumpsAndZeroShear)
{
    CWgvVerlauf curve;
    curve.AddPoint(0.0, 1.0);
    curve.AddPoint(2.0, 5.0);
    curve.AddPoint(4.0, 9.0);
    curve.InsertPoint(1.0, 3.5);
    curve.InsertPoint(5.0, 0.0);
    // The place is 1e-9 off the point at 2, inside the tolerance of 1e-6, so the new point takes x
    // = 2.0 exactly and y = 5 - 2 = 3. No point lies near 3.0, so the second call adds nothing and
    // 3 + 2 + 1 = 6 points remain.
    EXPECT_TRUE(curve.AddJump(2.0 + 1e-9, -2.0, 1e-6));
    EXPECT_FALSE(curve.AddJump(3.0, 1.0, 1e-6));
    ASSERT_EQ(curve.GetCount(), 6);
    const double xs[] = {0.0, 1.0, 2.0, 2.0, 4.0, 5.0};
    const double ys[] = {1.0, 3.5, 5.0, 3.0, 9.0, 0.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(curve.GetX(i), xs[i]) << i;
        EXPECT_EQ(curve.GetY(i), ys[i]) << i;
    }
    EXPECT_EQ(curve.ValueAt(2.0, TRUE), 5.0);
    EXPECT_EQ(curve.ValueAt(2.0, FALSE), 3.0);

    // M = 0.045 - 0.005 (x - 3)², Q = -0.01 (x - 3), known at 0, 2 and 6 only.
    CWgvVerlauf m, q;
    // Each place is entered twice, once per side, so a field runs from the second point of one
    // pair to the first of the next. From 2 to 6 the shear goes from 0.01 to -0.03 and crosses
    // zero at 2 + 4 * 0.01 / 0.04 = 3.
    for (double x : {0.0, 2.0, 6.0}) {
        for (int side = 0; side < 2; ++side) {
            m.AddPoint(x, 0.045 - 0.005 * (x - 3.0) * (x - 3.0));
            q.AddPoint(x, -0.01 * (x - 3.0));
        }
    }
    WgvAddZeroShearPoints(m, q);
    // Both curves grow by a pair at indexes 4 and 5, so they stay in step. The peak is the moment
    // at 2 plus the shear area up to 3: 0.04 + 0.01 * 1 / 2 = 0.045.
    ASSERT_EQ(m.GetCount(), 8);
    ASSERT_EQ(q.GetCount(), 8);
    EXPECT_NEAR(m.GetX(4), 3.0, 1e-12);
    EXPECT_NEAR(m.GetY(4), 0.045, 1e-15);
    EXPECT_EQ(m.GetX(5), m.GetX(4));
    EXPECT_EQ(q.GetY(4), 0.0);
    // A field whose shear keeps its sign gets no place.
    CWgvVerlauf m2, q2;
    m2.AddPoint(0.0, 0.0);
    m2.AddPoint(1.0, 1.0);
    q2.AddPoint(0.0, 1.0);
    q2.AddPoint(1.0, 1.0);
    WgvAddZeroShearPoints(m2, q2);
    EXPECT_EQ(m2.GetCount(), 2);
}

TEST(Curve, ClampedEndMomentIsReadAtTheEnd)
{
    // A cantilever of 3 m under 10 kN at its tip: M runs from -0.03 MNm to 0.
    CWgvVerlauf m;
    m.AddPoint(0.0, -0.03);
    m.AddPoint(3.0, 0.0);
    EXPECT_DOUBLE_EQ(m.ValueAt(0.0, TRUE), -0.03);
    EXPECT_DOUBLE_EQ(m.ValueAt(0.0, FALSE), -0.03);
    EXPECT_NEAR(m.ValueAt(1.5, TRUE), -0.015, 1e-15);
    // A curve that ends at the fixed end keeps its last value there.
    CWgvVerlauf reversed;
    reversed.AddPoint(0.0, 0.0);
    reversed.AddPoint(3.0, -0.03);
    EXPECT_DOUBLE_EQ(reversed.ValueAt(3.0, TRUE), -0.03);
    EXPECT_DOUBLE_EQ(reversed.ValueAt(3.0, FALSE), -0.03);
}

TEST(Curve, EmptyCurveAndIndexOutside)
{
    CWgvVerlauf curve;
    // An empty curve answers 0.0 for a value, but an index outside the list answers -999999.
    // Callers of GetX and GetY must keep to 0 up to GetCount() - 1, or they take that number for a
    // coordinate.
    EXPECT_EQ(curve.ValueAt(1.0, TRUE), 0.0);
    EXPECT_EQ(curve.GetCount(), 0);
    EXPECT_EQ(curve.GetX(0), -999999.0);
    EXPECT_EQ(curve.GetY(-1), -999999.0);
    curve.AddPoint(1.0, 2.0);
    EXPECT_EQ(curve.GetX(0), 1.0);
    EXPECT_EQ(curve.GetY(0), 2.0);
    EXPECT_EQ(curve.GetY(1), -999999.0);
}

// One result kind: the setting's name, the id the solver is asked for, and the factor from the
// solver's value to the stored one.
struct SolverCase {
    const char* name;
    short code;
    double sign;
};

class CurveFromSolver : public ::testing::TestWithParam<SolverCase> {};

TEST_P(CurveFromSolver, ReadsTheCodeOfItsResultKind)
{
    const SolverCase c = GetParam();
    CWgvVertex a(0, 0, 0, 1), b(5, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    // The solver knows the beam by this index, not by the number 1 given to the constructor. It
    // must match the 3 in the table's key, or the fake answers zero points.
    beam.SetSolverIndex(3);
    FakeSolver solver;
    solver.points[{3, c.code}] = {{0.0, 0.5}, {2.5, -1.0}, {5.0, 2.0}};
    CWgvSystemVerlauf setting(c.name);
    CWgvVerlauf curve(&beam);
    EXPECT_EQ(curve.LoadFromSolver(&solver, 1, &setting), 3);
    ASSERT_EQ(curve.GetCount(), 3);
    // The point count is asked first. The places are stored as read and only y takes the sign: for
    // w the solver's 0.5 becomes -0.5.
    EXPECT_EQ(solver.calls.front(), "NumResult(3," + std::to_string(c.code) + ")");
    EXPECT_EQ(curve.GetX(1), 2.5);
    EXPECT_EQ(curve.GetY(0), 0.5 * c.sign);
    EXPECT_EQ(curve.GetY(1), -1.0 * c.sign);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CurveFromSolver,
                         ::testing::Values(SolverCase{"M", 1, 1.0}, SolverCase{"Q", 2, 1.0},
                                           SolverCase{"N", 3, 1.0}, SolverCase{"u", 6, 1.0},
                                           SolverCase{"w", 7, -1.0}),
                         [](const ::testing::TestParamInfo<SolverCase>& info) {
                             return std::string("Kind") + info.param.name;
                         });

TEST(Curve, WrongResultTypeIsReportedAndReadsNothing)
{
    // Must exist before the readings below: its constructor empties the shared text list and sets
    // the hook, its destructor takes the hook away.
    MessageCapture messages;
    CWgvVertex a(0, 0, 0, 1), b(5, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    FakeSolver solver;
    CWgvSystemVerlauf setting("A");
    CWgvVerlauf curve(&beam);
    // Only the unknown name is reported; a null solver or setting gives 0 silently, so three calls
    // leave one text. The fake is not asked at all.
    EXPECT_EQ(curve.LoadFromSolver(&solver, 1, &setting), 0);
    EXPECT_EQ(curve.LoadFromSolver(nullptr, 1, &setting), 0);
    EXPECT_EQ(curve.LoadFromSolver(&solver, 1, nullptr), 0);
    EXPECT_EQ(curve.GetCount(), 0);
    EXPECT_TRUE(solver.calls.empty());
    EXPECT_EQ(MessageCapture::Texts(), std::vector<std::string>{"wrong result type"});

    CWgvVerlauf2 shape(&beam);
    // The plain curve reads M, but the deformed shape turns it down with a second message.
    CWgvSystemVerlauf m("M");
    EXPECT_EQ(shape.LoadFromSolver(&solver, 1, &m), 0);
    EXPECT_EQ(MessageCapture::Texts().size(), 2u);
}

TEST(Curve, DeformedShapeSamplesTwentyOnePlaces)
{
    CWgvVertex a(0, 0, 0, 1), b(5, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    beam.SetSolverIndex(2);
    FakeSolver solver;
    // The fake answers xi times these factors. On a beam 5 long, xi grows by 0.05 per point, so
    // point i lies at 0.25 * i and holds 0.05 * i in the first list and -0.1 * i in the second.
    solver.xiSlope[-4] = 1.0;
    solver.xiSlope[-5] = -2.0;
    CWgvSystemVerlauf setting("u+w");
    CWgvVerlauf2 shape(&beam);
    shape.LoadFromSolver(&solver, 1, &setting);
    ASSERT_EQ(shape.GetCount(), 21);
    ASSERT_EQ(shape.GetCount2(), 21);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_NEAR(shape.GetX(i), 0.25 * i, 1e-9) << i;
        EXPECT_NEAR(shape.GetX2(i), 0.25 * i, 1e-9) << i;
        EXPECT_NEAR(shape.GetY(i), 0.05 * i, 1e-9);
        EXPECT_NEAR(shape.GetY2(i), -0.1 * i, 1e-9);
    }
    EXPECT_EQ(solver.calls[0], "GetXiResult(2,-4)");
    EXPECT_EQ(solver.calls[1], "GetXiResult(2,-5)");
    // Its lookup answers from the second list.
    EXPECT_NEAR(shape.ValueAt(2.5, TRUE), -1.0, 1e-9);
}

TEST(Curve, DrawsOutlineOrdinatesAndRestoresThePen)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    CWgvSystemVerlauf setting("Q");
    // With scale, factor and model all at 1, a value of 1 at x = 0 shows up unscaled as (0,1) in
    // the recorded calls.
    setting.SetScale(1.0);
    setting.SetFactor(1.0);
    CWgvVerlauf curve(&beam);
    curve.AddPoint(0.0, 1.0);
    curve.AddPoint(4.0, -1.0);
    CRecordingModel model(1.0);
    CPen marker;
    SelectMarkerPen(model, marker);
    EXPECT_EQ(curve.Draw(&model, &setting), 1);
    // Outline: start, P of each point, end; then one ordinate per point.
    EXPECT_EQ(model.GetCalls("LineTo"),
              (std::vector<std::string>{"LineTo(0,1)", "LineTo(4,-1)", "LineTo(4,0)", "LineTo(0,1)", "LineTo(4,-1)"}));
    EXPECT_EQ(model.GetCalls("SelectPen").back(), kMarkerPen);
    EXPECT_TRUE(curve.HitTest(2, 0)); // the outline was recorded as the pick region
    EXPECT_FALSE(curve.HitTest(2, 50));

    CWgvVerlauf empty(&beam);
    EXPECT_EQ(empty.Draw(&model, &setting), 0);
}

// End node of a beam that starts at the origin, and the expected text angle in tenths of a degree,
// as GDI counts it.
struct LabelCase {
    double ex, ey;
    int escapement;
};

class CurveLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CurveLabels, LabelsAreTurnedNeverUpsideDown)
{
    const LabelCase c = GetParam();
    CWgvVertex a(0, 0, 0, 1), b(c.ex, c.ey, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    CWgvSystemVerlauf setting("M");
    setting.SetShowLabels(1);
    CWgvVerlauf curve(&beam);
    for (int i = 0; i < 5; ++i)
        curve.AddPoint(i * 0.5, 0.001 * (i + 1));
    CRecordingModel model(1.0);
    curve.Draw(&model, &setting);
    const auto fonts = model.GetCalls("SelectFont");
    ASSERT_GE(fonts.size(), 1u);
    EXPECT_EQ(fonts[0], "SelectFont(25," + std::to_string(c.escapement) + ",\"Arial\")");
    EXPECT_EQ(model.GetCalls("TextOut").size(), 3u); // points 1, 3 and 5
}

// Labels stand across the beam. A beam at 0 degrees gives 90, so 900. One at 90 would give 180,
// which is upside down, so 0 is expected. One at 180 gives 270, the same direction as -90.
INSTANTIATE_TEST_SUITE_P(Angles, CurveLabels,
                         ::testing::Values(LabelCase{4, 0, 900}, LabelCase{0, 4, 0}, LabelCase{-4, 0, -900}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                             const LabelCase& c = info.param;
                             return std::string(c.ex > 0 ? "LeftToRight" : c.ex < 0 ? "RightToLeft" : "Upwards");
                         });

} // namespace

namespace {

struct RefillCase {
    const char* name;
    int before; // points the curve holds from the last reading
    int read;   // points the solver answers now
};

class CurveRefill : public ::testing::TestWithParam<RefillCase> {};

// A curve read again into its old storage holds what a new curve would:
// the new points alone, in order, whatever it held before.
TEST_P(CurveRefill, HoldsTheNewPointsAlone)
{
    const RefillCase c = GetParam();
    CWgvVertex a(0, 0, 0, 1), b(5, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    beam.SetSolverIndex(4);
    FakeSolver solver;
    for (int i = 0; i < c.read; ++i)
        solver.points[{4, 1}].push_back({0.5 * i, 10.0 - i});
    CWgvSystemVerlauf setting("M");
    CWgvVerlauf curve(&beam);
    // Old points have x from 100 and y = -1, new ones stay below x = 3 and above y = 4, so a
    // leftover cannot pass for a new point.
    for (int i = 0; i < c.before; ++i)
        curve.AddPoint(100.0 + i, -1.0);
    // The reading belongs between these two calls, and the count is checked after EndRefill. With
    // 5 points before and 3 read, two old ones must be gone by then.
    curve.BeginRefill();
    EXPECT_EQ(curve.LoadFromSolver(&solver, 1, &setting), c.read);
    curve.EndRefill();
    ASSERT_EQ(curve.GetCount(), c.read);
    for (int i = 0; i < c.read; ++i) {
        EXPECT_EQ(curve.GetX(i), 0.5 * i) << i;
        EXPECT_EQ(curve.GetY(i), 10.0 - i) << i;
    }
    // Appending goes on as usual after the refill.
    curve.AddPoint(9.0, 1.0);
    EXPECT_EQ(curve.GetCount(), c.read + 1);
    EXPECT_EQ(curve.GetX(c.read), 9.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurveRefill,
                         ::testing::Values(RefillCase{"FewerThanBefore", 5, 3}, RefillCase{"AsManyAsBefore", 3, 3},
                                           RefillCase{"MoreThanBefore", 2, 6}, RefillCase{"FromEmpty", 0, 4},
                                           RefillCase{"ToEmpty", 4, 0}),
                         [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

TEST(Curve, DeformedShapeRefillsBothLists)
{
    CWgvVertex a(0, 0, 0, 1), b(5, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    beam.SetSolverIndex(2);
    FakeSolver solver;
    solver.xiSlope[-4] = 1.0;
    solver.xiSlope[-5] = -2.0;
    CWgvSystemVerlauf setting("u+w");
    CWgvVerlauf2 shape(&beam);
    // Each list starts with 30 points, nine more than the reading brings. A y of 7 marks an old
    // one, since the new values run only from 0 to 1 and from 0 to -2.
    for (int i = 0; i < 30; ++i) {
        shape.AddPoint(i, 7.0);
        shape.AddPoint2(i, 7.0);
    }
    shape.BeginRefill();
    shape.LoadFromSolver(&solver, 1, &setting);
    shape.EndRefill();
    ASSERT_EQ(shape.GetCount(), 21);
    ASSERT_EQ(shape.GetCount2(), 21);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_NEAR(shape.GetX2(i), 0.25 * i, 1e-9) << i;
        EXPECT_NEAR(shape.GetY(i), 0.05 * i, 1e-9) << i;
        EXPECT_NEAR(shape.GetY2(i), -0.1 * i, 1e-9) << i;
    }
}

} // namespace
