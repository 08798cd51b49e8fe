/*
 * Checks the variant and string functions against fixed expectations, mostly through tables whose
 * rows build a source value, convert it and compare the outcome. Small builders at the top make
 * the source variants, and whoever calls them owns the result and must clear it. The later tests
 * cover by-reference sources, ownership on copy and clear, the string layout and the COleVariant
 * wrapper. Failing conversions are checked as closely as successful ones, including that the
 * destination stays unchanged.
 */
#include "com/exceptions.h"
#include "com/variant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

VARIANT I2(short v) { VARIANT x; VariantInit(&x); x.vt = VT_I2; x.iVal = v; return x; }
VARIANT I4(LONG v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; }
VARIANT R8(double v) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = v; return x; }
VARIANT Bool(bool v) { VARIANT x; VariantInit(&x); x.vt = VT_BOOL; x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return x; }
// Allocates a string that the returned variant owns, so each result needs a VariantClear.
VARIANT Str(const char* s) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = AfxAllocSysString(s); return x; }
VARIANT Empty() { VARIANT x; VariantInit(&x); return x; }

// The source is a function rather than a stored VARIANT, so each row gets a fresh value that the
// test can clear. The value field counts only when hr is a success code.
struct Coercion {
    const char* what;
    VARIANT (*make)();
    VARTYPE to;
    HRESULT hr;
    double value; // of the numeric result
};

// The rows sit on both sides of each limit. For example, 32767.4 rounds to 32767 and fits VT_I2,
// while 32767.5 is a tie that goes to the even 32768 and overflows.
const Coercion kCoercions[] = {
    {"I4 to I2", [] { return I4(-1234); }, VT_I2, S_OK, -1234},
    {"I4 above I2", [] { return I4(32768); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"I4 below I2", [] { return I4(-32769); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"I4 at I2 limit", [] { return I4(-32768); }, VT_I2, S_OK, -32768},
    {"R8 rounds half to even", [] { return R8(2.5); }, VT_I2, S_OK, 2},
    {"R8 rounds half to even up", [] { return R8(3.5); }, VT_I2, S_OK, 4},
    {"R8 negative", [] { return R8(-1.6); }, VT_I2, S_OK, -2},
    {"R8 just inside I2", [] { return R8(32767.4); }, VT_I2, S_OK, 32767},
    {"R8 rounding out of I2", [] { return R8(32767.5); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"R8 NaN", [] { return R8(std::nan("")); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"R8 huge to I4", [] { return R8(1e12); }, VT_I4, DISP_E_OVERFLOW, 0},
    {"BOOL true to I2", [] { return Bool(true); }, VT_I2, S_OK, -1},
    {"BOOL false to R8", [] { return Bool(false); }, VT_R8, S_OK, 0},
    {"BOOL true to R8", [] { return Bool(true); }, VT_R8, S_OK, -1},
    {"BSTR number to I2", [] { return Str(" 42 "); }, VT_I2, S_OK, 42},
    {"BSTR decimal point to R8", [] { return Str("1.25e2"); }, VT_R8, S_OK, 125},
    {"BSTR decimal comma", [] { return Str("1,5"); }, VT_R8, DISP_E_TYPEMISMATCH, 0},
    {"BSTR text to I2", [] { return Str("abc"); }, VT_I2, DISP_E_TYPEMISMATCH, 0},
    {"BSTR empty to R8", [] { return Str(""); }, VT_R8, DISP_E_TYPEMISMATCH, 0},
    {"BSTR too big for I2", [] { return Str("40000"); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"BSTR True to BOOL", [] { return Str("True"); }, VT_BOOL, S_OK, -1},
    {"EMPTY to I2", [] { return Empty(); }, VT_I2, S_OK, 0},
    {"EMPTY to R8", [] { return Empty(); }, VT_R8, S_OK, 0},
    {"I2 to R8", [] { return I2(-7); }, VT_R8, S_OK, -7},
    {"R8 to BOOL", [] { return R8(0.5); }, VT_BOOL, S_OK, -1},
    {"I4 to UI1 overflow", [] { return I4(256); }, VT_UI1, DISP_E_OVERFLOW, 0},
    {"NULL to I2", [] { VARIANT v = Empty(); v.vt = VT_NULL; return v; }, VT_I2, DISP_E_TYPEMISMATCH, 0},
    {"null dispatch to I2", [] { VARIANT v = Empty(); v.vt = VT_DISPATCH; return v; }, VT_I2, DISP_E_TYPEMISMATCH, 0},
    {"R8 to unknown type", [] { return R8(1); }, static_cast<VARTYPE>(99), DISP_E_BADVARTYPE, 0},
};

// Reads the field that matches the type, so a BOOL gives its raw -1 or 0. The default value occurs
// in no row, which makes an unexpected result type fail the comparison.
double Numeric(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R8: return v.dblVal;
    case VT_BOOL: return v.boolVal;
    case VT_UI1: return v.bVal;
    default: return -999999;
    }
}

TEST(Variant, ChangeTypeTable)
{
    for (const auto& c : kCoercions) {
        VARIANT src = c.make();
        VARIANT dst;
        VariantInit(&dst);
        HRESULT hr = VariantChangeType(&dst, &src, 0, c.to);
        EXPECT_EQ(c.hr, hr) << c.what;
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(c.to, dst.vt) << c.what;
            EXPECT_EQ(c.value, Numeric(dst)) << c.what;
        } else {
            // A failed conversion must not touch the destination, so it still has the type
            // VariantInit gave it.
            EXPECT_EQ(VT_EMPTY, dst.vt) << c.what << ": destination left alone";
        }
        VariantClear(&dst);
        VariantClear(&src);
    }
}

// Numbers must come out with a decimal point and without noise digits, and a BOOL becomes a word
// only when the flag asks for it.
TEST(Variant, ToStringInTheCLocale)
{
    struct Case {
        VARIANT (*make)();
        WORD flags;
        const char* text;
    };
    const Case cases[] = {
        {[] { return R8(0.1); }, 0, "0.1"},
        {[] { return R8(-2.5e-7); }, 0, "-2.5E-07"},
        {[] { return I4(-17); }, 0, "-17"},
        {[] { return I2(300); }, 0, "300"},
        {[] { return Bool(true); }, VARIANT_ALPHABOOL, "True"},
        {[] { return Bool(true); }, 0, "-1"},
        {[] { return Empty(); }, 0, ""},
    };
    for (const auto& c : cases) {
        VARIANT v = c.make();
        // Source and destination are the same variant. This works only because the result is
        // complete before the destination is cleared.
        ASSERT_EQ(S_OK, VariantChangeType(&v, &v, c.flags, VT_BSTR)); // in place
        ASSERT_EQ(VT_BSTR, v.vt);
        EXPECT_EQ(CString(c.text), AfxStringFromBSTR(v.bstrVal));
        VariantClear(&v);
    }
}

TEST(Variant, ByReferenceSourcesAreRead)
{
    short s = 12;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &s;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(S_OK, VariantChangeType(&out, &ref, 0, VT_R8));
    EXPECT_EQ(12.0, out.dblVal);
    // The reference now leads to a whole VARIANT. Its 70000 is a valid R8 but lies above 32767, so
    // the conversion to VT_I2 overflows.
    VARIANT inner = R8(70000);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &inner;
    EXPECT_EQ(DISP_E_OVERFLOW, VariantChangeType(&out, &ref, 0, VT_I2));
    // VariantCopyInd follows the reference and yields the inner value itself, hence VT_R8 and not
    // a by-reference type.
    ASSERT_EQ(S_OK, VariantCopyInd(&out, &ref));
    EXPECT_EQ(VT_R8, out.vt);
    // The pointer members share one union slot, so this clears the reference whatever its type. A
    // null reference is a bad argument, not a type mismatch.
    ref.piVal = nullptr;
    ref.vt = VT_BYREF | VT_I2;
    EXPECT_EQ(E_INVALIDARG, VariantChangeType(&out, &ref, 0, VT_I4));
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantChangeType(&out, &inner, 0, VT_BYREF | VT_I2));
}

TEST(Variant, CopyAndClearOwnTheirStrings)
{
    VARIANT a = Str("Grüße");
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(S_OK, VariantCopy(&b, &a));
    // Different pointers prove a deep copy; with a shared string, clearing both variants would
    // free it twice.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(5u, SysStringLen(b.bstrVal));
    EXPECT_EQ(CString("Grüße"), AfxStringFromBSTR(b.bstrVal));
    EXPECT_EQ(S_OK, VariantClear(&a));
    EXPECT_EQ(VT_EMPTY, a.vt);
    // Copying a variant onto itself must leave its string intact, so the clear that follows still
    // has exactly one string to free.
    EXPECT_EQ(S_OK, VariantCopy(&b, &b));
    EXPECT_EQ(S_OK, VariantClear(&b));
    VARIANT bad = Empty();
    // Array types are not supported, so both clear and copy refuse them instead of treating the
    // contents as a known type.
    bad.vt = VT_ARRAY | VT_I2;
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantClear(&bad));
    EXPECT_EQ(DISP_E_BADVARTYPE, VariantCopy(&b, &bad));
}

TEST(Bstr, LengthPrefixedUtf16)
{
    BSTR b = SysAllocString(u"abc");
    EXPECT_EQ(3u, SysStringLen(b));
    EXPECT_EQ(6u, SysStringByteLen(b));
    EXPECT_EQ(0, b[3]);
    SysFreeString(b);
    // The length comes from the argument, not from a search for the terminator, so all three units
    // count.
    b = SysAllocStringLen(u"a\0b", 3); // embedded zero kept
    EXPECT_EQ(3u, SysStringLen(b));
    SysFreeString(b);
    // Without source text the four units are zero-filled, and the length is still 4.
    b = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(4u, SysStringLen(b));
    EXPECT_EQ(0, b[0]);
    SysFreeString(b);
    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    // A length this large is refused before it is doubled into bytes.
    EXPECT_EQ(nullptr, SysAllocStringLen(nullptr, 0xFFFFFFFFu));
    EXPECT_EQ(0u, SysStringLen(nullptr));
    SysFreeString(nullptr);
    EXPECT_EQ(CString(""), AfxStringFromBSTR(nullptr));

    // Characters outside Windows-1252 and outside the basic plane survive.
    const CString text("Ä€ ✓ \xF0\x9F\x98\x80");
    BSTR w = AfxAllocSysString(text);
    EXPECT_EQ(text, AfxStringFromBSTR(w));
    // Three letters and signs, two spaces and a surrogate pair make 3 + 2 + 2 = 7 units.
    EXPECT_EQ(7u, SysStringLen(w)); // the emoji takes two units
    SysFreeString(w);
}

TEST(Variant, OleVariantHoldsAndConverts)
{
    COleVariant v(CString("3.5"));
    v.ChangeType(VT_R8);
    EXPECT_EQ(3.5, v.dblVal);
    COleVariant copy = v;
    EXPECT_EQ(VT_R8, copy.vt);
    // A plain 1 is normalised to VARIANT_TRUE, which is -1.
    COleVariant flag(static_cast<short>(1), VT_BOOL);
    EXPECT_EQ(VARIANT_TRUE, flag.boolVal);
    COleVariant text("abc");
    try {
        text.ChangeType(VT_I2);
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        EXPECT_NE(CString(), e->GetErrorText());
        // The exception is caught by pointer, so the handler has to release it with Delete.
        e->Delete();
    }
}

} // namespace
