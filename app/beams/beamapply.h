#pragma once
// The values of a beam's property sheet into the beam and its system.
#include "afx/types.h"

class CBeamPropertySheet;
class CDocument;
class CView;
class CWnd;
class CWgvBalken;
class CWgvSystem;

// Applies a sheet that ended with OK to its beam: type and name, the
// geometry by the page's choice (moving a node moves it for every beam at
// that node: all beams recompute their geometry), alphaT and E, A and Iy,
// the hinges by the page's choice. The document is marked modified, the
// results stale, then all views get the system-changed hint.
void ApplyBeamPropertySheet(CBeamPropertySheet& sheet, CWgvSystem* system, CDocument* doc);

// "Balkeneingenschaften" for the beam, shown modally over parent; on OK the
// values are applied as above. TRUE when applied; Cancel changes nothing
// and sends no hint.
BOOL EditBeamProperties(CWgvBalken* beam, CWgvSystem* system, CDocument* doc, CWnd* parent);
