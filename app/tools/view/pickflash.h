#pragma once
// Switches beams off and on by clicking them; a right click ends.
#include "app/view/wgvinput.h"

class CInputPickFlash : public CWgvInputObject {
public:
    explicit CInputPickFlash(CWgvSystem* system);
    BOOL IsValidInput() override { return TRUE; }
    void BeginInput() override;
    void OnLButtonDown(CPoint point) override;
    // The end, not the cancel.
    void OnRButtonDown(CPoint) override { EndInput(); }

private:
    // The system's lines on the tool's device context in NOT-XOR.
    void DrawSystemXor();
};
