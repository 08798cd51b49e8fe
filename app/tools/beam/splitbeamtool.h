#pragma once
// Halves (32809) or divides in three (32810) the picked beam.
#include "app/view/wgvinput.h"

class CInputSplitBeam : public CInputPickBeam {
public:
    explicit CInputSplitBeam(CWgvSystem* system);
    void BeginInput() override;
    void EndInput() override;
    static void Register();

private:
    bool m_bDone = false;
};
