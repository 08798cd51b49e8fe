#pragma once
// Dialog 155 "Kreisbogen erzeugen": how many straight beams an arch is made
// of, its radius and rise, and whether its beams form a new component.
#include "ui/dialog.h"

class CArcDlg : public CDialog {
public:
    explicit CArcDlg(CWnd* pParent = nullptr);
    void OnOK() override;

    int m_nCount = 8;
    double m_dRadius = 0.0; // m
    double m_dRise = 0.0;   // m
    int m_bComponent = 1;
    // The least radius OK accepts (the rise of a pointed arch); 0: any radius.
    double m_dMinRadius = 0.0;
    // Below this radius two arcs from the ends cross beyond the middle; 0: any.
    double m_dMeetRadius = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
