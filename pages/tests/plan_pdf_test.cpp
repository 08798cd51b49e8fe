// Drawing sheets printed into a PDF file and read back with the poppler
// tools: the frame where the sheet size puts it, the title blocks' texts
// as text, at their places and heights.
#include "pages/plan.h"
#include "pages/planmorlan.h"

#include "gdi/dc.h"
#include "gdi/printdc.h"

#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class Sheet : public CPlanLayout {
public:
    Sheet() : CPlanLayout(0.42, 0.297)
    {
        m_strTitel = "Decke";
        m_strProjekt = "Halle";
    }
};

class CustomerSheet : public CPlanLayoutMorlan {
public:
    CustomerSheet() : CPlanLayoutMorlan(0.42, 0.297)
    {
        m_strProjektText = "Neubau einer Lagerhalle mit Büroanbau und Tiefgarage im Gewerbegebiet Donautal";
        m_strBlattNr = "7";
        m_strProjekt = "Halle 4";
    }
};

std::string Shell(const std::string& cmd)
{
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool HasTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// The pixel at 100 dpi of a length in page units (0.1 mm).
int Px(int units) { return static_cast<int>(units * 100.0 / 254.0 + 0.5); }

bool Dark(const QImage& img, int x, int y) { return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128; }

// A line across (vertical: at column x) shows within two pixels of where it
// belongs and not six pixels beside it, at each of the places along it.
::testing::AssertionResult LineAt(const QImage& img, bool vertical, int at, std::initializer_list<int> along)
{
    for (int a : along) {
        bool near = false;
        for (int d = -2; d <= 2; ++d)
            near = near || (vertical ? Dark(img, at + d, a) : Dark(img, a, at + d));
        const bool beside = vertical ? (Dark(img, at - 6, a) || Dark(img, at + 6, a))
                                     : (Dark(img, a, at - 6) || Dark(img, a, at + 6));
        if (!near || beside)
            return ::testing::AssertionFailure() << (vertical ? "column " : "row ") << at << " at " << a
                                                 << (near ? ": more lines beside it" : ": no line");
    }
    return ::testing::AssertionSuccess();
}

// The box of the first word of a page, in points, from pdftotext -bbox.
struct Box {
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};
Box WordBox(const std::string& bbox, const std::string& word)
{
    Box b;
    const size_t end = bbox.find(">" + word + "</word>");
    if (end == std::string::npos)
        return b;
    const size_t start = bbox.rfind("<word", end);
    std::sscanf(bbox.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &b.x0, &b.y0, &b.x1,
                &b.y1);
    return b;
}
double Pt(double units) { return units / 254.0 * 72.0; }

class PlanPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasTool("pdftoppm") || !HasTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
        dir = std::filesystem::temp_directory_path() / ("tramelo-plan-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        pdf = (dir / "blatt.pdf").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!dir.empty() && !::testing::Test::HasFailure())
            std::filesystem::remove_all(dir, ec);
    }

    // Page 1 the plain title block, page 2 the customer's, both A3 lying,
    // printed as the print loop does: a printer writing a PDF file, the
    // 0.1 mm mode, one sheet after the other.
    void PrintBoth()
    {
        AfxEnsureGuiApp();
        QPrinter printer;
        CPrinterDC::SetupPdf(printer, pdf.c_str());
        CPrinterDC dc;
        Sheet plain;
        ASSERT_TRUE(dc.Attach(&printer, CSize(plain.GetWidth(), plain.GetHeight())));
        EXPECT_TRUE(dc.IsPrinting());
        dc.SetMapMode(MM_LOMETRIC);
        CPlan first(&plain);
        first.Draw(&dc, 1.0, 0);
        ASSERT_TRUE(dc.NewPage());
        dc.SetMapMode(MM_LOMETRIC);
        CustomerSheet customer;
        CPlan second(&customer);
        second.Draw(&dc, 1.0, 0);
        dc.EndDoc();
    }

    std::filesystem::path dir;
    std::string pdf;
};

} // namespace

TEST_F(PlanPdf, A3SheetShowsItsFrameAndTitleBlockTexts)
{
    PrintBoth();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = Shell("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    // A3 lying: 420 x 297 mm in points.
    double w = 0, h = 0;
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h), 2) << info;
    EXPECT_NEAR(w, 420 / 25.4 * 72, 1.0);
    EXPECT_NEAR(h, 297 / 25.4 * 72, 1.0);

    const std::string text1 = Shell("pdftotext -f 1 -l 1 '" + pdf + "' - 2>&1");
    const std::string text2 = Shell("pdftotext -f 2 -l 2 '" + pdf + "' - 2>&1");
    EXPECT_NE(text1.find("Maßstab:"), std::string::npos) << text1;
    EXPECT_NE(text2.find("Biegemaße sind Außenmaße."), std::string::npos) << text2;
    EXPECT_NE(text2.find("Maßstab"), std::string::npos) << text2;
}

TEST_F(PlanPdf, FrameLinesAtTheComputedPixels)
{
    PrintBoth();
    ASSERT_EQ(std::system(("pdftoppm -r 100 -png '" + pdf + "' '" + (dir / "seite").string() + "'").c_str()), 0);
    // For a look at the pages: kept where the screenshots go, when asked.
    if (const char* shots = std::getenv("TRAMELO_SHOT_DIR")) {
        std::error_code ec;
        for (const char* name : {"seite-1.png", "seite-2.png"})
            std::filesystem::copy_file(dir / name, std::filesystem::path(shots) / (std::string("plan-pdf-") + name),
                                       std::filesystem::copy_options::overwrite_existing, ec);
    }
    for (const char* name : {"seite-1.png", "seite-2.png"}) {
        SCOPED_TRACE(name);
        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString((dir / name).string())));
        // 420 x 297 mm at 100 dpi.
        EXPECT_NEAR(img.width(), 1654, 1);
        EXPECT_NEAR(img.height(), 1169, 1);
        // The frame: 250 from the left, 100 from the other edges.
        EXPECT_TRUE(LineAt(img, true, Px(250), {Px(500), Px(1500), Px(2500)}));
        EXPECT_TRUE(LineAt(img, true, Px(4100), {Px(500), Px(1500)}));
        EXPECT_TRUE(LineAt(img, false, Px(100), {Px(500), Px(2000), Px(3500)}));
        EXPECT_TRUE(LineAt(img, false, Px(2870), {Px(500), Px(2000)}));
        // The solid mark at the left edge, 1485 above the bottom.
        EXPECT_TRUE(LineAt(img, false, Px(2970 - 1485), {Px(40), Px(60)}));
        // Nothing inside the frame's empty part.
        EXPECT_FALSE(Dark(img, Px(1000), Px(1000)));
    }
    // The title blocks' left edges at x = 2350: the plain one from 100 to 650
    // above the bottom, the customer's up to 2100.
    QImage plain, customer;
    ASSERT_TRUE(plain.load(QString::fromStdString((dir / "seite-1.png").string())));
    ASSERT_TRUE(customer.load(QString::fromStdString((dir / "seite-2.png").string())));
    EXPECT_TRUE(LineAt(plain, true, Px(2350), {Px(2970 - 150), Px(2970 - 600)}));
    EXPECT_FALSE(Dark(plain, Px(2350), Px(2970 - 1000)));
    EXPECT_TRUE(LineAt(customer, true, Px(2350), {Px(2970 - 150), Px(2970 - 1000), Px(2970 - 2010)}));
}

TEST_F(PlanPdf, TextsAtTheirPlacesWithTheirHeightsAndWrappedInTheirRectangle)
{
    PrintBoth();
    const std::string bbox = Shell("pdftotext -bbox -f 2 -l 2 '" + pdf + "' - 2>&1");
    // A 35 high note at (W - 950, 1682 above the bottom): its top-left
    // corner there, its cell 3.5 mm high, as on the screen.
    const Box note = WordBox(bbox, "Biegemaße");
    EXPECT_NEAR(note.x0, Pt(3250), 1.0);
    EXPECT_NEAR(note.y0, Pt(2970 - 1682), 1.0);
    EXPECT_NEAR(note.y1 - note.y0, Pt(35), 0.8);
    // The project text, 50 high, wraps from the top of its rectangle
    // (W - 1800, 1200) - (W - 1000, 750) and stays inside it.
    const Box first = WordBox(bbox, "Neubau"), last = WordBox(bbox, "Donautal");
    EXPECT_NEAR(first.x0, Pt(2400), 1.0);
    EXPECT_NEAR(first.y0, Pt(2970 - 1200), 1.0);
    EXPECT_NEAR(first.y1 - first.y0, Pt(50), 1.0);
    EXPECT_NEAR(last.x0, Pt(2400), 1.0);
    EXPECT_GT(last.y0, first.y1);
    EXPECT_LT(last.y1, Pt(2970 - 750));
    const Box wide = WordBox(bbox, "Gewerbegebiet");
    EXPECT_LT(wide.x1, Pt(3200));
}

namespace {

// Rows and columns of ink within a pixel rectangle (left, top, right, bottom).
QRect Ink(const QImage& img, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(img, x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST_F(PlanPdf, TextIsAsHighOnTheScreenAsOnPaper)
{
    PrintBoth();
    ASSERT_EQ(std::system(("pdftoppm -r 100 -f 2 -l 2 -png '" + pdf + "' '" + (dir / "papier").string() + "'").c_str()), 0);
    QImage paper;
    ASSERT_TRUE(paper.load(QString::fromStdString((dir / "papier-2.png").string())));

    // The same sheet drawn into a window's image at 100 dpi.
    CDC screen;
    ASSERT_TRUE(screen.CreateImage(paper.width(), paper.height()));
    screen.SetResolution(100, 100);
    screen.SetMapMode(MM_LOMETRIC);
    screen.SetPrinting(TRUE);
    CustomerSheet customer;
    customer.Draw(&screen, 1.0, 0);
    const QImage& shown = *screen.GetImage();

    // The project's field (50 high at W - 520, 280 above the bottom) and the
    // drawing number's caption (35 high at W - 330, 340), each alone
    // between the field row's lines: the same ink within a pixel, as
    // far as the screen's hinting allows.
    const QRect project(QPoint(Px(3660), Px(2970 - 290)), QPoint(Px(3840), Px(2970 - 210)));
    const QRect caption(QPoint(Px(3860), Px(2970 - 346)), QPoint(Px(4090), Px(2970 - 300)));
    for (const QRect& area : {project, caption}) {
        const QRect a = Ink(paper, area);
        const QRect b = Ink(shown, area);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_NEAR(a.top(), b.top(), 1);
        EXPECT_NEAR(a.bottom(), b.bottom(), 1);
        EXPECT_NEAR(a.height(), b.height(), 1);
        EXPECT_NEAR(a.width(), b.width(), 6);
    }
}
