/*
 * Shows at most one splash window, tracked in a static pointer. Input seen by
 * PreTranslateAppMessage and the timer both end in HideSplashScreen, which destroys the window;
 * PostNcDestroy then clears the pointer and frees the object. It must therefore be allocated with
 * new.
 */
#include "app/shell/splash.h"

#include "app/shell/shellres.h"
#include "ui/app.h"

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd()
{
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL bEnable) { c_bShowSplashWnd = bEnable; }

void CSplashWnd::ShowSplashScreen(CWnd* pParentWnd)
{
    // A second request while a splash is up is ignored.
    if (!c_bShowSplashWnd || c_pSplashWnd)
        return;
    ShellRegisterResources();
    auto* splash = new CSplashWnd;
    // With a window the object must go through DestroyWindow, whose last step deletes it; a direct
    // delete is right only without one.
    if (!AfxFindBitmap(IDB_SPLASH) || !splash->Create(IDD_SPLASH, pParentWnd)) {
        if (splash->m_hWnd)
            splash->DestroyWindow(); // deletes it
        else
            delete splash;
        return;
    }
    c_pSplashWnd = splash;
    splash->ShowWindow(SW_SHOW);
    splash->UpdateWindow();
}

BOOL CSplashWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_picture.Attach(IDC_SPLASH_PICTURE, this, IDB_SPLASH, RGB(255, 255, 255));
    CenterWindow();
    SetTimer(kTimerId, kTimeoutMs, nullptr);
    return TRUE;
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (!c_pSplashWnd || !pMsg)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        c_pSplashWnd->HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerId)
        HideSplashScreen();
}

void CSplashWnd::HideSplashScreen()
{
    KillTimer(kTimerId);
    DestroyWindow(); // deletes this
    // The object is already gone here, so only globals may be used.
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd)
            main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy()
{
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    delete this;
}
