/*
 * Routes the messages of the DXF library and of the registry either to message boxes or to
 * standard error, by the kind of start.
 */
#include "app/startup.h"

#include "dxf/dxfmessage.h"
#include "reg/registrykey.h"
#include "ui/commdlg.h"

#include <cstdio>

namespace {

void ToStderr(const CString& text) { std::fprintf(stderr, "%s\n", text.GetString()); }

void RegistryToStderr(const CString& text, const CString& title)
{
    std::fprintf(stderr, "%s: %s\n", title.GetString(), text.GetString());
}

// The registry's box: the failing operation as its title, an error icon.
void RegistryBox(const CString& text, const CString& title)
{
    // AfxMessageBox takes no title, so the shared caption is changed for this one box. The old one
    // is kept as a copy and put back, or later boxes would carry the registry's title.
    const CString caption = AfxGetMessageBoxCaption();
    AfxSetMessageBoxCaption(title.GetString());
    AfxMessageBox(text.GetString(), MB_OK | MB_ICONSTOP);
    AfxSetMessageBoxCaption(caption.GetString());
}

} // namespace

void TrameloInstallMessageSinks(TrameloStart start)
{
    if (start == TrameloStart::window) {
        DxfSetMessageSink([](const CString& text) { AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION); });
        CRegistryKey::Exception::SetMessageBoxHandler(RegistryBox);
    } else {
        DxfSetMessageSink(ToStderr);
        CRegistryKey::Exception::SetMessageBoxHandler(RegistryToStderr);
    }
}
