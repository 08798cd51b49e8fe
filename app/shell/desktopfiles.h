#pragma once
// The program's place on the Linux desktop, in the user's XDG data folder:
// a desktop entry that opens ".wgv" files, a shared-MIME package for them
// and the program icon. Each file is written whole under a temporary name
// and renamed, and only when its text changed; the desktop's database
// updaters run when something changed and are found on the PATH.
#include "afx/cstring.h"
#include "com/base.h"

#include <functional>
#include <string>
#include <vector>

constexpr const char* kWgvMimeType = "application/x-tramelo-wgv";

enum class FileUpdate { Unchanged, Written, Failed };

// Writes bytes to path unless the file holds them already; the folder is made.
FileUpdate ShellWriteFileIfChanged(const std::string& path, const std::string& bytes, CString* message = nullptr);

// $XDG_DATA_HOME, else ~/.local/share.
std::string ShellXdgDataHome();

struct DesktopFilePaths {
    std::string desktopEntry; // applications/tramelo.desktop
    std::string mimePackage;  // mime/packages/tramelo.xml
    std::string iconPng;      // icons/hicolor/32x32/apps/tramelo.png
    std::string iconSvg;      // icons/hicolor/scalable/apps/tramelo.svg
};
DesktopFilePaths ShellDesktopFilePaths();

// The desktop entry's text; program is the absolute path of the program.
std::string ShellDesktopEntryText(const CString& program);
std::string ShellMimePackageText();
// The Exec value: the program quoted as the desktop entry format asks, then %f.
std::string ShellDesktopExec(const CString& program);

// Runs one updater (argv, no shell). The default looks the program up on the
// PATH, runs it with its output discarded and waits; absence is no failure.
using DesktopUpdater = std::function<void(const std::vector<std::string>& argv)>;
void ShellSetDesktopUpdater(DesktopUpdater updater); // empty: the default
void ShellRunDesktopUpdater(const std::vector<std::string>& argv);

// Writes the three files (program must be absolute). FALSE with the German
// reason in *message when one could not be written; *changed tells whether
// any file was written. Never touches an unchanged file.
BOOL ShellRegisterDesktop(const CString& program, CString* message = nullptr, bool* changed = nullptr);
// Removes them (missing ones are no failure) and updates the databases.
BOOL ShellUnregisterDesktop(CString* message = nullptr);

// Removes a local server class: its class registry entries (CLSID key and
// ProgID key) and its bus service file.
void ShellUnregisterLocalServer(REFCLSID clsid, const char* progId);
// Both classes of the program and the desktop files: the whole registration.
BOOL ShellUnregisterProgram(CString* message = nullptr);
