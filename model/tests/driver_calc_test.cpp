// The road of a calculation end to end: systems built in memory, calculated
// by the real solver server through the component layer, and the curves and
// reactions compared with hand results. Values are read in kN, kNm and mm.
#include "calc_fixture.h"

#include <functional>

namespace {

using namespace calctest;

// ------------------------------------------------------------ closed-form systems

// Simply supported beam, L = 6 m, q = 10 kN/m: reactions qL/2 = 30 kN, the
// largest moment qL²/8 = 45 kNm at midspan, shear ±30 kN at the ends, midspan
// deflection 5qL⁴/(384 EI) = 8.036 mm, no normal force.
TEST_F(CalcTest, SimplySupportedBeamUnderUniformLoad)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadPicture* g = Picture("Eigengewicht");
    OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
    CWgvLoadCase* lc = Case("LF 1", {{g, 1.0}});

    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(lc->NeedsCalculation());

    const double wMax = 5.0 * 0.010 * std::pow(6.0, 4) / (384.0 * kEI) * 1000.0;
    EXPECT_NEAR(At(lc, "M", beam, 3.0), 45.0, 1e-6);
    EXPECT_NEAR(At(lc, "M", beam, 0.0), 0.0, 1e-6);
    EXPECT_NEAR(At(lc, "M", beam, 6.0, FALSE), 0.0, 1e-6);
    EXPECT_NEAR(At(lc, "Q", beam, 0.0, FALSE), 30.0, 1e-6);
    EXPECT_NEAR(At(lc, "Q", beam, 0.0, FALSE), -At(lc, "Q", beam, 6.0, TRUE), 1e-6);
    EXPECT_NEAR(At(lc, "Q", beam, 3.0), 0.0, 1e-6);
    EXPECT_NEAR(At(lc, "N", beam, 3.0), 0.0, 1e-9);
    EXPECT_NEAR(At(lc, "w", beam, 3.0), -wMax, 1e-6);
    EXPECT_NEAR(At(lc, "w", beam, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(At(lc, "u", beam, 3.0), 0.0, 1e-9);

    // Both supports carry half the load, upwards; no horizontal force.
    EXPECT_NEAR(Reaction(lc, a, "V"), 30.0, 1e-6);
    EXPECT_NEAR(Reaction(lc, a, "V"), Reaction(lc, b, "V"), 1e-6);
    EXPECT_NEAR(Reaction(lc, a, "H"), 0.0, 1e-9);
    EXPECT_NEAR(Reaction(lc, a, "M"), 0.0, 1e-9);
    // The nodes keep the same reactions (MN).
    EXPECT_DOUBLE_EQ(b->GetReaction(ID_REACTION_V) * 1000.0, Reaction(lc, b, "V"));

    // Every result kind has one curve per beam; the deformed shape is sampled
    // at 21 places and its vertical part has the midspan deflection.
    for (const char* name : kBeamResults)
        EXPECT_EQ(BeamChart(lc, name)->GetCount(), 1) << name;
    auto* shape = dynamic_cast<CWgvVerlauf2*>(Curve(lc, "u+w", beam));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetCount(), 21);
    EXPECT_EQ(shape->GetCount2(), 21);
    EXPECT_NEAR(shape->GetY2(10) * 1000.0, -wMax, 1e-6);
}

// Cantilever column, 4 m, clamped at the base, 10 kN across its tip: base
// moment 40 kNm and shear 10 kN, tip deflection PL³/(3EI) = 10.16 mm. An
// axial compression of 1 MN in the stiffness made the moment 53.6 kNm here.
TEST_F(CalcTest, CantileverColumnFirstOrder)
{
    CWgvVertex* base = Node(0.0, 0.0, ID_SUPPORT_CLAMPED);
    CWgvVertex* tip = Node(0.0, 4.0);
    CWgvBalken* column = Beam(base, tip);
    CWgvLoadPicture* wind = Picture("Wind");
    OnNode(wind, tip, new CWgvKnotenlast("H", kPi, 10.0));
    CWgvLoadCase* lc = Case("Wind", {{wind, 1.0}});

    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());
    // The base holds the column back (-x) and against turning over (counter-clockwise).
    EXPECT_NEAR(Reaction(lc, base, "M"), 40.0, 1e-6);
    EXPECT_NEAR(Reaction(lc, base, "H"), -10.0, 1e-6);
    EXPECT_NEAR(Reaction(lc, base, "V"), 0.0, 1e-9);
    // Tension on the column's left: negative.
    EXPECT_NEAR(At(lc, "M", column, 0.0), -40.0, 1e-6);
    EXPECT_NEAR(At(lc, "M", column, 2.0), -20.0, 1e-6);
    EXPECT_NEAR(At(lc, "M", column, 4.0), 0.0, 1e-6);
    EXPECT_NEAR(At(lc, "Q", column, 2.0), 10.0, 1e-6);
    EXPECT_NEAR(At(lc, "w", column, 4.0), -0.010 * 64.0 / (3.0 * kEI) * 1000.0, 1e-6);
    EXPECT_NEAR(At(lc, "N", column, 2.0), 0.0, 1e-9);
}

// Portal frame, columns 4 m, beam 6 m, both feet pinned, 10 kN across the top
// at the left corner. Statics give the vertical reactions ±H h / L = 6.667 kN
// exactly; symmetry splits the horizontal force into 5 kN at each foot (the
// beam's axial shortening changes that by less than 0.1 %) and the corner
// moments are 5 kN x 4 m = 20 kNm.
TEST_F(CalcTest, PortalFrameUnderHorizontalLoad)
{
    CWgvVertex* footL = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* topL = Node(0.0, 4.0);
    CWgvVertex* topR = Node(6.0, 4.0);
    CWgvVertex* footR = Node(6.0, 0.0, ID_SUPPORT_FIXED);
    CWgvBalken* left = Beam(footL, topL);
    CWgvBalken* girder = Beam(topL, topR);
    CWgvBalken* right = Beam(topR, footR);
    CWgvLoadPicture* wind = Picture("Wind");
    OnNode(wind, topL, new CWgvKnotenlast("H", kPi, 10.0));
    CWgvLoadCase* lc = Case("Wind", {{wind, 1.0}});

    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());

    // Equilibrium of the whole frame.
    EXPECT_NEAR(Reaction(lc, footL, "H") + Reaction(lc, footR, "H"), -10.0, 1e-6);
    EXPECT_NEAR(Reaction(lc, footL, "V") + Reaction(lc, footR, "V"), 0.0, 1e-6);
    // The wind lifts the windward foot.
    EXPECT_NEAR(Reaction(lc, footL, "V"), -10.0 * 4.0 / 6.0, 1e-6);
    EXPECT_NEAR(Reaction(lc, footL, "M"), 0.0, 1e-9);
    // Symmetric split and the corner moments.
    EXPECT_NEAR(Reaction(lc, footL, "H"), -5.0, 0.005);
    // Tension inside the windward corner, outside the leeward one.
    EXPECT_NEAR(At(lc, "M", left, 4.0), 20.0, 0.02);
    EXPECT_NEAR(At(lc, "M", right, 0.0), -20.0, 0.02);
    EXPECT_NEAR(At(lc, "M", left, 0.0), 0.0, 1e-6);
    // The girder's moment runs through zero at midspan (up to the same
    // axial effect); the corners agree.
    EXPECT_NEAR(At(lc, "M", girder, 3.0), 0.0, 0.02);
    EXPECT_NEAR(At(lc, "M", girder, 0.0), At(lc, "M", left, 4.0), 1e-6);
    // The columns carry the vertical reactions as normal forces: the
    // windward one in tension.
    EXPECT_NEAR(At(lc, "N", left, 2.0), 10.0 * 4.0 / 6.0, 1e-6);
    EXPECT_NEAR(At(lc, "N", right, 2.0), -10.0 * 4.0 / 6.0, 1e-6);
    EXPECT_EQ(BeamChart(lc, "M")->GetCount(), 3);
}

// Two load pictures combined: 1.35 x dead load 10 kN/m plus 1.5 x a 20 kN
// point load at midspan of the 6 m beam: M = 1.35 x 45 + 1.5 x 30 = 105.75 kNm,
// each reaction 1.35 x 30 + 1.5 x 10 = 55.5 kN. The pictures alone, each
// with factor 1, add up to the combination without factors.
TEST_F(CalcTest, LoadPicturesCombinedWithFactors)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadPicture* g = Picture("Eigengewicht");
    CWgvLoadPicture* p = Picture("Verkehr");
    OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
    OnBeam(p, beam, new CWgvEinzellast("P", kAcross, 20.0, 3.0));
    CWgvLoadCase* design = Case("GZT", {{g, 1.35}, {p, 1.5}});
    CWgvLoadCase* onlyG = Case("G", {{g, 1.0}});
    CWgvLoadCase* onlyP = Case("P", {{p, 1.0}});
    CWgvLoadCase* sum = Case("G+P", {{g, 1.0}, {p, 1.0}});

    for (CWgvLoadCase* lc : {design, onlyG, onlyP, sum})
        ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());

    EXPECT_NEAR(At(design, "M", beam, 3.0), 105.75, 1e-6);
    EXPECT_NEAR(Reaction(design, a, "V"), 55.5, 1e-6);
    EXPECT_NEAR(Reaction(design, b, "V"), 55.5, 1e-6);
    // The point load makes a jump of 30 kN in the shear at midspan: from
    // 55.5 - 40.5 to its negative.
    EXPECT_NEAR(At(design, "Q", beam, 3.0, TRUE), 15.0, 1e-6);
    EXPECT_NEAR(At(design, "Q", beam, 3.0, FALSE), -15.0, 1e-6);
    for (double x : {0.0, 1.5, 3.0, 4.5}) {
        for (const char* name : {"M", "Q", "w"})
            EXPECT_NEAR(At(sum, name, beam, x), At(onlyG, name, beam, x) + At(onlyP, name, beam, x), 1e-6)
                << name << " at " << x;
    }
    // Each load case keeps its own results.
    EXPECT_NEAR(At(onlyP, "M", beam, 3.0), 30.0, 1e-6);
    EXPECT_NEAR(At(onlyG, "M", beam, 3.0), 45.0, 1e-6);
}

// A load case without pictures still builds and calculates the frame; every
// value read back is zero.
TEST_F(CalcTest, LoadCaseWithoutPicturesGivesZeroResults)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadCase* lc = Case("leer", {});

    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());
    for (const char* name : kBeamResults)
        for (double x : {0.0, 3.0, 6.0})
            EXPECT_EQ(At(lc, name, beam, x), 0.0) << name;
    for (CWgvVertex* n : {a, b})
        for (const char* c : {"H", "V", "M"})
            EXPECT_EQ(Reaction(lc, n, c), 0.0);
}

// An inactive beam and what only it ends at take no part: its far node gets
// no reaction entry, and an inactive support neither holds nor reports.
TEST_F(CalcTest, InactiveBeamsAndSupportsTakeNoPart)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvVertex* c = Node(6.0, -3.0, ID_SUPPORT_CLAMPED);
    CWgvVertex* d = Node(3.0, 0.0);
    CWgvBalken* beam = Beam(a, b);
    CWgvBalken* strut = Beam(b, c);
    strut->Deactivate();
    d->SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));
    CWgvLoadPicture* g = Picture("g");
    OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
    OnBeam(g, strut, new CWgvGleichlast("g", kAcross, 10.0));
    CWgvLoadCase* lc = Case("LF", {{g, 1.0}});
    // An extra node on its own with an inactive support.
    CWgvVertex* e = Node(9.0, 0.0, ID_SUPPORT_CLAMPED);
    e->GetSupport()->Deactivate();

    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(c->IsActive());
    EXPECT_EQ(BeamChart(lc, "M")->GetCount(), 1);
    EXPECT_EQ(Curve(lc, "M", strut), nullptr);
    auto* reactions = dynamic_cast<CWgvKnodeChart*>(sys.GetChart(lc, "A", FALSE));
    EXPECT_EQ(reactions->GetCount(), 2);
    EXPECT_NEAR(Reaction(lc, a, "V"), 30.0, 1e-6);
    EXPECT_EQ(Reaction(lc, c, "M"), 0.0);
    (void)d;
}

// ------------------------------------------------------------ staleness

TEST_F(CalcTest, ResultsHoldUntilAnEditAndAreRecalculatedAfterIt)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadPicture* g = Picture("g");
    OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
    CWgvLoadCase* lc = Case("LF", {{g, 1.0}});

    ASSERT_TRUE(sys.CalcLoadCase(lc));
    const double w1 = At(lc, "w", beam, 3.0);
    CWgvVerlauf* first = Curve(lc, "M", beam);

    // Without an edit nothing is calculated again, not even with a solver
    // that could not be created.
    sys.SetSolverProgId("Kein.Rechenkern");
    EXPECT_FALSE(sys.CalcLoadCase(lc));
    EXPECT_EQ(sys.Calc(lc), 1);
    EXPECT_EQ(Curve(lc, "M", beam), first);
    EXPECT_TRUE(Messages().empty());
    sys.SetSolverProgId(kSolver);

    // Twice the stiffness and the picture's factor doubled: the deflection
    // stays, the moment doubles.
    beam->SetIy(2.0 * kIy);
    lc->SetFactor(g, 2.0);
    sys.InvalidateResults();
    EXPECT_TRUE(lc->NeedsCalculation());
    EXPECT_EQ(beam->GetSolverIndex(), 0);
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_NEAR(At(lc, "w", beam, 3.0), w1, 1e-9);
    EXPECT_NEAR(At(lc, "M", beam, 3.0), 90.0, 1e-6);
    EXPECT_EQ(BeamChart(lc, "M")->GetCount(), 1);

    // A moved support: the span is 4 m now.
    b->SetX(4.0);
    sys.Update();
    sys.InvalidateResults();
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_NEAR(At(lc, "M", beam, 2.0), 20.0 * 16.0 / 8.0, 1e-6);
    EXPECT_TRUE(Messages().empty());
}

// Curves read again into the storage of the last calculation hold exactly
// what a calculation into empty charts reads: after a moved node (more or
// fewer points per curve) and after a beam left out.
TEST_F(CalcTest, RecalculatedCurvesEqualThoseOfAFreshCalculation)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvVertex* c = Node(10.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* b1 = Beam(a, b);
    CWgvBalken* b2 = Beam(b, c);
    CWgvLoadPicture* g = Picture("g");
    OnBeam(g, b1, new CWgvGleichlast("g", kAcross, 10.0));
    OnBeam(g, b2, new CWgvEinzellast("P", kAcross, 20.0, 1.0));
    CWgvLoadCase* lc = Case("LF", {{g, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));

    using Points = std::vector<std::pair<double, double>>;
    auto snapshot = [&] {
        std::vector<Points> all;
        for (const char* name : kBeamResults) {
            CWgvBeamChart* chart = BeamChart(lc, name);
            for (POSITION pos = chart->GetHeadPosition(); pos;) {
                CWgvVerlauf* curve = chart->GetNextCurve(pos);
                Points p;
                for (int i = 0; i < curve->GetCount(); ++i)
                    p.emplace_back(curve->GetX(i), curve->GetY(i));
                if (auto* shape = dynamic_cast<CWgvVerlauf2*>(curve))
                    for (int i = 0; i < shape->GetCount2(); ++i)
                        p.emplace_back(shape->GetX2(i), shape->GetY2(i));
                all.push_back(p);
            }
        }
        return all;
    };
    auto recalculate = [&](bool emptyFirst) {
        if (emptyFirst)
            sys.ClearCharts(lc);
        sys.Update();
        sys.InvalidateResults();
        return sys.CalcLoadCase(lc);
    };

    b->SetX(4.0); // the first span 4 m, the second 6 m
    ASSERT_TRUE(recalculate(false));
    const std::vector<Points> refilled = snapshot();
    ASSERT_TRUE(recalculate(true));
    EXPECT_EQ(snapshot(), refilled);

    b2->Deactivate();
    c->SetSupport(nullptr);
    ASSERT_TRUE(recalculate(false));
    const std::vector<Points> fewer = snapshot();
    for (const char* name : kBeamResults)
        EXPECT_EQ(BeamChart(lc, name)->GetCount(), 1) << name;
    ASSERT_TRUE(recalculate(true));
    EXPECT_EQ(snapshot(), fewer);
    // The span left alone: q L²/8 at its middle.
    EXPECT_NEAR(At(lc, "M", b1, 2.0), 10.0 * 16.0 / 8.0, 1e-6);
    EXPECT_TRUE(Messages().empty());
}

// ------------------------------------------------------------ failures

struct FailureCase {
    const char* name;
    // Builds the system: the load case to calculate and the expected message.
    std::function<std::pair<CWgvLoadCase*, std::string>(CalcTest&)> build;
};

class CalcFailureTest : public CalcTest, public ::testing::WithParamInterface<FailureCase> {};

// Beam 1 on a pin and a roller, beam 2 continuing to a second roller.
CWgvBalken* TwoSpans(CalcTest& t, CWgvBalken** second = nullptr)
{
    CWgvVertex* a = t.Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = t.Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvVertex* c = t.Node(10.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* b1 = t.Beam(a, b);
    CWgvBalken* b2 = t.Beam(b, c);
    if (second)
        *second = b2;
    return b1;
}

const char* const kKinematic = "Das System ist kinematisch und kann nicht berechnet werden.";

const FailureCase kFailures[] = {
    {"BeamOnOnePin",
     [](CalcTest& t) {
         CWgvBalken* beam = t.Beam(t.Node(0.0, 0.0, ID_SUPPORT_FIXED), t.Node(6.0, 0.0));
         CWgvLoadPicture* g = t.Picture("g");
         t.OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
         return std::make_pair(t.Case("LF", {{g, 1.0}}), std::string(kKinematic));
     }},
    {"NothingHoldsItSideways",
     [](CalcTest& t) {
         TwoSpans(t);
         t.sys.FindNode(1)->SetSupport(new CWgvDof(ID_SUPPORT_HMOVABLE));
         return std::make_pair(t.Case("LF", {}), std::string(kKinematic));
     }},
    {"PointLoadBeyondTheBeam",
     [](CalcTest& t) {
         CWgvBalken* second = nullptr;
         CWgvBalken* first = TwoSpans(t, &second);
         CWgvLoadPicture* g = t.Picture("g");
         t.OnBeam(g, first, new CWgvGleichlast("g", kAcross, 10.0));
         // 7 m on a 4 m beam.
         t.OnBeam(g, second, new CWgvEinzellast("P", kAcross, 20.0, 7.0));
         return std::make_pair(t.Case("LF", {{g, 1.0}}),
                               std::string("Eine Last auf Stab 2 wird vom Rechenkern nicht angenommen."));
     }},
    {"NodeLoadWithoutValue",
     [](CalcTest& t) {
         TwoSpans(t);
         CWgvLoadPicture* g = t.Picture("g");
         t.OnNode(g, t.sys.FindNode(2), new CWgvKnotenlast("F", kPi, NAN));
         return std::make_pair(t.Case("LF", {{g, 1.0}}),
                               std::string("Eine Last am Knoten 2 wird vom Rechenkern nicht angenommen."));
     }},
    {"BeamOfNoLength",
     [](CalcTest& t) {
         CWgvBalken* first = TwoSpans(t);
         t.Beam(first->GetStartVertex(), t.Node(0.0, 0.0));
         return std::make_pair(
             t.Case("LF", {}),
             std::string("Der Stab 3 wird vom Rechenkern nicht angenommen und kann nicht berechnet werden."));
     }},
    {"BeamWithoutCrossSection",
     [](CalcTest& t) {
         CWgvBalken* second = nullptr;
         TwoSpans(t, &second);
         second->SetA(0.0);
         return std::make_pair(
             t.Case("LF", {}),
             std::string("Der Stab 2 wird vom Rechenkern nicht angenommen und kann nicht berechnet werden."));
     }},
    {"NegativeSpring",
     [](CalcTest& t) {
         TwoSpans(t);
         t.sys.FindNode(3)->GetSupport()->SetC1(-5.0);
         return std::make_pair(t.Case("LF", {}),
                               std::string("Das Auflager am Knoten 3 wird vom Rechenkern nicht angenommen."));
     }},
};

// A refusal or a kinematic frame: one message, the solver released, every
// chart of the load case empty, and no second message until the next edit.
TEST_P(CalcFailureTest, OneMessageEmptyChartsAndQuietUntilTheNextEdit)
{
    const auto [lc, expected] = GetParam().build(*this);
    EXPECT_FALSE(sys.CalcLoadCase(lc)) << "a failed calculation is no success";
    EXPECT_EQ(Messages(), std::vector<std::string>{expected});
    EXPECT_EQ(Entries(lc), 0);
    EXPECT_EQ(sys.GetSolver(), nullptr);
    for (POSITION pos = sys.GetNodeList().GetHeadPosition(); pos;) {
        CWgvVertex* n = sys.GetNodeList().GetNext(pos);
        for (UINT id : {ID_REACTION_H, ID_REACTION_V, ID_REACTION_M})
            EXPECT_EQ(n->GetReaction(id), 0.0);
    }
    // The redraw asks again: nothing is calculated and nothing reported.
    EXPECT_FALSE(sys.CalcLoadCase(lc));
    EXPECT_EQ(sys.Calc(lc), 1);
    EXPECT_EQ(Messages().size(), 1u);
    // After an edit the load case is calculated (and reported) again.
    sys.InvalidateResults();
    EXPECT_EQ(sys.Calc(lc), 0);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_FALSE(lc->NeedsCalculation());
}

INSTANTIATE_TEST_SUITE_P(Refusals, CalcFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Earlier results of a load case do not survive a failed recalculation.
TEST_F(CalcTest, FailedRecalculationLeavesNoOldResults)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadPicture* g = Picture("g");
    OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
    CWgvLoadCase* lc = Case("LF", {{g, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    ASSERT_GT(Entries(lc), 0);

    b->RemoveSupport();
    sys.InvalidateResults();
    EXPECT_FALSE(sys.CalcLoadCase(lc));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Das System ist kinematisch und kann nicht berechnet werden."});
    EXPECT_EQ(Entries(lc), 0);
    EXPECT_EQ(a->GetReaction(ID_REACTION_V), 0.0);

    // Mended, it calculates again.
    b->SetSupport(new CWgvDof(ID_SUPPORT_HMOVABLE));
    sys.InvalidateResults();
    EXPECT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_NEAR(At(lc, "M", beam, 3.0), 45.0, 1e-6);
    EXPECT_EQ(Messages().size(), 1u);
}

// No solver object: an empty ProgID (a system made through automation) or
// one that names nothing. Failure, one message, nothing in the charts.
TEST_F(CalcTest, NoSolverFailsWithOneMessage)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadPicture* g = Picture("g");
    OnBeam(g, beam, new CWgvGleichlast("g", kAcross, 10.0));
    CWgvLoadCase* lc = Case("LF", {{g, 1.0}});

    for (const char* progId : {"", "Nirgendwo.Rechenkern"}) {
        SCOPED_TRACE(progId);
        Messages().clear();
        sys.SetSolverProgId(progId);
        sys.InvalidateResults();
        EXPECT_EQ(sys.Calc(lc), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Calc: no internal solver"});
        EXPECT_EQ(Entries(lc), 0);
        EXPECT_FALSE(sys.CalcLoadCase(lc));
        EXPECT_EQ(Messages().size(), 1u);
    }
    EXPECT_EQ(sys.Calc(nullptr), 0);
}

// The solver object lives for one calculation only: afterwards the server
// library has no object left and can be unloaded.
TEST_F(CalcTest, SolverIsReleasedAfterEachCalculation)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* b = Node(6.0, 0.0);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadCase* lc = Case("LF", {});

    for (int kind : {0, ID_SUPPORT_HMOVABLE}) {
        if (kind)
            b->SetSupport(new CWgvDof(kind));
        sys.InvalidateResults();
        sys.CalcLoadCase(lc);
        EXPECT_EQ(sys.GetSolver(), nullptr);
        CoFreeUnusedLibraries();
        EXPECT_FALSE(CoIsLibraryLoaded(QUADRION_LIBRARY)) << "support kind " << kind;
    }
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(BeamChart(lc, "M")->GetCount(), 1);
    (void)beam;
}

// ------------------------------------------------------------ what is sent

// The calls the road makes, on a solver that writes them down: knodes only
// for nodes in use, hinges, section values in m² and m⁴, no axial force,
// one support call per non-zero degree of freedom, loads times factor in MN.
TEST(CalcRoad, SendsTheFrameInSolverUnits)
{
    coretest::SetDocumentPens();
    CWgvSystem sys;
    auto* a = new CWgvVertex(0.0, 0.0, 0.0, 1);
    auto* b = new CWgvVertex(5.0, 0.0, 0.0, 2);
    auto* unused = new CWgvVertex(9.0, 9.0, 0.0, 3);
    auto* c = new CWgvVertex(5.0, 5.0, 0.0, 4);
    auto* beam = new CWgvBalken(a, b, 1);
    beam->SetA(60.0);
    beam->SetIy(40000.0);
    beam->SetIz(20000.0);
    beam->SetHingeB(1);
    sys.AddBeamObject(beam);
    auto* off = new CWgvBalken(b, c, 2);
    sys.AddBeamObject(off);
    off->Deactivate();
    sys.AddNodeObject(unused);
    a->SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));
    b->SetSupport(new CWgvDof(0.0, 5000.0, 0.0));
    unused->SetSupport(new CWgvDof(ID_SUPPORT_FIXED));
    auto* p = new CWgvLoadPicture("g");
    auto* q = new CWgvGleichlast("g", kAcross, 10.0);
    p->AddBeamLoad(beam, q);
    p->AddBeamLoad(off, q);
    sys.AddBeamLoad(q);
    sys.AddLoadPicture(p);
    auto* lc = new CWgvLoadCase("LF");
    lc->AddLoadPicture(p, 1.5);
    sys.AddLoadCase(lc);

    loadtest::CRecordingSolver solver;
    CString failure;
    ASSERT_EQ(WgvCalculate(sys, *lc, solver, failure), 1);
    EXPECT_TRUE(failure.IsEmpty());

    auto find = [&](const std::string& m) {
        std::vector<std::vector<double>> out;
        for (const auto& call : solver.calls)
            if (call.method == m)
                out.push_back(call.args);
        return out;
    };
    EXPECT_EQ(find("CreateKnode"), (std::vector<std::vector<double>>{{0.0, 0.0}, {5.0, 0.0}}));
    EXPECT_EQ(find("CreateBeam"), (std::vector<std::vector<double>>{{1, 0, 2, 1}}));
    EXPECT_EQ(find("DefineMaterial"), (std::vector<std::vector<double>>{{1, 210000.0, 0.00001}}));
    ASSERT_EQ(find("DefineCrossSection").size(), 1u);
    const auto section = find("DefineCrossSection")[0];
    EXPECT_DOUBLE_EQ(section[1], 0.006);
    EXPECT_DOUBLE_EQ(section[2], 0.0004);
    EXPECT_DOUBLE_EQ(section[3], 0.0002);
    EXPECT_EQ(find("SetN"), (std::vector<std::vector<double>>{{1, 1, 0.0}}));
    EXPECT_EQ(find("DefineFix"),
              (std::vector<std::vector<double>>{{1, 1, -1.0}, {1, 2, -1.0}, {1, 6, -1.0}, {2, 2, 5000.0}}));
    ASSERT_EQ(find("SetBeamLoadCipo").size(), 1u);
    EXPECT_DOUBLE_EQ(find("SetBeamLoadCipo")[0][2], 0.015);
    EXPECT_EQ(find("Calculate"), (std::vector<std::vector<double>>{{1}}));
    EXPECT_TRUE(find("ResetSystem").empty()) << "the caller resets";
    EXPECT_FALSE(unused->IsActive());
    EXPECT_FALSE(c->IsActive());
}

// What the solver's Calculate answers decides the message: a mechanism, or
// a system whose band the solver could not allocate.
TEST(CalcRoad, CalculateFailuresHaveTheirOwnMessages)
{
    struct Refusing : loadtest::CRecordingSolver {
        SCODE sc = S_OK;
        void Calculate(short) override { throw CSolverCallError{10, 0, sc}; }
    };
    const std::pair<SCODE, const char*> cases[] = {
        {WGV_E_KINEMATIC, "Das System ist kinematisch und kann nicht berechnet werden."},
        {E_OUTOFMEMORY, "Das System ist zu groß für den verfügbaren Speicher."},
    };
    for (const auto& [sc, expected] : cases) {
        coretest::SetDocumentPens();
        CWgvSystem sys;
        auto* a = new CWgvVertex(0.0, 0.0, 0.0, 1);
        auto* b = new CWgvVertex(5.0, 0.0, 0.0, 2);
        sys.AddBeamObject(new CWgvBalken(a, b, 1));
        a->SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));
        auto* lc = new CWgvLoadCase("LF");
        sys.AddLoadCase(lc);
        Refusing solver;
        solver.sc = sc;
        CString failure;
        EXPECT_EQ(WgvCalculate(sys, *lc, solver, failure), 0);
        EXPECT_EQ(std::string(failure.GetString()), expected);
    }
}

} // namespace
