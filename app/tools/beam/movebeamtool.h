/*
 * Holds the state of one drag: the last mouse point yields each step, while the middle at the
 * start is the fixed reference for ending and cancelling.
 */
#pragma once
// Drags a beam with both its end nodes; cancel puts them back.
#include "app/tools/dragtool.h"

class CInputMoveBeam : public CDragTool<CInputPickBeam> {
public:
    explicit CInputMoveBeam(CWgvSystem* system);
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void BeginInput() override;
    void EndInput() override;
    void CancelInput() override;
    void PerformUndo() override;
    void PerformRedo() override;
    static void Register();

private:
    void Begin(double x, double y);
    void Middle(double& x, double& y) const;
    void MoveEnds(double dx, double dy);

    double m_dLastX = 0.0, m_dLastY = 0.0;
    double m_dMidX = 0.0, m_dMidY = 0.0;
    // Total shift of a finished drag; zero while it runs.
    double m_dOffsetX = 0.0, m_dOffsetY = 0.0;
};
