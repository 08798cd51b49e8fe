/*
 * Takes the arch's count, radius, rise and component choice from the user and closes with IDOK
 * once the count and the limits set by the calling tool hold; a refused value leaves the dialog
 * open.
 */
#include "app/tools/arches/arcdlg.h"

#include "app/tools/beams/beamtoolres.h"
#include "ui/commdlg.h"

#include <cmath>

CArcDlg::CArcDlg(CWnd* pParent) : CDialog(IDD_ARC, pParent) { BeamToolsRegisterResources(); }

void CArcDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ARC_COUNT, m_nCount);
    DDX_Text(pDX, IDC_ARC_RADIUS, m_dRadius);
    DDX_Text(pDX, IDC_ARC_RISE, m_dRise);
    DDX_Check(pDX, IDC_ARC_COMPONENT, m_bComponent);
}

void CArcDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Fewer than one beam or a radius below the rise gives no arc at all.
    if (m_nCount < 1) {
        AfxMessageBox("Die Anzahl der Balken muss mindestens 1 sein.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // isfinite also refuses infinity, which would pass the comparison.
    if (m_dMinRadius > 0.0 && !(std::isfinite(m_dRadius) && m_dRadius >= m_dMinRadius)) {
        CString text;
        text.Format("Der Radius muss mindestens so groß wie der Stich (%.2f m) sein.", m_dMinRadius);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // With limits 7 and 7.4, a radius of 7.2 passes the check above and stops here.
    if (m_dMeetRadius > 0.0 && m_dRadius < m_dMeetRadius) {
        CString text;
        text.Format("Mit diesem Radius überschneiden sich die beiden Bögen: der Radius muss mindestens %.2f m betragen.",
                    m_dMeetRadius);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
