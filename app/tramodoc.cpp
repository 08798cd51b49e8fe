/*
 * Holds a structure document's life: it creates, opens, saves and closes it, and hands its picture
 * to the report page. The document owns one system at a time, and a new one comes in through
 * TakeSystem or, when a file is opened, through a swap with a scratch document, so a failed read
 * leaves the present contents alone. The solver entry is kept apart from the system and its ProgID
 * is passed on to each system that arrives. The menu commands store choices for the picture, which
 * PictureStep later turns into layers of a recorded drawing.
 */
#include "app/tramodoc.h"

#include "app/settings/componentselectdlg.h"
#include "app/settings/onlinecalcdlg.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "com/client.h"
#include "dxf/dxfdc.h"
#include "dxf/geomodel.h"
#include "model/drawids.h"
#include "model/wgvarchive.h"
#include "model/wgvobject.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "pages/dragdxf.h"
#include "pages/inputupdate.h"
#include "pages/massketten.h"
#include "pages/outputobject.h"
#include "pages/pagelayout.h"
#include "storage/compoundfile.h"
#include "storage/olestreamfile.h"
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/frame.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

// POSIX leaves this declaration to the program; OnSendMail passes it on so that the mail program
// gets the same environment.
extern char** environ;

// Clients and the class registry find the document by these numbers, so they must stay as they
// are.
const CLSID CLSID_TramoDoc = {0xD49501B4, 0xD0CA, 0x11CF, {0xA3, 0x6B, 0x00, 0x00, 0xC0, 0xD2, 0x7E, 0x64}};
const IID IID_ITramo = {0xD49501B5, 0xD0CA, 0x11CF, {0xA3, 0x6B, 0x00, 0x00, 0xC0, 0xD2, 0x7E, 0x64}};

IMPLEMENT_DYNCREATE(CTramoDoc, CContextDoc)

BEGIN_MESSAGE_MAP(CTramoDoc, CContextDoc)
    ON_COMMAND(ID_PICTURE_PERBEAM_OFF, OnPerBeamOff)
    ON_COMMAND(ID_PICTURE_PERBEAM_ON, OnPerBeamOn)
    ON_UPDATE_COMMAND_UI(ID_PICTURE_PERBEAM_OFF, OnUpdatePerBeamOff)
    ON_UPDATE_COMMAND_UI(ID_PICTURE_PERBEAM_ON, OnUpdatePerBeamOn)
    ON_COMMAND(ID_PICTURE_WHOLESYSTEM, OnWholeSystem)
    ON_COMMAND(ID_PICTURE_CURRENTBEAM, OnCurrentBeam)
    ON_UPDATE_COMMAND_UI(ID_PICTURE_WHOLESYSTEM, OnUpdateWholeSystem)
    ON_UPDATE_COMMAND_UI(ID_PICTURE_CURRENTBEAM, OnUpdateCurrentBeam)
    ON_COMMAND(ID_PICTURE_TO_PAGE, OnPictureToPage)
    ON_COMMAND(ID_EXPORT_SRX, OnExportSrx)
    ON_COMMAND(ID_IMPORT_SRX, OnImportSrx)
    ON_COMMAND(ID_CHOOSE_SOLVER, OnChooseSolver)
    ON_COMMAND(ID_ONLINE_SETTINGS, OnOnlineSettings)
    ON_COMMAND(ID_OLD_LOADCASE, OnOldLoadCase)
    ON_COMMAND(ID_APP_CLEAR_OUTPUT, OnClearOutputCmd)
    ON_COMMAND(ID_NOTHING_34868, OnNothing)
    ON_COMMAND(ID_NOTHING_34940, OnNothing)
    ON_COMMAND(ID_NOTHING_34944, OnNothing)
    ON_COMMAND(ID_READ_OLD_LOADCASE, OnReadOldLoadCase)
    ON_COMMAND(ID_FILE_SEND_MAIL, OnSendMail)
END_MESSAGE_MAP()

namespace {

// The file-version archives of ".wgv" and ".srx" share the buffer size.
constexpr UINT kArchiveBuffer = 4096;

// The pens are shared by all model objects and not kept per document; each new document simply
// sets the same ones again.
void SetModelPens()
{
    CWgvObject::SetActivePen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)});
    CWgvObject::SetInactivePen(LOGPEN{PS_SOLID, {1, 0}, RGB(192, 192, 192)});
    CWgvObject::SetSelectedPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 255, 0)});
}

// Exchanges the pointers by way of a third list; the objects themselves are neither copied nor
// deleted, as RemoveAll just empties a CObList. With a = {1, 2} and b = {3}, held takes {1, 2}, a
// becomes {3} and b becomes {1, 2}.
void SwapLists(CObList& a, CObList& b)
{
    CObList held;
    held.AddTail(&a);
    a.RemoveAll();
    a.AddTail(&b);
    b.RemoveAll();
    b.AddTail(&held);
    held.RemoveAll();
}

} // namespace

// ---------------------------------------------------------------- life

CTramoDoc::CTramoDoc()
{
    EnableAutomation(this, GetDispTable());
    // The lock keeps the program running as long as this document exists. m_bLocked notes it, so
    // that the destructor releases just a lock that was taken.
    AfxOleLockApp();
    m_bLocked = true;
    m_pDefaultLayout = new CPageLayout(4, 1);
    SetModelPens();
}

// For the document OnOpenDocument reads into. It lives on the stack and so must not delete itself,
// and it takes no lock and offers no automation, since no client ever sees it.
CTramoDoc::CTramoDoc(Scratch) { m_bAutoDelete = FALSE; }

CTramoDoc::~CTramoDoc()
{
    m_pPictureDevice.reset();
    m_pPicture.reset();
    // Before DropSystem: the list asks the system which nodes it has taken over. With the system
    // gone first, nodes it had already dealt with would be deleted here again.
    DropVertexList();
    DropSystem();
    if (m_bLocked)
        AfxOleUnlockApp();
}

void CTramoDoc::DeleteContents()
{
    // The system stays until a new one replaces it: views draw it.
}

void CTramoDoc::DropSystem()
{
    if (!m_pSystem)
        return;
    // The solver is let go while the system's contents are still whole.
    m_pSystem->ResetSolver();
    m_pSystem->DeleteContents();
    delete m_pSystem;
    // Cleared so that a second call does nothing and DropVertexList does not ask a deleted system.
    m_pSystem = nullptr;
}

void CTramoDoc::DropVertexList()
{
    if (!m_pVertexList)
        return;
    // Nodes that a beam took belong to the system now.
    for (CWgvVertex* node : *m_pVertexList) {
        // Without a system no node can have been taken over, so the list deletes them all.
        if (!m_pSystem || !m_pSystem->GetNodeList().Find(node))
            delete node;
    }
    m_pVertexList.reset();
}

void CTramoDoc::AppendDefaultSolver()
{
    m_solverEntries.push_back(std::make_unique<CSolverEntry>(CSolverEntry{kDefaultSolverName, kDefaultSolverProgId}));
    // A plain pointer into the list. It stays good while the list grows, because each entry is
    // allocated on its own and just its owner moves.
    m_pCurrentSolver = m_solverEntries.back().get();
}

// Takes over the given system and deletes the old one along with the vertex list. The views hear
// of it last, when the new system is in place and has its solver; until then they still hold the
// old pointer and must not draw.
void CTramoDoc::TakeSystem(CWgvSystem* system)
{
    DropVertexList();
    DropSystem();
    m_pSystem = system;
    if (m_pCurrentSolver)
        m_pSystem->SetSolverProgId(m_pCurrentSolver->m_strProgId);
    UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, m_pSystem);
}

void CTramoDoc::Message(const CString& text) { AfxMessageBox(text, MB_ICONEXCLAMATION); }

// ---------------------------------------------------------------- framework

BOOL CTramoDoc::OnNewDocument()
{
    if (!CContextDoc::OnNewDocument())
        return FALSE;
    // Comes before TakeSystem, which passes the current entry's ProgID to the system.
    AppendDefaultSolver();
    TakeSystem(new CWgvSystem);
    UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CTramoDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    const CString path = lpszPathName ? lpszPathName : "";
    // Reports are turned away by the end of the name before the file is touched.
    if (path.GetLength() >= 3 && path.Right(3) == "wgr") {
        Message("Statische Berichte können nur über das statische System geöffnet werden.");
        return FALSE;
    }
    CStorageFile storage;
    bool converted = false;
    StgError err = storage.OpenDocument(path, converted);
    if (err != StgError::None) {
        CFileException fe(StgErrorToFileCause(err), -1, path);
        ReportSaveLoadException(path, &fe, FALSE, 0);
        return FALSE;
    }
    // Everything is read into this scratch document. Any error up to the swap ends with a message
    // and leaves the present system, pages and path untouched.
    CTramoDoc read{Scratch{}};
    try {
        std::unique_ptr<CStorage> root = storage.GetRoot();
        COleStreamFile file;
        CFileException fe;
        if (!root || !file.OpenStream(*root, CStorageFile::kContentsStream, &fe))
            AfxThrowFileException(fe.m_cause, -1, path);
        // With bNoFlushOnDelete the archive's destructor does not flush when an exception unwinds
        // it; the price is that Close has to be called by hand on the good path.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
        ar.m_pDocument = &read;
        read.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReportSaveLoadException(path, e, FALSE, 0);
        e->Delete();
        return FALSE;
    }
    // Whole: the contents change places; the old ones go with the scratch document.
    SwapContents(read);
    // After the swap the scratch document holds the old system and deletes it when this function
    // returns. The views are told of the new system further down, while the old one still exists.
    std::swap(m_pSystem, read.m_pSystem);
    // The nodes of the old list may sit in the old system.
    std::swap(m_pVertexList, read.m_pVertexList);
    SetModifiedFlag(FALSE);
    AppendDefaultSolver();
    if (m_pSystem) {
        // The swap goes past TakeSystem, so the views and the solver have to be served here.
        UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, m_pSystem);
        m_pSystem->SetSolverProgId(kDefaultSolverProgId);
    }
    return TRUE;
}

// Exchanges the pages and the other lists, but not the system and the vertex list, which
// OnOpenDocument swaps itself. The page pointer, the page count and the layouts belong to the
// pages and have to move together with them.
void CTramoDoc::SwapContents(CTramoDoc& other)
{
    SwapLists(m_pages, other.m_pages);
    std::swap(m_pActPage, other.m_pActPage);
    std::swap(m_nMaxPage, other.m_nMaxPage);
    SwapLists(m_loadedLayouts, other.m_loadedLayouts);
    std::swap(m_loadedLayoutSet, other.m_loadedLayoutSet);
    SwapLists(m_inputUpdates, other.m_inputUpdates);
    SwapLists(m_massKetten, other.m_massKetten);
    // Objects queued for the broker belong to the old pages.
    DropOutgoing(nullptr);
}

BOOL CTramoDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    const CString path = lpszPathName ? lpszPathName : "";
    CStorageFile storage;
    StgError err = storage.Create(path);
    if (err == StgError::None) {
        try {
            std::unique_ptr<CStorage> root = storage.GetRoot();
            COleStreamFile file;
            CFileException fe;
            if (!file.CreateStream(*root, CStorageFile::kContentsStream, &fe))
                AfxThrowFileException(fe.m_cause, -1, path);
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
            ar.m_pDocument = this;
            Serialize(ar);
            // Close writes out what is still buffered and may throw, so it stands inside the try
            // block and before the stream is closed.
            ar.Close();
            file.Close();
        } catch (CException* e) {
            storage.Close();
            ReportSaveLoadException(path, e, TRUE, 0);
            e->Delete();
            return FALSE;
        }
        // Reached when the whole document went through without an exception; a failure above
        // returns before anything is committed.
        err = storage.Commit();
    }
    if (err != StgError::None) {
        storage.Close();
        CFileException fe(StgErrorToFileCause(err), -1, path);
        ReportSaveLoadException(path, &fe, TRUE, 0);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Writing and reading go through the same parts in the same order: version, base class, system,
// then the two lists. A part added or moved on one side has to follow on the other, or the rest of
// the stream is misread.
void CTramoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The file has a place for the system in each case, so a document without one gets an
        // empty system to write.
        if (!m_pSystem)
            m_pSystem = new CWgvSystem;
        WgvWriteDocumentVersion(ar);
        CContextDoc::Serialize(ar);
        WgvSerializeSystem(ar, m_pSystem);
        m_inputUpdates.Serialize(ar);
        m_massKetten.Serialize(ar);
        return;
    }
    WgvReadDocumentVersion(ar);
    CContextDoc::Serialize(ar);
    WgvSerializeSystem(ar, m_pSystem);
    AfxReadObjectList(ar, m_inputUpdates, RUNTIME_CLASS(CInputUpdate));
    AfxReadObjectList(ar, m_massKetten, RUNTIME_CLASS(CMassKette));
}

void CTramoDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    // Calls CDocument directly and passes over CContextDoc.
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

void CTramoDoc::OnCloseDocument()
{
    // Closing can come back here through the report, the main window or the base class; the second
    // call then does nothing.
    if (m_bClosing)
        return;
    m_bClosing = true;
    // A report still bound to this document lets go of it first.
    if (CTramoReportLink* report = m_pReportLink) {
        // Cleared before the call, so that anything the report triggers no longer finds a link to
        // follow.
        m_pReportLink = nullptr;
        report->StructureClosing(this);
    }
    // SendMessage returns after the main window has handled it, so the window deals with the
    // closing while the document still exists.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_USER + 2, 0, 0);
    // A document that deletes itself must not be touched afterwards.
    const BOOL deletes = m_bAutoDelete;
    CContextDoc::OnCloseDocument();
    // A document that lives on may be closed again later, so the guard opens for it.
    if (!deletes)
        m_bClosing = false;
}

BOOL CTramoDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    // The report reads this document, so its window may not go first. Close on the automation side
    // refuses for the same reason, but without a message.
    if (IsReportOpen()) {
        Message("Bitte schliessen Sie zuerst den statischen Bericht.");
        return FALSE;
    }
    return CContextDoc::CanCloseFrame(pFrame);
}

void CTramoDoc::OnFinalRelease()
{
    // A document a client made and nobody shows goes with its last reference.
    if (m_bClientCreated && !GetFirstViewPosition() && !IsReportOpen())
        OnCloseDocument();
}

CCalcObject* CTramoDoc::GetContext() { return m_pSystem; }

void CTramoDoc::CalcAndUpdateResult()
{
    if (m_pSystem) {
        const int n = m_pSystem->GetSystemLoadCaseCount();
        // System load cases are chosen by number, from 1 up to and including the count.
        for (int i = 1; i <= n; ++i) {
            m_pSystem->InvalidateResults();
            m_pSystem->SetCurrentSystemLoadCase(i);
        }
    }
    DoFileSave();
}

void CTramoDoc::AddPart(CBauteil* part)
{
    if (part && m_pSystem)
        m_pSystem->AddPart(part);
}

// The first of equal names counts. The pointer belongs to m_solverEntries and must not be deleted
// by the caller.
CSolverEntry* CTramoDoc::FindSolverEntry(const CString& name)
{
    for (auto& e : m_solverEntries)
        if (e->m_strName == name)
            return e.get();
    return nullptr;
}

// ---------------------------------------------------------------- dialog work

BOOL CTramoDoc::ChooseSolver(const CString& name, REFCLSID clsid)
{
    // The entries and the system keep a ProgID, so the class id is translated first. A class
    // without one in the registry fails here and nothing is changed.
    CString progId;
    if (FAILED(ProgIDFromCLSID(clsid, progId)))
        return FALSE;
    return ChooseSolver(name, progId);
}

BOOL CTramoDoc::ChooseSolver(const CString& name, const CString& progId)
{
    CSolverEntry* entry = FindSolverEntry(name);
    if (!entry) {
        m_solverEntries.push_back(std::make_unique<CSolverEntry>(CSolverEntry{name, progId}));
        entry = m_solverEntries.back().get();
    }
    // Kept in the document as well as in the system, so that the choice carries over to the next
    // system that TakeSystem brings.
    m_pCurrentSolver = entry;
    if (m_pSystem)
        m_pSystem->SetSolverProgId(progId);
    return TRUE;
}

void CTramoDoc::OnChooseSolver()
{
    std::error_code ec;
    // The solvers are looked for next to the running program. If the link cannot be read, the path
    // is empty and the folder becomes the relative "Solver"; the error code overload keeps that
    // from throwing.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const CString folder = (program.parent_path() / "Solver").string().c_str();
    CComponentSelectDlg dlg("Auswahl des Berechnungsprogrammes", folder, kSolverKeyPath);
    if (dlg.DoModal() != IDOK)
        return;
    CLSID clsid;
    // ChooseSolver is not called when the class id could not be had, so clsid is never used unset.
    if (FAILED(dlg.GetComponentClsid(clsid)) || !ChooseSolver(dlg.GetComponentName(), clsid))
        Message("Das Berechnungsprogramm ist nicht registriert.");
}

void CTramoDoc::OnOnlineSettings()
{
    COnlineCalcDlg dlg;
    dlg.m_nMode = m_nOnlineMode;
    if (dlg.DoModal() == IDOK)
        SetOnlineMode(dlg.m_nMode);
}

void CTramoDoc::SetOnlineMode(int mode)
{
    // Modes run from 0 to 2; any other value is ignored and the old mode stays.
    if (mode >= 0 && mode <= 2)
        m_nOnlineMode = mode;
}

int CTramoDoc::DefineOldLoadCase()
{
    if (!m_pSystem)
        return 0;
    const int number = m_pSystem->AddSystemLoadCase(0);
    // The number AddSystemLoadCase returns counts here, not the 0 passed to it. Callers get it
    // back, or 0 when there is no system.
    m_pSystem->SetCurrentSystemLoadCase(number);
    return number;
}

// ---------------------------------------------------------------- structure files

BOOL CTramoDoc::ExportStructureFile(const CString& path)
{
    if (!m_pSystem)
        return FALSE;
    CAtomicFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe)) {
        Message("Konnte Datei nicht öffnen");
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
        WgvSerializeStructureFile(ar, *m_pSystem);
        ar.Close();
        // After the archive's Close, so that all buffered data is in the file before it is
        // committed. An exception before this point leads to Abort.
        file.Commit();
    } catch (CException* e) {
        file.Abort();
        CString msg;
        msg.Format("Die Strukturdatei „%s“ konnte nicht geschrieben werden.", path.GetString());
        // Read before e->Delete(), which ends the exception object.
        const CString detail = e->GetErrorText();
        if (!detail.IsEmpty())
            msg += "\n" + detail;
        e->Delete();
        Message(msg);
        return FALSE;
    }
    return TRUE;
}

BOOL CTramoDoc::ImportStructureFile(const CString& path)
{
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
        Message("Konnte Datei nicht öffnen");
        return FALSE;
    }
    // Read into a system of its own, which the unique_ptr deletes if the file is damaged; the
    // document keeps its present system then.
    auto system = std::make_unique<CWgvSystem>();
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
        WgvSerializeStructureFile(ar, *system);
        ar.Close();
    } catch (CException* e) {
        CString msg;
        msg.Format("Die Strukturdatei „%s“ ist beschädigt und wurde nicht gelesen.", path.GetString());
        const CString detail = e->GetErrorText();
        if (!detail.IsEmpty())
            msg += "\n" + detail;
        e->Delete();
        Message(msg);
        return FALSE;
    }
    file.Close();
    // Ownership passes to the document, and TakeSystem deletes the old system and sets the solver.
    TakeSystem(system.release());
    // The imported system is not in the document's own file yet, so closing has to ask about
    // saving.
    SetModifiedFlag();
    return TRUE;
}

void CTramoDoc::OnExportSrx()
{
    CFileDialog dlg(FALSE, "srx", nullptr, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, "Structure File (*.srx)|*.srx||",
                    AfxGetMainWnd());
    // The result can be dropped, since ExportStructureFile reports its failures itself; the import
    // does likewise.
    if (dlg.DoModal() == IDOK)
        ExportStructureFile(dlg.GetPathName());
}

void CTramoDoc::OnImportSrx()
{
    CFileDialog dlg(TRUE, "srx", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    "Structure File (*.srx)|*.srx||", AfxGetMainWnd());
    if (dlg.DoModal() == IDOK)
        ImportStructureFile(dlg.GetPathName());
}

// ---------------------------------------------------------------- commands

void CTramoDoc::OnPerBeamOff() { m_nPerBeam = 0; }
// While this is set, PictureKindCommand works on the per-beam slots and LayerCommand greys the
// layer entries.
void CTramoDoc::OnPerBeamOn() { m_nPerBeam = 1; }
void CTramoDoc::OnUpdatePerBeamOff(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nPerBeam == 0); }
void CTramoDoc::OnUpdatePerBeamOn(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nPerBeam != 0); }
// PictureStep translates this choice into the system's view mode; until then the system is not
// touched.
void CTramoDoc::OnWholeSystem() { m_nWholeSystem = 1; }
void CTramoDoc::OnCurrentBeam() { m_nWholeSystem = 0; }
void CTramoDoc::OnUpdateWholeSystem(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nWholeSystem != 0); }
void CTramoDoc::OnUpdateCurrentBeam(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nWholeSystem == 0); }
void CTramoDoc::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CTramoDoc::OnReadOldLoadCase()
{
    if (m_pSystem)
        (void)m_pSystem->GetCurrentSystemLoadCase();
}

void CTramoDoc::OnSendMail()
{
    const CString path = GetPathName();
    if (path.IsEmpty()) {
        Message("Bitte speichern Sie das System zuerst; versandt wird die gespeicherte Datei.");
        return;
    }
    // The arguments must be writable char pointers, hence a local copy of the path and arrays in
    // place of literals. No shell is involved, so blanks and special characters in the path need
    // no quoting.
    std::string file = path.str();
    char prog[] = "xdg-email";
    char attach[] = "--attach";
    char* argv[] = {prog, attach, file.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
        Message("Kein E-Mail-Programm gefunden: xdg-email ist nicht installiert.");
        return;
    }
    int status = 0;
    // Waits until xdg-email ends, which also clears away the child process. Some systems start the
    // child first and report a program that is not found by the exit status 127, so the message is
    // needed here a second time. Other statuses are passed over.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        Message("Kein E-Mail-Programm gefunden: xdg-email ist nicht installiert.");
}

// Handles two whole ranges of ids that have no entries in the message map; all else goes to the
// base class.
BOOL CTramoDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool kind = nID >= ID_PICTURE_KIND_FIRST && nID <= ID_PICTURE_KIND_LAST;
    const bool layer = nID >= ID_LAYER_FIRST && nID <= ID_LAYER_LAST;
    if ((kind || layer) && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)) {
        // With a handler info the framework just asks whether somebody would handle the command.
        // It must not be carried out then.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        auto* ui = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
        if (kind)
            PictureKindCommand(nID, nCode == CN_COMMAND, ui);
        else
            LayerCommand(nID, nCode == CN_COMMAND, ui);
        return TRUE;
    }
    return CContextDoc::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CTramoDoc::PictureKindCommand(UINT id, BOOL execute, CCmdUI* pCmdUI)
{
    const int kindId = static_cast<int>(id) - 4151;
    // In per-beam mode each command has its own slot, so several kinds can be on together.
    // Otherwise one slot holds the single chosen kind: choosing another replaces it, and choosing
    // the same one again sets it to 0.
    int& slot = m_nPerBeam ? m_perBeamKinds[id - ID_PICTURE_KIND_FIRST] : m_nPictureKind;
    if (execute) {
        if (m_nPerBeam)
            slot = slot ? 0 : kindId;
        else
            slot = slot == kindId ? 0 : kindId;
    } else if (pCmdUI)
        pCmdUI->SetCheck(slot == kindId);
}

void CTramoDoc::LayerCommand(UINT id, BOOL execute, CCmdUI* pCmdUI)
{
    // The system lines and nodes are always drawn; they have no layer.
    if (id < ID_LAYER_DIMENSIONS) {
        if (!execute && pCmdUI)
            pCmdUI->Enable(FALSE);
        return;
    }
    // Holds the id itself when the layer is on and 0 when it is off; PictureStep tests for
    // nonzero.
    int& layer = m_layers[id - ID_LAYER_DIMENSIONS];
    if (execute) {
        layer = layer ? 0 : static_cast<int>(id);
    } else if (pCmdUI) {
        pCmdUI->Enable(!m_nPerBeam);
        if (!m_nPerBeam)
            pCmdUI->SetCheck(layer != 0);
    }
}

void CTramoDoc::MakeSystemPicture()
{
    if (m_nPerBeam && m_pSystem) {
        const int n = m_pSystem->NoOfBeams();
        for (int i = 1; i <= n; ++i) {
            // Beams are chosen by number, counting from 1.
            m_pSystem->SelectBeam(i);
            PictureStep();
        }
        return;
    }
    PictureStep();
}

void CTramoDoc::PictureStep()
{
    if (!m_pSystem)
        return;
    m_pSystem->SetViewMode(m_nWholeSystem ? ID_VIEW_WHOLESYSTEM : ID_VIEW_CURRENTBEAM);
    if (m_nPerBeam)
        return;
    auto* recorder = new CDxfDC(100.0);
    {
        // The inner block ends the model before its recorder is handed on and deleted.
        CGeoModel model(recorder, 100.0);
        // Draws from the last layer id down to the first, and the chosen picture kind after all of
        // them. The same id names the layer in the recording and tells the system what to draw.
        for (UINT id = ID_LAYER_LAST; id >= ID_LAYER_DIMENSIONS; --id) {
            if (!m_layers[id - ID_LAYER_DIMENSIONS])
                continue;
            recorder->AddLayer(static_cast<int>(id));
            m_pSystem->Draw(&model, id);
        }
        if (m_nPictureKind) {
            recorder->AddLayer(m_nPictureKind);
            m_pSystem->Draw(&model, static_cast<UINT>(m_nPictureKind));
        }
    }
    AddObject(new CDragDxf(recorder));
    // The recorder ends here, so the page object must not rely on this pointer later.
    delete recorder;
}
