#pragma once
// Zooms the view to a rectangle dragged from the first left click.
#include "pages/inputobject.h"

class CSystemZoom : public CInputObject {
public:
    CSystemZoom() = default;
    void OnLButtonDown(CPoint point) override;
    // A right click does not end the zoom.
    void EndInput() override {}
    void CancelInput() override {}
    void PerformUndo() override;
    void PerformRedo() override;
};
