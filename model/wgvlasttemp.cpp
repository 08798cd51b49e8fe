/*
 * Draws, drags and splits three beam loads: a temperature change, a temperature difference and a
 * settlement. The drag step links two of these tasks: Draw divides a value by it to get a length,
 * and ChangeValueBy multiplies a movement by it to get a value. When a beam is divided, the
 * temperature loads go unchanged to both parts, while the settlement yields new loads interpolated
 * at the cut.
 */
#include "model/wgvlasttemp.h"

#include "model/loadpicture.h"
#include "model/wgvbalken.h"

#include <cmath>

IMPLEMENT_SERIAL(CWgvTemperaturlast, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvTemperaturdifferenz, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvStuetzensenkung, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)

namespace {

// The temperature values do not depend on beam length, so one object serves both parts and the
// callers have nothing to add to their list of made loads. A null beam is skipped.
void PlaceOnBoth(CWgvLast* load, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture)
{
    if (!picture)
        return;
    if (beam1)
        picture->AddBeamLoad(beam1, load);
    if (beam2)
        picture->AddBeamLoad(beam2, load);
}

} // namespace

// ---------------------------------------------------------------- temperature

CWgvTemperaturlast::CWgvTemperaturlast(const CString& label, double t) : CWgvBalkenLast(label, kPi / 2.0), m_dT(t)
{
    m_dDragStep = 20.0;
}

CWgvTemperaturlast::CWgvTemperaturlast(const CWgvTemperaturlast& other) : CWgvBalkenLast(other), m_dT(other.m_dT) {}

int CWgvTemperaturlast::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    CWgvPenScope pen(model, PS_DASH, RGB(255, 0, 0));
    // A value of 40 at a step of 20 lies 2 units off the beam; a negative value falls on the other
    // side.
    const double o = m_dT / m_dDragStep;
    const double nx = std::cos(fr.beta + kPi / 2.0), ny = std::sin(fr.beta + kPi / 2.0);
    RecordRegion(model, [&] {
        model->MoveTo(fr.sx, fr.sy);
        model->LineTo(fr.sx + o * nx, fr.sy + o * ny);
        model->LineTo(fr.ex + o * nx, fr.ey + o * ny);
        model->LineTo(fr.ex, fr.ey);
    });
    return 1;
}

int CWgvTemperaturlast::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    // Inverse of the scaling in Draw: at a step of 20, dy of 0.5 adds 10, which shifts the outline
    // of a horizontal beam by 0.5.
    m_dT += dy * m_dDragStep;
    return 1;
}

void CWgvTemperaturlast::SplitOnto(CWgvBalken*, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                                   CObList&)
{
    PlaceOnBoth(this, beam1, beam2, picture);
}

// ------------------------------------------------------ temperature difference

CWgvTemperaturdifferenz::CWgvTemperaturdifferenz(const CString& label, double top, double bottom, double height)
    : CWgvBalkenLast(label, kPi / 2.0), m_dTop(top), m_dBottom(bottom), m_dHeight(height)
{
    m_dDragStep = 20.0;
}

CWgvTemperaturdifferenz::CWgvTemperaturdifferenz(const CWgvTemperaturdifferenz& other)
    : CWgvBalkenLast(other), m_dTop(other.m_dTop), m_dBottom(other.m_dBottom), m_dHeight(other.m_dHeight)
{
}

int CWgvTemperaturdifferenz::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    // Top 10 and bottom 30 at a step of 20 give d = 1. With the top warmer, d is negated and the
    // colours swapped, so red moves to the side the normal points to.
    double d = (m_dBottom - m_dTop) / m_dDragStep;
    COLORREF first = RGB(0, 0, 255), second = RGB(255, 0, 0);
    if (d < 0.0) {
        d = -d;
        std::swap(first, second);
    }
    const double mx = (fr.sx + fr.ex) / 2.0, my = (fr.sy + fr.ey) / 2.0;
    const double tx = std::cos(fr.beta), ty = std::sin(fr.beta);
    const double nx = std::cos(fr.beta + kPi / 2.0), ny = std::sin(fr.beta + kPi / 2.0);
    for (int side = 0; side < 2; ++side) {
        const double k = side == 0 ? d : -d;
        CWgvPenScope pen(model, PS_SOLID, side == 0 ? first : second);
        model->MoveTo(mx, my);
        model->LineTo(mx + k * nx, my + k * ny);
        model->LineTo(mx + k * (nx + tx), my + k * (ny + ty));
        model->LineTo(mx, my);
    }
    return 1;
}

int CWgvTemperaturdifferenz::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    // Each face takes half, in opposite directions, so the mean stays: at a step of 20, dy of 1
    // turns 10 and 30 into 20 and 20.
    m_dTop += dy * m_dDragStep * 0.5;
    m_dBottom -= dy * m_dDragStep * 0.5;
    return 1;
}

void CWgvTemperaturdifferenz::SplitOnto(CWgvBalken*, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                                        CObList&)
{
    PlaceOnBoth(this, beam1, beam2, picture);
}

// ---------------------------------------------------------------- settlement

CWgvStuetzensenkung::CWgvStuetzensenkung()
{
    m_nGlobal = 1;
    m_dDragStep = 1.0;
}

CWgvStuetzensenkung::CWgvStuetzensenkung(const CString& label, double phiA, double phiB, double uA, double uB,
                                         double wA, double wB, int global)
    : CWgvBalkenLast(label, kPi / 2.0),
      m_dPhiA(phiA), m_dPhiB(phiB), m_dUA(uA), m_dUB(uB), m_dWA(wA), m_dWB(wB)
{
    m_nGlobal = global;
    m_dDragStep = 1.0;
}

CWgvStuetzensenkung::CWgvStuetzensenkung(const CWgvStuetzensenkung& other)
    : CWgvBalkenLast(other),
      m_dPhiA(other.m_dPhiA), m_dPhiB(other.m_dPhiB), m_dUA(other.m_dUA), m_dUB(other.m_dUB),
      m_dWA(other.m_dWA), m_dWB(other.m_dWB)
{
}

int CWgvStuetzensenkung::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    CWgvPenScope pen(model, PS_DASHDOT, RGB(0, 0, 0));
    const double delta = DrawAngle(fr.beta);
    // The drawing shows just the difference of the w values; when they are equal, the line lies on
    // the beam itself.
    const double e = -(m_dWB - m_dWA) / m_dDragStep;
    model->MoveTo(fr.sx, fr.sy);
    model->LineTo(fr.ex + e * std::cos(delta), fr.ey + e * std::sin(delta));
    model->LineTo(fr.ex, fr.ey);
    return 1;
}

int CWgvStuetzensenkung::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    // The minus matches the one in Draw: dy of 1 at a step of 1 lowers wB by 1 and raises e by 1.
    m_dWB -= dy * m_dDragStep;
    return 1;
}

void CWgvStuetzensenkung::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                                    CWgvLoadPicture* picture, CObList& made)
{
    CWgvBeamFrame old, fr1;
    if (!picture || !GetFrame(oldBeam, old) || !GetFrame(beam1, fr1) || old.L <= 0.0)
        return;
    // Both parts use the same middle values, so they meet without a jump. Length 4 cut at 1 gives
    // t = 0.25, and w from 0 to 2 has 0.5 at the cut.
    const double t = fr1.L / old.L;
    const double phiM = m_dPhiA + t * (m_dPhiB - m_dPhiA);
    const double uM = m_dUA + t * (m_dUB - m_dUA);
    const double wM = m_dWA + t * (m_dWB - m_dWA);
    auto place = [&](CWgvBalken* beam, CWgvStuetzensenkung* part) {
        part->CopyStateFrom(*this);
        made.AddTail(part);
        picture->AddBeamLoad(beam, part);
    };
    place(beam1, new CWgvStuetzensenkung(m_strLabel, m_dPhiA, phiM, m_dUA, uM, m_dWA, wM, m_nGlobal));
    if (beam2)
        place(beam2, new CWgvStuetzensenkung(m_strLabel, phiM, m_dPhiB, uM, m_dUB, wM, m_dWB, m_nGlobal));
}
