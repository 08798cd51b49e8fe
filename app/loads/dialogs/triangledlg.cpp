/*
 * Edits or creates a triangular load whose peak position is held by one of two classes:
 * CWgvDreiecklast keeps a distance, CWgvDreiecklastXi a relative position, with the middle as 0.5.
 * OnInitDialog derives the position choice from the class of the load, and OnOK picks the class of
 * a new load from the choice. An edited load keeps its class, so the radios that would need the
 * other one are disabled.
 */
#include "app/loads/dialogs/triangledlg.h"

#include "app/loads/dialogs/loadchecks.h"
#include "app/loads/loadids.h"
#include "model/wgvlastlinie.h"

IMPLEMENT_DYNAMIC(CTriangleLoadDlg, CBeamLoadDlg)

BEGIN_MESSAGE_MAP(CTriangleLoadDlg, CBeamLoadDlg)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_POS_MIDDLE, IDC_POS_XI, OnPositionRadio)
END_MESSAGE_MAP()

CTriangleLoadDlg::CTriangleLoadDlg(CWnd* pParent) : CBeamLoadDlg(IDD_TRIANGLE_LOAD, pParent) {}

BOOL CTriangleLoadDlg::OnInitDialog()
{
    auto* tri = dynamic_cast<CWgvDreiecklast*>(m_pLoad);
    auto* triXi = dynamic_cast<CWgvDreiecklastXi*>(m_pLoad);
    if (tri) {
        m_dValue = tri->GetValue();
        if (triXi) {
            m_dXi = triXi->GetXi();
            // An Xi of exactly 0.5 is shown as the middle: 0.25 gives position 2, 0.5 gives
            // position 0.
            m_nPosition = m_dXi != 0.5 ? 2 : 0;
        } else {
            m_dDistance = tri->GetA();
            m_nPosition = 1;
        }
    }
    CBeamLoadDlg::OnInitDialog();
    LockPerpendicular();
    Enable({IDC_DISTANCE, IDC_XI}, FALSE);
    // The class decides which positions an edited load can take.
    if (triXi) {
        Enable({IDC_POS_DISTANCE, IDC_DISTANCE}, FALSE);
        Enable(IDC_XI, m_nPosition == 2);
    } else if (tri) {
        Enable({IDC_POS_MIDDLE, IDC_POS_XI, IDC_XI}, FALSE);
        Enable(IDC_DISTANCE, TRUE);
    }
    // The ids are consecutive and in the order of m_nPosition, so position 2 gives 1194 + 2 =
    // 1196, the Xi radio. DoDataExchange subtracts the same base to get back.
    Choose({IDC_POS_MIDDLE, IDC_POS_DISTANCE, IDC_POS_XI}, IDC_POS_MIDDLE + static_cast<UINT>(m_nPosition));
    return TRUE;
}

void CTriangleLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CBeamLoadDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_dValue);
    DDX_Text(pDX, IDC_DISTANCE, m_dDistance);
    DDX_Text(pDX, IDC_XI, m_dXi);
    if (pDX->m_bSaveAndValidate) {
        const UINT c = Chosen({IDC_POS_MIDDLE, IDC_POS_DISTANCE, IDC_POS_XI});
        m_nPosition = c ? static_cast<int>(c - IDC_POS_MIDDLE) : 0;
    }
}

void CTriangleLoadDlg::OnPositionRadio(UINT id)
{
    Enable(IDC_DISTANCE, id == IDC_POS_DISTANCE);
    Enable(IDC_XI, id == IDC_POS_XI);
}

void CTriangleLoadDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Only the field of the chosen position is checked for its range; the other one merely has to
    // pass UpdateData.
    if (m_nPosition == 1 && !DistanceOnBeam(m_dDistance, m_dBeamLength))
        return Refuse(kDistanceMessage, IDC_DISTANCE);
    if (m_nPosition == 2 && !XiOnBeam(m_dXi))
        return Refuse(kXiMessage, IDC_XI);
    if (m_nPosition == 1) {
        if (!m_pLoad)
            TakeNew(new CWgvDreiecklast);
        if (auto* tri = dynamic_cast<CWgvDreiecklast*>(m_pLoad))
            tri->SetA(m_dDistance);
    } else {
        if (!m_pLoad)
            TakeNew(new CWgvDreiecklastXi);
        if (auto* triXi = dynamic_cast<CWgvDreiecklastXi*>(m_pLoad))
            triXi->SetXi(m_nPosition == 2 ? m_dXi : 0.5);
    }
    ApplyDesignation();
    if (auto* tri = dynamic_cast<CWgvDreiecklast*>(m_pLoad))
        tri->SetLoadValue(m_dValue);
    ApplyDirection();
    EndDialog(IDOK);
}
