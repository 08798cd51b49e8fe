/*
 * Ties a registry handle to a readable path in a copyable object and turns error codes into
 * exceptions. Opening and creating meet in Open, which hands the new handle to a shared pointer,
 * so it is closed when the last copy goes. The path grows beside the handle but only serves
 * messages and GetPath; the handle alone decides which key is touched. The reading, writing and
 * listing methods pass a failing code to Fail, which adds operation and path and throws, while
 * HasValue just answers false.
 */
#include "reg/registrykey.h"

#include <cstdio>

namespace {

CRegistryKey::Exception::MessageBoxHandler g_messageBox = nullptr;

// Any other handle, such as a sub-key opened elsewhere, gives an empty name; paths built on it
// then start with the first sub-key name.
const char* RootName(HKEY h)
{
    if (h == HKEY_CLASSES_ROOT)
        return "HKEY_CLASSES_ROOT";
    if (h == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    if (h == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    return "";
}

// An empty side adds no backslash: "HKEY_CURRENT_USER" and "Order" give "HKEY_CURRENT_USER\Order",
// while a null sub returns the path unchanged. The enumeration methods rely on the latter to
// report the key itself.
CString Join(const CString& path, const char* sub)
{
    if (!sub || !*sub)
        return path;
    if (path.IsEmpty())
        return CString(sub);
    return path + "\\" + sub;
}

} // namespace

CString RegErrorText(LONG error)
{
    switch (error) {
    case ERROR_SUCCESS: return "Der Vorgang wurde erfolgreich beendet.";
    case ERROR_FILE_NOT_FOUND: return "Der Registrierungsschlüssel oder -wert wurde nicht gefunden.";
    case ERROR_ACCESS_DENIED: return "Zugriff verweigert: der Schlüssel hat noch Unterschlüssel.";
    case ERROR_INVALID_HANDLE: return "Der Registrierungsschlüssel ist nicht geöffnet.";
    case ERROR_OUTOFMEMORY: return "Nicht genügend Speicher.";
    case ERROR_INVALID_PARAMETER: return "Ungültiger Parameter.";
    case ERROR_BAD_PATHNAME: return "Ungültiger Name des Registrierungsschlüssels.";
    case ERROR_MORE_DATA: return "Der Wert ist zu groß für den Puffer.";
    case ERROR_NO_MORE_ITEMS: return "Es sind keine weiteren Einträge vorhanden.";
    case ERROR_CANTWRITE: return "Die Registrierung konnte nicht geschrieben werden.";
    case ERROR_KEY_DELETED: return "Der Registrierungsschlüssel wurde gelöscht.";
    default: {
        CString s;
        s.Format("Registrierungsfehler %ld.", static_cast<long>(error));
        return s;
    }
    }
}

// An empty message is replaced by the text for the code, so a caller passes one only where the
// code says too little, as QueryValue does for a wrong type.
CRegistryKey::Exception::Exception(CString where, LONG error, CString message)
    : m_where(std::move(where)), m_error(error), m_message(message.IsEmpty() ? RegErrorText(error) : message)
{
}

void CRegistryKey::Exception::MessageBox() const
{
    if (g_messageBox)
        g_messageBox(m_message, m_where);
    else
        std::fprintf(stderr, "%s: %s\n", m_where.GetString(), m_message.GetString());
}

void CRegistryKey::Exception::SetMessageBoxHandler(MessageBoxHandler handler)
{
    g_messageBox = handler;
}

// Predefined roots must stay open, hence the deleter that does nothing; it lets roots and opened
// keys share one pointer type.
CRegistryKey::CRegistryKey(HKEY root) : m_key(root, [](HKEY__*) {}), m_path(RootName(root)) {}

CRegistryKey::CRegistryKey(std::shared_ptr<HKEY__> key, CString path) : m_key(std::move(key)), m_path(std::move(path))
{
}

// The parent is wrapped without ownership, so the caller still has to close its own handle,
// whether or not the open succeeds.
CRegistryKey::CRegistryKey(HKEY parent, const char* subKey, bool create)
    : CRegistryKey(CRegistryKey(parent).Open(subKey, create))
{
}

void CRegistryKey::Fail(const char* operation, const char* what, LONG error) const
{
    CString where;
    where.Format("%s %s", operation, Join(m_path, what).GetString());
    throw Exception(where, error);
}

CRegistryKey CRegistryKey::Open(const char* subKey, bool create) const
{
    HKEY h = nullptr;
    // Creating a key that exists opens it and keeps its contents. Both branches ask for full
    // access, even if the caller only wants to read.
    LONG rc = create ? RegCreateKeyEx(GetHKEY(), subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &h, nullptr)
                     : RegOpenKeyEx(GetHKEY(), subKey, 0, KEY_ALL_ACCESS, &h);
    // Must come before the shared pointer is built, as its deleter would otherwise be given a
    // handle that was not opened.
    if (rc != ERROR_SUCCESS)
        Fail(create ? "Anlegen von" : "Öffnen von", subKey, rc);
    return CRegistryKey(std::shared_ptr<HKEY__>(h, [](HKEY__* k) { RegCloseKey(k); }), Join(m_path, subKey));
}

CRegistryKey CRegistryKey::OpenKey(const char* subKey) const
{
    return Open(subKey, false);
}

CRegistryKey CRegistryKey::CreateKey(const char* subKey) const
{
    return Open(subKey, true);
}

void CRegistryKey::DeleteKey(const char* subKey) const
{
    // A null name would make RegDeleteTree empty this key itself, so it is refused before the
    // call.
    if (!subKey || !*subKey)
        Fail("Löschen von", subKey, ERROR_INVALID_PARAMETER);
    LONG rc = RegDeleteTree(GetHKEY(), subKey);
    if (rc != ERROR_SUCCESS)
        Fail("Löschen von", subKey, rc);
}

CString CRegistryKey::QueryValue(const char* name) const
{
    const char* shown = name && *name ? name : "(Standard)";
    DWORD type = 0, size = 0;
    // Without a buffer the call only delivers type and size, which allows the type check before
    // anything is allocated.
    LONG rc = RegQueryValueEx(GetHKEY(), name, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) {
        CString where, msg;
        where.Format("Lesen von %s", Join(m_path, shown).GetString());
        msg.Format("Der Wert \"%s\" ist keine Zeichenkette.", shown);
        throw Exception(where, ERROR_INVALID_PARAMETER, msg);
    }
    std::string buf;
    while (rc == ERROR_SUCCESS) {
        buf.assign(size, '\0');
        // If the value has grown since its size was asked, size now holds the larger need and the
        // next pass allocates that much.
        rc = RegQueryValueEx(GetHKEY(), name, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size);
        if (rc == ERROR_MORE_DATA) { // changed in between
            rc = ERROR_SUCCESS;
            continue;
        }
        break;
    }
    if (rc != ERROR_SUCCESS)
        Fail("Lesen von", shown, rc);
    // The size includes the terminator: "abcdef" reports 7 and is cut to 6. Zero is kept apart
    // because the unsigned subtraction would wrap around.
    buf.resize(size > 0 ? size - 1 : 0);
    return CString(buf.c_str());
}

DWORD CRegistryKey::QueryDWORDValue(const char* name) const
{
    const char* shown = name && *name ? name : "(Standard)";
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = RegQueryValueEx(GetHKEY(), name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    // Success alone proves nothing here: the string "x" takes two bytes with its terminator and
    // fits into the four of value.
    if (rc == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof value))
        rc = ERROR_INVALID_PARAMETER;
    // Data longer than four bytes cannot be a number of this type, so it is reported like a wrong
    // type.
    if (rc == ERROR_MORE_DATA)
        rc = ERROR_INVALID_PARAMETER;
    if (rc != ERROR_SUCCESS)
        Fail("Lesen von", shown, rc);
    return value;
}

bool CRegistryKey::HasValue(const char* name) const
{
    // True for a value of any type; every error, not only a missing value, counts as absent.
    return RegQueryValueEx(GetHKEY(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void CRegistryKey::SetValue(const char* name, const char* value) const
{
    // Null is stored as an empty string, which still occupies one byte for its terminator.
    const char* v = value ? value : "";
    LONG rc = RegSetValueEx(GetHKEY(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v),
                            static_cast<DWORD>(std::string_view(v).size() + 1));
    if (rc != ERROR_SUCCESS)
        Fail("Schreiben von", name && *name ? name : "(Standard)", rc);
}

void CRegistryKey::SetDWORDValue(const char* name, DWORD value) const
{
    LONG rc = RegSetValueEx(GetHKEY(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    if (rc != ERROR_SUCCESS)
        Fail("Schreiben von", name && *name ? name : "(Standard)", rc);
}

void CRegistryKey::DeleteValue(const char* name) const
{
    LONG rc = RegDeleteValue(GetHKEY(), name);
    if (rc != ERROR_SUCCESS)
        Fail("Löschen von", name && *name ? name : "(Standard)", rc);
}

std::vector<CString> CRegistryKey::GetSubkeyNames() const
{
    // The names are collected before returning, so a caller can delete sub-keys while walking the
    // list without shifting the indexes used here.
    std::vector<CString> names;
    char buf[REG_MAX_KEY_NAME + 1];
    for (DWORD i = 0;; ++i) {
        // The call replaces the capacity with the length of the name, so it has to be set again on
        // each pass.
        DWORD cch = sizeof buf;
        LONG rc = RegEnumKeyEx(GetHKEY(), i, buf, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            Fail("Aufzählen der Unterschlüssel von", nullptr, rc);
        names.emplace_back(buf);
    }
    return names;
}

std::vector<CString> CRegistryKey::GetValueNames() const
{
    std::vector<CString> names;
    std::string buf(REG_MAX_VALUE_NAME + 1, '\0');
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(buf.size());
        LONG rc = RegEnumValue(GetHKEY(), i, buf.data(), &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            Fail("Aufzählen der Werte von", nullptr, rc);
        names.emplace_back(buf.c_str());
    }
    return names;
}
