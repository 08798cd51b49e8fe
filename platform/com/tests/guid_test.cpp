/*
 * Checks the conversion between GUIDs and their text in narrow and UTF-16 form, the refusal of
 * malformed text, and the values and messages of error codes. It needs neither a registered class
 * nor a fixture.
 */
#include "com/client.h"
#include "com/base.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID kSolver = {0xC91E8982, 0x8C4A, 0x11D3, {0x9F, 0xBE, 0x00, 0x60, 0x08, 0xA0, 0xAE, 0xA7}};

TEST(Guid, FormatsAndParsesBothWays)
{
    EXPECT_EQ(CString("{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}"), GuidToString(kSolver));
    GUID g{};
    // Lower case is read as well, though the output is in capitals.
    ASSERT_TRUE(GuidFromString("{c91e8982-8c4a-11d3-9fbe-006008a0aea7}", g));
    EXPECT_TRUE(IsEqualGUID(kSolver, g));
    EXPECT_EQ(CString("{00020400-0000-0000-C000-000000000046}"), GuidToString(IID_IDispatch));

    // Room for 38 characters and the terminating null; the returned length counts both.
    OLECHAR wide[39];
    ASSERT_EQ(39, StringFromGUID2(kSolver, wide, 39));
    CLSID back{};
    ASSERT_EQ(S_OK, CLSIDFromString(wide, &back));
    EXPECT_EQ(kSolver, back);
    // One place short: nothing is cut off, the call returns 0.
    EXPECT_EQ(0, StringFromGUID2(kSolver, wide, 38));

    LPOLESTR text = nullptr;
    ASSERT_EQ(S_OK, StringFromCLSID(kSolver, &text));
    EXPECT_EQ(CString("{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}"), CString::FromUtf16(text));
    // The text was allocated for the caller, who must free it with this function.
    CoTaskMemFree(text);
}

TEST(Guid, BadStringsAreRefused)
{
    const char* bad[] = {
        "",
        "C91E8982-8C4A-11D3-9FBE-006008A0AEA7",     // no braces
        "{C91E8982-8C4A-11D3-9FBE-006008A0AEA}",    // short
        "{C91E8982-8C4A-11D3-9FBE-006008A0AEA77}",  // long
        "{C91E8982+8C4A-11D3-9FBE-006008A0AEA7}",   // wrong separator
        "{C91E8982-8C4A-11D3-9FBE-006008A0AEAG}",   // not hexadecimal
        "{C91E89828C4A-11D3-9FBE--006008A0AEA7}",   // dash misplaced
        "{ C91E8982-8C4A-11D3-9FBE-006008A0AEA7}",
        "Nicht.Registriert",                        // no such ProgID
    };
    for (const char* s : bad) {
        // Preset to a valid id, so that the check for GUID_NULL proves the failed call cleared its
        // output.
        GUID g = kSolver;
        EXPECT_FALSE(GuidFromString(s, g)) << s;
        CLSID c = kSolver;
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(s, &c)) << s;
        EXPECT_EQ(GUID_NULL, c) << s;
    }
    CLSID c;
    // The cast picks the narrow overload, since a bare null would fit the UTF-16 one too.
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(static_cast<const char*>(nullptr), &c));
    EXPECT_EQ(E_INVALIDARG, CLSIDFromString("{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}", nullptr));
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(u"{C91E8982-8C4A-11D3-9FBE-006008A0AEA\u00e4}", &c));
}

TEST(Guid, ErrorCodesAndTexts)
{
    EXPECT_EQ(static_cast<HRESULT>(0x80070057u), E_INVALIDARG);
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(DISP_E_OVERFLOW));
    // Win32 code 14 sits in the low word: 0x8007000E.
    EXPECT_EQ(E_OUTOFMEMORY, HRESULT_FROM_WIN32(14));
    EXPECT_EQ(CString("Ungültiges Argument."), ComErrorText(E_INVALIDARG));
    // A code without a text of its own is shown in hexadecimal.
    EXPECT_EQ(CString("Fehler 0x80001234."), ComErrorText(static_cast<HRESULT>(0x80001234u)));
}

} // namespace
