#pragma once
// The benchmarks' frame: a zigzag chain of 1,000 beams, pinned at the left
// end, on rollers at every tenth node, a uniform load on every beam in one
// picture, and one load case of that picture.
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

namespace benchframe {

constexpr int kBeams = 1000;

inline void Build(CWgvSystem* sys)
{
    auto* picture = new CWgvLoadPicture("Eigengewicht");
    sys->AddLoadPicture(picture);
    CWgvVertex* prev = new CWgvVertex(0.0, 0.0, 0.0, 1);
    prev->SetSupport(new CWgvDof(32815));
    for (int i = 0; i < kBeams; ++i) {
        auto* next = new CWgvVertex((i + 1) * 2.0, (i % 2) ? 0.0 : 1.5, 0.0, i + 2);
        if (i % 10 == 9)
            next->SetSupport(new CWgvDof(32813));
        auto* beam = new CWgvBalken(prev, next, sys->GetBeamCounter() + 1);
        beam->SetA(100.0);
        beam->SetIy(10000.0);
        beam->SetE(210000.0);
        sys->AddBeamObject(beam);
        auto* load = new CWgvGleichlast("g", 1.5 * 3.141592653589793, 10.0);
        sys->AddBeamLoad(load);
        picture->AddBeamLoad(beam, load);
        prev = next;
    }
    auto* lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(picture, 1.0);
    sys->AddLoadCase(lc);
    sys->Update();
}

} // namespace benchframe
