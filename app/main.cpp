// The program Tramelo.
#include "app/tramoapp.h"

int main(int argc, char** argv)
{
    CTramoApp app;
    app.SetCommandLine(argc, argv);
    if (!app.InitInstance()) {
        app.ExitInstance();
        // Removing the registration is the whole of such a start.
        return app.IsUnregisterStart() ? 0 : 1;
    }
    return app.Run();
}
