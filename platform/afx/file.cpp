/*
 * Implements files over POSIX calls, with four kinds sharing one interface: a raw descriptor, a
 * growing memory block, a buffered stream with text translation, and a file that replaces its
 * target only on Commit. Paths may use backslashes and are converted just before they reach the
 * system, while error reports keep the caller's spelling. Open reports failure through its return
 * value and an optional CFileException; the constructors taking a name and most other operations
 * throw. Destructors release without throwing, so a caller who must know that the data arrived has
 * to call Close or, for CAtomicFile, Commit. CFileFind lists a folder by pattern from a snapshot.
 */
#include "afx/file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CAtomicFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

std::string AfxOsPath(const char* path)
{
    // A null path becomes an empty one, which the system calls then reject.
    std::string s(path ? path : "");
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

namespace {

size_t lastSeparator(const std::string& s)
{
    // Accepts both separators because the callers pass paths that have not been through AfxOsPath.
    return s.find_last_of("/\\");
}

CString nameOf(const CString& path)
{
    const std::string& s = path.str();
    const size_t p = lastSeparator(s);
    return CString(p == std::string::npos ? s : s.substr(p + 1));
}

CString titleOf(const CString& name)
{
    const std::string& s = name.str();
    const size_t dot = s.rfind('.');
    // Cuts at the last dot only: "a.tar.gz" gives "a.tar". A leading dot is part of the name, so
    // ".profile" stays whole.
    return CString(dot == std::string::npos || dot == 0 ? s : s.substr(0, dot));
}

// A missing parent folder is a bad path, a missing file in an existing
// folder is "not found".
int openErrorCause(int err, const std::string& osPath)
{
    // For "/data/x/y.txt" the folder "/data/x" is checked. A bare name or one directly under "/"
    // has no parent worth checking and is reported as not found. The stat call can change errno,
    // which is why callers pass a saved copy.
    if (err == ENOENT) {
        const size_t p = osPath.rfind('/');
        if (p != std::string::npos && p > 0) {
            struct stat st {};
            if (::stat(osPath.substr(0, p).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return CFileException::badPath;
        }
        return CFileException::fileNotFound;
    }
    if (err == EISDIR)
        return CFileException::accessDenied;
    return CFileException::OsErrorToException(err);
}

void fillError(CFileException* pError, int cause, int err, const char* name)
{
    // Callers of Open may pass no exception object; they then learn only that it failed.
    if (pError) {
        pError->m_cause = cause;
        pError->m_lOsError = err;
        pError->m_strFileName = name ? name : "";
    }
}

int openFlagsToPosix(UINT flags)
{
    int o = 0;
    // The access mode sits in the lowest two bits; a value that is neither write nor read-write
    // means read only.
    switch (flags & 3) {
    case CFile::modeWrite: o = O_WRONLY; break;
    case CFile::modeReadWrite: o = O_RDWR; break;
    default: o = O_RDONLY; break;
    }
    if (flags & CFile::modeCreate) {
        o |= O_CREAT;
        // Creating empties an existing file unless modeNoTruncate is given as well.
        if (!(flags & CFile::modeNoTruncate))
            o |= O_TRUNC;
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    return o | O_CLOEXEC;
}

// Repeats write until all n bytes are out, since the system may accept only part of them. On
// failure the bytes already written stay in the file and err holds the errno value.
bool writeAll(int fd, const void* buf, size_t n, int& err)
{
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        // No progress without an error would loop forever, so it is treated as a full disk.
        if (w == 0) {
            err = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- CFile

CFile::CFile() = default;

// Borrows a descriptor: the destructor leaves it open, but an explicit Close or Abort still closes
// it.
CFile::CFile(int hFile) : m_hFile(hFile), m_bCloseOnDelete(false) {}

CFile::CFile(const char* fileName, UINT openFlags)
{
    CFileException e;
    if (!Open(fileName, openFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Uses Abort because a destructor must not throw; an error from closing is lost here.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

// Gives up any file already open before trying the new one, so after a failure the object is
// closed, not back on the old file. The members are set only once all checks have passed.
BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* pError)
{
    if (m_hFile != hFileNull)
        Abort();
    if (!fileName || !*fileName) {
        fillError(pError, CFileException::badPath, ENOENT, fileName);
        return FALSE;
    }
    const std::string os = AfxOsPath(fileName);
    int fd;
    // 0666 is the upper limit for a new file's permissions; the process umask takes bits away from
    // it.
    do
        fd = ::open(os.c_str(), openFlagsToPosix(openFlags), 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        fillError(pError, openErrorCause(err, os), err, fileName);
        return FALSE;
    }
    struct stat st {};
    // Opening a directory read-only succeeds on POSIX, so it has to be caught here and reported as
    // denied access.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fillError(pError, CFileException::accessDenied, EISDIR, fileName);
        return FALSE;
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    m_strFileName = fileName;
    return TRUE;
}

void CFile::ThrowOsError(int err) const
{
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

void CFile::CheckOpen() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
}

// Loops over short reads, so a result below count means the end of the file was reached, not that
// more data may follow.
UINT CFile::Read(void* buf, UINT count)
{
    CheckOpen();
    if (count == 0)
        return 0;
    char* p = static_cast<char*>(buf);
    UINT done = 0;
    while (done < count) {
        const ssize_t r = ::read(m_hFile, p + done, count - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // Reading a descriptor opened for writing only gives EBADF. CheckOpen has already
            // ruled out a closed file, so this is reported as denied access instead of an invalid
            // file.
            ThrowOsError(errno == EBADF ? EACCES : errno);
        }
        if (r == 0)
            break;
        done += static_cast<UINT>(r);
    }
    return done;
}

// Either writes all count bytes or throws, hence no return value.
void CFile::Write(const void* buf, UINT count)
{
    CheckOpen();
    int err = 0;
    if (count > 0 && !writeAll(m_hFile, buf, count, err))
        ThrowOsError(err == EBADF ? EACCES : err);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    CheckOpen();
    // A value of from other than current or end counts from the beginning.
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        ThrowOsError(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    CheckOpen();
    // A larger value would turn negative in the cast to off_t.
    if (newLength > static_cast<ULONGLONG>(LLONG_MAX))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    // ftruncate answers EINVAL or EBADF for a descriptor not open for writing. Left alone, EINVAL
    // would be mapped to a bad path, so both become denied access.
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        ThrowOsError(errno == EINVAL || errno == EBADF ? EACCES : errno);
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    // A move by zero bytes reports the position without changing it; pipes cannot do this and end
    // in badSeek.
    const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

void CFile::Flush()
{
    // Unlike Read and Write, flushing a closed file is silently accepted.
    if (m_hFile == hFileNull)
        return;
    // Pipes and terminals cannot be synced; that is no error.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowOsError(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    // The members are cleared before close so that a throw leaves the object closed and the
    // destructor cannot close the same number again, which may by then belong to another file.
    // EINTR is not retried for the same reason.
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

// Closes like Close but ignores errors, which lets destructors and failure paths call it.
void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
        m_bCloseOnDelete = false;
    }
}

CString CFile::GetFileName() const { return nameOf(GetFilePath()); }

CString CFile::GetFileTitle() const { return titleOf(GetFileName()); }

void CFile::Rename(const char* oldName, const char* newName)
{
    const std::string from = AfxOsPath(oldName), to = AfxOsPath(newName);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        // Saved first because openErrorCause may call stat and overwrite errno.
        const int err = errno;
        AfxThrowFileException(openErrorCause(err, from), err, oldName);
    }
}

void CFile::Remove(const char* fileName)
{
    const std::string os = AfxOsPath(fileName);
    struct stat st {};
    // lstat looks at the link itself, so a link to a folder can be removed while a real folder is
    // refused. If lstat fails, unlink below reports the actual error.
    if (::lstat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        AfxThrowFileException(CFileException::accessDenied, EISDIR, fileName);
    if (::unlink(os.c_str()) != 0) {
        const int err = errno;
        AfxThrowFileException(openErrorCause(err, os), err, fileName);
    }
}

// ------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(buffer, bufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bOwnsBuffer)
        Free(m_lpBuffer);
}

// Alloc, Realloc and Free must stay a matching set: a block obtained from one is passed to the
// others, and an owned block handed out by Detach has to be released to match.
BYTE* CMemFile::Alloc(size_t n) { return static_cast<BYTE*>(std::malloc(n)); }

BYTE* CMemFile::Realloc(BYTE* p, size_t n) { return static_cast<BYTE*>(std::realloc(p, n)); }

void CMemFile::Free(BYTE* p) { std::free(p); }

// Uses the caller's buffer without taking ownership; it must outlive its use here. nGrowBytes
// decides what it means: Attach(p, 100, 0) is a fixed file whose 100 bytes are the content, while
// Attach(p, 100, 64) is an empty file with 100 bytes of room.
void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer && m_bOwnsBuffer)
        Free(m_lpBuffer);
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? bufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    m_bOwnsBuffer = false;
}

// Hands the block to the caller and leaves an empty file that allocates afresh on the next growth.
// The length is reset too, so read it before calling.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwnsBuffer = true;
    return p;
}

// A memory file has no path to open, so this fails without touching the current content.
BOOL CMemFile::Open(const char*, UINT, CFileException* pError)
{
    fillError(pError, CFileException::generic, -1, nullptr);
    return FALSE;
}

// Enlarges the capacity only; the callers set m_nFileSize and clear new bytes. Steps are added to
// the present size: with a step of 64, a 100-byte buffer that needs 150 becomes 164. If it throws,
// the old buffer and sizes are unchanged.
void CMemFile::GrowFile(size_t newSize)
{
    if (newSize <= m_nBufferSize)
        return;
    // A step of 0 marks a fixed buffer that may not grow.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    size_t n = m_nBufferSize;
    while (n < newSize) {
        if (n > SIZE_MAX - m_nGrowBytes)
            AfxThrowMemoryException();
        n += m_nGrowBytes;
    }
    BYTE* p;
    if (m_bOwnsBuffer) {
        p = m_lpBuffer ? Realloc(m_lpBuffer, n) : Alloc(n);
    } else {
        // A borrowed block must not go to Realloc, so the content is copied to a new one and the
        // caller's block is left alone. From then on the file no longer writes into that buffer.
        p = Alloc(n);
        if (p && m_nFileSize)
            std::memcpy(p, m_lpBuffer, m_nFileSize);
    }
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = n;
    m_bOwnsBuffer = true;
}

UINT CMemFile::Read(void* buf, UINT count)
{
    // The position may lie beyond the end after a Seek; testing it first also keeps the
    // subtraction below from wrapping around.
    if (m_nPosition >= m_nFileSize || count == 0)
        return 0;
    const size_t n = std::min<size_t>(count, m_nFileSize - m_nPosition);
    std::memcpy(buf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buf, UINT count)
{
    if (count == 0)
        return;
    // Guards the sum below against wrapping to a small number, which would skip the growth.
    if (m_nPosition > SIZE_MAX - count)
        AfxThrowMemoryException();
    const size_t endPos = m_nPosition + count;
    GrowFile(endPos);
    // With 10 bytes stored, a seek to 15 and a write of 5, bytes 10 to 14 become zero and the
    // length 20.
    if (m_nPosition > m_nFileSize) // a write after a seek beyond the end
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buf, count);
    m_nPosition = endPos;
    if (endPos > m_nFileSize)
        m_nFileSize = endPos;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (from == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    // The base is not negative, so only a positive offset can overflow; it is tested by
    // subtraction before the addition is made. Going past the end is allowed and reserves no
    // memory until a write.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > LLONG_MAX - offset))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = static_cast<size_t>(base + offset);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > SIZE_MAX)
        AfxThrowMemoryException();
    const auto n = static_cast<size_t>(newLength);
    // Growth comes first because it may throw; shrinking returns at once there and keeps the block
    // for later use.
    GrowFile(n);
    if (n > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    // Unlike CFile::SetLength, which leaves the position alone, this pulls it back to the new end.
    if (m_nPosition > n)
        m_nPosition = n;
}

// Discards the content of an owned block. To keep the bytes, call Detach first.
void CMemFile::Close()
{
    if (m_lpBuffer && m_bOwnsBuffer)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwnsBuffer = true;
}

// ----------------------------------------------------------- CStdioFile

CStdioFile::CStdioFile(FILE* stream) : m_pStream(stream) {}

CStdioFile::CStdioFile(const char* fileName, UINT openFlags)
{
    CFileException e;
    if (!Open(fileName, openFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // fclose inside Abort still flushes buffered output, but a failure is not reported; only Close
    // tells.
    if (m_pStream)
        Abort();
}

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* pError)
{
    if (m_pStream)
        Abort();
    // The descriptor is opened as CFile does (same flags and errors), then
    // put under a stream.
    if (!CFile::Open(fileName, openFlags, pError))
        return FALSE;
    // CFile::Open has already created or emptied the file as the flags ask. fdopen does not
    // truncate, not even with "wb", so the mode only has to match the descriptor's access.
    const char* mode = (openFlags & 3) == modeWrite ? "wb" : (openFlags & 3) == modeReadWrite ? "r+b" : "rb";
    m_pStream = ::fdopen(m_hFile, mode);
    if (!m_pStream) {
        const int err = errno;
        // Without a stream nothing else would use the descriptor, so it is closed before reporting
        // the failure.
        CFile::Abort();
        fillError(pError, CFileException::OsErrorToException(err), err, fileName);
        return FALSE;
    }
    // Text mode is the default; only typeBinary turns the translation off.
    m_bText = !(openFlags & typeBinary);
    return TRUE;
}

void CStdioFile::CheckStream() const
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
}

// The stream's error flag stays set until cleared, so it is cleared here to keep a later call from
// reporting the same failure. Output still in the buffer has not been tried yet; its errors appear
// at Flush or Close.
void CStdioFile::CheckWriteError()
{
    if (std::ferror(m_pStream)) {
        const int err = errno ? errno : EIO;
        std::clearerr(m_pStream);
        ThrowOsError(err == EBADF ? EACCES : err);
    }
}

// In text mode the pair CR LF is returned as one '\n'. A CR followed by something else stays a CR,
// and the byte read ahead is pushed back for the next call.
int CStdioFile::GetChar()
{
    int c = std::getc(m_pStream);
    if (c == '\r' && m_bText) {
        const int next = std::getc(m_pStream);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            std::ungetc(next, m_pStream);
    }
    return c;
}

// Reads up to nMax - 1 bytes and keeps the '\n', unlike the CString overload, which drops it. A
// longer line continues with the next call; nullptr means the end of the file.
char* CStdioFile::ReadString(char* buf, UINT nMax)
{
    CheckStream();
    if (!buf || nMax == 0)
        return nullptr;
    buf[0] = '\0';
    if (nMax == 1)
        return nullptr; // no room for a single byte: stop the caller's loop
    const bool convert = m_bText && m_bAnsi;
    UINT n = 0;
    const UINT room = nMax - 1;
    while (n < room) {
        const int c = GetChar();
        if (c == EOF)
            break;
        // A Windows-1252 byte from 0x80 up takes two or three bytes in UTF-8. If only one byte of
        // room is left and the next character is the euro sign (0x80, three bytes), it is pushed
        // back and starts the next call. Only one byte is ever pushed back, since GetChar looks
        // ahead only after a CR.
        if (convert && c >= 0x80) {
            const std::string u = CString::FromAnsi(std::string(1, static_cast<char>(c))).str();
            if (u.size() > room - n) {
                std::ungetc(c, m_pStream);
                break;
            }
            std::memcpy(buf + n, u.data(), u.size());
            n += static_cast<UINT>(u.size());
            continue;
        }
        buf[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buf[n] = '\0';
    if (n == 0) {
        if (std::ferror(m_pStream)) {
            const int err = errno ? errno : EIO;
            std::clearerr(m_pStream);
            ThrowOsError(err);
        }
        return nullptr;
    }
    return buf;
}

BOOL CStdioFile::ReadString(CString& s)
{
    CheckStream();
    std::string line;
    bool any = false;
    for (;;) {
        const int c = GetChar();
        if (c == EOF)
            break;
        // Tells an empty line, TRUE with an empty string, from the end of the file, FALSE. A last
        // line without '\n' still counts as a line.
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (std::ferror(m_pStream)) {
        const int err = errno ? errno : EIO;
        std::clearerr(m_pStream);
        ThrowOsError(err);
    }
    // Converted as a whole once the line is complete, as no buffer limit applies here.
    s = (m_bText && m_bAnsi) ? CString::FromAnsi(line) : CString(std::move(line));
    return any ? TRUE : FALSE;
}

// Writes s without adding a line end. In text mode the characters are converted first if m_bAnsi
// is set, then each '\n' becomes CR LF if m_bCrLf is set. Pass a bare '\n': an existing CR LF
// would come out as CR CR LF.
void CStdioFile::WriteString(const char* s)
{
    CheckStream();
    if (!s)
        AfxThrowInvalidArgException();
    if (!m_bText) {
        std::fputs(s, m_pStream);
        CheckWriteError();
        return;
    }
    const std::string bytes = m_bAnsi ? CString(s).ToAnsi() : std::string(s);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n' && m_bCrLf)
            out += '\r';
        out += c;
    }
    std::fwrite(out.data(), 1, out.size(), m_pStream);
    CheckWriteError();
}

// count is measured after translation: in text mode each CR LF in the file fills one byte of buf.
// Characters are not converted to UTF-8 here, only ReadString does that.
UINT CStdioFile::Read(void* buf, UINT count)
{
    CheckStream();
    char* p = static_cast<char*>(buf);
    UINT n = 0;
    if (!m_bText) {
        n = static_cast<UINT>(std::fread(p, 1, count, m_pStream));
    } else {
        while (n < count) {
            const int c = GetChar();
            if (c == EOF)
                break;
            p[n++] = static_cast<char>(c);
        }
    }
    if (std::ferror(m_pStream)) {
        const int err = errno ? errno : EIO;
        std::clearerr(m_pStream);
        ThrowOsError(err == EBADF ? EACCES : err);
    }
    return n;
}

// Expands line ends in text mode but leaves the character encoding alone, unlike WriteString. The
// file may therefore grow by more than count bytes.
void CStdioFile::Write(const void* buf, UINT count)
{
    CheckStream();
    const char* p = static_cast<const char*>(buf);
    if (!m_bText || !m_bCrLf) {
        std::fwrite(p, 1, count, m_pStream);
    } else {
        for (UINT i = 0; i < count; ++i) {
            if (p[i] == '\n')
                std::putc('\r', m_pStream);
            std::putc(p[i], m_pStream);
        }
    }
    CheckWriteError();
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    CheckStream();
    // Offsets count bytes in the file, so in text mode they differ from the number of bytes read
    // wherever a CR LF was joined.
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    if (::fseeko(m_pStream, static_cast<off_t>(offset), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetLength() const
{
    CheckStream();
    // Bytes still in the stream's buffer are unknown to fstat, so they are written out first.
    std::fflush(m_pStream);
    struct stat st {};
    // The descriptor is taken from the stream because the FILE* constructor does not set m_hFile.
    if (::fstat(::fileno(m_pStream), &st) != 0)
        ThrowOsError(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CStdioFile::SetLength(ULONGLONG newLength)
{
    CheckStream();
    // Must come before the cut, or buffered output could be written afterwards and lengthen the
    // file again.
    std::fflush(m_pStream);
    if (newLength > static_cast<ULONGLONG>(LLONG_MAX) ||
        ::ftruncate(::fileno(m_pStream), static_cast<off_t>(newLength)) != 0)
        ThrowOsError(errno == EINVAL || errno == EBADF ? EACCES : errno);
}

ULONGLONG CStdioFile::GetPosition() const
{
    CheckStream();
    // Asks the stream, not the descriptor, whose own position runs ahead by what the stream has
    // buffered.
    const off_t r = ::ftello(m_pStream);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

// Passes the buffer to the system but does not wait for the disk, unlike CFile::Flush with its
// fsync.
void CStdioFile::Flush()
{
    if (m_pStream && std::fflush(m_pStream) != 0)
        ThrowOsError(errno);
}

void CStdioFile::Close()
{
    if (!m_pStream)
        return;
    FILE* f = m_pStream;
    m_pStream = nullptr;
    // fclose also closes the descriptor, so the base class must forget it or its destructor would
    // close it a second time.
    m_hFile = hFileNull; // owned by the stream
    m_bCloseOnDelete = false;
    // Read before fclose, which destroys the stream. It catches an earlier failed write even if
    // closing itself succeeds.
    const bool failed = std::ferror(f) != 0;
    const int r = std::fclose(f);
    if (r != 0 || failed)
        ThrowOsError(errno ? errno : EIO);
}

void CStdioFile::Abort()
{
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
        m_hFile = hFileNull;
        m_bCloseOnDelete = false;
    }
}

// ---------------------------------------------------------- CAtomicFile

CAtomicFile::CAtomicFile(const char* target)
{
    CFileException e;
    if (!Open(target, modeWrite | modeCreate, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// The base destructor would close the descriptor but leave the temporary file behind, so it is
// removed here. Without a Commit the target keeps its old content.
CAtomicFile::~CAtomicFile() { Discard(); }

// Creates a temporary file beside the target and directs all writing there. The flags are ignored,
// and uncommitted data from an earlier Open is thrown away.
BOOL CAtomicFile::Open(const char* target, UINT, CFileException* pError)
{
    Discard();
    if (!target || !*target) {
        fillError(pError, CFileException::badPath, ENOENT, target);
        return FALSE;
    }
    std::string os = AfxOsPath(target);
    // Replace what a link points to, not the link.
    if (char* real = ::realpath(os.c_str(), nullptr)) {
        // realpath fails for a target that does not exist yet; the path is then used as given. Its
        // result is allocated with malloc and has to be freed.
        os = real;
        std::free(real);
    }
    const size_t slash = os.rfind('/');
    // "data/x.dat" gives "data", "x.dat" gives "." and "/x.dat" gives "/".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : os.substr(0, slash));
    const std::string base = slash == std::string::npos ? os : os.substr(slash + 1);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        fillError(pError, CFileException::badPath, ENOENT, target);
        return FALSE;
    }
    // Renaming over a folder would fail only at Commit, after all the data was written, so it is
    // refused now.
    if (::stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        fillError(pError, CFileException::accessDenied, EISDIR, target);
        return FALSE;
    }
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    std::string tmpl = dir + "/." + base + ".XXXXXX";
    // mkostemp replaces the X characters in place and needs a writable, NUL-terminated buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        fillError(pError, openErrorCause(err, tmpl), err, target);
        return FALSE;
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    // A non-empty m_tempPath means that a temporary file exists and Discard must remove it.
    m_tempPath = name.data();
    m_targetPath = os;
    m_strFileName = target;
    return TRUE;
}

// Puts the new content in place of the target in one step, so a reader sees either the old file or
// the new one. The first error is kept in err and stops the later steps except the close; the
// target then keeps its old content. Afterwards the object is closed, and writing again needs a
// new Open.
void CAtomicFile::Commit()
{
    CheckOpen();
    const int fd = m_hFile;
    int err = 0;
    // The new file gets the old file's permissions, or the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(m_targetPath.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. With a umask of 022
        // a new target gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Needed because mkostemp creates the file with access for its owner only.
    if (::fchmod(fd, mode) != 0)
        err = errno;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!err && ::fsync(fd) != 0)
        err = errno;
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (::close(fd) != 0 && !err && errno != EINTR)
        err = errno;
    if (!err && ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
    }
    // The temporary name no longer exists after the rename, so Discard must not try to remove it.
    m_tempPath.clear();
    // Make the rename itself durable.
    const size_t slash = m_targetPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_targetPath.substr(0, slash));
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place here, so a folder that cannot be opened is not reported
    // as a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Can be called repeatedly: an already closed file and an empty m_tempPath are skipped.
void CAtomicFile::Discard()
{
    CFile::Abort();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

// Closing without a Commit drops everything written; only Commit changes the target.
void CAtomicFile::Close() { Discard(); }

void CAtomicFile::Abort() { Discard(); }

// ------------------------------------------------------------ CFileFind

BOOL CFileFind::FindFile(const char* pattern, DWORD)
{
    // Starts every search from a clean state, so a failed one leaves no names from before.
    Close();
    std::string pat = (pattern && *pattern) ? pattern : "*.*";
    const size_t sep = lastSeparator(pat);
    std::string namePat;
    if (sep == std::string::npos) {
        m_root = "";
        namePat = pat;
    } else {
        m_hasRoot = true;
        // The caller's separator and folder spelling are kept for GetFilePath: "data\*.dat"
        // searches "data" and yields paths such as "data\a.dat".
        m_sep = pat[sep];
        m_root = CString(pat.substr(0, sep));
        namePat = pat.substr(sep + 1);
    }
    // By Windows custom "*.*" means every name, but fnmatch would insist on a dot.
    if (namePat == "*.*")
        namePat = "*";
    const std::string dir = sep == std::string::npos ? "." : (sep == 0 ? "/" : AfxOsPath(m_root));
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return FALSE;
    while (const dirent* e = ::readdir(d)) {
        // Upper and lower case are treated alike. "*" also matches names with a leading dot,
        // including "." and "..", which callers filter with IsDots.
        if (::fnmatch(namePat.c_str(), e->d_name, FNM_CASEFOLD) == 0)
            m_names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir gives no particular order; sorting by bytes makes the result repeatable.
    std::sort(m_names.begin(), m_names.end());
    return m_names.empty() ? FALSE : TRUE;
}

// Moves to the next name and tells whether another follows it. With two names the first call
// returns TRUE and the second FALSE, although the second name is then current, so a loop must use
// the entry before testing the result. Further calls stay on the last name.
BOOL CFileFind::FindNextFile()
{
    if (m_index + 1 >= static_cast<int>(m_names.size()))
        return FALSE;
    ++m_index;
    return m_index + 1 < static_cast<int>(m_names.size()) ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_names.clear();
    // Before the first entry: after FindFile, one FindNextFile is needed to reach the first name.
    m_index = -1;
    m_root = "";
    m_sep = '/';
    m_hasRoot = false;
}

CString CFileFind::GetFileName() const { return HasCurrent() ? CString(m_names[m_index]) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!HasCurrent())
        return CString();
    // m_hasRoot is kept apart from m_root because the root folder has an empty m_root and still
    // needs its separator, as in "/name".
    if (!m_hasRoot)
        return CString(m_names[m_index]);
    return m_root + m_sep + CString(m_names[m_index]);
}

CString CFileFind::GetFileTitle() const { return titleOf(GetFileName()); }

ULONGLONG CFileFind::GetLength() const
{
    struct stat st {};
    // Returns 0 also when there is no current entry or stat fails, so 0 does not prove an empty
    // file.
    if (!HasCurrent() || ::stat(AfxOsPath(GetFilePath()).c_str(), &st) != 0)
        return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFileFind::IsDirectory() const
{
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return HasCurrent() && ::stat(AfxOsPath(GetFilePath()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL CFileFind::IsDots() const
{
    return HasCurrent() && (m_names[m_index] == "." || m_names[m_index] == "..");
}
