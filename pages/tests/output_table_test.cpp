/*
 * Checks the tables that print curves as rows of numbers, in a form with one curve and a form with
 * extra columns. A table takes over the curves it is given, sizes itself from the number of points
 * and the row height, and draws through a recording device whose calls are compared as text. The
 * scale factor is changed by menu commands and shows in the caption. The archive tests compare
 * exact bytes, then damage or cut them and expect either an object or a null pointer. UpdateData
 * exchanges curves between two tables, so each curve keeps exactly one owner.
 */
#include "pages/resulttable.h"
#include "pages/tests/output_bytes.h"
#include "pages/updatekey.h"

#include "curves/wkxy.h"
#include "gdi/recorddc.h"
#include "ui/menu.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <memory>

using namespace outtest;

namespace {

WkXY* Curve(std::initializer_list<std::pair<double, double>> points, const char* name = nullptr)
{
    // The table that receives the curve by SetDiagramm or AddData frees it, so the tests never
    // delete one themselves.
    auto* c = new WkXY(name);
    for (auto [x, y] : points)
        c->put(x, y);
    return c;
}

std::vector<std::string> Texts(const CRecordDC& dc) { return dc.GetCalls("TextOut"); }

} // namespace

TEST(ResultTable, SizeFollowsPointsAndRowHeight)
{
    CResultTable t;
    t.SetPosition(CPoint(0, 0));
    t.SetDiagramm(Curve({{0, 1}, {1, 2}, {2, 3}}));
    t.FitSizeToData();
    // Three points and the header line make 4 rows of 40 + 5 = 45, so the table is 180 high and
    // ends at -100 - 180 = -280. The outer rectangle starts 100 further left and higher.
    EXPECT_EQ(t.GetTableRect(), CRect(100, -100, 600, -280));
    EXPECT_EQ(t.GetRect(), CRect(0, 0, 600, -280));

    // Moving keeps the table's size, 100 right and below the corner.
    CPoint off(300, -295);
    t.Move(off);
    EXPECT_EQ(t.GetRect(), CRect(300, -295, 900, -575));
    EXPECT_EQ(t.GetTableRect(), CRect(400, -395, 900, -575));
    // The rectangle's corner (10, -10) is added to the present place, so left goes from 300 to
    // 310; its size plays no part in that.
    t.SetNewRect(0.0, CRect(10, -10, 20, -20)); // an offset by its corner
    EXPECT_EQ(t.GetRect().left, 310);

    // A negative font height gives a positive row height. The table is refitted at once: 4 rows of
    // 60 + 5 = 65.
    LOGFONT big = AfxOutputFont(-60);
    t.SetFont(big);
    EXPECT_EQ(t.GetRowHeight(), 60);
    EXPECT_EQ(t.GetTableRect().top - t.GetTableRect().bottom, 65 * 4);
}

TEST(ResultTable, DrawsRowsBelowTheHeaderAndNothingWithoutCurve)
{
    CResultTable t;
    CRecordDC dc;
    // Without a curve Draw must return before it touches the device, not even selecting a font.
    t.Draw(&dc, 1.0, 0);
    EXPECT_TRUE(dc.GetCalls().empty());

    t.SetPosition(CPoint(0, 0));
    t.SetDiagramm(Curve({{0, 1}, {1, -2.5}, {2, 3}}));
    t.FitSizeToData();
    t.Draw(&dc, 1.0, 0);
    // Row n lies 45 * n below the header, with x at 20 and y at 220. These places count from the
    // table's corner, because the origin is moved there first.
    const std::vector<std::string> expected = {
        "TextOut(5,0,\"    x-Wert:     y-Wert:\")",
        "TextOut(20,-45,\" 0.000\")", "TextOut(220,-45,\" 1.000\")",
        "TextOut(20,-90,\" 1.000\")", "TextOut(220,-90,\"-2.500\")",
        "TextOut(20,-135,\" 2.000\")", "TextOut(220,-135,\" 3.000\")"};
    EXPECT_EQ(Texts(dc), expected);
    EXPECT_EQ(dc.GetCalls("SetWindowOrg"),
              (std::vector<std::string>{"SetWindowOrg(-100,100)", "SetWindowOrg(0,0)", "SetWindowOrg(0,0)"}));
    EXPECT_EQ(dc.GetCalls("LineTo").size(), 8u); // two outlines
    EXPECT_EQ(dc.GetCalls("SelectFont").front().rfind("SelectFont(40,", 0), 0u);

    // At zoom 2 the font and the places double.
    CRecordDC zoomed;
    // Both the offset and the row step scale: 20 becomes 40 and -45 becomes -90. Entry 1 is the
    // first value, as entry 0 is the header.
    t.Draw(&zoomed, 2.0, 0);
    EXPECT_EQ(Texts(zoomed)[1], "TextOut(40,-90,\" 0.000\")");
    EXPECT_EQ(zoomed.GetCalls("SelectFont").front().rfind("SelectFont(80,", 0), 0u);
}

TEST(ResultTable, ScaleCommandsAndCaption)
{
    CMultiResTable t(CString("Momente"));
    // Commands multiply the present factor: 42043 twice gives 0.01, and 42041 followed by 42044
    // comes back to 1. A factor above 1 is shown after a slash, while 1 and smaller ones follow a
    // star.
    struct Case {
        std::vector<UINT> commands;
        double factor;
        const char* caption;
    } cases[] = {
        {{42041, 42044}, 1.0, "Momente *      1.000"},
        {{42042}, 1000.0, "Momente /   1000.000"},
        {{42043, 42043}, 0.01, "Momente *      0.010"},
        {{42040, 42045}, 0.01, "Momente *      0.010"},
    };
    for (const Case& c : cases) {
        // A new table for each case, since the factor would otherwise carry over from the case
        // before.
        CMultiResTable table(CString("Momente"));
        table.SetDiagramm(Curve({{0, 0}}));
        for (UINT id : c.commands)
            EXPECT_TRUE(table.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
        EXPECT_DOUBLE_EQ(table.GetFactor(), c.factor);
        CRecordDC dc;
        table.Draw(&dc, 1.0, 0);
        const auto texts = Texts(dc);
        ASSERT_FALSE(texts.empty());
        // The caption is drawn last, after the column heads and the values.
        EXPECT_EQ(texts.back(), std::string("TextOut(10,0,\"") + c.caption + "\")");
    }

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    t.InitMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    // The scale commands sit in a submenu at position 1. Destroying the outer menu also destroys
    // it, so it needs no call of its own.
    CMenu* scale = menu.GetSubMenu(1);
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->GetMenuItemCount(), 6u);
    CString text;
    scale->GetMenuString(5, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("/ 1000"));
    EXPECT_EQ(scale->GetMenuItemID(0), 42040u);
    menu.DestroyMenu();
}

TEST(MultiResTable, ColumnsValuesAndWidth)
{
    CMultiResTable t(CString("Lasten"));
    t.SetPosition(CPoint(0, 0));
    // This curve supplies the x values of the rows; its own y values are not printed.
    t.SetDiagramm(Curve({{0, 0}, {1, 0}, {3, 0}}));
    WkXY* q = Curve({{0, 10}, {2, 30}}, "Q");
    WkXY* m = Curve({{0, -1}, {4, 3}}, "M");
    t.AddData(q);
    t.AddData(m);
    t.FitSizeToData();
    // The x column counts too, so two added curves make three columns. GetData(0) is the table's
    // own curve, added ones start at 1, and an index outside that range gives null.
    EXPECT_EQ(t.NumSpalten(), 3);
    EXPECT_EQ(t.GetTableRect().Width(), 810);
    EXPECT_EQ(t.GetRect().bottom, -100 - 45 * 4);
    EXPECT_EQ(t.GetData(1), q);
    EXPECT_EQ(t.GetData(2), m);
    EXPECT_EQ(t.GetData(3), nullptr);
    EXPECT_EQ(t.GetData(-1), nullptr);

    CRecordDC dc;
    t.Draw(&dc, 1.0, 0);
    const auto texts = Texts(dc);
    // Values between points are interpolated. At x = 1, Q is halfway from 10 to 30, which is 20,
    // and M is a quarter of the way from -1 to 3, which is 0.
    const std::vector<std::string> expected = {
        "TextOut(20,0,\"x-Wert:\")", "TextOut(270,0,\"Q\")", "TextOut(520,0,\"M\")",
        "TextOut(20,-45,\" 0.000\")", "TextOut(270,-45,\"10.000\")", "TextOut(520,-45,\"-1.000\")",
        "TextOut(20,-90,\" 1.000\")", "TextOut(270,-90,\"20.000\")", "TextOut(520,-90,\" 0.000\")",
        // x = 3 lies beyond Q: its "no value" prints as zero.
        "TextOut(20,-135,\" 3.000\")", "TextOut(270,-135,\" 0.000\")", "TextOut(520,-135,\" 2.000\")",
        "TextOut(10,0,\"Lasten *      1.000\")"};
    EXPECT_EQ(texts, expected);
}

TEST(ResultTable, ArchiveBytesAndWhatItForgets)
{
    CResultTable t;
    CUpdateKey key("F", 2);
    t.SetKey(&key);
    t.SetPosition(CPoint(0, 0));
    t.SetDiagramm(Curve({{0, 1.5}, {2, -0.25}}));
    t.FitSizeToData();
    t.ShowMaximum(1);
    t.OnCmdMsg(42040, CN_COMMAND, nullptr, nullptr);

    // Two points and the header line make 3 rows, so the bottom is -100 - 3 * 45 = -235. The curve
    // follows as a point count and pairs of doubles; neither its name nor the scale factor is
    // written.
    const Bytes expected = B().cls("CResultTable")
                               .rect(0, 0, 600, -235).str("F - 2").str("F").str("2").i32(0).i32(0)
                               .rect(100, -100, 600, -235).i32(1).i32(40)
                               .i32(2).f64(0).f64(1.5).f64(2).f64(-0.25)
                               .b;
    EXPECT_EQ(StoreObject(&t), expected);

    std::unique_ptr<CObject> back(LoadObject(expected, RUNTIME_CLASS(COutputObject)));
    auto* r = dynamic_cast<CResultTable*>(back.get());
    ASSERT_NE(r, nullptr);
    // What was not stored comes back as a default: the table name, the curve name and a factor of
    // 1, although the command above had changed it.
    EXPECT_EQ(r->GetName(), CString("kein Name definert"));
    EXPECT_EQ(r->GetFactor(), 1.0);
    ASSERT_NE(r->GetCurve(), nullptr);
    EXPECT_STREQ(r->GetCurve()->GetName(), "Werte");
    EXPECT_EQ(r->GetCurve()->Count(), 2);
    EXPECT_EQ(StoreObject(r), expected);
}

TEST(MultiResTable, ArchiveRoundTripAndDamage)
{
    CMultiResTable t(CString("X"));
    t.SetDiagramm(Curve({{0, 0}, {1, 0}}));
    t.AddData(Curve({{0, 5}}, "N"));
    t.AddData(Curve({}, "leer"));
    const Bytes bytes = StoreObject(&t);

    B tail;
    // Two columns: the first with one point (0, 5), the second with none. An empty column is legal
    // and must survive the round trip.
    tail.i32(2).i32(1).f64(0).f64(5).i32(0);
    ASSERT_GE(bytes.size(), tail.b.size());
    EXPECT_TRUE(std::equal(tail.b.begin(), tail.b.end(), bytes.end() - static_cast<long>(tail.b.size())));

    std::unique_ptr<CObject> back(LoadObject(bytes));
    auto* m = dynamic_cast<CMultiResTable*>(back.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NumSpalten(), 3);
    EXPECT_DOUBLE_EQ(m->GetData(1)->ValueAt(0.0), 5.0);
    EXPECT_EQ(m->GetData(2)->Count(), 0);

    // Negative or impossible counts, and bytes cut anywhere, are refused.
    const size_t columnsAt = bytes.size() - tail.b.size();
    // Overwrites four bytes with the value, lowest byte first, as the archive stores integers.
    auto patched = [&](size_t at, int value) {
        Bytes b = bytes;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<BYTE>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
        return b;
    };
    // columnsAt is the number of columns, and four bytes later comes the point count of the first
    // one. A million points would need 16 million bytes, far more than follow, so the count must
    // be refused instead of being used to reserve memory.
    EXPECT_EQ(LoadObject(patched(columnsAt, -1)), nullptr);
    EXPECT_EQ(LoadObject(patched(columnsAt, 0x7FFFFFFF)), nullptr);
    EXPECT_EQ(LoadObject(patched(columnsAt + 4, -5)), nullptr);
    EXPECT_EQ(LoadObject(patched(columnsAt + 4, 1000000)), nullptr);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(LoadObject(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut))), nullptr) << cut;
}

TEST(ResultTable, UpdateExchangesCurvesOnlyWithItsOwnClass)
{
    CMultiResTable older, newer;
    WkXY* oldOwn = Curve({{0, 1}});
    WkXY* oldCol = Curve({{0, 2}});
    WkXY* newOwn = Curve({{0, 3}});
    WkXY* newCol1 = Curve({{0, 4}});
    WkXY* newCol2 = Curve({{0, 5}});
    older.SetDiagramm(oldOwn);
    older.AddData(oldCol);
    newer.SetDiagramm(newOwn);
    newer.AddData(newCol1);
    newer.AddData(newCol2);
    // The curves change places instead of being copied. The old ones go to the newer table and are
    // freed with it, so pointers to them stay valid until then.
    older.UpdateData(&newer);
    EXPECT_EQ(older.GetData(0), newOwn);
    EXPECT_EQ(older.GetData(2), newCol2);
    EXPECT_EQ(newer.GetData(0), oldOwn); // leaves with the newer object
    EXPECT_EQ(newer.NumSpalten(), 2);

    CResultTable single;
    WkXY* singleCurve = Curve({{0, 9}});
    single.SetDiagramm(singleCurve);
    // The classes must match exactly, and the exchange is tried in both directions. A null pointer
    // is ignored as well.
    single.UpdateData(&older); // another class: nothing moves
    older.UpdateData(&single);
    EXPECT_EQ(single.GetCurve(), singleCurve);
    EXPECT_EQ(older.GetData(0), newOwn);
    single.UpdateData(nullptr);

    // Giving a table its own curve again keeps it.
    single.SetDiagramm(singleCurve);
    EXPECT_EQ(single.GetCurve(), singleCurve);
    EXPECT_DOUBLE_EQ(single.GetCurve()->ValueAt(0.0), 9.0);
}

TEST(ResultTable, ExtremeStoredRectanglesStayInRange)
{
    // Both lie within 15 of the largest int, so a plain width of big - low would overflow. Moving,
    // fitting and drawing at zoom 3 must cope with that, and with a huge row height.
    const int big = 0x7FFFFFF0, low = -0x7FFFFFF0;
    const Bytes bytes = B().cls("CMultiResTable")
                            .rect(low, big, big, low).str("").str("").str("").i32(0).i32(0)
                            .rect(big, low, low, big).i32(0).i32(0x7FFFFFFF)
                            .i32(1).f64(1e308).f64(-1e308)
                            .i32(0)
                            .b;
    std::unique_ptr<CObject> back(LoadObject(bytes));
    auto* t = dynamic_cast<CMultiResTable*>(back.get());
    ASSERT_NE(t, nullptr);
    CPoint off(big, low);
    t->Move(off);
    t->FitSizeToData();
    CRect r(low, big, big, low);
    t->Move(r);
    CRecordDC dc;
    t->Draw(&dc, 3.0, 0);
    // Only the order of the sides is checked, as the exact values depend on how they were limited.
    EXPECT_GE(t->GetRect().right, t->GetRect().left);
}

TEST(MultiResTable, EveryDamagedByteLoadsOrIsRefusedCleanly)
{
    CMultiResTable t(CString("X"));
    t.SetDiagramm(Curve({{0, 0}, {1, 2}}));
    t.AddData(Curve({{0, 5}, {2, 1}}, "N"));
    const Bytes good = StoreObject(&t);
    for (size_t i = 0; i < good.size(); ++i)
        for (BYTE v : {BYTE(0x00), BYTE(0xFF), BYTE(0x80), BYTE(good[i] ^ 0x01)}) {
            Bytes bad = good;
            bad[i] = v;
            // LoadObject gives null for refused bytes, and deleting null does nothing. The test
            // passes if no damaged byte crashes or lets an exception out.
            delete LoadObject(bad);
        }
}

// The font dialog's OK sets the row height from the chosen font; Cancel keeps it.
TEST(ResultTable, FontDialogSetsTheRowHeight)
{
    AfxSetHeadless(true);
    CResultTable t;
    const int before = t.GetRowHeight();
    // The answer is queued before the dialog is opened, and the last argument makes it a Cancel.
    // Its 90 differs from the later 70, so a value wrongly taken from it would show.
    AfxScript().FontDialog(-90, nullptr, false);
    t.EditProperties();
    EXPECT_EQ(t.GetRowHeight(), before);
    AfxScript().FontDialog(-70);
    t.EditProperties();
    EXPECT_EQ(t.GetRowHeight(), 70);
    // Both queued answers were used, so the dialog was really opened twice.
    EXPECT_EQ(AfxScript().Pending(), 0);
}
