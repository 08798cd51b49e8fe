#pragma once
// The program's main window: an MDI frame with the status bar, the toolbars
// "Hauptleiste" and "Systemfenster" and the menus of the document kinds,
// whose items carry the toolbar images of their commands.
#include "ui/frame.h"

class CMultiDocTemplate;

constexpr UINT IDR_TRAMOTYPE = 129; // menu of a structure window
constexpr UINT IDR_REPORTTYPE = 251; // menu of a report window
constexpr UINT ID_HELP_REFERENCE = 34937;
constexpr UINT ID_FEATURE_SWITCH = 32798;
constexpr UINT ID_FEATURE_OTHER = 34909;
constexpr UINT ID_FRAME_NOTHING1 = 34938;
constexpr UINT ID_FRAME_NOTHING2 = 35009;
constexpr UINT IDW_DOCUMENT_BAR = 510;          // a bar told of closing documents
constexpr UINT WM_DOCUMENT_CLOSING = WM_USER + 2;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();

    // The template's menu (loaded when it has none), the toolbar's images
    // beside the items of the same commands, and the menu without documents.
    void InitializeMenu(CMultiDocTemplate* pTemplate, UINT nIDMenu, UINT nIDToolbar, UINT nIDDefaultMenu);

    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CToolBar& GetMainToolBar() { return m_wndToolBar; }
    CToolBar& GetSystemToolBar() { return m_wndSystemBar; }

    // Enables the feature command; never set by the program.
    int m_nFeature = 0;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnViewToolbar();
    void OnHelpReference();
    void OnNotActivated();
    void OnUpdateFeature(CCmdUI* pCmdUI);
    void OnNothing();
    LRESULT OnDocumentClosing(WPARAM wParam, LPARAM lParam);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CToolBar m_wndSystemBar;
    DECLARE_MESSAGE_MAP()
};

// The menus 128, 129 and 251 as resources (part of the shell's module).
struct MenuTemplateItem;
MenuTemplateItem ShellMenu(UINT nID);
