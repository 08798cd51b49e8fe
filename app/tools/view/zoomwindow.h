#pragma once
// Zooms the view to a rectangle dragged from the first click.
#include "app/view/wgvinput.h"

class CInputZoomWindow : public CWgvInputObject {
public:
    explicit CInputZoomWindow(CWgvSystem* system);
    BOOL IsValidInput() override { return TRUE; }
    void BeginInput() override {}
    void OnLButtonDown(CPoint point) override;
};
