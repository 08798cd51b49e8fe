// The page library's host program, to be started by hand:
// pages_host [file.qvd]
#include "pages/tests/pagehost.h"

int main(int argc, char** argv)
{
    CPageHostApp app;
    app.SetCommandLine(argc, argv);
    if (!app.InitInstance())
        return 1;
    app.OpenOrNew(argc > 1 ? argv[1] : nullptr);
    return app.Run();
}
