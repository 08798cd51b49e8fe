/*
 * Keeps the paper size and margins of output pages, draws the paper's outline and loads and stores
 * the six values. Coordinates are page units with y falling downwards, so tops and bottoms are
 * drawn at negative positions.
 */
#include "pages/pagelayout.h"
#include "pages/outputobject.h"

#include "afx/archive.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "qvbas/outputmodel.h"

#include <algorithm>
#include <climits>

IMPLEMENT_SERIAL(CPageLayout, CObject, 1)

CPageLayout::CPageLayout() : m_nWidth(0), m_nHeight(0), m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0) {}

CPageLayout::CPageLayout(int /*format*/, BOOL upright)
    : m_nWidth(upright ? 2000 : 2870),
      m_nHeight(upright ? 2870 : 2000),
      m_nLeft(200),
      m_nTop(100),
      m_nRight(50),
      m_nBottom(100)
{
}

CPageLayout::~CPageLayout() = default;

BOOL CPageLayout::Draw(CDC* dc, double f, int /*mode*/)
{
    if (!dc)
        return FALSE;
    // An upright page of 2000 x 2870 gets its margin frame from (200, -100) to (1950, -2770).
    const double w = m_nWidth, h = m_nHeight;
    if (!dc->IsPrinting()) {
        CPen shadow(PS_SOLID, 5, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&shadow);
        ::MoveTo(dc, f, w + 5, -5);
        ::DrawTo(dc, f, w + 5, -5 - h);
        ::DrawTo(dc, f, 5, -5 - h);
        // The pen must leave the DC before it is destroyed at the end of the block.
        dc->SelectObject(old);
    } else {
        dc->SetWindowOrg(0, 0);
    }
    ::MoveTo(dc, f, m_nLeft, -m_nTop);
    ::DrawTo(dc, f, w - m_nRight, -m_nTop);
    ::DrawTo(dc, f, w - m_nRight, m_nBottom - h);
    ::DrawTo(dc, f, m_nLeft, m_nBottom - h);
    ::DrawTo(dc, f, m_nLeft, -m_nTop);
    return TRUE;
}

BOOL CPageLayout::Properties() { return FALSE; }

void CPageLayout::SetOrg(CDC* dc) const
{
    if (!dc)
        return;
    // The result is formed in 64 bits and clamped, since extreme origins or margins would overflow
    // an int.
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    const CPoint org = dc->GetWindowOrg();
    dc->SetWindowOrg(clamp(static_cast<long long>(org.x) - m_nLeft), clamp(static_cast<long long>(org.y) + m_nTop));
}

void CPageLayout::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_nWidth) << static_cast<int>(m_nHeight) << static_cast<int>(m_nLeft)
           << static_cast<int>(m_nTop) << static_cast<int>(m_nRight) << static_cast<int>(m_nBottom);
    } else {
        // Read in the order of writing; the values are checked once all six are in.
        ar >> m_nWidth >> m_nHeight >> m_nLeft >> m_nTop >> m_nRight >> m_nBottom;
        PagesCheckCoord(ar, {m_nWidth, m_nHeight, m_nLeft, m_nTop, m_nRight, m_nBottom});
    }
}
