/*
 * Shows the system's beams as a report list, one row each, and links it to the other views. A
 * change hint sets m_pSystem and refills the list, a removal hint deletes one row, a click
 * announces the picked beam and a double click opens its properties. Each row carries its beam's
 * pointer as item data, which selection and removal depend on.
 */
#include "app/beams/systemelementview.h"

#include "app/beams/beamapply.h"
#include "app/hints.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CSystemElementView, CCJListView)

BEGIN_MESSAGE_MAP(CSystemElementView, CCJListView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CSystemElementView::CSystemElementView() = default;

BOOL CSystemElementView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS;
    return CCJListView::PreCreateWindow(cs);
}

int CSystemElementView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CCJListView::OnCreate(lpcs) == -1)
        return -1;
    GetListCtrl().SetExtendedStyle(GetListCtrl().GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    return 0;
}

void CSystemElementView::AddColumns()
{
    // OnInitialUpdate and FillList both call this, whichever comes first; the guard keeps the
    // columns from being added twice.
    if (m_bColumns)
        return;
    m_bColumns = true;
    // The order must match the subitem indices 1 to 8 in FillList.
    AddColumn("Nr", 40);
    AddColumn("Name", 100);
    AddColumn("Typ", 100);
    AddColumn("A", 40);
    AddColumn("B", 40);
    AddColumn("L [m]", 80);
    AddColumn("E [MN/m2]", 100);
    AddColumn("A [cm2]", 100);
    AddColumn("Iy [cm4]", 100);
}

void CSystemElementView::OnInitialUpdate()
{
    CCJListView::OnInitialUpdate();
    AddColumns();
    FillList();
}

void CSystemElementView::FillList()
{
    if (!m_pSystem)
        return;
    AddColumns();
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    char text[64];
    // Returns the shared buffer, so each result must be used before the next call. Width 10 with 3
    // decimals turns 5 into five blanks and 5.000.
    auto number = [&](const char* format, double v) {
        std::snprintf(text, sizeof text, format, v);
        return text;
    };
    CTypedPtrList<CObList, CWgvBalken*>& beams = m_pSystem->GetBeamList();
    for (POSITION pos = beams.GetHeadPosition(); pos;) {
        CWgvBalken* beam = beams.GetNext(pos);
        std::snprintf(text, sizeof text, "%i", beam->GetNumber());
        // Inserting at 0 puts each beam above the one before: 1, 2, 3 end up as 3, 2, 1. The calls
        // below use the returned row.
        const int row = list.InsertItem(0, text);
        list.SetItemData(row, reinterpret_cast<DWORD_PTR>(beam));
        list.SetItemText(row, 1, beam->GetName());
        list.SetItemText(row, 2, beam->GetType());
        CWgvVertex* a = beam->GetStartVertex();
        CWgvVertex* b = beam->GetEndVertex();
        // A beam without a start vertex shows the node number it stores itself; the end is handled
        // alike.
        std::snprintf(text, sizeof text, "%d", a ? a->GetNumber() : beam->GetStartNumber());
        list.SetItemText(row, 3, text);
        std::snprintf(text, sizeof text, "%d", b ? b->GetNumber() : beam->GetEndNumber());
        list.SetItemText(row, 4, text);
        list.SetItemText(row, 5, number("%10.3f", beam->GetLength()));
        list.SetItemText(row, 6, number("%10.3f", beam->GetE()));
        list.SetItemText(row, 7, number("%10.3f", beam->GetA()));
        list.SetItemText(row, 8, number("%10.3f", beam->GetIy()));
    }
}

void CSystemElementView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case HINT_SYSTEM_REPLACED:
    case HINT_SYSTEM_CHANGED:
        // Null for a missing hint object or one of another class, which empties the list.
        m_pSystem = dynamic_cast<CWgvSystem*>(pHint);
        // Rows of a system that went must not outlive it.
        if (!m_pSystem)
            GetListCtrl().DeleteAllItems();
        FillList();
        break;
    case HINT_BEAM_REMOVING: {
        LVFINDINFO find;
        find.flags = LVFI_PARAM;
        find.lParam = reinterpret_cast<LPARAM>(pHint);
        const int row = GetListCtrl().FindItem(&find);
        if (row >= 0)
            GetListCtrl().DeleteItem(row);
        break;
    }
    default:
        break;
    }
}

CWgvBalken* CSystemElementView::GetSelectedBeam() const
{
    const int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? nullptr : reinterpret_cast<CWgvBalken*>(GetListCtrl().GetItemData(row));
}

void CSystemElementView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The base class runs first so that the selection already reflects the click. Passing this as
    // sender keeps the hint from coming back here.
    CCJListView::OnLButtonDown(nFlags, point);
    if (CWgvBalken* beam = GetSelectedBeam())
        if (CDocument* doc = GetDocument())
            doc->UpdateAllViews(this, HINT_BEAM_PICKED, beam);
}

void CSystemElementView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CCJListView::OnLButtonDblClk(nFlags, point);
    // On OK this view is refilled too, as the hint goes to every view; row numbers taken before
    // are then void.
    if (CWgvBalken* beam = GetSelectedBeam())
        EditBeamProperties(beam, m_pSystem, GetDocument(), this);
}
