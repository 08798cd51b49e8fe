#pragma once
// The section values of the picked beam (and of every beam of the
// selection set) in the section dialog.
#include "app/view/wgvinput.h"

class CInputBeamSection : public CInputPickBeam {
public:
    explicit CInputBeamSection(CWgvSystem* system);
    void BeginInput() override;
    void EndInput() override;
    static void Register();

private:
    bool m_bDone = false;
};
