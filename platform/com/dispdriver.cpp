/*
 * Calls automation objects by DISPID from variadic C++ arguments. The driver holds one IDispatch
 * pointer and a flag that says whether it must release it; creating, attaching, copying and
 * detaching move that reference around. GetProperty and SetProperty are thin forms of
 * InvokeHelper, and these calls end in InvokeHelperV. There the code string decides how each
 * argument is read, the block is built in reverse, Invoke runs, and the result is converted to the
 * requested type and stored through pvRet. Failures leave as exceptions thrown by pointer, after
 * the strings and variants allocated for the call are freed.
 */
#include "com/dispdriver.h"

#include "com/argbuffer.h"
#include "com/client.h"

#include <cstring>
#include <vector>

namespace {

// Zero of the result type, for a driver without object.
void ClearResult(VARTYPE vtRet, void* pvRet)
{
    if (!pvRet)
        return;
    switch (vtRet) {
    case VT_I2: *static_cast<short*>(pvRet) = 0; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = 0; break;
    case VT_R4: *static_cast<float*>(pvRet) = 0.0f; break;
    case VT_R8: *static_cast<double*>(pvRet) = 0.0; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = FALSE; break;
    // pvRet must point to a constructed CString, because its old text is released here. The
    // VARIANT case below only initializes, so whatever that variant held before is not freed.
    case VT_BSTR: static_cast<CString*>(pvRet)->Empty(); break;
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = nullptr; break;
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = nullptr; break;
    case VT_VARIANT: VariantInit(static_cast<VARIANT*>(pvRet)); break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = 0; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = 0; break;
    // VT_EMPTY ends here too; the target stays untouched.
    default: break;
    }
}

// Takes over the strings in info: on either path they are freed here, so the caller must not free
// them again.
[[noreturn]] void ThrowDispatchError(HRESULT hr, EXCEPINFO& info)
{
    if (hr != DISP_E_EXCEPTION) {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        AfxThrowOleException(hr);
    }
    // An object may postpone filling in the details. This has to run before the strings below are
    // read, or the exception would carry no text.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    auto* e = new COleDispatchException(AfxStringFromBSTR(info.bstrDescription), info.dwHelpContext, info.wCode);
    e->m_strSource = AfxStringFromBSTR(info.bstrSource);
    e->m_strHelpFile = AfxStringFromBSTR(info.bstrHelpFile);
    // wCode and scode are alternatives: with wCode 1001 m_scError becomes 0, with wCode 0 it takes
    // scode. FillException in dispimpl.cpp fills the structure by the same rule.
    e->m_scError = info.wCode ? 0 : info.scode;
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

// The two buffers run in parallel: owned[i] tells whether args[i] was allocated for this call.
// Borrowed pointers and lent variants stay false, since clearing them would take away the caller's
// reference. The destructor also runs when reading a later argument throws.
struct ArgBlock {
    ArgBuffer<VARIANT> args;
    ArgBuffer<bool> owned;
    bool anyOwned = false; // most calls pass numbers alone
    ~ArgBlock()
    {
        if (!anyOwned)
            return;
        for (size_t i = 0; i < args.size(); ++i)
            if (owned[i])
                VariantClear(&args[i]);
    }
};

} // namespace

// The copy always releases, even if the source was attached without auto release, because it adds
// a reference of its own.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE)
{
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other)
{
    if (this != &other && m_lpDispatch != other.m_lpDispatch) {
        // AddRef comes before the release: the old object may hold the last other reference to the
        // new one, which would otherwise die in between.
        if (other.m_lpDispatch)
            other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError)
{
    IUnknown* unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        IDispatch* disp = nullptr;
        // A successful query brings its own reference, so the IUnknown can go at once and
        // AttachDispatch takes the pointer without another AddRef. Until then the driver keeps its
        // former object, and a failed creation leaves it attached.
        hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
        unknown->Release();
        if (SUCCEEDED(hr) && disp) {
            AttachDispatch(disp, TRUE);
            return TRUE;
        }
        // Success with a null pointer still counts as failure, so pError never reports a success
        // code together with FALSE.
        if (SUCCEEDED(hr))
            hr = E_NOINTERFACE;
    }
    if (pError)
        pError->m_sc = hr;
    return FALSE;
}

BOOL COleDispatchDriver::CreateDispatch(const char* progId, COleException* pError)
{
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

// Takes over the caller's reference without AddRef. With bAutoRelease FALSE the caller stays
// responsible for releasing the object and must keep it alive while the driver uses it.
void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    if (lpDispatch == m_lpDispatch) {
        // The same object again: the reference held so far gives way to the
        // new one, as it does for another object.
        if (lpDispatch && m_bAutoRelease)
            lpDispatch->Release();
        m_bAutoRelease = bAutoRelease;
        return;
    }
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

// The pointer leaves without a Release, so a reference the driver owned now belongs to the caller.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    return p;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch) {
        LPDISPATCH p = m_lpDispatch;
        // The member is cleared first, so that code run by the final Release finds the driver
        // already empty.
        m_lpDispatch = nullptr;
        if (m_bAutoRelease)
            p->Release();
    }
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...)
{
    va_list args;
    va_start(args, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList)
{
    if (!m_lpDispatch) {
        ClearResult(vtRet, pvRet);
        return;
    }
    // The codes are non-zero bytes, so the string's length is the argument count; a null string
    // means no arguments.
    const size_t count = pbParamInfo ? std::strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
    ArgBlock block;
    block.args.assign(count, VARIANT{}); // empty variants
    block.owned.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        // The block is in reverse order: the last argument first.
        VARIANT& v = block.args[count - 1 - i];
        const BYTE code = pbParamInfo[i];
        // Bit 0x40 marks a pointer to the caller's variable: code 0x43 becomes VT_BYREF | VT_I4.
        // The object writes straight into that variable.
        if (code & 0x40) { // by reference
            v.vt = static_cast<VARTYPE>((code & ~0x40) | VT_BYREF);
            v.byref = va_arg(argList, void*);
            continue;
        }
        switch (code) {
        case VT_I2: v.vt = VT_I2; v.iVal = static_cast<SHORT>(va_arg(argList, int)); break;
        case VT_I4: v.vt = VT_I4; v.lVal = va_arg(argList, LONG); break;
        // Variadic calls promote float to double and short or BYTE to int, so these must be read
        // in the wider type and narrowed afterwards.
        case VT_R4: v.vt = VT_R4; v.fltVal = static_cast<float>(va_arg(argList, double)); break;
        case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(argList, double); break;
        case VT_BOOL: v.vt = VT_BOOL; v.boolVal = va_arg(argList, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_UI1: v.vt = VT_UI1; v.bVal = static_cast<BYTE>(va_arg(argList, int)); break;
        case VT_ERROR: v.vt = VT_ERROR; v.scode = va_arg(argList, SCODE); break;
        case VT_BSTR: {
            const char* s = va_arg(argList, const char*);
            v.vt = VT_BSTR;
            v.bstrVal = AfxAllocSysString(CString(s));
            if (!v.bstrVal)
                AfxThrowMemoryException();
            // Marked only after the allocation succeeded; from here on the block frees the string,
            // whether the call returns or throws.
            block.owned[count - 1 - i] = true;
            block.anyOwned = true;
            break;
        }
        case 0x0E: { // wide string
            const OLECHAR* s = va_arg(argList, const OLECHAR*);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocString(s ? s : u"");
            if (!v.bstrVal)
                AfxThrowMemoryException();
            block.owned[count - 1 - i] = true;
            block.anyOwned = true;
            break;
        }
        // Interface pointers are passed without AddRef; the caller's reference has to last for the
        // duration of the call.
        case VT_DISPATCH: v.vt = VT_DISPATCH; v.pdispVal = va_arg(argList, IDispatch*); break;
        case VT_UNKNOWN: v.vt = VT_UNKNOWN; v.punkVal = va_arg(argList, IUnknown*); break;
        case VT_VARIANT: {
            const VARIANT* p = va_arg(argList, const VARIANT*);
            if (p)
                v = *p; // lent, not owned
            break;
        }
        default: AfxThrowOleException(DISP_E_BADVARTYPE);
        }
    }

    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{count ? block.args.data() : nullptr, nullptr, static_cast<UINT>(count), 0};
    // A property put must name its value DISPID_PROPERTYPUT. Named arguments come first in the
    // block, and the value, being the last one passed, already lies at index 0.
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    VARIANT result{}; // empty
    EXCEPINFO info{};
    UINT argErr = 0;
    HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &dp,
                                      vtRet == VT_EMPTY ? nullptr : &result, &info, &argErr);
    if (FAILED(hr)) {
        VariantClear(&result);
        ThrowDispatchError(hr, info);
    }
    // An object may fill these strings even when it succeeds, and they belong to the caller.
    for (BSTR text : {info.bstrSource, info.bstrDescription, info.bstrHelpFile})
        if (text)
            SysFreeString(text);
    if (vtRet == VT_EMPTY)
        return;
    // Converts in place: an object that answers VT_I4 7 where VT_R8 is wanted yields 7.0.
    if (vtRet != VT_VARIANT && result.vt != vtRet) {
        hr = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr)) {
            VariantClear(&result);
            AfxThrowOleException(hr);
        }
    }
    if (!pvRet) {
        VariantClear(&result);
        return;
    }
    switch (vtRet) {
    case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = result.lVal; break;
    case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
    // VARIANT_TRUE is -1, so it is mapped to TRUE (1) rather than copied.
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal ? TRUE : FALSE; break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = AfxStringFromBSTR(result.bstrVal);
        VariantClear(&result);
        break;
    // The reference moves to the caller together with the pointer, hence no VariantClear here, nor
    // for VT_UNKNOWN and VT_VARIANT.
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal; break;
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal; break;
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
    default:
        VariantClear(&result);
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    // The cast is sound because InvokeHelperV changes no member of the driver.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    // The type has to fit into one code byte: VT_BYREF | VT_I4 (0x4003) would be cut to 0x03 and
    // its pointer read as a LONG.
    if (vtProp & ~0x00FF) // one plain type
        AfxThrowOleException(DISP_E_BADVARTYPE);
    BYTE info[2] = {static_cast<BYTE>(vtProp), 0};
    va_list args;
    va_start(args, vtProp);
    try {
        // Objects are set by reference, all other types by value.
        InvokeHelperV(dwDispID, vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, VT_EMPTY,
                      nullptr, info, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}
