#pragma once
// The structure view: the system with its loads, the selection, the shown
// result charts and the dimension chains; picking with the mouse, the
// editing commands as input tools, results on request, an internal
// clipboard for loads and supports, data tips and a background picture.
#include "app/rgbimage.h"
#include "afx/coll.h"
#include "app/view/beamapply.h"
#include "pages/inputview.h"
#include "ui/commctrl.h"
#include "ui/tracker.h"

#include <functional>

class CBauteil;
class CMenu;
class COutputModel;
class CTramoDoc;
class CWgvBalken;
class CWgvChart;
class CWgvDof;
class CWgvInputObject;
class CWgvLast;
class CWgvLoadCase;
class CWgvLoadPicture;
class CWgvSelection;
class CWgvSystem;
class CWgvVertex;

// Commands of the view.
enum : UINT {
    ID_WGV_TOOL_FIRST = 32799,
    ID_WGV_TOOL_LAST = 32949,
    ID_WGV_PROPERTIES = 32950,
    ID_WGV_RESULT_FIRST = 34850,
    ID_WGV_RESULT_LAST = 34856,
    ID_WGV_PICTURE_FIRST = 33000,
    ID_WGV_PICTURE_LAST = 33009,
    ID_WGV_LOADCASE_FIRST = 33010,
    ID_WGV_LOADCASE_LAST = 33019,
    ID_WGV_ACTIVATE = 40012,
    ID_WGV_EXISTING_LOAD = 40015,
    ID_WGV_DELETE = 40029,
    ID_WGV_BACKGROUND_LOAD = 40030,
    ID_WGV_BACKGROUND_SHOW = 40031,
    ID_WGV_CHAINS_SHOW = 40044,
    ID_WGV_CHAINS_DELETE = 40045,
    ID_WGV_NUMBERS = 40051,
    ID_WGV_RESULT_SCALE = 34882,
    ID_WGV_RESULT_SCALE2 = 34943,
    ID_WGV_JOINT_TRUSS = 34908,
    ID_WGV_JOINT_RIGID = 34910,
    ID_WGV_RESTORE_FRAME = 34913,
    ID_WGV_MAKE_PART = 39120,
    ID_WGV_DISSOLVE_PART = 39121,
    ID_WGV_ALL_BEAMS = 39122,
    ID_WGV_ALL_NODES = 39123,
    ID_WGV_COPY = 57634,
    ID_WGV_CUT = 57635,
    ID_WGV_PASTE = 57637,
    ID_WGV_NOT_AVAILABLE_TEXT = 57857,
    ID_WGV_MENU_VIEW = 209,
    ID_WGV_MENU_PICKED = 205,
};
// The message that calculates the active load case and redraws.
constexpr UINT WM_WGV_CALC = WM_USER + 4;

// Keeps the picture's aspect ratio while it is resized.
class CPictureTracker : public CRectTracker {
public:
    double m_dRatio = 1.0;
    BOOL m_bArmed = FALSE;
    void AdjustRect(int nHandle, LPRECT lpRect) override;
};

class CWgvView : public CInputView {
    DECLARE_DYNCREATE(CWgvView)
public:
    CWgvView();
    ~CWgvView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPastedItem(COutputObject*) override {}
    CInputObject* CreateBaseAction(UINT nCommand) override;

    // ---- tools
    // The tool of a command from the table; none when the command acted at
    // once, was refused or gives none.
    CInputObject* CreateInputObject(UINT id);
    void OnInputCommand(UINT id);
    void OnUpdateInputCommand(CCmdUI* pCmdUI);
    UINT GetRunningCommand() const { return m_nRunning; }

    // ---- results
    void OnShowResult(UINT id);
    // The result of the active load case as a shown chart.
    void CreateChart(const CString& name);
    void SetActiveChart(CObject* object);
    // Without a model, on the window's own device context.
    void DrawResultCurves(COutputModel* model = nullptr);
    void DrawLoads(COutputModel* model = nullptr);
    void OnActivateLoadPicture(UINT id);
    void OnActivateLoadCase(UINT id);

    // ---- picking (client coordinates)
    void Pick(UINT flags, CPoint point);

    // ---- editing commands
    void OnProperties();
    void OnToggleActive();
    void OnPlaceExistingLoad();
    void OnDelete();
    // The view's delete of a beam: hint 152 first, then the beam with its
    // loads, then its end nodes that no beam uses any more.
    void DeleteBeam(CWgvBalken* beam);
    // A node no beam uses, with the dimension chains that hold a point on it.
    BOOL DeleteNode(CWgvVertex* node);
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnJointTruss();
    void OnJointRigid();
    void OnNumbers();
    void OnShowChains();
    void OnDeleteChains();
    void OnLoadBackground();
    void OnShowBackground();
    void OnUpdateShowBackground(CCmdUI* pCmdUI);
    void OnResultScale();
    void OnResultScale2();
    void OnMakeComponent();
    void OnDissolveComponent();
    void OnSelectAllBeams();
    void OnSelectAllNodes();
    void OnRestoreFrame();
    void OnNothing() {}
    LRESULT OnCalcMessage(WPARAM, LPARAM);
    // The rules that enable delete, copy, cut and paste.
    BOOL CanDelete() const;
    BOOL CanCopy() const;
    BOOL CanCut() const;
    BOOL CanPaste() const;

    // ---- the work after the dialogs of other areas (their values given)
    // 40015: the load chosen is placed on the picked beam in the active picture.
    void PlaceExistingLoad(CWgvLast* load);
    // Cut of the picked beam load with the deletion dialog's scope: 0 the
    // picked beam in the active picture, 1 every beam of the active picture,
    // 2 the picked beam in every picture, 3 every beam in every picture.
    void CutBeamLoad(int scope);
    // Delete of the picked beam load: the cut, then the copy is forgotten.
    void DeleteBeamLoad(int scope);
    // The view settings: a scale of 0 or less keeps the old one.
    void ApplyViewSettings(double scale, int beamInfo, int nodeInfo, int results);
    // After OK of the chart sheet, of the result-scale dialog (34882 redraws).
    void ApplyChartProperties();
    void ApplyResultScales(UINT id);
    // After OK of the beam and component sheets.
    void ApplyBeamProperties(const CWgvBeamValues& values);
    void ApplyComponentProperties(const CWgvBeamValues& values);
    // The dialogs of other areas, each answering TRUE for OK with its values.
    // A missing one greys its command; properties then does nothing for
    // that kind of object.
    struct Dialogs {
        // "Löschen der Last" (240): the scope 0-3 of a cut or delete.
        std::function<BOOL(CWgvView&, CWgvLast* load, int& scope)> deleteLoad;
        // "Last auswählen" (234): the load chosen for 40015.
        std::function<BOOL(CWgvView&, CWgvLast*& load)> selectLoad;
        // The result-scale dialog (187) for 34882 and 34943, which sets the system's scales.
        std::function<BOOL(CWgvView&, UINT id)> resultScale;
        // "Chart" on the chart's result type.
        std::function<BOOL(CWgvView&, CWgvChart* chart)> chartSheet;
        // The view settings: scale and the three data-tip switches.
        std::function<BOOL(CWgvView&, double& scale, int& beamInfo, int& nodeInfo, int& results)> viewSettings;
        // "Balkeneingenschaften" and "Eigenschaften des Bauteiles", filled from the object.
        std::function<BOOL(CWgvView&, CWgvBalken* beam, CWgvBeamValues& values)> beamSheet;
        std::function<BOOL(CWgvView&, CBauteil* part, CWgvBeamValues& values)> componentSheet;
    };
    static Dialogs& GetDialogs();

    // ---- context menu
    // The popup for what is picked (the caller destroys it).
    void BuildContextMenu(CMenu& popup);
    void ShowContextMenu(CPoint client);

    // ---- data tips
    void UpdateTip(CPoint client);
    const CString& GetTipText() const { return m_strTip; }
    BOOL IsTipActive() const { return m_bTipActive; }
    CToolTipCtrl& GetToolTip() { return m_toolTip; }
    void SetTipSwitches(int beamInfo, int nodeInfo, int results);

    // ---- background picture
    // Reads a BMP and shows it at (0, 0); an unreadable file changes nothing.
    BOOL LoadBackground(const CString& path);
    CRect GetPicturePlacement() const { return m_rcPicture; }
    double GetPictureScale() const { return m_dPictureScale; }
    CPictureTracker& GetPictureTracker() { return m_tracker; }
    BOOL IsPictureShown() const { return m_bShowLayer && !m_image.IsEmpty(); }

    // ---- state
    CWgvSystem* GetSystem() const { return m_pSystem; }
    CTramoDoc* GetTramoDoc() const;
    CWgvLoadCase* GetActiveLoadCase() const { return m_pActiveLoadCase; }
    CWgvLoadPicture* GetActiveLoadPicture() const { return m_pActiveLoadPicture; }
    void SetActiveLoadCase(CWgvLoadCase* lc) { m_pActiveLoadCase = lc; }
    void SetActiveLoadPicture(CWgvLoadPicture* lp) { m_pActiveLoadPicture = lp; }
    CWgvChart* GetCurrentChart() const { return m_pCurrentChart; }
    CObList& GetShownCharts() { return m_shownCharts; }
    int GetJointMode() const { return m_nJointMode; }
    CWgvSelection* GetSelection() const { return m_pSelection; }
    // Replaces the selection set (the view takes it; none destroys it).
    void SetSelection(CWgvSelection* selection);
    CWgvBalken* GetPickedBeam() const { return m_pBeam; }
    CWgvVertex* GetPickedNode() const { return m_pNode; }
    CWgvDof* GetPickedSupport() const { return m_pSupport; }
    CWgvChart* GetPickedChart() const { return m_pChart; }
    CWgvLast* GetPickedBeamLoad() const { return m_pBeamLoad; }
    CWgvLast* GetPickedNodeLoad() const { return m_pNodeLoad; }
    // The beam or node that carries the picked load.
    CWgvBalken* GetPickedLoadBeam() const { return m_pLoadBeam; }
    CWgvVertex* GetPickedLoadNode() const { return m_pLoadNode; }
    CBauteil* GetPickedComponent() const { return m_pComponent; }
    CWgvLast* GetCopiedBeamLoad() const { return m_pCopyBeamLoad; }
    CWgvLast* GetCopiedNodeLoad() const { return m_pCopyNodeLoad; }
    CWgvDof* GetCopiedSupport() const { return m_pCopySupport; }
    // Picks an object as a click would (tests, the beam list).
    void SetPickedBeam(CWgvBalken* beam);
    void SetPickedNode(CWgvVertex* node);
    void SetPickedBeamLoad(CWgvLast* load, CWgvBalken* beam);
    void SetPickedNodeLoad(CWgvLast* load, CWgvVertex* node);
    void SetPickedComponent(CBauteil* part);
    void SetPickedChart(CWgvChart* chart);
    // Deselects and forgets every picked object.
    void ClearPicked();

    // After a model change: modified, results stale, in online mode 2 the
    // charts removed, redraw.
    void ModelChanged();
    // Hint 143 for every shown chart, then the list emptied.
    void RemoveShownCharts();

    // The fixed pick tolerance in model units.
    static constexpr double kPickTolerance = 0.2;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnDestroy() override;
    BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

    void OnUpdateJointTruss(CCmdUI* pCmdUI);
    void OnUpdateJointRigid(CCmdUI* pCmdUI);
    void OnUpdateNumbers(CCmdUI* pCmdUI);
    void OnUpdateShowChains(CCmdUI* pCmdUI);
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnUpdateCopy(CCmdUI* pCmdUI);
    void OnUpdateCut(CCmdUI* pCmdUI);
    void OnUpdatePaste(CCmdUI* pCmdUI);
    void OnUpdateExistingLoad(CCmdUI* pCmdUI);
    void OnUpdateResultScale(CCmdUI* pCmdUI);

    // Model point of a client point (no raster snapping) and its logical point.
    void ClientToModel(CPoint client, double& x, double& y, CPoint* logical = nullptr);
    void DrawWith(COutputModel* model, const std::function<void(COutputModel*)>& draw);
    void DrawPicture(CDC* pDC);
    void SetCopiedBeamLoad(CWgvLast* load);
    void SetCopiedNodeLoad(CWgvLast* load);
    void SetCopiedSupport(CWgvDof* support);
    void RemoveChainsAt(const CWgvVertex* node);
    // The placement of the load on the node leaves the picture.
    static void RemoveNodePlacement(CWgvLoadPicture* picture, CWgvLast* load, CWgvVertex* node);
    void RemoveBeamLoad(CWgvLast* load, CWgvBalken* beam, int scope);
    void TakeSystem();
    void Notify(LPARAM hint, CObject* object);
    // Entry n of the list becomes active (again: none), the other kind is
    // deactivated; the hints go to the other views.
    template <class T, class O>
    bool Activate(CTypedPtrList<CObList, T*>& list, UINT n, T*& active, O*& other, LPARAM offHint,
                  LPARAM otherOffHint, LPARAM onHint);
    // The clipboard's slot takes one reference on the object and lets go of the old one.
    template <class T>
    static void Hold(T*& slot, T* object);

    // Background picture.
    CRgbImage m_image;
    CString m_strPicturePath;
    CRect m_rcPicture;
    double m_dPictureScale = 1.0;
    CPictureTracker m_tracker;

    CPen m_BlackPen;
    CPen m_GreenPen;
    CPen m_RedPen;
    int m_nJointMode = 1;
    int m_bDashedSide = 1;
    int m_bSupports = 1;
    int m_bNumbers = 0;

    CWgvLoadCase* m_pActiveLoadCase = nullptr;
    CWgvLoadPicture* m_pActiveLoadPicture = nullptr;
    CWgvChart* m_pCurrentChart = nullptr;
    CObList m_shownCharts;
    CWgvSystem* m_pSystem = nullptr;

    CWgvChart* m_pChart = nullptr;
    CWgvBalken* m_pBeam = nullptr;
    CWgvVertex* m_pNode = nullptr;
    CWgvDof* m_pSupport = nullptr;
    CWgvLast* m_pBeamLoad = nullptr;
    CWgvBalken* m_pLoadBeam = nullptr;
    CWgvLast* m_pNodeLoad = nullptr;
    CWgvVertex* m_pLoadNode = nullptr;
    CBauteil* m_pComponent = nullptr;
    CWgvSelection* m_pSelection = nullptr;

    CWgvLast* m_pCopyBeamLoad = nullptr;
    CWgvLast* m_pCopyNodeLoad = nullptr;
    CWgvDof* m_pCopySupport = nullptr;

    int m_bTipBeamInfo = 1;
    int m_bTipNodeInfo = 0;
    int m_bTipResults = 1;
    CWgvBalken* m_pTipBeam = nullptr;
    CString m_strTip;
    BOOL m_bTipActive = FALSE;

    UINT m_nRunning = 0;
    CToolTipCtrl m_toolTip;

    DECLARE_MESSAGE_MAP()
};
