// Signs end to end: hand cases through the real solver, every result kind
// and every reaction component compared with its sign.
//
// Conventions as the model shows them: N tension positive; M positive where
// the fibres on the beam's right (seen from its start towards its end) are
// in tension, so a sagging girder drawn from left to right is positive; Q
// the slope of M; u along the beam axis; w across it, positive to the left
// of the axis. Reactions are what the support exerts on the frame in global
// axes, x to the right, y up, the moment counter-clockwise positive.
#include "calc_fixture.h"
#include "test_names.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace calctest;

constexpr double kEA = 2100.0; // MN
constexpr double kTol = 1e-6;  // kN, kNm, mm

// The frame a case builds: its beams and nodes by the order made.
struct Frame {
    std::vector<CWgvBalken*> beams;
    std::vector<CWgvVertex*> nodes;
    CWgvLoadCase* loadCase = nullptr;
};

struct CurveValue {
    const char* kind;
    int beam;
    double x;
    double value;
    BOOL left = TRUE;
};

struct ReactionValue {
    int node;
    double px, py, m;
};

struct SignedCase {
    const char* name;
    std::function<Frame(CalcTest&)> build;
    std::vector<CurveValue> values;
    std::vector<ReactionValue> reactions;
};

class SignedResults : public CalcTest, public ::testing::WithParamInterface<SignedCase> {};

CWgvLoadCase* OneCase(CalcTest& t, const std::function<void(CWgvLoadPicture*)>& place)
{
    CWgvLoadPicture* p = t.Picture("Lastbild");
    place(p);
    return t.Case("LF", {{p, 1.0}});
}

// Simply supported, 6 m, 10 kN/m downwards.
Frame SimpleBeam(CalcTest& t)
{
    Frame f;
    f.nodes = {t.Node(0.0, 0.0, ID_SUPPORT_FIXED), t.Node(6.0, 0.0, ID_SUPPORT_HMOVABLE)};
    f.beams = {t.Beam(f.nodes[0], f.nodes[1])};
    f.loadCase = OneCase(t, [&](CWgvLoadPicture* p) { t.OnBeam(p, f.beams[0], new CWgvGleichlast("g", kAcross, 10.0)); });
    return f;
}

// Clamped at 0, roller at 6 m, 10 kN/m downwards.
Frame ProppedCantilever(CalcTest& t)
{
    Frame f;
    f.nodes = {t.Node(0.0, 0.0, ID_SUPPORT_CLAMPED), t.Node(6.0, 0.0, ID_SUPPORT_HMOVABLE)};
    f.beams = {t.Beam(f.nodes[0], f.nodes[1])};
    f.loadCase = OneCase(t, [&](CWgvLoadPicture* p) { t.OnBeam(p, f.beams[0], new CWgvGleichlast("g", kAcross, 10.0)); });
    return f;
}

// Column of 4 m clamped at its base, 10 kN in +x at its top.
Frame CantileverColumn(CalcTest& t)
{
    Frame f;
    f.nodes = {t.Node(0.0, 0.0, ID_SUPPORT_CLAMPED), t.Node(0.0, 4.0)};
    f.beams = {t.Beam(f.nodes[0], f.nodes[1])};
    f.loadCase = OneCase(t, [&](CWgvLoadPicture* p) { t.OnNode(p, f.nodes[1], new CWgvKnotenlast("H", kPi, 10.0)); });
    return f;
}

// Rafter (0,0)-(4,3) on a pin and a roller, 10 kN/m downwards per
// horizontal projection: 40 kN in all, 8 kN/m of rafter, of which 6.4 act
// across it and 4.8 along it.
Frame InclinedRafter(CalcTest& t)
{
    Frame f;
    f.nodes = {t.Node(0.0, 0.0, ID_SUPPORT_FIXED), t.Node(4.0, 3.0, ID_SUPPORT_HMOVABLE)};
    f.beams = {t.Beam(f.nodes[0], f.nodes[1])};
    f.loadCase = OneCase(t, [&](CWgvLoadPicture* p) {
        auto* snow = new CWgvGleichlast("s", kAcross, 10.0);
        snow->SetGlobal(1);
        snow->SetProjection(1);
        t.OnBeam(p, f.beams[0], snow);
    });
    return f;
}

// Three-hinged portal: pinned feet at (0,0) and (6,0), columns of 4 m, the
// girder hinged at its middle, 10 kN of wind in +x at the left corner.
// Statics alone give the reactions and forces; the sway of the corner by
// virtual work is (Σ∫M²/EI + ΣN²L/EA) / 10 kN = 8.913 mm.
Frame ThreeHingedPortal(CalcTest& t)
{
    Frame f;
    f.nodes = {t.Node(0.0, 0.0, ID_SUPPORT_FIXED), t.Node(0.0, 4.0), t.Node(3.0, 4.0), t.Node(6.0, 4.0),
               t.Node(6.0, 0.0, ID_SUPPORT_FIXED)};
    f.beams = {t.Beam(f.nodes[0], f.nodes[1]), t.Beam(f.nodes[1], f.nodes[2]), t.Beam(f.nodes[2], f.nodes[3]),
               t.Beam(f.nodes[3], f.nodes[4])};
    f.beams[1]->SetHingeB(1);
    f.loadCase = OneCase(t, [&](CWgvLoadPicture* p) { t.OnNode(p, f.nodes[1], new CWgvKnotenlast("W", kPi, 10.0)); });
    return f;
}

const double kEIkN = kEI * 1000.0; // kNm²
const double kEAkN = kEA * 1000.0; // kN
// Sway of the portal's corner in mm.
const double kSway = ((2.0 * 25.0 * 64.0 / 3.0 + 2.0 * 400.0) / kEIkN +
                      (2.0 * (40.0 / 6.0) * (40.0 / 6.0) * 4.0 + 25.0 * 6.0) / kEAkN) / 10.0 * 1000.0;

const SignedCase kSignedCases[] = {
    {"simple beam under a uniform load", SimpleBeam,
     {{"M", 0, 3.0, 45.0},
      {"M", 0, 1.5, 33.75},
      {"M", 0, 0.0, 0.0},
      {"Q", 0, 0.0, 30.0, FALSE},
      {"Q", 0, 1.5, 15.0},
      {"Q", 0, 6.0, -30.0},
      {"N", 0, 3.0, 0.0},
      {"u", 0, 3.0, 0.0},
      // 5qL⁴/384EI at midspan, qx(L³-2Lx²+x³)/24EI at 1.5 m, both down.
      {"w", 0, 3.0, -5.0 * 10.0 * 1296.0 / (384.0 * kEIkN) * 1000.0},
      {"w", 0, 1.5, -10.0 * 1.5 * (216.0 - 27.0 + 3.375) / (24.0 * kEIkN) * 1000.0}},
     {{0, 0.0, 30.0, 0.0}, {1, 0.0, 30.0, 0.0}}},
    {"propped cantilever under a uniform load", ProppedCantilever,
     {{"M", 0, 0.0, -45.0},
      {"M", 0, 3.0, 22.5},
      {"M", 0, 3.75, 25.3125},
      {"Q", 0, 0.0, 37.5, FALSE},
      {"Q", 0, 3.75, 0.0},
      {"Q", 0, 6.0, -22.5},
      {"N", 0, 3.0, 0.0},
      {"u", 0, 3.0, 0.0},
      // qx²(3L²-5Lx+2x²)/48EI down.
      {"w", 0, 3.0, -10.0 * 9.0 * (108.0 - 90.0 + 18.0) / (48.0 * kEIkN) * 1000.0}},
     {{0, 0.0, 37.5, 45.0}, {1, 0.0, 22.5, 0.0}}},
    {"cantilever column with a horizontal load at its top", CantileverColumn,
     {{"M", 0, 0.0, -40.0},
      {"M", 0, 2.0, -20.0},
      {"M", 0, 4.0, 0.0},
      {"Q", 0, 2.0, 10.0},
      {"N", 0, 2.0, 0.0},
      {"u", 0, 4.0, 0.0},
      // The top moves in +x, to the right of the rising axis.
      {"w", 0, 4.0, -10.0 * 64.0 / (3.0 * kEIkN) * 1000.0},
      {"w", 0, 2.0, -10.0 * 4.0 * 10.0 / (6.0 * kEIkN) * 1000.0}},
     {{0, -10.0, 0.0, 40.0}}},
    {"inclined rafter loaded per projection", InclinedRafter,
     {{"M", 0, 2.5, 20.0},
      {"Q", 0, 0.0, 16.0, FALSE},
      {"Q", 0, 5.0, -16.0},
      {"N", 0, 0.0, -12.0},
      {"N", 0, 2.5, 0.0},
      {"N", 0, 5.0, 12.0},
      // u = (-12x + 2.4x²)/EA.
      {"u", 0, 2.5, (-30.0 + 15.0) / kEAkN * 1000.0},
      {"u", 0, 5.0, 0.0},
      {"w", 0, 2.5, -5.0 * 6.4 * 625.0 / (384.0 * kEIkN) * 1000.0}},
     {{0, 0.0, 20.0, 0.0}, {1, 0.0, 20.0, 0.0}}},
    {"three hinged portal under wind", ThreeHingedPortal,
     {{"M", 0, 0.0, 0.0},
      {"M", 0, 2.0, 10.0},
      {"M", 0, 4.0, 20.0},
      {"Q", 0, 2.0, 5.0},
      {"N", 0, 2.0, 40.0 / 6.0},
      {"M", 1, 0.0, 20.0},
      {"M", 1, 3.0, 0.0},
      {"Q", 1, 1.5, -20.0 / 3.0},
      {"N", 1, 1.5, -5.0},
      {"M", 2, 0.0, 0.0},
      {"M", 2, 3.0, -20.0},
      {"N", 2, 1.5, -5.0},
      {"M", 3, 0.0, -20.0},
      {"M", 3, 2.0, -10.0},
      {"Q", 3, 2.0, 5.0},
      {"N", 3, 2.0, -40.0 / 6.0},
      // The corner: sway in +x (to the right of the rising column) and the
      // column's elongation.
      {"w", 0, 4.0, -kSway},
      {"u", 0, 4.0, 40.0 / 6.0 * 4.0 / kEAkN * 1000.0},
      {"u", 1, 0.0, kSway}},
     {{0, -5.0, -40.0 / 6.0, 0.0}, {4, -5.0, 40.0 / 6.0, 0.0}}},
};

TEST_P(SignedResults, EveryKindAndReactionWithItsSign)
{
    const SignedCase& c = GetParam();
    const Frame f = c.build(*this);
    ASSERT_TRUE(sys.CalcLoadCase(f.loadCase));
    EXPECT_TRUE(Messages().empty());
    for (const CurveValue& v : c.values)
        EXPECT_NEAR(At(f.loadCase, v.kind, f.beams[v.beam], v.x, v.left), v.value, kTol)
            << v.kind << " of beam " << v.beam << " at " << v.x << (v.left ? " left" : " right");
    for (const ReactionValue& r : c.reactions) {
        CWgvVertex* n = f.nodes[r.node];
        EXPECT_NEAR(Reaction(f.loadCase, n, "H"), r.px, kTol) << "Px at node " << r.node;
        EXPECT_NEAR(Reaction(f.loadCase, n, "V"), r.py, kTol) << "Py at node " << r.node;
        EXPECT_NEAR(Reaction(f.loadCase, n, "M"), r.m, kTol) << "M at node " << r.node;
        // The node keeps the same values (MN, MNm).
        EXPECT_NEAR(n->GetReaction(ID_REACTION_H) * 1000.0, r.px, kTol);
        EXPECT_NEAR(n->GetReaction(ID_REACTION_V) * 1000.0, r.py, kTol);
        EXPECT_NEAR(n->GetReaction(ID_REACTION_M) * 1000.0, r.m, kTol);
    }
}

INSTANTIATE_TEST_SUITE_P(HandCases, SignedResults, ::testing::ValuesIn(kSignedCases),
                         testnames::ByField<&SignedCase::name>());

} // namespace
