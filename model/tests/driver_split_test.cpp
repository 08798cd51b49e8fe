// Editing changes the frame, not what it carries: a loaded beam calculated
// before and after a split, before and after an arch; and a structure file
// of a split beam as the split stores it, read, calculated and stored again.
#include "archive_fixture.h"
#include "calc_fixture.h"
#include "test_names.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace calctest;

constexpr double kSame = 1e-9; // kN, kNm, mm

struct LoadCase {
    const char* name;
    std::function<CWgvLast*()> make;
};

CWgvLast* Global(CWgvLast* load)
{
    load->SetGlobal(1);
    return load;
}

CWgvLast* Moment(CWgvLast* load)
{
    load->SetKind(0);
    return load;
}

// On a 6 m beam cut at 2.4 m.
const LoadCase kSplitLoads[] = {
    {"point load beside the cut", [] { return new CWgvEinzellast("P", kAcross, 20.0, 4.0); }},
    {"point load at the cut", [] { return new CWgvEinzellast("P", kAcross, 20.0, 2.4); }},
    {"global point load at sixty degrees",
     [] { return Global(new CWgvEinzellast("P", kPi / 3.0, 20.0, 4.0)); }},
    {"global inclined point load at the cut", [] { return Global(new CWgvEinzellast("P", kPi / 3.0, 20.0, 2.4)); }},
    {"axial point load", [] { return new CWgvEinzellast("P", 0.0, 20.0, 1.0); }},
    {"point load at a relative place", [] { return new CWgvEinzellastXi("P", kAcross, 15.0, 0.7); }},
    {"two equal point loads", [] { return new CWgvEinzellastN("P", kAcross, 12.0, 2); }},
    {"point moment beside the cut", [] { return Moment(new CWgvEinzellast("M", 0.0, 20.0, 1.0)); }},
    {"point moment at the cut", [] { return Moment(new CWgvEinzellast("M", 0.0, 20.0, 2.4)); }},
    {"uniform load", [] { return new CWgvGleichlast("g", kAcross, 10.0); }},
    {"global oblique uniform load", [] { return Global(new CWgvGleichlast("g", 2.0, 10.0)); }},
    {"trapezoidal load", [] { return new CWgvTrapezlast("t", kAcross, 2.0, 8.0); }},
    {"triangular load peaking beyond the cut", [] { return new CWgvDreiecklast("d", kAcross, 12.0, 4.5); }},
    {"triangular load peaking before the cut", [] { return new CWgvDreiecklastXi("d", kAcross, 12.0, 0.25); }},
};

// What one calculation shows: the reactions at both supports and every
// curve at places both the whole beam and its parts sample.
struct Snapshot {
    std::vector<double> values;
    std::vector<std::string> what;
};

class SplitChangesNothing : public CalcTest, public ::testing::WithParamInterface<LoadCase> {
public:
    void Build()
    {
        a = Node(0.0, 0.0, ID_SUPPORT_CLAMPED);
        b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
        beam = Beam(a, b);
        CWgvLoadPicture* p = Picture("Lastbild");
        OnBeam(p, beam, GetParam().make());
        lc = Case("LF", {{p, 1.0}});
    }

    // The curves of the beam (or of its parts, x from the old start) at x.
    Snapshot Take(const std::function<std::pair<CWgvBalken*, double>(double)>& locate)
    {
        Snapshot s;
        for (CWgvVertex* n : {a, b})
            for (const char* c : {"H", "V", "M"}) {
                s.values.push_back(Reaction(lc, n, c));
                s.what.push_back(std::string(c) + (n == a ? " at A" : " at B"));
            }
        for (double x : {0.0, 0.6, 1.2, 1.8, 2.4, 3.3, 4.2, 5.1, 6.0})
            for (const char* kind : {"M", "Q", "N", "u", "w"})
                for (BOOL left : {TRUE, FALSE}) {
                    auto [part, at] = locate(x);
                    // Left of the cut on the first part, right of it on the second.
                    if (x == 2.4 && first != second)
                        std::tie(part, at) = left ? std::make_pair(first, 2.4) : std::make_pair(second, 0.0);
                    s.values.push_back(At(lc, kind, part, at, left));
                    s.what.push_back(std::string(kind) + " at " + std::to_string(x) + (left ? " left" : " right"));
                }
        return s;
    }

    CWgvVertex* a = nullptr;
    CWgvVertex* b = nullptr;
    CWgvBalken* beam = nullptr;
    CWgvBalken* first = nullptr;
    CWgvBalken* second = nullptr;
    CWgvLoadCase* lc = nullptr;
};

TEST_P(SplitChangesNothing, ReactionsAndCurvesStay)
{
    Build();
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    first = second = beam;
    const Snapshot before = Take([&](double x) { return std::make_pair(beam, x); });

    ASSERT_EQ(sys.SplitBeam(beam, 0.4), 1);
    ASSERT_EQ(sys.NoOfBeams(), 2);
    first = sys.GetBeamList().GetHead();
    second = sys.GetBeamList().GetTail();
    ASSERT_EQ(first->GetStartVertex(), a);
    ASSERT_EQ(second->GetEndVertex(), b);
    sys.InvalidateResults();
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());
    const Snapshot after = Take([&](double x) {
        return x < 2.4 ? std::make_pair(first, x) : std::make_pair(second, x - 2.4);
    });
    ASSERT_EQ(after.values.size(), before.values.size());
    for (size_t i = 0; i < before.values.size(); ++i)
        EXPECT_NEAR(after.values[i], before.values[i], kSame) << before.what[i];
}

INSTANTIATE_TEST_SUITE_P(EveryLoadKind, SplitChangesNothing, ::testing::ValuesIn(kSplitLoads),
                         testnames::ByField<&LoadCase::name>());

// The point moment of the example: 20 kNm at 2.4 m of the clamped and propped
// 6 m beam. Its clamping moment keeps its sign when the beam is cut there.
TEST_F(CalcTest, PointMomentAtTheCutKeepsItsSense)
{
    CWgvVertex* a = Node(0.0, 0.0, ID_SUPPORT_CLAMPED);
    CWgvVertex* b = Node(6.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = Beam(a, b);
    CWgvLoadPicture* p = Picture("Lastbild");
    OnBeam(p, beam, Moment(new CWgvEinzellast("M", 0.0, 20.0, 2.4)));
    CWgvLoadCase* lc = Case("LF", {{p, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    // A counter-clockwise couple C at a on the propped cantilever: the clamp
    // answers C (1 - 3 (L - a)² / L²) / 2 (force method); the beam moment
    // turns clockwise, C = -20 kNm, so the clamp exerts +0.8 kNm.
    const double clamp = -20.0 * (1.0 - 3.0 * 3.6 * 3.6 / 36.0) / 2.0;
    EXPECT_NEAR(Reaction(lc, a, "M"), clamp, 1e-9);
    ASSERT_EQ(sys.SplitBeam(beam, 0.4), 1);
    sys.InvalidateResults();
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_NEAR(Reaction(lc, a, "M"), clamp, 1e-9);
    // It is a nodal moment now, of the opposite value (nodal moments turn
    // counter-clockwise).
    POSITION pos = p->GetHeadPosition();
    auto* nodal = dynamic_cast<CWgvKnotenlast*>(p->GetNextNodeLoad(pos));
    ASSERT_NE(nodal, nullptr);
    EXPECT_FALSE(nodal->IsForce());
    EXPECT_EQ(nodal->GetValue(), -20.0);
}

// ------------------------------------------------------------ arches

struct ArchCase {
    const char* name;
    bool pointed;
    bool reversed;
};

const ArchCase kArches[] = {
    {"round arch", false, false},
    {"round arch of a beam drawn from right to left", false, true},
    {"pointed arch", true, false},
    {"pointed arch of a beam drawn from right to left", true, true},
};

class ArchKeepsTheLoad : public CalcTest, public ::testing::WithParamInterface<ArchCase> {};

// 10 kN/m and 20 kN at 3 m on a 10 m beam on a pin and a roller: 120 kN in
// all, 50 + 14 kN at the pin and 50 + 6 kN at the roller; an arch laid over
// the same supports carries the same loads down to them. The placed loads
// agree to rounding; the reactions to 2e-5 kN, as the solver takes the
// angle of a falling beam with 6.2831854 for a full turn, which turns its
// loads by up to 1e-7.
TEST_P(ArchKeepsTheLoad, ResultantAndVerticalReactionsStay)
{
    const ArchCase& c = GetParam();
    CWgvVertex* left = Node(0.0, 0.0, ID_SUPPORT_FIXED);
    CWgvVertex* right = Node(10.0, 0.0, ID_SUPPORT_HMOVABLE);
    CWgvBalken* beam = c.reversed ? Beam(right, left) : Beam(left, right);
    CWgvLoadPicture* p = Picture("Lastbild");
    // Down on a beam from left to right; the other way round the local
    // angle is turned.
    const double down = c.reversed ? -kAcross : kAcross;
    OnBeam(p, beam, new CWgvGleichlast("g", down, 10.0));
    OnBeam(p, beam, new CWgvEinzellast("P", down, 20.0, c.reversed ? 7.0 : 3.0));
    CWgvLoadCase* lc = Case("LF", {{p, 1.0}});
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    const double vLeft = Reaction(lc, left, "V"), vRight = Reaction(lc, right, "V");
    EXPECT_NEAR(vLeft, 64.0, 1e-9);
    EXPECT_NEAR(vRight, 56.0, 1e-9);

    ASSERT_EQ(c.pointed ? sys.MakePointedArch(beam, 6.0, 4.0, 4, FALSE) : sys.MakeRoundArch(beam, 5.0, -3.75, 8, TRUE, FALSE),
              1);
    // The placed load: every uniform part's resultant and the point load.
    double fx = 0.0, fy = 0.0;
    for (int i = 0; i < p->GetCount(); ++i) {
        C_SLoad2Beam* placement = p->GetPlacement(i);
        CWgvLast* l = placement->GetLoad();
        l->SetBeam(placement->GetBeam());
        if (auto* g = dynamic_cast<CWgvGleichlast*>(l)) {
            fx += g->GetFx();
            fy += g->GetFy();
        } else if (auto* pl = dynamic_cast<CWgvEinzellast*>(l)) {
            EXPECT_TRUE(pl->IsGlobal());
            fx -= pl->GetValue() * std::cos(pl->GetAngle());
            fy -= pl->GetValue() * std::sin(pl->GetAngle());
        }
    }
    EXPECT_NEAR(fx, 0.0, 1e-9);
    EXPECT_NEAR(fy, -120.0, 1e-9);
    sys.InvalidateResults();
    ASSERT_TRUE(sys.CalcLoadCase(lc));
    EXPECT_TRUE(Messages().empty());
    constexpr double kSolverAngles = 2e-5;
    EXPECT_NEAR(Reaction(lc, left, "V"), vLeft, kSolverAngles);
    EXPECT_NEAR(Reaction(lc, right, "V"), vRight, kSolverAngles);
    EXPECT_NEAR(Reaction(lc, left, "H"), 0.0, kSolverAngles);
}

INSTANTIATE_TEST_SUITE_P(Arches, ArchKeepsTheLoad, ::testing::ValuesIn(kArches),
                         testnames::ByField<&ArchCase::name>());

// ------------------------------------------------------------ a stored split

using archtest::Bytes;

// A 6 m beam on a pin and a roller, split at 2.4 m, as the split stores it:
// the uniform load stands in the list of loads in use and lies on both
// parts, the point load of 20 kN that stood at 4 m was made by the split
// and lies on the second part at 1.6 m, in the picture only. inUse: the
// same frame stored again, the point load now in the list.
std::string SplitFile(bool inUse)
{
    Bytes e;
    unsigned nA, nB, nC, b1, b2, g, point = 0, picture;
    e.w(3);
    e.neu("CWgvVertex", &nA).base(1).w(0).i(1).f(0.0).f(0.0).f(0.0).i(1);
    e.base(1).i(ID_SUPPORT_FIXED).f(-1.0).f(-1.0).f(0.0).f(0.0).f(0.0).f(0.0);
    e.neu("CWgvVertex", &nB).base(1).w(0).i(2).f(6.0).f(0.0).f(0.0).i(1);
    e.base(1).i(ID_SUPPORT_HMOVABLE).f(0.0).f(-1.0).f(0.0).f(0.0).f(0.0).f(0.0);
    e.neu("CWgvVertex", &nC).base(2).w(0).i(3).f(2.4).f(0.0).f(0.0).i(0);
    e.w(2);
    e.neu("CWgvBalken", &b1).base(1).w(0).i(1).i(1).i(3);
    e.f(60.0).f(40000.0).f(20000.0).f(210000.0).f(0.00001).i(0).i(0).ref(nA).ref(nC);
    e.neu("CWgvBalken", &b2).base(1).w(0).i(2).i(3).i(2);
    e.f(60.0).f(40000.0).f(20000.0).f(210000.0).f(0.00001).i(0).i(0).ref(nC).ref(nB);
    auto pointLoad = [&](int count) {
        e.neu("CWgvEinzellast", &point).base(count, "", "P").load("P", kAcross, 0, 0, 1, 10.0).f(20.0).f(1.6);
    };
    e.w(inUse ? 2 : 1).neu("CWgvGleichlast", &g).base(1, "", "g").load("g", kAcross, 0, 0, 1, 10.0).f(10.0);
    if (inUse)
        pointLoad(1);
    e.w(0);
    e.w(1).neu("CWgvLoadPicture", &picture).base(0, "", "Lastbild 1").w(3);
    e.neu("C_SLoad2Beam").ref(b1).w(0).ref(g);
    e.neu("C_SLoad2Beam").ref(b2).w(0).ref(g);
    e.neu("C_SLoad2Beam").ref(b2).w(0);
    if (inUse)
        e.ref(point);
    else
        pointLoad(0);
    e.w(1).neu("CWgvLoadCase").base(0, "", "LF 1").w(1).neu("C_SFacLP").ref(picture).f(1.0);
    e.w(0).w(0);
    e.f(0.0).f(0.0).f(6.0).f(0.0).i(2).i(3);
    return e.s;
}

// V_A = 30 + 20 x 2/6, V_B = 30 + 20 x 4/6; under the point load
// M = V_B x 2 - 10 x 2²/2; at the cut M = V_A x 2.4 - 10 x 2.4²/2.
void ExpectSplitResults(CWgvSystem& s)
{
    CWgvLoadCase* lc = s.FindLoadCase("LF 1");
    ASSERT_NE(lc, nullptr);
    ASSERT_TRUE(s.CalcLoadCase(lc));
    auto* reactions = dynamic_cast<CWgvKnodeChart*>(s.GetChart(lc, "A", FALSE));
    EXPECT_NEAR(reactions->GetReaction(s.FindNode(1), "V") * 1000.0, 30.0 + 20.0 / 3.0, 1e-9);
    EXPECT_NEAR(reactions->GetReaction(s.FindNode(2), "V") * 1000.0, 30.0 + 40.0 / 3.0, 1e-9);
    EXPECT_NEAR(reactions->GetReaction(s.FindNode(1), "H") * 1000.0, 0.0, 1e-9);
    auto at = [&](const char* kind, int beam, double x, BOOL left) -> double {
        auto* chart = dynamic_cast<CWgvBeamChart*>(s.GetChart(lc, kind, TRUE));
        for (POSITION pos = chart->GetHeadPosition(); pos;) {
            CWgvVerlauf* c = chart->GetNextCurve(pos);
            if (chart->FindBeamOfCurve(c) == s.FindBeam(beam))
                return c->ValueAt(x, left) * 1000.0;
        }
        return NAN;
    };
    EXPECT_NEAR(at("M", 2, 1.6, TRUE), (30.0 + 40.0 / 3.0) * 2.0 - 20.0, 1e-9);
    EXPECT_NEAR(at("M", 1, 2.4, TRUE), (30.0 + 20.0 / 3.0) * 2.4 - 5.0 * 2.4 * 2.4, 1e-9);
    EXPECT_NEAR(at("Q", 2, 1.6, TRUE), 30.0 + 20.0 / 3.0 - 40.0, 1e-9);
    EXPECT_NEAR(at("Q", 2, 1.6, FALSE), 30.0 + 20.0 / 3.0 - 60.0, 1e-9);
}

TEST_F(CalcTest, StoredSplitReadsCalculatesAndStoresAgain)
{
    CWgvSystem* read = nullptr;
    archtest::LoadSystem(SplitFile(false), 3, read);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->NoOfBeams(), 2);
    ASSERT_EQ(read->GetBeamLoads().GetCount(), 2);
    EXPECT_EQ(read->GetBeamLoads().GetTail()->GetLabel(), CString("P"));
    EXPECT_EQ(read->GetBeamLoads().GetTail()->GetRefCount(), 1);
    // Stored before any calculation adds charts: the point load in the list.
    const std::string again = archtest::StoreSystem(*read);
    const std::string want = SplitFile(true);
    EXPECT_EQ(archtest::FirstDifference(again, want), want.size());
    EXPECT_EQ(again.size(), want.size());
    read->SetSolverProgId(kSolver);
    ExpectSplitResults(*read);
    delete read;

    CWgvSystem* second = nullptr;
    archtest::LoadSystem(again, 3, second);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(archtest::StoreSystem(*second), want);
    second->SetSolverProgId(kSolver);
    ExpectSplitResults(*second);
    delete second;
    EXPECT_TRUE(Messages().empty());
}

} // namespace
