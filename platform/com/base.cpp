/*
 * Converts between GUIDs and text, resolves ProgIDs, and turns HRESULTs into German messages. GUID
 * text is parsed by GuidFromString and anything without a leading brace goes to
 * CLSIDFromProgIDText; wide input passes through Narrow first. The CLSID and IID parsers set their
 * output to GUID_NULL before they parse, so a failed parse leaves a defined value.
 */
#include "com/base.h"

#include "reg/registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_NULL = GUID_NULL;
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Copies wide text to bytes so that one set of parsers does for both kinds. Null gives an empty
// string, and long input is cut once the copy passes 4096 characters.
std::string Narrow(LPCOLESTR s)
{
    std::string out;
    if (!s)
        return out;
    for (; *s; ++s) {
        if (*s > 0x7F) // no GUID or ProgID character; keeps the text from matching
            return std::string(1, '\x01');
        out += static_cast<char>(*s);
        if (out.size() > 4096)
            break;
    }
    return out;
}

} // namespace

CString GuidToString(REFGUID g)
{
    CString s;
    s.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1],
             g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return s;
}

// Accepts exactly 38 characters: two braces, four dashes and 32 digits that pair up to 16 bytes.
// guid is written only after all checks have passed, so a caller's preset value survives a
// failure.
bool GuidFromString(const char* text, GUID& guid)
{
    // {8-4-4-4-12}
    if (!text || std::string_view(text).size() != 38 || text[0] != '{' || text[37] != '}')
        return false;
    // Groups of 8, 4, 4 and 4 digits after the opening brace put the dashes at 9, 14, 19 and 24.
    // All groups have an even length, so a pair never spans a dash.
    static const int dashes[] = {9, 14, 19, 24};
    BYTE bytes[16];
    int n = 0;
    for (int i = 1; i < 37;) {
        if (i == dashes[0] || i == dashes[1] || i == dashes[2] || i == dashes[3]) {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        int h = Hex(text[i]), l = Hex(text[i + 1]);
        if (h < 0 || l < 0 || n >= 16)
            return false;
        // The digits 4 and 6 give 4 * 16 + 6 = 70, which is 0x46.
        bytes[n++] = static_cast<BYTE>(h * 16 + l);
        i += 2;
    }
    if (n != 16)
        return false;
    // The text has the high byte first, so the numbers are put together by shifts and don't depend
    // on the machine's byte order: 00 02 04 00 becomes 0x00020400.
    guid.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return true;
}

HRESULT CLSIDFromProgIDText(const std::string& progId, LPCLSID clsid); // client.cpp

HRESULT CLSIDFromString(const char* text, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    if (!text)
        return CO_E_CLASSSTRING;
    // A leading brace decides for the GUID form; such text is never tried as a ProgID. Errors of
    // the ProgID lookup all become CO_E_CLASSSTRING.
    if (text[0] == '{')
        return GuidFromString(text, *clsid) ? NOERROR : CO_E_CLASSSTRING;
    return SUCCEEDED(CLSIDFromProgIDText(text, clsid)) ? NOERROR : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    // Null is answered here, because Narrow would turn it into an empty string and send it to the
    // ProgID lookup.
    if (!text) {
        if (clsid)
            *clsid = GUID_NULL;
        return clsid ? CO_E_CLASSSTRING : E_INVALIDARG;
    }
    return CLSIDFromString(Narrow(text).c_str(), clsid);
}

HRESULT IIDFromString(LPCOLESTR text, LPGUID iid)
{
    if (!iid)
        return E_INVALIDARG;
    *iid = GUID_NULL;
    return GuidFromString(Narrow(text).c_str(), *iid) ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax)
{
    // 38 characters and the terminator make 39; a smaller buffer is left untouched rather than
    // filled in part.
    if (!buffer || cchMax < 39)
        return 0;
    CString s = GuidToString(guid);
    for (int i = 0; i < 38; ++i)
        buffer[i] = static_cast<OLECHAR>(s[i]);
    buffer[38] = 0;
    return 39;
}

// The caller owns the text and gives it back with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(clsid, *text, 39);
    return S_OK;
}

void* CoTaskMemAlloc(std::size_t size)
{
    // malloc(0) may return null, which callers such as StringFromCLSID would take for lack of
    // memory.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void* p)
{
    std::free(p);
}

// Searches the table from the top and falls back to the bare code: S_FALSE isn't listed and gives
// "Fehler 0x00000001."
CString ComErrorText(HRESULT hr)
{
    struct Entry {
        HRESULT hr;
        const char* text;
    };
    static const Entry table[] = {
        {S_OK, "Der Vorgang wurde erfolgreich beendet."},
        {E_NOTIMPL, "Die Funktion ist nicht implementiert."},
        {E_NOINTERFACE, "Die Schnittstelle wird nicht unterstützt."},
        {E_POINTER, "Ungültiger Zeiger."},
        {E_FAIL, "Unbekannter Fehler."},
        {E_UNEXPECTED, "Unerwarteter Fehler."},
        {E_OUTOFMEMORY, "Nicht genügend Speicher."},
        {E_INVALIDARG, "Ungültiges Argument."},
        {CLASS_E_NOAGGREGATION, "Die Klasse unterstützt keine Aggregation."},
        {CLASS_E_CLASSNOTAVAILABLE, "Die Klasse ist in dieser Bibliothek nicht verfügbar."},
        {REGDB_E_CLASSNOTREG, "Die Klasse ist nicht registriert."},
        {REGDB_E_WRITEREGDB, "Die Registrierung konnte nicht geschrieben werden."},
        {REGDB_E_READREGDB, "Die Registrierung konnte nicht gelesen werden."},
        {SELFREG_E_CLASS, "Die Klasse konnte nicht registriert werden."},
        {SELFREG_E_TYPELIB, "Die Typbibliothek konnte nicht registriert werden."},
        {CO_E_CLASSSTRING, "Ungültige Klassenkennung (CLSID oder ProgID)."},
        {CO_E_DLLNOTFOUND, "Die Bibliothek des Servers wurde nicht gefunden oder konnte nicht geladen werden."},
        {CO_E_ERRORINDLL, "Die Bibliothek des Servers ist fehlerhaft."},
        {CO_E_OBJNOTREG, "Das Objekt ist nicht registriert."},
        {CO_E_SERVER_EXEC_FAILURE, "Der Server konnte nicht gestartet werden."},
        {RPC_E_DISCONNECTED, "Das Objekt ist nicht mehr mit seinem Server verbunden."},
        {E_ACCESSDENIED, "Zugriff verweigert."},
        {DISP_E_UNKNOWNINTERFACE, "Unbekannte Schnittstelle."},
        {DISP_E_MEMBERNOTFOUND, "Das Element wurde nicht gefunden."},
        {DISP_E_PARAMNOTFOUND, "Der Parameter wurde nicht gefunden."},
        {DISP_E_TYPEMISMATCH, "Typen unverträglich."},
        {DISP_E_UNKNOWNNAME, "Unbekannter Name."},
        {DISP_E_NONAMEDARGS, "Benannte Argumente werden nicht unterstützt."},
        {DISP_E_BADVARTYPE, "Ungültiger Variantentyp."},
        {DISP_E_EXCEPTION, "Ausnahmefehler."},
        {DISP_E_OVERFLOW, "Überlauf."},
        {DISP_E_BADINDEX, "Ungültiger Index."},
        {DISP_E_BADPARAMCOUNT, "Falsche Anzahl an Argumenten."},
        {DISP_E_PARAMNOTOPTIONAL, "Der Parameter ist nicht optional."},
        {TYPE_E_ELEMENTNOTFOUND, "Das Element wurde nicht gefunden."},
    };
    for (const auto& e : table)
        if (e.hr == hr)
            return e.text;
    CString s;
    s.Format("Fehler 0x%08X.", static_cast<unsigned>(hr));
    return s;
}
