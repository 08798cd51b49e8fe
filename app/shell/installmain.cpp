// tramelo-install: registers the shipped server libraries (the given ones,
// else those in the lib folder beside the program) in the user's registry
// and the solver's chooser entry.
#include "app/shell/install.h"
#include "app/shell/shellres.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> libraries;
    for (int i = 1; i < argc; ++i)
        libraries.emplace_back(argv[i]);
    if (libraries.empty()) {
        const std::string lib = std::string(ShellProgramFolder().GetString()) + "/../lib/";
        libraries = {lib + "libQuadrion.so", lib + "libcross.so"};
    }
    CString message;
    if (!ShellInstallServers(libraries, &message)) {
        std::fprintf(stderr, "tramelo-install: %s\n", message.GetString());
        return 1;
    }
    return 0;
}
