/*
 * Declares a tool that edits the given component in place and remembers the last and the first
 * reference position of the drag.
 */
#pragma once
// Drags the component picked in the view.
#include "app/tools/dragtool.h"

class CInputMovePart : public CDragTool<CWgvInputObject> {
public:
    CInputMovePart(CWgvSystem* system, CBauteil* component);
    BOOL IsValidInput() override;
    void BeginInput() override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void CancelInput() override;
    static void Register();

private:
    double m_dLastX = 0.0, m_dLastY = 0.0;
    double m_dRefX = 0.0, m_dRefY = 0.0;
};
