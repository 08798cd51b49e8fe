/*
 * Removes the node or beam it was given, or the one a click hits, and then ends. SetNode and
 * SetBeam name the target ahead of BeginInput; a click takes the same way through Delete, which
 * leaves the removal to the view and clears both pointers so that neither is used afterwards.
 */
#include "app/tools/beam/deletetool.h"

#include "app/view/wgvview.h"
#include "model/wgvsystem.h"

CInputDelete::CInputDelete(CWgvSystem* system) : CWgvInputObject(system) {}

void CInputDelete::SetNode(CWgvVertex* node) { m_pNode = node; }
void CInputDelete::SetBeam(CWgvBalken* beam) { m_pBeam = beam; }
BOOL CInputDelete::IsValidInput() { return m_pNode || m_pBeam; }

void CInputDelete::Delete()
{
    CWgvView* view = GetWgvView();
    if (!view)
        return;
    // A node still in use stays.
    if (m_pNode)
        view->DeleteNode(m_pNode);
    m_pNode = nullptr;
    if (m_pBeam)
        view->DeleteBeam(m_pBeam);
    m_pBeam = nullptr;
}

void CInputDelete::BeginInput()
{
    CWgvInputObject::BeginInput();
    Delete();
    EndInput();
}

void CInputDelete::OnLButtonDown(CPoint point)
{
    if (!m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    // Nodes are tried first, so a click on a corner takes the node and not a beam ending there. A
    // click that hits nothing leaves the tool active.
    if (CWgvVertex* node = m_pSystem->PickNode(x, y))
        m_pNode = node;
    else if (CWgvBalken* beam = m_pSystem->PickBeam(x, y))
        m_pBeam = beam;
    else
        return;
    Delete();
    EndInput();
}

void CInputDelete::EndInput()
{
    m_pNode = nullptr;
    m_pBeam = nullptr;
    CWgvInputObject::EndInput();
}

void CInputDelete::Register()
{
    static const CWgvToolRow row(32818, [](CWgvView& view, UINT) -> CInputObject* { return new CInputDelete(view.GetSystem()); });
}
