// The libFuzzer entry of one target; FUZZ_TARGET names its reader.
#include "fuzz/readers.h"

#include "ui/wnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool (*g_read)(const uint8_t*, size_t) = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A configuration folder of its own, as the tests have.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tramelo-fuzz-XXXXXX").string();
    if (char* dir = mkdtemp(tmpl.data()))
        setenv("TRAMELO_CONFIG_DIR", dir, 1);
    AfxSetHeadless(true);
    for (const FuzzReader& r : FuzzReaders())
        if (std::strcmp(r.name, FUZZ_TARGET) == 0)
            g_read = r.read;
    if (!g_read) {
        std::fprintf(stderr, "no reader %s\n", FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_read(data, size);
    return 0;
}
