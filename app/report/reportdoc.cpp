// The report document: positions of the report library, their ".wgr" record,
// generation and navigation.
#include "app/report/reportdoc.h"

#include "model/wgvsystem.h"
#include "report/reportelement.h"
#include "report/reportpath.h"
#include "report/reportpos.h"

#include "ui/commctrl.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/resources.h"

#include <filesystem>

IMPLEMENT_DYNCREATE(CReportDoc, CDocument)

BEGIN_MESSAGE_MAP(CReportDoc, CDocument)
    ON_COMMAND(ID_REPORT_GENERATE, OnGenerate)
    ON_COMMAND(ID_REPORT_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

CReportDoc::CReportDoc() = default;

CReportDoc::~CReportDoc()
{
    // Cleared only while the link still points here: a report that has since taken it over keeps
    // it.
    if (m_pStructure && m_pStructure->GetReportLink() == this)
        m_pStructure->SetReportLink(nullptr);
    DeleteContents();
}

void CReportDoc::DeleteContents()
{
    for (CReportFile* pos : m_positions)
        delete pos;
    m_positions.clear();
}

void CReportDoc::RemovePosition(CReportFile* pPos)
{
    // A pointer that is not in the list is neither erased nor freed. The erase invalidates the
    // iterator, so the method returns straight after it.
    for (auto it = m_positions.begin(); it != m_positions.end(); ++it)
        if (*it == pPos) {
            m_positions.erase(it);
            delete pPos;
            return;
        }
}

// ---- the record

void CReportDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Reading below expects this same order: version, spare, directory, count, positions. The
        // version written is the constant 1, not m_nVersion.
        ar << 1 << m_strSpare << m_strDirectory;
        ar.WriteCount(m_positions.size());
        for (CReportFile* pos : m_positions)
            ar.WriteObject(pos);
        return;
    }
    int version = 0;
    CString spare, directory;
    ar >> version >> spare >> directory;
    // A ".wgr" comes from outside: only positions, and nothing half-built.
    std::vector<CReportFile*> read;
    // Positions are gathered in a local list first. If the archive throws midway, those already
    // read are freed and the document keeps its old positions and fields.
    try {
        const DWORD_PTR n = ar.ReadCount();
        for (DWORD_PTR i = 0; i < n; ++i)
            read.push_back(static_cast<CReportFile*>(ar.ReadOwnedObject(RUNTIME_CLASS(CReportPos))));
    } catch (...) {
        for (CReportFile* pos : read)
            delete pos;
        throw;
    }
    DeleteContents();
    m_nVersion = version;
    m_strSpare = spare;
    m_strDirectory = directory;
    // Null entries are dropped here, because the loops over m_positions call through the pointers
    // unchecked.
    for (CReportFile* pos : read)
        if (pos)
            m_positions.push_back(pos);
}

// ---- binding

BOOL CReportDoc::AddPosition(const CString& structurePath, const CString&, LPDISPATCH pDispatch)
{
    // The last three characters are taken for the extension, so a path this short has no name in
    // front of it. The reference in pDispatch is already ours and is released on this way out too.
    if (structurePath.GetLength() <= 3) {
        if (pDispatch)
            pDispatch->Release();
        return FALSE;
    }
    if (m_pStructure) {
        m_pStructure->SetReportOpen(TRUE);
        m_pStructure->SetReportLink(this);
    }
    const CString folder = ReportFolderOf(structurePath);
    if (m_positions.empty()) {
        // With "hall.abc", Left(8 - 3) gives "hall." and the report becomes "hall.wgr" in the same
        // folder.
        const CString reportPath = structurePath.Left(structurePath.GetLength() - 3) + "wgr";
        SetPathName(reportPath, FALSE);
        SetTitle(ReportFileNameOf(reportPath));
        m_strDirectory = folder;
        RenumberStructure();
        auto* pos = new CReportPosTramelo(structurePath);
        pos->AttachPosition(pDispatch);
        pos->InitPosition(m_strDirectory);
        m_positions.push_back(pos);
        // From here Navigate shows the placeholder until the flag is cleared.
        SetModifiedFlag(TRUE);
    } else {
        // The report and its structure may have moved since it was stored.
        m_strDirectory = folder;
        // Only a CReportPosTramelo can take the interface over. With another class at the front,
        // the reference is released below instead.
        if (auto* pos = dynamic_cast<CReportPosTramelo*>(m_positions.front())) {
            pos->AttachPosition(pDispatch);
            pos->Rebind(structurePath, m_strDirectory);
        } else if (pDispatch) {
            pDispatch->Release();
        }
    }
    UpdateAllViews(nullptr, HINT_REPORT_REBUILD);
    return TRUE;
}

// Lets go of the interfaces into the structure document; the positions themselves stay in the
// list.
void CReportDoc::ReleaseDrivers()
{
    for (CReportFile* f : m_positions)
        if (auto* pos = dynamic_cast<CReportPosTramelo*>(f)) {
            pos->m_System.ReleaseDispatch();
            pos->m_Tramo.ReleaseDispatch();
        }
}

void CReportDoc::StructureClosing(CTramoDoc* pDoc)
{
    if (pDoc != m_pStructure)
        return;
    ReleaseDrivers();
    m_pStructure = nullptr;
}

// The base call comes last because CDocument::OnCloseDocument may delete this object, after which
// no member can be touched.
void CReportDoc::OnCloseDocument()
{
    if (m_pStructure) {
        m_pStructure->SetReportOpen(FALSE);
        if (m_pStructure->GetReportLink() == this)
            m_pStructure->SetReportLink(nullptr);
    }
    ReleaseDrivers();
    m_pStructure = nullptr;
    CDocument::OnCloseDocument();
}

BOOL CReportDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    // A report without a path is not saved here and is left to the base class.
    if (!GetPathName().IsEmpty())
        DoSave(GetPathName(), TRUE);
    return CDocument::CanCloseFrame(pFrame);
}

// A valid numbering is left alone, so beam numbers change only when they have to.
void CReportDoc::RenumberStructure()
{
    // Beams asked for by the numbers 1 to the count must all be there.
    if (m_pStructure)
        if (CWgvSystem* system = m_pStructure->GetSystem(); system && !system->IsNumberingValid())
            system->Renumber();
}

// ---- commands

void CReportDoc::OnGenerate()
{
    RenumberStructure();
    // The first failure stops the run, and the positions after it are not touched.
    for (CReportFile* pos : m_positions) {
        pos->DeleteFile(m_strDirectory);
        if (!pos->CreateFile())
            break; // the run ended with its message
    }
    // The first position's page becomes the current one even after a broken run. The hint goes out
    // directly because Navigate would show the placeholder for a modified report.
    m_strCurrentFile = m_positions.empty() ? CString() : m_positions.front()->GetFileName();
    m_strCurrentAnchor.Empty();
    UpdateAllViews(nullptr, HINT_REPORT_NAVIGATE);
}

void CReportDoc::OnProperties()
{
    if (m_positions.empty())
        return;
    if (auto* pos = dynamic_cast<CReportPosTramelo*>(m_positions.front()))
        pos->Edit();
    // Set before the call because Navigate returns early for a modified report without storing the
    // path. Otherwise the current file would still be the previous page.
    m_strCurrentFile = m_positions.front()->GetFileName();
    m_strCurrentAnchor.Empty();
    Navigate(m_strCurrentFile);
}

void CReportDoc::Navigate(const CString& path, const CString& anchor)
{
    // The current file and anchor stay as they were, since the early return skips their
    // assignment.
    if (IsModified()) {
        UpdateAllViews(nullptr, HINT_REPORT_PLACEHOLDER);
        return;
    }
    m_strCurrentFile = path;
    m_strCurrentAnchor = anchor;
    UpdateAllViews(nullptr, HINT_REPORT_NAVIGATE);
}

CString CReportDoc::GetCurrentUrl() const
{
    return m_strCurrentFile.IsEmpty() ? CString() : AfxFileUrl(m_strCurrentFile, m_strCurrentAnchor);
}

// ---- opening from a structure document

CReportDoc* TramoOpenReport(CDocTemplate* pReportTemplate, CTramoDoc* pStructure)
{
    if (!pReportTemplate) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (!pStructure)
        return nullptr;
    const CString path = pStructure->GetPathName();
    if (path.GetLength() <= 3) {
        AfxMessageBox("Bitte speichern Sie zuerst das System: der statische Bericht liegt neben der Systemdatei.",
                      MB_ICONINFORMATION);
        return nullptr;
    }
    const CString reportPath = path.Left(path.GetLength() - 3) + "wgr";
    // One document per report file: an open one is shown again.
    for (POSITION p = pReportTemplate->GetFirstDocPosition(); p;) {
        auto* open = dynamic_cast<CReportDoc*>(pReportTemplate->GetNextDoc(p));
        if (!open || open->GetPathName() != reportPath)
            continue;
        POSITION v = open->GetFirstViewPosition();
        if (CView* view = v ? open->GetNextView(v) : nullptr)
            if (CFrameWnd* frame = view->GetParentFrame())
                frame->ActivateFrame();
        // This has to come before AddPosition, which sets the link and the numbering through
        // m_pStructure. The reference got from GetIDispatch(TRUE) passes to AddPosition.
        open->SetStructureDoc(pStructure);
        open->AddPosition(path, "", pStructure->GetIDispatch(TRUE));
        return open;
    }
    std::error_code ec;
    // With the error code the check does not throw; a path that can't be examined counts as no
    // file and leads to a new report.
    const bool exists = std::filesystem::is_regular_file(reportPath.GetString(), ec);
    // A null name makes the template create an empty document. Its list of positions is empty, so
    // AddPosition gives it path, title and default position.
    CDocument* doc = pReportTemplate->OpenDocumentFile(exists ? reportPath.GetString() : nullptr);
    auto* report = dynamic_cast<CReportDoc*>(doc);
    if (!report)
        return nullptr;
    report->SetStructureDoc(pStructure);
    report->AddPosition(path, "", pStructure->GetIDispatch(TRUE));
    return report;
}
