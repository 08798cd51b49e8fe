// Standard scroll bars of plain windows. They are Qt scroll bars over the
// right and bottom edge of the window's widget; what the user does with them
// comes back through the queue as WM_HSCROLL/WM_VSCROLL, and the window
// moves the thumb itself with SetScrollPos, as on the platform.
#include "ui/wnd.h"
#include "ui/wndimpl.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Keeps the range, page and position of the two standard bars in WndData and mirrors them into Qt
// widgets made on first need. The stored numbers decide: the setters change them, clamp the
// position and bring the widget into line with its signals blocked, so that only the user's
// actions turn into posted messages. A new range or page may also switch a bar's style bit, and
// with it the client size. The arrays in WndData are indexed by SB_HORZ (0) and SB_VERT (1).
constexpr int kBar = 17; // SM_CXVSCROLL, SM_CYHSCROLL

bool shown(const WndData* d, int bar)
{
    return d && d->kind.IsEmpty() && (d->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL));
}

// The largest position: the range less the page.
int limit(const WndData* d, int bar)
{
    // The page covers its own first position, hence the one less: range 0 to 99 with page 10 gives
    // 99 - 9 = 90. Page 0 takes nothing off. The result is at least the minimum, which the
    // std::clamp calls on the position rely on.
    int page = std::max(0, d->scrollPage[bar] - 1);
    return std::max(d->scrollMin[bar], d->scrollMax[bar] - page);
}

bool scrollable(const WndData* d, int bar)
{
    // With range 0 to 100 a page of 100 can still move by one position, a page of 101 cannot.
    int span = d->scrollMax[bar] - d->scrollMin[bar];
    return d->scrollPage[bar] == 0 ? span > 0 : d->scrollPage[bar] <= span;
}

// The message has room for 16 bits of position: 70000 arrives as 4464. GetScrollInfo with
// SIF_TRACKPOS gives the full value during a drag.
void post(HWND h, int bar, UINT code, int pos)
{
    ::PostMessage(h, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

class WindowScrollBar : public QScrollBar {
public:
    WindowScrollBar(HWND h, int bar, QWidget* parent)
        : QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, parent), m_h(h), m_bar(bar)
    {
        setObjectName(bar == SB_HORZ ? "hscroll" : "vscroll");
        // The thumb follows the mouse; the value is the window's to set.
        setTracking(false);
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
        connect(this, &QAbstractSlider::sliderMoved, this, [this](int pos) {
            post(m_h, m_bar, SB_THUMBTRACK, pos);
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            post(m_h, m_bar, SB_THUMBPOSITION, sliderPosition());
            post(m_h, m_bar, SB_ENDSCROLL, 0);
            m_thumbDone = true;
        });
    }

protected:
    // Qt emits actionTriggered when it has moved the slider position but not yet taken it over as
    // the value, so putting the position back cancels the step. The codes serve both directions,
    // as SB_LINERIGHT equals SB_LINEDOWN and so on.
    void onAction(int action)
    {
        UINT code;
        switch (action) {
        case SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case SliderSingleStepSub: code = SB_LINEUP; break;
        case SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case SliderPageStepSub: code = SB_PAGEUP; break;
        case SliderToMinimum: code = SB_TOP; break;
        case SliderToMaximum: code = SB_BOTTOM; break;
        default: return; // the thumb: sliderMoved
        }
        // The bar does not move by itself: the window answers with SetScrollPos.
        setSliderPosition(value());
        post(m_h, m_bar, code, 0);
        m_stepping = true;
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // An action from the bar's context menu sets m_stepping without a press; cleared here, it
        // cannot add an SB_ENDSCROLL to a later click.
        m_stepping = false;
        m_thumbDone = false;
        QScrollBar::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The base class goes first: it emits sliderReleased, which sets m_thumbDone, and then
        // takes the dropped position as the value. Set back any earlier, the value would be
        // overwritten.
        QScrollBar::mouseReleaseEvent(e);
        if (m_stepping)
            post(m_h, m_bar, SB_ENDSCROLL, 0);
        m_stepping = false;
        if (m_thumbDone)
            // Until the window answers, the thumb shows the window's position.
            if (WndData* d = AfxWndData(m_h)) {
                QSignalBlocker block(this);
                setValue(d->scrollPos[m_bar]);
            }
        m_thumbDone = false;
    }

private:
    HWND m_h;
    int m_bar;
    bool m_stepping = false;
    bool m_thumbDone = false;
};

void showBars(CWnd* w, int bar, bool show)
{
    WndData* d = w->m_pData;
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    DWORD old = d->style;
    d->style = show ? (d->style | bits) : (d->style & ~bits);
    if (old == d->style)
        return;
    AfxSyncScrollBars(w);
    AfxClientAreaChanged(w);
    // The window may have lost its data during the two calls above, so m_pData is read again
    // instead of using d.
    if (w->m_pData)
        w->Invalidate(TRUE);
}

} // namespace

CSize AfxClientSize(const WndData* d)
{
    if (!d)
        return CSize(0, 0);
    // A window of 200 x 100 with both bars has a client area of 183 x 83. Controls with a kind of
    // their own keep the full size, because shown() is false for them.
    int cx = d->rect.Width(), cy = d->rect.Height();
    if (shown(d, SB_VERT))
        cx = std::max(0, cx - kBar);
    if (shown(d, SB_HORZ))
        cy = std::max(0, cy - kBar);
    return CSize(cx, cy);
}

void AfxSyncScrollBars(CWnd* w)
{
    WndData* d = w ? w->m_pData : nullptr;
    if (!d || !d->kind.IsEmpty() || !d->widget)
        return;
    const CSize client = AfxClientSize(d);
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        if (!shown(d, bar)) {
            if (d->scrollBar[bar])
                d->scrollBar[bar]->hide();
            continue;
        }
        // Made once and later only hidden or shown; as a child of the widget the bar is deleted by
        // Qt along with it.
        if (!d->scrollBar[bar])
            d->scrollBar[bar] = new WindowScrollBar(d->h, bar, d->widget);
        auto* sb = static_cast<QScrollBar*>(d->scrollBar[bar].data());
        if (bar == SB_VERT)
            sb->setGeometry(client.cx, 0, kBar, client.cy);
        else
            sb->setGeometry(0, client.cy, client.cx, kBar);
        // The range comes before the value, since Qt clamps a value to the range it has at that
        // moment.
        QSignalBlocker block(sb);
        int span = d->scrollMax[bar] - d->scrollMin[bar];
        sb->setRange(d->scrollMin[bar], limit(d, bar));
        // Without a page a tenth of the range serves: a span of 100 gives page step 10 and single
        // step 1. Neither falls below 1.
        sb->setPageStep(std::max(1, d->scrollPage[bar] ? d->scrollPage[bar] : span / 10));
        sb->setSingleStep(std::max(1, sb->pageStep() / 10));
        sb->setValue(d->scrollPos[bar]);
        sb->setEnabled(scrollable(d, bar) && !(d->style & WS_DISABLED));
        sb->show();
        sb->raise();
    }
    d->widget->update();
}

int CWnd::GetScrollPos(int nBar) const
{
    return (m_pData && nBar >= 0 && nBar < 2) ? m_pData->scrollPos[nBar] : 0;
}

// Returns the previous position, or 0 for a bad bar. During a drag only the stored position
// changes, so the thumb stays under the mouse.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL)
{
    if (!m_pData || nBar < 0 || nBar > 1)
        return 0;
    int old = m_pData->scrollPos[nBar];
    m_pData->scrollPos[nBar] = std::clamp(nPos, m_pData->scrollMin[nBar], limit(m_pData, nBar));
    if (auto* sb = static_cast<QScrollBar*>(m_pData->scrollBar[nBar].data()); sb && !sb->isSliderDown()) {
        QSignalBlocker block(sb);
        sb->setValue(m_pData->scrollPos[nBar]);
    }
    return old;
}

void CWnd::SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw)
{
    // Only the fields named in fMask are read, so page and position need no values here. The
    // stored page stays, and the position is clamped to the new range.
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = nMin;
    si.nMax = nMax;
    SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMin, LPINT lpMax) const
{
    bool ok = m_pData && nBar >= 0 && nBar < 2;
    if (lpMin)
        *lpMin = ok ? m_pData->scrollMin[nBar] : 0;
    if (lpMax)
        *lpMax = ok ? m_pData->scrollMax[nBar] : 0;
}

// Range and page are stored before the position is clamped against them: at position 90 in 0 to
// 99, a page raised from 10 to 50 pulls the position back to 50.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO si, BOOL)
{
    WndData* d = m_pData;
    if (!d || !si || nBar < 0 || nBar > 1)
        return FALSE;
    if (si->fMask & SIF_RANGE) {
        d->scrollMin[nBar] = si->nMin;
        d->scrollMax[nBar] = std::max(si->nMin, si->nMax);
    }
    // Capped so that a huge unsigned page does not turn negative as an int.
    if (si->fMask & SIF_PAGE)
        d->scrollPage[nBar] = static_cast<int>(std::min<UINT>(si->nPage, 0x7FFFFFFF));
    int pos = (si->fMask & SIF_POS) ? si->nPos : d->scrollPos[nBar];
    d->scrollPos[nBar] = std::clamp(pos, d->scrollMin[nBar], limit(d, nBar));
    if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
        // Nothing to scroll hides a standard bar, unless it is to stay disabled.
        bool want = scrollable(d, nBar) || (si->fMask & SIF_DISABLENOSCROLL);
        // showBars already syncs the widgets, hence the early return.
        if (d->kind.IsEmpty() && want != shown(d, nBar)) {
            showBars(this, nBar, want);
            return TRUE;
        }
    }
    AfxSyncScrollBars(this);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO si, UINT nMask) const
{
    if (!m_pData || !si || nBar < 0 || nBar > 1)
        return FALSE;
    const WndData* d = m_pData;
    si->fMask = nMask;
    if (nMask & SIF_RANGE)
        si->nMin = d->scrollMin[nBar], si->nMax = d->scrollMax[nBar];
    if (nMask & SIF_PAGE)
        si->nPage = static_cast<UINT>(d->scrollPage[nBar]);
    if (nMask & SIF_POS)
        si->nPos = d->scrollPos[nBar];
    if (nMask & SIF_TRACKPOS) {
        auto* sb = static_cast<QScrollBar*>(d->scrollBar[nBar].data());
        // Outside a drag the tracking position is the stored one.
        si->nTrackPos = sb && sb->isSliderDown() ? sb->sliderPosition() : d->scrollPos[nBar];
    }
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) const
{
    return (m_pData && nBar >= 0 && nBar < 2) ? limit(m_pData, nBar) : 0;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    // SB_CTL lies between SB_VERT and SB_BOTH and must be ruled out by itself. A negative bar has
    // become a large unsigned number and fails the first comparison.
    if (m_pData && m_pData->kind.IsEmpty() && nBar <= SB_BOTH && nBar != SB_CTL)
        showBars(this, static_cast<int>(nBar), bShow != FALSE);
}
