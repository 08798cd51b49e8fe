// The page writer: exact characters of tags, headings, paragraphs and cells,
// CR LF line ends, Windows-1252 bytes, and a page replaced only when complete.
#include "report/htmlfile.h"
#include "report/tests/testfiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs one writing step against a fresh file and returns the raw bytes. The file is closed before
// it is read back, so that nothing is left in a buffer.
std::string Written(const std::function<void(CHtmlFile&)>& write)
{
    const auto dir = rt::TestDir("writer");
    const std::string path = (dir / "out.htm").string();
    CHtmlFile f;
    EXPECT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    write(f);
    f.Close();
    return rt::ReadBytes(path);
}

// The name becomes part of the test's name and may therefore hold only letters and digits.
struct WriterCase {
    const char* name;
    std::function<void(CHtmlFile&)> write;
    std::string bytes;
};

std::vector<WriterCase> WriterCases()
{
    // Input text is UTF-8. The euro sign becomes the single byte 0x80, while the check mark U+2713
    // has no Windows-1252 byte and becomes the decimal reference 10003. The literal is split
    // before "be" because a hex escape takes in every hex digit that follows, and b and e are such
    // digits.
    return {
        {"TableStartHasItsAttributesAfterOneBlank",
         [](CHtmlFile& f) { f.StartTag("table", "", "border=\"1\" cellpadding=\"0\" cellspacing=\"0\""); },
         "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">"},
        {"EmptyAttributesLeaveABlankBeforeTheBracket", [](CHtmlFile& f) { f.StartTag("tr", "", ""); }, "<tr >"},
        {"ClassComesBeforeTheAttributes", [](CHtmlFile& f) { f.StartTag("td", "head", "width=1"); },
         "<td class=head width=1>"},
        {"EndTagEndsTheLine", [](CHtmlFile& f) { f.EndTag("tr"); }, "</tr>\r\n"},
        {"EmptyParagraph", [](CHtmlFile& f) { f.WriteParagraph(""); }, "<p ></p>\r\n"},
        {"HeadingsKeepTheirMarkup", [](CHtmlFile& f) { f.WriteH1("<a name=\"1\">System</a>"); },
         "<h1 ><a name=\"1\">System</a></h1>\r\n"},
        {"SecondHeading", [](CHtmlFile& f) { f.WriteH2("Auflager"); }, "<h2 >Auflager</h2>\r\n"},
        {"CellWidthInPoints", [](CHtmlFile& f) { f.WriteCell("  1.500", 150); },
         "<td width = \"150pt\">  1.500</td>\r\n"},
        {"EveryLineFeedIsCrLf", [](CHtmlFile& f) { f.WriteString("a\nb\n"); }, "a\r\nb\r\n"},
        {"UmlautsAndEuroAsWindows1252", [](CHtmlFile& f) { f.WriteString("St\xC3\xA4" "be \xE2\x82\xAC \xC3\x9F"); },
         "St\xE4" "be \x80 \xDF"},
        {"OtherCharactersAsReferences", [](CHtmlFile& f) { f.WriteString("\xE2\x9C\x93 \xCE\xA9"); },
         "&#10003; &#937;"},
    };
}

class HtmlWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(HtmlWriter, WritesExactly) { EXPECT_EQ(Written(GetParam().write), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(Cases, HtmlWriter, ::testing::ValuesIn(WriterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlEscape, EscapesTheFiveMarkupCharacters)
{
    // The ampersand of an entity just produced must not be escaped again: < gives &lt; and not
    // &amp;lt;.
    EXPECT_EQ(HtmlEscape("<b>&\"x\"'"), "&lt;b&gt;&amp;&quot;x&quot;&#39;");
    // Escaping leaves UTF-8 bytes as they are; the change to Windows-1252 belongs to writing.
    EXPECT_EQ(HtmlEscape("Lastf\xC3\xA4lle 1"), "Lastf\xC3\xA4lle 1");
}

TEST(HtmlPage, ReplacesTheOldPageOnlyWhenComplete)
{
    const auto dir = rt::TestDir("page");
    const auto page = dir / "frame_report.htm";
    rt::WriteBytes(page, "old");
    {
        CHtmlFile f;
        ASSERT_TRUE(f.OpenPage(page.string().c_str()));
        EXPECT_EQ(f.GetPagePath(), page.string().c_str());
        f.WriteString("new\n");
        // The read happens while the new page is still open, before Commit, so a reader meanwhile
        // sees the complete old page.
        EXPECT_EQ(rt::ReadBytes(page), "old") << "written beside the page";
        f.Commit();
    }
    EXPECT_EQ(rt::ReadBytes(page), "new\r\n");
    {
        CHtmlFile f;
        ASSERT_TRUE(f.OpenPage(page.string().c_str()));
        f.WriteString("half");
        // Three endings are tried in turn: Commit replaces the page, Abort gives it up explicitly,
        // and the last block simply lets the object go out of scope. Only the first may change the
        // bytes on disk.
        f.Abort();
    }
    EXPECT_EQ(rt::ReadBytes(page), "new\r\n");
    {
        CHtmlFile f;
        ASSERT_TRUE(f.OpenPage(page.string().c_str()));
        f.WriteString("dropped");
    }
    EXPECT_EQ(rt::ReadBytes(page), "new\r\n") << "a page not committed is dropped";
    // After all three endings the folder may hold the page itself and nothing else, so the aborted
    // and the dropped text must have been removed as well.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        (void)e, ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

TEST(HtmlPage, AFolderThatDoesNotExistCannotBeOpened)
{
    const auto dir = rt::TestDir("nofolder");
    CHtmlFile f;
    CFileException fe;
    // The parent folder is missing, so opening has to fail here at the start and report a cause,
    // not later at Commit.
    EXPECT_FALSE(f.OpenPage((dir / "missing" / "a.htm").string().c_str(), &fe));
    EXPECT_NE(fe.m_cause, CFileException::none);
}

} // namespace
