#include "app/tools/beams/polygonbeam.h"

#include "model/wgvvertex.h"

namespace {

const CWgvToolRow polygon(32848, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputPolygonBeam(view.GetSystem());
});

} // namespace

CInputPolygonBeam::CInputPolygonBeam(CWgvSystem* system) : CInputCreateBeam(system) {}

void CInputPolygonBeam::EndInput()
{
    // The next beam starts where this one ended.
    ++m_nMade;
    m_bActive = 1;
    m_pStartNode = m_pEndNode;
    m_pEndNode = nullptr;
    m_dAnchorX = m_dEndX;
    m_dAnchorY = m_dEndY;
    // The nodes made so far belong to the system now.
    m_pNewStartNode = nullptr;
    m_pNewEndNode = nullptr;
}
