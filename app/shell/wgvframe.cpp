/*
 * Builds the window of a structure document from nested splitters and hides or shows its side
 * panes on menu commands. OnCreateClient fills the panes from the view classes held in the static
 * pointers, so these have to be set before a window is created. Three flags mirror which rows are
 * on screen: the command handlers change splitter and flag together, and the update handlers turn
 * the flags into check marks. Menu messages are passed on to the MDI frame as well.
 */
#include "app/shell/wgvframe.h"

IMPLEMENT_DYNCREATE(CWgvEmptyPane, CView)
IMPLEMENT_DYNCREATE(CWgvFrame, CMDIChildWnd)

CRuntimeClass* CWgvFrame::s_pLoadTreeClass = nullptr;
CRuntimeClass* CWgvFrame::s_pResultTreeClass = nullptr;
CRuntimeClass* CWgvFrame::s_pBeamListClass = nullptr;

BEGIN_MESSAGE_MAP(CWgvFrame, CMDIChildWnd)
    ON_COMMAND(ID_VIEW_BEAMLIST, OnBeamList)
    ON_COMMAND(ID_VIEW_LOADTREE, OnLoadTree)
    ON_COMMAND(ID_VIEW_RESULTTREE, OnResultTree)
    ON_UPDATE_COMMAND_UI(ID_VIEW_BEAMLIST, OnUpdateBeamList)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LOADTREE, OnUpdateLoadTree)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RESULTTREE, OnUpdateResultTree)
END_MESSAGE_MAP()

void CWgvEmptyPane::OnDraw(CDC*) {}

CWgvFrame::CWgvFrame() = default;

BOOL CWgvFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A class pointer still null becomes the empty pane, since a static splitter needs a view in
    // each cell.
    auto pane = [](CRuntimeClass* c) { return c ? c : RUNTIME_CLASS(CWgvEmptyPane); };
    CRuntimeClass* structureView = pContext && pContext->m_pNewViewClass ? pContext->m_pNewViewClass
                                                                          : RUNTIME_CLASS(CWgvEmptyPane);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    if (!m_wndOuter.CreateStatic(this, 1, 2))
        return FALSE;
    // The inner splitter is a child of the outer one and carries the ID of the cell it fills; by
    // that ID the outer splitter finds its pane.
    if (!m_wndLeft.CreateStatic(&m_wndOuter, 2, 1, style, static_cast<UINT>(m_wndOuter.IdFromRowCol(0, 0))) ||
        !m_wndLeft.CreateView(0, 0, pane(s_pLoadTreeClass), CSize(150, 50), pContext) ||
        !m_wndLeft.CreateView(1, 0, pane(s_pResultTreeClass), CSize(150, 50), pContext))
        return FALSE;
    if (!m_wndRight.CreateStatic(&m_wndOuter, 2, 1, style, static_cast<UINT>(m_wndOuter.IdFromRowCol(0, 1))) ||
        !m_wndRight.CreateView(0, 0, structureView, CSize(100, 120), pContext) ||
        !m_wndRight.CreateView(1, 0, pane(s_pBeamListClass), CSize(20, 20), pContext))
        return FALSE;
    // Ideal size first, then the minimum; the values take effect with RecalcLayout.
    m_wndOuter.SetColumnInfo(0, 150, 30);
    m_wndRight.SetRowInfo(0, 150, 50);
    m_wndLeft.SetRowInfo(0, 100, 30);
    m_wndOuter.RecalcLayout();
    m_wndLeft.RecalcLayout();
    m_wndRight.RecalcLayout();
    // The structure view is the active one.
    if (auto* view = dynamic_cast<CView*>(m_wndRight.GetPane(0, 0)))
        SetActiveView(view, FALSE);
    m_bBeamList = m_bLoadTree = m_bResultTree = 1;
    return TRUE;
}

void CWgvFrame::OnBeamList()
{
    if (m_bBeamList)
        m_wndRight.HideRow(1);
    else
        m_wndRight.ShowRow();
    m_bBeamList = !m_bBeamList;
}

// The left splitter hides one row at a time: the other tree is shown first.
void CWgvFrame::OnLoadTree()
{
    if (m_bLoadTree) {
        // With the load tree alone on screen the command swaps the two: the result tree comes
        // back, then row 0 goes. So the two flags are never both 0 and the left splitter keeps a
        // row.
        if (!m_bResultTree) {
            m_wndLeft.ShowRow();
            m_bResultTree = 1;
        }
        m_wndLeft.HideRow(0);
    } else {
        m_wndLeft.ShowRow();
    }
    m_bLoadTree = !m_bLoadTree;
}

void CWgvFrame::OnResultTree()
{
    if (m_bResultTree) {
        if (!m_bLoadTree) {
            m_wndLeft.ShowRow();
            m_bLoadTree = 1;
        }
        m_wndLeft.HideRow(1);
    } else {
        m_wndLeft.ShowRow();
    }
    m_bResultTree = !m_bResultTree;
}

void CWgvFrame::OnUpdateBeamList(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bBeamList ? 1 : 0); }
void CWgvFrame::OnUpdateLoadTree(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bLoadTree ? 1 : 0); }
void CWgvFrame::OnUpdateResultTree(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bResultTree ? 1 : 0); }

void CWgvFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CMDIChildWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // The parameters are packed as WM_INITMENUPOPUP expects them: index in the low word, system
    // menu flag in the high one.
    if (CWnd* parent = GetMDIFrame())
        parent->PostMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopupMenu ? pPopupMenu->m_hMenu : nullptr),
                            MAKELPARAM(static_cast<WORD>(nIndex), static_cast<WORD>(bSysMenu)));
}

void CWgvFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    CMDIChildWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
    // Posted with a menu, and once more when the previous one had one.
    static bool s_bLastHadMenu = false;
    // The static flag is shared by the frames of this class. The sequence menu, menu, null, null
    // posts three times; the third tells the parent that the selection has ended.
    if (hSysMenu || s_bLastHadMenu)
        if (CWnd* parent = GetMDIFrame())
            parent->PostMessage(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(nItemID), static_cast<WORD>(nFlags)),
                                reinterpret_cast<LPARAM>(hSysMenu));
    s_bLastHadMenu = hSysMenu != nullptr;
}
