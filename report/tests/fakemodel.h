#pragma once
// A fake main program behind plain IDispatch objects: the structure document
// and its system, beams, nodes, load cases, pictures and loads, answering the
// members by DISPID from simple tables and logging the document's calls.
#include "com/variant.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace rt {

// An IDispatch whose Invoke is a function of the DISPID, the flags and the
// arguments in declared order.
class FakeDispatch : public IDispatch {
public:
    using Handler = std::function<HRESULT(DISPID, WORD, const std::vector<VARIANT>&, VARIANT*)>;
    explicit FakeDispatch(Handler h) : m_handler(std::move(h)) {}

    STDMETHOD(QueryInterface)(REFIID, void** ppv) override
    {
        *ppv = this;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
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
    STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                      UINT*) override
    {
        std::vector<VARIANT> args;
        for (UINT i = 0; p && i < p->cArgs; ++i)
            args.push_back(p->rgvarg[p->cArgs - 1 - i]);
        VARIANT r;
        VariantInit(&r);
        const HRESULT hr = m_handler(id, flags, args, &r);
        if (result)
            *result = r;
        else
            VariantClear(&r);
        return hr;
    }

    ULONG Refs() const { return m_refs; }

private:
    virtual ~FakeDispatch() = default;
    Handler m_handler;
    std::atomic<ULONG> m_refs{1};
};

template <class T>
VARIANT Value(VARTYPE vt, T VARIANT::*field, T v)
{
    VARIANT r;
    VariantInit(&r);
    r.vt = vt;
    r.*field = v;
    return r;
}
inline VARIANT R8(double v) { return Value(VT_R8, &VARIANT::dblVal, v); }
inline VARIANT I4(long v) { return Value(VT_I4, &VARIANT::lVal, static_cast<LONG>(v)); }
inline VARIANT I2(short v) { return Value(VT_I2, &VARIANT::iVal, static_cast<SHORT>(v)); }
inline VARIANT Bool(bool v) { return Value(VT_BOOL, &VARIANT::boolVal, v ? VARIANT_TRUE : VARIANT_FALSE); }
inline VARIANT Str(const std::string& s)
{
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_BSTR;
    r.bstrVal = AfxAllocSysString(CString(s));
    return r;
}
// Takes over one reference (null for none).
inline VARIANT Disp(IDispatch* d)
{
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_DISPATCH;
    r.pdispVal = d;
    return r;
}

// An argument as text: numbers in %g, strings as they are.
std::string ArgText(const VARIANT& v);
// long, short or double arguments as a number.
double ArgNum(const VARIANT& v);

struct FakeBeam {
    long no;
    double length, a, i, e;
};
struct FakeNode {
    long no;
    double c1, c2, c6;
};
struct FakeLoad {
    std::string name, type;
    std::vector<double> values, positions;
};
struct FakePlacement {
    int beam = 0; // index into beams + 1, 0 none
    int node = 0; // index into nodes + 1, 0 none
    FakeLoad load;
};
struct FakePicture {
    std::string name;
    std::vector<FakePlacement> placed;
};
struct FakeCase {
    std::string name;
    std::vector<std::pair<int, double>> pictures; // picture index, factor
};

class FakeModel {
public:
    // Beams by number 1..count; a number without beam is a null slot.
    std::vector<std::optional<FakeBeam>> beams;
    std::vector<std::optional<FakeNode>> nodes;
    std::vector<FakePicture> pictures;
    std::vector<FakeCase> cases;
    // Result curves by (load case, beam, type): points (x, y).
    std::map<std::tuple<std::string, int, std::string>, std::vector<std::pair<double, double>>> curves;
    // A result count answered in place of the curve's.
    std::optional<short> countOverride;
    std::map<std::tuple<std::string, int, std::string>, double> supports;
    // The document's calls: "Name(arg, arg)".
    std::vector<std::string> log;
    // A DISPID of the document that fails (E_FAIL), 0 none.
    DISPID failing = 0;

    // The document's interface with one reference for the caller.
    IDispatch* Document();

private:
    IDispatch* System();
    IDispatch* Beam(int number);
    IDispatch* Node(int number);
    IDispatch* Case(int index);
    IDispatch* Picture(int index);
    IDispatch* Load(const FakeLoad& load);
    bool HasCase(const std::string& name) const;
};

} // namespace rt
