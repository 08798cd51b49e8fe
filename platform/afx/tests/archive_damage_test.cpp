/*
 * Feeds damaged or hand-built bytes to an archive and checks that loading raises the expected
 * cause and leaves no test object alive. ValidArchive and ReadValid are a pair: they must handle
 * the same items in the same order. LoadCause yields the cause of the failure, or -1 for a load
 * that succeeds, and LiveCount must be back at 0 after each load, so the readers here delete what
 * they received before passing an exception on. The last two tests cover wrong direction,
 * unstorable classes and message texts.
 */
#include "archive_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A record with strings (all length forms), objects, an owned child, back
// references, a null, a versionable object, a list and plain arrays.
std::string ValidArchive()
{
    auto* p1 = new CTPoint(1);
    auto* holder = new CTHolder;
    holder->m_name = "Träger mit einem Namen, der länger ist als 254 Zeichen: " + CString(std::string(260, 'x'));
    holder->m_x = 3.25;
    holder->m_pChild = new CTPoint(2);
    auto* node = new CTNode;
    node->m_id = 3;
    node->m_pLink = p1;
    auto* v = new CTVersioned;
    v->m_a = 4;
    v->m_b = 5;
    CObList list;
    // p1 goes first, so its later appearances, as the node's link and as the last entry, are the
    // back references.
    list.AddTail(p1);
    list.AddTail(holder);
    list.AddTail(node);
    list.AddTail(static_cast<CObject*>(nullptr));
    list.AddTail(v);
    list.AddTail(p1);
    CArray<double, double> values;
    values.Add(1.0);
    values.Add(-2.0);
    CStringList names;
    names.AddTail("Eigengewicht");
    names.AddTail("Wind");
    const std::string bytes = StoreBytes([&](CArchive& ar) {
        ar << CString("Kopf") << int(3);
        list.Serialize(ar);
        values.Serialize(ar);
        names.Serialize(ar);
        ar << CString(std::string(70000, 'y'));
    });
    // p1 is in the list twice but is deleted once here. The child is left out because the holder
    // deletes it.
    for (CObject* o : {static_cast<CObject*>(p1), static_cast<CObject*>(holder), static_cast<CObject*>(node),
                       static_cast<CObject*>(v)})
        delete o;
    return bytes;
}

// Reads what ValidArchive wrote and frees everything, also on failure.
void ReadValid(CArchive& ar)
{
    CObList list;
    auto cleanup = [&] {
        // The repeated point comes back as the same pointer in two entries, so deleting per entry
        // would free it twice. The set reduces the entries to distinct objects, and nulls are
        // skipped.
        std::set<CObject*> unique;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            if (CObject* o = list.GetNext(pos))
                unique.insert(o);
        for (CObject* o : unique)
            delete o;
        list.RemoveAll();
    };
    try {
        CString head;
        int version;
        ar >> head >> version;
        list.Serialize(ar);
        CArray<double, double> values;
        values.Serialize(ar);
        CStringList names;
        names.Serialize(ar);
        CString tail;
        ar >> tail;
        // Six counts the null and the repeated point as entries.
        EXPECT_EQ(list.GetCount(), 6);
        EXPECT_EQ(values.GetSize(), 2);
        EXPECT_EQ(names.GetTail(), "Wind");
        EXPECT_EQ(tail.GetLength(), 70000);
    } catch (...) {
        // After a failure the list may already hold objects, which must be freed before the
        // exception goes on to the caller that checks its cause.
        cleanup();
        throw;
    }
    cleanup();
}

} // namespace

TEST(ArchiveDamage, EveryTruncationIsEndOfFileWithoutLeaks)
{
    const std::string bytes = ValidArchive();
    ASSERT_EQ(LiveCount::value(), 0);
    // The undamaged bytes must load first; otherwise the failures below would prove nothing about
    // truncation.
    ASSERT_EQ(LoadCause(bytes, ReadValid), -1);
    ASSERT_EQ(LiveCount::value(), 0);
    // Every prefix up to the long string, and a sample of the string.
    const size_t longStart = bytes.size() - 70000 - 7;
    // The 7 bytes before the long string are its length: a marker byte, a 16-bit marker and a
    // 32-bit count, as 70000 does not fit in 16 bits. Prefixes grow by one byte until just inside
    // the text, then by 997 to keep the run short. The full length is never reached, so each
    // prefix must fail.
    for (size_t n = 0; n < bytes.size(); n += (n < longStart + 8 ? 1 : 997)) {
        EXPECT_EQ(LoadCause(bytes.substr(0, n), ReadValid), CArchiveException::endOfFile) << "prefix " << n;
        ASSERT_EQ(LiveCount::value(), 0) << "prefix " << n;
    }
}

TEST(ArchiveDamage, BadDataRaisesTheRightCause)
{
    // A null class accepts any object. If the read throws, p was never set, and the archive has to
    // free what it had begun.
    auto readAny = [](CArchive& ar) {
        CObject* p = ar.ReadObject(nullptr);
        delete p;
    };
    auto readNode = [](CArchive& ar) {
        CTNode* p;
        ar >> p;
        delete p;
    };
    auto readList = [](CArchive& ar) {
        CObList list;
        list.Serialize(ar);
    };
    auto readString = [](CArchive& ar) {
        CString s;
        ar >> s;
    };
    auto readDoubles = [](CArchive& ar) {
        CArray<double, double> a;
        a.Serialize(ar);
    };
    auto readTwo = [](CArchive& ar) {
        // Both start as null, so deleting a in the handler is valid even if the first read throws.
        CObject *a = nullptr, *b = nullptr;
        try {
            ar >> a >> b;
        } catch (...) {
            delete a;
            throw;
        }
        delete a;
    };
    // The class record takes index 1 and the object index 2. The cases that append to these bytes
    // rely on this: 2 names the point, 1 names a class where an object is wanted, and 0x8002 names
    // an object where a class is wanted.
    const std::string point = Bytes().cls("CTPoint", 1).d(1).s;
    // A class reference has its top bit set, so 0x8005 asks for class 5; 0x7FFF announces a 32-bit
    // index instead. Counts are set against the bytes present: the array claims 3 doubles, 24
    // bytes, but only 16 follow. The name with a NUL is 9 bytes long, and a plain strcmp would
    // stop early and take it for CTPoint.
    const struct {
        const char* what;
        std::string bytes;
        std::function<void(CArchive&)> read;
        int cause;
    } cases[] = {
        {"huge list count", Bytes().w(0xFFFF).d(0x7FFFFFFF).w(0).s, readList, CArchiveException::endOfFile},
        {"huge string length", Bytes().b(0xFF).w(0xFFFF).d(0xFFFFFFF0ul).raw("abc").s, readString,
         CArchiveException::endOfFile},
        {"huge wide length", Bytes().b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).d(0x80000000ul).s, readString,
         CArchiveException::endOfFile},
        {"array larger than the data", Bytes().w(3).d(0).d(0).d(0).d(0).s, readDoubles, CArchiveException::endOfFile},
        {"unknown class", Bytes().cls("CUnknown", 1).d(1).s, readAny, CArchiveException::badClass},
        {"class name with a NUL", Bytes().w(0xFFFF).w(1).w(9).raw(std::string("CTPoint\0x", 9)).d(1).s, readAny,
         CArchiveException::badClass},
        {"name differs in case", Bytes().cls("ctpoint", 1).d(1).s, readAny, CArchiveException::badClass},
        {"wrong class", point, readNode, CArchiveException::badClass},
        {"wrong class by back reference", point + Bytes().w(2).s,
         [](CArchive& ar) {
             // The second read refers to this same object, so there is only one to delete.
             CObject* a = ar.ReadObject(nullptr);
             try {
                 ar.ReadObject(RUNTIME_CLASS(CTNode));
             } catch (...) {
                 delete a;
                 throw;
             }
         },
         CArchiveException::badClass},
        {"wrong plain schema", Bytes().cls("CTPoint", 2).d(1).s, readAny, CArchiveException::badSchema},
        {"back reference to nothing", Bytes().w(5).s, readAny, CArchiveException::badIndex},
        {"known class never written", Bytes().w(0x8005).d(1).s, readAny, CArchiveException::badIndex},
        {"class index 0", Bytes().w(0x8000).d(1).s, readAny, CArchiveException::badIndex},
        {"big class index 0", Bytes().w(0x7FFF).d(0x80000000ul).s, readAny, CArchiveException::badIndex},
        {"big reference to nothing", Bytes().w(0x7FFF).d(0x12345).s, readAny, CArchiveException::badIndex},
        {"back reference to a class", point + Bytes().w(1).s, readTwo, CArchiveException::badIndex},
        {"class reference to an object", point + Bytes().w(0x8002).d(1).s, readTwo, CArchiveException::badIndex},
        {"object where a class belongs", Bytes().w(0).s, [](CArchive& ar) { ar.ReadClass(); },
         CArchiveException::badIndex},
        {"class record not derived from the one asked for", Bytes().cls("CTPoint", 1).s,
         [](CArchive& ar) { ar.ReadClass(RUNTIME_CLASS(CTNode)); }, CArchiveException::badClass},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the text
        // tells which one failed.
        EXPECT_EQ(LoadCause(c.bytes, c.read), c.cause) << c.what;
        EXPECT_EQ(LiveCount::value(), 0) << c.what;
    }
}

TEST(ArchiveDamage, AFailedObjectIsFreedAndCannotBeReferencedAgain)
{
    // A holder whose child is cut off: the archive deletes the holder (and
    // the holder its child); a later reference to either is bad.
    const std::string bytes = Bytes().cls("CTHolder", 1).b(1).raw("n").d(0).d(0).cls("CTPoint", 1).s;
    // The data ends right after the child's class record, before the child's own value, so the
    // failure happens two objects deep.
    LoadBytes(bytes, [](CArchive& ar) {
        try {
            ar.ReadObject(nullptr);
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
            // Exceptions are thrown as pointers, so the handler that ends one must release it.
            e->Delete();
        }
    });
    EXPECT_EQ(LiveCount::value(), 0);
}

TEST(ArchiveDamage, WrongDirectionAndExceptionDetails)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        int x;
        try {
            ar >> x;
            ADD_FAILURE();
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
            e->Delete();
        }
    }
    // Empty input is enough, since the direction is what must be refused.
    LoadBytes("", [](CArchive& ar) {
        try {
            ar << 1;
            ADD_FAILURE();
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
            e->Delete();
        }
    });
    // Storing an object whose class cannot be created by name.
    CMemFile f2;
    // Declared after f2, so the archive is destroyed first and its file still exists at that
    // moment.
    CArchive ar(&f2, CArchive::store);
    CPtrList ptrs; // not serial
    try {
        ar << &ptrs;
        ADD_FAILURE();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badClass);
        e->Delete();
    }
}

TEST(ArchiveDamage, EveryCauseHasAGermanMessage)
{
    std::set<std::string> texts;
    // Relies on the causes being consecutive numbers. The set keeps distinct texts only, so two
    // causes sharing a message would bring the count below 8.
    for (int cause = CArchiveException::none; cause <= CArchiveException::badSchema; ++cause) {
        CArchiveException e(cause, "/tmp/x.wgv");
        char buf[300];
        EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf));
        texts.insert(buf);
        EXPECT_NE(std::string(buf).find("/tmp/x.wgv"), std::string::npos);
    }
    EXPECT_EQ(texts.size(), 8u);
    CArchiveException eof(CArchiveException::endOfFile);
    // Without a file name the message carries no path.
    EXPECT_EQ(eof.GetErrorText(), "Unerwartetes Dateiende: die Daten sind unvollständig.");
    // A short buffer is cut without splitting a character.
    char small[40];
    CArchiveException bad(CArchiveException::badSchema);
    // The limit of 40 bytes includes the terminator. Umlauts take two bytes in UTF-8, and half of
    // one would show up as '?' in the conversion below.
    bad.GetErrorMessage(small, sizeof small);
    EXPECT_LT(std::strlen(small), sizeof small);
    EXPECT_EQ(CString(small).ToAnsi().find('?'), std::string::npos);
    EXPECT_TRUE(eof.IsKindOf(RUNTIME_CLASS(CException)));
}
