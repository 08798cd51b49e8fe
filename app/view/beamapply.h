#pragma once
// What the component property sheet gives after OK, and its apply.
#include "afx/cstring.h"

class CBauteil;
class CWgvBalken;
class CWgvSystem;

struct CWgvBeamValues {
    CString type;
    CString name;
    double e = 0.0;
    double a = 0.0;
    double iy = 0.0;
    double alphaT = 0.0;
    // 0 none, 1 at A, 2 at B, 3 both; -1 leaves the hinges.
    int hinges = 0;
};

// Type, name, section values and hinges for every beam of the component.
void WgvApplyComponentValues(CWgvSystem* system, CBauteil* part, const CWgvBeamValues& values);
