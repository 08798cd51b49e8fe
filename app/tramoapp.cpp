#include "app/tramoapp.h"

#include "app/beams/beamres.h"
#include "app/databases/dbresource.h"
#include "app/results/resultres.h"
#include "app/results/viewdialogs.h"
#include "app/settings/settingsres.h"
#include "app/startup.h"
#include "app/systemclass.h"
#include "app/tools/edittools.h"
#include "app/loads/loadids.h"
#include "app/loads/viewdialogs.h"
#include "app/tramodoc.h"
#include "app/trees/treebaseview.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/tools/beams/valuecorrectiondlg.h"
#include "app/view/viewresources.h"
#include "app/view/wgvview.h"
#include "com/bus.h"
#include "com/client.h"
#include "model/automation.h"
#include "pages/inputview.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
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
}

namespace {
CTramoApp* g_app = nullptr;

CString RunningProgram()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? CString("tramelo") : CString(p.string().c_str());
}
} // namespace

CTramoApp::CTramoApp() : CWinApp("tramelo") { g_app = this; }

CTramoApp::~CTramoApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CTramoApp::InitInstance()
{
    if (FAILED(OleInitialize(nullptr))) {
        AfxMessageBox("OO: Ohne Ole");
        return FALSE;
    }
    SetRegistryKey("Halcor Suite");
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    for (const CString& a : m_args)
        if (a.CompareNoCase("--automation") == 0)
            cmdInfo.m_bRunAutomated = TRUE;
    m_bAutomation = cmdInfo.m_bRunAutomated || cmdInfo.m_bRunEmbedded;
    TrameloInstallMessageSinks(m_bAutomation ? TrameloStart::hidden : TrameloStart::window);
    if (!m_bAutomation) {
        std::fprintf(stderr, "Tramelo läuft in dieser Fassung nur als verborgener Automatisierungsserver "
                             "(Aufruf mit /Automation); das Programm wird beendet.\n");
        return FALSE;
    }
    // A hidden server has nobody to answer boxes, and waits for its clients.
    AfxSetNoUserInterface(true);
    AfxSetHeadless(false);
    AfxOleSetUserCtrl(FALSE);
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
    TramoRegisterResources();
    ResultsInstallViewDialogs();
    LoadsConnectView();
    WgvConnectValueCorrection();

    m_pStructureTemplate =
        new CMultiDocTemplate(129, RUNTIME_CLASS(CTramoDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CWgvView));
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
    auto* frame = new CMDIFrameWnd;
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;

    if (m_strProgramPath.IsEmpty())
        m_strProgramPath = RunningProgram();
    if (!m_server.UpdateRegistry("Tramelo.Document", "Tramelo Document", m_strProgramPath))
        return FALSE;
    if (FAILED(TramoRegisterSystemClass(&m_dwSystemCookie, m_strProgramPath)))
        return FALSE;

    // Served once the registry names this program and the event loop exists.
    if (FAILED(m_server.Register()))
        return FALSE;

    // Nobody came within a minute: the server goes.
    SetTimer(frame->m_hWnd, 1, m_nIdleEndMs, &CTramoApp::IdleTimer);
    return TRUE;
}

void CTramoApp::IdleTimer(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hWnd, id);
    if (g_app)
        g_app->EndWhenUnused();
}

void CTramoApp::EndWhenUnused()
{
    // Every document and system object holds a lock.
    if (AfxOleGetLockCount() > 0 || ComBusObjectCount() > 0)
        return;
    if (m_pMainWnd && m_pMainWnd->IsWindowVisible())
        return;
    PostQuitMessage(0);
}

int CTramoApp::ExitInstance()
{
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
