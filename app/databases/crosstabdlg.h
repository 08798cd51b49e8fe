#pragma once
// "Profildatenbank" with the cross-section control: A and Iy after OK.
#include "ui/dialog.h"

class CCrossTabDlg : public CDialog {
public:
    explicit CCrossTabDlg(CWnd* pParent = nullptr);
    double m_dA = 0.0;  // cm²
    double m_dIy = 0.0; // cm⁴
};
