#pragma once
// A straight beam between two nodes with its section values, hinges,
// derived geometry and the containers of the old numbered load model.
#include "afx/coll.h"
#include "model/wgvobject.h"

class CWgvVertex;
class CWgvLast;
class CWgvLastfall;
class CWgvLoadPicture;

class CWgvBalken : public CWgvObject {
    DECLARE_SERIAL(CWgvBalken)
public:
    void Serialize(CArchive& ar) override;
    CWgvBalken();
    // Takes no references on the nodes: the system does when the beam joins it.
    CWgvBalken(CWgvVertex* start, CWgvVertex* end, int number);
    ~CWgvBalken() override;

    void Detach() override;
    int Draw(COutputModel* model, UINT id) override;
    int GetText(CString& text, UINT id) override;
    CString GetName() override;
    void GetTipText(CString& text, UINT id, double x, double y);

    CWgvVertex* GetStartVertex() const { return m_pStart; }
    CWgvVertex* GetEndVertex() const { return m_pEnd; }
    BOOL AttachVertices(CWgvVertex* start, CWgvVertex* end);
    // Replaces a node (the system's split and node merging); no references change.
    void SetVertices(CWgvVertex* start, CWgvVertex* end);

    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    int GetStartNumber() const { return m_nStartNumber; }
    int GetEndNumber() const { return m_nEndNumber; }
    void SetStoredNodeNumbers(int start, int end) { m_nStartNumber = start; m_nEndNumber = end; }

    void SetHingeA(int hinge) { m_nHingeA = hinge; }
    void SetHingeB(int hinge) { m_nHingeB = hinge; }
    BOOL HasHingeA() const { return m_nHingeA == 1; }
    BOOL HasHingeB() const { return m_nHingeB == 1; }
    int GetHingeA() const { return m_nHingeA; }
    int GetHingeB() const { return m_nHingeB; }

    double GetA() const { return m_dA; }
    double GetIy() const { return m_dIy; }
    double GetIz() const { return m_dIz; }
    double GetE() const { return m_dE; }
    double GetAlphaT() const { return m_dAlphaT; }
    void SetA(double v) { m_dA = v; }
    void SetIy(double v) { m_dIy = v; }
    void SetIz(double v) { m_dIz = v; }
    void SetE(double v) { m_dE = v; }
    void SetAlphaT(double v) { m_dAlphaT = v; }
    // A, Iy, Iz, E and alphaT of another beam (copies and split parts).
    void CopySectionFrom(const CWgvBalken& other);

    void AddBendingStiffness(double d);
    void AddAxialStiffness(double d);

    double GetLength() const { return m_dL; }
    double GetAngle() const { return m_dAngle; }
    double GetDx() const { return m_dDx; }
    double GetDy() const { return m_dDy; }
    void UpdateGeometry();
    BOOL HitTestLine(double x, double y) const;
    void PointAt(double xi, double& x, double& y) const;
    double LocalX(double x, double y) const;

    void SetLoadCaseNumber(int number);
    int GetLoadCaseNumber() const { return m_nLoadCase; }
    void AddLoad(int number, CWgvLast* load);
    void RemoveLoad(int number, CWgvLast* load);
    void RemoveAllLoads(int number);
    CWgvLastfall* FindLoadContainer(int number) const;
    CTypedPtrList<CObList, CWgvLastfall*>& GetLoadContainers() { return m_containers; }
    void CopyLoadsToPicture(int number, CWgvLoadPicture* picture);
    // Splits every load placed on this beam in the picture onto the two new
    // beams; loads made by the split are appended to made.
    void SplitLoadsOnto(CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture, CObList& made);

    // Automation values: "A", "E", "I" read; "A", "E", "Iy" written.
    double GetAttribute(const CString& name, const CString& unit) const;
    void SetAttribute(const CString& name, const CString& unit, double value);

    short GetSolverIndex() const { return m_nSolverIndex; }
    void SetSolverIndex(short index) { m_nSolverIndex = index; }

private:
    int m_nStartNumber;
    int m_nEndNumber;
    int m_nNumber;
    CTypedPtrList<CObList, CWgvLastfall*> m_containers;
    int m_nLoadCase;
    CWgvVertex* m_pStart;
    CWgvVertex* m_pEnd;
    double m_dL, m_dAngle, m_dDx, m_dDy;
    double m_dA, m_dIy, m_dIz, m_dE, m_dAlphaT;
    int m_nHingeA, m_nHingeB;
    short m_nSolverIndex;
};
