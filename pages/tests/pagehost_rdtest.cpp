// A small host of the page library on a real display: the application
// object, the page frame and a page document template open a two-page
// ".qvd"; an object is dragged with the mouse, Page Down and the zoom
// button are used, and the print preview shows both pages.
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/pageframe.h"
#include "pages/pageview.h"

#include "ui/script.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QPoint>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using PageHostOnScreen = RealDisplayTest;

std::string WriteTwoPages()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tramelo_host_" + std::to_string(getpid()) + ".qvd")).string();
    CPageDoc src;
    for (int page = 0; page < 2; ++page) {
        if (page)
            src.InsertPage(TRUE);
        auto* obj = new COutputObject;
        CRect r(0, 0, 600, -400);
        obj->Move(r);
        src.AddObject(obj);
    }
    src.StoreQvd(path.c_str());
    return path;
}

rd::XWin FindWindowStarting(const std::string& prefix)
{
    rd::XWin found;
    rd::PumpUntil([&] {
        for (const rd::XWin& w : rd::ProgramWindows())
            if (w.title.rfind(prefix, 0) == 0)
                found = w;
        return found.id != 0;
    });
    return found;
}

TEST_F(PageHostOnScreen, DragPageDownZoomAndPreview)
{
    rd::Watchdog dog(110, "page host");
    const std::string qvd = WriteTwoPages();

    CQvApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* templ = new CMultiDocTemplate(0, RUNTIME_CLASS(CPageDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPageView));
    app.AddDocTemplate(templ);
    auto* frame = new CPageFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Seitenausgabe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 830, 730)));
    app.m_pMainWnd = frame;
    auto* doc = dynamic_cast<CPageDoc*>(templ->OpenDocumentFile(qvd.c_str()));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetPages().GetCount(), 2);
    POSITION vp = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CPageView*>(doc->GetNextView(vp));
    ASSERT_NE(view, nullptr);
    if (CMDIChildWnd* child = frame->MDIGetActive())
        child->MDIMaximize();
    const rd::XWin win = FindWindowStarting("Seitenausgabe");
    ASSERT_NE(win.id, 0u);
    rd::Pump(300);
    view->SetFocus();
    rd::Pump(100);

    COutputObject* obj = static_cast<COutputObject*>(doc->GetActPage()->GetObjects().GetHead());
    const CRect before = obj->GetBoundingRect(1.0);
    CRect onScreen = before;
    view->DocToClient(onScreen);
    view->ClientToScreen(&onScreen);
    const CPoint grab = onScreen.CenterPoint();
    const double dragFactor = view->GetFaktor();

    // The zoom button's place on the screen.
    QPoint zoom;
    {
        auto* tb = frame->GetToolBar().GetQWidget()->findChild<QToolBar*>("bar");
        ASSERT_NE(tb, nullptr);
        const int index = frame->GetToolBar().CommandToIndex(ID_PAGEVIEW_ZOOM_IN);
        ASSERT_GE(index, 0);
        QWidget* button = tb->widgetForAction(tb->actions().at(index));
        ASSERT_NE(button, nullptr);
        zoom = button->mapToGlobal(button->rect().center());
    }
    rd::Pump(100);
    frame->UpdateControlBars();

    std::string zoomedShot, previewShot;
    auto driver = rd::Drive([&] {
        ASSERT_TRUE(rd::Drag(grab.x, grab.y, grab.x + 40, grab.y + 30));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(rd::PressKey("Next"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(rd::OnMainThread([&] { frame->UpdateControlBars(); }));
        ASSERT_TRUE(rd::Click(zoom.x(), zoom.y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        zoomedShot = rd::ShotPath("pagehost-page2-zoomed");
        ASSERT_TRUE(rd::SaveWindowShot(win.id, zoomedShot));
        ASSERT_TRUE(rd::OnMainThread([&] { view->PostMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); }));
        const rd::XWin preview = rd::WaitForWindow("Seitenansicht", 15000);
        ASSERT_NE(preview.id, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        previewShot = rd::ShotPath("pagehost-preview");
        ASSERT_TRUE(rd::SaveWindowShot(preview.id, previewShot));
        ASSERT_TRUE(rd::CloseBox(preview.id));
        ASSERT_TRUE(rd::WaitForUnmapped(preview.id));
    });
    EXPECT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              90000));
    driver.get();
    rd::Pump(200);

    // The drag moved the object by the pixels at the factor of the drag.
    const CRect after = obj->GetBoundingRect(1.0);
    EXPECT_NEAR(after.left - before.left, 40 / dragFactor * 254.0 / 96.0, 3.0 / dragFactor * 254.0 / 96.0);
    EXPECT_NEAR(after.top - before.top, -30 / dragFactor * 254.0 / 96.0, 3.0 / dragFactor * 254.0 / 96.0);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_NE(doc->GetActPage(), nullptr);
    EXPECT_EQ(doc->GetActPage()->GetPageNr(), 2);
    EXPECT_NEAR(view->GetScreenFaktor(), 1.1, 1e-9);
    EXPECT_EQ(AfxScript().previewPageCounts, std::vector<int>{2});

    doc->SetModifiedFlag(FALSE);
    frame->DestroyWindow();
    std::filesystem::remove(qvd);
}

} // namespace
