/*
 * Checks number formatting under a foreign locale, conversion between UTF-8 in memory and
 * Windows-1252 bytes, and the edge cases of substring, search, compare and trim calls.
 */
#include "afx/cstring.h"

#include <clocale>
#include <gtest/gtest.h>

TEST(CStringTest, FormatUsesCLocaleWhateverTheUserLocale)
{
    // A German user locale must not turn the decimal point into a comma.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CString s;
    s.Format("%7.3f / %7.3f", 1.5, -2.25);
    EXPECT_EQ(s, "  1.500 /  -2.250");
    if (old)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(CStringTest, Cp1252RoundTripsGermanText)
{
    const CString s("Länge ÄÖÜäöüß €");
    const std::string ansi = s.ToAnsi();
    EXPECT_EQ(ansi, std::string("L\xE4nge \xC4\xD6\xDC\xE4\xF6\xFC\xDF \x80"));
    EXPECT_EQ(CString::FromAnsi(ansi), s);
}

TEST(CStringTest, UnmappableCharactersBecomeQuestionMarks)
{
    // The literal is split because a following b would be read as another hex digit of \x9E.
    EXPECT_EQ(CString("a\xE2\x88\x9E" "b").ToAnsi(), "a?b"); // infinity sign
}

TEST(CStringTest, SubstringsClampOutOfRangeArguments)
{
    const CString s("C:\\dir\\file.wgv");
    // The last backslash is at index 6, so Left(6) drops it and Mid(7) starts behind it. Without a
    // backslash, -1 + 1 would make Mid return the whole string.
    EXPECT_EQ(s.Left(s.ReverseFind('\\')), "C:\\dir");
    EXPECT_EQ(s.Mid(s.ReverseFind('\\') + 1), "file.wgv");
    EXPECT_EQ(s.Right(3), "wgv");
    EXPECT_EQ(s.Left(-4), "");
    EXPECT_EQ(s.Mid(100, 3), "");
    EXPECT_EQ(s.Right(100), s);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find("dir"), 3);
}

TEST(CStringTest, CompareNoCaseAndTrim)
{
    EXPECT_EQ(CString("Balken").CompareNoCase("BALKEN"), 0);
    EXPECT_NE(CString("Balken").Compare("BALKEN"), 0);
    CString t("  x y \t\n");
    EXPECT_EQ(t.Trim(), "x y");
}
