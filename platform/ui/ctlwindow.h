#pragma once
// What a control of a component server offers its host to be shown: the
// control library needs this header, Qt and the component layer only.
#include "com/variant.h"

// {6B1D7A40-3C55-4E0B-9A71-2F4C8D9E0A11}
constexpr IID IID_IControlWindow = {0x6B1D7A40, 0x3C55, 0x4E0B, {0x9A, 0x71, 0x2F, 0x4C, 0x8D, 0x9E, 0x0A, 0x11}};

class IControlWindow : public IUnknown {
public:
    // The control's widget as a child of hostWidget (a QWidget*); the host
    // keeps it at its own size.
    STDMETHOD(CreateControlWidget)(void* hostWidget, void** controlWidget) = 0;
    // Where events go from now on; nullptr when the host goes.
    STDMETHOD(SetEventSink)(IDispatch* sink) = 0;
    // The host is going and takes the widget with it: the control lets go of it.
    STDMETHOD(DestroyControlWidget)() = 0;

protected:
    ~IControlWindow() = default;
};

