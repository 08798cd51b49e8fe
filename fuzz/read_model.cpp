// Structure documents (file versions 1 to 3) and structure files, read as
// the program reads them and written again.
#include "fuzz/registry.h"

#include "model/tests/archive_small.h"
#include "model/wgvarchive.h"
#include "model/wgvsystem.h"

namespace {

void StoreAgain(CWgvSystem& system)
{
    FuzzStore([&](CArchive& ar) { WgvSerializeStructureFile(ar, system); });
}

void ReadDocument(const uint8_t* data, size_t size)
{
    CWgvSystem* system = nullptr;
    FuzzLoad(data, size, [&](CArchive& ar) {
        WgvReadDocumentVersion(ar);
        WgvSerializeSystem(ar, system);
    });
    if (system)
        StoreAgain(*system);
    delete system;
}

void ReadStructureFile(const uint8_t* data, size_t size)
{
    CWgvSystem system;
    bool read = false;
    FuzzLoad(data, size, [&](CArchive& ar) {
        WgvSerializeStructureFile(ar, system);
        read = true;
    });
    if (read)
        StoreAgain(system);
}

std::vector<std::string> DocumentSeeds()
{
    archtest::SmallSystem m;
    std::vector<std::string> out;
    const std::string record = archtest::StoreSystem(m.sys);
    for (int version : {2, 3}) {
        std::string head(4, '\0');
        head[0] = static_cast<char>(version);
        out.push_back(head + record);
    }
    // Version 1 keeps the system as an object with its class.
    out.push_back(FuzzStore([&](CArchive& ar) {
        ar << 1;
        WgvSetDocumentVersion(1);
        ar << static_cast<const CObject*>(&m.sys);
        WgvSetDocumentVersion(WGV_DOCUMENT_VERSION);
    }));
    return out;
}

std::vector<std::string> StructureSeeds()
{
    archtest::SmallSystem m;
    CWgvSystem empty;
    return {archtest::StoreSystem(m.sys), archtest::StoreSystem(empty)};
}

const FuzzRegistration document("model", ReadDocument, DocumentSeeds);
const FuzzRegistration structure("structure", ReadStructureFile, StructureSeeds);

} // namespace
