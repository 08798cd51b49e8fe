/*
 * Turns a line's two points into offsets, length and angle for the dialog, and edited offsets back
 * into an end point. The start point stays fixed, and OK takes the end point from dx and dy alone.
 * The node drag reaches the dialog through the hook set at the end.
 */
#include "app/tools/beams/valuecorrectiondlg.h"

#include "app/tools/beams/beamtoolres.h"
#include "app/tools/nodes/movenodetool.h"
#include "ui/commdlg.h"

#include <cmath>

CValueCorrectionDlg::CValueCorrectionDlg(CWnd* pParent) : CDialog(IDD_VALUE_CORRECTION, pParent)
{
    BeamToolsRegisterResources();
}

void CValueCorrectionDlg::Compute()
{
    // From (1, 2) to (4, 6) this gives dx 3, dy 4, length 5 and an angle of about 53.13 degrees.
    m_dDx = m_dEndX - m_dStartX;
    m_dDy = m_dEndY - m_dStartY;
    m_dLength = std::sqrt(m_dDx * m_dDx + m_dDy * m_dDy);
    // The arc tangent of the ratio: between -90 and 90 degrees.
    if (std::fabs(m_dDx) > 0.00001)
        m_dAngle = std::atan(m_dDy / m_dDx) * 45.0 / std::atan(1.0);
    else
        m_dAngle = m_dDy > 0.0 ? 90.0 : 270.0;
}

BOOL CValueCorrectionDlg::OnInitDialog()
{
    // The values must exist before the base class fills the controls through DoDataExchange.
    Compute();
    return CDialog::OnInitDialog();
}

void CValueCorrectionDlg::DoDataExchange(CDataExchange* pDX)
{
    // Length and angle are for information: shown rounded, read back as typed.
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_CORR_LENGTH, m_dLength);
        DDX_Text(pDX, IDC_CORR_ANGLE, m_dAngle);
    } else {
        CString text;
        text.Format("%.3f", m_dLength);
        SetDlgItemText(IDC_CORR_LENGTH, text);
        text.Format("%.3f", m_dAngle);
        SetDlgItemText(IDC_CORR_ANGLE, text);
    }
    DDX_Text(pDX, IDC_CORR_DX, m_dDx);
    DDX_Text(pDX, IDC_CORR_DY, m_dDy);
}

void CValueCorrectionDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // An infinite or NaN offset would carry over into the end point, so the dialog stays open.
    if (!std::isfinite(m_dDx) || !std::isfinite(m_dDy)) {
        AfxMessageBox("Bitte geben Sie für dx und dy Zahlen ein.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_dEndX = m_dStartX + m_dDx;
    m_dEndY = m_dStartY + m_dDy;
    EndDialog(IDOK);
}

void WgvConnectValueCorrection()
{
    WgvValueCorrection() = [](CWnd* parent, double sx, double sy, double& ex, double& ey) -> BOOL {
        CValueCorrectionDlg dlg(parent);
        dlg.m_dStartX = sx;
        dlg.m_dStartY = sy;
        dlg.m_dEndX = ex;
        dlg.m_dEndY = ey;
        // Without OK the caller's ex and ey keep their values.
        if (dlg.DoModal() != IDOK)
            return FALSE;
        ex = dlg.m_dEndX;
        ey = dlg.m_dEndY;
        return TRUE;
    };
}
