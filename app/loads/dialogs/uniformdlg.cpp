/*
 * Edits or creates a uniform load; the check box for the projection is open only while the
 * direction is a global one, which OnInitDialog sets up from the load and OnDirectionPart keeps up
 * to date.
 */
#include "app/loads/dialogs/uniformdlg.h"

#include "app/loads/loadids.h"
#include "model/wgvlastlinie.h"

IMPLEMENT_DYNAMIC(CUniformLoadDlg, CBeamLoadDlg)

CUniformLoadDlg::CUniformLoadDlg(CWnd* pParent) : CBeamLoadDlg(IDD_UNIFORM_LOAD, pParent) {}

BOOL CUniformLoadDlg::OnInitDialog()
{
    // Kept beyond the copying, since the check box below also depends on it: without a load it
    // starts disabled.
    auto* load = dynamic_cast<CWgvGleichlast*>(m_pLoad);
    if (load) {
        m_dValue = load->GetValue();
        m_nProjection = load->GetProjection();
    }
    CBeamLoadDlg::OnInitDialog();
    // The projection only means something for a load given globally.
    Enable(IDC_PROJECTION, load && load->IsGlobal());
    return TRUE;
}

void CUniformLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CBeamLoadDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_dValue);
    DDX_Check(pDX, IDC_PROJECTION, m_nProjection);
}

void CUniformLoadDlg::OnDirectionPart(BOOL global) { Enable(IDC_PROJECTION, global); }

void CUniformLoadDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Creation comes first, as the direction, the value and the projection are all written through
    // m_pLoad.
    if (!m_pLoad)
        TakeNew(new CWgvGleichlast);
    ApplyDesignation();
    ApplyDirection();
    if (auto* load = dynamic_cast<CWgvGleichlast*>(m_pLoad)) {
        load->SetLoadValue(m_dValue);
        load->SetProjection(m_nProjection);
    }
    EndDialog(IDOK);
}
