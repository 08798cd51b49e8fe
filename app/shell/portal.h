#pragma once
// The example structure: a portal frame 6 m wide and 4 m high with clamped
// feet and IPE sections, dead load on the girder, wind at a top corner and
// the load case "LF 1" = 1.35 G + 1.5 W.
#include "afx/cstring.h"

class CTramoDoc;

// Builds the frame into an empty structure document.
void ShellBuildPortal(CTramoDoc* doc);
// Builds it in a fresh document and stores it; FALSE when it could not be stored.
BOOL ShellWritePortal(const CString& path);
