#pragma once
// The base of the tools that work on one placed load: the load handed over
// by the view with the beam or node that carries it, or picked by a click.
#include "app/tools/dragtool.h"

class CWgvLast;

class CInputPickLoad : public CDragTool<CInputPickBeam> {
public:
    CInputPickLoad(CWgvSystem* system, CWgvLast* load = nullptr, CWgvBalken* beam = nullptr,
                   CWgvVertex* node = nullptr);

    void BeginInput() override;
    void OnLButtonDown(CPoint point) override;
    BOOL IsValidInput() override { return TRUE; }

    CWgvLast* GetLoad() const { return m_pLoad; }
    CWgvBalken* GetLoadBeam() const { return m_pLoadBeam; }
    CWgvVertex* GetLoadNode() const { return m_pNode; }

protected:
    // The load bound to its carrier again (drawing a picture binds it to
    // whatever placement came last).
    void BindLoad();
    // The movement since the last call in model units; false for the first
    // point of a drag, which only anchors it.
    bool TakeStep(CPoint point);
    // The ending click: live results refreshed, then the mode cleared.
    void FinishDrag();
    // One mouse move of a drag: the loads erased, the step applied, the
    // loads drawn again (in live mode the view drawn whole with fresh
    // results and the loads at their new place).
    void DragTo(CPoint point);
    // What a drag does with the step; nothing here.
    virtual void ApplyStep() {}
    // The shown loads as the outline of a drag.
    CWgvOutline LoadsOutline();

    CWgvVertex* m_pNode = nullptr;
    CWgvLast* m_pLoad;
    CWgvBalken* m_pLoadBeam = nullptr;
    double m_dLastX = 0.0;
    double m_dLastY = 0.0;
    double m_dStepX = 0.0;
    double m_dStepY = 0.0;
    bool m_bAnchored = false;
};
