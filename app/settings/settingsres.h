#pragma once
// Resources of the editor's small dialogs and view pages.
#include "afx/types.h"

constexpr UINT IDD_NODE_DOF = 104;
constexpr UINT IDD_DATA_TIPS = 135;
constexpr UINT IDD_BEAM_SECTION = 138;
constexpr UINT IDD_BEAM_SLIDERS = 206;
constexpr UINT IDD_COMPONENT_SELECT = 233;
constexpr UINT IDD_VIEW_SCALE = 235;
constexpr UINT IDD_ONLINE_CALC = 238;

// Online calculation
constexpr UINT IDC_ONLINE_LIVE = 1188;
constexpr UINT IDC_ONLINE_AFTER = 1189;
constexpr UINT IDC_ONLINE_ONDEMAND = 1190;
// Node freedoms: "starr" and the value radio of x, y and the rotation.
constexpr UINT IDC_DOF_X_FIXED = 1188;
constexpr UINT IDC_DOF_X_VALUE = 1189;
constexpr UINT IDC_DOF_Y_FIXED = 1190;
constexpr UINT IDC_DOF_Y_VALUE = 1191;
constexpr UINT IDC_DOF_RZ_FIXED = 1192;
constexpr UINT IDC_DOF_RZ_VALUE = 1193;
constexpr UINT IDC_DOF_CX = 1002;
constexpr UINT IDC_DOF_CY = 1001;
constexpr UINT IDC_DOF_RZ = 1003;
// Sliders: slider, value, maximum, minimum of Iy, A and E.
constexpr UINT IDC_SLIDER_IY = 1314, IDC_SLIDER_IY_VALUE = 1318, IDC_SLIDER_IY_MAX = 1316, IDC_SLIDER_IY_MIN = 1315;
constexpr UINT IDC_SLIDER_A = 1317, IDC_SLIDER_A_VALUE = 1321, IDC_SLIDER_A_MAX = 1320, IDC_SLIDER_A_MIN = 1319;
constexpr UINT IDC_SLIDER_E = 1322, IDC_SLIDER_E_VALUE = 1325, IDC_SLIDER_E_MAX = 1324, IDC_SLIDER_E_MIN = 1323;
// View pages
constexpr UINT IDC_VIEW_FACTOR = 1368;
constexpr UINT IDC_TIPS_BEAMS = 1006;
constexpr UINT IDC_TIPS_RESULTS = 1007;
constexpr UINT IDC_TIPS_NODES = 1008;
// Component chooser
constexpr UINT IDC_COMPONENT_CATEGORIES = 1364;
constexpr UINT IDC_COMPONENT_LIST = 1363;
// Section values
constexpr UINT IDC_SECTION_A = 1278;
constexpr UINT IDC_SECTION_IY = 1279;
constexpr UINT IDC_SECTION_IZ = 1280;
constexpr UINT IDC_SECTION_MATERIAL = 1281;
constexpr UINT IDC_SECTION_E = 1282;
constexpr UINT IDC_SECTION_ALPHAT = 1283;

void SettingsRegisterResources();
