/*
 * Builds plane frames as Case data, translates them into refframe input, and compares values read
 * from a solver with those of the reference. RandomBuildingFrame and TextbookCases supply cases,
 * ToReference converts a case, and CompareResults and CompareEndForces put pairs of expected and
 * actual values into a Comparison. Mismatches and WorstRelative belong after the last Add, because
 * each quantity is scaled by the largest expected value collected for it. Knodes and beams are
 * numbered from 1 in a Case and from 0 in the reference, so the code subtracts 1 wherever it
 * crosses over. CompareResults expects curve points exactly at the positions Stations returns.
 */
#include "crosscheck.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace crosscheck {

// Returns an angle from 0 up to about 2 pi, built from atan plus a rounded constant for the
// quadrant. For (1, -1) it gives -0.7853982 + 6.2831854 = 5.4977872. The short constants are
// deliberate values: replacing them with kPi would move the reference away from the beam
// directions it has to reproduce.
double SolverBeamAngle(double dx, double dy)
{
    // Projections within 1e-12 of zero count as vertical, which keeps dy / dx from dividing by
    // zero.
    if (dx > 1e-12)
        return std::atan(dy / dx) + (dy < 0 ? 6.2831854 : 0.0);
    if (dx < -1e-12)
        return std::atan(dy / dx) + 3.1415927;
    // Vertical beams use the exact kPi; dy = 0 also lands here and gives 3 pi / 2.
    return dy > 0 ? kPi / 2 : 3 * kPi / 2;
}

// Keeps knodes and beams in their order, so number n in the Case is index n - 1 in the frame. The
// numbers are used as indices without a range check; the Case must be consistent.
refframe::Frame ToReference(const Case& c, bool solverAngles, short loadCase)
{
    refframe::Frame f;
    for (const KnodeIn& k : c.knodes) {
        refframe::Node n;
        n.x = k.x, n.y = k.y;
        f.nodes.push_back(n);
    }
    // Fixes are assigned, not added up: a second fix for the same knode and direction replaces the
    // first. Knode loads further down do add up.
    for (const FixIn& fix : c.fixes) {
        refframe::Node& n = f.nodes[fix.knode - 1];
        // fixId 1 is x and 2 is y; anything else is taken as the rotation, for which this code
        // uses 6.
        const int d = fix.fixId == 1 ? 0 : fix.fixId == 2 ? 1 : 2;
        // Exactly -1.0 means rigid; other values are a spring stiffness, so 0.0 leaves the
        // direction free.
        n.rigid[d] = fix.C == -1.0;
        n.spring[d] = fix.C == -1.0 ? 0.0 : fix.C;
    }
    for (const BeamIn& b : c.beams) {
        refframe::Member m;
        m.a = b.a - 1, m.b = b.b - 1;
        m.hingeA = b.hingeA == 1, m.hingeB = b.hingeB == 1;
        m.E = b.E, m.A = b.A, m.I = b.Iy;
        // Without solverAngles, m.angle keeps whatever refframe::Member starts with.
        if (solverAngles) {
            const KnodeIn &ka = c.knodes[b.a - 1], &kb = c.knodes[b.b - 1];
            m.angle = SolverBeamAngle(kb.x - ka.x, kb.y - ka.y);
        }
        f.members.push_back(m);
    }
    for (const LoadIn& l : c.loads) {
        if (l.loadCase != loadCase)
            continue;
        const double s = std::sin(l.alpha), co = std::cos(l.alpha);
        // Knode loads go straight into the node and must leave the loop here: their target is a
        // knode number and would pick a wrong beam below.
        if (l.kind == LoadIn::KnodeForce || l.kind == LoadIn::KnodeMoment) {
            refframe::Node& n = f.nodes[l.target - 1];
            if (l.kind == LoadIn::KnodeForce)
                n.fx += std::cos(l.alpha) * l.p1, n.fy -= std::sin(l.alpha) * l.p1;
            else
                n.m += l.p1;
            continue;
        }
        refframe::Member& m = f.members[l.target - 1];
        switch (l.kind) {
        // A line load holds start, end, axial values at both, then transverse values at both. With
        // alpha = pi / 2 and p1 = p2 = 0.02 the axial part vanishes and the transverse part is
        // -0.02 throughout.
        case LoadIn::Cipo: m.lines.push_back({0.0, 1.0, co * l.p1, co * l.p2, -s * l.p1, -s * l.p2}); break;
        case LoadIn::Single: m.points.push_back({l.a, co * l.p1, -s * l.p1, 0.0}); break;
        case LoadIn::Moment: m.points.push_back({l.a, 0.0, 0.0, -l.p1}); break;
        // A triangle with its peak p1 at l.a is split into a rising and a falling piece. With l.a
        // = 1.0 the falling piece has no length and the load is a plain ramp, as in
        // SimplySupportedRamp.
        case LoadIn::Tri:
            m.lines.push_back({0.0, l.a, 0.0, co * l.p1, 0.0, -s * l.p1});
            m.lines.push_back({l.a, 1.0, co * l.p1, 0.0, -s * l.p1, 0.0});
            break;
        default: break;
        }
    }
    return f;
}

// A fix with C = 0.0 counts as well, so CompareResults also asks for the reactions of a knode that
// is explicitly free.
bool HasFix(const Case& c, short knode)
{
    return std::any_of(c.fixes.begin(), c.fixes.end(), [&](const FixIn& f) { return f.knode == knode; });
}

// Load positions go in before the 21 grid points, so where the two nearly coincide the load
// position stays and the grid point is dropped. A point load at 0.3333 gives 22 stations, one at
// 0.5 gives 21.
std::vector<double> Stations(const Case& c, short beam, short loadCase)
{
    std::vector<double> xi;
    auto add = [&](double v) {
        // Positions closer than 1e-4 count as one, and the one already in the list wins. A load at
        // 0.50005 therefore suppresses the grid point 0.5.
        for (double w : xi)
            if (std::fabs(w - v) < 1e-4)
                return;
        xi.push_back(v);
    };
    for (const LoadIn& l : c.loads) {
        if (l.target != beam || l.loadCase != loadCase || l.kind == LoadIn::KnodeForce || l.kind == LoadIn::KnodeMoment)
            continue;
        add(l.kind == LoadIn::Cipo ? 0.0 : l.a);
    }
    for (int k = 0; k <= 20; ++k)
        add(k / 20.0);
    std::sort(xi.begin(), xi.end());
    return xi;
}

// Numbers from before upwards grow by one and smaller ones stay: with before = 2 a beam 1-2
// becomes 1-3. before must lie between 1 and the number of knodes plus 1, or the insert position
// is outside the vector.
Case WithUnusedKnode(const Case& c, short before)
{
    Case out = c;
    out.knodes.insert(out.knodes.begin() + (before - 1), KnodeIn{-1.0, -1.0});
    auto shift = [&](short& k) {
        if (k >= before)
            ++k;
    };
    for (BeamIn& b : out.beams)
        shift(b.a), shift(b.b);
    for (FixIn& f : out.fixes)
        shift(f.knode);
    // Only knode loads are shifted; the target of a beam load is a beam number, and the beams keep
    // theirs.
    for (LoadIn& l : out.loads)
        if (l.kind == LoadIn::KnodeForce || l.kind == LoadIn::KnodeMoment)
            shift(l.target);
    out.name += ", unused knode " + std::to_string(before);
    return out;
}

namespace {

// Every call takes a number from the generator, so adding, removing or reordering calls changes
// what later calls yield for the same seed.
class Rand {
public:
    explicit Rand(std::uint32_t seed) : m_g(seed) {}
    // Dividing the 32-bit draw by 2^32 gives a factor from 0 to just below 1.
    double U(double lo, double hi) { return lo + (hi - lo) * (m_g() / 4294967296.0); }
    // Both bounds are included: I(0, 3) yields 0, 1, 2 or 3. hi must not be below lo.
    int I(int lo, int hi) { return lo + static_cast<int>(m_g() % static_cast<std::uint32_t>(hi - lo + 1)); }
    // P(0.0) is never true and P(1.0) always is, since U(0, 1) stays below 1. The beam helper
    // relies on this to force hinges on or off.
    bool P(double p) { return U(0, 1) < p; }
    double Signed(double lo, double hi) { return (P(0.5) ? 1 : -1) * U(lo, hi); }

private:
    std::mt19937 m_g;
};

}  // namespace

// Works in a fixed order: grid knodes, ridge knodes, beams, supports, then loads. Later steps use
// the numbers given out by earlier ones, and all of them share one random sequence.
Case RandomBuildingFrame(std::uint32_t seed)
{
    Rand r(seed);
    Case c;
    const int storeys = r.I(2, 5), bays = r.I(1, 4), cols = bays + 1;
    std::ostringstream name;
    name << "seed " << seed << ": " << storeys << " storeys, " << bays << " bays";
    c.name = name.str();

    std::vector<double> xs{0.0}, ys{0.0};
    for (int b = 0; b < bays; ++b)
        xs.push_back(xs.back() + r.U(3.0, 7.0));
    for (int s = 0; s < storeys; ++s)
        ys.push_back(ys.back() + r.U(2.8, 4.2));
    // Numbers the grid row by row from the ground: with 3 columns, row 1, column 0 is knode 4. The
    // loop below must push knodes in this same order.
    auto id = [&](int row, int col) { return static_cast<short>(row * cols + col + 1); };
    for (int row = 0; row <= storeys; ++row)
        for (int col = 0; col < cols; ++col) {
            double x = xs[col], y = ys[row];
            // The foot row is never moved. Bays are at least 3.0 wide and storeys at least 2.8
            // high, so shifts of up to 0.4 and 0.25 cannot make neighbours swap places.
            if (row > 0 && r.P(0.3))
                x += r.U(-0.4, 0.4);
            if (row > 0 && r.P(0.2))
                y += r.U(-0.25, 0.25);
            c.knodes.push_back({x, y});
        }
    // Ridge knodes are appended after the whole grid, so id() stays valid for the grid knodes.
    std::vector<short> ridge;
    if (r.P(0.4)) {
        for (int b = 0; b < bays; ++b) {
            // left and right refer into the vector that grows below; they must not be read after
            // the push_back, which may reallocate it.
            const KnodeIn& left = c.knodes[id(storeys, b) - 1];
            const KnodeIn& right = c.knodes[id(storeys, b + 1) - 1];
            c.knodes.push_back({(left.x + right.x) / 2 + r.U(-0.5, 0.5), std::max(left.y, right.y) + r.U(1.0, 2.5)});
            ridge.push_back(static_cast<short>(c.knodes.size()));
        }
    }

    auto section = [&](BeamIn& b) {
        b.E = r.P(0.7) ? 2.1e5 : 3.1e4;
        b.A = r.U(0.002, 0.05);
        b.Iy = r.U(2e-5, 8e-4);
    };
    auto beam = [&](short a, short b, double pHingeA, double pHingeB) {
        BeamIn in{a, b, static_cast<short>(r.P(pHingeA)), static_cast<short>(r.P(pHingeB)), 0, 0, 0};
        // The hinges swap along with the ends, so each stays at its knode. Only the beam's own
        // axis turns round, and with it the sense of the loads placed on it.
        if (r.P(0.3))
            std::swap(in.a, in.b), std::swap(in.hingeA, in.hingeB);  // drawn the other way round
        section(in);
        c.beams.push_back(in);
    };
    for (int row = 0; row < storeys; ++row)
        for (int col = 0; col < cols; ++col)
            beam(id(row, col), id(row + 1, col), 0.1, 0.1);
    for (int row = 1; row <= storeys; ++row)
        for (int col = 0; col < bays; ++col)
            beam(id(row, col), id(row, col + 1), 0.3, 0.3);
    for (int row = 0; row < storeys; ++row)
        for (int col = 0; col < bays; ++col)
            if (r.P(0.25)) {
                // A pendulum brace is hinged at both ends; otherwise both ends are rigid. The
                // probabilities 1.0 and 0.0 leave nothing to chance.
                const bool pendulum = r.P(0.6);
                if (r.P(0.5))
                    beam(id(row, col), id(row + 1, col + 1), pendulum ? 1.0 : 0.0, pendulum ? 1.0 : 0.0);
                else
                    beam(id(row, col + 1), id(row + 1, col), pendulum ? 1.0 : 0.0, pendulum ? 1.0 : 0.0);
            }
    // Does nothing without a gable. The second rafter of each bay is rigid at both ends, so at
    // least one rigid beam end meets every ridge knode.
    for (size_t b = 0; b < ridge.size(); ++b) {
        beam(id(storeys, static_cast<int>(b)), ridge[b], 0.0, 0.3);
        beam(ridge[b], id(storeys, static_cast<int>(b) + 1), 0.0, 0.0);
    }

    // Supports of the feet, and now and then a horizontal spring higher up.
    for (int col = 0; col < cols; ++col) {
        const short k = id(0, col);
        auto fix = [&](short dof, double C) { c.fixes.push_back({k, dof, C}); };
        // Draws one of six supports: clamped, pinned, pinned with a rotational spring, clamped
        // with a horizontal spring, vertical only, or clamped with a vertical spring. If every
        // foot draws vertical only, nothing at the feet need hold the frame sideways.
        switch (r.I(0, 5)) {
        case 0: fix(1, -1), fix(2, -1), fix(6, -1); break;
        case 1: fix(1, -1), fix(2, -1); break;
        case 2: fix(1, -1), fix(2, -1), fix(6, r.U(2.0, 50.0)); break;
        case 3: fix(1, r.U(5.0, 200.0)), fix(2, -1), fix(6, -1); break;
        case 4:
            if (r.P(0.5))
                fix(1, 0.0);  // an explicitly free degree of freedom
            fix(2, -1);
            break;
        default: fix(6, -1), fix(1, -1), fix(2, r.U(5.0, 500.0)); break;
        }
    }
    // The row is at least 1, so this spring never replaces the horizontal fix of a foot.
    if (r.P(0.25))
        c.fixes.push_back({id(r.I(1, storeys), r.I(0, bays)), 1, r.U(1.0, 50.0)});

    // Knodes whose every beam end is hinged turn freely: no moment there.
    std::vector<bool> rigidEnd(c.knodes.size() + 1, false);
    // Reads the ends after any swap, so hinge and knode still match. One rigid end is enough to
    // mark a knode; slot 0 of the vector stays unused.
    for (const BeamIn& b : c.beams) {
        rigidEnd[b.a] = rigidEnd[b.a] || !b.hingeA;
        rigidEnd[b.b] = rigidEnd[b.b] || !b.hingeB;
    }

    // Half of the angles are exactly plus or minus pi / 2, a load purely across the beam; the rest
    // fall anywhere on the circle.
    auto angle = [&] {
        if (r.P(0.5))
            return r.P(0.7) ? kPi / 2 : -kPi / 2;
        return r.U(0.0, 2 * kPi);
    };
    for (size_t bi = 0; bi < c.beams.size(); ++bi) {
        const short b = static_cast<short>(bi + 1);
        std::vector<double> used;
        // Draws a load position that keeps 3e-3 away from the beam's earlier ones and from grid
        // points, unless it sits exactly on one. 0.4985 is drawn again because it is 0.0015 from
        // 0.5. That distance is well above the 1e-4 at which Stations merges positions. After 100
        // failed attempts it returns -1.0, and the caller leaves the load out.
        auto position = [&] {
            for (int attempt = 0; attempt < 100; ++attempt) {
                double a = r.P(0.25) ? r.I(1, 19) / 20.0 : r.U(0.03, 0.97);
                const double grid = std::round(a * 20) / 20;
                if (a != grid && std::fabs(a - grid) < 3e-3)
                    continue;
                if (std::any_of(used.begin(), used.end(), [&](double u) { return std::fabs(u - a) < 3e-3; }))
                    continue;
                used.push_back(a);
                return a;
            }
            return -1.0;
        };
        const int loads = r.I(0, 3);
        for (int i = 0; i < loads; ++i) {
            switch (r.I(0, 4)) {
            case 0: {
                const double q = r.Signed(0.002, 0.03);
                c.loads.push_back({LoadIn::Cipo, b, q, q, 0.0, angle()});
                break;
            }
            case 1: {
                // q2 is a step away from q1 and may change sign: q1 = 0.01 with a step of -0.025
                // ends at -0.015, so the load reverses along the beam.
                const double q1 = r.Signed(0.002, 0.03), q2 = q1 + r.Signed(0.002, 0.03);
                c.loads.push_back({LoadIn::Cipo, b, q1, q2, 0.0, angle()});
                break;
            }
            case 2: {
                const double a = position();
                if (a >= 0)
                    c.loads.push_back({LoadIn::Single, b, r.Signed(0.005, 0.05), 0.0, a, angle()});
                break;
            }
            case 3: {
                const double a = position();
                if (a >= 0)
                    c.loads.push_back({LoadIn::Moment, b, r.Signed(0.005, 0.05), 0.0, a, 0.0});
                break;
            }
            default: {
                const double a = position();
                if (a >= 0)
                    c.loads.push_back({LoadIn::Tri, b, r.Signed(0.002, 0.03), 0.0, a, angle()});
            }
            }
        }
    }
    for (size_t k = 1; k <= c.knodes.size(); ++k) {
        if (r.P(0.3))
            c.loads.push_back({LoadIn::KnodeForce, static_cast<short>(k), r.U(0.005, 0.05), 0.0, 0.0, r.U(0.0, 2 * kPi)});
        // The draw comes before the rigidEnd test, so it is taken for every knode; swapping the
        // two would change all later loads of a seed.
        if (r.P(0.2) && rigidEnd[k])
            c.loads.push_back({LoadIn::KnodeMoment, static_cast<short>(k), r.Signed(0.005, 0.05), 0.0, 0.0, 0.0});
    }
    return c;
}

// ------------------------------------------------------------ comparison

void Comparison::Add(const std::string& quantity, double expected, double actual, const std::string& where,
                     double allowance)
{
    // Nothing is judged yet: the tolerance depends on the largest expected value, known only once
    // all pairs are in.
    m_entries[quantity].push_back({expected, actual, where, allowance});
}

namespace {

// Values that vanish (moments at hinges) come out as rounding noise.
constexpr double kRounding = 1e-14;

// Largest magnitude among the expected values: -0.12 and 0.06 give 0.12. If all are zero it
// returns 1e-300, so callers can divide by it, while the relative tolerance practically vanishes.
double Scale(const std::vector<double>& expected)
{
    double s = 0;
    for (double e : expected)
        s = std::max(s, std::fabs(e));
    return s > 0 ? s : 1e-300;
}

}  // namespace

// Failures noted by Fail come first, then the quantities in the map's alphabetical order. With
// relTol 1e-6 and a largest moment of 0.12, each moment may deviate by 1.2e-7, however small it is
// itself.
std::vector<std::string> Comparison::Mismatches(double relTol, size_t maxPerQuantity) const
{
    std::vector<std::string> out = m_failures;
    for (const auto& [quantity, entries] : m_entries) {
        std::vector<double> ex;
        for (const Entry& e : entries)
            ex.push_back(e.expected);
        const double scale = Scale(ex);
        size_t shown = 0, bad = 0;
        for (const Entry& e : entries) {
            const double dev = std::fabs(e.actual - e.expected);
            // Written as a negated <= so that a NaN from either side counts as a mismatch; a plain
            // > would let it pass.
            if (!(dev <= relTol * scale + e.allowance + kRounding)) {
                ++bad;
                if (shown++ < maxPerQuantity) {
                    std::ostringstream s;
                    s.precision(12);
                    s << quantity << " at " << e.where << ": solver " << e.actual << ", reference " << e.expected
                      << " (deviation " << dev / scale << " of the largest " << scale << ")";
                    out.push_back(s.str());
                }
            }
        }
        if (bad > shown) {
            std::ostringstream s;
            s << quantity << ": " << bad - shown << " more";
            out.push_back(s.str());
        }
    }
    return out;
}

// Takes off the allowance and the rounding before scaling: a deviation of 1.012e-4 with allowance
// 1e-4 and scale 0.12 gives about 1e-5. Failures noted by Fail have no number and do not enter, so
// a result of 0 alone does not prove a match.
double Comparison::WorstRelative() const
{
    double worst = 0;
    for (const auto& [quantity, entries] : m_entries) {
        std::vector<double> ex;
        for (const Entry& e : entries)
            ex.push_back(e.expected);
        const double scale = Scale(ex);
        for (const Entry& e : entries)
            worst = std::max(worst, std::max(0.0, std::fabs(e.actual - e.expected) - e.allowance - kRounding) / scale);
    }
    return worst;
}

namespace {

// M and Q must stay the two lowest ids: the test id <= kQ picks the curves that have a left and a
// right value at each station. The names table in CompareResults is indexed by the same ids.
enum { kM = 1, kQ = 2, kN = 3, kDX = 4, kDY = 5, kU = 6, kW = 7 };

std::string Where(short beam, double xi, const char* side = "")
{
    std::ostringstream s;
    s << "beam " << beam << " xi " << xi << side;
    return s.str();
}

}  // namespace

// For each beam it builds the expected curves from the reference, then checks them by index, by
// relative position and by their extremes. Reactions follow for the supported knodes. Calculation
// and reading must use the same loadCase, since it decides the stations.
void CompareResults(const Case& c, const refframe::Solution& ref, const Reader& r, Comparison& out, short loadCase)
{
    static const char* const names[] = {"", "M", "Q", "N", "dX", "dY", "u", "w"};
    for (size_t bi = 0; bi < c.beams.size(); ++bi) {
        const short beam = static_cast<short>(bi + 1);
        const int m = static_cast<int>(bi);
        const double L = ref.Length(m), co = ref.Cos(m), si = ref.Sin(m);
        const std::vector<double> stations = Stations(c, beam, loadCase);

        // Expected curve points in the solver's order and sides.
        std::vector<std::vector<std::pair<double, double>>> expected(8);
        double mMax = -1e300, mMin = 1e300, qMax = -1e300, qMin = 1e300, nMax = -1e300, nMin = 1e300;
        // M and Q get two points per station, left and then right, because they can jump at a
        // load; the other curves get one. 21 stations thus make 42 points for M and 21 for N.
        for (double xi : stations) {
            const refframe::Internal left = ref.At(m, xi, refframe::kLeft), right = ref.At(m, xi, refframe::kRight);
            const double u = ref.AxialDisplacement(m, xi), v = ref.Deflection(m, xi);
            const double x = xi * L;
            expected[kM].push_back({x, left.M});
            expected[kM].push_back({x, right.M});
            expected[kQ].push_back({x, left.Q});
            expected[kQ].push_back({x, right.Q});
            expected[kN].push_back({x, left.N});
            // Turns the displacements along and across the beam into frame axes, using the
            // member's own cosine and sine.
            expected[kDX].push_back({x, co * u - si * v});
            expected[kDY].push_back({x, si * u + co * v});
            expected[kU].push_back({x, u});
            expected[kW].push_back({x, -v});
            mMax = std::max({mMax, left.M, right.M}), mMin = std::min({mMin, left.M, right.M});
            qMax = std::max({qMax, left.Q, right.Q}), qMin = std::min({qMin, left.Q, right.Q});
            nMax = std::max(nMax, left.N), nMin = std::min(nMin, left.N);
        }

        for (short id = kM; id <= kW; ++id) {
            const auto& pts = expected[id];
            const short n = r.count(beam, id);
            // With a different number of points the indices no longer pair up, so the whole curve
            // is recorded as a failure and skipped.
            if (n != static_cast<short>(pts.size())) {
                std::ostringstream s;
                s << names[id] << " of beam " << beam << ": " << n << " points, expected " << pts.size();
                out.Fail(s.str());
                continue;
            }
            for (short i = 0; i < n; ++i) {
                const double xi = pts[i].first / L;
                out.Add(std::string("x of ") + names[id], pts[i].first, r.x(beam, id, i), Where(beam, xi));
                // Even indices are left values and odd ones right values, matching the push order
                // above.
                out.Add(names[id], pts[i].second, r.y(beam, id, i), Where(beam, xi, id <= kQ ? (i % 2 ? " right" : " left") : ""));
            }
            // The same values asked by relative position (both sides for M and Q).
            for (size_t k = 0; k < stations.size(); ++k) {
                const double xi = stations[k];
                // A negative id asks for the left side. Station k has its left value at 2k and its
                // right value at 2k + 1, so station 10 uses points 20 and 21.
                if (id <= kQ) {
                    if (xi < 0.999)  // at the end the getter answers the last point
                        out.Add(names[id], pts[2 * k].second, r.xi(beam, xi, static_cast<short>(-id)), Where(beam, xi, " left, by xi"));
                    out.Add(names[id], pts[2 * k + 1].second, r.xi(beam, xi, id), Where(beam, xi, " right, by xi"));
                } else {
                    out.Add(names[id], pts[k].second, r.xi(beam, xi, id), Where(beam, xi, " by xi"));
                }
            }
        }
        // A curve's extreme holds values within its tolerance (0.0001) as
        // equal: the first of them found stands.
        const std::string where = "beam " + std::to_string(beam) + " extreme";
        const double T = 1e-4;
        // extreme has its own numbering: 0, 1, 2 for M, Q, N, then 0 for the maximum and 1 for the
        // minimum. The pairs join the curve's quantity and are judged on the same scale.
        out.Add("M", mMax, r.extreme(beam, 0, 0), where + " max", T);
        out.Add("M", mMin, r.extreme(beam, 0, 1), where + " min", T);
        out.Add("Q", qMax, r.extreme(beam, 1, 0), where + " max", T);
        out.Add("Q", qMin, r.extreme(beam, 1, 1), where + " min", T);
        out.Add("N", nMax, r.extreme(beam, 2, 0), where + " max", T);
        out.Add("N", nMin, r.extreme(beam, 2, 1), where + " min", T);
    }
    for (size_t k = 1; k <= c.knodes.size(); ++k) {
        const short knode = static_cast<short>(k);
        if (!HasFix(c, knode))
            continue;
        const std::array<double, 3>& R = ref.Reaction(static_cast<int>(k - 1));
        const std::string where = "knode " + std::to_string(k);
        // Both directions share one quantity, so a tiny horizontal reaction is judged against the
        // largest reaction force of the frame.
        out.Add("reaction force", R[0], r.support(knode, 0), where + " x");
        out.Add("reaction force", -R[1], r.support(knode, 1), where + " y");
        out.Add("reaction moment", R[2], r.support(knode, 2), where);
    }
}

// The sign of resId picks the side: -2 at 0.5 is Q just left of midspan. Signs and rotation must
// match those in CompareResults.
double ReferenceValue(const refframe::Solution& ref, short beam, double xi, short resId)
{
    const int m = beam - 1;
    const short id = static_cast<short>(std::abs(resId));
    // From 0.999 on, the position snaps to the beam's end and the sign is dropped, the same limit
    // at which CompareResults stops asking for left values.
    if (xi >= 0.999)
        xi = 1.0, resId = id;
    const refframe::Internal f = ref.At(m, xi, resId < 0 ? refframe::kLeft : refframe::kRight);
    const double u = ref.AxialDisplacement(m, xi), v = ref.Deflection(m, xi);
    switch (id) {
    case kM: return f.M;
    case kQ: return f.Q;
    // N is read on the left whatever the sign of resId, as in the curve comparison.
    case kN: return ref.At(m, xi, refframe::kLeft).N;
    case kDX: return ref.Cos(m) * u - ref.Sin(m) * v;
    case kDY: return ref.Sin(m) * u + ref.Cos(m) * v;
    case kU: return u;
    default: return -v;
    }
}

// resId 0 is x, 1 is y with its sign turned, and anything else the moment.
double ReferenceReaction(const refframe::Solution& ref, short knode, short resId)
{
    const std::array<double, 3>& R = ref.Reaction(knode - 1);
    return resId == 0 ? R[0] : resId == 1 ? -R[1] : R[2];
}

void CompareEndForces(const Case& c, const refframe::Solution& ref,
                      const std::function<void(short beam, double F[6], double G[6])>& get, Comparison& out)
{
    for (size_t bi = 0; bi < c.beams.size(); ++bi) {
        const short beam = static_cast<short>(bi + 1);
        // get must fill all six entries of both arrays, as they start out uninitialised.
        double F[6], G[6];
        get(beam, F, G);
        // Entries 0 to 2 belong to end A and 3 to 5 to end B. Flipping the transverse axis negates
        // entries 1 and 4, and turning end A negates 0 to 2, so entry 1 is negated twice and keeps
        // its sign.
        const std::array<double, 6>& p = ref.EndForces(static_cast<int>(bi));
        const std::array<double, 6> g = ref.GlobalEndForces(static_cast<int>(bi));
        // Solver axes: local z = -y, global y down; end A turned.
        const double eF[6] = {-p[0], p[1], -p[2], p[3], -p[4], p[5]};
        const double eG[6] = {-g[0], g[1], -g[2], g[3], -g[4], g[5]};
        for (int i = 0; i < 6; ++i) {
            const std::string where = "beam " + std::to_string(beam) + " entry " + std::to_string(i + 1);
            // Moments get a quantity of their own, so large forces cannot widen the tolerance for
            // them.
            const bool moment = i == 2 || i == 5;
            out.Add(moment ? "end moment F" : "end force F", eF[i], F[i], where);
            out.Add(moment ? "end moment G" : "end force G", eG[i], G[i], where);
        }
    }
}

// Each block builds a frame with Build and lists closed-form values in the signs the getters use.
// Beam and knode numbers in the checks follow the order of the Knode and Beam calls. A trailing
// true marks a reaction, where the fourth field is 0, 1 or 2 for x, y or moment.
std::vector<TextbookCase> TextbookCases()
{
    std::vector<TextbookCase> out;
    {
        // Beam clamped at both ends under a uniform load.
        const double L = 6, q = 0.02;
        Build b;
        b.Knode(0, 0), b.Knode(L, 0);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, -1), b.Fix(2, -1, -1, -1);
        b.Load(LoadIn::Cipo, 1, q, q, 0, kDown);
        // With kEI = 42 the end moment is -0.06, the midspan moment 0.03 and the midspan
        // deflection about 0.0016. At the quarter point Q is 0.06 - 0.03 = 0.03.
        out.push_back({"ClampedBothEndsUniform",
                       b.c,
                       {{"w mid", 1, 0.5, W, q * std::pow(L, 4) / (384 * kEI)},
                        {"M A", 1, 0.0, M, -q * L * L / 12},
                        {"M mid", 1, 0.5, M, q * L * L / 24},
                        {"Q quarter", 1, 0.25, Q, q * L / 4},
                        {"Ry A", 1, 0, 1, q * L / 2, true},
                        {"M reaction A", 1, 0, 2, -q * L * L / 12, true}}});
    }
    {
        // Propped cantilever, central point load.
        const double L = 5, P = 0.04;
        Build b;
        b.Knode(0, 0), b.Knode(L, 0);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, -1), b.Fix(2, 0, -1, 0);
        b.Load(LoadIn::Single, 1, P, 0, 0.5, kDown);
        // The supports take 0.0125 at B and 0.0275 at A, together P = 0.04. Q falls from 0.0275 to
        // -0.0125 at the load, a jump of P, so the checks ask for both sides with -Q and Q.
        out.push_back({"ProppedCantileverCentralForce",
                       b.c,
                       {{"Ry B", 2, 0, 1, 5 * P / 16, true},
                        {"Ry A", 1, 0, 1, 11 * P / 16, true},
                        {"M A", 1, 0.0, M, -3 * P * L / 16},
                        {"M at load", 1, 0.5, M, 5 * P * L / 32},
                        {"Q left of load", 1, 0.5, -Q, 11 * P / 16},
                        {"Q right of load", 1, 0.5, Q, -5 * P / 16},
                        {"w at load", 1, 0.5, W, 7 * P * L * L * L / (768 * kEI)}}});
    }
    {
        // Cantilever under a uniform load.
        const double L = 3, q = 0.015;
        Build b;
        b.Knode(0, 0), b.Knode(L, 0);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, -1);
        b.Load(LoadIn::Cipo, 1, q, q, 0, kDown);
        // The free end has no fix at all. Tip w and dY are equal and opposite, since w counts
        // downwards on this beam and dY upwards.
        out.push_back({"CantileverUniform",
                       b.c,
                       {{"tip w", 1, 1.0, W, q * std::pow(L, 4) / (8 * kEI)},
                        {"tip dY", 1, 1.0, DY, -q * std::pow(L, 4) / (8 * kEI)},
                        {"M A", 1, 0.0, M, -q * L * L / 2},
                        {"Q A", 1, 0.0, Q, q * L}}});
    }
    {
        // Simply supported beam under a load rising from 0 at A to q at B.
        const double L = 6, q = 0.03;
        Build b;
        b.Knode(0, 0), b.Knode(L, 0);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, 0), b.Fix(2, 0, -1, 0);
        // The peak position 1.0 puts q at end B. The reactions 0.03 and 0.06 add up to the total
        // load q L / 2 = 0.09.
        b.Load(LoadIn::Tri, 1, q, 0, 1.0, kDown);
        out.push_back({"SimplySupportedRamp",
                       b.c,
                       {{"Ry A", 1, 0, 1, q * L / 6, true},
                        {"Ry B", 2, 0, 1, q * L / 3, true},
                        {"M mid", 1, 0.5, M, q * L * L / 16},
                        {"w mid", 1, 0.5, W, 5 * q * std::pow(L, 4) / (768 * kEI)}}});
    }
    {
        // Three-hinged portal under a uniform load on the girder: thrust ql^2/(8h).
        const double l = 8, h = 4, q = 0.01, H = q * l * l / (8 * h);
        Build b;
        b.Knode(0, 0), b.Knode(0, h), b.Knode(l / 2, h), b.Knode(l, h), b.Knode(l, 0);
        // Only beam 2 is hinged at the crown; one hinge between two beams is enough to release the
        // moment there. Beam 4 is drawn from its foot upwards, like beam 1.
        b.Beam(1, 2), b.Beam(2, 3, 0, 1), b.Beam(3, 4), b.Beam(5, 4);
        b.Fix(1, -1, -1, 0), b.Fix(5, -1, -1, 0);
        b.Load(LoadIn::Cipo, 2, q, q, 0, kDown);
        b.Load(LoadIn::Cipo, 3, q, q, 0, kDown);
        // H = 0.02, so the corner moment is -0.08. It cancels the free girder moment q l^2 / 8 =
        // 0.08, leaving zero at the crown.
        out.push_back({"ThreeHingedPortal",
                       b.c,
                       {{"Rx left", 1, 0, 0, -H, true},
                        {"Rx right", 5, 0, 0, H, true},
                        {"Ry left", 1, 0, 1, q * l / 2, true},
                        {"M corner girder", 2, 0.0, M, -H * h},
                        {"M corner column", 1, 1.0, M, -H * h},
                        {"M crown", 2, 1.0, M, 0.0},
                        {"N column", 1, 0.5, N, -q * l / 2},
                        {"N girder", 2, 0.5, N, -H}}});
    }
    {
        // Column clamped at its foot under its own weight along the axis.
        const double L = 4, n = 0.02;
        Build b;
        b.Knode(0, 0), b.Knode(0, L);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, -1);
        b.Load(LoadIn::Cipo, 1, n, n, 0, kPi);  // along the axis towards A
        // With kEA = 2100 the head sinks by 0.02 * 16 / 4200, about 7.6e-5. u and dY agree because
        // the beam's axis points straight up.
        out.push_back({"ColumnOwnWeight",
                       b.c,
                       {{"N foot", 1, 0.0, N, -n * L},
                        {"N mid", 1, 0.5, N, -n * L / 2},
                        {"u head", 1, 1.0, U, -n * L * L / (2 * kEA)},
                        {"dY head", 1, 1.0, DY, -n * L * L / (2 * kEA)},
                        {"Ry foot", 1, 0, 1, n * L, true},
                        {"M", 1, 0.5, M, 0.0}}});
    }
    {
        // Clockwise couple at midspan of a beam clamped at both ends.
        const double L = 6, C = 0.03;
        Build b;
        b.Knode(0, 0), b.Knode(L, 0);
        b.Beam(1, 2);
        b.Fix(1, -1, -1, -1), b.Fix(2, -1, -1, -1);
        b.Load(LoadIn::Moment, 1, C, 0, 0.5, 0);
        // M runs from 0.0075 at A down to -0.015, jumps by C = 0.03 to 0.015, and falls to -0.0075
        // at B. The deflection is antisymmetric, hence zero at midspan.
        out.push_back({"ClampedBothEndsCentralCouple",
                       b.c,
                       {{"M A", 1, 0.0, M, C / 4},
                        {"M B", 1, 1.0, M, -C / 4},
                        {"M left of couple", 1, 0.5, -M, -C / 2},
                        {"M right of couple", 1, 0.5, M, C / 2},
                        {"Q", 1, 0.25, Q, -3 * C / (2 * L)},
                        {"w mid", 1, 0.5, W, 0.0},
                        {"Ry A", 1, 0, 1, -3 * C / (2 * L), true}}});
    }
    return out;
}

}  // namespace crosscheck
