// Splitting a loaded beam: the loads together stay what they were, the
// outer hinges stay at the old ends, and splits at or beyond the ends are
// refused without a change.
#include "core_fixture.h"

#include "model/bauteil.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

// A frame for the edit tests: one level beam of length 8 with hinges at both ends and four loads,
// each placed once in one picture. The objects are handed to sys as they are made, and the raw
// pointers below only serve the tests for reaching them.
struct Loaded {
    Loaded()
    {
        SetDocumentPens();
        a = new CWgvVertex(0.0, 0.0, 0.0, 1);
        b = new CWgvVertex(8.0, 0.0, 0.0, 2);
        beam = new CWgvBalken(a, b, 1);
        beam->SetHingeA(1);
        beam->SetHingeB(1);
        sys.AddBeamObject(beam);
        pic = new CWgvLoadPicture("LB 1");
        sys.AddLoadPicture(pic);
        // The casts give the braced list one common element type; without them the loop could not
        // deduce it from four different pointer types.
        for (CWgvLast* l : {static_cast<CWgvLast*>(new CWgvEinzellast("P", kPi / 2, 10.0, 2.0)),
                            static_cast<CWgvLast*>(new CWgvEinzellastN("N", kPi / 2, 3.0, 3)),
                            static_cast<CWgvLast*>(new CWgvTrapezlast("T", kPi / 2, 2.0, 6.0)),
                            static_cast<CWgvLast*>(new CWgvDreiecklast("D", kPi / 2, 4.0, 5.0))}) {
            // A load is entered in the system's list and also placed on the beam in the picture.
            // TotalFy walks only the placements.
            sys.AddBeamLoad(l);
            pic->AddBeamLoad(beam, l);
        }
    }
    // Resultant of every load placed in the picture (beam and node loads).
    double TotalFy()
    {
        // The sum runs downward as negative, so the loads as built give -67.
        double sum = 0.0;
        for (int i = 0; i < pic->GetCount(); ++i) {
            C_SLoad2Beam* p = pic->GetPlacement(i);
            CWgvLast* l = p->GetLoad();
            // The load is bound to this placement's beam and node before its values are read, so a
            // load object used in more than one placement is read for the one at hand.
            l->SetBeam(p->GetBeam());
            l->SetNode(p->GetNode());
            // Counts value times number of single loads, so three loads of 3.0 give 9.0. Node
            // loads have their own branch, so the total also holds should an edit turn a point
            // load into one.
            if (auto* pt = dynamic_cast<CWgvEinzellast*>(l))
                sum -= pt->GetValue() * pt->CountLoadValues();
            else if (auto* k = dynamic_cast<CWgvKnotenlast*>(l))
                sum -= k->GetValue();
            else if (auto* t = dynamic_cast<CWgvTrapezlast*>(l))
                sum -= (t->GetP1() + t->GetP2()) / 2.0 * p->GetBeam()->GetLength();
            else if (auto* d = dynamic_cast<CWgvDreiecklast*>(l))
                sum -= d->GetValue() / 2.0 * p->GetBeam()->GetLength();
        }
        return sum;
    }
    CWgvSystem sys;
    CWgvVertex *a = nullptr, *b = nullptr;
    CWgvBalken* beam = nullptr;
    CWgvLoadPicture* pic = nullptr;
};

TEST(EditSplit, LoadSumsAndOuterHingesSurvive)
{
    // On the beam of length 8 these cut at 0.8, 2, 4, 5 and 7.2. The cut at 2 falls exactly on the
    // point load P.
    for (double xi : {0.1, 0.25, 0.5, 0.625, 0.9}) {
        SCOPED_TRACE(xi);
        Loaded s;
        const double before = s.TotalFy();
        // P gives 10, N gives 3 * 3 = 9, the trapezoid (2 + 6) / 2 * 8 = 32 and the triangle 4 / 2
        // * 8 = 16.
        EXPECT_NEAR(before, -(10.0 + 9.0 + 32.0 + 16.0), 1e-9);
        ASSERT_EQ(s.sys.SplitBeam(s.beam, xi), 1);
        ASSERT_EQ(s.sys.NoOfBeams(), 2);
        CWgvBalken* one = s.sys.GetBeamList().GetHead();
        CWgvBalken* two = s.sys.GetBeamList().GetTail();
        // Only the outer ends keep their hinges. A hinge at the new inner node would change how
        // the beam carries its loads.
        EXPECT_TRUE(one->HasHingeA());
        EXPECT_FALSE(one->HasHingeB());
        EXPECT_FALSE(two->HasHingeA());
        EXPECT_TRUE(two->HasHingeB());
        EXPECT_NEAR(s.TotalFy(), before, 1e-9);
    }
}

TEST(EditSplit, ArchKeepsThePointLoadSum)
{
    Loaded s;
    ASSERT_EQ(s.sys.MakeRoundArch(s.beam, 4.0, -3.0, 6, TRUE, FALSE), 1);
    // Only point and node loads are summed, here as positive values. The total of a line load
    // depends on the beam length, which an arch does not keep.
    double points = 0.0;
    for (int i = 0; i < s.pic->GetCount(); ++i) {
        CWgvLast* l = s.pic->GetPlacement(i)->GetLoad();
        if (auto* pt = dynamic_cast<CWgvEinzellast*>(l))
            points += pt->GetValue() * pt->CountLoadValues();
        else if (auto* k = dynamic_cast<CWgvKnotenlast*>(l))
            points += k->GetValue();
    }
    EXPECT_DOUBLE_EQ(points, 10.0 + 9.0);
}

// The parts of a split or an arch join every component the old beam was
// in, so moving the component moves the whole of it.
TEST(EditSplit, NewBeamsJoinTheOldBeamsComponents)
{
    enum Edit { split, roundArch, pointedArch };
    for (Edit edit : {split, roundArch, pointedArch}) {
        SCOPED_TRACE(edit);
        Loaded s;
        auto* other = new CWgvVertex(8.0, 3.0, 0.0, 3);
        auto* column = new CWgvBalken(s.b, other, 2);
        s.sys.AddBeamObject(column);
        auto* part = new CBauteil;
        part->AddBeam(s.beam);
        part->AddBeam(column);
        s.sys.AddPart(part);
        // The second component holds just the column. It must not gain parts from an edit of a
        // beam it never held.
        auto* alone = new CBauteil;
        alone->AddBeam(column);
        s.sys.AddPart(alone);
        // Number of beams that take the old one's place. The pointed arch is called with 2 and
        // makes 4.
        const int made = edit == split ? 2 : edit == roundArch ? 6 : 4;
        ASSERT_EQ(edit == split      ? s.sys.SplitBeam(s.beam, 0.25)
                  : edit == roundArch ? s.sys.MakeRoundArch(s.beam, 4.0, -3.0, 6, TRUE, FALSE)
                                      : s.sys.MakePointedArch(s.beam, 4.0, 3.0, 2, FALSE),
                  1);
        // The column comes on top, so the system holds 3, 7 or 5 beams.
        ASSERT_EQ(s.sys.NoOfBeams(), made + 1);
        EXPECT_EQ(part->GetBeamCount(), made + 1);
        EXPECT_FALSE(part->HoldsBeam(s.beam));
        for (POSITION pos = s.sys.GetBeamList().GetHeadPosition(); pos;)
            EXPECT_TRUE(part->HoldsBeam(s.sys.GetBeamList().GetNext(pos)));
        EXPECT_EQ(alone->GetBeamCount(), 1);
        // Moved as one: every node of the frame goes along.
        part->Translate(1.0, 0.0);
        // The old start node stood at x = 0, so after a move by 1.0 it would fail this check if it
        // had stayed behind.
        for (POSITION pos = s.sys.GetNodeList().GetHeadPosition(); pos;) {
            const CWgvVertex* n = s.sys.GetNodeList().GetNext(pos);
            EXPECT_GE(n->GetX(), 1.0 - 1e-9);
        }
    }
}

TEST(EditSplit, SplitsAtOrBeyondTheEndsChangeNothing)
{
    // 0.00005 and 0.99995 lie inside the beam but only 0.0004 from an end, and are refused like
    // the ends themselves.
    for (double xi : {-0.5, 0.0, 0.00005, 0.99995, 1.0, 1.5}) {
        SCOPED_TRACE(xi);
        Loaded s;
        // The counters are noted before the call because a refused split must not use up a beam or
        // node number either.
        const int beams = s.sys.GetBeamCounter(), nodes = s.sys.GetNodeCounter();
        EXPECT_EQ(s.sys.SplitBeam(s.beam, xi), 0);
        EXPECT_EQ(s.sys.NoOfBeams(), 1);
        EXPECT_EQ(s.sys.GetBeamList().GetHead(), s.beam);
        EXPECT_EQ(s.sys.NoOfKnodes(), 2);
        EXPECT_EQ(s.sys.GetBeamCounter(), beams);
        EXPECT_EQ(s.sys.GetNodeCounter(), nodes);
        EXPECT_EQ(s.pic->GetCount(), 4);
        EXPECT_EQ(s.sys.GetBeamLoads().GetCount(), 4);
    }
}

} // namespace
