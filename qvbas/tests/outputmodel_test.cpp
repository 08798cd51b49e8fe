/*
 * Draws through COutputDevice on contexts that write their calls down, or on an image, and
 * compares what arrives there with the model coordinates times the factor. Where a test runs a
 * table, each case builds its own model, so no position, font or origin carries over. Pick areas
 * follow one order: StartAreaRecording, draw, StopAreaRecording, then GetArea and probes in
 * logical units. Values too large for an int and a null context are fed in too.
 */
#include "qvbas/outputmodel.h"

#include "gdi/recorddc.h"

#include <gtest/gtest.h>
#include <QImage>
#include <cmath>
#include <functional>

namespace {

using Calls = std::vector<std::string>;

// With a factor of 100, 1.5 becomes 150 and -2.25 becomes -225. The fraction is cut, not rounded:
// -0.019 gives -1.9 and arrives as -1. A text size does not follow the factor: 3.0 gives a font
// height of 30 here.
TEST(OutputDevice, ScalesModelCoordinatesByTheFactor)
{
    const struct {
        const char* name;
        std::function<void(COutputModel&)> draw;
        Calls calls;
    } cases[] = {
        {"move and line", [](COutputModel& m) { m.MoveTo(1.5, -2.25); m.LineTo(2.0, 3.0); },
         {"MoveTo(150,-225)", "LineTo(200,300)"}},
        {"toward zero", [](COutputModel& m) { m.MoveTo(-0.019, 0.019); }, {"MoveTo(-1,1)"}},
        {"point moves scale too", [](COutputModel& m) { m.MoveTo(POINT{2, -3}); }, {"MoveTo(200,-300)"}},
        {"rectangle as four lines", [](COutputModel& m) { m.Rectangle(0.0, 0.0, 1.0, 2.0); },
         {"MoveTo(0,0)", "LineTo(0,200)", "LineTo(100,200)", "LineTo(100,0)", "LineTo(0,0)"}},
        {"filled rectangle", [](COutputModel& m) { m.FilledRectangle(0.1, 0.2, 0.3, 0.4); },
         {"Rectangle(10,20,30,40)"}},
        {"circle", [](COutputModel& m) { m.Circle(1.0, 1.0, 0.5); }, {"Ellipse(75,75,125,125)"}},
        {"ellipse", [](COutputModel& m) { m.Ellipse(0.0, 0.0, 0.5, 0.25); }, {"Ellipse(0,0,50,25)"}},
        {"arc", [](COutputModel& m) { m.Arc(0, 0, 1, 1, 1, 0.5, 0, 0.5); }, {"Arc(0,0,100,100,100,50,0,50)"}},
        {"logical shapes unscaled", [](COutputModel& m) {
             // RECT and POINT array arguments are already logical units, so 1, 2, 3, 4 arrive
             // unchanged; Rectangle with a RECT also stays one call, where the double overload
             // draws four lines.
             RECT r{1, 2, 3, 4};
             m.Rectangle(&r);
             m.Ellipse(&r);
             POINT p[] = {{1, 1}, {2, 2}};
             m.Polyline(p, 2);
             m.Polygon(p, 2);
         },
         {"Rectangle(1,2,3,4)", "Ellipse(1,2,3,4)", "Polyline(1 1,2 2)", "Polygon(1 1,2 2)"}},
        {"window origin", [](COutputModel& m) {
             // The argument type picks the unit: doubles are scaled, ints and POINT are not.
             // Writing 7.0 and 8.0 further down would move the origin to 700, 800.
             m.SetWindowOrg(1.5, 2.0);
             // Works from the origin just set: 150 + 10 and 200 - 20, handed on as an absolute
             // origin of 160, 180.
             m.OffsetWindowOrg(0.1, -0.2);
             m.SetWindowOrg(7, 8);
             m.SetWindowOrg(POINT{9, 10});
         },
         {"SetWindowOrg(150,200)", "SetWindowOrg(160,180)", "SetWindowOrg(7,8)", "SetWindowOrg(9,10)"}},
        {"text at a point", [](COutputModel& m) { m.TextOut(0.5, 0.25, CString("A")); }, {"TextOut(50,25,\"A\")"}},
        {"sized text", [](COutputModel& m) { m.TextOut(1.0, 2.0, 3.0, 900, CString("7")); },
         {"SelectFont(-30,900,400,\"Arial\")", "TextOut(100,200,\"7\")", "SelectFont(-16,0,700,\"Liberation Sans\")"}},
        {"too small text becomes a mark", [](COutputModel& m) { m.TextOut(1.0, 2.0, 0.01, 0, CString("7")); },
         {"MoveTo(90,200)", "LineTo(110,200)"}},
        {"map mode and align", [](COutputModel& m) { m.SetMapMode(MM_LOMETRIC); m.SetTextAlign(TA_CENTER); },
         {"SetMapMode(2)", "SetTextAlign(6)"}},
    };
    for (const auto& c : cases) {
        CRecordDC dc;
        COutputDevice model(&dc, 100.0);
        EXPECT_DOUBLE_EQ(model.GetFaktor(), 100.0);
        c.draw(model);
        EXPECT_EQ(dc.GetCalls(), c.calls) << c.name;
    }
}

// The limit applies to the scaled value: 21474836.47 times 100 is 2147483647, the largest int,
// while 21474836.49 gives 2147483649 and is refused. Converting such a double to int is undefined,
// so the range has to be tested before the cast.
TEST(OutputDevice, MovesAndLinesOutsideTheIntRangeDoNothing)
{
    const double nan = std::nan("");
    const struct { double x, y; bool ok; } cases[] = {
        {1.0, 2.0, true},       {21474836.47, 0.0, true}, {21474836.49, 0.0, false},
        {0.0, -21474836.49, false}, {1e300, 0.0, false}, {nan, 0.0, false}, {0.0, INFINITY, false},
    };
    for (const auto& c : cases) {
        CRecordDC dc;
        COutputDevice model(&dc, 100.0);
        // Parks the context away from zero, so that a refused move, which must leave 5, 5, differs
        // from a move to 0, 0.
        dc.MoveTo(5, 5);
        dc.ClearCalls();
        const CPoint moved = model.MoveTo(c.x, c.y);
        EXPECT_EQ(model.LineTo(c.x, c.y) != FALSE, c.ok) << c.x;
        EXPECT_EQ(dc.GetCalls().size(), c.ok ? 2u : 0u) << c.x;
        if (!c.ok) {
            EXPECT_EQ(moved, CPoint(0, 0));
            EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 5));
        }
    }
}

// Writes down where SetMass is asked to draw.
class MassModel : public COutputDevice {
public:
    MassModel() : COutputDevice(nullptr, 1.0) {}
    void SetMass(double x, double y, double length, double angle, double d, int n) override
    {
        got = {x, y, length, angle, d, static_cast<double>(n)};
    }
    std::vector<double> got;
};

// Mass2Points turns two points into a start, a length and an angle. The left point comes first, so
// (3,4) to (0,0) starts at (0,0) with length 5 and angle atan(4/3); on a vertical the lower point
// does. The last case is 0.00005 wide and counts as vertical: its own angle would be 0.000025 off,
// far beyond the tolerance, though the length still includes the width.
TEST(OutputModel, TwoPointDimensionStartsLeftOrBelow)
{
    const double atan43 = std::atan(4.0 / 3.0);
    const struct { double x1, y1, x2, y2; std::vector<double> mass; } cases[] = {
        {5, 0, 1, 0, {1, 0, 4, 0}},
        {1, 0, 5, 0, {1, 0, 4, 0}},
        {0, 0, 3, 4, {0, 0, 5, atan43}},
        {3, 4, 0, 0, {0, 0, 5, atan43}},
        {0, 3, 0, 1, {0, 1, 2, M_PI / 2}},
        {0, 1, 0, 3, {0, 1, 2, M_PI / 2}},
        {0, 0, 0.00005, 2, {0, 0, std::hypot(0.00005, 2), M_PI / 2}},
    };
    for (const auto& c : cases) {
        MassModel m;
        m.Mass2Points(c.x1, c.y1, c.x2, c.y2, 0.5, 25);
        ASSERT_EQ(m.got.size(), 6u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m.got[i], c.mass[i], 1e-12) << c.x1 << "," << c.y1 << " value " << i;
        EXPECT_EQ(m.got[4], 0.5);
        EXPECT_EQ(m.got[5], 25);
    }
}

TEST(OutputModel, DimensionDrawing)
{
    CRecordDC dc;
    COutputDevice model(&dc, 100.0);
    // Gives the caller's alignment a known value of 0 that the check of the last call can find
    // again.
    model.SetTextAlign(TA_LEFT);
    dc.ClearCalls();
    // Along x from 0 to 4 at offset 0.5: the ends lie at 0 and 400, the dimension line at 50, and
    // the text at the middle, 200, and 5 units above the line.
    model.SetMass(0, 0, 4, 0, 0.5, 25);
    const Calls calls = dc.GetCalls();
    auto has = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) != calls.end(); };
    // Extension lines from 0.1 to 0.6 above both ends, the dimension line at 0.5.
    EXPECT_TRUE(has("MoveTo(0,10)") && has("LineTo(0,60)"));
    EXPECT_TRUE(has("MoveTo(400,10)") && has("LineTo(400,60)"));
    EXPECT_TRUE(has("MoveTo(0,50)") && has("LineTo(400,50)"));
    // 14 is TA_CENTER (6) together with TA_BOTTOM (8).
    EXPECT_TRUE(has("SetTextAlign(14)")); // centred, standing on its point
    EXPECT_TRUE(has("TextOut(200,55,\"4.00\")"));
    EXPECT_TRUE(has("SelectFont(-25,0,400,\"Arial\")"));
    EXPECT_EQ(calls.back(), "SetTextAlign(0)"); // the caller's alignment comes back
    // A vertical dimension reads upward.
    dc.ClearCalls();
    // Font angles count tenths of a degree, so pi / 2 becomes 900. The first font selected is the
    // one for the dimension text.
    model.SetMass(0, 0, 2, M_PI / 2, 0.5, 25);
    EXPECT_EQ(dc.GetCalls("SelectFont").front(), "SelectFont(-25,900,400,\"Arial\")");
    // Nothing for a length of zero or non-finite values.
    dc.ClearCalls();
    model.SetMass(0, 0, 0, 0, 0.5, 25);
    model.SetMass(NAN, 0, 1, 0, 0.5, 25);
    EXPECT_TRUE(dc.GetCalls().empty());
}

TEST(OutputModel, PickRegionsAroundWhatWasDrawn)
{
    // Regions leave out their right and bottom edge: a band around y = 0 runs from -w up to, but
    // not including, w. Hence -w is probed as inside, and the other side at w - 1.
    const int w = COutputModel::kPickHalfWidth;
    const struct {
        const char* name;
        std::function<void(COutputModel&)> draw;
        std::vector<std::pair<CPoint, bool>> probes;
    } cases[] = {
        {"a line gets a band", [](COutputModel& m) { m.MoveTo(0.0, 0.0); m.LineTo(1.0, 0.0); },
         {{CPoint(50, 0), true}, {CPoint(50, w - 1), true}, {CPoint(50, -w), true}, {CPoint(50, w + 1), false},
          {CPoint(-w + 1, 0), true}, {CPoint(100 + w + 1, 0), false}}},
        {"an outline along a beam encloses the load", [](COutputModel& m) {
             // The base from (4,0) back to (0,0) is not drawn, yet (200, 50) counts as inside: the
             // figure is closed for the pick area.
             m.MoveTo(0.0, 0.0); m.LineTo(0.0, 1.0); m.LineTo(4.0, 1.0); m.LineTo(4.0, 0.0);
         },
         {{CPoint(200, 50), true}, {CPoint(200, 150), false}, {CPoint(200, 100 + w - 1), true},
          {CPoint(-w - 1, 50), false}}},
        {"separate figures each enclose their own", [](COutputModel& m) {
             // The second MoveTo begins a new figure. Each pair of lines closes to a triangle, and
             // nothing joins the two, so (200, 50) between them is outside.
             m.MoveTo(0.0, 0.0); m.LineTo(1.0, 0.0); m.LineTo(1.0, 1.0);
             m.MoveTo(3.0, 0.0); m.LineTo(4.0, 0.0); m.LineTo(4.0, 1.0);
         },
         {{CPoint(80, 20), true}, {CPoint(380, 20), true}, {CPoint(200, 50), false}}},
        {"a circle covers its inside", [](COutputModel& m) { m.Circle(0.0, 0.0, 1.0); },
         {{CPoint(0, 0), true}, {CPoint(45, 0), true}, {CPoint(0, 50 + w + 2), false}}},
        {"a filled rectangle", [](COutputModel& m) { m.FilledRectangle(0.0, 0.0, 1.0, 1.0); },
         {{CPoint(50, 50), true}, {CPoint(200, 50), false}}},
        {"a point", [](COutputModel& m) { m.MoveTo(2.0, 2.0); m.LineTo(2.0, 2.0); },
         {{CPoint(200, 200), true}, {CPoint(205, 195), true}, {CPoint(230, 200), false}}},
    };
    for (const auto& c : cases) {
        CRecordDC dc;
        COutputDevice model(&dc, 100.0);
        // The line that follows runs from (1000, 1000) to (1100, 1000), so the probe at (1050,
        // 1000) would hit it had it been recorded.
        model.MoveTo(10.0, 10.0);
        model.LineTo(11.0, 10.0); // before the recording: not part of it
        model.StartAreaRecording();
        c.draw(model);
        model.StopAreaRecording();
        model.LineTo(20.0, 20.0); // after it: neither
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        ASSERT_TRUE(model.GetArea(rgn));
        for (const auto& p : c.probes)
            EXPECT_EQ(rgn.PtInRegion(p.first) != FALSE, p.second) << c.name << " at " << p.first.x << "," << p.first.y;
        EXPECT_FALSE(rgn.PtInRegion(1050, 1000)) << c.name;
        EXPECT_FALSE(rgn.PtInRegion(1500, 1500)) << c.name;
    }
}

// The area is worked out only when asked; by then the model may have
// recorded something else or be gone, and the area is still what was drawn.
TEST(OutputModel, AreaAskedLaterIsWhatWasDrawnThen)
{
    CRgn first, copy;
    copy.CreateRectRgn(0, 0, 0, 0);
    {
        CRecordDC dc;
        COutputDevice model(&dc, 100.0);
        model.StartAreaRecording();
        model.MoveTo(0.0, 0.0);
        model.LineTo(1.0, 0.0);
        model.StopAreaRecording();
        ASSERT_TRUE(model.GetArea(first));
        // Copied before a point or box was asked of the first region, so the copy must carry what
        // the answer needs.
        ASSERT_TRUE(copy.AssignRgn(&first));
        model.StartAreaRecording();
        model.MoveTo(5.0, 5.0);
        model.LineTo(6.0, 5.0);
        model.StopAreaRecording();
    }
    for (const CRgn* rgn : {&first, &copy}) {
        EXPECT_TRUE(rgn->PtInRegion(50, 0));
        EXPECT_FALSE(rgn->PtInRegion(550, 500));
        CRect box;
        // A horizontal line of 100 units comes out as a single rectangle, widened by w on all four
        // sides, ends included.
        EXPECT_EQ(rgn->GetRgnBox(&box), SIMPLEREGION);
        const int w = COutputModel::kPickHalfWidth;
        EXPECT_EQ(box, CRect(-w, -w, 100 + w, w));
    }
}

TEST(OutputModel, TextIsPickableAndRecordingRestarts)
{
    CDC dc;
    // In this mapping mode y grows upward, so the 30 units of text height reach from 100 down to
    // about 70, and (130, 90) lies among them.
    dc.SetMapMode(MM_LOMETRIC);
    COutputDevice model(&dc, 100.0);
    model.StartAreaRecording();
    model.TextOut(1.0, 1.0, 3.0, 0, CString("Stab 12"));
    model.StopAreaRecording();
    CRgn rgn;
    ASSERT_TRUE(model.GetArea(rgn));
    // Top-left alignment with y up: the text hangs below and right of (100, 100).
    EXPECT_TRUE(rgn.PtInRegion(130, 90));
    EXPECT_FALSE(rgn.PtInRegion(130, 130));
    // An empty recording replaces the text: GetArea still succeeds, but the region holds nothing.
    model.StartAreaRecording();
    model.StopAreaRecording();
    ASSERT_TRUE(model.GetArea(rgn));
    CRect box;
    EXPECT_EQ(rgn.GetRgnBox(&box), NULLREGION);
}

TEST(OutputDevice, DrawsOnAnImageInLometric)
{
    QImage img(120, 100, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    CDC dc;
    dc.AttachImage(&img);
    // 254 dots per inch make one pixel 0.1 mm, the unit of MM_LOMETRIC, so logical units and
    // pixels match one to one.
    dc.SetResolution(254, 254);
    COutputDevice model(&dc, 100.0);
    model.SetMapMode(MM_LOMETRIC);
    // The int overload, so not scaled. Logical (0, 0) then falls on pixel (10, 50).
    model.SetWindowOrg(-10, 50); // logical (-10, 50) at the top left
    model.MoveTo(0.0, 0.0);
    model.LineTo(0.5, 0.0);
    EXPECT_EQ(img.pixel(10, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(59, 50) & 0xFFFFFF, 0u);
    // LineTo leaves out its end point: x = 50 is pixel 60 and stays white, 59 is the last one
    // painted.
    EXPECT_EQ(img.pixel(60, 50) & 0xFFFFFF, 0xFFFFFFu);
    model.MoveTo(0.0, 0.0);
    model.LineTo(0.0, 0.3); // upward
    EXPECT_EQ(img.pixel(10, 21) & 0xFFFFFF, 0u);
}

// NaN and values far beyond an int go through recording as well as drawing. GetArea must still
// succeed, and the arc is passed on once, where a far MoveTo is dropped.
TEST(OutputModel, FarValuesAreRecordedSafely)
{
    CRecordDC dc;
    COutputDevice model(&dc, 100.0);
    model.StartAreaRecording();
    model.Arc(-1e300, -1e300, 1e300, 1e300, 1e300, 0, -1e300, 0);
    model.Circle(NAN, 0, 1);
    model.TextOut(1e300, 1e300, 3.0, 0, CString("x"));
    model.TextOut(0.0, 0.0, 1e300, 0, CString("y"));
    model.Mass2Points(0, 0, 1e300, 1e300, 0.5, 25);
    model.StopAreaRecording();
    CRgn rgn;
    EXPECT_TRUE(model.GetArea(rgn));
    EXPECT_EQ(dc.GetCalls("Arc").size(), 1u);
}

TEST(FreeFunctions, DeviceContextAndFactorFirst)
{
    CRecordDC dc;
    MoveTo(&dc, 100.0, 1.0, 2.0);
    DrawTo(&dc, 100.0, 1.5, -2.0);
    Rectangle(&dc, 10.0, 1.0, 2.0, 3.0, 4.0);
    Circle(&dc, 10.0, 5.0, 5.0, 2.0);
    TextOut(&dc, 1.0, 10.0, 20.0, 30, 0, CString("Kopf"));
    TextOut(&dc, 1.0, 10.0, 20.0, 25.0, 0, CString("Fuss"));
    // An angle given as a double is in degrees: 45.0 becomes 450 tenths. Each text selects its
    // font and puts the old one back afterwards.
    TextOut(&dc, 1.0, 10.0, 20.0, 25.0, 45.0, CString("schräg"));
    EXPECT_EQ(DrawTo(&dc, 1e10, 1.0, 1.0), FALSE);
    EXPECT_EQ(MoveTo(&dc, 1.0, NAN, 1.0), CPoint(0, 0));
    EXPECT_EQ(MoveTo(nullptr, 1.0, 1.0, 1.0), CPoint(0, 0));
    const Calls expected = {
        "MoveTo(100,200)", "LineTo(150,-200)", "Rectangle(10,20,30,40)", "Ellipse(40,40,60,60)",
        "SelectFont(-30,0,400,\"Arial\")", "TextOut(10,20,\"Kopf\")", "SelectFont(-16,0,700,\"Liberation Sans\")",
        "SelectFont(-25,0,400,\"Arial\")", "TextOut(10,20,\"Fuss\")", "SelectFont(-16,0,700,\"Liberation Sans\")",
        "SelectFont(-25,450,400,\"Arial\")", "TextOut(10,20,\"schräg\")", "SelectFont(-16,0,700,\"Liberation Sans\")",
    };
    EXPECT_EQ(dc.GetCalls(), expected);
}

TEST(OutputDevice, WithoutAContextNothingHappens)
{
    COutputDevice model(nullptr, 1.0);
    EXPECT_EQ(model.GetDC(), nullptr);
    EXPECT_EQ(model.LineTo(1.0, 1.0), FALSE);
    EXPECT_EQ(model.TextOut(1.0, 1.0, CString("x")), FALSE);
    // The count of 3 says there are points behind the null pointer; without a context they are not
    // read.
    EXPECT_EQ(model.Polyline(nullptr, 3), FALSE);
    RECT r{0, 0, 1, 1};
    model.FillRect(&r, nullptr);
    model.DPtoLP(nullptr, 3);
    model.SetMass(0, 0, 1, 0, 0.5, 25);
    std::unique_ptr<COutputModel> owned(new COutputDevice(nullptr, 2.0));
    EXPECT_EQ(owned->GetFaktor(), 2.0);
}

} // namespace
