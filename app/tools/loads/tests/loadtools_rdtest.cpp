// The load tools on a real display: a uniform load of 20 kN/m made in its
// dialog and put on the girder by a click, its value dragged down by half a
// metre, and a double click on it edits it in its dialog.
#include "app/loads/loadids.h"
#include "app/tools/view/tests/tools_rdfixture.h"
#include "model/loadpicture.h"
#include "model/wgvlastlinie.h"

#include <QImage>

namespace {

using toolsrd::ToolWindowTest;

using LoadToolsOnScreen = ToolWindowTest;

// Types the value into the uniform-load dialog and confirms it with Return.
void AnswerUniformDialog(const char* value, const char* shot)
{
    const rd::XWin dlg = rd::WaitForWindow("Gleichlast definieren");
    ASSERT_NE(dlg.id, 0u);
    ToolWindowTest::Settle(400);
    RECT r;
    ASSERT_TRUE(rd::ControlRect("Gleichlast definieren", IDC_VALUE, r));
    ASSERT_TRUE(rd::Click(r.left + 10, (r.top + r.bottom) / 2));
    ToolWindowTest::Settle();
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(value));
    ToolWindowTest::Settle();
    ASSERT_TRUE(rd::SaveWindowShot(dlg.id, rd::ShotPath(shot)));
    ASSERT_TRUE(rd::PressKey("Return"));
    ASSERT_TRUE(rd::WaitForUnmapped(dlg.id));
}

TEST_F(LoadToolsOnScreen, NewLoadByClickThenScaledByDragAndEditedByDoubleClick)
{
    rd::Watchdog dog(150, "load tools");
    auto* picture = new CWgvLoadPicture("Eigengewicht");
    sys->AddLoadPicture(picture);
    view->OnActivateLoadPicture(ID_WGV_PICTURE_FIRST);
    ASSERT_EQ(view->GetActiveLoadPicture(), picture);
    CWgvBalken* girder = sys->FindBeam(2);
    const CPoint girderAt = Screen(3.0, 4.0);

    // 1. The dialog first, then the click on the girder places the load.
    ASSERT_TRUE(RunTool(32823, [&] {
        AnswerUniformDialog("20", "load-tools-uniform-dialog");
        ASSERT_TRUE(rd::WaitFor([&] { return view->GetRunningCommand() == 32823; }, 10000));
        Settle();
        ASSERT_TRUE(rd::Click(girderAt.x, girderAt.y));
    }, false));
    ASSERT_EQ(picture->GetCount(), 1);
    C_SLoad2Beam* placed = picture->GetPlacement(0);
    EXPECT_EQ(placed->GetBeam(), girder);
    auto* load = dynamic_cast<CWgvGleichlast*>(placed->GetLoad());
    ASSERT_NE(load, nullptr);
    EXPECT_DOUBLE_EQ(load->GetValue(), 20.0);
    EXPECT_TRUE(sys->GetBeamLoads().Find(load));
    const std::string placedShot = rd::ShotPath("load-tools-uniform-placed");
    ASSERT_TRUE(rd::SaveScreenshot(placedShot));

    // A point of the drawn load away from the girder (its pick region).
    double loadY = 0.0;
    for (double y = 4.3; y < 9.0 && !loadY; y += 0.05) {
        const CPoint lp(static_cast<int>(3.0 * view->GetScale()), static_cast<int>(y * view->GetScale()));
        if (picture->HitBeamLoad(lp.x, lp.y) == load)
            loadY = y;
    }
    ASSERT_GT(loadY, 0.0) << "the load is drawn and can be picked above the girder";
    {
        QImage img(QString::fromStdString(placedShot));
        const CPoint at = Screen(3.0, loadY);
        int dark = 0;
        for (int y = at.y - 30; y <= at.y + 30; ++y)
            for (int x = at.x - 30; x <= at.x + 30; ++x)
                dark += img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 10) << "the load is on the screen";
    }

    // 2. The load picked with a click, dragged half a metre down: 10 kN/m per metre less.
    const CPoint pickAt = Screen(3.0, loadY);
    SCOPED_TRACE(testing::Message() << "load picked at " << pickAt.x << ", " << pickAt.y);
    const CPoint down = Screen(3.0, loadY - 0.5);
    {
        auto driver = rd::Drive([&] { ASSERT_TRUE(rd::Click(pickAt.x, pickAt.y)); });
        ASSERT_TRUE(rd::PumpUntil([&] { return view->GetPickedBeamLoad() == load; }, 10000));
        driver.get();
    }
    ASSERT_TRUE(RunTool(32833, [&] {
        ASSERT_TRUE(rd::MoveMouse(pickAt.x, pickAt.y + 1)); // anchors the drag
        Settle(100);
        MoveInSteps(CPoint(pickAt.x, pickAt.y + 1), down);
        Settle();
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("load-tools-scaling")));
        ClickBeside(down);
    }));
    const double perPixel = 10.0 / (view->GetScale() * 96.0 / 254.0);
    EXPECT_NEAR(load->GetValue(), 15.0, 2 * perPixel + 1e-9);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("load-tools-scaled")));

    // 3. A double click on the load opens its dialog on it.
    double editY = 0.0;
    for (double y = 4.3; y < 12.0 && !editY; y += 0.05) {
        const CPoint lp(static_cast<int>(3.0 * view->GetScale()), static_cast<int>(y * view->GetScale()));
        if (picture->HitBeamLoad(lp.x, lp.y) == load)
            editY = y;
    }
    ASSERT_GT(editY, 0.0);
    const CPoint editAt = Screen(3.0, editY);
    {
        auto driver = rd::Drive([&] {
            ASSERT_TRUE(rd::DoubleClick(editAt.x, editAt.y));
            AnswerUniformDialog("12.5", "load-tools-edit-dialog");
        });
        ASSERT_TRUE(rd::PumpUntil([&] {
            return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready && load->GetValue() == 12.5;
        }, 30000));
        driver.get();
    }
    EXPECT_DOUBLE_EQ(load->GetValue(), 12.5);
    EXPECT_EQ(picture->GetCount(), 1) << "editing places nothing";
    rd::Pump(300);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("load-tools-edited")));
}

} // namespace
