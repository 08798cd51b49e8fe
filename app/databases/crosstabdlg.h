#pragma once
// "Profildatenbank" with the cross-section control: A and Iy after OK.
#include "app/databases/tablectl.h"
#include "ui/dialog.h"

class CCrossTabDlg : public CDialog {
public:
    explicit CCrossTabDlg(CWnd* pParent = nullptr);
    double m_dA = 0.0;  // cm²
    double m_dIy = 0.0; // cm⁴

    BOOL OnInitDialog() override;
    // Takes the chosen profile's values and keeps the control's path in
    // "ZelvoDB"; a failed read, no profile or a value ≤ 0 keeps the dialog
    // open and changes nothing.
    void OnOK() override;

protected:
    C_CrossTab m_crossTab;
};
