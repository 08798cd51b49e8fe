/*
 * Pins the archive's byte format. Most tests store values through StoreBytes, compare the result
 * with bytes built by hand, then read those bytes back through LoadBytes; a few start from bytes
 * the current classes would not write, such as older schema numbers and wide strings. The object
 * tests depend on the map index, a single counter from 1 that classes and objects share in the
 * order they are met, with 0 for null. Objects made by a read belong to the test, which deletes
 * them inside its callback.
 */
#include "archive_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

} // namespace

// ------------------------------------------------------------ primitives

TEST(ArchiveFormat, PrimitivesAreLittleEndianWithoutPadding)
{
    const std::string got = StoreBytes([](CArchive& ar) {
        ar << BYTE(0xAB) << 'x' << true << false << WORD(0x1234) << short(-2) << int(-3) << 0x89ABCDEFu
           << 1.5f << -2.0 << LONGLONG(-4) << ULONGLONG(0x0102030405060708ull);
        ar << CPoint(1, -1) << CSize(2, 3) << CRect(10, 20, 30, 40) << LONG(7) << DWORD(8) << COLORREF(RGB(1, 2, 3));
    });
    Bytes e;
    // Negative values are stored in two's complement at their own width: short(-2) is 0xFFFE in
    // two bytes, int(-3) is 0xFFFFFFFD in four. A char and a bool take one byte each.
    e.b(0xAB).b('x').b(1).b(0).w(0x1234).w(0xFFFE).d(0xFFFFFFFDul).d(0x89ABCDEFul);
    e.d(0x3FC00000ul);                                   // 1.5f
    // The low half of a double comes first: -2.0 is 0xC000000000000000, so four zero bytes stand
    // before 0xC0000000.
    e.d(0).d(0xC0000000ul);                              // -2.0
    e.d(0xFFFFFFFCul).d(0xFFFFFFFFul).d(0x05060708ul).d(0x01020304ul);
    // Points, sizes and rectangles are bare runs of 32-bit members. RGB keeps red in the lowest
    // byte, so RGB(1, 2, 3) is 0x030201 and its bytes run 01 02 03 00.
    e.d(1).d(0xFFFFFFFFul).d(2).d(3).d(10).d(20).d(30).d(40).d(7).d(8).d(0x030201);
    EXPECT_EQ(got, e.s);

    LoadBytes(got, [](CArchive& ar) {
        BYTE b; char c; bool t, f; WORD w; short s; int i; unsigned u; float fl; double db;
        LONGLONG ll; ULONGLONG ull; CPoint p; CSize sz; CRect r; LONG l; DWORD dw; COLORREF col;
        ar >> b >> c >> t >> f >> w >> s >> i >> u >> fl >> db >> ll >> ull >> p >> sz >> r >> l >> dw >> col;
        EXPECT_EQ(b, 0xAB); EXPECT_EQ(c, 'x'); EXPECT_TRUE(t); EXPECT_FALSE(f);
        EXPECT_EQ(w, 0x1234); EXPECT_EQ(s, -2); EXPECT_EQ(i, -3); EXPECT_EQ(u, 0x89ABCDEFu);
        EXPECT_EQ(fl, 1.5f); EXPECT_EQ(db, -2.0); EXPECT_EQ(ll, -4); EXPECT_EQ(ull, 0x0102030405060708ull);
        EXPECT_EQ(p, CPoint(1, -1)); EXPECT_EQ(sz, CSize(2, 3)); EXPECT_EQ(r, CRect(10, 20, 30, 40));
        EXPECT_EQ(l, 7); EXPECT_EQ(dw, 8u); EXPECT_EQ(col, RGB(1, 2, 3));
        // Nothing may remain: a read narrower than its write would leave bytes here.
        EXPECT_TRUE(ar.IsBufferEmpty());
    });
}

TEST(ArchiveFormat, RawPartialBlocksAndSmallBuffers)
{
    // Buffer sizes must not change a byte, also when blocks straddle them.
    std::string block;
    // 7 is odd, so the pattern passes through all 256 byte values before it repeats, and a lost or
    // shifted piece of the block shows in the comparison.
    for (int i = 0; i < 10000; ++i)
        block += static_cast<char>(i * 7);
    // The stored data is 4 + 10000 + 4 bytes, so it overruns the first three sizes and fits whole
    // in the last.
    for (int bufSize : {1, 16, 4096, 100000}) {
        const std::string got = StoreBytes(
            [&](CArchive& ar) {
                ar << int(1);
                ar.Write(block.data(), static_cast<UINT>(block.size()));
                ar << CString("end");
            },
            bufSize);
        // Write adds no length of its own: the block follows the int directly, while the CString
        // brings its length byte 3.
        EXPECT_EQ(got, Bytes().d(1).raw(block).b(3).raw("end").s) << bufSize;
        LoadBytes(
            got,
            [&](CArchive& ar) {
                int one;
                ar >> one;
                std::string back(block.size() + 10, '\0');
                // The block is read as 4 and then 9996 bytes, so the second, large read starts in
                // the middle of the data.
                EXPECT_EQ(ar.Read(back.data(), 4), 4u);
                EXPECT_EQ(ar.Read(back.data() + 4, static_cast<UINT>(block.size() - 4)), block.size() - 4);
                back.resize(block.size());
                EXPECT_EQ(back, block);
                CString s;
                ar >> s;
                EXPECT_EQ(s, "end");
                // At the end of the data a raw Read reports 0 bytes and raises nothing.
                char extra;
                EXPECT_EQ(ar.Read(&extra, 1), 0u);
            },
            bufSize);
    }
}

// --------------------------------------------------------------- strings

TEST(ArchiveFormat, StringLengthForms)
{
    struct Case {
        size_t length;
        std::string prefix;
    };
    // One length byte serves up to 254, since 0xFF announces a word. The word serves up to 65533
    // only: 65534 is 0xFFFE, the mark of a wide string, and 0xFFFF announces a double word, so
    // both of these lengths need the longest form.
    const Case cases[] = {
        {0, Bytes().b(0).s},
        {1, Bytes().b(1).s},
        {254, Bytes().b(254).s},
        {255, Bytes().b(0xFF).w(255).s},
        {65533, Bytes().b(0xFF).w(65533).s},
        {65534, Bytes().b(0xFF).w(0xFFFF).d(65534).s},
        {65535, Bytes().b(0xFF).w(0xFFFF).d(65535).s},
        {70000, Bytes().b(0xFF).w(0xFFFF).d(70000).s},
    };
    for (const Case& c : cases) {
        const CString text(Repeat('a', c.length));
        const std::string got = StoreBytes([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(got, c.prefix + Repeat('a', c.length)) << c.length;
        LoadBytes(got, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, text) << c.length;
        });
    }
}

TEST(ArchiveFormat, UmlautsAreWindows1252Bytes)
{
    // The prefix counts the converted bytes. The text has 12 characters and each becomes one byte,
    // the euro sign 0x80, so the length is 12.
    const CString text("Länge ÄÖÜß €");
    const std::string got = StoreBytes([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(got, Bytes().b(12).raw("L\xE4nge \xC4\xD6\xDC\xDF \x80").s);
    LoadBytes(got, [&](CArchive& ar) {
        CString back;
        ar >> back;
        EXPECT_EQ(back, text);
    });
    // A string literal is stored as a string, not as a pointer or a bool.
    EXPECT_EQ(StoreBytes([](CArchive& ar) { ar << "ab"; }), Bytes().b(2).raw("ab").s);
}

TEST(ArchiveFormat, WideStringMarkerIsAcceptedOnReading)
{
    // Lengths of wide strings count 16-bit units: this one is 3 units long and takes 6 bytes.
    const std::string utf16 = Bytes().w(0xC4).w('b').w(0x20AC).s; // "Äb€"
    std::string longUtf16;
    CString u300;
    // 300 units are too many for the one-byte length, which forces the word form after the wide
    // mark; 600 bytes of text follow.
    for (int i = 0; i < 300; ++i) {
        longUtf16 += Bytes().w(0xFC).s;
        u300 += "ü";
    }
    // After FF FFFE the length starts afresh and may take each of the three forms. The last case
    // gives the length 3 as a double word, so a reader must accept a form longer than the value
    // needs.
    const struct {
        std::string bytes;
        CString expected;
    } cases[] = {
        {Bytes().b(0xFF).w(0xFFFE).b(3).raw(utf16).s, CString("Äb€")},
        {Bytes().b(0xFF).w(0xFFFE).b(0xFF).w(300).raw(longUtf16).s, u300},
        {Bytes().b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).d(3).raw(utf16).s, CString("Äb€")},
    };
    for (const auto& c : cases) {
        // The extra byte 1 shows that the read stopped exactly behind the text; a length taken as
        // bytes instead of units would put part of the text into `after`.
        LoadBytes(c.bytes + "\x01", [&](CArchive& ar) {
            CString s;
            BYTE after;
            ar >> s >> after;
            EXPECT_EQ(s, c.expected);
            EXPECT_EQ(after, 1);
        });
    }
}

TEST(ArchiveFormat, TextLines)
{
    const std::string got = StoreBytes([](CArchive& ar) {
        // WriteString stores the characters alone, with no length and no added line end, so the
        // three calls simply join up.
        ar.WriteString("erste Zeile\r\n");
        ar.WriteString("zweite\nä\rx\n");
        ar.WriteString("letzte");
    });
    EXPECT_EQ(got, "erste Zeile\r\nzweite\n\xE4\rx\nletzte");
    LoadBytes(got, [](CArchive& ar) {
        CString line;
        std::vector<CString> lines;
        // The line end is dropped, whether \n or \r\n, but a \r inside a line stays. The last line
        // has no line end and still counts; only the call after it returns false.
        while (ar.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ(lines, (std::vector<CString>{"erste Zeile", "zweite", "ä\rx", "letzte"}));
    });
    LoadBytes(got, [](CArchive& ar) {
        // Six bytes hold five characters and the terminator, so "erste Zeile" arrives as "erste",
        // " Zeil" and "e". The next call goes on where the last one stopped, and a line end closes
        // a piece early without being part of it.
        char buf[6];
        std::vector<std::string> pieces;
        while (ar.ReadString(buf, sizeof buf))
            pieces.emplace_back(buf);
        EXPECT_EQ(pieces, (std::vector<std::string>{"erste", " Zeil", "e", "zweit", "e", "ä\rx", "letzt", "e"}));
    });
}

// ---------------------------------------------------------------- counts

TEST(ArchiveFormat, CountForms)
{
    // 0xFFFF in the word announces a double word, so 0xFFFE is the largest count in the short form
    // and 0xFFFF itself already takes six bytes.
    const struct {
        DWORD_PTR count;
        std::string bytes;
    } cases[] = {
        {0, Bytes().w(0).s},
        {1, Bytes().w(1).s},
        {0xFFFE, Bytes().w(0xFFFE).s},
        {0xFFFF, Bytes().w(0xFFFF).d(0xFFFF).s},
        {0x10000, Bytes().w(0xFFFF).d(0x10000).s},
        {0x12345678, Bytes().w(0xFFFF).d(0x12345678).s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
        if (c.count > 0x10000)
            continue; // reading needs that many bytes behind the count
        LoadBytes(c.bytes + std::string(c.count, 'x'), [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

// ------------------------------------------------------ object references

TEST(ArchiveObjects, NullNewClassKnownClassAndBackReference)
{
    CTPoint a(7), b(8);
    // The first point writes its class record. The second names the known class as 0x8000 | 1 =
    // 0x8001, the repeated one is just its index 2 with no value after it, and null is 0.
    const std::string got = StoreBytes([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    // class CTPoint = 1, a = 2, b = 3
    const std::string expected = Bytes().cls("CTPoint", 1).d(7).w(0x8001).d(8).w(2).w(0).s;
    EXPECT_EQ(got, expected);

    LoadBytes(got, [](CArchive& ar) {
        CObject *pa, *pb, *pa2, *pnull;
        ar >> pa >> pb >> pa2 >> pnull;
        ASSERT_TRUE(pa && pb);
        EXPECT_EQ(pa->GetRuntimeClass(), RUNTIME_CLASS(CTPoint));
        EXPECT_EQ(static_cast<CTPoint*>(pa)->m_value, 7);
        EXPECT_EQ(static_cast<CTPoint*>(pb)->m_value, 8);
        // Both references give the same object, so pa2 must not be deleted as well.
        EXPECT_EQ(pa2, pa);
        EXPECT_EQ(pnull, nullptr);
        delete pa;
        delete pb;
    });
}

TEST(ArchiveObjects, TwoClassesShareOneIndexCounter)
{
    CTPoint p1(1), p2(2);
    // Every link leads to an object already in the map when the link is written, so it takes two
    // bytes and no nested record appears inside a node.
    CTNode n1, n2, self;
    n1.m_id = 10;
    n1.m_pLink = &p1;
    n2.m_id = 20;
    n2.m_pLink = &n1;
    self.m_id = 30;
    self.m_pLink = &self;
    // The order fixes all the indexes below; moving one object renumbers those behind it and
    // changes the links that name them.
    const std::string got = StoreBytes([&](CArchive& ar) { ar << &p1 << &n1 << &p2 << &n2 << &self; });
    // CTPoint 1, p1 2, CTNode 3, n1 4, p2 5, n2 6, self 7 (indexed before its fields)
    const std::string expected = Bytes()
                                     .cls("CTPoint", 1).d(1)
                                     .cls("CTNode", 2).d(10).w(2)
                                     .w(0x8001).d(2)
                                     .w(0x8003).d(20).w(4)
                                     .w(0x8003).d(30).w(7)
                                     .s;
    EXPECT_EQ(got, expected);

    LoadBytes(got, [](CArchive& ar) {
        CObject *a, *b, *c, *d, *e;
        ar >> a >> b >> c >> d >> e;
        auto* nb = static_cast<CTNode*>(b);
        auto* nd = static_cast<CTNode*>(d);
        auto* ne = static_cast<CTNode*>(e);
        EXPECT_EQ(nb->m_pLink, a);
        EXPECT_EQ(nd->m_pLink, b);
        EXPECT_EQ(ne->m_pLink, e);
        EXPECT_EQ(static_cast<CTPoint*>(c)->m_value, 2);
        // CTNode does not own its link, so each of the five objects is deleted once here, the node
        // that links to itself included.
        for (CObject* o : {a, b, c, d, e})
            delete o;
    });
}

TEST(ArchiveObjects, ObjectsAreStoredUnderTheirOwnRuntimeClass)
{
    CTDerived derived(5);
    CTAlias alias(6);
    // The pointer's static type must not matter: the record has to say CTDerived, which comes from
    // GetRuntimeClass.
    const CTPoint* asBase = &derived;
    const std::string got = StoreBytes([&](CArchive& ar) { ar << asBase << &alias; });
    // Writing CTDerived does not enter its base in the map, so CTPoint still gets a full class
    // record: CTDerived is 1, derived 2, CTPoint 3, alias 4.
    EXPECT_EQ(got, Bytes().cls("CTDerived", 1).d(5).cls("CTPoint", 1).d(6).s);
    LoadBytes(got, [](CArchive& ar) {
        CTPoint *a, *b;
        ar >> a >> b; // typed reads accept derived classes
        EXPECT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CTDerived));
        EXPECT_EQ(b->GetRuntimeClass(), RUNTIME_CLASS(CTPoint));
        EXPECT_EQ(b->m_value, 6);
        delete a;
        delete b;
    });
}

TEST(ArchiveObjects, MapObjectAndClassRecords)
{
    CTPoint known(1);
    const std::string got = StoreBytes([&](CArchive& ar) {
        // MapObject writes nothing but gives the object index 1, so storing it next yields only
        // the word 1. CTNode then becomes 2: the first call writes its record, the second only
        // 0x8002.
        ar.MapObject(&known);
        ar << &known;
        ar.SerializeClass(RUNTIME_CLASS(CTNode));
        ar.WriteClass(RUNTIME_CLASS(CTNode));
    });
    EXPECT_EQ(got, Bytes().w(1).cls("CTNode", 2).w(0x8002).s);
    LoadBytes(got, [&](CArchive& ar) {
        // The loading side has to map the same object at the same point; otherwise index 1 would
        // name nothing and the class would not be 2.
        ar.MapObject(&known);
        CObject* p;
        ar >> p;
        EXPECT_EQ(p, &known);
        ar.SerializeClass(RUNTIME_CLASS(CTNode));
        // The number comes from the class record just read, with no object involved.
        EXPECT_EQ(ar.GetObjectSchema(), 2u);
        // The requested class is a base: a class record derived from it is accepted, and the
        // stored class is returned.
        EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject)), RUNTIME_CLASS(CTNode));
    });
}

TEST(ArchiveObjects, BigIndexForms)
{
    // More than 0x7FFF objects: CTPoint is index 1, object k index k + 2.
    const int n = 0x8000;
    // Indexes run from 2 for the first point to 0x7FFF + 2 = 0x8001 for the last, which passes the
    // limit of the small form.
    std::vector<CTPoint*> points;
    for (int k = 0; k < n; ++k)
        points.push_back(new CTPoint(k));
    CTNode node1, node2;
    node1.m_pLink = points[0x7FFD]; // index 0x7FFF
    node2.m_pLink = &node1;
    const std::string got = StoreBytes([&](CArchive& ar) {
        for (CTPoint* p : points)
            ar << p;
        ar << points[0x7FFC]; // index 0x7FFE: still the small form
        ar << points[0x7FFD]; // index 0x7FFF
        ar << points[n - 1];  // index 0x8001
        ar << &node1;         // CTNode 0x8002, node1 0x8003
        ar << &node2;         // known class 0x8002: big class form; node2 0x8004
    });
    // The first point takes 17 bytes: tag, schema and name length of 2 each, 7 letters and a value
    // of 4. Each later one takes 6: the class word and the value.
    const size_t head = 17 + 6 * (n - 1);
    ASSERT_GT(got.size(), head);
    // 0x8001 here is the class tag for class 1, not the point's own index, which happens to be the
    // same number.
    EXPECT_EQ(got.substr(head - 6, 6), Bytes().w(0x8001).d(n - 1).s); // the last point
    // The word 0x7FFF announces a 32-bit index, so index 0x7FFF can no longer be small itself. In
    // the wide form the top bit marks a class: class 0x8002 becomes 0x80008002. The d(0) fields
    // are the nodes' m_id.
    const std::string tail = Bytes()
                                 .w(0x7FFE)
                                 .w(0x7FFF).d(0x7FFF)
                                 .w(0x7FFF).d(0x8001)
                                 .cls("CTNode", 2).d(0).w(0x7FFF).d(0x7FFF)
                                 .w(0x7FFF).d(0x80008002ul).d(0).w(0x7FFF).d(0x8003)
                                 .s;
    EXPECT_EQ(got.substr(head), tail);

    LoadBytes(got, [&](CArchive& ar) {
        std::vector<CObject*> read(n);
        for (int k = 0; k < n; ++k)
            ar >> read[k];
        CObject *r1, *r2, *r3, *rn1, *rn2;
        ar >> r1 >> r2 >> r3 >> rn1 >> rn2;
        // r1 to r3 are second references to points in `read`, so only that vector and the two
        // nodes are deleted below.
        EXPECT_EQ(r1, read[0x7FFC]);
        EXPECT_EQ(r2, read[0x7FFD]);
        EXPECT_EQ(r3, read[n - 1]);
        EXPECT_EQ(static_cast<CTNode*>(rn1)->m_pLink, read[0x7FFD]);
        EXPECT_EQ(static_cast<CTNode*>(rn2)->m_pLink, rn1);
        EXPECT_EQ(static_cast<CTPoint*>(read[n - 1])->m_value, n - 1);
        for (CObject* o : read)
            delete o;
        delete rn1;
        delete rn2;
    });
    for (CTPoint* p : points)
        delete p;
}

// ---------------------------------------------------------------- schemas

TEST(ArchiveSchemas, VersionableSchemaReadsAnOlderNumber)
{
    // Stored at version 1 (no field b); the class is at version 3.
    const std::string old = Bytes().cls("CTVersioned", 1).d(11).w(0x8001).d(12).s;
    // The second object names its class by 0x8001 and carries no schema, yet must still be read as
    // version 1. Taking the class's version 3 would make it read an m_b that was never stored.
    LoadBytes(old, [](CArchive& ar) {
        CTVersioned *a, *b;
        ar >> a >> b;
        EXPECT_EQ(a->m_seenSchema, 1u);
        EXPECT_EQ(a->m_seenSecond, UINT(-1)); // reset after the first question
        EXPECT_EQ(a->m_a, 11);
        EXPECT_EQ(b->m_seenSchema, 1u); // the stored number holds for the whole archive
        EXPECT_EQ(b->m_a, 12);
        // No object is being read here, so no schema is pending.
        EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
        delete a;
        delete b;
    });

    // Written with the current number, without the versionable bit.
    CTVersioned v;
    v.m_a = 1;
    v.m_b = 2;
    const std::string now = StoreBytes([&](CArchive& ar) { ar << &v; });
    EXPECT_EQ(now, Bytes().cls("CTVersioned", 3).d(1).d(2).s);
    LoadBytes(now, [](CArchive& ar) {
        CTVersioned* p;
        ar >> p;
        EXPECT_EQ(p->m_seenSchema, 3u);
        EXPECT_EQ(p->m_b, 2);
        delete p;
    });
}

TEST(ArchiveSchemas, InPlaceRecordsSeeNoneAndNestedReadsRestoreTheSchema)
{
    // Read in place: "none", which means the newest version.
    LoadBytes(Bytes().d(5).d(6).s, [](CArchive& ar) {
        // Serialize is called directly, with no class record before the fields. UINT(-1) passes
        // the test for version 2 or later, so both stored values are read.
        CTVersioned v;
        v.Serialize(ar);
        EXPECT_EQ(v.m_seenSchema, UINT(-1));
        EXPECT_EQ(v.m_b, 6);
    });
    // The outer object asks for its schema after reading a nested object.
    const std::string bytes = Bytes().cls("CTOuter", 1).cls("CTVersioned", 2).d(1).d(2).s;
    // Reading the child puts its schema 2 in force, and the outer schema 1 has to come back
    // afterwards. Deleting the outer object frees the child too.
    LoadBytes(bytes, [](CArchive& ar) {
        CTOuter* o;
        ar >> o;
        EXPECT_EQ(o->m_seenSchema, 1u);
        ASSERT_NE(o->m_pChild, nullptr);
        EXPECT_EQ(o->m_pChild->m_seenSchema, 2u);
        delete o;
    });
}

// ----------------------------------------------------------- real files

TEST(ArchiveFiles, RoundTripThroughAFileOnDisk)
{
    const std::string path = std::string(std::getenv("TRAMELO_CONFIG_DIR")) + "/archive.bin";
    CTHolder h;
    h.m_name = "Stütze";
    h.m_x = 2.5;
    // The child must come from new, because the holder's destructor deletes it.
    h.m_pChild = new CTPoint(9);
    {
        // modeCreate empties a file left by an earlier run. The archive is closed before the file,
        // since its buffered bytes still have to be written there.
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << &h;
        ar.Close();
        f.Close();
    }
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // The archive takes its name from the file it was given.
    EXPECT_EQ(ar.m_strFileName, path.c_str());
    EXPECT_EQ(ar.m_pDocument, nullptr);
    CTHolder* back;
    ar >> back;
    EXPECT_EQ(back->m_name, "Stütze");
    EXPECT_EQ(back->m_x, 2.5);
    EXPECT_EQ(back->m_pChild->m_value, 9);
    // The single record is the whole file: nothing is left unread, and after Close the file
    // position is at the end.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
    ar.Close();
    EXPECT_EQ(f.GetPosition(), f.GetLength());
    delete back;
}
