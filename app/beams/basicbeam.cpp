/*
 * Reads and writes the table of named beam presets and runs the two small dialogs around it. A
 * record set is opened either whole or for one name; field exchange then moves each record between
 * the table and the members. The select dialog fills its list through ReadNames, and its last
 * confirmed choice and name sit in file-wide variables that seed the next dialog. Database errors
 * arrive as exceptions that Report shows and frees.
 */
#include "app/beams/basicbeam.h"

#include "app/beams/beamres.h"
#include "app/databases/dbpaths.h"
#include "ui/commdlg.h"

const char* const kBasicTypeExists = "Dieser Name ist bereits vergeben worden.";
const char* const kBasicTypeNotFound = "Der Basistyp '%s' wurde nicht gefunden.";
const char* const kBasicTypeNoName = "Bitte geben Sie einen Namen für den Basistyp ein.";
const char* const kBasicTypeNotChosen = "Bitte wählen Sie einen Basistyp aus.";

// The two flags act as bits: start only gives 1 + 0 = 1, both give 1 + 2 = 3.
int BeamHingeCode(BOOL hingeA, BOOL hingeB) { return (hingeA ? 1 : 0) + (hingeB ? 2 : 0); }

// A code outside 0 to 3, such as -1 for no choice, clears both flags; a caller that wants to keep
// the old hinges must test for it first.
void BeamHingeFlags(int code, BOOL& hingeA, BOOL& hingeB)
{
    hingeA = code == 1 || code == 3;
    hingeB = code == 2 || code == 3;
}

void DDX_BasicTypeName(CDataExchange* pDX, int nIDC, CString& name)
{
    auto* list = static_cast<CComboBox*>(CWnd::FromHandle(pDX->PrepareCtrl(nIDC)));
    if (pDX->m_bSaveAndValidate) {
        const int i = list->GetCurSel();
        if (i < 0)
            name.Empty();
        else
            list->GetLBText(i, name);
    } else {
        // FindStringExact gives -1 for a name that is not listed, and SetCurSel(-1) clears the
        // selection, so an unknown name comes back empty on the next save.
        list->SetCurSel(name.IsEmpty() ? -1 : list->FindStringExact(-1, name));
    }
}

// ---- record set

IMPLEMENT_DYNAMIC(CBasicBeam, CDaoRecordset)

CBasicBeam::CBasicBeam(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase)
{
    // Must equal the number of output columns in DoFieldExchange; the parameter is counted
    // separately in m_nParams.
    m_nFields = 6;
    m_nDefaultType = dbOpenDynaset;
}

CString CBasicBeam::GetDefaultDBName() { return TramoReadDatabasePath(kConfigDB); }
CString CBasicBeam::GetDefaultSQL() { return "[BasicBeams]"; }

void CBasicBeam::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    DFX_Text(pFX, "[Name]", m_Name, 255);
    DFX_Double(pFX, "[A]", m_A);
    DFX_Double(pFX, "[Iy]", m_Iy);
    DFX_Double(pFX, "[E]", m_E);
    DFX_Bool(pFX, "[HingeA]", m_HingeA);
    DFX_Bool(pFX, "[HingeB]", m_HingeB);
    if (m_nParams > 0) {
        pFX->SetFieldType(CDaoFieldExchange::param);
        DFX_Text(pFX, "NameParam", m_NameParam, 255);
    }
}

void CBasicBeam::OpenAll()
{
    m_nParams = 0;
    Open(dbOpenDynaset);
}

void CBasicBeam::OpenByName(const CString& name)
{
    // Count and value must be set before Open, which runs the field exchange that binds them.
    m_nParams = 1;
    m_NameParam = name;
    Open(dbOpenDynaset, "SELECT * FROM [BasicBeams] WHERE [Name] = ?");
}

void CBasicBeam::Report(CDaoException* e)
{
    AfxMessageBox(e->GetErrorText(), MB_OK | MB_ICONEXCLAMATION);
    e->Delete();
}

BOOL CBasicBeam::ReadNames(std::vector<CString>& names)
{
    names.clear();
    try {
        CBasicBeam rs;
        rs.OpenAll();
        for (; !rs.IsEOF(); rs.MoveNext())
            if (!rs.IsFieldNull(&rs.m_Name))
                names.push_back(rs.m_Name);
        rs.Close();
    } catch (CDaoException* e) {
        names.clear();
        Report(e);
        return FALSE;
    }
    return TRUE;
}

// ---- dialog 246

CBaseTypeNameDlg::CBaseTypeNameDlg(CWnd* pParent) : CDialog(IDD_BASETYPE_NAME, pParent) {}

void CBaseTypeNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BASETYPE_NEWNAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 255);
    if (pDX->m_bSaveAndValidate) {
        // Trimming before the test makes a name of blanks count as empty; Fail then keeps the
        // dialog open.
        m_strName.Trim();
        if (m_strName.IsEmpty()) {
            AfxMessageBox(kBasicTypeNoName, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

// ---- dialog 247

namespace {
int g_lastChoice = 1;
CString g_lastName;
} // namespace

BEGIN_MESSAGE_MAP(CBaseTypeSelectDlg, CDialog)
    ON_BN_CLICKED(IDC_SELECT_FROM_TYPE, OnFromType)
    ON_BN_CLICKED(IDC_SELECT_BY_DIALOG, OnByDialog)
END_MESSAGE_MAP()

CBaseTypeSelectDlg::CBaseTypeSelectDlg(CWnd* pParent) : CDialog(IDD_BASETYPE_SELECT, pParent) {}

void CBaseTypeSelectDlg::ResetLastChoice()
{
    g_lastChoice = 1;
    g_lastName.Empty();
}

BOOL CBaseTypeSelectDlg::OnInitDialog()
{
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SELECT_TYPE))) {
        std::vector<CString> names;
        CBasicBeam::ReadNames(names);
        for (const CString& n : names)
            list->AddString(n);
    }
    m_nChoice = g_lastChoice;
    m_strName = g_lastName;
    // The base call copies the members into the controls, so the list must be filled and both
    // members set before it; otherwise the remembered name would find no entry.
    CDialog::OnInitDialog();
    EnableList();
    return TRUE;
}

void CBaseTypeSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SELECT_FROM_TYPE, m_nChoice);
    DDX_BasicTypeName(pDX, IDC_SELECT_TYPE, m_strName);
}

void CBaseTypeSelectDlg::EnableList()
{
    if (CWnd* list = GetDlgItem(IDC_SELECT_TYPE))
        list->EnableWindow(m_nChoice == 0);
}

void CBaseTypeSelectDlg::OnFromType()
{
    m_nChoice = 0;
    EnableList();
}

void CBaseTypeSelectDlg::OnByDialog()
{
    m_nChoice = 1;
    EnableList();
}

void CBaseTypeSelectDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A choice of a type needs a type: the caller would look up nothing.
    if (m_nChoice == 0 && m_strName.IsEmpty()) {
        AfxMessageBox(kBasicTypeNotChosen, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Remembered only after the checks pass, so a cancelled dialog leaves the earlier choice in
    // place.
    g_lastChoice = m_nChoice;
    g_lastName = m_strName;
    EndDialog(IDOK);
}
