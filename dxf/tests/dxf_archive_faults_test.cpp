// Damaged drawing records that once broke the reader: lists that name
// themselves or objects of another drawing, lists that fail after some
// elements, and deep nesting. Each is refused with the archive exception; the
// sanitizer build checks that nothing leaks and nothing is freed twice.
#include "dxf/dxf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

const WORD kListSchema = static_cast<WORD>(RUNTIME_CLASS(CObList)->m_wSchema);

class Bytes {
public:
    Bytes& w(WORD v) { return raw(&v, 2); }
    Bytes& i(int v) { return raw(&v, 4); }
    Bytes& d(double v) { return raw(&v, 8); }
    Bytes& s(const char* text)
    {
        const char n = static_cast<char>(std::strlen(text));
        m_s.push_back(n);
        return raw(text, std::strlen(text));
    }
    Bytes& cls(const char* name, WORD schema)
    {
        w(0xFFFF).w(schema).w(static_cast<WORD>(std::strlen(name)));
        return raw(name, std::strlen(name));
    }
    // The factors, extents, scale and spare field closing a drawing.
    Bytes& tail() { return d(1).d(1).d(0).d(10).d(0).d(10).d(1).i(0); }
    const std::string& str() const { return m_s; }

private:
    Bytes& raw(const void* p, std::size_t n)
    {
        m_s.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_s;
};

// Indexes of a drawing read first in an archive: CObList 1, the layer list 2,
// CDxfLayer 3, the first layer 4, its entity list 5.
Bytes Drawing()
{
    Bytes b;
    b.s("a.dxf").cls("CObList", kListSchema);
    return b;
}

// The archive exception's cause; -1 when the read succeeds.
int LoadCause(const std::string& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        read(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

int LoadDrawing(const std::string& bytes)
{
    CDxf d;
    const int cause = LoadCause(bytes, [&](CArchive& ar) { d.Serialize(ar); });
    EXPECT_GE(d.GetLayerCount(), 0);
    return cause;
}

} // namespace

TEST(DxfArchiveFaults, BackReferenceToTheListBeingReadIsNoSecondOwner)
{
    // The layer list holding itself.
    EXPECT_EQ(LoadDrawing(Drawing().w(1).w(2).tail().str()), CArchiveException::badIndex);
    // A layer whose entity list is the layer list still being read.
    EXPECT_EQ(LoadDrawing(Drawing().w(1).cls("CDxfLayer", 1).s("L").i(0).i(1).w(2).tail().str()),
              CArchiveException::badIndex);
    // A polyline (CDxfPolyline 6, the line 7) whose vertex list is the
    // entity list holding the polyline.
    Bytes poly = Drawing();
    poly.w(1).cls("CDxfLayer", 1).s("L").i(0).i(1).w(0x8001).w(1).cls("CDxfPolyline", 1).s("L");
    poly.d(0).d(1).d(0).d(1).i(0).w(5);
    EXPECT_EQ(LoadDrawing(poly.tail().str()), CArchiveException::badIndex);
}

TEST(DxfArchiveFaults, ASecondPictureCannotTakeObjectsOfTheFirst)
{
    // Two drawings in one archive, as two pictures of a page file or of
    // clipboard data; the second names the first's layer (4), then its list
    // (2).
    Bytes first = Drawing();
    first.w(1).cls("CDxfLayer", 1).s("L").i(0).i(1).w(0x8001).w(0).tail();
    for (WORD taken : {WORD(4), WORD(2)}) {
        SCOPED_TRACE(taken);
        Bytes second;
        if (taken == 4)
            second.s("b.dxf").w(0x8001).w(1).w(taken).tail();
        else
            second.s("b.dxf").w(taken).tail();
        CDxf a, b;
        const int cause = LoadCause(first.str() + second.str(), [&](CArchive& ar) {
            a.Serialize(ar);
            b.Serialize(ar);
        });
        EXPECT_EQ(cause, CArchiveException::badIndex);
        EXPECT_EQ(b.GetLayerCount(), 0);
        // The first drawing keeps what it read, whole.
        ASSERT_EQ(a.GetLayerCount(), 1);
        EXPECT_EQ(a.GetLayer(0)->GetName(), CString("L"));
        a.GetLayer(0)->AddEntity(new CDxfLine(0, 0, 0, 1, 1, 0));
        EXPECT_EQ(a.GetLayer(0)->GetEntityCount(), 1);
    }
}

TEST(DxfArchiveFaults, ALayerListFailingAtAnyElementFreesTheLayersBeforeIt)
{
    // Three layers, each with a line; layer `broken` names a class never
    // written for its line (none: all read). Leaks show in the sanitizer
    // build.
    for (int broken = -1; broken < 3; ++broken) {
        SCOPED_TRACE(broken);
        Bytes b = Drawing();
        b.w(3);
        for (int k = 0; k < 3; ++k) {
            if (k == 0)
                b.cls("CDxfLayer", 1);
            else
                b.w(0x8003);
            b.s("L").i(k).i(1).w(0x8001).w(1);
            if (k == broken)
                b.w(0x8055);
            else if (k == 0)
                b.cls("CDxfLine", 1);
            else
                b.w(0x8006);
            b.s("L").d(0).d(0).d(0).d(1).d(1).d(0);
        }
        b.tail();
        if (broken >= 0) {
            EXPECT_EQ(LoadDrawing(b.str()), CArchiveException::badIndex);
            continue;
        }
        CDxf d;
        ASSERT_EQ(LoadCause(b.str(), [&](CArchive& ar) { d.Serialize(ar); }), -1);
        EXPECT_EQ(d.GetLayerCount(), 3);
        EXPECT_EQ(d.GetLayer(2)->GetEntityCount(), 1);
    }
}

namespace {

struct DepthCase {
    const char* name;
    int depth;
};

class DxfNesting : public testing::TestWithParam<DepthCase> {};

} // namespace

// Lists nested in the drawing's layer list: no layer, so refused at any
// depth, and never by running out of stack.
TEST_P(DxfNesting, NestedListsInADrawingRecordAreRefused)
{
    Bytes b = Drawing();
    for (int i = 1; i < GetParam().depth; ++i)
        b.w(1).w(0x8001);
    b.w(0).tail();
    EXPECT_EQ(LoadDrawing(b.str()), CArchiveException::badClass);
}

INSTANTIATE_TEST_SUITE_P(Depths, DxfNesting,
                         testing::Values(DepthCase{"Depth10", 10}, DepthCase{"Depth255", 255},
                                         DepthCase{"Depth256", 256}, DepthCase{"Depth257", 257},
                                         DepthCase{"Depth100000", 100000}),
                         [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });
