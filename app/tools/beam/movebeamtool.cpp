/*
 * Shifts a beam by moving its end nodes with the mouse. Begin enters phase 1 and notes the beam's
 * middle and the last mouse point; each move then applies the difference to that point. A further
 * click or a cancel leaves the phase, and undo and redo replay the offset that EndInput measured.
 */
#include "app/tools/beam/movebeamtool.h"

#include "model/wgvbalken.h"
#include "model/wgvvertex.h"

CInputMoveBeam::CInputMoveBeam(CWgvSystem* system) : CDragTool<CInputPickBeam>(system, 1) {}

void CInputMoveBeam::Middle(double& x, double& y) const { m_pBeam->PointAt(0.5, x, y); }

void CInputMoveBeam::MoveEnds(double dx, double dy)
{
    CWgvVertex* a = m_pBeam->GetStartVertex();
    CWgvVertex* b = m_pBeam->GetEndVertex();
    if (a)
        a->MoveBy(dx, dy);
    // A beam with the same node at both ends must shift it once, not twice.
    if (b && b != a)
        b->MoveBy(dx, dy);
    m_pBeam->UpdateGeometry();
}

void CInputMoveBeam::Begin(double x, double y)
{
    m_nPhase = 1;
    UpdateResults();
    Middle(m_dMidX, m_dMidY);
    m_dLastX = x;
    m_dLastY = y;
    m_dOffsetX = m_dOffsetY = 0.0;
}

void CInputMoveBeam::BeginInput()
{
    CInputPickBeam::BeginInput();
    if (!m_pBeam)
        return;
    double x, y;
    // The drag of a picked beam starts at its middle, so the first move brings the middle to the
    // mouse.
    Middle(x, y);
    Begin(x, y);
}

void CInputMoveBeam::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 1) {
        EndInput();
        return;
    }
    if (!m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    // Started without a beam: the drag begins at the pick.
    if (CWgvBalken* beam = m_pSystem->PickBeam(x, y)) {
        m_pBeam = beam;
        m_dPickX = x;
        m_dPickY = y;
        Begin(x, y);
    }
}

void CInputMoveBeam::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1 || !m_pBeam)
        return;
    double x, y;
    CalcPoint(point, x, y);
    const double dx = x - m_dLastX, dy = y - m_dLastY;
    DragStep([&] { MoveEnds(dx, dy); });
    m_dLastX = x;
    m_dLastY = y;
    ShowShift(x - m_dMidX, y - m_dMidY);
}

void CInputMoveBeam::EndInput()
{
    if (m_pBeam && m_nPhase == 1) {
        double x, y;
        Middle(x, y);
        // Measured from where the middle really is: from (3, 4) to (4, 4) gives an offset of (1,
        // 0).
        m_dOffsetX = x - m_dMidX;
        m_dOffsetY = y - m_dMidY;
        m_nPhase = 0;
    }
    CWgvInputObject::EndInput();
}

void CInputMoveBeam::CancelInput()
{
    if (m_pBeam && m_nPhase == 1) {
        double x, y;
        Middle(x, y);
        // Moves back by whatever separates the present middle from the first one, so no steps need
        // to be remembered.
        MoveEnds(m_dMidX - x, m_dMidY - y);
        if (m_pSystem)
            m_pSystem->Update();
        // With a zero offset, undo and redo after a cancel move nothing.
        m_dOffsetX = m_dOffsetY = 0.0;
        m_nPhase = 0;
    }
    CWgvInputObject::CancelInput();
}

void CInputMoveBeam::PerformUndo()
{
    if (m_pBeam)
        MoveEnds(-m_dOffsetX, -m_dOffsetY);
}

void CInputMoveBeam::PerformRedo()
{
    if (m_pBeam)
        MoveEnds(m_dOffsetX, m_dOffsetY);
}

void CInputMoveBeam::Register()
{
    static const CWgvToolRow row(32821, [](CWgvView& view, UINT) -> CInputObject* { return new CInputMoveBeam(view.GetSystem()); });
}
