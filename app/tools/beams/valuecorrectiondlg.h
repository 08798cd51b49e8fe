#pragma once
// Dialog 136 "Wertekorrektur": the end point of a line from a start point,
// corrected by its offsets dx and dy; length and angle are shown with them.
#include "ui/dialog.h"

class CValueCorrectionDlg : public CDialog {
public:
    explicit CValueCorrectionDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dStartX = 0.0;
    double m_dStartY = 0.0;
    double m_dEndX = 0.0;
    double m_dEndY = 0.0;

    double m_dLength = 0.0; // m
    double m_dDx = 0.0;     // m
    double m_dDy = 0.0;     // m
    double m_dAngle = 0.0;  // degrees

    // The four values from start and end point (done on opening).
    void Compute();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The node drag's correction of its end point goes through this dialog.
void WgvConnectValueCorrection();
