// Files written here, read by an independent reader of the format (Python's
// olefile, strict about defects).
#include "storage/compoundfile.h"

#include "test_util.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

using namespace stgtest;

namespace {

// Writes compound files, has a Python script list them with olefile, and compares that text with a
// listing built while writing. WriteFile and the script must agree on the line forms: R for the
// root with name and class id, D for a storage with path and class id, S for a stream with path,
// size from the directory, bytes actually read and CRC-32. ReadWithOlefile sorts the script's
// lines the way WriteFile sorts its own, so the order of listing does not matter. Without a Python
// that can import olefile the tests are skipped, not failed.
const char* kScript = R"PY(
import sys, zlib, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
out = []
def walk(entry, path):
    for kid in sorted(entry.kids, key=lambda k: k.name):
        p = path + [kid.name]
        if kid.entry_type == olefile.STGTY_STORAGE:
            out.append("D %s %s" % ("/".join(p), kid.clsid))
            walk(kid, p)
        else:
            data = ole.openstream(p).read()
            out.append("S %s %d %d %08x" % ("/".join(p), kid.size, len(data), zlib.crc32(data) & 0xffffffff))
out.append("R %s %s" % (ole.root.name, ole.root.clsid))
walk(ole.root, [])
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
)PY";

// Tries the import itself, since a Python without the module is of no use here. The system's own
// path comes first, then whatever PATH finds; an empty string means neither worked.
std::string FindPython()
{
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        const std::string cmd = std::string(py) + " -c 'import olefile' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0)
            return py;
    }
    return {};
}

// Returns what the command printed. The status is -1 if it could not be started, otherwise the
// wait status from pclose, where 0 means a normal exit with code 0.
std::string RunCommand(const std::string& cmd, int& status)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    // Reads to the end before pclose, so the command is not cut off while it is still printing.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    status = pclose(p);
    return out;
}

// The same CRC-32 as zlib.crc32 in the script, worked out bit by bit. No data gives 0, printed as
// 00000000.
uint32_t Crc32(const std::vector<unsigned char>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Storages appear just as path prefixes, so a storage without any stream below it cannot be
// described.
struct StreamSpec {
    std::string path; // storages separated by '/'
    size_t size;
};

class OleFileTest : public TempDirTest, public ::testing::WithParamInterface<CStorageFile::SectorSize> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        python = FindPython();
        // A skip in SetUp also keeps the test body from running, so the tests can count on python
        // being set.
        if (python.empty())
            GTEST_SKIP() << "python3 with olefile (Debian: python3-olefile) not found; independent check skipped";
    }

    // Writes the streams (creating the storages on the way) and returns what
    // the reader should print.
    std::string WriteFile(const std::string& path, const std::vector<StreamSpec>& streams,
                          const std::map<std::string, std::string>& storageIds)
    {
        CStorageFile f;
        EXPECT_EQ(f.Create(path.c_str(), GetParam()), StgError::None);
        std::vector<std::string> lines;
        std::map<std::string, bool> storages;
        auto root = f.GetRoot();
        std::string rootId = "";
        // The ids are keyed by storage path, with an empty key for the root. They are written
        // without braces and in capitals because olefile prints them so, and the comparison is by
        // text; FromString gets the braces added.
        if (auto it = storageIds.find(""); it != storageIds.end()) {
            StgClassId id;
            EXPECT_TRUE(StgClassId::FromString(("{" + it->second + "}").c_str(), id));
            root->SetClassId(id);
            rootId = it->second;
        }
        lines.push_back("R Root Entry " + rootId);
        unsigned seed = 1;
        for (const StreamSpec& s : streams) {
            std::unique_ptr<CStorage> cur = f.GetRoot();
            std::string sofar;
            size_t pos = 0, slash;
            // Walks down one storage per slash. For Sub/Inner/Deep/Byte, sofar becomes Sub,
            // Sub/Inner and Sub/Inner/Deep, and pos ends at Byte, the stream's name.
            while ((slash = s.path.find('/', pos)) != std::string::npos) {
                const std::string name = s.path.substr(pos, slash - pos);
                sofar += (sofar.empty() ? "" : "/") + name;
                std::unique_ptr<CStorage> next = cur->OpenStorage(name.c_str());
                // A storage is created, and its D line added, just the first time a path leads
                // through it; later streams find it with OpenStorage.
                if (!next) {
                    next = cur->CreateStorage(name.c_str());
                    std::string id;
                    if (auto it = storageIds.find(sofar); it != storageIds.end()) {
                        StgClassId cid;
                        EXPECT_TRUE(StgClassId::FromString(("{" + it->second + "}").c_str(), cid));
                        next->SetClassId(cid);
                        id = it->second;
                    }
                    lines.push_back("D " + sofar + " " + id);
                }
                cur = std::move(next);
                pos = slash + 1;
            }
            const auto data = Pattern(s.size, seed++);
            auto st = cur->CreateStream(s.path.substr(pos).c_str());
            EXPECT_TRUE(st) << s.path;
            if (st)
                st->Write(data.data(), static_cast<ULONG>(data.size()));
            char crc[16];
            std::snprintf(crc, sizeof crc, "%08x", Crc32(data));
            // The size appears twice because the script prints both the directory's size and the
            // number of bytes it could read.
            lines.push_back("S " + s.path + " " + std::to_string(s.size) + " " + std::to_string(s.size) + " " + crc);
        }
        EXPECT_EQ(f.Commit(), StgError::None);
        // The R line stays first, as in the script. It is always there, so begin() + 1 is valid
        // even without streams.
        std::sort(lines.begin() + 1, lines.end());
        std::string out;
        for (const auto& l : lines)
            out += l + "\n";
        return out;
    }

    std::string ReadWithOlefile(const std::string& path)
    {
        const std::string script = Path("check.py");
        // The temporary ofstream is closed at the end of this statement, so the script is complete
        // on disk before Python starts.
        std::ofstream(script) << kScript;
        int status = 0;
        // Error output is merged in, so a defect raised by olefile shows up with its traceback in
        // the failure message.
        std::string out = RunCommand(python + " " + script + " " + path + " 2>&1", status);
        EXPECT_EQ(status, 0) << out;
        // Lines in plain name order, as the expected listing is.
        std::istringstream in(out);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        // Output can be empty when the script fails, and begin() + 1 would then be out of range.
        if (lines.size() > 1)
            std::sort(lines.begin() + 1, lines.end());
        std::string sorted;
        for (const auto& l : lines)
            sorted += l + "\n";
        return sorted;
    }

    std::string python;
};

} // namespace

TEST_P(OleFileTest, DocumentWithNestedStoragesReadsTheSame)
{
    // The octal escape ends after three digits, so the name is the control character 5 followed by
    // SummaryInformation.
    std::vector<StreamSpec> streams = {
        {"Contents", 4095},           {"Sub/Empty", 0},     {"Sub/AtCutoff", 4096}, {"Sub/Above", 4097},
        {"Sub/Inner/Deep/Byte", 1},   {"Sub/Big", 100000},  {"Länge", 64},          {"\005SummaryInformation", 200},
    };
    // The largest has 39 * 97 = 3783 bytes, so all forty stay below the cutoff and share the mini
    // stream.
    for (int i = 0; i < 40; ++i)
        streams.push_back({"Many/Item" + std::to_string(i), size_t(i) * 97});
    const std::map<std::string, std::string> ids = {{"", "D49501B4-D0CA-11CF-A36B-0000C0D27E64"},
                                                    {"Sub", "F5A6AE69-6690-11D2-998E-96F1FE000000"}};
    const std::string path = Path("doc.wgv");
    const std::string expected = WriteFile(path, streams, ids);
    EXPECT_EQ(ReadWithOlefile(path), expected);
}

TEST_P(OleFileTest, LargeStreamAcrossManyFatSectors)
{
    // Beyond the 109 FAT sectors the header lists for 512-byte sectors.
    const std::string path = Path("large.wgv");
    // 9 MiB + 5 bytes need 18433 sectors of 512 bytes and, at 128 entries each, 145 FAT sectors.
    // With 4096-byte sectors it is 2305 sectors and 3 FAT sectors, so only the S512 run goes
    // beyond the header's list.
    const std::string expected = WriteFile(path, {{"Contents", 9 * 1024 * 1024 + 5}, {"Tail", 10}}, {});
    EXPECT_EQ(ReadWithOlefile(path), expected);
}

TEST_P(OleFileTest, EmptyRootOnly)
{
    const std::string path = Path("empty.wgv");
    // The expected listing is the single R line, with nothing after the root's name but a space.
    const std::string expected = WriteFile(path, {}, {});
    EXPECT_EQ(ReadWithOlefile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Sectors, OleFileTest,
                         ::testing::Values(CStorageFile::Sectors512, CStorageFile::Sectors4096),
                         [](const auto& info) { return info.param == CStorageFile::Sectors512 ? "S512" : "S4096"; });
