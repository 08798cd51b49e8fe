/*
 * Pairs a file key with a signed number, formats them as text for lookup and display, and stores
 * the number ahead of the key.
 */
#include "pages/updatekey.h"

#include "afx/archive.h"

IMPLEMENT_SERIAL(CUpdateKey, CObject, 1)

CUpdateKey::CUpdateKey() : m_nNumber(-1) {}

// Numbers above 0x7FFFFFFF turn negative in the cast; 0xFFFFFFFF reads as -1, like a default key.
CUpdateKey::CUpdateKey(const CString& fileKey, unsigned number)
    : m_strFileKey(fileKey), m_nNumber(static_cast<LONG>(number))
{
}

CUpdateKey::~CUpdateKey() = default;

CString CUpdateKey::GetKey()
{
    CString s;
    s.Format("%d", static_cast<int>(m_nNumber));
    return s;
}

CString CUpdateKey::GetFullKey()
{
    CString s;
    s.Format("%d", static_cast<int>(m_nNumber));
    return m_strFileKey + " - " + s;
}

void CUpdateKey::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << static_cast<int>(m_nNumber) << m_strFileKey;
    else
        ar >> m_nNumber >> m_strFileKey;
}
