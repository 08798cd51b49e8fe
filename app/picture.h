#pragma once
// The drawing of a picture export, recorded in memory and turned into a PNG
// file at the end: 300 dpi over the bounding box of what was drawn, on white.
#include "afx/cstring.h"
#include "afx/types.h"

#include <memory>

class CDC;

class CTramoPicture {
public:
    virtual ~CTramoPicture() = default;
    // The device the picture is drawn on (logical units of MM_LOMETRIC).
    virtual CDC* GetDC() = 0;
    // FALSE when nothing can be written; no file is left then.
    virtual BOOL WritePng(const CString& path) = 0;
};

// A new, empty picture recorded in memory.
std::unique_ptr<CTramoPicture> TramoCreatePicture();
