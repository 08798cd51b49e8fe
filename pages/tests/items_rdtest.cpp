// A picture on a page dragged with the real mouse inside the page view:
// Qt's drag carries the item, the view's own drop moves it, nothing is added.
#include "../../platform/ui/tests/realdisplay.h"

#include "pages/outputobject.h"
#include "pages/pagedoc.h"
#include "pages/pageview.h"
#include "pages/rectitem.h"

#include <QBuffer>
#include <QImage>

#include <thread>

namespace {

using ItemsOnScreen = RealDisplayTest;

TEST_F(ItemsOnScreen, APictureDraggedWithTheMouseMovesInsideTheView)
{
    rd::Watchdog dog(90, "item drag");
    CPageDoc doc;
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
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        rd::SaveWindowShot(win.id, rd::ShotPath("item-dragged"));
    });
    EXPECT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              30000));
    driver.get();

    // Where the top-left went: the drop point less the cursor's offset inside the item.
    CPoint expected(to.x - (from.x - r.left), to.y - (from.y - r.top));
    view->ClientToDoc(expected);
    int items = 0;
    for (POSITION pos = doc.GetStartPosition(); pos;)
        items += doc.GetNextItem(pos) != nullptr;
    EXPECT_EQ(items, 1) << "moved, not copied";
    EXPECT_NEAR(item->GetPos().x, expected.x, 3);
    EXPECT_NEAR(item->GetPos().y, expected.y, 3);
    EXPECT_TRUE(doc.IsModified());
    view->DestroyWindow();
    host.DestroyWindow();
}

} // namespace
