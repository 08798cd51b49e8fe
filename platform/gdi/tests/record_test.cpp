/*
 * Checks that CRecordDC turns drawing and state calls into text entries, in call order and with
 * the numbers as passed. One test runs it without a target, the other also paints into a QImage.
 * The expected lists are compared whole, so an extra, missing or reordered entry fails.
 */
#include "gdi/recorddc.h"

#include <gtest/gtest.h>
#include <QImage>

namespace {

TEST(RecordDC, KeepsCallsInLogicalUnits)
{
    CRecordDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetWindowOrg(100, -50);
    CPen pen(PS_DASH, 2, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, 0);
    dc.LineTo(10, -20);
    const POINT pts[] = {{1, 2}, {3, 4}};
    dc.Polyline(pts, 2);
    dc.SetTextAlign(TA_CENTER);
    dc.TextOut(5, 6, CString("Knoten"));
    // The pen is declared after the context and so is destroyed first; it has to be deselected
    // before that. Restoring the first pen is recorded too, as style 0, width 0, black.
    dc.SelectObject(old);
    const std::vector<std::string> expected = {
        "SetMapMode(2)", "SetWindowOrg(100,-50)", "SelectPen(1,2,#ff0000)", "MoveTo(0,0)", "LineTo(10,-20)",
        "Polyline(1 2,3 4)", "SetTextAlign(6)", "TextOut(5,6,\"Knoten\")", "SelectPen(0,0,#000000)",
    };
    EXPECT_EQ(dc.GetCalls(), expected);
    EXPECT_EQ(dc.GetCalls("LineTo"), std::vector<std::string>{"LineTo(10,-20)"});
    // Without a target the state still follows the calls.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, -20));
    dc.ClearCalls();
    EXPECT_TRUE(dc.GetCalls().empty());
}

TEST(RecordDC, AlsoDrawsWhenGivenAnImage)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    CRecordDC dc(&img);
    dc.SelectStockObject(BLACK_BRUSH);
    const CRect r(2, 2, 6, 6);
    dc.Rectangle(&r);
    // The context is its own source: pixel (11,11) is copied from (3,3), inside the black
    // rectangle. 13369376 is SRCCOPY (0x00CC0020) in decimal.
    dc.BitBlt(10, 10, 4, 4, &dc, 2, 2, SRCCOPY);
    const std::vector<std::string> expected = {"SelectStockObject(4)", "Rectangle(2,2,6,6)",
                                               "BitBlt(10,10,4,4,2,2,13369376)"};
    EXPECT_EQ(dc.GetCalls(), expected);
    EXPECT_EQ(img.pixel(3, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(11, 11) & 0xFFFFFF, 0u);
}

} // namespace
