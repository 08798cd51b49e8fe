// A first session as a new user would have it, on a real display: in a
// window holding the load tree beside the structure view of template 129 a
// portal frame is drawn with the polygon tool from the context menu (the
// value, base-type and beam dialogs answered), both feet are clamped, a load
// picture with its load case is made in the load tree, 20 kN/m are put on
// the girder, the load case is activated and M shows the moments.
#include "app/beams/basicbeam.h"
#include "app/hints.h"
#include "app/loads/loadids.h"
#include "app/loads/tree/loadtreeview.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "app/view/wgvview.h"
#include "com/client.h"
#include "gdi/dc.h"
#include "model/charts.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/script.h"
#include "ui/tests/realdisplay.h"

#include <QApplication>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

void Settle(int ms = 250) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void TypeInto(const std::string& caption, int id, const std::string& text)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, id, r)) << "control " << id;
    ASSERT_TRUE(rd::Click(r.left + 8, (r.top + r.bottom) / 2));
    Settle(150);
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    // (xdotool would take a leading minus for an option)
    if (!text.empty() && text[0] == '-') {
        ASSERT_TRUE(rd::PressKey("minus"));
        ASSERT_TRUE(rd::TypeText(text.substr(1)));
    } else {
        ASSERT_TRUE(rd::TypeText(text));
    }
}

// The screen rectangle of the item of the open popup (level 0 the first
// menu, 1 the submenu opened last) whose text without '&' is text.
bool PopupItem(const QString& text, int level, RECT& out)
{
    bool found = false;
    rd::OnMainThread([&] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        if (level == 0)
            while (menu->parentWidget() && qobject_cast<QMenu*>(menu->parentWidget()) &&
                   menu->parentWidget()->isVisible())
                menu = qobject_cast<QMenu*>(menu->parentWidget());
        for (QAction* a : menu->actions())
            if (QString(a->text()).remove('&') == text) {
                const QRect g = menu->actionGeometry(a);
                const QPoint tl = menu->mapToGlobal(g.topLeft());
                out = RECT{tl.x(), tl.y(), tl.x() + g.width(), tl.y() + g.height()};
                found = true;
            }
    }, 1000);
    return found;
}

// The value dialog answered with the offsets, then the base-type dialog and
// the beam sheet with OK (the beam keeps its defaults).
void AnswerBeam(const char* dx, const char* dy)
{
    const rd::XWin corr = rd::WaitForWindow("Wertekorrektur");
    ASSERT_NE(corr.id, 0u);
    Settle();
    TypeInto("Wertekorrektur", IDC_CORR_DX, dx);
    TypeInto("Wertekorrektur", IDC_CORR_DY, dy);
    ASSERT_TRUE(rd::ClickControl("Wertekorrektur", IDOK));
    ASSERT_TRUE(rd::WaitForUnmapped(corr.id));
    for (const char* caption : {"Basiseigenschaften festlegen", "Balkeneingenschaften"}) {
        const rd::XWin w = rd::WaitForWindow(caption);
        ASSERT_NE(w.id, 0u) << caption;
        Settle();
        ASSERT_TRUE(rd::ClickButton(caption, "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    }
    Settle();
}

class FirstPortal : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        TramoRegisterResources();
#ifdef QUADRION_LIBRARY
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
#endif
        CBaseTypeSelectDlg::ResetLastChoice();
        app = new CWinApp("tramelo");
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = main;
        main->MoveWindow(20, 20, 1000, 720);
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
        tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTramoDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CWgvView));
        doc = dynamic_cast<CTramoDoc*>(tmpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        POSITION vp = doc->GetFirstViewPosition();
        view = dynamic_cast<CWgvView*>(doc->GetNextView(vp));
        ASSERT_NE(view, nullptr);
        auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        ASSERT_NE(child, nullptr);
        child->MDIMaximize();
        rd::Pump(300);
        // The load tree to the left of the structure view in the same window.
        CRect client;
        child->GetClientRect(&client);
        const int split = 260;
        CCreateContext ctx;
        ctx.m_pCurrentDoc = doc;
        tree = new CLoadTreeView;
        ASSERT_TRUE(tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, split, client.bottom), child,
                                 AFX_IDW_PANE_FIRST + 1, &ctx));
        tree->OnInitialUpdate();
        view->MoveWindow(split, 0, client.Width() - split, client.Height());
        sys = doc->GetSystem();
        doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);
        // 60 px per metre; the model's (0, 0) 100 px above the lower left.
        CRect vc;
        view->GetClientRect(&vc);
        view->SetScale(60.0 * 254.0 / 96.0);
        view->SetOrigin(-120 * 254 / 96, (vc.Height() - 120) * 254 / 96);
        view->Redraw();
        rd::Pump(400);
    }
    void TearDown() override
    {
        if (doc) {
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
        }
        if (main && main->m_hWnd)
            main->DestroyWindow();
        if (app)
            app->m_pMainWnd = nullptr;
        delete tmpl;
        delete app;
        RealDisplayTest::TearDown();
    }
    CPoint Screen(double x, double y) const
    {
        CClientDC dc(view);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetWindowOrg(view->GetOrigin());
        CPoint p(static_cast<int>(std::lround(x * view->GetScale())), static_cast<int>(std::lround(y * view->GetScale())));
        dc.LPtoDP(&p);
        view->ClientToScreen(&p);
        return p;
    }
    CPoint TreeItem(HTREEITEM h, bool stateImage) const
    {
        CTreeCtrl& t = tree->GetTreeCtrl();
        t.EnsureVisible(h);
        CRect r;
        EXPECT_TRUE(t.GetItemRect(h, &r, TRUE));
        CPoint p(stateImage ? r.left - 10 : r.left + 6, r.CenterPoint().y);
        t.ClientToScreen(&p);
        return p;
    }
    // Runs script on the driver thread while the main thread runs the
    // program's messages, until the script and any tool have ended.
    bool Run(std::function<void()> script, int timeoutMs = 90000)
    {
        auto driver = rd::Drive(std::move(script));
        const bool ended = rd::PumpUntil(
            [&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                         view->GetRunningCommand() == 0; },
            timeoutMs);
        driver.get();
        rd::Pump(300);
        return ended;
    }
    CWgvVertex* NodeNear(double x, double y) const
    {
        for (POSITION pos = sys->GetNodeList().GetHeadPosition(); pos;) {
            CWgvVertex* n = sys->GetNodeList().GetNext(pos);
            if (std::hypot(n->GetX() - x, n->GetY() - y) < 0.1)
                return n;
        }
        return nullptr;
    }

    CWinApp* app = nullptr;
    CMDIFrameWnd* main = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CTramoDoc* doc = nullptr;
    CWgvView* view = nullptr;
    CLoadTreeView* tree = nullptr;
    CWgvSystem* sys = nullptr;
};

TEST_F(FirstPortal, DrawnSupportedLoadedAndCalculatedWithTheMouse)
{
    rd::Watchdog dog(280, "portal frame");
    const CPoint empty = Screen(3, 2), foot = Screen(0, 0);

    // 1. The polygon from the context menu: three beams, the ends typed.
    ASSERT_TRUE(Run([&] {
        ASSERT_TRUE(rd::MoveMouse(empty.x + 10, empty.y));
        ASSERT_TRUE(rd::Click(empty.x, empty.y, 3));
        RECT item{};
        ASSERT_TRUE(rd::WaitFor([&] { return PopupItem("Neuen Balken erzeugen", 0, item); }, 10000));
        ASSERT_TRUE(rd::MoveMouse(item.left + 10, (item.top + item.bottom) / 2));
        Settle(100);
        ASSERT_TRUE(rd::MoveMouse(item.left + 20, (item.top + item.bottom) / 2));
        RECT polygon{};
        ASSERT_TRUE(rd::WaitFor([&] { return PopupItem("Polygon", 1, polygon); }, 10000));
        Settle(300);
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("portal-context-menu")));
        ASSERT_TRUE(rd::MoveMouse(polygon.left + 10, (polygon.top + polygon.bottom) / 2));
        ASSERT_TRUE(rd::Click(polygon.left + 16, (polygon.top + polygon.bottom) / 2));
        ASSERT_TRUE(rd::WaitFor([&] { return view->GetRunningCommand() == 32848; }, 10000));
        Settle();
        // The first click on empty ground: a new node, "Ja".
        ASSERT_TRUE(rd::MoveMouse(foot.x + 15, foot.y - 15));
        ASSERT_TRUE(rd::Click(foot.x, foot.y));
        const std::string box = AfxGetMessageBoxCaption().GetString();
        const rd::XWin ask = rd::WaitForWindow(box);
        ASSERT_NE(ask.id, 0u);
        Settle();
        ASSERT_TRUE(rd::ClickButton(box, "Ja"));
        ASSERT_TRUE(rd::WaitForUnmapped(ask.id));
        Settle();
        // Near the corners, corrected to exact offsets.
        const CPoint b = Screen(0.1, 3.9), c = Screen(5.9, 4.1), d = Screen(6.1, 0.1);
        ASSERT_TRUE(rd::MoveMouse(b.x + 20, b.y + 20));
        ASSERT_TRUE(rd::MoveMouse(b.x + 1, b.y));
        Settle();
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("portal-rubber-band")));
        ASSERT_TRUE(rd::Click(b.x, b.y));
        AnswerBeam("0", "4");
        ASSERT_TRUE(rd::MoveMouse(c.x - 20, c.y));
        ASSERT_TRUE(rd::Click(c.x, c.y));
        AnswerBeam("6", "0");
        ASSERT_TRUE(rd::MoveMouse(d.x, d.y - 20));
        ASSERT_TRUE(rd::Click(d.x, d.y));
        AnswerBeam("0", "-4");
        // A right click ends the chain.
        ASSERT_TRUE(rd::Click(empty.x, empty.y, 3));
    }));
    ASSERT_EQ(sys->NoOfBeams(), 3);
    ASSERT_EQ(sys->NoOfKnodes(), 4);
    CWgvVertex* a = sys->GetBeamList().GetHead()->GetStartVertex();
    const double x0 = a->GetX(), y0 = a->GetY();
    CWgvVertex* d = NodeNear(x0 + 6, y0);
    ASSERT_NE(d, nullptr) << "the chain ends 6 m right of its start";
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;) {
        CWgvBalken* beam = sys->GetBeamList().GetNext(pos);
        EXPECT_DOUBLE_EQ(beam->GetA(), 60.0);
        EXPECT_DOUBLE_EQ(beam->GetIy(), 40000.0);
        EXPECT_DOUBLE_EQ(beam->GetE(), 210000.0);
    }
    CWgvBalken* girder = sys->FindBeam(2);
    ASSERT_NE(girder, nullptr);
    EXPECT_NEAR(girder->GetLength(), 6.0, 1e-9);

    // 2. Both feet clamped: the command as the menu sends it, a click on the foot.
    for (CWgvVertex* n : {a, d}) {
        const CPoint p = Screen(n->GetX(), n->GetY());
        AfxPostCommand(view, 32816);
        ASSERT_TRUE(Run([&] {
            ASSERT_TRUE(rd::WaitFor([&] { return view->GetRunningCommand() == 32816; }, 10000));
            Settle();
            ASSERT_TRUE(rd::MoveMouse(p.x + 12, p.y - 12));
            ASSERT_TRUE(rd::Click(p.x, p.y));
        }));
        ASSERT_NE(n->GetSupport(), nullptr);
    }

    // 3. In the load tree: a new picture, active, with a load case of its name.
    ASSERT_TRUE(Run([&] {
        const CPoint root = TreeItem(tree->GetPicturesRoot(), false);
        ASSERT_TRUE(rd::MoveMouse(root.x + 10, root.y));
        ASSERT_TRUE(rd::Click(root.x, root.y, 3));
        Settle(500);
        ASSERT_TRUE(rd::PressKey("b"));
        const char* caption = "Lastbild definieren";
        const rd::XWin w = rd::WaitForWindow(caption);
        ASSERT_NE(w.id, 0u);
        Settle();
        TypeInto(caption, IDC_PICTURE_NAME, "Verkehr");
        // "Lastbild aktivieren" is ticked already.
        ASSERT_TRUE(rd::ClickControl(caption, IDC_ASSIGN_NEW));
        Settle();
        ASSERT_TRUE(rd::SaveWindowShot(w.id, rd::ShotPath("portal-picture-dialog")));
        ASSERT_TRUE(rd::ClickButton(caption, "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    }));
    ASSERT_EQ(sys->GetLoadPictures().GetCount(), 1);
    ASSERT_EQ(sys->GetLoadCases().GetCount(), 1);
    CWgvLoadPicture* picture = sys->GetLoadPictures().GetHead();
    CWgvLoadCase* lc = sys->GetLoadCases().GetHead();
    ASSERT_EQ(view->GetActiveLoadPicture(), picture);

    // 4. 20 kN/m on the girder: the dialog first, then a click on the girder.
    AfxPostCommand(view, 32823);
    const CPoint mid = Screen(x0 + 3, y0 + 4);
    ASSERT_TRUE(Run([&] {
        const rd::XWin w = rd::WaitForWindow("Gleichlast definieren");
        ASSERT_NE(w.id, 0u);
        Settle(400);
        TypeInto("Gleichlast definieren", IDC_VALUE, "20");
        Settle();
        ASSERT_TRUE(rd::PressKey("Return"));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        ASSERT_TRUE(rd::WaitFor([&] { return view->GetRunningCommand() == 32823; }, 10000));
        Settle();
        ASSERT_TRUE(rd::MoveMouse(mid.x + 10, mid.y + 10));
        ASSERT_TRUE(rd::Click(mid.x, mid.y));
    }));
    ASSERT_EQ(picture->GetCount(), 1);
    EXPECT_EQ(picture->GetPlacement(0)->GetBeam(), girder);
    auto* load = dynamic_cast<CWgvGleichlast*>(picture->GetPlacement(0)->GetLoad());
    ASSERT_NE(load, nullptr);
    EXPECT_DOUBLE_EQ(load->GetValue(), 20.0);

    // 5. The load case activated by its state image, 6. M in the structure view.
    ASSERT_TRUE(Run([&] {
        HTREEITEM item = nullptr;
        rd::OnMainThread([&] {
            tree->GetTreeCtrl().Expand(tree->GetLoadCasesRoot(), TVE_EXPAND);
            item = tree->FindItem(lc, tree->GetLoadCasesRoot());
        });
        ASSERT_NE(item, nullptr);
        CPoint box;
        rd::OnMainThread([&] { box = TreeItem(item, true); });
        ASSERT_TRUE(rd::MoveMouse(box.x + 20, box.y));
        ASSERT_TRUE(rd::Click(box.x, box.y));
        ASSERT_TRUE(rd::WaitFor([&] { return view->GetActiveLoadCase() == lc; }, 10000));
        Settle();
        CString title;
        rd::OnMainThread([&] {
            main->GetWindowText(title);
            view->SetFocus();
        });
        const rd::XWin w = rd::WaitForWindow(title.GetString());
        ASSERT_NE(w.id, 0u);
        ASSERT_TRUE(rd::FocusWindow(w.id));
        // A click on empty ground gives the structure view the keyboard.
        const CPoint ground = Screen(x0 + 8, y0 + 1);
        ASSERT_TRUE(rd::MoveMouse(ground.x + 5, ground.y));
        ASSERT_TRUE(rd::Click(ground.x, ground.y));
        Settle();
        ASSERT_TRUE(rd::PressKey("m"));
        ASSERT_TRUE(rd::WaitFor([&] { return view->GetShownCharts().GetCount() == 1; }, 15000));
    }));
    rd::Pump(500);
    const std::string shot = rd::ShotPath("portal-moments");
    ASSERT_TRUE(rd::SaveScreenshot(shot));
    {
        // The diagram's pens are coloured; the frame, its loads and supports are black.
        const QImage img(QString::fromStdString(shot));
        CRect r;
        view->GetWindowRect(&r);
        int coloured = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const QRgb c = img.pixel(x, y);
                coloured += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 120;
            }
        EXPECT_GT(coloured, 500) << "no moment diagram on the screen";
    }

    // The model: three beams, four nodes, two clamped supports, the load.
    EXPECT_EQ(sys->NoOfBeams(), 3);
    EXPECT_EQ(sys->NoOfKnodes(), 4);
    int clamped = 0;
    for (POSITION pos = sys->GetNodeList().GetHeadPosition(); pos;) {
        CWgvDof* s = sys->GetNodeList().GetNext(pos)->GetSupport();
        clamped += s && s->GetKind() == 32816;
    }
    EXPECT_EQ(clamped, 2);
    EXPECT_TRUE(sys->GetBeamLoads().Find(load));

    // Moments at the ends (MNm from the model, here kNm): hogging at the
    // corners, sagging at the clamped feet, with the axial strain of the members.
    CWgvChart* chart = sys->GetChart(lc, "M", TRUE);
    ASSERT_NE(chart, nullptr);
    auto end = [&](int number, bool last) {
        CWgvBalken* beam = sys->FindBeam(number);
        const int n = chart->GetPointCount(beam);
        return 1000.0 * chart->GetY(beam, last ? n - 1 : 0);
    };
    const double footA = end(1, false), cornerB = end(1, true);
    const double girderB = end(2, false), girderC = end(2, true);
    const double cornerC = end(3, false), footD = end(3, true);
    RecordProperty("moments", ::testing::PrintToString(std::vector<double>{footA, cornerB, girderB, girderC, cornerC, footD}));
    EXPECT_NEAR(cornerB, -44.69, 44.69e-3);
    EXPECT_NEAR(girderB, -44.69, 44.69e-3);
    EXPECT_NEAR(girderC, -44.69, 44.69e-3);
    EXPECT_NEAR(cornerC, -44.69, 44.69e-3);
    EXPECT_NEAR(footA, 21.72, 21.72e-3);
    EXPECT_NEAR(footD, 21.72, 21.72e-3);
}

} // namespace
