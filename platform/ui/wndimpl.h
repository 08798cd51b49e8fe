#pragma once
// The layer's own record of a window (shared by the files of this library).
#include "ui/wnd.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

struct WndData {
    HWND h = nullptr;
    CWnd* owner = nullptr;   // the C++ object answering for the handle
    bool layerOwned = false; // owner is a wrapper the layer made and deletes
    CString kind;            // control kind, "" for plain windows
    HWND parent = nullptr;   // for child windows
    HWND ownerWnd = nullptr; // for top-level windows
    std::vector<HWND> children;
    CRect rect;              // in the parent's client area, on the screen for top-level windows
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    CString text;
    QPointer<QWidget> widget;
    QPointer<QWidget> host;  // top-level container (menu bar and client), or nullptr
    std::unique_ptr<QImage> buffer;
    bool invalid = false;
    bool erase = false;
    CRect invalidRect;
    CMenu* menu = nullptr;
    CFont* font = nullptr;
    int scrollPos[2] = {0, 0};
    int scrollMin[2] = {0, 0};
    int scrollMax[2] = {0, 0};
    int scrollPage[2] = {0, 0};
    QPointer<QWidget> scrollBar[2]; // standard bars of plain windows
    bool clientResizing = false;
    bool clientPending = false;
    bool destroying = false;
    int dialogPointSize = 0; // dialogs and pages: the template's point size
    // spin, slider, progress
    int rangeMin = 0;
    int rangeMax = 100;
    int pos = 0;
    HWND buddy = nullptr;
    int check = 0;
    // tooltip
    bool active = true;
};

WndData* AfxWndData(HWND h);
// The host window h is being destroyed: its control, if any, is let go (olectl.cpp).
void AfxControlHostDestroyed(HWND h);
// Set by the main loop while it takes its next message: only then do waiting
// calls of outside programs (com/bus.h) come out of GetMessage, as WM_NULL.
void AfxSetMainPump(bool on);
// The client area's size: the window's rectangle less its shown standard scroll bars.
CSize AfxClientSize(const WndData* d);
// After the client area changed its size without the window moving (a
// scroll bar came or went): new back buffer, WM_SIZE.
void AfxClientAreaChanged(CWnd* w);
// Brings the Qt scroll bars of a plain window in line with its state.
void AfxSyncScrollBars(CWnd* w);
// Real presses and double clicks on a control's widget (from: the widget or
// its viewport) queued as the window's mouse messages; true when taken.
bool AfxQueueControlMouse(HWND h, QWidget* from, QEvent* e);
// Internal: notify the parent of a control (WM_COMMAND with the code).
void AfxNotifyParent(WndData* d, UINT code);
// The one font of every dialog and its controls: Liberation Sans (the
// metrics of the font the templates were laid out with) at the template's
// point size, 96 dpi.
QFont AfxDialogFont(int pointSize = 8);
struct DialogTemplate;
// Creates a template's controls on a dialog or dialog bar, in the dialog font.
void AfxCreateTemplateControls(CWnd* parent, const DialogTemplate& t);
// The dialog base units of that font in pixels: the average width of the
// letters and the font's height, as the platform measured them.
CSize AfxDialogBaseUnits(int pointSize = 8);
// Dialog units in pixels for a template of that point size.
int AfxDluToPixelX(int dlu, int pointSize = 8);
int AfxDluToPixelY(int dlu, int pointSize = 8);
