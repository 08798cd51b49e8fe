/*
 * Carries automation failures as exceptions and turns them back into status codes. The throw
 * helpers put an exception on the heap and throw its pointer, Process maps a caught one to an
 * SCODE, and GetErrorText words it for display. COleVariant::ChangeType uses the same route to
 * report a conversion that fails.
 */
#include "com/exceptions.h"

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

CString COleException::GetErrorText() const
{
    CString s;
    s.Format("%s (0x%08X)", ComErrorText(m_sc).GetString(), static_cast<unsigned>(m_sc));
    return s;
}

SCODE COleException::Process(const CException* e)
{
    if (!e)
        return E_UNEXPECTED;
    if (e->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(e)->m_sc;
    if (e->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
        SCODE sc = static_cast<const COleDispatchException*>(e)->m_scError;
        // The constructor leaves m_scError at 0, which would read as S_OK, so a zero is answered
        // as DISP_E_EXCEPTION.
        return sc ? sc : DISP_E_EXCEPTION;
    }
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(const char* description, UINT helpId, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(description ? description : ""), m_dwHelpContext(helpId)
{
}

CString COleDispatchException::GetErrorText() const
{
    if (!m_strDescription.IsEmpty())
        return m_strDescription;
    return ComErrorText(m_scError ? m_scError : DISP_E_EXCEPTION);
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}

void AfxThrowOleDispatchException(WORD wCode, const char* description, UINT helpId)
{
    throw new COleDispatchException(description, helpId, wCode);
}

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc)
{
    // With no source the variant is converted in place; VariantChangeType accepts the same variant
    // as source and destination.
    HRESULT hr = VariantChangeType(this, pSrc ? pSrc : this, 0, vartype);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}
