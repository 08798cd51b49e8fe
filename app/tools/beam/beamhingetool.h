#pragma once
// Toggles a hinge: on a beam picked in the view at end A (selector 0) or B
// (selector 1); otherwise at the end nearer to each click until cancelled.
#include "app/view/wgvinput.h"

class CInputBeamHinge : public CInputPickBeam {
public:
    CInputBeamHinge(CWgvSystem* system, int end);
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void BeginInput() override;
    static void Register();

private:
    void Toggle(CWgvBalken* beam, double x, double y);

    int m_nEnd;
    int m_bRefreshed = 0;
};
