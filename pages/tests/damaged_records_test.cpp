// Page records that once broke the reader: stored coordinates whose sums
// overflowed when drawn, and clipboard data whose second picture took the
// first one's objects. Refused with the archive exception; the sanitizer
// build checks that nothing leaks or is freed twice, and that drawing what
// was read stays within int.
#include "pages/dragdxf.h"
#include "pages/footer.h"
#include "pages/header.h"
#include "pages/outputobject.h"
#include "pages/pagelayout.h"
#include "pages/tests/output_bytes.h"

#include "dxf/dxf.h"
#include "gdi/recorddc.h"

#include <gtest/gtest.h>

#include <memory>

using namespace outtest;

namespace {

const unsigned kListSchema = RUNTIME_CLASS(CObList)->m_wSchema;
constexpr long kMax = PAGES_MAX_COORD;

B HeaderRecord(long top, long left, long right, long bottom)
{
    B b;
    b.cls("CHeader").i32(1).i32(top).i32(left).i32(right).i32(bottom);
    return b;
}

} // namespace

TEST(DamagedRecords, HeaderCoordinatesBeyondThePageAreRefused)
{
    // Left and right near INT_MAX: their sum overflowed when the header was
    // drawn.
    EXPECT_EQ(LoadObject(HeaderRecord(-5, 0x7FFFFFF0, 0x7FFFFFF0, -150).b), nullptr);
    EXPECT_EQ(LoadObject(HeaderRecord(-5, 5, kMax + 1, -150).b), nullptr);
    EXPECT_EQ(LoadObject(HeaderRecord(-kMax - 1, 5, 1745, -150).b), nullptr);

    // At the limit the header is read and drawn, at every factor.
    std::unique_ptr<CObject> obj(LoadObject(HeaderRecord(-kMax, kMax, kMax, kMax).b));
    auto* header = dynamic_cast<CHeader*>(obj.get());
    ASSERT_NE(header, nullptr);
    CRecordDC dc;
    for (double f : {0.1, 1.0, 3.0})
        EXPECT_TRUE(header->Draw(&dc, f, 0));
}

TEST(DamagedRecords, FooterAndLayoutCoordinatesBeyondThePageAreRefused)
{
    B footer;
    footer.cls("CFooter").str("Fuß").i32(-2500).i32(-0x7FFFFFF0).i32(0x7FFFFFF0).i32(-2650);
    EXPECT_EQ(LoadObject(footer.b), nullptr);
    B layout;
    layout.cls("CPageLayout").i32(0x7FFFFFFF).i32(2870).i32(200).i32(100).i32(50).i32(100);
    EXPECT_EQ(LoadObject(layout.b), nullptr);
    B fine;
    fine.cls("CPageLayout").i32(2000).i32(2870).i32(200).i32(100).i32(50).i32(100);
    std::unique_ptr<CObject> back(LoadObject(fine.b));
    EXPECT_NE(dynamic_cast<CPageLayout*>(back.get()), nullptr);
}

namespace {

// A DXF picture's own fields, then its drawing in place.
B& PictureFields(B& b)
{
    return b.rect(0, 0, 100, -100).str("").str("").str("").i32(0).i32(0);
}

B& DrawingTail(B& b) { return b.f64(1).f64(1).f64(0).f64(10).f64(0).f64(10).f64(1).i32(0); }

} // namespace

TEST(DamagedRecords, ClipboardPicturesCannotShareDrawingObjects)
{
    // Indexes: CDragDxf 1, picture 2, CObList 3, its layer list 4,
    // CDxfLayer 5, layer 6, entity list 7; second picture 8, its list 9.
    B b;
    b.u16(2);
    PictureFields(b.cls("CDragDxf")).str("a.dxf").cls("CObList", kListSchema).u16(1);
    b.cls("CDxfLayer").str("L").i32(0).i32(1).u16(0x8003).u16(0);
    DrawingTail(b);
    B good = b;
    PictureFields(good.u16(0x8001)).str("b.dxf").u16(0x8003).u16(0);
    DrawingTail(good);
    PictureFields(b.u16(0x8001)).str("b.dxf").u16(0x8003).u16(1).u16(6); // the first picture's layer
    DrawingTail(b);

    CObjectWrapper wrapper;
    int cause = -1;
    try {
        Load(b.b, [&](CArchive& ar) { wrapper.Serialize(ar); });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badIndex);
    EXPECT_EQ(wrapper.NumObjects(), 0);

    // The same data with a drawing of its own in the second picture.
    CObjectWrapper both;
    Load(good.b, [&](CArchive& ar) { both.Serialize(ar); });
    ASSERT_EQ(both.NumObjects(), 2);
    std::unique_ptr<COutputObject> one(both.GetObject(0)), two(both.GetObject(1));
    auto* first = dynamic_cast<CDragDxf*>(one.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetDxf(), nullptr);
    EXPECT_EQ(first->GetDxf()->GetLayerCount(), 1);
}
