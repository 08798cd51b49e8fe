/*
 * Tests compound files from both ends: through the storage and stream handles, and through the raw
 * bytes on disk. Most cases build a tree in a temporary folder, commit it and open it again with a
 * second file object, so that what is compared has really passed through the file. Others check
 * that a target is replaced whole or not at all, and that plain files are offered as a single
 * stream. The last part parses directory sectors by hand, independently of the reader under test,
 * to check the sibling tree that other programs rely on.
 */
#include "storage/compoundfile.h"

#include "test_util.h"

#include <sys/stat.h>

#include <functional>
#include <map>

using namespace stgtest;

namespace {

// Rewinds first, so the result does not depend on earlier reads, and leaves the position at the
// end of the stream. A short read shows up as a failed expectation, not as a shorter vector.
std::vector<unsigned char> ReadAll(CStorageStream& s)
{
    std::vector<unsigned char> out(static_cast<size_t>(s.GetSize()));
    s.Seek(0, StgSeek::Begin);
    EXPECT_EQ(s.Read(out.data(), static_cast<ULONG>(out.size())), out.size());
    return out;
}

// The error starts as NotOpen so that the check for None proves CreateStream sets it on success
// too. A failed ASSERT returns from this helper only; the calling test goes on.
void PutStream(CStorage& storage, const char* name, const std::vector<unsigned char>& data)
{
    StgError e = StgError::NotOpen;
    auto s = storage.CreateStream(name, &e);
    ASSERT_TRUE(s) << name;
    ASSERT_EQ(e, StgError::None);
    ASSERT_EQ(s->Write(data.data(), static_cast<ULONG>(data.size())), StgError::None);
}

} // namespace

// ---------------------------------------------------------------- round trips

struct SizeCase {
    size_t size;
    CStorageFile::SectorSize sectors;
};

// Joins the temporary folder with a size and sector parameter, so that each case runs in the same
// body.
class ContentsRoundTrip : public TempDirTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ContentsRoundTrip, StreamComesBackByteForByte)
{
    const SizeCase c = GetParam();
    const auto data = Pattern(c.size, static_cast<unsigned>(c.size));
    const std::string path = Path("doc.wgv");
    {
        // The inner block destroys the writing object before the file is read, so the data below
        // can only come from the disk.
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str(), c.sectors), StgError::None);
        auto root = f.GetRoot();
        PutStream(*root, CStorageFile::kContentsStream, data);
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    // Whole sectors after the header sector.
    const auto raw = ReadBytes(path);
    // With 4096-byte sectors this also requires the 512-byte header to be padded to a full sector.
    EXPECT_EQ(raw.size() % c.sectors, 0u);

    CStorageFile f;
    ASSERT_EQ(f.Open(path.c_str()), StgError::None);
    EXPECT_FALSE(f.IsWritable());
    auto s = f.GetRoot()->OpenStream("Contents");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetSize(), c.size);
    EXPECT_EQ(ReadAll(*s), data);
}

// The sizes sit on the format's edges. Streams under 4096 bytes go into 64-byte mini sectors, so
// 4095, 4096 and 4097 straddle that switch. A 512-byte FAT sector holds 128 entries, so 300 * 512
// + 7 bytes, which fill 301 sectors, need several of them. 9 MiB + 3 bytes take 18433 sectors and
// so at least 145 FAT sectors, more than the 109 the header can list.
INSTANTIATE_TEST_SUITE_P(Sizes, ContentsRoundTrip,
                         ::testing::Values(SizeCase{0, CStorageFile::Sectors512}, SizeCase{1, CStorageFile::Sectors512},
                                           SizeCase{64, CStorageFile::Sectors512},
                                           SizeCase{4095, CStorageFile::Sectors512},
                                           SizeCase{4096, CStorageFile::Sectors512},
                                           SizeCase{4097, CStorageFile::Sectors512},
                                           SizeCase{300 * 512 + 7, CStorageFile::Sectors512},
                                           // More FAT sectors than the header lists: the DIFAT chain is used.
                                           SizeCase{9 * 1024 * 1024 + 3, CStorageFile::Sectors512},
                                           SizeCase{0, CStorageFile::Sectors4096},
                                           SizeCase{4095, CStorageFile::Sectors4096},
                                           SizeCase{4096, CStorageFile::Sectors4096},
                                           SizeCase{4097, CStorageFile::Sectors4096},
                                           SizeCase{3 * 1024 * 1024 + 1, CStorageFile::Sectors4096}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. The size alone would repeat, as 4095 occurs with both
                             // sector sizes; the result reads like 4095_bytes_in_512_byte_sectors.
                             return std::to_string(info.param.size) + "_bytes_in_" +
                                    std::to_string(static_cast<int>(info.param.sectors)) + "_byte_sectors";
                         });

class StorageTest : public TempDirTest {};

TEST_F(StorageTest, NestedStoragesWithClassIdsAndManyStreams)
{
    StgClassId rootId, subId;
    ASSERT_TRUE(StgClassId::FromString("{D49501B4-D0CA-11CF-A36B-0000C0D27E64}", rootId));
    ASSERT_TRUE(StgClassId::FromString("{f5a6ae69-6690-11d2-998e-96f1fe000000}", subId));
    const std::string path = Path("nested.wgv");
    {
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str()), StgError::None);
        auto root = f.GetRoot();
        ASSERT_EQ(root->SetClassId(rootId), StgError::None);
        PutStream(*root, "Contents", Pattern(5000, 1));
        auto sub = root->CreateStorage("Sub");
        ASSERT_TRUE(sub);
        ASSERT_EQ(sub->SetClassId(subId), StgError::None);
        auto inner = sub->CreateStorage("Inner");
        ASSERT_TRUE(inner);
        // Sizes run from 0 to 5850 bytes: up to i = 27 (4050 bytes) the streams are below the
        // 4096-byte cutoff, from i = 28 (4200 bytes) above it, so one storage mixes both kinds of
        // allocation.
        for (int i = 0; i < 40; ++i)
            PutStream(*inner, ("S" + std::to_string(i)).c_str(), Pattern(static_cast<size_t>(i * 150), i));
        PutStream(*sub, "Länge", Pattern(10, 7));
        // The returned handle is dropped at once. The storage belongs to the tree, not to the
        // handle, and must still be found after reopening.
        root->CreateStorage("Empty");
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    CStorageFile f;
    ASSERT_EQ(f.Open(path.c_str()), StgError::None);
    auto root = f.GetRoot();
    EXPECT_EQ(root->GetClassId(), rootId);
    // The root's name is fixed by the format and is not taken from the path.
    EXPECT_EQ(root->GetName(), "Root Entry");

    const auto elems = root->EnumElements();
    ASSERT_EQ(elems.size(), 3u);
    // Name order of the format: shorter names first.
    EXPECT_EQ(elems[0].name, "Sub");
    EXPECT_EQ(elems[0].type, StgType::Storage);
    EXPECT_EQ(elems[0].classId, subId);
    EXPECT_EQ(elems[1].name, "Empty");
    EXPECT_EQ(elems[2].name, "Contents");
    EXPECT_EQ(elems[2].type, StgType::Stream);
    EXPECT_EQ(elems[2].size, 5000u);

    auto sub = root->OpenStorage("sub"); // names compare without case
    ASSERT_TRUE(sub);
    // Case folding has to reach beyond ASCII: the stream was created with a small umlaut and is
    // looked up with a capital one.
    auto umlaut = sub->OpenStream("LÄNGE");
    ASSERT_TRUE(umlaut);
    EXPECT_EQ(ReadAll(*umlaut), Pattern(10, 7));
    auto inner = sub->OpenStorage("Inner");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->EnumElements().size(), 40u);
    for (int i = 0; i < 40; ++i) {
        auto s = inner->OpenStream(("s" + std::to_string(i)).c_str());
        ASSERT_TRUE(s) << i;
        EXPECT_EQ(ReadAll(*s), Pattern(static_cast<size_t>(i * 150), i)) << i;
    }
    auto empty = root->OpenStorage("Empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->EnumElements().empty());

    StgError e = StgError::None;
    // A name that exists with the other kind gives the same error as a name that does not exist at
    // all.
    EXPECT_FALSE(root->OpenStream("Sub", &e)); // a storage is not a stream
    EXPECT_EQ(e, StgError::ElementNotFound);
    EXPECT_FALSE(root->OpenStorage("Contents", &e));
    EXPECT_EQ(e, StgError::ElementNotFound);
    EXPECT_FALSE(root->OpenStream("Missing", &e));
    EXPECT_EQ(e, StgError::ElementNotFound);
}

// Handles from an opened file carry its read-only state, so changes are refused on the storage, on
// the stream and at Commit, each with ReadOnly.
TEST_F(StorageTest, OpenedFileIsReadOnly)
{
    const std::string path = Path("ro.wgv");
    {
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str()), StgError::None);
        PutStream(*f.GetRoot(), "Contents", Pattern(10));
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    CStorageFile f;
    ASSERT_EQ(f.Open(path.c_str()), StgError::None);
    auto root = f.GetRoot();
    StgError e = StgError::None;
    EXPECT_FALSE(root->CreateStream("X", &e));
    EXPECT_EQ(e, StgError::ReadOnly);
    EXPECT_FALSE(root->CreateStorage("X", &e));
    EXPECT_EQ(e, StgError::ReadOnly);
    EXPECT_EQ(root->SetClassId(StgClassId{}), StgError::ReadOnly);
    auto s = root->OpenStream("Contents");
    ASSERT_TRUE(s);
    const char b = 1;
    EXPECT_EQ(s->Write(&b, 1), StgError::ReadOnly);
    EXPECT_EQ(s->SetSize(0), StgError::ReadOnly);
    EXPECT_EQ(f.Commit(), StgError::ReadOnly);
}

TEST_F(StorageTest, CreatingAnExistingNameReplacesTheElement)
{
    CStorageFile f;
    ASSERT_EQ(f.Create(Path("r.wgv").c_str()), StgError::None);
    auto root = f.GetRoot();
    PutStream(*root, "Contents", Pattern(100));
    ASSERT_TRUE(root->CreateStorage("Data"));
    // Names match without regard to case, so this replaces the 100-byte stream and the new
    // spelling is kept. The next call replaces a storage by a stream. Two elements remain, the
    // four-letter name ahead of the eight-letter one.
    PutStream(*root, "CONTENTS", Pattern(3, 9));
    PutStream(*root, "data", Pattern(4, 9));
    const auto elems = root->EnumElements();
    ASSERT_EQ(elems.size(), 2u);
    EXPECT_EQ(elems[0].name, "data");
    EXPECT_EQ(elems[0].type, StgType::Stream);
    EXPECT_EQ(elems[1].name, "CONTENTS");
    EXPECT_EQ(elems[1].size, 3u);
}

TEST_F(StorageTest, InvalidNamesAreRefused)
{
    CStorageFile f;
    ASSERT_EQ(f.Create(Path("n.wgv").c_str()), StgError::None);
    auto root = f.GetRoot();
    const std::string longest(31, 'x');
    // The name field of a directory entry has room for 32 UTF-16 units including the terminator,
    // so 32 letters are one too many. The other cases are the empty name and the four characters
    // the format forbids.
    for (const std::string& bad : {std::string(), std::string(32, 'x'), std::string("a/b"), std::string("a\\b"),
                                   std::string("a:b"), std::string("a!b")}) {
        StgError e = StgError::None;
        EXPECT_FALSE(root->CreateStream(bad.c_str(), &e)) << bad;
        EXPECT_EQ(e, StgError::InvalidName) << bad;
        EXPECT_FALSE(root->CreateStorage(bad.c_str(), &e)) << bad;
        EXPECT_EQ(e, StgError::InvalidName) << bad;
    }
    // 31 UTF-16 units, whatever their UTF-8 length.
    EXPECT_TRUE(root->CreateStream(longest.c_str()));
    // Each umlaut takes two bytes in UTF-8, so the name is 62 bytes long but only 31 units. A
    // limit counted in bytes would wrongly refuse it.
    std::string umlauts;
    for (int i = 0; i < 31; ++i)
        umlauts += "ä";
    EXPECT_TRUE(root->CreateStream(umlauts.c_str()));
    // A leading control character is legal, and property set streams use it. An octal escape ends
    // after three digits, so the S is not swallowed.
    EXPECT_TRUE(root->CreateStream("\005SummaryInformation"));
}

TEST(StgNames, CompareLikeTheFormat)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "ABC", 0}, {"b", "aa", -1}, {"aa", "b", 1}, {"abc", "abd", -1}, {"Länge", "LÄNGE", 0},
        {"ä", "b", 1}, // upper-case forms compared as code units
        {"_", "a", 1},  // '_' (0x5F) sorts after 'A' (0x41)
    };
    for (const Case& c : cases) {
        const int r = StgCompareNames(c.a, c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1 before the
        // comparison. For example, "b" against "aa" is negative because the shorter name comes
        // first, whatever its letters.
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(StgClassIds, ParseText)
{
    StgClassId id;
    ASSERT_TRUE(StgClassId::FromString("{00020906-0000-0000-C000-000000000046}", id));
    // The first three fields are stored little-endian, so 00020906 becomes 06 09 02 00, while the
    // last eight bytes keep the order of the text.
    const std::array<BYTE, 16> bytes = {0x06, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    EXPECT_EQ(id.bytes, bytes);
    EXPECT_FALSE(id.IsNull());
    // In turn: empty text, missing braces, a digit that is not hexadecimal, a wrong separator, and
    // one digit too many.
    for (const char* bad : {"", "00020906-0000-0000-C000-000000000046", "{00020906-0000-0000-C000-00000000004G}",
                            "{00020906+0000-0000-C000-000000000046}", "{00020906-0000-0000-C000-0000000000461}"})
        EXPECT_FALSE(StgClassId::FromString(bad, id)) << bad;
}

TEST_F(StorageTest, StreamPositionSeekAndSize)
{
    CStorageFile f;
    ASSERT_EQ(f.Create(Path("s.wgv").c_str()), StgError::None);
    auto s = f.GetRoot()->CreateStream("Contents");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Write("abcdef", 6), StgError::None);
    EXPECT_EQ(s->GetPosition(), 6u);
    // From here the position is traced: 6 - 2 gives 4, a read of 8 then yields only the two bytes
    // left, and the next read yields 0 without an error.
    EXPECT_EQ(s->Seek(-2, StgSeek::End), 4);
    char buf[8] = {};
    EXPECT_EQ(s->Read(buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(s->Read(buf, 8), 0u);
    EXPECT_EQ(s->Seek(-7, StgSeek::End), -1); // before the start: refused, position kept
    EXPECT_EQ(s->GetPosition(), 6u);
    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(s->Seek(10, StgSeek::Begin), 10);
    ASSERT_EQ(s->Write("z", 1), StgError::None);
    EXPECT_EQ(s->GetSize(), 11u);
    s->Seek(6, StgSeek::Begin);
    EXPECT_EQ(s->Read(buf, 5), 5u);
    // The explicit length is needed because the text starts with zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(std::string(buf, 5), std::string("\0\0\0\0z", 5));
    // The stream shrinks while the position lies beyond the new end, hence the rewind before the
    // last read, which must stop after 3 bytes.
    ASSERT_EQ(s->SetSize(3), StgError::None);
    EXPECT_EQ(s->GetSize(), 3u);
    s->Seek(0, StgSeek::Begin);
    EXPECT_EQ(s->Read(buf, 8), 3u);
}

// ---------------------------------------------------------------- atomic replace

class ReplaceTest : public TempDirTest {};

TEST_F(ReplaceTest, AbandonedWriteLeavesOldFileAndNoTemporary)
{
    const std::string path = Path("old.wgv");
    const auto old = Pattern(777, 3);
    WriteBytes(path, old);
    {
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str()), StgError::None);
        PutStream(*f.GetRoot(), "Contents", Pattern(100));
        EXPECT_EQ(ReadBytes(path), old); // nothing touched before the commit
    }
    EXPECT_EQ(ReadBytes(path), old);
    // The listing shows that the destructor removed the temporary file; the second half of the
    // test asks the same of an explicit Close.
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.wgv"});

    CStorageFile f;
    ASSERT_EQ(f.Create(path.c_str()), StgError::None);
    f.Close();
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.wgv"});
}

TEST_F(ReplaceTest, CommitReplacesAndKeepsPermissions)
{
    const std::string path = Path("doc.wgv");
    WriteBytes(path, Pattern(50));
    // Set explicitly, since the mode of a newly made file depends on the umask. The file put in
    // place by Commit is a new one, so the old mode survives only if it is carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CStorageFile f;
    ASSERT_EQ(f.Create(path.c_str()), StgError::None);
    PutStream(*f.GetRoot(), "Contents", Pattern(20, 5));
    ASSERT_EQ(f.Commit(), StgError::None);
    EXPECT_EQ(Listing(), std::vector<std::string>{"doc.wgv"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A second commit of the same object writes the changed tree again.
    PutStream(*f.GetRoot(), "Contents", Pattern(30, 6));
    ASSERT_EQ(f.Commit(), StgError::None);
    EXPECT_EQ(Listing(), std::vector<std::string>{"doc.wgv"});
    // Read through a second object while the first is still open, so the result reflects the file
    // and not the tree in memory.
    CStorageFile g;
    ASSERT_EQ(g.Open(path.c_str()), StgError::None);
    EXPECT_EQ(ReadAll(*g.GetRoot()->OpenStream("Contents")), Pattern(30, 6));
}

TEST_F(ReplaceTest, FailedCommitLeavesNoTemporary)
{
    // The target turns into a folder between create and commit: the rename fails.
    const std::string path = Path("gone.wgv");
    CStorageFile f;
    ASSERT_EQ(f.Create(path.c_str()), StgError::None);
    PutStream(*f.GetRoot(), "Contents", Pattern(20));
    fs::create_directory(path);
    // A file inside the folder makes it non-empty, so it cannot be replaced, and its bytes show
    // afterwards that the failed commit did not touch it.
    WriteBytes(Path("gone.wgv/keep"), Pattern(5));
    EXPECT_NE(f.Commit(), StgError::None);
    EXPECT_EQ(Listing(), std::vector<std::string>{"gone.wgv"});
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadBytes(Path("gone.wgv/keep")), Pattern(5));
}

TEST_F(ReplaceTest, CreateRefusesMissingFolderAndFolderTarget)
{
    CStorageFile f;
    EXPECT_EQ(f.Create(Path("no/such/doc.wgv").c_str()), StgError::PathNotFound);
    EXPECT_FALSE(f.IsOpen());
    fs::create_directory(Path("folder"));
    EXPECT_EQ(f.Create(Path("folder").c_str()), StgError::AccessDenied);
    // A failed Create leaves the object closed, so Commit has nothing to write. The listing then
    // confirms that neither refusal left a temporary file.
    EXPECT_EQ(f.Commit(), StgError::NotOpen);
    EXPECT_EQ(Listing(), std::vector<std::string>{"folder"});
}

TEST_F(ReplaceTest, SavingThroughALinkReplacesItsTarget)
{
    const std::string real = Path("real.wgv");
    WriteBytes(real, Pattern(10));
    fs::create_symlink(real, Path("link.wgv"));
    CStorageFile f;
    ASSERT_EQ(f.Create(Path("link.wgv").c_str()), StgError::None);
    PutStream(*f.GetRoot(), "Contents", Pattern(10, 2));
    ASSERT_EQ(f.Commit(), StgError::None);
    // Replacing the link itself would leave a plain file here and the old data in real.wgv. Both
    // are checked: the link is still a link, and the new stream is read through the real path.
    EXPECT_TRUE(fs::is_symlink(Path("link.wgv")));
    CStorageFile g;
    ASSERT_EQ(g.Open(real.c_str()), StgError::None);
    EXPECT_EQ(ReadAll(*g.GetRoot()->OpenStream("Contents")), Pattern(10, 2));
}

// ---------------------------------------------------------------- plain files

class PlainFileTest : public TempDirTest {};

TEST_F(PlainFileTest, WholeFileIsOfferedAsContents)
{
    // Sizes 0 and 7 are shorter than the 8-byte signature, while 600 and 70000 are longer than a
    // 512-byte header, so the file must be recognised as plain by its content and not by its
    // length.
    for (size_t size : {size_t(0), size_t(7), size_t(600), size_t(70000)}) {
        const std::string path = Path("old.wgv");
        auto bytes = Pattern(size, 11);
        if (size >= 8)
            bytes[0] = 'x'; // no signature
        WriteBytes(path, bytes);
        CStorageFile f;
        // Starts as the opposite of the expected answer, so the check proves that OpenDocument
        // sets it.
        bool converted = false;
        ASSERT_EQ(f.OpenDocument(path.c_str(), converted), StgError::None) << size;
        EXPECT_TRUE(converted);
        EXPECT_FALSE(f.IsWritable());
        auto root = f.GetRoot();
        ASSERT_EQ(root->EnumElements().size(), 1u);
        auto s = root->OpenStream("Contents");
        ASSERT_TRUE(s);
        EXPECT_EQ(ReadAll(*s), bytes) << size;

        // Open alone insists on a compound file.
        EXPECT_EQ(CStorageFile().Open(path.c_str()), StgError::NotCompoundFile) << size;
    }
}

TEST_F(PlainFileTest, CompoundFileIsNotConverted)
{
    const std::string path = Path("doc.wgv");
    {
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str()), StgError::None);
        PutStream(*f.GetRoot(), "Contents", Pattern(5));
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    CStorageFile f;
    // Starts as true for the same reason: OpenDocument must clear it for a real compound file.
    bool converted = true;
    ASSERT_EQ(f.OpenDocument(path.c_str(), converted), StgError::None);
    EXPECT_FALSE(converted);
    EXPECT_EQ(ReadAll(*f.GetRoot()->OpenStream("Contents")), Pattern(5));
}

TEST_F(PlainFileTest, BackslashesSeparateFolders)
{
    fs::create_directory(Path("sub"));
    // On POSIX systems a backslash is an ordinary character in a file name. Without conversion
    // this would name one oddly spelled file, so the check below looks for the document with a
    // forward slash.
    const std::string path = dir.string() + "\\sub\\doc.wgv";
    CStorageFile f;
    ASSERT_EQ(f.Create(path.c_str()), StgError::None);
    PutStream(*f.GetRoot(), "Contents", Pattern(5));
    ASSERT_EQ(f.Commit(), StgError::None);
    EXPECT_TRUE(fs::exists(Path("sub/doc.wgv")));
    bool converted = true;
    ASSERT_EQ(CStorageFile().OpenDocument(path.c_str(), converted), StgError::None);
    EXPECT_FALSE(converted);
}

TEST_F(PlainFileTest, MissingFileAndFolderAreRefused)
{
    CStorageFile f;
    bool converted = false;
    EXPECT_EQ(f.OpenDocument(Path("missing.wgv").c_str(), converted), StgError::FileNotFound);
    // Opening a folder is refused as AccessDenied, unlike a missing file, and neither failure
    // leaves the object open.
    EXPECT_EQ(f.Open(dir.string().c_str()), StgError::AccessDenied);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(StgErrorText(StgError::Damaged).IsEmpty());
}

// ---------------------------------------------------------------- directory tree

namespace {

// The red-black tree of one storage's children, read from the raw directory.
struct RawDir {
    // The directory sectors joined in chain order, so that entry id starts at byte id * 128.
    std::vector<unsigned char> dir;
    uint32_t Field(uint32_t id, size_t off) const { return Get32(dir, id * 128 + off); }
    std::u16string Name(uint32_t id) const
    {
        // The stored length counts bytes including the terminator and is at most 64, so its low
        // byte is enough. "Sub" is stored with length 8, which gives 4 units, and the loop stops
        // before the terminator after 3.
        std::u16string n;
        const size_t len = dir[id * 128 + 64] / 2;
        for (size_t i = 0; i + 1 < len; ++i)
            n += char16_t(dir[id * 128 + 2 * i] | (dir[id * 128 + 2 * i + 1] << 8));
        return n;
    }
};

RawDir LoadDirectory(const std::vector<unsigned char>& f)
{
    // Small test files: FAT in one sector, listed first in the header.
    RawDir d;
    // Offset 76 holds the first FAT sector number and offset 48 the first directory sector. Sector
    // s starts at 512 + s * 512, because the header takes the first 512 bytes and is not numbered.
    const uint32_t fatSector = Get32(f, 76);
    uint32_t s = Get32(f, 48);
    int guard = 0;
    // Follows the chain to the end marker 0xFFFFFFFE. The guard stops a chain that loops, so a
    // faulty writer fails the test instead of hanging it.
    while (s != 0xFFFFFFFE && guard++ < 1000) {
        d.dir.insert(d.dir.end(), f.begin() + 512 + s * 512, f.begin() + 512 + (s + 1) * 512);
        s = Get32(f, 512 + fatSector * 512 + 4 * s);
    }
    return d;
}

// Black height of the subtree, or -1 when a rule of the tree is broken.
int CheckTree(const RawDir& d, uint32_t id, bool parentRed, std::vector<std::u16string>& inorder)
{
    // 0xFFFFFFFF marks an absent child, which counts as height 0.
    if (id == 0xFFFFFFFF)
        return 0;
    const bool red = d.dir[id * 128 + 67] == 0;
    if (red && parentRed)
        return -1;
    // The name is added between the two subtrees, so the list comes out in sort order if the tree
    // is ordered. A black node with two red leaves gets 0 from each side and returns 1; with only
    // one black leaf it would get 1 and 0 and fail.
    const int l = CheckTree(d, d.Field(id, 68), red, inorder);
    inorder.push_back(d.Name(id));
    const int r = CheckTree(d, d.Field(id, 72), red, inorder);
    if (l < 0 || r < 0 || l != r)
        return -1;
    return l + (red ? 0 : 1);
}

} // namespace

TEST_F(StorageTest, ChildrenFormAValidRedBlackTree)
{
    // Running through all counts from 0 to 40 covers full and partly filled bottom levels, where
    // colouring is easiest to get wrong.
    for (int n = 0; n <= 40; ++n) {
        const std::string path = Path("t.wgv");
        {
            CStorageFile f;
            ASSERT_EQ(f.Create(path.c_str()), StgError::None);
            auto root = f.GetRoot();
            // The numbers come out unsorted and do not repeat for these counts: 0, 919, 838 and so
            // on. A repeated name would replace an element and spoil the count below.
            for (int i = 0; i < n; ++i)
                root->CreateStorage(("N" + std::to_string(i * 7919 % 1000)).c_str());
            ASSERT_EQ(f.Commit(), StgError::None);
        }
        const RawDir d = LoadDirectory(ReadBytes(path));
        // Entry 0 is the root storage, and offset 76 of an entry is its child field, the top of
        // the sibling tree. With no children it is 0xFFFFFFFF, which CheckTree accepts as height
        // 0.
        const uint32_t top = d.Field(0, 76);
        std::vector<std::u16string> names;
        ASSERT_GE(CheckTree(d, top, true /* the top node must be black */, names), 0) << n;
        if (n > 0) {
            EXPECT_EQ(d.dir[top * 128 + 67], 1) << n;
        }
        ASSERT_EQ(names.size(), size_t(n));
        // Strictly less, so a duplicate fails as well as a wrong order. A search down the tree
        // finds a name only if this order matches the comparison used for lookup.
        for (size_t i = 1; i < names.size(); ++i)
            EXPECT_LT(StgCompareNames(CString::FromUtf16(names[i - 1]), CString::FromUtf16(names[i])), 0) << n;
    }
}
