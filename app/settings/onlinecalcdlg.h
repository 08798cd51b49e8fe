#pragma once
// When the shown results follow an edit: during it (0), after it (1) or on
// request only (2).
#include "ui/dialog.h"

class COnlineCalcDlg : public CDialog {
public:
    explicit COnlineCalcDlg(CWnd* pParent = nullptr);
    int m_nMode = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
