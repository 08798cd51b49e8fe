/*
 * Turns commands, keys and drags into changes of an integer origin and a scale. A logical
 * coordinate is the model coordinate times the scale; CalcPoint reverses that and then snaps.
 * Panning, fitting and rectangle zoom compute their results as doubles and store them only after
 * range checks, then redraw. The view owns its layer, raster and undo list, while the model and
 * the chains come from the document, which may offer neither. Input actions run nested message
 * loops, so the window is tested again when they return.
 */
#include "pages/inputview.h"

#include "gdi/dc.h"
#include "pages/background.h"
#include "pages/calcobject.h"
#include "pages/inputobject.h"
#include "pages/massketten.h"
#include "pages/raster.h"
#include "qvbas/outputmodel.h"
#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "pages/outputobject.h"
#include "ui/clipboard.h"
#include "ui/commdlg.h"
#include "ui/tracker.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(CInputView, CScrollView)

BEGIN_MESSAGE_MAP(CInputView, CScrollView)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(ID_INPUT_MOVE_LEFT, OnMoveLeft)
    ON_COMMAND(ID_INPUT_MOVE_RIGHT, OnMoveRight)
    ON_COMMAND(ID_INPUT_MOVE_UP, OnMoveUp)
    ON_COMMAND(ID_INPUT_MOVE_DOWN, OnMoveDown)
    ON_COMMAND(ID_INPUT_CENTER, OnClickedCenter)
    ON_COMMAND(ID_INPUT_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_INPUT_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_COMMAND(ID_INPUT_RECEIVE, OnReceiveObjects)
    ON_COMMAND(ID_INPUT_RECT_RASTER, OnRectRaster)
    ON_COMMAND(ID_INPUT_ARC_RASTER, OnArcRaster)
    ON_COMMAND(ID_INPUT_SHOW_RASTER, OnShowRaster)
    ON_UPDATE_COMMAND_UI(ID_INPUT_SHOW_RASTER, OnUpdateShowRaster)
    ON_COMMAND(ID_INPUT_EDIT_RASTER, OnEditRaster)
    ON_UPDATE_COMMAND_UI(ID_INPUT_EDIT_RASTER, OnUpdateEditRaster)
    ON_COMMAND(ID_INPUT_DELETE_KETTE, OnDeleteKette)
    ON_COMMAND(ID_INPUT_DELETE_KETTEN, OnDeleteAllKetten)
    ON_COMMAND(ID_INPUT_SHOW_KETTEN, OnShowKetten)
    ON_UPDATE_COMMAND_UI(ID_INPUT_SHOW_KETTEN, OnUpdateShowKetten)
    ON_COMMAND(ID_INPUT_LOAD_LAYER, OnLoadLayer)
    ON_COMMAND(ID_INPUT_SHOW_LAYER, OnShowLayer)
    ON_UPDATE_COMMAND_UI(ID_INPUT_SHOW_LAYER, OnUpdateShowLayer)
    ON_COMMAND(ID_INPUT_SCALE_LAYER, OnScaleLayer)
    ON_COMMAND_RANGE(ID_INPUT_BASE_FIRST, ID_INPUT_BASE_LAST, OnBaseAction)
END_MESSAGE_MAP()

CInputView::CInputView() = default;

CInputView::~CInputView()
{
    delete m_pLayer;
    delete m_pRaster;
    EmptyUndoList();
}

void CInputView::OnDraw(CDC*) {}

CCalcObject* CInputView::GetContext() { return nullptr; }

void CInputView::OnPastedItem(COutputObject*) {}

// A cross-cast, since CInputViewDoc is no CDocument; a document without that interface, or none at
// all, gives null.
CInputViewDoc* CInputView::GetInputDoc() const { return dynamic_cast<CInputViewDoc*>(GetDocument()); }

CCalcObject* CInputView::GetDocContext() const
{
    CInputViewDoc* doc = GetInputDoc();
    return doc ? doc->GetContext() : nullptr;
}

CObList* CInputView::GetMassKetten() const
{
    CInputViewDoc* doc = GetInputDoc();
    return doc ? doc->GetMassKetten() : nullptr;
}

void CInputView::SetOrigin(int x, int y)
{
    m_nOrgX = x;
    m_nOrgY = y;
}

void CInputView::SetScale(double scale)
{
    // CalcPoint divides by the scale, so zero, negative, infinite and NaN values are ignored and
    // the old scale stays.
    if (std::isfinite(scale) && scale > 0.0)
        m_dScale = scale;
}

BOOL CInputView::IsRaster() const { return m_pRaster && m_bShowRaster; }

void CInputView::SetLayer(CBackgroundLayer* pLayer)
{
    // Passing the layer already held must not delete it, or the member would dangle. Null drops
    // the layer and clears the show flag.
    if (pLayer != m_pLayer)
        delete m_pLayer;
    m_pLayer = pLayer;
    m_bShowLayer = pLayer ? 1 : 0;
}

void CInputView::Redraw()
{
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CInputView::CalcPoint(CPoint point, double& x, double& y)
{
    // Client pixels become 0.1 mm logical units with y upward, shifted by the origin; dividing by
    // the scale gives model units. At a scale of 100, a logical x of 250 is 2.5. Snapping comes
    // last because the raster works in model coordinates.
    CClientDC dc(this);
    COutputDevice dev(&dc, m_dScale);
    dev.SetMapMode(MM_LOMETRIC);
    dev.SetWindowOrg(m_nOrgX, m_nOrgY);
    dev.DPtoLP(&point, 1);
    point += GetScrollPosition();
    x = point.x / m_dScale;
    y = point.y / m_dScale;
    if (IsRaster())
        m_pRaster->GetPoint(x, y);
}

// ---- moving and zooming

void CInputView::MoveBy(double dx, double dy)
{
    // The sum is formed as a double so that it cannot overflow an int before the check. If either
    // axis fails, neither moves. The fraction of a step is cut off: a tenth of 1504 moves by 150.
    const double x = m_nOrgX + std::trunc(dx), y = m_nOrgY + std::trunc(dy);
    if (AfxFitsInt(x) && AfxFitsInt(y)) {
        m_nOrgX = static_cast<int>(x);
        m_nOrgY = static_cast<int>(y);
    }
    Redraw();
}

// A step is a tenth of the extent, which starts at 0 and is set by a successful OnClickedCenter.
// Raising the x origin shifts the picture to the left.
void CInputView::OnMoveLeft() { MoveBy(0.1 * m_nExtX, 0); }
void CInputView::OnMoveRight() { MoveBy(-0.1 * m_nExtX, 0); }
void CInputView::OnMoveUp() { MoveBy(0, -0.1 * m_nExtY); }
void CInputView::OnMoveDown() { MoveBy(0, 0.1 * m_nExtY); }

void CInputView::OnZoomIn()
{
    if (m_dScale + 0.1 <= kMaxScale)
        m_dScale += 0.1;
    Redraw();
}

void CInputView::OnZoomOut()
{
    // At 0.2 or less the step is refused, which keeps the scale positive; a smaller scale set by a
    // fit stays as it is.
    if (m_dScale > 0.2)
        m_dScale -= 0.1;
    Redraw();
}

void CInputView::OnClickedCenter()
{
    CCalcObject* calc = GetDocContext();
    if (!calc || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    {
        CClientDC dc(this);
        // No origin is set, since only the size in logical units is wanted. With y upward the
        // height is top minus bottom.
        dc.SetMapMode(MM_LOMETRIC);
        dc.DPtoLP(&client);
    }
    const int cw = client.right - client.left;
    const int ch = client.top - client.bottom;
    double minX = calc->GetMinX(), maxX = calc->GetMaxX();
    double minY = calc->GetMinY(), maxY = calc->GetMaxY();
    if (IsLayerShown()) {
        minX = std::min(minX, m_pLayer->GetMinX());
        minY = std::min(minY, m_pLayer->GetMinY());
        maxX = std::max(maxX, m_pLayer->GetMaxX());
        maxY = std::max(maxY, m_pLayer->GetMaxY());
    }
    double W = (maxX - minX) * 1.1;
    double H = (maxY - minY) * 1.1;
    // A horizontal line has no height, so the width stands in and maxY rises by half of it, which
    // puts the line in the middle of the assumed square. A vertical line gets the same treatment
    // below. If both sizes are tiny they stay tiny, and the next test returns.
    if (std::fabs(H) <= 0.01) {
        H = W;
        maxY += W / 2;
    }
    if (std::fabs(W) <= 0.01) {
        W = H;
        minX -= H / 2;
    }
    // An empty model, a single point or a client area of no size has no
    // scale that fits; the view stays as it is.
    if (cw <= 0 || ch <= 0 || !std::isfinite(W) || !std::isfinite(H) || std::fabs(W) <= 0.01 ||
        std::fabs(H) <= 0.01)
        return;
    // Model units per logical unit on each axis; the larger decides, so that the other axis fits
    // too. A model from (0, 0) to (10, 4) in a client area of 2000 by 1500 gives W = 11, H = 4.4,
    // sx = 0.0055 and sy of about 0.0029. So x decides, the scale is about 181.8 and oy is 327 +
    // 750 = 1077.
    const double sx = std::fabs(W / cw), sy = std::fabs(H / ch);
    double scale;
    double ox, oy;
    if (sx > sy) {
        scale = 1 / sx;
        ox = std::trunc((minX - 0.05 * W) * scale);
        oy = std::trunc((maxY - 0.5 * H) * scale) + ch / 2;
    } else {
        scale = 1 / sy;
        ox = std::trunc((minX + 0.5 * W) * scale) - cw / 2;
        oy = std::trunc((maxY + 0.05 * H) * scale);
    }
    const double ex = std::trunc(W * scale), ey = std::trunc(H * scale);
    // Nothing is stored until all the values fit, because converting a double outside the int
    // range is undefined in C++.
    if (!std::isfinite(scale) || scale <= 0.0 || !AfxFitsInt(ox) || !AfxFitsInt(oy) || !AfxFitsInt(ex) ||
        !AfxFitsInt(ey))
        return;
    m_dScale = scale;
    m_nOrgX = static_cast<int>(ox);
    m_nOrgY = static_cast<int>(oy);
    m_nExtX = static_cast<int>(ex);
    m_nExtY = static_cast<int>(ey);
    Redraw();
}

void CInputView::PerformZoom(CPoint point)
{
    CRectTracker tracker;
    tracker.m_nStyle = CRectTracker::solidLine;
    if (!tracker.TrackRubberBand(this, point, TRUE))
        return;
    CRect r = tracker.m_rect;
    r.NormalizeRect();
    if (r.Height() <= 10 && r.Width() <= 10)
        return;
    CRect client;
    GetClientRect(&client);
    {
        CClientDC dc(this);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetWindowOrg(m_nOrgX, m_nOrgY);
        dc.DPtoLP(&client);
        dc.DPtoLP(&r);
    }
    if (r.top == r.bottom) // no height to take the factor from
        return;
    // Only the heights set the factor; the width of the rectangle has no say. A client height of
    // 1500 over a rectangle of 300 gives 5: a scale of 100 becomes 500 and a left edge at 200
    // becomes an origin of 1000, since logical coordinates grow with the scale.
    const double f = static_cast<double>(client.top - client.bottom) / (r.top - r.bottom);
    const double scale = m_dScale * f;
    const double ox = std::trunc(r.left * f), oy = std::trunc(r.top * f);
    if (std::isfinite(f) && f > 0.0 && scale <= kMaxScale && AfxFitsInt(ox) && AfxFitsInt(oy)) {
        m_dScale = scale;
        m_nOrgX = static_cast<int>(ox);
        m_nOrgY = static_cast<int>(oy);
    }
    Redraw();
}

void CInputView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_RETURN:
        OnClickedCenter();
        break;
    case VK_LEFT:
        OnMoveLeft();
        break;
    case VK_UP:
        OnMoveUp();
        break;
    case VK_RIGHT:
        OnMoveRight();
        break;
    case VK_DOWN:
        OnMoveDown();
        break;
    case VK_ADD:
    case VK_OEM_PLUS:
        OnZoomIn();
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        OnZoomOut();
        break;
    default:
        break;
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInputView::OnLButtonDown(UINT nFlags, CPoint point) { CScrollView::OnLButtonDown(nFlags, point); }

// ---- undo list

void CInputView::EmptyUndoList()
{
    // GetNext steps on before the delete. The list holds untyped pointers, so the cast is needed
    // for the virtual destructor to run.
    for (POSITION pos = m_UndoList.GetHeadPosition(); pos;)
        delete static_cast<CInputObject*>(m_UndoList.GetNext(pos));
    m_UndoList.RemoveAll();
    m_posCurrent = nullptr;
}

void CInputView::AddCommand(CInputObject* pAction)
{
    if (!pAction)
        return;
    // An undo moves the cursor off the tail, and the next new action then clears the whole list:
    // after A, B and C with C undone, adding D leaves D alone. In an empty list both positions are
    // null and compare equal.
    if (m_posCurrent != m_UndoList.GetTailPosition())
        EmptyUndoList();
    m_UndoList.AddTail(pAction);
    m_posCurrent = m_UndoList.GetTailPosition();
}

void CInputView::OnEditUndo()
{
    if (!m_posCurrent)
        return;
    // GetPrev returns the action and moves pos to the one before it. Undoing the oldest action
    // makes the cursor null; the list still owns that action, so it is emptied only after
    // PerformUndo has returned.
    POSITION pos = m_posCurrent;
    auto* action = static_cast<CInputObject*>(m_UndoList.GetPrev(pos));
    m_posCurrent = pos;
    action->PerformUndo();
    if (!m_posCurrent)
        EmptyUndoList();
    if (CDocument* doc = GetDocument())
        doc->UpdateAllViews(nullptr, 0);
}

void CInputView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_posCurrent != nullptr); }

void CInputView::OnReceiveObjects()
{
    if (CInputViewDoc* doc = GetInputDoc())
        doc->ReceiveAndUpdateObject();
}

// ---- rasters

void CInputView::MakeRaster(CRaster* pRaster)
{
    CCalcObject* calc = GetDocContext();
    if (!calc) { // nothing to lay the raster out over
        delete pRaster;
        return;
    }
    delete m_pRaster;
    m_pRaster = pRaster;
    // The extent is set before Update and reaches 5 units past the model on each side, so a model
    // from 0 to 10 gets -5 to 15.
    m_pRaster->SetExtent(calc->GetMinX() - 5.0, calc->GetMinY() - 5.0, calc->GetMaxX() + 5.0,
                         calc->GetMaxY() + 5.0);
    m_pRaster->Update();
    m_bShowRaster = 1;
    Redraw();
}

void CInputView::OnRectRaster() { MakeRaster(new CRectRaster(1.0, 1.0)); }

void CInputView::OnArcRaster() { MakeRaster(new CArcRaster(1.0, M_PI / 12)); }

void CInputView::OnShowRaster()
{
    m_bShowRaster = !m_bShowRaster;
    Redraw();
}

void CInputView::OnUpdateShowRaster(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pRaster != nullptr);
    if (m_pRaster)
        pCmdUI->SetCheck(m_bShowRaster ? 1 : 0);
}

void CInputView::OnEditRaster()
{
    if (!IsRaster())
        return;
    m_pRaster->Edit();
    Redraw();
}

void CInputView::OnUpdateEditRaster(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pRaster != nullptr); }

// ---- dimension chains

void CInputView::OnDeleteKette()
{
    if (!m_pCurrentKette)
        return;
    CObList* list = GetMassKetten();
    POSITION pos = list ? list->Find(m_pCurrentKette) : nullptr;
    if (!pos) {
        AfxMessageBox("Kette nicht in Liste");
        return;
    }
    list->RemoveAt(pos);
    delete m_pCurrentKette;
    m_pCurrentKette = nullptr;
    Redraw();
}

void CInputView::OnDeleteAllKetten()
{
    if (CObList* list = GetMassKetten()) {
        for (POSITION pos = list->GetHeadPosition(); pos;)
            delete list->GetNext(pos);
        list->RemoveAll();
    }
    m_pCurrentKette = nullptr;
    Redraw();
}

void CInputView::OnShowKetten()
{
    m_bShowKetten = !m_bShowKetten;
    Redraw();
}

void CInputView::OnUpdateShowKetten(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowKetten ? 1 : 0); }

// ---- background layer

void CInputView::OnLoadLayer()
{
    if (m_pLayer &&
        AfxMessageBox("Es ist bereits eine Hintergrundfolie geladen!\nWollen Sie diese ersetzen?", MB_YESNOCANCEL) !=
            IDYES)
        return;
    CFileDialog dlg(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    "Bitmap Datei (*.bmp)|*.bmp||");
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    auto* layer = new CPictureLayer;
    if (!layer->CreateFromFile(dlg.GetPathName())) {
        // The previous layer stays rather than an empty one.
        delete layer;
        wait.Restore();
        AfxMessageBox("Die Hintergrundfolie " + dlg.GetPathName() + " konnte nicht geladen werden.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetLayer(layer);
    Redraw();
}

void CInputView::OnShowLayer()
{
    m_bShowLayer = !m_bShowLayer;
    Redraw();
}

void CInputView::OnUpdateShowLayer(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pLayer != nullptr);
    if (m_pLayer)
        pCmdUI->SetCheck(m_bShowLayer ? 1 : 0);
}

void CInputView::OnScaleLayer()
{
    if (!m_pLayer)
        return;
    const HWND hWnd = m_hWnd;
    CDistanceScale scale(m_pLayer);
    scale.StartInput(this, m_dScale);
    // The saved handle is tested, not m_hWnd, because the view may have been destroyed while the
    // input ran.
    if (IsWindow(hWnd))
        OnClickedCenter();
}

// ---- base actions

CInputObject* CInputView::CreateBaseAction(UINT nCommand)
{
    switch (nCommand) {
    case ID_INPUT_KETTE_HOR:
    case ID_INPUT_KETTE_VER:
    case ID_INPUT_KETTE_WAHR:
        m_bShowKetten = 1;
        // The three ids are consecutive, so the argument is 0 for HOR, 1 for VER and 2 for WAHR.
        // The caller must delete the result.
        return new CCreateMassKette(static_cast<int>(nCommand - ID_INPUT_KETTE_HOR));
    default:
        return nullptr;
    }
}

void CInputView::OnBaseAction(UINT nCommand)
{
    CInputObject* action = CreateBaseAction(nCommand);
    if (!action)
        return;
    // The view may be closed inside the input loop, and the object with it.
    const HWND hWnd = m_hWnd;
    const BOOL ok = action->StartInput(this, CPoint(m_nOrgX, m_nOrgY), 1.0, m_dScale, nCommand);
    // Deleted before the window test so that it is freed on both paths.
    delete action;
    if (!IsWindow(hWnd))
        return;
    Redraw();
    if (ok)
        if (CDocument* doc = GetDocument())
            doc->SetModifiedFlag();
}

// ---- paste

void CInputView::PasteObject()
{
    const UINT cf = RegisterClipboardFormat("QV Output Object");
    std::vector<BYTE> data;
    bool available = false;
    if (::OpenClipboard(m_hWnd)) {
        if (HANDLE h = IsClipboardFormatAvailable(cf) ? GetClipboardData(cf) : nullptr) {
            available = true;
            const size_t n = GlobalSize(h);
            if (const void* p = GlobalLock(h)) {
                // The bytes are copied so that the clipboard can be closed before a message box or
                // the document's code runs. GlobalSize may exceed the size once asked for, so
                // extra bytes can follow the data.
                data.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    if (!available) {
        AfxMessageBox("Es ist nichts zum Einfügen auf dem Clipboard");
        return;
    }
    CObjectWrapper wrapper;
    try {
        CMemFile file(data.data(), static_cast<UINT>(data.size()));
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = GetDocument();
        wrapper.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // The wrapper has dropped what it read; nothing is pasted.
        e->Delete();
        AfxMessageBox("Die Daten auf dem Clipboard konnten nicht gelesen werden.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CInputViewDoc* doc = GetInputDoc();
    for (int i = 0; i < wrapper.NumObjects(); ++i) {
        COutputObject* obj = wrapper.GetObject(i);
        if (!doc) {
            delete obj; // nobody to own it
            continue;
        }
        // The document owns the object before OnPastedItem sees it, and PastedItemDone must come
        // last.
        doc->PasteObject(obj);
        OnPastedItem(obj);
        doc->PastedItemDone(obj);
    }
}
