/*
 * Keeps the one table of readers that static FuzzRegistration objects fill during start-up, and
 * answers the lookups of readers and seeds from it.
 */
#include "fuzz/readers.h"
#include "fuzz/registry.h"

std::vector<FuzzReaderEntry>& FuzzRegistry()
{
    // Built on first call, so registrations in other sources may run in any order.
    static std::vector<FuzzReaderEntry> all;
    return all;
}

FuzzRegistration::FuzzRegistration(const char* name, bool (*read)(const uint8_t*, size_t),
                                   std::vector<std::string> (*seeds)())
{
    FuzzRegistry().push_back({{name, read}, seeds});
}

const std::vector<FuzzReader>& FuzzReaders()
{
    static std::vector<FuzzReader> readers;
    // Copied anew only when the table has grown.
    if (readers.size() != FuzzRegistry().size()) {
        readers.clear();
        for (const FuzzReaderEntry& e : FuzzRegistry())
            readers.push_back(e.reader);
    }
    return readers;
}

std::vector<std::string> FuzzSeeds(const char* reader)
{
    for (const FuzzReaderEntry& e : FuzzRegistry())
        if (std::string(e.reader.name) == reader)
            return e.seeds();
    // An unknown name gives no seeds.
    return {};
}
