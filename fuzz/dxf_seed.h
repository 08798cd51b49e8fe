/*
 * Builds a small two-layer drawing in memory, for the seed makers to serialize, write as DXF text
 * or put into a page object.
 */
#pragma once
// A drawing with an entity of every stored kind, for the DXF seeds.
#include "dxf/dxf.h"

#include <memory>

inline std::unique_ptr<CDxf> FuzzSampleDrawing()
{
    auto drawing = std::make_unique<CDxf>(1.0);
    CDxfLayer* axes = drawing->AddLayer(CString("Achsen"));
    axes->AddEntity(new CDxfLine(0, 0, 0, 100, 50, 0));
    axes->AddEntity(new CDxfCircle(10, 10, 0, 5));
    axes->AddEntity(new CDxfArc(20, 10, 0, 5, 0, 90));
    axes->AddEntity(new CDxfText(0, 60, 0, 2.5, 0, CString("Träger 1")));
    CDxfLayer* frame = drawing->AddLayer(CString("Rahmen"));
    // Filled before the layer gets it: three vertices, so two segments, 30 along and 20 up.
    auto* line = new CDxfPolyline(1);
    line->AddVertex(0, 0, 0);
    line->AddVertex(30, 0, 0);
    line->AddVertex(30, 20, 0);
    frame->AddEntity(line);
    frame->AddEntity(new CDxfVertex(5, 5, 0, 0));
    return drawing;
}
