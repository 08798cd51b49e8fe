// Archive form of drawings: the bytes of a small drawing, a round trip of
// every entity kind, and damaged records.
#include "dxf/dxf.h"
#include "dxf_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Builds archive records by hand, field by field, so that the tests can also form ones that
// storing would not produce. Values are appended as their bytes lie in memory.
class Bytes {
public:
    Bytes& b(BYTE v) { m_s.push_back(static_cast<char>(v)); return *this; }
    Bytes& w(WORD v) { return raw(&v, 2); }
    Bytes& i(int v) { return raw(&v, 4); }
    Bytes& d(double v) { return raw(&v, 8); }
    Bytes& s(const char* text) { b(static_cast<BYTE>(std::strlen(text))); return raw(text, std::strlen(text)); }
    Bytes& cls(const char* name, WORD schema)
    {
        // A class met for the first time is written as the tag 0xFFFF, its schema and its name. It
        // takes the next index and the object after it the one following; later uses write 0x8000
        // plus the class index.
        w(0xFFFF).w(schema).w(static_cast<WORD>(std::strlen(name)));
        return raw(name, std::strlen(name));
    }
    const std::string& str() const { return m_s; }

private:
    Bytes& raw(const void* p, std::size_t n)
    {
        m_s.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_s;
};

std::string store(CDxf& d)
{
    CMemFile file;
    {
        // The archive is closed before the length is taken, since it buffers and the file would
        // otherwise lack the last bytes.
        CArchive ar(&file, CArchive::store);
        d.Serialize(ar);
        ar.Close();
    }
    const auto n = static_cast<UINT>(file.GetLength());
    std::string bytes(n, '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), n);
    return bytes;
}

// Loads the bytes into a new drawing; false when the archive refused them.
bool load(const std::string& bytes, CDxf& into)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    try {
        CArchive ar(&file, CArchive::load);
        into.Serialize(ar);
        return true;
    } catch (CException* e) {
        // An MFC exception caught by pointer has to be deleted by its catcher. The drawing may be
        // partly filled by now.
        e->Delete();
        return false;
    }
}

Bytes header()
{
    Bytes x;
    // Ends just before the layer count. CObList now has index 1 and the layer list 2, so a first
    // CDxfLayer becomes 3 and its object 4, the numbers the records below refer to.
    x.s("f.dxf").cls("CObList", static_cast<WORD>(RUNTIME_CLASS(CObList)->m_wSchema));
    return x;
}

} // namespace

TEST(DxfArchive, BytesOfASmallDrawing)
{
    CDxf d(1.0);
    d.AddLayer(CString("L"));
    d.AddEntityToAktLayer(new CDxfLine(1, 2, 3, 4, 5, 6));
    // The file name is only set by reading; give it one through a round trip.
    Bytes expected = header();
    expected.w(1).cls("CDxfLayer", 1).s("L").i(0).i(1);
    // 0x8001 names class 1, CObList, again for the entity list. The closing doubles are the two
    // factors, then min x, max x, min y, max y and the scale: 1 to 4 and 2 to 5 for this line.
    expected.w(0x8001).w(1).cls("CDxfLine", 1).s("L").d(1).d(2).d(3).d(4).d(5).d(6);
    expected.d(1).d(1).d(1).d(4).d(2).d(5).d(1).i(0);
    CDxf named;
    ASSERT_TRUE(load(expected.str(), named));
    EXPECT_EQ(named.GetFileName(), "f.dxf");
    EXPECT_EQ(store(named), expected.str());
    // The same drawing made in memory differs only in its file name.
    const std::string mine = store(d);
    // The empty name takes 1 byte, its length, and "f.dxf" takes 6; everything behind them must
    // agree.
    EXPECT_EQ(mine.substr(1), expected.str().substr(6));
}

TEST(DxfArchive, RoundTripOfEveryKind)
{
    CDxf d(100.0);
    d.SetCurFaktor(2.0);
    d.SetScale(0.5);
    d.AddLayer(34851);
    d.AddEntityToAktLayer(new CDxfLine(1, 2, 3, 4, 5, 6));
    d.AddEntityToAktLayer(new CDxfCircle(1, 2, 3, 4));
    d.AddEntityToAktLayer(new CDxfArc(1, 2, 3, 4, 5, 6));
    auto* point = new CDxfPoint(1, 2, 3);
    point->m_dAngle = 45;
    d.AddEntityToAktLayer(point);
    d.AddEntityToAktLayer(new CDxfVertex(1, 2, 3, 7));
    d.AddEntityToAktLayer(new CDxfRectangle(1, 2, 3, 4, 1));
    d.AddEntityToAktLayer(new CDxfText(1, 2, 3, 4, 30, CString("Stütze")));
    auto* poly = new CDxfPolyline(1);
    poly->AddVertex(-1, -2, 0);
    poly->AddVertex(10, 20, 0);
    d.AddEntityToAktLayer(poly);
    d.AddEntityToAktLayer(new CDxfDimension);
    d.AddLayer(CString("aus"))->Activate(0);
    // The odd name is set after adding because AddEntityToAktLayer overwrites an entity's layer
    // name with that of the current layer.
    auto* odd = new CDxfLine;
    d.AddEntityToAktLayer(odd);
    odd->SetLayer(CString("0\n")); // archives keep the bytes of names

    const std::string bytes = store(d);
    CDxf back;
    ASSERT_TRUE(load(bytes, back));
    // Storing the loaded drawing again compares the whole record at once; the checks below then
    // look at single fields.
    EXPECT_EQ(store(back), bytes);
    EXPECT_EQ(back.GetOrgFaktor(), 100.0);
    EXPECT_EQ(back.GetCurFaktor(), 2.0);
    EXPECT_EQ(back.GetScale(), 0.5);
    EXPECT_DOUBLE_EQ(back.GetMaxX(), d.GetMaxX());
    EXPECT_EQ(back.GetAktLayer(), nullptr);
    ASSERT_EQ(back.GetInfo(2997), 2);
    CDxfLayer* first = back.GetLayer(0);
    EXPECT_EQ(first->GetName(), "unbenannt");
    EXPECT_EQ(first->GetLayerID(), 34851);
    EXPECT_EQ(first->GetDefaultPenObject(), nullptr) << "pens are not stored";
    EXPECT_FALSE(back.GetLayer(1)->IsActive());
    EXPECT_EQ(back.GetLayer(1)->GetEntity(0)->GetLayer(), "0\n");
    const char* types[] = {"Line", "Circle", "Arc", "Point", "Vertex", "keines", "Text", "Polyline", "Dimension"};
    ASSERT_EQ(first->GetEntityCount(), 9);
    // The rectangle answers "keines", as the base class does, so the type name alone cannot show
    // that the right class was created.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(first->GetEntity(i)->GetTyp(), types[i]);
        EXPECT_EQ(first->GetEntity(i)->GetRuntimeClass(), d.GetLayer(0)->GetEntity(i)->GetRuntimeClass());
    }
    auto* text = static_cast<CDxfText*>(first->GetEntity(6));
    EXPECT_EQ(text->m_strText, "Stütze");
    EXPECT_EQ(text->m_dRotation, 30.0);
    EXPECT_EQ(text->m_dHeight, 4.0);
    EXPECT_EQ(static_cast<CDxfPoint*>(first->GetEntity(3))->m_dAngle, 45.0);
    EXPECT_EQ(static_cast<CDxfVertex*>(first->GetEntity(4))->m_nFlag, 7);
    EXPECT_EQ(static_cast<CDxfRectangle*>(first->GetEntity(5))->m_nFill, 1);
    auto* backPoly = static_cast<CDxfPolyline*>(first->GetEntity(7));
    ASSERT_EQ(backPoly->GetVertexCount(), 2);
    EXPECT_EQ(backPoly->GetVertex(1)->m_dY, 20.0);
    EXPECT_EQ(backPoly->m_nFlags, 1);
    EXPECT_EQ(backPoly->GetMinX(), -1.0);
    // A loaded layer has no default pen and is written with colour "0".
    CDxfWriter out;
    back.Write(out);
    EXPECT_NE(out.Bytes().find("unbenannt\r\n 62\r\n0\r\n"), std::string::npos);
}

TEST(DxfArchive, TruncatedRecordsAreRefused)
{
    CDxf d(1.0);
    d.AddLayer(CString("L"));
    d.AddEntityToAktLayer(new CDxfText(1, 2, 3, 4, 5, CString("t")));
    auto* poly = new CDxfPolyline(0);
    poly->AddVertex(1, 1, 0);
    d.AddEntityToAktLayer(poly);
    const std::string bytes = store(d);
    // Each proper prefix is tried, up to one byte short of the end: the spare field closing the
    // record is read too, so even that cut must fail.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CDxf back;
        EXPECT_FALSE(load(bytes.substr(0, n), back)) << n;
        // The drawing must still answer, and be destroyed, after a read that stopped halfway.
        EXPECT_GE(back.GetInfo(2997), 0);
    }
}

TEST(DxfArchive, ObjectsNamedTwiceAreRefused)
{
    // The same layer twice in the list would be deleted twice.
    Bytes twice = header();
    // The last w(4) is a back reference to the first layer, which comes after CObList 1, the list
    // 2 and CDxfLayer 3.
    twice.w(2).cls("CDxfLayer", 1).s("L").i(0).i(1).w(0x8001).w(0).w(4);
    twice.d(1).d(1).d(0).d(0).d(0).d(0).d(1).i(0);
    CDxf a;
    EXPECT_FALSE(load(twice.str(), a));
    EXPECT_EQ(a.GetInfo(2997), 0);

    // A layer whose entity list is the layer list itself.
    Bytes loop = header();
    loop.w(1).cls("CDxfLayer", 1).s("L").i(0).i(1).w(2);
    loop.d(1).d(1).d(0).d(0).d(0).d(0).d(1).i(0);
    CDxf b;
    EXPECT_FALSE(load(loop.str(), b));

    // An entity list holding a layer.
    Bytes wrong = header();
    // 0x8003 is the class CDxfLayer, so the inner list's one element is a well-formed layer M,
    // refused because a layer is no entity.
    wrong.w(1).cls("CDxfLayer", 1).s("L").i(0).i(1).w(0x8001).w(1).w(0x8003).s("M").i(0).i(1).w(0);
    wrong.d(1).d(1).d(0).d(0).d(0).d(0).d(1).i(0);
    CDxf c;
    EXPECT_FALSE(load(wrong.str(), c));
}

TEST(DxfArchive, MissingListsBecomeEmptyOnes)
{
    Bytes none;
    // The 0 in place of the layer list is a null reference; AddLayer below needs a list, so
    // reading has to leave an empty one.
    none.s("").w(0).d(1).d(1).d(0).d(0).d(0).d(0).d(1).i(0);
    CDxf d;
    ASSERT_TRUE(load(none.str(), d));
    EXPECT_EQ(d.GetInfo(2997), 0);
    EXPECT_NE(d.AddLayer(CString("x")), nullptr);

    Bytes noEntities = header();
    noEntities.w(1).cls("CDxfLayer", 1).s("L").i(0).i(1).w(0);
    noEntities.d(1).d(1).d(0).d(0).d(0).d(0).d(1).i(0);
    CDxf e;
    ASSERT_TRUE(load(noEntities.str(), e));
    e.GetLayer(0)->AddEntity(new CDxfLine);
    EXPECT_EQ(e.GetInfo(2998), 1);
}

TEST(DxfArchive, ThroughAnObjectReference)
{
    CDxf d(1.0);
    d.AddLayer(CString("L"));
    d.AddEntityToAktLayer(new CDxfArc(0, 0, 0, 1, 0, 180));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Written as an object, the drawing carries its class name, from which ReadObject creates
        // it; the caller owns the result.
        ar << static_cast<const CObject*>(&d);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> obj(ar.ReadObject(RUNTIME_CLASS(CDxf)));
    ASSERT_NE(obj, nullptr);
    auto* back = static_cast<CDxf*>(obj.get());
    ASSERT_EQ(back->GetInfo(2998), 1);
    EXPECT_EQ(back->GetLayer(0)->GetEntity(0)->GetRuntimeClass(), RUNTIME_CLASS(CDxfArc));
}
