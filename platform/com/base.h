#pragma once
// Component basics: GUIDs, HRESULT codes, IUnknown and IClassFactory.
// Interfaces are abstract classes whose slots come in declaration order and
// have no virtual destructor, so that an interface's table starts with the
// three IUnknown slots as the component model lays it out.
#include "afx/cstring.h"
#include "afx/types.h"

#include <cstring>

using HRESULT = LONG;
using SCODE = LONG;
using LCID = DWORD;
using OLECHAR = char16_t; // BSTR and the other wide strings are UTF-16
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#define STDMETHODCALLTYPE
#define STDMETHOD(method) virtual HRESULT method
#define STDMETHOD_(type, method) virtual type method
#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type
#define STDAPI extern "C" HRESULT

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr SCODE GetScode(HRESULT hr) { return hr; }
constexpr HRESULT MAKE_HRESULT(unsigned sev, unsigned fac, unsigned code)
{
    return static_cast<HRESULT>((sev << 31) | (fac << 16) | code);
}
constexpr HRESULT HRESULT_FROM_WIN32(LONG x)
{
    return x <= 0 ? x : static_cast<HRESULT>((static_cast<DWORD>(x) & 0xFFFF) | 0x80070000u);
}

#define TRAMELO_HR(name, value) constexpr HRESULT name = static_cast<HRESULT>(value##u)
TRAMELO_HR(S_OK, 0x00000000);
TRAMELO_HR(S_FALSE, 0x00000001);
TRAMELO_HR(NOERROR, 0x00000000);
TRAMELO_HR(E_NOTIMPL, 0x80004001);
TRAMELO_HR(E_NOINTERFACE, 0x80004002);
TRAMELO_HR(E_POINTER, 0x80004003);
TRAMELO_HR(E_ABORT, 0x80004004);
TRAMELO_HR(E_FAIL, 0x80004005);
TRAMELO_HR(E_UNEXPECTED, 0x8000FFFF);
TRAMELO_HR(E_ACCESSDENIED, 0x80070005);
TRAMELO_HR(E_HANDLE, 0x80070006);
TRAMELO_HR(E_OUTOFMEMORY, 0x8007000E);
TRAMELO_HR(E_INVALIDARG, 0x80070057);
TRAMELO_HR(CLASS_E_NOAGGREGATION, 0x80040110);
TRAMELO_HR(CLASS_E_CLASSNOTAVAILABLE, 0x80040111);
TRAMELO_HR(REGDB_E_READREGDB, 0x80040150);
TRAMELO_HR(REGDB_E_WRITEREGDB, 0x80040151);
TRAMELO_HR(REGDB_E_CLASSNOTREG, 0x80040154);
TRAMELO_HR(SELFREG_E_TYPELIB, 0x80040200);
TRAMELO_HR(SELFREG_E_CLASS, 0x80040201);
TRAMELO_HR(CO_E_NOTINITIALIZED, 0x800401F0);
TRAMELO_HR(CO_E_CLASSSTRING, 0x800401F3);
TRAMELO_HR(CO_E_DLLNOTFOUND, 0x800401F8);
TRAMELO_HR(CO_E_ERRORINDLL, 0x800401F9);
TRAMELO_HR(CO_E_OBJNOTREG, 0x800401FB);
TRAMELO_HR(CO_E_SERVER_EXEC_FAILURE, 0x80080005);
TRAMELO_HR(RPC_E_DISCONNECTED, 0x80010108);
TRAMELO_HR(DISP_E_UNKNOWNINTERFACE, 0x80020001);
TRAMELO_HR(DISP_E_MEMBERNOTFOUND, 0x80020003);
TRAMELO_HR(DISP_E_PARAMNOTFOUND, 0x80020004);
TRAMELO_HR(DISP_E_TYPEMISMATCH, 0x80020005);
TRAMELO_HR(DISP_E_UNKNOWNNAME, 0x80020006);
TRAMELO_HR(DISP_E_NONAMEDARGS, 0x80020007);
TRAMELO_HR(DISP_E_BADVARTYPE, 0x80020008);
TRAMELO_HR(DISP_E_EXCEPTION, 0x80020009);
TRAMELO_HR(DISP_E_OVERFLOW, 0x8002000A);
TRAMELO_HR(DISP_E_BADINDEX, 0x8002000B);
TRAMELO_HR(DISP_E_UNKNOWNLCID, 0x8002000C);
TRAMELO_HR(DISP_E_BADPARAMCOUNT, 0x8002000E);
TRAMELO_HR(DISP_E_PARAMNOTOPTIONAL, 0x8002000F);
TRAMELO_HR(TYPE_E_ELEMENTNOTFOUND, 0x8002802B);
#undef TRAMELO_HR

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using LPGUID = GUID*;
using LPCLSID = CLSID*;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

extern const GUID GUID_NULL;
extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;
extern const IID IID_ITypeInfo;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
CString GuidToString(REFGUID guid);
// Only the braced form, hexadecimal digits of either case.
bool GuidFromString(const char* text, GUID& guid);

// The braced form, or a registered ProgID; CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT CLSIDFromString(const char* text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPGUID iid);
// Writes the braced form with its terminator; the count written, 0 when the
// buffer holds fewer than 39 characters.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
// The braced form in memory from CoTaskMemAlloc.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);

void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* p);

class IUnknown {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) = 0;
    STDMETHOD_(ULONG, AddRef)() = 0;
    STDMETHOD_(ULONG, Release)() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

class IClassFactory : public IUnknown {
public:
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    STDMETHOD(LockServer)(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

// German text of an HRESULT for messages.
CString ComErrorText(HRESULT hr);
