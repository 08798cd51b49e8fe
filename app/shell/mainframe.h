#pragma once
// The program's main window: an MDI frame with the status bar, the toolbars
// "Hauptleiste" and "Systemfenster" and the menus of the document kinds,
// whose items carry the toolbar images of their commands.
#include "ui/frame.h"
#include "ui/olecontainer.h"

#include <vector>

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
constexpr UINT WM_OPEN_DROPPED = WM_USER + 3;

// Structure files (".wgv", any case) among the files of a drop.
std::vector<CString> ShellStructureFiles(const std::vector<CString>& files);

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

    // Structure files dropped on the window open (each start is its own
    // process: no shell conversation).
    BOOL AcceptDroppedFiles();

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
    LRESULT OnOpenDropped(WPARAM wParam, LPARAM lParam);

    class CFileDrop : public CDropSite {
    public:
        CMainFrame* frame = nullptr;
        DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
        DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
        void OnDragLeave() override {}
        BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    };
    CFileDrop m_fileDrop;
    COleDropTarget m_dropTarget;
    std::vector<CString> m_dropped;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CToolBar m_wndSystemBar;
    DECLARE_MESSAGE_MAP()
};

// The menus 128, 129 and 251 as resources (part of the shell's module).
struct MenuTemplateItem;
MenuTemplateItem ShellMenu(UINT nID);
