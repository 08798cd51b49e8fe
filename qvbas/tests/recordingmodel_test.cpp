/*
 * Checks that the caller's calls are written down with unscaled model arguments, that calls the
 * model makes to itself are not, and that the drawing still reaches the context scaled.
 */
#include "qvbas/recordingmodel.h"

#include "gdi/recorddc.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingModel, WritesDownTheCallersCallsOnly)
{
    CRecordingModel model(100.0);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = model.SelectObject(&pen);
    model.MoveTo(0.5, -1.25);
    model.LineTo(2.0, 0.0);
    model.Rectangle(0.0, 0.0, 0.2, 0.2);
    model.TextOut(1.0, 2.0, 3.0, 900, CString("7"));
    // Written down as passed, right point first, although the dimension itself starts at the left
    // point.
    model.Mass2Points(5, 0, 1, 0, 0.5, 25);
    model.SelectObject(old);
    const std::vector<std::string> expected = {
        "SelectPen(0,1,#0000ff)", "MoveTo(0.5,-1.25)", "LineTo(2,0)", "Rectangle(0,0,0.2,0.2)",
        "TextOut(1,2,3,900,\"7\")", "Mass2Points(5,0,1,0,0.5,25)", "SelectPen(0,0,#000000)",
    };
    EXPECT_EQ(model.GetCalls(), expected);
    EXPECT_EQ(model.GetCalls("LineTo").size(), 1u);
    ASSERT_NE(model.GetDC(), nullptr); // a context of its own
}

TEST(RecordingModel, DrawsThroughTheGivenContextAndRecordsAreas)
{
    CRecordDC dc;
    CRecordingModel model(10.0, &dc);
    model.StartAreaRecording();
    // Diameter 2 around (1, 1) with a factor of 10 gives the box 0 to 20.
    model.Circle(1.0, 1.0, 2.0);
    model.StopAreaRecording();
    EXPECT_EQ(model.GetCalls(), std::vector<std::string>{"Circle(1,1,2)"});
    EXPECT_EQ(dc.GetCalls(), std::vector<std::string>{"Ellipse(0,0,20,20)"});
    CRgn rgn;
    ASSERT_TRUE(model.GetArea(rgn));
    EXPECT_TRUE(rgn.PtInRegion(10, 10));
    EXPECT_FALSE(rgn.PtInRegion(40, 40));
}

} // namespace
