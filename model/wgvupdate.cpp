/*
 * Extends the library's update key with three ids and carries one number of a received table into
 * a model object, where Update checks type and name, finds the curve and point and scales the
 * value.
 */
#include "model/wgvupdate.h"

#include "afx/archive.h"
#include "curves/wkxy.h"
#include "model/wgvobject.h"
#include "pages/resulttable.h"

IMPLEMENT_SERIAL(CWgvKey, CUpdateKey, 1)
IMPLEMENT_SERIAL(CWgvUpdate, CInputUpdate, 1)

// ---- key

CString CWgvKey::Ids() const
{
    // An unset id shows its minus sign too: ids 3, -1, -1 give "-3--1--1".
    CString s;
    s.Format("-%d-%d-%d", m_nId[0], m_nId[1], m_nId[2]);
    return s;
}

CString CWgvKey::GetKey() { return CUpdateKey::GetKey() + Ids(); }

CString CWgvKey::GetFullKey() { return CUpdateKey::GetFullKey() + Ids(); }

void CWgvKey::Serialize(CArchive& ar)
{
    CUpdateKey::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nId[0] << m_nId[1] << m_nId[2];
    } else {
        // Read into locals first, so an archive exception leaves the members as they were.
        int ids[3];
        ar >> ids[0] >> ids[1] >> ids[2];
        for (int i = 0; i < 3; ++i)
            m_nId[i] = ids[i];
    }
}

// ---- link

BOOL CWgvUpdate::Update(COutputObject* received)
{
    auto* table = dynamic_cast<CMultiResTable*>(received);
    if (!table || !m_pTarget || m_nRow < 1)
        return FALSE;
    if (!(table->GetKey() == m_strName))
        return FALSE;
    WkXY* curve = table->GetData(m_nColumn);
    if (!curve)
        return FALSE;
    WkXYPoint* point = curve->First();
    if (!point)
        return FALSE;
    // Rows count from 1, so row 3 takes two steps; a row past the end stops on the last point.
    for (int i = 1; i < m_nRow && point->Next(); ++i)
        point = point->Next();
    const double value = (m_nColumn == 0 ? point->GetX() : point->GetY()) * m_dFaktor;
    return m_pTarget->SetValue(value, 1) ? TRUE : FALSE;
}

void CWgvUpdate::Serialize(CArchive& ar)
{
    CInputUpdate::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nValue;
    } else {
        int v = -1;
        ar >> v;
        m_nValue = v;
    }
}
