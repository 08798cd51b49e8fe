/*
 * Draws into small images and checks single pixels, counts and bounding boxes against what GDI
 * promises. Px, CountNot and Ink read the results, while Noise and the kShapes table feed the
 * tests that draw twice and expect the picture back. The cases go from raster operations through
 * lines, shapes, fills and text to other targets, clipping, saved state and blits. Several tests
 * use coordinates near the int limits, where the main point is that calls return and the visible
 * part is right.
 */
#include "gdi/dc.h"
#include "gdi/gdidata.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QFontInfo>
#include <QPainter>
#include <QPicture>
#include <functional>
#include <random>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Converts Qt's pixel, which keeps red in the high byte, into a COLORREF with red in the low byte,
// so the two can be compared directly.
COLORREF Px(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Counts pixels of another colour, so the number that do have colour c is the area minus this
// result. Without an area the whole image is searched.
int CountNot(const QImage& img, COLORREF c, QRect area = QRect())
{
    if (area.isNull())
        area = img.rect();
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += Px(img, x, y) != c;
    return n;
}

// Bounding box of the pixels that differ from c.
QRect Ink(const QImage& img, COLORREF c)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the
    // box. If no pixel differs, the result stays null.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Px(img, x, y) != c)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Fills the image with opaque random colours. The fixed seed gives the same picture on each run,
// so a failure can be repeated.
void Noise(QImage& img)
{
    std::mt19937 rng(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
}

// One entry of the table below; the name appears in the message when its drawing fails.
struct Shape {
    const char* name;
    std::function<void(CDC&)> draw;
};

// Drawings for a 64 by 64 image. They must do exactly the same when run twice on one context, so
// they set their own position and modes and put back any pen they select.
const Shape kShapes[] = {
    {"lines", [](CDC& dc) { dc.MoveTo(3, 3); dc.LineTo(60, 40); dc.LineTo(10, 55); dc.LineTo(3, 3); }},
    {"polyline", [](CDC& dc) { POINT p[] = {{5, 50}, {30, 5}, {55, 50}, {5, 20}}; dc.Polyline(p, 4); }},
    {"rectangle", [](CDC& dc) { dc.Rectangle(5, 5, 50, 40); }},
    {"ellipse", [](CDC& dc) { dc.Ellipse(8, 4, 58, 44); }},
    {"polygon", [](CDC& dc) { POINT p[] = {{5, 5}, {60, 20}, {20, 60}}; dc.Polygon(p, 3); }},
    {"arc", [](CDC& dc) { dc.Arc(5, 5, 55, 55, 55, 30, 5, 30); }},
    {"pie", [](CDC& dc) { dc.Pie(5, 5, 55, 55, 55, 30, 30, 5); }},
    {"chord", [](CDC& dc) { dc.Chord(5, 5, 55, 45, 5, 30, 55, 30); }},
    {"round rectangle", [](CDC& dc) { dc.RoundRect(4, 4, 60, 50, 16, 12); }},
    {"dashed", [](CDC& dc) {
         // The pen lives only inside this drawing, so the old one is selected again before it
         // goes.
         CPen pen(PS_DASHDOT, 1, RGB(10, 200, 30));
         CPen* old = dc.SelectObject(&pen);
         dc.MoveTo(0, 62); dc.LineTo(63, 1);
         dc.SelectObject(old);
     }},
    {"text", [](CDC& dc) { dc.TextOut(4, 10, CString("3.00 m")); }},
    {"opaque text", [](CDC& dc) {
         // Mode and text colour stay set afterwards. That does no harm to the second pass, which
         // sets them again before drawing.
         dc.SetBkMode(OPAQUE);
         dc.SetTextColor(RGB(0, 120, 0));
         dc.TextOut(2, 30, CString("Übernehmen"));
     }},
    {"centred text", [](CDC& dc) {
         dc.SetTextAlign(TA_CENTER | TA_BASELINE);
         dc.TextOut(32, 40, CString("5.25"));
     }},
    {"filled rectangle", [](CDC& dc) {
         CBrush b(RGB(200, 30, 60));
         const CRect r(6, 8, 50, 44);
         dc.FillRect(&r, &b);
     }},
    {"solid rectangle", [](CDC& dc) { dc.FillSolidRect(10, 3, 30, 50, RGB(1, 2, 250)); }},
    {"frame", [](CDC& dc) {
         CBrush b(RGB(255, 255, 0));
         const CRect r(4, 4, 40, 30);
         dc.FrameRect(&r, &b);
     }},
    {"opaque text box", [](CDC& dc) {
         const CRect r(3, 3, 50, 20);
         dc.ExtTextOut(5, 5, ETO_OPAQUE, &r, "Last", 4);
     }},
    {"bitmap", [](CDC& dc) {
         QImage pic(8, 8, QImage::Format_RGB32);
         // A gradient gives each source pixel its own colour, so scaling that differed between the
         // two passes would leave traces.
         for (int y = 0; y < 8; ++y)
             for (int x = 0; x < 8; ++x)
                 pic.setPixel(x, y, qRgb(x * 30, y * 30, 200));
         dc.DrawImage(5, 5, 40, 30, pic);
     }},
    {"wide", [](CDC& dc) {
         CPen pen(PS_SOLID, 5, RGB(10, 20, 250));
         CPen* old = dc.SelectObject(&pen);
         POINT p[] = {{5, 5}, {50, 10}, {30, 50}};
         dc.Polyline(p, 3);
         dc.SelectObject(old);
     }},
};

// These three modes undo themselves: with XOR, 0x40 and a pen byte of 0xFF give 0xBF, and once
// more gives 0x40. This holds only if both passes cover the same pixels with the same colours, so
// a blended edge would show.
TEST(RasterOps, DrawingTwiceRestoresEveryPixel)
{
    for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
        for (const Shape& s : kShapes) {
            QImage img(64, 64, QImage::Format_RGB32);
            Noise(img);
            // A deep copy; the context paints into img itself and must not touch the reference.
            const QImage before = img.copy();
            CDC dc;
            ASSERT_TRUE(dc.AttachImage(&img));
            CPen pen(PS_SOLID, 1, kRed);
            CBrush brush(RGB(40, 90, 200));
            dc.SelectObject(&pen);
            dc.SelectObject(&brush);
            dc.SetROP2(rop);
            s.draw(dc);
            // The first pass must change something, otherwise a shape that drew nothing would pass
            // the second check.
            EXPECT_NE(img, before) << s.name << " rop " << rop;
            s.draw(dc);
            EXPECT_EQ(img, before) << s.name << " rop " << rop;
        }
    }
}

// Covers the sixteen modes bit by bit. For R2_MASKPENNOT the result is pen AND NOT pixel: red is
// 0xFF & 0xBF = 0xBF, and green and blue are 0 because the pen has none.
TEST(RasterOps, EachModeOnOnePixel)
{
    // A red pen on a grey-blue pixel (0x40, 0x80, 0xC0).
    const COLORREF d = RGB(0x40, 0x80, 0xC0);
    const struct { int rop; COLORREF out; } cases[] = {
        {R2_BLACK, RGB(0, 0, 0)},          {R2_WHITE, RGB(255, 255, 255)},    {R2_NOP, d},
        {R2_NOT, RGB(0xBF, 0x7F, 0x3F)},   {R2_COPYPEN, kRed},                {R2_NOTCOPYPEN, RGB(0, 255, 255)},
        {R2_XORPEN, RGB(0xBF, 0x80, 0xC0)}, {R2_NOTXORPEN, RGB(0x40, 0x7F, 0x3F)}, {R2_MASKPEN, RGB(0x40, 0, 0)},
        {R2_MERGEPEN, RGB(255, 0x80, 0xC0)}, {R2_NOTMASKPEN, RGB(0xBF, 255, 255)},
        {R2_NOTMERGEPEN, RGB(0, 0x7F, 0x3F)}, {R2_MASKNOTPEN, RGB(0, 0x80, 0xC0)},
        {R2_MASKPENNOT, RGB(0xBF, 0, 0)},  {R2_MERGENOTPEN, RGB(0x40, 255, 255)},
        {R2_MERGEPENNOT, RGB(255, 0x7F, 0x3F)},
    };
    for (const auto& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(4, 4, d));
        CPen pen(PS_SOLID, 1, kRed);
        dc.SelectObject(&pen);
        dc.SetROP2(c.rop);
        dc.MoveTo(1, 1);
        dc.LineTo(3, 1);
        EXPECT_EQ(Px(*dc.GetImage(), 1, 1), c.out) << c.rop;
        // The end of the line is not drawn, so this pixel keeps its colour in any mode, including
        // R2_BLACK and R2_WHITE.
        EXPECT_EQ(Px(*dc.GetImage(), 3, 1), d) << c.rop;
    }
}

// Covers both horizontal directions, a vertical, a diagonal and a slanted line, since the excluded
// end depends on the direction of drawing.
TEST(Lines, EndPixelIsExcluded)
{
    const struct { QPoint a, b; } cases[] = {
        {{2, 2}, {10, 2}}, {{10, 2}, {2, 2}}, {{3, 1}, {3, 9}}, {{1, 1}, {8, 8}}, {{9, 1}, {2, 6}},
    };
    for (const auto& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(12, 12));
        dc.MoveTo(c.a.x(), c.a.y());
        dc.LineTo(c.b.x(), c.b.y());
        EXPECT_EQ(Px(*dc.GetImage(), c.a.x(), c.a.y()), kBlack);
        EXPECT_EQ(Px(*dc.GetImage(), c.b.x(), c.b.y()), kWhite);
        // A thin line has one pixel per step along its longer axis: (9, 1) to (2, 6) gives max(7,
        // 5) = 7.
        EXPECT_EQ(CountNot(*dc.GetImage(), kWhite),
                  std::max(std::abs(c.b.x() - c.a.x()), std::abs(c.b.y() - c.a.y())));
        // The position moves to the end point although that pixel was left out, so the next LineTo
        // draws it as its first.
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(c.b.x(), c.b.y()));
    }
}

// White XOR white is black, and a second hit would turn it white again. Because lines leave out
// their end, each corner is drawn once, by the line that starts there; four sides of 10 pixels
// make 40.
TEST(Lines, XorFrameKeepsItsCorners)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(20, 20));
    dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 1, kWhite);
    dc.SelectObject(&pen);
    dc.MoveTo(2, 2);
    for (CPoint p : {CPoint(12, 2), CPoint(12, 12), CPoint(2, 12), CPoint(2, 2)})
        dc.LineTo(p.x, p.y);
    for (CPoint p : {CPoint(2, 2), CPoint(12, 2), CPoint(12, 12), CPoint(2, 12)})
        EXPECT_EQ(Px(*dc.GetImage(), p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(CountNot(*dc.GetImage(), kWhite), 40);
}

TEST(Lines, LometricMapsYUp)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(50, 120));
    // One logical unit of 0.1 mm is now one pixel, so expected rows can be read off directly.
    dc.SetResolution(254, 254);
    dc.SetMapMode(MM_LOMETRIC);
    // Puts logical y 0 on row 100; y 10 is then row 90.
    dc.SetViewportOrg(0, 100);
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10);
    EXPECT_EQ(Px(*dc.GetImage(), 10, 90), kBlack);
    EXPECT_EQ(CountNot(*dc.GetImage(), kWhite), 10);
    dc.MoveTo(30, 0);
    dc.LineTo(30, 20); // upward on the screen
    EXPECT_EQ(Px(*dc.GetImage(), 30, 100), kBlack);
    EXPECT_EQ(Px(*dc.GetImage(), 30, 81), kBlack);
    // The line goes from row 100 up to row 80, and the end row stays white.
    EXPECT_EQ(Px(*dc.GetImage(), 30, 80), kWhite);
}

TEST(Lines, StylesLeaveGaps)
{
    // A null pen counts as having gaps because nothing of the row is inked.
    const struct { int style; bool gaps; } cases[] = {
        {PS_SOLID, false}, {PS_DASH, true}, {PS_DOT, true}, {PS_DASHDOT, true}, {PS_DASHDOTDOT, true},
        {PS_NULL, true},
    };
    for (int mode : {TRANSPARENT, OPAQUE}) {
        for (const auto& c : cases) {
            CDC dc;
            // Blue is neither the pen's colour nor the background colour, so untouched pixels can
            // be told from filled gaps.
            ASSERT_TRUE(dc.CreateImage(100, 3, RGB(0, 0, 255)));
            dc.SetBkMode(mode);
            dc.SetBkColor(kWhite);
            CPen pen(c.style, 1, kBlack);
            dc.SelectObject(&pen);
            dc.MoveTo(0, 1);
            dc.LineTo(100, 1);
            // The row has 100 pixels, so this is the number of black ones.
            const int inked = 100 - CountNot(*dc.GetImage(), kBlack, QRect(0, 1, 100, 1));
            EXPECT_EQ(inked < 100, c.gaps) << c.style;
            if (c.style != PS_NULL) {
                EXPECT_GT(inked, 20) << c.style;
            }
            // Gaps show the background colour only in opaque mode.
            const bool white = CountNot(*dc.GetImage(), kWhite, QRect(0, 1, 100, 1)) < 100;
            EXPECT_EQ(white, c.gaps && c.style != PS_NULL && mode == OPAQUE) << c.style;
        }
    }
}

TEST(Lines, WidePenCoversItsWidth)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 40));
    CPen pen(PS_SOLID, 5, kBlack);
    dc.SelectObject(&pen);
    dc.MoveTo(5, 20);
    dc.LineTo(35, 20);
    const QRect ink = Ink(*dc.GetImage(), kWhite);
    // The height must match the pen exactly, while the width may exceed 30 because the ends of a
    // wide line can reach past its points.
    EXPECT_EQ(ink.height(), 5);
    EXPECT_GE(ink.width(), 30);
}

// GDI leaves out the right and bottom edge: (2, 2, 8, 6) covers columns 2 to 7 and rows 2 to 5.
// Without a pen the filled area is one column and one row smaller still, 5 by 3.
TEST(Shapes, RectangleLeavesOutRightAndBottom)
{
    for (bool nullPen : {false, true}) {
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(12, 12));
        CBrush brush(kRed);
        dc.SelectObject(&brush);
        if (nullPen)
            dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(2, 2, 8, 6);
        const QImage& img = *dc.GetImage();
        EXPECT_EQ(Ink(img, kWhite), nullPen ? QRect(2, 2, 5, 3) : QRect(2, 2, 6, 4));
        EXPECT_EQ(Px(img, 4, 4), kRed);
        if (!nullPen) {
            // The last outlined corner is (7, 5), one less than the coordinates passed.
            EXPECT_EQ(Px(img, 7, 5), kBlack);
            EXPECT_EQ(Px(img, 2, 2), kBlack);
        }
    }
}

// An ordinary 6 wide pen would straddle the outline and reach outside. This style moves it inward,
// so the ink stays within columns and rows 5 to 34.
TEST(Shapes, InsideFramePenStaysInTheBox)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 40));
    dc.SelectStockObject(NULL_BRUSH);
    CPen pen(PS_INSIDEFRAME, 6, kBlack);
    dc.SelectObject(&pen);
    dc.Rectangle(5, 5, 35, 35);
    const QRect ink = Ink(*dc.GetImage(), kWhite);
    EXPECT_TRUE(QRect(5, 5, 30, 30).contains(ink)) << ink.x() << " " << ink.width();
}

TEST(Fills, FillsTextAndPicturesFollowTheRasterOp)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(60, 40));
    // Compared after the whole series, so one operation that ignores R2_NOP is enough to fail.
    const QImage before = dc.GetImage()->copy();
    dc.SetROP2(R2_NOP);
    CBrush brush(kRed);
    const CRect r(0, 0, 10, 10);
    dc.FillRect(&r, &brush);
    dc.FrameRect(&r, &brush);
    dc.FillSolidRect(20, 0, 5, 5, RGB(0, 255, 0));
    dc.SetBkMode(OPAQUE);
    dc.TextOut(30, 5, CString("X"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    dc.DrawImage(40, 20, 8, 8, picture);
    dc.MoveTo(0, 20);
    dc.LineTo(60, 20);
    EXPECT_EQ(*dc.GetImage(), before);

    // In copy mode they draw as they always did.
    dc.SetROP2(R2_COPYPEN);
    dc.FillRect(&r, &brush);
    // The fill covers 0 to 9; the right and bottom coordinates are outside it.
    EXPECT_EQ(Px(*dc.GetImage(), 9, 9), kRed);
    EXPECT_EQ(Px(*dc.GetImage(), 10, 10), kWhite);
    dc.DrawImage(40, 20, 8, 8, picture);
    // The last pixel of a picture 8 wide and 8 high placed at (40, 20).
    EXPECT_EQ(Px(*dc.GetImage(), 47, 27), RGB(0, 0, 255));
    // A picture in XOR shows the picture's colour XOR the white below.
    dc.SetROP2(R2_XORPEN);
    dc.DrawImage(0, 30, 8, 8, picture);
    EXPECT_EQ(Px(*dc.GetImage(), 3, 33), RGB(255, 255, 0));
}

TEST(Fills, InvertAndFocusRectangleTwiceRestore)
{
    QImage img(30, 30, QImage::Format_RGB32);
    Noise(img);
    const QImage before = img.copy();
    CDC dc;
    dc.AttachImage(&img);
    const CRect r(3, 4, 25, 20);
    dc.InvertRect(&r);
    // Inverting flips the colour bits alone, so the alpha byte is masked out on both sides.
    EXPECT_EQ(img.pixel(3, 4) & 0xFFFFFF, ~before.pixel(3, 4) & 0xFFFFFF);
    dc.InvertRect(&r);
    // The focus rectangle also combines with what lies below, which is why drawing it again
    // removes it. The noise makes a missed pixel visible.
    dc.DrawFocusRect(&r);
    EXPECT_NE(img, before);
    dc.DrawFocusRect(&r);
    EXPECT_EQ(img, before);
}

TEST(Fills, HatchBrushUsesBackgroundWhenOpaque)
{
    for (int mode : {TRANSPARENT, OPAQUE}) {
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(16, 16, RGB(0, 0, 255)));
        dc.SetBkMode(mode);
        CBrush hatch(HS_CROSS, kBlack);
        const CRect r(0, 0, 16, 16);
        dc.FillRect(&r, &hatch);
        const int black = 256 - CountNot(*dc.GetImage(), kBlack);
        // Two rows and two columns of 16 pixels, less the 4 crossings that would be counted twice,
        // make 60.
        EXPECT_EQ(black, 2 * 16 + 2 * 16 - 4);
        // No background colour is set here, so the gaps show the default white in opaque mode and
        // the blue image otherwise.
        EXPECT_EQ(CountNot(*dc.GetImage(), kWhite) < 256, mode == OPAQUE);
    }
}

// Red can only come from the background and blue only from the letters, so the two counts separate
// them. Blue has to appear in both modes.
TEST(Text, OpaqueModeFillsTheBackground)
{
    for (int mode : {TRANSPARENT, OPAQUE}) {
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(80, 40));
        dc.SetBkMode(mode);
        dc.SetBkColor(kRed);
        dc.SetTextColor(RGB(0, 0, 255));
        dc.TextOut(5, 5, CString("Hallo"));
        const QImage& img = *dc.GetImage();
        int red = 0, blue = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                red += Px(img, x, y) == kRed;
                blue += Px(img, x, y) == RGB(0, 0, 255);
            }
        EXPECT_GT(blue, 10);
        EXPECT_EQ(red > 0, mode == OPAQUE);
        // The text starts at its reference point (top left).
        EXPECT_GE(Ink(img, kWhite).left(), 5);
        EXPECT_GE(Ink(img, kWhite).top(), 5);
    }
}

// Draws the same word level and turned, then compares the boxes of ink. Proportions are tested,
// not exact sizes, since those depend on the font.
TEST(Text, EscapementRotates)
{
    QRect boxes[2];
    for (int i = 0; i < 2; ++i) {
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(200, 200));
        dc.SetBkMode(TRANSPARENT);
        LOGFONT lf{};
        // A negative height asks for the height of the characters, a positive one for that of the
        // cell.
        lf.lfHeight = -20;
        // Escapement is in tenths of a degree, so 900 is a quarter turn.
        lf.lfEscapement = i ? 900 : 0;
        std::strcpy(lf.lfFaceName, "Arial");
        CFont font;
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(100, 100, CString("MMMMMM"));
        boxes[i] = Ink(*dc.GetImage(), kWhite);
    }
    // Six wide letters make a box clearly longer than high; after the turn the relation is
    // reversed.
    EXPECT_GT(boxes[0].width(), 3 * boxes[0].height());
    EXPECT_GT(boxes[1].height(), 3 * boxes[1].width());
    // Counter-clockwise: the rotated text runs upward from the point.
    EXPECT_LE(boxes[1].bottom(), 101);
    EXPECT_LT(boxes[1].top(), 60);
}

// Right and bottom alignment place the text to the left of and above its point. The measured
// extent limits how far left the ink may reach, with one pixel to spare.
TEST(Text, AlignmentAndExtent)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(200, 60));
    dc.SetBkMode(TRANSPARENT);
    const CSize ext = dc.GetTextExtent(CString("Tramelo"));
    EXPECT_GT(ext.cx, 20);
    EXPECT_GT(ext.cy, 8);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(150, 50, CString("Tramelo"));
    const QRect ink = Ink(*dc.GetImage(), kWhite);
    EXPECT_LE(ink.right(), 150);
    EXPECT_GE(ink.left(), 150 - ext.cx - 1);
    EXPECT_LE(ink.bottom(), 50);
    // TA_UPDATECP draws at the current position and moves it on.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 5);
    dc.TextOut(0, 0, CString("Tramelo"));
    // The (0, 0) passed to TextOut is ignored in this mode. The position moves right by the text's
    // width and keeps its y.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + ext.cx, 5));
}

// Measures without any image attached. The font height is in logical units, so 40 means 4 mm;
// measured in pixels at 96 dpi it would be only about 15.
TEST(Text, ExtentInLogicalUnits)
{
    CDC screen;
    CDC lometric;
    lometric.SetMapMode(MM_LOMETRIC);
    LOGFONT lf{};
    lf.lfHeight = -40; // 4 mm in 0.1 mm
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    lometric.SelectObject(&font);
    const CSize s = lometric.GetTextExtent(CString("WWWW"));
    EXPECT_GT(s.cx, 100);
    EXPECT_NEAR(s.cy, 46, 8); // cell height a little above the character height
    TEXTMETRIC tm;
    ASSERT_TRUE(lometric.GetTextMetrics(&tm));
    // Ascent and descent together make up the cell height, apart from rounding when converted to
    // logical units.
    EXPECT_NEAR(tm.tmAscent + tm.tmDescent, tm.tmHeight, 3);
}

TEST(Text, DrawTextWrapsAndMeasures)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(300, 200));
    // The rectangle is 50 wide and has no height; DT_CALCRECT works out the size without drawing.
    CRect one(10, 10, 60, 10);
    const int h1 = dc.DrawText(CString("Wort"), &one, DT_CALCRECT | DT_SINGLELINE);
    CRect many(10, 10, 60, 10);
    const int h3 = dc.DrawText(CString("Wort Wort Wort"), &many, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h1, 0);
    // Two words do not fit in 50 pixels, so each takes a line of its own and the height is three
    // times that of one.
    EXPECT_EQ(h3, 3 * h1);
    EXPECT_EQ(many.bottom, 10 + h3);
    // With word breaks the given width is kept and the rectangle only grows downward.
    EXPECT_EQ(many.right, 60);
    EXPECT_EQ(CountNot(*dc.GetImage(), kWhite), 0); // measuring draws nothing
    // Centred in a rectangle, clipped to it.
    CRect box(100, 100, 200, 140);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString("Mitte"), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const QRect ink = Ink(*dc.GetImage(), kWhite);
    // The box runs from 100 to 200 and from 100 to 140, so its centre is (150, 120). The tolerance
    // allows for the shape of the letters.
    EXPECT_NEAR(ink.center().x(), 150, 3);
    EXPECT_NEAR(ink.center().y(), 120, 4);
}

// Covers rectangles that GDI fills without text, and pages where a larger y is higher up.
TEST(Text, ExtTextOutAndYUpRectangles)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(100, 100));
    dc.SetBkColor(kRed);
    const CRect r(10, 10, 40, 30);
    dc.ExtTextOut(12, 12, ETO_OPAQUE, &r, "", 0);
    // The empty text still fills its rectangle: 30 by 20 pixels starting at (10, 10).
    EXPECT_EQ(Ink(*dc.GetImage(), kWhite), QRect(10, 10, 30, 20));

    // Page text: a rectangle in 0.1 mm, y up, top above bottom.
    CDC page;
    ASSERT_TRUE(page.CreateImage(200, 200));
    page.SetResolution(254, 254);
    page.SetMapMode(MM_LOMETRIC);
    // Logical y 0 sits at the lower edge of the image, so y 180 is row 20.
    page.SetViewportOrg(0, 200);
    page.SetBkMode(TRANSPARENT);
    CRect box(20, 180, 180, 20);
    // Measuring overwrites its rectangle, so it works on a copy and the original serves for the
    // drawing below.
    CRect calc = box;
    const int h = page.DrawText(CString("eins zwei drei vier"), &calc, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, 0);
    EXPECT_EQ(calc.top, 180);
    EXPECT_EQ(calc.bottom, 180 - h); // grows downward on the page
    page.DrawText(CString("eins zwei drei vier"), &box, DT_LEFT | DT_WORDBREAK);
    const QRect ink = Ink(*page.GetImage(), kWhite);
    EXPECT_GE(ink.top(), 20);   // device row of logical y 180
    EXPECT_LE(ink.bottom(), 20 + h);
    EXPECT_GE(ink.left(), 20);
    // Mnemonic marks are not shown unless asked; tabs widen when expanded.
    CRect m1(0, 0, 10, 10), m2(0, 0, 10, 10), m3(0, 0, 10, 10), m4(0, 0, 10, 10);
    dc.DrawText(CString("&Datei"), &m1, DT_CALCRECT | DT_SINGLELINE);
    dc.DrawText(CString("Datei"), &m2, DT_CALCRECT | DT_SINGLELINE);
    // With DT_NOPREFIX the & is an ordinary character and makes the text wider; without it the
    // mark adds no width.
    dc.DrawText(CString("&Datei"), &m3, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(m1.right, m2.right);
    EXPECT_GT(m3.right, m2.right);
    dc.DrawText(CString("a\tb"), &m4, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // "a" and "b" alone are narrower than "Datei", so the extra width must come from the tab.
    EXPECT_GT(m4.right, m2.right);
    CRect right(0, 0, 100, 20);
    CDC r2;
    ASSERT_TRUE(r2.CreateImage(100, 20));
    r2.DrawText(CString("x"), &right, DT_RIGHT | DT_SINGLELINE);
    // The single letter has to sit in the last fifth of the 100 pixel rectangle.
    EXPECT_GT(Ink(*r2.GetImage(), kWhite).left(), 80);
}

// QFontInfo reports the font Qt really uses, not the one asked for, so a missing font is noticed
// even if the name was mapped correctly. An empty face counts as sans serif.
TEST(Text, FacesMapToTheBundledFonts)
{
    const struct { const char* face; const char* family; } cases[] = {
        {"Arial", "Liberation Sans"}, {"", "Liberation Sans"}, {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    };
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(10, 10));
    dc.TextOut(0, 0, CString("")); // brings up the fonts
    for (const auto& c : cases) {
        QFont f(AfxMapFaceName(c.face, 0));
        EXPECT_EQ(QFontInfo(f).family(), c.family) << c.face;
    }
}

TEST(Targets, PictureRecordsAndPlaysBack)
{
    QPicture picture;
    {
        CDC dc;
        ASSERT_TRUE(dc.AttachDevice(&picture, 96, 96));
        dc.MoveTo(2, 5);
        dc.LineTo(30, 5);
        CBrush red(kRed);
        const CRect r(10, 10, 20, 20);
        dc.FillRect(&r, &red);
    }
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    {
        QPainter p(&img);
        picture.play(&p);
    }
    EXPECT_EQ(Px(img, 10, 5), kBlack);
    // The excluded end pixel and the excluded edges of the fill must survive recording too; (20,
    // 20) is the first pixel outside the rectangle.
    EXPECT_EQ(Px(img, 30, 5), kWhite);
    EXPECT_EQ(Px(img, 15, 15), kRed);
    EXPECT_EQ(Px(img, 20, 20), kWhite);
}

TEST(Targets, ImagesAndHandles)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(20, 20));
    // The handle leads back to the same object, not to a new wrapper around it.
    EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    pic.setPixel(1, 1, qRgb(255, 0, 0));
    ASSERT_TRUE(dc.DrawImage(0, 0, 10, 10, pic));
    // Each source pixel covers 5 by 5, so (2, 2) shows the upper left one and (7, 7) the lower
    // right one. (10, 10) is already outside.
    EXPECT_EQ(Px(*dc.GetImage(), 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(Px(*dc.GetImage(), 7, 7), kRed);
    EXPECT_EQ(Px(*dc.GetImage(), 10, 10), kWhite);
    // An empty image and a size of zero are refused.
    EXPECT_FALSE(dc.DrawImage(0, 0, 5, 5, QImage()));
    EXPECT_FALSE(dc.CreateImage(0, 5));
    // With no target, drawing calls succeed and update the state, while reading a pixel has
    // nothing to return.
    CDC none;
    EXPECT_EQ(none.GetImage(), nullptr);
    EXPECT_TRUE(none.LineTo(5, 5)); // an information context only keeps the state
    EXPECT_EQ(none.GetPixel(0, 0), CLR_INVALID);
}

TEST(Clipping, RectangleAndRegion)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 40));
    // The return value tells the kind of clip area: a rectangle is simple, the ellipse further
    // down is complex.
    EXPECT_EQ(dc.IntersectClipRect(10, 10, 20, 20), SIMPLEREGION);
    CBrush brush(kBlack);
    const CRect all(0, 0, 40, 40);
    dc.FillRect(&all, &brush);
    EXPECT_EQ(Ink(*dc.GetImage(), kWhite), QRect(10, 10, 10, 10));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 10, 20, 20));

    CRgn ell;
    ell.CreateEllipticRgn(0, 0, 40, 40);
    EXPECT_EQ(dc.SelectClipRgn(&ell), COMPLEXREGION);
    CBrush red(kRed);
    dc.FillRect(&all, &red);
    // (20, 20) lies just outside the earlier rectangle, so this also shows that selecting a region
    // replaces the old clip and does not intersect with it.
    EXPECT_EQ(Px(*dc.GetImage(), 20, 20), kRed);
    EXPECT_EQ(Px(*dc.GetImage(), 1, 1), kWhite);
    // A null region removes the clip, and the corner outside the ellipse can be painted again.
    dc.SelectClipRgn(nullptr);
    dc.FillRect(&all, &red);
    EXPECT_EQ(Px(*dc.GetImage(), 1, 1), kRed);
}

TEST(Robustness, FarCoordinatesDrawTheVisiblePart)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(50, 50));
    dc.MoveTo(INT_MIN, 25);
    // The length, INT_MAX minus INT_MIN, does not fit in an int, so clipping to the image has to
    // calculate in a wider type.
    dc.LineTo(INT_MAX, 25);
    EXPECT_EQ(Px(*dc.GetImage(), 20, 25), kBlack);
    CPen wide(PS_SOLID, 3, kBlack);
    dc.SelectObject(&wide);
    dc.MoveTo(10, -2000000000);
    dc.LineTo(10, 2000000000);
    EXPECT_EQ(Px(*dc.GetImage(), 10, 40), kBlack);
    CBrush brush(kRed);
    dc.SelectObject(&brush);
    // A triangle far larger than the image that contains all of it, so any visible pixel must take
    // the brush colour.
    POINT tri[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    dc.Polygon(tri, 3);
    EXPECT_EQ(Px(*dc.GetImage(), 30, 30), kRed);
    dc.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    dc.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(Px(*dc.GetImage(), 30, 30), kRed);
    LOGFONT lf{};
    // INT_MIN has no positive counterpart in an int, which makes it the hardest height to turn
    // into a size. The text only has to return.
    lf.lfHeight = INT_MIN;
    CFont huge;
    huge.CreateFontIndirect(&lf);
    dc.SelectObject(&huge);
    dc.TextOut(0, 0, CString("A"));
    // Missing points and a polygon of one point are refused with FALSE.
    EXPECT_EQ(dc.Polyline(nullptr, 5), FALSE);
    EXPECT_EQ(dc.Polygon(tri, 1), FALSE);
}

TEST(State, SaveRestoreAndSelection)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(10, 10));
    CPen red(PS_SOLID, 1, kRed);
    // A new context already has a stock pen selected, and the first selection returns it.
    CPen* stock = dc.SelectObject(&red);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->IsStock());
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetROP2(R2_XORPEN);
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    // -1 means the level saved last. It is used up by this call, which is why the same call fails
    // a little later.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    EXPECT_FALSE(dc.RestoreDC(-1));
    // Selecting a null pen changes nothing and returns nullptr.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    {
        CPen temp(PS_SOLID, 1, RGB(0, 255, 0));
        dc.SelectObject(&temp);
    } // deleted while selected: the context keeps drawing in its colour
    EXPECT_NE(dc.GetCurrentPen(), nullptr);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    EXPECT_EQ(Px(*dc.GetImage(), 2, 0), RGB(0, 255, 0));
}

// Fills half of a small bitmap and copies it in several ways. The border between red and white
// shows where each source column lands.
TEST(Blits, MemoryContextAndRasterOps)
{
    CDC screen;
    ASSERT_TRUE(screen.CreateImage(20, 20));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 8, 8));
    EXPECT_NE(mem.SelectObject(&bmp), &bmp);
    CBrush red(kRed);
    const CRect r(0, 0, 4, 8);
    // Columns 0 to 3 become red; 4 to 7 keep the bitmap's initial white.
    mem.FillRect(&r, &red);
    ASSERT_TRUE(screen.BitBlt(5, 5, 8, 8, &mem, 0, 0, SRCCOPY));
    EXPECT_EQ(Px(*screen.GetImage(), 5, 5), kRed);
    // Target column 9 is source column 9 - 5 = 4, the first white one.
    EXPECT_EQ(Px(*screen.GetImage(), 9, 5), kWhite);
    EXPECT_EQ(Px(*screen.GetImage(), 4, 4), kWhite);
    const QImage before = screen.GetImage()->copy();
    // SRCINVERT combines by XOR, so the same blit twice gives back the old pixels.
    screen.BitBlt(0, 0, 8, 8, &mem, 0, 0, SRCINVERT);
    EXPECT_NE(*screen.GetImage(), before);
    screen.BitBlt(0, 0, 8, 8, &mem, 0, 0, SRCINVERT);
    EXPECT_EQ(*screen.GetImage(), before);
    // Twice the size.
    screen.StretchBlt(0, 0, 16, 16, &mem, 0, 0, 8, 8, SRCCOPY);
    // At double size column 7 comes from source column 3, still red, and column 8 from column 4,
    // white.
    EXPECT_EQ(Px(*screen.GetImage(), 7, 15), kRed);
    EXPECT_EQ(Px(*screen.GetImage(), 8, 0), kWhite);
    // Pattern copy needs no source.
    screen.SelectObject(&red);
    EXPECT_TRUE(screen.BitBlt(18, 18, 2, 2, nullptr, 0, 0, PATCOPY));
    EXPECT_EQ(Px(*screen.GetImage(), 19, 19), kRed);
    // SRCCOPY reads source pixels and so fails without a source, unlike the pattern copy, which
    // needs just the brush.
    EXPECT_FALSE(screen.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // A selected bitmap that goes away leaves the context drawing on its own pixel.
    bmp.DeleteObject();
    EXPECT_EQ(mem.GetCurrentBitmap(), nullptr);
    mem.FillRect(&r, &red);
    // The fill after the deletion must not reach the freed bitmap; the context has fallen back to
    // an image of a single pixel.
    EXPECT_EQ(mem.GetImage()->size(), QSize(1, 1));
    CBitmap other;
    // A handle belongs to one object at a time. Only after Detach can another take it over, and
    // FromHandle then finds the new owner.
    EXPECT_FALSE(other.Attach(red.m_hObject)); // owned by the brush
    HGDIOBJ h = red.Detach();
    EXPECT_TRUE(other.Attach(h));
    EXPECT_EQ(CGdiObject::FromHandle(h), &other);
}

// The image has columns and rows 0 to 4. Outside it both reading and writing give CLR_INVALID, and
// an unknown system colour index gives 0.
TEST(Pixels, SetAndGet)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(5, 5));
    EXPECT_EQ(dc.SetPixel(2, 3, kRed), kRed);
    EXPECT_EQ(dc.GetPixel(2, 3), kRed);
    EXPECT_EQ(dc.GetPixel(5, 0), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(-1, 0, kRed), CLR_INVALID);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(999), 0u);
}

} // namespace

namespace {

// Runs boxes at the int limits, also with swapped corners, through the drawing calls. Their widths
// overflow an int, so the calls must get through without wrapping; only the fills afterwards are
// checked by pixel.
TEST(Robustness, ExtremeRectanglesAndBlits)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(30, 30));
    CBrush red(kRed);
    dc.SelectObject(&red);
    const int big[][4] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {INT_MIN, 5, 20, 25},
    };
    for (const auto& b : big) {
        dc.RoundRect(b[0], b[1], b[2], b[3], 40, 40);
        dc.Ellipse(b[0], b[1], b[2], b[3]);
        dc.Pie(b[0], b[1], b[2], b[3], 0, 0, 5, 5);
        CRect r(b[0], b[1], b[2], b[3]);
        dc.FillRect(&r, &red);
        dc.FrameRect(&r, &red);
        dc.InvertRect(&r);
        dc.DrawFocusRect(&r);
        // Clip rectangles add up from one round to the next, so the clip is removed after the loop
        // before anything is checked.
        dc.IntersectClipRect(b[0], b[1], b[2], b[3]);
        dc.DrawText(CString("Text"), &r, DT_CENTER | DT_WORDBREAK);
        dc.TextOut(b[0], b[1], CString("Text"));
        // Here the last two numbers serve as width and height, so they can be huge or negative.
        // Source and target are the same context.
        dc.BitBlt(b[0], b[1], b[2], b[3], &dc, b[0], b[1], SRCCOPY);
        dc.StretchBlt(0, 0, 30, 30, &dc, b[0], b[1], b[2], b[3], SRCCOPY);
        dc.StretchBlt(b[0], b[1], b[2], b[3], &dc, 0, 0, 30, 30, SRCINVERT);
    }
    dc.SelectClipRgn(nullptr);
    CRgn huge;
    huge.CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(dc.SelectClipRgn(&huge), COMPLEXREGION);
    CBrush white(kWhite);
    const CRect all(0, 0, 30, 30);
    dc.FillRect(&all, &white);
    // The ellipse reaches far beyond the image on all sides, so clipping to it must still let this
    // pixel through.
    EXPECT_EQ(Px(*dc.GetImage(), 15, 15), kWhite);
    // Near x = 15 the spike is about one row high, from 14.5 to 15.5. Edges computed too coarsely
    // over these distances would miss row 15 or spill into others.
    const POINT spike[] = {{-2000000000, 15}, {2000000000, 14}, {2000000000, 16}};
    CRgn thin;
    thin.CreatePolygonRgn(spike, 3, WINDING);
    dc.SelectClipRgn(&thin);
    dc.FillRect(&all, &red);
    EXPECT_EQ(Px(*dc.GetImage(), 15, 15), kRed);
    EXPECT_EQ(Px(*dc.GetImage(), 15, 5), kWhite);
}

} // namespace

// Solid fills in copy mode take the rows at once; other modes still combine.
TEST(Clipping, SolidFillsInCopyAndInCombiningModes)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(30, 20));
    CBrush red(kRed);
    const CRect all(0, 0, 30, 20);
    dc.FillRect(&all, &red);
    EXPECT_EQ(CountNot(*dc.GetImage(), kRed), 0);
    dc.IntersectClipRect(5, 5, 25, 15);
    CBrush black(kBlack);
    dc.FillRect(&all, &black);
    // The clip leaves columns 5 to 24 and rows 5 to 14, which is 20 by 10. Box and count together
    // show that the area is filled without holes.
    EXPECT_EQ(Ink(*dc.GetImage(), kRed), QRect(5, 5, 20, 10));
    EXPECT_EQ(CountNot(*dc.GetImage(), kRed), 20 * 10);
    dc.SetROP2(R2_NOTXORPEN);
    // On black, the first red fill in this mode gives cyan and the second gives black again.
    // Outside the clip the red must stay as it was.
    dc.FillRect(&all, &red);
    dc.FillRect(&all, &red);
    EXPECT_EQ(CountNot(*dc.GetImage(), kRed), 20 * 10) << "drawn twice, the combining mode restores";
    EXPECT_EQ(Px(*dc.GetImage(), 10, 10), kBlack);
}
