#pragma once
// Two pages of the structure view's property sheet; they carry values only.
#include "ui/dialog.h"

class CPropViewScale : public CPropertyPage {
public:
    CPropViewScale();
    double m_dFactor = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDataTipsPage : public CPropertyPage {
public:
    CDataTipsPage();
    int m_nBeams = 0;
    int m_nNodes = 0; // its box is not shown
    int m_nResults = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
