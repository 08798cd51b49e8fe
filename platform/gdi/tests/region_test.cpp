/*
 * Exercises regions through creation, hit tests, combining, copying and areas made on demand, and
 * also the pens, brushes, fonts, bitmaps and stock objects that share the same base. Bounds are
 * half-open: the left and top edges are inside, the right and bottom edges outside. CombineRgn and
 * AssignRgn write into a region that already has a handle, so the targets are first created,
 * mostly as an empty rectangle. Several tests run a table of cases through one loop and stream the
 * values into the failure message.
 */
#include "gdi/gdiobj.h"

#include <gtest/gtest.h>
#include <QPainterPath>

namespace {

TEST(Regions, Containment)
{
    CRgn rect, ell, tri, empty;
    rect.CreateRectRgn(0, 0, 10, 10);
    ell.CreateEllipticRgn(0, 0, 10, 10);
    const POINT t[] = {{0, 0}, {20, 0}, {0, 20}};
    tri.CreatePolygonRgn(t, 3, ALTERNATE);
    empty.CreateRectRgn(0, 0, 0, 0);
    // The triangle's long side is the line x + y = 20: (9,9) adds up to 18 and is inside, (11,11)
    // adds up to 22 and is outside. The ellipse touches its box at (0,5) but leaves out the
    // corners (0,0) and (9,9).
    const struct { const CRgn* rgn; int x, y; bool in; } cases[] = {
        {&rect, 0, 0, true},  {&rect, 9, 9, true},   {&rect, 10, 5, false}, {&rect, 5, 10, false},
        {&rect, -1, 0, false}, {&ell, 5, 5, true},   {&ell, 0, 0, false},   {&ell, 9, 9, false},
        {&ell, 0, 5, true},   {&tri, 1, 1, true},    {&tri, 9, 9, true},    {&tri, 11, 11, false},
        {&empty, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rgn->PtInRegion(c.x, c.y) != FALSE, c.in) << c.x << "," << c.y;
    CRgn none; // no handle: nothing is inside
    EXPECT_EQ(none.GetSafeHandle(), nullptr);
    EXPECT_FALSE(none.PtInRegion(0, 0));
}

TEST(Regions, FillModes)
{
    // A square walked twice: the inside counts twice.
    const POINT twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CRgn alt, wind;
    alt.CreatePolygonRgn(twice, 8, ALTERNATE);
    wind.CreatePolygonRgn(twice, 8, WINDING);
    // The winding number at (5,5) is 2. ALTERNATE fills odd counts only and leaves a hole, while
    // WINDING fills whatever is not zero.
    EXPECT_FALSE(alt.PtInRegion(5, 5));
    EXPECT_TRUE(wind.PtInRegion(5, 5));
    CRgn bad;
    // 7 is neither ALTERNATE nor WINDING, so the call is refused; below, a null point array is
    // refused even though the count is 3.
    EXPECT_FALSE(bad.CreatePolygonRgn(twice, 8, 7));
    EXPECT_FALSE(bad.CreatePolygonRgn(nullptr, 3, ALTERNATE));
}

TEST(Regions, Combination)
{
    // A = (0,0)-(10,10), B = (5,5)-(15,15); probes in A only, both, B only, neither.
    const POINT probes[] = {{2, 2}, {7, 7}, {12, 12}, {20, 20}};
    // The flags in a row follow the order of the probes. RGN_AND leaves the single square
    // (5,5)-(10,10) and RGN_COPY takes A alone, so both are simple; the other modes leave outlines
    // that no single rectangle matches.
    const struct { int mode; bool in[4]; int kind; } cases[] = {
        {RGN_AND, {false, true, false, false}, SIMPLEREGION},
        {RGN_OR, {true, true, true, false}, COMPLEXREGION},
        {RGN_XOR, {true, false, true, false}, COMPLEXREGION},
        {RGN_DIFF, {true, false, false, false}, COMPLEXREGION},
        {RGN_COPY, {true, true, false, false}, SIMPLEREGION},
    };
    for (const auto& c : cases) {
        CRgn a, b, out;
        a.CreateRectRgn(0, 0, 10, 10);
        b.CreateRectRgn(5, 5, 15, 15);
        out.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(out.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out.PtInRegion(probes[i]) != FALSE, c.in[i]) << c.mode << " probe " << i;
    }
    CRgn a, far, out, unmade;
    a.CreateRectRgn(0, 0, 10, 10);
    far.CreateRectRgn(50, 50, 60, 60);
    out.CreateRectRgn(0, 0, 0, 0);
    // An empty result is a success with its own kind, distinct from RGN_ERROR.
    EXPECT_EQ(out.CombineRgn(&a, &far, RGN_AND), NULLREGION);
    EXPECT_EQ(unmade.CombineRgn(&a, &far, RGN_OR), RGN_ERROR); // the target must exist
    EXPECT_EQ(out.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
    EXPECT_EQ(out.CombineRgn(&a, &far, 42), RGN_ERROR);
    // Gathering the same shapes again and again stays the same region.
    CRgn acc, shape;
    acc.CreateRectRgn(0, 0, 0, 0);
    shape.CreateEllipticRgn(0, 0, 40, 20);
    // The region is both source and target here, so the old shapes must be read before the result
    // replaces them.
    for (int i = 0; i < 500; ++i)
        acc.CombineRgn(&acc, &shape, RGN_OR);
    int count = 0;
    acc.GetPaths(&count);
    // The bound is far below the 500 unions, so a region that gained a path with each call would
    // fail here.
    EXPECT_LE(count, 65);
    EXPECT_TRUE(acc.EqualRgn(&shape));
    // In place: A := A or far.
    EXPECT_EQ(a.CombineRgn(&a, &far, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(a.PtInRegion(55, 55));
}

TEST(Regions, BoxOffsetEquality)
{
    CRgn a, b, left, right;
    a.CreateRectRgn(0, 0, 10, 10);
    left.CreateRectRgn(0, 0, 5, 10);
    right.CreateRectRgn(5, 0, 10, 10);
    b.CreateRectRgn(0, 0, 0, 0);
    // The halves meet at x = 5 and together fill (0,0)-(10,10), so the union counts as one
    // rectangle. It also equals the square made in one piece: equality goes by area, not by how
    // the region was put together.
    EXPECT_EQ(b.CombineRgn(&left, &right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(a.EqualRgn(&b));
    EXPECT_FALSE(a.EqualRgn(&left));
    CRect box;
    EXPECT_EQ(a.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
    // The offset moves the region itself: x runs from -3 to 7 and y from 4 to 14 afterwards. The
    // rectangle table further down relies on this position.
    a.OffsetRgn(-3, 4);
    a.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(-3, 4, 7, 14));
    EXPECT_TRUE(a.PtInRegion(-3, 4));
    EXPECT_FALSE(a.PtInRegion(7, 4));
    CRgn ell;
    ell.CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_EQ(ell.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 20, 10));
    // Rectangles touching the edge from outside are not in it.
    const struct { CRect r; bool in; } rects[] = {
        {CRect(-5, 4, -3, 6), false}, {CRect(-5, 4, -2, 6), true}, {CRect(7, 4, 9, 6), false},
        {CRect(0, 5, 1, 6), true}, {CRect(8, 8, 2, 2), true}, {CRect(1, 1, 1, 5), false},
    };
    // A rectangle ending at x = -3 stops where the region starts and misses; one ending at -2
    // covers one column and hits. The one with swapped corners, (8,8,2,2), is treated as
    // (2,2)-(8,8), and the one of zero width hits nothing.
    for (const auto& c : rects)
        EXPECT_EQ(a.RectInRegion(&c.r) != FALSE, c.in) << c.r.left << "," << c.r.top;
}

TEST(Regions, CopyAndStockObjects)
{
    CRgn src, dst;
    src.CreateEllipticRgn(0, 0, 30, 30);
    dst.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(dst.CopyRgn(&src), COMPLEXREGION);
    EXPECT_TRUE(dst.PtInRegion(15, 15));
    // The copy has to outlive its source, so the same probe is repeated after the source is
    // deleted.
    src.DeleteObject();
    EXPECT_TRUE(dst.PtInRegion(15, 15));
    EXPECT_EQ(dst.GetObjectType(), OBJ_REGION);
    const struct { int index; int type; } stock[] = {
        {BLACK_PEN, OBJ_PEN}, {WHITE_PEN, OBJ_PEN}, {NULL_PEN, OBJ_PEN}, {BLACK_BRUSH, OBJ_BRUSH},
        {WHITE_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH}, {HOLLOW_BRUSH, OBJ_BRUSH}, {GRAY_BRUSH, OBJ_BRUSH},
        {LTGRAY_BRUSH, OBJ_BRUSH}, {DKGRAY_BRUSH, OBJ_BRUSH}, {SYSTEM_FONT, OBJ_FONT}, {ANSI_VAR_FONT, OBJ_FONT},
        {DEFAULT_GUI_FONT, OBJ_FONT},
    };
    for (const auto& s : stock) {
        CGdiObject* o = AfxGetStockObject(s.index);
        ASSERT_NE(o, nullptr) << s.index;
        EXPECT_EQ(o->GetObjectType(), s.type) << s.index;
        // Looking up the raw stock handle must lead back to this same wrapper, not to a second
        // object for the same handle.
        EXPECT_EQ(CGdiObject::FromHandle(GetStockObject(s.index)), o);
        EXPECT_TRUE(o->DeleteObject()); // harmless
        // Stock objects are shared, so DeleteObject reports success but leaves the handle in place
        // for other users.
        EXPECT_NE(o->GetSafeHandle(), nullptr);
    }
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(Objects, LogicalRecords)
{
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_DASHDOT, 3, RGB(1, 2, 3)));
    LOGPEN lp;
    ASSERT_TRUE(pen.GetLogPen(&lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASHDOT));
    // The width of a LOGPEN is a POINT of which only x carries the value.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    CPen copy;
    ASSERT_TRUE(copy.CreatePenIndirect(&lp));
    // 17 is not a pen style, and creation fails rather than falling back to a solid pen. The hatch
    // index 9 below is refused in the same way.
    EXPECT_FALSE(copy.CreatePen(17, 1, 0));
    CBrush brush;
    ASSERT_TRUE(brush.CreateHatchBrush(HS_DIAGCROSS, RGB(9, 8, 7)));
    LOGBRUSH lb;
    ASSERT_TRUE(brush.GetLogBrush(&lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    EXPECT_FALSE(brush.CreateHatchBrush(9, 0));
    CFont font;
    ASSERT_TRUE(font.CreateFont(25, 0, -900, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES,
                                DEFAULT_QUALITY, FF_SWISS, nullptr));
    LOGFONT lf;
    ASSERT_TRUE(font.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, 25);
    // Escapement is in tenths of a degree, so -900 is a quarter turn, and the sign must survive
    // the round trip. The null face name passed above reads back as an empty string.
    EXPECT_EQ(lf.lfEscapement, -900);
    EXPECT_STREQ(lf.lfFaceName, "");
    CFont points;
    // The size is in tenths of a point: 120 is 12 pt, and 12 * 96 / 72 gives 16 pixels. The height
    // is negative because it measures the characters, not the cell.
    ASSERT_TRUE(points.CreatePointFont(120, "Arial"));
    points.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -16); // 12 pt at 96 dpi
    CBitmap bmp;
    // A zero width is refused, and so is a size of 100000 by 100000, whose ten billion pixels do
    // not fit a 32-bit count.
    EXPECT_FALSE(bmp.CreateCompatibleBitmap(nullptr, 0, 10));
    EXPECT_FALSE(bmp.CreateCompatibleBitmap(nullptr, 100000, 100000));
    // The bytes of a pixel run blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes and
    // the last two fill the row up to 8.
    const BYTE bits[] = {0, 0, 255, 0, 255, 0, 0, 0}; // red, green, row padding
    ASSERT_TRUE(bmp.CreateBitmap(2, 1, 1, 24, bits));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(2, 1));
    EXPECT_FALSE(bmp.LoadFromFile("/nonexistent/picture.bmp"));
}

// A deferred region is made at its first use, once for it and its copies;
// until then it costs nothing, and a region replaced before use never makes it.
TEST(Regions, DeferredAreaIsMadeOnceWhenFirstAsked)
{
    int made = 0;
    // Counts its calls, so the test can tell when an area is really built. The empty second path
    // is there to be dropped later.
    auto make = [&made] {
        ++made;
        QPainterPath p;
        p.addRect(QRectF(0, 0, 10, 10));
        return std::vector<QPainterPath>{p, QPainterPath()};
    };
    CRgn rgn, copy, other;
    ASSERT_TRUE(rgn.CreateDeferred(make));
    copy.CreateRectRgn(50, 50, 60, 60);
    // Assigning a region that is not built yet must not build it; the count is still 0 afterwards.
    ASSERT_TRUE(copy.AssignRgn(&rgn));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(copy.PtInRegion(5, 5));
    EXPECT_FALSE(copy.PtInRegion(55, 55)) << "the copy's old area is gone";
    EXPECT_EQ(made, 1);
    // The area was built through the copy, and the original now uses that same result, so the
    // count stays at 1.
    EXPECT_TRUE(rgn.PtInRegion(9, 9));
    EXPECT_FALSE(rgn.PtInRegion(10, 10));
    CRect box;
    EXPECT_EQ(rgn.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
    int count = -1;
    rgn.GetPaths(&count);
    EXPECT_EQ(count, 1) << "empty pieces are dropped as for made regions";
    EXPECT_EQ(made, 1);

    other.CreateRectRgn(5, 5, 15, 15);
    CRgn both;
    both.CreateRectRgn(0, 0, 0, 0);
    ASSERT_TRUE(both.CreateDeferred(make));
    // Combining needs the actual shapes, so this builds the deferred area: (0,0)-(10,10) cut with
    // (5,5)-(15,15) leaves (5,5)-(10,10). The count rises to 2 because this CreateDeferred shares
    // nothing with the earlier one.
    EXPECT_EQ(both.CombineRgn(&both, &other, RGN_AND), SIMPLEREGION);
    EXPECT_TRUE(both.PtInRegion(7, 7));
    EXPECT_FALSE(both.PtInRegion(2, 2));
    EXPECT_EQ(made, 2);

    CRgn replaced;
    ASSERT_TRUE(replaced.CreateDeferred(make));
    replaced.SetRectRgn(20, 20, 30, 30);
    EXPECT_TRUE(replaced.PtInRegion(25, 25));
    EXPECT_FALSE(replaced.PtInRegion(5, 5));
    // Deferred again, this time to be replaced by CreateRectRgn instead of SetRectRgn. Both must
    // discard the waiting maker, which the unchanged count of 2 confirms.
    ASSERT_TRUE(replaced.CreateDeferred(make));
    replaced.CreateRectRgn(0, 0, 1, 1);
    EXPECT_FALSE(replaced.PtInRegion(5, 5));
    EXPECT_EQ(made, 2);
}

TEST(Regions, AssignNeedsTwoRegionsAndAMaker)
{
    CRgn none, a, b;
    a.CreateRectRgn(0, 0, 4, 4);
    // Both sides need a handle: an uncreated region fails as source and, below, as target.
    // Assigning a region to itself succeeds and keeps its shapes.
    EXPECT_FALSE(a.AssignRgn(&none));
    EXPECT_FALSE(a.AssignRgn(nullptr));
    EXPECT_FALSE(none.AssignRgn(&a));
    EXPECT_TRUE(a.AssignRgn(&a));
    EXPECT_TRUE(a.PtInRegion(1, 1));
    b.CreateRectRgn(0, 0, 0, 0);
    EXPECT_TRUE(b.AssignRgn(&a));
    a.SetRectRgn(10, 10, 12, 12);
    EXPECT_TRUE(b.PtInRegion(1, 1)) << "a copy keeps its own shapes";
    EXPECT_FALSE(b.CreateDeferred(nullptr));
}

} // namespace

// The kind of a union: a rectangle only when its pieces fill their box.
TEST(Regions, KindOfUnionsThatMissACornerOrFillTheBox)
{
    CRgn a, b, c, d, r;
    a.CreateRectRgn(0, 0, 10, 5);
    b.CreateRectRgn(0, 5, 5, 10);   // an L with a
    c.CreateRectRgn(5, 5, 10, 10);  // completes the square
    d.CreateEllipticRgn(-2, -2, 12, 12);
    r.CreateRectRgn(0, 0, 0, 0);
    // The L covers 75 of the 100 units of its box, so it is complex although both pieces are
    // rectangles. Adding the missing quarter fills the box and makes it simple again.
    EXPECT_EQ(r.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(r.CombineRgn(&r, &c, RGN_OR), SIMPLEREGION);
    // The box grows to (-2,-2)-(12,12), and neither the square nor the ellipse reaches its
    // corners.
    EXPECT_EQ(r.CombineRgn(&r, &d, RGN_OR), COMPLEXREGION) << "the ellipse sticks out of the square";
}
