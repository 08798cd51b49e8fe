#pragma once
// A chain of beams: each beam's end is the start of the next, until a right
// click or a key other than the reserved ones ends the chain.
#include "app/tools/beams/createbeam.h"

class CInputPolygonBeam : public CInputCreateBeam {
public:
    explicit CInputPolygonBeam(CWgvSystem* system);
    void EndInput() override;
    // Beams the chain has added so far.
    int GetBeamsMade() const { return m_nMade; }

private:
    int m_nMade = 0;
};
