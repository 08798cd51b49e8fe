/*
 * Shifts the picked component itself while the mouse moves, without a copy. BeginInput takes the
 * component's origin as the starting position, each mouse move applies the difference to the
 * position before, and a left click just ends the input because the model already has its new
 * place.
 */
#include "app/tools/parts/moveparttool.h"

#include "model/bauteil.h"

CInputMovePart::CInputMovePart(CWgvSystem* system, CBauteil* component) : CDragTool<CWgvInputObject>(system)
{
    m_pComponent = component;
}

BOOL CInputMovePart::IsValidInput() { return m_pComponent != nullptr; }

void CInputMovePart::BeginInput()
{
    CWgvInputObject::BeginInput();
    m_nPhase = 1;
    UpdateResults();
    m_pComponent->GetOrigin(m_dRefX, m_dRefY);
    m_dLastX = m_dRefX;
    m_dLastY = m_dRefY;
}

void CInputMovePart::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1 || !m_pComponent)
        return;
    double x, y;
    CalcPoint(point, x, y);
    const double dx = x - m_dLastX, dy = y - m_dLastY;
    // The step since the last move is applied, not the whole shift: with the origin at (0, 0),
    // cursor x of 0.5 and 1.0 give two steps of 0.5.
    DragStep([&] { m_pComponent->Translate(dx, dy); });
    m_dLastX = x;
    m_dLastY = y;
    ShowShift(x - m_dRefX, y - m_dRefY);
}

void CInputMovePart::OnLButtonDown(CPoint)
{
    if (m_nPhase == 1)
        EndInput();
}

void CInputMovePart::CancelInput()
{
    // Back by the change of the reference point, which a translation leaves
    // alone: the component stays where the drag left it.
    if (m_pComponent && m_nPhase == 1) {
        double x, y;
        m_pComponent->GetOrigin(x, y);
        m_pComponent->Translate(x - m_dRefX, y - m_dRefY);
        if (m_pSystem)
            m_pSystem->Update();
        m_nPhase = 0;
    }
    CWgvInputObject::CancelInput();
}

void CInputMovePart::Register()
{
    static const CWgvToolRow row(32844, [](CWgvView& view, UINT) -> CInputObject* {
        return new CInputMovePart(view.GetSystem(), view.GetPickedComponent());
    });
}
