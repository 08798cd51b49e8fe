/*
 * Shows a running operation in the main window's status bar and keeps the wait cursor up. Start
 * sends the message and raises the cursor; SetPos starts the display if needed, and creates the
 * progress bar on the first non-negative percentage. End undoes all of it and is also run by the
 * destructor, so each Start is matched by one release of the cursor.
 */
#include "report/longop.h"

#include "gdi/dc.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/frame.h"
#include "ui/resources.h"
#include "ui/wnd.h"

#include <vector>

namespace {

constexpr int kMaxParts = 31;
constexpr int kMaxBar = 200;
constexpr int kMinBar = 20;

CStatusBar* MainStatusBar()
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->m_hWnd)
        return nullptr;
    auto* bar = dynamic_cast<CStatusBar*>(frame->GetControlBar(AFX_IDW_STATUS_BAR));
    return bar && bar->m_hWnd ? bar : nullptr;
}

void Wait(int code)
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(code);
}

} // namespace

CLongOperation::CLongOperation(UINT nID, BOOL bStart)
{
    if (const CString* s = AfxFindString(nID))
        m_strMessage = *s;
    if (bStart)
        Start();
}

CLongOperation::~CLongOperation() { End(); }

void CLongOperation::Start()
{
    // A restart first ends the old run, which keeps the wait cursor calls balanced.
    if (m_bRunning)
        End();
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(m_strMessage.GetString()));
    Wait(1);
    m_bRunning = true;
}

void CLongOperation::End()
{
    if (!m_bRunning)
        return;
    if (m_pBar) {
        m_pBar->DestroyWindow();
        delete m_pBar;
        m_pBar = nullptr;
        if (CStatusBar* bar = MainStatusBar()) {
            int edges[kMaxParts];
            const int n = bar->GetParts(kMaxParts, edges);
            // Drops the leftmost edge, the one CreateProgressBar put in front: 300, 500, 600
            // becomes 500, 600 again.
            if (n > 1)
                bar->SetParts(n - 1, edges + 1);
        }
    }
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    Wait(-1);
    m_bRunning = false;
}

void CLongOperation::SetPos(int nPercent)
{
    if (!m_bRunning)
        Start();
    // Code 0 sets the wait cursor again without changing its count.
    Wait(0);
    if (nPercent < 0)
        return;
    if (!m_pBar)
        CreateProgressBar();
    if (m_pBar)
        m_pBar->SetPos(nPercent);
}

BOOL CLongOperation::PlaceBar(RECT& rc, int nTextWidth, int nAveCharWidth)
{
    // In a pane from 0 to 500, a text of 120 and an average of 7 give left 134; the 366 pixels
    // remaining exceed 200, so left becomes 300.
    if (nTextWidth > 0 || nAveCharWidth > 0)
        rc.left += nTextWidth + 2 * nAveCharWidth;
    const int width = rc.right - rc.left;
    if (width < kMinBar)
        return FALSE;
    if (width > kMaxBar)
        rc.left = rc.right - kMaxBar;
    return TRUE;
}

BOOL CLongOperation::CreateProgressBar()
{
    CStatusBar* bar = MainStatusBar();
    if (!bar)
        return FALSE;
    CRect rc;
    bar->GetItemRect(0, &rc);
    int textWidth = 0, ave = 0;
    if (!m_strMessage.IsEmpty()) {
        CClientDC dc(bar);
        CFont* old = dc.SelectObject(bar->GetFont());
        textWidth = dc.GetTextExtent(m_strMessage).cx;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        ave = tm.tmAveCharWidth;
        if (old)
            dc.SelectObject(old);
    }
    if (!PlaceBar(rc, textWidth, ave))
        return FALSE;
    // One slot more than GetParts may fill, for the new edge in front.
    int edges[kMaxParts + 1];
    int n = bar->GetParts(kMaxParts, edges + 1);
    edges[0] = rc.left;
    bar->SetParts(n + 1, edges);
    CRect part;
    bar->GetItemRect(1, &part);
    auto* progress = new CProgressCtrl;
    if (!progress->Create(WS_CHILD | WS_VISIBLE, part, bar, 1)) {
        delete progress;
        return FALSE;
    }
    m_pBar = progress;
    // Paints at once, since the operation may not return to the message loop for a while.
    bar->UpdateWindow();
    return TRUE;
}
