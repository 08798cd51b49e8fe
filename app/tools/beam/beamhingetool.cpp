/*
 * Switches beam hinges on and off. With a beam already picked, BeginInput toggles one end and ends
 * the input at once; otherwise the tool stays active and a click that hits a beam toggles it. Both
 * paths go through Toggle, which hands the system a point rather than an end, drops the results in
 * live mode and redraws.
 */
#include "app/tools/beam/beamhingetool.h"

#include "app/view/wgvview.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"

CInputBeamHinge::CInputBeamHinge(CWgvSystem* system, int end) : CInputPickBeam(system), m_nEnd(end) {}

void CInputBeamHinge::Toggle(CWgvBalken* beam, double x, double y)
{
    m_pSystem->ToggleHingeAt(beam, x, y);
    // The shown results follow the changed frame.
    if (m_nMode == WGV_MODE_LIVE)
        m_pSystem->InvalidateResults();
    if (CWgvView* view = GetWgvView())
        view->Redraw();
}

void CInputBeamHinge::BeginInput()
{
    CInputPickBeam::BeginInput();
    if (!m_pBeam || !m_pSystem)
        return;
    UpdateResults();
    double x, y;
    // The system chooses the end from the point, so 20% or 80% along stands for A or B: on a 6 m
    // beam that is 1.2 m or 4.8 m from the start.
    m_pBeam->PointAt(m_nEnd == 1 ? 0.8 : 0.2, x, y);
    Toggle(m_pBeam, x, y);
    UpdateResults();
    EndInput();
}

void CInputBeamHinge::OnLButtonDown(CPoint point)
{
    if (!m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    if (CWgvBalken* beam = m_pSystem->PickBeam(x, y)) {
        Toggle(beam, x, y);
        UpdateResults();
    }
}

void CInputBeamHinge::OnMouseMove(CPoint)
{
    if (m_nMode != WGV_MODE_LIVE || m_bRefreshed)
        return;
    m_bRefreshed = 1;
    m_pSystem->InvalidateResults();
    UpdateResults();
}

void CInputBeamHinge::Register()
{
    static const CWgvToolRow row(32806, [](CWgvView& view, UINT) -> CInputObject* { return new CInputBeamHinge(view.GetSystem(), 0); });
    static const CWgvToolRow rowA(32811, [](CWgvView& view, UINT) -> CInputObject* { return new CInputBeamHinge(view.GetSystem(), 0); });
    static const CWgvToolRow rowB(32822, [](CWgvView& view, UINT) -> CInputObject* { return new CInputBeamHinge(view.GetSystem(), 1); });
}
