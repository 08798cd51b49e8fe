// The report of a real structure document, generated in the program through
// the document's own automation interface: a portal frame with two load
// cases; reactions and the girder's table against closed-form values, and
// sketches that are pictures of the frame.
#include "doc_fixture.h"

#include "app/rgbimage.h"
#include "com/client.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "report/reportres.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

using namespace doctest;

namespace {

constexpr double kL = 6.0;  // girder span, m
constexpr double kH = 4.0;  // column height, m
constexpr double kG = 10.0; // dead load on the girder, kN/m
constexpr double kS = 5.0;  // snow on the girder, kN/m
// The load cases: LF 1 = 1.0 g, LF 2 = 1.35 g + 1.5 s.
constexpr double kQ1 = kG;
// 1.35 * 10 + 1.5 * 5 = 13.5 + 7.5 = 21 kN/m.
constexpr double kQ2 = 1.35 * kG + 1.5 * kS;
// 210000 MN/m², 100 cm², 10000 cm⁴ in kN and m
constexpr double kEA = 210000.0e3 * 100.0e-4;
// EA = 2.1e8 kN/m² * 0.01 m² = 2.1e6 kN and EI = 2.1e8 kN/m² * 1e-4 m⁴ = 21000 kNm².
constexpr double kEI = 210000.0e3 * 10000.0e-8;

std::string Fmt(const char* fmt, double v)
{
    char buf[64];
    // -0.0 == 0.0 holds, so a negative zero is printed without its sign. A tiny negative value
    // such as -0.0001 still prints as "-0.000"; NoNegativeZero deals with that.
    std::snprintf(buf, sizeof buf, fmt, v == 0.0 ? 0.0 : v);
    return buf;
}

// "-0.000" is the value 0 too.
std::string NoNegativeZero(std::string s)
{
    // The sign is overwritten with a blank, not erased, so the padded width stays the same: "
    // -0.000" becomes "  0.000", which is what Fmt gives for 0 with %7.3f.
    const size_t minus = s.find("-0.000");
    if (minus != std::string::npos && s.find_first_not_of("-0.", minus) >= minus + 6)
        s[minus] = ' ';
    return s;
}

class ReportWithModel : public DocTest {
protected:
    // Registration runs once for the suite and only its result is kept; SetUp asserts it, so each
    // test reports a failed registration itself.
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void SetUp() override
    {
        DocTest::SetUp();
        ASSERT_EQ(s_registered, S_OK);
        AfxSetNoUserInterface(true);
        ReportRegisterResources();
        doc = NewDoc();
        // An ASSERT that fails in BuildPortal leaves only that method, but the fatal failure is
        // recorded and gtest then skips the test body.
        BuildPortal();
    }
    void TearDown() override
    {
        AfxSetNoUserInterface(false);
        DocTest::TearDown();
    }

    // Pinned at the left foot, on a roller at the right one; the girder
    // from left to right, loaded as the automation's beams are (downwards).
    void BuildPortal()
    {
        const short n1 = doc->CreateVertex(0.0, 0.0, 0.0);
        const short n2 = doc->CreateVertex(0.0, kH, 0.0);
        const short n3 = doc->CreateVertex(kL, kH, 0.0);
        const short n4 = doc->CreateVertex(kL, 0.0, 0.0);
        // The later calls address the edges by number, so the numbers 1, 2 and 3 are asserted
        // here: left column, girder, right column.
        ASSERT_EQ(doc->CreateEdge(n1, n2), 1);
        ASSERT_EQ(doc->CreateEdge(n2, n3), 2);
        ASSERT_EQ(doc->CreateEdge(n3, n4), 3);
        for (short b = 1; b <= 3; ++b) {
            ASSERT_TRUE(doc->DefineMaterial(b, 210000.0, 1.2e-5));
            ASSERT_TRUE(doc->DefineSquare(b, 100.0, 10000.0, 10000.0, 0.0));
        }
        // Three restraints and no fixed rotation make the frame statically determinate. Its
        // reactions and moments therefore follow from equilibrium alone, and the tests can compare
        // them with simple beam formulas.
        ASSERT_TRUE(doc->DefineFix(n1, 1, -1.0));
        ASSERT_TRUE(doc->DefineFix(n1, 2, -1.0));
        ASSERT_TRUE(doc->DefineFix(n4, 2, -1.0));
        const double down = 3.14159265358979 / 2.0;
        ASSERT_TRUE(doc->CreateEdgeLoad("Eigengewicht", 2, kG, 0.0, down));
        ASSERT_TRUE(doc->CreateEdgeLoad("Schnee", 2, kS, 0.0, down));
        ASSERT_TRUE(doc->AppendLoadCase("LF 1", "Eigengewicht", 1.0));
        ASSERT_TRUE(doc->AppendLoadCase("LF 2", "Eigengewicht", 1.35));
        ASSERT_TRUE(doc->AppendLoadCase("LF 2", "Schnee", 1.5));
    }

    // A bound position with its default tree, generated in the folder.
    std::unique_ptr<CReportPosTramelo> Generate()
    {
        auto pos = std::make_unique<CReportPosTramelo>(Path("frame.wgv").c_str());
        pos->AttachPosition(doc->GetIDispatch(TRUE));
        // EXPECT is used here because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(pos->InitPosition(dir.string().c_str()));
        pos->DeleteFile(dir.string().c_str());
        EXPECT_TRUE(pos->CreateFile());
        // Most tests drop the returned position and read the page and the pictures from the
        // folder.
        return pos;
    }

    std::string Page() const
    {
        const Bytes b = ReadBytes(Path("frame_report.htm"));
        return std::string(b.begin(), b.end());
    }

    // The rows of the table after the anchor text of the element name.
    static std::vector<std::vector<std::string>> TableAfter(const std::string& page, const std::string& name,
                                                            size_t from = 0)
    {
        std::vector<std::vector<std::string>> rows;
        // The closing bracket and the end of the anchor are part of the search text, so the name
        // has to match in full: "Auflager" doesn't find "Auflagerkräfte". Without such an anchor
        // the result has no rows.
        const size_t at = page.find(">" + name + "</a>", from);
        if (at == std::string::npos)
            return rows;
        // The table ends at the first closing tag after the anchor, so later tables on the page
        // can't add rows.
        const size_t end = page.find("</table>", at);
        const std::string table = page.substr(at, end - at);
        // The patterns follow the page's exact spelling, including the blank in the row tag and
        // the pt widths. [\s\S] is used since a dot doesn't match line breaks, and the lazy repeat
        // stops at the end of the same row. A cell that contains a tag doesn't match and is left
        // out, which the tests notice as a wrong cell count.
        const std::regex row("<tr >([\\s\\S]*?)</tr>"), cell("<td width = \"\\d+pt\">([^<]*)</td>");
        for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
            std::vector<std::string> cells;
            // The iterator keeps positions within this string, so it has to be a named variable
            // that outlives the inner loop.
            const std::string body = (*r)[1];
            for (auto c = std::sregex_iterator(body.begin(), body.end(), cell); c != std::sregex_iterator(); ++c)
                cells.push_back((*c)[1]);
            rows.push_back(cells);
        }
        return rows;
    }

    static inline HRESULT s_registered = E_FAIL;
    CTramoDoc* doc = nullptr;
};

TEST_F(ReportWithModel, DefaultTreeHasTenPlusNineAndTheBeamsPerLoadCase)
{
    auto pos = std::make_unique<CReportPosTramelo>(Path("frame.wgv").c_str());
    pos->AttachPosition(doc->GetIDispatch(TRUE));
    ASSERT_TRUE(pos->InitPosition(dir.string().c_str()));
    // Ten elements don't depend on the load cases; each of the two cases adds nine and one for
    // each of the three beams: 10 + 2 * 12 = 34.
    EXPECT_EQ(pos->GetRoot()->CountElements(), 10 + 2 * (9 + 3));
    EXPECT_EQ(pos->GetName(), "frame (Tramelo)");
    EXPECT_EQ(pos->GetFileName(), Path("frame_report.htm").c_str());
}

TEST_F(ReportWithModel, ReactionsEqualTheClosedFormValues)
{
    Generate();
    const std::string page = Page();
    ASSERT_FALSE(page.empty());
    // both load cases: the pin takes H = 0 and V = qL/2, the roller V = qL/2
    size_t from = 0;
    for (const double q : {kQ1, kQ2}) {
        // The heading appears once per load case. Each pass looks from the last hit on, and the
        // increment below steps past it so that the next pass finds the next case.
        from = page.find(">Auflagerkr\xE4" "fte</a>", from);
        ASSERT_NE(from, std::string::npos);
        const auto rows = TableAfter(page, "Auflagerkr\xE4" "fte", from);
        ++from;
        ASSERT_EQ(rows.size(), 3u) << "header, the pin and the roller";
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Knoten", "H [KN]", "V [KN]", "M [KNm]"}));
        ASSERT_EQ(rows[1].size(), 4u);
        EXPECT_EQ(rows[1][0], "1");
        EXPECT_EQ(NoNegativeZero(rows[1][1]), Fmt("%7.3f", 0.0));
        // qL/2 is 30.000 for LF 1 and 63.000 for LF 2.
        EXPECT_EQ(rows[1][2], Fmt("%7.3f", q * kL / 2.0));
        // A dash stands for a direction without restraint, unlike a restrained one whose reaction
        // is zero, as H of the pin in this row.
        EXPECT_EQ(rows[1][3], "-");
        ASSERT_EQ(rows[2].size(), 4u);
        EXPECT_EQ(rows[2][0], "4");
        EXPECT_EQ(rows[2][1], "-") << "the roller moves horizontally";
        EXPECT_EQ(rows[2][2], Fmt("%7.3f", q * kL / 2.0));
        EXPECT_EQ(rows[2][3], "-");
    }
    // The supports belong to the system and not to a load case, so the first table of that name is
    // taken.
    const auto supports = TableAfter(page, "Auflager");
    ASSERT_EQ(supports.size(), 3u);
    EXPECT_EQ(supports[1], (std::vector<std::string>{"1", "unverschieblich"}));
    EXPECT_EQ(supports[2], (std::vector<std::string>{"4", "horizontal verschieblich"}));
}

TEST_F(ReportWithModel, GirderTableEqualsTheSimpleBeamValues)
{
    Generate();
    const std::string page = Page();
    // LF 2's table of the girder: the second "Balken 2" on the page
    const size_t first = page.find(">Balken 2</a>");
    ASSERT_NE(first, std::string::npos);
    // Each load is paired with the place of its own table; searching from first + 1 skips the
    // table of LF 1.
    for (const auto& [q, at] : {std::pair{kQ1, first}, std::pair{kQ2, page.find(">Balken 2</a>", first + 1)}}) {
        ASSERT_NE(at, std::string::npos);
        const auto rows = TableAfter(page, "Balken 2", at);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"x [m]", "M [KNm]", "Q [KN]", "N [KN]", "u [mm]", "w [mm]"}));
        double last = -1.0;
        for (size_t r = 1; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), 6u) << "row " << r;
            const double x = std::atof(rows[r][0].c_str());
            // Strictly greater, so a section listed twice fails too.
            EXPECT_GT(x, last) << "ascending x";
            last = x;
            // x is read back from the text. Printing it again to the same text shows that the cell
            // has the expected format.
            EXPECT_EQ(rows[r][0], Fmt("%7.3f", x));
            // M = qx(L-x)/2 and Q = q(L/2-x). For LF 2 at x = 1.5 that is 21 * 1.5 * 4.5 / 2 =
            // 70.875 and 21 * 1.5 = 31.500. Rounding may leave a signed zero on either side, so
            // both are normalised.
            EXPECT_EQ(NoNegativeZero(rows[r][1]), NoNegativeZero(Fmt("%10.3f", q * x * (kL - x) / 2.0))) << "x " << x;
            EXPECT_EQ(NoNegativeZero(rows[r][2]), NoNegativeZero(Fmt("%10.3f", q * (kL / 2.0 - x)))) << "x " << x;
            // The roller takes no horizontal force, so the girder has no normal force.
            EXPECT_EQ(NoNegativeZero(rows[r][3]), Fmt("%10.3f", 0.0)) << "x " << x;
            // The corners turn with the girder's ends, so the girder moves
            // right by the columns' turn; it sinks by the columns'
            // shortening and its own bending (w up, in mm).
            const double theta = q * kL * kL * kL / (24.0 * kEI);
            const double shortening = q * kL / 2.0 * kH / kEA;
            // At midspan under LF 1 the bending gives 8.036 mm and the columns' shortening 0.057
            // mm, so w is about -8.093 mm.
            const double sag = q * x * (kL * kL * kL - 2.0 * kL * x * x + x * x * x) / (24.0 * kEI);
            // Displacements are compared as numbers within 0.002 mm, not as text like the forces
            // above.
            EXPECT_NEAR(std::atof(rows[r][4].c_str()), theta * kH * 1000.0, 2e-3) << "u at x " << x;
            EXPECT_NEAR(std::atof(rows[r][5].c_str()), -(shortening + sag) * 1000.0, 2e-3) << "w at x " << x;
        }
        // The first and last rows must lie at the girder's ends; the checks above would also pass
        // for a table that covers only part of it.
        EXPECT_NEAR(std::atof(rows[1][0].c_str()), 0.0, 1e-9);
        EXPECT_NEAR(std::atof(rows.back()[0].c_str()), kL, 1e-9);
    }
}

TEST_F(ReportWithModel, BeamListAndLoadsComeFromTheModel)
{
    Generate();
    const std::string page = Page();
    const auto beams = TableAfter(page, "St\xE4" "be");
    ASSERT_EQ(beams.size(), 4u);
    // Row 0 is the header, so the row index equals the beam number. The length isn't an input: it
    // comes from the end nodes, 6 m here and 4 m for the column below.
    EXPECT_EQ(beams[2], (std::vector<std::string>{"2", Fmt("%10.2f", kL), Fmt("%10.2f", 100.0),
                                                  Fmt("%10.2f", 10000.0), Fmt("%10.2f", 210000.0)}));
    EXPECT_EQ(beams[1][1], Fmt("%10.2f", kH));
    const auto cases = TableAfter(page, "Lastf\xE4lle");
    // A header and one row for each pair of case and load: one for LF 1 and two for LF 2.
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(cases[1], (std::vector<std::string>{"LF 1", "Eigengewicht", Fmt("%7.3f", 1.0)}));
    EXPECT_EQ(cases[3], (std::vector<std::string>{"LF 2", "Schnee", Fmt("%7.3f", 1.5)}));
    EXPECT_NE(page.find("<td width = \"100pt\">Balken 2</td>"), std::string::npos);
}

TEST_F(ReportWithModel, SketchesArePicturesOfTheFrame)
{
    Generate();
    const std::string page = Page();
    // With REPORT_KEEP_PICTURES set, some sketches are copied out for a look by eye. The folder
    // has to exist, since copy_file doesn't create it and throws on failure.
    if (const char* keep = std::getenv("REPORT_KEEP_PICTURES"))
        for (int n : {1, 2, 7, 8})
            std::filesystem::copy_file(Path(("frame_report_chart" + std::to_string(n) + ".png").c_str()),
                                       std::string(keep) + "/chart" + std::to_string(n) + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    int pictures = 0;
    // One sketch of the system and six for each of the two load cases: 1 + 2 * 6 = 13.
    for (int n = 1; n <= 13; ++n) {
        const std::string name = "frame_report_chart" + std::to_string(n) + ".png";
        EXPECT_NE(page.find("<img src=\"" + name + "\""), std::string::npos) << name;
        CRgbImage image;
        ASSERT_EQ(image.ReadFile(Path(name.c_str()).c_str()), 0u) << name;
        const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        auto rgb = image.GetBuffer();
        // A pixel is dark when its channels average below 128. The index takes the buffer as rows
        // of w pixels, three bytes each, without padding between rows.
        auto dark = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            return rgb[i] + rgb[i + 1] + rgb[i + 2] < 3 * 128;
        };
        int darkCount = 0, whiteCount = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            darkCount += rgb[i] + rgb[i + 1] + rgb[i + 2] < 3 * 128;
            whiteCount += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
        }
        // More dark pixels than one full row of the picture, so a single thin line isn't enough;
        // the next check wants more than half of the picture to stay white.
        EXPECT_GT(darkCount, w) << name << ": the frame is drawn";
        EXPECT_GT(whiteCount, w * h / 2) << name;
        // 6 m at 1:100 are 60 mm, and 60 / 25.4 * 300 gives 709 pixels; 4 m give 472. Up to 150
        // more are allowed in each direction for what is drawn around the frame.
        if (n == 1) {
            // 6 m by 4 m at 1:100 and 300 dpi: 709 by 472 pixels and the supports
            EXPECT_GE(w, 709);
            EXPECT_LE(w, 709 + 150);
            EXPECT_GE(h, 472);
            EXPECT_LE(h, 472 + 150);
            // the girder: a row dark over the middle half of the width, but
            // for the gap of its number
            int best = 0;
            for (int y = 0; y < h; ++y) {
                int run = 0;
                for (int x = w / 4; x < w - w / 4; ++x)
                    run += dark(x, y) ? 1 : 0;
                // The girder's row isn't known beforehand, so the best row of the whole picture
                // counts.
                best = std::max(best, run);
            }
            // For w = 709 the loop covers 355 columns, of which 284 must be dark; the other fifth
            // leaves room for the number.
            EXPECT_GE(best, (w - 2 * (w / 4)) * 8 / 10);
            // the columns: a dark column of pixels near each side
            auto tallest = [&](int from, int to) {
                int most = 0;
                for (int x = from; x < to; ++x) {
                    int run = 0;
                    for (int y = 0; y < h; ++y)
                        run += dark(x, y) ? 1 : 0;
                    most = std::max(most, run);
                }
                return most;
            };
            // The outer eighths are searched for the columns. Only 60 % of the height is required
            // because the supports add to the picture's height but not to the column's.
            EXPECT_GE(tallest(0, w / 8), h * 6 / 10);
            EXPECT_GE(tallest(w - w / 8, w), h * 6 / 10);
        }
        ++pictures;
    }
    EXPECT_EQ(pictures, 13);
    // Numbering has to stop after the last sketch; a surplus picture would show up here.
    EXPECT_FALSE(std::filesystem::exists(Path("frame_report_chart14.png")));
}

TEST_F(ReportWithModel, ALoadCaseWithMarkupInItsNameIsWrittenAsText)
{
    ASSERT_TRUE(doc->AppendLoadCase("<b>&\"x\"'", "Eigengewicht", 1.0));
    Generate();
    const std::string page = Page();
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
    // The heading puts the name in quotes of its own, so the escaped text begins and ends with one
    // more &quot; than the name has.
    EXPECT_NE(page.find("Lastfall &quot;&lt;b&gt;&amp;&quot;x&quot;&#39;&quot;"), std::string::npos);
    EXPECT_NE(page.find("<td width = \"100pt\">&lt;b&gt;&amp;&quot;x&quot;&#39;</td>"), std::string::npos);
}

} // namespace

namespace {

// The browser of the machine, when there is one.
std::string Chromium()
{
    // The first path that exists wins; an empty result makes the browser test skip.
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (std::filesystem::exists(p))
            return p;
    return "";
}

std::string RunCommand(const std::string& command)
{
    std::string out;
    // The command goes through the shell and its error output is dropped. The exit status isn't
    // looked at and a failed start gives an empty string, so callers have to check what they get.
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(ReportWithModel, ABrowserShowsTheSketchesTheUmlautsAndTheNameAsText)
{
    const std::string browser = Chromium();
    if (browser.empty())
        GTEST_SKIP() << "no chromium";
    ASSERT_TRUE(doc->AppendLoadCase("<b>&\"x\"'", "Eigengewicht", 1.0));
    Generate();
    // A copy of the page that reports, once loaded, what it shows.
    std::string page = Page();
    // The script goes in before the last closing body tag, so the whole content of the page stands
    // ahead of it.
    const size_t body = page.rfind("</BODY>");
    ASSERT_NE(body, std::string::npos);
    // The load event comes after the images have loaded or failed, and a broken one has no natural
    // width and isn't counted. A bold count of 0 shows that the name wasn't parsed as markup. The
    // umlaut is written as a script escape, so the comparison holds only if the browser decodes
    // the page's own byte correctly.
    page.insert(body, "<pre id=\"result\"></pre><script>window.addEventListener('load', function () {"
                      "var imgs = Array.prototype.slice.call(document.images);"
                      "var text = document.body.innerText;"
                      "document.getElementById('result').textContent = 'images ' + imgs.length + ' loaded ' +"
                      " imgs.filter(function (i) { return i.complete && i.naturalWidth > 100; }).length +"
                      " ' bold ' + document.getElementsByTagName('b').length +"
                      " ' staebe ' + (text.indexOf('St\\u00e4be') >= 0) +"
                      " ' name ' + (text.indexOf('Lastfall \"<b>&\"x\"\\'\"') >= 0) + ' end';"
                      "});</script>");
    // The copy lies beside the page, so the relative picture names resolve.
    WriteBytes(Path("harness.htm"), Bytes(page.begin(), page.end()));
    // The profile lies in the test's folder, which keeps the run apart from the user's own
    // browser. Virtual time lets the page's timers run ahead without real waiting, and the timeout
    // in the commands ends a browser that hangs.
    const std::string flags = " --headless --no-sandbox --disable-gpu --allow-file-access-from-files"
                              " --user-data-dir=" + Path("profile") + " --virtual-time-budget=5000 ";
    const std::string dom = RunCommand("timeout 60 " + browser + flags + "--dump-dom 'file://" + Path("harness.htm") + "'");
    const size_t at = dom.find("<pre id=\"result\">");
    ASSERT_NE(at, std::string::npos) << dom.substr(0, 300);
    // 17 is the length of the opening tag searched for above, so the result is the text between
    // the two tags.
    const std::string result = dom.substr(at + 17, dom.find("</pre>", at) - at - 17);
    // 13 sketches of the frame and 6 of the third load case
    EXPECT_EQ(result, "images 19 loaded 19 bold 0 staebe true name true end");

    // The page itself as a user sees it.
    const std::string shot = Path("page.png");
    // This shot is of the generated page and not of the copy with the script.
    RunCommand("timeout 60 " + browser + flags + "--window-size=1000,2400 --screenshot=" + shot + " 'file://" +
               Path("frame_report.htm") + "'");
    if (const char* keep = std::getenv("REPORT_KEEP_PICTURES"))
        std::filesystem::copy_file(shot, std::string(keep) + "/page.png",
                                   std::filesystem::copy_options::overwrite_existing);
    CRgbImage image;
    ASSERT_EQ(image.ReadFile(shot.c_str()), 0u);
    EXPECT_EQ(image.GetWidth(), 1000u);
    // the first sketch lies below the system's heading and the beam list: the
    // lower part of the screenshot holds its dark lines
    auto rgb = image.GetBuffer();
    const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    int dark = 0;
    // The top quarter is skipped, so the headings there can't satisfy the count: of 2400 rows the
    // scan starts at 600.
    for (int y = h / 4; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            // An average below 100 is stricter than the limit in the sketch test, so lighter greys
            // of the page don't count as lines.
            dark += rgb[i] + rgb[i + 1] + rgb[i + 2] < 3 * 100;
        }
    EXPECT_GT(dark, 2000);
}

} // namespace
