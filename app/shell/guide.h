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
