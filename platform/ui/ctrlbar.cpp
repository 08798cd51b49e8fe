// Dialog bars and sizing bars holding a view.
#include "ui/ctrlbar.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/wndimpl.h"

#include <QWidget>

#include <algorithm>

// Implements two docked bars: one filled with controls from a dialog template, and one that holds
// a single content window under a caption, with an edge to drag. Both keep their docking side in
// m_dwStyle, join a frame given as parent when created and report a stored size through
// CalcFixedLayout. In the sizing bar, painting, hit testing and content placement share the same
// rectangle methods, and a drag ends in SetBarSize, which has the dock site lay out again. The
// dialog bar passes its controls' messages up to the frame; the sizing bar passes program messages
// down to its content.
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CViewBar, CControlBar)

namespace {

DWORD alignOf(DWORD style)
{
    // A style that names no side docks at the top.
    DWORD a = style & CBRS_ALIGN_ANY;
    return a ? a : CBRS_ALIGN_TOP;
}

// Messages a bar's children send up that belong to the frame.
bool forOwner(UINT m)
{
    return m == WM_COMMAND || m == WM_NOTIFY || m == WM_DRAWITEM || m == WM_MEASUREITEM ||
           (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) || m == WM_HSCROLL || m == WM_VSCROLL;
}

} // namespace

// ---- dialog bar

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CDialogBar::OnPaint()
{
    // The background only: the controls draw themselves.
    CPaintDC dc(this);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    const DialogTemplate* t = AfxFindDialog(nIDTemplate);
    return t && CreateIndirect(pParentWnd, *t, nStyle, nID);
}

BOOL CDialogBar::CreateIndirect(CWnd* pParentWnd, const DialogTemplate& t, UINT nStyle, UINT nID)
{
    // The side bits are taken out and put back through alignOf, so the stored style has a side
    // even if the caller gave none.
    m_dwStyle = (nStyle & ~CBRS_ALIGN_ANY) | alignOf(nStyle);
    // Template sizes are in dialog units, which depend on the point size; the pixel result is also
    // the docked size later.
    m_sizeDefault = CSize(AfxDluToPixelX(t.rc.Width(), t.pointSize), AfxDluToPixelY(t.rc.Height(), t.pointSize));
    DWORD ws = (nStyle & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD | WS_VISIBLE;
    if (!CWnd::Create(nullptr, "", ws, CRect(0, 0, m_sizeDefault.cx, m_sizeDefault.cy), pParentWnd, nID))
        return FALSE;
    // The controls come before the bar joins the frame, so a layout started by joining finds the
    // bar filled. Under a parent that is no frame the bar stays a plain child window.
    AfxCreateTemplateControls(this, t);
    if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd))
        f->AddControlBar(this);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL, BOOL) { return m_sizeDefault; }

BOOL CDialogBar::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    if (pDC)
        pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || !m_pData)
        return;
    // A copy, because update handlers run program code that may add or destroy controls and so
    // change the list during the loop.
    std::vector<HWND> kids = m_pData->children;
    for (HWND k : kids) {
        CWnd* c = CWnd::FromHandle(k);
        // Id 0, negative ids and 0xFFFF (-1 in 16 bits, customary for labels) name no command.
        if (!c || c->GetDlgCtrlID() <= 0 || c->GetDlgCtrlID() == 0xFFFF)
            continue;
        CCmdUI state;
        state.m_pOther = c;
        state.m_nID = static_cast<UINT>(c->GetDlgCtrlID());
        // Buttons without a handler grey out; other controls stay as they are.
        bool button = CString(c->GetControlKind()) == "BUTTON";
        state.DoUpdate(pTarget, bDisableIfNoHndler && button);
    }
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // What the owner answers is returned at once, so the bar's own message map does not see these
    // messages. Without an owner they take the normal way.
    if (forOwner(message)) {
        // The frame, also when the bar lies in another bar.
        CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : static_cast<CWnd*>(GetParentFrame());
        if (owner && owner != this)
            return owner->SendMessage(message, wParam, lParam);
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// ---- sizing bar with a view

BEGIN_MESSAGE_MAP(CViewBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CViewBar::Create(LPCTSTR lpszTitle, CFrameWnd* pParentWnd, CSize sizeDefault, UINT nID, DWORD dwStyle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    m_size = sizeDefault;
    // The window bits go to CWnd::Create below; m_dwStyle keeps the bar's own bits and the side.
    m_dwStyle = (dwStyle & ~(CBRS_ALIGN_ANY | WS_CHILD | WS_VISIBLE | WS_DISABLED)) | alignOf(dwStyle);
    DWORD ws = (dwStyle & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD;
    if (!CWnd::Create(nullptr, m_strTitle, ws, CRect(0, 0, sizeDefault.cx, sizeDefault.cy), pParentWnd, nID))
        return FALSE;
    if (pParentWnd)
        pParentWnd->AddControlBar(this);
    return TRUE;
}

bool CViewBar::Vertical() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }

CSize CViewBar::CalcFixedLayout(BOOL, BOOL) { return m_size; }

void CViewBar::SetBarSize(CSize size)
{
    // Neither direction falls below 18 + 5 = 23 pixels, which keeps caption and edge within reach:
    // a drag to a width of -40 stores 23.
    m_size = CSize(std::max(static_cast<int>(size.cx), kCaption + kEdge), std::max(static_cast<int>(size.cy), kCaption + kEdge));
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

CRect CViewBar::GetEdgeRect() const
{
    // The edge faces the middle of the frame. A left bar with a client area of 200 x 400 has it at
    // x 195 to 200.
    CRect r;
    GetClientRect(&r);
    if (m_dwStyle & CBRS_ALIGN_LEFT)
        return CRect(r.right - kEdge, r.top, r.right, r.bottom);
    if (m_dwStyle & CBRS_ALIGN_RIGHT)
        return CRect(r.left, r.top, r.left + kEdge, r.bottom);
    if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        return CRect(r.left, r.top, r.right, r.top + kEdge);
    return CRect(r.left, r.bottom - kEdge, r.right, r.bottom);
}

CRect CViewBar::GetContentRect() const
{
    CRect r;
    GetClientRect(&r);
    // First the edge goes, then the caption: a left bar of 200 x 400 leaves (0, 18, 195, 400).
    CRect edge = GetEdgeRect();
    if (m_dwStyle & CBRS_ALIGN_LEFT)
        r.right = edge.left;
    else if (m_dwStyle & CBRS_ALIGN_RIGHT)
        r.left = edge.right;
    else if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        r.top = edge.bottom;
    else
        r.bottom = edge.top;
    r.top += kCaption;
    // A bar lower than its caption gets a content height of 0, not a negative one; the width is
    // treated alike below.
    if (r.bottom < r.top)
        r.bottom = r.top;
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

CRect CViewBar::GetCloseBoxRect() const
{
    CRect c = GetContentRect();
    // Measured from the content's top right corner up into the caption: with content right 195 and
    // top 18 the box is (179, 3, 192, 16).
    return CRect(c.right - kCaption + 2, c.top - kCaption + 3, c.right - 3, c.top - 2);
}

// The content is found by its id among the children, so no pointer is kept that could outlive the
// window.
CWnd* CViewBar::GetContent() const { return GetDlgItem(AFX_IDW_PANE_FIRST); }

CWnd* CViewBar::CreateView(CRuntimeClass* pViewClass, CCreateContext* pContext)
{
    // One content at a time: a second window with the same id would make GetContent ambiguous.
    if (!pViewClass || GetContent())
        return nullptr;
    CObject* o = pViewClass->CreateObject();
    auto* w = dynamic_cast<CWnd*>(o);
    if (!w) {
        delete o;
        return nullptr;
    }
    if (!w->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, GetContentRect(), this, AFX_IDW_PANE_FIRST, pContext)) {
        if (!w->m_hWnd)
            delete w;
        return nullptr;
    }
    return w;
}

void CViewBar::SetContent(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd)
        return;
    // Being a child with the pane id is what makes a window the content, so both are set before it
    // is placed.
    if (pWnd->GetParent() != this)
        pWnd->SetParent(this);
    pWnd->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    pWnd->MoveWindow(GetContentRect());
}

void CViewBar::OnSize(UINT, int, int)
{
    if (CWnd* c = GetContent())
        c->MoveWindow(GetContentRect());
    // Caption, close box and edge depend on the size, so the whole bar is repainted.
    Invalidate(TRUE);
}

void CViewBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Only content that is itself a control bar, such as a dialog bar, has controls to update this
    // way.
    if (auto* bar = dynamic_cast<CControlBar*>(GetContent()))
        bar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

LRESULT CViewBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Covers 0x0400 to 0x7FFF; messages from 0x8000 up stay with the bar, as does everything while
    // there is no content.
    if (message >= WM_USER && message < 0x8000)
        if (CWnd* c = GetContent())
            return c->SendMessage(message, wParam, lParam);
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CViewBar::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    CRect content = GetContentRect();
    CRect caption(content.left, content.top - kCaption, content.right, content.top);
    dc.FillSolidRect(&caption, GetSysColor(COLOR_BTNSHADOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    // The text ends one caption height before the right side, which leaves room for the close box.
    CRect text(caption.left + 4, caption.top, caption.right - kCaption, caption.bottom);
    dc.DrawText(m_strTitle, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    CRect box = GetCloseBoxRect();
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(box.left + 3, box.top + 3);
    dc.LineTo(box.right - 3, box.bottom - 3);
    // LineTo leaves out its end point, so this stroke is shifted by one pixel to cover the same
    // columns as the first.
    dc.MoveTo(box.right - 4, box.top + 3);
    dc.LineTo(box.left + 2, box.bottom - 3);
    // The old pen must be back in the DC before the local pen is destroyed.
    dc.SelectObject(old);
    // The sizing edge, raised.
    CRect edge = GetEdgeRect();
    CRect hi = edge, lo = edge;
    if (Vertical()) {
        hi.right = hi.left + 1;
        lo.left = lo.right - 1;
    } else {
        hi.bottom = hi.top + 1;
        lo.top = lo.bottom - 1;
    }
    dc.FillSolidRect(&hi, GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.FillSolidRect(&lo, GetSysColor(COLOR_BTNSHADOW));
}

void CViewBar::OnLButtonDown(UINT, CPoint point)
{
    // Closing only hides the bar. Going through the dock site lets the frame deal with the space
    // that becomes free.
    if (GetCloseBoxRect().PtInRect(point)) {
        if (m_pDockSite)
            m_pDockSite->ShowControlBar(this, FALSE, FALSE);
        else
            ShowWindow(SW_HIDE);
        return;
    }
    if (!GetEdgeRect().PtInRect(point))
        return;
    m_bSizing = true;
    m_startMouse = point;
    // Screen coordinates, since the bar's own origin moves while a right or bottom bar is sized.
    ClientToScreen(&m_startMouse);
    m_startSize = m_size;
    // Without the capture the moves would stop coming once the pointer leaves the narrow edge.
    SetCapture();
}

void CViewBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bSizing)
        return;
    CPoint p = point;
    ClientToScreen(&p);
    // Measured from the start of the drag, not from the last move, so the edge finds the pointer
    // again after the minimum held it back: from 200, -190 gives 23 and then -150 gives 50.
    int dx = p.x - m_startMouse.x, dy = p.y - m_startMouse.y;
    CSize s = m_startSize;
    // The inner edge moves: a bar on the left grows to the right, one on the right to the left.
    if (m_dwStyle & CBRS_ALIGN_LEFT)
        s.cx += dx;
    else if (m_dwStyle & CBRS_ALIGN_RIGHT)
        s.cx -= dx;
    else if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        s.cy -= dy;
    else
        s.cy += dy;
    if (s != m_size)
        SetBarSize(s);
}

void CViewBar::OnLButtonUp(UINT, CPoint)
{
    if (!m_bSizing)
        return;
    m_bSizing = false;
    if (GetCapture() == this)
        ReleaseCapture();
}

BOOL CViewBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd != this)
        return CControlBar::OnSetCursor(pWnd, nHitTest, message);
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    QWidget* w = GetQWidget();
    if (!w)
        return FALSE;
    // While sizing the cursor stays, even when the pointer has run ahead of the edge.
    if (m_bSizing || GetEdgeRect().PtInRect(p))
        w->setCursor(Vertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        w->unsetCursor();
    return TRUE;
}
