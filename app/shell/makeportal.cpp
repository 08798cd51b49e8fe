// Writes the example structure: tramelo-makeportal <file.wgv>
#include "app/shell/portal.h"
#include "app/startup.h"
#include "com/client.h"

#include <cstdio>

// Exit code 2 means a wrong call, 1 a failed write and 0 success.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: tramelo-makeportal <Datei.wgv>\n");
        return 2;
    }
    TrameloInstallMessageSinks(TrameloStart::hidden);
    CoInitialize(nullptr);
    // Runs between CoInitialize and CoUninitialize; the result is kept so that COM is closed on
    // both outcomes.
    const BOOL ok = ShellWritePortal(argv[1]);
    CoUninitialize();
    if (!ok) {
        std::fprintf(stderr, "Die Datei \"%s\" konnte nicht geschrieben werden.\n", argv[1]);
        return 1;
    }
    return 0;
}
