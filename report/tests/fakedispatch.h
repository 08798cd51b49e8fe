/*
 * Answers automation calls inside the test process from a table of functions and records the ids
 * asked for. Invoke puts the arguments into declared order and lets the member fill in the result.
 * The model builds a document on this: member 16 hands out the system, whose members 1, 3 and 8
 * give the number of beams, the number of load cases and one load case by zero-based index. The
 * model keeps the first reference to its objects until it is destroyed, and every object it hands
 * out carries one more for the caller.
 */
#pragma once
// A small automation object for tests: each DISPID answers through a
// function of the arguments (in declared order).
#include "com/variant.h"

#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace rt {

class FakeDispatch final : public IDispatch {
public:
    using Member = std::function<void(const std::vector<VARIANT>& args, VARIANT* result)>;
    std::map<DISPID, Member> members;
    std::vector<DISPID> calls;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        // The new count is kept in a local because m_refs no longer exists after the delete.
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // Recorded before the lookup, so ids without a member show up in the list too.
        calls.push_back(id);
        auto it = members.find(id);
        if (it == members.end())
            return DISP_E_MEMBERNOTFOUND;
        std::vector<VARIANT> args;
        // COM passes arguments last to first. With two of them, i = 0 reads rgvarg[1], the first
        // declared one. The copies are shallow and stay owned by the caller, so they are not
        // cleared here.
        if (p)
            for (UINT i = 0; i < p->cArgs; ++i)
                args.push_back(p->rgvarg[p->cArgs - 1 - i]);
        // A caller may pass no result. The member then writes into this one, which is cleared
        // afterwards to free a string or reference.
        VARIANT dummy;
        VariantInit(&dummy);
        it->second(args, result ? result : &dummy);
        if (!result)
            VariantClear(&dummy);
        return S_OK;
    }
    ULONG Refs() const { return m_refs; }
    virtual ~FakeDispatch() = default;

private:
    std::atomic<ULONG> m_refs{1};
};

inline void SetLong(VARIANT* v, long n)
{
    v->vt = VT_I4;
    v->lVal = n;
}
inline void SetString(VARIANT* v, const char* s)
{
    v->vt = VT_BSTR;
    v->bstrVal = AfxAllocSysString(s);
}
// Hands one reference of the object to the caller.
inline void SetDispatch(VARIANT* v, IDispatch* d)
{
    v->vt = VT_DISPATCH;
    v->pdispVal = d;
    if (d)
        d->AddRef();
}

// A structure document whose system has the named load cases and n beams.
struct FakeModel {
    FakeDispatch* doc = new FakeDispatch;
    FakeDispatch* system = new FakeDispatch;
    std::vector<FakeDispatch*> loadCases;

    FakeModel(std::vector<const char*> names, long beams)
    {
        doc->members[16] = [this](const std::vector<VARIANT>&, VARIANT* r) { SetDispatch(r, system); };
        system->members[1] = [beams](const std::vector<VARIANT>&, VARIANT* r) { SetLong(r, beams); };
        system->members[3] = [this](const std::vector<VARIANT>&, VARIANT* r) {
            SetLong(r, static_cast<long>(loadCases.size()));
        };
        for (const char* name : names) {
            auto* lc = new FakeDispatch;
            CString n = name;
            lc->members[1] = [n](const std::vector<VARIANT>&, VARIANT* r) { SetString(r, n); };
            loadCases.push_back(lc);
        }
        system->members[8] = [this](const std::vector<VARIANT>& a, VARIANT* r) {
            // A missing argument counts as -1 and, like any index out of range, yields a null
            // object with a successful call.
            const long i = a.empty() ? -1 : a[0].lVal;
            SetDispatch(r, i >= 0 && i < static_cast<long>(loadCases.size()) ? loadCases[static_cast<size_t>(i)] : nullptr);
        };
    }
    ~FakeModel()
    {
        for (FakeDispatch* lc : loadCases)
            lc->Release();
        system->Release();
        doc->Release();
    }
    // The members capture the address of this model, so those of a copy would still read the first
    // one, and both destructors would release the same objects.
    FakeModel(const FakeModel&) = delete;
    FakeModel& operator=(const FakeModel&) = delete;
};

} // namespace rt
