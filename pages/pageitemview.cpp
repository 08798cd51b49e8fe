/*
 * Handles OLE items lying on a page: draws them with frames, lets the mouse select, move, resize
 * and open them, and brings in new ones by dialog, clipboard or drop. Paste and drop meet in
 * DoPasteItem, which decides between the library's own output objects and ordinary OLE data. Mouse
 * code works in client pixels and converts through DocToClient and ClientToDoc of the derived
 * class. m_bInDrag links a drag started here with a drop on the same view, while m_prevDropEffect,
 * m_dragPoint and m_dragSize remember the drag frame on the screen.
 */
#include "pages/pageitemview.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "pages/outputobject.h"
#include "pages/pagedoc.h"
#include "pages/rectitem.h"
#include "pages/serveritem.h"
#include "ui/clipboard.h"
#include "ui/commdlg.h"

#include <memory>

IMPLEMENT_DYNAMIC(CPageItemView, CScrollView)

BEGIN_MESSAGE_MAP(CPageItemView, CScrollView)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_COMMAND(ID_OLE_INSERT_NEW, OnInsertObject)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
END_MESSAGE_MAP()

UINT CPageItemView::m_cfObjectDescriptor = 0;

namespace {

// The descriptor's fields; a block too short for them is no descriptor.
bool ReadDescriptor(COleDataObject* data, DWORD& aspect, CSize& size, CSize& offset)
{
    // Fields are little-endian 32-bit values, so the bytes E8 03 00 00 give 1000. The last one
    // starts at 36 and ends at 40, hence the length test. Sizes and offsets are signed.
    std::vector<BYTE> d;
    if (!data || !data->GetData(CPageItemView::m_cfObjectDescriptor, d) || d.size() < 40)
        return false;
    auto get = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(d[at + i]) << (8 * i);
        return v;
    };
    aspect = get(20);
    size = CSize(static_cast<int32_t>(get(24)), static_cast<int32_t>(get(28)));
    offset = CSize(static_cast<int32_t>(get(32)), static_cast<int32_t>(get(36)));
    return true;
}

int Scaled(LONG v, double f) { return static_cast<int>(v * f); }

} // namespace

CPageItemView::CPageItemView()
{
    if (m_cfObjectDescriptor == 0)
        m_cfObjectDescriptor = RegisterClipboardFormat("Paged Output");
}

CPageItemView::~CPageItemView() = default;

CPageDoc* CPageItemView::GetDocument() const { return static_cast<CPageDoc*>(m_pDocument); }

int CPageItemView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base must have made the window before the drop target can be registered on it; -1 makes
    // the creation fail.
    if (CScrollView::OnCreate(lpcs) == -1)
        return -1;
    m_dropTarget.Register(this, this);
    return 0;
}

void CPageItemView::OnDestroy()
{
    m_dropTarget.Revoke();
    CScrollView::OnDestroy();
}

void CPageItemView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Clearing the pointer keeps the tracker and mouse code from using a deleted item. Other
    // hints, such as the 0 sent after a paste, leave the selection alone.
    if (lHint == 1 && pHint && pHint == m_pSelectedItem)
        m_pSelectedItem = nullptr;
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

// ---- frames and selection

void CPageItemView::SetupTracker(CRectTracker* tracker, CRectItem* item, CRect* trueRect)
{
    // The frame is built in client pixels, so it has to be set up anew after a scroll, zoom or
    // move. Only the selected item gets resize handles. trueRect receives the frame with its
    // handles, which is the area to repaint.
    tracker->m_rect = item->GetRect();
    DocToClient(tracker->m_rect);
    tracker->m_sizeMin = CSize(8, 8);
    tracker->m_nStyle = 0;
    if (item == m_pSelectedItem)
        tracker->m_nStyle |= CRectTracker::resizeInside;
    tracker->m_nStyle |= item->GetType() == OT_LINK ? CRectTracker::dottedLine : CRectTracker::solidLine;
    const UINT state = item->GetItemState();
    if (state == COleClientItem::openState || state == COleClientItem::activeUIState)
        tracker->m_nStyle |= CRectTracker::hatchInside;
    if (trueRect)
        tracker->GetTrueRect(trueRect);
}

void CPageItemView::InvalidateItem(CRectItem* item)
{
    if (!item || m_nMapMode == 0 || !m_hWnd)
        return;
    CRectTracker tracker;
    CRect rect;
    SetupTracker(&tracker, item, &rect);
    InvalidateRect(&rect);
}

void CPageItemView::SetSelection(CRectItem* item, BOOL safeSelect)
{
    if (item && item == m_pSelectedItem)
        return;
    if (CPageDoc* doc = GetDocument()) {
        // An item active in place blocks a safe selection, and the old selection stays. Otherwise
        // the active item is closed first.
        COleClientItem* active = doc->GetInPlaceActiveItem(this);
        if (active && active != item) {
            if (safeSelect)
                return;
            active->Close();
        }
    }
    // The frame style depends on m_pSelectedItem, so both calls are needed: the first covers the
    // old item with its handles, the second the new one. Either may be null.
    InvalidateItem(m_pSelectedItem);
    m_pSelectedItem = item;
    InvalidateItem(m_pSelectedItem);
}

CRectItem* CPageItemView::GetHitItem(CPoint point)
{
    CPageDoc* doc = GetDocument();
    CRectItem* hit = nullptr;
    if (!doc)
        return nullptr;
    POSITION pos = doc->GetStartPosition();
    while (pos) {
        CDocItem* di = doc->GetNextItem(pos);
        if (!di->IsKindOf(RUNTIME_CLASS(CRectItem)))
            continue;
        auto* item = static_cast<CRectItem*>(di);
        CRectTracker tracker;
        SetupTracker(&tracker, item);
        // The search goes on after a hit: DrawItems paints in the same order, so the last item hit
        // is the one on top. A miss gives a negative value.
        if (tracker.HitTest(point) >= 0)
            hit = item;
    }
    return hit;
}

// ---- drawing

void CPageItemView::DrawItems(CDC* dc)
{
    CPageDoc* doc = GetDocument();
    if (!doc || !dc)
        return;
    const double f = GetCurrentFactor();
    CRect clip;
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    // The clip box is turned into device units because the frames compared with it below are in
    // client pixels.
    if (clipped) {
        dc->LPtoDP(&clip);
        clip.NormalizeRect();
    }
    POSITION pos = doc->GetStartPosition();
    while (pos) {
        CDocItem* di = doc->GetNextItem(pos);
        if (!di->IsKindOf(RUNTIME_CLASS(CRectItem)))
            continue;
        auto* item = static_cast<CRectItem*>(di);
        // Only the zoom is applied here, as the DC maps logical units itself: an edge at 300 is
        // drawn at 150 with factor 0.5.
        const CRect r = item->GetRect();
        CRect shown(Scaled(r.left, f), Scaled(r.top, f), Scaled(r.right, f), Scaled(r.bottom, f));
        item->Draw(dc, &shown, item->GetDrawAspect());
        if (dc->IsPrinting())
            continue;
        CRectTracker tracker;
        CRect trueRect;
        SetupTracker(&tracker, item, &trueRect);
        CRect meet;
        if (!clipped || meet.IntersectRect(&trueRect, &clip))
            tracker.Draw(dc);
    }
}

// ---- mouse

void CPageItemView::OnLButtonDownItems(UINT nFlags, CPoint point)
{
    CRectItem* item = GetHitItem(point);
    SetSelection(item, FALSE);
    if (!item || !GetDocument())
        return;
    CRectTracker tracker;
    SetupTracker(&tracker, item);
    UpdateWindow();
    if (tracker.HitTest(point) == CRectTracker::hitMiddle) {
        CRect rect = item->GetRect();
        DocToClient(rect);
        // The grab point is relative to the item's corner: a click at (130, 90) on an item at
        // (100, 70) gives (30, 20). It is taken before ClientToScreen changes rect.
        const CPoint offset(point.x - rect.left, point.y - rect.top);
        CRect start(rect.left, rect.top, rect.left + 1, rect.top + 1);
        ClientToScreen(&rect);
        ClientToScreen(&start);
        // OnDrop of this view clears the flag when it has moved the item. If the flag is still set
        // afterwards, a returned move means that another target took the item, so the original is
        // deleted.
        m_bInDrag = TRUE;
        const DROPEFFECT effect = item->DoDragDrop(&rect, offset, TRUE, DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
        if (!m_bInDrag)
            return; // our own drop moved it
        m_bInDrag = FALSE;
        if (effect == DROPEFFECT_MOVE) {
            item->Invalidate();
            if (m_pSelectedItem == item)
                m_pSelectedItem = nullptr;
            GetDocument()->DeleteItem(item);
        }
    } else if (tracker.Track(this, point, FALSE, nullptr)) {
        CRect rect = tracker.m_rect;
        ClientToDoc(rect);
        item->Move(rect);
        GetDocument()->SetModifiedFlag();
    }
    CScrollView::OnLButtonDown(nFlags, point);
}

void CPageItemView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pSelectedItem) {
        CWaitCursor wait;
        // A negative key state means that Ctrl is held: the item then opens in its own window.
        const LONG verb = GetKeyState(VK_CONTROL) < 0 ? OLEIVERB_OPEN : OLEIVERB_PRIMARY;
        m_pSelectedItem->DoVerb(verb, this);
    }
    CScrollView::OnLButtonDblClk(nFlags, point);
}

BOOL CPageItemView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && m_pSelectedItem) {
        CRectTracker tracker;
        SetupTracker(&tracker, m_pSelectedItem);
        if (tracker.SetCursor(this, nHitTest))
            return TRUE;
    }
    return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

// ---- insert and paste

void CPageItemView::OnInsertObject()
{
    CPageDoc* doc = GetDocument();
    if (!doc)
        return;
    COleInsertDialog dlg(0, this);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    CRectItem* item = nullptr;
    try {
        // item is declared outside the try so that the handler knows whether there is something to
        // delete. A dialog that cannot fill it raises an exception too, so failures share one
        // cleanup.
        item = doc->CreateItem();
        if (!dlg.CreateItem(item))
            AfxThrowMemoryException();
        item->UpdateLink();
        item->UpdateExtent();
        if (dlg.GetSelectionType() == COleInsertDialog::createNewItem)
            item->DoVerb(OLEIVERB_SHOW, this);
        SetSelection(item, FALSE);
    } catch (CException* e) {
        e->Delete();
        if (item) {
            if (m_pSelectedItem == item)
                m_pSelectedItem = nullptr;
            doc->DeleteItem(item);
        }
        AfxMessageBox("Das ging schief");
    }
}

void CPageItemView::OnPaste() { DoPasteItem(FALSE, nullptr, nullptr, 0); }

CRectItem* CPageItemView::DoPasteItem(BOOL link, COleDataObject* data, CPoint* point, UINT format)
{
    CPageDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    CWaitCursor wait;
    CRectItem* item = doc->CreateItem();
    // No point means a paste by command, after which the document adjusts the item's position. A
    // drop keeps its exact point.
    const bool adjust = point == nullptr;
    COleDataObject clipboard;
    if (!data) {
        clipboard.AttachClipboard();
        data = &clipboard;
    }
    const UINT outputFormat = RegisterClipboardFormat(kOutputClipboardFormat);
    bool pasted = false;
    try {
        if (format == doc->GetPrivateFormat()) {
            DoPasteNative(data, point, item);
        } else if (!link && format == 0 && data->IsDataAvailable(outputFormat)) {
            // Output objects enter the document by themselves, so the item made in advance is
            // removed. The function then returns null although the paste succeeded; pasted tells
            // this case from a failure.
            DoPasteNative(data, point, item);
            item->Delete();
            item = nullptr;
        } else {
            CPoint standard(10, -10);
            DoPasteStandard(link, data, point ? point : &standard, item, format);
        }
        if (adjust && item)
            doc->AdjustItemPosition(item);
        pasted = true;
    } catch (CException* e) {
        e->Delete();
        if (item)
            item->Delete();
        item = nullptr;
    }
    if (item)
        SetSelection(item, TRUE);
    // Only what came in changes the document.
    if (pasted) {
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr, 0, item);
    }
    return item;
}

void CPageItemView::DoPasteNative(COleDataObject* data, CPoint* point, CRectItem* item)
{
    const UINT cf = RegisterClipboardFormat(kOutputClipboardFormat);
    std::unique_ptr<CFile> file(data->GetFileData(cf));
    if (!file)
        AfxThrowFileException(CFileException::generic);
    CObjectWrapper wrapper;
    {
        CArchive ar(file.get(), CArchive::load, 4096);
        ar.m_pDocument = GetDocument();
        try {
            wrapper.Serialize(ar); // drops what it read on failure
            // Closed explicitly so that an error surfaces here as an exception; Abort shuts the
            // archive without throwing again.
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    }
    if (point && item)
        item->m_ptPos = *point;
    CPageDoc* doc = GetDocument();
    for (int i = 0; i < wrapper.NumObjects(); ++i) {
        COutputObject* obj = wrapper.GetObject(i);
        // Before AddObject: an object that only updated another one is gone after it.
        doc->PasteObject(obj);
        doc->AddObject(obj);
    }
}

void CPageItemView::DoPasteStandard(BOOL link, COleDataObject* data, CPoint* point, CRectItem* item, UINT format)
{
    if (link) {
        if (!item->CreateLinkFromData(data))
            AfxThrowMemoryException();
    } else if (!item->CreateFromData(data) && !item->CreateStaticFromData(data, OLERENDER_DRAW, format)) {
        // Neither an embedded object nor, as second choice, a static picture could be made from
        // the data.
        AfxThrowMemoryException();
    }
    std::vector<BYTE> icon;
    if (data->GetData(AfxIconClipboardFormat(), icon)) {
        QImage img;
        if (img.loadFromData(icon.data(), static_cast<int>(icon.size())))
            item->SetIconicPicture(img);
    }
    DWORD aspect = 0;
    CSize size, offset;
    if (ReadDescriptor(data, aspect, size, offset) && (aspect == DVASPECT_CONTENT || aspect == DVASPECT_ICON))
        item->SetDrawAspect(aspect);
    if (point)
        item->m_ptPos = *point;
    // A descriptor with a zero width or height counts as having no size, and the item's own extent
    // is used.
    if (GetObjectInfo(data, &size, nullptr) && size.cx != 0 && size.cy != 0) {
        item->SetSize(CSize(MulDiv(size.cx, 10, 254), -MulDiv(size.cy, 10, 254)));
        CSize extent;
        if (item->GetCachedExtent(&extent))
            item->SetBaseSize(extent);
    } else {
        item->UpdateExtent();
    }
}

BOOL CPageItemView::GetObjectInfo(COleDataObject* data, CSize* size, CSize* offset)
{
    DWORD aspect = 0;
    CSize s, o;
    // size is required, offset may be null. Without a descriptor they become zero, so no old
    // values remain.
    if (ReadDescriptor(data, aspect, s, o)) {
        *size = s;
        if (offset)
            *offset = o;
        return TRUE;
    }
    *size = CSize(0, 0);
    if (offset)
        *offset = CSize(0, 0);
    return FALSE;
}

// ---- drop target

void CPageItemView::GetDragInfo(COleDataObject* data)
{
    GetObjectInfo(data, &m_dragSize, &m_dragOffset);
    CDC screen;
    screen.HIMETRICtoDP(&m_dragSize);
    screen.HIMETRICtoDP(&m_dragOffset);
}

DROPEFFECT CPageItemView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    GetDragInfo(data);
    return OnDragOver(data, keyState, point);
}

DROPEFFECT CPageItemView::OnDragOver(COleDataObject*, DWORD keyState, CPoint point)
{
    // p is the corner of the dragged object, not the mouse: (120, 80) with a grab offset of (20,
    // 10) gives (100, 70).
    const CPoint p(point.x - m_dragOffset.cx, point.y - m_dragOffset.cy);
    CRect rect(p, m_dragSize);
    // An empty rectangle intersects nothing, so data without a size gets a small one for the test.
    if (rect.IsRectEmpty())
        rect.InflateRect(1, 1);
    rect.OffsetRect(GetDeviceScrollPosition());

    DROPEFFECT effect = DROPEFFECT_NONE;
    // The page area in pixels.
    CRect area(CPoint(0, 0), m_totalDev);
    CRect meet;
    if (meet.IntersectRect(&rect, &area)) {
        // Both keys are tested before Ctrl alone, or a link could never be chosen.
        if ((keyState & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT))
            effect = DROPEFFECT_LINK;
        else if (keyState & MK_CONTROL)
            effect = DROPEFFECT_COPY;
        else
            effect = DROPEFFECT_MOVE;
    }
    if (p == m_dragPoint)
        return effect;
    CClientDC dc(this);
    // DrawFocusRect inverts pixels, so drawing the same rectangle twice removes it. The old frame
    // must be erased before m_dragPoint changes. An m_prevDropEffect other than none means that a
    // frame is on the screen.
    if (m_prevDropEffect != DROPEFFECT_NONE) {
        CRect old(m_dragPoint, m_dragSize);
        dc.DrawFocusRect(&old);
    }
    m_prevDropEffect = effect;
    if (effect != DROPEFFECT_NONE) {
        m_dragPoint = p;
        CRect now(p, m_dragSize);
        dc.DrawFocusRect(&now);
    }
    return effect;
}

void CPageItemView::OnDragLeave()
{
    if (m_prevDropEffect == DROPEFFECT_NONE)
        return;
    CClientDC dc(this);
    CRect old(m_dragPoint, m_dragSize);
    dc.DrawFocusRect(&old);
    m_prevDropEffect = DROPEFFECT_NONE;
}

BOOL CPageItemView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    // The frame goes first: GetDragInfo replaces m_dragSize, and a rectangle of another size would
    // not cancel the old one.
    OnDragLeave();
    GetDragInfo(data);
    CPoint p(point.x - m_dragOffset.cx, point.y - m_dragOffset.cy);
    ClientToDoc(p);
    // A move begun in this view shifts the item itself and keeps its size. Clearing m_bInDrag
    // tells OnLButtonDownItems, still waiting in DoDragDrop, not to delete the item.
    if ((effect & DROPEFFECT_MOVE) && m_bInDrag) {
        m_bInDrag = FALSE;
        if (m_pSelectedItem && p != m_pSelectedItem->m_ptPos) {
            const CSize s = m_pSelectedItem->GetSize();
            CRect rect(p.x, p.y, p.x + s.cx, p.y + s.cy);
            m_pSelectedItem->Move(rect);
            GetDocument()->SetModifiedFlag();
        }
        return FALSE;
    }
    // Data that cannot be linked is pasted as an ordinary copy instead.
    if ((effect & DROPEFFECT_LINK) && DoPasteItem(TRUE, data, &p, 0))
        return TRUE;
    return DoPasteItem(FALSE, data, &p, 0) != nullptr;
}
