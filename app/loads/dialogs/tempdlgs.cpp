/*
 * Lets the user enter or edit the two temperature loads of a beam. Both dialogs take the same
 * path: OnInitDialog copies an edited load's values into the members, DoDataExchange moves them to
 * and from the fields, and OnOK writes them back to the load. With no load in m_pLoad, OnOK
 * creates one from the members instead.
 */
#include "app/loads/dialogs/tempdlgs.h"

#include "app/loads/dialogs/loadchecks.h"
#include "app/loads/loadids.h"
#include "model/wgvlasttemp.h"

IMPLEMENT_DYNAMIC(CTempLoadDlg, CLoadDlgBase)
IMPLEMENT_DYNAMIC(CTempDiffDlg, CLoadDlgBase)

CTempLoadDlg::CTempLoadDlg(CWnd* pParent) : CLoadDlgBase(IDD_TEMP_LOAD, pParent) {}

BOOL CTempLoadDlg::OnInitDialog()
{
    // Done before the base call, because MFC's OnInitDialog makes the first transfer from members
    // to fields.
    if (auto* load = dynamic_cast<CWgvTemperaturlast*>(m_pLoad))
        m_dT = load->GetT();
    return CLoadDlgBase::OnInitDialog();
}

void CTempLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CLoadDlgBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEMP, m_dT);
}

void CTempLoadDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (auto* load = dynamic_cast<CWgvTemperaturlast*>(m_pLoad)) {
        ApplyDesignation();
        load->SetT(m_dT);
    } else if (!m_pLoad) {
        // The constructor takes the designation, so ApplyDesignation is needed only for an edited
        // load.
        TakeNew(new CWgvTemperaturlast(m_strDesignation, m_dT));
    }
    EndDialog(IDOK);
}

CTempDiffDlg::CTempDiffDlg(CWnd* pParent) : CLoadDlgBase(IDD_TEMP_DIFF, pParent) {}

BOOL CTempDiffDlg::OnInitDialog()
{
    if (auto* load = dynamic_cast<CWgvTemperaturdifferenz*>(m_pLoad)) {
        m_dTop = load->GetTop();
        m_dBottom = load->GetBottom();
        m_dHeight = load->GetHeight();
    }
    return CLoadDlgBase::OnInitDialog();
}

void CTempDiffDlg::DoDataExchange(CDataExchange* pDX)
{
    CLoadDlgBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEMP_TOP, m_dTop);
    DDX_Text(pDX, IDC_TEMP_BOTTOM, m_dBottom);
    DDX_Text(pDX, IDC_TEMP_HEIGHT, m_dHeight);
}

void CTempDiffDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Zero is refused as well as a negative height: 0 and -20 fail, 0.5 passes.
    if (m_dHeight <= 0.0)
        return Refuse(kHeightMessage, IDC_TEMP_HEIGHT);
    if (auto* load = dynamic_cast<CWgvTemperaturdifferenz*>(m_pLoad)) {
        ApplyDesignation();
        load->SetTemperatures(m_dTop, m_dBottom, m_dHeight);
    } else if (!m_pLoad) {
        TakeNew(new CWgvTemperaturdifferenz(m_strDesignation, m_dTop, m_dBottom, m_dHeight));
    }
    EndDialog(IDOK);
}
