/*
 * Edits the stiffness of a node's two displacements and its rotation, each through a pair of radio
 * buttons and an edit field. Clicking a radio sets the choice and value members and the field
 * together, without reading the other groups. OnOK then reads everything back, checks the values
 * and asks for confirmation when no freedom is held.
 */
#include "app/settings/nodedofdlg.h"

#include "app/settings/settingsres.h"
#include "ui/commdlg.h"

#include <cmath>

namespace {
struct Freedom {
    UINT fixed, value, edit;
};
const Freedom kFreedoms[] = {{IDC_DOF_X_FIXED, IDC_DOF_X_VALUE, IDC_DOF_CX},
                             {IDC_DOF_Y_FIXED, IDC_DOF_Y_VALUE, IDC_DOF_CY},
                             {IDC_DOF_RZ_FIXED, IDC_DOF_RZ_VALUE, IDC_DOF_RZ}};
} // namespace

BEGIN_MESSAGE_MAP(CNodeDofDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DOF_X_FIXED, IDC_DOF_RZ_VALUE, OnFixed)
END_MESSAGE_MAP()

CNodeDofDlg::CNodeDofDlg(CWnd* pParent) : CDialog(IDD_NODE_DOF, pParent) {}

void CNodeDofDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DOF_X_FIXED, m_nX);
    DDX_Radio(pDX, IDC_DOF_Y_FIXED, m_nY);
    DDX_Radio(pDX, IDC_DOF_RZ_FIXED, m_nRz);
    DDX_Text(pDX, IDC_DOF_CX, m_dCx);
    DDX_Text(pDX, IDC_DOF_CY, m_dCy);
    DDX_Text(pDX, IDC_DOF_RZ, m_dRz);
}

// The radios of all three groups come here; the odd ids are the value radios.
void CNodeDofDlg::OnFixed(UINT id)
{
    // Counted from the first id, each group takes two ids: offset 3 is the value radio of y, and
    // offset 4 the fixed radio of the rotation, group 4 / 2 = 2.
    if ((id - IDC_DOF_X_FIXED) % 2 == 1) {
        OnValue(id);
        return;
    }
    const int g = static_cast<int>(id - IDC_DOF_X_FIXED) / 2;
    int* choice[] = {&m_nX, &m_nY, &m_nRz};
    double* value[] = {&m_dCx, &m_dCy, &m_dRz};
    *choice[g] = 0;
    *value[g] = -1.0;
    GetDlgItem(static_cast<int>(kFreedoms[g].edit))->EnableWindow(FALSE);
    SetDlgItemText(static_cast<int>(kFreedoms[g].edit), AfxFormatDouble(*value[g]));
}

void CNodeDofDlg::OnValue(UINT id)
{
    const int g = static_cast<int>(id - IDC_DOF_X_VALUE) / 2;
    int* choice[] = {&m_nX, &m_nY, &m_nRz};
    double* value[] = {&m_dCx, &m_dCy, &m_dRz};
    *choice[g] = 1;
    *value[g] = 0.0;
    GetDlgItem(static_cast<int>(kFreedoms[g].edit))->EnableWindow(TRUE);
    SetDlgItemText(static_cast<int>(kFreedoms[g].edit), AfxFormatDouble(*value[g]));
}

void CNodeDofDlg::OnOK()
{
    m_bFreeNode = FALSE;
    if (!UpdateData(TRUE))
        return;
    const double values[] = {m_dCx, m_dCy, m_dRz};
    // The solver takes -1 as rigid and adds anything else to its diagonal.
    for (double v : values)
        if (!(v == -1.0 || v >= 0.0)) {
            // Only exactly -1 passes below zero; -0.5 and NaN end up here and keep the dialog
            // open.
            AfxMessageBox("Eine Federsteifigkeit muß größer oder gleich 0 sein!", MB_ICONEXCLAMATION);
            return;
        }
    // One held freedom is enough to accept. Taking the magnitude lets the rigid -1 count as held,
    // while a spring of 0.000005 counts as free.
    for (double v : values)
        if (std::fabs(v) > 0.00001) {
            EndDialog(IDOK);
            return;
        }
    if (AfxMessageBox("Der Knoten besitzt keine\nFesthaltungen (freier Knoten)!\nWollen Sie das so?",
                      MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_bFreeNode = TRUE;
        EndDialog(IDCANCEL);
    }
}
