// The sorting list view: headings sort, numbers as numbers, clicks reach the view.
#include "uitest.h"
#include "ui/cjlistview.h"

#include <vector>

namespace {

// Tests a list view with two columns inside a plain host window: how cells compare, how heading
// clicks order the rows, and when mouse messages arrive at a derived view. The view under test
// records the selected row each time a click handler has run, which shows whether the list had
// handled the click by then. The fixture builds host and view anew for each test, and Fill gives
// every row item data of 100 plus its first index, so a row can be recognised after sorting.
class ClickView : public CCJListView {
public:
    std::vector<int> downs, doubles; // selected row after the list's own handling
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        CCJListView::OnLButtonDown(nFlags, point);
        downs.push_back(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
    }
    void OnLButtonDblClk(UINT nFlags, CPoint point) override
    {
        CCJListView::OnLButtonDblClk(nFlags, point);
        doubles.push_back(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
    }
    DECLARE_MESSAGE_MAP()
};
// The handlers are found through this map; without the entries the messages would go to the base
// class and nothing would be recorded.
BEGIN_MESSAGE_MAP(ClickView, CCJListView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

class CJListViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        // Not deleted by the fixture: the view belongs to the host window once it is created.
        view = new ClickView;
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS, CRect(0, 0, 400, 300), &host, 1));
        EXPECT_EQ(view->AddColumn("Nr", 40), 0);
        EXPECT_EQ(view->AddColumn("L [m]", 80, LVCFMT_RIGHT), 1);
        EXPECT_EQ(view->GetListCtrl().GetColumnCount(), 2);
        EXPECT_EQ(view->GetListCtrl().GetColumnWidth(1), 80);
    }
    void TearDown() override
    {
        host.DestroyWindow(); // the view goes with it
        UiTest::TearDown();
    }
    // Rows of the first column's text with the second column's text and data.
    void Fill(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        CListCtrl& list = view->GetListCtrl();
        for (size_t i = 0; i < rows.size(); ++i) {
            const int at = list.InsertItem(static_cast<int>(i), rows[i].first);
            list.SetItemText(at, 1, rows[i].second);
            list.SetItemData(at, 100 + i);
        }
    }
    std::vector<CString> Column(int col) const
    {
        std::vector<CString> out;
        for (int i = 0; i < view->GetListCtrl().GetItemCount(); ++i)
            out.push_back(view->GetListCtrl().GetItemText(i, col));
        return out;
    }
    CWnd host;
    ClickView* view = nullptr;
};

TEST_F(CJListViewTest, CellsCompareNumbersAsNumbersBeforeTexts)
{
    // An empty cell and "3 m" do not count as numbers and so come after them, while "1e3" is read
    // as 1000 and beats 999. Texts compare without regard to case.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"9", "10", -1},         {"     5.000", "    12.000", -1}, {"-3", "2", -1},  {"2.50", "2.5", 0},
        {"1e3", "999", 1},       {"10", "Balken", -1},            {"balken", "Balken", 0},
        {"Riegel", "Stütze", -1}, {"", "1", 1},                   {"", "", 0},       {"3 m", "10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = CCJListView::CompareCells(c.a, c.b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // Swapped arguments must give the opposite sign, or a sort could not rely on the
        // comparison.
        const int back = CCJListView::CompareCells(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST_F(CJListViewTest, AHeadingClickSortsAndASecondClickTurnsTheOrderRound)
{
    Fill({{"3", "    10.000"}, {"1", "     9.000"}, {"12", "     2.500"}, {"2", "Stab"}});
    CListCtrl& list = view->GetListCtrl();
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); // row "12"
    list.ClickColumn(1);
    EXPECT_EQ(view->GetSortColumn(), 1);
    EXPECT_TRUE(view->IsSortAscending());
    EXPECT_EQ(Column(1), (std::vector<CString>{"     2.500", "     9.000", "    10.000", "Stab"}));
    // By value 2.5, 9 and 10 belong to rows "12", "1" and "3"; the text "Stab" in row "2" comes
    // last.
    EXPECT_EQ(Column(0), (std::vector<CString>{"12", "1", "3", "2"}));
    // Data and selection went with their rows.
    EXPECT_EQ(list.GetItemData(0), 102u);
    EXPECT_EQ(list.GetItemData(3), 103u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    list.ClickColumn(1);
    EXPECT_FALSE(view->IsSortAscending());
    // Turning the order round also turns the text to the front.
    EXPECT_EQ(Column(0), (std::vector<CString>{"2", "3", "1", "12"}));
    // A heading other than the current one starts in ascending order again.
    list.ClickColumn(0);
    EXPECT_TRUE(view->IsSortAscending());
    EXPECT_EQ(Column(0), (std::vector<CString>{"1", "2", "3", "12"}));
    EXPECT_EQ(list.GetItemData(3), 102u);
}

TEST_F(CJListViewTest, ClicksReachTheViewAfterTheListSelectedTheRow)
{
    Fill({{"1", "a"}, {"2", "b"}, {"3", "c"}});
    CListCtrl& list = view->GetListCtrl();
    CRect r;
    view->GetClientRect(&r);
    // Find the middle row's place by its text: rows are laid out from the top.
    int y = -1;
    // Sends a press at each pixel from the top until the second row is selected, so the test needs
    // no knowledge of row or heading heights.
    for (int py = 0; py < r.bottom && y < 0; ++py) {
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, py));
        if (list.GetNextItem(-1, LVNI_SELECTED) == 1)
            y = py;
    }
    ASSERT_GE(y, 0);
    // The search above has left its own entries behind.
    view->downs.clear();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, y));
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, y));
    EXPECT_EQ(view->downs, (std::vector<int>{1}));
    EXPECT_EQ(view->doubles, (std::vector<int>{1}));
}

} // namespace
