#pragma once
// Resource ids of the database dialogs and the page "Datenbanken".
#include "afx/types.h"

constexpr UINT IDD_CROSSTAB = 244;   // "Profildatenbank" with the cross-section control
constexpr UINT IDD_MATTAB = 248;     // "Profildatenbank" with the material control
constexpr UINT IDD_PROPAPPDB = 253;  // page "Datenbanken"
constexpr UINT IDC_CROSSTAB = 1387;
constexpr UINT IDC_MATTAB = 1393;
constexpr UINT IDC_DB_MATERIAL = 1394; // "Materialien:"
constexpr UINT IDC_DB_PROFILE = 1395;  // "Querschnitte:"
constexpr UINT IDC_DB_CONFIG = 1396;   // "Basistypen:"

// Registers the templates of this area (resource module "databases").
void DatabasesRegisterResources();
