#pragma once
// Hand-built archive bytes and the store/load of objects through memory.
#include "afx/afx.h"

#include <cstring>
#include <string>

namespace rt {

struct Bytes {
    std::string b;
    Bytes& W(unsigned v)
    {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Bytes& I(int v)
    {
        W(static_cast<unsigned>(v) & 0xFFFF);
        return W((static_cast<unsigned>(v) >> 16) & 0xFFFF);
    }
    Bytes& D(double v)
    {
        char raw[8];
        std::memcpy(raw, &v, 8);
        b.append(raw, 8);
        return *this;
    }
    // A short string in Windows-1252 bytes.
    Bytes& S(const std::string& cp1252)
    {
        b += static_cast<char>(cp1252.size());
        b += cp1252;
        return *this;
    }
    // A new class: tag, schema, name.
    Bytes& NewClass(const std::string& name, unsigned schema = 1)
    {
        W(0xFFFF).W(schema).W(static_cast<unsigned>(name.size()));
        b += name;
        return *this;
    }
    Bytes& OldClass(unsigned index) { return W(0x8000 | index); }
};

inline std::string Store(const CObject* obj)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar.WriteObject(obj);
        ar.Close();
    }
    const ULONGLONG n = f.GetLength();
    std::string out(static_cast<size_t>(n), '\0');
    f.SeekToBegin();
    f.Read(out.data(), static_cast<UINT>(n));
    return out;
}

// Reads one object of (or derived from) cls; throws what the archive throws.
inline CObject* Load(const std::string& bytes, const CRuntimeClass* cls)
{
    CMemFile f(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
    CArchive ar(&f, CArchive::load);
    CObject* obj = ar.ReadOwnedObject(cls);
    ar.Close();
    return obj;
}

} // namespace rt
