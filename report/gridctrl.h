#pragma once
// The check grid of the report's sheets: named rows and columns, a cell
// ticked or not per pair. Column names stand at 45 degrees above their
// columns; the grid scrolls when it is larger than its window and names the
// pair under the mouse in a tooltip. Its own namespace keeps it apart from
// the page library's grid of the same name.
#include "afx/archive.h"
#include "ui/commctrl.h"
#include "gdi/gdiobj.h"

#include <vector>

namespace report {

class CGridCtrl : public CWnd {
    DECLARE_DYNCREATE(CGridCtrl)
public:
    CGridCtrl();
    ~CGridCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void AddColumn(const CString& name, BOOL bUpdate = TRUE);
    void AddRow(const CString& name, BOOL bUpdate = TRUE);
    // Out of range: nothing.
    void Toggle(int nCol, int nRow);
    BOOL IsChecked(int nCol, int nRow) const;
    CString GetColumnName(int nCol) const;
    CString GetRowName(int nRow) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }

    // A damaged archive throws CArchiveException and leaves the grid as it was.
    void Serialize(CArchive& ar) override;

    // ---- layout (valid after the first layout)
    void Layout();
    int GetCellSize() const { return m_nCell; }
    int GetHeaderHeight() const { return m_nHeader; }
    int GetLabelWidth() const { return m_nLabel; }
    int GetTotalWidth() const { return m_nTotalWidth; }
    int GetTotalHeight() const { return m_nTotalHeight; }
    // The cell under a client point; -1 for a column or row past the last.
    void HitTest(CPoint pt, int& nCol, int& nRow) const;
    // The tooltip's text for a client point (empty outside the cells).
    CString TipText(CPoint pt) const;
    CToolTipCtrl* GetToolTip() { return m_pTip; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnEnable(BOOL bEnable) override;
    void OnDestroy() override;

protected:
    void CreateFonts();
    void Scroll(int nBar, UINT nCode, UINT nPos);
    void Draw(CDC& dc, const CRect& client);

    std::vector<CString> m_columns;
    std::vector<CString> m_rows;
    std::vector<std::vector<BYTE>> m_cells;
    CToolTipCtrl* m_pTip = nullptr;
    int m_nFontHeight = 12;
    CString m_strFace = "Arial";
    CFont m_fontLabel, m_fontHeader, m_fontCheck;
    bool m_bFonts = false;
    int m_nCols = 0, m_nRowsLaid = 0;
    int m_nHeader = 0;  // H
    int m_nLabel = 0;   // W
    int m_nText = 0;    // T
    int m_nCell = 0;    // S
    int m_nTotalWidth = 0, m_nTotalHeight = 0;
    CRect m_rcTip;      // the mouse's small rectangle of the shown tip
    CPoint m_ptMouse{-1, -1};

    DECLARE_MESSAGE_MAP()
};

// Cells by names (exact comparison; the first equal name counts).
class CGridCtrlEx : public CGridCtrl {
    DECLARE_DYNCREATE(CGridCtrlEx)
public:
    using CGridCtrl::Toggle;
    void Toggle(const CString& column, const CString& row);
    int FindColumn(const CString& name) const;
    int FindRow(const CString& name) const;
};

} // namespace report
