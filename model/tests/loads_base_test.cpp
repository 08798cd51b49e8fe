// The load base: labels, direction rules, serial classes, and that a load
// that is not placed neither draws nor sends.
#include "loads_fixture.h"
#include "test_names.h"

#include "model/charts.h"
#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"

#include <gtest/gtest.h>

#include <functional>

using namespace loadtest;

// Checks what a load holds before anyone sets it: local direction at a right angle, kind force,
// drag step 10. Label and name must give the same text, after construction and after SetName.
TEST(LoadBase, LabelsAndDefaults)
{
    CWgvGleichlast plain;
    EXPECT_EQ(plain.GetLabel(), "");
    EXPECT_DOUBLE_EQ(plain.GetAngle(), kPi / 2.0);
    EXPECT_FALSE(plain.IsGlobal());
    EXPECT_TRUE(plain.IsForce());
    EXPECT_DOUBLE_EQ(plain.GetDragStep(), 10.0);
    EXPECT_EQ(plain.GetProjection(), 0);

    CWgvGleichlast unnamed("", 1.0, 5.0);
    EXPECT_EQ(unnamed.GetLabel(), "ohne Bezeichnung");
    EXPECT_EQ(unnamed.GetName(), "ohne Bezeichnung");

    // The dialogs name a load; its label follows.
    unnamed.SetName("Putz");
    EXPECT_EQ(unnamed.GetLabel(), "Putz");
    EXPECT_EQ(unnamed.GetName(), "Putz");
}

TEST(LoadBase, CopyKeepsDirectionKindAndStep)
{
    // The values differ from the defaults checked in LabelsAndDefaults (0.3 against pi / 2, step 4
    // against 10, global, not a force), so a member left out of the copy would show.
    CWgvEinzellast load("Belag", 0.3, 12.0, 2.5);
    load.SetGlobal(1);
    load.SetKind(0);
    load.SetDragStep(4.0);
    CWgvEinzellast copy(load);
    EXPECT_EQ(copy.GetLabel(), "Belag");
    EXPECT_DOUBLE_EQ(copy.GetAngle(), 0.3);
    EXPECT_TRUE(copy.IsGlobal());
    EXPECT_FALSE(copy.IsForce());
    EXPECT_DOUBLE_EQ(copy.GetDragStep(), 4.0);
    EXPECT_DOUBLE_EQ(copy.GetValue(), 12.0);
    EXPECT_DOUBLE_EQ(copy.GetA(), 2.5);
}

TEST(LoadBase, GlobalAndLocalAngle)
{
    // A load has one angle and a flag that says what it refers to. The getter for the other
    // reference gives 0, so 0.7 moves from the local to the global getter when the flag is set.
    CWgvGleichlast load("g", 0.7, 1.0);
    EXPECT_DOUBLE_EQ(load.GetLocalAngle(), 0.7);
    EXPECT_DOUBLE_EQ(load.GetGlobalAngle(), 0.0);
    load.SetGlobal(1);
    EXPECT_DOUBLE_EQ(load.GetLocalAngle(), 0.0);
    EXPECT_DOUBLE_EQ(load.GetGlobalAngle(), 0.7);
}

// The direction the solver gets is pi minus the angle to the beam axis.
struct DirectionCase {
    double beta;
    double alpha;
    int global;
    double sent;
};

class LoadDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(LoadDirection, SentAsPiMinusAngleToAxis)
{
    const DirectionCase& c = GetParam();
    // A beam of length 4 from the origin at slope beta, so the load has to work out the slope from
    // the node coordinates.
    TestBeam beam(0.0, 0.0, 4.0 * std::cos(c.beta), 4.0 * std::sin(c.beta), 3);
    CWgvGleichlast load("g", c.alpha, 2.0);
    load.SetGlobal(c.global);
    load.SetBeam(beam.get());
    CRecordingSolver solver;
    load.SendToSolver(&solver, 1, 1.0);
    // Must stop the test on failure, since the next line reads the first call.
    ASSERT_EQ(solver.calls.size(), 1u);
    // The recorder logs a SetBeamLoadCipo call as beam, lc, p1, p2, alpha, so index 4 is the
    // direction.
    EXPECT_NEAR(solver.calls[0].args[4], c.sent, 1e-12);
}

// In degrees: a local 90 is sent as 90 whatever the beam's slope, while a global 90 on a beam at
// 30 is 60 from the axis and is sent as 120. A global 90 on an upright beam runs along the axis
// and gives 180.
INSTANTIATE_TEST_SUITE_P(Angles, LoadDirection,
                         testing::Values(DirectionCase{kPi / 6.0, kPi / 2.0, 0, kPi - kPi / 2.0},
                                         DirectionCase{kPi / 6.0, kPi / 2.0, 1, kPi - (kPi / 2.0 - kPi / 6.0)},
                                         DirectionCase{0.0, 0.0, 0, kPi},
                                         DirectionCase{kPi / 2.0, kPi / 2.0, 1, kPi}),
                         [](const testing::TestParamInfo<DirectionCase>& info) {
                             using testnames::Degrees;
                             // Test names must be unique within the suite. The first two cases
                             // share both angles and differ only in the word Local or Global.
                             const DirectionCase& c = info.param;
                             return std::string(c.global ? "Global" : "Local") + "Angle" + Degrees(c.alpha) + "OnBeamAt" +
                                    Degrees(c.beta);
                         });

namespace {

using Factory = std::function<CWgvLast*()>;

// Gives makers instead of finished loads, so that each pass of a test gets a fresh one with no
// beam or node set. The caller owns what a maker returns. A new concrete load class has to be
// added here to be covered by the test below.
std::vector<Factory> EveryLoadClass()
{
    return {
        [] { return new CWgvKnotenlast("k", 1.0, 10.0); },
        [] { return new CWgvEinzellast("e", 1.0, 10.0, 1.0); },
        [] { return new CWgvEinzellastXi("x", 1.0, 10.0, 0.5); },
        [] { return new CWgvEinzellastN("n", 1.0, 10.0, 2); },
        [] { return new CWgvGleichlast("g", 1.0, 10.0); },
        [] { return new CWgvTrapezlast("t", 1.0, 1.0, 2.0); },
        [] { return new CWgvDreiecklast("d", 1.0, 10.0, 1.0); },
        [] { return new CWgvDreiecklastXi("dx", 1.0, 10.0, 0.5); },
        [] { return new CWgvPolyLast("p", 1.0, nullptr); },
        [] { return new CWgvPolyLastFromFile("pf", 1.0, "a.trf"); },
        [] { return new CWgvPolyLastFromConnection("pc", 1.0, "dsn"); },
        [] { return new CWgvTemperaturlast("T", 20.0); },
        [] { return new CWgvTemperaturdifferenz("dT", 10.0, 30.0, 40.0); },
        [] { return new CWgvStuetzensenkung("s", 1.0, 0.0, 0.5, 0.0, 0.0, 2.0, 1); },
    };
}

} // namespace

TEST(LoadBase, UnplacedLoadDrawsAndSendsNothing)
{
    for (const Factory& make : EveryLoadClass()) {
        // Takes ownership; deleting through the base pointer works because CObject has a virtual
        // destructor.
        std::unique_ptr<CWgvLast> load(make());
        // Names the class in a failure message, as the loop itself would not tell which load
        // failed.
        SCOPED_TRACE(load->GetRuntimeClass()->m_lpszClassName);
        CRecordingModel model;
        CRecordingSolver solver;
        // A return of 0 goes with an empty log here: without a beam or node there is no geometry
        // to draw on and no solver number to send to.
        EXPECT_EQ(load->Draw(&model, 0), 0);
        load->SendToSolver(&solver, 1, 1.0);
        EXPECT_TRUE(model.calls.empty());
        EXPECT_TRUE(solver.calls.empty());
        // Changing the value is refused in the same way, since there is no placement to relate the
        // change to.
        EXPECT_EQ(load->ChangeValueBy(1.0, 1.0), 0);
    }
}

TEST(LoadBase, SerialClassesByName)
{
    // The classes that must be creatable by name when a stored document is read. A new serial
    // class belongs in this list.
    const CRuntimeClass* classes[] = {
        RUNTIME_CLASS(CWgvLast), RUNTIME_CLASS(CWgvBalkenLast), RUNTIME_CLASS(CWgvKnotenlast),
        RUNTIME_CLASS(CWgvEinzellast), RUNTIME_CLASS(CWgvEinzellastXi), RUNTIME_CLASS(CWgvEinzellastN),
        RUNTIME_CLASS(CWgvGleichlast), RUNTIME_CLASS(CWgvTrapezlast), RUNTIME_CLASS(CWgvDreiecklast),
        RUNTIME_CLASS(CWgvDreiecklastXi), RUNTIME_CLASS(CWgvPolyLast), RUNTIME_CLASS(CWgvPolyLastFromFile),
        RUNTIME_CLASS(CWgvPolyLastFromConnection), RUNTIME_CLASS(CWgvTemperaturlast),
        RUNTIME_CLASS(CWgvTemperaturdifferenz), RUNTIME_CLASS(CWgvStuetzensenkung),
        RUNTIME_CLASS(CWgvLoadPicture), RUNTIME_CLASS(C_SLoad2Beam), RUNTIME_CLASS(CWgvLoadCase),
        RUNTIME_CLASS(C_SFacLP), RUNTIME_CLASS(CWgvLastfall), RUNTIME_CLASS(CWgvKnotenLastfall),
        RUNTIME_CLASS(CSystemLastfall), RUNTIME_CLASS(CWgvSystemVerlauf), RUNTIME_CLASS(CWgvChart),
        RUNTIME_CLASS(CWgvBeamChart), RUNTIME_CLASS(CWgvKnodeChart), RUNTIME_CLASS(C_SBeamChart),
        RUNTIME_CLASS(C_SKnodeChart)};
    for (const CRuntimeClass* cls : classes) {
        SCOPED_TRACE(cls->m_lpszClassName);
        // All share schema 6 with the versionable flag. With that flag MFC leaves the handling of
        // another stored schema to the class's Serialize; without it, CArchive throws on a
        // mismatch.
        EXPECT_EQ(cls->m_wSchema, VERSIONABLE_SCHEMA | 6);
        // CArchive looks classes up by their stored name, so renaming a class breaks the reading
        // of existing documents.
        EXPECT_EQ(CRuntimeClass::FromName(cls->m_lpszClassName), cls);
        // CreateObject gives null for a class without dynamic creation, hence the ASSERT before
        // the object is used.
        std::unique_ptr<CObject> made(cls->CreateObject());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRuntimeClass(), cls);
    }
    // IsDerivedFrom follows the base named in the serial macro, not the C++ base, so a wrong macro
    // argument shows up here. A node load must not count as a beam load.
    EXPECT_TRUE(RUNTIME_CLASS(CWgvEinzellastXi)->IsDerivedFrom(RUNTIME_CLASS(CWgvEinzellast)));
    EXPECT_TRUE(RUNTIME_CLASS(CWgvPolyLastFromFile)->IsDerivedFrom(RUNTIME_CLASS(CWgvBalkenLast)));
    EXPECT_FALSE(RUNTIME_CLASS(CWgvKnotenlast)->IsDerivedFrom(RUNTIME_CLASS(CWgvBalkenLast)));
}

TEST(LoadBase, DescriptionsAndStoredWordings)
{
    // Texts are compared character by character. Numbers take seven places, with three decimals in
    // the description and two in GetText: 12.5 becomes a blank and 12.500, 4.0 becomes three
    // blanks and 4.00.
    CWgvKnotenlast nodal("k", 0.0, 12.5);
    CWgvEinzellast point("e", 0.0, 3.25, 1.0);
    CWgvGleichlast uniform("g", 0.0, 1.5);
    CWgvTrapezlast trapezoid("t", 0.0, 1.0, 2.0);
    EXPECT_EQ(nodal.GetDescription(), "Knotenlast G =  12.500 KN");
    EXPECT_EQ(point.GetDescription(), "Einzelast G =   3.250 KN");
    EXPECT_EQ(uniform.GetDescription(), "Gleichlast g =   1.500 KN/m");
    // The trapezoid answers with a general wording without a number; its two end values appear
    // only in GetText.
    EXPECT_EQ(trapezoid.GetDescription(), "Eine Last");

    CString text;
    CWgvDreiecklast triangle("d", 0.0, 4.0, 1.0);
    triangle.GetText(text, ID_LOAD_TEXT_VALUE);
    EXPECT_EQ(text, "Dreiecllast: G =    4.00 KN");
    point.GetText(text, ID_LOAD_TEXT_VALUE);
    EXPECT_EQ(text, "Einzellast: G=    3.25 KN");
    uniform.GetText(text, ID_LOAD_TEXT_MOVE);
    // The uniform load fills the whole beam and has no position, so the text for moving says that
    // it cannot be moved.
    EXPECT_EQ(text, "Bewegen nicht möglich");
    trapezoid.GetText(text, ID_LOAD_TEXT_VALUE);
    EXPECT_EQ(text, "Trapezlast: Links =    1.00 KN, Rechts =    2.00 KN");
    CWgvEinzellastXi xi("x", 0.0, 1.0, 0.25);
    xi.GetText(text, ID_LOAD_TEXT_MOVE);
    EXPECT_EQ(text, "Lastposition relativ: xi =    0.25");
    // An id a class does not answer gives the model object's text.
    trapezoid.GetText(text, ID_LOAD_TEXT_MOVE);
    EXPECT_EQ(text, "keine");
}

TEST(LoadBase, DrawsWithTheStatePenAndGivesItBack)
{
    // The pens are static and shared by all model objects, so the test sets all three itself and
    // does not rely on what an earlier test left behind.
    CWgvObject::SetActivePen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)});
    CWgvObject::SetInactivePen(LOGPEN{PS_SOLID, {1, 0}, RGB(192, 192, 192)});
    CWgvObject::SetSelectedPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 255, 0)});
    TestBeam beam(0.0, 0.0, 6.0, 0.0);
    CWgvTrapezlast load("t", kPi / 2.0, 10.0, 10.0);
    load.SetBeam(beam.get());
    struct State {
        bool active, selected;
        COLORREF color;
    } states[] = {{true, false, RGB(0, 0, 0)}, {false, false, RGB(192, 192, 192)}, {false, true, RGB(0, 255, 0)}};
    for (const State& s : states) {
        // The same load is used for all states, so both flags are set anew in each pass.
        s.active ? load.Activate() : load.Deactivate();
        s.selected ? load.Select() : load.Deselect();
        CRecordingModel model;
        load.Draw(&model, 0);
        ASSERT_FALSE(model.segments.empty());
        EXPECT_EQ(model.segments[0].pen.lopnColor, s.color);
        // Draw must select the old pen again. In GDI a pen that is still selected must not be
        // deleted.
        EXPECT_TRUE(model.HasInitialPen());
    }
}
