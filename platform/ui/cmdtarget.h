#pragma once
// Command targets, message maps and the command-interface update objects.
// A map entry keeps its handler as a member pointer of CCmdTarget together
// with the handler's signature; the map macros check the signature at compile
// time, the dispatcher casts back to exactly that signature.
#include "afx/cstring.h"
#include "afx/object.h"
#include "ui/uidefs.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;

using AFX_PMSG = void (CCmdTarget::*)();

enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_vv,       // void ()
    AfxSig_vw,       // void (UINT)             command ranges
    AfxSig_cmdui,    // void (CCmdUI*)
    AfxSig_notify,   // void (NMHDR*, LRESULT*)
    AfxSig_notifyex, // BOOL (UINT, NMHDR*, LRESULT*)
    AfxSig_lwl,      // LRESULT (WPARAM, LPARAM)
    AfxSig_is,       // int (LPCREATESTRUCT)
    AfxSig_vwii,     // void (UINT, int, int)
    AfxSig_vwp,      // void (UINT, CPoint)
    AfxSig_vwww,     // void (UINT, UINT, UINT)
    AfxSig_vW,       // void (CWnd*)
    AfxSig_vt,       // void (UINT_PTR)
    AfxSig_bWww,     // BOOL (CWnd*, UINT, UINT)
    AfxSig_bD,       // BOOL (CDC*)
    AfxSig_bwsp,     // BOOL (UINT, short, CPoint)
    AfxSig_vwwx,     // void (UINT, UINT, CScrollBar*)
    AfxSig_vWp,      // void (CWnd*, CPoint)
    AfxSig_vMwb,     // void (CMenu*, UINT, BOOL)
    AfxSig_vM,       // void (CMenu*)
    AfxSig_vwwh,     // void (UINT, UINT, HMENU)
    AfxSig_vb,       // void (BOOL)
    AfxSig_vbw,      // void (BOOL, UINT)
    AfxSig_vMEASURE, // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_vDRAW,    // void (int, LPDRAWITEMSTRUCT)
    AfxSig_hDWw,     // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_bv,       // BOOL () command with "handled" answer
    AfxSig_bw,       // BOOL (UINT) ON_COMMAND_EX
    AfxSig_vHDROP,   // void (HDROP)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;   // control notification or command-UI code
    UINT nID;
    UINT nLastID; // ranges
    UINT nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What "is there a handler?" queries fill in.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    AFX_PMSG pmf = nullptr;
};

// Reflected control messages arrive at the control under this offset.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class C, class R, class... A>
AFX_PMSG AfxPmsg(R (C::*f)(A...))
{
    return reinterpret_cast<AFX_PMSG>(static_cast<R (CCmdTarget::*)(A...)>(f));
}
#pragma GCC diagnostic pop

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra the CCmdUI), a control
    // notification, or MAKELONG(notify code, WM_NOTIFY) (pExtra an
    // AFX_NOTIFY). With pHandlerInfo the handler is only looked up.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP_ENTRY* entries, UINT nMsg, UINT nCode, UINT nID);
    static BOOL DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT nSig,
                               AFX_CMDHANDLERINFO* pHandlerInfo);
    friend class CWnd;
};

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The update request for one command: a menu item, a toolbar button, a
// status pane or a dialog control. Enable, SetCheck and SetText act on it.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks target for an update handler; without one, and when asked to,
    // disables the item if no command handler exists either.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// ---- map declaration
#define DECLARE_MESSAGE_MAP()                                    \
protected:                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();                \
    const AFX_MSGMAP* GetMessageMap() const override;            \
                                                                 \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                             \
    {                                                                           \
        using ThisClass = theClass;                                             \
        using TheBaseClass = baseClass;                                         \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                        \
        {0, 0, 0, 0, AfxSig_end, nullptr}};                                     \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        (void)sizeof(ThisClass);                                                \
        return &messageMap;                                                     \
    }

#define AFX_SIGCAST(sig, f) AfxPmsg(static_cast<sig>(f))

// ---- commands
#define ON_COMMAND(id, f) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_vv, AFX_SIGCAST(void (ThisClass::*)(), &ThisClass::f)},
#define ON_COMMAND_EX(id, f) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_bw, AFX_SIGCAST(BOOL (ThisClass::*)(UINT), &ThisClass::f)},
#define ON_COMMAND_RANGE(id, idLast, f) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_SIGCAST(void (ThisClass::*)(UINT), &ThisClass::f)},
#define ON_UPDATE_COMMAND_UI(id, f) {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui, AFX_SIGCAST(void (ThisClass::*)(CCmdUI*), &ThisClass::f)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, f) {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmdui, AFX_SIGCAST(void (ThisClass::*)(CCmdUI*), &ThisClass::f)},
#define ON_CONTROL(code, id, f) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vv, AFX_SIGCAST(void (ThisClass::*)(), &ThisClass::f)},
#define ON_CONTROL_RANGE(code, id, idLast, f) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_SIGCAST(void (ThisClass::*)(UINT), &ThisClass::f)},
#define ON_BN_CLICKED(id, f) ON_CONTROL(BN_CLICKED, id, f)
#define ON_BN_DOUBLECLICKED(id, f) ON_CONTROL(BN_DOUBLECLICKED, id, f)
#define ON_EN_CHANGE(id, f) ON_CONTROL(EN_CHANGE, id, f)
#define ON_EN_KILLFOCUS(id, f) ON_CONTROL(EN_KILLFOCUS, id, f)
#define ON_EN_SETFOCUS(id, f) ON_CONTROL(EN_SETFOCUS, id, f)
#define ON_CBN_SELCHANGE(id, f) ON_CONTROL(CBN_SELCHANGE, id, f)
#define ON_CBN_EDITCHANGE(id, f) ON_CONTROL(CBN_EDITCHANGE, id, f)
#define ON_CBN_DROPDOWN(id, f) ON_CONTROL(CBN_DROPDOWN, id, f)
#define ON_LBN_SELCHANGE(id, f) ON_CONTROL(LBN_SELCHANGE, id, f)
#define ON_LBN_DBLCLK(id, f) ON_CONTROL(LBN_DBLCLK, id, f)
#define ON_STN_CLICKED(id, f) ON_CONTROL(STN_CLICKED, id, f)
#define ON_NOTIFY(code, id, f) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_notify, AFX_SIGCAST(void (ThisClass::*)(NMHDR*, LRESULT*), &ThisClass::f)},
#define ON_NOTIFY_RANGE(code, id, idLast, f) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_notify, AFX_SIGCAST(void (ThisClass::*)(NMHDR*, LRESULT*), &ThisClass::f)},
#define ON_NOTIFY_EX(code, id, f) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_notifyex, AFX_SIGCAST(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), &ThisClass::f)},
#define ON_NOTIFY_EX_RANGE(code, id, idLast, f) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_notifyex, AFX_SIGCAST(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), &ThisClass::f)},
#define ON_NOTIFY_REFLECT(code, f) {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, AfxSig_notify, AFX_SIGCAST(void (ThisClass::*)(NMHDR*, LRESULT*), &ThisClass::f)},
#define ON_CONTROL_REFLECT(code, f) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, AfxSig_vv, AFX_SIGCAST(void (ThisClass::*)(), &ThisClass::f)},
#define ON_MESSAGE(msg, f) {(UINT)(msg), 0, 0, 0, AfxSig_lwl, AFX_SIGCAST(LRESULT (ThisClass::*)(WPARAM, LPARAM), &ThisClass::f)},

// ---- window messages (handlers with the names and signatures of CWnd)
#define AFX_ON_WM(msg, sig, type, f) {(UINT)(msg), 0, 0, 0, sig, AFX_SIGCAST(type, &ThisClass::f)},
#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM(WM_RBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM(WM_MBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, AfxSig_vt, void (CWnd::*)(UINT_PTR), OnTimer)
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_HSCROLL() AFX_ON_WM(WM_HSCROLL, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_ON_WM(WM_VSCROLL, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_CONTEXTMENU() AFX_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM(WM_INITMENUPOPUP, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_INITMENU() AFX_ON_WM(WM_INITMENU, AfxSig_vM, void (CWnd::*)(CMenu*), OnInitMenu)
#define ON_WM_MENUSELECT() AFX_ON_WM(WM_MENUSELECT, AfxSig_vwwh, void (CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_ENABLE() AFX_ON_WM(WM_ENABLE, AfxSig_vb, void (CWnd::*)(BOOL), OnEnable)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, void (CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_MEASUREITEM() AFX_ON_WM(WM_MEASUREITEM, AfxSig_vMEASURE, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_DRAWITEM() AFX_ON_WM(WM_DRAWITEM, AfxSig_vDRAW, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_CTLCOLOR() AFX_ON_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_QUERYNEWPALETTE() AFX_ON_WM(WM_QUERYNEWPALETTE, AfxSig_bv, BOOL (CWnd::*)(), OnQueryNewPalette)
#define ON_WM_PALETTECHANGED() AFX_ON_WM(WM_PALETTECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnPaletteChanged)
