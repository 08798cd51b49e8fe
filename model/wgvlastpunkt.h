#pragma once
// Concentrated loads: the nodal load and the point loads on a beam (at a
// distance, at a relative position, and N equal loads dividing the beam).
#include "model/wgvlast.h"

class CWgvKnotenlast : public CWgvLast {
    DECLARE_SERIAL(CWgvKnotenlast)
public:
    void Serialize(CArchive& ar) override;
    CWgvKnotenlast() = default;
    CWgvKnotenlast(const CString& label, double angle, double value);
    CWgvKnotenlast(const CWgvKnotenlast& other);

    int Draw(COutputModel* model, UINT id) override;
    void ClearDrawCache() override;
    int EndDrag() override { return 1; }
    CString GetDescription() override;
    // Turns by one degree in the direction of dx.
    int MoveBy(double dx, double dy) override;
    int ChangeValueBy(double dx, double dy) override;
    void SetNode(CWgvVertex* node) override { m_pNode = node; }
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    double GetFx() override;
    double GetFy() override;
    double GetMoment(double x, double y) override;
    int CountLoadValues() override { return 1; }
    double LoadValue(int) override { return m_dValue; }
    double LoadPos(int, double) override { return 0.0; }

    double GetValue() const { return m_dValue; }
    void SetValue(double value) { m_dValue = value; }
    using CWgvLast::SetValue;
    CWgvVertex* GetNode() const { return m_pNode; }

private:
    double m_dValue = 0.0;
    CWgvVertex* m_pNode = nullptr;
};

class CWgvEinzellast : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvEinzellast)
public:
    void Serialize(CArchive& ar) override;
    CWgvEinzellast() = default;
    CWgvEinzellast(const CString& label, double angle, double value, double a);
    CWgvEinzellast(const CWgvEinzellast& other);

    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    // which 1: the value.
    int SetValue(double value, int which) override;
    int EndDrag() override { return 1; }
    CString GetDescription() override;
    int MoveBy(double dx, double dy) override;
    int ChangeValueBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    int CountLoadValues() override { return 1; }
    double LoadValue(int) override { return m_dValue; }
    double LoadPos(int i, double x) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetValue() const { return m_dValue; }
    double GetA() const { return m_dA; }
    void SetA(double a) { m_dA = a; }

protected:
    // The symbol at distance a from the beam start; unites its region into
    // the load's region when unite is set, else replaces it.
    void DrawAt(COutputModel* model, double a, bool unite);
    // Slides a along the beam by the horizontal movement.
    int SlideBy(double dx);
    // Places the part of the load at distance a of the old beam.
    void SplitAt(double a, CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                 CWgvLoadPicture* picture, CObList& made, bool relative);

    double m_dValue = 0.0;
    double m_dA = 0.0;
    // The union of the symbols of one drawing of the N load.
    CRgn m_rgnUnion;
};

class CWgvEinzellastXi : public CWgvEinzellast {
    DECLARE_SERIAL(CWgvEinzellastXi)
public:
    void Serialize(CArchive& ar) override;
    CWgvEinzellastXi() = default;
    CWgvEinzellastXi(const CString& label, double angle, double value, double xi);
    CWgvEinzellastXi(const CWgvEinzellastXi& other);

    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    int MoveBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    double LoadPos(int i, double x) override { return x * m_dXi; }
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetXi() const { return m_dXi; }
    void SetXi(double xi) { m_dXi = xi; }

private:
    double m_dXi = 0.0;
};

class CWgvEinzellastN : public CWgvEinzellast {
    DECLARE_SERIAL(CWgvEinzellastN)
public:
    void Serialize(CArchive& ar) override;
    CWgvEinzellastN() = default;
    CWgvEinzellastN(const CString& label, double angle, double value, int n);
    CWgvEinzellastN(const CWgvEinzellastN& other);

    int Draw(COutputModel* model, UINT id) override;
    int MoveBy(double, double) override { return 0; }
    // Scales by the horizontal movement.
    int ChangeValueBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    int CountLoadValues() override { return m_nN; }
    double LoadPos(int i, double x) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    int GetN() const { return m_nN; }
    void SetN(int n) { m_nN = n; }

private:
    int m_nN = 0;
};
