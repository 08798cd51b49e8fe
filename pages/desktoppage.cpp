/*
 * Forwards drawing, picking and editing to the current page and adds a screen offset. Without a
 * page these calls do nothing and return FALSE or null.
 */
#include "pages/desktoppage.h"

#include "gdi/dc.h"
#include "pages/outputobject.h"
#include "pages/page.h"

CDesktopPage::CDesktopPage(CPage* page) { SwitchPage(page); }

void CDesktopPage::MoveOffset(int dx, int dy)
{
    // The sum is formed in long long, so it cannot overflow before it is clamped to the int range.
    m_nXOffset = AfxClampInt(static_cast<long long>(m_nXOffset) + dx);
    m_nYOffset = AfxClampInt(static_cast<long long>(m_nYOffset) + dy);
}

BOOL CDesktopPage::Draw(CDC* dc, double factor)
{
    if (!m_pPage || !dc)
        return FALSE;
    // An offset of 50 at factor 0.5 gives a window origin of 25.
    if (!dc->IsPrinting())
        dc->SetWindowOrg(static_cast<int>(m_nXOffset * factor), static_cast<int>(m_nYOffset * factor));
    m_pPage->Draw(dc, factor, 0);
    return TRUE;
}

COutputObject* CDesktopPage::PickObject(int x, int y) { return m_pPage ? m_pPage->PickObject(x, y) : nullptr; }

COutputObject* CDesktopPage::PickObject(int x, int y, UINT flags)
{
    return m_pPage ? m_pPage->PickObject(x, y, flags) : nullptr;
}

BOOL CDesktopPage::RemoveObject(COutputObject* obj) { return m_pPage ? m_pPage->RemoveObject(obj) : FALSE; }

BOOL CDesktopPage::AddObject(COutputObject* obj)
{
    if (!obj || !m_pPage)
        return FALSE;
    m_pPage->AddObject(obj);
    return TRUE;
}
