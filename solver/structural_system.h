// The solver object's operations in plain C++: what the server's interface
// methods do, with their argument checks, on one frame model.
#pragma once

#include "curves/wklist.h"
#include "solver/frame.h"

#include <memory>
#include <vector>

namespace solver {

class StructuralSystem {
public:
    StructuralSystem();
    ~StructuralSystem();
    StructuralSystem(const StructuralSystem&) = delete;
    StructuralSystem& operator=(const StructuralSystem&) = delete;

    Status CreateKnode(double x, double y, short* n);
    Status CreateBeam(short nrA, short hingeA, short nrB, short hingeB, short* n);
    Status DefineMaterial(short nr, double E, double alphaT);
    Status DefineCrossSection(short nr, double A, double Iy, double Iz);
    Status DefineFix(short nr, short fixId, double C);
    Status SetBeamLoadCipo(short beam, short loadCase, double p1, double p2, double alpha);
    Status SetBeamLoadSingle(short beam, short loadCase, short forceId, double P, double a, double alpha);
    Status SetBeamLoadTri(short beam, short loadCase, double P, double a, double alpha);
    Status SetKnodeLoad(short knode, short loadCase, short forceId, double F, double A);
    Status Calculate(short loadCase);
    Status GetMinMaxResult(short beam, short loadCase, short id, short minimum, double* result);
    Status GetXiResult(short beam, short loadCase, double xi, short resId, double* result);
    Status ResetSystem();
    Status GetSupportResult(short knode, short loadCase, short resId, double* result);
    Status NumResult(short beam, short loadCase, short resId, short* count);
    Status GetResultX(short beam, short loadCase, short resId, short index, double* result);
    Status GetResultY(short beam, short loadCase, short resId, short index, double* result);
    Status SetN(short beam, short loadCase, double n);

    const SolverSystem& Model() const { return *m_model; }

private:
    void DeleteLooseKnodes();
    Status ResultPoint(short beam, short resId, short index, double* x, double* y);

    int m_beamCounter = 0;
    int m_knodeCounter = 0;
    std::unique_ptr<SolverSystem> m_model;
    PtrList m_knodes;  // every knode created; the model owns those it took in
    std::vector<Knode*> m_knodeByNumber;  // the same by number (from 1)

    // The point a curve was last read at: clients read curves point after
    // point, and each read goes on from there.
    struct ReadPosition {
        const WkXY* curve = nullptr;
        int index = 0;
        WkXYPoint* point = nullptr;
    } m_read;
};

}  // namespace solver
