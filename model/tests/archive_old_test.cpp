// Structure documents of versions 1 and 2: numbered load cases converted
// into load pictures and load cases, old schemas relinked.
#include "archive_small.h"

#include <gtest/gtest.h>

using archtest::Bytes;
using archtest::kHalfPi;

namespace {

// Version 2: the system in place (newest schema), no strings in the model
// object parts, the old-style load cases instead of fields 3 to 8. Beam 1
// carries "Eigengewicht" (case 1) and "Wind" (case 2); node 2 a nodal load
// in case 2.
std::string Version2Bytes()
{
    Bytes e;
    unsigned n1, n2;
    e.w(2);
    e.neu("CWgvVertex", &n1).i(7).w(0).i(1).f(0.0).f(0.0).f(0.0).i(1);
    e.i(1).i(ID_SUPPORT_CLAMPED).f(-1.0).f(-1.0).f(0.0).f(0.0).f(0.0).f(-1.0);
    e.neu("CWgvVertex", &n2).i(7).w(1);
    e.neu("CWgvKnotenLastfall").str("").i(2).w(1);
    e.neu("CWgvKnotenlast").i(5).load("Wind K", 0.0, 0, 0, 1, 10.0).f(3.0);
    e.i(2).f(6.0).f(0.0).f(0.0).i(0);
    e.w(1);
    e.neu("CWgvBalken").i(3).w(2);
    e.neu("CWgvLastfall").i(1).str("").i(1).w(1);
    e.neu("CWgvGleichlast").i(4).load("Eigengewicht", kHalfPi, 0, 0, 1, 10.0).f(5.0).w(0);
    e.neu("CWgvLastfall").i(1).str("").i(2).w(1);
    e.neu("CWgvEinzellast").i(4).load("Wind", 0.0, 1, 0, 1, 10.0).f(2.0).f(3.0).w(0);
    e.i(1).i(1).i(2).f(60.0).f(40000.0).f(20000.0).f(210000.0).f(0.00001).i(1).i(0).ref(n1).ref(n2);
    e.w(2);
    e.neu("CSystemLastfall").str("Eigengewicht").str("Lastfall ").i(1).i(0).i(0);
    e.neu("CSystemLastfall").str("Wind").str("Lastfall ").i(2).i(0).i(1);
    e.f(0.0).f(0.0).f(6.0).f(0.0).i(1).i(2);
    return e.s;
}

// Version 1: the system as an object of schema 3 (no node references in
// the beams, no projection, kind or drag step in the loads). Beam 2 names
// node 9, which does not exist.
std::string Version1Bytes(unsigned schema)
{
    Bytes e;
    e.neu("CWgvSystem", nullptr, schema);
    e.w(2);
    e.neu("CWgvVertex").i(1);
    if (schema >= 3)
        e.w(0);
    e.i(1).f(0.0).f(0.0).f(0.0).i(0);
    e.neu("CWgvVertex").i(1);
    if (schema >= 3)
        e.w(0);
    e.i(2).f(5.0).f(0.0).f(0.0).i(0);
    auto beam = [&](int number, int start, int end, const char* label, double value) {
        e.neu("CWgvBalken").i(1).w(1);
        e.neu("CWgvLastfall").i(1).str("").i(1).w(1);
        e.neu("CWgvGleichlast").i(1).str(label).f(kHalfPi).i(0);
        if (schema > 5)
            e.i(0).i(1).f(10.0);
        e.f(value).w(0);
        e.i(number).i(start).i(end).f(60.0).f(40000.0).f(20000.0).f(210000.0);
        if (schema >= 2)
            e.f(0.00001).i(0).i(1);
    };
    e.w(2);
    beam(1, 1, 2, "Putz", 4.0);
    beam(2, 2, 9, "Belag", 6.0);
    e.w(1).neu("CSystemLastfall").str("Eigengewicht").str("Lastfall ").i(1).i(0).i(0);
    e.f(0.0).f(0.0).f(5.0).f(0.0).i(2).i(2);
    return e.s;
}

} // namespace

TEST(ArchiveOld, Version2LoadCasesBecomePicturesAndLoadCases)
{
    CWgvSystem* sys = nullptr;
    archtest::LoadSystem(Version2Bytes(), 2, sys);
    ASSERT_NE(sys, nullptr);
    ASSERT_EQ(sys->GetLoadCases().GetCount(), 2);
    ASSERT_EQ(sys->GetLoadPictures().GetCount(), 2);
    const char* names[] = {"Eigengewicht", "Wind"};
    for (int i = 0; i < 2; ++i) {
        CWgvLoadCase* lc = sys->GetLoadCases().GetAt(sys->GetLoadCases().FindIndex(i));
        CWgvLoadPicture* pic = sys->GetLoadPictures().GetAt(sys->GetLoadPictures().FindIndex(i));
        EXPECT_EQ(lc->GetName(), CString(names[i]));
        EXPECT_EQ(pic->GetName(), CString(names[i]));
        ASSERT_EQ(lc->GetCount(), 1);
        EXPECT_EQ(lc->GetLoadPicture(0), pic);
        EXPECT_DOUBLE_EQ(lc->GetLoadPictureFactor(0), 1.0);
    }
    CWgvBalken* beam = sys->FindBeam(1);
    CWgvVertex* n2 = sys->FindNode(2);
    ASSERT_TRUE(beam && n2);
    EXPECT_TRUE(beam->HasHingeA());
    EXPECT_EQ(sys->FindNode(1)->GetSupport()->GetKind(), ID_SUPPORT_CLAMPED);
    // Version 2 has no type and name: the name is the label.
    EXPECT_EQ(beam->GetName(), CString("Balken:   1"));

    CWgvLoadPicture* dead = sys->FindLoadPicture("Eigengewicht");
    ASSERT_EQ(dead->GetCount(), 1);
    EXPECT_EQ(dead->GetPlacement(0)->GetBeam(), beam);
    CWgvLast* g = dead->GetPlacement(0)->GetLoad();
    EXPECT_EQ(g->GetName(), CString("Eigengewicht"));
    // The wind picture has the beam's load and the node's load of case 2.
    CWgvLoadPicture* wind = sys->FindLoadPicture("Wind");
    ASSERT_EQ(wind->GetCount(), 2);
    EXPECT_EQ(wind->GetPlacement(0)->GetBeam(), beam);
    EXPECT_EQ(wind->GetPlacement(1)->GetNode(), n2);
    CWgvLast* nodal = wind->GetPlacement(1)->GetLoad();
    EXPECT_EQ(nodal->GetLabel(), CString("Wind K"));

    ASSERT_EQ(sys->GetBeamLoads().GetCount(), 2);
    ASSERT_EQ(sys->GetNodeLoads().GetCount(), 1);
    EXPECT_EQ(sys->GetNodeLoads().GetHead(), nodal);
    // Container and list of loads in use hold it; the node's set and the list.
    EXPECT_EQ(g->GetRefCount(), 2);
    EXPECT_EQ(nodal->GetRefCount(), 2);

    // The old-style list stays as read; the first is current.
    ASSERT_EQ(sys->GetSystemLoadCaseCount(), 2);
    ASSERT_NE(sys->GetCurrentSystemLoadCase(), nullptr);
    EXPECT_EQ(sys->GetCurrentSystemLoadCase()->GetNumber(), 1);
    EXPECT_FALSE(sys->GetSystemLoadCases().GetTail()->NeedsCalculation());

    // Removing an old-style case lets go of its containers' loads, but the
    // loads in use stay alive under their placements.
    EXPECT_TRUE(sys->DeleteSystemLoadCase(1));
    EXPECT_EQ(g->GetRefCount(), 1);
    EXPECT_EQ(dead->GetPlacement(0)->GetLoad(), g);
    EXPECT_EQ(g->GetName(), CString("Eigengewicht"));
    delete sys;
}

TEST(ArchiveOld, Version1RelinksOldSchemasAndDropsBeamsWithoutNodes)
{
    for (unsigned schema : {1u, 2u, 3u}) {
        SCOPED_TRACE(schema);
        CWgvSystem* sys = nullptr;
        archtest::LoadSystem(Version1Bytes(schema), 1, sys);
        ASSERT_NE(sys, nullptr);
        EXPECT_EQ(WgvGetSystemSchema(), schema);
        // Beam 2 ended at node 9: it is gone, and so is its placement.
        ASSERT_EQ(sys->NoOfBeams(), 1);
        CWgvBalken* beam = sys->GetBeamList().GetHead();
        EXPECT_EQ(beam->GetStartVertex(), sys->FindNode(1));
        EXPECT_EQ(beam->GetEndVertex(), sys->FindNode(2));
        EXPECT_DOUBLE_EQ(beam->GetLength(), 5.0);
        EXPECT_EQ(beam->HasHingeB(), schema >= 2);
        EXPECT_FALSE(sys->IsNumberingValid());
        EXPECT_EQ(sys->FindNode(2)->GetRefCount(), 1);

        CWgvLoadPicture* pic = sys->FindLoadPicture("Eigengewicht");
        ASSERT_NE(pic, nullptr);
        ASSERT_EQ(pic->GetCount(), 1);
        EXPECT_EQ(pic->GetPlacement(0)->GetBeam(), beam);
        ASSERT_EQ(sys->GetBeamLoads().GetCount(), 1);
        CWgvLast* load = sys->GetBeamLoads().GetHead();
        EXPECT_EQ(load->GetLabel(), CString("Putz"));
        // Schemas up to 5 keep the constructor's projection, kind and step.
        EXPECT_EQ(load->GetProjection(), 0);
        EXPECT_EQ(load->GetKind(), 1);
        EXPECT_DOUBLE_EQ(load->GetDragStep(), 10.0);
        EXPECT_EQ(load->GetRefCount(), 2);

        // Stored again (renumbered), it reads as a current document.
        const std::string bytes = archtest::StoreSystem(*sys);
        CWgvSystem* again = nullptr;
        archtest::LoadSystem(bytes, 3, again);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->NoOfBeams(), 1);
        EXPECT_EQ(again->GetLoadCases().GetCount(), 1);
        EXPECT_EQ(again->GetSystemLoadCaseCount(), 0);
        delete again;
        delete sys;
    }
}

TEST(ArchiveOld, Version1ReplacesTheSystemGiven)
{
    CWgvSystem* sys = new CWgvSystem;
    archtest::LoadSystem(Version1Bytes(3), 1, sys);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->NoOfKnodes(), 2);
    delete sys;
}

TEST(ArchiveOld, EveryPrefixOfAnOldArchiveIsRefused)
{
    // Version 1 makes the system object itself: a failed read makes none.
    const std::string v1 = Version1Bytes(3);
    for (size_t n = 0; n < v1.size(); ++n) {
        CWgvSystem* sys = nullptr;
        EXPECT_EQ(archtest::LoadCause([&] { archtest::LoadSystem(v1.substr(0, n), 1, sys); }),
                  CArchiveException::endOfFile)
            << n;
        EXPECT_EQ(sys, nullptr);
    }
    // Version 2 reads in place: the system stays empty.
    const std::string v2 = Version2Bytes();
    for (size_t n = 0; n < v2.size(); ++n) {
        CWgvSystem* sys = new CWgvSystem;
        EXPECT_EQ(archtest::LoadCause([&] { archtest::LoadSystem(v2.substr(0, n), 2, sys); }),
                  CArchiveException::endOfFile)
            << n;
        ASSERT_NE(sys, nullptr);
        EXPECT_EQ(sys->NoOfKnodes() + sys->NoOfBeams() + sys->GetSystemLoadCaseCount(), 0) << n;
        EXPECT_TRUE(sys->GetLoadPictures().IsEmpty());
        delete sys;
    }
}

TEST(ArchiveOld, ChangedBytesGiveASystemOrTheArchiveException)
{
    struct Old {
        std::string bytes;
        int version;
    };
    for (const Old& old : {Old{Version1Bytes(3), 1}, Old{Version1Bytes(1), 1}, Old{Version2Bytes(), 2}}) {
        for (size_t n = 0; n < old.bytes.size(); ++n) {
            for (unsigned char v : {0x01, 0xFF, 0x80}) {
                std::string bytes = old.bytes;
                bytes[n] = static_cast<char>(static_cast<unsigned char>(bytes[n]) ^ v);
                CWgvSystem* sys = nullptr;
                const int cause = archtest::LoadCause([&] { archtest::LoadSystem(bytes, old.version, sys); });
                ASSERT_NE(cause, -2) << n;
                EXPECT_EQ(cause == -1, sys != nullptr) << n;
                // A converted system can lose its old-style cases and be stored.
                if (sys) {
                    while (sys->GetSystemLoadCaseCount() > 0)
                        sys->DeleteSystemLoadCase(sys->GetSystemLoadCases().GetHead()->GetNumber());
                    archtest::StoreSystem(*sys);
                }
                delete sys;
            }
        }
    }
}

TEST(ArchiveOld, Version1SystemMustBeMadeByTheRead)
{
    // A system, then a reference back to it where a document's system stands.
    Bytes back;
    back.w(2);
    CWgvSystem* first = nullptr;
    CWgvSystem* second = nullptr;
    int cause = -3;
    WgvSetDocumentVersion(1);
    archtest::LoadWith(Version1Bytes(3) + back.s, [&](CArchive& ar) {
        WgvSerializeSystem(ar, first);
        cause = archtest::LoadCause([&] { WgvSerializeSystem(ar, second); });
    });
    EXPECT_EQ(cause, CArchiveException::badIndex);
    EXPECT_EQ(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->NoOfBeams(), 1);
    delete first;
}
