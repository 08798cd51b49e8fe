#pragma once
// A dialog base that, given a multi-result table, widens itself and shows
// the table in a grid beside its own controls, with a conversion factor
// and a button to take values over.
#include "ui/dialog.h"
#include "ui/grid.h"

#include <vector>

class CMultiResTable;

constexpr UINT ID_UPDATE_GRID = 40150;
constexpr UINT ID_UPDATE_ACCEPT = 40151;
constexpr UINT ID_UPDATE_FACTOR = 40152;

// The grid of the program's dialogs: the layer's value grid, created with a
// caption text as the dialogs create it.
class CGridCtrl : public CValueGridCtrl {
    DECLARE_DYNAMIC(CGridCtrl)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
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
