// A small host of the page library on a real display: the application
// object, the page frame and a page document template open a two-page
// ".qvd"; an object is dragged with the mouse, Page Down and the zoom
// button are used, and the print preview shows both pages.
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/pageframe.h"
#include "pages/pageview.h"
#include "pages/tests/pagehost.h"

#include "ui/script.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using PageHostOnScreen = RealDisplayTest;

// Builds the document in memory and stores it in the temporary folder. The process id in the name
// keeps two runs at the same time from sharing a file, and the caller removes the file.
std::string WriteTwoPages()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tramelo_host_" + std::to_string(getpid()) + ".qvd")).string();
    CPageDoc src;
    for (int page = 0; page < 2; ++page) {
        // The second round alone inserts a page. The first AddObject brings page one with it,
        // which is why the test can later count two pages and not one.
        if (page)
            src.InsertPage(TRUE);
        auto* obj = new COutputObject;
        // Page coordinates grow upwards, so a rectangle that hangs 400 units down from its top has
        // a bottom of -400.
        CRect r(0, 0, 600, -400);
        obj->Move(r);
        src.AddObject(obj);
    }
    src.StoreQvd(path.c_str());
    return path;
}

// Keeps the main thread's events running while it waits, so the window can appear at all. If the
// wait ends without a match, the returned window has the id 0, which callers must test.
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

// Qt marks the access key of a text with '&'. "&Datei" becomes "Datei", so callers can give the
// text as it is shown.
QString Plain(QString text) { return text.remove('&'); }

// Opens a menu of the menu bar and clicks one of its entries, by their
// texts, with the mouse (from the driver thread).
bool ClickMenu(const QString& menu, const QString& entry)
{
    // A default QPoint is null and stands for "not found" here and for the entry below.
    QPoint at;
    // Widgets may be touched on the GUI thread alone, so the lookup is handed over there and just
    // the screen position comes back to the driver thread.
    rd::OnMainThread([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (QMenuBar* bar : top->findChildren<QMenuBar*>())
                    for (QAction* a : bar->actions())
                        if (bar->isVisible() && Plain(a->text()) == menu)
                            at = bar->mapToGlobal(bar->actionGeometry(a).center());
    });
    if (at.isNull() || !rd::Click(at.x(), at.y()))
        return false;
    QPoint item;
    // The popup exists some time after the click, once the main thread has handled it, so the
    // entry is looked for repeatedly.
    const bool found = rd::WaitFor([&] {
        rd::OnMainThread([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* popup = qobject_cast<QMenu*>(top); popup && popup->isVisible())
                    for (QAction* a : popup->actions())
                        if (Plain(a->text()) == entry)
                            item = popup->mapToGlobal(popup->actionGeometry(a).center());
        });
        return !item.isNull();
    }, 5000, 100);
    return found && rd::Click(item.x(), item.y());
}

TEST_F(PageHostOnScreen, DragPageDownZoomAndPreview)
{
    rd::Watchdog dog(110, "page host");
    const std::string qvd = WriteTwoPages();

    CPageHostApp app;
    ASSERT_TRUE(app.InitInstance());
    CPageFrame* frame = app.m_pFrame;
    auto* doc = dynamic_cast<CPageDoc*>(app.OpenOrNew(qvd.c_str()));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetPages().GetCount(), 2);
    POSITION vp = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CPageView*>(doc->GetNextView(vp));
    ASSERT_NE(view, nullptr);
    const rd::XWin win = FindWindowStarting("Seitenausgabe");
    ASSERT_NE(win.id, 0u);
    rd::Pump(300);
    // The Page Down key pressed later goes to the widget with the focus, so the view must have it
    // before the driver starts.
    view->SetFocus();
    rd::Pump(100);

    COutputObject* obj = static_cast<COutputObject*>(doc->GetActPage()->GetObjects().GetHead());
    // The rectangle goes from page units to client pixels and then to screen pixels, because the
    // simulated mouse works in screen coordinates. The unscaled copy stays for the comparison at
    // the end.
    const CRect before = obj->GetBoundingRect(1.0);
    CRect onScreen = before;
    view->DocToClient(onScreen);
    view->ClientToScreen(&onScreen);
    const CPoint grab = onScreen.CenterPoint();
    // Kept now because the zoom button changes the factor later, while the expected distance
    // depends on the factor during the drag.
    const double dragFactor = view->GetFaktor();

    // The zoom button's place on the screen.
    QPoint zoom;
    {
        auto* tb = frame->GetToolBar().GetQWidget()->findChild<QToolBar*>("bar");
        ASSERT_NE(tb, nullptr);
        // The command's index in the tool bar is also the index of its Qt action, which leads to
        // the button widget.
        const int index = frame->GetToolBar().CommandToIndex(ID_PAGEVIEW_ZOOM_IN);
        ASSERT_GE(index, 0);
        QWidget* button = tb->widgetForAction(tb->actions().at(index));
        ASSERT_NE(button, nullptr);
        zoom = button->mapToGlobal(button->rect().center());
    }
    rd::Pump(100);
    frame->UpdateControlBars();

    std::string zoomedShot, previewShot;
    // The input comes from a second thread because this one must go on dispatching events. An
    // ASSERT inside the lambda leaves just the lambda; the test itself goes on to the wait below.
    auto driver = rd::Drive([&] {
        ASSERT_TRUE(rd::Drag(grab.x, grab.y, grab.x + 40, grab.y + 30));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // "Next" is the X name of the Page Down key.
        ASSERT_TRUE(rd::PressKey("Next"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The buttons' state is brought up to date after the page change, before the zoom button
        // is clicked.
        ASSERT_TRUE(rd::OnMainThread([&] { frame->UpdateControlBars(); }));
        ASSERT_TRUE(rd::Click(zoom.x(), zoom.y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        zoomedShot = rd::ShotPath("pagehost-page2-zoomed");
        ASSERT_TRUE(rd::SaveWindowShot(win.id, zoomedShot));
        ASSERT_TRUE(ClickMenu("Datei", "Seitenansicht"));
        const rd::XWin preview = rd::WaitForWindow("Seitenansicht", 15000);
        ASSERT_NE(preview.id, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        previewShot = rd::ShotPath("pagehost-preview");
        ASSERT_TRUE(rd::SaveWindowShot(preview.id, previewShot));
        ASSERT_TRUE(rd::CloseBox(preview.id));
        // The driver ends when the preview has gone, so the checks below do not run with it still
        // open.
        ASSERT_TRUE(rd::WaitForUnmapped(preview.id));
    });
    // A wait of zero seconds just asks whether the driver is done. Blocking on the future here
    // would stop the event handling the driver depends on.
    EXPECT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              90000));
    driver.get();
    rd::Pump(200);

    // The drag moved the object by the pixels at the factor of the drag.
    const CRect after = obj->GetBoundingRect(1.0);
    // Screen pixels at 96 per inch become tenths of a millimetre: at factor 1, 40 pixels are 40 *
    // 254 / 96 = 105.8 units. The tolerance is three pixels, 7.9 units at that factor.
    EXPECT_NEAR(after.left - before.left, 40 / dragFactor * 254.0 / 96.0, 3.0 / dragFactor * 254.0 / 96.0);
    // The sign turns because the screen counts downwards and the page upwards: 30 pixels down are
    // -79.4 units at factor 1.
    EXPECT_NEAR(after.top - before.top, -30 / dragFactor * 254.0 / 96.0, 3.0 / dragFactor * 254.0 / 96.0);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_NE(doc->GetActPage(), nullptr);
    EXPECT_EQ(doc->GetActPage()->GetPageNr(), 2);
    // One zoom step adds 0.1 to the starting factor of 1.0.
    EXPECT_NEAR(view->GetScreenFaktor(), 1.1, 1e-9);
    EXPECT_EQ(AfxScript().previewPageCounts, std::vector<int>{2});

    // The drag has modified the document; with the flag cleared, closing the frame has no reason
    // to ask about saving.
    doc->SetModifiedFlag(FALSE);
    frame->DestroyWindow();
    std::filesystem::remove(qvd);
}

// Returns what the command writes to its standard output. A failed popen gives an empty string,
// and the exit status is not looked at.
std::string RunCommand(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(PageHostOnScreen, PrintingThroughTheDialogWritesAPdf)
{
    rd::Watchdog dog(90, "print dialog");
    const std::string qvd = WriteTwoPages();
    // Cuts the four characters of ".qvd" and puts ".pdf" in their place.
    const std::string pdf = qvd.substr(0, qvd.size() - 4) + ".pdf";
    // A file left from an earlier run would make the existence check below pass without any
    // printing.
    std::filesystem::remove(pdf);

    CPageHostApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* doc = dynamic_cast<CPageDoc*>(app.OpenOrNew(qvd.c_str()));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetFirstViewPosition(), nullptr);
    ASSERT_NE(FindWindowStarting("Seitenausgabe").id, 0u);
    rd::Pump(200);

    auto driver = rd::Drive([&] {
        ASSERT_TRUE(ClickMenu("Datei", "Drucken..."));
        const rd::XWin dlg = rd::WaitForWindow("Drucken", 15000);
        ASSERT_NE(dlg.id, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        QPoint field;
        ASSERT_TRUE(rd::OnMainThread([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowTitle() == QStringLiteral("Drucken"))
                    if (auto* edit = top->findChild<QLineEdit*>(QStringLiteral("filename")))
                        field = edit->mapToGlobal(edit->rect().center());
        }));
        ASSERT_FALSE(field.isNull());
        ASSERT_TRUE(rd::Click(field.x(), field.y()));
        // Selects the suggested name, so that the typed path replaces it instead of being added to
        // it.
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText(pdf));
        rd::SaveWindowShot(dlg.id, rd::ShotPath("pagehost-print-dialog"));
        ASSERT_TRUE(rd::ClickButton("Drucken", "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(dlg.id));
    });
    EXPECT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              60000));
    driver.get();
    rd::Pump(200);

    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The match includes the padding pdfinfo puts between label and number, so the spaces in the
    // text matter.
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").find("Pages:           2"), std::string::npos);
    const std::string text = RunCommand("pdftotext '" + pdf + "' -");
    // npos is the largest size_t: a missing "Seite 2" would still pass the order check, so both
    // positions are tested against npos first.
    const size_t one = text.find("Seite 1"), two = text.find("Seite 2");
    EXPECT_NE(one, std::string::npos);
    EXPECT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    app.m_pFrame->DestroyWindow();
    std::filesystem::remove(qvd);
    std::filesystem::remove(pdf);
}

} // namespace
