#include "app/view/beamapply.h"

#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <cmath>

namespace {

void ApplySection(CWgvBalken* beam, const CWgvBeamValues& v)
{
    beam->SetType(v.type);
    beam->SetName(v.name);
    beam->SetE(v.e);
    beam->SetA(v.a);
    beam->SetIy(v.iy);
    beam->SetAlphaT(v.alphaT);
    beam->SetHingeA(v.hinges == 1 || v.hinges == 3 ? 1 : 0);
    beam->SetHingeB(v.hinges == 2 || v.hinges == 3 ? 1 : 0);
}

} // namespace

void WgvApplyBeamValues(CWgvSystem* system, CWgvBalken* beam, const CWgvBeamValues& v)
{
    if (!beam)
        return;
    ApplySection(beam, v);
    CWgvVertex* a = beam->GetStartVertex();
    CWgvVertex* b = beam->GetEndVertex();
    if (a && b && std::isfinite(v.length) && std::isfinite(v.angle)) {
        const double alpha = v.angle * 3.141592653589793 / 180.0;
        const double dx = v.length * std::cos(alpha);
        const double dy = v.length * std::sin(alpha);
        if (v.geometryMode == 0)
            b->SetCoordinates(a->GetX() + dx, a->GetY() + dy);
        else if (v.geometryMode == 1)
            a->SetCoordinates(b->GetX() - dx, b->GetY() - dy);
    }
    if (system)
        system->Update();
    else
        beam->UpdateGeometry();
}

void WgvApplyComponentValues(CWgvSystem* system, CBauteil* part, const CWgvBeamValues& v)
{
    if (!part)
        return;
    for (POSITION pos = part->GetBeams().GetHeadPosition(); pos;)
        ApplySection(part->GetBeams().GetNext(pos), v);
    if (system)
        system->InvalidateResults();
}
