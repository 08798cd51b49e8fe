#pragma once
// "Einzellast(en) definieren": point loads on a beam (one at a distance, one
// in the middle or at a relative position, two or n at the inner points of
// equal parts) and, in nodal mode, the load at a node.
#include "app/loads/dialogs/loaddlg.h"

class CPointLoadDlg : public CBeamLoadDlg {
    DECLARE_DYNAMIC(CPointLoadDlg)
public:
    explicit CPointLoadDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Position choices in the order of the radios.
    enum { kOne = 0, kMiddle = 1, kXi = 2, kTwo = 3, kN = 4 };

    BOOL m_bNodal = FALSE;
    double m_dValue = 0.0;    // kN or kNm
    int m_nType = 0;          // 0 "Kraft", 1 "Moment"
    int m_nPosition = kOne;   // -1 none
    double m_dDistance = 0.0; // m
    double m_dXi = 0.0;
    int m_nCount = 1;
    // Length of the beam the load sits on, 0 when unknown.
    double m_dBeamLength = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPositionRadio(UINT id);
    void OnForce();
    void OnMoment();
    // The grid's accept button: the current cell times the factor is the value.
    void OnTakeValue();
    void EnableDirection(BOOL on);

    DECLARE_MESSAGE_MAP()
};
