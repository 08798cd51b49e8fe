#pragma once
// The bending (32837) or axial (32838) stiffness of a beam: on a beam picked
// in the view in the slider dialog, otherwise by dragging up and down.
#include "app/view/wgvinput.h"

class CInputStiffness : public CInputPickBeam {
public:
    // kind: 1 bending, 0 axial.
    CInputStiffness(CWgvSystem* system, int kind);
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void BeginInput() override;
    static void Register();

private:
    void Recalculate();

    double m_dLastX = 0.0, m_dLastY = 0.0;
    double m_dStepX = 0.0, m_dStepY = 0.0;
    int m_nKind;
    double m_dE = 0.0;
};
