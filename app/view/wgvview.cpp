// The structure view: drawing, picking, tools, results, hints and activation.
#include "app/view/wgvview.h"

#include "app/hints.h"
#include "app/tramodoc.h"
#include "app/view/wgvinput.h"
#include "app/view/wgvselection.h"
#include "gdi/dc.h"
#include "model/bauteil.h"
#include "model/charts.h"
#include "model/drawids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "pages/massketten.h"
#include "pages/raster.h"
#include "qvbas/outputmodel.h"
#include "ui/commdlg.h"
#include "ui/frame.h"

// Lets the framework create the view from its runtime class, which needs the default constructor
// below.
IMPLEMENT_DYNCREATE(CWgvView, CInputView)

BEGIN_MESSAGE_MAP(CWgvView, CInputView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(ID_WGV_TOOL_FIRST, ID_WGV_TOOL_LAST, OnInputCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WGV_TOOL_FIRST, ID_WGV_TOOL_LAST, OnUpdateInputCommand)
    ON_COMMAND_RANGE(ID_WGV_RESULT_FIRST, ID_WGV_RESULT_LAST, OnShowResult)
    ON_COMMAND_RANGE(ID_WGV_PICTURE_FIRST, ID_WGV_PICTURE_LAST, OnActivateLoadPicture)
    ON_COMMAND_RANGE(ID_WGV_LOADCASE_FIRST, ID_WGV_LOADCASE_LAST, OnActivateLoadCase)
    ON_COMMAND(ID_WGV_PROPERTIES, OnProperties)
    ON_COMMAND(ID_WGV_ACTIVATE, OnToggleActive)
    ON_COMMAND(ID_WGV_EXISTING_LOAD, OnPlaceExistingLoad)
    ON_UPDATE_COMMAND_UI(ID_WGV_EXISTING_LOAD, OnUpdateExistingLoad)
    ON_COMMAND(ID_WGV_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_WGV_DELETE, OnUpdateDelete)
    ON_COMMAND(ID_WGV_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_WGV_COPY, OnUpdateCopy)
    ON_COMMAND(ID_WGV_CUT, OnCut)
    ON_UPDATE_COMMAND_UI(ID_WGV_CUT, OnUpdateCut)
    ON_COMMAND(ID_WGV_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_WGV_PASTE, OnUpdatePaste)
    ON_COMMAND(ID_WGV_JOINT_TRUSS, OnJointTruss)
    ON_UPDATE_COMMAND_UI(ID_WGV_JOINT_TRUSS, OnUpdateJointTruss)
    ON_COMMAND(ID_WGV_JOINT_RIGID, OnJointRigid)
    ON_UPDATE_COMMAND_UI(ID_WGV_JOINT_RIGID, OnUpdateJointRigid)
    ON_COMMAND(ID_WGV_NUMBERS, OnNumbers)
    ON_UPDATE_COMMAND_UI(ID_WGV_NUMBERS, OnUpdateNumbers)
    ON_COMMAND(ID_WGV_CHAINS_SHOW, OnShowChains)
    ON_UPDATE_COMMAND_UI(ID_WGV_CHAINS_SHOW, OnUpdateShowChains)
    ON_COMMAND(ID_WGV_CHAINS_DELETE, OnDeleteChains)
    ON_COMMAND(ID_WGV_BACKGROUND_LOAD, OnLoadBackground)
    ON_COMMAND(ID_WGV_BACKGROUND_SHOW, OnShowBackground)
    ON_UPDATE_COMMAND_UI(ID_WGV_BACKGROUND_SHOW, OnUpdateShowBackground)
    ON_COMMAND(ID_WGV_RESULT_SCALE, OnResultScale)
    ON_UPDATE_COMMAND_UI(ID_WGV_RESULT_SCALE, OnUpdateResultScale)
    ON_COMMAND(ID_WGV_RESULT_SCALE2, OnResultScale2)
    ON_UPDATE_COMMAND_UI(ID_WGV_RESULT_SCALE2, OnUpdateResultScale)
    ON_COMMAND(ID_WGV_MAKE_PART, OnMakeComponent)
    ON_COMMAND(ID_WGV_DISSOLVE_PART, OnDissolveComponent)
    ON_COMMAND(ID_WGV_ALL_BEAMS, OnSelectAllBeams)
    ON_COMMAND(ID_WGV_ALL_NODES, OnSelectAllNodes)
    ON_COMMAND(ID_WGV_RESTORE_FRAME, OnRestoreFrame)
    ON_COMMAND(34870, OnNothing)
    ON_COMMAND(34912, OnNothing)
    ON_COMMAND(34929, OnNothing)
    ON_COMMAND(40025, OnNothing)
    ON_MESSAGE(WM_WGV_CALC, OnCalcMessage)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnToolTipText)
END_MESSAGE_MAP()

namespace {

// Turns a result command into the name under which CreateChart asks the system for a chart. The
// letter keys in OnKeyDown pass the same names directly, so both ways lead to the same chart.
const char* ResultName(UINT id)
{
    switch (id) {
    case ID_DRAW_M: return "M";
    case ID_DRAW_Q: return "Q";
    case ID_DRAW_N: return "N";
    case ID_DRAW_U: return "u";
    case ID_DRAW_W: return "w";
    case ID_DRAW_UW: return "u+w";
    // Every id of the command range without a case of its own ends up as "A".
    default: return "A";
    }
}

// The n-th object of a list, counted from 0, or null when the list is shorter. Activate relies on
// the null to ignore a menu id without an object.
template <class T>
T* ListAt(CTypedPtrList<CObList, T*>& list, UINT n)
{
    POSITION pos = list.FindIndex(static_cast<INT_PTR>(n));
    return pos ? list.GetAt(pos) : nullptr;
}

} // namespace

CWgvView::CWgvView() = default;

CWgvView::~CWgvView()
{
    // The view owns the set, but the beams and nodes in it belong to the system and are not
    // deleted here.
    delete m_pSelection;
    m_pSelection = nullptr;
    SetCopiedBeamLoad(nullptr);
    SetCopiedNodeLoad(nullptr);
    SetCopiedSupport(nullptr);
}

void CWgvView::OnDestroy()
{
    // The tip window exists only if OnInitialUpdate could create it. It goes before the base class
    // handles the destruction, while the view's own window is still there.
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
    CInputView::OnDestroy();
}

BOOL CWgvView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The styles must be changed before the base call and before the window exists: the sunken
    // client edge gives way to the thin static one.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.dwExStyle |= WS_EX_STATICEDGE;
    return CInputView::PreCreateWindow(cs);
}

// Null without a document or with one of another class, so callers test the result before asking
// for the online mode.
CTramoDoc* CWgvView::GetTramoDoc() const { return dynamic_cast<CTramoDoc*>(GetDocument()); }

// Caches the system of the document context, or null if the context is something else. It has to
// run again whenever the document gets another system, as OnUpdate does for HINT_SYSTEM_REPLACED.
void CWgvView::TakeSystem() { m_pSystem = dynamic_cast<CWgvSystem*>(GetDocContext()); }

// Written so that it can run more than once for the same view: the pens are released before they
// are created again, and an existing tip window is kept.
void CWgvView::OnInitialUpdate()
{
    CInputView::OnInitialUpdate();
    TakeSystem();
    SetScrollSizes(MM_LOMETRIC, CSize(100, 100));
    // A pen object that still holds a handle must not be created again, so the old handles are
    // released first.
    m_BlackPen.DeleteObject();
    m_GreenPen.DeleteObject();
    m_RedPen.DeleteObject();
    m_BlackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_GreenPen.CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    m_RedPen.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    if (m_pSystem)
        OnClickedCenter();
    if (!m_toolTip.m_hWnd && m_toolTip.Create(this, TTS_ALWAYSTIP)) {
        // With the callback text the tip asks for its words by TTN_NEEDTEXT, which the message map
        // sends to OnToolTipText.
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK);
        m_toolTip.SetMaxTipWidth(32767);
        // The delay is in milliseconds, so the tip may stand for almost 33 seconds.
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 32767);
        m_toolTip.SetDelayTime(TTDT_INITIAL, 200);
        m_toolTip.SetDelayTime(TTDT_RESHOW, 200);
        // The tip starts switched off, so resting the mouse on the view shows nothing until it is
        // activated.
        m_toolTip.Activate(FALSE);
    }
}

// Tells the other views only: UpdateAllViews leaves out the sender. Whoever calls this must
// therefore bring this view's own members up to date, as SetActiveChart does when it clears the
// active load case after the hint.
void CWgvView::Notify(LPARAM hint, CObject* object)
{
    if (CDocument* doc = GetDocument())
        doc->UpdateAllViews(this, hint, object);
}

// ---------------------------------------------------------------- drawing

void CWgvView::DrawPicture(CDC* pDC)
{
    if (!m_bShowLayer || m_image.IsEmpty())
        return;
    // The picture is drawn in plain pixels, so the mapping is saved here and restored at the end.
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    // The rectangle was stored at m_dPictureScale and is converted to the present scale. Stored at
    // 2 and shown at 3, f is 1.5: a left edge of 100 and a width of 200 become 150 and 300. An
    // unset scale leaves the size as it is.
    const double f = m_dPictureScale > 0.0 ? m_dScale / m_dPictureScale : 1.0;
    CRect r(static_cast<int>(m_rcPicture.left * f), static_cast<int>(m_rcPicture.top * f), 0, 0);
    r.right = r.left + static_cast<int>(m_rcPicture.Width() * f);
    r.bottom = r.top + static_cast<int>(m_rcPicture.Height() * f);
    m_image.StretchDraw(pDC, r);
    // The tracker takes the rectangle just drawn, so that the hit test in Pick matches what is on
    // the screen after a zoom.
    m_tracker.m_rect = r;
    if (m_tracker.m_bArmed)
        m_tracker.Draw(pDC);
    pDC->RestoreDC(saved);
}

void CWgvView::OnDraw(CDC* pDC)
{
    // The view can be painted before it has a system; then not even the background picture is
    // drawn.
    if (!m_pSystem || !pDC)
        return;
    // 1. the background picture in device pixels
    DrawPicture(pDC);
    // 2. the model's device
    COutputDevice dev(pDC, m_dScale);
    // This mapping has to agree with the ones in DrawWith and ClientToModel. Otherwise curves
    // drawn later would be displaced and clicks would hit the wrong place.
    dev.SetMapMode(MM_LOMETRIC);
    dev.SetWindowOrg(m_nOrgX, m_nOrgY);
    CPen* oldPen = pDC->SelectObject(&m_BlackPen);
    // 3. the raster
    if (IsRaster())
        m_pRaster->Draw(&dev);
    // 4. the system
    m_pSystem->SetViewMode(static_cast<int>(ID_VIEW_WHOLESYSTEM));
    // The order of the calls is the order of the layers: nodes cover the system lines, and picks,
    // selection, results, loads and chains follow on top.
    m_pSystem->Draw(&dev, ID_DRAW_SYSTEMLINES);
    if (m_bNumbers)
        m_pSystem->Draw(&dev, ID_DRAW_NUMBERS);
    if (m_bDashedSide)
        m_pSystem->Draw(&dev, ID_DRAW_LOWERSIDE);
    m_pSystem->Draw(&dev, ID_DRAW_NODES);
    // 5. the picked beam and node
    if (m_pBeam)
        m_pBeam->Draw(&dev, ID_DRAW_SYSTEMLINES);
    if (m_pNode) {
        // Green is used for the picked node alone. Black goes back at once because the following
        // steps draw with whatever pen is selected.
        pDC->SelectObject(&m_GreenPen);
        m_pNode->Draw(&dev, ID_DRAW_NODES);
        pDC->SelectObject(&m_BlackPen);
    }
    // 6. the selection and the picked component
    if (m_pSelection)
        m_pSelection->Draw(&dev);
    if (m_pComponent)
        m_pComponent->DrawBeams(&dev);
    // 7. results
    DrawResultCurves(&dev);
    // 8. loads
    DrawLoads(&dev);
    // 9. dimension chains
    if (m_bShowKetten) {
        if (CObList* chains = GetMassKetten())
            for (POSITION pos = chains->GetHeadPosition(); pos;)
                static_cast<CMassKette*>(chains->GetNext(pos))->Draw(&dev, 0);
        // The current chain has been drawn in the loop if it is in the list; this second pass puts
        // the green one over it.
        if (m_pCurrentKette) {
            pDC->SelectObject(&m_GreenPen);
            m_pCurrentKette->Draw(&dev, 0);
            pDC->SelectObject(&m_BlackPen);
        }
    }
    // The view's pen must not stay selected in a device context that outlives this call.
    pDC->SelectObject(oldPen);
}

// Runs a drawing function on the given model, or on the window itself when there is none. OnDraw
// passes its device, so the same code serves painting and drawing straight to the screen.
void CWgvView::DrawWith(COutputModel* model, const std::function<void(COutputModel*)>& draw)
{
    if (model) {
        draw(model);
        return;
    }
    if (!m_hWnd)
        return;
    // The context and the device live only until the end of this method, so draw must not keep the
    // pointer it gets.
    CClientDC dc(this);
    COutputDevice dev(&dc, m_dScale);
    dev.SetMapMode(MM_LOMETRIC);
    dev.SetWindowOrg(m_nOrgX, m_nOrgY);
    draw(&dev);
}

void CWgvView::DrawResultCurves(COutputModel* model)
{
    if (!m_pSystem || m_shownCharts.IsEmpty())
        return;
    // The loop is handed to DrawWith as a function, so it need not know which device it draws on.
    DrawWith(model, [this](COutputModel* m) {
        for (POSITION pos = m_shownCharts.GetHeadPosition(); pos;) {
            auto* chart = static_cast<CWgvChart*>(m_shownCharts.GetNext(pos));
            // Painting can start a calculation: a load case that needs one is calculated before
            // its chart is drawn. A chart without a load case is drawn as it stands.
            if (chart->GetLoadCase() && chart->GetLoadCase()->NeedsCalculation())
                m_pSystem->CalcLoadCase(chart->GetLoadCase());
            chart->Draw(m);
        }
    });
}

void CWgvView::DrawLoads(COutputModel* model)
{
    // Returns before DrawWith, so no device is set up for nothing. Activate clears one of the two
    // pointers when it sets the other.
    if (!m_pActiveLoadCase && !m_pActiveLoadPicture)
        return;
    DrawWith(model, [this](COutputModel* m) {
        if (m_pActiveLoadCase)
            m_pActiveLoadCase->Draw(m, 0);
        if (m_pActiveLoadPicture)
            m_pActiveLoadPicture->Draw(m, 0);
    });
}

// ---------------------------------------------------------------- picking

void CWgvView::ClientToModel(CPoint client, double& x, double& y, CPoint* logical)
{
    // Undoes the mapping of OnDraw for one point. It gives back model coordinates and, on request,
    // the logical point, because charts and loads are hit in logical units but nodes, beams and
    // components in model units.
    CClientDC dc(this);
    COutputDevice dev(&dc, m_dScale);
    dev.SetMapMode(MM_LOMETRIC);
    dev.SetWindowOrg(m_nOrgX, m_nOrgY);
    CPoint p = client;
    dev.DPtoLP(&p, 1);
    // DPtoLP knows only the mapping mode and the origin, so the scroll offset is added by hand.
    p += GetScrollPosition();
    if (logical)
        *logical = p;
    // A logical 300 at a scale of 100 is 3.0 in the model. The scale is a divisor and must not be
    // zero.
    x = p.x / m_dScale;
    y = p.y / m_dScale;
}

void CWgvView::ClearPicked()
{
    // Each picked object loses its highlight before its pointer is dropped. Deselect is called on
    // the objects, so they must still exist; for a replaced system OnUpdate clears the pointers
    // without this method.
    if (m_pNode)
        m_pNode->Deselect();
    if (m_pBeam)
        m_pBeam->Deselect();
    if (m_pChart)
        m_pChart->Deselect();
    if (m_pBeamLoad)
        m_pBeamLoad->Deselect();
    if (m_pNodeLoad)
        m_pNodeLoad->Deselect();
    if (m_pComponent)
        m_pComponent->Deselect();
    m_pNode = nullptr;
    m_pBeam = nullptr;
    m_pChart = nullptr;
    m_pBeamLoad = nullptr;
    // The carrying beam and node and the support were never highlighted through these pointers, so
    // they are just forgotten. The selection set is left alone.
    m_pLoadBeam = nullptr;
    m_pNodeLoad = nullptr;
    m_pLoadNode = nullptr;
    m_pComponent = nullptr;
    m_pSupport = nullptr;
}

// Takes over the given set and deletes the previous one; null leaves the view without a set.
void CWgvView::SetSelection(CWgvSelection* selection)
{
    // Handing in the current set again must not delete it.
    if (selection == m_pSelection)
        return;
    delete m_pSelection;
    m_pSelection = selection;
}

void CWgvView::Pick(UINT flags, CPoint point)
{
    // 1. the picture's tracker
    if (m_bShowLayer && !m_image.IsEmpty()) {
        // The tracker works in client pixels and so takes the raw point. A first click on the
        // picture arms it, a click on the armed picture drags it, and a click outside disarms it.
        // The click goes on to pick model objects in all three cases.
        const int hit = m_tracker.HitTest(point);
        if (hit < 0) {
            m_tracker.m_bArmed = FALSE;
        } else if (m_tracker.m_bArmed) {
            if (m_tracker.Track(this, point)) {
                CRect r = m_tracker.m_rect;
                // Dragging an edge past the opposite one leaves left greater than right, which
                // would give a negative width.
                r.NormalizeRect();
                m_rcPicture = CRect(r.left, r.top, r.left + r.Width(), r.top + r.Height());
                // Rectangle and scale belong together: after this the factor in DrawPicture is 1
                // until the zoom changes.
                m_dPictureScale = m_dScale;
            }
        } else {
            m_tracker.m_bArmed = TRUE;
        }
    }
    // Without a system only the picture can react to the click.
    if (!m_pSystem) {
        Redraw();
        return;
    }
    // 2. model and logical point
    double x, y;
    CPoint lp;
    ClientToModel(point, x, y, &lp);
    // The flags must match exactly. With Ctrl held as well the click counts as a plain one and
    // starts afresh.
    const bool shift = flags == (MK_LBUTTON | MK_SHIFT);
    // Kept before step 4 overwrites m_pBeam, since a first Shift + click also takes the beam
    // picked earlier into the new set.
    CWgvBalken* previousBeam = m_pBeam;
    // 3. a plain click starts afresh
    if (!shift) {
        ClearPicked();
        SetSelection(nullptr);
    } else {
        // What a Shift + click replaces loses its highlight; beams may go into the set.
        for (CWgvObject* o : {static_cast<CWgvObject*>(m_pNode), static_cast<CWgvObject*>(m_pChart),
                              static_cast<CWgvObject*>(m_pBeamLoad), static_cast<CWgvObject*>(m_pNodeLoad),
                              static_cast<CWgvObject*>(m_pComponent)})
            if (o)
                o->Deselect();
    }
    // 4. everything under the point
    m_pNode = m_pSystem->PickNode(x, y);
    // Several kinds of object may be hit at the same point; all are collected first, and step 6
    // decides between them.
    m_pBeam = m_pSystem->PickBeam(x, y);
    m_pChart = nullptr;
    // Searched from the tail because the last chart in the list is drawn last and lies on top.
    for (POSITION pos = m_shownCharts.GetTailPosition(); pos && !m_pChart;) {
        auto* c = static_cast<CWgvChart*>(m_shownCharts.GetPrev(pos));
        if (c->HitTest(lp.x, lp.y))
            m_pChart = c;
    }
    m_pBeamLoad = m_pNodeLoad = nullptr;
    m_pLoadBeam = nullptr;
    m_pLoadNode = nullptr;
    if (m_pActiveLoadCase) {
        // Loads can be hit only in the load case or load picture that is active, which is also the
        // one DrawLoads shows.
        m_pBeamLoad = m_pActiveLoadCase->HitBeamLoad(lp.x, lp.y);
        m_pLoadBeam = m_pActiveLoadCase->HitBeam(lp.x, lp.y);
        m_pNodeLoad = m_pActiveLoadCase->HitNodeLoad(lp.x, lp.y);
        m_pLoadNode = m_pActiveLoadCase->HitNode(lp.x, lp.y);
    } else if (m_pActiveLoadPicture) {
        m_pBeamLoad = m_pActiveLoadPicture->HitBeamLoad(lp.x, lp.y);
        m_pLoadBeam = m_pActiveLoadPicture->HitBeam(lp.x, lp.y);
        m_pNodeLoad = m_pActiveLoadPicture->HitNodeLoad(lp.x, lp.y);
        m_pLoadNode = m_pActiveLoadPicture->HitNode(lp.x, lp.y);
    }
    m_pComponent = m_pSystem->PickPart(x, y);
    m_pSupport = nullptr;

    if (shift && m_pBeam) {
        // 5. Shift + click collects beams
        if (!m_pSelection) {
            m_pSelection = new CWgvSelection(m_pSystem);
            // Toggle removes an object that is already present. If the same beam were added here
            // and toggled again below, it would drop out of its own new set.
            if (previousBeam && previousBeam != m_pBeam)
                m_pSelection->Toggle(previousBeam);
        }
        m_pBeam->Select();
        m_pSelection->Toggle(m_pBeam);
        // The beam now counts through the set, so the single picks are emptied and a tool does not
        // receive it twice.
        m_pNode = nullptr;
        m_pBeam = nullptr;
        m_pChart = nullptr;
        m_pBeamLoad = m_pNodeLoad = nullptr;
        m_pLoadBeam = nullptr;
        m_pLoadNode = nullptr;
        m_pComponent = nullptr;
    } else {
        // 6. one object wins
        if (m_pNode) {
            // A node wins over everything else, as it is the smallest target and lies on the ends
            // of beams. The order after it is component, beam, chart, node load, beam load; a
            // click on a node with a load thus picks the node.
            m_pSupport = m_pNode->GetSupport();
            m_pComponent = nullptr;
            m_pBeam = nullptr;
            m_pChart = nullptr;
            m_pNodeLoad = nullptr;
            m_pBeamLoad = nullptr;
            m_pNode->Select();
        } else if (m_pComponent) {
            // A beam that is part of a component is not picked by itself as long as PickPart finds
            // the component at the same point.
            m_pBeam = nullptr;
            m_pChart = nullptr;
            m_pNodeLoad = nullptr;
            m_pBeamLoad = nullptr;
            m_pComponent->Select();
        } else if (m_pBeam) {
            m_pChart = nullptr;
            m_pNodeLoad = nullptr;
            m_pBeamLoad = nullptr;
            m_pBeam->Select();
        } else if (m_pChart) {
            m_pNodeLoad = nullptr;
            m_pBeamLoad = nullptr;
            m_pChart->Select();
        } else if (m_pNodeLoad) {
            m_pBeamLoad = nullptr;
            m_pNodeLoad->Select();
        } else if (m_pBeamLoad) {
            m_pBeamLoad->Select();
        }
        // The carrying node and beam are kept only together with a picked load; otherwise a
        // pointer to an object nobody picked would remain.
        if (!m_pNodeLoad)
            m_pLoadNode = nullptr;
        if (!m_pBeamLoad)
            m_pLoadBeam = nullptr;
        // Reached with Shift when no beam was hit. The beam picked before is no longer the pick,
        // so it loses its highlight unless it is a member of the set.
        if (shift && previousBeam && previousBeam != m_pBeam && !(m_pSelection && m_pSelection->Holds(previousBeam)))
            previousBeam->Deselect();
    }
    // 7.
    Redraw();
}

void CWgvView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Picking comes first, so the base class handles the click with the new pick already in place.
    Pick(nFlags, point);
    CInputView::OnLButtonDown(nFlags, point);
}

void CWgvView::OnLButtonDblClk(UINT, CPoint) { OnProperties(); }

void CWgvView::SetPickedBeam(CWgvBalken* beam)
{
    // Like the other setters below, this drops every earlier pick first, accepts null to pick
    // nothing, and neither redraws nor touches the selection set.
    ClearPicked();
    m_pBeam = beam;
    if (beam)
        beam->Select();
}

void CWgvView::SetPickedNode(CWgvVertex* node)
{
    ClearPicked();
    m_pNode = node;
    if (node) {
        node->Select();
        // The support follows the node here just as it does after a click in Pick.
        m_pSupport = node->GetSupport();
    }
}

void CWgvView::SetPickedBeamLoad(CWgvLast* load, CWgvBalken* beam)
{
    ClearPicked();
    m_pBeamLoad = load;
    // A load is picked together with the beam that carries it. The pair is stored as given, and
    // OnUpdate clears both when that beam is removed.
    m_pLoadBeam = beam;
    if (load)
        load->Select();
}

void CWgvView::SetPickedNodeLoad(CWgvLast* load, CWgvVertex* node)
{
    ClearPicked();
    m_pNodeLoad = load;
    m_pLoadNode = node;
    if (load)
        load->Select();
}

void CWgvView::SetPickedComponent(CBauteil* part)
{
    ClearPicked();
    m_pComponent = part;
    if (part)
        part->Select();
}

void CWgvView::SetPickedChart(CWgvChart* chart)
{
    ClearPicked();
    m_pChart = chart;
    if (chart)
        chart->Select();
}

// ---------------------------------------------------------------- tools

void CWgvView::ModelChanged()
{
    // For commands that change the model without a tool, such as the rows in the tool table that
    // return null. OnInputCommand takes the same steps itself after a successful tool.
    if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    if (m_pSystem)
        m_pSystem->InvalidateResults();
    // In online mode 2 the shown charts are taken down after a change. In the other modes they
    // stay, and DrawResultCurves calculates their load cases again where needed.
    if (CTramoDoc* doc = GetTramoDoc(); doc && doc->GetOnlineMode() == 2)
        RemoveShownCharts();
    Redraw();
}

void CWgvView::RemoveShownCharts()
{
    while (!m_shownCharts.IsEmpty()) {
        // The chart leaves the list before the others are told, so a reaction to the hint no
        // longer finds it here. The view does not delete it.
        CObject* chart = m_shownCharts.RemoveHead();
        Notify(HINT_CHART_REMOVED, chart);
    }
    // The hint does not come back to this view, so the current chart has to be cleared here.
    m_pCurrentChart = nullptr;
}

// Finds the tool for a command id and has it made. Null means a refusal, an id without a row, or a
// row that has already done its work; in each case the caller has nothing left to run.
CInputObject* CWgvView::CreateInputObject(UINT id)
{
    // Refusals that come before any tool.
    const bool newLoad = (id >= 32823 && id <= 32825) || (id >= 32827 && id <= 32831) || id == 32840;
    // These ids create loads, and a new load needs an active load picture. 32826 lies between the
    // two ranges and passes this test.
    if (newLoad && !m_pActiveLoadPicture) {
        AfxMessageBox("Bitte wählen Sie zuerst ein Lastbild");
        return nullptr;
    }
    // Editing needs a load that is already picked, either on a beam or on a node.
    if (id == 32836 && !m_pBeamLoad && !m_pNodeLoad) {
        AfxMessageBox("keine Last zu editieren");
        return nullptr;
    }
    const CWgvToolMaker* maker = WgvFindTool(id);
    return maker ? (*maker)(*this, id) : nullptr;
}

void CWgvView::OnInputCommand(UINT id)
{
    // 1.
    CInputObject* tool = CreateInputObject(id);
    // Commands that act at once end here, with m_nRunning untouched and the picks still in place.
    if (!tool)
        return;
    // 2., 3.
    m_nRunning = id;
    // Only tools of this class can take the picked objects; another kind of tool is started
    // without them.
    auto* wgv = dynamic_cast<CWgvInputObject*>(tool);
    CTramoDoc* doc = GetTramoDoc();
    // Without a document mode 1 is assumed, which neither makes the tool live nor takes charts
    // down. The mode is read once, before the tool runs.
    const int online = doc ? doc->GetOnlineMode() : 1;
    if (wgv) {
        if (online == 0)
            wgv->SetMode(WGV_MODE_LIVE);
        // The picks must be handed over before step 4, which sets them to null.
        wgv->SetBeam(m_pBeam);
        wgv->SetNode(m_pNode);
        wgv->SetComponent(m_pComponent);
        // The tool only borrows the set. The view deletes it in step 6, after the tool itself is
        // gone.
        wgv->SetSelection(m_pSelection);
    }
    // 4.
    ClearPicked();
    // 5.
    const BOOL ok = tool->StartInput(this, CPoint(m_nOrgX, m_nOrgY), 1.0, m_dScale, id);
    // The tool is not kept: no undo list entry is made.
    delete tool;
    // The view may have gone with a command the tool's loop ran.
    if (!m_hWnd || !IsWindow(m_hWnd))
        return;
    // 6.
    SetSelection(nullptr);
    // 7.
    if (ok) {
        // Only a tool that reports success marks the document and makes the results invalid; after
        // a cancelled one the views are merely refreshed.
        if (GetDocument())
            GetDocument()->SetModifiedFlag(TRUE);
        if (m_pSystem)
            m_pSystem->InvalidateResults();
        if (online == 2)
            RemoveShownCharts();
        if (m_pActiveLoadPicture)
            Notify(HINT_PICTURE_CHANGED, m_pActiveLoadPicture);
    }
    // 8.
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, HINT_SYSTEM_CHANGED, m_pSystem);
    // The hint above goes out with a null sender and so reaches this view too, where OnUpdate
    // prunes the set and redraws.
    Redraw();
    // Cleared at the very end, so the button of the tool stays checked while the tool runs.
    m_nRunning = 0;
}

void CWgvView::OnUpdateInputCommand(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nRunning && pCmdUI->m_nID == m_nRunning); }

CInputObject* CWgvView::CreateBaseAction(UINT nCommand)
{
    // This id gets no action here, and the base class is not asked for one.
    if (nCommand == 32853)
        return nullptr;
    if (nCommand >= ID_INPUT_KETTE_HOR && nCommand <= ID_INPUT_KETTE_WAHR) {
        if (const CWgvToolMaker* maker = WgvFindTool(nCommand)) {
            // Chains are switched on before one is drawn, as the new chain would otherwise not be
            // visible. If the table has no row for the id, the base class decides.
            m_bShowKetten = 1;
            return (*maker)(*this, nCommand);
        }
    }
    return CInputView::CreateBaseAction(nCommand);
}

// ---------------------------------------------------------------- results

void CWgvView::OnShowResult(UINT id) { CreateChart(ResultName(id)); }

// Calculates the active load case, gets the named chart and makes it the current one. Other views
// hear first that it is shown and then that it is current.
void CWgvView::CreateChart(const CString& name)
{
    if (!m_pActiveLoadCase) {
        AfxMessageBox("Bitte wählen Sie zuerst einen Lastfall aus!");
        return;
    }
    if (!m_pSystem)
        return;
    // The calculation comes before GetChart, so the chart is fetched from a case that has been
    // calculated.
    m_pSystem->Calc(m_pActiveLoadCase);
    CWgvChart* chart = m_pSystem->GetChart(m_pActiveLoadCase, name, TRUE);
    m_pCurrentChart = chart;
    Notify(HINT_CHART_SHOWN, chart);
    Notify(HINT_CHART_CURRENT, chart);
    // Adds the chart to the shown list and turns off an active load picture.
    SetActiveChart(chart);
    Redraw();
}

// Called for charts made here and for those another view makes current through a hint, which is
// why it takes a plain object. Null or an object of another class changes nothing.
void CWgvView::SetActiveChart(CObject* object)
{
    auto* chart = dynamic_cast<CWgvChart*>(object);
    if (!chart)
        return;
    m_pCurrentChart = chart;
    // A chart is listed once at most. Removal takes out a single entry, so a second one would
    // remain behind.
    if (!m_shownCharts.Find(chart))
        m_shownCharts.AddTail(chart);
    // An active load case that is not the chart's own is given up, so that loads of one case are
    // not shown with results of another.
    if (m_pActiveLoadCase && m_pActiveLoadCase != chart->GetLoadCase()) {
        Notify(HINT_LOADCASE_DEACTIVATED, m_pActiveLoadCase);
        m_pActiveLoadCase = nullptr;
    }
    if (m_pActiveLoadPicture) {
        Notify(HINT_PICTURE_DEACTIVATED, m_pActiveLoadPicture);
        m_pActiveLoadPicture = nullptr;
    }
}

LRESULT CWgvView::OnCalcMessage(WPARAM, LPARAM)
{
    // Without an active load case the message only causes a redraw.
    if (m_pSystem && m_pActiveLoadCase)
        m_pSystem->Calc(m_pActiveLoadCase);
    Redraw();
    return 0;
}

// ---------------------------------------------------------------- activation

template <class T, class O>
bool CWgvView::Activate(CTypedPtrList<CObList, T*>& list, UINT n, T*& active, O*& other, LPARAM offHint,
                        LPARAM otherOffHint, LPARAM onHint)
{
    // Past the end of the list nothing is activated and nothing is told.
    T* chosen = ListAt(list, n);
    // The false return lets the callers skip their redraw and, for a load picture, keep the shown
    // charts.
    if (!chosen)
        return false;
    // The old object is remembered because active refers to the view's own member and is
    // overwritten below.
    T* old = active;
    if (old)
        Notify(offHint, old);
    // Choosing the active object again switches it off. With A active, choosing A leaves none,
    // choosing B leaves B.
    active = old == chosen ? nullptr : chosen;
    // A load picture and a load case are not active together, so choosing one puts out the other,
    // with its own hint.
    if (other) {
        Notify(otherOffHint, other);
        other = nullptr;
    }
    if (active)
        Notify(onHint, active);
    // True also when the choice switched the object off; it means that something has changed.
    return true;
}

void CWgvView::OnActivateLoadPicture(UINT id)
{
    // The menu id minus the first id of its range is the index in the list, so the menu must show
    // the pictures in list order.
    if (!m_pSystem || !Activate(m_pSystem->GetLoadPictures(), id - ID_WGV_PICTURE_FIRST, m_pActiveLoadPicture,
                                m_pActiveLoadCase, HINT_PICTURE_DEACTIVATED, HINT_LOADCASE_DEACTIVATED,
                                HINT_PICTURE_ACTIVATED))
        return;
    // Results belong to load cases, so they go when the choice of load picture changes, also when
    // it was switched off.
    RemoveShownCharts();
    Redraw();
}

void CWgvView::OnActivateLoadCase(UINT id)
{
    if (!m_pSystem || !Activate(m_pSystem->GetLoadCases(), id - ID_WGV_LOADCASE_FIRST, m_pActiveLoadCase,
                                m_pActiveLoadPicture, HINT_LOADCASE_DEACTIVATED, HINT_PICTURE_DEACTIVATED,
                                HINT_LOADCASE_ACTIVATED))
        return;
    Redraw();
}

// ---------------------------------------------------------------- hints

void CWgvView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case HINT_PICTURE_ACTIVATED:
        // The members are set directly, with no hint for them, because the sender has already told
        // the other views.
        m_pActiveLoadCase = nullptr;
        m_pActiveLoadPicture = dynamic_cast<CWgvLoadPicture*>(pHint);
        RemoveShownCharts();
        break;
    case HINT_PICTURE_DEACTIVATED:
        m_pActiveLoadPicture = nullptr;
        break;
    case HINT_PICTURE_CHANGED:
        Redraw();
        break;
    case HINT_LOADCASE_ACTIVATED: {
        m_pActiveLoadPicture = nullptr;
        m_pActiveLoadCase = dynamic_cast<CWgvLoadCase*>(pHint);
        // Only charts of the newly active case may stay. GetPrev moves pos on before the entry at
        // the old position is removed, so the walk does not lose its place.
        for (POSITION pos = m_shownCharts.GetTailPosition(); pos;) {
            POSITION at = pos;
            auto* c = static_cast<CWgvChart*>(m_shownCharts.GetPrev(pos));
            if (c->GetLoadCase() != m_pActiveLoadCase) {
                m_shownCharts.RemoveAt(at);
                if (m_pCurrentChart == c)
                    m_pCurrentChart = nullptr;
                Notify(HINT_CHART_REMOVED, c);
            }
        }
        break;
    }
    case HINT_LOADCASE_DELETED:
        // The deleted case is only compared by address and not used, so this works with an object
        // that is on its way out.
        if (pHint && pHint == m_pActiveLoadCase)
            m_pActiveLoadCase = nullptr;
        // Charts of the case go with it.
        for (POSITION pos = m_shownCharts.GetHeadPosition(); pos;) {
            POSITION at = pos;
            auto* c = static_cast<CWgvChart*>(m_shownCharts.GetNext(pos));
            if (pHint && static_cast<CObject*>(c->GetLoadCase()) == pHint) {
                m_shownCharts.RemoveAt(at);
                if (m_pCurrentChart == c)
                    m_pCurrentChart = nullptr;
                // The picked chart goes as well, or later calls would reach a chart whose load
                // case is gone.
                if (m_pChart == c)
                    m_pChart = nullptr;
            }
        }
        break;
    case HINT_LOADCASE_DEACTIVATED:
        m_pActiveLoadCase = nullptr;
        break;
    case HINT_LOADCASE_CHANGED:
    case HINT_SYSTEM_CHANGED:
        // A change of the system may have removed beams or nodes, and the set must not keep
        // pointers to them when it is drawn.
        if (m_pSelection)
            m_pSelection->Prune();
        Redraw();
        break;
    case HINT_SYSTEM_REPLACED:
        // Everything picked belonged to the old system.
        m_pNode = nullptr;
        // The pointers are dropped without ClearPicked, whose Deselect calls would reach into
        // objects of the old system.
        m_pBeam = nullptr;
        m_pChart = nullptr;
        m_pBeamLoad = m_pNodeLoad = nullptr;
        m_pLoadBeam = nullptr;
        m_pLoadNode = nullptr;
        m_pComponent = nullptr;
        m_pSupport = nullptr;
        m_pTipBeam = nullptr;
        // The set forgets its members before it is deleted, so that its end does not touch objects
        // that may be gone.
        if (m_pSelection)
            m_pSelection->Detach();
        SetSelection(nullptr);
        m_shownCharts.RemoveAll();
        m_pCurrentChart = nullptr;
        m_pActiveLoadCase = nullptr;
        m_pActiveLoadPicture = nullptr;
        // Fetched last, when nothing in the view refers to the old system any more.
        TakeSystem();
        break;
    case HINT_BEAM_PICKED:
        if (pHint && pHint->IsKindOf(RUNTIME_CLASS(CWgvBalken))) {
            // The beam chosen in the list becomes the first member of a new set, which replaces
            // and deletes an earlier one.
            SetSelection(new CWgvSelection(m_pSystem, pHint));
            Redraw();
        }
        break;
    case HINT_BEAM_REMOVING:
        // Sent while the beam still exists. Every pointer of this view to it is cleared, so that
        // later drawing and clicks cannot meet it.
        if (auto* beam = dynamic_cast<CWgvBalken*>(pHint)) {
            if (m_pSelection)
                m_pSelection->Forget(beam);
            if (m_pBeam == beam)
                m_pBeam = nullptr;
            // A picked load is given up with the beam that carries it.
            if (m_pLoadBeam == beam) {
                m_pLoadBeam = nullptr;
                m_pBeamLoad = nullptr;
            }
            if (m_pTipBeam == beam)
                m_pTipBeam = nullptr;
        }
        break;
    case HINT_CHART_CURRENT:
        SetActiveChart(pHint);
        Redraw();
        // The chart hints are finished here; the other cases leave the switch and go on to the
        // base class.
        return;
    case HINT_CHART_REMOVED:
        // The chart may be unknown to this view, so the list is searched first. No hint is sent
        // on, as the sender has told everyone.
        if (POSITION pos = m_shownCharts.Find(pHint))
            m_shownCharts.RemoveAt(pos);
        if (m_pCurrentChart && static_cast<CObject*>(m_pCurrentChart) == pHint)
            m_pCurrentChart = nullptr;
        if (m_pChart && static_cast<CObject*>(m_pChart) == pHint)
            m_pChart = nullptr;
        Redraw();
        return;
    default:
        break;
    }
    CInputView::OnUpdate(pSender, lHint, pHint);
}

// ---------------------------------------------------------------- keys

void CWgvView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_RETURN:
        // Return centres the drawing and is then still passed to the base class, while Escape and
        // the letters end here.
        OnClickedCenter();
        break;
    case VK_ESCAPE:
        Redraw();
        return;
    // Key messages carry virtual key codes, which for letters are the capitals whether or not
    // Shift is down. The chart name can differ from the key: W asks for "w".
    case 'A': CreateChart("A"); return;
    case 'M': CreateChart("M"); return;
    case 'N': CreateChart("N"); return;
    case 'Q': CreateChart("Q"); return;
    case 'W': CreateChart("w"); return;
    default: break;
    }
    CInputView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------- simple commands

void CWgvView::OnJointTruss()
{
    // Both joint commands flip the same field, and the check marks below read it: 0 marks the
    // truss entry, 1 the rigid one.
    m_nJointMode = m_nJointMode ? 0 : 1;
}

void CWgvView::OnJointRigid()
{
    m_nJointMode = m_nJointMode ? 0 : 1;
}

void CWgvView::OnUpdateJointTruss(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nJointMode == 0); }
void CWgvView::OnUpdateJointRigid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nJointMode == 1); }

void CWgvView::OnNumbers()
{
    // Any value other than 0 counts as on and becomes 0, so the field settles on 0 and 1.
    m_bNumbers = m_bNumbers ? 0 : 1;
    Redraw();
}

void CWgvView::OnUpdateNumbers(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bNumbers != 0); }

void CWgvView::OnShowChains()
{
    m_bShowKetten = m_bShowKetten ? 0 : 1;
    Redraw();
}

void CWgvView::OnUpdateShowChains(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowKetten != 0); }

void CWgvView::OnDeleteChains() { OnDeleteAllKetten(); }

void CWgvView::OnRestoreFrame()
{
    // SW_RESTORE brings a minimised or maximised frame back to its normal size and place; a view
    // without a parent frame is left alone.
    if (CFrameWnd* frame = GetParentFrame())
        frame->ShowWindow(SW_RESTORE);
}
