// Polygonal, temperature and settlement loads: drawn and split, never sent.
#include "loads_fixture.h"

#include "curves/wkxy.h"
#include "model/loadpicture.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlasttemp.h"

#include <gtest/gtest.h>

using namespace loadtest;

namespace {

// Checks the loads that have a picture on the beam but no solver call. The tests place a load with
// SetBeam, draw it into a recording model and compare the segments and pens with values worked out
// by hand; pens are compared by style and colour, with the width left out. Some go on to pick the
// load or drag its values, and the last test sends all four kinds through a load picture and
// expects an empty solver record.
bool SamePen(const LOGPEN& p, UINT style, COLORREF color) { return p.lopnStyle == style && p.lopnColor == color; }

} // namespace

TEST(PolygonalLoad, WithoutCurveDrawsTheBeamLine)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    // A null curve and a curve without points must behave alike, giving one straight line from
    // beam start to beam end.
    for (WkXY* curve : {static_cast<WkXY*>(nullptr), new WkXY("Werte")}) {
        CWgvPolyLast load("p", kPi / 2.0, curve);
        load.SetBeam(beam.get());
        CRecordingModel model;
        EXPECT_EQ(load.Draw(&model, 0), 1);
        ASSERT_EQ(model.segments.size(), 1u);
        EXPECT_DOUBLE_EQ(model.segments[0].x1, 0.0);
        EXPECT_DOUBLE_EQ(model.segments[0].x2, 6.0);
        // No pick region: a polygonal load cannot be picked.
        const POINT p = model.Logical(3.0, 0.0);
        EXPECT_FALSE(load.HitTest(p.x, p.y));
    }
}

TEST(PolygonalLoad, ValuesStandAcrossTheBeam)
{
    TestBeam beam(1.0, 1.0, 1.0, 7.0); // upward: across is to the left
    auto* curve = new WkXY("Werte");
    // A point is a distance along the beam and a value across it. The value 2 at distance 1 lands
    // at x = 1 - 2 = -1, y = 1 + 1 = 2, and the value -1 at distance 4 lands on the other side at
    // (2, 5).
    curve->put(1.0, 2.0);
    curve->put(4.0, -1.0);
    CWgvPolyLast load("p", kPi / 2.0, curve);
    load.SetBeam(beam.get());
    CRecordingModel model;
    load.Draw(&model, 0);
    // Two points give three segments, because the line starts and ends on the beam itself.
    ASSERT_EQ(model.segments.size(), 3u);
    EXPECT_NEAR(model.segments[0].x2, -1.0, 1e-12);
    EXPECT_NEAR(model.segments[0].y2, 2.0, 1e-12);
    EXPECT_NEAR(model.segments[1].x2, 2.0, 1e-12);
    EXPECT_NEAR(model.segments[1].y2, 5.0, 1e-12);
    EXPECT_NEAR(model.segments[2].x2, 1.0, 1e-12);
    EXPECT_NEAR(model.segments[2].y2, 7.0, 1e-12);
    EXPECT_EQ(load.EndDrag(), 0);
    EXPECT_EQ(load.ChangeValueBy(1.0, 1.0), 0);
    EXPECT_EQ(load.MoveBy(1.0, 1.0), 0);
}

TEST(PolygonalLoad, DialogConstructorsKeepWhatTheyAreGiven)
{
    CWgvPolyLastFromFile file("Belag", 0.5, "werte.trf");
    CWgvPolyLastFromConnection connection("", 0.25, "DSN=Lasten");
    EXPECT_EQ(file.GetLabel(), "Belag");
    EXPECT_EQ(file.GetName(), "Belag");
    EXPECT_DOUBLE_EQ(file.GetAngle(), 0.5);
    EXPECT_EQ(file.GetFileName(), "werte.trf");
    // An empty label is replaced by a fixed text, while a given label also serves as the name.
    EXPECT_EQ(connection.GetLabel(), "ohne Bezeichnung");
    EXPECT_DOUBLE_EQ(connection.GetAngle(), 0.25);
    EXPECT_EQ(connection.GetConnection(), "DSN=Lasten");
    // Construction only stores the file name; no curve exists yet, so callers must expect null
    // here.
    EXPECT_EQ(file.GetCurve(), nullptr);
}

TEST(TemperatureLoad, OutlineOnTheSideOfItsSign)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    for (double t : {20.0, -20.0}) {
        CWgvTemperaturlast load("T", t);
        // The step is the magnitude of the temperature, so both signs give 20 and the outline
        // stands at t / 20, that is 1 or -1.
        EXPECT_DOUBLE_EQ(load.GetDragStep(), 20.0);
        load.SetBeam(beam.get());
        CRecordingModel model;
        ASSERT_EQ(load.Draw(&model, 0), 1);
        ASSERT_EQ(model.segments.size(), 3u);
        EXPECT_NEAR(model.segments[1].y1, t / 20.0, 1e-12);
        EXPECT_NEAR(model.segments[1].y2, t / 20.0, 1e-12);
        EXPECT_TRUE(SamePen(model.segments[1].pen, PS_DASH, RGB(255, 0, 0)));
        EXPECT_TRUE(model.HasInitialPen());
        // Half the outline height, 0.5 or -0.5, lies inside the region on the side of the sign.
        const POINT inside = model.Logical(3.0, t / 40.0);
        EXPECT_TRUE(load.HitTest(inside.x, inside.y));
    }
    CWgvTemperaturlast fresh;
    EXPECT_DOUBLE_EQ(fresh.GetDragStep(), 10.0);
}

TEST(TemperatureLoad, DifferenceDrawsTheWarmerSideRed)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvTemperaturdifferenz load("dT", 10.0, 30.0, 40.0); // legs of 1.0
    load.SetBeam(beam.get());
    CRecordingModel model;
    ASSERT_EQ(load.Draw(&model, 0), 1);
    ASSERT_EQ(model.segments.size(), 6u);
    // The top has 10 and the bottom 30 degrees, so the first three lines are blue and stay on or
    // above the beam, and the last three are red and stay on or below it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SamePen(model.segments[i].pen, PS_SOLID, RGB(0, 0, 255))) << i;
        EXPECT_GE(model.segments[i].y2, 0.0);
        EXPECT_TRUE(SamePen(model.segments[i + 3].pen, PS_SOLID, RGB(255, 0, 0))) << i;
        EXPECT_LE(model.segments[i + 3].y2, 0.0);
    }
    EXPECT_NEAR(model.segments[0].y2, 1.0, 1e-12);
    EXPECT_NEAR(model.segments[1].x2, 4.0, 1e-12);
    EXPECT_TRUE(model.HasInitialPen());

    EXPECT_EQ(load.ChangeValueBy(0.0, 0.1), 1);
    // The movement of 0.1 shifts both values by 1 in opposite directions, so their mean of 20 is
    // kept.
    EXPECT_DOUBLE_EQ(load.GetTop(), 11.0);
    EXPECT_DOUBLE_EQ(load.GetBottom(), 29.0);
}

TEST(SettlementLoad, ChordToTheDisplacedEnd)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    // The six numbers are the end rotations, the displacements u and the displacements w, each for
    // A and then B; only w at B is set, to 2.
    CWgvStuetzensenkung load("s", 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 1);
    EXPECT_DOUBLE_EQ(load.GetDragStep(), 1.0);
    load.SetBeam(beam.get());
    CRecordingModel model;
    ASSERT_EQ(load.Draw(&model, 0), 1);
    ASSERT_EQ(model.segments.size(), 2u);
    EXPECT_NEAR(model.segments[0].x2, 6.0, 1e-12);
    // A positive w points down, so the displaced end is drawn at y = -2.
    EXPECT_NEAR(model.segments[0].y2, -2.0, 1e-12);
    EXPECT_TRUE(SamePen(model.segments[0].pen, PS_DASHDOT, RGB(0, 0, 0)));
    EXPECT_TRUE(model.HasInitialPen());
    EXPECT_EQ(load.ChangeValueBy(0.0, 0.5), 1);
    // Dragging upwards by 0.5 reduces the downward displacement from 2 to 1.5.
    EXPECT_DOUBLE_EQ(load.GetWB(), 1.5);

    CWgvStuetzensenkung fresh;
    EXPECT_TRUE(fresh.IsGlobal());
    EXPECT_EQ(fresh.GetLabel(), "");
}

TEST(StoredOnlyLoads, APictureOfThemSendsNothing)
{
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvPolyLast poly("p", kPi / 2.0, nullptr);
    CWgvTemperaturlast warm("T", 20.0);
    CWgvTemperaturdifferenz diff("dT", 10.0, 30.0, 40.0);
    CWgvStuetzensenkung settle("s", 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 1);
    CWgvLoadPicture picture("LB");
    // The picture accepts all four kinds, so the empty record below shows that sending passes over
    // them without a call.
    for (CWgvLast* l : std::initializer_list<CWgvLast*>{&poly, &warm, &diff, &settle})
        picture.AddBeamLoad(beam.get(), l);
    CRecordingSolver solver;
    picture.SendToSolver(&solver, 1, 1.0);
    EXPECT_TRUE(solver.calls.empty());
}
