/*
 * Saved settings must come back per application, section and key, both through the settings
 * functions and through a raw registry key, while a name without an entry yields the caller's
 * default.
 */
#include "reg/registrykey.h"
#include "reg/settings.h"

#include "regtest_util.h"

namespace {

using ControlSettings = RegistryFolder;

TEST_F(ControlSettings, StringsByApplicationSectionAndKeyWithTheirDefault)
{
    EXPECT_EQ(CString(""), GetSetting("YrtCrossTab", "Database", "File"));
    EXPECT_EQ(CString("keine"), GetSetting("YrtCrossTab", "Database", "File", "keine"));
    ASSERT_TRUE(SaveSetting("YrtCrossTab", "Database", "File", "/daten/profile.db"));
    ASSERT_TRUE(SaveSetting("YrtMatTab", "Database", "File", "/daten/material.db"));
    EXPECT_EQ(CString("/daten/profile.db"), GetSetting("YrtCrossTab", "Database", "File", "keine"));
    // The entry was saved as YrtMatTab, Database, File, so this lookup succeeds only if case is
    // ignored in the names.
    EXPECT_EQ(CString("/daten/material.db"), GetSetting("yrtmattab", "database", "file"));
    // Where the entries lie, so that other programs of the user find them.
    CRegistryKey key(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\YrtCrossTab\\Database");
    EXPECT_EQ(CString("/daten/profile.db"), key.QueryValue("File"));
    // Names that are missing name nothing.
    EXPECT_FALSE(SaveSetting("", "Database", "File", "x"));
    // A null section yields the default.
    EXPECT_EQ(CString("d"), GetSetting("YrtCrossTab", nullptr, "File", "d"));
}

} // namespace
