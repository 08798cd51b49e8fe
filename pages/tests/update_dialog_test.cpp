/*
 * Opens the update dialog from a template built in memory, once without a table and then with
 * tables of three columns and of one. The checks follow the path of the data: curves go into a
 * table, the table is set on the dialog, and CreateIndirect runs the initialisation that fills the
 * grid from it. The table therefore has to be set before each creation. Clicking the accept button
 * shows that the command reaches the virtual AcceptValues.
 */
#include "curves/wkxy.h"
#include "pages/resulttable.h"
#include "pages/valuedlg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests pass the new curve straight to a table and do not delete it themselves.
WkXY* Curve(std::initializer_list<std::pair<double, double>> points)
{
    auto* c = new WkXY;
    for (auto [x, y] : points)
        c->put(x, y);
    return c;
}

// Counts calls of the override, so that one click can be shown to give exactly one call.
class CountingDlg : public CUpdateObjectDlg {
public:
    CountingDlg() : CUpdateObjectDlg(0, nullptr) {}
    void AcceptValues() override { ++accepted; }
    int accepted = 0;
};

DialogTemplate Template()
{
    DialogTemplate tmpl;
    tmpl.caption = "Last";
    tmpl.rc = CRect(0, 0, 160, 100);
    tmpl.items = {rc::EditText(1001, 10, 10, 60, 12), rc::DefPushButton("OK", IDOK, 10, 30, 40, 14)};
    return tmpl;
}

// Measures the whole window with its frame, as InitGrid does when it widens the dialog.
int Width(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.Width();
}

} // namespace

// With no table set, OnInitDialog skips InitGrid, so neither the grid nor the button may exist.
TEST(UpdateObjectDlg, WithoutTableThePlainTemplateStays)
{
    CUpdateObjectDlg plain(0, nullptr);
    ASSERT_TRUE(plain.CreateIndirect(Template()));
    EXPECT_EQ(plain.GetGrid(), nullptr);
    EXPECT_EQ(plain.GetDlgItem(ID_UPDATE_GRID), nullptr);
    EXPECT_EQ(plain.GetDlgItem(ID_UPDATE_ACCEPT), nullptr);
    plain.DestroyWindow();
}

TEST(UpdateObjectDlg, TableWidensTheDialogAndFillsTheGridAtColumnZerosPositions)
{
    CUpdateObjectDlg plain(0, nullptr);
    ASSERT_TRUE(plain.CreateIndirect(Template()));
    // The unwidened width is measured on a second dialog from the same template, so the test needs
    // no assumption about how dialog units become pixels.
    const int w = Width(plain);

    CMultiResTable table("Tabelle");
    table.SetDiagramm(Curve({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}, {4.0, 0.0}}));
    // Points at other places than column 0's: read there, not by index.
    table.AddData(Curve({{0.0, 0.0}, {4.0, 40.0}}));
    // Makes a third column; of this one only the empty heading and the width are checked below.
    table.AddData(Curve({{2.0, -1.5}}));
    CountingDlg dlg;
    dlg.SetTable(&table);
    ASSERT_TRUE(dlg.CreateIndirect(Template()));
    EXPECT_EQ(Width(dlg), w + 320);

    CGridCtrl* grid = dlg.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(dlg.GetDlgItem(ID_UPDATE_GRID), grid);
    CString text;
    grid->GetWindowText(text);
    EXPECT_EQ(text, "Tabelle");
    EXPECT_EQ(grid->GetFixedCols(), 0);
    // One header row and five positions; the three columns are the diagram and the two added
    // curves.
    EXPECT_EQ(grid->GetRows(), 6);
    EXPECT_EQ(grid->GetCols(), 3);
    EXPECT_EQ(grid->GetTextMatrix(0, 0), "Stelle");
    EXPECT_EQ(grid->GetTextMatrix(0, 1), "Lastwert");
    // InitGrid writes headings for columns 0 and 1 only.
    EXPECT_EQ(grid->GetTextMatrix(0, 2), "");
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid->GetColWidth(c), 750);
    const char* positions[] = {"     0.000", "     1.000", "     2.000", "     3.000", "     4.000"};
    // The first curve rises by 10 per unit, so position 1.0 reads 10.000 although the curve has
    // points only at 0 and 4.
    const char* values[] = {"     0.000", "    10.000", "    20.000", "    30.000", "    40.000"};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(grid->GetTextMatrix(r, 0), positions[r - 1]) << r;
        EXPECT_EQ(grid->GetTextMatrix(r, 1), values[r - 1]) << r;
    }
    CRect gr;
    grid->GetWindowRect(&gr);
    EXPECT_EQ(gr.Width(), 300);
    EXPECT_EQ(gr.Height(), 150);

    ASSERT_NE(dlg.GetDlgItem(ID_UPDATE_FACTOR), nullptr);
    auto* accept = dynamic_cast<CButton*>(dlg.GetDlgItem(ID_UPDATE_ACCEPT));
    ASSERT_NE(accept, nullptr);
    accept->GetWindowText(text);
    EXPECT_EQ(text, "<< Übernehmen");
    // The click runs through the message map to OnAccept, which calls the override.
    accept->Click();
    EXPECT_EQ(dlg.accepted, 1);
    dlg.DestroyWindow();
    plain.DestroyWindow();
}

// A table holding just the diagram has no column 1, so its heading must be skipped. The final
// click passes if the empty base AcceptValues simply returns.
TEST(UpdateObjectDlg, OneColumnTableGetsOnlyItsHeaderAndTheBaseAcceptDoesNothing)
{
    CMultiResTable table("Tabelle");
    table.SetDiagramm(Curve({{0.5, 0.0}}));
    CUpdateObjectDlg dlg(0, nullptr);
    dlg.SetTable(&table);
    ASSERT_TRUE(dlg.CreateIndirect(Template()));
    ASSERT_NE(dlg.GetGrid(), nullptr);
    EXPECT_EQ(dlg.GetGrid()->GetCols(), 1);
    EXPECT_EQ(dlg.GetGrid()->GetRows(), 2);
    EXPECT_EQ(dlg.GetGrid()->GetTextMatrix(1, 0), "     0.500");
    auto* accept = dynamic_cast<CButton*>(dlg.GetDlgItem(ID_UPDATE_ACCEPT));
    ASSERT_NE(accept, nullptr);
    accept->Click();
    dlg.DestroyWindow();
}
