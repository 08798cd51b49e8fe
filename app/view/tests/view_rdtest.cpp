// The structure document's window on a real display, as template 129 makes
// it, on a portal frame saved to a file: real clicks pick a node, Shift +
// clicks collect two beams, the context menu makes a component of them, and
// a hover over a beam shows its data tip.
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/bauteil.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/app.h"
#include "ui/frame.h"

#include "../../../platform/ui/tests/realdisplay.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QToolTip>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Numbers are given by hand because the test looks things up by them after loading: node 2 is the
// top left corner, beam 1 the left column, beam 2 the girder and beam 3 the right column.
std::string SavePortal(const std::filesystem::path& dir)
{
    const std::string path = (dir / "portal.wgv").string();
    auto* doc = new CTramoDoc;
    // The document is deleted below by its creator, so it must not also delete itself.
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    CWgvSystem* sys = doc->GetSystem();
    auto* a = new CWgvVertex(0, 0, 0, 1);
    auto* b = new CWgvVertex(0, 4, 0, 2);
    auto* c = new CWgvVertex(6, 4, 0, 3);
    auto* d = new CWgvVertex(6, 0, 0, 4);
    a->SetSupport(new CWgvDof(32816));
    d->SetSupport(new CWgvDof(32816));
    int n = 0;
    for (auto [s, e] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}}) {
        auto* beam = new CWgvBalken(s, e, ++n);
        beam->SetA(100.0);
        beam->SetIy(10000.0);
        beam->SetE(210000.0);
        sys->AddBeamObject(beam);
    }
    sys->Update();
    // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
    delete doc;
    return path;
}

// Counts pixels of a colour in a square around a point of the picture.
int PixelsNear(const QImage& img, QPoint at, int r, QRgb colour)
{
    int n = 0;
    // The square has a side of 2r + 1 pixels, so r = 24 looks at 49 x 49 = 2401 pixels. Points
    // outside the picture are skipped, and a screenshot that failed to load gives 0. The mask
    // leaves alpha out of the comparison.
    for (int y = at.y() - r; y <= at.y() + r; ++y)
        for (int x = at.x() - r; x <= at.x() + r; ++x)
            if (img.rect().contains(x, y) && (img.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                ++n;
    return n;
}

// The program's own loop: messages pass the windows' PreTranslateMessage
// (the view relays the mouse to its tooltip there).
bool PumpProgram(HWND top, const std::function<bool()>& pred, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // A quit message is dropped, so that only the predicate or the time limit ends the
            // loop.
            if (m.message == WM_QUIT)
                continue;
            // A message taken by a window on the way up to the top one is finished and must not be
            // dispatched again.
            if (AfxWalkPreTranslateTree(top, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Tested before the time limit, so a condition met in the last round still counts.
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

using StructureWindow = RealDisplayTest;

TEST_F(StructureWindow, PickCollectMakeAComponentFromTheMenuAndReadATip)
{
    rd::Watchdog dog(150, "structure window");
    // The process id keeps runs at the same time from sharing, and removing, each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tramelo-view-rd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TramoRegisterResources();
    const std::string path = SavePortal(dir);

    CWinApp app("tramelo");
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app.m_pMainWnd = main;
    main->MoveWindow(40, 40, 900, 700);
    main->ShowWindow(SW_SHOW);
    main->UpdateWindow();
    // The template is not added to the application, so the test owns it and deletes it at the end.
    auto* tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTramoDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(CWgvView));
    CDocument* opened = tmpl->OpenDocumentFile(path.c_str());
    ASSERT_NE(opened, nullptr);
    auto* doc = dynamic_cast<CTramoDoc*>(opened);
    ASSERT_NE(doc, nullptr);
    POSITION vp = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CWgvView*>(doc->GetNextView(vp));
    ASSERT_NE(view, nullptr) << "the template's view is the structure view";
    if (CMDIChildWnd* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
        child->MDIMaximize();
    // Centred only after the child window has been maximised, because the screen points below are
    // computed once and reused; later changes to size, origin or scale would make the clicks miss.
    view->OnClickedCenter();
    rd::Pump(500);
    CWgvSystem* sys = doc->GetSystem();
    ASSERT_EQ(sys->NoOfBeams(), 3);

    // Screen points of model points, through the view's own mapping.
    auto screen = [&](double x, double y) {
        CClientDC dc(view);
        // In this mode a logical unit is 0.1 mm and y points up, the same mapping the view's
        // origin and scale refer to. At a scale of 100 the node (0, 4) has the logical point (0,
        // 400).
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetWindowOrg(view->GetOrigin());
        CPoint p(static_cast<int>(std::lround(x * view->GetScale())), static_cast<int>(std::lround(y * view->GetScale())));
        dc.LPtoDP(&p);
        CPoint client = p;
        view->ClientToScreen(&p);
        return std::pair{p, client};
    };
    const auto [nodeAt, nodeClient] = screen(0.0, 4.0);
    const auto [leftAt, leftClient] = screen(0.0, 2.0);
    const auto [girderAt, girderClient] = screen(3.0, 4.0);
    const auto [rightAt, rightClient] = screen(6.0, 1.5);
    // Inside the portal, 3 m from both columns and 2.5 m below the girder, so the right click
    // there lands on no beam or node.
    const auto [emptyAt, emptyClient] = screen(3.0, 1.5);
    CWgvVertex* top = sys->FindNode(2);
    ASSERT_NE(top, nullptr);

    // A click on the node picks it: green on the screen.
    {
        // The driver makes the input while this thread pumps messages. Its get() comes after the
        // pump, since waiting for it first would leave the window unable to react. The point is
        // copied into the capture because a structured binding cannot be captured by reference in
        // C++17.
        auto driver = rd::Drive([&, p = nodeAt] { ASSERT_TRUE(rd::Click(p.x, p.y)); });
        ASSERT_TRUE(rd::PumpUntil([&] { return view->GetPickedNode() != nullptr; }, 15000));
        driver.get();
        EXPECT_EQ(view->GetPickedNode(), top);
        // Gives the repaint time to reach the display; the picked state is set before the colour
        // can be seen in a screenshot.
        rd::Pump(400);
        const std::string shot = rd::ShotPath("structure-node-picked");
        ASSERT_TRUE(rd::SaveScreenshot(shot));
        EXPECT_GT(PixelsNear(QImage(QString::fromStdString(shot)), QPoint(nodeAt.x, nodeAt.y), 24, qRgb(0, 255, 0)), 20)
            << "the picked node is drawn green";
    }
    // Shift + clicks collect the left column and the girder.
    {
        auto driver = rd::Drive([&, a = leftAt, b = girderAt] {
            ASSERT_TRUE(rd::Xdotool({"keydown", "shift"}));
            ASSERT_TRUE(rd::Click(a.x, a.y));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::Click(b.x, b.y));
            // Shift stays down a little longer, so that the second click is handled while the key
            // is still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::Xdotool({"keyup", "shift"}));
        });
        ASSERT_TRUE(rd::PumpUntil([&] { return view->GetSelection() && view->GetSelection()->GetBeamCount() == 2; },
                                  15000));
        // The count can reach two before the key is released; waiting here keeps Shift from
        // leaking into the right click that follows.
        driver.get();
        rd::Pump(300);
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("structure-two-beams-collected")));
    }
    // The context menu: "Bauteil", then "erzeugen".
    {
        auto driver = rd::Drive([&, p = emptyAt] {
            ASSERT_TRUE(rd::Click(p.x, p.y, 3));
            RECT item{};
            ASSERT_TRUE(rd::WaitFor([&] { return rd::PopupItem("Bauteil", 0, item); }, 10000));
            // The submenu opens under the mouse.
            ASSERT_TRUE(rd::MoveMouse(item.left + 10, (item.top + item.bottom) / 2));
            // Two moves to different points within the item, so the menu sees the pointer travel
            // over it and not just arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(rd::MoveMouse(item.left + 20, (item.top + item.bottom) / 2));
            RECT make{};
            ASSERT_TRUE(rd::WaitFor([&] { return rd::PopupItem("erzeugen", 1, make); }, 10000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("structure-context-menu")));
            // (A move to where the pointer already is never ends with --sync.)
            ASSERT_TRUE(rd::MoveMouse(make.left + 10, (make.top + make.bottom) / 2));
            ASSERT_TRUE(rd::Click(make.left + 16, (make.top + make.bottom) / 2));
        });
        // The component in the system is the sign of success, as it appears only once the menu
        // command has been carried out.
        ASSERT_TRUE(rd::PumpUntil([&] { return sys->GetParts().GetCount() == 1; }, 20000));
        driver.get();
        CBauteil* part = sys->GetParts().GetHead();
        EXPECT_EQ(part->GetBeamCount(), 2);
        EXPECT_TRUE(part->HoldsBeam(sys->FindBeam(1)));
        EXPECT_TRUE(part->HoldsBeam(sys->FindBeam(2)));
        // Making the component uses up the collection, so the view has no selection left.
        EXPECT_EQ(view->GetSelection(), nullptr);
        EXPECT_TRUE(doc->IsModified());
    }
    // A hover over the right column shows its tip.
    {
        auto driver = rd::Drive([&, p = rightAt] {
            // Stops 3 pixels short in both directions first, so the final move is a real one even
            // if the pointer was already on the column.
            ASSERT_TRUE(rd::MoveMouse(p.x - 3, p.y - 3));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(rd::MoveMouse(p.x, p.y));
        });
        // PumpProgram is needed in place of the plain pump, or the tooltip would not get the mouse
        // messages. Both the view's own tip state and the visible Qt tip are awaited.
        ASSERT_TRUE(PumpProgram(main->m_hWnd,
                                [&] { return view->GetToolTip().IsTipShown() && QToolTip::isVisible(); }, 10000));
        driver.get();
        // "Balken" has 6 characters, then come 3 blanks and the digit, 10 in all. This alone would
        // also accept a number such as 30; the line break expected in the next check rules that
        // out.
        EXPECT_EQ(view->GetToolTip().GetShownText().Left(10), "Balken   3");
        EXPECT_TRUE(QToolTip::text().startsWith("Balken   3\nStelle x ="));
        rd::Pump(200);
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("structure-data-tip")));
    }
    // The new component has marked the document as modified; the flag is cleared so that closing
    // has nothing to save.
    doc->SetModifiedFlag(FALSE);
    // Closing deletes the document and its view, so doc, view and sys are invalid from here on.
    // The template goes after it, because an open document refers to its template.
    doc->OnCloseDocument();
    // The main frame deletes itself with its window, so there is no delete for it.
    main->DestroyWindow();
    app.m_pMainWnd = nullptr;
    delete tmpl;
    std::filesystem::remove_all(dir);
}

} // namespace
