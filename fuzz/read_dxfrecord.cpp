// DXF drawing records as pictures keep them in page files and clipboard
// data: two in a row, so that the second may refer back to the first.
#include "fuzz/dxf_seed.h"
#include "fuzz/registry.h"

#include "gdi/recorddc.h"

namespace {

bool Read(const uint8_t* data, size_t size)
{
    CDxf first, second;
    const bool whole = FuzzLoad(data, size, [&](CArchive& ar) {
        first.Serialize(ar);
        second.Serialize(ar);
    });
    CRecordDC dc;
    for (CDxf* d : {&first, &second}) {
        d->Draw(&dc, 0.5);
        d->FitToRect(CRect(0, 0, 1000, -700));
        std::unique_ptr<CDxf> copy(d->Copy(1));
    }
    return whole;
}

std::vector<std::string> Seeds()
{
    auto drawing = FuzzSampleDrawing();
    auto other = FuzzSampleDrawing();
    CDxf empty;
    return {FuzzStore([&](CArchive& ar) {
                drawing->Serialize(ar);
                empty.Serialize(ar);
            }),
            FuzzStore([&](CArchive& ar) {
                drawing->Serialize(ar);
                other->Serialize(ar);
            })};
}

const FuzzRegistration reg("dxfrecord", Read, Seeds);

} // namespace
