/*
 * Edits the display settings of one result kind on a property sheet. SetFromSettings copies the
 * settings into the members of the three pages, the dialog works on those copies, and
 * ApplyToSettings writes them back, so the caller runs one before the dialog and the other after
 * it. The kind's name selects a unit table, and choosing a unit replaces factor and unit text
 * together.
 */
#include "app/results/chartsheet.h"

#include "app/results/resultres.h"
#include "model/systemverlauf.h"
#include "ui/commdlg.h"

const char* const kValueAboveZero = "Der Wert muß größer als 0 sein!";

namespace {

struct UnitRow {
    const char* text;
    double factor;
};
// The factor turns the solver's unit into the shown one; the moment's also
// carries the sign of the drawing side.
const UnitRow kMoments[] = {{"Nm", -1000000.0}, {"KNm", -1000.0}, {"MNm", -1.0}};
// A solver value of 0.002 shows as 0.002 * 1000000 = 2000 N or 0.002 * 1000 = 2 KN; as a moment,
// 0.002 * -1000 gives -2 KNm.
const UnitRow kForces[] = {{"N", 1000000.0}, {"KN", 1000.0}, {"MN", 1.0}};
const UnitRow kLengths[] = {{"mm", 1000.0}, {"cm", 100.0}, {"m", 1.0}};

// The comparison is case-sensitive, and an unknown kind gives null. The returned pointer carries
// no length, so each table must keep the three rows that UnitCount reports.
const UnitRow* Rows(const CString& kind)
{
    if (kind == "M")
        return kMoments;
    if (kind == "N" || kind == "Q")
        return kForces;
    if (kind == "u" || kind == "w" || kind == "u+w")
        return kLengths;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- scale page

CChartScalePage::CChartScalePage() : CPropertyPage(IDD_CHART_SCALE) {}

int CChartScalePage::UnitCount(const CString& kind) { return Rows(kind) ? 3 : 0; }

const char* CChartScalePage::UnitText(const CString& kind, int index)
{
    // An unknown kind has a count of 0, so the range check fails before the null table is indexed.
    return index >= 0 && index < UnitCount(kind) ? Rows(kind)[index].text : "";
}

double CChartScalePage::UnitFactor(const CString& kind, int index)
{
    return index >= 0 && index < UnitCount(kind) ? Rows(kind)[index].factor : 0.0;
}

BOOL CChartScalePage::OnInitDialog()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_VALUE_UNIT));
    // Stays -1 when the factor is in no row. Comparing doubles exactly works for a factor that was
    // taken from this table earlier.
    m_nUnit = -1;
    for (int i = 0; combo && i < UnitCount(m_strKind); ++i) {
        combo->AddString(UnitText(m_strKind, i));
        if (UnitFactor(m_strKind, i) == m_dFactor)
            m_nUnit = i;
    }
    // The base call comes last because it transfers the members to the controls: DDX_CBIndex can
    // only select a row once the list is filled and m_nUnit is known.
    return CPropertyPage::OnInitDialog();
}

void CChartScalePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CHART_SCALE, m_dScale);
    // Written as a negation so that a value that is not a number is refused too. Fail throws, so
    // unit and factor below keep their old values.
    if (pDX->m_bSaveAndValidate && !(m_dScale > 0.0)) {
        AfxMessageBox(kValueAboveZero, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    DDX_CBIndex(pDX, IDC_VALUE_UNIT, m_nUnit);
    // With no unit chosen the index is -1, and the factor and text from the settings survive.
    if (pDX->m_bSaveAndValidate && m_nUnit >= 0 && m_nUnit < UnitCount(m_strKind)) {
        m_dFactor = UnitFactor(m_strKind, m_nUnit);
        m_strUnit = UnitText(m_strKind, m_nUnit);
    }
}

// ---------------------------------------------------------------- colour page

BEGIN_MESSAGE_MAP(CChartColorPage, CPropertyPage)
    ON_BN_CLICKED(IDC_COLOR_POSITIVE, OnPositive)
    ON_BN_CLICKED(IDC_COLOR_NEGATIVE, OnNegative)
END_MESSAGE_MAP()

CChartColorPage::CChartColorPage() : CPropertyPage(IDD_CHART_COLOR) {}

void CChartColorPage::OnPositive() { Choose(m_crPositive); }
void CChartColorPage::OnNegative() { Choose(m_crNegative); }

// Works on the page's member through the reference; cancelling leaves it as it was. The repaint
// brings the new colour into its swatch.
void CChartColorPage::Choose(COLORREF& colour)
{
    CColorDialog dlg(colour, 0, this);
    if (dlg.DoModal() == IDOK) {
        colour = dlg.GetColor();
        Invalidate();
    }
}

void CChartColorPage::OnPaint()
{
    CPaintDC dc(this);
    // A swatch of each colour between its label and its button.
    const COLORREF colours[] = {m_crPositive, m_crNegative};
    for (int i = 0; i < 2; ++i) {
        // In dialog units: the first swatch runs from 11 to 25, the second from 11 + 22 = 33 to
        // 47. MapDialogRect turns them into pixels for the dialog's font.
        CRect r(62, 11 + 22 * i, 102, 25 + 22 * i);
        MapDialogRect(&r);
        // Filled black first, then the colour one pixel further in, which leaves a thin black
        // frame.
        dc.FillSolidRect(&r, RGB(0, 0, 0));
        r.DeflateRect(1, 1);
        dc.FillSolidRect(&r, colours[i]);
    }
}

// ---------------------------------------------------------------- text page

CChartTextPage::CChartTextPage() : CPropertyPage(IDD_CHART_TEXT) {}

void CChartTextPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SHOW_LABELS, m_nShowLabels);
    DDX_Check(pDX, IDC_NODE_VALUES, m_nNodeValues);
    DDX_Check(pDX, IDC_MINMAX_VALUES, m_nMinMax);
    DDX_Check(pDX, IDC_INTER_VALUES, m_nInter);
}

// ---------------------------------------------------------------- sheet

CChartPropertySheet::CChartPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd) : CPropertySheet(pszCaption, pParentWnd)
{
    AddPage(&m_scale);
    AddPage(&m_color);
    AddPage(&m_text);
}

void CChartPropertySheet::SetFromSettings(const CWgvSystemVerlauf& s)
{
    m_scale.m_dScale = s.GetScale();
    m_scale.m_dFactor = s.GetFactor();
    // The kind only steers the unit list and is not written back by ApplyToSettings.
    m_scale.m_strKind = s.GetName();
    m_scale.m_strUnit = s.GetUnit();
    m_color.m_crPositive = s.GetPositivePen().lopnColor;
    m_color.m_crNegative = s.GetNegativePen().lopnColor;
    m_text.m_nShowLabels = s.GetShowLabels() ? 1 : 0;
}

void CChartPropertySheet::ApplyToSettings(CWgvSystemVerlauf& s) const
{
    s.SetScale(m_scale.m_dScale);
    s.SetFactor(m_scale.m_dFactor);
    s.SetUnit(m_scale.m_strUnit);
    LOGPEN pen = s.GetPositivePen();
    pen.lopnColor = m_color.m_crPositive;
    s.SetPositivePen(pen);
    pen = s.GetNegativePen();
    pen.lopnColor = m_color.m_crNegative;
    s.SetNegativePen(pen);
    // The check box state is reduced to 0 or 1 before it is narrowed to a byte.
    s.SetShowLabels(static_cast<BYTE>(m_text.m_nShowLabels ? 1 : 0));
}
