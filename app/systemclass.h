#pragma once
// "Kovalin.System" served by the program: each object a client makes holds
// the application lock, so that a hidden server lives as long as it.
#include "com/base.h"

// Also registers the program as the class's local server (registry and bus service).
HRESULT TramoRegisterSystemClass(DWORD* cookie, const char* programPath);
HRESULT TramoRevokeSystemClass(DWORD cookie);
