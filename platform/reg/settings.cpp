/*
 * Reads and writes string settings through a CProfileStore built for each call.
 */
#include "reg/settings.h"
#include "reg/profile.h"

namespace {
constexpr const char* kSettingsRoot = "VB and VBA Program Settings";
}

CString GetSetting(const char* appName, const char* section, const char* key, const char* defaultValue)
{
    if (!appName || !*appName || !section || !*section || !key || !*key)
        return CString(defaultValue ? defaultValue : "");
    return CProfileStore(kSettingsRoot, appName).GetProfileString(section, key, defaultValue ? defaultValue : "");
}

BOOL SaveSetting(const char* appName, const char* section, const char* key, const char* value)
{
    // A null key must not get through: WriteProfileString takes it as an order to remove the
    // section. A null value is likewise turned into an empty string.
    if (!appName || !*appName || !section || !*section || !key || !*key)
        return FALSE;
    return CProfileStore(kSettingsRoot, appName).WriteProfileString(section, key, value ? value : "");
}
