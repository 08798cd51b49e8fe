/*
 * Serves the classes of an in-process COM library and writes or removes their registry entries. A
 * request for a class object searches the module's class list and answers with a new factory,
 * whose CreateInstance calls the create function of that class entry. Registration walks the same
 * list and then the optional type library, writing below HKEY_CLASSES_ROOT. If one write fails,
 * the later ones are skipped and the unregister path clears what was written.
 */
#include "com/server.h"

#include "reg/registry.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <string>

namespace {

class CClassFactory final : public IClassFactory, public CComObjectRoot {
public:
    CClassFactory(CComModule& module, const CComClassInfo& info) : CComObjectRoot(&module), m_module(module), m_info(info) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // IClassFactory derives from IUnknown, so one pointer can answer both interfaces.
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    TRAMELO_COM_REFCOUNT()

    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // No C++ exception may cross the COM boundary, so whatever create throws becomes an
        // HRESULT here.
        try {
            return m_info.create(m_module, riid, ppv);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    STDMETHOD(LockServer)(BOOL lock) override
    {
        // An unlock at count zero is skipped and still answers S_OK.
        if (lock)
            m_module.Lock();
        else if (m_module.GetLockCount() > 0)
            m_module.Unlock();
        return S_OK;
    }

private:
    // Held by reference, so the module must outlive its factories.
    CComModule& m_module;
    // The entry is copied, but the pointers in it, such as clsid, still refer to the data of the
    // original.
    CComClassInfo m_info;
};

bool SetString(const CString& path, const char* name, const CString& value)
{
    HKEY h = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    // A null name writes the key's default value. The size counts the terminating null, as REG_SZ
    // data should: "abc" is stored with 4 bytes.
    LONG rc = RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                            static_cast<DWORD>(value.GetLength() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool MakeKey(const CString& path)
{
    HKEY h = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// An empty result means an empty value or a failed query; callers can't tell the two apart.
CString ReadDefault(const CString& path)
{
    char buf[256];
    LONG cb = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, path, buf, &cb) != ERROR_SUCCESS)
        return CString();
    return CString(buf);
}

bool RemoveTree(const CString& path)
{
    LONG rc = RegDeleteTree(HKEY_CLASSES_ROOT, path);
    // A key that is already gone counts as removed, so unregistering twice succeeds.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

} // namespace

// Hands out itf unchanged for each listed IID, so list only interfaces that this very pointer can
// serve. A match adds a reference that the caller must release; without a match *ppv is null.
HRESULT ComQueryInterface(IUnknown* itf, REFIID riid, void** ppv, std::initializer_list<const IID*> iids)
{
    if (!ppv)
        return E_POINTER;
    for (const IID* iid : iids) {
        if (IsEqualIID(*iid, riid)) {
            *ppv = itf;
            itf->AddRef();
            return S_OK;
        }
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

CComModule::CComModule(std::initializer_list<CComClassInfo> classes, const CComTypeLibInfo* typeLib)
    : m_classes(classes), m_typeLib(typeLib)
{
}

HRESULT CComModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const auto& c : m_classes) {
        if (!IsEqualCLSID(*c.clsid, clsid))
            continue;
        auto* factory = new (std::nothrow) CClassFactory(*this, c);
        if (!factory)
            return E_OUTOFMEMORY;
        // QueryInterface takes the caller's reference, then Release drops the local one. If riid
        // is refused, that Release lets the factory go.
        HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

CString CComModule::GetModulePath() const
{
    // dladdr finds the library whose image contains this address. That works only for a module
    // object with static storage in the library, not for one on the heap or stack.
    Dl_info info{};
    if (!dladdr(static_cast<const void*>(this), &info) || !info.dli_fname)
        return CString();
    char resolved[PATH_MAX];
    // The resolved path is absolute, so the registered entry does not depend on the current
    // directory. If resolving fails, the loader's own name is used.
    if (realpath(info.dli_fname, resolved))
        return CString(resolved);
    return CString(info.dli_fname);
}

HRESULT CComModule::RegisterServer()
{
    const CString path = GetModulePath();
    if (path.IsEmpty())
        return E_UNEXPECTED;
    // Once ok is false, each later "ok && ..." skips its write, so the first failure ends all
    // registry writing.
    bool ok = true;
    for (const auto& c : m_classes) {
        const CString clsid = GuidToString(*c.clsid);
        const CString key = "CLSID\\" + clsid;
        const CString description = c.description ? c.description : "";
        ok = ok && SetString(key, nullptr, description);
        if (c.progId)
            ok = ok && SetString(key + "\\ProgID", nullptr, c.progId);
        if (c.versionIndependentProgId)
            ok = ok && SetString(key + "\\VersionIndependentProgID", nullptr, c.versionIndependentProgId);
        if (c.programmable)
            ok = ok && MakeKey(key + "\\Programmable");
        ok = ok && SetString(key + "\\InprocServer32", nullptr, path);
        ok = ok && SetString(key + "\\InprocServer32", "ThreadingModel", c.threadingModel ? c.threadingModel : "Apartment");
        if (c.typeLib)
            ok = ok && SetString(key + "\\TypeLib", nullptr, GuidToString(*c.typeLib));
        if (c.progId) {
            ok = ok && SetString(c.progId, nullptr, description);
            ok = ok && SetString(CString(c.progId) + "\\CLSID", nullptr, clsid);
        }
        if (c.versionIndependentProgId) {
            ok = ok && SetString(c.versionIndependentProgId, nullptr, description);
            ok = ok && SetString(CString(c.versionIndependentProgId) + "\\CLSID", nullptr, clsid);
            if (c.progId)
                ok = ok && SetString(CString(c.versionIndependentProgId) + "\\CurVer", nullptr, c.progId);
        }
    }
    if (ok && m_typeLib) {
        const CString lib = GuidToString(*m_typeLib->libid);
        CString version;
        // Version and locale are written in hexadecimal: 1 and 10 give "1.a", and locale 1033
        // gives "409".
        version.Format("%x.%x", m_typeLib->major, m_typeLib->minor);
        CString lcid;
        lcid.Format("%x", static_cast<unsigned>(m_typeLib->lcid));
        const CString key = "TypeLib\\" + lib + "\\" + version;
        ok = ok && SetString(key, nullptr, m_typeLib->helpString ? m_typeLib->helpString : "");
        ok = ok && SetString(key + "\\" + lcid + "\\linux", nullptr, path);
        ok = ok && SetString(key + "\\FLAGS", nullptr, "0");
        int slash = path.ReverseFind('/');
        // "/opt/app/lib.so" gives "/opt/app". For "/lib.so" the slash is at 0 and Left would be
        // empty, so the root is written instead.
        ok = ok && SetString(key + "\\HELPDIR", nullptr, slash > 0 ? path.Left(slash) : CString("/"));
        for (const auto& itf : m_typeLib->interfaces) {
            const CString ikey = "Interface\\" + GuidToString(*itf.iid);
            ok = ok && SetString(ikey, nullptr, itf.name ? itf.name : "");
            ok = ok && SetString(ikey + "\\TypeLib", nullptr, lib);
            ok = ok && SetString(ikey + "\\TypeLib", "Version", version);
        }
    }
    if (!ok) {
        // The outcome of the cleanup is ignored; the caller gets SELFREG_E_CLASS either way.
        UnregisterServer(); // no half registration
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT CComModule::UnregisterServer()
{
    // RemoveTree stands before "&& ok", so the remaining keys are still removed after a failure,
    // and ok only remembers that one occurred.
    bool ok = true;
    for (const auto& c : m_classes) {
        const CString clsid = GuidToString(*c.clsid);
        // A ProgID is removed only while it still names this class.
        for (const char* progId : {c.progId, c.versionIndependentProgId}) {
            if (!progId)
                continue;
            CString named = ReadDefault(CString(progId) + "\\CLSID");
            // An empty name is accepted because registration writes the ProgID key before its
            // CLSID subkey; a run that stopped between the two leaves a ProgID without a class,
            // and it must go too.
            if (named.IsEmpty() || named.CompareNoCase(clsid) == 0)
                ok = RemoveTree(progId) && ok;
        }
        ok = RemoveTree("CLSID\\" + clsid) && ok;
    }
    if (m_typeLib) {
        ok = RemoveTree("TypeLib\\" + GuidToString(*m_typeLib->libid)) && ok;
        for (const auto& itf : m_typeLib->interfaces)
            ok = RemoveTree("Interface\\" + GuidToString(*itf.iid)) && ok;
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}
