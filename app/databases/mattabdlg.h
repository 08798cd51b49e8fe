#pragma once
// "Profildatenbank" with the material control: E after OK.
#include "app/databases/tablectl.h"
#include "ui/dialog.h"

class CMatTabDlg : public CDialog {
public:
    explicit CMatTabDlg(CWnd* pParent = nullptr);
    double m_dE = 0.0; // MN/m²

    BOOL OnInitDialog() override;
    // Takes the chosen material's E and keeps the control's path in
    // "MatDB"; a failed read, no material or E ≤ 0 keeps the dialog open
    // and changes nothing.
    void OnOK() override;

protected:
    C_MatTab m_matTab;
};
