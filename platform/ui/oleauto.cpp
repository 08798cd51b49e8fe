/*
 * Gives automation clients an IDispatch for C++ objects and lets COM create documents through a
 * class object. A target and its dispatch object hold plain pointers to each other: calls run from
 * the client through the dispatch object into the target's table, and the target's destructor cuts
 * the link. The application lock count, which LockServer also moves, runs a handler when it drops
 * to zero without user control. A template server needs ConnectTemplate before Register, because
 * registration uses the class id stored there.
 */
#include "ui/oleauto.h"

#include "com/bus.h"
#include "com/server.h"
#include "ui/app.h"

#include <atomic>

// The dispatch object of a command target. Its count is the clients'; the
// target keeps a pointer only. When the target goes first, the object stays
// for its clients as a shell.
class CTargetDispatch : public IDispatch {
public:
    explicit CTargetDispatch(CAutomationTarget* target) : m_pTarget(target) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // The target's own interface id is answered with the same pointer as IDispatch. Once the
        // target is gone, just the two standard ids are left.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            (m_pTarget && IsEqualIID(riid, m_pTarget->m_pTable->GetIID()))) {
            AddRef();
            *ppv = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        // Kept in a local because the object may no longer exist at the return: OnFinalRelease can
        // end the target, whose destructor calls TargetGone, and that deletes this object at count
        // zero.
        ULONG n = --m_refs;
        if (n == 0) {
            CAutomationTarget* target = m_pTarget;
            if (target) {
                // The object stays with its target for later clients.
                target->OnFinalRelease();
            } else {
                delete this;
            }
        }
        return n;
    }
    STDMETHOD(GetTypeInfoCount)(UINT* count) override
    {
        // A shell reports no type information, in line with GetTypeInfo, which fails once the
        // target is gone.
        if (!count)
            return E_POINTER;
        *count = m_pTarget ? 1 : 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (!m_pTarget)
            return E_UNEXPECTED;
        if (index != 0)
            return DISP_E_BADINDEX;
        *info = m_pTarget->m_pTable->CreateTypeInfo();
        return *info ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (!m_pTarget)
            return E_UNEXPECTED;
        return m_pTarget->m_pTable->GetIDsOfNames(names, count, ids);
    }
    STDMETHOD(Invoke)(DISPID dispid, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excep, UINT* argErr) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (!m_pTarget)
            return E_UNEXPECTED;
        // A member may end the target (Close): keep this object meanwhile.
        AddRef();
        // Suppose a client holds the one reference: the call raises the count to 2. If the member
        // ends the target and the client lets go meanwhile, TargetGone sees a count above zero and
        // leaves the object, and the decrement below deletes it.
        CAutomationTarget* target = m_pTarget;
        HRESULT hr = target->m_pTable->Invoke(target->m_pSelf, dispid, flags, params, result, excep, argErr);
        if (--m_refs == 0 && !m_pTarget)
            delete this;
        return hr;
    }

    // The target goes: a shell for the clients, or nothing when none is left.
    void TargetGone()
    {
        // At count zero no later Release will come to free the object, so it must go here.
        // Otherwise the last client's Release finds no target and deletes it.
        m_pTarget = nullptr;
        if (m_refs == 0)
            delete this;
    }
    ULONG Count() const { return m_refs; }

private:
    virtual ~CTargetDispatch() = default;
    CAutomationTarget* m_pTarget;
    std::atomic<ULONG> m_refs{0};
};

CAutomationTarget::~CAutomationTarget()
{
    if (m_pDispatch)
        m_pDispatch->TargetGone();
    // The dispatch object may already be deleted at this point, so the pointer must not be used
    // again.
    m_pDispatch = nullptr;
}

void CAutomationTarget::EnableAutomation(void* self, const CDispTable& table)
{
    // self is handed to the table's Invoke as the object to act on, so it must be of the type the
    // table was written for. The table is kept by address and must outlive the target.
    m_pSelf = self;
    m_pTable = &table;
}

IDispatch* CAutomationTarget::GetIDispatch(BOOL addRef)
{
    // No dispatch object exists without a table, which is why its methods use the table once they
    // have checked the target.
    if (!m_pTable)
        return nullptr;
    if (!m_pDispatch)
        m_pDispatch = new CTargetDispatch(this);
    // A new object starts at count zero. Without addRef the caller merely borrows the pointer,
    // which the target's end can make invalid.
    if (addRef)
        m_pDispatch->AddRef();
    return m_pDispatch;
}

// A call running through Invoke counts as one reference too, so the value is one higher during it.
ULONG CAutomationTarget::GetExternalRefCount() const { return m_pDispatch ? m_pDispatch->Count() : 0; }

// ---------------------------------------------------------------- application lock

namespace {
LONG g_appLocks = 0;
BOOL g_userCtrl = TRUE;
std::function<void()> g_lastUnlock;
} // namespace

void AfxOleLockApp() { ++g_appLocks; }

void AfxOleUnlockApp()
{
    // From 2 to 1 nothing happens; from 1 to 0 the handler runs, provided one is set and the user
    // is not in control. A surplus unlock at zero is ignored and cannot make the count negative.
    if (g_appLocks > 0 && --g_appLocks == 0 && !g_userCtrl && g_lastUnlock)
        g_lastUnlock();
}

LONG AfxOleGetLockCount() { return g_appLocks; }
void AfxOleSetUserCtrl(BOOL userCtrl) { g_userCtrl = userCtrl; }
BOOL AfxOleGetUserCtrl() { return g_userCtrl; }
void AfxOleSetLastUnlockHandler(std::function<void()> handler) { g_lastUnlock = std::move(handler); }

// ---------------------------------------------------------------- template server

class COleTemplateServer::CFactory final : public IClassFactory {
public:
    explicit CFactory(COleTemplateServer* server) : m_pServer(server) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    // Lives with its server.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!m_pServer || !m_pServer->m_pTemplate)
            return E_UNEXPECTED;
        return ComGuardedCall([&]() -> HRESULT {
            CDocTemplate* t = m_pServer->m_pTemplate;
            // A creation function set on the server takes precedence over the template, though the
            // check above requires a template in both cases.
            CDocument* doc = m_pServer->m_createDocument ? m_pServer->m_createDocument(t)
                                                         : t->OpenDocumentFile(nullptr, FALSE);
            // The cast of a null document is null as well, so one branch covers a failed creation,
            // a document that is no automation target and one without a table. A document that was
            // made is closed again.
            auto* target = dynamic_cast<CAutomationTarget*>(doc);
            IDispatch* disp = target ? target->GetIDispatch(FALSE) : nullptr;
            if (!disp) {
                if (doc)
                    doc->OnCloseDocument();
                return E_OUTOFMEMORY;
            }
            // A document nobody holds closes itself with the last reference.
            return disp->QueryInterface(riid, ppv);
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
    COleTemplateServer* m_pServer;
};

COleTemplateServer::COleTemplateServer() : m_pFactory(new CFactory(this)) {}

COleTemplateServer::~COleTemplateServer()
{
    // COM must give up its registration before the factory it points to is deleted.
    Revoke();
    delete m_pFactory;
}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* docTemplate, BOOL multiInstance)
{
    m_clsid = clsid;
    m_pTemplate = docTemplate;
    m_bMultiInstance = multiInstance;
}

HRESULT COleTemplateServer::Register()
{
    // A non-zero cookie means registered, so a repeated call succeeds without a second
    // registration. A class id connected later takes effect after Revoke and a new Register.
    if (m_dwCookie)
        return S_OK;
    return CoRegisterClassObject(m_clsid, m_pFactory, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                 m_bMultiInstance ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE, &m_dwCookie);
}

void COleTemplateServer::Revoke()
{
    if (m_dwCookie)
        CoRevokeClassObject(m_dwCookie);
    // Cleared so that the destructor can call this again after an explicit Revoke without effect.
    m_dwCookie = 0;
}

BOOL COleTemplateServer::UpdateRegistry(const char* progId, const char* description, const char* programPath)
{
    // Uses the class id from ConnectTemplate, so that call comes first. A null description is
    // replaced by the progId.
    return SUCCEEDED(ComRegisterLocalServer(m_clsid, progId, description ? description : progId, programPath));
}
