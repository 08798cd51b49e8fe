// Reading ASCII DXF files, sound and damaged.
#include "dxf/dxf.h"
#include "dxf_test_util.h"

#include <gtest/gtest.h>

namespace {

// Group codes stand right-aligned in three characters and alternate with their values. The line
// runs from (1, 2, 0) to (3, 4, 0), which fixes the extents checked later: largest X 3, smallest Y
// 2.
const std::vector<std::string> kLine = {"  0", "LINE", "  8", "L1", " 10", "1.0", " 20", "2.0", " 30", "0.0",
                                        " 11", "3.0", " 21", "4.0", " 31", "0.0"};

// The body must bring whole code and value pairs when the closing codes are to follow. With end
// false nothing is appended, so the input breaks off wherever the body does.
std::vector<std::string> entities(std::vector<std::string> body, bool end = true)
{
    std::vector<std::string> lines = {"  0", "SECTION", "  2", "ENTITIES"};
    lines.insert(lines.end(), body.begin(), body.end());
    if (end)
        lines.insert(lines.end(), {"  0", "ENDSEC", "  0", "EOF"});
    return lines;
}

// Owns the drawing. Layers and entities fetched from it are raw pointers, so the Read has to stay
// in scope while a test uses them.
struct Read {
    std::unique_ptr<CDxf> dxf;
    std::vector<std::string> messages;
};

Read readText(const std::string& name, const std::string& text)
{
    const std::string path = WriteTestFile(name, text);
    // The capture has to stand before the drawing is built, because the constructor does the
    // reading and reports its errors then.
    MessageCapture capture;
    Read r;
    r.dxf = std::make_unique<CDxf>(CString(path.c_str()));
    r.messages = capture.messages;
    return r;
}

// Null for a missing layer, an empty layer or a first entity of another type, so one ASSERT_NE in
// the caller covers all three.
CDxfLine* firstLine(const CDxf& d)
{
    CDxfLayer* layer = d.GetLayer(0);
    return layer ? dynamic_cast<CDxfLine*>(layer->GetEntity(0)) : nullptr;
}

} // namespace

TEST(DxfReader, LineWithEitherLineEnd)
{
    for (const char* end : {"\n", "\r\n"}) {
        // A carriage return left on a value would show in the layer name below, as "L1\r" is not
        // "L1".
        const Read r = readText("line.dxf", JoinLines(entities(kLine), end));
        EXPECT_TRUE(r.messages.empty());
        CDxfLine* line = firstLine(*r.dxf);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetLayer(), "L1");
        EXPECT_DOUBLE_EQ(line->X0(), 1.0);
        EXPECT_DOUBLE_EQ(line->Y1(), 4.0);
        EXPECT_DOUBLE_EQ(r.dxf->GetMaxX(), 3.0);
        EXPECT_DOUBLE_EQ(r.dxf->GetMinY(), 2.0);
        EXPECT_EQ(r.dxf->GetLayer(), r.dxf->GetLayer(0)) << "no current layer: the first";
        EXPECT_EQ(r.dxf->GetAktLayer(), nullptr);
    }
}

TEST(DxfReader, OtherSectionsAndUnknownEntitiesContributeNothing)
{
    // Leer is declared in the TABLES section and the block names layer 0, yet neither may create a
    // layer in the drawing.
    std::vector<std::string> lines = {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009",
                                      "  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2",
                                      "LAYER", " 70", "1", "  0", "LAYER", "  2", "Leer", " 62", "7", "  0", "ENDTAB",
                                      "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  8", "0",
                                      "  0", "ENDBLK", "  0", "ENDSEC"};
    // The codes of the INSERT, its layer and its X of 5.0 among them, must be passed over up to
    // the next 0 code, or they would leak into the drawing.
    const auto body = entities({"  0", "INSERT", "  8", "Ins", "  2", "B", " 10", "5.0", "  0", "LINE", "  8",
                                "L1", " 10", "1.0", " 11", "2.0"});
    lines.insert(lines.end(), body.begin(), body.end());
    const Read r = readText("sections.dxf", JoinLines(lines));
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.dxf->GetInfo(2997), 1);
    EXPECT_EQ(r.dxf->GetInfo(2998), 1);
    EXPECT_EQ(r.dxf->GetLayer(CString("Leer")), nullptr);
    EXPECT_EQ(r.dxf->GetLayer(CString("Ins")), nullptr);
}

TEST(DxfReader, EntityWithoutLayerLandsOnLayerZero)
{
    const Read r = readText("nolayer.dxf", JoinLines(entities({"  0", "POINT", " 10", "1.0"})));
    ASSERT_NE(r.dxf->GetLayer(CString("0")), nullptr);
    EXPECT_EQ(r.dxf->GetLayer(CString("0"))->GetEntityCount(), 1);
}

TEST(DxfReader, PolylineTakesItsVerticesAndTheLayerAfterSeqend)
{
    // Up to SEQEND the two vertices belong to the polyline. The code 8 after SEQEND still does, so
    // Q replaces P. The next 0 code ends it, which leaves the third VERTEX to stand alone on V.
    const Read r = readText(
        "poly.dxf",
        JoinLines(entities({"  0", "POLYLINE", "  8", "P", " 66", "1", " 70", "1", "  0", "VERTEX", "  8", "P",
                            " 10", "1.0", " 20", "2.0", "  0", "VERTEX", "  8", "P", " 10", "-3.0", " 20", "5.0", " 70",
                            "32", "  0", "SEQEND", "  8", "Q", "  0", "VERTEX", "  8", "V", " 10", "7.0"})));
    EXPECT_TRUE(r.messages.empty());
    CDxfLayer* q = r.dxf->GetLayer(CString("Q"));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->GetEntityCount(), 1);
    auto* poly = dynamic_cast<CDxfPolyline*>(q->GetEntity(0));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nFlags, 1);
    EXPECT_EQ(poly->m_nVerticesFollow, 1);
    ASSERT_EQ(poly->GetVertexCount(), 2);
    EXPECT_EQ(poly->GetVertex(1)->m_nFlag, 32);
    EXPECT_DOUBLE_EQ(poly->GetMinX(), -3.0);
    EXPECT_DOUBLE_EQ(poly->GetMaxY(), 5.0);
    EXPECT_EQ(r.dxf->GetLayer(CString("P")), nullptr) << "the layer after SEQEND names the polyline";
    // A vertex outside a polyline is an entity of its own.
    ASSERT_NE(r.dxf->GetLayer(CString("V")), nullptr);
    EXPECT_EQ(r.dxf->GetLayer(CString("V"))->GetEntity(0)->GetTyp(), "Vertex");
}

TEST(DxfReader, TextAndDimension)
{
    const std::string longText(300, 'T');
    const Read r = readText(
        "text.dxf", JoinLines(entities({"  0", "TEXT", "  8", "T", "  1", longText, "  7", "STANDARD", " 10", "100.0",
                                        " 20", "200.0", " 40", "3.5", " 50", "90", " 72", "1", "  0", "DIMENSION",
                                        "  8", "T", "  2", "*D1", " 10", "150.0", " 20", "250.0", " 70", "1"})));
    EXPECT_TRUE(r.messages.empty());
    CDxfLayer* t = r.dxf->GetLayer(CString("T"));
    ASSERT_NE(t, nullptr);
    auto* text = dynamic_cast<CDxfText*>(t->GetEntity(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_strText.str(), longText) << "long values are read whole";
    EXPECT_DOUBLE_EQ(text->m_dRotation, 90.0);
    auto* dim = dynamic_cast<CDxfDimension*>(t->GetEntity(1));
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->m_dX[0], 150.0);
    EXPECT_EQ(dim->m_nType, 1);
    // The dimension widens the extents to take in the origin.
    EXPECT_DOUBLE_EQ(r.dxf->GetMinX(), 0.0);
    EXPECT_DOUBLE_EQ(r.dxf->GetMinY(), 0.0);
    // A text counts as wide as its number of characters times its height, and the rotation of 90
    // degrees does not change that: 100 + 300 * 3.5 = 1150. The dimension's X of 150 lies within.
    EXPECT_DOUBLE_EQ(r.dxf->GetMaxX(), 100.0 + 300 * 3.5);
}

TEST(DxfReader, CodesNotRightAlignedAreReportedOnce)
{
    // The codes are "0" instead of "  0" throughout. A reader that complained line by line would
    // give a flood of messages here.
    std::vector<std::string> lines = {"0", "SECTION", "2", "ENTITIES"};
    for (int i = 0; i < 500; ++i)
        lines.insert(lines.end(), {"0", "LINE", "8", "A", "10", "1.0"});
    lines.insert(lines.end(), {"0", "ENDSEC", "0", "EOF"});
    const Read r = readText("unaligned.dxf", JoinLines(lines));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Fehler in DXF - keine Section");
    EXPECT_EQ(r.dxf->GetInfo(2997), 0);
}

TEST(DxfReader, TruncatedFileKeepsWhatWasRead)
{
    std::vector<std::string> body = kLine;
    // The last code 10 has no value and no ENDSEC follows. The circle just begun is kept all the
    // same, which makes two entities with the line.
    body.insert(body.end(), {"  0", "CIRCLE", "  8", "L1", " 10"});
    const Read r = readText("truncated.dxf", JoinLines(entities(body, false)));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Fehler in DXF - kein Entityende");
    EXPECT_EQ(r.dxf->GetInfo(2998), 2);
}

TEST(DxfReader, UnterminatedSectionsAreReported)
{
    const struct {
        const char* section;
        const char* message;
    } cases[] = {{"HEADER", "Fehler in DXF - kein Headerende"},  {"TABLES", "Fehler in DXF - kein Tableende"},
                 {"BLOCKS", "Fehler in DXF - kein Blockende"},   {"CLASSES", "Fehler in DXF - kein Classesende"},
                 {"OBJECTS", "Fehler in DXF - kein Objectsende"}};
    for (const auto& c : cases) {
        // The section breaks off on a 0 code without a value, so its ENDSEC is never found.
        const Read r = readText("open.dxf", JoinLines({"  0", "SECTION", "  2", c.section, "  9", "$X", "  0"}));
        ASSERT_EQ(r.messages.size(), 1u) << c.section;
        EXPECT_EQ(r.messages[0], c.message);
    }
    // Code 3 stands where the section name needs code 2.
    const Read bad = readText("badsec.dxf", JoinLines({"  0", "SECTION", "  3", "ENTITIES", "  0", "EOF"}));
    ASSERT_EQ(bad.messages.size(), 1u);
    EXPECT_EQ(bad.messages[0], "Fehler in DXF - falsche Section");
    // Here LINE stands where a group code belongs, which ends the input with a message of its own.
    const Read noEntry = readText("noentry.dxf", JoinLines({"  0", "SECTION", "  2", "ENTITIES", "LINE"}));
    ASSERT_EQ(noEntry.messages.size(), 1u);
    EXPECT_EQ(noEntry.messages[0], "Kein gueltiger Eintrag.\n Die Eingabe wird abgebrochen");
}

TEST(DxfReader, FileWithoutEofEndsQuietly)
{
    // The one section is closed, so the missing EOF alone is no error.
    const Read r = readText("noeof.dxf", JoinLines({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC"}));
    EXPECT_TRUE(r.messages.empty());
}

TEST(DxfReader, UnreadableAndHugeNumbersAreZero)
{
    // 1e999 and -1e400 overflow a double, abc and the empty value hold no number, and nan and inf
    // are refused: they read as 0. 12.5xyz keeps its leading 12.5.
    const Read r = readText("numbers.dxf",
                            JoinLines(entities({"  0", "LINE", "  8", "N", " 10", "abc", " 20", "1e999", " 30",
                                                "-1e400", " 11", "nan", " 21", "12.5xyz", " 31", "", "  0", "VERTEX",
                                                "  8", "N", " 70", "99999999999999", " 10", "inf"})));
    EXPECT_TRUE(r.messages.empty());
    CDxfLayer* n = r.dxf->GetLayer(CString("N"));
    ASSERT_NE(n, nullptr);
    auto* line = dynamic_cast<CDxfLine*>(n->GetEntity(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->X0(), 0.0);
    EXPECT_EQ(line->Y0(), 0.0);
    EXPECT_EQ(line->Z0(), 0.0);
    EXPECT_EQ(line->X1(), 0.0);
    EXPECT_EQ(line->Y1(), 12.5);
    EXPECT_EQ(line->Z1(), 0.0);
    auto* vertex = dynamic_cast<CDxfVertex*>(n->GetEntity(1));
    ASSERT_NE(vertex, nullptr);
    // 99999999999999 does not fit a 32-bit int; it becomes 0 and is not cut to some other flag
    // value.
    EXPECT_EQ(vertex->m_nFlag, 0);
    EXPECT_EQ(vertex->m_dX, 0.0);
}

TEST(DxfReader, GarbageAndEmptyFilesDoNotHang)
{
    std::string garbage = "AutoCAD Binary DXF\r\n\x1a";
    // The length is given because the literal starts with a zero byte and would otherwise count as
    // empty.
    garbage += std::string("\0\0\xff\xfe", 4);
    // 37 is odd, so the first 256 rounds reach all 256 byte values, line ends and zero bytes
    // included, and the input is the same on each run.
    for (int i = 0; i < 1000; ++i)
        garbage += static_cast<char>((i * 37) % 256);
    const Read g = readText("garbage.dxf", garbage);
    EXPECT_EQ(g.messages.size(), 1u);
    EXPECT_EQ(g.dxf->GetInfo(2997), 0);
    const Read e = readText("empty.dxf", "");
    EXPECT_TRUE(e.messages.empty());
    // A polyline that never finds SEQEND swallows the rest, and still ends.
    const Read p = readText("openpoly.dxf", JoinLines(entities({"  0", "POLYLINE", "  8", "P", "  0", "LINE"})));
    // The polyline also swallows the ENDSEC and EOF appended by entities(), hence the message. The
    // LINE does not count as an entity.
    EXPECT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.dxf->GetInfo(2998), 1);
}

TEST(DxfReader, VeryLongLinesAreNotSplit)
{
    // A code line padded far beyond the old 78-character limit stays one line.
    const std::string longLayer(5000, 'L');
    const Read r = readText("long.dxf", JoinLines(entities({"  0", "POINT", "  8", longLayer, " 10", "2.0"})));
    // If the value were split, its remainder would be read as the next group code and the pairs
    // would fall out of step.
    EXPECT_TRUE(r.messages.empty());
    ASSERT_NE(r.dxf->GetLayer(CString(longLayer)), nullptr);
    EXPECT_EQ(r.dxf->GetInfo(2998), 1);
}

TEST(DxfReader, MissingFileIsReportedNotThrown)
{
    MessageCapture capture;
    const CString path(TestPath("fehlt.dxf").c_str());
    CDxf d(path);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_NE(capture.messages[0].find("kann nicht"), std::string::npos);
    // The object stays usable and keeps the name though nothing was read. For the extents only the
    // difference is compared, as an empty drawing promises a size of zero and no particular
    // corner.
    EXPECT_EQ(d.GetFileName(), path);
    EXPECT_EQ(d.GetInfo(2997), 0);
    EXPECT_EQ(d.GetMaxX() - d.GetMinX(), 0.0);
}
