/*
 * Calls a small automation object through its IDispatch methods directly, with no registry and no
 * server library involved. The object's table ties each DISPID to a C++ member through a thunk,
 * and the fixture makes a fresh object for each of its tests and packs arguments the way Invoke
 * expects them. From there the tests follow a call through the table: finding the member, checking
 * and converting arguments, running it, turning its result or exception into a VARIANT and an
 * HRESULT. The same table also has to answer name lookups and describe itself as type information.
 * The last test builds faulty tables, which must throw on construction.
 */
#include "com/dispimpl.h"
#include "com/server.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Answered by QueryInterface and reported as the guid of the type information, so both must use
// this one constant.
constexpr IID IID_IProbe = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Has members of each shape the thunks must handle: an HRESULT with a result pointer, an HRESULT
// alone, a plain return value, void, and a pointer argument. The fields are public so that a test
// can see what really arrived.
class CProbe final : public CDispatchImpl<CProbe>, public CComObjectRoot {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // All three ids go with the one IDispatch pointer; asking for IID_IProbe gives no separate
        // set of functions.
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch, &IID_IProbe});
    }
    TRAMELO_COM_REFCOUNT()

    HRESULT Sub(short a, short b, short* r)
    {
        *r = static_cast<short>(a - b);
        return S_OK;
    }
    // The weights give each argument its own decimal places, so a swapped or lost one changes the
    // sum: 1, 0.5 and 2 give 100 + 0.5 + 0.002 = 100.502.
    double Mix(short n, double x, LONG k) { return n * 100.0 + x + k * 0.001; }
    HRESULT Calculate(short lf)
    {
        // Stored before the check, so a refused value is kept as well.
        m_last = lf;
        return lf < 0 ? E_INVALIDARG : S_OK;
    }
    BOOL IsOn(BOOL flag)
    {
        // Keeps the BOOL just as the thunk passed it, so that a test can tell TRUE (1) from
        // VARIANT_TRUE (-1).
        m_flag = flag;
        return flag;
    }
    CString Greet(const CString& who) { return "Hallo " + who; }
    double GetX() { return m_x; }
    void SetX(double x) { m_x = x; }
    // The mask keeps the index within the four elements for any short: 5 reads element 1, -1 reads
    // element 3.
    double GetC(short i) { return m_c[i & 3]; }
    void SetC(short i, double v) { m_c[i & 3] = v; }
    short GetCount() { return 7; }
    void Throw(short kind)
    {
        // No case needs a break, since each one leaves by throwing. Kind 5 reaches the default and
        // throws an int, which no handler for std::exception would catch.
        switch (kind) {
        case 0: throw std::runtime_error("x");
        case 1: throw std::bad_alloc();
        case 2: AfxThrowOleDispatchException(77, "Knoten fehlt");
        case 3: AfxThrowMemoryException();
        case 4: AfxThrowOleException(E_INVALIDARG);
        default: throw 5;
        }
    }
    // The pointer leads to the caller's own double, so the doubling is visible there after the
    // call.
    HRESULT Twice(double* v)
    {
        *v *= 2;
        return S_OK;
    }

    static const CDispTable& GetDispTable()
    {
        // Built at the first call and shared by all probes. The thunk must fit the member:
        // DispHrRet for an HRESULT with the result behind the last pointer, DispHr for an HRESULT
        // without result, DispFn where the return value is the result. The order of the entries
        // matters too, because the type information counts its functions in this order. X and
        // Value both read m_x.
        static const CDispTable table(
            IID_IProbe,
            {
                DispMethod("Sub", 1, VT_I2, {{"a", VT_I2}, {"b", VT_I2}}, DispHrRet<&CProbe::Sub>, "method Sub"),
                DispMethod("Mix", 2, VT_R8, {{"n", VT_I2}, {"x", VT_R8}, {"k", VT_I4}}, DispFn<&CProbe::Mix>),
                DispMethod("Calculate", 3, VT_EMPTY, {{"LfNr", VT_I2}}, DispHr<&CProbe::Calculate>),
                DispMethod("IsOn", 4, VT_BOOL, {{"flag", VT_BOOL}}, DispFn<&CProbe::IsOn>),
                DispMethod("Greet", 5, VT_BSTR, {{"who", VT_BSTR}}, DispFn<&CProbe::Greet>),
                DispProperty("X", 6, VT_R8, DispFn<&CProbe::GetX>, DispFn<&CProbe::SetX>),
                DispProperty("C", 7, VT_R8, DispFn<&CProbe::GetC>, DispFn<&CProbe::SetC>, {{"i", VT_I2}}),
                DispProperty("Count", 8, VT_I2, DispFn<&CProbe::GetCount>, nullptr),
                DispMethod("Throw", 9, VT_EMPTY, {{"kind", VT_I2}}, DispFn<&CProbe::Throw>),
                DispMethod("Twice", 10, VT_EMPTY, {{"v", VT_BYREF | VT_R8}}, DispHr<&CProbe::Twice>),
                DispProperty("Value", DISPID_VALUE, VT_R8, DispFn<&CProbe::GetX>, nullptr),
            },
            "IProbe", "IProbe Interface");
        return table;
    }

    // A value that no test passes to Calculate, so a member that was not reached cannot look as if
    // it had been.
    short m_last = -100;
    // Neither TRUE, FALSE nor VARIANT_TRUE, so an untouched flag cannot pass the check.
    BOOL m_flag = -5;
    double m_x = 0.0;
    double m_c[4] = {};

private:
    // Private, so a test can neither delete a probe nor put one on the stack; it ends through
    // Release.
    ~CProbe() override = default;
};

VARIANT I2(short v) { VARIANT x; VariantInit(&x); x.vt = VT_I2; x.iVal = v; return x; }
VARIANT I4(LONG v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; }
VARIANT R8(double v) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = v; return x; }
// Allocates a BSTR that whoever holds the VARIANT must clear. Arguments given to Call are cleared
// by the fixture.
VARIANT Str(const char* s) { VARIANT x; VariantInit(&x); x.vt = VT_BSTR; x.bstrVal = AfxAllocSysString(s); return x; }
// An automation true is -1, not the 1 of a C++ BOOL.
VARIANT Bool(bool b) { VARIANT x; VariantInit(&x); x.vt = VT_BOOL; x.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE; return x; }

// Holds one reference to the probe and owns the arguments of the latest call.
class Dispatch : public ::testing::Test {
protected:
    // A new object already counts one reference; the single Release in TearDown gives it back.
    void SetUp() override { m_probe = new CProbe; }
    void TearDown() override
    {
        for (auto& v : m_args)
            VariantClear(&v);
        m_probe->Release();
    }

    // Calls with the arguments in declared order; they go into the block reversed.
    HRESULT Call(DISPID id, std::vector<VARIANT> args, VARIANT* result = nullptr, WORD flags = DISPATCH_METHOD,
                 UINT* argErr = nullptr, EXCEPINFO* info = nullptr)
    {
        // The previous arguments are freed only now, so their strings stay valid during and after
        // the call that used them.
        for (auto& v : m_args)
            VariantClear(&v);
        // Index 0 of the block is the last declared argument: Sub(10, 3) is stored as 3, 10. Error
        // indexes count in this order as well.
        m_args.assign(args.rbegin(), args.rend());
        DISPPARAMS dp{m_args.empty() ? nullptr : m_args.data(), nullptr, static_cast<UINT>(m_args.size()), 0};
        // Declared outside the branch because the block keeps a pointer to it until Invoke
        // returns.
        DISPID named = DISPID_PROPERTYPUT;
        // A put marks its new value with the name DISPID_PROPERTYPUT. The value is declared last,
        // so after the reversal it stands at index 0, where the one name applies.
        if (flags & DISPATCH_PROPERTYPUT) {
            dp.rgdispidNamedArgs = &named;
            dp.cNamedArgs = 1;
        }
        // Initialised, not cleared, because callers pass an uninitialised VARIANT. A string left
        // from an earlier call must therefore be cleared by the test first.
        if (result)
            VariantInit(result);
        return m_probe->Invoke(id, IID_NULL, 0, flags, &dp, result, info, argErr);
    }

    CProbe* m_probe = nullptr;
    std::vector<VARIANT> m_args;
};

TEST_F(Dispatch, ArgumentsArriveInDeclaredOrderAndResultsComeBack)
{
    VARIANT r;
    ASSERT_EQ(S_OK, Call(1, {I2(10), I2(3)}, &r));
    EXPECT_EQ(VT_I2, r.vt);
    EXPECT_EQ(7, r.iVal);
    ASSERT_EQ(S_OK, Call(2, {I2(1), R8(0.5), I4(2)}, &r));
    EXPECT_EQ(VT_R8, r.vt);
    EXPECT_DOUBLE_EQ(100.502, r.dblVal);
    ASSERT_EQ(S_OK, Call(3, {I2(4)}, &r));
    EXPECT_EQ(VT_EMPTY, r.vt);
    EXPECT_EQ(4, m_probe->m_last);
    EXPECT_EQ(E_INVALIDARG, Call(3, {I2(-1)}, &r)); // the member's own failure comes through
    ASSERT_EQ(S_OK, Call(5, {Str("Welt")}, &r));
    EXPECT_EQ(CString("Hallo Welt"), AfxStringFromBSTR(r.bstrVal));
    // The returned string belongs to the caller, and the next Call would overwrite it without
    // freeing it.
    VariantClear(&r);
    ASSERT_EQ(S_OK, Call(4, {Bool(true)}, &r));
    EXPECT_EQ(TRUE, m_probe->m_flag); // a C++ BOOL is 1
    EXPECT_EQ(VT_BOOL, r.vt);
    EXPECT_EQ(VARIANT_TRUE, r.boolVal);
    EXPECT_EQ(S_OK, Call(1, {I2(1), I2(1)})); // no result wanted
}

TEST_F(Dispatch, ArgumentsAreCoercedAndChecked)
{
    struct Case {
        const char* what;
        // A function instead of a finished list: it makes new strings when the case runs, and Call
        // then takes them over.
        std::vector<VARIANT> (*args)();
        HRESULT hr;
        UINT argErr; // index in the block of the refused argument, 99 untouched
        short result;
    };
    // Sub returns a - b. Halves round to the even neighbour: 2.5 becomes 2 and -1.5 becomes -2,
    // which gives 4. A short ends at 32767, so 40000 overflows. The refused argument is counted
    // from the end: -1e6 is declared first and has index 1, while a bad second argument has index
    // 0. A wrong count blames no argument and leaves the 99.
    const Case cases[] = {
        {"I4 for I2", [] { return std::vector<VARIANT>{I4(300), I2(1)}; }, S_OK, 99, 299},
        {"R8 for I2", [] { return std::vector<VARIANT>{R8(2.5), R8(-1.5)}; }, S_OK, 99, 4},
        {"BSTR number for I2", [] { return std::vector<VARIANT>{Str("8"), I2(1)}; }, S_OK, 99, 7},
        {"I4 overflow", [] { return std::vector<VARIANT>{I2(1), I4(40000)}; }, DISP_E_OVERFLOW, 0, 0},
        {"R8 overflow", [] { return std::vector<VARIANT>{R8(-1e6), I2(1)}; }, DISP_E_OVERFLOW, 1, 0},
        {"text for I2", [] { return std::vector<VARIANT>{I2(1), Str("zwei")}; }, DISP_E_TYPEMISMATCH, 0, 0},
        {"too few", [] { return std::vector<VARIANT>{I2(1)}; }, DISP_E_BADPARAMCOUNT, 99, 0},
        {"too many", [] { return std::vector<VARIANT>{I2(1), I2(2), I2(3)}; }, DISP_E_BADPARAMCOUNT, 99, 0},
    };
    for (const auto& c : cases) {
        VARIANT r;
        UINT argErr = 99;
        m_probe->m_last = -100;
        EXPECT_EQ(c.hr, Call(1, c.args(), &r, DISPATCH_METHOD, &argErr)) << c.what;
        EXPECT_EQ(c.argErr, argErr) << c.what;
        if (SUCCEEDED(c.hr))
            EXPECT_EQ(c.result, r.iVal) << c.what;
        else
            EXPECT_EQ(VT_EMPTY, r.vt) << c.what;
        VariantClear(&r);
    }
}

TEST_F(Dispatch, BadCallsAreRefused)
{
    VARIANT r;
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(-5, {}, &r));
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(99, {I2(1)}, &r));
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(3, {I2(1)}, &r, DISPATCH_PROPERTYGET)); // a method without result
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(8, {I2(1)}, &r, DISPATCH_PROPERTYPUT)); // read-only
    EXPECT_EQ(E_INVALIDARG, m_probe->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, &r, nullptr, nullptr));
    // Claims two arguments but has no array for them.
    DISPPARAMS broken{nullptr, nullptr, 2, 0};
    EXPECT_EQ(E_INVALIDARG, m_probe->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &broken, &r, nullptr, nullptr));
    // The same broken block as above, yet another error: the interface id, which must be IID_NULL,
    // is checked before the arguments.
    EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, m_probe->Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &broken, &r, nullptr, nullptr));
    VARIANT byValue = R8(1);
    // A plain R8 offers no address to write the doubled value to, so it is refused, not copied.
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Call(10, {byValue}, &r)); // by reference wanted
}

TEST_F(Dispatch, NoExceptionLeavesAMember)
{
    struct Case {
        short kind;
        HRESULT hr;
    };
    // Exceptions with no better code, such as the runtime_error and the int, become E_UNEXPECTED.
    // Both kinds of memory failure become E_OUTOFMEMORY, and an OLE exception keeps its own code.
    // The dispatch exception is the one reported through EXCEPINFO.
    const Case cases[] = {{0, E_UNEXPECTED}, {1, E_OUTOFMEMORY}, {2, DISP_E_EXCEPTION},
                          {3, E_OUTOFMEMORY}, {4, E_INVALIDARG}, {5, E_UNEXPECTED}};
    for (const auto& c : cases) {
        // Zeroed, so that the strings can be freed below even when the call filled none;
        // SysFreeString accepts null.
        EXCEPINFO info{};
        EXPECT_EQ(c.hr, Call(9, {I2(c.kind)}, nullptr, DISPATCH_METHOD, nullptr, &info)) << c.kind;
        if (c.hr == DISP_E_EXCEPTION) {
            EXPECT_EQ(77, info.wCode);
            EXPECT_EQ(CString("Knoten fehlt"), AfxStringFromBSTR(info.bstrDescription));
        }
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
}

TEST_F(Dispatch, PropertiesPlainAndIndexed)
{
    VARIANT r;
    ASSERT_EQ(S_OK, Call(6, {R8(2.25)}, nullptr, DISPATCH_PROPERTYPUT));
    ASSERT_EQ(S_OK, Call(6, {}, &r, DISPATCH_PROPERTYGET));
    EXPECT_EQ(2.25, r.dblVal);
    // Index first, value last: the block holds -4 at index 0 and 2 at index 1.
    ASSERT_EQ(S_OK, Call(7, {I2(2), R8(-4)}, nullptr, DISPATCH_PROPERTYPUT));
    EXPECT_EQ(-4.0, m_probe->m_c[2]);
    // The index is converted like any other argument, here from I4 to I2.
    ASSERT_EQ(S_OK, Call(7, {I4(2)}, &r, DISPATCH_PROPERTYGET));
    EXPECT_EQ(-4.0, r.dblVal);
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(7, {}, &r, DISPATCH_PROPERTYGET));
    // Automation clients may set both flags when they can't tell a property from a method; the
    // read must still be found.
    ASSERT_EQ(S_OK, Call(8, {}, &r, DISPATCH_PROPERTYGET | DISPATCH_METHOD));
    EXPECT_EQ(7, r.iVal);
    // A put whose value is not named still reaches the value.
    VARIANT v = R8(9);
    DISPPARAMS dp{&v, nullptr, 1, 0};
    ASSERT_EQ(S_OK, m_probe->Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr));
    EXPECT_EQ(9.0, m_probe->m_x);
}

TEST_F(Dispatch, AnObjectConvertsThroughItsValueProperty)
{
    m_probe->m_x = 41.6;
    VARIANT obj;
    VariantInit(&obj);
    obj.vt = VT_DISPATCH;
    obj.pdispVal = m_probe;
    // The VARIANT needs a reference of its own, because VariantClear releases one; without it the
    // fixture's reference would be used up.
    m_probe->AddRef();
    VARIANT out;
    VariantInit(&out);
    // Reads the member with DISPID_VALUE, which returns 41.6, and rounds that to 42.
    ASSERT_EQ(S_OK, VariantChangeType(&out, &obj, 0, VT_I2));
    EXPECT_EQ(42, out.iVal);
    // The flag forbids reading the value property, which leaves no way from an object to a number.
    EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&out, &obj, VARIANT_NOVALUEPROP, VT_I2));
    ASSERT_EQ(S_OK, VariantChangeType(&out, &obj, 0, VT_UNKNOWN)); // one more reference
    EXPECT_EQ(static_cast<IUnknown*>(m_probe), out.punkVal);
    VariantClear(&out);
    VariantClear(&obj);
}

TEST_F(Dispatch, ByReferenceArgumentsAreWrittenBack)
{
    double value = 1.5;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_R8;
    ref.pdblVal = &value;
    DISPPARAMS dp{&ref, nullptr, 1, 0};
    ASSERT_EQ(S_OK, m_probe->Invoke(10, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr));
    EXPECT_EQ(3.0, value);
}

TEST_F(Dispatch, NamesAndNamedArguments)
{
    // The first name is the member, the others are its parameters. Case is ignored, and a
    // parameter's id is its position in the declaration: a is 0, b is 1.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"sUB"), const_cast<LPOLESTR>(u"B"), const_cast<LPOLESTR>(u"a")};
    DISPID ids[3];
    ASSERT_EQ(S_OK, m_probe->GetIDsOfNames(IID_NULL, names, 3, 0, ids));
    EXPECT_EQ(1, ids[0]);
    EXPECT_EQ(1, ids[1]);
    EXPECT_EQ(0, ids[2]);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Sub"), const_cast<LPOLESTR>(u"c")};
    // One unknown name fails the call, but the ids that were found are still filled in.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, m_probe->GetIDsOfNames(IID_NULL, unknown, 2, 0, ids));
    EXPECT_EQ(1, ids[0]);
    EXPECT_EQ(DISPID_UNKNOWN, ids[1]);
    LPOLESTR none[] = {const_cast<LPOLESTR>(u"Nichts")};
    EXPECT_EQ(DISP_E_UNKNOWNNAME, m_probe->GetIDsOfNames(IID_NULL, none, 1, 0, ids));

    // Sub(b := 3, a := 10)
    VARIANT args[2] = {I2(3), I2(10)};
    // Each name belongs to the argument at the same index: 3 goes to b (1) and 10 to a (0), so the
    // result is 10 - 3 = 7.
    DISPID named[2] = {1, 0};
    DISPPARAMS dp{args, named, 2, 2};
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(S_OK, m_probe->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr));
    EXPECT_EQ(7, r.iVal);
    // With b named twice, a gets no value.
    DISPID twice[2] = {1, 1};
    dp.rgdispidNamedArgs = twice;
    EXPECT_EQ(DISP_E_PARAMNOTFOUND, m_probe->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr));
}

TEST_F(Dispatch, TypeInformationFromTheTable)
{
    UINT count = 0;
    ASSERT_EQ(S_OK, m_probe->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    ITypeInfo* ti = nullptr;
    ASSERT_EQ(S_OK, m_probe->GetTypeInfo(0, 0, &ti));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, ti->GetTypeAttr(&attr));
    EXPECT_EQ(IID_IProbe, attr->guid);
    EXPECT_EQ(13, attr->cFuncs); // seven methods, two properties with get and put, two read-only
    // Descriptions go back to the type information they came from, so this must happen before its
    // Release.
    ti->ReleaseTypeAttr(attr);
    FUNCDESC* fd = nullptr;
    // Functions are counted from 0 in table order, so index 1 is Mix and 12 is the last valid one.
    ASSERT_EQ(S_OK, ti->GetFuncDesc(1, &fd));
    EXPECT_EQ(2, fd->memid);
    EXPECT_EQ(3, fd->cParams);
    EXPECT_EQ(VT_I4, fd->lprgelemdescParam[2].tdesc.vt);
    EXPECT_EQ(VT_R8, fd->elemdescFunc.tdesc.vt);
    ti->ReleaseFuncDesc(fd);
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, ti->GetFuncDesc(13, &fd));

    BSTR names[4] = {};
    UINT n = 0;
    // The member's name comes first, then its parameters: Sub, a, b.
    ASSERT_EQ(S_OK, ti->GetNames(1, names, 4, &n));
    ASSERT_EQ(3u, n);
    EXPECT_EQ(CString("Sub"), AfxStringFromBSTR(names[0]));
    EXPECT_EQ(CString("b"), AfxStringFromBSTR(names[2]));
    for (UINT i = 0; i < n; ++i)
        SysFreeString(names[i]);
    BSTR doc = nullptr;
    ASSERT_EQ(S_OK, ti->GetDocumentation(1, nullptr, &doc, nullptr, nullptr));
    EXPECT_EQ(CString("method Sub"), AfxStringFromBSTR(doc));
    SysFreeString(doc);

    VARIANT args[2] = {I2(3), I2(10)};
    DISPPARAMS dp{args, nullptr, 2, 0};
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(S_OK, ti->Invoke(m_probe, 1, DISPATCH_METHOD, &dp, &r, nullptr, nullptr));
    EXPECT_EQ(7, r.iVal);
    ti->Release();
}

TEST(DispTable, InconsistentTablesAreRejected)
{
    // A working thunk, so that in the first two tables only the repeated id or name can be the
    // reason for the exception.
    auto thunk = DispFn<&CProbe::GetX>;
    EXPECT_THROW(CDispTable(IID_IProbe, {DispMethod("A", 1, VT_R8, {}, thunk), DispMethod("B", 1, VT_R8, {}, thunk)}),
                 std::logic_error);
    // The names differ only in case, which a name lookup could not tell apart.
    EXPECT_THROW(CDispTable(IID_IProbe, {DispMethod("A", 1, VT_R8, {}, thunk), DispMethod("a", 2, VT_R8, {}, thunk)}),
                 std::logic_error);
    EXPECT_THROW(CDispTable(IID_IProbe, {DispMethod("A", 1, VT_R8, {}, nullptr)}), std::logic_error);
}

} // namespace
