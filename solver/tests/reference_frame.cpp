/*
 * Solves a plane frame by dense direct stiffness and then walks along each member to check the
 * answer. Solve adds every member's stiffness and work-equivalent loads to one global system,
 * factors it, and turns the node displacements back into end displacements and end forces in
 * member axes. The along-member queries start from those stored values at end A and add the loads
 * read through the frame pointer, so they need both a finished Solve and a living frame.
 * ClosureError compares such a walk with end B, and EquilibriumError compares the reactions with
 * the raw loads. An unsolvable frame comes back with the stable flag unset.
 */
#include "reference_frame.h"

#include <algorithm>
#include <cmath>

namespace refframe {

namespace {

using Real = long double;
using Mat6 = std::array<std::array<Real, 6>, 6>;
using Vec6 = std::array<Real, 6>;

// Three-point Gauss-Legendre on [t0, t1]: exact up to degree 5, enough for a
// cubic shape function times a linear load and for the moment times a lever.
template <class F> Real Gauss3(Real t0, Real t1, F f)
{
    // Outer abscissa of the rule on [-1, 1]. The weights 5/9, 8/9, 5/9 sum to 2, so with f = 1 the
    // result is 2h, the length of the interval.
    static const Real g = std::sqrt(Real(0.6));
    const Real h = (t1 - t0) / 2, m = (t0 + t1) / 2;
    return h * (Real(5) / 9 * f(m - h * g) + Real(8) / 9 * f(m) + Real(5) / 9 * f(m + h * g));
}

Real Lerp(Real a, Real b, Real t) { return a + (b - a) * t; }

// Index order is u, v, theta at A, then u, v, theta at B, the same order as every Vec6 and Mat6
// here. The argument s is the relative position x / L.
struct Shape {
    // Axial (1 - s, s) and Hermite cubics for v, theta at A and B, with x derivatives.
    Real n[6], dn[6];
    Shape(Real s, Real L)
    {
        // At s = 0.5 the entries are n[1] = n[4] = 0.5, n[2] = L/8 and n[5] = -L/8.
        n[0] = 1 - s;
        n[3] = s;
        n[1] = 1 - 3 * s * s + 2 * s * s * s;
        n[2] = L * (s - 2 * s * s + s * s * s);
        n[4] = 3 * s * s - 2 * s * s * s;
        n[5] = L * (-s * s + s * s * s);
        // Each derivative by x is the derivative by s divided by L; in dn[2] and dn[5] that
        // cancels the factor L of the rotation shapes.
        dn[0] = -1 / L;
        dn[3] = 1 / L;
        dn[1] = (-6 * s + 6 * s * s) / L;
        dn[2] = 1 - 4 * s + 3 * s * s;
        dn[4] = (6 * s - 6 * s * s) / L;
        dn[5] = -2 * s + 3 * s * s;
    }
};

// Axial and bending terms do not couple in a straight member, so the two parts are filled
// separately. L is a divisor and must not be zero.
Mat6 LocalStiffness(Real EA, Real EI, Real L)
{
    Mat6 k{};
    const Real a = EA / L, b = EI / (L * L * L);
    k[0][0] = k[3][3] = a;
    k[0][3] = k[3][0] = -a;
    const Real bend[4][4] = {{12, 6 * L, -12, 6 * L},
                             {6 * L, 4 * L * L, -6 * L, 2 * L * L},
                             {-12, -6 * L, 12, -6 * L},
                             {6 * L, 2 * L * L, -6 * L, 4 * L * L}};
    // Places of v A, theta A, v B, theta B in the six-vector; 0 and 3 belong to the axial part.
    const int at[4] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            k[at[i]][at[j]] = b * bend[i][j];
    return k;
}

// Work-equivalent nodal loads of the member's loads, local.
Vec6 EquivalentLoads(const Member& m, Real L)
{
    Vec6 f{};
    for (const LineLoad& l : m.lines) {
        // An empty or reversed range carries no load, and skipping it keeps the division by its
        // width below away from zero.
        if (l.xi1 <= l.xi0)
            continue;
        for (int i = 0; i < 6; ++i) {
            // The integration runs over relative positions, so L turns the result into one over
            // length. A uniform py = q over the whole member gives f[1] = f[4] = qL/2, f[2] =
            // qL²/12 and f[5] = -qL²/12.
            f[i] += L * Gauss3(l.xi0, l.xi1, [&](Real xi) {
                        const Real t = (xi - l.xi0) / (l.xi1 - l.xi0);
                        const Shape sh(xi, L);
                        const Real q = (i == 0 || i == 3) ? Lerp(l.px0, l.px1, t) : Lerp(l.py0, l.py1, t);
                        return sh.n[i] * q;
                    });
        }
    }
    for (const PointLoad& p : m.points) {
        const Shape sh(p.xi, L);
        f[0] += sh.n[0] * p.px;
        f[3] += sh.n[3] * p.px;
        // A force does work on the deflection and a couple on its slope, hence n for py and dn for
        // m. A couple m at midspan gives forces -1.5m/L and 1.5m/L and moments of -m/4 at both
        // ends.
        for (int i : {1, 2, 4, 5})
            f[i] += sh.n[i] * p.py + sh.dn[i] * p.m;
    }
    return f;
}

// Rotation of a node's three components into member axes.
Vec6 ToLocal(Real c, Real s, const Vec6& g)
{
    Vec6 l{};
    // One pass for each end. The rotation component is about the axis normal to the plane and is
    // the same in both systems.
    for (int e = 0; e < 6; e += 3) {
        l[e] = c * g[e] + s * g[e + 1];
        l[e + 1] = -s * g[e] + c * g[e + 1];
        l[e + 2] = g[e + 2];
    }
    return l;
}

// Transpose of ToLocal, which is also its inverse as long as c² + s² = 1.
Vec6 ToGlobal(Real c, Real s, const Vec6& l)
{
    Vec6 g{};
    for (int e = 0; e < 6; e += 3) {
        g[e] = c * l[e] - s * l[e + 1];
        g[e + 1] = s * l[e] + c * l[e + 1];
        g[e + 2] = l[e + 2];
    }
    return g;
}

// Local indices of the released end rotations, in ascending order. Solve uses the same list to
// condense them and later to recover them.
std::vector<int> Hinged(const Member& m)
{
    std::vector<int> h;
    if (m.hingeA)
        h.push_back(2);
    if (m.hingeB)
        h.push_back(5);
    return h;
}

}  // namespace

// Both early returns leave m_stable false with displacements, reactions and end forces at zero;
// only the lengths and directions of the members are filled by then.
Solution Solve(const Frame& frame)
{
    Solution sol;
    sol.m_frame = &frame;
    const int nodes = static_cast<int>(frame.nodes.size());
    // Node k owns the equations 3k, 3k + 1 and 3k + 2 for x, y and rotation.
    const int n = 3 * nodes;
    sol.m_u.assign(nodes, {0.0, 0.0, 0.0});
    sol.m_reaction.assign(nodes, {0.0, 0.0, 0.0});
    sol.m_members.resize(frame.members.size());

    std::vector<Real> K(static_cast<size_t>(n) * n, 0), F(n, 0);
    auto at = [&](int i, int j) -> Real& { return K[static_cast<size_t>(i) * n + j]; };
    // The uncondensed matrices and loads are kept, because the recovery of the hinge rotations
    // after the solution needs the rows that condensation clears.
    std::vector<Mat6> ks(frame.members.size());
    std::vector<Vec6> fs(frame.members.size());

    for (size_t e = 0; e < frame.members.size(); ++e) {
        const Member& m = frame.members[e];
        const Node &A = frame.nodes[m.a], &B = frame.nodes[m.b];
        const Real dx = Real(B.x) - A.x, dy = Real(B.y) - A.y, L = std::sqrt(dx * dx + dy * dy);
        // A given angle replaces only the direction; the length still comes from the coordinates.
        const bool given = !std::isnan(m.angle);
        const Real c = given ? std::cos(Real(m.angle)) : dx / L, s = given ? std::sin(Real(m.angle)) : dy / L;
        sol.m_members[e].L = static_cast<double>(L);
        sol.m_members[e].c = static_cast<double>(c);
        sol.m_members[e].s = static_cast<double>(s);
        ks[e] = LocalStiffness(Real(m.E) * m.A, Real(m.E) * m.I, L);
        fs[e] = EquivalentLoads(m, L);

        // Static condensation of the hinged end rotations.
        Mat6 kc = ks[e];
        Vec6 fc = fs[e];
        // Each pass eliminates one rotation from the equation saying its moment is zero. With a
        // hinge at A, the stiffness at theta B falls from 4EI/L to 4EI/L - (2EI/L)² / (4EI/L) =
        // 3EI/L. A second hinge is then eliminated from this reduced matrix, with 3EI/L as its
        // pivot.
        for (int h : Hinged(m)) {
            const Real khh = kc[h][h];
            for (int i = 0; i < 6; ++i) {
                // Row h has to stay intact until all other rows have used it; it is cleared after
                // the loop.
                if (i == h)
                    continue;
                const Real r = kc[i][h] / khh;
                for (int j = 0; j < 6; ++j)
                    if (j != h)
                        kc[i][j] -= r * kc[h][j];
                fc[i] -= r * fc[h];
            }
            for (int i = 0; i < 6; ++i)
                kc[i][h] = kc[h][i] = 0;
            fc[h] = 0;
        }
        // What condensation leaves of an exact zero (the bending of a beam
        // hinged at both ends) is rounding: make it zero again.
        Real kMax = 0;
        for (const auto& row : kc)
            for (Real v : row)
                kMax = std::max(kMax, std::fabs(v));
        for (auto& row : kc)
            for (Real& v : row)
                if (std::fabs(v) < 1e-13L * kMax)
                    v = 0;

        // Global: Kg = Rt kc R (column by column), fg = Rt fc.
        Mat6 kg{};
        for (int j = 0; j < 6; ++j) {
            Vec6 ej{};
            ej[j] = 1;
            // Column j of the rotation matrix R, got by rotating a unit vector; kc times it,
            // turned back to global axes, is column j of the member's global matrix.
            const Vec6 Rj = ToLocal(c, s, ej);
            Vec6 col{};
            for (int i = 0; i < 6; ++i)
                for (int k = 0; k < 6; ++k)
                    col[i] += kc[i][k] * Rj[k];
            const Vec6 g = ToGlobal(c, s, col);
            for (int i = 0; i < 6; ++i)
                kg[i][j] = g[i];
        }
        const Vec6 fg = ToGlobal(c, s, fc);
        // Members meeting at a node share its equations, so their parts are added, not assigned.
        const int eq[6] = {3 * m.a, 3 * m.a + 1, 3 * m.a + 2, 3 * m.b, 3 * m.b + 1, 3 * m.b + 2};
        for (int i = 0; i < 6; ++i) {
            F[eq[i]] += fg[i];
            for (int j = 0; j < 6; ++j)
                at(eq[i], eq[j]) += kg[i][j];
        }
    }

    // Largest stiffness of the translations and of the rotations: a freedom
    // with next to nothing of it (a cosine of pi/2 that is not quite 0)
    // counts as unresisted.
    Real kMax[2] = {0, 0};
    // Index 0 collects translations and 1 rotations, as their stiffnesses have different units.
    // This runs before the springs are added, so a very stiff spring cannot raise the threshold
    // and make member stiffness look negligible.
    for (int i = 0; i < n; ++i)
        kMax[i % 3 == 2] = std::max(kMax[i % 3 == 2], std::fabs(at(i, i)));

    std::vector<bool> fixed(n, false);
    for (int k = 0; k < nodes; ++k) {
        const Node& nd = frame.nodes[k];
        F[3 * k] += nd.fx;
        F[3 * k + 1] += nd.fy;
        F[3 * k + 2] += nd.m;
        for (int d = 0; d < 3; ++d) {
            const int i = 3 * k + d;
            // The load on a rigid freedom drops out of the solved equations but still enters the
            // reaction further down.
            if (nd.rigid[d]) {
                fixed[i] = true;
                continue;
            }
            at(i, i) += nd.spring[d];
        }
        // A freedom that nothing resists (a rotation where only hinged ends
        // meet, a knode held by pendulum bars in one direction only) stays
        // at rest while unloaded; a load on it cannot be carried.
        for (int d = 0; d < 3; ++d) {
            const int i = 3 * k + d;
            // The comparison includes equality so that a zero diagonal is caught even when kMax is
            // zero too, as for the rotations of a frame whose bars are all hinged at both ends.
            if (!fixed[i] && std::fabs(at(i, i)) <= 1e-12L * kMax[d == 2]) {
                if (F[i] != 0)
                    return sol;
                fixed[i] = true;
            }
        }
    }

    std::vector<int> freeDofs;
    for (int i = 0; i < n; ++i)
        if (!fixed[i])
            freeDofs.push_back(i);
    // With no free freedoms the loops below do nothing, and the frame counts as stable with all
    // displacements zero.
    const int nf = static_cast<int>(freeDofs.size());
    std::vector<Real> Kf(static_cast<size_t>(nf) * nf), x(nf);
    auto af = [&](int i, int j) -> Real& { return Kf[static_cast<size_t>(i) * nf + j]; };
    for (int i = 0; i < nf; ++i) {
        x[i] = F[freeDofs[i]];
        for (int j = 0; j < nf; ++j)
            af(i, j) = at(freeDofs[i], freeDofs[j]);
    }
    // LDLt by rows; a pivot that all but vanishes against its diagonal
    // marks a mechanism.
    for (int j = 0; j < nf; ++j) {
        // The factor overwrites the lower triangle, its unit diagonal being implied, and D takes
        // the diagonal; the upper triangle keeps the original entries. The diagonal is saved first
        // as the measure for its reduced pivot.
        const Real diag = af(j, j);
        for (int k = 0; k < j; ++k)
            af(j, j) -= af(j, k) * af(j, k) * af(k, k);
        // Written as a negated comparison so that a pivot that is not a number fails as well.
        if (!(af(j, j) > 1e-9L * diag))
            return sol;
        for (int i = j + 1; i < nf; ++i) {
            Real v = af(i, j);
            for (int k = 0; k < j; ++k)
                v -= af(i, k) * af(j, k) * af(k, k);
            af(i, j) = v / af(j, j);
        }
    }
    // Forward substitution, division by D, then back substitution. The last step reads af(k, i),
    // the transposed factor, since only the lower triangle holds it.
    for (int i = 0; i < nf; ++i)
        for (int k = 0; k < i; ++k)
            x[i] -= af(i, k) * x[k];
    for (int i = 0; i < nf; ++i)
        x[i] /= af(i, i);
    for (int i = nf - 1; i >= 0; --i)
        for (int k = i + 1; k < nf; ++k)
            x[i] -= af(k, i) * x[k];

    std::vector<Real> u(n, 0);
    for (int i = 0; i < nf; ++i)
        u[freeDofs[i]] = x[i];
    for (int k = 0; k < nodes; ++k)
        for (int d = 0; d < 3; ++d)
            sol.m_u[k][d] = static_cast<double>(u[3 * k + d]);

    // Member end displacements and forces, hinge rotations recovered from
    // the uncondensed member equations (no moment at a hinge).
    std::vector<std::array<Real, 3>> reaction(nodes);
    // Starts from the node's own load; the member end forces are taken off below. What remains is
    // zero up to rounding at a free node and stiffness times displacement at a spring.
    for (int k = 0; k < nodes; ++k)
        reaction[k] = {Real(frame.nodes[k].fx), Real(frame.nodes[k].fy), Real(frame.nodes[k].m)};
    for (size_t e = 0; e < frame.members.size(); ++e) {
        const Member& m = frame.members[e];
        const Node &A = frame.nodes[m.a], &B = frame.nodes[m.b];
        const Real dx = Real(B.x) - A.x, dy = Real(B.y) - A.y, L = std::sqrt(dx * dx + dy * dy);
        const bool given = !std::isnan(m.angle);
        // Has to be the same choice of direction as in the assembly, because u was solved with it.
        const Real cl = given ? std::cos(Real(m.angle)) : dx / L, sl = given ? std::sin(Real(m.angle)) : dy / L;
        Vec6 ug{};
        for (int d = 0; d < 3; ++d) {
            ug[d] = u[3 * m.a + d];
            ug[3 + d] = u[3 * m.b + d];
        }
        Vec6 d = ToLocal(cl, sl, ug);
        const Mat6& k = ks[e];
        const Vec6& f = fs[e];
        const std::vector<int> h = Hinged(m);
        // Load term of equation r less the effect of the known displacements. The hinge entries
        // are left out because d still holds the node's rotation there, not that of the member
        // end.
        auto rhs = [&](int r) {
            Real v = f[r];
            for (int j = 0; j < 6; ++j)
                if (std::find(h.begin(), h.end(), j) == h.end())
                    v -= k[r][j] * d[j];
            return v;
        };
        if (h.size() == 1) {
            d[h[0]] = rhs(h[0]) / k[h[0]][h[0]];
        } else if (h.size() == 2) {
            // Two hinges leave two coupled equations, solved by Cramer's rule. The determinant is
            // (4 · 4 - 2 · 2)(EI/L)² = 12(EI/L)², positive for any member with bending stiffness.
            const Real a11 = k[2][2], a12 = k[2][5], a21 = k[5][2], a22 = k[5][5];
            const Real b1 = rhs(2), b2 = rhs(5), det = a11 * a22 - a12 * a21;
            d[2] = (b1 * a22 - a12 * b2) / det;
            d[5] = (a11 * b2 - a21 * b1) / det;
        }
        Vec6 p{};
        for (int i = 0; i < 6; ++i) {
            // End forces are k d - f: what the displacements call for, less what the loads already
            // supply.
            Real v = -f[i];
            for (int j = 0; j < 6; ++j)
                v += k[i][j] * d[j];
            p[i] = v;
        }
        for (int h1 : h)
            p[h1] = 0;  // zero up to rounding; exactly so at a hinge
        const Vec6 g = ToGlobal(cl, sl, p);
        for (int i = 0; i < 3; ++i) {
            // p acts on the member, so the node feels the opposite.
            reaction[m.a][i] -= g[i];
            reaction[m.b][i] -= g[3 + i];
        }
        for (int i = 0; i < 6; ++i) {
            sol.m_members[e].d[i] = static_cast<double>(d[i]);
            sol.m_members[e].p[i] = static_cast<double>(p[i]);
        }
    }
    for (int k = 0; k < nodes; ++k)
        for (int i = 0; i < 3; ++i)
            sol.m_reaction[k][i] = static_cast<double>(reaction[k][i]);
    // Set only here, once every result has been stored.
    sol.m_stable = true;
    return sol;
}

std::array<double, 6> Solution::GlobalEndForces(int member) const
{
    const MemberResult& r = m_members[member];
    Vec6 p{};
    for (int i = 0; i < 6; ++i)
        p[i] = r.p[i];
    const Vec6 g = ToGlobal(r.c, r.s, p);
    std::array<double, 6> out{};
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<double>(g[i]);
    return out;
}

// what: 0 the axial load from A up to xi, 1 the transverse load, 2 the
// moment of the transverse load and the couples about the section at xi.
double Solution::LoadIntegral(int member, double xi, Side side, int what) const
{
    const Member& m = m_frame->members[member];
    const Real L = m_members[member].L, x = Real(xi) * L;
    Real sum = 0;
    for (const LineLoad& l : m.lines) {
        if (l.xi1 <= l.xi0 || xi <= l.xi0)
            continue;
        // The load is cut at xi, but r is still measured over its full range, so the intensity
        // keeps its slope. For py from 0 to 10 over the whole member and xi = 0.5, the intensity
        // at the cut is 5 and the resultant 1.25L.
        const Real end = std::min<Real>(xi, l.xi1);
        sum += L * Gauss3(l.xi0, end, [&](Real t) {
                   const Real r = (t - l.xi0) / (l.xi1 - l.xi0);
                   switch (what) {
                   case 0: return Lerp(l.px0, l.px1, r);
                   case 1: return Lerp(l.py0, l.py1, r);
                   default: return (x - t * L) * Lerp(l.py0, l.py1, r);
                   }
               });
    }
    for (const PointLoad& p : m.points) {
        // A concentrated load exactly at xi counts only on its right side, which produces the jump
        // between kLeft and kRight.
        if (!(p.xi < xi || (p.xi == xi && side == kRight)))
            continue;
        switch (what) {
        case 0: sum += p.px; break;
        case 1: sum += p.py; break;
        default: sum += (x - Real(p.xi) * L) * p.py - p.m;
        }
    }
    return static_cast<double>(sum);
}

// Equilibrium of the piece from end A to the section. For a simply supported beam with py = -q,
// p[1] = qL/2, and the moment at midspan is qL²/4 - qL²/8 = qL²/8.
Internal Solution::At(int member, double xi, Side side) const
{
    const std::array<double, 6>& p = m_members[member].p;
    const double x = xi * m_members[member].L;
    Internal r;
    r.N = -p[0] - LoadIntegral(member, xi, side, 0);
    r.Q = p[1] + LoadIntegral(member, xi, side, 1);
    r.M = -p[2] + x * p[1] + LoadIntegral(member, xi, side, 2);
    return r;
}

namespace {

// Sorted places in [0, xi] where a member's internal forces change their law.
std::vector<double> Breaks(const Member& m, double xi)
{
    // Gauss3 is exact only where the integrand is a single polynomial, so the callers integrate
    // from break to break. At xi = 0 one point is left, no interval is formed, and the
    // displacement is that of end A.
    std::vector<double> b{0.0, xi};
    for (const LineLoad& l : m.lines)
        b.push_back(l.xi0), b.push_back(l.xi1);
    for (const PointLoad& p : m.points)
        b.push_back(p.xi);
    std::vector<double> out;
    for (double v : b)
        if (v >= 0.0 && v <= xi)
            out.push_back(v);
    // Sorting must come first, since unique only removes neighbours that are equal.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

double Solution::AxialDisplacement(int member, double xi) const
{
    const Member& m = m_frame->members[member];
    const Real L = m_members[member].L;
    const std::vector<double> b = Breaks(m, xi);
    Real integral = 0;
    // Under linear loads N is quadratic between breaks, within the exact range of the rule.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        integral += L * Gauss3(b[i], b[i + 1], [&](Real t) { return Real(At(member, static_cast<double>(t), kRight).N); });
    return static_cast<double>(m_members[member].d[0] + integral / (Real(m.E) * m.A));
}

double Solution::Deflection(int member, double xi) const
{
    const Member& m = m_frame->members[member];
    const Real L = m_members[member].L, x = Real(xi) * L;
    const std::vector<double> b = Breaks(m, xi);
    Real integral = 0;
    // Integrating the curvature M / EI twice is folded into one integral with the lever x - t L. M
    // is at most cubic between breaks, so the product has degree 4 and is integrated exactly.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        integral += L * Gauss3(b[i], b[i + 1], [&](Real t) {
                        return (x - t * L) * Real(At(member, static_cast<double>(t), kRight).M);
                    });
    const std::array<double, 6>& d = m_members[member].d;
    // d[2] is the rotation of the member end itself, which at a hinge differs from that of the
    // node.
    return static_cast<double>(d[1] + d[2] * x + integral / (Real(m.E) * m.I));
}

double Solution::ClosureError() const
{
    if (!m_stable)
        return 0.0;
    // Forces and moments get separate scales because their units differ. An unstable frame has
    // answered 0 above, so Stable() has to be asked first.
    double dMax = 0, fMax = 0, mMax = 0;
    for (const MemberResult& r : m_members) {
        for (int i : {0, 1, 3, 4}) {
            dMax = std::max(dMax, std::fabs(r.d[i]));
            fMax = std::max(fMax, std::fabs(r.p[i]));
        }
        mMax = std::max({mMax, std::fabs(r.p[2]), std::fabs(r.p[5])});
    }
    // Rounding of quantities that vanish is no mismatch.
    auto rel = [](double a, double b, double scale) { return std::max(0.0, std::fabs(a - b) - 1e-14) / std::max(scale, 1e-300); };
    double err = 0;
    for (size_t e = 0; e < m_members.size(); ++e) {
        const int i = static_cast<int>(e);
        const MemberResult& r = m_members[e];
        const Internal endB = At(i, 1.0, kRight);  // loads at the very end included
        err = std::max(err, rel(AxialDisplacement(i, 1.0), r.d[3], dMax));
        err = std::max(err, rel(Deflection(i, 1.0), r.d[4], dMax));
        // On the face at B the outward normal is the local x axis, so N and M equal the end forces
        // there, while Q has the opposite sign.
        err = std::max(err, rel(endB.N, r.p[3], fMax));
        err = std::max(err, rel(endB.Q, -r.p[4], fMax));
        err = std::max(err, rel(endB.M, r.p[5], mMax));
    }
    return err;
}

double Solution::EquilibriumError() const
{
    if (!m_stable)
        return 0.0;
    Real load[3] = {0, 0, 0}, react[3] = {0, 0, 0};
    // Adds a force at (x, y) and a couple to the totals, moments taken about the origin.
    auto force = [&](Real x, Real y, Real fx, Real fy, Real m) {
        load[0] += fx, load[1] += fy, load[2] += m + x * fy - y * fx;
    };
    for (size_t k = 0; k < m_frame->nodes.size(); ++k) {
        const Node& n = m_frame->nodes[k];
        force(n.x, n.y, n.fx, n.fy, n.m);
        // Reactions here act on the supports, so their totals equal the loads instead of
        // cancelling them.
        react[0] += m_reaction[k][0], react[1] += m_reaction[k][1];
        react[2] += m_reaction[k][2] + Real(n.x) * m_reaction[k][1] - Real(n.y) * m_reaction[k][0];
    }
    for (size_t e = 0; e < m_members.size(); ++e) {
        const Member& m = m_frame->members[e];
        const Node& A = m_frame->nodes[m.a];
        const Real L = m_members[e].L, c = m_members[e].c, s = m_members[e].s;
        // Turns a local load at relative position xi into global components at its global point; w
        // is a length for a line load and 1 for a point load.
        auto at = [&](Real xi, Real px, Real py, Real mz, Real w) {
            force(A.x + xi * L * c, A.y + xi * L * s, w * (c * px - s * py), w * (s * px + c * py), w * mz);
        };
        for (const LineLoad& l : m.lines) {
            if (l.xi1 <= l.xi0)
                continue;
            // Three Gauss points carry a linear load exactly, resultant and moment.
            static const Real g = std::sqrt(Real(0.6));
            // h is half the relative width. Over a full member h = 0.5, and the weights times h
            // sum to 1, so the total weight is L.
            const Real h = (Real(l.xi1) - l.xi0) / 2, mid = (Real(l.xi0) + l.xi1) / 2;
            const Real pts[3] = {mid - h * g, mid, mid + h * g}, wts[3] = {Real(5) / 9, Real(8) / 9, Real(5) / 9};
            for (int i = 0; i < 3; ++i) {
                const Real t = (pts[i] - l.xi0) / (l.xi1 - l.xi0);
                at(pts[i], Lerp(l.px0, l.px1, t), Lerp(l.py0, l.py1, t), 0, wts[i] * h * L);
            }
        }
        for (const PointLoad& p : m.points)
            at(p.xi, p.px, p.py, p.m, 1);
    }
    Real scale = 0, err = 0;
    for (int i = 0; i < 3; ++i) {
        // The floor of 1e-300 in the quotient below keeps an unloaded frame from dividing zero by
        // zero.
        scale = std::max(scale, std::fabs(load[i]));
        err = std::max(err, std::fabs(load[i] - react[i]));
    }
    return static_cast<double>(err / std::max(scale, Real(1e-300)));
}

}  // namespace refframe
