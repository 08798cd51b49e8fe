#pragma once
// Serial classes and byte helpers shared by the archive and collection tests.
#include "afx/afx.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Counts live test objects, so that a failed read can be checked for leaks.
struct LiveCount {
    static int& value()
    {
        static int n = 0;
        return n;
    }
};

class CTPoint : public CObject {
    DECLARE_SERIAL(CTPoint)
public:
    CTPoint() { ++LiveCount::value(); }
    explicit CTPoint(int v) : m_value(v) { ++LiveCount::value(); }
    ~CTPoint() override { --LiveCount::value(); }
    void Serialize(CArchive& ar) override;
    int m_value = 0;
};

// Derived from CTPoint, with its own record.
class CTDerived : public CTPoint {
    DECLARE_SERIAL(CTDerived)
public:
    CTDerived() = default;
    explicit CTDerived(int v) : CTPoint(v) {}
};

// Reports the record of its base, so it is stored as a CTPoint.
class CTAlias : public CTPoint {
public:
    explicit CTAlias(int v) : CTPoint(v) {}
    CRuntimeClass* GetRuntimeClass() const override { return RUNTIME_CLASS(CTPoint); }
};

// A record with a non-owning reference to another object.
class CTNode : public CObject {
    DECLARE_SERIAL(CTNode)
public:
    CTNode() { ++LiveCount::value(); }
    ~CTNode() override { --LiveCount::value(); }
    void Serialize(CArchive& ar) override;
    int m_id = 0;
    CObject* m_pLink = nullptr;
};

// Owns a child read through its reference; also a string and a double.
class CTHolder : public CObject {
    DECLARE_SERIAL(CTHolder)
public:
    CTHolder() { ++LiveCount::value(); }
    ~CTHolder() override
    {
        delete m_pChild;
        --LiveCount::value();
    }
    void Serialize(CArchive& ar) override;
    CString m_name;
    double m_x = 0;
    CTPoint* m_pChild = nullptr;
};

// Versionable schema 3; field m_b exists from version 2 on.
class CTVersioned : public CObject {
    DECLARE_SERIAL(CTVersioned)
public:
    CTVersioned() { ++LiveCount::value(); }
    ~CTVersioned() override { --LiveCount::value(); }
    void Serialize(CArchive& ar) override;
    int m_a = 0;
    int m_b = 0;
    UINT m_seenSchema = 0;
    UINT m_seenSecond = 0; // a second GetObjectSchema right after the first
};

// Reads a child first, then asks for its own schema.
class CTOuter : public CObject {
    DECLARE_SERIAL(CTOuter)
public:
    CTOuter() { ++LiveCount::value(); }
    ~CTOuter() override
    {
        delete m_pChild;
        --LiveCount::value();
    }
    void Serialize(CArchive& ar) override;
    CTVersioned* m_pChild = nullptr;
    UINT m_seenSchema = 0;
};

// Little-endian byte builder for expected archive contents.
struct Bytes {
    std::string s;
    Bytes& b(unsigned v)
    {
        s += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& w(unsigned v) { return b(v).b(v >> 8); }
    Bytes& d(unsigned long v) { return w(v & 0xFFFF).w((v >> 16) & 0xFFFF); }
    Bytes& raw(const std::string& r)
    {
        s += r;
        return *this;
    }
    // A new class record: tag, schema, name length, name.
    Bytes& cls(const char* name, unsigned schema)
    {
        return w(0xFFFF).w(schema).w(static_cast<unsigned>(std::strlen(name))).raw(name);
    }
};

// The bytes a storing archive writes.
inline std::string StoreBytes(const std::function<void(CArchive&)>& write, int bufSize = 4096)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, bufSize);
        write(ar);
        ar.Close();
    }
    const auto len = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    std::string out(reinterpret_cast<char*>(p), len);
    std::free(p);
    return out;
}

// Runs a loading archive over the bytes.
inline void LoadBytes(const std::string& bytes, const std::function<void(CArchive&)>& read, int bufSize = 4096)
{
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, bufSize);
    read(ar);
}

// The cause of the archive exception that reading raises; -1 for none,
// -2 for another exception.
inline int LoadCause(const std::string& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        LoadBytes(bytes, read);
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
