/*
 * Keeps the beams, nodes and components the user has picked, in three lists of pointers to objects
 * it does not own. Toggle fills and empties the lists, and the drawing, collecting and menu code
 * reads them. Since the system can drop an object while it is still picked, Forget, Prune or
 * Detach has to run before code that follows the pointers; the destructor does its own check
 * against the system's lists.
 */
#include "app/view/wgvselection.h"

#include "app/view/viewresources.h"

#include "model/bauteil.h"
#include "model/drawids.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/menu.h"

namespace {

template <class T>
bool Listed(CTypedPtrList<CObList, T*>& list, T* object)
{
    // Compares addresses only and never follows the pointer, so it can be asked about an object
    // that has already been deleted.
    return list.Find(object) != nullptr;
}

} // namespace

CWgvSelection::CWgvSelection(CWgvSystem* system, CObject* first) : m_pSystem(system)
{
    if (first)
        Toggle(first);
}

CWgvSelection::~CWgvSelection()
{
    // A member the system no longer holds may be gone; only live ones are
    // told to drop the highlight.
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        // Without a system there is nothing to check against, and each member is taken to be
        // alive. Detach therefore empties the lists when it clears the system pointer.
        if (!m_pSystem || Listed(m_pSystem->GetBeamList(), b))
            b->Deselect();
    }
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (!m_pSystem || Listed(m_pSystem->GetNodeList(), n))
            n->Deselect();
    }
    for (POSITION pos = m_components.GetHeadPosition(); pos;) {
        CBauteil* c = m_components.GetNext(pos);
        if (!m_pSystem || Listed(m_pSystem->GetParts(), c))
            c->Deselect();
    }
    m_beams.RemoveAll();
    m_nodes.RemoveAll();
    m_components.RemoveAll();
}

BOOL CWgvSelection::Toggle(CObject* object)
{
    if (!object)
        return FALSE;
    CPtrList* list = nullptr;
    const CRuntimeClass* cls = object->GetRuntimeClass();
    // The class must match exactly; an object of a derived class falls through to the last branch,
    // which returns TRUE and leaves the selection as it was.
    if (cls == RUNTIME_CLASS(CWgvBalken))
        list = &m_beams;
    else if (cls == RUNTIME_CLASS(CWgvVertex))
        list = &m_nodes;
    else if (cls == RUNTIME_CLASS(CBauteil))
        list = &m_components;
    else
        return TRUE;
    BOOL result;
    // The result tells the new state: FALSE when the object was listed and has been taken out,
    // TRUE when it has been added.
    if (POSITION pos = list->Find(object)) {
        list->RemoveAt(pos);
        result = FALSE;
    } else {
        list->AddTail(object);
        result = TRUE;
    }
    static_cast<CWgvObject*>(object)->Select();
    OnSelectionChanged();
    return result;
}

void CWgvSelection::Forget(const CObject* object)
{
    // Works on the address alone, so the object is not touched and its highlight is not reset. The
    // search starts again after each removal until no entry is left, which also covers duplicates.
    for (CPtrList* list : {static_cast<CPtrList*>(&m_beams), static_cast<CPtrList*>(&m_nodes),
                           static_cast<CPtrList*>(&m_components)})
        while (POSITION pos = list->Find(const_cast<CObject*>(object)))
            list->RemoveAt(pos);
}

BOOL CWgvSelection::Holds(const CObject* object) const
{
    void* p = const_cast<CObject*>(object);
    return m_beams.CPtrList::Find(p) || m_nodes.CPtrList::Find(p) || m_components.CPtrList::Find(p);
}

namespace {

template <class T>
void KeepListed(CTypedPtrList<CPtrList, T*>& set, CTypedPtrList<CObList, T*>& held)
{
    for (POSITION pos = set.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the entry is removed, so the loop never steps from a freed
        // entry. With A, B, C picked and only A and C held, B is removed through at while pos
        // already stands on C.
        POSITION at = pos;
        if (!Listed(held, set.GetNext(pos)))
            set.RemoveAt(at);
    }
}

} // namespace

void CWgvSelection::Prune()
{
    // With no system the lists stay as they are. Otherwise dropped members are not told to
    // deselect, because they may no longer exist.
    if (!m_pSystem)
        return;
    KeepListed(m_beams, m_pSystem->GetBeamList());
    KeepListed(m_nodes, m_pSystem->GetNodeList());
    KeepListed(m_components, m_pSystem->GetParts());
}

void CWgvSelection::Detach()
{
    // No member is touched here, so this also works when the objects are already gone. The
    // destructor then finds empty lists and has nothing to deselect.
    m_beams.RemoveAll();
    m_nodes.RemoveAll();
    m_components.RemoveAll();
    m_pSystem = nullptr;
}

void CWgvSelection::Draw(COutputModel* model)
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->Draw(model, ID_DRAW_SYSTEMLINES);
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        m_nodes.GetNext(pos)->Draw(model, ID_DRAW_NODES);
}

void CWgvSelection::CollectNodes(CTypedPtrList<CObList, CWgvVertex*>& list) const
{
    // Nodes are appended to whatever the caller's list already holds; it is not emptied first.
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        list.AddTail(m_nodes.GetNext(pos));
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        // An end is skipped if it is itself selected, but the caller's list is not searched. With
        // no nodes picked, beams 1-2 and 2-3 append 1, 2, 2, 3, so a shared node comes twice.
        for (CWgvVertex* end : {b->GetStartVertex(), b->GetEndVertex()})
            if (end && !m_nodes.CPtrList::Find(end))
                list.AddTail(end);
    }
}

void CWgvSelection::CollectBeams(CTypedPtrList<CObList, CWgvBalken*>& list) const
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        list.AddTail(m_beams.GetNext(pos));
}

CBauteil* CWgvSelection::MakeComponent() const
{
    // No beams means no component, and the caller must expect null. Selected nodes play no part.
    // The new object is handed out and not kept here.
    if (m_beams.IsEmpty())
        return nullptr;
    auto* part = new CBauteil;
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        part->AddBeam(m_beams.GetNext(pos));
    return part;
}

void CWgvSelection::Activate(BOOL active)
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (active)
            b->Activate();
        else
            b->Deactivate();
    }
}

void CWgvSelection::InitMenu(CMenu* menu, int flag)
{
    if (!menu)
        return;
    using rc::MenuItem;
    using rc::Popup;
    const int beams = GetBeamCount();
    const int nodes = GetNodeCount();
    // A picked component takes precedence: its popup is the only one added, whatever flag is and
    // whatever else is selected.
    if (!m_components.IsEmpty()) {
        WgvAppendPopups(*menu, {Popup("Bauteil", {MenuItem("...bewegen", 32844), MenuItem("...drehen", 32845),
                                                  MenuItem("...duplizieren", 32847), MenuItem("...auflösen", 32846)})});
        return;
    }
    // From here flag chooses between editing commands (0) and new loads (1), and the selection
    // must be of one kind. Two beams and one node match no branch, so the menu stays unchanged.
    if (flag == 0 && beams > 0 && nodes == 0) {
        // Joining beams into a component is offered from two beams up, though MakeComponent itself
        // would accept one.
        if (beams > 1) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, 39120, "Bauteil erzeugen");
        }
        std::vector<MenuTemplateItem> items{
            MenuItem("Ausschneiden", 32818),     MenuItem("Aktivieren", 32849),
            MenuItem("Deaktivieren", 32850),     MenuItem("Balken halbieren", 32809),
            MenuItem("Balken dritteln", 32810),
            Popup("Gelenk setzen/löschen...", {MenuItem("... am Knoten A", 32811), MenuItem("... am Knoten B", 32822)}),
            MenuItem("Balken verschieben", 32821), MenuItem("Material ändern", 32819)};
        // The arc commands are offered for exactly one beam; with two or more the popup is left
        // out.
        if (beams == 1)
            items.push_back(Popup("Bogen generieren...", {MenuItem("Rundbogen", 32842), MenuItem("Spitzbogen", 32843)}));
        WgvAppendPopups(*menu, {Popup("Balken..", items)});
    } else if (flag == 0 && nodes > 0 && beams == 0) {
        std::vector<MenuTemplateItem> items;
        if (m_pSystem && !m_pSystem->GetLoadCases().IsEmpty())
            items.push_back(MenuItem("Ausschneiden", 32818));
        items.push_back(MenuItem("Knoten verschieben", 32812));
        items.push_back(Popup("Auflager setzten",
                              {MenuItem("Horizontal verschieblich", 32813), MenuItem("Vertikal verschieblich", 32814),
                               MenuItem("Unverschieblich", 32815), MenuItem("Einspannung", 32816),
                               MenuItem("Feder", 32817), MenuItem("Auflager löschen", 32818)}));
        items.push_back(Popup("Neuen Balken anfügen",
                              {MenuItem("Horizontal", 32800), MenuItem("Vertikal", 32801),
                               MenuItem("+ 45 Grad geneigt", 32802), MenuItem("- 45 Grad geneigt", 32803),
                               MenuItem("Beliebig geneigt", 32804), MenuItem("Polygon", 32848)}));
        WgvAppendPopups(*menu, {Popup("Knoten..", items)});
    } else if (flag == 1 && nodes > 0 && beams == 0) {
        WgvAppendPopups(*menu, {Popup("Neue Last", {MenuItem("Knotenlast", 32840)})});
    } else if (flag == 1 && beams > 0 && nodes == 0) {
        WgvAppendPopups(*menu, {Popup("Neue Last", {MenuItem("Gleichlast", 32823), MenuItem("Trapezlast", 32825),
                                                    MenuItem("Einzellast", 32824), MenuItem("Dreieckslast", 32827),
                                                    MenuItem("Polygonale Last", 32828),
                                                    MenuItem("Stützensenkung", 32829),
                                                    MenuItem("Temperaturerhöhung", 32830),
                                                    MenuItem("Temperaturdifferenz", 32831)})});
    }
}
