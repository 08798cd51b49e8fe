/*
 * Turns a component in two phases: the first click fixes the pivot, then mouse moves turn the
 * component until a second click ends the input. Each move applies the difference to the angle
 * stored in m_dAngle, so that field stands for the whole turn so far and CancelInput can undo it
 * with one opposite rotation.
 */
#include "app/tools/parts/rotateparttool.h"

#include "model/bauteil.h"
#include "model/wgvvertex.h"

#include <cmath>

CInputRotatePart::CInputRotatePart(CWgvSystem* system, CBauteil* component) : CDragTool<CWgvInputObject>(system)
{
    m_pComponent = component;
}

CInputRotatePart::~CInputRotatePart() { delete m_pOwnPivot; }

BOOL CInputRotatePart::IsValidInput() { return m_pComponent != nullptr; }

void CInputRotatePart::BeginInput()
{
    CWgvInputObject::BeginInput();
    m_nPhase = 1;
    UpdateResults();
    m_dAngle = 0.0;
    ShowText("Punkt oder Knoten als Drehpol wählen");
}

void CInputRotatePart::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 2) {
        EndInput();
        return;
    }
    if (m_nPhase != 1 || !m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    m_pPivot = m_pSystem->PickNode(x, y);
    // A click beside every node makes a pivot that belongs to the tool; the destructor frees this
    // one and leaves a picked node alone.
    if (!m_pPivot)
        m_pPivot = m_pOwnPivot = new CWgvVertex(x, y, 0.0, -1);
    m_nPhase = 2;
}

void CInputRotatePart::OnMouseMove(CPoint point)
{
    if (m_nPhase != 2 || !m_pComponent || !m_pPivot)
        return;
    double x, y;
    CalcPoint(point, x, y);
    // Measured from the x axis, not from the first cursor position. A jump from 179 to -179
    // degrees gives a turn of -358, which places the component like +2.
    const double a = std::atan2(y - m_pPivot->GetY(), x - m_pPivot->GetX());
    const double turn = a - m_dAngle;
    DragStep([&] { m_pComponent->Rotate(m_pPivot, turn); });
    m_dAngle = a;
    CString text;
    text.Format("Winkel = %7.3f Grad", a * 180.0 / M_PI);
    ShowText(text);
}

void CInputRotatePart::CancelInput()
{
    if (m_pComponent && m_pPivot) {
        m_pComponent->Rotate(m_pPivot, -m_dAngle);
        m_dAngle = 0.0;
        if (m_pSystem)
            m_pSystem->Update();
    }
    m_nPhase = 0;
    CWgvInputObject::CancelInput();
}

void CInputRotatePart::Register()
{
    static const CWgvToolRow row(32845, [](CWgvView& view, UINT) -> CInputObject* {
        return new CInputRotatePart(view.GetSystem(), view.GetPickedComponent());
    });
}
