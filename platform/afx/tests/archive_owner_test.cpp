// Who holds what a read made: nesting depths, damaged lists at every element,
// and owned reads that refuse a second holder. Counted test objects show that
// every object made is freed; the sanitizer build also sees double frees and
// leaks of the lists themselves.
#include "archive_support.h"

#include <gtest/gtest.h>

namespace {

const WORD kListSchema = static_cast<WORD>(RUNTIME_CLASS(CObList)->m_wSchema);

// depth lists, each holding the next; the innermost is empty.
std::string NestedLists(int depth)
{
    Bytes b;
    b.cls("CObList", kListSchema);
    for (int i = 1; i < depth; ++i)
        b.w(1).w(0x8001);
    b.w(0);
    return b.s;
}

void DeleteNested(CObject* list)
{
    while (list) {
        auto* l = static_cast<CObList*>(list);
        CObject* inner = l->IsEmpty() ? nullptr : l->GetHead();
        delete l;
        list = inner;
    }
}

struct DepthCase {
    const char* name;
    int depth;
    bool accepted;
};

class ArchiveNesting : public testing::TestWithParam<DepthCase> {};

TEST_P(ArchiveNesting, DeepRecordsAreRefusedWithoutCrash)
{
    const DepthCase& c = GetParam();
    const int cause = LoadCause(NestedLists(c.depth), [](CArchive& ar) { DeleteNested(ar.ReadObject(nullptr)); });
    if (c.accepted)
        EXPECT_EQ(cause, -1);
    else
        EXPECT_EQ(cause, CArchiveException::generic);
}

INSTANTIATE_TEST_SUITE_P(Depths, ArchiveNesting,
                         testing::Values(DepthCase{"Depth10", 10, true}, DepthCase{"Depth255", 255, true},
                                         DepthCase{"Depth256", 256, true}, DepthCase{"Depth257", 257, false},
                                         DepthCase{"Depth100000", 100000, false}),
                         [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

// Five holders, each with its child point; element `broken` is cut short
// (its child's class names nothing). base: map indexes taken before.
std::string HolderList(int broken, unsigned base = 0, int count = 5)
{
    const unsigned holderClass = base + 1, pointClass = base + 3;
    Bytes b;
    b.w(static_cast<unsigned>(count));
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            b.cls("CTHolder", 1);
        else
            b.w(0x8000 | holderClass);
        b.b(1).raw("h").d(0).d(0);
        if (i == broken)
            b.w(0x8077); // a class never written
        else if (i == 0)
            b.cls("CTPoint", 1).d(static_cast<unsigned>(i));
        else
            b.w(0x8000 | pointClass).d(static_cast<unsigned>(i));
    }
    return b.s;
}

TEST(ArchiveOwner, ADamagedListFreesEveryObjectItMadeOnce)
{
    for (int broken = 0; broken < 5; ++broken) {
        SCOPED_TRACE(broken);
        // A plain list: the holders read before the damaged one are freed
        // and the list the caller had is as it was.
        CTPoint before(99);
        CObList list;
        list.AddTail(&before);
        EXPECT_EQ(LoadCause(HolderList(broken), [&](CArchive& ar) { list.Serialize(ar); }),
                  CArchiveException::badIndex);
        EXPECT_EQ(LiveCount::value(), 1);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetHead(), &before);

        // A list of held elements of one class, the same way.
        CObList owned;
        EXPECT_EQ(LoadCause(HolderList(broken), [&](CArchive& ar) { AfxReadOwnedList(ar, owned, RUNTIME_CLASS(CTHolder)); }),
                  CArchiveException::badIndex);
        EXPECT_EQ(LiveCount::value(), 1);
        EXPECT_TRUE(owned.IsEmpty());

        // The list inside an object record: the archive frees the list, the
        // list what it made.
        Bytes rec;
        rec.cls("CObList", kListSchema).raw(HolderList(broken, 2));
        EXPECT_EQ(LoadCause(rec.s, [](CArchive& ar) { delete ar.ReadObject(nullptr); }),
                  CArchiveException::badIndex);
        EXPECT_EQ(LiveCount::value(), 1);
    }
    EXPECT_EQ(LoadCause(HolderList(-1), [](CArchive& ar) {
                  CObList all;
                  AfxReadOwnedList(ar, all, RUNTIME_CLASS(CTHolder));
                  EXPECT_EQ(all.GetCount(), 5);
                  while (!all.IsEmpty())
                      delete all.RemoveHead();
              }),
              -1);
    EXPECT_EQ(LiveCount::value(), 0);
}

TEST(ArchiveOwner, ADamagedArrayFreesEveryObjectItMadeOnce)
{
    for (int broken = 0; broken < 5; ++broken) {
        SCOPED_TRACE(broken);
        CObArray array;
        EXPECT_EQ(LoadCause(HolderList(broken), [&](CArchive& ar) { array.Serialize(ar); }),
                  CArchiveException::badIndex);
        EXPECT_EQ(LiveCount::value(), 0);
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            EXPECT_EQ(array[i], nullptr);
    }
}

TEST(ArchiveOwner, AnOwnedReadRefusesASecondHolder)
{
    // A point, then an owned reference back to it.
    const std::string twice = Bytes().cls("CTPoint", 1).d(1).w(2).s;
    EXPECT_EQ(LoadCause(twice,
                        [](CArchive& ar) {
                            std::unique_ptr<CObject> first(ar.ReadOwnedObject(RUNTIME_CLASS(CTPoint)));
                            ar.ReadOwnedObject(RUNTIME_CLASS(CTPoint));
                        }),
              CArchiveException::badIndex);
    EXPECT_EQ(LiveCount::value(), 0);

    // A holder whose child is a reference back to the holder being read.
    const std::string self = Bytes().cls("CTHolder", 1).b(1).raw("h").d(0).d(0).w(2).s;
    EXPECT_EQ(LoadCause(self, [](CArchive& ar) { delete ar.ReadObject(nullptr); }), CArchiveException::badIndex);
    EXPECT_EQ(LiveCount::value(), 0);

    // A plain reference back stays allowed, and null needs no holder.
    const std::string plain = Bytes().cls("CTPoint", 1).d(1).w(2).w(0).s;
    EXPECT_EQ(LoadCause(plain,
                        [](CArchive& ar) {
                            std::unique_ptr<CObject> first(ar.ReadOwnedObject(RUNTIME_CLASS(CTPoint)));
                            EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTPoint)), first.get());
                            EXPECT_EQ(ar.ReadOwnedObject(RUNTIME_CLASS(CTPoint)), nullptr);
                        }),
              -1);
    EXPECT_EQ(LiveCount::value(), 0);
}

TEST(ArchiveOwner, ReferencesToAListThatFailedAreRefused)
{
    // The list fails at its second element; a later reference to the first
    // element (freed with the list's failure) names nothing.
    Bytes b;
    b.w(2).cls("CTPoint", 1).d(1).w(0x8077);
    const std::string bytes = b.s + Bytes().w(2).s;
    LoadBytes(bytes, [](CArchive& ar) {
        CObList list;
        try {
            list.Serialize(ar);
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            e->Delete();
        }
        EXPECT_EQ(LiveCount::value(), 0);
        try {
            ar.ReadObject(nullptr);
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
            e->Delete();
        }
    });
}

TEST(ArchiveOwner, AListFailingAfterANestedListFreesTheNestedElements)
{
    // An outer list: a whole inner list holding a point, then an element
    // naming a class never written.
    Bytes b;
    b.w(2).cls("CObList", kListSchema).w(1).cls("CTPoint", 1).d(7).w(0x8077);
    EXPECT_EQ(LoadCause(b.s,
                        [](CArchive& ar) {
                            CObList outer;
                            outer.Serialize(ar);
                        }),
              CArchiveException::badIndex);
    EXPECT_EQ(LiveCount::value(), 0);
}

} // namespace
