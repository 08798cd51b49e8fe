// Menus kept by the layer; Qt menus are built from them when shown.
#include "ui/menu.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <QAction>
#include <QMenu>

#include <cstring>
#include <memory>
#include <unordered_map>

namespace {
struct MenuData;
// Lookups tell a popup by its non-null sub, not by its flags; its id then plays no part in a
// search by command.
struct Item {
    UINT flags = 0;
    UINT id = 0;
    CString text;
    HMENU sub = nullptr;
};
struct MenuData {
    bool popup = false;
    std::vector<Item> items;
    std::unique_ptr<CMenu> wrapper; // the object FromHandle hands out
};
// Live menus by handle. A handle missing here counts as dead, which is how the methods below
// notice a null or stale one. The table owns the data behind its raw pointers until destroyMenu
// frees it.
std::unordered_map<HMENU, MenuData*>& table()
{
    static std::unordered_map<HMENU, MenuData*> t;
    return t;
}
// Handles are counter values, not addresses: the first menu gets 0x10, the second 0x11. Zero is
// therefore no live handle, and the value of a destroyed menu does not pass to the next one
// created.
std::uintptr_t g_next = 0x10;

// Wrappers of destroyed menus stay valid for whoever still holds them, as
// the framework's handle objects do; they are freed when the program ends.
std::vector<std::unique_ptr<CMenu>>& orphans()
{
    static std::vector<std::unique_ptr<CMenu>> o;
    return o;
}

MenuData* data(HMENU h)
{
    auto it = table().find(h);
    return it == table().end() ? nullptr : it->second;
}

HMENU newMenu(bool popup)
{
    auto* d = new MenuData;
    d->popup = popup;
    HMENU h = reinterpret_cast<HMENU>(g_next++);
    table()[h] = d;
    return h;
}

void destroyMenu(HMENU h)
{
    MenuData* d = data(h);
    if (!d)
        return;
    // Erased before the recursion, so a handle met again further down is no longer found and the
    // call returns at once instead of freeing the data twice.
    table().erase(h);
    for (Item& it : d->items)
        if (it.sub)
            destroyMenu(it.sub);
    // The delete below also destroys a wrapper still held here. With its handle cleared, that
    // destructor has nothing left to tear down.
    if (d->wrapper)
        d->wrapper->m_hMenu = nullptr;
    delete d;
}

// Position of an item by command (searching popups) or by position.
Item* findItem(HMENU h, UINT n, UINT flags, HMENU* owner = nullptr, int* pos = nullptr)
{
    MenuData* d = data(h);
    if (!d)
        return nullptr;
    // By position, n counts from 0 within this one menu; nested popups are not searched. With
    // three items, 2 is the last valid position and 3 gives null.
    if (flags & MF_BYPOSITION) {
        if (n >= d->items.size())
            return nullptr;
        if (owner)
            *owner = h;
        if (pos)
            *pos = static_cast<int>(n);
        // The pointer leads into the vector, so it holds until items are added to or removed from
        // that menu. The outputs owner and pos are written on a hit alone; on a miss the caller's
        // values stay.
        return &d->items[n];
    }
    for (size_t i = 0; i < d->items.size(); ++i) {
        Item& it = d->items[i];
        // Popups and separators are passed over, so neither is reachable by command, even if its
        // stored id equals n.
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == n) {
            if (owner)
                *owner = h;
            if (pos)
                *pos = static_cast<int>(i);
            return &it;
        }
        // Depth first: a match inside an earlier popup wins over a later item of this menu. In
        // that case owner names the nested menu, and pos counts within it.
        if (it.sub)
            if (Item* r = findItem(it.sub, n, flags, owner, pos))
                return r;
    }
    return nullptr;
}

HMENU build(const MenuTemplateItem& t, bool popup)
{
    HMENU h = newMenu(popup);
    // This pointer stays good while the recursion below adds menus: the table may rehash, but the
    // data is a separate heap object.
    MenuData* d = data(h);
    for (const MenuTemplateItem& c : t.items) {
        Item it;
        it.flags = c.flags;
        it.id = c.id;
        it.text = c.text;
        // The flag decides whether children are built; a template entry without MF_POPUP gets no
        // submenu even if it lists items.
        if (c.flags & MF_POPUP)
            it.sub = build(c, true);
        d->items.push_back(it);
    }
    return h;
}

QString qtText(const CString& s)
{
    QString t = QString::fromUtf8(s.GetString());
    // The text after a tab is the shortcut column of a Windows menu: "Open\tCtrl+O" becomes
    // "Open". The stored text keeps both parts.
    int tab = t.indexOf('\t');
    if (tab >= 0)
        t = t.left(tab);
    return t;
}

// Copies the menu into q, recursing for popups. The click handlers write through chosen, so that
// variable must outlive q and its submenus.
void fillQMenu(QMenu* q, HMENU h, UINT* chosen)
{
    MenuData* d = data(h);
    if (!d)
        return;
    for (const Item& it : d->items) {
        if (it.flags & MF_SEPARATOR) {
            q->addSeparator();
        } else if (it.sub) {
            QMenu* sub = q->addMenu(qtText(it.text));
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            fillQMenu(sub, it.sub, chosen);
        } else {
            QAction* a = q->addAction(qtText(it.text));
            a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            // Checkable just when checked now, so unchecked items show no empty box. Qt may toggle
            // the action on a click, but the stored flags stay as they were.
            a->setCheckable((it.flags & MF_CHECKED) != 0);
            a->setChecked((it.flags & MF_CHECKED) != 0);
            // The id is copied for the handler, which then does not depend on the item staying
            // where it is in the vector.
            UINT id = it.id;
            QObject::connect(a, &QAction::triggered, [chosen, id] { *chosen = id; });
        }
    }
}
} // namespace

BOOL AfxIsMenu(HMENU h) { return data(h) != nullptr; }

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    // An object that still holds a handle destroys the menu with it, also after Attach. Call
    // Detach first if the menu is to live on.
    if (m_hMenu) {
        MenuData* d = data(m_hMenu);
        if (d && d->wrapper.get() == this) {
            // This object is the one the menu data owns, so ownership is given up to keep it from
            // being deleted a second time. The menu itself stays, and a later FromHandle makes a
            // new wrapper.
            d->wrapper.release();
            return;
        }
        DestroyMenu();
    }
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuData* d = data(hMenu);
    if (!d)
        return nullptr;
    // Made on first request and then kept, so repeated calls for a live handle return the same
    // object.
    if (!d->wrapper) {
        d->wrapper = std::make_unique<CMenu>();
        d->wrapper->m_hMenu = hMenu;
    }
    return d->wrapper.get();
}

BOOL CMenu::CreateMenu()
{
    // An object that already holds a menu refuses a new one; overwriting the handle would leave
    // the old menu without its holder.
    if (m_hMenu)
        return FALSE;
    m_hMenu = newMenu(false);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = newMenu(true);
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const MenuTemplateItem* t = AfxFindMenu(nIDResource);
    return t ? LoadMenuIndirect(*t) : FALSE;
}

BOOL CMenu::LoadMenuIndirect(const MenuTemplateItem& bar)
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = build(bar, false);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    HMENU h = m_hMenu;
    MenuData* d = data(h);
    // If this object is the menu's own wrapper, deleting the data would delete it in the middle of
    // this call. It must move to the orphans before destroyMenu runs.
    if (d && d->wrapper.get() == this)
        orphans().push_back(std::move(d->wrapper));
    m_hMenu = nullptr;
    destroyMenu(h);
    return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Takes over live handles alone. Other objects with the same handle are not told, and
    // whichever is destroyed first takes the menu along.
    if (m_hMenu || !data(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

UINT CMenu::GetMenuItemCount() const
{
    MenuData* d = data(m_hMenu);
    // A dead handle gives 0xFFFFFFFF, which is distinct from the 0 of an empty menu.
    return d ? static_cast<UINT>(d->items.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuData* d = data(m_hMenu);
    if (!d || nPos < 0 || nPos >= static_cast<int>(d->items.size()))
        return static_cast<UINT>(-1);
    const Item& it = d->items[static_cast<size_t>(nPos)];
    if (it.sub)
        return static_cast<UINT>(-1);
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    MenuData* d = data(m_hMenu);
    if (!d || nPos < 0 || nPos >= static_cast<int>(d->items.size()))
        return nullptr;
    // For an ordinary item sub is null, which the table does not contain, so FromHandle answers
    // null for it as well.
    return FromHandle(d->items[static_cast<size_t>(nPos)].sub);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    Item* it = findItem(m_hMenu, nID, nFlags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT s = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
    if (it->sub)
        s |= (GetSubMenu(0) ? 0 : 0);
    return s;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    Item* it = findItem(m_hMenu, nIDItem, nFlags);
    // A missing item empties the string and returns 0, the same result as for an item without
    // text.
    rString = it ? it->text : CString();
    return rString.GetLength();
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    if (!lpString || nMaxCount <= 0)
        return s.GetLength();
    // One place is kept for the terminator: with nMaxCount 5, "Open file" is cut to "Open" and 4
    // is returned. Without a usable buffer, the full length is returned instead.
    int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpString, s.GetString(), static_cast<size_t>(n));
    lpString[n] = '\0';
    return n;
}

static Item makeItem(UINT nFlags, UINT_PTR nID, LPCTSTR text)
{
    Item it;
    // MF_BYPOSITION says how the caller's position is to be read and is no property of the item,
    // so it is not stored.
    it.flags = nFlags & ~(MF_BYPOSITION);
    if (nFlags & MF_POPUP) {
        // For a popup the id argument carries the submenu's handle.
        it.sub = reinterpret_cast<HMENU>(nID);
        if (MenuData* d = data(it.sub))
            d->popup = true;
    } else {
        it.id = static_cast<UINT>(nID);
    }
    it.text = (nFlags & MF_SEPARATOR) ? "" : (text ? text : "");
    return it;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* d = data(m_hMenu);
    if (!d)
        return FALSE;
    // Checked before the item is made, so that a dead handle does not enter the list as a submenu.
    if ((nFlags & MF_POPUP) && !data(reinterpret_cast<HMENU>(nIDNewItem)))
        return FALSE;
    d->items.push_back(makeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* d = data(m_hMenu);
    if (!d)
        return FALSE;
    if ((nFlags & MF_POPUP) && !data(reinterpret_cast<HMENU>(nIDNewItem)))
        return FALSE;
    HMENU owner = m_hMenu;
    int pos = static_cast<int>(d->items.size());
    // A position of -1 appends without a search. Otherwise the new item goes before the one found,
    // which by command may lie in a nested popup. A position past the end appends too, while an
    // unknown command fails.
    if (nPosition != static_cast<UINT>(-1) && !findItem(m_hMenu, nPosition, nFlags, &owner, &pos)) {
        if (!(nFlags & MF_BYPOSITION))
            return FALSE;
        pos = static_cast<int>(d->items.size());
    }
    MenuData* od = data(owner);
    od->items.insert(od->items.begin() + pos, makeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    Item* it = findItem(m_hMenu, nPosition, nFlags);
    if (!it)
        return FALSE;
    HMENU oldSub = it->sub;
    // The new item replaces the old one whole: check and grey marks not given again in nFlags are
    // lost.
    Item n = makeItem(nFlags, nIDNewItem, lpszNewItem);
    // The replaced submenu is destroyed unless the new item carries the same handle, as when a
    // popup is merely renamed.
    if (oldSub && oldSub != n.sub)
        destroyMenu(oldSub);
    *it = n;
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    HMENU owner = nullptr;
    int pos = 0;
    if (!findItem(m_hMenu, nPosition, nFlags, &owner, &pos))
        return FALSE;
    auto& v = data(owner)->items;
    // Takes out the line but leaves a submenu alive in the table, so its handle can be added
    // elsewhere. DeleteMenu destroys it.
    v.erase(v.begin() + pos);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    HMENU owner = nullptr;
    int pos = 0;
    Item* it = findItem(m_hMenu, nPosition, nFlags, &owner, &pos);
    if (!it)
        return FALSE;
    // Read before the erase, after which the item pointer is no longer valid.
    HMENU sub = it->sub;
    auto& v = data(owner)->items;
    v.erase(v.begin() + pos);
    if (sub)
        destroyMenu(sub);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nID, UINT nEnable)
{
    // The one argument carries both the lookup mode and the new state, and the state bits are
    // masked out below.
    Item* it = findItem(m_hMenu, nID, nEnable);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nID, UINT nCheck)
{
    Item* it = findItem(m_hMenu, nID, nCheck);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    BOOL any = FALSE;
    // With 10 to 12 and item 11, 10 and 12 lose their mark and 11 gets it. Numbers without an item
    // are skipped, and one hit is enough for TRUE.
    for (UINT id = nIDFirst; id <= nIDLast; ++id)
        if (CheckMenuItem(id, (nFlags & MF_BYPOSITION) | (id == nIDItem ? MF_CHECKED : MF_UNCHECKED)) !=
            static_cast<UINT>(-1))
            any = TRUE;
    return any;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    if (!data(m_hMenu))
        return FALSE;
    // Sent synchronously before the items are read, so the owner can still grey, check or change
    // them for this showing.
    if (pWnd && pWnd->m_hWnd)
        pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
    // Zero stands for dismissed, so an item with id 0 cannot be told from no choice.
    UINT chosen = 0;
    {
        CModalScope modal;
        if (AfxIsHeadless()) {
            CString first;
            if (GetMenuItemCount() > 0)
                GetMenuString(0, first, MF_BYPOSITION);
            CModalAnswer a = AfxScript().Take(CModalAnswer::PopupMenu, "Kontextmenü „" + first + "“");
            chosen = a.command;
            if (chosen) {
                UINT state = GetMenuState(chosen, MF_BYCOMMAND);
                // A grey or missing item cannot be chosen.
                if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)))
                    AfxHeadlessFail("Headless-Lauf: der Menüpunkt ist nicht wählbar.");
            }
        } else {
            AfxEnsureQtApp();
            QMenu q;
            fillQMenu(&q, m_hMenu, &chosen);
            QPoint at(x, y);
            // x marks the middle or the right edge instead of the left. For x 400 and a menu 120
            // wide, it opens at 340 or 280.
            if (nFlags & TPM_CENTERALIGN)
                at.rx() -= q.sizeHint().width() / 2;
            else if (nFlags & TPM_RIGHTALIGN)
                at.rx() -= q.sizeHint().width();
            q.exec(at);
        }
    }
    // With TPM_RETURNCMD the caller gets the id and nothing is posted; otherwise the owner
    // receives WM_COMMAND later through its queue.
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && pWnd && pWnd->m_hWnd)
        pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen != 0;
}


namespace {
std::unordered_map<UINT, QImage>& CommandImages()
{
    static std::unordered_map<UINT, QImage> images;
    return images;
}
} // namespace

void AfxSetCommandImage(UINT nID, const QImage& image)
{
    if (image.isNull())
        CommandImages().erase(nID);
    else
        CommandImages()[nID] = image;
}

const QImage* AfxFindCommandImage(UINT nID)
{
    auto it = CommandImages().find(nID);
    // The pointer leads into the map. Adding other images does not move it, but removing this
    // command's image ends it, and setting a new one changes what it shows.
    return it == CommandImages().end() ? nullptr : &it->second;
}
