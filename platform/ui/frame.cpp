// Frames, control bars and the splitter.
#include "ui/frame.h"
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/wndimpl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QToolBar>

// Runs the application's frame windows: it builds a frame with its client view, menu, accelerators
// and bars, lays them out, and routes commands, menu updates and status texts. Creation flows from
// LoadFrame through Create into OnCreate, which makes the client before the first layout;
// InitialUpdateFrame then updates the views and shows the frame. Commands travel from the active
// child or view to the frame and on to the application. Bars keep their state in vectors and
// mirror it into Qt widgets where these exist. Frame and bar refer to each other through m_bars
// and m_pDockSite, and both links must be cut when either side goes.
const RECT rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

void AfxSetHostMenuBar(CWnd* wnd, QWidget* menuBar);

CFrameWnd* AfxGetParentFrame(const CWnd* pWnd) { return pWnd ? pWnd->GetParentFrame() : nullptr; }

// The search begins at the parent, so a frame asking for its parent frame does not get itself. A
// plain top-level frame gets null, while an MDI child climbs through the client window to the main
// frame.
CFrameWnd* CWnd::GetParentFrame() const
{
    // Up the child chain only: owned windows have no parent frame.
    auto up = [](const CWnd* w) -> CWnd* {
        return (w && w->m_pData && w->m_pData->parent) ? CWnd::FromHandle(w->m_pData->parent) : nullptr;
    };
    for (CWnd* p = up(this); p; p = up(p))
        if (auto* f = dynamic_cast<CFrameWnd*>(p))
            return f;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // A frame counts as its own starting point here, unlike in GetParentFrame. For a view inside
    // an MDI child the loop climbs from the child frame to the main frame and stops where no
    // further parent frame exists.
    CFrameWnd* f = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    if (!f)
        f = GetParentFrame();
    while (f && f->GetParentFrame())
        f = f->GetParentFrame();
    return f;
}

// ---- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd()
{
    // OnClose compares the application's main window pointer with its own address to learn whether
    // the frame survived, so the pointer must not outlive the object.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nIDMenu, DWORD dwExStyle, CCreateContext* pContext)
{
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // A menu set before creation wins over the resource. Detach takes the handle out of the local
    // CMenu, whose destructor would otherwise destroy the menu that the frame keeps using.
    if (nIDMenu && !m_hMenuBar) {
        CMenu m;
        if (m.LoadMenu(nIDMenu))
            m_hMenuBar = m.Detach();
    }
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // CW_USEDEFAULT in rect.left stands for the whole rectangle, so width and height become
    // defaults too instead of a meaningless difference. A real rectangle from (10, 20) to (410,
    // 320) gives 400 by 300.
    int w = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    int h = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    return CreateEx(dwExStyle, lpszClassName, m_strTitle, dwStyle, rect.left, rect.top, w, h, parent, nullptr, pContext);
}

// One resource number serves as help id and as key for the title string, the accelerator table and
// the menu. A missing title string leaves the title empty and does not make the load fail.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    if (const CString* s = AfxFindString(nIDResource)) {
        title = *s;
        // The resource string holds several parts separated by line breaks, and the window title
        // is the first: "Editor\nText\n..." gives "Editor".
        int nl = title.Find('\n');
        if (nl >= 0)
            title = title.Left(nl);
    }
    if (!m_hAccelTable)
        m_hAccelTable = LoadAccelerators(nIDResource);
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nIDResource, 0, pContext);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // The context given to Create arrives here through lpCreateParams. The client is made first,
    // because RecalcLayout looks it up to give it the space the bars leave; answering -1 makes the
    // creation of the frame fail.
    auto* ctx = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpcs, ctx))
        return -1;
    if (m_hMenuBar)
        RebuildQtMenuBar();
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Without a view class there is nothing to create, and that counts as success. A derived frame
    // can override this to put another window in the client area, as the MDI frame does.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// Makes the view from its run-time class as a child window. With the id AFX_IDW_PANE_FIRST it
// becomes the pane that RecalcLayout fills, which is why an empty rectangle is enough at the
// start. A CView belongs to its window from then on, since its PostNcDestroy deletes it.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* o = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(o);
    // The run-time class may describe something that is not a window; such an object has no other
    // owner yet and is deleted here.
    if (!view) {
        delete o;
        return nullptr;
    }
    CRect r(0, 0, 0, 0);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, nID, pContext)) {
        // A window that never came up leaves the object to us.
        if (!view->m_hWnd)
            delete view;
        return nullptr;
    }
    return view;
}

// A view whose window is gone counts as no active view, so callers need to test for null alone.
CView* CFrameWnd::GetActiveView() const { return (m_pViewActive && m_pViewActive->m_hWnd) ? m_pViewActive : nullptr; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = GetActiveView();
    if (old == pViewNew)
        return;
    // The new view is stored before the notifications go out, so a handler that calls
    // GetActiveView already sees it. The old view is told first, then the new one; setting the
    // same view again sends nothing, and null leaves the frame without an active view.
    m_pViewActive = pViewNew;
    if (bNotify && old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // With -1 a visible frame is simply shown again, while a hidden one takes the show command
    // kept in the application object, or SW_SHOW when there is no application.
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOW : (AfxGetApp() ? AfxGetApp()->m_nCmdShow : SW_SHOW);
    ShowWindow(nCmdShow);
}

// Finishes a frame after its windows exist, in a fixed order: choose the active view, update the
// views, show the frame, then notify the view. Showing it earlier would let views paint before
// their OnInitialUpdate had run.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* view = GetActiveView();
    // The client pane may be something other than a view, such as a splitter. Then the document's
    // view list is searched for a view that lies in this frame, since the same document can have
    // views in other frames too. No activation notice is sent yet; it follows once the frame is
    // visible.
    if (!view)
        if (CWnd* w = GetDlgItem(AFX_IDW_PANE_FIRST))
            if (auto* v = dynamic_cast<CView*>(w))
                SetActiveView(view = v, FALSE);
    if (!view && pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos) {
            CView* v = pDoc->GetNextView(pos);
            if (v->GetParentFrame() == this) {
                SetActiveView(view = v, FALSE);
                break;
            }
        }
    }
    // Every view of the frame gets its initial update.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (bMakeVisible) {
        ActivateFrame();
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
    RecalcLayout();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // The text is built from m_strTitle afresh and the member stays unchanged, so repeated calls
    // do not pile up document names. A document "Letter" in the frame "Editor" gives "Letter -
    // Editor", provided the frame has the FWS_ADDTOTITLE style.
    CString t = m_strTitle;
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty())
        t = doc->GetTitle() + " - " + m_strTitle;
    CWnd::SetWindowText(t);
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar can arrive twice, once from its own creation and again from DockControlBar. It keeps
    // its first place in the list, and that place decides which edge space it gets in
    // RecalcLayout.
    if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end())
        m_bars.push_back(pBar);
    pBar->m_pDockSite = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // A bar object can be registered while it has no window, and its control id can't be asked for
    // then. With equal ids the first registered bar wins.
    for (CControlBar* b : m_bars)
        if (b->m_hWnd && static_cast<UINT>(b->GetDlgCtrlID()) == nID)
            return b;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // The layout has to follow at once: a hidden bar gives its strip back to the client pane, a
    // shown one needs it.
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle |= dwDockStyle; }

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (!pBar)
        return;
    // An unknown or zero dock bar id means the top edge. The former alignment bits are cleared
    // before the new one is set, because RecalcLayout tests them one after another and would act
    // on a leftover bit.
    DWORD align = CBRS_ALIGN_TOP;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_BOTTOM: align = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: align = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: align = CBRS_ALIGN_RIGHT; break;
    default: break;
    }
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
    AddControlBar(pBar);
    RecalcLayout();
}

// Shares out the client area: the visible bars cut strips from its edges in list order, and the
// first pane gets the rest. In 800 by 600, a top bar 28 high and a bottom bar 22 high leave the
// pane from y 28 to 578. A left bar added after them spans that height, whereas one added before
// them would span all 600.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    for (CControlBar* b : m_bars) {
        // The bar's own WS_VISIBLE flag is tested here, not IsWindowVisible, which also depends on
        // the parents. So the bars get their places even while the frame itself is still hidden.
        if (!b->m_hWnd || !(b->GetStyle() & WS_VISIBLE))
            continue;
        DWORD align = b->m_dwStyle & CBRS_ALIGN_ANY;
        // A bar without an alignment bit is measured as horizontal and falls through to the last
        // branch, which puts it at the top.
        bool horz = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 || align == 0;
        CSize s = b->CalcFixedLayout(TRUE, horz);
        CRect r;
        if (align & CBRS_ALIGN_BOTTOM) {
            r = CRect(client.left, client.bottom - s.cy, client.right, client.bottom);
            client.bottom -= s.cy;
        } else if (align & CBRS_ALIGN_LEFT) {
            r = CRect(client.left, client.top, client.left + s.cx, client.bottom);
            client.left += s.cx;
        } else if (align & CBRS_ALIGN_RIGHT) {
            r = CRect(client.right - s.cx, client.top, client.right, client.bottom);
            client.right -= s.cx;
        } else {
            r = CRect(client.left, client.top, client.right, client.top + s.cy);
            client.top += s.cy;
        }
        b->MoveWindow(&r, TRUE);
    }
    // Bars that need more room than the frame has push one edge past the other. Swapping them
    // gives a proper rectangle: top 28 and bottom 20 become 20 and 28.
    client.NormalizeRect();
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
        CRect cur;
        pane->GetWindowRect(&cur);
        ScreenToClient(&cur);
        // Moving the pane only on a real change saves it needless sizing and repainting, since
        // layouts are also triggered by bar and title updates.
        if (cur != client)
            pane->MoveWindow(&client, TRUE);
    }
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // The message is the part before the first line break; the part after it serves as the tooltip
    // in the toolbar. An id without a string leaves an empty message.
    rMessage.Empty();
    if (const CString* s = AfxFindString(nID)) {
        rMessage = *s;
        int nl = rMessage.Find('\n');
        if (nl >= 0)
            rMessage = rMessage.Left(nl);
    }
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    m_strMessage = lpszText ? lpszText : "";
    if (auto* sb = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        sb->SetPaneText(0, m_strMessage);
    // Child frames show their texts in the main frame's bar.
    if (CFrameWnd* top = GetParentFrame())
        top->SetMessageText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString s;
    // The idle text has a built-in fallback when the string table lacks it. Other ids without a
    // string clear the message pane, so no stale help text stays there.
    if (nID == AFX_IDS_IDLEMESSAGE) {
        if (!s.LoadString(nID))
            s = afxstr::kIdle;
    } else {
        GetMessageString(nID, s);
    }
    SetMessageText(s);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A text in lParam takes precedence; the id in wParam counts when lParam is null.
    if (lParam)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

void CFrameWnd::UpdateControlBars()
{
    // Hidden bars are skipped, so their buttons and panes keep the last state until an update runs
    // while they are visible.
    for (CControlBar* b : m_bars)
        if (b->m_hWnd && b->IsWindowVisible())
            b->OnUpdateCmdUI(this, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    UpdateControlBars();
    return 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state of a lock key, not whether it is held down.
    // Enabling is what makes the indicator appear: the status bar blanks the text of a disabled
    // pane.
    pCmdUI->Enable((GetKeyState(static_cast<int>(vk)) & 1) != 0);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    // The command id of the menu item is also the control id of its bar, so one number finds both.
    // If this frame has no such bar, routing goes on and another handler may answer.
    CControlBar* b = GetControlBar(pCmdUI->m_nID);
    if (!b) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(b->IsWindowVisible());
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* b = GetControlBar(nID);
    // FALSE tells the extended command handler's caller that the command is not handled, so it
    // travels on. Otherwise the bar switches to the opposite of its current visibility.
    if (!b)
        return FALSE;
    ShowControlBar(b, !b->IsWindowVisible(), FALSE);
    return TRUE;
}

namespace {
// The update object of menu items.
class CMenuCmdUI : public CCmdUI {};
} // namespace

// Runs the update handlers for a popup just before its items are shown. Separators have id 0 and
// are skipped; an entry that opens another popup has id -1 and borrows the id of its first item,
// if that is a plain command.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pMenu)
        return;
    CMenuCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue;
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A popup is enabled by its first item's state.
            CMenu* sub = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!sub || sub->GetMenuItemCount() == 0)
                continue;
            UINT first = sub->GetMenuItemID(0);
            if (first == 0 || first == static_cast<UINT>(-1))
                continue;
            state.m_nID = first;
            state.m_pSubMenu = sub;
            // FALSE keeps a popup usable when its first item has no handler: automatic disabling
            // is meant for single commands.
            state.DoUpdate(this, FALSE);
            state.m_pSubMenu = nullptr;
        } else {
            state.m_pSubMenu = nullptr;
            UINT before = pMenu->GetMenuItemCount();
            // Ids from 0xF000 up are system commands, which Windows handles itself. They have no
            // handler in the message maps and would be greyed by automatic disabling.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
            // The recent-file entries may have grown or shrunk the menu.
            UINT after = pMenu->GetMenuItemCount();
            if (after != before) {
                // The loop steps over what a handler inserted. If the item at index 3 of ten grows
                // the menu by three and leaves the index alone, the index becomes 6 and the limit
                // 13, so the loop continues at 7.
                state.m_nIndex += after - before;
                state.m_nIndexMax = after;
            }
        }
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU)
{
    // Flags of 0xFFFF are the signal that the menu has closed, and the idle text returns. Popups
    // and separators carry no command text, so the pane keeps what it showed before.
    if (nFlags == 0xFFFF) {
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    if (nFlags & (MF_POPUP | MF_SEPARATOR))
        return;
    SetMessageText(nItemID);
}

void CFrameWnd::OnSetFocus(CWnd*)
{
    // A frame has no input of its own: focus that lands on it, for instance when its window is
    // activated, passes to the active view.
    if (CView* v = GetActiveView())
        v->SetFocus();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view first (which asks its document), then the frame, then the application.
    if (CView* v = GetActiveView())
        if (v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Keys are offered to the accelerator table before the focused window sees them. The result is
    // TRUE when a shortcut was found, and the key then goes no further.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    CDocument* doc = GetActiveDocument();
    // Closing the main window ends the application, so all documents are asked about and may
    // cancel. Any other frame asks just its own document, through CanCloseFrame.
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        // Closing the documents may take this frame with it: only the
        // application's pointer tells, not this object.
        app->CloseAllDocuments(FALSE);
        if (app->m_pMainWnd != this)
            return;
        DestroyWindow();
        return;
    }
    if (doc && !doc->CanCloseFrame(this))
        return;
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    CWinApp* app = AfxGetApp();
    // This is noted at the start, before the teardown, because it decides at the end whether the
    // message loop is told to quit.
    bool main = app && app->m_pMainWnd == this;
    // Bars can be destroyed after the frame. Cutting their link here keeps their destructor and
    // OnDestroy from calling RemoveControlBar on a frame that is gone.
    for (CControlBar* b : m_bars)
        b->m_pDockSite = nullptr;
    m_bars.clear();
    if (m_hMenuBar && (!app || true)) {
        // The frame's own menu goes with it; shared template menus stay.
        bool shared = false;
        if (app) {
            POSITION pos = app->GetFirstDocTemplatePosition();
            while (pos)
                if (app->GetNextDocTemplate(pos)->m_hMenuShared == m_hMenuBar)
                    shared = true;
        }
        if (!shared)
            if (CMenu* m = CMenu::FromHandle(m_hMenuBar))
                m->DestroyMenu();
        m_hMenuBar = nullptr;
    }
    if (main) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}

void CFrameWnd::SetMenuBar(HMENU hMenu)
{
    m_hMenuBar = hMenu;
    RebuildQtMenuBar();
}

void CFrameWnd::RebuildQtMenuBar()
{
    // Qt menus are built for a frame with a host widget on screen; otherwise the CMenu behind
    // m_hMenuBar alone holds the menu.
    if (!m_pData || !m_pData->host || AfxIsHeadless())
        return;
    CMenu* bar = CMenu::FromHandle(m_hMenuBar);
    if (!bar) {
        AfxSetHostMenuBar(this, nullptr);
        m_qtMenuBar = nullptr;
        return;
    }
    auto* mb = new QMenuBar(m_pData->host);
    // The callbacks keep window and menu handles, not object pointers. A handle can be looked up
    // or tested when the callback runs, even if the object behind it has been destroyed in the
    // meantime.
    HWND h = m_hWnd;
    for (UINT i = 0; i < bar->GetMenuItemCount(); ++i) {
        CString text;
        bar->GetMenuString(i, text, MF_BYPOSITION);
        CMenu* sub = bar->GetSubMenu(static_cast<int>(i));
        // A top-level entry without a popup gets no place in the Qt menu bar.
        if (!sub)
            continue;
        QMenu* qm = mb->addMenu(QString::fromUtf8(text.GetString()));
        HMENU hs = sub->m_hMenu;
        // Filled when it opens, after the update handlers ran.
        std::function<void(QMenu*, HMENU)> fill = [h, &fill](QMenu* q, HMENU hm) {};
        QObject::connect(qm, &QMenu::aboutToShow, [qm, hs, h, i] {
            CMenu* m = CMenu::FromHandle(hs);
            if (!m || !IsWindow(h))
                return;
            ::SendMessage(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hs), MAKELPARAM(static_cast<WORD>(i), 0));
            // The message above is sent, not posted, so the update handlers have finished when the
            // items are read. Rebuilding from scratch then picks up changed texts, check marks and
            // recent-file entries.
            qm->clear();
            std::function<void(QMenu*, CMenu*)> build = [&](QMenu* q, CMenu* cm) {
                for (UINT k = 0; k < cm->GetMenuItemCount(); ++k) {
                    UINT id = cm->GetMenuItemID(static_cast<int>(k));
                    UINT state = cm->GetMenuState(k, MF_BYPOSITION);
                    CString t;
                    cm->GetMenuString(k, t, MF_BYPOSITION);
                    QString qt = QString::fromUtf8(t.GetString());
                    QString shortcut;
                    // A tab divides the text from its shortcut: "Open\tStrg+O" shows "Open" with
                    // the key "Ctrl+O". The German key names are translated because QKeySequence
                    // knows the English ones.
                    if (int tab = qt.indexOf('\t'); tab >= 0) {
                        shortcut = qt.mid(tab + 1);
                        qt = qt.left(tab);
                    }
                    if (state & MF_SEPARATOR) {
                        q->addSeparator();
                    } else if (id == static_cast<UINT>(-1)) {
                        CMenu* s = cm->GetSubMenu(static_cast<int>(k));
                        QMenu* sq = q->addMenu(qt);
                        if (s) {
                            ::SendMessage(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(s->m_hMenu), k);
                            // Nested popups are filled along with their parent and have no
                            // callback of their own, so their update message is sent here, before
                            // their items are read.
                            build(sq, s);
                        }
                    } else {
                        QAction* a = q->addAction(qt);
                        if (!shortcut.isEmpty())
                            a->setShortcut(QKeySequence(shortcut.replace("Strg", "Ctrl").replace("Umschalt", "Shift")));
                        // The key is there mainly to be displayed. The narrow context keeps it
                        // from firing throughout the window, where the frame's accelerator table
                        // already handles the same key and the command could collide with it.
                        a->setShortcutContext(Qt::WidgetShortcut);
                        a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
                        // The order matters: Qt ignores setChecked on an action that is not
                        // checkable.
                        a->setCheckable((state & MF_CHECKED) != 0);
                        a->setChecked((state & MF_CHECKED) != 0);
                        QObject::connect(a, &QAction::hovered, [h, id] {
                            ::SendMessage(h, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
                        });
                        // Posting lets Qt finish closing the menu before the command runs. The
                        // handler may open a dialog or close the frame, which would be awkward in
                        // the middle of the menu's own event.
                        QObject::connect(a, &QAction::triggered, [h, id] {
                            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
                        });
                    }
                }
            };
            build(qm, m);
        });
        QObject::connect(qm, &QMenu::aboutToHide, [h] {
            // This is the menu-closed signal that OnMenuSelect answers with the idle text. The
            // check is needed because the menu can also hide while its frame is going away.
            if (IsWindow(h))
                ::SendMessage(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        });
        (void)fill;
    }
    AfxSetHostMenuBar(this, mb);
    m_qtMenuBar = mb;
}

// ---- MDI

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_MDIGETACTIVE, OnMDIMessage)
    ON_COMMAND_RANGE(ID_WINDOW_NEW, ID_WINDOW_TILE_VERT, OnWindowCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateWindowCommand)
    ON_COMMAND_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 8, OnWindowListCommand)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    // The client window takes the id of the first pane, so RecalcLayout sizes it like a view. The
    // creation context is left unused, since views belong to the child frames.
    return m_wndMDIClient.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                                 AFX_IDW_PANE_FIRST);
}

LRESULT CMDIFrameWnd::OnMDIMessage(WPARAM, LPARAM lParam)
{
    BOOL maximized = FALSE;
    CMDIChildWnd* c = MDIGetActive(&maximized);
    // The caller may pass the address of a BOOL in lParam to learn whether the child is maximized;
    // null means it does not care.
    if (lParam)
        *reinterpret_cast<BOOL*>(lParam) = maximized;
    return reinterpret_cast<LRESULT>(c ? c->m_hWnd : nullptr);
}

void CMDIFrameWnd::OnWindowCommand(UINT nID)
{
    CMDIChildWnd* active = MDIGetActive();
    switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return;
    case ID_WINDOW_CASCADE: MDICascade(); return;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return;
    default: break;
    }
    // New Window opens a second frame on the same document through its template. Without an active
    // child, a document or a template there is nothing to copy and the command does nothing.
    if (nID == ID_WINDOW_NEW && active) {
        CDocument* doc = active->GetActiveDocument();
        CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
        if (t)
            if (CFrameWnd* f = t->CreateNewFrame(doc, active))
                t->InitialUpdateFrame(f, doc);
    }
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// The end of m_children is the active end: the last child that has a window is the active one. The
// maximized state belongs to the frame as a whole and is reported as FALSE when there is no child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* c = nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->m_hWnd) {
            c = *it;
            break;
        }
    if (pbMaximized)
        *pbMaximized = c && m_bMaximized;
    return c;
}

void CMDIFrameWnd::ChildCreated(CMDIChildWnd* pChild)
{
    // Appending makes the new child the one MDIGetActive reports, even before it is activated
    // explicitly.
    m_children.push_back(pChild);
    AfxMdiDecorate(pChild);
}

void CMDIFrameWnd::ChildDestroyed(CMDIChildWnd* pChild)
{
    // The child must leave the list first, or MDIGetActive could return the very window that is
    // being destroyed. When the last child has gone, the default menu comes back and the title
    // loses its document name.
    m_children.erase(std::remove(m_children.begin(), m_children.end(), pChild), m_children.end());
    if (CMDIChildWnd* next = MDIGetActive())
        MDIActivate(next);
    else {
        SetMenuBar(m_menuDefault.m_hMenu ? m_menuDefault.m_hMenu : m_hMenuBar);
        OnUpdateFrameTitle(TRUE);
    }
}

// Activation, maximising, arranging and the window list: mdi.cpp.

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    // With no child open, the main frame stands in for the active frame, so the answer is not
    // null.
    CMDIChildWnd* c = MDIGetActive();
    return c ? static_cast<CFrameWnd*>(c) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* c = MDIGetActive();
    return c ? c->GetActiveDocument() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child (with its view and document) first.
    if (CMDIChildWnd* c = MDIGetActive())
        if (c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    // The child's route already ends at the application. A command that both the application and
    // this frame handle therefore reaches the application first while a child is active.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    CString t = m_strTitle;
    // The order is the reverse of the plain frame's: document "Letter" in "Editor" gives "Editor -
    // Letter".
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty())
        t = m_strTitle + " - " + doc->GetTitle();
    CWnd::SetWindowText(t);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

static CMDIFrameWnd* mainMDIFrame(CWnd* pParentWnd)
{
    // A parent that is not an MDI frame falls back to the application's main window. If that is no
    // MDI frame either, the result is null and Create refuses before making a window.
    if (auto* f = dynamic_cast<CMDIFrameWnd*>(pParentWnd))
        return f;
    return AfxGetApp() ? dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    m_pMDIFrame = mainMDIFrame(pParentWnd);
    if (!m_pMDIFrame)
        return FALSE;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // A default position becomes an empty rectangle, because CW_USEDEFAULT is a marker and must
    // not reach the size calculation.
    CRect r(rect.left == CW_USEDEFAULT ? CRect(0, 0, 0, 0) : CRect(rect));
    // The parent is the client window, not the main frame, and the style is forced to child.
    // CreateEx also runs OnCreate, so the view exists before ChildCreated puts the frame on the
    // list.
    if (!CreateEx(0, lpszClassName, m_strTitle, (dwStyle & ~WS_POPUP) | WS_CHILD, r, m_pMDIFrame->GetMDIClient(), 0,
                  pContext))
        return FALSE;
    m_pMDIFrame->ChildCreated(this);
    m_pMDIFrame->RecalcLayout();
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    if (const CString* s = AfxFindString(nIDResource)) {
        title = *s;
        int nl = title.Find('\n');
        if (nl >= 0)
            title = title.Left(nl);
    }
    // The menu is borrowed from the template and shared by its child frames. No menu id goes to
    // Create, so a child does not load a copy of its own.
    if (pContext && pContext->m_pNewDocTemplate)
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    return Create(nullptr, title, dwDefaultStyle | WS_CHILD, rectDefault, mainMDIFrame(pParentWnd), pContext);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}
void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }
void CMDIChildWnd::MDIMaximize()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIRestore(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // The child's caption shows the document title alone. The main title changes just when this
    // child is the active one, so a background document can't put its name there.
    CWnd::SetWindowText(bAddToTitle && doc ? doc->GetTitle() : m_strTitle);
    AfxMdiRepaintCaption(this);
    if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    DestroyWindow();
}

void CMDIChildWnd::OnDestroy()
{
    // The main frame is told after the base teardown, and only while it still has a window itself:
    // when the whole application closes there is no next child to activate.
    CMDIFrameWnd* f = m_pMDIFrame;
    CFrameWnd::OnDestroy();
    if (f && f->m_hWnd)
        f->ChildDestroyed(this);
}

void CMDIChildWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // The child's handlers run first, then the same message goes to the main frame, whose menu
    // items may have update handlers the child lacks.
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (CWnd* p = GetParentFrame())
        p->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopupMenu ? pPopupMenu->m_hMenu : nullptr),
                       MAKELPARAM(static_cast<WORD>(nIndex), static_cast<WORD>(bSysMenu)));
}

void CMDIChildWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // The child shows no text itself but repacks the arguments for the main frame, which owns the
    // status bar. Flags of 0xFFFF survive the cast to a word, so the menu-closed signal still
    // works.
    if (CWnd* p = GetParentFrame())
        p->SendMessage(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(nItemID), static_cast<WORD>(nFlags)),
                       reinterpret_cast<LPARAM>(hSysMenu));
}

// ---- control bars

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;
CControlBar::~CControlBar()
{
    // This covers a bar object deleted without its window being destroyed first. OnDestroy clears
    // m_pDockSite, so the removal is not repeated after a normal teardown.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

void CControlBar::OnDestroy()
{
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return CSize(24, 24); }

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // The disable flag travels in wParam. A bar without a dock site has no frame to route its
    // commands through and is left alone.
    if (m_pDockSite && IsWindowVisible())
        OnUpdateCmdUI(m_pDockSite, static_cast<BOOL>(wParam));
    return 0;
}

namespace {
// Translates the answers of update handlers into button styles. DoUpdate is given one of these for
// each button, and SetButtonStyle carries the change on to Qt.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        // This marks that a handler has decided the state, so automatic disabling does not
        // override it.
        m_bEnableChanged = TRUE;
        UINT s = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
        bar->SetButtonStyle(static_cast<int>(m_nIndex), bOn ? s : (s | TBBS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        UINT s = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_CHECKED;
        // The checkbox bit is added with the checked bit because SetButtonStyle makes the Qt
        // action checkable from it; without it the button could not appear pressed.
        if (nCheck)
            s |= TBBS_CHECKED | TBBS_CHECKBOX;
        bar->SetButtonStyle(static_cast<int>(m_nIndex), s);
    }
    void SetText(LPCTSTR) override {}
};

// The status bar's counterpart: a disabled pane loses its visible text but keeps it stored, a
// checked one gets the popped-out style, and a handler's text goes straight into the pane.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT s = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? s : (s | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        UINT s = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? (s | SBPS_POPOUT) : s);
    }
    void SetText(LPCTSTR t) override { bar->SetPaneText(static_cast<int>(m_nIndex), t); }
};
} // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    // m_dwStyle keeps the bar styles that are meant for layout and tooltips, apart from the real
    // window style built below. With no alignment given the bar goes to the top.
    m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_BOTTOM | CBRS_BORDER_TOP | CBRS_TOOLTIPS | CBRS_FLYBY |
                           CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED);
    if (!(m_dwStyle & CBRS_ALIGN_ANY))
        m_dwStyle |= CBRS_ALIGN_TOP;
    DWORD ws = (dwStyle & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD;
    if (!CWnd::Create("ToolbarWindow32", "", ws, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd))
        f->AddControlBar(this);
    if (QWidget* w = GetQWidget()) {
        auto* tb = new QToolBar(w);
        // The object name is how SetButtonStyle and RebuildQt find the QToolBar again; without it
        // they would quietly update nothing.
        tb->setObjectName("bar");
        auto* lay = new QHBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(tb);
    }
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const std::vector<UINT>* ids = AfxFindToolbar(nIDResource);
    if (!ids)
        return FALSE;
    // Buttons and bitmap share one resource number. The bitmap's result is not checked, so a
    // toolbar without a picture still loads its commands.
    LoadBitmap(nIDResource);
    return SetButtons(ids->data(), static_cast<int>(ids->size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    const QImage* img = AfxFindBitmap(nIDResource);
    if (!img)
        return FALSE;
    m_images = *img;
    RebuildQt();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = CSize(sizeButton);
    m_sizeImage = CSize(sizeImage);
    RebuildQt();
}

BOOL CToolBar::SetButtons(const UINT* ids, int n)
{
    m_buttons.clear();
    // Separators take no picture, so images are counted apart from positions: the ids A,
    // separator, B get the images 0, none and 1.
    int image = 0;
    for (int i = 0; ids && i < n; ++i) {
        if (ids[i] == ID_SEPARATOR)
            m_buttons.push_back({0, TBBS_SEPARATOR, -1});
        else
            m_buttons.push_back({ids[i], TBBS_BUTTON, image++});
    }
    RebuildQt();
    return TRUE;
}

UINT CToolBar::GetItemID(int i) const
{
    return (i >= 0 && i < GetCount()) ? m_buttons[static_cast<size_t>(i)].id : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    // Separators are stored with id 0 and are passed over, so a search for 0 does not hit one.
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == nIDFind && !(m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR))
            return i;
    return -1;
}

UINT CToolBar::GetButtonStyle(int i) const
{
    return (i >= 0 && i < GetCount()) ? m_buttons[static_cast<size_t>(i)].style : 0;
}

void CToolBar::SetButtonStyle(int i, UINT nStyle)
{
    if (i < 0 || i >= GetCount())
        return;
    Button& b = m_buttons[static_cast<size_t>(i)];
    // Update handlers run over and over during idle time, so an unchanged style returns early and
    // leaves Qt alone.
    if (b.style == nStyle)
        return;
    b.style = nStyle;
    if (QWidget* w = GetQWidget())
        if (auto* tb = w->findChild<QToolBar*>("bar"))
            if (i < tb->actions().size()) {
                // Button i is action i because RebuildQt adds an action for separators as well.
                // Leaving them out there would shift each later button.
                QAction* a = tb->actions()[i];
                a->setEnabled(!(nStyle & TBBS_DISABLED));
                a->setCheckable((nStyle & TBBS_CHECKBOX) != 0);
                a->setChecked((nStyle & TBBS_CHECKED) != 0);
            }
}

void CToolBar::PressButton(int i)
{
    if (i < 0 || i >= GetCount())
        return;
    const Button& b = m_buttons[static_cast<size_t>(i)];
    if (b.style & (TBBS_SEPARATOR | TBBS_DISABLED))
        return;
    // The command goes to the docking frame, or to the parent for a bar outside a frame. It is
    // posted, so the click is over before the handler runs, and disabled buttons are ignored even
    // when called from code.
    CWnd* target = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
    if (target)
        target->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.id), 0), 0);
}

void CToolBar::RebuildQt()
{
    QWidget* w = GetQWidget();
    auto* tb = w ? w->findChild<QToolBar*>("bar") : nullptr;
    if (!tb)
        return;
    tb->clear();
    tb->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    HWND h = m_hWnd;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.style & TBBS_SEPARATOR) {
            tb->addSeparator();
            continue;
        }
        QAction* a = tb->addAction(QString());
        if (!m_images.isNull() && b.image >= 0) {
            // The bitmap is one row of equal pictures. With images 16 wide, picture 2 is cut out
            // from x 32 to 48.
            QImage part = m_images.copy(b.image * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
            a->setIcon(QIcon(QPixmap::fromImage(part)));
        }
        CString tip;
        if (const CString* s = AfxFindString(b.id)) {
            int nl = s->Find('\n');
            // The tooltip is the part after the line break, while the status bar takes the part
            // before it: "Opens a file\nOpen" gives "Open". A string without a break is used
            // whole.
            tip = nl >= 0 ? s->Mid(nl + 1) : *s;
        }
        a->setToolTip(QString::fromUtf8(tip.GetString()));
        QObject::connect(a, &QAction::triggered, [h, i] {
            // The handle is looked up again at the click, so a toolbar that no longer exists
            // yields null and the click is dropped.
            if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(h)))
                bar->PressButton(i);
        });
    }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& b = m_buttons[state.m_nIndex];
        if (b.style & TBBS_SEPARATOR)
            continue;
        state.m_nID = b.id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // A separator counts as a full button, and an empty bar keeps the space of one. Five entries
    // of 24 by 22 need 120 by 28 lying flat and 30 by 110 standing upright.
    int n = std::max(1, GetCount());
    return bHorz ? CSize(n * m_sizeButton.cx, m_sizeButton.cy + 6) : CSize(m_sizeButton.cx + 6, n * m_sizeButton.cy);
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    m_dwStyle = (dwStyle & CBRS_ALIGN_ANY) ? (dwStyle & CBRS_ALIGN_ANY) : CBRS_ALIGN_BOTTOM;
    DWORD ws = (dwStyle & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD;
    if (!CWnd::Create("msctls_statusbar32", "", ws, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd))
        f->AddControlBar(this);
    if (QWidget* w = GetQWidget()) {
        // The layout starts empty and SyncQt adds a label when a pane needs one. SyncQt also takes
        // the presence of this layout as the sign that the bar is ready.
        auto* lay = new QHBoxLayout(w);
        lay->setContentsMargins(2, 1, 2, 1);
    }
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int n)
{
    m_panes.clear();
    for (int i = 0; ids && i < n; ++i) {
        // The first pane stretches and has no border, as it shows the messages; the others begin
        // with a width of 60. A separator id leaves the text empty, and the lock-key panes have
        // built-in texts in case the string table lacks them.
        Pane p{ids[i], i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL, 60, CString()};
        if (ids[i] != ID_SEPARATOR && !p.text.LoadString(ids[i])) {
            if (ids[i] == ID_INDICATOR_CAPS) p.text = "UF";
            else if (ids[i] == ID_INDICATOR_NUM) p.text = "NUM";
            else if (ids[i] == ID_INDICATOR_SCRL) p.text = "RF";
        }
        m_panes.push_back(p);
    }
    SyncQt();
    return TRUE;
}

UINT CStatusBar::GetItemID(int i) const { return (i >= 0 && i < GetCount()) ? m_panes[static_cast<size_t>(i)].id : 0; }
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == nIDFind)
            return i;
    return -1;
}

BOOL CStatusBar::SetPaneText(int i, LPCTSTR t, BOOL)
{
    if (i < 0 || i >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(i)].text = t ? t : "";
    SyncQt();
    return TRUE;
}

CString CStatusBar::GetPaneText(int i) const
{
    return (i >= 0 && i < GetCount()) ? m_panes[static_cast<size_t>(i)].text : CString();
}

void CStatusBar::SetPaneInfo(int i, UINT nID, UINT nStyle, int cx)
{
    if (i < 0 || i >= GetCount())
        return;
    Pane& p = m_panes[static_cast<size_t>(i)];
    p.id = nID;
    p.style = nStyle;
    p.width = cx;
    SyncQt();
}

void CStatusBar::GetPaneInfo(int i, UINT& nID, UINT& nStyle, int& cx) const
{
    if (i < 0 || i >= GetCount()) {
        // An index out of range gives zeros, so the caller's variables are set in either case.
        nID = 0, nStyle = 0, cx = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<size_t>(i)];
    nID = p.id, nStyle = p.style, cx = p.width;
}

UINT CStatusBar::GetPaneStyle(int i) const { return (i >= 0 && i < GetCount()) ? m_panes[static_cast<size_t>(i)].style : 0; }
void CStatusBar::SetPaneStyle(int i, UINT s)
{
    // The comparison keeps idle updates from rewriting all labels when no pane has changed.
    if (i >= 0 && i < GetCount() && m_panes[static_cast<size_t>(i)].style != s) {
        m_panes[static_cast<size_t>(i)].style = s;
        SyncQt();
    }
}

void CStatusBar::BeginProgress(int lo, int hi)
{
    m_bProgress = true;
    m_nProgressLo = lo;
    // An upper bound below the lower one is raised to it, since std::clamp in SetProgress requires
    // ordered bounds. With 0 to 100, a position of 130 becomes 100.
    m_nProgressHi = std::max(lo, hi);
    m_nProgress = lo;
    SyncQt();
}

void CStatusBar::SetProgress(int pos)
{
    m_nProgress = std::clamp(pos, m_nProgressLo, m_nProgressHi);
    SyncQt();
}

void CStatusBar::EndProgress()
{
    m_bProgress = false;
    SyncQt();
}

// Reports where each pane ends on the right, measured from the real labels. The last pane gets -1,
// the status bar convention for reaching to the window's edge.
std::vector<int> CStatusBar::PaneEdges() const
{
    std::vector<int> edges;
    QWidget* w = GetQWidget();
    if (!w)
        return edges;
    // Pending layout changes are applied first, otherwise the labels would still report their old
    // places.
    if (QLayout* lay = w->layout())
        lay->activate();
    auto labels = w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < GetCount(); ++i) {
        if (i == GetCount() - 1)
            edges.push_back(-1);
        else if (i < labels.size())
            edges.push_back(labels[i]->geometry().x() + labels[i]->geometry().width());
        else
            edges.push_back(w->width());
    }
    return edges;
}

int CStatusBar::GetParts(int nParts, int* pEdges) const
{
    // Edges set by SetParts take precedence over the measured ones. The return value is the full
    // number of parts whatever the buffer holds: with four parts and room for two, two are written
    // and 4 is returned.
    const std::vector<int> edges = m_partEdges.empty() ? PaneEdges() : m_partEdges;
    for (int i = 0; pEdges && i < nParts && i < static_cast<int>(edges.size()); ++i)
        pEdges[i] = edges[static_cast<size_t>(i)];
    return static_cast<int>(edges.size());
}

BOOL CStatusBar::SetParts(int nParts, const int* pEdges)
{
    if (nParts < 0 || (nParts > 0 && !pEdges))
        return FALSE;
    m_partEdges.assign(pEdges, pEdges + nParts);
    // Own edges matter only when there are more parts than panes. With three panes, a call for
    // four parts is kept, and a later call for three returns to the measured edges.
    if (nParts <= GetCount())
        m_partEdges.clear(); // the panes' own parts again
    // The panes keep their places: a control placed in a front part lies
    // over the message pane, right of its text.
    return TRUE;
}

BOOL CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const std::vector<int> edges = m_partEdges.empty() ? PaneEdges() : m_partEdges;
    QWidget* w = GetQWidget();
    if (!lpRect || !w || nIndex < 0 || nIndex >= static_cast<int>(edges.size()))
        return FALSE;
    // A part begins where its neighbour ends, and -1 stands for the full width. Edges of 300, 360
    // and -1 in a bar 500 wide give part 1 from 300 to 360 and part 2 from 360 to 500.
    const int left = nIndex == 0 ? 0 : edges[static_cast<size_t>(nIndex - 1)];
    const int right = edges[static_cast<size_t>(nIndex)] < 0 ? w->width() : edges[static_cast<size_t>(nIndex)];
    lpRect->left = left;
    lpRect->top = 2;
    lpRect->right = std::max(left, right);
    lpRect->bottom = std::max(2, w->height() - 2);
    return TRUE;
}

// Copies the panes and the progress state into Qt widgets. The setters call this after changing
// their data, and without a widget or layout it returns with the data still kept.
void CStatusBar::SyncQt()
{
    QWidget* w = GetQWidget();
    if (!w || !w->layout())
        return;
    QLayout* lay = w->layout();
    auto labels = w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // Labels are added but not deleted, so label i stays pane i. When there are fewer panes than
    // before, the surplus labels are hidden and can be used again.
    while (labels.size() < GetCount()) {
        auto* l = new QLabel(w);
        lay->addWidget(l);
        labels.push_back(l);
    }
    for (int i = 0; i < labels.size(); ++i) {
        if (i >= GetCount()) {
            labels[i]->hide();
            continue;
        }
        const Pane& p = m_panes[static_cast<size_t>(i)];
        // A disabled pane shows no text, which is how a lock-key indicator goes dark. The message
        // pane is exempt and stays readable.
        bool shown = !(p.style & SBPS_DISABLED) || i == 0;
        labels[i]->setText(shown ? QString::fromUtf8(p.text.GetString()) : QString());
        labels[i]->setFrameShape(i == 0 ? QFrame::NoFrame : QFrame::Panel);
        labels[i]->setSizePolicy(i == 0 ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
        labels[i]->show();
    }
    auto* bar = w->findChild<QProgressBar*>("progress");
    if (m_bProgress && !bar) {
        bar = new QProgressBar(w);
        bar->setObjectName("progress");
        bar->setMaximumWidth(160);
        // Place 1 puts the progress bar directly right of the message pane. The cast relies on
        // CreateEx having installed a QHBoxLayout.
        static_cast<QHBoxLayout*>(lay)->insertWidget(1, bar);
    }
    if (bar) {
        bar->setVisible(m_bProgress);
        // The range must come first, because QProgressBar ignores a value outside its current
        // range. The bar is made at first use and merely hidden afterwards.
        bar->setRange(m_nProgressLo, m_nProgressHi);
        bar->setValue(m_nProgress);
    }
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // The message pane normally has the separator id and no command, so its text comes from
        // SetMessageText and not from update handlers.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        // FALSE leaves panes without a handler as they are; otherwise automatic disabling would
        // blank their text.
        state.DoUpdate(pTarget, FALSE);
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(100, 22); }

// The splitter: splitter.cpp.
