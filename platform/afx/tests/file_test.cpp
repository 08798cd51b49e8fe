/*
 * Runs the file classes against real files, each test in a folder of its own below
 * TRAMELO_CONFIG_DIR, which must be set before the tests start. WriteRaw and ReadRaw go around the
 * tested classes, so the bytes on disk are checked independently of them. Text files hold
 * Windows-1252 while strings in memory are UTF-8, which is why many expected values differ between
 * the two sides. Failures are checked both as thrown exceptions and as causes filled in by Open.
 */
#include "afx/afx.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::string TestDir(const char* name)
{
    // An existing folder is simply reused with its content, because the result of mkdir is not
    // looked at.
    const std::string dir = std::string(std::getenv("TRAMELO_CONFIG_DIR")) + "/" + name;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

void WriteRaw(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Exists tells the
// two apart.
std::string ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Collects what the buffer version of ReadString returns until it gives null. The buffer is
// prefilled with '#', so a piece comes out right only if ReadString wrote its own terminator.
std::vector<std::string> ReadPieces(const std::string& path, UINT nMax, UINT flags = CFile::typeText)
{
    CStdioFile f(path.c_str(), CFile::modeRead | flags);
    std::vector<std::string> out;
    std::vector<char> buf(nMax + 1, '#');
    while (f.ReadString(buf.data(), nMax))
        out.emplace_back(buf.data());
    return out;
}

// The CString version strips the line end and returns false only when nothing is left, so empty
// lines and an unterminated last line still count.
std::vector<CString> ReadLines(const std::string& path, UINT flags = CFile::typeText)
{
    CStdioFile f(path.c_str(), CFile::modeRead | flags);
    std::vector<CString> out;
    CString line;
    while (f.ReadString(line))
        out.push_back(line);
    return out;
}

} // namespace

TEST(StdioFile, ReadsLinesOfBothLineEnds)
{
    const std::string dir = TestDir("lines");
    const struct {
        std::string bytes;
        // An empty file has no lines, while a single line feed makes one empty line.
        std::vector<CString> lines;
    } cases[] = {
        {"  0\r\nSECTION\r\n", {"  0", "SECTION"}},
        {"  0\nSECTION\n", {"  0", "SECTION"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\r\n", {"a\rb"}}, // a lone CR is data
        {"L\xE4nge\n", {"Länge"}},
        {"", {}},
        {"\n", {""}},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = dir + "/f" + std::to_string(i++) + ".txt";
        WriteRaw(path, c.bytes);
        EXPECT_EQ(ReadLines(path), c.lines) << c.bytes;
    }
    WriteRaw(dir + "/bin.txt", "a\r\nb");
    // Binary mode splits at the line feed too but leaves the CR in the line.
    EXPECT_EQ(ReadLines(dir + "/bin.txt", CFile::typeBinary), (std::vector<CString>{"a\r", "b"}));
}

TEST(StdioFile, BufferReadsKeepTheLineFeedAndSplitLongLines)
{
    const std::string dir = TestDir("pieces");
    const struct {
        std::string bytes;
        // The limit includes the terminator: with 5, each piece has at most 4 bytes, so ten digits
        // come as 0123, 4567 and 89 with the line feed. It counts UTF-8 bytes, so with 6 the piece
        // Läng fills all 5 usable ones.
        UINT nMax;
        std::vector<std::string> pieces;
    } cases[] = {
        {"abc\r\ndef\n", 79, {"abc\n", "def\n"}},
        {"0123456789\r\n", 5, {"0123", "4567", "89\n"}},
        {"ab\r\n", 4, {"ab\n"}},         // the CR goes before the limit is counted
        {"abc\r\n", 4, {"abc", "\n"}},
        {"x", 79, {"x"}},
        {"L\xE4nge\n", 6, {"L\xC3\xA4ng", "e\n"}}, // UTF-8 in memory, never split
        {std::string(100, 'z') + "\r\n", 79, {std::string(78, 'z'), std::string(22, 'z') + "\n"}},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = dir + "/f" + std::to_string(i++) + ".txt";
        WriteRaw(path, c.bytes);
        EXPECT_EQ(ReadPieces(path, c.nMax), c.pieces) << c.bytes;
    }
    WriteRaw(dir + "/bin.txt", "ab\r\n");
    EXPECT_EQ(ReadPieces(dir + "/bin.txt", 79, CFile::typeBinary), (std::vector<std::string>{"ab\r\n"}));
    CStdioFile f((dir + "/bin.txt").c_str(), CFile::modeRead);
    char one[1];
    EXPECT_EQ(f.ReadString(one, 1), nullptr); // no room: no endless loop
}

TEST(StdioFile, WritesCrLfOrLf)
{
    const std::string dir = TestDir("write");
    const struct {
        UINT flags;
        // Matters in text mode only. The binary case sets it to true and still expects plain line
        // feeds and unconverted UTF-8.
        bool crlf;
        std::string expected;
    } cases[] = {
        {CFile::typeText, true, "Zeile 1\r\nLänge\r\n\r\n"},
        {0, true, "Zeile 1\r\nLänge\r\n\r\n"}, // text is the default
        {CFile::typeText, false, "Zeile 1\nLänge\n\n"},
        {CFile::typeBinary, true, "Zeile 1\nL\xC3\xA4nge\n\n"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = dir + "/f" + std::to_string(i++) + ".txt";
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | c.flags);
        f.SetCrLf(c.crlf);
        f.WriteString("Zeile 1\nLänge\n");
        f.WriteString("\n");
        // The file is closed first so that everything written has reached the disk when ReadRaw
        // looks at it.
        f.Close();
        std::string expected = c.expected;
        // The table spells the text in UTF-8, but text mode writes ä as the single byte E4. Flags
        // of 0 mean text as well, so the test is for not binary.
        if (c.flags != CFile::typeBinary) {
            const size_t p = expected.find("Länge");
            expected.replace(p, std::string("Länge").size(), "L\xE4nge");
        }
        EXPECT_EQ(ReadRaw(path), expected) << i;
    }
}

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommit)
{
    const std::string dir = TestDir("atomic");
    const std::string target = dir + "/system.wgv";
    WriteRaw(target, "alt");
    ::chmod(target.c_str(), 0640);

    // None of the three endings commits, so each must leave the old content in place and remove
    // the temporary file.
    for (int ending = 0; ending < 3; ++ending) { // destructor, Close, Abort
        CString temp;
        {
            CAtomicFile f(target.c_str());
            // The path is copied out because f is gone when the checks after the block need it.
            temp = f.GetTempPath();
            f.Write("neu", 3);
            EXPECT_TRUE(Exists(temp.GetString()));
            EXPECT_EQ(ReadRaw(target), "alt");
            if (ending == 1)
                f.Close();
            if (ending == 2)
                f.Abort();
        }
        EXPECT_EQ(ReadRaw(target), "alt") << ending;
        EXPECT_FALSE(Exists(temp.GetString())) << ending;
    }

    CString temp;
    {
        CAtomicFile f((dir + "\\system.wgv").c_str()); // backslash paths name the same file
        temp = f.GetTempPath();
        EXPECT_EQ(temp.Left(dir.size()), dir.c_str()); // beside the target
        CArchive ar(&f, CArchive::store);
        ar << CString("neuer Inhalt");
        // Closing the archive flushes its buffer into f. Committing before that could put an
        // incomplete file in place of the target.
        ar.Close();
        EXPECT_EQ(ReadRaw(target), "alt");
        f.Commit();
    }
    // The archive writes a length byte before the text: neuer Inhalt has 12 characters, hence
    // \x0c.
    EXPECT_EQ(ReadRaw(target), "\x0cneuer Inhalt");
    EXPECT_FALSE(Exists(temp.GetString()));
    struct stat st {};
    ::stat(target.c_str(), &st);
    // The new file must take over the 0640 mode that was set on the old target.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A new target, and one in a missing folder.
    {
        CAtomicFile f((dir + "/neu.wgv").c_str());
        f.Write("x", 1);
        f.Commit();
    }
    EXPECT_EQ(ReadRaw(dir + "/neu.wgv"), "x");
    CAtomicFile bad;
    CFileException e;
    // With an exception object passed in, Open returns false and fills it instead of throwing.
    EXPECT_FALSE(bad.Open((dir + "/fehlt/neu.wgv").c_str(), CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
}

TEST(Files, FailuresThrowFileExceptionsWithGermanMessages)
{
    const std::string dir = TestDir("errors");
    WriteRaw(dir + "/readonly.txt", "r");
    ::chmod((dir + "/readonly.txt").c_str(), 0444);
    const bool root = ::geteuid() == 0;
    const struct {
        std::string path;
        UINT flags;
        // A missing file in an existing folder and a missing folder have different causes, and
        // opening a folder as a file counts as denied access.
        int cause;
        const char* words;
    } cases[] = {
        {dir + "/fehlt.wgv", CFile::modeRead, CFileException::fileNotFound, "nicht gefunden"},
        {dir + "/kein/ordner.wgv", CFile::modeRead, CFileException::badPath, "Pfad"},
        {dir, CFile::modeRead, CFileException::accessDenied, "verweigert"},
        {dir + "/readonly.txt", CFile::modeWrite, CFileException::accessDenied, "verweigert"},
        {"", CFile::modeRead, CFileException::badPath, "Pfad"},
    };
    for (const auto& c : cases) {
        if (root && c.path == dir + "/readonly.txt")
            continue; // root may write anything
        try {
            CFile f(c.path.c_str(), c.flags);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << c.path;
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, c.cause) << c.path;
            EXPECT_EQ(e->m_strFileName, c.path.c_str());
            const CString text = e->GetErrorText();
            EXPECT_NE(text.Find(c.words), -1) << text.GetString();
            if (!c.path.empty()) {
                EXPECT_NE(text.Find(c.path.c_str()), -1) << text.GetString();
            }
            e->Delete();
        }
        // The same case again through Open, which must report the same cause without throwing.
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path.c_str(), c.flags, &e));
        EXPECT_EQ(e.m_cause, c.cause);
    }

    // Runs f and returns the cause of the file exception it throws, or -1 if it throws nothing.
    // The cause is copied first because Delete ends the life of the exception.
    auto causeOf = [](auto&& f) {
        try {
            f();
        } catch (CFileException* e) {
            const int c = e->m_cause;
            e->Delete();
            return c;
        }
        return -1;
    };
    EXPECT_EQ(causeOf([&] { CFile::Remove((dir + "/fehlt").c_str()); }), CFileException::fileNotFound);
    EXPECT_EQ(causeOf([&] { CFile::Rename((dir + "/fehlt").c_str(), (dir + "/x").c_str()); }),
              CFileException::fileNotFound);
    CFile f((dir + "/data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(causeOf([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
    f.Close();
    // Writing after Close is an invalid file, whereas writing to an open read-only file below is
    // denied access.
    EXPECT_EQ(causeOf([&] { f.Write("x", 1); }), CFileException::invalidFile);
    CFile ro((dir + "/data.bin").c_str(), CFile::modeRead);
    EXPECT_EQ(causeOf([&] { ro.Write("x", 1); }), CFileException::accessDenied);
}

TEST(Files, ReadWriteSeekAndNames)
{
    const std::string dir = TestDir("rw");
    CFile f((dir + "\\Träger.Daten.wgv").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(f.GetFileName(), "Träger.Daten.wgv");
    // Only the last extension is cut off, so the dot inside the name stays.
    EXPECT_EQ(f.GetFileTitle(), "Träger.Daten");
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 10u);
    // Three back from the end of 10 bytes is 7. The read asks for 8 bytes and gets the remaining
    // 3, and the zeroed buffer supplies the terminator for the string comparison.
    EXPECT_EQ(f.Seek(-3, CFile::end), 7u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_STREQ(buf, "789");
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
    f.SetLength(4);
    EXPECT_EQ(f.SeekToEnd(), 4u);
    f.Close();
    EXPECT_TRUE(Exists(dir + "/Träger.Daten.wgv"));
    CFile::Rename((dir + "/Träger.Daten.wgv").c_str(), (dir + "/b.wgv").c_str());
    CFile::Remove((dir + "\\b.wgv").c_str());
    EXPECT_FALSE(Exists(dir + "/b.wgv"));
    // Truncation only without modeNoTruncate.
    WriteRaw(dir + "/keep.txt", "abc");
    // The unnamed file object is created and closed in one statement. modeNoTruncate keeps abc
    // here, and the same open without it empties the file.
    CFile(( dir + "/keep.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite).Close();
    EXPECT_EQ(ReadRaw(dir + "/keep.txt"), "abc");
    CFile((dir + "/keep.txt").c_str(), CFile::modeCreate | CFile::modeWrite).Close();
    EXPECT_EQ(ReadRaw(dir + "/keep.txt"), "");
}

TEST(MemFile, GrowsSeeksAndDetaches)
{
    CMemFile m(4096);
    m.Write("abc", 3);
    // Seeking past the end is allowed. The write at 6 makes the length 7 and leaves bytes 3 to 5
    // as the gap.
    m.Seek(6, CFile::begin);
    m.Write("z", 1); // the gap is zero-filled
    EXPECT_EQ(m.GetLength(), 7u);
    m.SeekToBegin();
    char buf[10];
    EXPECT_EQ(m.Read(buf, 10), 7u);
    EXPECT_EQ(std::string(buf, 7), std::string("abc\0\0\0z", 7));
    std::string big(10000, 'q');
    // The read left the position at 7, so the 10000 bytes are appended and the last one has index
    // 10006.
    m.Write(big.data(), static_cast<UINT>(big.size()));
    EXPECT_EQ(m.GetLength(), 10007u);
    // Detach hands the block to the caller, who has to free it, and leaves the file empty.
    BYTE* p = m.Detach();
    EXPECT_EQ(m.GetLength(), 0u);
    EXPECT_EQ(p[10006], 'q');
    std::free(p);

    // A fixed caller buffer: its content is the file and it cannot grow.
    BYTE fixed[4] = {'w', 'x', 'y', 'z'};
    CMemFile f(fixed, 4);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Seek(1, CFile::begin);
    f.Write("X", 1);
    EXPECT_EQ(fixed[1], 'X');
    f.SeekToEnd();
    try {
        f.Write("!", 1);
        ADD_FAILURE();
    } catch (CMemoryException* e) {
        e->Delete();
    }
    try {
        // The position is at the end, 4, so going back 5 would give -1.
        f.Seek(-5, CFile::current);
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    // A growable caller buffer moves to a block of the file's own.
    BYTE room[2];
    // With a grow size the buffer counts as empty room, so the length starts at 0 and not at 2.
    // The five bytes do not fit, which forces the move to another block.
    CMemFile g(room, 2, 16);
    EXPECT_EQ(g.GetLength(), 0u);
    g.Write("hello", 5);
    BYTE* q = g.Detach();
    // Must hold before the free below, since room is on the stack.
    EXPECT_NE(q, room);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(q), 5), "hello");
    std::free(q);
}

TEST(FileFind, WildcardsAndEntries)
{
    const std::string dir = TestDir("find");
    for (const char* n : {"a.png", "b.PNG", "c.txt", "noext"})
        WriteRaw(dir + "/" + n, "x");
    ::mkdir((dir + "/sub").c_str(), 0755);

    // FindFile only tells whether there is a match. FindNextFile makes an entry current and
    // returns whether another follows, so the name is read after the call, even when it returned
    // false for the last entry.
    auto find = [](const std::string& pattern, bool paths = false) {
        std::vector<std::string> out;
        CFileFind ff;
        BOOL more = ff.FindFile(pattern.c_str());
        while (more) {
            more = ff.FindNextFile();
            out.emplace_back(paths ? ff.GetFilePath().GetString() : ff.GetFileName().GetString());
        }
        return out;
    };
    // Matching ignores case, and the paths keep the backslash of the pattern.
    EXPECT_EQ(find(dir + "\\*.png", true), (std::vector<std::string>{dir + "\\a.png", dir + "\\b.PNG"}));
    EXPECT_EQ(find(dir + "/?.txt"), (std::vector<std::string>{"c.txt"}));
    // The pattern *.* also matches names without a dot, such as noext and sub.
    EXPECT_EQ(find(dir + "/*.*"), (std::vector<std::string>{".", "..", "a.png", "b.PNG", "c.txt", "noext", "sub"}));
    EXPECT_TRUE(find(dir + "/*.doc").empty());
    EXPECT_TRUE(find(dir + "/fehlt/*.*").empty());

    CFileFind ff;
    ASSERT_TRUE(ff.FindFile((dir + "/*").c_str()));
    int dirs = 0, dots = 0;
    BOOL more = TRUE;
    while (more) {
        more = ff.FindNextFile();
        dirs += ff.IsDirectory() ? 1 : 0;
        dots += ff.IsDots() ? 1 : 0;
        if (ff.GetFileName() == "c.txt") {
            EXPECT_EQ(ff.GetFileTitle(), "c");
            EXPECT_EQ(ff.GetLength(), 1u);
        }
    }
    EXPECT_EQ(dirs, 3); // ".", ".." and "sub"
    EXPECT_EQ(dots, 2);
    ff.Close();
    // After Close there is no current entry, so the name is empty.
    EXPECT_EQ(ff.GetFileName(), "");
}
