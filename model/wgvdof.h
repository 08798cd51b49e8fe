#pragma once
// A node's support: one value per degree of freedom (-1 rigid, 0 free, a
// positive spring stiffness) and the kind that chooses the symbol.
#include "model/wgvobject.h"

class CWgvDof : public CWgvObject {
    DECLARE_SERIAL(CWgvDof)
public:
    void Serialize(CArchive& ar) override;
    CWgvDof();
    explicit CWgvDof(int kind);
    // A support from values (the spring command): C3-C5 rigid, kind derived.
    CWgvDof(double c1, double c2, double c6);

    // 32813-32816 set kind and (C1, C2, C6); any other kind changes nothing.
    void SetKind(int kind);
    int GetKind() const { return m_nKind; }
    void DeriveKind();

    double GetC1() const { return m_dC[0]; }
    double GetC2() const { return m_dC[1]; }
    double GetC3() const { return m_dC[2]; }
    double GetC4() const { return m_dC[3]; }
    double GetC5() const { return m_dC[4]; }
    double GetC6() const { return m_dC[5]; }
    void SetC1(double v) { SetC(1, v); }
    void SetC2(double v) { SetC(2, v); }
    void SetC3(double v) { SetC(3, v); }
    void SetC4(double v) { SetC(4, v); }
    void SetC5(double v) { SetC(5, v); }
    void SetC6(double v) { SetC(6, v); }
    // Degree of freedom 1..6; 0.0 and no change outside.
    double GetC(int i) const;
    void SetC(int i, double value);

    void Detach() override;
    // The symbol at the node position, in the node's state pen.
    void DrawSymbol(COutputModel* model, const CWgvObject* node, double x, double y) const;

private:
    double m_dC[6];
    int m_nKind;
};
