/*
 * Turns typed member calls into late-bound calls on automation objects: a dispatch id, a result
 * type and a parameter string go to InvokeHelper, which writes the answer into a local that is
 * then returned. Three small helpers carry the calls without arguments and those with a single
 * long; members with other argument lists call InvokeHelper themselves. Ids count per interface,
 * so the same number means different members in different classes. Id, result type and parameter
 * string must agree with the server, because the compiler checks none of them against the
 * arguments.
 */
#include "report/tramoclient.h"

namespace {

// T must be the exact type that vt stores, since InvokeHelper writes through an untyped pointer:
// LONG for VT_I4, double for VT_R8, CString for VT_BSTR. LONG stands there rather than long, which
// can be wider than the 32 bits written.
template <class T>
T Call(COleDispatchDriver& d, DISPID id, VARTYPE vt, const BYTE* parms = reinterpret_cast<const BYTE*>(VTS_NONE))
{
    // Value-initialised, so a call that stores nothing yields zero or an empty string.
    T v{};
    d.InvokeHelper(id, DISPATCH_METHOD, vt, &v, parms);
    return v;
}

// The VTS_ constants are string literals, so neighbours join at compile time: VTS_BSTR VTS_R8
// becomes one string describing two parameters, in that order.
#define PARMS(x) reinterpret_cast<const BYTE*>(x)

} // namespace

// ---- ITramo

LPDISPATCH ITramo::Structure(const char* text)
{
    // The interface pointer goes out as it came, null when nothing was stored; wrapping it is left
    // to the caller.
    LPDISPATCH v = nullptr;
    InvokeHelper(16, DISPATCH_METHOD, VT_DISPATCH, &v, PARMS(VTS_BSTR), text);
    return v;
}

BOOL ITramo::CreatePicture(const char* path, double scale)
{
    BOOL v = FALSE;
    InvokeHelper(22, DISPATCH_METHOD, VT_BOOL, &v, PARMS(VTS_BSTR VTS_R8), path, scale);
    return v;
}

BOOL ITramo::AddSystemLayer(short unused, short kind)
{
    BOOL v = FALSE;
    // A short travels through a variable argument list as an int; the casts spell out that
    // promotion, while VTS_I2 still tells the server to expect 16-bit values.
    InvokeHelper(23, DISPATCH_METHOD, VT_BOOL, &v, PARMS(VTS_I2 VTS_I2), static_cast<int>(unused),
                 static_cast<int>(kind));
    return v;
}

BOOL ITramo::AddResultLayer(const char* loadCase, const char* type, double factor)
{
    BOOL v = FALSE;
    InvokeHelper(24, DISPATCH_METHOD, VT_BOOL, &v, PARMS(VTS_BSTR VTS_BSTR VTS_R8), loadCase, type, factor);
    return v;
}

CString ITramo::ClosePicture() { return Call<CString>(*this, 25, VT_BSTR); }

short ITramo::GetResultCount(const char* loadCase, short beam, const char* type)
{
    short v = 0;
    InvokeHelper(26, DISPATCH_METHOD, VT_I2, &v, PARMS(VTS_BSTR VTS_I2 VTS_BSTR), loadCase, static_cast<int>(beam),
                 type);
    return v;
}

double ITramo::GetResultX(const char* loadCase, short beam, short index, const char* type, const char* unit)
{
    double v = 0.0;
    // Five descriptors for five arguments, in the same order. A missing or swapped one would make
    // InvokeHelper read the wrong argument from the list.
    InvokeHelper(27, DISPATCH_METHOD, VT_R8, &v, PARMS(VTS_BSTR VTS_I2 VTS_I2 VTS_BSTR VTS_BSTR), loadCase,
                 static_cast<int>(beam), static_cast<int>(index), type, unit);
    return v;
}

double ITramo::GetResultY(const char* loadCase, short beam, short index, const char* type, const char* unit)
{
    double v = 0.0;
    InvokeHelper(28, DISPATCH_METHOD, VT_R8, &v, PARMS(VTS_BSTR VTS_I2 VTS_I2 VTS_BSTR VTS_BSTR), loadCase,
                 static_cast<int>(beam), static_cast<int>(index), type, unit);
    return v;
}

double ITramo::GetSupportResult(const char* loadCase, short node, const char* type, const char* unit)
{
    double v = 0.0;
    InvokeHelper(29, DISPATCH_METHOD, VT_R8, &v, PARMS(VTS_BSTR VTS_I2 VTS_BSTR VTS_BSTR), loadCase,
                 static_cast<int>(node), type, unit);
    return v;
}

// ---- IWgvSystem

long IWgvSystem::NoOfBeams() { return Call<LONG>(*this, 1, VT_I4); }
long IWgvSystem::NoOfKnodes() { return Call<LONG>(*this, 2, VT_I4); }
long IWgvSystem::NoOfLoadcases() { return Call<LONG>(*this, 3, VT_I4); }
long IWgvSystem::NoOfLoadpictures() { return Call<LONG>(*this, 10, VT_I4); }

// Serves the members that take one long and return an object. The index is narrowed to LONG
// because VTS_I4 announces a 32-bit argument.
static LPDISPATCH CallIndexed(COleDispatchDriver& d, DISPID id, long n)
{
    LPDISPATCH v = nullptr;
    d.InvokeHelper(id, DISPATCH_METHOD, VT_DISPATCH, &v, PARMS(VTS_I4), static_cast<LONG>(n));
    return v;
}

static double CallIndexedR8(COleDispatchDriver& d, DISPID id, long n)
{
    double v = 0.0;
    d.InvokeHelper(id, DISPATCH_METHOD, VT_R8, &v, PARMS(VTS_I4), static_cast<LONG>(n));
    return v;
}

LPDISPATCH IWgvSystem::Beam(long number) { return CallIndexed(*this, 4, number); }
LPDISPATCH IWgvSystem::Knode(long number) { return CallIndexed(*this, 5, number); }
LPDISPATCH IWgvSystem::LoadCase(long index) { return CallIndexed(*this, 8, index); }
LPDISPATCH IWgvSystem::LoadPicture(long index) { return CallIndexed(*this, 9, index); }

// ---- IWgvBalken

long IWgvBalken::No() { return Call<LONG>(*this, 1, VT_I4); }
double IWgvBalken::Length() { return Call<double>(*this, 2, VT_R8); }

double IWgvBalken::GetAttribute(const char* name, const char* unit)
{
    double v = 0.0;
    InvokeHelper(3, DISPATCH_METHOD, VT_R8, &v, PARMS(VTS_BSTR VTS_BSTR), name, unit);
    return v;
}

// ---- IWgvVertex

long IWgvVertex::No() { return Call<LONG>(*this, 3, VT_I4); }

double IWgvVertex::GetC(short dof)
{
    double v = 0.0;
    // Fetched as a property that takes an argument, hence DISPATCH_PROPERTYGET where the other
    // members here use DISPATCH_METHOD.
    InvokeHelper(4, DISPATCH_PROPERTYGET, VT_R8, &v, PARMS(VTS_I2), static_cast<int>(dof));
    return v;
}

// ---- IWgvLoadCase

CString IWgvLoadCase::Name() { return Call<CString>(*this, 1, VT_BSTR); }
long IWgvLoadCase::Count() { return Call<LONG>(*this, 2, VT_I4); }
LPDISPATCH IWgvLoadCase::LoadPicture(long index) { return CallIndexed(*this, 3, index); }
double IWgvLoadCase::LoadPictureFactor(long index) { return CallIndexedR8(*this, 4, index); }

// ---- IWgvLoadPicture

CString IWgvLoadPicture::Name() { return Call<CString>(*this, 1, VT_BSTR); }
long IWgvLoadPicture::Count() { return Call<LONG>(*this, 2, VT_I4); }
LPDISPATCH IWgvLoadPicture::Beam(long index) { return CallIndexed(*this, 3, index); }
LPDISPATCH IWgvLoadPicture::Knode(long index) { return CallIndexed(*this, 4, index); }
LPDISPATCH IWgvLoadPicture::Load(long index) { return CallIndexed(*this, 5, index); }

// ---- IWgvLast

CString IWgvLast::Name() { return Call<CString>(*this, 1, VT_BSTR); }
CString IWgvLast::Type() { return Call<CString>(*this, 2, VT_BSTR); }
long IWgvLast::CountLoadValues() { return Call<LONG>(*this, 4, VT_I4); }
double IWgvLast::LoadValue(long k) { return CallIndexedR8(*this, 5, k); }

// The mixed argument list, an index and a double, fits neither indexed helper, so the call is
// written out.
double IWgvLast::LoadPos(long k, double length)
{
    double v = 0.0;
    InvokeHelper(6, DISPATCH_METHOD, VT_R8, &v, PARMS(VTS_I4 VTS_R8), static_cast<LONG>(k), length);
    return v;
}
