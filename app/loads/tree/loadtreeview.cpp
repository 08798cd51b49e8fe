/*
 * Shows the system's load pictures and load cases as tree items and carries the user's edits back
 * into the model. Insert ties an item to its model object through m_map, and the menu, the mouse
 * handlers and the commands get from the selected item to the object by that map. News travels as
 * document hints: Hint sends, OnUpdate receives. A hint sent with this view as sender skips it, so
 * the sending method has to bring its own items up to date. Rebuild must run first, because
 * InsertPicture and InsertLoadCase do nothing until the two root items exist.
 */
#include "app/loads/tree/loadtreeview.h"

#include "app/hints.h"
#include "app/loads/cases/loadcasepages.h"
#include "app/loads/cases/picturedlgs.h"
#include "app/loads/dialogs/loaddlg.h"
#include "app/loads/loadids.h"
#include "app/tramodoc.h"
#include "model/charts.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"
#include "ui/commdlg.h"
#include "ui/menu.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(CLoadTreeView, CTreeBaseView)

BEGIN_MESSAGE_MAP(CLoadTreeView, CTreeBaseView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_LOADCASE_PROPS, OnLoadCaseProperties)
    ON_COMMAND(ID_PICTURE_PROPS, OnPictureProperties)
    ON_COMMAND(ID_LOADCASE_NEW, OnNewLoadCase)
    ON_COMMAND(ID_PICTURE_NEW, OnNewPicture)
    ON_COMMAND(ID_LOADCASE_DELETE, OnDeleteLoadCase)
    ON_COMMAND(ID_PICTURE_DELETE, OnDeletePicture)
    ON_COMMAND(ID_LOAD_PROPS, OnLoadProperties)
END_MESSAGE_MAP()

namespace {
// What an item stands for, by the class records of the model.
template <class T>
T* As(CWgvObject* o);
// The three specialisations answer null for a null object or one of another class, so callers can
// chain them as tests without checking the pointer first.
template <>
CWgvLoadCase* As(CWgvObject* o)
{
    return o && o->IsKindOf(RUNTIME_CLASS(CWgvLoadCase)) ? static_cast<CWgvLoadCase*>(o) : nullptr;
}
template <>
CWgvLoadPicture* As(CWgvObject* o)
{
    return o && o->IsKindOf(RUNTIME_CLASS(CWgvLoadPicture)) ? static_cast<CWgvLoadPicture*>(o) : nullptr;
}
template <>
CWgvLast* As(CWgvObject* o)
{
    return o && o->IsKindOf(RUNTIME_CLASS(CWgvLast)) ? static_cast<CWgvLast*>(o) : nullptr;
}
} // namespace

// The table size has to be set while the map is still empty.
CLoadTreeView::CLoadTreeView() { m_map.InitHashTable(17); }

CLoadTreeView::~CLoadTreeView() = default;

CTramoDoc* CLoadTreeView::GetDocument() const { return dynamic_cast<CTramoDoc*>(CTreeBaseView::GetDocument()); }

CWgvSystem* CLoadTreeView::System() const
{
    // Before the first Rebuild no system is set here, so the document is asked; the result can
    // still be null, and the commands test for that.
    if (m_pSystem)
        return m_pSystem;
    CTramoDoc* doc = GetDocument();
    return doc ? doc->GetSystem() : nullptr;
}

BOOL CLoadTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    // TVS_SHOWSELALWAYS keeps the selection visible while a dialog has the focus, which matters
    // because the commands act on the selected item.
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                TVS_SHOWSELALWAYS;
    return CTreeBaseView::PreCreateWindow(cs);
}

int CLoadTreeView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CTreeBaseView::OnCreate(lpcs) == -1)
        return -1;
    // White pixels become transparent. The list is a member because the tree control only refers
    // to it and does not own it.
    m_states.Create(IDB_TREE_STATES, 16, 0, RGB(255, 255, 255));
    GetTreeCtrl().SetImageList(&m_states, TVSIL_STATE);
    return 0;
}

// ---- items

CWgvObject* CLoadTreeView::GetItemObject(HTREEITEM item) const
{
    // The root items are not in the map, so they give null just like a null item.
    void* o = nullptr;
    return item && m_map.Lookup(item, o) ? static_cast<CWgvObject*>(o) : nullptr;
}

// Searches depth first: an item, then everything below it, then its next sibling. A picture used
// in load cases has several items, so the parent decides which is found: below m_hPictures it is
// the picture's own item, below m_hLoadCases an entry of a case.
HTREEITEM CLoadTreeView::FindItem(const CWgvObject* object, HTREEITEM parent) const
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
        if (GetItemObject(h) == object)
            return h;
        if (HTREEITEM below = FindItem(object, h))
            return below;
    }
    return nullptr;
}

int CLoadTreeView::GetStateImage(HTREEITEM item) const
{
    // The state image index sits in bits 12 to 15 of the item state: 0x2000 >> 12 gives 2, the
    // active image.
    return item ? static_cast<int>(GetTreeCtrl().GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) : 0;
}

void CLoadTreeView::SetStateImage(HTREEITEM item, int image)
{
    // A null item is ignored, so callers can pass the result of a failed FindItem or an active
    // handle that is not set.
    if (item)
        GetTreeCtrl().SetItemState(item, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(image)), TVIS_STATEIMAGEMASK);
}

HTREEITEM CLoadTreeView::Insert(const CString& text, CWgvObject* object, HTREEITEM parent, bool stateImage)
{
    // Items with a state image start as inactive (1); loads get 0 and so show no image to click
    // on.
    const UINT state = stateImage ? INDEXTOSTATEIMAGEMASK(1) : 0;
    HTREEITEM h = GetTreeCtrl().InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, text, 0, 0, state, TVIS_STATEIMAGEMASK,
                                           reinterpret_cast<LPARAM>(object), parent, TVI_LAST);
    // Each mapped handle must leave the map again through Forget before its item is deleted, or
    // the entry would outlive the item.
    if (h && object)
        m_map.SetAt(h, object);
    return h;
}

HTREEITEM CLoadTreeView::InsertPicture(CWgvLoadPicture* picture)
{
    if (!picture || !m_hPictures)
        return nullptr;
    HTREEITEM h = Insert(picture->GetName(), picture, m_hPictures, true);
    InsertPictureLoads(h, picture);
    return h;
}

// Only items directly below the pictures root get loads as children; the entries below a load case
// are inserted without them.
void CLoadTreeView::InsertPictureLoads(HTREEITEM item, CWgvLoadPicture* picture)
{
    // The loads on beams first, then those on nodes, each in placement order.
    POSITION pos = picture->GetHeadPosition();
    while (pos)
        if (CWgvLast* load = picture->GetNextBeamLoad(pos))
            Insert(load->GetName(), load, item, false);
    pos = picture->GetHeadPosition();
    while (pos)
        if (CWgvLast* load = picture->GetNextNodeLoad(pos))
            Insert(load->GetName(), load, item, false);
}

HTREEITEM CLoadTreeView::InsertLoadCase(CWgvLoadCase* loadCase)
{
    if (!loadCase || !m_hLoadCases)
        return nullptr;
    HTREEITEM h = Insert(loadCase->GetName(), loadCase, m_hLoadCases, true);
    InsertLoadCasePictures(h, loadCase);
    return h;
}

void CLoadTreeView::InsertLoadCasePictures(HTREEITEM item, CWgvLoadCase* loadCase)
{
    // A picture that occurs twice in the case gets two entries, since nothing here looks for
    // duplicates.
    for (int i = 0; i < loadCase->GetCount(); ++i)
        if (CWgvLoadPicture* p = loadCase->GetLoadPicture(i))
            Insert(p->GetName(), p, item, true);
}

// Clears the bookkeeping for an item and its whole subtree but leaves the control alone. The
// control deletes children together with their parent, so their map entries must be dropped here
// as well.
void CLoadTreeView::Forget(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(item); h; h = tree.GetNextSiblingItem(h))
        Forget(h);
    m_map.RemoveKey(item);
    if (item == m_hActiveLoadCase)
        m_hActiveLoadCase = nullptr;
    if (item == m_hActivePicture)
        m_hActivePicture = nullptr;
}

void CLoadTreeView::DeleteItem(HTREEITEM item)
{
    if (!item)
        return;
    // Forget has to come first, because it walks the children through the control and they are
    // gone after the deletion.
    Forget(item);
    GetTreeCtrl().DeleteItem(item);
}

void CLoadTreeView::DeleteChildren(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    // The first child is asked for afresh in each round, since the one before has just been
    // deleted.
    while (HTREEITEM child = tree.GetChildItem(item))
        DeleteItem(child);
}

// Goes through the whole subtree without stopping at the first match. A picture held by two load
// cases has three items, and all three get the new text.
void CLoadTreeView::RenameItems(const CWgvObject* object, const CString& text, HTREEITEM parent)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
        if (GetItemObject(h) == object)
            tree.SetItemText(h, text);
        RenameItems(object, text, h);
    }
}

// Compares pointers only and never reads the object, so it also works once the object has left the
// system.
void CLoadTreeView::DeleteItemsOf(const CWgvObject* object, HTREEITEM parent)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h;) {
        // The sibling is fetched before the deletion, since h cannot be asked for it afterwards.
        HTREEITEM next = tree.GetNextSiblingItem(h);
        if (GetItemObject(h) == object)
            DeleteItem(h);
        else
            DeleteItemsOf(object, h);
        h = next;
    }
}

void CLoadTreeView::Rebuild(CWgvSystem* system)
{
    CTreeCtrl& tree = GetTreeCtrl();
    // The map and the active handles are cleared along with the items, because they refer to
    // handles that no longer exist after DeleteAllItems.
    m_map.RemoveAll();
    tree.DeleteAllItems();
    m_hActiveLoadCase = m_hActivePicture = nullptr;
    m_pSystem = system;
    m_hPictures = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Lastbilder", 0, 0, TVIS_BOLD, TVIS_BOLD, 0, TVI_ROOT, TVI_LAST);
    m_hLoadCases = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Lastfälle", 0, 0, TVIS_BOLD, TVIS_BOLD, 0, TVI_ROOT, TVI_LAST);
    if (system) {
        // The root items are already there at this point; without them InsertPicture and
        // InsertLoadCase would return null.
        for (POSITION pos = system->GetLoadPictures().GetHeadPosition(); pos;)
            InsertPicture(system->GetLoadPictures().GetNext(pos));
        for (POSITION pos = system->GetLoadCases().GetHeadPosition(); pos;)
            InsertLoadCase(system->GetLoadCases().GetNext(pos));
    }
    // Expanding comes last, as an item without children cannot be expanded.
    tree.Expand(m_hPictures, TVE_EXPAND);
    tree.Expand(m_hLoadCases, TVE_EXPAND);
}

void CLoadTreeView::Hint(LPARAM hint, CObject* object, bool toAll)
{
    // A null sender makes the document call this view's OnUpdate too; with this as sender only the
    // other views hear the hint.
    if (CDocument* doc = CTreeBaseView::GetDocument())
        doc->UpdateAllViews(toAll ? nullptr : this, hint, object);
}

void CLoadTreeView::Modified()
{
    if (CDocument* doc = CTreeBaseView::GetDocument())
        doc->SetModifiedFlag();
}

// ---- hints

void CLoadTreeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // Null when the hint carries no object or one of another kind; the cases below then find no
    // item or skip their work.
    auto* object = dynamic_cast<CWgvObject*>(pHint);
    switch (lHint) {
    case HINT_SYSTEM_REBUILD:
    case HINT_SYSTEM_REPLACED:
        // The system comes with the hint and is taken over as m_pSystem; without one the tree
        // stays as it is.
        if (pHint && pHint->IsKindOf(RUNTIME_CLASS(CWgvSystem)))
            Rebuild(static_cast<CWgvSystem*>(pHint));
        break;
    case HINT_PICTURE_NEW:
        if (auto* p = As<CWgvLoadPicture>(object))
            InsertPicture(p);
        break;
    case HINT_PICTURE_ACTIVATED:
        // The item showing the tick is the active one.
        if (HTREEITEM h = FindItem(object, m_hPictures)) {
            SetStateImage(h, 2);
            m_hActivePicture = h;
        }
        break;
    case HINT_PICTURE_DEACTIVATED: {
        HTREEITEM h = FindItem(object, m_hPictures);
        // Safe to call when nothing was found, since SetStateImage ignores null. The active handle
        // is cleared only if it is this very item, so a late hint for another picture leaves it
        // alone.
        SetStateImage(h, 1);
        if (h && h == m_hActivePicture)
            m_hActivePicture = nullptr;
        break;
    }
    case HINT_PICTURE_CHANGED:
        if (auto* p = As<CWgvLoadPicture>(object))
            if (HTREEITEM h = FindItem(p, m_hPictures)) {
                // The picture's item itself stays, and with it its state image and the active
                // handle; only the loads below it are replaced.
                DeleteChildren(h);
                InsertPictureLoads(h, p);
            }
        break;
    case HINT_LOADCASE_NEW:
        if (auto* c = As<CWgvLoadCase>(object))
            InsertLoadCase(c);
        break;
    case HINT_LOADCASE_ACTIVATED:
        if (HTREEITEM h = FindItem(object, m_hLoadCases)) {
            SetStateImage(h, 2);
            m_hActiveLoadCase = h;
        }
        break;
    case HINT_LOADCASE_DELETED:
        // Forgetting the item also forgets it as the active one.
        DeleteItem(FindItem(object, m_hLoadCases));
        break;
    case HINT_LOADCASE_DEACTIVATED: {
        HTREEITEM h = FindItem(object, m_hLoadCases);
        SetStateImage(h, 1);
        if (h && h == m_hActiveLoadCase)
            m_hActiveLoadCase = nullptr;
        break;
    }
    default:
        break;
    }
}

// ---- activation

void CLoadTreeView::ActivateItem(HTREEITEM item, BOOL on)
{
    CWgvObject* object = GetItemObject(item);
    CTreeCtrl& tree = GetTreeCtrl();
    if (auto* c = As<CWgvLoadCase>(object)) {
        if (on) {
            // The old images are reset first and the new one is set last. If the item was active
            // already, it goes to 1 and back to 2 and so ends up ticked.
            SetStateImage(m_hActiveLoadCase, 1);
            SetStateImage(m_hActivePicture, 1);
            // Goes to the other views only, so the handles and images of this tree are set by hand
            // around it.
            Hint(HINT_LOADCASE_ACTIVATED, c);
            m_hActiveLoadCase = item;
            m_hActivePicture = nullptr;
            SetStateImage(item, 2);
        } else {
            Hint(HINT_LOADCASE_DEACTIVATED, c);
            m_hActiveLoadCase = nullptr;
        }
    } else if (auto* p = As<CWgvLoadPicture>(object)) {
        // Only the pictures themselves, not their entries below load cases.
        if (tree.GetParentItem(item) != m_hPictures)
            return;
        if (on) {
            SetStateImage(m_hActiveLoadCase, 1);
            SetStateImage(m_hActivePicture, 1);
            Hint(HINT_PICTURE_ACTIVATED, p);
            m_hActivePicture = item;
            m_hActiveLoadCase = nullptr;
            SetStateImage(item, 2);
        } else {
            Hint(HINT_PICTURE_DEACTIVATED, p);
            m_hActivePicture = nullptr;
        }
    }
}

// ---- mouse

void CLoadTreeView::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT flags = 0;
    HTREEITEM item = GetTreeCtrl().HitTest(point, &flags);
    if (item && (flags & TVHT_ONITEMSTATEICON)) {
        // A click on the image toggles it: 2 becomes 1 and deactivates, 1 becomes 2 and activates.
        const int image = GetStateImage(item) == 2 ? 1 : 2;
        SetStateImage(item, image);
        // A click on the label only ever activates. The test for image 0 leaves out the roots and
        // the loads, which have no state to switch.
        ActivateItem(item, image == 2);
    } else if (item && (flags & TVHT_ONITEMLABEL) && GetStateImage(item) != 0) {
        SetStateImage(item, 2);
        ActivateItem(item, TRUE);
    }
    CTreeBaseView::OnLButtonDown(nFlags, point);
}

void CLoadTreeView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The menu acts on the item under the mouse, so that one becomes the selected item.
    CTreeCtrl& tree = GetTreeCtrl();
    UINT flags = 0;
    if (HTREEITEM hit = tree.HitTest(point, &flags); hit && (flags & TVHT_ONITEM))
        tree.SelectItem(hit);
    CTreeBaseView::OnRButtonDown(nFlags, point);
    CWgvObject* object = GetItemObject(tree.GetSelectedItem());
    // Submenu 0 remains for the roots or when nothing is selected.
    int sub = 0;
    if (As<CWgvLast>(object))
        sub = 3;
    else if (As<CWgvLoadPicture>(object))
        sub = 2;
    else if (As<CWgvLoadCase>(object))
        sub = 1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_LOADTREE_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(sub);
    if (!popup)
        return;
    // The mouse point is relative to this window, while the menu wants screen coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CLoadTreeView::OnLButtonDblClk(UINT, CPoint point)
{
    CTreeCtrl& tree = GetTreeCtrl();
    UINT flags = 0;
    HTREEITEM hit = tree.HitTest(point, &flags);
    // The property commands read the selected item, so the item that was hit has to be selected
    // before they are called.
    if (hit && (flags & TVHT_ONITEM) && hit != tree.GetSelectedItem())
        tree.SelectItem(hit);
    CWgvObject* object = GetItemObject(hit ? hit : tree.GetSelectedItem());
    if (As<CWgvLast>(object))
        OnLoadProperties();
    else if (As<CWgvLoadPicture>(object))
        OnPictureProperties();
    else if (As<CWgvLoadCase>(object))
        OnLoadCaseProperties();
}

// ---- commands

void CLoadTreeView::OnLoadCaseProperties()
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.GetSelectedItem();
    auto* loadCase = As<CWgvLoadCase>(GetItemObject(item));
    CWgvSystem* system = System();
    if (!loadCase || !system)
        return;
    // The item of the case itself, also when one of its entries was chosen.
    HTREEITEM caseItem = FindItem(loadCase, m_hLoadCases);
    CLoadCaseSheet sheet(system, loadCase, this);
    if (sheet.DoModal() != IDOK) {
        // The picture page changed the case at once.
        if (sheet.m_pictures.m_bChanged) {
            if (caseItem) {
                DeleteChildren(caseItem);
                InsertLoadCasePictures(caseItem, loadCase);
            }
            Modified();
            Hint(HINT_LOADCASE_CHANGED, loadCase, true);
        }
        return;
    }
    system->InvalidateResults();
    loadCase->SetName(sheet.m_general.m_strName);
    RenameItems(loadCase, loadCase->GetName());
    // Has to be noted before DeleteItem, because Forget clears m_hActiveLoadCase with the item.
    // The new item then takes over the handle and the tick.
    const bool wasActive = caseItem && caseItem == m_hActiveLoadCase;
    DeleteItem(caseItem);
    HTREEITEM again = InsertLoadCase(loadCase);
    if (wasActive) {
        m_hActiveLoadCase = again;
        SetStateImage(again, 2);
    }
    Modified();
    Hint(HINT_LOADCASE_CHANGED, loadCase, true);
}

void CLoadTreeView::OnNewLoadCase()
{
    CWgvSystem* system = System();
    if (!system)
        return;
    auto* loadCase = new CWgvLoadCase("Neuer Lastfall");
    CLoadCaseSheet sheet(system, loadCase, this);
    if (sheet.DoModal() != IDOK) {
        // Until AddLoadCase the case belongs to this method alone, so a cancelled sheet must
        // delete it.
        delete loadCase;
        return;
    }
    loadCase->SetName(sheet.m_general.m_strName);
    system->AddLoadCase(loadCase);
    InsertLoadCase(loadCase);
    Modified();
}

void CLoadTreeView::OnNewPicture()
{
    CWgvSystem* system = System();
    if (!system)
        return;
    CLoadPictureDefDlg dlg(this);
    std::vector<CWgvLoadCase*> cases;
    for (POSITION pos = system->GetLoadCases().GetHeadPosition(); pos;)
        cases.push_back(system->GetLoadCases().GetNext(pos));
    dlg.SetLoadCases(cases);
    if (dlg.DoModal() != IDOK || !dlg.m_pPicture)
        return;
    CWgvLoadPicture* picture = dlg.m_pPicture;
    system->AddLoadPicture(picture);
    HTREEITEM item = InsertPicture(picture);
    if (dlg.m_nChoice == CLoadPictureDefDlg::kNewLoadCase) {
        auto* loadCase = new CWgvLoadCase(picture->GetName());
        // The picture is added before InsertLoadCase, which reads the case's pictures to create
        // the entries. An existing case already has its item, so there the entry is inserted
        // directly.
        loadCase->AddLoadPicture(picture, 1.0);
        system->AddLoadCase(loadCase);
        InsertLoadCase(loadCase);
    } else if (dlg.m_nChoice == CLoadPictureDefDlg::kExistingLoadCase && dlg.m_pLoadCase) {
        dlg.m_pLoadCase->AddLoadPicture(picture, 1.0);
        if (HTREEITEM caseItem = FindItem(dlg.m_pLoadCase, m_hLoadCases))
            Insert(picture->GetName(), picture, caseItem, true);
    }
    Modified();
    if (dlg.m_bActivate) {
        // The hint goes to all views, this one included, and OnUpdate then overwrites
        // m_hActivePicture. The old handles must be saved before it, or the former tick could not
        // be removed.
        HTREEITEM oldCase = m_hActiveLoadCase;
        HTREEITEM oldPicture = m_hActivePicture;
        Hint(HINT_PICTURE_ACTIVATED, picture, true);
        SetStateImage(oldCase, 1);
        // The new item may not be reset here, since OnUpdate has just ticked it.
        if (oldPicture != item)
            SetStateImage(oldPicture, 1);
        m_hActivePicture = item;
        m_hActiveLoadCase = nullptr;
    }
}

void CLoadTreeView::OnPictureProperties()
{
    auto* picture = As<CWgvLoadPicture>(GetItemObject(GetTreeCtrl().GetSelectedItem()));
    if (!picture)
        return;
    CLoadPictureDefDlg dlg(this);
    // With the picture preset the dialog works on an existing one instead of supplying a new one.
    dlg.m_pPicture = picture;
    dlg.m_strName = picture->GetName();
    if (dlg.DoModal() != IDOK)
        return;
    picture->SetName(dlg.m_strName);
    RenameItems(picture, picture->GetName());
    Modified();
}

void CLoadTreeView::OnDeleteLoadCase()
{
    auto* loadCase = As<CWgvLoadCase>(GetItemObject(GetTreeCtrl().GetSelectedItem()));
    CWgvSystem* system = System();
    if (!loadCase || !system)
        return;
    if (AfxMessageBox("Wollen Sie diesen Lastfall löschen?", MB_YESNO) != IDYES)
        return;
    if (!system->GetLoadCases().Find(loadCase))
        return;
    // The views drop the case's charts before the system deletes them.
    std::vector<CWgvChart*> charts;
    // The charts are collected first and announced afterwards, so no view reacts while the
    // system's chart list is being walked.
    for (POSITION pos = system->GetCharts().GetHeadPosition(); pos;) {
        CWgvChart* c = system->GetCharts().GetNext(pos);
        if (c->GetLoadCase() == loadCase)
            charts.push_back(c);
    }
    for (CWgvChart* c : charts)
        Hint(HINT_CHART_REMOVED, c, true);
    // This view gets the hint too, and its OnUpdate deletes the item; that is why no item is
    // deleted here. The case must still exist at this moment.
    Hint(HINT_LOADCASE_DELETED, loadCase, true);
    system->RemoveLoadCase(loadCase);
    Modified();
}

void CLoadTreeView::OnDeletePicture()
{
    auto* picture = As<CWgvLoadPicture>(GetItemObject(GetTreeCtrl().GetSelectedItem()));
    CWgvSystem* system = System();
    if (!picture || !system || !system->GetLoadPictures().Find(picture))
        return;
    // The views stop drawing it before it goes.
    if (m_hActivePicture && GetItemObject(m_hActivePicture) == picture) {
        SetStateImage(m_hActivePicture, 1);
        m_hActivePicture = nullptr;
        Hint(HINT_PICTURE_DEACTIVATED, picture);
    }
    // The holders are noted before RemoveLoadPicture, as HoldsPicture is asked while the picture
    // is still in place. They are told only after the picture and its items are gone.
    std::vector<CWgvLoadCase*> holders;
    for (POSITION pos = system->GetLoadCases().GetHeadPosition(); pos;) {
        CWgvLoadCase* c = system->GetLoadCases().GetNext(pos);
        if (c->HoldsPicture(picture))
            holders.push_back(c);
    }
    system->InvalidateResults();
    system->RemoveLoadPicture(picture);
    DeleteItemsOf(picture);
    for (CWgvLoadCase* c : holders)
        Hint(HINT_LOADCASE_CHANGED, c, true);
    Modified();
}

// Gives the length of the first beam in the parent picture on which the load is placed, or 0.0 if
// there is none. With placements on beams of 4.0 and 6.0, in that order, the result is 4.0.
double CLoadTreeView::BeamLengthOf(CWgvLast* load, HTREEITEM item) const
{
    auto* picture = As<CWgvLoadPicture>(GetItemObject(GetTreeCtrl().GetParentItem(item)));
    if (!picture)
        return 0.0;
    for (int i = 0; i < picture->GetCount(); ++i) {
        C_SLoad2Beam* p = picture->GetPlacement(i);
        if (p && p->GetLoad() == load && p->GetBeam())
            return p->GetBeam()->GetLength();
    }
    return 0.0;
}

void CLoadTreeView::OnLoadProperties()
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.GetSelectedItem();
    auto* load = As<CWgvLast>(GetItemObject(item));
    if (!load)
        return;
    std::unique_ptr<CLoadDlgBase> dlg(CreateLoadDialog(load, this, BeamLengthOf(load, item)));
    if (!dlg || dlg->DoModal() != IDOK)
        return;
    tree.SetItemText(item, load->GetName());
    if (auto* picture = As<CWgvLoadPicture>(GetItemObject(tree.GetParentItem(item)))) {
        if (CWgvSystem* system = System())
            system->InvalidateResults();
        // Sent to the other views only: handling it here would delete and recreate the picture's
        // loads, and the selected item with them.
        Hint(HINT_PICTURE_CHANGED, picture);
    }
    Modified();
}
