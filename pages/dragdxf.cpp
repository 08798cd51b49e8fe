/*
 * Keeps one DXF drawing as an output object, from recorder, caller or archive through to page and
 * DXF file. The object owns the drawing and deletes it; it may be null, and drawing, sizing,
 * editing and saving then do nothing. The rectangle's left top corner is the anchor, while Scale
 * derives the right and bottom edges from the drawing's extents each time Draw runs. The property
 * sheet works on the same drawing by a borrowed pointer. The dialog templates at the end are
 * registered once, by the constructors of the dialogs that need them.
 */
#include "pages/dragdxf.h"

#include "afx/archive.h"
#include "dxf/dxf.h"
#include "dxf/dxfdc.h"
#include "gdi/dc.h"
#include "pages/dxfsheet.h"
#include "ui/menu.h"

IMPLEMENT_SERIAL(CDragDxf, COutputObject, 1)

BEGIN_MESSAGE_MAP(CDragDxf, COutputObject)
    ON_COMMAND(ID_DXF_SAVE, OnSaveDxf)
END_MESSAGE_MAP()

CDragDxf::CDragDxf() = default;

// ExtractData hands over the recorder's drawing, which the destructor here deletes. A null
// recorder leaves an object without a drawing.
CDragDxf::CDragDxf(CDxfDC* recorder)
{
    if (!recorder)
        return;
    m_pDxf = recorder->ExtractData();
    Scale(1.0);
}

CDragDxf::CDragDxf(CDxf* drawing) : m_pDxf(drawing) {}

// Without a drawing the rectangle passed in is ignored too, and the inherited one stays as it was.
CDragDxf::CDragDxf(CDxf* drawing, const CRect& rect) : m_pDxf(drawing)
{
    if (!m_pDxf)
        return;
    m_rect = rect;
    m_pDxf->FitToRect(rect);
}

CDragDxf::~CDragDxf() { ResetContent(); }

void CDragDxf::ResetContent()
{
    delete m_pDxf;
    m_pDxf = nullptr;
}

// A null recorder keeps the present picture. The rectangle is not adjusted here; it follows at the
// next Draw through Scale.
void CDragDxf::SetPicture(CDxfDC* recorder)
{
    if (!recorder)
        return;
    CDxf* drawing = recorder->ExtractData();
    delete m_pDxf;
    m_pDxf = drawing;
}

void CDragDxf::InitMenu(CMenu& menu)
{
    COutputObject::InitMenu(menu);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_DXF_SAVE, "als DXF-Datei speichern...");
}

void CDragDxf::EditProperties()
{
    if (!m_pDxf)
        return;
    CDxfSheet sheet;
    sheet.m_pDxf = m_pDxf;
    sheet.DoModal();
}

// Empty because Draw itself calls Scale, which takes the size from the drawing.
void CDragDxf::FitSizeToData() {}

// Page y grows upwards, so the bottom edge is top minus height. With left 100, top -200 and a
// drawing of 50.7 by 30.2, right becomes 150 and bottom -230. The sums are made in long long
// before clamping, so they cannot overflow an int.
void CDragDxf::Scale(double)
{
    if (!m_pDxf)
        return;
    const double w = m_pDxf->GetMaxX() - m_pDxf->GetMinX();
    const double h = m_pDxf->GetMaxY() - m_pDxf->GetMinY();
    m_rect.right = AfxClampInt(static_cast<long long>(m_rect.left) + AfxTruncToInt(w));
    m_rect.bottom = AfxClampInt(static_cast<long long>(m_rect.top) - AfxTruncToInt(h));
}

BOOL CDragDxf::Update(CCalcObject*) { return FALSE; }

void CDragDxf::ScaleDataToSize(int w, int h)
{
    // Top is h and bottom 0 because y points upwards in the drawing as well.
    if (m_pDxf)
        m_pDxf->FitToRect(CRect(0, h, w, 0));
    m_rect.right = AfxClampInt(static_cast<long long>(m_rect.left) + w);
    m_rect.bottom = AfxClampInt(static_cast<long long>(m_rect.top) - h);
}

void CDragDxf::Draw(CDC* dc, double s, UINT)
{
    if (!dc || !m_pDxf)
        return;
    Scale(s);
    const CPoint org = dc->GetWindowOrg();
    // The drawing is placed by moving the window origin the opposite way: left 100 at zoom 0.5
    // gives an origin x of -50, so the drawing's x = 0 lands at 50. The caller's origin is put
    // back afterwards, since other objects may draw on the same context.
    dc->SetWindowOrg(AfxTruncToInt(-1.0 * m_rect.left * s), AfxTruncToInt(-1.0 * m_rect.top * s));
    m_pDxf->Draw(dc, s);
    dc->SetWindowOrg(org.x, org.y);
}

void CDragDxf::UpdateData(COutputObject* newer)
{
    // The exact class must match before the cast below; an object of a derived class is refused as
    // well.
    if (!newer || newer == this || newer->GetRuntimeClass() != GetRuntimeClass())
        return;
    auto* other = static_cast<CDragDxf*>(newer);
    std::swap(m_pDxf, other->m_pDxf);
}

// The base data comes first, then the drawing, in both directions. After loading, the object has a
// drawing in every case; one that is already there is loaded into rather than replaced.
void CDragDxf::Serialize(CArchive& ar)
{
    COutputObject::Serialize(ar);
    if (ar.IsStoring()) {
        if (m_pDxf) {
            m_pDxf->Serialize(ar);
        } else {
            // Stored as an empty drawing, so that every stored picture loads.
            CDxf empty;
            empty.Serialize(ar);
        }
        return;
    }
    if (!m_pDxf)
        m_pDxf = new CDxf;
    m_pDxf->Serialize(ar);
}

BOOL CDragDxf::SaveAsDxf()
{
    if (!m_pDxf)
        return FALSE;
    CDxfSaveDialog dlg;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    return m_pDxf->WriteFile(dlg.GetPathName());
}

void CDragDxf::OnSaveDxf() { SaveAsDxf(); }

// ---- save dialog

CDxfOptionsDlg::CDxfOptionsDlg() : CDialog(IDD) { AfxRegisterDxfPictureResources(); }

CDxfSaveDialog::CDxfSaveDialog()
    : CFileDialog(FALSE, "dxf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "DXF-Datei (*.dxf)|*.dxf||", nullptr)
{
}

void CDxfSaveDialog::OnInitDone() { m_ofn.lpstrTitle = "Control als DXF-Datei speichern"; }

void CDxfSaveDialog::OnOptions()
{
    CDxfOptionsDlg dlg;
    dlg.DoModal();
}

// ---- templates

void AfxRegisterDxfPictureResources()
{
    // Static because registration receives its address, so the module must outlive this call.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "pages-dxfpicture";
    using namespace rc;
    DialogTemplate scale;
    scale.id = 131;
    scale.caption = "Maßstab";
    scale.rc = CRect(0, 0, 186, 94);
    scale.style = WS_CHILD | WS_CAPTION;
    // The control numbers in these templates are the ones the pages use in their data exchange and
    // message maps; change them together.
    scale.items = {LText("Maßstab der Zeichnung:", 0xFFFF, 7, 10, 90, 8), LText("1:", 0xFFFF, 100, 10, 10, 8),
                   EditText(1009, 112, 8, 50, 12),
                   Control("", 1010, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 162, 8, 10, 12)};
    module.dialogs[131] = scale;
    DialogTemplate layer;
    layer.id = 939;
    layer.caption = "Folie";
    layer.rc = CRect(0, 0, 240, 130);
    layer.style = WS_CHILD | WS_CAPTION;
    // Both combos are owner-drawn: colour and pen style are painted from the item data, as the
    // items carry no useful text.
    const DWORD owner = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP;
    layer.items = {LText("Vorhandene Folien:", 0xFFFF, 7, 7, 90, 8), ListBox(1011, 7, 18, 90, 100),
                   AutoCheckBox("eingeblendet", 1003, 107, 18, 80, 10),
                   GroupBox("Stricheigenschaften", 0xFFFF, 107, 34, 126, 84),
                   LText("Farbe:", 0xFFFF, 114, 50, 30, 8), ComboBox(1004, 150, 48, 76, 100, owner),
                   LText("Art:", 0xFFFF, 114, 70, 30, 8), ComboBox(1005, 150, 68, 76, 100, owner),
                   LText("Stärke:", 0xFFFF, 114, 90, 30, 8), EditText(1006, 150, 88, 30, 12),
                   Control("", 1007, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT,
                           180, 88, 10, 12)};
    module.dialogs[939] = layer;
    DialogTemplate info;
    info.id = 944;
    info.caption = "Infos";
    info.rc = CRect(0, 0, 186, 94);
    info.style = WS_CHILD | WS_CAPTION;
    // The three empty texts are filled by the info page, which uses their numbers as keys for the
    // counts.
    info.items = {LText("Anzahl Layer:", 0xFFFF, 7, 10, 70, 8), LText("", 2997, 80, 10, 50, 8),
                  LText("Anzahl Entities:", 0xFFFF, 7, 26, 70, 8), LText("", 2998, 80, 26, 50, 8),
                  LText("Anzahl Farben:", 0xFFFF, 7, 42, 70, 8), LText("", 2996, 80, 42, 50, 8)};
    module.dialogs[944] = info;
    DialogTemplate options;
    options.id = 941;
    options.caption = "Optionen";
    options.rc = CRect(0, 0, 160, 60);
    options.items = {DefPushButton("OK", IDOK, 20, 38, 50, 14), PushButton("Abbrechen", IDCANCEL, 90, 38, 50, 14)};
    module.dialogs[941] = options;
    AfxRegisterResourceModule(&module);
}
