// The load dialogs, the load-case sheet and the picture dialogs on a real
// display, filled in and ended with real clicks and keys; refusals show their
// message over the dialog, which stays.
#include "app/loads/cases/loadcasepages.h"
#include "app/loads/cases/picturedlgs.h"
#include "app/loads/dialogs/pickloaddlgs.h"
#include "app/loads/dialogs/pointdlg.h"
#include "app/loads/dialogs/polydlg.h"
#include "app/loads/dialogs/settlementdlg.h"
#include "app/loads/dialogs/tempdlgs.h"
#include "app/loads/dialogs/trapezdlg.h"
#include "app/loads/dialogs/triangledlg.h"
#include "app/loads/loadids.h"
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"
#include "model/wgvsystem.h"
#include "ui/commctrl.h"
#include "ui/commdlg.h"
#include "ui/tests/realdisplay.h"

#include <QApplication>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// A fixed pause that lets the program handle the last input before the next one. It is called from
// the driver thread, so the dialog's own thread keeps running meanwhile.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

// Replaces the content of an edit: the click gives it the focus and ctrl+a selects the old text,
// without which the new text would be added to it. A failed ASSERT leaves this helper but not the
// caller; Run looks for failures afterwards.
void Type(const std::string& caption, UINT id, const std::string& text)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, static_cast<int>(id), r)) << "control " << id;
    ASSERT_TRUE(rd::Click(r.left + 8, (r.top + r.bottom) / 2));
    settle();
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(text));
}

// Near the left edge: radios and check boxes answer on their mark and text only.
void Press(const std::string& caption, UINT id)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, static_cast<int>(id), r)) << "control " << id;
    // An OK button narrower than 120 pixels is hit in its middle. Other controls are hit 6 pixels
    // from their left edge, which for a wide radio is still on its mark.
    const bool button = r.right - r.left < 120 && id == IDOK;
    ASSERT_TRUE(rd::Click(button ? (r.left + r.right) / 2 : r.left + 6, (r.top + r.bottom) / 2));
    settle();
}

// The message over the dialog, answered with OK.
void Refused(const std::string& caption, const std::string& name)
{
    const std::string box = AfxGetMessageBoxCaption().GetString();
    const rd::XWin w = rd::WaitForWindow(box);
    ASSERT_NE(w.id, 0u) << "no message";
    settle();
    rd::SaveWindowShot(w.id, rd::ShotPath(name + "-message"));
    ASSERT_TRUE(rd::ClickButton(box, "OK"));
    // The box has to be gone before input continues, or the next click or key could still land on
    // it.
    ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    ASSERT_NE(rd::WaitForWindow(caption).id, 0u) << "the dialog stays";
}

// Finds the tab by window title and index, as a single tab has no control id to ask for.
void ClickTab(const std::string& caption, int index)
{
    QRect r;
    // Qt widgets may be touched on the main thread only, so the lookup is run there and hands back
    // plain coordinates; the click itself comes from the driver thread.
    ASSERT_TRUE(rd::OnMainThread([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdString(caption))
                if (QTabBar* tb = w->findChild<QTabBar*>()) {
                    // tabRect is relative to the tab bar, but the click needs screen coordinates.
                    const QRect t = tb->tabRect(index);
                    r = QRect(tb->mapToGlobal(t.topLeft()), t.size());
                }
    }));
    // Still empty if no visible window with that title has a tab bar, or if the index is out of
    // range.
    ASSERT_FALSE(r.isEmpty());
    ASSERT_TRUE(rd::Click(r.center().x(), r.center().y()));
    settle();
}

class LoadDialogsRealTest : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        TramoRegisterResources();
    }
    // Runs the modal on this thread while the driver fills it in; the first
    // window to wait for is caption.
    // Ends with Enter, or with a click on "OK" (a list with the focus keeps Enter).
    INT_PTR Run(const std::string& caption, const std::string& name, const std::function<INT_PTR()>& modal,
                const std::function<void()>& fill, bool clickOk = false)
    {
        // DoModal blocks the calling thread until the dialog ends, so the input has to come from a
        // second thread, started before the dialog is opened.
        auto driver = rd::Drive([&] {
            const rd::XWin w = rd::WaitForWindow(caption);
            ASSERT_NE(w.id, 0u) << "no window \"" << caption << "\"";
            rd::XWin now;
            // Keys go to the window with the focus, so it is set before anything is typed.
            ASSERT_TRUE(rd::FocusWindow(w.id));
            settle();
            fill();
            settle();
            // The window may already have gone while it was being filled in; then there is nothing
            // to take a picture of.
            if (rd::WindowGeometry(w.id, now) && now.mapped)
                rd::SaveWindowShot(w.id, rd::ShotPath(name));
            // After a failure the program's windows are closed instead, since a dialog left open
            // would keep modal() from returning and hang the test.
            if (!::testing::Test::HasFailure())
                ASSERT_TRUE(clickOk ? rd::ClickButton(caption, "OK") : rd::PressKey("Return"));
            else
                for (const rd::XWin& up : rd::ProgramWindows())
                    rd::CloseBox(up.id);
            ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        });
        const INT_PTR got = modal();
        // The driver may still be waiting for the window to vanish or for work on the main thread,
        // so events are handled here, for at most 30 seconds, until it has finished. The zero wait
        // just asks for its state.
        EXPECT_TRUE(rd::PumpUntil(
            [&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
        // Waits for the driver's end and passes on an exception it may have thrown.
        driver.get();
        return got;
    }
};

TEST_F(LoadDialogsRealTest, TrapezoidTakesBothValues)
{
    // The watchdog gets 60 seconds here and 90 in the tests that open several dialogs one after
    // the other.
    rd::Watchdog dog(60, "trapezoid");
    CTrapezLoadDlg dlg;
    const std::string c = "Trapezlast definieren";
    EXPECT_EQ(Run(c, "load-trapez", [&] { return dlg.DoModal(); }, [&] {
        Type(c, IDC_VALUE, "2");
        Type(c, IDC_VALUE2, "8");
    }), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* t = dynamic_cast<CWgvTrapezlast*>(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetP1(), 2.0);
    EXPECT_EQ(t->GetP2(), 8.0);
}

TEST_F(LoadDialogsRealTest, TriangleAtXi)
{
    rd::Watchdog dog(60, "triangle");
    CTriangleLoadDlg dlg;
    const std::string c = "Dreieckslast definieren";
    EXPECT_EQ(Run(c, "load-triangle", [&] { return dlg.DoModal(); }, [&] {
        Press(c, IDC_POS_XI);
        Type(c, IDC_XI, "0.3");
        Type(c, IDC_VALUE, "4");
    }), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* t = dynamic_cast<CWgvDreiecklastXi*>(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetXi(), 0.3);
    EXPECT_EQ(t->GetValue(), 4.0);
    // No direction was chosen, so this is the perpendicular default that the dialog writes.
    EXPECT_EQ(t->GetAngle(), 1.5707963267948966);
}

// A refusal and its correction within one run: 1.5 brings the message, the dialog stays with its
// other entries, and 0.25 is then accepted by the final Enter.
TEST_F(LoadDialogsRealTest, PointRefusesAXiOffTheBeamThenTakesOne)
{
    rd::Watchdog dog(60, "point");
    CPointLoadDlg dlg;
    const std::string c = "Einzellast(en) definieren";
    EXPECT_EQ(Run(c, "load-point", [&] { return dlg.DoModal(); }, [&] {
        Type(c, IDC_DESIGNATION, "Kran");
        Type(c, IDC_VALUE, "25");
        Press(c, IDC_POS_POINT_XI);
        Type(c, IDC_XI, "1.5");
        Press(c, IDOK);
        Refused(c, "load-point");
        Type(c, IDC_XI, "0.25");
    }), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* p = dynamic_cast<CWgvEinzellastXi*>(made.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetXi(), 0.25);
    EXPECT_EQ(p->GetValue(), 25.0);
    EXPECT_EQ(p->GetName(), "Kran");
}

TEST_F(LoadDialogsRealTest, NodalMomentInNodalMode)
{
    rd::Watchdog dog(60, "nodal");
    CPointLoadDlg dlg;
    dlg.m_bNodal = TRUE;
    const std::string c = "Definition einer Knotenlast";
    EXPECT_EQ(Run(c, "load-nodal", [&] { return dlg.DoModal(); }, [&] {
        // The value is typed before the switch to a moment, so the 3 must survive the change of
        // kind.
        Type(c, IDC_VALUE, "3");
        Press(c, IDC_MOMENT);
    }), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* n = dynamic_cast<CWgvKnotenlast*>(made.get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetKind(), 0);
    EXPECT_EQ(n->GetValue(), 3.0);
}

// The dialog is ended with Enter like the others, yet the result is IDCANCEL, because no file was
// chosen.
TEST_F(LoadDialogsRealTest, PolygonalWithoutFileMakesNoLoad)
{
    rd::Watchdog dog(60, "polygonal");
    CPolyLoadDlg dlg;
    const std::string c = "Polygonale Last definieren";
    EXPECT_EQ(Run(c, "load-poly", [&] { return dlg.DoModal(); }, [&] {
        Type(c, IDC_DESIGNATION, "Erddruck");
        Press(c, IDC_LOCAL_HORIZONTAL);
    }), IDCANCEL);
    EXPECT_EQ(dlg.GetLoad(), nullptr);
}

TEST_F(LoadDialogsRealTest, TemperatureAndItsDifference)
{
    rd::Watchdog dog(90, "temperature");
    CTempLoadDlg t;
    const std::string c = "Temperaturlast definieren";
    EXPECT_EQ(Run(c, "load-temp", [&] { return t.DoModal(); }, [&] { Type(c, IDC_TEMP, "25"); }), IDOK);
    std::unique_ptr<CWgvLast> temp(t.GetLoad());
    ASSERT_NE(dynamic_cast<CWgvTemperaturlast*>(temp.get()), nullptr);
    EXPECT_EQ(static_cast<CWgvTemperaturlast*>(temp.get())->GetT(), 25.0);

    CTempDiffDlg d;
    const std::string cd = "Temperaturdifferenz definieren";
    EXPECT_EQ(Run(cd, "load-tempdiff", [&] { return d.DoModal(); }, [&] {
        Type(cd, IDC_TEMP_BOTTOM, "30");
        // Height 0 brings the message on the first OK; with 40 the closing Enter goes through, and
        // the bottom temperature typed earlier must still be there.
        Type(cd, IDC_TEMP_HEIGHT, "0");
        Press(cd, IDOK);
        Refused(cd, "load-tempdiff");
        Type(cd, IDC_TEMP_HEIGHT, "40");
    }), IDOK);
    std::unique_ptr<CWgvLast> diff(d.GetLoad());
    auto* td = dynamic_cast<CWgvTemperaturdifferenz*>(diff.get());
    ASSERT_NE(td, nullptr);
    EXPECT_EQ(td->GetBottom(), 30.0);
    EXPECT_EQ(td->GetHeight(), 40.0);
}

TEST_F(LoadDialogsRealTest, SettlementTakesItsWValue)
{
    rd::Watchdog dog(60, "settlement");
    CSettlementDlg dlg;
    const std::string c = "Stützensenkung definieren";
    EXPECT_EQ(Run(c, "load-settlement", [&] { return dlg.DoModal(); }, [&] { Type(c, IDC_SETTLE_WB, "2"); }), IDOK);
    std::unique_ptr<CWgvLast> made(dlg.GetLoad());
    auto* s = dynamic_cast<CWgvStuetzensenkung*>(made.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetWB(), 2.0);
    EXPECT_EQ(s->GetGlobal(), 0);
}

TEST_F(LoadDialogsRealTest, DeleteScopeAndLoadChoice)
{
    rd::Watchdog dog(90, "delete and choice");
    CDeleteLoadDlg del;
    const std::string c = "Löschen der Last";
    EXPECT_EQ(Run(c, "load-delete", [&] { return del.DoModal(); }, [&] { Press(c, IDC_DELETE_SCOPE + 2); }), IDOK);
    // The offset of the pressed radio from IDC_DELETE_SCOPE is the scope value itself.
    EXPECT_EQ(del.m_nScope, 2);

    CWgvGleichlast a("Putz", 1.5707963267948966, 1.0), b("Belag", 1.5707963267948966, 2.0);
    CSelectLoadDlg sel;
    sel.m_loads = {&a, &b};
    const std::string cs = "Last auswählen";
    EXPECT_EQ(Run(cs, "load-select", [&] { return sel.DoModal(); }, [&] {
        RECT r;
        ASSERT_TRUE(rd::ControlRect(cs, IDC_LOAD_LIST, r));
        // The click lands on the first row and gives the list the focus, so one Down moves to the
        // second entry, &b.
        ASSERT_TRUE(rd::Click(r.left + 20, r.top + 6));
        settle();
        ASSERT_TRUE(rd::PressKey("Down"));
    }), IDOK);
    EXPECT_EQ(sel.m_pSelected, &b);
}

// Walks through nested modal dialogs: the sheet stays open while the add and the properties dialog
// are opened from it and closed again, each awaited by its own window.
TEST_F(LoadDialogsRealTest, LoadCaseSheetWithItsPictureDialogs)
{
    rd::Watchdog dog(90, "load case sheet");
    auto* doc = new CTramoDoc;
    // Stops the document from deleting itself, as the test needs it to the end and deletes it
    // there.
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    CWgvSystem* sys = doc->GetSystem();
    auto* own = new CWgvLoadPicture("Eigengewicht");
    sys->AddLoadPicture(own);
    // Given to the sheet but not to the system, so the test deletes it; the picture it refers to
    // was added to the system and is not deleted here.
    auto* lc = new CWgvLoadCase("Neuer Lastfall");
    CLoadCaseSheet sheet(sys, lc);
    const std::string c = "Eigenschaften Lastfall";
    EXPECT_EQ(Run(c, "loadcase-sheet", [&] { return sheet.DoModal(); }, [&] {
        Type(c, IDC_LOADCASE_NAME, "LF 1");
        ClickTab(c, 1);
        Press(c, IDC_PICTURE_ADD);
        const std::string add = "Lastbild hinzufügen";
        const rd::XWin a = rd::WaitForWindow(add);
        ASSERT_NE(a.id, 0u);
        settle();
        Type(add, IDC_FACTOR, "1.5");
        rd::SaveWindowShot(a.id, rd::ShotPath("loadpicture-add"));
        ASSERT_TRUE(rd::PressKey("Return"));
        // The sheet gets no further input until the dialog over it has gone.
        ASSERT_TRUE(rd::WaitForUnmapped(a.id));
        settle();
        // The new row, then its factor.
        RECT r;
        ASSERT_TRUE(rd::ControlRect(c, IDC_PICTURE_LIST, r));
        // 30 pixels down skips the header of the list and reaches the first row, which must be
        // selected before its properties can be opened.
        ASSERT_TRUE(rd::Click(r.left + 20, r.top + 30));
        settle();
        Press(c, IDC_PICTURE_PROPS);
        const std::string prop = "Eigenschaften Lastbild";
        const rd::XWin p = rd::WaitForWindow(prop);
        ASSERT_NE(p.id, 0u);
        settle();
        Type(prop, IDC_FACTOR, "1.35");
        ASSERT_TRUE(rd::PressKey("Return"));
        ASSERT_TRUE(rd::WaitForUnmapped(p.id));
        settle();
    }, true), IDOK);
    EXPECT_EQ(sheet.m_general.m_strName, "LF 1");
    ASSERT_EQ(lc->GetCount(), 1);
    EXPECT_EQ(lc->GetLoadPicture(0), own);
    // The factor was 1.5 when the picture was added and 1.35 after its properties were edited; the
    // later one counts, and there is still a single entry.
    EXPECT_EQ(lc->GetLoadPictureFactor(0), 1.35);
    delete lc;

    CLoadPictureDefDlg def;
    def.SetLoadCases({});
    const std::string cd = "Lastbild definieren";
    EXPECT_EQ(Run(cd, "loadpicture-define", [&] { return def.DoModal(); }, [&] {
        Type(cd, IDC_PICTURE_NAME, "Wind");
        Press(cd, IDC_ASSIGN_NONE);
        Press(cd, IDC_ACTIVATE);
    }), IDOK);
    // The dialog hands its picture over through this member, and the test becomes its owner.
    std::unique_ptr<CWgvLoadPicture> made(def.m_pPicture);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Wind");
    EXPECT_EQ(def.m_nChoice, CLoadPictureDefDlg::kNoLoadCase);
    // The box was pressed once and ends at 0, so it is set when the dialog opens.
    EXPECT_EQ(def.m_bActivate, 0);

    // The document's old-style load case: the general page alone.
    const std::string co = "Lastfall definieren";
    // The command handler opens the sheet itself, so the call blocks as DoModal would. The
    // lambda's IDOK is a filler that nobody reads; the load case count afterwards shows whether
    // the sheet was accepted.
    Run(co, "oldloadcase-sheet", [&] {
        doc->OnCmdMsg(ID_OLD_LOADCASE, CN_COMMAND, nullptr, nullptr);
        return IDOK;
    }, [&] { Type(co, IDC_LOADCASE_NAME, "Alt"); });
    EXPECT_EQ(sys->GetSystemLoadCaseCount(), 1);
    delete doc;
}

} // namespace
