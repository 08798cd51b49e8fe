// A dimension chain placed with the real mouse: after several moves the
// screen and the view's pixels show only the chain at the last place, as
// after a single move there (each earlier drawing, labels included, is
// erased by drawing it again in NOT-XOR).
#include "pages/inputview.h"
#include "pages/massketten.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QImage>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Draws nothing itself, so whatever appears in the view comes from the input action.
class PlainView : public CInputView {
public:
    void OnDraw(CDC*) override {}
};

// Points on whole metres; Escape takes the view's pixels before it cancels.
class PlacingChain : public CCreateMassKette {
public:
    PlacingChain() : CCreateMassKette(0) {}
    QImage pixels;
    CMassPunkt* GetMassPunkt(double x, double y) override { return new CMassPunkt(std::round(x), std::round(y)); }
    void OnKeyDown(UINT key) override
    {
        // The copy is deep, so later drawing into the back buffer cannot change it.
        if (m_pView && m_pView->GetBackBuffer())
            pixels = m_pView->GetBackBuffer()->copy();
        CCreateMassKette::OnKeyDown(key);
    }
};

// Counts pixels of different colour, ignoring alpha. Images of different size give one more than
// the pixel count of the first, 120001 for 400 by 300, so they can never pass as equal.
int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
    return n;
}

using ChainOnScreen = RealDisplayTest;

TEST_F(ChainOnScreen, SeveralMovesLeaveOnlyTheFinalChain)
{
    rd::Watchdog dog(90, "chain placement");
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Vermaßung", WS_POPUP | WS_VISIBLE, 80, 80, 400, 300, nullptr, nullptr));
    auto* view = new PlainView;
    ASSERT_TRUE(view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host,
                             AFX_IDW_PANE_FIRST));
    view->SetOrigin(-50, 250);
    view->SetScale(100.0);
    host.ShowWindow(SW_SHOW);
    rd::XWin win;
    // The window's id and screen position are needed for the mouse, so the test waits until the
    // window is listed.
    ASSERT_TRUE(rd::PumpUntil([&] {
        for (const rd::XWin& w : rd::ProgramWindows())
            if (w.title == "Vermaßung")
                win = w;
        return win.id != 0;
    }));

    struct Run {
        QImage screen;
        QImage pixels;
    };
    // Runs one placement: three clicks set up the chain, then the pointer visits the given heights
    // at a fixed x. Returns the window's screenshot and the view's own pixels, both taken while
    // the chain still follows the mouse.
    auto place = [&](const std::vector<int>& ys, const char* name) {
        view->RedrawWindow();
        rd::Pump(150);
        Run run;
        // StartInput occupies the main thread until the action ends, so the mouse is driven from a
        // second thread.
        auto driver = rd::Drive([&] {
            const int x0 = win.x, y0 = win.y;
            ASSERT_TRUE(rd::Click(x0 + 50, y0 + 50));
            ASSERT_TRUE(rd::Click(x0 + 350, y0 + 50));
            ASSERT_TRUE(rd::Click(x0 + 300, y0 + 150, 3));
            for (int y : ys) {
                ASSERT_TRUE(rd::MoveMouse(x0 + 300, y0 + y));
                // The pause gives the view time to draw the chain at this height before the next
                // move.
                std::this_thread::sleep_for(std::chrono::milliseconds(120));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::string shot = rd::ShotPath(name);
            // The shot must come before Escape, which cancels the action.
            ASSERT_TRUE(rd::SaveWindowShot(win.id, shot));
            run.screen = QImage(QString::fromStdString(shot));
            ASSERT_TRUE(rd::PressKeyIn(win.id, "Escape"));
        });
        PlacingChain chain;
        chain.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), ID_INPUT_KETTE_HOR);
        // Polls with a zero wait so that the main thread goes on handling events; a plain get
        // would block it.
        EXPECT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        driver.get();
        run.pixels = chain.pixels;
        return run;
    };
    const Run once = place({120}, "chain-one-move");
    // Ends at 120 like the single move, but after six other heights.
    const Run many = place({200, 180, 160, 150, 140, 130, 120}, "chain-several-moves");
    // Two null images have the same size and would compare as equal.
    ASSERT_FALSE(once.pixels.isNull());
    QImage blank(once.pixels.size(), once.pixels.format());
    blank.fill(Qt::white);
    // Without this check two empty views would satisfy the comparisons below.
    EXPECT_GT(differing(once.pixels, blank), 50) << "the chain is drawn";
    EXPECT_EQ(differing(once.pixels, many.pixels), 0) << "pixels left behind in the view";
    EXPECT_EQ(differing(once.screen, many.screen), 0) << "pixels left behind on the screen";
    view->DestroyWindow();
    host.DestroyWindow();
}

} // namespace
