#pragma once
// A component: a named group of beams with their nodes that the tools move,
// rotate and copy as one piece. It holds no references on the beams of the
// system: the system takes a beam out of every component when it removes
// the beam. Beams and nodes made by copying are the component's own until
// the system takes the component (AddPart).
#include "afx/coll.h"
#include "model/wgvobject.h"

class CWgvBalken;
class CWgvVertex;

class CBauteil : public CWgvObject {
    DECLARE_SERIAL(CBauteil)
public:
    void Serialize(CArchive& ar) override;
    CBauteil();
    ~CBauteil() override;

    void Detach() override;
    void Select() override;
    void Deselect() override;
    int Draw(COutputModel* model, UINT id) override;
    void DrawBeams(COutputModel* model);

    // A beam already held is ignored; the bounding box grows by its ends.
    void AddBeam(CWgvBalken* beam);
    // A copy of the beam (number -1) between nodes of this component at the
    // same places, made when there are none (number -1).
    void CopyBeam(CWgvBalken* beam);
    // A new component of copies of every beam; the caller owns it.
    CBauteil* Copy() const;
    BOOL RemoveBeam(CWgvBalken* beam);
    BOOL RemoveNode(CWgvVertex* node);
    BOOL HoldsBeam(const CWgvBalken* beam) const;

    void Rotate(const CWgvVertex* centre, double angle);
    void Translate(double dx, double dy);
    // Selects every beam when one of them is hit.
    BOOL PickBeams(double x, double y);
    BOOL HitTestLine(double x, double y) const;

    void GetOrigin(double& x, double& y) const { x = m_dOriginX; y = m_dOriginY; }
    CWgvBalken* GetBeam(int index) const;
    int GetBeamCount() const { return static_cast<int>(m_beams.GetCount()); }
    int GetCount() const { return GetBeamCount(); }
    int GetNodeCount() const { return static_cast<int>(m_nodes.GetCount()); }
    CTypedPtrList<CObList, CWgvBalken*>& GetBeams() { return m_beams; }
    CTypedPtrList<CObList, CWgvVertex*>& GetNodes() { return m_nodes; }
    double GetXMin() const { return m_dXMin; }
    double GetXMax() const { return m_dXMax; }
    double GetYMin() const { return m_dYMin; }
    double GetYMax() const { return m_dYMax; }
    // A node of the component at the same place, or null.
    CWgvVertex* FindNodeAt(const CWgvVertex* node) const;

    // The system has taken the copies: the component lets go of them.
    void HandOverCopies();

private:
    void AddNode(CWgvVertex* node);
    void ReleaseCopies();

    CTypedPtrList<CObList, CWgvBalken*> m_beams;
    CTypedPtrList<CObList, CWgvVertex*> m_nodes;
    // Beams and nodes made by CopyBeam, one reference each.
    CTypedPtrList<CObList, CWgvBalken*> m_madeBeams;
    CTypedPtrList<CObList, CWgvVertex*> m_madeNodes;
    double m_dXMin, m_dXMax, m_dYMin, m_dYMax;
    double m_dOriginX, m_dOriginY;
};
