#pragma once
// The report window: the tree of positions and elements (the report
// editor) beside the HTML view of the generated page.
#include "app/report/reportdoc.h"

#include "ui/commctrl.h"
#include "ui/flatsplitter.h"

class CReportElement;

constexpr UINT IDR_REPORT_CONTEXT = 138;
constexpr UINT IDR_REPORT_PLACEHOLDER = 132;

constexpr UINT ID_REPORT_INSERT_TABLE = 32774;
constexpr UINT ID_REPORT_INSERT_CHART = 32775;
constexpr UINT ID_REPORT_DELETE = 32777;
constexpr UINT ID_REPORT_ELEMENT_PROPERTIES = 32779;
constexpr UINT ID_REPORT_INSERT_POSITION = 32781;
constexpr UINT ID_REPORT_INSERT_SYSTEMCHART = 32782;
constexpr UINT ID_REPORT_INSERT_BEAMS = 32785;
constexpr UINT ID_REPORT_INSERT_SUPPORTS = 32786;
constexpr UINT ID_REPORT_INSERT_LOADS = 32787;
constexpr UINT ID_REPORT_INSERT_COMMENT = 32788;
constexpr UINT ID_REPORT_INSERT_PICTURE = 32789;
constexpr UINT ID_REPORT_INSERT_REACTIONS = 32790;

class CReportFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CReportFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    CCJFlatSplitterWnd m_wndSplitter;
};

class CReportView : public CHtmlView {
    DECLARE_DYNCREATE(CReportView)
public:
    CReportDoc* GetDocument() const { return static_cast<CReportDoc*>(m_pDocument); }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC*) override {}
};

class CReportContentView : public CTreeView {
    DECLARE_DYNCREATE(CReportContentView)
public:
    CReportDoc* GetDocument() const { return static_cast<CReportDoc*>(m_pDocument); }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    // Item data of a tree item: its position or element (none for others).
    CObject* ItemObject(HTREEITEM hItem) const;
    CReportElement* ItemElement(HTREEITEM hItem) const;
    CReportFile* ItemFile(HTREEITEM hItem) const;
    HTREEITEM TopItem(HTREEITEM hItem) const;
    // The sub-menu of 138 a right click offers now (-1: none).
    int ContextMenuIndex() const;

protected:
    void Rebuild();
    void ShowContextMenu(CPoint point);
    // A click at the point: a label shows its position's page (at the element).
    void LabelClicked(CPoint point);
    // Appends the element below the selected element with an item of its own.
    void Insert(CReportElement* pElement);

    void OnInsertTable();
    void OnInsertChart();
    void OnInsertBeams();
    void OnInsertSupports();
    void OnInsertLoads();
    void OnInsertReactions();
    void OnNothing() {}
    void OnDelete();
    void OnElementProperties();
    void OnClick(NMHDR*, LRESULT* pResult);
    void OnRightClick(NMHDR*, LRESULT* pResult);
    void OnDoubleClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }
    // Inside the button's own message (its notification is answered there).
    bool m_bInButton = false;

    DECLARE_MESSAGE_MAP()
};
