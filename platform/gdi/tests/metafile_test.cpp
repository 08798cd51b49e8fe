/*
 * Records drawings into enhanced metafiles and checks that playing them gives the same result as
 * drawing directly. Record runs a drawing function on a CMetaFileDC and returns the closed
 * metafile, which Play then sends to an image or to a CRecordDC. Comparing pixels shows the
 * visible result, comparing call lists shows which operations arrive and in what order. The
 * remaining cases cover the frame, which is the area the fitted form of Play scales into its
 * rectangle.
 */
#include "gdi/metafiledc.h"
#include "gdi/recorddc.h"

#include <gtest/gtest.h>
#include <QImage>

#include <memory>

namespace {

// Lets unique_ptr release a metafile through DeleteEnhMetaFile. A null pointer never reaches the
// deleter.
struct MetaDeleter {
    void operator()(CEnhMetaFile* h) const { DeleteEnhMetaFile(h); }
};
using MetaPtr = std::unique_ptr<CEnhMetaFile, MetaDeleter>;

// A drawing that touches mapping, objects, state, clipping, text and blits.
void Draw(CDC& dc)
{
    // Sets its own mapping first and puts back the old pen, brush and font, because the local
    // objects end with this function while the context lives on.
    dc.SetMapMode(MM_LOMETRIC);
    // Moves logical (0, 0) to about 38 pixels right and 151 down at 96 dpi, so that negative y
    // values still fall on the 300 by 240 image.
    dc.SetWindowOrg(-100, 400);
    CPen wide(PS_SOLID, 8, RGB(200, 0, 0));
    CPen dash(PS_DASH, 0, RGB(0, 0, 160));
    CBrush hatch(HS_DIAGCROSS, RGB(0, 120, 0));
    CPen* oldPen = dc.SelectObject(&wide);
    CBrush* oldBrush = dc.SelectObject(&hatch);
    dc.MoveTo(0, 0);
    dc.LineTo(300, -200);
    dc.Rectangle(20, -20, 180, -120);
    // Everything selected from here to RestoreDC is undone by it: the dashed pen and the stock
    // brushes give way to the wide pen and the hatch.
    const int saved = dc.SaveDC();
    dc.SelectObject(&dash);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(150, -150, 350, -300);
    dc.Arc(0, -200, 100, -300, 100, -250, 0, -250);
    const POINT tri[] = {{400, 0}, {500, -100}, {380, -150}};
    dc.SelectStockObject(GRAY_BRUSH);
    dc.Polygon(tri, 3);
    dc.RestoreDC(saved);
    // The polyline runs along the polygon just drawn, so XOR depends on pixels already there and a
    // wrong drawing order would show.
    dc.SetROP2(R2_XORPEN);
    dc.Polyline(tri, 3);
    dc.SetROP2(R2_COPYPEN);
    LOGFONT lf{};
    lf.lfHeight = 40;
    lf.lfEscapement = 300;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.TextOut(250, -350, CString("Stab 1"));
    dc.SelectObject(oldFont);
    const CRect fill(420, -200, 520, -260);
    dc.FillSolidRect(&fill, RGB(250, 200, 0));
    CRgn clip;
    // Clip regions are in device units, hence the positive y values in a mapping where y points
    // up.
    clip.CreateEllipticRgn(20, 20, 120, 90);
    dc.SelectClipRgn(&clip);
    CBrush blue(RGB(0, 0, 255));
    // In pixels this covers about 302 by 340, more than the image, so only the clip region limits
    // the fill.
    const CRect big(-100, 400, 700, -500);
    dc.FillRect(&big, &blue);
    // Without this the ellipse would also clip the blits that follow.
    dc.SelectClipRgn(nullptr);
    // A blit from a memory context with a picture of its own.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 8, 6);
    CBitmap* oldBmp = mem.SelectObject(&bmp);
    // Only a quarter of the 8 by 6 bitmap is filled, so a shifted or wrongly scaled blit shows up
    // in the pixels.
    const CRect cell(0, 0, 4, 3);
    mem.FillSolidRect(&cell, RGB(255, 0, 255));
    // The blits are placed in pixels, so mapping mode and origin return to plain device
    // coordinates first.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.BitBlt(5, 5, 8, 6, &mem, 0, 0, SRCCOPY);
    dc.StretchBlt(20, 5, 16, 12, &mem, 0, 0, 8, 6, SRCINVERT);
    // The bitmap is declared after the memory context and destroyed before it, so it is deselected
    // here.
    mem.SelectObject(oldBmp);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Takes a plain function pointer, to which a lambda without captures converts. CloseEnhanced ends
// the recording, and the returned pointer owns the metafile.
MetaPtr Record(void (*draw)(CDC&), CDC* ref = nullptr)
{
    CMetaFileDC dc;
    EXPECT_TRUE(dc.CreateEnhanced(ref, nullptr, "test"));
    draw(dc);
    return MetaPtr(dc.CloseEnhanced());
}

TEST(MetaFileDC, PlayedBackGivesTheSamePixelsAsDrawingDirectly)
{
    CDC direct;
    ASSERT_TRUE(direct.CreateImage(300, 240, RGB(255, 255, 255)));
    Draw(direct);

    const MetaPtr mf = Record(Draw);
    ASSERT_TRUE(mf);
    EXPECT_EQ(mf->GetDescription(), CString("test"));
    CDC played;
    ASSERT_TRUE(played.CreateImage(300, 240, RGB(255, 255, 255)));
    ASSERT_TRUE(mf->Play(&played));

    const QImage& a = *direct.GetImage();
    const QImage& b = *played.GetImage();
    int differ = 0, inked = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // A comparison adds 0 or 1. The one after it masks out the alpha byte, so that only
            // colour decides whether a pixel is inked.
            differ += a.pixel(x, y) != b.pixel(x, y);
            inked += (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    EXPECT_EQ(differ, 0);
    // Two blank images would also be equal, so a minimum of inked pixels is required.
    EXPECT_GT(inked, 1000); // the drawing did draw
    // Playing leaves the target's own state as it was.
    EXPECT_EQ(played.GetMapMode(), MM_TEXT);
    EXPECT_EQ(played.GetROP2(), R2_COPYPEN);
}

TEST(MetaFileDC, PlaysTheSameCallsOntoAnotherContext)
{
    // No image is attached here; the two recorders are compared by their calls alone.
    CRecordDC direct;
    Draw(direct);
    const MetaPtr mf = Record(Draw);
    CRecordDC played;
    ASSERT_TRUE(mf->Play(&played));
    std::vector<std::string> calls = played.GetCalls();
    ASSERT_GE(calls.size(), 2u);
    // Inside the save and restore of the play itself.
    EXPECT_EQ(calls.front(), "SaveDC()");
    EXPECT_EQ(calls.back(), "RestoreDC(1)");
    // Cuts off the play's own pair, leaving the calls that came from the metafile.
    calls = std::vector<std::string>(calls.begin() + 1, calls.end() - 1);
    // The memory context's own calls are not the drawing's; the blits
    // come back as stretched blits of the copied pixels.
    std::vector<std::string> expected;
    for (const std::string& c : direct.GetCalls()) {
        // rfind with position 0 can only match at the start, so this is a prefix test.
        if (c.rfind("CreateCompatibleDC", 0) == 0 || c.rfind("SelectBitmap", 0) == 0)
            continue;
        // BitBlt(5, 5, 8, 6) from (0, 0) is expected as a stretch with the target size repeated as
        // source size.
        if (c.rfind("BitBlt", 0) == 0)
            expected.push_back("StretchBlt(5,5,8,6,0,0,8,6," + std::to_string(SRCCOPY) + ")");
        else if (c.rfind("SelectStockObject", 0) == 0)
            continue; // comes as the object it selects
        else
            expected.push_back(c);
    }
    std::vector<std::string> got;
    for (const std::string& c : calls)
        if (c.rfind("SelectStockObject", 0) != 0)
            got.push_back(c);
    // Stock objects are recorded as the pens and brushes they are.
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const std::string& c) { return c.rfind("Select", 0) == 0; }),
                   expected.end());
    // The prefix "Select" also matches SelectClipRgn, so clip changes leave both lists together
    // with pens, brushes and fonts.
    got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& c) { return c.rfind("Select", 0) == 0; }),
              got.end());
    // The region comes back with its box, the restore with the play's level on top.
    for (std::string& c : got)
        if (c == "RestoreDC(2)")
            c = "RestoreDC(1)";
    // What remains is mapping, state, figures, text and blits, which must agree in content and
    // order.
    EXPECT_EQ(got, expected);
}

TEST(MetaFileDC, FrameIsTheBoundsOfTheDrawing)
{
    struct Case {
        const char* name;
        void (*draw)(CDC&);
        CRect frame; // 0.01 mm
    };
    const Case cases[] = {
        {"thin rectangle in 0.1 mm",
         [](CDC& dc) {
             // 1000 units of 0.1 mm are 100 mm, or 10000 in the frame's unit of 0.01 mm.
             dc.SetMapMode(MM_LOMETRIC);
             dc.Rectangle(0, 0, 1000, -500);
         },
         CRect(0, 0, 10000, 5000)},
        {"line left of and above the origin",
         [](CDC& dc) {
             dc.SetMapMode(MM_LOMETRIC);
             // The origin shifts x to (0 - 500) * 10 = -5000 and (254 - 500) * 10 = -2460. Logical
             // y 200 lies above the origin and becomes -2000, so frames can be negative.
             dc.SetWindowOrg(500, 0);
             dc.MoveTo(0, 200);
             dc.LineTo(254, 200);
         },
         CRect(-5000, -2000, -2460, -2000)},
        {"pixels at 96 dpi", [](CDC& dc) { dc.FillSolidRect(10, 20, 96, 48, RGB(0, 0, 0)); },
         CRect(265, 529, 2805, 1799)},
    };
    // One pixel at 96 dpi is about 26.5 units, which makes the tolerance about 66.
    const double slack = 2540.0 / 96 * 2.5; // the pen and a pixel of the reference
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MetaPtr mf = Record(c.draw);
        const CRect f = mf->GetFrame();
        EXPECT_NEAR(f.left, c.frame.left, slack);
        EXPECT_NEAR(f.top, c.frame.top, slack);
        EXPECT_NEAR(f.right, c.frame.right, slack);
        EXPECT_NEAR(f.bottom, c.frame.bottom, slack);
        // Beyond being near, the frame may not cut into the drawing at the left or right.
        EXPECT_LE(f.left, c.frame.left);
        EXPECT_GE(f.right, c.frame.right);
    }
}

TEST(MetaFileDC, FittedPlayDrawsTheFrameIntoTheRectangle)
{
    // A cross in 0.1 mm, 20 mm wide, played at 300 dpi: 236 pixels.
    const MetaPtr mf = Record([](CDC& dc) {
        dc.SetMapMode(MM_LOMETRIC);
        dc.MoveTo(0, -100);
        dc.LineTo(200, -100);
        dc.MoveTo(100, 0);
        dc.LineTo(100, -200);
    });
    const CRect f = mf->GetFrame();
    // The target size comes from the recorded frame, so the picture is played without distortion.
    // 20 mm at 300 dpi is 20 / 25.4 * 300, about 236 pixels; the pen adds a little.
    const int w = static_cast<int>(std::lround(f.Width() * 300.0 / 2540)),
              h = static_cast<int>(std::lround(f.Height() * 300.0 / 2540));
    EXPECT_NEAR(w, 236, 12);
    EXPECT_NEAR(h, 236, 12);
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(w, h, RGB(255, 255, 255)));
    ASSERT_TRUE(mf->Play(&dc, CRect(0, 0, w, h)));
    const QImage& img = *dc.GetImage();
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    int onLine = 0;
    // The line's row, within the pens' growth of the frame.
    for (int x = 5; x < w - 5; ++x) {
        // A column counts once if any of the 13 rows around the middle is dark, so the line may
        // lie a few pixels off centre.
        bool any = false;
        for (int y = h / 2 - 6; y <= h / 2 + 6; ++y)
            any = any || dark(x, y);
        onLine += any;
    }
    // The loop visits w - 10 columns, so at most two may lack the line.
    EXPECT_GE(onLine, w - 12);
    // These points lie between the arms of the cross and would be dark if something had been
    // filled.
    EXPECT_FALSE(dark(w / 4, h / 4));
    EXPECT_FALSE(dark(3 * w / 4, 3 * h / 4));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(MetaFileDC, EmptyAndFixedFrames)
{
    // Setting the mapping leaves no mark, so the frame stays empty. Fitting needs a frame to scale
    // and fails; the plain play has nothing to fit and succeeds.
    const MetaPtr empty = Record([](CDC& dc) { dc.SetMapMode(MM_LOMETRIC); });
    EXPECT_TRUE(empty->GetFrame().IsRectEmpty());
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(10, 10));
    EXPECT_FALSE(empty->Play(&dc, CRect(0, 0, 10, 10)));
    EXPECT_TRUE(empty->Play(&dc));

    CMetaFileDC fixed;
    const CRect bounds(0, 0, 5000, 2000);
    // Bounds given at the start become the frame as they are, even though the rectangle drawn
    // below covers just 1 mm.
    ASSERT_TRUE(fixed.CreateEnhanced(nullptr, &bounds));
    fixed.SetMapMode(MM_LOMETRIC);
    fixed.Rectangle(0, 0, 10, -10);
    const MetaPtr mf(fixed.CloseEnhanced());
    EXPECT_EQ(mf->GetFrame(), bounds);
    // The metafile has already been handed over, so a second close returns nullptr.
    EXPECT_EQ(fixed.CloseEnhanced(), nullptr);
    // Calls after the end are no longer recorded.
    const size_t n = mf->GetRecordCount();
    fixed.LineTo(5, 5);
    EXPECT_EQ(mf->GetRecordCount(), n);
}

} // namespace
