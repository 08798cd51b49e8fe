/*
 * Makes a list of page objects with sample content: a text block with a key, two tables with
 * curves, a drawing and a bare base object. A helper supplies the short curves, and the drawing
 * comes from the DXF seed header. The caller owns the list, and the objects are freed with it.
 */
#pragma once
// Output objects of every stored kind, for the page and clipboard seeds.
#include "fuzz/dxf_seed.h"

#include "curves/wkxy.h"
#include "pages/dragdxf.h"
#include "pages/resulttable.h"
#include "pages/textobject.h"
#include "pages/updatekey.h"

#include <memory>
#include <vector>

inline WkXY* FuzzSampleCurve(const char* name)
{
    auto* c = new WkXY(name);
    c->put(0.0, 0.0);
    c->put(2.0, 5.5);
    c->put(4.0, -3.25);
    return c;
}

inline std::vector<std::unique_ptr<COutputObject>> FuzzSampleObjects()
{
    std::vector<std::unique_ptr<COutputObject>> out;
    auto text = std::make_unique<CTextObject>(40);
    text->AddLine("Position 1: Rahmen");
    text->AddLine("Lastfall 1");
    // Here y falls downward: top -100 and bottom -300 make a box 800 wide and 200 high.
    CRect r(100, -100, 900, -300);
    text->Move(r);
    CUpdateKey key("C:\\Statik\\rahmen.wgv", 3);
    text->SetKey(&key);
    out.push_back(std::move(text));
    auto table = std::make_unique<CMultiResTable>(CString("M"));
    table->SetDiagramm(FuzzSampleCurve("x"));
    table->AddData(FuzzSampleCurve("M"));
    table->FitSizeToData();
    out.push_back(std::move(table));
    auto plain = std::make_unique<CResultTable>();
    plain->SetDiagramm(FuzzSampleCurve("N"));
    out.push_back(std::move(plain));
    // After release() the unique_ptr no longer frees the drawing.
    out.push_back(std::make_unique<CDragDxf>(FuzzSampleDrawing().release(), CRect(0, 0, 500, -400)));
    out.push_back(std::make_unique<COutputObject>());
    return out;
}
