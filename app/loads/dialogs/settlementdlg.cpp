/*
 * Shows the support settlements of a beam's ends A and B and writes them back to the load, or
 * creates a new one on OK. Members are filled from the load before the base class copies them to
 * the controls, and UpdateData returns them in OnOK.
 */
#include "app/loads/dialogs/settlementdlg.h"

#include "app/loads/loadids.h"
#include "model/wgvlasttemp.h"

IMPLEMENT_DYNAMIC(CSettlementDlg, CLoadDlgBase)

CSettlementDlg::CSettlementDlg(CWnd* pParent) : CLoadDlgBase(IDD_SETTLEMENT, pParent) {}

BOOL CSettlementDlg::OnInitDialog()
{
    if (auto* load = dynamic_cast<CWgvStuetzensenkung*>(m_pLoad)) {
        m_dUA = load->GetUA();
        m_dWA = load->GetWA();
        m_dPhiA = load->GetPhiA();
        m_dUB = load->GetUB();
        m_dWB = load->GetWB();
        m_dPhiB = load->GetPhiB();
        m_nReference = load->IsGlobal() ? 0 : 1;
    }
    CLoadDlgBase::OnInitDialog();
    // The two W values stay editable; the locked fields still take part in the exchange, so their
    // stored values survive an edit.
    Enable({IDC_SETTLE_UA, IDC_SETTLE_UB, IDC_SETTLE_PHIA, IDC_SETTLE_PHIB, IDC_SETTLE_GLOBAL, IDC_SETTLE_LOCAL},
           FALSE);
    return TRUE;
}

void CSettlementDlg::DoDataExchange(CDataExchange* pDX)
{
    CLoadDlgBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SETTLE_UA, m_dUA);
    DDX_Text(pDX, IDC_SETTLE_WA, m_dWA);
    DDX_Text(pDX, IDC_SETTLE_PHIA, m_dPhiA);
    DDX_Text(pDX, IDC_SETTLE_UB, m_dUB);
    DDX_Text(pDX, IDC_SETTLE_WB, m_dWB);
    DDX_Text(pDX, IDC_SETTLE_PHIB, m_dPhiB);
    DDX_Radio(pDX, IDC_SETTLE_GLOBAL, m_nReference);
}

void CSettlementDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The radio index is the reverse of the load's flag: button 0 is global and stores 1.
    const int global = m_nReference == 0 ? 1 : 0;
    if (auto* load = dynamic_cast<CWgvStuetzensenkung*>(m_pLoad)) {
        ApplyDesignation();
        // The arguments run in pairs A, B, starting with the rotations, unlike the order of the
        // fields in the exchange.
        load->SetSettlement(m_dPhiA, m_dPhiB, m_dUA, m_dUB, m_dWA, m_dWB);
        load->SetGlobal(global);
    } else if (!m_pLoad) {
        TakeNew(new CWgvStuetzensenkung(m_strDesignation, m_dPhiA, m_dPhiB, m_dUA, m_dUB, m_dWA, m_dWB, global));
    }
    EndDialog(IDOK);
}
