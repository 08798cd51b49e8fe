#pragma once
// The report library's resources (its own resource module "report").
#include "afx/types.h"

constexpr UINT IDS_REPORT_GENERATE = 61204; // "Generiere Bericht"

struct CResourceModule;
// Registers the module once; further calls do nothing. The module for
// the library's other resources (dialog templates) to be added to.
CResourceModule* ReportRegisterResources();
