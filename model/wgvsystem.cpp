/*
 * Keeps the lists of a structural system in step while it is built, edited, calculated and drawn.
 * Beams enter through AddBeamObject, which also takes in their end nodes and counts references;
 * SplitBeam builds on it, moves the loads and then removes the old beam. Removing an object first
 * clears the entries that load pictures, charts and components hold for it. Structural changes
 * mark the numbering invalid until Renumber runs. InvalidateResults marks load cases for
 * calculation, and CalcLoadCase empties their charts before it calls Calc.
 */
#include "model/wgvsystem.h"

#include "curves/wkxy.h"
#include "model/bauteil.h"
#include "model/charts.h"
#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvlastsolver.h"
#include "model/wgvmasspunkt.h"
#include "model/wgvvertex.h"

#include <cmath>

IMPLEMENT_SERIAL(CWgvSystem, CCalcObject, VERSIONABLE_SCHEMA | 6)

CWgvSystem::CWgvSystem()
    : m_pSolver(nullptr), m_pCurrentNode(nullptr), m_pCurrentBeam(nullptr), m_pCurrentSystemLoadCase(nullptr),
      m_nBeamCounter(0), m_nNodeCounter(0), m_nViewMode(static_cast<int>(ID_VIEW_WHOLESYSTEM)),
      m_dScaleM(-10000.0), m_dScaleN(10000.0), m_dScaleQ(10000.0), m_dScaleW(1000.0), m_nNumberingValid(1)
{
}

CWgvSystem::~CWgvSystem()
{
    // The automation link is told before the contents are deleted, so it hears of the end while
    // the lists still exist.
    if (m_pAutomation)
        m_pAutomation->ModelObjectGone();
    DeleteContents();
}

// ---------------------------------------------------------------- calculation object

void CWgvSystem::GrowExtents(const CWgvVertex* node)
{
    // A beam may lack an end node; such an end leaves the extents as they are.
    if (!node)
        return;
    minX = std::fmin(minX, node->GetX());
    minY = std::fmin(minY, node->GetY());
    maxX = std::fmax(maxX, node->GetX());
    maxY = std::fmax(maxY, node->GetY());
}

void CWgvSystem::Update()
{
    // The box starts inside out so that the first node sets all four sides: a node at (5, 3) gives
    // minX = maxX = 5 and minY = maxY = 3. Without beams it stays inverted. Only beam ends are
    // counted here, so a node that ends no beam does not widen the box.
    minX = minY = 100000.0;
    maxX = maxY = -100000.0;
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* beam = m_beams.GetNext(pos);
        beam->UpdateGeometry();
        GrowExtents(beam->GetStartVertex());
        GrowExtents(beam->GetEndVertex());
    }
}

WkXY* CWgvSystem::Result(int id)
{
    if (!m_pCurrentBeam)
        return nullptr;
    if (id != static_cast<int>(ID_REACTION_H) && id != static_cast<int>(ID_REACTION_V) &&
        id != static_cast<int>(ID_REACTION_M))
        return nullptr;
    // Each supported node gives one point, with its number as x and the reaction as y, so the
    // curve depends on the current numbering. The system keeps no pointer to the curve it returns.
    auto* curve = new WkXY(nullptr, 0.0001);
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* node = m_nodes.GetNext(pos);
        if (node->GetSupport())
            curve->AddPoint(node->GetNumber(), node->GetReaction(static_cast<UINT>(id)));
    }
    return curve;
}

void CWgvSystem::BuildSystem(int) { WgvMessage("no internal solver"); }

void CWgvSystem::ResetSolver()
{
    // A solver is present only while one has been set with SetSolver; without it there is nothing
    // to reset.
    if (m_pSolver)
        m_pSolver->ResetSystem();
}

int CWgvSystem::CalcSystem(int)
{
    WgvMessage("CalcSystem:: no internal solver");
    return 1;
}

// Calc, the calculation driver, is in wgvcalc.cpp.

int CWgvSystem::Draw(COutputModel* model, UINT id)
{
    // The view mode decides what is drawn and the id which kind of object draws itself. The answer
    // is 1 when the id belongs to the mode, even if no object was active, and 0 when it does not.
    if (m_nViewMode == static_cast<int>(ID_VIEW_WHOLESYSTEM)) {
        auto beams = [&](bool activeOnly) {
            for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
                CWgvBalken* b = m_beams.GetNext(pos);
                if (!activeOnly || b->IsActive())
                    b->Draw(model, id);
            }
        };
        auto nodes = [&] {
            for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
                CWgvVertex* n = m_nodes.GetNext(pos);
                if (n->IsActive())
                    n->Draw(model, id);
            }
        };
        switch (id) {
        case ID_DRAW_M: case ID_DRAW_Q: case ID_DRAW_N: case ID_DRAW_W: case ID_DRAW_LOWERSIDE:
            beams(true);
            return 1;
        case ID_DRAW_SUPPORTFORCES: case ID_DRAW_NODES: case ID_DRAW_SUPPORTS:
            nodes();
            return 1;
        // System lines are the one drawing that includes inactive beams; the other beam drawings
        // leave them out.
        case ID_DRAW_SYSTEMLINES:
            beams(false);
            return 1;
        case ID_DRAW_DIMENSIONS: case ID_DRAW_NUMBERS: case ID_DRAW_OLDLOADS:
            beams(true);
            nodes();
            return 1;
        default:
            if (id >= ID_DRAW_FIRST_EXTRA && id <= ID_DRAW_LAST_EXTRA) {
                beams(true);
                return 1;
            }
            return 0;
        }
    }
    // Here the active state is not asked: the current beam and its end nodes draw themselves even
    // when inactive. Ids outside the list below, such as the lower side or the supports, answer 0
    // in this mode.
    if (m_nViewMode == static_cast<int>(ID_VIEW_CURRENTBEAM)) {
        if (!m_pCurrentBeam)
            return 0;
        CWgvBalken* b = m_pCurrentBeam;
        auto ends = [&] {
            if (b->GetStartVertex())
                b->GetStartVertex()->Draw(model, id);
            if (b->GetEndVertex())
                b->GetEndVertex()->Draw(model, id);
        };
        switch (id) {
        case ID_DRAW_M: case ID_DRAW_Q: case ID_DRAW_N: case ID_DRAW_W:
        case ID_DRAW_SYSTEMLINES: case ID_DRAW_DIMENSIONS: case ID_DRAW_NUMBERS:
            b->Draw(model, id);
            return 1;
        case ID_DRAW_SUPPORTFORCES: case ID_DRAW_NODES:
            ends();
            return 1;
        case ID_DRAW_OLDLOADS:
            b->Draw(model, id);
            ends();
            return 1;
        default:
            return 0;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- lookup

CWgvBalken* CWgvSystem::FindBeam(int number) const
{
    // The first match in list order wins. Numbers tell beams apart reliably only after Renumber,
    // since several copies may carry -1 at the same time.
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (b->GetNumber() == number)
            return b;
    }
    return nullptr;
}

CWgvVertex* CWgvSystem::FindNode(int number) const
{
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (n->GetNumber() == number)
            return n;
    }
    return nullptr;
}

CWgvBalken* CWgvSystem::PickBeam(double x, double y)
{
    // A hit also becomes the current beam. A miss leaves the current beam unchanged, unlike
    // SelectBeam, which clears it when the number is unknown.
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (b->HitTestLine(x, y)) {
            m_pCurrentBeam = b;
            return b;
        }
    }
    return nullptr;
}

CWgvVertex* CWgvSystem::PickNode(double x, double y)
{
    // Works as PickBeam does: the first node at the point becomes the current one, and a miss
    // keeps the previous choice.
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (n->IsAt(x, y)) {
            m_pCurrentNode = n;
            return n;
        }
    }
    return nullptr;
}

BOOL CWgvSystem::SelectBeam(int number)
{
    m_pCurrentBeam = FindBeam(number);
    return m_pCurrentBeam != nullptr;
}

CWgvLoadPicture* CWgvSystem::FindLoadPicture(const CString& name) const
{
    for (POSITION pos = m_loadPictures.GetHeadPosition(); pos;) {
        CWgvLoadPicture* p = m_loadPictures.GetNext(pos);
        if (p->GetName() == name)
            return p;
    }
    return nullptr;
}

CWgvLoadCase* CWgvSystem::FindLoadCase(const CString& name) const
{
    for (POSITION pos = m_loadCases.GetHeadPosition(); pos;) {
        CWgvLoadCase* c = m_loadCases.GetNext(pos);
        if (c->GetName() == name)
            return c;
    }
    return nullptr;
}

CWgvSystemVerlauf* CWgvSystem::FindResultType(const CString& name)
{
    // An unknown name creates its type, so the answer is not null. Since a name is looked up
    // before it is added, later calls get the same object, and GetChart can compare types by
    // pointer.
    for (POSITION pos = m_resultTypes.GetHeadPosition(); pos;) {
        CWgvSystemVerlauf* t = m_resultTypes.GetNext(pos);
        if (t->GetName() == name)
            return t;
    }
    auto* t = new CWgvSystemVerlauf(name);
    if (name == "M")
        t->SetUnit("MNm");
    else if (name == "Q" || name == "N")
        t->SetUnit("MN");
    else if (name == "w")
        t->SetUnit("m");
    m_resultTypes.AddTail(t);
    return t;
}

CWgvChart* CWgvSystem::GetChart(CWgvLoadCase* loadCase, const CString& name, BOOL beamChart)
{
    CWgvSystemVerlauf* type = FindResultType(name);
    // Load case and result type alone identify a chart. The beamChart flag matters only when none
    // exists yet and one has to be created.
    for (POSITION pos = m_charts.GetHeadPosition(); pos;) {
        CWgvChart* c = m_charts.GetNext(pos);
        if (c->GetLoadCase() == loadCase && c->GetResultType() == type)
            return c;
    }
    CWgvChart* chart = beamChart ? static_cast<CWgvChart*>(new CWgvBeamChart(loadCase, type))
                                 : static_cast<CWgvChart*>(new CWgvKnodeChart(loadCase, type));
    m_charts.AddTail(chart);
    return chart;
}

// ---------------------------------------------------------------- building

int CWgvSystem::AddBeamObject(CWgvBalken* beam)
{
    // The answer has three meanings: 0 for null, the beam's own number if it is already held, and
    // the raised beam counter if it is new.
    if (!beam)
        return 0;
    if (m_beams.Find(beam))
        return beam->GetNumber();
    CWgvVertex* start = beam->GetStartVertex();
    CWgvVertex* end = beam->GetEndVertex();
    GrowExtents(start);
    GrowExtents(end);
    ++m_nBeamCounter;
    // Nodes shared with other beams are already in the list and are skipped, so a node is listed
    // and counted once however many beams meet there. This holds also when both ends are the same
    // node, because the second pass finds it.
    for (CWgvVertex* node : {start, end}) {
        if (node && !m_nodes.Find(node)) {
            m_nodes.AddTail(node);
            ++m_nNodeCounter;
            if (node->GetNumber() == -1)
                m_nNumberingValid = 0;
        }
    }
    // The references are counted per beam end, not per list entry: a node where three beams meet
    // gets three. They are taken even when the node was in the list before.
    if (start)
        start->AddRef();
    if (end)
        end->AddRef();
    beam->AddRef();
    m_beams.AddTail(beam);
    // Copies come numbered -1: the next store must renumber.
    if (beam->GetNumber() == -1)
        m_nNumberingValid = 0;
    return m_nBeamCounter;
}

void CWgvSystem::AddNodeObject(CWgvVertex* node)
{
    if (!node || m_nodes.Find(node))
        return;
    // A node that ends no beam gets its reference for the list itself, whereas AddBeamObject
    // counts one for the beam that ends there.
    node->AddRef();
    m_nodes.AddTail(node);
    ++m_nNodeCounter;
    GrowExtents(node);
    if (node->GetNumber() == -1)
        m_nNumberingValid = 0;
}

void CWgvSystem::AddBeamLoad(CWgvLast* load)
{
    // A load stands in the list once and carries one reference for it, however often it is handed
    // in. DeleteContents gives that reference back.
    if (load && !m_beamLoads.Find(load)) {
        load->AddRef();
        m_beamLoads.AddTail(load);
    }
}

void CWgvSystem::AddNodeLoad(CWgvLast* load)
{
    if (load && !m_nodeLoads.Find(load)) {
        load->AddRef();
        m_nodeLoads.AddTail(load);
    }
}

void CWgvSystem::AddLoadPicture(CWgvLoadPicture* picture)
{
    // No reference is counted for a picture. From here on the system owns it, and
    // RemoveLoadPicture or DeleteContents deletes it directly; load cases are kept in the same
    // way.
    if (picture && !m_loadPictures.Find(picture))
        m_loadPictures.AddTail(picture);
}

void CWgvSystem::AddLoadCase(CWgvLoadCase* loadCase)
{
    if (loadCase && !m_loadCases.Find(loadCase))
        m_loadCases.AddTail(loadCase);
}

void CWgvSystem::AddPart(CBauteil* part)
{
    if (!part)
        return;
    // The beams go into the system before HandOverCopies is called, so the system already counts
    // its own references by then. Beams it held before are skipped by AddBeamObject, which makes
    // it possible to add a part again after it has grown.
    for (POSITION pos = part->GetBeams().GetHeadPosition(); pos;)
        AddBeamObject(part->GetBeams().GetNext(pos));
    part->HandOverCopies();
    if (!m_parts.Find(part))
        m_parts.AddTail(part);
}

void CWgvSystem::RemovePart(CBauteil* part)
{
    POSITION pos = m_parts.Find(part);
    if (!pos)
        return;
    // The entry leaves the list before the object is deleted, so the list does not name a deleted
    // component. The system's own beam list is not touched here.
    m_parts.RemoveAt(pos);
    part->Detach();
    delete part;
}

CBauteil* CWgvSystem::PickPart(double x, double y) const
{
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
        CBauteil* p = m_parts.GetNext(pos);
        if (p->HitTestLine(x, y))
            return p;
    }
    return nullptr;
}

void CWgvSystem::SetResultScale(int kind, double scale)
{
    // A kind without a scale is ignored here, and GetResultScale answers 1.0 for it, which leaves
    // a multiplied value unchanged.
    switch (kind) {
    case ID_DRAW_M: m_dScaleM = scale; break;
    case ID_DRAW_Q: m_dScaleQ = scale; break;
    case ID_DRAW_N: m_dScaleN = scale; break;
    case ID_DRAW_W: m_dScaleW = scale; break;
    default: break;
    }
}

double CWgvSystem::GetResultScale(int kind) const
{
    switch (kind) {
    case ID_DRAW_M: return m_dScaleM;
    case ID_DRAW_Q: return m_dScaleQ;
    case ID_DRAW_N: return m_dScaleN;
    case ID_DRAW_W: return m_dScaleW;
    default: return 1.0;
    }
}

// ---------------------------------------------------------------- editing

void CWgvSystem::TakeLoadsInUse(CObList& made)
{
    // Each load goes into the beam or the node list by its runtime class. The list passed in is
    // only read; loads already in use are not counted a second time.
    for (POSITION pos = made.GetHeadPosition(); pos;) {
        auto* load = static_cast<CWgvLast*>(made.GetNext(pos));
        if (load->IsKindOf(RUNTIME_CLASS(CWgvBalkenLast)))
            AddBeamLoad(load);
        else
            AddNodeLoad(load);
    }
}

void CWgvSystem::ToggleHingeAt(CWgvBalken* beam, double x, double y)
{
    if (!beam || !beam->GetStartVertex() || !beam->GetEndVertex())
        return;
    // A point equally far from both ends counts as near the start, so hinge A is toggled. With
    // distances of 2 to the start and 8 to the end it is also hinge A; with 8 and 2 it is hinge B.
    if (beam->GetEndVertex()->Distance(x, y) >= beam->GetStartVertex()->Distance(x, y))
        beam->SetHingeA(beam->HasHingeA() ? 0 : 1);
    else
        beam->SetHingeB(beam->HasHingeB() ? 0 : 1);
}

int CWgvSystem::SplitBeamNear(CWgvBalken* beam, double xi, double x, double y)
{
    // A share within 0.0001 of 0 asks for no split: the beam stays whole and the answer is 1.
    if (std::fabs(xi) <= 0.0001)
        return 1;
    if (!beam || !beam->GetStartVertex() || !beam->GetEndVertex())
        return 0;
    // SplitBeam counts from the start node, so a share given from the end is mirrored: 0.25 near
    // the end becomes 0.75. The middle is the same from both ends and needs no distance test.
    if (std::fabs(xi - 0.5) > 0.0001 && beam->GetEndVertex()->Distance(x, y) < beam->GetStartVertex()->Distance(x, y))
        xi = 1.0 - xi;
    return SplitBeam(beam, xi);
}

int CWgvSystem::SplitBeam(CWgvBalken* beam, double xi)
{
    // Only a beam of this system with both end nodes can be split; everything is checked before
    // the first object is created, so a refusal changes nothing.
    if (!beam || !m_beams.Find(beam) || !beam->GetStartVertex() || !beam->GetEndVertex())
        return 0;
    // A split at an end would make a beam of length 0, one beyond it a
    // beam running backwards.
    if (!(xi > 0.0001 && xi < 0.9999))
        return 0;
    double x, y;
    beam->PointAt(xi, x, y);
    // These numbers are provisional: with 4 nodes and 3 beams counted, the node gets 5 and the
    // beams 4 and 5. RemoveBeam at the end marks the numbering invalid, so Renumber replaces them.
    auto* node = new CWgvVertex(x, y, 0.0, m_nNodeCounter + 1);
    auto* beam1 = new CWgvBalken(beam->GetStartVertex(), node, m_nBeamCounter + 1);
    auto* beam2 = new CWgvBalken(node, beam->GetEndVertex(), m_nBeamCounter + 2);
    // The parts keep the outer hinges and every section value of the old beam.
    beam1->CopySectionFrom(*beam);
    beam2->CopySectionFrom(*beam);
    beam1->SetHingeA(beam->GetHingeA());
    beam2->SetHingeB(beam->GetHingeB());
    if (!beam->IsActive()) {
        beam1->Deactivate();
        beam2->Deactivate();
    }

    // The new node must be in the system before loads are put on it.
    AddBeamObject(beam1);
    // The first beam has already brought the shared node into the list; this call only adds its
    // second reference.
    AddBeamObject(beam2);
    // Components are found by the old beam they still hold, so the new beams must join before
    // RemoveBeam takes the old one out of every component.
    JoinPartsOf(beam, beam1);
    JoinPartsOf(beam, beam2);
    // The loads are split while the old beam still has its placements, because RemoveBeam deletes
    // them from the load pictures. The new loads of all pictures are collected here and then taken
    // in use together.
    CObList made;
    for (POSITION pos = m_loadPictures.GetHeadPosition(); pos;)
        beam->SplitLoadsOnto(beam1, beam2, m_loadPictures.GetNext(pos), made);
    TakeLoadsInUse(made);
    // This may delete the old beam, so nothing after it may use the pointer.
    RemoveBeam(beam);
    return 1;
}

void CWgvSystem::JoinPartsOf(const CWgvBalken* old, CWgvBalken* beam)
{
    for (POSITION pos = m_parts.GetHeadPosition(); pos;) {
        CBauteil* part = m_parts.GetNext(pos);
        if (part->HoldsBeam(old))
            part->AddBeam(beam);
    }
}

// ---------------------------------------------------------------- removing

void CWgvSystem::ForgetBeam(CWgvBalken* beam, bool placements)
{
    if (placements) {
        // This part runs only for a beam that will be deleted or leaves the system for good;
        // RemoveBeamOnly skips it for a beam that another holder keeps.
        for (POSITION pos = m_loadPictures.GetHeadPosition(); pos;)
            m_loadPictures.GetNext(pos)->RemoveBeamPlacements(beam);
        for (POSITION pos = m_charts.GetHeadPosition(); pos;) {
            CWgvChart* c = m_charts.GetNext(pos);
            if (auto* bc = dynamic_cast<CWgvBeamChart*>(c))
                bc->RemoveBeamEntries(beam);
        }
    }
    // Components hold no references; they must not keep a beam that goes.
    for (POSITION pos = m_parts.GetHeadPosition(); pos;)
        m_parts.GetNext(pos)->RemoveBeam(beam);
}

BOOL CWgvSystem::RemoveBeam(CWgvBalken* beam)
{
    // The current beam is cleared before the search, so the pointer is dropped even if the beam
    // turns out not to be in the list.
    if (m_pCurrentBeam == beam)
        m_pCurrentBeam = nullptr;
    // The position stays valid until RemoveAt below, because ForgetBeam works on pictures, charts
    // and components and leaves the beam list alone.
    POSITION pos = beam ? m_beams.Find(beam) : nullptr;
    if (!pos)
        return FALSE;
    // The beam counter is not lowered here. Removing one of 5 beams leaves it at 5 until Renumber
    // sets it to 4.
    m_nNumberingValid = 0;
    ForgetBeam(beam, true);
    m_beams.RemoveAt(pos);
    if (beam->Release() == 0) {
        beam->Detach();
        delete beam;
    }
    // Removed from the system also when another holder keeps the object.
    return TRUE;
}

BOOL CWgvSystem::RemoveBeamOnly(CWgvBalken* beam)
{
    if (m_pCurrentBeam == beam)
        m_pCurrentBeam = nullptr;
    POSITION pos = beam ? m_beams.Find(beam) : nullptr;
    if (!pos)
        return FALSE;
    m_beams.RemoveAt(pos);
    m_nNumberingValid = 0;
    // The reference is given up before ForgetBeam, since only the new count tells whether
    // placements and chart entries must go. The object itself still exists at that point and is
    // deleted afterwards.
    const bool last = beam->Release() == 0;
    // Placements and charts keep a beam that lives on; one that goes must
    // leave nothing behind that names it.
    ForgetBeam(beam, last);
    if (last) {
        beam->Detach();
        delete beam;
    }
    return TRUE;
}

BOOL CWgvSystem::IsNodeUnused(const CWgvVertex* node) const
{
    // Inactive beams count as well, because they too point to their end nodes. IsNodeInUse, by
    // contrast, looks at active beams only.
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (b->GetStartVertex() == node || b->GetEndVertex() == node)
            return FALSE;
    }
    return TRUE;
}

void CWgvSystem::ForgetNode(CWgvVertex* node)
{
    // Pictures, charts, components and the current node refer to the node by pointer, so these
    // entries must be gone before RemoveNode deletes it.
    for (POSITION pos = m_loadPictures.GetHeadPosition(); pos;)
        m_loadPictures.GetNext(pos)->RemoveNodePlacements(node);
    for (POSITION pos = m_charts.GetHeadPosition(); pos;) {
        CWgvChart* c = m_charts.GetNext(pos);
        if (auto* kc = dynamic_cast<CWgvKnodeChart*>(c))
            kc->RemoveNodeEntries(node);
    }
    for (POSITION pos = m_parts.GetHeadPosition(); pos;)
        m_parts.GetNext(pos)->RemoveNode(node);
    if (m_pCurrentNode == node)
        m_pCurrentNode = nullptr;
    CWgvMassPunkt::ForgetObject(node);
}

BOOL CWgvSystem::RemoveNode(CWgvVertex* node)
{
    POSITION pos = node ? m_nodes.Find(node) : nullptr;
    if (!pos)
        return FALSE;
    m_nNumberingValid = 0;
    // A node that still ends a beam is refused, as the beam would be left pointing to a deleted
    // node. Where two beams meet, both have to be removed first.
    if (!IsNodeUnused(node))
        return FALSE;
    ForgetNode(node);
    node->RemoveSupport();
    node->Release();
    m_nodes.RemoveAt(pos);
    node->Detach();
    delete node;
    return TRUE;
}

BOOL CWgvSystem::RemoveLoadCase(CWgvLoadCase* loadCase)
{
    POSITION pos = loadCase ? m_loadCases.Find(loadCase) : nullptr;
    if (!pos)
        return FALSE;
    // GetNext moves p on before the entry at the saved position is removed, so the walk can
    // continue after a chart is deleted. The charts go first because they point to the load case.
    for (POSITION p = m_charts.GetHeadPosition(); p;) {
        POSITION at = p;
        CWgvChart* c = m_charts.GetNext(p);
        if (c->GetLoadCase() == loadCase) {
            m_charts.RemoveAt(at);
            delete c;
        }
    }
    m_loadCases.RemoveAt(pos);
    delete loadCase;
    return TRUE;
}

BOOL CWgvSystem::RemoveLoadPicture(CWgvLoadPicture* picture)
{
    POSITION pos = picture ? m_loadPictures.Find(picture) : nullptr;
    if (!pos)
        return FALSE;
    // Load cases that held the picture must be calculated again, since their results include its
    // loads. The others keep their results.
    for (POSITION p = m_loadCases.GetHeadPosition(); p;) {
        CWgvLoadCase* c = m_loadCases.GetNext(p);
        if (c->HoldsPicture(picture)) {
            c->RemoveLoadPicture(picture);
            c->SetNeedsCalculation(TRUE);
        }
    }
    m_loadPictures.RemoveAt(pos);
    delete picture;
    return TRUE;
}

void CWgvSystem::DeleteContents()
{
    // The solver is reset and the current pointers are cleared before anything is deleted, so none
    // of them outlives its object.
    ResetSolver();
    m_pCurrentBeam = nullptr;
    m_pCurrentNode = nullptr;
    m_pCurrentSystemLoadCase = nullptr;
    // Beams go before nodes: they hold their end nodes, which must still exist when a beam lets go
    // of them in Detach.
    while (!m_beams.IsEmpty()) {
        CWgvBalken* b = m_beams.RemoveHead();
        b->Detach();
        delete b;
    }
    while (!m_nodes.IsEmpty()) {
        CWgvVertex* n = m_nodes.RemoveHead();
        CWgvMassPunkt::ForgetObject(n);
        n->Detach();
        delete n;
    }
    while (!m_systemLoadCases.IsEmpty())
        delete m_systemLoadCases.RemoveHead();
    while (!m_parts.IsEmpty()) {
        CBauteil* p = m_parts.RemoveHead();
        p->Detach();
        delete p;
    }
    // Charts point to a load case and a result type, so they are deleted before both of these.
    // Load cases refer to load pictures and in turn go before them.
    while (!m_charts.IsEmpty())
        delete m_charts.RemoveHead();
    while (!m_resultTypes.IsEmpty())
        delete m_resultTypes.RemoveHead();
    while (!m_loadCases.IsEmpty())
        delete m_loadCases.RemoveHead();
    while (!m_loadPictures.IsEmpty())
        delete m_loadPictures.RemoveHead();
    // Loads are released rather than deleted outright, because the list holds just one reference;
    // a load that someone else still counts survives.
    while (!m_beamLoads.IsEmpty())
        CWgvObject::ReleaseAndDelete(m_beamLoads.RemoveHead());
    while (!m_nodeLoads.IsEmpty())
        CWgvObject::ReleaseAndDelete(m_nodeLoads.RemoveHead());
}

// ---------------------------------------------------------------- numbering

void CWgvSystem::Renumber()
{
    // All nodes start as active and unused. The beam pass then marks the ends of active beams, and
    // only marked nodes stay active, so a free node or one on inactive beams alone becomes
    // inactive.
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        n->SetUsed(0);
        n->Activate();
    }
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (!b->IsActive())
            continue;
        if (b->GetStartVertex())
            b->GetStartVertex()->SetUsed(1);
        if (b->GetEndVertex())
            b->GetEndVertex()->SetUsed(1);
    }
    // For nodes a, b, c and d of which only b is unused, a, c and d get 1, 2 and 3 in this pass,
    // and b gets 4 in the next.
    int number = 0;
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (!n->GetUsed())
            n->Deactivate();
        else
            n->SetNumber(++number);
    }
    // Inactive objects follow the active ones, so no two share a number.
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (!n->IsActive())
            n->SetNumber(++number);
    }
    // The counter now equals the number of nodes in the list, so the next new node can take
    // counter + 1 without meeting a number in use.
    m_nNodeCounter = number;
    number = 0;
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (b->IsActive())
            b->SetNumber(++number);
    }
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (!b->IsActive())
            b->SetNumber(++number);
        // The geometry is updated for active beams too, since this second pass visits the whole
        // list.
        b->UpdateGeometry();
    }
    m_nBeamCounter = number;
    m_nNumberingValid = 1;
}

// ---------------------------------------------------------------- results

void CWgvSystem::InvalidateResults()
{
    // The charts keep their old contents here; CalcLoadCase empties them when a case is really
    // calculated. The solver indices go back to 0 because they belong to the previous calculation.
    for (POSITION pos = m_systemLoadCases.GetHeadPosition(); pos;)
        m_systemLoadCases.GetNext(pos)->SetNeedsCalculation(TRUE);
    for (POSITION pos = m_loadCases.GetHeadPosition(); pos;)
        m_loadCases.GetNext(pos)->SetNeedsCalculation(TRUE);
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->SetSolverIndex(0);
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        m_nodes.GetNext(pos)->SetSolverIndex(0);
}

BOOL CWgvSystem::CalcLoadCase(CWgvLoadCase* loadCase)
{
    // FALSE therefore has two meanings: the calculation failed, or none was needed because the
    // results are up to date.
    if (!loadCase || !loadCase->NeedsCalculation())
        return FALSE;
    // Emptied as by ClearCharts, the beam charts keeping their storage for
    // the new results.
    for (POSITION pos = m_charts.GetHeadPosition(); pos;) {
        CWgvChart* c = m_charts.GetNext(pos);
        if (c->GetLoadCase() == loadCase)
            c->ClearForRefill();
    }
    // A calculation that failed (no solver, refused, kinematic) is no success
    // for the caller; the load case stays quiet until the next edit all the same.
    const int ok = Calc(loadCase);
    loadCase->SetNeedsCalculation(FALSE);
    return ok ? TRUE : FALSE;
}

void CWgvSystem::ClearCharts(CWgvLoadCase* loadCase)
{
    // Only the contents go. The chart objects stay in the list, so pointers obtained from GetChart
    // remain valid.
    for (POSITION pos = m_charts.GetHeadPosition(); pos;) {
        CWgvChart* c = m_charts.GetNext(pos);
        if (c->GetLoadCase() == loadCase)
            c->Clear();
    }
}

BOOL CWgvSystem::IsNodeInUse(CWgvVertex* node)
{
    if (!node)
        return FALSE;
    // This question changes the node: it is made active if an active beam ends at it and inactive
    // otherwise. The loop stops at the first such beam.
    bool used = false;
    for (POSITION pos = m_beams.GetHeadPosition(); pos && !used;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        used = b->IsActive() && (b->GetStartVertex() == node || b->GetEndVertex() == node);
    }
    if (used)
        node->Activate();
    else
        node->Deactivate();
    return used ? TRUE : FALSE;
}

// ---------------------------------------------------------------- old-style load cases

int CWgvSystem::AddSystemLoadCase(int number)
{
    // Number 0 asks for the next one, counted from the last entry: with 1 and 5 in the list it
    // creates 6 and answers 6. A given number answers 1 when it was added and 0 when it is already
    // taken.
    if (number == 0) {
        const int next = m_systemLoadCases.IsEmpty() ? 1 : m_systemLoadCases.GetTail()->GetNumber() + 1;
        m_systemLoadCases.AddTail(new CSystemLastfall(next));
        return next;
    }
    for (POSITION pos = m_systemLoadCases.GetHeadPosition(); pos;)
        if (m_systemLoadCases.GetNext(pos)->GetNumber() == number)
            return 0;
    m_systemLoadCases.AddTail(new CSystemLastfall(number));
    return 1;
}

BOOL CWgvSystem::DeleteSystemLoadCase(int number)
{
    for (POSITION pos = m_systemLoadCases.GetHeadPosition(); pos;) {
        POSITION at = pos;
        CSystemLastfall* c = m_systemLoadCases.GetNext(pos);
        if (c->GetNumber() != number)
            continue;
        // The beams keep loads under the load case number, so these must go as well; otherwise a
        // later case with the same number would take them over.
        for (POSITION b = m_beams.GetHeadPosition(); b;)
            m_beams.GetNext(b)->RemoveAllLoads(number);
        m_systemLoadCases.RemoveAt(at);
        delete c;
        // After a deletion no load case is current, whichever one was current before.
        m_pCurrentSystemLoadCase = nullptr;
        return TRUE;
    }
    return FALSE;
}

void CWgvSystem::SetCurrentSystemLoadCase(int number)
{
    // Without any load case nothing happens, and the beams keep the number they had.
    if (m_systemLoadCases.IsEmpty())
        return;
    CSystemLastfall* found = nullptr;
    // Number 0 stands for no load case: the search is skipped, the current one becomes null and
    // the beams are set to 0. An unknown number is refused before anything changes, so the system
    // and its beams stay on the same case.
    if (number != 0) {
        for (POSITION pos = m_systemLoadCases.GetHeadPosition(); pos && !found;) {
            CSystemLastfall* c = m_systemLoadCases.GetNext(pos);
            if (c->GetNumber() == number)
                found = c;
        }
        if (!found)
            return;
    }
    m_pCurrentSystemLoadCase = found;
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->SetLoadCaseNumber(number);
}
