#pragma once
// What the page view does with the pictures and files of other programs on
// its pages (CRectItem) and with data pasted or dropped on it: drawing the
// items and their frames, selecting, resizing, moving and dragging them,
// opening them by double click, inserting a new one, paste and drop. The
// page view derives from this class and supplies its page conversions.
#include "afx/geometry.h"
#include "ui/docview.h"
#include "ui/olecontainer.h"
#include "ui/tracker.h"

class CPageDoc;
class CRectItem;

class CPageItemView : public CScrollView, public CDropSite {
    DECLARE_DYNAMIC(CPageItemView)
public:
    CPageItemView();
    ~CPageItemView() override;

    CPageDoc* GetDocument() const;

    // The page view's conversions between page units and client pixels and
    // the factor the page is drawn with.
    virtual double GetCurrentFactor() const = 0;
    virtual void DocToClient(CRect& rect) = 0;
    virtual void ClientToDoc(CPoint& point) = 0;
    virtual void ClientToDoc(CRect& rect) = 0;

    void SetupTracker(CRectTracker* tracker, CRectItem* item, CRect* trueRect = nullptr);
    void InvalidateItem(CRectItem* item);
    void SetSelection(CRectItem* item, BOOL safeSelect);
    CRectItem* GetSelectedItem() const { return m_pSelectedItem; }
    CRectItem* GetHitItem(CPoint clientPoint);
    BOOL IsInDrag() const { return m_bInDrag; }

    // Every item over the page, and their frames on the screen.
    void DrawItems(CDC* dc);
    // A left click that hit no output object.
    void OnLButtonDownItems(UINT nFlags, CPoint point);

    void OnInsertObject();
    void OnPaste();
    CRectItem* DoPasteItem(BOOL link, COleDataObject* data, CPoint* point, UINT format);
    void DoPasteNative(COleDataObject* data, CPoint* point, CRectItem* item);
    void DoPasteStandard(BOOL link, COleDataObject* data, CPoint* point, CRectItem* item, UINT format);
    BOOL GetObjectInfo(COleDataObject* data, CSize* size, CSize* offset);

    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // "Paged Output", registered by the first view.
    static UINT m_cfObjectDescriptor;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    // Forgets a selected item that the document deleted (hint 1).
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Size and offset of the data's descriptor converted to pixels.
    void GetDragInfo(COleDataObject* data);

    CRectItem* m_pSelectedItem = nullptr;
    BOOL m_bInDrag = FALSE;
    COleDropTarget m_dropTarget;
    CPoint m_dragPoint{0, 0};
    CSize m_dragSize{0, 0};
    CSize m_dragOffset{0, 0};
    DROPEFFECT m_prevDropEffect = DROPEFFECT_NONE;

    DECLARE_MESSAGE_MAP()
};
