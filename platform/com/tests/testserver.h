#pragma once
// The test server's class: "Tramelo.TestCalc", one dispatch interface.
#include "com/base.h"

// {5A3C0E21-7B9D-4F21-9C3E-1D2B3A4C5D6E}
constexpr CLSID CLSID_TestCalc = {0x5A3C0E21, 0x7B9D, 0x4F21, {0x9C, 0x3E, 0x1D, 0x2B, 0x3A, 0x4C, 0x5D, 0x6E}};
// {5A3C0E22-7B9D-4F21-9C3E-1D2B3A4C5D6E}
constexpr IID IID_ITestCalc = {0x5A3C0E22, 0x7B9D, 0x4F21, {0x9C, 0x3E, 0x1D, 0x2B, 0x3A, 0x4C, 0x5D, 0x6E}};
// {5A3C0E23-7B9D-4F21-9C3E-1D2B3A4C5D6E}
constexpr GUID LIBID_TestCalcLib = {0x5A3C0E23, 0x7B9D, 0x4F21, {0x9C, 0x3E, 0x1D, 0x2B, 0x3A, 0x4C, 0x5D, 0x6E}};

// DISPIDs of ITestCalc.
enum TestCalcDispid {
    kAdd = 1,      // Add(a I2, b I2) -> I2; E_INVALIDARG when the sum leaves I2
    kScale = 2,    // Scale(x R8, factor R8) -> R8
    kName = 3,     // property Name (BSTR)
    kFail = 4,     // Fail() -> E_INVALIDARG
    kRaise = 5,    // Raise(text BSTR): automation error with that description
    kTwice = 6,    // Twice(v I2 by reference): doubles v
    kCrash = 7,    // Crash(): a C++ exception inside the member
    kItem = 8,     // property Item(index I2) (R8), index 0..3
    kSelf = 9,     // Self() -> DISPATCH, the object itself
};
