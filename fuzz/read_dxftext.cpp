// An ASCII DXF file as the program reads it, then drawn and written again.
#include "fuzz/dxf_seed.h"
#include "fuzz/registry.h"

#include "dxf/dxfmessage.h"
#include "gdi/recorddc.h"

#include <cstring>

namespace {

// One message from the DXF code or one exception is enough to make the result false; a message
// alone does not stop the drawing and writing steps.
bool Read(const uint8_t* data, size_t size)
{
    bool whole = true;
    const DxfMessageSink old = DxfSetMessageSink([&](const CString&) { whole = false; });
    size_t at = 0;
    // Hands out the input piece by piece: with 10 bytes left and max 4, the calls give 4, 4, 2 and
    // then 0, the end.
    CDxfReader in([&](char* buf, size_t max) {
        const size_t n = std::min(max, size - at);
        std::memcpy(buf, data + at, n);
        at += n;
        return n;
    });
    CDxf drawing(1.0);
    try {
        drawing.Read(in);
        CRecordDC dc;
        drawing.FitToRect(CRect(0, 0, 1000, -700));
        drawing.Draw(&dc, 0.5);
        CDxfWriter out;
        drawing.Write(out);
        std::unique_ptr<CDxf> part(drawing.SelectByRect(CRect(0, 0, 500, -500), 1.0));
    } catch (CException* e) {
        e->Delete();
        whole = false;
    }
    // The sink refers to the local flag, so the old one must be back before this function returns.
    DxfSetMessageSink(old);
    return whole;
}

std::vector<std::string> Seeds()
{
    CDxfWriter out;
    FuzzSampleDrawing()->Write(out);
    return {out.Bytes()};
}

const FuzzRegistration reg("dxftext", Read, Seeds);

} // namespace
