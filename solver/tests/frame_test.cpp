// Textbook frames against their closed-form results.
//
// Conventions of the solver: knode coordinates y up; forces, displacements
// and reactions x right and y down, moments counter-clockwise; a beam's local
// z is its axis turned clockwise (down for a beam running to the right), so a
// beam load at alpha = pi/2 acts along z. Bending moments are positive with
// tension on the z side, N positive in tension; reactions are what the
// structure exerts on the support; the dX/dY curves are in knode axes (y up).
#include "solver/structural_system.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using solver::Status;
using solver::StructuralSystem;

namespace {

// Full double precision, while the solver's beam angles take pi to eight digits. Tests with
// slanting beams therefore need wider tolerances where the angle enters the result.
constexpr double kPi = 3.14159265358979323846;
constexpr double kAlongZ = kPi / 2;  // beam load angle: transverse, along z
constexpr double kDown = kPi / 2;    // knode force angle: downward
constexpr double kE = 2.1e5;         // MN/m2
constexpr double kIy = 1e-4;         // m4
// 2.1e5 * 1e-4 = 21 MNm2. A 6 m beam under 0.01 MN/m then sags 5 q L^4 / (384 EI) = 64.8 / 8064,
// about 8 mm.
constexpr double kEI = kE * kIy;
// The closed forms leave axial strain out, but the solver needs a finite area. With 1e3 the axial
// stiffness EA is 2.1e8 MN, against which the forces of these tests stretch a beam by next to
// nothing.
constexpr double kStiffA = 1e3;  // practically no axial strain

// Result numbers for GetXiResult, NumResult and the curve getters. The negative number asks for
// the value on the left of a position, so -Q and Q differ where a force acts. GetMinMaxResult
// counts differently: there 0 is the bending moment.
enum { M = 1, Q = 2, N = 3, DX = 4, DY = 5, U = 6, W = 7 };

// Thin layer over the solver in which load helpers write to load case 1 and a refused call is
// reported as a test failure. The order matters: knodes first, then beams, then supports and knode
// loads, because the solver refuses a support or load on a knode that no beam uses. Tests of
// refusals call s directly.
struct Frame {
    StructuralSystem s;

    short Knode(double x, double y)
    {
        short n = 0;
        EXPECT_EQ(s.CreateKnode(x, y, &n), Status::Ok);
        return n;
    }
    // The hinge flags come last here so that they can be left out, while CreateBeam takes each
    // flag directly behind its knode. Iy is passed for Iz too.
    short Beam(short a, short b, short hingeA = 0, short hingeB = 0, double Iy = kIy, double A = kStiffA)
    {
        short n = 0;
        EXPECT_EQ(s.CreateBeam(a, hingeA, b, hingeB, &n), Status::Ok);
        EXPECT_EQ(s.DefineMaterial(n, kE, 1.2e-5), Status::Ok);
        EXPECT_EQ(s.DefineCrossSection(n, A, Iy, Iy), Status::Ok);
        return n;
    }
    // Stiffness -1 means rigid, a positive value is a spring, and 0 leaves the freedom without a
    // DefineFix call. Freedoms are 1 for x, 2 for y and 6 for the rotation. Support(2, 0, 0.5, 0)
    // thus makes a single call, DefineFix(2, 2, 0.5).
    void Support(short k, double cx, double cy, double cr)
    {
        if (cx != 0.0) {
            EXPECT_EQ(s.DefineFix(k, 1, cx), Status::Ok);
        }
        if (cy != 0.0) {
            EXPECT_EQ(s.DefineFix(k, 2, cy), Status::Ok);
        }
        if (cr != 0.0) {
            EXPECT_EQ(s.DefineFix(k, 6, cr), Status::Ok);
        }
    }
    void Pinned(short k) { Support(k, -1, -1, 0); }
    void Roller(short k) { Support(k, 0, -1, 0); }
    void Clamped(short k) { Support(k, -1, -1, -1); }

    // A uniform load is the trapezoid with equal end values; q is per length of the beam, also
    // when the beam is inclined.
    void Uniform(short beam, double q, double alpha = kAlongZ)
    {
        EXPECT_EQ(s.SetBeamLoadCipo(beam, 1, q, q, alpha), Status::Ok);
    }
    void Trapezoid(short beam, double q1, double q2, double alpha = kAlongZ)
    {
        EXPECT_EQ(s.SetBeamLoadCipo(beam, 1, q1, q2, alpha), Status::Ok);
    }
    // The third argument of SetBeamLoadSingle is 0 for a force and 1 for a moment. The place a is
    // a fraction of the beam's length from A, and the solver refuses values outside 0 to 1.
    void Single(short beam, double P, double a, double alpha = kAlongZ)
    {
        EXPECT_EQ(s.SetBeamLoadSingle(beam, 1, 0, P, a, alpha), Status::Ok);
    }
    // Positive turns clockwise, against the knode moment of Moment, which is positive
    // counter-clockwise. The angle has no meaning for a moment and is given as 0.
    void PointMoment(short beam, double Mc, double a) { EXPECT_EQ(s.SetBeamLoadSingle(beam, 1, 1, Mc, a, 0.0), Status::Ok); }
    // The load rises from zero at A to its peak P at the fraction a and falls back to zero at B,
    // so its resultant is P L / 2 wherever the peak stands.
    void Tri(short beam, double P, double a, double alpha = kAlongZ)
    {
        EXPECT_EQ(s.SetBeamLoadTri(beam, 1, P, a, alpha), Status::Ok);
    }
    void Force(short k, double F, double angle) { EXPECT_EQ(s.SetKnodeLoad(k, 1, 0, F, angle), Status::Ok); }
    void Moment(short k, double m) { EXPECT_EQ(s.SetKnodeLoad(k, 1, 1, m, 0.0), Status::Ok); }

    // Hands the status back unchecked, because the kinematic tests expect a failure here.
    Status Calc() { return s.Calculate(1); }

    // xi runs from 0 at end A to 1 at end B. A negative resId reads the left value of a jump:
    // At(1, 0.3, -Q) is the shear just before a force at 0.3, At(1, 0.3, Q) just behind it.
    double At(short beam, double xi, int resId)
    {
        double v = 0.0;
        EXPECT_EQ(s.GetXiResult(beam, 1, xi, static_cast<short>(resId), &v), Status::Ok);
        return v;
    }
    // Component 0 is the horizontal force, 1 the vertical force and 2 the moment, unlike the
    // freedom numbers 1, 2 and 6 that Support uses.
    double R(short k, int component)
    {
        double v = 0.0;
        EXPECT_EQ(s.GetSupportResult(k, 1, static_cast<short>(component), &v), Status::Ok);
        return v;
    }
    double Extreme(short beam, int id, bool max)
    {
        double v = 0.0;
        // The solver's flag asks for the minimum, so max has to be turned round: true becomes 0.
        EXPECT_EQ(s.GetMinMaxResult(beam, 1, static_cast<short>(id), max ? 0 : 1, &v), Status::Ok);
        return v;
    }
};

// A check holds a function instead of a value because the table is built before a Frame exists;
// actual is run once the test has built and calculated its own.
struct Check {
    std::string what;
    std::function<double(Frame&)> actual;
    double expected;
};

// The builders run long after Cases has returned, so they capture its numbers by value; captured
// references would dangle. relTol is chosen per case, wider where the closed form or the beam
// angles are less exact than the solution.
struct TextbookCase {
    std::string name;
    std::function<void(Frame&)> build;
    std::vector<Check> checks;
    double relTol;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the
// object's bytes.
void PrintTo(const TextbookCase& c, std::ostream* os) { *os << c.name; }

// Absolute floor of the comparisons: values that should be zero.
constexpr double kFloor = 1e-12;

class Textbook : public ::testing::TestWithParam<TextbookCase> {};

TEST_P(Textbook, MatchesClosedForm)
{
    const TextbookCase& c = GetParam();
    // Each case gets its own solver object. A failed calculation ends the test here, since the
    // getters would then answer a marker and not a result.
    Frame f;
    c.build(f);
    ASSERT_EQ(f.Calc(), Status::Ok);
    for (const Check& check : c.checks) {
        const double got = check.actual(f);
        // For an expected 0.045 and relTol 1e-9 the allowed deviation is 4.5e-11 plus the floor;
        // for an expected zero the floor alone remains.
        EXPECT_NEAR(got, check.expected, c.relTol * std::fabs(check.expected) + kFloor) << c.name << ": " << check.what;
    }
}

// Builders keep their knode and beam numbers in creation order: knodes 1.., beams 1...
std::vector<TextbookCase> Cases()
{
    std::vector<TextbookCase> cases;
    // Forces in MN, lengths in m. The recurring value q L^2 / 8 is 0.01 * 36 / 8 = 0.045 MNm, and
    // the beam's whole load q L is 0.06 MN.
    const double q = 0.01, P = 0.02, L = 6.0;

    cases.push_back({"SimplySupportedUniform",
                     [=](Frame& f) {
                         // w and dY describe the same sag with opposite signs, since local z
                         // points down here and the dY curve counts upward. The extreme is asked
                         // with id 0, the bending moment in the numbering of GetMinMaxResult.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Roller(2);
                         f.Uniform(1, q);
                     },
                     {{"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, q * L * L / 8},
                      {"M max", [](Frame& f) { return f.Extreme(1, 0, true); }, q * L * L / 8},
                      {"w mid", [](Frame& f) { return f.At(1, 0.5, W); }, 5 * q * L * L * L * L / (384 * kEI)},
                      {"dY mid", [](Frame& f) { return f.At(1, 0.5, DY); }, -5 * q * L * L * L * L / (384 * kEI)},
                      {"Q at A", [](Frame& f) { return f.At(1, 0.0, Q); }, q * L / 2},
                      {"Q at B", [](Frame& f) { return f.At(1, 1.0, Q); }, -q * L / 2},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, q * L / 2},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, q * L / 2},
                      {"Rx A", [](Frame& f) { return f.R(1, 0); }, 0.0},
                      {"N", [](Frame& f) { return f.At(1, 0.3, N); }, 0.0}},
                     1e-9});

    // The same beam drawn from B to A: its z points up, so the load acts at
    // -pi/2 and sagging moments and deflections come out negative.
    cases.push_back({"SimplySupportedReversed",
                     [=](Frame& f) {
                         // Knode 1 is now the right end. dY and the reactions keep the signs of
                         // the case before, because they belong to the global axes and not to the
                         // beam's.
                         f.Knode(L, 0), f.Knode(0, 0);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Roller(2);
                         f.Uniform(1, q, -kAlongZ);
                     },
                     {{"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, -q * L * L / 8},
                      {"w mid", [](Frame& f) { return f.At(1, 0.5, W); }, -5 * q * L * L * L * L / (384 * kEI)},
                      {"dY mid", [](Frame& f) { return f.At(1, 0.5, DY); }, -5 * q * L * L * L * L / (384 * kEI)},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, q * L / 2},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, q * L / 2}},
                     1e-9});

    const double Lc = 3.0;
    cases.push_back({"CantileverTipForce",
                     [=](Frame& f) {
                         // The clamp moment is -0.02 * 3 = -0.06: the tension lies on the upper
                         // side, away from z, and the beam turns its support clockwise. The tip
                         // sinks by 0.02 * 27 / 63, about 8.6 mm.
                         f.Knode(0, 0), f.Knode(Lc, 0);
                         f.Beam(1, 2);
                         f.Clamped(1);
                         f.Force(2, P, kDown);
                     },
                     {{"tip w", [](Frame& f) { return f.At(1, 1.0, W); }, P * Lc * Lc * Lc / (3 * kEI)},
                      {"tip dY", [](Frame& f) { return f.At(1, 1.0, DY); }, -P * Lc * Lc * Lc / (3 * kEI)},
                      {"M at A", [](Frame& f) { return f.At(1, 0.0, M); }, -P * Lc},
                      {"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, -P * Lc / 2},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, P},
                      {"M A", [](Frame& f) { return f.R(1, 2); }, -P * Lc}},
                     1e-9});

    // A column clamped at its foot, pushed to the right at its head: its z
    // (the axis turned clockwise) points to the right.
    cases.push_back({"ColumnTipForce",
                     [=](Frame& f) {
                         // Angle 0 pushes to the right. Local z and the global x then point the
                         // same way, so w and dX must agree in sign as well as in size.
                         f.Knode(0, 0), f.Knode(0, Lc);
                         f.Beam(1, 2);
                         f.Clamped(1);
                         f.Force(2, P, 0.0);
                     },
                     {{"tip w", [](Frame& f) { return f.At(1, 1.0, W); }, P * Lc * Lc * Lc / (3 * kEI)},
                      {"tip dX", [](Frame& f) { return f.At(1, 1.0, DX); }, P * Lc * Lc * Lc / (3 * kEI)},
                      {"M foot", [](Frame& f) { return f.At(1, 0.0, M); }, -P * Lc},
                      {"Rx foot", [](Frame& f) { return f.R(1, 0); }, P},
                      {"M reaction", [](Frame& f) { return f.R(1, 2); }, -P * Lc}},
                     1e-9});

    const double M0 = 0.01;
    cases.push_back({"CantileverTipMoment",
                     [=](Frame& f) {
                         // A counter-clockwise moment at the right end pulls on the lower side, so
                         // M is +0.01 along the whole beam while the tip rises: w is -0.01 * 9 /
                         // 42, about -2.1 mm. No shear arises, hence no vertical reaction.
                         f.Knode(0, 0), f.Knode(Lc, 0);
                         f.Beam(1, 2);
                         f.Clamped(1);
                         f.Moment(2, M0);
                     },
                     {{"M along", [](Frame& f) { return f.At(1, 0.3, M); }, M0},
                      {"tip w", [](Frame& f) { return f.At(1, 1.0, W); }, -M0 * Lc * Lc / (2 * kEI)},
                      {"w mid", [](Frame& f) { return f.At(1, 0.5, W); }, -M0 * Lc * Lc / (8 * kEI)},
                      {"M A", [](Frame& f) { return f.R(1, 2); }, M0},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, 0.0}},
                     1e-9});

    const double Lf = 5.0;
    // These two are constexpr so that the check lambdas without a capture may use them; a plain
    // const double could not be read there. They are the load's distances from A and B as
    // fractions and must add up to 1.
    constexpr double a = 0.3, b = 0.7;
    cases.push_back({"FixedFixedPointOffCentre",
                     [=](Frame& f) {
                         // The shear left of the load is 0.02 * 0.49 * 1.6 = 0.01568 and right of
                         // it 0.01568 - 0.02 = -0.00432. Both are read at the same xi, told apart
                         // only by the sign of the result number.
                         f.Knode(0, 0), f.Knode(Lf, 0);
                         f.Beam(1, 2);
                         f.Clamped(1), f.Clamped(2);
                         f.Single(1, P, a);
                     },
                     {{"M A", [](Frame& f) { return f.At(1, 0.0, M); }, -P * a * b * b * Lf},
                      {"M B", [](Frame& f) { return f.At(1, 1.0, M); }, -P * a * a * b * Lf},
                      {"M at load", [](Frame& f) { return f.At(1, a, M); }, 2 * P * a * a * b * b * Lf},
                      {"Q left of load", [](Frame& f) { return f.At(1, a, -Q); }, P * b * b * (1 + 2 * a)},
                      {"Q right of load", [](Frame& f) { return f.At(1, a, Q); }, P * b * b * (1 + 2 * a) - P},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, P * b * b * (1 + 2 * a)},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, P * a * a * (1 + 2 * b)},
                      {"w at load", [](Frame& f) { return f.At(1, a, W); },
                       P * std::pow(a * Lf, 3) * std::pow(b * Lf, 3) / (3 * kEI * Lf * Lf * Lf)}},
                     1e-9});

    cases.push_back({"ProppedCantileverUniform",
                     [=](Frame& f) {
                         // The clamp draws load to itself: 5/8 of 0.06 is 0.0375 at A against
                         // 0.0225 at B. At midspan the simple beam's 0.045 loses half of the clamp
                         // moment, which leaves 0.0225.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Clamped(1), f.Roller(2);
                         f.Uniform(1, q);
                     },
                     {{"M A", [](Frame& f) { return f.At(1, 0.0, M); }, -q * L * L / 8},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, 5 * q * L / 8},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, 3 * q * L / 8},
                      {"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, q * L * L / 16}},
                     1e-9});

    cases.push_back({"TwoSpanUniform",
                     [=](Frame& f) {
                         // By symmetry the beam does not turn over the middle support, so each
                         // span acts as the propped cantilever above. The reactions 0.0225 + 0.075
                         // + 0.0225 add up to the load of both spans, 0.12.
                         f.Knode(0, 0), f.Knode(L, 0), f.Knode(2 * L, 0);
                         f.Beam(1, 2), f.Beam(2, 3);
                         f.Pinned(1), f.Roller(2), f.Roller(3);
                         f.Uniform(1, q), f.Uniform(2, q);
                     },
                     {{"M middle", [](Frame& f) { return f.At(1, 1.0, M); }, -q * L * L / 8},
                      {"M middle right", [](Frame& f) { return f.At(2, 0.0, M); }, -q * L * L / 8},
                      {"R middle", [](Frame& f) { return f.R(2, 1); }, 5 * q * L / 4},
                      {"R end", [](Frame& f) { return f.R(1, 1); }, 3 * q * L / 8},
                      {"R other end", [](Frame& f) { return f.R(3, 1); }, 3 * q * L / 8}},
                     1e-9});

    // Portal: feet 1 (0,0) and 4 (l,0), corners 2 (0,h) and 3 (l,h); beams
    // 1: 1-2 column, 2: 2-3 girder, 3: 4-3 column. k = Ib h / (Ic l) = 1.
    const double h = 4.0, l = 6.0, Ic = 2e-4, Ib = 3e-4, k = Ib * h / (Ic * l), H = 0.05;
    // Both columns run from foot to corner, so xi = 0 is the foot in each and their z points to
    // the right. Beam 3 therefore starts at knode 4. The lambda is copied into the builders that
    // use it.
    auto portal = [=](Frame& f, bool clamped) {
        f.Knode(0, 0), f.Knode(0, h), f.Knode(l, h), f.Knode(l, 0);
        f.Beam(1, 2, 0, 0, Ic), f.Beam(2, 3, 0, 0, Ib), f.Beam(4, 3, 0, 0, Ic);
        if (clamped)
            f.Clamped(1), f.Clamped(4);
        else
            f.Pinned(1), f.Pinned(4);
    };
    cases.push_back({"PortalClampedHorizontal",
                     [=](Frame& f) {
                         // Foot moment 0.2 * 4 / 14 = 0.0571 and corner moment 0.2 * 3 / 14 =
                         // 0.0429 add up to 0.1, the column's share H / 2 times its height.
                         // Absolute values are compared because the signs follow each beam's own
                         // z.
                         portal(f, true);
                         f.Force(2, H, 0.0);
                     },
                     {{"|M| foot", [](Frame& f) { return std::fabs(f.At(1, 0.0, M)); },
                       H * h * (3 * k + 1) / (2 * (6 * k + 1))},
                      {"|M| other foot", [](Frame& f) { return std::fabs(f.At(3, 0.0, M)); },
                       H * h * (3 * k + 1) / (2 * (6 * k + 1))},
                      {"|M| corner", [](Frame& f) { return std::fabs(f.At(2, 0.0, M)); }, H * h * 3 * k / (2 * (6 * k + 1))},
                      {"Rx sum", [](Frame& f) { return f.R(1, 0) + f.R(4, 0); }, H},
                      {"Rx foot", [](Frame& f) { return f.R(1, 0); }, H / 2}},
                     1e-5});
    cases.push_back({"PortalPinnedHorizontal",
                     [=](Frame& f) {
                         // Without foot moments each column's share H / 2 gives the corner H h / 2
                         // = 0.1. The overturning moment H h is carried by the pair of vertical
                         // reactions 6 m apart, 0.2 / 6 = 0.0333 up and down.
                         portal(f, false);
                         f.Force(2, H, 0.0);
                     },
                     {{"|M| corner", [](Frame& f) { return std::fabs(f.At(2, 0.0, M)); }, H * h / 2},
                      {"|M| other corner", [](Frame& f) { return std::fabs(f.At(2, 1.0, M)); }, H * h / 2},
                      {"M foot", [](Frame& f) { return f.At(1, 0.0, M); }, 0.0},
                      {"Ry windward", [](Frame& f) { return f.R(1, 1); }, -H * h / l},  // lifts
                      {"Ry leeward", [](Frame& f) { return f.R(4, 1); }, H * h / l},
                      {"Rx foot", [](Frame& f) { return f.R(1, 0); }, H / 2}},
                     1e-5});
    cases.push_back({"PortalClampedVertical",
                     [=](Frame& f) {
                         // With k = 1 the corner takes -0.36 / 18 = -0.02 and the foot half of
                         // that, 0.01. The thrust follows from the column: (0.02 + 0.01) / 4 =
                         // 0.0075.
                         portal(f, true);
                         f.Uniform(2, q);
                     },
                     {{"M corner", [](Frame& f) { return f.At(2, 0.0, M); }, -q * l * l / (6 * (k + 2))},
                      {"M other corner", [](Frame& f) { return f.At(2, 1.0, M); }, -q * l * l / (6 * (k + 2))},
                      {"M mid", [](Frame& f) { return f.At(2, 0.5, M); }, q * l * l / 8 - q * l * l / (6 * (k + 2))},
                      {"|M| foot", [](Frame& f) { return std::fabs(f.At(1, 0.0, M)); }, q * l * l / (12 * (k + 2))},
                      {"|Rx| foot", [](Frame& f) { return std::fabs(f.R(1, 0)); }, q * l * l / (4 * h * (k + 2))},
                      {"Ry foot", [](Frame& f) { return f.R(1, 1); }, q * l / 2}},
                     1e-5});
    cases.push_back({"PortalPinnedVertical",
                     [=](Frame& f) {
                         // The corner moment is -0.36 / 20 = -0.018, and with no moment at the
                         // foot the thrust is 0.018 / 4 = 0.0045. No horizontal load acts, so the
                         // two thrusts must cancel.
                         portal(f, false);
                         f.Uniform(2, q);
                     },
                     {{"M corner", [](Frame& f) { return f.At(2, 0.0, M); }, -q * l * l / (4 * (2 * k + 3))},
                      {"|Rx| foot", [](Frame& f) { return std::fabs(f.R(1, 0)); }, q * l * l / (4 * h * (2 * k + 3))},
                      {"Rx feet balance", [](Frame& f) { return f.R(1, 0) + f.R(4, 0); }, 0.0},
                      {"Ry foot", [](Frame& f) { return f.R(4, 1); }, q * l / 2}},
                     1e-5});

    // The four hinge variants between two clamps under a uniform load.
    struct Hinge {
        // The hinge flags at A and B with the end moments and the reaction at A that follow from
        // them. The remaining checks are derived from these numbers by statics.
        const char* name;
        short ha, hb;
        double mA, mB, ryA;
    } hinges[] = {
        {"HingeNone", 0, 0, -q * L * L / 12, -q * L * L / 12, q * L / 2},
        {"HingeA", 1, 0, 0.0, -q * L * L / 8, 3 * q * L / 8},
        {"HingeB", 0, 1, -q * L * L / 8, 0.0, 5 * q * L / 8},
        {"HingeAB", 1, 1, 0.0, 0.0, q * L / 2},
    };
    for (const Hinge& hv : hinges) {
        cases.push_back({std::string(hv.name) + "Uniform",
                         [=](Frame& f) {
                             // Capturing by value copies the whole table row that hv refers to, so
                             // the builder does not depend on the local array. The supports stay
                             // clamped in the four variants; only the beam's end lets go of its
                             // knode.
                             f.Knode(0, 0), f.Knode(L, 0);
                             f.Beam(1, 2, hv.ha, hv.hb);
                             f.Clamped(1), f.Clamped(2);
                             f.Uniform(1, q);
                         },
                         {{"M A", [](Frame& f) { return f.At(1, 0.0, M); }, hv.mA},
                          {"M B", [](Frame& f) { return f.At(1, 1.0, M); }, hv.mB},
                          {"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, q * L * L / 8 + (hv.mA + hv.mB) / 2},
                          {"Ry A", [](Frame& f) { return f.R(1, 1); }, hv.ryA},
                          {"Ry sum", [](Frame& f) { return f.R(1, 1) + f.R(2, 1); }, q * L},
                          {"M reaction A", [](Frame& f) { return f.R(1, 2); }, hv.mA}},
                         1e-9});
    }
    // Single force on a beam hinged at A (a propped cantilever).
    cases.push_back({"HingeASingle",
                     [=](Frame& f) {
                         // The reaction at A is 0.02 * 0.49 * 2.3 / 2 = 0.01127. Moments about B
                         // confirm the other value: 0.01127 * 5 - 0.02 * 3.5 = -0.01365.
                         f.Knode(0, 0), f.Knode(Lf, 0);
                         f.Beam(1, 2, 1, 0);
                         f.Clamped(1), f.Clamped(2);
                         f.Single(1, P, a);
                     },
                     {{"Ry A", [](Frame& f) { return f.R(1, 1); }, P * b * b * (2 + a) / 2},
                      {"M B", [](Frame& f) { return f.At(1, 1.0, M); }, -P * a * b * (1 + a) * Lf / 2}},
                     1e-9});

    // A truss of pendulum bars: every knode has hinged ends only. Bar 2
    // falls to the right, so its angle uses 6.2831854 for 2 pi.
    cases.push_back({"TrussOfPendulumBars",
                     [=](Frame& f) {
                         // At the top knode the two diagonals at 45 degrees carry the load in
                         // compression, 0.02 / 1.4142 = 0.01414 each; the chord ties their feet
                         // together with 0.01. The knode rotations have no stiffness, which the
                         // solver accepts because no moment acts on them.
                         f.Knode(0, 0), f.Knode(4, 0), f.Knode(2, 2);
                         f.Beam(1, 3, 1, 1), f.Beam(3, 2, 1, 1), f.Beam(1, 2, 1, 1);
                         f.Pinned(1), f.Roller(2);
                         f.Force(3, P, kDown);
                     },
                     {{"N diagonal", [](Frame& f) { return f.At(1, 0.5, N); }, -P / std::sqrt(2.0)},
                      {"N other diagonal", [](Frame& f) { return f.At(2, 0.5, N); }, -P / std::sqrt(2.0)},
                      {"N chord", [](Frame& f) { return f.At(3, 0.5, N); }, P / 2},
                      {"M", [](Frame& f) { return f.At(1, 0.5, M); }, 0.0},
                      {"Ry", [](Frame& f) { return f.R(2, 1); }, P / 2}},
                     1e-6});  // the falling diagonal's angle takes pi to eight digits

    // Springs.
    const double ky = 0.5, kr = 3.0;
    cases.push_back({"SpringSupportY",
                     [=](Frame& f) {
                         // The support forces follow from statics alone, so the spring changes
                         // none of them. It only lets end B sink by 0.03 / 0.5 = 0.06 m, which dY
                         // counts as negative.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Support(2, 0, ky, 0);
                         f.Uniform(1, q);
                     },
                     {{"dY B", [](Frame& f) { return f.At(1, 1.0, DY); }, -(q * L / 2) / ky},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, q * L / 2},
                      {"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, q * L * L / 8}},
                     1e-9});
    cases.push_back({"SpringSupportRotation",
                     [=](Frame& f) {
                         // The clamp moment 0.06 turns the spring by 0.06 / 3 = 0.02 rad. Over the
                         // 3 m of the beam this adds 0.06 m to the bending deflection of about 8.6
                         // mm.
                         f.Knode(0, 0), f.Knode(Lc, 0);
                         f.Beam(1, 2);
                         f.Support(1, -1, -1, kr);
                         f.Force(2, P, kDown);
                     },
                     {{"tip w", [](Frame& f) { return f.At(1, 1.0, W); },
                       P * Lc * Lc * Lc / (3 * kEI) + P * Lc * Lc / kr},
                      {"M A", [](Frame& f) { return f.R(1, 2); }, -P * Lc}},
                     1e-9});

    // Inclined rafter (0,0)-(4,3), pinned at A, roller at B, loaded by a
    // global vertical load per length of the rafter: alpha between the axis
    // and the downward vertical has cos = -0.6 and sin = 0.8.
    const double alphaV = kPi - std::atan2(0.8, 0.6);
    cases.push_back({"InclinedUniform",
                     [=](Frame& f) {
                         // The rafter is 5 m long and carries 5 q, half at each end. Only the part
                         // 0.8 q across the axis bends it; the part 0.6 q along the axis gives N
                         // from -1.5 q at A to 1.5 q at B.
                         f.Knode(0, 0), f.Knode(4, 3);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Roller(2);
                         f.Uniform(1, q, alphaV);
                     },
                     {{"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, 0.8 * q * 25 / 8},
                      {"N at A", [](Frame& f) { return f.At(1, 0.0, N); }, -1.5 * q},
                      {"N at B", [](Frame& f) { return f.At(1, 1.0, N); }, 1.5 * q},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, 2.5 * q},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, 2.5 * q},
                      {"Rx A", [](Frame& f) { return f.R(1, 0); }, 0.0}},
                     1e-9});
    const double p1 = 0.01, p2 = 0.03;
    // Moments about A: the load's lever is 0.8 s and that of B is 4 m, so RB is 0.2 times the
    // integral of p(s) s over the 5 m. The constant part gives 12.5 p1, the rising part 125 / 15
    // (p2 - p1); together RB = 0.0583.
    const double RB = 0.2 * (12.5 * p1 + 125.0 / 15.0 * (p2 - p1));
    cases.push_back({"InclinedTrapezoid",
                     [=](Frame& f) {
                         // The total load is 5 * 0.04 / 2 = 0.1, which leaves 0.0417 for A. N is
                         // then 0.6 * 0.0583 = 0.035 at B and 0.035 - 0.06 = -0.025 at A.
                         f.Knode(0, 0), f.Knode(4, 3);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Roller(2);
                         f.Trapezoid(1, p1, p2, alphaV);
                     },
                     {{"M mid", [](Frame& f) { return f.At(1, 0.5, M); },
                       0.8 * 25 * (p1 * (1 - 0.75 + 0.125) + p2 * (0.5 - 0.125)) / 6},
                      {"N at B", [](Frame& f) { return f.At(1, 1.0, N); }, 0.6 * RB},
                      {"N at A", [](Frame& f) { return f.At(1, 0.0, N); }, 0.6 * RB - 0.6 * 5 * (p1 + p2) / 2},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, RB},
                      {"Ry sum", [](Frame& f) { return f.R(1, 1) + f.R(2, 1); }, 5 * (p1 + p2) / 2},
                      {"Rx A", [](Frame& f) { return f.R(1, 0); }, 0.0}},
                     1e-9});

    // Triangle with the peak at midspan.
    cases.push_back({"TriangleMidClamped",
                     [=](Frame& f) {
                         // The end moments are 5 * 0.36 / 96 = 0.01875 and each support takes half
                         // of the resultant q L / 2, that is 0.015.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Clamped(1), f.Clamped(2);
                         f.Tri(1, q, 0.5);
                     },
                     {{"M A", [](Frame& f) { return f.At(1, 0.0, M); }, -5 * q * L * L / 96},
                      {"M B", [](Frame& f) { return f.At(1, 1.0, M); }, -5 * q * L * L / 96},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, q * L / 4}},
                     1e-9});
    cases.push_back({"TriangleMidSimple",
                     [=](Frame& f) {
                         // At the quarter point the load has grown to q / 2, so q L / 16 of it
                         // lies to the left. The shear there is 0.015 - 0.00375 = 0.01125.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Roller(2);
                         f.Tri(1, q, 0.5);
                     },
                     {{"M mid", [](Frame& f) { return f.At(1, 0.5, M); }, q * L * L / 12},
                      {"w mid", [](Frame& f) { return f.At(1, 0.5, W); }, q * std::pow(L, 4) / (120 * kEI)},
                      {"Q quarter", [](Frame& f) { return f.At(1, 0.25, Q); }, q * L / 4 - q * L / 16}},
                     1e-9});
    const double at = 0.3;
    cases.push_back({"TriangleOffCentreClamped",
                     [=](Frame& f) {
                         // For a peak at 0.5 the brackets become 3.125, 3.125 and 5, which gives 5
                         // q L^2 / 96 and q L / 4 as in the case with the peak at midspan. With
                         // 0.3 the moment at A becomes the larger one.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Clamped(1), f.Clamped(2);
                         f.Tri(1, q, at);
                     },
                     {{"M A", [](Frame& f) { return f.At(1, 0.0, M); },
                       -q * L * L * (3 + 3 * at - 7 * at * at + 3 * at * at * at) / 60},
                      {"M B", [](Frame& f) { return f.At(1, 1.0, M); },
                       -q * L * L * (2 + 2 * at + 2 * at * at - 3 * at * at * at) / 60},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, q * L * (7 - 3 * at - 3 * at * at + 2 * at * at * at) / 20},
                      {"w B", [](Frame& f) { return f.At(1, 1.0, W); }, 0.0}},
                     1e-9});

    // Clockwise point moment on a simply supported beam.
    const double Mc = 0.012;
    cases.push_back({"PointMomentSimple",
                     [=](Frame& f) {
                         // The supports answer with the couple Mc / L = 0.002, down at A and up at
                         // B. The moment falls to -0.002 * 1.8 = -0.0036 and jumps by 0.012 to
                         // 0.0084, so both sides are read at the same xi.
                         f.Knode(0, 0), f.Knode(L, 0);
                         f.Beam(1, 2);
                         f.Pinned(1), f.Roller(2);
                         f.PointMoment(1, Mc, a);
                     },
                     {{"M left", [](Frame& f) { return f.At(1, a, -M); }, -Mc * a},
                      {"M right", [](Frame& f) { return f.At(1, a, M); }, Mc * b},
                      {"Ry A", [](Frame& f) { return f.R(1, 1); }, -Mc / L},
                      {"Ry B", [](Frame& f) { return f.R(2, 1); }, Mc / L},
                      {"Q", [](Frame& f) { return f.At(1, 0.8, Q); }, -Mc / L}},
                     1e-9});
    return cases;
}

// The case name becomes part of the test's name, so it must be unique in the table and consist of
// characters that GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Frames, Textbook, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TextbookCase>& info) { return info.param.name; });

// ------------------------------------------------ loads against equivalents

// Compares every result curve of two calculated frames at the same places.
void ExpectSameCurves(Frame& f1, short beam1, double xi0, double xi1, Frame& f2, short beam2, double relTol,
                      const char* what)
{
    // Covers the seven curves, each asked from both sides, so that jumps are compared too and not
    // only the values behind them.
    for (int id : {M, Q, N, W, U, DX, DY}) {
        for (int k = 0; k <= 5; ++k) {
            // Six places spread over the part xi0 to xi1 of the first beam are set against the
            // whole second beam. For the part from 0.25 to 1, step 2 compares xi = 0.55 with xi =
            // 0.4.
            const double xi = xi0 + (xi1 - xi0) * k / 5.0;
            const double xi2 = k / 5.0;
            for (int side : {-1, 1}) {
                // At a part's ends only the side inside the part is the same.
                if ((k == 0 && side < 0 && xi0 > 0.0) || (k == 5 && side > 0 && xi1 < 1.0))
                    continue;
                const double v1 = f1.At(beam1, xi, side * id);
                const double v2 = f2.At(beam2, xi2, side * id);
                // The added 1e-6 is scaled by relTol as well, so values near zero must agree to
                // 1e-15 with relTol 1e-9 and to 1e-14 with 1e-8.
                EXPECT_NEAR(v1, v2, relTol * (std::fabs(v2) + 1e-6)) << what << " id " << id << " xi " << xi;
            }
        }
    }
}

TEST(Loads, TriangleAtEndEqualsTrapezoid)
{
    const double L = 5.0, P = 0.02;
    // With the peak at an end, one flank of the triangle has no length. The load must then be the
    // trapezoid from 0 to P for a = 1, or from P to 0 for a = 0.
    for (double a : {1.0, 0.0}) {
        // The counter's two bits are the hinge flags, the lower one for end A and the higher one
        // for end B; 0 to 3 gives the four combinations.
        for (int hinges = 0; hinges < 4; ++hinges) {
            Frame tri, trap;
            for (Frame* f : {&tri, &trap}) {
                f->Knode(0, 0), f->Knode(L, 0);
                f->Beam(1, 2, hinges & 1, (hinges >> 1) & 1);
                f->Clamped(1), f->Clamped(2);
            }
            tri.Tri(1, P, a);
            trap.Trapezoid(1, a == 1.0 ? 0.0 : P, a == 1.0 ? P : 0.0);
            ASSERT_EQ(tri.Calc(), Status::Ok);
            ASSERT_EQ(trap.Calc(), Status::Ok);
            ExpectSameCurves(tri, 1, 0.0, 1.0, trap, 1, 1e-9, a == 1.0 ? "peak at B" : "peak at A");
            for (int c = 0; c < 3; ++c)
                for (short k : {1, 2})
                    EXPECT_NEAR(tri.R(k, c), trap.R(k, c), 1e-12) << "hinges " << hinges;
        }
    }
}

// A point moment on a beam equals a knode moment where the beam is split.
TEST(Loads, PointMomentEqualsSplitBeamWithKnodeMoment)
{
    const double L = 6.0, Mc = 0.015;
    for (double a : {0.25, 0.5, 0.75}) {
        for (bool clamped : {false, true}) {
            for (int hinges = 0; hinges < 4; ++hinges) {
                // The two bits are taken apart once and used for both frames. The pinned beam is
                // run without hinges only, the clamped one with the four combinations, which makes
                // 15 pairs of frames.
                const short ha = hinges & 1, hb = (hinges >> 1) & 1;
                if (!clamped && hinges != 0)
                    continue;
                Frame one, split;
                one.Knode(0, 0), one.Knode(L, 0);
                one.Beam(1, 2, ha, hb);
                // The middle knode stands exactly where the moment acts on the undivided beam. The
                // hinges go to the outer ends alone; one at the middle would break the beam's
                // continuity and with it the comparison.
                split.Knode(0, 0), split.Knode(a * L, 0), split.Knode(L, 0);
                split.Beam(1, 2, ha, 0), split.Beam(2, 3, 0, hb);
                for (Frame* f : {&one, &split}) {
                    if (clamped)
                        f->Clamped(1), f->Clamped(f == &one ? 2 : 3);
                    else
                        f->Pinned(1), f->Roller(f == &one ? 2 : 3);
                }
                one.PointMoment(1, Mc, a);
                split.Moment(2, -Mc);  // knode moments turn counter-clockwise
                ASSERT_EQ(one.Calc(), Status::Ok);
                ASSERT_EQ(split.Calc(), Status::Ok);
                // Part 1 covers xi from 0 to a of the whole beam, part 2 the rest. At the place of
                // the moment the helper leaves out the side that lies beyond the part, where M
                // differs by Mc.
                ExpectSameCurves(one, 1, 0.0, a, split, 1, 1e-8, "left part");
                ExpectSameCurves(one, 1, a, 1.0, split, 2, 1e-8, "right part");
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(one.R(1, c), split.R(1, c), 1e-12);
                    // End B is knode 2 in the undivided beam but knode 3 in the split one.
                    EXPECT_NEAR(one.R(2, c), split.R(3, c), 1e-12);
                }
            }
        }
    }
}

// ---------------------------------------------------------- kinematics

struct KinematicCase {
    // A name and a builder suffice, since the expected outcome is the same for each case. The
    // builder must create knode 1 and beam 1, which the test asks for results.
    const char* name;
    std::function<void(Frame&)> build;
};

class Kinematic : public ::testing::TestWithParam<KinematicCase> {};

TEST_P(Kinematic, CalculateFailsAndGettersAnswerNoValue)
{
    Frame f;
    GetParam().build(f);
    // After a refused solution the getters still answer Ok for valid arguments. DBL_MIN, the
    // smallest normal positive double, marks that there is no value, which keeps it apart from a
    // true zero result; the comparison is therefore exact.
    EXPECT_EQ(f.Calc(), Status::Kinematic);
    double v = 0.0;
    EXPECT_EQ(f.s.GetXiResult(1, 1, 0.5, M, &v), Status::Ok);
    EXPECT_EQ(v, DBL_MIN);
    EXPECT_EQ(f.s.GetSupportResult(1, 1, 1, &v), Status::Ok);
    EXPECT_EQ(v, DBL_MIN);
    EXPECT_EQ(f.s.GetMinMaxResult(1, 1, 0, 0, &v), Status::Ok);
    EXPECT_EQ(v, DBL_MIN);
    // Starting from -1 shows that the zero has really been written and is not the variable's own
    // start value.
    short count = -1;
    EXPECT_EQ(f.s.NumResult(1, 1, M, &count), Status::Ok);
    EXPECT_EQ(count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Kinematic,
    ::testing::Values(
        KinematicCase{"NoSupport",
                      [](Frame& f) {
                          // Nothing holds the beam, so it can shift both ways and turn.
                          f.Knode(0, 0), f.Knode(4, 0);
                          f.Beam(1, 2);
                          f.Uniform(1, 0.01);
                      }},
        KinematicCase{"NothingHoldsX",
                      [](Frame& f) {
                          // The load is vertical and does not push along x, yet the free sliding
                          // must still be reported.
                          f.Knode(0, 0), f.Knode(4, 0);
                          f.Beam(1, 2);
                          f.Roller(1), f.Roller(2);
                          f.Uniform(1, 0.01);
                      }},
        KinematicCase{"ThreeHingesInLine",
                      [](Frame& f) {
                          // The hinge lies on the line between the two pins. At first order it can
                          // move across that line without stretching a beam, and the force pushes
                          // it exactly that way.
                          f.Knode(0, 0), f.Knode(3, 0), f.Knode(6, 0);
                          f.Beam(1, 2, 0, 1), f.Beam(2, 3, 1, 0);
                          f.Pinned(1), f.Pinned(3);
                          f.Force(2, 0.01, kDown);
                      }},
        KinematicCase{"PendulumColumnPushedSideways",
                      [](Frame& f) {
                          // Hinged at both ends, the column can swing about its foot, and nothing
                          // at the head resists the sideways force.
                          f.Knode(0, 0), f.Knode(0, 3);
                          f.Beam(1, 2, 1, 1);
                          f.Pinned(1);
                          f.Force(2, 0.01, 0.0);
                      }},
        KinematicCase{"MomentOnHingedKnode",
                      [](Frame& f) {
                          // Both beams are hinged at knode 2, so no stiffness takes up the moment
                          // there. The same frame with a force in place of the moment is solvable,
                          // as the next test shows.
                          f.Knode(0, 0), f.Knode(3, 0), f.Knode(6, 0);
                          f.Beam(1, 2, 0, 1), f.Beam(2, 3, 1, 0);
                          f.Clamped(1), f.Clamped(3);
                          f.Moment(2, 0.01);
                      }},
        KinematicCase{"PortalWithFourHinges",
                      [](Frame& f) {
                          // The hinges sit at the two feet and at both ends of the girder. The
                          // columns can tilt together, and the force at the corner sets off just
                          // this sway.
                          f.Knode(0, 0), f.Knode(0, 4), f.Knode(6, 4), f.Knode(6, 0);
                          f.Beam(1, 2, 1, 0), f.Beam(2, 3, 1, 1), f.Beam(4, 3, 1, 0);
                          f.Pinned(1), f.Pinned(4);
                          f.Force(2, 0.01, 0.0);
                      }}),
    [](const ::testing::TestParamInfo<KinematicCase>& info) { return std::string(info.param.name); });

TEST(Kinematics, UnloadedHingedKnodeRotationIsRegularised)
{
    // Two beams hinged at the middle knode of a clamped pair: stable, and the
    // middle knode's rotation has no stiffness but carries no load.
    Frame f;
    f.Knode(0, 0), f.Knode(3, 0), f.Knode(6, 0);
    f.Beam(1, 2, 0, 1), f.Beam(2, 3, 1, 0);
    f.Clamped(1), f.Clamped(3);
    f.Force(2, 0.01, kDown);
    ASSERT_EQ(f.Calc(), Status::Ok);
    // Two equal cantilevers of 3 m share the force, 0.005 each, which gives -0.005 * 3 = -0.015 at
    // the clamp.
    EXPECT_NEAR(f.R(1, 1), 0.005, 1e-12);
    EXPECT_NEAR(f.At(1, 0.0, M), -0.015, 1e-12);
    const solver::Vector* u = f.s.Model().Solution();
    ASSERT_NE(u, nullptr);
    // Each knode has three equations in the order x, y, rotation, so knode 2 owns numbers 4 to 6.
    // The rotation without stiffness must come out as exactly zero.
    EXPECT_EQ((*u)(6), 0.0);  // rotation of knode 2
}

// ------------------------------------------------------ whole-frame checks

// Global equilibrium of a random frame: the reactions add up to the loads,
// forces and moments about the origin.
TEST(Frames, RandomFrameIsInEquilibrium)
{
    // The fixed seed makes the twenty frames repeatable. A draw added, removed or moved further
    // down changes the frames that follow it.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        Frame f;
        const int cols = 4, rows = 3;
        std::vector<std::pair<double, double>> xy;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // A grid of 4 m by 3 m whose knodes are shifted by up to 1 m to the right and
                // upward, so that the beams are generally neither level nor upright.
                xy.emplace_back(c * 4.0 + u01(rng), r * 3.0 + u01(rng));
                f.Knode(xy.back().first, xy.back().second);
            }
        // Knode numbers run along the rows from 1, in the order of creation above: id(1, 2) = 1 *
        // 4 + 2 + 1 = 7.
        auto id = [&](int r, int c) { return static_cast<short>(r * cols + c + 1); };
        // Continuous columns, girders and braces with random hinges; the
        // first column is clamped, so the frame stays stable.
        std::vector<std::pair<short, short>> beams;
        std::vector<bool> hinged;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Girders start at the second row, columns join neighbouring rows, and a field
                // gets a brace with probability 0.3. The flag pushed along with each beam says
                // whether its ends may be hinged, so the two vectors must stay the same length.
                if (c + 1 < cols && r > 0)
                    beams.emplace_back(id(r, c), id(r, c + 1)), hinged.push_back(true);
                if (r + 1 < rows)
                    beams.emplace_back(id(r, c), id(r + 1, c)), hinged.push_back(false);
                if (r + 1 < rows && c + 1 < cols && u01(rng) < 0.3)
                    beams.emplace_back(id(r, c), id(r + 1, c + 1)), hinged.push_back(true);
            }
        for (size_t i = 0; i < beams.size(); ++i) {
            const bool ha = hinged[i] && u01(rng) < 0.3, hb = hinged[i] && u01(rng) < 0.3;
            f.Beam(beams[i].first, beams[i].second, ha, hb, 1e-4 * (0.5 + u01(rng)), 0.01);
        }
        for (int c = 0; c < cols; ++c) {
            // For the first column the condition stops at c > 0, so its foot is rigid. Another
            // foot stands with probability 0.3 on a vertical spring of stiffness 50; below, it
            // gets a rigid rotation with probability one half.
            const double spring = c > 0 && u01(rng) < 0.3 ? 50.0 : -1.0;
            f.Support(id(0, c), -1, spring, c == 0 || u01(rng) < 0.5 ? -1 : 0);
        }

        double fx = 0, fy = 0, mo = 0;  // totals: y down, moments ccw about the origin
        // Collects the applied loads independently of the solver. The moment counts
        // counter-clockwise with y up: a force of 1 downward at x = 2 adds -2, a force of 1 to the
        // right at y = 3 adds -3.
        auto forceAt = [&](double x, double yUp, double Fx, double FyDown) {
            fx += Fx, fy += FyDown;
            mo += x * (-FyDown) - yUp * Fx;
        };
        for (size_t i = 0; i < beams.size(); ++i) {
            const short beam = static_cast<short>(i + 1);
            const auto [xa, ya] = xy[beams[i].first - 1];
            const auto [xb, yb] = xy[beams[i].second - 1];
            const double L = std::hypot(xb - xa, yb - ya);
            // The knode coordinates have y up, the forces y down, hence the changed sign of ey.
            // For a beam to the right the axis is (1, 0) and z becomes (0, 1), which is downward.
            const double ex = (xb - xa) / L, ey = -(yb - ya) / L;  // axis in y-down axes
            const double zx = -ey, zy = ex;                        // axis turned clockwise (on screen)
            // Splits a load into cos(alpha) along the axis and sin(alpha) along z, as the solver
            // measures alpha, and applies it at the point xi of the beam.
            auto along = [&](double alpha, double P, double xi) {
                const double Fx = std::sin(alpha) * P * zx + std::cos(alpha) * P * ex;
                const double Fy = std::sin(alpha) * P * zy + std::cos(alpha) * P * ey;
                forceAt(xa + xi * (xb - xa), ya + xi * (yb - ya), Fx, Fy);
            };
            const double alpha = 2 * kPi * u01(rng), P = 0.01 * (u01(rng) - 0.3), a = u01(rng);
            // In each fourth trial all beams get the trapezoid and the triangle together; in the
            // others the kind of load changes from beam to beam by its index.
            switch (trial % 4 == 0 ? 3 : static_cast<int>(i % 4)) {
            case 0:
                f.Uniform(beam, P, alpha);
                along(alpha, P * L, 0.5);
                break;
            case 1:
                f.Single(beam, P, a, alpha);
                along(alpha, P, a);
                break;
            case 2:
                f.PointMoment(beam, P, a);
                mo -= P;  // clockwise
                break;
            default: {
                // Linear and triangular loads: resultant at the centroid.
                const double q2 = P * 1.7;
                f.Trapezoid(beam, P, q2, alpha);
                // The centroid of a trapezoid from P to q2 lies at (P + 2 q2) / (3 (P + q2)). With
                // q2 = 1.7 P this is 4.4 / 8.1 = 0.543, independent of P.
                along(alpha, L * (P + q2) / 2, (P + 2 * q2) / (3 * (P + q2)));
                f.Tri(beam, P, a, alpha);
                // The centroid of the triangle is the mean of its corners 0, a and 1, so a peak at
                // A puts the resultant at one third of the length.
                along(alpha, L * P / 2, (1 + a) / 3);
            }
            }
        }
        // Loads knodes 1, 4, 7 and 10 with a force and a moment each. Knode 1 and knode 4 are
        // feet, so loads that go straight into a support are covered too.
        for (int k = 1; k <= rows * cols; k += 3) {
            const double F = 0.02 * (u01(rng) - 0.5), angle = 2 * kPi * u01(rng), m = 0.01 * (u01(rng) - 0.5);
            f.Force(static_cast<short>(k), F, angle);
            f.Moment(static_cast<short>(k), m);
            forceAt(xy[k - 1].first, xy[k - 1].second, std::cos(angle) * F, std::sin(angle) * F);
            mo += m;
        }
        ASSERT_EQ(f.Calc(), Status::Ok) << "trial " << trial;
        double rx = 0, ry = 0, rm = 0;
        for (int c = 0; c < cols; ++c) {
            const short k = id(0, c);
            // The reactions are what the frame exerts on its supports, so they equal the loads in
            // sign as well as in sum. The feet are the only supports, and the lever arms enter as
            // in forceAt.
            rx += f.R(k, 0), ry += f.R(k, 1);
            rm += f.R(k, 2) + xy[k - 1].first * (-f.R(k, 1)) - xy[k - 1].second * f.R(k, 0);
        }
        // Beam angles use pi to eight digits (3.1415927, 6.2831854), which
        // turns beam loads by up to 5e-8 rad against their exact direction.
        const double tol = 2e-7 * (std::fabs(fx) + std::fabs(fy) + 0.05);
        EXPECT_NEAR(rx, fx, tol) << trial;
        EXPECT_NEAR(ry, fy, tol) << trial;
        EXPECT_NEAR(rm, mo, 10 * tol) << trial;
    }
}

TEST(Frames, SecondCalculateGivesTheSameResults)
{
    Frame f;
    f.Knode(0, 0), f.Knode(0, 4), f.Knode(6, 4), f.Knode(6, 0);
    f.Beam(1, 2), f.Beam(2, 3), f.Beam(4, 3);
    f.Clamped(1), f.Pinned(4);
    f.Uniform(2, 0.01);
    f.Single(2, 0.02, 0.3);
    f.Force(2, 0.01, 0.0);
    ASSERT_EQ(f.Calc(), Status::Ok);
    std::vector<double> first;
    // The lambda returns nothing because the ASSERT macros need a void function; a failed one
    // leaves only the lambda. The counts are stored with the values, so a changed sampling shows
    // up as well.
    auto collect = [&](std::vector<double>& out) {
        for (short beam = 1; beam <= 3; ++beam) {
            short n = 0;
            for (int id = 1; id <= 7; ++id) {
                ASSERT_EQ(f.s.NumResult(beam, 1, static_cast<short>(id), &n), Status::Ok);
                out.push_back(n);
                for (short i = 0; i < n; ++i) {
                    double v = 0;
                    ASSERT_EQ(f.s.GetResultY(beam, 1, static_cast<short>(id), i, &v), Status::Ok);
                    out.push_back(v);
                }
                // The count is the curve's: no point beyond it.
                double past = 0;
                EXPECT_EQ(f.s.GetResultY(beam, 1, static_cast<short>(id), n, &past), Status::InvalidArg) << id;
            }
        }
        for (short k = 1; k <= 4; ++k)
            for (int c = 0; c < 3; ++c)
                out.push_back(f.R(k, c));
    };
    collect(first);
    ASSERT_EQ(f.Calc(), Status::Ok);
    std::vector<double> second;
    collect(second);
    // Compared bit for bit, without a tolerance: the second calculation has to start afresh and
    // must not add its loads or stiffness to those of the first.
    EXPECT_EQ(first, second);
}

TEST(Frames, KnodeNumberingWithGapsIsDense)
{
    Frame f;
    f.Knode(0, 0);
    f.Knode(3, 0);  // used by no beam
    f.Knode(6, 0);
    f.Beam(1, 3);
    f.Pinned(1), f.Roller(3);
    // The unused knode 2 must not leave an empty equation behind, which would make the system
    // unsolvable. The beam 1-3 has to give the plain 0.045 of a 6 m span.
    f.Uniform(1, 0.01);
    ASSERT_EQ(f.Calc(), Status::Ok);
    EXPECT_NEAR(f.At(1, 0.5, M), 0.01 * 36 / 8, 1e-12);
    EXPECT_NEAR(f.R(3, 1), 0.03, 1e-12);
    double v = 0;
    // A knode without a beam has no support result, and asking for one is refused and not answered
    // with zero.
    EXPECT_EQ(f.s.GetSupportResult(2, 1, 0, &v), Status::InvalidArg);
}

TEST(Frames, KnodeLoadsOfOneCaseAddUpAndCasesStayApart)
{
    Frame f;
    f.Knode(0, 0), f.Knode(3, 0);
    f.Beam(1, 2);
    f.Clamped(1);
    f.Force(2, 0.01, kDown);
    f.Force(2, 0.02, kDown);
    // Goes to the solver directly because the helpers write to load case 1. It must not show in
    // the first calculation, where the two forces make 0.01 + 0.02 = 0.03.
    EXPECT_EQ(f.s.SetKnodeLoad(2, 2, 0, 0.5, kDown), Status::Ok);
    ASSERT_EQ(f.Calc(), Status::Ok);
    EXPECT_NEAR(f.R(1, 1), 0.03, 1e-12);
    EXPECT_NEAR(f.R(2, 1), 0.03, 1e-12);  // a free knode reports its own load
    // R still passes load case 1 but is expected to answer 0.5, the load of case 2: the results
    // are those of the latest calculation.
    ASSERT_EQ(f.s.Calculate(2), Status::Ok);
    EXPECT_NEAR(f.R(1, 1), 0.5, 1e-12);
}

// ------------------------------------------------------------- sampling

TEST(Sampling, PositionsAndJumps)
{
    const double L = 4.0, P = 0.02;
    // There are 21 regular positions. A load at 0.33 adds one of its own; 0.3 and 0 are regular
    // already, and 0.30004 is so close to 0.3 that the count stays the same.
    struct Case {
        double a;  // load position, -1 for none
        int positions;
    } cases[] = {{-1, 21}, {0.33, 22}, {0.3, 21}, {0.30004, 21}, {0.0, 21}};
    for (const Case& c : cases) {
        Frame f;
        f.Knode(0, 0), f.Knode(L, 0);
        f.Beam(1, 2);
        f.Pinned(1), f.Roller(2);
        if (c.a >= 0)
            f.Single(1, P, c.a);
        ASSERT_EQ(f.Calc(), Status::Ok);
        short n = 0;
        for (int id = 1; id <= 7; ++id) {
            ASSERT_EQ(f.s.NumResult(1, 1, static_cast<short>(id), &n), Status::Ok);
            // M and Q can jump and hold a left and a right value per position, so they have 42
            // points for 21 positions, the other curves 21.
            EXPECT_EQ(n, (id <= 2 ? 2 : 1) * c.positions) << "a " << c.a << " id " << id;
        }
        if (c.a > 0) {
            // The shear jumps by the force exactly at the load.
            EXPECT_NEAR(f.At(1, c.a, -Q) - f.At(1, c.a, Q), P, 1e-12) << c.a;
            double x = 0;
            bool found = false;
            // n still belongs to the last curve asked, W, with one point per position; Q has twice
            // as many. Positions are in metres: a load at 0.30004 must appear at 1.20016, so it
            // takes the place of the regular one at 1.2.
            for (short i = 0; i < n * 2; ++i) {
                ASSERT_EQ(f.s.GetResultX(1, 1, Q, i, &x), Status::Ok);
                found = found || std::fabs(x - c.a * L) < 1e-12;
            }
            EXPECT_TRUE(found) << c.a;
        }
    }
}

TEST(Sampling, ResultOrderAndEndValues)
{
    Frame f;
    f.Knode(0, 0), f.Knode(4, 0);
    f.Beam(1, 2);
    f.Clamped(1), f.Clamped(2);
    f.Single(1, 0.02, 0.5);
    ASSERT_EQ(f.Calc(), Status::Ok);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // At each position the left value comes first: at the load, left then right.
    short n = 0;
    ASSERT_EQ(f.s.NumResult(1, 1, Q, &n), Status::Ok);
    // Walks the shear curve in pairs: the even index is the left value, the odd one the right
    // value, and both share one x. The force at x = 2 takes the shear from +0.01 to -0.01.
    for (short i = 0; i + 1 < n; i += 2) {
        ASSERT_EQ(f.s.GetResultX(1, 1, Q, i, &x0), Status::Ok);
        ASSERT_EQ(f.s.GetResultX(1, 1, Q, static_cast<short>(i + 1), &x1), Status::Ok);
        EXPECT_EQ(x0, x1);
        if (std::fabs(x0 - 2.0) < 1e-12) {
            ASSERT_EQ(f.s.GetResultY(1, 1, Q, i, &y0), Status::Ok);
            ASSERT_EQ(f.s.GetResultY(1, 1, Q, static_cast<short>(i + 1), &y1), Status::Ok);
            EXPECT_NEAR(y0, 0.01, 1e-12);
            EXPECT_NEAR(y1, -0.01, 1e-12);
        }
    }
    // xi >= 0.999 answers the last point: the right value at end B.
    EXPECT_NEAR(f.At(1, 1.0, Q), -0.01, 1e-12);
    // A tolerance of zero, because both calls have to read the same stored point.
    EXPECT_NEAR(f.At(1, 0.9995, M), f.At(1, 1.0, M), 0.0);
    // A position before end A is no refused argument: the status stays Ok, which At checks, and
    // the value is the marker for no result.
    EXPECT_EQ(f.At(1, -0.5, M), DBL_MIN);
}

// ------------------------------------------------------- argument checks

TEST(Arguments, RefusedCallsChangeNothing)
{
    Frame f;
    short n = 0;
    const double nan = std::nan(""), inf = HUGE_VAL;
    EXPECT_EQ(f.s.CreateKnode(nan, 0, &n), Status::InvalidArg);
    EXPECT_EQ(f.s.CreateKnode(0, inf, &n), Status::InvalidArg);
    // Knodes 1 and 3 share a place, which is allowed in itself; only a beam between them is
    // refused. Knode 3 stays without a beam on purpose, for the refusals below.
    const short k1 = f.Knode(0, 0), k2 = f.Knode(5, 0), k3 = f.Knode(0, 0);
    EXPECT_EQ(k1, 1);
    // CreateBeam resets its output on refusal, so the 9 must become 0. CreateKnode differs and
    // leaves the variable as it was.
    n = 9;
    EXPECT_EQ(f.s.CreateBeam(k1, 0, k1, 0, &n), Status::InvalidArg);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(f.s.CreateBeam(k1, 0, k3, 0, &n), Status::InvalidArg);  // zero length
    EXPECT_EQ(f.s.CreateBeam(k1, 2, k2, 0, &n), Status::InvalidArg);
    EXPECT_EQ(f.s.CreateBeam(k1, 0, 99, 0, &n), Status::InvalidArg);
    const short b = f.Beam(k1, k2);
    EXPECT_EQ(b, 1);  // refusals did not raise the beam counter

    // One row for each wrong call. The lambdas capture by reference, which holds because they run
    // in the loop below while the locals still exist.
    struct Refusal {
        const char* what;
        std::function<Status()> call;
    } refusals[] = {
        {"E zero", [&] { return f.s.DefineMaterial(b, 0.0, 0.0); }},
        {"E negative", [&] { return f.s.DefineMaterial(b, -1.0, 0.0); }},
        {"E nan", [&] { return f.s.DefineMaterial(b, nan, 0.0); }},
        {"alphaT inf", [&] { return f.s.DefineMaterial(b, 1.0, inf); }},
        {"no beam", [&] { return f.s.DefineMaterial(7, 1.0, 0.0); }},
        {"A zero", [&] { return f.s.DefineCrossSection(b, 0.0, 1.0, 1.0); }},
        {"Iy negative", [&] { return f.s.DefineCrossSection(b, 1.0, -1.0, 1.0); }},
        {"Iy inf", [&] { return f.s.DefineCrossSection(b, 1.0, inf, 1.0); }},
        {"FixId 3", [&] { return f.s.DefineFix(k1, 3, -1.0); }},
        {"spring -2", [&] { return f.s.DefineFix(k1, 1, -2.0); }},
        {"spring nan", [&] { return f.s.DefineFix(k1, 1, nan); }},
        {"unused knode", [&] { return f.s.DefineFix(k3, 1, -1.0); }},
        {"cipo nan", [&] { return f.s.SetBeamLoadCipo(b, 1, nan, 1.0, 1.0); }},
        {"single a > 1", [&] { return f.s.SetBeamLoadSingle(b, 1, 0, 1.0, 1.5, 1.0); }},
        {"single a < 0", [&] { return f.s.SetBeamLoadSingle(b, 1, 0, 1.0, -0.1, 1.0); }},
        {"single ForceId 2", [&] { return f.s.SetBeamLoadSingle(b, 1, 2, 1.0, 0.5, 1.0); }},
        {"tri a nan", [&] { return f.s.SetBeamLoadTri(b, 1, 1.0, nan, 1.0); }},
        {"knode ForceId 2", [&] { return f.s.SetKnodeLoad(k1, 1, 2, 1.0, 0.0); }},
        {"knode load unused", [&] { return f.s.SetKnodeLoad(k3, 1, 0, 1.0, 0.0); }},
        {"knode load inf", [&] { return f.s.SetKnodeLoad(k1, 1, 0, inf, 0.0); }},
        {"SetN nan", [&] { return f.s.SetN(b, 1, nan); }},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(r.call(), Status::InvalidArg) << r.what;

    f.Pinned(k1), f.Roller(k2);
    // The beam still solves after the refusals and without a load: a loaded system is not a
    // condition for Ok.
    ASSERT_EQ(f.Calc(), Status::Ok);
    double v = 1.0;
    // Curve numbers run from 1 to 7, with a minus sign for the left value, so 8 and 0 are refused.
    // A refusal here sets the output to 0.
    EXPECT_EQ(f.s.GetXiResult(b, 1, 0.5, 8, &v), Status::InvalidArg);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f.s.GetXiResult(b, 1, 0.5, 0, &v), Status::InvalidArg);
    EXPECT_EQ(f.s.GetXiResult(b, 1, nan, 1, &v), Status::InvalidArg);
    short count = 0;
    ASSERT_EQ(f.s.NumResult(b, 1, 1, &count), Status::Ok);
    // 21 positions with two values each, so the valid indices are 0 to 41; count itself and -1 are
    // refused.
    EXPECT_EQ(count, 42);
    EXPECT_EQ(f.s.GetResultX(b, 1, 1, count, &v), Status::InvalidArg);
    EXPECT_EQ(f.s.GetResultX(b, 1, 1, -1, &v), Status::InvalidArg);
    EXPECT_EQ(f.s.GetResultY(b, 1, -9, 0, &v), Status::InvalidArg);
    EXPECT_EQ(f.s.GetResultY(b, 1, -1, 0, &v), Status::Ok);
    // Set to 1 first, so that the zero can only come from the call. Unknown ids are no error for
    // the extremes and the support results; they answer Ok with 0.
    v = 1.0;
    EXPECT_EQ(f.s.GetMinMaxResult(b, 1, 5, 0, &v), Status::Ok);
    EXPECT_EQ(v, 0.0);
    v = 1.0;
    EXPECT_EQ(f.s.GetSupportResult(k1, 1, 7, &v), Status::Ok);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f.s.GetSupportResult(k3, 1, 0, &v), Status::InvalidArg);
}

TEST(Arguments, SupportsKeepTheirOtherFreedoms)
{
    Frame f;
    f.Knode(0, 0), f.Knode(4, 0);
    f.Beam(1, 2);
    EXPECT_EQ(f.s.DefineFix(1, 1, -1.0), Status::Ok);
    EXPECT_EQ(f.s.DefineFix(1, 2, -1.0), Status::Ok);
    // Freedom 3 is not offered by the interface. The refusal must leave the two freedoms defined
    // before as they are.
    EXPECT_EQ(f.s.DefineFix(1, 3, 5.0), Status::InvalidArg);
    const solver::Knode* k = f.s.Model().FindKnode(1);
    ASSERT_NE(k->GetFix(), nullptr);
    EXPECT_TRUE(k->GetFix()->IsRigid(1));
    EXPECT_TRUE(k->GetFix()->IsRigid(2));
    // Index 3 was not set and is free with value 0, while the indices above it, 4 and 9 here,
    // report rigid and -1 without having been set.
    EXPECT_FALSE(k->GetFix()->IsRigid(3));
    EXPECT_EQ(k->GetFix()->Value(3), 0.0);
    EXPECT_TRUE(k->GetFix()->IsRigid(4));
    EXPECT_EQ(k->GetFix()->Value(9), -1.0);
}

TEST(Arguments, ResetStartsNumberingAgain)
{
    Frame f;
    f.Knode(0, 0), f.Knode(4, 0), f.Knode(9, 9);
    f.Beam(1, 2);
    // The knodes and the beam go, and both counters start at 1 again, so numbers held from before
    // the reset now mean other objects.
    EXPECT_EQ(f.s.ResetSystem(), Status::Ok);
    EXPECT_EQ(f.s.Model().BeamCount(), 0);
    EXPECT_EQ(f.Knode(1, 1), 1);
    EXPECT_EQ(f.Knode(2, 1), 2);
    EXPECT_EQ(f.Beam(1, 2), 1);
}

}  // namespace

namespace {

// Numbers cross the interface as 16 bits: the one after the last that fits
// is refused, not wrapped.
TEST(Limits, NumbersStayWithinSixteenBits)
{
    StructuralSystem s;
    short n = 0;
    // The counter is an int because a short could not pass 32767 and the loop would not end.
    for (int i = 1; i <= 32767; ++i)
        ASSERT_EQ(s.CreateKnode(i, 0, &n), Status::Ok);
    EXPECT_EQ(n, 32767);
    n = 5;
    EXPECT_EQ(s.CreateKnode(0, 1, &n), Status::InvalidArg);
    EXPECT_EQ(n, 5);  // written only on success

    // A second system for the beams. They all join the same two knodes, which shows that parallel
    // beams are accepted and keeps the knode limit out of the way.
    StructuralSystem t;
    short a = 0, b = 0;
    ASSERT_EQ(t.CreateKnode(0, 0, &a), Status::Ok);
    ASSERT_EQ(t.CreateKnode(1, 0, &b), Status::Ok);
    for (int i = 1; i <= 32767; ++i)
        ASSERT_EQ(t.CreateBeam(a, 0, b, 0, &n), Status::Ok);
    EXPECT_EQ(n, 32767);
    n = 5;
    EXPECT_EQ(t.CreateBeam(a, 0, b, 0, &n), Status::InvalidArg);
    // CreateBeam clears its output on refusal, unlike CreateKnode above, and the number of beams
    // stays at the limit.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(t.Model().BeamCount(), 32767);
}

// A tie of 4000 beams (12003 equations) is no special case: held in y at
// every knode and clamped at its start, pulled at its end by P, every beam
// carries N = P, the end moves by P L / (E A) and the clamp takes P.
TEST(Limits, AChainOfThousandsOfBeamsSolves)
{
    Frame f;
    const int beams = 4000;
    // L is 2000 m and EA 2100 MN, so the end moves by 0.02 * 2000 / 2100, about 19 mm.
    const double step = 0.5, L = beams * step, P = 0.02, A = 0.01, EA = kE * A;
    for (int i = 0; i <= beams; ++i)
        f.Knode(i * step, 0);
    for (int i = 1; i <= beams; ++i)
        f.Beam(static_cast<short>(i), static_cast<short>(i + 1), 0, 0, kIy, A);
    f.Clamped(1);
    for (int i = 2; i <= beams + 1; ++i)
        f.Support(static_cast<short>(i), 0, -1, 0);
    f.Force(static_cast<short>(beams + 1), P, 0.0);
    ASSERT_EQ(f.Calc(), Status::Ok);
    EXPECT_EQ(f.s.Model().EquationCount(), 3 * (beams + 1));
    // Neighbouring knodes differ by 1 in number, so a beam couples equations at most 5 apart, such
    // as 1 and 6. The narrow band is what keeps a chain of this length solvable in little memory.
    EXPECT_LE(f.s.Model().HalfBandWidth(), 5);
    EXPECT_NEAR(f.At(static_cast<short>(beams), 1.0, DX), P * L / EA, 1e-9 * P * L / EA);
    for (short b : {short(1), short(beams / 2), short(beams)})
        EXPECT_NEAR(f.At(b, 0.5, N), P, 1e-9 * P) << "beam " << b;
    EXPECT_NEAR(f.R(1, 0), P, 1e-9 * P);
}

// A knode joined to every other one keeps the band as wide as the system:
// far more than any machine's memory for the most knodes the interface
// numbers. The refusal is the one of a failed allocation, before any.
TEST(Limits, ABandBeyondTheMemoryIsRefusedAsOutOfMemory)
{
    solver::SolverSystem model;
    // Works on the model without StructuralSystem. The knodes, beams and the support are created
    // with new and handed over; the test deletes none of them.
    auto* hub = new solver::Knode(1, 0.0, 0.0);
    for (int k = 2; k <= 32767; ++k) {
        // Each rim knode gets its own angle on the unit circle, so the beams are 1 m long and none
        // has zero length.
        const double angle = 2 * kPi * k / 32767.0;
        auto* rim = new solver::Knode(k, std::cos(angle), std::sin(angle));
        ASSERT_TRUE(model.AddBeam(new solver::Beam(k - 1, hub, rim)));
    }
    hub->SetFix(new solver::Fix(-1.0, -1.0, -1.0));
    // Checks the premise first: the matrix would take more than 100 GiB. If the storage scheme
    // came to need less, the test would stop here and not try to solve the system.
    ASSERT_GT(solver::BandMatrix::BytesFor(3 * 32767, 3 * 32765), size_t{100} << 30);
    EXPECT_EQ(model.Calculate(1), Status::OutOfMemory);
    EXPECT_FALSE(model.HasResults());
    EXPECT_EQ(model.Solution(), nullptr);
}

TEST(Frames, AddingABeamTwiceChangesNothing)
{
    Frame f;
    f.Knode(0, 0), f.Knode(4, 0);
    f.Beam(1, 2);
    // Model gives out a const reference, but AddBeam changes the model. The cast is allowed
    // because the Frame and its solver are not const.
    solver::SolverSystem& model = const_cast<solver::SolverSystem&>(f.s.Model());
    // The same pointer again is answered with true, and neither the beam nor its knodes are
    // counted a second time.
    EXPECT_TRUE(model.AddBeam(model.FindBeam(1)));
    EXPECT_EQ(model.BeamCount(), 1);
    EXPECT_EQ(model.KnodeCount(), 2);
}

}  // namespace

namespace {

// The axial force's geometric term N/L softens a cantilever's tip to
// 3EI/L^3 + N/L; beyond zero the frame is unstable and is not solved.
TEST(Frames, AxialForceSoftensAndFinallyBuckles)
{
    const double L = 3.0, P = 0.01;
    struct Case {
        double N;
        bool stable;
    } cases[] = {{0.0, true}, {-1.0, true}, {2.0, true}, {-10.0, false}};
    // The bending stiffness 3 EI / L^3 is 63 / 27 = 2.333. N = -1 lowers it to 2 and the tip moves
    // 5 mm, N = 2 raises it to 3, and N = -10 makes it -1, which has no stable solution.
    for (const Case& c : cases) {
        Frame f;
        f.Knode(0, 0), f.Knode(L, 0);
        f.Beam(1, 2);
        EXPECT_EQ(f.s.SetN(1, 1, c.N), Status::Ok);
        f.Clamped(1);
        f.Force(2, P, kDown);
        if (!c.stable) {
            EXPECT_EQ(f.Calc(), Status::Kinematic) << c.N;
            continue;
        }
        ASSERT_EQ(f.Calc(), Status::Ok) << c.N;
        // Equation 5 is the vertical displacement of knode 2, positive downward like the force.
        EXPECT_NEAR(f.s.Model().Solution()->GetVal(5), P / (3 * kEI / (L * L * L) + c.N / L), 1e-12) << c.N;
    }
}

}  // namespace
