// The node, beam and component tools on a real display, each started from
// the structure view's context menu and driven with real clicks and mouse
// moves, on a portal frame opened through template 129.
#include "app/tools/edittools.h"
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/app.h"
#include "ui/frame.h"

#include "../../../platform/ui/tests/realdisplay.h"

#include <QApplication>
#include <QMenu>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Columns 4 m, girder 6 m, no supports.
std::string SavePortal(const std::filesystem::path& dir)
{
    const std::string path = (dir / "portal.wgv").string();
    auto* doc = new CTramoDoc;
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    CWgvSystem* sys = doc->GetSystem();
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* b = new CWgvVertex(0, 4, 0, 2);
    auto* c = new CWgvVertex(6, 4, 0, 3);
    auto* d = new CWgvVertex(6, 0, 0, 4);
    int n = 0;
    // Numbered in order: beam 1 is the left column, 2 the girder and 3 the right column. The tests
    // look up beams 2 and 3 and node 1 by these numbers, so the order here must not change.
    for (auto [s, e] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}}) {
        auto* beam = new CWgvBalken(s, e, ++n);
        beam->SetA(60.0);
        beam->SetIy(40000.0);
        beam->SetE(210000.0);
        sys->AddBeamObject(beam);
    }
    sys->Update();
    EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
    delete doc;
    return path;
}

// On the driver thread: a right click at (x, y), then through the submenus
// to the last item, which is clicked.
void MenuPath(CPoint at, const std::vector<QString>& path)
{
    // A failed ASSERT leaves just this function; the driver's script goes on after the call.
    ASSERT_TRUE(rd::Click(at.x, at.y, 3));
    for (size_t i = 0; i < path.size(); ++i) {
        RECT item{};
        ASSERT_TRUE(rd::WaitFor([&] { return rd::PopupItem(path[i].toStdString(), i == 0 ? 0 : 1, item); }, 10000))
            << path[i].toStdString();
        const int y = (item.top + item.bottom) / 2;
        // Two different positions inside the item give the menu a real movement even if the
        // pointer already stood on the first. Hovering opens a submenu, and the pause gives it
        // time before the next item is looked for.
        ASSERT_TRUE(rd::MoveMouse(item.left + 10, y));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(rd::MoveMouse(item.left + 20, y));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (i + 1 == path.size()) {
            ASSERT_TRUE(rd::Click(item.left + 16, y));
        }
    }
}

class EditTools : public RealDisplayTest {
protected:
    // Called by each test after its watchdog has started. A failed ASSERT returns from here with
    // the later members still null, which is why TearDown tests doc, main and app before using
    // them.
    void Open()
    {
        dir = std::filesystem::temp_directory_path() / ("tramelo-edit-rd-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        TramoRegisterResources();
        EditToolsRegister();
        const std::string path = SavePortal(dir);
        app = new CWinApp("tramelo");
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = main;
        main->MoveWindow(40, 40, 900, 700);
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
        tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTramoDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CWgvView));
        doc = dynamic_cast<CTramoDoc*>(tmpl->OpenDocumentFile(path.c_str()));
        ASSERT_NE(doc, nullptr);
        POSITION vp = doc->GetFirstViewPosition();
        view = dynamic_cast<CWgvView*>(doc->GetNextView(vp));
        ASSERT_NE(view, nullptr);
        if (CMDIChildWnd* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
            child->MDIMaximize();
        // Screen reads the view's origin and scale, so the view is centred and its pending events
        // are handled before a test computes a point.
        view->OnClickedCenter();
        rd::Pump(500);
        sys = doc->GetSystem();
    }
    void TearDown() override
    {
        if (doc) {
            // Without the modified mark the close asks no question about saving, which would block
            // the run. The order goes from the inside out: document, frame, application, and the
            // template last.
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
        }
        if (main)
            main->DestroyWindow();
        if (app) {
            app->m_pMainWnd = nullptr;
            delete app;
        }
        delete tmpl;
        std::filesystem::remove_all(dir);
        RealDisplayTest::TearDown();
    }
    // The screen point of a model point.
    CPoint Screen(double x, double y)
    {
        // The model point becomes logical units of a tenth of a millimetre with y upwards, then
        // client pixels, then screen pixels. The result holds only for the origin and scale of the
        // moment.
        CClientDC dc(view);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetWindowOrg(view->GetOrigin());
        CPoint p(static_cast<int>(std::lround(x * view->GetScale())), static_cast<int>(std::lround(y * view->GetScale())));
        dc.LPtoDP(&p);
        view->ClientToScreen(&p);
        return p;
    }
    // A left click that picks, waited for.
    void Pick(double x, double y, const std::function<bool()>& picked)
    {
        // The point is computed here, before the driver starts, and the script gets a copy. This
        // thread must keep pumping meanwhile, or the view could not handle the click; get then
        // waits for the script to finish.
        auto driver = rd::Drive([p = Screen(x, y)] { ASSERT_TRUE(rd::Click(p.x, p.y)); });
        ASSERT_TRUE(rd::PumpUntil(picked, 15000));
        driver.get();
        rd::Pump(200);
    }
    // Model units of one pixel.
    double Pixel() const { return 254.0 / 96.0 / view->GetScale(); }

    std::filesystem::path dir;
    CWinApp* app = nullptr;
    CMDIFrameWnd* main = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CTramoDoc* doc = nullptr;
    CWgvView* view = nullptr;
    CWgvSystem* sys = nullptr;
};

TEST_F(EditTools, NodesClampBothFeetAndDragACorner)
{
    rd::Watchdog dog(100, "node tools");
    Open();
    ASSERT_EQ(sys->NoOfBeams(), 3);
    // Below the girder and between the columns, so the right click hits no node or beam and the
    // item picked before stays the target.
    const CPoint empty = Screen(3.0, 1.5);
    for (double x : {0.0, 6.0}) {
        CWgvVertex* foot = sys->PickNode(x, 0.0);
        Pick(x, 0.0, [&] { return view->GetPickedNode() == foot; });
        auto driver = rd::Drive([&] { MenuPath(empty, {"Knoten", "Auflager setzten", "Einspannung"}); });
        ASSERT_TRUE(rd::PumpUntil([&] { return foot->GetSupport() != nullptr; }, 20000));
        driver.get();
        EXPECT_EQ(foot->GetSupport()->GetKind(), ID_SUPPORT_CLAMPED);
    }
    rd::Pump(300);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("edit-tools-feet-clamped")));

    // The corner (6, 4) dragged by real mouse moves to about (5, 3).
    CWgvVertex* corner = sys->PickNode(6.0, 4.0);
    Pick(6.0, 4.0, [&] { return view->GetPickedNode() == corner; });
    // The tool's loop runs inside the menu's command: the whole drag is one script.
    {
        const CPoint to = Screen(5.0, 3.0);
        auto driver = rd::Drive([&, to] {
            MenuPath(empty, {"Knoten", "Knoten verschieben"});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::MoveMouse(to.x + 20, to.y - 20));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(rd::MoveMouse(to.x, to.y));
            // The press that ends the drag waits until the tool has handled the move; 5.1 lies
            // just short of the target 5, well away from the start at 6.
            ASSERT_TRUE(rd::WaitFor([&] { return corner->GetX() < 5.1; }, 10000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("edit-tools-node-dragging")));
            // (A move to where the pointer already is never ends: press in place.)
            ASSERT_TRUE(rd::MouseDown(1));
            ASSERT_TRUE(rd::MouseUp(1));
        });
        // No command runs before the menu is used either, so the first condition alone could end
        // the wait at once; the corner's position shows that the drag has happened.
        ASSERT_TRUE(rd::PumpUntil([&] { return view->GetRunningCommand() == 0 && corner->GetX() < 5.1; }, 30000));
        driver.get();
    }
    // A real pointer stands on whole pixels, so the corner is compared to within two of them. The
    // length below is checked against the corner's actual place and can be exact: near (5, 3) the
    // right column measures about 3.16.
    EXPECT_NEAR(corner->GetX(), 5.0, 2 * Pixel());
    EXPECT_NEAR(corner->GetY(), 3.0, 2 * Pixel());
    EXPECT_NEAR(sys->FindBeam(3)->GetLength(), std::hypot(corner->GetX() - 6.0, corner->GetY()), 1e-9);
    rd::Pump(300);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("edit-tools-node-moved")));
}

TEST_F(EditTools, BeamsHalveTheGirderAndHingeAnEnd)
{
    rd::Watchdog dog(100, "beam tools");
    Open();
    const CPoint empty = Screen(3.0, 1.5);
    CWgvBalken* girder = sys->FindBeam(2);
    Pick(3.0, 4.0, [&] { return view->GetPickedBeam() == girder; });
    {
        auto driver = rd::Drive([&] { MenuPath(empty, {"Balken", "Balken halbieren"}); });
        ASSERT_TRUE(rd::PumpUntil([&] { return sys->NoOfBeams() == 4; }, 20000));
        driver.get();
    }
    // The girder from (0, 4) to (6, 4) is cut at (3, 4), and (4.5, 4) is the middle of the right
    // half, away from its nodes.
    CWgvBalken* right = sys->PickBeam(4.5, 4.0);
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(right->GetLength(), 3.0, 1e-9);
    Pick(4.5, 4.0, [&] { return view->GetPickedBeam() == right; });
    {
        auto driver = rd::Drive([&] { MenuPath(empty, {"Balken", "Gelenk setzen/löschen...", "... am Knoten B"}); });
        ASSERT_TRUE(rd::PumpUntil([&] { return right->HasHingeB(); }, 20000));
        driver.get();
    }
    // Catches a hinge set at both ends when the menu entry asked for end B.
    EXPECT_FALSE(right->HasHingeA());
    rd::Pump(300);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("edit-tools-girder-halved-hinged")));
}

TEST_F(EditTools, ComponentsTurnAboutTheFoot)
{
    rd::Watchdog dog(100, "component tools");
    Open();
    const CPoint empty = Screen(3.0, 1.5);
    // The left column and the girder become a component.
    {
        auto driver = rd::Drive([a = Screen(0.0, 2.0), b = Screen(3.0, 4.0)] {
            // Shift is held over both clicks so that the second adds the girder to the selection
            // and does not replace the column.
            ASSERT_TRUE(rd::Xdotool({"keydown", "shift"}));
            ASSERT_TRUE(rd::Click(a.x, a.y));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::Click(b.x, b.y));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::Xdotool({"keyup", "shift"}));
        });
        ASSERT_TRUE(rd::PumpUntil([&] { return view->GetSelection() && view->GetSelection()->GetBeamCount() == 2; }, 15000));
        driver.get();
    }
    {
        auto driver = rd::Drive([&] { MenuPath(empty, {"Bauteil", "erzeugen"}); });
        ASSERT_TRUE(rd::PumpUntil([&] { return sys->GetParts().GetCount() == 1; }, 20000));
        driver.get();
    }
    CBauteil* part = sys->GetParts().GetHead();
    // The girder belongs to the component now, so a click on it picks the whole component.
    Pick(3.0, 4.0, [&] { return view->GetPickedComponent() == part; });
    CWgvVertex* corner = sys->PickNode(6.0, 4.0);
    const double radius = std::hypot(6.0, 4.0);
    // Pivot on the left foot, the cursor to 10 degrees below the x axis.
    const double want = -10.0 * M_PI / 180.0;
    // The tool turns by the cursor's angle from the x axis at the pivot, so the cursor at about
    // (2.95, -0.52) means -10 degrees, wherever the component was picked.
    const CPoint cursor = Screen(3.0 * std::cos(want), 3.0 * std::sin(want));
    // The corner starts at about 33.7 degrees and must come to 23.7; 0.02 radians, a little over
    // one degree, allow for whole pixels.
    auto turned = [&] { return std::fabs(std::atan2(corner->GetY(), corner->GetX()) - (std::atan2(4.0, 6.0) + want)) < 0.02; };
    {
        auto driver = rd::Drive([&, foot = Screen(0.0, 0.0), first = Screen(3.0, 0.2)] {
            MenuPath(empty, {"Bauteil", "...drehen"});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::Click(foot.x, foot.y));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // An intermediate stop at about 3.8 degrees: the next step must then be about -13.8 to
            // end at -10.
            ASSERT_TRUE(rd::MoveMouse(first.x, first.y));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(rd::MoveMouse(cursor.x, cursor.y));
            ASSERT_TRUE(rd::WaitFor(turned, 10000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("edit-tools-component-turning")));
            ASSERT_TRUE(rd::MouseDown(1));
            ASSERT_TRUE(rd::MouseUp(1));
        });
        ASSERT_TRUE(rd::PumpUntil([&] { return view->GetRunningCommand() == 0 && turned(); }, 30000));
        driver.get();
    }
    EXPECT_NEAR(std::hypot(corner->GetX(), corner->GetY()), radius, 1e-9) << "turned, not moved";
    EXPECT_NEAR(std::atan2(corner->GetY(), corner->GetX()), std::atan2(4.0, 6.0) + want, 0.02);
    CWgvVertex* foot = sys->FindNode(1);
    // The pivot is a node of the component and must keep its place.
    EXPECT_NEAR(foot->GetX(), 0.0, 1e-9);
    EXPECT_NEAR(foot->GetY(), 0.0, 1e-9);
    rd::Pump(300);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("edit-tools-component-turned")));
}

} // namespace
