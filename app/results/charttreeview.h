#pragma once
// The result tree "Ergebnisse": the charts of the system by result set
// (solver entry) and load case, each with a check mark that shows or hides
// it in the structure view.
#include "app/trees/treebaseview.h"

#include <map>

class CWgvObject;
class CWgvChart;

class CChartTreeView : public CTreeBaseView {
    DECLARE_DYNCREATE(CChartTreeView)
public:
    CChartTreeView();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Depth first below the start item: each child's subtree, then the child.
    HTREEITEM FindItem(const void* object, HTREEITEM start) const;
    HTREEITEM GetRootItem() const { return m_hRoot; }
    // 142 (shown) or 143 (hidden) to every view, this one the sender.
    void NotifyChart(CWgvChart* chart, BOOL shown);
    void OnChartProperties();
    // The object of a mapped item (a load case or a chart).
    CWgvObject* GetItemObject(HTREEITEM item) const;
    int GetMappedItemCount() const { return static_cast<int>(m_items.size()); }

protected:
    void AddChart(CWgvChart* chart);
    void Rebuild(class CWgvSystem* system);
    void Forget(HTREEITEM item);
    CWgvChart* ChartOf(HTREEITEM item) const;

    void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);

    CImageList m_stateImages;
    HTREEITEM m_hRoot = nullptr;
    std::map<HTREEITEM, CWgvObject*> m_items;

    DECLARE_MESSAGE_MAP()
};
