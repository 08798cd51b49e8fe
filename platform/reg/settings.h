#pragma once
// The controls' per-user settings: string entries by application name,
// section and key, under HKEY_CURRENT_USER\Software\VB and VBA Program
// Settings\<application>\<section>, where the controls' run time kept them.
#include "afx/cstring.h"
#include "afx/types.h"

// The default when the entry is missing or cannot be read.
CString GetSetting(const char* appName, const char* section, const char* key, const char* defaultValue = "");
// FALSE when the entry cannot be written.
BOOL SaveSetting(const char* appName, const char* section, const char* key, const char* value);
