#include "model/bauteil.h"

#include "model/wgvbalken.h"
#include "model/wgvvertex.h"

IMPLEMENT_SERIAL(CBauteil, CWgvObject, VERSIONABLE_SCHEMA | 6)

CBauteil::CBauteil() = default;
CBauteil::~CBauteil() = default;

void CBauteil::Detach() { m_beams.RemoveAll(); }

int CBauteil::Draw(COutputModel* model, UINT id)
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        m_beams.GetNext(pos)->Draw(model, id);
    return 1;
}

void CBauteil::AddBeam(CWgvBalken* beam)
{
    if (beam && !HoldsBeam(beam))
        m_beams.AddTail(beam);
}

BOOL CBauteil::RemoveBeam(CWgvBalken* beam)
{
    POSITION pos = m_beams.Find(beam);
    if (!pos)
        return FALSE;
    m_beams.RemoveAt(pos);
    return TRUE;
}

BOOL CBauteil::HoldsBeam(const CWgvBalken* beam) const
{
    return m_beams.Find(const_cast<CWgvBalken*>(beam)) != nullptr;
}

BOOL CBauteil::HitTestLine(double x, double y) const
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;)
        if (m_beams.GetNext(pos)->HitTestLine(x, y))
            return TRUE;
    return FALSE;
}

CWgvVertex* CBauteil::FindNodeAt(const CWgvVertex* node) const
{
    for (POSITION pos = m_beams.GetHeadPosition(); pos;) {
        CWgvBalken* b = m_beams.GetNext(pos);
        if (b->GetStartVertex() && b->GetStartVertex()->SameCoordinates(node))
            return b->GetStartVertex();
        if (b->GetEndVertex() && b->GetEndVertex()->SameCoordinates(node))
            return b->GetEndVertex();
    }
    return nullptr;
}
