#pragma once
// Moves the visible section with the mouse: the first click takes the
// anchor, moves drag the view, the second click ends.
#include "app/view/wgvinput.h"

class CInputPan : public CWgvInputObject {
public:
    explicit CInputPan(CWgvSystem* system);
    BOOL IsValidInput() override { return TRUE; }
    void BeginInput() override {}
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;

private:
    CPoint m_ptAnchor{0, 0}; // screen coordinates
};
