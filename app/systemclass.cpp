/*
 * Serves the system object through a class factory whose objects keep the application locked.
 * CreateInstance fetches the model's object and hands out a CLockedSystem around it, which
 * forwards the dispatch calls; the last Release frees both the inner object and the lock.
 * TramoRegisterSystemClass puts the factory in place and yields the cookie that
 * TramoRevokeSystemClass needs.
 */
#include "app/systemclass.h"

#include "com/client.h"
#include "com/server.h"
#include "model/automation.h"
#include "com/bus.h"
#include "ui/oleauto.h"

#include <atomic>

namespace {

// The model's system object behind a reference that holds the lock.
class CLockedSystem : public IDispatch {
public:
    // Takes over the caller's reference to inner without an AddRef; the destructor releases it.
    explicit CLockedSystem(IDispatch* inner) : m_pInner(inner) { AfxOleLockApp(); }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Answered here and not by the inner object, whose own pointer would bypass the wrapper's
        // count and its lock.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IWgvSystem)) {
            AddRef();
            *ppv = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        // The count is kept in a local because the member is gone after the delete.
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    STDMETHOD(GetTypeInfoCount)(UINT* count) override { return m_pInner->GetTypeInfoCount(count); }
    STDMETHOD(GetTypeInfo)(UINT i, LCID lcid, ITypeInfo** info) override { return m_pInner->GetTypeInfo(i, lcid, info); }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override
    {
        return m_pInner->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excep, UINT* argErr) override
    {
        return m_pInner->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    }

private:
    virtual ~CLockedSystem()
    {
        // The inner object goes while the application is still locked; the unlock may be the one
        // that lets the server end.
        m_pInner->Release();
        AfxOleUnlockApp();
    }
    IDispatch* m_pInner;
    std::atomic<ULONG> m_refs{1};
};

class CSystemClass : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    // The factory is a static object, so its counts are constants and nothing ever deletes it.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IDispatch* inner = nullptr;
        HRESULT hr = WgvCreateSystemObject(IID_IDispatch, reinterpret_cast<void**>(&inner));
        if (FAILED(hr))
            return hr;
        return ComGuardedCall([&] {
            auto* locked = new CLockedSystem(inner);
            // The wrapper starts with one reference. A successful query makes it two and the
            // Release leaves the client's one; a failed query leaves none, so wrapper, inner
            // object and lock go at once.
            HRESULT r = locked->QueryInterface(riid, ppv);
            locked->Release();
            return r;
        });
    }
    STDMETHOD(LockServer)(BOOL lock) override
    {
        if (lock)
            AfxOleLockApp();
        else
            AfxOleUnlockApp();
        return S_OK;
    }
};

CSystemClass g_systemClass;

} // namespace

HRESULT TramoRegisterSystemClass(DWORD* cookie, const char* programPath)
{
    if (!cookie)
        return E_POINTER;
    // The model writes the class registry entries; the class object is ours.
    DWORD modelCookie = 0;
    HRESULT hr = WgvRegisterSystemClass(&modelCookie);
    if (FAILED(hr))
        return hr;
    // Only the model's class object is withdrawn, so that clients reach the locking factory
    // registered below.
    WgvRevokeSystemClass(modelCookie);
    // Without a path the local server entry is skipped and only the class object is registered.
    if (programPath && *programPath) {
        hr = ComRegisterLocalServer(CLSID_WgvSystem, "Kovalin.System", "Kovalin.System", programPath);
        if (FAILED(hr))
            return hr;
    }
    return CoRegisterClassObject(CLSID_WgvSystem, &g_systemClass, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                 REGCLS_SINGLEUSE, cookie);
}

HRESULT TramoRevokeSystemClass(DWORD cookie) { return CoRevokeClassObject(cookie); }
