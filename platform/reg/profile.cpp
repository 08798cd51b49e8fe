/*
 * Maps profile entries onto registry values: the section becomes a key below the application's
 * key, the entry a value in it. Each call builds the path from the stored root and application
 * names, opens the section key, does its one operation and closes the key again, so no handle
 * outlives a call. Reads fall back to the caller's default on any failure, and writes report
 * success as a BOOL. An application name must be set first, or reads give the default and writes
 * fail.
 */
#include "reg/profile.h"

#include "reg/registry.h"

#include <string>

namespace {

// Opens the section key; created only when writing.
HKEY OpenSection(const CString& appPath, const char* section, bool create)
{
    if (!section || !*section)
        return nullptr;
    CString path = appPath + "\\" + section;
    HKEY h = nullptr;
    LONG rc = create ? RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr)
                     : RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &h);
    return rc == ERROR_SUCCESS ? h : nullptr;
}

} // namespace

CProfileStore::CProfileStore(const char* registryRoot, const char* appName)
    : m_root(registryRoot ? registryRoot : ""), m_app(appName ? appName : "")
{
}

CString CProfileStore::GetAppKeyPath() const
{
    CString path = "Software";
    if (!m_root.IsEmpty())
        path += "\\" + m_root;
    return path + "\\" + m_app;
}

CString CProfileStore::GetProfileString(const char* section, const char* entry, const char* defaultValue) const
{
    CString def = defaultValue ? defaultValue : "";
    if (!entry || m_app.IsEmpty())
        return def;
    HKEY h = OpenSection(GetAppKeyPath(), section, false);
    if (!h)
        return def;
    // The first query fetches type and size alone, the second the text. If the value grows in
    // between, the second fails for lack of room and the default is returned.
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueEx(h, entry, nullptr, &type, nullptr, &size);
    std::string buf;
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        buf.assign(size, '\0');
        rc = RegQueryValueEx(h, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size);
    } else if (rc == ERROR_SUCCESS) {
        // Any error code would do: it sends a value of another type to the default below, after
        // the key has been closed.
        rc = ERROR_INVALID_PARAMETER;
    }
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS)
        return def;
    return CString(buf.c_str());
}

BOOL CProfileStore::WriteProfileString(const char* section, const char* entry, const char* value) const
{
    // An empty section must stop here. The path below would end in a backslash, which the registry
    // strips, and the delete would then remove the application's whole key.
    if (!section || !*section || m_app.IsEmpty())
        return FALSE;
    if (!entry) {
        LONG rc = RegDeleteTree(HKEY_CURRENT_USER, GetAppKeyPath() + "\\" + section);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    if (!value) {
        // Opened without creating, so that deleting from an absent section leaves no empty key
        // behind; there is then nothing to delete, which counts as success.
        HKEY h = OpenSection(GetAppKeyPath(), section, false);
        if (!h)
            return TRUE;
        LONG rc = RegDeleteValue(h, entry);
        RegCloseKey(h);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    HKEY h = OpenSection(GetAppKeyPath(), section, true);
    if (!h)
        return FALSE;
    LONG rc = RegSetValueEx(h, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::string_view(value).size() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

UINT CProfileStore::GetProfileInt(const char* section, const char* entry, int defaultValue) const
{
    if (!entry || m_app.IsEmpty())
        return static_cast<UINT>(defaultValue);
    HKEY h = OpenSection(GetAppKeyPath(), section, false);
    if (!h)
        return static_cast<UINT>(defaultValue);
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = RegQueryValueEx(h, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(h);
    // The type has to be checked as well as the result: the string "12" takes 3 bytes with its
    // terminator, fits the buffer and is read without error.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    return value;
}

BOOL CProfileStore::WriteProfileInt(const char* section, const char* entry, int value) const
{
    if (!entry || m_app.IsEmpty())
        return FALSE;
    HKEY h = OpenSection(GetAppKeyPath(), section, true);
    if (!h)
        return FALSE;
    // Negative numbers keep their bit pattern: -1 is stored as ffffffff, and GetProfileInt returns
    // it as that unsigned value.
    DWORD v = static_cast<DWORD>(value);
    LONG rc = RegSetValueEx(h, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}
