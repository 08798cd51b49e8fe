/*
 * Shows one page of a document at a time and handles zoom, paging, printing and the clipboard for
 * its output objects; OLE items are left to the base class. The page is drawn by m_pDesktop, which
 * OnDraw points to the document's current page. m_fScreenFaktor is the zoom the user chose, while
 * m_fFaktor is the one in use, which a window fit or a print job replaces; point and rectangle
 * conversions read m_fFaktor. m_pSelection is only borrowed from the document's pages, so command
 * handlers fetch it through LiveSelection, which drops an object that has gone.
 */
#include "pages/pageview.h"
#include "pages/rectitem.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "gdi/dc.h"
#include "pages/desktoppage.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/serveritem.h"
#include "ui/clipboard.h"
#include "ui/commdlg.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CPageView, CPageItemView)

BEGIN_MESSAGE_MAP(CPageView, CPageItemView)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_PAGEVIEW_ZOOM_IN, OnViewZoomIn)
    ON_UPDATE_COMMAND_UI(ID_PAGEVIEW_ZOOM_IN, OnUpdateViewZoomIn)
    ON_COMMAND(ID_PAGEVIEW_ZOOM_OUT, OnViewZoomOut)
    ON_UPDATE_COMMAND_UI(ID_PAGEVIEW_ZOOM_OUT, OnUpdateViewZoomOut)
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

UINT CPageView::m_cfObjectDescriptor = 0;

namespace {

struct ZoomLevel {
    UINT id;
    double factor;
};
constexpr ZoomLevel kZoomLevels[] = {{ID_PAGEVIEW_ZOOM_200, 2.0}, {ID_PAGEVIEW_ZOOM_100, 1.0},
                                     {ID_PAGEVIEW_ZOOM_75, 0.75}, {ID_PAGEVIEW_ZOOM_50, 0.5},
                                     {ID_PAGEVIEW_ZOOM_25, 0.25}, {ID_PAGEVIEW_ZOOM_10, 0.1}};

int Scale(LONG v, double f) { return AfxClampInt(static_cast<long long>(v * f)); }

// A factor of zero returns the value unchanged instead of dividing by it.
int Unscale(LONG v, double f) { return f != 0.0 ? AfxClampInt(static_cast<long long>(v / f)) : v; }

// A copy of the clipboard's data in the format; FALSE without it.
BOOL ReadClipboard(UINT format, std::vector<BYTE>& bytes)
{
    BOOL found = FALSE;
    if (!::OpenClipboard(nullptr))
        return FALSE;
    if (HANDLE h = IsClipboardFormatAvailable(format) ? GetClipboardData(format) : nullptr) {
        // The handle stays the clipboard's property and must not be used after CloseClipboard, so
        // the bytes are copied. GlobalSize may exceed the size once asked for, so readers must
        // accept extra bytes at the end.
        const size_t n = GlobalSize(h);
        if (const void* p = GlobalLock(h)) {
            bytes.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
            GlobalUnlock(h);
            found = TRUE;
        }
    }
    CloseClipboard();
    return found;
}

} // namespace

CPageView::CPageView() : m_pDesktop(new CDesktopPage(nullptr))
{
    if (m_cfObjectDescriptor == 0)
        m_cfObjectDescriptor = RegisterClipboardFormat("Paged Output");
}

CPageView::~CPageView()
{
    // A cut object belongs to no page any more, so the view deletes the last one along with its
    // desktop.
    delete m_pDesktop;
    delete m_pCutObject;
}

CPageDoc* CPageView::GetDocument() const { return dynamic_cast<CPageDoc*>(m_pDocument); }

void CPageView::SetScreenFaktor(double f)
{
    m_fScreenFaktor = f;
    m_fFaktor = f;
}

// ---- mapping

void CPageView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base goes first; setting the mapping mode after it makes logical units 0.1 mm whatever
    // mode the base chose.
    CScrollView::OnPrepareDC(pDC, pInfo);
    if (pDC)
        pDC->SetMapMode(MM_LOMETRIC);
}

void CPageView::DocToClient(CRect& rect)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // Zoom first, then map to pixels; ClientToDoc undoes the two steps in the opposite order. With
    // factor 0.5 a left edge at 200 is mapped as 100. Normalizing gives the trackers a rectangle
    // whose left and top are the smaller values.
    rect = CRect(Scale(rect.left, m_fFaktor), Scale(rect.top, m_fFaktor), Scale(rect.right, m_fFaktor),
                 Scale(rect.bottom, m_fFaktor));
    dc.LPtoDP(&rect);
    rect.NormalizeRect();
}

void CPageView::DocToClient(CPoint& point)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    point = CPoint(Scale(point.x, m_fFaktor), Scale(point.y, m_fFaktor));
    dc.LPtoDP(&point);
}

void CPageView::DocToClient(CSize& size)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.LPtoDP(&size);
    size = CSize(std::abs(size.cx), std::abs(size.cy));
}

void CPageView::ClientToDoc(CRect& rect)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&rect);
    rect = CRect(Unscale(rect.left, m_fFaktor), Unscale(rect.top, m_fFaktor), Unscale(rect.right, m_fFaktor),
                 Unscale(rect.bottom, m_fFaktor));
}

void CPageView::ClientToDoc(CPoint& point)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    point = CPoint(Unscale(point.x, m_fFaktor), Unscale(point.y, m_fFaktor));
}

void CPageView::ClientToDoc(CSize& size)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&size);
    size = CSize(std::abs(size.cx), std::abs(size.cy));
}

// ---- updates and drawing

void CPageView::ResetScrollSizes()
{
    if (CPageDoc* doc = GetDocument())
        SetScrollSizes(MM_LOMETRIC, doc->GetDocSize());
}

void CPageView::Redraw() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CPageView::OnInitialUpdate()
{
    // The scroll sizes are set before the base update runs. The factor comes last because sizing
    // the window may already have replaced it by a fit.
    ResetScrollSizes();
    CScrollView::OnInitialUpdate();
    m_fFaktor = m_fScreenFaktor;
}

void CPageView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (lHint == HINT_OUTPUT_CLEARED) {
        m_pDesktop->SwitchPage(nullptr);
        m_pSelection = nullptr;
    } else if (lHint == HINT_PAGE_DELETED) {
        auto* page = static_cast<CPage*>(pHint);
        // The page is still asked for its objects, so the document must send this hint before it
        // deletes the page. The desktop has to let go too, since OnSize asks it for its page.
        if (page && m_pSelection && page->IsObjectOnPage(m_pSelection))
            m_pSelection = nullptr;
        if (page && m_pDesktop->GetPage() == page)
            m_pDesktop->SwitchPage(nullptr);
    }
    CPageItemView::OnUpdate(pSender, lHint, pHint);
}

CPage* CPageView::PageOf(COutputObject* obj) const
{
    CPageDoc* doc = GetDocument();
    if (!doc || !obj)
        return nullptr;
    for (POSITION pos = doc->GetPages().GetHeadPosition(); pos;) {
        auto* page = static_cast<CPage*>(doc->GetPages().GetNext(pos));
        if (page->IsObjectOnPage(obj))
            return page;
    }
    return nullptr;
}

COutputObject* CPageView::LiveSelection()
{
    // An object that no page holds may have been deleted; dropping it here keeps callers from
    // using it.
    if (m_pSelection && !PageOf(m_pSelection))
        m_pSelection = nullptr;
    return m_pSelection;
}

void CPageView::OnDraw(CDC* pDC)
{
    CPageDoc* doc = GetDocument();
    if (!doc || !doc->GetActPage()) {
        m_pDesktop->SwitchPage(nullptr);
        return;
    }
    m_pDesktop->SwitchPage(doc->GetActPage());
    m_pDesktop->Draw(pDC, m_fFaktor);
    // The selection may lie on another page than the one shown, and paper gets no frame.
    if (LiveSelection() && doc->GetActPage()->IsObjectOnPage(m_pSelection) && !pDC->IsPrinting()) {
        CRectTracker tracker;
        SetupTracker(&tracker, m_pSelection);
        tracker.Draw(pDC);
    }
    DrawItems(pDC);
}

void CPageView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    CPage* page = m_pDesktop->GetPage();
    if (!page || !page->GetLayout())
        return;
    // Only a new window size fits the page again: scroll bars that a zoom
    // brings or takes away change the client area too, and would undo it.
    CRect window;
    GetWindowRect(&window);
    if (window.Size() == m_sizeFitted)
        return;
    m_sizeFitted = window.Size();
    CClientDC dc(this);
    dc.SetMapMode(MM_LOMETRIC);
    CRect client;
    GetClientRect(&client);
    dc.DPtoLP(&client);
    const double w = std::abs(static_cast<double>(client.right) - client.left);
    const double h = std::abs(static_cast<double>(client.top) - client.bottom);
    const CSize size = page->GetPageSize();
    const double W = size.cx, H = size.cy;
    // A window or a page without area has nothing to fit.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return;
    // The tighter side decides. A 2000 x 2870 page in a 1000 x 1500 area is limited by its width
    // and gets 0.5; in 1000 x 1000 the height limits it to about 0.35. m_fScreenFaktor stays as it
    // was, so the next zoom step starts from the chosen zoom, not from the fit.
    const double f = H / W <= h / w ? w / W : h / H;
    if (!(f > 0))
        return;
    m_fFaktor = f;
    Redraw();
}

int CPageView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The item view registers the drop target.
    if (CPageItemView::OnCreate(lpcs) == -1)
        return -1;
    return 0;
}

// ---- zoom

void CPageView::RescaleView(double ratio)
{
    CPageDoc* doc = GetDocument();
    if (!doc)
        return;
    const CSize size = doc->GetDocSize();
    // Callers set the new m_fScreenFaktor before this call, since the scroll range is computed
    // from it; ratio is the change against the old factor.
    SetScrollSizes(MM_LOMETRIC, CSize(Scale(size.cx, m_fScreenFaktor), Scale(size.cy, m_fScreenFaktor)));
    doc->RescalePages(ratio);
}

void CPageView::OnViewZoom(UINT id)
{
    for (const ZoomLevel& level : kZoomLevels)
        if (level.id == id) {
            // Computed before SetScreenFaktor overwrites the old factor: going from 200 to 50
            // percent gives 0.25.
            const double ratio = level.factor / m_fScreenFaktor;
            SetScreenFaktor(level.factor);
            RescaleView(ratio);
            Redraw();
            return;
        }
}

void CPageView::OnUpdateViewZoom(UINT id, CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    // An exact comparison works because OnViewZoom stores the table's values unchanged. After a
    // step to 1.1 no level is checked.
    for (const ZoomLevel& level : kZoomLevels)
        if (level.id == id)
            pCmdUI->SetCheck(level.factor == m_fScreenFaktor ? 1 : 0);
}

void CPageView::OnViewZoomIn()
{
    const double f = m_fScreenFaktor + 0.1;
    const double ratio = f / m_fScreenFaktor;
    SetScreenFaktor(f);
    RescaleView(ratio);
    Redraw();
}

// The test looks at the factor before the step, so 2.0 may still grow to 2.1.
void CPageView::OnUpdateViewZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_fScreenFaktor <= 2.0); }

void CPageView::OnViewZoomOut()
{
    const double f = m_fScreenFaktor - 0.1;
    // Never a factor of nothing: the page would vanish and every conversion divide by it.
    if (!(f > 0.0))
        return;
    const double ratio = f / m_fScreenFaktor;
    SetScreenFaktor(f);
    RescaleView(ratio);
    Redraw();
}

// From 0.25 one more step leads to 0.15, where the command is disabled.
void CPageView::OnUpdateViewZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_fScreenFaktor >= 0.2); }

BOOL CPageView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The selected output object gets the command first, then the base with its message maps, and
    // the zoom range comes last.
    if (COutputObject* obj = LiveSelection())
        if (obj->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CPageItemView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (nID < ID_PAGEVIEW_ZOOM_200 || nID > ID_PAGEVIEW_ZOOM_10)
        return FALSE;
    if (nCode == CN_COMMAND) {
        // A caller that passes pHandlerInfo only asks whether there is a handler, so the zoom must
        // not run.
        if (pHandlerInfo)
            return TRUE;
        OnViewZoom(nID);
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        OnUpdateViewZoom(nID, static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    return FALSE;
}

BOOL CPageView::CheckMsg(MSG* msg)
{
    MSG peek;
    if (!msg || !PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE))
        return FALSE;
    return PeekMessage(msg, nullptr, 0, 0, PM_REMOVE);
}

// ---- paging

void CPageView::OnFirstPage()
{
    if (CPageDoc* doc = GetDocument())
        doc->MoveToFirstPage(0);
    ResetScrollSizes();
    Redraw();
}

void CPageView::OnLastPage()
{
    if (CPageDoc* doc = GetDocument())
        doc->MoveToLastPage(0);
    ResetScrollSizes();
    Redraw();
}

void CPageView::OnNextPage()
{
    if (CPageDoc* doc = GetDocument())
        doc->StepPage(1, TRUE);
    ResetScrollSizes();
    Redraw();
}

void CPageView::OnPrevPage()
{
    if (CPageDoc* doc = GetDocument())
        doc->StepPage(-1, TRUE);
    ResetScrollSizes();
    Redraw();
}

void CPageView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_PRIOR: OnPrevPage(); break;
    case VK_NEXT: OnNextPage(); break;
    case VK_END: OnLastPage(); break;
    case VK_HOME: OnFirstPage(); break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: Redraw(); break;
    default: break;
    }
    Default();
}

void CPageView::OnKeyUp(UINT, UINT, UINT) { Default(); }

// ---- printing

BOOL CPageView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CPageDoc* doc = GetDocument();
    // No pages, no job; the job counts list positions, not page numbers,
    // which have gaps after a deletion.
    const int count = doc ? static_cast<int>(doc->GetPages().GetCount()) : 0;
    if (count <= 0)
        return FALSE;
    // The pages are brought back to factor 1 for the job: at a screen zoom of 0.5 the ratio is 2.
    // A cancelled dialog undoes this below, and after a job OnEndPrinting does, so the calls must
    // stay paired.
    doc->RescalePages(1.0 / m_fScreenFaktor);
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<UINT>(count));
    if (const CPageLayout* layout = doc->GetDefaultLayout())
        pInfo->m_sizePaper = CSize(layout->GetWidth(), layout->GetHeight());
    else
        pInfo->m_sizePaper = doc->GetDocSize();
    if (!DoPreparePrinting(pInfo)) {
        doc->RescalePages(m_fScreenFaktor);
        return FALSE;
    }
    return TRUE;
}

void CPageView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // OnDraw works with m_fFaktor, so it holds the print factor until the end of this call.
    m_fFaktor = m_fPrintFaktor;
    CPageDoc* doc = GetDocument();
    const UINT position = pInfo ? pInfo->m_nCurPage : 0;
    if (doc && position >= 1 && position <= static_cast<UINT>(doc->GetPages().GetCount())) {
        // m_nCurPage counts from 1: for position 3 the document goes to its first page and then
        // steps 2 further. If the step fails, nothing is drawn.
        doc->MoveToFirstPage(0);
        if (position == 1 || doc->StepPage(static_cast<int>(position - 1), FALSE)) {
            m_pDesktop->SwitchPage(doc->GetActPage());
            OnDraw(pDC);
        }
    }
    m_fFaktor = m_fScreenFaktor;
}

void CPageView::OnEndPrinting(CDC*, CPrintInfo*)
{
    CPageDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->RescalePages(m_fScreenFaktor);
    m_pDesktop->SwitchPage(doc->GetActPage());
    if (m_hWnd)
        Invalidate(TRUE);
}

// ---- output objects

void CPageView::SetupTracker(CRectTracker* tracker, COutputObject* obj, CRect* trueRect)
{
    if (!tracker || !obj)
        return;
    // Taken at factor 1.0 because DocToClient applies the zoom; otherwise it would count twice.
    CRect r = obj->GetBoundingRect(1.0);
    DocToClient(r);
    tracker->m_rect = r;
    tracker->m_nStyle = CRectTracker::hatchedBorder;
    tracker->m_sizeMin = CSize(8, 8);
    if (trueRect)
        tracker->GetTrueRect(trueRect);
}

void CPageView::SetSelection(COutputObject* obj)
{
    if ((!obj && !m_pSelection) || obj == m_pSelection)
        return;
    CRect r;
    // The old frame's area is invalidated while m_pSelection still names the old object. One that
    // has left its page can no longer be asked for its area and is skipped.
    if (LiveSelection()) {
        CRectTracker tracker;
        SetupTracker(&tracker, m_pSelection, &r);
        InvalidateRect(&r, TRUE);
    }
    if (obj) {
        CRectTracker tracker;
        SetupTracker(&tracker, obj, &r);
        InvalidateRect(&r, TRUE);
    }
    m_pSelection = obj;
    UpdateWindow();
}

void CPageView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint p = point;
    ClientToDoc(p);
    COutputObject* obj = m_pDesktop->PickObject(p.x, p.y);
    SetSelection(obj);
    if (!obj) {
        if (!ClickItems(nFlags, point))
            Default();
        return;
    }
    CRectTracker tracker;
    CRect before;
    SetupTracker(&tracker, obj, &before);
    if (!tracker.Track(this, point, FALSE, nullptr))
        return;
    // Both the old and the new frame area need repainting. The old one was taken ahead of Track,
    // which changes the tracker's rectangle.
    InvalidateRect(&before, TRUE);
    CRect after;
    tracker.GetTrueRect(&after);
    InvalidateRect(&after, TRUE);
    CRect moved = tracker.m_rect;
    ClientToDoc(moved);
    obj->Move(moved);
    if (CPageDoc* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    UpdateWindow();
}

void CPageView::OnLButtonDblClk(UINT nFlags, CPoint point) { CPageItemView::OnLButtonDblClk(nFlags, point); }

void CPageView::OnRButtonDown(UINT, CPoint point)
{
    // The menu is that of the selected object, wherever the click was. It may change the object,
    // hence the full redraw.
    COutputObject* obj = LiveSelection();
    if (!obj)
        return;
    obj->PerformMenu(this, point);
    Redraw();
}

void CPageView::OnEditCopy()
{
    if (COutputObject* obj = LiveSelection()) {
        if (CPageDoc* doc = GetDocument())
            doc->CopyObject(obj);
        return;
    }
    if (HasSelectedItem() && !CopySelectedItem())
        AfxMessageBox("Kann nicht ins Clipboard kopieren", MB_OK);
}

void CPageView::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(LiveSelection() || HasSelectedItem()); }

void CPageView::OnEditCut()
{
    COutputObject* obj = LiveSelection();
    CPageDoc* doc = GetDocument();
    if (!obj || !doc)
        return;
    // On the clipboard first, as the command promises: the slot below is
    // emptied by the next cut.
    doc->CopyObject(obj);
    CPage* page = PageOf(obj);
    // RemoveObject takes the object off the page without deleting it. From here on the view owns
    // it, and m_pCutObject keeps it until the next cut or the end of the view. If the removal
    // fails, only the copy was made.
    if (!page || !page->RemoveObject(obj))
        return;
    delete m_pCutObject;
    m_pCutObject = obj;
    SetSelection(nullptr);
    Redraw();
    doc->SetModifiedFlag(TRUE);
}

void CPageView::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(LiveSelection() || HasSelectedItem()); }

// ---- paste

void CPageView::OnPaste() { DoPasteItem(FALSE, nullptr, 0); }

BOOL CPageView::DoPasteItem(BOOL link, CPoint* point, UINT format)
{
    CPageDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    CWaitCursor wait;
    BOOL pasted = FALSE;
    std::vector<BYTE> data;
    // Output objects are tried only for a plain paste. If their data is there but cannot be read,
    // the paste fails without trying the item path.
    if (!link && format == 0 && ReadClipboard(RegisterClipboardFormat(kOutputClipboardFormat), data)) {
        try {
            DoPasteNative(data, point);
            pasted = TRUE;
        } catch (CException* e) {
            e->Delete();
        }
    } else {
        pasted = PasteItem(link, point, format);
    }
    if (pasted)
        doc->SetModifiedFlag(TRUE);
    // Views are updated even after a failure, since some objects may already have been added.
    doc->UpdateAllViews(nullptr, 0, nullptr);
    return pasted;
}

void CPageView::DoPasteNative(const std::vector<BYTE>& data, CPoint*)
{
    CPageDoc* doc = GetDocument();
    if (!doc)
        AfxThrowFileException(CFileException::generic);
    // CMemFile wants a writable buffer and uses it in place, so it gets a copy, which must outlive
    // the file and the archive.
    std::vector<BYTE> copy(data);
    CObjectWrapper wrapper;
    {
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = doc;
        try {
            wrapper.Serialize(ar); // keeps nothing when it fails
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    }
    for (int i = 0; i < wrapper.NumObjects(); ++i) {
        COutputObject* obj = wrapper.GetObject(i);
        // Announced before the document takes it: an object that only
        // updates another one is gone after AddObject.
        doc->PasteObject(obj);
        doc->AddObject(obj);
    }
}

BOOL CPageView::ReadObjectDescriptor(const std::vector<BYTE>& block, CObjectDescriptorInfo& info)
{
    // Cleared first, so that a block that is too short leaves no old values behind.
    info = CObjectDescriptorInfo();
    if (block.size() < 40)
        return FALSE;
    auto at = [&](size_t offset) {
        uint32_t v = 0;
        // Starting with the highest byte, the loop builds a little-endian value: the bytes 10 27
        // 00 00 become 0x2710, or 10000.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | block[offset + static_cast<size_t>(i)];
        return v;
    };
    info.aspect = at(20);
    info.size = CSize(static_cast<int32_t>(at(24)), static_cast<int32_t>(at(28)));
    info.offset = CSize(static_cast<int32_t>(at(32)), static_cast<int32_t>(at(36)));
    return TRUE;
}

// ---- embedded items

void CPageView::DrawItems(CDC* pDC) { CPageItemView::DrawItems(pDC); }

BOOL CPageView::ClickItems(UINT nFlags, CPoint point)
{
    // The item code takes the click even if it hits nothing, where it clears the item selection.
    OnLButtonDownItems(nFlags, point);
    return TRUE;
}

BOOL CPageView::HasSelectedItem() const { return GetSelectedItem() != nullptr; }

BOOL CPageView::CopySelectedItem()
{
    try {
        // Needs a selected item, so OnEditCopy checks HasSelectedItem before it calls this.
        GetSelectedItem()->CopyToClipboard(TRUE);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CPageView::PasteItem(BOOL link, CPoint* point, UINT format)
{
    // With null data the base attaches to the clipboard itself; its new item is reduced to a
    // success flag.
    return CPageItemView::DoPasteItem(link, nullptr, point, format) != nullptr;
}
