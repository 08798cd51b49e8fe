/*
 * Keeps a group of beams and their nodes together so that they can be selected, drawn, moved,
 * rotated and copied in one call. Two pairs of lists work side by side: m_beams and m_nodes say
 * what belongs to the group, while m_madeBeams and m_madeNodes record what CopyBeam created and
 * the component therefore holds one reference on. Copy fills a new component through CopyBeam;
 * later either HandOverCopies gives those references up or ReleaseCopies also deletes what nobody
 * else holds. Beams entered through AddBeam are neither counted nor deleted here.
 */
#include "model/bauteil.h"

#include "model/wgvbalken.h"
#include "model/wgvvertex.h"

#include <cmath>

IMPLEMENT_SERIAL(CBauteil, CWgvObject, VERSIONABLE_SCHEMA | 6)

CBauteil::CBauteil()
    : m_dXMin(320000.0), m_dXMax(-320000.0), m_dYMin(320000.0), m_dYMax(-320000.0), m_dOriginX(0.0),
      m_dOriginY(0.0)
{
}

CBauteil::~CBauteil() { ReleaseCopies(); }

void CBauteil::Detach()
{
    // Must come before the lists are emptied only in the sense that it looks the copies up in
    // them; the two RemoveAll calls drop bare pointers and release nothing.
    ReleaseCopies();
    m_beams.RemoveAll();
    m_nodes.RemoveAll();
}

// Beams go first, so the end nodes of a made beam still exist while it is deleted.
void CBauteil::ReleaseCopies()
{
    while (!m_madeBeams.IsEmpty()) {
        CWgvBalken* b = m_madeBeams.RemoveHead();
        if (POSITION pos = m_beams.Find(b))
            m_beams.RemoveAt(pos);
        if (b->Release() == 0) {
            // Never in a system: it holds no references on its nodes.
            b->SetVertices(nullptr, nullptr);
            delete b;
        }
    }
    while (!m_madeNodes.IsEmpty()) {
        CWgvVertex* n = m_madeNodes.RemoveHead();
        // Read before the release, because n may be gone after it. A count of 1 means the
        // component is the last holder; a node that others still hold stays in m_nodes.
        const bool last = n->GetRefCount() == 1;
        if (last)
            if (POSITION pos = m_nodes.Find(n))
                m_nodes.RemoveAt(pos);
        ReleaseAndDelete(n);
    }
}

// Releases without deleting, so the new holder must have taken its own references first; otherwise
// a count falls to zero and the object is left without an owner. The objects stay listed in
// m_beams and m_nodes.
void CBauteil::HandOverCopies()
{
    while (!m_madeBeams.IsEmpty())
        m_madeBeams.RemoveHead()->Release();
    while (!m_madeNodes.IsEmpty())
        m_madeNodes.RemoveHead()->Release();
}

void CBauteil::Select()
{
    CWgvObject::Select();
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->Select();
}

void CBauteil::Deselect()
{
    CWgvObject::Deselect();
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->Deselect();
}

int CBauteil::Draw(COutputModel* model, UINT id)
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->Draw(model, id);
    return 1;
}

void CBauteil::DrawBeams(COutputModel* model) { Draw(model, ID_DRAW_SYSTEMLINES); }

void CBauteil::AddNode(CWgvVertex* node)
{
    if (!node)
        return;
    // The box starts inside out (minimum 320000, maximum -320000), so the first node sets both
    // sides: x = 3 gives m_dXMin = m_dXMax = 3.
    m_dXMin = std::fmin(m_dXMin, node->GetX());
    m_dXMax = std::fmax(m_dXMax, node->GetX());
    m_dYMin = std::fmin(m_dYMin, node->GetY());
    m_dYMax = std::fmax(m_dYMax, node->GetY());
    if (!m_nodes.Find(node))
        m_nodes.AddTail(node);
}

void CBauteil::AddBeam(CWgvBalken* beam)
{
    if (!beam || HoldsBeam(beam))
        return;
    AddNode(beam->GetStartVertex());
    AddNode(beam->GetEndVertex());
    m_beams.AddTail(beam);
}

void CBauteil::CopyBeam(CWgvBalken* beam)
{
    if (!beam || HoldsBeam(beam) || !beam->GetStartVertex() || !beam->GetEndVertex())
        return;
    CWgvVertex* ends[2] = {beam->GetStartVertex(), beam->GetEndVertex()};
    CWgvVertex* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Looking for a node first keeps neighbouring copies joined: beams from 0 to 4 and from 4
        // to 8 yield three nodes, not four.
        made[i] = FindNodeAt(ends[i]);
        if (!made[i]) {
            made[i] = new CWgvVertex(ends[i]->GetX(), ends[i]->GetY(), ends[i]->GetZ(), -1);
            made[i]->AddRef();
            m_madeNodes.AddTail(made[i]);
            AddNode(made[i]);
        }
    }
    auto* copy = new CWgvBalken(made[0], made[1], -1);
    copy->SetA(beam->GetA());
    copy->SetIy(beam->GetIy());
    copy->SetIz(beam->GetIz());
    copy->SetE(beam->GetE());
    copy->SetAlphaT(beam->GetAlphaT());
    copy->SetHingeA(beam->GetHingeA());
    copy->SetHingeB(beam->GetHingeB());
    // The system takes the references of a beam on its nodes (AddBeamObject);
    // until then the component holds one on each thing it made.
    copy->AddRef();
    m_madeBeams.AddTail(copy);
    m_beams.AddTail(copy);
}

CBauteil* CBauteil::Copy() const
{
    auto* copy = new CBauteil;
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        copy->CopyBeam(m_beams.GetNext(pos));
    return copy;
}

// Changes membership only: the end nodes stay, and a made beam keeps its reference until
// ReleaseCopies or HandOverCopies.
BOOL CBauteil::RemoveBeam(CWgvBalken* beam)
{
    POSITION pos = beam ? m_beams.Find(beam) : nullptr;
    if (!pos)
        return FALSE;
    m_beams.RemoveAt(pos);
    return TRUE;
}

BOOL CBauteil::RemoveNode(CWgvVertex* node)
{
    POSITION pos = node ? m_nodes.Find(node) : nullptr;
    if (!pos)
        return FALSE;
    m_nodes.RemoveAt(pos);
    return TRUE;
}

BOOL CBauteil::HoldsBeam(const CWgvBalken* beam) const
{
    return m_beams.Find(const_cast<CWgvBalken*>(beam)) != nullptr;
}

void CBauteil::Rotate(const CWgvVertex* centre, double angle)
{
    if (!centre)
        return;
    const double cx = centre->GetX(), cy = centre->GetY();
    const double c = std::cos(angle), s = std::sin(angle);
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (n == centre)
            continue;
        // Angle in radians, counter-clockwise with y up: about (1, 1) by a quarter turn, a node at
        // (3, 1) has dx = 2, dy = 0 and lands on (1, 3).
        const double dx = n->GetX() - cx, dy = n->GetY() - cy;
        n->SetCoordinates(cx + c * dx - s * dy, cy + s * dx + c * dy);
    }
}

void CBauteil::Translate(double dx, double dy)
{
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        m_nodes.GetNext(pos)->MoveBy(dx, dy);
}

BOOL CBauteil::PickBeams(double x, double y)
{
    if (!HitTestLine(x, y))
        return FALSE;
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->Select();
    return TRUE;
}

BOOL CBauteil::HitTestLine(double x, double y) const
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        if (m_beams.GetNext(pos)->HitTestLine(x, y))
            return TRUE;
    return FALSE;
}

CWgvBalken* CBauteil::GetBeam(int index) const
{
    if (index < 0)
        return nullptr;
    // FindIndex walks the list from its head, so prefer positions to indices in long loops; an
    // index past the end gives null.
    POSITION pos = m_beams.FindIndex(index);
    return pos ? m_beams.GetAt(pos) : nullptr;
}

CWgvVertex* CBauteil::FindNodeAt(const CWgvVertex* node) const
{
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = m_nodes.GetNext(pos);
        if (n->SameCoordinates(node))
            return n;
    }
    return nullptr;
}
