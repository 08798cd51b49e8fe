/*
 * Drags a private copy of a component with the cursor and puts it into the system on a click.
 * BeginInput makes the copy, OnMouseMove shifts it by the difference to the last position, and
 * EndInput gives its beams and then the component to the system. Until then the copy belongs to
 * the tool, so cancelling has only to delete it.
 */
#include "app/tools/parts/copyparttool.h"

#include "app/view/wgvselection.h"
#include "model/bauteil.h"
#include "model/wgvbalken.h"

CInputCopyPart::CInputCopyPart(CWgvSystem* system) : CDragTool<CWgvInputObject>(system, 1) {}

CInputCopyPart::~CInputCopyPart() { delete m_pCopy; }

// Also sets m_pComponent, which BeginInput uses unchecked, so a TRUE result must come first.
BOOL CInputCopyPart::IsValidInput()
{
    // A set without components has no first one to ask for.
    m_pComponent = m_pSelection && m_pSelection->GetComponentCount() > 0 ? m_pSelection->GetFirstComponent() : nullptr;
    return m_pComponent != nullptr;
}

void CInputCopyPart::BeginInput()
{
    CWgvInputObject::BeginInput();
    m_nPhase = 1;
    UpdateResults();
    m_pComponent->GetOrigin(m_dRefX, m_dRefY);
    m_dLastX = m_dRefX;
    m_dLastY = m_dRefY;
    delete m_pCopy;
    m_pCopy = m_pComponent->Copy();
}

void CInputCopyPart::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1 || !m_pCopy)
        return;
    double x, y;
    CalcPoint(point, x, y);
    // Steps start from the component's origin: from (0, 0), moves to (0, 2.5) and (0, 5) add up to
    // a shift of (0, 5).
    const double dx = x - m_dLastX, dy = y - m_dLastY;
    CBauteil* copy = m_pCopy;
    DragStep(
        [&] {
            copy->Translate(dx, dy);
            for (POSITION pos = copy->GetBeams().GetHeadPosition(); pos;)
                copy->GetBeams().GetNext(pos)->UpdateGeometry();
        },
        [copy](COutputModel* m) { copy->DrawBeams(m); });
    m_dLastX = x;
    m_dLastY = y;
    ShowShift(x - m_dRefX, y - m_dRefY);
}

void CInputCopyPart::OnLButtonDown(CPoint)
{
    if (m_nPhase == 1)
        EndInput();
}

void CInputCopyPart::EndInput()
{
    if (m_pCopy && m_pSystem && m_nPhase == 1) {
        for (POSITION pos = m_pCopy->GetBeams().GetHeadPosition(); pos;)
            m_pSystem->AddBeamObject(m_pCopy->GetBeams().GetNext(pos));
        m_pSystem->AddPart(m_pCopy);
        m_pCopy->HandOverCopies();
        // The system holds the copy now; a pointer kept here would let the destructor delete it.
        m_pCopy = nullptr;
        m_pSystem->Update();
        m_nPhase = 0;
    }
    CWgvInputObject::EndInput();
}

void CInputCopyPart::CancelInput()
{
    delete m_pCopy;
    m_pCopy = nullptr;
    m_nPhase = 0;
    CWgvInputObject::CancelInput();
}

void CInputCopyPart::Register()
{
    static const CWgvToolRow row(32847, [](CWgvView& view, UINT) -> CInputObject* { return new CInputCopyPart(view.GetSystem()); });
}
