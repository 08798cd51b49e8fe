#pragma once
// The beam list of a structure window: one row per beam with number, name,
// type, end nodes, length and section values. A click tells the other views
// which beam is meant; a double click edits the beam in its property sheet.
#include "ui/cjlistview.h"

class CWgvSystem;
class CWgvBalken;

class CSystemElementView : public CCJListView {
    DECLARE_DYNCREATE(CSystemElementView)
public:
    CSystemElementView();

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Rows of the shown system's beams, the last beam first.
    void FillList();

    CWgvSystem* GetSystem() const { return m_pSystem; }
    // The beam of the first selected row, or null.
    CWgvBalken* GetSelectedBeam() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

protected:
    void AddColumns();

    CWgvSystem* m_pSystem = nullptr;
    bool m_bColumns = false;

    DECLARE_MESSAGE_MAP()
};
