// A tree view on a real display: real presses, double clicks and right
// clicks reach the view as its window's mouse messages, and the control's
// default processing selects, opens and notifies the parent once.
#include "realdisplay.h"

#include "ui/commctrl.h"
#include "ui/docview.h"
#include "ui/frame.h"

#include <thread>
#include <vector>

namespace {

// Notes each mouse message before handing it to the base class, whose default processing does the
// selecting, opening and notifying. Leaving out a base call would stop that for its message.
class MouseTree : public CTreeView {
public:
    std::vector<UINT> messages;
    void OnLButtonDown(UINT f, CPoint p) override
    {
        messages.push_back(WM_LBUTTONDOWN);
        CTreeView::OnLButtonDown(f, p);
    }
    void OnRButtonDown(UINT f, CPoint p) override
    {
        messages.push_back(WM_RBUTTONDOWN);
        CTreeView::OnRButtonDown(f, p);
    }
    void OnLButtonDblClk(UINT f, CPoint p) override
    {
        messages.push_back(WM_LBUTTONDBLCLK);
        CTreeView::OnLButtonDblClk(f, p);
    }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // The buttons must be there at the root level too, since the test opens a root item by
        // clicking its button.
        cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
        return CTreeView::PreCreateWindow(cs);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MouseTree, CTreeView)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

class TreeHost : public CFrameWnd {
public:
    std::vector<UINT> notes;
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* r) override
    {
        // Only the three click codes are recorded. Selecting and opening items can send
        // notifications of their own, which would blur the expected list; they still go to the
        // base class.
        const UINT code = reinterpret_cast<NMHDR*>(l)->code;
        if (code == NM_CLICK || code == NM_RCLICK || code == NM_DBLCLK)
            notes.push_back(code);
        return CFrameWnd::OnNotify(w, l, r);
    }
};

using TreeRealTest = RealDisplayTest;

TEST_F(TreeRealTest, RealClicksReachTheViewThenTheControlsDefault)
{
    rd::Watchdog dog(60, "tree clicks");
    auto* frame = new TreeHost;
    ASSERT_TRUE(frame->Create(nullptr, "Baum", WS_OVERLAPPEDWINDOW, CRect(60, 60, 360, 300)));
    auto* view = new MouseTree;
    CCreateContext ctx;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 240), frame, AFX_IDW_PANE_FIRST,
                             &ctx));
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM root = tree.InsertItem("Lastfälle");
    tree.InsertItem("LF 1", root);
    HTREEITEM other = tree.InsertItem("Lastbilder");
    frame->ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Baum").id, 0u);
    rd::Pump(300);
    // Turns an item into a screen point at mid-height. The rectangle covers only the label, so a
    // positive dx lands on the text and a negative one on the button to its left.
    auto at = [&](HTREEITEM h, int dx) {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(h, &r, TRUE));
        CPoint p(dx >= 0 ? r.left + dx : r.left + dx, r.CenterPoint().y);
        tree.ClientToScreen(&p);
        return p;
    };
    const CPoint button = at(root, -8);

    // The input comes from a second thread, because the main thread has to keep pumping messages
    // for the clicks to be handled.
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow("Baum");
        ASSERT_TRUE(rd::FocusWindow(w.id));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(rd::Click(button.x, button.y));
        ASSERT_TRUE(rd::WaitFor([&] {
            bool open = false;
            // The tree belongs to the main thread, so its state is read there and not from the
            // driver thread.
            rd::OnMainThread([&] { open = tree.GetItemState(root, TVIS_EXPANDED) != 0; });
            return open;
        }, 5000));
        // The item moved down when the one above opened.
        CPoint label;
        ASSERT_TRUE(rd::OnMainThread([&] { label = at(other, 4); }));
        ASSERT_TRUE(rd::Click(label.x, label.y));
        // The pause keeps this click and the next from being taken together as a double click.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // Each click somewhere else: a move onto the same place never ends.
        ASSERT_TRUE(rd::Click(label.x + 2, label.y, 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ASSERT_TRUE(rd::DoubleClick(label.x + 4, label.y));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    // Polls with a zero timeout instead of waiting on the future: a blocked main thread could
    // neither handle the clicks nor run the OnMainThread calls the driver waits for.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              30000));
    // Rethrows an exception that ended the driver thread.
    driver.get();
    rd::Pump(200);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED) << "the button opened the item";
    EXPECT_EQ(tree.GetSelectedItem(), other);
    // Button, label, right click, then the double click, which arrives as an ordinary press
    // followed by WM_LBUTTONDBLCLK: four actions, five messages.
    EXPECT_EQ(view->messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDOWN,
                                                 WM_LBUTTONDBLCLK}));
    EXPECT_EQ(frame->notes, (std::vector<UINT>{NM_CLICK, NM_CLICK, NM_RCLICK, NM_CLICK, NM_DBLCLK}))
        << "each once, from the default processing";
    rd::SaveScreenshot(rd::ShotPath("tree-real-clicks"));
    frame->DestroyWindow();
}

} // namespace
