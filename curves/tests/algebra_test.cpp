/*
 * Checks the curve operations of WkXY against results worked out by hand: envelopes,
 * intersections, segment geometry, sums, differences and integrals. A case is a plain list of
 * points; Curve builds a curve from it, the operation returns a new curve, and ExpectPoints reads
 * that back through Points and compares place, value and flags. The tables run their cases through
 * one test body each, and those for envelopes and intersections also swap the two curves. The
 * tests own the returned curves and points and hold them in unique_ptr.
 */
#include "curves/wkxy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Flags are 0 for an ordinary point. A jump is two points at the same x, the first with L and the
// second with R, as in {1, 2, L}, {1, -1, R}.
struct Pt {
    double x, y;
    uint16_t flags;
};

// Adds the points in the order given; the cases list them by ascending x. The name may be null,
// which the test of the names uses.
std::unique_ptr<WkXY> Curve(const char* name, const std::vector<Pt>& points, double tol = 0.0001)
{
    auto c = std::make_unique<WkXY>(name, tol);
    for (const Pt& p : points)
        c->AddPoint(p.x, p.y, p.flags);
    return c;
}

// Copies the points out, so that two curves can be compared by index. The qualified call takes the
// list's own First, whose result is cast to the point type, and the walk ends at the null after
// the last point.
std::vector<Pt> Points(WkXY& c)
{
    std::vector<Pt> out;
    for (WkXYPoint* p = static_cast<WkXYPoint*>(c.WkList::First()); p; p = p->Next())
        out.push_back({p->GetX(), p->GetY(), p->GetFlags()});
    return out;
}

// The two ASSERTs protect what follows: a null curve is not read, and a wrong count stops before
// an index runs past the end. They leave only this helper, so the caller goes on with its next
// check. The flags have to match exactly.
void ExpectPoints(WkXY* c, const std::vector<Pt>& want, double tol = 1e-9)
{
    ASSERT_NE(c, nullptr);
    std::vector<Pt> got = Points(*c);
    ASSERT_EQ(got.size(), want.size()) << c->GetName();
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
        EXPECT_EQ(got[i].flags, want[i].flags) << "point " << i;
        // SegmentAngle returns DBL_MIN where it has no angle. Such a marker in a point would pass
        // the comparison with 0 above, being far smaller than the tolerance, so it is ruled out by
        // an exact test.
        EXPECT_NE(got[i].y, DBL_MIN) << "point " << i;
    }
}

// Short names keep the tables readable. In the tables they come in pairs, L directly before R at
// the same x.
constexpr uint16_t L = WKXY_LEFT, R = WKXY_RIGHT;

// Turns the description into a test name, for which gtest allows only letters, digits and
// underscores: "crossing lines" becomes "crossing_lines". Two descriptions in one table must
// therefore still differ after the replacement.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string n = info.param.what;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// ---- envelopes ------------------------------------------------------------

TEST(Envelope, EmptyOrMissingCurvesGiveNull)
{
    auto a = Curve("a", {{0, 1, 0}, {1, 2, 0}});
    // An empty curve counts like a null one here. The other operations differ: Intersections
    // returns an empty curve, and SubtractCurve a copy of the first.
    WkXY empty("e");
    EXPECT_EQ(WkXY::MaxEnvelope(a.get(), &empty), nullptr);
    EXPECT_EQ(WkXY::MaxEnvelope(&empty, a.get()), nullptr);
    EXPECT_EQ(WkXY::MinEnvelope(a.get(), &empty), nullptr);
    EXPECT_EQ(WkXY::MaxEnvelope(nullptr, a.get()), nullptr);
    EXPECT_EQ(WkXY::MinEnvelope(a.get(), nullptr), nullptr);
}

// The expected points hold for both orders of a and b.
struct EnvelopeCase {
    const char* what;
    std::vector<Pt> a, b;
    std::vector<Pt> max, min;
};

class EnvelopeTable : public testing::TestWithParam<EnvelopeCase> {};

// Runs each case four times, for the maximum and the minimum and with the curves swapped, so a
// rule that favours the first curve shows up.
TEST_P(EnvelopeTable, MaxAndMin)
{
    const EnvelopeCase& k = GetParam();
    auto a = Curve("a", k.a);
    auto b = Curve("b", k.b);
    std::unique_ptr<WkXY> max(WkXY::MaxEnvelope(a.get(), b.get()));
    std::unique_ptr<WkXY> min(WkXY::MinEnvelope(a.get(), b.get()));
    {
        SCOPED_TRACE("max");
        ExpectPoints(max.get(), k.max);
    }
    {
        SCOPED_TRACE("min");
        ExpectPoints(min.get(), k.min);
    }
    // The order of the two curves does not matter.
    std::unique_ptr<WkXY> max2(WkXY::MaxEnvelope(b.get(), a.get()));
    std::unique_ptr<WkXY> min2(WkXY::MinEnvelope(b.get(), a.get()));
    {
        SCOPED_TRACE("max, swapped");
        ExpectPoints(max2.get(), k.max);
    }
    {
        SCOPED_TRACE("min, swapped");
        ExpectPoints(min2.get(), k.min);
    }
}

// Where only one curve exists, it is the envelope. With a = x on [0, 4] and b = 3 on [2, 6], the
// maximum is 2 just before x = 2 and 3 from there on, so a jump pair appears; at 4 it drops from 4
// to 3. The minimum stays continuous at both places. Crossings become points: from (0, 3) to (2,
// -1) the slope is -2, so zero is reached at 1.5. Corners of the curve that is not the envelope
// leave a point too, like (2, 0) in the minimum of the second case.
INSTANTIATE_TEST_SUITE_P(
    Curves, EnvelopeTable,
    testing::Values(
        EnvelopeCase{"crossing lines",
                     {{0, 2, 0}, {2, 0, 0}},
                     {{0, 0, 0}, {2, 2, 0}},
                     {{0, 2, 0}, {1, 1, 0}, {2, 2, 0}},
                     {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
        EnvelopeCase{"starting below the zero line",
                     {{0, -2, 0}, {2, 2, 0}, {4, -2, 0}},
                     {{0, 0, 0}, {4, 0, 0}},
                     {{0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {3, 0, 0}, {4, 0, 0}},
                     {{0, -2, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, -2, 0}}},
        EnvelopeCase{"common start value: the slopes decide",
                     {{0, 0, 0}, {2, 2, 0}, {4, -2, 0}},
                     {{0, 0, 0}, {4, 0, 0}},
                     {{0, 0, 0}, {2, 2, 0}, {3, 0, 0}, {4, 0, 0}},
                     {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, -2, 0}}},
        EnvelopeCase{"jump through the zero line",
                     {{0, 2, 0}, {1, 2, L}, {1, -1, R}, {2, -1, 0}},
                     {{0, 0, 0}, {2, 0, 0}},
                     {{0, 2, 0}, {1, 2, L}, {1, 0, R}, {2, 0, 0}},
                     {{0, 0, 0}, {1, 0, L}, {1, -1, R}, {2, -1, 0}}},
        EnvelopeCase{"jump at the start",
                     {{0, 0, L}, {0, 3, R}, {2, -1, 0}},
                     {{0, 0, 0}, {2, 0, 0}},
                     {{0, 0, L}, {0, 3, R}, {1.5, 0, 0}, {2, 0, 0}},
                     {{0, 0, 0}, {1.5, 0, 0}, {2, -1, 0}}},
        EnvelopeCase{"partly overlapping ranges",
                     {{0, 0, 0}, {4, 4, 0}},
                     {{2, 3, 0}, {6, 3, 0}},
                     {{0, 0, 0}, {2, 2, L}, {2, 3, R}, {3, 3, 0}, {4, 4, L}, {4, 3, R}, {6, 3, 0}},
                     {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 3, 0}, {6, 3, 0}}},
        EnvelopeCase{"one range inside the other",
                     {{0, 1, 0}, {10, 1, 0}},
                     {{4, 0, 0}, {5, 3, 0}, {6, 0, 0}},
                     {{0, 1, 0}, {4, 1, 0}, {4 + 1.0 / 3, 1, 0}, {5, 3, 0}, {6 - 1.0 / 3, 1, 0}, {6, 1, 0}, {10, 1, 0}},
                     {{0, 1, 0}, {4, 1, L}, {4, 0, R}, {4 + 1.0 / 3, 1, 0}, {5, 1, 0},
                      {6 - 1.0 / 3, 1, 0}, {6, 0, L}, {6, 1, R}, {10, 1, 0}}},
        EnvelopeCase{"disjoint ranges",
                     {{0, 1, 0}, {1, 1, 0}},
                     {{2, 5, 0}, {3, 5, 0}},
                     {{0, 1, 0}, {1, 1, 0}, {2, 5, 0}, {3, 5, 0}},
                     {{0, 1, 0}, {1, 1, 0}, {2, 5, 0}, {3, 5, 0}}},
        EnvelopeCase{"touching without crossing",
                     {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}},
                     {{0, 2, 0}, {1, 1, 0}, {2, 2, 0}},
                     {{0, 2, 0}, {1, 1, 0}, {2, 2, 0}},
                     {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}}),
    CaseName<EnvelopeCase>);

TEST(Envelope, NamesAndTolerance)
{
    auto a = Curve("Q-Verlauf", {{0, 1, 0}, {1, 1, 0}}, 0.001);
    // A null name appears as "-" in the result's name. The tolerance expected below is that of the
    // first curve, which is also the larger one.
    auto b = Curve(nullptr, {{0, 0, 0}, {1, 0, 0}});
    std::unique_ptr<WkXY> max(WkXY::MaxEnvelope(a.get(), b.get()));
    std::unique_ptr<WkXY> min(WkXY::MinEnvelope(a.get(), b.get()));
    EXPECT_STREQ(max->GetName(), "Maximum-Grenzlinie von Q-Verlauf und -");
    EXPECT_STREQ(min->GetName(), "Minimum-Grenzlinie von Q-Verlauf und -");
    EXPECT_DOUBLE_EQ(max->GetTolerance(), 0.001);
}

// Both arguments are the same object. Two curves that agree throughout must give no additional
// points, and the jump must keep its pair of flags.
TEST(Envelope, OfACurveWithItselfIsTheCurve)
{
    const std::vector<Pt> points = {{0, 1, 0}, {1, 3, L}, {1, -1, R}, {2, 0, 0}, {3.5, 2, 0}};
    auto c = Curve("c", points);
    std::unique_ptr<WkXY> max(WkXY::MaxEnvelope(c.get(), c.get()));
    std::unique_ptr<WkXY> min(WkXY::MinEnvelope(c.get(), c.get()));
    ExpectPoints(max.get(), points);
    ExpectPoints(min.get(), points);
}

TEST(Envelope, WithTheZeroLineSplitsPositiveAndNegativeParts)
{
    // A moment diagram sampled like a result curve: the upper envelope is the
    // positive part, the lower one the negative part, everywhere.
    WkXY c("M");
    for (int i = 0; i <= 20; ++i) {
        double x = i * 0.3;
        c.put(x, std::sin(x));
    }
    // The zero line has to span the same range as the curve, because outside it the curve alone
    // would be the envelope.
    WkXY zero;
    zero.put(c.FirstX(), 0.0);
    zero.put(c.LastX(), 0.0);
    std::unique_ptr<WkXY> up(WkXY::MaxEnvelope(&c, &zero));
    std::unique_ptr<WkXY> down(WkXY::MinEnvelope(&c, &zero));
    // The step of 0.01 also tests between the samples, which lie 0.3 apart. That needs the
    // crossings as points: the sampled sine goes from 0.141 at 3.0 to -0.158 at 3.3 and meets zero
    // near 3.142. Without a point there, the upper envelope would fall straight to 0 at 3.3 and
    // lie too high.
    for (double x = 0.0; x <= 6.0; x += 0.01) {
        double v = c.ValueAt(x);
        EXPECT_NEAR(up->ValueAt(x), std::max(v, 0.0), 1e-9) << x;
        EXPECT_NEAR(down->ValueAt(x), std::min(v, 0.0), 1e-9) << x;
    }
}

// ---- intersections --------------------------------------------------------

struct CrossCase {
    const char* what;
    std::vector<Pt> a, b;
    // In ascending x, whichever curve comes first.
    std::vector<Pt> points;
};

class IntersectionTable : public testing::TestWithParam<CrossCase> {};

TEST_P(IntersectionTable, Points)
{
    const CrossCase& k = GetParam();
    auto a = Curve("a", k.a);
    auto b = Curve("b", k.b);
    std::unique_ptr<WkXY> ab(WkXY::Intersections(a.get(), b.get()));
    std::unique_ptr<WkXY> ba(WkXY::Intersections(b.get(), a.get()));
    {
        SCOPED_TRACE("a, b");
        ExpectPoints(ab.get(), k.points);
    }
    {
        SCOPED_TRACE("b, a");
        ExpectPoints(ba.get(), k.points);
    }
}

// A common stretch is given by its two ends: y = x on [0, 2] and on [1, 3] gives (1, 1) and (2,
// 2). A common corner belongs to several pairs of segments but counts once. A jump acts as a
// vertical segment, so the one from 2 to -2 at x = 1 meets the zero line at (1, 0), as an ordinary
// point. In the short segments, the crossing at 0.0005 must not be merged with the ends, which are
// 0.001 apart. Curves that do not meet give an empty curve, not null.
INSTANTIATE_TEST_SUITE_P(
    Curves, IntersectionTable,
    testing::Values(
        CrossCase{"crossing lines", {{0, 2, 0}, {2, 0, 0}}, {{0, 0, 0}, {2, 2, 0}}, {{1, 1, 0}}},
        CrossCase{"collinear overlap", {{0, 0, 0}, {2, 2, 0}}, {{1, 1, 0}, {3, 3, 0}}, {{1, 1, 0}, {2, 2, 0}}},
        CrossCase{"zigzag over the zero line",
                  {{0, 1, 0}, {1, -1, 0}, {2, 1, 0}, {3, -1, 0}},
                  {{0, 0, 0}, {3, 0, 0}},
                  {{0.5, 0, 0}, {1.5, 0, 0}, {2.5, 0, 0}}},
        CrossCase{"crossing at a common vertex is found once",
                  {{0, -1, 0}, {1, 0, 0}, {2, 1, 0}},
                  {{0, 1, 0}, {1, 0, 0}, {2, -1, 0}},
                  {{1, 0, 0}}},
        CrossCase{"partly overlapping ranges",
                  {{0, 0, 0}, {4, 4, 0}},
                  {{2, 3, 0}, {6, 3, 0}},
                  {{3, 3, 0}}},
        CrossCase{"apart", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}, {}},
        CrossCase{"one point on a line", {{1, 1, 0}}, {{0, 0, 0}, {2, 2, 0}}, {{1, 1, 0}}},
        CrossCase{"short segments", {{0, 0, 0}, {0.001, 0.001, 0}}, {{0, 0.001, 0}, {0.001, 0, 0}},
                  {{0.0005, 0.0005, 0}}},
        CrossCase{"a jump through a line",
                  {{0, 2, 0}, {1, 2, L}, {1, -2, R}, {2, -2, 0}},
                  {{0, 0, 0}, {2, 0, 0}},
                  {{1, 0, 0}}}),
    CaseName<CrossCase>);

TEST(Intersections, NameAndEmptyCurves)
{
    auto a = Curve("a", {{0, 0, 0}, {1, 1, 0}});
    WkXY empty("e");
    // An empty curve gives a result without points that still has its name, while a null curve
    // gives null.
    std::unique_ptr<WkXY> r(WkXY::Intersections(a.get(), &empty));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Count(), 0);
    EXPECT_STREQ(r->GetName(), "Schnittpunkte zwischen a und e");
    EXPECT_EQ(WkXY::Intersections(nullptr, a.get()), nullptr);
}

// ---- geometric helpers ----------------------------------------------------

TEST(Geometry, Orientation)
{
    struct Case {
        WkXYPoint p0, p1, p2;
        int result;
    };
    // A left turn from p0 over p1 to p2 gives 1 and a right turn -1: for (1, 0) and (1, 1) the
    // cross product is 1 * 1 - 0 * 1 = 1. For three points in a line the position decides, and 0
    // means on the segment, its end included. In the last case the segment is vertical, so the
    // position has to be found from y.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {1, 1}, 1},
        {{0, 0}, {1, 0}, {1, -1}, -1},
        {{0, 0}, {2, 0}, {1, 0}, 0},    // on the segment
        {{0, 0}, {2, 0}, {2, 0}, 0},    // at its end
        {{0, 0}, {2, 0}, {3, 0}, 1},    // beyond the end
        {{0, 0}, {2, 0}, {-1, 0}, -1},  // behind the start
        {{0, 0}, {0, 2}, {0, -1}, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(WkXY::Orientation(k.p0, k.p1, k.p2), k.result) << k.p2.x << "," << k.p2.y;
}

TEST(Geometry, SegmentAngle)
{
    WkXY c;
    struct Case {
        double x1, y1, x2, y2, angle;
    };
    // Compared exactly, so a vertical segment must return this very constant, which is slightly
    // more than pi/2. An x difference of 0.00005 still counts as vertical. The sign follows the
    // direction in y, and a segment of no length gets the negative value. A segment running
    // towards smaller x has no angle and gives DBL_MIN.
    const Case cases[] = {
        {0, 0, 1, 1, std::atan(1.0)},
        {0, 0, 2, -1, std::atan(-0.5)},
        {1, 0, 1, 3, 1.57079635},
        {1, 0, 1.00005, -3, -1.57079635},
        {1, 0, 1, 0, -1.57079635},
        {1, 0, 0, 5, DBL_MIN},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.SegmentAngle(k.x1, k.y1, k.x2, k.y2), k.angle) << k.x2 << "," << k.y2;
}

TEST(Geometry, SegmentCrossing)
{
    WkXY c;
    std::unique_ptr<WkXYPoint> x(c.SegmentCrossing({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(x->x, 1.0, 1e-12);
    EXPECT_NEAR(x->y, 1.0, 1e-12);
    // The new point names the curve as its owner but is not linked into its list, so the count
    // stays 0 and the caller has to delete the point.
    EXPECT_EQ(x->owner, &c);
    EXPECT_EQ(x->Next(), nullptr);
    EXPECT_EQ(c.Count(), 0);
    // The two lines meet at (1, 1), the end of the first segment, but the second segment only
    // starts at x = 2.
    EXPECT_EQ(c.SegmentCrossing({0, 0}, {1, 1}, {2, 0}, {3, -1}), nullptr);
    // Parallel: the first of p3, p4, p1, p2 lying on the other segment.
    std::unique_ptr<WkXYPoint> on(c.SegmentCrossing({0, 0}, {2, 0}, {3, 0}, {1, 0}));
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->x, 1.0);
    EXPECT_EQ(c.SegmentCrossing({0, 0}, {2, 0}, {0, 1}, {2, 1}), nullptr);
}

TEST(Geometry, SegmentIntersectionsAreOwnerless)
{
    WkXY c("c", 0.01);
    WkXYPoint* first = nullptr;
    WkXYPoint* second = nullptr;
    // The segments share the stretch from x = 1 to x = 4, and its two ends are returned.
    EXPECT_EQ(c.SegmentIntersections({0, 0}, {4, 0}, {1, 0}, {6, 0}, first, second), 2);
    // Taken over before the next call, which overwrites both pointers. Unlike the result of
    // SegmentCrossing, these points have no owner.
    std::unique_ptr<WkXYPoint> f(first), s(second);
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_EQ(first->x, 1.0);
    EXPECT_EQ(second->x, 4.0);
    EXPECT_EQ(c.SegmentIntersections({0, 0}, {1, 0}, {2, 0}, {3, 0}, first, second), 0);
    // Both pointers still held the former points before the call, so null shows that they are
    // reset when nothing is found.
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

// ---- sums and differences -------------------------------------------------

struct SumCase {
    const char* what;
    std::vector<Pt> a, b;
    // The difference is a minus b.
    std::vector<Pt> sum, difference;
};

class SumTable : public testing::TestWithParam<SumCase> {};

TEST_P(SumTable, AddAndSubtract)
{
    const SumCase& k = GetParam();
    auto a = Curve("a", k.a);
    auto b = Curve("b", k.b);
    std::unique_ptr<WkXY> sum(WkXY::AddCurve(a.get(), b.get()));
    std::unique_ptr<WkXY> diff(WkXY::SubtractCurve(a.get(), b.get()));
    {
        SCOPED_TRACE("sum");
        ExpectPoints(sum.get(), k.sum);
    }
    {
        SCOPED_TRACE("difference");
        ExpectPoints(diff.get(), k.difference);
    }
}

// A curve counts as 0 outside its range. With a = x on [0, 2] and b = 10 on [1, 3], the sum is 1 +
// 10 = 11 at x = 1 and 10 at x = 3; unlike the envelopes, the ends of a range make no jump pair.
// At a jump each side is summed by itself: 1 + 0 = 1 on the left, 1 + 5 = 6 on the right. In the
// last case b's own point at x = 1 counts in full, 1.00005, but its value looked up at x = 2 lies
// below the tolerance 0.0001 and is dropped, which leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Curves, SumTable,
    testing::Values(
        SumCase{"same places",
                {{0, 1, 0}, {1, 1, 0}},
                {{0, 2, 0}, {1, 3, 0}},
                {{0, 3, 0}, {1, 4, 0}},
                {{0, -1, 0}, {1, -2, 0}}},
        SumCase{"shifted ranges",
                {{0, 0, 0}, {2, 2, 0}},
                {{1, 10, 0}, {3, 10, 0}},
                {{0, 0, 0}, {1, 11, 0}, {2, 12, 0}, {3, 10, 0}},
                {{0, 0, 0}, {1, -9, 0}, {2, -8, 0}, {3, -10, 0}}},
        SumCase{"a jump keeps its sides",
                {{0, 1, 0}, {2, 1, 0}},
                {{0, 0, 0}, {1, 0, L}, {1, 5, R}, {2, 5, 0}},
                {{0, 1, 0}, {1, 1, L}, {1, 6, R}, {2, 6, 0}},
                {{0, 1, 0}, {1, 1, L}, {1, -4, R}, {2, -4, 0}}},
        SumCase{"a looked-up value within the tolerance of zero counts as zero",
                {{0, 1, 0}, {2, 1, 0}},
                {{1, 0.00005, 0}, {3, 0.00005, 0}},
                {{0, 1, 0}, {1, 1.00005, 0}, {2, 1, 0}, {3, 0.00005, 0}},
                {{0, 1, 0}, {1, 0.99995, 0}, {2, 1, 0}, {3, -0.00005, 0}}}),
    CaseName<SumCase>);

TEST(Sums, NamesAndTolerances)
{
    auto a = Curve("a", {{0, 1, 0}}, 0.01);
    auto b = Curve("b", {{0, 1, 0}}, 0.1);
    std::unique_ptr<WkXY> sum(WkXY::AddCurve(a.get(), b.get()));
    std::unique_ptr<WkXY> diff(WkXY::SubtractCurve(a.get(), b.get()));
    EXPECT_STREQ(sum->GetName(), "a addiert mit b");
    // The difference names the subtracted curve first.
    EXPECT_STREQ(diff->GetName(), "b abgezogen von a");
    // The sum gets the larger of the two tolerances, the difference that of the curve subtracted
    // from.
    EXPECT_DOUBLE_EQ(sum->GetTolerance(), 0.1);
    EXPECT_DOUBLE_EQ(diff->GetTolerance(), 0.01);
    EXPECT_EQ(WkXY::AddCurve(a.get(), nullptr), nullptr);
    WkXY empty;
    // Subtracting an empty curve leaves the points of the first, whereas a null curve above gives
    // null.
    std::unique_ptr<WkXY> copy(WkXY::SubtractCurve(a.get(), &empty));
    ExpectPoints(copy.get(), {{0, 1, 0}});
}

// ---- integrals ------------------------------------------------------------

struct IntegralCase {
    const char* what;
    std::vector<Pt> points;
    double x1, x2;
    // The area is signed, the centroid is the first moment divided by the area, and the second
    // moment is taken about x = 0. For y = x on [0, 2] these are 2, (8/3) / 2 = 4/3 and 4.
    double area, centroid, secondMoment;
};

class IntegralTable : public testing::TestWithParam<IntegralCase> {};

TEST_P(IntegralTable, AgainstClosedForms)
{
    const IntegralCase& k = GetParam();
    auto c = Curve("c", k.points);
    // No case expects -1, so a result that was not written is noticed.
    double centroid = -1, moment = -1;
    EXPECT_NEAR(c->IntegralEx(centroid, moment, k.x1, k.x2), k.area, 1e-12);
    EXPECT_NEAR(centroid, k.centroid, 1e-12);
    EXPECT_NEAR(moment, k.secondMoment, 1e-12);
    // The short form has to agree with the long one on the same interval.
    EXPECT_NEAR(c->Integral(k.x1, k.x2), k.area, 1e-12);
}

// As bounds, plus and minus this value take in the whole curve, since an interval is cut to the
// curve's range.
constexpr double Whole = DBL_MAX;

// At a jump, a bound takes the side that lies inside the interval: from 1 to 2 the value is 3 and
// the area 3, from 0 to 1 the value is 1 and the area 1. Over the whole jump curve the first
// moment is 0.5 + 4.5 = 5, so the centroid is 5/4 = 1.25, and the second moment is 1/3 + 7 = 22/3.
// A single point and an interval outside the curve give zeros.
INSTANTIATE_TEST_SUITE_P(
    Curves, IntegralTable,
    testing::Values(
        // Signed parts cancel; with no area there is no centroid.
        IntegralCase{"sign change", {{0, -1, 0}, {2, 1, 0}}, -Whole, Whole, 0.0, 0.0, 4.0 / 3},
        IntegralCase{"y = x", {{0, 0, 0}, {2, 2, 0}}, -Whole, Whole, 2.0, 4.0 / 3, 4.0},
        IntegralCase{"constant", {{1, 3, 0}, {4, 3, 0}}, -Whole, Whole, 9.0, 2.5, 63.0},
        // y = 2 - x on [0, 3]: area 1.5, first moment 0, second moment -2.25.
        IntegralCase{"split at the zero", {{0, 2, 0}, {3, -1, 0}}, -Whole, Whole, 1.5, 0.0, -2.25},
        IntegralCase{"inner interval", {{0, 0, 0}, {2, 4, 0}}, 0.5, 1.5, 2.0, 13.0 / 12, 2.5},
        IntegralCase{"bounds beyond the curve", {{0, 0, 0}, {2, 4, 0}}, -5, 10, 4.0, 4.0 / 3, 8.0},
        IntegralCase{"jump", {{0, 1, 0}, {1, 1, L}, {1, 3, R}, {2, 3, 0}}, -Whole, Whole, 4.0, 1.25, 22.0 / 3},
        IntegralCase{"from a jump", {{0, 1, 0}, {1, 1, L}, {1, 3, R}, {2, 3, 0}}, 1, 2, 3.0, 1.5, 7.0},
        IntegralCase{"up to a jump", {{0, 1, 0}, {1, 1, L}, {1, 3, R}, {2, 3, 0}}, 0, 1, 1.0, 0.5, 1.0 / 3},
        IntegralCase{"one point", {{1, 1, 0}}, -Whole, Whole, 0.0, 0.0, 0.0},
        IntegralCase{"interval after the curve", {{0, 1, 0}, {1, 1, 0}}, 2, 3, 0.0, 0.0, 0.0},
        IntegralCase{"interval before the curve", {{0, 1, 0}, {1, 1, 0}}, -3, -2, 0.0, 0.0, 0.0}),
    CaseName<IntegralCase>);

TEST(Integral, EmptyCurve)
{
    WkXY c;
    // Started at 5, so the zeros below prove that both results are written for an empty curve too.
    double centroid = 5, moment = 5;
    EXPECT_EQ(c.IntegralEx(centroid, moment, -DBL_MAX, DBL_MAX), 0.0);
    EXPECT_EQ(centroid, 0.0);
    EXPECT_EQ(moment, 0.0);
}

}  // namespace
