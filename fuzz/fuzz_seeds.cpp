// Writes the seed corpus of every reader: fuzz_seeds DIR makes DIR/<reader>/
// with what the program's own writers write.
#include "fuzz/readers.h"

#include "ui/wnd.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxSetHeadless(true);
    const std::filesystem::path top(argv[1]);
    for (const FuzzReader& r : FuzzReaders()) {
        const std::filesystem::path dir = top / r.name;
        std::filesystem::create_directories(dir);
        int i = 0;
        for (const std::string& seed : FuzzSeeds(r.name)) {
            std::ofstream out(dir / ("seed-" + std::to_string(++i)), std::ios::binary | std::ios::trunc);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
        }
    }
    return 0;
}
