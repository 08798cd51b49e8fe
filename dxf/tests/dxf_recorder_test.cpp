// The recording device context and the geometry model turning drawing calls
// into entities, and drawings drawn back onto a device context.
#include "dxf/geomodel.h"
#include "dxf_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>

namespace {

// A device context that writes down the calls the drawing code makes.
class CallDC : public CDC {
public:
    // One entry per call, in call order: the name and its integers separated by single spaces,
    // such as "LineTo 20 -40". The expectations compare these strings exactly.
    std::vector<std::string> calls;

    CPoint MoveTo(int x, int y) override
    {
        add("MoveTo", {x, y});
        return CDC::MoveTo(x, y);
    }
    BOOL LineTo(int x, int y) override
    {
        add("LineTo", {x, y});
        return CDC::LineTo(x, y);
    }
    BOOL Rectangle(int x1, int y1, int x2, int y2) override
    {
        add("Rectangle", {x1, y1, x2, y2});
        return TRUE;
    }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override
    {
        add("Arc", {x1, y1, x2, y2, x3, y3, x4, y4});
        return TRUE;
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) override
    {
        add("Ellipse", {x1, y1, x2, y2});
        return TRUE;
    }
    void FillRect(LPCRECT r, CBrush* brush) override
    {
        // Zeroed first, so a null brush is logged as colour 0 and looks the same as a black one.
        LOGBRUSH lb{};
        if (brush)
            brush->GetLogBrush(&lb);
        add("FillRect", {r->left, r->top, r->right, r->bottom, static_cast<int>(lb.lbColor)});
    }
    BOOL TextOut(int x, int y, const char* text, int count) override
    {
        // The text goes ahead of the coordinates so that a prefix such as "TextOut Stab" finds the
        // call. It is cut by count and need not end in a zero byte.
        add(std::string("TextOut ") + std::string(text, static_cast<size_t>(count)), {x, y});
        return TRUE;
    }
    // The base call is needed because it keeps the real origin, which the tests read back with
    // GetWindowOrg.
    CPoint SetWindowOrg(int x, int y) override
    {
        add("Org", {x, y});
        return CDC::SetWindowOrg(x, y);
    }
    using CDC::SetWindowOrg;
    // Putting the old pen back is a call as well, so drawing one line leaves two entries. A null
    // pen is logged as "Pen 0".
    CPen* SelectObject(CPen* pen) override
    {
        LOGPEN lp{};
        if (pen)
            pen->GetLogPen(&lp);
        add("Pen", {static_cast<int>(lp.lopnColor)});
        return CDC::SelectObject(pen);
    }
    CBrush* SelectObject(CBrush* brush) override { return CDC::SelectObject(brush); }
    CFont* SelectObject(CFont* font) override { return CDC::SelectObject(font); }
    using CDC::Ellipse;
    using CDC::LineTo;
    using CDC::MoveTo;
    using CDC::Rectangle;
    using CDC::SelectObject;
    using CDC::TextOut;

    // Only the calls of one kind.
    std::vector<std::string> only(const std::string& kind) const
    {
        std::vector<std::string> out;
        // With position 0, rfind looks at the start of the entry alone, so kind is a prefix and
        // may include arguments.
        for (const std::string& c : calls)
            if (c.rfind(kind, 0) == 0)
                out.push_back(c);
        return out;
    }

private:
    void add(const std::string& name, std::initializer_list<int> values)
    {
        std::ostringstream s;
        s << name;
        for (int v : values)
            s << ' ' << v;
        calls.push_back(s.str());
    }
};

// Both loops stop at the first null pointer, which marks the end. The entities remain the
// drawing's and are valid only while it lives.
std::vector<CDxfEntity*> entitiesOf(const CDxf& d)
{
    std::vector<CDxfEntity*> all;
    for (int l = 0; CDxfLayer* layer = d.GetLayer(l); ++l)
        for (int i = 0; CDxfEntity* e = layer->GetEntity(i); ++i)
            all.push_back(e);
    return all;
}

// Gives "x0,y0-x1,y1" with Z left out. Another entity type gives a text that no expectation
// matches, so it fails the comparison instead of crashing.
std::string lineText(const CDxfEntity* e)
{
    auto* l = dynamic_cast<const CDxfLine*>(e);
    if (!l)
        return "not a line";
    std::ostringstream s;
    s << l->X0() << ',' << l->Y0() << '-' << l->X1() << ',' << l->Y1();
    return s.str();
}

struct MassCall {
    double x, y, length, angle;
};

// Catches the start, length and angle that Mass2Points works out from its two points. The last two
// arguments of SetMass are dropped.
class MassModel : public CGeoModel {
public:
    using CGeoModel::CGeoModel;
    std::vector<MassCall> calls;
    void SetMass(double x, double y, double length, double angle, double, int) override
    {
        calls.push_back({x, y, length, angle});
    }
};

} // namespace

TEST(DxfRecorder, LinesRelativeToTheWindowOrigin)
{
    CDxfDC dc;
    dc.AddLayer(CString("L"));
    // Positions are stored minus the origin: (15, 25) becomes (5, 5) and (30, 10) becomes (20,
    // -10). MoveTo returns the new position, not the one before.
    dc.SetWindowOrg(10, 20);
    EXPECT_EQ(dc.MoveTo(15, 25), CPoint(5, 5));
    EXPECT_TRUE(dc.LineTo(CPoint(30, 10)));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(20, -10));
    // The old origin comes back. The current position stays (20, -10) although the origin changed,
    // and the next line starts there.
    EXPECT_EQ(dc.SetWindowOrg(0, 0), CPoint(10, 20));
    dc.LineTo(0, 0);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    const auto all = entitiesOf(*d);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(lineText(all[0]), "5,5-20,-10");
    EXPECT_EQ(lineText(all[1]), "20,-10-0,0");
    EXPECT_EQ(all[0]->GetLayer(), "L");
    EXPECT_DOUBLE_EQ(dc.GetMinY(), -10.0) << "the recorder keeps its extents";
    EXPECT_DOUBLE_EQ(dc.GetMaxX(), 20.0);
}

TEST(DxfRecorder, NothingIsRecordedBeforeTheFirstLayer)
{
    CDxfDC dc(2.0);
    EXPECT_EQ(dc.GetMaxX() - dc.GetMinX(), 0.0) << "an empty recording has size zero";
    // The line is dropped for want of a layer, yet the position moves to (5, 5). The next line
    // starts there, so the smallest X is 5.
    dc.LineTo(5, 5);
    EXPECT_EQ(dc.GetMaxX(), 0.0) << "a dropped entity does not widen the recording";
    dc.AddLayer(CString("L"));
    dc.LineTo(6, 6);
    EXPECT_DOUBLE_EQ(dc.GetMinX(), 5.0);
    EXPECT_DOUBLE_EQ(dc.GetMaxY(), 6.0);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    EXPECT_EQ(d->GetInfo(2998), 1);
    EXPECT_EQ(d->GetOrgFaktor(), 2.0);
    // The first ExtractData handed the recording to the caller and left an empty one with the same
    // factor, which this call returns.
    std::unique_ptr<CDxf> fresh(dc.ExtractData());
    EXPECT_EQ(fresh->GetInfo(2997), 0);
    EXPECT_EQ(fresh->GetOrgFaktor(), 2.0);
}

TEST(DxfRecorder, ShapesThatAreAndAreNotRecorded)
{
    CDxfDC dc;
    dc.AddLayer(CString("L"));
    const POINT pts[] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_FALSE(dc.Polyline(pts, 1));
    EXPECT_FALSE(dc.Polygon(nullptr, 3));
    EXPECT_TRUE(dc.Polyline(pts, 3));
    EXPECT_TRUE(dc.Polygon(pts, 3));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
    // Arc and Ellipse report success but leave no entity, so only the polyline, the polygon and
    // the rectangle remain.
    EXPECT_TRUE(dc.Arc(0, 0, 1, 1, 0, 0, 1, 1));
    EXPECT_TRUE(dc.Ellipse(0, 0, 5, 5));
    EXPECT_EQ(dc.SetTextAlign(6), 6u);
    EXPECT_TRUE(dc.Rectangle(CRect(1, 8, 9, 2)));
    std::unique_ptr<CDxf> d(dc.ExtractData());
    const auto all = entitiesOf(*d);
    ASSERT_EQ(all.size(), 3u);
    // The flag tells the open polyline (0) from the closed polygon (1). The polygon's first point
    // is not repeated at its end, so it has 3 vertices.
    EXPECT_EQ(static_cast<CDxfPolyline*>(all[0])->m_nFlags, 0);
    EXPECT_EQ(static_cast<CDxfPolyline*>(all[1])->m_nFlags, 1);
    EXPECT_EQ(static_cast<CDxfPolyline*>(all[1])->GetVertexCount(), 3);
    auto* rect = dynamic_cast<CDxfRectangle*>(all[2]);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_nFill, 1);
    EXPECT_EQ(rect->GetMaxY(), 8.0);
    // Polylines are recorded but not written.
    CDxfWriter out;
    d->Write(out);
    EXPECT_EQ(out.Bytes().find("POLYLINE"), std::string::npos);
    EXPECT_NE(out.Bytes().find("  2\r\nL\r\n"), std::string::npos);
}

TEST(DxfRecorder, PensAndBrushesArePooledOnce)
{
    CDxfDC dc;
    dc.AddLayer(CString("L"));
    // red and red2 are separate objects with equal attributes, so pooling has to compare
    // attributes and not addresses.
    CPen red(PS_SOLID, 2, RGB(255, 0, 0)), red2(PS_SOLID, 2, RGB(255, 0, 0)), blue(PS_DASH, 1, RGB(0, 0, 255));
    for (int i = 0; i < 100; ++i) {
        // Selecting a pen returns null even when another was selected before, so callers cannot
        // get the old pen back this way.
        EXPECT_EQ(dc.SelectObject(i % 2 ? &red : &red2), nullptr);
        dc.LineTo(i, i);
    }
    dc.SelectObject(&blue);
    dc.LineTo(0, 0);
    CBrush green(RGB(0, 255, 0)), green2(RGB(0, 255, 0));
    dc.FillRect(CRect(0, 10, 10, 0), &green);
    dc.FillRect(CRect(0, 10, 10, 0), &green2);
    dc.Rectangle(0, 0, 1, 1);
    // Selecting back what the selection returned leaves no pen.
    dc.SelectObject(dc.SelectObject(&blue));
    dc.LineTo(5, 5);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    EXPECT_EQ(d->GetInfo(2996), 2 + 1 + 1);
    const auto all = entitiesOf(*d);
    // 100 lines from the loop, the blue line at 100, the two fills at 101 and 102, the rectangle
    // at 103 and the line without a pen at 104.
    ASSERT_EQ(all.size(), 105u);
    // Entity 0 was drawn with red2 and entity 99 with red; equal pointers mean they share one
    // pooled pen.
    EXPECT_EQ(all[0]->GetPen(), all[99]->GetPen());
    LOGPEN lp{};
    all[100]->GetPen()->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 255));
    EXPECT_NE(all[101]->GetBrush(), nullptr);
    EXPECT_EQ(all[101]->GetBrush(), all[102]->GetBrush());
    EXPECT_EQ(all[103]->GetBrush(), nullptr) << "FillRect leaves no current brush";
    EXPECT_EQ(all[104]->GetPen(), nullptr);
}

TEST(DxfRecorder, LastRecordedPenOutlivesItsDrawing)
{
    {
        // New entities take the last recorded pen, which is kept outside the recorder. The scope
        // ends both the recorder and the source pen, so the kept one may depend on neither.
        CDxfDC dc;
        CPen pen(PS_DOT, 1, RGB(1, 2, 3));
        dc.SelectObject(&pen);
    }
    // The recorder and its drawing are gone; a new entity still gets a sound pen.
    CDxfLine line;
    ASSERT_NE(line.GetPen(), nullptr);
    LOGPEN lp{};
    line.GetPen()->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    CDxfDC dc;
    // The cast picks the pen overload, as a plain nullptr would fit pen, brush and font alike.
    // Selecting null also clears the shared pen, which would otherwise carry over into later
    // tests.
    dc.SelectObject(static_cast<CPen*>(nullptr));
    EXPECT_EQ(DxfLastRecordedPen(), nullptr);
    CDxfLine bare;
    EXPECT_EQ(bare.GetPen(), nullptr);
}

TEST(DxfRecorder, TextTakesTheSelectedFont)
{
    CDxfDC dc;
    dc.AddLayer(CString("T"));
    CFont font;
    // Height and angle are in tenths: 35 gives a text height of 3.5 and 900 a rotation of 90
    // degrees.
    font.CreateFont(35, 0, 900, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES,
                    DEFAULT_QUALITY, FF_SWISS, nullptr);
    EXPECT_EQ(dc.SelectObject(&font), &font);
    dc.SetWindowOrg(1, 1);
    dc.TextOut(11, 21, "Knoten 1", 3);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    auto* text = dynamic_cast<CDxfText*>(d->GetLayer(0)->GetEntity(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_strText, "Knoten 1") << "the count is not used";
    EXPECT_DOUBLE_EQ(text->m_dHeight, 3.5);
    EXPECT_DOUBLE_EQ(text->m_dRotation, 90.0);
    EXPECT_DOUBLE_EQ(text->m_dX, 10.0);
    EXPECT_DOUBLE_EQ(text->m_dY, 20.0);
}

TEST(DxfRecorder, DrawPutsTheTopLeftCornerAtTheCallersOrigin)
{
    CDxfDC rec;
    rec.AddLayer(CString("L"));
    rec.MoveTo(10, 5);
    rec.LineTo(20, 30);
    CallDC dc;
    dc.SetWindowOrg(100, 200);
    dc.calls.clear();
    rec.Draw(&dc, 2.0);
    // Once for the graphic pass and once for the texts, each put back.
    EXPECT_EQ(dc.only("Org"), (std::vector<std::string>{"Org 120 260", "Org 100 200", "Org 120 260", "Org 100 200"}));
    EXPECT_EQ(dc.only("MoveTo"), std::vector<std::string>{"MoveTo 20 10"});
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(100, 200));
}

TEST(DxfGeoModel, RectangleBecomesFourLines)
{
    CDxfDC dc(100.0);
    CGeoModel model(&dc, 100.0);
    dc.AddLayer(34850);
    // The outline becomes four single lines, the Y direction first and back to the start, each
    // value times 100. FilledRectangle instead keeps one rectangle, and circle, ellipse and arc
    // leave nothing, so five entities come out.
    EXPECT_TRUE(model.Rectangle(0.0, 0.0, 1.0, 2.0));
    model.FilledRectangle(0.0, 0.0, 0.5, -0.5);
    model.Circle(0.0, 0.0, 1.0);
    model.Ellipse(0.0, 0.0, 1.0, 1.0);
    model.Arc(0, 0, 1, 1, 0, 0, 1, 1);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    const auto all = entitiesOf(*d);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(lineText(all[0]), "0,0-0,200");
    EXPECT_EQ(lineText(all[1]), "0,200-100,200");
    EXPECT_EQ(lineText(all[2]), "100,200-100,0");
    EXPECT_EQ(lineText(all[3]), "100,0-0,0");
    auto* rect = dynamic_cast<CDxfRectangle*>(all[4]);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_dX2, 50.0);
    EXPECT_EQ(rect->m_dY2, -50.0);
    EXPECT_EQ(rect->m_nFill, 1);
    EXPECT_EQ(all[0]->GetLayer(), "unbenannt");
}

TEST(DxfGeoModel, CoordinatesOutsideTheIntRangeMoveNothing)
{
    CDxfDC dc;
    CGeoModel model(&dc, 100.0);
    dc.AddLayer(CString("L"));
    EXPECT_EQ(model.MoveTo(1.5, 2.5), CPoint(150, 250));
    // Times 100, 21474836.47 is 2147483647, the largest int, and 21474836.48 is one too many. The
    // lower limit reaches one further, to -2147483648. NaN has to be refused as well, since
    // converting it to int is undefined.
    const struct {
        double x, y;
        bool fits;
    } cases[] = {{21474836.47, 0, true},   {21474836.48, 0, false}, {0, -21474836.48, true},
                 {0, -21474836.49, false}, {1e300, 1, false},       {std::nan(""), 0, false}};
    for (const auto& c : cases) {
        // No case leads to (7, 7), so a refused move shows as no change. The returned (0, 0) alone
        // would not prove it, being a valid point too.
        dc.MoveTo(7, 7);
        const CPoint p = model.MoveTo(c.x, c.y);
        if (c.fits) {
            EXPECT_NE(dc.GetCurrentPosition(), CPoint(7, 7)) << c.x << ' ' << c.y;
        } else {
            EXPECT_EQ(p, CPoint(0, 0)) << c.x << ' ' << c.y;
            EXPECT_EQ(dc.GetCurrentPosition(), CPoint(7, 7)) << c.x << ' ' << c.y;
        }
        EXPECT_EQ(model.LineTo(c.x, c.y) != FALSE, c.fits) << c.x << ' ' << c.y;
    }
    std::unique_ptr<CDxf> d(dc.ExtractData());
    EXPECT_EQ(d->GetInfo(2998), 2);
}

TEST(DxfGeoModel, TextsAndTheirStandIns)
{
    CDxfDC dc;
    CGeoModel model(&dc, 100.0);
    dc.AddLayer(CString("L"));
    // Without a size the text becomes a stroke centred on its point, here from -10 to 10.
    model.TextOut(0.0, 0.0, 0, 0, CString("klein"));
    // Size and angle are in tenths: 50 gives a height of 5.0 and 450 gives 45 degrees.
    model.TextOut(1.0, 2.0, 50, 450, CString("groß"));
    // This overload takes no size, so its height of 5.0 depends on the call before it.
    model.TextOut(0.5, 0.5, CString("frei"));
    std::unique_ptr<CDxf> d(dc.ExtractData());
    const auto all = entitiesOf(*d);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(lineText(all[0]), "-10,0-10,0") << "a stroke 0.2 times the factor long";
    auto* big = dynamic_cast<CDxfText*>(all[1]);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_strText, "groß");
    EXPECT_DOUBLE_EQ(big->m_dHeight, 5.0);
    EXPECT_DOUBLE_EQ(big->m_dRotation, 45.0);
    EXPECT_DOUBLE_EQ(big->m_dX, 100.0);
    EXPECT_DOUBLE_EQ(big->m_dY, 200.0);
    auto* free = dynamic_cast<CDxfText*>(all[2]);
    ASSERT_NE(free, nullptr);
    EXPECT_DOUBLE_EQ(free->m_dHeight, 5.0) << "the font selected last";
}

TEST(DxfGeoModel, WindowOriginThroughTheModel)
{
    CDxfDC dc;
    CGeoModel model(&dc, 100.0);
    // Doubles are scaled, 1.5 * 100 = 150. OffsetWindowOrg then adds 50 to each value and returns
    // the origin from before.
    model.SetWindowOrg(1.5, -2.0);
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(150, -200));
    EXPECT_EQ(model.OffsetWindowOrg(0.5, 0.5), CPoint(150, -200));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(200, -150));
    // Integer arguments pick the overload that passes them on unscaled; 3.0 and 4.0 would give
    // (300, 400).
    model.SetWindowOrg(3, 4);
    EXPECT_EQ(model.GetWindowOrg(), CPoint(3, 4));
}

TEST(DxfGeoModel, Mass2PointsStartsAtTheLeftOrLowerPoint)
{
    CDxfDC dc;
    MassModel model(&dc, 1.0);
    // The order of the points must not matter: the left one is the start, or the lower one when X
    // is equal, so a vertical pair has the angle pi / 2 in radians either way. For (0, 0) and (3,
    // 4) the length is 5.
    const struct {
        double x1, y1, x2, y2;
        MassCall expected;
    } cases[] = {
        {5, 0, 1, 0, {1, 0, 4, 0}},
        {1, 0, 5, 0, {1, 0, 4, 0}},
        {0, 0, 3, 4, {0, 0, 5, std::atan(4.0 / 3.0)}},
        {2, 5, 2, 1, {2, 1, 4, std::numbers::pi / 2}},
        {2, 1, 2, 5, {2, 1, 4, std::numbers::pi / 2}},
    };
    for (const auto& c : cases) {
        model.calls.clear();
        model.Mass2Points(c.x1, c.y1, c.x2, c.y2, 0.0, 0);
        ASSERT_EQ(model.calls.size(), 1u);
        EXPECT_DOUBLE_EQ(model.calls[0].x, c.expected.x);
        EXPECT_DOUBLE_EQ(model.calls[0].y, c.expected.y);
        EXPECT_DOUBLE_EQ(model.calls[0].length, c.expected.length);
        EXPECT_DOUBLE_EQ(model.calls[0].angle, c.expected.angle);
    }
    // The recording model's own SetMass draws nothing.
    CGeoModel plain(&dc, 1.0);
    dc.AddLayer(CString("L"));
    plain.Mass2Points(0, 0, 1, 1, 0.5, 1);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    EXPECT_EQ(d->GetInfo(2998), 0);
}

TEST(DxfGeoModel, DrawingIntoAModelGivesOnlyLinesOfId2150)
{
    CDxf source(1.0);
    source.AddLayer(CString("A"));
    source.AddEntityToAktLayer(new CDxfLine(1, 2, 0, 3, 4, 0));
    source.AddEntityToAktLayer(new CDxfPoint(1, 1, 0));
    source.AddEntityToAktLayer(new CDxfText(0, 0, 0, 5, 0, CString("t")));
    // Both factors apply to the line: X of 1 gives 1 * 2 * 10 = 20, and 2, 3 and 4 give 40, 60 and
    // 80.
    source.SetCurFaktor(2.0);
    CDxfDC dc;
    CGeoModel model(&dc, 10.0);
    dc.AddLayer(CString("B"));
    // The text pass gives a model nothing, and 2150 passes on the line but neither the point nor
    // the text.
    source.Draw(&model, 2151);
    source.Draw(&model, 2150);
    std::unique_ptr<CDxf> d(dc.ExtractData());
    const auto all = entitiesOf(*d);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(lineText(all[0]), "20,40-60,80");
}

TEST(DxfDrawingOnDC, LinesWithTheirPenOrTheLayersPen)
{
    CallDC dc;
    CDxf d(1.0);
    d.AddLayer(CString("A"));
    auto* line = new CDxfLine(1.5, 2.5, 0, 10, -20, 0);
    line->SetPen(std::make_shared<CPen>(PS_SOLID, 1, RGB(0, 0, 255)));
    d.AddEntityToAktLayer(line);
    d.GetLayer(0)->DrawGraphic(&dc, 2.0);
    EXPECT_EQ(dc.only("MoveTo"), std::vector<std::string>{"MoveTo 3 5"});
    EXPECT_EQ(dc.only("LineTo"), std::vector<std::string>{"LineTo 20 -40"});
    ASSERT_EQ(dc.only("Pen").size(), 2u);
    EXPECT_EQ(dc.only("Pen")[0], "Pen " + std::to_string(RGB(0, 0, 255)));
    dc.calls.clear();
    // The layer's default pen wins over the blue one set on the line itself.
    d.GetLayer(0)->SetDefaultPen(LOGPEN{PS_SOLID, {1, 0}, RGB(255, 0, 0)});
    d.GetLayer(0)->DrawGraphic(&dc, 1.0);
    EXPECT_EQ(dc.only("Pen")[0], "Pen " + std::to_string(RGB(255, 0, 0)));
    EXPECT_EQ(DxfOverridePen(), nullptr) << "the override ends with the layer";
    dc.calls.clear();
    // An inactive layer makes no call at all, not even a pen selection.
    d.GetLayer(0)->Activate(0);
    d.GetLayer(0)->Draw(&dc, 1.0);
    EXPECT_TRUE(dc.calls.empty());
}

TEST(DxfDrawingOnDC, RectanglesFillOnlyWithABrush)
{
    CallDC dc;
    // The coordinates are cut and not rounded: 9.9 gives 9 and 0.5 gives 0. The last argument is
    // the fill flag.
    CDxfRectangle outline(1.2, 9.9, 5.5, 0.5, 0);
    outline.DrawGraphic(&dc, 1.0);
    EXPECT_EQ(dc.only("Rectangle"), std::vector<std::string>{"Rectangle 1 9 5 0"});
    dc.calls.clear();
    // Marked as filled but without a brush, it draws neither a fill nor an outline.
    CDxfRectangle bare(0, 10, 20, 0, 1);
    bare.DrawGraphic(&dc, 1.0);
    EXPECT_TRUE(dc.only("FillRect").empty());
    EXPECT_TRUE(dc.only("Rectangle").empty());
    CDxfRectangle filled(0, 10, 20, 0, 1);
    filled.SetBrush(std::make_shared<CBrush>(RGB(0, 255, 0)));
    filled.DrawGraphic(&dc, 1.5);
    EXPECT_EQ(dc.only("FillRect"), std::vector<std::string>{"FillRect 0 15 30 0 " + std::to_string(RGB(0, 255, 0))});
}

TEST(DxfDrawingOnDC, ArcsTextsAndPoints)
{
    CallDC dc;
    // Scaled by 2 the centre is (20, 20) and the radius 10. The box goes from (10, 30) to (30,
    // 10), larger Y first; then come the start point (30, 20) at 0 degrees and the end point (20,
    // 30) at 90.
    CDxfArc arc(10, 10, 0, 5, 0, 90);
    arc.DrawGraphic(&dc, 2.0);
    EXPECT_EQ(dc.only("Arc"), std::vector<std::string>{"Arc 10 30 30 10 30 20 20 30"});
    dc.calls.clear();
    // At this scale a text of height 0.5 is drawn as a line of length zero at its point, while one
    // of 2.5 is put out as text.
    CDxfText small(3, 4, 0, 0.5, 0, CString("x"));
    small.DrawText(&dc, 1.0, 1.0);
    EXPECT_EQ(dc.only("MoveTo"), std::vector<std::string>{"MoveTo 3 4"});
    EXPECT_EQ(dc.only("LineTo"), std::vector<std::string>{"LineTo 3 4"});
    EXPECT_TRUE(dc.only("TextOut").empty());
    dc.calls.clear();
    CDxfText big(3, 4, 0, 2.5, 0, CString("Stab"));
    big.DrawText(&dc, 1.0, 1.0);
    ASSERT_EQ(dc.only("TextOut Stab").size(), 1u);
    dc.calls.clear();
    big.DrawGraphic(&dc, 1.0);
    EXPECT_TRUE(dc.calls.empty()) << "texts draw in the text pass only";
}

TEST(DxfDrawingOnDC, DrawingMovesTheOriginToItsTopLeftAndBack)
{
    CallDC dc;
    dc.SetWindowOrg(7, 8);
    CDxf d(1.0);
    d.AddLayer(CString("A"));
    d.AddEntityToAktLayer(new CDxfLine(10, 5, 0, 20, 30, 0));
    d.AddEntityToAktLayer(new CDxfText(10, 5, 0, 2, 0, CString("t")));
    d.Draw(&dc, 1.0);
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(7, 8));
    EXPECT_EQ(dc.only("TextOut t").size(), 1u);
    dc.calls.clear();
    // 2150 picks the graphic pass and 2151 the text pass; without an id both run.
    d.Draw(&dc, 1.0, 2150);
    EXPECT_EQ(dc.only("LineTo").size(), 1u);
    EXPECT_TRUE(dc.only("TextOut").empty());
    dc.calls.clear();
    d.Draw(&dc, 1.0, 2151);
    EXPECT_TRUE(dc.only("LineTo").empty());
    EXPECT_EQ(dc.only("TextOut t").size(), 1u);
    dc.calls.clear();
    // An id that names neither pass does not even move the origin, as that too would be recorded.
    d.Draw(&dc, 1.0, 1);
    EXPECT_TRUE(dc.calls.empty());
}
