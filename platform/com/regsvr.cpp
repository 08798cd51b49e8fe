// tramelo-regsvr: registers an in-process server library in the registry
// of the current configuration folder, or with /u removes it again; with
// /local it registers a class of a local server program and its service file.
#include "com/bus.h"
#include "com/client.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "/local") == 0) {
        GUID clsid;
        if (argc < 5 || argc > 6 || !GuidFromString(argv[2], clsid)) {
            std::fprintf(stderr, "Aufruf: tramelo-regsvr /local {CLSID} <ProgID> <Programm> [Beschreibung]\n");
            return 2;
        }
        CString message;
        if (FAILED(ComRegisterLocalServer(clsid, argv[3], argc == 6 ? argv[5] : argv[3], argv[4], &message))) {
            std::fprintf(stderr, "tramelo-regsvr: %s\n", message.GetString());
            return 1;
        }
        return 0;
    }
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
