// The load dialogs driven through their controls with scripted answers.
#include "app/loads/dialogs/pickloaddlgs.h"
#include "app/loads/dialogs/pointdlg.h"
#include "app/loads/dialogs/polydlg.h"
#include "app/loads/dialogs/settlementdlg.h"
#include "app/loads/dialogs/tempdlgs.h"
#include "app/loads/dialogs/trapezdlg.h"
#include "app/loads/dialogs/triangledlg.h"
#include "app/loads/dialogs/uniformdlg.h"
#include "app/loads/loadids.h"
#include "curves/wkxy.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"
#include "pages/resulttable.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The model holds angles in radians. Several tests compare against this value with EXPECT_EQ,
// which demands an exact double, so a dialog has to store precisely this number for a
// perpendicular load.
constexpr double kHalfPi = 1.5707963267948966;
// Radians per degree: 30.0 * kDeg is about 0.5236, the form in which a load takes a 30 degree
// direction.
constexpr double kDeg = 0.017453292519943295;

// Shared ground for the scripted tests. A test queues steps for a dialog template, then calls
// DoModal, which works through them; lambdas given to Do look at the controls between the
// simulated inputs.
class LoadDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadsRegisterResources();
        // The script is one object shared by the tests, so leftovers would answer the wrong
        // dialog. The recorded message texts are emptied separately because some tests expect
        // exactly one entry.
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
    }
    // A test that stops at a failed ASSERT may leave steps unused; dropping them here keeps them
    // from the next test.
    void TearDown() override { AfxScript().Clear(); }

    // Comparing with BST_CHECKED makes an indeterminate box count as not checked.
    static bool Checked(CWnd* dlg, UINT id) { return dlg->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED; }
    // The control is dereferenced straight away, so the id must exist in the dialog under test.
    static bool Enabled(CWnd* dlg, UINT id) { return dlg->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    static CString Text(CWnd* dlg, UINT id)
    {
        CString s;
        dlg->GetDlgItemText(static_cast<int>(id), s);
        return s;
    }
};

// ---- direction

struct ShownDirection {
    const char* name;
    // Nonzero when the angle is measured in the global part; it also decides which of the two
    // angle edits the test looks at.
    int global;
    double degrees;
    // The one radio expected to be checked; the others in the id range must be clear.
    UINT radio;
    bool angleEnabled;
    // nullptr skips the text comparison, used for the fixed directions whose angle edit is closed.
    const char* angleText;
};

class DirectionShown : public LoadDlgTest, public ::testing::WithParamInterface<ShownDirection> {};

// Opens the dialog on an existing load and checks how angle and global flag are turned back into a
// radio, an angle text and the enabled state of the controls.
TEST_P(DirectionShown, AnEditedLoadShowsItsDirectionInItsPart)
{
    const ShownDirection& c = GetParam();
    CWgvGleichlast load("Putz", c.degrees * kDeg, 2.0);
    load.SetGlobal(c.global);
    CUniformLoadDlg dlg;
    dlg.SetLoad(&load);
    // Expectations inside the lambda count for nothing if the step is not reached, so the flag
    // proves that it ran.
    bool seen = false;
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Do([&](CWnd* d) {
        seen = true;
        const UINT angle = c.global ? IDC_GLOBAL_ANGLE : IDC_LOCAL_ANGLE;
        // The loop steps through the ids by number and so relies on the direction radios being
        // numbered in one run from IDC_LOCAL_VERTICAL to IDC_GLOBAL_FREE.
        for (UINT id = IDC_LOCAL_VERTICAL; id <= IDC_GLOBAL_FREE; ++id)
            EXPECT_EQ(Checked(d, id), id == c.radio) << id;
        EXPECT_EQ(Enabled(d, angle), c.angleEnabled);
        // The angle edit of the part not in use stays closed, even when the direction is a free
        // one.
        EXPECT_FALSE(Enabled(d, c.global ? IDC_LOCAL_ANGLE : IDC_GLOBAL_ANGLE));
        if (c.angleText) {
            EXPECT_EQ(Text(d, angle), c.angleText);
        }
        EXPECT_EQ(Text(d, IDC_DESIGNATION), "Putz");
        EXPECT_EQ(Enabled(d, IDC_PROJECTION), c.global != 0) << "the projection only for global loads";
    }).Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
}

// 90 and 0 degrees have radios of their own, other angles fall to the free radio. GlobalThirty
// stores 30 * kDeg, about 0.5236, and must read "30" again, so the way back from radians may not
// show rounding digits.
INSTANTIATE_TEST_SUITE_P(
    Loads, DirectionShown,
    ::testing::Values(ShownDirection{"GlobalNinety", 1, 90.0, IDC_GLOBAL_VERTICAL, false, nullptr},
                      ShownDirection{"GlobalZero", 1, 0.0, IDC_GLOBAL_HORIZONTAL, false, nullptr},
                      ShownDirection{"GlobalThirty", 1, 30.0, IDC_GLOBAL_FREE, true, "30"},
                      ShownDirection{"LocalNinety", 0, 90.0, IDC_LOCAL_VERTICAL, false, nullptr},
                      ShownDirection{"LocalSixty", 0, 60.0, IDC_LOCAL_FREE, true, "60"}),
    [](const ::testing::TestParamInfo<ShownDirection>& i) { return std::string(i.param.name); });

TEST_F(LoadDlgTest, LocalFreeAngleIsTakenInRadiansAndClearsTheGlobalFlag)
{
    CWgvGleichlast load("Belag", kHalfPi, 2.0);
    // Starting from a global load makes the clearing visible: the flag has to go from 1 to 0
    // through the click on a local radio alone.
    load.SetGlobal(1);
    CUniformLoadDlg dlg;
    dlg.SetLoad(&load);
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Click(IDC_LOCAL_FREE).Do([](CWnd* d) {
        EXPECT_FALSE(Checked(d, IDC_GLOBAL_VERTICAL)) << "a local radio clears the global part";
        EXPECT_TRUE(Enabled(d, IDC_LOCAL_ANGLE));
        EXPECT_FALSE(Enabled(d, IDC_PROJECTION));
    }).Text(IDC_LOCAL_ANGLE, "45").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // 45 degrees become pi/4. The tolerance leaves room for a last-bit difference in the
    // conversion, unlike the fixed directions, which are compared exactly.
    EXPECT_NEAR(load.GetAngle(), 0.7853981633974483, 1e-15);
    EXPECT_EQ(load.GetGlobal(), 0);
    // The load came in through SetLoad and is changed in place, so it does not count as new and
    // the caller keeps it.
    EXPECT_FALSE(dlg.IsNewLoad());
}

TEST_F(LoadDlgTest, GlobalRadioChoosesTheGlobalPartAndEnablesTheProjection)
{
    CUniformLoadDlg dlg;
    // This step runs before the clicks and sees the untouched start state. The projection box is
    // closed at that point, so the global radio has to be clicked before the box can be ticked.
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Do([](CWnd* d) {
        EXPECT_TRUE(Checked(d, IDC_LOCAL_VERTICAL)) << "a new load starts local vertical";
        EXPECT_FALSE(Enabled(d, IDC_PROJECTION));
    }).Click(IDC_GLOBAL_HORIZONTAL).Check(IDC_PROJECTION).Text(IDC_VALUE, "7.5").Text(IDC_DESIGNATION, "Eigengewicht")
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // With no SetLoad beforehand the dialog creates the load, and the test takes it over; the
    // unique_ptr deletes it.
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* load = dynamic_cast<CWgvGleichlast*>(made.get());
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(dlg.IsNewLoad());
    // Horizontal is stored as exactly 0.0, with the global flag telling which axes it refers to.
    EXPECT_EQ(load->GetAngle(), 0.0);
    EXPECT_EQ(load->GetGlobal(), 1);
    EXPECT_EQ(load->GetProjection(), 1);
    EXPECT_EQ(load->GetValue(), 7.5);
    EXPECT_EQ(load->GetName(), "Eigengewicht") << "a new load carries the designation";
    EXPECT_EQ(load->GetLabel(), "Eigengewicht");
}

// Both dialogs impose the local perpendicular direction: OK overwrites whatever angle and flag the
// load had, though no direction control was touched.
TEST_F(LoadDlgTest, TrapezoidAndTriangleEndPerpendicularToTheBeam)
{
    CWgvTrapezlast trapez("Putz", 30.0 * kDeg, 1.0, 2.0);
    // A global load at 30 degrees is a direction the trapezoid dialog does not offer, so the
    // change to local vertical can be told from a value left alone.
    trapez.SetGlobal(1);
    CTrapezLoadDlg t;
    t.SetLoad(&trapez);
    AfxScript().Dialog(IDD_TRAPEZ_LOAD).Do([](CWnd* d) {
        EXPECT_TRUE(Checked(d, IDC_LOCAL_VERTICAL));
        // The direction cannot be changed by hand: the radios other than the checked one, both
        // angle edits and the global group are closed.
        for (UINT id : {IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE, IDC_LOCAL_HORIZONTAL, IDC_LOCAL_FREE,
                        IDC_LOCAL_ANGLE, IDC_GLOBAL_ANGLE, IDC_GLOBAL_GROUP})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_EQ(Text(d, IDC_VALUE), "1");
        EXPECT_EQ(Text(d, IDC_VALUE2), "2");
    }).Text(IDC_VALUE2, "8").Click(IDOK);
    ASSERT_EQ(t.DoModal(), IDOK);
    EXPECT_EQ(trapez.GetAngle(), kHalfPi);
    EXPECT_EQ(trapez.GetGlobal(), 0);
    // P1 was not typed and keeps its 1, while P2 takes the 8, so the two edits are read
    // independently.
    EXPECT_EQ(trapez.GetP1(), 1.0);
    EXPECT_EQ(trapez.GetP2(), 8.0);

    // Angle 0 here, so that the later comparison with kHalfPi shows the direction was rewritten.
    CWgvDreiecklast tri("Putz", 0.0, 3.0, 1.0);
    CTriangleLoadDlg d;
    d.SetLoad(&tri);
    // The class of the edited load fixes the kind of position: a CWgvDreiecklast comes up on the
    // distance radio and the other two are locked, so that editing need not turn it into an object
    // of another class.
    AfxScript().Dialog(IDD_TRIANGLE_LOAD).Do([](CWnd* w) {
        EXPECT_TRUE(Checked(w, IDC_POS_DISTANCE));
        EXPECT_TRUE(Enabled(w, IDC_DISTANCE));
        EXPECT_FALSE(Enabled(w, IDC_POS_MIDDLE));
        EXPECT_FALSE(Enabled(w, IDC_POS_XI));
        EXPECT_FALSE(Enabled(w, IDC_XI));
    }).Text(IDC_DISTANCE, "2").Click(IDOK);
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(tri.GetAngle(), kHalfPi);
    EXPECT_EQ(tri.GetA(), 2.0);
}

// ---- positions refused

struct Refusal {
    const char* name;
    // The dialog template; it also decides which dialog class the test creates.
    UINT tmpl;
    // Clicked first, to choose the kind of position that the text then belongs to.
    UINT radio;
    UINT edit;
    const char* text;
    // Compared in full, so a change of wording in a dialog has to be made here as well.
    const char* message;
};

class PositionRefused : public LoadDlgTest, public ::testing::WithParamInterface<Refusal> {};

// An OK with a bad position must show one message, leave the dialog running and create no load.
// The script then cancels, as the dialog would otherwise have no end.
TEST_P(PositionRefused, TheMessageShowsTheDialogStaysOpenAndNothingIsMade)
{
    const Refusal& c = GetParam();
    // Held by the base class so that one test body serves both dialogs; the beam length is set
    // through the concrete type before the pointer is handed over.
    std::unique_ptr<CLoadDlgBase> dlg;
    if (c.tmpl == IDD_POINT_LOAD) {
        auto* p = new CPointLoadDlg;
        // The length is the upper bound for distances: with 6.0 the rows with 6.5 and 7 lie beyond
        // the end and -1 lies before the start.
        p->m_dBeamLength = 6.0;
        dlg.reset(p);
    } else {
        auto* t = new CTriangleLoadDlg;
        t->m_dBeamLength = 6.0;
        dlg.reset(t);
    }
    bool open = false;
    // The step after the first OK sets the flag, which together with the IDCANCEL result shows
    // that this OK did not end the dialog.
    AfxScript().Dialog(c.tmpl).Click(c.radio).Text(c.edit, c.text).Click(IDOK).Do([&](CWnd*) { open = true; })
        .Click(IDCANCEL);
    // Queued before DoModal, because the message comes up while DoModal is still running.
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], c.message);
    EXPECT_EQ(dlg->GetLoad(), nullptr);
}

// Control ids are shared but differ in meaning: IDC_POS_XI is the Xi position in the triangle
// dialog, whereas in the point dialog it selects several loads with their number in IDC_VALUE2,
// and Xi there is IDC_POS_POINT_XI. That is why PointNoLoads puts its 0 into IDC_VALUE2.
INSTANTIATE_TEST_SUITE_P(
    Loads, PositionRefused,
    ::testing::Values(
        Refusal{"PointXiAboveOne", IDD_POINT_LOAD, IDC_POS_POINT_XI, IDC_XI, "1.01", "Wert von Xi muß zwischen 0 und 1 liegen!"},
        Refusal{"PointXiBelowZero", IDD_POINT_LOAD, IDC_POS_POINT_XI, IDC_XI, "-0.1", "Wert von Xi muß zwischen 0 und 1 liegen!"},
        Refusal{"TriangleXiAboveOne", IDD_TRIANGLE_LOAD, IDC_POS_XI, IDC_XI, "1.01", "Wert von Xi muß zwischen 0 und 1 liegen!"},
        Refusal{"TriangleXiBelowZero", IDD_TRIANGLE_LOAD, IDC_POS_XI, IDC_XI, "-0.1", "Wert von Xi muß zwischen 0 und 1 liegen!"},
        Refusal{"PointNoLoads", IDD_POINT_LOAD, IDC_POS_XI, IDC_VALUE2, "0", "Die Anzahl der Lasten muß mindestens 1 sein!"},
        Refusal{"PointBeforeStart", IDD_POINT_LOAD, IDC_POS_ONE, IDC_DISTANCE, "-1", "Der Abstand muß zwischen 0 und der Balkenlänge liegen!"},
        Refusal{"PointBeyondEnd", IDD_POINT_LOAD, IDC_POS_ONE, IDC_DISTANCE, "6.5", "Der Abstand muß zwischen 0 und der Balkenlänge liegen!"},
        Refusal{"TriangleBeforeStart", IDD_TRIANGLE_LOAD, IDC_POS_DISTANCE, IDC_DISTANCE, "-1", "Der Abstand muß zwischen 0 und der Balkenlänge liegen!"},
        Refusal{"TriangleBeyondEnd", IDD_TRIANGLE_LOAD, IDC_POS_DISTANCE, IDC_DISTANCE, "7", "Der Abstand muß zwischen 0 und der Balkenlänge liegen!"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// Covers the edge of the range, where 1.0 belongs to the beam, and the rule that a refused input
// writes nothing at all.
TEST_F(LoadDlgTest, XiOfOneIsTakenAndARefusedXiLeavesTheLoadAsItWas)
{
    CWgvEinzellastXi load("Putz", kHalfPi, 10.0, 0.3);
    CPointLoadDlg dlg;
    dlg.SetLoad(&load);
    // The value 99 is valid by itself and must still not arrive: the position is checked before
    // anything is written to the load.
    AfxScript().Dialog(IDD_POINT_LOAD).Text(IDC_XI, "1.01").Text(IDC_VALUE, "99").Click(IDOK).Click(IDCANCEL);
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(load.GetXi(), 0.3);
    EXPECT_EQ(load.GetValue(), 10.0);

    // The same dialog object is run a second time, so a cancelled run must leave it usable and
    // must start again from the load's own values.
    AfxScript().Dialog(IDD_POINT_LOAD).Text(IDC_XI, "1.0").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(load.GetXi(), 1.0);

    CWgvDreiecklastXi tri("Putz", kHalfPi, 4.0, 0.3);
    CTriangleLoadDlg t;
    t.SetLoad(&tri);
    AfxScript().Dialog(IDD_TRIANGLE_LOAD).Text(IDC_XI, "1.0").Click(IDOK);
    ASSERT_EQ(t.DoModal(), IDOK);
    EXPECT_EQ(tri.GetXi(), 1.0);
}

// m_dBeamLength is left at its default, which stands for an unknown length. 60 then passes, a
// distance that a 6.0 beam would refuse.
TEST_F(LoadDlgTest, ADistanceIsBoundedOnlyByTheStartWhenTheBeamIsUnknown)
{
    CPointLoadDlg dlg;
    AfxScript().Dialog(IDD_POINT_LOAD).Click(IDC_POS_ONE).Text(IDC_DISTANCE, "60").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* p = dynamic_cast<CWgvEinzellast*>(made.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetA(), 60.0);
}

// ---- point positions

struct PointChoice {
    const char* name;
    UINT radio;
    // 0 means the radio needs no further input; the text is then nullptr and no text step is
    // queued.
    UINT edit;
    const char* text;
    // The exact class expected, compared through the runtime class, since a dynamic_cast would
    // also accept a class derived from it.
    const CRuntimeClass* cls;
    // Just the member that fits the created class is compared: the distance for a plain load, the
    // relative position for the Xi class, and n for the N class.
    double a, xi;
    int n;
};

class PointPosition : public LoadDlgTest, public ::testing::WithParamInterface<PointChoice> {};

// A round trip: the choice decides the class of the new load, and a second dialog has to find the
// same radio again from that load alone.
TEST_P(PointPosition, TheChoiceMakesItsClassAndReopensOnTheSameRadio)
{
    const PointChoice& c = GetParam();
    CPointLoadDlg dlg;
    dlg.m_dBeamLength = 6.0;
    // The script entry is kept by reference so that the optional text can be added between the
    // radio and OK.
    auto& a = AfxScript().Dialog(IDD_POINT_LOAD).Text(IDC_DESIGNATION, "Belag").Text(IDC_VALUE, "12").Click(c.radio);
    if (c.edit)
        a.Text(c.edit, c.text);
    a.Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), c.cls);
    EXPECT_EQ(made->GetName(), "Belag");
    // Kind 1 is a force, the start setting of the dialog; a moment has kind 0.
    EXPECT_EQ(made->GetKind(), 1);
    auto* p = static_cast<CWgvEinzellast*>(made.get());
    EXPECT_EQ(p->GetValue(), 12.0);
    // The more special classes are asked for first, because the plain distance load is what
    // remains when neither cast succeeds.
    if (auto* x = dynamic_cast<CWgvEinzellastXi*>(p)) {
        EXPECT_EQ(x->GetXi(), c.xi);
    } else if (auto* n = dynamic_cast<CWgvEinzellastN*>(p)) {
        EXPECT_EQ(n->GetN(), c.n);
    } else {
        EXPECT_EQ(p->GetA(), c.a);
    }

    // Declared after the load it points to, so it is destroyed before the load is.
    CPointLoadDlg again;
    again.SetLoad(made.get());
    AfxScript().Dialog(IDD_POINT_LOAD).Do([&](CWnd* d) {
        for (UINT id : {IDC_POS_ONE, IDC_POS_MIDDLE, IDC_POS_POINT_XI, IDC_POS_DISTANCE, IDC_POS_XI})
            EXPECT_EQ(Checked(d, id), id == c.radio) << id;
        // An edit that belongs to the chosen position must be open again, so that the value can be
        // corrected on reopening.
        if (c.edit) {
            EXPECT_TRUE(Enabled(d, c.edit));
        }
    }).Click(IDCANCEL);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

// The middle has no class of its own: it is stored as Xi 0.5 and must reopen on the middle radio,
// while 0.25 reopens on the Xi radio. Likewise two loads and three loads share the N class, with n
// = 2 going back to the thirds radio and n = 3 to the one with the number edit.
INSTANTIATE_TEST_SUITE_P(
    Loads, PointPosition,
    ::testing::Values(
        PointChoice{"OneAtDistance", IDC_POS_ONE, IDC_DISTANCE, "2.5", RUNTIME_CLASS(CWgvEinzellast), 2.5, 0.0, 0},
        PointChoice{"Middle", IDC_POS_MIDDLE, 0, nullptr, RUNTIME_CLASS(CWgvEinzellastXi), 0.0, 0.5, 0},
        PointChoice{"AtXi", IDC_POS_POINT_XI, IDC_XI, "0.25", RUNTIME_CLASS(CWgvEinzellastXi), 0.0, 0.25, 0},
        PointChoice{"TwoInThirds", IDC_POS_DISTANCE, 0, nullptr, RUNTIME_CLASS(CWgvEinzellastN), 0.0, 0.0, 2},
        PointChoice{"ThreeInQuarters", IDC_POS_XI, IDC_VALUE2, "3", RUNTIME_CLASS(CWgvEinzellastN), 0.0, 0.0, 3}),
    [](const ::testing::TestParamInfo<PointChoice>& i) { return std::string(i.param.name); });

// Checks the switch to a moment on a new load, then reopens the result to see that the kind is
// shown and kept.
TEST_F(LoadDlgTest, AMomentLocksTheDirectionAndShowsItsUnit)
{
    CPointLoadDlg dlg;
    AfxScript().Dialog(IDD_POINT_LOAD).Do([](CWnd* d) { EXPECT_EQ(Text(d, IDC_UNIT), "KN"); })
        .Click(IDC_MOMENT).Do([](CWnd* d) {
            EXPECT_EQ(Text(d, IDC_UNIT), "KNm");
            // Once the moment is chosen, the group, a radio of each part and the local angle are
            // sampled; they must be closed.
            for (UINT id : {IDC_DIRECTION_GROUP, IDC_LOCAL_VERTICAL, IDC_GLOBAL_FREE, IDC_LOCAL_ANGLE})
                EXPECT_FALSE(Enabled(d, id)) << id;
        }).Click(IDC_POS_MIDDLE).Text(IDC_VALUE, "3").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), 0);

    CPointLoadDlg again;
    again.SetLoad(made.get());
    AfxScript().Dialog(IDD_POINT_LOAD).Do([](CWnd* d) {
        EXPECT_TRUE(Checked(d, IDC_MOMENT));
        // On an existing moment the force radio is locked, so the kind cannot be changed by
        // editing.
        EXPECT_FALSE(Enabled(d, IDC_FORCE));
        EXPECT_FALSE(Enabled(d, IDC_LOCAL_VERTICAL));
        EXPECT_EQ(Text(d, IDC_UNIT), "KNm");
    }).Click(IDOK);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(made->GetKind(), 0) << "a moment stays a moment";
}

TEST_F(LoadDlgTest, NodalModeMakesANodalLoadGloballyVertical)
{
    CPointLoadDlg dlg;
    // Set before DoModal, as the caption, the checked radio and the locked controls already follow
    // it when the first step runs.
    dlg.m_bNodal = TRUE;
    AfxScript().Dialog(IDD_POINT_LOAD).Do([](CWnd* d) {
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(caption, "Definition einer Knotenlast");
        EXPECT_TRUE(Checked(d, IDC_GLOBAL_VERTICAL));
        // A nodal load belongs to a node and has no place along a beam, so position radios and
        // position edits are closed, along with the local directions.
        for (UINT id : {IDC_LOCAL_VERTICAL, IDC_LOCAL_FREE, IDC_POS_ONE, IDC_POS_MIDDLE, IDC_POS_XI, IDC_DISTANCE, IDC_XI,
                        IDC_VALUE2})
            EXPECT_FALSE(Enabled(d, id)) << id;
    }).Text(IDC_DESIGNATION, "Wind").Text(IDC_VALUE, "-4").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* n = dynamic_cast<CWgvKnotenlast*>(made.get());
    ASSERT_NE(n, nullptr);
    // A negative value is taken with its sign; it is not turned into a change of direction.
    EXPECT_EQ(n->GetValue(), -4.0);
    EXPECT_EQ(n->GetGlobal(), 1);
    EXPECT_EQ(n->GetAngle(), kHalfPi);
    EXPECT_EQ(n->GetName(), "Wind");
}

// The grid beside the dialog can supply the value: accept multiplies the current cell by the
// factor and puts the product into the value edit.
TEST_F(LoadDlgTest, TheGridsAcceptTakesTheCurrentCellTimesTheFactor)
{
    CMultiResTable table("Auflager");
    // The first curve gives the positions, the one added later the data column. Row 1 therefore
    // holds 5 and row 2 holds 7.5, both in column 1.
    auto* x = new WkXY;
    x->put(0.0, 0.0);
    x->put(2.0, 0.0);
    table.SetDiagramm(x);
    auto* v = new WkXY;
    v->put(0.0, 5.0);
    v->put(2.0, 7.5);
    table.AddData(v);
    CPointLoadDlg dlg;
    dlg.SetTable(&table);
    AfxScript().Dialog(IDD_POINT_LOAD).Do([](CWnd* d) {
        auto* grid = static_cast<CUpdateObjectDlg*>(d)->GetGrid();
        // Inside a lambda a failed ASSERT leaves the lambda alone; the script and the test go on.
        ASSERT_NE(grid, nullptr);
        // A cell without a number: nothing is taken.
        grid->SetTextMatrix(1, 1, "");
        ASSERT_TRUE(grid->SetCurrentCell(1, 1));
        d->SetDlgItemText(ID_UPDATE_FACTOR, "2");
        // The click is sent as a message because this step has to look at the result before it
        // moves on to another cell. SendMessage returns after the handler has run, so the
        // following expectations see its effect.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(ID_UPDATE_ACCEPT, BN_CLICKED), 0);
        EXPECT_TRUE(Enabled(d, IDC_VALUE));
        EXPECT_EQ(Text(d, IDC_VALUE), "0");
        // The current cell is moved to the 7.5 here, so that the scripted accept finds it; with
        // factor 2 the edit must then read 15.
        ASSERT_TRUE(grid->SetCurrentCell(2, 1));
    }).Click(ID_UPDATE_ACCEPT).Do([](CWnd* d) {
        // A value taken from the grid closes the edit against typing, whereas the refused empty
        // cell above left it open.
        EXPECT_FALSE(Enabled(d, IDC_VALUE));
        EXPECT_EQ(Text(d, IDC_VALUE), "15");
    }).Click(IDC_POS_MIDDLE).Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CWgvEinzellast*>(made.get())->GetValue(), 15.0);
}

// Changes value, designation and direction together before cancelling, so that a control writing
// straight through to the load would show up.
TEST_F(LoadDlgTest, CancelChangesNothingAndMakesNothing)
{
    CWgvGleichlast load("Putz", kHalfPi, 2.0);
    CUniformLoadDlg dlg;
    dlg.SetLoad(&load);
    AfxScript().Dialog(IDD_UNIFORM_LOAD).Text(IDC_VALUE, "9").Text(IDC_DESIGNATION, "Belag").Click(IDC_GLOBAL_FREE)
        .Text(IDC_GLOBAL_ANGLE, "10").Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(load.GetValue(), 2.0);
    EXPECT_EQ(load.GetName(), "Putz");
    EXPECT_EQ(load.GetAngle(), kHalfPi);
    EXPECT_EQ(load.GetGlobal(), 0);

    CTrapezLoadDlg fresh;
    AfxScript().Dialog(IDD_TRAPEZ_LOAD).Text(IDC_VALUE, "1").Click(IDCANCEL);
    EXPECT_EQ(fresh.DoModal(), IDCANCEL);
    // The cancelled dialog had no load to start with and must not leave one behind for the caller
    // to own.
    EXPECT_EQ(fresh.GetLoad(), nullptr);
}

// Without a file there is nothing to build the load from: OK then ends the dialog with IDCANCEL,
// and a caller testing for IDOK skips the load.
TEST_F(LoadDlgTest, APolygonalLoadNeedsAFileAndCarriesTheDesignation)
{
    CPolyLoadDlg none;
    AfxScript().Dialog(IDD_POLY_LOAD).Text(IDC_DESIGNATION, "Erddruck").Click(IDOK);
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    EXPECT_EQ(none.GetLoad(), nullptr);

    const std::string path = (std::filesystem::temp_directory_path() / "tramelo-poly.trf").string();
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the dialog is given the path.
    std::ofstream(path) << "0 1\n";
    CPolyLoadDlg dlg;
    // This dialog reuses the direction radio ids with captions of its own.
    AfxScript().Dialog(IDD_POLY_LOAD).Do([](CWnd* d) {
        EXPECT_EQ(Text(d, IDC_LOCAL_VERTICAL), "senkrecht");
        EXPECT_EQ(Text(d, IDC_GLOBAL_HORIZONTAL), "parallel");
    }).Text(IDC_DESIGNATION, "Erddruck").Click(IDC_FILE).Click(IDC_LOCAL_HORIZONTAL).Click(IDOK);
    // The answer for the file dialog that the click on IDC_FILE opens; it has to be queued before
    // DoModal.
    AfxScript().FileDialog(path.c_str());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CWgvPolyLastFromConnection));
    EXPECT_EQ(made->GetName(), "Erddruck");
    EXPECT_EQ(made->GetAngle(), 0.0);
    ASSERT_FALSE(AfxScript().fileDialogFilters.empty());
    // Find returns -1 when the text is missing, so this asks for the pattern to occur somewhere in
    // the filter.
    EXPECT_NE(AfxScript().fileDialogFilters.back().Find("*.trf"), -1);
    std::filesystem::remove(path);
}

// The temperature difference needs a beam height above 0; the plain temperature load has no such
// check.
TEST_F(LoadDlgTest, TemperatureLoadsAndTheirHeightCheck)
{
    CTempLoadDlg t;
    AfxScript().Dialog(IDD_TEMP_LOAD).Text(IDC_DESIGNATION, "Sonne").Text(IDC_TEMP, "20").Click(IDOK);
    ASSERT_EQ(t.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> temp(t.GetLoad());
    auto* tl = dynamic_cast<CWgvTemperaturlast*>(temp.get());
    ASSERT_NE(tl, nullptr);
    EXPECT_EQ(tl->GetT(), 20.0);
    EXPECT_EQ(tl->GetName(), "Sonne");

    CTempDiffDlg d;
    // The first OK fails on height 0 and leaves the dialog open; the second goes through with 40.
    // Top and bottom are typed once, so they must survive the refusal.
    AfxScript().Dialog(IDD_TEMP_DIFF).Text(IDC_TEMP_TOP, "10").Text(IDC_TEMP_BOTTOM, "30").Text(IDC_TEMP_HEIGHT, "0")
        .Click(IDOK).Text(IDC_TEMP_HEIGHT, "40").Click(IDOK);
    AfxScript().MessageBox(IDOK);
    ASSERT_EQ(d.DoModal(), IDOK);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Die Balkenhöhe muß größer als 0 sein!");
    std::unique_ptr<CWgvLast> diff(d.GetLoad());
    auto* td = dynamic_cast<CWgvTemperaturdifferenz*>(diff.get());
    ASSERT_NE(td, nullptr);
    EXPECT_EQ(td->GetTop(), 10.0);
    EXPECT_EQ(td->GetBottom(), 30.0);
    EXPECT_EQ(td->GetHeight(), 40.0);
}

// A new settlement opens with its local radio checked and both reference radios locked, so the
// user cannot switch to global here.
TEST_F(LoadDlgTest, ANewSettlementIsLocalAndOnlyItsWValuesAreOpen)
{
    CSettlementDlg dlg;
    AfxScript().Dialog(IDD_SETTLEMENT).Do([](CWnd* d) {
        EXPECT_TRUE(Checked(d, IDC_SETTLE_LOCAL));
        for (UINT id : {IDC_SETTLE_UA, IDC_SETTLE_UB, IDC_SETTLE_PHIA, IDC_SETTLE_PHIB, IDC_SETTLE_GLOBAL, IDC_SETTLE_LOCAL})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, IDC_SETTLE_WA));
        EXPECT_TRUE(Enabled(d, IDC_SETTLE_WB));
    }).Text(IDC_SETTLE_WB, "2").Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* s = dynamic_cast<CWgvStuetzensenkung*>(made.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGlobal(), 0);
    EXPECT_EQ(s->GetWB(), 2.0);
    // WA was left untouched and reads as 0, so an edit that is not filled in still gives a defined
    // value.
    EXPECT_EQ(s->GetWA(), 0.0);
}

TEST_F(LoadDlgTest, DeleteAndSelectDialogsReturnTheChoice)
{
    CDeleteLoadDlg del;
    AfxScript().Dialog(IDD_DELETE_LOAD).Do([](CWnd* d) {
        EXPECT_TRUE(Checked(d, IDC_DELETE_SCOPE));
        // The scope radios are addressed as offsets from IDC_DELETE_SCOPE, so their ids must stay
        // consecutive and in the order of the scope values: offset 2 returns kAllPicturesThisBeam.
        EXPECT_EQ(Text(d, IDC_DELETE_SCOPE + 3), "in allen Lastbilden von allen Balken");
    }).Click(IDC_DELETE_SCOPE + 2).Click(IDOK);
    ASSERT_EQ(del.DoModal(), IDOK);
    EXPECT_EQ(del.m_nScope, CDeleteLoadDlg::kAllPicturesThisBeam);

    CWgvGleichlast a("Putz", kHalfPi, 1.0), b("Belag", kHalfPi, 2.0);
    CSelectLoadDlg sel;
    // The dialog gets pointers to loads that live on the stack here, and the result is compared by
    // address: it hands back one of these pointers, not a copy.
    sel.m_loads = {&a, &b};
    AfxScript().Dialog(IDD_SELECT_LOAD).Do([](CWnd* d) {
        auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_LOAD_LIST));
        EXPECT_EQ(list->GetCount(), 2);
        // The first entry is selected at the start, so choosing index 1 shows that the result
        // follows the list and not the default.
        EXPECT_EQ(list->GetCurSel(), 0);
    }).Select(IDC_LOAD_LIST, 1).Click(IDOK);
    ASSERT_EQ(sel.DoModal(), IDOK);
    EXPECT_EQ(sel.m_pSelected, &b);
}

struct DialogOfClass {
    const char* name;
    // A function rather than a finished object, so that the load is created when the test runs and
    // is owned by it.
    std::function<CWgvLast*()> make;
    // nullptr for classes that have no dialog for editing.
    const CRuntimeClass* dialog;
    bool nodal;
};

class LoadDialogOfClass : public LoadDlgTest, public ::testing::WithParamInterface<DialogOfClass> {};

// CreateLoadDialog picks the dialog by the class of the load and passes the beam length on. The
// dialog must refer to the very load given, so that editing changes it in place.
TEST_P(LoadDialogOfClass, EachEditableClassOpensItsDialog)
{
    const DialogOfClass& c = GetParam();
    std::unique_ptr<CWgvLast> load(c.make());
    // The dialog is declared after the load and so goes first, while the load it refers to still
    // exists.
    std::unique_ptr<CLoadDlgBase> dlg(CreateLoadDialog(load.get(), nullptr, 5.0));
    if (!c.dialog) {
        EXPECT_EQ(dlg, nullptr);
        return;
    }
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetRuntimeClass(), c.dialog);
    EXPECT_EQ(dlg->GetLoad(), load.get());
    if (auto* p = dynamic_cast<CPointLoadDlg*>(dlg.get())) {
        EXPECT_EQ(p->m_bNodal != FALSE, c.nodal);
        // A nodal load has no beam to measure against, so the 5.0 passed in must not arrive and
        // the length stays 0.
        EXPECT_EQ(p->m_dBeamLength, c.nodal ? 0.0 : 5.0);
    }
}

// The plain, Xi and N point loads and the nodal load share CPointLoadDlg, with the nodal flag
// telling them apart. The last two rows are classes for which no dialog is created.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoadDialogOfClass,
    ::testing::Values(
        DialogOfClass{"Uniform", [] { return new CWgvGleichlast; }, RUNTIME_CLASS(CUniformLoadDlg), false},
        DialogOfClass{"Point", [] { return new CWgvEinzellast; }, RUNTIME_CLASS(CPointLoadDlg), false},
        DialogOfClass{"PointXi", [] { return new CWgvEinzellastXi; }, RUNTIME_CLASS(CPointLoadDlg), false},
        DialogOfClass{"PointN", [] { return new CWgvEinzellastN; }, RUNTIME_CLASS(CPointLoadDlg), false},
        DialogOfClass{"Trapez", [] { return new CWgvTrapezlast; }, RUNTIME_CLASS(CTrapezLoadDlg), false},
        DialogOfClass{"Triangle", [] { return new CWgvDreiecklast; }, RUNTIME_CLASS(CTriangleLoadDlg), false},
        DialogOfClass{"TriangleXi", [] { return new CWgvDreiecklastXi; }, RUNTIME_CLASS(CTriangleLoadDlg), false},
        DialogOfClass{"Nodal", [] { return new CWgvKnotenlast; }, RUNTIME_CLASS(CPointLoadDlg), true},
        DialogOfClass{"Temperature", [] { return new CWgvTemperaturlast; }, nullptr, false},
        DialogOfClass{"Settlement", [] { return new CWgvStuetzensenkung; }, nullptr, false}),
    [](const ::testing::TestParamInfo<DialogOfClass>& i) { return std::string(i.param.name); });

} // namespace
