// The value update dialog on a real display: its table in the grid, a row
// chosen with the mouse and the keyboard, the take-over button clicked.
#include "../../platform/ui/tests/realdisplay.h"

#include "curves/wkxy.h"
#include "pages/resulttable.h"
#include "pages/valuedlg.h"

#include <QImage>

namespace {

// Records the grid's current row when the accept button fires. The -1 start value lets the test
// wait for takenRow >= 0, since row 0 is a valid answer.
class TakingDlg : public CUpdateObjectDlg {
public:
    TakingDlg() : CUpdateObjectDlg(0, nullptr) {}
    void AcceptValues() override { takenRow = GetGrid() ? GetGrid()->GetRow() : -1; }
    int takenRow = -1;
};

WkXY* Curve(std::initializer_list<std::pair<double, double>> points)
{
    auto* c = new WkXY;
    for (auto [x, y] : points)
        c->put(x, y);
    return c;
}

using UpdateDialogRealTest = RealDisplayTest;

TEST_F(UpdateDialogRealTest, ARowOfTheTableIsChosenInTheGridAndTakenOver)
{
    rd::Watchdog dog(60, "value update dialog");
    CMultiResTable table("Tabelle");
    WkXY* positions = new WkXY;
    // Thirteen positions from 0.0 to 6.0; with the header the grid gets 14 rows, and position 0.5
    // * i stands in row i + 1.
    for (int i = 0; i <= 12; ++i)
        positions->put(0.5 * i, 0.0);
    table.SetDiagramm(positions);
    table.AddData(Curve({{0.0, 0.0}, {6.0, 12.0}}));
    DialogTemplate t;
    t.caption = "Last";
    t.rc = CRect(0, 0, 160, 200);
    t.items = {rc::EditText(1001, 10, 10, 60, 12), rc::DefPushButton("OK", IDOK, 10, 30, 40, 14)};
    TakingDlg dlg;
    // Must come before CreateIndirect: the grid is built in OnInitDialog, and only if a table is
    // set by then.
    dlg.SetTable(&table);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    // On the test server's smaller screen.
    dlg.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Last").id, 0u);
    rd::Pump(200);
    CGridCtrl* grid = dlg.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->GetStyle() & WS_VSCROLL) << "13 rows do not fit: the grid scrolls";

    // Row 3 holds position 1.0. The cell rectangle is in the grid's client coordinates, so its
    // centre is converted to screen coordinates for the mouse.
    CRect cell = grid->GetCellRect(3, 1);
    CPoint p = cell.CenterPoint();
    grid->ClientToScreen(&p);
    ASSERT_TRUE(rd::Click(p.x, p.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid->GetRow() == 3; }));
    // Down moves to row 4, position 1.5. The curve from (0, 0) to (6, 12) has no point there, so
    // 3.000 is interpolated: 1.5 * 12 / 6.
    ASSERT_TRUE(rd::PressKey("Down"));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid->GetRow() == 4; }));
    EXPECT_EQ(grid->GetTextMatrix(4, 0), "     1.500");
    EXPECT_EQ(grid->GetTextMatrix(4, 1), "     3.000");
    rd::Pump(150);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("update-dialog")));
    ASSERT_TRUE(rd::ClickControl("Last", ID_UPDATE_ACCEPT));
    // The click arrives through the message loop, so the result is awaited before it is compared.
    ASSERT_TRUE(rd::PumpUntil([&] { return dlg.takenRow >= 0; }));
    EXPECT_EQ(dlg.takenRow, 4);
    dlg.DestroyWindow();
}

} // namespace
