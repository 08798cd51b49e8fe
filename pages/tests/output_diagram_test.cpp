/*
 * Checks a diagram's geometry, drawing, table mode, archive form and menu command by giving it
 * small curves and comparing the results with hand-computed numbers. Curve values are scaled by
 * 100, lower edges have more negative y, and the plot starts 100 units right of and below the
 * object's corner. Tests set the curve before they fit it, and where output matters they draw into
 * a CRecordDC and search its call strings.
 */
#include "pages/diagram.h"
#include "pages/tests/output_bytes.h"

#include "curves/wkxy.h"
#include "gdi/recorddc.h"
#include "ui/menu.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace outtest;

namespace {

WkXY* Curve(std::initializer_list<std::pair<double, double>> points)
{
    // Nothing here deletes the curve: the tests pass it to SetDiagramm and leave it with the
    // diagram.
    auto* c = new WkXY;
    for (auto [x, y] : points)
        c->put(x, y);
    return c;
}

size_t Count(const std::vector<std::string>& calls, const std::string& text)
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), text));
}

} // namespace

TEST(FlexDiagramm, BoundsPlotAndFitting)
{
    CFlexDiagramm d;
    d.SetDiagramm(Curve({{0, 0}, {2, 1.5}}));
    EXPECT_DOUBLE_EQ(d.GetMinX(), 0.0);
    EXPECT_DOUBLE_EQ(d.GetMaxX(), 200.0);
    EXPECT_DOUBLE_EQ(d.GetMinY(), 0.0);
    EXPECT_DOUBLE_EQ(d.GetMaxY(), 150.0);
    d.SetPosition(CPoint(0, 0));
    d.FitSizeToData();
    // The data is 200 wide and 150 high, so the plot ends at 100 + 200 = 300 and -100 - 150 =
    // -250.
    EXPECT_EQ(d.GetPlotRect(), CRect(100, -100, 300, -250));
    EXPECT_EQ(d.GetRect(), CRect(0, 0, 300, -250));

    // The margins come off first: (500 - 100) / 200 and (400 - 100) / 150 both give 2.
    d.ScaleDataToSize(500, 400);
    EXPECT_DOUBLE_EQ(d.GetFitFactor(), 2.0);
    EXPECT_EQ(d.GetRect(), CRect(0, 0, 500, -400));
    EXPECT_EQ(d.GetPlotRect(), CRect(100, -100, 500, -400));

    // Moving keeps the plot's size.
    CPoint off(300, -295);
    d.Move(off);
    EXPECT_EQ(d.GetPlotRect(), CRect(400, -395, 800, -695));
}

TEST(FlexDiagramm, PlotIsSetBeforeAnyPositioning)
{
    CFlexDiagramm d;
    // Without a curve the plot is an empty rectangle at the margin corner, so fitting has a
    // defined origin even though SetPosition is not called.
    EXPECT_EQ(d.GetPlotRect(), CRect(100, -100, 100, -100));
    d.SetDiagramm(Curve({{0, 0}, {2, 1.5}}));
    d.FitSizeToData();
    EXPECT_EQ(d.GetPlotRect(), CRect(100, -100, 300, -250));
}

TEST(FlexDiagramm, RotationByAQuarterTurn)
{
    CFlexDiagramm d;
    d.SetDiagramm(Curve({{0, 0}, {2, 1.5}}));
    d.SetWinkel(M_PI / 2);
    EXPECT_DOUBLE_EQ(d.GetWinkel(), M_PI / 2);
    // (x, 0) goes to (0, 100 x), (0, y) to (-100 y, 0): the zero line stands
    // upright and positive values lie left of it.
    EXPECT_NEAR(d.GetMinX(), -150.0, 1e-9);
    EXPECT_NEAR(d.GetMaxX(), 0.0, 1e-9);
    EXPECT_NEAR(d.GetMinY(), 0.0, 1e-9);
    EXPECT_NEAR(d.GetMaxY(), 200.0, 1e-9);
}

TEST(FlexDiagramm, FittingDataWithoutExtentKeepsTheFactor)
{
    // Within 400 by 400 each axis has 300 units for data. An axis without extent cannot supply a
    // factor, since dividing by zero is not finite; the other axis decides, or the factor stays 1.
    // The y range includes the zero line, so the lone point (1, 2) still spans 200.
    struct Case {
        const char* what;
        WkXY* curve;
        double fit;
    } cases[] = {
        {"one point on the zero line", Curve({{1, 0}}), 1.0},
        {"all zero", Curve({{0, 0}, {4, 0}}), 300.0 / 400.0}, // x extent only
        {"one point off the line", Curve({{1, 2}}), 300.0 / 200.0}, // y extent only
        {"no points", Curve({}), 1.0},
    };
    for (const Case& c : cases) {
        CFlexDiagramm d;
        d.SetDiagramm(c.curve);
        d.SetPosition(CPoint(0, 0));
        d.FitSizeToData();
        d.ScaleDataToSize(400, 400);
        EXPECT_TRUE(std::isfinite(d.GetFitFactor())) << c.what;
        EXPECT_DOUBLE_EQ(d.GetFitFactor(), c.fit) << c.what;
        CRecordDC dc;
        d.Draw(&dc, 1.0, 0);
    }
}

TEST(FlexDiagramm, DrawsBothSignsInTheirColoursClosedToTheZeroLine)
{
    CFlexDiagramm d;
    d.SetDiagramm(Curve({{0, 1}, {2, -1}}));
    d.SetPosition(CPoint(0, 0));
    d.FitSizeToData();
    CRecordDC dc;
    d.Draw(&dc, 1.0, 0);
    const auto pens = dc.GetCalls("SelectPen");
    ASSERT_GE(pens.size(), 5u);
    EXPECT_EQ(pens[0], "SelectPen(0,1,#0000ff)");
    EXPECT_EQ(pens[2], "SelectPen(0,1,#ff0000)");

    // Bounds x 0..200, y -100..100; the plot's top-left is (100, -100).
    // The upper envelope starts on the zero line at x = 0 and ends on it.
    const auto& calls = dc.GetCalls();
    auto blue = std::find(calls.begin(), calls.end(), "SelectPen(0,1,#0000ff)");
    ASSERT_NE(blue, calls.end());
    // Zero lies 100 below the plot's top, hence y = -200; the crossing at x = 1 is drawn at 100 +
    // 100 = 200.
    EXPECT_EQ(*(blue + 1), "MoveTo(100,-200)");
    EXPECT_EQ(*(blue + 2), "LineTo(100,-100)"); // (0, 1)
    EXPECT_EQ(*(blue + 3), "LineTo(200,-200)"); // the crossing at x = 1
    auto red = std::find(calls.begin(), calls.end(), "SelectPen(0,1,#ff0000)");
    ASSERT_NE(red, calls.end());
    // The lower envelope ends at (2, -1) and goes back to the zero line.
    auto redEnd = std::find_if(red + 1, calls.end(), [](const std::string& s) { return s.rfind("SelectPen", 0) == 0; });
    EXPECT_EQ(*(redEnd - 2), "LineTo(300,-300)");
    EXPECT_EQ(*(redEnd - 1), "LineTo(300,-200)");
    // Zero line, then the two outlines.
    EXPECT_EQ(Count(calls, "MoveTo(100,-200)"), 3u);
    EXPECT_EQ(dc.GetCalls("SetWindowOrg").back(), "SetWindowOrg(0,0)");
}

TEST(FlexDiagramm, NothingWithoutACurve)
{
    CFlexDiagramm d;
    CRecordDC dc;
    d.Draw(&dc, 1.0, 0);
    EXPECT_TRUE(dc.GetCalls().empty());
}

TEST(FlexDiagramm, TableModeRows)
{
    CFlexDiagramm d;
    d.SetDiagramm(Curve({{0, 1}, {1, 2}, {2, 3}}));
    d.SetPosition(CPoint(0, 0));
    d.ShowTable();
    // One heading and three rows at 45 units each give a height of 180, so the bottom is -280.
    EXPECT_EQ(d.GetPlotRect(), CRect(100, -100, 600, -280));
    EXPECT_EQ(d.GetRect(), CRect(0, 0, 600, -280));
    CRecordDC dc;
    d.Draw(&dc, 1.0, 0);
    const auto texts = dc.GetCalls("TextOut");
    // One heading plus an x and a y text for each of three points. Text positions count from the
    // table's own corner, not from (100, -100), and row n lies at -45 n.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "TextOut(5,0,\"    x-Wert:     y-Wert:\")");
    EXPECT_EQ(texts[1], "TextOut(20,-45,\" 0.000\")");
    EXPECT_EQ(texts[4], "TextOut(220,-90,\" 2.000\")");
    EXPECT_EQ(texts[6], "TextOut(220,-135,\" 3.000\")");
    d.ShowGraphic();
    // Back in graphic mode the height is 300, not 200, because the y range 1..3 is extended down
    // to zero.
    EXPECT_EQ(d.GetPlotRect(), CRect(100, -100, 300, -400));
}

TEST(FlexDiagramm, GridNeedsPositiveSpacingAndIsCapped)
{
    struct Case {
        double gx, gy;
        size_t lines;
    } cases[] = {
        {0.0, 1.0, 0}, {-5.0, 1.0, 0}, {50.0, 0.0, 0}, {50.0, -1.0, 0},
        // Bounds 0..200: v from -50 while below 200.
        {50.0, 1.0, 5},
        // A spacing far too fine for the range stops at the cap.
        {1e-6, 1.0, static_cast<size_t>(CFlexDiagramm::kMaxGridLines)},
    };
    for (const Case& c : cases) {
        CFlexDiagramm d;
        d.SetDiagramm(Curve({{0, 0}, {2, 1.5}}));
        d.SetPosition(CPoint(0, 0));
        d.FitSizeToData();
        d.SetGrid(c.gx, c.gy);
        EXPECT_EQ(d.GetGridX(), c.gx);
        CRecordDC dc;
        d.Draw(&dc, 1.0, 0);
        const auto& calls = dc.GetCalls();
        auto dotted = std::find(calls.begin(), calls.end(), "SelectPen(2,1,#000000)");
        size_t lines = 0;
        // Counting stops at the next pen change, so strokes of other pens stay out. If the dotted
        // pen was not selected, the count remains zero.
        if (dotted != calls.end())
            for (auto it = dotted + 1; it != calls.end() && it->rfind("SelectPen", 0) != 0; ++it)
                lines += it->rfind("LineTo", 0) == 0;
        EXPECT_EQ(lines, c.lines) << c.gx << " " << c.gy;
    }
}

TEST(FlexDiagramm, OwnCurveGivenAgainStaysAlive)
{
    CFlexDiagramm d;
    WkXY* c = Curve({{0, 1}, {3, 2}});
    d.SetDiagramm(c);
    // Handing over the same pointer must not release it, or c would dangle and the checks below
    // would read freed memory.
    d.SetDiagramm(c);
    ASSERT_EQ(d.GetCurve(), c);
    EXPECT_EQ(c->Count(), 2);
    EXPECT_DOUBLE_EQ(d.GetMaxX(), 300.0);
}

TEST(FlexDiagramm, StoredAsAPlainOutputObject)
{
    CFlexDiagramm d;
    d.SetDiagramm(Curve({{0, 0}, {2, 1.5}}));
    d.SetPosition(CPoint(0, 0));
    d.FitSizeToData();
    // The diagram reports the base class as its runtime class, so the archive names that class and
    // holds just its fields. The curve is not stored, and loading creates a plain COutputObject.
    EXPECT_EQ(d.GetRuntimeClass(), RUNTIME_CLASS(COutputObject));
    const Bytes expected =
        B().cls("COutputObject").rect(0, 0, 300, -250).str("").str("").str("").i32(0).i32(0).b;
    EXPECT_EQ(StoreObject(&d), expected);
    std::unique_ptr<CObject> back(LoadObject(expected));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<CFlexDiagramm*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<COutputObject*>(back.get())->GetRect(), CRect(0, 0, 300, -250));
}

TEST(FlexDiagramm, ColourCommandOnlyGreets)
{
    CFlexDiagramm d;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    d.InitMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.GetMenuItemID(1), ID_DIAGRAM_COLORS);
    menu.DestroyMenu();

    // The script keeps state between calls, so old answers and recorded texts are cleared first.
    // The answer must be queued before the command opens its box.
    AfxScript().Clear();
    AfxScript().messageBoxTexts.clear();
    AfxScript().MessageBox(IDOK);
    EXPECT_TRUE(d.OnCmdMsg(ID_DIAGRAM_COLORS, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], CString("Huhu"));
}
