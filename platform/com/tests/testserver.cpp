// A tiny in-process server for the component layer's tests.
#include "testserver.h"

#include "com/dispimpl.h"
#include "com/server.h"

#include <stdexcept>

namespace {

// The class behind TestCalc, reached through the dispatch table below rather than through virtual
// methods of its own. Its methods cover the cases a dispatch layer has to carry: plain returns,
// HRESULTs, thrown automation errors, a by-reference argument, an indexed property and an object
// result.
class CTestCalc final : public CDispatchImpl<CTestCalc>, public CComObjectRoot {
public:
    explicit CTestCalc(CComModule& module) : CComObjectRoot(&module) {}

    static HRESULT Create(CComModule& module, REFIID riid, void** ppv)
    {
        auto* obj = new CTestCalc(module);
        HRESULT hr = obj->QueryInterface(riid, ppv);
        // This drops the reference held during creation. After a successful QueryInterface the
        // caller's reference keeps the object alive; after a failed one nothing does.
        obj->Release();
        return hr;
    }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // All three interface IDs get the same IDispatch pointer, because ITestCalc adds no vtable
        // methods. The cast settles which base the pointer refers to.
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch, &IID_ITestCalc});
    }
    TRAMELO_COM_REFCOUNT()

    HRESULT Add(short a, short b, short* result)
    {
        // The sum is formed in int, so 32767 + 1 gives 32768 and is refused instead of wrapping.
        // On refusal the result stays unwritten.
        int sum = a + b;
        if (sum < -32768 || sum > 32767)
            return E_INVALIDARG;
        *result = static_cast<short>(sum);
        return S_OK;
    }
    double Scale(double x, double factor) { return x * factor; }
    CString GetName() { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    HRESULT Fail() { return E_INVALIDARG; }
    void Raise(const char* text) { AfxThrowOleDispatchException(1001, text); }
    HRESULT Twice(short* v)
    {
        *v = static_cast<short>(*v * 2);
        return S_OK;
    }
    void Crash() { throw std::runtime_error("boom"); }
    double GetItem(short i)
    {
        // The check must come before the array access, as the index arrives from the caller
        // unchecked. SetItem keeps the same range.
        if (i < 0 || i > 3)
            AfxThrowOleException(DISP_E_BADINDEX);
        return m_items[i];
    }
    void SetItem(short i, double v)
    {
        if (i < 0 || i > 3)
            AfxThrowOleException(DISP_E_BADINDEX);
        m_items[i] = v;
    }
    IDispatch* Self()
    {
        // The returned pointer carries its own reference, which VariantClear releases when the
        // VT_DISPATCH result is cleared.
        AddRef();
        return this;
    }

    static const CDispTable& GetDispTable()
    {
        // Built on the first call and shared by all instances. Each entry's parameter list must
        // match the bound method's signature; Add's result pointer is not listed, since DispHrRet
        // turns it into the return value.
        static const CDispTable table(
            IID_ITestCalc,
            {
                DispMethod("Add", kAdd, VT_I2, {{"a", VT_I2}, {"b", VT_I2}}, DispHrRet<&CTestCalc::Add>, "method Add"),
                DispMethod("Scale", kScale, VT_R8, {{"x", VT_R8}, {"factor", VT_R8}}, DispFn<&CTestCalc::Scale>),
                DispProperty("Name", kName, VT_BSTR, DispFn<&CTestCalc::GetName>, DispFn<&CTestCalc::SetName>),
                DispMethod("Fail", kFail, VT_EMPTY, {}, DispHr<&CTestCalc::Fail>),
                DispMethod("Raise", kRaise, VT_EMPTY, {{"text", VT_BSTR}}, DispFn<&CTestCalc::Raise>),
                DispMethod("Twice", kTwice, VT_EMPTY, {{"v", VT_BYREF | VT_I2}}, DispHr<&CTestCalc::Twice>),
                DispMethod("Crash", kCrash, VT_EMPTY, {}, DispFn<&CTestCalc::Crash>),
                DispProperty("Item", kItem, VT_R8, DispFn<&CTestCalc::GetItem>, DispFn<&CTestCalc::SetItem>,
                             {{"index", VT_I2}}),
                DispMethod("Self", kSelf, VT_DISPATCH, {}, DispFn<&CTestCalc::Self>),
            },
            "ITestCalc", "ITestCalc Interface");
        return table;
    }

private:
    ~CTestCalc() override = default;

    CString m_name = "Rechner";
    double m_items[4] = {0, 0, 0, 0};
};

const CComTypeLibInfo g_typeLib = {&LIBID_TestCalcLib, 1, 0, 0x409, "TestCalc 1.0 Type Library",
                                   {{&IID_ITestCalc, "ITestCalc"}}};

// Links the class ID and program IDs to CTestCalc::Create. It keeps the address of g_typeLib, so
// that object has to be static too.
CComModule g_module({{&CLSID_TestCalc, "TestCalc Class", "Tramelo.TestCalc.1", "Tramelo.TestCalc", "Apartment",
                      &LIBID_TestCalcLib, true, &CTestCalc::Create}},
                    &g_typeLib);

} // namespace

TRAMELO_COM_SERVER_ENTRY_POINTS(g_module)

// Lets the tests watch the object count.
TRAMELO_COM_EXPORT LONG TestCalcLockCount()
{
    return g_module.GetLockCount();
}
