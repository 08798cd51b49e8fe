/*
 * Writes one set of sheet values to each beam of a component, then invalidates the system's
 * results once after the loop.
 */
#include "app/view/beamapply.h"

#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"

namespace {

void ApplySection(CWgvBalken* beam, const CWgvBeamValues& v)
{
    beam->SetType(v.type);
    beam->SetName(v.name);
    beam->SetE(v.e);
    beam->SetA(v.a);
    beam->SetIy(v.iy);
    beam->SetAlphaT(v.alphaT);
    if (v.hinges < 0)
        return; // no hinge choice made: the hinges stay
    // For example 2 clears A and sets B, 3 sets both, and 0 clears both, unlike -1, which has
    // returned above.
    beam->SetHingeA(v.hinges == 1 || v.hinges == 3 ? 1 : 0);
    beam->SetHingeB(v.hinges == 2 || v.hinges == 3 ? 1 : 0);
}

} // namespace

void WgvApplyComponentValues(CWgvSystem* system, CBauteil* part, const CWgvBeamValues& v)
{
    if (!part)
        return;
    for (POSITION pos = part->GetBeams().GetHeadPosition(); pos;)
        ApplySection(part->GetBeams().GetNext(pos), v);
    if (system)
        system->InvalidateResults();
}
