#pragma once
// Changes a load's value by dragging.
#include "app/tools/loads/pickload.h"

class CInputScaleLoad : public CInputPickLoad {
public:
    using CInputPickLoad::CInputPickLoad;
    void OnMouseMove(CPoint point) override { DragTo(point); }

protected:
    void ApplyStep() override;
};
