/*
 * Holds the layers behind the model, a stretched bitmap or a DXF drawing, and the two mouse
 * actions that change them. The base class answers with neutral results, so a layer overrides just
 * what it supports; CCadLayer, for example, leaves Scale and FixZoom without effect. Loading runs
 * from the file dialog to the overload that takes a path, which replaces the present content only
 * after success. CDistanceScale and CPanLayer both use m_nPhase: the first click sets it to 1,
 * mouse moves then act on the layer at once, and the second click ends the action.
 */
#include "pages/background.h"

#include "dxf/dxf.h"
#include "gdi/dc.h"
#include "pages/inputview.h"
#include "pages/raster.h"
#include "ui/commdlg.h"

#include <cmath>
#include <cstdlib>

// ---- base

BOOL CBackgroundLayer::CreateFromFile(const CString&) { return FALSE; }
BOOL CBackgroundLayer::CreateFromFile() { return FALSE; }
BOOL CBackgroundLayer::Draw(CDC*, double) { return FALSE; }
BOOL CBackgroundLayer::Draw(COutputModel*, UINT) { return FALSE; }
void CBackgroundLayer::GetSystemExtent(double&, double&) {}
double CBackgroundLayer::GetMinX() { return 0.0; }
double CBackgroundLayer::GetMinY() { return 0.0; }
double CBackgroundLayer::GetMaxX() { return 0.0; }
double CBackgroundLayer::GetMaxY() { return 0.0; }
void CBackgroundLayer::FixZoom(double) {}
void CBackgroundLayer::Scale(UINT, double) {}

void CBackgroundLayer::Offset(int dx, int dy)
{
    m_nOffsetX += dx;
    m_nOffsetY += dy;
}

namespace {

BOOL AskFile(const char* filter, const char* ext, CString& path)
{
    CFileDialog dlg(TRUE, ext, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The caller's path is written only after OK, so a cancelled dialog leaves it as it was.
    path = dlg.GetPathName();
    return TRUE;
}

} // namespace

// ---- picture

CPictureLayer::~CPictureLayer() = default;

BOOL CPictureLayer::SetBitmap(std::unique_ptr<CBitmap> bitmap)
{
    if (!bitmap)
        return FALSE;
    // Both sizes must be positive before the old bitmap is given up, because the width is later
    // used as a divisor.
    const CSize size = bitmap->GetBitmapDimension();
    if (size.cx <= 0 || size.cy <= 0)
        return FALSE;
    m_pBitmap = std::move(bitmap);
    m_nPixelWidth = size.cx;
    m_nPixelHeight = size.cy;
    return TRUE;
}

BOOL CPictureLayer::CreateFromFile(const CString& path)
{
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->LoadFromFile(path) || !SetBitmap(std::move(bitmap)))
        return FALSE;
    // A new picture starts 10 m wide, with its height following the pixel ratio: 800 by 400 pixels
    // give 10 by 5.
    m_dExtentWidth = 10.0;
    m_dExtentHeight = 10.0 * m_nPixelHeight / m_nPixelWidth;
    m_dZoom = 1.0;
    m_strPath = path;
    return TRUE;
}

BOOL CPictureLayer::CreateFromFile()
{
    CString path;
    if (!AskFile("Bitmap Datei (*.bmp)|*.bmp||", "bmp", path))
        return FALSE;
    return CreateFromFile(path);
}

BOOL CPictureLayer::Draw(CDC* pDC, double scale)
{
    if (!pDC || !m_pBitmap || !m_pBitmap->GetImage())
        return TRUE;
    double w = 0, h = 0;
    GetSystemExtent(w, h);
    const double lw = w * scale, lh = h * scale;
    // Converting a double outside the int range is undefined, so sizes that do not fit are not
    // drawn. The result is TRUE even then.
    if (!AfxFitsInt(lw) || !AfxFitsInt(lh) || !AfxFitsInt(m_nOffsetY + lh))
        return TRUE;
    // The image starts at its upper edge and gets a negative height, since y grows upward here:
    // offset 20 and height 100 start at 120 and run down to 20.
    pDC->DrawImage(m_nOffsetX, m_nOffsetY + AfxTruncToInt(lh), AfxTruncToInt(lw), -AfxTruncToInt(lh),
                   *m_pBitmap->GetImage());
    return TRUE;
}

void CPictureLayer::GetSystemExtent(double& width, double& height)
{
    width = m_dExtentWidth * m_dZoom;
    height = m_dExtentHeight * m_dZoom;
}

void CPictureLayer::Scale(UINT nPixels, double dMetres)
{
    if (nPixels == 0 || m_nPixelWidth <= 0)
        return;
    // If 200 pixels are 1 m, a picture 800 pixels wide becomes 4 m wide, and at 400 pixels high it
    // becomes 2 m high. The zoom is kept apart and multiplied in by GetSystemExtent. Zero pixels
    // were turned away above, so a measurement without length keeps the old size.
    m_dExtentWidth = dMetres / nPixels * m_nPixelWidth;
    m_dExtentHeight = static_cast<double>(m_nPixelHeight) / m_nPixelWidth * m_dExtentWidth;
}

// ---- DXF

CCadLayer::CCadLayer() = default;

CCadLayer::~CCadLayer() { delete m_pDxf; }

BOOL CCadLayer::CreateFromFile(const CString& path)
{
    // The new drawing stays separate from m_pDxf until the dialog is confirmed; cancelling deletes
    // it and keeps the old one. The dialog gets the drawing's limits to show.
    auto* dxf = new CDxf(path);
    CDxfImportDlg dlg;
    dlg.m_dFaktor = 1.0;
    dlg.m_dMaxX = dxf->GetMaxX();
    dlg.m_dMaxY = dxf->GetMaxY();
    dlg.m_dMinX = dxf->GetMinX();
    dlg.m_dMinY = dxf->GetMinY();
    if (dlg.DoModal() != IDOK) {
        delete dxf;
        return FALSE;
    }
    // The factor is set before the drawing is swapped in, and from then on the layer owns it.
    dxf->SetOrgFaktor(dlg.m_dFaktor);
    delete m_pDxf;
    m_pDxf = dxf;
    m_strPath = path;
    return TRUE;
}

BOOL CCadLayer::CreateFromFile()
{
    CString path;
    if (!AskFile("Dxf Datei (*.dxf)|*.dxf||", "dxf", path))
        return FALSE;
    return CreateFromFile(path);
}

BOOL CCadLayer::Draw(CDC* pDC, double scale)
{
    if (m_pDxf && pDC)
        m_pDxf->Draw(pDC, scale, 2150);
    return TRUE;
}

BOOL CCadLayer::Draw(COutputModel* pModel, UINT nID)
{
    if (m_pDxf && pModel)
        m_pDxf->Draw(pModel, nID);
    return TRUE;
}

void CCadLayer::GetSystemExtent(double& width, double& height)
{
    width = m_pDxf ? m_pDxf->GetMaxX() - m_pDxf->GetMinX() : 0.0;
    height = m_pDxf ? m_pDxf->GetMaxY() - m_pDxf->GetMinY() : 0.0;
}

double CCadLayer::GetMinX() { return m_pDxf ? m_pDxf->GetMinX() : 0.0; }
double CCadLayer::GetMinY() { return m_pDxf ? m_pDxf->GetMinY() : 0.0; }
double CCadLayer::GetMaxX() { return m_pDxf ? m_pDxf->GetMaxX() : 0.0; }
double CCadLayer::GetMaxY() { return m_pDxf ? m_pDxf->GetMaxY() : 0.0; }

CDxfImportDlg::CDxfImportDlg() : CDialog(IDD) { AfxRegisterInputResources(); }

void CDxfImportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 4009, m_dFaktor);
    // The test follows directly after its own field because Fail, as in MFC, puts the focus on the
    // control exchanged last and leaves the function by an exception.
    if (pDX->m_bSaveAndValidate && !(std::isfinite(m_dFaktor) && m_dFaktor > 0.0)) {
        // The drawing divides its coordinates by the factor.
        AfxMessageBox("Bitte geben Sie einen Faktor größer als 0 ein.", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    DDX_Text(pDX, 4010, m_dMinX);
    DDX_Text(pDX, 4011, m_dMinY);
    DDX_Text(pDX, 4012, m_dMaxX);
    DDX_Text(pDX, 4013, m_dMaxY);
}

// ---- distance scaling

CDistanceScale::CDistanceScale(CBackgroundLayer* pLayer) : m_pLayer(pLayer) {}

BOOL CDistanceScale::StartInput(CInputView* pView, double scale)
{
    m_strStatus = "Abmessen einer hor. Strecke, die 1m entspricht: Bitte ersten Punkt angeben";
    DisplayMessage();
    return CInputObject::StartInput(pView, CPoint(0, 0), 1.0, scale, 0);
}

void CDistanceScale::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 0) {
        // Both points start at the click, so the measured distance begins at zero.
        m_ptFirst = m_ptCurrent = point;
        m_nPhase = 1;
        m_strStatus = "Bitte zweiten Punkt angeben";
        DisplayMessage();
        return;
    }
    m_dMetres = 1.0;
    // The distance runs to the point of the last mouse move, and only its horizontal part counts.
    if (m_pLayer)
        m_pLayer->Scale(static_cast<UINT>(std::abs(m_ptCurrent.x - m_ptFirst.x)), 1.0);
    m_bActive = 0;
    m_strStatus = "Bereit";
    DisplayMessage();
}

void CDistanceScale::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1)
        return;
    m_ptCurrent = point;
    // The layer is rescaled on each move as a preview, with the distance so far taken as
    // m_dMetres.
    if (m_pLayer)
        m_pLayer->Scale(static_cast<UINT>(std::abs(m_ptCurrent.x - m_ptFirst.x)), m_dMetres);
    if (m_pView && IsWindow(m_pView->m_hWnd))
        m_pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- panning

void CPanLayer::OnLButtonDown(CPoint point)
{
    if (m_nPhase == 0) {
        m_ptLast = point;
        m_nPhase = 1;
        return;
    }
    m_bActive = 0;
    EndInput();
}

void CPanLayer::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1)
        return;
    // Mouse y grows downward but the offset grows upward, so the y difference is reversed: a move
    // from (100, 100) to (110, 95) shifts the layer by 10 and 5.
    if (m_pLayer)
        m_pLayer->Offset(point.x - m_ptLast.x, m_ptLast.y - point.y);
    // Offset adds up its arguments, so each move may pass only the step since the previous one.
    m_ptLast = point;
    if (m_pView && IsWindow(m_pView->m_hWnd))
        m_pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
