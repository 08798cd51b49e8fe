/*
 * Carries output objects to the clipboard and draws or measures them for an embedding. An object
 * is aligned and fitted when added, then the wrapper is archived into a memory file, copied into a
 * global block and handed to the clipboard. Extent and drawing use only the first object in the
 * wrapper. The page item does its own drawing setup and passes two verbs on to the document.
 */
#include "pages/serveritem.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "gdi/dc.h"
#include "gdi/gdidefs.h"
#include "pages/pagedoc.h"
#include "ui/clipboard.h"
#include "ui/uidefs.h"
#include "ui/wnd.h"

#include <cstring>

void CObjectServerItem::AddObject(COutputObject* obj)
{
    if (!obj)
        return;
    CPoint none(0, 0);
    obj->Move(none); // a diagram realigns its plot area with its rectangle
    obj->FitSizeToData();
    m_wrapper.AddObject(obj);
}

void CObjectServerItem::Serialize(CArchive& ar) { m_wrapper.Serialize(ar); }

// The caller owns the returned block and must free it or give it to the clipboard.
HGLOBAL CObjectServerItem::GetClipboardBlock()
{
    if (m_wrapper.NumObjects() == 0)
        return nullptr;
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = m_pDoc;
        try {
            m_wrapper.Serialize(ar);
            // Close flushes the archive's buffer into the file; the length taken below would be
            // short without it.
            ar.Close();
        } catch (...) {
            // Abort drops the archive without writing further, so its destructor cannot throw a
            // second time.
            ar.Abort();
            throw;
        }
    }
    const auto n = static_cast<size_t>(file.GetLength());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n);
    if (!block)
        AfxThrowMemoryException();
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        AfxThrowMemoryException();
    }
    file.SeekToBegin();
    // The block is movable, so its address holds only between lock and unlock.
    if (n)
        file.Read(p, static_cast<UINT>(n));
    GlobalUnlock(block);
    return block;
}

void CObjectServerItem::CopyToClipboard(BOOL)
{
    // Link data and the standard formats of an embedding have no reader on
    // this platform; the output objects are what travels.
    HGLOBAL block = GetClipboardBlock();
    if (!block)
        return;
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        AfxThrowMemoryException();
    }
    EmptyClipboard();
    // The first object decides the format for the whole block; a zero format falls back to the
    // registered name.
    const UINT cf = m_wrapper.GetObject(0)->GetClipboardFormat()
                        ? m_wrapper.GetObject(0)->GetClipboardFormat()
                        : RegisterClipboardFormat(kOutputClipboardFormat);
    // On success the system owns the block, so it is freed here only on failure.
    if (!SetClipboardData(cf, block))
        GlobalFree(block);
    CloseClipboard();
}

namespace {

// Screen pixels to 0.01 mm.
CSize PixelsToHimetric(CSize size)
{
    CWindowDC screen(nullptr);
    CSize s = size;
    screen.LPtoHIMETRIC(&s);
    return s;
}

} // namespace

BOOL CObjectServerItem::OnGetExtent(int kind, CSize& size)
{
    if (kind != kExtentContent)
        return FALSE;
    if (m_wrapper.NumObjects() > 0) {
        const CRect r = m_wrapper.GetObject(0)->GetBoundingRect(1.0);
        // The y axis points up, so the height is top minus bottom: 20 and -140 give 160.
        size = PixelsToHimetric(CSize(r.right - r.left, r.top - r.bottom));
    }
    return TRUE;
}

BOOL CObjectServerItem::OnDraw(CDC* dc, CSize& size)
{
    if (m_wrapper.NumObjects() == 0 || !dc)
        return TRUE;
    COutputObject* obj = m_wrapper.GetObject(0);
    const CRect r = obj->GetBoundingRect(1.0);
    size = CSize(r.right - r.left, r.top - r.bottom);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(size);
    dc->SetViewportExt(size);
    dc->LPtoHIMETRIC(&size);
    // Brings the lower left corner to the origin: (10, 20, 260, -140) moves by (-10, 140) to (0,
    // 160, 250, 0). The second move puts the object back.
    CPoint there(-r.left, -r.bottom), back(r.left, r.bottom);
    obj->Move(there);
    obj->Draw(dc, -1.0, 1);
    obj->Move(back);
    return TRUE;
}

BOOL CPageServerItem::OnGetExtent(int kind, CSize& size)
{
    if (kind != kExtentContent)
        return FALSE;
    size = CSize(3000, 3000);
    return TRUE;
}

BOOL CPageServerItem::OnDraw(CDC* dc, CSize&)
{
    if (!dc)
        return TRUE;
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(3000, 3000);
    dc->SetMapMode(MM_LOMETRIC);
    return TRUE;
}

BOOL CPageServerItem::OnDoVerb(LONG iVerb)
{
    if (!m_pDoc)
        return FALSE;
    switch (iVerb) {
    case 7:
        m_pDoc->ReceiveAndUpdateObject();
        return TRUE;
    case 8:
        m_pDoc->CalcAndUpdateResult();
        return TRUE;
    default:
        return FALSE;
    }
}
