/*
 * Shows the three database paths for editing and writes them back on OK. The fields are filled
 * with resolved paths, so OK stores a default explicitly even if nothing was edited.
 */
#include "app/databases/propappdb.h"
#include "app/databases/dbpaths.h"
#include "app/databases/dbresource.h"

IMPLEMENT_DYNCREATE(CPropAppDB, CPropertyPage)

CPropAppDB::CPropAppDB() : CPropertyPage(IDD_PROPAPPDB) {}

BOOL CPropAppDB::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    struct Field {
        CCJBrowseEdit& edit;
        UINT id;
        const char* value;
    };
    // Field holds a reference, so the const loop variable still acts on the page's own edit
    // members.
    for (const Field& f : {Field{m_editConfig, IDC_DB_CONFIG, kConfigDB}, Field{m_editMaterial, IDC_DB_MATERIAL, kMatDB},
                           Field{m_editProfile, IDC_DB_PROFILE, kZelvoDB}}) {
        f.edit.SubclassBrowseEdit(f.id, this);
        f.edit.SetFileFilter("db", kTramoDatabaseFilter);
        f.edit.SetWindowText(TramoReadDatabasePath(f.value));
    }
    return TRUE;
}

void CPropAppDB::OnOK()
{
    // A cleared field is stored as empty text, which the next read turns back into the default.
    CString text;
    GetDlgItemText(IDC_DB_CONFIG, text);
    TramoWriteDatabasePath(kConfigDB, text);
    GetDlgItemText(IDC_DB_MATERIAL, text);
    TramoWriteDatabasePath(kMatDB, text);
    GetDlgItemText(IDC_DB_PROFILE, text);
    TramoWriteDatabasePath(kZelvoDB, text);
    CPropertyPage::OnOK();
}
