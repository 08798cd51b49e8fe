#pragma once
// "Temperaturlast definieren" (a uniform change in K) and "Temperaturdifferenz
// definieren" (top and bottom temperature and the beam's height).
#include "app/loads/dialogs/loaddlg.h"

class CTempLoadDlg : public CLoadDlgBase {
    DECLARE_DYNAMIC(CTempLoadDlg)
public:
    explicit CTempLoadDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dT = 0.0; // K, positive: warming

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CTempDiffDlg : public CLoadDlgBase {
    DECLARE_DYNAMIC(CTempDiffDlg)
public:
    explicit CTempDiffDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dTop = 0.0;    // °C
    double m_dBottom = 0.0; // °C
    double m_dHeight = 0.0; // cm

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
