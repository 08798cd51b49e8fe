#pragma once
// "Tip des Tages": one line of the tips file per showing, the place in the
// file kept in the profile (section "Tip") across runs.
#include "app/shell/picturewnd.h"
#include "ui/dialog.h"

#include <cstdio>

class CTipOfDayDlg : public CDialog {
public:
    explicit CTipOfDayDlg(CWnd* pParent = nullptr);
    ~CTipOfDayDlg() override;

    // Reads lines up to the next tip, wrapping once to the file's start; a
    // file without any tip gives "Keine Tipps" and no next tip.
    void GetNextTipString(CString& strNext);
    // Whether "&Nächster Tip" has anything to show.
    BOOL HasNextTip() const { return !m_bNoTips; }
    // The tips file: "TipFile" of the profile, a relative one taken from the
    // program's share folder.
    static CString TipFilePath();

    int m_bStartup = TRUE; // the check box: show tips at start
    CString m_strTip;

    static constexpr const char* kSection = "Tip";
    static constexpr int kMaxLine = 999;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnNextTip();
    void NoTips();

    std::FILE* m_pStream = nullptr;
    bool m_bNoTips = false;
    CShellPicture m_area;
    DECLARE_MESSAGE_MAP()
};

// The tip of the day at a plain start, when the profile asks for it; TRUE
// when it was shown.
BOOL ShellShowTipAtStartup(CWnd* pParent);
