/*
 * Implements the BSTR and VARIANT functions of OLE automation without any locale, plus the
 * COleVariant wrapper on top of them. Strings are heap blocks with a hidden length in front, so
 * they must be freed here and not with plain free. A type change first follows a by-reference
 * source to a shallow value, then converts it into a fresh variant that owns its contents, and
 * only then clears and overwrites the destination. That order lets source and destination be the
 * same and keeps the destination intact on failure.
 */
#include "com/variant.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// --- BSTR ------------------------------------------------------------------------

namespace {

// Longest string handed out, so that a wild length cannot exhaust memory.
constexpr UINT kMaxBstrBytes = 0x10000000u;

// Lays out a four-byte length, the text and a two-byte terminator, and returns a pointer to the
// text. For "abc" that is 4 + 6 + 2 = 12 bytes with 6 stored as the length. Null data gives
// zero-filled text. The size cap also keeps the sum passed to malloc from overflowing.
BSTR AllocBytes(const void* data, UINT bytes)
{
    if (bytes > kMaxBstrBytes)
        return nullptr;
    auto* base = static_cast<unsigned char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (!base)
        return nullptr;
    std::uint32_t len = bytes;
    std::memcpy(base, &len, sizeof len);
    unsigned char* text = base + sizeof len;
    if (data)
        std::memcpy(text, data, bytes);
    else
        std::memset(text, 0, bytes);
    text[bytes] = 0;
    text[bytes + 1] = 0;
    return reinterpret_cast<BSTR>(text);
}

// The pointer must be non-null and come from AllocBytes, since the length is read from the four
// bytes before it.
std::uint32_t ByteLen(BSTR b)
{
    std::uint32_t len;
    std::memcpy(&len, reinterpret_cast<unsigned char*>(b) - sizeof len, sizeof len);
    return len;
}

} // namespace

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    size_t n = std::char_traits<OLECHAR>::length(psz);
    if (n > kMaxBstrBytes / 2)
        return nullptr;
    return AllocBytes(psz, static_cast<UINT>(n * 2));
}

BSTR SysAllocStringLen(const OLECHAR* psz, UINT len)
{
    // The check is made in units, before doubling: 0x80000000 * 2 would wrap to 0 in a UINT and
    // pass the byte check.
    if (len > kMaxBstrBytes / 2)
        return nullptr;
    return AllocBytes(psz, len * 2);
}

// The length is in bytes and may be odd. SysStringByteLen then reports it exactly, while
// SysStringLen rounds down, so 5 bytes count as 2 units.
BSTR SysAllocStringByteLen(const char* psz, UINT len)
{
    return AllocBytes(psz, len);
}

int SysReAllocString(BSTR* pbstr, const OLECHAR* psz)
{
    if (!pbstr)
        return FALSE;
    // The new string is made before the old one is freed, so a failed allocation leaves the old
    // one in place and psz may point into it. A null psz is no failure: it stores null.
    BSTR n = SysAllocString(psz);
    if (psz && !n)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = n;
    return TRUE;
}

void SysFreeString(BSTR bstr)
{
    // The block starts at the length field, so the pointer must be moved back before it is freed.
    if (bstr)
        std::free(reinterpret_cast<unsigned char*>(bstr) - sizeof(std::uint32_t));
}

UINT SysStringLen(BSTR bstr)
{
    return bstr ? ByteLen(bstr) / 2 : 0;
}

UINT SysStringByteLen(BSTR bstr)
{
    return bstr ? ByteLen(bstr) : 0;
}

BSTR AfxAllocSysString(const CString& s)
{
    std::u16string w = s.ToUtf16();
    // Checked while the size is still a size_t, because the cast to UINT could cut a larger value
    // down to a valid one.
    if (w.size() > kMaxBstrBytes / 2)
        return nullptr;
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

CString AfxStringFromBSTR(BSTR bstr)
{
    if (!bstr)
        return CString();
    // The stored length sets the end, so embedded zeros are passed on.
    return CString::FromUtf16(std::u16string_view(bstr, SysStringLen(bstr)));
}

// --- VARIANT -------------------------------------------------------------------

namespace {

bool KnownPlainType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_UI1:
        return true;
    default:
        return false;
    }
}

// Decides which types the functions below may handle at all. VT_VARIANT is valid only by
// reference, and VT_EMPTY and VT_NULL only by value, as they have nothing to point at.
bool KnownType(VARTYPE vt)
{
    if (vt & VT_ARRAY)
        return false;
    if (vt & VT_BYREF) {
        VARTYPE base = vt & ~VT_BYREF;
        return base == VT_VARIANT || (base != VT_EMPTY && base != VT_NULL && KnownPlainType(base));
    }
    return KnownPlainType(vt);
}

// A shallow copy of the value a by-reference variant points at.
HRESULT Deref(const VARIANT& src, VARIANT& out, int depth = 0)
{
    if (!(src.vt & VT_BYREF)) {
        // The result shares strings and objects with the source, so callers must not clear it.
        out = src;
        return S_OK;
    }
    if (!KnownType(src.vt))
        return DISP_E_BADVARTYPE;
    if (!src.byref)
        return E_INVALIDARG;
    VariantInit(&out);
    VARTYPE base = src.vt & ~VT_BYREF;
    out.vt = base;
    switch (base) {
    case VT_I2: out.iVal = *src.piVal; break;
    case VT_I4: out.lVal = *src.plVal; break;
    case VT_R4: out.fltVal = *src.pfltVal; break;
    case VT_R8: out.dblVal = *src.pdblVal; break;
    case VT_CY: out.llVal = *static_cast<LONGLONG*>(src.byref); break;
    case VT_DATE: out.date = *static_cast<DATE*>(src.byref); break;
    case VT_BOOL: out.boolVal = *src.pboolVal; break;
    case VT_ERROR: out.scode = *src.pscode; break;
    case VT_UI1: out.bVal = *src.pbVal; break;
    case VT_BSTR: out.bstrVal = *src.pbstrVal; break;
    case VT_DISPATCH: out.pdispVal = *src.ppdispVal; break;
    case VT_UNKNOWN: out.punkVal = *src.ppunkVal; break;
    case VT_VARIANT:
        // One nested level is allowed. A reference to a VARIANT that itself refers to a short is
        // read through both steps, but a reference to another VARIANT reference is refused, which
        // bounds the recursion.
        if (depth > 0 || (src.pvarVal->vt == (VT_BYREF | VT_VARIANT)))
            return DISP_E_BADVARTYPE;
        return Deref(*src.pvarVal, out, depth + 1);
    default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// Currency, date and error codes are known types but not numbers here, so ConvertNumber rejects
// them as a type mismatch.
bool IsNumeric(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_UI1 || vt == VT_BOOL;
}

// Each of these types fits a double exactly. A BOOL gives -1 for any non-zero content, not just
// for VARIANT_TRUE.
double AsDouble(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_UI1: return v.bVal;
    case VT_BOOL: return v.boolVal ? -1.0 : 0.0;
    default: return 0.0;
    }
}

bool IsInteger(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_UI1 || vt == VT_BOOL;
}

std::u16string Trimmed(BSTR b)
{
    std::u16string s(b ? std::u16string_view(b, SysStringLen(b)) : std::u16string_view());
    size_t a = 0, e = s.size();
    while (a < e && (s[a] == u' ' || s[a] == u'\t'))
        ++a;
    while (e > a && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.substr(a, e - a);
}

// Only the first string is folded, and only for ASCII letters, so the second must be given in
// lower case.
bool EqualsNoCase(const std::u16string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t c = a[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != static_cast<unsigned char>(b[i]))
            return false;
    }
    return true;
}

// Reads a number in the C locale; false for anything else.
bool ParseNumber(BSTR b, double& out)
{
    std::u16string s = Trimmed(b);
    if (s.empty() || s.size() > 400)
        return false;
    std::string narrow;
    for (char16_t c : s) {
        // Without this check the narrowing cast could turn a non-ASCII character into a digit.
        if (c > 0x7F)
            return false;
        narrow += static_cast<char>(c);
    }
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped here.
    if (*first == '+')
        ++first;
    auto r = std::from_chars(first, last, out);
    // The whole text must be used up: "1,5" stops at the comma and fails. The last test refuses
    // "inf" and "nan", which from_chars accepts.
    return r.ec == std::errc() && r.ptr == last && std::isfinite(out);
}

// The integer target's value from a double: half to even, range checked.
HRESULT ToInteger(double d, double lo, double hi, LONGLONG& out)
{
    // NaN compares false with both limits, so it would pass the range check and reach the cast.
    if (std::isnan(d))
        return DISP_E_OVERFLOW;
    // Rounding comes before the range check, so 32767.4 still fits an upper limit of 32767. In the
    // default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    double r = std::nearbyint(d);
    if (r < lo || r > hi)
        return DISP_E_OVERFLOW;
    out = static_cast<LONGLONG>(r);
    return S_OK;
}

// Reads the object's default property with no arguments. Every failure is reported as a type
// mismatch, and a result that is itself an object is refused, so no chain of objects is followed.
// On success the caller owns the value and must clear it.
HRESULT ValueProperty(IDispatch* disp, VARIANT& out)
{
    if (!disp)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VariantInit(&out);
    HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &out,
                              nullptr, nullptr);
    if (FAILED(hr)) {
        VariantClear(&out);
        return DISP_E_TYPEMISMATCH;
    }
    if (out.vt == VT_DISPATCH || out.vt == VT_UNKNOWN) {
        VariantClear(&out);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

HRESULT Convert(const VARIANT& s, WORD flags, VARTYPE vt, VARIANT& out, int depth);

// Carries the source as a double and, for integer types, also as an integer that needs no
// rounding. VT_EMPTY keeps the initial zeros. Overflow may leave the target type set in the
// result, which is harmless because numeric types own nothing.
HRESULT ConvertNumber(const VARIANT& s, VARTYPE vt, VARIANT& out)
{
    double d = 0.0;
    bool integral = true;
    LONGLONG iv = 0;
    if (s.vt == VT_EMPTY) {
        // zero
    } else if (IsNumeric(s.vt)) {
        d = AsDouble(s);
        integral = IsInteger(s.vt);
        iv = integral ? static_cast<LONGLONG>(d) : 0;
    } else if (s.vt == VT_BSTR) {
        std::u16string t = Trimmed(s.bstrVal);
        // The words count only when the target is BOOL; "True" to VT_I2 goes on to ParseNumber and
        // fails as a type mismatch.
        if (vt == VT_BOOL && EqualsNoCase(t, "true")) {
            d = -1.0;
        } else if (vt == VT_BOOL && EqualsNoCase(t, "false")) {
            d = 0.0;
        } else if (!ParseNumber(s.bstrVal, d)) {
            return DISP_E_TYPEMISMATCH;
        }
        // Parsed text takes the rounding path, so "2.5" to VT_I2 gives 2.
        integral = false;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    out.vt = vt;
    LONGLONG v = 0;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_BOOL:
        // The double is tested without rounding, so 0.5 is true.
        out.boolVal = (integral ? iv != 0 : d != 0.0) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case VT_R8:
        out.dblVal = d;
        return S_OK;
    case VT_R4:
        // The cast is undefined for finite values beyond float's range. Infinity is refused too,
        // while NaN compares false and is passed on.
        if (std::fabs(d) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(d);
        return S_OK;
    case VT_I2:
        hr = integral ? (iv < -32768 || iv > 32767 ? DISP_E_OVERFLOW : (v = iv, S_OK)) : ToInteger(d, -32768, 32767, v);
        out.iVal = static_cast<SHORT>(v);
        return hr;
    case VT_I4:
        hr = integral ? (v = iv, S_OK) : ToInteger(d, -2147483648.0, 2147483647.0, v);
        out.lVal = static_cast<LONG>(v);
        return hr;
    case VT_UI1:
        hr = integral ? (iv < 0 || iv > 255 ? DISP_E_OVERFLOW : (v = iv, S_OK)) : ToInteger(d, 0, 255, v);
        out.bVal = static_cast<BYTE>(v);
        return hr;
    default:
        return DISP_E_BADVARTYPE;
    }
}

HRESULT ConvertToString(const VARIANT& s, WORD flags, VARIANT& out)
{
    CString text;
    switch (s.vt) {
    case VT_EMPTY: break;
    case VT_I2: text.Format("%d", s.iVal); break;
    case VT_I4: text.Format("%d", static_cast<int>(s.lVal)); break;
    case VT_UI1: text.Format("%u", s.bVal); break;
    case VT_R4: text.Format("%.7G", static_cast<double>(s.fltVal)); break;
    // Fifteen significant digits hide the binary error, so 0.1 prints as "0.1". VT_R4 uses seven
    // for the same reason.
    case VT_R8: text.Format("%.15G", s.dblVal); break;
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            text = s.boolVal ? "True" : "False";
        else
            text = s.boolVal ? "-1" : "0";
        break;
    default: return DISP_E_TYPEMISMATCH;
    }
    out.vt = VT_BSTR;
    out.bstrVal = AfxAllocSysString(text);
    return out.bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT Convert(const VARIANT& s, WORD flags, VARTYPE vt, VARIANT& out, int depth)
{
    // Initialised before any return, so the caller can clear the result even after a failure.
    VariantInit(&out);
    if (s.vt == vt)
        return VariantCopy(&out, &s);
    // An object is replaced by its default property's value, unless the flag forbids it or the
    // target is VT_UNKNOWN, which takes the pointer itself. VT_DISPATCH to VT_DISPATCH was already
    // copied above.
    if (s.vt == VT_DISPATCH && vt != VT_UNKNOWN && !(flags & VARIANT_NOVALUEPROP)) {
        if (depth > 0)
            return DISP_E_TYPEMISMATCH;
        VARIANT value;
        HRESULT hr = ValueProperty(s.pdispVal, value);
        if (FAILED(hr))
            return hr;
        hr = Convert(value, flags, vt, out, depth + 1);
        VariantClear(&value);
        return hr;
    }
    switch (vt) {
    case VT_EMPTY:
        return S_OK;
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_UI1: case VT_BOOL:
        return ConvertNumber(s, vt, out);
    case VT_BSTR:
        return ConvertToString(s, flags, out);
    case VT_DISPATCH:
        if (s.vt == VT_EMPTY) {
            out.vt = VT_DISPATCH;
            out.pdispVal = nullptr;
            return S_OK;
        }
        if (s.vt == VT_UNKNOWN) {
            IDispatch* d = nullptr;
            // QueryInterface hands over a reference, which the result keeps, so there is no AddRef
            // here. A null pointer skips the query and becomes a null VT_DISPATCH.
            if (s.punkVal && FAILED(s.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))))
                return DISP_E_TYPEMISMATCH;
            out.vt = VT_DISPATCH;
            out.pdispVal = d;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case VT_UNKNOWN:
        if (s.vt == VT_EMPTY || s.vt == VT_DISPATCH) {
            out.vt = VT_UNKNOWN;
            out.punkVal = s.vt == VT_DISPATCH ? s.pdispVal : nullptr;
            // The result holds its own reference beside the one in the source.
            if (out.punkVal)
                out.punkVal->AddRef();
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    // These targets are known but accept only a source of their own type, handled above. Unknown
    // type numbers get DISP_E_BADVARTYPE instead.
    case VT_NULL: case VT_ERROR: case VT_CY: case VT_DATE:
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_BADVARTYPE;
    }
}

} // namespace

void VariantInit(VARIANTARG* pvarg)
{
    if (!pvarg)
        return;
    // Overwrites without releasing anything, so it suits only fresh storage or a value whose
    // ownership has moved elsewhere.
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    if (!KnownType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    // A by-reference variant does not own what it points at, so only the reference is dropped.
    if (!(pvarg->vt & VT_BYREF)) {
        switch (pvarg->vt) {
        case VT_BSTR: SysFreeString(pvarg->bstrVal); break;
        case VT_DISPATCH:
            if (pvarg->pdispVal)
                pvarg->pdispVal->Release();
            break;
        case VT_UNKNOWN:
            if (pvarg->punkVal)
                pvarg->punkVal->Release();
            break;
        default: break;
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    // Must come before the clear further down, which would otherwise free the source's own string.
    if (dest == src)
        return S_OK;
    if (!KnownType(src->vt))
        return DISP_E_BADVARTYPE;
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        // Copying by byte length keeps embedded zeros and an odd last byte.
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal), SysStringByteLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
        // pdispVal shares the union slot with punkVal, so one call serves both types.
        src->punkVal->AddRef();
    }
    // The copy already owns its string or reference here, so clearing the destination cannot
    // destroy it. If the clear is refused, the copy is released again.
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VARIANT tmp = copy;
        VariantClear(&tmp);
        return hr;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    VARIANT value;
    HRESULT hr = Deref(*src, value);
    if (FAILED(hr))
        return hr;
    VARIANT copy;
    VariantInit(&copy);
    // Turns the shallow value into an owned one before the destination is cleared, since the
    // source may refer to the destination's contents.
    hr = VariantCopy(&copy, &value);
    if (FAILED(hr))
        return hr;
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, WORD wFlags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if ((vt & (VT_BYREF | VT_ARRAY)) || vt == VT_VARIANT)
        return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = Deref(*src, value);
    if (FAILED(hr))
        return hr;
    // Deref passes by-value sources through without checking their type, so unsupported ones are
    // caught here.
    if (!KnownType(value.vt))
        return DISP_E_BADVARTYPE;
    VARIANT out;
    hr = Convert(value, wFlags, vt, out, 0);
    if (FAILED(hr)) {
        VariantClear(&out);
        return hr;
    }
    // The result owns its own copies, so the source may be the destination.
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

// The locale is ignored, so a decimal comma is refused whatever the caller passes.
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID, WORD wFlags, VARTYPE vt)
{
    return VariantChangeType(dest, src, wFlags, vt);
}

// --- COleVariant -------------------------------------------------------------------

COleVariant::COleVariant(const VARIANT& src)
{
    // VariantCopy clears its destination first, and uninitialised memory there could look like a
    // string to free.
    VariantInit(this);
    VariantCopy(this, &src);
}

// The cast selects the VARIANT constructor; without it this one would delegate to itself.
COleVariant::COleVariant(const COleVariant& src) : COleVariant(static_cast<const VARIANT&>(src)) {}

COleVariant::COleVariant(const char* s)
{
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = AfxAllocSysString(CString(s));
}

COleVariant::COleVariant(const CString& s)
{
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = AfxAllocSysString(s);
}

// Any type other than VT_BOOL is stored as VT_I2. For BOOL, every non-zero number becomes
// VARIANT_TRUE.
COleVariant::COleVariant(short n, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = n;
    }
}

// As for short, but VT_ERROR keeps the number as a status code and every other type gives VT_I4.
COleVariant::COleVariant(LONG n, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = n;
    } else {
        vt = VT_I4;
        lVal = n;
    }
}

COleVariant::COleVariant(double d)
{
    VariantInit(this);
    vt = VT_R8;
    dblVal = d;
}

COleVariant::COleVariant(BYTE b)
{
    VariantInit(this);
    vt = VT_UI1;
    bVal = b;
}

COleVariant& COleVariant::operator=(const VARIANT& src)
{
    VariantCopy(this, &src);
    return *this;
}

VARIANT COleVariant::Detach()
{
    VARIANT v = *this;
    // Reset with VariantInit and not VariantClear, because the caller now owns the string or
    // object and must clear it.
    VariantInit(this);
    return v;
}
