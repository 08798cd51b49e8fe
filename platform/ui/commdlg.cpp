// Message boxes and common dialogs on Qt, answered by the script headless.
#include "ui/commdlg.h"
#include "ui/script.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
// Runs message boxes and the file, colour and font dialogs, with one path for headless runs and
// one for Qt. A headless run takes its next answer from AfxScript; otherwise a Qt dialog is built
// and runModal pumps messages until it is hidden. Both AfxMessageBox overloads and
// CWnd::MessageBox end in showMessageBox, and the save dialog asks its replace question through
// the same box, so one save can need two answers. The dialogs write their result into their
// members only on IDOK, so a cancel keeps the earlier values. The caption and the no-interface
// switch are shared by the whole process.
CString& caption()
{
    static CString c;
    return c;
}

// Checks a scripted answer against the buttons the box would have. The mask removes the icon and
// default-button bits first, so MB_YESNO | MB_ICONWARNING is treated as MB_YESNO: IDNO passes,
// IDCANCEL does not. An unknown type allows no answer.
bool buttonAllowed(UINT type, int id)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return id == IDOK;
    case MB_OKCANCEL: return id == IDOK || id == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return id == IDABORT || id == IDRETRY || id == IDIGNORE;
    case MB_YESNOCANCEL: return id == IDYES || id == IDNO || id == IDCANCEL;
    case MB_YESNO: return id == IDYES || id == IDNO;
    case MB_RETRYCANCEL: return id == IDRETRY || id == IDCANCEL;
    default: return false;
    }
}

// The common dialogs are Qt dialogs run by the layer's one modal loop, so
// that the program's messages (paint, timers) go on while they are open.
void runModal(QDialog& dlg)
{
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    dlg.raise();
    dlg.activateWindow();
    // Program messages run inside the loop and may destroy the dialog. The QPointer then turns
    // null, so neither the loop condition nor the check after it touches a dead object.
    QPointer<QDialog> alive(&dlg);
    // Accepting, rejecting and closing all hide a QDialog, so visibility is the one condition that
    // ends the loop for each of them. The caller reads result() or clickedButton() afterwards.
    AfxRunModalLoop([&] { return alive && alive->isVisible(); });
    if (alive && alive->isVisible())
        alive->hide(); // the program is quitting
}

bool g_noUserInterface = false;

// Returns the Win32 id of the answer from one of three sources, tried in this order: the fixed
// answers of the no-interface mode, the script, the user.
int showMessageBox(CWnd* owner, const CString& text, const CString& cap, UINT type)
{
    // Tested before the modal scope, the script and Qt, so a box in this mode uses up no scripted
    // answer and needs no QApplication. MB_YESNOCANCEL gives IDCANCEL, MB_YESNO gives IDNO, and a
    // plain or unknown type gives IDOK.
    if (g_noUserInterface) {
        std::fprintf(stderr, "%s\n", text.GetString());
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        case MB_YESNO: return IDNO;
        default: return IDOK;
        }
    }
    CModalScope modal;
    if (AfxIsHeadless()) {
        AfxScript().messageBoxTexts.push_back(text);
        CModalAnswer a = AfxScript().Take(CModalAnswer::MessageBox, "Meldungsfenster „" + text + "“");
        // A script must not give an answer that a user could not click, for instance IDCANCEL for
        // an MB_YESNO box.
        if (!buttonAllowed(type, a.result))
            AfxHeadlessFail("Headless-Lauf: das Meldungsfenster „" + text + "“ hat diese Schaltfläche nicht.");
        return a.result;
    }
    // Qt needs its application object before the first widget is constructed, so this call has to
    // stay ahead of the QMessageBox.
    AfxEnsureQtApp();
    // The parent is the owner's top-level window rather than the owner itself, which may be a
    // child control. Without an owner, or without a widget for it, the box has no parent.
    QMessageBox box(owner && owner->GetQWidget() ? owner->GetQWidget()->window() : nullptr);
    box.setWindowTitle(QString::fromUtf8(cap.GetString()));
    box.setText(QString::fromUtf8(text.GetString()));
    // The icon is a number within the mask, not a set of separate flags: MB_ICONWARNING shares
    // bits with MB_ICONERROR and MB_ICONQUESTION. Hence the comparison of the whole masked value.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // One row per button. The order of the rows is the Win32 order that the MB_DEFBUTTON flags
    // count by; where a button appears on screen is up to Qt, which arranges buttons by role.
    struct B { int id; const char* text; QMessageBox::ButtonRole role; };
    std::vector<B> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, "&Abbrechen", QMessageBox::RejectRole}, {IDRETRY, "&Wiederholen", QMessageBox::AcceptRole},
                   {IDIGNORE, "&Ignorieren", QMessageBox::AcceptRole}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, "&Ja", QMessageBox::YesRole}, {IDNO, "&Nein", QMessageBox::NoRole},
                   {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
        break;
    case MB_YESNO: buttons = {{IDYES, "&Ja", QMessageBox::YesRole}, {IDNO, "&Nein", QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, "&Wiederholen", QMessageBox::AcceptRole}, {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
        break;
    default: buttons = {{IDOK, "OK", QMessageBox::AcceptRole}}; break;
    }
    // QMessageBox reports the clicked button as a pointer, so each button is remembered together
    // with the id to return for it.
    std::vector<std::pair<QAbstractButton*, int>> map;
    // Index of the default button, counted from 0: MB_YESNO | MB_DEFBUTTON2 gives 1, the No
    // button. An index beyond the last row matches nothing in the loop, and Qt chooses the
    // default.
    int def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromUtf8(buttons[i].text), buttons[i].role);
        map.push_back({b, buttons[i].id});
        if (static_cast<int>(i) == def)
            box.setDefaultButton(b);
    }
    runModal(box);
    for (auto& [b, id] : map)
        if (box.clickedButton() == b)
            return id;
    // Closed by the window button: cancel where there is one.
    for (auto& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    // Reached when no button was clicked and there is no cancel button. A box with a single button
    // counts as answered by it, so MB_OK gives IDOK, while a Yes/No box gives IDNO.
    return buttons.size() == 1 ? buttons[0].id : IDNO;
}
} // namespace

// Null and an empty string both clear the caption, and AfxGetMessageBoxCaption then returns its
// built-in default.
void AfxSetMessageBoxCaption(const char* c) { caption() = c ? c : ""; }
CString AfxGetMessageBoxCaption() { return caption().IsEmpty() ? CString("Tramelo") : caption(); }

void AfxSetNoUserInterface(bool on) { g_noUserInterface = on; }
bool AfxIsNoUserInterface() { return g_noUserInterface; }

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    return showMessageBox(nullptr, lpszText ? lpszText : "", AfxGetMessageBoxCaption(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    CString s;
    // A missing string resource still produces a box that names the id: 204 shows "Meldung 204".
    if (!s.LoadString(nIDPrompt))
        s.Format("Meldung %u", nIDPrompt);
    return AfxMessageBox(s, nType);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // Only a null caption falls back to the application caption. An empty string passed by the
    // caller stays empty.
    return showMessageBox(this, lpszText ? lpszText : "", lpszCaption ? CString(lpszCaption) : AfxGetMessageBoxCaption(),
                          nType);
}

// ---- file dialog

IMPLEMENT_DYNAMIC(CCommonDialog, CWnd)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFilter(lpszFilter ? lpszFilter : ""), m_strFileName(lpszFileName ? lpszFileName : "")
{
    // The flags are read in DoModal, not here, so the caller can still change m_ofn between
    // construction and the call.
    m_ofn.Flags = dwFlags;
}

// Splits the filter at each bar and pairs the parts. "Text (*.txt)|*.txt|Alle (*.*)|*.*||" gives
// five parts, the last one empty from the closing bar; the loop takes parts 0 and 1, then 2 and 3,
// and returns two pairs.
std::vector<std::pair<CString, CString>> CFileDialog::ParseFilter(const char* filter)
{
    std::vector<std::pair<CString, CString>> out;
    std::vector<CString> parts;
    CString cur;
    for (const char* p = filter ? filter : ""; *p; ++p) {
        if (*p == '|') {
            parts.push_back(cur);
            cur.Empty();
        } else {
            cur += *p;
        }
    }
    // The last part has no bar after it when the filter is not closed with one, so it is added
    // here.
    if (!cur.IsEmpty())
        parts.push_back(cur);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // An empty name marks the end of the list, and whatever follows it is ignored.
        if (parts[i].IsEmpty())
            break;
        out.push_back({parts[i], parts[i + 1]});
    }
    // A single name without patterns ("DXF-Datei (*.dxf)"): take the patterns from the brackets.
    if (out.empty() && !parts.empty() && !parts[0].IsEmpty()) {
        // The first opening and the last closing bracket count. In "DXF-Datei (*.dxf)" they are at
        // 10 and 16, so Mid(11, 5) gives "*.dxf". Without a usable pair the filter matches "*.*".
        int a = parts[0].Find('('), b = parts[0].ReverseFind(')');
        CString pat = (a >= 0 && b > a) ? parts[0].Mid(a + 1, b - a - 1) : CString("*.*");
        out.push_back({parts[0], pat});
    }
    return out;
}

CString CFileDialog::ApplyDefaultExtension(const CString& path) const
{
    if (path.IsEmpty() || m_strDefExt.IsEmpty())
        return path;
    std::filesystem::path p(path.str());
    // Any extension counts, not just the default one: with "dxf" as default, "plan" becomes
    // "plan.dxf" but "plan.txt" stays as it is.
    if (p.has_extension())
        return path;
    CString ext = m_strDefExt;
    // The default may be given as "dxf" or ".dxf"; dropping the dot prevents "plan..dxf".
    if (ext[0] == '.')
        ext = ext.Mid(1);
    return path + "." + ext;
}

// The name getters cut up m_path, which is empty until DoModal has returned IDOK. For
// "/a/b/plan.dxf" they give "plan.dxf", "dxf", "plan" and "/a/b".
CString CFileDialog::GetFileName() const { return CString(std::filesystem::path(m_path.str()).filename().string()); }
CString CFileDialog::GetFileExt() const
{
    std::string e = std::filesystem::path(m_path.str()).extension().string();
    // extension() includes the dot, which is cut off here. The empty case is kept apart because
    // substr(1) on an empty string throws.
    return CString(e.empty() ? e : e.substr(1));
}
CString CFileDialog::GetFileTitle() const { return CString(std::filesystem::path(m_path.str()).stem().string()); }
CString CFileDialog::GetFolderPath() const { return CString(std::filesystem::path(m_path.str()).parent_path().string()); }

INT_PTR CFileDialog::DoModal()
{
    CModalScope modal;
    // Called before the script or Qt is used, so what an override changes in m_ofn, the filter or
    // the file name takes effect in both paths.
    OnInitDone();
    CString path;
    if (AfxIsHeadless()) {
        AfxScript().fileDialogFilters.push_back(m_strFilter);
        CModalAnswer a = AfxScript().Take(CModalAnswer::FileDialog,
                                          CString(m_bOpenFileDialog ? "Öffnen-Dialog " : "Speichern-Dialog ") + m_strFilter);
        if (a.result != IDOK)
            return IDCANCEL;
        // The extension is added before the checks, so they look at the final name: a scripted
        // "plan" is tested as "plan.dxf".
        path = ApplyDefaultExtension(a.path);
        // With an error code, exists() reports a failure as false instead of throwing.
        std::error_code ec;
        std::filesystem::path fp(path.str());
        // The checks the dialog itself makes before it closes.
        if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !std::filesystem::exists(fp, ec))
            AfxHeadlessFail("Headless-Lauf: die Datei „" + path + "“ gibt es nicht (der Dialog würde sie ablehnen).");
        // A bare file name has no parent path and refers to the current directory, so there is no
        // folder to check.
        if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && fp.has_parent_path() && !std::filesystem::exists(fp.parent_path(), ec))
            AfxHeadlessFail("Headless-Lauf: den Ordner von „" + path + "“ gibt es nicht.");
        // The question takes the script's next message box answer after the file dialog's own.
        // Anything but IDYES cancels the whole dialog here, whereas the Qt path shows it again.
        if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && std::filesystem::exists(fp, ec)) {
            CString q = path + " ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?";
            if (AfxMessageBox(q, MB_YESNO | MB_ICONWARNING) != IDYES)
                return IDCANCEL;
        }
    } else {
        AfxEnsureQtApp();
        QStringList filters;
        for (auto& [name, pats] : ParseFilter(m_strFilter)) {
            QString p = QString::fromUtf8(pats.GetString()).replace(';', ' ');
            QString n = QString::fromUtf8(name.GetString());
            // Qt reads the patterns from the brackets and separates them by spaces, so brackets in
            // the name are cut off first. "Bilder (*.bmp)" with "*.bmp;*.png" becomes "Bilder
            // (*.bmp *.png)".
            filters << (n.contains('(') ? n.left(n.indexOf('(')).trimmed() : n) + " (" + p + ")";
        }
        QWidget* parent = m_pParentWnd && m_pParentWnd->GetQWidget() ? m_pParentWnd->GetQWidget()->window() : nullptr;
        QString title = QString::fromUtf8(m_ofn.lpstrTitle.GetString());
        if (title.isEmpty())
            title = m_bOpenFileDialog ? QStringLiteral("Öffnen") : QStringLiteral("Speichern unter");
        // A file name given by the caller or left from an earlier run takes precedence over the
        // initial directory.
        QString start = QString::fromUtf8(m_strFileName.GetString());
        if (start.isEmpty())
            start = QString::fromUtf8(m_ofn.lpstrInitialDir.GetString());
        QFileDialog dlg(parent, title, start, filters.join(";;"));
        // The filter chosen at the start (from 1).
        if (m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= filters.size())
            dlg.selectNameFilter(filters[m_ofn.nFilterIndex - 1]);
        // The replace question is the layer's own message box, as in headless runs.
        dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                               : QFileDialog::AnyFile);
        dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
        dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
        dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
        dlg.setLabelText(QFileDialog::Accept, m_bOpenFileDialog ? QStringLiteral("Ö&ffnen") : QStringLiteral("&Speichern"));
        dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
        QString r;
        // Repeats only when the user declines to replace an existing file: the same dialog comes
        // back with its state and another name can be chosen. Cancelling it leaves the function.
        for (;;) {
            runModal(dlg);
            if (dlg.result() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
                return IDCANCEL;
            r = dlg.selectedFiles().front();
            // The question must concern the file that will really be written, so typing "plan"
            // asks about an existing "plan.dxf".
            CString chosen = ApplyDefaultExtension(CString(r.toUtf8().toStdString()));
            std::error_code ec;
            if (m_bOpenFileDialog || !(m_ofn.Flags & OFN_OVERWRITEPROMPT) ||
                !std::filesystem::exists(std::filesystem::path(chosen.str()), ec))
                break;
            CString q = chosen + " ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?";
            if (AfxMessageBox(q, MB_YESNO | MB_ICONWARNING) == IDYES)
                break;
        }
        path = ApplyDefaultExtension(CString(r.toUtf8().toStdString()));
    }
    m_path = path;
    // Keeping the full path here makes a second DoModal on the same object start from the last
    // choice.
    m_strFileName = path;
    return IDOK;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_color(clrInit) {}

INT_PTR CColorDialog::DoModal()
{
    CModalScope modal;
    if (AfxIsHeadless()) {
        CModalAnswer a = AfxScript().Take(CModalAnswer::ColorDialog, "Farbdialog");
        if (a.result != IDOK)
            return IDCANCEL;
        m_color = a.color;
        return IDOK;
    }
    AfxEnsureQtApp();
    // A COLORREF holds red in its lowest byte, the reverse of the usual RGB notation, so the
    // channels are moved one by one through the macros in both directions.
    QColor init(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
    QColorDialog dlg(init, m_pParentWnd && m_pParentWnd->GetQWidget() ? m_pParentWnd->GetQWidget()->window() : nullptr);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    runModal(dlg);
    // Cancelling is mapped to an invalid QColor, so the one check below covers both that and a
    // dialog without a colour.
    QColor c = dlg.result() == QDialog::Accepted ? dlg.selectedColor() : QColor();
    if (!c.isValid())
        return IDCANCEL;
    m_color = RGB(c.red(), c.green(), c.blue());
    return IDOK;
}

// ---- font dialog

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    std::memset(&m_lf, 0, sizeof m_lf);
    // A negative lfHeight means the height of the characters in pixels. 13 pixels at 96 dpi are
    // about 10 points.
    m_lf.lfHeight = -13;
    m_lf.lfWeight = 400;
    std::strncpy(m_lf.lfFaceName, "Arial", sizeof m_lf.lfFaceName - 1);
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // The caller's face name may fill the whole array without a terminator; this cuts it so
        // that later reads stop inside the array.
        m_lf.lfFaceName[sizeof m_lf.lfFaceName - 1] = '\0';
    }
    m_cf.Flags = dwFlags;
    // The pointer is kept, not just the contents: DoModal writes the choice back through it, so
    // the caller's record must live at least that long.
    m_cf.lpLogFont = lplfInitial;
}

// Adding 48, half of the divisor, rounds to the nearest tenth: a height of -13 gives (9360 + 48) /
// 96 = 98, that is 9.8 points. The sign of the height does not matter.
int CFontDialog::GetSize() const
{
    // Pixels at 96 dpi to tenths of a point.
    return (std::abs(static_cast<int>(m_lf.lfHeight)) * 720 + 48) / 96;
}

INT_PTR CFontDialog::DoModal()
{
    CModalScope modal;
    // Changes go into a copy, so a cancel leaves m_lf and the caller's record as they were.
    LOGFONT chosen = m_lf;
    if (AfxIsHeadless()) {
        CModalAnswer a = AfxScript().Take(CModalAnswer::FontDialog, CString("Schriftdialog ") + m_lf.lfFaceName);
        if (a.result != IDOK)
            return IDCANCEL;
        chosen.lfHeight = a.fontHeight;
        // For a font answer the script's path field carries the face name. Empty means the current
        // face is kept; the height is always taken from the answer.
        if (!a.path.IsEmpty()) {
            std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
            std::strncpy(chosen.lfFaceName, a.path.GetString(), sizeof chosen.lfFaceName - 1);
        }
    } else {
        AfxEnsureQtApp();
        QFont init(QString::fromUtf8(m_lf.lfFaceName));
        // Qt accepts only pixel sizes above zero, so a height of 0 becomes 1.
        init.setPixelSize(std::max(1, std::abs(static_cast<int>(m_lf.lfHeight))));
        init.setWeight(m_lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        init.setItalic(m_lf.lfItalic != 0);
        QFontDialog dlg(init, m_pParentWnd && m_pParentWnd->GetQWidget() ? m_pParentWnd->GetQWidget()->window() : nullptr);
        dlg.setOption(QFontDialog::DontUseNativeDialog);
        runModal(dlg);
        if (dlg.result() != QDialog::Accepted)
            return IDCANCEL;
        QFont f = dlg.selectedFont();
        // pixelSize() is -1 for a font specified in points. Then the size is converted at 96 dpi
        // with rounding: 10 points give 13.33 + 0.5, cut to 13.
        int px = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(f.pointSizeF() * 96.0 / 72.0 + 0.5);
        chosen.lfHeight = -px;
        chosen.lfWeight = f.bold() ? 700 : 400;
        chosen.lfItalic = f.italic() ? 1 : 0;
        // strncpy writes no terminator when the name fills the space it is given; the zeroed last
        // byte serves as one.
        std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
        std::strncpy(chosen.lfFaceName, f.family().toUtf8().constData(), sizeof chosen.lfFaceName - 1);
    }
    m_lf = chosen;
    if (m_cf.lpLogFont)
        *m_cf.lpLogFont = m_lf;
    // GetSize reads m_lf, so this must follow the assignment of the chosen font.
    m_cf.iPointSize = GetSize();
    return IDOK;
}
