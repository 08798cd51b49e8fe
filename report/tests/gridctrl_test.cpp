// The check grid: layout, clicks, names, scrolling, tooltip text and its record.
#include "report/gridctrl.h"

#include "afx/file.h"
#include "ui/tests/uitest.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace {

// Posted messages reach the grid only through this loop, so a test that posts has to pump before
// it checks. It peeks rather than waits and returns as soon as the queue is empty instead of
// blocking for the next message.
void Pump()
{
    MSG m;
    while (AfxGetQueueLength() > 0 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The order fixes the column numbers the tests use: M is 0, Q 1, N 2, u 3, w 4 and u+w 5.
const char* const kTypes[] = {"M", "Q", "N", "u", "w", "u+w"};

// Each test starts with two rows and six columns, all cells clear, inside a visible parent window.
// Cells are addressed as column first, then row, both from 0, so (2, 1) is N for LF 2.
class GridCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Inhalt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                    nullptr));
        ASSERT_TRUE(grid.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 410, 310), &parent, 14015));
        grid.AddRow("LF 1", FALSE);
        grid.AddRow("LF 2", FALSE);
        for (const char* t : kTypes)
            grid.AddColumn(t, FALSE);
        // One layout after the last name is enough. The tests take cell size, label width and
        // header height from the grid, because these depend on the fonts, and no pixel position is
        // written out as a number.
        grid.Layout();
    }
    void TearDown() override
    {
        // Destroying the parent destroys the grid's window with it. This comes before the base
        // class tears down the environment the windows live in.
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    // The centre of a cell in client pixels.
    CPoint Centre(int col, int row) const
    {
        // The scroll position is not taken into account: the result is the centre of the cell
        // shown at that place, which is cell (col, row) itself only while the grid is unscrolled.
        // With a cell size of 16, column 2 has its centre 2 * 16 + 8 = 40 pixels right of the
        // labels.
        const int s = grid.GetCellSize();
        return CPoint(grid.GetLabelWidth() + col * s + s / 2, grid.GetHeaderHeight() + row * s + s / 2);
    }
    void Click(CPoint pt)
    {
        // Press and release are both queued before pumping, so the grid sees a complete click at
        // one point.
        AfxPostMouse(&grid, WM_LBUTTONDOWN, pt.x, pt.y, MK_LBUTTON);
        AfxPostMouse(&grid, WM_LBUTTONUP, pt.x, pt.y, 0);
        Pump();
    }
    CWnd parent;
    report::CGridCtrlEx grid;
};

TEST_F(GridCtrlTest, LayoutFollowsTheFontsAndAGridSmallerThanItsWindowHasNoBars)
{
    EXPECT_EQ(grid.GetColumnCount(), 6);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_GT(grid.GetCellSize(), 5);
    EXPECT_GT(grid.GetHeaderHeight(), 0);
    EXPECT_GT(grid.GetLabelWidth(), 0);
    CRect client;
    grid.GetClientRect(&client);
    EXPECT_EQ(grid.GetTotalWidth(), client.Width()) << "a grid smaller than the window takes its width";
    EXPECT_EQ(grid.GetTotalHeight(), client.Height());
    int lo = 0, hi = 0;
    grid.GetScrollRange(SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 0);
    grid.GetScrollRange(SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 0);
}

TEST_F(GridCtrlTest, AClickTicksThePairAndASecondClickClearsIt)
{
    Click(Centre(2, 1));
    EXPECT_TRUE(grid.IsChecked(2, 1)) << "LF 2 and N";
    EXPECT_EQ(grid.GetRowName(1), "LF 2");
    EXPECT_EQ(grid.GetColumnName(2), "N");
    // The other eleven cells are checked too, which would catch a click that ticks a whole row or
    // column or swaps the two indices.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            if (r != 1 || c != 2) {
                EXPECT_FALSE(grid.IsChecked(c, r)) << c << "," << r;
            }
    Click(Centre(2, 1));
    EXPECT_FALSE(grid.IsChecked(2, 1));
}

TEST_F(GridCtrlTest, HitsTruncateTowardZeroAndEndAfterTheLastCell)
{
    int col = 0, row = 0;
    const int s = grid.GetCellSize();
    // With a cell size of 16 the point is 8 pixels left of the first column, and -8 / 16 is 0 in
    // C++ integer division. Rounding down would give -1 and turn the hit into a miss.
    grid.HitTest(CPoint(grid.GetLabelWidth() - s / 2, grid.GetHeaderHeight() + 2), col, row);
    EXPECT_EQ(col, 0) << "a few pixels left of the first column still hit it";
    EXPECT_EQ(row, 0);
    // One pixel past the last column and the last row: both results become -1, so the zeros of the
    // first hit must not remain.
    grid.HitTest(CPoint(grid.GetLabelWidth() + 6 * s + 1, grid.GetHeaderHeight() + 2 * s + 1), col, row);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
    // This point is level with row 0 but right of the last column. A valid row alone must not tick
    // anything.
    Click(CPoint(grid.GetLabelWidth() + 6 * s + 3, grid.GetHeaderHeight() + 3));
    for (int c = 0; c < 6; ++c)
        EXPECT_FALSE(grid.IsChecked(c, 0));
}

TEST_F(GridCtrlTest, TogglesByNamesOutOfRangeOrUnknownChangeNothing)
{
    grid.Toggle("N", "LF 2");
    EXPECT_TRUE(grid.IsChecked(2, 1));
    // One unknown column name, one unknown row name, then the column and the row just past the end
    // and a negative column. The sum below must still be 1, the tick set at the start, so none of
    // these calls may set a cell or clear that one.
    grid.Toggle("X", "LF 2");
    grid.Toggle("M", "LF 9");
    grid.Toggle(6, 0);
    grid.Toggle(0, 2);
    grid.Toggle(-1, 0);
    int ticked = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            ticked += grid.IsChecked(c, r) ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_FALSE(grid.IsChecked(7, 0));
    EXPECT_EQ(grid.GetColumnName(6), "");
    EXPECT_EQ(grid.GetRowName(-1), "");
}

TEST_F(GridCtrlTest, AColumnAddedAfterRowsGivesEveryRowAClearedCell)
{
    // A tick in the last old column is set first, to show that widening the rows keeps the
    // existing cells in place.
    grid.Toggle(5, 0);
    grid.AddColumn("extra");
    EXPECT_EQ(grid.GetColumnCount(), 7);
    EXPECT_FALSE(grid.IsChecked(6, 0));
    EXPECT_FALSE(grid.IsChecked(6, 1));
    grid.Toggle(6, 1);
    EXPECT_TRUE(grid.IsChecked(6, 1));
    EXPECT_TRUE(grid.IsChecked(5, 0));
}

TEST_F(GridCtrlTest, TheTipNamesRowAndColumnUnderTheMouse)
{
    ASSERT_NE(grid.GetToolTip(), nullptr);
    // The delay is in milliseconds, so the tip stays for 30 seconds.
    EXPECT_EQ(grid.GetToolTip()->GetDelayTime(TTDT_AUTOPOP), 30000);
    CPoint pt = Centre(5, 0);
    AfxPostMouse(&grid, WM_MOUSEMOVE, pt.x, pt.y, 0);
    Pump();
    EXPECT_EQ(grid.GetToolTip()->RequestText(&grid), "LF 1 --- u+w");
    // The corner left of the row names' end and above the first row belongs to no cell, so the
    // earlier text has to give way to an empty one.
    pt = CPoint(2, 2);
    AfxPostMouse(&grid, WM_MOUSEMOVE, pt.x, pt.y, 0);
    Pump();
    EXPECT_EQ(grid.GetToolTip()->RequestText(&grid), "") << "outside the cells";
    EXPECT_EQ(::GetFocus(), grid.m_hWnd) << "a mouse move takes the focus";
}

TEST_F(GridCtrlTest, ManyRowsScrollByLinesWheelAndShiftWheel)
{
    // Together with the fixture's names this makes 40 rows and 36 columns, more than the window
    // can show in either direction. Without that there would be no range to scroll.
    for (int i = 3; i <= 40; ++i) {
        CString name;
        name.Format("Lastfall mit langem Namen %d", i);
        grid.AddRow(name, FALSE);
    }
    for (int i = 0; i < 30; ++i)
        grid.AddColumn("Spalte", FALSE);
    grid.Layout();
    const int s = grid.GetCellSize();
    int lo = 0, hi = 0;
    grid.GetScrollRange(SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, grid.GetTotalHeight());
    grid.GetScrollRange(SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, grid.GetTotalWidth());
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), s);
    // A wheel step of -120 travels in the high word of wParam. The cast keeps its 16-bit pattern,
    // which the receiver reads back as a signed number.
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 2 * s) << "toward the user: a line down";
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), s);
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid.GetScrollPos(SB_HORZ), s) << "with Shift sideways";
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), s);
    // For a thumb message the high word carries the new position in pixels, here the top of row 3.
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3 * s));
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 3 * s);
    // A click now hits the row three lines further down.
    Click(Centre(0, 0));
    // The horizontal position is still one cell from the Shift wheel, so the click at the visible
    // cell (0, 0) lands on column 0 + 1 and row 0 + 3.
    EXPECT_TRUE(grid.IsChecked(1, 3));
}

TEST_F(GridCtrlTest, TheRecordKeepsNamesAndTicksAndADamagedOneChangesNothing)
{
    grid.Toggle("Q", "LF 1");
    grid.Toggle("u+w", "LF 2");
    CMemFile mem;
    {
        // The block ends the archive's life before the length is taken. Its destructor flushes
        // buffered data, and without that the file could still be short.
        CArchive ar(&mem, CArchive::store);
        grid.Serialize(ar);
    }
    const ULONGLONG length = mem.GetLength();
    mem.SeekToBegin();
    report::CGridCtrlEx copy;
    {
        CArchive ar(&mem, CArchive::load);
        copy.Serialize(ar);
    }
    EXPECT_EQ(copy.GetRowCount(), 2);
    EXPECT_EQ(copy.GetColumnCount(), 6);
    EXPECT_TRUE(copy.IsChecked(1, 0));
    EXPECT_TRUE(copy.IsChecked(5, 1));
    EXPECT_FALSE(copy.IsChecked(0, 0));
    EXPECT_EQ(copy.GetColumnName(5), "u+w");

    // Cut short: the archive's end-of-file, and the grid stays as it was.
    CMemFile cut;
    {
        std::vector<BYTE> bytes(static_cast<size_t>(length));
        mem.SeekToBegin();
        mem.Read(bytes.data(), static_cast<UINT>(length));
        // Three bytes are missing at the end, so the load fails only after most of the record has
        // been read. A grid that took over values while reading would be half changed by then.
        cut.Write(bytes.data(), static_cast<UINT>(length - 3));
        cut.SeekToBegin();
    }
    bool thrown = false;
    try {
        CArchive ar(&cut, CArchive::load);
        copy.Serialize(ar);
    } catch (CArchiveException* e) {
        thrown = true;
        // MFC exceptions are thrown as pointers, and the handler that ends one has to delete it.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // The copy already held the complete record, so its old row count and tick show that the
    // failed load replaced nothing.
    EXPECT_EQ(copy.GetRowCount(), 2);
    EXPECT_TRUE(copy.IsChecked(5, 1));
}

} // namespace

namespace {

// Dark pixels inside a client rectangle of the painted grid.
int DarkPixels(const QImage& img, const CRect& r)
{
    int n = 0;
    // The rectangle is clipped to the image, and its right and bottom edges are exclusive, as
    // usual for CRect.
    for (int y = std::max<int>(0, r.top); y < std::min<int>(img.height(), r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(img.width(), r.right); ++x)
            n += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    return n;
}

TEST_F(GridCtrlTest, ATickedCellShowsItsCheckMark)
{
    const int s = grid.GetCellSize();
    // Column 3, row 1, drawn in from its edges so that grid lines do not count as dark pixels.
    // With a cell size of 16 it runs from 50 up to but not including 63 pixels right of the
    // labels.
    const CRect cell(grid.GetLabelWidth() + 3 * s + 2, grid.GetHeaderHeight() + s + 2,
                     grid.GetLabelWidth() + 4 * s - 1, grid.GetHeaderHeight() + 2 * s - 1);
    // RDW_UPDATENOW paints before the call returns, so the back buffer can be read without
    // pumping.
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_NE(grid.GetBackBuffer(), nullptr);
    EXPECT_EQ(DarkPixels(*grid.GetBackBuffer(), cell), 0);
    grid.Toggle("u", "LF 2");
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(DarkPixels(*grid.GetBackBuffer(), cell), 8);
    if (const char* dir = std::getenv("TRAMELO_SHOT_DIR"))
        grid.GetBackBuffer()->save(QString(dir) + "/gridctrl.png");
}

} // namespace
