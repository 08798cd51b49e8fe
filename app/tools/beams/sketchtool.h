#pragma once
// Rubber bands, markers and outlines of the beam and arch tools, drawn with
// the editing tools' shared outline drawing (NOT-XOR, red pen, the tool's
// own device context), once to erase and once to draw. In live mode the
// view's charts were drawn in copy mode and cannot be erased that way: each
// step redraws the view whole from the model and then draws the outline once.
#include "app/tools/dragtool.h"

template <class Base>
class CSketchTool : public CDragTool<Base> {
public:
    using CDragTool<Base>::CDragTool;

protected:
    // Draws once in NOT-XOR with the red pen (a second call erases it).
    void Sketch(const CWgvOutline& draw) { this->DrawOutline(draw); }
    // Draws once in copy mode (what the tool has added to the system).
    void Paint(const CWgvOutline& draw)
    {
        CWgvView* view = this->GetWgvView();
        if (!view || !draw)
            return;
        CClientDC dc(view);
        COutputDevice dev(&dc, this->m_dScale);
        dev.SetMapMode(MM_LOMETRIC);
        dev.SetWindowOrg(this->m_ptStart.x, this->m_ptStart.y);
        draw(&dev);
    }
    // One step of the feedback: the old outline erased (in live mode the
    // view redrawn instead), the change made, the new outline drawn.
    void SketchStep(const CWgvOutline& drawn, const std::function<void()>& change, const CWgvOutline& next)
    {
        CWgvView* view = this->GetWgvView();
        if (this->IsLive()) {
            if (view)
                view->Redraw();
        } else {
            // A paint still due lands before the erase, not between erase and draw.
            if (view)
                view->UpdateWindow();
            Sketch(drawn);
        }
        if (change)
            change();
        Sketch(next);
    }
};
