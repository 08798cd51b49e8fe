/*
 * Stores a link's name, table position and factor in an archive; the base Update takes nothing.
 */
#include "pages/inputupdate.h"

#include "afx/archive.h"

IMPLEMENT_SERIAL(CInputUpdate, CObject, 1)

BOOL CInputUpdate::Update(COutputObject*) { return FALSE; }

void CInputUpdate::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << static_cast<int32_t>(m_nRow) << static_cast<int32_t>(m_nColumn) << m_dFaktor;
    } else {
        // Reading into locals first keeps the members unchanged if the archive throws.
        int32_t row = 0, column = 0;
        double factor = 1.0;
        CString name;
        ar >> name >> row >> column >> factor;
        m_strName = name;
        m_nRow = row;
        m_nColumn = column;
        m_dFaktor = factor;
    }
}
