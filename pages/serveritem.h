#pragma once
// Server items of the paged output document: the clipboard item that carries
// output objects as "QV Output Object", and the document's own item with
// the OLE verbs 7 (receive updated objects) and 8 (recalculate).
#include "afx/types.h"
#include "afx/geometry.h"
#include "pages/outputobject.h"

class CDC;
class CPageDoc;

constexpr const char* kOutputClipboardFormat = "QV Output Object";
// The content kind of the extent and drawing requests.
constexpr int kExtentContent = 1;

class CObjectServerItem {
public:
    explicit CObjectServerItem(CPageDoc* doc) : m_pDoc(doc) {}

    CPageDoc* GetDocument() const { return m_pDoc; }
    // Realigns and fits the object, then carries it (without owning it).
    void AddObject(COutputObject* obj);
    const CObjectWrapper& GetWrapper() const { return m_wrapper; }

    // The wrapper's archive form.
    void Serialize(CArchive& ar);
    // The "QV Output Object" block, or null when the item carries nothing.
    // Exceptions of the archive pass on; nothing is leaked.
    HGLOBAL GetClipboardBlock();
    // Puts the item's data on the clipboard (nothing without objects).
    void CopyToClipboard(BOOL bIncludeLink);
    // Extent in 0.01 mm of the first object at factor 1.
    BOOL OnGetExtent(int kind, CSize& size);
    BOOL OnDraw(CDC* dc, CSize& size);

private:
    CPageDoc* m_pDoc;
    CObjectWrapper m_wrapper;
};

class CPageServerItem {
public:
    explicit CPageServerItem(CPageDoc* doc) : m_pDoc(doc) {}

    CPageDoc* GetDocument() const { return m_pDoc; }
    BOOL OnGetExtent(int kind, CSize& size);
    BOOL OnDraw(CDC* dc, CSize& size);
    // Verbs 7 and 8 are the document's; others go to the framework (FALSE).
    // Exceptions of the receive operation reach the caller.
    BOOL OnDoVerb(LONG iVerb);

private:
    CPageDoc* m_pDoc;
};
