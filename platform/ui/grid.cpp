// The value grid: cells painted through the drawing layer, scrolled with the
// window's own scroll bars, edited in a line edit laid over the cell.
#include "ui/grid.h"
#include "ui/commdlg.h"
#include "ui/dialog.h"
#include "ui/wndimpl.h"

#include "gdi/gdiobj.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

// Shows a table of text cells with fixed heading rows and columns, a current cell, a selected
// block and in-place editing. Texts lie row by row in one vector, so an index is row times column
// count plus column, and Resize rebuilds the vector when the shape changes. Mouse and keys end in
// SetCurrentCell, which first closes an open edit, then scrolls the cell into view and tells the
// parent. Editing runs from BeginEdit to EndEdit, and the parent can refuse either. GetCellRect
// and HitTest share the scroll offsets that UpdateBars keeps in range.
IMPLEMENT_DYNAMIC(CValueGridCtrl, CWnd)

namespace {

// A table far beyond what a dialog can show is not laid out cell by cell.
constexpr int kMaxCells = 1 << 20;
// Column widths are kept in twips and turned into pixels by whole-number division: the default of
// 900 gives 60 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int kDefaultWidth = 900;
// The editor tells the grid of its keys through the queue: wParam a key
// (VK_RETURN, VK_ESCAPE, VK_TAB, VK_UP, VK_DOWN) or 0 for losing the focus.
constexpr UINT WM_GRID_EDITKEY = WM_USER + 0x7A01;

// The line edit laid over the current cell. It decides nothing itself: keys that end or move the
// edit are posted, not sent, so its own event handler has returned before the grid hides it or
// shows a message box.
class CellEditor : public QLineEdit {
public:
    CellEditor(HWND grid, QWidget* parent) : QLineEdit(parent), m_grid(grid)
    {
        setFrame(false);
        setObjectName("grideditor");
    }

protected:
    // Keys translated here do not reach QLineEdit; the others go to it and edit the text. Shift
    // travels in lParam so that the grid can tell the direction of Tab.
    void keyPressEvent(QKeyEvent* e) override
    {
        UINT vk = 0;
        switch (e->key()) {
        case Qt::Key_Return: case Qt::Key_Enter: vk = VK_RETURN; break;
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Tab: case Qt::Key_Backtab: vk = VK_TAB; break;
        case Qt::Key_Up: vk = VK_UP; break;
        case Qt::Key_Down: vk = VK_DOWN; break;
        default: QLineEdit::keyPressEvent(e); return;
        }
        ::PostMessage(m_grid, WM_GRID_EDITKEY, vk, (e->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    }
    bool event(QEvent* e) override
    {
        // Return and Escape are the cell's, not the dialog's shortcuts.
        if (e->type() == QEvent::ShortcutOverride) {
            int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
                k == Qt::Key_Up || k == Qt::Key_Down) {
                // Accepting the override makes Qt deliver the key as an ordinary key press instead
                // of firing a shortcut.
                e->accept();
                return true;
            }
        }
        // Tab belongs to the cell, not to the focus chain.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
            keyPressEvent(static_cast<QKeyEvent*>(e));
            return true;
        }
        return QLineEdit::event(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        // The line edit's context menu takes the focus with the popup reason, and the edit has to
        // outlive that. Any other loss of focus ends the edit as if the text had been confirmed.
        if (e->reason() != Qt::PopupFocusReason && !AfxIsHeadless())
            ::PostMessage(m_grid, WM_GRID_EDITKEY, 0, 0);
    }

private:
    HWND m_grid;
};

bool isNumberStart(UINT ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.'; }

} // namespace

BEGIN_MESSAGE_MAP(CValueGridCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CValueGridCtrl::CValueGridCtrl() = default;
CValueGridCtrl::~CValueGridCtrl() = default;

// The editor is made after the window because it needs the window handle to post to. It is a child
// of the grid's widget, so Qt deletes it with that widget. Without a widget m_pEditor is not set
// here and BeginEdit refuses.
BOOL CValueGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, "", dwStyle | WS_CHILD | WS_TABSTOP, rect, pParentWnd, nID))
        return FALSE;
    if (QWidget* w = GetQWidget()) {
        m_pEditor = new CellEditor(m_hWnd, w);
        QFont f("Liberation Sans");
        f.setPixelSize(13);
        m_pEditor->setFont(f);
        m_pEditor->hide();
    }
    UpdateBars();
    return TRUE;
}

// ---- shape and cells

void CValueGridCtrl::Resize(int rows, int cols)
{
    // An open edit is dropped, not taken, because its cell may not exist in the new shape.
    if (m_bEditing)
        EndEdit(FALSE);
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // Dividing instead of multiplying keeps the test itself from overflowing. With 10 columns at
    // most 1048576 / 10 = 104857 rows are kept; the column count is left as asked.
    if (cols > 0 && rows > kMaxCells / cols)
        rows = kMaxCells / cols;
    // Cells are copied one by one because the index depends on the column count: going from 3 to 5
    // columns, cell (1, 0) moves from index 3 to index 5. Cells outside the new shape are lost,
    // new ones are empty.
    std::vector<CString> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int r = 0; r < std::min(rows, m_nRows); ++r)
        for (int c = 0; c < std::min(cols, m_nCols); ++c)
            cells[static_cast<size_t>(r) * cols + c] = m_cells[static_cast<size_t>(r) * m_nCols + c];
    m_cells.swap(cells);
    m_widths.resize(static_cast<size_t>(cols), kDefaultWidth);
    // -1 means the column follows the grid-wide m_bEditable; SetColEditable replaces it with 0 or
    // 1.
    m_colEditable.resize(static_cast<size_t>(cols), -1);
    m_nRows = rows;
    m_nCols = cols;
    // The current cell stays inside the cells that scroll, or there is none.
    if (m_nRows > m_nFixedRows && m_nCols > m_nFixedCols) {
        // A value of -1 from an earlier empty shape becomes the first scrolling cell; otherwise
        // the old position is pulled back inside. The parent gets no GVN_SELCHANGED for this.
        m_nRow = std::clamp(m_nRow < 0 ? m_nFixedRows : m_nRow, m_nFixedRows, m_nRows - 1);
        m_nCol = std::clamp(m_nCol < 0 ? m_nFixedCols : m_nCol, m_nFixedCols, m_nCols - 1);
        m_nAnchorRow = std::clamp(m_nAnchorRow < 0 ? m_nRow : m_nAnchorRow, m_nFixedRows, m_nRows - 1);
        m_nAnchorCol = std::clamp(m_nAnchorCol < 0 ? m_nCol : m_nAnchorCol, m_nFixedCols, m_nCols - 1);
    } else {
        m_nRow = m_nCol = m_nAnchorRow = m_nAnchorCol = -1;
    }
    UpdateBars();
    if (m_hWnd)
        Invalidate();
}

void CValueGridCtrl::SetRows(int n) { Resize(n, m_nCols); }
void CValueGridCtrl::SetCols(int n) { Resize(m_nRows, n); }

// Resizing to the same shape keeps the texts but moves the current cell out of the new heading
// rows and sets the scroll range again. The count may exceed the number of rows, which is why the
// loops over fixed rows take the smaller of the two.
void CValueGridCtrl::SetFixedRows(int n)
{
    m_nFixedRows = std::max(0, n);
    Resize(m_nRows, m_nCols);
}

void CValueGridCtrl::SetFixedCols(int n)
{
    m_nFixedCols = std::max(0, n);
    Resize(m_nRows, m_nCols);
}

void CValueGridCtrl::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_widths[static_cast<size_t>(col)] = std::max(twips, 0);
    UpdateBars();
    if (m_hWnd)
        Invalidate();
}

int CValueGridCtrl::GetColWidth(int col) const
{
    return col >= 0 && col < m_nCols ? m_widths[static_cast<size_t>(col)] : 0;
}

// Stores the text as given, without the number check and the notification of EndEdit. A position
// outside the table is ignored.
void CValueGridCtrl::SetTextMatrix(int row, int col, const CString& text)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return;
    m_cells[static_cast<size_t>(row) * m_nCols + col] = text;
    if (m_hWnd)
        InvalidateRect(GetCellRect(row, col), FALSE);
}

CString CValueGridCtrl::GetTextMatrix(int row, int col) const
{
    if (row >= 0 && row < m_nRows && col >= 0 && col < m_nCols)
        return m_cells[static_cast<size_t>(row) * m_nCols + col];
    return CString();
}

// A given format must take exactly one double, as it goes straight to Format.
void CValueGridCtrl::SetValue(int row, int col, double value, const char* format)
{
    CString s;
    if (format)
        s.Format(format, value);
    else
        s = AfxFormatDouble(value, 6);
    SetTextMatrix(row, col, s);
}

// A blank cell gives FALSE and leaves value untouched, so callers can tell it from a zero.
BOOL CValueGridCtrl::GetValue(int row, int col, double& value) const
{
    CString s = GetTextMatrix(row, col);
    s.Trim();
    return !s.IsEmpty() && AfxParseDouble(s.GetString(), value);
}

// ---- places

int CValueGridCtrl::ColPixels(int col) const { return m_widths[static_cast<size_t>(col)] / kTwipsPerPixel; }

int CValueGridCtrl::FixedWidth() const
{
    int w = 0;
    for (int c = 0; c < std::min(m_nFixedCols, m_nCols); ++c)
        w += ColPixels(c);
    return w;
}

int CValueGridCtrl::ScrollWidth() const
{
    int w = 0;
    for (int c = m_nFixedCols; c < m_nCols; ++c)
        w += ColPixels(c);
    return w;
}

// Counts whole rows only. A client 200 pixels high with one fixed row and rows of 20 pixels gives
// (200 - 20) / 20 = 9. The result is at least 1 so that paging still moves in a tiny window.
int CValueGridCtrl::VisibleRows() const
{
    CRect client;
    GetClientRect(&client);
    return std::max(1, (client.Height() - std::min(m_nFixedRows, m_nRows) * m_cyRow) / m_cyRow);
}

CRect CValueGridCtrl::GetCellRect(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return CRect(0, 0, 0, 0);
    int x = 0;
    if (col < m_nFixedCols) {
        for (int c = 0; c < col; ++c)
            x += ColPixels(c);
    } else {
        // Scrolling columns start right of the fixed ones, shifted left by the scroll position, so
        // a rectangle can reach under the headings; painting has to clip for that.
        x = FixedWidth() - m_nScrollX;
        for (int c = m_nFixedCols; c < col; ++c)
            x += ColPixels(c);
    }
    int y = row < m_nFixedRows ? row * m_cyRow : (m_nFixedRows + (row - m_nFixedRows - m_nTopOffset)) * m_cyRow;
    return CRect(x, y, x + ColPixels(col), y + m_cyRow);
}

BOOL CValueGridCtrl::HitTest(CPoint pt, int& row, int& col) const
{
    row = col = -1;
    if (pt.y < 0 || pt.x < 0)
        return FALSE;
    int line = pt.y / m_cyRow;
    row = line < m_nFixedRows ? line : line + m_nTopOffset;
    const int fixedW = FixedWidth();
    // A point over the fixed columns is searched from the left edge and finds one of those, never
    // a scrolled column lying beneath them.
    int x = pt.x < fixedW ? 0 : fixedW - m_nScrollX;
    for (int c = pt.x < fixedW ? 0 : m_nFixedCols; c < m_nCols; ++c) {
        if (pt.x >= x && pt.x < x + ColPixels(c)) {
            col = c;
            break;
        }
        x += ColPixels(c);
    }
    if (row >= m_nRows || col < 0) {
        row = col = -1;
        return FALSE;
    }
    return TRUE;
}

// ---- scrolling

void CValueGridCtrl::UpdateBars()
{
    // Setting a bar can change the client size and so come back here through OnSize; the flag
    // stops that recursion.
    if (!m_hWnd || m_bInBars)
        return;
    m_bInBars = true;
    // Rows scroll by whole rows, columns by pixels; each bar changes the client, so it is read anew.
    for (int bar = SB_VERT; bar >= SB_HORZ && m_hWnd; --bar) {
        CRect client;
        GetClientRect(&client);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        if (bar == SB_VERT) {
            // The range is inclusive, hence the - 1: 100 scrolling rows give 0 to 99, and with a
            // page of 9 the last top position is 99 - 9 + 1 = 91.
            si.nMax = std::max(0, m_nRows - m_nFixedRows - 1);
            si.nPage = static_cast<UINT>(VisibleRows());
        } else {
            si.nMax = std::max(0, ScrollWidth() - 1);
            si.nPage = static_cast<UINT>(std::max(1, static_cast<int>(client.Width()) - FixedWidth()));
        }
        SetScrollInfo(bar, &si);
    }
    if (m_hWnd) {
        // The limits are known only once both bars are set. Offsets that were valid for a larger
        // table or a smaller window are pulled back here.
        m_nTopOffset = std::clamp(m_nTopOffset, 0, GetScrollLimit(SB_VERT));
        m_nScrollX = std::clamp(m_nScrollX, 0, GetScrollLimit(SB_HORZ));
        SetScrollPos(SB_VERT, m_nTopOffset);
        SetScrollPos(SB_HORZ, m_nScrollX);
    }
    m_bInBars = false;
}

void CValueGridCtrl::EnsureVisible(int row, int col)
{
    if (!m_hWnd)
        return;
    if (row >= m_nFixedRows && row < m_nRows) {
        // Scrolls no further than needed. With offset 5 and 9 visible rows, scrolling row 14 is
        // just below the view, so the offset becomes 14 - 9 + 1 = 6.
        int off = row - m_nFixedRows;
        if (off < m_nTopOffset)
            m_nTopOffset = off;
        else if (off >= m_nTopOffset + VisibleRows())
            m_nTopOffset = off - VisibleRows() + 1;
    }
    if (col >= m_nFixedCols && col < m_nCols) {
        CRect client;
        GetClientRect(&client);
        int x = 0;
        for (int c = m_nFixedCols; c < col; ++c)
            x += ColPixels(c);
        int view = std::max(1, static_cast<int>(client.Width()) - FixedWidth());
        // A column cut off on the right is moved to the right edge: at x 300, 100 wide, in a view
        // of 250, the position becomes 150. A column wider than the view shows its left edge
        // instead, which is what the minimum is for.
        if (x < m_nScrollX)
            m_nScrollX = x;
        else if (x + ColPixels(col) > m_nScrollX + view)
            m_nScrollX = std::min(x, x + ColPixels(col) - view);
    }
    UpdateBars();
    PlaceEditor();
    Invalidate(FALSE);
}

void CValueGridCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    int page = VisibleRows();
    int v = m_nTopOffset;
    switch (code) {
    case SB_LINEUP: --v; break;
    case SB_LINEDOWN: ++v; break;
    case SB_PAGEUP: v -= page; break;
    case SB_PAGEDOWN: v += page; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: v = static_cast<int>(pos); break;
    case SB_TOP: v = 0; break;
    // Deliberately beyond the end; the clamp below turns it into the last position.
    case SB_BOTTOM: v = m_nRows; break;
    default: return;
    }
    v = std::clamp(v, 0, GetScrollLimit(SB_VERT));
    if (v == m_nTopOffset)
        return;
    m_nTopOffset = v;
    SetScrollPos(SB_VERT, v);
    PlaceEditor();
    Invalidate(FALSE);
}

void CValueGridCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    int page = std::max(1, static_cast<int>(client.Width()) - FixedWidth());
    // One step is the width of the current column, or 20 pixels when there is no current cell.
    int line = m_nCol >= 0 ? std::max(1, ColPixels(m_nCol)) : 20;
    int v = m_nScrollX;
    switch (code) {
    case SB_LINELEFT: v -= line; break;
    case SB_LINERIGHT: v += line; break;
    case SB_PAGELEFT: v -= page; break;
    case SB_PAGERIGHT: v += page; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: v = static_cast<int>(pos); break;
    case SB_LEFT: v = 0; break;
    case SB_RIGHT: v = ScrollWidth(); break;
    default: return;
    }
    v = std::clamp(v, 0, GetScrollLimit(SB_HORZ));
    if (v == m_nScrollX)
        return;
    m_nScrollX = v;
    SetScrollPos(SB_HORZ, v);
    PlaceEditor();
    Invalidate(FALSE);
}

BOOL CValueGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // A wheel notch is 120 and scrolls three rows, so a delta of 240 runs SB_LINEUP six times.
    int steps = zDelta / 120;
    for (int i = 0; i < std::abs(steps) * 3; ++i)
        OnVScroll(steps > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    return TRUE;
}

void CValueGridCtrl::OnSize(UINT, int, int)
{
    UpdateBars();
    PlaceEditor();
}

// ---- current cell and block

LRESULT CValueGridCtrl::Notify(UINT code, int row, int col, LPCTSTR text)
{
    // The parent is asked synchronously and its answer is returned. Without a parent the result is
    // 0, which BeginEdit and EndEdit read as consent. The structure lives on the stack, so a
    // handler must copy whatever it wants to keep.
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    NM_GRIDVIEW nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = code;
    nm.iRow = row;
    nm.iColumn = col;
    nm.pszText = text;
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// Fixed cells and cells outside the table are refused. An open edit must be taken first, since
// EndEdit writes to m_nRow and m_nCol; if it is refused, the current cell stays. With bExtend the
// anchor is left alone and the block spans from it to the new cell.
BOOL CValueGridCtrl::SetCurrentCell(int row, int col, BOOL bExtend)
{
    if (row < m_nFixedRows || row >= m_nRows || col < m_nFixedCols || col >= m_nCols)
        return FALSE;
    if (m_bEditing && !EndEdit(TRUE))
        return FALSE;
    bool moved = row != m_nRow || col != m_nCol;
    m_nRow = row;
    m_nCol = col;
    if (!bExtend) {
        m_nAnchorRow = row;
        m_nAnchorCol = col;
    }
    EnsureVisible(row, col);
    // Sent last, so that the handler already finds the new cell and selection in place.
    if (moved)
        Notify(GVN_SELCHANGED, row, col);
    return TRUE;
}

// The current cell may lie on any side of the anchor: anchor (5, 3) and current (2, 4) give rows 2
// to 5 and columns 3 to 4. Without a current cell all four are -1.
void CValueGridCtrl::GetSelection(int& r1, int& c1, int& r2, int& c2) const
{
    r1 = std::min(m_nRow, m_nAnchorRow);
    r2 = std::max(m_nRow, m_nAnchorRow);
    c1 = std::min(m_nCol, m_nAnchorCol);
    c2 = std::max(m_nCol, m_nAnchorCol);
}

BOOL CValueGridCtrl::IsCellSelected(int row, int col) const
{
    if (m_nRow < 0)
        return FALSE;
    int r1, c1, r2, c2;
    GetSelection(r1, c1, r2, c2);
    return row >= r1 && row <= r2 && col >= c1 && col <= c2;
}

void CValueGridCtrl::MoveBy(int dRow, int dCol, bool extend)
{
    if (m_nRow < 0)
        return;
    // Steps past the edge stop at the first or last scrolling cell, so callers may pass steps that
    // are far too large, and Tab in the last column does not wrap to the next row.
    int r = std::clamp(m_nRow + dRow, m_nFixedRows, std::max(m_nFixedRows, m_nRows - 1));
    int c = std::clamp(m_nCol + dCol, m_nFixedCols, std::max(m_nFixedCols, m_nCols - 1));
    SetCurrentCell(r, c, extend);
}

// ---- editing

void CValueGridCtrl::SetColEditable(int col, BOOL bEditable)
{
    if (col >= 0 && col < m_nCols)
        m_colEditable[static_cast<size_t>(col)] = bEditable ? 1 : 0;
}

BOOL CValueGridCtrl::IsCellEditable(int row, int col) const
{
    // This also refuses the -1 of a missing current cell, so BeginEdit needs no test of its own.
    if (row < m_nFixedRows || row >= m_nRows || col < m_nFixedCols || col >= m_nCols)
        return FALSE;
    int e = m_colEditable[static_cast<size_t>(col)];
    return e < 0 ? m_bEditable : e == 1;
}

void CValueGridCtrl::PlaceEditor()
{
    if (!m_pEditor || !m_bEditing)
        return;
    // Called after every scroll and resize so that the editor stays on its cell. The inset of one
    // pixel leaves the cell's frame visible.
    CRect r = GetCellRect(m_nRow, m_nCol);
    m_pEditor->setGeometry(r.left + 1, r.top + 1, std::max(1, static_cast<int>(r.Width()) - 2),
                           std::max(1, static_cast<int>(r.Height()) - 2));
}

// With nFirstChar the typed character replaces the old text and the caret stands behind it, ready
// for the next key. Without it the old text is loaded and selected. A non-zero answer from the
// parent forbids the edit.
BOOL CValueGridCtrl::BeginEdit(UINT nFirstChar)
{
    if (m_bEditing)
        return TRUE;
    if (!m_pEditor || !IsCellEditable(m_nRow, m_nCol))
        return FALSE;
    if (Notify(GVN_BEGINLABELEDIT, m_nRow, m_nCol) != 0)
        return FALSE;
    EnsureVisible(m_nRow, m_nCol);
    m_bEditing = true;
    CString text = nFirstChar ? CString(static_cast<char>(nFirstChar)) : GetTextMatrix(m_nRow, m_nCol).Trim();
    m_pEditor->setText(QString::fromUtf8(text.GetString()));
    if (!nFirstChar)
        m_pEditor->selectAll();
    PlaceEditor();
    m_pEditor->show();
    if (!AfxIsHeadless())
        m_pEditor->setFocus();
    return TRUE;
}

CString CValueGridCtrl::GetEditText() const
{
    return m_pEditor ? CString(m_pEditor->text().toUtf8().constData()) : CString();
}

void CValueGridCtrl::SetEditText(const CString& text)
{
    if (m_pEditor && m_bEditing)
        m_pEditor->setText(QString::fromUtf8(text.GetString()));
}

// Returns TRUE when no edit is open afterwards. FALSE means the text was refused and the editor
// stays, so callers must not move to another cell.
BOOL CValueGridCtrl::EndEdit(BOOL bTake)
{
    // While a text is being taken, the message box or the parent's handler can take the focus, and
    // the editor's posted 0 may arrive here again. m_bTaking keeps that from checking and
    // notifying a second time.
    if (!m_bEditing || m_bTaking)
        return !m_bEditing;
    if (bTake) {
        CString text = GetEditText().Trim();
        double v = 0;
        m_bTaking = true;
        // An empty cell is allowed; anything else must be a number.
        if (m_bNumbersOnly && !text.IsEmpty() && !AfxParseDouble(text.GetString(), v)) {
            AfxMessageBox("Bitte geben Sie eine Zahl ein (mit Dezimalpunkt, z. B. 2.5).", MB_ICONEXCLAMATION);
            m_bTaking = false;
            if (m_pEditor && m_hWnd) {
                m_pEditor->selectAll();
                if (!AfxIsHeadless())
                    m_pEditor->setFocus();
            }
            return FALSE;
        }
        LRESULT refused = Notify(GVN_ENDLABELEDIT, m_nRow, m_nCol, text);
        m_bTaking = false;
        // The parent's handler may have destroyed the window, so nothing of it is touched after
        // that.
        if (!m_hWnd)
            return TRUE;
        if (refused) {
            if (m_pEditor)
                m_pEditor->selectAll();
            return FALSE;
        }
        // Stored only after the parent has agreed, so during GVN_ENDLABELEDIT GetTextMatrix still
        // returns the old text and the new one is in pszText.
        m_cells[static_cast<size_t>(m_nRow) * m_nCols + m_nCol] = text;
    }
    // Hiding the editor makes it report the lost focus; by the time that message arrives the flag
    // is clear and WindowProc drops it.
    m_bEditing = false;
    if (m_pEditor)
        m_pEditor->hide();
    if (!AfxIsHeadless())
        if (QWidget* w = GetQWidget())
            w->setFocus();
    Invalidate(FALSE);
    return TRUE;
}

LRESULT CValueGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GRID_EDITKEY) {
        // Posted keys can arrive after the edit has already ended; they must not act on the cell
        // that is current by then.
        if (!m_bEditing)
            return 0;
        const bool shift = lParam != 0;
        switch (wParam) {
        case VK_ESCAPE: EndEdit(FALSE); break;
        case VK_RETURN: EndEdit(TRUE); break;
        case VK_TAB:
            if (EndEdit(TRUE))
                MoveBy(0, shift ? -1 : 1, false);
            break;
        case VK_UP:
        case VK_DOWN:
            if (EndEdit(TRUE))
                MoveBy(wParam == VK_UP ? -1 : 1, 0, false);
            break;
        case 0: EndEdit(TRUE); break; // the editor lost the focus
        default: break;
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- input

void CValueGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    int row, col;
    if (!HitTest(point, row, col))
        return;
    // A click on a heading also ends the edit, although it does not move the current cell.
    if (m_bEditing && !EndEdit(TRUE))
        return;
    if (row < m_nFixedRows || col < m_nFixedCols)
        return;
    SetCurrentCell(row, col, (nFlags & MK_SHIFT) != 0);
    m_bDragging = true;
    SetCapture();
}

void CValueGridCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    // Beyond the edge the block grows on and the grid scrolls with it.
    CRect client;
    GetClientRect(&client);
    // HitTest fails outside the table, so the point is first pulled back into the client area.
    CPoint p(std::clamp(static_cast<int>(point.x), 0, std::max(0, static_cast<int>(client.right) - 1)),
             std::clamp(static_cast<int>(point.y), 0, std::max(0, static_cast<int>(client.bottom) - 1)));
    int row, col;
    if (!HitTest(p, row, col))
        return;
    // The clamped point hits the last row in view; one row further makes SetCurrentCell scroll
    // down. The block grows by one row with each mouse move.
    if (point.y >= client.bottom)
        row = std::min(m_nRows - 1, row + 1);
    // Over the headings HitTest returns fixed cells; the block takes the first scrolling row or
    // column instead.
    row = std::max(row, m_nFixedRows);
    col = std::max(col, m_nFixedCols);
    if (row != m_nRow || col != m_nCol)
        SetCurrentCell(row, col, TRUE);
}

void CValueGridCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
}

void CValueGridCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    int row, col;
    // The first click of the pair has already made the cell current. If its move was refused, the
    // cells differ and no edit starts.
    if (HitTest(point, row, col) && row == m_nRow && col == m_nCol)
        BeginEdit();
}

void CValueGridCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (m_bEditing) {
        // Keys reaching the grid itself while it edits (scripted input).
        switch (nChar) {
        case VK_RETURN: case VK_ESCAPE: case VK_TAB: case VK_UP: case VK_DOWN:
            // Takes the same path as keys typed in the editor, so both behave alike.
            WindowProc(WM_GRID_EDITKEY, nChar, shift ? 1 : 0);
            break;
        case VK_BACK:
            if (m_pEditor)
                m_pEditor->backspace();
            break;
        default: break;
        }
        return;
    }
    switch (nChar) {
    case VK_LEFT: MoveBy(0, -1, shift); break;
    case VK_RIGHT: MoveBy(0, 1, shift); break;
    case VK_UP: MoveBy(-1, 0, shift); break;
    case VK_DOWN: MoveBy(1, 0, shift); break;
    case VK_PRIOR: MoveBy(-VisibleRows(), 0, shift); break;
    case VK_NEXT: MoveBy(VisibleRows(), 0, shift); break;
    // The whole row or column count is always enough to reach the edge, and MoveBy stops there.
    case VK_HOME: ctrl ? MoveBy(-m_nRows, -m_nCols, shift) : MoveBy(0, -m_nCols, shift); break;
    case VK_END: ctrl ? MoveBy(m_nRows, m_nCols, shift) : MoveBy(0, m_nCols, shift); break;
    case VK_TAB: MoveBy(0, shift ? -1 : 1, false); break;
    case VK_F2: BeginEdit(); break;
    default: break;
    }
}

void CValueGridCtrl::OnChar(UINT nChar, UINT, UINT)
{
    if (m_bEditing) {
        if (m_pEditor && nChar >= 0x20)
            m_pEditor->insert(QString(QChar(static_cast<char16_t>(nChar))));
        return;
    }
    // Control characters and the space never start an edit. With numbers only, it takes a digit, a
    // sign or a decimal point.
    if (isNumberStart(nChar) || (!m_bNumbersOnly && nChar > 0x20))
        BeginEdit(nChar);
}

// The frame of the current cell is thicker with the focus, so both focus changes repaint.
void CValueGridCtrl::OnSetFocus(CWnd*) { Invalidate(FALSE); }
void CValueGridCtrl::OnKillFocus(CWnd*) { Invalidate(FALSE); }

// ---- painting

void CValueGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    // The window's font, or plain text of the size the editor shows too.
    CFont* font = GetFont() ? GetFont() : static_cast<CFont*>(AfxGetStockObject(ANSI_VAR_FONT));
    dc.SelectObject(font);
    const COLORREF line = RGB(192, 192, 192);
    const bool focused = ::GetFocus() == m_hWnd;
    const int fixedW = FixedWidth();
    const int fixedH = std::min(m_nFixedRows, m_nRows) * m_cyRow;
    auto drawCell = [&](int r, int c) {
        CRect cell = GetCellRect(r, c);
        if (cell.right <= 0 || cell.left >= client.right || cell.bottom <= 0 || cell.top >= client.bottom)
            return;
        const bool fixed = r < m_nFixedRows || c < m_nFixedCols;
        const bool current = r == m_nRow && c == m_nCol;
        // The current cell keeps the plain background inside a selected block, so it stands out by
        // its frame.
        const bool selected = !fixed && !current && IsCellSelected(r, c);
        COLORREF back = fixed ? GetSysColor(COLOR_BTNFACE) : selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
        dc.FillSolidRect(&cell, back);
        // Each cell draws only its bottom and right line, inside its own rectangle, so neighbours
        // never double a line.
        CRect grid(cell.left, cell.bottom - 1, cell.right, cell.bottom);
        dc.FillSolidRect(&grid, fixed ? GetSysColor(COLOR_BTNSHADOW) : line);
        grid = CRect(cell.right - 1, cell.top, cell.right, cell.bottom);
        dc.FillSolidRect(&grid, fixed ? GetSysColor(COLOR_BTNSHADOW) : line);
        const CString& text = m_cells[static_cast<size_t>(r) * m_nCols + c];
        CString shown = text;
        shown.Trim();
        double v;
        // Numbers to the right, words to the left.
        UINT align = (!fixed && AfxParseDouble(shown.GetString(), v)) ? DT_RIGHT : DT_LEFT;
        CRect textRect(cell.left + 3, cell.top, cell.right - 4, cell.bottom - 1);
        dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        dc.DrawText(shown, &textRect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (current) {
            // The current cell: a frame, thick while the grid has the focus.
            CRect f(cell.left, cell.top, cell.right - 1, cell.bottom - 1);
            CBrush black(RGB(0, 0, 0));
            dc.FrameRect(&f, &black);
            if (focused) {
                f.DeflateRect(1, 1);
                dc.FrameRect(&f, &black);
            }
        }
    };
    // The scrolling cells first, then the fixed ones over them.
    dc.SaveDC();
    CRect body(fixedW, fixedH, client.right, client.bottom);
    dc.IntersectClipRect(&body);
    // The extra row covers one cut off at the bottom, which VisibleRows leaves out. With 1 fixed
    // row, offset 5 and 9 visible rows, the loop runs from row 6 to row 15.
    const int lastRow = std::min(m_nRows, m_nFixedRows + m_nTopOffset + VisibleRows() + 1);
    for (int r = m_nFixedRows + m_nTopOffset; r < lastRow; ++r)
        for (int c = m_nFixedCols; c < m_nCols; ++c)
            drawCell(r, c);
    // A clip region can only be narrowed, so each area starts again from the saved state.
    dc.RestoreDC(-1);
    dc.SaveDC();
    CRect top(fixedW, 0, client.right, fixedH);
    dc.IntersectClipRect(&top);
    for (int r = 0; r < std::min(m_nFixedRows, m_nRows); ++r)
        for (int c = m_nFixedCols; c < m_nCols; ++c)
            drawCell(r, c);
    dc.RestoreDC(-1);
    dc.SaveDC();
    CRect left(0, fixedH, fixedW, client.bottom);
    dc.IntersectClipRect(&left);
    for (int r = m_nFixedRows + m_nTopOffset; r < lastRow; ++r)
        for (int c = 0; c < std::min(m_nFixedCols, m_nCols); ++c)
            drawCell(r, c);
    dc.RestoreDC(-1);
    // The corner scrolls in neither direction and needs no clipping.
    for (int r = 0; r < std::min(m_nFixedRows, m_nRows); ++r)
        for (int c = 0; c < std::min(m_nFixedCols, m_nCols); ++c)
            drawCell(r, c);
}
