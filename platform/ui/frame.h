#pragma once
// Frames (single, MDI main and child), control bars (toolbar, status bar)
// and the static splitter.
#include "ui/docview.h"
#include "ui/menu.h"

#include <vector>

class CControlBar;
class CStatusBar;
class CMDIChildWnd;

extern const RECT rectDefault;

constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
enum { MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001, MDITILE_SKIPDISABLED = 0x0002 };

// MDI children carry a caption with a close box and a sizing border, drawn
// by the layer around the child's rectangle (which stays its client area).
constexpr int AFX_MDI_BORDER = 4;
constexpr int AFX_MDI_CAPTION = 20;
// The child's rectangle with its caption and border, in the MDI client.
CRect AfxMdiFrameRect(const CRect& client);
CRect AfxMdiClientRect(const CRect& frame);
void AfxMdiDecorate(CMDIChildWnd* pChild);
void AfxMdiRepaintCaption(CMDIChildWnd* pChild);

// Control-bar styles and dock sides.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000,
                CBRS_ALIGN_BOTTOM = 0x8000, CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_BOTTOM = 0x0800,
                CBRS_BORDER_TOP = 0x0200, CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020, CBRS_GRIPPER = 0x00400000,
                CBRS_SIZE_DYNAMIC = 0x0040, CBRS_SIZE_FIXED = 0x0080, CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD TBSTYLE_FLAT = 0x0800, TBSTYLE_TRANSPARENT = 0x8000;
constexpr UINT TBBS_BUTTON = 0x0000, TBBS_SEPARATOR = 0x0001, TBBS_CHECKBOX = 0x0002, TBBS_GROUP = 0x0004,
               TBBS_CHECKGROUP = 0x0006, TBBS_CHECKED = 0x0100, TBBS_DISABLED = 0x0400;
constexpr UINT SBPS_NORMAL = 0x0000, SBPS_NOBORDERS = 0x0100, SBPS_POPOUT = 0x0200, SBPS_DISABLED = 0x04000000,
               SBPS_STRETCH = 0x08000000;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C, AFX_IDW_DOCKBAR_RIGHT = 0xE81D,
               AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, UINT nIDMenu = 0, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);
    // Menu, accelerators, title (string resource) and icon of nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // Places the control bars along the edges and the client pane in the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // The status bar's message pane (a readable sink when there is no bar).
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CString GetMessageText() const { return m_strMessage; }
    // The prompt part of the command's string resource (before "\n").
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Brings toolbars and panes up to date (the idle update).
    void UpdateControlBars();
    // Menu bar shown by the frame: its popups are updated before they open.
    void SetMenuBar(HMENU hMenu);
    HMENU GetMenuBar() const { return m_hMenuBar; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override { delete this; }

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIdleFlags = 0;
    CMenu m_menuDefault;

protected:
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT nID);
    void RebuildQtMenuBar();

    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_bars;
    CString m_strMessage;
    HMENU m_hMenuBar = nullptr;
    QWidget* m_qtMenuBar = nullptr;
    DWORD m_dwDockStyle = 0;
    DECLARE_MESSAGE_MAP()
    friend class CMDIChildWnd;
};

// The area of an MDI frame the children lie in, in the workspace colour.
class CMDIClientWnd : public CWnd {
public:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    // The child behind the active one becomes active; the active one goes to the back.
    void MDINext();
    // Arranging keeps minimised children in their row of icons at the bottom.
    void MDICascade();
    void MDITile(int nType = MDITILE_VERTICAL);
    void MDIIconArrange();
    // Children from the back (first) to the front (last, the active one).
    std::vector<CMDIChildWnd*> MDIGetChildren() const;
    // The popup of the menu bar that lists the children ("Fenster"): the one
    // holding the window commands.
    CMenu* GetWindowMenuPopup(HMENU hMenuBar) const;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    CWnd* GetMDIClient() { return &m_wndMDIClient; }

    // Internal: child frames tell the frame about themselves.
    void ChildCreated(CMDIChildWnd* pChild);
    void ChildDestroyed(CMDIChildWnd* pChild);

protected:
    LRESULT OnMDIMessage(WPARAM wParam, LPARAM lParam);
    void OnWindowCommand(UINT nID);
    void OnUpdateWindowCommand(CCmdUI* pCmdUI);
    void OnWindowListCommand(UINT nID);
    void RestackChildren();
    CMDIClientWnd m_wndMDIClient;
    std::vector<CMDIChildWnd*> m_children; // last = active
    bool m_bMaximized = false;
    DECLARE_MESSAGE_MAP()
    friend class CMDIChildWnd;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    HMENU m_hMenuShared = nullptr;

protected:
    CMDIFrameWnd* m_pMDIFrame = nullptr;
    DECLARE_MESSAGE_MAP()
};

// ---- control bars

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Height (for bars along the top or bottom) the frame gives the bar.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    void OnDestroy() override;

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
    // Buttons and images of a toolbar resource (ids and a bitmap strip of the same id).
    BOOL LoadToolBar(UINT nIDResource);
    // A strip of equal images, one per non-separator button.
    BOOL LoadBitmap(UINT nIDResource);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    // Ids with 0 (ID_SEPARATOR) for separators.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void SetWindowText(LPCTSTR lpszString) { m_strCaption = lpszString ? lpszString : ""; }
    // A click on a button as the user makes it: WM_COMMAND to the owner frame.
    void PressButton(int nIndex);
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    struct Button {
        UINT id;
        UINT style;
        int image;
    };

protected:
    void RebuildQt();
    std::vector<Button> m_buttons;
    QImage m_images;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    CString m_strCaption;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // Pane ids; the texts of the indicator panes come from their string resources.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    // The progress indicator beside the message pane.
    void BeginProgress(int nLower, int nUpper);
    void SetProgress(int nPos);
    void EndProgress();
    BOOL IsProgressShown() const { return m_bProgress; }
    int GetProgressPos() const { return m_nProgress; }
    // Part boundaries (right edges in client pixels, -1 for "to the end"),
    // as many as the panes unless set otherwise; at most nParts are copied,
    // the number of parts is returned. Setting more parts than panes puts
    // the extra ones in front, in the message pane; setting as many as the
    // panes gives the panes' own back.
    int GetParts(int nParts, int* pEdges) const;
    BOOL SetParts(int nParts, const int* pEdges);
    // The rectangle of part nIndex in client pixels.
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };

protected:
    void SyncQt();
    std::vector<Pane> m_panes;
    bool m_bProgress = false;
    int m_nProgress = 0;
    int m_nProgressLo = 0;
    int m_nProgressHi = 100;
    std::vector<int> m_partEdges; // set by SetParts; empty: the panes'
    std::vector<int> PaneEdges() const;
};

// ---- splitter

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    void HideRow(int row);
    void ShowRow();
    virtual void RecalcLayout();
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // The column (vertical) or row bar under a client point, -1 for none.
    int HitBar(CPoint pt, bool& vertical) const;
    // The width of the bars between panes.
    int GetSplitterWidth() const { return m_cxSplitter; }

protected:
    struct Info {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    int m_nRows = 0;
    int m_nCols = 0;
    int m_nHiddenRow = -1;
    std::vector<Info> m_rows;
    std::vector<Info> m_cols;
    int m_cxSplitter = 4;
    int m_nTracking = -1;
    bool m_bTrackVertical = false;
    int m_nTrackStart = 0;
    int m_nTrackGrab = 0;
    DECLARE_MESSAGE_MAP()
};

CFrameWnd* AfxGetParentFrame(const CWnd* pWnd);
