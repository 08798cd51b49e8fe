// The input action base and its nested message loop.
#include "pages/inputobject.h"
#include "pages/inputview.h"
#include "gdi/dc.h"
#include "ui/commdlg.h"
#include "ui/wnd.h"

CInputObject::CInputObject() : m_RedPen(PS_SOLID, 1, RGB(255, 0, 0)), m_BlackPen(PS_SOLID, 1, RGB(0, 0, 0)) {}

CInputObject::~CInputObject() = default;

void CInputObject::OnMouseMove(CPoint) {}
void CInputObject::OnLButtonDown(CPoint) {}
void CInputObject::OnRButtonDown(CPoint) { EndInput(); }

bool CInputObject::IsReservedKey(UINT nKey)
{
    switch (nKey) {
    case 'A': case 'M': case 'N': case 'Q': case 'W':
    case VK_ADD: case VK_SUBTRACT: case VK_OEM_PLUS: case VK_OEM_MINUS:
        return true;
    default:
        return false;
    }
}

void CInputObject::OnKeyDown(UINT nKey)
{
    if (IsReservedKey(nKey))
        return;
    CancelInput();
    ReleaseCapture();
    m_bActive = 0;
}

void CInputObject::EndInput()
{
    m_bActive = 0;
    if (ViewAlive())
        m_pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CInputObject::CancelInput() {}
void CInputObject::BeginInput() {}
BOOL CInputObject::IsValidInput() { return FALSE; }

void CInputObject::PerformUndo() { AfxMessageBox("Diese Aktion kann nicht rückgängig gemacht werden!", MB_OK); }
void CInputObject::PerformRedo() {}

bool CInputObject::ViewAlive() const { return m_pView && m_hView && IsWindow(m_hView); }

BOOL CInputObject::StartInput(CInputView* pView, CPoint ptStart, double a, double b, UINT nCommand)
{
    m_pView = pView;
    m_hView = pView ? pView->m_hWnd : nullptr;
    m_ptStart = ptStart;
    m_dScale = a * b;
    m_bActive = 1;
    m_nCommand = nCommand;
    m_bDeferred = false;

    // Without a window nothing could ever reach the action.
    if (!ViewAlive()) {
        m_bActive = 0;
        m_strStatus = "Keine aktive Eingabe";
        DisplayMessage();
        return TRUE;
    }

    if (IsValidInput())
        BeginInput();
    DisplayMessage();

    while (m_bActive) {
        if (!ViewAlive()) {
            // Something dispatched in the loop destroyed the view (and maybe the object).
            m_pView = nullptr;
            m_bActive = 0;
            break;
        }
        MSG msg;
        if (!CheckMsg(&msg)) {
            WaitMessage();
            continue;
        }
        HandleMessage(msg);
    }

    m_strStatus = "Keine aktive Eingabe";
    DisplayMessage();

    // The caller returns into the view first; then the main loop runs what
    // ended the input, before any input that came after it.
    if (m_bDeferred) {
        m_bDeferred = false;
        if (m_deferred.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(m_deferred.wParam)); // a quit waits for the rest, as ever
        else
            AfxRepostMessage(m_deferred);
    }
    return TRUE;
}

bool CInputObject::ClosesView(HWND hWnd) const
{
    if (!hWnd || !ViewAlive())
        return false;
    for (CWnd* w = m_pView; w; w = w->GetParent())
        if (w->m_hWnd == hWnd)
            return true;
    return false;
}

void CInputObject::HandleMessage(const MSG& msg)
{
    const bool fromView = msg.hwnd == m_hView;
    const CPoint pt(msg.pt);
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (fromView) {
            OnMouseMove(pt);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // the second press of a double click is a press for the action
        if (fromView) {
            OnLButtonDown(pt);
            return;
        }
        break;
    case WM_RBUTTONDOWN:
        if (fromView) {
            OnRButtonDown(pt);
            return;
        }
        break;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(msg.wParam));
        return;
    case WM_KILLFOCUS:
        if (fromView) {
            m_bActive = 0;
            return;
        }
        break;
    case WM_CLOSE:
        if (!ClosesView(msg.hwnd))
            break;
        [[fallthrough]];
    case WM_COMMAND:
    case WM_QUIT:
        // Run only after the loop is left: a close or a command may destroy the view.
        m_deferred = msg;
        m_bDeferred = true;
        m_bActive = 0;
        return;
    default:
        break;
    }
    DispatchMessage(&msg);
    TranslateMessage(&msg);
}

BOOL CInputObject::CheckMsg(MSG* msg)
{
    if (!msg)
        return FALSE;
    MSG peek;
    if (!PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE))
        return FALSE;
    return PeekMessage(msg, nullptr, 0, 0, PM_REMOVE);
}

void CInputObject::DPtoLP(CDC* pDC, CPoint& point)
{
    if (!pDC || !ViewAlive())
        return;
    CRect wr;
    m_pView->GetWindowRect(&wr);
    point -= wr.TopLeft();
    pDC->SetMapMode(MM_LOMETRIC);
    pDC->SetWindowOrg(m_ptStart);
    pDC->DPtoLP(&point);
    point += m_pView->GetScrollPosition();
}

void CInputObject::CalcPoint(CPoint point, double& x, double& y)
{
    if (!ViewAlive()) {
        x = y = 0.0;
        return;
    }
    CRect wr;
    m_pView->GetWindowRect(&wr);
    point -= wr.TopLeft();
    m_pView->CalcPoint(point, x, y);
}

void CInputObject::DisplayMessage() {}
