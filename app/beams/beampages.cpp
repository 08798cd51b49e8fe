/*
 * Implements the tabs of a beam's property sheet: each exchanges its controls with its members,
 * and length, section values and modulus are checked for being positive. The name page also works
 * on its siblings through the sheet that holds it: loading a basic type writes their members,
 * storing one reads them. The section and material pages can take values from a database dialog
 * instead.
 */
#include "app/beams/beampages.h"

#include "app/beams/basicbeam.h"
#include "app/beams/beamres.h"
#include "app/beams/beamsheets.h"
#include "app/databases/crosstabdlg.h"
#include "app/databases/mattabdlg.h"
#include "ui/commdlg.h"

const char* const kValueNotPositive = "Der Wert muß größer als 0 sein!";

namespace {

// A section value, modulus or length of 0 or less makes the calculation
// meaningless: the page keeps its values and the focus goes to the field.
void DDV_Positive(CDataExchange* pDX, double value)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative values.
    // Fail focuses the control exchanged last, so each call must directly follow the DDX call of
    // its field.
    if (pDX->m_bSaveAndValidate && !(value > 0.0)) {
        AfxMessageBox(kValueNotPositive, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

} // namespace

// ---- "Name/Typ"

IMPLEMENT_DYNCREATE(CBeamPropType, CPropertyPage)

BEGIN_MESSAGE_MAP(CBeamPropType, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_BASETYPE, OnSelchangeBaseType)
    ON_BN_CLICKED(IDC_BASETYPE_DEFINE, OnDefine)
END_MESSAGE_MAP()

CBeamPropType::CBeamPropType() : CPropertyPage(IDD_BEAM_TYPE) {}

// Null when the page is in no sheet or in one of another class; loading and storing then return
// FALSE without a message.
CBeamSheetBase* CBeamPropType::Sheet() const { return dynamic_cast<CBeamSheetBase*>(m_pSheet); }

BOOL CBeamPropType::OnInitDialog()
{
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_BASETYPE))) {
        std::vector<CString> names;
        CBasicBeam::ReadNames(names);
        for (const CString& n : names)
            list->AddString(n);
    }
    // The base call selects m_strBaseType in the list, which works only once the names are in it.
    return CPropertyPage::OnInitDialog();
}

void CBeamPropType::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BEAM_NAME, m_strName);
    DDX_CBString(pDX, IDC_BEAM_TYPE, m_strType);
    DDX_BasicTypeName(pDX, IDC_BASETYPE, m_strBaseType);
}

void CBeamPropType::OnSelchangeBaseType()
{
    // Fetches the typed beam name first, since UpdateData(FALSE) below rewrites the controls of
    // this page and would lose it.
    if (!UpdateData(TRUE) || m_strBaseType.IsEmpty())
        return;
    LoadBasicType(m_strBaseType);
    UpdateData(FALSE);
}

void CBeamPropType::OnDefine()
{
    CBaseTypeNameDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    if (StoreBasicType(dlg.m_strName))
        if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_BASETYPE)))
            list->AddString(dlg.m_strName);
}

BOOL CBeamPropType::LoadBasicType(const CString& name)
{
    CBeamSheetBase* sheet = Sheet();
    if (!sheet)
        return FALSE;
    try {
        CBasicBeam rs;
        rs.OpenByName(name);
        if (rs.IsEOF()) {
            rs.Close();
            CString text;
            text.Format(kBasicTypeNotFound, name.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // Written straight into the sibling pages' members, whether or not their windows exist
        // yet. If several records share the name, the first one counts.
        sheet->m_cross.m_dA = rs.m_A;
        sheet->m_cross.m_dIy = rs.m_Iy;
        sheet->m_mat.m_dE = rs.m_E;
        sheet->m_hinge.m_nHinge = BeamHingeCode(rs.m_HingeA, rs.m_HingeB);
        m_strType = name;
        rs.Close();
    } catch (CDaoException* e) {
        CBasicBeam::Report(e);
        return FALSE;
    }
    return TRUE;
}

BOOL CBeamPropType::StoreBasicType(const CString& name)
{
    CBeamSheetBase* sheet = Sheet();
    if (!sheet)
        return FALSE;
    CString key = name;
    key.Trim();
    if (key.IsEmpty()) {
        AfxMessageBox(kBasicTypeNoName, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        {
            // A separate record set looks for the name and is closed before the table is opened
            // for writing.
            CBasicBeam found;
            found.OpenByName(key);
            const bool exists = !found.IsEOF();
            found.Close();
            if (exists) {
                AfxMessageBox(kBasicTypeExists, MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
        }
        CBasicBeam rs;
        rs.OpenAll();
        // AddNew starts a blank record, so the fields must be set after it; nothing reaches the
        // table until Update.
        rs.AddNew();
        rs.m_Name = key;
        rs.m_A = sheet->m_cross.m_dA;
        rs.m_Iy = sheet->m_cross.m_dIy;
        rs.m_E = sheet->m_mat.m_dE;
        // Without a choice both fields keep the table's defaults.
        if (sheet->m_hinge.m_nHinge >= 0)
            BeamHingeFlags(sheet->m_hinge.m_nHinge, rs.m_HingeA, rs.m_HingeB);
        rs.Update();
        rs.Close();
    } catch (CDaoException* e) {
        CBasicBeam::Report(e);
        return FALSE;
    }
    return TRUE;
}

// ---- "Geometrie"

IMPLEMENT_DYNCREATE(CBeamPropGeo, CPropertyPage)

BEGIN_MESSAGE_MAP(CBeamPropGeo, CPropertyPage)
    ON_BN_CLICKED(IDC_GEO_KEEP_A, OnKeep)
    ON_BN_CLICKED(IDC_GEO_KEEP_B, OnKeep)
END_MESSAGE_MAP()

CBeamPropGeo::CBeamPropGeo() : CPropertyPage(IDD_BEAM_GEO) {}

BOOL CBeamPropGeo::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The template creates both edits disabled; they open at once if a node was chosen beforehand.
    EnableEdits();
    return TRUE;
}

void CBeamPropGeo::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_GEO_KEEP_A, m_nChoice);
    DDX_Text(pDX, IDC_GEO_LENGTH, m_dLength);
    // The radio exchange above has already set m_nChoice. Without a choice the length is not
    // applied, so it need not be positive.
    if (m_nChoice >= 0)
        DDV_Positive(pDX, m_dLength);
    DDX_Text(pDX, IDC_GEO_ANGLE, m_dAngle);
}

// Serves both radio buttons. Nothing here disables the fields again, as clicking cannot bring a
// radio group back to no choice.
void CBeamPropGeo::OnKeep()
{
    if (CWnd* e = GetDlgItem(IDC_GEO_ANGLE))
        e->EnableWindow(TRUE);
    if (CWnd* e = GetDlgItem(IDC_GEO_LENGTH))
        e->EnableWindow(TRUE);
}

void CBeamPropGeo::EnableEdits()
{
    if (m_nChoice >= 0)
        OnKeep();
}

// ---- "Topologie"

IMPLEMENT_DYNCREATE(CBeamPropTopo, CPropertyPage)

CBeamPropTopo::CBeamPropTopo() : CPropertyPage(IDD_BEAM_TOPO) {}

// For display: the template makes these fields read-only and ApplyBeamPropertySheet does not read
// them.
void CBeamPropTopo::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TOPO_A_NR, m_nNodeA);
    DDX_Text(pDX, IDC_TOPO_A_X, m_dXA);
    DDX_Text(pDX, IDC_TOPO_A_Y, m_dYA);
    DDX_Text(pDX, IDC_TOPO_B_NR, m_nNodeB);
    DDX_Text(pDX, IDC_TOPO_B_X, m_dXB);
    DDX_Text(pDX, IDC_TOPO_B_Y, m_dYB);
}

// ---- "Gelenke"

IMPLEMENT_DYNCREATE(CBeamPropHinge, CPropertyPage)

CBeamPropHinge::CBeamPropHinge() : CPropertyPage(IDD_BEAM_HINGE) {}

// The button's index in the group is the hinge code itself, so the template's button order must
// match BeamHingeFlags; -1 checks none.
void CBeamPropHinge::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, IDC_HINGE_NONE, m_nHinge); }

// ---- "Querschnitt"

IMPLEMENT_DYNCREATE(CBeamPropCross, CPropertyPage)

BEGIN_MESSAGE_MAP(CBeamPropCross, CPropertyPage)
    ON_BN_CLICKED(IDC_CROSS_DB, OnDatabase)
END_MESSAGE_MAP()

CBeamPropCross::CBeamPropCross() : CPropertyPage(IDD_BEAM_CROSS) {}

void CBeamPropCross::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CROSS_A, m_dA);
    DDV_Positive(pDX, m_dA);
    DDX_Text(pDX, IDC_CROSS_IY, m_dIy);
    DDV_Positive(pDX, m_dIy);
}

void CBeamPropCross::OnDatabase()
{
    CCrossTabDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    m_dA = dlg.m_dA;
    m_dIy = dlg.m_dIy;
    UpdateData(FALSE);
}

// ---- "Material"

IMPLEMENT_DYNCREATE(CBeamPropMat, CPropertyPage)

BEGIN_MESSAGE_MAP(CBeamPropMat, CPropertyPage)
    ON_BN_CLICKED(IDC_MAT_DB, OnDatabase)
END_MESSAGE_MAP()

CBeamPropMat::CBeamPropMat() : CPropertyPage(IDD_BEAM_MAT) {}

void CBeamPropMat::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MAT_E, m_dE);
    DDV_Positive(pDX, m_dE);
    DDX_Text(pDX, IDC_MAT_ALPHAT, m_dAlphaT);
}

void CBeamPropMat::OnDatabase()
{
    CMatTabDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Only E is taken over; the alphaT field gets its unchanged member value back.
    m_dE = dlg.m_dE;
    UpdateData(FALSE);
}
