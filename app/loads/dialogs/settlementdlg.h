#pragma once
// "Stützensenkung definieren": displacements and rotations at both beam
// ends; only the two w values are open to the user.
#include "app/loads/dialogs/loaddlg.h"

class CSettlementDlg : public CLoadDlgBase {
    DECLARE_DYNAMIC(CSettlementDlg)
public:
    explicit CSettlementDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dUA = 0.0, m_dWA = 0.0, m_dPhiA = 0.0; // cm, cm, °
    double m_dUB = 0.0, m_dWB = 0.0, m_dPhiB = 0.0;
    int m_nReference = 1; // 0 "global", 1 "lokal"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
