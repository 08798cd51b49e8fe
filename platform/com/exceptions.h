#pragma once
// The framework's OLE exceptions, thrown by pointer like every CException.
#include "afx/exceptions.h"
#include "com/variant.h"

// A failing HRESULT.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}
    CString GetErrorText() const override;
    // The status an exception stands for (E_OUTOFMEMORY for a memory
    // exception, E_UNEXPECTED for one that carries none).
    static SCODE Process(const CException* e);

    SCODE m_sc;
};

// An automation error with its description (DISP_E_EXCEPTION and EXCEPINFO).
class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(const char* description, UINT helpId, WORD wCode);
    CString GetErrorText() const override;

    WORD m_wCode;
    SCODE m_scError;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    DWORD m_dwHelpContext;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
// Raised from an automation member: the caller gets DISP_E_EXCEPTION with
// the description.
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, const char* description, UINT helpId = 0);
