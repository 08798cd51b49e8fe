#pragma once
// The graphic input view the input actions run in. Only the members the
// actions call on are declared here.
#include "ui/docview.h"

class CInputView : public CScrollView {
public:
    // Model coordinates of a point in client coordinates.
    virtual void CalcPoint(CPoint point, double& x, double& y) = 0;
};
