// Window pieces on a real display, driven by real X input: scroll bars of a
// scroll view, MDI children moved, sized, closed, cascaded and tiled,
// nested splitters dragged, the value grid's current cell, block and editing,
// docked bars sized, a hosted control clicked.
#include "realdisplay.h"

#include "testcontrol.h"

#include "ui/app.h"
#include "ui/ctrlbar.h"
#include "ui/docview.h"
#include "ui/frame.h"
#include "ui/grid.h"
#include "ui/dialog.h"
#include "ui/olectl.h"
#include "ui/resources.h"

#include "com/client.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <vector>

namespace {

// p is a copy, converted in place from client to screen coordinates, which the mouse functions of
// rd and the pixel checks work in.
CPoint screenOf(CWnd* w, CPoint p)
{
    w->ClientToScreen(&p);
    return p;
}

// The window's rectangle in its parent's client coordinates. The window must have a parent; for an
// MDI child that is the MDI client, not the main frame.
CRect inParent(CWnd* w)
{
    CRect r;
    w->GetWindowRect(&r);
    w->GetParent()->ScreenToClient(&r);
    return r;
}

// The point is in screen coordinates, as the shot shows the whole display. The mask drops alpha
// and leaves 0xRRGGBB, with red and blue the other way round from a COLORREF: RGB(0, 0, 200) reads
// as 0x0000C8.
QRgb shotPixel(const QImage& img, CPoint p) { return img.pixel(p.x, p.y) & 0xFFFFFF; }

// ---- scroll bars

class StripeView : public CScrollView {
    // The frame creates the view from its RUNTIME_CLASS, which needs the dynamic creation support
    // declared here.
    DECLARE_DYNCREATE(StripeView)
public:
    int hscrolls = 0, vscrolls = 0;
    void OnDraw(CDC* pDC) override
    {
        // Bands 100 pixels apart down the whole page.
        for (int y = 0; y < 2000; y += 100) {
            // Each band is 50 high in a step of 100, so blue and background alternate evenly and a
            // pixel's colour tells how far the page is scrolled.
            CRect band(0, y, 2000, y + 50);
            pDC->FillSolidRect(&band, RGB(0, 0, 200));
        }
    }
    // Counts the notification and passes it on. The base class does the scrolling, so without that
    // call the position would not change.
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override
    {
        ++hscrolls;
        CScrollView::OnHScroll(code, pos, bar);
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override
    {
        ++vscrolls;
        CScrollView::OnVScroll(code, pos, bar);
    }
};
IMPLEMENT_DYNCREATE(StripeView, CScrollView)

using ScrollBarRealTest = RealDisplayTest;

TEST_F(ScrollBarRealTest, ArrowsPagesAndTheThumbScrollTheView)
{
    rd::Watchdog dog(60, "scroll bars");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Rollen", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 340)));
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(StripeView);
    auto* view = static_cast<StripeView*>(frame->CreateView(&ctx));
    ASSERT_NE(view, nullptr);
    frame->RecalcLayout();
    // Page 2000, page step 200, line step 10: the positions expected below follow from these.
    view->SetScrollSizes(MM_TEXT, CSize(2000, 2000), CSize(200, 200), CSize(10, 10));
    frame->ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Rollen").id, 0u);
    rd::Pump(200);
    CRect c;
    view->GetClientRect(&c);
    // The rectangle given to Create is 400 by 300 and becomes the client area without the frame's
    // decorations. Each scroll bar takes 17 pixels of it, leaving 383 by 283.
    ASSERT_EQ(c, CRect(0, 0, 400 - 17, 300 - 17));

    // The lower arrow of the vertical bar: one line.
    CPoint down = screenOf(view, CPoint(c.right + 8, c.bottom - 8));
    ASSERT_TRUE(rd::Click(down.x, down.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return view->GetScrollPosition().y == 10; }));
    // Below the thumb: one page.
    CPoint below = screenOf(view, CPoint(c.right + 8, c.bottom - 40));
    ASSERT_TRUE(rd::Click(below.x, below.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return view->GetScrollPosition().y == 210; }));
    // The horizontal thumb dragged to the right end.
    SCROLLINFO si;
    view->GetScrollInfo(SB_HORZ, &si);
    // At position 0 the thumb starts right after the 17 pixel arrow, so 10 further on is inside
    // it.
    CPoint thumb = screenOf(view, CPoint(17 + 10, c.bottom + 8));
    // The drop point lies 40 pixels past the view's edge, so the thumb runs against its stop. The
    // position ends at the maximum, 2000 - 383 = 1617, whatever the exact drag distance.
    CPoint end = screenOf(view, CPoint(c.right + 40, c.bottom + 8));
    ASSERT_TRUE(rd::Drag(thumb.x, thumb.y, end.x, end.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return view->GetScrollPosition().x == 2000 - c.Width(); }));
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 2000 - c.Width());
    EXPECT_GE(view->hscrolls, 2) << "thumb track and thumb position";

    // The position changes before the picture does; pumping lets the repaint reach the display
    // before the shot is taken.
    rd::Pump(200);
    const std::string shot = rd::ShotPath("scroll-view");
    ASSERT_TRUE(rd::SaveScreenshot(shot));
    QImage img(QString::fromStdString(shot));
    ASSERT_FALSE(img.isNull());
    // Scrolled down by 210: the band at 200..250 now starts at -10, so rows 0..39 are blue, 40..89 white.
    EXPECT_EQ(shotPixel(img, screenOf(view, CPoint(50, 20))), 0x0000C8u);
    EXPECT_EQ(shotPixel(img, screenOf(view, CPoint(50, 60))), 0xFFFFFFu);
    frame->DestroyWindow();
    EXPECT_TRUE(rd::WaitForNoProgramWindow());
}

// ---- MDI

class ColourDoc : public CDocument {
    DECLARE_DYNCREATE(ColourDoc)
};
IMPLEMENT_DYNCREATE(ColourDoc, CDocument)

class ColourView : public CView {
    DECLARE_DYNCREATE(ColourView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, RGB(255, 255, 210));
        // Each child draws its document's title, so the screenshots show which child is which.
        pDC->TextOut(4, 4, GetDocument()->GetTitle());
    }
};
IMPLEMENT_DYNCREATE(ColourView, CView)

class MdiRealTest : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        // Built once and kept for the whole run, because its address is registered and must stay
        // valid after a single test's fixture is gone.
        static CResourceModule mod = [] {
            CResourceModule m;
            m.name = "mdi-real";
            m.strings[128] = "Tramelo";
            // The fields are separated by line breaks. The second one names new documents, which
            // gives the titles System1 to System3 that the tests look for.
            m.strings[129] = "\nSystem\nSystem\n\n\n\n";
            // Both menus below share this popup. Its three commands come before the list of
            // children, and the window menu test counts on that number.
            auto window = rc::Popup("&Fenster", {rc::MenuItem("Ü&berlappend", ID_WINDOW_CASCADE),
                                                 rc::MenuItem("&Nebeneinander", ID_WINDOW_TILE_VERT),
                                                 rc::MenuItem("&Symbole anordnen", ID_WINDOW_ARRANGE)});
            m.menus[128] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Neu", ID_FILE_NEW)}), window});
            m.menus[129] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Neu", ID_FILE_NEW)}), window});
            return m;
        }();
        AfxRegisterResourceModule(&mod);
        app = std::make_unique<CWinApp>("MdiReal");
        // Id 129 ties the template to the string and menu above. The three classes are created
        // together for each document: the document, its child frame and the view inside.
        tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(ColourDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(ColourView));
        app->AddDocTemplate(tmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(128));
        main->MoveWindow(20, 40, 700, 500);
        main->ShowWindow(SW_SHOW);
        // The application needs to know its main window, and TearDown reaches the frame through
        // this pointer.
        app->m_pMainWnd = main;
        // A null path opens a new, untitled document in a child of its own. The third one opened
        // ends up active, so its name is in the title waited for next.
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
        ASSERT_NE(rd::WaitForWindow("Tramelo - System3").id, 0u);
        rd::Pump(200);
    }
    // Documents are closed while the application and frame still exist, then the frame goes, then
    // the application. The main window pointer is tested because it may be null by then.
    void TearDown() override
    {
        app->CloseAllDocuments(TRUE);
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        RealDisplayTest::TearDown();
    }
    // A point of the active child's caption or frame, on the screen.
    CPoint captionPoint(CMDIChildWnd* c, int dx)
    {
        CRect fr = AfxMdiFrameRect(inParent(c));
        return screenOf(main->GetMDIClient(), CPoint(fr.left + dx, fr.top + AFX_MDI_BORDER + AFX_MDI_CAPTION / 2));
    }
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
};

TEST_F(MdiRealTest, ChildrenMoveAndSizeByTheirCaptionAndBorderAndCloseByTheirCloseBox)
{
    rd::Watchdog dog(90, "MDI children");
    CMDIChildWnd* active = main->MDIGetActive();
    ASSERT_NE(active, nullptr);
    CRect before = inParent(active);
    CPoint grab = captionPoint(active, 60);
    ASSERT_TRUE(rd::Drag(grab.x, grab.y, grab.x + 70, grab.y + 30));
    // The child must follow the mouse by exactly the dragged distance. The size check after it
    // shows that the caption was gripped and not the border.
    ASSERT_TRUE(rd::PumpUntil([&] { return inParent(active).TopLeft() == before.TopLeft() + CPoint(70, 30); }));
    EXPECT_EQ(inParent(active).Size(), before.Size());

    // The bottom-right corner of the frame.
    CRect moved = inParent(active);
    // The border lies outside the child's rectangle, so its width is added. Going back 2 pixels
    // puts the point inside the border, near enough to the corner to size both ways.
    CPoint corner = screenOf(main->GetMDIClient(), CPoint(moved.right + AFX_MDI_BORDER - 2, moved.bottom + AFX_MDI_BORDER - 2));
    ASSERT_TRUE(rd::Drag(corner.x, corner.y, corner.x - 50, corner.y + 20));
    ASSERT_TRUE(rd::PumpUntil([&] { return inParent(active).Size() == moved.Size() + CSize(-50, 20); }));
    EXPECT_EQ(inParent(active).TopLeft(), moved.TopLeft());
    CRect view;
    active->GetActiveView()->GetClientRect(&view);
    EXPECT_EQ(view.Size(), moved.Size() + CSize(-50, 20)) << "the view follows its frame";

    // A click into the caption of a child behind makes it the active one.
    std::vector<CMDIChildWnd*> kids = main->MDIGetChildren();
    ASSERT_EQ(kids.size(), 3u);
    // The list runs from the rearmost child to the active one, so front() is the child furthest
    // behind.
    CMDIChildWnd* back = kids.front();
    CPoint backCaption = captionPoint(back, 30);
    ASSERT_TRUE(rd::Click(backCaption.x, backCaption.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return main->MDIGetActive() == back; }));

    rd::Pump(200);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("mdi-moved")));

    // The close box at the caption's right end closes the child and its document.
    CRect fr = AfxMdiFrameRect(inParent(back));
    CPoint close = screenOf(main->GetMDIClient(), CPoint(fr.right - AFX_MDI_BORDER - 10, fr.top + AFX_MDI_BORDER + AFX_MDI_CAPTION / 2));
    ASSERT_TRUE(rd::Click(close.x, close.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return main->MDIGetChildren().size() == 2; }));
    // The document goes with its only child frame: of the three opened, two remain.
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
}

TEST_F(MdiRealTest, ADoubleClickOnTheCaptionMaximisesAndTheRestoreBoxBringsTheChildBack)
{
    rd::Watchdog dog(60, "MDI maximise");
    CMDIChildWnd* active = main->MDIGetActive();
    CRect before = inParent(active);
    CPoint cap = captionPoint(active, 50);
    ASSERT_TRUE(rd::DoubleClick(cap.x, cap.y));
    BOOL maximized = FALSE;
    ASSERT_TRUE(rd::PumpUntil([&] {
        main->MDIGetActive(&maximized);
        return maximized != FALSE;
    }));
    CRect area;
    main->GetMDIClient()->GetClientRect(&area);
    // A maximised child has no border or caption of its own inside the client, so its rectangle is
    // the whole area.
    EXPECT_EQ(inParent(active), area);
    rd::Pump(200);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("mdi-maximised")));
    // The restore box is the left one of the two at the top right.
    CPoint restore = screenOf(main->GetMDIClient(), CPoint(area.right - 2 * 18 + 8, 9));
    ASSERT_TRUE(rd::Click(restore.x, restore.y));
    ASSERT_TRUE(rd::PumpUntil([&] {
        main->MDIGetActive(&maximized);
        return !maximized;
    }));
    // Both position and size come back, so the frame has to keep the normal rectangle while the
    // child is maximised.
    EXPECT_EQ(inParent(active), before);
}

TEST_F(MdiRealTest, TheWindowMenuOfTheMenuBarListsTheChildrenAndAClickActivatesOne)
{
    rd::Watchdog dog(60, "window menu");
    std::vector<CMDIChildWnd*> kids = main->MDIGetChildren();
    // The last entry is the active child. No child has been brought forward yet, so the order is
    // still that of creation and front() is System1.
    ASSERT_EQ(main->MDIGetActive(), kids.back());
    QMenuBar* bar = main->GetQWidget()->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* fenster = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == "&Fenster")
            fenster = a;
    ASSERT_NE(fenster, nullptr);
    // The menu bar is Qt's own widget, so its item is found through Qt's geometry and mapped to
    // the screen there, not with screenOf.
    QPoint at = bar->mapToGlobal(bar->actionGeometry(fenster).center());
    ASSERT_TRUE(rd::Click(at.x(), at.y()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(rd::PumpUntil([&] {
        // The popup appears some time after the click. Until then activePopupWidget() is null, the
        // cast gives null and the condition goes on waiting.
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Three commands, a separator and three children make at least seven entries.
        return menu && menu->isVisible() && menu->actions().size() >= 3 + 1 + 3;
    }));
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    // With separators left out, the first three texts are the commands and the children start at
    // index 3.
    EXPECT_EQ(texts.mid(3), (QStringList{"&1 System1", "&2 System2", "&3 System3"}));
    EXPECT_TRUE(menu->actions().last()->isChecked()) << "the active child is checked";
    rd::Pump(100);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("mdi-window-menu")));
    QAction* first = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "&1 System1")
            first = a;
    ASSERT_NE(first, nullptr);
    QPoint item = menu->mapToGlobal(menu->actionGeometry(first).center());
    ASSERT_TRUE(rd::Click(item.x(), item.y()));
    ASSERT_TRUE(rd::PumpUntil([&] { return main->MDIGetActive() == kids.front(); }));
}

TEST_F(MdiRealTest, CascadeAndTileFromTheWindowMenu)
{
    rd::Watchdog dog(90, "MDI arrangements");
    CRect area;
    main->GetMDIClient()->GetClientRect(&area);
    // Posted, not sent: the command goes through the message queue and is carried out while Pump
    // runs.
    main->PostMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    rd::Pump(300);
    std::vector<CMDIChildWnd*> kids = main->MDIGetChildren();
    ASSERT_EQ(kids.size(), 3u);
    // Each cascaded child is shifted by one border and caption, so the caption of the child behind
    // it stays visible.
    const int step = AFX_MDI_CAPTION + AFX_MDI_BORDER;
    for (int i = 0; i < 3; ++i) {
        CRect fr = AfxMdiFrameRect(inParent(kids[static_cast<size_t>(i)]));
        EXPECT_EQ(fr.TopLeft(), CPoint(i * step, i * step)) << i;
        // The size leaves room for the two shifts: the third child starts at 2 * step and ends
        // exactly at the area's right and bottom edges.
        EXPECT_EQ(fr.Size(), CSize(area.Width() - 2 * step, area.Height() - 2 * step)) << i;
    }
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("mdi-cascade")));
    const QImage cascade(QString::fromStdString(rd::ShotPath("mdi-cascade")));
    // The active child's caption lies on top, blue; the others' are grey.
    QRgb activeCap = shotPixel(cascade, captionPoint(main->MDIGetActive(), 10));
    // The colours are compared loosely, blue clearly above red for the active caption and equal
    // for a grey one, so the test does not depend on an exact shade.
    EXPECT_GT(qBlue(activeCap), qRed(activeCap) + 40);
    QRgb backCap = shotPixel(cascade, captionPoint(kids.front(), 10));
    EXPECT_EQ(qBlue(backCap), qRed(backCap));

    main->PostMessage(WM_COMMAND, ID_WINDOW_TILE_VERT);
    rd::Pump(300);
    // The list is fetched again, as its order follows the stacking and may have changed since the
    // cascade.
    kids = main->MDIGetChildren();
    // Side by side, the active one on the left; together they fill the area.
    CMDIChildWnd* active = main->MDIGetActive();
    CRect first = AfxMdiFrameRect(inParent(active));
    EXPECT_EQ(first.TopLeft(), CPoint(0, 0));
    int width = 0;
    for (CMDIChildWnd* c : kids) {
        CRect fr = AfxMdiFrameRect(inParent(c));
        EXPECT_EQ(fr.top, 0);
        EXPECT_EQ(fr.Height(), area.Height());
        // The widths are summed, not compared with a third each. When the area does not divide by
        // three the children may differ by a pixel but must still fill it.
        width += fr.Width();
    }
    EXPECT_EQ(width, area.Width());
    rd::Pump(200);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("mdi-tile")));

    // A real click in the middle third reaches that child's view.
    CPoint mid = screenOf(main->GetMDIClient(), CPoint(area.Width() / 2, area.Height() / 2));
    ASSERT_TRUE(rd::Click(mid.x, mid.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return main->MDIGetActive() != active; }));
    CRect nowActive = AfxMdiFrameRect(inParent(main->MDIGetActive()));
    EXPECT_TRUE(nowActive.PtInRect(CPoint(area.Width() / 2, area.Height() / 2)));
}

} // namespace

// ---- splitters

namespace {

class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    void OnDraw(CDC* pDC) override
    {
        static const COLORREF tints[] = {RGB(255, 230, 230), RGB(230, 255, 230), RGB(230, 230, 255)};
        CRect r;
        GetClientRect(&r);
        // Ids next to each other under one parent give neighbouring indices, so such panes differ
        // in colour. The parity of the parent's id shifts the choice for panes of a nested
        // splitter.
        pDC->FillSolidRect(&r, tints[(GetDlgCtrlID() + (GetParent()->GetDlgCtrlID() & 1)) % 3]);
    }
};
IMPLEMENT_DYNCREATE(PaneView, CView)

class SplitFrame : public CFrameWnd {
public:
    CSplitterWnd outer, inner;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override
    {
        // The order matters: a splitter must exist before its panes. inner is created as a child
        // of outer with the id of cell (0, 1), and that id is what makes it the right pane. The
        // first failure stops the chain and returns FALSE.
        return outer.CreateStatic(this, 1, 2) &&
               outer.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(150, 100), ctx) &&
               inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, static_cast<UINT>(outer.IdFromRowCol(0, 1))) &&
               inner.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(100, 120), ctx) &&
               inner.CreateView(1, 0, RUNTIME_CLASS(PaneView), CSize(100, 80), ctx);
    }
};

using SplitterRealTest = RealDisplayTest;

TEST_F(SplitterRealTest, TheMouseDragsTheBarsOfNestedSplitters)
{
    rd::Watchdog dog(60, "splitter");
    auto* frame = new SplitFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Geteilt", WS_OVERLAPPEDWINDOW, CRect(60, 60, 560, 360)));
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Geteilt").id, 0u);
    rd::Pump(200);
    int cur = 0, mn = 0;
    frame->outer.GetColumnInfo(0, cur, mn);
    // The first column starts with the width given to CreateView; the drag below counts from it.
    ASSERT_EQ(cur, 150);

    // The left column ends at 150, so 151 lies on the bar. Moving 80 to the right gives 230; the
    // 10 downwards must have no effect on a vertical bar.
    CPoint bar = screenOf(&frame->outer, CPoint(151, 150));
    ASSERT_TRUE(rd::Drag(bar.x, bar.y, bar.x + 80, bar.y + 10));
    ASSERT_TRUE(rd::PumpUntil([&] {
        frame->outer.GetColumnInfo(0, cur, mn);
        return cur == 230;
    }));
    CRect inner;
    frame->inner.GetClientRect(&inner);
    // The client is 500 wide. What the left column and the bar leave over goes to the nested
    // splitter.
    EXPECT_EQ(inner.Width(), 500 - 230 - frame->outer.GetSplitterWidth());

    // The upper row is 120 high, so 121 is on the bar. 50 upwards makes it 70, and the move
    // sideways is ignored.
    CPoint row = screenOf(&frame->inner, CPoint(60, 121));
    ASSERT_TRUE(rd::Drag(row.x, row.y, row.x - 20, row.y - 50));
    ASSERT_TRUE(rd::PumpUntil([&] {
        frame->inner.GetRowInfo(0, cur, mn);
        return cur == 70;
    }));
    CRect lower;
    frame->inner.GetPane(1, 0)->GetClientRect(&lower);
    EXPECT_EQ(lower.Height(), 300 - 70 - frame->inner.GetSplitterWidth());

    rd::Pump(200);
    const std::string shot = rd::ShotPath("splitter");
    ASSERT_TRUE(rd::SaveScreenshot(shot));
    QImage img(QString::fromStdString(shot));
    ASSERT_FALSE(img.isNull());
    // The bars lie where they were dropped: the left pane's colour ends at 230.
    CWnd* left = frame->outer.GetPane(0, 0);
    // Column 229 is the last one of the left pane and still has its colour. 231, measured in the
    // splitter, lies past the pane on the bar and must differ.
    EXPECT_EQ(shotPixel(img, screenOf(left, CPoint(229, 100))), shotPixel(img, screenOf(left, CPoint(10, 100))));
    EXPECT_NE(shotPixel(img, screenOf(&frame->outer, CPoint(231, 100))), shotPixel(img, screenOf(left, CPoint(10, 100))));
    frame->DestroyWindow();
    EXPECT_TRUE(rd::WaitForNoProgramWindow());
}

} // namespace

// ---- the value grid

namespace {

class GridRealTest : public RealDisplayTest {
protected:
    // Fills 31 rows of 4 columns, where row 0 and column 0 are headers. The values follow from the
    // row number, so a test can work out a cell's text: row 5, column 2 holds -1.5 * 5 as "-7.50".
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        ASSERT_TRUE(top.CreateEx(0, nullptr, "Werte", WS_OVERLAPPEDWINDOW, 80, 80, 420, 260, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(10, 10, 290, 200), &top, 77));
        grid.SetCols(4);
        grid.SetRows(31);
        grid.SetFixedCols(1);
        grid.SetColWidth(0, 600);
        grid.SetColWidth(1, 1200);
        grid.SetColWidth(2, 1200);
        grid.SetColWidth(3, 1200);
        grid.SetTextMatrix(0, 1, "x [m]");
        grid.SetTextMatrix(0, 2, "q [kN/m]");
        grid.SetTextMatrix(0, 3, "Text");
        for (int r = 1; r < 31; ++r) {
            grid.SetValue(r, 0, r);
            grid.SetValue(r, 1, 0.25 * r, "%.3f");
            grid.SetValue(r, 2, -1.5 * r, "%.2f");
        }
        grid.SetEditable(TRUE);
        top.ShowWindow(SW_SHOW);
        ASSERT_NE(rd::WaitForWindow("Werte").id, 0u);
        rd::Pump(200);
    }
    // The grid is a child of top, so destroying top takes its window too.
    void TearDown() override
    {
        top.DestroyWindow();
        RealDisplayTest::TearDown();
    }
    // The cell's centre on the screen. It is a usable click target only while the cell is scrolled
    // into view.
    CPoint cell(int row, int col) { return screenOf(&grid, grid.GetCellRect(row, col).CenterPoint()); }
    CWnd top;
    CValueGridCtrl grid;
};

TEST_F(GridRealTest, ClicksKeysAndTypingMoveTheCurrentCellAndEditNumbers)
{
    rd::Watchdog dog(90, "value grid");
    CPoint p = cell(3, 2);
    ASSERT_TRUE(rd::Click(p.x, p.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.GetRow() == 3 && grid.GetCol() == 2; }));
    ASSERT_TRUE(rd::PressKey("Down"));
    ASSERT_TRUE(rd::PressKey("Left"));
    // Down and Left from (3, 2) lead to (4, 1), where the typing below goes.
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.GetRow() == 4 && grid.GetCol() == 1; }));

    // Typing starts the editor with the first key; Return takes the number.
    ASSERT_TRUE(rd::TypeText("2.5"));
    // The full text has to be there: the key that opens the editor must also become its first
    // character.
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.IsEditing() && grid.GetEditText() == "2.5"; }));
    rd::Pump(100);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("grid-editing")));
    ASSERT_TRUE(rd::PressKey("Return"));
    ASSERT_TRUE(rd::PumpUntil([&] { return !grid.IsEditing(); }));
    // The cell shows the number as it was typed. The "%.3f" used when filling the column would
    // have made it 2.500.
    EXPECT_EQ(grid.GetTextMatrix(4, 1), "2.5");

    // A double click edits a cell's own text; Escape leaves it as it was.
    CPoint q = cell(5, 2);
    // A single click first makes (5, 2) current, so the double click that follows is tested for
    // opening the editor alone.
    ASSERT_TRUE(rd::Click(q.x, q.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.GetRow() == 5 && grid.GetCol() == 2; }));
    // (A move with --sync to where the mouse already is never ends: a pixel aside.)
    ASSERT_TRUE(rd::DoubleClick(q.x + 2, q.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.IsEditing(); }));
    // A double click opens the editor with the cell's present text, whereas typing replaced it.
    EXPECT_EQ(grid.GetEditText(), "-7.50");
    ASSERT_TRUE(rd::TypeText("99"));
    ASSERT_TRUE(rd::PressKey("Escape"));
    ASSERT_TRUE(rd::PumpUntil([&] { return !grid.IsEditing(); }));
    EXPECT_EQ(grid.GetTextMatrix(5, 2), "-7.50");

    // Shift with the arrows makes a block; a drag makes another.
    ASSERT_TRUE(rd::PressKey("shift+Down"));
    ASSERT_TRUE(rd::PressKey("shift+Right"));
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(rd::PumpUntil([&] {
        grid.GetSelection(r1, c1, r2, c2);
        return r2 == 6 && c2 == 3;
    }));
    // The block starts at the current cell (5, 2), and each shifted arrow moves its far corner by
    // one. CRect merely carries four numbers here, columns as x and rows as y.
    EXPECT_EQ(CRect(c1, r1, c2, r2), CRect(2, 5, 3, 6));
    CPoint a = cell(2, 1), b = cell(4, 2);
    ASSERT_TRUE(rd::Drag(a.x, a.y, b.x, b.y));
    ASSERT_TRUE(rd::PumpUntil([&] {
        grid.GetSelection(r1, c1, r2, c2);
        // Dragging from row 2, column 1 to row 4, column 2 gives left 1, top 2, right 2, bottom 4,
        // and nothing is left of the earlier block.
        return CRect(c1, r1, c2, r2) == CRect(1, 2, 2, 4);
    }));
    rd::Pump(100);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("grid-block")));

    // The lower arrow of the grid's scroll bar scrolls one row; the header stays.
    CRect client;
    grid.GetClientRect(&client);
    CPoint arrow = screenOf(&grid, CPoint(client.right + 8, client.bottom - 8));
    ASSERT_TRUE(rd::Click(arrow.x, arrow.y));
    // Row 0 is the fixed header, so the first scrollable row is 1 and a single step brings row 2
    // to the top.
    ASSERT_TRUE(rd::PumpUntil([&] { return grid.GetTopRow() == 2; }));
    rd::Pump(100);
    const std::string shot = rd::ShotPath("grid-scrolled");
    ASSERT_TRUE(rd::SaveScreenshot(shot));
    QImage img(QString::fromStdString(shot));
    ASSERT_FALSE(img.isNull());
    // The current cell's frame is black, where row 4 now shows.
    CRect cur = grid.GetCellRect(4, 2);
    EXPECT_EQ(shotPixel(img, screenOf(&grid, CPoint(cur.left, cur.CenterPoint().y))), 0u);
}

} // namespace

// ---- docked bars

namespace {

class TreeFrame : public CFrameWnd {
public:
    CViewBar tree;
    CDialogBar tools;
    // The main view, the tool bar along the top and the tree bar are created one after the other,
    // and any failure makes the frame's creation fail. The context goes on to both views.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override
    {
        DialogTemplate t;
        t.rc = CRect(0, 0, 200, 20);
        t.items = {rc::PushButton("&Rechnen", 1201, 4, 3, 50, 14), rc::EditText(1202, 60, 3, 60, 14)};
        return CreateView(ctx) && tools.CreateIndirect(this, t, CBRS_TOP, 511) &&
               tree.Create("Struktur", this, CSize(150, 100), 510) && tree.CreateView(RUNTIME_CLASS(PaneView), ctx);
    }
};

using ControlBarRealTest = RealDisplayTest;

TEST_F(ControlBarRealTest, TheMouseSizesADockedBarAndItsCloseBoxHidesIt)
{
    rd::Watchdog dog(60, "control bars");
    auto* frame = new TreeFrame;
    // The context given to Create reaches OnCreateClient, and CreateView reads from it which class
    // to make for the main pane.
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(PaneView);
    ASSERT_TRUE(frame->Create(nullptr, "Balken", WS_OVERLAPPEDWINDOW, CRect(50, 50, 550, 350), nullptr, 0, 0, &ctx));
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Balken").id, 0u);
    rd::Pump(200);
    CRect edge = frame->tree.GetEdgeRect();
    // The edge strip is the part that the mouse can size. Gripping it 2 pixels in and moving 60 to
    // the right widens the bar from 150 to 210.
    CPoint grab = screenOf(&frame->tree, CPoint(edge.left + 2, edge.CenterPoint().y));
    ASSERT_TRUE(rd::Drag(grab.x, grab.y, grab.x + 60, grab.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return frame->tree.GetBarSize().cx == 210; }));
    CRect view;
    frame->tree.GetContent()->GetClientRect(&view);
    // The edge strip belongs to the bar's width, so the content gets that much less.
    EXPECT_EQ(view.Width(), 210 - CViewBar::kEdge);
    rd::Pump(200);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("control-bars")));
    CPoint box = screenOf(&frame->tree, frame->tree.GetCloseBoxRect().CenterPoint());
    ASSERT_TRUE(rd::Click(box.x, box.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return !frame->tree.IsVisible(); }));
    CRect pane;
    frame->GetDlgItem(AFX_IDW_PANE_FIRST)->GetClientRect(&pane);
    // A hidden bar gives its room back: the main pane spans the full client width, 550 - 50 = 500.
    EXPECT_EQ(pane.Width(), 500);
    frame->DestroyWindow();
    EXPECT_TRUE(rd::WaitForNoProgramWindow());
}

} // namespace

// ---- a hosted control

namespace {

class HostDlg : public CDialog {
public:
    std::vector<DISPID> events;
    void OnGauge(NMHDR* nm, LRESULT* result)
    {
        // The notification starts with the NMHDR, so the pointer to it can be cast back to the
        // whole structure. The dispatch id is copied, as the structure belongs to the caller.
        events.push_back(reinterpret_cast<NMCTLEVENT*>(nm)->dispid);
        *result = 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HostDlg, CDialog)
    ON_CONTROL_EVENT(1387, OnGauge)
END_MESSAGE_MAP()

using ControlHostRealTest = RealDisplayTest;

TEST_F(ControlHostRealTest, ARealClickOnAHostedControlRaisesItsEventAtTheDialog)
{
    rd::Watchdog dog(60, "hosted control");
    // The server has to be registered before the dialog creates its controls, or the ProgID would
    // not be found.
    ASSERT_EQ(S_OK, ComRegisterServerLibrary(TEST_CONTROL_PATH));
    DialogTemplate t;
    t.caption = "Steuerelement";
    t.rc = CRect(0, 0, 180, 80);
    t.items = {rc::LText("Anzeige:", 1000, 10, 12, 40, 10),
               rc::Control("", 1387, "Tramelo.TestGauge", WS_VISIBLE | WS_TABSTOP, 55, 8, 110, 20),
               rc::DefPushButton("OK", IDOK, 120, 55, 50, 14)};
    HostDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Steuerelement").id, 0u);
    rd::Pump(200);
    CWnd* host = dlg.GetDlgItem(1387);
    ASSERT_NE(host, nullptr);
    CRect r;
    // GetWindowRect already gives screen coordinates, so the centre can be clicked without
    // conversion.
    host->GetWindowRect(&r);
    ASSERT_TRUE(rd::Click(r.CenterPoint().x, r.CenterPoint().y));
    // Unlike a click made in code, this one travels through the X server, so the test waits for
    // the event to come in.
    ASSERT_TRUE(rd::PumpUntil([&] { return !dlg.events.empty(); }));
    EXPECT_EQ(dlg.events.front(), static_cast<DISPID>(kGaugeClicked));
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("hosted-control")));
    // The dialog lets go of the control before the server's registration is taken back.
    dlg.DestroyWindow();
    ComRegisterServerLibrary(TEST_CONTROL_PATH, true);
}

} // namespace

// ---- the grid in a dialog

namespace {

class GridDlg : public CDialog {
public:
    CValueGridCtrl grid;
    int oks = 0;
    // The grid is not part of the template. It is created here, once the base class has set up the
    // dialog, and with a rectangle in pixels.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        grid.Create(WS_VISIBLE, CRect(10, 10, 250, 120), this, 14015);
        grid.SetCols(3);
        grid.SetRows(6);
        grid.SetFixedCols(1);
        grid.SetEditable(TRUE);
        for (int r = 1; r < 6; ++r)
            grid.SetValue(r, 0, r);
        return TRUE;
    }
    // Counts instead of calling the base class, so a Return that got through to the default button
    // shows up as a number and does not end the dialog.
    void OnOK() override { ++oks; }
};

using GridDialogRealTest = RealDisplayTest;

TEST_F(GridDialogRealTest, ReturnInTheCellEditorTakesTheValueAndLeavesTheDialogOpen)
{
    rd::Watchdog dog(60, "grid in a dialog");
    DialogTemplate t;
    t.caption = "Lastwerte";
    t.rc = CRect(0, 0, 200, 110);
    t.items = {rc::DefPushButton("OK", IDOK, 140, 90, 50, 14)};
    GridDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    dlg.ShowWindow(SW_SHOW);
    rd::XWin x = rd::WaitForWindow("Lastwerte");
    ASSERT_NE(x.id, 0u);
    rd::Pump(200);
    CPoint p = screenOf(&dlg.grid, dlg.grid.GetCellRect(2, 1).CenterPoint());
    ASSERT_TRUE(rd::Click(p.x, p.y));
    // The cell must be current before anything is typed, because the keys go to the current cell.
    ASSERT_TRUE(rd::PumpUntil([&] { return dlg.grid.GetRow() == 2; }));
    ASSERT_TRUE(rd::TypeText("7.25"));
    ASSERT_TRUE(rd::PumpUntil([&] { return dlg.grid.IsEditing() && dlg.grid.GetEditText() == "7.25"; }));
    ASSERT_TRUE(rd::PressKey("Return"));
    ASSERT_TRUE(rd::PumpUntil([&] { return !dlg.grid.IsEditing(); }));
    // Something that must not happen cannot be waited for, so this gives a stray OK command time
    // to arrive before the count is checked.
    rd::Pump(200);
    EXPECT_EQ(dlg.grid.GetTextMatrix(2, 1), "7.25");
    EXPECT_EQ(dlg.oks, 0) << "the Return was the cell's";
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

} // namespace
