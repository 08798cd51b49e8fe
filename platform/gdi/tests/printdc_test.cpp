// The printer device context on a PDF file: the sheet of the paper asked
// for, the printing flag, and text and lines kept as such in the file.
#include "gdi/printdc.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs a shell command and returns what it writes to standard output. If the pipe cannot be opened
// the result is empty, and the checks on the text then fail.
std::string RunCommand(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(PrinterDC, APdfSheetOfThePaperWithTextAndLines)
{
    // The process number in the name keeps test programs running at the same time off each other's
    // file.
    const std::string pdf =
        (std::filesystem::temp_directory_path() / ("tramelo_printdc_" + std::to_string(getpid()) + ".pdf")).string();
    // Qt needs its application object before a printer and fonts can be used.
    AfxEnsureGuiApp();
    {
        QPrinter printer(QPrinter::HighResolution);
        CPrinterDC::SetupPdf(printer, pdf.c_str());
        CPrinterDC dc;
        // The paper size is in 0.1 mm, wide side first, so the sheet lies across.
        ASSERT_TRUE(dc.Attach(&printer, CSize(2970, 2100))); // A4 across
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 7016, 1); // 297 mm at 600 dpi
        dc.SetMapMode(MM_LOMETRIC);
        dc.TextOut(100, -100, "Blatt eins");
        dc.MoveTo(0, -2000);
        dc.LineTo(2970, -2000);
        // Starts the second sheet; text drawn from here on must come after the first sheet's text.
        ASSERT_TRUE(dc.NewPage());
        dc.TextOut(100, -100, "Blatt zwei");
        dc.EndDoc();
        EXPECT_EQ(dc.GetPrinter(), nullptr);
    }
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    // 297 by 210 mm are 842 by 595 points at 72 to the inch.
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;
    const std::string text = RunCommand("pdftotext '" + pdf + "' -");
    const size_t one = text.find("Blatt eins"), two = text.find("Blatt zwei");
    ASSERT_NE(one, std::string::npos) << text;
    ASSERT_NE(two, std::string::npos) << text;
    EXPECT_LT(one, two);
    std::filesystem::remove(pdf);
}

// A failed Attach leaves the context without a job, so it does not report printing and cannot
// start a page.
TEST(PrinterDC, NoPrinterNoJob)
{
    CPrinterDC dc;
    EXPECT_FALSE(dc.Attach(nullptr, CSize(2100, 2970)));
    EXPECT_FALSE(dc.IsPrinting());
    EXPECT_FALSE(dc.NewPage());
}

} // namespace
