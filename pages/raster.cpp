/*
 * Snaps model points onto a rectangular or a polar grid and draws that grid as small crosses. Draw
 * and GetPoint count from the same origin, the lower extents or the centre, so a snapped point
 * inside the extents falls on a drawn cross. After SetExtent the polar grid needs Update, because
 * its centre is stored and not derived on use. The settings page and Draw limit the density by the
 * same kMaxPoints.
 */
#include "pages/raster.h"

#include "qvbas/outputmodel.h"
#include "ui/commdlg.h"

#include <cmath>

void CRaster::SetExtent(double x1, double y1, double x2, double y2)
{
    minX = x1;
    minY = y1;
    maxX = x2;
    maxY = y2;
}

namespace {

// Nearest multiple of step counted from base; on a tie the lower one.
double Nearest(double v, double base, double step)
{
    const double u = v - base;
    // floor, unlike truncation, also works below the base. With base 0 and step 1, -2.4 gives k =
    // -3; the distance up is 0.4 and down 0.6, so k becomes -2.
    double k = std::floor(u / step);
    if ((k + 1.0) * step - u < u - k * step)
        k += 1.0;
    return k * step + base;
}

// Guards the divisions by a spacing: zero, negative, infinite and NaN values are all turned away.
bool Usable(double step) { return std::isfinite(step) && step > 0.0; }

void Cross(COutputModel* m, double x, double y, double h, double v)
{
    m->MoveTo(x - h, y);
    m->LineTo(x + h, y);
    m->MoveTo(x, y - v);
    m->LineTo(x, y + v);
}

} // namespace

// ---- rectangular

CRectRaster::CRectRaster(double dx_, double dy_) : dx(dx_), dy(dy_), mainX(5 * dx_), mainY(5 * dy_)
{
    // Replaces the fixed extents of the base class by 15 spacings to each side of zero, so the
    // default grid keeps its number of lines whatever the spacing.
    minX = -15 * dx;
    maxX = 15 * dx;
    minY = -15 * dy;
    maxY = 15 * dy;
}

double CRectRaster::MinSpacing() const
{
    // n x n crosses over the larger side must stay within kMaxPoints.
    const double side = std::max(std::fabs(maxX - minX), std::fabs(maxY - minY));
    // The root of 250000 is 500, so a side of 100 gives 0.2. At exactly 0.2 there would be 501 x
    // 501 crosses, which is over the limit; just above it 500 x 500 still fit. That is why the
    // limit itself is refused.
    return side / std::sqrt(kMaxPoints);
}

void CRectRaster::Draw(COutputModel* pModel)
{
    if (!pModel || !Usable(dx) || !Usable(dy))
        return;
    const double nx = std::floor((maxX - minX) / dx) + 1.0;
    const double ny = std::floor((maxY - minY) / dy) + 1.0;
    // The count is tested as a double, before the casts to int that a huge value would overflow.
    // The negated comparison also turns away NaN.
    if (!(nx * ny <= kMaxPoints))
        return;
    const int cols = static_cast<int>(nx), rows = static_cast<int>(ny);
    for (int i = 0; i < cols; ++i) {
        // Multiplying by the index keeps rounding errors from adding up across the grid.
        const double x = minX + i * dx;
        if (x > maxX)
            break;
        // Every divX-th column gets longer vertical arms and every divY-th row longer horizontal
        // ones, so with 5 the indices 0, 5 and 10 stand out. Testing for > 0 first avoids a modulo
        // by zero.
        const double v = (divX > 0 && i % divX == 0) ? 0.5 : 0.25;
        for (int j = 0; j < rows; ++j) {
            const double y = minY + j * dy;
            if (y > maxY)
                break;
            const double h = (divY > 0 && j % divY == 0) ? 0.5 : 0.25;
            Cross(pModel, x, y, h, v);
        }
    }
}

void CRectRaster::GetPoint(double& x, double& y)
{
    // The axes snap independently, and an unusable spacing leaves its coordinate unchanged. The
    // result is not limited to the extents.
    if (Usable(dx))
        x = Nearest(x, minX, dx);
    if (Usable(dy))
        y = Nearest(y, minY, dy);
}

BOOL CRectRaster::Edit()
{
    AfxRegisterInputResources();
    CPropertySheet sheet("Rechteckraster definieren");
    CIsoRasterDlg iso;
    iso.m_dAbstand = dx;
    iso.m_dMinAbstand = MinSpacing();
    sheet.AddPage(&iso);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    // The page refuses what would hang the drawing; a value that came
    // through some other way is still not taken.
    if (!Usable(iso.m_dAbstand) || iso.m_dAbstand <= iso.m_dMinAbstand)
        return FALSE;
    // The page has a single spacing, so after OK the grid is square even if dx and dy differed
    // before.
    dx = dy = iso.m_dAbstand;
    return TRUE;
}

// ---- polar

CArcRaster::CArcRaster(double dr_, double dphi_) : dr(dr_), dphi(dphi_) {}

void CArcRaster::Update()
{
    centerX = (minX + maxX) / 2;
    centerY = (minY + maxY) / 2;
}

void CArcRaster::Draw(COutputModel* pModel)
{
    if (!pModel || !Usable(dr) || !Usable(dphi))
        return;
    const double m = std::max(maxX - minX, maxY - minY);
    // Only rings that fit into half the larger side count: a side of 20 with dr = 3 gives 3 rings,
    // the outermost at radius 9.
    const double rings = std::trunc((m / dr) * 0.5);
    const double perRing = std::floor(2 * M_PI / dphi) + 1.0;
    if (!(rings * perRing <= kMaxPoints))
        return;
    const int n = static_cast<int>(rings), steps = static_cast<int>(perRing);
    for (int i = 1; i <= n; ++i) {
        const double r = i * dr;
        for (int j = 0; j < steps; ++j) {
            // The tolerance in the test below catches a last angle that rounding leaves just short
            // of the full turn.
            const double phi = j * dphi;
            // One cross per direction: a full turn would repeat the first.
            if (phi >= 2 * M_PI - 1e-9)
                break;
            Cross(pModel, centerX + r * std::cos(phi), centerY + r * std::sin(phi), 0.25, 0.25);
        }
    }
}

void CArcRaster::GetPoint(double& x, double& y)
{
    if (!Usable(dr) || !Usable(dphi))
        return;
    // Radius and angle are rounded separately about the centre. A point at most half of dr away
    // lands on the centre itself. Angles from atan2 run from -pi to pi, and Nearest copes with the
    // negative ones.
    const double rho = std::hypot(x - centerX, y - centerY);
    const double theta = std::atan2(y - centerY, x - centerX);
    const double r = Nearest(rho, 0.0, dr);
    const double a = Nearest(theta, 0.0, dphi);
    x = centerX + r * std::cos(a);
    y = centerY + r * std::sin(a);
}

// ---- settings pages

CIsoRasterDlg::CIsoRasterDlg() : CPropertyPage(IDD) {}

void CIsoRasterDlg::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1305, m_dAbstand);
    // The check runs only when values leave the controls, not when the page is filled. By then
    // m_dAbstand already holds the typed number.
    if (pDX->m_bSaveAndValidate && !(std::isfinite(m_dAbstand) && m_dAbstand > 0.0 && m_dAbstand > m_dMinAbstand)) {
        CString msg;
        if (m_dMinAbstand > 0.0)
            msg.Format("Der Abstand der Hauptachsen muss größer als %g m sein.", m_dMinAbstand);
        else
            msg = "Der Abstand der Hauptachsen muss größer als 0 m sein.";
        // The message has to come before Fail, which in MFC leaves the function by an exception.
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

CAnIsoRasterDlg::CAnIsoRasterDlg() : CPropertyPage(IDD) {}

// ---- templates

void AfxRegisterInputResources()
{
    // Static storage keeps the address given to AfxRegisterResourceModule valid after this
    // function returns.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "pages-input";
    using namespace rc;
    DialogTemplate iso;
    iso.id = 197;
    iso.caption = "Iso-Raster";
    iso.rc = CRect(0, 0, 186, 94);
    iso.style = WS_CHILD | WS_CAPTION;
    // The edit control's id 1305 must match the one in CIsoRasterDlg::DoDataExchange.
    iso.items = {LText("Abstand der Hauptachsen:", 0xFFFF, 7, 10, 90, 8), EditText(1305, 100, 8, 50, 12),
                 LText("m", 0xFFFF, 155, 10, 10, 8), GroupBox("Teilung", 0xFFFF, 7, 28, 172, 60),
                 AutoRadioButton("5-er Teilung", 1301, 14, 40, 80, 10),
                 AutoRadioButton("10-er Teilung", 1302, 14, 54, 80, 10), AutoRadioButton("", 1303, 14, 68, 10, 10),
                 EditText(1304, 28, 66, 30, 12), LText("-er Teilung", 0xFFFF, 62, 68, 50, 8)};
    module.dialogs[197] = iso;
    DialogTemplate aniso;
    aniso.id = 198;
    aniso.caption = "Aniso-Raster";
    aniso.rc = CRect(0, 0, 186, 94);
    aniso.style = WS_CHILD | WS_CAPTION;
    aniso.items = {LText("Hauptachsen", 0xFFFF, 7, 8, 60, 8), LText("dx", 0xFFFF, 7, 22, 12, 8),
                   EditText(1307, 22, 20, 40, 12), LText("dy", 0xFFFF, 70, 22, 12, 8),
                   EditText(1308, 85, 20, 40, 12), LText("Nebenachsen", 0xFFFF, 7, 42, 60, 8),
                   LText("dx", 0xFFFF, 7, 56, 12, 8), EditText(1309, 22, 54, 40, 12),
                   LText("dy", 0xFFFF, 70, 56, 12, 8), EditText(1310, 85, 54, 40, 12)};
    module.dialogs[198] = aniso;
    DialogTemplate scale;
    scale.id = 4008;
    scale.caption = "Skalierungsfaktor";
    scale.rc = CRect(0, 0, 230, 150);
    // This dialog brings its own OK and cancel buttons; the two pages above are child dialogs and
    // rely on the property sheet for theirs.
    scale.items = {LText("Faktor zur Umrechnung der Koordinaten der DXF-Datei in m", 0xFFFF, 7, 7, 216, 8),
                   LText("1 Zeichnungseinheit =", 0xFFFF, 7, 22, 80, 8), EditText(4009, 90, 20, 60, 12),
                   LText("m", 0xFFFF, 155, 22, 10, 8),
                   LText("Beispiel: Einheit = 1cm => Faktor = 0.01", 0xFFFF, 7, 38, 216, 8),
                   GroupBox("max. Systemabmessungen", 0xFFFF, 7, 52, 216, 52),
                   LText("min. x=", 0xFFFF, 14, 66, 30, 8), EditText(4010, 46, 64, 60, 12),
                   LText("min. y=", 0xFFFF, 14, 84, 30, 8), EditText(4011, 46, 82, 60, 12),
                   LText("max. x=", 0xFFFF, 116, 66, 30, 8), EditText(4012, 148, 64, 60, 12),
                   LText("max. y=", 0xFFFF, 116, 84, 30, 8), EditText(4013, 148, 82, 60, 12),
                   DefPushButton("OK", IDOK, 60, 126, 50, 14), PushButton("Abbrechen", IDCANCEL, 120, 126, 50, 14)};
    module.dialogs[4008] = scale;
    AfxRegisterResourceModule(&module);
}
