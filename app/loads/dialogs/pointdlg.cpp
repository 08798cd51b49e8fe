/*
 * Edits or creates a point load on a beam or at a node. OnInitDialog derives value, type and
 * position from the load's class and locks the choices that class cannot hold; OnOK checks the
 * chosen position, creates the matching class if no load was set, and writes the fields back. The
 * position choice decides the class: a distance, a relative position or a count each has its own.
 * In nodal mode the position is ignored and the direction of a new load starts as global vertical.
 */
#include "app/loads/dialogs/pointdlg.h"

#include "app/loads/dialogs/loadchecks.h"
#include "app/loads/loadids.h"
#include "model/wgvlastpunkt.h"
#include "ui/dialog.h"

IMPLEMENT_DYNAMIC(CPointLoadDlg, CBeamLoadDlg)

namespace {
// The radio of each position choice, in the order of the choices.
const UINT kPositionIds[] = {IDC_POS_ONE, IDC_POS_MIDDLE, IDC_POS_POINT_XI, IDC_POS_DISTANCE, IDC_POS_XI};
} // namespace

// The same ids as kPositionIds, as a braced list because Enable and Choose take an
// initializer_list, which an array does not convert to. Change both together.
#define POINT_POSITIONS {IDC_POS_ONE, IDC_POS_MIDDLE, IDC_POS_POINT_XI, IDC_POS_DISTANCE, IDC_POS_XI}

BEGIN_MESSAGE_MAP(CPointLoadDlg, CBeamLoadDlg)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_POS_MIDDLE, IDC_POS_POINT_XI, OnPositionRadio)
    ON_BN_CLICKED(IDC_FORCE, OnForce)
    ON_BN_CLICKED(IDC_MOMENT, OnMoment)
    ON_BN_CLICKED(ID_UPDATE_ACCEPT, OnTakeValue)
END_MESSAGE_MAP()

CPointLoadDlg::CPointLoadDlg(CWnd* pParent) : CBeamLoadDlg(IDD_POINT_LOAD, pParent) {}

BOOL CPointLoadDlg::OnInitDialog()
{
    // Each cast gives null when the load is of another class or there is none, and the branches
    // below rely on that.
    auto* point = dynamic_cast<CWgvEinzellast*>(m_pLoad);
    auto* nodal = dynamic_cast<CWgvKnotenlast*>(m_pLoad);
    auto* pointXi = dynamic_cast<CWgvEinzellastXi*>(m_pLoad);
    auto* pointN = dynamic_cast<CWgvEinzellastN*>(m_pLoad);
    if (m_pLoad) {
        m_dValue = point ? point->GetValue() : nodal ? nodal->GetValue() : 0.0;
        m_nType = m_pLoad->IsForce() ? 0 : 1;
    }
    // Derived classes first: both ξ and N loads are point loads too.
    if (!m_bNodal) {
        if (pointXi) {
            m_dXi = pointXi->GetXi();
            // The exact comparison works because OnOK stores the literal 0.5 for the middle. A
            // load at 0.4 opens as kXi with 0.4 in the field, one at 0.5 as kMiddle.
            m_nPosition = m_dXi != 0.5 ? kXi : kMiddle;
        } else if (pointN) {
            m_nCount = pointN->GetN();
            // A count of 2 has its own button, so 2 typed under kN comes back as kTwo when the
            // load is opened again; 3 comes back as kN.
            m_nPosition = m_nCount == 2 ? kTwo : kN;
        } else if (point) {
            m_dDistance = point->GetA();
            m_nPosition = kOne;
        }
    }
    // The base call copies the members into the edit fields, so the load is read before it; the
    // radios are checked afterwards, since the exchange does not set them.
    CBeamLoadDlg::OnInitDialog();
    Choose({IDC_FORCE, IDC_MOMENT}, m_nType == 1 ? IDC_MOMENT : IDC_FORCE);
    SetDlgItemText(IDC_UNIT, m_nType == 1 ? "KNm" : "KN");
    // An existing load keeps its type: the button of the other one is disabled.
    if (m_pLoad) {
        if (m_nType == 0)
            Enable(IDC_MOMENT, FALSE);
        else
            Enable(IDC_FORCE, FALSE);
    }
    if (m_bNodal) {
        SetWindowText("Definition einer Knotenlast");
        Enable({IDC_LOCAL_VERTICAL, IDC_LOCAL_HORIZONTAL, IDC_LOCAL_FREE, IDC_DISTANCE, IDC_XI, IDC_VALUE2}, FALSE);
        Enable(POINT_POSITIONS, FALSE);
        Choose(POINT_POSITIONS, 0);
        m_nPosition = -1;
        // The base class has just chosen local vertical for a new load, but the local radios are
        // disabled here, so the choice is moved to the global group and shown again.
        if (!m_pLoad) {
            m_nLocal = -1;
            m_nGlobal = 0;
            ShowDirection();
        }
        return TRUE;
    }
    Enable({IDC_VALUE2, IDC_DISTANCE, IDC_XI}, FALSE);
    if (m_nType == 1)
        EnableDirection(FALSE);
    // OnOK writes into the existing object and cannot change its class, so positions that need
    // another class are disabled. A load with n points may switch between two and n, one at a
    // relative position between the middle and a free value.
    if (pointXi) {
        Enable({IDC_POS_DISTANCE, IDC_POS_XI, IDC_POS_ONE}, FALSE);
        Enable(IDC_XI, m_nPosition == kXi);
    } else if (pointN) {
        Enable({IDC_POS_MIDDLE, IDC_POS_ONE, IDC_POS_POINT_XI}, FALSE);
        Enable(IDC_VALUE2, m_nPosition == kN);
    } else if (point) {
        Enable({IDC_POS_MIDDLE, IDC_POS_DISTANCE, IDC_POS_XI, IDC_POS_POINT_XI}, FALSE);
        Enable(IDC_DISTANCE, TRUE);
    }
    // m_nPosition indexes the table directly, so the enum and kPositionIds must keep the same
    // order.
    Choose(POINT_POSITIONS, m_nPosition >= 0 ? kPositionIds[m_nPosition] : 0);
    return TRUE;
}

void CPointLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CBeamLoadDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_dValue);
    DDX_Text(pDX, IDC_DISTANCE, m_dDistance);
    DDX_Text(pDX, IDC_XI, m_dXi);
    DDX_Text(pDX, IDC_VALUE2, m_nCount);
    if (pDX->m_bSaveAndValidate) {
        m_nType = IsDlgButtonChecked(IDC_MOMENT) == BST_CHECKED ? 1 : 0;
        // Rebuilt from the radios on each save; -1 remains when none is checked, as in nodal mode,
        // and OnOK refuses that for a beam load.
        m_nPosition = -1;
        for (int i = 0; i < 5; ++i)
            if (IsDlgButtonChecked(static_cast<int>(kPositionIds[i])) == BST_CHECKED)
                m_nPosition = i;
    }
}

void CPointLoadDlg::OnPositionRadio(UINT id)
{
    // Each position enables the one field it needs; the middle and the pair of loads need none.
    Enable(IDC_DISTANCE, id == IDC_POS_ONE);
    Enable(IDC_XI, id == IDC_POS_POINT_XI);
    Enable(IDC_VALUE2, id == IDC_POS_XI);
}

void CPointLoadDlg::EnableDirection(BOOL on)
{
    Enable({IDC_DIRECTION_GROUP, IDC_GLOBAL_GROUP, IDC_LOCAL_GROUP, IDC_LOCAL_VERTICAL, IDC_LOCAL_HORIZONTAL,
            IDC_LOCAL_FREE, IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE, IDC_LOCAL_ANGLE,
            IDC_GLOBAL_ANGLE},
           on);
}

void CPointLoadDlg::OnForce()
{
    EnableDirection(TRUE);
    SetDlgItemText(IDC_UNIT, "KN");
}

void CPointLoadDlg::OnMoment()
{
    // The direction controls are disabled for a moment, yet their checked state stays and OnOK
    // still stores it.
    EnableDirection(FALSE);
    SetDlgItemText(IDC_UNIT, "KNm");
}

void CPointLoadDlg::OnTakeValue()
{
    CGridCtrl* grid = GetGrid();
    // Both the grid and the factor field are needed; without either the button does nothing.
    if (!grid || !m_pFactor)
        return;
    double cell = 0.0, factor = 0.0;
    CString text;
    m_pFactor->GetWindowText(text);
    // A cell or factor that is no number takes nothing.
    if (!grid->GetValue(grid->GetRow(), grid->GetCol(), cell) || !AfxParseDouble(text, factor))
        return;
    // A cell of 2.5 and a factor of 4 put 10 into the value field. The field is then locked
    // against typing, but UpdateData still reads its text.
    SetDlgItemText(IDC_VALUE, AfxFormatDouble(cell * factor));
    Enable(IDC_VALUE, FALSE);
}

void CPointLoadDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_bNodal) {
        // All checks come before a load is created or changed, so a refused entry leaves the load
        // as it was and the dialog open.
        switch (m_nPosition) {
        case kOne:
            // On a beam of length 6 a distance of 6.5 is refused and 6 is accepted; with length 0
            // both pass.
            if (!DistanceOnBeam(m_dDistance, m_dBeamLength))
                return Refuse(kDistanceMessage, IDC_DISTANCE);
            break;
        case kXi:
            if (!XiOnBeam(m_dXi))
                return Refuse(kXiMessage, IDC_XI);
            break;
        case kN:
            if (m_nCount < 1)
                return Refuse(kCountMessage, IDC_VALUE2);
            break;
        case kMiddle:
        case kTwo:
            break;
        default:
            return Refuse("Bitte Laststellung angeben", IDC_POS_ONE);
        }
        if (m_nPosition == kOne) {
            // Creation happens once: on an existing load the cast below finds the class that the
            // enabled positions allow.
            if (!m_pLoad)
                TakeNew(new CWgvEinzellast);
            if (auto* p = dynamic_cast<CWgvEinzellast*>(m_pLoad))
                p->SetA(m_dDistance);
        } else if (m_nPosition == kMiddle || m_nPosition == kXi) {
            if (!m_pLoad)
                TakeNew(new CWgvEinzellastXi);
            // The middle is stored as a plain relative position of 0.5, which OnInitDialog
            // recognises again.
            if (auto* p = dynamic_cast<CWgvEinzellastXi*>(m_pLoad))
                p->SetXi(m_nPosition == kMiddle ? 0.5 : m_dXi);
        } else {
            if (!m_pLoad)
                TakeNew(new CWgvEinzellastN);
            if (auto* p = dynamic_cast<CWgvEinzellastN*>(m_pLoad))
                p->SetN(m_nPosition == kTwo ? 2 : m_nCount);
        }
    } else if (!m_pLoad) {
        TakeNew(new CWgvKnotenlast);
    }
    ApplyDesignation();
    // The cast to the base point class covers the relative and n-point loads too; a nodal load
    // takes the other branch.
    if (auto* p = dynamic_cast<CWgvEinzellast*>(m_pLoad))
        p->SetValue(m_dValue, 1);
    else if (auto* n = dynamic_cast<CWgvKnotenlast*>(m_pLoad))
        n->SetValue(m_dValue);
    ApplyDirection();
    // The load's kind runs opposite to the dialog's type: a force is type 0 and kind 1, a moment
    // type 1 and kind 0.
    if (m_pLoad)
        m_pLoad->SetKind(m_nType == 1 ? 0 : 1);
    EndDialog(IDOK);
}
