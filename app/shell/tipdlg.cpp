/*
 * Shows tips from a text file one by one and keeps in the profile where to go on. The constructor
 * opens the file and reads a tip, OnNextTip fetches more through GetNextTipString, and the
 * destructor stores the stream's position for the next dialog. A file whose time differs from the
 * stored stamp starts at byte 0.
 */
#include "app/shell/tipdlg.h"

#include "app/shell/shellres.h"
#include "ui/app.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

BEGIN_MESSAGE_MAP(CTipOfDayDlg, CDialog)
    ON_BN_CLICKED(IDC_TIP_NEXT, OnNextTip)
END_MESSAGE_MAP()

namespace {

constexpr const char* kNoTipFile = "keine Tippsdatei";
constexpr const char* kNoTips = "Keine Tipps";

// One line without its end; at most kMaxLine characters kept, the rest of a
// longer line dropped. False at the end of the file with nothing read.
bool ReadLine(std::FILE* f, std::string& line)
{
    line.clear();
    // An int, so that the byte 0xFF stays different from EOF.
    int c = std::fgetc(f);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        if (line.size() < static_cast<size_t>(CTipOfDayDlg::kMaxLine))
            line.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    return true;
}

// A leading carriage return marks an empty line of a file with CR LF line ends.
bool IsTip(const std::string& line)
{
    if (line.empty())
        return false;
    const char c = line[0];
    return c != '\t' && c != ' ' && c != ';' && c != '\r';
}

// The C run time's text of a time, without its line end and trailing blanks.
CString TimeText(std::time_t t)
{
    const char* text = std::ctime(&t);
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return CString(s.c_str());
}

} // namespace

CString CTipOfDayDlg::TipFilePath()
{
    CWinApp* app = AfxGetApp();
    CString path = app ? app->GetProfileString(kSection, "TipFile", "TipFile") : CString("TipFile");
    std::filesystem::path p(path.str());
    if (!path.IsEmpty() && p.is_relative())
        p = std::filesystem::path(ShellShareFolder().str()) / p;
    return CString(p.string().c_str());
}

CTipOfDayDlg::CTipOfDayDlg(CWnd* pParent) : CDialog(IDD_TIP, pParent)
{
    ShellRegisterResources();
    CWinApp* app = AfxGetApp();
    // Stored the other way round: 0, also the default, means show at start.
    m_bStartup = !(app ? app->GetProfileInt(kSection, "StartUp", 0) : 0);
    // The cast to int comes before the widening to long, so a stored -5 stays negative and is
    // caught below.
    long pos = app ? static_cast<int>(app->GetProfileInt(kSection, "FilePos", 0)) : 0;
    const CString path = TipFilePath();
    // Binary mode makes the stored position a plain byte count.
    m_pStream = path.IsEmpty() ? nullptr : std::fopen(path, "rb");
    if (!m_pStream) {
        m_strTip = kNoTipFile;
        return;
    }
    struct stat st {};
    if (::fstat(fileno(m_pStream), &st) == 0) {
        const CString stamp = TimeText(st.st_mtime);
        const CString stored = app ? app->GetProfileString(kSection, "TimeStamp", "") : CString();
        if (stamp != stored) {
            pos = 0;
            if (app)
                app->WriteProfileString(kSection, "TimeStamp", stamp);
        }
    }
    if (pos < 0 || std::fseek(m_pStream, pos, SEEK_SET) != 0) {
        NoTips();
        return;
    }
    GetNextTipString(m_strTip);
}

// Without an open file the stored position stays as it was.
CTipOfDayDlg::~CTipOfDayDlg()
{
    if (m_pStream) {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(kSection, "FilePos", static_cast<int>(std::ftell(m_pStream)));
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

// Also runs from the constructor, when there is no window yet; OnInitDialog then disables the
// button.
void CTipOfDayDlg::NoTips()
{
    m_bNoTips = true;
    m_strTip = kNoTips;
    if (m_hWnd)
        if (CWnd* next = GetDlgItem(IDC_TIP_NEXT))
            next->EnableWindow(FALSE);
}

void CTipOfDayDlg::GetNextTipString(CString& strNext)
{
    if (!m_pStream || m_bNoTips) {
        strNext = m_strTip;
        return;
    }
    bool wrapped = false;
    std::string line;
    for (;;) {
        // The second end of file means that no line counted as a tip, which keeps the loop finite.
        // The successful seek also clears the end-of-file state.
        if (!ReadLine(m_pStream, line)) {
            // One pass through the whole file at most.
            if (wrapped || std::fseek(m_pStream, 0, SEEK_SET) != 0) {
                NoTips();
                strNext = m_strTip;
                return;
            }
            wrapped = true;
            continue;
        }
        if (!IsTip(line))
            continue;
        // The file is read as bytes, so a CR LF line still carries its carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        strNext = CString::FromAnsi(line);
        return;
    }
}

void CTipOfDayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TIP_STARTUP, m_bStartup);
    DDX_Text(pDX, IDC_TIP_TEXT, m_strTip);
}

BOOL CTipOfDayDlg::OnInitDialog()
{
    // The base class fills the controls from the members through DoDataExchange.
    CDialog::OnInitDialog();
    m_area.Attach(IDC_TIP_AREA, this, IDB_TIP, RGB(255, 255, 255), "Wussten Sie schon:");
    if (m_bNoTips)
        if (CWnd* next = GetDlgItem(IDC_TIP_NEXT))
            next->EnableWindow(FALSE);
    return TRUE;
}

void CTipOfDayDlg::OnNextTip()
{
    GetNextTipString(m_strTip);
    SetDlgItemText(IDC_TIP_TEXT, m_strTip);
}

void CTipOfDayDlg::OnOK()
{
    // Has to come first: it moves the check box into m_bStartup, which is stored next. Cancelling
    // leaves StartUp unchanged.
    CDialog::OnOK();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSection, "StartUp", m_bStartup ? 0 : 1);
}

// Returns whether the dialog was shown, not how it was closed. The object is built first because
// its constructor reads the setting.
BOOL ShellShowTipAtStartup(CWnd* pParent)
{
    CTipOfDayDlg dlg(pParent);
    if (!dlg.m_bStartup)
        return FALSE;
    dlg.DoModal();
    return TRUE;
}
