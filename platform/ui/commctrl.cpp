// Common controls on Qt item widgets.
#include "ui/commctrl.h"
#include "ui/resources.h"
#include "ui/wndimpl.h"

#include <QCursor>
#include <QFile>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QListView>
#include <QPointer>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>

#include <unordered_map>

namespace {
// Item data sits in column 0 under these roles. Tree items carry all four; list rows carry only
// the data and image roles, because a row is addressed by its index and its state is read from the
// widget.
constexpr int kHandleRole = Qt::UserRole + 10;
constexpr int kDataRole = Qt::UserRole + 11;
constexpr int kStateRole = Qt::UserRole + 12;
constexpr int kImageRole = Qt::UserRole + 13;

// What one tree window needs beyond its widget. The items map turns handle numbers into Qt items,
// which the widget owns, so an entry must go before its item is deleted. The image lists are the
// caller's: they are dereferenced whenever an item's look is applied and are not deleted here.
struct TreeState {
    std::unordered_map<intptr_t, QTreeWidgetItem*> items;
    CImageList* normal = nullptr;
    CImageList* state = nullptr;
    HTREEITEM selected = nullptr;
};
// Entries are made when the widget is created and erased on WM_DESTROY. Being a local static, the
// map is built at the first call, whatever the order of other static objects.
std::unordered_map<HWND, TreeState>& trees()
{
    static std::unordered_map<HWND, TreeState> t;
    return t;
}
// One counter serves the trees of all windows. It starts at 1 so that no handle equals null, and
// it only counts up, so the handle of a deleted item is not given to a later one.
intptr_t g_nextItem = 1;

// A list control in large-icon view: its items are shown by a list view in
// icon mode over the same model, laid over the report widget.
struct ListState {
    // Remembered in report view too, but rows draw from it only while the icon view exists.
    CImageList* normal = nullptr;
    // Created by SetImageList as a child of the report widget, so Qt deletes it together with that
    // widget.
    QListView* icons = nullptr;
};
std::unordered_map<HWND, ListState>& lists()
{
    static std::unordered_map<HWND, ListState> l;
    return l;
}

// Keeps the icon view as large as the control.
class FitFilter : public QObject {
public:
    // Installed on the report widget; the guarded pointer turns null if the icon view is destroyed
    // first, and a resize then does nothing.
    FitFilter(QWidget* over, QObject* parent) : QObject(parent), m_over(over) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && m_over)
            m_over->setGeometry(static_cast<QWidget*>(o)->rect());
        // The event is only observed; returning true would keep the resize from the widget itself.
        return false;
    }

private:
    QPointer<QWidget> m_over;
};

// The mouse's place, for handlers of a click that Qt reports without one.
void noteCursor(HWND h, QWidget* w)
{
    // The position passes through client coordinates so that the stored cursor is in the
    // coordinates ClientToScreen yields, the same ones that handlers convert back from.
    if (CWnd* wnd = CWnd::FromHandle(h)) {
        QPoint p = w->mapFromGlobal(QCursor::pos());
        CPoint s(p.x(), p.y());
        wnd->ClientToScreen(&s);
        SetCursorPos(s.x, s.y);
    }
}

// Texts cross between the two string types as UTF-8, and a null pointer becomes an empty string.
QString q(const char* s) { return QString::fromUtf8(s ? s : ""); }
CString c(const QString& s) { return CString(s.toUtf8().toStdString()); }

// A view's window seen as its control: a tree or list view is not itself a
// control object, so it answers through the control it aliases.
CTreeCtrl* asTree(CWnd* w)
{
    // The view test must come first, since a tree view is not a CTreeCtrl. The final cast is
    // unchecked, so callers pass only windows whose kind is a tree.
    if (w->IsKindOf(RUNTIME_CLASS(CTreeView)))
        return &static_cast<CTreeView*>(w)->GetTreeCtrl();
    return static_cast<CTreeCtrl*>(w);
}

CListCtrl* asList(CWnd* w)
{
    if (w->IsKindOf(RUNTIME_CLASS(CListView)))
        return &static_cast<CListView*>(w)->GetListCtrl();
    return static_cast<CListCtrl*>(w);
}

// Fills the header and sends it to the parent synchronously; a window without data or parent sends
// nothing. Callers pass the header at the start of a larger structure, which the handler casts
// back. That structure lives on the caller's stack, so the handler must not keep the pointer.
void sendNotify(HWND from, UINT code, NMHDR* nm)
{
    WndData* d = AfxWndData(from);
    if (!d || !d->parent)
        return;
    nm->hwndFrom = from;
    nm->idFrom = d->id;
    nm->code = code;
    ::SendMessage(d->parent, WM_NOTIFY, d->id, reinterpret_cast<LPARAM>(nm));
}

// Mouse presses on a tree go through the window's messages, so a view on
// the tree sees them before the control's default processing.
class TreeMouse : public QObject {
public:
    TreeMouse(HWND h, QObject* parent) : QObject(parent), m_h(h) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        // A true result ends the event here and the widget does not see it; false lets Qt process
        // it as usual.
        return w && AfxQueueControlMouse(m_h, w, e);
    }

private:
    HWND m_h;
};

// While this is above zero, the Qt handlers for changed tree items, list selections and tabs
// return without notifying. Changes made by the program's own calls thus stay silent. It is a
// counter rather than a flag so that guarded calls can nest, and it covers the controls of all
// windows at once.
int guard = 0;
struct Guard {
    Guard() { ++guard; }
    ~Guard() { --guard; }
};
} // namespace

// ---- image list

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    // Creating again discards the images held so far. The size is at least 1 x 1, so icons can be
    // scaled to it even when zero was passed.
    m_images.clear();
    m_size = CSize(std::max(1, cx), std::max(1, cy));
    m_bCreated = true;
    return TRUE;
}

// Cuts the bitmap into images cx wide and as high as the strip. A strip 50 wide with cx 16 gives
// images at 0, 16 and 32; the last 2 columns do not fill an image and are dropped.
BOOL CImageList::Create(UINT nBitmapID, int cx, int, COLORREF crMask)
{
    const QImage* strip = AfxFindBitmap(nBitmapID);
    if (!strip || cx <= 0)
        return FALSE;
    Create(cx, strip->height(), ILC_MASK, 0, 0);
    for (int x = 0; x + cx <= strip->width(); x += cx)
        Add(strip->copy(x, 0, cx, strip->height()), crMask);
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    m_images.clear();
    m_bCreated = false;
    return TRUE;
}

int CImageList::Add(const QImage& image, COLORREF crMask)
{
    // Create must have run first: before it, or after DeleteImageList, adding is refused with -1.
    if (!m_bCreated || image.isNull())
        return -1;
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    if (crMask != CLR_NONE_VALUE) {
        // The colour is rebuilt channel by channel because COLORREF keeps red in the low byte and
        // QRgb keeps it in the third. The comparison leaves alpha out, so a pixel of the mask
        // colour matches at any opacity and becomes fully transparent.
        QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (mask & 0xFFFFFF))
                    img.setPixel(x, y, 0);
    }
    m_images.push_back(img);
    return static_cast<int>(m_images.size()) - 1;
}

int CImageList::Add(HICON hIcon)
{
    auto* img = static_cast<QImage*>(hIcon);
    if (!img || img->isNull())
        return -1;
    // The list's size, as the platform made every icon it took.
    if (img->width() != m_size.cx || img->height() != m_size.cy)
        return Add(img->scaled(m_size.cx, m_size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Add(*img);
}

// Index -1 empties the list but leaves it created, so images can still be added. Removing one
// image moves the later ones down by one; indexes that items have stored are not adjusted.
BOOL CImageList::Remove(int i)
{
    if (i == -1) {
        m_images.clear();
        return TRUE;
    }
    if (i < 0 || i >= GetImageCount())
        return FALSE;
    m_images.erase(m_images.begin() + i);
    return TRUE;
}

// An index out of range gives null, which the callers draw as no icon; list rows without an image
// rely on this with -1. The pointer leads into the list's own storage, so use it at once and do
// not hold it across changes to the list.
const QImage* CImageList::GetImage(int i) const
{
    return (i >= 0 && i < GetImageCount()) ? &m_images[static_cast<size_t>(i)] : nullptr;
}

// ---- widgets of the kinds

QWidget* AfxCreateCommonControlWidget(CWnd* wnd, QWidget* parent)
{
    // Builds the Qt widget for the window's kind, and returns null for a kind not handled here.
    // The signal handlers capture the window handle instead of the object and look the object up
    // when the signal comes, so they do not depend on wnd staying alive.
    WndData* d = wnd->m_pData;
    HWND h = d->h;
    if (d->kind == "SysTreeView32") {
        auto* t = new QTreeWidget(parent);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setRootIsDecorated((d->style & TVS_LINESATROOT) != 0);
        // Item images are the image list's size (16 x 16 until one is set),
        // so that hit tests know where the image ends and the label starts.
        t->setIconSize(QSize(16, 16));
        // Qt delivers an item view's mouse events to its viewport, so a filter on the tree itself
        // would miss them.
        t->viewport()->installEventFilter(new TreeMouse(h, t));
        // Item calls find their tree through this entry; without it InsertItem returns null and
        // the other lookups find nothing.
        trees()[h] = TreeState{};
        QObject::connect(t, &QTreeWidget::currentItemChanged, [h](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            // Only unguarded changes get through: the user's, and those of SelectItem, which holds
            // no guard. Either item may be null, as when the selection starts or ends empty.
            if (guard)
                return;
            NMTREEVIEW nm{};
            nm.itemNew.hItem = now ? reinterpret_cast<HTREEITEM>(now->data(0, kHandleRole).value<qlonglong>()) : nullptr;
            nm.itemOld.hItem = before ? reinterpret_cast<HTREEITEM>(before->data(0, kHandleRole).value<qlonglong>()) : nullptr;
            sendNotify(h, TVN_SELCHANGED, &nm.hdr);
        });
        // The mouse's place goes with the notification, as a click's message carries it.
        auto stampCursor = [h, t] { noteCursor(h, t); };
        QObject::connect(t, &QTreeWidget::itemClicked, [h, stampCursor](QTreeWidgetItem*, int) {
            stampCursor();
            NMHDR nm{};
            sendNotify(h, NM_CLICK, &nm);
        });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, [h, stampCursor](QTreeWidgetItem*, int) {
            stampCursor();
            NMHDR nm{};
            sendNotify(h, NM_DBLCLK, &nm);
        });
        // With this policy Qt emits a signal where it would otherwise offer its own menu. The
        // cursor is moved before NM_RCLICK goes out, so a handler that opens a menu at the cursor
        // finds the place of the click.
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(t, &QWidget::customContextMenuRequested, [h](const QPoint& p) {
            if (CWnd* w = CWnd::FromHandle(h)) {
                CPoint s(p.x(), p.y());
                w->ClientToScreen(&s);
                SetCursorPos(s.x, s.y);
            }
            NMHDR nm{};
            sendNotify(h, NM_RCLICK, &nm);
        });
        return t;
    }
    if (d->kind == "SysListView32") {
        auto* t = new QTreeWidget(parent);
        t->setRootIsDecorated(false);
        // Columns come from InsertColumn; a row inserted before any column exists makes the first
        // one itself.
        t->setColumnCount(0);
        t->setSelectionMode((d->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
        t->header()->setSectionsClickable(!(d->style & LVS_NOSORTHEADER));
        t->header()->setStretchLastSection(false);
        // A header click does not sort anything here. It becomes LVN_COLUMNCLICK, and the parent
        // decides whether to call SortItems.
        QObject::connect(t->header(), &QHeaderView::sectionClicked, [h](int col) {
            if (CWnd* w = CWnd::FromHandle(h))
                asList(w)->ClickColumn(col);
        });
        // Qt reports the selection as a whole, without naming a row, so handlers must ask the
        // control which rows are now selected.
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, [h] {
            if (guard)
                return;
            NMLISTVIEW nm{};
            nm.uChanged = LVIF_STATE;
            sendNotify(h, LVN_ITEMCHANGED, &nm.hdr);
        });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, [h](QTreeWidgetItem*, int) {
            NMHDR nm{};
            sendNotify(h, NM_DBLCLK, &nm);
        });
        return t;
    }
    if (d->kind == "SysTabControl32") {
        auto* t = new QTabBar(parent);
        // Sent after the tab has changed. ChooseTab asks the parent beforehand with
        // TCN_SELCHANGING and sends this notification itself, because SetCurSel is guarded.
        QObject::connect(t, &QTabBar::currentChanged, [h](int) {
            if (guard)
                return;
            NMHDR nm{};
            sendNotify(h, TCN_SELCHANGE, &nm);
        });
        return t;
    }
    return nullptr;
}

// The width items' icons are drawn at: the view's icon size, else the style's small icon.
static int iconWidth(const QTreeWidget* t)
{
    return t->iconSize().isValid() ? t->iconSize().width() : t->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, t);
}

// Tree and list controls both use a QTreeWidget, so this serves both. It gives null when the
// window has no data, or when its widget is gone or of another class; callers treat that as
// failure.
static QTreeWidget* treeOf(const CWnd* w)
{
    return w && w->m_pData ? qobject_cast<QTreeWidget*>(w->m_pData->widget.data()) : nullptr;
}

// Default processing of mouse messages sent to tree and list windows.
bool AfxCommonControlProc(CWnd* wnd, UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    WndData* d = wnd->m_pData;
    if (!d || (d->kind != "SysTreeView32" && d->kind != "SysListView32"))
        return false;
    // The stored state goes, but the message is reported as unhandled so that the normal
    // destruction continues. Erasing also keeps a later window with the same handle value from
    // inheriting the old lists.
    if (message == WM_DESTROY) {
        trees().erase(d->h);
        lists().erase(d->h);
        return false;
    }
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_LBUTTONDBLCLK)
        return false;
    *result = 0;
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (d->kind == "SysTreeView32") {
        CTreeCtrl* tree = asTree(wnd);
        UINT flags = 0;
        // The selection is changed before the click notification at the end, so a handler of
        // NM_CLICK that asks for the selected item gets the one just pressed.
        HTREEITEM hit = tree->HitTest(pt, &flags);
        if (hit && message == WM_LBUTTONDOWN && (flags & TVHT_ONITEM))
            tree->SelectItem(hit);
        // The button opens and closes the item, as a double click on it does.
        if (hit && ((message == WM_LBUTTONDOWN && (flags & TVHT_ONITEMBUTTON)) ||
                    (message == WM_LBUTTONDBLCLK && (flags & TVHT_ONITEM) && tree->ItemHasChildren(hit))))
            tree->Expand(hit, TVE_TOGGLE);
    } else if (QTreeWidget* t = treeOf(wnd)) {
        // The message position counts from the control's corner, but itemAt counts from the
        // viewport's, which starts below the header. With a header 20 high, a press at y 50 is
        // looked up at y 30.
        QPoint vp = t->viewport()->mapFrom(t, QPoint(pt.x, pt.y));
        QTreeWidgetItem* it = t->itemAt(vp);
        if (auto l = lists().find(d->h); l != lists().end() && l->second.icons) {
            QListView* v = l->second.icons;
            // A list view puts off its layout until it has to paint. Laying out first makes
            // indexAt answer from the current rows and sizes. Both views share one model, so the
            // row found is also the index of the top-level item.
            v->doItemsLayout();
            QModelIndex i = v->indexAt(v->viewport()->mapFrom(t, QPoint(pt.x, pt.y)));
            it = i.isValid() ? t->topLevelItem(i.row()) : nullptr;
        }
        if (it)
            if (message == WM_LBUTTONDOWN) {
                // Only a left press on a row alters the selection, and it leaves that row as the
                // only one selected. Other buttons and presses on empty space keep the selection
                // but are still notified below.
                t->clearSelection();
                it->setSelected(true);
                t->setCurrentItem(it);
            }
    }
    NMHDR nm{};
    HWND h = d->h;
    // The window's data is not touched after this call, since the handler may destroy the window.
    sendNotify(h, message == WM_LBUTTONDOWN ? NM_CLICK : message == WM_RBUTTONDOWN ? NM_RCLICK : NM_DBLCLK, &nm);
    return true;
}

// ---- tree control

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNCREATE(CTreeView, CView)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNCREATE(CListView, CView)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNCREATE(CHtmlView, CView)

namespace {
// The count test comes before the indexing because operator[] would create an empty entry, and the
// window would then pass for a tree.
TreeState* stateOf(const CWnd* w) { return w ? (trees().count(w->m_hWnd) ? &trees()[w->m_hWnd] : nullptr) : nullptr; }
// Handles are looked up as numbers and never dereferenced, so an old or foreign handle gives null
// instead of a dangling item.
QTreeWidgetItem* itemOf(const CWnd* w, HTREEITEM h)
{
    TreeState* s = stateOf(w);
    if (!s)
        return nullptr;
    auto it = s->items.find(reinterpret_cast<intptr_t>(h));
    return it == s->items.end() ? nullptr : it->second;
}
// The inverse of itemOf. Null stays null, so callers can pass a missing parent, child or sibling
// straight through.
HTREEITEM handleOf(QTreeWidgetItem* it)
{
    return it ? reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(it->data(0, kHandleRole).value<qlonglong>())) : nullptr;
}
// Removes an item and everything below it from the map. It must run while the items still exist:
// deleting a QTreeWidgetItem deletes its children too, and their map entries would be left
// pointing at freed memory.
void forget(TreeState* s, QTreeWidgetItem* it)
{
    for (int i = 0; i < it->childCount(); ++i)
        forget(s, it->child(i));
    s->items.erase(static_cast<intptr_t>(it->data(0, kHandleRole).value<qlonglong>()));
}
// Derives font and icon from the stored state and image number, so it must run again after either
// one or an image list changes.
void applyLook(const CWnd* w, QTreeWidgetItem* it)
{
    TreeState* s = stateOf(w);
    UINT state = it->data(0, kStateRole).toUInt();
    QFont f = it->font(0);
    f.setBold((state & TVIS_BOLD) != 0);
    it->setFont(0, f);
    // The state image number sits in bits 12 to 15: state 0x2010 is bold with state image 2.
    // Number 0 means no state image. When a state list is set and the number is not 0, the state
    // image is shown in place of the normal one, as the item has a single icon.
    UINT si = (state & TVIS_STATEIMAGEMASK) >> 12;
    const QImage* img = nullptr;
    if (s && s->state && si > 0)
        img = s->state->GetImage(static_cast<int>(si));
    else if (s && s->normal)
        img = s->normal->GetImage(it->data(0, kImageRole).toInt());
    it->setIcon(0, img ? QIcon(QPixmap::fromImage(*img)) : QIcon());
}
} // namespace

BOOL CTreeCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("SysTreeView32", "", s, r, p, id); }

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int img, int sel, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, img, sel, 0, 0, 0, parent, after);
}

// All insertions end here. The mask tells which arguments count; the rest are stored as zero or
// empty. Only the normal image is kept, and the argument for the selected image is not used.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int img, int, UINT state, UINT stateMask, LPARAM lParam,
                                HTREEITEM parent, HTREEITEM after)
{
    QTreeWidget* t = treeOf(this);
    TreeState* s = stateOf(this);
    if (!t || !s)
        return nullptr;
    // Null and TVI_ROOT both mean the top level. A parent handle that is not found refuses the
    // insertion rather than moving the item to the top.
    QTreeWidgetItem* p = (parent == TVI_ROOT || !parent) ? nullptr : itemOf(this, parent);
    if (parent && parent != TVI_ROOT && !p)
        return nullptr;
    Guard gd;
    auto* it = new QTreeWidgetItem;
    it->setText(0, q(mask & TVIF_TEXT ? text : ""));
    intptr_t h = g_nextItem++;
    it->setData(0, kHandleRole, QVariant::fromValue<qlonglong>(h));
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(mask & TVIF_PARAM ? static_cast<qulonglong>(lParam) : 0));
    it->setData(0, kStateRole, QVariant::fromValue<uint>(mask & TVIF_STATE ? (state & stateMask) : 0));
    it->setData(0, kImageRole, mask & TVIF_IMAGE ? img : 0);
    int count = p ? p->childCount() : t->topLevelItemCount();
    int at = count;
    if (after == TVI_FIRST)
        at = 0;
    else if (after == TVI_SORT) {
        at = 0;
        // Goes past the siblings that sort before or equal to the new text, ignoring case, so a
        // duplicate lands after the ones already there. Inserting "b" among "A", "B" and "c" gives
        // position 2. The result is ordered only if the siblings already were.
        while (at < count && (p ? p->child(at) : t->topLevelItem(at))->text(0).compare(it->text(0), Qt::CaseInsensitive) <= 0)
            ++at;
    } else if (after != TVI_LAST) {
        // An unknown handle leaves the item at the end. An item that is not a child of this parent
        // has index -1, so the new one goes to position 0.
        if (QTreeWidgetItem* a = itemOf(this, after))
            at = (p ? p->indexOfChild(a) : t->indexOfTopLevelItem(a)) + 1;
    }
    if (p)
        p->insertChild(at, it);
    else
        t->insertTopLevelItem(at, it);
    s->items[h] = it;
    applyLook(this, it);
    return reinterpret_cast<HTREEITEM>(h);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    if (hItem == TVI_ROOT)
        return DeleteAllItems();
    QTreeWidgetItem* it = itemOf(this, hItem);
    if (!it)
        return FALSE;
    Guard gd;
    // The map entries must go first, while the item and its children can still be walked. The
    // guard keeps quiet the move of the current item that the deletion may cause.
    forget(stateOf(this), it);
    delete it;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    QTreeWidget* t = treeOf(this);
    if (!t)
        return FALSE;
    Guard gd;
    // The map is emptied along with the widget, as clear deletes the items its entries point to.
    // The image lists stay set.
    stateOf(this)->items.clear();
    t->clear();
    return TRUE;
}

// Counts the items of all levels, collapsed ones included, since the map holds every item of the
// tree.
UINT CTreeCtrl::GetCount() const
{
    TreeState* s = stateOf(this);
    return s ? static_cast<UINT>(s->items.size()) : 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    QTreeWidget* t = treeOf(this);
    return t && t->topLevelItemCount() ? handleOf(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const
{
    if (h == TVI_ROOT || !h)
        return GetRootItem();
    QTreeWidgetItem* it = itemOf(this, h);
    return it && it->childCount() ? handleOf(it->child(0)) : nullptr;
}

// A top-level item has no parent item, so its index and count come from the widget. Stepping past
// either end gives null: the last of three siblings has index 2, and +1 gives 3, which is out of
// range.
static QTreeWidgetItem* sibling(QTreeWidget* t, QTreeWidgetItem* it, int delta)
{
    QTreeWidgetItem* p = it->parent();
    int i = (p ? p->indexOfChild(it) : t->indexOfTopLevelItem(it)) + delta;
    int n = p ? p->childCount() : t->topLevelItemCount();
    if (i < 0 || i >= n)
        return nullptr;
    return p ? p->child(i) : t->topLevelItem(i);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    return it ? handleOf(sibling(treeOf(this), it, +1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    return it ? handleOf(sibling(treeOf(this), it, -1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    return it ? handleOf(it->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM h, UINT code) const
{
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(h);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(h);
    case TVGN_PARENT: return GetParentItem(h);
    case TVGN_CHILD: return GetChildItem(h);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

// The selected item of a tree is Qt's current item, the same one SelectItem sets.
HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    QTreeWidget* t = treeOf(this);
    return t ? handleOf(t->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM h)
{
    QTreeWidget* t = treeOf(this);
    if (!t)
        return FALSE;
    // A null handle clears the selection, while an unknown one is refused and leaves it as it is.
    QTreeWidgetItem* it = h ? itemOf(this, h) : nullptr;
    if (h && !it)
        return FALSE;
    // Selecting notifies the parent (TVN_SELCHANGED), as the platform did.
    t->setCurrentItem(it);
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    return it && it->childCount() > 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM h) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    return it ? c(it->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCTSTR s)
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    it->setText(0, q(s));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    return it ? static_cast<DWORD_PTR>(it->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR v)
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(v));
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT mask) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return 0;
    // Bold and the state image come from the stored value, but expanded and selected are read from
    // the widget, because the user changes those without passing through SetItemState.
    UINT s = it->data(0, kStateRole).toUInt();
    if (it->isExpanded())
        s |= TVIS_EXPANDED;
    if (it->isSelected() || it == treeOf(this)->currentItem())
        s |= TVIS_SELECTED;
    return s & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT state, UINT mask)
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    UINT s = it->data(0, kStateRole).toUInt();
    // Only bits in the mask change: stored 0x2010 with state 0x1000 and mask 0xF000 becomes
    // 0x1010, so the item stays bold and moves to state image 1. The expanded and selected bits
    // are stripped before storing, since GetItemState takes them from the widget and a stored copy
    // would go stale.
    s = (s & ~mask) | (state & mask);
    it->setData(0, kStateRole, QVariant::fromValue<uint>(s & ~(TVIS_EXPANDED | TVIS_SELECTED)));
    if (mask & TVIS_EXPANDED)
        it->setExpanded((state & TVIS_EXPANDED) != 0);
    applyLook(this, it);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& img, int& sel) const
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    // Both results get the same number, because one image is stored for each item.
    img = sel = it->data(0, kImageRole).toInt();
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int img, int)
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    it->setData(0, kImageRole, img);
    applyLook(this, it);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code)
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    // Any code other than expand and collapse toggles, which is what the mouse handling asks for.
    bool open = code == TVE_EXPAND ? true : code == TVE_COLLAPSE ? false : !it->isExpanded();
    it->setExpanded(open);
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM h)
{
    QTreeWidgetItem* it = itemOf(this, h);
    if (!it)
        return FALSE;
    treeOf(this)->scrollToItem(it);
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT r, BOOL bTextOnly) const
{
    QTreeWidget* t = treeOf(this);
    QTreeWidgetItem* it = itemOf(this, h);
    if (!t || !it || !r)
        return FALSE;
    // Qt gives an empty rectangle for an item that is not laid out, such as one in a collapsed
    // branch, and that is reported as FALSE. Other rectangles are in viewport coordinates and are
    // moved to the control's.
    QRect vr = t->visualItemRect(it);
    if (vr.isEmpty())
        return FALSE;
    QPoint o = t->viewport()->mapTo(t, QPoint(0, 0));
    vr.translate(o);
    if (bTextOnly) {
        // The label starts after the icon and a gap of 4, and is 4 wider than its text. A row
        // starting at 40 with a 16 wide icon and a text of 50 gives a label from 60 to 114. The
        // right and bottom edges below get +1 because QRect's are inclusive and RECT's are not.
        int icon = it->icon(0).isNull() ? 0 : iconWidth(t) + 4;
        int w = t->fontMetrics().horizontalAdvance(it->text(0)) + 4;
        vr = QRect(vr.left() + icon, vr.top(), w, vr.height());
    }
    *r = RECT{vr.left(), vr.top(), vr.right() + 1, vr.bottom() + 1};
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    QTreeWidget* t = treeOf(this);
    if (pFlags)
        *pFlags = TVHT_NOWHERE;
    if (!t)
        return nullptr;
    QPoint vp = t->viewport()->mapFrom(t, QPoint(pt.x, pt.y));
    QTreeWidgetItem* it = t->itemAt(vp);
    if (!it)
        return nullptr;
    CRect label;
    GetItemRect(handleOf(it), &label, TRUE);
    // Starts from the space right of the label and is replaced if the point lies on the label, on
    // the icon or left of them. Only the horizontal position matters by now, as itemAt has already
    // found the row.
    UINT flags = TVHT_ONITEMRIGHT;
    bool hasIcon = !it->icon(0).isNull();
    // Undoes the offset that GetItemRect added for the icon, so the two must use the same gap.
    // With a label at 60 and a 16 wide icon this is 40; with an indentation of 20, the button of
    // an item with children covers 20 to 39.
    int iconLeft = label.left - (hasIcon ? iconWidth(t) + 4 : 0);
    if (pt.x >= label.left && pt.x < label.right)
        flags = TVHT_ONITEMLABEL;
    else if (hasIcon && pt.x >= iconLeft && pt.x < label.left) {
        // The one icon drawn may stand for either kind, and a state image number other than 0
        // makes it count as the state icon.
        UINT si = (it->data(0, kStateRole).toUInt() & TVIS_STATEIMAGEMASK) >> 12;
        flags = si ? TVHT_ONITEMSTATEICON : TVHT_ONITEMICON;
    } else if (pt.x < iconLeft) {
        // The expand button sits in the last step of the indentation.
        const bool button = it->childCount() > 0 && pt.x >= iconLeft - t->indentation();
        flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    }
    if (pFlags)
        *pFlags = flags;
    return handleOf(it);
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type)
{
    TreeState* s = stateOf(this);
    if (!s)
        return nullptr;
    // A reference to the pointer, so the assignment below changes the tree's state for whichever
    // type was asked.
    CImageList*& slot = type == TVSIL_STATE ? s->state : s->normal;
    CImageList* old = slot;
    slot = list;
    // The widget has one icon size for all items, so the list set last decides it, whether normal
    // or state.
    if (QTreeWidget* t = treeOf(this); t && list && list->GetSafeHandle())
        t->setIconSize(QSize(list->GetImageSize().cx, list->GetImageSize().cy));
    // Item icons are copies made when the look is applied. They must be rebuilt for the new list,
    // and images added to a list later do not reach existing items by themselves.
    for (auto& [h, it] : s->items)
        applyLook(this, it);
    return old;
}

CImageList* CTreeCtrl::GetImageList(int type) const
{
    TreeState* s = stateOf(this);
    return s ? (type == TVSIL_STATE ? s->state : s->normal) : nullptr;
}

BOOL CTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The class name must match the kind that AfxCreateCommonControlWidget builds as a tree.
    cs.lpszClass = "SysTreeView32";
    return CView::PreCreateWindow(cs);
}

// ---- list control

BOOL CListCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("SysListView32", "", s, r, p, id); }

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int)
{
    QTreeWidget* t = treeOf(this);
    if (!t || nCol < 0)
        return -1;
    int n = t->columnCount();
    nCol = std::min(nCol, n);
    QStringList labels;
    // The headings are read before the column count changes, then set again as a whole with the
    // new one in place.
    for (int i = 0; i < n; ++i)
        labels << t->headerItem()->text(i);
    labels.insert(nCol, q(heading));
    t->setColumnCount(n + 1);
    // Existing texts move right with their columns.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        // Runs from the right so that each text is copied before it is overwritten: with 3 columns
        // and a new one at 1, column 3 takes 2, column 2 takes 1, and column 1 is cleared. Only
        // texts move; the row's data and image stay in column 0.
        for (int k = n; k > nCol; --k)
            it->setText(k, it->text(k - 1));
        it->setText(nCol, QString());
    }
    t->setHeaderLabels(labels);
    Qt::Alignment a = nFormat == LVCFMT_RIGHT ? Qt::AlignRight : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    t->headerItem()->setTextAlignment(nCol, a | Qt::AlignVCenter);
    // A negative width leaves the column at the width Qt gave it.
    if (nWidth >= 0)
        t->setColumnWidth(nCol, nWidth);
    return nCol;
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    QTreeWidget* t = treeOf(this);
    if (!t || nCol < 0 || nCol >= t->columnCount())
        return FALSE;
    int n = t->columnCount();
    QStringList labels;
    for (int i = 0; i < n; ++i)
        if (i != nCol)
            labels << t->headerItem()->text(i);
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        // Runs from the left, the reverse of inserting. Removing column 1 of 4 copies 2 to 1 and 3
        // to 2, and the last column is cut off afterwards; shrinking first would lose its text.
        for (int k = nCol; k + 1 < n; ++k)
            it->setText(k, it->text(k + 1));
    }
    t->setColumnCount(n - 1);
    t->setHeaderLabels(labels);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    QTreeWidget* t = treeOf(this);
    return t && nCol >= 0 && nCol < t->columnCount() ? t->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    QTreeWidget* t = treeOf(this);
    if (!t || nCol < 0 || nCol >= t->columnCount())
        return FALSE;
    t->setColumnWidth(nCol, std::max(0, cx));
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    QTreeWidget* t = treeOf(this);
    return t ? t->columnCount() : 0;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR text) { return InsertItem(LVIF_TEXT, nItem, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCTSTR text, int img) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, text, 0, 0, img, 0); }

// Rows carry an icon only in icon view. In report view, or with an image number outside the list,
// the icon is cleared.
static void applyListIcon(HWND h, QTreeWidgetItem* it)
{
    auto l = lists().find(h);
    const QImage* img = l != lists().end() && l->second.icons && l->second.normal
                            ? l->second.normal->GetImage(it->data(0, kImageRole).toInt())
                            : nullptr;
    it->setIcon(0, img ? QIcon(QPixmap::fromImage(*img)) : QIcon());
}

int CListCtrl::InsertItem(UINT mask, int nItem, LPCTSTR text, UINT state, UINT stateMask, int nImage, LPARAM lParam)
{
    QTreeWidget* t = treeOf(this);
    if (!t || nItem < 0)
        return -1;
    if (t->columnCount() == 0)
        t->setColumnCount(1);
    Guard gd;
    int n = t->topLevelItemCount();
    nItem = std::min(nItem, n);
    auto* it = new QTreeWidgetItem;
    it->setText(0, q(mask & LVIF_TEXT ? text : ""));
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(mask & LVIF_PARAM ? static_cast<qulonglong>(lParam) : 0));
    // In a sorted list the asked position is ignored and the text decides, without regard to case.
    // Inserting "banana" at 0 into "apple" and "cherry" gives row 1, so callers must go on with
    // the returned index.
    if ((GetStyle() & LVS_SORTASCENDING)) {
        nItem = 0;
        while (nItem < n && t->topLevelItem(nItem)->text(0).compare(it->text(0), Qt::CaseInsensitive) <= 0)
            ++nItem;
    }
    // Without an image the number is -1, which draws nothing; 0 would show the first image of the
    // list.
    it->setData(0, kImageRole, mask & LVIF_IMAGE ? nImage : -1);
    applyListIcon(m_hWnd, it);
    t->insertTopLevelItem(nItem, it);
    // Selecting has to wait until the row is in the widget, because the selection belongs to the
    // view and not to the item.
    if ((mask & LVIF_STATE) && (stateMask & state & LVIS_SELECTED))
        it->setSelected(true);
    return nItem;
}

// The bounds check for the row methods: an index outside the list gives null, and they turn that
// into failure or an empty value.
static QTreeWidgetItem* row(const CWnd* w, int i)
{
    QTreeWidget* t = treeOf(w);
    return t && i >= 0 && i < t->topLevelItemCount() ? t->topLevelItem(i) : nullptr;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidgetItem* it = row(this, nItem);
    if (!it)
        return FALSE;
    Guard gd;
    // Deleting the item also takes it out of the widget, and the rows below move up by one.
    delete it;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* t = treeOf(this);
    if (!t)
        return FALSE;
    Guard gd;
    t->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    QTreeWidget* t = treeOf(this);
    return t ? t->topLevelItemCount() : 0;
}

CString CListCtrl::GetItemText(int nItem, int nSub) const
{
    QTreeWidgetItem* it = row(this, nItem);
    return it && nSub >= 0 ? c(it->text(nSub)) : CString();
}

BOOL CListCtrl::SetItemText(int nItem, int nSub, LPCTSTR s)
{
    QTreeWidgetItem* it = row(this, nItem);
    if (!it || nSub < 0 || nSub >= std::max(1, GetColumnCount()))
        return FALSE;
    it->setText(nSub, q(s));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    QTreeWidgetItem* it = row(this, nItem);
    return it ? static_cast<DWORD_PTR>(it->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR v)
{
    QTreeWidgetItem* it = row(this, nItem);
    if (!it)
        return FALSE;
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(v));
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT mask) const
{
    QTreeWidgetItem* it = row(this, nItem);
    if (!it)
        return 0;
    UINT s = 0;
    if (it->isSelected())
        s |= LVIS_SELECTED;
    if (treeOf(this)->currentItem() == it)
        s |= LVIS_FOCUSED;
    return s & mask;
}

BOOL CListCtrl::SetItemState(int nItem, UINT state, UINT mask)
{
    QTreeWidget* t = treeOf(this);
    if (!t)
        return FALSE;
    // Focus can be given but not taken away, since it is Qt's current item. NoUpdate moves it
    // without touching the selection. No guard is held, so a changed selection is notified.
    auto apply = [&](QTreeWidgetItem* it) {
        if (mask & LVIS_SELECTED)
            it->setSelected((state & LVIS_SELECTED) != 0);
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    };
    // Index -1 means all rows, as when selecting everything.
    if (nItem == -1) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            apply(t->topLevelItem(i));
        return TRUE;
    }
    QTreeWidgetItem* it = row(this, nItem);
    if (!it)
        return FALSE;
    apply(it);
    return TRUE;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    int n = GetItemCount();
    // The search begins after nItem, so -1 starts at the first row. If both selected and focused
    // are asked for, a row must be both.
    for (int i = std::max(0, nItem + 1); i < n; ++i) {
        if (nFlags == static_cast<int>(LVNI_ALL))
            return i;
        if ((nFlags & LVNI_SELECTED) && !(GetItemState(i, LVIS_SELECTED)))
            continue;
        if ((nFlags & LVNI_FOCUSED) && !(GetItemState(i, LVIS_FOCUSED)))
            continue;
        return i;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT k = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemState(i, LVIS_SELECTED))
            ++k;
    return k;
}

// A position is the row index plus 1, so that row 0 differs from null, which means there is no
// further row.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    int i = GetNextItem(-1, LVNI_SELECTED);
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1));
}

// Returns the row that pos stands for and moves pos to the next selected one. With rows 0 and 3
// selected, pos 1 returns 0 and becomes 4, then returns 3 and becomes null. Call it only with a
// position that is not null. Rows deleted during the walk shift the indexes still to come.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int i = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
    return i;
}

int CListCtrl::FindItem(LVFINDINFO* info, int nStart) const
{
    if (!info)
        return -1;
    // Starts after nStart, with -1 for the whole list. If both flags are set, a row matching
    // either its data or its text is enough; the text must match whole, ignoring case.
    for (int i = std::max(0, nStart + 1); i < GetItemCount(); ++i) {
        if ((info->flags & LVFI_PARAM) && GetItemData(i) == static_cast<DWORD_PTR>(info->lParam))
            return i;
        if ((info->flags & LVFI_STRING) && info->psz && GetItemText(i, 0).CompareNoCase(info->psz) == 0)
            return i;
    }
    return -1;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QTreeWidgetItem* it = row(this, nItem);
    if (!it)
        return FALSE;
    treeOf(this)->scrollToItem(it);
    return TRUE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD s)
{
    // The extended style is kept in the pos field of the window data, so for a list control that
    // field must not serve anything else.
    DWORD old = m_pData ? static_cast<DWORD>(m_pData->pos) : 0;
    if (m_pData)
        m_pData->pos = static_cast<int>(s);
    if (QTreeWidget* t = treeOf(this))
        t->setSelectionBehavior((s & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const { return m_pData ? static_cast<DWORD>(m_pData->pos) : 0; }

// The callback compares the data values of two rows, not their indexes, so rows need meaningful
// item data before sorting. It must order them consistently, as std::stable_sort requires; rows it
// calls equal keep their order.
BOOL CListCtrl::SortItems(PFNLVCOMPARE cmp, DWORD_PTR data)
{
    QTreeWidget* t = treeOf(this);
    if (!t || !cmp)
        return FALSE;
    Guard gd;
    // Taking the rows out forgets their selection; they keep it here.
    QTreeWidgetItem* current = t->currentItem();
    std::vector<QTreeWidgetItem*> items, selected;
    for (QTreeWidgetItem* it : t->selectedItems())
        selected.push_back(it);
    // Each row taken out belongs to nobody until it is added back below, so every one has to
    // return to the widget. The guard hides the selection changes this causes.
    while (t->topLevelItemCount())
        items.push_back(t->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return cmp(static_cast<LPARAM>(a->data(0, kDataRole).toULongLong()),
                   static_cast<LPARAM>(b->data(0, kDataRole).toULongLong()), static_cast<LPARAM>(data)) < 0;
    });
    for (QTreeWidgetItem* it : items)
        t->addTopLevelItem(it);
    // The current row is restored without touching the selection, and the selected rows follow.
    if (current)
        t->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* it : selected)
        it->setSelected(true);
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type)
{
    QTreeWidget* t = treeOf(this);
    if (!t || type != LVSIL_NORMAL)
        return nullptr;
    // Creates the entry on first use; WM_DESTROY erases it.
    ListState& s = lists()[m_hWnd];
    CImageList* old = s.normal;
    s.normal = list;
    // The icon view is made once, with the first list set on a control in large-icon style. Later
    // lists only change its sizes and icons.
    if (!s.icons && list && (GetStyle() & LVS_TYPEMASK) == LVS_ICON) {
        auto* v = new QListView(t);
        // Sharing the model and the selection model keeps rows and selection the same in both
        // views. The model must be set first, because setting it gives the view a new selection
        // model that the next line replaces.
        v->setModel(t->model());
        v->setSelectionModel(t->selectionModel());
        v->setSelectionMode(t->selectionMode());
        v->setViewMode(QListView::IconMode);
        v->setMovement(QListView::Static);
        v->setResizeMode(QListView::Adjust);
        v->setWordWrap(true);
        v->setFocusPolicy(Qt::StrongFocus);
        v->setGeometry(t->rect());
        t->installEventFilter(new FitFilter(v, t));
        HWND h = m_hWnd;
        // A double click on the covering view does not reach the report widget's own signal, so it
        // is notified from here.
        QObject::connect(v, &QListView::doubleClicked, [h](const QModelIndex&) {
            NMHDR nm{};
            sendNotify(h, NM_DBLCLK, &nm);
        });
        v->show();
        s.icons = v;
    }
    if (s.icons && list) {
        const CSize sz = list->GetImageSize();
        s.icons->setIconSize(QSize(sz.cx, sz.cy));
        // A cell is at least 75 wide and has room for two lines of text under the icon. Images of
        // 32 x 32 with a font height of 15 give 75 x 72.
        s.icons->setGridSize(QSize(std::max(75, sz.cx + 40), sz.cy + 2 * t->fontMetrics().height() + 10));
    }
    // Must follow the creation of the icon view, since rows get an icon only when that view
    // exists.
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        applyListIcon(m_hWnd, t->topLevelItem(i));
    return old;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT r, UINT) const
{
    QTreeWidget* t = treeOf(this);
    QTreeWidgetItem* it = row(this, nItem);
    if (!t || !it || !r)
        return FALSE;
    QRect vr;
    auto l = lists().find(m_hWnd);
    if (l != lists().end() && l->second.icons) {
        QListView* v = l->second.icons;
        // As in the mouse handling, the layout is brought up to date first, or the rectangle could
        // be that of an earlier arrangement.
        v->doItemsLayout();
        vr = v->visualRect(t->model()->index(nItem, 0));
        vr.translate(v->viewport()->mapTo(t, QPoint(0, 0)));
    } else {
        vr = t->visualItemRect(it);
        vr.translate(t->viewport()->mapTo(t, QPoint(0, 0)));
    }
    if (vr.isEmpty())
        return FALSE;
    *r = RECT{vr.left(), vr.top(), vr.right() + 1, vr.bottom() + 1};
    return TRUE;
}

BOOL CListCtrl::IsIconView() const
{
    auto l = lists().find(m_hWnd);
    return l != lists().end() && l->second.icons != nullptr;
}

// ---- icons read from files

HANDLE LoadImage(HINSTANCE, LPCTSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_ICON || !(flags & LR_LOADFROMFILE) || !name || !*name)
        return nullptr;
    QImage img(QString::fromUtf8(name));
    if (img.isNull())
        return nullptr;
    // An icon file holds several sizes: the reader gives the first; a size asked for is made from it.
    if (cx > 0 && cy > 0 && (img.width() != cx || img.height() != cy))
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The handle is a QImage on the heap, which the caller frees with DestroyIcon. An image list
    // stores its own copy, so the icon may be destroyed once it has been added.
    return new QImage(img.convertToFormat(QImage::Format_ARGB32));
}

BOOL DestroyIcon(HICON hIcon)
{
    // Deleting null does nothing, and the result is then FALSE. The handle must be one made by
    // LoadImage above, as it is deleted as a QImage.
    delete static_cast<QImage*>(hIcon);
    return hIcon != nullptr;
}

void CListCtrl::ClickColumn(int nCol)
{
    NMLISTVIEW nm{};
    // A column click concerns no row, hence -1; the column is passed as the subitem.
    nm.iItem = -1;
    nm.iSubItem = nCol;
    sendNotify(m_hWnd, LVN_COLUMNCLICK, &nm.hdr);
}

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "SysListView32";
    return CView::PreCreateWindow(cs);
}

// ---- tab control

static QTabBar* tabsOf(const CWnd* w) { return w && w->m_pData ? qobject_cast<QTabBar*>(w->m_pData->widget.data()) : nullptr; }

BOOL CTabCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("SysTabControl32", "", s, r, p, id); }
LONG CTabCtrl::InsertItem(int i, LPCTSTR s)
{
    QTabBar* t = tabsOf(this);
    if (!t || i < 0)
        return -1;
    // The first tab inserted into a QTabBar becomes current, which would otherwise be notified as
    // a change made by the user.
    Guard gd;
    return t->insertTab(std::min(i, t->count()), q(s));
}
BOOL CTabCtrl::DeleteItem(int i)
{
    QTabBar* t = tabsOf(this);
    if (!t || i < 0 || i >= t->count())
        return FALSE;
    // Removing the current tab makes Qt choose another; the guard keeps that silent, so callers
    // must ask for the new selection themselves.
    Guard gd;
    t->removeTab(i);
    return TRUE;
}
BOOL CTabCtrl::DeleteAllItems()
{
    QTabBar* t = tabsOf(this);
    if (!t)
        return FALSE;
    Guard gd;
    while (t->count())
        t->removeTab(0);
    return TRUE;
}
int CTabCtrl::GetItemCount() const { return tabsOf(this) ? tabsOf(this)->count() : 0; }
int CTabCtrl::GetCurSel() const { return tabsOf(this) ? tabsOf(this)->currentIndex() : -1; }
int CTabCtrl::SetCurSel(int i)
{
    QTabBar* t = tabsOf(this);
    if (!t || i < 0 || i >= t->count())
        return -1;
    // A change by the program sends no TCN_SELCHANGE. The result is the tab selected before, or -1
    // if there was none or the index is out of range.
    Guard gd;
    int old = t->currentIndex();
    t->setCurrentIndex(i);
    return old;
}
CString CTabCtrl::GetItemText(int i) const
{
    QTabBar* t = tabsOf(this);
    return t && i >= 0 && i < t->count() ? c(t->tabText(i)) : CString();
}
// Switches tabs as a user's click would: the parent is asked first, then the tab changes, then the
// parent is told. Choosing the current tab does nothing.
void CTabCtrl::ChooseTab(int i)
{
    if (i < 0 || i >= GetItemCount() || i == GetCurSel())
        return;
    NMHDR nm{};
    WndData* d = m_pData;
    LRESULT refused = 0;
    if (d && d->parent) {
        nm.hwndFrom = m_hWnd;
        nm.idFrom = d->id;
        nm.code = TCN_SELCHANGING;
        refused = ::SendMessage(d->parent, WM_NOTIFY, d->id, reinterpret_cast<LPARAM>(&nm));
    }
    // A nonzero answer refuses the change. The window is checked again because the handler may
    // have destroyed it.
    if (refused || !m_hWnd)
        return;
    SetCurSel(i);
    sendNotify(m_hWnd, TCN_SELCHANGE, &nm);
}

// ---- tooltip

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // A window of its own, owned by the parent (not a child of it).
    return CreateEx(0, "tooltips_class32", "", WS_POPUP | dwStyle, 0, 0, 0, 0,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR text, LPCRECT rect, UINT_PTR id)
{
    if (!pWnd || !pWnd->m_hWnd)
        return FALSE;
    // LPSTR_TEXTCALLBACK is a marker and not a string, so it is compared as a pointer and its text
    // is not read. Such a tool is asked for its text each time the tip is to show.
    Tool t{pWnd->m_hWnd, id, CString(), text == LPSTR_TEXTCALLBACK, rect ? CRect(*rect) : CRect()};
    if (!t.callback)
        t.text = text ? text : "";
    m_tools.push_back(t);
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR id)
{
    HWND h = pWnd ? pWnd->m_hWnd : nullptr;
    // Removes all entries with this window and id, since AddTool does not check for duplicates.
    m_tools.erase(std::remove_if(m_tools.begin(), m_tools.end(), [&](const Tool& t) { return t.hwnd == h && t.id == id; }),
                  m_tools.end());
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* pWnd, UINT_PTR id)
{
    for (Tool& t : m_tools)
        if (pWnd && t.hwnd == pWnd->m_hWnd && t.id == id) {
            t.callback = text == LPSTR_TEXTCALLBACK;
            t.text = t.callback ? CString() : CString(text ? text : "");
        }
}

int CToolTipCtrl::SetMaxTipWidth(int w)
{
    int old = m_maxWidth;
    m_maxWidth = w;
    return old;
}

void CToolTipCtrl::SetDelayTime(DWORD which, int ms)
{
    // One value sets all three delays: 500 gives 500 before the first tip, 100 before the next one
    // and 5000 until it hides. A negative value restores those same numbers.
    if (which == static_cast<DWORD>(TTDT_AUTOMATIC)) {
        int t = ms < 0 ? 500 : ms;
        m_delays[TTDT_INITIAL] = t;
        m_delays[TTDT_RESHOW] = t / 5;
        m_delays[TTDT_AUTOPOP] = t * 10;
    } else if (which < 4) {
        m_delays[which] = ms < 0 ? 0 : ms;
    }
}

int CToolTipCtrl::GetDelayTime(DWORD which) const { return which < 4 ? m_delays[which] : 0; }

void CToolTipCtrl::Activate(BOOL b)
{
    m_bActive = b;
    if (!b)
        Pop();
}

// Cancels timer 1, which is to show the tip, and timer 2, which is to hide it, so that a tip still
// waiting cannot appear afterwards. Qt has one tooltip for the whole program, so it is hidden only
// if this control is showing it.
void CToolTipCtrl::Pop()
{
    if (m_hWnd) {
        KillTimer(1);
        KillTimer(2);
    }
    if (m_bShown && !AfxIsHeadless())
        QToolTip::hideText();
    m_bShown = false;
}

void CToolTipCtrl::RelayEvent(LPMSG msg)
{
    if (!msg || !m_hWnd)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        // The tool is found by its window alone; its id and rectangle play no part in the hover.
        auto it = std::find_if(m_tools.begin(), m_tools.end(), [&](const Tool& t) { return t.hwnd == msg->hwnd; });
        if (it == m_tools.end() || !m_bActive)
            return;
        // A repeated move at the same spot must not count as movement, or it would hide the tip
        // and start the wait again.
        if (m_bShown && m_hoverWnd == msg->hwnd && CPoint(msg->pt) == m_hoverScreen)
            return;
        // Read before Pop, which clears the flag. Each real move restarts the timer, so the tip
        // comes when the mouse rests, and sooner if one was already showing.
        bool wasShown = m_bShown;
        Pop();
        m_hoverWnd = msg->hwnd;
        m_hoverScreen = msg->pt;
        SetTimer(1, static_cast<UINT>(wasShown ? m_delays[TTDT_RESHOW] : m_delays[TTDT_INITIAL]));
        break;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
        Pop();
        break;
    default:
        break;
    }
}

CString CToolTipCtrl::RequestText(CWnd* pWnd, UINT_PTR id)
{
    // Without a window the one under the mouse is meant, which is how Show asks.
    HWND h = pWnd ? pWnd->m_hWnd : m_hoverWnd;
    auto it = std::find_if(m_tools.begin(), m_tools.end(), [&](const Tool& t) { return t.hwnd == h && t.id == id; });
    if (it == m_tools.end())
        return CString();
    if (!it->callback)
        return it->text;
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_NEEDTEXT;
    // The tool's window answers; its parent gets the notification when the tool has none.
    ::SendMessage(h, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    // The handler may have filled the buffer to its last byte, so the end is set before the text
    // is read. A pointer the handler supplied takes precedence over the buffer.
    info.szText[sizeof info.szText - 1] = '\0';
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
        return CString(info.lpszText);
    return CString(info.szText);
}

void CToolTipCtrl::Show()
{
    CString text = RequestText(nullptr);
    m_shownText = text;
    // An empty text shows nothing and starts no hide timer.
    m_bShown = !text.IsEmpty();
    if (m_bShown) {
        if (!AfxIsHeadless())
            QToolTip::showText(QPoint(m_hoverScreen.x + 12, m_hoverScreen.y + 16), QString::fromUtf8(text.GetString()));
        SetTimer(2, static_cast<UINT>(std::max(1, m_delays[TTDT_AUTOPOP])));
    }
}

LRESULT CToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        // Timers repeat until killed, but each of these is to fire once. The active flag is tested
        // again because it may have changed during the wait.
        KillTimer(wParam);
        if (wParam == 1 && m_bActive)
            Show();
        else if (wParam == 2)
            Pop();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- HTML view

BOOL CHtmlView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "TextBrowser";
    return CView::PreCreateWindow(cs);
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD, LPCTSTR)
{
    const QString target = QString::fromUtf8(lpszURL ? lpszURL : "");
    QString path, anchor;
    if (target.startsWith("file:", Qt::CaseInsensitive)) {
        // A file URL: the path is percent-encoded, so "#" and "%" of folder
        // names never mix with the fragment.
        const QUrl url(target, QUrl::StrictMode);
        // A malformed address or one that is not local is ignored, and the current page and
        // location stay.
        if (!url.isValid() || !url.isLocalFile())
            return;
        path = url.toLocalFile();
        anchor = url.fragment(QUrl::FullyDecoded);
    } else if (target.contains("://")) {
        return; // no remote places
    } else {
        // A plain path: "#anchor" only after the file name.
        path = target;
        const int hash = static_cast<int>(target.lastIndexOf('#'));
        // "docs/help.html#top" splits into the file and "top". In "a#b/page.html" a slash follows
        // the last "#", so it belongs to a folder name and the path stays whole, as does the name
        // of an existing file that contains "#".
        if (hash >= 0 && target.indexOf('/', hash) < 0 && !QFile::exists(target)) {
            anchor = target.mid(hash + 1);
            path = target.left(hash);
        }
    }
    CTextBrowser& b = Browser();
    // The location changes only when the browser has opened the page.
    if (b.Navigate(path.toUtf8().constData(), anchor.isEmpty() ? nullptr : anchor.toUtf8().constData()))
        m_location = b.GetLocation();
}

CString AfxFileUrl(const CString& path, const CString& fragment)
{
    QUrl url = QUrl::fromLocalFile(QString::fromUtf8(path.GetString()));
    if (!fragment.IsEmpty())
        url.setFragment(QString::fromUtf8(fragment.GetString()));
    return CString(url.toString(QUrl::FullyEncoded).toUtf8().constData());
}

BOOL CHtmlView::LoadFromResource(UINT nRes)
{
    const CString* html = AfxFindHtml(nRes);
    if (!html)
        return FALSE;
    LoadHtml(*html);
    // Has to come after LoadHtml, which empties the location. Resource 120 is recorded as
    // "res:120".
    m_location.Format("res:%u", nRes);
    return TRUE;
}

void CHtmlView::LoadHtml(LPCTSTR html)
{
    Browser().SetHtml(html);
    m_location.Empty();
}

CString CHtmlView::GetSource() const { return Browser().GetHtml(); }
