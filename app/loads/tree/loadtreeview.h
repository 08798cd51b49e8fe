#pragma once
// The load tree of the structure window: the load pictures with their loads
// and the load cases with their pictures. One picture or one load case is
// active for display and editing; the tree follows the document's hints and
// sends its own when the user activates or changes something.
#include "app/trees/treebaseview.h"

#include "afx/coll.h"

class CTramoDoc;
class CWgvLast;
class CWgvLoadCase;
class CWgvLoadPicture;
class CWgvObject;
class CWgvSystem;

class CLoadTreeView : public CTreeBaseView {
    DECLARE_DYNCREATE(CLoadTreeView)
public:
    CLoadTreeView();
    ~CLoadTreeView() override;

    CTramoDoc* GetDocument() const;
    CWgvSystem* GetSystem() const { return m_pSystem; }

    // ---- items
    HTREEITEM GetPicturesRoot() const { return m_hPictures; }
    HTREEITEM GetLoadCasesRoot() const { return m_hLoadCases; }
    HTREEITEM GetActiveLoadCaseItem() const { return m_hActiveLoadCase; }
    HTREEITEM GetActivePictureItem() const { return m_hActivePicture; }
    // The model object an item stands for (none for the roots).
    CWgvObject* GetItemObject(HTREEITEM item) const;
    // The first item below parent (the whole tree when none) standing for the object.
    HTREEITEM FindItem(const CWgvObject* object, HTREEITEM parent = nullptr) const;
    // State image of an item: 0 none, 1 inactive, 2 active.
    int GetStateImage(HTREEITEM item) const;

    // Deletes every item and builds the tree of the system anew; nothing is active.
    void Rebuild(CWgvSystem* system);
    // What a click on an item's state image or label does: activates
    // (on) or deactivates the picture or load case the item stands for.
    void ActivateItem(HTREEITEM item, BOOL on);

    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnInitialUpdate() override {}

    // ---- commands on the selected item
    void OnLoadCaseProperties();
    void OnPictureProperties();
    void OnNewLoadCase();
    void OnNewPicture();
    void OnDeleteLoadCase();
    void OnDeletePicture();
    void OnLoadProperties();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    HTREEITEM Insert(const CString& text, CWgvObject* object, HTREEITEM parent, bool stateImage);
    HTREEITEM InsertPicture(CWgvLoadPicture* picture);
    void InsertPictureLoads(HTREEITEM item, CWgvLoadPicture* picture);
    HTREEITEM InsertLoadCase(CWgvLoadCase* loadCase);
    void InsertLoadCasePictures(HTREEITEM item, CWgvLoadCase* loadCase);
    void DeleteChildren(HTREEITEM item);
    void DeleteItem(HTREEITEM item);
    void Forget(HTREEITEM item);
    void SetStateImage(HTREEITEM item, int image);
    // Every item standing for the object gets the text.
    void RenameItems(const CWgvObject* object, const CString& text, HTREEITEM parent = nullptr);
    void DeleteItemsOf(const CWgvObject* object, HTREEITEM parent = nullptr);
    // The hint to the other views (sender this) or to all (sender none).
    void Hint(LPARAM hint, CObject* object, bool toAll = false);
    void Modified();
    CWgvSystem* System() const;
    double BeamLengthOf(CWgvLast* load, HTREEITEM item) const;

    CImageList m_states;
    CMapPtrToPtr m_map;            // item -> model object
    HTREEITEM m_hPictures = nullptr;
    HTREEITEM m_hLoadCases = nullptr;
    HTREEITEM m_hActiveLoadCase = nullptr;
    HTREEITEM m_hActivePicture = nullptr;
    CWgvSystem* m_pSystem = nullptr;

    DECLARE_MESSAGE_MAP()
};
