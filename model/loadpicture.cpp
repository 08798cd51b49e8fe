/*
 * Holds placements that tie one load object to one beam or one node, and takes them through
 * drawing, hit testing and the solver. The same load object can stand in several placements, so
 * Draw and SendToSolver point it at the element of each placement just before using it. Draw also
 * leaves the drawn region in the placement, and the hit tests read only those regions, so they
 * find nothing before the first drawing. Removing placements leaves the loads, beams and nodes
 * alone.
 */
#include "model/loadpicture.h"

#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

IMPLEMENT_SERIAL(C_SLoad2Beam, CObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvLoadPicture, CWgvObject, VERSIONABLE_SCHEMA | 6)

C_SLoad2Beam::C_SLoad2Beam() : m_pBeam(nullptr), m_pNode(nullptr), m_pLoad(nullptr)
{
    // An empty region gives m_rgn a handle from the start; no point lies in it, so HitTest fails
    // until Draw has filled it.
    m_rgn.CreateRectRgn(0, 0, 0, 0);
}

C_SLoad2Beam::C_SLoad2Beam(CWgvBalken* beam, CWgvVertex* node, CWgvLast* load)
    : m_pBeam(beam), m_pNode(node), m_pLoad(load)
{
    m_rgn.CreateRectRgn(0, 0, 0, 0);
}

C_SLoad2Beam::~C_SLoad2Beam() = default;

BOOL C_SLoad2Beam::HitTest(int x, int y) const
{
    return m_rgn.GetSafeHandle() && m_rgn.PtInRegion(x, y);
}

// ---------------------------------------------------------------- picture

CWgvLoadPicture::CWgvLoadPicture() = default;

CWgvLoadPicture::CWgvLoadPicture(const CString& title) { CWgvObject::SetName(title); }

CWgvLoadPicture::~CWgvLoadPicture()
{
    while (!m_placements.IsEmpty())
        delete m_placements.RemoveHead();
}

void CWgvLoadPicture::AddBeamLoad(CWgvBalken* beam, CWgvLast* load)
{
    // The node stays null in a beam placement and the beam stays null in a node placement. The
    // other methods tell the two kinds apart by that alone.
    if (beam && load)
        m_placements.AddTail(new C_SLoad2Beam(beam, nullptr, load));
}

void CWgvLoadPicture::AddNodeLoad(CWgvVertex* node, CWgvLast* load)
{
    if (node && load)
        m_placements.AddTail(new C_SLoad2Beam(nullptr, node, load));
}

CWgvLast* CWgvLoadPicture::GetNextBeamLoad(POSITION& pos, CWgvBalken* beam) const
{
    // On return pos already stands behind the placement found, so the next call goes on from
    // there. With placements on beam A, a node and beam B, the first call gives A's load and the
    // second skips the node and gives B's.
    while (pos) {
        C_SLoad2Beam* p = m_placements.GetNext(pos);
        if (p->GetBeam() && (!beam || p->GetBeam() == beam))
            return p->GetLoad();
    }
    return nullptr;
}

CWgvLast* CWgvLoadPicture::GetNextNodeLoad(POSITION& pos, CWgvVertex* node) const
{
    while (pos) {
        C_SLoad2Beam* p = m_placements.GetNext(pos);
        if (p->GetNode() && (!node || p->GetNode() == node))
            return p->GetLoad();
    }
    return nullptr;
}

C_SLoad2Beam* CWgvLoadPicture::GetPlacement(int index) const
{
    if (index < 0 || index >= m_placements.GetCount())
        return nullptr;
    return m_placements.GetAt(m_placements.FindIndex(index));
}

C_SLoad2Beam* CWgvLoadPicture::HitPlacement(int x, int y, bool onBeam) const
{
    for (POSITION pos = m_placements.GetHeadPosition(); pos;) {
        C_SLoad2Beam* p = m_placements.GetNext(pos);
        // Where regions overlap, the placement nearest the head of the list wins.
        if ((onBeam ? p->GetBeam() != nullptr : p->GetNode() != nullptr) && p->HitTest(x, y))
            return p;
    }
    return nullptr;
}

CWgvLast* CWgvLoadPicture::HitBeamLoad(int x, int y) const
{
    // HitBeam runs the same search, so for one point both answer from the same placement.
    C_SLoad2Beam* p = HitPlacement(x, y, true);
    return p ? p->GetLoad() : nullptr;
}

CWgvLast* CWgvLoadPicture::HitNodeLoad(int x, int y) const
{
    C_SLoad2Beam* p = HitPlacement(x, y, false);
    return p ? p->GetLoad() : nullptr;
}

CWgvBalken* CWgvLoadPicture::HitBeam(int x, int y) const
{
    C_SLoad2Beam* p = HitPlacement(x, y, true);
    return p ? p->GetBeam() : nullptr;
}

CWgvVertex* CWgvLoadPicture::HitNode(int x, int y) const
{
    C_SLoad2Beam* p = HitPlacement(x, y, false);
    return p ? p->GetNode() : nullptr;
}

namespace {

template <class Pred>
void RemoveIf(CTypedPtrList<CObList, C_SLoad2Beam*>& list, Pred pred)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // The position is saved before GetNext moves on, because RemoveAt makes the removed
        // position useless for a further step.
        POSITION at = pos;
        C_SLoad2Beam* p = list.GetNext(pos);
        if (pred(p)) {
            list.RemoveAt(at);
            delete p;
        }
    }
}

} // namespace

void CWgvLoadPicture::RemoveBeamPlacements(CWgvBalken* beam)
{
    // beam must not be null: node placements hold a null beam and would all match.
    RemoveIf(m_placements, [beam](C_SLoad2Beam* p) { return p->GetBeam() == beam; });
}

void CWgvLoadPicture::RemoveNodePlacements(CWgvVertex* node)
{
    // node must not be null, since beam placements hold a null node.
    RemoveIf(m_placements, [node](C_SLoad2Beam* p) { return p->GetNode() == node; });
}

void CWgvLoadPicture::RemoveLoad(CWgvLast* load, CWgvBalken* beam)
{
    // With a beam given, node placements of the load stay, as their beam is null.
    RemoveIf(m_placements,
             [load, beam](C_SLoad2Beam* p) { return p->GetLoad() == load && (!beam || p->GetBeam() == beam); });
}

BOOL CWgvLoadPicture::HoldsLoad(const CWgvLast* load) const
{
    for (POSITION pos = m_placements.GetHeadPosition(); pos;)
        if (m_placements.GetNext(pos)->GetLoad() == load)
            return TRUE;
    return FALSE;
}

int CWgvLoadPicture::Draw(COutputModel* model, UINT id)
{
    if (!model)
        return 0;
    for (POSITION pos = m_placements.GetHeadPosition(); pos;) {
        C_SLoad2Beam* p = m_placements.GetNext(pos);
        CWgvLast* load = p->GetLoad();
        // A load placed on the wrong kind of element would draw where its
        // last placement put it (maybe a deleted beam): it is left out.
        const bool beamLoad = load->IsKindOf(RUNTIME_CLASS(CWgvBalkenLast));
        if (p->GetBeam()) {
            if (!beamLoad)
                continue;
            // The load may still point at the beam of another placement, so it is set before
            // drawing. An inactive beam is set as well but not drawn.
            load->SetBeam(p->GetBeam());
            if (p->GetBeam()->IsActive()) {
                load->Draw(model, id);
                // Copied at once: the next placement may draw the same load object elsewhere.
                load->CopyRegionTo(p->GetRegion());
            }
        } else if (p->GetNode() && !beamLoad) {
            load->SetNode(p->GetNode());
            load->Draw(model, id);
            load->CopyRegionTo(p->GetRegion());
        }
    }
    return 1;
}

void CWgvLoadPicture::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    if (!solver)
        return;
    for (POSITION pos = m_placements.GetHeadPosition(); pos;) {
        C_SLoad2Beam* p = m_placements.GetNext(pos);
        CWgvLast* load = p->GetLoad();
        // An inactive load is left out here whatever it is placed on; Draw makes no such test
        // itself.
        if (!load->IsActive())
            continue;
        const bool beamLoad = load->IsKindOf(RUNTIME_CLASS(CWgvBalkenLast));
        if (p->GetBeam()) {
            if (beamLoad && p->GetBeam()->IsActive()) {
                load->SetBeam(p->GetBeam());
                // The factor arrives from the load case entry and is passed on unchanged, so an
                // entry with 1.5 hands 1.5 to each load sent.
                load->SendToSolver(solver, lc, factor);
            }
        } else if (!beamLoad && p->GetNode() && p->GetNode()->IsActive()) {
            // Here the node has to be active too, whereas Draw asks this only of beams.
            load->SetNode(p->GetNode());
            load->SendToSolver(solver, lc, factor);
        }
    }
}
