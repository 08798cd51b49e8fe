// The system record as written now (document version 3), byte for byte, and
// read back.
#include "archive_small.h"

#include <gtest/gtest.h>

using archtest::Bytes;

using archtest::SmallSystem;
using archtest::kHalfPi;

namespace {

// The same system as the archive has it, built by hand.
std::string ExpectedBytes()
{
    // The order of the calls is the file format. An index taken from neu() is written again by
    // ref(), so an object appears in full once and as a back reference afterwards; moving an
    // object before one it refers to breaks the record.
    Bytes e;
    unsigned n1, n2, n3, b1, b2;
    // 1 nodes
    e.w(3);
    // The number in base() matches the reference count checked after reading: node 2 is held by
    // both beams and has 2, the other nodes have 1. The last field is the support flag; with 1 the
    // support record follows directly, with 0 the next node does.
    e.neu("CWgvVertex", &n1).base(1).w(0).i(1).f(0.0).f(0.0).f(0.0).i(1);
    e.base(1).i(ID_SUPPORT_FIXED).f(-1.0).f(-1.0).f(0.0).f(0.0).f(0.0).f(0.0);
    e.neu("CWgvVertex", &n2).base(2).w(0).i(2).f(4.0).f(0.0).f(0.0).i(0);
    e.neu("CWgvVertex", &n3).base(1).w(0).i(3).f(4.0).f(3.0).f(0.0).i(0);
    // 2 beams
    e.w(2);
    // Beam number, start node number and end node number. The nodes themselves follow at the end
    // of the beam as references.
    e.neu("CWgvBalken", &b1).base(1).w(0).i(1).i(1).i(2);
    e.f(60.0).f(40000.0).f(20000.0).f(210000.0).f(0.00001).i(0).i(0).ref(n1).ref(n2);
    e.neu("CWgvBalken", &b2).base(1).w(0).i(2).i(2).i(3);
    // The flags before the references are the hinges at ends A and B: beam 2 has only the one at
    // B.
    e.f(60.0).f(40000.0).f(20000.0).f(210000.0).f(0.00001).i(0).i(1).ref(n2).ref(n3);
    // 3 beam loads in use
    std::vector<unsigned> loads(13);
    // The reading test fetches loads by their place in this list (2, 3, 7 and the last), so a new
    // load in between shifts its indexes.
    e.w(13);
    e.neu("CWgvEinzellast", &loads[0]).base(1, "", "E").load("E", kHalfPi, 0, 0, 1, 10.0).f(10.0).f(1.5);
    e.neu("CWgvEinzellastXi", &loads[1]).base(1, "", "X").load("X", kHalfPi, 0, 0, 1, 10.0).f(11.0).f(0.0).f(0.25);
    // The 3 is the number of equal loads that GetN() returns.
    e.neu("CWgvEinzellastN", &loads[2]).base(1, "", "N").load("N", kHalfPi, 0, 0, 1, 10.0).f(12.0).f(0.0).i(3).i(0);
    e.neu("CWgvGleichlast", &loads[3]).base(1, "", "Putz").load("Putz", kHalfPi, 0, 0, 1, 10.0).f(5.0);
    e.neu("CWgvTrapezlast", &loads[4]).base(1, "", "T").load("T", kHalfPi, 0, 0, 1, 10.0).f(2.0).f(8.0);
    e.neu("CWgvDreiecklast", &loads[5]).base(1, "", "D").load("D", kHalfPi, 0, 0, 1, 10.0).f(6.0).f(1.0);
    e.neu("CWgvDreiecklastXi", &loads[6]).base(1, "", "DX").load("DX", kHalfPi, 0, 0, 1, 10.0).f(7.0).f(0.0).f(0.75);
    e.neu("CWgvPolyLast", &loads[7]).base(1, "", "P").load("P", kHalfPi, 0, 0, 1, 10.0);
    // Two points, (0, 1) and (4, 2), with the count in front.
    e.i(2).f(0.0).f(1.0).f(4.0).f(2.0);
    // Without a curve: no points.
    e.neu("CWgvPolyLastFromFile", &loads[8]).base(1, "", "F").load("F", kHalfPi, 0, 0, 1, 10.0).i(0).str("a.trf");
    e.neu("CWgvPolyLastFromConnection", &loads[9]).base(1, "", "C").load("C", kHalfPi, 0, 0, 1, 10.0).i(0).str("db");
    e.neu("CWgvTemperaturlast", &loads[10]).base(1, "", "TL").load("TL", kHalfPi, 0, 0, 1, 20.0).f(20.0);
    e.neu("CWgvTemperaturdifferenz", &loads[11]).base(1, "", "TD").load("TD", kHalfPi, 0, 0, 1, 20.0);
    e.f(10.0).f(30.0).f(40.0);
    // The first flag is 1 here and 0 in the other loads; it reads back as IsGlobal(). The closing
    // 1.0 is the drag step.
    e.neu("CWgvStuetzensenkung", &loads[12]).base(1, "", "S").load("S", kHalfPi, 1, 0, 1, 1.0);
    e.f(1.0).f(2.0).f(3.0).f(4.0).f(5.0).f(6.0);
    // 4 nodal loads in use
    unsigned nodal;
    e.w(1).neu("CWgvKnotenlast", &nodal).base(1, "", "K").load("K", 0.5, 0, 0, 1, 10.0).f(9.0);
    // 5 load pictures
    unsigned picture;
    // 14 placements: the 13 beam loads on beam 1 and the nodal load on node 2.
    e.w(1).neu("CWgvLoadPicture", &picture).base(0, "", "Lastbild 1").w(14);
    for (unsigned l : loads)
        e.neu("C_SLoad2Beam").ref(b1).w(0).ref(l);
    e.neu("C_SLoad2Beam").w(0).ref(n2).ref(nodal);
    // 6 load cases
    unsigned loadCase;
    // One entry, made of the reference to the picture and its factor 1.5.
    e.w(1).neu("CWgvLoadCase", &loadCase).base(0, "", "LF 1").w(1).neu("C_SFacLP").ref(picture).f(1.5);
    // 7 result types
    unsigned type;
    // Name, unit, scale, factor and label switch. The -1.0 is the factor that the name "M" brings
    // with it.
    e.w(1).neu("CWgvSystemVerlauf", &type).str("M").str("MNm").f(10.0).f(-1.0).b(0);
    // Each pen is stored as style, width and colour, the positive one first.
    e.i(PS_SOLID).i(1).i(static_cast<int>(RGB(0, 0, 255))).i(PS_SOLID).i(1).i(static_cast<int>(RGB(255, 0, 0)));
    // 8 charts
    e.w(1).neu("CWgvBeamChart").base(0).ref(loadCase).ref(type);
    // 9-11 extents and counters
    e.f(0.0).f(0.0).f(4.0).f(3.0).i(2).i(3);
    return e.s;
}

} // namespace

TEST(ArchiveCurrent, SmallSystemIsWrittenByteForByte)
{
    SmallSystem m;
    const std::string got = archtest::StoreSystem(m.sys);
    const std::string want = ExpectedBytes();
    // The sizes are compared as well, since a longer result could agree with the expected bytes up
    // to their end.
    EXPECT_EQ(got.size(), want.size());
    // Equal records give the full length as the place of the first difference.
    EXPECT_EQ(archtest::FirstDifference(got, want), want.size());
}

TEST(ArchiveCurrent, SmallSystemReadsBackEqual)
{
    CWgvSystem* sys = nullptr;
    archtest::LoadSystem(ExpectedBytes(), 3, sys);
    ASSERT_NE(sys, nullptr);
    // Reading has to leave the schema at the newest one, so that later storing uses the current
    // format.
    EXPECT_EQ(WgvGetSystemSchema(), WGV_NEWEST_SCHEMA);

    ASSERT_EQ(sys->NoOfKnodes(), 3);
    ASSERT_EQ(sys->NoOfBeams(), 2);
    CWgvVertex* n1 = sys->FindNode(1);
    CWgvVertex* n2 = sys->FindNode(2);
    CWgvVertex* n3 = sys->FindNode(3);
    ASSERT_TRUE(n1 && n2 && n3);
    EXPECT_DOUBLE_EQ(n3->GetX(), 4.0);
    EXPECT_DOUBLE_EQ(n3->GetY(), 3.0);
    ASSERT_NE(n1->GetSupport(), nullptr);
    EXPECT_EQ(n1->GetSupport()->GetKind(), ID_SUPPORT_FIXED);
    EXPECT_EQ(n2->GetSupport(), nullptr);
    CWgvBalken* b1 = sys->FindBeam(1);
    CWgvBalken* b2 = sys->FindBeam(2);
    ASSERT_TRUE(b1 && b2);
    EXPECT_EQ(b1->GetStartVertex(), n1);
    EXPECT_EQ(b2->GetEndVertex(), n3);
    EXPECT_TRUE(b2->HasHingeB());
    EXPECT_FALSE(b2->HasHingeA());
    // From (4, 0) to (4, 3), so the length is 3.
    EXPECT_DOUBLE_EQ(b2->GetLength(), 3.0);
    EXPECT_DOUBLE_EQ(sys->GetMaxY(), 3.0);

    // Each object is counted once per holder, as building counts it.
    EXPECT_EQ(n1->GetRefCount(), 1);
    // Node 2 ends beam 1 and starts beam 2.
    EXPECT_EQ(n2->GetRefCount(), 2);
    // Thirteen placements name beam 1, yet its count is 1: placements do not count as holders.
    EXPECT_EQ(b1->GetRefCount(), 1);
    EXPECT_EQ(n1->GetSupport()->GetRefCount(), 1);
    EXPECT_EQ(b1->GetSolverIndex(), 0);

    ASSERT_EQ(sys->GetBeamLoads().GetCount(), 13);
    ASSERT_EQ(sys->GetNodeLoads().GetCount(), 1);
    for (POSITION pos = sys->GetBeamLoads().GetHeadPosition(); pos;) {
        CWgvLast* l = sys->GetBeamLoads().GetNext(pos);
        // The same holds for loads: the list of loads in use counts, the placement does not.
        EXPECT_EQ(l->GetRefCount(), 1) << l->GetLabel().str();
        EXPECT_EQ(l->GetName(), l->GetLabel());
    }
    // Index 3 is the fourth load written in ExpectedBytes; the cast also proves that its class
    // came back.
    auto* putz = dynamic_cast<CWgvGleichlast*>(sys->GetBeamLoads().GetAt(sys->GetBeamLoads().FindIndex(3)));
    ASSERT_NE(putz, nullptr);
    EXPECT_EQ(putz->GetName(), CString("Putz"));
    EXPECT_DOUBLE_EQ(putz->GetValue(), 5.0);
    auto* n = dynamic_cast<CWgvEinzellastN*>(sys->GetBeamLoads().GetAt(sys->GetBeamLoads().FindIndex(2)));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetN(), 3);
    auto* poly = dynamic_cast<CWgvPolyLast*>(sys->GetBeamLoads().GetAt(sys->GetBeamLoads().FindIndex(7)));
    ASSERT_TRUE(poly && poly->GetCurve());
    EXPECT_STREQ(poly->GetCurve()->GetName(), "Werte");
    // Halfway between (0, 1) and (4, 2): 1 + 2/4 * (2 - 1) = 1.5.
    EXPECT_DOUBLE_EQ(poly->GetCurve()->ValueAt(2.0), 1.5);
    auto* settlement = dynamic_cast<CWgvStuetzensenkung*>(sys->GetBeamLoads().GetTail());
    ASSERT_NE(settlement, nullptr);
    // The values were written as 1 to 6, so a 6 here shows that the last one landed in the last
    // field.
    EXPECT_DOUBLE_EQ(settlement->GetWB(), 6.0);
    EXPECT_TRUE(settlement->IsGlobal());
    EXPECT_DOUBLE_EQ(settlement->GetDragStep(), 1.0);

    ASSERT_EQ(sys->GetLoadPictures().GetCount(), 1);
    CWgvLoadPicture* picture = sys->FindLoadPicture("Lastbild 1");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetCount(), 14);
    EXPECT_EQ(picture->GetPlacement(0)->GetBeam(), b1);
    EXPECT_EQ(picture->GetPlacement(13)->GetNode(), n2);
    // The placement must share the object in the list of nodal loads and not hold a copy.
    EXPECT_EQ(picture->GetPlacement(13)->GetLoad(), sys->GetNodeLoads().GetHead());
    CWgvLoadCase* loadCase = sys->FindLoadCase("LF 1");
    ASSERT_NE(loadCase, nullptr);
    EXPECT_EQ(loadCase->GetLoadPicture(0), picture);
    EXPECT_DOUBLE_EQ(loadCase->GetLoadPictureFactor(0), 1.5);
    // Results are not part of the record, so a load case just read has to ask for calculation.
    EXPECT_TRUE(loadCase->NeedsCalculation());
    ASSERT_EQ(sys->GetCharts().GetCount(), 1);
    CWgvChart* chart = sys->GetCharts().GetHead();
    EXPECT_NE(dynamic_cast<CWgvBeamChart*>(chart), nullptr);
    EXPECT_EQ(chart->GetLoadCase(), loadCase);
    ASSERT_NE(chart->GetResultType(), nullptr);
    EXPECT_EQ(chart->GetResultType()->GetName(), CString("M"));
    EXPECT_DOUBLE_EQ(chart->GetResultType()->GetFactor(), -1.0);
    EXPECT_EQ(chart->GetResultType()->GetPositivePen().lopnColor, RGB(0, 0, 255));

    // Stored again, the same bytes.
    const std::string again = archtest::StoreSystem(*sys);
    EXPECT_EQ(archtest::FirstDifference(again, ExpectedBytes()), ExpectedBytes().size());
    // The system read was handed over through the pointer and belongs to the test.
    delete sys;
}

TEST(ArchiveCurrent, StoringRenumbersAfterARemoval)
{
    SmallSystem m;
    // Beam 1 goes: the rest is stored as beam 1 between nodes 1 and 2.
    m.sys.RemoveBeam(m.b1);
    // Node 1 goes after the beam that starts at it, so no beam left refers to it. The former nodes
    // 2 and 3 are then stored as 1 and 2.
    m.sys.RemoveNode(m.n1);
    const std::string bytes = archtest::StoreSystem(m.sys);
    CWgvSystem* sys = nullptr;
    archtest::LoadSystem(bytes, 3, sys);
    ASSERT_NE(sys, nullptr);
    ASSERT_EQ(sys->NoOfBeams(), 1);
    CWgvBalken* b = sys->FindBeam(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetStartVertex(), sys->FindNode(1));
    EXPECT_EQ(b->GetEndVertex(), sys->FindNode(2));
    // The counter follows the renumbering: 2 for the two nodes left, not the former 3.
    EXPECT_EQ(sys->GetNodeCounter(), 2);
    // The hinge at end B belonged to beam 2, which shows that the right beam survived under number
    // 1.
    EXPECT_TRUE(b->HasHingeB());
    delete sys;
}

TEST(ArchiveCurrent, EmptyListsStillCarryExtentsAndCounters)
{
    // The record is read to its end: what follows it comes out right.
    Bytes e;
    // Eight empty lists, four extents and two counters make up the whole record; 0x5A5A lies
    // behind it as a marker. One field read too many or too few would give a different value in
    // after.
    e.w(0).w(0).w(0).w(0).w(0).w(0).w(0).w(0).f(-1.0).f(-2.0).f(3.0).f(4.0).i(7).i(9).i(0x5A5A);
    CWgvSystem sys;
    int after = 0;
    // The in-place record does not carry the document version, so it has to be set before
    // Serialize runs.
    WgvSetDocumentVersion(3);
    archtest::LoadWith(e.s, [&](CArchive& ar) {
        sys.Serialize(ar);
        ar >> after;
        EXPECT_TRUE(ar.IsBufferEmpty());
    });
    EXPECT_EQ(after, 0x5A5A);
    EXPECT_EQ(sys.NoOfBeams(), 0);
}

// A load met first in a placement (a split or an arch places the loads it
// makes so) is read and joins the loads in use; stored again it stands in
// that list, and the placement refers back to it.
TEST(ArchiveCurrent, LoadFirstMetInAPlacementJoinsTheLoadsInUse)
{
    Bytes e;
    unsigned n, picture;
    e.w(1).neu("CWgvVertex", &n).base(1).w(0).i(1).f(0.0).f(0.0).f(0.0).i(0);
    // Beams, beam loads and nodal loads are all empty, so the load is still unknown when the
    // picture is read.
    e.w(0).w(0).w(0);
    e.w(1).neu("CWgvLoadPicture", &picture).base(0, "", "Lastbild 1").w(2);
    unsigned load;
    // The load slot holds a complete new object where a stored system would have a back reference.
    e.neu("C_SLoad2Beam").w(0).ref(n).neu("CWgvKnotenlast", &load).base(1, "", "K").load("K", 0.5, 0, 0, 1, 10.0);
    e.f(9.0);
    // Placed twice: the second placement refers back to it.
    e.neu("C_SLoad2Beam").w(0).ref(n).ref(load);
    e.w(0).w(0).w(0).f(0.0).f(0.0).f(0.0).f(0.0).i(0).i(1);

    CWgvSystem* sys = nullptr;
    archtest::LoadSystem(e.s, 3, sys);
    ASSERT_NE(sys, nullptr);
    // Two placements use the load, but it may join the list only once.
    ASSERT_EQ(sys->GetNodeLoads().GetCount(), 1);
    CWgvLast* k = sys->GetNodeLoads().GetHead();
    EXPECT_EQ(k->GetLabel(), CString("K"));
    EXPECT_EQ(k->GetRefCount(), 1);
    CWgvLoadPicture* p = sys->FindLoadPicture("Lastbild 1");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetCount(), 2);
    EXPECT_EQ(p->GetPlacement(0)->GetLoad(), k);
    EXPECT_EQ(p->GetPlacement(1)->GetLoad(), k);

    // The record stored again differs from the one read: the load moves from the placement to the
    // list of nodal loads, ahead of the picture, and the extents are recomputed.
    Bytes want;
    unsigned wn, wl;
    want.w(1).neu("CWgvVertex", &wn).base(1).w(0).i(1).f(0.0).f(0.0).f(0.0).i(0);
    want.w(0).w(0);
    want.w(1).neu("CWgvKnotenlast", &wl).base(1, "", "K").load("K", 0.5, 0, 0, 1, 10.0).f(9.0);
    want.w(1).neu("CWgvLoadPicture").base(0, "", "Lastbild 1").w(2);
    // Both placements now refer back, the first one too.
    want.neu("C_SLoad2Beam").w(0).ref(wn).ref(wl);
    want.neu("C_SLoad2Beam").w(0).ref(wn).ref(wl);
    // Extents of a system without beams, as reading recomputes them.
    want.w(0).w(0).w(0).f(100000.0).f(100000.0).f(-100000.0).f(-100000.0).i(0).i(1);
    const std::string again = archtest::StoreSystem(*sys);
    EXPECT_EQ(archtest::FirstDifference(again, want.s), want.s.size());
    EXPECT_EQ(again.size(), want.s.size());
    delete sys;
}

// A record read in place fills an empty system only: into one that holds a
// frame it is refused, and the frame stays as it was.
TEST(ArchiveCurrent, ReadingInPlaceNeedsAnEmptySystem)
{
    SmallSystem m;
    const std::string bytes = archtest::StoreSystem(m.sys);
    WgvSetDocumentVersion(3);
    // LoadCause gives the cause of the archive exception as a number.
    const int cause = archtest::LoadCause([&] { archtest::LoadWith(bytes, [&](CArchive& ar) { m.sys.Serialize(ar); }); });
    EXPECT_EQ(cause, CArchiveException::generic);
    EXPECT_EQ(m.sys.NoOfKnodes(), 3);
    EXPECT_EQ(m.sys.NoOfBeams(), 2);
    EXPECT_EQ(m.sys.GetBeamLoads().GetCount(), 13);
    EXPECT_EQ(m.sys.GetLoadPictures().GetCount(), 1);
    // Comparing the bytes also catches changes the counts miss, such as new numbers or changed
    // values.
    EXPECT_EQ(archtest::StoreSystem(m.sys), bytes);

    // Through the structure document's road too.
    CWgvSystem* held = &m.sys;
    EXPECT_EQ(archtest::LoadCause([&] { archtest::LoadSystem(bytes, 3, held); }), CArchiveException::generic);
    // A refusal must leave the caller's pointer on the system it already held.
    EXPECT_EQ(held, &m.sys);
    EXPECT_EQ(m.sys.NoOfBeams(), 2);

    // An empty one takes it.
    CWgvSystem empty;
    WgvSetDocumentVersion(3);
    archtest::LoadWith(bytes, [&](CArchive& ar) { empty.Serialize(ar); });
    EXPECT_EQ(empty.NoOfBeams(), 2);
    EXPECT_EQ(archtest::StoreSystem(empty), bytes);
}
