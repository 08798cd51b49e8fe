// Frame model of the solver: knodes, supports, beams with hinge variants,
// load-case groups, assembly and solution by the displacement method.
#pragma once

#include "curves/wklist.h"
#include "curves/wkxy.h"
#include "solver/bandmatrix.h"
#include "solver/loads.h"
#include "solver/matrix.h"

#include <limits>
#include <vector>

namespace solver {

// Outcome of a model operation, mapped to HRESULTs by the server.
enum class Status {
    Ok,
    InvalidArg,
    OutOfMemory,
    Kinematic,  // the frame is a mechanism (or unstable under its axial forces)
};

// Support: degrees of freedom 1 x, 2 y, 3 rotation; 4 to 6 always rigid.
// -1.0 is rigid, any other value a spring stiffness (0.0 free).
class Fix : public NumberedItem {
public:
    Fix(double cx, double cy, double cr);
    double Value(int dof) const;
    bool IsRigid(int dof) const;
    void AddRef() { ++m_refs; }
    int Release() { return --m_refs; }

private:
    double m_c[6];
    int m_refs = 0;
};

// Knode loads of one load case on one knode; several loads add up.
class KnodeLoadCase : public NumberedItem {
public:
    explicit KnodeLoadCase(int loadCase) : NumberedItem(loadCase) {}
    void AddLoad(const KnodeLoad& load);
    const KnodeLoad& Load() const { return m_load; }

private:
    KnodeLoad m_load;
};

class Knode : public NumberedItem {
public:
    Knode(int number, double x, double y);
    ~Knode() override;

    double X() const { return m_x; }
    double Y() const { return m_y; }
    Fix* GetFix() const { return m_fix; }
    void SetFix(Fix* fix);  // takes a reference, lets go of the old one

    double Rx() const { return m_rx; }
    double Ry() const { return m_ry; }
    double Rm() const { return m_rm; }
    void AddReaction(double rx, double ry, double m);
    void ResetReactions() { m_rx = m_ry = m_rm = 0.0; }

    // Adds a load to the slot of its load case (created when missing).
    void AddLoad(int loadCase, const KnodeLoad& load);
    const KnodeLoad* LoadOf(int loadCase) const;

    // First equation (1-based) of the knode, set by the assembly.
    int FirstEquation() const { return m_firstEquation; }
    void SetFirstEquation(int eq) { m_firstEquation = eq; }

private:
    double m_x, m_y, m_z = 0.0;
    double m_rx = 0.0, m_ry = 0.0, m_rm = 0.0;
    Fix* m_fix = nullptr;
    WkList m_slots;
    int m_firstEquation = 0;
};

// The beam loads of one load case on a beam.
class BeamLoadCase {
public:
    explicit BeamLoadCase(int loadCase) : m_loadCase(loadCase) {}
    ~BeamLoadCase();
    BeamLoadCase(const BeamLoadCase&) = delete;
    BeamLoadCase& operator=(const BeamLoadCase&) = delete;

    int LoadCase() const { return m_loadCase; }
    void Add(BeamLoad* load);  // a load already in the group is not added again
    int Count() const;

    void FixedEndForces(Vector& fe, int beamType, double L) const;
    double SumShear(double xi, int side, double L) const;
    double SumMoment(double xi, int side, double L) const;
    double SumDeflection(double xi, double L) const;
    double SumNormal(double xi, double L) const;
    double SumAxial(double xi, double L) const;
    void AddPositions(WkXY& positions) const;

    void AddRef() { ++m_refs; }
    int Release() { return --m_refs; }

private:
    template <class F> double Sum(F term) const;
    // L to the power e: the sums are asked at every sampling position of a
    // beam, so the powers of the last length are kept.
    double Power(double L, int e) const;
    PtrList m_loads;
    int m_loadCase;
    int m_refs = 0;
    static constexpr int kPowers = 5;
    mutable double m_powersOf = std::numeric_limits<double>::quiet_NaN();
    mutable double m_powers[kPowers] = {};
};

// Result curve ids (by absolute value of the interface's ResId).
enum ResultId {
    kResMoment = 1,
    kResShear = 2,
    kResNormal = 3,
    kResDx = 4,
    kResDy = 5,
    kResU = 6,
    kResW = 7,
};

class Beam : public NumberedItem {
public:
    Beam(int number, Knode* a, Knode* b);
    ~Beam() override;

    Knode* KnodeA() const { return m_a; }
    Knode* KnodeB() const { return m_b; }
    double Length() const { return m_L; }
    double Angle() const { return m_angle; }

    void SetMaterial(double E) { m_E = E; }
    void SetCrossSection(double A, double Iy, double Iz);
    void SetN(double n) { m_N = n; }
    double E() const { return m_E; }
    double A() const { return m_A; }
    double Iy() const { return m_Iy; }
    double N() const { return m_N; }

    virtual int TypeCode() const { return kBeamRigid; }

    // Local stiffness, geometric term, angle and transformation afresh.
    void Recompute();
    // K, T and Tt are rebuilt before every use, so between the steps of a
    // calculation a beam need not keep them: for a frame of thousands of
    // beams they would outweigh much of its results. Empty until the next
    // Recompute.
    void ReleaseMatrices();
    const Matrix& LocalK() const { return m_K; }
    const Matrix& T() const { return m_T; }
    // Ke = Tt K T into a 6 x 6 matrix (recomputes first).
    void GlobalStiffness(Matrix& ke);
    // Global fixed-end forces of a load case; false without loads in it.
    bool GlobalLoadVector(int loadCase, Vector& fe);

    BeamLoadCase* GroupOf(int loadCase) const;
    BeamLoadCase* GroupFor(int loadCase);  // found or created

    // Results (after the knode displacements are known).
    void ResetResults();
    void ComputeResults(int loadCase, const Vector& solution);
    WkXY* Curve(int resultId);
    // The points of a result curve, as counted when the results were made:
    // walking a curve cold for its count costs as much as reading it.
    int PointCount(int resultId);
    const Vector& EndForces() const { return m_F; }
    const Vector& EndDisplacements() const { return m_U; }
    const Vector& GlobalEndForces() const { return m_G; }

protected:
    virtual void LocalStiffness();

    Matrix m_K, m_T, m_Tt;  // 6 x 6 once Recompute has run
    Knode* m_a;
    Knode* m_b;
    PtrList m_groups;
    double m_L, m_angle, m_dx, m_dy;
    double m_A = 1.0, m_Iy = 1.0, m_Iz = 1.0, m_E = 1.0;
    Vector m_F{6}, m_U{6}, m_G{6};
    int m_signState = 2;
    double m_intervals = 20.0;
    double m_N = 0.0;
    WkXY m_q, m_my, m_phi, m_w, m_n, m_u, m_dX, m_dY;
    int m_pointCount[kResW + 1] = {};  // by result id; -1: count the curve
};

class BeamHingeA : public Beam {
public:
    using Beam::Beam;
    int TypeCode() const override { return kBeamHingeA; }

protected:
    void LocalStiffness() override;
};

class BeamHingeB : public Beam {
public:
    using Beam::Beam;
    int TypeCode() const override { return kBeamHingeB; }

protected:
    void LocalStiffness() override;
};

class BeamHingeAB : public Beam {
public:
    using Beam::Beam;
    int TypeCode() const override { return kBeamHingeAB; }

protected:
    void LocalStiffness() override;
};

// Angle of a beam from its projections (the decimal constants are kept).
double BeamAngle(double dx, double dy);

class SolverSystem {
public:
    SolverSystem() = default;
    ~SolverSystem();
    SolverSystem(const SolverSystem&) = delete;
    SolverSystem& operator=(const SolverSystem&) = delete;

    // True when the beam is in the model afterwards; its knodes join too.
    bool AddBeam(Beam* beam);
    Beam* FindBeam(int number) const;
    Knode* FindKnode(int number) const;
    bool HasKnode(const Knode* knode) const;
    int KnodeCount() const;
    int BeamCount() const;

    // The whole road: assembly, loads, supports, solution, results.
    Status Calculate(int loadCase);
    bool HasResults() const { return m_hasResults; }

    // Single steps. Equations are numbered by knode order (knode k of the
    // list has 3(k - 1) + 1 to 3k) wherever they are seen from outside; the
    // stiffness matrix holds them in an order for a small band.
    Status Assemble();
    Status AssembleLoads(int loadCase);
    void ApplySupports();
    Status Solve();
    void ComputeResults(int loadCase);

    const Vector* Solution() const { return m_solution; }
    const Vector* Loads() const { return m_F; }
    // Stiffness entry of two equations (0.0 outside the band); after the
    // assembly and until the solution.
    double StiffnessAt(int i, int j) const;
    // Half band width of the last assembly.
    int HalfBandWidth() const { return m_halfBand; }
    int EquationCount() const { return m_equations; }

    template <class F> void ForEachBeam(F f) const;
    template <class F> void ForEachKnode(F f) const;

private:
    void ResetResults();
    void FreeSystem();
    bool InsertKnode(Knode* k);

    // Place in the band of every equation (from 1; element 0 unused).
    int BandEquation(int i) const { return m_bandEquation[static_cast<size_t>(i)]; }

    BandMatrix* m_K = nullptr;
    Vector* m_solution = nullptr;
    Vector* m_F = nullptr;
    int m_dofPerKnode = 3;
    int m_knodes = 0, m_beams = 0, m_equations = 0;
    WkList m_beamList;
    WkList m_knodeList;
    // Beams and knodes of the model by number, for lookups without walking.
    std::vector<Beam*> m_beamIndex;
    std::vector<Knode*> m_knodeIndex;
    std::vector<int> m_bandEquation;
    int m_halfBand = 0;
    bool m_hasResults = false;
};

template <class F> void SolverSystem::ForEachBeam(F f) const
{
    for (WkListElem* e = m_beamList.First(); e; e = e->Next())
        f(static_cast<Beam*>(e));
}

template <class F> void SolverSystem::ForEachKnode(F f) const
{
    for (WkListElem* e = m_knodeList.First(); e; e = e->Next())
        f(static_cast<Knode*>(e));
}

}  // namespace solver
