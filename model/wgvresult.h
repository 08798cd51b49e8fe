#pragma once
// One point of a result curve: position along the beam and value.
#include "model/wgvobject.h"

class CWgvBalken;

class CWgvResult : public CWgvObject {
    DECLARE_SERIAL(CWgvResult)
public:
    void Serialize(CArchive& ar) override;
    CWgvResult() = default;
    CWgvResult(double x, double value) : m_dX(x), m_dValue(value) {}

    void SetValues(CWgvBalken* beam, double x, double value);
    double GetX() const { return m_dX; }
    double GetY() const { return m_dValue; }

private:
    double m_dX = 0.0;
    double m_dValue = 0.0;
    double m_dExtra1 = 0.0; // stored, always 0
    double m_dExtra2 = 0.0;
};
