// On a real display with real mouse and keys: the result tree beside the
// structure view over a calculated frame, the chart sheet, the result
// scaling, and the small settings dialogs of the editor.
#include "ui/tests/realdisplay.h"

#include "app/results/chartsheet.h"
#include "app/results/charttreeview.h"
#include "app/results/resultres.h"
#include "app/results/resultscaledlg.h"
#include "app/results/viewdialogs.h"
#include "app/settings/beamsectiondlg.h"
#include "app/settings/beamsliderdlg.h"
#include "app/settings/componentselectdlg.h"
#include "app/settings/nodedofdlg.h"
#include "app/settings/onlinecalcdlg.h"
#include "app/settings/settingsres.h"
#include "app/settings/viewpages.h"
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "app/view/wgvview.h"
#include "com/server.h"
#include "model/charts.h"
#include "model/drawids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "reg/registrykey.h"
#include "ui/commdlg.h"
#include "ui/frame.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <thread>

namespace {

// A fixed wait for steps that have no condition to poll. It blocks the calling thread, so it
// belongs in a driver and not on the main thread, which has to keep handling messages.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

// Clicks at half the height of a screen rectangle: in the middle when dx is negative, otherwise dx
// pixels from the left edge. Between 100 and 200 the default gives x = 150, and dx = 6 gives 106.
// A failed assertion leaves just this helper; the caller goes on.
void ClickIn(const RECT& r, int dx = -1)
{
    const int x = dx < 0 ? (r.left + r.right) / 2 : r.left + dx;
    ASSERT_TRUE(rd::Click(x, (r.top + r.bottom) / 2));
}

// Replaces the whole text of a field by real input: a click near its left edge for the focus,
// select all, type. The focus stays in the field afterwards, and callers count on that when they
// press Tab next.
void TypeInto(const std::string& caption, int id, const std::string& text)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, id, r)) << "control " << id;
    ClickIn(r, 8);
    settle();
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(text));
}

// A failed step leaves a modal up: close everything so the failure is reported.
void CloseAllOnFailure()
{
    // HasFailure is also true after a failed EXPECT, which lets a driver run on to this call.
    if (::testing::Test::HasFailure())
        for (const rd::XWin& up : rd::ProgramWindows())
            rd::CloseBox(up.id);
}

// Waits for the driver while messages are pumped, because the windows it works on answer on this
// thread. The zero wait merely polls the future. After at most 60 seconds the test fails;
// otherwise get passes on an exception thrown in the driver.
void Finish(std::future<void>& driver)
{
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              60000));
    driver.get();
}

// Builds a small structure by hand, calculates it and lets ShowFrame put it on the screen. Test
// bodies run on the main thread; what is handed to rd::Drive runs beside it and uses OnMainThread
// wherever it reads windows or views.
class ResultsReal : public RealDisplayTest {
protected:
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        ASSERT_EQ(s_registered, S_OK);
        TramoRegisterResources();
        ResultsInstallViewDialogs();
        doc = new CTramoDoc;
        // The document must outlast its last view: destroying the frame removes the views, and
        // TearDown deletes the document itself afterwards.
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
        sys = doc->GetSystem();
        // A frame of two 4 m beams on a pin and a roller under 10 kN/m downwards.
        std::vector<CWgvVertex*> nodes;
        // Three nodes at x = 0, 4 and 8, numbered from 1; the two beams join neighbours.
        for (int i = 0; i <= 2; ++i)
            nodes.push_back(new CWgvVertex(4.0 * i, 0.0, 0.0, i + 1));
        nodes.front()->SetSupport(new CWgvDof(32815));
        nodes.back()->SetSupport(new CWgvDof(32813));
        auto* picture = new CWgvLoadPicture("Eigengewicht");
        sys->AddLoadPicture(picture);
        for (int i = 0; i < 2; ++i) {
            auto* beam = new CWgvBalken(nodes[i], nodes[i + 1], sys->GetBeamCounter() + 1);
            beam->SetA(100.0);
            beam->SetIy(10000.0);
            beam->SetE(210000.0);
            sys->AddBeamObject(beam);
            auto* load = new CWgvGleichlast("g", 3.14159265358979 / 2.0, 10.0);
            // The load is given to the system and then tied to its beam in the picture. The load
            // case below reaches both loads through that picture, with factor 1.0.
            sys->AddBeamLoad(load);
            picture->AddBeamLoad(beam, load);
        }
        lc = new CWgvLoadCase("LF 1");
        lc->AddLoadPicture(picture, 1.0);
        sys->AddLoadCase(lc);
        ASSERT_TRUE(sys->CalcLoadCase(lc));
    }
    void TearDown() override
    {
        // These hooks are held by the class and not by one view, so they would carry over into the
        // next test.
        CWgvView::GetDialogs() = CWgvView::Dialogs();
        // The frame goes before the document, since its views are still attached to it. A frame
        // whose Create failed has no window to destroy.
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        delete doc;
        RealDisplayTest::TearDown();
    }

    // The tree on the left, the structure view on the right, in one frame.
    void ShowFrame()
    {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Tragwerk", WS_OVERLAPPEDWINDOW, CRect(40, 40, 940, 560)));
        tree = new CChartTreeView;
        // Attached before Create, so the view already knows its document when its window is made.
        doc->AddView(tree);
        ASSERT_TRUE(tree->Create(nullptr, "Ergebnisse", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 220, 520),
                                 frame, AFX_IDW_PANE_FIRST));
        view = new CWgvView;
        doc->AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Tragwerk", WS_CHILD | WS_VISIBLE, CRect(224, 0, 900, 520), frame,
                                 AFX_IDW_PANE_FIRST + 1));
        // Called by hand, as no document template sets up this frame. Scale and origin follow it
        // so that the initial update cannot overrule them.
        view->OnInitialUpdate();
        view->SetScale(70.0);
        view->SetOrigin(-60, 260);
        doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);
        // As the load tree makes it, once the system is in the views.
        view->SetActiveLoadCase(lc);
        frame->ShowWindow(SW_SHOW);
        // The window has to be on the display, and painted, before a driver aims at it by screen
        // coordinates.
        ASSERT_NE(rd::WaitForWindow("Tragwerk").id, 0u);
        rd::Pump(300);
    }

    // Returns null when the load case has no chart of that name.
    CWgvChart* Chart(const char* name) const
    {
        for (POSITION pos = sys->GetCharts().GetHeadPosition(); pos;) {
            CWgvChart* c = sys->GetCharts().GetNext(pos);
            if (c->GetLoadCase() == lc && c->GetName() == name)
                return c;
        }
        return nullptr;
    }
    // Screen rectangle of a tree item's label (driver thread).
    RECT LabelOnScreen(CWgvChart* chart)
    {
        RECT out{};
        // The control belongs to the main thread, so the lookup runs there. The result is written
        // through the reference to out, and the call has to be finished before the return.
        EXPECT_TRUE(rd::OnMainThread([&] {
            CTreeCtrl& t = tree->GetTreeCtrl();
            HTREEITEM item = tree->FindItem(chart, t.GetRootItem());
            CRect r;
            t.GetItemRect(item, &r, TRUE);
            tree->ClientToScreen(&r);
            out = r;
        }));
        return out;
    }
    // Reads the control directly: a test body may call it as it is, a driver has to wrap it in
    // OnMainThread.
    UINT StateOf(CWgvChart* chart) const
    {
        CTreeCtrl& t = tree->GetTreeCtrl();
        HTREEITEM item = tree->FindItem(chart, t.GetRootItem());
        return (t.GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    }

    static inline HRESULT s_registered = E_FAIL;
    CTramoDoc* doc = nullptr;
    CWgvSystem* sys = nullptr;
    CWgvLoadCase* lc = nullptr;
    CFrameWnd* frame = nullptr;
    CChartTreeView* tree = nullptr;
    CWgvView* view = nullptr;
};

// Pixels of a colour in the view's part of a screenshot.
int CountColour(const std::string& shot, const RECT& area, QRgb colour)
{
    QImage img(QString::fromStdString(shot));
    int n = 0;
    for (int y = std::max(0L, static_cast<long>(area.top)); y < std::min<long>(img.height(), area.bottom); ++y)
        for (int x = std::max(0L, static_cast<long>(area.left)); x < std::min<long>(img.width(), area.right); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}

// The driver ticks the chart, changes scale and unit in the sheet, opens the sheet again from the
// popup and leaves it with Escape, then unticks the chart. The model is checked after Finish, when
// the driver can no longer change it.
TEST_F(ResultsReal, TickTheMomentChartThenSetItsUnitByKeyboardInTheSheet)
{
    rd::Watchdog dog(120, "result tree");
    ShowFrame();
    CWgvChart* m = Chart("M");
    ASSERT_NE(m, nullptr);
    CWgvSystemVerlauf* settings = m->GetResultType();
    // As an earlier visit of the sheet left it: kNm, with the values written.
    settings->SetFactor(-1000.0);
    settings->SetUnit("KNm");
    settings->SetScale(0.02);
    settings->SetShowLabels(1);
    // A click on the mark toggles, so the chart must start unticked for the first click to show
    // it.
    ASSERT_EQ(StateOf(m), 1u);
    RECT viewArea{};
    {
        CRect r;
        // Window coordinates on the screen, to match the screenshots of the whole screen.
        view->GetWindowRect(&r);
        viewArea = r;
    }
    const std::string ticked = rd::ShotPath("result-tree-moment-ticked");
    const std::string after = rd::ShotPath("result-tree-moment-mnm");
    bool shownInView = false;

    auto driver = rd::Drive([&] {
        // The check mark: left of the label.
        const RECT label = LabelOnScreen(m);
        ASSERT_TRUE(rd::Click(label.left - 9, (label.top + label.bottom) / 2));
        // The click returns before the program has handled it. Tree and view are polled together,
        // because the tick alone does not show that the view took the chart.
        ASSERT_TRUE(rd::WaitFor([&] {
            bool done = false;
            rd::OnMainThread([&] { done = StateOf(m) == 2u && view->GetCurrentChart() == m; });
            return done;
        })) << "the chart was not ticked";
        settle();
        ASSERT_TRUE(rd::SaveScreenshot(ticked));
        // Either place counts as shown: the view's list or its current chart.
        rd::OnMainThread([&] { shownInView = view->GetShownCharts().Find(m) != nullptr || view->GetCurrentChart() == m; });

        // A double click on the label opens the sheet on its scale page.
        ASSERT_TRUE(rd::DoubleClick((label.left + label.right) / 2, (label.top + label.bottom) / 2));
        const rd::XWin sheet = rd::WaitForWindow("Eigenschaften der Ergebniskurve");
        ASSERT_NE(sheet.id, 0u) << "no chart sheet";
        settle();
        RECT combo;
        // The rectangle is not used; the call checks that the unit list is on the page the sheet
        // opens with.
        ASSERT_TRUE(rd::ControlRect("Eigenschaften der Ergebniskurve", IDC_VALUE_UNIT, combo));
        // Into the unit list from the scale field, one step down from "KNm", then Enter for OK.
        TypeInto("Eigenschaften der Ergebniskurve", IDC_CHART_SCALE, "10");
        settle();
        // Tab has to lead from the scale field straight to the unit list, so the test depends on
        // the page's tab order.
        ASSERT_TRUE(rd::PressKey("Tab"));
        settle();
        ASSERT_TRUE(rd::PressKey("Down"));
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(sheet.id, rd::ShotPath("chart-sheet-mnm")));
        ASSERT_TRUE(rd::PressKey("Return"));
        // The sheet must be gone before the screenshot, or it could cover the diagram whose pixels
        // are counted.
        ASSERT_TRUE(rd::WaitForUnmapped(sheet.id)) << "the sheet stayed";
        settle();
        ASSERT_TRUE(rd::SaveScreenshot(after));

        // The right button's popup has the properties too; Escape leaves them unchanged.
        ASSERT_TRUE(rd::Click((label.left + label.right) / 2, (label.top + label.bottom) / 2, 3));
        settle();
        // Down marks the popup's first entry and Return picks it, so the properties have to stay
        // first in that menu.
        ASSERT_TRUE(rd::PressKey("Down"));
        ASSERT_TRUE(rd::PressKey("Return"));
        const rd::XWin again = rd::WaitForWindow("Eigenschaften der Ergebniskurve");
        ASSERT_NE(again.id, 0u) << "the popup did not open the sheet";
        settle();
        // A typed 99 makes a wrongly kept page visible: the check below still expects the 10 from
        // the first visit.
        TypeInto("Eigenschaften der Ergebniskurve", IDC_CHART_SCALE, "99");
        ASSERT_TRUE(rd::PressKeyIn(again.id, "Escape"));
        ASSERT_TRUE(rd::WaitForUnmapped(again.id));

        // The check mark again hides the chart.
        ASSERT_TRUE(rd::Click(label.left - 9, (label.top + label.bottom) / 2));
        ASSERT_TRUE(rd::WaitFor([&] {
            bool done = false;
            rd::OnMainThread([&] { done = StateOf(m) == 1u && view->GetShownCharts().Find(m) == nullptr; });
            return done;
        })) << "the chart was not hidden";
        settle();
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("result-tree-moment-unticked")));
        CloseAllOnFailure();
    });
    Finish(driver);

    EXPECT_TRUE(shownInView);
    // The change of unit keeps the sign: -1000 for "KNm" becomes -1 for "MNm".
    EXPECT_DOUBLE_EQ(settings->GetFactor(), -1.0);
    EXPECT_EQ(settings->GetUnit(), "MNm");
    EXPECT_DOUBLE_EQ(settings->GetScale(), 10.0) << "Escape kept the sheet's scale out";
    EXPECT_EQ(StateOf(m), 1u);
    // The diagram along the beams in the pens' colours.
    const LOGPEN pos = settings->GetPositivePen(), neg = settings->GetNegativePen();
    const QRgb blue = qRgb(GetRValue(pos.lopnColor), GetGValue(pos.lopnColor), GetBValue(pos.lopnColor));
    const QRgb red = qRgb(GetRValue(neg.lopnColor), GetGValue(neg.lopnColor), GetBValue(neg.lopnColor));
    const int positive = CountColour(ticked, viewArea, blue), negative = CountColour(ticked, viewArea, red);
    // The two colours are added because the test does not fix which sign the moment has. The
    // threshold of 100 keeps a few stray pixels from passing as a diagram.
    EXPECT_GT(positive + negative, 100) << "no diagram drawn";
    RecordProperty("positive_pixels", positive);
    RecordProperty("negative_pixels", negative);
    EXPECT_GT(CountColour(after, viewArea, blue) + CountColour(after, viewArea, red), 100) << "no diagram after the sheet";
}

TEST_F(ResultsReal, ResultScalingFromTheViewTypedValueAndLength)
{
    rd::Watchdog dog(120, "result scaling");
    ShowFrame();
    const char* caption = "Ergebnisskalierung";
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow(caption);
        ASSERT_NE(w.id, 0u);
        // The keys below go to the window with the focus, so the dialog takes it first.
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        TypeInto(caption, IDC_SCALE_VALUE, "1");
        // The unit list by keyboard: from "MNm" one up to "KNm".
        RECT r;
        // Checks that the unit list exists; the list is reached by Tab from the value field and
        // not by a click.
        ASSERT_TRUE(rd::ControlRect(caption, IDC_VALUE_UNIT, r));
        ASSERT_TRUE(rd::PressKey("Tab"));
        settle();
        ASSERT_TRUE(rd::PressKey("Up"));
        settle();
        TypeInto(caption, IDC_SCALE_LENGTH, "10");
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("result-scale")));
        ASSERT_TRUE(rd::ClickControl(caption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(w.id));
        CloseAllOnFailure();
    });
    // Opens the dialog and returns after it is closed, which is why the driver has to be running
    // already.
    view->SendMessage(WM_COMMAND, 34882, 0);
    Finish(driver);
    // The scale counts tenths of a millimetre per MNm. A length of 10 mm is 100 tenths and 1 KNm
    // is 0.001 MNm, so 100 / 0.001 = 100000.
    EXPECT_DOUBLE_EQ(sys->GetResultScale(ID_DRAW_M), 100000.0);
}

// ---------------------------------------------------------------- the settings dialogs

class SettingsReal : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        TramoRegisterResources();
    }
};

// One driver goes through three modal dialogs in turn, finding each by its caption and waiting
// until it is gone before it looks for the next.
TEST_F(SettingsReal, OnlineModeNodeFreedomsAndSectionValuesByMouseAndKeys)
{
    rd::Watchdog dog(120, "settings dialogs");
    COnlineCalcDlg online;
    CNodeDofDlg dof;
    CWgvBalken beam;
    CBeamSectionDlg section;
    section.SetFromBeam(beam);
    auto driver = rd::Drive([&] {
        const char* c1 = "Einstellung für Online-Berechnung";
        rd::XWin w = rd::WaitForWindow(c1);
        ASSERT_NE(w.id, 0u);
        settle();
        RECT r;
        ASSERT_TRUE(rd::ControlRect(c1, 1190, r));
        ClickIn(r, 6);
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("online-mode")));
        ASSERT_TRUE(rd::PressKeyIn(w.id, "Return"));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));

        const char* c2 = "Knotenfreiheitsgrade";
        w = rd::WaitForWindow(c2);
        ASSERT_NE(w.id, 0u);
        settle();
        // Id 1190 also occurs in the first dialog; the caption decides which control is meant.
        for (int id : {1188, 1190}) {
            ASSERT_TRUE(rd::ControlRect(c2, id, r));
            ClickIn(r, 6);
            settle();
        }
        TypeInto(c2, 1003, "2500");
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("node-freedoms")));
        ASSERT_TRUE(rd::ClickControl(c2, IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));

        const char* c3 = "Querschnitts- und Materialwerte";
        w = rd::WaitForWindow(c3);
        ASSERT_NE(w.id, 0u);
        settle();
        // The preset list by keyboard: the first entry is "B25".
        ASSERT_TRUE(rd::ControlRect(c3, 1281, r));
        TypeInto(c3, 1278, "75");
        // Three Tabs lead from that field to the preset list, so a changed tab order would send
        // Down elsewhere.
        ASSERT_TRUE(rd::PressKey("Tab"));
        ASSERT_TRUE(rd::PressKey("Tab"));
        ASSERT_TRUE(rd::PressKey("Tab"));
        settle();
        ASSERT_TRUE(rd::PressKey("Down"));
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("section-values")));
        ASSERT_TRUE(rd::ClickControl(c3, IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        CloseAllOnFailure();
    });
    // Each DoModal blocks until the driver closes its dialog, so these calls must keep the order
    // in which the driver looks for the captions.
    EXPECT_EQ(online.DoModal(), IDOK);
    EXPECT_EQ(dof.DoModal(), IDOK);
    EXPECT_EQ(section.DoModal(), IDOK);
    Finish(driver);
    EXPECT_EQ(online.m_nMode, 2);
    // The first two values come back as -1.0, while the third is the number typed.
    EXPECT_DOUBLE_EQ(dof.m_dCx, -1.0);
    EXPECT_DOUBLE_EQ(dof.m_dCy, -1.0);
    EXPECT_DOUBLE_EQ(dof.m_dRz, 2500.0);
    // The preset is chosen after the 75 was typed and must leave that value alone.
    EXPECT_DOUBLE_EQ(section.m_dA, 75.0);
    EXPECT_DOUBLE_EQ(section.m_dE, 30000.0);
    EXPECT_DOUBLE_EQ(section.m_dIy, 40000.0);
}

TEST_F(SettingsReal, TheSliderDraggedToItsEndDoublesIyAndTheViewPagesTakeTypedValues)
{
    rd::Watchdog dog(120, "sliders and pages");
    CWgvBalken beam;
    beam.SetIy(40000.0);
    CBeamSliderDlg sliders(nullptr, &beam);
    int refreshes = 0;
    // How often this runs depends on how many mouse moves arrive during the drag, so the check
    // below asks for more than zero and no exact number.
    sliders.m_fnUpdateResults = [&] { ++refreshes; };
    CPropertySheet sheet("Ansicht");
    CPropViewScale scale;
    CDataTipsPage tips;
    // Set before the sheet opens, so the field has a valid value to start from.
    scale.m_dFactor = 1.0;
    // The first page added is the one open at the start, where the driver types the factor.
    sheet.AddPage(&scale);
    sheet.AddPage(&tips);
    auto driver = rd::Drive([&] {
        const char* c1 = "Steifigkeiten";
        rd::XWin w = rd::WaitForWindow(c1);
        ASSERT_NE(w.id, 0u);
        settle();
        RECT r;
        ASSERT_TRUE(rd::ControlRect(c1, IDC_SLIDER_IY, r));
        // From the thumb in the middle to beyond the right end.
        ASSERT_TRUE(rd::Drag((r.left + r.right) / 2, (r.top + r.bottom) / 2, r.right + 40, (r.top + r.bottom) / 2));
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("beam-sliders")));
        ASSERT_TRUE(rd::ClickControl(c1, IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));

        const char* c2 = "Ansicht";
        w = rd::WaitForWindow(c2);
        ASSERT_NE(w.id, 0u);
        settle();
        // A factor of 0 must bring up a message and leave the sheet open, so that the same field
        // can be typed into again.
        TypeInto(c2, IDC_VIEW_FACTOR, "0");
        ASSERT_TRUE(rd::ClickControl(c2, IDOK));
        const rd::XWin box = rd::WaitForWindow(AfxGetMessageBoxCaption().GetString());
        ASSERT_NE(box.id, 0u) << "no message for a factor of 0";
        settle();
        ASSERT_TRUE(rd::PressKeyIn(box.id, "Return"));
        // The message is modal over the sheet and has to be gone before the next input can reach
        // the field.
        ASSERT_TRUE(rd::WaitForUnmapped(box.id));
        TypeInto(c2, IDC_VIEW_FACTOR, "2.5");
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("view-pages")));
        ASSERT_TRUE(rd::ClickControl(c2, IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        CloseAllOnFailure();
    });
    // The sliders come first and the sheet second, as in the driver.
    EXPECT_EQ(sliders.DoModal(), IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    Finish(driver);
    // The thumb starts in the middle for the beam's own value, and the right end stands for twice
    // that: 2 * 40000 = 80000.
    EXPECT_DOUBLE_EQ(beam.GetIy(), 80000.0);
    EXPECT_GT(refreshes, 0);
    EXPECT_DOUBLE_EQ(scale.m_dFactor, 2.5);
}

TEST_F(SettingsReal, TheChooserShowsLargeIconsAndAClickedOneIsChosen)
{
    rd::Watchdog dog(120, "component chooser");
    const char* key = "SOFTWARE\\Tramelo Real\\Components";
    // The process id keeps the icon folders of runs at the same time apart.
    const std::filesystem::path icons = std::filesystem::temp_directory_path() / ("tramelo-icons-" + std::to_string(::getpid()));
    std::filesystem::create_directories(icons);
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(qRgb(0, 90, 200));
    ASSERT_TRUE(img.save(QString::fromStdString((icons / "solver.ico").string()), "ICO"));
    {
        // The entries are written below a key of the test's own, which the dialog is given to
        // read. The block ends the lives of these key objects before the dialog is made.
        CRegistryKey root(HKEY_LOCAL_MACHINE, key, true);
        CRegistryKey a = root.CreateKey("{00000002-0000-0000-0000-000000000001}");
        a.SetValue("Category", "Solver");
        a.SetValue("Name", "Quadrion");
        // A bare file name; the folder is passed to the dialog separately.
        a.SetValue("Icon", "solver.ico");
        CRegistryKey b = root.CreateKey("{00000002-0000-0000-0000-000000000002}");
        b.SetValue("Category", "Solver");
        b.SetValue("Name", "Schnell");
        b.SetValue("Icon", "solver.ico");
    }
    CComponentSelectDlg dlg("Auswahl des Berechnungsprogrammes", icons.string().c_str(), key);
    auto driver = rd::Drive([&] {
        const char* c = "Auswahl des Berechnungsprogrammes";
        const rd::XWin w = rd::WaitForWindow(c);
        ASSERT_NE(w.id, 0u);
        settle();
        RECT item{};
        ASSERT_TRUE(rd::OnMainThread([&] {
            auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_COMPONENT_LIST));
            CRect r;
            // Index 1 is the second entry. If the list or the item is missing, the rectangle stays
            // empty and the assertion after this call fails, so nothing is clicked blindly.
            if (list && list->GetItemRect(1, &r, LVIR_BOUNDS)) {
                list->ClientToScreen(&r);
                item = r;
            }
        }));
        ASSERT_GT(item.right, item.left) << "no second item";
        // Twelve pixels below the top edge the click meets the upper part of the item, away from
        // its text at the bottom.
        ASSERT_TRUE(rd::Click((item.left + item.right) / 2, item.top + 12));
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("component-chooser")));
        ASSERT_TRUE(rd::ClickControl(c, IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        CloseAllOnFailure();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    Finish(driver);
    EXPECT_EQ(dlg.GetComponentName(), "Schnell");
    EXPECT_EQ(dlg.GetComponentKey(), "{00000002-0000-0000-0000-000000000002}");
    // Both entries name the same file, yet each counts with an icon.
    EXPECT_EQ(dlg.GetIconCount(), 2);
    CRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE", true).DeleteKey("Tramelo Real");
    std::filesystem::remove_all(icons);
}

} // namespace
