#pragma once
// The on-disk form of compound files: the in-memory tree and its reader and
// writer. Used by compoundfile.cpp only.
#include "storage/compoundfile.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct StgNode {
    std::u16string name;
    bool isStorage = false;
    StgClassId classId;
    DWORD stateBits = 0;
    std::vector<BYTE> data;                        // streams
    std::vector<std::shared_ptr<StgNode>> children; // storages
};

namespace cfb {

bool IsSignature(const BYTE* bytes, size_t size);
int CompareNames(const std::u16string& a, const std::u16string& b);
bool IsValidName(const std::u16string& name);

// Reads a whole compound file image into a tree; Damaged (or NotCompoundFile
// without the signature) on anything that does not hold together.
StgError Read(const std::vector<BYTE>& image, std::shared_ptr<StgNode>& root);

// Something that takes the written bytes in order.
class Sink {
public:
    virtual ~Sink() = default;
    virtual StgError Put(const void* data, size_t size) = 0;
};

StgError Write(const StgNode& root, size_t sectorSize, Sink& sink);

} // namespace cfb
