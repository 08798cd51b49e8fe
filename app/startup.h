#pragma once
// What the program's start-up sets up before any window or document: where
// the messages of the DXF library and of the registry go.

enum class TrameloStart {
    window, // the program runs in its main window: a message box
    hidden, // a hidden, embedded or automation start: the standard error stream
};

// Installs the DXF message sink and the registry's error box for the kind of
// start. Without it both write to the standard error stream only, which a
// user in a window never sees (a failed "save as DXF" of a page was silent).
void TrameloInstallMessageSinks(TrameloStart start);
