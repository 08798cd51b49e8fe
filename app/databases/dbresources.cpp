// The templates of the database dialogs and of the page "Datenbanken".
#include "app/databases/dbresource.h"

#include "ui/resources.h"

void DatabasesRegisterResources()
{
    // Static because the module is registered by its address and must outlive this call. The flag
    // makes a repeated call return without rebuilding or registering again.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "databases";
    const DWORD dlgStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

    DialogTemplate cross;
    cross.id = IDD_CROSSTAB;
    cross.caption = "Profildatenbank";
    cross.rc = CRect(0, 0, 266, 121);
    cross.style = dlgStyle;
    // The control is named by its class id and ends at 7 + 252 = 259, the same right edge as the
    // cancel button (209 + 50), leaving a margin of 7 in the width of 266.
    cross.items = {rc::Control("", IDC_CROSSTAB, "{4C6EB263-10A0-11D4-8311-000000000000}", WS_VISIBLE | WS_TABSTOP, 7,
                               7, 252, 80),
                   rc::DefPushButton("OK", IDOK, 155, 100, 50, 14),
                   rc::PushButton("Abbrechen", IDCANCEL, 209, 100, 50, 14)};
    module.dialogs[IDD_CROSSTAB] = cross;

    // Caption, size and style come from the copy; only id and items are replaced. A change to
    // those in the first template therefore reaches this one too.
    DialogTemplate mat = cross;
    mat.id = IDD_MATTAB;
    mat.items = {rc::Control("", IDC_MATTAB, "{6B4C967A-13B6-11D4-831C-000000000000}", WS_VISIBLE | WS_TABSTOP, 7, 7,
                             252, 78),
                 rc::DefPushButton("OK", IDOK, 155, 100, 50, 14),
                 rc::PushButton("Abbrechen", IDCANCEL, 209, 100, 50, 14)};
    module.dialogs[IDD_MATTAB] = mat;

    DialogTemplate page;
    page.id = IDD_PROPAPPDB;
    page.caption = "Datenbanken";
    page.rc = CRect(0, 0, 250, 110);
    page.style = WS_CHILD | WS_CAPTION | WS_DISABLED;
    // Rows are 24 units apart, and each label sits 2 units below the top of its edit field to line
    // up the text. The last field ends at 70 + 13 = 83, inside the group box, which ends at 103.
    page.items = {rc::GroupBox("Datenbankdateien", IDC_STATIC, 7, 7, 236, 96),
                  rc::LText("Materialien:", IDC_STATIC, 14, 24, 50, 8),
                  rc::EditText(IDC_DB_MATERIAL, 66, 22, 170, 13),
                  rc::LText("Querschnitte:", IDC_STATIC, 14, 48, 50, 8),
                  rc::EditText(IDC_DB_PROFILE, 66, 46, 170, 13),
                  rc::LText("Basistypen:", IDC_STATIC, 14, 72, 50, 8),
                  rc::EditText(IDC_DB_CONFIG, 66, 70, 170, 13)};
    module.dialogs[IDD_PROPAPPDB] = page;
    AfxRegisterResourceModule(&module);
}
