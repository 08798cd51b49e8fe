#pragma once
// A support for the picked node; the kind is the command: 32813 horizontally
// movable, 32814 vertically movable, 32815 fixed, 32816 clamped, 32817 spring.
#include "app/view/wgvinput.h"

class CInputSupport : public CInputPickNode {
public:
    explicit CInputSupport(CWgvSystem* system);
    void BeginInput() override;
    void EndInput() override;
    static void Register();

private:
    void Work();
    bool m_bDone = false;
};
