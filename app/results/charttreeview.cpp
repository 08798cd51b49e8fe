/*
 * Keeps a tree of root, solver entry, load case and chart, and passes check marks between it and
 * the other views. Document hints come in through OnUpdate, which rebuilds the tree, adds charts,
 * sets marks or drops a load case; mouse clicks go out through NotifyChart. The item data holds
 * the object's address for FindItem, while m_items maps load case and chart items back to typed
 * objects for ChartOf. Both must change together. Rebuild creates the root, and until it has run
 * AddChart does nothing.
 */
#include "app/results/charttreeview.h"

#include "app/hints.h"
#include "app/results/chartsheet.h"
#include "app/results/resultres.h"
#include "app/tramodoc.h"
#include "model/charts.h"
#include "model/loadcase.h"
#include "model/wgvsystem.h"
#include "ui/menu.h"

namespace {
// State image indexes count from 1, because 0 means an item has no state image. Solver entries and
// load cases stay at 0 and so show no check mark.
constexpr UINT kHidden = 1;
constexpr UINT kShown = 2;
} // namespace

IMPLEMENT_DYNCREATE(CChartTreeView, CTreeBaseView)

BEGIN_MESSAGE_MAP(CChartTreeView, CTreeBaseView)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_COMMAND(ID_CHART_PROPERTIES, OnChartProperties)
END_MESSAGE_MAP()

CChartTreeView::CChartTreeView() = default;

BOOL CChartTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    // TVS_SHOWSELALWAYS keeps the selection visible while another window has the focus.
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return CTreeBaseView::PreCreateWindow(cs);
}

int CChartTreeView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CTreeBaseView::OnCreate(lpcs) == -1)
        return -1;
    // The control only refers to the list, so it is a member and lives as long as the view. White
    // becomes the transparent colour.
    m_stateImages.Create(IDB_TREE_STATES, 16, 1, RGB(255, 255, 255));
    GetTreeCtrl().SetImageList(&m_stateImages, TVSIL_STATE);
    return 0;
}

// Compares addresses with the item data and never tests the start item itself. A null object
// matches the first item whose data is 0, so a caller that does not want this must check first, as
// OnUpdate does.
HTREEITEM CChartTreeView::FindItem(const void* object, HTREEITEM start) const
{
    if (!start)
        return nullptr;
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM child = tree.GetChildItem(start); child; child = tree.GetNextSiblingItem(child)) {
        if (HTREEITEM found = FindItem(object, child))
            return found;
        if (reinterpret_cast<const void*>(tree.GetItemData(child)) == object)
            return child;
    }
    return nullptr;
}

CWgvObject* CChartTreeView::GetItemObject(HTREEITEM item) const
{
    // The root and the solver entry items are not in the map and give null.
    auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : it->second;
}

// The cast also turns null into null, so one test on the result covers no item, an unmapped item
// and a load case.
CWgvChart* CChartTreeView::ChartOf(HTREEITEM item) const { return dynamic_cast<CWgvChart*>(GetItemObject(item)); }

// Must run before DeleteItem, because it walks the children in the control to find which map
// entries to erase.
void CChartTreeView::Forget(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        Forget(child);
    m_items.erase(item);
}

void CChartTreeView::Rebuild(CWgvSystem* system)
{
    CTreeCtrl& tree = GetTreeCtrl();
    tree.DeleteAllItems();
    // The handles die with their items, so no entry may outlast DeleteAllItems.
    m_items.clear();
    m_hRoot = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Ergebnisse", 0, 0, TVIS_BOLD, TVIS_BOLD, 0, TVI_ROOT, TVI_LAST);
    if (auto* doc = dynamic_cast<CTramoDoc*>(GetDocument()))
        for (const auto& entry : doc->GetSolverEntries())
            tree.InsertItem(TVIF_TEXT | TVIF_PARAM, entry->m_strName, 0, 0, 0, 0,
                            reinterpret_cast<LPARAM>(entry.get()), m_hRoot, TVI_LAST);
    for (POSITION pos = system->GetCharts().GetHeadPosition(); pos;) {
        CWgvChart* chart = system->GetCharts().GetNext(pos);
        if (!FindItem(chart, m_hRoot))
            AddChart(chart);
    }
    // Expanding comes last, since an item without children cannot be expanded.
    tree.Expand(m_hRoot, TVE_EXPAND);
}

void CChartTreeView::AddChart(CWgvChart* chart)
{
    // A chart that already has an item is left alone, so a repeated HINT_CHART_SHOWN adds no
    // second one and keeps its mark.
    if (!chart || !m_hRoot || FindItem(chart, m_hRoot))
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    auto* doc = dynamic_cast<CTramoDoc*>(GetDocument());
    CSolverEntry* entry = doc ? doc->GetCurrentSolverEntry() : nullptr;
    HTREEITEM set = nullptr;
    // Only the direct children of the root are compared, as solver entries sit on that level. A
    // new chart goes below the current entry.
    for (HTREEITEM child = tree.GetChildItem(m_hRoot); child && entry; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemData(child) == reinterpret_cast<DWORD_PTR>(entry)) {
            set = child;
            break;
        }
    if (!set)
        set = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, entry ? entry->m_strName : CString(), 0, 0, 0, 0,
                              reinterpret_cast<LPARAM>(entry), m_hRoot, TVI_LAST);
    CWgvLoadCase* lc = chart->GetLoadCase();
    // The search is limited to this set, so one load case can have an item in several sets.
    HTREEITEM caseItem = FindItem(lc, set);
    if (!caseItem) {
        caseItem = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, lc ? lc->GetName() : CString(), 0, 0, 0, 0,
                                   reinterpret_cast<LPARAM>(lc), set, TVI_LAST);
        m_items[caseItem] = lc;
    }
    // A new chart starts as hidden; the shown mark arrives with HINT_CHART_CURRENT or a click.
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, chart->GetName(), 0, 0,
                                     INDEXTOSTATEIMAGEMASK(kHidden), TVIS_STATEIMAGEMASK,
                                     reinterpret_cast<LPARAM>(chart), caseItem, TVI_LAST);
    m_items[item] = chart;
    tree.Expand(set, TVE_EXPAND);
    tree.Expand(caseItem, TVE_EXPAND);
}

void CChartTreeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CTreeCtrl& tree = GetTreeCtrl();
    switch (lHint) {
    case HINT_SYSTEM_REPLACED:
        if (auto* system = dynamic_cast<CWgvSystem*>(pHint))
            Rebuild(system);
        break;
    case HINT_CHART_SHOWN:
        AddChart(dynamic_cast<CWgvChart*>(pHint));
        break;
    case HINT_CHART_CURRENT:
    case HINT_CHART_REMOVED:
        // HINT_CHART_REMOVED only clears the mark. The item stays, so that a click can show the
        // chart again.
        if (HTREEITEM item = pHint ? FindItem(pHint, m_hRoot) : nullptr)
            tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(lHint == HINT_CHART_CURRENT ? kShown : kHidden),
                              TVIS_STATEIMAGEMASK);
        break;
    case HINT_LOADCASE_DELETED:
        // The item goes with its charts: none of their entries may stay.
        while (HTREEITEM item = pHint ? FindItem(pHint, m_hRoot) : nullptr) {
            // The loop repeats because the load case may have an item in more than one set, and it
            // ends when FindItem finds no further one.
            Forget(item);
            tree.DeleteItem(item);
        }
        break;
    case HINT_LOADCASE_CHANGED:
        // Goes through the whole map without stopping at the first hit, for the same load case may
        // be listed several times.
        for (auto& [item, object] : m_items)
            if (object == pHint)
                tree.SetItemText(item, object->GetName());
        break;
    default:
        break;
    }
}

// UpdateAllViews leaves out the sender, so this tree gets no hint back and OnClick has to set the
// mark itself.
void CChartTreeView::NotifyChart(CWgvChart* chart, BOOL shown)
{
    if (CDocument* doc = GetDocument())
        doc->UpdateAllViews(this, shown ? HINT_CHART_CURRENT : HINT_CHART_REMOVED, chart);
}

void CChartTreeView::OnClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CTreeCtrl& tree = GetTreeCtrl();
    // The notification carries no position, so the item is found from the cursor, converted to
    // client coordinates.
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    UINT flags = 0;
    HTREEITEM item = tree.HitTest(pt, &flags);
    if (!item)
        return;
    // The state image index sits in bits 12 to 15: 0x2000 shifted by 12 gives 2, which is kShown.
    const UINT state = (tree.GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    BOOL shown;
    // The check mark toggles, while a click on the label can only show: state 2 becomes 1 on the
    // mark but stays 2 on the label.
    if (flags & TVHT_ONITEMSTATEICON) {
        shown = state != kShown;
        tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(shown ? kShown : kHidden), TVIS_STATEIMAGEMASK);
    } else if (flags & TVHT_ONITEMLABEL) {
        shown = TRUE;
        // State 0 belongs to items without a check mark, which must not gain one.
        if (state)
            tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(kShown), TVIS_STATEIMAGEMASK);
    } else {
        // Beside the item nothing changed, so nothing is told.
        return;
    }
    if (CWgvChart* chart = ChartOf(item))
        NotifyChart(chart, shown);
}

void CChartTreeView::OnRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The menu needs a selected chart, because OnChartProperties reads the same selection when the
    // command arrives.
    if (!ChartOf(GetTreeCtrl().GetSelectedItem()))
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_RESULT_POPUPS))
        return;
    CMenu* popup = menu.GetSubMenu(kChartPopupIndex);
    CPoint pt;
    GetCursorPos(&pt);
    if (popup)
        popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
}

void CChartTreeView::OnDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnChartProperties();
}

// Moving the selection, for example by keyboard, shows and hides nothing; only OnClick does that.
void CChartTreeView::OnSelChanged(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CChartTreeView::OnChartProperties()
{
    CWgvChart* chart = ChartOf(GetTreeCtrl().GetSelectedItem());
    CWgvSystemVerlauf* settings = chart ? chart->GetResultType() : nullptr;
    if (!settings)
        return;
    CChartPropertySheet sheet("Eigenschaften der Ergebniskurve", this);
    sheet.SetFromSettings(*settings);
    // Only OK keeps what the pages changed.
    if (sheet.DoModal() != IDOK)
        return;
    sheet.ApplyToSettings(*settings);
    if (CDocument* doc = GetDocument())
        doc->UpdateAllViews(this, HINT_CHART_CURRENT, chart);
}
