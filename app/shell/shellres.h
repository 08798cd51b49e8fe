#pragma once
// Resources of the application shell: the splash window, the about box, the
// tip of the day and the start choice, the program icon and the toolbar
// images, all drawn from SVG at their resource sizes.
#include "afx/cstring.h"

#include <QImage>

#include <vector>

constexpr UINT IDR_MAINFRAME = 128;    // icon, main toolbar, menu without documents
constexpr UINT IDR_SYSTEMBAR = 249;    // toolbar "Systemfenster"
constexpr UINT IDR_REPORTBAR = 251;    // image source of the report window's menu
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_TIP = 119;
constexpr UINT IDD_SPLASH = 154;
constexpr UINT IDD_STARTCHOICE = 191;
constexpr UINT IDB_TIP = 118;
constexpr UINT IDB_SPLASH = 159;
constexpr UINT IDB_ABOUT = 255;

constexpr UINT IDC_TIP_AREA = 1000;
constexpr UINT IDC_TIP_STARTUP = 1001;
constexpr UINT IDC_TIP_NEXT = 1002;
constexpr UINT IDC_TIP_TEXT = 1004;
constexpr UINT IDC_SPLASH_PICTURE = 1000;
constexpr UINT IDC_ABOUT_PICTURE = 1000;
constexpr UINT IDC_ABOUT_PROGRAM = 1001;
constexpr UINT IDC_ABOUT_WINDOWS = 1002;
constexpr UINT IDC_ABOUT_IMAGES = 1003;
constexpr UINT IDC_ABOUT_CREDITS = 1004;
constexpr UINT IDC_START_WIZARD = 1295; // first of the three choices
constexpr UINT IDC_START_DONTSHOW = 1001;

// Registers the shell's resource module (once).
void ShellRegisterResources();

// One of the shell's SVG drawings ("splash", "icon", "new", ...) rendered at
// width x height on a transparent ground; a null image for an unknown name.
QImage ShellRenderSvg(const char* name, int width, int height);
// The SVG text of a drawing; empty for an unknown name.
CString ShellSvgText(const char* name);
// The 16 x 15 image of a toolbar command; a null image when it has none.
QImage ShellCommandImage(UINT command);
// Button ids (0 = separator) of the toolbars 128, 249 and 251.
const std::vector<UINT>& ShellToolbarButtons(UINT toolbar);
// The image strip of a toolbar: one 16 x 15 image per button, separators left out.
QImage ShellToolbarStrip(UINT toolbar);

// The program's own folder (where its executable lies) and its share folder
// beside it (<folder>/../share/tramelo), without a trailing slash.
CString ShellProgramFolder();
CString ShellShareFolder();
