#pragma once
// Iy, A and E of a beam on sliders between a minimum and a maximum; the
// live results follow every move.
#include "ui/dialog.h"

#include <functional>

class CWgvSystem;
class CWgvBalken;
class CDocument;

class CBeamSliderDlg : public CDialog {
public:
    CBeamSliderDlg(CWgvSystem* pSystem, CWgvBalken* pBeam, CWnd* pParent = nullptr);

    // Index 0 Iy, 1 A, 2 E.
    double m_dValue[3] = {0.0, 0.0, 0.0};
    double m_dMax[3] = {0.0, 0.0, 0.0};
    double m_dMin[3] = {0.0, 0.0, 0.0};

    // The tool's refresh of its live results, and the document a change
    // marks modified (both may be left empty).
    std::function<void()> m_fnUpdateResults;
    CDocument* m_pDocument = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void UpdateResults();

    CWgvSystem* m_pSystem;
    CWgvBalken* m_pBeam;
    DECLARE_MESSAGE_MAP()
};
