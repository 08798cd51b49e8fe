/*
 * Draws the closing block of a page from its stored rectangle: a rule along the top edge, a truss
 * emblem at the left and three fixed text lines beside it. Only the rectangle and the text go
 * through the archive.
 */
#include "pages/footer.h"
#include "pages/outputobject.h"

#include "afx/archive.h"
#include "qvbas/outputmodel.h"

IMPLEMENT_SERIAL(CFooter, CObject, 1)

namespace {

const char* const kOwnerLines[3] = {"Halcor Software", "Abteilung Tragwerksplanung", "Tramelo"};

} // namespace

// Page y is negative downwards, so top -2500 and bottom -2650 make a height of 150.
CFooter::CFooter() : m_rect(5, -2500, 1745, -2650), m_strText(kOwnerLines[0]) {}

CFooter::~CFooter() = default;

BOOL CFooter::Draw(CDC* dc, double f, int /*mode*/)
{
    if (!dc)
        return FALSE;
    const double l = m_rect.left, t = m_rect.top;
    ::MoveTo(dc, f, l, t);
    ::DrawTo(dc, f, m_rect.right, t);

    // The emblem: a truss of twenty diagonals, its end post and bottom chord.
    ::MoveTo(dc, f, l + 30, t - 30);
    // Odd steps go down to t - 120, even ones up to t - 30. The twentieth ends at l + 30 + 240 = l
    // + 270, where the end post begins.
    for (int i = 1; i <= 20; ++i)
        ::DrawTo(dc, f, l + 30 + 12 * i, (i % 2) ? t - 120 : t - 30);
    ::DrawTo(dc, f, l + 270, t - 120);
    ::DrawTo(dc, f, l + 30, t - 120);

    for (int i = 0; i < 3; ++i)
        ::TextOut(dc, f, l + 300, t - 30 * (i + 1) * f, 25 * f, 0, CString(kOwnerLines[i]));
    return TRUE;
}

void CFooter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << static_cast<int>(m_rect.top) << static_cast<int>(m_rect.left)
           << static_cast<int>(m_rect.right) << static_cast<int>(m_rect.bottom);
    } else {
        ar >> m_strText >> m_rect.top >> m_rect.left >> m_rect.right >> m_rect.bottom;
        PagesCheckCoord(ar, {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom});
    }
}
