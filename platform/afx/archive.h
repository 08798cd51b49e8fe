#pragma once
// CArchive: the binary record format of stored files and clipboard data,
// over any CFile (also a CMemFile). Values are little-endian; strings are
// Windows-1252 in the bytes and UTF-8 in memory; objects written by pointer
// carry their class, and an object written twice is stored once.
//
// Reading treats the bytes as outside input: every count, length, index and
// class is checked, and bad data raises a CArchiveException (truncated data:
// endOfFile), never a crash.
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "afx/geometry.h"
#include "afx/object.h"
#include "afx/types.h"

#include <functional>
#include <unordered_map>
#include <vector>

class CDocument;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The buffer size and buffer change nothing in the bytes.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive unless bNoFlushOnDelete (errors are dropped
    // here; call Close to see them).
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return (m_nMode & load) == 0; }
    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsBufferEmpty() const { return m_nCur == m_nMax; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read, then "none" (UINT(-1)) until the
    // next object; "none" also inside a record read in place.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Writes out the buffer (storing) or gives the unread bytes back to the
    // file (loading).
    void Flush();
    // Flushes and lets go of the file (the file stays open).
    void Close();
    // Lets go of the file without writing the buffer or reporting errors.
    void Abort();

    // Raw bytes; Read returns fewer at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Text lines: WriteString writes the text as it is (no line end);
    // ReadString reads up to an LF (a CR before it is dropped).
    void WriteString(const char* lpsz);
    char* ReadString(char* lpsz, UINT nMax); // nullptr at the end
    BOOL ReadString(CString& rString);       // FALSE at the end

    CArchive& operator<<(BYTE v) { return WriteValue(v); }
    CArchive& operator<<(char v) { return WriteValue(v); }
    CArchive& operator<<(bool v) { return WriteValue(static_cast<BYTE>(v ? 1 : 0)); }
    CArchive& operator<<(WORD v) { return WriteValue(v); }
    CArchive& operator<<(short v) { return WriteValue(v); }
    CArchive& operator<<(int v) { return WriteValue(v); }      // also LONG, BOOL
    CArchive& operator<<(unsigned v) { return WriteValue(v); } // also DWORD, UINT, COLORREF
    CArchive& operator<<(float v) { return WriteValue(v); }
    CArchive& operator<<(double v) { return WriteValue(v); }
    CArchive& operator<<(LONGLONG v) { return WriteValue(v); }
    CArchive& operator<<(ULONGLONG v) { return WriteValue(v); }
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char* s) { return *this << CString(s); }
    CArchive& operator<<(const POINT& p) { return *this << static_cast<int>(p.x) << static_cast<int>(p.y); }
    CArchive& operator<<(const SIZE& s) { return *this << static_cast<int>(s.cx) << static_cast<int>(s.cy); }
    CArchive& operator<<(const RECT& r)
    {
        return *this << static_cast<int>(r.left) << static_cast<int>(r.top) << static_cast<int>(r.right)
                     << static_cast<int>(r.bottom);
    }
    // Other pointers would silently be written as a bool.
    CArchive& operator<<(const void*) = delete;

    CArchive& operator>>(BYTE& v) { return ReadValue(v); }
    CArchive& operator>>(char& v) { return ReadValue(v); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(WORD& v) { return ReadValue(v); }
    CArchive& operator>>(short& v) { return ReadValue(v); }
    CArchive& operator>>(int& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned& v) { return ReadValue(v); }
    CArchive& operator>>(float& v) { return ReadValue(v); }
    CArchive& operator>>(double& v) { return ReadValue(v); }
    CArchive& operator>>(LONGLONG& v) { return ReadValue(v); }
    CArchive& operator>>(ULONGLONG& v) { return ReadValue(v); }
    CArchive& operator>>(CString& s);
    CArchive& operator>>(POINT& p) { return ReadValue(p.x).ReadValue(p.y); }
    CArchive& operator>>(SIZE& s) { return ReadValue(s.cx).ReadValue(s.cy); }
    CArchive& operator>>(RECT& r) { return ReadValue(r.left).ReadValue(r.top).ReadValue(r.right).ReadValue(r.bottom); }

    // Object references. ReadObject creates the object by its class name;
    // with pClassRefRequested the class must derive from it (else badClass).
    // A failed read deletes the object it was creating; objects nest at most
    // kMaxDepth deep (else generic). *pbCreated tells whether the object
    // was made by this call (the caller then holds it) or is a reference
    // back to one read before (held elsewhere).
    static constexpr int kMaxDepth = 256;
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested, bool* pbCreated = nullptr);

    // Reads an object the caller is to hold: null or a new object record.
    // A reference back to an object read before is refused (badIndex), as
    // that object has a holder already; so every object gets one holder.
    CObject* ReadOwnedObject(const CRuntimeClass* pClassRefRequested);
    // The same for an object of exactly the class pClass, whose fields
    // read(object) reads in place of its Serialize (a list of a known
    // element class).
    CObject* ReadOwnedObject(const CRuntimeClass* pClass, const std::function<void(CObject*)>& read);
    // Deletes an object this archive made (its holder's call, after a read
    // that took it failed), and what its read made that no holder took;
    // later references to any of them are refused. Objects not made here
    // are left alone.
    void DiscardObject(CObject* pOb);
    // Tells the archive that pOb, read through a plain reference, has a
    // holder now (one that keeps it outside the object read).
    void HoldObject(const CObject* pOb);
    // Every object this archive made that no holder took over through
    // ReadOwnedObject, first made first (for a reader that frees a whole
    // record).
    std::vector<CObject*> GetUnheldObjects() const;

    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class reference. With pObTag an object reference is accepted
    // too: the result is then nullptr and *pObTag its index.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Enters an object that both sides know into the index map without
    // storing it.
    void MapObject(const CObject* pOb);

    void WriteCount(DWORD_PTR dwCount);
    // A count larger than the bytes left is endOfFile.
    DWORD_PTR ReadCount();

    // Bytes left to read (buffer and file); ULONGLONG(-1) when the file cannot
    // tell (a pipe).
    ULONGLONG GetBytesLeft();
    // Throws endOfFile unless nBytes more can be read.
    void CheckAvailable(ULONGLONG nBytes);

    CDocument* m_pDocument = nullptr;
    CString m_strFileName;

private:
    template <class T>
    CArchive& WriteValue(const T& v)
    {
        Write(&v, sizeof(T));
        return *this;
    }
    template <class T>
    CArchive& ReadValue(T& v)
    {
        ReadExact(&v, sizeof(T));
        return *this;
    }
    void ReadExact(void* p, UINT n);
    [[noreturn]] void Throw(int cause) const;
    void CheckFile() const;
    void FillBuffer();
    bool PeekByte(BYTE& b);
    DWORD NextMapIndex();
    std::string ReadLineBytes(UINT maxBytes, bool& any, bool& ended);

    CObject* ReadObjectImpl(const CRuntimeClass* pClassRefRequested, bool* pbCreated, bool bOwned,
                            const std::function<void(CObject*)>* pRead);

    // An object is being read until its fields are; held once a holder
    // took it through ReadOwnedObject (or the caller mapped it).
    enum class Entry : BYTE { null, cls, reading, object, held, dead };
    struct LoadEntry {
        const void* p;
        Entry kind;
        size_t end = 0; // an object's: one past the last entry its fields made
    };

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;

    std::vector<BYTE> m_buf;
    size_t m_nCur = 0; // next byte (loading)
    size_t m_nMax = 0; // end of valid bytes (loading) / bytes held (storing)

    // Bytes the file still holds behind the buffer (loading).
    enum class FileLeft : BYTE { unknown, known, unavailable };
    FileLeft m_fileLeftState = FileLeft::unknown;
    ULONGLONG m_nFileLeft = 0;

    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const void*, size_t> m_loadIndex; // object -> m_loadArray index
    int m_nDepth = 0;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
