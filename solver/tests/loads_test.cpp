/*
 * Checks beam load formulas against statics and calculus, then the splitting of loads, the beam
 * stiffness and a spring support. AllKinds supplies the loads as BeamLoad pointers, so the balance
 * and derivative tests run the same checks through the base class. End forces go into a
 * six-element vector: axial force, transverse force and moment at end A, then the same three at
 * end B. The later tests mostly build small systems through StructuralSystem, check the returned
 * Status and read the outcome from the model.
 */
#include "solver/frame.h"
#include "solver/loads.h"
#include "solver/matrix.h"
#include "solver/structural_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace solver;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The caller owns the loads. Where there are two end values they differ, and the positions are off
// centre, so a mix-up of ends A and B changes the result. The second argument is an end value for
// the trapezoid and axial linear loads, and a fraction of the beam length for the point and
// triangular ones.
std::vector<std::unique_ptr<BeamLoad>> AllKinds()
{
    std::vector<std::unique_ptr<BeamLoad>> loads;
    loads.push_back(std::make_unique<BeamLoadUniform>(3.0));
    loads.push_back(std::make_unique<BeamLoadTrapezoid>(2.0, 5.0));
    loads.push_back(std::make_unique<BeamLoadSingle>(4.0, 0.3));
    loads.push_back(std::make_unique<BeamLoadTri>(6.0, 0.7));
    loads.push_back(std::make_unique<BeamLoadAxialUniform>(1.5));
    loads.push_back(std::make_unique<BeamLoadAxialSingle>(2.5, 0.4));
    loads.push_back(std::make_unique<BeamLoadMoment>(7.0, 0.6));
    loads.push_back(std::make_unique<BeamLoadAxialLinear>(1.0, 3.0));
    loads.push_back(std::make_unique<BeamLoadAxialTri>(2.0, 0.25));
    return loads;
}

// Total transverse and axial load of each kind on a beam of length L.
double TransverseTotal(const BeamLoad& l, double L)
{
    // A triangle carries half its peak times L wherever the peak sits, so Second() plays no part:
    // 6.0 on length 4 gives 12. Axial kinds and the point moment reach the default, as they have
    // no transverse resultant.
    switch (l.TypeCode()) {
    case kLoadUniform: return l.First() * L;
    case kLoadTrapezoid: return (l.First() + l.Second()) * L / 2;
    case kLoadSingle: return l.First();
    case kLoadTri: return l.First() * L / 2;
    default: return 0.0;
    }
}

double AxialTotal(const BeamLoad& l, double L)
{
    switch (l.TypeCode()) {
    case kLoadAxialUniform: return l.First() * L;
    case kLoadAxialSingle: return l.First();
    case kLoadAxialLinear: return (l.First() + l.Second()) * L / 2;
    case kLoadAxialTri: return l.First() * L / 2;
    default: return 0.0;
    }
}

// Every kind on every beam kind: the end actions balance the load, forces
// and moments about end A (the point moment acts clockwise).
TEST(FixedEndForces, BalanceTheLoadOnEveryBeamKind)
{
    const double L = 4.0;
    for (const auto& load : AllKinds()) {
        // Relies on the beam kinds having consecutive codes from kBeamRigid to kBeamHingeAB.
        for (int type = kBeamRigid; type <= kBeamHingeAB; ++type) {
            Vector fe(6);
            load->FixedEndForces(fe, type, L);
            // End forces act against the load, hence the minus: the uniform 3.0 on length 4 makes
            // 12, so both ends must sum to -12 however the hinges share it out.
            EXPECT_NEAR(fe(2) + fe(5), -TransverseTotal(*load, L), 1e-12) << load->TypeCode() << "/" << type;
            EXPECT_NEAR(fe(1) + fe(4), -AxialTotal(*load, L), 1e-12) << load->TypeCode() << "/" << type;
            // Moment about A (ccw, z down means a z force at x turns clockwise).
            double loadMoment = 0.0;  // clockwise moment of the load about A
            // Force times lever arm from A. The trapezoid 2.0 to 5.0 with L = 4 gives 16 * (2/6 +
            // 5/3) = 32. The triangle's centroid lies at (1 + a) * L / 3, which gives 12 * 4 * 1.7
            // / 3 = 27.2.
            switch (load->TypeCode()) {
            case kLoadUniform: loadMoment = load->First() * L * L / 2; break;
            case kLoadTrapezoid:
                loadMoment = L * L * (load->First() / 6 + load->Second() / 3);
                break;
            case kLoadSingle: loadMoment = load->First() * load->Second() * L; break;
            case kLoadTri: loadMoment = load->First() * L / 2 * L * (1 + load->Second()) / 3; break;
            case kLoadMoment: loadMoment = load->First(); break;
            default: break;
            }
            // End actions: z forces turn clockwise by x * f, ccw moments add.
            const double reaction = fe(5) * L + fe(3) + fe(6);  // clockwise positive for the forces
            // fe(2) is missing because it acts at A and has no lever arm; fe(5) acts at distance
            // L.
            EXPECT_NEAR(fe(5) * L - fe(3) - fe(6) + loadMoment, 0.0, 1e-12)
                << load->TypeCode() << "/" << type << " " << reaction;
            // A hinge cannot take a moment, so the entry must be exactly zero, not just small
            // after rounding.
            if (type == kBeamHingeA || type == kBeamHingeAB) {
                EXPECT_EQ(fe(3), 0.0);
            }
            if (type == kBeamHingeB || type == kBeamHingeAB) {
                EXPECT_EQ(fe(6), 0.0);
            }
        }
        // A new vector starts at zero, so this passes whether type code 5 writes zeros or leaves
        // the vector alone; what it must not do is add a force.
        Vector none(6);
        load->FixedEndForces(none, 5, L);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(none(i), 0.0);
    }
}

TEST(FixedEndForces, HingedExamples)
{
    const double L = 5.0, q = 2.0, P = 3.0, a = 0.3;
    // The same vector serves three calls, so FixedEndForces has to overwrite old entries and not
    // add to them: fe(6) goes from -6.25 to 0 between the first two.
    Vector fe(6);
    BeamLoadUniform(q).FixedEndForces(fe, kBeamHingeA, L);
    // With q = 2 and L = 5 the hinged end takes 3.75 and the rigid end 6.25, together the full
    // load of 10.
    EXPECT_NEAR(fe(2), -3 * q * L / 8, 1e-12);
    EXPECT_EQ(fe(3), 0.0);
    EXPECT_NEAR(fe(5), -5 * q * L / 8, 1e-12);
    EXPECT_NEAR(fe(6), -q * L * L / 8, 1e-12);
    BeamLoadUniform(q).FixedEndForces(fe, kBeamHingeAB, L);
    EXPECT_NEAR(fe(2), -q * L / 2, 1e-12);
    EXPECT_NEAR(fe(5), -q * L / 2, 1e-12);
    EXPECT_EQ(fe(6), 0.0);
    BeamLoadSingle(P, a).FixedEndForces(fe, kBeamHingeA, L);
    const double b = 1 - a;
    // For P = 3 at a = 0.3 the ends take 1.6905 and 1.3095, which add up to P.
    EXPECT_NEAR(fe(2), -P * b * b * (2 + a) / 2, 1e-12);
    EXPECT_NEAR(fe(5), -P * a * (3 - a * a) / 2, 1e-12);
    EXPECT_NEAR(fe(6), -P * a * b * (1 + a) * L / 2, 1e-12);
}

// Each kind's terms are consistent with each other: the shear is the load
// summed from A, the moment's slope is the shear at end A minus that, and
// the deflection's curvature is minus the moment.
TEST(Terms, DerivativesMatch)
{
    const double h = 1e-4;
    for (const auto& load : AllKinds()) {
        const int t = load->TypeCode();
        // Depends on the order of the type codes: the transverse kinds must come no later than
        // kLoadTri.
        const bool transverse = t <= kLoadTri;
        const bool axial = t == kLoadAxialUniform || t == kLoadAxialLinear || t == kLoadAxialTri;
        for (double xi : {0.05, 0.2, 0.45, 0.55, 0.8, 0.95}) {
            // The difference quotients reach h to either side; across the load position they would
            // straddle a kink and match neither side.
            if (t == kLoadSingle && std::fabs(xi - load->Second()) < 2 * h)
                continue;
            if (t == kLoadMoment && std::fabs(xi - load->Second()) < 2 * h)
                continue;
            if (transverse || t == kLoadMoment) {
                const double d2w = (load->Deflection(xi + h) - 2 * load->Deflection(xi) + load->Deflection(xi - h)) / (h * h);
                EXPECT_NEAR(d2w, -load->Moment(xi, kSideRight), 1e-6) << t << " xi " << xi;
            }
            if (t == kLoadUniform || t == kLoadTrapezoid || t == kLoadTri) {
                // Shear() is the load gathered since A, so the slope at A has to be added. For the
                // uniform 3.0 at xi = 0.2 the slope is 1.5 - 0.6 = 0.9. The one-sided quotient dm0
                // is off by about 1.5e-4 there, which is why the tolerance is wider than
                // elsewhere.
                const double dm = (load->Moment(xi + h, 1) - load->Moment(xi - h, 1)) / (2 * h);
                const double dm0 = (load->Moment(h, 1) - load->Moment(0, 1)) / h;
                EXPECT_NEAR(dm, dm0 - load->Shear(xi, 1), 1e-3) << t << " xi " << xi;
            }
            if (axial) {
                // Comparing second derivative with slope drops any constant in Normal(), so only
                // its change along the beam is tested.
                const double d2u = (load->AxialDisplacement(xi + h) - 2 * load->AxialDisplacement(xi) +
                                    load->AxialDisplacement(xi - h)) / (h * h);
                const double dn = (load->Normal(xi + h) - load->Normal(xi - h)) / (2 * h);
                EXPECT_NEAR(d2u, dn, 1e-6) << t << " xi " << xi;
            }
        }
        for (double end : {0.0, 1.0}) {
            EXPECT_NEAR(load->Deflection(end), 0.0, 1e-12) << t;
            EXPECT_NEAR(load->Moment(end, kSideRight), 0.0, 1e-12) << t;
            EXPECT_NEAR(load->AxialDisplacement(end), 0.0, 1e-12) << t;
        }
    }
}

// At the load position the side argument picks the value before or after the jump. The moment load
// of 2.0 at mid-length goes from -1 to +1, a jump of its full size.
TEST(Terms, JumpSidesAtThePosition)
{
    BeamLoadSingle single(5.0, 0.5);
    EXPECT_EQ(single.Shear(0.5, kSideLeft), 0.0);
    EXPECT_EQ(single.Shear(0.5, kSideRight), 5.0);
    BeamLoadMoment moment(2.0, 0.5);
    EXPECT_EQ(moment.Moment(0.5, kSideLeft), -1.0);
    EXPECT_EQ(moment.Moment(0.5, kSideRight), 1.0);
}

// How the interface's distributed and single loads split into kinds.
TEST(LoadMethods, SplitIntoTransverseAndAxialKinds)
{
    // The length of kinds is what gets compared. At kPi / 2 the cosine is not exactly zero in
    // floating point, yet no axial load may be stored; at angle 0 the transverse load stays in the
    // group with value zero.
    struct Case {
        const char* what;
        double p1, p2, alpha;
        std::vector<int> kinds;
    } cases[] = {
        {"uniform transverse", 10, 10, kPi / 2, {kLoadUniform}},
        {"trapezoid transverse", 10, 20, kPi / 2, {kLoadTrapezoid}},
        {"trapezoid axial", 10, 20, 0.0, {kLoadTrapezoid, kLoadAxialLinear}},
        {"uniform axial", 5, 5, 0.0, {kLoadUniform, kLoadAxialUniform}},
        {"trapezoid inclined", 1, 3, 2.0, {kLoadTrapezoid, kLoadAxialLinear}},
    };
    for (const Case& c : cases) {
        StructuralSystem s;
        short k1, k2, b;
        ASSERT_EQ(s.CreateKnode(0, 0, &k1), Status::Ok);
        ASSERT_EQ(s.CreateKnode(3, 0, &k2), Status::Ok);
        ASSERT_EQ(s.CreateBeam(k1, 0, k2, 0, &b), Status::Ok);
        ASSERT_EQ(s.SetBeamLoadCipo(b, 1, c.p1, c.p2, c.alpha), Status::Ok) << c.what;
        const BeamLoadCase* group = s.Model().FindBeam(b)->GroupOf(1);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Count(), static_cast<int>(c.kinds.size())) << c.what;
        // The group's axial fixed-end forces carry the axial part in full.
        Vector fe(6);
        group->FixedEndForces(fe, kBeamRigid, 3.0);
        // The mean load times the length 3, split by cosine and sine. For 1 to 3 at angle 2.0 the
        // resultant is 6, so the axial sum is about +2.50 and the transverse sum about -5.46.
        EXPECT_NEAR(fe(1) + fe(4), -std::cos(c.alpha) * (c.p1 + c.p2) / 2 * 3.0, 1e-9) << c.what;
        EXPECT_NEAR(fe(2) + fe(5), -std::sin(c.alpha) * (c.p1 + c.p2) / 2 * 3.0, 1e-9) << c.what;
    }
    // A triangle at an angle keeps its axial part as well.
    StructuralSystem s;
    short k1, k2, b;
    ASSERT_EQ(s.CreateKnode(0, 0, &k1), Status::Ok);
    ASSERT_EQ(s.CreateKnode(3, 0, &k2), Status::Ok);
    ASSERT_EQ(s.CreateBeam(k1, 0, k2, 0, &b), Status::Ok);
    ASSERT_EQ(s.SetBeamLoadTri(b, 1, 1.0, 0.4, 0.0), Status::Ok);
    // Unlike the distributed loads above, a single load at a right angle still stores two entries.
    ASSERT_EQ(s.SetBeamLoadSingle(b, 2, 0, 1.0, 0.5, kPi / 2), Status::Ok);
    EXPECT_EQ(s.Model().FindBeam(b)->GroupOf(1)->Count(), 2);
    EXPECT_EQ(s.Model().FindBeam(b)->GroupOf(2)->Count(), 2);
}

TEST(Beams, AnglesAndStiffness)
{
    // The comparison is exact, so the shortened constants 3.1415927 and 6.2831854 matter: with kPi
    // in their place these cases would fail.
    struct Case {
        double dx, dy, angle;
    } cases[] = {
        {1, 0, 0.0}, {-1, 0, 3.1415927}, {0, 1, kPi / 2}, {0, -1, 3 * kPi / 2}, {1, -1, std::atan(-1.0) + 6.2831854},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeamAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;

    Knode a(1, 0, 0), b(2, 2, 0);
    Beam beam(1, &a, &b);
    // N is set before Recompute so that the matrix read below contains it. With length 2 the entry
    // is 12 / 2^3 = 1.5, lowered by N / L = -0.5 to 1.0.
    beam.SetN(-1.0);
    beam.Recompute();
    EXPECT_NEAR(beam.LocalK()(2, 2), 12.0 / 8.0 - 0.5, 1e-15);
    EXPECT_NEAR(beam.LocalK()(2, 5), -12.0 / 8.0 + 0.5, 1e-15);
    BeamHingeAB pendulum(2, &a, &b);
    pendulum.Recompute();
    // With hinges at both ends only the axial entries in rows and columns 1 and 4 may be nonzero.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            if (!((i == 1 || i == 4) && (j == 1 || j == 4))) {
                EXPECT_EQ(pendulum.LocalK()(i, j), 0.0) << i << j;
            }
}

TEST(Beams, SpringAddsExactlyItsValue)
{
    StructuralSystem s;
    short k1, k2, b;
    ASSERT_EQ(s.CreateKnode(0, 0, &k1), Status::Ok);
    ASSERT_EQ(s.CreateKnode(3, 0, &k2), Status::Ok);
    ASSERT_EQ(s.CreateBeam(k1, 0, k2, 0, &b), Status::Ok);
    SolverSystem& model = const_cast<SolverSystem&>(s.Model());
    ASSERT_EQ(model.Assemble(), Status::Ok);
    // Three unknowns per node put direction 2 of the second node at row 5.
    const double before = model.StiffnessAt(5, 5);
    ASSERT_EQ(s.DefineFix(k2, 2, 7.25), Status::Ok);
    // Assembling again must start from a cleared matrix, or the beam's share would count twice.
    // The spring is expected only after ApplySupports, which therefore runs last.
    ASSERT_EQ(model.Assemble(), Status::Ok);
    ASSERT_EQ(model.AssembleLoads(1), Status::Ok);
    model.ApplySupports();
    EXPECT_EQ(model.StiffnessAt(5, 5), before + 7.25);
}

}  // namespace
