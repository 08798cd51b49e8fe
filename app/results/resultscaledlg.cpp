/*
 * Turns "this value is drawn this long" into a scale for each result kind and back again. ShowKind
 * fills the fields from the stored scale and remembers the texts it showed. An edit runs through
 * ReadFields and FieldScale to Store, which saves the scale and makes the owner redraw. Scales are
 * thus stored while the user types, not just on OK. The combo box indexes serve directly as
 * exponents in the conversion, so the order of the lists is part of the arithmetic.
 */
#include "app/results/resultscaledlg.h"

#include "app/results/chartsheet.h"
#include "app/results/resultres.h"
#include "model/drawids.h"
#include "model/wgvsystem.h"
#include "ui/commdlg.h"

#include <cmath>

const char* const kChooseLoadCaseFirst = "Bitte wählen Sie zuerst einen Lastfall aus!";

namespace {
// The position of the deformation in the kind list, which OnInitDialog fills.
constexpr int kDeformation = 3;
// The index sets the exponent 3 * (2 - index): Nm gives 6, KNm 3 and MNm 0. The force units follow
// the same steps.
const char* const kMomentUnits[] = {"Nm", "KNm", "MNm"};
const char* const kForceUnits[] = {"N", "KN", "MN"};
// Here the exponent is 3 * (1 - index): mm gives 3, m gives 0 and km gives -3.
const char* const kDeformationUnits[] = {"mm", "m", "km"};
// The index is the power of ten to millimetres, so cm at index 1 means a factor of 10.
const char* const kLengthUnits[] = {"mm", "cm", "dm", "m"};

// The power of ten that takes a value in the chosen unit into the solver's.
int ValueExponent(int kind, int valueUnit) { return kind == kDeformation ? 3 * (1 - valueUnit) : 3 * (2 - valueUnit); }
} // namespace

BEGIN_MESSAGE_MAP(CResultScaleDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_SCALE_KIND, OnKindChange)
    ON_EN_CHANGE(IDC_SCALE_VALUE, OnFieldChange)
    ON_EN_CHANGE(IDC_SCALE_LENGTH, OnFieldChange)
    ON_CBN_SELCHANGE(IDC_VALUE_UNIT, OnFieldChange)
    ON_CBN_SELCHANGE(IDC_SCALE_LENGTH_UNIT, OnFieldChange)
END_MESSAGE_MAP()

CResultScaleDlg::CResultScaleDlg(CWgvSystem* pSystem, CWnd* pOwner)
    : CDialog(IDD_RESULT_SCALE, pOwner), m_pSystem(pSystem), m_pOwner(pOwner)
{
}

// Kinds 0 to 2 are added to ID_DRAW_M, so the three commands must have consecutive numbers in the
// order of the kind list.
UINT CResultScaleDlg::KindCommand(int kind) { return kind == kDeformation ? ID_DRAW_W : ID_DRAW_M + static_cast<UINT>(kind); }

// For example, 2 MNm drawn 5 cm long gives 10 * 5 * 1 / 2 * 10 = 250. A value of 0 gives infinity
// or NaN, which callers must filter out before storing.
double CResultScaleDlg::ScaleOf(int kind, double value, int valueUnit, double length, int lengthUnit)
{
    return std::pow(10.0, lengthUnit) * length * std::pow(10.0, ValueExponent(kind, valueUnit)) / value * 10.0;
}

// The inverse of ScaleOf: 250 * 2 / (10 * 1 * 10) = 5, again in cm.
double CResultScaleDlg::LengthOf(int kind, double scale, double value, int valueUnit, int lengthUnit)
{
    return scale * value / (std::pow(10.0, lengthUnit) * std::pow(10.0, ValueExponent(kind, valueUnit)) * 10.0);
}

INT_PTR CResultScaleDlg::DoModal()
{
    // Either load case will do, the view's active one or the system's current one.
    if (!m_pSystem || (!m_pActiveLoadCase && !m_pSystem->GetCurrentSystemLoadCase())) {
        AfxMessageBox(kChooseLoadCaseFirst, MB_ICONINFORMATION);
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

BOOL CResultScaleDlg::OnInitDialog()
{
    // The unit lists are still empty during this call. Their GetCurSel gives -1, so ReadFields
    // would refuse a change message sent now.
    CDialog::OnInitDialog();
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_SCALE_KIND));
    for (UINT id : {34850u, 34851u, 34852u, 34854u}) {
        CString s;
        s.LoadString(id);
        kinds->AddString(s);
    }
    auto* lengths = static_cast<CComboBox*>(GetDlgItem(IDC_SCALE_LENGTH_UNIT));
    for (const char* u : kLengthUnits)
        lengths->AddString(u);
    m_nKind = 0;
    // Opening only shows; a change of the kind also applies what it shows.
    ShowKind(false);
    return TRUE;
}

void CResultScaleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The kind is only written to the control. m_nKind names the kind the fields belong to, and
    // OnKindChange alone moves it on.
    if (!pDX->m_bSaveAndValidate)
        DDX_CBIndex(pDX, IDC_SCALE_KIND, m_nKind);
    DDX_Text(pDX, IDC_SCALE_VALUE, m_dValue);
    DDX_CBIndex(pDX, IDC_VALUE_UNIT, m_nValueUnit);
    DDX_Text(pDX, IDC_SCALE_LENGTH, m_dLength);
    DDX_CBIndex(pDX, IDC_SCALE_LENGTH_UNIT, m_nLengthUnit);
}

void CResultScaleDlg::FillValueUnits()
{
    auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_VALUE_UNIT));
    units->ResetContent();
    const char* const* list = m_nKind == 0 ? kMomentUnits : m_nKind == kDeformation ? kDeformationUnits : kForceUnits;
    for (int i = 0; i < 3; ++i)
        units->AddString(list[i]);
}

void CResultScaleDlg::ShowKind(bool apply)
{
    FillValueUnits();
    // The preset is 1 mm for deformations and 1 MNm or 1 MN otherwise. A stored moment scale of
    // 250 then shows as 250 * 1 / (1 * 1 * 10) = 25 mm.
    m_nValueUnit = m_nKind == kDeformation ? 0 : 2;
    m_nLengthUnit = 0;
    m_dValue = 1.0;
    const double s = m_pSystem->GetResultScale(static_cast<int>(KindCommand(m_nKind)));
    m_dLength = LengthOf(m_nKind, s, m_dValue, m_nValueUnit, m_nLengthUnit);
    // Filling the edit fields sends change messages while the fields are half old and half new;
    // the flag makes OnFieldChange ignore them.
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
    m_dShownScale = s;
    // The texts are read back from the controls because FieldScale compares texts, and a formatted
    // number may be rounded.
    GetDlgItemText(IDC_SCALE_VALUE, m_strShownValue);
    GetDlgItemText(IDC_SCALE_LENGTH, m_strShownLength);
    m_nShownValueUnit = m_nValueUnit;
    m_nShownLengthUnit = m_nLengthUnit;
    if (apply)
        OnFieldChange();
}

bool CResultScaleDlg::ReadFields(double& value, int& valueUnit, double& length, int& lengthUnit) const
{
    CString v, l;
    GetDlgItemText(IDC_SCALE_VALUE, v);
    GetDlgItemText(IDC_SCALE_LENGTH, l);
    valueUnit = static_cast<CComboBox*>(GetDlgItem(IDC_VALUE_UNIT))->GetCurSel();
    lengthUnit = static_cast<CComboBox*>(GetDlgItem(IDC_SCALE_LENGTH_UNIT))->GetCurSel();
    return AfxParseDouble(v, value) && AfxParseDouble(l, length) && valueUnit >= 0 && lengthUnit >= 0;
}

double CResultScaleDlg::FieldScale(double value, int valueUnit, double length, int lengthUnit) const
{
    CString v, l;
    GetDlgItemText(IDC_SCALE_VALUE, v);
    GetDlgItemText(IDC_SCALE_LENGTH, l);
    // Computing from a rounded length would shift the scale a little each time, so unchanged
    // fields return the exact stored number.
    if (v == m_strShownValue && l == m_strShownLength && valueUnit == m_nShownValueUnit &&
        lengthUnit == m_nShownLengthUnit)
        return m_dShownScale;
    return ScaleOf(m_nKind, value, valueUnit, length, lengthUnit);
}

void CResultScaleDlg::Store(int kind, double scale)
{
    // A value of 0 gives no finite scale, a length of 0 none at all.
    if (!std::isfinite(scale) || scale == 0.0)
        return;
    // Stored, and shown by the owner in that kind.
    const UINT id = KindCommand(kind);
    // Must come before the command: SendMessage returns only after the owner has handled it, so
    // the scale has to be in place by then.
    m_pSystem->SetResultScale(static_cast<int>(id), scale);
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void CResultScaleDlg::OnFieldChange()
{
    if (m_bShowing)
        return;
    double value, length;
    int valueUnit, lengthUnit;
    if (ReadFields(value, valueUnit, length, lengthUnit))
        Store(m_nKind, FieldScale(value, valueUnit, length, lengthUnit));
}

void CResultScaleDlg::OnKindChange()
{
    double value, length;
    int valueUnit, lengthUnit;
    // m_nKind is still the old kind here, so its last fields are saved first. No command is sent
    // for it, since ShowKind follows with that of the new kind.
    if (ReadFields(value, valueUnit, length, lengthUnit)) {
        const double s = FieldScale(value, valueUnit, length, lengthUnit);
        if (std::isfinite(s) && s != 0.0)
            m_pSystem->SetResultScale(static_cast<int>(KindCommand(m_nKind)), s);
    }
    const int k = static_cast<CComboBox*>(GetDlgItem(IDC_SCALE_KIND))->GetCurSel();
    if (k < 0)
        return;
    m_nKind = k;
    ShowKind(true);
}

void CResultScaleDlg::OnOK()
{
    // A field that fails validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    const double s = FieldScale(m_dValue, m_nValueUnit, m_dLength, m_nLengthUnit);
    if (std::isfinite(s) && s != 0.0)
        m_pSystem->SetResultScale(static_cast<int>(KindCommand(m_nKind)), s);
    EndDialog(IDOK);
}
