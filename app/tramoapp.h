#pragma once
// The application object. Until the editor's windows exist it runs only as
// a hidden automation server (/Automation or --automation): a hidden MDI
// frame as main window, the structure document template served as
// "Tramelo.Document" and the system object "Kovalin.System". It ends when
// its last document and lock are gone, or a minute after the start when no
// client ever came.
#include "ui/app.h"
#include "ui/oleauto.h"

class CTramoApp : public CWinApp {
public:
    CTramoApp();
    ~CTramoApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    void AddToRecentFileList(LPCTSTR lpszPathName) override;

    BOOL IsAutomationStart() const { return m_bAutomation; }
    CDocTemplate* GetStructureTemplate() const { return m_pStructureTemplate; }
    COleTemplateServer& GetTemplateServer() { return m_server; }
    // The program file named in the class registry; the running one by default.
    CString m_strProgramPath;

    // How long a server without clients waits before it ends.
    UINT m_nIdleEndMs = 60000;

protected:
    // Ends a hidden server that serves nobody.
    void EndWhenUnused();
    static void IdleTimer(HWND, UINT, UINT_PTR, DWORD);

    COleTemplateServer m_server;
    CDocTemplate* m_pStructureTemplate = nullptr;
    DWORD m_dwSystemCookie = 0;
    BOOL m_bAutomation = FALSE;
    BOOL m_bServed = FALSE;
};

// The structure document template (129) with its strings: string 129.
void TramoRegisterResources();
