#pragma once
// The view of a paged output document: the current page at a zoom factor,
// paging, fixed and stepped zoom, printing and preview, and output objects
// selected, dragged, copied, cut and pasted with the mouse and the edit
// commands. Page units are 0.1 mm with y upward.
#include "pages/pageitemview.h"
#include "ui/docview.h"
#include "ui/tracker.h"

#include <vector>

class CDesktopPage;
class COutputObject;
class CPage;
class CPageDoc;

// Zoom levels and steps of the page view.
constexpr UINT ID_PAGEVIEW_ZOOM_200 = 42021;
constexpr UINT ID_PAGEVIEW_ZOOM_100 = 42022;
constexpr UINT ID_PAGEVIEW_ZOOM_75 = 42023;
constexpr UINT ID_PAGEVIEW_ZOOM_50 = 42024;
constexpr UINT ID_PAGEVIEW_ZOOM_25 = 42025;
constexpr UINT ID_PAGEVIEW_ZOOM_10 = 42026;
constexpr UINT ID_PAGEVIEW_ZOOM_IN = 42027;
constexpr UINT ID_PAGEVIEW_ZOOM_OUT = 42028;

// The object descriptor that comes with data of other programs: the draw
// aspect, the object's size and the cursor inside it (0.01 mm).
struct CObjectDescriptorInfo {
    DWORD aspect = 0;
    CSize size{0, 0};
    CSize offset{0, 0};
};

class CPageView : public CPageItemView {
    DECLARE_DYNCREATE(CPageView)
protected:
    CPageView();

public:
    ~CPageView() override;

    void SetScreenFaktor(double f);
    double GetScreenFaktor() const { return m_fScreenFaktor; }
    void SetPrintFaktor(double f) { m_fPrintFaktor = f; }
    double GetPrintFaktor() const { return m_fPrintFaktor; }
    // The factor the page is drawn with now.
    double GetFaktor() const { return m_fFaktor; }
    double GetCurrentFactor() const override { return m_fFaktor; }
    // The selection and frames of the pictures and files of other programs.
    using CPageItemView::SetSelection;
    using CPageItemView::SetupTracker;
    CPageDoc* GetDocument() const;
    CDesktopPage* GetDesktopPage() const { return m_pDesktop; }
    COutputObject* GetSelection() const { return m_pSelection; }
    COutputObject* GetCutObject() const { return m_pCutObject; }

    void RescaleView(double ratio);
    void DocToClient(CRect& rect);
    void DocToClient(CPoint& point);
    void DocToClient(CSize& size);
    void ClientToDoc(CRect& rect);
    void ClientToDoc(CPoint& point);
    void ClientToDoc(CSize& size);

    // None clears the output-object selection.
    void SetSelection(COutputObject* obj);
    void SetupTracker(CRectTracker* tracker, COutputObject* obj, CRect* trueRect = nullptr);

    void OnFirstPage();
    void OnLastPage();
    void OnNextPage();
    void OnPrevPage();
    void OnViewZoom(UINT id);
    void OnUpdateViewZoom(UINT id, CCmdUI* pCmdUI);
    // Takes a waiting message of the queue into msg; FALSE at once without one.
    BOOL CheckMsg(MSG* msg);

    // Output objects of the clipboard (or of a drop) at the point; the
    // document is marked modified only when something was pasted.
    BOOL DoPasteItem(BOOL link, CPoint* point, UINT format);
    // Reads "QV Output Object" data and adds its objects to the document.
    // Throws the framework's file and archive exceptions; nothing is added then.
    void DoPasteNative(const std::vector<BYTE>& data, CPoint* point);
    // The fields of a "Paged Output" block; FALSE (zeros) for a block too
    // short to hold them.
    static BOOL ReadObjectDescriptor(const std::vector<BYTE>& block, CObjectDescriptorInfo& info);
    static UINT m_cfObjectDescriptor;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC*, CPrintInfo*) override {}
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnEditCut();
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnPaste();
    void OnUpdateEditPaste(CCmdUI*) {}
    void OnViewZoomIn();
    void OnUpdateViewZoomIn(CCmdUI* pCmdUI);
    void OnViewZoomOut();
    void OnUpdateViewZoomOut(CCmdUI* pCmdUI);

protected:
    // The selection, unless its object lies on no page of the document any
    // more (then the selection is cleared).
    COutputObject* LiveSelection();
    CPage* PageOf(COutputObject* obj) const;
    void ResetScrollSizes();
    void Redraw();

    // ---- embedded items of other programs: drawing, clicks, copying and
    // pasting them; nothing here without an item container.
    void DrawItems(CDC* pDC);
    BOOL ClickItems(UINT nFlags, CPoint point);
    BOOL HasSelectedItem() const;
    BOOL CopySelectedItem();
    BOOL PasteItem(BOOL link, CPoint* point, UINT format);

    double m_fFaktor = 1.0;
    double m_fScreenFaktor = 1.0;
    double m_fPrintFaktor = 1.0;
    CDesktopPage* m_pDesktop = nullptr;
    COutputObject* m_pSelection = nullptr;
    COutputObject* m_pCutObject = nullptr;
    // The window size the page was last fitted to.
    CSize m_sizeFitted{-1, -1};
    DECLARE_MESSAGE_MAP()
};
