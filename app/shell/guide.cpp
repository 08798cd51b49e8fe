/*
 * Opens the online guide by handing a web address to a browser program as its single argument.
 * ShellShowGuideCommand reads the address from the profile, passes it with the browser path to
 * ShellShowGuide and turns the result into a message. ShellShowGuide tests both values before it
 * calls the launcher, ShellStartProgram unless the caller gives another. ShellChooseBrowser stores
 * the chosen path in the same profile section.
 */
#include "app/shell/guide.h"

#include "ui/app.h"
#include "ui/commdlg.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

bool ShellStartProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    std::vector<char*> args;
    // The pointers refer to the strings in argv and stay valid in the forked processes, which work
    // on copies of this memory.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Twice forked, so the browser is nobody's child here and leaves no zombie.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        ;
    // True means that the second fork succeeded. The middle process exits without waiting for
    // execv, so exit code 127 of the grandchild is not seen here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ShellIsWebAddress(const CString& text)
{
    const std::string& s = text.str();
    size_t rest = 0;
    if (text.Left(7).CompareNoCase("http://") == 0)
        rest = 7;
    else if (text.Left(8).CompareNoCase("https://") == 0)
        rest = 8;
    else
        return false;
    if (s.size() <= rest || s[rest] == '/' || s[rest] == '?' || s[rest] == '#')
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and pass.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

GuideStart ShellShowGuide(const CString& browser, const CString& address, const ProgramLauncher& launch)
{
    if (browser.IsEmpty())
        return GuideStart::NoBrowser;
    if (address.IsEmpty())
        return GuideStart::NoAddress;
    struct stat st {};
    // A folder can carry execute bits too, hence the test for a regular file.
    if (::stat(browser, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ||
        ::access(browser, X_OK) != 0)
        return GuideStart::NotAProgram;
    if (!ShellIsWebAddress(address))
        return GuideStart::BadAddress;
    if (!launch || !launch({browser.str(), address.str()}))
        return GuideStart::StartFailed;
    return GuideStart::Started;
}

CString ShellGuideMessage(GuideStart result, const CString& browser, const CString& address)
{
    switch (result) {
    case GuideStart::NoBrowser: return "Bitte zuerst HTML-Browser angeben!";
    case GuideStart::NotAProgram: return "Der HTML-Browser \"" + browser + "\" ist kein ausführbares Programm.";
    case GuideStart::BadAddress:
        return "Die Adresse der Online-Hilfe \"" + address + "\" ist keine http- oder https-Adresse.";
    case GuideStart::StartFailed: return "Der HTML-Browser \"" + browser + "\" konnte nicht gestartet werden.";
    default: return CString();
    }
}

BOOL ShellChooseBrowser(CString& browserPath, CWnd* pParent)
{
    CFileDialog dlg(TRUE, nullptr, browserPath, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Programm Datei (*.exe)|*.exe|Alle Dateien (*)|*||", pParent);
    // Linux programs have no extension.
    dlg.m_ofn.nFilterIndex = 2;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    browserPath = dlg.GetPathName();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString("Browser", "HTML", browserPath);
    return TRUE;
}

GuideStart ShellShowGuideCommand(const CString& browserPath, const ProgramLauncher& launch)
{
    CWinApp* app = AfxGetApp();
    const CString address = app ? app->GetProfileString("Browser", "Guide", "") : CString();
    const GuideStart result = ShellShowGuide(browserPath, address, launch);
    const CString message = ShellGuideMessage(result, browserPath, address);
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
    return result;
}
