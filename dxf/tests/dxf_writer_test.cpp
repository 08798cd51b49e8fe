// The DXF text written for a drawing, compared line by line with the
// expected file, and read back.
#include "dxf/dxf.h"
#include "dxf_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Group codes are padded to three characters as the writer puts them out, and coordinates come in
// as finished text, so number formatting is checked too. Both z values are fixed at zero.
std::vector<std::string> lineEntity(const char* layer, const char* x0, const char* y0, const char* x1,
                                    const char* y1)
{
    return {"  0", "LINE", "  8", layer, " 10", x0, " 20", y0, " 30", "0.000000",
            " 11", x1, " 21", y1, " 31", "0.000000"};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

// A drawing with every entity kind on one layer, a recorded layer with a
// default pen and an inactive layer.
std::unique_ptr<CDxf> everyKind()
{
    auto d = std::make_unique<CDxf>(1.0);
    d->AddLayer(CString("Bauteile"));
    // Entities go to the layer added last, so the order of the AddLayer calls below decides which
    // layer each one lands on.
    d->AddEntityToAktLayer(new CDxfLine(0, 0, 0, 1.5, -0.25, 0));
    d->AddEntityToAktLayer(new CDxfCircle(2, 3, 0, 1));
    d->AddEntityToAktLayer(new CDxfArc(0, 0, 0, 2, 0, 90));
    d->AddEntityToAktLayer(new CDxfPoint(4, 5, 0));
    d->AddEntityToAktLayer(new CDxfVertex(6, 7, 0, 1));
    d->AddEntityToAktLayer(new CDxfRectangle(0, 10, 20, 0, 1));
    d->AddEntityToAktLayer(new CDxfText(1, 2, 0, 2.5, 0, CString("Maß")));
    // Polyline and dimension are in the drawing but have no counterpart in the expected lines: the
    // writer passes over both without a message.
    auto* poly = new CDxfPolyline(1);
    poly->AddVertex(0, 0, 0);
    poly->AddVertex(3, 3, 0);
    d->AddEntityToAktLayer(poly);
    d->AddEntityToAktLayer(new CDxfDimension);
    d->AddLayer(34850); // no string resource: "unbenannt", with a default pen
    d->AddEntityToAktLayer(new CDxfLine(5, 5, 0, 6, 6, 0));
    // Activate(0) leaves this layer the current one, so the next line still lands on it and must
    // be missing from the output.
    d->AddLayer(CString("Aus"))->Activate(0);
    d->AddEntityToAktLayer(new CDxfLine(9, 9, 0, 8, 8, 0));
    return d;
}

std::vector<std::string> everyKindExpected()
{
    // The 70 count takes in the inactive layer, so it says 3 while two LAYER entries follow. The
    // colour of the layer with a default pen is padded to three characters, that of the other is
    // not; the comparison is by bytes, so both forms matter.
    std::vector<std::string> e = {"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC",
                                  "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "3",
                                  "  0", "LAYER", "  2", "Bauteile", " 62", "0", " 70", "0", "  6", "CONTINUOUS",
                                  "  0", "LAYER", "  2", "unbenannt", " 62", "  0", " 70", "0", "  6", "CONTINUOUS",
                                  "  0", "ENDTAB", "  0", "ENDSEC",
                                  "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
                                  "  0", "SECTION", "  2", "ENTITIES"};
    append(e, lineEntity("Bauteile", "0.000000", "0.000000", "1.500000", "-0.250000"));
    append(e, {"  0", "CIRCLE", "  8", "Bauteile", " 10", "2.000000", " 20", "3.000000", " 30", "0.000000",
               " 40", "1.000000"});
    append(e, {"  0", "ARC", "  8", "Bauteile", " 10", "0.000000", " 20", "0.000000", " 30", "0.000000",
               " 40", "2.000000", " 50", "0.000000", " 51", "90.000000"});
    append(e, {"  0", "POINT", "  8", "Bauteile", " 10", "4.000000", " 20", "5.000000", " 30", "0.000000",
               " 50", "0.000000"});
    append(e, {"  0", "VERTEX", "  8", "Bauteile", " 10", "6.000000", " 20", "7.000000", " 30", "0.000000",
               " 50", "0.000000", " 70", "1"});
    // The rectangle with left 0, top 10, right 20 and bottom 0 is written as its four edges:
    // (0,10) to (20,10), down to (20,0), back to (0,0) and up to (0,10).
    append(e, lineEntity("Bauteile", "0.000000", "10.000000", "20.000000", "10.000000"));
    append(e, lineEntity("Bauteile", "20.000000", "10.000000", "20.000000", "0.000000"));
    append(e, lineEntity("Bauteile", "20.000000", "0.000000", "0.000000", "0.000000"));
    append(e, lineEntity("Bauteile", "0.000000", "0.000000", "0.000000", "10.000000"));
    // The sharp s is a single byte, 0xDF, in the file, so the text is converted from the program's
    // own encoding on the way out.
    append(e, {"  0", "TEXT", "  8", "Bauteile", " 10", "1.000000", " 20", "2.000000", " 30", "0.000000",
               " 1", "Ma\xDF", " 40", "2.500000", " 50", "0.000000"});
    append(e, lineEntity("unbenannt", "5.000000", "5.000000", "6.000000", "6.000000"));
    append(e, {"  0", "ENDSEC", "  0", "EOF"});
    return e;
}

} // namespace

TEST(DxfWriter, EveryEntityKindGolden)
{
    const auto d = everyKind();
    const std::string path = TestPath("every.dxf");
    MessageCapture capture;
    ASSERT_TRUE(d->WriteFile(path));
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_EQ(ReadTestFile(path), JoinLines(everyKindExpected()));
}

TEST(DxfWriter, WriteToAnOpenFileGivesTheSameBytes)
{
    const auto d = everyKind();
    const std::string path = TestPath("open.dxf");
    {
        // The file is closed before it is read back, so that buffered bytes are on disk. Although
        // it is opened in text mode, the line ends must come out as one CR LF, as from WriteFile.
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        d->Write(&file);
        file.Close();
    }
    EXPECT_EQ(ReadTestFile(path), JoinLines(everyKindExpected()));
}

TEST(DxfWriter, ReadsBackWhatWasWritten)
{
    const auto d = everyKind();
    const std::string path = TestPath("back.dxf");
    ASSERT_TRUE(d->WriteFile(path));
    MessageCapture capture;
    CDxf back(CString(path.c_str()));
    EXPECT_TRUE(capture.messages.empty());
    ASSERT_EQ(back.GetInfo(2997), 2);
    CDxfLayer* parts = back.GetLayer(CString("Bauteile"));
    ASSERT_NE(parts, nullptr);
    // Ten entries follow from what the writer does: line, circle, arc, point and vertex, then the
    // rectangle as four lines, then the text. Polyline and dimension are gone.
    const std::vector<std::string> types = {"Line", "Circle", "Arc", "Point", "Vertex", "Line",
                                            "Line", "Line", "Line", "Text"};
    // Fatal on a mismatch, because the fixed indexes 0, 2, 4 and 9 below need that many entities.
    ASSERT_EQ(parts->GetEntityCount(), static_cast<int>(types.size()));
    for (int i = 0; i < parts->GetEntityCount(); ++i)
        EXPECT_EQ(parts->GetEntity(i)->GetTyp().str(), types[static_cast<size_t>(i)]) << i;
    auto* line = static_cast<CDxfLine*>(parts->GetEntity(0));
    EXPECT_DOUBLE_EQ(line->X1(), 1.5);
    EXPECT_DOUBLE_EQ(line->Y1(), -0.25);
    auto* arc = static_cast<CDxfArc*>(parts->GetEntity(2));
    EXPECT_DOUBLE_EQ(arc->m_dEndAngle, 90.0);
    EXPECT_DOUBLE_EQ(arc->m_dRadius, 2.0);
    EXPECT_EQ(static_cast<CDxfVertex*>(parts->GetEntity(4))->m_nFlag, 1);
    auto* text = static_cast<CDxfText*>(parts->GetEntity(9));
    EXPECT_EQ(text->m_strText, "Maß");
    EXPECT_DOUBLE_EQ(text->m_dHeight, 2.5);
    ASSERT_NE(back.GetLayer(CString("unbenannt")), nullptr);
    EXPECT_EQ(back.GetLayer(CString("unbenannt"))->GetEntityCount(), 1);
    // An inactive layer leaves neither a table entry nor entities in the file, so the reader has
    // nothing to make it from.
    EXPECT_EQ(back.GetLayer(CString("Aus")), nullptr);
    EXPECT_EQ(back.GetFileName(), CString(path.c_str()));
    EXPECT_EQ(back.GetInfo(2996), 1);
}

// The table count still says 1 although no LAYER entry follows, and the ENTITIES section is there
// but empty.
TEST(DxfWriter, OnlyInactiveLayerGivesCountButNoEntry)
{
    CDxf d(1.0);
    d.AddLayer(CString("A"))->Activate(0);
    d.AddEntityToAktLayer(new CDxfLine(0, 0, 0, 1, 1, 0));
    CDxfWriter out;
    d.Write(out);
    EXPECT_EQ(out.Bytes(), JoinLines({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC",
                                      "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "1",
                                      "  0", "ENDTAB", "  0", "ENDSEC",
                                      "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
                                      "  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}));
}

TEST(DxfWriter, DefaultLayerNameIsOneLine)
{
    // A new entity's layer is "0"; names with line ends from old archives
    // are cut so that every following pair stays in step.
    CDxfLine fresh;
    EXPECT_EQ(fresh.GetLayer(), "0");
    CDxf d(1.0);
    d.AddEntity(new CDxfLine(0, 0, 0, 1, 0, 0));
    auto* odd = new CDxfPoint(1, 1, 0);
    // Uncut, this value would be written as 0, LF, CR, LF, and a reader would take the extra line
    // for the next group code.
    odd->SetLayer(CString("0\n"));
    d.AddEntity(odd);
    CDxfWriter out;
    d.Write(out);
    const std::string& s = out.Bytes();
    EXPECT_NE(s.find("  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n"), std::string::npos);
    EXPECT_NE(s.find("  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n"), std::string::npos);
    EXPECT_EQ(s.find("\n\n"), std::string::npos);
    EXPECT_EQ(s.find("\n\r"), std::string::npos) << "no bare line end inside a value";
}

// A missing folder must give false and exactly one message. The second write then goes over a file
// that exists, and its old content must be gone.
TEST(DxfWriter, FailureIsReportedAndLeavesTheTargetAlone)
{
    const std::string path = WriteTestFile("keep.dxf", "alt");
    CDxf d(1.0);
    MessageCapture capture;
    EXPECT_FALSE(d.WriteFile(TestPath("no/such/folder/x.dxf").c_str()));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_NE(capture.messages[0].find("kann nicht geschrieben werden"), std::string::npos);
    EXPECT_EQ(ReadTestFile(path), "alt");
    EXPECT_TRUE(d.WriteFile(path.c_str()));
    // Two blanks, the digit, CR and LF make the five bytes of the first line.
    EXPECT_EQ(ReadTestFile(path).substr(0, 5), "  0\r\n");
}
