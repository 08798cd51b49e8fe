#include "app/tools/loads/pickload.h"

#include "app/view/wgvview.h"

#include "model/lastfall.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

CInputPickLoad::CInputPickLoad(CWgvSystem* system, CWgvLast* load, CWgvBalken* beam, CWgvVertex* node)
    : CDragTool<CInputPickBeam>(system), m_pNode(node), m_pLoad(load), m_pLoadBeam(beam)
{
}

void CInputPickLoad::BeginInput()
{
    CInputPickBeam::BeginInput();
    if (!m_pLoad)
        return;
    m_nPhase = 1;
    m_dLastX = m_dLastY = 0.0;
    // The cursor is somewhere on the menu that started the tool: the first
    // move only anchors the drag, so the load does not jump by the cursor's
    // distance from the model's origin.
    m_bAnchored = false;
    if (m_nMode == WGV_MODE_LIVE) {
        if (m_pSystem)
            m_pSystem->InvalidateResults();
        UpdateResults();
    }
}

void CInputPickLoad::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 1) {
        FinishDrag();
        m_nPhase = 2;
        EndInput();
        return;
    }
    if (m_nPhase != 0 || m_pLoad || !m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    m_dLastX = x;
    m_dLastY = y;
    m_bAnchored = true;
    if (CWgvVertex* node = m_pSystem->PickNode(x, y)) {
        if (CWgvKnotenLastfall* set = node->FindLoadSet(0))
            if ((m_pLoad = set->GetFirstLoad()) != nullptr)
                m_pNode = node;
    } else if (CWgvBalken* beam = m_pSystem->PickBeam(x, y)) {
        if (CWgvLastfall* set = beam->FindLoadContainer(0))
            if ((m_pLoad = set->GetFirstLoad()) != nullptr)
                m_pLoadBeam = beam;
    }
    BindLoad();
    if (m_pLoad)
        m_nPhase = 1;
}

void CInputPickLoad::BindLoad()
{
    if (!m_pLoad)
        return;
    if (m_pLoadBeam)
        m_pLoad->SetBeam(m_pLoadBeam);
    else if (m_pNode)
        m_pLoad->SetNode(m_pNode);
}

bool CInputPickLoad::TakeStep(CPoint point)
{
    double x, y;
    CalcPoint(point, x, y);
    const bool step = m_bAnchored;
    m_dStepX = step ? x - m_dLastX : 0.0;
    m_dStepY = step ? y - m_dLastY : 0.0;
    m_dLastX = x;
    m_dLastY = y;
    m_bAnchored = true;
    return step;
}

void CInputPickLoad::FinishDrag()
{
    if (m_pLoad) {
        BindLoad();
        m_pLoad->EndDrag();
    }
    if (m_nMode == WGV_MODE_LIVE) {
        if (m_pSystem)
            m_pSystem->InvalidateResults();
        UpdateResults();
    }
    m_nMode = 0;
}

CWgvOutline CInputPickLoad::LoadsOutline()
{
    return [this](COutputModel* m) {
        if (CWgvView* view = GetWgvView())
            view->DrawLoads(m);
    };
}

void CInputPickLoad::DragTo(CPoint point)
{
    if (m_nPhase != 1 || !m_pLoad)
        return;
    const bool live = m_nMode == WGV_MODE_LIVE;
    CWgvView* view = GetWgvView();
    BindLoad();
    if (!TakeStep(point))
        return;
    if (!live)
        DrawOutline(LoadsOutline());
    BindLoad();
    ApplyStep();
    if (!live) {
        DrawOutline(LoadsOutline());
        return;
    }
    // Charts in copy mode cannot be erased by drawing them again: the view
    // is drawn whole from the model, with the results recalculated.
    if (m_pSystem)
        m_pSystem->InvalidateResults();
    // The redraw shows the loads at their new place as well.
    if (view)
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
