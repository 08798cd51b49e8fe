#pragma once
// The application object. Every start serves "Tramelo.Document" and
// "Kovalin.System" (on the session bus too, unless another running program
// has them) and keeps the class registry entries, the bus service files and
// the desktop files up to date. A plain start shows the main window, the
// splash and the tip of the day; /Automation, --automation and /Embedding
// start hidden for a client and end when the last client let go, or a
// minute after the start when no client ever came; /Unregister removes the
// registration and ends.
#include "ui/app.h"
#include "ui/oleauto.h"

#include <functional>

class CMDIChildWnd;
class CTramoDoc;

constexpr UINT ID_SYSTEM_WIZARD = 34942;
constexpr UINT ID_STATIC_REPORT_NEW = 40046;
constexpr UINT ID_STATIC_REPORT = 40047;
constexpr UINT ID_GENERAL_SETTINGS = 40052;
constexpr UINT ID_TIP_OF_THE_DAY = 40036;
constexpr UINT ID_SHOW_GUIDE = 34927;
constexpr UINT ID_SET_BROWSER = 34928;

// Where the system wizards are registered (machine-wide).
constexpr const char* kSystemWizardKey = "SOFTWARE\\Halcor Suite\\Tramelo\\Components\\System Wizard";

class CTramoApp : public CWinApp {
public:
    CTramoApp();
    ~CTramoApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void AddToRecentFileList(LPCTSTR lpszPathName) override;
    BOOL SaveAllModified() override;
    // Closes (and saves) the report documents, before their structure documents.
    void CloseReports();

    BOOL IsAutomationStart() const { return m_bAutomation; }
    // Whether the start removed the registration (and so ended at once).
    BOOL IsUnregisterStart() const { return m_bUnregistered; }
    CDocTemplate* GetStructureTemplate() const { return m_pStructureTemplate; }
    CDocTemplate* GetReportTemplate() const { return m_pReportTemplate; }
    COleTemplateServer& GetTemplateServer() { return m_server; }
    // The program file named in the class registry; the running one by default.
    CString m_strProgramPath;
    // The HTML browser program ("Browser"/"HTML").
    CString m_strBrowserPath;
    // How the online guide starts the browser (tests put in their own).
    std::function<bool(const std::vector<std::string>&)> m_launchProgram;

    // A hidden start ends without a session bus; tests that serve only in
    // their own process turn this off.
    BOOL m_bNeedsBus = TRUE;

    // How long a server without clients waits before it ends.
    UINT m_nIdleEndMs = 60000;

    // ---- application commands
    void OnFileNew();
    void OnFileOpen();
    void OnSystemWizard();
    void OnStaticReport();
    void OnGeneralSettings();
    void OnTipOfTheDay();
    void OnAppAbout();
    void OnShowGuide();
    void OnSetBrowser();
    void OnDisabled(CCmdUI* pCmdUI);

    // Asks the MDI client to maximise the child unless it is maximised.
    void MaximizeChild(CMDIChildWnd* pChild);
    void MaximizeActiveChild();
    void LoadBrowserPath();
    // The start choice of "Settings"/"StartWizard".
    void ShowStartChoice();

protected:
    // Ends a hidden server that serves nobody.
    void EndWhenUnused();
    static void IdleTimer(HWND, UINT, UINT_PTR, DWORD);
    // The class registry entries, bus service files and desktop files.
    BOOL UpdateRegistration();
    // The active frame's structure document, if the active document is one.
    CTramoDoc* ActiveStructureDoc();

    COleTemplateServer m_server;
    CDocTemplate* m_pStructureTemplate = nullptr;
    CDocTemplate* m_pReportTemplate = nullptr;
    DWORD m_dwSystemCookie = 0;
    BOOL m_bAutomation = FALSE;
    BOOL m_bServed = FALSE;
    BOOL m_bUnregistered = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The structure document template (129) with its strings: string 129.
void TramoRegisterResources();
