#pragma once
// Removes the first load of a beam's numbered load set (the tool's value).
#include "app/view/wgvinput.h"

class CInputDeleteLoad : public CInputPickBeam {
public:
    explicit CInputDeleteLoad(CWgvSystem* system, int set = 1);
    void BeginInput() override;
    void OnLButtonDown(CPoint point) override;

private:
    // TRUE when the beam had such a load.
    BOOL RemoveFirstLoad();
};
