#pragma once
// The framework's dispatch driver: calls an automation object by DISPID with
// the arguments described by a string of VTS_ codes. A failing call throws
// COleDispatchException (DISP_E_EXCEPTION, with the object's description) or
// COleException (any other failing HRESULT), by pointer.
//
//   static BYTE parms[] = VTS_R8 VTS_R8;
//   driver.InvokeHelper(1, DISPATCH_METHOD, VT_I2, &n, parms, x, y);
//
// Argument types by code: VTS_I2, VTS_BOOL, VTS_UI1 int; VTS_I4 LONG;
// VTS_R4, VTS_R8 double; VTS_BSTR const char* (UTF-8); VTS_WBSTR const
// OLECHAR*; VTS_DISPATCH IDispatch*; VTS_UNKNOWN IUnknown*; VTS_VARIANT
// const VARIANT*; VTS_ERROR SCODE; VTS_Pxx a pointer to the caller's value.
// Result by vtRet: VT_I2 short*, VT_I4 LONG*, VT_R4 float*, VT_R8 double*,
// VT_BOOL BOOL*, VT_BSTR CString*, VT_DISPATCH IDispatch** (with a reference
// for the caller), VT_UNKNOWN IUnknown**, VT_VARIANT VARIANT*, VT_UI1 BYTE*,
// VT_ERROR SCODE*; VT_EMPTY none.
#include "com/exceptions.h"
#include "com/variant.h"

#include <cstdarg>

#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_WBSTR "\x0E"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"
#define VTS_NONE ""

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease)
    {
    }
    // A copy holds its own reference.
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    // Creates the object (in-process or registered by the program) and takes
    // its IDispatch; FALSE with pError->m_sc set when that fails.
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
    BOOL CreateDispatch(const char* progId, COleException* pError = nullptr);

    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // Without an object the result is the empty value and nothing is called.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    operator LPDISPATCH() const { return m_lpDispatch; }

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
