#pragma once
// What the beam and component property sheets give after OK, and the one
// function that applies it (the structure view and the beam list share it).
#include "afx/cstring.h"

class CBauteil;
class CWgvBalken;
class CWgvSystem;

struct CWgvBeamValues {
    CString type;
    CString name;
    // 0: end B follows end A, 1: end A follows end B.
    int geometryMode = 0;
    double length = 0.0;   // m
    double angle = 0.0;    // degrees
    double e = 0.0;
    double a = 0.0;
    double iy = 0.0;
    double alphaT = 0.0;
    // 0 none, 1 at A, 2 at B, 3 both.
    int hinges = 0;
};

// Type, name, geometry, section values and hinges of one beam; a moved end
// node changes every beam at it, so the whole system's geometry is
// recomputed.
void WgvApplyBeamValues(CWgvSystem* system, CWgvBalken* beam, const CWgvBeamValues& values);
// The same without geometry for every beam of the component.
void WgvApplyComponentValues(CWgvSystem* system, CBauteil* part, const CWgvBeamValues& values);
