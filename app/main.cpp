// The program Tramelo.
#include "app/tramoapp.h"

int main(int argc, char** argv)
{
    CTramoApp app;
    app.SetCommandLine(argc, argv);
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
