/*
 * Checks a text object made of lines: its size, drawing, update and stored form. FitSizeToData
 * sets the height from the number of lines and starts from a width of 500, and Draw measures the
 * text on the device and widens the object where a line needs more. That width is kept in page
 * units, whatever the zoom. UpdateData takes the lines of another text object and fits the size
 * again. The archive keeps the lines and the line height but not the font.
 */
#include "pages/tests/output_bytes.h"
#include "pages/textobject.h"
#include "pages/updatekey.h"

#include "gdi/recorddc.h"

#include <gtest/gtest.h>

#include <memory>

using namespace outtest;

TEST(TextObject, SizeFromLinesAndWidth)
{
    CTextObject t;
    for (const char* s : {"a", "b", "c"})
        t.AddLine(s);
    t.FitSizeToData();
    // Each line takes its height plus 5: three of 25 + 5 make 90, and one of 40 + 5 makes 45.
    EXPECT_EQ(t.GetRect(), CRect(0, 0, 500, -90));
    CTextObject tall(40);
    tall.AddLine("x");
    tall.FitSizeToData();
    EXPECT_EQ(tall.GetRect(), CRect(0, 0, 500, -45));
    EXPECT_EQ(tall.GetFont().lfHeight, 40);
}

TEST(TextObject, LinesAreThirtyApartAndWideLinesWidenInPageUnits)
{
    const CString wide("Eine sehr lange Zeile, die ganz bestimmt breiter als fünfhundert Einheiten ist");
    struct Case {
        // Zoom 1 must come first, because the other cases are compared with the width it yields.
        double zoom;
    } cases[] = {{1.0}, {2.0}, {0.5}};
    int widthAtOne = 0;
    for (const Case& c : cases) {
        CTextObject t;
        t.AddLine("kurz");
        t.AddLine(wide);
        CRecordDC dc;
        t.Draw(&dc, c.zoom, 0);
        const auto texts = dc.GetCalls("TextOut");
        ASSERT_EQ(texts.size(), 2u);
        // The second line lies 30 page units down, scaled by the zoom: -60 at zoom 2 and -15 at
        // 0.5.
        EXPECT_EQ(texts[1].rfind("TextOut(0," + std::to_string(-static_cast<int>(30 * c.zoom)) + ",", 0), 0u);
        EXPECT_GT(t.GetWidth(), 500) << c.zoom;
        EXPECT_FALSE(t.IsMeasurePending());
        EXPECT_EQ(t.GetRect().right, t.GetWidth());
        EXPECT_EQ(t.GetRect().bottom, -60);
        // The stored width does not depend on the zoom it was measured at
        // (up to the rounding of the font at small sizes).
        if (c.zoom == 1.0)
            widthAtOne = t.GetWidth();
        else
            EXPECT_NEAR(t.GetWidth(), widthAtOne, widthAtOne * 0.1) << c.zoom;
        t.AddLine("noch eine");
        // A new line may be wider than the measured ones, so adding it asks for another
        // measurement.
        EXPECT_TRUE(t.IsMeasurePending());
    }

    // Nothing grew: the lines are measured again next time.
    CTextObject narrow;
    narrow.AddLine("x");
    CRecordDC dc;
    narrow.Draw(&dc, 1.0, 0);
    EXPECT_EQ(narrow.GetWidth(), 500);
    EXPECT_TRUE(narrow.IsMeasurePending());
}

TEST(TextObject, UpdateTakesLinesAndRefits)
{
    CUpdateKey key("F", 1);
    CTextObject older, newer;
    older.SetKey(&key);
    older.AddLine("alt");
    older.FitSizeToData();
    CRecordDC dc;
    older.Draw(&dc, 1.0, 0);
    newer.AddLine("neu 1");
    newer.AddLine("neu 2");
    // The newer object has no key and its lines are still taken, so matching the keys is left to
    // the caller.
    older.UpdateData(&newer);
    ASSERT_EQ(older.GetLines().GetCount(), 2);
    EXPECT_EQ(older.GetLines().GetHead(), CString("neu 1"));
    EXPECT_EQ(older.GetRect().bottom, -60);
    EXPECT_TRUE(older.IsMeasurePending());

    COutputObject plain;
    older.UpdateData(&plain); // another class: ignored
    EXPECT_EQ(older.GetLines().GetCount(), 2);
}

TEST(TextObject, ArchiveBytesKeepLinesButNotTheFont)
{
    CTextObject t(40);
    t.AddLine("Zeile 1");
    t.AddLine("Größe");
    t.FitSizeToData();
    LOGFONT lf = t.GetFont();
    // Neither the weight nor the negative height is stored. The loaded object has weight 0 and
    // font height 25, although its line height is still 40.
    lf.lfWeight = 700;
    lf.lfHeight = -40;
    t.SetFont(lf);

    const Bytes expected = B().cls("CTextObject")
                               .rect(0, 0, 500, -90).str("").str("").str("").i32(0).i32(0)
                               .i32(40).u16(2).str("Zeile 1").u8(5).u8('G').u8('r').u8(0xF6).u8(0xDF).u8('e')
                               .i32(500).i32(1)
                               .b;
    EXPECT_EQ(StoreObject(&t), expected);
    std::unique_ptr<CObject> back(LoadObject(expected, RUNTIME_CLASS(COutputObject)));
    auto* r = dynamic_cast<CTextObject*>(back.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetLines().GetTail(), CString("Größe"));
    EXPECT_EQ(r->GetLineHeight(), 40);
    EXPECT_EQ(r->GetFont().lfWeight, 0);
    EXPECT_EQ(r->GetFont().lfHeight, 25);
    EXPECT_EQ(StoreObject(r), expected);

    Bytes huge = expected;
    // Counted from the end: 8 bytes for two integers, 1 + 5 and 1 + 7 for the strings with their
    // length bytes, and 2 for the count. Its low byte becomes 0xFE, so 254 lines are announced
    // where 22 bytes follow.
    huge[huge.size() - 8 - 1 - 7 - 1 - 5 - 2] = 0xFE; // the line count
    EXPECT_EQ(LoadObject(huge), nullptr);
}

TEST(TextObject, EveryDamagedByteLoadsOrIsRefusedCleanly)
{
    CTextObject t;
    t.AddLine("eins");
    t.AddLine("zwei");
    const Bytes good = StoreObject(&t);
    for (size_t i = 0; i < good.size(); ++i)
        for (BYTE v : {BYTE(0x00), BYTE(0xFF), BYTE(0x80), BYTE(good[i] ^ 0x01)}) {
            Bytes bad = good;
            bad[i] = v;
            std::unique_ptr<CObject> obj(LoadObject(bad));
            // An object that loads despite the damage must also be usable, so it is fitted and
            // drawn as well.
            if (auto* text = dynamic_cast<CTextObject*>(obj.get())) {
                text->FitSizeToData();
                CRecordDC dc;
                text->Draw(&dc, 1.0, 0);
            }
        }
}
