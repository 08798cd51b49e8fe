// tramelo-regsvr: registers an in-process server library in the registry
// of the current configuration folder, or with /u removes it again.
#include "com/client.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "/U") == 0)
            unregister = true;
        else if (!library)
            library = argv[i];
        else
            usage = true;
    }
    if (usage || !library) {
        std::fprintf(stderr, "Aufruf: tramelo-regsvr [/u] <Bibliothek>\n");
        return 2;
    }
    CString message;
    HRESULT hr = ComRegisterServerLibrary(library, unregister, &message);
    if (FAILED(hr)) {
        std::fprintf(stderr, "tramelo-regsvr: %s\n", message.GetString());
        return 1;
    }
    return 0;
}
