// The insert-object dialog on a real display, answered by real input: the
// file mode shows the file box and "Verknüpfen", and OK hands the choice over.
#include "realdisplay.h"

#include "ui/olecontainer.h"

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

// Gives the dialog time to react between steps. It blocks its thread, so it belongs in the driver;
// on the main thread it would hold up the dialog itself.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

class InsertObjectDialog : public RealDisplayTest {};

TEST_F(InsertObjectDialog, ClickedToALinkedFileAndAccepted)
{
    // The process id keeps test runs at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tramelo-rd-ole-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "plan.txt").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog can ask for it.
    std::ofstream(path) << "Plan";
    const std::string caption = "Objekt einfügen";
    rd::Watchdog dog(90, "insert-object dialog");

    // Started before DoModal, which holds the main thread until the dialog closes; all input has
    // to come from this second thread.
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow(caption);
        ASSERT_NE(w.id, 0u) << "no dialog";
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("InsertObject-NeuErstellen"));
        ASSERT_TRUE(rd::ClickControl(caption, AFX_IDC_IO_CREATEFROMFILE));
        settle();
        RECT box;
        ASSERT_TRUE(rd::ControlRect(caption, AFX_IDC_IO_FILE, box)) << "the file box is shown";
        // A click just inside the left edge, at half height, puts the focus in the box for the
        // typing that follows.
        ASSERT_TRUE(rd::Click(box.left + 8, (box.top + box.bottom) / 2));
        settle();
        ASSERT_TRUE(rd::TypeText(path));
        ASSERT_TRUE(rd::ClickControl(caption, AFX_IDC_IO_LINK));
        settle();
        rd::SaveWindowShot(w.id, rd::ShotPath("InsertObject-AusDatei"));
        ASSERT_TRUE(rd::ClickControl(caption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(w.id)) << "the dialog is still up";
        // A dialog still open would keep DoModal from returning, so after a failure the windows
        // are closed.
        if (::testing::Test::HasFailure())
            for (const rd::XWin& up : rd::ProgramWindows())
                rd::CloseBox(up.id);
    });

    COleInsertDialog dlg;
    const INT_PTR got = dlg.DoModal();
    // DoModal can return while the driver is still finishing, so the main thread pumps until it is
    // done before get().
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              20000));
    driver.get();
    EXPECT_EQ(got, IDOK);
    EXPECT_EQ(dlg.GetSelectionType(), COleInsertDialog::insertFromFile);
    EXPECT_EQ(dlg.GetPathName(), path.c_str());
    EXPECT_TRUE(dlg.GetLink());
    COleClientItem item;
    EXPECT_TRUE(dlg.CreateItem(&item));
    // The ticked link box decides this: the item created refers to the file.
    EXPECT_EQ(item.GetType(), OT_LINK);
    // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
