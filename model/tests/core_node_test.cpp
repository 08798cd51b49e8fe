/*
 * Checks supports and the nodes that carry them. A CWgvDof holds spring values and a kind that
 * picks its symbol; setting either one can change the other. A CWgvVertex shares its support by
 * reference count, passes values through to it by degree of freedom, and draws its square, number
 * or symbol depending on the drawing id. Drawing is checked through the recorded calls.
 */
#include "core_fixture.h"
#include "test_names.h"

#include "model/wgvdof.h"
#include "model/wgvvertex.h"
#include "qvbas/recordingmodel.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

// A support kind with the values that belong to it: -1 holds a direction, 0 leaves it free. Kind
// 32813 with 0, -1, 0 can therefore move horizontally.
struct KindCase {
    int kind;
    double c1, c2, c6;
};

class SupportKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(SupportKind, SetKindSetsTheValuesAndDeriveKindFindsItAgain)
{
    const KindCase c = GetParam();
    CWgvDof dof(c.kind);
    EXPECT_EQ(dof.GetKind(), c.kind);
    EXPECT_EQ(dof.GetC1(), c.c1);
    EXPECT_EQ(dof.GetC2(), c.c2);
    EXPECT_EQ(dof.GetC6(), c.c6);
    EXPECT_EQ(dof.GetC3(), 0.0); // left alone

    // The way back: the kind is found from c1, c2 and c6 alone. This constructor also sets c3 and
    // c5 to -1, while the one taking a kind leaves c3 at 0.
    CWgvDof fromValues(c.c1, c.c2, c.c6);
    EXPECT_EQ(fromValues.GetKind(), c.kind);
    EXPECT_EQ(fromValues.GetC3(), -1.0);
    EXPECT_EQ(fromValues.GetC5(), -1.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SupportKind,
                         ::testing::Values(KindCase{32813, 0, -1, 0}, KindCase{32814, -1, 0, 0},
                                           KindCase{32815, -1, -1, 0}, KindCase{32816, -1, -1, -1}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             switch (info.param.kind) {
                             case 32813: return std::string("MovableHorizontally");
                             case 32814: return std::string("MovableVertically");
                             case 32815: return std::string("Pinned");
                             // The default takes in whatever is not listed, so a further kind
                             // needs its own case or its name would clash with Clamped.
                             default: return std::string("Clamped");
                             }
                         });

TEST(Support, SpringKindAndSpringValues)
{
    CWgvDof fresh;
    fresh.SetKind(ID_SUPPORT_SPRING); // a spring is made from values
    EXPECT_EQ(fresh.GetKind(), 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(fresh.GetC(i), 0.0);

    CWgvDof clamped(ID_SUPPORT_CLAMPED);
    // The values 1000, -1, -1 match no kind, so the old kind stays. Below, c6 = -1 turns -1, -1, 0
    // into -1, -1, -1, which does match, and the kind changes.
    clamped.SetC1(1000.0);
    EXPECT_EQ(clamped.GetKind(), ID_SUPPORT_CLAMPED); // keeps its symbol
    EXPECT_EQ(clamped.GetC1(), 1000.0);

    CWgvDof pinned(ID_SUPPORT_FIXED);
    pinned.SetC6(-1.0);
    EXPECT_EQ(pinned.GetKind(), ID_SUPPORT_CLAMPED);

    // The same sort of mixed values on a new support gives kind 0, as there is no earlier kind to
    // keep. Valid indexes are 1 to 6; outside them GetC answers 0 and SetC does nothing.
    CWgvDof spring(1000.0, -1.0, 0.0);
    EXPECT_EQ(spring.GetKind(), 0);
    EXPECT_EQ(spring.GetC(0), 0.0);
    EXPECT_EQ(spring.GetC(7), 0.0);
    spring.SetC(7, 5.0); // ignored
    EXPECT_EQ(spring.GetC1(), 1000.0);
}

TEST(Node, SettingTheSupportItAlreadyHasKeepsIt)
{
    CWgvVertex node(0.0, 0.0, 0.0, 1);
    auto* dof = new CWgvDof(ID_SUPPORT_FIXED);
    node.SetSupport(dof);
    EXPECT_EQ(dof->GetRefCount(), 1);
    // If the node let go of the old support before taking the new one, the count would drop from 1
    // to 0 here and the object would be gone.
    node.SetSupport(dof);
    ASSERT_EQ(node.GetSupport(), dof);
    EXPECT_EQ(dof->GetRefCount(), 1);
    EXPECT_EQ(dof->GetKind(), ID_SUPPORT_FIXED); // still a live object
}

TEST(Node, SupportSharedByTwoNodesLivesUntilTheLastLetsGo)
{
    // Made with new so that it can end before b does. Once b removes the support, the last
    // reference is gone and dof must not be used.
    auto* a = new CWgvVertex(0.0, 0.0, 0.0, 1);
    CWgvVertex b(1.0, 0.0, 0.0, 2);
    auto* dof = new CWgvDof(ID_SUPPORT_CLAMPED);
    a->SetSupport(dof);
    b.SetSupport(dof);
    EXPECT_EQ(dof->GetRefCount(), 2);
    a->Detach();
    delete a;
    EXPECT_EQ(dof->GetRefCount(), 1);
    EXPECT_EQ(b.GetSupport()->GetKind(), ID_SUPPORT_CLAMPED);
    EXPECT_TRUE(b.RemoveSupport());
    EXPECT_EQ(b.GetSupport(), nullptr);
    EXPECT_FALSE(b.RemoveSupport());
}

TEST(Node, SameCoordinatesComparesAbsoluteDifferences)
{
    CWgvVertex a(1.0, 2.0, 0.0, 1);
    CWgvVertex same(1.0, 2.0, 0.0, 2);
    CWgvVertex left(0.0, 2.0, 0.0, 3); // a signed test took this for a
    CWgvVertex below(1.0, 1.0, 0.0, 4);
    CWgvVertex deeper(1.0, 2.0, -5.0, 5);
    EXPECT_TRUE(a.SameCoordinates(&same));
    // The difference in x is 1 in one order and -1 in the other. A signed comparison against a
    // tolerance would accept the negative one, so both orders are asked.
    EXPECT_FALSE(a.SameCoordinates(&left));
    EXPECT_FALSE(left.SameCoordinates(&a));
    EXPECT_FALSE(a.SameCoordinates(&below));
    EXPECT_FALSE(a.SameCoordinates(&deeper));
    EXPECT_FALSE(a.SameCoordinates(nullptr));
}

TEST(Node, SupportValuesByDegreeOfFreedom)
{
    CWgvVertex n(0.0, 0.0, 0.0, 1);
    EXPECT_EQ(n.GetSupportValue(1), 0.0);
    n.SetSupportValue(7, 5.0); // a free support is made, nothing set
    ASSERT_NE(n.GetSupport(), nullptr);
    EXPECT_EQ(n.GetSupport()->GetKind(), 0);
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(n.GetSupportValue(i), 0.0) << i;
    // After the first value the support holds -1, 0, 0, after the second -1, -1, 0, and the kind
    // follows each change.
    n.SetSupportValue(1, -1.0);
    n.SetSupportValue(2, -1.0);
    EXPECT_EQ(n.GetSupport()->GetKind(), ID_SUPPORT_FIXED);
    EXPECT_EQ(n.GetSupportValue(2), -1.0);
}

TEST(Node, PickBoxAndDistance)
{
    CWgvVertex n(2.0, 3.0, 0.0, 1);
    // The pick area is a box, not a circle: this corner is 0.19 off in x and in y, about 0.27
    // away, and still counts. An offset of 0.25 along one axis is outside.
    EXPECT_TRUE(n.IsAt(2.19, 2.81));
    EXPECT_TRUE(n.IsAt(1.85, 3.15));
    EXPECT_FALSE(n.IsAt(2.25, 3.0));
    EXPECT_FALSE(n.IsAt(2.0, 2.75));
    EXPECT_DOUBLE_EQ(n.Distance(5.0, 7.0), 5.0);
}

TEST(Node, ReactionsByDrawingId)
{
    CWgvVertex n(0.0, 0.0, 0.0, 1);
    n.SetReactions(1.5, -2.5, 3.5);
    EXPECT_EQ(n.GetReaction(ID_REACTION_H), 1.5);
    EXPECT_EQ(n.GetReaction(ID_REACTION_V), -2.5);
    EXPECT_EQ(n.GetReaction(ID_REACTION_M), 3.5);
    EXPECT_EQ(n.GetReaction(ID_DRAW_SUPPORTFORCES), 0.0);
}

TEST(Node, DrawsSquareNumberAndSymbolByDrawingId)
{
    SetDocumentPens();
    CWgvVertex n(1.0, 2.0, 0.0, 7);
    CRecordingModel model(100.0);
    n.Draw(&model, ID_DRAW_NODES);
    EXPECT_EQ(model.GetCalls("Rectangle").size(), 1u);
    EXPECT_TRUE(model.GetCalls("LineTo").empty()); // no support: no symbol

    model.ClearCalls();
    n.Draw(&model, ID_DRAW_NUMBERS);
    ASSERT_EQ(model.GetCalls("TextOut").size(), 1u);
    // The text starts 0.2 left of and 0.2 above the node at (1, 2), and the number is padded to
    // three characters.
    EXPECT_EQ(model.GetCalls("TextOut")[0], "TextOut(0.8,2.2,3,0,\"  7\")");

    model.ClearCalls();
    for (UINT id : {ID_DRAW_SUPPORTFORCES, ID_DRAW_SUPPORTS, ID_DRAW_SYSTEMLINES})
        EXPECT_EQ(n.Draw(&model, id), 1);
    EXPECT_TRUE(model.GetCalls().empty());
}

TEST(Node, SupportSymbolsByKind)
{
    SetDocumentPens();
    struct Case {
        int kind;
        size_t minLines;
        bool thickPen;
    };
    // The line counts are lower limits. The thick pen, solid with width 4, is expected for the
    // clamped kind alone; kind 0 stands for a support whose values match no fixed kind.
    for (const Case& c : {Case{32813, 8, false}, Case{32814, 8, false}, Case{32815, 8, false},
                          Case{32816, 12, true}, Case{0, 14, false}}) {
        CWgvVertex n(0.0, 0.0, 0.0, 1);
        auto* dof = new CWgvDof;
        dof->SetKind(c.kind);
        n.SetSupport(dof);
        CRecordingModel model(100.0);
        CPen marker;
        SelectMarkerPen(model, marker);
        n.Draw(&model, ID_DRAW_SUPPORTS);
        const auto lines = model.GetCalls("LineTo");
        EXPECT_GE(lines.size(), c.minLines) << c.kind;
        bool thick = false;
        for (const auto& p : model.GetCalls("SelectPen"))
            thick = thick || p == "SelectPen(0,4,#000000)";
        EXPECT_EQ(thick, c.thickPen) << c.kind;
        // The last selection gives the previous pen back.
        EXPECT_EQ(model.GetCalls("SelectPen").back(), kMarkerPen) << c.kind;
    }
}

TEST(Node, ClampedSymbolHasElevenStrokes)
{
    CWgvVertex n(0.0, 0.0, 0.0, 1);
    n.SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));
    CRecordingModel model(100.0);
    n.Draw(&model, ID_DRAW_SUPPORTS);
    // One vertical line and strokes at m = -0.5, -0.4, ..., 0.5.
    EXPECT_EQ(model.GetCalls("LineTo").size(), 12u);
    EXPECT_EQ(model.GetCalls("LineTo").back(), "LineTo(0,0.5)");
}

} // namespace
