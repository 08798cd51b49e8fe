// The pages of the report's property sheets.
#include "report/propsheets.h"

#include "report/reportres.h"

#include "ui/commdlg.h"
#include "ui/resources.h"

namespace {

// The structure's load-case names in index order (none without a document).
std::vector<CString> LoadCaseNames(ITramo* pTramo)
{
    std::vector<CString> names;
    if (!pTramo || !pTramo->m_lpDispatch)
        return names;
    // Names are appended one by one, so those read before an exception stay in the list.
    try {
        IWgvSystem system(pTramo->Structure("Hi"));
        const long n = system.NoOfLoadcases();
        for (long i = 0; i < n; ++i) {
            IWgvLoadCase lc(system.LoadCase(i));
            names.push_back(lc.Name());
        }
    } catch (CException* e) {
        // A document that no longer answers: the page shows what it got.
        e->Delete();
    }
    return names;
}

// The cast is unchecked: the id must belong to a combo box of that page.
CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id))); }

CString PairText(const CString& loadCase, const CString& type)
{
    CString s;
    s.Format("%s - %s", loadCase.GetString(), type.GetString());
    return s;
}

} // namespace

// This order is also the order of the grid's columns, and CPropContentPage counts on six entries.
const char* const kReportResultTypes[6] = {"M", "Q", "N", "u", "w", "u+w"};

CString ReportDefaultUnit(const CString& type)
{
    if (type == "M")
        return "KNm";
    if (type == "Q" || type == "N")
        return "KN";
    if (type == "u" || type == "w" || type == "u+w")
        return "mm";
    return "";
}

// The type "u+w" gets an empty list although it has a default unit. The details page then offers
// nothing to choose, and StoreUnit leaves the column's unit as it is.
std::vector<CString> ReportUnitsFor(const CString& type)
{
    if (type == "M")
        return {"Nm", "KNm", "MNm"};
    if (type == "Q" || type == "N")
        return {"N", "KN", "MN"};
    if (type == "u" || type == "w")
        return {"mm", "cm", "m"};
    return {};
}

// Looks for the whole unit first and for a beginning second, both without regard to case. With mm,
// cm, m the unit "m" gives 2; a prefix search alone would stop at "mm" and give 0. An empty unit
// matches the first entry of any non-empty list, and -1 means no match.
int ReportFindUnit(const std::vector<CString>& units, const CString& unit)
{
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].CompareNoCase(unit) == 0)
            return static_cast<int>(i);
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].GetLength() >= unit.GetLength() && units[i].Left(unit.GetLength()).CompareNoCase(unit) == 0)
            return static_cast<int>(i);
    return -1;
}

// ---- chart: general

CPropChartGen::CPropChartGen(CReportChart* pChart) : CPropertyPage(IDD_PROP_CHART_GEN), m_pChart(pChart)
{
    m_strName = pChart->GetName();
    // The page shows the number after "1:", the model keeps 10000 divided by it. A stored scale of
    // 50 shows as 200, and OnOK turns 200 back into 50.
    m_dScale = 10000.0 / pChart->GetScale();
}

BOOL CPropChartGen::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

void CPropChartGen::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CHART_NAME, m_strName);
    DDX_Text(pDX, IDC_CHART_SCALE, m_dScale);
    // 1:0 or a negative scale would give no picture at all.
    if (pDX->m_bSaveAndValidate && !(m_dScale > 0.0)) {
        // The negated comparison above also rejects a value that is not a number. Zero must not
        // get through, because OnOK divides by this value.
        AfxMessageBox("Bitte geben Sie einen Maßstab größer als 0 ein.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// Takes the members as the last data exchange left them and does not read the controls again.
void CPropChartGen::OnOK()
{
    m_pChart->SetName(m_strName);
    m_pChart->SetScale(10000.0 / m_dScale);
}

// ---- the grid pages

CPropContentPage::CPropContentPage(ITramo* pTramo) : CPropertyPage(IDD_PROP_CONTENT), m_pTramo(pTramo) {}

// Builds the grid once per page window: rows are load cases, columns are result types. The derived
// page's Flip then ticks the pairs its element already has.
BOOL CPropContentPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The grid takes the place of the template's button.
    CRect r(7, 7, 200, 150);
    if (CWnd* placeholder = GetDlgItem(IDC_CONTENT_GRID)) {
        // The button's rectangle comes in screen coordinates and has to be converted for a child
        // of this page. Without the button the fixed rectangle above is used.
        placeholder->GetWindowRect(&r);
        ScreenToClient(&r);
        // The button goes first because the grid takes over its control id.
        placeholder->DestroyWindow();
    }
    m_grid.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, r, this, IDC_CONTENT_GRID);
    for (const CString& name : LoadCaseNames(m_pTramo))
        m_grid.AddRow(name, FALSE);
    // Only the last column asks for an update, so the grid is not refreshed for every name added.
    for (int j = 0; j < 6; ++j)
        m_grid.AddColumn(kReportResultTypes[j], j == 5);
    // Flip finds cells by name, so all rows and columns must exist by now.
    Flip();
    return TRUE;
}

CPropChartLC::CPropChartLC(CReportChart* pChart, ITramo* pTramo) : CPropContentPage(pTramo), m_pChart(pChart) {}

// Expects a freshly filled grid with no ticks, since it toggles cells rather than setting them.
// The type names the column and comes first, the load case names the row.
void CPropChartLC::Flip()
{
    for (const CReportChartLayer& layer : m_pChart->m_Layers)
        m_grid.Toggle(layer.m_strType, layer.m_strLoadCase);
}

// Brings the chart in line with the grid by comparing pair by pair. A layer whose tick is
// unchanged is not touched and so keeps its factor; a layer whose load case is not in the grid is
// not visited.
void CPropChartLC::Apply()
{
    // A page that was never opened has no grid window and must not change the chart.
    if (!m_grid.m_hWnd)
        return;
    m_bApplied = true;
    for (int i = 0; i < m_grid.GetRowCount(); ++i)
        for (int j = 0; j < m_grid.GetColumnCount(); ++j) {
            const CString lc = m_grid.GetRowName(i), type = m_grid.GetColumnName(j);
            const BOOL has = m_pChart->IsChart(lc, type);
            if (m_grid.IsChecked(j, i) && !has)
                m_pChart->AddChart(lc, type);
            else if (!m_grid.IsChecked(j, i) && has)
                m_pChart->RemoveChart(lc, type);
        }
}

// The ticks may change while the page is shown, so they count as not yet applied.
BOOL CPropChartLC::OnSetActive()
{
    m_bApplied = false;
    return CPropertyPage::OnSetActive();
}

BOOL CPropChartLC::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // Applied on leaving, not just on OK, so that the details page finds the new set of layers
    // when it fills its list.
    Apply();
    return TRUE;
}

void CPropChartLC::OnOK()
{
    // Leaving the page has already stored the ticks if the flag is set.
    if (!m_bApplied)
        Apply();
}

// ---- chart: details

CPropChartDetail::CPropChartDetail(CReportChart* pChart) : CPropertyPage(IDD_PROP_CHART_DETAIL), m_pChart(pChart) {}

void CPropChartDetail::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_CURVE_FACTOR, m_dFactor); }

// Refills the list on each activation, because the content page may have added or removed layers
// since the last one.
BOOL CPropChartDetail::OnSetActive()
{
    CPropertyPage::OnSetActive();
    CComboBox* list = Combo(this, IDC_CURVE_LIST);
    list->ResetContent();
    const auto& layers = m_pChart->m_Layers;
    for (size_t i = 0; i < layers.size(); ++i) {
        const int k = list->AddString(PairText(layers[i].m_strLoadCase, layers[i].m_strType));
        // The item data carries the layer's index, so the entry's position in the box need not
        // match its position in m_Layers.
        list->SetItemData(k, i);
    }
    m_nSelected = -1;
    list->EnableWindow(!layers.empty());
    if (!layers.empty()) {
        list->SetCurSel(0);
        // Selecting by code sends no CBN_SELCHANGE, so the index and the factor field are set here
        // by hand.
        m_nSelected = static_cast<int>(list->GetItemData(0));
        ShowSelected();
    }
    return TRUE;
}

// Writes the factor field into the layer m_nSelected names. Having no valid selection counts as
// success; FALSE means the data exchange refused the input, and the layer then keeps its old
// factor.
BOOL CPropChartDetail::StoreFactor()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_pChart->m_Layers.size()))
        return TRUE;
    if (!UpdateData(TRUE))
        return FALSE;
    m_pChart->m_Layers[static_cast<size_t>(m_nSelected)].m_dFactor = m_dFactor;
    return TRUE;
}

void CPropChartDetail::ShowSelected()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_pChart->m_Layers.size()))
        return;
    m_dFactor = m_pChart->m_Layers[static_cast<size_t>(m_nSelected)].m_dFactor;
    UpdateData(FALSE);
}

BOOL CPropChartDetail::OnKillActive()
{
    // With no layers the factor field has nothing to belong to, so it is not checked and cannot
    // hold the user on the page.
    if (Combo(this, IDC_CURVE_LIST)->GetCount() > 0 && !StoreFactor())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

BOOL CPropChartDetail::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CURVE_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        CComboBox* list = Combo(this, IDC_CURVE_LIST);
        // The box already shows the new entry, while m_nSelected still names the old one. The
        // factor on screen belongs to the old one and is stored before the index moves on.
        const int sel = list->GetCurSel();
        if (!StoreFactor()) {
            // The factor shown is no number: the old entry stays selected.
            for (int i = 0; i < list->GetCount(); ++i)
                if (static_cast<int>(list->GetItemData(i)) == m_nSelected)
                    list->SetCurSel(i);
            return TRUE;
        }
        m_nSelected = sel >= 0 ? static_cast<int>(list->GetItemData(sel)) : -1;
        ShowSelected();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- table: general

CPropTabGen::CPropTabGen(CReportTable* pTable, ITramo* pTramo)
    : CPropertyPage(IDD_PROP_TABLE_GEN), m_pTable(pTable), m_pTramo(pTramo)
{
    m_strName = pTable->GetName();
}

BOOL CPropTabGen::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CComboBox* list = Combo(this, IDC_TABLE_BEAM);
    long beams = 0;
    if (m_pTramo && m_pTramo->m_lpDispatch) {
        try {
            IWgvSystem system(m_pTramo->Structure("Hi"));
            // If the call throws, beams stays 0 and the list stays empty.
            beams = system.NoOfBeams();
        } catch (CException* e) {
            e->Delete();
        }
    }
    // Beams are numbered from 1, and the item data holds that number, not the list position.
    for (long j = 1; j <= beams; ++j) {
        CString s;
        s.Format("%d", static_cast<int>(j));
        list->SetItemData(list->AddString(s), static_cast<DWORD_PTR>(j));
    }
    CString beam;
    beam.Format("%d", m_pTable->GetBeamIndex());
    // FindString compares beginnings, but "1" stands before "10" in the list, so the search meets
    // the exact number first. A beam that is not listed falls back to the first entry.
    const int found = list->FindString(-1, beam);
    list->SetCurSel(found >= 0 ? found : 0);
    return TRUE;
}

void CPropTabGen::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_TABLE_NAME, m_strName); }

void CPropTabGen::OnOK()
{
    CComboBox* list = Combo(this, IDC_TABLE_BEAM);
    const int sel = list ? list->GetCurSel() : -1;
    // With nothing selected, as in an empty list, the beam index becomes -1.
    m_pTable->SetBeamIndex(sel >= 0 ? static_cast<int>(list->GetItemData(sel)) : -1);
    m_pTable->SetName(m_strName);
}

// ---- table: content

CPropTabLC::CPropTabLC(CReportTable* pTable, ITramo* pTramo) : CPropContentPage(pTramo), m_pTable(pTable) {}

// Like the chart's Flip, this relies on a grid without ticks.
void CPropTabLC::Flip()
{
    for (const CReportTableColumn& col : m_pTable->m_Columns)
        m_grid.Toggle(col.m_strType, col.m_strLoadCase);
}

// Compares grid and table pair by pair. A new column starts with the default unit of its type, for
// example KNm for "M", while a column that stays ticked keeps the unit chosen for it.
void CPropTabLC::Apply()
{
    if (!m_grid.m_hWnd)
        return;
    for (int i = 0; i < m_grid.GetRowCount(); ++i)
        for (int j = 0; j < m_grid.GetColumnCount(); ++j) {
            const CString lc = m_grid.GetRowName(i), type = m_grid.GetColumnName(j);
            const BOOL has = m_pTable->IsCol(lc, type);
            if (m_grid.IsChecked(j, i) && !has)
                m_pTable->AddCol(lc, type, ReportDefaultUnit(type));
            else if (!m_grid.IsChecked(j, i) && has)
                m_pTable->RemoveCol(lc, type);
        }
}

void CPropTabLC::OnOK() { Apply(); }

// ---- table: details

CPropTabDetail::CPropTabDetail(CReportTable* pTable) : CPropertyPage(IDD_PROP_TABLE_DETAIL), m_pTable(pTable) {}

// Lists the table's present columns and selects the first. Both boxes are emptied and, for a table
// without columns, disabled.
BOOL CPropTabDetail::OnSetActive()
{
    CPropertyPage::OnSetActive();
    CComboBox* list = Combo(this, IDC_CURVE_LIST);
    CComboBox* units = Combo(this, IDC_UNIT_LIST);
    list->ResetContent();
    units->ResetContent();
    const auto& cols = m_pTable->m_Columns;
    for (size_t i = 0; i < cols.size(); ++i)
        list->SetItemData(list->AddString(PairText(cols[i].m_strLoadCase, cols[i].m_strType)), i);
    m_nSelected = -1;
    list->EnableWindow(!cols.empty());
    units->EnableWindow(!cols.empty());
    if (!cols.empty()) {
        list->SetCurSel(0);
        m_nSelected = static_cast<int>(list->GetItemData(0));
        ShowSelected();
    }
    return TRUE;
}

// Copies the chosen unit into the column m_nSelected names. The text is taken from the list, so a
// stored "kn" that was matched to "KN" is written back as "KN".
void CPropTabDetail::StoreUnit()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_pTable->m_Columns.size()))
        return;
    CComboBox* units = Combo(this, IDC_UNIT_LIST);
    const int sel = units->GetCurSel();
    if (sel < 0)
        return; // no entry chosen: the column keeps its unit
    CString unit;
    units->GetLBText(sel, unit);
    m_pTable->m_Columns[static_cast<size_t>(m_nSelected)].m_strUnit = unit;
}

// The units on offer depend on the column's type, so the box is refilled for each selection. It is
// cleared before the range check and stays empty when no column is selected.
void CPropTabDetail::ShowSelected()
{
    CComboBox* units = Combo(this, IDC_UNIT_LIST);
    units->ResetContent();
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_pTable->m_Columns.size()))
        return;
    const CReportTableColumn& col = m_pTable->m_Columns[static_cast<size_t>(m_nSelected)];
    const std::vector<CString> offered = ReportUnitsFor(col.m_strType);
    for (const CString& u : offered)
        units->AddString(u);
    // A result of -1 leaves the box without a selection, which StoreUnit takes as no change.
    units->SetCurSel(ReportFindUnit(offered, col.m_strUnit));
}

BOOL CPropTabDetail::OnKillActive()
{
    // Storing a unit cannot be refused, so unlike the chart's factor it never keeps the page open.
    StoreUnit();
    return CPropertyPage::OnKillActive();
}

BOOL CPropTabDetail::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CURVE_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        CComboBox* list = Combo(this, IDC_CURVE_LIST);
        // Must run before m_nSelected changes and before ShowSelected refills the unit box;
        // otherwise the old column's choice would be lost or land in the new column.
        StoreUnit();
        const int sel = list->GetCurSel();
        m_nSelected = sel >= 0 ? static_cast<int>(list->GetItemData(sel)) : -1;
        ShowSelected();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- text and position

CPropElText::CPropElText(const CString& text) : CPropertyPage(IDD_PROP_TEXT), m_strText(text) {}

void CPropElText::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_TEXT, m_strText); }

// Works on a copy of the style name; the caller takes it back after OK.
CPropTmPosStyle::CPropTmPosStyle(const CString& style) : CPropertyPage(IDD_PROP_POS_STYLE), m_strStyle(style) {}

BOOL CPropTmPosStyle::OnInitDialog()
{
    // The edit field is attached before the base class runs, whose data exchange fills it with the
    // style name.
    m_browse.SubclassBrowseEdit(IDC_STYLE_FILE, this);
    // The filter is a list of description and pattern pairs, ended by a double bar.
    m_browse.SetFileFilter("css", "*.css|*.css||");
    return CPropertyPage::OnInitDialog();
}

void CPropTmPosStyle::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_STYLE_FILE, m_strStyle); }

// ---- resources

void ReportRegisterSheetResources()
{
    // The initializer of a static local runs once, so later calls cost nothing and the templates
    // are entered a single time.
    static bool done = [] {
        CResourceModule* m = ReportRegisterResources();
        const DWORD page = WS_CHILD | WS_CAPTION | DS_MODALFRAME;
        // Enters one page under its id. All pages share the same size and style and differ in
        // caption and controls.
        auto tmpl = [&](UINT id, const char* caption, std::vector<DialogItemTemplate> items) {
            DialogTemplate t;
            t.id = id;
            t.caption = caption;
            t.rc = CRect(0, 0, 250, 160);
            t.style = page;
            t.items = std::move(items);
            m->dialogs[id] = t;
        };
        tmpl(IDD_PROP_TEXT, "Text",
             {rc::EditText(IDC_TEXT, 7, 7, 236, 146,
                           ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP)});
        // The push button merely marks the place and size of the grid, which replaces it in
        // CPropContentPage::OnInitDialog.
        tmpl(IDD_PROP_CONTENT, "Inhalt",
             {rc::GroupBox("Inhalt", IDC_STATIC, 7, 3, 236, 150),
              rc::PushButton("", IDC_CONTENT_GRID, 14, 15, 222, 131)});
        tmpl(IDD_PROP_CHART_GEN, "Allgemeines",
             {rc::LText("Bezeichnung:", IDC_STATIC, 7, 10, 80, 8), rc::EditText(IDC_CHART_NAME, 90, 8, 150, 14),
              rc::LText("Masstab System: 1:", IDC_STATIC, 7, 32, 80, 8), rc::EditText(IDC_CHART_SCALE, 90, 30, 60, 14)});
        tmpl(IDD_PROP_TABLE_GEN, "Allgemeines",
             {rc::LText("Bezeichnung:", IDC_STATIC, 7, 10, 80, 8), rc::EditText(IDC_TABLE_NAME, 90, 8, 150, 14),
              rc::LText("Balken:", IDC_STATIC, 7, 32, 80, 8), rc::ComboBox(IDC_TABLE_BEAM, 90, 30, 60, 120)});
        // The list id is used again by the table's details page; each page looks up its own
        // controls, so the two do not clash. A combo box's height of 120 includes its dropped-down
        // list.
        tmpl(IDD_PROP_CHART_DETAIL, "Details",
             {rc::LText("Ergbnisverlauf:", IDC_STATIC, 7, 10, 80, 8), rc::ComboBox(IDC_CURVE_LIST, 90, 8, 150, 120),
              rc::LText("Darstellungsfaktor:", IDC_STATIC, 7, 32, 80, 8),
              rc::EditText(IDC_CURVE_FACTOR, 90, 30, 60, 14)});
        tmpl(IDD_PROP_TABLE_DETAIL, "Details",
             {rc::LText("Ergbnisverlauf:", IDC_STATIC, 7, 10, 80, 8), rc::ComboBox(IDC_CURVE_LIST, 90, 8, 150, 120),
              rc::LText("Einheit:", IDC_STATIC, 7, 32, 80, 8), rc::ComboBox(IDC_UNIT_LIST, 90, 30, 60, 120)});
        tmpl(IDD_PROP_POS_STYLE, "Layout",
             {rc::LText("Stildatei:", IDC_STATIC, 7, 10, 60, 8), rc::EditText(IDC_STYLE_FILE, 70, 8, 170, 14),
              rc::LText("Die Stildatei (css) kann mit jedem ASCII-Editor eingesehen und verändert werden.", IDC_STATIC,
                        7, 34, 236, 20)});
        return true;
    }();
    (void)done;
}
