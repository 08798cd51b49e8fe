#pragma once
// Rubber bands, markers and outlines of the beam and arch tools: drawn on the
// view's own device context in NOT-XOR with the tool's red pen, once to
// erase and once to draw. In live mode the view's charts were drawn in copy
// mode and cannot be erased that way: each step redraws the view whole from
// the model and then draws the outline once.
#include "app/view/wgvinput.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "qvbas/outputmodel.h"

#include <functional>

using CWgvSketch = std::function<void(COutputModel*)>;

template <class Base>
class CSketchTool : public Base {
public:
    using Base::Base;

protected:
    // Draws once in NOT-XOR with the red pen (a second call erases it).
    void Sketch(const CWgvSketch& draw)
    {
        CWgvView* view = this->GetWgvView();
        if (!view || !draw)
            return;
        CClientDC dc(view);
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        CPen* old = dc.SelectObject(&this->m_RedPen);
        {
            COutputDevice dev(&dc, this->m_dScale);
            dev.SetMapMode(MM_LOMETRIC);
            dev.SetWindowOrg(this->m_ptStart.x, this->m_ptStart.y);
            draw(&dev);
        }
        dc.SelectObject(old);
        dc.SetROP2(rop);
    }
    // Draws once in copy mode (what the tool has added to the system).
    void Paint(const CWgvSketch& draw)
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
    bool IsLive() const { return this->m_nMode == WGV_MODE_LIVE; }
    // One step of the feedback: the old outline erased (in live mode the
    // view redrawn instead), the change made, the new outline drawn.
    void SketchStep(const CWgvSketch& drawn, const std::function<void()>& change, const CWgvSketch& next)
    {
        if (IsLive()) {
            if (CWgvView* view = this->GetWgvView())
                view->Redraw();
        } else {
            Sketch(drawn);
        }
        if (change)
            change();
        Sketch(next);
    }
    // Shows a text in the status bar at once.
    void ShowText(const CString& text)
    {
        this->m_strStatus = text;
        this->ShowStatus();
    }
};
