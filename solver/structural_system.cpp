/*
 * Checks arguments and passes them on to a SolverSystem, which holds and calculates a plane frame.
 * Knodes are created loose and come into the model with a beam that uses them; after that, loads,
 * fixes and sections are set by knode or beam number. Calculate produces the curves and reactions
 * that the reading methods fetch, and those reads give what the model holds, whatever load case
 * the caller names. The model, the knode lists, the counters and the read position belong
 * together, so ResetSystem renews them all.
 */
#include "solver/structural_system.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

namespace solver {

namespace {

constexpr int kMaxNumber = 32767;  // numbers cross the interface as 16 bits
constexpr double kMinLength = 1e-9;

bool Finite(double v) { return std::isfinite(v); }
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }
// A place along a beam as a fraction of its length, both ends included.
bool Position(double a) { return std::isfinite(a) && a >= 0.0 && a <= 1.0; }

// Runs f and turns a failed allocation into a status, so that bad_alloc does not reach the caller.
// Other exceptions pass through.
template <class F> Status Guard(F f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
}

}  // namespace

StructuralSystem::StructuralSystem() : m_model(std::make_unique<SolverSystem>()) {}

StructuralSystem::~StructuralSystem()
{
    // Must come before the model goes: HasKnode decides who owns a knode, and without a model
    // every knode would count as loose and those the model owns would be deleted twice.
    DeleteLooseKnodes();
    m_model.reset();
}

// Deletes the knodes that no model owns and empties both lists. The pointers to owned knodes are
// dropped here too, so the model has to be destroyed or replaced right after.
void StructuralSystem::DeleteLooseKnodes()
{
    for (PtrListItem* it = m_knodes.First(); it; it = it->Next()) {
        auto* k = static_cast<Knode*>(it->pointer);
        if (!m_model || !m_model->HasKnode(k))
            delete k;
    }
    m_knodes.Clear();
    m_knodeByNumber.clear();
}

Status StructuralSystem::CreateKnode(double x, double y, short* n)
{
    if (!n || !Finite(x) || !Finite(y))
        return Status::InvalidArg;
    if (m_knodeCounter >= kMaxNumber)
        return Status::InvalidArg;
    return Guard([&] {
        auto knode = std::make_unique<Knode>(m_knodeCounter + 1, x, y);
        // Room first, so that a failed allocation leaves no trace.
        if (m_knodeByNumber.empty())
            m_knodeByNumber.push_back(nullptr);
        // Growing here means the push_back below cannot throw once release has given up the knode.
        // For the first knode the size is 1, slot 0 being the null filler, and room is made for 2.
        if (m_knodeByNumber.size() == m_knodeByNumber.capacity())
            m_knodeByNumber.reserve(2 * m_knodeByNumber.size());
        // Append still runs while the unique_ptr owns the knode, so if it throws the knode is
        // freed.
        m_knodes.Append(knode.get());
        m_knodeByNumber.push_back(knode.release());
        *n = static_cast<short>(++m_knodeCounter);
        return Status::Ok;
    });
}

Status StructuralSystem::CreateBeam(short nrA, short hingeA, short nrB, short hingeB, short* n)
{
    if (!n)
        return Status::InvalidArg;
    *n = 0;
    if (nrA == nrB || (hingeA != 0 && hingeA != 1) || (hingeB != 0 && hingeB != 1))
        return Status::InvalidArg;
    // Every knode created has a number of its own.
    auto created = [&](short nr) {
        // Slot 0 holds null because numbers start at 1; zero, negative and too large numbers give
        // null as well.
        return nr >= 1 && static_cast<size_t>(nr) < m_knodeByNumber.size() ? m_knodeByNumber[static_cast<size_t>(nr)]
                                                                            : nullptr;
    };
    Knode* a = created(nrA);
    Knode* b = created(nrB);
    if (!a || !b)
        return Status::InvalidArg;
    const double dx = b->X() - a->X(), dy = b->Y() - a->Y();
    // Knodes at the same place would give a beam without a direction. Offsets of 3 and 4 give
    // length 5 and pass.
    if (!(std::sqrt(dx * dx + dy * dy) >= kMinLength))
        return Status::InvalidArg;
    if (m_beamCounter >= kMaxNumber)
        return Status::InvalidArg;
    return Guard([&] {
        const int number = m_beamCounter + 1;
        std::unique_ptr<Beam> beam;
        // The hinges choose the class: both ends, A alone, B alone, or none for a beam rigidly
        // joined at both ends.
        if (hingeA && hingeB)
            beam = std::make_unique<BeamHingeAB>(number, a, b);
        else if (hingeA)
            beam = std::make_unique<BeamHingeA>(number, a, b);
        else if (hingeB)
            beam = std::make_unique<BeamHingeB>(number, a, b);
        else
            beam = std::make_unique<Beam>(number, a, b);
        if (!m_model->AddBeam(beam.get())) {
            // Nothing partial stays behind: the beam leaves the list again.
            return Status::OutOfMemory;
        }
        // Ownership passes to the model after AddBeam has succeeded; on the failing path above the
        // unique_ptr still deletes the beam.
        beam.release();
        // Advanced last, so a failed creation uses up no number and beam numbers stay without
        // gaps.
        m_beamCounter = number;
        *n = static_cast<short>(number);
        return Status::Ok;
    });
}

Status StructuralSystem::DefineMaterial(short nr, double E, double alphaT)
{
    // nr is a beam number: material and cross section belong to one beam, not to a shared table.
    Beam* beam = m_model->FindBeam(nr);
    if (!beam || !Positive(E) || !Finite(alphaT))
        return Status::InvalidArg;
    beam->SetMaterial(E);
    return Status::Ok;
}

Status StructuralSystem::DefineCrossSection(short nr, double A, double Iy, double Iz)
{
    Beam* beam = m_model->FindBeam(nr);
    if (!beam || !Positive(A) || !Positive(Iy) || !Finite(Iz))
        return Status::InvalidArg;
    beam->SetCrossSection(A, Iy, Iz);
    return Status::Ok;
}

Status StructuralSystem::DefineFix(short nr, short fixId, double C)
{
    Knode* k = m_model->FindKnode(nr);
    if (!k || (fixId != 1 && fixId != 2 && fixId != 6))
        return Status::InvalidArg;
    // Zero leaves the direction free, a positive value is a spring, and -1 is the one negative
    // value let through, meaning rigid.
    if (!Finite(C) || (C < 0.0 && C != -1.0))
        return Status::InvalidArg;
    return Guard([&] {
        const Fix* old = k->GetFix();
        // A fix holds all three directions but a call sets one, so the other two are carried over
        // from the old fix. With 1 and 2 already rigid, fixId 6 writes c[2] and gives -1, -1, -1.
        double c[3] = {old ? old->Value(1) : 0.0, old ? old->Value(2) : 0.0, old ? old->Value(3) : 0.0};
        c[fixId == 6 ? 2 : fixId - 1] = C;
        k->SetFix(new Fix(c[0], c[1], c[2]));
        return Status::Ok;
    });
}

Status StructuralSystem::SetBeamLoadCipo(short nr, short loadCase, double p1, double p2, double alpha)
{
    Beam* beam = m_model->FindBeam(nr);
    if (!beam || !Finite(p1) || !Finite(p2) || !Finite(alpha))
        return Status::InvalidArg;
    const double s = std::sin(alpha), c = std::cos(alpha);
    return Guard([&] {
        BeamLoadCase* group = beam->GroupFor(loadCase);
        // Ends closer than 1e-8 count as equal and p1 then stands for the whole beam.
        if (std::fabs(p1 - p2) > 1e-8) {
            group->Add(new BeamLoadTrapezoid(s * p1, s * p2));
            // The axial part of a trapezoid (a load at an angle to the axis).
            if (std::fabs(c * p1) > 1e-8 || std::fabs(c * p2) > 1e-8)
                group->Add(new BeamLoadAxialLinear(c * p1, c * p2));
        } else {
            group->Add(new BeamLoadUniform(s * p1));
            // Skips the rounding left by the cosine: at alpha pi/2 and p1 0.03 the axial part is
            // about 2e-18, and no axial load is added.
            if (std::fabs(c * p1) > 1e-8)
                group->Add(new BeamLoadAxialUniform(c * p1));
        }
        return Status::Ok;
    });
}

Status StructuralSystem::SetBeamLoadSingle(short nr, short loadCase, short forceId, double P, double a, double alpha)
{
    Beam* beam = m_model->FindBeam(nr);
    if (!beam || !Finite(P) || !Position(a) || !Finite(alpha))
        return Status::InvalidArg;
    return Guard([&] {
        BeamLoadCase* group = beam->GroupFor(loadCase);
        // forceId 0 splits P into a part across the beam and one along it; forceId 1 takes P as a
        // moment, on which alpha has no effect.
        if (forceId == 0) {
            group->Add(new BeamLoadSingle(std::sin(alpha) * P, a));
            group->Add(new BeamLoadAxialSingle(std::cos(alpha) * P, a));
        } else if (forceId == 1) {
            group->Add(new BeamLoadMoment(P, a));
        } else {
            return Status::InvalidArg;
        }
        return Status::Ok;
    });
}

Status StructuralSystem::SetBeamLoadTri(short nr, short loadCase, double P, double a, double alpha)
{
    Beam* beam = m_model->FindBeam(nr);
    if (!beam || !Finite(P) || !Position(a) || !Finite(alpha))
        return Status::InvalidArg;
    const double s = std::sin(alpha), c = std::cos(alpha);
    return Guard([&] {
        BeamLoadCase* group = beam->GroupFor(loadCase);
        group->Add(new BeamLoadTri(s * P, a));
        if (std::fabs(c * P) > 1e-8)
            group->Add(new BeamLoadAxialTri(c * P, a));
        return Status::Ok;
    });
}

Status StructuralSystem::SetKnodeLoad(short nr, short loadCase, short forceId, double F, double A)
{
    Knode* k = m_model->FindKnode(nr);
    if (!k || !Finite(F) || !Finite(A))
        return Status::InvalidArg;
    // Built completely before the knode is touched, so an unknown forceId leaves the knode as it
    // was.
    KnodeLoad load;
    if (forceId == 0) {
        // A is measured from the global x axis: F 0.01 at A 0 gives Fx 0.01 and Fy 0.
        load.Fx = std::cos(A) * F;
        load.Fy = std::sin(A) * F;
    } else if (forceId == 1) {
        load.M = F;
    } else {
        return Status::InvalidArg;
    }
    return Guard([&] {
        k->AddLoad(loadCase, load);
        return Status::Ok;
    });
}

Status StructuralSystem::Calculate(short loadCase)
{
    // m_read points into a curve of the earlier results, which a new calculation may replace, so
    // it is dropped first.
    m_read = {};
    return m_model->Calculate(loadCase);
}

Status StructuralSystem::GetMinMaxResult(short nr, short, short id, short minimum, double* result)
{
    if (!result)
        return Status::InvalidArg;
    *result = 0.0;
    Beam* beam = m_model->FindBeam(nr);
    if (!beam)
        return Status::InvalidArg;
    static const int kCurveOf[] = {kResMoment, kResShear, kResNormal};
    // An unknown id is answered with Ok and 0, not with an error.
    if (id < 0 || id > 2)
        return Status::Ok;
    // DBL_MIN, the smallest positive normal double and not a large negative one, marks that there
    // are no results yet. Callers can tell it from a true 0.
    if (!m_model->HasResults()) {
        *result = DBL_MIN;
        return Status::Ok;
    }
    WkXY* curve = beam->Curve(kCurveOf[id]);
    double x = 0.0, y = 0.0;
    if (minimum == 0)
        curve->Max(x, y, -DBL_MAX, DBL_MAX);
    else
        curve->Min(x, y, -DBL_MAX, DBL_MAX);
    *result = y;
    return Status::Ok;
}

Status StructuralSystem::GetXiResult(short nr, short, double xi, short resId, double* result)
{
    if (!result)
        return Status::InvalidArg;
    *result = 0.0;
    Beam* beam = m_model->FindBeam(nr);
    // The sign picks the side at a jump and the absolute value the curve, so -3 reads curve 3 from
    // the left. Widening to int keeps the absolute value of -32768 in range, and the check below
    // refuses it.
    const int id = std::abs(static_cast<int>(resId));
    if (!beam || id < 1 || id > 7 || std::isnan(xi))
        return Status::InvalidArg;
    if (!m_model->HasResults()) {
        *result = DBL_MIN;
        return Status::Ok;
    }
    WkXY* curve = beam->Curve(id);
    // Close to the end the last point is taken as it stands: on a beam of length 6, xi 0.9995 does
    // not look up x 5.997.
    if (xi >= 0.999) {
        WkXYPoint* last = curve->Last();
        *result = last ? last->GetY() : DBL_MIN;
        return Status::Ok;
    }
    *result = curve->ValueAt(xi * beam->Length(), resId < 0 ? kSideLeft : kSideRight);
    return Status::Ok;
}

Status StructuralSystem::ResetSystem()
{
    return Guard([&] {
        // Needs the old model to tell which knodes are loose, so it comes before the replacement.
        DeleteLooseKnodes();
        // A new curve may come to lie at the address of an old one; a kept position would then
        // match it and lead to a freed point.
        m_read = {};
        m_model = std::make_unique<SolverSystem>();
        // Numbering starts again at 1, so numbers handed out earlier no longer name the same
        // things.
        m_beamCounter = 0;
        m_knodeCounter = 0;
        return Status::Ok;
    });
}

Status StructuralSystem::GetSupportResult(short nr, short, short resId, double* result)
{
    if (!result)
        return Status::InvalidArg;
    Knode* k = m_model->FindKnode(nr);
    if (!k)
        return Status::InvalidArg;
    *result = 0.0;
    // 0, 1 and 2 give Rx, Ry and Rm; other values give Ok and 0.
    if (resId < 0 || resId > 2)
        return Status::Ok;
    if (!m_model->HasResults()) {
        *result = DBL_MIN;
        return Status::Ok;
    }
    *result = resId == 0 ? k->Rx() : resId == 1 ? k->Ry() : k->Rm();
    return Status::Ok;
}

Status StructuralSystem::NumResult(short nr, short, short resId, short* count)
{
    if (!count)
        return Status::InvalidArg;
    *count = 0;
    Beam* beam = m_model->FindBeam(nr);
    const int id = std::abs(static_cast<int>(resId));
    if (!beam || id < 1 || id > 7)
        return Status::InvalidArg;
    // Clamped because the count crosses as 16 bits: 40000 points would otherwise come out as
    // -25536.
    const int points = beam->PointCount(id);
    *count = static_cast<short>(points > kMaxNumber ? kMaxNumber : points);
    return Status::Ok;
}

// Finds point index, counted from 0, by walking the curve's list. x and y are written on success
// alone.
Status StructuralSystem::ResultPoint(short nr, short resId, short index, double* x, double* y)
{
    Beam* beam = m_model->FindBeam(nr);
    const int id = std::abs(static_cast<int>(resId));
    if (!beam || id < 1 || id > 7 || index < 0)
        return Status::InvalidArg;
    const WkXY* curve = beam->Curve(id);
    int i = 0;
    WkListElem* e = curve->WkList::First();
    // The list runs forward, so the kept position helps for the same curve at the same or a later
    // index. Reading X and then Y of point 50 takes no step for Y; going back to point 10 starts
    // again from the first.
    if (m_read.curve == curve && m_read.point && m_read.index <= index) {
        i = m_read.index;
        e = m_read.point;
    }
    for (; e; e = e->Next(), ++i) {
        if (i == index) {
            auto* p = static_cast<WkXYPoint*>(e);
            m_read = {curve, i, p};
            *x = p->GetX();
            *y = p->GetY();
            return Status::Ok;
        }
    }
    // The list ended before index, or the curve is empty; m_read keeps its last good position.
    return Status::InvalidArg;
}

Status StructuralSystem::GetResultX(short nr, short, short resId, short index, double* result)
{
    if (!result)
        return Status::InvalidArg;
    *result = 0.0;
    double x = 0.0, y = 0.0;
    // Read into locals, so a failed read leaves the caller with 0.
    Status st = ResultPoint(nr, resId, index, &x, &y);
    if (st == Status::Ok)
        *result = x;
    return st;
}

Status StructuralSystem::GetResultY(short nr, short, short resId, short index, double* result)
{
    if (!result)
        return Status::InvalidArg;
    *result = 0.0;
    double x = 0.0, y = 0.0;
    // Usually finds the point that GetResultX has just read, at once through m_read.
    Status st = ResultPoint(nr, resId, index, &x, &y);
    if (st == Status::Ok)
        *result = y;
    return st;
}

Status StructuralSystem::SetN(short nr, short, double n)
{
    Beam* beam = m_model->FindBeam(nr);
    if (!beam || !Finite(n))
        return Status::InvalidArg;
    // One value for the beam, not one per load case; either sign is accepted.
    beam->SetN(n);
    return Status::Ok;
}

}  // namespace solver
