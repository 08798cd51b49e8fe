/*
 * Keeps a dimension point at the position of the node it is bound to. Each read through GetPunkt
 * copies the node's coordinates into the point, so they remain once the binding ends. A registry
 * of live points lets ForgetObject find those to unbind.
 */
#include "model/wgvmasspunkt.h"

#include "afx/archive.h"
#include "model/wgvarchive.h"
#include "model/wgvvertex.h"

#include <unordered_set>

IMPLEMENT_SERIAL(CWgvMassPunkt, CMassPunkt, 1)

namespace {
// Every live point, so that a node going can unbind the points it moves.
std::unordered_set<CWgvMassPunkt*>& LivePoints()
{
    // Never freed: points that outlive static destruction still find it.
    static auto* points = new std::unordered_set<CWgvMassPunkt*>;
    return *points;
}
} // namespace

CWgvMassPunkt::CWgvMassPunkt() { LivePoints().insert(this); }

// An object that is not a vertex casts to null and leaves the point unbound.
CWgvMassPunkt::CWgvMassPunkt(CWgvObject* object) : m_pObject(dynamic_cast<CWgvVertex*>(object))
{
    if (m_pObject) {
        m_x = m_pObject->GetX();
        m_y = m_pObject->GetY();
    }
    LivePoints().insert(this);
}

CWgvMassPunkt::~CWgvMassPunkt() { LivePoints().erase(this); }

void CWgvMassPunkt::GetPunkt(double& x, double& y)
{
    if (m_pObject) {
        m_x = m_pObject->GetX();
        m_y = m_pObject->GetY();
    }
    x = m_x;
    y = m_y;
}

void CWgvMassPunkt::ForgetObject(const CWgvObject* object)
{
    if (!object)
        return;
    for (CWgvMassPunkt* p : LivePoints()) {
        if (p->m_pObject == object) {
            double x, y;
            // Must precede the unbinding, as it copies the node's last position into the point.
            p->GetPunkt(x, y);
            p->m_pObject = nullptr;
        }
    }
}

void CWgvMassPunkt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        double x, y;
        // Refreshes m_x and m_y from the node before the base class stores its record.
        GetPunkt(x, y);
        CMassPunkt::Serialize(ar);
        ar.WriteObject(m_pObject);
    } else {
        CMassPunkt::Serialize(ar);
        m_pObject = WgvReadRef<CWgvVertex>(ar, RUNTIME_CLASS(CWgvVertex));
    }
}
