#pragma once
// Messages of the DXF library. The library shows its message and goes on; the
// program hands the sink to its message box, tests capture it.
#include "afx/cstring.h"

#include <functional>

using DxfMessageSink = std::function<void(const CString&)>;

// Shows one message through the current sink (standard error by default).
void DxfMessage(const CString& text);

// Installs a sink (an empty one restores the default) and returns the previous.
DxfMessageSink DxfSetMessageSink(DxfMessageSink sink);
