#pragma once
// The online guide in the user's HTML browser: the browser program named in
// the profile is started directly (no shell) with the guide's address as its
// one argument, and only an existing executable with an http or https address.
#include "afx/cstring.h"

#include <functional>
#include <string>
#include <vector>

enum class GuideStart {
    Started,
    NoBrowser,      // no browser chosen yet
    NoAddress,      // no guide address set: nothing to show
    NotAProgram,    // the browser path names no executable file
    BadAddress,     // the address is no http or https URL
    StartFailed,
};

// Starts argv[0] with the arguments argv[1...]; false when it could not.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// A detached process, the program file run directly.
bool ShellStartProgram(const std::vector<std::string>& argv);

// Whether text is an http or https URL with a host and nothing a command
// line could take for an option, a blank or a control character.
bool ShellIsWebAddress(const CString& text);

GuideStart ShellShowGuide(const CString& browser, const CString& address,
                          const ProgramLauncher& launch = ShellStartProgram);
// The German message for a result; empty for Started and NoAddress.
CString ShellGuideMessage(GuideStart result, const CString& browser, const CString& address);

class CWnd;
// The browser program chosen in an open-file dialog ("Programm Datei (*.exe)"
// and "Alle Dateien (*)", the latter chosen; no extension added), starting at
// browserPath. On OK browserPath is the chosen path and is kept in the
// profile ("Browser"/"HTML"); TRUE then.
BOOL ShellChooseBrowser(CString& browserPath, CWnd* pParent = nullptr);
// The online guide: the address from the profile ("Browser"/"Guide"), the
// browser given; a refusal is told in a message box.
GuideStart ShellShowGuideCommand(const CString& browserPath, const ProgramLauncher& launch = ShellStartProgram);
