/*
 * Arranges, draws, stores and picks the output objects of a single page. Header, footer and
 * objects belong to the page and are deleted with it; the layout is borrowed and supplies size and
 * margins. Positions run downward from 0 as negative y values, so the lowest object has the
 * smallest bottom. IsSpaceLeft answers whether an object fits, while AddObject refuses none for
 * lack of room and moves it only if its present position doesn't suit; both work with the numbers
 * GetFrame collects.
 */
#include "pages/page.h"

#include "afx/archive.h"
#include "gdi/dc.h"
#include "pages/footer.h"
#include "pages/header.h"
#include "pages/outputobject.h"
#include "pages/pagelayout.h"
#include "ui/docview.h"

#include "gdi/gdidefs.h"

#include <algorithm>

IMPLEMENT_SERIAL(CPage, CObject, 1)

CPage::CPage() : m_pLayout(nullptr), m_pHeader(nullptr), m_pFooter(nullptr), m_nPageNr(0) {}

CPage::CPage(int number, CPageLayout* layout)
    : m_pLayout(layout), m_pHeader(new CHeader(number)), m_pFooter(new CFooter), m_nPageNr(number)
{
}

CPage::~CPage()
{
    delete m_pHeader;
    delete m_pFooter;
    while (!m_objects.IsEmpty())
        delete m_objects.RemoveHead();
}

CPage::Frame CPage::GetFrame() const
{
    // Zeroed first, so a page without a layout counts 0 for its size and margins.
    Frame f{};
    if (m_pLayout) {
        f.W = m_pLayout->GetWidth();
        f.H = m_pLayout->GetHeight();
        f.Lm = m_pLayout->GetLeftMargin();
        f.Tm = m_pLayout->GetTopMargin();
        f.Rm = m_pLayout->GetRightMargin();
        f.Bm = m_pLayout->GetBottomMargin();
    }
    f.hh = m_pHeader ? m_pHeader->GetHeight() : 0;
    f.fh = m_pFooter ? m_pFooter->GetHeight() : 0;
    return f;
}

int CPage::GetLowest() const
{
    int lowest = 0;
    for (POSITION pos = m_objects.GetHeadPosition(); pos;)
        lowest = std::max(lowest, static_cast<int>(
                                      static_cast<const COutputObject*>(m_objects.GetNext(pos))->GetBoundingRect(1.0).bottom));
    return lowest;
}

BOOL CPage::IsSpaceLeft(COutputObject* obj)
{
    if (!obj)
        return FALSE;
    const Frame f = GetFrame();
    const CRect r = obj->GetBoundingRect(1.0);
    const long long h = static_cast<long long>(r.top) - r.bottom;
    // Starts at the header's lower edge, so an empty page counts top margin and header as used.
    // With H = 2970, Bm = 100, h = 500, fh = 50 and lowest = -2500 the sum below is -180: no
    // space.
    long long lowest = -(static_cast<long long>(f.Tm) + f.hh);
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* o = static_cast<COutputObject*>(m_objects.GetNext(pos));
        lowest = std::min<long long>(lowest, o->GetBoundingRect(1.0).bottom);
    }
    return f.H - f.Bm - h + lowest - f.fh >= 0;
}

void CPage::AddObject(COutputObject* obj)
{
    if (!obj)
        return;
    const Frame f = GetFrame();
    const CRect r = obj->GetBoundingRect(1.0);
    const long long t = r.top;
    const long long h = t - r.bottom;
    if (m_objects.IsEmpty()) {
        const long long room = f.H - f.Bm - h - f.fh;
        // An object already below the top edge and not too tall keeps its place. Move takes an
        // offset, so one with its corner at (0, 0) ends up just inside the left margin and below
        // the header.
        if (!(t < 0 && h <= room)) {
            CPoint off(AfxClampInt(f.Lm + 100), AfxClampInt(-50 - f.Tm - f.hh));
            obj->Move(off);
        }
    } else {
        long long lowest = 0;
        for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
            auto* o = static_cast<COutputObject*>(m_objects.GetNext(pos));
            lowest = std::min<long long>(lowest, o->GetBoundingRect(1.0).bottom);
        }
        const long long room = f.H - f.Bm - h + lowest - f.fh;
        if (!(t < lowest && h <= room)) {
            // The gap is 150 where there is room, shrinks with the room, and is at least 50: room
            // 400 gives 150, 90 gives 90, 20 gives 50.
            const long long gap = room >= 150 ? 150 : (room > 50 ? room : 50);
            CPoint off(AfxClampInt(f.Lm + 100), AfxClampInt(lowest - gap));
            obj->Move(off);
        }
    }
    m_objects.AddTail(obj);
}

BOOL CPage::Draw(CDC* dc, double factor, int mode)
{
    if (!dc)
        return FALSE;
    if (m_pLayout)
        m_pLayout->Draw(dc, factor, mode);
    const Frame f = GetFrame();
    // Shifts the zero point of header and footer by the margins: Lm = 200 at factor 0.5 gives ox =
    // -100, so their x = 0 lands 100 units further in. Objects carry page coordinates and need the
    // origin back at 0.
    const int ox = AfxTruncToInt(-1.0 * static_cast<double>(f.Lm) * factor);
    const int oy = AfxTruncToInt(static_cast<double>(f.Tm) * factor);
    if (m_pHeader) {
        dc->SetWindowOrg(ox, oy);
        m_pHeader->Draw(dc, factor, mode);
    }
    if (m_pFooter) {
        dc->SetWindowOrg(ox, oy);
        m_pFooter->Draw(dc, factor, mode);
    }
    dc->SetWindowOrg(0, 0);
    // FALSE here means no objects, though layout, header and footer are already drawn.
    if (m_objects.IsEmpty())
        return FALSE;
    for (POSITION pos = m_objects.GetHeadPosition(); pos;)
        static_cast<COutputObject*>(m_objects.GetNext(pos))->Draw(dc, factor, 0);
    return TRUE;
}

void CPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(m_pLayout) << static_cast<const CObject*>(m_pHeader)
           << static_cast<const CObject*>(m_pFooter);
        ar << static_cast<int>(m_nPageNr);
        m_objects.Serialize(ar);
        return;
    }

    // Pages drawn and filled later assume a layout. The document keeps the
    // layouts; without one, the caller does (a layout shared with pages read
    // before is theirs already).
    bool madeLayout = false;
    auto* layout = static_cast<CPageLayout*>(ar.ReadObject(RUNTIME_CLASS(CPageLayout), &madeLayout));
    if (!layout)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    auto* keeper = dynamic_cast<CPageLayoutKeeper*>(ar.m_pDocument);
    if (keeper) {
        keeper->KeepLayout(layout);
        ar.HoldObject(layout);
    }
    m_pLayout = layout;
    try {
        // Header, footer and objects are new objects this page alone holds.
        auto* header = static_cast<CHeader*>(ar.ReadOwnedObject(RUNTIME_CLASS(CHeader)));
        // A null reference leaves the present header in place. A new one is set at once, so the
        // page's destructor frees it if a later read throws.
        if (header) {
            delete m_pHeader;
            m_pHeader = header;
        }
        auto* footer = static_cast<CFooter*>(ar.ReadOwnedObject(RUNTIME_CLASS(CFooter)));
        if (footer) {
            delete m_pFooter;
            m_pFooter = footer;
        }
        ar >> m_nPageNr;
        AfxReadObjectList(ar, m_objects, RUNTIME_CLASS(COutputObject));
    } catch (...) {
        // A layout made for this page alone has no holder when the page fails.
        if (madeLayout && !keeper) {
            // Cleared along with the discard, so the page doesn't keep a pointer to a freed
            // layout.
            m_pLayout = nullptr;
            ar.DiscardObject(layout);
        }
        throw;
    }
}

CSize CPage::GetPageSize() const
{
    return m_pLayout ? CSize(m_pLayout->GetWidth(), m_pLayout->GetHeight()) : CSize(0, 0);
}

COutputObject* CPage::PickObject(int x, int y)
{
    // Of overlapping objects the first in the list wins.
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* o = static_cast<COutputObject*>(m_objects.GetNext(pos));
        if (o->IsPicked(CPoint(x, y)))
            return o;
    }
    return nullptr;
}

COutputObject* CPage::PickObject(int x, int y, UINT) { return PickObject(x, y); }

// Takes the object off the page without deleting it; from then on the page's destructor no longer
// frees it.
BOOL CPage::RemoveObject(COutputObject* obj)
{
    if (!obj)
        return FALSE;
    POSITION pos = m_objects.Find(obj);
    if (!pos)
        return FALSE;
    m_objects.RemoveAt(pos);
    return TRUE;
}

BOOL CPage::RemoveObject(int x, int y) { return RemoveObject(PickObject(x, y)); }

BOOL CPage::IsObjectOnPage(COutputObject* obj) const { return obj && m_objects.Find(obj) != nullptr; }

// Changes nothing and just tells whether the page holds objects.
BOOL CPage::DeleteAllGrips() { return !m_objects.IsEmpty(); }
