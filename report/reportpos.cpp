/*
 * Binds a report position to a structure document and turns it into one HTML page. Control runs
 * from AttachPosition through InitPosition, which builds the element tree from the model, to
 * CreateFile, which lets the tree write itself inside WritePage. The title taken from the document
 * path gives the page path, the display name and the file names that DeleteFile looks for. Loading
 * and initialising work on locals first and change the members after the reading has succeeded.
 */
#include "report/reportpos.h"

#include "report/htmlfile.h"
#include "report/reportelement.h"
#include "report/reportpath.h"
#include "ui/commctrl.h"
#include "ui/commdlg.h"

#include <cctype>

// Class name and schema number go into each stored record, so changing either makes existing
// reports unreadable. The base class named here is what lets a reader asking for a CReportFile
// accept a CReportPosTramelo.
IMPLEMENT_SERIAL(CReportFile, CObject, 1)
IMPLEMENT_SERIAL(CReportPos, CReportFile, 1)
IMPLEMENT_SERIAL(CReportPosTramelo, CReportPos, 1)

namespace {

// The charset named here has to match the bytes CHtmlFile writes, or umlauts show wrongly in the
// browser.
const char* const kMeta = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";

void ReportModelFailure(CException* e)
{
    // The literal is split after \x9F because the "e" that follows is a hex digit and would be
    // read as part of the escape.
    CString msg = "Der Bericht konnte nicht erzeugt werden: die Daten des Tragwerks lie\xC3\x9F" "en sich nicht lesen.";
    const CString detail = e ? e->GetErrorText() : CString();
    if (!detail.IsEmpty())
        msg += "\n" + detail;
    AfxMessageBox(msg, MB_ICONEXCLAMATION);
}

// For the title "frame", "frame_report_chart12.png" matches, while "frame_report_chart.png" fails
// the length test (at least one digit is needed) and "frame_report_chart1a.png" fails the digit
// loop. DeleteFile relies on this strictness to leave other pictures alone.
bool IsChartPicture(const CString& name, const CString& title)
{
    const CString head = title + "_report_chart";
    const std::string& s = name.str();
    if (s.size() <= head.str().size() + 4 || s.compare(0, head.str().size(), head.str()) != 0 ||
        s.compare(s.size() - 4, 4, ".png") != 0)
        return false;
    for (size_t i = head.str().size(); i < s.size() - 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- CReportFile

CReportFile::CReportFile() = default;

CReportFile::CReportFile(const CString& path, const CString& name) : m_strName(name), m_strPath(path) {}

CReportFile::~CReportFile() { delete m_pRoot; }

void CReportFile::SetRoot(CReportElement* pRoot)
{
    // Setting the current root again must not free it, or the member would point at a deleted
    // tree.
    if (pRoot == m_pRoot)
        return;
    delete m_pRoot;
    m_pRoot = pRoot;
}

// The order name, path, tree is the stored format and has to stay the same as in LoadFilePart.
void CReportFile::StoreFilePart(CArchive& ar)
{
    ar << m_strName << m_strPath;
    ar.WriteObject(m_pRoot);
}

void CReportFile::LoadFilePart(CArchive& ar, CString& name, CString& path, CReportElement*& root)
{
    ar >> name >> path;
    root = static_cast<CReportElement*>(ar.ReadOwnedObject(RUNTIME_CLASS(CReportElement)));
}

void CReportFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreFilePart(ar);
        return;
    }
    // Reading goes into locals, so an exception on the way leaves the old name, path and tree in
    // place.
    CString name, path;
    CReportElement* root = nullptr;
    LoadFilePart(ar, name, path, root);
    m_strName = name;
    m_strPath = path;
    SetRoot(root);
}

void CReportFile::CreateTree(CTreeCtrl* pTree, HTREEITEM hParent)
{
    if (!pTree)
        return;
    // The item data is a bare pointer to this object, so the item must not be used once the file
    // is freed.
    m_hItem = pTree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, m_strName, 1, 1, 0, 0,
                                reinterpret_cast<LPARAM>(this), hParent ? hParent : TVI_ROOT, TVI_LAST);
    if (m_pRoot)
        m_pRoot->CreateTree(pTree, m_hItem);
}

BOOL CReportFile::CreateFile() { return TRUE; }

void CReportFile::DeleteFile(const CString&) {}

void CReportFile::WritePageStart(CHtmlFile& file, const char* title)
{
    file.StartTag("HTML", "", "");
    file.WriteString(kMeta);
    file.StartTag("TITLE", "", "");
    file.WriteString(title);
    file.EndTag("TITLE");
}

void CReportFile::WriteStyleLink(CHtmlFile& file, const CString& style)
{
    CString link;
    link.Format("<link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"%s\"", HtmlEscape(style).GetString());
    file.WriteString(link);
    file.WriteString(">");
}

// A CFileException out of write or Commit ends here with a message and a normal return, so the
// caller carries on. Anything else is thrown on after the page is dropped.
void CReportFile::WritePage(const std::function<void(CHtmlFile&)>& write, const std::function<void()>& cleanup)
{
    auto reportFailure = [&](CException* e) {
        if (cleanup)
            cleanup();
        CString msg;
        msg.Format("Die Berichtsseite \"%s\" konnte nicht geschrieben werden.", m_strPath.GetString());
        const CString detail = e ? e->GetErrorText() : CString();
        if (!detail.IsEmpty())
            msg += "\n" + detail;
        AfxMessageBox(msg, MB_ICONEXCLAMATION);
    };
    CHtmlFile file;
    CFileException fe;
    if (!file.OpenPage(m_strPath, &fe)) {
        // Here write has not run, yet cleanup is called, so it must cope with a run that was not
        // begun. The exception lives on the stack and is therefore not deleted, unlike the caught
        // one below.
        reportFailure(&fe);
        return;
    }
    try {
        write(file);
        file.Commit();
    } catch (CFileException* e) {
        file.Abort();
        reportFailure(e);
        e->Delete();
    } catch (...) {
        file.Abort();
        if (cleanup)
            cleanup();
        throw;
    }
}

// ---------------------------------------------------------------- CReportPos

void CReportPos::EditElement(CReportElement*) {}

// ---------------------------------------------------------------- CReportPosTramelo

CReportPosTramelo::CReportPosTramelo(const CString& documentPath) : m_strDocumentPath(documentPath) {}

void CReportPosTramelo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreFilePart(ar);
        ar << m_strDocumentPath << m_strStyle;
        return;
    }
    // The base Serialize is not used for loading because it would replace the tree before the last
    // two strings are read.
    CString name, path, documentPath, style;
    CReportElement* root = nullptr;
    LoadFilePart(ar, name, path, root);
    try {
        ar >> documentPath >> style;
    } catch (...) {
        // Until SetRoot nobody else owns the new tree, so it has to be released here when a later
        // string fails.
        ar.DiscardObject(root);
        throw;
    }
    m_strName = name;
    m_strPath = path;
    SetRoot(root);
    m_strDocumentPath = documentPath;
    m_strStyle = style;
}

void CReportPosTramelo::AttachPosition(LPDISPATCH pDocument) { m_Tramo.AttachDispatch(pDocument, TRUE); }

CString CReportPosTramelo::GetTitle() const { return ReportTitleOf(m_strDocumentPath); }

CString CReportPosTramelo::PagePath(const CString& folder, const CString& title)
{
    // Folder "/proj" and title "frame" give "/proj/frame_report.htm"; an empty folder gives the
    // bare file name.
    const CString page = title + "_report.htm";
    return folder.IsEmpty() ? page : folder + "/" + page;
}

void CReportPosTramelo::Rebind(const CString& documentPath, const CString& folder)
{
    // Must come first, since GetTitle derives the title from this member.
    m_strDocumentPath = documentPath;
    m_strPath = PagePath(folder, GetTitle());
}

// The caller owns the returned tree. Nodes are attached before the next model call, so when the
// model fails, deleting the root frees everything built so far.
CReportElement* CReportPosTramelo::CreateDefaultTree(IWgvSystem& system)
{
    auto* root = new CReportElement("", "BODY", "statischer Bericht");
    try {
        auto* sys = new CReportText("H1", "Systemdaten", "System");
        root->AddChild(sys);
        sys->AddChild(new CReportChart("Systemskizze"));
        sys->AddChild(new CReportBeam("Liste der Balken"));
        sys->AddChild(new CReportSupport("Liste der Auflager"));

        auto* loads = new CReportText("H1", "Belastung", "Belastung");
        root->AddChild(loads);
        loads->AddChild(new CReportLoad("Lastbilder und Lastf\xC3\xA4lle"));

        auto* results = new CReportText("H1", "Ergebnisse", "Ergebnisse");
        root->AddChild(results);
        auto* tables = new CReportText("H2", "Tabellen", "Tabellen");
        results->AddChild(tables);
        // The names are read once and serve both the tables and the sketches. Load cases count
        // from 0, beams from 1 up to and including the number of beams.
        const long cases = system.NoOfLoadcases();
        std::vector<CString> names;
        for (long i = 0; i < cases; ++i) {
            IWgvLoadCase loadCase(system.LoadCase(i));
            names.push_back(loadCase.Name());
        }
        // The beams that exist, by number.
        std::vector<std::pair<long, long>> beams; // (j, number)
        const long nBeams = system.NoOfBeams();
        for (long j = 1; j <= nBeams; ++j) {
            IWgvBalken beam(system.Beam(j));
            // A beam index can be empty and is then skipped. Both values are kept because the
            // table is bound to the index j while its heading shows the beam's own number: index 3
            // with number 7 is headed "Balken 7".
            if (beam.m_lpDispatch)
                beams.emplace_back(j, beam.No());
        }
        // Two load cases and three beams add 2 * (1 heading + 1 support element + 3 tables) = 10
        // elements here and 2 * (1 heading + 6 charts) = 14 below; with the 10 fixed ones the tree
        // has 34.
        for (const CString& n : names) {
            CString title;
            title.Format("Lastfall \"%s\"", n.GetString());
            auto* caseText = new CReportText("H3", title, title);
            tables->AddChild(caseText);
            caseText->AddChild(new CReportSupportResult("Auflagerkr\xC3\xA4" "fte", n));
            for (const auto& [j, number] : beams) {
                CString name;
                name.Format("Balken %d", static_cast<int>(number));
                auto* table = new CReportTable(name, static_cast<int>(j));
                table->AddCol(n, "M", "KNm");
                table->AddCol(n, "Q", "KN");
                table->AddCol(n, "N", "KN");
                table->AddCol(n, "u", "mm");
                table->AddCol(n, "w", "mm");
                caseText->AddChild(table);
            }
        }
        auto* sketches = new CReportText("H2", "Skizzen", "Skizzen");
        results->AddChild(sketches);
        // AddChild appends, so the order of this array is the order of the sketches under each
        // load case.
        static const struct {
            const char* name;
            const char* type;
        } kCharts[] = {{"Momentenverlauf", "M"},
                       {"Querkraftverlauf", "Q"},
                       {"Normalkraftverlauf", "N"},
                       {"Durchbiegung (lokal)", "w"},
                       {"Horizontalverschiebung (lokal)", "u"},
                       {"Verformung (global)", "u+w"}};
        for (const CString& n : names) {
            CString title;
            title.Format("Lastfall \"%s\"", n.GetString());
            auto* caseText = new CReportText("H3", title, title);
            sketches->AddChild(caseText);
            for (const auto& c : kCharts) {
                auto* chart = new CReportChart(c.name);
                chart->AddChart(n, c.type);
                caseText->AddChild(chart);
            }
        }
    } catch (...) {
        delete root;
        throw;
    }
    return root;
}

// Needs AttachPosition first, as the structure is reached through m_Tramo.
BOOL CReportPosTramelo::InitPosition(const CString& folder)
{
    const CString title = GetTitle();
    try {
        IWgvSystem system(m_Tramo.Structure("Hi"));
        // The last step that reads the model; the members are changed after it, which keeps the
        // position as it was on failure.
        CReportElement* root = CreateDefaultTree(system);
        m_System = system;
        SetRoot(root);
    } catch (CException* e) {
        ReportModelFailure(e);
        e->Delete();
        return FALSE;
    }
    m_strPath = PagePath(folder, title);
    m_strName = title + " (Tramelo)";
    return TRUE;
}

// An unattached position counts as skipped and returns TRUE. A page that cannot be written also
// gives TRUE, because WritePage has dealt with it; a model failure passes through WritePage to the
// catch below and ends the run with FALSE.
BOOL CReportPosTramelo::CreateFile()
{
    if (!m_Tramo.m_lpDispatch)
        return TRUE;
    try {
        WritePage(
            [this](CHtmlFile& file) {
                WritePageStart(file, "Ausgabe statischer Bericht");
                if (!m_strStyle.IsEmpty())
                    WriteStyleLink(file, m_strStyle);
                file.StartTag("BODY", "", "");
                if (m_pRoot) {
                    m_pRoot->Start();
                    m_pRoot->WriteCode(&file, &m_Tramo);
                    m_pRoot->Stop();
                }
                file.EndTag("BODY");
                file.EndTag("HTML");
            },
            [this] {
                // An exception in WriteCode skips the Stop above, so it is made up for here. This
                // also runs when the page could not be opened or Commit threw after the normal
                // Stop, so Stop must bear a call without Start and a second call.
                if (m_pRoot)
                    m_pRoot->Stop();
            });
    } catch (CException* e) {
        ReportModelFailure(e);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CReportPosTramelo::DeleteFile(const CString& folder)
{
    const CString title = GetTitle();
    // Has to match the file name made by PagePath, or old pages would stay behind.
    const CString page = title + "_report.htm";
    std::vector<CString> doomed;
    CFileFind ff;
    BOOL more = ff.FindFile((folder.IsEmpty() ? CString(".") : folder) + "/*");
    while (more) {
        // FindNextFile must run before the entry can be queried, and its FALSE still leaves a last
        // valid entry; so the result steers the next pass, not this one.
        more = ff.FindNextFile();
        if (ff.IsDirectory())
            continue;
        const CString name = ff.GetFileName();
        if (name == page || IsChartPicture(name, title))
            doomed.push_back(ff.GetFilePath());
    }
    ff.Close();
    // Deleting starts after the search is closed, so the folder does not change while it is being
    // listed.
    for (const CString& path : doomed) {
        try {
            CFile::Remove(path);
        } catch (CException* e) {
            // A file that cannot be removed is passed over and the remaining ones are still tried.
            e->Delete();
        }
    }
}

void CReportPosTramelo::EditElement(CReportElement* pElement)
{
    if (pElement)
        pElement->EditProperties(&m_Tramo);
}
