// The cross-section dialog on a real display with the hosted control: the
// user opens the type list and the profile list with the mouse, moves in the
// list with the keys, and confirms with OK.
#include "app/databases/crosstabdlg.h"
#include "app/databases/dbpaths.h"
#include "app/databases/dbresource.h"
#include "controls/crossids.h"

#include "com/client.h"
#include "reg/settings.h"
#include "ui/tests/realdisplay.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

#include <chrono>
#include <thread>

namespace {

// The Qt widgets and the window on the display are both found by this title, so it must equal the
// dialog's caption.
constexpr const char* kCaption = "Profildatenbank";

void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

// Goes from Qt back to the control ID: each combo box may carry its HWND in a property, and the
// CWnd of that handle knows its ID. Callers run it through OnMainThread because it touches
// widgets. Gives null while the dialog is not visible.
QComboBox* comboOf(int id)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowTitle() != kCaption)
            continue;
        for (QComboBox* cb : top->findChildren<QComboBox*>()) {
            const QVariant h = cb->property("tramelo_hwnd");
            CWnd* w = h.isValid() ? CWnd::FromHandle(reinterpret_cast<HWND>(h.toULongLong())) : nullptr;
            if (w && w->GetDlgCtrlID() == id)
                return cb;
        }
    }
    return nullptr;
}

// Opens a list of the control by a click and clicks its entry.
void chooseInList(int id, int item)
{
    RECT box;
    ASSERT_TRUE(rd::ControlRect(kCaption, id, box)) << "list " << id;
    ASSERT_TRUE(rd::Click((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    QRect r;
    // The popup opens some time after the click, so its entry is looked for again and again for up
    // to 5 seconds. r is emptied on each try, so an empty r means "not open yet".
    ASSERT_TRUE(rd::WaitFor(
        [&] {
            rd::OnMainThread([&] {
                QComboBox* cb = comboOf(id);
                r = QRect();
                if (!cb || !cb->view()->isVisible())
                    return;
                QRect ir = cb->view()->visualRect(cb->model()->index(item, 0));
                // visualRect counts from the viewport's corner, but the mouse needs screen
                // coordinates.
                r = QRect(cb->view()->viewport()->mapToGlobal(ir.topLeft()), ir.size());
            });
            return !r.isEmpty();
        },
        5000))
        << "the list " << id << " did not open";
    settle();
    ASSERT_TRUE(rd::Click(r.center().x(), r.center().y()));
    settle();
}

QString current(int id)
{
    QString text;
    rd::OnMainThread([&] {
        if (QComboBox* cb = comboOf(id))
            text = cb->currentText();
    });
    return text;
}

class CrossTabDialogOnScreen : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        ASSERT_EQ(S_OK, ComRegisterServerLibrary(CROSS_PATH));
        DatabasesRegisterResources();
        SaveSetting(kCrossTabSettings, "Database", "File", "");
        // An empty path reads back as the default, so the run starts with the shipped profiles.
        TramoWriteDatabasePath(kZelvoDB, "");
    }
};

TEST_F(CrossTabDialogOnScreen, ChooseHea200WithMouseAndKeysThenOk)
{
    rd::Watchdog dog(90, "Profildatenbank");
    QString afterDown, afterUp;
    // The input steps run beside the dialog, because DoModal below holds this thread until the
    // dialog closes.
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow(kCaption);
        ASSERT_NE(w.id, 0u) << "no dialog";
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        chooseInList(kTableTypeList, 0);  // "HEA" of HEA, HEB, IPE
        // Index 5 counts from 0: HEA 100, 120, 140, 160, 180, 200. "Down" must therefore reach HEA
        // 220.
        chooseInList(kTableItemList, 5);  // "HEA 200"
        // The keys reach the control's list, which has the focus now.
        ASSERT_TRUE(rd::PressKey("Down"));
        settle();
        afterDown = current(kTableItemList);
        ASSERT_TRUE(rd::PressKey("Up"));
        settle();
        afterUp = current(kTableItemList);
        rd::SaveWindowShot(w.id, rd::ShotPath("CrossTabDialog-HEA200"));
        ASSERT_TRUE(rd::ClickControl(kCaption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(w.id));
        // A failed assertion in chooseInList leaves only that function, so a failure can arrive
        // here with windows still open. Closing them lets DoModal return.
        if (::testing::Test::HasFailure())
            for (const rd::XWin& up : rd::ProgramWindows())
                rd::CloseBox(up.id);
    });
    CCrossTabDlg dlg;
    const INT_PTR result = dlg.DoModal();
    // The driver may still be waiting for the window to vanish when DoModal returns. Pumping goes
    // on until it is done, so that get does not block this thread.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(afterDown.toStdString(), "HEA 220");
    EXPECT_EQ(afterUp.toStdString(), "HEA 200");
    EXPECT_DOUBLE_EQ(dlg.m_dA, 53.8);
    EXPECT_DOUBLE_EQ(dlg.m_dIy, 3692.0);
    EXPECT_EQ(TramoReadDatabasePath(kZelvoDB), TramoDefaultDatabasePath(kZelvoDB));
}

} // namespace
