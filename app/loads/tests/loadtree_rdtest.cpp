// The load tree in a real frame window over a small structure, driven by
// real mouse clicks and keys: a picture activated by its state image, a load
// edited in its dialog by a double click, a load case deleted from the menu;
// the structure view beside it draws the active picture.
#include "app/loads/tests/loadtree_fixture.h"
#include "app/tramoapp.h"
#include "ui/commdlg.h"
#include "ui/tests/realdisplay.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace loadtree;

void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

class LoadTreeRealTest : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        TramoRegisterResources();
        doc = new CTramoDoc;
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
        s.Build(doc->GetSystem());
        frame = new LoadTreeFrame;
        ASSERT_TRUE(frame->Make(doc, CRect(80, 80, 780, 480), WS_OVERLAPPEDWINDOW, true));
        frame->InitialUpdateFrame(doc, FALSE);
        doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, doc->GetSystem());
        frame->other->hints.clear();
        frame->ShowWindow(SW_SHOW);
        doc->SetModifiedFlag(FALSE);
    }
    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();
        delete doc;
        RealDisplayTest::TearDown();
    }

    // Screen point of an item's label (or of its state image) in the tree.
    CPoint ScreenOf(HTREEITEM h, bool stateImage)
    {
        CTreeCtrl& tree = frame->tree->GetTreeCtrl();
        tree.EnsureVisible(h);
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(h, &r, TRUE));
        CPoint p(stateImage ? r.left - 10 : r.left + 6, r.CenterPoint().y);
        tree.ClientToScreen(&p);
        return p;
    }
    bool Got(LPARAM hint, CObject* object)
    {
        bool got = false;
        rd::OnMainThread([&] {
            const auto& h = frame->other->hints;
            got = std::find(h.begin(), h.end(), std::make_pair(hint, object)) != h.end();
        });
        return got;
    }

    CTramoDoc* doc = nullptr;
    Structure s;
    LoadTreeFrame* frame = nullptr;
};

TEST_F(LoadTreeRealTest, ClicksKeysAndTheMenuWorkTheTree)
{
    rd::Watchdog dog(100, "load tree");
    ASSERT_NE(rd::WaitForWindow("Lasten").id, 0u);
    rd::Pump(300);
    CLoadTreeView* view = frame->tree;
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM own = tree.GetChildItem(view->GetPicturesRoot());
    tree.Expand(own, TVE_EXPAND);
    rd::Pump(100);
    HTREEITEM lc = tree.GetChildItem(view->GetLoadCasesRoot());
    const CPoint box = ScreenOf(own, true);
    const CPoint load = ScreenOf(tree.GetChildItem(own), false);
    const CPoint loadCase = ScreenOf(lc, false);
    const std::string boxCaption = AfxGetMessageBoxCaption().GetString();
    const std::string shotActive = rd::ShotPath("load-tree-picture-active");

    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow("Lasten");
        ASSERT_TRUE(rd::FocusWindow(w.id));
        settle();
        // The picture's state image: ticked, and the other view hears of it.
        ASSERT_TRUE(rd::Click(box.x, box.y));
        ASSERT_TRUE(rd::WaitFor([&] { return Got(HINT_PICTURE_ACTIVATED, s.own); }, 5000));
        settle();
        ASSERT_TRUE(rd::SaveScreenshot(shotActive));

        // A double click on the uniform load opens its dialog; Enter takes the typed values.
        ASSERT_TRUE(rd::DoubleClick(load.x, load.y));
        const rd::XWin dlg = rd::WaitForWindow("Gleichlast definieren");
        ASSERT_NE(dlg.id, 0u);
        settle();
        RECT r;
        ASSERT_TRUE(rd::ControlRect("Gleichlast definieren", IDC_DESIGNATION, r));
        ASSERT_TRUE(rd::Click(r.left + 10, (r.top + r.bottom) / 2));
        settle();
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText("Estrich"));
        ASSERT_TRUE(rd::ControlRect("Gleichlast definieren", IDC_VALUE, r));
        ASSERT_TRUE(rd::Click(r.left + 10, (r.top + r.bottom) / 2));
        settle();
        ASSERT_TRUE(rd::PressKey("ctrl+a"));
        ASSERT_TRUE(rd::TypeText("12.5"));
        settle();
        ASSERT_TRUE(rd::SaveWindowShot(dlg.id, rd::ShotPath("load-tree-uniform-dialog")));
        ASSERT_TRUE(rd::PressKey("Return"));
        ASSERT_TRUE(rd::WaitForUnmapped(dlg.id));
        ASSERT_TRUE(rd::WaitFor([&] { return Got(HINT_PICTURE_CHANGED, s.own); }, 5000));

        // The load case's menu, "&Löschen", Yes.
        ASSERT_TRUE(rd::Click(loadCase.x, loadCase.y, 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("load-tree-menu")));
        ASSERT_TRUE(rd::PressKey("l"));
        const rd::XWin ask = rd::WaitForWindow(boxCaption);
        ASSERT_NE(ask.id, 0u);
        settle();
        ASSERT_TRUE(rd::ClickButton(boxCaption, "Ja"));
        ASSERT_TRUE(rd::WaitForUnmapped(ask.id));
        ASSERT_TRUE(rd::WaitFor([&] { return Got(HINT_LOADCASE_DELETED, s.lc); }, 5000));
        settle();
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("load-tree-after")));
    });
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              90000));
    driver.get();

    EXPECT_EQ(view->GetActivePictureItem(), own);
    EXPECT_EQ(view->GetStateImage(own), 2);
    EXPECT_EQ(s.uniform->GetValue(), 12.5);
    EXPECT_EQ(s.uniform->GetName(), "Estrich");
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(own)), "Estrich");
    EXPECT_EQ(doc->GetSystem()->GetLoadCases().GetCount(), 0);
    EXPECT_EQ(tree.GetChildItem(view->GetLoadCasesRoot()), nullptr);
    EXPECT_EQ(doc->GetSystem()->GetLoadPictures().GetCount(), 2) << "the menu was the load case's";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->structure->GetActiveLoadPicture(), s.own) << "the structure view draws the active picture";

    // The tick is drawn: dark pixels inside the state image of the active picture.
    QImage shot(QString::fromStdString(shotActive));
    ASSERT_FALSE(shot.isNull());
    int dark = 0;
    for (int y = box.y - 5; y <= box.y + 5; ++y)
        for (int x = box.x - 5; x <= box.x + 5; ++x)
            if (qGray(shot.pixel(x, y)) < 80)
                ++dark;
    EXPECT_GT(dark, 4) << "no tick at the picture's state image";
}

} // namespace
