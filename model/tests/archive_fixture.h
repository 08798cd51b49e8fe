#pragma once
// Byte builder for expected archive contents of model records, and helpers
// that store and load a system through memory.
#include "afx/archive.h"
#include "afx/file.h"
#include "model/wgvarchive.h"
#include "model/wgvsystem.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace archtest {

// Little-endian bytes with the archive's shared index of classes and
// objects: neu() writes a new object's class tag and numbers it.
struct Bytes {
    std::string s;
    unsigned next = 1;
    std::map<std::string, unsigned> classes;

    Bytes& b(unsigned v)
    {
        s += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& w(unsigned v) { return b(v).b(v >> 8); }
    Bytes& i(int v) { return w(static_cast<unsigned>(v) & 0xFFFF).w((static_cast<unsigned>(v) >> 16) & 0xFFFF); }
    Bytes& f(double v)
    {
        char raw[8];
        std::memcpy(raw, &v, 8);
        s.append(raw, 8);
        return *this;
    }
    // Short single-byte strings only.
    Bytes& str(const std::string& t) { return b(static_cast<unsigned>(t.size())).raw(t); }
    Bytes& raw(const std::string& r)
    {
        s += r;
        return *this;
    }
    // A new object of the class; its index goes to *index when asked.
    Bytes& neu(const std::string& cls, unsigned* index = nullptr, unsigned schema = 6)
    {
        auto it = classes.find(cls);
        if (it == classes.end()) {
            w(0xFFFF).w(schema).w(static_cast<unsigned>(cls.size())).raw(cls);
            classes[cls] = next++;
        } else {
            w(0x8000 | it->second);
        }
        const unsigned i = next++;
        if (index)
            *index = i;
        return *this;
    }
    Bytes& ref(unsigned index) { return w(index); }
    // The model object part: count, then type and name from version 3 on.
    Bytes& base(int count, const std::string& type = "", const std::string& name = "", bool strings = true)
    {
        i(count);
        if (strings)
            str(type).str(name);
        return *this;
    }
    // The load part after the model object part.
    Bytes& load(const std::string& label, double angle, int global, int projection, int kind, double step)
    {
        return str(label).f(angle).i(global).i(projection).i(kind).f(step);
    }
};

inline std::string StoreSystem(CWgvSystem& system)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WgvSerializeStructureFile(ar, system);
        ar.Close();
    }
    const auto len = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    std::string out(reinterpret_cast<char*>(p), len);
    std::free(p);
    return out;
}

inline void LoadWith(const std::string& bytes, const std::function<void(CArchive&)>& read)
{
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Reads a system field of a document of the given version.
inline void LoadSystem(const std::string& bytes, int version, CWgvSystem*& system)
{
    WgvSetDocumentVersion(version);
    LoadWith(bytes, [&](CArchive& ar) { WgvSerializeSystem(ar, system); });
}

// The archive exception's cause of a read; -1 when it succeeds, -2 for any
// other exception.
inline int LoadCause(const std::function<void()>& read)
{
    try {
        read();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CException* e) {
        e->Delete();
        return -2;
    }
    return -1;
}

// Where two byte strings first differ (for readable failures).
inline size_t FirstDifference(const std::string& a, const std::string& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

} // namespace archtest
