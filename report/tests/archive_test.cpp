// Stored elements and positions against hand-built bytes, read back equal;
// damaged and foreign records are refused with the German archive message.
#include "report/reportcontent.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "report/tests/bytes.h"

#include <gtest/gtest.h>

#include <memory>

using rt::Bytes;

namespace {

std::string TextBytes()
{
    Bytes b;
    // The text comes before the base part, which is tag, name, kind and the number of children.
    b.NewClass("CReportText").S("System").S("H1").S("Systemdaten").S("TEXT").W(0);
    return b.b;
}

TEST(ReportArchive, TextBeginsWithItsTextAndReadsBackEqual)
{
    CReportText text("H1", "Systemdaten", "System");
    const std::string bytes = rt::Store(&text);
    EXPECT_EQ(bytes, TextBytes());
    std::unique_ptr<CObject> back(rt::Load(bytes, RUNTIME_CLASS(CReportElement)));
    auto* t = dynamic_cast<CReportText*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_strText, "System");
    EXPECT_EQ(t->GetTag(), "H1");
    EXPECT_EQ(t->GetName(), "Systemdaten");
    EXPECT_EQ(t->GetKind(), "TEXT");
    // Storing the object that was read must give the same bytes again, which also covers fields
    // not compared one by one.
    EXPECT_EQ(rt::Store(t), bytes);
}

TEST(ReportArchive, ChartWithTwoLayersStoresFactorTypeLoadCase)
{
    CReportChart chart("Momentenverlauf");
    chart.AddChart("LF 1", "M");
    chart.AddChart("LF 2", "u+w");
    chart.SetScale(50.0);
    Bytes b;
    // The first zero is the count of the empty m_StringList, which keeps its place in the record
    // ahead of the scale and the number of layers.
    b.NewClass("CReportChart").W(0).D(50.0).I(2);
    // Each layer is stored as factor, type, load case, the reverse of AddChart's argument order.
    // AddChart chose the factors: 1 for "M", 10 for "u+w".
    b.D(1.0).S("M").S("LF 1");
    b.D(10.0).S("u+w").S("LF 2");
    b.S("").S("Momentenverlauf").S("CHART").W(0);
    const std::string bytes = rt::Store(&chart);
    EXPECT_EQ(bytes, b.b);
    std::unique_ptr<CObject> back(rt::Load(bytes, RUNTIME_CLASS(CReportElement)));
    auto* c = dynamic_cast<CReportChart*>(back.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->m_Layers.size(), 2u);
    EXPECT_EQ(c->m_Layers[1].m_strLoadCase, "LF 2");
    EXPECT_EQ(c->m_Layers[1].m_strType, "u+w");
    EXPECT_EQ(c->m_Layers[1].m_dFactor, 10.0);
    EXPECT_EQ(c->GetScale(), 50.0);
    EXPECT_EQ(rt::Store(c), bytes);
}

TEST(ReportArchive, TableStoresColumnsButNoRows)
{
    CReportTable table("Balken 3", 3);
    table.AddCol("LF 1", "M", "KNm");
    table.AddCol("LF 1", "w", "mm");
    // A row is put in by hand so that the byte comparison shows rows are left out of the record.
    table.m_Rows.push_back({1.0, {"x"}});
    Bytes b;
    // After the string list's count come the beam index 3 and the column count 2; each column is
    // type, load case, unit.
    b.NewClass("CReportTable").W(0).I(3).I(2);
    b.S("M").S("LF 1").S("KNm");
    b.S("w").S("LF 1").S("mm");
    b.S("").S("Balken 3").S("TABLE").W(0);
    const std::string bytes = rt::Store(&table);
    EXPECT_EQ(bytes, b.b);
    std::unique_ptr<CObject> back(rt::Load(bytes, RUNTIME_CLASS(CReportElement)));
    auto* t = dynamic_cast<CReportTable*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetBeamIndex(), 3);
    ASSERT_EQ(t->m_Columns.size(), 2u);
    EXPECT_EQ(t->m_Columns[1].m_strUnit, "mm");
    EXPECT_TRUE(t->m_Rows.empty());
}

// A position with a root holding a text and a support-reaction element.
Bytes PositionBytes()
{
    // Classes and objects share one numbering in order of appearance, which the back references in
    // the damaged records below depend on.
    Bytes b;
    b.NewClass("CReportPosTramelo").S("frame (Tramelo)").S("/proj/frame_report.htm");
    // class 1, object 2; root: class 3, object 4
    b.NewClass("CReportElement").S("").S("statischer Bericht").S("BODY").W(2);
    // text: class 5, object 6
    b.NewClass("CReportText").S("System").S("H1").S("Systemdaten").S("TEXT").W(0);
    // "Auflagerkräfte" in Windows-1252: class 7, object 8
    b.NewClass("CReportSupportResult").S("LF 1").S("").S("Auflagerkr\xE4" "fte").S("AUFLAGERKRAEFTE").W(0);
    // Document path and style follow the whole tree, so a cut near the end fails after the tree
    // has been read.
    b.S("/proj/frame.wgv").S("bericht.css");
    return b;
}

TEST(ReportArchive, PositionStoresNamePathTreeDocumentAndStyle)
{
    CReportPosTramelo pos("/proj/frame.wgv");
    pos.m_strName = "frame (Tramelo)";
    pos.m_strPath = "/proj/frame_report.htm";
    pos.SetStyle("bericht.css");
    auto* root = new CReportElement("", "BODY", "statischer Bericht");
    root->AddChild(new CReportText("H1", "Systemdaten", "System"));
    // The name is given in UTF-8 (two bytes for the umlaut) but expected as the single byte \xE4,
    // so the comparison also checks the conversion on storing.
    root->AddChild(new CReportSupportResult("Auflagerkr\xC3\xA4" "fte", "LF 1"));
    pos.SetRoot(root);
    const std::string bytes = rt::Store(&pos);
    EXPECT_EQ(bytes, PositionBytes().b);

    std::unique_ptr<CObject> back(rt::Load(bytes, RUNTIME_CLASS(CReportFile)));
    auto* p = dynamic_cast<CReportPosTramelo*>(back.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), "frame (Tramelo)");
    EXPECT_EQ(p->GetFileName(), "/proj/frame_report.htm");
    EXPECT_EQ(p->GetDocumentPath(), "/proj/frame.wgv");
    EXPECT_EQ(p->GetStyle(), "bericht.css");
    // The document's interface is not part of the record; a position that was read has to be
    // attached again.
    EXPECT_FALSE(p->IsAttached());
    ASSERT_NE(p->GetRoot(), nullptr);
    EXPECT_EQ(p->GetRoot()->CountElements(), 3);
    EXPECT_EQ(rt::Store(p), bytes);
}

TEST(ReportArchive, ContentsPageKeepsNameAndPathButNoTexts)
{
    CReportContent page("/proj/inhalt.htm", "Inhalt");
    page.AddPosition("a");
    page.AddPosition("b");
    Bytes b;
    // The zero after the path is the null tag for a page without an element tree; the two added
    // texts leave no trace.
    b.NewClass("CReportContent").S("Inhalt").S("/proj/inhalt.htm").W(0);
    const std::string bytes = rt::Store(&page);
    EXPECT_EQ(bytes, b.b);
    std::unique_ptr<CObject> back(rt::Load(bytes, RUNTIME_CLASS(CReportFile)));
    auto* c = dynamic_cast<CReportContent*>(back.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), "Inhalt");
    EXPECT_TRUE(c->m_Texts.IsEmpty());
}

// ---- damaged and foreign records

struct BadCase {
    const char* name;
    std::string bytes;
    // The class the reader asks for; a record whose class is not derived from it must be refused.
    const CRuntimeClass* expected;
};

// Makes a chain of single children. For depth 3 the elements get the child counts 1, 1, 0: the
// first is written ahead of the loop, the later ones refer back to class number 1.
Bytes Nested(int depth)
{
    Bytes b;
    b.NewClass("CReportElement").S("").S("e").S("BODY").W(1);
    for (int i = 1; i < depth; ++i)
        b.OldClass(1).S("").S("e").S("BODY").W(i + 1 < depth ? 1 : 0);
    // With depth 1 the loop does not run, so the two bytes of the first element's child count are
    // replaced by zero.
    if (depth == 1)
        b.b.resize(b.b.size() - 2), b.W(0);
    return b;
}

std::vector<BadCase> BadCases()
{
    std::vector<BadCase> cases;
    const std::string pos = PositionBytes().b;
    // Five bytes less cuts into "bericht.css", so the tree is complete and has to be released by
    // the failing read.
    cases.push_back({"TruncatedPosition", pos.substr(0, pos.size() - 5), RUNTIME_CLASS(CReportFile)});
    cases.push_back({"TruncatedInTree", pos.substr(0, 70), RUNTIME_CLASS(CReportFile)});
    {
        // a child that is no element: a string list in the child list
        Bytes b;
        b.NewClass("CReportElement").S("").S("r").S("BODY").W(1);
        b.NewClass("CStringList").W(0);
        cases.push_back({"ForeignChild", b.b, RUNTIME_CLASS(CReportElement)});
    }
    {
        // an element as the position's whole record where a position is expected
        cases.push_back({"ElementForPosition", TextBytes(), RUNTIME_CLASS(CReportFile)});
    }
    {
        Bytes b;
        // No class of this name is registered, so the reader cannot create an object for it.
        b.NewClass("CReportGarbage").W(0);
        cases.push_back({"UnknownClass", b.b, RUNTIME_CLASS(CReportElement)});
    }
    {
        Bytes b;
        // The fields are those of a valid text; the schema number 2 is what must cause the
        // refusal.
        b.NewClass("CReportText", 2).S("x").S("").S("").S("TEXT").W(0);
        cases.push_back({"OtherSchema", b.b, RUNTIME_CLASS(CReportElement)});
    }
    {
        Bytes b;
        // Over two thousand million layers are announced and none follow. The reader must end in
        // the archive exception, not in a failed attempt to reserve the memory, which the test
        // would not catch.
        b.NewClass("CReportChart").W(0).D(100.0).I(0x7FFFFFF0);
        cases.push_back({"HugeLayerCount", b.b, RUNTIME_CLASS(CReportElement)});
    }
    {
        Bytes b;
        // Taken as an unsigned size, -3 would become a huge count.
        b.NewClass("CReportTable").W(0).I(1).I(-3);
        cases.push_back({"NegativeColumnCount", b.b, RUNTIME_CLASS(CReportElement)});
    }
    {
        Bytes b;
        // Announces 65520 children with no bytes behind them.
        b.NewClass("CReportElement").S("").S("r").S("BODY").W(0xFFF0);
        cases.push_back({"HugeChildCount", b.b, RUNTIME_CLASS(CReportElement)});
    }
    {
        // a child referring back to its parent
        Bytes b;
        // The 2 is the parent's own object number (its class is 1). Accepting it would close a
        // cycle, and freeing the subtree would reach the same element twice.
        b.NewClass("CReportElement").S("").S("r").S("BODY").W(1).W(2);
        cases.push_back({"ChildIsItsParent", b.b, RUNTIME_CLASS(CReportElement)});
    }
    // One level more than kMaxStoredDepth; SixtyFourLevelsAreRead checks the other side of the
    // limit.
    cases.push_back({"NestedTooDeep", Nested(65).b, RUNTIME_CLASS(CReportElement)});
    return cases;
}

class ReportArchiveDamage : public ::testing::TestWithParam<BadCase> {};

TEST_P(ReportArchiveDamage, IsRefusedWithTheGermanMessage)
{
    CArchiveException* caught = nullptr;
    try {
        std::unique_ptr<CObject> obj(rt::Load(GetParam().bytes, GetParam().expected));
    } catch (CArchiveException* e) {
        // Kept beyond the handler so that a read without an exception shows up as null below.
        // Exceptions of other types are not caught and fail the test.
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    // The text is copied before the exception is deleted.
    const CString text = caught->GetErrorText();
    caught->Delete();
    EXPECT_TRUE(text.Find("Daten") >= 0 || text.Find("Dateiende") >= 0) << text.GetString();
}

// The name becomes part of the test's name, so each case needs a unique one of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReportArchiveDamage, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportArchive, SixtyFourLevelsAreRead)
{
    std::unique_ptr<CObject> obj(rt::Load(Nested(64).b, RUNTIME_CLASS(CReportElement)));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(static_cast<CReportElement*>(obj.get())->CountElements(), 64);
}

TEST(ReportArchive, AFailedPositionReadLeavesThePositionAsItWas)
{
    CReportPosTramelo pos("/a/b.wgv");
    pos.m_strName = "old";
    auto* root = new CReportElement("", "BODY", "statischer Bericht");
    pos.SetRoot(root);
    const std::string bytes = PositionBytes().b;
    // Three bytes less cuts into the style, the last field, so everything else has been read by
    // the time the failure comes.
    const std::string cut = bytes.substr(0, bytes.size() - 3);
    // CMemFile wants a writable buffer, hence the cast; the archive just loads from it. The string
    // must outlive the file.
    CMemFile f(reinterpret_cast<BYTE*>(const_cast<char*>(cut.data())), static_cast<UINT>(cut.size()));
    CArchive ar(&f, CArchive::load);
    // skip the class description as a reader of the position would have
    ar.ReadClass(RUNTIME_CLASS(CReportFile));
    // The archive's exception is a pointer that its catcher has to delete, which EXPECT_THROW
    // would not do; it is deleted inside and replaced by one thrown by value.
    EXPECT_THROW(
        {
            try {
                pos.Serialize(ar);
            } catch (CException* e) {
                e->Delete();
                throw std::runtime_error("archive");
            }
        },
        std::runtime_error);
    EXPECT_EQ(pos.GetName(), "old");
    // Compares the pointer, so a replaced tree with equal content would fail too.
    EXPECT_EQ(pos.GetRoot(), root);
    EXPECT_EQ(pos.GetDocumentPath(), "/a/b.wgv");
}

} // namespace
