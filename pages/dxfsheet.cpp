/*
 * Edits a DXF drawing through three property pages that share one borrowed pointer, which the
 * sheet hands out before the pages are created. The scale page converts between the n of 1:n and
 * the drawing's factor. The layer page keeps a current layer, writes the controls back to it
 * before another is loaded, and passes colour and style on as soon as they are chosen. Its two
 * combos paint their items from the item data, and the info page only displays counts.
 */
#include "pages/dxfsheet.h"

#include "dxf/dxf.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "pages/dragdxf.h"
#include "ui/commdlg.h"

// ---- colour combo

int CColorComboBox::FindColor(COLORREF color)
{
    const int n = GetCount();
    // Starts at 1 because item 0 is the text entry, whose data is no colour and must not be
    // matched.
    for (int i = 1; i < n; ++i)
        if (GetColor(i) == color)
            return i;
    return AddColor(color);
}

// The item text is empty since DrawItem paints from the data. A negative result means that nothing
// was added.
int CColorComboBox::AddColor(COLORREF color)
{
    const int i = AddString("");
    if (i >= 0)
        SetItemData(i, color);
    return i;
}

void CColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis)
        mis->itemHeight = 20;
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An itemID of -1 stands for no item, as in an empty list, and there is no data to draw.
    if (!dis || !dis->hDC || static_cast<int>(dis->itemID) < 0)
        return;
    CDC* dc = static_cast<CDC*>(dis->hDC);
    const CRect rc(dis->rcItem);
    if (dis->itemID == 0) {
        if (dis->itemAction & ODA_DRAWENTIRE)
            dc->TextOut(rc.left + 3, rc.top + 4, CString(kOtherColor));
        return;
    }
    const COLORREF color = static_cast<COLORREF>(dis->itemData);
    if (dis->itemAction & ODA_DRAWENTIRE) {
        CBrush fill(color);
        dc->FillRect(&rc, &fill);
    }
    if (!(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    // A selected item gets a frame in the inverse colour, so red (255, 0, 0) is framed in (0, 255,
    // 255). When the selection leaves, the frame is drawn in the item's own colour, which wipes
    // the old one. A full redraw of an unselected item needs no frame, as the fill has covered it.
    COLORREF frame = color;
    if (dis->itemState & ODS_SELECTED)
        frame = RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
    else if (dis->itemAction & ODA_DRAWENTIRE)
        return;
    CBrush brush(frame);
    dc->FrameRect(&rc, &brush);
}

// ---- pen style combo

int CPenStyleComboBox::AddStyle(int style)
{
    const int i = AddString("");
    if (i >= 0)
        SetItemData(i, static_cast<DWORD_PTR>(style));
    return i;
}

void CPenStyleComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis)
        mis->itemHeight = 20;
}

void CPenStyleComboBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || !dis->hDC || static_cast<int>(dis->itemID) < 0)
        return;
    CDC* dc = static_cast<CDC*>(dis->hDC);
    const CRect rc(dis->rcItem);
    if (dis->itemAction & ODA_DRAWENTIRE) {
        // Width 1, because GDI's dashed and dotted cosmetic styles show only at that width.
        CPen pen(static_cast<int>(dis->itemData), 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        const int y = (rc.top + rc.bottom) / 2;
        dc->MoveTo(rc.left, y);
        dc->LineTo(rc.right, y);
        dc->SelectObject(old);
    }
    if (!(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    if (!selected && (dis->itemAction & ODA_DRAWENTIRE))
        return;
    // The white frame erases the black one once the item is no longer selected.
    CBrush brush(selected ? RGB(0, 0, 0) : RGB(255, 255, 255));
    dc->FrameRect(&rc, &brush);
}

// ---- scale page

BEGIN_MESSAGE_MAP(CDxfScaleDlg, CPropertyPage)
    ON_NOTIFY(UDN_DELTAPOS, 1010, OnDeltaPos)
END_MESSAGE_MAP()

CDxfScaleDlg::CDxfScaleDlg() : CPropertyPage(IDD) { AfxRegisterDxfPictureResources(); }

void CDxfScaleDlg::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1009, m_n);
    DDV_MinMaxDouble(pDX, m_n, 1.0, 1000.0);
}

BOOL CDxfScaleDlg::OnSetActive()
{
    // The factor is 10000 / n: a factor of 200 shows as 50, and TakeScale turns 50 back into 200.
    // A factor of 0 is not divided by, and n keeps its former value.
    if (m_pDxf && m_pDxf->GetCurFaktor() != 0.0)
        m_n = 10000.0 / m_pDxf->GetCurFaktor();
    CPropertyPage::OnSetActive();
    UpdateData(FALSE);
    return TRUE;
}

// FALSE stops the page from being left or applied. The range is tested again before dividing, so
// an n of 0 never reaches the division.
BOOL CDxfScaleDlg::TakeScale()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pDxf && m_n >= 1.0 && m_n <= 1000.0)
        m_pDxf->SetCurFaktor(10000.0 / m_n);
    return TRUE;
}

BOOL CDxfScaleDlg::OnKillActive() { return TakeScale(); }

BOOL CDxfScaleDlg::OnApply() { return TakeScale() && CPropertyPage::OnApply(); }

void CDxfScaleDlg::OnDeltaPos(NMHDR* hdr, LRESULT* result)
{
    const auto* ud = reinterpret_cast<NMUPDOWN*>(hdr);
    // A delta of -1 raises n by one. The limits are not checked here but when TakeScale reads the
    // field.
    m_n -= ud->iDelta;
    SetDlgItemText(1009, AfxFormatDouble(m_n));
    *result = 0;
}

// ---- layer page

BEGIN_MESSAGE_MAP(CDxfLayerDlg, CPropertyPage)
    ON_LBN_SELCHANGE(1011, OnSelchangeLayer)
    ON_CBN_SELCHANGE(1004, OnSelchangeColor)
    ON_CBN_SELCHANGE(1005, OnSelchangeStyle)
    ON_NOTIFY(UDN_DELTAPOS, 1007, OnDeltaPos)
END_MESSAGE_MAP()

CDxfLayerDlg::CDxfLayerDlg() : CPropertyPage(IDD)
{
    AfxRegisterDxfPictureResources();
    m_pen.lopnStyle = PS_SOLID;
    m_pen.lopnWidth = {1, 0};
    m_pen.lopnColor = RGB(0, 0, 0);
}

void CDxfLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1011, m_layers);
    DDX_Check(pDX, 1003, m_bShown);
    DDX_Text(pDX, 1006, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, 1, 10);
}

// An index outside 0 to 4, such as the -1 of an empty selection, gives a solid line.
int CDxfLayerDlg::StyleAt(int index) const
{
    return index >= 0 && index < 5 ? kDxfPenStyles[index] : PS_SOLID;
}

BOOL CDxfLayerDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_colors.SubclassDlgItem(1004, this);
    m_styles.SubclassDlgItem(1005, this);
    // The dialog asks for item heights while its controls are being created, before subclassing,
    // so they are measured again here.
    m_colors.MeasureItems();
    m_styles.MeasureItems();
    m_colors.ResetContent();
    // Must be added first: the colour handlers rely on this entry being item 0.
    m_colors.AddString(CColorComboBox::kOtherColor);
    m_styles.ResetContent();
    for (int style : kDxfPenStyles)
        m_styles.AddStyle(style);
    m_layers.ResetContent();
    if (m_pDxf)
        for (int i = 0; i < m_pDxf->GetLayerCount(); ++i) {
            CDxfLayer* layer = m_pDxf->GetLayer(i);
            if (!layer)
                continue;
            const int item = m_layers.AddString(layer->GetName());
            // The layer pointer travels with the entry because list positions need not equal layer
            // indexes; null layers are skipped.
            m_layers.SetItemDataPtr(item, layer);
        }
    if (m_layers.GetCount() > 0) {
        m_layers.SetCurSel(0);
        // SetCurSel sends no notification, so the first layer is loaded by hand.
        OnSelchangeLayer();
    }
    return TRUE;
}

void CDxfLayerDlg::StoreLayer()
{
    if (!m_pAktLayer)
        return;
    UpdateData(TRUE);
    m_pAktLayer->Activate(m_bShown);
    // Starts from the loaded pen, so whatever has no selection in a combo keeps its value.
    LOGPEN pen = m_pen;
    const int style = m_styles.GetCurSel();
    if (style >= 0)
        pen.lopnStyle = static_cast<UINT>(StyleAt(style));
    const int color = m_colors.GetCurSel();
    // "Andere Farbe" keeps the layer's colour.
    if (color > 0)
        pen.lopnColor = m_colors.GetColor(color);
    m_pAktLayer->SetDefaultPen(pen);
}

void CDxfLayerDlg::LoadLayer(CDxfLayer* layer)
{
    m_pAktLayer = layer;
    if (!layer)
        return;
    m_bShown = layer->IsActive() ? 1 : 0;
    layer->GetDefaultPen(m_pen);
    UpdateData(FALSE);
    // A colour not yet in the list is added, so the combo can show any layer's colour.
    m_colors.SetCurSel(m_colors.FindColor(m_pen.lopnColor));
    for (int i = 0; i < 5; ++i)
        if (kDxfPenStyles[i] == static_cast<int>(m_pen.lopnStyle)) {
            m_styles.SetCurSel(i);
            break;
        }
}

void CDxfLayerDlg::OnSelchangeLayer()
{
    // The list box already points to the new entry, but m_pAktLayer is still the old layer;
    // storing has to happen before LoadLayer replaces it.
    StoreLayer();
    const int sel = m_layers.GetCurSel();
    LoadLayer(sel >= 0 ? static_cast<CDxfLayer*>(m_layers.GetItemDataPtr(sel)) : nullptr);
}

void CDxfLayerDlg::OnSelchangeColor()
{
    if (!m_pAktLayer)
        return;
    const int sel = m_colors.GetCurSel();
    if (sel > 0) {
        m_pen.lopnColor = m_colors.GetColor(sel);
    } else if (sel == 0) {
        CColorDialog dlg(RGB(0, 0, 0));
        // On Cancel the pen is untouched. The combo then stays on item 0, which StoreLayer treats
        // as no change of colour.
        if (dlg.DoModal() != IDOK)
            return;
        m_pen.lopnColor = dlg.GetColor();
        m_colors.SetCurSel(m_colors.FindColor(m_pen.lopnColor));
    } else {
        return;
    }
    m_pAktLayer->SetDefaultPenColor(m_pen);
}

void CDxfLayerDlg::OnSelchangeStyle()
{
    if (!m_pAktLayer)
        return;
    const int sel = m_styles.GetCurSel();
    if (sel < 0)
        return;
    m_pen.lopnStyle = static_cast<UINT>(StyleAt(sel));
    m_pAktLayer->SetDefaultPenStyle(m_pen);
}

// Only the visibility is written here; colour and style went to the layer when they were selected.
BOOL CDxfLayerDlg::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pAktLayer)
        m_pAktLayer->Activate(m_bShown);
    return TRUE;
}

BOOL CDxfLayerDlg::OnApply() { return OnKillActive() && CPropertyPage::OnApply(); }

// Leaves the change to the control, which writes the number into its buddy field itself
// (UDS_SETBUDDYINT). The scale page's spinner lacks that style, so its handler sets the text.
void CDxfLayerDlg::OnDeltaPos(NMHDR*, LRESULT* result) { *result = 0; }

// ---- info page

CDxfInfoPage::CDxfInfoPage() : CPropertyPage(IDD) { AfxRegisterDxfPictureResources(); }

BOOL CDxfInfoPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_pDxf)
        return TRUE;
    for (int id : {2998, 2997, 2996}) {
        CString text;
        // The same number is both the key for the count and the control that shows it.
        text.Format("%6ld", m_pDxf->GetInfo(id));
        SetDlgItemText(id, text);
    }
    return TRUE;
}

// ---- sheet

IMPLEMENT_DYNAMIC(CDxfSheet, CPropertySheet)

CDxfSheet::CDxfSheet()
{
    CString caption;
    caption.LoadString(57344);
    SetTitle(caption);
    // The sheet keeps pointers to these pages, which are its own members and so live as long as it
    // does.
    AddPage(&m_scale);
    AddPage(&m_layer);
    AddPage(&m_info);
}

INT_PTR CDxfSheet::DoModal()
{
    // Pages are made when first shown; they must know the drawing by then.
    m_scale.m_pDxf = m_layer.m_pDxf = m_info.m_pDxf = m_pDxf;
    return CPropertySheet::DoModal();
}

BOOL CDxfSheet::OnInitDialog()
{
    // Set again before the base class runs, which also covers a sheet opened without DoModal.
    m_scale.m_pDxf = m_layer.m_pDxf = m_info.m_pDxf = m_pDxf;
    const BOOL result = CPropertySheet::OnInitDialog();
    CenterWindow();
    return result;
}
