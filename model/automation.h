#pragma once
// Automation objects of the structural model: one dispatch object per model
// object, created when first asked for and kept by the model object. Its
// life as a component object is separate from the model's reference count:
// when the model object goes, a client still holding the dispatch object
// keeps an empty shell whose members answer E_UNEXPECTED.
#include "com/base.h"
#include "com/variant.h"

class CWgvSystem;
class CWgvBalken;
class CWgvVertex;
class CWgvLast;
class CWgvLoadPicture;
class CWgvLoadCase;

extern const IID IID_IWgvSystem;
extern const IID IID_IWgvBalken;
extern const IID IID_IWgvVertex;
extern const IID IID_IWgvLast;
extern const IID IID_IWgvLoadPicture;
extern const IID IID_IWgvLoadCase;
extern const CLSID CLSID_WgvSystem;

// The dispatch interface of a model object with one reference for the
// caller; nullptr for a null object. The system given with a beam, node or
// load is the one its setters refresh (and whose results they mark stale).
IDispatch* WgvGetIDispatch(CWgvSystem* system);
IDispatch* WgvGetIDispatch(CWgvBalken* beam, CWgvSystem* system);
IDispatch* WgvGetIDispatch(CWgvVertex* node, CWgvSystem* system);
IDispatch* WgvGetIDispatch(CWgvLast* load, CWgvSystem* system);
IDispatch* WgvGetIDispatch(CWgvLoadPicture* picture, CWgvSystem* system);
IDispatch* WgvGetIDispatch(CWgvLoadCase* loadCase, CWgvSystem* system);

// "Kovalin.System": an empty system of its own (no document, no solver
// ProgID), deleted with the last reference to its dispatch object.
HRESULT WgvCreateSystemObject(REFIID riid, void** ppv);
// Registers the class object of "Kovalin.System" with the component layer
// and its ProgID and class id in the class registry.
HRESULT WgvRegisterSystemClass(DWORD* cookie);
HRESULT WgvRevokeSystemClass(DWORD cookie);
