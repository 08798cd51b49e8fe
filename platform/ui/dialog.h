#pragma once
// Dialogs from templates, data exchange and validation, property sheets.
#include "ui/controls.h"
#include "ui/resources.h"

#include <vector>

CWnd* AfxGetMainWnd();

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the EndDialog value; -1 when the template is missing
    // or the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DialogTemplate& tmpl, CWnd* pParentWnd = nullptr);
    // A template of the dialog's own (dialogs without a resource).
    void InitModalIndirect(const DialogTemplate& tmpl, CWnd* pParentWnd = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    void MapDialogRect(LPRECT lpRect) const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const {}
    void PrevDlgCtrl() const {}
    void SetDefID(UINT nID) { m_nDefID = nID; }
    DWORD GetDefID() const { return m_nDefID; }
    BOOL IsModalLoopRunning() const { return m_bModalLoop; }

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT HandleInitDialog(WPARAM, LPARAM);
    void OnClose() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Builds the window and its controls from the template.
    BOOL CreateFromTemplate(const DialogTemplate& tmpl, CWnd* pParentWnd, bool child);
    const DialogTemplate* FindTemplate() const;
    // The modal loop (scripted in headless runs).
    void RunModal(const CString& what);

    DialogTemplate m_indirect;
    bool m_bIndirect = false;
    bool m_bModalLoop = false;
    int m_nModalResult = -1;
    UINT m_nDefID = IDOK;

    friend class CPropertySheet;
    DECLARE_MESSAGE_MAP()
};

// ---- data exchange

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last control and ends the exchange (CUserException).
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Index in the radio group that starts at nIDC (-1: none checked).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// Number text as the framework wrote and read it (C locale; the whole text
// must be the number, blanks around it allowed).
CString AfxFormatDouble(double v, int digits = 15);
bool AfxParseDouble(const char* text, double& out);
bool AfxParseLong(const char* text, long long& out);

// ---- property sheets

constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSP_USETITLE = 0x00000008;
struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
};
struct PROPSHEETPAGE {
    DWORD dwFlags = 0;
    CString pszTitle;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel() { return TRUE; }
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // The caption shown on the page's tab.
    CString GetCaption() const;

    PROPSHEETPAGE m_psp;
    CPropertySheet* m_pSheet = nullptr;

protected:
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bModified = FALSE;
    UINT m_nIDCaption = 0;
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    int GetPageIndex(CPropertyPage* pPage) const;
    // FALSE when the page being left refuses (OnKillActive).
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CString GetTitle() const { return m_strCaption; }

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int nEndID);
    // OK, Cancel, Apply as the buttons do them.
    BOOL PressButton(int nButton);
    BOOL IsModalLoopRunning() const { return m_bModalLoop; }

    PROPSHEETHEADER m_psh;
    CWnd* m_pParentWnd = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnClose() override;
    void Layout();
    BOOL ApplyAll(bool closing);

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    int m_nActive = -1;
    UINT m_nStartPage = 0;
    bool m_bModalLoop = false;
    int m_nModalResult = -1;
    CRect m_pageRect;
    QWidget* m_tabs = nullptr;

    DECLARE_MESSAGE_MAP()
};
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;
