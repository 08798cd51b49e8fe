/*
 * Declares a tool that carries its own copy from BeginInput until a click hands it over.
 */
#pragma once
// Places a copy of the first component of the selection set.
#include "app/tools/dragtool.h"

class CInputCopyPart : public CDragTool<CWgvInputObject> {
public:
    explicit CInputCopyPart(CWgvSystem* system);
    ~CInputCopyPart() override;
    BOOL IsValidInput() override;
    void BeginInput() override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void EndInput() override;
    void CancelInput() override;
    static void Register();

private:
    // Owned while set; null before the start and after handover or cancel.
    CBauteil* m_pCopy = nullptr;
    double m_dLastX = 0.0, m_dLastY = 0.0;
    double m_dRefX = 0.0, m_dRefY = 0.0;
};
