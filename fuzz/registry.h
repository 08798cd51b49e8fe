#pragma once
// How a reader source enters its reader and seed writer into the table.
#include "fuzz/readers.h"

#include "afx/afx.h"

#include <cstdlib>
#include <functional>

struct FuzzReaderEntry {
    FuzzReader reader;
    std::vector<std::string> (*seeds)();
};

std::vector<FuzzReaderEntry>& FuzzRegistry();

struct FuzzRegistration {
    FuzzRegistration(const char* name, bool (*read)(const uint8_t*, size_t), std::vector<std::string> (*seeds)());
};

// Runs read over a loading archive on the bytes; an exception of the
// framework is a refusal and ends the read quietly (false).
inline bool FuzzLoad(const uint8_t* data, size_t size, const std::function<void(CArchive&)>& read)
{
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load, 4096);
    try {
        read(ar);
        ar.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
        ar.Abort();
        return false;
    }
}

// The bytes a storing archive writes.
inline std::string FuzzStore(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const auto len = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    std::string out(reinterpret_cast<char*>(p), len);
    std::free(p);
    return out;
}
