#pragma once
// The framework's per-user profile: string and number entries by section,
// kept under HKEY_CURRENT_USER\Software\<registry root>\<application name>\<section>.
#include "afx/cstring.h"

class CProfileStore {
public:
    CProfileStore() = default;
    CProfileStore(const char* registryRoot, const char* appName);

    void SetRegistryRoot(const char* registryRoot) { m_root = registryRoot ? registryRoot : ""; }
    void SetAppName(const char* appName) { m_app = appName ? appName : ""; }
    // "Software\<root>\<application>", or "Software\<application>" without root.
    CString GetAppKeyPath() const;

    // The default when the entry is missing or not a string.
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr) const;
    // A null entry deletes the whole section, a null value the entry.
    BOOL WriteProfileString(const char* section, const char* entry, const char* value) const;
    // The default when the entry is missing or not a number.
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    BOOL WriteProfileInt(const char* section, const char* entry, int value) const;

private:
    CString m_root;
    CString m_app;
};
