#pragma once
// Windows and the program's message queue.
//
// A window is a handle (a small number) with its state kept by the layer; a
// C++ CWnd object owns the handle and can hand it to another object of a
// derived class (SubclassWindow, DDX_Control). Each window has a Qt widget:
// plain windows show a 32-bit back buffer that paint and client device
// contexts draw into; controls are the matching Qt widgets. All input comes
// through the one queue; main and nested loops pull from it.
#include "afx/cstring.h"
#include "com/variant.h"
#include "gdi/dc.h"
#include "ui/cmdtarget.h"

#include <functional>
#include <stdexcept>

class QWidget;
class QImage;
class CMenu;
class CFrameWnd;
class CScrollBar;
class CFont;
class CDataExchange;
struct CCreateContext;
struct WndData;

// ---- the queue
BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// FALSE when it takes WM_QUIT.
BOOL GetMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
LRESULT DispatchMessage(const MSG* msg);
BOOL TranslateMessage(const MSG* msg);
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Puts a message a loop took but leaves to the next loop back at the front
// of the queue, ahead of everything that came after it (input included).
BOOL AfxRepostMessage(const MSG& msg);
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL IsWindow(HWND hWnd);
DWORD GetTickCount();
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
// Down state in the high bit (negative), as the framework tested it.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL ReleaseCapture();
HWND SetCapture(HWND hWnd);
HWND GetCapture();
HWND SetFocus(HWND hWnd);
HWND GetFocus();
int GetSystemMetrics(int index);
BOOL MessageBeep(UINT type);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);
// One pass of the main loop's pump: takes and dispatches one message
// (through PreTranslateMessage); FALSE on WM_QUIT.
BOOL AfxPumpMessage();

// The one modal loop of dialogs, property sheets, message boxes and the
// common dialogs. Runs the queue (each message through preTranslate first,
// when given) for as long as stillOpen() holds, and ends as soon as it no
// longer does, whatever cleared it: a handler run inside the window system's
// events (a button), a posted command (Escape, Enter), the close box, a
// timer or code. Waits for input while the queue is empty; headless, an empty
// queue with no timer due fails as GetMessage does. FALSE when it took
// WM_QUIT, which it posts again for the outer loop.
BOOL AfxRunModalLoop(const std::function<bool()>& stillOpen,
                     const std::function<BOOL(MSG*)>& preTranslate = nullptr);

// ---- headless runs
// Headless: no display and no waiting. Timers run on a virtual clock that
// advances only when the queue is empty; a loop that would wait on an empty
// queue without a timer due, or a modal nobody answers, fails at once with
// CUiTestFailure instead of hanging. On when QT_QPA_PLATFORM is "offscreen".
class CUiTestFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
bool AfxIsHeadless();
void AfxSetHeadless(bool headless);
[[noreturn]] void AfxHeadlessFail(const CString& what);
void AfxAdvanceVirtualTime(DWORD ms);
// Forgets queued messages, timers, capture and focus (between test cases).
void AfxResetMessageState();
int AfxGetQueueLength();
// The Qt application, created on first use.
void AfxEnsureQtApp();

// Modal loops register here so that focus moving into a modal window does
// not queue a focus loss for the window that had the focus before.
struct CModalScope {
    CModalScope();
    ~CModalScope();
    CModalScope(const CModalScope&) = delete;
    CModalScope& operator=(const CModalScope&) = delete;
    HWND m_hSavedFocus;
};
int AfxGetModalDepth();

// Scroll bar state as SetScrollInfo takes it.
struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10,
               SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

enum { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return this ? m_hWnd : nullptr; }
    // The object owning a handle (a layer-owned wrapper for handles no
    // object has taken), nullptr for dead handles.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // This object takes over the window of another (which is deleted when
    // the layer created it).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Class names: nullptr or any unknown name for a plain window; "EDIT",
    // "BUTTON", "STATIC", "COMBOBOX", "LISTBOX", "msctls_updown32",
    // "msctls_trackbar32", "msctls_progress32", "SysTreeView32",
    // "SysListView32", "SysTabControl32", "tooltips_class32" for controls.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();
    // Called after the window is gone; frames and views delete themselves here.
    virtual void PostNcDestroy() {}

    // ---- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static const MSG* GetCurrentMessage();

    // ---- state and geometry
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    // The window's rectangle on the screen; windows have no non-client
    // border here, so its top-left is the client origin.
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop() {}
    void SetForegroundWindow() {}

    // ---- painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    // Paints at once (synchronous WM_PAINT) when anything is invalid.
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    CDC* GetDC();
    CDC* GetWindowDC() { return GetDC(); }
    int ReleaseDC(CDC* pDC);
    // The pixels of the window (its client size); nullptr for controls.
    QImage* GetBackBuffer() const;
    QWidget* GetQWidget() const;
    // Shows what was drawn into the back buffer.
    void FlushBackBuffer();

    // ---- focus, capture, timers
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- text and children
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    BOOL IsChild(const CWnd* pWnd) const;
    static CWnd* GetDesktopWindow();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    // Standard scroll bars lie inside the window's rectangle at its right
    // and bottom edge, so the client area shrinks by them while its origin
    // stays the window's top-left. An empty range hides a bar.
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    int GetScrollLimit(int nBar) const;
    void DragAcceptFiles(BOOL = TRUE) {}

    // ---- controls of component servers (olectl.h)
    // Makes this window the host of a control, made by its class id or by a
    // class name (ProgID or class id in braces); FALSE with no window made.
    BOOL CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID);
    BOOL CreateControl(LPCTSTR lpszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID);
    // Calls of the hosted control as those of COleDispatchDriver: a failing
    // call throws COleDispatchException (with the control's text) or
    // COleException; without a control, COleException E_NOINTERFACE.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    // ---- data exchange (dialogs and pages)
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX) {}

    // The control kind of the window ("EDIT", ...; "" for plain windows).
    const char* GetControlKind() const;
    WndData* GetWndData() const { return m_pData; }

    // ---- handlers (defaults do the window's default processing)
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual void OnInitMenu(CMenu* pMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual BOOL OnQueryNewPalette();
    virtual void OnPaletteChanged(CWnd* pFocusWnd);
    // Owner drawing of controls; the control's own parent asks it.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}

protected:
    DECLARE_MESSAGE_MAP()

public:
    // Layer internals (the control and dialog code of this library).
    WndData* m_pData = nullptr;
    // Qt widget for the window; controls override.
    virtual QWidget* CreateNativeWidget(QWidget* parent);
    // Called once the handle exists and before WM_CREATE.
    virtual void OnHandleCreated() {}
};

// Device contexts on a window's back buffer. Each one starts in the default
// state (MM_TEXT, copy mode, stock objects), as the platform's were.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
    CWnd* m_pWnd;
};
class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint{0, 0, 0, 0};
};
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    CWnd* m_pWnd;
    PAINTSTRUCT m_ps;
};
