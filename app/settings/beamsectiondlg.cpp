/*
 * Edits section and material values of a beam as copies, so the beam changes only when the caller
 * hands it to ApplyToBeam. SetFromBeam fills the members, the dialog's data exchange moves them to
 * and from the fields, and choosing a preset overwrites E alone. The presets are owned by
 * m_materials, while the combo box holds bare pointers to them.
 */
#include "app/settings/beamsectiondlg.h"

#include "app/results/chartsheet.h"
#include "app/settings/settingsres.h"
#include "model/wgvbalken.h"
#include "model/wgvmaterial.h"
#include "ui/commdlg.h"

BEGIN_MESSAGE_MAP(CBeamSectionDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_SECTION_MATERIAL, OnMaterialChange)
END_MESSAGE_MAP()

CBeamSectionDlg::CBeamSectionDlg(CWnd* pParent) : CDialog(IDD_BEAM_SECTION, pParent) {}

// Defined here because destroying the unique_ptr elements needs the complete CWgvMaterial, which
// the header only declares.
CBeamSectionDlg::~CBeamSectionDlg() = default;

void CBeamSectionDlg::SetFromBeam(const CWgvBalken& beam)
{
    m_dA = beam.GetA();
    m_dIy = beam.GetIy();
    m_dIz = beam.GetIz();
    m_dE = beam.GetE();
    m_dAlphaT = beam.GetAlphaT();
}

void CBeamSectionDlg::ApplyToBeam(CWgvBalken& beam) const
{
    beam.SetA(m_dA);
    beam.SetIy(m_dIy);
    beam.SetIz(m_dIz);
    beam.SetE(m_dE);
    beam.SetAlphaT(m_dAlphaT);
}

BOOL CBeamSectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Emptied first so that opening the same dialog object again does not double the presets.
    m_materials.clear();
    m_materials.push_back(std::make_unique<CWgvMaterial>("B25", 30000.0));
    m_materials.push_back(std::make_unique<CWgvMaterial>("B35", 32000.0));
    m_materials.push_back(std::make_unique<CWgvMaterial>("St-52", 210000.0));
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_MATERIAL));
    for (auto& m : m_materials) {
        const int i = combo->AddString(m->GetMaterialName());
        combo->SetItemDataPtr(i, m.get());
    }
    // No preset starts selected, so the E taken from the beam stands until the user picks one.
    combo->SetCurSel(-1);
    return TRUE;
}

void CBeamSectionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SECTION_A, m_dA);
    DDX_Text(pDX, IDC_SECTION_IY, m_dIy);
    DDX_Text(pDX, IDC_SECTION_IZ, m_dIz);
    DDX_Text(pDX, IDC_SECTION_E, m_dE);
    DDX_Text(pDX, IDC_SECTION_ALPHAT, m_dAlphaT);
    DDX_CBString(pDX, IDC_SECTION_MATERIAL, m_strMaterial);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The solver divides by A, Iy and E; Iz and alphaT may be 0.
    struct Check {
        UINT id;
        double value;
        bool zeroAllowed;
        const char* text;
    };
    const Check checks[] = {{IDC_SECTION_A, m_dA, false, kValueAboveZero},
                            {IDC_SECTION_IY, m_dIy, false, kValueAboveZero},
                            {IDC_SECTION_IZ, m_dIz, true, "Der Wert darf nicht kleiner als 0 sein!"},
                            {IDC_SECTION_E, m_dE, false, kValueAboveZero},
                            {IDC_SECTION_ALPHAT, m_dAlphaT, true, "Der Wert darf nicht kleiner als 0 sein!"}};
    // Written as negated comparisons so that NaN is refused too. Fail throws, so the first bad
    // field ends the loop, with the focus set there.
    for (const Check& c : checks)
        if (c.zeroAllowed ? !(c.value >= 0.0) : !(c.value > 0.0)) {
            pDX->PrepareEditCtrl(static_cast<int>(c.id));
            AfxMessageBox(c.text, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
}

void CBeamSectionDlg::OnMaterialChange()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_MATERIAL));
    const int i = combo->GetCurSel();
    auto* material = i >= 0 ? static_cast<CWgvMaterial*>(combo->GetItemDataPtr(i)) : nullptr;
    if (!material)
        return;
    // The values typed so far stay; only E comes from the material.
    if (!UpdateData(TRUE))
        return;
    m_dE = material->GetE();
    // The combo's edit text may still be the old one during this notification, so the name is set
    // here before the fields are rewritten.
    m_strMaterial = material->GetMaterialName();
    UpdateData(FALSE);
}

void CBeamSectionDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_materials.clear();
}
