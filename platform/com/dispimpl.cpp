/*
 * Serves automation calls from a table that lists an interface's members with their DISPIDs, types
 * and thunks. The constructor of CDispTable checks the table and builds lookups for the usual
 * cases. Invoke picks the thunk, brings the caller's reversed and possibly named arguments into
 * declared order and type, and hands them to CallMember, which runs the thunk behind a guard that
 * turns exceptions into HRESULTs and EXCEPINFO. CDispTypeInfo describes the same table as an
 * ITypeInfo from copied names and types, but its Invoke goes back to the table itself.
 */
#include "com/dispimpl.h"

#include "com/argbuffer.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

CString Lower(CString s)
{
    s.MakeLower();
    return s;
}

// Ignores case, as names in automation do. A null on either side matches nothing, so an unnamed
// parameter cannot be found by name.
bool SameName(const char* a, LPCOLESTR b)
{
    if (!a || !b)
        return false;
    return Lower(CString(a)) == Lower(CString::FromUtf16(std::u16string_view(b)));
}

// Overwrites info without freeing what it held, and the new strings belong to whoever receives it.
// Either wCode or scode is set, not both: code 1001 gives scode 0, code 0 passes sc on.
void FillException(EXCEPINFO* info, WORD code, SCODE sc, const CString& source, const CString& description,
                   const CString& helpFile, DWORD helpContext)
{
    if (!info)
        return;
    *info = EXCEPINFO{};
    info->wCode = code;
    info->scode = code ? 0 : sc;
    info->bstrSource = source.IsEmpty() ? nullptr : AfxAllocSysString(source);
    info->bstrDescription = description.IsEmpty() ? nullptr : AfxAllocSysString(description);
    info->bstrHelpFile = helpFile.IsEmpty() ? nullptr : AfxAllocSysString(helpFile);
    info->dwHelpContext = helpContext;
}

// Runs a member so that no exception leaves the component.
HRESULT CallGuarded(DispThunk thunk, void* self, VARIANT* args, VARIANT* result, EXCEPINFO* info)
{
    // The derived exception classes have to be caught before CException, or it would swallow them
    // and their codes would be lost. They are thrown by pointer, so each handler calls Delete
    // after reading what it needs.
    try {
        return thunk(self, args, result);
    } catch (COleDispatchException* e) {
        // When the exception carries neither a code nor an SCODE, DISP_E_EXCEPTION fills in, so
        // the caller does not see two zeros.
        FillException(info, e->m_wCode, e->m_scError ? e->m_scError : DISP_E_EXCEPTION, e->m_strSource,
                      e->GetErrorText(), e->m_strHelpFile, e->m_dwHelpContext);
        e->Delete();
        return DISP_E_EXCEPTION;
    } catch (COleException* e) {
        SCODE sc = e->m_sc;
        e->Delete();
        // A success code thrown as an exception must not reach the caller as success.
        return FAILED(sc) ? sc : E_UNEXPECTED;
    } catch (CMemoryException* e) {
        e->Delete();
        return E_OUTOFMEMORY;
    } catch (CException* e) {
        FillException(info, 0, E_FAIL, CString(), e->GetErrorText(), CString(), 0);
        e->Delete();
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Types whose value is the variant's bits alone.
bool PlainValue(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_UI1:
    case VT_ERROR: return true;
    // Strings, objects, variants and by-reference types need a copy, a conversion or a pointer
    // check, so they take the long way in Invoke.
    default: return false;
    }
}

// Holds the converted arguments until the member has returned, since the thunk works directly on
// these variants. Only the entries marked as owned are cleared; the others are plain bits or
// pointers of the caller.
struct ArgsGuard {
    ArgBuffer<VARIANT> values;
    ArgBuffer<bool> owned;
    ~ArgsGuard()
    {
        for (size_t i = 0; i < values.size(); ++i)
            if (owned[i])
                VariantClear(&values[i]);
    }
};

} // namespace

CDispTable::CDispTable(const IID& iid, std::initializer_list<DispMember> members, const char* interfaceName,
                       const char* help)
    : m_iid(iid), m_members(members), m_name(interfaceName ? interfaceName : ""), m_help(help ? help : "")
{
    // Each member is compared with those before it. Names are compared without case because the
    // lookups ignore it too, and a duplicate would make one of the two members unreachable. A
    // faulty table therefore stops at construction with logic_error.
    for (size_t i = 0; i < m_members.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (m_members[i].dispid == m_members[j].dispid)
                throw std::logic_error(std::string("dispatch table: DISPID used twice by ") + m_members[i].name);
            if (Lower(m_members[i].name) == Lower(m_members[j].name))
                throw std::logic_error(std::string("dispatch table: name used twice: ") + m_members[i].name);
        }
        if (!m_members[i].call && !m_members[i].put)
            throw std::logic_error(std::string("dispatch table: no thunk for ") + m_members[i].name);
    }
    // Calls name their member by DISPID, most of them small numbers.
    constexpr DISPID kDirect = 256;
    // Fills an index from DISPID to position for ids 0 to 255. Members with ids 1, 3 and 300 give
    // the entries -1, 0, -1, 1, and 300 is left to the linear search in Find. The limit keeps one
    // large id from inflating the array.
    for (size_t i = 0; i < m_members.size(); ++i) {
        const DISPID id = m_members[i].dispid;
        if (id < 0 || id >= kDirect)
            continue;
        if (static_cast<size_t>(id) >= m_byDispid.size())
            m_byDispid.resize(static_cast<size_t>(id) + 1, -1);
        m_byDispid[static_cast<size_t>(id)] = static_cast<int>(i);
    }
    // Worked out once so that Invoke can test it per call. The count limit matters because the
    // short path stores the arguments in a fixed array of kPlainArgs variants; a member without
    // parameters counts as plain.
    m_plainArgs.resize(m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i) {
        bool plain = m_members[i].params.size() <= kPlainArgs;
        for (const DispParam& p : m_members[i].params)
            plain = plain && PlainValue(p.vt);
        m_plainArgs[i] = plain ? 1 : 0;
    }
}

const DispMember* CDispTable::Find(DISPID dispid) const
{
    if (dispid >= 0 && static_cast<size_t>(dispid) < m_byDispid.size()) {
        // An entry of -1 settles the matter without a search, because every member whose id lies
        // inside the array has been entered. The pointer returned stays valid as long as the table
        // does.
        const int i = m_byDispid[static_cast<size_t>(dispid)];
        return i < 0 ? nullptr : &m_members[static_cast<size_t>(i)];
    }
    for (const auto& m : m_members)
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}

HRESULT CDispTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    // All ids start as unknown, so the caller can tell which names failed even when others were
    // resolved.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    const DispMember* member = nullptr;
    for (const auto& m : m_members)
        if (SameName(m.name, names[0]))
            member = &m;
    if (!member)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->dispid;
    HRESULT hr = S_OK;
    // Further names are parameters, and their ids are positions in declared order, the same
    // numbers that Invoke accepts as named arguments. For a member with DISPID 7 and parameters x
    // and y, asking for the member and y gives 7 and 1. One unknown name changes the return value
    // but does not stop the rest.
    for (UINT i = 1; i < count; ++i) {
        for (size_t p = 0; p < member->params.size(); ++p)
            if (SameName(member->params[p].name, names[i]))
                ids[i] = static_cast<DISPID>(p);
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CDispTable::Invoke(void* self, DISPID dispid, WORD flags, DISPPARAMS* dp, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argErr) const
{
    if (!dp)
        return E_INVALIDARG;
    const DispMember* m = Find(dispid);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;

    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DispThunk thunk = nullptr;
    // A method that returns a value may also be called with the property-get flag, and a property
    // may be read with the method flag. A property without a put thunk is read-only and ends in
    // DISP_E_MEMBERNOTFOUND when written.
    if (m->kind == DispKind::Method) {
        if ((flags & DISPATCH_METHOD) || ((flags & DISPATCH_PROPERTYGET) && m->vt != VT_EMPTY))
            thunk = m->call;
    } else if (put) {
        thunk = m->put;
    } else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
        thunk = m->call;
    }
    if (!thunk)
        return DISP_E_MEMBERNOTFOUND;

    // Writing a property takes one argument more than reading it, the new value, which is last in
    // declared order. With one index parameter a read expects 1 argument and a write 2.
    const bool putValue = m->kind == DispKind::Property && put;
    const UINT declared = static_cast<UINT>(m->params.size()) + (putValue ? 1 : 0);
    const UINT cArgs = dp->cArgs, cNamed = dp->cNamedArgs;
    if ((cArgs && !dp->rgvarg) || cNamed > cArgs || (cNamed && !dp->rgdispidNamedArgs))
        return E_INVALIDARG;
    // The count must match exactly; there are no optional parameters.
    if (cArgs != declared)
        return DISP_E_BADPARAMCOUNT;

    // The usual call of a method with plain parameters, each argument by
    // position and of its declared type: straight to the member.
    if (cNamed == 0 && !putValue && m_plainArgs[static_cast<size_t>(m - m_members.data())]) {
        VARIANT values[kPlainArgs];
        bool exact = true;
        for (UINT i = 0; i < declared && exact; ++i) {
            // The block is reversed: of three arguments the first declared one lies at index 2.
            // The first type that differs ends the loop, and the call goes the long way below. The
            // copies are plain bits, so nothing needs clearing in either case.
            const VARIANT& src = dp->rgvarg[cArgs - 1 - i];
            exact = src.vt == m->params[i].vt;
            values[i] = src;
        }
        if (exact)
            return CallMember(*m, thunk, self, values, put, result, excepInfo);
    }

    // Where each declared argument is in the block: named ones first in the
    // block, the positional ones after them in reverse order.
    ArgBuffer<int> slot;
    // slot[i] is the index in rgvarg of declared argument i, with -1 meaning not yet assigned.
    slot.assign(declared, -1);
    if (cNamed == 0 && !putValue) {
        // The usual call: every argument by position (their count is right).
        for (UINT i = 0; i < declared; ++i)
            slot[i] = static_cast<int>(cArgs - 1 - i);
    } else {
        for (UINT j = 0; j < cNamed; ++j) {
            DISPID id = dp->rgdispidNamedArgs[j];
            long target = -1;
            // The value of a put is named by DISPID_PROPERTYPUT, which is negative and so cannot
            // collide with a parameter position.
            if (putValue && id == DISPID_PROPERTYPUT)
                target = static_cast<long>(declared) - 1;
            else if (id >= 0 && static_cast<size_t>(id) < m->params.size())
                target = id;
            // An unknown name and an argument named twice are refused alike; argErr receives its
            // index in the block.
            if (target < 0 || slot[static_cast<size_t>(target)] != -1) {
                if (argErr)
                    *argErr = j;
                return DISP_E_PARAMNOTFOUND;
            }
            slot[static_cast<size_t>(target)] = static_cast<int>(j);
        }
        UINT first = cNamed;
        // The value is the last argument passed, so without a name it comes directly after the
        // named ones.
        if (putValue && slot[declared - 1] == -1) { // the value without its name
            slot[declared - 1] = static_cast<int>(first);
            ++first;
        }
        // Positional arguments fill the free slots from the end of the block. With parameters a,
        // b, c and only c named, the block is c, b, a: slot[2] is 0 from the loop above, then
        // slot[0] becomes 2 and slot[1] becomes 1.
        UINT positional = cArgs - first;
        for (UINT i = 0, p = 0; i < declared && p < positional; ++i) {
            if (slot[i] != -1)
                continue;
            slot[i] = static_cast<int>(cArgs - 1 - p);
            ++p;
        }
        for (UINT i = 0; i < declared; ++i)
            if (slot[i] == -1)
                return DISP_E_PARAMNOTOPTIONAL;
    }

    ArgsGuard args;
    args.values.assign(declared, VARIANT{}); // empty variants
    args.owned.assign(declared, false);
    for (UINT i = 0; i < declared; ++i) {
        const VARIANT& src = dp->rgvarg[slot[i]];
        // Index params.size() occurs only in a put and stands for the value, whose type is that of
        // the property.
        VARTYPE want = i < m->params.size() ? m->params[i].vt : m->vt;
        HRESULT hr = S_OK;
        // By-reference arguments need the exact type and a pointer: a converted copy would receive
        // the member's write and the caller's variable would not.
        if (want & VT_BYREF) {
            if (src.vt != want || !src.byref)
                hr = DISP_E_TYPEMISMATCH;
            else
                args.values[i] = src;
        } else if (want == VT_VARIANT) {
            // Resolves a reference into a value of its own, so the member works on a copy rather
            // than on the caller's variant.
            hr = VariantCopyInd(&args.values[i], &src);
            args.owned[i] = SUCCEEDED(hr);
        } else if (src.vt == want && PlainValue(want)) {
            args.values[i] = src;  // the usual call: nothing to convert or own
        } else {
            hr = VariantChangeType(&args.values[i], &src, 0, want);
            args.owned[i] = SUCCEEDED(hr);
            // A type that cannot be converted at all is reported to the caller as a mismatch of
            // this argument.
            if (hr == DISP_E_BADVARTYPE)
                hr = DISP_E_TYPEMISMATCH;
        }
        if (FAILED(hr)) {
            // argErr counts in the caller's reversed block, so slot[i] is reported: with three
            // positional arguments a bad first one gives 2.
            if (argErr)
                *argErr = static_cast<UINT>(slot[i]);
            return hr;
        }
    }

    return CallMember(*m, thunk, self, args.values.data(), put, result, excepInfo);
}

HRESULT CDispTable::CallMember(const DispMember& m, DispThunk thunk, void* self, VARIANT* args, bool put,
                               VARIANT* result, EXCEPINFO* excepInfo)
{
    VARIANT res{}; // empty
    // Tells the thunk the declared type through vt, which is where StoreResult looks for it. For
    // VT_VARIANT, and for a put, it stays VT_EMPTY, meaning that any type is kept as it comes.
    if (!put && m.vt != VT_VARIANT)
        res.vt = m.vt;
    HRESULT hr = CallGuarded(thunk, self, args, &res, excepInfo);
    // Here nobody takes the result, so it is freed. After a failure the caller's variant is left
    // as it was; after a success without a value it is set to empty.
    if (FAILED(hr) || put || m.vt == VT_EMPTY || !result) {
        VariantClear(&res);
        if (result && SUCCEEDED(hr))
            VariantInit(result);
        return hr;
    }
    *result = res;
    // The value has moved to the caller, who must clear it; clearing res as well would free it
    // twice.
    return hr;
}

// Empties natural on every path, so its owner may clear it again without harm. A natural VT_I4 7
// with declared type VT_R8 is stored as 7.0; if the conversion fails, its HRESULT is passed on.
HRESULT dispdetail::StoreResult(VARIANT* result, VARIANT& natural)
{
    VARTYPE declared = result->vt;
    if (declared == VT_EMPTY || declared == natural.vt) {
        *result = natural;
        VariantInit(&natural);
        return S_OK;
    }
    HRESULT hr = VariantChangeType(result, &natural, 0, declared);
    VariantClear(&natural);
    return hr;
}

// --- type information from a table ---------------------------------------------

namespace {

// One way of calling a member. A property that can be read and written has two entries with the
// same memid.
struct FuncEntry {
    MEMBERID memid;
    INVOKEKIND kind;
    VARTYPE result;
    std::vector<VARTYPE> params;
};

// Counted by reference and created with one reference for the caller. Descriptions and name
// lookups use only the copies made in the constructor; Invoke alone touches the table, which
// therefore must still exist at that moment.
class CDispTypeInfo final : public ITypeInfo {
public:
    explicit CDispTypeInfo(const CDispTable& table) : m_table(table), m_iid(table.GetIID())
    {
        m_name = table.GetInterfaceName();
        m_help = table.GetHelp();
        for (const auto& m : table.GetMembers()) {
            Member copy;
            copy.memid = m.dispid;
            copy.name = m.name;
            copy.help = m.help ? m.help : "";
            for (const auto& p : m.params)
                copy.paramNames.emplace_back(p.name ? p.name : "");
            m_members.push_back(copy);
            std::vector<VARTYPE> types;
            for (const auto& p : m.params)
                types.push_back(p.vt);
            if (m.kind == DispKind::Method) {
                m_funcs.push_back({m.dispid, INVOKE_FUNC, m.vt, types});
            } else {
                // The read entry is stored before the value's type is appended to types. A VT_R8
                // property with one VT_I2 index gives a read of (VT_I2) returning VT_R8 and a
                // write of (VT_I2, VT_R8) returning nothing.
                if (m.call)
                    m_funcs.push_back({m.dispid, INVOKE_PROPERTYGET, m.vt, types});
                if (m.put) {
                    types.push_back(m.vt);
                    m_funcs.push_back({m.dispid, INVOKE_PROPERTYPUT, VT_EMPTY, types});
                }
            }
        }
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITypeInfo)) {
            *ppv = static_cast<ITypeInfo*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        // The count is kept in a local because the member is gone after delete.
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    STDMETHOD(GetTypeAttr)(TYPEATTR** pp) override
    {
        if (!pp)
            return E_INVALIDARG;
        auto* a = new (std::nothrow) TYPEATTR{};
        if (!a)
            return E_OUTOFMEMORY;
        a->guid = m_iid;
        a->lcid = 0;
        a->typekind = TKIND_DISPATCH;
        // Counts entries, not members, so it is the bound for the index of GetFuncDesc. The
        // structure goes back through ReleaseTypeAttr.
        a->cFuncs = static_cast<WORD>(m_funcs.size());
        a->wMajorVerNum = 1;
        *pp = a;
        return S_OK;
    }
    STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** pp) override
    {
        if (!pp)
            return E_INVALIDARG;
        *pp = nullptr;
        if (index >= m_funcs.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const FuncEntry& f = m_funcs[index];
        auto* d = new (std::nothrow) FUNCDESC{};
        if (!d)
            return E_OUTOFMEMORY;
        d->memid = f.memid;
        d->funckind = FUNC_DISPATCH;
        d->invkind = f.kind;
        d->cParams = static_cast<SHORT>(f.params.size());
        d->elemdescFunc.tdesc.vt = f.result;
        if (!f.params.empty()) {
            // Allocated without exceptions, since none may cross the interface; if the array
            // fails, the description made before it is freed. ReleaseFuncDesc deletes both parts.
            d->lprgelemdescParam = new (std::nothrow) ELEMDESC[f.params.size()];
            if (!d->lprgelemdescParam) {
                delete d;
                return E_OUTOFMEMORY;
            }
            for (size_t i = 0; i < f.params.size(); ++i)
                d->lprgelemdescParam[i].tdesc.vt = f.params[i];
        }
        *pp = d;
        return S_OK;
    }
    STDMETHOD(GetNames)(MEMBERID memid, BSTR* names, UINT cMax, UINT* pcNames) override
    {
        if (!names || !pcNames)
            return E_INVALIDARG;
        *pcNames = 0;
        const Member* m = FindMember(memid);
        if (!m)
            return TYPE_E_ELEMENTNOTFOUND;
        // The member's name comes first, then its parameters, until cMax is reached: with cMax 2 a
        // member of three parameters gives its own name and the first parameter's. The value of a
        // property put has no name here. The caller frees the strings.
        if (cMax > 0)
            names[(*pcNames)++] = AfxAllocSysString(m->name.c_str());
        for (const auto& p : m->paramNames)
            if (*pcNames < cMax)
                names[(*pcNames)++] = AfxAllocSysString(p.c_str());
        return S_OK;
    }
    STDMETHOD(GetIDsOfNames)(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        // Follows the same rules as CDispTable::GetIDsOfNames, but searches the copied names.
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        const Member* member = nullptr;
        for (const auto& m : m_members)
            if (SameName(m.name.c_str(), names[0]))
                member = &m;
        if (!member)
            return DISP_E_UNKNOWNNAME;
        ids[0] = member->memid;
        HRESULT hr = S_OK;
        for (UINT i = 1; i < count; ++i) {
            for (size_t p = 0; p < member->paramNames.size(); ++p)
                if (SameName(member->paramNames[p].c_str(), names[i]))
                    ids[i] = static_cast<MEMBERID>(p);
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHOD(Invoke)(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* info,
                      UINT* argErr) override
    {
        // The instance goes unchecked to the thunk as self, so it must be an object of the kind
        // this table was written for.
        if (!instance)
            return E_INVALIDARG;
        return m_table.Invoke(instance, memid, flags, dp, result, info, argErr);
    }
    STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override
    {
        std::string n, d;
        if (memid == -1) { // the interface itself
            n = m_name;
            d = m_help;
        } else if (const Member* m = FindMember(memid)) {
            n = m->name;
            d = m->help;
        } else {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        // Each output is optional. A member without help text yields a null string, and no help
        // file or context is offered.
        if (name)
            *name = AfxAllocSysString(n.c_str());
        if (doc)
            *doc = d.empty() ? nullptr : AfxAllocSysString(d.c_str());
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        return S_OK;
    }
    STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* a) override { delete a; }
    STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* d) override
    {
        if (d) {
            delete[] d->lprgelemdescParam;
            delete d;
        }
    }

private:
    // Names are copied, so that the description outlives an unloaded server.
    struct Member {
        MEMBERID memid;
        std::string name;
        std::string help;
        std::vector<std::string> paramNames;
    };
    const Member* FindMember(MEMBERID id) const
    {
        for (const auto& m : m_members)
            if (m.memid == id)
                return &m;
        return nullptr;
    }

    // Private, so that the object can only end through Release.
    ~CDispTypeInfo() = default;

    std::atomic<ULONG> m_refs{1};
    const CDispTable& m_table; // only for Invoke, which needs a live object of the server
    IID m_iid;
    std::string m_name;
    std::string m_help;
    std::vector<Member> m_members;
    std::vector<FuncEntry> m_funcs;
};

} // namespace

// The caller owns the returned reference. Copying the names may throw, and that is reported as
// null instead of leaving the component as an exception.
ITypeInfo* CDispTable::CreateTypeInfo() const
{
    try {
        return new CDispTypeInfo(*this);
    } catch (...) {
        return nullptr;
    }
}
