#pragma once
// "Kovalin.System" served by the program: each object a client makes holds
// the application lock, so that a hidden server lives as long as it.
#include "com/base.h"

// Also names the program in the class registry (LocalServer32, "<program> /Automation").
HRESULT TramoRegisterSystemClass(DWORD* cookie, const char* programPath);
HRESULT TramoRevokeSystemClass(DWORD cookie);
