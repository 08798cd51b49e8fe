#pragma once
// In-process servers: a shared library with the four entry points, a module
// object that counts the library's live objects and locks, class factories
// and the registration of the classes in HKEY_CLASSES_ROOT.
//
//   static CComModule g_module({{&CLSID_StructuralSystem, "StructuralSystem Class",
//                                "Quadrion.StructuralSystem.1", "Quadrion.StructuralSystem", "Apartment",
//                                &LIBID_QUADRIONLib, true, &CStructuralSystem::Create}},
//                              &typeLibInfo);
//   TRAMELO_COM_SERVER_ENTRY_POINTS(g_module)
#include "com/variant.h"

#include <atomic>
#include <initializer_list>
#include <new>
#include <vector>

class CComModule;

struct CComClassInfo {
    const CLSID* clsid;
    const char* description; // default value of the class key and the ProgID keys
    const char* progId; // may be null
    const char* versionIndependentProgId; // may be null
    const char* threadingModel; // "Apartment"
    const GUID* typeLib; // may be null
    bool programmable;
    // One new object with one reference for riid; the caller has refused
    // aggregation already.
    HRESULT (*create)(CComModule& module, REFIID riid, void** ppv);
};

struct CComInterfaceInfo {
    const IID* iid;
    const char* name;
};

struct CComTypeLibInfo {
    const GUID* libid;
    WORD major;
    WORD minor;
    LCID lcid;
    const char* helpString;
    std::vector<CComInterfaceInfo> interfaces;
};

class CComModule {
public:
    explicit CComModule(std::initializer_list<CComClassInfo> classes, const CComTypeLibInfo* typeLib = nullptr);
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;

    // Live objects, class factories and LockServer locks.
    LONG Lock() { return ++m_locks; }
    LONG Unlock() { return --m_locks; }
    LONG GetLockCount() const { return m_locks; }

    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
    HRESULT CanUnloadNow() const { return m_locks == 0 ? S_OK : S_FALSE; }
    HRESULT RegisterServer();
    HRESULT UnregisterServer();
    // The absolute path of the shared library that holds this module object.
    CString GetModulePath() const;

private:
    std::vector<CComClassInfo> m_classes;
    const CComTypeLibInfo* m_typeLib;
    std::atomic<LONG> m_locks{0};
};

// Reference count of a component object; while it lives it holds a lock on
// its module (if any), so that the library is not unloaded under it.
class CComObjectRoot {
protected:
    explicit CComObjectRoot(CComModule* module = nullptr) : m_module(module)
    {
        if (m_module)
            m_module->Lock();
    }
    virtual ~CComObjectRoot()
    {
        if (m_module)
            m_module->Unlock();
    }
    ULONG InternalAddRef() { return ++m_refs; }
    ULONG InternalRelease()
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    ULONG GetRefCount() const { return m_refs; }

private:
    std::atomic<ULONG> m_refs{1};
    CComModule* m_module;
};

// AddRef and Release of a class derived from CComObjectRoot.
#define TRAMELO_COM_REFCOUNT()                                                \
    STDMETHOD_(ULONG, AddRef)() override { return InternalAddRef(); }         \
    STDMETHOD_(ULONG, Release)() override { return InternalRelease(); }

// QueryInterface answer: *ppv = itf (with a reference) when riid is one of iids.
HRESULT ComQueryInterface(IUnknown* itf, REFIID riid, void** ppv, std::initializer_list<const IID*> iids);

#define TRAMELO_COM_EXPORT extern "C" __attribute__((visibility("default")))

// The four entry points of an in-process server library; nothing thrown
// inside leaves them.
#define TRAMELO_COM_SERVER_ENTRY_POINTS(module)                                                                \
    TRAMELO_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)                    \
    {                                                                                                          \
        return ComGuardedCall([&] { return (module).GetClassObject(rclsid, riid, ppv); });                    \
    }                                                                                                          \
    TRAMELO_COM_EXPORT HRESULT DllCanUnloadNow() { return (module).CanUnloadNow(); }                           \
    TRAMELO_COM_EXPORT HRESULT DllRegisterServer()                                                             \
    {                                                                                                          \
        return ComGuardedCall([&] { return (module).RegisterServer(); });                                     \
    }                                                                                                          \
    TRAMELO_COM_EXPORT HRESULT DllUnregisterServer()                                                           \
    {                                                                                                          \
        return ComGuardedCall([&] { return (module).UnregisterServer(); });                                   \
    }

// Runs fn and turns anything thrown into E_OUTOFMEMORY or E_UNEXPECTED.
template <class F>
HRESULT ComGuardedCall(F&& fn) noexcept
{
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
