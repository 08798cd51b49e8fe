// The cross-section dialog on a real display with the hosted control: the
// user opens the type list and the profile list with the mouse, moves in the
// list with the keys, and confirms with OK.
#include "app/databases/crosstabdlg.h"
#include "app/databases/dbpaths.h"
#include "app/databases/dbresource.h"
#include "app/databases/mattabdlg.h"
#include "app/databases/propappdb.h"
#include "controls/crossids.h"

#include "com/client.h"
#include "reg/settings.h"
#include "ui/tests/realdisplay.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

const char* kCaption = "Profildatenbank";

void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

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
    ASSERT_TRUE(rd::WaitFor(
        [&] {
            rd::OnMainThread([&] {
                QComboBox* cb = comboOf(id);
                r = QRect();
                if (!cb || !cb->view()->isVisible())
                    return;
                QRect ir = cb->view()->visualRect(cb->model()->index(item, 0));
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

// Runs the modal on the main thread while the script drives it; a failed
// step closes what is left, so that the failure is reported.
template <class Modal>
INT_PTR RunDriven(const std::function<void()>& script, Modal&& modal)
{
    auto driver = rd::Drive([&] {
        script();
        if (::testing::Test::HasFailure())
            for (const rd::XWin& up : rd::ProgramWindows())
                rd::CloseBox(up.id);
    });
    const INT_PTR result = modal();
    EXPECT_TRUE(rd::PumpUntil(
        [&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    driver.get();
    return result;
}

class CrossTabDialogOnScreen : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        ASSERT_EQ(S_OK, ComRegisterServerLibrary(CROSS_PATH));
        DatabasesRegisterResources();
        SaveSetting(kCrossTabSettings, "Database", "File", "");
        SaveSetting(kMatTabSettings, "Database", "File", "");
        TramoWriteDatabasePath(kZelvoDB, "");
        TramoWriteDatabasePath(kMatDB, "");
        kCaption = "Profildatenbank";
    }
};

TEST_F(CrossTabDialogOnScreen, ChooseHea200WithMouseAndKeysThenOk)
{
    rd::Watchdog dog(90, "Profildatenbank");
    QString afterDown, afterUp;
    auto script = [&] {
        const rd::XWin w = rd::WaitForWindow(kCaption);
        ASSERT_NE(w.id, 0u) << "no dialog";
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        chooseInList(kTableTypeList, 0);  // "HEA" of HEA, HEB, IPE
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
    };
    CCrossTabDlg dlg;
    const INT_PTR result = RunDriven(script, [&] { return dlg.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(afterDown.toStdString(), "HEA 220");
    EXPECT_EQ(afterUp.toStdString(), "HEA 200");
    EXPECT_DOUBLE_EQ(dlg.m_dA, 53.8);
    EXPECT_DOUBLE_EQ(dlg.m_dIy, 3692.0);
    EXPECT_EQ(TramoReadDatabasePath(kZelvoDB), TramoDefaultDatabasePath(kZelvoDB));
}

TEST_F(CrossTabDialogOnScreen, MaterialDialogChooseS355ThenOk)
{
    rd::Watchdog dog(90, "Profildatenbank (Material)");
    auto script = [&] {
        const rd::XWin w = rd::WaitForWindow(kCaption);
        ASSERT_NE(w.id, 0u) << "no dialog";
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        chooseInList(kTableTypeList, 2); // "Stahl" of Beton, Holz, Stahl
        chooseInList(kTableItemList, 2); // "S355"
        rd::SaveWindowShot(w.id, rd::ShotPath("MatTabDialog-S355"));
        ASSERT_TRUE(rd::ClickControl(kCaption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(w.id));
    };
    CMatTabDlg dlg;
    const INT_PTR result = RunDriven(script, [&] { return dlg.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dE, 210000.0);
}

TEST_F(CrossTabDialogOnScreen, DatabasePageBrowseTypeAndOk)
{
    kCaption = "Allgemeine Einstellungen";
    const std::string chosen = (std::filesystem::temp_directory_path() / "tramelo-rd-querschnitte.db").string();
    std::ofstream(chosen) << "x";
    rd::Watchdog dog(90, "Datenbanken");
    auto script = [&] {
        const rd::XWin w = rd::WaitForWindow(kCaption);
        ASSERT_NE(w.id, 0u) << "no sheet";
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        // The browse button beside "Querschnitte:".
        ASSERT_TRUE(rd::ClickControl(kCaption, IDC_DB_PROFILE + 1000));
        const rd::XWin open = rd::WaitForWindow("Öffnen");
        ASSERT_NE(open.id, 0u) << "no file dialog";
        settle();
        QRect r;
        rd::OnMainThread([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowTitle() == "Öffnen")
                    if (auto* e = top->findChild<QLineEdit*>("fileNameEdit"))
                        r = QRect(e->mapToGlobal(QPoint(0, 0)), e->size());
        });
        ASSERT_FALSE(r.isEmpty());
        ASSERT_TRUE(rd::Click(r.left() + 10, r.center().y()));
        settle();
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText(chosen));
        settle();
        ASSERT_TRUE(rd::PressKeyIn(open.id, "Return"));
        ASSERT_TRUE(rd::WaitForUnmapped(open.id));
        settle();
        // "Basistypen:" typed by hand.
        RECT f;
        ASSERT_TRUE(rd::ControlRect(kCaption, IDC_DB_CONFIG, f));
        ASSERT_TRUE(rd::Click(f.left + 8, (f.top + f.bottom) / 2));
        settle();
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText("/daten/typen.db"));
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("DatabasesPage"));
        ASSERT_TRUE(rd::ClickControl(kCaption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(w.id));
    };
    CPropertySheet sheet("Allgemeine Einstellungen");
    CPropAppDB page;
    sheet.AddPage(&page);
    const INT_PTR result = RunDriven(script, [&] { return sheet.DoModal(); });
    std::filesystem::remove(chosen);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(TramoReadDatabasePath(kZelvoDB), CString(chosen.c_str()));
    EXPECT_EQ(TramoReadDatabasePath(kConfigDB), CString("/daten/typen.db"));
    EXPECT_EQ(TramoReadDatabasePath(kMatDB), TramoDefaultDatabasePath(kMatDB));
}

} // namespace
