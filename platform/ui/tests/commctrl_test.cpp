// Tree, list and tab controls, tooltips and the HTML view.
#include "uitest.h"
#include "ui/commctrl.h"
#include "ui/frame.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Tests the tree, list and tab controls, the tooltip and the HTML view against a real parent
// window. The host notes the code of each WM_NOTIFY it gets, in order, and answers two of them
// itself: it supplies the tooltip text and decides whether a tab change is refused. Tests create a
// control in the host, clear the notes where earlier calls may have left some, send mouse messages
// or call the control, and compare its state and the notes. Further down, helpers write icon
// files, pages and pictures to disk, so that loading is tested with real files.
class Host : public CWnd {
public:
    std::vector<UINT> notes;
    CString tip = "Balken 3\nN = 12.5 kN";
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* r) override
    {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        // Noted before any answer is given, so refused changes appear in the list too.
        notes.push_back(nm->code);
        if (nm->code == TTN_NEEDTEXT) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(nm);
            // Hands out the buffer of the member itself; it stays valid as long as the host lives
            // and tip is not changed.
            info->lpszText = const_cast<char*>(tip.GetString());
            return TRUE;
        }
        if (nm->code == TCN_SELCHANGING) {
            *r = refuseTab;
            return TRUE;
        }
        return CWnd::OnNotify(w, l, r);
    }
    // Goes back as the result of TCN_SELCHANGING: 0 lets the change happen, any other value stops
    // it.
    LRESULT refuseTab = 0;
};

class CommCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The controls are locals of the test bodies, so their destructors have run before their
        // parent is destroyed here.
        host.DestroyWindow();
        UiTest::TearDown();
    }
    Host host;
};

TEST_F(CommCtrlTest, TreeItemsHaveSmallHandlesDataStateAndSubtrees)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 200, 200), &host, 5));
    HTREEITEM root = tree.InsertItem("Bericht", 1, 1);
    HTREEITEM a = tree.InsertItem("Knoten", 1, 1, root);
    HTREEITEM b = tree.InsertItem("Balken", 1, 1, root);
    HTREEITEM b1 = tree.InsertItem("Balken 1", b);
    ASSERT_NE(root, nullptr);
    // The handle is taken as a number, because callers may print it or keep it as one.
    long id = static_cast<long>(reinterpret_cast<intptr_t>(b));
    EXPECT_GT(id, 0);
    EXPECT_LT(id, 1000000) << "a handle prints as a small number";
    EXPECT_EQ(tree.GetChildItem(root), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    EXPECT_EQ(tree.GetParentItem(b1), b);
    EXPECT_EQ(tree.GetRootItem(), root);
    tree.SetItemData(b1, 0xBEEF);
    EXPECT_EQ(tree.GetItemData(b1), 0xBEEFu);
    // The mask names the bits that may change. The state image index sits in bits 12 to 15, so
    // index 2 is 0x2000 and does not touch the bold bit.
    tree.SetItemState(a, TVIS_BOLD | INDEXTOSTATEIMAGEMASK(2), TVIS_BOLD | TVIS_STATEIMAGEMASK);
    EXPECT_EQ(tree.GetItemState(a, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(tree.GetItemState(a, TVIS_BOLD), TVIS_BOLD);
    tree.SetItemText(a, "Knotenlasten");
    EXPECT_EQ(tree.GetItemText(a), "Knotenlasten");
    // Root, a, b and b1. Deleting b below takes b1 with it and leaves two.
    EXPECT_EQ(tree.GetCount(), 4u);
    EXPECT_TRUE(tree.DeleteItem(b));
    EXPECT_EQ(tree.GetCount(), 2u) << "the subtree went too";
    // b1 is now the handle of an item that is gone: reading gives 0 and writing fails.
    EXPECT_EQ(tree.GetItemData(b1), 0u);
    EXPECT_FALSE(tree.SetItemText(b1, "x")) << "a deleted handle is refused";
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(CommCtrlTest, ClicksSelectByHitTestAndNotifyTheParent)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 5));
    HTREEITEM first = tree.InsertItem("Erster");
    HTREEITEM second = tree.InsertItem("Zweiter");
    CRect label;
    // TRUE asks for the rectangle of the label only, FALSE for that of the whole row.
    ASSERT_TRUE(tree.GetItemRect(second, &label, TRUE));
    UINT flags = 0;
    CPoint on(label.left + 2, (label.top + label.bottom) / 2);
    EXPECT_EQ(tree.HitTest(on, &flags), second);
    EXPECT_TRUE(flags & TVHT_ONITEMLABEL);
    // Two rows do not reach down to y = 190, so the point lies on no item.
    EXPECT_EQ(tree.HitTest(CPoint(5, 190), &flags), nullptr);
    EXPECT_TRUE(flags & TVHT_NOWHERE);
    // Drops what creating and filling the tree may have sent, so that the comparison sees the
    // click alone.
    host.notes.clear();
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(on.x), static_cast<WORD>(on.y)));
    EXPECT_EQ(tree.GetSelectedItem(), second);
    // The selection has already changed when the parent hears of the click.
    EXPECT_EQ(host.notes, (std::vector<UINT>{TVN_SELCHANGED, NM_CLICK}));
    tree.SelectItem(first);
    EXPECT_EQ(tree.GetSelectedItem(), first);
}

TEST_F(CommCtrlTest, AStateImageLiesLeftOfTheLabelAtTheDrawnIconWidth)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 200, 200), &host, 9));
    CImageList states;
    ASSERT_TRUE(states.Create(16, 16, ILC_MASK, 0, 0));
    // Three images, because index 0 in the state bits means no image; the item with index 2 needs
    // the third one.
    for (int i = 0; i < 3; ++i) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(qRgb(0, 80 * i, 0));
        states.Add(img);
    }
    tree.SetImageList(&states, TVSIL_STATE);
    HTREEITEM plain = tree.InsertItem("Ordner");
    // The item gets its state image on insertion; TVIF_STATE makes the state and its mask count.
    HTREEITEM ticked = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Kurve", 0, 0, INDEXTOSTATEIMAGEMASK(2),
                                       TVIS_STATEIMAGEMASK, 0, plain, TVI_LAST);
    // A child row has a rectangle only while its parent is open.
    tree.Expand(plain, TVE_EXPAND);
    CRect row, label;
    ASSERT_TRUE(tree.GetItemRect(ticked, &row, FALSE));
    ASSERT_TRUE(tree.GetItemRect(ticked, &label, TRUE));
    EXPECT_GE(label.left - row.left, 16) << "the label starts after the image";
    UINT flags = 0;
    // Eight pixels left of the label is the middle of a 16-pixel image that ends near it.
    EXPECT_EQ(tree.HitTest(CPoint(label.left - 8, label.CenterPoint().y), &flags), ticked);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    EXPECT_EQ(tree.HitTest(CPoint(label.left + 2, label.CenterPoint().y), &flags), ticked);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    CRect plainLabel;
    ASSERT_TRUE(tree.GetItemRect(plain, &plainLabel, TRUE));
    // Kept at 0 or above, since the label of a top-level item may start close to the left edge.
    tree.HitTest(CPoint(std::max(0, plainLabel.left - 8), plainLabel.CenterPoint().y), &flags);
    EXPECT_NE(flags, TVHT_ONITEMSTATEICON) << "an item without a state image has none to hit";
}

TEST_F(CommCtrlTest, StateImagesSitBeforeTheLabelAndAreHitAsSuch)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 200, 200), &host, 5));
    CImageList states;
    ASSERT_TRUE(states.Create(16, 16, ILC_MASK, 0, 0));
    for (int i = 0; i < 3; ++i) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(i ? Qt::black : Qt::white);
        // White is given as the transparent colour, so the first image is empty and the others are
        // solid black.
        states.Add(img, RGB(255, 255, 255));
    }
    tree.SetImageList(&states, TVSIL_STATE);
    // Only the bold bit is in the mask, so the root has a state but no state image.
    HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Lastbilder", 0, 0, TVIS_BOLD, TVIS_BOLD, 0, TVI_ROOT, TVI_LAST);
    HTREEITEM plain = tree.InsertItem("ohne Bild", root);
    HTREEITEM boxed = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Eigengewicht", 0, 0, INDEXTOSTATEIMAGEMASK(1),
                                      TVIS_STATEIMAGEMASK, 0, root, TVI_LAST);
    tree.Expand(root, TVE_EXPAND);
    CRect withBox, without, whole;
    ASSERT_TRUE(tree.GetItemRect(boxed, &withBox, TRUE));
    // Both items are children of the root and have the same indent, so the difference of their
    // labels is the state image alone.
    ASSERT_TRUE(tree.GetItemRect(plain, &without, TRUE));
    ASSERT_TRUE(tree.GetItemRect(boxed, &whole, FALSE));
    // 20 is the image width of 16 and a gap of 4.
    EXPECT_EQ(withBox.left - without.left, 20) << "the 16-pixel image and its gap come before the label";
    UINT flags = 0;
    CPoint box(withBox.left - 10, withBox.CenterPoint().y);
    EXPECT_EQ(tree.HitTest(box, &flags), boxed);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    // The same distance from the label as for the item with the box, but here only indent lies
    // there.
    EXPECT_EQ(tree.HitTest(CPoint(without.left - 10, without.CenterPoint().y), &flags), plain);
    EXPECT_EQ(flags, TVHT_ONITEMINDENT) << "an item without a state image has none to hit";
    EXPECT_EQ(tree.HitTest(CPoint(withBox.left + 2, withBox.CenterPoint().y), &flags), boxed);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    EXPECT_EQ(tree.GetItemState(root, TVIS_BOLD), TVIS_BOLD);
    // The bold state of the root does not pass to its children.
    EXPECT_EQ(tree.GetItemState(boxed, TVIS_BOLD), 0u);
}

TEST_F(CommCtrlTest, TheButtonAndADoubleClickOpenAndCloseAnItem)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 200, 200), &host, 5));
    HTREEITEM root = tree.InsertItem("Lastfälle");
    // The child is what gives the root its button.
    tree.InsertItem("LF 1", root);
    HTREEITEM leaf = tree.InsertItem("ohne Kinder");
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(root, &label, TRUE));
    UINT flags = 0;
    // Eight pixels left of the label falls on the button, as the hit test confirms before any
    // click is sent.
    const CPoint button(label.left - 8, label.CenterPoint().y);
    EXPECT_EQ(tree.HitTest(button, &flags), root);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
    auto send = [&](UINT message, CPoint p) {
        tree.SendMessage(message, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    };
    send(WM_LBUTTONDOWN, button);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
    // The same press a second time closes the item again.
    send(WM_LBUTTONDOWN, button);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    // On the label it takes a double click; the item is closed at this point, so it must open.
    send(WM_LBUTTONDBLCLK, CPoint(label.left + 2, label.CenterPoint().y));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
    // Measured after the root was opened, because the child row has moved this item down.
    ASSERT_TRUE(tree.GetItemRect(leaf, &label, TRUE));
    EXPECT_EQ(tree.HitTest(CPoint(label.left - 8, label.CenterPoint().y), &flags), leaf);
    EXPECT_EQ(flags, TVHT_ONITEMINDENT) << "an item without children has no button";
}

TEST_F(CommCtrlTest, ListControlColumnsItemsSelectionAndSorting)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &host, 6));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.InsertColumn(0, "Balken", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, "Länge", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    for (int i = 0; i < 3; ++i) {
        CString s;
        s.Format("B%d", i);
        // Each row goes in above the earlier ones, so the order ends as B2, B1, B0 with the data
        // 12, 11, 10.
        EXPECT_EQ(list.InsertItem(0, s), 0) << "inserted at the top";
        list.SetItemText(0, 1, "2.5");
        list.SetItemData(0, static_cast<DWORD_PTR>(10 + i));
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), "B2");
    EXPECT_EQ(list.GetItemText(2, 1), "2.5");
    LVFINDINFO fi;
    fi.flags = LVFI_PARAM;
    // 11 is the data of B1, which ended up in the middle at index 1.
    fi.lParam = 11;
    EXPECT_EQ(list.FindItem(&fi), 1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    POSITION pos = list.GetFirstSelectedItemPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(list.GetNextSelectedItem(pos), 1);
    // GetNextSelectedItem moves the position on; null says that no further row is selected.
    EXPECT_EQ(pos, nullptr);
    // Sorts by item data, not by text: 10 comes first, and that is B0. A lambda without captures
    // converts to the plain function pointer wanted here.
    list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
    EXPECT_EQ(list.GetItemText(0, 0), "B0");
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 2);
    host.notes.clear();
    // A heading click on the plain control only tells the parent; sorting is left to whoever
    // receives the note.
    list.ClickColumn(1);
    EXPECT_EQ(host.notes, (std::vector<UINT>{LVN_COLUMNCLICK}));
}

// Icon files as other programs write them: an ICO of 16 x 16 and a PNG of 48 x 48.
struct IconFiles {
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tramelo-icons-" + std::to_string(::getpid()));
    std::string ico, png, broken;
    IconFiles()
    {
        std::filesystem::create_directories(dir);
        ico = (dir / "klein.ico").string();
        png = (dir / "gross.png").string();
        broken = (dir / "kaputt.ico").string();
        QImage a(16, 16, QImage::Format_ARGB32);
        a.fill(qRgb(255, 0, 0));
        EXPECT_TRUE(a.save(QString::fromStdString(ico), "ICO"));
        QImage b(48, 48, QImage::Format_ARGB32);
        b.fill(qRgb(0, 0, 255));
        EXPECT_TRUE(b.save(QString::fromStdString(png), "PNG"));
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything tries to load it.
        std::ofstream(broken) << "kein Bild";
    }
    // Runs also when a failed ASSERT leaves the test early, so no files stay behind.
    ~IconFiles() { std::filesystem::remove_all(dir); }
};

TEST_F(CommCtrlTest, IconsReadFromFilesKeepTheirSizeAndFitTheImageList)
{
    IconFiles f;
    // Width and height 0 keep the size in the file, here even with LR_DEFAULTSIZE.
    HICON ico = static_cast<HICON>(LoadImage(nullptr, f.ico.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    HICON png = static_cast<HICON>(LoadImage(nullptr, f.png.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(ico, nullptr);
    ASSERT_NE(png, nullptr);
    // An icon handle is a pointer to a QImage on this platform layer.
    EXPECT_EQ(static_cast<QImage*>(ico)->size(), QSize(16, 16));
    EXPECT_EQ(static_cast<QImage*>(png)->size(), QSize(48, 48));
    // A file that is no image and a file that does not exist both give null.
    EXPECT_EQ(LoadImage(nullptr, f.broken.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImage(nullptr, (f.dir / "fehlt.ico").string().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);

    CImageList images;
    ASSERT_TRUE(images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 20));
    EXPECT_EQ(images.Add(ico), 0);
    EXPECT_EQ(images.Add(png), 1);
    ASSERT_EQ(images.GetImageCount(), 2);
    // The list brings each icon to its own cell size: the one of 16 is enlarged or padded, the one
    // of 48 reduced.
    EXPECT_EQ(images.GetImage(0)->size(), QSize(32, 32));
    EXPECT_EQ(images.GetImage(1)->size(), QSize(32, 32));
    // The centre of the cell must still be blue, which shows that the picture itself came along
    // and not just its size.
    EXPECT_EQ(QColor(images.GetImage(1)->pixel(16, 16)), QColor(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(ico));
    EXPECT_TRUE(DestroyIcon(png));
}

TEST_F(CommCtrlTest, ListControlOfTheIconTypeShowsLargeIconsAndTakesClicksOnThem)
{
    IconFiles f;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200),
                            &host, 7));
    EXPECT_FALSE(list.IsIconView()) << "icons come with the image list";
    CImageList images;
    images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 20);
    HICON png = static_cast<HICON>(LoadImage(nullptr, f.png.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    const int img = images.Add(png);
    // The icon can go as soon as it is added, as the image list keeps its own picture.
    DestroyIcon(png);
    list.SetImageList(&images, LVSIL_NORMAL);
    EXPECT_TRUE(list.IsIconView());
    EXPECT_EQ(list.InsertItem(0, "Quadrion", img), 0);
    // Image -1 stands for no image; the item still gets its place in the view.
    EXPECT_EQ(list.InsertItem(1, "Ohne Bild", -1), 1);
    CRect a, b;
    ASSERT_TRUE(list.GetItemRect(0, &a, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &b, LVIR_BOUNDS));
    EXPECT_GE(a.Height(), 32) << "room for the large icon";
    EXPECT_GT(b.left, a.left) << "icons stand side by side";
    host.notes.clear();
    // The press goes to the centre of the second item's bounds, so the item can be selected
    // although it has no icon.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(b.CenterPoint().x), static_cast<WORD>(b.CenterPoint().y)));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0), "Ohne Bild");
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    // The selection went with the items; no index of a deleted row is left.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);

    CListCtrl report;
    ASSERT_TRUE(report.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 8));
    // The same large images on a list in report style: the window style decides, not the image
    // list alone.
    report.SetImageList(&images, LVSIL_NORMAL);
    EXPECT_FALSE(report.IsIconView()) << "report rows stay report rows";
}

TEST_F(CommCtrlTest, TabsNotifyAndMayBeRefused)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &host, 7));
    tabs.InsertItem(0, "Allgemein");
    tabs.InsertItem(1, "Lasten");
    EXPECT_EQ(tabs.GetCurSel(), 0);
    host.notes.clear();
    // ChooseTab acts as a click on the tab would: it asks the parent first and reports the change
    // afterwards.
    tabs.ChooseTab(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(host.notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    // A result other than 0 for TCN_SELCHANGING keeps the old tab, so the selection is still 1
    // below.
    host.refuseTab = TRUE;
    tabs.ChooseTab(0);
    EXPECT_EQ(tabs.GetCurSel(), 1);
}

TEST_F(CommCtrlTest, TooltipAsksItsOwnerForTheTextAfterTheDelay)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
    // LPSTR_TEXTCALLBACK stores no text; the tooltip asks for it with TTN_NEEDTEXT, which Host
    // answers.
    ASSERT_TRUE(tip.AddTool(&host, LPSTR_TEXTCALLBACK));
    tip.SetMaxTipWidth(32767);
    tip.SetDelayTime(TTDT_AUTOPOP, 32767);
    tip.SetDelayTime(TTDT_INITIAL, 200);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 200);
    // Line break and all, the text is the one the host holds.
    EXPECT_EQ(tip.RequestText(&host), "Balken 3\nN = 12.5 kN");

    MSG move{host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), GetTickCount(), {10, 10}};
    // The mouse move starts the initial delay of 200 ms; the tip itself appears only when the
    // timer message is dispatched.
    tip.RelayEvent(&move);
    DWORD t0 = GetTickCount();
    MSG msg;
    // Paint messages of the new windows may come before the timer. They are dispatched and not
    // just dropped, because WM_PAINT comes back until the window has been painted.
    do {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        if (msg.message == WM_PAINT)
            DispatchMessage(&msg);
    } while (msg.message == WM_PAINT);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // Compared without tolerance: the tick count must have advanced by the initial delay and
    // nothing else.
    EXPECT_EQ(GetTickCount() - t0, 200u);
    DispatchMessage(&msg);
    EXPECT_TRUE(tip.IsTipShown());
    EXPECT_EQ(tip.GetShownText(), "Balken 3\nN = 12.5 kN");
    MSG click{host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0, GetTickCount(), {10, 10}};
    // A button press hides the tip at once.
    tip.RelayEvent(&click);
    EXPECT_FALSE(tip.IsTipShown());
    tip.Activate(FALSE);
    tip.RelayEvent(&move);
    // The same mouse move as before, but it starts no timer now. With no message due, waiting for
    // one counts as a test failure, and the exception shows just that.
    EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), CUiTestFailure) << "inactive: no timer, nothing to wait for";
    tip.DestroyWindow();
}

TEST_F(CommCtrlTest, HtmlViewLoadsLocalPagesOnly)
{
    // Created with new and not deleted here: a frame window deletes itself when it is destroyed.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Bericht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    CCreateContext ctx;
    // The frame creates the view from this run-time class, so the test needs the context only for
    // this one field.
    ctx.m_pNewViewClass = RUNTIME_CLASS(CHtmlView);
    auto* view = static_cast<CHtmlView*>(frame->CreateView(&ctx));
    ASSERT_NE(view, nullptr);
    // The blanks in the name show that a plain path with an anchor works without being written as
    // a URL.
    std::filesystem::path page = UiTestDir() / "ui html test.htm";
    std::ofstream(page) << "<html><body><h1>Bericht</h1><a name=\"12\">Balken</a></body></html>";
    view->Navigate2((page.string() + "#12").c_str());
    EXPECT_EQ(view->GetLocationURL(), CString(page.string() + "#12"));
    EXPECT_NE(view->GetSource().Find("Bericht"), -1);
    view->Navigate2("http://example.com/x.htm");
    // The refused address leaves the location as it was, page and anchor included.
    EXPECT_EQ(view->GetLocationURL(), CString(page.string() + "#12")) << "remote places are refused";
    view->LoadHtml("<p><b>Dies ist die</b></p>");
    EXPECT_NE(view->GetSource().Find("Dies ist die"), -1);
    std::filesystem::remove(page);
    frame->DestroyWindow();
}


// A page with a picture, written in the report's code page.
void WritePage(const std::filesystem::path& page, const char* word, QRgb colour)
{
    // 40 x 40 gives 1600 pixels of one colour, far more than the 400 the test asks for on the
    // screen.
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(colour);
    // Stored next to the page, since the page names the picture without a folder.
    pic.save(QString::fromStdString((page.parent_path() / "bild.png").string()));
    // The byte E4 is the letter ä in windows-1252. The literal is split after it because b and e
    // are hex digits and would otherwise be read as part of the escape.
    std::ofstream(page, std::ios::binary) << "<HTML ><META http-equiv=\"Content-Type\" content=\"text/html; "
                                             "charset=windows-1252\"><BODY ><p >St\xE4" "be " << word
                                          << "</p><img src=\"bild.png\"><a name=\"7\">Anker</a></BODY></HTML>";
}

int CountColour(const QImage& img, QRgb colour)
{
    int n = 0;
    // The mask leaves out the alpha byte, so only red, green and blue are compared.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu) ? 1 : 0;
    return n;
}

TEST_F(CommCtrlTest, HtmlViewTakesFileUrlsAndLoadsPageAndPicturesAgainOnEveryVisit)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Bericht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300)));
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CHtmlView);
    auto* view = static_cast<CHtmlView*>(frame->CreateView(&ctx));
    ASSERT_NE(view, nullptr);
    // Gives the view its size inside the frame, which the picture grabbed below depends on.
    frame->RecalcLayout();
    // A # begins the anchor in a URL and a % begins an escape, so both must be encoded in a folder
    // name, as must the blanks.
    for (const char* folder : {"ui #1 html", "ui 100% html", "ui plain"}) {
        SCOPED_TRACE(folder);
        const std::filesystem::path dir = UiTestDir() / folder;
        std::filesystem::create_directories(dir);
        const std::filesystem::path page = dir / "frame_report.htm";
        WritePage(page, "eins", qRgb(255, 0, 0));
        const CString url = AfxFileUrl(page.string().c_str(), "7");
        EXPECT_EQ(url.Find(' '), -1);
        EXPECT_EQ(url.Right(2), "#7");
        view->Navigate2(url);
        // The location is the plain path again, with the encoding undone and only the anchor
        // added.
        EXPECT_EQ(view->GetLocationURL(), CString((page.string() + "#7").c_str()));
        // The literal here is in the encoding of the source file, so the byte E4 of the page must
        // have been converted to match.
        EXPECT_NE(view->GetSource().Find("Stäbe eins"), -1) << "the page's code page is honoured";
        // The view is drawn into an image and its red pixels are counted, which shows that the
        // picture was found next to the page.
        EXPECT_GT(CountColour(view->GetQWidget()->grab().toImage(), qRgb(255, 0, 0)), 400);

        // Written again under the same names: the new text and the new picture.
        WritePage(page, "zwei", qRgb(0, 0, 255));
        // Without a second argument the URL has no anchor, and the location is the bare path.
        view->Navigate2(AfxFileUrl(page.string().c_str()));
        EXPECT_EQ(view->GetLocationURL(), CString(page.string().c_str()));
        EXPECT_NE(view->GetSource().Find("Stäbe zwei"), -1);
        const QImage shown = view->GetQWidget()->grab().toImage();
        EXPECT_GT(CountColour(shown, qRgb(0, 0, 255)), 400);
        // One red pixel would mean that the first picture is still in use, although its file now
        // holds the blue one.
        EXPECT_EQ(CountColour(shown, qRgb(255, 0, 0)), 0) << "no picture from the cache";
        // Each pass removes its own folder, so the next one starts from nothing.
        std::filesystem::remove_all(dir);
    }
    view->Navigate2("file://host/share/x.htm");
    EXPECT_EQ(view->GetSource().Find("Stäbe eins"), -1);
    frame->DestroyWindow();
}

} // namespace
