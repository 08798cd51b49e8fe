#pragma once
// Replaces a horizontal beam by two chains of straight beams on two circular
// arcs that meet at an apex above the middle; the rise is dragged.
#include "app/tools/arches/roundarch.h"

class CInputPointedArch : public CInputRoundArch {
public:
    explicit CInputPointedArch(CWgvSystem* system);

    double GetHalfSpan() const { return m_dC; }
    double GetRise() const { return m_dH; }
    double GetRadius() const { return (m_dC * m_dC + m_dH * m_dH) / (2.0 * m_dC); }
    double GetApexX() const { return m_dApexX; }
    double GetApexY() const { return m_dApexY; }

protected:
    void Begin() override;
    void Track(double x, double y) override;
    void Finish() override;
    void DrawArc(COutputModel* m) const override;

    double m_dC = 0.0;
    double m_dH = 0.0;
    double m_dLeftX = 0.0, m_dLeftY = 0.0;
    double m_dApexX = 0.0, m_dApexY = 0.0;
    double m_dRightX = 0.0, m_dRightY = 0.0;
};
