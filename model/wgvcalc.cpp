/*
 * Calculates one load case with an external OLE Automation solver and brings the results back into
 * the model's charts. Calc settles the numbering and creates the driver; WgvCalculate then sends
 * the frame, sends the loads, starts the solver and reads curves and support reactions. The two
 * sides are linked by the solver index that SendFrame stores in nodes and beams, so the later
 * steps depend on it. Loads pass through a log of axial point forces, used afterwards to complete
 * the normal force curves. A failing solver call travels as CSolverCallError and ends as a message
 * text.
 */
#include "model/wgvcalc.h"

#include "model/charts.h"
#include "model/loadcase.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------- solver driver

BOOL CSolverDriver::Create(const CString& progId)
{
    // CreateDispatch expects a driver that holds no interface yet, so one from an earlier Create
    // has to go first.
    ReleaseDispatch();
    if (progId.IsEmpty())
        return FALSE;
    return CreateDispatch(progId.GetString());
}

// The single way to the solver. params lists the VARIANT types of the arguments that follow, and
// number is not sent: it goes into the CSolverCallError so that FailureText can find the object
// concerned. Every failure handled here leaves as that one type, so callers need not know the
// framework's exceptions.
void CSolverDriver::Call(DISPID id, short number, VARTYPE vtRet, void* ret, const BYTE* params, ...)
{
    SCODE sc = S_OK;
    va_list args;
    va_start(args, params);
    // Failures are first reduced to a status code and thrown again below, because va_end has to
    // run on the failing path too. The dispatch exception is caught before its base class
    // CException to keep the solver's own code.
    try {
        InvokeHelperV(id, DISPATCH_METHOD, vtRet, ret, params, args);
    } catch (COleDispatchException* e) {
        // A server may report an exception without a status code. The substitute makes sure the
        // FAILED test below still sees a failure.
        sc = e->m_scError ? e->m_scError : DISP_E_EXCEPTION;
        // Framework exceptions are caught by pointer and must be freed by whoever handles them.
        e->Delete();
    } catch (CException* e) {
        sc = COleException::Process(e);
        e->Delete();
    } catch (const std::bad_alloc&) {
        sc = E_OUTOFMEMORY;
    }
    va_end(args);
    if (FAILED(sc))
        throw CSolverCallError{id, number, sc};
}

short CSolverDriver::CreateKnode(double x, double y)
{
    // The type list has to match the arguments of Call in number, order and type. They pass
    // through a variable argument list, so the compiler reports no mismatch.
    static const BYTE parms[] = VTS_R8 VTS_R8;
    short n = 0;
    // There is no index to report for a node still being created, hence 0; FailureText takes the
    // node from Progress instead.
    Call(1, 0, VT_I2, &n, parms, x, y);
    return n;
}

short CSolverDriver::CreateBeam(short nrA, short hingeA, short nrB, short hingeB)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
    short n = 0;
    // The number reported is the start node's index, as the beam has none yet. FailureText does
    // not use it for this call and names the beam from Progress.
    Call(2, nrA, VT_I2, &n, parms, nrA, hingeA, nrB, hingeB);
    return n;
}

void CSolverDriver::DefineMaterial(short nr, double E, double alphaT)
{
    static const BYTE parms[] = VTS_I2 VTS_R8 VTS_R8;
    Call(3, nr, VT_EMPTY, nullptr, parms, nr, E, alphaT);
}

void CSolverDriver::DefineCrossSection(short nr, double A, double Iy, double Iz)
{
    static const BYTE parms[] = VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    Call(4, nr, VT_EMPTY, nullptr, parms, nr, A, Iy, Iz);
}

void CSolverDriver::DefineFix(short nr, short fixId, double C)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8;
    Call(5, nr, VT_EMPTY, nullptr, parms, nr, fixId, C);
}

void CSolverDriver::SetBeamLoadCipo(short beam, short lc, double p1, double p2, double alpha)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    // Here the reported number matters: loads are sent outside SendFrame, and FailureText finds
    // the beam again by this solver index.
    Call(6, beam, VT_EMPTY, nullptr, parms, beam, lc, p1, p2, alpha);
}

void CSolverDriver::SetBeamLoadSingle(short beam, short lc, short forceId, double P, double a, double alpha)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    Call(7, beam, VT_EMPTY, nullptr, parms, beam, lc, forceId, P, a, alpha);
}

void CSolverDriver::SetBeamLoadTri(short beam, short lc, double P, double a, double alpha)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    Call(8, beam, VT_EMPTY, nullptr, parms, beam, lc, P, a, alpha);
}

void CSolverDriver::SetKnodeLoad(short knode, short lc, short forceId, double F, double A)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8;
    Call(9, knode, VT_EMPTY, nullptr, parms, knode, lc, forceId, F, A);
}

void CSolverDriver::Calculate(short lc)
{
    static const BYTE parms[] = VTS_I2;
    // Concerns the whole system, so there is no object number to report.
    Call(10, 0, VT_EMPTY, nullptr, parms, lc);
}

double CSolverDriver::GetMinMaxResult(short beam, short lc, short id, short which)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
    double v = 0.0;
    Call(11, beam, VT_R8, &v, parms, beam, lc, id, which);
    return v;
}

double CSolverDriver::GetXiResult(short beam, short lc, double xi, short resId)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_I2;
    double v = 0.0;
    Call(12, beam, VT_R8, &v, parms, beam, lc, xi, resId);
    return v;
}

void CSolverDriver::ResetSystem()
{
    static const BYTE parms[] = VTS_NONE;
    Call(13, 0, VT_EMPTY, nullptr, parms);
}

double CSolverDriver::GetSupportResult(short knode, short lc, short resId)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2;
    double v = 0.0;
    Call(14, knode, VT_R8, &v, parms, knode, lc, resId);
    return v;
}

short CSolverDriver::NumResult(short beam, short lc, short resId)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2;
    short n = 0;
    Call(15, beam, VT_I2, &n, parms, beam, lc, resId);
    return n;
}

double CSolverDriver::GetResultX(short beam, short lc, short resId, short index)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
    double v = 0.0;
    Call(16, beam, VT_R8, &v, parms, beam, lc, resId, index);
    return v;
}

double CSolverDriver::GetResultY(short beam, short lc, short resId, short index)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
    double v = 0.0;
    Call(17, beam, VT_R8, &v, parms, beam, lc, resId, index);
    return v;
}

void CSolverDriver::SetN(short beam, short lc, double n)
{
    static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8;
    Call(18, beam, VT_EMPTY, nullptr, parms, beam, lc, n);
}

// ---------------------------------------------------------------- the road

namespace {

// The solver's load case number, used for SetN, Calculate and the reading of results. It stays 1
// whichever load case of the model is calculated.
constexpr short kLoadCase = 1;

// What the road was sending when a call failed, for the message.
struct Progress {
    // At most one of the two is set at a time. SendFrame sets it before a call and clears it after
    // each group, so that a later failure is not blamed on an object sent long before.
    const CWgvBalken* beam = nullptr;
    const CWgvVertex* node = nullptr;
};

// SendFrame and ReadBeamCurves use the same test, so results are asked for just those beams that
// received a solver index in this run.
bool Sendable(const CWgvBalken* beam)
{
    return beam->IsActive() && beam->GetStartVertex() && beam->GetEndVertex();
}

// SendFrame deactivates nodes no active beam uses, so a support on such a node is neither sent nor
// asked for a reaction.
bool HasActiveSupport(const CWgvVertex* node)
{
    return node->IsActive() && node->GetSupport() && node->GetSupport()->IsActive();
}

// The way back from a solver index to the model's object, null when there is none. Inactive
// objects are passed over because they may still carry an index from an earlier run.
template <class T, class List>
const T* BySolverIndex(List& list, short index)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const T* object = list.GetNext(pos);
        if (object->IsActive() && object->GetSolverIndex() == index)
            return object;
    }
    return nullptr;
}

// The cases are the dispatch ids used in CSolverDriver. Calls made by SendFrame are explained
// through Progress, loads through the solver index in the exception.
CString FailureText(CWgvSystem& system, const CSolverCallError& e, const Progress& at)
{
    CString text;
    switch (e.dispid) {
    case 10:
        // These two causes get a text of their own; any other failure of the calculation goes on
        // to the general message below.
        if (e.sc == WGV_E_KINEMATIC)
            return "Das System ist kinematisch und kann nicht berechnet werden.";
        if (e.sc == E_OUTOFMEMORY)
            return "Das System ist zu groß für den verfügbaren Speicher.";
        break;
    case 1:
        if (at.node)
            text.Format("Der Knoten %d wird vom Rechenkern nicht angenommen.", at.node->GetNumber());
        break;
    case 2:
    case 3:
    case 4:
    case 18:
        if (at.beam)
            text.Format("Der Stab %d wird vom Rechenkern nicht angenommen und kann nicht berechnet werden.",
                        at.beam->GetNumber());
        break;
    case 5:
        if (at.node)
            text.Format("Das Auflager am Knoten %d wird vom Rechenkern nicht angenommen.", at.node->GetNumber());
        break;
    case 6:
    case 7:
    case 8:
        if (const CWgvBalken* beam = BySolverIndex<CWgvBalken>(system.GetBeamList(), e.number))
            text.Format("Eine Last auf Stab %d wird vom Rechenkern nicht angenommen.", beam->GetNumber());
        else
            text = "Eine Stablast wird vom Rechenkern nicht angenommen.";
        break;
    case 9:
        if (const CWgvVertex* node = BySolverIndex<CWgvVertex>(system.GetNodeList(), e.number))
            text.Format("Eine Last am Knoten %d wird vom Rechenkern nicht angenommen.", node->GetNumber());
        else
            text = "Eine Knotenlast wird vom Rechenkern nicht angenommen.";
        break;
    default: break;
    }
    // Catches what the cases left without a text, such as a failure while reading results. E_FAIL,
    // for example, is shown as 0x80004005.
    if (text.IsEmpty())
        text.Format("Die Berechnung ist fehlgeschlagen (Fehler 0x%08X).", static_cast<unsigned>(e.sc));
    return text;
}

// Sends nodes, beams, materials, cross sections and supports in this order, since each step needs
// indices returned by an earlier one: CreateBeam takes those of its nodes, the definitions that of
// the beam or node they belong to.
void SendFrame(CWgvSystem& system, IStructuralSystem& solver, Progress& at)
{
    auto& nodes = system.GetNodeList();
    auto& beams = system.GetBeamList();
    // The nodes of active beams, gathered once: asking the system node by
    // node walks every beam for each.
    std::unordered_set<const CWgvVertex*> used;
    used.reserve(static_cast<size_t>(beams.GetCount()) * 2);
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        const CWgvBalken* beam = beams.GetNext(pos);
        if (beam->IsActive()) {
            // A beam without a node puts null into the set. That does no harm, as null entries of
            // the node list are skipped before the lookup.
            used.insert(beam->GetStartVertex());
            used.insert(beam->GetEndVertex());
        }
    }
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* node = nodes.GetNext(pos);
        if (!node)
            continue;
        // Marked as the system marks a node in use or not.
        if (used.count(node) == 0) {
            node->Deactivate();
            continue;
        }
        node->Activate();
        // Set before the call, so that a refusal can name this node.
        at.node = node;
        node->SetSolverIndex(solver.CreateKnode(node->GetX(), node->GetY()));
    }
    at.node = nullptr;
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        CWgvBalken* beam = beams.GetNext(pos);
        if (!Sendable(beam))
            continue;
        at.beam = beam;
        beam->SetSolverIndex(solver.CreateBeam(beam->GetStartVertex()->GetSolverIndex(), beam->HasHingeA() ? 1 : 0,
                                               beam->GetEndVertex()->GetSolverIndex(), beam->HasHingeB() ? 1 : 0));
    }
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        CWgvBalken* beam = beams.GetNext(pos);
        if (!Sendable(beam))
            continue;
        at.beam = beam;
        solver.DefineMaterial(beam->GetSolverIndex(), beam->GetE(), beam->GetAlphaT());
    }
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        CWgvBalken* beam = beams.GetNext(pos);
        if (!Sendable(beam))
            continue;
        at.beam = beam;
        // For a new beam's default values, A = 60 becomes 0.006 and Iy = 40000 becomes 0.0004.
        const short index = beam->GetSolverIndex();
        // cm² and cm⁴ to m² and m⁴.
        solver.DefineCrossSection(index, beam->GetA() * 0.0001, beam->GetIy() * 1e-8, beam->GetIz() * 1e-8);
        // First-order analysis: no axial force in the stiffness, as the
        // results are shown.
        solver.SetN(index, kLoadCase, 0.0);
    }
    at.beam = nullptr;
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* node = nodes.GetNext(pos);
        if (!HasActiveSupport(node))
            continue;
        at.node = node;
        const CWgvDof* support = node->GetSupport();
        const short index = node->GetSolverIndex();
        // A constant of exactly 0 leaves the direction without a fix. Any other value is handed on
        // as it is, negative ones included.
        if (support->GetC1() != 0.0)
            solver.DefineFix(index, 1, support->GetC1());
        if (support->GetC2() != 0.0)
            solver.DefineFix(index, 2, support->GetC2());
        if (support->GetC6() != 0.0)
            solver.DefineFix(index, 6, support->GetC6());
    }
    at.node = nullptr;
}

// Hands every call on and notes the axial parts of the point forces sent,
// by the solver's beam number: the solver keeps one normal force per place,
// so the jump at such a force is the model's to add.
class CAxialPointLog : public IStructuralSystem {
public:
    struct Force {
        double xi;     // relative position
        double normal; // what the solver takes off the normal force beyond it (MN)
    };

    // Keeps a reference, so the solver must outlive the log.
    explicit CAxialPointLog(IStructuralSystem& solver) : m_solver(solver) {}

    // Null when the beam has no axial point force. The pointer leads into the log's own storage,
    // so it is read after the loads have been sent.
    const std::vector<Force>* ForcesOn(short beam) const
    {
        const auto it = m_forces.find(beam);
        return it == m_forces.end() ? nullptr : &it->second;
    }

    short CreateKnode(double x, double y) override { return m_solver.CreateKnode(x, y); }
    short CreateBeam(short a, short ha, short b, short hb) override { return m_solver.CreateBeam(a, ha, b, hb); }
    void DefineMaterial(short nr, double E, double alphaT) override { m_solver.DefineMaterial(nr, E, alphaT); }
    void DefineCrossSection(short nr, double A, double Iy, double Iz) override
    {
        m_solver.DefineCrossSection(nr, A, Iy, Iz);
    }
    void DefineFix(short nr, short fixId, double C) override { m_solver.DefineFix(nr, fixId, C); }
    void SetBeamLoadCipo(short beam, short lc, double p1, double p2, double alpha) override
    {
        m_solver.SetBeamLoadCipo(beam, lc, p1, p2, alpha);
    }
    void SetBeamLoadSingle(short beam, short lc, short forceId, double P, double a, double alpha) override
    {
        // Sent first: if the solver refuses the load, the exception leaves before anything is
        // noted.
        m_solver.SetBeamLoadSingle(beam, lc, forceId, P, a, alpha);
        // Of the force kinds, just 0 is noted, with its part along the beam: P = 0.02 at 60
        // degrees leaves 0.01. A force without an axial part causes no jump and is left out.
        if (forceId == 0 && std::cos(alpha) * P != 0.0)
            m_forces[beam].push_back({a, std::cos(alpha) * P});
    }
    void SetBeamLoadTri(short beam, short lc, double P, double a, double alpha) override
    {
        m_solver.SetBeamLoadTri(beam, lc, P, a, alpha);
    }
    void SetKnodeLoad(short knode, short lc, short forceId, double F, double A) override
    {
        m_solver.SetKnodeLoad(knode, lc, forceId, F, A);
    }
    void Calculate(short lc) override { m_solver.Calculate(lc); }
    double GetMinMaxResult(short beam, short lc, short id, short which) override
    {
        return m_solver.GetMinMaxResult(beam, lc, id, which);
    }
    double GetXiResult(short beam, short lc, double xi, short resId) override
    {
        return m_solver.GetXiResult(beam, lc, xi, resId);
    }
    void ResetSystem() override { m_solver.ResetSystem(); }
    double GetSupportResult(short knode, short lc, short resId) override
    {
        return m_solver.GetSupportResult(knode, lc, resId);
    }
    short NumResult(short beam, short lc, short resId) override { return m_solver.NumResult(beam, lc, resId); }
    double GetResultX(short beam, short lc, short resId, short index) override
    {
        return m_solver.GetResultX(beam, lc, resId, index);
    }
    double GetResultY(short beam, short lc, short resId, short index) override
    {
        return m_solver.GetResultY(beam, lc, resId, index);
    }
    void SetN(short beam, short lc, double n) override { m_solver.SetN(beam, lc, n); }

private:
    IStructuralSystem& m_solver;
    std::map<short, std::vector<Force>> m_forces;
};

using BeamCurves = std::map<const CWgvBalken*, CWgvVerlauf*>;

// A curve of the last calculation that may take this one's points: of the
// same kind, on the same beam and held by nothing but its chart.
bool Reusable(const CWgvVerlauf* curve, const CWgvBalken* beam, bool deformedShape)
{
    // The classes are compared exactly. CWgvVerlauf2 derives from CWgvVerlauf, so a test that
    // admits derived classes would let a deformed shape pass for a plain curve.
    const CRuntimeClass* kind = deformedShape ? RUNTIME_CLASS(CWgvVerlauf2) : RUNTIME_CLASS(CWgvVerlauf);
    // A curve with an automation link or a reference is in use elsewhere, and refilling it would
    // change the points under its holder.
    return curve && curve->GetRuntimeClass() == kind && curve->GetBeam() == beam && !curve->GetAutomationLink() &&
           curve->GetRefCount() == 0;
}

// As a new curve: not selected, active, with an empty pick region.
void ResetCurve(CWgvVerlauf& curve)
{
    curve.Deselect();
    curve.Activate();
    curve.GetPickRegion().SetRectRgn(0, 0, 0, 0);
}

// Fills one chart with a curve per sent beam and returns the same curves by beam. The chart owns
// them; the pointers returned are valid while it keeps them. Without a fitting chart the result is
// empty and nothing is read.
BeamCurves ReadBeamCurves(CWgvSystem& system, CWgvLoadCase& loadCase, IStructuralSystem& solver, short lc,
                          const char* name, bool deformedShape)
{
    BeamCurves made;
    CWgvSystemVerlauf* setting = system.FindResultType(name);
    auto* chart = dynamic_cast<CWgvBeamChart*>(system.GetChart(&loadCase, name, TRUE));
    if (!chart)
        return made;
    // The last calculation's curves keep their storage for this one's
    // points: a drag recalculates on every move.
    std::vector<std::pair<CWgvBalken*, CWgvVerlauf*>> taken;
    chart->TakeCurves(taken);
    std::unordered_map<const CWgvBalken*, std::unique_ptr<CWgvVerlauf>> previous;
    previous.reserve(taken.size());
    for (auto& [beam, curve] : taken) {
        // Takes ownership at once, so a curve that cannot be reused is freed at the end of this
        // pass.
        std::unique_ptr<CWgvVerlauf> owned(curve);
        if (Reusable(curve, beam, deformedShape))
            previous.emplace(beam, std::move(owned)); // a second one for a beam is dropped
    }
    auto& beams = system.GetBeamList();
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        CWgvBalken* beam = beams.GetNext(pos);
        if (!Sendable(beam))
            continue;
        // Owns the curve until the chart takes it over. If the solver fails during loading, the
        // half-filled curve is freed with the exception.
        std::unique_ptr<CWgvVerlauf> curve;
        const auto old = previous.find(beam);
        if (old != previous.end()) {
            // Moved out and struck from the map. What remains there at the end belongs to beams no
            // longer sent and is deleted on return.
            curve = std::move(old->second);
            previous.erase(old);
            ResetCurve(*curve);
            // The refill brackets the loading. When loading throws, EndRefill is not reached, but
            // the curve is then destroyed as well.
            curve->BeginRefill();
            curve->LoadFromSolver(&solver, lc, setting);
            curve->EndRefill();
        } else {
            curve.reset(deformedShape ? new CWgvVerlauf2(beam) : new CWgvVerlauf(beam));
            curve->LoadFromSolver(&solver, lc, setting);
        }
        // Noted before release() empties the pointer in the next statement.
        made[beam] = curve.get();
        chart->AddCurve(curve.release(), beam);
    }
    return made;
}

// The extremes between the sampled places, and both sides of the normal
// force at every axial point force.
void CompleteCurves(CWgvSystem& system, const std::map<std::string, BeamCurves>& curves, const CAxialPointLog& sent)
{
    // Null for a chart that was not read or a beam that was not sent, so callers check each curve
    // before using it.
    auto curveOf = [&](const char* name, const CWgvBalken* beam) -> CWgvVerlauf* {
        const auto kind = curves.find(name);
        if (kind == curves.end())
            return nullptr;
        const auto it = kind->second.find(beam);
        return it == kind->second.end() ? nullptr : it->second;
    };
    auto& beams = system.GetBeamList();
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        const CWgvBalken* beam = beams.GetNext(pos);
        // The bending moment has its extremes where the shear force passes through zero, which is
        // why both curves are needed.
        CWgvVerlauf* moment = curveOf("M", beam);
        CWgvVerlauf* shear = curveOf("Q", beam);
        if (moment && shear)
            WgvAddZeroShearPoints(*moment, *shear);
        CWgvVerlauf* normal = curveOf("N", beam);
        // A beam that was not sent may still carry an old index here. It has no normal force
        // curve, so the test below drops it.
        const std::vector<CAxialPointLog::Force>* forces = sent.ForcesOn(beam->GetSolverIndex());
        if (!normal || !forces)
            continue;
        const double L = beam->GetLength();
        // The relative position becomes a length, and the sign turns because the log notes what is
        // taken off. With L = 5 and xi = 0.4 the jump lies at 2. The last argument grows with the
        // beam but not below 1e-6: here it is 5e-6.
        for (const CAxialPointLog::Force& f : *forces)
            normal->AddJump(f.xi * L, -f.normal, 1e-6 * std::max(1.0, L));
    }
}

void ReadReactions(CWgvSystem& system, CWgvLoadCase& loadCase, IStructuralSystem& solver, short lc)
{
    auto* chart = dynamic_cast<CWgvKnodeChart*>(system.GetChart(&loadCase, "A", FALSE));
    if (!chart)
        return;
    chart->Clear();
    auto& nodes = system.GetNodeList();
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* node = nodes.GetNext(pos);
        if (!HasActiveSupport(node))
            continue;
        const WgvReaction r = WgvSupportReaction(solver, node->GetSolverIndex(), lc);
        // The reaction is kept twice, in the chart and in the node itself. WgvCalculate therefore
        // has to reset both when it fails.
        chart->AddReaction(r.h, r.v, r.m, node);
        node->SetReactions(r.h, r.v, r.m);
    }
}

} // namespace

// Solver results 0, 1 and 2 become h, v and m. Values of 0.01, 0.02 and 0.003 give a reaction of
// -0.01, 0.02 and -0.003.
WgvReaction WgvSupportReaction(IStructuralSystem& solver, short knode, short lc)
{
    // The solver sums what the frame and the node's loads put on the
    // support, with its y axis pointing down. What the support exerts on the
    // frame, in the model's axes with the moment counter-clockwise positive:
    // x and the moment change sign, y keeps it because both senses turn.
    return {-solver.GetSupportResult(knode, lc, 0), solver.GetSupportResult(knode, lc, 1),
            -solver.GetSupportResult(knode, lc, 2)};
}

// Returns 1 with an empty failure text, or 0 with a text to show. Exceptions other than a failed
// solver call or lack of memory pass on to the caller.
int WgvCalculate(CWgvSystem& system, CWgvLoadCase& loadCase, IStructuralSystem& solver, CString& failure)
{
    failure.Empty();
    Progress at;
    try {
        // Before the loads, since they address beams and nodes by the solver indices given out
        // here.
        SendFrame(system, solver, at);
        // Stands between load case and solver while the loads are sent, and lives on until
        // CompleteCurves has read it.
        CAxialPointLog sent(solver);
        loadCase.SendToSolver(&sent);
        const short lc = kLoadCase;
        solver.Calculate(lc);
        static const char* const kCurves[] = {"M", "Q", "N", "u", "w"};
        std::map<std::string, BeamCurves> curves;
        for (const char* name : kCurves)
            curves[name] = ReadBeamCurves(system, loadCase, solver, lc, name, false);
        // The deformed shape needs no completion, so the returned map is dropped; its curves stay
        // in their chart.
        ReadBeamCurves(system, loadCase, solver, lc, "u+w", true);
        // Runs after the loop because it combines several curves of one beam: M with Q, and N with
        // the forces sent.
        CompleteCurves(system, curves, sent);
        ReadReactions(system, loadCase, solver, lc);
        return 1;
    } catch (const CSolverCallError& e) {
        failure = FailureText(system, e, at);
    } catch (const std::bad_alloc&) {
        failure = "Für die Berechnung ist nicht genügend Speicher vorhanden.";
    }
    // Nothing half-read stays: no curves, and no reactions of an earlier
    // calculation that would pass for this one's.
    system.ClearCharts(&loadCase);
    auto& nodes = system.GetNodeList();
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* node = nodes.GetNext(pos);
        // Inactive supports are included, so no earlier reaction survives on them either.
        if (node->GetSupport())
            node->SetReactions(0.0, 0.0, 0.0);
    }
    return 0;
}

// ---------------------------------------------------------------- the system's driver

int CWgvSystem::Calc(CWgvLoadCase* loadCase)
{
    if (!loadCase)
        return 0;
    // A result of 1 means there is nothing left to do, not that curves exist: the flag is also
    // cleared before a calculation that then fails.
    if (!loadCase->NeedsCalculation())
        return 1;
    // Results, or their absence after a failure, hold until the next edit:
    // a redraw does not calculate (and report) again.
    loadCase->SetNeedsCalculation(FALSE);
    // Messages name beams and nodes by number: copies and what a removal
    // left have none worth showing yet.
    bool renumber = !IsNumberingValid();
    // Numbers below 1 count as missing. Inactive beams are ignored, and the first gap found ends
    // the search.
    for (POSITION pos = m_beams.GetHeadPosition(); pos && !renumber;) {
        const CWgvBalken* beam = m_beams.GetNext(pos);
        renumber = beam->IsActive() && (beam->GetNumber() < 1 || (beam->GetStartVertex() &&
                                                                   beam->GetStartVertex()->GetNumber() < 1) ||
                                        (beam->GetEndVertex() && beam->GetEndVertex()->GetNumber() < 1));
    }
    if (renumber)
        Renumber();

    auto driver = std::make_unique<CSolverDriver>();
    if (!driver->Create(m_strSolverProgId)) {
        // Curves from before the edit would no longer match the system, so they go even though
        // nothing was calculated.
        ClearCharts(loadCase);
        WgvMessage("Calc: no internal solver");
        return 0;
    }
    // Kept so that the solver set before this call is in place again afterwards, whichever way the
    // calculation ends.
    IStructuralSystem* outer = GetSolver();
    SetSolver(driver.get());
    CString failure;
    int result = 0;
    try {
        result = WgvCalculate(*this, *loadCase, *driver, failure);
    } catch (...) {
        SetSolver(outer);
        throw;
    }
    SetSolver(outer);
    try {
        // Comes after SetSolver, so the system no longer refers to this solver when it is emptied
        // and released.
        driver->ResetSystem();
    } catch (const CSolverCallError&) {
        // Released anyway.
    }
    driver.reset();
    // Told only once the solver is gone: the message box may run other
    // calculations.
    if (!result)
        WgvMessage(failure);
    return result;
}
