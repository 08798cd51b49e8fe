// Damaged and foreign files are refused with an error, never a crash or hang.
#include "storage/compoundfile.h"

#include "test_util.h"

#include <functional>

using namespace stgtest;

namespace {

// Takes one small valid compound file, damages copies of it at known offsets, and checks what
// opening them returns. Sample builds the valid bytes through the normal writing path; a test
// alters a copy, and OpenBytes writes it to disk and opens it both as a compound file and as a
// document. The offset helpers read the header of the same bytes they are given, so an edit must
// compute its offsets while the fields they depend on are still intact. The last test uses
// pseudo-random bytes as the damage and walks through whatever still opens.
constexpr uint32_t kEnd = 0xFFFFFFFE;

class DamagedTest : public TempDirTest {
protected:
    // A small valid file: "Contents" of 5000 bytes (regular sectors), a mini
    // stream and a nested storage.
    std::vector<unsigned char> Sample()
    {
        // The 5000 bytes lie above the 4096-byte cutoff and take ten 512-byte sectors; the 300
        // bytes lie below it and take five 64-byte mini sectors. With the root that makes four
        // directory entries of 128 bytes, which fill exactly one sector. The edits in the tests
        // rely on these numbers.
        const std::string path = Path("sample.wgv");
        CStorageFile f;
        EXPECT_EQ(f.Create(path.c_str()), StgError::None);
        auto root = f.GetRoot();
        auto big = root->CreateStream("Contents");
        const auto data = Pattern(5000);
        big->Write(data.data(), static_cast<ULONG>(data.size()));
        auto sub = root->CreateStorage("Sub");
        auto small = sub->CreateStream("Small");
        small->Write(data.data(), 300);
        EXPECT_EQ(f.Commit(), StgError::None);
        return ReadBytes(path);
    }

    // Returns the error from Open after checking that OpenDocument gives the same one, so each
    // case covers both ways in. A refused file must also leave the object closed.
    StgError OpenBytes(const std::vector<unsigned char>& bytes)
    {
        const std::string path = Path("damaged.wgv");
        WriteBytes(path, bytes);
        CStorageFile f;
        StgError e = f.Open(path.c_str());
        if (e != StgError::None) {
            EXPECT_FALSE(f.IsOpen());
        }
        bool converted = false;
        CStorageFile g;
        EXPECT_EQ(g.OpenDocument(path.c_str(), converted), e);
        return e;
    }

    // Offsets inside the sample's layout.
    static size_t SectorOffset(uint32_t s) { return 512 + size_t(s) * 512; }
    // Header offset 76 holds the first number in the list of FAT sectors. One FAT sector has 128
    // entries, enough for all sectors of the sample, so no second one is looked up.
    static size_t FatOffset(const std::vector<unsigned char>& f) { return SectorOffset(Get32(f, 76)); }
    // Header offset 48 is the first directory sector, so id 2 starts 256 bytes into it. The sector
    // chain is not followed, which limits this to ids 0 to 3.
    static size_t EntryOffset(const std::vector<unsigned char>& f, uint32_t id)
    {
        return SectorOffset(Get32(f, 48)) + size_t(id) * 128;
    }
    // Directory id of the entry with the given ASCII name.
    static uint32_t FindEntry(const std::vector<unsigned char>& f, const std::string& name)
    {
        for (uint32_t id = 0; id < 4; ++id) {
            const size_t e = EntryOffset(f, id);
            std::string n;
            // The length at offset 64 counts UTF-16 bytes including the terminator: Contents
            // stores 18, which is 9 units, and the loop stops after 8. Taking the low byte of each
            // unit is enough for ASCII names.
            for (size_t i = 0; i + 1 < f[e + 64] / 2u; ++i)
                n += char(f[e + 2 * i]);
            if (n == name)
                return id;
        }
        // ADD_FAILURE does not leave the function, so an id still has to be returned; 0 is the
        // root's.
        ADD_FAILURE() << name;
        return 0;
    }
};

} // namespace

TEST_F(DamagedTest, SampleItselfOpens)
{
    EXPECT_EQ(OpenBytes(Sample()), StgError::None);
}

TEST_F(DamagedTest, TruncatedFilesAreRefused)
{
    const auto good = Sample();
    // Eight bytes keep just the signature, which is enough for the answer to be Damaged and not
    // NotCompoundFile. The other lengths cut inside the header, right behind it, among the
    // sectors, and one sector or one byte before the end.
    for (size_t len : {size_t(8), size_t(100), size_t(511), size_t(512), size_t(1024), good.size() / 2,
                       good.size() - 512, good.size() - 1}) {
        auto bad = good;
        bad.resize(len);
        EXPECT_EQ(OpenBytes(bad), StgError::Damaged) << len;
    }
}

TEST_F(DamagedTest, ForeignFilesWithoutSignatureAreNotCompound)
{
    auto bad = Sample();
    // Changes the last byte of the eight-byte signature. The rest stays valid, so the signature
    // alone decides the result.
    bad[7] ^= 0xFF;
    const std::string path = Path("foreign.wgv");
    WriteBytes(path, bad);
    EXPECT_EQ(CStorageFile().Open(path.c_str()), StgError::NotCompoundFile);
}

// One named change to a copy of the sample. The three ids are directory ids looked up before the
// change, since an edit can break the search by name.
struct Damage {
    const char* what;
    std::function<void(std::vector<unsigned char>&, uint32_t contents, uint32_t sub, uint32_t small)> apply;
};

TEST_F(DamagedTest, BrokenStructuresAreRefused)
{
    // Plain offsets below 512 are header fields. Within a directory entry, 64 is the name length,
    // 66 the type, 68 and 72 the left and right sibling, 76 the child, 116 the start sector and
    // 120 the size.
    const std::vector<Damage> damages = {
        {"byte order", [](auto& f, auto, auto, auto) { f[28] = 0; }},
        {"sector shift", [](auto& f, auto, auto, auto) { f[30] = 10; }},
        {"mini sector shift", [](auto& f, auto, auto, auto) { f[32] = 7; }},
        {"mini cutoff", [](auto& f, auto, auto, auto) { Put32(f, 56, 2048); }},
        {"FAT sector count beyond file", [](auto& f, auto, auto, auto) { Put32(f, 44, 0x7FFFFFFF); }},
        {"FAT sector outside", [](auto& f, auto, auto, auto) { Put32(f, 76, 100000); }},
        {"FAT sector listed twice",
         [](auto& f, auto, auto, auto) {
             // The count now agrees with two filled slots, at 76 and 80, but both name the same
             // sector.
             Put32(f, 44, 2);
             Put32(f, 80, Get32(f, 76));
         }},
        {"DIFAT chain looping",
         [](auto& f, auto, auto, auto) {
             // More FAT sectors than the header lists, and a DIFAT sector that
             // names itself as the next one.
             f.resize(f.size() + 300 * 512, 0);
             // 250 FAT sectors are 141 more than the 109 the header can list. A DIFAT sector lists
             // 127 and keeps the number of the next one in its last slot, so a count of 2 fits.
             // With the 300 added sectors the counts also fit the file size and give no reason to
             // refuse.
             Put32(f, 44, 250);
             Put32(f, 68, 20);
             Put32(f, 72, 2);
             Put32(f, SectorOffset(20) + 127 * 4, 20);
         }},
        {"directory start outside", [](auto& f, auto, auto, auto) { Put32(f, 48, 5000); }},
        {"directory start at end mark", [](auto& f, auto, auto, auto) { Put32(f, 48, kEnd); }},
        {"root entry of wrong type", [](auto& f, auto, auto, auto) { f[EntryOffset(f, 0) + 66] = 1; }},
        {"root child outside the directory", [](auto& f, auto, auto, auto) { Put32(f, EntryOffset(f, 0) + 76, 1000); }},
        {"sibling outside the directory",
         [](auto& f, uint32_t c, auto, auto) { Put32(f, EntryOffset(f, c) + 68, 77); }},
        {"child pointing back to the root",
         [](auto& f, auto, uint32_t sub, auto) { Put32(f, EntryOffset(f, sub) + 76, 0); }},
        {"storage containing itself",
         [](auto& f, auto, uint32_t sub, auto) { Put32(f, EntryOffset(f, sub) + 76, sub); }},
        {"sibling cycle",
         [](auto& f, uint32_t c, uint32_t sub, auto) {
             // Contents names Sub as its left sibling and Sub names Contents as its right one, so
             // a tree walk that does not remember visited entries would not end.
             Put32(f, EntryOffset(f, c) + 68, sub);
             Put32(f, EntryOffset(f, sub) + 72, c);
         }},
        {"entry referenced twice",
         [](auto& f, uint32_t c, uint32_t sub, uint32_t small) { Put32(f, EntryOffset(f, c) + 72, small); }},
        {"unused entry referenced",
         [](auto& f, uint32_t, uint32_t, uint32_t small) { f[EntryOffset(f, small) + 66] = 0; }},
        {"name length odd", [](auto& f, uint32_t c, auto, auto) { f[EntryOffset(f, c) + 64] = 17; }},
        {"name length too long", [](auto& f, uint32_t c, auto, auto) { f[EntryOffset(f, c) + 64] = 66; }},
        {"stream larger than the file",
         [](auto& f, uint32_t c, auto, auto) { Put32(f, EntryOffset(f, c) + 120, 0x7FFFFFF0); }},
        {"stream larger than its chain",
         [](auto& f, uint32_t c, auto, auto) { Put32(f, EntryOffset(f, c) + 120, 5000 + 3 * 512); }},
        {"stream start outside",
         [](auto& f, uint32_t c, auto, auto) { Put32(f, EntryOffset(f, c) + 116, 99999); }},
        {"FAT chain looping",
         [](auto& f, uint32_t c, auto, auto) {
             // Counts on Contents lying in consecutive sectors: the second one now leads back to
             // the first, a loop of two.
             const uint32_t start = Get32(f, EntryOffset(f, c) + 116);
             Put32(f, FatOffset(f) + 4 * (start + 1), start);
         }},
        {"FAT chain into free sector",
         [](auto& f, uint32_t c, auto, auto) {
             // 0xFFFFFFFF marks a free sector, so the chain of ten breaks off after its first
             // sector.
             const uint32_t start = Get32(f, EntryOffset(f, c) + 116);
             Put32(f, FatOffset(f) + 4 * start, 0xFFFFFFFF);
         }},
        {"FAT chain into the FAT",
         [](auto& f, uint32_t c, auto, auto) {
             // Header offset 76 gives the FAT's own sector, which would then be read as the second
             // 512 bytes of Contents.
             const uint32_t start = Get32(f, EntryOffset(f, c) + 116);
             Put32(f, FatOffset(f) + 4 * start, Get32(f, 76));
         }},
        {"directory chain looping",
         [](auto& f, auto, auto, auto) {
             // The directory sector becomes its own successor, so following the chain would
             // collect the same four entries again and again.
             const uint32_t d = Get32(f, 48);
             Put32(f, FatOffset(f) + 4 * d, d);
         }},
        {"two streams sharing sectors",
         [](auto& f, uint32_t c, uint32_t, uint32_t small) {
             // The small stream grows to regular size and starts inside Contents.
             Put32(f, EntryOffset(f, small) + 120, 4096);
             // At 4096 bytes the size reaches the cutoff, so this start is a regular sector
             // number, looked up in the FAT and no longer in the mini FAT.
             Put32(f, EntryOffset(f, small) + 116, Get32(f, EntryOffset(f, c) + 116) + 1);
         }},
        {"mini stream start outside",
         [](auto& f, auto, auto, uint32_t small) { Put32(f, EntryOffset(f, small) + 116, 4000); }},
        {"mini FAT chain looping",
         [](auto& f, auto, auto, uint32_t small) {
             // Small, the one stream below the cutoff, takes mini sectors 0 to 4. Sending entry 1
             // back to 0 turns its chain into 0, 1, 0, 1 and so on.
             const uint32_t miniFat = Get32(f, 60);
             Put32(f, SectorOffset(miniFat) + 4 * 1, 0);
         }},
        {"mini stream without its sectors",
         [](auto& f, auto, auto, auto) { Put32(f, EntryOffset(f, 0) + 120, 0); }},
        {"mini FAT start outside", [](auto& f, auto, auto, auto) { Put32(f, 60, 3000); }},
    };
    const auto good = Sample();
    const uint32_t contents = FindEntry(good, "Contents");
    const uint32_t sub = FindEntry(good, "Sub");
    const uint32_t small = FindEntry(good, "Small");
    for (const Damage& d : damages) {
        // Starts from the good bytes each time, so that damage does not add up from case to case.
        auto bad = good;
        d.apply(bad, contents, sub, small);
        EXPECT_EQ(OpenBytes(bad), StgError::Damaged) << d.what;
    }
}

TEST_F(DamagedTest, HarmlessDeviationsOfOtherWritersAreAccepted)
{
    const std::vector<Damage> deviations = {
        // Old writers leave the high half of a size undefined in 512-byte files.
        {"high half of a stream size",
         [](auto& f, uint32_t c, auto, auto) { Put32(f, EntryOffset(f, c) + 124, 0xDEADBEEF); }},
        {"root name", [](auto& f, auto, auto, auto) { f[EntryOffset(f, 0) + 64] = 0; }},
        {"minor version", [](auto& f, auto, auto, auto) { f[24] = 0x3B; }},
        {"free mark for a missing mini FAT",
         [](auto& f, auto, uint32_t sub, auto) {
             // A file without small streams, as some writers mark it.
             Put32(f, EntryOffset(f, sub) + 76, 0xFFFFFFFF);
             // With its child link gone, Sub is empty and no reachable stream needs the mini FAT.
             // Its start holds the free mark here where kEnd is the usual value.
             Put32(f, 60, 0xFFFFFFFF);
             Put32(f, 64, 0);
         }},
    };
    const auto good = Sample();
    const uint32_t contents = FindEntry(good, "Contents");
    const uint32_t sub = FindEntry(good, "Sub");
    const uint32_t small = FindEntry(good, "Small");
    for (const Damage& d : deviations) {
        auto changed = good;
        d.apply(changed, contents, sub, small);
        const std::string path = Path("changed.wgv");
        WriteBytes(path, changed);
        CStorageFile f;
        // ASSERT ends the test here, because a file that did not open has no root to read from.
        ASSERT_EQ(f.Open(path.c_str()), StgError::None) << d.what;
        auto s = f.GetRoot()->OpenStream("Contents");
        ASSERT_TRUE(s) << d.what;
        // Shows that the high half is ignored and not merely tolerated: the size must be 5000, not
        // 0xDEADBEEF00001388.
        EXPECT_EQ(s->GetSize(), 5000u) << d.what;
    }
}

TEST_F(DamagedTest, RandomCorruptionNeverCrashes)
{
    // Any outcome but a crash, hang or runaway allocation is acceptable here.
    const auto good = Sample();
    // The fixed seed gives the same rounds on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition. The shift drops the low bits, which repeat quickly; the
    // lowest one simply alternates.
    uint32_t x = 99;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    const std::string path = Path("fuzz.wgv");
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bad = good;
        const int flips = 1 + static_cast<int>(next() % 8);
        for (int k = 0; k < flips; ++k) {
            // Mostly in the header and the structures at the end of the file.
            const size_t pos = (next() % 2) ? next() % 512 : good.size() - 1 - next() % 2048;
            // The new byte may equal the old one, so a round can leave the file unchanged and
            // opening it is then correct.
            bad[pos] = static_cast<unsigned char>(next());
        }
        WriteBytes(path, bad);
        CStorageFile f;
        bool converted = false;
        if (f.OpenDocument(path.c_str(), converted) != StgError::None) {
            ++refused;
            continue;
        }
        // A std::function, because the lambda has to call itself for nested storages. It would
        // recurse without end if a storage loop got through opening.
        std::function<void(CStorage&)> visit = [&](CStorage& s) {
            for (const auto& e : s.EnumElements()) {
                if (e.type == StgType::Storage) {
                    auto sub = s.OpenStorage(e.name);
                    if (sub)
                        visit(*sub);
                } else if (auto st = s.OpenStream(e.name)) {
                    // The buffer is as large as the file claims, so an absurd size that got
                    // through opening would show up here as a huge allocation. A stream that opens
                    // must deliver all its bytes.
                    std::vector<unsigned char> buf(static_cast<size_t>(st->GetSize()));
                    EXPECT_EQ(st->Read(buf.data(), static_cast<ULONG>(buf.size())), buf.size());
                }
            }
        };
        visit(*f.GetRoot());
    }
    // Guards the test itself: if no file were refused, the changes would not be reaching anything
    // that matters.
    EXPECT_GT(refused, 0);
}
