#pragma once
// Templates and control ids of the beam pages, the beam and component
// sheets and the two basic-type dialogs.
#include "afx/types.h"

enum : UINT {
    IDD_BEAM_TOPO = 210,
    IDD_BEAM_MAT = 211,
    IDD_BEAM_CROSS = 212,
    IDD_BEAM_HINGE = 213,
    IDD_BEAM_TYPE = 214,
    IDD_BEAM_GEO = 239,
    IDD_BASETYPE_NAME = 246,
    IDD_BASETYPE_SELECT = 247,
};

enum : UINT {
    // "Name/Typ"
    IDC_BEAM_NAME = 1333,
    IDC_BEAM_TYPE = 1334,
    IDC_BASETYPE = 1390,
    IDC_BASETYPE_DEFINE = 1391,
    // "Geometrie"
    IDC_GEO_LENGTH = 1375,
    IDC_GEO_ANGLE = 1376,
    IDC_GEO_KEEP_A = 1378,
    IDC_GEO_KEEP_B = 1379,
    // "Topologie"
    IDC_TOPO_A_NR = 1319,
    IDC_TOPO_A_X = 1320,
    IDC_TOPO_A_Y = 1321,
    IDC_TOPO_B_NR = 1328,
    IDC_TOPO_B_X = 1329,
    IDC_TOPO_B_Y = 1330,
    // "Gelenke": the radio group from here, four buttons
    IDC_HINGE_NONE = 1329,
    IDC_HINGE_A = 1330,
    IDC_HINGE_B = 1331,
    IDC_HINGE_BOTH = 1332,
    // "Querschnitt"
    IDC_CROSS_A = 1326,
    IDC_CROSS_IY = 1327,
    IDC_CROSS_DB = 1328,
    // "Material"
    IDC_MAT_E = 1322,
    IDC_MAT_ALPHAT = 1323,
    IDC_MAT_DB = 1324,
    // dialog 246
    IDC_BASETYPE_NEWNAME = 1333,
    // dialog 247
    IDC_SELECT_FROM_TYPE = 1188,
    IDC_SELECT_BY_DIALOG = 1189,
    IDC_SELECT_TYPE = 1392,
};

// The module of these templates; called by the program's resource set-up.
void BeamsRegisterResources();
