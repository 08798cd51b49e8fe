/*
 * Checks a curve stored as a sorted list of points, in which left, plain and right points may
 * share one x to form a jump. Positions closer than the curve's tolerance count as the same place.
 * Most tests run tables of inputs and expected results, and compare the stored points through
 * ExpectPoints. The curve also keeps a cursor, its current point, which insertions, successful
 * lookups and navigation move, and which is cleared when one of its points is made, copied or
 * destroyed. Lookups report a missing value as DBL_MIN.
 */
#include "curves/wkxy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Pt {
    double x, y;
    uint16_t flags;
};

// The qualified WkList::First is needed because the curve's own First moves the cursor, and
// reading the points back must not change what a test checks next.
std::vector<Pt> Points(WkXY& c)
{
    std::vector<Pt> out;
    for (WkXYPoint* p = static_cast<WkXYPoint*>(c.WkList::First()); p; p = p->Next())
        out.push_back({p->GetX(), p->GetY(), p->GetFlags()});
    return out;
}

void ExpectPoints(WkXY& c, const std::vector<Pt>& want, double tol = 1e-12)
{
    std::vector<Pt> got = Points(c);
    // Must come before the loop, which indexes got by the size of want. A failed ASSERT leaves
    // only this function, not the calling test.
    ASSERT_EQ(got.size(), want.size()) << c.GetName();
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
        EXPECT_EQ(got[i].flags, want[i].flags) << "point " << i;
    }
}

// Collects the output in a memory stream. The text is copied after the close, when buffer and size
// are valid, and before the buffer is freed.
std::string Printed(const WkXY& c)
{
    char* buf = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buf, &size);
    c.Print(out);
    std::fclose(out);
    std::string text(buf, size);
    std::free(buf);
    return text;
}

TEST(WkXYPoint, OrderAtOnePlace)
{
    WkXY c("c", 0.001);
    WkXYPoint l(&c, 1.0, 0, WKXY_LEFT), p(&c, 1.0, 0, WKXY_PLAIN), r(&c, 1.0, 0, WKXY_RIGHT);
    // Listed in the expected order, so comparing the indexes i and j gives the expected answer for
    // all nine pairs. Exactly one of the three predicates holds for each pair.
    const WkXYPoint* order[] = {&l, &p, &r};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(order[i]->Less(*order[j]), i < j) << i << j;
            EXPECT_EQ(order[i]->Greater(*order[j]), i > j) << i << j;
            EXPECT_EQ(order[i]->Equal(*order[j]), i == j) << i << j;
        }
}

TEST(WkXYPoint, ToleranceInX)
{
    // The tolerance and the x values below are exact in binary, so a distance of exactly 0.5
    // really hits the boundary.
    WkXY c("c", 0.5);
    WkXYPoint base(&c, 1.0, 0);
    struct Case {
        double x;
        bool less, greater, equal;  // of base against a point at x
    };
    // Less and Greater need a distance above T, Equal one below it. At exactly T none of them
    // holds, so code must not infer Equal from the other two being false.
    const Case cases[] = {
        {2.0, true, false, false},
        {1.5, false, false, false},  // exactly T apart: same place, not Equal
        {1.25, false, false, true},
        {0.75, false, false, true},
        {0.5, false, false, false},
        {0.0, false, true, false},
    };
    for (const Case& k : cases) {
        WkXYPoint other(&c, k.x, 0);
        EXPECT_EQ(base.Less(other), k.less) << k.x;
        EXPECT_EQ(base.Greater(other), k.greater) << k.x;
        EXPECT_EQ(base.Equal(other), k.equal) << k.x;
    }
}

TEST(WkXYPoint, OwnerlessPointsUseTheDefaultToleranceAndTouchNoCurve)
{
    // b is 0.00005 away from a, within the default tolerance of 0.0001; c is 0.0002 away and so a
    // different place.
    WkXYPoint a(1.0, 2.0), b(1.00005, 3.0), c(1.0002, 3.0);
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_DOUBLE_EQ(a.Tolerance(), 0.0001);
    EXPECT_TRUE(a.Equal(b));
    EXPECT_FALSE(a.Equal(c));
    // Made and destroyed on other threads at once: nothing shared is written.
    std::vector<std::thread> threads;
    // The loop asserts nothing. A write to shared state would show up as a crash or under a race
    // detector.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 10000; ++k) {
                WkXYPoint p(k, k);
                WkXYPoint q(p);
                (void)q.Less(p);
            }
        });
    for (auto& t : threads)
        t.join();
}

TEST(WkXYPoint, HeapPointsKeepTheirValuesWhateverThreadMakesOrDeletesThem)
{
    // Each thread fills curves of its own and deletes points of the others'
    // loose lots, so that slots change hands between threads all the time.
    constexpr int kThreads = 4, kPoints = 20000;
    std::vector<std::vector<WkXYPoint*>> loose(kThreads);
    // All loose points are made on the main thread, so the deletions in the workers happen on a
    // different thread from the one that made the points.
    for (int i = 0; i < kThreads; ++i)
        for (int k = 0; k < kPoints; ++k)
            loose[static_cast<size_t>(i)].push_back(new WkXYPoint(k, -k));
    // Each thread writes only its own entry and the main thread reads them after the join, so no
    // lock is needed.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &loose, &wrong] {
            // Thread i works on lot i + 1 and the last thread on lot 0, so no two threads touch
            // the same lot.
            auto& mine = loose[static_cast<size_t>((i + 1) % kThreads)];
            for (int round = 0; round < 3; ++round) {
                WkXY c("t");
                for (int k = 0; k < kPoints; ++k) {
                    // The value depends on thread and round: at k = 5, thread 2 in round 1 stores
                    // 2006. A slot handed to two threads at once would therefore show a wrong y.
                    c.AddPoint(k, i * 1000.0 + k + round, WKXY_LEFT);
                    // Half of the lot is given back while the curve is still growing, which mixes
                    // frees and allocations. The entry is set to null so that the final loop does
                    // not delete the point again.
                    if (round == 0 && k % 2 == 0) {
                        delete mine[static_cast<size_t>(k)];
                        mine[static_cast<size_t>(k)] = nullptr;
                    }
                }
                int k = 0;
                for (WkXYPoint* p = static_cast<WkXYPoint*>(c.WkList::First()); p; p = p->Next(), ++k)
                    if (p->GetX() != k || p->GetY() != i * 1000.0 + k + round || p->GetFlags() != WKXY_LEFT)
                        ++wrong[static_cast<size_t>(i)];
                // Catches a list that ended early or grew too long, which the comparison of single
                // points would not notice.
                if (k != kPoints)
                    ++wrong[static_cast<size_t>(i)];
            }
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(wrong[static_cast<size_t>(i)], 0) << "thread " << i;
        const auto& lot = loose[static_cast<size_t>(i)];
        // The odd entries were never deleted, and their values must have survived all the traffic
        // around them.
        for (int k = 1; k < kPoints; k += 2)
            ASSERT_EQ(lot[static_cast<size_t>(k)]->GetY(), -k) << "lot " << i << " point " << k;
        // The even entries are null by now, and deleting null does nothing.
        for (WkXYPoint* p : lot)
            delete p;
    }
}

// A point kind with fields of its own is larger than a point.
struct TaggedPoint : WkXYPoint {
    // All four fields get the same tag, so an overwrite of any part of the added storage can be
    // seen.
    TaggedPoint(double x, double tag) : WkXYPoint(x, 0.0), tag{tag, tag, tag, tag} {}
    double tag[4];
};

TEST(WkXYPoint, DerivedPointsWithFieldsOfTheirOwnGetRoomForThem)
{
    WkXY c("c");
    std::vector<TaggedPoint*> tagged;
    // Plain points at even x alternate with tagged ones at odd x: k = 3 makes (6, 3) and then (7,
    // 0) with tag 3. Storage sized for a plain point would let neighbours overwrite each other.
    for (int k = 0; k < 1000; ++k) {
        c.AddPoint(2 * k, k);
        auto* t = new TaggedPoint(2 * k + 1, k);
        tagged.push_back(t);
        // On success the curve owns the point. The pointers kept in tagged are only for looking
        // and stay valid as long as c lives.
        ASSERT_EQ(c.InsertPoint(t), 0);
    }
    int k = 0;
    for (WkXYPoint* p = static_cast<WkXYPoint*>(c.WkList::First()); p; p = p->Next(), ++k) {
        ASSERT_EQ(p->GetX(), k);
        if (k % 2 == 0) {
            ASSERT_EQ(p->GetY(), k / 2);
        }
    }
    // The index in tagged is the k the point was made with, and so its tag.
    for (size_t i = 0; i < tagged.size(); ++i)
        for (double v : tagged[i]->tag)
            ASSERT_EQ(v, static_cast<double>(i));
    // The curve deletes them through the point's virtual destructor.
}

TEST(WkXYPoint, MakingCopyingAndDestroyingClearTheCursor)
{
    WkXY c;
    c.put(1, 1);
    c.put(2, 2);
    ASSERT_NE(c.Current(), nullptr);
    { WkXYPoint p(&c, 5, 5); EXPECT_EQ(c.Current(), nullptr); }
    // Sets the cursor again, since the temporary point above has cleared it.
    c.First();
    // The copy keeps the owner but is not linked into the curve. Being declared after c, it is
    // also destroyed before its owner.
    WkXYPoint copy(*c.Current());
    EXPECT_EQ(c.Current(), nullptr);
    EXPECT_EQ(copy.owner, &c);
    EXPECT_EQ(copy.Next(), nullptr);
    EXPECT_EQ(c.Count(), 2);
    // The cursor is on the last point while the first one is deleted: removing any point clears
    // it, not just removing the current one.
    c.Last();
    delete c.WkList::First();
    EXPECT_EQ(c.Current(), nullptr);
    EXPECT_EQ(c.Count(), 1);
}

TEST(WkXY, NameAndPrint)
{
    WkXY unnamed;
    EXPECT_STREQ(unnamed.GetName(), "-");
    EXPECT_DOUBLE_EQ(unnamed.GetTolerance(), 0.0001);
    WkXY c("M-Verlauf", 0.0001);
    c.put(0, 1.5);
    // A second y at the same x turns the pair into a jump, printed with L and R.
    c.put(1, 2);
    c.put(1, 3);
    EXPECT_EQ(Printed(c),
              "M-Verlauf:\n---------------\n"
              "x= 0.000000, y= 1.500000\n"
              "x= 1.000000, y= 2.000000, L\n"
              "x= 1.000000, y= 3.000000, R\n");
}

TEST(WkXY, PrintUsesOnlyAFormatForTwoDoubles)
{
    struct Case {
        const char* format;
        const char* firstLine;  // the line of the point (0.5, 2)
    };
    // The comment serves as the print format only if it consumes exactly two doubles; %lf and %%
    // are fine. Other conversions, a star, positional arguments, %Lf or a lone % at the end would
    // not match the two arguments, so the standard line is printed instead.
    const Case cases[] = {
        {"%f %f", "0.500000 2.000000"},
        {"%7.3f;%g", "  0.500;2"},
        {"x=%e y=%lf 100%%", "x=5.000000e-01 y=2.000000 100%"},
        {"%s %f", "x= 0.500000, y= 2.000000"},
        {"%f", "x= 0.500000, y= 2.000000"},
        {"%f %f %f", "x= 0.500000, y= 2.000000"},
        {"%d %d", "x= 0.500000, y= 2.000000"},
        {"%*f %f", "x= 0.500000, y= 2.000000"},
        {"%1$f %2$f", "x= 0.500000, y= 2.000000"},
        {"%f %n", "x= 0.500000, y= 2.000000"},
        {"%Lf %f", "x= 0.500000, y= 2.000000"},
        {"%f %", "x= 0.500000, y= 2.000000"},
    };
    for (const Case& k : cases) {
        WkXY c("c");
        c.put(0.5, 2);
        c.SetComment(k.format);
        // The comment is kept as given even when Print does not use it as a format.
        EXPECT_STREQ(c.GetComment(), k.format);
        EXPECT_EQ(Printed(c), std::string("c:\n---------------\n") + k.firstLine + "\n") << k.format;
    }
    WkXY c("c");
    c.SetComment("%f %f");
    c.SetComment(nullptr);
    EXPECT_EQ(c.GetComment(), nullptr);
}

TEST(WkXY, AddPointAndInsertPoint)
{
    WkXY c("c");
    EXPECT_EQ(c.AddPoint(1, 5, WKXY_LEFT), 0);
    EXPECT_EQ(c.Current()->GetY(), 5);
    EXPECT_EQ(c.AddPoint(1, 7, WKXY_RIGHT), 0);
    EXPECT_EQ(c.AddPoint(0, 1), 0);
    // With a tolerance of 0.0001, x = 1.00005 is the same place as the left point at 1, so the
    // point is refused with 1 and the old value 5 stays.
    EXPECT_EQ(c.AddPoint(1.00005, 9, WKXY_LEFT), 1);
    ExpectPoints(c, {{0, 1, 0}, {1, 5, 1}, {1, 7, 2}});

    auto* p = new WkXYPoint(2, 4);
    // A return of 0 hands the heap point to the curve, which enters itself as owner and makes the
    // point current.
    EXPECT_EQ(c.InsertPoint(p), 0);
    EXPECT_EQ(p->owner, &c);
    EXPECT_EQ(c.Current(), p);
    WkXYPoint dup(2, 8);
    // A refused point keeps its null owner and stays with the caller. Here it lives on the stack,
    // so the curve must not take it over.
    EXPECT_EQ(c.InsertPoint(&dup), 1);
    EXPECT_EQ(dup.owner, nullptr);
    EXPECT_EQ(c.Count(), 4);

    // A point of another curve moves over alone and is no longer its cursor.
    WkXY other("o");
    other.put(5, 1);
    other.put(6, 2);
    other.put(7, 3);
    // Puts the other curve's cursor on the very point that is about to leave, which would
    // otherwise go on pointing into c.
    other.Find(6);
    WkXYPoint* six = other.Current();
    EXPECT_EQ(c.InsertPoint(six), 0);
    EXPECT_EQ(other.Current(), nullptr);
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.LastX(), 6.0);
}

TEST(WkXY, PutBuildsJumps)
{
    struct Step {
        double x, y;
        // 1 means the value was discarded. 0 does not prove a change: it also comes back for a
        // repeated value or one inside an existing jump.
        int result;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Pt> points;
    };
    // The second value at an x splits the point into left and right. A third outside the jump goes
    // in as a plain point between them; later ones beyond the jump replace an end. After 5, 7 and
    // 9, the value 3 lowers the left end from 5 to 3 and leaves 9 and 7 alone.
    const Case cases[] = {
        {"same value twice", {{1, 5, 0}, {1, 5, 0}}, {{1, 5, 0}}},
        {"jump", {{1, 5, 0}, {1, 7, 0}}, {{1, 5, 1}, {1, 7, 2}}},
        {"third value between", {{1, 5, 0}, {1, 7, 0}, {1, 9, 0}}, {{1, 5, 1}, {1, 9, 0}, {1, 7, 2}}},
        {"fourth lowers the left value",
         {{1, 5, 0}, {1, 7, 0}, {1, 9, 0}, {1, 3, 0}},
         {{1, 3, 1}, {1, 9, 0}, {1, 7, 2}}},
        {"within the tolerance of the right value", {{1, 5, 0}, {1, 7, 0}, {1, 7.00005, 1}}, {{1, 5, 1}, {1, 7, 2}}},
        {"x within the tolerance", {{1, 5, 0}, {1.00005, 8, 0}}, {{1, 5, 1}, {1.00005, 8, 2}}},
        {"just beyond the tolerance in x", {{1, 5, 0}, {1.00015, 5.00005, 0}}, {{1, 5, 0}, {1.00015, 5.00005, 0}}},
        {"a value below an upward jump stays between, the jump widens around it",
         {{1, 5, 0}, {1, 7, 0}, {1, 4, 0}, {1, 8, 0}, {1, 6, 0}},
         {{1, 5, 1}, {1, 4, 0}, {1, 8, 2}}},
        {"downward jump widened", {{1, 7, 0}, {1, 5, 0}, {1, 7.5, 0}}, {{1, 7, 1}, {1, 7.5, 0}, {1, 5, 2}}},
    };
    for (const Case& k : cases) {
        WkXY c("c");
        for (const Step& s : k.steps)
            EXPECT_EQ(c.put(s.x, s.y), s.result) << k.what << " put " << s.y;
        // ExpectPoints reports only a point index, so the trace adds which case failed.
        SCOPED_TRACE(k.what);
        ExpectPoints(c, k.points);
    }
}

TEST(WkXY, PutWidensAroundAPlainPointBetween)
{
    // left 5, plain 9, right 7: a later value meets the plain point and
    // widens the jump around it.
    WkXY c("c");
    c.put(1, 5);
    c.put(1, 7);
    c.put(1, 9);
    EXPECT_EQ(c.put(1, 10), 0);  // L left 5, R right 7: 10 is above the upper R
    ExpectPoints(c, {{1, 5, 1}, {1, 9, 0}, {1, 10, 2}});
    // ExpectPoints leaves the cursor alone, so this still sees where put left it: on the right
    // point that now holds 10.
    EXPECT_EQ(c.Current()->GetY(), 10);
    EXPECT_EQ(c.put(1, 6), 0);  // between: nothing changes, the cursor is on L
    ExpectPoints(c, {{1, 5, 1}, {1, 9, 0}, {1, 10, 2}});
    EXPECT_EQ(c.Current()->GetFlags(), WKXY_LEFT);
}

TEST(WkXY, PutCursor)
{
    WkXY c("c");
    c.put(0, 0);
    c.put(1, 1);
    WkXYPoint* one = c.Current();
    c.put(2, 2);
    c.First();
    EXPECT_EQ(c.put(1, 1), 0);
    // A repeated value stores nothing new, but the cursor still moves to the point already there.
    EXPECT_EQ(c.Current(), one);
    // Builds the jump from 5 to 7 that the discarded value needs: 7.00005 lies within the
    // tolerance of its right end.
    c.put(3, 5);
    c.put(3, 7);
    c.First();
    WkXYPoint* first = c.Current();
    EXPECT_EQ(c.put(3, 7.00005), 1);  // discarded: the cursor comes back
    EXPECT_EQ(c.Current(), first);
}

TEST(WkXY, ValueAt)
{
    WkXY c("c");
    c.put(0, 0);
    c.put(2, 4);
    c.put(3, 5);
    c.put(3, 1);
    c.put(5, 1);
    // With side 0, a jump gives the mean of its two ends; a side flag picks one of them.
    struct Case {
        double x;
        uint16_t side;
        double value;
    };
    // The curve runs (0,0), (2,4), jumps at 3 from 5 to 1, and ends at (5,1). At 2.5 the value is
    // halfway between 4 and 5, and at 3 without a side it is (5 + 1) / 2 = 3. Beyond the ends, x
    // within the tolerance still gets the end value; farther out there is none.
    const Case cases[] = {
        {1, 0, 2.0},
        {-0.001, 0, DBL_MIN},
        {-0.00005, 0, 0.0},
        {0, WKXY_LEFT, DBL_MIN},  // left of a plain first point
        {0, WKXY_RIGHT, 0.0},
        {2.5, 0, 4.5},
        {3, WKXY_LEFT, 5.0},
        {3, WKXY_RIGHT, 1.0},
        {3, 0, 3.0},
        {3.00005, 0, 3.0},
        {4, 0, 1.0},
        {5.00005, 0, 1.0},
        {5, WKXY_RIGHT, DBL_MIN},  // right of a plain last point
        {5.001, 0, DBL_MIN},
    };
    // This comparison counts representable steps, so it still tells DBL_MIN, the smallest normal
    // positive double, from 0.0.
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(c.ValueAt(k.x, k.side), k.value) << k.x << " side " << k.side;

    WkXY empty;
    EXPECT_EQ(empty.ValueAt(0), DBL_MIN);
}

TEST(WkXY, ValuesBetweenPointsCloserThanTheToleranceAreTheMean)
{
    WkXY c("c", 0.01);
    c.AddPoint(0, 0);
    c.AddPoint(1, 2);
    c.AddPoint(1.005, 6, WKXY_RIGHT);
    c.AddPoint(2, 6);
    EXPECT_DOUBLE_EQ(c.ValueAt(1.0025), 2.0);  // Equal to the plain point
    // The left side follows the line from (0,0) to (1,2) slightly past its end: slope 2 gives
    // 2.005.
    EXPECT_DOUBLE_EQ(c.ValueAt(1.0025, WKXY_LEFT), 1.0025 * 2);
    // The right point at 1.005 is within the tolerance of 0.01 from 1.0 and so answers for it.
    EXPECT_DOUBLE_EQ(c.ValueAt(1.0, WKXY_RIGHT), 6.0);
}

TEST(WkXY, ExactValueAtAndFind)
{
    WkXY c("c");
    c.put(0, 1);
    c.put(1, 5);
    c.put(1, 7);
    // The side has to match a stored point: at the jump there is a left and a right point but no
    // plain one. Nothing is interpolated either, as x = 0.5 shows below.
    EXPECT_EQ(c.ExactValueAt(1, 0), DBL_MIN);
    EXPECT_EQ(c.ExactValueAt(1, WKXY_LEFT), 5);
    EXPECT_EQ(c.ExactValueAt(1.00005, WKXY_RIGHT), 7);
    EXPECT_EQ(c.ExactValueAt(0.5, 0), DBL_MIN);
    EXPECT_EQ(c.Find(0, 0), 1);
    EXPECT_EQ(c.Find(0, WKXY_LEFT), 0);
    EXPECT_EQ(c.Find(1, WKXY_RIGHT), 1);
}

TEST(WkXY, LookupsMoveTheCursorOnlyWhenTheyFindSomething)
{
    WkXY c("c");
    c.put(0, 0);
    c.put(1, 1);
    c.put(2, 4);
    // A known cursor position, against which the four failing lookups are checked.
    WkXYPoint* first = c.First();
    EXPECT_EQ(c.ValueAt(9), DBL_MIN);
    EXPECT_EQ(c.ExactValueAt(0.5), DBL_MIN);
    EXPECT_EQ(c.Find(7), 0);
    EXPECT_EQ(c.ValueAt(-1), DBL_MIN);
    EXPECT_EQ(c.Current(), first);
    EXPECT_DOUBLE_EQ(c.ValueAt(1.5), 2.5);
    // For an interpolated value the cursor goes to the point at the left end of the segment, here
    // x = 1 for 1.5.
    EXPECT_EQ(c.Current()->GetX(), 1.0);
    EXPECT_EQ(c.Find(2), 1);
    EXPECT_EQ(c.Current()->GetX(), 2.0);
    EXPECT_EQ(c.ExactValueAt(0), 0.0);
    EXPECT_EQ(c.Current(), first);
}

TEST(WkXY, Navigation)
{
    WkXY empty;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Last(), nullptr);
    // Without a point these return 0.0, not DBL_MIN, so the result alone cannot be told from a
    // point at x = 0.
    EXPECT_EQ(empty.FirstX(), 0.0);
    EXPECT_EQ(empty.LastX(), 0.0);
    EXPECT_EQ(empty.NextX(), 0.0);
    EXPECT_EQ(empty.PrevX(), 0.0);

    WkXY c("c");
    for (double x : {1.0, 2.0, 3.0})
        c.put(x, x);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.FirstX(), 1.0);
    EXPECT_EQ(c.LastX(), 3.0);
    // From a null cursor NextX starts at the front, and after running off the
    // end starts there again.
    c.put(9, 9);
    // Deleting the extra point at 9 is how the test gets a null cursor on a curve that still has
    // points.
    delete c.Last();
    ASSERT_EQ(c.Current(), nullptr);
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(c.NextX());
    // The 0 marks running off the end, which leaves the cursor null, so the next call starts again
    // at the first point.
    EXPECT_EQ(seen, std::vector<double>({1, 2, 3, 0, 1}));
    EXPECT_EQ(c.Current()->GetX(), 1.0);
    // The mirror image: stepping back from the first point gives 0.0 and a null cursor, from which
    // PrevX restarts at the last point.
    EXPECT_EQ(c.PrevX(), 0.0);
    EXPECT_EQ(c.Current(), nullptr);
    EXPECT_EQ(c.PrevX(), 3.0);
    EXPECT_EQ(c.PrevX(), 2.0);
}

TEST(WkXY, MaxAndMin)
{
    WkXY c("c");
    c.put(0, 1);
    c.put(1, 3);
    c.put(2, 3);
    c.put(3, 2);
    struct Case {
        bool max;
        double x1, x2;
        int count;
        double x, y;
    };
    // The count is how often the extreme occurs and x is its last place: 3 is reached at x = 1 and
    // 2, giving 2 and x = 2. Interval ends inside a segment are interpolated, so at 0.8 the value
    // is 1 + 0.8 * 2 = 2.6. The lower bound for everything is -DBL_MAX, since DBL_MIN is positive.
    const Case cases[] = {
        {true, -DBL_MAX, DBL_MAX, 2, 2, 3},
        {false, -DBL_MAX, DBL_MAX, 1, 0, 1},
        {true, 0.5, 0.8, 1, 0.8, 2.6},
        {false, 0.5, 0.8, 1, 0.5, 2.0},
        {true, -5, -1, 0, 0, 0},
        {true, 4, 9, 0, 0, 0},
        {false, 4, 9, 0, 0, 0},
        {true, 1, 1, 1, 1, 3},
        {false, 1.5, 3, 1, 3, 2},
        {true, 2, 1, 0, 0, 0},  // reversed interval holds nothing
    };
    for (const Case& k : cases) {
        // Values that no case expects, so an output left unwritten is noticed. Even with a count
        // of 0, both must be set to 0.
        double x = -7, y = -7;
        int n = k.max ? c.Max(x, y, k.x1, k.x2) : c.Min(x, y, k.x1, k.x2);
        EXPECT_EQ(n, k.count) << k.x1 << ".." << k.x2;
        EXPECT_DOUBLE_EQ(x, k.x) << k.x1 << ".." << k.x2;
        EXPECT_DOUBLE_EQ(y, k.y) << k.x1 << ".." << k.x2;
    }
    WkXY empty;
    double x = 5, y = 5;
    EXPECT_EQ(empty.Max(x, y, -DBL_MAX, DBL_MAX), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST(WkXY, MaxKeepsTheFirstValueWithinTheTolerance)
{
    WkXY c("c", 0.01);
    c.put(0, 5.0);
    c.put(1, 5.005);
    c.put(2, 4.0);
    double x, y;
    // The tolerance also applies to y: 5.005 is within 0.01 of 5.0 and counts as a second
    // occurrence. It moves x on to 1, while y keeps the first value.
    EXPECT_EQ(c.Max(x, y, -DBL_MAX, DBL_MAX), 2);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 5.0);
}

TEST(WkXY, DestroyingTheCurveDeletesItsPoints)
{
    auto* c = new WkXY("c");
    for (int i = 0; i < 50; ++i)
        c->put(i, i % 7);
    // Leaves the cursor on a point, so the destructor has to cope with a current point that is
    // itself being deleted.
    c->First();
    delete c;  // under the sanitizers: no leak, no use after free
}

}  // namespace
