#pragma once
// What the DXF library takes from the platform and the drawing primitives.
#include "afx/archive.h"
#include "afx/coll.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "afx/object.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "qvbas/outputmodel.h"
