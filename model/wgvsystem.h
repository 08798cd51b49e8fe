#pragma once
// The structural system of one document: nodes, beams, components, loads in
// use, load pictures and load cases, result charts and display settings.
#include "afx/coll.h"
#include "afx/cstring.h"
#include "model/drawids.h"
#include "pages/calcobject.h"

class COutputModel;
class CBauteil;
class CWgvBalken;
class CWgvVertex;
class CWgvLast;
class CWgvLoadCase;
class CWgvLoadPicture;
class CWgvChart;
class CWgvSystemVerlauf;
class CSystemLastfall;
class IStructuralSystem;
class CWgvAutomationLink;

class CWgvSystem : public CCalcObject {
    DECLARE_SERIAL(CWgvSystem)
public:
    void Serialize(CArchive& ar) override;
    CWgvSystem();
    CWgvSystem(const CWgvSystem&) = delete;
    CWgvSystem& operator=(const CWgvSystem&) = delete;
    ~CWgvSystem() override;

    // ---- calculation object
    void Update() override;
    WkXY* Result(int id) override;
    using CCalcObject::Result;
    using CCalcObject::Draw;
    virtual void BuildSystem(int flags);
    virtual void ResetSolver();
    virtual int CalcSystem(int flags);
    virtual int Draw(COutputModel* model, UINT id);

    // ---- lookup
    int NoOfBeams() const { return static_cast<int>(m_beams.GetCount()); }
    int NoOfKnodes() const { return static_cast<int>(m_nodes.GetCount()); }
    int GetBeamCounter() const { return m_nBeamCounter; }
    int GetNodeCounter() const { return m_nNodeCounter; }
    CTypedPtrList<CObList, CWgvBalken*>& GetBeamList() { return m_beams; }
    CTypedPtrList<CObList, CWgvVertex*>& GetNodeList() { return m_nodes; }
    CWgvBalken* FindBeam(int number) const;
    CWgvVertex* FindNode(int number) const;
    CWgvBalken* PickBeam(double x, double y);
    CWgvVertex* PickNode(double x, double y);
    BOOL SelectBeam(int number);
    CWgvBalken* GetCurrentBeam() const { return m_pCurrentBeam; }
    CWgvVertex* GetCurrentNode() const { return m_pCurrentNode; }
    void SetCurrentBeam(CWgvBalken* beam) { m_pCurrentBeam = beam; }
    void SetCurrentNode(CWgvVertex* node) { m_pCurrentNode = node; }
    CWgvLoadPicture* FindLoadPicture(const CString& name) const;
    CWgvLoadCase* FindLoadCase(const CString& name) const;
    CWgvSystemVerlauf* FindResultType(const CString& name);
    CWgvChart* GetChart(CWgvLoadCase* loadCase, const CString& name, BOOL beamChart);

    // ---- building
    int AddBeamObject(CWgvBalken* beam);
    // A node not ending a beam (automation); a node already held is ignored.
    void AddNodeObject(CWgvVertex* node);
    void AddBeamLoad(CWgvLast* load);
    void AddNodeLoad(CWgvLast* load);
    void AddLoadPicture(CWgvLoadPicture* picture);
    void AddLoadCase(CWgvLoadCase* loadCase);
    void AddPart(CBauteil* part);
    void RemovePart(CBauteil* part);
    // A beam that replaces part of another joins every component it was in.
    void JoinPartsOf(const CWgvBalken* old, CWgvBalken* beam);
    CBauteil* PickPart(double x, double y) const;
    CTypedPtrList<CObList, CBauteil*>& GetParts() { return m_parts; }
    void SetSolverProgId(const CString& progId) { m_strSolverProgId = progId; }
    const CString& GetSolverProgId() const { return m_strSolverProgId; }
    void SetViewMode(int mode) { m_nViewMode = mode; }
    int GetViewMode() const { return m_nViewMode; }
    void SetResultScale(int kind, double scale);
    double GetResultScale(int kind) const;

    // ---- editing (1 changed, 0 refused)
    // Toggles the hinge at the end nearer to the point.
    void ToggleHingeAt(CWgvBalken* beam, double x, double y);
    // xi counted from the end nearer to the point, unless it is the middle.
    int SplitBeamNear(CWgvBalken* beam, double xi, double x, double y);
    // Beam 1 keeps hinge A, beam 2 hinge B, both every section value; the
    // loads on the beam are split onto them in every load picture.
    int SplitBeam(CWgvBalken* beam, double xi);
    // Arches replace a horizontal beam by a chain of beams; the loads on it
    // are distributed along the chain, the outer hinges kept (wgvarch.cpp).
    int MakeRoundArch(CWgvBalken* beam, double cx, double cy, int n, BOOL upward, BOOL newComponent);
    int MakePointedArch(CWgvBalken* beam, double a, double rise, int n, BOOL newComponent);

    // ---- removing
    BOOL RemoveBeam(CWgvBalken* beam);
    BOOL RemoveBeamOnly(CWgvBalken* beam);
    BOOL IsNodeUnused(const CWgvVertex* node) const;
    BOOL RemoveNode(CWgvVertex* node);
    // Deletes the load case's charts, then the case.
    BOOL RemoveLoadCase(CWgvLoadCase* loadCase);
    // Takes the picture out of every load case, then deletes it.
    BOOL RemoveLoadPicture(CWgvLoadPicture* picture);
    void DeleteContents();

    // ---- numbering
    void Renumber();
    BOOL IsNumberingValid() const { return m_nNumberingValid != 0; }
    void InvalidateNumbering() { m_nNumberingValid = 0; }

    // ---- results and calculation
    void InvalidateResults();
    BOOL CalcLoadCase(CWgvLoadCase* loadCase);
    // The calculation driver; answers 1 when the load case was calculated.
    virtual int Calc(CWgvLoadCase* loadCase);
    void ClearCharts(CWgvLoadCase* loadCase);
    BOOL IsNodeInUse(CWgvVertex* node);

    // ---- old-style numbered load cases
    int AddSystemLoadCase(int number);
    BOOL DeleteSystemLoadCase(int number);
    void SetCurrentSystemLoadCase(int number);
    CSystemLastfall* GetCurrentSystemLoadCase() const { return m_pCurrentSystemLoadCase; }
    int GetSystemLoadCaseCount() const { return static_cast<int>(m_systemLoadCases.GetCount()); }
    CTypedPtrList<CObList, CSystemLastfall*>& GetSystemLoadCases() { return m_systemLoadCases; }

    // ---- lists
    CTypedPtrList<CObList, CWgvLast*>& GetBeamLoads() { return m_beamLoads; }
    CTypedPtrList<CObList, CWgvLast*>& GetNodeLoads() { return m_nodeLoads; }
    CTypedPtrList<CObList, CWgvLoadCase*>& GetLoadCases() { return m_loadCases; }
    CTypedPtrList<CObList, CWgvLoadPicture*>& GetLoadPictures() { return m_loadPictures; }
    CTypedPtrList<CObList, CWgvChart*>& GetCharts() { return m_charts; }
    CTypedPtrList<CObList, CWgvSystemVerlauf*>& GetResultTypes() { return m_resultTypes; }

    // The solver of a running calculation (the driver sets it).
    void SetSolver(IStructuralSystem* solver) { m_pSolver = solver; }
    IStructuralSystem* GetSolver() const { return m_pSolver; }

    // The dispatch object handed out for the system; told when it goes.
    CWgvAutomationLink* GetAutomationLink() const { return m_pAutomation; }
    void SetAutomationLink(CWgvAutomationLink* link) { m_pAutomation = link; }

private:
    void GrowExtents(const CWgvVertex* node);
    void ForgetNode(CWgvVertex* node);
    void ForgetBeam(CWgvBalken* beam, bool everywhere);
    void TakeLoadsInUse(CObList& made);

    CTypedPtrList<CObList, CSystemLastfall*> m_systemLoadCases;
    CTypedPtrList<CObList, CWgvLast*> m_beamLoads;
    CTypedPtrList<CObList, CWgvLast*> m_nodeLoads;
    CTypedPtrList<CObList, CWgvLoadCase*> m_loadCases;
    CTypedPtrList<CObList, CWgvLoadPicture*> m_loadPictures;
    CTypedPtrList<CObList, CWgvChart*> m_charts;
    CTypedPtrList<CObList, CWgvSystemVerlauf*> m_resultTypes;
    CString m_strSolverProgId;
    IStructuralSystem* m_pSolver;
    CWgvVertex* m_pCurrentNode;
    CWgvBalken* m_pCurrentBeam;
    CSystemLastfall* m_pCurrentSystemLoadCase;
    CTypedPtrList<CObList, CWgvBalken*> m_beams;
    CTypedPtrList<CObList, CWgvVertex*> m_nodes;
    CTypedPtrList<CObList, CBauteil*> m_parts;
    int m_nBeamCounter;
    int m_nNodeCounter;
    int m_nViewMode;
    double m_dScaleM, m_dScaleN, m_dScaleQ, m_dScaleW;
    int m_nNumberingValid;
    CWgvAutomationLink* m_pAutomation = nullptr;
};
