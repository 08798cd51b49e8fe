/*
 * Checks that a stream inside a CStorageFile can stand in for an ordinary CFile. Each test writes
 * a file in its own folder, ends the scope to let go of it, then opens it again with a new
 * CStorageFile, so the results come from disk. The first two send data through CArchive, once into
 * a created stream and once from a plain file that OpenDocument converts. The last one checks
 * positions and the error causes.
 */
#include "storage/olestreamfile.h"

#include "afx/archive.h"
#include "test_util.h"

#include <functional>

using namespace stgtest;

class StreamFileTest : public TempDirTest {};

TEST_F(StreamFileTest, ArchiveRunsOverTheContentsStream)
{
    const std::string path = Path("doc.wgv");
    // Enough records to pass the archive's buffer and the mini-stream limit.
    const int count = 1500;
    {
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str()), StgError::None);
        auto root = f.GetRoot();
        COleStreamFile file;
        // Created through the constant but opened below as "Contents", which also pins the
        // stream's name.
        ASSERT_TRUE(file.CreateStream(*root, CStorageFile::kContentsStream));
        {
            CArchive ar(&file, CArchive::store);
            ar << CString("Länge") << count;
            for (int i = 0; i < count; ++i)
                ar << i << 0.5 * i;
            // Closing flushes the archive's buffer into the stream; before that, GetLength could
            // miss the last records. With 1500 records of 4 + 8 bytes the total is 10 + 18000 =
            // 18010.
            ar.Close();
        }
        // "Länge" takes a length byte and 5 bytes in Windows-1252.
        EXPECT_EQ(file.GetLength(), 1u + 5u + 4u + count * 12u);
        file.Close();
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    CStorageFile f;
    // Starts with the opposite of the expected value, so the check proves that OpenDocument sets
    // it.
    bool converted = true;
    ASSERT_EQ(f.OpenDocument(path.c_str(), converted), StgError::None);
    EXPECT_FALSE(converted);
    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(*f.GetRoot(), "Contents"));
    CArchive ar(&file, CArchive::load);
    CString name;
    int n = 0;
    ar >> name >> n;
    EXPECT_EQ(name, "Länge");
    ASSERT_EQ(n, count);
    for (int i = 0; i < count; ++i) {
        // No record holds -1, so a read that leaves the variables alone fails even at i = 0.
        int k = -1;
        double v = -1;
        ar >> k >> v;
        ASSERT_EQ(k, i);
        // Exact comparison is fine here: multiples of 0.5 in this range have exact binary values.
        ASSERT_EQ(v, 0.5 * i);
    }
    // Reading past the end is the archive's end-of-file error.
    int extra = 0;
    try {
        ar >> extra;
        ADD_FAILURE() << "read past the end";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
}

TEST_F(StreamFileTest, ConvertedPlainFileFeedsTheArchive)
{
    const std::string path = Path("old.wgv");
    {
        // Written without any storage around it, so OpenDocument has to report a conversion and
        // offer the bytes as "Contents".
        CFile plain(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&plain, CArchive::store);
        ar << 42 << CString("alt");
        ar.Close();
        plain.Close();
    }
    CStorageFile f;
    bool converted = false;
    ASSERT_EQ(f.OpenDocument(path.c_str(), converted), StgError::None);
    EXPECT_TRUE(converted);
    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(*f.GetRoot(), "Contents"));
    CArchive ar(&file, CArchive::load);
    int v = 0;
    CString s;
    ar >> v >> s;
    EXPECT_EQ(v, 42);
    EXPECT_EQ(s, "alt");
}

TEST_F(StreamFileTest, FailuresThrowFileExceptions)
{
    const std::string path = Path("doc.wgv");
    {
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str()), StgError::None);
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(*f.GetRoot(), "Contents"));
        file.Write("abc", 3);
        // The stream is still open at this commit; the length of 3 checked below shows that its
        // data was saved all the same.
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    CStorageFile f;
    ASSERT_EQ(f.Open(path.c_str()), StgError::None);
    auto root = f.GetRoot();

    CFileException err;
    COleStreamFile missing;
    // With an error object passed in, opening reports failure by its result and m_cause instead of
    // throwing.
    EXPECT_FALSE(missing.OpenStream(*root, "Missing", &err));
    EXPECT_EQ(err.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.CreateStream(*root, "New", &err)); // read-only file
    EXPECT_EQ(err.m_cause, CFileException::accessDenied);

    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(*root, "Contents"));
    EXPECT_EQ(file.GetLength(), 3u);
    // One back from the end of 3 bytes is position 2, where 'c' stands.
    EXPECT_EQ(file.Seek(-1, CFile::end), 2u);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'c');

    // Fails when nothing is thrown or the cause differs; the exception arrives as a pointer and
    // must be freed with Delete.
    auto expectCause = [](int cause, const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, cause);
            e->Delete();
        }
    };
    expectCause(CFileException::accessDenied, [&] { file.Write("x", 1); });
    expectCause(CFileException::accessDenied, [&] { file.SetLength(0); });
    expectCause(CFileException::badSeek, [&] { file.Seek(-10, CFile::begin); });
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // Has to come after Close: the same read succeeded above while the stream was open.
    expectCause(CFileException::generic, [&] { file.Read(&c, 1); });
}
