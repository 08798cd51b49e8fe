/*
 * Turns slider moves into stiffness values and writes them straight to the beam, without waiting
 * for OK. A move reads the fields, checks the limits, interpolates the moved value, stores it in
 * the beam, invalidates the system's results and then calls the refresh callback. The group index
 * links the control table, the value and limit arrays and the beam's setters, so their order must
 * agree.
 */
#include "app/settings/beamsliderdlg.h"

#include "app/settings/settingsres.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "ui/commdlg.h"
#include "ui/docview.h"

namespace {
struct Group {
    UINT slider, value, max, min;
};
const Group kGroups[] = {{IDC_SLIDER_IY, IDC_SLIDER_IY_VALUE, IDC_SLIDER_IY_MAX, IDC_SLIDER_IY_MIN},
                         {IDC_SLIDER_A, IDC_SLIDER_A_VALUE, IDC_SLIDER_A_MAX, IDC_SLIDER_A_MIN},
                         {IDC_SLIDER_E, IDC_SLIDER_E_VALUE, IDC_SLIDER_E_MAX, IDC_SLIDER_E_MIN}};
} // namespace

BEGIN_MESSAGE_MAP(CBeamSliderDlg, CDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CBeamSliderDlg::CBeamSliderDlg(CWgvSystem* pSystem, CWgvBalken* pBeam, CWnd* pParent)
    : CDialog(IDD_BEAM_SLIDERS, pParent), m_pSystem(pSystem), m_pBeam(pBeam)
{
}

BOOL CBeamSliderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pBeam) {
        const double props[] = {m_pBeam->GetIy(), m_pBeam->GetA(), m_pBeam->GetE()};
        for (int g = 0; g < 3; ++g) {
            m_dValue[g] = props[g];
            // The limits follow from the current value: an Iy of 1000 gives a range from 100 to
            // 2000.
            m_dMax[g] = 2.0 * props[g];
            m_dMin[g] = 0.1 * props[g];
        }
    }
    for (const Group& g : kGroups)
        if (auto* s = static_cast<CSliderCtrl*>(GetDlgItem(static_cast<int>(g.slider)))) {
            s->SetRange(0, 100);
            s->SetTicFreq(10);
            s->SetPos(50);
        }
    UpdateData(FALSE);
    return TRUE;
}

void CBeamSliderDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int g = 0; g < 3; ++g) {
        DDX_Text(pDX, static_cast<int>(kGroups[g].value), m_dValue[g]);
        DDX_Text(pDX, static_cast<int>(kGroups[g].max), m_dMax[g]);
        DDX_Text(pDX, static_cast<int>(kGroups[g].min), m_dMin[g]);
    }
}

void CBeamSliderDlg::UpdateResults()
{
    if (m_fnUpdateResults)
        m_fnUpdateResults();
}

void CBeamSliderDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // A trackbar reports through WM_HSCROLL and arrives here typed as a scroll bar; only its
    // control id tells the group. A null pointer or a foreign id leaves moved at -1.
    auto* slider = reinterpret_cast<CWnd*>(pScrollBar);
    int moved = -1;
    for (int g = 0; g < 3 && slider; ++g)
        if (static_cast<UINT>(slider->GetDlgCtrlID()) == kGroups[g].slider)
            moved = g;
    if (moved < 0)
        return;
    UpdateResults();
    if (!UpdateData(TRUE))
        return;
    // The values must stay positive section values.
    for (int g = 0; g < 3; ++g)
        if (!(m_dMin[g] > 0.0) || !(m_dMin[g] < m_dMax[g])) {
            AfxMessageBox("Das Minimum muß größer als 0 und kleiner als das Maximum sein!", MB_ICONEXCLAMATION);
            return;
        }
    const int p = static_cast<CSliderCtrl*>(slider)->GetPos();
    // Position 0 to 100 is a percentage of the range: with limits 100 and 2000, position 25 gives
    // 100 + 1900 * 0.25 = 575.
    m_dValue[moved] = m_dMin[moved] + (m_dMax[moved] - m_dMin[moved]) * p * 0.01;
    UpdateData(FALSE);
    if (!m_pBeam)
        return;
    m_pBeam->SetIy(m_dValue[0]);
    m_pBeam->SetA(m_dValue[1]);
    m_pBeam->SetE(m_dValue[2]);
    // The results shown next must come from the new values.
    if (m_pSystem)
        m_pSystem->InvalidateResults();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(TRUE);
    UpdateResults();
}
