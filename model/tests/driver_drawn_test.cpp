// How large the result diagrams are drawn: hand cases through the real
// solver, drawn into a recording model at several drawing factors; every
// ordinate in model units against the closed form. With the default
// settings an ordinate is 10 m per MNm (moments on the tension side) and
// 10 m per m of displacement, whatever the drawing factor: the factor
// scales the diagram together with the structure.
#include "calc_fixture.h"

#include "model/systemverlauf.h"
#include "qvbas/recordingmodel.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace calctest;

// The default beam: A 60 cm², Iy 40000 cm⁴, E 210000 MN/m².
constexpr double kDefaultEI = 210000.0 * 40000.0e-8; // 84 MNm²
constexpr double kL = 6.0, kH = 4.0;
constexpr double kQ = 0.02;  // MN/m, downwards
constexpr double kP = 0.01;  // MN, to the right at the top of the column
constexpr double kTol = 1e-6; // m in the model

struct Point {
    double x, y;
};

Point Parse(const std::string& call)
{
    Point p{NAN, NAN};
    const size_t open = call.find('(');
    if (open != std::string::npos)
        std::sscanf(call.c_str() + open + 1, "%lf,%lf", &p.x, &p.y);
    return p;
}

struct DrawnCase {
    std::string name;
    const char* kind;
    bool column; // else the simply supported beam
    double drawingFactor;
    // Where an ordinate or shape point at the distance s along the beam
    // must lie in the model.
    std::function<Point(double s)> expected;
};

// Simply supported 6 m, 20 kN/m: M = q s (L - s) / 2, w = -q s (L³ - 2 L s² + s³) / (24 EI).
double SimpleM(double s) { return kQ * s * (kL - s) / 2.0; }
double SimpleW(double s) { return -kQ * s * (kL * kL * kL - 2.0 * kL * s * s + s * s * s) / (24.0 * kDefaultEI); }
// Column clamped at its foot, 4 m, 10 kN at its top: M = -P (H - s), u = P s² (3H - s) / (6 EI).
double ColumnM(double s) { return -kP * (kH - s); }
double ColumnU(double s) { return kP * s * s * (3.0 * kH - s) / (6.0 * kDefaultEI); }

class DrawnSize : public CalcTest, public ::testing::WithParamInterface<DrawnCase> {
protected:
    CWgvBalken* Build(bool column)
    {
        CWgvVertex* a = Node(0.0, 0.0, column ? ID_SUPPORT_CLAMPED : ID_SUPPORT_FIXED);
        CWgvVertex* b = column ? Node(0.0, kH) : Node(kL, 0.0, ID_SUPPORT_HMOVABLE);
        CWgvBalken* beam = Beam(a, b);
        beam->SetA(60.0);
        beam->SetIy(40000.0);
        CWgvLoadPicture* p = Picture("Lastbild");
        if (column)
            OnNode(p, b, new CWgvKnotenlast("H", kPi, kP * 1000.0));
        else
            OnBeam(p, beam, new CWgvGleichlast("q", kAcross, kQ * 1000.0));
        lc = Case("LF", {{p, 1.0}});
        return beam;
    }
    CWgvLoadCase* lc = nullptr;
};

TEST_P(DrawnSize, OrdinatesAreTheSettingsTimesTheValueInModelUnits)
{
    const DrawnCase& c = GetParam();
    Build(c.column);
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    CWgvBeamChart* chart = BeamChart(lc, c.kind);
    ASSERT_NE(chart, nullptr);
    // The defaults as a new document has them.
    ASSERT_DOUBLE_EQ(chart->GetResultType()->GetScale(), 10.0);
    ASSERT_DOUBLE_EQ(chart->GetResultType()->GetFactor(), std::string(c.kind) == "M" ? -1.0 : 1.0);
    CRecordingModel model(c.drawingFactor);
    ASSERT_EQ(chart->Draw(&model), 1);
    const std::vector<std::string> calls = model.GetCalls();

    std::vector<Point> drawn; // ordinate ends, or the points of the shape
    std::vector<Point> axis;  // the feet of the ordinates
    if (std::string(c.kind) == "u+w") {
        for (const std::string& call : calls)
            if (call.rfind("MoveTo(", 0) == 0 || call.rfind("LineTo(", 0) == 0)
                drawn.push_back(Parse(call));
    } else {
        // After the outline every ordinate is a move to the axis and a line.
        bool outline = true;
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i].rfind("MoveTo(", 0) != 0)
                continue;
            if (outline) {
                outline = false;
                continue;
            }
            if (calls[i + 1].rfind("LineTo(", 0) == 0) {
                axis.push_back(Parse(calls[i]));
                drawn.push_back(Parse(calls[i + 1]));
            }
        }
    }
    ASSERT_GE(drawn.size(), 3u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        // The place along the beam: from the axis foot, or from the shape's
        // coordinate along the beam (its own displacement that way is 0 here).
        const double s = axis.empty() ? (c.column ? drawn[i].y : drawn[i].x) : (c.column ? axis[i].y : axis[i].x);
        const Point want = c.expected(s);
        EXPECT_NEAR(drawn[i].x, want.x, kTol) << "at " << s;
        EXPECT_NEAR(drawn[i].y, want.y, kTol) << "at " << s;
    }
}

std::vector<DrawnCase> Cases()
{
    std::vector<DrawnCase> v;
    for (double f : {1.0, 100.0, 250.0}) {
        const std::string at = "_at_" + std::to_string(static_cast<int>(f));
        auto name = [&](const char* what) { return std::string(what) + at; };
        // Moments hang on the tension side: below a sagging beam, 0.9 m at mid-span.
        v.push_back({name("beam_moment"), "M", false, f, [](double s) { return Point{s, -10.0 * SimpleM(s)}; }});
        // w is positive to the left of the axis: a deflection downwards is drawn downwards.
        v.push_back({name("beam_deflection"), "w", false, f, [](double s) { return Point{s, 10.0 * SimpleW(s)}; }});
        v.push_back({name("beam_shape"), "u+w", false, f, [](double s) { return Point{s, 10.0 * SimpleW(s)}; }});
        // The column bends to the right; its foot's moment is on the windward side, the left.
        v.push_back({name("column_moment"), "M", true, f, [](double s) { return Point{10.0 * ColumnM(s), s}; }});
        v.push_back({name("column_shape"), "u+w", true, f, [](double s) { return Point{10.0 * ColumnU(s), s}; }});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Defaults, DrawnSize, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.name; });

} // namespace
