#pragma once
// Templates, control ids and strings of the beam creation and arch tools.
#include "afx/types.h"

enum : UINT {
    IDD_VALUE_CORRECTION = 136,
    IDD_ARC = 155,
    // the text shown when an arch is asked of a beam that is not horizontal
    IDS_ARCH_NEEDS_HORIZONTAL = 57864,
};

enum : UINT {
    // "Wertekorrektur"
    IDC_CORR_LENGTH = 1176,
    IDC_CORR_DX = 1177,
    IDC_CORR_DY = 1178,
    IDC_CORR_ANGLE = 1179,
    // "Kreisbogen erzeugen"
    IDC_ARC_COUNT = 1176,
    IDC_ARC_RADIUS = 1177,
    IDC_ARC_RISE = 1178,
    IDC_ARC_COMPONENT = 1381,
};

// The module of these resources (once); called by the program's resource
// set-up and by the tools before they open a dialog.
void BeamToolsRegisterResources();
