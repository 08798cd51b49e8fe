// The real-display harness itself: a window of the layer is found on the X
// server, real clicks, double clicks, keys and the close box reach it as the
// layer's messages, and the window goes away.
#include "realdisplay.h"

#include "ui/wnd.h"

#include <QImage>

#include <vector>

namespace {

// One recorded message. client is unpacked from lParam whatever the message, so it is a position
// only for the two mouse messages; for WM_KEYDOWN lParam carries repeat count and flags instead.
struct Seen {
    UINT message;
    WPARAM wParam;
    CPoint client;
};

class RecordingWnd : public CWnd {
public:
    std::vector<Seen> seen;
    bool Has(UINT m) const
    {
        for (const Seen& s : seen)
            if (s.message == m)
                return true;
        return false;
    }
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        // Recorded before the base class acts, so WM_CLOSE is already in the list when the default
        // handling destroys the window.
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_KEYDOWN || m == WM_CLOSE)
            seen.push_back({m, w, CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))});
        return CWnd::WindowProc(m, w, l);
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        // The test looks for this blue in its screenshot.
        dc.FillSolidRect(&r, RGB(0, 0, 255));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

using HarnessTest = RealDisplayTest;

TEST_F(HarnessTest, RealInputReachesAWindowAndTheCloseBoxRemovesIt)
{
    rd::Watchdog dog(60, "harness window");
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Prüffenster", WS_OVERLAPPEDWINDOW, 100, 120, 320, 200, nullptr, nullptr));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    rd::XWin x;
    // The window turns up on the X server some time after ShowWindow, so the search repeats while
    // messages are pumped; x.id stays 0 until a title matches.
    ASSERT_TRUE(rd::PumpUntil([&] {
        for (const rd::XWin& w : rd::ProgramWindows())
            if (w.title == "Prüffenster")
                x = w;
        return x.id != 0;
    }));
    // The X window has to match the rectangle given to CreateEx, because the clicks below add
    // client offsets straight to x.x and x.y.
    EXPECT_EQ(x.x, 100);
    EXPECT_EQ(x.y, 120);
    EXPECT_EQ(x.width, 320);
    EXPECT_EQ(x.height, 200);

    ASSERT_TRUE(rd::Click(x.x + 50, x.y + 40));
    ASSERT_TRUE(rd::PumpUntil([&] { return wnd.Has(WM_LBUTTONDOWN); }));
    // This was the first input of a recorded kind, so it stands at the front: screen 150/160 less
    // the window's 100/120 is 50/40.
    EXPECT_EQ(wnd.seen.front().client, CPoint(50, 40));

    ASSERT_TRUE(rd::DoubleClick(x.x + 60, x.y + 60));
    EXPECT_TRUE(rd::PumpUntil([&] { return wnd.Has(WM_LBUTTONDBLCLK); }));

    ASSERT_TRUE(rd::PressKeyIn(x.id, "Escape"));
    ASSERT_TRUE(rd::PumpUntil([&] { return wnd.Has(WM_KEYDOWN); }));
    for (const Seen& s : wnd.seen) {
        if (s.message == WM_KEYDOWN) {
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(VK_ESCAPE));
        }
    }

    // Gives the painted window time to reach the screen before the picture is taken.
    rd::Pump(100);
    const std::string shot = rd::ShotPath("harness-window");
    ASSERT_TRUE(rd::SaveScreenshot(shot));
    QImage img(QString::fromStdString(shot));
    ASSERT_FALSE(img.isNull());
    // The screenshot is addressed in screen coordinates, so this is pixel 110/130.
    EXPECT_EQ(img.pixel(x.x + 10, x.y + 10), qRgb(0, 0, 255));

    ASSERT_TRUE(rd::CloseBox(x.id));
    EXPECT_TRUE(rd::PumpUntil([&] { return wnd.Has(WM_CLOSE); }));
    // The default close destroys the window.
    EXPECT_TRUE(rd::PumpUntil([&] { return rd::ProgramWindows().empty(); }));
    EXPECT_FALSE(IsWindow(wnd.m_hWnd));
}

TEST_F(HarnessTest, ADriverThreadAsksTheMainThreadAndWaitsWithTimeLimits)
{
    int onMain = 0;
    // OnMainThread needs the main thread to serve it. The main thread therefore pumps until the
    // future is ready and calls get() only then; get() first would block the very thread the
    // driver is asking.
    auto done = rd::Drive([&] {
        EXPECT_TRUE(rd::OnMainThread([&] { onMain = 1; }));
        EXPECT_FALSE(rd::WaitFor([] { return false; }, 50));
        EXPECT_EQ(rd::WaitForWindow("gibt es nicht", 50).id, 0u);
    });
    EXPECT_TRUE(rd::PumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    done.get();
    EXPECT_EQ(onMain, 1);
    EXPECT_FALSE(rd::Xdotool({"kein-befehl"}, 5000));
}

} // namespace
