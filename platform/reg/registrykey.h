#pragma once
// The registry-key kit: a key opened or created under a root, string and
// number values, enumeration of sub-keys and values. Every failure is thrown
// as CRegistryKey::Exception, carrying the German message and the operation
// that failed.
#include "afx/cstring.h"
#include "reg/registry.h"

#include <memory>
#include <vector>

class CRegistryKey {
public:
    class Exception {
    public:
        Exception(CString where, LONG error, CString message = CString());

        LONG GetError() const { return m_error; }
        // The failing operation with the key, e.g. "Öffnen von HKEY_LOCAL_MACHINE\SOFTWARE\...".
        const CString& GetWhere() const { return m_where; }
        const CString& GetMessage() const { return m_message; }

        // The kit's error box: the message, the operation as title, an error
        // icon and no owner. The user interface installs the box; without it
        // the text goes to the standard error stream.
        void MessageBox() const;
        using MessageBoxHandler = void (*)(const CString& text, const CString& title);
        static void SetMessageBoxHandler(MessageBoxHandler handler);

    private:
        CString m_where;
        LONG m_error;
        CString m_message;
    };

    // One of the roots (HKEY_LOCAL_MACHINE ...); a root is never closed.
    explicit CRegistryKey(HKEY root);
    // Opens (or with create, creates) subKey below parent; throws on failure.
    CRegistryKey(HKEY parent, const char* subKey, bool create = false);
    CRegistryKey(const CRegistryKey&) = default;
    CRegistryKey& operator=(const CRegistryKey&) = default;

    CRegistryKey OpenKey(const char* subKey) const;
    CRegistryKey CreateKey(const char* subKey) const;
    // Removes the sub-key with everything below it.
    void DeleteKey(const char* subKey) const;

    // String value (REG_SZ or REG_EXPAND_SZ); a null or empty name is the default value.
    CString QueryValue(const char* name) const;
    DWORD QueryDWORDValue(const char* name) const;
    bool HasValue(const char* name) const;
    void SetValue(const char* name, const char* value) const;
    void SetDWORDValue(const char* name, DWORD value) const;
    void DeleteValue(const char* name) const;

    // Sub-keys in name order, values in the order they were written.
    std::vector<CString> GetSubkeyNames() const;
    std::vector<CString> GetValueNames() const;

    HKEY GetHKEY() const { return m_key.get(); }
    operator HKEY() const { return m_key.get(); }
    // The full path, starting with the root's name.
    const CString& GetPath() const { return m_path; }

private:
    CRegistryKey(std::shared_ptr<HKEY__> key, CString path);
    CRegistryKey Open(const char* subKey, bool create) const;
    [[noreturn]] void Fail(const char* operation, const char* what, LONG error) const;

    std::shared_ptr<HKEY__> m_key;
    CString m_path;
};

// German text of a registry error code.
CString RegErrorText(LONG error);
