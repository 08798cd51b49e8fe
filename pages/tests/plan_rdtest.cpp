// The customer sheet's property pages on a real display: the user picks a
// size and an orientation, types title-block texts, presses OK, and the
// layout stays as it was.
#include "pages/planmorlan.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include <chrono>
#include <thread>

namespace {

// A pause for the display to deal with input already sent, before the next step relies on it.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

// Touches Qt widgets, so callers run it through rd::OnMainThread. Returns the first visible window
// with that title, or null.
QWidget* sheetWidget(const std::string& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromStdString(title))
            return w;
    return nullptr;
}

// ASSERT_TRUE returns from its function without a value, which is why this helper and the next one
// are void.
void clickCentre(const RECT& r) { ASSERT_TRUE(rd::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2)); }

void clickTab(const std::string& title, int index)
{
    // The tab's rectangle is read on the main thread, in screen coordinates, and the click is sent
    // from the calling thread. It stays empty when the sheet or its tab bar is missing, which the
    // assertion below catches.
    QRect r;
    ASSERT_TRUE(rd::OnMainThread([&] {
        QWidget* top = sheetWidget(title);
        QTabBar* tb = top ? top->findChild<QTabBar*>() : nullptr;
        if (tb)
            r = QRect(tb->mapToGlobal(tb->tabRect(index).topLeft()), tb->tabRect(index).size());
    }));
    ASSERT_FALSE(r.isEmpty());
    ASSERT_TRUE(rd::Click(r.center().x(), r.center().y()));
}

// The title of a sheet without a caption of its own.
const std::string kNoCaption;

class PlanSheetDialogs : public RealDisplayTest {};

} // namespace

TEST_F(PlanSheetDialogs, SizeAndTitlePagesTakeInputAndOkLeavesTheLayout)
{
    rd::Watchdog dog(90, "Blattgröße/Plankopf");
    CPlanLayoutMorlan layout(0.42, 0.297);
    bool a3 = false, upright = false;
    int others = 0, buttons = 0;
    QString project;

    // Runs beside the main thread, which is meanwhile held inside Properties(). The results go
    // into the variables above and are compared after the driver has finished.
    auto script = [&] {
        // The sheet has no caption of its own.
        rd::XWin w;
        ASSERT_TRUE(rd::WaitFor([&] {
            // With no caption to search for, the first window larger than 1 x 1 is taken as the
            // sheet.
            for (const rd::XWin& up : rd::ProgramWindows())
                if (up.width > 1 && up.height > 1) {
                    w = up;
                    return true;
                }
            return false;
        }));
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        RECT r;
        ASSERT_TRUE(rd::ControlRect(kNoCaption, IDC_SIZE_A3, r));
        clickCentre(r);
        ASSERT_TRUE(rd::ControlRect(kNoCaption, IDC_SIZE_HOCH, r));
        clickCentre(r);
        settle();
        ASSERT_TRUE(rd::OnMainThread([&] {
            QWidget* top = sheetWidget(kNoCaption);
            if (!top)
                return;
            // Counts the buttons and notes which are checked. The ampersand marking the shortcut
            // key is removed before comparing, and a checked button other than the two clicked
            // ones adds to others.
            for (QRadioButton* b : top->findChildren<QRadioButton*>()) {
                const QString t = b->text().remove('&');
                if (t == "A3")
                    a3 = b->isChecked();
                else if (t == "Hochformat")
                    upright = b->isChecked();
                else if (b->isChecked())
                    ++others;
                ++buttons;
            }
        }));
        rd::SaveWindowShot(w.id, rd::ShotPath("plan-blattgroesse"));
        clickTab(kNoCaption, 1);
        settle();
        ASSERT_TRUE(rd::ControlRect(kNoCaption, IDC_TITEL_PROJEKT, r));
        // Clicks near the field's left end, to put the caret there before typing.
        ASSERT_TRUE(rd::Click(r.left + 8, (r.top + r.bottom) / 2));
        settle();
        ASSERT_TRUE(rd::TypeText("Halle 4"));
        settle();
        ASSERT_TRUE(rd::OnMainThread([&] {
            QWidget* top = sheetWidget(kNoCaption);
            // The isVisible test leaves out fields on the page behind, and empty fields are passed
            // over, so project receives the text just typed.
            for (QLineEdit* e : top ? top->findChildren<QLineEdit*>() : QList<QLineEdit*>())
                if (e->isVisible() && !e->text().isEmpty())
                    project = e->text();
        }));
        rd::SaveWindowShot(w.id, rd::ShotPath("plan-plankopf"));
        ASSERT_TRUE(rd::ClickControl(kNoCaption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(w.id));
    };
    // Started before Properties(), which returns once the sheet is closed, so the clicks must come
    // from elsewhere.
    auto driver = rd::Drive([&] {
        script();
        // A failed step leaves the sheet open: close it, so that the failure is reported.
        if (::testing::Test::HasFailure())
            for (const rd::XWin& up : rd::ProgramWindows())
                rd::CloseBox(up.id);
    });

    EXPECT_TRUE(layout.Properties());
    // Keeps handling events while the driver finishes, since its steps may still need the main
    // thread. Waiting in get() at once could block both.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              30000));
    driver.get();
    EXPECT_TRUE(a3);
    EXPECT_TRUE(upright);
    EXPECT_EQ(buttons, 7);
    EXPECT_EQ(others, 0);
    // Shows that the typed text reached the field, so the unchanged layout below is not due to
    // lost input.
    EXPECT_EQ(project, QString("Halle 4"));
    // Nothing of it reaches the layout.
    EXPECT_EQ(layout.GetBreite(), 4200);
    EXPECT_EQ(layout.GetHoehe(), 2970);
    EXPECT_EQ(layout.GetWidth(), 4200);
    EXPECT_EQ(layout.GetHeight(), 2970);
    EXPECT_EQ(layout.GetProjekt(), CString());
    EXPECT_EQ(layout.GetTitel(), CString());
    EXPECT_EQ(layout.GetDatum(), CString());
    EXPECT_TRUE(rd::PumpUntil([] { return rd::ProgramWindows().empty(); }, 5000));
}
