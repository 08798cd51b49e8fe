// The report window, its editor tree and its HTML view.
#include "app/report/reportviews.h"

#include "report/reportelement.h"
#include "report/reportpos.h"

#include "ui/menu.h"
#include "ui/resources.h"

// ---- frame

IMPLEMENT_DYNCREATE(CReportFrame, CMDIChildWnd)

BOOL CReportFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The right pane gets the view class named by the document template, while the tree is fixed
    // for the left one. Without a context there is no class to create, and the window fails.
    if (!pContext || !m_wndSplitter.CreateView(0, 1, pContext->m_pNewViewClass, CSize(100, 120), pContext) ||
        !m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CReportContentView), CSize(20, 20), pContext))
        return FALSE;
    // The tree column starts 150 pixels wide; below 30 it is no longer shown.
    m_wndSplitter.SetColumnInfo(0, 150, 30);
    return TRUE;
}

// ---- HTML view

IMPLEMENT_DYNCREATE(CReportView, CHtmlView)

void CReportView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // With no current file the page on display stays. Hints other than these two, the tree's
    // rebuild among them, are ignored here.
    if (lHint == HINT_REPORT_NAVIGATE) {
        if (!GetDocument()->GetCurrentFile().IsEmpty())
            Navigate2(GetDocument()->GetCurrentUrl());
    } else if (lHint == HINT_REPORT_PLACEHOLDER) {
        LoadFromResource(IDR_REPORT_PLACEHOLDER);
    }
}

// ---- editor tree

IMPLEMENT_DYNCREATE(CReportContentView, CTreeView)

BEGIN_MESSAGE_MAP(CReportContentView, CTreeView)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_COMMAND(ID_REPORT_INSERT_TABLE, OnInsertTable)
    ON_COMMAND(ID_REPORT_INSERT_CHART, OnInsertChart)
    ON_COMMAND(ID_REPORT_INSERT_SYSTEMCHART, OnInsertChart)
    ON_COMMAND(ID_REPORT_INSERT_BEAMS, OnInsertBeams)
    ON_COMMAND(ID_REPORT_INSERT_SUPPORTS, OnInsertSupports)
    ON_COMMAND(ID_REPORT_INSERT_LOADS, OnInsertLoads)
    ON_COMMAND(ID_REPORT_INSERT_REACTIONS, OnInsertReactions)
    ON_COMMAND(ID_REPORT_INSERT_COMMENT, OnNothing)
    ON_COMMAND(ID_REPORT_INSERT_PICTURE, OnNothing)
    ON_COMMAND(ID_REPORT_INSERT_POSITION, OnNothing)
    ON_COMMAND(ID_REPORT_DELETE, OnDelete)
    ON_COMMAND(ID_REPORT_ELEMENT_PROPERTIES, OnElementProperties)
END_MESSAGE_MAP()

BOOL CReportContentView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The styles are added before the window exists, so the control is created with them.
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return CTreeView::PreCreateWindow(cs);
}

// The document's positions may have been loaded before this view existed, so the tree is filled
// once here and afterwards only on the rebuild hint.
void CReportContentView::OnInitialUpdate()
{
    CTreeView::OnInitialUpdate();
    Rebuild();
}

void CReportContentView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (lHint == HINT_REPORT_REBUILD)
        Rebuild();
}

// Items hold bare pointers to positions and elements, so the old ones are all dropped before the
// tree is built again from the document's list.
void CReportContentView::Rebuild()
{
    CTreeCtrl& tree = GetTreeCtrl();
    tree.DeleteAllItems();
    for (CReportFile* pos : GetDocument()->GetPositions())
        pos->CreateTree(&tree, nullptr);
}

// The item data is reinterpreted, not converted, so whoever sets it must store the address of the
// object's CObject part. ItemElement and ItemFile then sort the object by its runtime class and
// return null for the other kind.
CObject* CReportContentView::ItemObject(HTREEITEM hItem) const
{
    return hItem ? reinterpret_cast<CObject*>(GetTreeCtrl().GetItemData(hItem)) : nullptr;
}

CReportElement* CReportContentView::ItemElement(HTREEITEM hItem) const
{
    CObject* o = ItemObject(hItem);
    return o && o->IsKindOf(RUNTIME_CLASS(CReportElement)) ? static_cast<CReportElement*>(o) : nullptr;
}

CReportFile* CReportContentView::ItemFile(HTREEITEM hItem) const
{
    CObject* o = ItemObject(hItem);
    return o && o->IsKindOf(RUNTIME_CLASS(CReportFile)) ? static_cast<CReportFile*>(o) : nullptr;
}

// Climbs until an item has no parent. A top item returns itself, and null stays null.
HTREEITEM CReportContentView::TopItem(HTREEITEM hItem) const
{
    CTreeCtrl& tree = GetTreeCtrl();
    while (hItem)
        if (HTREEITEM parent = tree.GetParentItem(hItem))
            hItem = parent;
        else
            break;
    return hItem;
}

// The result is a position in the menu built by TramoRegisterReportResources: 0 for an element, 1
// for a position, 2 when nothing is selected. It goes by the selection, not by the item under the
// mouse.
int CReportContentView::ContextMenuIndex() const
{
    HTREEITEM sel = GetTreeCtrl().GetSelectedItem();
    if (!sel)
        return 2;
    if (ItemElement(sel))
        return 0;
    if (ItemFile(sel))
        return 1;
    return -1;
}

void CReportContentView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The base handler may send NM_RCLICK before it returns. The flag makes OnRightClick ignore
    // that one, so the menu opens once, from the call below.
    m_bInButton = true;
    CTreeView::OnRButtonDown(nFlags, point);
    m_bInButton = false;
    ShowContextMenu(point);
}

void CReportContentView::ShowContextMenu(CPoint point)
{
    const int index = ContextMenuIndex();
    if (index < 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_REPORT_CONTEXT))
        return;
    CMenu* popup = menu.GetSubMenu(index);
    if (!popup)
        return;
    CRect window;
    GetWindowRect(&window);
    popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_LEFTBUTTON, window.left + point.x, window.top + point.y, this);
}

void CReportContentView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Called before the flag is set and before the base handler. An NM_CLICK sent from within that
    // handler is then skipped by OnClick, and one click navigates once.
    LabelClicked(point);
    m_bInButton = true;
    CTreeView::OnLButtonDown(nFlags, point);
    m_bInButton = false;
}

void CReportContentView::LabelClicked(CPoint point)
{
    CTreeCtrl& tree = GetTreeCtrl();
    UINT flags = 0;
    HTREEITEM hit = tree.HitTest(point, &flags);
    // Only the text counts: clicks on the expand button, the lines or the empty area do not
    // navigate.
    if (!hit || !(flags & TVHT_ONITEMLABEL))
        return;
    if (CReportFile* file = ItemFile(hit)) {
        GetDocument()->Navigate(file->GetFileName());
    } else if (ItemElement(hit)) {
        // An element has no page of its own, so the page comes from the position at the top of its
        // branch.
        if (CReportFile* top = ItemFile(TopItem(hit))) {
            CString anchor;
            // The anchor is the item handle as a decimal number: handle 0x1A gives "26". It is the
            // handle that Insert passes to SetTreeItem, so both must stay the same value.
            anchor.Format("%ld", static_cast<long>(reinterpret_cast<intptr_t>(hit)));
            GetDocument()->Navigate(top->GetFileName(), anchor);
        }
    }
}

// The desktop's tree takes the mouse itself and reports only the click:
// the click is then handled here as the button's own message would be.
void CReportContentView::OnClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_bInButton)
        return;
    // The notification brings no point, so the cursor position is taken and converted to client
    // coordinates, which HitTest expects.
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    LabelClicked(pt);
}

void CReportContentView::OnRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_bInButton)
        return;
    // ShowContextMenu gets a client point here too, as it does from OnRButtonDown.
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    ShowContextMenu(pt);
}

// ---- commands

void CReportContentView::Insert(CReportElement* pElement)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM sel = tree.GetSelectedItem();
    CReportElement* parent = ItemElement(sel);
    // Insert owns the new element until a parent takes it. With a position or nothing selected
    // there is no parent element, so it is freed and the report stays unchanged.
    if (!parent) {
        delete pElement;
        return;
    }
    parent->AddChild(pElement);
    HTREEITEM item = tree.InsertItem(pElement->GetName(), sel, TVI_LAST);
    // Without the item data ItemElement would return null for this item, and it could not be
    // clicked, edited or deleted.
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(pElement));
    // Its own anchor in the next page, not item 0's.
    pElement->SetTreeItem(item);
    // Pages generated so far no longer match the tree, so Navigate now shows the placeholder.
    GetDocument()->SetModifiedFlag(TRUE);
}

void CReportContentView::OnInsertTable() { Insert(new CReportTable("Tabelle", -1)); }
// The message map sends both ID_REPORT_INSERT_CHART and ID_REPORT_INSERT_SYSTEMCHART here.
void CReportContentView::OnInsertChart() { Insert(new CReportChart("Skizze")); }
void CReportContentView::OnInsertBeams() { Insert(new CReportBeam("Balkenliste")); }
void CReportContentView::OnInsertSupports() { Insert(new CReportSupport("Auflager")); }
void CReportContentView::OnInsertLoads() { Insert(new CReportLoad("Belastung")); }
void CReportContentView::OnInsertReactions() { Insert(new CReportSupportResult("Aulagerkräfte", "")); }

void CReportContentView::OnDelete()
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM sel = tree.GetSelectedItem();
    if (!sel)
        return;
    // Fetched while the selected item still exists, because its handle is invalid after
    // DeleteItem.
    HTREEITEM parentItem = tree.GetParentItem(sel);
    if (CReportFile* pos = ItemFile(sel)) {
        // The item goes first, with all items below it, so the tree holds no pointer into the
        // position when RemovePosition frees it.
        tree.DeleteItem(sel);
        GetDocument()->RemovePosition(pos);
        GetDocument()->SetModifiedFlag(TRUE);
        return;
    }
    CReportElement* element = ItemElement(sel);
    // The item above a root element holds a position, so ItemElement gives null for it and the
    // check below stops the deletion.
    CReportElement* parent = ItemElement(parentItem);
    if (!element || !parent)
        return; // a position's root element stays
    // Taken from the parent's children before it is freed, so the parent is not left with a
    // dangling pointer.
    parent->DeleteChild(element);
    delete element;
    tree.DeleteItem(sel);
    GetDocument()->SetModifiedFlag(TRUE);
}

void CReportContentView::OnElementProperties()
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM sel = tree.GetSelectedItem();
    // EditElement belongs to CReportPos, so the cast below needs this class at the top of the
    // branch. Without a selection both lookups give null and the command ends.
    CObject* top = ItemObject(TopItem(sel));
    CReportElement* element = ItemElement(sel);
    if (!element || !top || !top->IsKindOf(RUNTIME_CLASS(CReportPos)))
        return;
    static_cast<CReportPos*>(top)->EditElement(element);
    // Editing may have changed the name, and the tree keeps its own copy of the text.
    tree.SetItemText(sel, element->GetName());
    GetDocument()->SetModifiedFlag(TRUE);
}

// ---- resources

void TramoRegisterReportResources()
{
    // Static, so the address passed on at the end stays valid after the function returns; the flag
    // makes further calls do nothing.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "tramelo-report";
    using rc::MenuItem;
    using rc::Popup;
    using rc::Separator;
    // The same sub-menu is needed in two places, so each call builds a fresh one.
    auto insertPosition = [] { return Popup("&Einfügen", {MenuItem("Tramelo - Position", ID_REPORT_INSERT_POSITION)}); };
    // The order of the three sub-menus is fixed by ContextMenuIndex: element, position, nothing
    // selected. Moving one would open the wrong menu.
    module.menus[IDR_REPORT_CONTEXT] = Popup(
        "", {Popup("_EL_",
                   {MenuItem("&Eigenschaften", ID_REPORT_ELEMENT_PROPERTIES), Separator(),
                    Popup("&Einfügen",
                          {Popup("System", {MenuItem("Systemskizze", ID_REPORT_INSERT_SYSTEMCHART),
                                            MenuItem("Balkenliste", ID_REPORT_INSERT_BEAMS),
                                            MenuItem("Auflagerliste", ID_REPORT_INSERT_SUPPORTS)}),
                           Popup("Belastung", {MenuItem("Lastfälle und Lastbilder", ID_REPORT_INSERT_LOADS)}),
                           Popup("Ergebnisse", {MenuItem("Auflagerkräfte", ID_REPORT_INSERT_REACTIONS),
                                                MenuItem("Tabelle", ID_REPORT_INSERT_TABLE),
                                                MenuItem("Skizze", ID_REPORT_INSERT_CHART)}),
                           Popup("Sonstiges", {MenuItem("Kommentar", ID_REPORT_INSERT_COMMENT),
                                               MenuItem("Bild", ID_REPORT_INSERT_PICTURE)})}),
                    MenuItem("&Löschen", ID_REPORT_DELETE)}),
             Popup("_POS_", {MenuItem("&Eigenschaften", ID_REPORT_ELEMENT_PROPERTIES), Separator(), insertPosition(),
                             MenuItem("&Löschen", ID_REPORT_DELETE)}),
             Popup("_NULL_", {insertPosition()})});
    // The placeholder page (bold Liberation Sans stands in for Arial Black).
    module.html[IDR_REPORT_PLACEHOLDER] =
        "<html><body>\n"
        "<p align=\"center\"><b><font face=\"Liberation Sans\" size=\"5\">Dies ist die</font></b></p>\n"
        "<p align=\"center\"><b><font face=\"Liberation Sans\" size=\"5\">HTML-Ausgabe von</font></b></p>\n"
        "<p align=\"center\"><b><font face=\"Liberation Sans\" size=\"5\" color=\"#00FF00\">Tramelo</font></b></p>\n"
        "</body></html>\n";
    AfxRegisterResourceModule(&module);
}
