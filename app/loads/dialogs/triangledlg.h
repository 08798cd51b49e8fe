#pragma once
// "Dreieckslast definieren": peak value and where the peak lies (middle, a
// distance from the start, or a relative position), perpendicular to the beam.
#include "app/loads/dialogs/loaddlg.h"

class CTriangleLoadDlg : public CBeamLoadDlg {
    DECLARE_DYNAMIC(CTriangleLoadDlg)
public:
    explicit CTriangleLoadDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dValue = 0.0;    // kN/m
    int m_nPosition = 0;      // 0 "mittig", 1 "Abstand", 2 "Xi ="
    double m_dDistance = 0.0; // m
    double m_dXi = 0.0;
    // Length of the beam the load sits on, 0 when unknown.
    double m_dBeamLength = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPositionRadio(UINT id);

    DECLARE_MESSAGE_MAP()
};
