#pragma once
// Everything of the object base: value types, strings, run-time classes,
// exceptions, files, the archive and the collections.
#include "afx/types.h"
#include "afx/geometry.h"
#include "afx/cstring.h"
#include "afx/object.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "afx/archive.h"
#include "afx/coll.h"
