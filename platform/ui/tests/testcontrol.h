#pragma once
// The test control "Tramelo.TestGauge": a button that shows a caption and a
// value; a click raises event 1, a changed value event 2 with the value.
#include "com/base.h"

// {7C2E8B51-4D66-4F1C-8B82-3A5D9E0F1B22}
constexpr CLSID CLSID_TestGauge = {0x7C2E8B51, 0x4D66, 0x4F1C, {0x8B, 0x82, 0x3A, 0x5D, 0x9E, 0x0F, 0x1B, 0x22}};
// {7C2E8B52-4D66-4F1C-8B82-3A5D9E0F1B22}
constexpr IID IID_ITestGauge = {0x7C2E8B52, 0x4D66, 0x4F1C, {0x8B, 0x82, 0x3A, 0x5D, 0x9E, 0x0F, 0x1B, 0x22}};

enum TestGaugeDispid { kGaugeValue = 1, kGaugeCaption = 2, kGaugeReset = 3 };
enum TestGaugeEvent { kGaugeClicked = 1, kGaugeChanged = 2 };
