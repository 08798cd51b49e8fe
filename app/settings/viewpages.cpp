/*
 * Moves the values of two property pages to and from their controls.
 */
#include "app/settings/viewpages.h"

#include "app/results/chartsheet.h"
#include "app/settings/settingsres.h"
#include "ui/commdlg.h"

CPropViewScale::CPropViewScale() : CPropertyPage(IDD_VIEW_SCALE) {}

void CPropViewScale::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VIEW_FACTOR, m_dFactor);
    // Checked on saving only, so the initial factor of 0.0 can still be shown.
    if (pDX->m_bSaveAndValidate && !(m_dFactor > 0.0)) {
        AfxMessageBox(kValueAboveZero, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

CDataTipsPage::CDataTipsPage() : CPropertyPage(IDD_DATA_TIPS) {}

void CDataTipsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TIPS_BEAMS, m_nBeams);
    DDX_Check(pDX, IDC_TIPS_RESULTS, m_nResults);
    // The hidden box is exchanged as well, so m_nNodes keeps its value.
    DDX_Check(pDX, IDC_TIPS_NODES, m_nNodes);
}
