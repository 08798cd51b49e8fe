// Input on a real display: plus and minus keys of the main keyboard and the
// number pad on the US and the German layout, double clicks reaching a view,
// a context menu chosen by real clicks, and a data tip shown on the screen.
#include "realdisplay.h"

#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <QMenu>
#include <QToolTip>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The window under test. WindowProc fills keys, mouse and commands as messages arrive, and the
// tests pump until these lists hold what they wait for. tip and menu stay inactive until a test
// sets them up.
class InputWnd : public CWnd {
public:
    std::vector<UINT> keys;
    std::vector<UINT> mouse;
    std::vector<UINT> commands;
    CToolTipCtrl tip;
    HMENU menu = nullptr;

    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_KEYDOWN)
            keys.push_back(static_cast<UINT>(w));
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK)
            mouse.push_back(m);
        if (m == WM_COMMAND)
            commands.push_back(LOWORD(w));
        // The tip asks for its text when it is about to show, so the text comes from where the
        // pointer is at that moment. With the window at 120/100, a pointer at screen 290/210 gives
        // "Knoten bei 170/110".
        if (m == WM_NOTIFY) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(l);
            if (info->hdr.code == TTN_NEEDTEXT) {
                CPoint p;
                GetCursorPos(&p);
                ScreenToClient(&p);
                std::snprintf(info->szText, sizeof info->szText, "Knoten bei %d/%d", static_cast<int>(p.x),
                              static_cast<int>(p.y));
                // Answered here; passing it on would leave the reply to the base class.
                return 0;
            }
        }
        // For WM_CONTEXTMENU lParam holds screen coordinates, which is what TrackPopupMenu takes.
        // The call returns when the menu is closed, and the choice arrives separately as
        // WM_COMMAND. Without a menu the message goes to the base class.
        if (m == WM_CONTEXTMENU && menu) {
            CMenu::FromHandle(menu)->TrackPopupMenu(TPM_LEFTALIGN, GET_X_LPARAM(l), GET_Y_LPARAM(l), this);
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The tip follows the mouse through the messages relayed here, so it depends on a loop
        // that calls PreTranslateMessage, as pumpTranslated does.
        if (tip.m_hWnd && pMsg->hwnd == m_hWnd)
            tip.RelayEvent(pMsg);
        return CWnd::PreTranslateMessage(pMsg);
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(240, 250, 255));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(InputWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Dispatches through the windows' PreTranslateMessage, as the program's loop does.
bool pumpTranslated(const std::function<bool()>& pred, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // A message without a window gives no CWnd and is dispatched directly. A TRUE from
            // PreTranslateMessage means the message is used up and must not be dispatched again.
            CWnd* w = CWnd::FromHandle(m.hwnd);
            if (w && w->PreTranslateMessage(&m))
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The condition is tested before the deadline, so it is checked at least once even with a
        // limit of 0, and a condition met in the last round still counts.
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        // A short rest keeps the wait from using a whole processor.
        QThread::msleep(5);
    }
}

class InputRealTest : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Eingabe", WS_OVERLAPPEDWINDOW, 120, 100, 360, 240, nullptr, nullptr));
        wnd.ShowWindow(SW_SHOW);
        x = rd::WaitForWindow("Eingabe");
        // A fatal failure in SetUp skips the test body, so no test clicks at positions taken from
        // an empty x.
        ASSERT_NE(x.id, 0u);
        rd::Pump(150);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no window, and a test may
        // have destroyed it already.
        if (wnd.m_hWnd)
            wnd.DestroyWindow();
        RealDisplayTest::TearDown();
    }
    // Presses the keys and waits until as many key-downs arrived.
    std::vector<UINT> press(const std::vector<std::string>& names)
    {
        // Keys of an earlier call in the same test must not count towards this one.
        wnd.keys.clear();
        // The layer's focus and the X server's focus are set separately; the typed keys go to the
        // window that has the X focus.
        wnd.SetFocus();
        EXPECT_TRUE(rd::FocusWindow(x.id));
        rd::Pump(50);
        for (const std::string& k : names)
            EXPECT_TRUE(rd::PressKey(k)) << k;
        // The result is not checked: after a timeout the caller compares a list that is too short,
        // and its failure message shows which keys did arrive.
        rd::PumpUntil([&] {
            std::vector<UINT> noShift;
            // Typing a shifted character also presses Shift, so Shift is left out of the count.
            // For "underscore", "a" and "shift+a" the window may get Shift, minus, A, Shift, A, of
            // which three count.
            for (UINT k : wnd.keys)
                if (k != VK_SHIFT)
                    noShift.push_back(k);
            return noShift.size() >= names.size();
        });
        std::vector<UINT> out;
        for (UINT k : wnd.keys)
            if (k != VK_SHIFT)
                out.push_back(k);
        return out;
    }
    InputWnd wnd;
    rd::XWin x;
};

// The layout of the display, set for one test and put back after it (the
// display may be the user's own).
class LayoutScope {
public:
    explicit LayoutScope(const std::string& layout)
    {
        // The current layout has to be read before it is changed, since the destructor puts back
        // what is found here.
        if (FILE* f = popen("setxkbmap -query 2>/dev/null", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::strncmp(line, "layout:", 7) == 0) {
                    // Skips the seven characters of "layout:" and trims both ends, so "layout:
                    // de" with its line end becomes "de". A blank value becomes empty:
                    // find_last_not_of gives npos, and npos + 1 is 0.
                    m_old = line + 7;
                    m_old.erase(0, m_old.find_first_not_of(" \t"));
                    m_old.erase(m_old.find_last_not_of(" \t\n") + 1);
                }
            pclose(f);
        }
        // With no known old layout the command is not run at all, because the change could not be
        // undone; ok() is then false and the test stops.
        m_ok = !m_old.empty() && std::system(("setxkbmap -layout " + layout + " >/dev/null 2>&1").c_str()) == 0;
        // Gives the new key map time to arrive before keys are pressed.
        rd::Pump(300);
    }
    ~LayoutScope()
    {
        // The quotes keep the saved value a single argument to the shell.
        if (!m_old.empty())
            std::system(("setxkbmap -layout '" + m_old + "' >/dev/null 2>&1").c_str());
    }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// The key names as xdotool types them; the codes are the same on both layouts.
const std::vector<std::string> kPlusMinus = {"plus", "minus", "KP_Add", "KP_Subtract"};
// Matches kPlusMinus index by index, so both lists must keep the same order. The number pad has
// codes of its own: KP_Add is VK_ADD, not VK_OEM_PLUS.
const std::vector<UINT> kPlusMinusCodes = {VK_OEM_PLUS, VK_OEM_MINUS, VK_ADD, VK_SUBTRACT};

TEST_F(InputRealTest, PlusAndMinusOfBothKeyboardPartsOnTheUsLayout)
{
    rd::Watchdog dog(60, "keys");
    // Lives to the end of the test body, so the old layout returns even when an assertion leaves
    // the test early.
    LayoutScope us("us");
    ASSERT_TRUE(us.ok()) << "setxkbmap (x11-xkb-utils) is needed";
    // On this layout "+" is Shift with the "=" key, whose code is VK_OEM_PLUS; press drops the
    // Shift.
    EXPECT_EQ(press(kPlusMinus), kPlusMinusCodes);
    // Shift does not change a key's code: "_" is the minus key.
    EXPECT_EQ(press({"underscore", "a", "shift+a"}), (std::vector<UINT>{VK_OEM_MINUS, 'A', 'A'}));
}

TEST_F(InputRealTest, PlusAndMinusOfBothKeyboardPartsOnTheGermanLayout)
{
    rd::Watchdog dog(60, "keys");
    LayoutScope de("de");
    ASSERT_TRUE(de.ok()) << "setxkbmap (x11-xkb-utils) is needed";
    // Here "+" has a key of its own and needs no Shift, yet the codes expected are the same.
    EXPECT_EQ(press(kPlusMinus), kPlusMinusCodes);
    // "*" is Shift with the plus key there, "/" is Shift with 7, "z" and "y" trade places.
    EXPECT_EQ(press({"asterisk", "slash", "z"}), (std::vector<UINT>{VK_OEM_PLUS, '7', 'Z'}));
}

TEST_F(InputRealTest, ADoubleClickArrivesAsDownUpDoubleClickUp)
{
    rd::Watchdog dog(60, "double click");
    ASSERT_TRUE(rd::DoubleClick(x.x + 100, x.y + 80));
    ASSERT_TRUE(rd::PumpUntil([&] { return wnd.mouse.size() >= 4; }));
    // Waits a little past the fourth message so that a surplus one would also be in the list and
    // fail the exact comparison.
    rd::Pump(100);
    EXPECT_EQ(wnd.mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(InputRealTest, AContextMenuIsChosenByRealClicks)
{
    rd::Watchdog dog(60, "context menu");
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 40016, "&Eigenschaften");
    popup.AppendMenu(MF_STRING | MF_GRAYED, 40017, "&Aktivieren");
    popup.AppendMenu(MF_STRING, 40018, "&Löschen");
    // From here on a right click opens the menu; before this the window passed WM_CONTEXTMENU to
    // its base class.
    wnd.menu = popup.m_hMenu;
    // The menu runs its own loop inside the right click's handler: a driver
    // thread clicks, asking the main thread where the item lies.
    auto driver = rd::Drive([&] {
        // Button 3 is the right button on X. An ASSERT in here leaves only the driver's lambda,
        // not the test.
        ASSERT_TRUE(rd::Click(x.x + 60, x.y + 50, 3));
        RECT item{};
        // Repeated until the menu is up. Widgets may be touched only on the main thread, so the
        // lookup runs there and hands the rectangle back through item.
        ASSERT_TRUE(rd::WaitFor([&] {
            bool found = false;
            rd::OnMainThread([&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu || !menu->isVisible() || menu->actions().size() < 3)
                    return;
                // Index 2 is the third entry, command 40018. Its rectangle is relative to the menu
                // and is moved to screen coordinates for the click.
                QRect g = menu->actionGeometry(menu->actions()[2]);
                QPoint tl = menu->mapToGlobal(g.topLeft());
                item = RECT{tl.x(), tl.y(), tl.x() + g.width(), tl.y() + g.height()};
                found = true;
            }, 1000);
            return found;
        }, 10000));
        ASSERT_TRUE(rd::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2));
    });
    // Allows longer than the 10 seconds the driver may spend looking for the menu. The pumping
    // also delivers the right click, whose handler then runs the menu.
    ASSERT_TRUE(rd::PumpUntil([&] { return !wnd.commands.empty(); }, 20000));
    driver.get();
    EXPECT_EQ(wnd.commands, std::vector<UINT>{40018});
    // popup ends with this test body, while the window lives until TearDown; the handle must not
    // stay behind.
    wnd.menu = nullptr;
}

TEST_F(InputRealTest, ADataTipShowsOnTheScreenWithTheTextItsWindowGives)
{
    rd::Watchdog dog(60, "data tip");
    ASSERT_TRUE(wnd.tip.Create(&wnd, TTS_ALWAYSTIP));
    ASSERT_TRUE(wnd.tip.AddTool(&wnd));
    // A short delay before the tip shows, and a long stay so that it is still up when the
    // screenshot is taken.
    wnd.tip.SetDelayTime(TTDT_INITIAL, 200);
    wnd.tip.SetDelayTime(TTDT_AUTOPOP, 30000);
    ASSERT_TRUE(rd::MoveMouse(x.x + 150, x.y + 100));
    // The pointer comes to rest at client 170/110, which is the position the expected text names.
    ASSERT_TRUE(rd::MoveMouse(x.x + 170, x.y + 110));
    // The result is not checked here; the assertions after it tell whether the layer's tip or Qt's
    // is missing.
    pumpTranslated([&] { return wnd.tip.IsTipShown() && QToolTip::isVisible(); }, 5000);
    ASSERT_TRUE(wnd.tip.IsTipShown());
    EXPECT_EQ(wnd.tip.GetShownText(), "Knoten bei 170/110");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "Knoten bei 170/110");
    rd::Pump(200);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("data-tip")));
    // A click takes it away.
    ASSERT_TRUE(rd::Click(x.x + 171, x.y + 111));
    // The click has to be relayed to the tip as well, so this wait also goes through
    // PreTranslateMessage.
    pumpTranslated([&] { return !wnd.tip.IsTipShown(); }, 3000);
    EXPECT_FALSE(wnd.tip.IsTipShown());
}

} // namespace
