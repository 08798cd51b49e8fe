#pragma once
// "Profildatenbank" with the material control: E after OK.
#include "ui/dialog.h"

class CMatTabDlg : public CDialog {
public:
    explicit CMatTabDlg(CWnd* pParent = nullptr);
    double m_dE = 0.0; // MN/m²
};
