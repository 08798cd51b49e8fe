// Dialogs on a real display, answered by real input: the modal returns the id
// of what ended it (a button, Escape, Enter, the close box), the values typed
// and chosen reach the program only through OK, and no window is left up.
#include "realdisplay.h"

#include "ui/commdlg.h"
#include "ui/dialog.h"
#include "ui/script.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr UINT kValuesDlg = 4100, kGeneralPage = 4101, kLoadsPage = 4102;

CResourceModule& resources()
{
    static CResourceModule m = [] {
        CResourceModule r;
        r.name = "ui-dialog-rdtests";
        using namespace rc;
        DialogTemplate d;
        // The two combos differ on purpose: 1004 only offers its list and is exchanged by index,
        // while 1005 also takes typed text and is exchanged as a string.
        d.id = kValuesDlg;
        d.caption = "Werte";
        d.rc = CRect(0, 0, 200, 110);
        d.items = {LText("Faktor:", IDC_STATIC, 7, 9, 40, 8), EditText(4009, 60, 7, 60, 12),
                   LText("Anzahl:", IDC_STATIC, 7, 25, 40, 8), EditText(1006, 60, 23, 60, 12),
                   AutoCheckBox("Raster zeigen", 1003, 7, 41, 80, 10),
                   LText("Art:", IDC_STATIC, 7, 59, 40, 8),
                   ComboBox(1004, 60, 57, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                            {"Einzellast", "Streckenlast", "Moment"}),
                   LText("Material:", IDC_STATIC, 7, 75, 40, 8),
                   ComboBox(1005, 60, 73, 80, 60, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, {"Putz", "Belag"}),
                   DefPushButton("OK", IDOK, 84, 92, 50, 14), PushButton("Abbrechen", IDCANCEL, 143, 92, 50, 14)};
        r.dialogs[kValuesDlg] = d;
        DialogTemplate p1;
        p1.id = kGeneralPage;
        p1.caption = "Allgemein";
        p1.rc = CRect(0, 0, 180, 70);
        p1.style = WS_CHILD | WS_CAPTION;
        p1.items = {LText("Maßstab:", IDC_STATIC, 7, 9, 40, 8), EditText(1009, 60, 7, 60, 12)};
        r.dialogs[kGeneralPage] = p1;
        // The copy passes on the size and style of the first page; id, caption and items are then
        // replaced.
        DialogTemplate p2 = p1;
        p2.id = kLoadsPage;
        p2.caption = "Lasten";
        p2.items = {AutoCheckBox("Eigengewicht", 1305, 7, 9, 80, 10)};
        r.dialogs[kLoadsPage] = p2;
        return r;
    }();
    return m;
}

// The start values are also what the test expects after a cancel. No range is checked, so OK is
// refused only when a text cannot be read as a number.
class ValuesDlg : public CDialog {
public:
    ValuesDlg() : CDialog(kValuesDlg) {}
    double factor = 1.0;
    int count = 1;
    int grid = 0;
    int kind = 0;
    CString material = "Putz";
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 4009, factor);
        DDX_Text(pDX, 1006, count);
        DDX_Check(pDX, 1003, grid);
        DDX_CBIndex(pDX, 1004, kind);
        DDX_CBString(pDX, 1005, material);
    }
};

class GeneralPage : public CPropertyPage {
public:
    GeneralPage() : CPropertyPage(kGeneralPage) {}
    double scale = 1.0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1009, scale); }
};

class LoadsPage : public CPropertyPage {
public:
    LoadsPage() : CPropertyPage(kLoadsPage) {}
    int own = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 1305, own); }
};

// FileReplace is a save under the name of an existing file, and TemplateRefused first tries OK
// with a bad number.
enum class Kind { MessageBox, Template, TemplateRefused, Sheet, FileOpen, FileSave, FileReplace };
enum class Close { Button, Escape, Enter, CloseBox };

// Besides the result to compare with, expected steers the run: a file name is typed for opening
// only if it is IDOK, and it picks the values checked at the end.
struct Case {
    const char* name;
    Kind kind;
    Close close;
    INT_PTR expected;
};

// Yes is the default button of the message box, so Enter gives IDYES, and Escape and the close box
// give the id of its Cancel button. The names become test names, so they must be unique and hold
// only letters, digits and underscores.
const Case kCases[] = {
    {"MessageBoxButtonNein", Kind::MessageBox, Close::Button, IDNO},
    {"MessageBoxEnterTakesTheDefault", Kind::MessageBox, Close::Enter, IDYES},
    {"MessageBoxEscape", Kind::MessageBox, Close::Escape, IDCANCEL},
    {"MessageBoxCloseBox", Kind::MessageBox, Close::CloseBox, IDCANCEL},
    {"TemplateButtonOK", Kind::Template, Close::Button, IDOK},
    {"TemplateEnter", Kind::Template, Close::Enter, IDOK},
    {"TemplateEscape", Kind::Template, Close::Escape, IDCANCEL},
    {"TemplateCloseBox", Kind::Template, Close::CloseBox, IDCANCEL},
    {"TemplateRefusesABadNumberWithAMessageBox", Kind::TemplateRefused, Close::Button, IDOK},
    {"SheetButtonOK", Kind::Sheet, Close::Button, IDOK},
    {"SheetEnter", Kind::Sheet, Close::Enter, IDOK},
    {"SheetEscape", Kind::Sheet, Close::Escape, IDCANCEL},
    {"SheetCloseBox", Kind::Sheet, Close::CloseBox, IDCANCEL},
    {"FileOpenButton", Kind::FileOpen, Close::Button, IDOK},
    {"FileOpenEnter", Kind::FileOpen, Close::Enter, IDOK},
    {"FileOpenEscape", Kind::FileOpen, Close::Escape, IDCANCEL},
    {"FileOpenCloseBox", Kind::FileOpen, Close::CloseBox, IDCANCEL},
    {"FileSaveEnter", Kind::FileSave, Close::Enter, IDOK},
    {"FileSaveReplaceAnswered", Kind::FileReplace, Close::Enter, IDOK},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Case. Without it a
// failure would print the raw bytes of the record.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The driver finds windows by these titles, so they must match the template caption, the sheet
// title and the message box caption set in SetUp. Both kinds of saving fall to the default.
const char* captionOf(Kind k)
{
    switch (k) {
    case Kind::MessageBox: return "Prüfung";
    case Kind::Template:
    case Kind::TemplateRefused: return "Werte";
    case Kind::Sheet: return "Eigenschaften";
    case Kind::FileOpen: return "Öffnen";
    default: return "Speichern unter";
    }
}

// ---- widget places, asked on the main thread

QWidget* topLevel(const std::string& caption)
{
    // Hidden windows are passed over, as one may carry the same title. A null result means that
    // the window is not up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromStdString(caption))
            return w;
    return nullptr;
}

// Runs find on the main thread, because Qt widgets may not be touched from the driver's thread,
// and returns false when that fails or the rectangle is empty. An empty rectangle is thus how a
// finder says that it found nothing.
bool globalRect(const std::function<QRect()>& find, RECT& out)
{
    QRect r;
    if (!rd::OnMainThread([&] { r = find(); }) || r.isEmpty())
        return false;
    // QRect::right() is the last pixel inside, RECT's right edge the first one outside. For left
    // 10 and width 5 they are 14 and 15.
    out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return true;
}

// Touches widgets and so must run on the main thread, as it does inside globalRect. Combos without
// the handle property do not belong to a control and are skipped.
QComboBox* comboOf(const std::string& caption, int id)
{
    QWidget* top = topLevel(caption);
    if (!top)
        return nullptr;
    for (QComboBox* cb : top->findChildren<QComboBox*>()) {
        const QVariant h = cb->property("tramelo_hwnd");
        CWnd* w = h.isValid() ? CWnd::FromHandle(reinterpret_cast<HWND>(h.toULongLong())) : nullptr;
        if (w && w->GetDlgCtrlID() == id)
            return cb;
    }
    return nullptr;
}

// A negative dx clicks in the middle; otherwise dx counts pixels from the left edge, which hits
// the box of a check box even when its control is much wider. A failed ASSERT leaves only this
// function, so the callers go on and the failure is noticed at the end of the driver.
void clickIn(const RECT& r, int dx = -1)
{
    const int x = dx < 0 ? (r.left + r.right) / 2 : r.left + dx;
    ASSERT_TRUE(rd::Click(x, (r.top + r.bottom) / 2));
}

// Sleeps on the driver's thread only, so the main thread can handle the input just sent.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

void typeInto(const std::string& caption, int id, const std::string& text)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, id, r)) << "control " << id;
    // A point near the left edge lands in the text, also for a combo whose right end is the arrow.
    clickIn(r, 8);
    settle();
    // Everything is selected first, so that the typed text replaces the old value and is not added
    // to it.
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(text));
}

// Opens the list of a drop-down list combo by a click and clicks its item.
void chooseInList(const std::string& caption, int id, int item)
{
    RECT box;
    ASSERT_TRUE(rd::ControlRect(caption, id, box));
    clickIn(box);
    RECT r;
    // The click has only been sent, so the list may not be open yet. While its view is hidden the
    // finder returns an empty rectangle, globalRect fails, and the wait asks again for up to five
    // seconds.
    ASSERT_TRUE(rd::WaitFor(
        [&] {
            return globalRect(
                [&]() -> QRect {
                    QComboBox* cb = comboOf(caption, id);
                    if (!cb || !cb->view()->isVisible())
                        return QRect();
                    // The rectangle of an item is relative to the viewport of the list, so that is
                    // the widget used for the mapping to the screen.
                    QRect ir = cb->view()->visualRect(cb->model()->index(item, 0));
                    return QRect(cb->view()->viewport()->mapToGlobal(ir.topLeft()), ir.size());
                },
                r);
        },
        5000))
        << "the list of combo " << id << " did not open";
    settle();
    clickIn(r);
}

void clickTab(const std::string& caption, int index)
{
    RECT r;
    // The place is asked once without waiting, since the sheet is already up when this is called.
    ASSERT_TRUE(globalRect(
        [&]() -> QRect {
            QWidget* top = topLevel(caption);
            QTabBar* tb = top ? top->findChild<QTabBar*>() : nullptr;
            if (!tb)
                return QRect();
            QRect tr = tb->tabRect(index);
            return QRect(tb->mapToGlobal(tr.topLeft()), tr.size());
        },
        r));
    clickIn(r);
}

void typeFileName(const std::string& caption, const std::string& path)
{
    RECT r;
    ASSERT_TRUE(globalRect(
        [&]() -> QRect {
            QWidget* top = topLevel(caption);
            // The field is found by the object name that Qt's own file dialog gives it, as it has
            // no control id.
            QLineEdit* e = top ? top->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            return e ? QRect(e->mapToGlobal(QPoint(0, 0)), e->size()) : QRect();
        },
        r));
    clickIn(r, 10);
    settle();
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(path));
    settle();
}

// The window is still up.
void XWinCheck(const rd::XWin& w)
{
    // Asks the window system again, because w only holds the state from when the window was found.
    rd::XWin now;
    ASSERT_TRUE(rd::WindowGeometry(w.id, now));
    EXPECT_TRUE(now.mapped) << w.title << " went away";
}

// The real input of one case: fill in, look, end the modal as the case says.
void script(const Case& c, const std::string& caption, const std::string& fresh, const std::string& existing)
{
    // This runs on the driver's thread while the main thread sits in the modal loop. The window
    // may not exist yet, so every case starts by waiting for its title.
    const rd::XWin w = rd::WaitForWindow(caption);
    ASSERT_NE(w.id, 0u) << "no window \"" << caption << "\"";
    ASSERT_TRUE(rd::FocusWindow(w.id));
    settle();
    switch (c.kind) {
    case Kind::Template:
        typeInto(caption, 4009, "2.5");
        typeInto(caption, 1006, "7");
        {
            RECT r;
            ASSERT_TRUE(rd::ControlRect(caption, 1003, r));
            clickIn(r, 6);
        }
        chooseInList(caption, 1004, 2);
        typeInto(caption, 1005, "Belag");
        break;
    case Kind::Sheet:
        typeInto(caption, 1009, "3.5");
        clickTab(caption, 1);
        settle();
        {
            RECT r;
            ASSERT_TRUE(rd::ControlRect(caption, 1305, r));
            clickIn(r, 6);
        }
        break;
    case Kind::TemplateRefused: {
        // OK with a bad number: the framework's message over the dialog, which stays.
        typeInto(caption, 4009, "zwei");
        ASSERT_TRUE(rd::ClickControl(caption, IDOK));
        const rd::XWin box = rd::WaitForWindow("Prüfung");
        ASSERT_NE(box.id, 0u) << "no message";
        settle();
        rd::SaveWindowShot(box.id, rd::ShotPath(std::string(c.name) + "-Meldung"));
        ASSERT_TRUE(rd::ClickButton("Prüfung", "OK"));
        // The message must be gone before typing goes on, or the keys could still reach it instead
        // of the dialog.
        ASSERT_TRUE(rd::WaitForUnmapped(box.id));
        XWinCheck(w);
        typeInto(caption, 4009, "2.5");
        break;
    }
    case Kind::FileOpen:
        // The cases that cancel type no name, and the test then expects an empty path.
        if (c.expected == IDOK)
            typeFileName(caption, existing);
        break;
    // The last four characters, ".dxf", are cut off, so the dialog has to append its default
    // extension for the result to match fresh again.
    case Kind::FileSave: typeFileName(caption, fresh.substr(0, fresh.size() - 4)); break;
    case Kind::FileReplace: typeFileName(caption, existing); break;
    default: break;
    }
    settle();
    // The picture is taken before the closing input, while the window is sure to be there.
    rd::SaveWindowShot(w.id, rd::ShotPath(c.name));
    switch (c.close) {
    case Close::Button: {
        // A user's first click only closes an open completion list.
        bool popup = false;
        // The question about an open popup goes to Qt and so must be asked on the main thread.
        ASSERT_TRUE(rd::OnMainThread([&] { popup = QApplication::activePopupWidget() != nullptr; }));
        if (popup) {
            ASSERT_TRUE(rd::Click(w.x + 4, w.y + 4));
            settle();
        }
        // Buttons from templates and the sheet's OK are found by control id; the message box and
        // the file dialog are searched by button text. In the table only those two use the second
        // way, so two texts are enough.
        const bool ours = c.kind == Kind::Template || c.kind == Kind::TemplateRefused || c.kind == Kind::Sheet;
        const char* text = c.kind == Kind::MessageBox ? "Nein" : "Öffnen";
        ASSERT_TRUE(ours ? rd::ClickControl(caption, IDOK) : rd::ClickButton(caption, text));
        break;
    }
    case Close::Escape: ASSERT_TRUE(rd::PressKeyIn(w.id, "Escape")); break;
    case Close::Enter: ASSERT_TRUE(rd::PressKeyIn(w.id, "Return")); break;
    case Close::CloseBox: ASSERT_TRUE(rd::CloseBox(w.id)); break;
    }
    if (c.kind == Kind::FileReplace) {
        // The replace question comes up over the file dialog.
        const rd::XWin q = rd::WaitForWindow("Prüfung");
        ASSERT_NE(q.id, 0u) << "no replace question";
        settle();
        rd::SaveWindowShot(q.id, rd::ShotPath(std::string(c.name) + "-Frage"));
        ASSERT_TRUE(rd::ClickButton("Prüfung", "Ja"));
    }
    // The wait comes after the replace question, since the file dialog stays up until that is
    // answered.
    EXPECT_TRUE(rd::WaitForUnmapped(w.id)) << caption << " is still up";
}

class RealDialogs : public RealDisplayTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        AfxRegisterResourceModule(&resources());
        // Fixes the title under which the driver looks for message boxes; TearDown takes it back
        // so that it does not reach other tests.
        AfxSetMessageBoxCaption("Prüfung");
        // The process id in the name keeps runs at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("tramelo-rd-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        existing = (dir / "tragwerk.wgv").string();
        std::ofstream(existing) << "x";
    }
    void TearDown() override
    {
        AfxSetMessageBoxCaption(nullptr);
        std::error_code ec;
        // With the error code a failed removal does not throw, so the base TearDown is still
        // reached.
        std::filesystem::remove_all(dir, ec);
        RealDisplayTest::TearDown();
    }
    std::filesystem::path dir;
    std::string existing;
};

TEST_P(RealDialogs, EndsWithItsIdExchangesValuesAndLeavesNoWindow)
{
    const Case& c = GetParam();
    const std::string caption = captionOf(c.kind);
    const std::string fresh = (dir / "neu.dxf").string();
    rd::Watchdog dog(90, c.name);

    // The driver starts before the modal call, because that call blocks this thread until the
    // input has ended it. It uses c, caption and fresh by reference, so they must stay alive while
    // it runs.
    auto driver = rd::Drive([&] {
        script(c, caption, fresh, existing);
        // A failed step leaves the modal open: end it, so that the failure is reported.
        if (::testing::Test::HasFailure())
            for (const rd::XWin& up : rd::ProgramWindows())
                rd::CloseBox(up.id);
    });

    // None of the table's results is -2, so a call that never set the value cannot pass.
    INT_PTR got = -2;
    CString path;
    ValuesDlg dlg;
    GeneralPage general;
    LoadsPage loads;
    switch (c.kind) {
    case Kind::MessageBox: got = AfxMessageBox("Sollen die Lasten übernommen werden?", MB_YESNOCANCEL); break;
    case Kind::Template:
    case Kind::TemplateRefused: got = dlg.DoModal(); break;
    case Kind::Sheet: {
        // The sheet ends with this block, while the pages are declared outside it because their
        // values are checked afterwards.
        CPropertySheet sheet("Eigenschaften");
        sheet.AddPage(&general);
        sheet.AddPage(&loads);
        got = sheet.DoModal();
        break;
    }
    case Kind::FileOpen: {
        CFileDialog fd(TRUE, "wgv", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       "Tragwerk (*.wgv)|*.wgv||");
        fd.m_ofn.lpstrInitialDir = dir.string().c_str();
        got = fd.DoModal();
        // The path is copied out here since the dialog object is gone after this block.
        path = fd.GetPathName();
        break;
    }
    default: {
        CFileDialog fd(FALSE, "dxf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "DXF-Datei (*.dxf)|*.dxf||");
        fd.m_ofn.lpstrInitialDir = dir.string().c_str();
        got = fd.DoModal();
        path = fd.GetPathName();
        break;
    }
    }
    // The driver's last wait needs the main thread's events.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    // The driver is known to be finished, so this does not block; it passes on an exception thrown
    // there.
    driver.get();
    EXPECT_EQ(got, c.expected);

    const bool ok = c.expected == IDOK;
    switch (c.kind) {
    case Kind::Template:
        // Exact comparison is fine, as 2.5 and 1.0 have exact binary forms.
        EXPECT_EQ(dlg.factor, ok ? 2.5 : 1.0);
        EXPECT_EQ(dlg.count, ok ? 7 : 1);
        EXPECT_EQ(dlg.grid, ok ? 1 : 0);
        EXPECT_EQ(dlg.kind, ok ? 2 : 0);
        EXPECT_EQ(dlg.material, CString(ok ? "Belag" : "Putz"));
        break;
    case Kind::TemplateRefused:
        EXPECT_EQ(dlg.factor, 2.5);
        // The driver only touched the factor, so count comes back from its field as it went in.
        EXPECT_EQ(dlg.count, 1);
        break;
    case Kind::Sheet:
        // Leaving a page exchanges its values; the page still shown only through OK.
        EXPECT_EQ(general.scale, 3.5);
        EXPECT_EQ(loads.own, ok ? 1 : 0);
        break;
    case Kind::FileOpen:
        EXPECT_EQ(path, CString(ok ? existing.c_str() : ""));
        break;
    case Kind::FileSave: EXPECT_EQ(path, CString(fresh.c_str())); break;
    case Kind::FileReplace: EXPECT_EQ(path, CString(existing.c_str())); break;
    default: break;
    }
    std::vector<std::string> left;
    // Closing may still have events pending, so they are handled for up to five seconds before a
    // remaining window counts as an error.
    EXPECT_TRUE(rd::PumpUntil([] { return rd::ProgramWindows().empty(); }, 5000))
        << "windows left: " << (rd::ProgramWindows().empty() ? "" : rd::ProgramWindows().front().title);
}

// The name of each row replaces the running number in the test name, so a single case can be
// picked by a filter.
INSTANTIATE_TEST_SUITE_P(Table, RealDialogs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// Uses the template of ValuesDlg without exchanging any values, so nothing but the timer decides
// the result.
class TimedDlg : public CDialog {
public:
    TimedDlg() : CDialog(kValuesDlg) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The timer is tied to the dialog's window, so it is started only once the dialog is being
        // set up.
        SetTimer(1, 150);
        return TRUE;
    }
    void OnTimer(UINT_PTR) override
    {
        // The timer repeats, so it is stopped first and cannot fire again while the dialog is
        // closing.
        KillTimer(1);
        // No button of the template has this id, so the result can only have come from here.
        EndDialog(IDRETRY);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
// Without this map the timer message would not be passed to OnTimer, and the modal would stay up
// until the watchdog.
BEGIN_MESSAGE_MAP(TimedDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

using ModalEnd = RealDisplayTest;

// Without any input: a timer of the dialog, and code run by the window
// system's events while the loop waits, end the modal by clearing its flag.
TEST_F(ModalEnd, ATimerOrCodeInsideTheWaitEndsTheModal)
{
    rd::Watchdog dog(30, "modal ended by a timer or code");
    // This fixture is only another name for the base class and has no SetUp of its own, so the
    // templates are registered here.
    AfxRegisterResourceModule(&resources());
    TimedDlg timed;
    EXPECT_EQ(timed.DoModal(), IDRETRY);

    ValuesDlg dlg;
    // The shot is set before DoModal and fires from inside its waiting loop. It holds dlg by
    // reference, which is still alive then.
    QTimer::singleShot(300, [&] { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(dlg.DoModal(), IDABORT);

    CPropertySheet sheet("Eigenschaften");
    GeneralPage page;
    sheet.AddPage(&page);
    // The sheet has its own modal loop, so it is tested apart from the dialog; an id without a
    // button again shows where the result came from.
    QTimer::singleShot(300, [&] { sheet.EndDialog(IDIGNORE); });
    EXPECT_EQ(sheet.DoModal(), IDIGNORE);
    EXPECT_TRUE(rd::PumpUntil([] { return rd::ProgramWindows().empty(); }, 5000));
}

} // namespace
