/*
 * Turns one mouse drag into a new origin and scale for the view. The rubber band is tracked to its
 * end inside OnLButtonDown, so the whole zoom happens in that one call and the object is inactive
 * afterwards, even if the drag was cancelled or too small.
 */
#include "pages/zoom.h"

#include "gdi/dc.h"
#include "pages/inputview.h"
#include "ui/commdlg.h"
#include "ui/tracker.h"

#include <cmath>

void CSystemZoom::OnLButtonDown(CPoint point)
{
    if (m_pView && IsWindow(m_pView->m_hWnd)) {
        CRect wr;
        m_pView->GetWindowRect(&wr);
        // Makes the point relative to the view's window corner before tracking starts there.
        point -= wr.TopLeft();
        CRectTracker tracker;
        tracker.m_nStyle = CRectTracker::solidLine;
        if (tracker.TrackRubberBand(m_pView, point, TRUE)) {
            CRect r = tracker.m_rect;
            // A drag up or to the left gives swapped edges.
            r.NormalizeRect();
            // A drag of at most 10 pixels in both directions counts as a plain click and changes
            // nothing.
            if (r.Height() > 10 || r.Width() > 10) {
                CRect client;
                m_pView->GetClientRect(&client);
                CClientDC dc(m_pView);
                dc.SetMapMode(MM_LOMETRIC);
                dc.SetWindowOrg(m_ptStart);
                dc.DPtoLP(&client);
                dc.DPtoLP(&r);
                if (r.top != r.bottom) { // no height, no factor
                    // Only the height decides the factor: a view 2000 high and a rectangle 500
                    // high give 4, so origin and scale are both multiplied by 4.
                    const double f = static_cast<double>(client.top - client.bottom) / (r.top - r.bottom);
                    const double ox = std::trunc(r.left * f), oy = std::trunc(r.top * f);
                    const double scale = f * m_dScale;
                    // Everything is checked before the first setter, so origin and scale change
                    // together or not at all, and the casts to int stay in range.
                    if (std::isfinite(f) && f > 0.0 && scale <= CInputView::kMaxScale && AfxFitsInt(ox) &&
                        AfxFitsInt(oy)) {
                        m_pView->SetOrigin(static_cast<int>(ox), static_cast<int>(oy));
                        m_pView->SetScale(scale);
                    }
                }
            }
        }
    }
    m_bActive = 0;
    EndInput();
}

void CSystemZoom::PerformUndo() { AfxMessageBox("Undo"); }

void CSystemZoom::PerformRedo() { AfxMessageBox("Redo"); }
