#pragma once
// Switches beams off and on by clicking them; a right click ends.
#include "app/tools/dragtool.h"

class CInputPickFlash : public CDragTool<CWgvInputObject> {
public:
    explicit CInputPickFlash(CWgvSystem* system);
    BOOL IsValidInput() override { return TRUE; }
    void BeginInput() override;
    void OnLButtonDown(CPoint point) override;
    // The end, not the cancel.
    void OnRButtonDown(CPoint) override { EndInput(); }
};
