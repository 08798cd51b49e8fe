// A document whose single page is the customer's drawing sheet, printed from
// a scrolled page view through the print command into a PDF file: the sheet
// comes out whole, at its own paper size, wherever the view was scrolled to.
#include "pages/outputobject.h"
#include "pages/pagedoc.h"
#include "pages/pageview.h"
#include "pages/plan.h"
#include "pages/planmorlan.h"

#include "gdi/dc.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Sheets in place of pages: one drawing sheet that takes every object.
class SheetDoc : public CPageDoc {
protected:
    // Both objects the test adds end up on the one sheet made here: it joins the page list and
    // also becomes the current page.
    void AddNewPage() override
    {
        // The layout is made at the first call and reused by later ones, so all sheets of a
        // document share one paper size.
        if (!m_pDefaultLayout)
            m_pDefaultLayout = new CPlanLayoutMorlan(0.42, 0.297);
        ++m_nMaxPage;
        auto* sheet = new CPlan(m_pDefaultLayout);
        m_pages.AddTail(sheet);
        m_pActPage = sheet;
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

// Page units of 0.1 mm to pixels at 100 dpi, rounded: 250 gives 98.4 and so column 98, 4100 gives
// 1614.
int Px(int units) { return static_cast<int>(units * 100.0 / 254.0 + 0.5); }

// The range checks come first, so a point off the image counts as light and the pixel is not read.
bool Dark(const QImage& img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
}

// With vertical set, at is a column and along a row, otherwise the reverse. The two pixels either
// way absorb rounding by the rasteriser and by Px.
bool DarkNear(const QImage& img, bool vertical, int at, int along)
{
    for (int d = -2; d <= 2; ++d)
        if (vertical ? Dark(img, at + d, along) : Dark(img, along, at + d))
            return true;
    return false;
}

} // namespace

TEST(PlanPrinting, AScrolledViewPrintsTheWholeSheetOnItsPaper)
{
    if (std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
    // Headless mode and an emptied script keep answers and message state left by earlier tests
    // from mixing with this one.
    AfxSetHeadless(true);
    AfxResetMessageState();
    AfxScript().Clear();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tramelo-planprint-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "blatt.pdf").string();
    {
        // The inner block ends the document and the frame before the PDF is read.
        SheetDoc doc;
        CWnd frame;
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                   nullptr));
        auto* view = static_cast<CPageView*>(RUNTIME_CLASS(CPageView)->CreateObject());
        ASSERT_NE(view, nullptr);
        doc.AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Blatt", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &frame,
                                 AFX_IDW_PANE_FIRST));
        // Two objects, one page: the second must find room on the first sheet, or the count
        // checked below would be 2.
        for (int i = 0; i < 2; ++i) {
            auto* obj = new COutputObject;
            CRect r(0, 0, 300, -200);
            obj->Move(r);
            doc.AddObject(obj);
        }
        ASSERT_EQ(doc.GetPages().GetCount(), 1);
        view->OnInitialUpdate();
        view->ScrollToPosition(CPoint(200, 150));
        view->UpdateWindow();
        // Guards the premise: had the scroll been clamped back to the origin, the rest would prove
        // nothing about scrolled views.
        ASSERT_NE(view->GetScrollPosition(), CPoint(0, 0));

        // The answer is queued first, because SendMessage returns after the command, dialog
        // included, has been handled. Nothing pending afterwards means the print dialog was really
        // asked for.
        AfxScript().PrintDialog(pdf.c_str());
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        EXPECT_EQ(AfxScript().Pending(), 0);
        view->DestroyWindow();
        frame.DestroyWindow();
    }
    AfxScript().Clear();
    AfxResetMessageState();

    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = Shell("pdfinfo '" + pdf + "' 2>&1");
    double w = 0, h = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
    // 420 mm is 1190.6 points and 297 mm is 841.9, within one point.
    EXPECT_NEAR(w, 420 / 25.4 * 72, 1.0);
    EXPECT_NEAR(h, 297 / 25.4 * 72, 1.0);
    EXPECT_NE(Shell("pdftotext '" + pdf + "' - 2>&1").find("Biegemaße sind Außenmaße."), std::string::npos);

    // With -singlefile the tool adds no page number, so the result is blatt.png.
    ASSERT_EQ(std::system(("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + (dir / "blatt").string() + "'").c_str()),
              0);
    QImage img;
    ASSERT_TRUE(img.load(QString::fromStdString((dir / "blatt.png").string())));
    // The frame where the sheet puts it, not where the view was scrolled to.
    for (int along : {Px(500), Px(1500), Px(2500)})
        EXPECT_TRUE(DarkNear(img, true, Px(250), along)) << along;
    for (int along : {Px(500), Px(2000), Px(3500)}) {
        EXPECT_TRUE(DarkNear(img, false, Px(100), along)) << along;
        EXPECT_TRUE(DarkNear(img, false, Px(2870), along)) << along;
    }
    EXPECT_TRUE(DarkNear(img, true, Px(4100), Px(1500)));
    // The customer block's left edge at x = 2350.
    EXPECT_TRUE(DarkNear(img, true, Px(2350), Px(2970 - 1000)));
    // After a failure the PDF and its picture stay on disk for a look.
    if (!::testing::Test::HasFailure()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}
