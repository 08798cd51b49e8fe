// Splitting a beam: every load kind is carried onto the two new beams so
// that both parts together are the original load, with its direction, kind,
// drag step and projection flag.
#include "loads_fixture.h"

#include "curves/wkxy.h"
#include "model/loadpicture.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"

#include <gtest/gtest.h>

#include <functional>

using namespace loadtest;

namespace {

// A 6 m beam A-B and its two halves A-M and M-B, cut at L1.
struct SplitFrame {
    // L1 has to lie between 0 and 6 so that both halves have a length. The old beam keeps its own
    // end nodes, and the halves share the middle node m.
    explicit SplitFrame(double L1)
        : a(0.0, 0.0, 0.0, 1), m(L1, 0.0, 0.0, 2), b(6.0, 0.0, 0.0, 3), old(&a, &b, 1), beam1(&a, &m, 2),
          beam2(&m, &b, 3), picture("LB")
    {
    }
    ~SplitFrame()
    {
        // The list does not delete what it points to, so the frame deletes the newly created loads
        // itself. The original load never belongs here.
        while (!made.IsEmpty())
            delete made.RemoveHead();
    }
    // The halves and the middle node receive their loads through the picture, and each object
    // newly created on the way is also entered in made.
    void Split(CWgvLast* load) { load->SplitOnto(&old, &beam1, &beam2, &picture, made); }
    std::vector<CWgvLast*> LoadsOn(CWgvBalken* beam)
    {
        std::vector<CWgvLast*> out;
        POSITION pos = picture.GetHeadPosition();
        // The call moves the position on and skips other beams; null ends the loop. The result
        // keeps the order of the placements.
        while (CWgvLast* l = picture.GetNextBeamLoad(pos, beam))
            out.push_back(l);
        return out;
    }
    // Looks only at the middle node, where a point load at the cut ends up.
    std::vector<CWgvLast*> NodeLoads()
    {
        std::vector<CWgvLast*> out;
        POSITION pos = picture.GetHeadPosition();
        while (CWgvLast* l = picture.GetNextNodeLoad(pos, &m))
            out.push_back(l);
        return out;
    }

    // The nodes are declared before the beams and the beams before the picture, so each is built
    // after what it refers to and destroyed before it.
    CWgvVertex a, m, b;
    CWgvBalken old, beam1, beam2;
    CWgvLoadPicture picture;
    CObList made;
};

// Value per length of a distributed load at x on a beam of length L.
double Density(CWgvLast* load, double L, double x)
{
    if (auto* g = dynamic_cast<CWgvGleichlast*>(load))
        return g->GetValue();
    if (auto* t = dynamic_cast<CWgvTrapezlast*>(load))
        return t->GetP1() + (t->GetP2() - t->GetP1()) * x / L;
    if (auto* d = dynamic_cast<CWgvDreiecklast*>(load)) {
        // The Xi load also passes the cast to its base class above, so this second cast decides
        // whether the peak is a fraction of L or a distance.
        auto* dx = dynamic_cast<CWgvDreiecklastXi*>(load);
        const double a = dx ? dx->GetXi() * L : d->GetA();
        // With a peak of 9 at 3 m, x = 1 gives 9 x 1 / 3 = 3. A peak at the very start has no
        // rising part, and the full value is returned instead of dividing by zero.
        if (x <= a)
            return a > 0.0 ? d->GetValue() * x / a : d->GetValue();
        // The same holds for a peak at the far end, where the falling part has no length.
        return L - a > 0.0 ? d->GetValue() * (L - x) / (L - a) : d->GetValue();
    }
    if (auto* p = dynamic_cast<CWgvPolyLast*>(load)) {
        // The curve holds only the inner points; the line is closed with zero at both beam ends.
        // The points must be in ascending order for the search below.
        std::vector<std::pair<double, double>> line{{0.0, 0.0}};
        if (p->GetCurve())
            for (WkXYPoint* q = p->GetCurve()->First(); q; q = q->Next())
                line.push_back({q->GetX(), q->GetY()});
        line.push_back({L, 0.0});
        // Two points at the same x form a jump without length and are skipped, which also keeps
        // the division below from being by zero.
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (line[i].first <= x && x <= line[i + 1].first && line[i + 1].first > line[i].first)
                return line[i].second +
                       (line[i + 1].second - line[i].second) * (x - line[i].first) / (line[i + 1].first - line[i].first);
        return 0.0;
    }
    // An unknown kind fails the test, since a silent 0 could pass as a correct sum.
    ADD_FAILURE() << "not a distributed load";
    return 0.0;
}

// One half may carry several overlapping parts, so the densities are added before they are
// compared.
double SumOn(const std::vector<CWgvLast*>& loads, double L, double x)
{
    double sum = 0.0;
    for (CWgvLast* l : loads)
        sum += Density(l, L, x);
    return sum;
}

// The curve is allocated here and handed to the load that is built from it.
WkXY* Curve(std::initializer_list<std::pair<double, double>> pts)
{
    auto* c = new WkXY("Werte");
    for (auto [x, y] : pts)
        c->put(x, y);
    return c;
}

struct DistributedCase {
    const char* name;
    // A function instead of a finished load, so that each run builds a new one and owns it.
    std::function<CWgvLast*()> make;
    double cut;
};

class SplitDistributed : public testing::TestWithParam<DistributedCase> {};

} // namespace

TEST_P(SplitDistributed, PartsAddUpToTheOriginal)
{
    const DistributedCase& c = GetParam();
    // Declared before the frame and therefore destroyed after it; the picture may still refer to
    // the original, as it does when a uniform load is split.
    std::unique_ptr<CWgvLast> load(c.make());
    // Set before the split so that the checks at the end can tell whether the parts took these
    // settings over.
    load->SetGlobal(1);
    load->SetProjection(1);
    load->SetDragStep(3.0);
    SplitFrame f(c.cut);
    f.Split(load.get());
    const auto on1 = f.LoadsOn(&f.beam1);
    const auto on2 = f.LoadsOn(&f.beam2);
    ASSERT_FALSE(on1.empty());
    ASSERT_FALSE(on2.empty());
    // None of these positions is 2, 3 or 4, so no sample falls on a cut and each belongs clearly
    // to one half.
    for (double x : {0.3, 1.0, 1.7, 2.3, 2.9, 3.1, 4.5, 5.2, 5.9}) {
        // The second half measures from its own start. For the trapezoid 2 to 8 cut at 2, x = 3.1
        // becomes 1.1 on 4 m: 4 + 4 x 1.1 / 4 = 5.1, the same as 2 + 6 x 3.1 / 6 on the whole
        // beam.
        const double parts = x < c.cut ? SumOn(on1, c.cut, x) : SumOn(on2, 6.0 - c.cut, x - c.cut);
        EXPECT_NEAR(parts, Density(load.get(), 6.0, x), 1e-12) << "x = " << x;
    }
    for (const auto* list : {&on1, &on2})
        for (CWgvLast* part : *list) {
            EXPECT_TRUE(part->IsGlobal());
            EXPECT_EQ(part->GetProjection(), 1);
            EXPECT_DOUBLE_EQ(part->GetDragStep(), 3.0);
            EXPECT_EQ(part->GetLabel(), load->GetLabel());
            EXPECT_DOUBLE_EQ(part->GetAngle(), load->GetAngle());
        }
}

// The triangles put the peak behind, before and exactly at the cut. The Xi case has its peak at
// 0.25 x 6 = 1.5 m and a negative value, and the last polygon is cut at one of its own points.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SplitDistributed,
    testing::Values(
        DistributedCase{"Uniform", [] { return new CWgvGleichlast("g", 1.0, 7.0); }, 2.0},
        DistributedCase{"Trapezoid", [] { return new CWgvTrapezlast("t", 1.0, 2.0, 8.0); }, 2.0},
        DistributedCase{"TrianglePeakOnSecond", [] { return new CWgvDreiecklast("d", 1.0, 9.0, 3.0); }, 2.0},
        DistributedCase{"TrianglePeakOnFirst", [] { return new CWgvDreiecklast("d", 1.0, 9.0, 3.0); }, 4.0},
        DistributedCase{"TrianglePeakAtCut", [] { return new CWgvDreiecklast("d", 1.0, 9.0, 2.0); }, 2.0},
        DistributedCase{"TriangleXi", [] { return new CWgvDreiecklastXi("dx", 1.0, -4.0, 0.25); }, 4.0},
        DistributedCase{"Polygon", [] { return new CWgvPolyLast("p", 1.0, Curve({{1, 2}, {3, 4}, {5, 2}})); }, 2.0},
        DistributedCase{"PolygonCutAtPoint", [] { return new CWgvPolyLast("p", 1.0, Curve({{1, 2}, {3, 4}})); }, 3.0}),
    [](const testing::TestParamInfo<DistributedCase>& i) { return std::string(i.param.name); });

TEST(SplitLoads, TrapezoidTwoToEight)
{
    CWgvTrapezlast load("t", kPi / 2.0, 2.0, 8.0);
    SplitFrame f(2.0);
    f.Split(&load);
    auto* t1 = dynamic_cast<CWgvTrapezlast*>(f.LoadsOn(&f.beam1).at(0));
    auto* t2 = dynamic_cast<CWgvTrapezlast*>(f.LoadsOn(&f.beam2).at(0));
    ASSERT_TRUE(t1 && t2);
    EXPECT_DOUBLE_EQ(t1->GetP1(), 2.0);
    // The value at the cut is 2 + (8 - 2) x 2 / 6 = 4; it ends the first part and starts the
    // second.
    EXPECT_DOUBLE_EQ(t1->GetP2(), 4.0);
    EXPECT_DOUBLE_EQ(t2->GetP1(), 4.0);
    EXPECT_DOUBLE_EQ(t2->GetP2(), 8.0);
    EXPECT_EQ(f.made.GetCount(), 2);
}

TEST(SplitLoads, UniformAndTemperatureLoadsStayOneObject)
{
    CWgvGleichlast uniform("g", kPi / 2.0, 3.0);
    CWgvTemperaturlast warm("T", 20.0);
    CWgvTemperaturdifferenz diff("dT", 10.0, 30.0, 40.0);
    SplitFrame f(2.0);
    for (CWgvLast* l : std::initializer_list<CWgvLast*>{&uniform, &warm, &diff})
        f.Split(l);
    // These loads do not vary along the beam, so the same object serves both halves and nothing
    // new has to be deleted.
    EXPECT_EQ(f.LoadsOn(&f.beam1), (std::vector<CWgvLast*>{&uniform, &warm, &diff}));
    EXPECT_EQ(f.LoadsOn(&f.beam2), (std::vector<CWgvLast*>{&uniform, &warm, &diff}));
    EXPECT_TRUE(f.made.IsEmpty());
}

TEST(SplitLoads, PolygonJumpAtTheCutGoesToBothSides)
{
    // The curve jumps from 1 to 5 at x = 2, exactly where the beam is cut.
    CWgvPolyLast load("p", kPi / 2.0, Curve({{1, 2}, {2, 1}, {2, 5}, {4, 3}}));
    SplitFrame f(2.0);
    f.Split(&load);
    auto* p1 = dynamic_cast<CWgvPolyLast*>(f.LoadsOn(&f.beam1).at(0));
    auto* p2 = dynamic_cast<CWgvPolyLast*>(f.LoadsOn(&f.beam2).at(0));
    ASSERT_TRUE(p1 && p2 && p1->GetCurve() && p2->GetCurve());
    // The first half keeps the value before the jump and the second starts with the one after it.
    // The second half's points are shifted by the cut, so 4 becomes 2.
    EXPECT_DOUBLE_EQ(p1->GetCurve()->Last()->GetX(), 2.0);
    EXPECT_DOUBLE_EQ(p1->GetCurve()->Last()->GetY(), 1.0);
    EXPECT_DOUBLE_EQ(p2->GetCurve()->First()->GetX(), 0.0);
    EXPECT_DOUBLE_EQ(p2->GetCurve()->First()->GetY(), 5.0);
    EXPECT_DOUBLE_EQ(p2->GetCurve()->Last()->GetX(), 2.0);
}

TEST(SplitLoads, SettlementRunsThroughTheMiddleValues)
{
    CWgvStuetzensenkung load("s", 0.4, 0.8, 1.0, 3.0, 0.0, 2.0, 1);
    SplitFrame f(3.0);
    f.Split(&load);
    auto* s1 = dynamic_cast<CWgvStuetzensenkung*>(f.LoadsOn(&f.beam1).at(0));
    auto* s2 = dynamic_cast<CWgvStuetzensenkung*>(f.LoadsOn(&f.beam2).at(0));
    ASSERT_TRUE(s1 && s2);
    const double part1[6] = {s1->GetPhiA(), s1->GetPhiB(), s1->GetUA(), s1->GetUB(), s1->GetWA(), s1->GetWB()};
    const double part2[6] = {s2->GetPhiA(), s2->GetPhiB(), s2->GetUA(), s2->GetUB(), s2->GetWA(), s2->GetWB()};
    // Cut in the middle, each pair is split at its mean: the rotation at 0.6, u at 2 and w at 1.
    // Both halves must share these values, or the beam would come apart at the new node.
    const double want1[6] = {0.4, 0.6, 1.0, 2.0, 0.0, 1.0};
    const double want2[6] = {0.6, 0.8, 2.0, 3.0, 1.0, 2.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(part1[i], want1[i], 1e-12) << i;
        EXPECT_NEAR(part2[i], want2[i], 1e-12) << i;
    }
    EXPECT_TRUE(s1->IsGlobal());
    EXPECT_DOUBLE_EQ(s1->GetDragStep(), 1.0);
}

// Point loads: a load on one side lands on that half at its distance from
// the half's start; one at the cut becomes a nodal load at the new node.
TEST(SplitLoads, PointLoadsLandOnTheirHalf)
{
    SplitFrame f(2.0);
    CWgvEinzellast at4("e", kPi / 2.0, 5.0, 4.0);
    // A moment with its own drag step, so that losing either setting in the split would show.
    at4.SetKind(0);
    at4.SetDragStep(2.5);
    f.Split(&at4);
    auto on2 = f.LoadsOn(&f.beam2);
    ASSERT_EQ(on2.size(), 1u);
    auto* moved = dynamic_cast<CWgvEinzellast*>(on2[0]);
    ASSERT_TRUE(moved);
    // The cast above would also accept the derived Xi load, so the exact class is compared too.
    EXPECT_EQ(moved->GetRuntimeClass(), RUNTIME_CLASS(CWgvEinzellast));
    // The load at 4 m lies 2 m behind the cut.
    EXPECT_DOUBLE_EQ(moved->GetA(), 2.0);
    EXPECT_DOUBLE_EQ(moved->GetValue(), 5.0);
    EXPECT_FALSE(moved->IsForce());
    EXPECT_DOUBLE_EQ(moved->GetDragStep(), 2.5);
    EXPECT_TRUE(f.LoadsOn(&f.beam1).empty());

    SplitFrame g(3.0);
    CWgvEinzellastN n("n", kPi / 2.0, 6.0, 2); // at 2 and 4
    g.Split(&n);
    auto* left = dynamic_cast<CWgvEinzellastXi*>(g.LoadsOn(&g.beam1).at(0));
    auto* right = dynamic_cast<CWgvEinzellastXi*>(g.LoadsOn(&g.beam2).at(0));
    ASSERT_TRUE(left && right);
    // The equally spaced pair cannot keep its rule on the halves, so it becomes two single loads
    // with fractions: 2 / 3 on the first half and (4 - 3) / 3 on the second, each with the full
    // value of 6.
    EXPECT_NEAR(left->GetXi(), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(right->GetXi(), 1.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(left->GetValue() + right->GetValue(), 12.0);
    EXPECT_EQ(g.made.GetCount(), 2);
}

TEST(SplitLoads, PointLoadAtTheCutBecomesANodalLoad)
{
    SplitFrame f(2.0);
    // Local direction on a horizontal beam: drawn and sent at pi/2 + 0.1.
    CWgvEinzellastXi load("e", kPi / 2.0 + 0.1, 7.0, 2.0 / 6.0);
    f.Split(&load);
    // Neither half may carry the load as well, or it would count twice.
    EXPECT_TRUE(f.LoadsOn(&f.beam1).empty());
    EXPECT_TRUE(f.LoadsOn(&f.beam2).empty());
    const auto nodal = f.NodeLoads();
    ASSERT_EQ(nodal.size(), 1u);
    auto* k = dynamic_cast<CWgvKnotenlast*>(nodal[0]);
    ASSERT_TRUE(k);
    EXPECT_DOUBLE_EQ(k->GetValue(), 7.0);
    EXPECT_DOUBLE_EQ(k->GetAngle(), kPi / 2.0 + 0.1);
    EXPECT_EQ(k->GetLabel(), "e");
    ASSERT_EQ(f.made.GetCount(), 1);
    // The nodal load is a new object, so it has to be listed for the frame to delete it.
    EXPECT_EQ(f.made.GetHead(), k);

    // It sends what the point load sent at the node.
    f.m.SetSolverIndex(2);
    // The load is sent directly here and not through the picture, so it is tied to its node first.
    k->SetNode(&f.m);
    CRecordingSolver solver;
    k->SendToSolver(&solver, 1, 1.0);
    ASSERT_EQ(solver.calls.size(), 1u);
    EXPECT_NEAR(solver.calls[0].args[3], 0.007, 1e-15);
}
