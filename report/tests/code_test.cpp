// The HTML of each kind of element against a fake main program: the calls it
// makes, the characters it writes, failure values, jumps and escaping.
#include "report/htmlfile.h"
#include "report/reportelement.h"
#include "report/tests/fakemodel.h"
#include "report/tests/testfiles.h"
#include "report/tramoclient.h"

#include <gtest/gtest.h>

namespace {

using rt::FakeModel;

// GoogleTest builds a new fixture for each test, so the model's call log starts empty there.
// Within one test the log keeps growing over several Write calls until the test clears it.
class ReportCode : public ::testing::Test {
protected:
    void SetUp() override { dir = rt::TestDir("code"); }

    // The element's HTML on the page frame_report.htm in the test folder.
    std::string Write(CReportElement& e)
    {
        // Each call wraps a new dispatch object, but the log and the model data live in the
        // fixture, so two runs in one test share them.
        ITramo doc(model.Document());
        // The page's name is also the stem of the picture names: frame_report.htm leads to
        // frame_report_chart1.png, which the tests below look for.
        const auto page = dir / "frame_report.htm";
        CHtmlFile f;
        // This has to be EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only
        // be used in functions returning void.
        EXPECT_TRUE(f.OpenPage(page.string().c_str()));
        // Start and Stop enclose one run. A second Write on the same tree therefore numbers its
        // pictures from 1 again, and the wait pointer is null once the run is over.
        e.Start();
        e.WriteCode(&f, &doc);
        e.Stop();
        // The page is read back from disk while f is still in scope, so its text must have been
        // written out by this point.
        f.Commit();
        return rt::ReadBytes(page);
    }

    FakeModel model;
    std::filesystem::path dir;
};

const char* const kTable = "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">";

// Builds an expected table cell. The text goes in as it is, so callers pass it already escaped and
// padded: Cell("-", 150) gives a 150pt cell holding one dash and ending in a carriage return and
// line feed.
std::string Cell(const std::string& text, int width)
{
    return "<td width = \"" + std::to_string(width) + "pt\">" + text + "</td>\r\n";
}

TEST_F(ReportCode, TextWritesItsTagAroundAnAnchorAndThenItsChildren)
{
    CReportText text("H1", "Systemdaten", "System");
    // No tree control exists here. The handle is just a number cast to the handle type, and its
    // value becomes the anchor's name, 7 giving name="7". Elements that never get a handle are
    // written with name="0".
    text.SetTreeItem(reinterpret_cast<HTREEITEM>(7));
    auto* sub = new CReportText("H2", "Tabellen", "Tabellen");
    sub->SetTreeItem(reinterpret_cast<HTREEITEM>(8));
    text.AddChild(sub);
    EXPECT_EQ(Write(text), "<H1 ><a name=\"7\">System</a></H1>\r\n<H2 ><a name=\"8\">Tabellen</a></H2>\r\n");
}

TEST_F(ReportCode, ChartWithoutLayersDrawsSystemDimensionsAndNumbers)
{
    CReportChart chart("Systemskizze");
    chart.SetTreeItem(reinterpret_cast<HTREEITEM>(3));
    EXPECT_EQ(Write(chart), "<p ><a name=\"3\">Systemskizze</a></p>\r\n"
                            "<img src=\"frame_report_chart1.png\"border=\"0\" alt=\"Systemskizze\">");
    const std::string picture = (dir / "frame_report_chart1.png").string();
    // The 100 is the scale of a chart on which SetScale was not called. With no result layers the
    // system is drawn in three passes, which differ only in the last argument 0, 1 and 2; a chart
    // with layers makes the first pass only.
    EXPECT_EQ(model.log, (std::vector<std::string>{"CreatePicture(" + picture + ", 100)", "AddSystemLayer(0, 0)",
                                                   "AddSystemLayer(0, 1)", "AddSystemLayer(0, 2)", "ClosePicture()"}));
}

TEST_F(ReportCode, ChartLayersGoOverTheSystemWithTheMomentReversed)
{
    CReportElement root("", "BODY", "statischer Bericht");
    auto* first = new CReportChart("Momentenverlauf");
    first->AddChart("LF 1", "M");
    first->AddChart("LF 1", "w");
    // The scale belongs to this chart alone: its picture is created with 50, while the second
    // chart below keeps 100.
    first->SetScale(50.0);
    auto* second = new CReportChart("Querkraftverlauf");
    second->AddChart("LF 2", "Q");
    root.AddChild(first);
    root.AddChild(second);
    const std::string html = Write(root);
    EXPECT_NE(html.find("frame_report_chart1.png"), std::string::npos);
    EXPECT_NE(html.find("frame_report_chart2.png"), std::string::npos) << "distinct pictures in one run";
    const std::string p1 = (dir / "frame_report_chart1.png").string();
    const std::string p2 = (dir / "frame_report_chart2.png").string();
    // Calls come in tree order, and each picture is closed before the next is created. M goes out
    // with factor -1 although AddChart stores 1 for it, so the sign is turned while writing and
    // not in the stored layer. The deflection w is enlarged by 10 and Q keeps 1.
    EXPECT_EQ(model.log, (std::vector<std::string>{
                             "CreatePicture(" + p1 + ", 50)", "AddSystemLayer(0, 0)", "AddResultLayer(LF 1, M, -1)",
                             "AddResultLayer(LF 1, w, 10)", "ClosePicture()", "CreatePicture(" + p2 + ", 100)",
                             "AddSystemLayer(0, 0)", "AddResultLayer(LF 2, Q, 1)", "ClosePicture()"}));
    // numbers start again at 1 in the next run
    model.log.clear();
    // The same tree is written a second time. Without a reset of the numbering its first picture
    // would be called chart3 instead of chart1.
    Write(root);
    EXPECT_EQ(model.log.front(), "CreatePicture(" + p1 + ", 50)");
}

TEST_F(ReportCode, ChartPictureNamesAreEncodedInTheUrlAndEscaped)
{
    // The name holds characters that need different treatment. In a URL # starts a fragment and %
    // an escape, so they become %23 and %25. The & may stay in the URL but must be written as
    // &amp; inside an HTML attribute. The fixture's Write always uses one fixed page name, so the
    // run is spelled out here.
    const auto page = dir / "a#b%c&_report.htm";
    CReportChart chart("<Skizze>");
    ITramo doc(model.Document());
    CHtmlFile f;
    ASSERT_TRUE(f.OpenPage(page.string().c_str()));
    chart.Start();
    chart.WriteCode(&f, &doc);
    chart.Stop();
    f.Commit();
    EXPECT_EQ(rt::ReadBytes(page), "<p ><a name=\"0\">&lt;Skizze&gt;</a></p>\r\n"
                                   "<img src=\"a%23b%25c&amp;_report_chart1.png\"border=\"0\" alt=\"&lt;Skizze&gt;\">");
}

// ---- result tables

class ReportTableCode : public ReportCode {
protected:
    // Gives the model one load case without load pictures and one beam, so that a request for "LF
    // 1" on beam 1 is valid. Each test adds the curves it needs.
    void SetUp() override
    {
        // The base version sets the output folder. GoogleTest calls only the most derived SetUp,
        // so it has to be called by hand.
        ReportCode::SetUp();
        model.cases = {{"LF 1", {}}};
        model.beams = {rt::FakeBeam{1, 4.0, 10, 100, 21000}};
    }
    // Fills the table's rows without writing a page, so that tests can look at single cells. The
    // columns are read in their order, and each ReadColumn call merges its values into the rows
    // left by the earlier ones.
    std::vector<CReportTableRow> Rows(CReportTable& t)
    {
        ITramo doc(model.Document());
        // Rows from an earlier read would otherwise be merged with the new ones.
        t.m_Rows.clear();
        for (const CReportTableColumn& c : t.m_Columns)
            t.ReadColumn(&doc, c.m_strLoadCase, c.m_strType, c.m_strUnit);
        return t.m_Rows;
    }
};

TEST_F(ReportTableCode, AJumpGivesBothValuesInOneRow)
{
    // The curve has two points at x = 2, as at a concentrated moment. Four points therefore give
    // three rows, and the middle cell holds 1.5 and -0.5 in curve order, each padded to ten
    // characters with " / " between them.
    model.curves[{"LF 1", 1, "M"}] = {{0.0, 1.0}, {2.0, 1.5}, {2.0, -0.5}, {4.0, 0.0}};
    CReportTable t("Balken 1", 1);
    t.AddCol("LF 1", "M", "KNm");
    const auto rows = Rows(t);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].m_dX, 2.0);
    ASSERT_EQ(rows[1].m_Cells.size(), 1u);
    EXPECT_EQ(rows[1].m_Cells[0], "     1.500 /     -0.500");
}

TEST_F(ReportTableCode, AnEqualValueAtOneXIsNotRepeated)
{
    // Positions are compared with a tolerance: 1.0 and 1.0 + 1e-9 count as the same x. As both
    // values are 2.0 too, the cell shows the number once instead of as a jump.
    model.curves[{"LF 1", 1, "M"}] = {{1.0, 2.0}, {1.0 + 1e-9, 2.0}};
    CReportTable t("Balken 1", 1);
    t.AddCol("LF 1", "M", "KNm");
    const auto rows = Rows(t);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_Cells[0], "     2.000");
}

TEST_F(ReportTableCode, ALaterColumnsRowKeepsItsValueUnderItsOwnColumn)
{
    // Q has a point at 0.5 that M lacks. The second column must insert a row between M's rows at 0
    // and 1 and leave M's cell there empty. An empty cell means that the curve has no point at
    // this x, whereas a dash stands for a failure value.
    model.curves[{"LF 1", 1, "M"}] = {{0.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}};
    model.curves[{"LF 1", 1, "Q"}] = {{0.0, -1.0}, {0.5, -1.5}, {1.0, -2.0}, {2.0, -3.0}};
    CReportTable t("Balken 1", 1);
    t.AddCol("LF 1", "M", "KNm");
    t.AddCol("LF 1", "Q", "KN");
    const auto rows = Rows(t);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].m_dX, 0.5);
    ASSERT_EQ(rows[1].m_Cells.size(), 2u);
    EXPECT_EQ(rows[1].m_Cells[0], "") << "no value of M at 0.5";
    EXPECT_EQ(rows[1].m_Cells[1], "    -1.500");
    EXPECT_EQ(rows[2].m_Cells[0], "     2.000");

    t.SetTreeItem(reinterpret_cast<HTREEITEM>(5));
    const std::string expected = "<p ><a name=\"5\">Balken 1</a></p>\r\n" + std::string(kTable) + "<tr >" +
                                 Cell("x [m]", 80) + Cell("M [KNm]", 150) + Cell("Q [KN]", 150) + "</tr>\r\n" +
                                 "<tr >" + Cell("  0.000", 80) + Cell("     1.000", 150) + Cell("    -1.000", 150) +
                                 "</tr>\r\n" + "<tr >" + Cell("  0.500", 80) + Cell("", 150) +
                                 Cell("    -1.500", 150) + "</tr>\r\n" + "<tr >" + Cell("  1.000", 80) +
                                 Cell("     2.000", 150) + Cell("    -2.000", 150) + "</tr>\r\n" + "<tr >" +
                                 Cell("  2.000", 80) + Cell("     3.000", 150) + Cell("    -3.000", 150) +
                                 "</tr>\r\n" + "</table>\r\n";
    // The rows are already filled by the call to Rows above. The page must still show four rows,
    // so writing may not add the values a second time.
    EXPECT_EQ(Write(t), expected);
}

// One way in which the main program can report missing data. A set count replaces the fake's own
// answer, and an empty one lets it report the real number of points.
struct FailureCase {
    const char* name;
    std::optional<short> count;
    std::vector<std::pair<double, double>> points;
    std::vector<std::string> cells; // first cell of each row
};

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ReportTableFailure : public ReportTableCode, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReportTableFailure, FailureValuesAreNoData)
{
    model.countOverride = GetParam().count;
    model.curves[{"LF 1", 1, "M"}] = GetParam().points;
    CReportTable t("Balken 1", 1);
    t.AddCol("LF 1", "M", "KNm");
    const auto rows = Rows(t);
    // Stops the test on a wrong number of rows, since the loop below indexes the expected cells by
    // row.
    ASSERT_EQ(rows.size(), GetParam().cells.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].m_Cells.at(0), GetParam().cells[i]);
}

// The first three cases keep a valid point in the curve, so an empty table shows that the count
// alone was refused. In the others the place of the failure value matters: as a result it gives a
// dash, as a position it drops the whole row because there is no x to file it under.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTableFailure,
    ::testing::Values(FailureCase{"NoSuchLoadCaseOrBeamCount", short{31073}, {{0.0, 1.0}}, {}},
                      FailureCase{"NegativeCount", short{-1}, {{0.0, 1.0}}, {}},
                      FailureCase{"ZeroCount", short{0}, {{0.0, 1.0}}, {}},
                      FailureCase{"MissingValueIsADash", std::nullopt, {{0.0, -99999.0}, {1.0, 2.0}}, {"-", "     2.000"}},
                      FailureCase{"PointOutsideIsADash", std::nullopt, {{0.0, -999999.0}}, {"-"}},
                      FailureCase{"MissingPositionGivesNoRow", std::nullopt, {{-99999.0, 1.0}, {1.0, 2.0}}, {"     2.000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The load case is not in the model, so the fake answers 31073 as the count. That must not be
// taken for a number of points: the table ends right after its header row.
TEST_F(ReportTableCode, ATableOfAnUnknownLoadCaseHasItsHeaderOnly)
{
    CReportTable t("Balken 1", 1);
    t.AddCol("LF 9", "M", "KNm");
    const std::string html = Write(t);
    EXPECT_EQ(html, "<p ><a name=\"0\">Balken 1</a></p>\r\n" + std::string(kTable) + "<tr >" + Cell("x [m]", 80) +
                        Cell("M [KNm]", 150) + "</tr>\r\n</table>\r\n");
}

// ---- support reactions and lists

class ReportSupports : public ReportCode {
protected:
    void SetUp() override
    {
        ReportCode::SetUp();
        model.cases = {{"LF 1", {}}};
        // After the node number come the values for directions 1, 2 and 6, where -1 means held.
        // Nodes 1 to 4 are clamped, pinned, held horizontally only and held vertically only. Node
        // 5 has only a value of 500, node 6 is free and the last number has no node; none of these
        // three gets a row.
        model.nodes = {rt::FakeNode{1, -1, -1, -1}, rt::FakeNode{2, -1, -1, 0}, rt::FakeNode{3, -1, 0, 0},
                       rt::FakeNode{4, 0, -1, 0},   rt::FakeNode{5, 0, 500, 0}, rt::FakeNode{6, 0, 0, 0},
                       std::nullopt};
        // The values show where they come from: node 2 has H = 2.25, V = -2.5 and M = 20.
        // Reactions are stored even for directions that are free, so a dash in the table comes
        // from the kind of support and not from a missing value.
        for (int n = 1; n <= 4; ++n) {
            model.supports[{"LF 1", n, "H"}] = n + 0.25;
            model.supports[{"LF 1", n, "V"}] = -(n + 0.5);
            model.supports[{"LF 1", n, "M"}] = n * 10.0;
        }
    }
};

TEST_F(ReportSupports, ReactionsByKindOfSupport)
{
    // The name goes in as UTF-8 and is expected on the page as the single Windows-1252 byte E4.
    // The literal is split because a hex escape takes in every hex digit that follows, and the f
    // of "fte" is one.
    CReportSupportResult r("Auflagerkr\xC3\xA4" "fte", "LF 1");
    const std::string html = Write(r);
    const std::string expected =
        "<p ><a name=\"0\">Auflagerkr\xE4" "fte</a></p>\r\n" + std::string(kTable) + "<tr >" + Cell("Knoten", 50) +
        Cell("H [KN]", 150) + Cell("V [KN]", 150) + Cell("M [KNm]", 150) + "</tr>\r\n" + "<tr >" + Cell("1", 50) +
        Cell("  1.250", 150) + Cell(" -1.500", 150) + Cell(" 10.000", 150) + "</tr>\r\n" + "<tr >" + Cell("2", 50) +
        Cell("  2.250", 150) + Cell(" -2.500", 150) + Cell("-", 150) + "</tr>\r\n" + "<tr >" + Cell("3", 50) +
        Cell("  3.250", 150) + Cell("-", 150) + Cell("-", 150) + "</tr>\r\n" + "<tr >" + Cell("4", 50) +
        Cell("-", 150) + Cell(" -4.500", 150) + Cell("-", 150) + "</tr>\r\n" + "</table>\r\n";
    EXPECT_EQ(html, expected);
}

TEST_F(ReportSupports, AnUnknownLoadCaseGivesDashesNotFailureValues)
{
    CReportSupportResult r("Auflagerkr\xC3\xA4" "fte", "");
    const std::string html = Write(r);
    EXPECT_EQ(html.find("99999"), std::string::npos);
    // Node 1 is held in all three directions, so its dashes can come only from the failure value
    // -99999, which the fake answers when it has no reaction stored.
    EXPECT_NE(html.find(Cell("1", 50) + Cell("-", 150) + Cell("-", 150) + Cell("-", 150)), std::string::npos);
}

TEST_F(ReportSupports, SupportListNamesTheKinds)
{
    CReportSupport s("Liste der Auflager");
    // Heading and anchor are the fixed word "Auflager", not the element's name or tree handle. The
    // kind follows from the held directions, for example node 3 with only the horizontal one held
    // is "vertikal verschieblich".
    const std::string expected = "<h2 ><a name=\"Auflager\">Auflager</a></h2>\r\n" + std::string(kTable) + "<tr >" +
                                 Cell("Knoten", 50) + Cell("Lagerungsart", 100) + "</tr>\r\n" + "<tr >" +
                                 Cell("1", 50) + Cell("eingespannt", 150) + "</tr>\r\n" + "<tr >" + Cell("2", 50) +
                                 Cell("unverschieblich", 150) + "</tr>\r\n" + "<tr >" + Cell("3", 50) +
                                 Cell("vertikal verschieblich", 150) + "</tr>\r\n" + "<tr >" + Cell("4", 50) +
                                 Cell("horizontal verschieblich", 150) + "</tr>\r\n" + "</table>\r\n";
    EXPECT_EQ(Write(s), expected);
}

TEST_F(ReportCode, BeamListSkipsNumbersWithoutABeam)
{
    // Number 2 is a gap. The later beam keeps its number 3 instead of moving up, and the loop must
    // go on past the gap to reach it.
    model.beams = {rt::FakeBeam{1, 4.0, 12.5, 1000, 21000}, std::nullopt, rt::FakeBeam{3, 2.5, 8, 200.25, 30000}};
    CReportBeam b("Liste der Balken");
    const std::string expected = "<h2 ><a name=\"St\xE4" "be\">St\xE4" "be</a></h2>\r\n" + std::string(kTable) +
                                 "<tr >" + Cell("Balken", 50) + Cell("L\xE4nge [m]", 100) +
                                 Cell("A [cm<SUP>2</SUP>]", 150) + Cell("Iy [cm<SUP>4</SUP>]", 150) +
                                 Cell("E-Modul [MNm]", 150) + "</tr>\r\n" + "<tr >" + Cell("1", 50) +
                                 Cell("      4.00", 100) + Cell("     12.50", 150) + Cell("   1000.00", 150) +
                                 Cell("  21000.00", 150) + "</tr>\r\n" + "<tr >" + Cell("3", 50) +
                                 Cell("      2.50", 100) + Cell("      8.00", 150) + Cell("    200.25", 150) +
                                 Cell("  30000.00", 150) + "</tr>\r\n" + "</table>\r\n";
    EXPECT_EQ(Write(b), expected);
    // The material and cross-section lists draw on the same beams. One row of each is enough to
    // show that they pick the right values: 30000 for E, and 8 and 200.25 for A and Iy.
    CReportMaterial m("Material");
    EXPECT_NE(Write(m).find("<tr >" + Cell("3", 80) + Cell("  30000.00", 150) + "</tr>"), std::string::npos);
    CReportCross c("Querschnitte");
    EXPECT_NE(Write(c).find("<tr >" + Cell("3", 50) + Cell("      8.00", 150) + Cell("    200.25", 150) + "</tr>"),
              std::string::npos);
}

TEST_F(ReportCode, LoadsListPicturesWithTheirValuesAndTheLoadCases)
{
    model.beams = {rt::FakeBeam{1, 4.0, 1, 1, 1}, rt::FakeBeam{2, 4.0, 1, 1, 1}, rt::FakeBeam{3, 5.0, 1, 1, 1}};
    model.nodes = {rt::FakeNode{1, 0, 0, 0}, rt::FakeNode{2, 0, 0, 0}};
    // Each placed load gives a beam number, a node number and the load itself, with 0 where it
    // does not apply. The first acts on beam 3 with two values at x = 0 and 5, the second on node
    // 2 with one value.
    model.pictures = {{"Eigengewicht",
                       {{3, 0, {"Streckenlast", "Gleichlast", {10.0, 10.0}, {0.0, 5.0}}},
                        {0, 2, {"Einzellast", "Knotenlast", {25.0}, {0.0}}}}}};
    // The load case refers to its picture by zero-based index, here 0, and multiplies it by 1.35.
    model.cases = {{"LF 1", {{0, 1.35}}}};
    CReportLoad l("Lastbilder und Lastf\xC3\xA4lle");
    // A load takes one row for its name, one for its type and one for each value, and only the
    // first of them repeats the picture and the place. Values on a beam carry their position; the
    // value on a node has none.
    const std::string expected =
        "<h2 ><a name=\"Lastbilder\">Lastbilder</a></h2>\r\n" + std::string(kTable) + "<tr >" + Cell("Name", 100) +
        Cell("Balken/Knoten", 100) + Cell("Last", 300) + "</tr>\r\n" + "<tr >" + Cell("Eigengewicht", 100) +
        Cell("Balken 3", 100) + Cell("Streckenlast", 300) + "</tr>\r\n" + "<tr >" + Cell("", 100) + Cell("", 100) +
        Cell("Gleichlast", 300) + "</tr>\r\n" + "<tr >" + Cell("", 100) + Cell("", 100) +
        Cell("Lastwert  10.000 KN an Stelle x =   0.000 m", 300) + "</tr>\r\n" + "<tr >" + Cell("", 100) +
        Cell("", 100) + Cell("Lastwert  10.000 KN an Stelle x =   5.000 m", 300) + "</tr>\r\n" + "<tr >" +
        Cell("Eigengewicht", 100) + Cell("Knoten 2", 100) + Cell("Einzellast", 300) + "</tr>\r\n" + "<tr >" +
        Cell("", 100) + Cell("", 100) + Cell("Knotenlast", 300) + "</tr>\r\n" + "<tr >" + Cell("", 100) +
        Cell("", 100) + Cell("Lastwert  25.000 KN", 300) + "</tr>\r\n" + "</table>\r\n" +
        "<h2 ><a name=\"Lastf\xE4lle\">Lastf\xE4lle</a></h2>\r\n" + kTable + "<tr >" + Cell("Name", 100) +
        Cell("Lastbild", 100) + Cell("Faktor", 100) + "</tr>\r\n" + "<tr >" + Cell("LF 1", 100) +
        Cell("Eigengewicht", 100) + Cell("  1.350", 100) + "</tr>\r\n" + "</table>\r\n";
    EXPECT_EQ(Write(l), expected);
}

TEST_F(ReportCode, ModelNamesAreEscapedInTextAndAttributes)
{
    // The name holds all five characters that HTML needs escaped. Picture and load case share it,
    // so the row of the load case must show the escaped form in two neighbouring cells.
    const std::string evil = "<b>&\"x\"'";
    const std::string escaped = "&lt;b&gt;&amp;&quot;x&quot;&#39;";
    model.pictures = {{evil, {}}};
    model.cases = {{evil, {{0, 1.0}}}};
    CReportLoad l("Lasten");
    const std::string html = Write(l);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find(Cell(escaped, 100) + Cell(escaped, 100)), std::string::npos);

    CReportText t("H3", "x", "Lastfall \"" + CString(evil.c_str()) + "\"");
    EXPECT_EQ(Write(t), "<H3 ><a name=\"0\">Lastfall &quot;" + escaped + "&quot;</a></H3>\r\n");
}

TEST_F(ReportCode, OnlyPlainElementsTextsChartsAndTablesAdvanceTheProgress)
{
    CReportElement root("", "BODY", "statischer Bericht");
    auto* text = new CReportText("H1", "a", "a");
    auto* beam = new CReportBeam("Liste der Balken");
    // The table counts in CountElements, making 4 with the root, the text and the list, although
    // lists do not write their children.
    beam->AddChild(new CReportTable("never", 1)); // below a list: never written
    text->AddChild(beam);
    root.AddChild(text);
    EXPECT_EQ(root.CountElements(), 4);
    const std::string html = Write(root);
    EXPECT_EQ(html.find("never"), std::string::npos);
    // The index is static and can still be read after Stop, while the wait pointer has been reset
    // by then.
    EXPECT_EQ(CReportElement::m_nIndex, 3) << "the text and the root moved the bar, the list did not";
    EXPECT_EQ(CReportElement::m_pWait, nullptr);
}

} // namespace
