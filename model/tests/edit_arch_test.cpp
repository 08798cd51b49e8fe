// Arch generators: the chain's geometry, the loads laid along it by their
// position (point loads on one segment, trapezoids continuing), the outer
// hinges kept, and refusals that leave the system as it was.
#include "core_fixture.h"

#include "curves/wkxy.h"
#include "model/bauteil.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace coretest;

namespace {

// One beam of 10 m on the x axis, left to right or reversed.
class ArchTest : public ::testing::Test {
protected:
    void Make(bool reversed)
    {
        SetDocumentPens();
        left = new CWgvVertex(0.0, 0.0, 0.0, 1);
        right = new CWgvVertex(10.0, 0.0, 0.0, 2);
        beam = reversed ? new CWgvBalken(right, left, 1) : new CWgvBalken(left, right, 1);
        sys.AddBeamObject(beam);
        pic = new CWgvLoadPicture("LB 1");
        sys.AddLoadPicture(pic);
    }
    void Place(CWgvLast* load)
    {
        sys.AddBeamLoad(load);
        pic->AddBeamLoad(beam, load);
    }
    // Beams in chain order from the left end.
    std::vector<CWgvBalken*> Chain()
    {
        std::vector<CWgvBalken*> out;
        CWgvVertex* at = left;
        while (at != right && out.size() < 100) {
            CWgvBalken* next = nullptr;
            for (POSITION pos = sys.GetBeamList().GetHeadPosition(); pos && !next;) {
                CWgvBalken* b = sys.GetBeamList().GetNext(pos);
                if ((b->GetStartVertex() == at || b->GetEndVertex() == at) &&
                    std::find(out.begin(), out.end(), b) == out.end())
                    next = b;
            }
            if (!next)
                break;
            out.push_back(next);
            at = next->GetStartVertex() == at ? next->GetEndVertex() : next->GetStartVertex();
        }
        return out;
    }
    std::vector<CWgvLast*> LoadsOn(CWgvBalken* b)
    {
        std::vector<CWgvLast*> out;
        POSITION pos = pic->GetHeadPosition();
        while (CWgvLast* l = pic->GetNextBeamLoad(pos, b))
            out.push_back(l);
        return out;
    }

    CWgvSystem sys;
    CWgvVertex* left = nullptr;
    CWgvVertex* right = nullptr;
    CWgvBalken* beam = nullptr;
    CWgvLoadPicture* pic = nullptr;
};

TEST_F(ArchTest, RoundArchPutsTheNodesOnTheCircleAtEqualAngles)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        sys.DeleteContents();
        Make(reversed);
        // Cursor 2.5 m above the middle: R = 6.25, centre (5, -3.75).
        ASSERT_EQ(sys.MakeRoundArch(beam, 5.0, -3.75, 8, TRUE, TRUE), 1);
        EXPECT_EQ(sys.NoOfBeams(), 8);
        EXPECT_EQ(sys.NoOfKnodes(), 9);
        EXPECT_EQ(sys.GetParts().GetCount(), 1);
        EXPECT_EQ(sys.GetParts().GetHead()->GetBeamCount(), 8);
        std::vector<CWgvBalken*> chain = Chain();
        ASSERT_EQ(chain.size(), 8u);
        double last = std::atan2(3.75, -5.0);
        for (size_t i = 0; i < chain.size(); ++i) {
            // Every beam runs in the old beam's direction.
            const double dx = chain[i]->GetEndVertex()->GetX() - chain[i]->GetStartVertex()->GetX();
            EXPECT_EQ(dx > 0.0, !reversed);
            CWgvVertex* far = reversed ? chain[i]->GetStartVertex() : chain[i]->GetEndVertex();
            EXPECT_NEAR(std::hypot(far->GetX() - 5.0, far->GetY() + 3.75), 6.25, 1e-9);
            const double angle = std::atan2(far->GetY() + 3.75, far->GetX() - 5.0);
            EXPECT_NEAR(last - angle, 2.0 * std::asin(5.0 / 6.25) / 8.0, 1e-9);
            last = angle;
        }
        CWgvVertex* top = chain[3]->GetEndVertex() == chain[4]->GetStartVertex() ||
                                  chain[3]->GetEndVertex() == chain[4]->GetEndVertex()
                              ? chain[3]->GetEndVertex()
                              : chain[3]->GetStartVertex();
        EXPECT_NEAR(top->GetX(), 5.0, 1e-9);
        EXPECT_NEAR(top->GetY(), 2.5, 1e-9);
    }
}

TEST_F(ArchTest, DownwardArchAndOneSegment)
{
    Make(false);
    ASSERT_EQ(sys.MakeRoundArch(beam, 5.0, 3.75, 4, FALSE, FALSE), 1);
    EXPECT_EQ(sys.GetParts().GetCount(), 0);
    std::vector<CWgvBalken*> chain = Chain();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_NEAR(chain[1]->GetEndVertex()->GetY(), -2.5, 1e-9);
    EXPECT_NEAR(chain[1]->GetEndVertex()->GetX(), 5.0, 1e-9);

    sys.DeleteContents();
    Make(false);
    ASSERT_EQ(sys.MakeRoundArch(beam, 5.0, -3.75, 1, TRUE, FALSE), 1);
    ASSERT_EQ(sys.NoOfBeams(), 1);
    CWgvBalken* one = sys.GetBeamList().GetHead();
    EXPECT_EQ(one->GetStartVertex(), left);
    EXPECT_EQ(one->GetEndVertex(), right);
}

TEST_F(ArchTest, PointedArchMeetsAtTheApex)
{
    Make(false);
    ASSERT_EQ(sys.MakePointedArch(beam, 5.0, 5.0, 4, FALSE), 1);
    EXPECT_EQ(sys.GetParts().GetCount(), 0);
    std::vector<CWgvBalken*> chain = Chain();
    ASSERT_EQ(chain.size(), 8u);
    EXPECT_NEAR(chain[3]->GetEndVertex()->GetX(), 5.0, 1e-9);
    EXPECT_NEAR(chain[3]->GetEndVertex()->GetY(), 5.0, 1e-9);
    for (CWgvBalken* b : chain)
        EXPECT_NEAR(b->GetLength(), chain[0]->GetLength(), 1e-9);
    // Taller: R = (25 + 64) / 10.
    sys.DeleteContents();
    Make(true);
    ASSERT_EQ(sys.MakePointedArch(beam, 8.9, 8.0, 3, TRUE), 1);
    chain = Chain();
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_NEAR(chain[2]->GetStartVertex()->GetX(), 5.0, 1e-9);
    EXPECT_NEAR(chain[2]->GetStartVertex()->GetY(), 8.0, 1e-9);
    EXPECT_EQ(sys.GetParts().GetHead()->GetBeamCount(), 6);
}

TEST_F(ArchTest, LoadsAreLaidAlongTheChainByTheirPosition)
{
    struct Case {
        bool pointed;
        bool reversed;
        int n;
    };
    for (Case c : {Case{false, false, 8}, Case{false, true, 8}, Case{true, false, 3}, Case{true, true, 4}}) {
        SCOPED_TRACE(testing::Message() << c.pointed << c.reversed << c.n);
        sys.DeleteContents();
        Make(c.reversed);
        beam->SetHingeA(1);
        beam->SetHingeB(1);
        // Positions from the old beam's start node.
        Place(new CWgvEinzellast("P", kPi / 2, 10.0, 2.6));
        Place(new CWgvEinzellastXi("Pxi", kPi / 2, 4.0, 0.7));
        Place(new CWgvTrapezlast("T", kPi / 2, 0.0, 6.0));
        Place(new CWgvGleichlast("q", kPi / 2, 2.0));
        const int N = c.pointed ? 2 * c.n : c.n;
        ASSERT_EQ(c.pointed ? sys.MakePointedArch(beam, 5.0, 5.0, c.n, FALSE)
                            : sys.MakeRoundArch(beam, 5.0, -3.75, c.n, TRUE, FALSE),
                  1);
        std::vector<CWgvBalken*> chain = Chain();
        ASSERT_EQ(static_cast<int>(chain.size()), N);
        // From the old start: the chain order itself, or reversed.
        if (c.reversed)
            std::reverse(chain.begin(), chain.end());
        double pointSum = 0.0;
        int pointBeams = 0;
        for (int i = 0; i < N; ++i) {
            CWgvBalken* b = chain[i];
            const double L = b->GetLength();
            EXPECT_EQ(b->HasHingeA(), i == 0);
            EXPECT_EQ(b->HasHingeB(), i == N - 1);
            int uniform = 0, trapezoids = 0;
            for (CWgvLast* l : LoadsOn(b)) {
                EXPECT_TRUE(sys.GetBeamLoads().Find(l) != nullptr);
                if (auto* xi = dynamic_cast<CWgvEinzellastXi*>(l)) {
                    pointSum += xi->GetValue();
                    ++pointBeams;
                    // 0.7 of the old beam from its start, along the chain.
                    EXPECT_NEAR((i + xi->GetXi()) / N, 0.7, 1e-9);
                } else if (auto* p = dynamic_cast<CWgvEinzellast*>(l)) {
                    pointSum += p->GetValue();
                    ++pointBeams;
                    EXPECT_NEAR((i + p->GetA() / L) / N, 0.26, 1e-9);
                } else if (auto* t = dynamic_cast<CWgvTrapezlast*>(l)) {
                    ++trapezoids;
                    // Continues from segment to segment.
                    EXPECT_NEAR(t->GetP1(), 6.0 * i / N, 1e-9);
                    EXPECT_NEAR(t->GetP2(), 6.0 * (i + 1) / N, 1e-9);
                } else if (auto* q = dynamic_cast<CWgvGleichlast*>(l)) {
                    ++uniform;
                    EXPECT_EQ(q->GetValue(), 2.0);
                }
            }
            EXPECT_EQ(uniform, 1);
            EXPECT_EQ(trapezoids, 1);
        }
        EXPECT_DOUBLE_EQ(pointSum, 14.0);
        EXPECT_EQ(pointBeams, 2);
        // The four loads given, one trapezoid per segment, two point loads;
        // parts of the intermediate cuts are not kept.
        EXPECT_EQ(sys.GetBeamLoads().GetCount(), 4 + N + 2);
        EXPECT_EQ(pic->GetCount(), 2 * N + 2);
    }
}

TEST_F(ArchTest, TrianglesAndPolygonsFollowTheLongerSegments)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        sys.DeleteContents();
        Make(reversed);
        Place(new CWgvDreiecklast("D", kPi / 2, 4.0, 3.0));
        auto* curve = new WkXY("p", 0.0001);
        curve->put(1.0, 2.0);
        curve->put(6.0, 5.0);
        Place(new CWgvPolyLast("Poly", kPi / 2, curve));
        ASSERT_EQ(sys.MakePointedArch(beam, 5.0, 5.0, 2, FALSE), 1);
        std::vector<CWgvBalken*> chain = Chain();
        ASSERT_EQ(chain.size(), 4u);
        if (reversed)
            std::reverse(chain.begin(), chain.end());
        const int N = 4;
        double relative = 0.0; // integral over the relative position
        int peaks = 0;
        std::vector<std::pair<double, double>> polyPoints;
        for (int i = 0; i < N; ++i) {
            const double l = chain[i]->GetLength();
            for (CWgvLast* ld : LoadsOn(chain[i])) {
                if (auto* t = dynamic_cast<CWgvTrapezlast*>(ld)) {
                    relative += (t->GetP1() + t->GetP2()) / 2.0 / N;
                } else if (auto* d = dynamic_cast<CWgvDreiecklast*>(ld)) {
                    relative += d->GetValue() / 2.0 / N;
                    ++peaks;
                    // The peak stays at 3 m of 10 from the old start.
                    EXPECT_NEAR((i + d->GetA() / l) / N, 0.3, 1e-9);
                } else if (auto* poly = dynamic_cast<CWgvPolyLast*>(ld)) {
                    ASSERT_NE(poly->GetCurve(), nullptr);
                    for (WkXYPoint* pt = poly->GetCurve()->First(); pt; pt = pt->Next()) {
                        EXPECT_LE(pt->GetX(), l + 1e-9);
                        polyPoints.push_back({(i + pt->GetX() / l) / N, pt->GetY()});
                    }
                }
            }
        }
        EXPECT_EQ(peaks, 1);
        EXPECT_NEAR(relative, 4.0 / 2.0, 1e-9);
        // The given points are where they were, relative to the whole.
        int found = 0;
        for (auto [x, y] : polyPoints)
            if ((std::fabs(x - 0.1) < 1e-9 && y == 2.0) || (std::fabs(x - 0.6) < 1e-9 && y == 5.0))
                ++found;
        EXPECT_EQ(found, 2);
    }
}

TEST_F(ArchTest, APointLoadOnACutBecomesANodalLoadThere)
{
    Make(false);
    Place(new CWgvEinzellast("P", kPi / 2, 10.0, 5.0));
    ASSERT_EQ(sys.MakePointedArch(beam, 5.0, 5.0, 2, FALSE), 1);
    std::vector<CWgvBalken*> chain = Chain();
    ASSERT_EQ(chain.size(), 4u);
    CWgvVertex* apex = chain[1]->GetEndVertex();
    POSITION pos = pic->GetHeadPosition();
    auto* nodal = dynamic_cast<CWgvKnotenlast*>(pic->GetNextNodeLoad(pos, apex));
    ASSERT_NE(nodal, nullptr);
    EXPECT_EQ(nodal->GetValue(), 10.0);
    EXPECT_EQ(pic->GetCount(), 1);
    EXPECT_TRUE(sys.GetNodeLoads().Find(nodal) != nullptr);
}

TEST_F(ArchTest, ImpossibleArchesAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        bool pointed;
        double p1, p2;
        int n;
        bool tilt;
    };
    const Case cases[] = {
        {"radius below half the span", false, 2.0, 0.0, 8, false},
        {"centre not on the bisector", false, 6.0, -3.0, 8, false},
        {"no beams", false, 5.0, -3.75, 0, false},
        {"tilted beam", false, 5.0, -3.75, 8, true},
        {"rise above the radius", true, 5.0, 6.0, 4, false},
        {"no rise", true, 5.0, 0.0, 4, false},
        {"arcs bending outwards", true, -5.0, 3.0, 4, false},
        {"apexes crossing", true, 6.0, 6.0, 4, false},
        {"no beams", true, 5.0, 5.0, 0, false},
        {"tilted beam", true, 5.0, 5.0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys.DeleteContents();
        Make(false);
        if (c.tilt) {
            right->SetCoordinates(10.0, 0.1);
            beam->UpdateGeometry();
        }
        Place(new CWgvEinzellast("P", kPi / 2, 10.0, 2.0));
        const int beams = sys.GetBeamCounter(), nodes = sys.GetNodeCounter();
        const int answer = c.pointed ? sys.MakePointedArch(beam, c.p1, c.p2, c.n, TRUE)
                                     : sys.MakeRoundArch(beam, c.p1, c.p2, c.n, TRUE, TRUE);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(sys.NoOfBeams(), 1);
        EXPECT_EQ(sys.GetBeamList().GetHead(), beam);
        EXPECT_EQ(sys.NoOfKnodes(), 2);
        EXPECT_EQ(sys.GetBeamCounter(), beams);
        EXPECT_EQ(sys.GetNodeCounter(), nodes);
        EXPECT_EQ(sys.GetParts().GetCount(), 0);
        EXPECT_EQ(LoadsOn(beam).size(), 1u);
        EXPECT_EQ(pic->GetCount(), 1);
    }
    EXPECT_EQ(sys.MakeRoundArch(nullptr, 5.0, -3.75, 8, TRUE, TRUE), 0);
    CWgvVertex a(0, 0, 0, 9), b(4, 0, 0, 10);
    CWgvBalken stranger(&a, &b, 9);
    EXPECT_EQ(sys.MakePointedArch(&stranger, 2.0, 2.0, 2, TRUE), 0);
}

} // namespace
