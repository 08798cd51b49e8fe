// The program's own dialogs and property sheets on a real display: each opens
// modally, every page is shown (and kept as a screenshot), and it ends with
// its OK button, with Escape and with its close box, leaving no window up.
#include "dxf/dxf.h"
#include "dxf/dxflayer.h"
#include "pages/background.h"
#include "pages/dragdxf.h"
#include "pages/dxfsheet.h"
#include "pages/raster.h"
#include "ui/resources.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QApplication>
#include <QTabBar>

#include <memory>
#include <thread>

namespace {

enum class Which { ImportScale, DxfOptions, DxfSheet, RasterSheet };
enum class Close { Ok, Escape, CloseBox };

struct Case {
    // Serves as the test's name suffix and as the stem of its screenshot files, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    Which which;
    Close close;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"ImportScaleOk", Which::ImportScale, Close::Ok},
    {"ImportScaleEscape", Which::ImportScale, Close::Escape},
    {"ImportScaleCloseBox", Which::ImportScale, Close::CloseBox},
    {"DxfOptionsOk", Which::DxfOptions, Close::Ok},
    {"DxfOptionsEscape", Which::DxfOptions, Close::Escape},
    {"DxfOptionsCloseBox", Which::DxfOptions, Close::CloseBox},
    {"DxfSheetOk", Which::DxfSheet, Close::Ok},
    {"DxfSheetEscape", Which::DxfSheet, Close::Escape},
    {"DxfSheetCloseBox", Which::DxfSheet, Close::CloseBox},
    {"RasterSheetOk", Which::RasterSheet, Close::Ok},
    {"RasterSheetEscape", Which::RasterSheet, Close::Escape},
    {"RasterSheetCloseBox", Which::RasterSheet, Close::CloseBox},
};

// The caption is the key by which the driver finds the window and its tabs. It is compared for
// equality, so it must match the shown title exactly; RasterSheet takes the default branch.
const char* captionOf(Which w)
{
    switch (w) {
    case Which::ImportScale: return "Skalierungsfaktor";
    case Which::DxfOptions: return "Optionen";
    case Which::DxfSheet: return "Tramelo";
    default: return "Rechteckraster definieren";
    }
}

// The static local keeps one module at one address, so registering and unregistering in the test
// name the same object.
CResourceModule& appStrings()
{
    static CResourceModule m = [] {
        CResourceModule r;
        r.name = "pages-program-rdtest";
        r.strings[57344] = "Tramelo";
        return r;
    }();
    return m;
}

void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

// Called from the driver, so the widgets are read through OnMainThread, as Qt allows them to be
// touched only on the GUI thread. Gives 0 when no visible window with this caption has a tab bar.
int tabCount(const std::string& caption)
{
    int n = 0;
    rd::OnMainThread([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdString(caption))
                if (QTabBar* tb = w->findChild<QTabBar*>())
                    n = tb->count();
    });
    return n;
}

// Maps the tab's rectangle from tab bar to screen coordinates on the main thread, then clicks its
// centre from the caller's thread. With no matching window or tab the rectangle stays empty and
// the result is false, without a click.
bool clickTab(const std::string& caption, int index)
{
    QRect r;
    rd::OnMainThread([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdString(caption))
                if (QTabBar* tb = w->findChild<QTabBar*>())
                    r = QRect(tb->mapToGlobal(tb->tabRect(index).topLeft()), tb->tabRect(index).size());
    });
    return !r.isEmpty() && rd::Click(r.center().x(), r.center().y());
}

class ProgramDialogs : public RealDisplayTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ProgramDialogs, OpenShowEveryPageAndEnd)
{
    const Case& c = GetParam();
    const std::string caption = captionOf(c.which);
    AfxRegisterResourceModule(&appStrings());
    rd::Watchdog dog(90, c.name);

    // The driver must be started before the dialog, because DoModal holds this thread until the
    // dialog ends.
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow(caption);
        ASSERT_NE(w.id, 0u) << "no window \"" << caption << "\"";
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath(std::string(c.name) + "-0"));
        // Page 0 is already showing and has its shot, so a sheet with three tabs adds "-1" and
        // "-2". A dialog without tabs counts 0 and skips the loop.
        for (int i = 1; i < tabCount(caption); ++i) {
            ASSERT_TRUE(clickTab(caption, i));
            settle();
            rd::SaveWindowShot(w.id, rd::ShotPath(std::string(c.name) + "-" + std::to_string(i)));
        }
        switch (c.close) {
        case Close::Ok: ASSERT_TRUE(rd::ClickControl(caption, IDOK)); break;
        case Close::Escape: ASSERT_TRUE(rd::PressKeyIn(w.id, "Escape")); break;
        case Close::CloseBox: ASSERT_TRUE(rd::CloseBox(w.id)); break;
        }
        EXPECT_TRUE(rd::WaitForUnmapped(w.id)) << caption << " is still up";
        // After a failure, windows still up are closed so that the modal call can return.
        if (::testing::Test::HasFailure())
            for (const rd::XWin& up : rd::ProgramWindows())
                rd::CloseBox(up.id);
    });

    // Neither IDOK nor IDCANCEL, so a result that was never set fails the comparison below.
    INT_PTR got = -2;
    switch (c.which) {
    case Which::ImportScale: {
        CDxfImportDlg dlg;
        dlg.m_dMaxX = 12.5;
        got = dlg.DoModal();
        break;
    }
    case Which::DxfOptions: {
        CDxfOptionsDlg dlg;
        got = dlg.DoModal();
        break;
    }
    case Which::DxfSheet: {
        // Declared before the sheet, which holds a pointer to it, so it is destroyed after the
        // sheet.
        CDxf drawing(100.0);
        drawing.AddLayer("Wände");
        drawing.AddLayer("Achsen");
        CDxfSheet sheet;
        sheet.m_pDxf = &drawing;
        got = sheet.DoModal();
        break;
    }
    case Which::RasterSheet: {
        CRectRaster raster(0.5, 0.5);
        // Edit gives only yes or no, mapped here to the ids the other dialogs return.
        got = raster.Edit() ? IDOK : IDCANCEL;
        break;
    }
    }
    // The driver may still need the main thread after the dialog has ended, so events are pumped
    // while its future is polled with a zero wait; blocking in get() at once could leave both
    // waiting.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    // Escape and the close box must both count as cancelling.
    EXPECT_EQ(got, c.close == Close::Ok ? IDOK : IDCANCEL);
    EXPECT_TRUE(rd::PumpUntil([] { return rd::ProgramWindows().empty(); }, 5000));
    AfxUnregisterResourceModule(&appStrings());
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramDialogs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
