/*
 * Makes the structural model scriptable through COM Automation: each kind of model object gets a
 * dispatch object that passes calls on to it. A client starts from the class factory or from one
 * of the WgvGetIDispatch functions, and reaches beams, nodes, loads, pictures and cases through
 * HandOut, which keeps one dispatch object per model object. Model and dispatch object point at
 * each other, and either may go first, so both ends clear the link. Changes made through a
 * dispatch object also mark the system's results as stale.
 */
#include "model/automation.h"

#include "com/client.h"
#include "com/dispimpl.h"
#include "com/server.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "reg/registry.h"

#include <memory>
#include <new>

// Clients ask for these values in QueryInterface and each dispatch table carries its own, so a
// changed value makes existing clients fail to get the interface.
const IID IID_IWgvSystem = {0xF5A6AE70, 0x6690, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};
const IID IID_IWgvBalken = {0xAA5B3A94, 0x665F, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};
const IID IID_IWgvVertex = {0x5405D3D0, 0x6693, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};
const IID IID_IWgvLast = {0xAA5B3A95, 0x665F, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};
const IID IID_IWgvLoadPicture = {0xAA5B3A92, 0x665F, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};
const IID IID_IWgvLoadCase = {0xAA5B3A93, 0x665F, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};
const CLSID CLSID_WgvSystem = {0xF5A6AE69, 0x6690, 0x11D2, {0x99, 0x8E, 0x96, 0xF1, 0xFE, 0x00, 0x00, 0x00}};

namespace {

// The system a dispatch object refreshes after a write. The system's own
// dispatch object clears it when the system goes, so that objects handed out
// by it never reach a deleted system.
using SystemCell = std::shared_ptr<CWgvSystem*>;

// Common part of all dispatch objects. Derived supplies the dispatch table, and with it the
// interface ID; Model is the class wrapped. The object is created with one reference, which
// belongs to the model object while m_bHeldByModel is set, and every client reference comes on top
// of that.
template <class Derived, class Model>
class CModelDispatch : public CDispatchImpl<Derived>, public CWgvAutomationLink, public CComObjectRoot {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // The class has several bases, so the cast fixes which one is handed out. All three IDs
        // answer with the same IDispatch pointer, because the object's own interface is reached
        // through Invoke and has no further function table.
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv,
                                 {&IID_IUnknown, &IID_IDispatch, &Derived::GetDispTable().GetIID()});
    }
    TRAMELO_COM_REFCOUNT()

    // The model object keeps the first reference until it goes.
    void ModelObjectGone() override
    {
        // The pointer is cleared first: if the release below drops the last reference, the
        // destructor then finds no model and leaves the dying object alone. Clients that still
        // hold references get E_UNEXPECTED from then on.
        m_pModel = nullptr;
        if (m_bHeldByModel) {
            m_bHeldByModel = false;
            // This may delete the object, so nothing may touch a member after it.
            InternalRelease();
        }
    }

    // The model object's dispatch object, made on first use, with one
    // reference for the caller.
    static IDispatch* HandOut(Model* model, const SystemCell& system)
    {
        // A null model gives a null result, so callers can pass on a failed lookup without testing
        // it.
        if (!model)
            return nullptr;
        // An object already linked to the model is used again, so a client that asks twice for the
        // same beam gets the same dispatch object.
        auto* disp = dynamic_cast<Derived*>(model->GetAutomationLink());
        if (!disp) {
            disp = new Derived(model, system);
            model->SetAutomationLink(disp);
        } else if (!disp->m_system || !*disp->m_system) {
            // A dispatch object made without a system, or whose system is gone, takes over the
            // caller's cell. One with a live system keeps its own.
            disp->m_system = system;
        }
        // A new object starts with the model's reference, so it stands at 2 here: one for the
        // model and one for the caller, who must release it.
        disp->AddRef();
        return disp;
    }

protected:
    CModelDispatch(Model* model, SystemCell system) : m_pModel(model), m_system(std::move(system)) {}
    ~CModelDispatch() override
    {
        // The link is compared with this object so that a link which has meanwhile been set to
        // another one is left in place.
        if (m_pModel && m_pModel->GetAutomationLink() == this)
            m_pModel->SetAutomationLink(nullptr);
    }

    // There are two levels to test: the cell may be missing, or it may be there with the system
    // pointer inside it cleared.
    CWgvSystem* System() const { return m_system ? *m_system : nullptr; }
    // Geometry and extents follow the new values; results are stale.
    void Refresh() const
    {
        // Without a live system there is nothing to recalculate, and the write to the model object
        // still stands.
        if (CWgvSystem* system = System()) {
            system->Update();
            system->InvalidateResults();
        }
    }

    Model* m_pModel;
    // True suits objects made by HandOut. CreateOwning sets it to false, because there the first
    // reference belongs to the creator.
    bool m_bHeldByModel = true;
    SystemCell m_system;
};

// Has to come before the first use of m_pModel in a method. It brings its own semicolon, so it is
// used without one. On the early return the out parameter is left as it was.
#define WGV_ALIVE()                                                                                                  \
    if (!m_pModel)                                                                                                   \
        return E_UNEXPECTED;

// ---------------------------------------------------------------- node

class CVertexDispatch : public CModelDispatch<CVertexDispatch, CWgvVertex> {
public:
    CVertexDispatch(CWgvVertex* node, SystemCell system) : CModelDispatch(node, std::move(system)) {}
    static const CDispTable& GetDispTable();

    HRESULT GetX(double* out) { WGV_ALIVE() *out = m_pModel->GetX(); return S_OK; }
    HRESULT PutX(double v) { WGV_ALIVE() m_pModel->SetX(v); Refresh(); return S_OK; }
    HRESULT GetY(double* out) { WGV_ALIVE() *out = m_pModel->GetY(); return S_OK; }
    HRESULT PutY(double v) { WGV_ALIVE() m_pModel->SetY(v); Refresh(); return S_OK; }
    HRESULT No(LONG* out) { WGV_ALIVE() *out = m_pModel->GetNumber(); return S_OK; }
    HRESULT GetC(short i, double* out) { WGV_ALIVE() *out = m_pModel->GetSupportValue(i); return S_OK; }
    HRESULT PutC(short i, double v) { WGV_ALIVE() m_pModel->SetSupportValue(i, v); Refresh(); return S_OK; }
};

// The number after each name is its dispatch ID. Clients may keep it after the first lookup, so
// existing numbers have to stay as they are. C is an indexed property: the index comes first in
// both directions, and the new value follows it when writing.
const CDispTable& CVertexDispatch::GetDispTable()
{
    static const CDispTable table(IID_IWgvVertex, {
        DispProperty("X", 1, VT_R8, DispHrRet<&CVertexDispatch::GetX>, DispHr<&CVertexDispatch::PutX>),
        DispProperty("Y", 2, VT_R8, DispHrRet<&CVertexDispatch::GetY>, DispHr<&CVertexDispatch::PutY>),
        DispMethod("No", 3, VT_I4, {}, DispHrRet<&CVertexDispatch::No>),
        DispProperty("C", 4, VT_R8, DispHrRet<&CVertexDispatch::GetC>, DispHr<&CVertexDispatch::PutC>,
                     {{"i", VT_I2}}),
    }, "IWgvVertex");
    return table;
}

// ---------------------------------------------------------------- beam

class CBalkenDispatch : public CModelDispatch<CBalkenDispatch, CWgvBalken> {
public:
    CBalkenDispatch(CWgvBalken* beam, SystemCell system) : CModelDispatch(beam, std::move(system)) {}
    static const CDispTable& GetDispTable();

    HRESULT No(LONG* out) { WGV_ALIVE() *out = m_pModel->GetNumber(); return S_OK; }
    HRESULT Length(double* out) { WGV_ALIVE() *out = m_pModel->GetLength(); return S_OK; }
    HRESULT GetAttribute(const CString& name, const CString& unit, double* out)
    {
        WGV_ALIVE()
        *out = m_pModel->GetAttribute(name, unit);
        return S_OK;
    }
    // Only the three names tested here can be written. Any other name returns S_OK with nothing
    // changed and no refresh, so the results stay valid. The comparison respects case: "iy" is
    // ignored while "Iy" is set.
    HRESULT SetAttribute(const CString& name, const CString& unit, double value)
    {
        WGV_ALIVE()
        if (name != "A" && name != "E" && name != "Iy")
            return S_OK;
        m_pModel->SetAttribute(name, unit, value);
        Refresh();
        return S_OK;
    }
    HRESULT GetResult(const CString&, const CString&, double, double* out)
    {
        WGV_ALIVE()
        *out = 0.0;
        return S_OK;
    }
};

// The table is a local static, built on the first call and then shared by all beam dispatch
// objects.
const CDispTable& CBalkenDispatch::GetDispTable()
{
    static const CDispTable table(IID_IWgvBalken, {
        DispMethod("No", 1, VT_I4, {}, DispHrRet<&CBalkenDispatch::No>),
        DispMethod("Length", 2, VT_R8, {}, DispHrRet<&CBalkenDispatch::Length>),
        DispMethod("GetAttribute", 3, VT_R8, {{"name", VT_BSTR}, {"unit", VT_BSTR}},
                   DispHrRet<&CBalkenDispatch::GetAttribute>),
        DispMethod("SetAttribute", 4, VT_EMPTY, {{"name", VT_BSTR}, {"unit", VT_BSTR}, {"value", VT_R8}},
                   DispHr<&CBalkenDispatch::SetAttribute>),
        DispMethod("GetResult", 5, VT_R8, {{"name", VT_BSTR}, {"unit", VT_BSTR}, {"x", VT_R8}},
                   DispHrRet<&CBalkenDispatch::GetResult>),
    }, "IWgvBalken");
    return table;
}

// ---------------------------------------------------------------- load

class CLastDispatch : public CModelDispatch<CLastDispatch, CWgvLast> {
public:
    CLastDispatch(CWgvLast* load, SystemCell system) : CModelDispatch(load, std::move(system)) {}
    static const CDispTable& GetDispTable();

    HRESULT Name(CString* out) { WGV_ALIVE() *out = m_pModel->GetName(); return S_OK; }
    HRESULT Type(CString* out) { WGV_ALIVE() *out = m_pModel->GetType(); return S_OK; }
    HRESULT Description(CString* out) { WGV_ALIVE() *out = m_pModel->GetDescription(); return S_OK; }
    HRESULT CountLoadValues(LONG* out) { WGV_ALIVE() *out = m_pModel->CountLoadValues(); return S_OK; }
    HRESULT LoadValue(LONG i, double* out) { WGV_ALIVE() *out = m_pModel->LoadValue(i); return S_OK; }
    HRESULT LoadPos(LONG i, double x, double* out) { WGV_ALIVE() *out = m_pModel->LoadPos(i, x); return S_OK; }
    HRESULT Angle(double* out) { WGV_ALIVE() *out = m_pModel->GetAngle(); return S_OK; }
    HRESULT IsForce(BOOL* out) { WGV_ALIVE() *out = m_pModel->IsForce(); return S_OK; }
};

const CDispTable& CLastDispatch::GetDispTable()
{
    static const CDispTable table(IID_IWgvLast, {
        DispMethod("Name", 1, VT_BSTR, {}, DispHrRet<&CLastDispatch::Name>),
        DispMethod("Type", 2, VT_BSTR, {}, DispHrRet<&CLastDispatch::Type>),
        DispMethod("Description", 3, VT_BSTR, {}, DispHrRet<&CLastDispatch::Description>),
        DispMethod("CountLoadValues", 4, VT_I4, {}, DispHrRet<&CLastDispatch::CountLoadValues>),
        DispMethod("LoadValue", 5, VT_R8, {{"i", VT_I4}}, DispHrRet<&CLastDispatch::LoadValue>),
        DispMethod("LoadPos", 6, VT_R8, {{"i", VT_I4}, {"x", VT_R8}}, DispHrRet<&CLastDispatch::LoadPos>),
        DispMethod("LocalAngle", 7, VT_R8, {}, DispHrRet<&CLastDispatch::Angle>),
        DispMethod("GlobalAngle", 8, VT_R8, {}, DispHrRet<&CLastDispatch::Angle>),
        DispMethod("IsForce", 9, VT_BOOL, {}, DispHrRet<&CLastDispatch::IsForce>),
    }, "IWgvLast");
    return table;
}

// ---------------------------------------------------------------- load picture

class CLoadPictureDispatch : public CModelDispatch<CLoadPictureDispatch, CWgvLoadPicture> {
public:
    CLoadPictureDispatch(CWgvLoadPicture* picture, SystemCell system) : CModelDispatch(picture, std::move(system)) {}
    static const CDispTable& GetDispTable();

    HRESULT Name(CString* out) { WGV_ALIVE() *out = m_pModel->GetName(); return S_OK; }
    HRESULT Count(LONG* out) { WGV_ALIVE() *out = m_pModel->GetCount(); return S_OK; }
    // Counts from 0, unlike the beam lookup of the system object, which goes by beam number. An
    // index out of range leaves the out parameter untouched and still returns S_OK. A placement
    // that has no beam gives a null object.
    HRESULT Beam(LONG i, IDispatch** out)
    {
        WGV_ALIVE()
        if (C_SLoad2Beam* p = Placement(i))
            *out = CBalkenDispatch::HandOut(p->GetBeam(), m_system);
        return S_OK;
    }
    HRESULT Knode(LONG i, IDispatch** out)
    {
        WGV_ALIVE()
        if (C_SLoad2Beam* p = Placement(i))
            *out = CVertexDispatch::HandOut(p->GetNode(), m_system);
        return S_OK;
    }
    HRESULT Load(LONG i, IDispatch** out)
    {
        WGV_ALIVE()
        if (C_SLoad2Beam* p = Placement(i))
            *out = CLastDispatch::HandOut(p->GetLoad(), m_system);
        return S_OK;
    }

private:
    // The range is tested on the LONG before it is narrowed to int. With a count of 3, the indexes
    // 0 to 2 are accepted, while -1 and 3 give null.
    C_SLoad2Beam* Placement(LONG i) const
    {
        return i >= 0 && i < m_pModel->GetCount() ? m_pModel->GetPlacement(static_cast<int>(i)) : nullptr;
    }
};

const CDispTable& CLoadPictureDispatch::GetDispTable()
{
    static const CDispTable table(IID_IWgvLoadPicture, {
        DispMethod("Name", 1, VT_BSTR, {}, DispHrRet<&CLoadPictureDispatch::Name>),
        DispMethod("Count", 2, VT_I4, {}, DispHrRet<&CLoadPictureDispatch::Count>),
        DispMethod("Beam", 3, VT_DISPATCH, {{"index", VT_I4}}, DispHrRet<&CLoadPictureDispatch::Beam>),
        DispMethod("Knode", 4, VT_DISPATCH, {{"index", VT_I4}}, DispHrRet<&CLoadPictureDispatch::Knode>),
        DispMethod("Load", 5, VT_DISPATCH, {{"index", VT_I4}}, DispHrRet<&CLoadPictureDispatch::Load>),
    }, "IWgvLoadPicture");
    return table;
}

// ---------------------------------------------------------------- load case

class CLoadCaseDispatch : public CModelDispatch<CLoadCaseDispatch, CWgvLoadCase> {
public:
    CLoadCaseDispatch(CWgvLoadCase* loadCase, SystemCell system) : CModelDispatch(loadCase, std::move(system)) {}
    static const CDispTable& GetDispTable();

    HRESULT Name(CString* out) { WGV_ALIVE() *out = m_pModel->GetName(); return S_OK; }
    HRESULT Count(LONG* out) { WGV_ALIVE() *out = m_pModel->GetCount(); return S_OK; }
    HRESULT LoadPicture(LONG i, IDispatch** out)
    {
        WGV_ALIVE()
        if (InRange(i))
            *out = CLoadPictureDispatch::HandOut(m_pModel->GetLoadPicture(static_cast<int>(i)), m_system);
        return S_OK;
    }
    // An index out of range gives a factor of 0.0 with S_OK, not an error.
    HRESULT LoadPictureFactor(LONG i, double* out)
    {
        WGV_ALIVE()
        *out = InRange(i) ? m_pModel->GetLoadPictureFactor(static_cast<int>(i)) : 0.0;
        return S_OK;
    }

private:
    // Uses m_pModel without a test, so callers need WGV_ALIVE first.
    bool InRange(LONG i) const { return i >= 0 && i < m_pModel->GetCount(); }
};

const CDispTable& CLoadCaseDispatch::GetDispTable()
{
    static const CDispTable table(IID_IWgvLoadCase, {
        DispMethod("Name", 1, VT_BSTR, {}, DispHrRet<&CLoadCaseDispatch::Name>),
        DispMethod("Count", 2, VT_I4, {}, DispHrRet<&CLoadCaseDispatch::Count>),
        DispMethod("LoadPicture", 3, VT_DISPATCH, {{"index", VT_I4}}, DispHrRet<&CLoadCaseDispatch::LoadPicture>),
        DispMethod("LoadPictureFactor", 4, VT_R8, {{"index", VT_I4}},
                   DispHrRet<&CLoadCaseDispatch::LoadPictureFactor>),
    }, "IWgvLoadCase");
    return table;
}

// ---------------------------------------------------------------- system

template <class T>
T* AtIndex(CTypedPtrList<CObList, T*>& list, LONG i)
{
    // An index outside the list gives null, which HandOut then passes on as a null object.
    if (i < 0 || i >= static_cast<LONG>(list.GetCount()))
        return nullptr;
    // FindIndex walks the list node by node, so the cost of a lookup grows with the index.
    POSITION pos = list.FindIndex(static_cast<INT_PTR>(i));
    return pos ? list.GetAt(pos) : nullptr;
}

// Besides wrapping the system, this class creates the cell that the other dispatch objects share
// and clears it when the system goes. It works in two ways: linked to a system that others own, or
// owning the system itself.
class CSystemDispatch : public CModelDispatch<CSystemDispatch, CWgvSystem> {
public:
    // Callers pass a null cell for a system, and the constructor then makes a new one that points
    // at it. HandOut does this only once per system, since an existing dispatch object keeps its
    // live cell.
    CSystemDispatch(CWgvSystem* system, SystemCell cell) : CModelDispatch(system, cell ? cell : Own(system)) {}
    static const CDispTable& GetDispTable();

    // A system of its own: no model holds the dispatch object; the last
    // client reference deletes the system with it.
    static CSystemDispatch* CreateOwning()
    {
        // The unique_ptr holds the system until the link is set, so a failed allocation of the
        // dispatch object does not leak it.
        auto system = std::make_unique<CWgvSystem>();
        auto* disp = new CSystemDispatch(system.get(), nullptr);
        // The first reference belongs to the caller of this method. If the flag stayed true,
        // ModelObjectGone would release a reference that the model never had.
        disp->m_bHeldByModel = false;
        disp->m_bOwnsSystem = true;
        system->SetAutomationLink(disp);
        system.release();
        return disp;
    }

    void ModelObjectGone() override
    {
        // The cell is cleared before the base call, because that call may delete this object. All
        // dispatch objects that share the cell see the system as gone from this moment.
        if (m_system)
            *m_system = nullptr;
        CModelDispatch::ModelObjectGone();
    }

    ~CSystemDispatch() override
    {
        if (m_bOwnsSystem && m_pModel) {
            CWgvSystem* system = m_pModel;
            // Everything that leads to the system is cut before it is deleted. With the link gone,
            // its deletion cannot call back into this half-destroyed object; with m_pModel null,
            // the base destructor, which runs afterwards, does not ask a deleted system for its
            // link.
            system->SetAutomationLink(nullptr);
            m_pModel = nullptr;
            if (m_system)
                *m_system = nullptr;
            delete system;
        }
    }

    HRESULT NoOfBeams(LONG* out) { WGV_ALIVE() *out = m_pModel->NoOfBeams(); return S_OK; }
    HRESULT NoOfKnodes(LONG* out) { WGV_ALIVE() *out = m_pModel->NoOfKnodes(); return S_OK; }
    HRESULT NoOfLoadcases(LONG* out)
    {
        WGV_ALIVE()
        *out = static_cast<LONG>(m_pModel->GetLoadCases().GetCount());
        return S_OK;
    }
    HRESULT NoOfLoadpictures(LONG* out)
    {
        WGV_ALIVE()
        *out = static_cast<LONG>(m_pModel->GetLoadPictures().GetCount());
        return S_OK;
    }
    // The argument is the beam's number in the model, not a position in a list. LoadCase and
    // LoadPicture below take a position counted from 0 instead.
    HRESULT Beam(LONG number, IDispatch** out)
    {
        WGV_ALIVE()
        *out = CBalkenDispatch::HandOut(m_pModel->FindBeam(number), m_system);
        return S_OK;
    }
    HRESULT Knode(LONG number, IDispatch** out)
    {
        WGV_ALIVE()
        *out = CVertexDispatch::HandOut(m_pModel->FindNode(number), m_system);
        return S_OK;
    }
    // The new node is numbered one above the node counter, so a counter of 4 gives number 5.
    // m_pModel is the system itself here, so the results are marked stale directly, without going
    // through the cell.
    HRESULT AddKnode(double x, double y, IDispatch** out)
    {
        WGV_ALIVE()
        // The node list holds the node like every other holder does, so that
        // removing a beam at it later does not delete it under the list.
        auto* node = new CWgvVertex(x, y, 0.0, m_pModel->GetNodeCounter() + 1);
        m_pModel->AddNodeObject(node);
        m_pModel->InvalidateResults();
        *out = CVertexDispatch::HandOut(node, m_system);
        return S_OK;
    }
    // Takes node numbers, so both nodes must be in the system beforehand. If one is not found, or
    // both are the same node, no beam is made, the out parameter stays untouched and the call
    // returns S_OK; clients have to look at the returned object, not at the status.
    HRESULT AddBeam(LONG startNumber, LONG endNumber, IDispatch** out)
    {
        WGV_ALIVE()
        CWgvVertex* start = m_pModel->FindNode(startNumber);
        CWgvVertex* end = m_pModel->FindNode(endNumber);
        // A beam of zero length has no direction; the solver cannot take it.
        if (!start || !end || start == end)
            return S_OK;
        auto* beam = new CWgvBalken(start, end, m_pModel->GetBeamCounter() + 1);
        m_pModel->AddBeamObject(beam);
        m_pModel->InvalidateResults();
        *out = CBalkenDispatch::HandOut(beam, m_system);
        return S_OK;
    }
    HRESULT LoadCase(LONG i, IDispatch** out)
    {
        WGV_ALIVE()
        *out = CLoadCaseDispatch::HandOut(AtIndex(m_pModel->GetLoadCases(), i), m_system);
        return S_OK;
    }
    HRESULT LoadPicture(LONG i, IDispatch** out)
    {
        WGV_ALIVE()
        *out = CLoadPictureDispatch::HandOut(AtIndex(m_pModel->GetLoadPictures(), i), m_system);
        return S_OK;
    }

    const SystemCell& Cell() const { return m_system; }

private:
    // The pointer lies in shared memory of its own, so the cell can outlive both the system and
    // this dispatch object for as long as some other dispatch object holds it.
    static SystemCell Own(CWgvSystem* system) { return std::make_shared<CWgvSystem*>(system); }

    bool m_bOwnsSystem = false;
};

const CDispTable& CSystemDispatch::GetDispTable()
{
    static const CDispTable table(IID_IWgvSystem, {
        DispMethod("NoOfBeams", 1, VT_I4, {}, DispHrRet<&CSystemDispatch::NoOfBeams>),
        DispMethod("NoOfKnodes", 2, VT_I4, {}, DispHrRet<&CSystemDispatch::NoOfKnodes>),
        DispMethod("NoOfLoadcases", 3, VT_I4, {}, DispHrRet<&CSystemDispatch::NoOfLoadcases>),
        DispMethod("Beam", 4, VT_DISPATCH, {{"number", VT_I4}}, DispHrRet<&CSystemDispatch::Beam>),
        DispMethod("Knode", 5, VT_DISPATCH, {{"number", VT_I4}}, DispHrRet<&CSystemDispatch::Knode>),
        DispMethod("AddKnode", 6, VT_DISPATCH, {{"x", VT_R8}, {"y", VT_R8}}, DispHrRet<&CSystemDispatch::AddKnode>),
        DispMethod("AddBeam", 7, VT_DISPATCH, {{"start", VT_I4}, {"end", VT_I4}},
                   DispHrRet<&CSystemDispatch::AddBeam>),
        DispMethod("LoadCase", 8, VT_DISPATCH, {{"index", VT_I4}}, DispHrRet<&CSystemDispatch::LoadCase>),
        DispMethod("LoadPicture", 9, VT_DISPATCH, {{"index", VT_I4}}, DispHrRet<&CSystemDispatch::LoadPicture>),
        DispMethod("NoOfLoadpictures", 10, VT_I4, {}, DispHrRet<&CSystemDispatch::NoOfLoadpictures>),
    }, "IWgvSystem");
    return table;
}

// Finds the shared cell of a system for objects that are handed out directly and not through the
// system object. The first call creates the system's dispatch object.
SystemCell CellOf(CWgvSystem* system)
{
    if (!system)
        return nullptr;
    IDispatch* disp = CSystemDispatch::HandOut(system, nullptr);
    // HandOut of this class returns nothing but a CSystemDispatch, so the static cast holds. The
    // cell is copied before the release, which gives back the reference HandOut added for the
    // caller.
    SystemCell cell = static_cast<CSystemDispatch*>(disp)->Cell();
    disp->Release();
    return cell;
}

// ---------------------------------------------------------------- class factory

class CSystemFactory : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    // Lives as long as the program.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    // The counts are constants and never reach 0, because the factory is a global object that must
    // not be deleted by a client's release.
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Aggregation is refused, since the dispatch objects keep no outer object to delegate to.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return WgvCreateSystemObject(riid, ppv);
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

CSystemFactory g_systemFactory;

const char* const kSystemProgId = "Kovalin.System";

bool SetDefault(const CString& path, const CString& value)
{
    HKEY h = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    // A null value name writes the key's default value. The length includes the terminating zero,
    // as REG_SZ data requires: 14 characters are written as 15 bytes.
    LONG rc = RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                            static_cast<DWORD>(value.GetLength() + 1));
    // The key is closed whether or not the write succeeded, so the result is kept in rc until
    // then.
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

} // namespace

IDispatch* WgvGetIDispatch(CWgvSystem* system) { return CSystemDispatch::HandOut(system, nullptr); }
IDispatch* WgvGetIDispatch(CWgvBalken* beam, CWgvSystem* system)
{
    // The test comes before CellOf so that a null beam does not create a dispatch object for the
    // system. With a null system the beam still gets its object, but writes to it refresh nothing
    // until a later hand-out brings a cell.
    return beam ? CBalkenDispatch::HandOut(beam, CellOf(system)) : nullptr;
}
IDispatch* WgvGetIDispatch(CWgvVertex* node, CWgvSystem* system)
{
    return node ? CVertexDispatch::HandOut(node, CellOf(system)) : nullptr;
}
IDispatch* WgvGetIDispatch(CWgvLast* load, CWgvSystem* system)
{
    return load ? CLastDispatch::HandOut(load, CellOf(system)) : nullptr;
}
IDispatch* WgvGetIDispatch(CWgvLoadPicture* picture, CWgvSystem* system)
{
    return picture ? CLoadPictureDispatch::HandOut(picture, CellOf(system)) : nullptr;
}
IDispatch* WgvGetIDispatch(CWgvLoadCase* loadCase, CWgvSystem* system)
{
    return loadCase ? CLoadCaseDispatch::HandOut(loadCase, CellOf(system)) : nullptr;
}

HRESULT WgvCreateSystemObject(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return ComGuardedCall([&] {
        CSystemDispatch* disp = CSystemDispatch::CreateOwning();
        HRESULT hr = disp->QueryInterface(riid, ppv);
        // Drops the creator's reference. After a successful query the count goes from 2 to 1 and
        // the client is the only holder. After a failed one it goes from 1 to 0, which deletes the
        // dispatch object and the new system with it.
        disp->Release();
        return hr;
    });
}

HRESULT WgvRegisterSystemClass(DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    const CString clsid = GuidToString(CLSID_WgvSystem);
    // Four default values link the program name and the class ID in both directions. The chain
    // stops at the first failure, and keys written up to then stay in the registry.
    if (!SetDefault(kSystemProgId, kSystemProgId) || !SetDefault(CString(kSystemProgId) + "\\CLSID", clsid) ||
        !SetDefault("CLSID\\" + clsid, kSystemProgId) || !SetDefault("CLSID\\" + clsid + "\\ProgID", kSystemProgId))
        return REGDB_E_WRITEREGDB;
    // The class object is announced only once the registry entries exist. With REGCLS_SINGLEUSE it
    // is withdrawn from view after one client has connected to it. The cookie filled in here is
    // what WgvRevokeSystemClass needs.
    return CoRegisterClassObject(CLSID_WgvSystem, &g_systemFactory, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                 REGCLS_SINGLEUSE, cookie);
}

// Ends only the running registration; the registry entries remain.
HRESULT WgvRevokeSystemClass(DWORD cookie) { return CoRevokeClassObject(cookie); }
