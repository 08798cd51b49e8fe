#pragma once
// The property pages of the report's elements and positions: chart, result
// table, text and the position's style sheet. Pages read the model through
// the structure document's interface and write into their element when
// they are left or when their sheet ends with OK.
#include "report/gridctrl.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "report/tramoclient.h"

#include "ui/browseedit.h"
#include "ui/dialog.h"

#include <memory>

// Dialog templates and their controls.
constexpr UINT IDD_PROP_TEXT = 14139;
constexpr UINT IDD_PROP_CONTENT = 14140;
constexpr UINT IDD_PROP_CHART_GEN = 14141;
constexpr UINT IDD_PROP_TABLE_GEN = 14143;
constexpr UINT IDD_PROP_CHART_DETAIL = 14148;
constexpr UINT IDD_PROP_TABLE_DETAIL = 14149;
constexpr UINT IDD_PROP_POS_STYLE = 14150;
constexpr UINT IDC_CHART_NAME = 14014;
constexpr UINT IDC_CONTENT_GRID = 14015;
constexpr UINT IDC_TEXT = 14016;
constexpr UINT IDC_CHART_SCALE = 14017;
constexpr UINT IDC_CURVE_LIST = 14023;
constexpr UINT IDC_CURVE_FACTOR = 14024;
constexpr UINT IDC_UNIT_LIST = 14026;
constexpr UINT IDC_TABLE_NAME = 14027;
constexpr UINT IDC_STYLE_FILE = 14033;
constexpr UINT IDC_TABLE_BEAM = 14034;

// Adds the templates to the report library's resources (once).
void ReportRegisterSheetResources();

// The six result types of charts and tables, in column order.
extern const char* const kReportResultTypes[6];
// The unit a new table column of the type starts with.
CString ReportDefaultUnit(const CString& type);
// The units offered for a type ("M": Nm, KNm, MNm; ...), none for others.
std::vector<CString> ReportUnitsFor(const CString& type);
// The unit entry a column's unit selects: equal (case-insensitive) first,
// else the first beginning with it; -1 for none.
int ReportFindUnit(const std::vector<CString>& units, const CString& unit);

// ---- chart

class CPropChartGen : public CPropertyPage {
public:
    explicit CPropChartGen(CReportChart* pChart);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CReportChart* m_pChart;
    CString m_strName;
    double m_dScale = 100.0; // n of "1:n"
};

// The load-case-by-type grid of charts and tables.
class CPropContentPage : public CPropertyPage {
public:
    CPropContentPage(ITramo* pTramo);
    BOOL OnInitDialog() override;
    report::CGridCtrlEx& Grid() { return m_grid; }

protected:
    // Rows, columns and the flips of the element's pairs.
    virtual void Flip() = 0;
    ITramo* m_pTramo;
    report::CGridCtrlEx m_grid;
};

class CPropChartLC : public CPropContentPage {
public:
    CPropChartLC(CReportChart* pChart, ITramo* pTramo);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    // Pairs ticked get a layer, pairs cleared lose their first one.
    void Apply();

protected:
    void Flip() override;
    CReportChart* m_pChart;
    // OK right after leaving the page applies nothing twice.
    bool m_bApplied = false;
};

class CPropChartDetail : public CPropertyPage {
public:
    explicit CPropChartDetail(CReportChart* pChart);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CReportChart* m_pChart;
    double m_dFactor = 1.0;
    int m_nSelected = -1; // the layer the factor edit shows

protected:
    // The edit's factor into the layer shown; FALSE when it is no number.
    BOOL StoreFactor();
    void ShowSelected();
};

// ---- result table

class CPropTabGen : public CPropertyPage {
public:
    CPropTabGen(CReportTable* pTable, ITramo* pTramo);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CReportTable* m_pTable;
    ITramo* m_pTramo;
    CString m_strName;
};

class CPropTabLC : public CPropContentPage {
public:
    CPropTabLC(CReportTable* pTable, ITramo* pTramo);
    void OnOK() override;
    void Apply();

protected:
    void Flip() override;
    CReportTable* m_pTable;
};

class CPropTabDetail : public CPropertyPage {
public:
    explicit CPropTabDetail(CReportTable* pTable);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CReportTable* m_pTable;
    int m_nSelected = -1; // the column the unit list shows

protected:
    void StoreUnit();
    void ShowSelected();
};

// ---- text and position

class CPropElText : public CPropertyPage {
public:
    explicit CPropElText(const CString& text);
    void DoDataExchange(CDataExchange* pDX) override;
    CString m_strText;
};

class CPropTmPosStyle : public CPropertyPage {
public:
    explicit CPropTmPosStyle(const CString& style);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CString m_strStyle;
    CCJBrowseEdit m_browse;
};
