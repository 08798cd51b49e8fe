#pragma once
// The user's multiple selection in the structure view: beams collected with
// Shift + click, every beam or every node, or the beam chosen in the beam
// list. It borrows its objects; the view owns the set.
#include "afx/coll.h"
#include "ui/cmdtarget.h"

class CBauteil;
class CMenu;
class COutputModel;
class CWgvBalken;
class CWgvSystem;
class CWgvVertex;

// Command target of the editor with the operations every selectable
// collection offers.
class CWgvEditTarget : public CCmdTarget {
public:
    // Adds or removes the object; TRUE when it is (or stays) wanted.
    virtual BOOL Toggle(CObject* object) = 0;
    virtual void OnSelectionChanged() {}
    virtual void OnSelectionCleared() {}
};

class CWgvSelection : public CWgvEditTarget {
public:
    explicit CWgvSelection(CWgvSystem* system, CObject* first = nullptr);
    ~CWgvSelection() override;
    CWgvSelection(const CWgvSelection&) = delete;
    CWgvSelection& operator=(const CWgvSelection&) = delete;

    // The list by the object's exact class; a present object leaves it
    // (FALSE), a new one joins it (TRUE); either way it is highlighted.
    BOOL Toggle(CObject* object) override;
    // Builds the popup menus for the set (flag 1: the new-load menus).
    virtual void InitMenu(CMenu* menu, int flag);

    void Draw(COutputModel* model);
    // Every node of the set, then the end nodes of its beams not in its node list.
    void CollectNodes(CTypedPtrList<CObList, CWgvVertex*>& list) const;
    void CollectBeams(CTypedPtrList<CObList, CWgvBalken*>& list) const;
    // A new component of the set's beams (the caller takes it), or none.
    CBauteil* MakeComponent() const;
    CBauteil* GetFirstComponent() const { return m_components.GetHead(); }
    void Activate(BOOL active);

    // An object about to be deleted leaves the set first.
    void Forget(const CObject* object);
    BOOL Holds(const CObject* object) const;
    // Drops the members the system no longer holds (they may be gone).
    void Prune();
    // Forgets every member untouched (their system is going).
    void Detach();

    CWgvSystem* GetSystem() const { return m_pSystem; }
    int GetBeamCount() const { return static_cast<int>(m_beams.GetCount()); }
    int GetNodeCount() const { return static_cast<int>(m_nodes.GetCount()); }
    int GetComponentCount() const { return static_cast<int>(m_components.GetCount()); }
    CTypedPtrList<CPtrList, CWgvBalken*>& GetBeams() { return m_beams; }
    CTypedPtrList<CPtrList, CWgvVertex*>& GetNodes() { return m_nodes; }
    CTypedPtrList<CPtrList, CBauteil*>& GetComponents() { return m_components; }

private:
    CWgvSystem* m_pSystem;
    CTypedPtrList<CPtrList, CWgvBalken*> m_beams{10};
    CTypedPtrList<CPtrList, CWgvVertex*> m_nodes{10};
    CTypedPtrList<CPtrList, CBauteil*> m_components{10};
};
