/*
 * Checks an owning, doubly linked list and its sorted insertion through what can be seen from
 * outside: the order read forwards and backwards, the count, and which elements get deleted. Most
 * tests build a list from heap elements with Fill or Append and then read it back with Numbers and
 * NumbersBackwards. The list deletes whatever is still linked into it, so elements on the stack
 * serve only as search keys or loose elements. The last test covers a second list that holds
 * pointers to objects without owning them.
 */
#include "curves/wklist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Counts its destructions, to see what the list deletes.
struct Counted : NumberedItem {
    // A null counter is allowed and simply counts nothing.
    explicit Counted(int n, int* deaths = nullptr) : NumberedItem(n), deaths(deaths) {}
    ~Counted() override
    {
        if (deaths)
            ++*deaths;
    }
    // Not owned. The destructor writes through it, so the counter must outlive the item.
    int* deaths;
};

// Records every predicate call, to check which tests the list makes.
struct Probe : NumberedItem {
    explicit Probe(int n) : NumberedItem(n) {}
    // Each predicate notes its sign and then defers to the base class, so recording does not
    // change where the list puts the element.
    bool Less(const WkSortElem& o) const override { calls.push_back('<'); return NumberedItem::Less(o); }
    bool Greater(const WkSortElem& o) const override { calls.push_back('>'); return NumberedItem::Greater(o); }
    bool Equal(const WkSortElem& o) const override
    {
        calls.push_back('=');
        // The cast holds because lists searched with a Probe contain nothing but NumberedItem and
        // types derived from it.
        equalAsked.push_back(static_cast<const NumberedItem&>(o).number);
        return NumberedItem::Equal(o);
    }
    // Mutable because the predicates that write to it are const.
    mutable std::string calls;
    mutable std::vector<int> equalAsked;
};

// Walks the Next links until null. The unchecked cast needs a list that holds only NumberedItem
// elements.
std::vector<int> Numbers(const WkList& list)
{
    std::vector<int> out;
    for (WkListElem* e = list.First(); e; e = e->Next())
        out.push_back(static_cast<NumberedItem*>(e)->number);
    return out;
}

// Follows the Prev links instead, so a broken back link shows up that a forward walk would miss.
std::vector<int> NumbersBackwards(const WkList& list)
{
    std::vector<int> out;
    for (WkListElem* e = list.Last(); e; e = e->Prev())
        out.push_back(static_cast<NumberedItem*>(e)->number);
    return out;
}

// The result of InsertSorted is dropped, so the numbers must be distinct and new to the list: a
// refused element stays with the caller and would leak here.
void Fill(WkList& list, const std::vector<int>& numbers)
{
    for (int n : numbers)
        list.InsertSorted(new NumberedItem(n));
}

TEST(WkList, EmptyList)
{
    WkList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    NumberedItem probe(3);
    EXPECT_EQ(list.Locate(&probe), nullptr);
    EXPECT_FALSE(list.Contains(&probe));
    // Insertion into an empty list has no neighbour to compare with, so it is tried separately.
    EXPECT_TRUE(list.InsertSorted(new NumberedItem(3)));
    EXPECT_EQ(Numbers(list), std::vector<int>({3}));
}

TEST(WkList, SortedInsertionInAnyOrder)
{
    // Ascending order grows the list at its end, descending order at its front; the two mixed
    // orders also hit inner gaps.
    const std::vector<std::vector<int>> orders = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {9, 8, 7, 6, 5, 4, 3, 2, 1},
        {5, 1, 9, 3, 7, 2, 8, 4, 6},
        {2, 8, 4, 6, 1, 9, 5, 3, 7},
    };
    for (const auto& order : orders) {
        WkList list;
        Fill(list, order);
        EXPECT_EQ(Numbers(list), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(NumbersBackwards(list), std::vector<int>({9, 8, 7, 6, 5, 4, 3, 2, 1}));
        EXPECT_EQ(list.Count(), 9);
    }
}

TEST(WkList, DuplicatesAreRefusedAndStayWithTheCaller)
{
    WkList list;
    Fill(list, {10, 20, 30, 40, 50, 60});
    // Every position is tried, so a duplicate of the first, of the last and of each inner element
    // must be noticed.
    for (int n : {10, 20, 30, 40, 50, 60}) {
        int deaths = 0;
        auto* dup = new Counted(n, &deaths);
        EXPECT_FALSE(list.InsertSorted(dup)) << n;
        EXPECT_EQ(deaths, 0);
        // No neighbour after the refusal means the element was never left half linked, so the
        // delete below cannot disturb the list.
        EXPECT_EQ(dup->Next(), nullptr);
        delete dup;
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(list.Count(), 6);
    }
    NumberedItem probe(40);
    EXPECT_EQ(static_cast<NumberedItem*>(list.Locate(&probe))->number, 40);
}

TEST(WkList, EndsAreInsertedWithoutEqualityTest)
{
    WkList list;
    Fill(list, {5, 6, 7});
    auto* after = new Probe(8);
    EXPECT_TRUE(list.InsertSorted(after));
    // One successful Greater is enough to make 8 the new last element.
    EXPECT_EQ(after->calls, ">");
    auto* before = new Probe(1);
    EXPECT_TRUE(list.InsertSorted(before));
    // For 1 the Greater fails and the Less that follows succeeds, which makes it the new first
    // element without any search in between.
    EXPECT_EQ(before->calls, "><");
    EXPECT_EQ(Numbers(list), std::vector<int>({1, 5, 6, 7, 8}));
}

TEST(WkList, BetweenTwoElementsBothAreTestedForEquality)
{
    WkList list;
    Fill(list, {1, 9});
    auto* mid = new Probe(5);
    EXPECT_TRUE(list.InsertSorted(mid));
    // Either neighbour could be the duplicate, so both are asked, the lower one first.
    EXPECT_EQ(mid->equalAsked, std::vector<int>({1, 9}));
    EXPECT_EQ(Numbers(list), std::vector<int>({1, 5, 9}));
}

TEST(WkList, PredicatesAreAskedLogarithmicallyOften)
{
    WkList list;
    // Append does not sort. The numbers have to be appended in ascending order for Locate to work
    // on the list afterwards.
    for (int n = 0; n < 256; ++n)
        list.Append(new NumberedItem(2 * n));
    // The list holds even numbers only, so 201 equals none of them and the search must settle on
    // 200, the greatest element below it.
    Probe probe(201);
    EXPECT_EQ(static_cast<NumberedItem*>(list.Locate(&probe))->number, 200);
    // Halving 256 elements takes 8 steps, and the limit leaves a few calls for the ends. A walk
    // from either end would need about a hundred or more.
    EXPECT_LE(probe.calls.size(), 12u);
}

TEST(WkList, LocateAndInsertFindEveryPlaceInShortAndLongLists)
{
    // Around the length up to which the bisection keeps its elements at hand.
    for (int length : {1, 2, 3, 63, 64, 65, 66, 130}) {
        WkList list;
        for (int n = 0; n < length; ++n)
            list.Append(new NumberedItem(2 * n));
        // Runs from one below the first element to two above the last, so each element, each gap
        // and both outsides are asked for.
        for (int asked = -1; asked <= 2 * length; ++asked) {
            NumberedItem probe(asked);
            auto* found = static_cast<NumberedItem*>(list.Locate(&probe));
            if (asked < 0) {
                EXPECT_EQ(found, nullptr) << length << " " << asked;
                continue;
            }
            ASSERT_NE(found, nullptr) << length << " " << asked;
            // The expected answer is the greatest even number not above the one asked, capped at
            // the last element. With length 3 the list is 0, 2, 4: asking 3 gives 3 / 2 * 2 = 2,
            // and asking 6 is first cut to 4.
            EXPECT_EQ(found->number, std::min(asked, 2 * (length - 1)) / 2 * 2) << length << " " << asked;
        }
        // The first odd number goes behind the last element; each later one falls into a gap
        // between two even numbers.
        for (int n = length - 1; n >= 0; --n)
            ASSERT_TRUE(list.InsertSorted(new NumberedItem(2 * n + 1))) << length << " " << n;
        std::vector<int> all(static_cast<size_t>(2 * length));
        for (int n = 0; n < 2 * length; ++n)
            all[static_cast<size_t>(n)] = n;
        EXPECT_EQ(Numbers(list), all) << length;
        // The list now holds 0 to 2 * length - 1 without gaps, so each of these is a duplicate and
        // has to be deleted here.
        for (int n = 0; n < 2 * length; ++n) {
            auto* twice = new NumberedItem(n);
            EXPECT_FALSE(list.InsertSorted(twice)) << length << " " << n;
            delete twice;
        }
    }
}

TEST(WkList, Locate)
{
    WkList list;
    Fill(list, {-4, 0, 3, 8, 12});
    struct Case {
        int asked;
        int found;  // INT32_MIN: none
    };
    // Locate yields the greatest element not above the key: 7 lies between 3 and 8 and gives 3,
    // 100 gives the last element 12, and -5 lies below all and gives null.
    const Case cases[] = {
        {-5, INT32_MIN}, {-4, -4}, {-1, -4}, {0, 0}, {2, 0}, {3, 3},
        {7, 3}, {8, 8}, {11, 8}, {12, 12}, {100, 12},
    };
    for (const Case& c : cases) {
        NumberedItem probe(c.asked);
        WkSortElem* found = list.Locate(&probe);
        if (c.found == INT32_MIN) {
            EXPECT_EQ(found, nullptr) << c.asked;
        } else {
            ASSERT_NE(found, nullptr) << c.asked;
            EXPECT_EQ(static_cast<NumberedItem*>(found)->number, c.found) << c.asked;
        }
        // Locate also returns a lower neighbour, so a result alone does not prove that the key is
        // present; Contains is true only on an exact match.
        EXPECT_EQ(list.Contains(&probe), c.found == c.asked) << c.asked;
    }
}

TEST(WkList, NumberedItemsOrderBySignedNumber)
{
    NumberedItem minus(-1), zero, plus(1);
    EXPECT_EQ(zero.number, 0);
    EXPECT_TRUE(minus.Less(zero));
    EXPECT_FALSE(zero.Less(minus));
    EXPECT_TRUE(plus.Greater(minus));
    EXPECT_TRUE(zero.Equal(NumberedItem(0)));
    WkList list;
    // The extremes of a 32-bit int would expose a comparison by subtraction, which overflows. The
    // lowest value is written as a difference because 2147483648 does not fit into an int.
    Fill(list, {0, -1, 2147483647, -2147483647 - 1});
    EXPECT_EQ(Numbers(list), std::vector<int>({-2147483647 - 1, -1, 0, 2147483647}));
}

TEST(WkList, DeletingAnElementUnlinksIt)
{
    WkList list;
    Fill(list, {1, 2, 3, 4});
    // This order removes the first element, then an inner one (3 from 2, 3, 4), then the last, and
    // finally the only one left.
    for (int victim : {1, 3, 4, 2}) {
        NumberedItem probe(victim);
        WkSortElem* e = list.Locate(&probe);
        int before = list.Count();
        // Deleting is all the caller does; the element takes itself out of the list.
        delete e;
        EXPECT_EQ(list.Count(), before - 1);
        EXPECT_FALSE(list.Contains(&probe));
        // Walking both ways still gives the same elements.
        std::vector<int> back = NumbersBackwards(list);
        std::vector<int> fwd = Numbers(list);
        EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), fwd);
    }
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
}

TEST(WkList, EndsAndUnlinkedElementsHaveNoNeighbours)
{
    WkList list;
    Fill(list, {1, 2});
    EXPECT_EQ(list.First()->Prev(), nullptr);
    EXPECT_EQ(list.Last()->Next(), nullptr);
    NumberedItem loose(5);
    EXPECT_EQ(loose.Next(), nullptr);
    EXPECT_EQ(loose.Prev(), nullptr);
    // A loose element is a ring of one, linked to itself, and Next() reports that as null.
    EXPECT_EQ(loose.next, &loose);
    // Copying takes over the number but not the links, otherwise the copy would point into a list
    // that does not know it.
    NumberedItem copy(*static_cast<NumberedItem*>(list.First()));
    EXPECT_EQ(copy.Next(), nullptr);
    EXPECT_EQ(copy.number, 1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(WkList, ClearAndDestructionDeleteEveryElement)
{
    // Declared outside the block so that it can still be read after the list's destructor has run.
    int deaths = 0;
    {
        WkList list;
        for (int n = 0; n < 5; ++n)
            list.Append(new Counted(n, &deaths));
        list.Clear();
        EXPECT_EQ(deaths, 5);
        EXPECT_EQ(list.Count(), 0);
        for (int n = 0; n < 3; ++n)
            list.Append(new Counted(n, &deaths));
        EXPECT_EQ(Numbers(list), std::vector<int>({0, 1, 2}));
    }
    // Five deletions by Clear and three by the destructor.
    EXPECT_EQ(deaths, 8);
}

TEST(WkList, InsertAfterAndBeforeReturnTheFormerNeighbour)
{
    WkList list;
    auto* a = new NumberedItem(1);
    auto* c = new NumberedItem(3);
    list.Append(a);
    list.Append(c);
    auto* b = new NumberedItem(2);
    // The return value is the element that used to follow a. Null, as in the two insertions below,
    // means that there was none on that side.
    EXPECT_EQ(a->InsertAfter(b), c);
    auto* z = new NumberedItem(0);
    EXPECT_EQ(a->InsertBefore(z), nullptr);
    auto* d = new NumberedItem(4);
    EXPECT_EQ(c->InsertAfter(d), nullptr);
    EXPECT_EQ(Numbers(list), std::vector<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(NumbersBackwards(list), std::vector<int>({4, 3, 2, 1, 0}));
}

TEST(WkList, InsertingALinkedElementMovesItsRun)
{
    WkList from, to;
    Fill(from, {1, 2, 3, 4});
    Fill(to, {10, 20});
    NumberedItem probe(3);
    WkListElem* three = from.Locate(&probe);
    // Inserting 3 takes along everything behind it, so 3 and 4 leave together and the source list
    // must close with 2 as its new last element.
    to.First()->InsertAfter(three);
    EXPECT_EQ(Numbers(from), std::vector<int>({1, 2}));
    EXPECT_EQ(NumbersBackwards(from), std::vector<int>({2, 1}));
    EXPECT_EQ(Numbers(to), std::vector<int>({10, 3, 4, 20}));
    EXPECT_EQ(NumbersBackwards(to), std::vector<int>({20, 4, 3, 10}));

    // A ring of loose elements goes in whole, in ring order.
    auto* r1 = new NumberedItem(7);
    auto* r2 = new NumberedItem(8);
    auto* r3 = new NumberedItem(9);
    r1->InsertAfter(r2);
    r2->InsertAfter(r3);
    to.Last()->InsertAfter(r1);
    EXPECT_EQ(Numbers(to), std::vector<int>({10, 3, 4, 20, 7, 8, 9}));
    EXPECT_EQ(NumbersBackwards(to), std::vector<int>({9, 8, 7, 20, 4, 3, 10}));

    // An element cannot be moved into its own run.
    WkListElem* four = to.First()->Next()->Next();
    // The run starting at the first element contains the very element it should follow. The call
    // returns null and leaves all seven elements linked.
    EXPECT_EQ(four->InsertAfter(to.First()), nullptr);
    EXPECT_EQ(to.Count(), 7);
}

TEST(WkList, SortedInsertionTakesALinkedElementOutAlone)
{
    WkList from, to;
    Fill(from, {1, 5, 9});
    Fill(to, {2, 6});
    NumberedItem probe(5);
    // Unlike InsertAfter, this takes only 5 and leaves 9 behind; a whole run could break the order
    // of the target.
    EXPECT_TRUE(to.InsertSorted(from.Locate(&probe)));
    EXPECT_EQ(Numbers(from), std::vector<int>({1, 9}));
    EXPECT_EQ(Numbers(to), std::vector<int>({2, 5, 6}));
    EXPECT_EQ(NumbersBackwards(to), std::vector<int>({6, 5, 2}));
    // Re-inserting an element of the same list puts it back in place.
    NumberedItem nine(9);
    auto* e = static_cast<NumberedItem*>(from.Locate(&nine));
    // Changing the key of a linked element leaves the list out of order, here 1, 0, until
    // InsertSorted places the element again.
    e->number = 0;
    EXPECT_TRUE(from.InsertSorted(e));
    EXPECT_EQ(Numbers(from), std::vector<int>({0, 1}));
}

TEST(WkList, Dump)
{
    WkList list;
    Fill(list, {1, 2});
    char* buf = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buf, &size);
    ASSERT_NE(out, nullptr);
    list.Dump(out);
    // The stream must be closed before buf and size are read, since only a flush or close brings
    // them up to date. The buffer is then the caller's to free.
    std::fclose(out);
    std::string text(buf, size);
    std::free(buf);
    EXPECT_EQ(text.rfind("Adresse Listenkopf: ", 0), 0u);
    size_t lines = 0, elems = 0;
    for (size_t pos = 0; (pos = text.find('\n', pos)) != std::string::npos; ++pos)
        ++lines;
    for (size_t pos = 0; (pos = text.find("Adresse Listenelement: ", pos)) != std::string::npos; ++pos)
        ++elems;
    // One line for the head, one for each of the two elements and one for the end.
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(elems, 2u);
    EXPECT_NE(text.find("Adresse Listenende: "), std::string::npos);
}

TEST(PtrList, FindAndClearLeaveTheObjectsAlone)
{
    int deaths = 0;
    Counted x(1, &deaths), y(2, &deaths);
    PtrList list;
    PtrListItem* first = list.Append(&x);
    list.Append(&y);
    // The same object may be listed twice; Find then returns the earlier entry.
    PtrListItem* second = list.Append(&x);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Find(&x), first);
    EXPECT_NE(list.Find(&x), second);
    EXPECT_EQ(list.Find(&y)->pointer, &y);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.First()->Next()->pointer, &y);
    // Objects that are list elements themselves are referred to, not linked.
    EXPECT_EQ(x.Next(), nullptr);
    EXPECT_EQ(x.next, &x);
    // Only the entries go. The objects live on the stack, so a list that deleted them would be an
    // error, and the counter would show it.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(deaths, 0);
}

}  // namespace
