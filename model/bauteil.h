#pragma once
// A component: a named group of beams the tools move, rotate and copy as
// one piece. It holds no references on its beams: the system takes a beam
// out of every component when it removes the beam.
#include "afx/coll.h"
#include "model/wgvobject.h"

class CWgvBalken;
class CWgvVertex;

class CBauteil : public CWgvObject {
    DECLARE_SERIAL(CBauteil)
public:
    CBauteil();
    ~CBauteil() override;

    void Detach() override;
    int Draw(COutputModel* model, UINT id) override;

    // A beam already held is ignored.
    void AddBeam(CWgvBalken* beam);
    BOOL RemoveBeam(CWgvBalken* beam);
    BOOL HoldsBeam(const CWgvBalken* beam) const;
    BOOL HitTestLine(double x, double y) const;
    int GetCount() const { return static_cast<int>(m_beams.GetCount()); }
    CTypedPtrList<CObList, CWgvBalken*>& GetBeams() { return m_beams; }
    // A node of the component's beams at the same place, or null.
    CWgvVertex* FindNodeAt(const CWgvVertex* node) const;

private:
    CTypedPtrList<CObList, CWgvBalken*> m_beams;
};
