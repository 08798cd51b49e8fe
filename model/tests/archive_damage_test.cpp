// Damaged and hostile archives: refused with the archive exception, nothing
// half-built (leaks show under the address sanitizer build).
#include "archive_small.h"
#include "test_names.h"

#include <gtest/gtest.h>

using archtest::Bytes;
using archtest::kHalfPi;

namespace {

// Reads into a fresh in-place system; the cause, and whether the system
// stayed empty.
int ReadInPlace(const std::string& bytes, int version, bool& empty)
{
    CWgvSystem sys;
    WgvSetDocumentVersion(version);
    // The cause is -1 when the record was read without an exception.
    const int cause =
        archtest::LoadCause([&] { archtest::LoadWith(bytes, [&](CArchive& ar) { sys.Serialize(ar); }); });
    // All lists are asked, not just the damaged one: the lists read before the damage have to be
    // cleared again as well.
    empty = sys.NoOfKnodes() == 0 && sys.NoOfBeams() == 0 && sys.GetBeamLoads().IsEmpty() &&
            sys.GetNodeLoads().IsEmpty() && sys.GetLoadPictures().IsEmpty() && sys.GetLoadCases().IsEmpty() &&
            sys.GetCharts().IsEmpty() && sys.GetResultTypes().IsEmpty() && sys.GetSystemLoadCaseCount() == 0;
    return cause;
}

// A version 3 record of one node list, then what follows.
Bytes Start(int nodes)
{
    Bytes e;
    // The lists follow in a fixed order: nodes, beams, beam loads, nodal loads, load pictures,
    // load cases, result types, charts. The cases below count their zero words by it.
    e.w(static_cast<unsigned>(nodes));
    return e;
}

// The rest of an otherwise empty version 3 record after the node list.
Bytes& EmptyRest(Bytes& e, int lists = 7)
{
    // lists is the number of lists still to come: 7 after the nodes, 5 after the beam loads, 3
    // after the load pictures.
    for (int i = 0; i < lists; ++i)
        e.w(0);
    return e.f(0).f(0).f(1).f(1).i(0).i(0);
}

Bytes& Node(Bytes& e, int number, unsigned* index = nullptr)
{
    // The number serves as the x coordinate too, so nodes 1 and 2 lie at different points.
    return e.neu("CWgvVertex", index).base(0).w(0).i(number).f(number).f(0.0).f(0.0).i(0);
}

} // namespace

TEST(ArchiveDamage, EveryPrefixOfAValidArchiveIsRefused)
{
    archtest::SmallSystem m;
    const std::string full = archtest::StoreSystem(m.sys);
    bool empty = false;
    // The full record has to be readable first; otherwise the refusals below would prove nothing
    // about the cut.
    ASSERT_EQ(ReadInPlace(full, 3, empty), -1);
    // Starts at 0, so empty input is tried as well, and ends one byte short of the full record.
    for (size_t n = 0; n < full.size(); ++n) {
        const int cause = ReadInPlace(full.substr(0, n), 3, empty);
        // All bytes before the cut are valid, so running out of data is the only cause allowed.
        EXPECT_EQ(cause, CArchiveException::endOfFile) << n;
        EXPECT_TRUE(empty) << n;
    }
}

TEST(ArchiveDamage, DocumentVersionsOutsideOneToThreeAreRefused)
{
    // 0 and 4 lie directly beside the accepted range of 1 to 3.
    for (int version : {0, 4, -1, 1000}) {
        CWgvSystem* sys = nullptr;
        Bytes e;
        // Eight empty lists form a sound record, which leaves the version as the only reason for
        // refusal.
        EmptyRest(e, 8);
        EXPECT_EQ(archtest::LoadCause([&] { archtest::LoadSystem(e.s, version, sys); }), CArchiveException::badSchema)
            << version;
        EXPECT_EQ(sys, nullptr);
        Bytes head;
        head.i(version);
        // The same numbers are also refused when they are read from the archive itself.
        auto readHead = [&] { archtest::LoadWith(head.s, [](CArchive& ar) { WgvReadDocumentVersion(ar); }); };
        EXPECT_EQ(archtest::LoadCause(readHead), CArchiveException::badSchema);
    }
    // Set to 3 first, so that the 2 found afterwards can only come from the reading.
    WgvSetDocumentVersion(3);
    Bytes head;
    head.i(2);
    archtest::LoadWith(head.s, [](CArchive& ar) { EXPECT_EQ(WgvReadDocumentVersion(ar), 2); });
    EXPECT_EQ(WgvGetDocumentVersion(), 2);
    // The version is shared state and would otherwise stay at 2 for whatever reads next.
    WgvSetDocumentVersion(3);
}

// Each case: a version 3 record that must be refused with the cause given.
struct DamageCase {
    // The text also supplies the name of the test, so it must differ from case to case.
    const char* what;
    // A function, so that the record is built only when its test runs.
    std::function<std::string()> bytes;
    int cause;
};

class ArchiveDamageCases : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ArchiveDamageCases, RefusedAndNothingKept)
{
    bool empty = false;
    EXPECT_EQ(ReadInPlace(GetParam().bytes(), 3, empty), GetParam().cause);
    EXPECT_TRUE(empty);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ArchiveDamageCases,
    ::testing::Values(
        DamageCase{"a beam in the node list",
                   [] {
                       Bytes e = Start(1);
                       // The beam is cut short on purpose: badClass and not endOfFile shows that
                       // the class is checked before the body is read.
                       e.neu("CWgvBalken").base(0).w(0);
                       return e.s;
                   },
                   CArchiveException::badClass},
        DamageCase{"a class the program does not have",
                   [] {
                       Bytes e = Start(1);
                       e.neu("CWgvGhost").base(0);
                       return e.s;
                   },
                   CArchiveException::badClass},
        DamageCase{"a node twice in the node list",
                   [] {
                       unsigned n;
                       Bytes e = Start(2);
                       // The reference itself is valid, but it puts the first node into the second
                       // place of the list too.
                       Node(e, 1, &n).ref(n);
                       return EmptyRest(e).s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a null node",
                   [] {
                       Bytes e = Start(1);
                       e.w(0);
                       return EmptyRest(e).s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a huge node count",
                   [] {
                       Bytes e;
                       // The word 0xFFFF announces a 32-bit count, here 2147483647. No node
                       // follows, so reading must stop at the end of the data and not first make
                       // room for that many.
                       e.w(0xFFFF).i(0x7FFFFFFF);
                       return e.s;
                   },
                   CArchiveException::endOfFile},
        DamageCase{"a support flag of 2",
                   [] {
                       Bytes e = Start(1);
                       // The flag may be 0 or 1. The rest of the record is sound, so the 2 alone
                       // has to cause the refusal.
                       e.neu("CWgvVertex").base(0).w(0).i(1).f(0).f(0).f(0).i(2);
                       return EmptyRest(e).s;
                   },
                   CArchiveException::generic},
        DamageCase{"a beam ending at a node outside the node list",
                   [] {
                       unsigned n;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(1);
                       e.neu("CWgvBalken").base(0).w(0).i(1).i(1).i(2);
                       e.f(60).f(1).f(1).f(1).f(0).i(0).i(0).ref(n);
                       // Node 2 is written in full in the slot of the end node. It is a sound
                       // node, but the node list holds only node 1.
                       Node(e, 2);
                       return EmptyRest(e, 6).s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a container holding itself",
                   [] {
                       unsigned n, c;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(1);
                       e.neu("CWgvBalken").base(0).w(1);
                       // The container has its index as soon as its header is written, so its own
                       // body can refer to it. Accepting that would build a cycle.
                       e.neu("CWgvLastfall", &c).base(0).str("").i(1).w(0).w(1).ref(c);
                       return e.s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a container shared by two beams",
                   [] {
                       unsigned n, c;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(2);
                       e.neu("CWgvBalken").base(0).w(1).neu("CWgvLastfall", &c).base(0).str("").i(1).w(0).w(0);
                       e.i(1).i(1).i(1).f(1).f(1).f(1).f(1).f(0).i(0).i(0).ref(n).ref(n);
                       // The first beam is complete and holds the container; the second may not
                       // take it as well, since both would then hold the same one.
                       e.neu("CWgvBalken").base(0).w(1).ref(c);
                       return e.s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"containers nested without end",
                   [] {
                       Bytes e = Start(0);
                       e.w(1).neu("CWgvBalken").base(0).w(1);
                       // Each container announces one more inside it. The cause expected is
                       // generic, not endOfFile, so the depth has to be limited before the 100
                       // levels run out.
                       for (int i = 0; i < 100; ++i)
                           e.neu("CWgvLastfall").base(0).str("").i(1).w(0).w(1);
                       return e.s;
                   },
                   CArchiveException::generic},
        DamageCase{"a point load of 5000 equal loads",
                   [] {
                       Bytes e = Start(0);
                       e.w(0).w(1).neu("CWgvEinzellastN").base(0).load("N", kHalfPi, 0, 0, 1, 10);
                       // The 5000 stands in the field that GetN() returns. The record is otherwise
                       // complete, so the count itself must be refused.
                       e.f(1).f(0).i(5000).i(0);
                       return EmptyRest(e, 5).s;
                   },
                   CArchiveException::generic},
        DamageCase{"a polygon of two billion points",
                   [] {
                       Bytes e = Start(0);
                       // No points follow the count, so reading has to end with the data, without
                       // first making room for 2147483647 points.
                       e.w(0).w(1).neu("CWgvPolyLast").base(0).load("P", kHalfPi, 0, 0, 1, 10).i(0x7FFFFFFF);
                       return e.s;
                   },
                   CArchiveException::endOfFile},
        DamageCase{"a polygon of a negative count",
                   [] {
                       Bytes e = Start(0);
                       // Taken as unsigned, -1 would be 4294967295 points; the sign has to be
                       // checked before the count is used.
                       e.w(0).w(1).neu("CWgvPolyLast").base(0).load("P", kHalfPi, 0, 0, 1, 10).i(-1);
                       return EmptyRest(e, 5).s;
                   },
                   CArchiveException::generic},
        DamageCase{"a placement on a beam the system does not have",
                   [] {
                       unsigned n, l;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(0).w(1);
                       // The load is sound and stands in the list of beam loads, so only the beam
                       // of the placement can be at fault.
                       e.neu("CWgvGleichlast", &l).base(0).load("G", kHalfPi, 0, 0, 1, 10).f(1);
                       e.w(0).w(1).neu("CWgvLoadPicture").base(0).w(1).neu("C_SLoad2Beam");
                       // A complete beam in the slot of the placement, while the beam list of the
                       // system is empty. It runs from node 1 to node 1.
                       e.neu("CWgvBalken").base(0).w(0).i(1).i(1).i(1).f(1).f(1).f(1).f(1).f(0).i(0).i(0).ref(n).ref(n);
                       e.w(0).ref(l);
                       return EmptyRest(e, 3).s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a load first met in a placement of a record cut short after it",
                   [] {
                       unsigned n;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(0).w(0).w(0).w(1).neu("CWgvLoadPicture").base(0).w(1).neu("C_SLoad2Beam");
                       // The load is complete and valid, so it has been taken in by the time the
                       // data ends.
                       e.w(0).ref(n).neu("CWgvKnotenlast").base(0).load("K", 0, 0, 0, 1, 10).f(1);
                       // Load cases and result types are there, the count of the charts is
                       // missing. The load that joined the nodal loads must be gone again
                       // afterwards.
                       return e.w(0).w(0).s;
                   },
                   CArchiveException::endOfFile},
        DamageCase{"a load first met in a placement that is no load",
                   [] {
                       unsigned n;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(0).w(0).w(0).w(1).neu("CWgvLoadPicture").base(0).w(1).neu("C_SLoad2Beam");
                       // A load case is a class the program knows, but not a load; the slot has to
                       // check the kind and not just whether the class exists.
                       e.w(0).ref(n).neu("CWgvLoadCase").base(0).w(0);
                       return EmptyRest(e, 3).s;
                   },
                   CArchiveException::badClass},
        DamageCase{"a placement without a load",
                   [] {
                       unsigned n;
                       Bytes e = Start(1);
                       Node(e, 1, &n).w(0).w(0).w(0).w(1).neu("CWgvLoadPicture").base(0).w(1).neu("C_SLoad2Beam");
                       // Draw and SendToSolver call through the load without a null check, so a
                       // placement without one may not get past reading.
                       e.w(0).ref(n).w(0);
                       return EmptyRest(e, 3).s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a load case entry without a picture",
                   [] {
                       Bytes e = Start(0);
                       // The zero word is the picture. The load case calls through it unchecked
                       // when it draws or sends, so an empty one has to be refused here.
                       e.w(0).w(0).w(0).w(0).w(1).neu("CWgvLoadCase").base(0).w(1).neu("C_SFacLP").w(0).f(1);
                       return EmptyRest(e, 2).s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a chart of a load case outside the list",
                   [] {
                       Bytes e = Start(0);
                       e.w(0).w(0).w(0).w(0).w(0).w(0).w(1).neu("CWgvBeamChart").base(0);
                       // The load case is written inside the chart while the list of load cases is
                       // empty; a chart may refer only to one from that list.
                       e.neu("CWgvLoadCase").base(0).w(0);
                       return e.s;
                   },
                   CArchiveException::badIndex},
        DamageCase{"a load picture in the list of load cases",
                   [] {
                       Bytes e = Start(0);
                       // Pictures and load cases share the base class CWgvObject, so a check
                       // against that base would let this one through.
                       e.w(0).w(0).w(0).w(0).w(1).neu("CWgvLoadPicture").base(0).w(0);
                       return EmptyRest(e, 2).s;
                   },
                   CArchiveException::badClass},
        DamageCase{"a back reference to nothing",
                   [] {
                       Bytes e = Start(1);
                       // A tag without the top bit refers to an object already read. Index 291
                       // cannot exist, as nothing has been read yet.
                       e.w(0x0123);
                       return e.s;
                   },
                   CArchiveException::badIndex}),
    testnames::ByField<&DamageCase::what>());

TEST(ArchiveDamage, SystemSchemaNewerThanSixIsRefused)
{
    Bytes e;
    // The third argument is the schema written with the class, one above the 6 that is accepted.
    // Here the system itself is the first object of the archive.
    e.neu("CWgvSystem", nullptr, 7);
    EmptyRest(e, 1);
    CWgvSystem* sys = nullptr;
    EXPECT_EQ(archtest::LoadCause([&] { archtest::LoadSystem(e.s, 1, sys); }), CArchiveException::badSchema);
    EXPECT_EQ(sys, nullptr);
}

TEST(ArchiveDamage, ChangedBytesGiveASystemOrTheArchiveException)
{
    archtest::SmallSystem m;
    const std::string full = archtest::StoreSystem(m.sys);
    for (size_t n = 0; n < full.size(); ++n) {
        // The masks flip the lowest bit, all bits and the top bit: a byte 0x03 becomes 0x02, 0xFC
        // and 0x83. Small changes hit counts and flags, the top bit turns references into class
        // tags.
        for (unsigned char v : {0x01, 0xFF, 0x80}) {
            std::string bytes = full;
            bytes[n] = static_cast<char>(static_cast<unsigned char>(bytes[n]) ^ v);
            // A new system for each try, because a record is read in place only into an empty one.
            CWgvSystem sys;
            WgvSetDocumentVersion(3);
            const int cause =
                archtest::LoadCause([&] { archtest::LoadWith(bytes, [&](CArchive& ar) { sys.Serialize(ar); }); });
            // Both a refusal with an archive cause and a clean read (-1) are accepted; -2 is
            // neither of them and fails the test, naming the changed byte.
            ASSERT_NE(cause, -2) << n;
            // Whatever was read can be stored again.
            if (cause == -1)
                archtest::StoreSystem(sys);
        }
    }
}
