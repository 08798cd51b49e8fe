// Result-type settings and result charts: value texts, reactions, entries.
#include "loads_fixture.h"

#include "model/charts.h"
#include "model/systemverlauf.h"
#include "model/wgvverlauf.h"

#include <gtest/gtest.h>

using namespace loadtest;

TEST(ResultTypeSetting, Defaults)
{
    // The factor depends on the name given: "M" starts with -1, which turns its curve to the other
    // side, while "u" starts with 1.
    CWgvSystemVerlauf m("M");
    CWgvSystemVerlauf u("u");
    EXPECT_EQ(m.GetName(), "M");
    EXPECT_DOUBLE_EQ(m.GetFactor(), -1.0);
    EXPECT_DOUBLE_EQ(u.GetFactor(), 1.0);
    EXPECT_EQ(u.GetUnit(), "");
    EXPECT_DOUBLE_EQ(u.GetScale(), 10.0);
    EXPECT_EQ(u.GetShowLabels(), 0);
    const LOGPEN pos = u.GetPositivePen(), neg = u.GetNegativePen();
    EXPECT_EQ(pos.lopnStyle, UINT(PS_SOLID));
    EXPECT_EQ(pos.lopnWidth.x, 1);
    EXPECT_EQ(pos.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(neg.lopnColor, RGB(255, 0, 0));
}

TEST(BeamChart, ValueTextShowsBothSidesOfAJump)
{
    TestBeam beam(0.0, 0.0, 4.0, 0.0);
    // This beam never gets a curve; it serves the checks for a missing entry below.
    TestBeam other(0.0, 0.0, 4.0, 4.0);
    CWgvSystemVerlauf q("Q");
    CWgvBeamChart chart(nullptr, &q);
    // The curve is made here and handed to the chart, and the test does not delete it.
    auto* curve = new CWgvVerlauf(beam.get());
    curve->AddPoint(0.0, 1.0);
    curve->AddPoint(2.0, 1.0);
    // A second point at the same x makes the jump: 1.0 to its left, -2.0 to its right.
    curve->AddPoint(2.0, -2.0);
    curve->AddPoint(4.0, -2.0);
    chart.AddCurve(curve, beam.get());
    EXPECT_EQ(chart.GetName(), "Q");

    CString text = "Q: ";
    // At a jump the return value is the left one, while the text shows both. The text is appended
    // to what the string holds, so "Q: " stays in front and later calls empty the string first.
    EXPECT_DOUBLE_EQ(chart.GetValueText(beam.get(), 2.0, text), 1.0);
    EXPECT_EQ(text, "Q:   1.000 /  -2.000");
    text.Empty();
    EXPECT_DOUBLE_EQ(chart.GetValueText(beam.get(), 1.0, text), 1.0);
    EXPECT_EQ(text, "  1.000");
    // The factor of the setting applies to every value.
    q.SetFactor(-1.0);
    text.Empty();
    // Between the points at 2 and 4 the value is -2.0, and the factor -1 makes it 2.0.
    EXPECT_DOUBLE_EQ(chart.GetValueText(beam.get(), 3.0, text), 2.0);
    EXPECT_EQ(text, "  2.000");

    // A beam without an entry: nothing.
    text = "x";
    EXPECT_DOUBLE_EQ(chart.GetValueText(other.get(), 1.0, text), 0.0);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(chart.GetPointCount(other.get()), 0);
    EXPECT_DOUBLE_EQ(chart.GetX(other.get(), 0), 0.0);
    EXPECT_DOUBLE_EQ(chart.GetY(other.get(), 0), 0.0);

    EXPECT_EQ(chart.GetPointCount(beam.get()), 4);
    EXPECT_DOUBLE_EQ(chart.GetX(beam.get(), 2), 2.0);
    // The factor is still -1 here, so GetY gives the stored value and only GetValueText applies
    // the factor.
    EXPECT_DOUBLE_EQ(chart.GetY(beam.get(), 2), -2.0);
    // An index past the four points gives 0 and no error.
    EXPECT_DOUBLE_EQ(chart.GetY(beam.get(), 9), 0.0);
    EXPECT_EQ(chart.FindBeamOfCurve(curve), beam.get());
}

TEST(BeamChart, EntriesOfABeamGoWithIt)
{
    TestBeam b1(0.0, 0.0, 4.0, 0.0);
    TestBeam b2(4.0, 0.0, 8.0, 0.0);
    CWgvSystemVerlauf m("M");
    CWgvBeamChart chart(nullptr, &m);
    // The first beam has two entries with the other beam's between them, so the removal has to go
    // on after its first hit.
    chart.AddCurve(new CWgvVerlauf(b1.get()), b1.get());
    chart.AddCurve(new CWgvVerlauf(b2.get()), b2.get());
    chart.AddCurve(new CWgvVerlauf(b1.get()), b1.get());
    chart.RemoveBeamEntries(b1.get());
    EXPECT_EQ(chart.GetCount(), 1);
    POSITION pos = chart.GetHeadPosition();
    EXPECT_EQ(chart.FindBeamOfCurve(chart.GetNextCurve(pos)), b2.get());
    chart.Clear();
    EXPECT_EQ(chart.GetCount(), 0);
    CRecordingModel model;
    // An empty chart still reports success and draws nothing.
    EXPECT_EQ(chart.Draw(&model), 1);
    EXPECT_TRUE(model.calls.empty());
}

TEST(KnodeChart, ReactionTextsInKNAndKNm)
{
    CWgvVertex node(2.0, 3.0, 0.0, 1);
    CWgvSystemVerlauf a("A");
    CWgvKnodeChart chart(nullptr, &a);
    // The reactions are stored in units a thousand times larger than shown: 0.012 appears as
    // 12.000 KN.
    chart.AddReaction(0.012, -0.03, 0.0, &node);
    CRecordingModel model;
    ASSERT_EQ(chart.Draw(&model), 1);
    const auto texts = model.Calls("Text");
    ASSERT_EQ(texts.size(), 3u);
    const char* want[] = {"Px =  12.000 KN", "Py = -30.000 KN", "Mz =   0.000 KNm"};
    // The lines start 0.8 below the node and go down by 0.4 each: 1.8, 1.4 and 1.0 for a node at y
    // = 3.
    const double y[] = {3.0 - 0.8 - 0.4, 3.0 - 0.8 - 0.8, 3.0 - 0.8 - 1.2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, want[i]);
        EXPECT_DOUBLE_EQ(texts[i].a[0], 2.0);
        EXPECT_NEAR(texts[i].a[1], y[i], 1e-12);
        EXPECT_DOUBLE_EQ(texts[i].a[2], 4.0);
        EXPECT_DOUBLE_EQ(texts[i].a[3], 0.0);
    }
    // GetReaction gives the stored number without the thousandfold. A key other than H, V or M
    // gives 0, and so does a node without an entry.
    EXPECT_DOUBLE_EQ(chart.GetReaction(&node, "H"), 0.012);
    EXPECT_DOUBLE_EQ(chart.GetReaction(&node, "V"), -0.03);
    EXPECT_DOUBLE_EQ(chart.GetReaction(&node, "M"), 0.0);
    EXPECT_DOUBLE_EQ(chart.GetReaction(&node, "A"), 0.0);
    chart.RemoveNodeEntries(&node);
    EXPECT_EQ(chart.GetCount(), 0);
    EXPECT_DOUBLE_EQ(chart.GetReaction(&node, "H"), 0.0);
}
