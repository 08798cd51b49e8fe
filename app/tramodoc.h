#pragma once
// The structure document: one plane frame per document, stored as ".wgv"
// (a compound file whose stream "Contents" holds the archive), at the same
// time a paged output document and the automation object
// "Tramelo.Document". It owns the structural system, the solver entries and
// the state of the picture export.
#include "app/hints.h"
#include "app/picture.h"
#include "pages/contextdoc.h"
#include "ui/oleauto.h"

#include <memory>
#include <vector>

class CWgvSystem;
class CWgvVertex;
class COutputModel;

extern const CLSID CLSID_TramoDoc;
extern const IID IID_ITramo;

// Commands the document answers.
constexpr UINT ID_APP_CLEAR_OUTPUT = 3;
constexpr UINT ID_PICTURE_PERBEAM_OFF = 32794;
constexpr UINT ID_PICTURE_PERBEAM_ON = 32795;
constexpr UINT ID_PICTURE_WHOLESYSTEM = 32796;
constexpr UINT ID_OLD_LOADCASE = 32976;
constexpr UINT ID_PICTURE_CURRENTBEAM = 34864;
constexpr UINT ID_PICTURE_TO_PAGE = 34865;
constexpr UINT ID_NOTHING_34868 = 34868;
constexpr UINT ID_NOTHING_34940 = 34940;
constexpr UINT ID_READ_OLD_LOADCASE = 34941;
constexpr UINT ID_NOTHING_34944 = 34944;
constexpr UINT ID_EXPORT_SRX = 35036;
constexpr UINT ID_IMPORT_SRX = 35037;
constexpr UINT ID_PICTURE_KIND_FIRST = 39001;
constexpr UINT ID_PICTURE_KIND_LAST = 39004;
constexpr UINT ID_CHOOSE_SOLVER = 40002;
constexpr UINT ID_ONLINE_SETTINGS = 40023;
constexpr UINT ID_FILE_SEND_MAIL = 57612;
constexpr UINT ID_LAYER_FIRST = 34857;
constexpr UINT ID_LAYER_LAST = 34863;


constexpr const char* kDefaultSolverName = "Standardlöser";
constexpr const char* kDefaultSolverProgId = "Quadrion.StructuralSystem";
constexpr const char* kSolverKeyPath = "SOFTWARE\\Halcor Suite\\Tramelo\\Components\\Solver";

class CTramoDoc;
// A report that reads a structure document; told before that document goes.
class CTramoReportLink {
public:
    virtual void StructureClosing(CTramoDoc* pDoc) = 0;

protected:
    ~CTramoReportLink() = default;
};

struct CSolverEntry {
    CString m_strName;
    CString m_strProgId;
};

class CTramoDoc : public CContextDoc, public CAutomationTarget {
    DECLARE_DYNCREATE(CTramoDoc)
public:
    CTramoDoc();
    ~CTramoDoc() override;

    // ---- framework
    BOOL OnNewDocument() override;
    // Reads into a new document and takes its contents only when the whole
    // file was read; a failed open leaves this document as it was.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // A compound file; the old file is replaced only when the new one is complete.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    void Serialize(CArchive& ar) override;
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnFinalRelease() override;

    CCalcObject* GetContext() override;
    virtual void NoOperation() {}
    void CalcAndUpdateResult() override;

    // ---- model
    CWgvSystem* GetSystem() const { return m_pSystem; }
    void AddPart(class CBauteil* part);
    CSolverEntry* FindSolverEntry(const CString& name);
    const std::vector<std::unique_ptr<CSolverEntry>>& GetSolverEntries() const { return m_solverEntries; }
    CSolverEntry* GetCurrentSolverEntry() const { return m_pCurrentSolver; }

    // ---- work of the dialogs after OK
    // 40002: the component chosen (display name and class id) becomes the
    // current solver; FALSE when the class has no ProgID.
    BOOL ChooseSolver(const CString& name, REFCLSID clsid);
    BOOL ChooseSolver(const CString& name, const CString& progId);
    // 40023: 0, 1 or 2.
    void SetOnlineMode(int mode);
    int GetOnlineMode() const { return m_nOnlineMode; }
    // 32976: a new old-style load case, made current; its number.
    int DefineOldLoadCase();

    // ---- structure files
    // Writes the bare system record; FALSE (with the message) when the file
    // cannot be written. No overwrite question.
    BOOL ExportStructureFile(const CString& path);
    // Reads a new system; it replaces the old one only when read whole.
    BOOL ImportStructureFile(const CString& path);

    // ---- picture state
    BOOL IsPerBeam() const { return m_nPerBeam != 0; }
    BOOL IsWholeSystem() const { return m_nWholeSystem != 0; }
    int GetPictureKind() const { return m_nPictureKind; }
    int GetPerBeamKind(int slot) const { return m_perBeamKinds[slot]; }
    int GetLayer(UINT id) const { return m_layers[id - ID_LAYER_DIMENSIONS]; }
    // 34865: the system picture onto the current page.
    void MakeSystemPicture();

    // While a report holds a position of this document.
    void SetReportOpen(BOOL open) { m_bReportOpen = open ? 1 : 0; }
    BOOL IsReportOpen() const { return m_bReportOpen != 0; }
    // The report told when this document closes (none: no report).
    void SetReportLink(CTramoReportLink* link) { m_pReportLink = link; }
    CTramoReportLink* GetReportLink() const { return m_pReportLink; }

    // ---- automation (ITramo)
    static const CDispTable& GetDispTable();
    short CreateVertex(double x, double y, double z);
    short CreateEdge(short a, short b);
    BOOL DefineMaterial(short beam, double e, double alphaT);
    BOOL DefineSquare(short beam, double a, double iy, double iz, double ignored);
    BOOL DefineFix(short node, short dof, double value);
    BOOL SetEdgeLoad(short, short, double);
    BOOL SetVertexLoad(short, short, short, double, double);
    BOOL Calculate(short);
    double RetriveResult(short, short, short, short);
    void ResetSystem();
    double RetrieveResultByXi(short, short, double, short);
    BOOL SetSingleLoad(short beam, short loadCase, double xi, double value);
    BOOL ResetLoad(short loadCase);
    void Show();
    BOOL Open(const CString& path);
    IDispatch* Structure(const CString& ignored);
    BOOL SetHinge(short beam, short hingeA, short hingeB);
    BOOL CreateEdgeLoad(const CString& picture, short beam, double value, double ignored, double direction);
    BOOL AppendLoadCase(const CString& loadCase, const CString& picture, double factor);
    BOOL CalcLoadCase(const CString& loadCase);
    double GetResult(const CString& loadCase, short beam, double xi, const CString& result, const CString& unit);
    BOOL CreatePicture(const CString& file, double scale);
    BOOL AddSystemLayer(short ignored, short kind);
    BOOL AddResultLayer(const CString& loadCase, const CString& result, double factor);
    CString ClosePicture();
    short GetResultCount(const CString& loadCase, short beam, const CString& result);
    double GetResultX(const CString& loadCase, short beam, short index, const CString& result, const CString& unit);
    double GetResultY(const CString& loadCase, short beam, short index, const CString& result, const CString& unit);
    double GetSupportResult(const CString& loadCase, short node, const CString& component, const CString& unit);
    void Close();

    // Set by the template server's creation: the last client reference closes it.
    void SetClientCreated(BOOL created) { m_bClientCreated = created; }

    static constexpr UINT ID_LAYER_DIMENSIONS = 34859;

protected:
    // A document that only receives an archive (no lock, no automation).
    struct Scratch {};
    explicit CTramoDoc(Scratch);

    void DeleteContents() override;
    // The system the views draw is replaced; hint 132.
    void TakeSystem(CWgvSystem* system);
    void SwapContents(CTramoDoc& other);
    void AppendDefaultSolver();
    void DropSystem();
    void DropVertexList();
    CWgvVertex* FindListedVertex(int number) const;
    // Whether a hidden server runs this document (no one answers boxes).
    static void Message(const CString& text);

    void OnPerBeamOff();
    void OnPerBeamOn();
    void OnUpdatePerBeamOff(CCmdUI* pCmdUI);
    void OnUpdatePerBeamOn(CCmdUI* pCmdUI);
    void OnWholeSystem();
    void OnCurrentBeam();
    void OnUpdateWholeSystem(CCmdUI* pCmdUI);
    void OnUpdateCurrentBeam(CCmdUI* pCmdUI);
    void OnPictureToPage() { MakeSystemPicture(); }
    void OnExportSrx();
    void OnImportSrx();
    // The chooser over the solvers' registry key, then ChooseSolver.
    void OnChooseSolver();
    void OnOnlineSettings();
    void OnOldLoadCase();
    void OnUpdateDisabled(CCmdUI* pCmdUI);
    void OnClearOutputCmd() { ClearOutput(); }
    void OnNothing() {}
    void OnReadOldLoadCase();
    void OnSendMail();

    void PictureKindCommand(UINT id, BOOL execute, CCmdUI* pCmdUI);
    void LayerCommand(UINT id, BOOL execute, CCmdUI* pCmdUI);
    void PictureStep();

    std::vector<std::unique_ptr<CSolverEntry>> m_solverEntries;
    CSolverEntry* m_pCurrentSolver = nullptr;
    CWgvSystem* m_pSystem = nullptr;
    std::unique_ptr<std::vector<CWgvVertex*>> m_pVertexList;
    int m_nPerBeam = 0;
    int m_nWholeSystem = 0;
    int m_perBeamKinds[4] = {0, 0, 0, 0};
    int m_layers[5] = {0, 0, 0, 0, 0};
    int m_nPictureKind = 0;
    int m_nOnlineMode = 0;
    std::unique_ptr<CTramoPicture> m_pPicture;
    std::unique_ptr<COutputModel> m_pPictureDevice;
    CString m_strPictureFile;
    BYTE m_bReportOpen = 0;
    CTramoReportLink* m_pReportLink = nullptr;
    bool m_bLocked = false;
    BOOL m_bClientCreated = FALSE;
    bool m_bClosing = false;

    DECLARE_MESSAGE_MAP()
};
