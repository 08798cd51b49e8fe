#pragma once
// Tests on a real X display: a private Xvfb server when no display is set,
// Qt on its X platform, real input events through xdotool, the program's
// windows found and waited for on the X server, screenshots.
//
// Test executables registered with tramelo_realdisplay_test get the display
// before their first test runs. Code under test (DoModal, an input loop)
// runs on the main thread; the input that answers it runs on a driver thread
// (Drive), which may also ask the main thread for widget places (OnMainThread).
// Every wait has a time limit, and a Watchdog ends a hanging test.
#include "ui/uidefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

class CWnd;

namespace rd {

// ---- the display

// A display for this process: DISPLAY as set, or a private Xvfb started on a
// free display number; switches Qt to its X platform and the layer out of
// headless mode. Call before the Qt application exists. False (with the
// reason) when there is none to be had.
bool EnsureDisplay(std::string* why = nullptr);
// The display name in use (":12"), "" before EnsureDisplay.
std::string DisplayName();
// Ends the private server (also done at exit).
void StopDisplay();

// ---- the program's windows on the X server

struct XWin {
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0; // on the screen
    bool mapped = false;
};
// Top-level windows of this process (by their _NET_WM_PID), mapped ones only
// unless asked.
std::vector<XWin> ProgramWindows(bool mappedOnly = true);
// The mapped top-level window of this process with that title; id 0 on timeout.
XWin WaitForWindow(const std::string& title, int timeoutMs = 10000);
// Waits until the window is no longer mapped (or gone).
bool WaitForUnmapped(unsigned long window, int timeoutMs = 10000);
// Waits until no window of this process is mapped; false (and the titles of
// those still up in *left) on timeout.
bool WaitForNoProgramWindow(int timeoutMs = 10000, std::vector<std::string>* left = nullptr);
// The window's place on the screen.
bool WindowGeometry(unsigned long window, XWin& out);
// Gives the window the keyboard focus (no window manager runs on the private server).
bool FocusWindow(unsigned long window);
// What the window manager does for a click on the window's close box.
bool CloseBox(unsigned long window);

// ---- real input (screen pixels; xdotool)

bool MoveMouse(int x, int y);
bool Click(int x, int y, int button = 1);
bool DoubleClick(int x, int y, int button = 1);
bool MouseDown(int button = 1);
bool MouseUp(int button = 1);
// Press, moves in steps, release.
bool Drag(int x1, int y1, int x2, int y2, int button = 1, int steps = 8);
// X key names: "Escape", "Return", "Tab", "KP_Add", "plus", "ctrl+a".
bool PressKey(const std::string& keys);
// Focuses the window first.
bool PressKeyIn(unsigned long window, const std::string& keys);
bool TypeText(const std::string& text);
// Runs xdotool with these arguments (time-limited); false on failure.
bool Xdotool(const std::vector<std::string>& args, int timeoutMs = 10000);

// ---- screenshots

// The whole screen as a PNG; false when it could not be taken or written.
bool SaveScreenshot(const std::string& pngPath);
// Only the window's rectangle.
bool SaveWindowShot(unsigned long window, const std::string& pngPath);
// name.png in the folder of screenshots ($TRAMELO_SHOT_DIR, else build/realdisplay-shots).
std::string ShotPath(const std::string& name);

// ---- the main thread

// Runs fn on the main thread from a driver thread (the main thread must be
// running Qt's events, e.g. inside a modal loop) and waits; false on timeout.
bool OnMainThread(const std::function<void()>& fn, int timeoutMs = 10000);
// From a driver thread: the screen rectangle of the item of the open popup
// menus whose text (without '&') is text; level 0 is the first menu, any
// other the submenu opened last. False while there is none.
bool PopupItem(const std::string& text, int level, RECT& out);
// From the main thread: dispatches the program's messages and Qt's events for ms.
void Pump(int ms);
// From the main thread: pumps until pred holds; false on timeout.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
// Polls pred (any thread, no pumping) until it holds; false on timeout.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000, int pollMs = 20);

// Screen rectangle of a control (by id) of the mapped top-level window of the
// layer with that caption; asked on the main thread. False when not found.
bool ControlRect(const std::string& caption, int id, RECT& out);
// Screen rectangle of a Qt button whose text (without '&') is text, in the
// top-level widget with that title (message boxes, file dialogs, sheets' tabs).
bool ButtonRect(const std::string& caption, const std::string& text, RECT& out);
// Clicks the centre of a control or button found as above.
bool ClickControl(const std::string& caption, int id);
bool ClickButton(const std::string& caption, const std::string& text);
// Clicks the tab with that text of the property sheet with that caption.
bool ClickTab(const std::string& caption, const std::string& text);
// Opens the list of the combo box (by id) with a click and clicks its item
// with that text; false when the list did not open or has no such item.
bool ChooseInList(const std::string& caption, int id, const std::string& text);

// ---- running a test

// Runs script on a driver thread; get() the future to join it (rethrows).
std::future<void> Drive(std::function<void()> script);
// Ends the process with a message and a screenshot when not disarmed in time
// (a modal that never ends must not hang the run).
class Watchdog {
public:
    Watchdog(int seconds, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct State;
    State* m_state;
};

} // namespace rd

// Fixture of real-display tests: the display, a clean queue, no script.
class RealDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
