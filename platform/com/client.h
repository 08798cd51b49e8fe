#pragma once
// Creating component objects: ProgID and class id from the class registry
// (HKEY_CLASSES_ROOT), in-process servers loaded from their InprocServer32
// library and kept loaded until CoFreeUnusedLibraries finds them unused,
// and class objects that the program registers for itself.
#include "com/variant.h"

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_SERVER = 0x15,
    CLSCTX_ALL = 0x17,
};

enum REGCLS : DWORD {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
};

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Counted per thread: S_OK the first time, S_FALSE after. Creation works
// without them; the last CoUninitialize of a thread frees unused libraries.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
// REGDB_E_WRITEREGDB when the registry's folder cannot be made or written.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

// CO_E_CLASSSTRING for a ProgID that is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
HRESULT CLSIDFromProgID(const char* progId, LPCLSID clsid);
// REGDB_E_CLASSNOTREG when the class has no ProgID; *progId from CoTaskMemAlloc.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
HRESULT ProgIDFromCLSID(REFCLSID clsid, CString& progId);

// Class objects registered by the program come first; then, for
// CLSCTX_INPROC_SERVER, the library named in the class registry:
// REGDB_E_CLASSNOTREG when the class or its library entry is missing,
// CO_E_DLLNOTFOUND when the library cannot be loaded, CO_E_ERRORINDLL when it
// lacks the entry point.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, void* serverInfo, REFIID riid, void** ppv);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid, void** ppv);
// Unloads every loaded server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
// Whether a server library is loaded by the component layer now.
bool CoIsLibraryLoaded(const char* libraryPath);

// One class object per class: a second registration is refused with E_INVALIDARG.
// With CLSCTX_LOCAL_SERVER a class registered as a local server is also
// served over the session bus (com/bus.h) when the program has a Qt event loop.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsContext, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Registers (or unregisters) a server library through its own entry points
// into the current registry; on failure *message holds the German reason.
HRESULT ComRegisterServerLibrary(const char* libraryPath, bool unregister = false, CString* message = nullptr);
