#pragma once
// The static report of one structure document: its positions (one HTML page
// each), stored in a ".wgr" file beside the structure file. It generates the
// pages on command, remembers the page its HTML view shows, and tells its
// two views when to rebuild the tree, navigate or show the placeholder.
#include "app/hints.h"
#include "app/tramodoc.h"
#include "ui/docview.h"

#include <vector>

class CReportFile;
class CReportPos;

constexpr UINT ID_REPORT_GENERATE = 40048;
constexpr UINT ID_REPORT_PROPERTIES = 40049;

class CReportDoc : public CDocument, public CTramoReportLink {
    DECLARE_DYNCREATE(CReportDoc)
public:
    CReportDoc();
    ~CReportDoc() override; // frees the positions and their trees

    // ---- framework
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    void OnCloseDocument() override;
    // Saves under the report's path without asking, then lets the framework decide.
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;

    // ---- binding to the structure document
    void SetStructureDoc(CTramoDoc* pDoc) { m_pStructure = pDoc; }
    CTramoDoc* GetStructureDoc() const { return m_pStructure; }
    // A new report gets its path, folder and default position from the
    // structure path; a stored one has its first position bound again (its
    // folder and page path follow the structure file). Takes over one
    // reference of pDispatch. FALSE without a structure path.
    BOOL AddPosition(const CString& structurePath, const CString& unused, LPDISPATCH pDispatch);
    // The structure document goes: its interfaces are released here first.
    void StructureClosing(CTramoDoc* pDoc) override;

    // ---- commands
    void OnGenerate();
    void OnProperties();
    // Shows a page (and an anchor in it); while the report is modified the
    // placeholder instead.
    void Navigate(const CString& path, const CString& anchor = CString());

    // ---- state
    int GetVersion() const { return m_nVersion; }
    const CString& GetDirectory() const { return m_strDirectory; }
    const CString& GetCurrentFile() const { return m_strCurrentFile; }
    const CString& GetCurrentAnchor() const { return m_strCurrentAnchor; }
    // The current file as a file URL with the anchor as its fragment; empty without a file.
    CString GetCurrentUrl() const;
    std::vector<CReportFile*>& GetPositions() { return m_positions; }
    // Takes the position out and frees it.
    void RemovePosition(CReportFile* pPos);

protected:
    void ReleaseDrivers();
    void RenumberStructure();

    int m_nVersion = 1;
    CString m_strCurrentFile;
    CString m_strCurrentAnchor;
    CString m_strSpare;
    CString m_strDirectory;
    std::vector<CReportFile*> m_positions;
    CTramoDoc* m_pStructure = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Opens the report of a structure document with the report template: its
// ".wgr" when one exists, else a new report; binds it to the document. The
// report, or none (a message says why).
CReportDoc* TramoOpenReport(CDocTemplate* pReportTemplate, CTramoDoc* pStructure);

// The report views' resources (menu 138, HTML page 132).
void TramoRegisterReportResources();
