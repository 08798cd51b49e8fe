/*
 * Turns class ids into class objects and instances, looking first at the objects this process
 * registered, then at a shared library named in the registry, then at a server on the bus.
 * CoCreateInstance goes through CoGetClassObject and asks the factory it gets for the instance.
 * Loaded libraries and registered class objects sit in two process-wide lists under one mutex,
 * while the initialisation count belongs to each thread. When a thread's count returns to zero,
 * the libraries that agree to it are unloaded. Registering a library's own registry entries works
 * on a separate handle and leaves both lists alone.
 */
#include "com/client.h"

#include "reg/registry.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "com/bus.h"
#include "com/server.h"

namespace {

// An entry exists only for a library that exports DllGetClassObject. canUnloadNow may be null, and
// such a library stays loaded.
struct Library {
    std::string path;
    void* handle;
    PFN_DllGetClassObject getClassObject;
    PFN_DllCanUnloadNow canUnloadNow;
};

// Holds one reference to object, taken by CoRegisterClassObject and given back by
// CoRevokeClassObject.
struct ClassObject {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
};

// Recursive because foreign code runs while it is held: a library's DllGetClassObject or
// DllCanUnloadNow may call back into these functions on the same thread, which would deadlock with
// a plain mutex.
std::recursive_mutex g_mutex;
std::vector<Library> g_libraries;
std::vector<ClassObject> g_classObjects;
DWORD g_nextCookie = 1;
thread_local int t_initCount = 0;

std::string Narrow(LPCOLESTR s)
{
    return s ? CString::FromUtf16(std::u16string_view(s)).str() : std::string();
}

// Reads a key's default value in two steps, first the size and then the text. Values that are not
// REG_SZ, have size 0 or exceed 65536 bytes count as failure and leave out untouched. A stored
// empty text succeeds, so callers that need content must test for it.
bool ReadDefault(const std::string& path, std::string& out)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type == REG_SZ && size > 0 && size <= 65536) {
        std::string buf(size, '\0');
        rc = RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size);
        // The size may include the terminating zero; going through c_str() cuts the text there.
        if (rc == ERROR_SUCCESS)
            out.assign(buf.c_str());
    } else if (rc == ERROR_SUCCESS) {
        rc = ERROR_INVALID_PARAMETER;
    }
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// Call with g_mutex held. The pointer in lib points into the vector, so it is good only until the
// list next grows or shrinks.
HRESULT LoadServerLibrary(const std::string& path, Library*& lib)
{
    for (auto& l : g_libraries)
        if (l.path == path) {
            lib = &l;
            return S_OK;
        }
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call.
    // RTLD_LOCAL keeps the libraries' identically named entry points apart.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    auto get = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!get) {
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    auto can = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    g_libraries.push_back({path, handle, get, can});
    lib = &g_libraries.back();
    return S_OK;
}

} // namespace

// Used by CLSIDFromString for a text that is not in braces.
HRESULT CLSIDFromProgIDText(const std::string& progId, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    std::string text;
    // A backslash would lead into a deeper key: "A\B" would read A\B\CLSID, which is no ProgID's
    // entry.
    if (progId.empty() || progId.find('\\') != std::string::npos || !ReadDefault(progId + "\\CLSID", text))
        return CO_E_CLASSSTRING;
    return GuidFromString(text.c_str(), *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoInitialize(void*)
{
    // The first call on a thread gives S_OK, nested ones S_FALSE. Both are successes and both need
    // their own CoUninitialize.
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitializeEx(void* reserved, DWORD)
{
    return CoInitialize(reserved);
}

void CoUninitialize()
{
    // A surplus call does nothing, so the count cannot go below zero.
    if (t_initCount > 0 && --t_initCount == 0)
        CoFreeUnusedLibraries();
}

HRESULT OleInitialize(void* reserved)
{
    // The component layer lives in the registry: without a folder it can
    // make and write there, it cannot start.
    std::error_code ec;
    const std::filesystem::path dir = RegConfigDirectory();
    std::filesystem::create_directories(dir, ec);
    // The outcome of create_directories is not looked at, since this test decides. A failure
    // returns before the count is raised, so it must not be paired with OleUninitialize.
    if (!std::filesystem::is_directory(dir, ec) || ::access(dir.c_str(), W_OK | X_OK) != 0)
        return REGDB_E_WRITEREGDB;
    return CoInitialize(reserved);
}

void OleUninitialize()
{
    CoUninitialize();
}

HRESULT CLSIDFromProgID(const char* progId, LPCLSID clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    return CLSIDFromProgIDText(progId, clsid);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    return CLSIDFromProgIDText(Narrow(progId), clsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, CString& progId)
{
    std::string text;
    progId.Empty();
    if (!ReadDefault("CLSID\\" + GuidToString(clsid).str() + "\\ProgID", text) || text.empty())
        return REGDB_E_CLASSNOTREG;
    progId = CString(text);
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    CString text;
    HRESULT hr = ProgIDFromCLSID(clsid, text);
    if (FAILED(hr))
        return hr;
    std::u16string w = text.ToUtf16();
    // One unit more for the terminator: a ProgID of 3 units takes 4 * 2 = 8 bytes. The caller
    // frees the block with CoTaskMemFree.
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(OLECHAR)));
    if (!out)
        return E_OUTOFMEMORY;
    std::char_traits<OLECHAR>::copy(out, w.c_str(), w.size() + 1);
    *progId = out;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, void*, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    // A class object registered in this process wins whatever clsContext says.
    for (const auto& c : g_classObjects)
        if (IsEqualCLSID(c.clsid, clsid))
            return c.object->QueryInterface(riid, ppv);
    std::string path;
    // With both context flags set the library is preferred; the bus is asked only when no
    // InprocServer32 path is found. Once a path is found, a load failure is returned and the bus
    // is not tried.
    const bool inproc = (clsContext & CLSCTX_INPROC_SERVER) &&
                        ReadDefault("CLSID\\" + GuidToString(clsid).str() + "\\InprocServer32", path) && !path.empty();
    if (!inproc)
        return (clsContext & CLSCTX_LOCAL_SERVER) ? ComBusGetClassObject(clsid, riid, ppv) : REGDB_E_CLASSNOTREG;
    Library* lib = nullptr;
    HRESULT hr = LoadServerLibrary(path, lib);
    if (FAILED(hr))
        return hr;
    // An exception must not pass through the COM interface to the caller, so it becomes an
    // HRESULT.
    try {
        hr = lib->getClassObject(clsid, riid, ppv);
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, clsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    try {
        hr = factory->CreateInstance(outer, riid, ppv);
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // The factory is needed for this one creation only and is released on success and failure
    // alike.
    factory->Release();
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

void CoFreeUnusedLibraries()
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    for (auto it = g_libraries.begin(); it != g_libraries.end();) {
        // Starting from S_FALSE keeps a library that has no DllCanUnloadNow or throws from it.
        HRESULT hr = S_FALSE;
        if (it->canUnloadNow) {
            try {
                hr = it->canUnloadNow();
            } catch (...) {
                hr = S_FALSE;
            }
        }
        // Compared with S_OK exactly, because S_FALSE means "still in use" and would pass
        // SUCCEEDED.
        if (hr == S_OK) {
            dlclose(it->handle);
            it = g_libraries.erase(it);
        } else {
            ++it;
        }
    }
}

// Compares the path text as it was registered, so another spelling of the same file is not found.
// A null path gives false.
bool CoIsLibraryLoaded(const char* libraryPath)
{
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    for (const auto& l : g_libraries)
        if (libraryPath && l.path == libraryPath)
            return true;
    return false;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsContext, DWORD flags, DWORD* cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> guard(g_mutex);
    for (const auto& c : g_classObjects)
        if (IsEqualCLSID(c.clsid, clsid))
            return E_INVALIDARG; // one class object per class
    // The bus gets the cookie before it is issued below; both sides must carry the same number, as
    // CoRevokeClassObject uses it for both. The lock keeps other threads from taking it meanwhile.
    const DWORD next = g_nextCookie;
    // Served over the bus when the class is registered as a local server and
    // the program runs an event loop; in the process always.
    if (clsContext & CLSCTX_LOCAL_SERVER) {
        HRESULT hr = ComBusExportClassObject(next, clsid, classObject, flags);
        // A failed export does not fail the registration, and only this code is reported.
        if (hr == CO_E_SERVER_EXEC_FAILURE)
            std::fprintf(stderr, "Die Klasse %s ist auf dem Sitzungsbus nicht erreichbar.\n",
                         GuidToString(clsid).GetString());
    }
    classObject->AddRef();
    *cookie = g_nextCookie++;
    g_classObjects.push_back({*cookie, clsid, classObject});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* object = nullptr;
    {
        // The entry is taken out under the lock, but the bus call and the release come after it,
        // so that a destructor does not run with the list locked. A second revoke of the same
        // cookie finds nothing and gives CO_E_OBJNOTREG.
        std::lock_guard<std::recursive_mutex> guard(g_mutex);
        for (auto it = g_classObjects.begin(); it != g_classObjects.end(); ++it) {
            if (it->cookie == cookie) {
                object = it->object;
                g_classObjects.erase(it);
                break;
            }
        }
    }
    if (!object)
        return CO_E_OBJNOTREG;
    // Before the release, so that the list's reference still keeps the object alive while the bus
    // lets go of it.
    ComBusRevokeClassObject(cookie);
    object->Release();
    return S_OK;
}

HRESULT ComRegisterServerLibrary(const char* libraryPath, bool unregister, CString* message)
{
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fail = [&](HRESULT hr, const CString& text) {
        if (message)
            *message = text;
        return hr;
    };
    if (!libraryPath || !*libraryPath)
        return fail(E_INVALIDARG, "Es wurde keine Bibliothek angegeben.");
    void* handle = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Must be read before any other dl call, which would replace or clear the text.
        const char* why = dlerror();
        CString text;
        text.Format("Die Bibliothek \"%s\" konnte nicht geladen werden: %s", libraryPath, why ? why : "");
        return fail(CO_E_DLLNOTFOUND, text);
    }
    auto fn = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, entry));
    if (!fn) {
        dlclose(handle);
        CString text;
        text.Format("Die Bibliothek \"%s\" enthält keinen Einsprungpunkt %s.", libraryPath, entry);
        return fail(CO_E_ERRORINDLL, text);
    }
    HRESULT hr;
    try {
        hr = fn();
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // Handles are counted by the loader, so this does not unload a library that CoGetClassObject
    // has loaded too.
    dlclose(handle);
    if (FAILED(hr)) {
        CString text;
        text.Format("%s in \"%s\" ist fehlgeschlagen: %s (0x%08X)", entry, libraryPath, ComErrorText(hr).GetString(),
                    static_cast<unsigned>(hr));
        return fail(hr, text);
    }
    if (message)
        message->Empty();
    return hr;
}
