/*
 * Evaluates each kind of beam load in closed form, in two separate ways. FixedEndForces takes the
 * clamped-beam vector from the kind's RigidFixedEndForces and then releases the moments at hinged
 * ends. The other terms describe a simply supported span at the relative position xi, 0 at end A
 * and 1 at end B, and contain neither length nor stiffness. ScalesOf gives the power of L that
 * belongs to each of them, so a changed formula and its row there must stay in step. Evaluation
 * changes no load object.
 */
#include "solver/loads.h"

#include "solver/matrix.h"

#include <cmath>

namespace solver {

namespace {

// Shapes of a unit triangle (0 at the ends, 1 at a) in relative form.
// Cumulative load from end A.
double TriCumulative(double xi, double a)
{
    const double b = 1.0 - a;
    // The test on a keeps a peak at end A out of the division by a. With a peak at B, every xi up
    // to 1 stays in this branch, so b = 0 is never a divisor.
    if (xi <= a && a > 0.0)
        return xi * xi / (2.0 * a);
    // Both branches give a / 2 at the peak, and this one ends at 1/2, the area of the unit
    // triangle.
    return (xi * (2.0 - xi) - a) / (2.0 * b);
}

// Moment of the simply supported beam (zero at both ends).
double TriSpanMoment(double xi, double a)
{
    const double b = 1.0 - a;
    if (xi <= a && a > 0.0)
        return xi * (2.0 * a - a * a - xi * xi) / (6.0 * a);
    // Meets the first branch at the peak: both give a(1 - a) / 3 there.
    return (1.0 - xi) * (2.0 * xi - xi * xi - a * a) / (6.0 * b);
}

// Deflection of the simply supported beam, w'' = -moment.
double TriSpanDeflection(double xi, double a)
{
    double p = xi;  // measured from the end nearer to the peak's side
    double c = a;
    // One polynomial serves both sides: right of the peak the beam is mirrored, so p and c both
    // count from end B. For a = xi = 0.5 it yields 1/120.
    if (!(xi <= a && a > 0.0)) {
        p = 1.0 - xi;
        c = 1.0 - a;
    }
    const double c2 = c * c;
    return p * (3.0 * c2 * c2 - 12.0 * c2 * c + 8.0 * c2 + 8.0 * c + (10.0 * c2 - 20.0 * c) * p * p +
                3.0 * p * p * p * p) /
           (360.0 * c);
}

// Moment of the simply supported beam under a linear load q1 to q2.
double LinearSpanMoment(double xi, double q1, double q2)
{
    // With q1 = q2 = 1 this reduces to xi(1 - xi) / 2, the uniform case.
    return (q1 * (2.0 * xi - 3.0 * xi * xi + xi * xi * xi) + q2 * (xi - xi * xi * xi)) / 6.0;
}

}  // namespace

BeamLoad::BeamLoad(int type, double first, double second)
    : m_type(type), m_first(first), m_second(second), m_b(1.0 - second)
{
}

void BeamLoad::FixedEndForces(Vector& fe, int beamType, double L) const
{
    // Cleared before the type check, so an unknown beam type leaves zeros and no old values.
    for (int i = 1; i <= 6; ++i)
        fe.SetVal(i, 0.0);
    if (beamType < kBeamRigid || beamType > kBeamHingeAB)
        return;
    // Zeroed because each kind writes just the entries it loads, transverse or axial.
    double f[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    RigidFixedEndForces(f, L);
    double r[7] = {0.0, f[1], f[2], f[3], f[4], f[5], f[6]};
    switch (beamType) {
    case kBeamHingeA:
        // Releasing the moment at A carries half of it over to B, and the end forces change by 1.5
        // f[3] / L in opposite directions, so their sum is kept. Uniform q: f[3] = qL²/12 turns
        // -qL/2 into -3qL/8 at A and -5qL/8 at B, and the moment at B becomes -qL²/8. L must not
        // be zero.
        r[2] = f[2] + 1.5 * f[3] / L;
        r[3] = 0.0;
        r[5] = f[5] - 1.5 * f[3] / L;
        r[6] = f[6] - f[3] / 2.0;
        break;
    case kBeamHingeB:
        r[2] = f[2] + 1.5 * f[6] / L;
        r[3] = f[3] - f[6] / 2.0;
        r[5] = f[5] - 1.5 * f[6] / L;
        r[6] = 0.0;
        break;
    case kBeamHingeAB:
        // With both moments released, their sum is balanced by a force couple over L. For a
        // uniform load the sum is zero and the forces stay -qL/2.
        r[2] = f[2] + (f[3] + f[6]) / L;
        r[3] = 0.0;
        r[5] = f[5] - (f[3] + f[6]) / L;
        r[6] = 0.0;
        break;
    default:
        break;
    }
    for (int i = 1; i <= 6; ++i)
        fe.SetVal(i, r[i]);
}

// Defaults for the effects a kind does not have: a transverse load keeps zero Normal, an axial
// load zero Moment.
double BeamLoad::Shear(double, int) const { return 0.0; }
double BeamLoad::Moment(double, int) const { return 0.0; }
double BeamLoad::Rotation(double) const { return 0.0; }
double BeamLoad::Deflection(double) const { return 0.0; }
double BeamLoad::Normal(double) const { return 0.0; }
double BeamLoad::AxialDisplacement(double) const { return 0.0; }
double BeamLoad::SpecialPosition() const { return 0.0; }

bool BeamLoad::RightOf(double xi, int side) const
{
    const double a = m_second;
    // Within 1e-10 above a, the side decides: left still gives the value before the jump, right
    // the value after it.
    return xi >= a && (std::fabs(xi - a) >= 1e-10 || side != kSideLeft);
}

// ------------------------------------------------------------ uniform (1)

void BeamLoadUniform::RigidFixedEndForces(double f[7], double L) const
{
    const double q = m_first;
    f[2] = -q * L / 2.0;
    f[3] = q * L * L / 12.0;
    f[5] = -q * L / 2.0;
    f[6] = -q * L * L / 12.0;
}

// Shear is the load gathered from end A up to xi, without the end reaction.
double BeamLoadUniform::Shear(double xi, int) const { return m_first * xi; }
double BeamLoadUniform::Moment(double xi, int) const { return m_first * xi * (1.0 - xi) / 2.0; }
double BeamLoadUniform::Deflection(double xi) const
{
    return m_first * (xi - 2.0 * xi * xi * xi + xi * xi * xi * xi) / 24.0;
}

// ---------------------------------------------------------- trapezoid (2)

void BeamLoadTrapezoid::RigidFixedEndForces(double f[7], double L) const
{
    const double q1 = m_first, q2 = m_second;
    f[2] = -L * (7.0 * q1 + 3.0 * q2) / 20.0;
    f[3] = L * L * (3.0 * q1 + 2.0 * q2) / 60.0;
    f[5] = -L * (3.0 * q1 + 7.0 * q2) / 20.0;
    f[6] = -L * L * (2.0 * q1 + 3.0 * q2) / 60.0;
}

double BeamLoadTrapezoid::Shear(double xi, int) const
{
    return m_first * xi + (m_second - m_first) * xi * xi / 2.0;
}

double BeamLoadTrapezoid::Moment(double xi, int) const { return LinearSpanMoment(xi, m_first, m_second); }

double BeamLoadTrapezoid::Deflection(double xi) const
{
    const double q1 = m_first, q2 = m_second;
    const double x2 = xi * xi;
    // Split into a uniform part q1 and a triangle rising from 0 to q2 - q1 at end B.
    return q1 * (xi - 2.0 * x2 * xi + x2 * x2) / 24.0 +
           (q2 - q1) * xi * (7.0 - 10.0 * x2 + 3.0 * x2 * x2) / 360.0;
}

// ------------------------------------------------------------- single (3)

void BeamLoadSingle::RigidFixedEndForces(double f[7], double L) const
{
    const double P = m_first, a = m_second, b = m_b;
    // The two force shares add up to P: a = 0.25 gives 0.84375 P at A and 0.15625 P at B.
    f[2] = -P * b * b * (3.0 - 2.0 * b);
    f[3] = P * a * b * b * L;
    f[5] = -P * a * a * (3.0 - 2.0 * a);
    f[6] = -P * a * a * b * L;
}

double BeamLoadSingle::Shear(double xi, int side) const { return RightOf(xi, side) ? m_first : 0.0; }

double BeamLoadSingle::Moment(double xi, int) const
{
    const double P = m_first, a = m_second, b = m_b;
    // No side is needed, since both forms give P a b at the load; only the shear jumps.
    return xi > a ? P * a * (1.0 - xi) : P * b * xi;
}

double BeamLoadSingle::Deflection(double xi) const
{
    const double P = m_first, a = m_second, b = m_b;
    if (xi > a) {
        const double e = 1.0 - xi;
        // Same form as below, with the roles of a and b exchanged and the distance taken from end
        // B.
        return P * a * e * (1.0 - a * a - e * e) / 6.0;
    }
    return P * b * xi * (1.0 - b * b - xi * xi) / 6.0;
}

// --------------------------------------------------------- triangular (4)

void BeamLoadTri::RigidFixedEndForces(double f[7], double L) const
{
    const double P = m_first, a = m_second;
    const double a2 = a * a, a3 = a2 * a;
    // At a = 0.5 both end forces are -PL/4, half of the total load PL/2 each.
    f[2] = -P * L * (7.0 - 3.0 * a - 3.0 * a2 + 2.0 * a3) / 20.0;
    f[3] = P * L * L * (3.0 + 3.0 * a - 7.0 * a2 + 3.0 * a3) / 60.0;
    f[5] = -P * L * (3.0 + 3.0 * a + 3.0 * a2 - 2.0 * a3) / 20.0;
    f[6] = -P * L * L * (2.0 + 2.0 * a + 2.0 * a2 - 3.0 * a3) / 60.0;
}

double BeamLoadTri::Shear(double xi, int) const { return m_first * TriCumulative(xi, m_second); }
double BeamLoadTri::Moment(double xi, int) const { return m_first * TriSpanMoment(xi, m_second); }
double BeamLoadTri::Deflection(double xi) const { return m_first * TriSpanDeflection(xi, m_second); }

// ------------------------------------------------------ axial uniform (5)

void BeamLoadAxialUniform::RigidFixedEndForces(double f[7], double L) const
{
    f[1] = -m_first * L / 2.0;
    f[4] = -m_first * L / 2.0;
}

// Minus the axial load gathered from A, again without the end reaction.
double BeamLoadAxialUniform::Normal(double xi) const { return -m_first * xi; }
double BeamLoadAxialUniform::AxialDisplacement(double xi) const { return m_first * xi * (1.0 - xi) / 2.0; }

// ------------------------------------------------------- axial single (6)

void BeamLoadAxialSingle::RigidFixedEndForces(double f[7], double) const
{
    f[1] = -m_first * m_b;
    f[4] = -m_first * m_second;
}

// At the load itself the value from its left side is returned, as no side is passed in.
double BeamLoadAxialSingle::Normal(double xi) const { return xi > m_second ? -m_first : 0.0; }

double BeamLoadAxialSingle::AxialDisplacement(double xi) const
{
    return xi > m_second ? m_first * m_second * (1.0 - xi) : m_first * m_b * xi;
}

// ------------------------------------------------------------- moment (7)

void BeamLoadMoment::RigidFixedEndForces(double f[7], double L) const
{
    const double M = m_first, a = m_second, b = m_b;
    // The end forces form a couple. At a = 0.5 they are 1.5 M / L and each end moment is -M/4.
    f[2] = 6.0 * M * a * b / L;
    f[3] = -M * b * (3.0 * a - 1.0);
    f[5] = -6.0 * M * a * b / L;
    f[6] = -M * a * (3.0 * b - 1.0);
}

double BeamLoadMoment::Moment(double xi, int side) const
{
    // Jumps by M at the load, from -M a to M(1 - a), so here the side matters.
    return RightOf(xi, side) ? m_first * (1.0 - xi) : -m_first * xi;
}

double BeamLoadMoment::Deflection(double xi) const
{
    const double M = m_first, a = m_second, b = m_b;
    if (xi > a) {
        const double e = 1.0 - xi;
        return -M * e * (e * e + 2.0 - 6.0 * b + 3.0 * b * b) / 6.0;
    }
    return M * xi * (xi * xi + 2.0 - 6.0 * a + 3.0 * a * a) / 6.0;
}

// ------------------------------------------------------- axial linear (8)

void BeamLoadAxialLinear::RigidFixedEndForces(double f[7], double L) const
{
    f[1] = -L * (2.0 * m_first + m_second) / 6.0;
    f[4] = -L * (m_first + 2.0 * m_second) / 6.0;
}

double BeamLoadAxialLinear::Normal(double xi) const
{
    return -(m_first * xi + (m_second - m_first) * xi * xi / 2.0);
}

double BeamLoadAxialLinear::AxialDisplacement(double xi) const
{
    // Axial displacement follows from axial load as moment does from transverse load, with zero at
    // both ends, so the span moment formula is reused.
    return LinearSpanMoment(xi, m_first, m_second);
}

// --------------------------------------------------- axial triangular (9)

void BeamLoadAxialTri::RigidFixedEndForces(double f[7], double L) const
{
    // The shares add up to half of m_first times L, the area of the triangle.
    f[1] = -m_first * L * (1.0 + m_b) / 6.0;
    f[4] = -m_first * L * (1.0 + m_second) / 6.0;
}

double BeamLoadAxialTri::Normal(double xi) const { return -m_first * TriCumulative(xi, m_second); }

double BeamLoadAxialTri::AxialDisplacement(double xi) const
{
    return m_first * TriSpanMoment(xi, m_second);
}

// ---------------------------------------------------------------- scales

bool ScalesOf(int typeCode, TermScales& s)
{
    // Distributed loads gain one power of L over a single load, and a moment has one less.
    // Deflection is two powers above the moment. A zero also stands for terms the kind does not
    // have.
    switch (typeCode) {
    case kLoadUniform:
    case kLoadTrapezoid:
    case kLoadTri:
        s = {1, 2, 4, 0, 0};
        return true;
    case kLoadSingle:
        s = {0, 1, 3, 0, 0};
        return true;
    case kLoadMoment:
        s = {0, 0, 2, 0, 0};
        return true;
    case kLoadAxialUniform:
    case kLoadAxialLinear:
    case kLoadAxialTri:
        s = {0, 0, 0, 1, 2};
        return true;
    case kLoadAxialSingle:
        s = {0, 0, 0, 0, 1};
        return true;
    default:
        // The scales are left untouched here, so the caller must check the result before using
        // them.
        return false;
    }
}

}  // namespace solver
