#pragma once
// A node of the frame: coordinates, number, support, old-style nodal load
// sets and the support reactions of the last calculation.
#include "afx/coll.h"
#include "model/wgvobject.h"

class CWgvDof;
class CWgvLast;
class CWgvKnotenLastfall;

class CWgvVertex : public CWgvObject {
    DECLARE_SERIAL(CWgvVertex)
public:
    void Serialize(CArchive& ar) override;
    CWgvVertex();
    CWgvVertex(double x, double y, double z, int number);
    ~CWgvVertex() override;

    void Detach() override;
    int Draw(COutputModel* model, UINT id) override;

    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    double GetX() const { return m_dX; }
    double GetY() const { return m_dY; }
    double GetZ() const { return m_dZ; }
    void SetX(double x) { m_dX = x; }
    void SetY(double y) { m_dY = y; }
    void SetCoordinates(double x, double y) { m_dX = x; m_dY = y; }
    void MoveBy(double dx, double dy) { m_dX += dx; m_dY += dy; }

    // The new support is taken before the old one goes, so setting the
    // support a node already has keeps it.
    void SetSupport(CWgvDof* support);
    CWgvDof* GetSupport() const { return m_pSupport; }
    BOOL RemoveSupport();
    // Degree of freedom 1..6 of the support; 0.0 without one or outside.
    double GetSupportValue(int i) const;
    // Gives the node a free support (kind 0) first when it has none; i
    // outside 1..6 sets nothing.
    void SetSupportValue(int i, double value);

    // As the support exerts them on the frame: global x right, y up, the
    // moment counter-clockwise positive (MN, MNm).
    void SetReactions(double h, double v, double m);
    double GetReaction(UINT id) const;

    BOOL IsAt(double x, double y) const;
    double Distance(double x, double y) const;
    BOOL SameCoordinates(const CWgvVertex* other) const;

    void SetLoadCaseNumber(int number) { m_nLoadCase = number; }
    int GetLoadCaseNumber() const { return m_nLoadCase; }
    void AddLoad(int number, CWgvLast* load);
    CWgvKnotenLastfall* FindLoadSet(int number) const;
    CTypedPtrList<CObList, CWgvKnotenLastfall*>& GetLoadSets() { return m_loadSets; }

    int GetUsed() const { return m_nUsed; }
    void SetUsed(int used) { m_nUsed = used; }
    short GetSolverIndex() const { return m_nSolverIndex; }
    void SetSolverIndex(short index) { m_nSolverIndex = index; }

private:
    void DrawSupportSymbol(COutputModel* model);

    int m_nNumber;
    double m_dX, m_dY, m_dZ;
    double m_dH, m_dV, m_dM;
    int m_nUsed;
    CWgvDof* m_pSupport;
    CTypedPtrList<CObList, CWgvKnotenLastfall*> m_loadSets;
    int m_nLoadCase;
    short m_nSolverIndex;
};
