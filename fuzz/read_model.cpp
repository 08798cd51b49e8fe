// Structure documents (file versions 1 to 3) and structure files, read as
// the program reads them and written again.
#include "fuzz/registry.h"

#include "model/tests/archive_small.h"
#include "model/wgvarchive.h"
#include "model/wgvsystem.h"

namespace {

// The stored bytes are dropped; the call is there to run the writing code over whatever was read.
void StoreAgain(CWgvSystem& system)
{
    FuzzStore([&](CArchive& ar) { WgvSerializeStructureFile(ar, system); });
}

// The pointer starts as null and is set by the loading code. It is looked at even when the load
// failed, so a system left behind by a broken input is still stored again and then deleted.
bool ReadDocument(const uint8_t* data, size_t size)
{
    CWgvSystem* system = nullptr;
    const bool whole = FuzzLoad(data, size, [&](CArchive& ar) {
        WgvReadDocumentVersion(ar);
        WgvSerializeSystem(ar, system);
    });
    if (system)
        StoreAgain(*system);
    delete system;
    return whole;
}

bool ReadStructureFile(const uint8_t* data, size_t size)
{
    CWgvSystem system;
    bool read = false;
    // The result of the load is not used: the flag is set as the last step, so it tells that the
    // structure was read to its end without an exception.
    FuzzLoad(data, size, [&](CArchive& ar) {
        WgvSerializeStructureFile(ar, system);
        read = true;
    });
    if (read)
        StoreAgain(system);
    return read;
}

std::vector<std::string> DocumentSeeds()
{
    // The program writes version 3 only; the fuzzer finds the older heads.
    archtest::SmallSystem m;
    CWgvSystem empty;
    std::vector<std::string> out;
    for (CWgvSystem* s : {&m.sys, &empty}) {
        CWgvSystem* system = s;
        out.push_back(FuzzStore([&](CArchive& ar) {
            WgvWriteDocumentVersion(ar);
            WgvSerializeSystem(ar, system);
        }));
    }
    return out;
}

std::vector<std::string> StructureSeeds()
{
    archtest::SmallSystem m;
    CWgvSystem empty;
    return {archtest::StoreSystem(m.sys), archtest::StoreSystem(empty)};
}

// Two readers come from this one source. The name given here selects the fuzz target and also
// names the seed folder.
const FuzzRegistration document("model", ReadDocument, DocumentSeeds);
const FuzzRegistration structure("structure", ReadStructureFile, StructureSeeds);

} // namespace
