// Beam loads of the frame solver: fixed-end forces for every beam kind and
// the closed-form terms of the internal forces and displacements they cause.
#pragma once

namespace solver {

class Vector;

// Type codes of the beam loads.
enum BeamLoadKind {
    kLoadUniform = 1,
    kLoadTrapezoid = 2,
    kLoadSingle = 3,
    kLoadTri = 4,
    kLoadAxialUniform = 5,
    kLoadAxialSingle = 6,
    kLoadMoment = 7,
    kLoadAxialLinear = 8,
    kLoadAxialTri = 9,
};

// Beam type codes (hinge variants).
enum BeamTypeCode {
    kBeamRigid = 1,
    kBeamHingeA = 2,
    kBeamHingeB = 3,
    kBeamHingeAB = 4,
};

// Side of a value at a jump.
enum { kSideLeft = 1, kSideRight = 2 };

class BeamLoad {
public:
    BeamLoad(int type, double first, double second);
    virtual ~BeamLoad() = default;
    BeamLoad(const BeamLoad&) = delete;
    BeamLoad& operator=(const BeamLoad&) = delete;

    // Local end actions of the restrained beam (length L, type code of the
    // beam) into a 6-vector; other type codes get zeros.
    void FixedEndForces(Vector& fe, int beamType, double L) const;

    // Terms in relative form; the group sums scale them by powers of L.
    virtual double Shear(double xi, int side) const;
    virtual double Moment(double xi, int side) const;
    virtual double Rotation(double xi) const;
    virtual double Deflection(double xi) const;
    virtual double Normal(double xi) const;
    virtual double AxialDisplacement(double xi) const;
    virtual double SpecialPosition() const;

    int TypeCode() const { return m_type; }
    double First() const { return m_first; }
    double Second() const { return m_second; }
    void AddRef() { ++m_refs; }
    int Release() { return --m_refs; }
    int RefCount() const { return m_refs; }

protected:
    // Entries 1..6 of the rigid beam's vector (index 0 unused).
    virtual void RigidFixedEndForces(double f[7], double L) const = 0;
    // Right of a position load, with the left value kept at the load itself.
    bool RightOf(double xi, int side) const;

    int m_type;
    int m_refs = 0;
    double m_first;
    double m_second;
    double m_b;  // 1 - a for the kinds with a position
};

class BeamLoadUniform : public BeamLoad {
public:
    explicit BeamLoadUniform(double q) : BeamLoad(kLoadUniform, q, 0.0) {}
    double Shear(double xi, int side) const override;
    double Moment(double xi, int side) const override;
    double Deflection(double xi) const override;

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

class BeamLoadTrapezoid : public BeamLoad {
public:
    BeamLoadTrapezoid(double q1, double q2) : BeamLoad(kLoadTrapezoid, q1, q2) {}
    double Shear(double xi, int side) const override;
    double Moment(double xi, int side) const override;
    double Deflection(double xi) const override;

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

class BeamLoadSingle : public BeamLoad {
public:
    BeamLoadSingle(double P, double a) : BeamLoad(kLoadSingle, P, a) {}
    double Shear(double xi, int side) const override;
    double Moment(double xi, int side) const override;
    double Deflection(double xi) const override;
    double SpecialPosition() const override { return m_second; }

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

// Rises linearly from 0 at end A to the peak at a and falls to 0 at end B.
class BeamLoadTri : public BeamLoad {
public:
    BeamLoadTri(double P, double a) : BeamLoad(kLoadTri, P, a) {}
    double Shear(double xi, int side) const override;
    double Moment(double xi, int side) const override;
    double Deflection(double xi) const override;
    double SpecialPosition() const override { return m_second; }

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

class BeamLoadAxialUniform : public BeamLoad {
public:
    explicit BeamLoadAxialUniform(double n) : BeamLoad(kLoadAxialUniform, n, 0.0) {}
    double Normal(double xi) const override;
    double AxialDisplacement(double xi) const override;

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

class BeamLoadAxialSingle : public BeamLoad {
public:
    BeamLoadAxialSingle(double N, double a) : BeamLoad(kLoadAxialSingle, N, a) {}
    double Normal(double xi) const override;
    double AxialDisplacement(double xi) const override;
    double SpecialPosition() const override { return m_second; }

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

// Acts clockwise, the sense in which the editor draws a beam point moment.
class BeamLoadMoment : public BeamLoad {
public:
    BeamLoadMoment(double M, double a) : BeamLoad(kLoadMoment, M, a) {}
    double Moment(double xi, int side) const override;
    double Deflection(double xi) const override;
    double SpecialPosition() const override { return m_second; }

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

// Axial part of a trapezoid: n1 at A to n2 at B.
class BeamLoadAxialLinear : public BeamLoad {
public:
    BeamLoadAxialLinear(double n1, double n2) : BeamLoad(kLoadAxialLinear, n1, n2) {}
    double Normal(double xi) const override;
    double AxialDisplacement(double xi) const override;

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

// Axial part of a triangular load, peak n at a.
class BeamLoadAxialTri : public BeamLoad {
public:
    BeamLoadAxialTri(double n, double a) : BeamLoad(kLoadAxialTri, n, a) {}
    double Normal(double xi) const override;
    double AxialDisplacement(double xi) const override;
    double SpecialPosition() const override { return m_second; }

protected:
    void RigidFixedEndForces(double f[7], double L) const override;
};

// Powers of L by which the group sums scale a kind's terms; false for a type
// code that is none of the kinds.
struct TermScales {
    int shear, moment, deflection, normal, axial;
};
bool ScalesOf(int typeCode, TermScales& scales);

// Knode load in global axes.
struct KnodeLoad {
    double Fx = 0.0;
    double Fy = 0.0;
    double M = 0.0;
};

}  // namespace solver
