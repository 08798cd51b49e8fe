#pragma once
// Turns the component picked in the view about a node or a clicked point.
#include "app/tools/dragtool.h"

class CInputRotatePart : public CDragTool<CWgvInputObject> {
public:
    CInputRotatePart(CWgvSystem* system, CBauteil* component);
    ~CInputRotatePart() override;
    BOOL IsValidInput() override;
    void BeginInput() override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void CancelInput() override;
    double GetAngle() const { return m_dAngle; }
    const CWgvVertex* GetPivot() const { return m_pPivot; }
    static void Register();

private:
    CWgvVertex* m_pPivot = nullptr;
    // A free node made for a click beside every node.
    CWgvVertex* m_pOwnPivot = nullptr;
    double m_dAngle = 0.0;
};
