#pragma once
// The test control "Tramelo.TestPanel", made of the layer's own windows in
// its host: an edit (id 10) showing the property Text. Putting the text "?"
// asks first in a message box; reading Missing raises an automation error.
#include "com/base.h"

// {7C2E8B53-4D66-4F1C-8B82-3A5D9E0F1B22}
constexpr CLSID CLSID_TestPanel = {0x7C2E8B53, 0x4D66, 0x4F1C, {0x8B, 0x82, 0x3A, 0x5D, 0x9E, 0x0F, 0x1B, 0x22}};
// {7C2E8B54-4D66-4F1C-8B82-3A5D9E0F1B22}
constexpr IID IID_ITestPanel = {0x7C2E8B54, 0x4D66, 0x4F1C, {0x8B, 0x82, 0x3A, 0x5D, 0x9E, 0x0F, 0x1B, 0x22}};

enum TestPanelDispid { kPanelText = 1, kPanelMissing = 2 };
constexpr unsigned kPanelEditId = 10;
