#pragma once
// Load pictures: named sets of placements, each putting one load object on
// one beam or one node. A picture owns its placements, not the loads, beams
// or nodes they name (the system owns those and removes the placements of a
// beam or node before it lets the object go).
#include "afx/coll.h"
#include "afx/cstring.h"
#include "gdi/gdiobj.h"
#include "model/wgvobject.h"

class COutputModel;
class CWgvBalken;
class CWgvVertex;
class CWgvLast;
class IStructuralSystem;

class C_SLoad2Beam : public CObject {
    DECLARE_SERIAL(C_SLoad2Beam)
public:
    void Serialize(CArchive& ar) override;
    C_SLoad2Beam();
    C_SLoad2Beam(CWgvBalken* beam, CWgvVertex* node, CWgvLast* load);
    C_SLoad2Beam(const C_SLoad2Beam&) = delete;
    C_SLoad2Beam& operator=(const C_SLoad2Beam&) = delete;
    ~C_SLoad2Beam() override;

    CWgvBalken* GetBeam() const { return m_pBeam; }
    CWgvVertex* GetNode() const { return m_pNode; }
    CWgvLast* GetLoad() const { return m_pLoad; }
    // The region of the last drawing of the load for this placement.
    BOOL HitTest(int x, int y) const;
    CRgn& GetRegion() { return m_rgn; }

private:
    CWgvBalken* m_pBeam;
    CWgvVertex* m_pNode;
    CWgvLast* m_pLoad;
    CRgn m_rgn;
};

class CWgvLoadPicture : public CWgvObject {
    DECLARE_SERIAL(CWgvLoadPicture)
public:
    void Serialize(CArchive& ar) override;
    CWgvLoadPicture();
    explicit CWgvLoadPicture(const CString& title);
    CWgvLoadPicture(const CWgvLoadPicture&) = delete;
    CWgvLoadPicture& operator=(const CWgvLoadPicture&) = delete;
    ~CWgvLoadPicture() override;

    void AddBeamLoad(CWgvBalken* beam, CWgvLast* load);
    void AddNodeLoad(CWgvVertex* node, CWgvLast* load);

    POSITION GetHeadPosition() const { return m_placements.GetHeadPosition(); }
    // The next placement on a beam (on that beam when one is given) and its
    // load; nullptr at the end.
    CWgvLast* GetNextBeamLoad(POSITION& pos, CWgvBalken* beam = nullptr) const;
    CWgvLast* GetNextNodeLoad(POSITION& pos, CWgvVertex* node = nullptr) const;
    int GetCount() const { return static_cast<int>(m_placements.GetCount()); }
    // Placement by index from 0; nullptr out of range.
    C_SLoad2Beam* GetPlacement(int index) const;

    CWgvLast* HitBeamLoad(int x, int y) const;
    CWgvLast* HitNodeLoad(int x, int y) const;
    CWgvBalken* HitBeam(int x, int y) const;
    CWgvVertex* HitNode(int x, int y) const;

    void RemoveBeamPlacements(CWgvBalken* beam);
    void RemoveNodePlacements(CWgvVertex* node);
    // Every placement of the load, only those on beam when one is given.
    void RemoveLoad(CWgvLast* load, CWgvBalken* beam = nullptr);
    BOOL HoldsLoad(const CWgvLast* load) const;

    int Draw(COutputModel* model, UINT id) override;
    void SendToSolver(IStructuralSystem* solver, short lc, double factor);

private:
    C_SLoad2Beam* HitPlacement(int x, int y, bool onBeam) const;

    CTypedPtrList<CObList, C_SLoad2Beam*> m_placements;
};
