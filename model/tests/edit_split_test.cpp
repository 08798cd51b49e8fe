// Splitting a loaded beam: the loads together stay what they were, the
// outer hinges stay at the old ends, and splits at or beyond the ends are
// refused without a change.
#include "core_fixture.h"

#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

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
        for (CWgvLast* l : {static_cast<CWgvLast*>(new CWgvEinzellast("P", kPi / 2, 10.0, 2.0)),
                            static_cast<CWgvLast*>(new CWgvEinzellastN("N", kPi / 2, 3.0, 3)),
                            static_cast<CWgvLast*>(new CWgvTrapezlast("T", kPi / 2, 2.0, 6.0)),
                            static_cast<CWgvLast*>(new CWgvDreiecklast("D", kPi / 2, 4.0, 5.0))}) {
            sys.AddBeamLoad(l);
            pic->AddBeamLoad(beam, l);
        }
    }
    // Resultant of every load placed in the picture (beam and node loads).
    double TotalFy()
    {
        double sum = 0.0;
        for (int i = 0; i < pic->GetCount(); ++i) {
            C_SLoad2Beam* p = pic->GetPlacement(i);
            CWgvLast* l = p->GetLoad();
            l->SetBeam(p->GetBeam());
            l->SetNode(p->GetNode());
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
    for (double xi : {0.1, 0.25, 0.5, 0.625, 0.9}) {
        SCOPED_TRACE(xi);
        Loaded s;
        const double before = s.TotalFy();
        EXPECT_NEAR(before, -(10.0 + 9.0 + 32.0 + 16.0), 1e-9);
        ASSERT_EQ(s.sys.SplitBeam(s.beam, xi), 1);
        ASSERT_EQ(s.sys.NoOfBeams(), 2);
        CWgvBalken* one = s.sys.GetBeamList().GetHead();
        CWgvBalken* two = s.sys.GetBeamList().GetTail();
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

TEST(EditSplit, SplitsAtOrBeyondTheEndsChangeNothing)
{
    for (double xi : {-0.5, 0.0, 0.00005, 0.99995, 1.0, 1.5}) {
        SCOPED_TRACE(xi);
        Loaded s;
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
