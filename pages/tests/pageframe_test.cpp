// The page frame's toolbar and status bar, and the library's application class.
#include "pages/pageframe.h"
#include "pages/pagedoc.h"
#include "pages/pageview.h"

#include "ui/resources.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

// Counts living frames, so a test can tell whether a failed creation has already deleted its
// frame.
class CountedFrame : public CPageFrame {
public:
    static int live;
    CountedFrame() { ++live; }
    ~CountedFrame() override { --live; }
};
int CountedFrame::live = 0;

class PageFrameTest : public ::testing::Test {
protected:
    // Headless mode is set before any window is made, so the frames need no display.
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
    }
    void TearDown() override
    {
        AfxScript().Clear();
        AfxResetMessageState();
    }
};

TEST_F(PageFrameTest, ToolbarHoldsTheNineteenEntriesAndStatusBarFourPanes)
{
    // Allocated with new because an MFC frame deletes itself when its window is destroyed.
    // DestroyWindow at the end therefore also frees it.
    auto* frame = new CPageFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Seiten", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    CToolBar& bar = frame->GetToolBar();
    EXPECT_EQ(bar.GetDlgCtrlID(), 59392);
    // A zero is a separator. The 19 entries are 15 buttons and 4 separators, which matches the 15
    // images in the strip.
    const std::vector<UINT> ids = {40110, 40111, 40112, 0,     40117, 40116, 40115, 40118, 0,    42027,
                                   42028, 0,     42011, 42012, 42029, 42035, 0,     42504, 42505};
    ASSERT_EQ(bar.GetCount(), static_cast<int>(ids.size()));
    for (int i = 0; i < bar.GetCount(); ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[static_cast<size_t>(i)]) << i;
    CStatusBar& status = frame->GetStatusBar();
    EXPECT_EQ(status.GetDlgCtrlID(), 59393);
    ASSERT_EQ(status.GetCount(), 4);
    EXPECT_EQ(status.GetItemID(0), 0u);
    EXPECT_EQ(status.GetItemID(1), 59137u);
    EXPECT_EQ(status.GetItemID(2), 59138u);
    EXPECT_EQ(status.GetItemID(3), 59139u);

    // Nothing in the frame's routing takes the page or group commands here.
    frame->UpdateControlBars();
    // Tests only the disabled bit, since a button's style can carry other bits as well.
    for (UINT id : {40112u, 42011u, 42504u, 42027u})
        EXPECT_NE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED, 0u) << id;
    frame->DestroyWindow();
}

TEST_F(PageFrameTest, TheStripHoldsFifteenDrawnImages)
{
    const QImage* strip = AfxFindBitmap(IDB_PAGEFRAME_TOOLBAR);
    AfxPageViewResources();
    // Looked up after AfxPageViewResources, which makes the library's bitmaps available.
    strip = AfxFindBitmap(IDB_PAGEFRAME_TOOLBAR);
    ASSERT_NE(strip, nullptr);
    // 15 cells of 16 pixels each give 240.
    EXPECT_EQ(strip->width(), 240);
    EXPECT_EQ(strip->height(), 15);
    for (int cell = 0; cell < 15; ++cell) {
        int inked = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = cell * 16; x < cell * 16 + 16; ++x) {
                const QRgb p = strip->pixel(x, y);
                // A pixel counts as ink when it is more than half opaque and dark. Each cell has
                // 16 by 15 pixels, and more than 6 must be inked, so an empty cell fails.
                inked += qAlpha(p) > 128 && qGray(p) < 100;
            }
        EXPECT_GT(inked, 6) << "image " << cell;
    }
}

TEST_F(PageFrameTest, AMissingStripFailsTheCreation)
{
    CResourceModule* module = AfxPageViewResources();
    // Kept as a copy because the module is shared; the strip is put back at the end for later
    // tests.
    const QImage strip = module->bitmaps.at(IDB_PAGEFRAME_TOOLBAR);
    module->bitmaps.erase(IDB_PAGEFRAME_TOOLBAR);
    const int before = CountedFrame::live;
    auto* frame = new CountedFrame;
    EXPECT_FALSE(frame->Create(nullptr, "Seiten", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    // The count is tested first, since m_hWnd may only be read while the frame still exists. The
    // frame is deleted here only if the failed creation left it alive without a window.
    if (CountedFrame::live > before && !frame->m_hWnd)
        delete frame;
    EXPECT_EQ(CountedFrame::live, before);
    module->bitmaps[IDB_PAGEFRAME_TOOLBAR] = strip;
}

TEST_F(PageFrameTest, PromptsOfTheLibrary)
{
    AfxPageViewResources();
    struct Case {
        UINT id;
        const char* text;
    };
    // In a command prompt the part before the line break is for the status bar and the part after
    // it for the tooltip.
    for (Case c : {Case{40112, "Aktuelle Seite löschen\nSeite löschen"}, Case{113, "Uhrzeit"}, Case{117, "Datum"},
                   Case{59392, "Symbolleite die Seitensteuerung"}, Case{57609, "Zeigt ganze Seiten an.\nSeitenansicht"},
                   Case{42029, "DXF-Datei als Bild einfüge\nDXF Datei"}}) {
        const CString* s = AfxFindString(c.id);
        ASSERT_NE(s, nullptr) << c.id;
        EXPECT_EQ(*s, c.text);
    }
}

TEST(QvApp, ADefaultApplication)
{
    CQvApp app;
    EXPECT_TRUE(app.InitInstance());
    // Constructing the application object is enough to make it the current one.
    EXPECT_EQ(AfxGetApp(), &app);
}

} // namespace
