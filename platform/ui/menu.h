#pragma once
// Menus: menu bars and popups from resource templates or built at run time,
// with grey, checked and renamed items; popups tracked at a screen point.
#include "afx/cstring.h"
#include "afx/object.h"
#include "ui/resources.h"

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }
    // A wrapper the layer keeps for the handle (nullptr for dead handles).
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuIndirect(const MenuTemplateItem& bar);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    UINT GetMenuItemCount() const;
    // -1 for popups and bad positions, 0 for separators.
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), 0xFFFFFFFF when absent.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetDefaultItem(UINT, BOOL = FALSE) { return TRUE; }

    // Shows the popup (scripted in headless runs), sends WM_INITMENUPOPUP to
    // the owner first, and posts the chosen command to the owner, or returns
    // it with TPM_RETURNCMD. 0 when dismissed.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

BOOL AfxIsMenu(HMENU h);

// Images shown beside menu items of the same command (a frame takes them
// from its toolbars); a null image removes one.
void AfxSetCommandImage(UINT nID, const QImage& image);
const QImage* AfxFindCommandImage(UINT nID);
