/*
 * Edits a load case in a sheet of two pages, one for its name and one for its load pictures with
 * their factors. The sheet hands the load case and the system to the picture page before that page
 * fills its list. Adding, removing or changing a picture acts on the load case at once and then
 * marks the results as outdated, while the name is only kept in the page's m_strName. Each list
 * row carries the pointer of its picture, by which the commands find it again.
 */
#include "app/loads/cases/loadcasepages.h"

#include "app/loads/cases/picturedlgs.h"
#include "app/loads/loadids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvsystem.h"
#include "ui/commctrl.h"

IMPLEMENT_DYNAMIC(CLoadCaseGenPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CLoadPicturePage, CPropertyPage)
IMPLEMENT_DYNAMIC(CLoadCaseSheet, CPropertySheet)

CString FactorText(double factor)
{
    // Pads to seven characters: 1.35 becomes "1.350" after two blanks. The rounding concerns only
    // the shown text; the load case keeps the exact factor.
    CString s;
    s.Format("%7.3f", factor);
    return s;
}

CLoadCaseGenPage::CLoadCaseGenPage() : CPropertyPage(IDD_LOADCASE_GENERAL) {}

void CLoadCaseGenPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOADCASE_NAME, m_strName);
}

// ---- pictures of the load case

BEGIN_MESSAGE_MAP(CLoadPicturePage, CPropertyPage)
    ON_BN_CLICKED(IDC_PICTURE_ADD, OnAdd)
    ON_BN_CLICKED(IDC_PICTURE_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_PICTURE_PROPS, OnProperties)
END_MESSAGE_MAP()

CLoadPicturePage::CLoadPicturePage() : CPropertyPage(IDD_LOADCASE_PICTURES) {}

BOOL CLoadPicturePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_PICTURE_LIST));
    if (!list)
        return TRUE;
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, "Bezeichnung", LVCFMT_LEFT, 120);
    list->InsertColumn(1, "Faktor", LVCFMT_LEFT, 60);
    if (m_pLoadCase)
        for (int i = 0; i < m_pLoadCase->GetCount(); ++i)
            InsertRow(m_pLoadCase->GetLoadPicture(i));
    return TRUE;
}

void CLoadPicturePage::InsertRow(CWgvLoadPicture* picture)
{
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_PICTURE_LIST));
    if (!list || !picture)
        return;
    // Each picture goes in at the top, so A, B, C of the load case are listed as C, B, A. The
    // returned row is used for the rest of the entry.
    const int row = list->InsertItem(0, picture->GetName());
    list->SetItemText(row, 1, FactorText(m_pLoadCase->GetFactor(picture)));
    // Row numbers shift when a row is inserted or deleted, so the commands rely on this pointer.
    // The list does not own the picture.
    list->SetItemData(row, reinterpret_cast<DWORD_PTR>(picture));
}

int CLoadPicturePage::SelectedRow() const
{
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_PICTURE_LIST));
    return list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
}

// Call it after the load case has been altered. With a system its results are invalidated; without
// one only this load case can be marked. m_bChanged is not reset here, so it can still be read
// after the sheet has closed.
void CLoadPicturePage::Changed()
{
    m_bChanged = TRUE;
    if (m_pSystem)
        m_pSystem->InvalidateResults();
    else if (m_pLoadCase)
        m_pLoadCase->SetNeedsCalculation(TRUE);
}

void CLoadPicturePage::OnAdd()
{
    if (!m_pLoadCase)
        return;
    CLoadPictureAddDlg dlg(this);
    if (m_pSystem)
        for (POSITION pos = m_pSystem->GetLoadPictures().GetHeadPosition(); pos;)
            dlg.m_pictures.push_back(m_pSystem->GetLoadPictures().GetNext(pos));
    if (dlg.DoModal() != IDOK || !dlg.m_pPicture)
        return;
    // The picture must be in the load case before InsertRow, which reads the factor from there.
    m_pLoadCase->AddLoadPicture(dlg.m_pPicture, dlg.m_dFactor);
    Changed();
    InsertRow(dlg.m_pPicture);
}

void CLoadPicturePage::OnProperties()
{
    const int row = SelectedRow();
    if (row < 0 || !m_pLoadCase)
        return;
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_PICTURE_LIST));
    auto* picture = reinterpret_cast<CWgvLoadPicture*>(list->GetItemData(row));
    CLoadPicturePropDlg dlg(this);
    dlg.m_dFactor = m_pLoadCase->GetFactor(picture);
    dlg.m_strName = picture->GetName();
    if (dlg.DoModal() != IDOK)
        return;
    m_pLoadCase->SetFactor(picture, dlg.m_dFactor);
    Changed();
    list->SetItemText(row, 1, FactorText(dlg.m_dFactor));
}

void CLoadPicturePage::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0 || !m_pLoadCase)
        return;
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_PICTURE_LIST));
    // Fetched first, because the pointer goes with the row.
    auto* picture = reinterpret_cast<CWgvLoadPicture*>(list->GetItemData(row));
    m_pLoadCase->RemoveLoadPicture(picture);
    Changed();
    list->DeleteItem(row);
}

CLoadCaseSheet::CLoadCaseSheet(CWgvSystem* system, CWgvLoadCase* loadCase, CWnd* pParent)
    : CPropertySheet("Eigenschaften Lastfall", pParent)
{
    // Without a load case the name and the list stay empty, and the page's commands return at
    // once.
    m_general.m_strName = loadCase ? loadCase->GetName() : CString();
    m_pictures.m_pLoadCase = loadCase;
    m_pictures.m_pSystem = system;
    AddPage(&m_general);
    AddPage(&m_pictures);
}
