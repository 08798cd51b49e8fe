/*
 * Declares loads distributed over a beam, which differ in how intensity varies along it. All of
 * them store plain values and take geometry from the beam each time they draw, report to the
 * solver or are split. The setters merely store their argument: they neither check ranges nor
 * redraw. The relative triangle reuses the absolute one by refreshing its inherited distance from
 * a stored fraction.
 */
#pragma once
// Line loads the solver takes: uniform, trapezoidal and triangular.
#include "model/wgvlast.h"

// Constant intensity along the beam. It is the one class here that reports its resultant and
// moment, and it can be put on both halves of a cut beam unchanged.
class CWgvGleichlast : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvGleichlast)
public:
    void Serialize(CArchive& ar) override;
    CWgvGleichlast() = default;
    CWgvGleichlast(const CString& label, double angle, double value);
    CWgvGleichlast(const CWgvGleichlast& other);

    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    int EndDrag() override { return 1; }
    CString GetDescription() override;
    int ChangeValueBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    double GetFx() override;
    double GetFy() override;
    double GetMoment(double x, double y) override;
    int CountLoadValues() override { return 1; }
    double LoadValue(int) override { return m_dValue; }
    // One value describes the whole load, so index and length are ignored and the position is the
    // beam start.
    double LoadPos(int, double) override { return 0.0; }
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetValue() const { return m_dValue; }
    void SetLoadValue(double value) { m_dValue = value; }

private:
    // Loaded length: the horizontal projection for a global load given per
    // projected length.
    double LoadedLength() const;

    // Intensity; negative values are allowed and turn the drawn load to the other side of the
    // beam.
    double m_dValue = 0.0;
};

// Intensity running linearly from one end of the beam to the other. It also serves as a building
// block when a triangle is split.
class CWgvTrapezlast : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvTrapezlast)
public:
    void Serialize(CArchive& ar) override;
    CWgvTrapezlast() = default;
    // Gives both ends the same value, so the load starts out constant.
    CWgvTrapezlast(const CString& label, double angle, double value);
    CWgvTrapezlast(const CString& label, double angle, double p1, double p2);
    CWgvTrapezlast(const CWgvTrapezlast& other);

    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    int EndDrag() override { return 1; }
    int ChangeValueBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetP1() const { return m_dP1; }
    double GetP2() const { return m_dP2; }
    void SetP1(double p1) { m_dP1 = p1; }
    void SetP2(double p2) { m_dP2 = p2; }

private:
    // Intensity at the start of the beam; m_dP2 is the one at its end. The order matters, since
    // swapping them mirrors the load.
    double m_dP1 = 0.0;
    double m_dP2 = 0.0;
};

// Zero at both beam ends with a single peak in between, straight on either side.
class CWgvDreiecklast : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvDreiecklast)
public:
    void Serialize(CArchive& ar) override;
    CWgvDreiecklast() = default;
    CWgvDreiecklast(const CString& label, double angle, double value, double a);
    CWgvDreiecklast(const CWgvDreiecklast& other);

    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    int EndDrag() override { return 1; }
    int MoveBy(double dx, double dy) override;
    int ChangeValueBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    // The exact parts: a trapezoid on the side without the peak, a triangle
    // with the peak on the other.
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetValue() const { return m_dValue; }
    double GetA() const { return m_dA; }
    void SetLoadValue(double value) { m_dValue = value; }
    // Stores the distance unchecked, whereas MoveBy keeps it between 0 and the beam length.
    void SetA(double a) { m_dA = a; }

protected:
    // Call it only with a model and a beam whose frame is available; the Draw methods test both
    // first.
    void DrawPeakAt(COutputModel* model);
    // The parts of a triangle with its peak at a on the old beam; relative:
    // the triangle parts take their peak as a relative position.
    void SplitPeakAt(double a, CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                     CWgvLoadPicture* picture, CObList& made, bool relative);

    double m_dValue = 0.0;
    // Distance of the peak from the beam start, measured along the beam. In the derived class it
    // is a working value, overwritten from xi.
    double m_dA = 0.0;
};

// Triangle whose peak keeps its proportionate place when the beam length changes.
class CWgvDreiecklastXi : public CWgvDreiecklast {
    DECLARE_SERIAL(CWgvDreiecklastXi)
public:
    void Serialize(CArchive& ar) override;
    CWgvDreiecklastXi() = default;
    CWgvDreiecklastXi(const CString& label, double angle, double value, double xi);
    CWgvDreiecklastXi(const CWgvDreiecklastXi& other);

    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    int MoveBy(double dx, double dy) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetXi() const { return m_dXi; }
    // Leaves m_dA as it was; the distance catches up at the next Draw or MoveBy.
    void SetXi(double xi) { m_dXi = xi; }

private:
    // Peak position as a fraction of the length: 0 is the start, 1 the end. On a beam of length 8,
    // 0.25 means a distance of 2.
    double m_dXi = 0.0;
};
