#pragma once
// Drags a load along its beam.
#include "app/tools/loads/pickload.h"

class CInputMoveLoad : public CInputPickLoad {
public:
    using CInputPickLoad::CInputPickLoad;
    void OnMouseMove(CPoint point) override { DragTo(point); }

protected:
    void ApplyStep() override;
};
