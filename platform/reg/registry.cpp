// The registry in text files, one per root. Each change is written to a
// temporary file and renamed over the old one, under an advisory lock, so that
// readers never see half a file and two programs do not lose each other's
// changes. A file that cannot be read is treated as empty and set aside
// before the first change replaces it.
#include "reg/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Has to be the first line of every registry file, exactly; a file that starts otherwise is
// treated as damaged.
constexpr const char* kMagic = "Tramelo registry 1";
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;
// Limits the parts of a path, both from callers and from the file. WriteKey calls itself once per
// level, so this also bounds its recursion.
constexpr size_t kMaxDepth = 512;

// One named value of a key; the default value has an empty name. A REG_DWORD is held as 4 bytes,
// lowest first.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data; // strings without terminator, other types as raw bytes
};

// A node of the key tree. The field folded must equal Fold(name), and subkeys must stay sorted by
// it without duplicates, because lookups use binary search. Subkeys are held by pointer, so a Key
// keeps its address when siblings are added. Values stay in the order they were added.
struct Key {
    std::string name;
    std::string folded;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys; // ordered by folded name
};

// Lower case for ASCII and the Latin-1 letters (UTF-8 C3 80..9E), enough for
// the German names the program uses.
std::string Fold(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // Capital and small letters are 0x20 apart in the second byte: C3 84 (Ä) becomes C3 A4
            // (ä). C3 97 is the multiplication sign and has no small form; C3 9F (ß) lies outside
            // the range.
            if (d >= 0x80 && d <= 0x9E && d != 0x97)
                out[i + 1] = static_cast<char>(d + 0x20);
            // The second byte belongs to the letter just handled and must not be examined again as
            // a character of its own.
            ++i;
        }
    }
    return out;
}

// Expects a name that has already been through Fold; null when there is no such child.
Key* FindChild(Key& k, const std::string& folded)
{
    auto it = std::lower_bound(k.subkeys.begin(), k.subkeys.end(), folded,
                               [](const std::unique_ptr<Key>& a, const std::string& f) { return a->folded < f; });
    return (it != k.subkeys.end() && (*it)->folded == folded) ? it->get() : nullptr;
}

// Returns the existing child if the name differs in case alone, and the spelling first stored is
// kept. A new child goes in at the lower bound, which keeps the list sorted.
Key* AddChild(Key& k, const std::string& name)
{
    std::string folded = Fold(name);
    auto it = std::lower_bound(k.subkeys.begin(), k.subkeys.end(), folded,
                               [](const std::unique_ptr<Key>& a, const std::string& f) { return a->folded < f; });
    if (it != k.subkeys.end() && (*it)->folded == folded)
        return it->get();
    auto child = std::make_unique<Key>();
    child->name = name;
    child->folded = folded;
    return k.subkeys.insert(it, std::move(child))->get();
}

// Searches one by one, since values are not sorted. The pointer holds until the key's value list
// changes.
Value* FindValue(Key& k, std::string_view name)
{
    std::string folded = Fold(name);
    for (auto& v : k.values)
        if (Fold(v.name) == folded)
            return &v;
    return nullptr;
}

// Splits a sub-key path; false for an empty part in the middle, a part too
// long or a control character.
bool SplitPath(const char* path, std::vector<std::string>& parts)
{
    // A null path, like an empty one or one of backslashes alone, yields no parts and so means the
    // starting key itself.
    if (!path)
        return true;
    std::string_view s(path);
    while (!s.empty() && s.front() == '\\')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '\\')
        s.remove_suffix(1);
    if (s.empty())
        return true;
    size_t start = 0;
    while (true) {
        size_t end = s.find('\\', start);
        std::string_view part = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part.size() > REG_MAX_KEY_NAME)
            return false;
        // Key paths are written to the file without escapes, so a line break in a name would split
        // the header line.
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
        parts.emplace_back(part);
        // The parts collected so far stay in the vector on failure, so callers must not use them
        // then.
        if (parts.size() > kMaxDepth)
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

// --- text form -------------------------------------------------------------

void AppendQuoted(std::string& out, std::string_view s)
{
    out += '"';
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Together with the cases above this keeps each value on one line, which ParseFile
            // relies on. Byte 1 becomes \x01; bytes from 0x80 up, and so UTF-8 letters, pass
            // unchanged.
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at s[pos]; pos ends after the closing quote.
bool ParseQuoted(std::string_view s, size_t& pos, std::string& out)
{
    // The text is appended to out, so the caller passes an empty string.
    if (pos >= s.size() || s[pos] != '"')
        return false;
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size())
            return false;
        char e = s[pos++];
        switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Exactly two hex digits must follow, as AppendQuoted writes them.
            if (pos + 2 > s.size())
                return false;
            int h = HexDigit(s[pos]), l = HexDigit(s[pos + 1]);
            if (h < 0 || l < 0)
                return false;
            out += static_cast<char>(h * 16 + l);
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

// Writes a key before its subkeys, depth first. Each key gets a header even without values, or
// empty keys would be lost on the next load. The root has an empty path and appears as [].
void WriteKey(std::string& out, const Key& k, const std::string& path)
{
    out += '[';
    out += path;
    out += "]\n";
    for (const auto& v : k.values) {
        // The bare @ stands for the default value. A value that is really named @ is written in
        // quotes, so the two cannot be confused.
        if (v.name.empty())
            out += '@';
        else
            AppendQuoted(out, v.name);
        out += '=';
        if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
            out += v.type == REG_SZ ? "sz:" : "expand_sz:";
            AppendQuoted(out, v.data);
        } else if (v.type == REG_DWORD && v.data.size() == 4) {
            DWORD d = 0;
            // Builds the number from the highest byte down: the bytes 2A 01 00 00 are written as
            // dword:0000012a.
            for (int i = 3; i >= 0; --i)
                d = (d << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
            char buf[20];
            std::snprintf(buf, sizeof buf, "dword:%08x", d);
            out += buf;
        } else {
            // All remaining types are written as their number and raw bytes. A REG_DWORD whose
            // data is not 4 bytes long also comes here, so that nothing is dropped.
            char buf[24];
            std::snprintf(buf, sizeof buf, "hex(%u):", v.type);
            out += buf;
            for (size_t i = 0; i < v.data.size(); ++i) {
                std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", static_cast<unsigned char>(v.data[i]));
                out += buf;
            }
        }
        out += '\n';
    }
    out += '\n';
    for (const auto& sub : k.subkeys)
        WriteKey(out, *sub, path.empty() ? sub->name : path + "\\" + sub->name);
}

// The reverse of the value lines in WriteKey. The line must not be empty, which ParseFile ensures,
// and anything left over after the data makes it invalid.
bool ParseValueLine(std::string_view line, Key& key)
{
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
        pos = 1;
    } else if (!ParseQuoted(line, pos, name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    std::string_view rest = line.substr(pos + 1);
    Value v;
    v.name = name;
    // Consumes the prefix when it matches, so rest then begins with the data itself.
    auto starts = [&](std::string_view p) {
        if (rest.substr(0, p.size()) != p)
            return false;
        rest.remove_prefix(p.size());
        return true;
    };
    if (starts("sz:"))
        v.type = REG_SZ;
    else if (starts("expand_sz:"))
        v.type = REG_EXPAND_SZ;
    // The type was REG_NONE until now, so this holds just when one of the two string prefixes was
    // found and removed.
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
        size_t p = 0;
        if (!ParseQuoted(rest, p, v.data) || p != rest.size())
            return false;
    } else if (starts("dword:")) {
        if (rest.size() != 8)
            return false;
        DWORD d = 0;
        for (char c : rest) {
            int h = HexDigit(c);
            if (h < 0)
                return false;
            d = d * 16 + static_cast<DWORD>(h);
        }
        v.type = REG_DWORD;
        // Stored lowest byte first whatever the machine's byte order: 0000012a becomes 2A 01 00
        // 00.
        for (int i = 0; i < 4; ++i)
            v.data += static_cast<char>((d >> (8 * i)) & 0xFF);
    } else if (starts("hex(")) {
        // The type needs between one and ten decimal digits, enough for the largest 32-bit number.
        size_t close = rest.find("):");
        if (close == std::string_view::npos || close == 0 || close > 10)
            return false;
        DWORD t = 0;
        for (char c : rest.substr(0, close)) {
            if (c < '0' || c > '9')
                return false;
            t = t * 10 + static_cast<DWORD>(c - '0');
        }
        v.type = t;
        rest.remove_prefix(close + 2);
        for (size_t i = 0; i < rest.size();) {
            if (i + 2 > rest.size())
                return false;
            int h = HexDigit(rest[i]), l = HexDigit(rest[i + 1]);
            if (h < 0 || l < 0)
                return false;
            v.data += static_cast<char>(h * 16 + l);
            i += 2;
            if (i < rest.size()) {
                // A comma must be followed by another byte: 01,02 is accepted, 01, is not. No
                // bytes at all is valid and gives empty data.
                if (rest[i] != ',' || i + 1 == rest.size())
                    return false;
                ++i;
            }
        }
        if (v.data.size() > REG_MAX_VALUE_SIZE)
            return false;
    } else {
        return false;
    }
    // If a name occurs twice in a key, the later line wins but takes the place of the earlier one.
    if (Value* old = FindValue(key, v.name))
        *old = std::move(v);
    else
        key.values.push_back(std::move(v));
    return true;
}

// Fills the tree from the file's text. On false the tree may be half built, and Load then discards
// it.
bool ParseFile(const std::string& text, Key& root)
{
    size_t pos = 0;
    bool first = true;
    Key* current = nullptr;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its line break.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
            continue;
        }
        // Blank lines and lines starting with a semicolon are skipped and not kept, so the next
        // save drops such notes from the file.
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // This also refuses a line of a single opening bracket, so at least two characters are
            // left for the substring below.
            if (line.back() != ']')
                return false;
            std::string path(line.substr(1, line.size() - 2));
            std::vector<std::string> parts;
            if (!SplitPath(path.c_str(), parts))
                return false;
            // Each header names its full path from the root. Parents without a header of their own
            // are created on the way, and a repeated header continues the same key.
            current = &root;
            for (const auto& p : parts)
                current = AddChild(*current, p);
            continue;
        }
        // A value line ahead of the first key header has nowhere to go and makes the file invalid.
        if (!current || !ParseValueLine(line, *current))
            return false;
    }
    // A file without any line, and so without the first line required above, is not valid either.
    return !first;
}

// --- the stores ---------------------------------------------------------------

struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    // Two missing files are equal whatever the other fields hold. Saving by rename brings in a
    // different file, so comparing the inode can reveal a change that leaves size and time alike.
    bool operator==(const FileId& o) const
    {
        return exists == o.exists && (!exists || (dev == o.dev && ino == o.ino && size == o.size &&
                                                  mtime.tv_sec == o.mtime.tv_sec &&
                                                  mtime.tv_nsec == o.mtime.tv_nsec));
    }
};

// A path that stat cannot examine is reported as not existing.
FileId Identify(const std::string& path)
{
    FileId id;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
    }
    return id;
}

// One root held in memory together with the identity of the file it came from. While damaged is
// set, root is empty and the file on disk still has to be set aside by Save.
struct Store {
    explicit Store(const char* name) : fileName(name) {}
    const char* fileName;
    std::string path; // of the file last read
    bool loaded = false;
    bool damaged = false;
    FileId id;
    Key root;
};

// The order matters: RootIndex turns the predefined root handles into indexes of this array.
Store g_stores[3] = {Store("HKEY_CLASSES_ROOT.reg"), Store("HKEY_CURRENT_USER.reg"), Store("HKEY_LOCAL_MACHINE.reg")};
// Guards the stores and the handle table. It is not recursive, so code that holds it must not call
// the public functions that lock it themselves.
std::mutex g_mutex;

// An open key is remembered by its path, not by a pointer, because a reload replaces the whole
// tree.
struct Handle {
    int root;
    std::vector<std::string> path;
};
std::unordered_map<std::uintptr_t, Handle> g_handles;
// Starts at 1, so that no valid handle is null.
std::uintptr_t g_nextHandle = 1;

// The environment is read on each call, so a directory changed while the program runs takes effect
// at the next access. A variable that is set but empty counts as unset.
std::string ConfigDir()
{
    if (const char* d = std::getenv("TRAMELO_CONFIG_DIR"); d && *d)
        return d;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/tramelo";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/tramelo";
}

// Creates each missing level in turn: for /a/b the first piece is empty and skipped, then come /a
// and /a/b.
bool MakeDirs(const std::string& dir)
{
    std::string cur;
    size_t pos = 0;
    while (pos <= dir.size()) {
        size_t next = dir.find('/', pos);
        if (next == std::string::npos)
            next = dir.size();
        cur = dir.substr(0, next);
        if (!cur.empty() && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        pos = next + 1;
    }
    // The error EEXIST is also given when a plain file has the name, so the result is checked
    // here.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Load(Store& s, const std::string& path)
{
    s.root = Key();
    s.path = path;
    s.loaded = true;
    s.damaged = false;
    // Taken before the contents are read. If the file is replaced meanwhile, the recorded identity
    // is the old one and the next Refresh reads it again.
    s.id = Identify(path);
    // A missing file is an empty registry, not a damaged one, and there is nothing to set aside.
    if (!s.id.exists)
        return;
    if (s.id.size > kMaxFileSize) {
        s.damaged = true;
        return;
    }
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        s.damaged = true;
        return;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
        // Checked again while reading, as the file may have grown since its size was taken.
        if (text.size() > static_cast<size_t>(kMaxFileSize))
            break;
    }
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError || text.size() > static_cast<size_t>(kMaxFileSize) || !ParseFile(text, s.root)) {
        // Keys parsed before the error are dropped, so that a broken file is not taken over in
        // part.
        s.root = Key();
        s.damaged = true;
    }
}

// Brings the store up to date with its file.
Store& Refresh(int root)
{
    Store& s = g_stores[root];
    std::string path = ConfigDir() + "/" + s.fileName;
    // Another program's save shows up as a changed identity. Loading replaces the tree, so Key
    // pointers obtained earlier must not be used after this call.
    if (!s.loaded || s.path != path || !(Identify(path) == s.id))
        Load(s, path);
    return s;
}

// Keeps a damaged file under a name of its own before it is replaced.
bool SetAside(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        std::string aside = path + ".damaged" + (i ? "." + std::to_string(i) : std::string());
        // Earlier copies are kept: the names tried are .damaged, then .damaged.1 up to
        // .damaged.999. When all are taken the save fails and the file stays where it is.
        if (::access(aside.c_str(), F_OK) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0)
            return false;
        std::fprintf(stderr, "Die Registrierungsdatei \"%s\" war beschädigt und wurde als \"%s\" aufbewahrt.\n",
                     path.c_str(), aside.c_str());
        return true;
    }
    return false;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // A write may take just part of the data, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the complete tree, not just the changed key. Modify calls it with the file lock held.
bool Save(Store& s)
{
    std::string text = std::string(kMagic) + "\n\n";
    WriteKey(text, s.root, "");
    if (s.damaged && Identify(s.path).exists && !SetAside(s.path))
        return false;
    // The temporary file is made in the same directory, since rename cannot replace a file across
    // file systems.
    std::string tmpl = s.path + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on incomplete contents.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // The close stands first in the expression so that it also runs when writing has failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmpl.c_str(), s.path.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        return false;
    }
    s.damaged = false;
    // Remembers the file just written; otherwise the next Refresh would load our own change again.
    s.id = Identify(s.path);
    return true;
}

// Holds the advisory lock of a root's file while it is read, changed and
// written back.
class FileLock {
public:
    explicit FileLock(const std::string& path)
    {
        // The lock is on a separate file that stays in place. The registry file itself is replaced
        // at each save, and a lock on it would remain with the old one.
        m_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            // Waits until the other holder lets go; a signal that interrupts the wait starts it
            // again.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Recognises the predefined roots: 0x80000001 gives 1, the store of HKEY_CURRENT_USER. Any other
// handle gives -1.
int RootIndex(HKEY h)
{
    auto v = reinterpret_cast<std::uintptr_t>(h);
    if (v >= 0x80000000u && v <= 0x80000002u)
        return static_cast<int>(v - 0x80000000u);
    return -1;
}

// The root and path a handle stands for.
bool Resolve(HKEY h, Handle& out)
{
    // The roots need no entry in the table, so they are usable without being opened.
    int root = RootIndex(h);
    if (root >= 0) {
        out = Handle{root, {}};
        return true;
    }
    auto it = g_handles.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == g_handles.end())
        return false;
    out = it->second;
    return true;
}

// An empty path gives the starting key; null as soon as one part is missing.
Key* Walk(Key& root, const std::vector<std::string>& path)
{
    Key* k = &root;
    for (const auto& p : path) {
        k = FindChild(*k, Fold(p));
        if (!k)
            return nullptr;
    }
    return k;
}

// Finds the key of a handle for reading; the error code otherwise.
LONG KeyFor(HKEY h, Key*& key, Handle* handle = nullptr)
{
    Handle hd;
    if (!Resolve(h, hd))
        return ERROR_INVALID_HANDLE;
    Store& s = Refresh(hd.root);
    // A handle can outlive its key, which then reads as deleted; it works again if a key is
    // created at the same path. The pointer is valid while the mutex is held and until the next
    // Refresh.
    key = Walk(s.root, hd.path);
    if (handle)
        *handle = hd;
    return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Numbers are not used twice, so a closed handle cannot come to mean another key.
HKEY NewHandle(const Handle& h)
{
    if (g_nextHandle >= 0x80000000u) // never collide with the roots
        return nullptr;
    std::uintptr_t id = g_nextHandle++;
    g_handles.emplace(id, h);
    return reinterpret_cast<HKEY>(id);
}

// Runs a change under the file lock on the current state of the file and
// writes it back; a failed write drops the change from memory too.
template <class F>
LONG Modify(HKEY h, F&& change)
{
    // The function passed in sets changed when it has altered the tree. When it returns an error
    // or leaves changed unset, nothing is saved, so it must not have altered anything in that
    // case.
    Handle hd;
    if (!Resolve(h, hd))
        return ERROR_INVALID_HANDLE;
    // Needed ahead of the lock for the file name alone; the contents are looked at after the lock
    // is held.
    Store& s0 = g_stores[hd.root];
    std::string dir = ConfigDir();
    if (!MakeDirs(dir))
        return ERROR_CANTWRITE;
    FileLock lock(dir + "/" + s0.fileName);
    if (!lock.ok())
        return ERROR_CANTWRITE;
    // Has to come after locking: a change another program has just saved is picked up here instead
    // of being overwritten.
    Store& s = Refresh(hd.root);
    Key* key = Walk(s.root, hd.path);
    if (!key)
        return ERROR_KEY_DELETED;
    bool changed = false;
    LONG rc = change(*key, hd, changed);
    if (rc != ERROR_SUCCESS || !changed)
        return rc;
    if (!Save(s)) {
        // Forces the next access to read the file again, which removes the unsaved change from
        // memory.
        s.loaded = false;
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

// On entry cch is the buffer size with room for the terminator, on success the length without it:
// "abc" needs 4 and reports 3. When the buffer is too small, cch stays as it was.
LONG CopyString(const std::string& s, LPSTR buf, LPDWORD cch)
{
    if (!cch)
        return ERROR_INVALID_PARAMETER;
    if (!buf || *cch < s.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(buf, s.c_str(), s.size() + 1);
    *cch = static_cast<DWORD>(s.size());
    return ERROR_SUCCESS;
}

// Hands out a value's data in the caller's buffer, strings with terminator.
LONG CopyData(const Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    bool text = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
    // The terminator is not stored but counts for the caller: "abc" needs 4 bytes, as does a
    // REG_DWORD.
    DWORD need = static_cast<DWORD>(v.data.size() + (text ? 1 : 0));
    if (lpType)
        *lpType = v.type;
    // Without a data buffer this is a question for type and size, and it succeeds.
    if (!lpData) {
        if (lpcbData)
            *lpcbData = need;
        return ERROR_SUCCESS;
    }
    if (!lpcbData)
        return ERROR_INVALID_PARAMETER;
    if (*lpcbData < need) {
        *lpcbData = need;
        // The type and the size needed have been filled in, so the caller can enlarge the buffer
        // and ask again.
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpData, v.data.data(), v.data.size());
    if (text)
        lpData[v.data.size()] = 0;
    *lpcbData = need;
    return ERROR_SUCCESS;
}

// Common part of opening and creating; the caller holds the mutex. The result handle is null on
// every failure once its pointer has been checked.
LONG OpenOrCreate(HKEY hKey, LPCSTR lpSubKey, bool create, PHKEY phkResult, LPDWORD disposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::vector<std::string> parts;
    if (!SplitPath(lpSubKey, parts))
        return create ? ERROR_BAD_PATHNAME : ERROR_FILE_NOT_FOUND;
    Handle base;
    if (!Resolve(hKey, base))
        return ERROR_INVALID_HANDLE;
    Handle target = base;
    target.path.insert(target.path.end(), parts.begin(), parts.end());
    // SplitPath limits the sub-path alone; added to the path of the base handle it could still go
    // too deep.
    if (target.path.size() > kMaxDepth)
        return ERROR_BAD_PATHNAME;

    Key* key = nullptr;
    LONG rc = KeyFor(hKey, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    // An existing key is found without taking the file lock or writing, even when creation was
    // asked for.
    Key* found = Walk(*key, parts);
    if (!found && !create)
        return ERROR_FILE_NOT_FOUND;
    if (!found) {
        // Modify starts from the file's current state, so the path is walked again there and just
        // the missing parts are added.
        rc = Modify(hKey, [&](Key& k, Handle&, bool& changed) {
            Key* cur = &k;
            for (const auto& p : parts) {
                Key* next = FindChild(*cur, Fold(p));
                if (!next) {
                    next = AddChild(*cur, p);
                    changed = true;
                }
                cur = next;
            }
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    // Keep the stored spelling of the names, as the platform reports them.
    Store& s = g_stores[target.root];
    // Modify may have reloaded the tree, so the walk starts anew from the root instead of using
    // the pointers from above. If Software is stored and software was asked for, the handle
    // remembers Software.
    Key* cur = &s.root;
    for (auto& p : target.path) {
        cur = cur ? FindChild(*cur, Fold(p)) : nullptr;
        if (cur)
            p = cur->name;
    }
    if (disposition)
        *disposition = found ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    HKEY h = NewHandle(target);
    if (!h)
        return ERROR_OUTOFMEMORY;
    *phkResult = h;
    return ERROR_SUCCESS;
}

} // namespace

std::string RegConfigDirectory()
{
    return ConfigDir();
}

// The options and the access mask are ignored, so a handle opened for reading can also be used for
// changes.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

// Class, options, access mask and security attributes are accepted for the sake of the signature
// and ignored.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY phkResult,
                    LPDWORD lpdwDisposition)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

// Takes no lock itself, because RegOpenKeyEx does and the mutex cannot be locked twice by one
// thread.
LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    // Closing a root does nothing and succeeds. Closing any other handle a second time gives an
    // error.
    if (RootIndex(hKey) >= 0)
        return ERROR_SUCCESS;
    return g_handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    std::string name = lpValueName ? lpValueName : "";
    // A null data pointer is accepted with size 0 alone. A null name means the default value.
    if (name.size() > REG_MAX_VALUE_NAME || cbData > REG_MAX_VALUE_SIZE || (cbData && !lpData))
        return ERROR_INVALID_PARAMETER;
    if (dwType == REG_DWORD && cbData != 4)
        return ERROR_INVALID_PARAMETER;
    Value v;
    v.name = name;
    v.type = dwType;
    v.data.assign(reinterpret_cast<const char*>(lpData), cbData);
    if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) {
        // Text ends at the first zero byte: "abc" passed with 4 bytes is stored as 3. CopyData
        // adds the terminator again.
        size_t nul = v.data.find('\0');
        if (nul != std::string::npos)
            v.data.resize(nul);
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    return Modify(hKey, [&](Key& k, Handle&, bool& changed) {
        Value* old = FindValue(k, name);
        if (old) {
            // Writing the same type and data again leaves changed unset, so the file is not
            // touched.
            if (old->type == v.type && old->data == v.data)
                return ERROR_SUCCESS;
            // Just type and data are replaced; the name keeps the spelling it was first stored
            // with.
            old->type = v.type;
            old->data = v.data;
        } else {
            k.values.push_back(v);
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Key* key = nullptr;
    LONG rc = KeyFor(hKey, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    Value* v = FindValue(*key, lpValueName ? lpValueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

// Sets the default value of a sub-key and creates the key if needed. The length argument is
// ignored in favour of the string's own terminator.
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD)
{
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    HKEY sub = nullptr;
    LONG rc = RegCreateKey(hKey, lpSubKey, &sub);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueEx(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                       static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(sub);
    return rc;
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData)
{
    HKEY sub = nullptr;
    LONG rc = RegOpenKey(hKey, lpSubKey, &sub);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD type = 0;
    // A missing or negative length counts as no room at all.
    DWORD cb = lpcbData && *lpcbData > 0 ? static_cast<DWORD>(*lpcbData) : 0;
    rc = RegQueryValueEx(sub, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(lpData), lpData ? &cb : &cb);
    RegCloseKey(sub);
    if (rc == ERROR_FILE_NOT_FOUND) { // a key without default value reads as empty
        // The empty string takes one byte for its terminator. If even that does not fit, the error
        // set below remains; otherwise the missing value becomes success.
        cb = 1;
        if (lpData && lpcbData && *lpcbData >= 1)
            lpData[0] = 0;
        else if (lpData)
            rc = ERROR_MORE_DATA;
        if (rc == ERROR_FILE_NOT_FOUND)
            rc = ERROR_SUCCESS;
    } else if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) {
        rc = ERROR_INVALID_PARAMETER;
    }
    if (lpcbData)
        *lpcbData = static_cast<LONG>(cb);
    return rc;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, FILETIME* lpftLastWriteTime)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Key* key = nullptr;
    LONG rc = KeyFor(hKey, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Indexes follow the sorted folded names. Adding or deleting a key between calls shifts them,
    // so a loop that deletes as it goes can skip keys.
    if (dwIndex >= key->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    rc = CopyString(key->subkeys[dwIndex]->name, lpName, lpcchName);
    if (rc == ERROR_SUCCESS && lpClass && lpcchClass && *lpcchClass > 0) {
        lpClass[0] = 0;
        *lpcchClass = 0;
    }
    // No change times are recorded, so the time is reported as zero.
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return rc;
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    // The count is a local copy, so the length of the name does not reach the caller; the
    // terminator in the buffer marks its end.
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Key* key = nullptr;
    LONG rc = KeyFor(hKey, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (dwIndex >= key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = key->values[dwIndex];
    // Both name and data must fit. If just the data is too large, the name has already been copied
    // when the error is returned.
    rc = CopyString(v.name, lpValueName, lpcchValueName);
    if (rc != ERROR_SUCCESS)
        return rc;
    return CopyData(v, lpType, lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     FILETIME* lpftLastWriteTime)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Key* key = nullptr;
    LONG rc = KeyFor(hKey, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = 0;
    if (lpcchClass)
        *lpcchClass = 0;
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& s : key->subkeys)
        maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(s->name.size()));
    for (const auto& v : key->values) {
        maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
        // One byte is added for a terminator whatever the type, so a lone REG_DWORD is reported as
        // 5. Name lengths are counted without a terminator.
        maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size() + 1));
    }
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(key->subkeys.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxSub;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(key->values.size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

namespace {

// With tree set a key goes with everything below it; otherwise it must have no subkeys, though its
// values are deleted with it.
LONG DeleteSubKey(HKEY hKey, LPCSTR lpSubKey, bool tree)
{
    std::vector<std::string> parts;
    if (!SplitPath(lpSubKey, parts))
        return ERROR_FILE_NOT_FOUND;
    // Without a path the target is the key of the handle itself. A plain delete refuses that,
    // while a tree delete empties the key but leaves it in place.
    if (parts.empty() && !tree)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(g_mutex);
    return Modify(hKey, [&](Key& k, Handle&, bool& changed) {
        if (parts.empty()) { // everything below the key itself
            changed = !k.subkeys.empty() || !k.values.empty();
            k.subkeys.clear();
            k.values.clear();
            return ERROR_SUCCESS;
        }
        // The search stops one level above the target, because the entry has to be removed from
        // the parent's list.
        std::vector<std::string> parentPath(parts.begin(), parts.end() - 1);
        Key* parent = Walk(k, parentPath);
        Key* victim = parent ? FindChild(*parent, Fold(parts.back())) : nullptr;
        if (!victim)
            return ERROR_FILE_NOT_FOUND;
        if (!tree && !victim->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        auto& subs = parent->subkeys;
        // Erasing the entry frees the whole subtree. Handles to keys in it stay in the table and
        // report a deleted key from then on.
        subs.erase(std::find_if(subs.begin(), subs.end(), [&](const auto& p) { return p.get() == victim; }));
        changed = true;
        return ERROR_SUCCESS;
    });
}

} // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    return DeleteSubKey(hKey, lpSubKey, false);
}

LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    return DeleteSubKey(hKey, lpSubKey, true);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    std::string name = lpValueName ? lpValueName : "";
    std::lock_guard<std::mutex> guard(g_mutex);
    return Modify(hKey, [&](Key& k, Handle&, bool& changed) {
        std::string folded = Fold(name);
        // Searches as FindValue does, but erase needs an iterator rather than a pointer.
        auto it = std::find_if(k.values.begin(), k.values.end(), [&](const Value& v) { return Fold(v.name) == folded; });
        if (it == k.values.end())
            return ERROR_FILE_NOT_FOUND;
        k.values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegFlushKey(HKEY hKey)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    Handle hd;
    // Modify saves before it returns, so there is nothing left to flush but the handle to check.
    return Resolve(hKey, hd) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; // every change is already on disk
}
