/*
 * Checks the arithmetic between logical units, device pixels and physical sizes. Most cases use a
 * bare CDC without an image, which maps at 96 dpi until SetResolution changes it. Expected values
 * are exact integers, so they also pin down rounding, the direction of y and what happens at the
 * ends of the int range.
 */
#include "gdi/dc.h"

#include <gtest/gtest.h>
#include <QImage>
#include <cmath>
#include <limits>

namespace {

// Fractions are cut toward zero, values beyond int stop at its limits and NaN becomes 0.
// AfxFitsInt accepts -2147483648 but not 2147483648, one past INT_MAX.
TEST(TruncToInt, SaturatesTowardZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct { double in; int out; } cases[] = {
        {0.0, 0},           {1.9, 1},          {-1.9, -1},          {2147483646.9, 2147483646},
        {2147483647.5, INT_MAX}, {-2147483648.5, INT_MIN}, {1e300, INT_MAX}, {-1e300, INT_MIN},
        {inf, INT_MAX},     {-inf, INT_MIN},   {std::nan(""), 0},   {-0.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxTruncToInt(c.in), c.out) << c.in;
    EXPECT_TRUE(AfxFitsInt(-2147483648.0));
    EXPECT_FALSE(AfxFitsInt(2147483648.0));
    EXPECT_FALSE(AfxFitsInt(std::nan("")));
}

TEST(Mapping, FixedModesAtTheDeviceResolution)
{
    // One inch in each mode's units is 96 pixels, y upward except in MM_TEXT.
    const struct { int mode; int units; int ySign; } cases[] = {
        {MM_TEXT, 96, 1}, {MM_LOMETRIC, 254, -1}, {MM_HIMETRIC, 2540, -1},
        {MM_LOENGLISH, 100, -1}, {MM_HIENGLISH, 1000, -1}, {MM_TWIPS, 1440, -1},
    };
    for (const auto& c : cases) {
        CDC dc;
        dc.SetMapMode(c.mode);
        CPoint p(c.units, c.units);
        dc.LPtoDP(&p);
        // At 96 dpi 254 units of 0.1 mm are one inch and so 96 pixels; y changes sign in the
        // metric and English modes. The way back must return the starting point exactly.
        EXPECT_EQ(p, CPoint(96, 96 * c.ySign)) << c.mode;
        dc.DPtoLP(&p);
        EXPECT_EQ(p, CPoint(c.units, c.units)) << c.mode;
        EXPECT_EQ(dc.GetMapMode(), c.mode);
    }
}

TEST(Mapping, OriginsAndRoundTrip)
{
    CDC dc;
    dc.SetResolution(254, 254); // one pixel per 0.1 mm
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    EXPECT_EQ(dc.SetWindowOrg(100, 200), CPoint(0, 0));
    dc.SetViewportOrg(10, 20);
    CPoint p(150, 150);
    dc.LPtoDP(&p);
    // x is 150 - 100 + 10 = 60. y is flipped around the window origin: 200 - 150 + 20 = 70.
    EXPECT_EQ(p, CPoint(60, 70));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(150, 150));
    // Setters return the previous origin, so the new one has to be read separately.
    EXPECT_EQ(dc.OffsetWindowOrg(5, -5), CPoint(100, 200));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(105, 195));
    CRect r(0, 0, 100, 100);
    dc.LPtoDP(&r);
    // With the origin now at (105, 195), left is 0 - 105 + 10 = -95 and top is 195 - 0 + 20 = 215.
    EXPECT_EQ(r, CRect(-95, 215, 5, 115)); // y up: top becomes the larger device y
    CSize s(100, 100);
    dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(100, 100)); // sizes keep their sign
}

TEST(Mapping, DPtoLPRoundsToNearest)
{
    CDC dc; // 96 dpi: 1 px = 2.6458 units
    dc.SetMapMode(MM_LOMETRIC);
    // One pixel is 2.65 units and rounds to 3, two are 5.29 and round to 5, three are 7.94 and
    // round to 8. Cutting off would give 2, 5 and 7.
    const struct { int dev; int log; } cases[] = {{1, 3}, {2, 5}, {3, 8}, {-1, -3}, {96, 254}};
    for (const auto& c : cases) {
        CPoint p(c.dev, -c.dev);
        dc.DPtoLP(&p);
        EXPECT_EQ(p, CPoint(c.log, c.log)) << c.dev;
    }
}

TEST(Mapping, IsotropicKeepsUnitsSquare)
{
    CDC dc;
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -100);
    // The window is square, so the wider viewport side shrinks from 200 to 100 while the sign of y
    // stays.
    EXPECT_EQ(dc.GetViewportExt(), CSize(100, -100));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportExt(200, -100);
    CPoint p(50, 50);
    dc.LPtoDP(&p);
    // Anisotropic mode keeps both extents: 50 * 200 / 100 = 100 and 50 * -100 / 100 = -50.
    EXPECT_EQ(p, CPoint(100, -50));
    // Extents cannot be zero, nor set in a fixed mode.
    EXPECT_EQ(dc.SetWindowExt(0, 5), CSize(100, 100));
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetWindowExt(7, 7);
    EXPECT_EQ(dc.GetWindowExt(), CSize(254, 254));
    // An unknown mode returns 0.
    EXPECT_EQ(dc.SetMapMode(99), 0);
}

TEST(Mapping, HugeValuesSaturate)
{
    CDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1000, 1000);
    CPoint p(INT_MAX, INT_MIN);
    dc.LPtoDP(&p);
    // The factor of 1000 leaves the int range, so the results stop at the limits and do not wrap
    // to the other sign.
    EXPECT_EQ(p, CPoint(INT_MAX, INT_MIN));
}

TEST(DeviceCaps, ImageSizeAndResolution)
{
    QImage img(960, 480, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    // 960 pixels at 96 dpi are 10 inches or 254 mm.
    const struct { int index; int value; } cases[] = {
        {HORZRES, 960}, {VERTRES, 480}, {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {HORZSIZE, 254}, {VERTSIZE, 127},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dc.GetDeviceCaps(c.index), c.value) << c.index;
    dc.SetResolution(300, 150);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 150);
    // 480 / 150 * 25.4 is 81.28, given as 81.
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 81);
}

TEST(Mapping, HimetricConversions)
{
    CDC dc;
    CSize s(96, 48);
    dc.DPtoHIMETRIC(&s);
    // 48 pixels are half an inch, 1270 units of 0.01 mm.
    EXPECT_EQ(s, CSize(2540, 1270));
    dc.HIMETRICtoDP(&s);
    EXPECT_EQ(s, CSize(96, 48));
    dc.SetMapMode(MM_LOMETRIC);
    CSize l(254, 254);
    dc.LPtoHIMETRIC(&l);
    EXPECT_EQ(l, CSize(2540, 2540));
}

} // namespace
