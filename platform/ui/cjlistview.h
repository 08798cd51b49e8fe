#pragma once
// A list view in report mode whose column headings sort the rows: a click on
// a heading sorts by that column, a second click on the same heading turns
// the order round. Texts that are numbers compare as numbers (and come
// before the other texts), others without regard to case. Mouse clicks of
// the user reach the view as WM_LBUTTONDOWN and WM_LBUTTONDBLCLK, so that a
// derived view handles them after the list's own handling (selection).
#include "ui/commctrl.h"

class CCJListView : public CListView {
    DECLARE_DYNCREATE(CCJListView)
public:
    CCJListView();
    ~CCJListView() override;

    // Appends a column; the index it got.
    int AddColumn(LPCTSTR lpszHeading, int nWidth, int nFormat = LVCFMT_LEFT);
    // Sorts the rows by the texts of one column; item data and selection go with the rows.
    void SortColumn(int nCol, bool bAscending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;

    // Orders two cell texts as the headings sort them (<0, 0, >0).
    static int CompareCells(const CString& a, const CString& b);

protected:
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);

    int m_nSortColumn = -1;
    bool m_bSortAscending = true;

    DECLARE_MESSAGE_MAP()
};
