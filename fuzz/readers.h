#pragma once
// Readers of outside bytes as the fuzz targets and the regression test call
// them: each reads the bytes as its file or record, uses what it read the way
// the program would, and frees everything. Bad data may be refused with the
// framework's exceptions (caught here); anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A reader answers whether it took the bytes whole (false: refused, or
// read only as far as they were sound).
struct FuzzReader {
    const char* name;
    bool (*read)(const uint8_t* data, size_t size);
};

// The readers linked into this program (each library adds its own).
const std::vector<FuzzReader>& FuzzReaders();

// Seeds: what the program's own writers write, per reader.
std::vector<std::string> FuzzSeeds(const char* reader);
