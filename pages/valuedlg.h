#pragma once
// A dialog base that, given a multi-result table, widens itself and shows
// the table in a grid beside its own controls, with a conversion factor
// and a button to take values over.
#include "ui/dialog.h"

#include <vector>

class CMultiResTable;

constexpr UINT ID_UPDATE_GRID = 40150;
constexpr UINT ID_UPDATE_ACCEPT = 40151;
constexpr UINT ID_UPDATE_FACTOR = 40152;

// A plain grid of texts: rows and columns, fixed columns, column widths in
// twips as the grid control of the program's dialogs takes them.
class CGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CGridCtrl)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetFixedCols(int n) { m_nFixedCols = n < 0 ? 0 : n; }
    int GetFixedCols() const { return m_nFixedCols; }
    // Resizing keeps the texts of the cells still inside.
    void SetCols(int n);
    void SetRows(int n);
    int GetCols() const { return m_nCols; }
    int GetRows() const { return m_nRows; }
    // Cells outside the grid are ignored (set) or empty (get).
    void SetColWidth(int col, int twips);
    int GetColWidth(int col) const;
    void SetTextMatrix(int row, int col, const CString& text);
    CString GetTextMatrix(int row, int col) const;

protected:
    void OnPaint() override;
    void Resize(int rows, int cols);

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedCols = 0;
    std::vector<CString> m_cells; // row by row
    std::vector<int> m_widths;
};

class CUpdateObjectDlg : public CDialog {
    DECLARE_DYNAMIC(CUpdateObjectDlg)
public:
    CUpdateObjectDlg(UINT nIDTemplate, CWnd* pParent);
    ~CUpdateObjectDlg() override;

    // The table stays the caller's; set it before the dialog opens.
    void SetTable(CMultiResTable* table) { m_pTable = table; }
    CMultiResTable* GetTable() const { return m_pTable; }
    CGridCtrl* GetGrid() const { return m_pGrid; }

    BOOL OnInitDialog() override;
    virtual void AcceptValues();
    virtual void InitGrid();

protected:
    void OnAccept() { AcceptValues(); }
    void DestroyControls();

    CGridCtrl* m_pGrid = nullptr;
    CMultiResTable* m_pTable = nullptr;
    CButton* m_pAccept = nullptr;
    CStatic* m_pFrame = nullptr;
    CEdit* m_pFactor = nullptr;
    CStatic* m_pFactorLabel = nullptr;

    DECLARE_MESSAGE_MAP()
};
