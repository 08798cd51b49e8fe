#pragma once
// "Gleichlast definieren": value and the check box "Gundrißbezogen".
#include "app/loads/dialogs/loaddlg.h"

class CUniformLoadDlg : public CBeamLoadDlg {
    DECLARE_DYNAMIC(CUniformLoadDlg)
public:
    explicit CUniformLoadDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dValue = 0.0;    // kN/m
    int m_nProjection = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDirectionPart(BOOL global) override;
};
