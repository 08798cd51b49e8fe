#pragma once
// View-update hints of the structure and report documents: the small integers
// every document-to-view notification carries, with the object named beside.
#include "afx/types.h"

constexpr LPARAM HINT_PICTURE_NEW = 111;         // a load picture
constexpr LPARAM HINT_PICTURE_ACTIVATED = 112;   // a load picture
constexpr LPARAM HINT_PICTURE_DEACTIVATED = 113; // a load picture
constexpr LPARAM HINT_PICTURE_CHANGED = 114;     // a load picture whose loads changed
constexpr LPARAM HINT_LOADCASE_NEW = 121;        // a load case
constexpr LPARAM HINT_LOADCASE_ACTIVATED = 122;  // a load case
constexpr LPARAM HINT_SYSTEM_REBUILD = 123;      // the system: rebuild the lists
constexpr LPARAM HINT_LOADCASE_DELETED = 124;    // a load case about to go
constexpr LPARAM HINT_LOADCASE_DEACTIVATED = 125;
constexpr LPARAM HINT_LOADCASE_CHANGED = 126;    // a load case changed by its properties
constexpr LPARAM HINT_BEAM_PICKED = 131;         // a beam chosen in the beam list
constexpr LPARAM HINT_SYSTEM_REPLACED = 132;     // the system
constexpr LPARAM HINT_SYSTEM_CHANGED = 133;      // the system
constexpr LPARAM HINT_CHART_SHOWN = 141;         // a chart
constexpr LPARAM HINT_CHART_CURRENT = 142;       // a chart
constexpr LPARAM HINT_CHART_REMOVED = 143;       // a chart
constexpr LPARAM HINT_BEAM_REMOVING = 152;       // a beam about to be removed
constexpr LPARAM HINT_REPORT_NAVIGATE = 171;
constexpr LPARAM HINT_REPORT_REBUILD = 172;
constexpr LPARAM HINT_REPORT_PLACEHOLDER = 173;
