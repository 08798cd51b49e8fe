#pragma once
// Basic beam types: named sets of A, Iy, E and the two hinges in the table
// "BasicBeams" of the database named by "ConfigDB", and the two dialogs
// that define a type's name and choose how new beams get their values.
#include "dao/dao.h"
#include "ui/dialog.h"

#include <vector>

// Hinge code of the pages: 0 none, 1 start only, 2 end only, 3 both.
int BeamHingeCode(BOOL hingeA, BOOL hingeB);
void BeamHingeFlags(int code, BOOL& hingeA, BOOL& hingeB);

// A drop-down list of basic-type names: the exact name is selected, an
// empty or unknown one selects nothing (not the first name it begins).
void DDX_BasicTypeName(CDataExchange* pDX, int nIDC, CString& name);

// The messages of the basic types.
extern const char* const kBasicTypeExists;    // "Dieser Name ist bereits vergeben worden."
extern const char* const kBasicTypeNotFound;  // "Der Basistyp '%s' wurde nicht gefunden."
extern const char* const kBasicTypeNoName;    // "Bitte geben Sie einen Namen für den Basistyp ein."
extern const char* const kBasicTypeNotChosen; // "Bitte wählen Sie einen Basistyp aus."

class CBasicBeam : public CDaoRecordset {
    DECLARE_DYNAMIC(CBasicBeam)
public:
    explicit CBasicBeam(CDaoDatabase* pDatabase = nullptr);

    // The whole table in table order, or the records of one name (bound as
    // a parameter). Both throw CDaoException*.
    void OpenAll();
    void OpenByName(const CString& name);

    // The file named by "ConfigDB" (read on every open).
    CString GetDefaultDBName() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // All names in table order; FALSE after showing the reason when the
    // database cannot be read (names then stays empty).
    static BOOL ReadNames(std::vector<CString>& names);
    // Shows the engine's reason of a failed database call.
    static void Report(CDaoException* e);

    CString m_Name;
    double m_A = 0.0;
    double m_Iy = 0.0;
    double m_E = 0.0;
    BOOL m_HingeA = FALSE;
    BOOL m_HingeB = FALSE;
    CString m_NameParam;
};

// Dialog 246 "Basistyp definieren": the name for a new basic type.
class CBaseTypeNameDlg : public CDialog {
public:
    explicit CBaseTypeNameDlg(CWnd* pParent = nullptr);
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 247 "Basiseigenschaften festlegen": 0 takes the values of the
// basic type m_strName, 1 asks for them in a dialog. The last choice and
// name are kept for the life of the program.
class CBaseTypeSelectDlg : public CDialog {
public:
    explicit CBaseTypeSelectDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nChoice = 1;
    CString m_strName;

    // The state the next dialog starts from (tests start afresh with it).
    static void ResetLastChoice();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFromType();
    void OnByDialog();
    void EnableList();
    DECLARE_MESSAGE_MAP()
};
