/*
 * Builds the little-endian byte strings that stored objects are expected to produce, and moves
 * objects to and from such bytes through an in-memory file. B appends values and returns itself,
 * so calls chain in archive order and the finished bytes are taken from its member b. Store and
 * Load wrap an archive around a callback; StoreObject and LoadObject apply them to a single
 * object.
 */
#pragma once
// Hand-built archive bytes and archive round trips for the output tests.
#include "afx/archive.h"
#include "afx/file.h"

#include <cstring>
#include <string>
#include <vector>

namespace outtest {

using Bytes = std::vector<BYTE>;

struct B {
    Bytes b;
    B& u8(unsigned v)
    {
        b.push_back(static_cast<BYTE>(v));
        return *this;
    }
    B& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    B& i32(long long v)
    {
        // The unsigned type keeps the two's complement bits, and the low four bytes go out lowest
        // first: -250 becomes 06 FF FF FF.
        const auto u = static_cast<unsigned long long>(v);
        for (int i = 0; i < 4; ++i)
            u8((u >> (8 * i)) & 0xFF);
        return *this;
    }
    B& f64(double d)
    {
        BYTE raw[8];
        std::memcpy(raw, &d, 8);
        for (BYTE x : raw)
            u8(x);
        return *this;
    }
    // Short archive string (fewer than 255 bytes).
    B& str(const std::string& s)
    {
        u8(static_cast<unsigned>(s.size()));
        for (char c : s)
            u8(static_cast<unsigned char>(c));
        return *this;
    }
    // A new class: 0xFFFF, schema, name length, name.
    B& cls(const std::string& name, unsigned schema = 1)
    {
        u16(0xFFFF).u16(schema).u16(static_cast<unsigned>(name.size()));
        for (char c : name)
            u8(static_cast<unsigned char>(c));
        return *this;
    }
    B& rect(int l, int t, int r, int bt) { return i32(l).i32(t).i32(r).i32(bt); }
};

template <class F>
Bytes Store(F&& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Close flushes the archive's buffer into the file; without it the length and the read
        // below could miss bytes.
        ar.Close();
    }
    Bytes out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

inline Bytes StoreObject(const CObject* obj)
{
    return Store([&](CArchive& ar) { ar << obj; });
}

template <class F>
void Load(const Bytes& bytes, F&& read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The object read back, or null when the archive refused the bytes.
inline CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* cls = nullptr)
{
    // On success the caller owns the object and must delete it.
    CObject* obj = nullptr;
    try {
        Load(bytes, [&](CArchive& ar) { obj = ar.ReadObject(cls); });
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    return obj;
}

} // namespace outtest
