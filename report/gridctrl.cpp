// The check grid: laid out from the fonts' metrics, drawn off screen and
// copied in one step, scrolled by its own bars.
#include "report/gridctrl.h"

#include "ui/commdlg.h"

#include <algorithm>
#include <cstring>

namespace report {

namespace {
// The check mark (U+2713), drawn in a face that has it.
constexpr const char* kCheck = "\xE2\x9C\x93";
constexpr const char* kCheckFace = "DejaVu Sans";
// A grid of a sheet never needs more; a larger count is a damaged record.
constexpr int kMaxNames = 1 << 16;
constexpr UINT_PTR kToolId = 0; // the one tool of the grid

// The counts read here size vectors straight away, so a negative or oversized one must throw
// before anything is allocated.
int ReadCount(CArchive& ar)
{
    int n = 0;
    ar >> n;
    if (n < 0 || n > kMaxNames)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return n;
}
} // namespace

IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)
IMPLEMENT_DYNCREATE(CGridCtrlEx, CGridCtrl)

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_ENABLE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGridCtrl::CGridCtrl() = default;

CGridCtrl::~CGridCtrl()
{
    if (m_pTip) {
        if (m_pTip->m_hWnd)
            m_pTip->DestroyWindow();
        delete m_pTip;
    }
}

BOOL CGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, "", dwStyle | WS_CHILD | WS_HSCROLL | WS_VSCROLL, rect, pParentWnd, nID))
        return FALSE;
    // Needs the window for its client size and the scroll bars, so it comes after the creation.
    // Names added earlier are measured here.
    Layout();
    return TRUE;
}

void CGridCtrl::OnDestroy()
{
    if (m_pTip && m_pTip->m_hWnd)
        m_pTip->DestroyWindow();
    CWnd::OnDestroy();
}

// ---- names and cells

void CGridCtrl::AddColumn(const CString& name, BOOL bUpdate)
{
    m_columns.push_back(name);
    // Keeps the rule that each row has one cell per column; existing rows get an unticked one.
    for (auto& row : m_cells)
        row.push_back(0);
    // With bUpdate off a caller can add many names and pay for one layout at the end. Until then
    // drawing and hit test keep to the counts of the last layout.
    if (bUpdate && m_hWnd) {
        Layout();
        Invalidate(FALSE);
    }
}

void CGridCtrl::AddRow(const CString& name, BOOL bUpdate)
{
    m_rows.push_back(name);
    m_cells.emplace_back(m_columns.size(), BYTE(0));
    if (bUpdate && m_hWnd) {
        Layout();
        Invalidate(FALSE);
    }
}

void CGridCtrl::Toggle(int nCol, int nRow)
{
    // HitTest and the search by name answer with a negative index for no cell; such a call ends
    // here without effect.
    if (nCol < 0 || nRow < 0 || nRow >= GetRowCount() || nCol >= static_cast<int>(m_cells[nRow].size()))
        return;
    BYTE& cell = m_cells[nRow][nCol];
    cell = cell ? 0 : 1;
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CGridCtrl::IsChecked(int nCol, int nRow) const
{
    if (nCol < 0 || nRow < 0 || nRow >= GetRowCount() || nCol >= static_cast<int>(m_cells[nRow].size()))
        return FALSE;
    return m_cells[nRow][nCol] != 0;
}

CString CGridCtrl::GetColumnName(int nCol) const
{
    return nCol >= 0 && nCol < GetColumnCount() ? m_columns[nCol] : CString();
}

CString CGridCtrl::GetRowName(int nRow) const
{
    return nRow >= 0 && nRow < GetRowCount() ? m_rows[nRow] : CString();
}

void CGridCtrl::Serialize(CArchive& ar)
{
    // Order of the record: face, height, row names, column names, cells, each list behind its
    // count and each cell row behind its own. Reading has to follow it step by step.
    if (ar.IsStoring()) {
        ar << m_strFace << m_nFontHeight;
        ar << GetRowCount();
        for (const CString& s : m_rows)
            ar << s;
        ar << GetColumnCount();
        for (const CString& s : m_columns)
            ar << s;
        ar << static_cast<int>(m_cells.size());
        for (const auto& row : m_cells) {
            ar << static_cast<int>(row.size());
            for (BYTE b : row)
                ar << b;
        }
        return;
    }
    // Everything is read into locals and swapped in at the end, so an exception from a damaged
    // record leaves the grid as it was.
    CString face;
    int height = 0;
    ar >> face >> height;
    std::vector<CString> rows(static_cast<size_t>(ReadCount(ar)));
    for (CString& s : rows)
        ar >> s;
    std::vector<CString> columns(static_cast<size_t>(ReadCount(ar)));
    for (CString& s : columns)
        ar >> s;
    std::vector<std::vector<BYTE>> cells(static_cast<size_t>(ReadCount(ar)));
    for (auto& row : cells) {
        row.resize(static_cast<size_t>(ReadCount(ar)));
        for (BYTE& b : row)
            ar >> b;
    }
    // Every row gets a cell per column, whatever the record held.
    cells.resize(rows.size());
    // With 3 columns, a row stored with 5 cells loses two, and one stored with 2 gains an unticked
    // one.
    for (auto& row : cells)
        row.resize(columns.size(), 0);
    m_strFace = face;
    m_nFontHeight = height;
    m_rows.swap(rows);
    m_columns.swap(columns);
    m_cells.swap(cells);
    if (m_hWnd) {
        Layout();
        Invalidate(FALSE);
    }
}

// ---- layout

void CGridCtrl::CreateFonts()
{
    if (m_bFonts)
        return;
    const int h = m_nFontHeight;
    m_fontLabel.CreateFont(-h, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_strFace);
    // 450 tenths of a degree slant the names by 45 degrees, the same slope as the separators in
    // Draw.
    m_fontHeader.CreateFont(-(h - 2), 0, 450, 450, 200, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_strFace);
    m_fontCheck.CreateFont(-(h + 2), 0, 0, 0, 800, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kCheckFace);
    m_bFonts = true;
}

void CGridCtrl::Layout()
{
    CreateFonts();
    m_nCols = GetColumnCount();
    m_nRowsLaid = GetRowCount();
    CDC dc;
    // A one-pixel image is enough to measure text, so the sizes can be had before there is a
    // window.
    dc.CreateImage(1, 1);
    TEXTMETRIC tm{};
    dc.SelectObject(&m_fontLabel);
    dc.GetTextMetrics(&tm);
    const int avg = tm.tmAveCharWidth;
    m_nText = tm.tmHeight;
    int widest = 0;
    for (const CString& s : m_rows)
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(s).cx));
    m_nLabel = widest + 2 * avg;
    dc.SelectObject(&m_fontHeader);
    widest = 0;
    for (const CString& s : m_columns)
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(s).cx));
    m_nHeader = widest + avg;
    // With a text height of 16 a cell is 21. Three columns, labels of 60 and a header of 70 then
    // need 63 + 60 + 70 = 193, plus the width of a scroll bar. The header counts in the width as
    // well, since the last slanted separator leans that far to the right.
    m_nCell = m_nText + 5;
    m_nTotalWidth = GetSystemMetrics(SM_CXVSCROLL) + m_nCell * m_nCols + m_nLabel + m_nHeader;
    m_nTotalHeight = GetSystemMetrics(SM_CYHSCROLL) + m_nCell * m_nRowsLaid + m_nHeader;
    if (!m_hWnd)
        return;

    // Each bar only while the grid is larger than the window that way.
    CRect client;
    GetClientRect(&client);
    auto setBar = [&](int nBar, int total, int page) -> bool {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        const bool show = page < total;
        si.nMin = 0;
        si.nMax = show ? total : 0;
        si.nPage = show ? static_cast<UINT>(page) : 0;
        SetScrollInfo(nBar, &si);
        ShowScrollBar(nBar, show);
        return show;
    };
    // Without a bar the total becomes the window's width, so that Draw's background covers it all.
    if (!setBar(SB_HORZ, m_nTotalWidth, client.Width()))
        m_nTotalWidth = client.Width();
    // Showing or hiding the horizontal bar changes the client height, so the size is read again
    // before the vertical one is decided.
    GetClientRect(&client);
    if (!setBar(SB_VERT, m_nTotalHeight, client.Height()))
        m_nTotalHeight = client.Height();
    GetClientRect(&client);

    // Made once, at the first layout with a window. After a failure the pointer is null again, so
    // the next layout tries anew.
    if (!m_pTip) {
        m_pTip = new CToolTipCtrl;
        if (!m_pTip->Create(this, TTS_ALWAYSTIP)) {
            AfxMessageBox("Unable to Create ToolTips for Grid!");
            delete m_pTip;
            m_pTip = nullptr;
            return;
        }
        // The text is not stored but asked for through TTN_NEEDTEXT, which WindowProc answers for
        // the cell under the mouse.
        m_pTip->AddTool(this, LPSTR_TEXTCALLBACK, &client, kToolId);
        m_pTip->SetDelayTime(TTDT_AUTOPOP, 30000);
        m_pTip->Activate(TRUE);
    }
}

void CGridCtrl::OnSize(UINT, int, int)
{
    // WM_SIZE already comes while the window is being created; before the first layout there is
    // nothing to lay out again.
    if (m_bFonts)
        Layout();
    Invalidate(FALSE);
}

// Turns a client point into a cell, scroll position included. With labels 60 wide, cells of 20 and
// no scrolling, x = 105 gives 45 / 20 = 2. At x = 45 it gives -15 / 20 = 0, still column 0, and at
// x = 20 it gives -2. Callers therefore test for less than 0, not for -1.
void CGridCtrl::HitTest(CPoint pt, int& nCol, int& nRow) const
{
    const int sx = m_hWnd ? GetScrollPos(SB_HORZ) : 0;
    const int sy = m_hWnd ? GetScrollPos(SB_VERT) : 0;
    // Keeps the divisions below from dividing by zero while no cell size is known.
    const int s = std::max(1, m_nCell);
    // Integer division truncates toward zero, as the cells were always hit.
    nCol = (sx + pt.x - m_nLabel) / s;
    nRow = (sy + pt.y - m_nHeader) / s;
    if (nCol >= m_nCols)
        nCol = -1;
    if (nRow >= m_nRowsLaid)
        nRow = -1;
}

CString CGridCtrl::TipText(CPoint pt) const
{
    int col = -1, row = -1;
    HitTest(pt, col, row);
    if (col < 0 || row < 0)
        return CString();
    return GetRowName(row) + " --- " + GetColumnName(col);
}

// ---- drawing

void CGridCtrl::OnPaint()
{
    // Has to exist even when nothing is drawn: it validates the window, and without it WM_PAINT
    // would come again and again.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC mem;
    if (!mem.CreateImage(client.Width(), client.Height(), GetSysColor(COLOR_BTNFACE)))
        return;
    Draw(mem, client);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void CGridCtrl::Draw(CDC& dc, const CRect& client)
{
    CreateFonts();
    const int sx = GetScrollPos(SB_HORZ);
    const int sy = GetScrollPos(SB_VERT);
    const int S = m_nCell, H = m_nHeader, W = m_nLabel;
    CRect area(0, 0, m_nTotalWidth, m_nTotalHeight);
    dc.FillSolidRect(&area, GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    if (S <= 0)
        return;
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);

    // The visible columns and rows, as the hit test of the client's corners finds them.
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    HitTest(CPoint(0, 0), c0, r0);
    HitTest(CPoint(client.right, client.bottom), c1, r1);
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = c1 < 0 ? m_nCols - 1 : c1;
    r1 = r1 < 0 ? m_nRowsLaid - 1 : r1;
    // Everything moves with the scroll position, labels and header too. With a header of 70,
    // scrolled 30 down, the cells begin at 40.
    const int left = -sx, top = H - sy;
    const int right = W + S * m_nCols - sx;
    const int bottom = top + S * m_nRowsLaid;
    auto colX = [&](int c) { return W + S * c - sx; };

    // Header: slanted names and separators above the cells.
    dc.SelectObject(&m_fontHeader);
    dc.SetTextAlign(TA_BOTTOM | TA_LEFT);
    dc.MoveTo(colX(0), top);
    dc.LineTo(right, top);
    for (int c = c0; c <= c1 && c < m_nCols; ++c) {
        const int x = colX(c);
        dc.TextOut(x + 2, top, m_columns[c]);
        dc.MoveTo(x, top);
        dc.LineTo(x + H, top - H);
    }
    if (m_nCols > 0) {
        dc.MoveTo(right, top);
        dc.LineTo(right + H, top - H);
    }

    // Row labels and the lines across labels and cells.
    dc.SelectObject(&m_fontLabel);
    dc.SetTextAlign(TA_TOP | TA_LEFT);
    for (int r = r0; r <= r1 && r < m_nRowsLaid; ++r) {
        const int y = top + S * r;
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
        dc.TextOut(left + 5, y + 5, m_rows[r]);
    }
    dc.MoveTo(left, bottom);
    dc.LineTo(right, bottom);
    for (int c = 0; c <= m_nCols; ++c) {
        dc.MoveTo(colX(c), top);
        dc.LineTo(colX(c), bottom);
    }
    dc.MoveTo(left, top);
    dc.LineTo(left, bottom);

    // The ticks.
    dc.SelectObject(&m_fontCheck);
    for (int r = r0; r <= r1 && r < m_nRowsLaid; ++r)
        for (int c = c0; c <= c1 && c < m_nCols; ++c)
            if (IsChecked(c, r))
                dc.TextOut(colX(c) + 5, top + S * r + 5, kCheck);
    // The pen is local and must be out of the context before it is destroyed.
    dc.SelectObject(oldPen);
}

// ---- mouse and scrolling

LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == TTN_NEEDTEXT && m_pTip && hdr->hwndFrom == m_pTip->m_hWnd) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            // Six pixels square around the mouse; leaving it makes the branch for mouse moves ask
            // for a new tip.
            m_rcTip = CRect(m_ptMouse.x - 3, m_ptMouse.y - 3, m_ptMouse.x + 3, m_ptMouse.y + 3);
            CString text = TipText(m_ptMouse);
            // The tip's buffer holds 79 characters; a character is never cut in two.
            int n = std::min(text.GetLength(), 79);
            // In UTF-8 a byte of the form 10xxxxxx continues a character. If text[79] is the
            // second byte of a two-byte one, n drops to 78, where the lead byte stops the loop,
            // and both bytes are left out.
            while (n > 0 && n < text.GetLength() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                --n;
            std::memcpy(info->szText, text.GetString(), static_cast<size_t>(n));
            info->szText[n] = '\0';
            info->lpszText = info->szText;
            return 0;
        }
    }
    // A wheel message is left out because its lParam holds screen coordinates, while the code
    // below expects client ones.
    if (m_pTip && m_pTip->m_hWnd && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST &&
        message != WM_LBUTTONDBLCLK && message != WM_RBUTTONDBLCLK && message != WM_MBUTTONDBLCLK &&
        message != WM_MOUSEWHEEL) {
        MSG msg{};
        msg.hwnd = m_hWnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        // Through short, since coordinates can be negative, for instance while the mouse is
        // captured: 0xFFFB has to become -5.
        CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        m_ptMouse = pt;
        if (message == WM_MOUSEMOVE && !m_rcTip.IsRectNull() && !m_rcTip.PtInRect(pt)) {
            // Off the tip's small rectangle: a new tip is asked for.
            m_pTip->Activate(FALSE);
            m_pTip->Activate(TRUE);
            // An empty rectangle is null too, so the restart happens once and not at every further
            // move.
            m_rcTip.SetRectEmpty();
        }
        ClientToScreen(&pt);
        msg.pt = pt;
        m_pTip->RelayEvent(&msg);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    int col = -1, row = -1;
    HitTest(point, col, row);
    Toggle(col, row);
    CWnd::OnLButtonDown(nFlags, point);
}

void CGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // Wheel messages go to the window with the focus, so the grid takes it as soon as the mouse
    // moves over it.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // Away from the user: a line up (left with Shift).
    const bool shift = (nFlags & MK_SHIFT) != 0;
    if (zDelta > 0)
        Scroll(shift ? SB_HORZ : SB_VERT, SB_LINEUP, 0);
    else if (zDelta < 0)
        Scroll(shift ? SB_HORZ : SB_VERT, SB_LINEDOWN, 0);
    return TRUE;
}

void CGridCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(SB_HORZ, nSBCode, nPos); }
void CGridCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(SB_VERT, nSBCode, nPos); }

void CGridCtrl::Scroll(int nBar, UINT nCode, UINT nPos)
{
    CRect client;
    GetClientRect(&client);
    const int page = nBar == SB_HORZ ? client.Width() : client.Height();
    int pos = GetScrollPos(nBar);
    switch (nCode) {
    case SB_LINEUP: pos -= m_nCell; break;
    case SB_LINEDOWN: pos += m_nCell; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = static_cast<int>(nPos); break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = GetScrollLimit(nBar); break;
    // Codes that name no position, such as SB_ENDSCROLL, leave everything as it is.
    default: return;
    }
    // std::clamp needs an upper bound not below the lower one, hence the inner max.
    pos = std::clamp(pos, 0, std::max(0, GetScrollLimit(nBar)));
    SetScrollPos(nBar, pos);
    Invalidate(FALSE);
}

// Draw picks the background by the enabled state.
void CGridCtrl::OnEnable(BOOL) { Invalidate(FALSE); }

// ---- by names

int CGridCtrlEx::FindColumn(const CString& name) const
{
    // With equal names the first one is found.
    for (int i = 0; i < GetColumnCount(); ++i)
        if (m_columns[i] == name)
            return i;
    return -1;
}

int CGridCtrlEx::FindRow(const CString& name) const
{
    for (int i = 0; i < GetRowCount(); ++i)
        if (m_rows[i] == name)
            return i;
    return -1;
}

// The qualified name is needed, as this overload hides the base's Toggle(int, int). An unknown
// name gives -1, which the base ignores.
void CGridCtrlEx::Toggle(const CString& column, const CString& row) { CGridCtrl::Toggle(FindColumn(column), FindRow(row)); }

} // namespace report
