#pragma once
// The window of a structure document: the load tree above the result tree on
// the left, the structure view above the beam list on the right; the side
// panes are hidden and shown from "Ansicht", "Zusatzfenster".
#include "ui/docview.h"
#include "ui/frame.h"

constexpr UINT ID_VIEW_BEAMLIST = 40009;
constexpr UINT ID_VIEW_LOADTREE = 40010;
constexpr UINT ID_VIEW_RESULTTREE = 40011;

// A pane without content, standing in for a side view not given.
class CWgvEmptyPane : public CView {
    DECLARE_DYNCREATE(CWgvEmptyPane)
public:
    void OnDraw(CDC* pDC) override;
};

class CWgvFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CWgvFrame)
public:
    CWgvFrame();

    // The views of the three side panes (the structure view is the
    // template's). The areas that build them set them before the first
    // structure window opens; until then the panes stay empty.
    static CRuntimeClass* s_pLoadTreeClass;
    static CRuntimeClass* s_pResultTreeClass;
    static CRuntimeClass* s_pBeamListClass;

    CSplitterWnd m_wndOuter; // 1 x 2
    CSplitterWnd m_wndLeft;  // load tree over result tree
    CSplitterWnd m_wndRight; // structure view over beam list
    BYTE m_bBeamList = 1;
    BYTE m_bLoadTree = 1;
    BYTE m_bResultTree = 1;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void OnBeamList();
    void OnLoadTree();
    void OnResultTree();
    void OnUpdateBeamList(CCmdUI* pCmdUI);
    void OnUpdateLoadTree(CCmdUI* pCmdUI);
    void OnUpdateResultTree(CCmdUI* pCmdUI);
    // After its own handling the frame tells its parent, whose menus draw
    // the images.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    DECLARE_MESSAGE_MAP()
};
