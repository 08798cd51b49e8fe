/*
 * Keeps the place and size of an OLE object on a page in step with the object, its views and the
 * archive. Icon and content display each have a size and a base extent, and the accessors choose
 * the pair by the current draw aspect. Rectangles are held in document units and converted by the
 * active view on the way to and from the framework. Changes are bracketed by two Invalidate calls,
 * so that the old and the new area are both redrawn.
 */
#include "pages/rectitem.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "pages/pagedoc.h"
#include "pages/pageitemview.h"
#include "ui/clipboard.h"

#include <memory>

IMPLEMENT_SERIAL(CRectItem, COleClientItem, 0)

namespace {

constexpr WORD kMarker = 0x5500;

// The casts fix each field as an int, the type ReadSize takes back.
void WritePair(CArchive& ar, LONG a, LONG b) { ar << static_cast<int>(a) << static_cast<int>(b); }

CSize ReadSize(CArchive& ar)
{
    int a = 0, b = 0;
    ar >> a >> b;
    return CSize(a, b);
}

} // namespace

CRectItem::CRectItem() = default;

CRectItem::CRectItem(CPageDoc* doc) : COleClientItem(doc) {}

CRectItem::~CRectItem() = default;

CPageDoc* CRectItem::GetDocument() const { return static_cast<CPageDoc*>(COleClientItem::GetDocument()); }

void CRectItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Loading takes this part through ReadRecord and ApplyRecord instead, so both ways must
        // agree on its layout.
        COleClientItem::Serialize(ar);
        ar << kMarker;
        WritePair(ar, m_ptPos.x, m_ptPos.y);
        WritePair(ar, m_sizeIcon.cx, m_sizeIcon.cy);
        WritePair(ar, m_sizeIconExtent.cx, m_sizeIconExtent.cy);
        WritePair(ar, m_sizeContent.cx, m_sizeContent.cy);
        WritePair(ar, m_sizeContentExtent.cx, m_sizeContentExtent.cy);
        return;
    }
    // Everything is read before anything is taken over, so that damaged
    // data leaves the item as it was.
    Record record = ReadRecord(ar);
    WORD marker = 0;
    ar >> marker;
    const CSize pos = ReadSize(ar);
    const CSize icon = ReadSize(ar);
    const CSize iconExtent = ReadSize(ar);
    const CSize content = ReadSize(ar);
    const CSize contentExtent = ReadSize(ar);
    if (marker != kMarker)
        AfxThrowArchiveException(CArchiveException::generic);
    ApplyRecord(record);
    m_ptPos = CPoint(pos.cx, pos.cy);
    m_sizeIcon = icon;
    m_sizeIconExtent = iconExtent;
    m_sizeContent = content;
    m_sizeContentExtent = contentExtent;
}

COleDataSource* CRectItem::OnGetClipboardData(BOOL includeLink, LPPOINT offset, LPSIZE size)
{
    // Frees the source if serializing throws; release at the end passes it to the caller.
    auto source = std::make_unique<COleDataSource>();
    {
        CMemFile file(4096);
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        // Closing flushes the archive's buffer into the file. Without it the length below would
        // miss the bytes still buffered.
        ar.Close();
        const auto n = static_cast<size_t>(file.GetLength());
        std::vector<BYTE> bytes(n);
        file.SeekToBegin();
        if (n)
            file.Read(bytes.data(), static_cast<UINT>(n));
        // An item without a document registers the name itself; Windows returns the same number
        // for the same name.
        const UINT cf = GetDocument() ? GetDocument()->GetPrivateFormat() : RegisterClipboardFormat("QvPages");
        source->CacheData(cf, bytes);
    }
    GetClipboardData(source.get(), includeLink, offset, size);
    return source.release();
}

void CRectItem::OnChange(OLE_NOTIFICATION notification, DWORD param)
{
    COleClientItem::OnChange(notification, param);
    switch (notification) {
    case OLE_CHANGED:
        // New content may have a new extent. UpdateExtent returns without redrawing when no extent
        // is cached, so the Invalidate after it is still needed.
        UpdateExtent();
        Invalidate();
        break;
    case OLE_CHANGED_STATE:
    case OLE_CHANGED_ASPECT:
        Invalidate();
        break;
    default:
        break;
    }
}

void CRectItem::OnGetItemPosition(CRect& rect)
{
    // An item that was never sized gets its size from the cached extent first, otherwise the
    // framework would be given an empty rectangle.
    if (GetSize() == CSize(0, 0))
        UpdateExtent();
    rect = GetRect();
    if (auto* view = dynamic_cast<CPageItemView*>(GetActiveView()))
        view->DocToClient(rect);
}

void CRectItem::OnDeactivateUI(BOOL undoable)
{
    COleClientItem::OnDeactivateUI(undoable);
    // An inside-out object can stay active in place after losing its user interface; the hide verb
    // takes its window away.
    if (GetMiscStatus(GetDrawAspect()) & OLEMISC_INSIDEOUT)
        DoVerb(OLEIVERB_HIDE, nullptr);
}

void CRectItem::OnActivate()
{
    auto* view = dynamic_cast<CPageItemView*>(GetActiveView());
    if (auto* doc = GetDocument()) {
        COleClientItem* active = doc->GetInPlaceActiveItem(view);
        // Closing the other item before the base class activates this one keeps a single item
        // active in place.
        if (active && active != this)
            active->Close();
    }
    COleClientItem::OnActivate();
    if (view)
        view->SetSelection(this, FALSE);
}

BOOL CRectItem::OnChangeItemPosition(const CRect& rectPos)
{
    auto* view = dynamic_cast<CPageItemView*>(GetActiveView());
    // Without a page view the client rectangle cannot be converted, so the change is refused.
    if (!view)
        return FALSE;
    CRect rect = rectPos;
    view->ClientToDoc(rect);
    if (rect != GetRect()) {
        Invalidate();
        SetRect(rect);
        if (auto* doc = GetDocument())
            doc->SetModifiedFlag();
        CSize extent;
        // Makes the current extent the reference for the new rectangle, so a later UpdateExtent
        // scales from here and not from an older extent.
        if (GetCachedExtent(&extent))
            SetBaseSize(extent);
        Invalidate();
    }
    return COleClientItem::OnChangeItemPosition(rectPos);
}

CSize CRectItem::GetSize() const { return GetDrawAspect() == DVASPECT_ICON ? m_sizeIcon : m_sizeContent; }

void CRectItem::SetSize(CSize size)
{
    (GetDrawAspect() == DVASPECT_ICON ? m_sizeIcon : m_sizeContent) = size;
}

CSize CRectItem::GetBaseSize() const
{
    return GetDrawAspect() == DVASPECT_ICON ? m_sizeIconExtent : m_sizeContentExtent;
}

void CRectItem::SetBaseSize(CSize size)
{
    (GetDrawAspect() == DVASPECT_ICON ? m_sizeIconExtent : m_sizeContentExtent) = size;
}

CRect CRectItem::GetRect() const
{
    const CSize s = GetSize();
    // As cy is negative, bottom lies below top: position (10, -10) and size (300, -200) give 10,
    // -10, 310, -210. SetRect is the exact inverse.
    return CRect(m_ptPos.x, m_ptPos.y, m_ptPos.x + s.cx, m_ptPos.y + s.cy);
}

void CRectItem::SetRect(const CRect& rect)
{
    m_ptPos = CPoint(rect.left, rect.top);
    SetSize(CSize(rect.right - rect.left, rect.bottom - rect.top));
}

void CRectItem::Invalidate(CView* notThisView)
{
    if (auto* doc = GetDocument())
        doc->UpdateAllViews(notThisView, 0, this);
}

void CRectItem::Move(CRect& rect)
{
    Invalidate();
    SetRect(rect);
    Invalidate();
    const UINT state = GetItemState();
    // An item active in place has its own window, which must be told to follow.
    if (state == activeState || state == activeUIState)
        SetItemRects();
}

BOOL CRectItem::UpdateExtent()
{
    CSize extent;
    if (!GetCachedExtent(&extent))
        return FALSE;
    Invalidate();
    const CSize base = GetBaseSize();
    if (extent == base)
        return FALSE;
    if (base == CSize(0, 0)) {
        // First extent: (2540, 1270) becomes the size (100, -50), with the sign turned because y
        // points upward.
        SetSize(CSize(MulDiv(extent.cx, 10, 254), -MulDiv(extent.cy, 10, 254)));
    } else if (!IsInPlaceActive()) {
        // Keeps the user's scaling. Size (200, -100) with base (1000, 500) and new extent (1500,
        // 500) becomes (300, -100). During in-place activation the size stays and only the base is
        // updated.
        const CSize s = GetSize();
        SetSize(CSize(MulDiv(s.cx, extent.cx, base.cx), -MulDiv(-s.cy, extent.cy, base.cy)));
    }
    SetBaseSize(extent);
    Invalidate();
    return TRUE;
}
