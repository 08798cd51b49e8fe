#pragma once
// The solver component's interface as the model calls it: the 18 methods of
// the frame solver in their order. Numbers of knodes, beams and load cases
// are 16-bit; quantities are doubles in MN, MNm and m. A failing call raises
// the driver's exception; the model does not look at return codes.
//
// The calculation driver adapts the in-process solver object to this class;
// tests record the calls with a fake.
class IStructuralSystem {
public:
    virtual ~IStructuralSystem() = default;

    virtual short CreateKnode(double x, double y) = 0;                                        // 1
    virtual short CreateBeam(short nrA, short hingeA, short nrB, short hingeB) = 0;           // 2
    virtual void DefineMaterial(short nr, double E, double alphaT) = 0;                       // 3
    virtual void DefineCrossSection(short nr, double A, double Iy, double Iz) = 0;            // 4
    virtual void DefineFix(short nr, short fixId, double C) = 0;                              // 5
    virtual void SetBeamLoadCipo(short beam, short lc, double p1, double p2, double alpha) = 0; // 6
    virtual void SetBeamLoadSingle(short beam, short lc, short forceId, double P, double a,
                                   double alpha) = 0;                                         // 7
    virtual void SetBeamLoadTri(short beam, short lc, double P, double a, double alpha) = 0;  // 8
    virtual void SetKnodeLoad(short knode, short lc, short forceId, double F, double A) = 0;   // 9
    virtual void Calculate(short lc) = 0;                                                     // 10
    virtual double GetMinMaxResult(short beam, short lc, short id, short which) = 0;          // 11
    virtual double GetXiResult(short beam, short lc, double xi, short resId) = 0;             // 12
    virtual void ResetSystem() = 0;                                                           // 13
    virtual double GetSupportResult(short knode, short lc, short resId) = 0;                  // 14
    virtual short NumResult(short beam, short lc, short resId) = 0;                           // 15
    virtual double GetResultX(short beam, short lc, short resId, short index) = 0;            // 16
    virtual double GetResultY(short beam, short lc, short resId, short index) = 0;            // 17
    virtual void SetN(short beam, short lc, double n) = 0;                                    // 18

protected:
    IStructuralSystem() = default;
    IStructuralSystem(const IStructuralSystem&) = default;
    IStructuralSystem& operator=(const IStructuralSystem&) = default;
};
