/*
 * Draws a page's heading: a rule along the bottom edge of its rectangle and the page number at the
 * horizontal middle. The number and rectangle are set at construction or read from the archive.
 */
#include "pages/header.h"
#include "pages/outputobject.h"

#include "afx/archive.h"
#include "afx/cstring.h"
#include "qvbas/outputmodel.h"

IMPLEMENT_SERIAL(CHeader, CObject, 1)

CHeader::CHeader() : m_rect(5, -5, 1745, -150), m_nNumber(0) {}

CHeader::CHeader(int number) : m_rect(5, -5, 1745, -150), m_nNumber(number) {}

CHeader::~CHeader() = default;

BOOL CHeader::Draw(CDC* dc, double f, int /*mode*/)
{
    if (!dc)
        return FALSE;
    ::MoveTo(dc, f, m_rect.left, m_rect.bottom);
    ::DrawTo(dc, f, m_rect.right, m_rect.bottom);
    CString text;
    // Padded to three places, so numbers up to 999 give a text of equal length.
    text.Format("Seite %3d", static_cast<int>(m_nNumber));
    ::TextOut(dc, f, (m_rect.left + m_rect.right) / 2, m_rect.top - 35 * f, static_cast<int>(30 * f), 0, text);
    return TRUE;
}

// Top is stored before left, so reading must keep this order. Loaded coordinates are passed to
// PagesCheckCoord.
void CHeader::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_nNumber) << static_cast<int>(m_rect.top) << static_cast<int>(m_rect.left)
           << static_cast<int>(m_rect.right) << static_cast<int>(m_rect.bottom);
    } else {
        ar >> m_nNumber >> m_rect.top >> m_rect.left >> m_rect.right >> m_rect.bottom;
        PagesCheckCoord(ar, {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom});
    }
}
