#pragma once
// The page frame (an MDI main frame with the page toolbar and a status bar)
// and the library's application class, offered to hosts that show pages.
#include "ui/app.h"
#include "ui/frame.h"

struct CResourceModule;

// The toolbar strip of the page frame: fifteen 16 x 15 images side by side.
constexpr UINT IDB_PAGEFRAME_TOOLBAR = 3;

class CPageFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CPageFrame)
public:
    CPageFrame();
    ~CPageFrame() override;

    // -1 when the frame, the toolbar (its strip included) or the status bar
    // cannot be made.
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnInitMenu(CMenu* pMenu) override;
    void OnUpdateTime(CCmdUI*) {}
    void OnUpdateDate(CCmdUI*) {}

    CToolBar& GetToolBar() { return m_wndToolBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }

private:
    BOOL InitStatusBar(UINT* ids, int count, int);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    DECLARE_MESSAGE_MAP()
};

class CQvApp : public CWinApp {
    DECLARE_DYNAMIC(CQvApp)
public:
    CQvApp();
    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};

// The library's strings (prompts, indicators) and the toolbar strip,
// registered on first use.
CResourceModule* AfxPageViewResources();
