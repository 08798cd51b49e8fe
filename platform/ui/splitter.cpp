// The static splitter: panes in rows and columns with bars between them
// that the user drags; a pane may itself be a splitter. Sizes set by
// SetRowInfo/SetColumnInfo or by a drag are kept when the splitter is resized.
#include "ui/frame.h"
#include "ui/wndimpl.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

// Lays out child windows in a grid and lets the user move the borders between them. Each row and
// column has an ideal size, a minimum and a current size; RecalcLayout works out the current sizes
// from the other two and moves the panes, while painting, hit testing and dragging read the
// current sizes. A drag writes new ideal sizes and runs the layout again, so the layout is the one
// place where sizes take effect. CreateStatic must come first, as it sets up the rows and columns
// that CreateView fills. One row at a time can be hidden, and every walk over the rows has to skip
// it.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || m_hWnd)
        return FALSE;
    // The lines are set up before the window exists, because a WM_SIZE during creation leads to
    // RecalcLayout, which indexes them.
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), Info{});
    m_cols.assign(static_cast<size_t>(nCols), Info{});
    return CWnd::Create(nullptr, "", dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    // The initial size can only raise the ideal: a column set to 200 keeps 200 when a pane asks
    // for 150, and the largest pane of a line decides.
    m_rows[static_cast<size_t>(row)].ideal = std::max(m_rows[static_cast<size_t>(row)].ideal, static_cast<int>(sizeInit.cy));
    m_cols[static_cast<size_t>(col)].ideal = std::max(m_cols[static_cast<size_t>(col)].ideal, static_cast<int>(sizeInit.cx));
    CObject* o = pViewClass->CreateObject();
    // Null when CreateObject gave nothing or something that is no window; deleting a null pointer
    // does no harm.
    auto* w = dynamic_cast<CWnd*>(o);
    if (!w) {
        delete o;
        return FALSE;
    }
    // The id made from row and column is how GetPane finds the pane again.
    if (!w->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                   static_cast<UINT>(IdFromRowCol(row, col)), pContext)) {
        if (!w->m_hWnd)
            delete w;
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

// Only stores the sizes; they show after the next RecalcLayout. A row out of range is ignored.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row >= 0 && row < m_nRows)
        m_rows[static_cast<size_t>(row)].ideal = cyIdeal, m_rows[static_cast<size_t>(row)].minimum = cyMin;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col >= 0 && col < m_nCols)
        m_cols[static_cast<size_t>(col)].ideal = cxIdeal, m_cols[static_cast<size_t>(col)].minimum = cxMin;
}

// Gives the size from the last layout, not the ideal one. A hidden row reports 0, and so does a
// row out of range.
void CSplitterWnd::GetRowInfo(int row, int& cur, int& mn) const
{
    cur = mn = 0;
    if (row >= 0 && row < m_nRows)
        cur = m_rows[static_cast<size_t>(row)].current, mn = m_rows[static_cast<size_t>(row)].minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& cur, int& mn) const
{
    cur = mn = 0;
    if (col >= 0 && col < m_nCols)
        cur = m_cols[static_cast<size_t>(col)].current, mn = m_cols[static_cast<size_t>(col)].minimum;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

void CSplitterWnd::HideRow(int row)
{
    // Refused while another row is hidden, and for a single row, so at least one row is left to
    // take the space.
    if (row < 0 || row >= m_nRows || m_nHiddenRow >= 0 || m_nRows < 2)
        return;
    // The row's ideal size is not touched, so ShowRow brings it back at its old height if there is
    // room.
    m_nHiddenRow = row;
    for (int c = 0; c < m_nCols; ++c)
        if (CWnd* p = GetPane(row, c))
            p->ShowWindow(SW_HIDE);
    RecalcLayout();
}

void CSplitterWnd::ShowRow()
{
    if (m_nHiddenRow < 0)
        return;
    for (int c = 0; c < m_nCols; ++c)
        if (CWnd* p = GetPane(m_nHiddenRow, c))
            p->ShowWindow(SW_SHOW);
    // Reset only after the loop, which still needs the index, and before the layout, which would
    // otherwise skip the row.
    m_nHiddenRow = -1;
    RecalcLayout();
}

// Every line but the last gets its ideal size (at least its minimum) while room is left; the last takes the rest.
static void distribute(std::vector<int>& out, const std::vector<int>& ideal, const std::vector<int>& mins,
                       const std::vector<bool>& hidden, int total, int gap)
{
    size_t n = ideal.size();
    out.assign(n, 0);
    int last = -1;
    int shown = 0;
    for (size_t i = 0; i < n; ++i)
        if (!hidden[i])
            last = static_cast<int>(i), ++shown;
    // Only shown lines have bars between them. With total 300, gap 7 and ideals 100, 50 and 0, 286
    // is left to share: 100, 50 and 136 for the last. With total 120 it is 106: 100, 6 and 0.
    int left = total - gap * std::max(0, shown - 1);
    for (size_t i = 0; i < n; ++i) {
        if (hidden[i])
            continue;
        if (static_cast<int>(i) == last) {
            out[i] = std::max(0, left);
            break;
        }
        int want = std::max(ideal[i], mins[i]);
        // left is negative when the bars alone exceed the total; the inner max keeps the upper
        // bound of the clamp from falling below 0.
        out[i] = std::clamp(want, 0, std::max(0, left));
        left -= out[i];
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    std::vector<int> ri, rm, ci, cm, rs, cs;
    std::vector<bool> rh, ch;
    for (int r = 0; r < m_nRows; ++r)
        ri.push_back(m_rows[static_cast<size_t>(r)].ideal), rm.push_back(m_rows[static_cast<size_t>(r)].minimum),
            rh.push_back(r == m_nHiddenRow);
    for (int c = 0; c < m_nCols; ++c)
        ci.push_back(m_cols[static_cast<size_t>(c)].ideal), cm.push_back(m_cols[static_cast<size_t>(c)].minimum),
            ch.push_back(false);
    distribute(rs, ri, rm, rh, client.Height(), m_cxSplitter);
    distribute(cs, ci, cm, ch, client.Width(), m_cxSplitter);
    int y = 0;
    for (int r = 0; r < m_nRows; ++r) {
        // Stored before the hidden row is skipped, so that its current size becomes 0.
        m_rows[static_cast<size_t>(r)].current = rs[static_cast<size_t>(r)];
        if (r == m_nHiddenRow)
            continue;
        int x = 0;
        for (int c = 0; c < m_nCols; ++c) {
            m_cols[static_cast<size_t>(c)].current = cs[static_cast<size_t>(c)];
            // An empty cell keeps its space. A nested splitter that gets WM_SIZE from the move
            // lays out its own panes in OnSize.
            if (CWnd* p = GetPane(r, c))
                p->MoveWindow(x, y, cs[static_cast<size_t>(c)], rs[static_cast<size_t>(r)], TRUE);
            x += cs[static_cast<size_t>(c)] + m_cxSplitter;
        }
        y += rs[static_cast<size_t>(r)] + m_cxSplitter;
    }
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

// ---- the bars

int CSplitterWnd::HitBar(CPoint pt, bool& vertical) const
{
    // Column bars run from top to bottom; row bars across.
    int x = 0;
    // The index returned is that of the line before the bar. With a first column of 100 and a bar
    // width of 7, x from 100 to 106 hits bar 0. Columns are tried first, so they win where two
    // bars cross; on -1 vertical is left as it was.
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_cols[static_cast<size_t>(c)].current;
        if (pt.x >= x && pt.x < x + m_cxSplitter) {
            vertical = true;
            return c;
        }
        x += m_cxSplitter;
    }
    int y = 0;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        if (r == m_nHiddenRow)
            continue;
        y += m_rows[static_cast<size_t>(r)].current;
        if (pt.y >= y && pt.y < y + m_cxSplitter) {
            vertical = false;
            return r;
        }
        y += m_cxSplitter;
    }
    return -1;
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Only the bars show: the panes cover the rest.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    // The same walk as in HitBar; the two must agree, or the bars are drawn where they cannot be
    // taken.
    int x = 0;
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_cols[static_cast<size_t>(c)].current;
        // One light line at the leading edge and one dark at the trailing edge: for a bar at 100
        // of width 7 these are x = 100 and x = 106.
        CRect hi(x, 0, x + 1, client.bottom), lo(x + m_cxSplitter - 1, 0, x + m_cxSplitter, client.bottom);
        dc.FillSolidRect(&hi, GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.FillSolidRect(&lo, GetSysColor(COLOR_BTNSHADOW));
        x += m_cxSplitter;
    }
    int y = 0;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        if (r == m_nHiddenRow)
            continue;
        y += m_rows[static_cast<size_t>(r)].current;
        CRect hi(0, y, client.right, y + 1), lo(0, y + m_cxSplitter - 1, client.right, y + m_cxSplitter);
        dc.FillSolidRect(&hi, GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.FillSolidRect(&lo, GetSysColor(COLOR_BTNSHADOW));
        y += m_cxSplitter;
    }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd != this)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    bool vertical = false;
    QWidget* w = GetQWidget();
    if (!w)
        return FALSE;
    // During a drag the direction comes from m_bTrackVertical, because the mouse may have left the
    // bar when a line stops at its minimum.
    if (m_nTracking >= 0 || HitBar(pt, vertical) >= 0) {
        if (m_nTracking >= 0)
            vertical = m_bTrackVertical;
        w->setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
        return TRUE;
    }
    w->unsetCursor();
    return TRUE;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    bool vertical = false;
    int bar = HitBar(point, vertical);
    if (bar < 0)
        return;
    m_nTracking = bar;
    m_bTrackVertical = vertical;
    // Where in the bar it was taken, so that the bar does not jump.
    int start = 0;
    const std::vector<Info>& lines = vertical ? m_cols : m_rows;
    // Adds up what lies before the line in front of the bar, leaving out a hidden row as HitBar
    // does. With columns of 100 and 80 and width 7, bar 1 gives start 107; a press at x = 190
    // gives a grab of 190 - 187 = 3.
    for (int i = 0; i < bar; ++i)
        if (vertical || i != m_nHiddenRow)
            start += lines[static_cast<size_t>(i)].current + m_cxSplitter;
    m_nTrackStart = start;
    m_nTrackGrab = (vertical ? point.x : point.y) - (start + lines[static_cast<size_t>(bar)].current);
    // With the capture the moves keep coming when the mouse is over a pane or outside the window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    // If another window took the capture, the drag rests although m_nTracking is still set.
    if (m_nTracking < 0 || GetCapture() != this)
        return;
    std::vector<Info>& lines = m_bTrackVertical ? m_cols : m_rows;
    Info& a = lines[static_cast<size_t>(m_nTracking)];
    // The next shown line gives what this one takes.
    int next = m_nTracking + 1;
    // With row 1 hidden, the bar below row 0 divides rows 0 and 2.
    while (!m_bTrackVertical && next == m_nHiddenRow)
        ++next;
    if (next >= static_cast<int>(lines.size()))
        return;
    Info& b = lines[static_cast<size_t>(next)];
    const int both = a.current + b.current;
    // Carrying on the numbers from OnLButtonDown, a mouse at x = 200 wants 200 - 3 - 107 = 90 for
    // the column.
    int want = (m_bTrackVertical ? point.x : point.y) - m_nTrackGrab - m_nTrackStart;
    // With minimums 20 and 30 and 150 for both, the range is 20 to 120. With only 40 for both it
    // shrinks to 20 alone: the first line's minimum goes before the second's, and the lower bound
    // cannot pass the upper.
    want = std::clamp(want, std::min(a.minimum, both), std::max(std::min(a.minimum, both), both - b.minimum));
    if (want == a.current)
        return;
    a.ideal = want;
    // The sum of the two stays the same, so the other lines keep their places.
    b.ideal = both - want;
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_nTracking < 0)
        return;
    m_nTracking = -1;
    // A capture that has meanwhile gone to another window is left alone.
    if (GetCapture() == this)
        ReleaseCapture();
}

#include "ui/flatsplitter.h"
// Names CSplitterWnd as the base class, so IsKindOf finds this class to be a splitter too.
IMPLEMENT_DYNAMIC(CCJFlatSplitterWnd, CSplitterWnd)
