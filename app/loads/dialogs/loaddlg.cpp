/*
 * Shared steps of the load dialogs: copying a load's name and direction into members, showing
 * them, and writing them back. A derived OnOK calls UpdateData, checks its own fields, creates a
 * load through TakeNew if none was set, and then applies designation and direction to m_pLoad.
 * Direction is held as a choice in either the local or the global group, with free angles in
 * degrees, while the load stores radians and a global flag. CreateLoadDialog picks the dialog by
 * the load's runtime class.
 */
#include "app/loads/dialogs/loaddlg.h"

#include "app/loads/loadids.h"
#include "app/loads/dialogs/pointdlg.h"
#include "app/loads/dialogs/trapezdlg.h"
#include "app/loads/dialogs/triangledlg.h"
#include "app/loads/dialogs/uniformdlg.h"
#include "model/wgvlast.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "ui/commdlg.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CLoadDlgBase, CUpdateObjectDlg)
IMPLEMENT_DYNAMIC(CBeamLoadDlg, CLoadDlgBase)

namespace {
constexpr double kToDegrees = 57.29577951308232;
constexpr double kToRadians = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;
} // namespace

CLoadDlgBase::CLoadDlgBase(UINT nIDTemplate, CWnd* pParent) : CUpdateObjectDlg(nIDTemplate, pParent) {}

BOOL CLoadDlgBase::OnInitDialog()
{
    // Must precede the base call, whose data exchange copies m_strDesignation into the control.
    if (m_pLoad)
        m_strDesignation = m_pLoad->GetName();
    return CUpdateObjectDlg::OnInitDialog();
}

void CLoadDlgBase::DoDataExchange(CDataExchange* pDX)
{
    CUpdateObjectDlg::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_DESIGNATION, m_strDesignation);
}

void CLoadDlgBase::TakeNew(CWgvLast* load)
{
    // The flag tells the caller through IsNewLoad that it now owns the load; nothing here deletes
    // it if the caller drops it.
    m_pLoad = load;
    m_bMade = TRUE;
}

void CLoadDlgBase::ApplyDesignation()
{
    if (m_pLoad)
        m_pLoad->SetName(m_strDesignation);
}

void CLoadDlgBase::Enable(UINT id, BOOL on)
{
    // An id the dialog template lacks is skipped, so derived dialogs can pass shared id lists.
    if (CWnd* c = GetDlgItem(static_cast<int>(id)))
        c->EnableWindow(on);
}

void CLoadDlgBase::Enable(std::initializer_list<UINT> ids, BOOL on)
{
    for (UINT id : ids)
        Enable(id, on);
}

// Passing 0 clears the whole list, since no control in it has that id.
void CLoadDlgBase::Choose(std::initializer_list<UINT> ids, UINT chosen)
{
    for (UINT id : ids)
        CheckDlgButton(static_cast<int>(id), id == chosen ? BST_CHECKED : BST_UNCHECKED);
}

// The first checked id in list order wins; 0 means that none is checked.
UINT CLoadDlgBase::Chosen(std::initializer_list<UINT> ids) const
{
    for (UINT id : ids)
        if (IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED)
            return id;
    return 0;
}

void CLoadDlgBase::Refuse(const char* text, UINT focus)
{
    // The focus moves after the message box closes, so the user lands on the field to correct.
    AfxMessageBox(text);
    if (CWnd* c = GetDlgItem(static_cast<int>(focus)))
        GotoDlgCtrl(c);
}

// ---- direction

BEGIN_MESSAGE_MAP(CBeamLoadDlg, CLoadDlgBase)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_LOCAL_VERTICAL, IDC_LOCAL_FREE, OnLocalRadio)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_GLOBAL_VERTICAL, IDC_GLOBAL_FREE, OnGlobalRadio)
END_MESSAGE_MAP()

CBeamLoadDlg::CBeamLoadDlg(UINT nIDTemplate, CWnd* pParent) : CLoadDlgBase(nIDTemplate, pParent) {}

BOOL CBeamLoadDlg::OnInitDialog()
{
    // Both choices are reset first, so values set before DoModal are lost; a new load starts as
    // local vertical.
    m_nLocal = m_nGlobal = -1;
    if (!m_pLoad) {
        m_nLocal = 0;
    } else {
        const BOOL global = m_pLoad->IsGlobal();
        // The stored radians become degrees and are sorted into a choice: about 90 gives 0, about
        // 0 gives 1, and the rest gives 2. A load at 45 degrees thus opens as free with 45 in its
        // angle field, and so does one at -90 with -90. The tolerance of 1e-6 absorbs the rounding
        // of the conversion.
        const double g = (global ? m_pLoad->GetGlobalAngle() : m_pLoad->GetLocalAngle()) * kToDegrees;
        int choice = 1;
        if (std::fabs(g - 90.0) < 1e-6)
            choice = 0;
        else if (std::fabs(g) >= 1e-6)
            choice = 2;
        (global ? m_nGlobal : m_nLocal) = choice;
        if (choice == 2)
            (global ? m_dGlobalAngle : m_dLocalAngle) = g;
    }
    // The base call writes the angle fields from the members, so they are set above; the radios
    // are not part of that exchange and follow in ShowDirection.
    CLoadDlgBase::OnInitDialog();
    ShowDirection();
    return TRUE;
}

void CBeamLoadDlg::DoDataExchange(CDataExchange* pDX)
{
    CLoadDlgBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOCAL_ANGLE, m_dLocalAngle);
    DDX_Text(pDX, IDC_GLOBAL_ANGLE, m_dGlobalAngle);
    // Radios are read on saving alone. The choice is the distance from the group's first id, so
    // the three ids of a group must be consecutive and in the order vertical, horizontal, free.
    if (pDX->m_bSaveAndValidate) {
        const UINT l = Chosen({IDC_LOCAL_VERTICAL, IDC_LOCAL_HORIZONTAL, IDC_LOCAL_FREE});
        const UINT g = Chosen({IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE});
        m_nLocal = l ? static_cast<int>(l - IDC_LOCAL_VERTICAL) : -1;
        m_nGlobal = g ? static_cast<int>(g - IDC_GLOBAL_VERTICAL) : -1;
    }
}

void CBeamLoadDlg::ShowDirection()
{
    Choose({IDC_LOCAL_VERTICAL, IDC_LOCAL_HORIZONTAL, IDC_LOCAL_FREE},
           m_nLocal >= 0 ? IDC_LOCAL_VERTICAL + static_cast<UINT>(m_nLocal) : 0);
    Choose({IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE},
           m_nGlobal >= 0 ? IDC_GLOBAL_VERTICAL + static_cast<UINT>(m_nGlobal) : 0);
    Enable(IDC_LOCAL_ANGLE, m_nLocal == 2);
    Enable(IDC_GLOBAL_ANGLE, m_nGlobal == 2);
}

void CBeamLoadDlg::OnLocalRadio(UINT id)
{
    // The local and global radios are separate groups but form one decision. The other group is
    // cleared by hand, because a leftover local check would win in ChosenAngle.
    Choose({IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE}, 0);
    Enable(IDC_LOCAL_ANGLE, id == IDC_LOCAL_FREE);
    if (id == IDC_LOCAL_FREE)
        Enable(IDC_GLOBAL_ANGLE, FALSE);
    OnDirectionPart(FALSE);
}

void CBeamLoadDlg::OnGlobalRadio(UINT id)
{
    Choose({IDC_LOCAL_VERTICAL, IDC_LOCAL_HORIZONTAL, IDC_LOCAL_FREE}, 0);
    Enable(IDC_GLOBAL_ANGLE, id == IDC_GLOBAL_FREE);
    if (id == IDC_GLOBAL_FREE)
        Enable(IDC_LOCAL_ANGLE, FALSE);
    OnDirectionPart(TRUE);
}

// Works on the members, so UpdateData(TRUE) has to run first. A local choice takes precedence over
// a global one. With no local choice and a free global angle of 30, the result is about 0.5236 and
// *global is TRUE.
double CBeamLoadDlg::ChosenAngle(BOOL* global) const
{
    const bool local = m_nLocal != -1;
    const int choice = local ? m_nLocal : m_nGlobal;
    if (global)
        *global = local ? FALSE : TRUE;
    if (choice == 0)
        return kHalfPi;
    if (choice == 1)
        return 0.0;
    return (local ? m_dLocalAngle : m_dGlobalAngle) * kToRadians;
}

void CBeamLoadDlg::ApplyDirection()
{
    BOOL global = FALSE;
    const double angle = ChosenAngle(&global);
    if (m_pLoad) {
        // Angle and flag belong together: the same angle means another direction when its
        // reference changes.
        m_pLoad->SetAngle(angle);
        m_pLoad->SetGlobal(global ? 1 : 0);
    }
}

// Call it after OnInitDialog of this class, which would otherwise set the choice from the load
// again.
void CBeamLoadDlg::LockPerpendicular()
{
    Enable({IDC_GLOBAL_GROUP, IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE, IDC_LOCAL_HORIZONTAL,
            IDC_LOCAL_FREE, IDC_LOCAL_ANGLE, IDC_GLOBAL_ANGLE},
           FALSE);
    // Members and radios are both set, because the next UpdateData(TRUE) rebuilds the members from
    // the radios. ApplyDirection then stores a quarter turn in the local system.
    m_nLocal = 0;
    m_nGlobal = -1;
    Choose({IDC_LOCAL_VERTICAL, IDC_LOCAL_HORIZONTAL, IDC_LOCAL_FREE}, IDC_LOCAL_VERTICAL);
    Choose({IDC_GLOBAL_VERTICAL, IDC_GLOBAL_HORIZONTAL, IDC_GLOBAL_FREE}, 0);
}

// ---- the dialog of a class

CLoadDlgBase* CreateLoadDialog(CWgvLast* load, CWnd* parent, double beamLength)
{
    if (!load)
        return nullptr;
    CLoadDlgBase* dlg = nullptr;
    // IsKindOf also accepts derived classes, so point loads at a relative position or at n points
    // reach the point dialog through CWgvEinzellast.
    if (load->IsKindOf(RUNTIME_CLASS(CWgvGleichlast))) {
        dlg = new CUniformLoadDlg(parent);
    } else if (load->IsKindOf(RUNTIME_CLASS(CWgvEinzellast))) {
        auto* p = new CPointLoadDlg(parent);
        // Left at 0, the length puts no upper bound on the distance that the dialog accepts.
        p->m_dBeamLength = beamLength;
        dlg = p;
    } else if (load->IsKindOf(RUNTIME_CLASS(CWgvTrapezlast))) {
        dlg = new CTrapezLoadDlg(parent);
    } else if (load->IsKindOf(RUNTIME_CLASS(CWgvDreiecklast))) {
        auto* t = new CTriangleLoadDlg(parent);
        t->m_dBeamLength = beamLength;
        dlg = t;
    } else if (load->IsKindOf(RUNTIME_CLASS(CWgvKnotenlast))) {
        auto* p = new CPointLoadDlg(parent);
        p->m_bNodal = TRUE;
        dlg = p;
    }
    if (dlg)
        dlg->SetLoad(load);
    // The dialog is allocated here and no pointer to it is kept, so the caller has to delete it
    // after use.
    return dlg;
}
