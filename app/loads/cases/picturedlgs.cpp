/*
 * Modal dialogs that move picture data between the caller and the controls through public members:
 * the caller fills the members, runs DoModal and reads them back after IDOK. List entries carry
 * the object pointer as item data, so a choice is found by pointer and equal names do no harm.
 * OnInitDialog fills the lists, and each OnOK reads the controls with UpdateData before it looks
 * at the selection. The objects in the lists stay the caller's; the definition dialog alone
 * creates one, a picture, and flags it in m_bMadePicture.
 */
#include "app/loads/cases/picturedlgs.h"

#include "app/loads/loadids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"

IMPLEMENT_DYNAMIC(CLoadPictureAddDlg, CDialog)
IMPLEMENT_DYNAMIC(CLoadPicturePropDlg, CDialog)
IMPLEMENT_DYNAMIC(CLoadPictureDefDlg, CDialog)

CLoadPictureAddDlg::CLoadPictureAddDlg(CWnd* pParent) : CDialog(IDD_LOADPICTURE_ADD, pParent) {}

BOOL CLoadPictureAddDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LIST));
    for (CWgvLoadPicture* p : m_pictures) {
        // A sorted box may insert the name anywhere, so the pointer is attached at the index
        // AddString returns, not at a running count.
        const int i = combo->AddString(p->GetName());
        combo->SetItemDataPtr(i, p);
    }
    if (combo->GetCount() > 0)
        combo->SetCurSel(0);
    return TRUE;
}

void CLoadPictureAddDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FACTOR, m_dFactor);
}

void CLoadPictureAddDlg::OnOK()
{
    // A factor that is no number fails here, and the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LIST));
    const int i = combo->GetCurSel();
    // With no picture selected, as with an empty list, OK ends as a cancel, so IDOK guarantees a
    // selected entry behind m_pPicture.
    if (i < 0) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pPicture = static_cast<CWgvLoadPicture*>(combo->GetItemDataPtr(i));
    EndDialog(IDOK);
}

CLoadPicturePropDlg::CLoadPicturePropDlg(CWnd* pParent) : CDialog(IDD_LOADPICTURE_PROP, pParent) {}

void CLoadPicturePropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FACTOR, m_dFactor);
    DDX_Text(pDX, IDC_PICTURE_NAME, m_strName);
}

// ---- definition

BEGIN_MESSAGE_MAP(CLoadPictureDefDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_ASSIGN_NEW, IDC_ASSIGN_NONE, OnChoice)
END_MESSAGE_MAP()

CLoadPictureDefDlg::CLoadPictureDefDlg(CWnd* pParent) : CDialog(IDD_LOADPICTURE_DEF, pParent) {}

BOOL CLoadPictureDefDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LOADCASE_CHOICE));
    // The offer is made for a new picture; when a name is edited, activation and assignment are
    // locked.
    if (m_bOfferLoadCases) {
        for (CWgvLoadCase* c : m_loadCases) {
            const int i = combo->AddString(c->GetName());
            combo->SetItemDataPtr(i, c);
        }
        if (combo->GetCount() > 0)
            combo->SetCurSel(0);
        // Without load cases there is nothing to assign the picture to.
        else
            GetDlgItem(IDC_ASSIGN_EXISTING)->EnableWindow(FALSE);
    } else {
        for (UINT id : {IDC_ACTIVATE, IDC_ASSIGN_NEW, IDC_ASSIGN_EXISTING, IDC_ASSIGN_NONE})
            GetDlgItem(static_cast<int>(id))->EnableWindow(FALSE);
    }
    // The list stays locked until OnChoice sees the button for an existing load case.
    combo->EnableWindow(FALSE);
    return TRUE;
}

void CLoadPictureDefDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PICTURE_NAME, m_strName);
    DDX_Check(pDX, IDC_ACTIVATE, m_bActivate);
    // The index counts from the first button of the group, so the button order must match
    // kNewLoadCase, kExistingLoadCase, kNoLoadCase.
    DDX_Radio(pDX, IDC_ASSIGN_NEW, m_nChoice);
}

void CLoadPictureDefDlg::OnChoice(UINT id) { GetDlgItem(IDC_LOADCASE_CHOICE)->EnableWindow(id == IDC_ASSIGN_EXISTING); }

void CLoadPictureDefDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LOADCASE_CHOICE));
    const int i = combo->GetCurSel();
    // The first load case is preselected, so m_pLoadCase can be set even when another assignment
    // was chosen; m_nChoice decides whether it counts.
    m_pLoadCase = i >= 0 ? static_cast<CWgvLoadCase*>(combo->GetItemDataPtr(i)) : nullptr;
    // A picture given by the caller is not renamed here; the new text is left in m_strName.
    if (!m_pPicture) {
        m_pPicture = new CWgvLoadPicture(m_strName);
        m_bMadePicture = TRUE;
    }
    EndDialog(IDOK);
}
