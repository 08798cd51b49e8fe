// Line reading, number conversion and line writing of DXF text.
#include "dxf/dxfio.h"
#include "dxf/dxfmessage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Hands the text out in small pieces, so that lines cross chunk borders.
CDxfReader::ByteSource pieces(std::string text, std::size_t piece)
{
    // A std::function may be copied with its closure; the shared position keeps every copy at the
    // same place in the text. At the end n is 0, which tells the reader that no more follows.
    auto pos = std::make_shared<std::size_t>(0);
    return [text = std::move(text), piece, pos](char* buf, std::size_t max) -> std::size_t {
        const std::size_t n = std::min({piece, max, text.size() - *pos});
        std::memcpy(buf, text.data() + *pos, n);
        *pos += n;
        return n;
    };
}

std::vector<std::string> allLines(const std::string& text, std::size_t piece)
{
    CDxfReader in(pieces(text, piece));
    std::vector<std::string> lines;
    while (in.Next())
        lines.push_back(in.Line());
    EXPECT_TRUE(in.AtEnd());
    // Asking again after the end must stay false instead of reading on.
    EXPECT_FALSE(in.Next());
    return lines;
}

} // namespace

TEST(DxfReaderLines, WholeLinesOfAnyLengthWithEitherLineEnd)
{
    // Longer than the largest piece, so this line crosses a chunk border at every size; piece 1
    // also parts each CR from its LF. The empty line must be kept, as DXF lines count in pairs of
    // code and value.
    const std::string longValue(100000, 'x');
    const std::string text = "  0\r\nSECTION\n" + longValue + "\r\n\r\nlast";
    for (std::size_t piece : {1u, 3u, 77u, 65536u}) {
        const auto lines = allLines(text, piece);
        ASSERT_EQ(lines.size(), 5u) << "piece " << piece;
        EXPECT_EQ(lines[0], "  0");
        EXPECT_EQ(lines[1], "SECTION");
        EXPECT_EQ(lines[2], longValue);
        EXPECT_EQ(lines[3], "");
        EXPECT_EQ(lines[4], "last");
    }
}

TEST(DxfReaderLines, EmptyInputHasNoLine)
{
    EXPECT_TRUE(allLines("", 10).empty());
    EXPECT_EQ(allLines("\n", 10).size(), 1u);
}

TEST(DxfReaderLines, CodeZeroOnlyRightAligned)
{
    CDxfReader in(pieces("  0\n0\n 0\n  0 \n", 100));
    std::vector<bool> code0;
    while (in.Next())
        code0.push_back(in.IsCode0());
    EXPECT_EQ(code0, (std::vector<bool>{true, false, false, false}));
}

TEST(DxfReaderLines, ReportsOnlyTheFirstMessage)
{
    std::vector<CString> shown;
    // The sink refers to the local list, so the old one is put back before the list goes.
    auto old = DxfSetMessageSink([&](const CString& m) { shown.push_back(m); });
    CDxfReader in(pieces("", 1));
    in.Report("eins");
    in.Report("zwei");
    DxfSetMessageSink(old);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "eins");
    EXPECT_TRUE(in.HasReported());
}

TEST(DxfReaderLines, TextValuesAreWindows1252)
{
    CDxfReader in(pieces("L\xE4nge\n", 100));
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.Text(), "Länge");
}

struct DoubleCase {
    const char* text;
    double value;
};

class DxfNumberDouble : public testing::TestWithParam<DoubleCase> {};

// Reading stops at the first character that does not fit, so "12abc" gives 12 and "1,5" gives 1.
// Unlike with strtod, infinity, NaN and overflow give 0.
TEST_P(DxfNumberDouble, ConvertsLikeTheCLibraryButRangeChecked)
{
    EXPECT_DOUBLE_EQ(DxfToDouble(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, DxfNumberDouble,
                         testing::Values(DoubleCase{"1.5", 1.5}, DoubleCase{"  -0.25", -0.25},
                                         DoubleCase{"+3", 3.0}, DoubleCase{"1e3", 1000.0},
                                         DoubleCase{"12abc", 12.0}, DoubleCase{".5", 0.5},
                                         DoubleCase{"abc", 0.0}, DoubleCase{"", 0.0},
                                         DoubleCase{"1e999", 0.0}, DoubleCase{"-1e999", 0.0},
                                         DoubleCase{"nan", 0.0}, DoubleCase{"inf", 0.0},
                                         DoubleCase{"1,5", 1.0}, DoubleCase{"+-1", 0.0}));

TEST(DxfNumber, IgnoresTheUserLocale)
{
    // With a decimal comma in force strtod would stop at the point and give 2. The call returns
    // null when the locale is not installed; the check then runs under the unchanged one.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(DxfToDouble("2.75"), 2.75);
    if (old)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(DxfNumber, IntegersOutsideInt32AreUnreadable)
{
    EXPECT_EQ(DxfToInt(" 70"), 70);
    EXPECT_EQ(DxfToInt("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(DxfToInt("2147483647"), std::numeric_limits<int>::max());
    EXPECT_EQ(DxfToInt("2147483648"), 0);
    EXPECT_EQ(DxfToInt("99999999999999999999999"), 0);
    EXPECT_EQ(DxfToInt("x1"), 0);
    EXPECT_EQ(DxfToInt("7.9"), 7);
    int v = 5;
    // A failed parse leaves the variable alone, so a caller can preset a default.
    EXPECT_FALSE(DxfParseInt("zz", v));
    EXPECT_EQ(v, 5);
}

TEST(DxfNumber, TruncationSaturates)
{
    EXPECT_EQ(AfxTruncToInt(2.9), 2);
    EXPECT_EQ(AfxTruncToInt(-2.9), -2);
    // A plain cast of these values to int is undefined in C++, so they are clamped to the limits,
    // and NaN becomes 0.
    EXPECT_EQ(AfxTruncToInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(AfxTruncToInt(-1e12), std::numeric_limits<int>::min());
    EXPECT_EQ(AfxTruncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DxfWriterLines, CrLfAndNamesCutAtTheirFirstLineEnd)
{
    CDxfWriter out;
    out.Pair(" 10", 1.5);
    out.Pair(" 20", -0.25);
    out.PairInt(" 70", -3);
    // A line end inside a name would add a line and shift each code and value after it, so the
    // text is cut there: "ab\rcd" leaves "ab".
    out.PairText("  8", CString("0\n"));
    out.PairText(" 1", CString("ab\rcd"));
    out.Text("Maß");
    EXPECT_EQ(out.Bytes(), " 10\r\n1.500000\r\n 20\r\n-0.250000\r\n 70\r\n-3\r\n  8\r\n0\r\n 1\r\nab\r\nMa\xDF\r\n");
}
