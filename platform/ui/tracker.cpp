// Wait cursor and rectangle tracker.
#include "ui/tracker.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

// One count is shared by all CWaitCursor objects. It is a plain int without a lock, and the Qt
// calls it steers belong to the GUI thread, so change it from that thread only.
static int g_wait = 0;

int AfxGetWaitCursorDepth() { return g_wait; }

void AfxBeginWaitCursorCount(int delta)
{
    int before = g_wait;
    // The count is clamped at zero, so a surplus -1 cannot leave a debt that would swallow the
    // next +1.
    g_wait = std::max(0, g_wait + delta);
    if (AfxIsHeadless() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Qt keeps override cursors on a stack, so only the steps from and to zero touch it. Two
    // nested scopes go 0, 1, 2, 1, 0 and make one set and one restore. In a headless run the count
    // still moves, but the early return skips the cursor.
    if (before == 0 && g_wait > 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (before > 0 && g_wait == 0)
        QApplication::restoreOverrideCursor();
}

CWaitCursor::CWaitCursor() { AfxBeginWaitCursorCount(+1); }
CWaitCursor::~CWaitCursor() { AfxBeginWaitCursorCount(-1); }
void CWaitCursor::Restore() { AfxBeginWaitCursorCount(0); }

// ---- tracker

UINT CRectTracker::GetHandleMask() const
{
    // The mask has one bit for each of the eight handles. The callers here only ask whether it is
    // nonzero, then draw and test all eight.
    return (m_nStyle & (resizeInside | resizeOutside)) ? 0xFF : 0;
}

// nHandle must be 0 to 7, because it indexes the tables unchecked. For the rectangle 0,0,100,50
// with 7-pixel handles inside, handle 5 takes column 2 and row 1 and gives 93,21,100,28.
void CRectTracker::GetHandleRect(int nHandle, CRect* r) const
{
    CRect rc = m_rect;
    rc.NormalizeRect();
    int s = m_nHandleSize;
    bool outside = (m_nStyle & resizeOutside) != 0;
    // Inflating by one less than the handle size makes outside handles overlap the rectangle's
    // edge by one pixel.
    if (outside)
        rc.InflateRect(s - 1, s - 1);
    int xs[3] = {rc.left, (rc.left + rc.right - s) / 2, rc.right - s};
    int ys[3] = {rc.top, (rc.top + rc.bottom - s) / 2, rc.bottom - s};
    static const int ix[8] = {0, 2, 2, 0, 1, 2, 1, 0};
    static const int iy[8] = {0, 0, 2, 2, 0, 1, 2, 1};
    *r = CRect(xs[ix[nHandle]], ys[iy[nHandle]], xs[ix[nHandle]] + s, ys[iy[nHandle]] + s);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    int inflate = (m_nStyle & (resizeOutside | hatchedBorder)) ? m_nHandleSize - 1 : 0;
    r.InflateRect(inflate, inflate);
    *lpTrueRect = r;
}

// m_rect is in device pixels, so the mapping is reset first. SaveDC and RestoreDC give the caller
// back its own mapping and brush.
void CRectTracker::Draw(CDC* pDC) const
{
    if (!pDC)
        return;
    int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect r = m_rect;
    r.NormalizeRect();
    if (m_nStyle & (solidLine | dottedLine)) {
        CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        CPen* old = pDC->SelectObject(&pen);
        CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(r.left, r.top, r.right, r.bottom);
        // The pen lives only in this block and must leave the device context before it is
        // destroyed.
        pDC->SelectObject(old);
        (void)oldBrush;
    }
    if (GetHandleMask())
        for (int i = 0; i < 8; ++i) {
            CRect h;
            GetHandleRect(i, &h);
            pDC->FillSolidRect(&h, RGB(0, 0, 0));
        }
    pDC->RestoreDC(saved);
}

int CRectTracker::HitTest(CPoint point) const
{
    // Handles are tested before the body and corners before edges, since the lower index wins. In
    // a rectangle so small that handles overlap, a corner is therefore hit first.
    if (GetHandleMask())
        for (int i = 0; i < 8; ++i) {
            CRect h;
            GetHandleRect(i, &h);
            if (h.PtInRect(point))
                return i;
        }
    CRect r;
    GetTrueRect(&r);
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (!pWnd || nHitTest != HTCLIENT)
        return FALSE;
    CPoint p;
    GetCursorPos(&p);
    pWnd->ScreenToClient(&p);
    int hit = HitTest(p);
    if (hit < 0)
        return FALSE;
    if (QWidget* w = pWnd->GetQWidget()) {
        // The shapes are indexed by the TrackerHit value, with hitMiddle (8) last, so both lists
        // must keep the same order.
        static const Qt::CursorShape shapes[9] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                                  Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
        w->setCursor(shapes[hit]);
    }
    return TRUE;
}

void CRectTracker::AdjustRect(int, LPRECT) {}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd*, CDC* pDC, CWnd*)
{
    // A one-pixel inverted frame: drawing it twice restores the pixels.
    CRect r(*lpRect);
    r.NormalizeRect();
    if (r.Width() <= 0 && r.Height() <= 0)
        return;
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CBrush black(RGB(0, 0, 0));
    CBrush* oldBrush = pDC->SelectObject(&black);
    // A rectangle flat in one direction is still drawn, as a line one pixel thick.
    int w = std::max(1, r.Width()), h = std::max(1, r.Height());
    pDC->BitBlt(r.left, r.top, w, 1, nullptr, 0, 0, DSTINVERT);
    if (h > 1)
        pDC->BitBlt(r.left, r.top + h - 1, w, 1, nullptr, 0, 0, DSTINVERT);
    // The sides leave out the top and bottom rows. A corner inverted twice in one pass would show
    // its old colour again.
    if (h > 2) {
        pDC->BitBlt(r.left, r.top + 1, 1, h - 2, nullptr, 0, 0, DSTINVERT);
        if (w > 1)
            pDC->BitBlt(r.left + w - 1, r.top + 1, 1, h - 2, nullptr, 0, 0, DSTINVERT);
    }
    pDC->SelectObject(oldBrush);
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL, CWnd*)
{
    int hit = HitTest(point);
    if (hit < 0)
        return FALSE;
    return TrackHandle(hit, pWnd, point, false);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL)
{
    // The old m_rect is lost at once. On cancel the rectangle is left collapsed at the start
    // point, because TrackHandle takes its start value after this line.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, pWnd, point, true);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, bool rubberBand)
{
    if (!pWnd || !pWnd->m_hWnd)
        return FALSE;
    // The handle is copied because a dispatched message may destroy the window, after which pWnd
    // must not be used.
    HWND h = pWnd->m_hWnd;
    CRect start = m_rect;
    CRect drawn;
    bool shown = false;
    bool moved = false;
    pWnd->SetCapture();
    auto draw = [&](const CRect& r) {
        CClientDC dc(pWnd);
        DrawTrackerRect(&r, nullptr, &dc, pWnd);
    };
    auto erase = [&] {
        if (shown && IsWindow(h))
            draw(drawn);
        shown = false;
    };
    BOOL result = FALSE;
    for (;;) {
        MSG msg;
        // WM_QUIT is posted again so that the outer loop ends too. The drag counts as cancelled.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            erase();
            m_rect = start;
            break;
        }
        if (!IsWindow(h))
            return FALSE;
        // Losing the capture cancels the drag. Paint and timer messages are let through so the
        // program stays alive meanwhile.
        if (GetCapture() != h && msg.message != WM_PAINT && msg.message != WM_TIMER) {
            erase();
            m_rect = start;
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            CPoint p(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            // A mouse message meant for another window carries that window's coordinates, so the
            // point is taken anew from the screen position.
            if (msg.hwnd != h) {
                p = msg.pt;
                pWnd->ScreenToClient(&p);
            }
            // Each step starts from the original rectangle, not the last one, so what AdjustRect
            // changes does not add up over the drag.
            CRect r = start;
            int dx = p.x - point.x, dy = p.y - point.y;
            if (rubberBand) {
                r.right = p.x;
                r.bottom = p.y;
            } else if (nHandle == hitMiddle) {
                r.OffsetRect(dx, dy);
            } else {
                if (nHandle == hitTopLeft || nHandle == hitBottomLeft || nHandle == hitLeft) r.left += dx;
                if (nHandle == hitTopRight || nHandle == hitBottomRight || nHandle == hitRight) r.right += dx;
                if (nHandle == hitTopLeft || nHandle == hitTopRight || nHandle == hitTop) r.top += dy;
                if (nHandle == hitBottomLeft || nHandle == hitBottomRight || nHandle == hitBottom) r.bottom += dy;
            }
            if (dx || dy)
                moved = true;
            m_rect = r;
            AdjustRect(nHandle, &m_rect);
            if (msg.message == WM_LBUTTONUP) {
                erase();
                result = moved && m_rect != start;
                if (rubberBand)
                    result = moved && (m_rect.left != m_rect.right || m_rect.top != m_rect.bottom);
                if (!result)
                    m_rect = rubberBand ? CRect(point.x, point.y, point.x, point.y) : start;
                break;
            }
            // The band is redrawn, and OnChangedRect called, only when the adjusted rectangle
            // differs from the one on screen.
            if (!shown || drawn != m_rect) {
                erase();
                drawn = m_rect;
                draw(drawn);
                shown = true;
                OnChangedRect(m_rect);
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            erase();
            m_rect = start;
            break;
        }
        if (msg.message == WM_RBUTTONDOWN) {
            erase();
            m_rect = start;
            break;
        }
        // Keys and further left presses are swallowed, so the drag cannot start other commands.
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_LBUTTONDOWN)
            continue;
        DispatchMessage(&msg);
    }
    if (GetCapture() == h)
        ReleaseCapture();
    return result;
}
