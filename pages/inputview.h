#pragma once
// The graphic input view: model coordinates (metres, y upward) shown through
// an integer origin and a scale in 0.1 mm per metre, with panning, zooming,
// fitting, a snapping raster, a background layer, the document's dimension
// chains, an undo list of performed input actions and the library's own
// input actions for the commands 40200-40299.
#include "afx/coll.h"
#include "ui/docview.h"

class CBackgroundLayer;
class CCalcObject;
class CInputObject;
class CMassKette;
class COutputObject;
class CRaster;

// What the view asks of its document; the context document provides it.
class CInputViewDoc {
public:
    virtual ~CInputViewDoc() = default;
    // The calculation object, or none.
    virtual CCalcObject* GetContext() = 0;
    // The document's dimension chains (owned by the document), or none.
    virtual CObList* GetMassKetten() = 0;
    // Reads updated output objects from the clipboard.
    virtual void ReceiveAndUpdateObject() {}
    // Takes a pasted output object (the document owns it from now on).
    virtual void PasteObject(COutputObject* pObject) = 0;
    // The view's OnPastedItem has seen the object; nothing here.
    virtual void PastedItemDone(COutputObject* pObject) {}
};

class CInputView : public CScrollView {
    DECLARE_DYNCREATE(CInputView)
public:
    CInputView();
    ~CInputView() override;

    void OnDraw(CDC* pDC) override;

    // Unused by the library (it asks the document); none here.
    virtual CCalcObject* GetContext();
    // Model coordinates of a point in client coordinates, snapped to the
    // raster while one is shown.
    virtual void CalcPoint(CPoint point, double& x, double& y);
    // Called for every pasted output object; nothing here.
    virtual void OnPastedItem(COutputObject* pObject);
    // The library's input action for a command, or none.
    virtual CInputObject* CreateBaseAction(UINT nCommand);

    void SetOrigin(int x, int y);
    void SetScale(double scale);
    CPoint GetOrigin() const { return CPoint(m_nOrgX, m_nOrgY); }
    CSize GetExtent() const { return CSize(m_nExtX, m_nExtY); }
    double GetScale() const { return m_dScale; }
    BOOL IsRaster() const;
    CRaster* GetRaster() const { return m_pRaster; }
    CBackgroundLayer* GetLayer() const { return m_pLayer; }
    BOOL IsLayerShown() const { return m_pLayer && m_bShowLayer; }
    BOOL AreChainsShown() const { return m_bShowKetten; }
    CMassKette* GetCurrentKette() const { return m_pCurrentKette; }
    void SetCurrentKette(CMassKette* pKette) { m_pCurrentKette = pKette; }
    // Takes the layer (the old one is destroyed) and shows it.
    void SetLayer(CBackgroundLayer* pLayer);

    // The document's parts the view works with (none without such a document).
    CInputViewDoc* GetInputDoc() const;
    CCalcObject* GetDocContext() const;
    CObList* GetMassKetten() const;

    // Appends a performed action (the view takes it) as the one to undo next.
    void AddCommand(CInputObject* pAction);
    int GetUndoCount() const { return static_cast<int>(m_UndoList.GetCount()); }
    BOOL CanUndo() const { return m_posCurrent != nullptr; }

    // Zooms to a rectangle dragged from point (client coordinates).
    void PerformZoom(CPoint point);
    // Pastes the output objects of the clipboard into the document.
    void PasteObject();
    // Fits the view to the model (and the shown layer).
    void OnClickedCenter();
    // Redraws the whole client area at once.
    void Redraw();

    // Scales beyond this would overflow the logical coordinates of any
    // model of a few metres; zooming further in is refused.
    static constexpr double kMaxScale = 1.0e6;

    // Command handlers (public for the derived view's menus).
    void OnMoveLeft();
    void OnMoveRight();
    void OnMoveUp();
    void OnMoveDown();
    void OnZoomIn();
    void OnZoomOut();
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnReceiveObjects();
    void OnRectRaster();
    void OnArcRaster();
    void OnShowRaster();
    void OnUpdateShowRaster(CCmdUI* pCmdUI);
    void OnEditRaster();
    void OnUpdateEditRaster(CCmdUI* pCmdUI);
    void OnDeleteKette();
    void OnDeleteAllKetten();
    void OnShowKetten();
    void OnUpdateShowKetten(CCmdUI* pCmdUI);
    void OnLoadLayer();
    void OnShowLayer();
    void OnUpdateShowLayer(CCmdUI* pCmdUI);
    void OnScaleLayer();
    void OnBaseAction(UINT nCommand);

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void EmptyUndoList();
    // Moves the origin by a step; a step that would leave the int range is refused.
    void MoveBy(double dx, double dy);
    void MakeRaster(CRaster* pRaster);

    int m_nOrgX = 0;
    int m_nOrgY = 0;
    int m_nExtX = 0;
    int m_nExtY = 0;
    double m_dScale = 1.0;
    CBackgroundLayer* m_pLayer = nullptr;
    int m_bShowLayer = 0;
    CPtrList m_UndoList;
    POSITION m_posCurrent = nullptr;
    CRaster* m_pRaster = nullptr;
    int m_bShowRaster = 0;
    CMassKette* m_pCurrentKette = nullptr;
    int m_bShowKetten = 0;

    DECLARE_MESSAGE_MAP()
};

// Command ids of the view.
enum : UINT {
    ID_INPUT_MOVE_LEFT = 1213,
    ID_INPUT_MOVE_UP = 1214,
    ID_INPUT_MOVE_RIGHT = 1215,
    ID_INPUT_MOVE_DOWN = 1216,
    ID_INPUT_CENTER = 1217,
    ID_INPUT_ZOOM_OUT = 1218,
    ID_INPUT_ZOOM_IN = 1219,
    ID_INPUT_RECEIVE = 40121,
    ID_INPUT_RECT_RASTER = 40160,
    ID_INPUT_ARC_RASTER = 40161,
    ID_INPUT_SHOW_RASTER = 40162,
    ID_INPUT_EDIT_RASTER = 40163,
    ID_INPUT_DELETE_KETTE = 40170,
    ID_INPUT_DELETE_KETTEN = 40171,
    ID_INPUT_SHOW_KETTEN = 40172,
    ID_INPUT_LOAD_LAYER = 40175,
    ID_INPUT_SHOW_LAYER = 40176,
    ID_INPUT_SCALE_LAYER = 40177,
    ID_INPUT_BASE_FIRST = 40200,
    ID_INPUT_KETTE_HOR = 40201,
    ID_INPUT_KETTE_VER = 40202,
    ID_INPUT_KETTE_WAHR = 40203,
    ID_INPUT_BASE_LAST = 40299,
};
