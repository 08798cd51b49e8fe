// The application object and the program's main loop.
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/resources.h"
#include "ui/wndimpl.h"
#include "com/bus.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <filesystem>

CWnd* AfxGetMainWndFallback();
void AfxSetMainWndFallback(CWnd* w);

namespace {
// Set by the CWinApp constructor and cleared by its destructor; null in programs without an
// application object.
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd()
{
    // The window may be destroyed while m_pMainWnd still points to its object, so the handle is
    // tested too. The object itself must still exist, because m_hWnd is read from it.
    if (g_app && g_app->m_pMainWnd && IsWindow(g_app->m_pMainWnd->m_hWnd))
        return g_app->m_pMainWnd;
    return AfxGetMainWndFallback();
}

LPCTSTR AfxGetAppName() { return g_app ? g_app->m_strAppName.GetString() : ""; }

BOOL AfxWalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // A message without a window skips the loop and counts as not handled. A handle without a CWnd
    // object ends the walk.
    for (HWND h = pMsg->hwnd; h;) {
        CWnd* w = CWnd::FromHandle(h);
        if (!w)
            break;
        if (w->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call, so the stop window itself still gets its turn. A null hWndStop
        // matches no window, and the walk then runs to the top-level window.
        if (h == hWndStop)
            break;
        CWnd* p = w->GetParent();
        // Owned top-level windows stop at themselves: their owner does not translate for them.
        if (!p || !(w->GetStyle() & WS_CHILD))
            break;
        h = p->m_hWnd;
    }
    return FALSE;
}

namespace {

// Calls of outside programs wait for the main loop (AfxPumpMessage), so that
// one arriving during a nested loop is answered after that loop.
void WakeForBusCalls() {}
// The comma expression registers both hooks during static initialisation; the constant merely
// gives it a place to run.
const bool g_busCallsByMainLoop =
    (ComSetBusCallWake(&WakeForBusCalls), ComSetBusApplicationMaker(&AfxEnsureQtApp), true);

// Marks the time spent waiting in GetMessage. The destructor resets the mark on every way out of
// the scope.
struct MainPumpScope {
    MainPumpScope() { AfxSetMainPump(true); }
    ~MainPumpScope() { AfxSetMainPump(false); }
};

} // namespace

BOOL AfxPumpMessage()
{
    MSG msg;
    BOOL more;
    {
        // The scope closes before anything is dispatched, so handlers, and the nested loops they
        // may start, run with the mark off.
        MainPumpScope scope;
        more = GetMessage(&msg, nullptr, 0, 0);
    }
    if (!more)
        return FALSE;
    // A WM_NULL without a window has no receiver, so with bus calls pending it serves as their
    // signal and is used up here.
    if (!msg.hwnd && msg.message == WM_NULL && ComPendingBusCalls() > 0) {
        ComRunBusCalls();
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    // Comes before TranslateMessage, so a key taken as a shortcut produces no character message as
    // well. Without an application object the plain walk is used.
    BOOL handled = app ? app->PreTranslateMessage(&msg) : AfxWalkPreTranslateTree(nullptr, &msg);
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

// ---- command line

void CCommandLineInfo::ParseParam(const char* p, BOOL bFlag, BOOL)
{
    CString s(p ? p : "");
    if (bFlag) {
        // Flags are compared without regard to case, and unknown ones are ignored. A later flag
        // overrides the command set by an earlier one.
        if (s.CompareNoCase("Embedding") == 0)
            m_bRunEmbedded = TRUE, m_bShowSplash = FALSE, m_nShellCommand = FileNothing;
        else if (s.CompareNoCase("Automation") == 0)
            m_bRunAutomated = TRUE, m_bShowSplash = FALSE, m_nShellCommand = FileNothing;
        else if (s.CompareNoCase("Unregister") == 0 || s.CompareNoCase("Unregserver") == 0)
            m_nShellCommand = AppUnregister, m_bShowSplash = FALSE;
        else if (s.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint, m_bShowSplash = FALSE;
        else if (s.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo, m_bShowSplash = FALSE;
        else if (s.CompareNoCase("dde") == 0)
            m_nShellCommand = FileDDE, m_bShowSplash = FALSE;
        return;
    }
    // The first plain parameter is the file. It turns only the default FileNew into FileOpen, so a
    // command chosen by an earlier flag stays: "/pt a.wgv hp" ends as FilePrintTo with file a.wgv
    // and printer hp. A second name counts only if FilePrintTo is already set.
    if (m_strFileName.IsEmpty()) {
        m_strFileName = s;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
        m_strPrinterName = s;
    }
}

// ---- recent files

CRecentFileList::CRecentFileList(UINT nStart, const char* section, const char* entryFormat, int nSize)
    : m_nStart(nStart), m_strSection(section), m_strEntryFormat(entryFormat), m_nSize(std::clamp(nSize, 0, 16))
{
    // The vector keeps m_nSize slots, 0 to 16 after clamping; empty strings mark the free ones.
    // Add and Remove pair each erase with one insertion to hold that length.
    m_names.assign(static_cast<size_t>(m_nSize), CString());
}

void CRecentFileList::Add(const char* pathName)
{
    if (!pathName || !*pathName || m_nSize == 0)
        return;
    // Copied first, since pathName may point into the entry erased below.
    CString p(pathName);
    auto it = std::find_if(m_names.begin(), m_names.end(), [&](const CString& s) { return s.CompareNoCase(p) == 0; });
    // A new name pushes out the last slot, a known one only moves: adding "C" to a, b, c gives C,
    // a, b. The early return for size 0 keeps end() - 1 valid.
    if (it == m_names.end())
        it = m_names.end() - 1;
    m_names.erase(it);
    m_names.insert(m_names.begin(), p);
}

void CRecentFileList::Remove(int i)
{
    if (i < 0 || i >= m_nSize)
        return;
    // Later names move up and an empty slot is added at the end, so the names stay together at the
    // front, as UpdateMenu needs.
    m_names.erase(m_names.begin() + i);
    m_names.push_back(CString());
}

void CRecentFileList::ReadList(const CProfileStore& store)
{
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // Entries are numbered from 1: with the format "File%d", slot 0 is File1. A missing entry
        // leaves its slot empty.
        entry.Format(m_strEntryFormat, i + 1);
        m_names[static_cast<size_t>(i)] = store.GetProfileString(m_strSection, entry, "");
    }
}

void CRecentFileList::WriteList(const CProfileStore& store) const
{
    // By the usual profile convention a null entry removes the whole section, so entries of a
    // formerly longer list do not survive.
    store.WriteProfileString(m_strSection, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        if (m_names[static_cast<size_t>(i)].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        store.WriteProfileString(m_strSection, entry, m_names[static_cast<size_t>(i)]);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI->m_pMenu;
    if (!menu)
        return;
    // Must be read on the first call, before a file name replaces the placeholder; it is needed
    // again when the list is empty.
    if (m_strOriginal.IsEmpty())
        menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    // Old entries out, then one item per name where the placeholder was.
    for (int i = 1; i < m_nSize; ++i)
        menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    int count = 0;
    for (int i = 0; i < m_nSize; ++i)
        if (!m_names[static_cast<size_t>(i)].IsEmpty())
            ++count;
    if (count == 0) {
        menu->ModifyMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, pCmdUI->m_nID, m_strOriginal);
        return;
    }
    // Uses count as an index limit, which relies on the names having no gaps. Slot i gets ID base
    // + i, from which OnOpenRecentFile works back to the slot, and a text such as "&1 doc.wgv".
    for (int i = 0; i < count; ++i) {
        std::string name = std::filesystem::path(m_names[static_cast<size_t>(i)].str()).filename().string();
        CString text;
        text.Format("&%d %s", i + 1, name.c_str());
        UINT id = pCmdUI->m_nID + static_cast<UINT>(i);
        if (i == 0)
            menu->ModifyMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING, id, text);
        else
            menu->InsertMenu(pCmdUI->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, text);
    }
    // Moves the caller's position to the last inserted item so that its update loop goes on behind
    // them: three names from index 5 end at 7. The item total has changed as well.
    pCmdUI->m_nIndex += static_cast<UINT>(count - 1);
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    // Marks the enabled state as settled, so the framework does not grey the entry for want of an
    // Enable call.
    pCmdUI->m_bEnableChanged = TRUE;
}

// ---- CWinApp

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    {WM_COMMAND, CN_COMMAND, ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, AfxSig_bw,
     AFX_SIGCAST(BOOL (ThisClass::*)(UINT), &ThisClass::OnOpenRecentFile)},
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // The name comes from the argument, else from the string resource, else from the literal.
    if (lpszAppName)
        m_strAppName = lpszAppName;
    else if (const CString* s = AfxFindString(AFX_IDS_APP_TITLE))
        m_strAppName = *s;
    else
        m_strAppName = "Tramelo";
    // Points into m_strAppName's buffer, so assigning that string later means setting this pointer
    // again.
    m_pszAppName = m_strAppName.GetString();
    m_profile.SetAppName(m_strAppName);
    AfxSetMessageBoxCaption(m_strAppName);
    g_app = this;
}

CWinApp::~CWinApp()
{
    // The application owns its templates. The list holds untyped pointers, so the cast is needed
    // for the destructor to run; GetNext moves on before the delete.
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    delete m_pRecentFileList;
    // A newer application object may have taken the place; it must stay registered.
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    // The list exists only after LoadStdProfileSettings with a size above 0.
    if (m_pRecentFileList)
        SaveStdProfileSettings();
    return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // TRUE asks for another idle call. Count 0 does the updates and returns TRUE, count 1 returns
    // FALSE, and Run then waits for a message.
    if (lCount <= 0) {
        // Toolbars and status panes follow the state of the commands.
        if (auto* f = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
            if (f->IsWindowVisible()) {
                f->UpdateControlBars();
                f->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
            }
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    CWnd* main = AfxGetMainWnd();
    // The main window is the last one asked. Without one, the walk is limited only by the
    // top-level window.
    if (AfxWalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg))
        return TRUE;
    // The main frame's accelerators also serve its children.
    if (main && pMsg->hwnd && CWnd::FromHandle(pMsg->hwnd) && main->IsChild(CWnd::FromHandle(pMsg->hwnd)))
        return FALSE;
    return FALSE;
}

int CWinApp::Run()
{
    LONG idle = 0;
    for (;;) {
        MSG msg;
        bool idling = true;
        // PM_NOREMOVE leaves a found message in the queue for AfxPumpMessage. Idle calls go on
        // until OnIdle declines or a message arrives.
        while (idling && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idle++))
                idling = false;
        }
        do {
            if (!AfxPumpMessage()) {
                m_nExitCode = static_cast<int>(msg.wParam);
                return ExitInstance();
            }
            // Painting and timers do not restart the idle count; otherwise an update that causes a
            // repaint would set off the next update, and so on.
            if (msg.message != WM_PAINT && msg.message != WM_TIMER)
                idle = 0;
        } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CDocument* match = nullptr;
        CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
        // Strictly greater, so of equally good templates the one added first wins. The matching
        // document is taken over together with its template.
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    // A document that is already open is not loaded again; the frame of its first view comes to
    // the front.
    if (open) {
        POSITION vp = open->GetFirstViewPosition();
        if (vp)
            if (CFrameWnd* f = open->GetNextView(vp)->GetParentFrame())
                f->ActivateFrame();
        return open;
    }
    // Reached with no templates, or when none rated the file above noAttempt.
    if (!best) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
        return nullptr;
    }
    return best->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    // Both pointers refer to buffers of member strings, so the string is assigned first. Call this
    // before LoadStdProfileSettings, which reads from the profile set up here.
    m_pszRegistryKey = m_strRegistryKey.GetString();
    m_pszProfileName = m_pszAppName;
    m_profile.SetRegistryRoot(m_strRegistryKey);
    m_profile.SetAppName(m_strAppName);
}

UINT CWinApp::GetProfileInt(LPCTSTR s, LPCTSTR e, int d) { return m_profile.GetProfileInt(s, e, d); }
BOOL CWinApp::WriteProfileInt(LPCTSTR s, LPCTSTR e, int v) { return m_profile.WriteProfileInt(s, e, v); }
CString CWinApp::GetProfileString(LPCTSTR s, LPCTSTR e, LPCTSTR d) { return m_profile.GetProfileString(s, e, d); }
BOOL CWinApp::WriteProfileString(LPCTSTR s, LPCTSTR e, LPCTSTR v) { return m_profile.WriteProfileString(s, e, v); }

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // A repeated call drops the old list without saving it. Size 0 leaves none, and
    // AddToRecentFileList then does nothing.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList(m_profile);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(m_profile);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Refusing duplicates matters because the destructor deletes each entry. The first template
    // added is also the one OnFileNew uses.
    if (pTemplate && !m_templateList.Find(pTemplate))
        m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

int CWinApp::GetOpenDocumentCount()
{
    int n = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        POSITION d = t->GetFirstDocPosition();
        while (d) {
            // Called only to advance the position; the document itself is not needed.
            t->GetNextDoc(d);
            ++n;
        }
    }
    return n;
}

BOOL CWinApp::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    // The first refusal ends the round: later templates are not asked, while documents saved
    // before it stay saved.
    while (pos)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    // Has no way to refuse, unlike SaveAllModified, so a caller who wants to ask about changes
    // must do that first.
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CWinApp::SetCommandLine(int argc, char** argv)
{
    m_args.clear();
    m_strCmdLine.Empty();
    // Skips argv[0], the program. The joined text has no quotes, so a name with blanks cannot be
    // split out of it again; m_args keeps the borders and is what ParseCommandLine reads.
    for (int i = 1; i < argc; ++i) {
        m_args.push_back(argv[i] ? argv[i] : "");
        if (i > 1)
            m_strCmdLine += " ";
        m_strCmdLine += argv[i] ? argv[i] : "";
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (size_t i = 0; i < m_args.size(); ++i) {
        const CString& a = m_args[i];
        // An absolute file name is no flag: "/X" is one only without a
        // further slash.
        bool flag = a.GetLength() > 1 && (a[0] == '-' || (a[0] == '/' && a.Find('/', 1) < 0));
        // Only one leading character is removed, so "--x" arrives as "-x". The last argument tells
        // ParseParam that no more follow.
        info.ParseParam(flag ? a.GetString() + 1 : a.GetString(), flag, i + 1 == m_args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew returns nothing, so success is read from what exists afterwards: a main window
        // or an open document. A program without templates passes as well.
        return AfxGetMainWnd() != nullptr || GetOpenDocumentCount() > 0 || m_templateList.IsEmpty();
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::AppUnregister:
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
    default:
        return TRUE;
    }
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF) { m_clrDialogBk = clrCtlBk; }

void CWinApp::DoWaitCursor(int nCode)
{
    extern void AfxBeginWaitCursorCount(int);
    // Only the sign counts: 5 becomes 1, -3 becomes -1 and 0 stays 0.
    AfxBeginWaitCursorCount(nCode > 0 ? 1 : nCode < 0 ? -1 : 0);
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
        return;
    }
    // The null name asks the first template for a new, empty document.
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString filter;
    CString defExt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CString name, ext;
        // A template lacking either string adds nothing to the filter. The name "Karten" with
        // ".wgv" adds "Karten|*.wgv|", and the first such template supplies the default extension,
        // without its dot: "wgv".
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt)) {
            filter += name + "|*" + ext + "|";
            if (defExt.IsEmpty())
                defExt = ext[0] == '.' ? ext.Mid(1) : ext;
        }
    }
    // The double bar ends the whole filter list.
    filter += "Alle Dateien (*.*)|*.*||";
    CFileDialog dlg(TRUE, defExt, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter,
                    AfxGetMainWnd());
    if (dlg.DoModal() == IDOK)
        OpenDocumentFile(dlg.GetPathName());
}

void CWinApp::OnAppExit()
{
    // WM_CLOSE lets the window run its own closing steps, so it may still stay open. Without a
    // window, the quit message ends Run directly.
    if (CWnd* w = AfxGetMainWnd())
        w->SendMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    int i = static_cast<int>(nID - ID_FILE_MRU_FIRST);
    // FALSE means not handled, for an ID beyond the list as well as for an empty slot.
    if (i < 0 || i >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[i].IsEmpty())
        return FALSE;
    // A copy, because opening may reorder the list and change the slot a reference would point to.
    CString path = (*m_pRecentFileList)[i];
    // A file that cannot be opened leaves the list; the command still counts as handled.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(i);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL AfxInstallQtTranslation(const char* language)
{
    // Comes first because installing a translator needs the Qt application object.
    AfxEnsureQtApp();
    // Qt does not take ownership, so the translator in use has to be kept alive here between
    // calls.
    static std::unique_ptr<QTranslator> installed;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + QString::fromUtf8(language ? language : "de");
    // Loaded before the old one is touched, so a missing translation leaves the present language
    // in place. A null language means "qtbase_de".
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return FALSE;
    // The old translator must be taken out of Qt before the assignment below destroys it.
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return TRUE;
}
