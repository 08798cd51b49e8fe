/*
 * Computes a plane frame by the displacement method: beam stiffnesses and loads are summed into
 * one equation system, supports are worked in, the system is solved, and each beam turns its end
 * displacements into curves of forces and deflections. Calculate drives this for one load case and
 * keeps the order assemble, load, support, solve, results, since each step builds on what the one
 * before left in the shared band matrix, load vector and solution. Two numberings run side by
 * side: loads and solution follow the knodes' own equations, while the band matrix uses a
 * reordered set reached through BandEquation. Beams and knodes are kept in sorted lists, with an
 * index by number beside them for quick lookup.
 */
#include "solver/frame.h"

#include "solver/ordering.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace solver {

namespace {
// Passed to every curve and to the list of sample positions, so it is a length along the beam in
// the former and a fraction of the span in the latter.
constexpr double kCurveTolerance = 0.0001;
// A diagonal entry no larger than this counts as no stiffness at all, see Solve.
constexpr double kRegularised = 1e-18;

// Matrix and Vector report a failed allocation and stay empty; the solver
// must not go on with them.
void Require(const Vector& v)
{
    if (v.IsEmpty())
        throw std::bad_alloc();
}
void Require(const Matrix& m)
{
    if (m.IsEmpty())
        throw std::bad_alloc();
}
}  // namespace

// ------------------------------------------------------------------ Fix

Fix::Fix(double cx, double cy, double cr) : NumberedItem(0), m_c{cx, cy, cr, -1.0, -1.0, -1.0} {}

// Degrees of freedom count from 1. Outside 1 to 6 the result is -1.0, the same number that marks a
// rigid one, so IsRigid is the way to ask for rigidity.
double Fix::Value(int dof) const
{
    if (dof < 1 || dof > 6)
        return -1.0;
    return m_c[dof - 1];
}

bool Fix::IsRigid(int dof) const
{
    if (dof < 1 || dof > 6)
        return false;
    // Compared byte for byte: only exactly -1.0 means rigid. Any other value, a nearby one such as
    // -0.999 included, is taken by ApplySupports as a spring stiffness.
    const double rigid = -1.0;
    return std::memcmp(&m_c[dof - 1], &rigid, sizeof(double)) == 0;
}

// ---------------------------------------------------------------- Knode

void KnodeLoadCase::AddLoad(const KnodeLoad& load)
{
    m_load.Fx += load.Fx;
    m_load.Fy += load.Fy;
    m_load.M += load.M;
}

Knode::Knode(int number, double x, double y) : NumberedItem(number), m_x(x), m_y(y) {}

Knode::~Knode() { SetFix(nullptr); }

void Knode::SetFix(Fix* fix)
{
    // The new fix is referenced before the old one is released. Setting the same fix again thus
    // goes from 1 to 2 and back to 1; the other order would reach 0 and delete the object about to
    // be stored. Null just detaches, which is how the destructor gives up its reference.
    if (fix)
        fix->AddRef();
    if (m_fix && m_fix->Release() <= 0)
        delete m_fix;
    m_fix = fix;
}

void Knode::AddReaction(double rx, double ry, double m)
{
    m_rx += rx;
    m_ry += ry;
    m_rm += m;
}

void Knode::AddLoad(int loadCase, const KnodeLoad& load)
{
    KnodeLoadCase probe(loadCase);
    // Locate may hand back a slot of a different load case, so Equal decides whether it is the
    // wanted one. Repeated loads of one load case add up in a single slot.
    auto* slot = static_cast<KnodeLoadCase*>(m_slots.Locate(&probe));
    if (!slot || !slot->Equal(probe)) {
        slot = new KnodeLoadCase(loadCase);
        // The slot belongs to the list only once the insertion succeeds; until then it has to be
        // deleted here.
        if (!m_slots.InsertSorted(slot)) {
            delete slot;
            return;
        }
    }
    slot->AddLoad(load);
}

const KnodeLoad* Knode::LoadOf(int loadCase) const
{
    KnodeLoadCase probe(loadCase);
    auto* slot = static_cast<KnodeLoadCase*>(m_slots.Locate(&probe));
    if (!slot || !slot->Equal(probe))
        return nullptr;
    return &slot->Load();
}

// -------------------------------------------------------- BeamLoadCase

BeamLoadCase::~BeamLoadCase()
{
    // Loads are counted references and can be shared, so each is deleted only when this group held
    // the last one.
    for (PtrListItem* it = m_loads.First(); it; it = it->Next()) {
        auto* load = static_cast<BeamLoad*>(it->pointer);
        if (load->Release() <= 0)
            delete load;
    }
    m_loads.Clear();
}

void BeamLoadCase::Add(BeamLoad* load)
{
    // A load already in the group is ignored, which keeps one reference per list entry, as the
    // destructor expects.
    if (m_loads.Find(load))
        return;
    m_loads.Append(load);
    load->AddRef();
}

int BeamLoadCase::Count() const { return m_loads.Count(); }

void BeamLoadCase::FixedEndForces(Vector& fe, int beamType, double L) const
{
    // The sum starts from zero here, so whatever the caller left in fe is lost. The local vector
    // is reused from load to load.
    fe *= 0.0;
    Vector one(6);
    Require(one);
    for (PtrListItem* it = m_loads.First(); it; it = it->Next()) {
        static_cast<const BeamLoad*>(it->pointer)->FixedEndForces(one, beamType, L);
        fe += one;
    }
}

// Keeps the powers of the last length, because the sums ask for the same L at every sample
// position and load. For L = 2 the table holds 1, 2, 4, 8 and so on; exponents outside it are
// computed directly.
double BeamLoadCase::Power(double L, int e) const
{
    if (e < 0 || e >= kPowers)
        return std::pow(L, e);
    // Written as a negated equality so that a NaN on either side also leads to a refill.
    if (!(m_powersOf == L)) {
        for (int i = 0; i < kPowers; ++i)
            m_powers[i] = std::pow(L, i);
        m_powersOf = L;
    }
    return m_powers[e];
}

// Walks the loads once and hands each to term together with the exponents of L for its type. The
// load formulas work on the relative position xi, and the power of L brings their value to the
// beam's real length.
template <class F> double BeamLoadCase::Sum(F term) const
{
    double sum = 0.0;
    for (PtrListItem* it = m_loads.First(); it; it = it->Next()) {
        const auto* load = static_cast<const BeamLoad*>(it->pointer);
        TermScales scales;
        if (!ScalesOf(load->TypeCode(), scales))
            return -99.0;
        sum += term(*load, scales);
    }
    return sum;
}

double BeamLoadCase::SumShear(double xi, int side, double L) const
{
    return Sum([&](const BeamLoad& l, const TermScales& s) {
        // Only a single load makes the shear force jump, so only there does it matter from which
        // side the position is approached; other types are read from the left.
        const int useSide = l.TypeCode() == kLoadSingle ? side : kSideLeft;
        return l.Shear(xi, useSide) * Power(L, s.shear);
    });
}

double BeamLoadCase::SumMoment(double xi, int side, double L) const
{
    return Sum([&](const BeamLoad& l, const TermScales& s) {
        // The same for the bending moment, which jumps only at a moment load.
        const int useSide = l.TypeCode() == kLoadMoment ? side : kSideLeft;
        return l.Moment(xi, useSide) * Power(L, s.moment);
    });
}

double BeamLoadCase::SumDeflection(double xi, double L) const
{
    return Sum([&](const BeamLoad& l, const TermScales& s) { return l.Deflection(xi) * Power(L, s.deflection); });
}

double BeamLoadCase::SumNormal(double xi, double L) const
{
    return Sum([&](const BeamLoad& l, const TermScales& s) { return l.Normal(xi) * Power(L, s.normal); });
}

double BeamLoadCase::SumAxial(double xi, double L) const
{
    return Sum([&](const BeamLoad& l, const TermScales& s) { return l.AxialDisplacement(xi) * Power(L, s.axial); });
}

void BeamLoadCase::AddPositions(WkXY& positions) const
{
    for (PtrListItem* it = m_loads.First(); it; it = it->Next())
        positions.AddPoint(static_cast<const BeamLoad*>(it->pointer)->SpecialPosition(), 0.0, 1);
}

// ----------------------------------------------------------------- Beam

double BeamAngle(double dx, double dy)
{
    // Gives an angle from 0 up to a full turn. dx = 1, dy = -1 yields -0.785 + 6.283 = 5.498; dx =
    // -1, dy = 1 yields -0.785 + 3.142 = 2.356.
    if (dx > 1e-12) {
        double angle = std::atan(dy / dx);
        if (dy < 0.0)
            angle += 6.2831854;
        return angle;
    }
    if (dx < -1e-12)
        return std::atan(dy / dx) + 3.1415927;
    // Practically vertical: dividing by dx is avoided, and the sign of dy alone picks the quarter
    // or the three-quarter turn.
    return dy > 0.0 ? M_PI / 2.0 : 3.0 * M_PI / 2.0;
}

Beam::Beam(int number, Knode* a, Knode* b)
    : NumberedItem(number),
      m_a(a),
      m_b(b),
      m_dx(b->X() - a->X()),
      m_dy(b->Y() - a->Y()),
      m_q("Q-Verlauf", kCurveTolerance),
      m_my("My-Verlauf", kCurveTolerance),
      m_phi("Phi-Verlauf", kCurveTolerance),
      m_w("w-Verlauf", kCurveTolerance),
      m_n("N-Verlauf", kCurveTolerance),
      m_u("u-Verlauf", kCurveTolerance),
      m_dX("dX-Verlauf", kCurveTolerance),
      m_dY("dY-Verlauf", kCurveTolerance)
{
    m_L = std::sqrt(m_dx * m_dx + m_dy * m_dy);
    m_angle = BeamAngle(m_dx, m_dy);
    // An empty vector would otherwise show up only when results are written, so a failed
    // allocation ends the construction here.
    for (const Vector* v : {&m_F, &m_U, &m_G})
        Require(*v);
}

Beam::~Beam()
{
    for (PtrListItem* it = m_groups.First(); it; it = it->Next()) {
        auto* group = static_cast<BeamLoadCase*>(it->pointer);
        if (group->Release() <= 0)
            delete group;
    }
    m_groups.Clear();
}

void Beam::SetCrossSection(double A, double Iy, double Iz)
{
    m_A = A;
    m_Iy = Iy;
    m_Iz = Iz;
}

// Fills the bending part for a beam fixed at both ends. Rows 1 to 3 belong to end A, 4 to 6 to end
// B, each as axial, transverse, rotation. With EI = 1000 and L = 10 the entries are 12, 60, 400
// and 200. It assigns, so Recompute must add the normal force terms afterwards.
void Beam::LocalStiffness()
{
    const double L = m_L, EI = m_E * m_Iy;
    const double k12 = 12.0 * EI / (L * L * L), k6 = 6.0 * EI / (L * L);
    Matrix& K = m_K;
    K(2, 2) = K(5, 5) = k12;
    K(2, 5) = K(5, 2) = -k12;
    K(2, 3) = K(3, 2) = K(2, 6) = K(6, 2) = -k6;
    K(3, 5) = K(5, 3) = K(5, 6) = K(6, 5) = k6;
    K(3, 3) = K(6, 6) = 4.0 * EI / L;
    K(3, 6) = K(6, 3) = 2.0 * EI / L;
}

// With a hinge at A no moment is carried there: row and column 3 keep the zeros set by Recompute,
// and the rest shrinks to the 3 EI terms. For EI = 1000 and L = 10 these are 3, 30 and 300.
void BeamHingeA::LocalStiffness()
{
    const double L = m_L, EI = m_E * m_Iy;
    Matrix& K = m_K;
    K(2, 2) = K(5, 5) = 3.0 * EI / (L * L * L);
    K(2, 5) = K(5, 2) = -3.0 * EI / (L * L * L);
    K(2, 6) = K(6, 2) = -3.0 * EI / (L * L);
    K(5, 6) = K(6, 5) = 3.0 * EI / (L * L);
    K(6, 6) = 3.0 * EI / L;
}

// The mirror case: the hinge is at B, so row and column 6 stay zero.
void BeamHingeB::LocalStiffness()
{
    const double L = m_L, EI = m_E * m_Iy;
    Matrix& K = m_K;
    K(2, 2) = K(5, 5) = 3.0 * EI / (L * L * L);
    K(2, 5) = K(5, 2) = -3.0 * EI / (L * L * L);
    K(2, 3) = K(3, 2) = -3.0 * EI / (L * L);
    K(3, 5) = K(5, 3) = 3.0 * EI / (L * L);
    K(3, 3) = 3.0 * EI / L;
}

// Hinged at both ends the beam has no bending stiffness; only the axial entries and the normal
// force terms of Recompute remain.
void BeamHingeAB::LocalStiffness() {}

void Beam::ReleaseMatrices()
{
    for (Matrix* m : {&m_K, &m_T, &m_Tt})
        m->Release();
}

void Beam::Recompute()
{
    // The matrices are allocated on demand, because the system releases them after each beam to
    // hold only one beam's set at a time.
    for (Matrix* m : {&m_K, &m_T, &m_Tt}) {
        if (m->IsEmpty())
            m->Init(6, 6);
        Require(*m);
    }
    // Cleared first, since the hinged variants write only part of the matrix and rely on zeros
    // elsewhere.
    for (int i = 1; i <= 6; ++i)
        m_K.SetRow(i, 0.0);
    const double EA = m_E * m_A;
    m_K(1, 1) = m_K(4, 4) = EA / m_L;
    m_K(1, 4) = m_K(4, 1) = -EA / m_L;
    LocalStiffness();
    // The effect of the normal force on the transverse freedoms: a positive m_N stiffens the beam
    // against a relative shift of its ends, a negative one softens it. m_N = 50 over L = 10 adds 5
    // to the two diagonal entries and takes 5 from the coupling.
    m_K(2, 2) += m_N / m_L;
    m_K(5, 5) += m_N / m_L;
    m_K(2, 5) -= m_N / m_L;
    m_K(5, 2) -= m_N / m_L;

    m_angle = BeamAngle(m_dx, m_dy);
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    for (int i = 1; i <= 6; ++i)
        m_T.SetRow(i, 0.0);
    // m_T turns global into local components: axial = c x - s y, transverse = s x + c y, with
    // rotations unchanged. Being orthogonal, its transpose m_Tt turns them back.
    m_T(1, 1) = m_T(2, 2) = m_T(4, 4) = m_T(5, 5) = c;
    m_T(2, 1) = m_T(5, 4) = s;
    m_T(1, 2) = m_T(4, 5) = -s;
    m_T(3, 3) = m_T(6, 6) = 1.0;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            m_Tt(i, j) = m_T(j, i);
}

void Beam::GlobalStiffness(Matrix& ke)
{
    Recompute();
    // Tt K T, entry by entry: both factors are 6 x 6.
    double kt[7][7] = {};
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= 6; ++k)
                sum += m_K(i, k) * m_T(k, j);
            kt[i][j] = sum;
        }
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= 6; ++k)
                sum += m_Tt(i, k) * kt[k][j];
            ke(i, j) = sum;
        }
}

// Leaves the loads' fixed-end forces in fe in global directions. Without loads it returns false
// with fe zeroed and does not touch the matrices.
bool Beam::GlobalLoadVector(int loadCase, Vector& fe)
{
    fe *= 0.0;
    const BeamLoadCase* group = GroupOf(loadCase);
    if (!group || group->Count() == 0)
        return false;
    Recompute();
    group->FixedEndForces(fe, TypeCode(), m_L);
    fe.Transform(m_Tt);
    return true;
}

BeamLoadCase* Beam::GroupOf(int loadCase) const
{
    for (PtrListItem* it = m_groups.First(); it; it = it->Next()) {
        auto* group = static_cast<BeamLoadCase*>(it->pointer);
        if (group->LoadCase() == loadCase)
            return group;
    }
    return nullptr;
}

BeamLoadCase* Beam::GroupFor(int loadCase)
{
    if (BeamLoadCase* group = GroupOf(loadCase))
        return group;
    // The list holds one counted reference to the group, which the destructor gives back.
    auto* group = new BeamLoadCase(loadCase);
    m_groups.Append(group);
    group->AddRef();
    return group;
}

WkXY* Beam::Curve(int resultId)
{
    switch (resultId) {
    case kResMoment: return &m_my;
    case kResShear: return &m_q;
    case kResNormal: return &m_n;
    case kResDx: return &m_dX;
    case kResDy: return &m_dY;
    case kResU: return &m_u;
    case kResW: return &m_w;
    default: return nullptr;
    }
}

int Beam::PointCount(int resultId)
{
    WkXY* curve = Curve(resultId);
    if (!curve)
        return 0;
    // A negative count means that the curves are still being built; then the curve itself is
    // asked.
    const int n = m_pointCount[resultId];
    return n >= 0 ? n : curve->Count();
}

void Beam::ResetResults()
{
    for (WkXY* curve : {&m_q, &m_my, &m_phi, &m_w, &m_n, &m_u, &m_dX, &m_dY})
        curve->Clear();
    for (int& n : m_pointCount)
        n = 0;
    m_F *= 0.0;
    m_U *= 0.0;
    m_G *= 0.0;
    // State 2 says that the forces at end A still carry the sign of the element equations;
    // ComputeResults turns them and sets 1.
    m_signState = 2;
}

void Beam::ComputeResults(int loadCase, const Vector& solution)
{
    ResetResults();
    for (int& n : m_pointCount)
        n = -1;  // until every curve is complete
    Recompute();
    Vector u(6);
    Require(u);
    // Each knode's three displacements sit at consecutive equations from its first one, in the
    // order x, y, rotation.
    const int ea = m_a->FirstEquation(), eb = m_b->FirstEquation();
    for (int d = 0; d < 3; ++d) {
        u(1 + d) = solution(ea + d);
        u(4 + d) = solution(eb + d);
    }
    m_U = u;
    m_U.Transform(m_T);
    std::unique_ptr<Vector> ku(m_K * m_U);
    Require(*ku);
    m_F = *ku;
    Vector fe(6);
    Require(fe);
    // AssembleLoads subtracted the fixed-end forces from the right-hand side, so they come back
    // here: end forces are K u plus the fixed-end part. fe arrives in global directions and is
    // turned into local ones before the addition.
    if (GlobalLoadVector(loadCase, fe)) {
        fe.Transform(m_T);
        m_F += fe;
    }
    m_G = m_F;
    m_G.Transform(m_Tt);
    // Element equations count forces at both ends in the same direction, while internal forces are
    // opposite on the two faces of a cut. Turning end A makes F3 and F6 moments of one sign
    // convention, which the interpolation below needs; the state keeps it from happening twice.
    if (m_signState == 2) {
        for (int i = 1; i <= 3; ++i) {
            m_F(i) = -m_F(i);
            m_G(i) = -m_G(i);
        }
        m_signState = 1;
    }

    // Load positions go in first, so that an exact load position is kept
    // even when it lies within the tolerance of a regular one.
    WkXY positions("XiWerte", kCurveTolerance);
    const BeamLoadCase* group = GroupOf(loadCase);
    if (group)
        group->AddPositions(positions);
    for (int k = 0; k <= 20; ++k)
        positions.AddPoint(k / m_intervals, 0.0, 1);

    const double L = m_L, EA = m_E * m_A, EI = m_E * m_Iy;
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    const double F1 = m_F(1), F2 = m_F(2), F3 = m_F(3), F6 = m_F(6);
    const double U1 = m_U(1), U2 = m_U(2), U4 = m_U(4), U5 = m_U(5);
    // All values first, then curve by curve, so that the points of a curve
    // lie side by side for the reads that walk it.
    struct Sample {
        // Shear force and moment have two values each, left and right of the position, so that a
        // jump under a load shows as a step. The index side - kSideLeft needs the two side
        // constants to be consecutive.
        double x, n, q[2], m[2], u, w;
    };
    std::vector<Sample> samples;
    samples.reserve(static_cast<size_t>(positions.Count()));
    for (WkListElem* e = positions.First(); e; e = e->Next()) {
        const double xi = static_cast<WkXYPoint*>(e)->GetX();
        const double x = xi * L, v = 1.0 - xi;
        auto sum = [&](auto f) { return group ? f(*group) : 0.0; };
        Sample& p = samples.emplace_back();
        p.x = x;
        p.n = F1 + sum([&](const BeamLoadCase& g) { return g.SumNormal(xi, L); });
        for (int side : {kSideLeft, kSideRight})
            p.q[side - kSideLeft] = F2 - sum([&](const BeamLoadCase& g) { return g.SumShear(xi, side, L); });
        // The end moments are interpolated linearly and the loads' share is added on top.
        for (int side : {kSideLeft, kSideRight})
            p.m[side - kSideLeft] =
                v * F3 + xi * F6 + sum([&](const BeamLoadCase& g) { return g.SumMoment(xi, side, L); });
        p.u = v * U1 + xi * U4 + sum([&](const BeamLoadCase& g) { return g.SumAxial(xi, L); }) / EA;
        // Straight line between the end displacements plus bending from the end moments plus the
        // loads' share. The cubic terms vanish at both ends; at xi = 0.5 each is 0.5 - 0.125 =
        // 0.375, so equal end moments M give 0.75 M L² / (6 EI) = M L² / (8 EI).
        p.w = v * U2 + xi * U5 + L * L * (F3 * (v - v * v * v) + F6 * (xi - xi * xi * xi)) / (6.0 * EI) +
              sum([&](const BeamLoadCase& g) { return g.SumDeflection(xi, L); }) / EI;
    }
    for (const Sample& p : samples)
        m_n.AddPoint(p.x, p.n, 1);
    for (const Sample& p : samples)
        for (int side : {kSideLeft, kSideRight})
            m_q.AddPoint(p.x, p.q[side - kSideLeft], side);
    for (const Sample& p : samples)
        for (int side : {kSideLeft, kSideRight})
            m_my.AddPoint(p.x, p.m[side - kSideLeft], side);
    for (const Sample& p : samples)
        m_u.AddPoint(p.x, p.u, 1);
    for (const Sample& p : samples)
        m_w.AddPoint(p.x, p.w, 1);
    // Turned back into global directions by the transpose of m_T. The y curve takes the opposite
    // sign to the y displacement in the solution, which would be c w - s u.
    for (const Sample& p : samples)
        m_dX.AddPoint(p.x, s * p.w + c * p.u, 1);
    for (const Sample& p : samples)
        m_dY.AddPoint(p.x, s * p.u - c * p.w, 1);
    // Every id from kResMoment to kResW must have a case in Curve, as its result is used without a
    // null check.
    for (int id = kResMoment; id <= kResW; ++id)
        m_pointCount[id] = Curve(id)->Count();  // while the points are at hand

    // End A was turned above and end B is negated here, so both contributions are what the beam
    // exerts on its knode.
    if (m_a->GetFix())
        m_a->AddReaction(m_G(1), m_G(2), m_G(3));
    if (m_b->GetFix())
        m_b->AddReaction(-m_G(4), -m_G(5), -m_G(6));
}

// --------------------------------------------------------- SolverSystem

SolverSystem::~SolverSystem()
{
    FreeSystem();
    m_beamList.Clear();
    m_knodeList.Clear();
}

void SolverSystem::FreeSystem()
{
    delete m_K;
    delete m_solution;
    delete m_F;
    m_K = nullptr;
    m_solution = nullptr;
    m_F = nullptr;
    // Pointers are nulled after deletion, so the function can run repeatedly and on a partly built
    // system.
    m_bandEquation.clear();
}

namespace {
template <class T> void IndexItem(std::vector<T*>& index, T* item)
{
    // The vector reaches up to the highest number and place 0 stays unused: number 7 makes it 8
    // long. Numbers below 1 are left out.
    const int number = item->number;
    if (number < 1)
        return;
    if (static_cast<size_t>(number) >= index.size())
        index.resize(static_cast<size_t>(number) + 1, nullptr);
    index[static_cast<size_t>(number)] = item;
}

template <class T> T* Indexed(const std::vector<T*>& index, const WkList& list, int number)
{
    // From 1 upwards the index alone answers, so an item put into the list must be indexed too.
    // Smaller numbers are searched in the list.
    if (number >= 1 && static_cast<size_t>(number) < index.size())
        return index[static_cast<size_t>(number)];
    if (number >= 1)
        return nullptr;
    NumberedItem probe(number);
    WkSortElem* e = list.Locate(&probe);
    return e && e->Equal(probe) ? static_cast<T*>(e) : nullptr;
}
}  // namespace

bool SolverSystem::AddBeam(Beam* beam)
{
    // A number already taken counts as success, and the beam passed in is not added.
    if (FindBeam(beam->number))
        return true;
    if (!m_beamList.InsertSorted(beam))
        return false;
    IndexItem(m_beamIndex, beam);
    for (Knode* k : {beam->KnodeA(), beam->KnodeB()}) {
        // Beams share knodes, so one that an earlier beam brought in is skipped.
        if (HasKnode(k))
            continue;
        if (!InsertKnode(k))
            return false;
        IndexItem(m_knodeIndex, k);
    }
    return true;
}

// In number order, found through the index: beams come in any order of
// their knodes, and the list's own search walks it from the start.
bool SolverSystem::InsertKnode(Knode* k)
{
    const int number = k->number;
    // An element linked to itself is in no list. The shortcuts below are only for such a knode;
    // others go through the list's own insertion.
    const bool loose = k->next == k && k->prev == k;
    if (number < 1 || !loose)
        return m_knodeList.InsertSorted(k);
    if (FindKnode(number))
        return false;  // another knode has the number
    auto* last = static_cast<Knode*>(m_knodeList.Last());
    if (!last || last->number < number) {
        m_knodeList.Append(k);
        return true;
    }
    // Looks downwards for the nearest lower number and inserts behind it. With knodes 2 and 9
    // present, number 5 tries 4, 3 and 2 and lands after 2.
    for (int p = std::min(number, static_cast<int>(m_knodeIndex.size())) - 1; p >= 1; --p) {
        if (Knode* before = m_knodeIndex[static_cast<size_t>(p)])
            return before->InsertAfter(k), true;
    }
    return m_knodeList.First()->InsertBefore(k), true;
}

Beam* SolverSystem::FindBeam(int number) const { return Indexed(m_beamIndex, m_beamList, number); }

Knode* SolverSystem::FindKnode(int number) const { return Indexed(m_knodeIndex, m_knodeList, number); }

bool SolverSystem::HasKnode(const Knode* knode) const
{
    const int number = knode->number;
    // Compares the object and not just its number: a different knode with the same number gives
    // false, and InsertKnode then refuses it.
    if (number >= 1)
        return FindKnode(number) == knode;
    for (WkListElem* e = m_knodeList.First(); e; e = e->Next())
        if (e == knode)
            return true;
    return false;
}

int SolverSystem::KnodeCount() const { return m_knodeList.Count(); }
int SolverSystem::BeamCount() const { return m_beamList.Count(); }

void SolverSystem::ResetResults()
{
    m_hasResults = false;
    ForEachBeam([](Beam* b) { b->ResetResults(); });
    ForEachKnode([](Knode* k) { k->ResetReactions(); });
}

Status SolverSystem::Assemble()
{
    FreeSystem();
    m_knodes = KnodeCount();
    m_beams = BeamCount();
    m_equations = 0;
    if (m_knodes == 0)
        return Status::Ok;
    // Keeps m_equations + 1 within an int. With 3 equations per knode the limit is 715827882
    // knodes.
    if (m_knodes > (std::numeric_limits<int>::max() - 1) / m_dofPerKnode)
        return Status::OutOfMemory;
    m_equations = m_dofPerKnode * m_knodes;
    int eq = 1;
    ForEachKnode([&](Knode* k) {
        k->SetFirstEquation(eq);
        eq += m_dofPerKnode;
    });

    // Knodes joined by beams get equations close together.
    std::vector<std::pair<int, int>> edges;
    edges.reserve(static_cast<size_t>(m_beams));
    const int dof = m_dofPerKnode;
    ForEachBeam([&](Beam* beam) {
        // The first equation gives the knode's place counted from 0: equation 7 with 3 per knode
        // is place 2.
        edges.emplace_back((beam->KnodeA()->FirstEquation() - 1) / dof, (beam->KnodeB()->FirstEquation() - 1) / dof);
    });
    const std::vector<int> place = BandOrder(m_knodes, edges);
    // Translates knode equations to band equations, with entry 0 unused. If BandOrder moves place
    // 2 to 0, equation 8 (2 * 3 + 2) becomes band equation 2.
    m_bandEquation.assign(static_cast<size_t>(m_equations) + 1, 0);
    for (int k = 0; k < m_knodes; ++k)
        for (int d = 1; d <= dof; ++d)
            m_bandEquation[static_cast<size_t>(k * dof + d)] = place[static_cast<size_t>(k)] * dof + d;

    m_K = new BandMatrix;
    m_solution = new Vector(m_equations);
    m_halfBand = solver::HalfBandWidth(place, edges, dof);
    // The half band width comes from the same places and edges as the entries below, so each
    // coupling of a beam's two knodes falls inside the band.
    if (!m_K->Init(m_equations, m_halfBand) || m_solution->IsEmpty()) {
        FreeSystem();
        return Status::OutOfMemory;
    }
    BandMatrix& K = *m_K;
    Matrix ke(6, 6);
    Require(ke);
    ForEachBeam([&](Beam* beam) {
        beam->GlobalStiffness(ke);
        beam->ReleaseMatrices();
        const int a = beam->KnodeA()->FirstEquation(), b = beam->KnodeB()->FirstEquation();
        int band[6];
        for (int d = 0; d < 3; ++d) {
            band[d] = BandEquation(a + d);
            band[3 + d] = BandEquation(b + d);
        }
        // The full 6 x 6 block is added, both triangles, since the band matrix stores both sides
        // of the diagonal.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                K(band[r], band[c]) += ke(r + 1, c + 1);
    });
    return Status::Ok;
}

double SolverSystem::StiffnessAt(int i, int j) const
{
    if (!m_K || i < 1 || j < 1 || i > m_equations || j > m_equations)
        return 0.0;
    // Callers pass knode equations. Calculate drops the matrix after solving, and from then on the
    // answer is 0.0.
    return (*m_K)(BandEquation(i), BandEquation(j));
}

Status SolverSystem::AssembleLoads(int loadCase)
{
    delete m_F;
    m_F = new Vector(m_equations);
    if (m_equations > 0 && m_F->IsEmpty())
        return Status::OutOfMemory;
    Vector& F = *m_F;
    Vector fe(6);
    Require(fe);
    ForEachBeam([&](Beam* beam) {
        const bool loaded = beam->GlobalLoadVector(loadCase, fe);
        // Released before the early return, so that it happens for unloaded beams too.
        beam->ReleaseMatrices();
        if (!loaded)
            return;
        const int a = beam->KnodeA()->FirstEquation() - 1, b = beam->KnodeB()->FirstEquation() - 1;
        for (int d = 1; d <= 3; ++d) {
            // Fixed-end forces hold the beam's ends in place; the knodes receive the opposite, so
            // 10 at an end enters as -10.
            F(a + d) -= fe(d);
            F(b + d) -= fe(3 + d);
        }
    });
    ForEachKnode([&](Knode* k) {
        if (const KnodeLoad* load = k->LoadOf(loadCase)) {
            const int e = k->FirstEquation() - 1;
            F(e + 1) += load->Fx;
            F(e + 2) += load->Fy;
            F(e + 3) += load->M;
        }
    });
    return Status::Ok;
}

// Must follow AssembleLoads: a load added to a rigid freedom later would become its displacement.
void SolverSystem::ApplySupports()
{
    if (!m_K || !m_F)
        return;
    BandMatrix& K = *m_K;
    Vector& F = *m_F;
    ForEachKnode([&](Knode* k) {
        const Fix* fix = k->GetFix();
        if (!fix)
            return;
        for (int d = 1; d <= 3; ++d) {
            const int i = k->FirstEquation() + d - 1, bi = BandEquation(i);
            if (fix->IsRigid(d)) {
                // The equation becomes 1 * u = 0. Clearing the column as well loses nothing,
                // because the displacement it multiplies is zero.
                K.ClearRowAndColumn(bi);
                K(bi, bi) = 1.0;
                F(i) = 0.0;
            } else {
                // A spring adds its stiffness to the diagonal; the value 0 leaves the freedom
                // free.
                K(bi, bi) += fix->Value(d);
            }
        }
    });
}

Status SolverSystem::Solve()
{
    if (m_equations == 0)
        return Status::Ok;
    if (!m_K || !m_F || !m_solution)
        return Status::OutOfMemory;
    BandMatrix& K = *m_K;
    bool loadedMechanism = false;
    Vector x(m_equations);
    Require(x);
    for (int i = 1; i <= m_equations; ++i) {
        const int bi = BandEquation(i);
        double& diagonal = K(bi, bi);
        if (std::fabs(diagonal) <= kRegularised) {
            // Only hinged ends meet there (or nothing holds the freedom):
            // harmless while nothing loads it.
            diagonal = 1.0;
            // With the diagonal at 1 the equation can be solved, but a load on this freedom has
            // nothing to carry it, so the system is reported as kinematic in the end.
            if ((*m_F)(i) != 0.0)
                loadedMechanism = true;
        }
        // The right-hand side moves into band order, as the matrix is; the solution is copied back
        // to knode order below.
        x(bi) = (*m_F)(i);
    }
    Matrix::PivotReport report;
    const int ok = K.LUSolve(x, report);
    for (int i = 1; i <= m_equations; ++i)
        (*m_solution)(i) = ok ? x(BandEquation(i)) : (*m_F)(i);
    // A stable frame has a positive definite stiffness matrix and so a positive determinant. Zero
    // or a negative sign, as well as a tiny pivot, means that the frame can move or buckle.
    if (loadedMechanism || !ok || report.tinyPivots > 0 || report.determinantSign <= 0)
        return Status::Kinematic;
    for (int i = 1; i <= m_equations; ++i)
        if (!std::isfinite((*m_solution)(i)))
            return Status::Kinematic;
    return Status::Ok;
}

void SolverSystem::ComputeResults(int loadCase)
{
    if (!m_solution)
        return;
    ForEachBeam([&](Beam* beam) {
        beam->ComputeResults(loadCase, *m_solution);
        beam->ReleaseMatrices();
    });
    // The beams have added what they exert on supported knodes; the knode's own load completes it.
    // The sum is the action on the support, opposite to the force by which the support holds the
    // frame.
    ForEachKnode([&](Knode* k) {
        if (const KnodeLoad* load = k->LoadOf(loadCase))
            k->AddReaction(load->Fx, load->Fy, load->M);
    });
}

Status SolverSystem::Calculate(int loadCase)
{
    ResetResults();
    // Require reports failed allocations as bad_alloc from deep inside the steps; here they become
    // a status like the others.
    try {
        Status st = Assemble();
        if (st == Status::Ok)
            st = AssembleLoads(loadCase);
        if (st == Status::Ok) {
            ApplySupports();
            st = Solve();
            // The decomposed band is of no further use; its memory goes
            // before the result curves take theirs.
            delete m_K;
            // Must be null, because FreeSystem deletes the pointer again on the next run.
            m_K = nullptr;
        }
        if (st == Status::Ok && m_equations > 0)
            ComputeResults(loadCase);
        // Clears partly filled curves and reactions, so a failed run leaves no results behind.
        if (st != Status::Ok) {
            ResetResults();
            return st;
        }
    } catch (const std::bad_alloc&) {
        ResetResults();
        return Status::OutOfMemory;
    }
    // Set only after every step has succeeded; a system without knodes gets here too, with nothing
    // computed.
    m_hasResults = true;
    return Status::Ok;
}

}  // namespace solver
