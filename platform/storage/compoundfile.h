#pragma once
// Compound files (structured storage): a root storage holding streams and
// storages, as other programs that read the format expect them.
//
// The whole tree lives in memory. Open reads and checks a file completely, so
// damaged input is refused before anyone sees a byte of it. Create prepares a
// temporary file beside the target; Commit writes the tree into it and only
// then puts it in the target's place. A file object destroyed without Commit
// leaves the old file as it was and removes its temporary file.
#include "afx/cstring.h"
#include "afx/types.h"

#include <array>
#include <memory>
#include <vector>

enum class StgError {
    None = 0,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    DiskFull,
    ReadFault,
    WriteFault,
    NotCompoundFile,
    Damaged,
    TooLarge,
    InvalidName,
    ElementNotFound,
    ReadOnly,
    NotOpen,
};

// German text for the user.
CString StgErrorText(StgError error);

// A class id as it lies in the file (the GUID's fields little-endian).
struct StgClassId {
    std::array<BYTE, 16> bytes{};

    static StgClassId FromGuid(DWORD data1, WORD data2, WORD data3, const std::array<BYTE, 8>& data4);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; false when the text is not one.
    static bool FromString(const char* text, StgClassId& out);
    bool IsNull() const;
    friend bool operator==(const StgClassId& a, const StgClassId& b) { return a.bytes == b.bytes; }
    friend bool operator!=(const StgClassId& a, const StgClassId& b) { return !(a == b); }
};

enum class StgType { Storage = 1, Stream = 2 };

struct StgElementInfo {
    CString name;
    StgType type = StgType::Stream;
    ULONGLONG size = 0; // streams only
    StgClassId classId; // storages only
};

struct StgNode;
class CStorageStream;

// Name rules and the format's order of names (length first, then the
// upper-case forms of the UTF-16 units).
bool StgIsValidName(const CString& name);
int StgCompareNames(const CString& a, const CString& b);

// A storage inside an open compound file (the root or a nested one). Handles
// stay usable as long as their file object lives.
class CStorage {
public:
    CString GetName() const;
    StgClassId GetClassId() const;
    StgError SetClassId(const StgClassId& id);

    // nullptr when there is no stream (or storage) of that name; the error
    // says why.
    std::unique_ptr<CStorageStream> OpenStream(const CString& name, StgError* error = nullptr) const;
    std::unique_ptr<CStorage> OpenStorage(const CString& name, StgError* error = nullptr) const;
    // An element of the same name, of either kind, is replaced.
    std::unique_ptr<CStorageStream> CreateStream(const CString& name, StgError* error = nullptr);
    std::unique_ptr<CStorage> CreateStorage(const CString& name, StgError* error = nullptr);

    // Elements in the format's name order.
    std::vector<StgElementInfo> EnumElements() const;
    bool IsWritable() const { return m_writable; }

private:
    friend class CStorageFile;
    CStorage(std::shared_ptr<StgNode> node, bool writable) : m_node(std::move(node)), m_writable(writable) {}
    std::shared_ptr<StgNode> m_node;
    bool m_writable;
};

enum class StgSeek { Begin, Current, End };

class CStorageStream {
public:
    CString GetName() const;
    // Bytes read; fewer at the end of the stream.
    ULONG Read(void* buffer, ULONG count);
    StgError Write(const void* buffer, ULONG count);
    // New position, or -1 (position unchanged) for a place before the start.
    LONGLONG Seek(LONGLONG offset, StgSeek from);
    ULONGLONG GetPosition() const { return m_pos; }
    ULONGLONG GetSize() const;
    StgError SetSize(ULONGLONG size);
    bool IsWritable() const { return m_writable; }

private:
    friend class CStorage;
    CStorageStream(std::shared_ptr<StgNode> node, bool writable) : m_node(std::move(node)), m_writable(writable) {}
    std::shared_ptr<StgNode> m_node;
    bool m_writable;
    ULONGLONG m_pos = 0;
};

class CStorageFile {
public:
    enum SectorSize { Sectors512 = 512, Sectors4096 = 4096 };
    // The largest file read whole.
    static constexpr ULONGLONG kMaxFileSize = ULONGLONG(1) << 30;

    CStorageFile();
    ~CStorageFile();
    CStorageFile(const CStorageFile&) = delete;
    CStorageFile& operator=(const CStorageFile&) = delete;

    // Paths may use backslashes as folder separators, as for CFile.
    // A new, empty file to be written to path by Commit.
    StgError Create(const CString& path, SectorSize sectors = Sectors512);
    // Reads a compound file for reading only.
    StgError Open(const CString& path);
    // As Open, but a file that is not a compound file at all becomes a root
    // storage whose stream "Contents" is the whole file; converted tells so.
    StgError OpenDocument(const CString& path, bool& converted);
    // Writes the tree to the temporary file and puts it in the target's place.
    StgError Commit();
    // Forgets the tree; an uncommitted write leaves no trace.
    void Close();

    bool IsOpen() const { return m_root != nullptr; }
    bool IsWritable() const { return m_writable; }
    const CString& GetPath() const { return m_path; }
    std::unique_ptr<CStorage> GetRoot() const;

    // The name the framework gives a document's stream.
    static const char* const kContentsStream;

private:
    StgError ReadWhole(const CString& path, std::vector<BYTE>& bytes);
    StgError PrepareTemp();
    void DropTemp();

    std::shared_ptr<StgNode> m_root;
    CString m_path;
    std::string m_target; // file that Commit replaces
    std::string m_temp;   // temporary file beside it, while one exists
    int m_tempFd = -1;
    SectorSize m_sectors = Sectors512;
    bool m_writable = false;
};
