#pragma once
// The flat splitter of the side panes: the platform's splitter, whose bars
// are drawn flat already and dragged with the mouse.
#include "ui/frame.h"

class CCJFlatSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CCJFlatSplitterWnd)
};
