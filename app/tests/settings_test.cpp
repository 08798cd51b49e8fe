// The editor's small dialogs through their controls with scripted answers:
// node freedoms, stiffness sliders, online mode, view pages, the component
// chooser on a registry of its own, and the section values.
#include "results_fixture.h"

#include "app/results/chartsheet.h"
#include "app/settings/beamsectiondlg.h"
#include "app/settings/beamsliderdlg.h"
#include "app/settings/componentselectdlg.h"
#include "app/settings/nodedofdlg.h"
#include "app/settings/onlinecalcdlg.h"
#include "app/settings/viewpages.h"
#include "app/startup.h"
#include "reg/registrykey.h"

#include <QImage>

#include <functional>

namespace {

using namespace resulttest;

// Base of the dialog tests. AfxScript is shared state: a test queues the answers first, DoModal
// then plays them, and the results are read from the dialog object or from what callbacks stored.
// Whatever isn't used up fails the test at the end.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        TramoRegisterResources();
    }
    void TearDown() override
    {
        // Asked before Clear, which would throw the leftovers away. A leftover means that an
        // expected dialog, step or box never came.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused answers";
        AfxScript().Clear();
    }
};

// ---------------------------------------------------------------- node freedoms

const char* const kFreeNode = "Der Knoten besitzt keine\nFesthaltungen (freier Knoten)!\nWollen Sie das so?";
const char* const kNegativeSpring = "Eine Federsteifigkeit muß größer oder gleich 0 sein!";

// One row of the table below: what is done in the dialog, how its boxes are answered, and how it
// must end.
struct DofCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void(CModalAnswer&)> steps;
    std::vector<int> boxes; // answers to the boxes shown, in order
    INT_PTR result;
    std::vector<const char*> texts;
};

class NodeDof : public SettingsTest, public ::testing::WithParamInterface<DofCase> {};

TEST_P(NodeDof, OkClosesWithASupportAsksForAFreeNodeAndRefusesNegativeSprings)
{
    const DofCase& c = GetParam();
    CNodeDofDlg dlg;
    CModalAnswer& a = AfxScript().Dialog(104);
    c.steps(a);
    for (int b : c.boxes)
        AfxScript().MessageBox(b);
    EXPECT_EQ(dlg.DoModal(), c.result);
    std::vector<CString> texts(c.texts.begin(), c.texts.end());
    EXPECT_EQ(AfxScript().messageBoxTexts, texts);
}

// With every direction free, OK asks first. Yes ends the dialog, but with IDCANCEL; No leaves it
// open, so that row needs a Cancel of its own. A spring of 1e-6 still counts as free and one of
// 2e-5 as a support, so the limit lies between. A negative spring brings a refusal instead of the
// question and keeps the dialog open as well.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeDof,
    ::testing::Values(
        DofCase{"RigidXAndYWithFreeRotation",
                [](CModalAnswer& a) { a.Click(IDC_DOF_X_FIXED).Click(IDC_DOF_Y_FIXED).Click(IDOK); }, {}, IDOK, {}},
        DofCase{"AllFreeAskedYesEndsCancelled", [](CModalAnswer& a) { a.Click(IDOK); }, {IDYES}, IDCANCEL, {kFreeNode}},
        DofCase{"AllFreeAskedNoStaysOpen", [](CModalAnswer& a) { a.Click(IDOK).Click(IDCANCEL); }, {IDNO}, IDCANCEL,
                {kFreeNode}},
        DofCase{"TinySpringCountsAsFree",
                [](CModalAnswer& a) { a.Text(IDC_DOF_CX, "1e-6").Click(IDOK); }, {IDYES}, IDCANCEL, {kFreeNode}},
        DofCase{"SpringAboveTheLimitCloses", [](CModalAnswer& a) { a.Text(IDC_DOF_RZ, "2e-5").Click(IDOK); }, {},
                IDOK, {}},
        DofCase{"NegativeSpringRefused",
                [](CModalAnswer& a) { a.Text(IDC_DOF_CY, "-5").Click(IDOK).Click(IDCANCEL); }, {IDOK}, IDCANCEL,
                {kNegativeSpring}},
        DofCase{"RigidThenValueAgainIsFree",
                [](CModalAnswer& a) { a.Click(IDC_DOF_X_FIXED).Click(IDC_DOF_X_VALUE).Click(IDOK); }, {IDYES},
                IDCANCEL, {kFreeNode}}),
    [](const ::testing::TestParamInfo<DofCase>& i) { return std::string(i.param.name); });

TEST_F(SettingsTest, NodeDofRigidDisablesItsValueAndGivesMinusOne)
{
    CNodeDofDlg dlg;
    bool enabledAtFirst = false, disabledAfter = false;
    AfxScript()
        .Dialog(104)
        .Do([&](CWnd* w) { enabledAtFirst = w->GetDlgItem(IDC_DOF_CX)->IsWindowEnabled(); })
        .Click(IDC_DOF_X_FIXED)
        .Do([&](CWnd* w) { disabledAfter = !w->GetDlgItem(IDC_DOF_CX)->IsWindowEnabled(); })
        .Text(IDC_DOF_CY, "1500")
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(enabledAtFirst);
    EXPECT_TRUE(disabledAfter);
    // 0 is the rigid choice, 1 the one with a value, which is also the state of a direction left
    // alone.
    EXPECT_EQ(dlg.m_nX, 0);
    EXPECT_EQ(dlg.m_nY, 1);
    EXPECT_EQ(dlg.m_nRz, 1);
    // Rigid is told by -1 and free by 0, so code that reads these values must not take -1 for a
    // stiffness.
    EXPECT_DOUBLE_EQ(dlg.m_dCx, -1.0);
    EXPECT_DOUBLE_EQ(dlg.m_dCy, 1500.0);
    EXPECT_DOUBLE_EQ(dlg.m_dRz, 0.0);
}

// ---------------------------------------------------------------- sliders

using BeamSliders = ResultTest;

TEST_F(BeamSliders, SliderPositionsGiveValuesBetweenMinimumAndMaximumAndLeaveResultsStale)
{
    CWgvBalken* beam = sys->FindBeam(1);
    ASSERT_NE(beam, nullptr);
    // Fixes the range of the slider: the labels read below run from 4000, a tenth of this, to
    // 80000, twice it.
    beam->SetIy(40000.0);
    // Results from before the new Iy no longer count. The load case is calculated afresh and the
    // modified flag cleared, so that what is stale or modified at the end comes from the dialog.
    sys->InvalidateResults();
    ASSERT_TRUE(sys->CalcLoadCase(lc1));
    ASSERT_FALSE(lc1->NeedsCalculation());
    doc->SetModifiedFlag(FALSE);
    CBeamSliderDlg dlg(sys, beam);
    dlg.m_pDocument = doc;
    int refreshes = 0;
    std::vector<bool> staleAtRefresh;
    dlg.m_fnUpdateResults = [&] {
        ++refreshes;
        staleAtRefresh.push_back(lc1->NeedsCalculation() != FALSE);
    };
    std::vector<double> iy;
    CString maxText, minText;
    // Gives a script step for position p. p is copied because the step runs later, when the call
    // that made it has ended; iy and beam outlive the dialog and are taken by reference.
    auto move = [&](int p) {
        return [&, p](CWnd* w) {
            static_cast<CSliderCtrl*>(w->GetDlgItem(IDC_SLIDER_IY))->MoveThumb(p);
            iy.push_back(beam->GetIy());
        };
    };
    AfxScript()
        .Dialog(206)
        .Do([&](CWnd* w) {
            w->GetDlgItemText(IDC_SLIDER_IY_MAX, maxText);
            w->GetDlgItemText(IDC_SLIDER_IY_MIN, minText);
            EXPECT_EQ(static_cast<CSliderCtrl*>(w->GetDlgItem(IDC_SLIDER_A))->GetPos(), 50);
        })
        .Do(move(0))
        .Do(move(100))
        .Do(move(50))
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(maxText, "80000");
    EXPECT_EQ(minText, "4000");
    ASSERT_EQ(iy.size(), 3u);
    EXPECT_DOUBLE_EQ(iy[0], 4000.0);
    EXPECT_DOUBLE_EQ(iy[1], 80000.0);
    // 4000 + 0.5 * (80000 - 4000) = 42000. The middle is thus not the 40000 the beam began with.
    EXPECT_DOUBLE_EQ(iy[2], 42000.0);
    EXPECT_DOUBLE_EQ(beam->GetA(), 100.0) << "the other groups keep their values";
    EXPECT_DOUBLE_EQ(beam->GetE(), 210000.0);
    EXPECT_EQ(refreshes, 6) << "before and after every move";
    // Two refreshes a move, three moves. Only the first comes before any new value, when the
    // results calculated above still hold; the callback calculates nothing, so the others find
    // them stale.
    EXPECT_EQ(staleAtRefresh, (std::vector<bool>{false, true, true, true, true, true}))
        << "the second refresh sees new values to calculate";
    EXPECT_TRUE(lc1->NeedsCalculation());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(BeamSliders, AMinimumNotAboveZeroOrNotBelowTheMaximumIsRefused)
{
    CWgvBalken* beam = sys->FindBeam(1);
    CBeamSliderDlg dlg(sys, beam);
    const double before = beam->GetA();
    auto move = [](CWnd* w) { static_cast<CSliderCtrl*>(w->GetDlgItem(IDC_SLIDER_A))->MoveThumb(20); };
    // Each bad minimum is followed by a move, so a limit that was taken over would show in A at
    // once.
    AfxScript()
        .Dialog(206)
        .Text(IDC_SLIDER_A_MIN, "0")
        .Do(move)
        .Text(IDC_SLIDER_A_MIN, "500")
        .Do(move)
        .Click(IDCANCEL);
    // The boxes appear while the dialog is open. Their answers wait in a queue apart from the
    // dialog's steps, so they may be given after them, as long as DoModal hasn't started.
    AfxScript().MessageBox(IDOK);
    AfxScript().MessageBox(IDOK);
    dlg.DoModal();
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 2u);
    EXPECT_DOUBLE_EQ(beam->GetA(), before);
}

// ---------------------------------------------------------------- online mode and view pages

using OnlineMode = ResultTest;

TEST_F(OnlineMode, TheDocumentsCommandOpensTheDialogWithItsModeAndKeepsItOnlyAfterOk)
{
    // Takes the place of a menu item and notes what the document's update handler sets. It starts
    // TRUE, so a call of Enable(FALSE) is what fails the check.
    struct Probe : CCmdUI {
        BOOL enabled = TRUE;
        void Enable(BOOL on) override { enabled = on; }
    } probe;
    probe.m_nID = ID_ONLINE_SETTINGS;
    doc->OnCmdMsg(ID_ONLINE_SETTINGS, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_TRUE(probe.enabled) << "no longer greyed";

    // The group runs from 1188 to 1190; its last button gives mode 2, its place counted from 0.
    AfxScript().Dialog(238).Check(1190).Click(IDOK);
    doc->OnCmdMsg(ID_ONLINE_SETTINGS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc->GetOnlineMode(), 2);
    int shown = -1;
    // The button is read before 1189 is checked, so it shows the mode kept by the document. Cancel
    // must then drop the new choice.
    AfxScript().Dialog(238).Do([&](CWnd* w) { shown = w->GetCheckedRadioButton(1188, 1190); }).Check(1189).Click(IDCANCEL);
    doc->OnCmdMsg(ID_ONLINE_SETTINGS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(shown, 1190);
    EXPECT_EQ(doc->GetOnlineMode(), 2);
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Einstellung für Online-Berechnung");
}

TEST_F(SettingsTest, ViewScaleFactorAboveZeroOnlyAndTheNodeTipsAreNotShown)
{
    CPropertySheet sheet("Allgemeine Einstellungen");
    CPropViewScale scale;
    CDataTipsPage tips;
    scale.m_dFactor = 1.5;
    sheet.AddPage(&scale);
    sheet.AddPage(&tips);
    // Starts true, so it is false only if the step ran and found the control hidden.
    bool nodesVisible = true;
    AfxScript()
        .Dialog()
        .Text(IDC_VIEW_FACTOR, "0")
        .Click(IDOK)
        .Text(IDC_VIEW_FACTOR, "2.5")
        .Page(1)
        .Do([&](CWnd* w) {
            nodesVisible = static_cast<CPropertySheet*>(w)->GetPage(1)->GetDlgItem(IDC_TIPS_NODES)->IsWindowVisible();
        })
        .Check(IDC_TIPS_RESULTS)
        .Click(IDOK);
    // Answers the refusal of 0. The sheet stays open after it, and the script goes on with 2.5.
    AfxScript().MessageBox(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{kValueAboveZero}));
    EXPECT_DOUBLE_EQ(scale.m_dFactor, 2.5);
    EXPECT_FALSE(nodesVisible);
    EXPECT_EQ(tips.m_nResults, 1);
    EXPECT_EQ(tips.m_nBeams, 0);
}

// ---------------------------------------------------------------- component chooser

constexpr const char* kKey = "SOFTWARE\\Tramelo Test\\Components";

// Writes a class id the way the registry keys here are named, upper case and padded with zeros: a
// Data1 of 1 becomes 00000001. The first two bytes of Data4 form the fourth group, the other six
// the last.
CString Braced(const CLSID& g)
{
    CString s;
    s.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1), g.Data2, g.Data3,
             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return s;
}

// Gives each test a component list of its own in the registry and a folder of icons. Keys can
// outlive a test that broke off, so the tree is removed both before and after.
class Chooser : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        TrameloInstallMessageSinks(TrameloStart::window);
        icons = UiDir() / "icons";
        std::filesystem::create_directories(icons);
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(qRgb(0, 0, 200));
        ASSERT_TRUE(img.save(QString::fromStdString((icons / "q.ico").string()), "ICO"));
        // Lies beside the icon folder, not in it. The file behind ../x.ico exists, so an icon
        // count of 0 for its component comes from the path and not from a missing file.
        ASSERT_TRUE(img.save(QString::fromStdString((icons.parent_path() / "x.ico").string()), "ICO"));
        Forget();
        root = CRegistryKey(HKEY_LOCAL_MACHINE, kKey, true);
        // The five entries hold what is easily confused: the same category in another case, a
        // category that begins like another, and two components that differ only in their sub-key.
        Add("{00000001-0000-0000-0000-000000000001}", "Solver", "Quadrion", "q.ico");
        Add("{00000001-0000-0000-0000-000000000002}", "solver", "Klein", nullptr);
        Add("{00000001-0000-0000-0000-000000000003}", "Solver Pro", "Profi", "../x.ico");
        Add("{00000001-0000-0000-0000-000000000004}", "Wizard", "Assistent", nullptr);
        Add("{00000001-0000-0000-0000-000000000005}", "Solver", "Quadrion", "q.ico");
    }
    static void Forget()
    {
        try {
            // Works one level above kKey, so nothing of the tests stays behind. The exception is
            // swallowed because a missing key is the normal case on a first run.
            CRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE", true).DeleteKey("Tramelo Test");
        } catch (const CRegistryKey::Exception&) {
        }
    }
    void TearDown() override
    {
        Forget();
        SettingsTest::TearDown();
    }
    static std::filesystem::path UiDir()
    {
        const char* d = std::getenv("TRAMELO_CONFIG_DIR");
        return (d ? std::filesystem::path(d) : std::filesystem::temp_directory_path()) / "chooser";
    }
    // A null category or icon leaves the value out entirely, which isn't the same as an empty
    // text; a component without a category makes the dialog report a failure.
    void Add(const char* clsid, const char* category, const char* name, const char* icon)
    {
        CRegistryKey k = root.CreateKey(clsid);
        if (category)
            k.SetValue("Category", category);
        k.SetValue("Name", name);
        if (icon)
            k.SetValue("Icon", icon);
    }
    static std::vector<CString> Categories(CWnd* w)
    {
        std::vector<CString> out;
        auto* lb = static_cast<CListBox*>(w->GetDlgItem(IDC_COMPONENT_CATEGORIES));
        for (int i = 0; i < lb->GetCount(); ++i) {
            CString s;
            lb->GetText(i, s);
            out.push_back(s);
        }
        return out;
    }
    static std::vector<CString> Items(CWnd* w)
    {
        std::vector<CString> out;
        auto* list = static_cast<CListCtrl*>(w->GetDlgItem(IDC_COMPONENT_LIST));
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i, 0));
        return out;
    }
    static void Pick(CWnd* w, int item)
    {
        static_cast<CListCtrl*>(w->GetDlgItem(IDC_COMPONENT_LIST))->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }

    std::filesystem::path icons;
    CRegistryKey root{HKEY_LOCAL_MACHINE};
};

TEST_F(Chooser, CategoriesAreListedOnceEachByExactTextAndComponentsKeepTheirSubKeys)
{
    CComponentSelectDlg dlg("Auswahl", icons.string().c_str(), kKey);
    std::vector<CString> categories, solver, pro, small;
    int solverIcons = -1, proIcons = -1;
    bool iconView = false;
    AfxScript()
        .Dialog(233)
        .Do([&](CWnd* w) {
            categories = Categories(w);
            iconView = static_cast<CListCtrl*>(w->GetDlgItem(IDC_COMPONENT_LIST))->IsIconView();
        })
        .SelectString(IDC_COMPONENT_CATEGORIES, "Solver")
        .Do([&](CWnd* w) {
            solver = Items(w);
            solverIcons = dlg.GetIconCount();
        })
        .SelectString(IDC_COMPONENT_CATEGORIES, "Solver Pro")
        .Do([&](CWnd* w) {
            pro = Items(w);
            proIcons = dlg.GetIconCount();
        })
        .Do([&](CWnd* w) {
            // The text is compared with ==, because a Win32 list box search ignores case and could
            // stop at "Solver".
            auto* lb = static_cast<CListBox*>(w->GetDlgItem(IDC_COMPONENT_CATEGORIES));
            for (int i = 0; i < lb->GetCount(); ++i) {
                CString s;
                lb->GetText(i, s);
                if (s == "solver")
                    lb->SetCurSel(i);
            }
            // SetCurSel sends no notification in Win32, so without this message the component list
            // would still show the category chosen before.
            w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPONENT_CATEGORIES, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(lb->m_hWnd));
            small = Items(w);
        })
        .SelectString(IDC_COMPONENT_CATEGORIES, "Solver")
        .Do([](CWnd* w) { Pick(w, 1); })
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::sort(categories.begin(), categories.end());
    EXPECT_EQ(categories, (std::vector<CString>{"Solver", "Solver Pro", "Wizard", "solver"}));
    EXPECT_TRUE(iconView);
    EXPECT_EQ(solver, (std::vector<CString>{"Quadrion", "Quadrion"}));
    EXPECT_EQ(solverIcons, 2);
    EXPECT_EQ(pro, (std::vector<CString>{"Profi"}));
    EXPECT_EQ(proIcons, 0) << "an icon outside the icon folder is not read";
    EXPECT_EQ(small, (std::vector<CString>{"Klein"}));
    EXPECT_EQ(dlg.GetComponentName(), "Quadrion");
    // Pick took position 1, the second Quadrion. Name and category are the same for both, so only
    // the sub-key tells which one was chosen.
    EXPECT_EQ(dlg.GetComponentKey(), "{00000001-0000-0000-0000-000000000005}") << "the second of one name";
    CLSID clsid;
    ASSERT_EQ(dlg.GetComponentClsid(clsid), S_OK);
    EXPECT_EQ(Braced(clsid), "{00000001-0000-0000-0000-000000000005}");
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Auswahl");
}

TEST_F(Chooser, OkWithoutAComponentAsksForOneAndNothingIsChosenOnCancel)
{
    CComponentSelectDlg dlg("Auswahl", icons.string().c_str(), kKey);
    AfxScript().Dialog(233).Click(IDOK).Click(IDCANCEL);
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(AfxScript().messageBoxTexts, (std::vector<CString>{"Bitte wählen Sie eine Komponente aus."}));
    CLSID clsid;
    EXPECT_TRUE(FAILED(dlg.GetComponentClsid(clsid)));
}

TEST_F(Chooser, ARegistryFailureIsReportedAndKeepsWhatWasListed)
{
    // Read after the others (sub-keys come in name order), without a category.
    Add("{FFFFFFFF-0000-0000-0000-000000000009}", nullptr, "Kaputt", nullptr);
    CComponentSelectDlg dlg("Auswahl", icons.string().c_str(), kKey);
    std::vector<CString> categories, solver;
    // The opening lists the categories and fills the first one: two boxes.
    AfxScript().MessageBox(IDOK);
    // Every filling goes through the sub-keys and meets the one without a category again, so
    // choosing "Solver" later needs a third answer.
    AfxScript().MessageBox(IDOK);
    AfxScript()
        .Dialog(233)
        .Do([&](CWnd* w) { categories = Categories(w); })
        .SelectString(IDC_COMPONENT_CATEGORIES, "Solver")
        .Do([&](CWnd* w) { solver = Items(w); })
        .Click(IDCANCEL);
    AfxScript().MessageBox(IDOK);
    dlg.DoModal();
    EXPECT_EQ(categories.size(), 4u);
    EXPECT_EQ(solver, (std::vector<CString>{"Quadrion", "Quadrion"}));
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 3u) << "the opening and both fillings";
}

TEST_F(Chooser, TheDocumentTakesTheChosenSolverByItsClassId)
{
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
    CLSID quadrion;
    ASSERT_EQ(CLSIDFromString("Quadrion.StructuralSystem", &quadrion), S_OK);
    CRegistryKey solvers(HKEY_LOCAL_MACHINE, kSolverKeyPath, true);
    CRegistryKey k = solvers.CreateKey(Braced(quadrion));
    k.SetValue("Category", "Solver");
    k.SetValue("Name", "Quadrion Löser");
    CTramoDoc* doc = new CTramoDoc;
    // The test owns the document and deletes it at the end; with auto-deletion on, closing it
    // could do so too.
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    // No category is chosen, as the dialog fills the list for the first one when it opens.
    AfxScript().Dialog(233).Do([](CWnd* w) { Pick(w, 0); }).Click(IDOK);
    doc->OnCmdMsg(ID_CHOOSE_SOLVER, CN_COMMAND, nullptr, nullptr);
    ASSERT_NE(doc->GetCurrentSolverEntry(), nullptr);
    EXPECT_EQ(doc->GetCurrentSolverEntry()->m_strName, "Quadrion Löser");
    // The class's own ProgID, as the registry names it.
    EXPECT_EQ(doc->GetCurrentSolverEntry()->m_strProgId.Left(25), "Quadrion.StructuralSystem");
    // The system must use the very same ProgID, any version suffix included; the 25 characters
    // compared above are only the part without it.
    EXPECT_EQ(doc->GetSystem()->GetSolverProgId(), doc->GetCurrentSolverEntry()->m_strProgId);
    EXPECT_EQ(doc->GetSolverEntries().size(), 2u);
    EXPECT_EQ(AfxScript().dialogCaptions.back(), "Auswahl des Berechnungsprogrammes");
    // This key lies in the solver list the document reads, not in the tree that Forget removes, so
    // it is taken out here.
    solvers.DeleteKey(Braced(quadrion));
    delete doc;
}

TEST(ChooserIcons, OnlyPlainFileNamesAreTaken)
{
    EXPECT_TRUE(IsPlainFileName("quadrion.ico"));
    // A separator of either kind is refused, also where the path stays below the folder, as in
    // sub/x.ico.
    for (const char* bad : {"", "../x.ico", "..", "sub/x.ico", "sub\\x.ico", "/etc/x.ico"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

// ---------------------------------------------------------------- section values

TEST_F(SettingsTest, SectionValuesOfANewBeamAndAPresetThatSetsOnlyE)
{
    CWgvBalken beam;
    CBeamSectionDlg dlg;
    // The dialog works on its own copies: the beam gives the values here and gets them back only
    // through ApplyToBeam.
    dlg.SetFromBeam(beam);
    std::vector<CString> presets;
    CString a, iy, iz, e, alpha;
    AfxScript()
        .Dialog(138)
        .Do([&](CWnd* w) {
            auto* c = static_cast<CComboBox*>(w->GetDlgItem(IDC_SECTION_MATERIAL));
            for (int i = 0; i < c->GetCount(); ++i) {
                CString s;
                c->GetLBText(i, s);
                presets.push_back(s);
            }
            EXPECT_EQ(c->GetCurSel(), -1);
            w->GetDlgItemText(IDC_SECTION_A, a);
            w->GetDlgItemText(IDC_SECTION_IY, iy);
            w->GetDlgItemText(IDC_SECTION_IZ, iz);
            w->GetDlgItemText(IDC_SECTION_E, e);
            w->GetDlgItemText(IDC_SECTION_ALPHAT, alpha);
        })
        .Text(IDC_SECTION_A, "75")
        .Select(IDC_SECTION_MATERIAL, 0)
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(presets, (std::vector<CString>{"B25", "B35", "St-52"}));
    EXPECT_EQ(a, "60");
    EXPECT_EQ(iy, "40000");
    EXPECT_EQ(iz, "20000");
    EXPECT_EQ(e, "210000");
    EXPECT_EQ(alpha, "1e-05");
    EXPECT_DOUBLE_EQ(dlg.m_dE, 30000.0);
    EXPECT_DOUBLE_EQ(dlg.m_dA, 75.0) << "a value typed before the choice stays";
    EXPECT_DOUBLE_EQ(dlg.m_dIy, 40000.0);
    EXPECT_DOUBLE_EQ(dlg.m_dIz, 20000.0);
    EXPECT_DOUBLE_EQ(dlg.m_dAlphaT, 0.00001);
    EXPECT_EQ(dlg.m_strMaterial, "B25");
    dlg.ApplyToBeam(beam);
    EXPECT_DOUBLE_EQ(beam.GetE(), 30000.0);
    EXPECT_DOUBLE_EQ(beam.GetA(), 75.0);
}

TEST_F(SettingsTest, SectionValuesThatTheSolverCannotTakeAreRefusedAndCancelChangesNoBeam)
{
    CWgvBalken beam;
    CBeamSectionDlg dlg;
    dlg.SetFromBeam(beam);
    // Each wrong value is put right before the next is typed, so each of the five boxes has one
    // cause: A of 0, Iy of -1, E of 0, Iz of -2, alphaT of -0.1.
    AfxScript()
        .Dialog(138)
        .Text(IDC_SECTION_A, "0")
        .Click(IDOK)
        .Text(IDC_SECTION_A, "10")
        .Text(IDC_SECTION_IY, "-1")
        .Click(IDOK)
        .Text(IDC_SECTION_IY, "10")
        .Text(IDC_SECTION_E, "0")
        .Click(IDOK)
        .Text(IDC_SECTION_E, "5")
        .Text(IDC_SECTION_IZ, "-2")
        .Click(IDOK)
        .Text(IDC_SECTION_IZ, "0")
        .Text(IDC_SECTION_ALPHAT, "-0.1")
        .Click(IDOK)
        .Text(IDC_SECTION_ALPHAT, "0")
        .Click(IDCANCEL);
    for (int i = 0; i < 5; ++i)
        AfxScript().MessageBox(IDOK);
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 5u);
    // DoModal itself writes nothing to the beam; it is the caller who applies the values, and only
    // after IDOK.
    if (result == IDOK)
        dlg.ApplyToBeam(beam);
    EXPECT_DOUBLE_EQ(beam.GetA(), 60.0);
    EXPECT_DOUBLE_EQ(beam.GetE(), 210000.0);

    // Iz and alphaT of 0 are taken.
    CBeamSectionDlg ok;
    ok.SetFromBeam(beam);
    // A and E of 0 were refused above, whereas these two need only not be negative.
    AfxScript().Dialog(138).Text(IDC_SECTION_IZ, "0").Text(IDC_SECTION_ALPHAT, "0").Click(IDOK);
    EXPECT_EQ(ok.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(ok.m_dIz, 0.0);
}

} // namespace
