#pragma once
// A grid of values: fixed header rows and columns, scrolling, a current
// cell, a selected block (keyboard with Shift, mouse drag), and in-place
// editing of numbers. Column widths are in twips, as the grid control of the
// program's dialogs takes them; rows are one text line high.
//
// Keys: arrows, Page Up/Down, Home/End (with Ctrl: first/last row), Tab;
// Shift extends the block. F2 or a double click edits the current cell, a
// digit, sign or point starts editing with that character; Return takes the
// value, Escape drops it. The parent hears of it by WM_NOTIFY.
#include "ui/wnd.h"

#include <vector>

// Notifications to the parent (NM_GRIDVIEW).
constexpr UINT GVN_SELCHANGED = 0U - 701;     // the current cell moved
constexpr UINT GVN_BEGINLABELEDIT = 0U - 702; // a non-zero result keeps the cell from editing
constexpr UINT GVN_ENDLABELEDIT = 0U - 703;   // a non-zero result refuses the new text

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = 0;
    int iColumn = 0;
    LPCTSTR pszText = nullptr; // the new text (GVN_ENDLABELEDIT)
};

class CValueGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CValueGridCtrl)
public:
    CValueGridCtrl();
    ~CValueGridCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- shape; resizing keeps the texts of the cells still inside
    void SetRows(int n);
    void SetCols(int n);
    int GetRows() const { return m_nRows; }
    int GetCols() const { return m_nCols; }
    void SetFixedRows(int n);
    void SetFixedCols(int n);
    int GetFixedRows() const { return m_nFixedRows; }
    int GetFixedCols() const { return m_nFixedCols; }
    // Cells outside the grid are ignored (set) or 0 (get).
    void SetColWidth(int col, int twips);
    int GetColWidth(int col) const;
    int GetRowHeight() const { return m_cyRow; }

    // ---- cells
    void SetTextMatrix(int row, int col, const CString& text);
    CString GetTextMatrix(int row, int col) const;
    // A number written with the format ("%g" when none).
    void SetValue(int row, int col, double value, const char* format = nullptr);
    // False when the cell holds no number.
    BOOL GetValue(int row, int col, double& value) const;

    // ---- current cell and selected block (cells outside the fixed ones)
    int GetRow() const { return m_nRow; }
    int GetCol() const { return m_nCol; }
    // Moves the current cell (and collapses the block onto it); scrolls it into view.
    BOOL SetCurrentCell(int row, int col, BOOL bExtend = FALSE);
    void GetSelection(int& rowFirst, int& colFirst, int& rowLast, int& colLast) const;
    BOOL IsCellSelected(int row, int col) const;

    // ---- editing
    void SetEditable(BOOL bEditable) { m_bEditable = bEditable != FALSE; }
    void SetColEditable(int col, BOOL bEditable);
    BOOL IsCellEditable(int row, int col) const;
    // Only numbers are taken (the default), or any text.
    void SetNumbersOnly(BOOL bNumbers) { m_bNumbersOnly = bNumbers != FALSE; }
    // Opens the editor on the current cell, with its text or with the typed character.
    BOOL BeginEdit(UINT nFirstChar = 0);
    // Takes (or drops) the edited text; FALSE when it was refused and the editor stays.
    BOOL EndEdit(BOOL bTake = TRUE);
    BOOL IsEditing() const { return m_bEditing; }
    CString GetEditText() const;
    void SetEditText(const CString& text);

    // ---- scrolling and places
    int GetTopRow() const { return m_nFixedRows + m_nTopOffset; }
    int GetScrollX() const { return m_nScrollX; }
    void EnsureVisible(int row, int col);
    // The cell's rectangle in client coordinates (it may lie outside the client).
    CRect GetCellRect(int row, int col) const;
    // The cell under a client point; FALSE outside the cells.
    BOOL HitTest(CPoint pt, int& row, int& col) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

protected:
    void Resize(int rows, int cols);
    int ColPixels(int col) const;
    int FixedWidth() const;
    int ScrollWidth() const;
    int VisibleRows() const;
    void UpdateBars();
    void PlaceEditor();
    LRESULT Notify(UINT code, int row, int col, LPCTSTR text = nullptr);
    void MoveBy(int dRow, int dCol, bool extend);

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedRows = 1;
    int m_nFixedCols = 0;
    std::vector<CString> m_cells; // row by row
    std::vector<int> m_widths;    // twips
    std::vector<int> m_colEditable; // -1 as the grid, 0 no, 1 yes
    int m_cyRow = 18;
    int m_nRow = -1, m_nCol = -1;     // current cell
    int m_nAnchorRow = -1, m_nAnchorCol = -1;
    int m_nTopOffset = 0; // first shown row after the fixed ones
    int m_nScrollX = 0;   // pixels of the scrolling columns
    bool m_bEditable = false;
    bool m_bNumbersOnly = true;
    bool m_bEditing = false;
    bool m_bTaking = false;
    bool m_bDragging = false;
    bool m_bInBars = false;
    class QLineEdit* m_pEditor = nullptr;

    DECLARE_MESSAGE_MAP()
};
