#pragma once
// The splash window of a plain start: bitmap 159 in a caption-less pop-up,
// up from the end of the main frame's creation until the first key or mouse
// press or five seconds.
#include "app/shell/picturewnd.h"
#include "ui/dialog.h"

class CSplashWnd : public CDialog {
public:
    static void EnableSplashScreen(BOOL bEnable = TRUE);
    static void ShowSplashScreen(CWnd* pParentWnd = nullptr);
    // Called by the application after its own translation of every message;
    // the application's result stays its own.
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    // The one splash window, nullptr when none is up.
    static CSplashWnd* GetSplashWindow() { return c_pSplashWnd; }
    static BOOL IsSplashEnabled() { return c_bShowSplashWnd; }

    void HideSplashScreen();
    ~CSplashWnd() override;

    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimeoutMs = 5000;

protected:
    CSplashWnd();
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void PostNcDestroy() override;

    CShellPicture m_picture;
    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
    DECLARE_MESSAGE_MAP()
};
