#include "app/view/wgvselection.h"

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
    if (cls == RUNTIME_CLASS(CWgvBalken))
        list = &m_beams;
    else if (cls == RUNTIME_CLASS(CWgvVertex))
        list = &m_nodes;
    else if (cls == RUNTIME_CLASS(CBauteil))
        list = &m_components;
    else
        return TRUE;
    BOOL result;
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
        POSITION at = pos;
        if (!Listed(held, set.GetNext(pos)))
            set.RemoveAt(at);
    }
}

} // namespace

void CWgvSelection::Prune()
{
    if (!m_pSystem)
        return;
    KeepListed(m_beams, m_pSystem->GetBeamList());
    KeepListed(m_nodes, m_pSystem->GetNodeList());
    KeepListed(m_components, m_pSystem->GetParts());
}

void CWgvSelection::Detach()
{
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
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        list.AddTail(m_nodes.GetNext(pos));
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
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
    const int beams = GetBeamCount();
    const int nodes = GetNodeCount();
    auto popup = [&](const char* text, std::initializer_list<std::pair<const char*, UINT>> items, CMenu& sub) {
        sub.CreatePopupMenu();
        for (const auto& [t, id] : items)
            sub.AppendMenu(MF_STRING, id, t);
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), text);
    };
    if (!m_components.IsEmpty()) {
        CMenu sub;
        popup("Bauteil",
              {{"...bewegen", 32844}, {"...drehen", 32845}, {"...duplizieren", 32847}, {"...auflösen", 32846}}, sub);
        return;
    }
    if (flag == 0 && beams > 0 && nodes == 0) {
        if (beams > 1) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, 39120, "Bauteil erzeugen");
        }
        CMenu sub;
        sub.CreatePopupMenu();
        sub.AppendMenu(MF_STRING, 32818, "Ausschneiden");
        sub.AppendMenu(MF_STRING, 32849, "Aktivieren");
        sub.AppendMenu(MF_STRING, 32850, "Deaktivieren");
        sub.AppendMenu(MF_STRING, 32809, "Balken halbieren");
        sub.AppendMenu(MF_STRING, 32810, "Balken dritteln");
        CMenu hinge;
        hinge.CreatePopupMenu();
        hinge.AppendMenu(MF_STRING, 32811, "... am Knoten A");
        hinge.AppendMenu(MF_STRING, 32822, "... am Knoten B");
        sub.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hinge.Detach()), "Gelenk setzen/löschen...");
        sub.AppendMenu(MF_STRING, 32821, "Balken verschieben");
        sub.AppendMenu(MF_STRING, 32819, "Material ändern");
        if (beams == 1) {
            CMenu arch;
            arch.CreatePopupMenu();
            arch.AppendMenu(MF_STRING, 32842, "Rundbogen");
            arch.AppendMenu(MF_STRING, 32843, "Spitzbogen");
            sub.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(arch.Detach()), "Bogen generieren...");
        }
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Balken..");
    } else if (flag == 0 && nodes > 0 && beams == 0) {
        CMenu sub;
        sub.CreatePopupMenu();
        if (m_pSystem && !m_pSystem->GetLoadCases().IsEmpty())
            sub.AppendMenu(MF_STRING, 32818, "Ausschneiden");
        sub.AppendMenu(MF_STRING, 32812, "Knoten verschieben");
        CMenu support;
        support.CreatePopupMenu();
        support.AppendMenu(MF_STRING, 32813, "Horizontal verschieblich");
        support.AppendMenu(MF_STRING, 32814, "Vertikal verschieblich");
        support.AppendMenu(MF_STRING, 32815, "Unverschieblich");
        support.AppendMenu(MF_STRING, 32816, "Einspannung");
        support.AppendMenu(MF_STRING, 32817, "Feder");
        support.AppendMenu(MF_STRING, 32818, "Auflager löschen");
        sub.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(support.Detach()), "Auflager setzten");
        CMenu beam;
        beam.CreatePopupMenu();
        beam.AppendMenu(MF_STRING, 32800, "Horizontal");
        beam.AppendMenu(MF_STRING, 32801, "Vertikal");
        beam.AppendMenu(MF_STRING, 32802, "+ 45 Grad geneigt");
        beam.AppendMenu(MF_STRING, 32803, "- 45 Grad geneigt");
        beam.AppendMenu(MF_STRING, 32804, "Beliebig geneigt");
        beam.AppendMenu(MF_STRING, 32848, "Polygon");
        sub.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(beam.Detach()), "Neuen Balken anfügen");
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Knoten..");
    } else if (flag == 1) {
        if (nodes > 0 && beams == 0) {
            CMenu sub;
            popup("Neue Last", {{"Knotenlast", 32840}}, sub);
        } else if (beams > 0 && nodes == 0) {
            CMenu sub;
            popup("Neue Last",
                  {{"Gleichlast", 32823}, {"Trapezlast", 32825}, {"Einzellast", 32824}, {"Dreieckslast", 32827},
                   {"Polygonale Last", 32828}, {"Stützensenkung", 32829}, {"Temperaturerhöhung", 32830},
                   {"Temperaturdifferenz", 32831}},
                  sub);
        }
    }
}
