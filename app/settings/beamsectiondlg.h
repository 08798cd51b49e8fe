#pragma once
// Section and material values of beams in one step, with three preset
// materials that set E.
#include "ui/dialog.h"

#include <memory>
#include <vector>

class CWgvMaterial;
class CWgvBalken;

class CBeamSectionDlg : public CDialog {
public:
    explicit CBeamSectionDlg(CWnd* pParent = nullptr);
    ~CBeamSectionDlg() override;

    double m_dA = 0.0;      // cm²
    double m_dIy = 0.0;     // cm⁴
    double m_dIz = 0.0;     // cm⁴
    double m_dE = 0.0;      // MN/m²
    double m_dAlphaT = 0.0;
    CString m_strMaterial;

    // The five values from a beam, and back to one.
    void SetFromBeam(const CWgvBalken& beam);
    void ApplyToBeam(CWgvBalken& beam) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMaterialChange();
    void OnDestroy() override;

    // The presets live while the dialog is open; no model object keeps them.
    std::vector<std::unique_ptr<CWgvMaterial>> m_materials;
    DECLARE_MESSAGE_MAP()
};
