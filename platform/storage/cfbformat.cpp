/*
 * Turns the bytes of a compound file into a tree of StgNode objects and such a tree back into
 * bytes. Reading loads the sector table (FAT) first, then the directory and the mini stream, and
 * last walks the directory entries, copying each stream's data into its node. Writing goes the
 * other way: it numbers the directory entries, works out the place of every sector, and then sends
 * the parts to the sink in exactly that order. Both directions share the name order of
 * CompareNames, by which siblings are sorted. Numbers in the file are little-endian and are taken
 * apart byte by byte.
 */
#include "storage/cfbformat.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace cfb {
namespace {

// Real sector numbers lie below this value; the ones above are marks in the FAT, so a range check
// against the sector count also rejects the marks.
constexpr DWORD kMaxRegSect = 0xFFFFFFFA;
constexpr DWORD kDifSect = 0xFFFFFFFC;
constexpr DWORD kFatSect = 0xFFFFFFFD;
constexpr DWORD kEndOfChain = 0xFFFFFFFE;
constexpr DWORD kFreeSect = 0xFFFFFFFF;
// Same value as kFreeSect, but used for directory ids: no sibling or no child.
constexpr DWORD kNoStream = 0xFFFFFFFF;

constexpr size_t kHeaderSize = 512;
// The table starts at byte 76 of the header, and 76 + 109 * 4 = 512 fills it to the end.
constexpr size_t kHeaderDifat = 109;
constexpr size_t kEntrySize = 128;
constexpr size_t kMiniSectorSize = 64;
// Streams shorter than this live in the mini stream; one of exactly 4096 bytes gets sectors of its
// own.
constexpr ULONGLONG kMiniCutoff = 4096;
// With the terminating zero this makes 32 units, the 64 bytes of an entry's name field.
constexpr size_t kMaxNameUnits = 31;

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : BYTE { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };
enum Colour : BYTE { kRed = 0, kBlack = 1 };

WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Get32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
ULONGLONG Get64(const BYTE* p) { return Get32(p) | (static_cast<ULONGLONG>(Get32(p + 4)) << 32); }

void Put16(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}
void Put64(BYTE* p, ULONGLONG v)
{
    Put32(p, static_cast<DWORD>(v));
    Put32(p + 4, static_cast<DWORD>(v >> 32));
}

// Works on single UTF-16 units. Surrogates stay as they are, and so does a character whose capital
// would not fit into one unit, so a name keeps its length when compared.
char16_t Upper(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 'a' + 'A') : c;
    if (c >= 0xD800 && c < 0xE000)
        return c;
    char32_t u = QChar::toUpper(static_cast<char32_t>(c));
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a reference to the image, which must outlive the reader.
    explicit Reader(const std::vector<BYTE>& f) : m_f(f) {}

    // The order of steps matters: chains can be followed only once the FAT is loaded, and the mini
    // stream must be there before Walk cuts small streams out of it. The caller's root is set only
    // on success. A Reader is meant for one run, as its tables are filled by appending.
    StgError Run(std::shared_ptr<StgNode>& root)
    {
        if (!IsSignature(m_f.data(), m_f.size()))
            return StgError::NotCompoundFile;
        if (m_f.size() < kHeaderSize)
            return StgError::Damaged;
        const BYTE* h = m_f.data();
        const WORD major = Get16(h + 26);
        const WORD shift = Get16(h + 30);
        // Byte order mark, mini sectors of 2^6 = 64 bytes and the cutoff of 4096 must be just
        // these, since the rest of the reader works with the constants.
        if (Get16(h + 28) != 0xFFFE || Get16(h + 32) != 6 || Get32(h + 56) != kMiniCutoff)
            return StgError::Damaged;
        if (major == 3 && shift == 9)
            m_s = 512;
        else if (major == 4 && shift == 12)
            m_s = 4096;
        else
            return StgError::Damaged;
        m_v3 = major == 3;
        m_hdr = m_s; // the header takes one whole sector
        if (m_f.size() < m_hdr)
            return StgError::Damaged;
        // Rounds up, because the last sector may be cut short by the end of the file. With
        // 512-byte sectors, 700 bytes after the header count as two sectors, the second holding
        // 188 bytes; Sector checks how much is really there.
        const size_t sectors = (m_f.size() - m_hdr + m_s - 1) / m_s;
        if (sectors > kMaxRegSect)
            return StgError::Damaged;
        m_nSect = static_cast<DWORD>(sectors);
        m_used.assign(m_nSect, 0);

        if (StgError e = ReadFat(h); e != StgError::None)
            return e;

        std::vector<DWORD> dirChain;
        // An empty chain is refused because entry 0, the root, is read below without a further
        // check. One sector already holds at least four entries.
        if (!FullChain(Get32(h + 48), dirChain) || dirChain.empty())
            return StgError::Damaged;
        m_dir.reserve(dirChain.size() * m_s);
        for (DWORD s : dirChain) {
            const BYTE* p = Sector(s, m_s);
            if (!p)
                return StgError::Damaged;
            m_dir.insert(m_dir.end(), p, p + m_s);
        }
        m_nEntries = m_dir.size() / kEntrySize;

        const BYTE* re = m_dir.data();
        if (re[66] != kRoot)
            return StgError::Damaged;

        // Takes the start and size of the mini stream from the root's directory entry.
        if (StgError e = ReadMini(h, re); e != StgError::None)
            return e;

        auto rootNode = std::make_shared<StgNode>();
        rootNode->isStorage = true;
        // Nobody looks the root up by name: a bad one is no reason to refuse.
        if (!Name(re, rootNode->name))
            rootNode->name = u"Root Entry";
        std::memcpy(rootNode->classId.bytes.data(), re + 80, 16);
        rootNode->stateBits = Get32(re + 96);
        if (StgError e = Walk(rootNode.get(), Get32(re + 76)); e != StgError::None)
            return e;
        root = std::move(rootNode);
        return StgError::None;
    }

private:
    // The bytes of sector idx, of which need must lie inside the file.
    const BYTE* Sector(DWORD idx, size_t need) const
    {
        // Sector 0 comes right after the header sector, hence the m_hdr in the offset. Null means
        // that the index or the needed bytes lie outside the file.
        if (idx >= m_nSect)
            return nullptr;
        const size_t off = m_hdr + static_cast<size_t>(idx) * m_s;
        if (off + need > m_f.size())
            return nullptr;
        return m_f.data() + off;
    }

    // Each sector belongs to one structure only: a second claim means a loop
    // or crossed chains.
    bool Claim(DWORD idx)
    {
        if (idx >= m_nSect || m_used[idx])
            return false;
        m_used[idx] = 1;
        return true;
    }

    StgError ReadFat(const BYTE* h)
    {
        // A count above the number of sectors cannot be true, and refusing it here also limits the
        // memory reserved below.
        const DWORD numFat = Get32(h + 44);
        if (numFat > m_nSect)
            return StgError::Damaged;
        std::vector<DWORD> fatSectors;
        fatSectors.reserve(numFat);
        // The header names the first 109 FAT sectors; only a larger FAT needs the DIFAT chain that
        // follows.
        for (size_t i = 0; i < kHeaderDifat && fatSectors.size() < numFat; ++i)
            fatSectors.push_back(Get32(h + 76 + 4 * i));
        DWORD cur = Get32(h + 68);
        // The last slot of a DIFAT sector holds the number of the next one, which leaves 127
        // entries in 512 bytes and 1023 in 4096.
        const size_t perDifat = m_s / 4 - 1;
        while (fatSectors.size() < numFat) {
            if (!Claim(cur))
                return StgError::Damaged;
            const BYTE* p = Sector(cur, m_s);
            if (!p)
                return StgError::Damaged;
            for (size_t i = 0; i < perDifat && fatSectors.size() < numFat; ++i)
                fatSectors.push_back(Get32(p + 4 * i));
            cur = Get32(p + 4 * perDifat);
        }
        m_fat.reserve(static_cast<size_t>(numFat) * (m_s / 4));
        for (DWORD s : fatSectors) {
            // Claiming the FAT's own sectors makes a later stream chain that runs into them fail.
            // A mark in place of a sector number fails here too, as it is out of range.
            if (!Claim(s))
                return StgError::Damaged;
            const BYTE* p = Sector(s, m_s);
            if (!p)
                return StgError::Damaged;
            // The table may have more entries than the file has sectors, since it grows by whole
            // sectors. Claim still checks against m_nSect.
            for (size_t i = 0; i < m_s / 4; ++i)
                m_fat.push_back(Get32(p + 4 * i));
        }
        return StgError::None;
    }

    // A whole chain up to its end mark.
    bool FullChain(DWORD start, std::vector<DWORD>& out)
    {
        DWORD cur = start;
        // Ends even on a looping chain, because the second visit to a sector fails in Claim. Marks
        // other than the end mark are larger than any index and fail the range test.
        while (cur != kEndOfChain) {
            if (cur >= m_fat.size() || !Claim(cur))
                return false;
            out.push_back(cur);
            cur = m_fat[cur];
        }
        return true;
    }

    // size bytes from the chain at start (regular sectors).
    bool ReadChain(DWORD start, ULONGLONG size, std::vector<BYTE>& out)
    {
        // No stream can be larger than the file that holds it; testing this first keeps a false
        // size from reserving huge memory.
        if (size > m_f.size())
            return false;
        out.clear();
        out.reserve(static_cast<size_t>(size));
        DWORD cur = start;
        size_t left = static_cast<size_t>(size);
        // The size decides where reading stops, not the end mark: what the FAT says after the last
        // needed sector is not looked at. With 512-byte sectors, 5000 bytes take nine full sectors
        // and 392 bytes of the tenth, so the last one need not be complete in the file.
        while (left > 0) {
            if (cur >= m_fat.size() || !Claim(cur))
                return false;
            const size_t n = std::min(left, m_s);
            const BYTE* p = Sector(cur, n);
            if (!p)
                return false;
            out.insert(out.end(), p, p + n);
            left -= n;
            cur = m_fat[cur];
        }
        return true;
    }

    // Same scheme as ReadChain, but the indexes count 64-byte pieces of m_mini and have their own
    // table of used marks. A stream of 150 bytes takes 64, 64 and 22 bytes from three pieces.
    bool ReadMiniChain(DWORD start, size_t size, std::vector<BYTE>& out)
    {
        out.clear();
        out.reserve(size);
        DWORD cur = start;
        size_t left = size;
        while (left > 0) {
            if (cur >= m_miniFat.size() || cur >= m_miniUsed.size() || m_miniUsed[cur])
                return false;
            m_miniUsed[cur] = 1;
            const size_t off = static_cast<size_t>(cur) * kMiniSectorSize;
            const size_t n = std::min(left, kMiniSectorSize);
            // The used table is rounded up to whole pieces, so a valid index can still name a last
            // piece that is too short.
            if (off + n > m_mini.size())
                return false;
            out.insert(out.end(), m_mini.begin() + off, m_mini.begin() + off + n);
            left -= n;
            cur = m_miniFat[cur];
        }
        return true;
    }

    ULONGLONG StreamSize(const BYTE* e) const
    {
        // Old writers leave garbage in the high half for 512-byte files.
        return m_v3 ? Get32(e + 120) : Get64(e + 120);
    }

    // The mini FAT is read along its whole chain, while the mini stream is read like a large
    // stream, by the start and size in the root entry.
    StgError ReadMini(const BYTE* h, const BYTE* rootEntry)
    {
        const DWORD first = Get32(h + 60);
        // Either mark means that there is no mini FAT. The table then stays empty, and any small
        // stream with content is refused in ReadMiniChain.
        if (first != kEndOfChain && first != kFreeSect) {
            std::vector<DWORD> chain;
            if (!FullChain(first, chain))
                return StgError::Damaged;
            m_miniFat.reserve(chain.size() * (m_s / 4));
            for (DWORD s : chain) {
                const BYTE* p = Sector(s, m_s);
                if (!p)
                    return StgError::Damaged;
                for (size_t i = 0; i < m_s / 4; ++i)
                    m_miniFat.push_back(Get32(p + 4 * i));
            }
        }
        const ULONGLONG size = StreamSize(rootEntry);
        if (size > 0 && !ReadChain(Get32(rootEntry + 116), size, m_mini))
            return StgError::Damaged;
        m_miniUsed.assign((m_mini.size() + kMiniSectorSize - 1) / kMiniSectorSize, 0);
        return StgError::None;
    }

    // The length at byte 64 counts bytes and includes the terminating zero: "Contents" has 8 units
    // and stores 18. The loop therefore stops one unit early. A zero, odd or too large length
    // gives false.
    bool Name(const BYTE* e, std::u16string& name) const
    {
        const WORD bytes = Get16(e + 64);
        if (bytes < 2 || bytes > 64 || bytes % 2 != 0)
            return false;
        name.clear();
        for (size_t i = 0; i + 1 < bytes / 2u; ++i)
            name += static_cast<char16_t>(Get16(e + 2 * i));
        return true;
    }

    // The sibling trees below a storage, without recursion: a deep or
    // degenerate tree must not exhaust the stack.
    StgError Walk(StgNode* rootNode, DWORD firstChild)
    {
        std::vector<BYTE> seen(m_nEntries, 0);
        // The root counts as visited, so a link back to entry 0 is refused like any other second
        // visit.
        seen[0] = 1;
        struct Item {
            DWORD id;
            StgNode* parent;
        };
        // Each item carries the storage its node will belong to. The plain pointers stay valid,
        // because the nodes are held by shared pointers and do not move when a children vector
        // grows.
        std::vector<Item> work{{firstChild, rootNode}};
        std::vector<StgNode*> storages{rootNode};
        while (!work.empty()) {
            Item it = work.back();
            work.pop_back();
            if (it.id == kNoStream)
                continue;
            if (it.id >= m_nEntries || seen[it.id])
                return StgError::Damaged;
            seen[it.id] = 1;
            const BYTE* e = m_dir.data() + static_cast<size_t>(it.id) * kEntrySize;
            const BYTE type = e[66];
            if (type != kStorage && type != kStream)
                return StgError::Damaged;
            auto node = std::make_shared<StgNode>();
            if (!Name(e, node->name))
                return StgError::Damaged;
            node->isStorage = type == kStorage;
            std::memcpy(node->classId.bytes.data(), e + 80, 16);
            node->stateBits = Get32(e + 96);
            if (node->isStorage) {
                // The child link opens a new level with this node as parent; the sibling links
                // pushed below keep the current parent.
                work.push_back({Get32(e + 76), node.get()});
                storages.push_back(node.get());
            } else {
                const ULONGLONG size = StreamSize(e);
                const DWORD start = Get32(e + 116);
                bool ok = true;
                // An empty stream owns no sectors, so its start field is not looked at.
                if (size == 0)
                    ok = true;
                else if (size < kMiniCutoff)
                    ok = ReadMiniChain(start, static_cast<size_t>(size), node->data);
                else
                    ok = ReadChain(start, size, node->data);
                if (!ok)
                    return StgError::Damaged;
            }
            work.push_back({Get32(e + 68), it.parent});
            work.push_back({Get32(e + 72), it.parent});
            it.parent->children.push_back(std::move(node));
        }
        // The order in the file's sibling trees is not relied on. Sorting here gives the order
        // that later insertions by binary search need.
        for (StgNode* s : storages)
            std::sort(s->children.begin(), s->children.end(),
                      [](const auto& a, const auto& b) { return CompareNames(a->name, b->name) < 0; });
        return StgError::None;
    }

    const std::vector<BYTE>& m_f;
    size_t m_s = 512;
    size_t m_hdr = 512;
    bool m_v3 = true;
    DWORD m_nSect = 0;
    // One mark per file sector, set by Claim and shared by the FAT, DIFAT, directory, mini FAT and
    // large streams.
    std::vector<BYTE> m_used;
    std::vector<DWORD> m_fat;
    std::vector<BYTE> m_dir;
    size_t m_nEntries = 0;
    std::vector<DWORD> m_miniFat;
    std::vector<BYTE> m_mini;
    // The same for the 64-byte pieces of m_mini.
    std::vector<BYTE> m_miniUsed;
};

// ---------------------------------------------------------------- writing

struct Entry {
    // Points into the caller's tree, which must stay unchanged while Write runs.
    const StgNode* node = nullptr;
    BYTE type = kUnused;
    BYTE colour = kBlack;
    // Indexes into the entries vector, which are also the directory ids in the file.
    DWORD left = kNoStream, right = kNoStream, child = kNoStream;
    // Counts mini sectors when mini is set, otherwise file sectors.
    DWORD start = kEndOfChain;
    ULONGLONG size = 0;
    bool mini = false;
};

// Children in name order as a balanced tree; the nodes of an incomplete
// bottom level are red, all others black, so every path counts the same
// number of black nodes.
DWORD BuildTree(std::vector<Entry>& entries, const std::vector<DWORD>& sorted, size_t lo, size_t hi, int depth,
                int fullDepth)
{
    if (lo >= hi)
        return kNoStream;
    // The middle name becomes the parent of both halves, so the depth grows only with the
    // logarithm of the count. With four names, index 2 is the top, 1 and 3 stand below it, and 0
    // falls to depth 2; FullLevels(4) is 2, so only that node is red.
    const size_t mid = lo + (hi - lo) / 2;
    const DWORD id = sorted[mid];
    entries[id].left = BuildTree(entries, sorted, lo, mid, depth + 1, fullDepth);
    entries[id].right = BuildTree(entries, sorted, mid + 1, hi, depth + 1, fullDepth);
    entries[id].colour = depth >= fullDepth ? kRed : kBlack;
    return id;
}

int FullLevels(size_t n)
{
    // Levels completely filled by a balanced tree of n nodes.
    int levels = 0;
    // Tests 1, 3, 7 and so on: 6 nodes fill two levels, 7 fill three, and none gives 0.
    while ((size_t(2) << levels) - 1 <= n)
        ++levels;
    return levels;
}

// Gathers the many small writes into pieces of 64 KB for the real sink. The destructor does not
// flush, so the user must call Flush at the end and check its result.
class BufferedSink {
public:
    explicit BufferedSink(Sink& out) : m_out(out) {}
    StgError Put(const void* data, size_t size)
    {
        const BYTE* p = static_cast<const BYTE*>(data);
        while (size > 0) {
            // A full buffer is flushed at once below, so there is room here and each pass makes
            // progress.
            const size_t n = std::min(size, kChunk - m_buf.size());
            m_buf.insert(m_buf.end(), p, p + n);
            p += n;
            size -= n;
            if (m_buf.size() == kChunk)
                if (StgError e = Flush(); e != StgError::None)
                    return e;
        }
        return StgError::None;
    }
    StgError Zeros(size_t n)
    {
        static const BYTE zero[512] = {};
        while (n > 0) {
            const size_t k = std::min(n, sizeof zero);
            if (StgError e = Put(zero, k); e != StgError::None)
                return e;
            n -= k;
        }
        return StgError::None;
    }
    StgError Put32(DWORD v)
    {
        BYTE b[4];
        // The qualified name is needed, since the plain one would find the member function.
        cfb::Put32(b, v);
        return Put(b, 4);
    }
    StgError Flush()
    {
        if (m_buf.empty())
            return StgError::None;
        StgError e = m_out.Put(m_buf.data(), m_buf.size());
        m_buf.clear();
        return e;
    }

private:
    static constexpr size_t kChunk = 1 << 16;
    Sink& m_out;
    std::vector<BYTE> m_buf;
};

// Leaves the enclosing function with the error, if there is one. The do-while makes it a single
// statement, so it can stand as the body of an if or for. Inside a lambda it leaves only the
// lambda, whose result must be tested again.
#define STG_TRY(expr)                                                                                                 \
    do {                                                                                                              \
        if (StgError stg_e = (expr); stg_e != StgError::None)                                                         \
            return stg_e;                                                                                             \
    } while (0)

} // namespace

bool IsSignature(const BYTE* bytes, size_t size)
{
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

// Length decides first, then the capitalised units: "Z" sorts before "AA", and "file" equals
// "FILE". Sorting, searching and the test for duplicates all use this order.
int CompareNames(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsValidName(const std::u16string& name)
{
    if (name.empty() || name.size() > kMaxNameUnits)
        return false;
    for (char16_t c : name)
        if (c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return false;
    return true;
}

// On an error the caller's root keeps its former value.
StgError Read(const std::vector<BYTE>& image, std::shared_ptr<StgNode>& root)
{
    Reader reader(image);
    return reader.Run(root);
}

// The header comes first but names places further on, and the sink takes bytes only in order, so
// the whole layout is computed before the first byte goes out. InvalidName and TooLarge are thus
// returned with nothing written. The sector size s must be 512 or 4096.
StgError Write(const StgNode& root, size_t s, Sink& out)
{
    // Directory ids: the root first, then every element below it.
    std::vector<Entry> entries;
    entries.push_back({&root, kRoot});
    // The vector grows during the loop, which therefore works by index: a reference to an entry
    // could dangle after push_back. Children are appended behind all earlier entries, so the loop
    // reaches them later without recursion.
    for (size_t i = 0; i < entries.size(); ++i) {
        const StgNode* n = entries[i].node;
        if (!n->isStorage)
            continue;
        std::vector<DWORD> ids;
        for (const auto& c : n->children) {
            if (!IsValidName(c->name))
                return StgError::InvalidName;
            ids.push_back(static_cast<DWORD>(entries.size()));
            entries.push_back({c.get(), c->isStorage ? BYTE(kStorage) : BYTE(kStream)});
        }
        std::sort(ids.begin(), ids.end(), [&](DWORD a, DWORD b) {
            return CompareNames(entries[a].node->name, entries[b].node->name) < 0;
        });
        // After sorting, equal names are neighbours. Names that differ only in case count as
        // equal, as a search could not tell them apart.
        for (size_t k = 1; k < ids.size(); ++k)
            if (CompareNames(entries[ids[k - 1]].node->name, entries[ids[k]].node->name) == 0)
                return StgError::InvalidName;
        entries[i].child = BuildTree(entries, ids, 0, ids.size(), 0, FullLevels(ids.size()));
    }
    if (entries.size() >= kMaxRegSect)
        return StgError::TooLarge;

    // Sector layout: big streams, mini stream, mini FAT, directory, FAT, DIFAT.
    auto sectorsFor = [s](ULONGLONG bytes) { return (bytes + s - 1) / s; };
    ULONGLONG next = 0;
    ULONGLONG miniSize = 0;
    for (Entry& e : entries) {
        if (e.type != kStream)
            continue;
        e.size = e.node->data.size();
        // The 512-byte form is read with 32-bit sizes, see StreamSize.
        if (s == 512 && e.size > 0xFFFFFFFFull)
            return StgError::TooLarge;
        if (e.size == 0) {
            e.start = kEndOfChain;
        } else if (e.size < kMiniCutoff) {
            e.mini = true;
            e.start = static_cast<DWORD>(miniSize / kMiniSectorSize);
            // Each small stream starts on a new mini sector: 100 bytes take up 128, so the next
            // stream starts two numbers further on.
            miniSize += (e.size + kMiniSectorSize - 1) / kMiniSectorSize * kMiniSectorSize;
        } else {
            e.start = static_cast<DWORD>(next);
            next += sectorsFor(e.size);
        }
    }
    const ULONGLONG miniSectors = miniSize / kMiniSectorSize;
    const ULONGLONG miniStart = next;
    const ULONGLONG miniStreamSectors = sectorsFor(miniSize);
    next += miniStreamSectors;
    const ULONGLONG miniFatStart = next;
    const ULONGLONG miniFatSectors = sectorsFor(miniSectors * 4);
    next += miniFatSectors;
    const ULONGLONG dirStart = next;
    const ULONGLONG dirSectors = sectorsFor(entries.size() * kEntrySize);
    next += dirSectors;
    const ULONGLONG perSector = s / 4;
    ULONGLONG fatSectors = 0, difatSectors = 0;
    // The FAT must also have entries for its own sectors and the DIFAT's, so adding sectors can
    // call for more. With 512-byte sectors and 128 sectors of content, the first pass gives one
    // FAT sector for 128 entries, but 129 are now needed; the second pass gives two, which suffice
    // for 130.
    for (;;) {
        const ULONGLONG total = next + fatSectors + difatSectors;
        if (fatSectors * perSector >= total)
            break;
        fatSectors = sectorsFor(total * 4);
        // Rounds up over 127 or 1023 entries per DIFAT sector: with 512-byte sectors, 110 FAT
        // sectors need one, and 237 need two.
        difatSectors = fatSectors > kHeaderDifat ? (fatSectors - kHeaderDifat + perSector - 2) / (perSector - 1) : 0;
    }
    const ULONGLONG fatStart = next;
    const ULONGLONG difatStart = fatStart + fatSectors;
    if (difatStart + difatSectors >= kMaxRegSect)
        return StgError::TooLarge;

    Entry& rootEntry = entries[0];
    // The root's size and start fields describe the mini stream, which is why they are filled in
    // only after the layout is known.
    rootEntry.size = miniSize;
    rootEntry.start = miniSize ? static_cast<DWORD>(miniStart) : kEndOfChain;

    BufferedSink sink(out);

    // Header, in a sector of its own.
    BYTE h[kHeaderSize] = {};
    std::memcpy(h, kSignature, sizeof kSignature);
    Put16(h + 24, 0x003E);
    Put16(h + 26, s == 512 ? 3 : 4);
    Put16(h + 28, 0xFFFE);
    Put16(h + 30, s == 512 ? 9 : 12);
    Put16(h + 32, 6);
    // The number of directory sectors is stored only in the 4096-byte form; the other one has zero
    // here.
    Put32(h + 40, s == 512 ? 0 : static_cast<DWORD>(dirSectors));
    Put32(h + 44, static_cast<DWORD>(fatSectors));
    Put32(h + 48, static_cast<DWORD>(dirStart));
    Put32(h + 56, static_cast<DWORD>(kMiniCutoff));
    Put32(h + 60, miniFatSectors ? static_cast<DWORD>(miniFatStart) : kEndOfChain);
    Put32(h + 64, static_cast<DWORD>(miniFatSectors));
    Put32(h + 68, difatSectors ? static_cast<DWORD>(difatStart) : kEndOfChain);
    Put32(h + 72, static_cast<DWORD>(difatSectors));
    for (size_t i = 0; i < kHeaderDifat; ++i)
        Put32(h + 76 + 4 * i, i < fatSectors ? static_cast<DWORD>(fatStart + i) : kFreeSect);
    STG_TRY(sink.Put(h, sizeof h));
    // Adds 3584 zeros for 4096-byte sectors and nothing for 512.
    STG_TRY(sink.Zeros(s - kHeaderSize));

    // Big streams, each padded to whole sectors.
    for (const Entry& e : entries)
        if (e.type == kStream && !e.mini && e.size > 0) {
            STG_TRY(sink.Put(e.node->data.data(), e.size));
            // With 512-byte sectors, 5000 bytes take ten sectors and so get 120 zeros.
            STG_TRY(sink.Zeros(sectorsFor(e.size) * s - e.size));
        }
    // Mini stream.
    for (const Entry& e : entries)
        if (e.mini) {
            // Must go through the entries in the same order as the layout loop, since the start
            // numbers were given out in that order.
            STG_TRY(sink.Put(e.node->data.data(), e.size));
            STG_TRY(sink.Zeros((e.size + kMiniSectorSize - 1) / kMiniSectorSize * kMiniSectorSize - e.size));
        }
    STG_TRY(sink.Zeros(miniStreamSectors * s - miniSize));
    // Mini FAT: every mini stream's sectors in a row.
    for (const Entry& e : entries)
        if (e.mini) {
            const DWORD n = static_cast<DWORD>((e.size + kMiniSectorSize - 1) / kMiniSectorSize);
            // A stream of three mini sectors starting at 4 writes 5, 6 and the end mark.
            for (DWORD k = 0; k < n; ++k)
                STG_TRY(sink.Put32(k + 1 < n ? e.start + k + 1 : kEndOfChain));
        }
    for (ULONGLONG k = miniSectors; k < miniFatSectors * perSector; ++k)
        STG_TRY(sink.Put32(kFreeSect));
    // Directory.
    for (const Entry& e : entries) {
        BYTE d[kEntrySize] = {};
        const std::u16string& name = e.node->name;
        // The children's names have passed IsValidName; the limit matters for the root's name,
        // which is not checked.
        for (size_t k = 0; k < name.size() && k < kMaxNameUnits; ++k)
            Put16(d + 2 * k, name[k]);
        Put16(d + 64, static_cast<WORD>(2 * (std::min(name.size(), kMaxNameUnits) + 1)));
        d[66] = e.type;
        d[67] = e.colour;
        Put32(d + 68, e.left);
        Put32(d + 72, e.right);
        Put32(d + 76, e.child);
        if (e.type != kStream)
            std::memcpy(d + 80, e.node->classId.bytes.data(), 16);
        Put32(d + 96, e.node->stateBits);
        // Streams and the root store their start; a storage has no data and stores 0.
        Put32(d + 116, e.type == kStorage ? 0 : e.start);
        Put64(d + 120, e.size);
        STG_TRY(sink.Put(d, sizeof d));
    }
    // Fills the last directory sector with unused entries: five entries take two 512-byte sectors,
    // which leaves three to fill.
    for (size_t k = entries.size(); k < dirSectors * s / kEntrySize; ++k) {
        BYTE d[kEntrySize] = {};
        Put32(d + 68, kNoStream);
        Put32(d + 72, kNoStream);
        Put32(d + 76, kNoStream);
        STG_TRY(sink.Put(d, sizeof d));
    }
    // FAT.
    ULONGLONG written = 0;
    // The position of an entry in the FAT is the number of the sector it describes, so the calls
    // below must follow the sector layout without gaps. The shared counter written tells how many
    // entries are out.
    auto chain = [&](ULONGLONG first, ULONGLONG count) -> StgError {
        for (ULONGLONG k = 0; k < count; ++k, ++written)
            STG_TRY(sink.Put32(k + 1 < count ? static_cast<DWORD>(first + k + 1) : kEndOfChain));
        return StgError::None;
    };
    for (const Entry& e : entries)
        if (e.type == kStream && !e.mini && e.size > 0)
            STG_TRY(chain(e.start, sectorsFor(e.size)));
    STG_TRY(chain(miniStart, miniStreamSectors));
    STG_TRY(chain(miniFatStart, miniFatSectors));
    STG_TRY(chain(dirStart, dirSectors));
    // FAT and DIFAT sectors get marks of their own instead of chain links.
    for (ULONGLONG k = 0; k < fatSectors; ++k, ++written)
        STG_TRY(sink.Put32(kFatSect));
    for (ULONGLONG k = 0; k < difatSectors; ++k, ++written)
        STG_TRY(sink.Put32(kDifSect));
    for (; written < fatSectors * perSector; ++written)
        STG_TRY(sink.Put32(kFreeSect));
    // DIFAT: the FAT sectors beyond the header's 109, chained.
    ULONGLONG listed = kHeaderDifat;
    for (ULONGLONG k = 0; k < difatSectors; ++k) {
        // listed runs on across all DIFAT sectors; slots after the last FAT sector are marked
        // free.
        for (ULONGLONG i = 0; i < perSector - 1; ++i, ++listed)
            STG_TRY(sink.Put32(listed < fatSectors ? static_cast<DWORD>(fatStart + listed) : kFreeSect));
        STG_TRY(sink.Put32(k + 1 < difatSectors ? static_cast<DWORD>(difatStart + k + 1) : kEndOfChain));
    }
    // Sends the last part of the buffer; an error here is as much a failed write as any before it.
    return sink.Flush();
}

} // namespace cfb
