/*
 * Tests CRegistryKey and CProfileStore from the caller's side, on the same fixture under two names
 * so that they are reported as separate suites. Keys are written through one object and read
 * through another, failures are checked by code and text, and the profile tests finally look at
 * the stored entries with CRegistryKey.
 */
#include "reg/profile.h"
#include "reg/registrykey.h"

#include "regtest_util.h"

namespace {

using RegistryKeyKit = RegistryFolder;
using Profile = RegistryFolder;

TEST_F(RegistryKeyKit, WritesReadsAndEnumerates)
{
    CRegistryKey solvers(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Components\\Solver", true);
    CRegistryKey a = solvers.CreateKey("{C91E8982-8C4A-11D3-9FBE-006008A0AEA7}");
    a.SetValue("Category", "Solver");
    a.SetValue("Name", "Stabwerk");
    a.SetValue("Icon", "quadrion.ico");
    // Created second but first in name order, so names[0] below is this key and names[1] the one
    // held by a.
    solvers.CreateKey("{00000000-0000-0000-0000-000000000001}").SetValue("Category", "Wizard");
    a.SetDWORDValue("Order", 7);

    // Opened without create and in lower case, so this works only if the path above is found
    // regardless of case.
    CRegistryKey again(HKEY_LOCAL_MACHINE, "software\\halcor suite\\tramelo\\components\\solver");
    std::vector<CString> names = again.GetSubkeyNames();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(CString("{00000000-0000-0000-0000-000000000001}"), names[0]);
    CRegistryKey b = again.OpenKey(names[1]);
    EXPECT_EQ(CString("Stabwerk"), b.QueryValue("name"));
    EXPECT_EQ(7u, b.QueryDWORDValue("Order"));
    std::vector<CString> values = b.GetValueNames();
    ASSERT_EQ(4u, values.size());
    EXPECT_EQ(CString("Category"), values[0]);
    // Values keep the order of writing: Category, Name, Icon and then Order, which was set last.
    EXPECT_EQ(CString("Order"), values[3]);
    EXPECT_TRUE(b.HasValue("Icon"));
    b.DeleteValue("Icon");
    EXPECT_FALSE(b.HasValue("Icon"));
    // The objects a and b still hold this key open; that does not prevent the deletion.
    again.DeleteKey(names[1]);
    EXPECT_EQ(1u, again.GetSubkeyNames().size());
}

TEST_F(RegistryKeyKit, FailuresAreThrownWithOperationAndMessage)
{
    try {
        CRegistryKey missing(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Databases");
        FAIL() << "no exception";
    } catch (const CRegistryKey::Exception& e) {
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, e.GetError());
        // The root's name comes from the handle, the rest from the path as the caller spelled it.
        EXPECT_EQ(CString("Öffnen von HKEY_LOCAL_MACHINE\\SOFTWARE\\Halcor Suite\\Tramelo\\Databases"), e.GetWhere());
        EXPECT_FALSE(e.GetMessage().IsEmpty());
    }
    CRegistryKey db(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Databases", true);
    EXPECT_THROW(db.QueryValue("ConfigDB"), CRegistryKey::Exception);
    db.SetDWORDValue("Zahl", 3);
    // The value exists, so it is the type that makes the call throw.
    EXPECT_THROW(db.QueryValue("Zahl"), CRegistryKey::Exception);
    db.SetValue("Text", "x");
    // "x" would fit into the four bytes of a number and is refused only because of its type.
    EXPECT_THROW(db.QueryDWORDValue("Text"), CRegistryKey::Exception);
    EXPECT_THROW(db.DeleteValue("Nichts"), CRegistryKey::Exception);
    EXPECT_THROW(db.DeleteKey("Nichts"), CRegistryKey::Exception);
    EXPECT_THROW(db.OpenKey("a\\\\b"), CRegistryKey::Exception);

    // Static, because the handler is a plain function pointer and a lambda that captures locals
    // does not convert to one.
    static CString shownText, shownTitle;
    CRegistryKey::Exception::SetMessageBoxHandler([](const CString& text, const CString& title) {
        shownText = text;
        shownTitle = title;
    });
    try {
        db.QueryValue("ConfigDB");
    } catch (const CRegistryKey::Exception& e) {
        e.MessageBox();
    }
    // The handler belongs to the whole process and would otherwise stay in place for the tests
    // that follow.
    CRegistryKey::Exception::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(CString("Lesen von HKEY_LOCAL_MACHINE\\SOFTWARE\\Halcor Suite\\Tramelo\\Databases\\ConfigDB"), shownTitle);
    // Fail passes no message of its own, so the text is the one derived from the code.
    EXPECT_EQ(RegErrorText(ERROR_FILE_NOT_FOUND), shownText);
}

TEST_F(RegistryKeyKit, CopiesShareTheOpenKey)
{
    CRegistryKey k(HKEY_CURRENT_USER, "Software\\Copy", true);
    CRegistryKey copy = k;
    // Null and the empty string both name the default value, which is written through one object
    // and read through the other.
    copy.SetValue(nullptr, "Standard");
    EXPECT_EQ(CString("Standard"), k.QueryValue(""));
    EXPECT_EQ(CString("HKEY_CURRENT_USER\\Software\\Copy"), copy.GetPath());
}

TEST_F(Profile, StringsAndNumbersBySection)
{
    CProfileStore profile("Halcor Suite", "tramelo");
    EXPECT_EQ(CString("Software\\Halcor Suite\\tramelo"), profile.GetAppKeyPath());
    // Nothing has been stored yet, so both reads fall back to the default passed in.
    EXPECT_EQ(CString("vorgabe"), profile.GetProfileString("Settings", "Browser", "vorgabe"));
    EXPECT_EQ(5u, profile.GetProfileInt("Tip", "StartUp", 5));
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Browser", "firefox"));
    EXPECT_TRUE(profile.WriteProfileInt("Tip", "StartUp", -1));
    EXPECT_TRUE(profile.WriteProfileString("Recent File List", "File1", "/home/u/a.tra"));
    EXPECT_EQ(CString("firefox"), profile.GetProfileString("settings", "BROWSER"));
    // The number is kept as 32 unsigned bits, so -1 returns as 4294967295.
    EXPECT_EQ(static_cast<UINT>(-1), profile.GetProfileInt("Tip", "StartUp", 5));
    // A string is not a number and a number is not a string.
    EXPECT_EQ(9u, profile.GetProfileInt("Settings", "Browser", 9));
    EXPECT_EQ(CString("d"), profile.GetProfileString("Tip", "StartUp", "d"));

    // Reading past the profile shows where the entry lies: under Software, company, application
    // and section.
    CRegistryKey stored(HKEY_CURRENT_USER, "Software\\Halcor Suite\\tramelo\\Settings");
    EXPECT_EQ(CString("firefox"), stored.QueryValue("Browser"));

    // A null value clears the entry, and the next read gives the empty default.
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Browser", nullptr));
    EXPECT_EQ(CString(""), profile.GetProfileString("Settings", "Browser"));
    // A null key removes the whole section, as the failing open below confirms.
    EXPECT_TRUE(profile.WriteProfileString("Recent File List", nullptr, nullptr));
    EXPECT_EQ(CString(""), profile.GetProfileString("Recent File List", "File1"));
    EXPECT_THROW(CRegistryKey(HKEY_CURRENT_USER, "Software\\Halcor Suite\\tramelo\\Recent File List"),
                 CRegistryKey::Exception);
    // Without a section there is no key to write to; the call reports this by its result and does
    // not throw.
    EXPECT_FALSE(profile.WriteProfileString(nullptr, "x", "y"));
}

} // namespace
