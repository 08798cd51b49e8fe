#pragma once
// Deletes a node that no beam uses, or a beam as the view's delete does.
#include "app/view/wgvinput.h"

class CInputDelete : public CWgvInputObject {
public:
    explicit CInputDelete(CWgvSystem* system);
    void SetNode(CWgvVertex* node) override;
    void SetBeam(CWgvBalken* beam) override;
    BOOL IsValidInput() override;
    void BeginInput() override;
    void OnLButtonDown(CPoint point) override;
    void EndInput() override;
    static void Register();

private:
    void Delete();

    CWgvBalken* m_pBeam = nullptr;
    CWgvVertex* m_pNode = nullptr;
};
