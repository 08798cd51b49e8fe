#pragma once
// A file over a stream of a compound file, so that an archive can run over
// it:  COleStreamFile f; f.CreateStream(root, "Contents");
//      CArchive ar(&f, CArchive::store);
// Failures throw CFileException, as for any other file.
#include "afx/file.h"
#include "storage/compoundfile.h"

#include <memory>

// The file exception's cause for a storage error.
int StgErrorToFileCause(StgError error);

class COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)
public:
    COleStreamFile() = default;
    explicit COleStreamFile(std::unique_ptr<CStorageStream> stream) { Attach(std::move(stream)); }
    ~COleStreamFile() override = default;

    // FALSE (and the cause in pError) when the stream cannot be had.
    BOOL OpenStream(CStorage& storage, const char* name, CFileException* pError = nullptr);
    // Replaces an element of that name with a new, empty stream.
    BOOL CreateStream(CStorage& storage, const char* name, CFileException* pError = nullptr);

    void Attach(std::unique_ptr<CStorageStream> stream);
    std::unique_ptr<CStorageStream> Detach();
    CStorageStream* GetStream() const { return m_stream.get(); }

    BOOL Open(const char* fileName, UINT openFlags, CFileException* pError = nullptr) override;
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override;
    // The data is the compound file's; it reaches the disk with its Commit.
    void Flush() override;
    void Close() override;
    void Abort() override;
    bool IsOpen() const override { return m_stream != nullptr; }

private:
    BOOL Take(std::unique_ptr<CStorageStream> stream, StgError error, const char* name, CFileException* pError);
    CStorageStream& Stream() const;
    [[noreturn]] void Throw(StgError error) const;

    std::unique_ptr<CStorageStream> m_stream;
};
