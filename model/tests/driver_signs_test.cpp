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

#include "model/bauteil.h"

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

// A cantilever of 4 m clamped at its left end, a moment of 10 kNm turning
// counter-clockwise at its tip, and loads on the clamped node itself: 10 kN
// downwards and 5 kNm counter-clockwise, which the support takes directly.
Frame LoadsOnTheSupportNode(CalcTest& t)
{
    Frame f;
    f.nodes = {t.Node(0.0, 0.0, ID_SUPPORT_CLAMPED), t.Node(4.0, 0.0)};
    f.beams = {t.Beam(f.nodes[0], f.nodes[1])};
    f.loadCase = OneCase(t, [&](CWgvLoadPicture* p) {
        auto moment = [](double value) {
            auto* m = new CWgvKnotenlast("M", 0.0, value);
            m->SetKind(0);
            return m;
        };
        t.OnNode(p, f.nodes[1], moment(10.0));
        t.OnNode(p, f.nodes[0], moment(5.0));
        t.OnNode(p, f.nodes[0], new CWgvKnotenlast("F", kAcross, 10.0));
    });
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
    {"loads on the support node itself", LoadsOnTheSupportNode,
     // The tip moment bends the beam upwards (sagging) throughout.
     {{"M", 0, 0.0, 10.0},
      {"M", 0, 4.0, 10.0},
      {"Q", 0, 2.0, 0.0},
      {"N", 0, 2.0, 0.0},
      {"u", 0, 4.0, 0.0},
      {"w", 0, 4.0, 10.0 * 16.0 / (2.0 * kEIkN) * 1000.0}},
     {{0, 0.0, 10.0, -15.0}}},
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

// ------------------------------------------------------------ either side of a jump

// 20 kN across at 4 m of a 6 m beam on a pin and a roller: the shear jumps
// from +6.667 to -13.333 there, exact on either side.
TEST_F(CalcTest, LookupEitherSideOfAPointLoad)
{
    CWgvBalken* beam = Beam(Node(0.0, 0.0, ID_SUPPORT_FIXED), Node(6.0, 0.0, ID_SUPPORT_HMOVABLE));
    CWgvLoadPicture* p = Picture("P");
    OnBeam(p, beam, new CWgvEinzellast("P", kAcross, 20.0, 4.0));
    CWgvLoadCase* lc = Case("LF", {{p, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    const double va = 20.0 * 2.0 / 6.0;
    EXPECT_NEAR(At(lc, "Q", beam, 4.0, TRUE), va, 1e-9);
    EXPECT_NEAR(At(lc, "Q", beam, 4.0, FALSE), va - 20.0, 1e-9);
    EXPECT_NEAR(At(lc, "Q", beam, 4.0 - 1e-7), va, 1e-9);
    EXPECT_NEAR(At(lc, "Q", beam, 4.0 + 1e-7), va - 20.0, 1e-9);
    EXPECT_NEAR(At(lc, "Q", beam, 4.1), va - 20.0, 1e-9);
    EXPECT_NEAR(At(lc, "M", beam, 4.0, TRUE), va * 4.0, 1e-9);
    EXPECT_NEAR(At(lc, "M", beam, 4.0, FALSE), va * 4.0, 1e-9);
}

// 20 kN at 60 degrees at 4 m: 10 kN of it along the axis towards the pin,
// so the normal force is -10 kN before the load and none after it.
TEST_F(CalcTest, LookupEitherSideOfAnAxialPointLoad)
{
    CWgvVertex* pin = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvBalken* beam = Beam(pin, Node(6.0, 0.0, ID_SUPPORT_HMOVABLE));
    CWgvLoadPicture* p = Picture("P");
    OnBeam(p, beam, new CWgvEinzellast("P", kPi / 3.0, 20.0, 4.0));
    CWgvLoadCase* lc = Case("LF", {{p, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_NEAR(At(lc, "N", beam, 3.9), -10.0, 1e-9);
    EXPECT_NEAR(At(lc, "N", beam, 4.0, TRUE), -10.0, 1e-9);
    EXPECT_NEAR(At(lc, "N", beam, 4.0, FALSE), 0.0, 1e-9);
    EXPECT_NEAR(At(lc, "N", beam, 4.0 + 1e-7), 0.0, 1e-9);
    EXPECT_NEAR(At(lc, "N", beam, 4.1), 0.0, 1e-9);
    // Across: 17.32 kN, the shear jumps by as much.
    const double across = 20.0 * std::sin(kPi / 3.0);
    EXPECT_NEAR(At(lc, "Q", beam, 4.0, TRUE) - At(lc, "Q", beam, 4.0, FALSE), across, 1e-9);
    EXPECT_NEAR(Reaction(lc, pin, "H"), 10.0, 1e-9);
    // The chart's value text shows both sides.
    CString text;
    BeamChart(lc, "N")->GetValueText(beam, 4.0, text);
    EXPECT_EQ(text, CString(" -0.010 /   0.000"));
}

// A Gerber beam: clamped at 0, hinged at 4 m, on a roller at 8 m, 10 kN/m
// throughout. The second beam rests on the first's tip with 20 kN.
TEST_F(CalcTest, LookupEitherSideOfAHinge)
{
    CWgvVertex* clamp = Node(0.0, 0.0, ID_SUPPORT_CLAMPED);
    CWgvVertex* hinge = Node(4.0, 0.0);
    CWgvVertex* roller = Node(8.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* first = Beam(clamp, hinge);
    CWgvBalken* second = Beam(hinge, roller);
    first->SetHingeB(1);
    CWgvLoadPicture* p = Picture("g");
    auto* g = new CWgvGleichlast("g", kAcross, 10.0);
    OnBeam(p, first, g);
    p->AddBeamLoad(second, g);
    CWgvLoadCase* lc = Case("LF", {{p, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_NEAR(Reaction(lc, clamp, "V"), 60.0, 1e-9);
    EXPECT_NEAR(Reaction(lc, clamp, "M"), 10.0 * 16.0 / 2.0 + 20.0 * 4.0, 1e-9);
    EXPECT_NEAR(Reaction(lc, roller, "V"), 20.0, 1e-9);
    for (BOOL left : {TRUE, FALSE}) {
        EXPECT_NEAR(At(lc, "M", first, 4.0, left), 0.0, 1e-9);
        EXPECT_NEAR(At(lc, "M", second, 0.0, left), 0.0, 1e-9);
    }
    EXPECT_NEAR(At(lc, "M", first, 0.0), -160.0, 1e-9);
    EXPECT_NEAR(At(lc, "Q", first, 4.0, TRUE), 20.0, 1e-9);
    EXPECT_NEAR(At(lc, "Q", second, 0.0, FALSE), 20.0, 1e-9);
    EXPECT_NEAR(At(lc, "M", second, 2.0), 20.0, 1e-9);
    // The hinge sinks as the cantilever's tip: qL⁴/8EI + PL³/3EI.
    const double tip = -(10.0 * 256.0 / 8.0 + 20.0 * 64.0 / 3.0) / (kEI * 1000.0) * 1000.0;
    EXPECT_NEAR(At(lc, "w", first, 4.0), tip, 1e-9);
    EXPECT_NEAR(At(lc, "w", second, 0.0), tip, 1e-9);
}

// ------------------------------------------------------------ span extremes

struct ExtremeCase {
    const char* name;
    std::function<CWgvBalken*(CalcTest&, CWgvLoadPicture*)> build;
    double x;   // place of the largest moment
    double max; // kNm
};

class SpanExtremes : public CalcTest, public ::testing::WithParamInterface<ExtremeCase> {};

CWgvBalken* SimpleSpan(CalcTest& t) { return t.Beam(t.Node(0.0, 0.0, ID_SUPPORT_FIXED), t.Node(6.0, 0.0, ID_SUPPORT_HMOVABLE)); }

const ExtremeCase kExtremes[] = {
    {"propped cantilever under a uniform load",
     [](CalcTest& t, CWgvLoadPicture* p) {
         CWgvBalken* b = t.Beam(t.Node(0.0, 0.0, ID_SUPPORT_CLAMPED), t.Node(6.0, 0.0, ID_SUPPORT_HMOVABLE));
         t.OnBeam(p, b, new CWgvGleichlast("g", kAcross, 10.0));
         return b;
     },
     3.75, 9.0 * 10.0 * 36.0 / 128.0},
    {"simple beam under a load rising to one end",
     [](CalcTest& t, CWgvLoadPicture* p) {
         CWgvBalken* b = SimpleSpan(t);
         t.OnBeam(p, b, new CWgvTrapezlast("t", kAcross, 0.0, 10.0));
         return b;
     },
     6.0 / std::sqrt(3.0), 10.0 * 36.0 / (9.0 * std::sqrt(3.0))},
    {"simple beam under a uniform and a point load",
     [](CalcTest& t, CWgvLoadPicture* p) {
         CWgvBalken* b = SimpleSpan(t);
         t.OnBeam(p, b, new CWgvGleichlast("g", kAcross, 10.0));
         t.OnBeam(p, b, new CWgvEinzellast("P", kAcross, 20.0, 4.0));
         return b;
     },
     // V_A = 30 + 20/3 goes to zero after V_A/q; M = V_A²/2q.
     (30.0 + 20.0 / 3.0) / 10.0, (30.0 + 20.0 / 3.0) * (30.0 + 20.0 / 3.0) / 20.0},
    {"simple beam under a triangular load",
     [](CalcTest& t, CWgvLoadPicture* p) {
         CWgvBalken* b = SimpleSpan(t);
         t.OnBeam(p, b, new CWgvDreiecklast("d", kAcross, 12.0, 2.0));
         return b;
     },
     // 36 kN with its centroid at (L + a)/3: V_B = 16 kN; zero shear
     // s = sqrt(2 (L - a) V_B / G) from B, beyond the peak; M = 2/3 V_B s.
     6.0 - std::sqrt(32.0 / 3.0), 2.0 / 3.0 * 16.0 * std::sqrt(32.0 / 3.0)},
};

// The largest moment of the curve's points, where the closed form has it.
TEST_P(SpanExtremes, LargestMomentIsTheClosedForm)
{
    CWgvLoadPicture* p = Picture("Lastbild");
    CWgvBalken* beam = GetParam().build(*this, p);
    CWgvLoadCase* lc = Case("LF", {{p, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    CWgvVerlauf* m = Curve(lc, "M", beam);
    CWgvVerlauf* q = Curve(lc, "Q", beam);
    ASSERT_TRUE(m && q);
    int best = 0;
    for (int i = 1; i < m->GetCount(); ++i)
        if (m->GetY(i) > m->GetY(best))
            best = i;
    EXPECT_NEAR(m->GetY(best) * 1000.0, GetParam().max, 1e-9);
    EXPECT_NEAR(m->GetX(best), GetParam().x, 1e-9);
    EXPECT_NEAR(q->ValueAt(GetParam().x, TRUE) * 1000.0, 0.0, 1e-9);
    // Both curves keep their places in order and in pairs.
    EXPECT_EQ(m->GetCount() % 2, 0);
    EXPECT_EQ(q->GetCount(), m->GetCount());
    for (int i = 1; i < m->GetCount(); ++i) {
        EXPECT_LE(m->GetX(i - 1), m->GetX(i));
        EXPECT_EQ(q->GetX(i), m->GetX(i));
    }
}

INSTANTIATE_TEST_SUITE_P(SpanLoads, SpanExtremes, ::testing::ValuesIn(kExtremes),
                         testnames::ByField<&ExtremeCase::name>());

// A beam no one has numbered yet (a component's copy) is named in a failure
// by the number the calculation gives it.
TEST_F(CalcTest, FailureNamesACopiedBeamByAValidNumber)
{
    CWgvBalken* first = Beam(Node(0.0, 0.0, ID_SUPPORT_FIXED), Node(6.0, 0.0, ID_SUPPORT_HMOVABLE));
    auto* part = new CBauteil;
    part->AddBeam(first);
    sys.AddPart(part);
    CBauteil* copy = part->Copy();
    copy->Translate(10.0, 0.0);
    sys.AddPart(copy);
    CWgvBalken* copied = copy->GetBeam(0);
    ASSERT_EQ(copied->GetNumber(), -1);
    copied->SetA(0.0);
    CWgvLoadCase* lc = Case("LF", {});
    EXPECT_FALSE(sys.CalcLoadCase(lc));
    EXPECT_EQ(copied->GetNumber(), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Der Stab 2 wird vom Rechenkern nicht angenommen und kann nicht berechnet werden."});

    // Also one that entered without the component's road.
    auto* loose = new CWgvBalken(copied->GetStartVertex(), new CWgvVertex(20.0, 0.0, 0.0, -1), -1);
    loose->SetA(0.0);
    sys.AddBeamObject(loose);
    copied->SetA(kA);
    sys.InvalidateResults();
    EXPECT_FALSE(sys.CalcLoadCase(lc));
    EXPECT_EQ(loose->GetNumber(), 3);
    EXPECT_EQ(Messages().back(), "Der Stab 3 wird vom Rechenkern nicht angenommen und kann nicht berechnet werden.");
}

} // namespace
