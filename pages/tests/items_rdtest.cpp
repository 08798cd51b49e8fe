// A picture on a page dragged with the real mouse inside the page view:
// Qt's drag carries the item, the view's own drop moves it, nothing is added.
#include "../../platform/ui/tests/realdisplay.h"

#include "pages/outputobject.h"
#include "pages/pagedoc.h"
#include "pages/pageview.h"
#include "pages/rectitem.h"
#include "pages/tests/pagehost.h"

#include <QUrl>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <QBuffer>
#include <QImage>

#include <thread>

namespace {

using ItemsOnScreen = RealDisplayTest;

// The mouse input comes from a second thread while this one pumps messages. Both are needed at
// once: the view handles the press, the moves and the drop inside the message loop.
TEST_F(ItemsOnScreen, APictureDraggedWithTheMouseMovesInsideTheView)
{
    rd::Watchdog dog(90, "item drag");
    CPageDoc doc;
    // This object lies far from the page's top-left corner, where the picture is pasted, so the
    // press meets the picture and not the object.
    auto* obj = new COutputObject;
    CRect far(1500, -2000, 1600, -2100);
    obj->Move(far);
    doc.AddObject(obj);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Seiten", WS_POPUP | WS_VISIBLE, 80, 80, 500, 400, nullptr, nullptr));
    auto* view = static_cast<CPageView*>(RUNTIME_CLASS(CPageView)->CreateObject());
    doc.AddView(view);
    ASSERT_TRUE(view->Create(nullptr, "Seite", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &host,
                             AFX_IDW_PANE_FIRST));
    // Called by hand, since no frame or document template creates this view and would do it.
    view->OnInitialUpdate();

    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    COleDataSource source;
    source.CacheData(AfxPictureClipboardFormat(), std::vector<BYTE>(png.begin(), png.end()));
    COleDataObject data;
    data.Attach(source);
    CRectItem* item = static_cast<CPageItemView*>(view)->DoPasteItem(FALSE, &data, nullptr, 0);
    ASSERT_NE(item, nullptr);
    view->RedrawWindow();

    // The host is a popup without border or caption and the view fills it from 0, 0. A client
    // point of the view plus win.x and win.y is therefore a screen point.
    rd::XWin win;
    ASSERT_TRUE(rd::PumpUntil([&] {
        for (const rd::XWin& w : rd::ProgramWindows())
            if (w.title == "Seiten")
                win = w;
        return win.id != 0;
    }));
    rd::Pump(200);
    CRect r = item->GetRect();
    view->DocToClient(r);
    const CPoint from = r.CenterPoint();
    const CPoint to(from.x + 150, from.y + 90);

    auto driver = rd::Drive([&] {
        ASSERT_TRUE(rd::Drag(win.x + from.x, win.y + from.y, win.x + to.x, win.y + to.y, 1, 12));
        // Gives the main thread time to take the drop and repaint before the shot.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        rd::SaveWindowShot(win.id, rd::ShotPath("item-dragged"));
    });
    // A wait of zero seconds merely asks whether the driver is done. Calling get() at once would
    // block this thread, and the window could not answer the input.
    EXPECT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              30000));
    driver.get();

    // Where the top-left went: the drop point less the cursor's offset inside the item.
    CPoint expected(to.x - (from.x - r.left), to.y - (from.y - r.top));
    // The sums reduce to the old client corner plus 150 and 90. ClientToDoc turns that into page
    // units, the ones GetPos uses.
    view->ClientToDoc(expected);
    int items = 0;
    for (POSITION pos = doc.GetStartPosition(); pos;)
        items += doc.GetNextItem(pos) != nullptr;
    EXPECT_EQ(items, 1) << "moved, not copied";
    // Three units of slack absorb the rounding between pixels and page units.
    EXPECT_NEAR(item->GetPos().x, expected.x, 3);
    EXPECT_NEAR(item->GetPos().y, expected.y, 3);
    EXPECT_TRUE(doc.IsModified());
    view->DestroyWindow();
    host.DestroyWindow();
}

// The host as a user meets it: a page, "Objekt einfügen" with a linked file
// chosen by real input, and a double click on the item with the real mouse.
TEST_F(ItemsOnScreen, ALinkedFileInsertedInTheHostOpensOnADoubleClick)
{
    rd::Watchdog dog(100, "linked item in the host");
    // The process id keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tramelo-rd-items-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string qvd = (dir / "eine-seite.qvd").string();
    {
        CPageDoc src;
        auto* obj = new COutputObject;
        CRect r(1000, -1000, 1400, -1400);
        obj->Move(r);
        src.AddObject(obj);
        src.StoreQvd(qvd.c_str());
    }
    const std::string linked = (dir / "plan.txt").string();
    std::ofstream(linked) << "Plan";
    std::vector<CString> opened;
    // Records the address and reports success, so the double click starts no real program.
    AfxSetUrlOpener([&](const CString& url) {
        opened.push_back(url);
        return TRUE;
    });

    CPageHostApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* doc = dynamic_cast<CPageDoc*>(app.OpenOrNew(qvd.c_str()));
    ASSERT_NE(doc, nullptr);
    POSITION vp = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CPageView*>(doc->GetNextView(vp));
    ASSERT_NE(view, nullptr);
    rd::XWin win;
    ASSERT_TRUE(rd::PumpUntil([&] {
        for (const rd::XWin& w : rd::ProgramWindows())
            if (w.title.rfind("Seitenausgabe", 0) == 0)
                win = w;
        return win.id != 0;
    }));
    rd::Pump(300);

    const std::string caption = "Objekt einfügen";
    auto dialog = rd::Drive([&] {
        // Posted, not sent: the command runs a modal dialog, and a sent message would not return
        // to this thread until that dialog had closed.
        ASSERT_TRUE(rd::OnMainThread([&] { view->PostMessage(WM_COMMAND, ID_OLE_INSERT_NEW, 0); }));
        const rd::XWin dlg = rd::WaitForWindow(caption);
        ASSERT_NE(dlg.id, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(rd::ClickControl(caption, AFX_IDC_IO_CREATEFROMFILE));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        RECT box;
        ASSERT_TRUE(rd::ControlRect(caption, AFX_IDC_IO_FILE, box));
        // A click near the left end, at half height, gives the field the focus. TypeText sends
        // real keys, which go to whatever holds it.
        ASSERT_TRUE(rd::Click(box.left + 8, (box.top + box.bottom) / 2));
        ASSERT_TRUE(rd::TypeText(linked));
        ASSERT_TRUE(rd::ClickControl(caption, AFX_IDC_IO_LINK));
        ASSERT_TRUE(rd::ClickControl(caption, IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(dlg.id));
    });
    EXPECT_TRUE(rd::PumpUntil([&] { return dialog.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              30000));
    dialog.get();
    rd::Pump(200);
    ASSERT_EQ(doc->GetItemCount(), 1);
    POSITION ip = doc->GetStartPosition();
    auto* item = dynamic_cast<CRectItem*>(doc->GetNextItem(ip));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), OT_LINK);
    EXPECT_EQ(view->GetSelectedItem(), item);
    // The insertion left the item selected. Clearing that makes the later check prove that the
    // double click's first press selects it.
    view->SetSelection(static_cast<CRectItem*>(nullptr), FALSE);
    view->RedrawWindow();
    rd::Pump(200);

    // From page units to client pixels to screen pixels, because the real mouse is aimed in screen
    // coordinates.
    CRect r = item->GetRect();
    view->DocToClient(r);
    view->ClientToScreen(&r);
    const CPoint at = r.CenterPoint();
    auto clicks = rd::Drive([&] {
        ASSERT_TRUE(rd::DoubleClick(at.x, at.y));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        rd::SaveWindowShot(win.id, rd::ShotPath("host-linked-item"));
    });
    EXPECT_TRUE(rd::PumpUntil([&] { return clicks.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              30000));
    clicks.get();
    rd::Pump(200);
    EXPECT_EQ(view->GetSelectedItem(), item) << "the first press selects it";
    ASSERT_EQ(opened.size(), 1u) << "the double click opens it";
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(linked)).toString().toUtf8().constData());
    EXPECT_EQ(doc->GetItemCount(), 1) << "a click is no drag";

    // The opener refers to the local vector `opened`, so it must be gone before the test returns.
    AfxSetUrlOpener(nullptr);
    doc->SetModifiedFlag(FALSE);
    app.m_pFrame->DestroyWindow();
    // With an error code, a failed removal does not throw at the end of the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
