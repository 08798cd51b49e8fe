#pragma once
// The calculation driver: the solver component reached late-bound through
// its dispatch interface, and the road that hands one load case to a solver
// and reads the results back into charts and nodes.
#include "afx/cstring.h"
#include "com/dispdriver.h"
#include "model/wgvlastsolver.h"

class CWgvSystem;
class CWgvLoadCase;

// Calculate's answer for a frame that is a mechanism.
inline constexpr SCODE WGV_E_KINEMATIC = static_cast<SCODE>(0x80040201u);

// A solver call that failed: the member's DISPID, the beam or knode number it
// was given first (0 for members without one) and the status.
struct CSolverCallError {
    DISPID dispid;
    short number;
    SCODE sc;
};

// The solver object behind the model's solver interface, called by DISPID.
// A failing call throws CSolverCallError (by value).
class CSolverDriver : public COleDispatchDriver, public IStructuralSystem {
public:
    CSolverDriver() = default;
    CSolverDriver(const CSolverDriver&) = delete;
    CSolverDriver& operator=(const CSolverDriver&) = delete;
    ~CSolverDriver() override = default;

    // FALSE when no object can be made from the ProgID (empty, unknown, or
    // its server fails to load).
    BOOL Create(const CString& progId);

    short CreateKnode(double x, double y) override;
    short CreateBeam(short nrA, short hingeA, short nrB, short hingeB) override;
    void DefineMaterial(short nr, double E, double alphaT) override;
    void DefineCrossSection(short nr, double A, double Iy, double Iz) override;
    void DefineFix(short nr, short fixId, double C) override;
    void SetBeamLoadCipo(short beam, short lc, double p1, double p2, double alpha) override;
    void SetBeamLoadSingle(short beam, short lc, short forceId, double P, double a, double alpha) override;
    void SetBeamLoadTri(short beam, short lc, double P, double a, double alpha) override;
    void SetKnodeLoad(short knode, short lc, short forceId, double F, double A) override;
    void Calculate(short lc) override;
    double GetMinMaxResult(short beam, short lc, short id, short which) override;
    double GetXiResult(short beam, short lc, double xi, short resId) override;
    void ResetSystem() override;
    double GetSupportResult(short knode, short lc, short resId) override;
    short NumResult(short beam, short lc, short resId) override;
    double GetResultX(short beam, short lc, short resId, short index) override;
    double GetResultY(short beam, short lc, short resId, short index) override;
    void SetN(short beam, short lc, double n) override;

private:
    void Call(DISPID id, short number, VARTYPE vtRet, void* ret, const BYTE* params, ...);
};

// A support's reaction as the support exerts it on the frame: global axes
// (x right, y up), the moment counter-clockwise positive, in the solver's MN.
struct WgvReaction {
    double h, v, m;
};
WgvReaction WgvSupportReaction(IStructuralSystem& solver, short knode, short lc);

// The road of one calculation on a solver that holds nothing yet: frame,
// supports and the load case's loads sent, calculated, result curves and
// reactions read into the load case's charts and the nodes. 1 when the
// results are in; 0 when the solver refused something or found the frame
// kinematic: the load case's charts are left empty and failure holds the
// German message for the user.
int WgvCalculate(CWgvSystem& system, CWgvLoadCase& loadCase, IStructuralSystem& solver, CString& failure);
