/*
 * Checks a single CWgvBalken in isolation: geometry from its two end nodes, section values, hit
 * testing, texts, drawing and the link to its nodes. Beams get their vertices directly, with no
 * CWgvSystem, so the results depend only on the beam and its end points. Geometry and hit cases
 * run as parameter tables starting at the origin. Drawing goes to a recording model whose call
 * list is compared as text. Node counts are raised by hand where releasing them is tested.
 */
#include "core_fixture.h"
#include "test_names.h"

#include "model/wgvbalken.h"
#include "model/wgvvertex.h"
#include "qvbas/recordingmodel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace coretest;

namespace {

// End node of a beam that starts at the origin, with the length in metres and the angle in radians
// from the x axis expected for it.
struct GeometryCase {
    double ex, ey;
    double length, angle;
};

class BeamGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(BeamGeometry, LengthAndAngleInZeroToTwoPi)
{
    const GeometryCase c = GetParam();
    CWgvVertex a(0.0, 0.0, 0.0, 1), b(c.ex, c.ey, 0.0, 2);
    CWgvBalken beam(&a, &b, 1);
    EXPECT_NEAR(beam.GetLength(), c.length, 1e-12);
    EXPECT_NEAR(beam.GetAngle(), c.angle, 1e-12);
    EXPECT_EQ(beam.GetStartNumber(), 1);
    EXPECT_EQ(beam.GetEndNumber(), 2);
}

// Angles count anticlockwise and stay positive: straight down gives 3π/2, not -π/2, and (3,-3)
// gives 7π/4. The last case has both nodes in one place. Its length is 0 and its angle is the same
// 3π/2 as straight down, so a degenerate beam still has a defined direction.
INSTANTIATE_TEST_SUITE_P(Directions, BeamGeometry,
                         ::testing::Values(GeometryCase{3, 0, 3, 0}, GeometryCase{0, 3, 3, kPi / 2},
                                           GeometryCase{0, -3, 3, 3 * kPi / 2}, GeometryCase{-3, 0, 3, kPi},
                                           GeometryCase{3, -3, std::sqrt(18.0), 7 * kPi / 4},
                                           GeometryCase{-3, 3, std::sqrt(18.0), 3 * kPi / 4},
                                           GeometryCase{0, 0, 0, 3 * kPi / 2}),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) {
                             using testnames::Number;
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them unique, so the coordinates go through Number first.
                             return "To" + Number(info.param.ex) + "And" + Number(info.param.ey);
                         });

TEST(Beam, DefaultsAndAttributes)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    EXPECT_EQ(beam.GetA(), 60.0);
    EXPECT_EQ(beam.GetIy(), 40000.0);
    EXPECT_EQ(beam.GetIz(), 20000.0);
    EXPECT_EQ(beam.GetE(), 210000.0);
    EXPECT_EQ(beam.GetAlphaT(), 0.00001);
    EXPECT_FALSE(beam.HasHingeA());
    EXPECT_EQ(beam.GetAttribute("I", "cm4"), 40000.0);
    EXPECT_EQ(beam.GetAttribute("Iy", "cm4"), 0.0); // reading knows only "I"
    beam.SetAttribute("Iy", "", 123.0);
    beam.SetAttribute("I", "", 999.0); // writing knows only "Iy"
    EXPECT_EQ(beam.GetIy(), 123.0);
    beam.SetAttribute("A", "", 12.0);
    beam.SetAttribute("E", "", 30000.0);
    // Names are case-sensitive: the lower-case "a" must leave A at the 12 set above.
    beam.SetAttribute("a", "", 1.0);
    EXPECT_EQ(beam.GetAttribute("A", ""), 12.0);
    EXPECT_EQ(beam.GetAttribute("E", ""), 30000.0);
}

TEST(Beam, StiffnessDragKeepsEPositive)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken bending(&a, &b, 1), axial(&a, &b, 2);
    // The change is added to E and the result is kept above zero: 210000 - 300000 would be -90000,
    // so E ends at 0.1. The stiffness that was dragged has its section value set to 1, Iy for
    // bending and A for axial, while bending leaves A at its default 60.
    bending.AddBendingStiffness(-300000.0);
    EXPECT_EQ(bending.GetE(), 0.1);
    EXPECT_EQ(bending.GetIy(), 1.0);
    EXPECT_EQ(bending.GetA(), 60.0);
    axial.AddAxialStiffness(1000.0);
    EXPECT_EQ(axial.GetE(), 211000.0);
    EXPECT_EQ(axial.GetA(), 1.0);
}

TEST(Beam, CopySectionTakesTheThermalCoefficient)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken from(&a, &b, 1), to(&a, &b, 2);
    // Five different values, none of them a default, so a field that is skipped or swapped in the
    // copy shows up.
    from.SetA(1.0);
    from.SetIy(2.0);
    from.SetIz(3.0);
    from.SetE(4.0);
    from.SetAlphaT(1.2e-5);
    to.CopySectionFrom(from);
    EXPECT_EQ(to.GetA(), 1.0);
    EXPECT_EQ(to.GetIy(), 2.0);
    EXPECT_EQ(to.GetIz(), 3.0);
    EXPECT_EQ(to.GetE(), 4.0);
    EXPECT_EQ(to.GetAlphaT(), 1.2e-5);
}

struct HitCase {
    double ex, ey; // end node, start at the origin
    double x, y;
    bool hit;
};

class BeamHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(BeamHit, ToleranceOfTwentyCentimetres)
{
    const HitCase c = GetParam();
    CWgvVertex a(0, 0, 0, 1), b(c.ex, c.ey, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    // The result is compared with TRUE itself, so another nonzero value would fail as well.
    EXPECT_EQ(beam.HitTestLine(c.x, c.y), c.hit ? TRUE : FALSE) << c.x << "," << c.y;
}

// The band reaches 0.2 m to both sides of the line but not past its ends: (4.15, 0) is only 0.15 m
// from the end node and still misses. For the diagonal beam the distance is perpendicular: (1.5,
// 1.6) is about 0.07 m away and hits, (1, 2) about 0.71 m and misses.
INSTANTIATE_TEST_SUITE_P(Lines, BeamHit,
                         ::testing::Values(HitCase{4, 0, 2, 0.15, true}, HitCase{4, 0, 2, -0.19, true},
                                           HitCase{4, 0, 2, 0.25, false}, HitCase{4, 0, 4.15, 0, false},
                                           HitCase{0, 3, 0.15, 1.5, true}, HitCase{0, 3, 0.15, 3.1, false},
                                           HitCase{3, 3, 1.5, 1.6, true}, HitCase{3, 3, 1.0, 2.0, false},
                                           HitCase{-4, 0, -2, 0.1, true}),
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             using testnames::Number;
                             const HitCase& c = info.param;
                             return std::string(c.hit ? "Hit" : "Miss") + "BeamTo" + Number(c.ex) + "And" + Number(c.ey) +
                                    "At" + Number(c.x) + "And" + Number(c.y);
                         });

TEST(Beam, PointAtAndLocalX)
{
    CWgvVertex a(1, 1, 0, 1), b(4, 5, 0, 2);
    CWgvBalken beam(&a, &b, 1);
    double x, y;
    // PointAt takes a fraction of the length, here 1 + 0.5·3 and 1 + 0.5·4. LocalX goes the other
    // way but answers in metres from the start, so the end node gives 5 and not 1.
    beam.PointAt(0.5, x, y);
    EXPECT_NEAR(x, 2.5, 1e-12);
    EXPECT_NEAR(y, 3.0, 1e-12);
    EXPECT_NEAR(beam.LocalX(4, 5), 5.0, 1e-12);
}

TEST(Beam, NameAndTexts)
{
    CWgvVertex a(0, 0, 0, 1), b(3, 4, 0, 2);
    CWgvBalken beam(&a, &b, 7);
    EXPECT_EQ(beam.GetName(), "Balken:   7");
    beam.SetName("Riegel");
    EXPECT_EQ(beam.GetName(), "Riegel");

    // A 3-4-5 triangle, so the length is 5 and the angle atan(4/3), shown in degrees. The section
    // values are the defaults.
    CString info = "Balken";
    EXPECT_EQ(beam.GetText(info, ID_TEXT_INFO), 1);
    EXPECT_EQ(info, "Balken:\nLänge =   5.000 m, Winkel =  53.130 Grad\nA =  60.000 Iy = 40000.000\nE = "
                    "210000.000");
    CString tip;
    // The tip names the beam by its number although a name is set by now. The point is the end
    // node, hence x = 5.
    beam.GetTipText(tip, ID_TEXT_TIP, 3.0, 4.0);
    EXPECT_EQ(tip, "Balken   7\nStelle x =   5.000 m");
    // Without a position the tip id has no text of its own and gives the fallback word.
    CString other;
    beam.GetText(other, ID_TEXT_TIP);
    EXPECT_EQ(other, "keine");
}

TEST(Beam, DrawsLineHingesNumbersAndLowerSide)
{
    SetDocumentPens();
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken beam(&a, &b, 3);
    beam.SetHingeA(1);
    beam.SetHingeB(1);
    CRecordingModel model(100.0);
    EXPECT_EQ(beam.Draw(&model, ID_DRAW_SYSTEMLINES), 1);
    EXPECT_EQ(model.GetCalls("MoveTo"), std::vector<std::string>{"MoveTo(0,0)"});
    EXPECT_EQ(model.GetCalls("LineTo"), std::vector<std::string>{"LineTo(4,0)"});
    // Each hinge circle is centred one radius inside its end, so it touches the node: 0.25 and 4 -
    // 0.25.
    EXPECT_EQ(model.GetCalls("Circle"), (std::vector<std::string>{"Circle(0.25,0,0.25)", "Circle(3.75,0,0.25)"}));

    // The recorder keeps adding calls, so it is emptied before the next drawing id is checked.
    model.ClearCalls();
    beam.Draw(&model, ID_DRAW_NUMBERS);
    EXPECT_EQ(model.GetCalls("SetTextAlign"), std::vector<std::string>{"SetTextAlign(6)"});
    EXPECT_EQ(model.GetCalls("TextOut"), std::vector<std::string>{"TextOut(2,0,3,0,\"  3\")"});

    model.ClearCalls();
    beam.Draw(&model, ID_DRAW_LOWERSIDE);
    EXPECT_EQ(model.GetCalls("SelectPen")[0], "SelectPen(1,1,#000000)");
    // The lower side is a line parallel to the beam, 0.1 below it for a beam running in +x.
    EXPECT_EQ(model.GetCalls("MoveTo"), std::vector<std::string>{"MoveTo(0,-0.1)"});
    EXPECT_EQ(model.GetCalls("LineTo"), std::vector<std::string>{"LineTo(4,-0.1)"});

    model.ClearCalls();
    // The return value tells whether the id was accepted, not whether anything was drawn:
    // ID_DRAW_M returns 1 and yet records no call.
    EXPECT_EQ(beam.Draw(&model, ID_DRAW_NOTHING), 0);
    EXPECT_EQ(beam.Draw(&model, ID_DRAW_M), 1);
    EXPECT_TRUE(model.GetCalls().empty());

    // A beam without nodes has no line to draw and must return 0.
    CWgvBalken loose;
    EXPECT_EQ(loose.Draw(&model, ID_DRAW_SYSTEMLINES), 0);
}

TEST(Beam, AttachVerticesOnlyToTheStoredNumbers)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    CWgvBalken beam;
    beam.SetStoredNodeNumbers(1, 2);
    // The order counts: start must carry number 1 and end number 2. A refused attempt must leave
    // the beam unlinked, or the correct pair below would be turned away too.
    EXPECT_FALSE(beam.AttachVertices(&b, &a));
    EXPECT_FALSE(beam.AttachVertices(&a, nullptr));
    EXPECT_TRUE(beam.AttachVertices(&a, &b));
    EXPECT_EQ(beam.GetLength(), 4.0);
    EXPECT_FALSE(beam.AttachVertices(&a, &b)); // already linked
}

TEST(Beam, DetachReleasesBothNodesWithoutDeletingThem)
{
    CWgvVertex a(0, 0, 0, 1), b(4, 0, 0, 2);
    // Counts start at 2 for a and 1 for b. Creating, detaching and deleting the beam together take
    // one from each, leaving 1 and 0. Both vertices live on the stack, so reaching 0 must not
    // delete them.
    a.AddRef();
    a.AddRef();
    b.AddRef();
    auto* beam = new CWgvBalken(&a, &b, 1);
    beam->Detach();
    delete beam;
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 0);
}

} // namespace
