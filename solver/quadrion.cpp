// The in-process server: class factory, registration, type information and
// the automation object around the solver's frame model.
#include "solver/quadrion.h"

#include "com/dispimpl.h"
#include "com/server.h"
#include "solver/structural_system.h"

#include <new>

namespace {

// Turns the model's status into the code a COM client sees. A kinematic system has a code of its
// own, so clients can tell it from a wrong argument.
HRESULT ToHresult(solver::Status status)
{
    switch (status) {
    case solver::Status::Ok: return S_OK;
    case solver::Status::InvalidArg: return E_INVALIDARG;
    case solver::Status::OutOfMemory: return E_OUTOFMEMORY;
    case solver::Status::Kinematic: return QUADRION_E_KINEMATIC;
    }
    // Reached only by a value outside the cases above. As there is no default label, compilers
    // that check switches can point out a new Status that was not added.
    return E_FAIL;
}

// Automation object around one solver model. Each interface method checks its result pointer, if
// it has one, forwards its arguments in order and translates the status; checks of numbers and
// ranges are left to the model. The same methods are described a second time in GetDispTable for
// calls by name, so a changed signature has to be changed in both places.
class CStructuralSystem : public CComObjectRoot, public CDispatchImpl<CStructuralSystem, IStructuralSystem> {
public:
    static HRESULT Create(CComModule& module, REFIID riid, void** ppv);
    static const CDispTable& GetDispTable();

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // One IStructuralSystem pointer serves all three identifiers, which keeps the IUnknown
        // address the same on every query, as COM requires for comparing objects. A further
        // interface has to be added to this list.
        return ComQueryInterface(static_cast<IStructuralSystem*>(this), riid, ppv,
                                 {&IID_IUnknown, &IID_IDispatch, &IID_IStructuralSystem});
    }
    TRAMELO_COM_REFCOUNT()

    STDMETHOD(CreateKnode)(double x, double y, short* n) override
    {
        // The pointer is tested before the model is called, so a null n creates no knode whose
        // number the caller could not learn. The other methods with a result pointer follow the
        // same pattern.
        return n ? ToHresult(m_system.CreateKnode(x, y, n)) : E_POINTER;
    }
    STDMETHOD(CreateBeam)(short NrA, short nHingeA, short NrB, short nHingeB, short* n) override
    {
        return n ? ToHresult(m_system.CreateBeam(NrA, nHingeA, NrB, nHingeB, n)) : E_POINTER;
    }
    STDMETHOD(DefineMaterial)(short Nr, double E, double alphaT) override
    {
        return ToHresult(m_system.DefineMaterial(Nr, E, alphaT));
    }
    STDMETHOD(DefineCrossSection)(short Nr, double A, double Iy, double Iz) override
    {
        // Arguments go on by position. A, Iy and Iz are all doubles, so exchanging two of them
        // here or in the table would still compile.
        return ToHresult(m_system.DefineCrossSection(Nr, A, Iy, Iz));
    }
    STDMETHOD(DefineFix)(short Nr, short FixId, double C) override
    {
        return ToHresult(m_system.DefineFix(Nr, FixId, C));
    }
    STDMETHOD(SetBeamLoadCipo)(short nBalkNr, short nLfNr, double dblP1, double dblP2, double dblAlpha) override
    {
        return ToHresult(m_system.SetBeamLoadCipo(nBalkNr, nLfNr, dblP1, dblP2, dblAlpha));
    }
    STDMETHOD(SetBeamLoadSingle)(short nBalkNr, short nLfNr, short ForceId, double dblP, double dbla,
                                 double dblAlpha) override
    {
        return ToHresult(m_system.SetBeamLoadSingle(nBalkNr, nLfNr, ForceId, dblP, dbla, dblAlpha));
    }
    STDMETHOD(SetBeamLoadTri)(short nBalkNr, short nLfNr, double dblP, double dbla, double dblAlpha) override
    {
        return ToHresult(m_system.SetBeamLoadTri(nBalkNr, nLfNr, dblP, dbla, dblAlpha));
    }
    STDMETHOD(SetKnodeLoad)(short VertNr, short LfNr, short ForceId, double F, double A) override
    {
        return ToHresult(m_system.SetKnodeLoad(VertNr, LfNr, ForceId, F, A));
    }
    STDMETHOD(Calculate)(short LfNr) override { return ToHresult(m_system.Calculate(LfNr)); }
    STDMETHOD(GetMinMaxResult)(short BalkNr, short LfNr, short nId, short nSpec, double* result) override
    {
        return result ? ToHresult(m_system.GetMinMaxResult(BalkNr, LfNr, nId, nSpec, result)) : E_POINTER;
    }
    STDMETHOD(GetXiResult)(short BalkNr, short LfNr, double xi, short ResId, double* result) override
    {
        return result ? ToHresult(m_system.GetXiResult(BalkNr, LfNr, xi, ResId, result)) : E_POINTER;
    }
    // Acts on the model inside this object, so interface pointers that clients hold stay valid.
    STDMETHOD(ResetSystem)() override { return ToHresult(m_system.ResetSystem()); }
    STDMETHOD(GetSupportResult)(short VertNr, short LfNr, short ResId, double* result) override
    {
        return result ? ToHresult(m_system.GetSupportResult(VertNr, LfNr, ResId, result)) : E_POINTER;
    }
    STDMETHOD(NumResult)(short BalkNr, short LfNr, short ResId, short* count) override
    {
        return count ? ToHresult(m_system.NumResult(BalkNr, LfNr, ResId, count)) : E_POINTER;
    }
    STDMETHOD(GetResultX)(short BalkNr, short LfNr, short ResId, short index, double* result) override
    {
        return result ? ToHresult(m_system.GetResultX(BalkNr, LfNr, ResId, index, result)) : E_POINTER;
    }
    STDMETHOD(GetResultY)(short BalkNr, short LfNr, short ResId, short index, double* result) override
    {
        return result ? ToHresult(m_system.GetResultY(BalkNr, LfNr, ResId, index, result)) : E_POINTER;
    }
    // Here n is an input value, not a result pointer as in CreateKnode, so there is nothing to
    // test.
    STDMETHOD(SetN)(short BalkNr, short LfNr, double n) override { return ToHresult(m_system.SetN(BalkNr, LfNr, n)); }

private:
    // Private, so that objects come into being only through Create, which puts them on the heap as
    // reference counting needs.
    explicit CStructuralSystem(CComModule* module) : CComObjectRoot(module) {}
    // Private as well: code outside the class can neither delete an object nor place one on the
    // stack, and has to go through Release.
    ~CStructuralSystem() override = default;

    // Held by value: each object has its own model, which ends with it, so two objects share no
    // knodes or loads through this member.
    solver::StructuralSystem m_system;
};

// Describes each method for late-bound calls: name, dispatch number, result type, arguments and
// the adapter that makes the call. VT_EMPTY goes with DispHr. Methods whose last parameter is a
// result pointer use DispHrRet and leave that parameter out of the list: CreateKnode(x, y, n) is
// listed with x and y and the result type VT_I2.
const CDispTable& CStructuralSystem::GetDispTable()
{
    using C = CStructuralSystem;
    // Built once, on the first call, and shared by all objects. Clients may have stored the
    // dispatch numbers, so a new method should take an unused one and the existing ones should
    // stay. The types must match the C++ parameters: VT_I2 for short, VT_R8 for double.
    static const CDispTable table(
        IID_IStructuralSystem,
        {
            DispMethod("CreateKnode", 1, VT_I2, {{"x", VT_R8}, {"y", VT_R8}}, DispHrRet<&C::CreateKnode, C>,
                       "method CreateKnode"),
            DispMethod("CreateBeam", 2, VT_I2,
                       {{"NrA", VT_I2}, {"nHingeA", VT_I2}, {"NrB", VT_I2}, {"nHingeB", VT_I2}},
                       DispHrRet<&C::CreateBeam, C>, "method CreateBeam"),
            DispMethod("DefineMaterial", 3, VT_EMPTY, {{"Nr", VT_I2}, {"E", VT_R8}, {"alphaT", VT_R8}},
                       DispHr<&C::DefineMaterial, C>, "method DefineMaterial"),
            DispMethod("DefineCrossSection", 4, VT_EMPTY, {{"Nr", VT_I2}, {"A", VT_R8}, {"Iy", VT_R8}, {"Iz", VT_R8}},
                       DispHr<&C::DefineCrossSection, C>, "method DefineCrossSection"),
            DispMethod("DefineFix", 5, VT_EMPTY, {{"Nr", VT_I2}, {"FixId", VT_I2}, {"C", VT_R8}},
                       DispHr<&C::DefineFix, C>, "method DefineFix"),
            DispMethod("SetBeamLoadCipo", 6, VT_EMPTY,
                       {{"nBalkNr", VT_I2}, {"nLfNr", VT_I2}, {"dblP1", VT_R8}, {"dblP2", VT_R8}, {"dblAlpha", VT_R8}},
                       DispHr<&C::SetBeamLoadCipo, C>, "method SetBeamLoadCipo"),
            DispMethod("SetBeamLoadSingle", 7, VT_EMPTY,
                       {{"nBalkNr", VT_I2},
                        {"nLfNr", VT_I2},
                        {"ForceId", VT_I2},
                        {"dblP", VT_R8},
                        {"dbla", VT_R8},
                        {"dblAlpha", VT_R8}},
                       DispHr<&C::SetBeamLoadSingle, C>, "method SetBeamLoadSingle"),
            DispMethod("SetBeamLoadTri", 8, VT_EMPTY,
                       {{"nBalkNr", VT_I2}, {"nLfNr", VT_I2}, {"dblP", VT_R8}, {"dbla", VT_R8}, {"dblAlpha", VT_R8}},
                       DispHr<&C::SetBeamLoadTri, C>, "method SetBeamLoadTri"),
            DispMethod("SetKnodeLoad", 9, VT_EMPTY,
                       {{"VertNr", VT_I2}, {"LfNr", VT_I2}, {"ForceId", VT_I2}, {"F", VT_R8}, {"A", VT_R8}},
                       DispHr<&C::SetKnodeLoad, C>, "method SetKnodeLoad"),
            DispMethod("Calculate", 10, VT_EMPTY, {{"LfNr", VT_I2}}, DispHr<&C::Calculate, C>, "method Calculate"),
            DispMethod("GetMinMaxResult", 11, VT_R8,
                       {{"BalkNr", VT_I2}, {"LfNr", VT_I2}, {"nId", VT_I2}, {"nSpec", VT_I2}},
                       DispHrRet<&C::GetMinMaxResult, C>, "method GetMinMaxResult"),
            DispMethod("GetXiResult", 12, VT_R8, {{"BalkNr", VT_I2}, {"LfNr", VT_I2}, {"xi", VT_R8}, {"ResId", VT_I2}},
                       DispHrRet<&C::GetXiResult, C>, "method GetXiResult"),
            DispMethod("ResetSystem", 13, VT_EMPTY, {}, DispHr<&C::ResetSystem, C>, "method ResetSystem"),
            DispMethod("GetSupportResult", 14, VT_R8, {{"VertNr", VT_I2}, {"LfNr", VT_I2}, {"ResId", VT_I2}},
                       DispHrRet<&C::GetSupportResult, C>, "method GetSupportResult"),
            DispMethod("NumResult", 15, VT_I2, {{"BalkNr", VT_I2}, {"LfNr", VT_I2}, {"ResId", VT_I2}},
                       DispHrRet<&C::NumResult, C>, "method NumResult"),
            DispMethod("GetResultX", 16, VT_R8,
                       {{"BalkNr", VT_I2}, {"LfNr", VT_I2}, {"ResId", VT_I2}, {"index", VT_I2}},
                       DispHrRet<&C::GetResultX, C>, "method GetResultX"),
            DispMethod("GetResultY", 17, VT_R8,
                       {{"BalkNr", VT_I2}, {"LfNr", VT_I2}, {"ResId", VT_I2}, {"index", VT_I2}},
                       DispHrRet<&C::GetResultY, C>, "method GetResultY"),
            DispMethod("SetN", 18, VT_EMPTY, {{"BalkNr", VT_I2}, {"LfNr", VT_I2}, {"n", VT_R8}}, DispHr<&C::SetN, C>,
                       "method SetN"),
        },
        "IStructuralSystem", "IStructuralSystem Interface");
    return table;
}

// Stands before g_module, which takes its address; objects of one source file are initialised in
// the order of their definitions.
const CComTypeLibInfo g_typeLib = {
    &LIBID_QUADRIONLib, 1, 0, 0x409, "Quadrion 1.0 Type Library", {{&IID_IStructuralSystem, "IStructuralSystem"}}};

// The class entry ties the class identifier and both program names, with and without version, to
// Create. "Apartment" is the COM threading model in which calls to an object arrive on the thread
// of the apartment that created it; the methods above take no lock of their own.
CComModule g_module({{&CLSID_StructuralSystem, "StructuralSystem Class", "Quadrion.StructuralSystem.1",
                      "Quadrion.StructuralSystem", "Apartment", &LIBID_QUADRIONLib, true, &CStructuralSystem::Create}},
                    &g_typeLib);

// Makes an object and returns the interface asked for. *ppv is cleared first, so it is null when
// memory runs out.
HRESULT CStructuralSystem::Create(CComModule& module, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    CStructuralSystem* object = nullptr;
    // COM callers expect a result code, not a C++ exception, so a failed allocation is translated
    // here.
    try {
        object = new CStructuralSystem(&module);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = object->QueryInterface(riid, ppv);
    // Gives up the reference held by Create itself. After a successful query the caller's
    // reference keeps the object alive; after a refused riid none is left and the object goes
    // away, so this call is needed in both cases.
    object->Release();
    return hr;
}

}  // namespace

// Has to stay in this source file, because g_module lies in the unnamed namespace and cannot be
// named from elsewhere.
TRAMELO_COM_SERVER_ENTRY_POINTS(g_module)
