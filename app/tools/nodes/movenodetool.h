#pragma once
// Drags a node; at the end the value correction dialog corrects its place.
#include "app/tools/dragtool.h"

#include <functional>

class CWnd;

// The value correction dialog on a start and an end point: TRUE on OK with
// the corrected end. Empty: the end is taken as it is (OK unchanged).
using CWgvCorrectPoint = std::function<BOOL(CWnd* parent, double sx, double sy, double& ex, double& ey)>;
CWgvCorrectPoint& WgvValueCorrection();

class CInputMoveNode : public CDragTool<CInputPickNode> {
public:
    explicit CInputMoveNode(CWgvSystem* system);
    ~CInputMoveNode() override;
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void BeginInput() override;
    void EndInput() override;
    void CancelInput() override;
    void PerformUndo() override;
    void PerformRedo() override;
    static void Register();

private:
    void Begin();
    // The nodes of the selection set and its beams' ends, the dragged one left out.
    void MoveSet(double dx, double dy);
    void Finish();

    double m_dLastX = 0.0, m_dLastY = 0.0;
    CWgvVertex* m_pStart = nullptr;
    double m_dOffsetX = 0.0, m_dOffsetY = 0.0;
};
