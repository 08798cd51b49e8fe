#pragma once
// Edits a placed load in the dialog of its class.
#include "app/tools/loads/pickload.h"

class CInputEditLoad : public CInputPickLoad {
public:
    using CInputPickLoad::CInputPickLoad;
    void BeginInput() override;
};
