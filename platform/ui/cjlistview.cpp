/*
 * Runs a report list whose heading clicks end in SortColumn, and feeds it mouse messages made from
 * Qt events. An event filter on the tree's viewport takes the left-button events away from Qt and
 * posts window messages instead. Sorting borrows the rows' item data for a moment to carry the
 * original row numbers, which the comparison uses to look up the cell texts. The current column
 * and direction are kept so that the next heading click can tell a repeat from a new column.
 */
#include "ui/cjlistview.h"

#include "ui/dialog.h"
#include "ui/wndimpl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <vector>

namespace {

// Turns the user's left clicks into window messages of the view, as the
// platform's list windows had them; the view's default handling selects.
class ClickToMessage : public QObject {
public:
    // Being a child of the tree, the filter is deleted together with it.
    ClickToMessage(HWND h, QTreeWidget* tree) : QObject(tree), m_h(h), m_tree(tree) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseMove)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (t == QEvent::MouseMove)
            return (me->buttons() & Qt::LeftButton) != 0; // no drag selection of Qt's own
        if (me->button() != Qt::LeftButton)
            return false;
        // The press never reached Qt, so the release is withheld as well.
        if (t == QEvent::MouseButtonRelease)
            return true;
        if (AfxIsHeadless())
            return true;
        m_tree->setFocus(Qt::MouseFocusReason);
        // Event positions count from the viewport, but the message counts from the whole tree:
        // below a heading 20 high, y = 5 becomes 25, plus any frame.
        const QPoint p = m_tree->viewport()->mapTo(m_tree, me->position().toPoint());
        const UINT msg = t == QEvent::MouseButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
        // The message is posted and handled later. The cursor is put on the click's point first,
        // for handlers that ask for the cursor position.
        if (CWnd* w = CWnd::FromHandle(m_h)) {
            CPoint screen(p.x(), p.y());
            w->ClientToScreen(&screen);
            SetCursorPos(screen.x, screen.y);
        }
        PostMessage(m_h, msg, MK_LBUTTON, MAKELPARAM_PT(p.x(), p.y()));
        return true;
    }

private:
    HWND m_h;
    QTreeWidget* m_tree;
};

struct SortContext {
    std::vector<CString> keys; // by original row
    bool ascending;
};

// a and b are original row numbers, which SortColumn stored as item data, not the rows' own data.
int CompareRows(LPARAM a, LPARAM b, LPARAM ctx)
{
    const auto* c = reinterpret_cast<const SortContext*>(ctx);
    const int r = CCJListView::CompareCells(c->keys[static_cast<size_t>(a)], c->keys[static_cast<size_t>(b)]);
    return c->ascending ? r : -r;
}

} // namespace

IMPLEMENT_DYNCREATE(CCJListView, CListView)

BEGIN_MESSAGE_MAP(CCJListView, CListView)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

CCJListView::CCJListView() = default;
CCJListView::~CCJListView() = default;

BOOL CCJListView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~LVS_TYPEMASK) | LVS_REPORT;
    return CListView::PreCreateWindow(cs);
}

int CCJListView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CListView::OnCreate(lpcs) == -1)
        return -1;
    // The widget must exist by now, so this follows the base class's OnCreate. A scrolling Qt view
    // gets its mouse events at the viewport, hence the filter there.
    if (auto* tree = qobject_cast<QTreeWidget*>(m_pData ? m_pData->widget.data() : nullptr))
        tree->viewport()->installEventFilter(new ClickToMessage(m_hWnd, tree));
    return 0;
}

int CCJListView::AddColumn(LPCTSTR lpszHeading, int nWidth, int nFormat)
{
    CListCtrl& list = GetListCtrl();
    return list.InsertColumn(list.GetColumnCount(), lpszHeading, nFormat, nWidth);
}

// Ascending, "9" comes before "10" and both before "abc". An empty cell counts as text, so it
// follows the numbers. Descending negates the result, which puts the texts first.
int CCJListView::CompareCells(const CString& a, const CString& b)
{
    double x = 0.0, y = 0.0;
    const bool nx = !a.IsEmpty() && AfxParseDouble(a.GetString(), x);
    const bool ny = !b.IsEmpty() && AfxParseDouble(b.GetString(), y);
    if (nx && ny)
        return x < y ? -1 : (x > y ? 1 : 0);
    if (nx != ny)
        return nx ? -1 : 1;
    return a.CompareNoCase(b.GetString());
}

void CCJListView::SortColumn(int nCol, bool bAscending)
{
    CListCtrl& list = GetListCtrl();
    if (nCol < 0 || nCol >= list.GetColumnCount())
        return;
    m_nSortColumn = nCol;
    m_bSortAscending = bAscending;
    // The rows' own data stand aside while their original indices sort.
    const int n = list.GetItemCount();
    SortContext ctx{{}, bAscending};
    std::vector<DWORD_PTR> data(static_cast<size_t>(n));
    ctx.keys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ctx.keys.push_back(list.GetItemText(i, nCol));
        data[static_cast<size_t>(i)] = list.GetItemData(i);
        // With data 70, 80, 90 and texts "b", "c", "a", the rows carry 0, 1, 2 while sorting and
        // end as 2, 0, 1. The last loop uses these as indices into the saved data and restores 90,
        // 70, 80.
        list.SetItemData(i, static_cast<DWORD_PTR>(i));
    }
    list.SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(&ctx));
    for (int i = 0; i < n; ++i)
        list.SetItemData(i, data[list.GetItemData(i)]);
}

void CCJListView::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const int col = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
    // The sort column starts at -1, so the first click on a heading sorts ascending, as does a
    // change of column.
    SortColumn(col, col == m_nSortColumn ? !m_bSortAscending : true);
    *pResult = 0;
}
