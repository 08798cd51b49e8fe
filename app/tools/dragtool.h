#pragma once
// Drawing of the editing tools on the view's own device context: outlines in
// NOT-XOR with the red pen (drawn once to erase, once to draw) and the step
// of a drag. In live mode the view is drawn whole from the model at every
// step (charts cannot be erased by drawing them again in copy mode), then
// the outline once.
#include "app/view/wgvinput.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/drawids.h"
#include "model/wgvobject.h"
#include "model/wgvsystem.h"
#include "qvbas/outputmodel.h"

#include <functional>

using CWgvOutline = std::function<void(COutputModel*)>;

template <class Base>
class CDragTool : public Base {
public:
    using Base::Base;

protected:
    void DrawOutline(const CWgvOutline& draw)
    {
        CWgvView* view = this->GetWgvView();
        if (!view || !draw)
            return;
        CClientDC dc(view);
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        CPen* old = dc.SelectObject(&this->m_RedPen);
        // The model objects draw with their state pens: red for the outline.
        const LOGPEN active = CWgvObject::GetActivePen();
        const LOGPEN inactive = CWgvObject::GetInactivePen();
        const LOGPEN selected = CWgvObject::GetSelectedPen();
        LOGPEN red{};
        this->m_RedPen.GetLogPen(&red);
        CWgvObject::SetActivePen(red);
        CWgvObject::SetInactivePen(red);
        CWgvObject::SetSelectedPen(red);
        {
            COutputDevice dev(&dc, this->m_dScale);
            dev.SetMapMode(MM_LOMETRIC);
            dev.SetWindowOrg(this->m_ptStart.x, this->m_ptStart.y);
            draw(&dev);
        }
        CWgvObject::SetActivePen(active);
        CWgvObject::SetInactivePen(inactive);
        CWgvObject::SetSelectedPen(selected);
        dc.SelectObject(old);
        dc.SetROP2(rop);
    }
    CWgvOutline SystemOutline()
    {
        return [this](COutputModel* m) {
            if (!this->m_pSystem)
                return;
            this->m_pSystem->SetViewMode(static_cast<int>(ID_VIEW_WHOLESYSTEM));
            this->m_pSystem->Draw(m, ID_DRAW_SYSTEMLINES);
        };
    }
    bool IsLive() const { return this->m_nMode == WGV_MODE_LIVE; }
    // One step of a drag: the old outline erased, the change made, the
    // system's geometry updated, the new outline drawn.
    void DragStep(const std::function<void()>& change, CWgvOutline outline = {})
    {
        if (!outline)
            outline = SystemOutline();
        if (!IsLive()) {
            // A paint still due (the last outline's) lands before the erase,
            // not between erase and draw.
            if (CWgvView* view = this->GetWgvView())
                view->UpdateWindow();
            DrawOutline(outline);
        }
        change();
        if (this->m_pSystem)
            this->m_pSystem->Update();
        if (IsLive()) {
            if (this->m_pSystem)
                this->m_pSystem->InvalidateResults();
            if (CWgvView* view = this->GetWgvView())
                view->Redraw();
        }
        DrawOutline(outline);
    }
    void ShowText(const CString& text)
    {
        this->m_strStatus = text;
        this->ShowStatus();
    }
    // "Verschiebung: dx = ..., dy = ..." of a beam or component drag.
    void ShowShift(double dx, double dy)
    {
        CString text;
        text.Format("Verschiebung: dx = %7.3f m, dy = %7.3f m", dx, dy);
        ShowText(text);
    }
};
