#pragma once
// Resources of the result tree, the chart property sheet and the result
// scaling dialog: templates, the chart popup and the result kind names.
#include "afx/types.h"

constexpr UINT IDD_RESULT_SCALE = 187;
constexpr UINT IDD_CHART_COLOR = 215;
constexpr UINT IDD_CHART_SCALE = 216;
constexpr UINT IDD_CHART_TEXT = 217;
constexpr UINT IDR_RESULT_POPUPS = 216;
constexpr int kChartPopupIndex = 2;
constexpr UINT ID_CHART_PROPERTIES = 32977;

constexpr UINT IDC_CHART_SCALE = 1337;
constexpr UINT IDC_VALUE_UNIT = 1180;
constexpr UINT IDC_COLOR_POSITIVE = 1339;
constexpr UINT IDC_COLOR_NEGATIVE = 1340;
constexpr UINT IDC_SHOW_LABELS = 1340;
constexpr UINT IDC_NODE_VALUES = 1187;
constexpr UINT IDC_MINMAX_VALUES = 1383;
constexpr UINT IDC_INTER_VALUES = 1384;

constexpr UINT IDC_SCALE_KIND = 1284;
constexpr UINT IDC_SCALE_VALUE = 1287;
constexpr UINT IDC_SCALE_LENGTH = 1286;
constexpr UINT IDC_SCALE_LENGTH_UNIT = 1285;

// Registered once; the program's resource registration calls it.
void ResultsRegisterResources();
