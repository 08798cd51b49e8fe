#pragma once
// The application object: initialisation, the main loop with idle updates,
// document templates, the per-user profile and the recent-file list.
#include "afx/coll.h"
#include "reg/profile.h"
#include "ui/docview.h"

class CDocTemplate;

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);
};

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* section, const char* entryFormat, int nSize);
    virtual ~CRecentFileList() = default;
    int GetSize() const { return m_nSize; }
    const CString& operator[](int i) const { return m_names[static_cast<size_t>(i)]; }
    virtual void Add(const char* pathName);
    virtual void Remove(int nIndex);
    void ReadList(const CProfileStore& store);
    void WriteList(const CProfileStore& store) const;
    // Replaces the placeholder item (ID_FILE_MRU_FILE1) and its followers by the names.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

    UINT m_nStart;
    CString m_strSection;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_names;
    CString m_strOriginal; // the placeholder text
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The main loop with idle processing; returns ExitInstance's value.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    // Base translation (window chain up from the target), then hooks.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);

    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    const CProfileStore& GetProfile() const { return m_profile; }

    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetOpenDocumentCount();
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void SetCommandLine(int argc, char** argv);

    void Enable3dControls() {}
    void Enable3dControlsStatic() {}
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));
    COLORREF GetDialogBkColor() const { return m_clrDialogBk; }
    HICON LoadIcon(UINT) const { return nullptr; }
    HCURSOR LoadStandardCursor(LPCTSTR) const { return nullptr; }
    void DoWaitCursor(int nCode);

    // Framework commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;
    CString m_strRegistryKey;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strCmdLine;
    std::vector<CString> m_args;
    CRecentFileList* m_pRecentFileList = nullptr;
    int m_nExitCode = 0;

protected:
    CProfileStore m_profile;
    CPtrList m_templateList;
    COLORREF m_clrDialogBk = RGB(192, 192, 192);
    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
// Qt's own texts (file and print dialogs) in the language ("de"); FALSE when
// its translation is not installed.
BOOL AfxInstallQtTranslation(const char* language = "de");
CWnd* AfxGetMainWnd();
// The main window where no application object names one (tools, tests).
void AfxSetMainWndFallback(CWnd* pWnd);
LPCTSTR AfxGetAppName();
// Walks from the message's window up to its top-level window (PreTranslateMessage of each).
BOOL AfxWalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
