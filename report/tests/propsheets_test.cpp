// The property sheets of charts, tables, texts and positions, driven through
// their controls (the check grid by synthetic clicks).
#include "report/propsheets.h"

#include "fakemodel.h"
#include "ui/tests/uitest.h"

namespace {

// The controls are worked by a script that is queued in full before the sheet opens, because
// EditProperties returns only once the sheet is closed. The static helpers read the page shown at
// that moment.
class SheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Bind({"LF 1", "LF 2"}, 12);
    }
    // May be called again within a test to replace the model. The old one is released from tramo
    // before it is destroyed, so tramo does not hold on to a document that is gone.
    void Bind(std::vector<std::string> cases, int beams)
    {
        tramo.ReleaseDispatch();
        model = std::make_unique<rt::FakeModel>();
        for (const std::string& c : cases)
            model->cases.push_back({c, {}});
        for (int i = 1; i <= beams; ++i)
            model->beams.push_back(rt::FakeBeam{i, 4.0, 100.0, 1000.0, 210000.0});
        tramo.AttachDispatch(model->Document());
    }
    void TearDown() override
    {
        tramo.ReleaseDispatch();
        model.reset();
        UiTest::TearDown();
    }
    // The other helpers find their controls through this page, so a script must switch to the
    // right page before it reads one.
    static CPropertyPage* Page(CWnd* sheet) { return static_cast<CPropertySheet*>(sheet)->GetActivePage(); }
    static CString Text(CWnd* sheet, int id)
    {
        CString s;
        Page(sheet)->GetDlgItem(id)->GetWindowText(s);
        return s;
    }
    static CComboBox* Combo(CWnd* sheet, int id) { return static_cast<CComboBox*>(Page(sheet)->GetDlgItem(id)); }
    static CString Entry(CWnd* sheet, int id, int index)
    {
        CString s;
        Combo(sheet, id)->GetLBText(index, s);
        return s;
    }
    // No selection gives the text (none), which keeps it apart from an entry that is empty.
    static CString Chosen(CWnd* sheet, int id)
    {
        const int sel = Combo(sheet, id)->GetCurSel();
        return sel < 0 ? CString("(none)") : Entry(sheet, id, sel);
    }
    // Null if the page shown has no check grid.
    static report::CGridCtrlEx* Grid(CWnd* sheet)
    {
        return dynamic_cast<report::CGridCtrlEx*>(Page(sheet)->GetDlgItem(IDC_CONTENT_GRID));
    }
    // A click into the cell of the grid on the active page.
    static void ClickCell(CWnd* sheet, int col, int row)
    {
        report::CGridCtrlEx* g = Grid(sheet);
        ASSERT_NE(g, nullptr);
        const int s = g->GetCellSize();
        // This is the centre of the cell in the grid's own coordinates, counted from 0 and without
        // regard to scrolling. With cells of 20 pixels, column 4 lies at the label width plus 90.
        const int x = g->GetLabelWidth() + col * s + s / 2, y = g->GetHeaderHeight() + row * s + s / 2;
        g->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        g->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    std::unique_ptr<rt::FakeModel> model;
    ITramo tramo;
};

// ---- chart

TEST_F(SheetTest, ChartScaleShowsOneToNAndAnEntryOfZeroOrLessIsRefused)
{
    CReportChart chart("Skizze");
    AfxScript()
        .Dialog()
        .Do([](CWnd* s) {
            EXPECT_EQ(static_cast<CPropertySheet*>(s)->GetTitle(), "Eigenschaften Systemskizze");
            EXPECT_EQ(Text(s, IDC_CHART_NAME), "Skizze");
            EXPECT_EQ(Text(s, IDC_CHART_SCALE), "100");
        })
        .Text(IDC_CHART_NAME, "System")
        .Text(IDC_CHART_SCALE, "0")
        .Click(IDOK)
        .Text(IDC_CHART_SCALE, "-5")
        .Click(IDOK)
        .Text(IDC_CHART_SCALE, "50")
        .Click(IDOK);
    // One answer for the 0 and one for the -5.
    AfxScript().MessageBox(IDOK);
    AfxScript().MessageBox(IDOK);
    chart.EditProperties(&tramo);
    // The sheet opened with 100 in the field. The 50 entered last is the N of 1:N and is stored as
    // 200.
    EXPECT_DOUBLE_EQ(chart.GetScale(), 200.0);
    EXPECT_EQ(chart.GetName(), "System");
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 2u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Bitte geben Sie einen Maßstab größer als 0 ein.");
}

TEST_F(SheetTest, TickingInTheGridGivesALayerThatDetailsShowsWithItsFactor)
{
    CReportChart chart("Skizze");
    AfxScript()
        .Dialog()
        .Page(1)
        .Do([](CWnd* s) {
            report::CGridCtrlEx* g = Grid(s);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->GetRowCount(), 2);
            EXPECT_EQ(g->GetRowName(1), "LF 2");
            EXPECT_EQ(g->GetColumnCount(), 6);
            EXPECT_EQ(g->GetColumnName(5), "u+w");
            ClickCell(s, 0, 0); // LF 1, M
            ClickCell(s, 4, 1); // LF 2, w
        })
        .Page(2)
        .Do([](CWnd* s) {
            // The ticks show up here before OK, unlike in the result table's sheet, where the
            // details keep the old columns until then.
            ASSERT_EQ(Combo(s, IDC_CURVE_LIST)->GetCount(), 2);
            EXPECT_EQ(Entry(s, IDC_CURVE_LIST, 0), "LF 1 - M");
            EXPECT_EQ(Entry(s, IDC_CURVE_LIST, 1), "LF 2 - w");
            EXPECT_EQ(Text(s, IDC_CURVE_FACTOR), "1");
        })
        .Text(IDC_CURVE_FACTOR, "2.5")
        .Select(IDC_CURVE_LIST, 1)
        .Do([](CWnd* s) { EXPECT_EQ(Text(s, IDC_CURVE_FACTOR), "10"); })
        .Text(IDC_CURVE_FACTOR, "4")
        .Click(IDOK);
    chart.EditProperties(&tramo);
    // The layers come in the order of their load cases, and the first keeps its own factor
    // although the second was edited after it.
    ASSERT_EQ(chart.m_Layers.size(), 2u);
    EXPECT_EQ(chart.m_Layers[0].m_strLoadCase, "LF 1");
    EXPECT_EQ(chart.m_Layers[0].m_strType, "M");
    EXPECT_DOUBLE_EQ(chart.m_Layers[0].m_dFactor, 2.5);
    EXPECT_EQ(chart.m_Layers[1].m_strType, "w");
    EXPECT_DOUBLE_EQ(chart.m_Layers[1].m_dFactor, 4.0);
}

TEST_F(SheetTest, ALayerTwiceShowsUntickedAndOkRemovesOneOfThem)
{
    CReportChart chart("Skizze");
    chart.AddChart("LF 1", "M");
    // On filling the grid each layer flips its cell, so the same layer twice leaves the cell as if
    // there were none.
    chart.AddChart("LF 1", "M");
    chart.AddChart("LF 2", "Q");
    AfxScript()
        .Dialog()
        .Page(1)
        .Do([](CWnd* s) {
            EXPECT_FALSE(Grid(s)->IsChecked(0, 0)) << "the second flip clears the first";
            EXPECT_TRUE(Grid(s)->IsChecked(1, 1));
        })
        .Click(IDOK);
    chart.EditProperties(&tramo);
    // OK takes the unticked cell as one layer to remove. Of the three layers one M goes, the other
    // M stays, and Q is untouched.
    ASSERT_EQ(chart.m_Layers.size(), 2u);
    EXPECT_TRUE(chart.IsChart("LF 1", "M"));
    EXPECT_TRUE(chart.IsChart("LF 2", "Q"));
}

TEST_F(SheetTest, DetailsWithoutLayersAreDisabledAndCancelKeepsTheName)
{
    CReportChart chart("Skizze");
    AfxScript()
        .Dialog()
        .Text(IDC_CHART_NAME, "anders")
        .Page(2)
        .Do([](CWnd* s) { EXPECT_FALSE(Combo(s, IDC_CURVE_LIST)->IsWindowEnabled()); })
        .Click(IDCANCEL);
    chart.EditProperties(&tramo);
    EXPECT_EQ(chart.GetName(), "Skizze");
    EXPECT_TRUE(chart.m_Layers.empty());
}

// ---- result table

TEST_F(SheetTest, TableBeamListSelectsTheTablesBeamOrTheFirst)
{
    struct Case {
        const char* label;
        int beam;
        const char* shown;
        int after;
    };
    // With -1 the table has no beam yet, and OK gives it the first. Twelve beams put 1, 10, 11 and
    // 12 in the list, so a search for the beginning of an entry would mix up 1 and 12.
    const Case cases[] = {{"inserted", -1, "1", 1}, {"third", 3, "3", 3}, {"twelfth", 12, "12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CReportTable table("Tabelle", c.beam);
        AfxScript()
            .Dialog()
            .Do([&](CWnd* s) {
                EXPECT_EQ(static_cast<CPropertySheet*>(s)->GetTitle(), "Eigenschaften Ergebnistabelle");
                EXPECT_EQ(Combo(s, IDC_TABLE_BEAM)->GetCount(), 12);
                EXPECT_EQ(Chosen(s, IDC_TABLE_BEAM), c.shown);
            })
            .Text(IDC_TABLE_NAME, "Balken x")
            .Click(IDOK);
        table.EditProperties(&tramo);
        EXPECT_EQ(table.GetBeamIndex(), c.after);
        EXPECT_EQ(table.GetName(), "Balken x");
    }
}

TEST_F(SheetTest, ATableOfASystemWithoutBeamsGetsNone)
{
    // With no beams the list is empty and nothing can be selected. The table's former beam 2 is
    // therefore replaced by -1 on OK.
    Bind({"LF 1"}, 0);
    CReportTable table("Tabelle", 2);
    AfxScript().Dialog().Click(IDOK);
    table.EditProperties(&tramo);
    EXPECT_EQ(table.GetBeamIndex(), -1);
}

TEST_F(SheetTest, NewColumnsGetTheUnitsTheGettersUnderstand)
{
    CReportTable table("Tabelle", 1);
    AfxScript()
        .Dialog()
        .Page(1)
        .Do([](CWnd* s) {
            // One click for each result type in row 1, which is LF 2.
            for (int c = 0; c < 6; ++c)
                ClickCell(s, c, 1);
        })
        .Page(2)
        .Do([](CWnd* s) { EXPECT_EQ(Combo(s, IDC_CURVE_LIST)->GetCount(), 0) << "the content applies on OK only"; })
        .Click(IDOK);
    table.EditProperties(&tramo);
    ASSERT_EQ(table.m_Columns.size(), 6u);
    // The units follow the order M, Q, N, u, w, u+w. The moment alone gets KNm, the forces KN and
    // all displacements mm.
    const char* units[] = {"KNm", "KN", "KN", "mm", "mm", "mm"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(table.m_Columns[i].m_strLoadCase, "LF 2");
        EXPECT_EQ(table.m_Columns[i].m_strType, kReportResultTypes[i]);
        EXPECT_EQ(table.m_Columns[i].m_strUnit, units[i]) << i;
    }
}

TEST_F(SheetTest, UnitListPrefersTheEqualUnitAndKeepsWhatItCannotOffer)
{
    CReportTable table("Tabelle", 1);
    table.AddCol("LF 1", "u", "m");
    // MN is no unit of a moment. The list falls back to the first one that begins so, MNm, and
    // merely visiting the entry stores it in the column.
    table.AddCol("LF 1", "M", "MN");
    // There are no units to choose from for u+w, so the list stays empty and the column keeps its
    // mm.
    table.AddCol("LF 1", "u+w", "mm");
    // Upper and lower case do not matter in the search, so kn finds KN.
    table.AddCol("LF 2", "Q", "kn");
    AfxScript()
        .Dialog()
        .Page(2)
        .Do([](CWnd* s) {
            EXPECT_EQ(Entry(s, IDC_CURVE_LIST, 0), "LF 1 - u");
            EXPECT_EQ(Chosen(s, IDC_UNIT_LIST), "m") << "a visit keeps m";
        })
        .Select(IDC_CURVE_LIST, 1)
        .Do([](CWnd* s) { EXPECT_EQ(Chosen(s, IDC_UNIT_LIST), "MNm") << "the first beginning with MN"; })
        .Select(IDC_CURVE_LIST, 2)
        .Do([](CWnd* s) { EXPECT_EQ(Combo(s, IDC_UNIT_LIST)->GetCount(), 0); })
        .Select(IDC_CURVE_LIST, 3)
        .Do([](CWnd* s) { EXPECT_EQ(Chosen(s, IDC_UNIT_LIST), "KN"); })
        .Select(IDC_UNIT_LIST, 2)
        .Page(0)
        .Click(IDOK);
    table.EditProperties(&tramo);
    ASSERT_EQ(table.m_Columns.size(), 4u);
    EXPECT_EQ(table.m_Columns[0].m_strUnit, "m");
    EXPECT_EQ(table.m_Columns[1].m_strUnit, "MNm");
    EXPECT_EQ(table.m_Columns[2].m_strUnit, "mm");
    EXPECT_EQ(table.m_Columns[3].m_strUnit, "MN");
}

TEST_F(SheetTest, UnitLookupTable)
{
    struct Case {
        const char* type;
        const char* unit;
        int index;
    };
    // An equal unit wins, in either case: m and M both find entry 2 of u. Failing that, the first
    // unit that begins with the text is taken, so c gives 1 and MN gives 2 for a moment. An empty
    // text begins every unit and gives 0. No match, or a type without units such as u+w, gives -1.
    const Case cases[] = {{"u", "m", 2},   {"u", "M", 2},    {"u", "c", 1},     {"M", "MN", 2}, {"M", "knm", 1},
                          {"Q", "K", 1},   {"N", "x", -1},   {"u+w", "mm", -1}, {"w", "", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportFindUnit(ReportUnitsFor(c.type), c.unit), c.index) << c.type << " " << c.unit;
}

// ---- text and position

TEST_F(SheetTest, TextSheetWritesTheEditedTextOnOkOnly)
{
    CReportText text("H1", "Systemdaten", "System");
    AfxScript()
        .Dialog()
        .Do([](CWnd* s) { EXPECT_EQ(Text(s, IDC_TEXT), "System"); })
        .Text(IDC_TEXT, "Das System\nzweite Zeile")
        .Click(IDOK);
    text.EditProperties(&tramo);
    EXPECT_EQ(text.m_strText, "Das System\nzweite Zeile");
    // The same object is opened again, so Cancel has to leave the text of the first round, not the
    // one it was made with.
    AfxScript().Dialog().Text(IDC_TEXT, "verworfen").Click(IDCANCEL);
    text.EditProperties(&tramo);
    EXPECT_EQ(text.m_strText, "Das System\nzweite Zeile");
}

TEST_F(SheetTest, PositionLayoutBrowsesForStyleSheets)
{
    // The layout sheet works without a model attached to the position.
    CReportPosTramelo pos("/proj/frame.wgv");
    pos.SetStyle("alt.css");
    AfxScript()
        .Dialog()
        .Do([](CWnd* s) {
            EXPECT_EQ(static_cast<CPropertySheet*>(s)->GetTitle(), "Eigenschaften");
            EXPECT_EQ(Text(s, IDC_STYLE_FILE), "alt.css");
            auto* edit = dynamic_cast<CCJBrowseEdit*>(Page(s)->GetDlgItem(IDC_STYLE_FILE));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->GetDefExt(), "css");
            ASSERT_NE(edit->GetBrowseButton(), nullptr);
            // The click opens the file dialog while the sheet is still up; its answer is queued
            // below, before Edit starts.
            edit->GetBrowseButton()->Click();
        })
        .Click(IDOK);
    // The name is given without an extension, and the field's default one is added, which makes it
    // /proj/bericht.css.
    AfxScript().FileDialog("/proj/bericht");
    pos.Edit();
    EXPECT_EQ(pos.GetStyle(), "/proj/bericht.css");
    ASSERT_FALSE(AfxScript().fileDialogFilters.empty());
    EXPECT_NE(AfxScript().fileDialogFilters.back().Find("*.css"), -1);
    AfxScript().Dialog().Text(IDC_STYLE_FILE, "").Click(IDCANCEL);
    pos.Edit();
    EXPECT_EQ(pos.GetStyle(), "/proj/bericht.css");
    // An empty field is a valid entry: with OK it removes the style, while the same entry with
    // Cancel changed nothing.
    AfxScript().Dialog().Text(IDC_STYLE_FILE, "").Click(IDOK);
    pos.Edit();
    EXPECT_EQ(pos.GetStyle(), "");
}

} // namespace
