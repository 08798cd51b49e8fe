// A compound file: opened, every storage walked and every stream read.
#include "fuzz/registry.h"
#include "fuzz/tempfile.h"

#include "storage/compoundfile.h"

namespace {

// Recurses into storages, with the root at depth 0. Storages found at depth 64 are no longer
// opened, which bounds the stack however deeply the input nests them.
void Walk(const CStorage& storage, int depth)
{
    for (const StgElementInfo& e : storage.EnumElements()) {
        if (e.type == StgType::Stream) {
            if (auto s = storage.OpenStream(e.name)) {
                char buf[4096];
                // The content is thrown away; reading to the end is what makes the file code
                // follow the stream's whole sector chain.
                while (s->Read(buf, sizeof buf) > 0) {
                }
            }
        } else if (depth < 64) {
            if (auto sub = storage.OpenStorage(e.name))
                Walk(*sub, depth + 1);
        }
    }
}

// The file is opened by path, so the bytes go through a temporary file first. An input counts as
// whole only if it opened without conversion and the walk threw nothing.
bool Read(const uint8_t* data, size_t size)
{
    const std::string path = FuzzTempPath("compound");
    FuzzWriteFile(path, data, size);
    CStorageFile file;
    bool whole = false;
    try {
        bool converted = false;
        if (file.OpenDocument(CString(path.c_str()), converted) == StgError::None) {
            whole = !converted;
            if (auto root = file.GetRoot())
                Walk(*root, 0);
        }
    } catch (CException* e) {
        e->Delete();
        whole = false;
    }
    // Reached after an exception too, so the file is closed before its path is removed.
    file.Close();
    std::remove(path.c_str());
    return whole;
}

std::vector<std::string> Seeds()
{
    const std::string path = FuzzTempPath("compound-seed");
    std::vector<std::string> out;
    for (auto sectors : {CStorageFile::Sectors512, CStorageFile::Sectors4096}) {
        CStorageFile file;
        if (file.Create(CString(path.c_str()), sectors) != StgError::None)
            continue;
        auto root = file.GetRoot();
        if (auto s = root->CreateStream(CStorageFile::kContentsStream)) {
            // 5000 bytes lie above the format's usual 4096 byte limit for small streams and the 3
            // bytes of "Klein" below it, so both ways of storing a stream are in the seed.
            const std::string body(5000, 'x');
            s->Write(body.data(), static_cast<ULONG>(body.size()));
        }
        if (auto sub = root->CreateStorage("Sub"))
            if (auto s = sub->CreateStream("Klein"))
                s->Write("abc", 3);
        if (file.Commit() == StgError::None)
            out.push_back(FuzzReadFile(path));
        file.Close();
        std::remove(path.c_str());
    }
    return out;
}

const FuzzRegistration reg("compound", Read, Seeds);

} // namespace
