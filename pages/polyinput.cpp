/*
 * Collects left clicks as points of a value curve and shows a rubber band from the last click to
 * the mouse. A click divides logical coordinates by m_dScale, puts the point in the curve and
 * raises m_nPhase; mouse moves are ignored until then. This object deletes the curve unless
 * DetachCurve has handed it over.
 */
#include "pages/polyinput.h"

#include "curves/wkxy.h"
#include "gdi/dc.h"
#include "pages/inputview.h"
#include "ui/commdlg.h"

#include <cmath>

CPolyInput::CPolyInput() : m_pCurve(new WkXY(nullptr, 0.0001)) {}

CPolyInput::~CPolyInput() { delete m_pCurve; }

WkXY* CPolyInput::DetachCurve()
{
    WkXY* c = m_pCurve;
    m_pCurve = nullptr;
    return c;
}

void CPolyInput::OnLButtonDown(CPoint point)
{
    if (!m_pView || !IsWindow(m_pView->m_hWnd))
        return;
    {
        CClientDC dc(m_pView);
        DPtoLP(&dc, point);
    }
    m_ptAnchor = m_ptBand = point;
    if (m_pCurve)
        m_pCurve->put(point.x / m_dScale, point.y / m_dScale);
    ++m_nPhase;
}

void CPolyInput::OnMouseMove(CPoint point)
{
    if (m_nPhase == 0 || !m_pView || !IsWindow(m_pView->m_hWnd))
        return;
    CClientDC dc(m_pView);
    DPtoLP(&dc, point);
    dc.SetROP2(R2_XORPEN);
    CPen* old = dc.SelectObject(&m_RedPen);
    // Drawing a line twice in XOR mode removes it, so the old band goes first. Right after a click
    // its two ends coincide.
    dc.MoveTo(m_ptAnchor.x, m_ptAnchor.y);
    dc.LineTo(m_ptBand.x, m_ptBand.y);
    dc.MoveTo(m_ptAnchor.x, m_ptAnchor.y);
    dc.LineTo(point.x, point.y);
    m_ptBand = point;
    const double dx = (point.x - m_ptAnchor.x) / m_dScale;
    const double dy = (point.y - m_ptAnchor.y) / m_dScale;
    const double len = std::sqrt(dx * dx + dy * dy);
    CString a, b, c;
    a.Format("%7.3f", len);
    b.Format("%7.3f", dx);
    c.Format("%7.3f", dy);
    m_strStatus = "Länge = " + a + " m, dx = " + b + " m, dy = " + c + " m";
    DisplayMessage();
    dc.SelectObject(old);
}

void CPolyInput::PerformUndo() { AfxMessageBox("Undo"); }

void CPolyInput::PerformRedo() { AfxMessageBox("Redo"); }
