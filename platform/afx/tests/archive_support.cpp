/*
 * Each Serialize gives its record's layout twice: the storing and loading branches must take the
 * same fields in the same order, because the bytes carry no field marks.
 */
#include "archive_support.h"

IMPLEMENT_SERIAL(CTPoint, CObject, 1)
IMPLEMENT_SERIAL(CTDerived, CTPoint, 1)
IMPLEMENT_SERIAL(CTNode, CObject, 2)
IMPLEMENT_SERIAL(CTHolder, CObject, 1)
IMPLEMENT_SERIAL(CTVersioned, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CTOuter, CObject, 1)

void CTPoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_value;
    else
        ar >> m_value;
}

void CTNode::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_id << m_pLink;
    } else {
        ar >> m_id;
        // A plain read lets the link name an object read earlier, even this node itself.
        m_pLink = ar.ReadObject(nullptr);
    }
}

void CTHolder::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name << m_x << m_pChild;
    } else {
        ar >> m_name >> m_x;
        m_pChild = static_cast<CTPoint*>(ar.ReadOwnedObject(RUNTIME_CLASS(CTPoint)));
    }
}

void CTVersioned::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_a << m_b;
        return;
    }
    m_seenSchema = ar.GetObjectSchema();
    m_seenSecond = ar.GetObjectSchema();
    ar >> m_a;
    // With no schema pending the number is UINT(-1), which is above 2, so a record read in place
    // takes m_b too.
    if (m_seenSchema >= 2)
        ar >> m_b;
}

void CTOuter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_pChild;
        return;
    }
    m_pChild = static_cast<CTVersioned*>(ar.ReadOwnedObject(RUNTIME_CLASS(CTVersioned)));
    m_seenSchema = ar.GetObjectSchema();
}
