#pragma once
// The support freedoms of a node: per freedom rigid (-1.0), free (0) or a
// spring of that stiffness.
#include "ui/dialog.h"

class CNodeDofDlg : public CDialog {
public:
    explicit CNodeDofDlg(CWnd* pParent = nullptr);

    // 0: "starr", 1: the value.
    int m_nX = 1, m_nY = 1, m_nRz = 1;
    double m_dCx = 0.0, m_dCy = 0.0, m_dRz = 0.0;
    // Closed by "free node" (a Yes to the question, which ends it as
    // cancelled), not by Cancel.
    BOOL m_bFreeNode = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnFixed(UINT id);
    void OnValue(UINT id);
    DECLARE_MESSAGE_MAP()
};
