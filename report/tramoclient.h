#pragma once
// Client wrappers of the main program's automation objects: the structure
// document and the objects of its structural system. Each member is called
// by its dispatch id with fixed argument types; a wrapper without an object
// calls nothing and yields the empty value. A failing call throws (see
// COleDispatchDriver), which the generation run catches.
#include "com/dispdriver.h"

// The structure document.
class ITramo : public COleDispatchDriver {
public:
    ITramo() = default;
    explicit ITramo(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}
    ITramo(const ITramo& other) = default;
    ITramo& operator=(const ITramo& other) = default;

    LPDISPATCH Structure(const char* text);
    BOOL CreatePicture(const char* path, double scale);
    BOOL AddSystemLayer(short unused, short kind);
    BOOL AddResultLayer(const char* loadCase, const char* type, double factor);
    CString ClosePicture();
    short GetResultCount(const char* loadCase, short beam, const char* type);
    double GetResultX(const char* loadCase, short beam, short index, const char* type, const char* unit);
    double GetResultY(const char* loadCase, short beam, short index, const char* type, const char* unit);
    double GetSupportResult(const char* loadCase, short node, const char* type, const char* unit);
};

// The structural system.
class IWgvSystem : public COleDispatchDriver {
public:
    IWgvSystem() = default;
    explicit IWgvSystem(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}
    IWgvSystem(const IWgvSystem& other) = default;
    IWgvSystem& operator=(const IWgvSystem& other) = default;

    long NoOfBeams();
    long NoOfKnodes();
    long NoOfLoadcases();
    LPDISPATCH Beam(long number);
    LPDISPATCH Knode(long number);
    LPDISPATCH LoadCase(long index);
    LPDISPATCH LoadPicture(long index);
    long NoOfLoadpictures();
};

// A beam.
class IWgvBalken : public COleDispatchDriver {
public:
    IWgvBalken() = default;
    explicit IWgvBalken(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    long No();
    double Length();
    double GetAttribute(const char* name, const char* unit);
};

// A node.
class IWgvVertex : public COleDispatchDriver {
public:
    IWgvVertex() = default;
    explicit IWgvVertex(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    long No();
    // The support value of a degree of freedom: -1 rigid, 0 free, else a spring.
    double GetC(short dof);
};

class IWgvLoadCase : public COleDispatchDriver {
public:
    IWgvLoadCase() = default;
    explicit IWgvLoadCase(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    CString Name();
    long Count();
    LPDISPATCH LoadPicture(long index);
    double LoadPictureFactor(long index);
};

class IWgvLoadPicture : public COleDispatchDriver {
public:
    IWgvLoadPicture() = default;
    explicit IWgvLoadPicture(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    CString Name();
    long Count();
    LPDISPATCH Beam(long index);
    LPDISPATCH Knode(long index);
    LPDISPATCH Load(long index);
};

// A load.
class IWgvLast : public COleDispatchDriver {
public:
    IWgvLast() = default;
    explicit IWgvLast(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    CString Name();
    CString Type();
    long CountLoadValues();
    double LoadValue(long k);
    double LoadPos(long k, double length);
};
