/*
 * Holds a support as six stiffness values plus a kind, and draws its symbol from the kind alone.
 * Either side can be set: SetKind writes the kind together with its C1, C2 and C6, while SetC and
 * the constructor from values write stiffnesses and let DeriveKind look for a matching kind.
 * DrawSymbol leaves the support unchanged.
 */
#include "model/wgvdof.h"

#include "qvbas/outputmodel.h"

#include <cmath>

IMPLEMENT_SERIAL(CWgvDof, CWgvObject, VERSIONABLE_SCHEMA | 6)

CWgvDof::CWgvDof() : m_dC{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, m_nKind(0) {}

CWgvDof::CWgvDof(int kind) : CWgvDof() { SetKind(kind); }

// The delegated constructor first puts the kind at 0, and DeriveKind leaves it there when no
// standard pattern fits: (0, 250, 0) stays 0 and is drawn as the spring, while (-1, -1, 0) becomes
// ID_SUPPORT_FIXED.
CWgvDof::CWgvDof(double c1, double c2, double c6) : CWgvDof()
{
    m_dC[0] = c1;
    m_dC[1] = c2;
    m_dC[2] = m_dC[3] = m_dC[4] = -1.0;
    m_dC[5] = c6;
    DeriveKind();
}

void CWgvDof::SetKind(int kind)
{
    // Gathered in locals so that an unknown kind returns before any member is written. C3 to C5
    // are not touched.
    double c1, c2, c6;
    switch (kind) {
    case ID_SUPPORT_HMOVABLE: c1 = 0.0; c2 = -1.0; c6 = 0.0; break;
    case ID_SUPPORT_VMOVABLE: c1 = -1.0; c2 = 0.0; c6 = 0.0; break;
    case ID_SUPPORT_FIXED: c1 = -1.0; c2 = -1.0; c6 = 0.0; break;
    case ID_SUPPORT_CLAMPED: c1 = -1.0; c2 = -1.0; c6 = -1.0; break;
    default: return;
    }
    m_nKind = kind;
    m_dC[0] = c1;
    m_dC[1] = c2;
    m_dC[5] = c6;
}

// The comparisons are exact, which works because -1.0 and 0.0 are stored without rounding; a
// stiffness of 0.001 already fits no pattern.
void CWgvDof::DeriveKind()
{
    const double c1 = m_dC[0], c2 = m_dC[1], c6 = m_dC[5];
    if (c1 == 0.0 && c2 == -1.0 && c6 == 0.0)
        m_nKind = ID_SUPPORT_HMOVABLE;
    else if (c1 == -1.0 && c2 == 0.0 && c6 == 0.0)
        m_nKind = ID_SUPPORT_VMOVABLE;
    else if (c1 == -1.0 && c2 == -1.0 && c6 == 0.0)
        m_nKind = ID_SUPPORT_FIXED;
    else if (c1 == -1.0 && c2 == -1.0 && c6 == -1.0)
        m_nKind = ID_SUPPORT_CLAMPED;
}

double CWgvDof::GetC(int i) const { return i >= 1 && i <= 6 ? m_dC[i - 1] : 0.0; }

void CWgvDof::SetC(int i, double value)
{
    if (i < 1 || i > 6)
        return;
    m_dC[i - 1] = value;
    DeriveKind();
}

void CWgvDof::Detach() {}

void CWgvDof::DrawSymbol(COutputModel* model, const CWgvObject* node, double x, double y) const
{
    if (!model)
        return;
    // a is 60 degrees (4/3 of pi/4), so a triangle 0.5 high has the half base h = 0.289. The hatch
    // step is 0.058, a fifth of h.
    const double a = 4.0 / 3.0 * std::atan(1.0);
    const double h = 0.5 / std::tan(a);
    const double step = 0.1 / std::tan(a);
    CPen* pen = node ? node->CreatePen() : CreatePen();
    CPen* old = model->SelectObject(pen);
    switch (m_nKind) {
    case ID_SUPPORT_HMOVABLE:
        model->MoveTo(x, y);
        model->LineTo(x - h, y - 0.5);
        model->LineTo(x + h, y - 0.5);
        model->LineTo(x, y);
        model->MoveTo(x - h, y - 0.6);
        model->LineTo(x + h, y - 0.6);
        for (double g = -h; g <= h; g += step) {
            model->MoveTo(x + g - 0.1, y - 0.7);
            model->LineTo(x + g, y - 0.6);
        }
        break;
    case ID_SUPPORT_VMOVABLE:
        model->MoveTo(x, y);
        model->LineTo(x - 0.5, y - h);
        model->LineTo(x - 0.5, y + h);
        model->LineTo(x, y);
        model->MoveTo(x - 0.6, y - h);
        model->LineTo(x - 0.6, y + h);
        for (double g = -h; g <= h; g += step) {
            model->MoveTo(x - 0.7, y + g - 0.1);
            model->LineTo(x - 0.6, y + g);
        }
        break;
    case ID_SUPPORT_FIXED:
        model->MoveTo(x, y);
        model->LineTo(x - h, y - 0.5);
        model->LineTo(x + h, y - 0.5);
        model->LineTo(x, y);
        model->MoveTo(x - h - 0.1, y - 0.5);
        model->LineTo(x + h + 0.1, y - 0.5);
        for (double g = -h; g <= h; g += step) {
            model->MoveTo(x + g - 0.1, y - 0.6);
            model->LineTo(x + g, y - 0.5);
        }
        break;
    case ID_SUPPORT_CLAMPED: {
        // The thick pen lives only in this block, so the state pen must be selected again before
        // the block ends; the hatching is drawn with it too.
        CPen thick(PS_SOLID, 4, RGB(0, 0, 0));
        model->SelectObject(&thick);
        model->MoveTo(x, y + 0.5);
        model->LineTo(x, y - 0.5);
        model->SelectObject(pen);
        // Counted steps: an accumulated 0.1 would miss the last stroke.
        for (int i = 0; i <= 10; ++i) {
            const double m = -0.5 + 0.1 * i;
            model->MoveTo(x - 0.1, y + m - 0.1);
            model->LineTo(x, y + m);
        }
        break;
    }
    default:
        // The spring: a short lead, then a zigzag between x - 0.2 and x + 0.2 that drops 0.04 per
        // stroke, from y - 0.14 down to y - 0.54 at k = 9.
        model->MoveTo(x, y);
        model->LineTo(x, y - 0.1);
        model->LineTo(x + 0.2, y - 0.14);
        for (int k = 1; k <= 9; k += 2) {
            model->LineTo(x - 0.2, y - 0.14 - 0.04 * k);
            model->LineTo(x + 0.2, y - 0.14 - 0.04 * (k + 1));
        }
        model->LineTo(x, y - 0.62);
        model->LineTo(x, y - 0.66);
        break;
    }
    // The old pen goes back first, so the model does not hold the state pen when it is deleted.
    model->SelectObject(old);
    DeletePen(pen);
}
