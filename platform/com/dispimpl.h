#pragma once
// Dispatch objects driven by a table of members. The table is the one place
// where a member's name, DISPID, parameters and result are written: Invoke
// checks and coerces the arguments from it, GetIDsOfNames looks names up in
// it and GetTypeInfo describes it.
//
//   static const CDispTable table(IID_IStructuralSystem, {
//       DispMethod("CreateKnode", 1, VT_I2, {{"x", VT_R8}, {"y", VT_R8}},
//                  DispHrRet<&CStructuralSystem::CreateKnode>),  // HRESULT CreateKnode(double, double, short*)
//       DispMethod("Calculate", 10, VT_EMPTY, {{"LfNr", VT_I2}}, DispHr<&CStructuralSystem::Calculate>),
//       DispProperty("X", 1, VT_R8, DispFn<&CNode::GetX>, DispFn<&CNode::SetX>),
//   });
//
// Thunks: DispFn for a member that returns its result (or void), DispHr for
// one that returns an HRESULT, DispHrRet for one that returns an HRESULT and
// hands its result out through the last parameter. A member of a base class
// names the object's class as second argument: DispFn<&CBase::Get, CObjectClass>.
// Parameter types: short, int/LONG/BOOL, double, float, bool, CString,
// const char*, BSTR, IDispatch*, IUnknown*, VARIANT* / const VARIANT&, and
// for by-reference parameters (VT_BYREF | ...) the matching pointer.
// A result of VT_DISPATCH hands over one reference to the caller.
#include "com/exceptions.h"
#include "com/variant.h"

#include <atomic>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// self: the object, as the class the thunk names; args: the arguments in
// declared order, already of the declared types; result: preset to the
// declared result type with a zero value.
using DispThunk = HRESULT (*)(void* self, VARIANT* args, VARIANT* result);

struct DispParam {
    const char* name;
    VARTYPE vt;
};

enum class DispKind { Method, Property };

struct DispMember {
    const char* name;
    DISPID dispid;
    DispKind kind;
    VARTYPE vt; // result of a method (VT_EMPTY: none), type of a property
    std::vector<DispParam> params; // a property's index parameters
    DispThunk call; // method, or property get (null: write-only)
    DispThunk put; // property put (null: read-only)
    const char* help;
};

inline DispMember DispMethod(const char* name, DISPID dispid, VARTYPE result, std::initializer_list<DispParam> params,
                             DispThunk call, const char* help = nullptr)
{
    return DispMember{name, dispid, DispKind::Method, result, params, call, nullptr, help};
}

inline DispMember DispProperty(const char* name, DISPID dispid, VARTYPE vt, DispThunk get, DispThunk put,
                               std::initializer_list<DispParam> index = {}, const char* help = nullptr)
{
    return DispMember{name, dispid, DispKind::Property, vt, index, get, put, help};
}

class CDispTable {
public:
    static constexpr size_t kPlainArgs = 8;
    // Throws std::logic_error for a table that names a DISPID or a name twice.
    CDispTable(const IID& iid, std::initializer_list<DispMember> members, const char* interfaceName = nullptr,
               const char* help = nullptr);

    const IID& GetIID() const { return m_iid; }
    const char* GetInterfaceName() const { return m_name; }
    const char* GetHelp() const { return m_help; }
    const std::vector<DispMember>& GetMembers() const { return m_members; }
    const DispMember* Find(DISPID dispid) const;

    // Member names first, then parameter names of that member (their ids
    // are the parameter positions from 0), without regard to case.
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
    HRESULT Invoke(void* self, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                   UINT* argErr) const;
    // Type information answered from the table, with one reference.
    ITypeInfo* CreateTypeInfo() const;

private:
    // Calls the member with its arguments in declared order; the result as
    // Invoke answers it.
    static HRESULT CallMember(const DispMember& m, DispThunk thunk, void* self, VARIANT* args, bool put,
                              VARIANT* result, EXCEPINFO* excepInfo);

    IID m_iid;
    std::vector<DispMember> m_members;
    const char* m_name;
    const char* m_help;
    std::vector<int> m_byDispid;  // member of each small DISPID, -1 for none
    std::vector<char> m_plainArgs;  // by member: every parameter a plain value, at most kPlainArgs
};

// The IDispatch methods of a class whose static GetDispTable() names its
// table. Interface is IDispatch or a dual interface derived from it.
template <class Derived, class Interface = IDispatch>
class CDispatchImpl : public Interface {
public:
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = nullptr;
        if (iTInfo != 0)
            return DISP_E_BADINDEX;
        *ppTInfo = Derived::GetDispTable().CreateTypeInfo();
        return *ppTInfo ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        return Derived::GetDispTable().GetIDsOfNames(rgszNames, cNames, rgDispId);
    }
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        return Derived::GetDispTable().Invoke(static_cast<Derived*>(this), dispIdMember, wFlags, pDispParams,
                                               pVarResult, pExcepInfo, puArgErr);
    }

protected:
    ~CDispatchImpl() = default;
};

// --- thunks ------------------------------------------------------------------

namespace dispdetail {

template <class T, class = void>
struct Arg;

template <class T>
struct Arg<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    explicit Arg(VARIANT& v)
    {
        switch (v.vt) {
        case VT_I2: value = static_cast<T>(v.iVal); break;
        case VT_I4: value = static_cast<T>(v.lVal); break;
        case VT_R4: value = static_cast<T>(v.fltVal); break;
        case VT_R8: value = static_cast<T>(v.dblVal); break;
        case VT_UI1: value = static_cast<T>(v.bVal); break;
        case VT_BOOL:
            // VARIANT_BOOL stays -1/0, a C++ BOOL or bool becomes 1/0.
            if constexpr (std::is_same_v<T, short>)
                value = v.boolVal;
            else
                value = static_cast<T>(v.boolVal != 0);
            break;
        default: value = T(); break;
        }
    }
    T get() const { return value; }
    T value{};
};

template <>
struct Arg<CString> {
    explicit Arg(VARIANT& v) : value(v.vt == VT_BSTR ? AfxStringFromBSTR(v.bstrVal) : CString()) {}
    const CString& get() const { return value; }
    CString value;
};
template <>
struct Arg<const CString&> : Arg<CString> {
    using Arg<CString>::Arg;
};
template <>
struct Arg<const char*> : Arg<CString> {
    using Arg<CString>::Arg;
    const char* get() const { return value.GetString(); }
};

template <>
struct Arg<BSTR> {
    explicit Arg(VARIANT& v) : value(v.vt == VT_BSTR ? v.bstrVal : nullptr) {}
    BSTR get() const { return value; }
    BSTR value;
};
template <>
struct Arg<IDispatch*> {
    explicit Arg(VARIANT& v) : value(v.vt == VT_DISPATCH ? v.pdispVal : nullptr) {}
    IDispatch* get() const { return value; }
    IDispatch* value;
};
template <>
struct Arg<IUnknown*> {
    explicit Arg(VARIANT& v) : value(v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH ? v.punkVal : nullptr) {}
    IUnknown* get() const { return value; }
    IUnknown* value;
};
template <>
struct Arg<const VARIANT&> {
    explicit Arg(VARIANT& v) : value(v) {}
    const VARIANT& get() const { return value; }
    VARIANT& value;
};
template <>
struct Arg<VARIANT*> {
    explicit Arg(VARIANT& v) : value(v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v) {}
    VARIANT* get() const { return value; }
    VARIANT* value;
};
template <>
struct Arg<const VARIANT*> : Arg<VARIANT*> {
    using Arg<VARIANT*>::Arg;
};
// By-reference parameters: the caller's own storage.
template <class T>
struct Arg<T*, std::enable_if_t<!std::is_same_v<T, VARIANT> && !std::is_same_v<T, const VARIANT> &&
                               !std::is_same_v<T, const char> && !std::is_same_v<T, OLECHAR> &&
                               !std::is_same_v<T, IDispatch> && !std::is_same_v<T, IUnknown>>> {
    explicit Arg(VARIANT& v) : value((v.vt & VT_BYREF) ? static_cast<T*>(v.byref) : nullptr) {}
    T* get() const { return value; }
    T* value;
};

// Stores a member's value as the preset result type.
HRESULT StoreResult(VARIANT* result, VARIANT& natural);

template <class R>
HRESULT SetResult(VARIANT* result, R&& r)
{
    using T = std::remove_cv_t<std::remove_reference_t<R>>;
    VARIANT v{}; // empty
    if constexpr (std::is_same_v<T, bool>) {
        v.vt = VT_BOOL;
        v.boolVal = r ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 2 && std::is_signed_v<T>) {
        v.vt = VT_I2;
        v.iVal = static_cast<SHORT>(r);
    } else if constexpr (std::is_integral_v<T>) {
        if (result->vt == VT_BOOL) { // a C++ BOOL
            v.vt = VT_BOOL;
            v.boolVal = r ? VARIANT_TRUE : VARIANT_FALSE;
        } else {
            v.vt = VT_I4;
            v.lVal = static_cast<LONG>(r);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        v.vt = VT_R8;
        v.dblVal = static_cast<double>(r);
    } else if constexpr (std::is_same_v<T, CString> || std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        v.vt = VT_BSTR;
        v.bstrVal = AfxAllocSysString(CString(r));
        if (!v.bstrVal)
            return E_OUTOFMEMORY;
    } else if constexpr (std::is_same_v<T, BSTR>) {
        v.vt = VT_BSTR;
        v.bstrVal = r;
    } else if constexpr (std::is_convertible_v<T, IDispatch*>) {
        v.vt = VT_DISPATCH;
        v.pdispVal = r;
    } else if constexpr (std::is_convertible_v<T, IUnknown*>) {
        v.vt = VT_UNKNOWN;
        v.punkVal = r;
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        v = r;
        VariantInit(&r);
    } else {
        static_assert(sizeof(T) == 0, "no automation type for this result");
    }
    if (result->vt == v.vt) { // the declared type: nothing to convert
        *result = v;
        return S_OK;
    }
    return StoreResult(result, v);
}

template <class M>
struct Traits;
template <class C, class R, class... A>
struct Traits<R (C::*)(A...)> {
    using Class = C;
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr std::size_t N = sizeof...(A);
};
template <class C, class R, class... A>
struct Traits<R (C::*)(A...) const> : Traits<R (C::*)(A...)> {};

template <class Obj, class C>
C* Self(void* self)
{
    return static_cast<Obj*>(self);
}

template <auto M, class Obj, std::size_t... I>
HRESULT CallFn(void* self, VARIANT* args, VARIANT* result, std::index_sequence<I...>)
{
    using T = Traits<decltype(M)>;
    std::tuple<Arg<std::tuple_element_t<I, typename T::Args>>...> held(args[I]...);
    auto* obj = Self<Obj, typename T::Class>(self);
    (void)held;
    if constexpr (std::is_void_v<typename T::Ret>) {
        (obj->*M)(std::get<I>(held).get()...);
        return S_OK;
    } else {
        return SetResult(result, (obj->*M)(std::get<I>(held).get()...));
    }
}

template <auto M, class Obj, std::size_t... I>
HRESULT CallHr(void* self, VARIANT* args, VARIANT*, std::index_sequence<I...>)
{
    using T = Traits<decltype(M)>;
    std::tuple<Arg<std::tuple_element_t<I, typename T::Args>>...> held(args[I]...);
    (void)held;
    return (Self<Obj, typename T::Class>(self)->*M)(std::get<I>(held).get()...);
}

template <auto M, class Obj, std::size_t... I>
HRESULT CallHrRet(void* self, VARIANT* args, VARIANT* result, std::index_sequence<I...>)
{
    using T = Traits<decltype(M)>;
    using Out = std::tuple_element_t<T::N - 1, typename T::Args>;
    static_assert(std::is_pointer_v<Out>, "the result parameter must be a pointer");
    using V = std::remove_pointer_t<Out>;
    std::tuple<Arg<std::tuple_element_t<I, typename T::Args>>...> held(args[I]...);
    (void)held;
    V out{};
    if constexpr (std::is_same_v<V, VARIANT>)
        VariantInit(&out);
    HRESULT hr = (Self<Obj, typename T::Class>(self)->*M)(std::get<I>(held).get()..., &out);
    if (FAILED(hr)) {
        if constexpr (std::is_same_v<V, VARIANT>)
            VariantClear(&out);
        else if constexpr (std::is_same_v<V, BSTR>)
            SysFreeString(out);
        return hr;
    }
    HRESULT hr2 = SetResult(result, out);
    return FAILED(hr2) ? hr2 : hr;
}

template <auto M, class Obj>
struct Thunks {
    using T = Traits<decltype(M)>;
    static HRESULT Fn(void* s, VARIANT* a, VARIANT* r) { return CallFn<M, Obj>(s, a, r, std::make_index_sequence<T::N>()); }
    static HRESULT Hr(void* s, VARIANT* a, VARIANT* r) { return CallHr<M, Obj>(s, a, r, std::make_index_sequence<T::N>()); }
    static HRESULT HrRet(void* s, VARIANT* a, VARIANT* r)
    {
        return CallHrRet<M, Obj>(s, a, r, std::make_index_sequence<T::N - 1>());
    }
};

} // namespace dispdetail

template <auto M, class Obj = typename dispdetail::Traits<decltype(M)>::Class>
inline constexpr DispThunk DispFn = &dispdetail::Thunks<M, Obj>::Fn;
template <auto M, class Obj = typename dispdetail::Traits<decltype(M)>::Class>
inline constexpr DispThunk DispHr = &dispdetail::Thunks<M, Obj>::Hr;
template <auto M, class Obj = typename dispdetail::Traits<decltype(M)>::Class>
inline constexpr DispThunk DispHrRet = &dispdetail::Thunks<M, Obj>::HrRet;
