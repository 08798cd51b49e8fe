/*
 * Gives access to storages and streams on a tree held in memory. Opening reads the whole file,
 * builds the tree and closes the file again, and the result can only be read. Creating starts with
 * an empty tree and a temporary file beside the target; storages and streams then change nothing
 * but the tree. Commit writes the tree to the temporary file and renames it over the target, so
 * the old file stays whole until the new one is complete. Close throws away whatever was not
 * committed.
 */
#include "storage/compoundfile.h"

#include "afx/file.h"
#include "storage/cfbformat.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Also the name under which OpenDocument presents a file that is not a compound file.
const char* const CStorageFile::kContentsStream = "Contents";

// Texts for the user. None gives an empty text, and a value outside the enumeration reaches the
// general message at the end.
CString StgErrorText(StgError error)
{
    switch (error) {
    case StgError::None: return "";
    case StgError::FileNotFound: return "Die Datei wurde nicht gefunden.";
    case StgError::PathNotFound: return "Der Ordner wurde nicht gefunden.";
    case StgError::AccessDenied: return "Der Zugriff auf die Datei wurde verweigert.";
    case StgError::DiskFull: return "Auf dem Datenträger ist nicht genügend Speicherplatz frei.";
    case StgError::ReadFault: return "Die Datei konnte nicht gelesen werden.";
    case StgError::WriteFault: return "Die Datei konnte nicht geschrieben werden.";
    case StgError::NotCompoundFile: return "Die Datei ist keine Verbunddatei.";
    case StgError::Damaged: return "Die Datei ist beschädigt oder hat ein unbekanntes Format.";
    case StgError::TooLarge: return "Die Datei ist zu groß.";
    case StgError::InvalidName: return "Der Name eines Elements der Datei ist ungültig.";
    case StgError::ElementNotFound: return "Ein Element der Datei wurde nicht gefunden.";
    case StgError::ReadOnly: return "Die Datei ist nur zum Lesen geöffnet.";
    case StgError::NotOpen: return "Es ist keine Datei geöffnet.";
    }
    return "Unbekannter Fehler beim Zugriff auf die Datei.";
}

namespace {

// The same error number can mean different things: when a file is to be created, ENOENT says that
// its folder is missing, and on reading that the file itself is.
StgError FromErrno(int err, bool writing)
{
    switch (err) {
    case ENOENT: return writing ? StgError::PathNotFound : StgError::FileNotFound;
    case ENOTDIR: return StgError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return StgError::AccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return StgError::DiskFull;
    case EFBIG: return StgError::TooLarge;
    default: return writing ? StgError::WriteFault : StgError::ReadFault;
    }
}

void SetError(StgError* out, StgError e)
{
    if (out)
        *out = e;
}

// Returns the place in the children vector, not just the node, so that Replace can put another
// node there. The pointer is good only until that vector changes. Null means no child has this
// name, compared without regard to case.
std::shared_ptr<StgNode>* FindChild(StgNode& storage, const std::u16string& name)
{
    for (auto& c : storage.children)
        if (cfb::CompareNames(c->name, name) == 0)
            return &c;
    return nullptr;
}

// Writes to a descriptor that it does not own or close. A single write may take only part of the
// data, so Put goes on until all is out, and starts again after an interrupting signal.
class FdSink : public cfb::Sink {
public:
    explicit FdSink(int fd) : m_fd(fd) {}
    StgError Put(const void* data, size_t size) override
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(m_fd, p, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return FromErrno(errno, true);
            }
            p += n;
            size -= static_cast<size_t>(n);
        }
        return StgError::None;
    }

private:
    int m_fd;
};

} // namespace

// ---------------------------------------------------------------- class ids

StgClassId StgClassId::FromGuid(DWORD data1, WORD data2, WORD data3, const std::array<BYTE, 8>& data4)
{
    // The first three fields are stored with the low byte first, the last eight bytes as they
    // come: data1 0x00020906 becomes 06 09 02 00.
    StgClassId id;
    for (int i = 0; i < 4; ++i)
        id.bytes[i] = static_cast<BYTE>(data1 >> (8 * i));
    id.bytes[4] = static_cast<BYTE>(data2);
    id.bytes[5] = static_cast<BYTE>(data2 >> 8);
    id.bytes[6] = static_cast<BYTE>(data3);
    id.bytes[7] = static_cast<BYTE>(data3 >> 8);
    std::copy(data4.begin(), data4.end(), id.bytes.begin() + 8);
    return id;
}

bool StgClassId::FromString(const char* text, StgClassId& out)
{
    // 32 digits, 4 dashes and 2 braces make 38 characters. On any failure out stays unchanged.
    if (!text || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}')
        return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Digit groups 8-4-4-4-12 between the braces.
    ULONGLONG parts[5] = {};
    const int lengths[5] = {8, 4, 4, 4, 12};
    const char* p = text + 1;
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < lengths[g]; ++k, ++p) {
            const int v = hex(*p);
            if (v < 0)
                return false;
            parts[g] = (parts[g] << 4) | static_cast<ULONGLONG>(v);
        }
        // Steps over the dash while testing it; the last group has none after it.
        if (g < 4 && *p++ != '-')
            return false;
    }
    std::array<BYTE, 8> d4{};
    // The fourth group gives the first two bytes and the fifth the other six, each with the high
    // byte first, so the bytes stand in the order of the text.
    d4[0] = static_cast<BYTE>(parts[3] >> 8);
    d4[1] = static_cast<BYTE>(parts[3]);
    for (int i = 0; i < 6; ++i)
        d4[2 + i] = static_cast<BYTE>(parts[4] >> (8 * (5 - i)));
    out = FromGuid(static_cast<DWORD>(parts[0]), static_cast<WORD>(parts[1]), static_cast<WORD>(parts[2]), d4);
    return true;
}

bool StgClassId::IsNull() const
{
    return std::all_of(bytes.begin(), bytes.end(), [](BYTE b) { return b == 0; });
}

// The limit of 31 counts UTF-16 units, not the bytes of the CString.
bool StgIsValidName(const CString& name) { return cfb::IsValidName(name.ToUtf16()); }

int StgCompareNames(const CString& a, const CString& b) { return cfb::CompareNames(a.ToUtf16(), b.ToUtf16()); }

// ---------------------------------------------------------------- storages

CString CStorage::GetName() const { return CString::FromUtf16(m_node->name); }

StgClassId CStorage::GetClassId() const { return m_node->classId; }

// Changes only the tree; the file gets the new id with the next Commit.
StgError CStorage::SetClassId(const StgClassId& id)
{
    if (!m_writable)
        return StgError::ReadOnly;
    m_node->classId = id;
    return StgError::None;
}

// A storage of that name counts as not found. The stream takes over this storage's right to write.
std::unique_ptr<CStorageStream> CStorage::OpenStream(const CString& name, StgError* error) const
{
    auto* c = FindChild(*m_node, name.ToUtf16());
    if (!c || (*c)->isStorage) {
        SetError(error, StgError::ElementNotFound);
        return nullptr;
    }
    SetError(error, StgError::None);
    return std::unique_ptr<CStorageStream>(new CStorageStream(*c, m_writable));
}

// The counterpart of OpenStream: here a stream of that name counts as not found.
std::unique_ptr<CStorage> CStorage::OpenStorage(const CString& name, StgError* error) const
{
    auto* c = FindChild(*m_node, name.ToUtf16());
    if (!c || !(*c)->isStorage) {
        SetError(error, StgError::ElementNotFound);
        return nullptr;
    }
    SetError(error, StgError::None);
    return std::unique_ptr<CStorage>(new CStorage(*c, m_writable));
}

namespace {

// Puts a new, empty node under the name. An existing element of either kind leaves the tree, a
// storage together with everything below it. The new node can take over the old place, because
// equal names sort alike.
std::shared_ptr<StgNode> Replace(StgNode& parent, const std::u16string& name, bool storage)
{
    auto node = std::make_shared<StgNode>();
    node->name = name;
    node->isStorage = storage;
    if (auto* c = FindChild(parent, name)) {
        *c = node;
    } else {
        // Binary search needs the children in the order of CompareNames; inserting at the found
        // place keeps them so.
        auto at = std::upper_bound(parent.children.begin(), parent.children.end(), node,
                                   [](const auto& a, const auto& b) { return cfb::CompareNames(a->name, b->name) < 0; });
        parent.children.insert(at, node);
    }
    return node;
}

} // namespace

// An existing element of that name is replaced, not opened, so its content is gone from the tree
// even if nothing is written to the new stream. Both checks come before the tree is touched.
std::unique_ptr<CStorageStream> CStorage::CreateStream(const CString& name, StgError* error)
{
    const std::u16string wide = name.ToUtf16();
    if (!m_writable) {
        SetError(error, StgError::ReadOnly);
        return nullptr;
    }
    if (!cfb::IsValidName(wide)) {
        SetError(error, StgError::InvalidName);
        return nullptr;
    }
    SetError(error, StgError::None);
    return std::unique_ptr<CStorageStream>(new CStorageStream(Replace(*m_node, wide, false), true));
}

// As with CreateStream, an existing storage is replaced by an empty one; use OpenStorage to keep
// its elements.
std::unique_ptr<CStorage> CStorage::CreateStorage(const CString& name, StgError* error)
{
    const std::u16string wide = name.ToUtf16();
    if (!m_writable) {
        SetError(error, StgError::ReadOnly);
        return nullptr;
    }
    if (!cfb::IsValidName(wide)) {
        SetError(error, StgError::InvalidName);
        return nullptr;
    }
    SetError(error, StgError::None);
    return std::unique_ptr<CStorage>(new CStorage(Replace(*m_node, wide, true), true));
}

// Returns a copy of the names and sizes at this moment, in the order of the tree. Storages report
// size 0, and only they carry a class id.
std::vector<StgElementInfo> CStorage::EnumElements() const
{
    std::vector<StgElementInfo> out;
    for (const auto& c : m_node->children) {
        StgElementInfo info;
        info.name = CString::FromUtf16(c->name);
        info.type = c->isStorage ? StgType::Storage : StgType::Stream;
        info.size = c->isStorage ? 0 : c->data.size();
        if (c->isStorage)
            info.classId = c->classId;
        out.push_back(std::move(info));
    }
    return out;
}

// ---------------------------------------------------------------- streams

CString CStorageStream::GetName() const { return CString::FromUtf16(m_node->name); }

// Gives fewer bytes than asked for near the end, and 0 at the end. Seek may have put the position
// beyond the end, which the first test catches before the subtraction below could wrap.
ULONG CStorageStream::Read(void* buffer, ULONG count)
{
    const auto& d = m_node->data;
    if (!buffer || m_pos >= d.size())
        return 0;
    const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(count, d.size() - m_pos));
    std::memcpy(buffer, d.data() + m_pos, n);
    m_pos += n;
    return n;
}

StgError CStorageStream::Write(const void* buffer, ULONG count)
{
    if (!m_writable)
        return StgError::ReadOnly;
    if (count == 0)
        return StgError::None;
    if (!buffer)
        return StgError::WriteFault;
    auto& d = m_node->data;
    const ULONGLONG end = m_pos + count;
    if (end > CStorageFile::kMaxFileSize)
        return StgError::TooLarge;
    // Writing beyond the end fills the gap with zeros: with 10 bytes of data and position 20,
    // writing 4 bytes makes the size 24 and bytes 10 to 19 zero.
    if (end > d.size())
        d.resize(static_cast<size_t>(end));
    std::memcpy(d.data() + m_pos, buffer, count);
    m_pos = end;
    return StgError::None;
}

LONGLONG CStorageStream::Seek(LONGLONG offset, StgSeek from)
{
    LONGLONG base = 0;
    if (from == StgSeek::Current)
        base = static_cast<LONGLONG>(m_pos);
    else if (from == StgSeek::End)
        base = static_cast<LONGLONG>(m_node->data.size());
    // Refuses a target before the start or one that would overflow, and leaves the position as it
    // was. A target past the end is allowed.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return -1;
    m_pos = static_cast<ULONGLONG>(base + offset);
    return static_cast<LONGLONG>(m_pos);
}

ULONGLONG CStorageStream::GetSize() const { return m_node->data.size(); }

StgError CStorageStream::SetSize(ULONGLONG size)
{
    if (!m_writable)
        return StgError::ReadOnly;
    if (size > CStorageFile::kMaxFileSize)
        return StgError::TooLarge;
    // Growth adds zeros. The position is not moved, so after shrinking it may lie past the end,
    // where Read returns 0.
    m_node->data.resize(static_cast<size_t>(size));
    return StgError::None;
}

// ---------------------------------------------------------------- files

CStorageFile::CStorageFile() = default;

// Without a Commit, the temporary file is removed here and the target stays as it was.
CStorageFile::~CStorageFile() { Close(); }

// Null while no file is open. The storage can write only if the file came from Create.
std::unique_ptr<CStorage> CStorageFile::GetRoot() const
{
    if (!m_root)
        return nullptr;
    return std::unique_ptr<CStorage>(new CStorage(m_root, m_writable));
}

StgError CStorageFile::ReadWhole(const CString& path, std::vector<BYTE>& bytes)
{
    // Not blocking, so that a FIFO put in the file's place cannot stall us.
    const std::string os = AfxOsPath(path);
    const int fd = ::open(os.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FromErrno(errno, false);
    // Asks the open descriptor, not the path, so the answer concerns the very file that is read
    // below. Only regular files pass, and the size is limited before memory is taken for it.
    struct stat st {};
    StgError result = StgError::None;
    if (::fstat(fd, &st) != 0) {
        result = StgError::ReadFault;
    } else if (S_ISDIR(st.st_mode)) {
        result = StgError::AccessDenied;
    } else if (!S_ISREG(st.st_mode)) {
        result = StgError::ReadFault;
    } else if (static_cast<ULONGLONG>(st.st_size) > kMaxFileSize) {
        result = StgError::TooLarge;
    } else {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 bytes before the expected size means the file became shorter meanwhile;
            // this counts as a fault, so no caller works with half a file.
            if (n <= 0) {
                result = n < 0 ? FromErrno(errno, false) : StgError::ReadFault;
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (result != StgError::None)
        bytes.clear();
    return result;
}

// Whatever was open before is closed first, so after a failure no file is open. The members are
// set only when the whole tree has been read.
StgError CStorageFile::Open(const CString& path)
{
    Close();
    std::vector<BYTE> bytes;
    if (StgError e = ReadWhole(path, bytes); e != StgError::None)
        return e;
    std::shared_ptr<StgNode> root;
    if (StgError e = cfb::Read(bytes, root); e != StgError::None)
        return e;
    m_root = std::move(root);
    m_path = path;
    m_writable = false;
    return StgError::None;
}

// The signature alone decides. With it, the file must be a sound compound file, and damage is an
// error. Without it, all the bytes become the stream "Contents" below a made-up root and converted
// is true; this holds for an empty file too.
StgError CStorageFile::OpenDocument(const CString& path, bool& converted)
{
    Close();
    converted = false;
    std::vector<BYTE> bytes;
    if (StgError e = ReadWhole(path, bytes); e != StgError::None)
        return e;
    std::shared_ptr<StgNode> root;
    if (cfb::IsSignature(bytes.data(), bytes.size())) {
        if (StgError e = cfb::Read(bytes, root); e != StgError::None)
            return e;
    } else {
        root = std::make_shared<StgNode>();
        root->isStorage = true;
        root->name = u"Root Entry";
        auto contents = std::make_shared<StgNode>();
        contents->name = CString(kContentsStream).ToUtf16();
        contents->data = std::move(bytes);
        root->children.push_back(std::move(contents));
        converted = true;
    }
    m_root = std::move(root);
    m_path = path;
    m_writable = false;
    return StgError::None;
}

StgError CStorageFile::Create(const CString& path, SectorSize sectors)
{
    Close();
    if (path.IsEmpty())
        return StgError::FileNotFound;
    // Saving through a link replaces the file it points to, not the link.
    std::error_code ec;
    fs::path target(AfxOsPath(path));
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    // Renaming a file over a folder would fail at the end of Commit, so this is reported now.
    if (fs::is_directory(fs::status(target, ec)))
        return StgError::AccessDenied;
    m_target = target.string();
    m_sectors = sectors;
    // Making the temporary file already here shows a missing folder or missing rights before the
    // caller fills the document. The target itself is not touched.
    if (StgError e = PrepareTemp(); e != StgError::None) {
        m_target.clear();
        return e;
    }
    m_root = std::make_shared<StgNode>();
    m_root->isStorage = true;
    m_root->name = u"Root Entry";
    m_path = path;
    m_writable = true;
    return StgError::None;
}

StgError CStorageFile::PrepareTemp()
{
    // Commit calls this as well: the first one uses the file made by Create, while a later one
    // finds no open descriptor and gets a new file.
    if (m_tempFd >= 0)
        return StgError::None;
    const fs::path target(m_target);
    // The temporary file must lie in the target's folder, because rename does not work across file
    // systems.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string base = "." + target.filename().string() + ".";
    // Shared by all objects of the process, so that two of them saving to the same target get
    // different names even with equal random numbers.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[32];
        std::snprintf(tag, sizeof tag, "%08x%04x.tmp", rd(), (counter++ & 0xFFFF));
        const std::string temp = (folder / (base + tag)).string();
        // 0666 under the user's umask, as any new file of the user's.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_temp = temp;
            m_tempFd = fd;
            return StgError::None;
        }
        // Only a name already taken is worth another try; O_EXCL makes sure that such a file is
        // not opened.
        if (errno != EEXIST)
            return FromErrno(errno, true);
    }
    return StgError::WriteFault;
}

void CStorageFile::DropTemp()
{
    // Descriptor and name are tested separately, since Commit may fail after closing the file,
    // when only the name is left to remove.
    if (m_tempFd >= 0) {
        ::close(m_tempFd);
        m_tempFd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

// May be called again after success or failure, because the tree stays in memory and PrepareTemp
// makes a new temporary file when needed.
StgError CStorageFile::Commit()
{
    if (!m_root)
        return StgError::NotOpen;
    if (!m_writable)
        return StgError::ReadOnly;
    if (StgError e = PrepareTemp(); e != StgError::None)
        return e;

    StgError result = StgError::None;
    if (::ftruncate(m_tempFd, 0) != 0 || ::lseek(m_tempFd, 0, SEEK_SET) != 0)
        result = FromErrno(errno, true);
    if (result == StgError::None) {
        FdSink sink(m_tempFd);
        result = cfb::Write(*m_root, static_cast<size_t>(m_sectors), sink);
    }
    // The replaced file keeps its permissions.
    struct stat old {};
    if (result == StgError::None && ::stat(m_target.c_str(), &old) == 0)
        ::fchmod(m_tempFd, old.st_mode & 07777);
    // The data must be on the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (result == StgError::None && ::fsync(m_tempFd) != 0)
        result = FromErrno(errno, true);
    if (result == StgError::None) {
        const int fd = m_tempFd;
        // Cleared before the close, so that DropTemp does not close the same number a second time
        // if close reports an error.
        m_tempFd = -1;
        if (::close(fd) != 0)
            result = FromErrno(errno, true);
    }
    // Replaces the target in one step: other programs see either the old file or the complete new
    // one.
    if (result == StgError::None && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        result = FromErrno(errno, true);
    if (result != StgError::None) {
        DropTemp();
        return result;
    }
    // The name no longer belongs to a temporary file, so DropTemp must not try to remove it.
    m_temp.clear();
    // Make the new name durable too.
    const fs::path folder = fs::path(m_target).has_parent_path() ? fs::path(m_target).parent_path() : fs::path(".");
    // The new file is already in place, so a failure from here on does not change the result.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return StgError::None;
}

// Can be called at any time, also with nothing open. Changes since the last Commit are lost.
void CStorageFile::Close()
{
    DropTemp();
    m_root.reset();
    m_path.Empty();
    m_target.clear();
    m_writable = false;
}
