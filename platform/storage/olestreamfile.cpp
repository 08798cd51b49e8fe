/*
 * Lets code written against CFile work on one stream of a compound file. A stream comes from a
 * CStorage or is handed in through Attach, and reads, writes, seeks and size changes are then
 * forwarded to it. Storage errors on these calls become CFileException throws, while a failed open
 * returns FALSE and fills the caller's exception object instead. The object owns its stream, so
 * after Detach, Close or Abort such calls throw until another stream is attached.
 */
#include "storage/olestreamfile.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

int StgErrorToFileCause(StgError error)
{
    // Several storage errors share one cause, so the mapping cannot be reversed: ReadFault and
    // WriteFault both give hardIO. A value outside the enumerators reaches the last return and
    // becomes generic.
    switch (error) {
    case StgError::None: return CFileException::none;
    case StgError::FileNotFound:
    case StgError::ElementNotFound: return CFileException::fileNotFound;
    case StgError::PathNotFound:
    case StgError::InvalidName: return CFileException::badPath;
    case StgError::AccessDenied:
    case StgError::ReadOnly: return CFileException::accessDenied;
    case StgError::DiskFull:
    case StgError::TooLarge: return CFileException::diskFull;
    case StgError::ReadFault:
    case StgError::WriteFault: return CFileException::hardIO;
    case StgError::NotCompoundFile:
    case StgError::Damaged: return CFileException::invalidFile;
    case StgError::NotOpen: return CFileException::generic;
    }
    return CFileException::generic;
}

// Shared ending of OpenStream and CreateStream. On failure a stream attached earlier stays
// attached, and the system error is -1 because StgError carries no system code.
BOOL COleStreamFile::Take(std::unique_ptr<CStorageStream> stream, StgError error, const char* name,
                          CFileException* pError)
{
    if (!stream) {
        if (pError) {
            pError->m_cause = StgErrorToFileCause(error);
            pError->m_lOsError = -1;
            pError->m_strFileName = name ? name : "";
        }
        return FALSE;
    }
    Attach(std::move(stream));
    SetFilePath(name);
    return TRUE;
}

BOOL COleStreamFile::OpenStream(CStorage& storage, const char* name, CFileException* pError)
{
    StgError e = StgError::None;
    auto s = storage.OpenStream(name ? name : "", &e);
    return Take(std::move(s), e, name, pError);
}

// A null name is passed on as an empty one, which the storage refuses as InvalidName, so the
// caller sees badPath.
BOOL COleStreamFile::CreateStream(CStorage& storage, const char* name, CFileException* pError)
{
    StgError e = StgError::None;
    auto s = storage.CreateStream(name ? name : "", &e);
    return Take(std::move(s), e, name, pError);
}

// The stream held before is destroyed. Attaching null closes the file but keeps the last name for
// later exceptions.
void COleStreamFile::Attach(std::unique_ptr<CStorageStream> stream)
{
    m_stream = std::move(stream);
    if (m_stream)
        m_strFileName = m_stream->GetName();
}

std::unique_ptr<CStorageStream> COleStreamFile::Detach() { return std::move(m_stream); }

BOOL COleStreamFile::Open(const char* fileName, UINT, CFileException* pError)
{
    // A stream file is had from a storage, never from a path.
    if (pError) {
        pError->m_cause = CFileException::generic;
        pError->m_lOsError = -1;
        pError->m_strFileName = fileName ? fileName : "";
    }
    return FALSE;
}

CStorageStream& COleStreamFile::Stream() const
{
    if (!m_stream)
        AfxThrowFileException(CFileException::generic, -1, m_strFileName);
    return *m_stream;
}

void COleStreamFile::Throw(StgError error) const
{
    AfxThrowFileException(StgErrorToFileCause(error), -1, m_strFileName);
}

// The open check comes first, so even a zero count throws on a closed file, while a null buffer is
// accepted when count is zero.
UINT COleStreamFile::Read(void* buf, UINT count)
{
    CStorageStream& s = Stream();
    if (count == 0)
        return 0;
    if (!buf)
        AfxThrowInvalidArgException();
    return s.Read(buf, count);
}

void COleStreamFile::Write(const void* buf, UINT count)
{
    CStorageStream& s = Stream();
    if (count == 0)
        return;
    if (!buf)
        AfxThrowInvalidArgException();
    if (StgError e = s.Write(buf, count); e != StgError::None)
        Throw(e);
}

ULONGLONG COleStreamFile::Seek(LONGLONG offset, UINT from)
{
    CStorageStream& s = Stream();
    StgSeek origin;
    switch (from) {
    case begin: origin = StgSeek::Begin; break;
    case current: origin = StgSeek::Current; break;
    case end: origin = StgSeek::End; break;
    default: AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    }
    // A negative result means the stream kept its old position, so a caller that catches badSeek
    // can carry on from there.
    const LONGLONG pos = s.Seek(offset, origin);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG COleStreamFile::GetLength() const { return Stream().GetSize(); }

void COleStreamFile::SetLength(ULONGLONG newLength)
{
    if (StgError e = Stream().SetSize(newLength); e != StgError::None)
        Throw(e);
}

ULONGLONG COleStreamFile::GetPosition() const { return Stream().GetPosition(); }

void COleStreamFile::Flush() { Stream(); }

void COleStreamFile::Close() { m_stream.reset(); }

void COleStreamFile::Abort() { m_stream.reset(); }
