// The report's sheets and their check grid on a real display: tabs, cells
// and fields by real clicks and keys, the grid's tip under the mouse and its
// wheel with and without Shift.
#include "report/propsheets.h"

#include "fakemodel.h"
#include "ui/frame.h"
#include "ui/tests/realdisplay.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <future>

namespace {

// A real click on a sheet's tab.
bool ClickTab(const char* caption, const char* text)
{
    // The widgets are read on the main thread, while the click is sent from the calling thread.
    // The point stays null if no visible tab has the text, and the function then returns false
    // without clicking. An ampersand in a tab's text only marks its shortcut key, so it is removed
    // before comparing.
    QPoint at;
    rd::OnMainThread([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QString::fromUtf8(caption))
                for (QTabBar* bar : top->findChildren<QTabBar*>())
                    for (int i = 0; i < bar->count(); ++i)
                        if (bar->isVisible() && QString(bar->tabText(i)).remove('&') == QString::fromUtf8(text))
                            at = bar->mapToGlobal(bar->tabRect(i).center());
    });
    return !at.isNull() && rd::Click(at.x(), at.y());
}

class SheetRealTest : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        for (const char* c : {"LF 1", "LF 2", "LF 3"})
            model.cases.push_back({c, {}});
        for (int i = 1; i <= 4; ++i)
            model.beams.push_back(rt::FakeBeam{i, 4.0, 100.0, 1000.0, 210000.0});
        // The model must be filled and bound before a sheet opens, since the sheet takes its load
        // cases and beams from it.
        tramo.AttachDispatch(model.Document());
    }
    void TearDown() override
    {
        // The binding is released before the base class tears down and before the model member is
        // destroyed.
        tramo.ReleaseDispatch();
        RealDisplayTest::TearDown();
    }
    // The grid of the sheet's page shown: the mouse over it gives it the focus.
    static report::CGridCtrlEx* ShownGrid(const char* caption)
    {
        RECT r{};
        // The pointer goes 12 pixels inside the grid's corner. If the control is not there or the
        // mouse cannot be moved, the result is null and the caller may try again.
        if (!rd::ControlRect(caption, IDC_CONTENT_GRID, r) || !rd::MoveMouse(r.left + 12, r.top + 12))
            return nullptr;
        report::CGridCtrlEx* grid = nullptr;
        rd::WaitFor([&] {
            // Focus may still be on another control, so the cast turns anything but the grid into
            // null and the wait goes on, for 3000 ms at most.
            rd::OnMainThread([&] { grid = dynamic_cast<report::CGridCtrlEx*>(CWnd::GetFocus()); });
            return grid != nullptr;
        }, 3000);
        return grid;
    }
    // Gives the centre of a cell, with column and row counted from 0. With cells of 20 pixels,
    // column 3 lies at the label width plus 70. Scrolling is not taken into account, so the grid
    // must stand at its start.
    static CPoint CellOnScreen(report::CGridCtrlEx* grid, int col, int row)
    {
        CPoint p;
        rd::OnMainThread([&] {
            const int s = grid->GetCellSize();
            p = CPoint(grid->GetLabelWidth() + col * s + s / 2, grid->GetHeaderHeight() + row * s + s / 2);
            grid->ClientToScreen(&p);
        });
        return p;
    }
    // Waits for the sheet to end, pumping for the driver's last waits.
    static void Finish(std::future<void>& driver)
    {
        // The driver runs its widget access on the main thread, so a plain wait on the future here
        // would block both sides. The zero wait only asks whether it is done, and messages are
        // pumped in between.
        ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                  20000));
        // Passes on an exception thrown in the driver, which would otherwise go unnoticed.
        driver.get();
    }
    rt::FakeModel model;
    ITramo tramo;
};

TEST_F(SheetRealTest, TableContentTickedByClicksWithTheTipOfTheCellUnderTheMouse)
{
    rd::Watchdog dog(90, "table sheet");
    const char* caption = "Eigenschaften Ergebnistabelle";
    CReportTable table("Tabelle", -1);
    CString tip;
    // The driver has to be started first, because EditProperties does not return until the sheet
    // is closed.
    auto driver = rd::Drive([&] {
        ASSERT_NE(rd::WaitForWindow(caption).id, 0u);
        ASSERT_TRUE(ClickTab(caption, "Inhalt"));
        report::CGridCtrlEx* grid = nullptr;
        ASSERT_TRUE(rd::WaitFor([&] { return (grid = ShownGrid(caption)) != nullptr; }));
        // Columns are result types and rows are load cases: a is M of LF 2, b is u of LF 3 and c
        // is u+w of LF 1.
        const CPoint a = CellOnScreen(grid, 0, 1), b = CellOnScreen(grid, 3, 2), c = CellOnScreen(grid, 5, 0);
        ASSERT_TRUE(rd::Click(a.x, a.y));
        ASSERT_TRUE(rd::Click(b.x, b.y));
        // The pointer only rests on c and does not click, so that this cell shows its tip but adds
        // no third column.
        ASSERT_TRUE(rd::MoveMouse(c.x, c.y));
        ASSERT_TRUE(rd::MoveMouse(c.x + 1, c.y + 1));
        // The result of the wait is not checked here. If no tip comes, the text stays empty and
        // the comparison after the sheet fails.
        rd::WaitFor([&] {
            bool shown = false;
            rd::OnMainThread([&] {
                shown = grid->GetToolTip() && grid->GetToolTip()->IsTipShown();
                if (shown)
                    tip = grid->GetToolTip()->GetShownText();
            });
            return shown;
        }, 8000);
        rd::SaveWindowShot(rd::WaitForWindow(caption).id, rd::ShotPath("report-table-sheet"));
        ASSERT_TRUE(ClickTab(caption, "Allgemeines"));
        ASSERT_TRUE(rd::ClickControl(caption, IDOK));
    });
    table.EditProperties(&tramo);
    Finish(driver);
    EXPECT_EQ(tip, "LF 1 --- u+w");
    ASSERT_EQ(table.m_Columns.size(), 2u);
    EXPECT_EQ(table.m_Columns[0].m_strLoadCase, "LF 2");
    EXPECT_EQ(table.m_Columns[0].m_strType, "M");
    EXPECT_EQ(table.m_Columns[0].m_strUnit, "KNm");
    EXPECT_EQ(table.m_Columns[1].m_strLoadCase, "LF 3");
    EXPECT_EQ(table.m_Columns[1].m_strType, "u");
    // The table was made with beam -1, that is none, and OK gave it the first entry of the beam
    // list.
    EXPECT_EQ(table.GetBeamIndex(), 1);
}

TEST_F(SheetRealTest, ChartScaleTypedAndTextWrittenWithTheKeyboard)
{
    rd::Watchdog dog(90, "chart and text sheets");
    CReportChart chart("Skizze");
    auto driver = rd::Drive([&] {
        const char* caption = "Eigenschaften Systemskizze";
        ASSERT_NE(rd::WaitForWindow(caption).id, 0u);
        ASSERT_TRUE(rd::ClickControl(caption, IDC_CHART_SCALE));
        // Selects the old number so that typing replaces it; otherwise the new digits would be
        // added to it.
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText("50"));
        ASSERT_TRUE(rd::ClickControl(caption, IDOK));
    });
    chart.EditProperties(&tramo);
    Finish(driver);
    // The field takes the N of 1:N while the chart stores a different figure: 50 typed arrives as
    // 200.
    EXPECT_DOUBLE_EQ(chart.GetScale(), 200.0);

    CReportText text("H1", "Systemdaten", "System");
    auto typing = rd::Drive([&] {
        // The text's sheet has no caption: its multi-line field and OK are found by kind.
        QPoint field, ok;
        // Both points are collected in one pass and the wait repeats until both are set, since the
        // sheet may not be up yet.
        ASSERT_TRUE(rd::WaitFor([&] {
            rd::OnMainThread([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible())
                        if (auto* edit = top->findChild<QPlainTextEdit*>(); edit && edit->isVisible()) {
                            field = edit->mapToGlobal(QPoint(edit->width() - 12, edit->height() - 12));
                            for (QPushButton* b : top->findChildren<QPushButton*>())
                                if (b->isVisible() && b->text() == "OK")
                                    ok = b->mapToGlobal(b->rect().center());
                        }
            });
            return !field.isNull() && !ok.isNull();
        }));
        ASSERT_TRUE(rd::Click(field.x(), field.y()));
        // The click only gives the field the focus. This key puts the cursor behind the last
        // character, so the typed words are appended wherever the click landed.
        ASSERT_TRUE(rd::PressKey("ctrl+End"));
        ASSERT_TRUE(rd::TypeText(" und Lager"));
        ASSERT_TRUE(rd::Click(ok.x(), ok.y()));
    });
    text.EditProperties(&tramo);
    Finish(typing);
    EXPECT_EQ(text.m_strText, "System und Lager");
}

TEST_F(SheetRealTest, TheGridScrollsByWheelDownwardsAndWithShiftSideways)
{
    rd::Watchdog dog(60, "grid wheel");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Gitter", WS_OVERLAPPEDWINDOW, CRect(80, 80, 380, 330)));
    report::CGridCtrlEx grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 280, 220), frame, 14015));
    // Thirty rows and thirty columns are far more than 280 by 220 pixels can show, so both scroll
    // bars have room to move.
    for (int i = 1; i <= 30; ++i) {
        CString s;
        s.Format("Lastfall %d", i);
        grid.AddRow(s, FALSE);
    }
    for (int i = 0; i < 30; ++i)
        grid.AddColumn("Spalte", i == 29);
    frame->ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Gitter").id, 0u);
    rd::Pump(200);
    CPoint mid(140, 110);
    grid.ClientToScreen(&mid);
    const int s = grid.GetCellSize();
    // No modal sheet is open in this test, so it sends the input itself and pumps until the effect
    // shows.
    ASSERT_TRUE(rd::MoveMouse(mid.x, mid.y));
    // Button 5 is one wheel notch downwards under X11, and one notch moves the grid by one cell.
    ASSERT_TRUE(rd::Xdotool({"click", "5"}));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.GetScrollPos(SB_VERT) == s; }, 5000)) << grid.GetScrollPos(SB_VERT);
    ASSERT_TRUE(rd::Xdotool({"keydown", "shift", "click", "5", "keyup", "shift"}));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.GetScrollPos(SB_HORZ) == s; }, 5000)) << grid.GetScrollPos(SB_HORZ);
    // With Shift held the notch moved only the columns; the vertical position is still that of the
    // first notch.
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), s);
    // A real click after scrolling ticks the cell under the mouse.
    CPoint cell(grid.GetLabelWidth() + s / 2, grid.GetHeaderHeight() + s / 2);
    grid.ClientToScreen(&cell);
    ASSERT_TRUE(rd::Click(cell.x, cell.y));
    // The click hits the first visible cell. Row 0 and column 0 have been scrolled out, so this is
    // cell 1, 1 and not 0, 0.
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.IsChecked(1, 1) != FALSE; }, 5000));
    rd::Pump(200);
    rd::SaveWindowShot(rd::WaitForWindow("Gitter").id, rd::ShotPath("report-grid-scrolled"));
    // The grid object lives on the stack, so its window is closed by hand while its parent still
    // exists.
    grid.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
