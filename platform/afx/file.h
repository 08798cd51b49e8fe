#pragma once
// Files: plain binary files, memory files, text files with explicit line
// ends, a writer that replaces its target only when complete, and a search
// of a folder by wildcard pattern. Every failure throws a CFileException
// (Open with an error object returns FALSE instead).
//
// Paths: a backslash is taken as a folder separator, so that the paths the
// program builds with backslashes name the same files on Linux.
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "afx/object.h"

#include <cstdio>
#include <string>
#include <vector>

// The path as the operating system takes it (backslashes become slashes).
std::string AfxOsPath(const char* path);

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile();
    explicit CFile(int hFile); // takes over an open descriptor
    CFile(const char* fileName, UINT openFlags);
    ~CFile() override;

    // Share modes are accepted and not enforced (Linux has no mandatory
    // sharing locks).
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* pError = nullptr);

    // Returns the number of bytes read (less than count at the end).
    virtual UINT Read(void* buf, UINT count);
    virtual void Write(const void* buf, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual ULONGLONG GetPosition() const;
    // Writes through to the disk.
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();
    virtual bool IsOpen() const { return m_hFile != hFileNull; }

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(const char* path) { m_strFileName = path ? path : ""; }
    CString GetFileName() const;  // after the last separator
    CString GetFileTitle() const; // the file name without its extension

    static void Rename(const char* oldName, const char* newName);
    static void Remove(const char* fileName);

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowOsError(int err) const;
    void CheckOpen() const;

    CString m_strFileName;
    bool m_bCloseOnDelete = false;
};

// A file in memory. The block grows in steps of nGrowBytes; Detach hands the
// block to the caller, who frees it with free().
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's buffer (see Attach).
    CMemFile(BYTE* buffer, UINT bufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // With nGrowBytes 0 the file is the buffer's content and cannot grow;
    // otherwise the buffer is empty room, and growing beyond it moves the
    // data to a block of the file's own (the caller's buffer is never freed
    // here).
    void Attach(BYTE* buffer, UINT bufferSize, UINT nGrowBytes = 0);
    BYTE* Detach();

    BOOL Open(const char*, UINT, CFileException* pError = nullptr) override;
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    bool IsOpen() const override { return true; }

protected:
    // The block's memory; a derived file may put it elsewhere (and then
    // calls Close() in its own destructor, where its Free still applies).
    virtual BYTE* Alloc(size_t n);
    virtual BYTE* Realloc(BYTE* p, size_t n);
    virtual void Free(BYTE* p);

private:
    void GrowFile(size_t newSize);

    UINT m_nGrowBytes;
    BYTE* m_lpBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    bool m_bOwnsBuffer = true;
};

// A text file. In text mode a CR before an LF is dropped on reading and
// WriteString writes every "\n" as CR LF (or as LF after SetCrLf(false));
// strings are Windows-1252 in the file and UTF-8 in memory (SetAnsi(false)
// keeps the bytes). Binary mode (typeBinary) changes no byte.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    explicit CStdioFile(FILE* stream); // takes over the stream (text mode)
    CStdioFile(const char* fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(const char* fileName, UINT openFlags, CFileException* pError = nullptr) override;

    // One line or a piece of it, at most nMax - 1 bytes and the LF; the LF is
    // kept. nullptr at the end of the file.
    virtual char* ReadString(char* buf, UINT nMax);
    // One whole line without its line end; false at the end of the file.
    virtual BOOL ReadString(CString& s);
    virtual void WriteString(const char* s);

    void SetCrLf(bool crlf) { m_bCrLf = crlf; }
    void SetAnsi(bool ansi) { m_bAnsi = ansi; }
    bool IsTextMode() const { return m_bText; }

    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    bool IsOpen() const override { return m_pStream != nullptr; }

    FILE* m_pStream = nullptr;

private:
    int GetChar(); // one byte with CR LF made LF in text mode; EOF at the end
    void CheckStream() const;
    void CheckWriteError();

    bool m_bText = true;
    bool m_bCrLf = true;
    bool m_bAnsi = true;
};

// Writes a new file beside the target and puts it in the target's place only
// on Commit(), so the old file survives any failure. Close, Abort and the
// destructor without Commit remove the new file and leave the target as it
// was.
class CAtomicFile : public CFile {
    DECLARE_DYNAMIC(CAtomicFile)
public:
    CAtomicFile() = default;
    explicit CAtomicFile(const char* target);
    ~CAtomicFile() override;

    // Only the type flags are looked at; the file is always written new.
    BOOL Open(const char* target, UINT openFlags = modeWrite | modeCreate,
              CFileException* pError = nullptr) override;
    // Writes the data to the disk and replaces the target. On failure the
    // target is unchanged, the new file removed, and a CFileException thrown.
    void Commit();
    void Close() override;
    void Abort() override;

    CString GetTempPath() const { return CString(m_tempPath); }

private:
    void Discard();

    std::string m_tempPath;   // OS path of the new file
    std::string m_targetPath; // OS path of the target
};

// Finds the entries of one folder whose names match a wildcard pattern
// ("*" and "?", "*.*" for all, case-insensitive as the platform did).
//     BOOL more = ff.FindFile("dir\\*.png");
//     while (more) { more = ff.FindNextFile(); use ff.GetFilePath(); }
class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    BOOL FindFile(const char* pattern = nullptr, DWORD unused = 0);
    // Moves to the next entry; FALSE when it is the last one (still valid).
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;

private:
    bool HasCurrent() const { return m_index >= 0 && m_index < static_cast<int>(m_names.size()); }

    CString m_root; // folder part of the pattern, as given
    char m_sep = '/';
    bool m_hasRoot = false;
    std::vector<std::string> m_names;
    int m_index = -1;
};
