// Arch generators: the chain's geometry, the loads laid on it by their
// horizontal place with their resultant and global direction (point loads
// on one segment, trapezoids continuing), the outer hinges kept, and
// refusals that leave the system as it was.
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
    // Gives the system one beam between nodes 1 and 2 and one load picture. `left` stays at x = 0
    // and `right` at x = 10 either way; reversing only swaps which is the start node. A test that
    // calls it again first empties the system with DeleteContents, so that the counts begin from
    // one beam.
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
    // The load goes into the system's list and onto the beam in the picture; the tests count both.
    // Call it before the arch is made, while `beam` is still the straight beam.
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
        // Walks from support to support over shared nodes. The cap of 100 beams ends the walk if
        // the chain never reaches `right`.
        while (at != right && out.size() < 100) {
            CWgvBalken* next = nullptr;
            for (POSITION pos = sys.GetBeamList().GetHeadPosition(); pos && !next;) {
                CWgvBalken* b = sys.GetBeamList().GetNext(pos);
                // Either end may match, because the beams of a reversed chain point to the left.
                // Without the search in `out` the walk could step back onto the beam it has just
                // come along.
                if ((b->GetStartVertex() == at || b->GetEndVertex() == at) &&
                    std::find(out.begin(), out.end(), b) == out.end())
                    next = b;
            }
            // A gap gives a chain that is too short instead of an endless loop, so callers check
            // the size before they index into it.
            if (!next)
                break;
            out.push_back(next);
            at = next->GetStartVertex() == at ? next->GetEndVertex() : next->GetStartVertex();
        }
        return out;
    }
    // Collects what the picture places on this beam, in the picture's order. Nodal loads are
    // fetched separately with GetNextNodeLoad, so a point load that fell on a cut does not show up
    // here.
    std::vector<CWgvLast*> LoadsOn(CWgvBalken* b)
    {
        std::vector<CWgvLast*> out;
        POSITION pos = pic->GetHeadPosition();
        while (CWgvLast* l = pic->GetNextBeamLoad(pos, b))
            out.push_back(l);
        return out;
    }

    CWgvSystem sys;
    // These pointers refer to the objects of the last Make and are set anew by the next one. The
    // two end nodes must survive an arch, since Chain starts at one and stops at the other.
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
        // The last argument TRUE groups the new beams into one part; the calls with FALSE expect
        // no part at all.
        EXPECT_EQ(sys.GetParts().GetCount(), 1);
        EXPECT_EQ(sys.GetParts().GetHead()->GetBeamCount(), 8);
        std::vector<CWgvBalken*> chain = Chain();
        ASSERT_EQ(chain.size(), 8u);
        // Direction from the centre to the left support, about 143.13 degrees. Going right along
        // the upper arc the angle falls to 36.87 degrees, so atan2 makes no jump and each
        // difference below is positive.
        double last = std::atan2(3.75, -5.0);
        for (size_t i = 0; i < chain.size(); ++i) {
            // Every beam runs in the old beam's direction.
            const double dx = chain[i]->GetEndVertex()->GetX() - chain[i]->GetStartVertex()->GetX();
            EXPECT_EQ(dx > 0.0, !reversed);
            // The chain is ordered from the left, so the right-hand node of a segment is its end
            // node normally and its start node when the beam was reversed.
            CWgvVertex* far = reversed ? chain[i]->GetStartVertex() : chain[i]->GetEndVertex();
            EXPECT_NEAR(std::hypot(far->GetX() - 5.0, far->GetY() + 3.75), 6.25, 1e-9);
            const double angle = std::atan2(far->GetY() + 3.75, far->GetX() - 5.0);
            // Half the opening angle is asin(5 / 6.25) = 53.13 degrees; the whole 106.26 degrees
            // over 8 beams gives 13.28 degrees per beam.
            EXPECT_NEAR(last - angle, 2.0 * std::asin(5.0 / 6.25) / 8.0, 1e-9);
            last = angle;
        }
        // The crown is the node shared by the fourth and fifth of eight beams. Which end of the
        // fourth beam that is depends on the direction, so it is found by comparison. Its height
        // is -3.75 + 6.25 = 2.5.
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
    // FALSE as the fifth argument takes the lower arc: with the centre at (5, 3.75) its lowest
    // point is 3.75 - 6.25 = -2.5, reached after two of the four beams.
    ASSERT_EQ(sys.MakeRoundArch(beam, 5.0, 3.75, 4, FALSE, FALSE), 1);
    EXPECT_EQ(sys.GetParts().GetCount(), 0);
    std::vector<CWgvBalken*> chain = Chain();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_NEAR(chain[1]->GetEndVertex()->GetY(), -2.5, 1e-9);
    EXPECT_NEAR(chain[1]->GetEndVertex()->GetX(), 5.0, 1e-9);

    sys.DeleteContents();
    Make(false);
    // With one segment there is nothing to cut: the result is a single beam, which must run
    // between the very same node objects, not copies at the same place.
    ASSERT_EQ(sys.MakeRoundArch(beam, 5.0, -3.75, 1, TRUE, FALSE), 1);
    ASSERT_EQ(sys.NoOfBeams(), 1);
    CWgvBalken* one = sys.GetBeamList().GetHead();
    EXPECT_EQ(one->GetStartVertex(), left);
    EXPECT_EQ(one->GetEndVertex(), right);
}

TEST_F(ArchTest, PointedArchMeetsAtTheApex)
{
    Make(false);
    // Radius 5, rise 5, and 4 beams on each side, so 8 in all. An arc centred on the chord reaches
    // height h at R - sqrt(R² - h²) from its support, here 5 m, which is the middle of the span.
    ASSERT_EQ(sys.MakePointedArch(beam, 5.0, 5.0, 4, FALSE), 1);
    EXPECT_EQ(sys.GetParts().GetCount(), 0);
    std::vector<CWgvBalken*> chain = Chain();
    ASSERT_EQ(chain.size(), 8u);
    EXPECT_NEAR(chain[3]->GetEndVertex()->GetX(), 5.0, 1e-9);
    EXPECT_NEAR(chain[3]->GetEndVertex()->GetY(), 5.0, 1e-9);
    // Equal angles on equal radii give equal chords, on both sides of the apex.
    for (CWgvBalken* b : chain)
        EXPECT_NEAR(b->GetLength(), chain[0]->GetLength(), 1e-9);
    // Taller: R = (25 + 64) / 10.
    sys.DeleteContents();
    Make(true);
    // 8.9 - sqrt(8.9² - 8²) = 8.9 - 3.9 = 5, so the arcs again meet in the middle. In the reversed
    // chain the apex is the start node of the third beam from the left.
    ASSERT_EQ(sys.MakePointedArch(beam, 8.9, 8.0, 3, TRUE), 1);
    chain = Chain();
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_NEAR(chain[2]->GetStartVertex()->GetX(), 5.0, 1e-9);
    EXPECT_NEAR(chain[2]->GetStartVertex()->GetY(), 8.0, 1e-9);
    EXPECT_EQ(sys.GetParts().GetHead()->GetBeamCount(), 6);
}

// Horizontal distance of a node from the old beam's start.
double FromStart(const CWgvVertex* n, bool reversed) { return reversed ? 10.0 - n->GetX() : n->GetX(); }

// The same direction in global axes (angles equal up to whole turns).
void ExpectDirection(const CWgvLast* l, double angle)
{
    // A local angle would turn with each inclined segment, so comparing angles between segments
    // only makes sense once the load is global.
    EXPECT_TRUE(l->IsGlobal());
    EXPECT_NEAR(std::cos(l->GetAngle()), std::cos(angle), 1e-12);
    EXPECT_NEAR(std::sin(l->GetAngle()), std::sin(angle), 1e-12);
}

TEST_F(ArchTest, LoadsKeepTheirPlaceResultantAndGlobalDirection)
{
    struct Case {
        bool pointed;
        bool reversed;
        // Number of beams for the round arch, but beams per side for the pointed one, which
        // therefore gets 2n.
        int n;
    };
    for (Case c : {Case{false, false, 8}, Case{false, true, 8}, Case{true, false, 3}, Case{true, true, 4}}) {
        SCOPED_TRACE(testing::Message() << (c.pointed ? "pointed" : "round") << (c.reversed ? " reversed " : " ")
                                        << c.n);
        sys.DeleteContents();
        Make(c.reversed);
        // Both ends are hinged so that the loop below can tell the outer ends, which keep their
        // hinge, from the inner joints, which must not gain one.
        beam->SetHingeA(1);
        beam->SetHingeB(1);
        // Positions from the old beam's start node; across it, which is
        // downwards for the beam from left to right, upwards for the other.
        Place(new CWgvEinzellast("P", kPi / 2, 10.0, 2.6));
        Place(new CWgvEinzellastXi("Pxi", kPi / 2, 4.0, 0.7));
        Place(new CWgvTrapezlast("T", kPi / 2, 0.0, 6.0));
        Place(new CWgvGleichlast("q", kPi / 2, 2.0));
        // Read before the arch is made, while the beam is still straight. It is π/2 from left to
        // right and 3π/2 reversed, so the expected vertical force changes sign with the direction.
        const double across = beam->GetAngle() + kPi / 2;
        const int N = c.pointed ? 2 * c.n : c.n;
        ASSERT_EQ(c.pointed ? sys.MakePointedArch(beam, 5.0, 5.0, c.n, FALSE)
                            : sys.MakeRoundArch(beam, 5.0, -3.75, c.n, TRUE, FALSE),
                  1);
        std::vector<CWgvBalken*> chain = Chain();
        ASSERT_EQ(static_cast<int>(chain.size()), N);
        // Puts the segment at the old start node first, so that hinge A belongs to index 0 and the
        // distances from the start grow with i.
        if (c.reversed)
            std::reverse(chain.begin(), chain.end());
        double pointSum = 0.0, uniformFy = 0.0, trapezoidResultant = 0.0;
        int pointBeams = 0;
        std::vector<double> pointPlaces;
        for (int i = 0; i < N; ++i) {
            CWgvBalken* b = chain[i];
            const double L = b->GetLength();
            EXPECT_EQ(b->HasHingeA(), i == 0);
            EXPECT_EQ(b->HasHingeB(), i == N - 1);
            const double d0 = FromStart(b->GetStartVertex(), c.reversed);
            const double d1 = FromStart(b->GetEndVertex(), c.reversed);
            ASSERT_GT(d1, d0);
            int uniform = 0, trapezoids = 0;
            for (CWgvLast* l : LoadsOn(b)) {
                EXPECT_TRUE(sys.GetBeamLoads().Find(l) != nullptr);
                ExpectDirection(l, across);
                if (auto* xi = dynamic_cast<CWgvEinzellastXi*>(l)) {
                    pointSum += xi->GetValue();
                    ++pointBeams;
                    // A segment is straight, so a share of its length is the same share of its
                    // horizontal extent.
                    pointPlaces.push_back(d0 + xi->GetXi() * (d1 - d0));
                } else if (auto* p = dynamic_cast<CWgvEinzellast*>(l)) {
                    pointSum += p->GetValue();
                    ++pointBeams;
                    // The distance is measured along the inclined segment, so it is first divided
                    // by the segment's length to become a share.
                    pointPlaces.push_back(d0 + p->GetA() / L * (d1 - d0));
                } else if (auto* t = dynamic_cast<CWgvTrapezlast*>(l)) {
                    ++trapezoids;
                    // Continues from segment to segment, by horizontal place.
                    EXPECT_NEAR(t->GetP1(), 0.6 * d0, 1e-9);
                    // The slope is 6 / 10 = 0.6 per metre of plan: at a cut 2.5 m from the start,
                    // both neighbours must show 1.5.
                    EXPECT_NEAR(t->GetP2(), 0.6 * d1, 1e-9);
                    EXPECT_EQ(t->GetProjection(), 1);
                    trapezoidResultant += (t->GetP1() + t->GetP2()) / 2.0 * (d1 - d0);
                } else if (auto* q = dynamic_cast<CWgvGleichlast*>(l)) {
                    ++uniform;
                    EXPECT_EQ(q->GetValue(), 2.0);
                    EXPECT_EQ(q->GetProjection(), 1);
                    // The resultant depends on the beam's geometry, so the load is told its beam
                    // before GetFy is asked; one load object may lie on several beams.
                    q->SetBeam(b);
                    uniformFy += q->GetFy();
                }
            }
            EXPECT_EQ(uniform, 1);
            EXPECT_EQ(trapezoids, 1);
        }
        EXPECT_DOUBLE_EQ(pointSum, 14.0);
        // Neither 2.6 m nor 7 m falls on a cut in these four cases; otherwise a point load would
        // have become a nodal load and be missing here.
        EXPECT_EQ(pointBeams, 2);
        std::sort(pointPlaces.begin(), pointPlaces.end());
        ASSERT_EQ(pointPlaces.size(), 2u);
        EXPECT_NEAR(pointPlaces[0], 2.6, 1e-9);
        EXPECT_NEAR(pointPlaces[1], 7.0, 1e-9);
        // 2 kN/m on 10 m of plan, 6 kN/m rising over 10 m: 20 and 30 kN.
        EXPECT_NEAR(uniformFy, -20.0 * std::sin(across), 1e-9);
        EXPECT_NEAR(trapezoidResultant, 30.0, 1e-9);
        // The four loads given, one uniform load and one trapezoid per
        // segment, two point loads; parts of the intermediate cuts are not
        // kept.
        EXPECT_EQ(sys.GetBeamLoads().GetCount(), 4 + 2 * N + 2);
        // With N = 8 the picture holds 18 loads and the system's list 22: the four given loads
        // stay in the list but no longer lie in the picture.
        EXPECT_EQ(pic->GetCount(), 2 * N + 2);
    }
}

TEST_F(ArchTest, TrianglesAndPolygonsKeepTheirHorizontalPlaces)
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
        // The cuts fall at 1.46, 5 and 8.54 m from the start, so the peak at 3 m and the polygon's
        // point at 1 m lie inside segments, and the polygon is cut between its two points.
        ASSERT_EQ(sys.MakePointedArch(beam, 5.0, 5.0, 2, FALSE), 1);
        std::vector<CWgvBalken*> chain = Chain();
        ASSERT_EQ(chain.size(), 4u);
        if (reversed)
            std::reverse(chain.begin(), chain.end());
        const int N = 4;
        double resultant = 0.0; // over the horizontal projection
        int peaks = 0;
        std::vector<std::pair<double, double>> polyPoints;
        for (int i = 0; i < N; ++i) {
            const double l = chain[i]->GetLength();
            const double d0 = FromStart(chain[i]->GetStartVertex(), reversed);
            const double d1 = FromStart(chain[i]->GetEndVertex(), reversed);
            for (CWgvLast* ld : LoadsOn(chain[i])) {
                if (auto* t = dynamic_cast<CWgvTrapezlast*>(ld)) {
                    resultant += (t->GetP1() + t->GetP2()) / 2.0 * (d1 - d0);
                } else if (auto* d = dynamic_cast<CWgvDreiecklast*>(ld)) {
                    // This triangle may stand on top of a trapezoid in the same segment, so its
                    // value need not be 4; only the sum over all segments is compared.
                    resultant += d->GetValue() / 2.0 * (d1 - d0);
                    ++peaks;
                    // The peak stays 3 m from the old start.
                    EXPECT_NEAR(d0 + d->GetA() / l * (d1 - d0), 3.0, 1e-9);
                } else if (auto* poly = dynamic_cast<CWgvPolyLast*>(ld)) {
                    ASSERT_NE(poly->GetCurve(), nullptr);
                    for (WkXYPoint* pt = poly->GetCurve()->First(); pt; pt = pt->Next()) {
                        EXPECT_LE(pt->GetX(), l + 1e-9);
                        polyPoints.push_back({d0 + pt->GetX() / l * (d1 - d0), pt->GetY()});
                    }
                }
            }
        }
        EXPECT_EQ(peaks, 1);
        EXPECT_NEAR(resultant, 4.0 * 10.0 / 2.0, 1e-9);
        // The given points are where they were.
        int found = 0;
        // Cutting may add points at the segment ends, so just the two given ones are counted. A
        // total of 2 also shows that neither was lost or repeated on a neighbour.
        for (auto [x, y] : polyPoints)
            if ((std::fabs(x - 1.0) < 1e-9 && y == 2.0) || (std::fabs(x - 6.0) < 1e-9 && y == 5.0))
                ++found;
        EXPECT_EQ(found, 2);
    }
}

// A horseshoe (the centre above the chord) bulges beyond its ends: the loads
// go by their share of the chain's length with the intensity scaled, so the
// resultant stays.
TEST_F(ArchTest, HorseshoeArchKeepsTheResultant)
{
    Make(false);
    Place(new CWgvGleichlast("q", kPi / 2, 2.0));
    Place(new CWgvEinzellast("P", kPi / 2, 10.0, 5.0));
    // Centre (5, 2), R = sqrt(29): the upper arc is the major one.
    ASSERT_EQ(sys.MakeRoundArch(beam, 5.0, 2.0, 8, TRUE, FALSE), 1);
    std::vector<CWgvBalken*> chain = Chain();
    ASSERT_EQ(chain.size(), 8u);
    double fy = 0.0, points = 0.0;
    for (CWgvBalken* b : chain) {
        for (CWgvLast* l : LoadsOn(b)) {
            ExpectDirection(l, kPi / 2);
            if (auto* q = dynamic_cast<CWgvGleichlast*>(l)) {
                // Projection 0 means intensity per metre of the beam itself. The chain is about
                // 20.8 m long, so 2 kN/m over 10 m becomes roughly 0.96 kN/m.
                EXPECT_EQ(q->GetProjection(), 0);
                q->SetBeam(b);
                fy += q->GetFy();
            } else if (auto* p = dynamic_cast<CWgvEinzellast*>(l)) {
                points += p->GetValue();
            }
        }
    }
    EXPECT_NEAR(fy, -20.0, 1e-9);
    // The point load at the middle lands on the apex node.
    POSITION pos = pic->GetHeadPosition();
    const CWgvLast* nodal = nullptr;
    while (CWgvLast* l = pic->GetNextNodeLoad(pos))
        nodal = l;
    // Accepts the 10 kN on a beam or on a node, since rounding may decide on which side of the cut
    // the middle falls. The loop above keeps the last nodal load, or null if there is none.
    EXPECT_EQ(points + (nodal ? static_cast<const CWgvKnotenlast*>(nodal)->GetValue() : 0.0), 10.0);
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
    // One entry in all: the load has moved to the node and is not also left on a neighbouring
    // segment.
    EXPECT_EQ(pic->GetCount(), 1);
    EXPECT_TRUE(sys.GetNodeLoads().Find(nodal) != nullptr);
}

TEST_F(ArchTest, ImpossibleArchesAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        bool pointed;
        // Centre x and y for the round arch, radius and rise for the pointed one.
        double p1, p2;
        int n;
        bool tilt;
    };
    // Each row breaks a condition the generator needs. The centre (6, -3) is 6.71 m from one
    // support and 5 m from the other; an arc of radius 6 centred on the chord reaches height 6
    // only 6 m from its support, past the middle at 5 m.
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
            // Lifting one end by 0.1 m is enough to be refused. UpdateGeometry follows because the
            // node was moved after the beam had been built.
            right->SetCoordinates(10.0, 0.1);
            beam->UpdateGeometry();
        }
        Place(new CWgvEinzellast("P", kPi / 2, 10.0, 2.0));
        // Taken after the setup and compared besides the list sizes, so a refused arch that moved
        // a counter would show even if its beams and nodes were removed again.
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
    // Radius 2 and rise 2 would suit this 4 m span, so the refusal comes from the beam not
    // belonging to the system.
    CWgvBalken stranger(&a, &b, 9);
    EXPECT_EQ(sys.MakePointedArch(&stranger, 2.0, 2.0, 2, TRUE), 0);
}

} // namespace
