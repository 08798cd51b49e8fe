/*
 * Gives the picked node a support whose kind follows from the command that started the tool.
 * BeginInput goes straight on to EndInput, so a node picked beforehand is served at once. m_bDone
 * is set before Work opens any box, which limits the work to one pass.
 */
#include "app/tools/nodes/supporttool.h"

#include "app/settings/nodedofdlg.h"
#include "app/view/wgvview.h"
#include "model/drawids.h"
#include "model/wgvdof.h"
#include "model/wgvvertex.h"
#include "ui/commdlg.h"

CInputSupport::CInputSupport(CWgvSystem* system) : CInputPickNode(system) {}

void CInputSupport::BeginInput()
{
    CInputPickNode::BeginInput();
    EndInput();
}

void CInputSupport::EndInput()
{
    if (m_pNode && !m_bDone) {
        m_bDone = true;
        Work();
    }
    CWgvInputObject::EndInput();
}

void CInputSupport::Work()
{
    // The old support stays until the new one is made: a No, or a Cancel in
    // the spring dialog, leaves the node as it was.
    if (m_pNode->GetSupport() &&
        AfxMessageBox("Knoten besitzt bereits eine Festhaltung!\nWollen Sie diese ersetzen?", MB_YESNO) != IDYES)
        return;
    const int kind = static_cast<int>(m_nCommand);
    // These command ids are consecutive and serve directly as the support's kind.
    if (kind >= ID_SUPPORT_HMOVABLE && kind <= ID_SUPPORT_CLAMPED) {
        m_pNode->SetSupport(new CWgvDof(kind));
        return;
    }
    if (kind != ID_SUPPORT_SPRING)
        return;
    CNodeDofDlg dlg(m_pView);
    if (dlg.DoModal() == IDOK)
        m_pNode->SetSupport(new CWgvDof(dlg.m_dCx, dlg.m_dCy, dlg.m_dRz));
    else if (dlg.m_bFreeNode)
        m_pNode->RemoveSupport();
}

void CInputSupport::Register()
{
    static const CWgvToolRow row(ID_SUPPORT_HMOVABLE, ID_SUPPORT_SPRING,
                                 [](CWgvView& view, UINT) -> CInputObject* { return new CInputSupport(view.GetSystem()); });
}
