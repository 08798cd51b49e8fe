#pragma once
// "Trapezlast definieren": left and right value, always perpendicular to the beam.
#include "app/loads/dialogs/loaddlg.h"

class CTrapezLoadDlg : public CBeamLoadDlg {
    DECLARE_DYNAMIC(CTrapezLoadDlg)
public:
    explicit CTrapezLoadDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dLeft = 0.0;  // kN/m
    double m_dRight = 0.0; // kN/m

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
