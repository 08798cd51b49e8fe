#pragma once
// Message boxes and the common dialogs (open, save, colour); all of them take
// their answer from the script in headless runs.
#include "afx/cstring.h"
#include "ui/wnd.h"

// MB_OK, MB_YESNO, ... with icons; returns IDOK, IDYES, ...
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// The caption of message boxes without one (the application title).
void AfxSetMessageBoxCaption(const char* caption);
CString AfxGetMessageBoxCaption();
// A hidden server has nobody to answer a box: while this is on, boxes write
// their text to stderr and answer as cancelled (No for Yes/No, OK for OK).
void AfxSetNoUserInterface(bool on);
bool AfxIsNoUserInterface();

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;


struct OPENFILENAME {
    DWORD Flags = 0;
    CString lpstrTitle;
    CString lpstrInitialDir;
    int nFilterIndex = 1;
};

class CCommonDialog : public CWnd {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd = nullptr) : m_pParentWnd(pParentWnd) {}
    CWnd* m_pParentWnd;
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // Filter in the framework's form "Name (*.ext)|*.ext|...||".
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();

    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return FALSE; }

    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;
    CString m_strFileName;

    // The filter as (name, patterns) pairs.
    static std::vector<std::pair<CString, CString>> ParseFilter(const char* filter);
    // Adds the default extension when the name has none.
    CString ApplyDefaultExtension(const CString& path) const;

protected:
    // Hook for customisation when the dialog opens.
    virtual void OnInitDone() {}
    CString m_path;
};

constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_INITTOLOGFONTSTRUCT = 0x40, CF_EFFECTS = 0x100;
struct CHOOSEFONT {
    DWORD Flags = 0;
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0;
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    // On IDOK the chosen font is in m_lf (and in the caller's record given to the constructor).
    virtual INT_PTR DoModal();
    void GetCurrentFont(LPLOGFONT lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point at the screen's resolution.
    int GetSize() const;
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsItalic() const { return m_lf.lfItalic; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    void SetCurrentColor(COLORREF c) { m_color = c; }

private:
    COLORREF m_color;
};
