#include "app/tramoapp.h"

#include "app/beams/beamres.h"
#include "app/beams/viewsheets.h"
#include "app/databases/dbresource.h"
#include "app/results/resultres.h"
#include "app/results/viewdialogs.h"
#include "app/settings/settingsres.h"
#include "app/startup.h"
#include "app/shell/aboutdlg.h"
#include "app/shell/desktopfiles.h"
#include "app/shell/guide.h"
#include "app/shell/mainframe.h"
#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "app/shell/startchoice.h"
#include "app/shell/tipdlg.h"
#include "app/shell/wgvframe.h"
#include "app/beams/systemelementview.h"
#include "app/databases/propappdb.h"
#include "app/loads/tree/loadtreeview.h"
#include "app/results/charttreeview.h"
#include "app/settings/componentselectdlg.h"
#include "app/systemclass.h"
#include "app/tools/edittools.h"
#include "app/loads/loadids.h"
#include "app/loads/viewdialogs.h"
#include "app/report/reportdoc.h"
#include "app/report/reportviews.h"
#include "app/tramodoc.h"
#include "app/trees/treebaseview.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/tools/beams/valuecorrectiondlg.h"
#include "app/view/viewresources.h"
#include "app/view/wgvview.h"
#include "com/bus.h"
#include "com/client.h"
#include "model/automation.h"
#include "model/wgvsystem.h"
#include "pages/inputview.h"
#include "report/reportres.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/dialog.h"
#include "ui/resources.h"

#include <QImage>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

void TramoRegisterResources()
{
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "tramelo";
    module.strings[129] = "\nTram\nTramelo Document\nWGV-Dateien (*.wgv)\n.wgv\nTramelo.Document\nTramelo Document";
    module.strings[128] = "Tramelo";
    module.bitmaps[IDB_TREE_STATES] = TreeStateBitmap();
    AfxRegisterResourceModule(&module);
    BeamsRegisterResources();
    DatabasesRegisterResources();
    ResultsRegisterResources();
    SettingsRegisterResources();
    LoadsRegisterResources();
    BeamToolsRegisterResources();
    EditToolsRegister();
    WgvRegisterViewResources();
    ReportRegisterResources();
    ShellRegisterResources();
    TramoRegisterReportResources();
}

namespace {
CTramoApp* g_app = nullptr;

CString RunningProgram()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? CString("tramelo") : CString(p.string().c_str());
}

bool HasArgument(const std::vector<CString>& args, const char* what)
{
    for (const CString& a : args)
        if (a.CompareNoCase(what) == 0)
            return true;
    return false;
}
} // namespace

BEGIN_MESSAGE_MAP(CTramoApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_SYSTEM_WIZARD, OnSystemWizard)
    ON_COMMAND(ID_STATIC_REPORT_NEW, OnStaticReport)
    ON_COMMAND(ID_STATIC_REPORT, OnStaticReport)
    ON_COMMAND(ID_GENERAL_SETTINGS, OnGeneralSettings)
    ON_COMMAND(ID_TIP_OF_THE_DAY, OnTipOfTheDay)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_SHOW_GUIDE, OnShowGuide)
    ON_COMMAND(ID_SET_BROWSER, OnSetBrowser)
END_MESSAGE_MAP()

CTramoApp::CTramoApp() : CWinApp("tramelo") { g_app = this; }

CTramoApp::~CTramoApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CTramoApp::InitInstance()
{
    // The component layer needs its registry folder.
    if (FAILED(OleInitialize(nullptr))) {
        // A hidden start has nobody to see a box.
        if (HasArgument(m_args, "/Automation") || HasArgument(m_args, "-Automation") ||
            HasArgument(m_args, "--automation") || HasArgument(m_args, "/Embedding") ||
            HasArgument(m_args, "-Embedding"))
            std::fprintf(stderr, "OO: Ohne Ole\n");
        else
            AfxMessageBox("OO: Ohne Ole");
        return FALSE;
    }
    AfxInstallQtTranslation("de");
    SetRegistryKey("Halcor Suite");
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (HasArgument(m_args, "--automation")) {
        cmdInfo.m_bRunAutomated = TRUE;
        cmdInfo.m_bShowSplash = FALSE;
        if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew)
            cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    }
    m_bAutomation = cmdInfo.m_bRunAutomated || cmdInfo.m_bRunEmbedded;
    TrameloInstallMessageSinks(m_bAutomation ? TrameloStart::hidden : TrameloStart::window);
    CSplashWnd::EnableSplashScreen(!m_bAutomation && cmdInfo.m_bShowSplash);
    if (m_bAutomation) {
        // A hidden server has nobody to answer boxes, and waits for its clients.
        AfxSetNoUserInterface(true);
        AfxSetHeadless(false);
        AfxOleSetUserCtrl(FALSE);
    }
    AfxOleSetLastUnlockHandler([] {
        if (g_app)
            g_app->EndWhenUnused();
    });
    // Also when clients left the bus without releasing their objects.
    ComSetBusLastObjectHandler([] {
        if (g_app)
            g_app->EndWhenUnused();
    });

    SetDialogBkColor();
    LoadStdProfileSettings(4);
    LoadBrowserPath();
    Enable3dControls();
    TramoRegisterResources();
    ResultsInstallViewDialogs();
    LoadsConnectView();
    BeamsConnectView();
    WgvConnectValueCorrection();

    CWgvFrame::s_pLoadTreeClass = RUNTIME_CLASS(CLoadTreeView);
    CWgvFrame::s_pResultTreeClass = RUNTIME_CLASS(CChartTreeView);
    CWgvFrame::s_pBeamListClass = RUNTIME_CLASS(CSystemElementView);
    m_pStructureTemplate =
        new CMultiDocTemplate(IDR_TRAMOTYPE, RUNTIME_CLASS(CTramoDoc), RUNTIME_CLASS(CWgvFrame), RUNTIME_CLASS(CWgvView));
    AddDocTemplate(m_pStructureTemplate);
    m_server.ConnectTemplate(CLSID_TramoDoc, m_pStructureTemplate, TRUE);
    // A client's document has no frame until it asks for one (Show).
    m_server.m_createDocument = [this](CDocTemplate* t) -> CDocument* {
        m_bServed = TRUE;
        CDocument* doc = t->CreateNewDocument();
        if (!doc)
            return nullptr;
        if (!doc->OnNewDocument()) {
            t->RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
        t->SetDefaultTitle(doc);
        if (auto* tramo = dynamic_cast<CTramoDoc*>(doc))
            tramo->SetClientCreated(TRUE);
        return doc;
    };
    // No string resource 251: no "new" entry, no filter, no file type.
    m_pReportTemplate =
        new CMultiDocTemplate(IDR_REPORTTYPE, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CReportFrame),
                              RUNTIME_CLASS(CReportView));
    AddDocTemplate(m_pReportTemplate);

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->InitializeMenu(static_cast<CMultiDocTemplate*>(m_pStructureTemplate), IDR_TRAMOTYPE, IDR_MAINFRAME,
                          IDR_MAINFRAME);
    frame->InitializeMenu(static_cast<CMultiDocTemplate*>(m_pReportTemplate), IDR_REPORTTYPE, IDR_REPORTTYPE,
                          IDR_REPORTTYPE);
    // Files dropped on the window open; each start is its own process, so
    // there is no shell conversation to enable.
    frame->AcceptDroppedFiles();

    if (m_strProgramPath.IsEmpty())
        m_strProgramPath = RunningProgram();
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        CString message;
        if (!ShellUnregisterProgram(&message))
            std::fprintf(stderr, "%s\n", message.GetString());
        m_bUnregistered = TRUE;
        return FALSE;
    }
    if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileNew && cmdInfo.m_nShellCommand != CCommandLineInfo::FileDDE &&
        !ProcessShellCommand(cmdInfo))
        return FALSE;

    if (!UpdateRegistration())
        return FALSE;
    // Served once the registry names this program and the event loop exists;
    // another running program keeps the bus names it owns.
    if (FAILED(m_server.Register()) || FAILED(TramoRegisterSystemClass(&m_dwSystemCookie, nullptr)))
        return FALSE;

    if (m_bAutomation) {
        if (m_bNeedsBus && !ComBusIsServing()) {
            std::fprintf(stderr, "Tramelo: Ohne Sitzungsbus erreicht kein Client den verborgenen Server; "
                                 "das Programm wird beendet.\n");
            return FALSE;
        }
        // Nobody came within a minute: the server goes.
        SetTimer(frame->m_hWnd, 1, m_nIdleEndMs, &CTramoApp::IdleTimer);
        return TRUE;
    }

    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    CCommandLineInfo again;
    ParseCommandLine(again);
    if (again.m_bShowSplash && !HasArgument(m_args, "--automation"))
        ShellShowTipAtStartup(frame);
    ShowStartChoice();
    MaximizeActiveChild();
    return TRUE;
}

BOOL CTramoApp::UpdateRegistration()
{
    CString message;
    if (!m_server.UpdateRegistry("Tramelo.Document", "Tramelo Document", m_strProgramPath)) {
        std::fprintf(stderr, "Tramelo.Document: die Registrierung ist fehlgeschlagen.\n");
        return FALSE;
    }
    if (FAILED(ComRegisterLocalServer(CLSID_WgvSystem, "Kovalin.System", "Kovalin.System", m_strProgramPath,
                                      &message))) {
        std::fprintf(stderr, "%s\n", message.GetString());
        return FALSE;
    }
    // The desktop is a convenience: a failure there never stops the program.
    if (m_strProgramPath.GetLength() > 0 && m_strProgramPath[0] == '/' && !ShellRegisterDesktop(m_strProgramPath, &message))
        std::fprintf(stderr, "%s\n", message.GetString());
    return TRUE;
}

BOOL CTramoApp::PreTranslateMessage(MSG* pMsg)
{
    const BOOL result = CWinApp::PreTranslateMessage(pMsg);
    CSplashWnd::PreTranslateAppMessage(pMsg);
    return result;
}

void CTramoApp::IdleTimer(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hWnd, id);
    if (g_app)
        g_app->EndWhenUnused();
}

void CTramoApp::EndWhenUnused()
{
    if (!m_bAutomation)
        return;
    // Every document and system object holds a lock.
    if (AfxOleGetLockCount() > 0 || ComBusObjectCount() > 0)
        return;
    if (m_pMainWnd && m_pMainWnd->IsWindowVisible())
        return;
    PostQuitMessage(0);
}

int CTramoApp::ExitInstance()
{
    CloseReports();
    m_server.Revoke();
    if (m_dwSystemCookie)
        TramoRevokeSystemClass(m_dwSystemCookie);
    m_dwSystemCookie = 0;
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}

void CTramoApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    // Report documents never enter the list (exact comparison).
    const CString path = lpszPathName ? lpszPathName : "";
    if (path.GetLength() >= 3 && path.Right(3) == "wgr")
        return;
    CWinApp::AddToRecentFileList(lpszPathName);
}

// ---- commands

void CTramoApp::MaximizeChild(CMDIChildWnd* pChild)
{
    if (!pChild)
        return;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    BOOL maximized = FALSE;
    if (frame && frame->MDIGetActive(&maximized) == pChild && maximized)
        return;
    if (frame)
        frame->MDIMaximize(pChild);
}

void CTramoApp::MaximizeActiveChild()
{
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd))
        MaximizeChild(frame->MDIGetActive());
}

void CTramoApp::OnFileNew()
{
    CWinApp::OnFileNew();
    MaximizeActiveChild();
}

void CTramoApp::OnFileOpen()
{
    CWinApp::OnFileOpen();
    MaximizeActiveChild();
}

void CTramoApp::LoadBrowserPath() { m_strBrowserPath = GetProfileString("Browser", "HTML", ""); }

void CTramoApp::ShowStartChoice()
{
    if (GetProfileInt("Settings", "StartWizard", 0) == 0)
        return;
    CStartChoiceDlg dlg(m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    switch (dlg.m_nChoice) {
    case CStartChoiceDlg::WizardChoice:
        OnSystemWizard();
        break;
    case CStartChoiceDlg::NewChoice:
        OnFileNew();
        break;
    case CStartChoiceDlg::OpenChoice:
        OnFileOpen();
        break;
    default:
        break;
    }
    if (dlg.m_bDontShowAgain)
        WriteProfileInt("Settings", "StartWizard", 0);
}

CTramoDoc* CTramoApp::ActiveStructureDoc()
{
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    return dynamic_cast<CTramoDoc*>(doc);
}

void CTramoApp::OnSystemWizard()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
        return;
    }
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
    CTramoDoc* doc = ActiveStructureDoc();
    if (!doc)
        return;
    CComponentSelectDlg dlg("Auswahl von System Assistenten", ShellProgramFolder(), kSystemWizardKey);
    if (dlg.DoModal() == IDOK) {
        CLSID clsid{};
        IDispatch* wizard = nullptr;
        HRESULT hr = dlg.GetComponentClsid(clsid);
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&wizard));
        if (FAILED(hr) || !wizard) {
            AfxMessageBox("ging nicht");
        } else {
            // A wizard that fails still leaves the document told and the wizard released.
            VARIANT arg;
            VariantInit(&arg);
            arg.vt = VT_DISPATCH;
            arg.pdispVal = doc->GetIDispatch(FALSE);
            DISPPARAMS params{&arg, nullptr, 1, 0};
            HRESULT call = E_FAIL;
            try {
                call = wizard->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            } catch (...) {
                call = E_UNEXPECTED;
            }
            if (FAILED(call))
                AfxMessageBox("ging nicht");
            doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, doc->GetSystem());
            wizard->Release();
        }
    }
    MaximizeActiveChild();
}

void CTramoApp::OnStaticReport()
{
    if (!GetFirstDocTemplatePosition()) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
        return;
    }
    CTramoDoc* doc = ActiveStructureDoc();
    if (!doc || !m_pReportTemplate)
        return;
    // The report lies beside the structure file: without one it has no place.
    if (doc->GetPathName().GetLength() <= 3) {
        AfxMessageBox("Bitte speichern Sie das System zuerst.", MB_ICONINFORMATION);
        return;
    }
    TramoOpenReport(m_pReportTemplate, doc);
}

BOOL CTramoApp::SaveAllModified()
{
    // Reports go first, saved as closing their windows saves them: they
    // hold their structure documents.
    CloseReports();
    return CWinApp::SaveAllModified();
}

void CTramoApp::CloseReports()
{
    if (!m_pReportTemplate)
        return;
    std::vector<CDocument*> reports;
    for (POSITION pos = m_pReportTemplate->GetFirstDocPosition(); pos;)
        reports.push_back(m_pReportTemplate->GetNextDoc(pos));
    for (CDocument* report : reports) {
        POSITION v = report->GetFirstViewPosition();
        CView* view = v ? report->GetNextView(v) : nullptr;
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (frame && !report->CanCloseFrame(frame))
            continue;
        report->OnCloseDocument();
    }
}

void CTramoApp::OnGeneralSettings()
{
    CPropertySheet sheet("Allgemeine Einstellungen", m_pMainWnd);
    CPropAppDB page;
    sheet.AddPage(&page);
    sheet.DoModal();
}

void CTramoApp::OnTipOfTheDay()
{
    CTipOfDayDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CTramoApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CTramoApp::OnShowGuide()
{
    if (m_launchProgram)
        ShellShowGuideCommand(m_strBrowserPath, m_launchProgram);
    else
        ShellShowGuideCommand(m_strBrowserPath);
}

void CTramoApp::OnSetBrowser() { ShellChooseBrowser(m_strBrowserPath, m_pMainWnd); }
