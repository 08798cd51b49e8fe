#pragma once
// The wait cursor and the rectangle tracker with its own capture loop.
#include "ui/wnd.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
// Nesting depth of wait cursors (0: the normal cursor).
int AfxGetWaitCursorDepth();
void AfxBeginWaitCursorCount(int delta);

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16, hatchInside = 32
    };
    enum TrackerHit {
        hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3, hitTop = 4,
        hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(*lpSrcRect), m_nStyle(nStyle) {}
    virtual ~CRectTracker() = default;

    CRect m_rect;
    UINT m_nStyle = 0;
    CSize m_sizeMin{8, 8};
    int m_nHandleSize = 7;

    void Draw(CDC* pDC) const;
    void GetTrueRect(LPRECT lpTrueRect) const;
    int HitTest(CPoint point) const;
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // Moves or sizes m_rect with the mouse until the left button comes up
    // (TRUE: changed); Escape or the right button cancels.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // A new rectangle from point to the release point, drawn as an
    // inverted band while it is dragged and erased at the end. FALSE on
    // cancel or when the mouse did not move.
    BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);

    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
    virtual void OnChangedRect(const CRect&) {}
    virtual UINT GetHandleMask() const;

protected:
    BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, bool rubberBand);
    void GetHandleRect(int nHandle, CRect* pRect) const;
};
