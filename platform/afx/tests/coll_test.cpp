/*
 * Exercises the list, array and map collections through edits, iteration, calls that must fail and
 * archive round trips. The storing tests turn collections into a byte string with StoreBytes and,
 * except for the string maps, compare it with one spelled out by hand through Bytes. LoadBytes
 * then feeds such a string to other collections, whose Serialize calls must come in the order used
 * for storing. Objects created by loading are deleted by the tests themselves, while elements on
 * the stack must not be.
 */
#include "archive_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// GetNext returns the current element and moves pos on, and pos becomes null after the last one,
// which ends the loop. The cast is unchecked, so the list may hold only CTPoint elements.
template <class LIST>
std::vector<int> Values(const LIST& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(static_cast<CTPoint*>(list.GetNext(pos))->m_value);
    return out;
}

// Walks from tail to head, so a wrong backward link shows up even when Values gives the right
// order.
std::vector<int> ValuesBackwards(const CObList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetTailPosition(); pos;)
        out.push_back(static_cast<CTPoint*>(list.GetPrev(pos))->m_value);
    return out;
}

// Only CInvalidArgException counts as a hit. Another exception passes through and fails the
// calling test, and a normal return gives false.
template <class F>
bool ThrowsInvalidArg(F f)
{
    try {
        f();
    } catch (CInvalidArgException* e) {
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
        return true;
    }
    return false;
}

} // namespace

TEST(ObList, InsertFindAndRemoveKeepOrderAndOwnNothing)
{
    // Taken before the six points exist, so the later check for liveBefore + 6 shows that all of
    // them outlived their removal from the list.
    const int liveBefore = LiveCount::value();
    CTPoint p[6];
    for (int i = 0; i < 6; ++i)
        p[i].m_value = i;
    CObList list(10);
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(&p[2]);
    list.AddHead(&p[0]);
    // pos2 stays usable while neighbours are inserted around it. Inserting 4 and then 3 directly
    // after it gives 2, 3, 4, because the later insert lands closer to pos2.
    const POSITION pos2 = list.Find(&p[2]);
    list.InsertBefore(pos2, &p[1]);
    list.InsertAfter(pos2, &p[4]);
    list.InsertAfter(pos2, &p[3]);
    list.InsertAfter(nullptr, &p[5]); // null: at the tail
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetSize(), 6);

    EXPECT_EQ(list.GetAt(list.FindIndex(3)), &p[3]);
    // Six elements have the indexes 0 to 5, so 6 and -1 give a null position instead of an
    // exception.
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // Find after a start position.
    list.AddTail(&p[1]);
    // The list is now 0 1 2 3 4 5 1. The search from first starts behind that position, otherwise
    // it would return index 1 again instead of the tail.
    const POSITION first = list.Find(&p[1]);
    const POSITION second = list.Find(&p[1], first);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, list.GetTailPosition());
    EXPECT_EQ(list.Find(&p[1], second), nullptr);
    list.RemoveAt(second);

    // Removing while iterating, as the Parts do.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext moves pos to the following node before the current one is removed. Removing at
        // pos itself would destroy the node the loop needs next.
        const POSITION cur = pos;
        if (static_cast<CTPoint*>(list.GetNext(pos))->m_value % 2)
            list.RemoveAt(cur);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list.RemoveHead(), &p[0]);
    EXPECT_EQ(list.RemoveTail(), &p[4]);
    EXPECT_EQ(list.GetHead(), &p[2]);
    EXPECT_EQ(list.GetTail(), &p[2]);
    // SetAt swaps the pointer in the node, so the one-element list changes from 2 to 5 without a
    // new node.
    list.SetAt(list.GetHeadPosition(), &p[5]);
    EXPECT_EQ(list.GetHead(), &p[5]);

    // Appending a list, also the list to itself.
    CObList other;
    other.AddTail(&p[1]);
    list.AddTail(&other);
    // The source grows while it is being appended, so the copy has to stop after the original two
    // elements: 5 1 becomes 5 1 5 1. Running on to the moving tail would never end.
    list.AddTail(&list);
    EXPECT_EQ(Values(list), (std::vector<int>{5, 1, 5, 1}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(LiveCount::value(), liveBefore + 6); // nothing was deleted

    // Calls that name nothing.
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetTail(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(nullptr); }));
    // GetNext changes its argument, so it needs a named variable rather than a literal null.
    EXPECT_TRUE(ThrowsInvalidArg([&] { POSITION none = nullptr; list.GetNext(none); }));
}

TEST(ObList, TypedListsCastTheirElements)
{
    CTypedPtrList<CObList, CTPoint*> points;
    CTPoint a(1), b(2);
    points.AddTail(&a);
    points.AddHead(&b);
    // AddHead put b in front of a, hence 2 before 1. The results are used as CTPoint pointers
    // without a cast.
    POSITION pos = points.GetHeadPosition();
    EXPECT_EQ(points.GetNext(pos)->m_value, 2);
    EXPECT_EQ(points.GetNext(pos)->m_value, 1);
    EXPECT_EQ(points.Find(&a), points.GetTailPosition());
    EXPECT_EQ(points.RemoveHead(), &b);

    CTypedPtrList<CPtrList, int*> ints;
    int x = 5;
    ints.AddTail(&x);
    EXPECT_EQ(*ints.GetHead(), 5);
}

TEST(ObList, SerializeWritesCountThenReferencesAndLoadingAppends)
{
    CTPoint a(1), b(2);
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&a);
    const std::string got = StoreBytes([&](CArchive& ar) { list.Serialize(ar); });
    // Classes and objects share one numbering: the class takes 1, a takes 2 and b takes 3. So b is
    // written with 0x8001, the class tag bit plus 1, and the second a is only the reference 2
    // without its value.
    EXPECT_EQ(got, Bytes().w(3).cls("CTPoint", 1).d(1).w(0x8001).d(2).w(2).s);

    LoadBytes(got, [](CArchive& ar) {
        CTypedPtrList<CObList, CTPoint*> back;
        // An element already in the list shows that loading appends: 0 stays in front of the
        // loaded 1, 2, 1.
        CTPoint existing(0);
        back.AddTail(&existing);
        back.Serialize(ar);
        ASSERT_EQ(back.GetCount(), 4);
        EXPECT_EQ(Values(back), (std::vector<int>{0, 1, 2, 1}));
        EXPECT_EQ(back.GetAt(back.FindIndex(1)), back.GetAt(back.FindIndex(3)));
        // Indexes 1 and 3 are the same object, so it is deleted once. Index 0 lives on the stack
        // and is left alone.
        delete back.GetAt(back.FindIndex(1));
        delete back.GetAt(back.FindIndex(2));
    });

    // A list stored by pointer carries its own class record.
    CObList* owned = new CObList;
    const std::string asObject = StoreBytes([&](CArchive& ar) { ar << owned; });
    EXPECT_EQ(asObject, Bytes().cls("CObList", 0).w(0).s);
    LoadBytes(asObject, [](CArchive& ar) {
        CObList* p;
        ar >> p;
        EXPECT_TRUE(p->IsEmpty());
        delete p;
    });
    delete owned;
}

TEST(StringCollections, SerializeAsCountAndStrings)
{
    CStringList list(10);
    list.AddTail("Länge");
    list.AddTail(CString(""));
    list.AddHead("a");
    const std::string got = StoreBytes([&](CArchive& ar) { list.Serialize(ar); });
    // The ä is two bytes in memory but one in the archive, so the length byte is 5. An empty
    // string is just a zero length byte.
    EXPECT_EQ(got, Bytes().w(3).b(1).raw("a").b(5).raw("L\xE4nge").b(0).s);
    EXPECT_NE(list.Find("Länge"), nullptr);

    CStringArray array;
    array.Add("x");
    array.Add("yz");
    const std::string arr = StoreBytes([&](CArchive& ar) { array.Serialize(ar); });
    EXPECT_EQ(arr, Bytes().w(2).b(1).raw("x").b(2).raw("yz").s);

    // Both records sit in one stream, so the array loads correctly only if the list consumed
    // exactly its own bytes.
    LoadBytes(got + arr, [](CArchive& ar) {
        CStringList l;
        l.AddTail("old");
        l.Serialize(ar);
        EXPECT_EQ(l.GetCount(), 4);
        // The list holds old, a, Länge and the empty string, which puts Länge at index 2.
        EXPECT_EQ(l.GetAt(l.FindIndex(2)), "Länge");
        CStringArray a;
        a.Add("old");
        a.Serialize(ar); // arrays are replaced
        ASSERT_EQ(a.GetSize(), 2);
        EXPECT_EQ(a[1], "yz");
    });
}

TEST(Arrays, EditingOperations)
{
    CArray<int, int> a;
    a.SetSize(3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[2], 0);
    for (int i = 0; i < 3; ++i)
        a[i] = i * 10; // 0 10 20
    a.InsertAt(1, 5, 2);   // 0 5 5 10 20
    a.RemoveAt(2);         // 0 5 10 20
    a.SetAtGrow(6, 60);    // 0 5 10 20 0 0 60
    a.InsertAt(9, 90);     // ... 0 0 90
    // The array had 7 elements before the insert at 9, so slots 7 and 8 were filled with zero and
    // the size became 10. Add therefore returns index 10.
    EXPECT_EQ(a.Add(a[0]), 10);
    EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + a.GetSize()),
              (std::vector<int>{0, 5, 10, 20, 0, 0, 60, 0, 0, 90, 0}));
    CArray<int, int> b;
    b.Copy(a);
    // Append returns the index of the first appended element, which is the old size 11.
    EXPECT_EQ(b.Append(a), 11);
    EXPECT_EQ(b.GetCount(), 22);
    EXPECT_EQ(b.GetUpperBound(), 21);
    b.RemoveAt(0, 22);
    EXPECT_TRUE(b.IsEmpty());

    // The 11 elements have the indexes 0 to 10. RemoveAt(10, 2) starts inside the array but would
    // end past it, and that must throw too.
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(11); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetAt(-1, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(10, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetSize(-1); }));

    CTypedPtrArray<CObArray, CTPoint*> points;
    CTPoint p(3);
    points.Add(&p);
    EXPECT_EQ(points[0]->m_value, 3);
    points[0] = nullptr;
    EXPECT_EQ(points.GetAt(0), nullptr);
}

TEST(Arrays, SerializePlainValuesAsBytes)
{
    CArray<double, double> d;
    d.Add(1.0);
    d.Add(-0.5);
    CByteArray bytes;
    bytes.Add(1);
    bytes.Add(0xFF);
    CWordArray words;
    words.Add(0x1234);
    CDWordArray dwords;
    dwords.Add(0xCAFEBABE);
    CArray<CPoint, CPoint> pts;
    pts.Add(CPoint(1, 2));
    const std::string got = StoreBytes([&](CArchive& ar) {
        d.Serialize(ar);
        bytes.Serialize(ar);
        words.Serialize(ar);
        dwords.Serialize(ar);
        pts.Serialize(ar);
    });
    // Each array starts with a 16-bit count. A double is stored low half first: 1.0 is
    // 0x3FF0000000000000, hence 0 and then 0x3FF00000.
    EXPECT_EQ(got, Bytes()
                       .w(2).d(0).d(0x3FF00000).d(0).d(0xBFE00000)
                       .w(2).b(1).b(0xFF)
                       .w(1).w(0x1234)
                       .w(1).d(0xCAFEBABE)
                       .w(1).d(1).d(2)
                       .s);
    LoadBytes(got, [](CArchive& ar) {
        CArray<double, double> d2;
        CByteArray b2;
        CWordArray w2;
        CDWordArray dw2;
        CArray<CPoint, CPoint> p2;
        d2.Serialize(ar);
        b2.Serialize(ar);
        w2.Serialize(ar);
        dw2.Serialize(ar);
        p2.Serialize(ar);
        EXPECT_EQ(d2[1], -0.5);
        EXPECT_EQ(b2[1], 0xFF);
        EXPECT_EQ(w2[0], 0x1234);
        EXPECT_EQ(dw2[0], 0xCAFEBABE);
        EXPECT_EQ(p2[0], CPoint(1, 2));
    });

    CObArray obs;
    CTPoint a(4);
    obs.Add(&a);
    obs.Add(&a);
    const std::string ob = StoreBytes([&](CArchive& ar) { obs.Serialize(ar); });
    EXPECT_EQ(ob, Bytes().w(2).cls("CTPoint", 1).d(4).w(2).s);
}

TEST(Maps, LookupSetRemoveAndIterate)
{
    CMap<int, int, CString, const CString&> m;
    m.InitHashTable(17);
    // If the table stays at 17 slots, 1000 keys put at least 59 into one of them, so lookups have
    // to cope with many collisions.
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    for (int i = 0; i < 1000; ++i)
        m.SetAt(i, CString(std::to_string(i)));
    m[5] = "fünf";
    EXPECT_EQ(m.GetCount(), 1000);
    CString v;
    EXPECT_TRUE(m.Lookup(5, v));
    EXPECT_EQ(v, "fünf");
    EXPECT_FALSE(m.Lookup(1000, v));
    EXPECT_TRUE(m.RemoveKey(7));
    EXPECT_FALSE(m.RemoveKey(7));
    // The subscript inserts a missing key. With key 7 removed and 2000 added, the count is back at
    // 1000 for the check below.
    EXPECT_EQ(m[2000], ""); // inserted empty
    std::map<int, CString> seen;
    for (POSITION pos = m.GetStartPosition(); pos;) {
        int k;
        CString s;
        m.GetNextAssoc(pos, k, s);
        // emplace reports false for a key seen before, so this proves that the iteration visits no
        // key twice. The order of visits is not tested.
        EXPECT_TRUE(seen.emplace(k, s).second) << k;
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(seen.count(7), 0u);
    EXPECT_EQ(seen[999], "999");
    m.RemoveAll();
    EXPECT_EQ(m.GetStartPosition(), nullptr);

    CMapStringToPtr byName;
    int x;
    byName.SetAt("Balken", &x);
    void* p = nullptr;
    EXPECT_TRUE(byName.Lookup(CString("Balken"), p));
    EXPECT_EQ(p, &x);
    EXPECT_FALSE(byName.Lookup("balken", p)); // case-sensitive

    CMapPtrToPtr ptrs;
    // The stored value is the address of p itself, and the Lookup below writes that address into
    // p.
    ptrs[&x] = &p;
    EXPECT_TRUE(ptrs.Lookup(&x, p));
    CMapWordToPtr words;
    words[3] = &x;
    CMapPtrToWord toWord;
    toWord[&x] = 9;
    WORD w = 0;
    EXPECT_TRUE(toWord.Lookup(&x, w));
    EXPECT_EQ(w, 9);
}

TEST(Maps, StringMapsRoundTrip)
{
    CMapStringToString m;
    m["Länge"] = "5 m";
    m["Höhe"] = "3 m";
    CTPoint a(1);
    CMapStringToOb obs;
    obs["a"] = &a;
    // Only the reloaded content is checked, not the bytes, so the test does not depend on the
    // order in which a map writes its entries.
    const std::string got = StoreBytes([&](CArchive& ar) {
        m.Serialize(ar);
        obs.Serialize(ar);
    });
    LoadBytes(got, [](CArchive& ar) {
        CMapStringToString m2;
        m2.Serialize(ar);
        CString v;
        EXPECT_EQ(m2.GetCount(), 2);
        EXPECT_TRUE(m2.Lookup("Höhe", v));
        EXPECT_EQ(v, "3 m");
        CMapStringToOb o2;
        o2.Serialize(ar);
        CObject* p = nullptr;
        ASSERT_TRUE(o2.Lookup("a", p));
        EXPECT_EQ(static_cast<CTPoint*>(p)->m_value, 1);
        delete p;
    });
}
