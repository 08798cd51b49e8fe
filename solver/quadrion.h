// The solver server "Quadrion": its one creatable class
// "Quadrion.StructuralSystem" and the dual interface IStructuralSystem.
#pragma once

#include "com/base.h"
#include "com/variant.h"

// {C91E8982-8C4A-11D3-9FBE-006008A0AEA7}
inline constexpr CLSID CLSID_StructuralSystem = {
    0xC91E8982, 0x8C4A, 0x11D3, {0x9F, 0xBE, 0x00, 0x60, 0x08, 0xA0, 0xAE, 0xA7}};
// {C91E8981-8C4A-11D3-9FBE-006008A0AEA7}
inline constexpr IID IID_IStructuralSystem = {
    0xC91E8981, 0x8C4A, 0x11D3, {0x9F, 0xBE, 0x00, 0x60, 0x08, 0xA0, 0xAE, 0xA7}};
// {C91E8973-8C4A-11D3-9FBE-006008A0AEA7}
inline constexpr GUID LIBID_QUADRIONLib = {
    0xC91E8973, 0x8C4A, 0x11D3, {0x9F, 0xBE, 0x00, 0x60, 0x08, 0xA0, 0xAE, 0xA7}};

// Calculate on a frame that is a mechanism (or unstable under its axial
// forces): no results are kept.
inline constexpr HRESULT QUADRION_E_KINEMATIC = static_cast<HRESULT>(0x80040201u);

// Slots after those of IDispatch, in DISPID order 1 to 18.
class IStructuralSystem : public IDispatch {
public:
    // The number comes back in n, counting from 1 up to 32767; a knode can take a fix or a load
    // once a beam uses it.
    STDMETHOD(CreateKnode)(double x, double y, short* n) = 0;
    STDMETHOD(CreateBeam)(short NrA, short nHingeA, short NrB, short nHingeB, short* n) = 0;
    STDMETHOD(DefineMaterial)(short Nr, double E, double alphaT) = 0;
    STDMETHOD(DefineCrossSection)(short Nr, double A, double Iy, double Iz) = 0;
    // FixId 1, 2 and 6 stand for x, y and rotation. C is a spring stiffness, with 0 for free and
    // -1 for rigid, so a clamped foot takes three calls.
    STDMETHOD(DefineFix)(short Nr, short FixId, double C) = 0;
    // dblAlpha is in radians from the beam axis: the sine part acts across the beam and the cosine
    // part along it, so pi/2 gives a transverse load.
    STDMETHOD(SetBeamLoadCipo)(short nBalkNr, short nLfNr, double dblP1, double dblP2, double dblAlpha) = 0;
    STDMETHOD(SetBeamLoadSingle)(short nBalkNr, short nLfNr, short ForceId, double dblP, double dbla,
                                 double dblAlpha) = 0;
    STDMETHOD(SetBeamLoadTri)(short nBalkNr, short nLfNr, double dblP, double dbla, double dblAlpha) = 0;
    // ForceId 0 is a force F at angle A from the x axis, 1 a moment F on which A has no effect.
    STDMETHOD(SetKnodeLoad)(short VertNr, short LfNr, short ForceId, double F, double A) = 0;
    STDMETHOD(Calculate)(short LfNr) = 0;
    // nSpec 0 asks for the maximum, any other value for the minimum.
    STDMETHOD(GetMinMaxResult)(short BalkNr, short LfNr, short nId, short nSpec, double* result) = 0;
    STDMETHOD(GetXiResult)(short BalkNr, short LfNr, double xi, short ResId, double* result) = 0;
    STDMETHOD(ResetSystem)() = 0;
    STDMETHOD(GetSupportResult)(short VertNr, short LfNr, short ResId, double* result) = 0;
    STDMETHOD(NumResult)(short BalkNr, short LfNr, short ResId, short* count) = 0;
    STDMETHOD(GetResultX)(short BalkNr, short LfNr, short ResId, short index, double* result) = 0;
    STDMETHOD(GetResultY)(short BalkNr, short LfNr, short ResId, short index, double* result) = 0;
    STDMETHOD(SetN)(short BalkNr, short LfNr, double n) = 0;

protected:
    // Neither public nor virtual, so a client cannot delete through the interface pointer;
    // lifetime goes through Release.
    ~IStructuralSystem() = default;
};
