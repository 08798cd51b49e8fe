/*
 * Drags one node with the mouse, lets a replaceable function correct the end point, and then
 * shifts the nodes of the selection set. A node picked beforehand starts the drag at once,
 * otherwise the first click on one does; the next click ends it through EndInput. m_nPhase is 0
 * while waiting and 1 while dragging. m_pStart exists only during a drag, holds the place where it
 * began and tells both endings that there is a drag to close.
 */
#include "app/tools/nodes/movenodetool.h"

#include "app/view/wgvselection.h"
#include "model/wgvvertex.h"

// One function object for the whole program, made at the first call and returned by reference so
// that callers can install their own.
CWgvCorrectPoint& WgvValueCorrection()
{
    static CWgvCorrectPoint fn;
    return fn;
}

CInputMoveNode::CInputMoveNode(CWgvSystem* system) : CDragTool<CInputPickNode>(system, 1) {}

CInputMoveNode::~CInputMoveNode() { delete m_pStart; }

void CInputMoveNode::Begin()
{
    m_nPhase = 1;
    delete m_pStart;
    // A private copy of the coordinates, owned by the tool.
    m_pStart = new CWgvVertex(m_pNode->GetX(), m_pNode->GetY(), m_pNode->GetZ(), -1);
    m_dLastX = m_pNode->GetX();
    m_dLastY = m_pNode->GetY();
    UpdateResults();
}

void CInputMoveNode::BeginInput()
{
    CInputPickNode::BeginInput();
    if (m_pNode)
        Begin();
}

void CInputMoveNode::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 1) {
        EndInput();
        return;
    }
    if (m_nPhase != 0 || !m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    if (CWgvVertex* node = m_pSystem->PickNode(x, y)) {
        m_pNode = node;
        Begin();
    }
}

void CInputMoveNode::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1 || !m_pNode)
        return;
    double x, y;
    CalcPoint(point, x, y);
    const double dx = x - m_dLastX;
    const double dy = y - m_dLastY;
    // dx and dy are the step since the last event, so the moves add up to the whole way.
    DragStep([&] { m_pNode->MoveBy(dx, dy); });
    CString text;
    text.Format("Verschiebung: x = %7.3f m, y = %7.3f m", dx, dy);
    ShowText(text);
    m_dLastX = x;
    m_dLastY = y;
}

void CInputMoveNode::MoveSet(double dx, double dy)
{
    if (!m_pSelection)
        return;
    CTypedPtrList<CObList, CWgvVertex*> nodes;
    m_pSelection->CollectNodes(nodes);
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = nodes.GetNext(pos);
        if (n != m_pNode)
            n->MoveBy(dx, dy);
    }
}

// Comes after node and set have moved, so that Update sees their final places. Clearing m_pStart
// keeps a further EndInput from correcting again.
void CInputMoveNode::Finish()
{
    delete m_pStart;
    m_pStart = nullptr;
    m_nPhase = 0;
    if (m_pSystem)
        m_pSystem->Update();
}

void CInputMoveNode::EndInput()
{
    if (m_pNode && m_pStart) {
        const double sx = m_pStart->GetX(), sy = m_pStart->GetY();
        const double draggedX = m_pNode->GetX(), draggedY = m_pNode->GetY();
        double ex = draggedX, ey = draggedY;
        const CWgvCorrectPoint& correct = WgvValueCorrection();
        if (!correct || correct(m_pView, sx, sy, ex, ey)) {
            m_dOffsetX = ex - sx;
            m_dOffsetY = ey - sy;
        } else {
            m_dOffsetX = m_dOffsetY = 0.0;
        }
        m_pNode->SetCoordinates(sx + m_dOffsetX, sy + m_dOffsetY);
        // Dragged from (0, 0) to (2, 1) and corrected to (3, 1), the set moves by (1, 0).
        MoveSet(m_pNode->GetX() - draggedX, m_pNode->GetY() - draggedY);
        Finish();
    }
    CWgvInputObject::EndInput();
}

void CInputMoveNode::CancelInput()
{
    // The node stays where the drag left it.
    if (m_pNode && m_pStart) {
        MoveSet(m_pStart->GetX() - m_pNode->GetX(), m_pStart->GetY() - m_pNode->GetY());
        Finish();
    }
    CWgvInputObject::CancelInput();
}

void CInputMoveNode::PerformUndo()
{
    if (m_pNode)
        m_pNode->MoveBy(-m_dOffsetX, -m_dOffsetY);
}

void CInputMoveNode::PerformRedo()
{
    if (m_pNode)
        m_pNode->MoveBy(m_dOffsetX, m_dOffsetY);
}

void CInputMoveNode::Register()
{
    static const CWgvToolRow row(32812, [](CWgvView& view, UINT) -> CInputObject* { return new CInputMoveNode(view.GetSystem()); });
}
