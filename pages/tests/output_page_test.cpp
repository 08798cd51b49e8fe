/*
 * Checks how a page places, picks, archives and draws its output objects. A page puts a new object
 * below its lowest one, with a gap that shrinks as the room runs out, and the tests compare exact
 * rectangles. The archive tests spell out the expected bytes and read them back. Damaged variants
 * go through LoadTwoPages, where a LayoutKeeper takes the layouts, because pages share a layout
 * without owning it. Positions further down the page are more negative, so a bottom is a smaller
 * number than its top. An object given to AddObject is the page's until RemoveObject hands it
 * back.
 */
#include "pages/footer.h"
#include "pages/header.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagelayout.h"
#include "pages/tests/output_bytes.h"
#include "pages/updatekey.h"

#include "gdi/recorddc.h"
#include "ui/docview.h"

#include <set>

#include <gtest/gtest.h>

#include <memory>

using namespace outtest;

namespace {

// An output object of the given height, made at (0, 0) as producers make them.
COutputObject* MakeObject(int height, int width = 100)
{
    // The caller owns the object until a page takes it, so tests that only ask about an object
    // hold it in a unique_ptr.
    auto* obj = new COutputObject;
    CRect r(0, 0, width, -height);
    obj->Move(r);
    return obj;
}

// Gives the stored fields of an object without a key: its rectangle, three empty key strings and
// two zero integers. The class tag is left to the caller, because it differs between the first
// stored object of a class and later ones.
Bytes PlainObjectFields(const CRect& r)
{
    return B().rect(r.left, r.top, r.right, r.bottom).str("").str("").str("").i32(0).i32(0).b;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

} // namespace

TEST(PageLayout, UprightAndLandscapeSizes)
{
    // Turning the page swaps width and height, but the margins stay on their sides: the left one
    // is 200 either way.
    CPageLayout up(4, TRUE), wide(4, FALSE), empty;
    EXPECT_EQ(up.GetWidth(), 2000);
    EXPECT_EQ(up.GetHeight(), 2870);
    EXPECT_EQ(wide.GetWidth(), 2870);
    EXPECT_EQ(wide.GetHeight(), 2000);
    for (const CPageLayout* l : {&up, &wide}) {
        EXPECT_EQ(l->GetLeftMargin(), 200);
        EXPECT_EQ(l->GetTopMargin(), 100);
        EXPECT_EQ(l->GetRightMargin(), 50);
        EXPECT_EQ(l->GetBottomMargin(), 100);
    }
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_FALSE(up.Properties());
}

TEST(PageLayout, HeaderAndFooterDefaults)
{
    CHeader h(3);
    CFooter f;
    // The heights follow from the rectangles: the header runs from -5 to -150, which gives 145,
    // and the footer from -2500 to -2650, which gives 150.
    EXPECT_EQ(h.GetHeight(), 145);
    EXPECT_EQ(h.GetPageNr(), 3);
    EXPECT_EQ(CHeader().GetPageNr(), 0);
    EXPECT_EQ(f.GetHeight(), 150);
    EXPECT_EQ(f.GetRect(), CRect(5, -2500, 1745, -2650));
    EXPECT_FALSE(f.GetText().IsEmpty());
}

TEST(Page, FirstObjectsGoBelowTheHeaderWithGaps)
{
    CPageLayout layout(4, TRUE);
    CPage page(1, &layout);
    COutputObject* first = MakeObject(100);
    page.AddObject(first);
    // The object started at (0, 0), so its new corner is the offset itself. The top of -295 lies
    // 50 below the 245 that IsSpaceLeft counts for the header on an empty page.
    EXPECT_EQ(first->GetRect(), CRect(300, -295, 400, -395));
    COutputObject* second = MakeObject(100);
    page.AddObject(second);
    // With plenty of room the gap is the full 150: -395 - 150 = -545.
    EXPECT_EQ(second->GetRect(), CRect(300, -545, 400, -645));
    page.AddObject(nullptr); // ignored
    EXPECT_EQ(page.GetObjects().GetCount(), 2);
}

// With one object of height 100 on the page (lowest bottom -395), the room
// left after an object of height h is 2870 - 100 - h - 395 - 150.
TEST(Page, GapShrinksWithTheRoomLeft)
{
    // The gap is the room left, held between 50 and 150. A height of 2174 leaves 2225 - 2174 = 51
    // and gets 51, while 2200 leaves only 25 and still gets 50.
    struct Case {
        int height;
        bool fits;
        int top; // after placing
    } cases[] = {
        {2075, true, -395 - 150}, // room 150
        {2076, true, -395 - 149}, // room 149: the gap is the room
        {2125, true, -395 - 100},
        {2174, true, -395 - 51},
        {2175, true, -395 - 50}, // room 50: at least 50
        {2200, true, -395 - 50},
        {2225, true, -395 - 50}, // room 0: still fits
        {2226, false, -395 - 50}, // room -1
    };
    for (const Case& c : cases) {
        CPageLayout layout(4, TRUE);
        CPage page(1, &layout);
        page.AddObject(MakeObject(100));
        COutputObject* obj = MakeObject(c.height);
        EXPECT_EQ(page.IsSpaceLeft(obj), c.fits ? TRUE : FALSE) << c.height;
        // AddObject places the object even where IsSpaceLeft said no, so a caller that must keep
        // within the page has to ask first.
        page.AddObject(obj);
        EXPECT_EQ(obj->GetRect().top, c.top) << c.height;
        EXPECT_EQ(obj->GetRect().left, 300) << c.height;
    }
}

TEST(Page, PositionedObjectsStayWhereTheyAre)
{
    CPageLayout layout(4, TRUE);
    CPage page(1, &layout);
    auto* placed = new COutputObject;
    CRect r(50, -1000, 150, -1100);
    placed->Move(r);
    page.AddObject(placed);
    EXPECT_EQ(placed->GetRect(), r);
    auto* below = new COutputObject;
    CRect r2(500, -1200, 600, -1300);
    below->Move(r2);
    // The top of -1200 is already below the lowest bottom of -1100, so the object keeps its place.
    page.AddObject(below);
    EXPECT_EQ(below->GetRect(), r2);
    // Above the lowest object: placed again below it.
    auto* above = new COutputObject;
    CRect r3(500, -200, 600, -300);
    above->Move(r3);
    // The lowest bottom is now -1300, so the offset is 300 to the right and 1300 + 150 = 1450
    // down. That takes (500, -200) to (800, -1650).
    page.AddObject(above);
    // The move is an offset: objects are expected to start at (0, 0).
    EXPECT_EQ(above->GetRect(), CRect(800, -1650, 900, -1750));
}

TEST(Page, IsSpaceLeftOnAnEmptyPageCountsHeaderAndFooter)
{
    CPageLayout layout(4, TRUE);
    CPage page(1, &layout);
    // 2870 - 100 - h - 245 - 150 >= 0
    std::unique_ptr<COutputObject> fits(MakeObject(2375)), tooTall(MakeObject(2376));
    // A height of 2375 leaves exactly 0, which still fits, and one unit more leaves -1. The 245
    // equals the header height of 145 plus the top margin of 100.
    EXPECT_TRUE(page.IsSpaceLeft(fits.get()));
    EXPECT_FALSE(page.IsSpaceLeft(tooTall.get()));
}

TEST(Page, PickRemoveAndMembership)
{
    CPageLayout layout(4, TRUE);
    CPage page(7, &layout);
    EXPECT_EQ(page.PickObject(0, 0), nullptr);
    // The result tells whether there were objects to go through: FALSE on the empty page, TRUE
    // once two are there.
    EXPECT_FALSE(page.DeleteAllGrips());
    auto* a = new COutputObject;
    auto* b = new COutputObject;
    CRect ra(0, -300, 500, -800), rb(100, -400, 200, -900);
    a->Move(ra);
    b->Move(rb);
    page.AddObject(a);
    page.AddObject(b);
    ASSERT_EQ(a->GetRect(), ra);
    // AddObject moved b down, since its top of -400 lies above the bottom of a at -800. Moving it
    // back by hand makes the overlap that the picks below need.
    b->Move(rb); // overlapping a
    EXPECT_EQ(page.PickObject(150, -500), a); // both cover it: the earlier one
    EXPECT_EQ(page.PickObject(150, -850, 0), b);
    EXPECT_EQ(page.PickObject(600, -500), nullptr);
    EXPECT_TRUE(page.IsObjectOnPage(b));
    EXPECT_FALSE(page.IsObjectOnPage(nullptr));
    EXPECT_TRUE(page.DeleteAllGrips());
    EXPECT_EQ(page.GetPageNr(), 7);
    EXPECT_TRUE(page.IsPageNr(7));
    EXPECT_FALSE(page.IsPageNr(6));
    EXPECT_EQ(page.GetPageSize(), CSize(2000, 2870));

    // Removal by point chooses like PickObject, so where both objects cover the point it is a that
    // leaves and b that stays.
    EXPECT_TRUE(page.RemoveObject(150, -500));
    EXPECT_FALSE(page.IsObjectOnPage(a));
    EXPECT_FALSE(page.RemoveObject(a));
    EXPECT_FALSE(page.RemoveObject(nullptr));
    delete a; // removed objects are the caller's
}

TEST(Page, ArchiveWritesASharedLayoutOnceAndReadsItBackShared)
{
    CPageLayout layout(4, TRUE);
    auto one = std::make_unique<CPage>(1, &layout);
    auto two = std::make_unique<CPage>(2, &layout);
    one->AddObject(MakeObject(100));
    one->AddObject(MakeObject(200));
    CUpdateKey key("F", 3);
    // The page shows its objects as const, so the cast is needed to give the stored one a key.
    const_cast<COutputObject*>(static_cast<const COutputObject*>(one->GetObjects().GetTail()))->SetKey(&key);

    // Both pages must go through the same archive, since an index only has a meaning within one.
    const Bytes bytes = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(one.get()) << static_cast<const CObject*>(two.get()); });

    // Indexes: CPage 1, page 2, CPageLayout 3, layout 4, CHeader 5, header 6,
    // CFooter 7, footer 8, COutputObject 9, objects 10 and 11; then page 12,
    // its header 13 and footer 14.
    const std::string text = "Halcor Software";
    B e;
    e.cls("CPage").cls("CPageLayout").i32(2000).i32(2870).i32(200).i32(100).i32(50).i32(100);
    e.cls("CHeader").i32(1).i32(-5).i32(5).i32(1745).i32(-150);
    e.cls("CFooter").str(text).i32(-2500).i32(5).i32(1745).i32(-2650);
    // The page number comes first, then the object count as a 16-bit word, then the objects.
    e.i32(1).u16(2).cls("COutputObject");
    Append(e.b, PlainObjectFields(CRect(300, -295, 400, -395)));
    // 0x8009 means another object of class 9, so the class name is not repeated. The key is stored
    // whole and again in its two parts.
    e.u16(0x8009).rect(300, -545, 400, -745).str("F - 3").str("F").str("3").i32(0).i32(0);
    // 0x8001 starts a new CPage, and 0x0004 names the layout already stored. The second page
    // therefore refers to the same layout instead of carrying a copy.
    e.u16(0x8001).u16(0x0004);
    e.u16(0x8005).i32(2).i32(-5).i32(5).i32(1745).i32(-150);
    e.u16(0x8007).str(text).i32(-2500).i32(5).i32(1745).i32(-2650);
    e.i32(2).u16(0);
    EXPECT_EQ(bytes, e.b);

    CObject* a = nullptr;
    CObject* b = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> a >> b; });
    std::unique_ptr<CPage> p1(dynamic_cast<CPage*>(a)), p2(dynamic_cast<CPage*>(b));
    ASSERT_TRUE(p1 && p2);
    ASSERT_NE(p1->GetLayout(), nullptr);
    EXPECT_EQ(p1->GetLayout(), p2->GetLayout());
    // The pages do not free their layout, so the test takes it over; a single owner is enough
    // because both pages point to the same one.
    std::unique_ptr<CPageLayout> loadedLayout(p1->GetLayout());
    EXPECT_EQ(p1->GetLayout()->GetHeight(), 2870);
    EXPECT_EQ(p1->GetPageNr(), 1);
    EXPECT_EQ(p2->GetHeader()->GetPageNr(), 2);
    EXPECT_EQ(p1->GetFooter()->GetText(), CString(text.c_str()));
    ASSERT_EQ(p1->GetObjects().GetCount(), 2);
    auto* second = static_cast<COutputObject*>(p1->GetObjects().GetTail());
    EXPECT_EQ(second->GetKey(), CString("F - 3"));
    EXPECT_EQ(second->GetRect(), CRect(300, -545, 400, -745));
    // Storing the loaded pages must give the same bytes, which shows that reading lost nothing
    // that is written.
    EXPECT_EQ(Store([&](CArchive& ar) { ar << static_cast<const CObject*>(p1.get()) << static_cast<const CObject*>(p2.get()); }), bytes);
}

namespace {

// Keeps the layouts that pages read, as a document does.
class LayoutKeeper : public CDocument, public CPageLayoutKeeper {
public:
    ~LayoutKeeper() override
    {
        for (CPageLayout* l : layouts)
            delete l;
    }
    // A set holds a layout once even if it is handed over repeatedly, so the destructor deletes it
    // once.
    void KeepLayout(CPageLayout* l) override { layouts.insert(l); }
    std::set<CPageLayout*> layouts;
};

// Reads two pages; true when both came back.
bool LoadTwoPages(const Bytes& bytes, LayoutKeeper& keeper)
{
    try {
        CObject* a = nullptr;
        CObject* b = nullptr;
        Load(bytes, [&](CArchive& ar) {
            // Layouts reach the keeper through the archive's document, so this must be set before
            // the first page is read.
            ar.m_pDocument = &keeper;
            a = ar.ReadObject(RUNTIME_CLASS(CPage));
            // If reading the second page throws, the guard frees the first one. Once both are read
            // it lets go, because the code after Load deletes them.
            std::unique_ptr<CObject> guard(a);
            b = ar.ReadObject(RUNTIME_CLASS(CPage));
            guard.release();
        });
        delete a;
        if (b != a) // the first page named again (a page list refuses that)
            delete b;
        return a && b && a != b;
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and freed with Delete. Another kind of exception
        // is not caught here and so fails the test.
        e->Delete();
        return false;
    }
}

} // namespace

TEST(Page, DamagedOrSharedOwnershipIsRefused)
{
    B pageOne;
    pageOne.cls("CPage").cls("CPageLayout").i32(2000).i32(2870).i32(200).i32(100).i32(50).i32(100);
    pageOne.cls("CHeader").i32(1).i32(-5).i32(5).i32(1745).i32(-150);
    pageOne.cls("CFooter").str("x").i32(-2500).i32(5).i32(1745).i32(-2650);
    pageOne.i32(1).u16(1).cls("COutputObject");
    Append(pageOne.b, PlainObjectFields(CRect(300, -295, 400, -395)));
    // Indexes as in the shared-layout test; the object is 10.

    auto withSecond = [&](const Bytes& tail) {
        // Adds the tag of a second CPage after the good first page, so each tail begins with the
        // layout reference.
        Bytes b = pageOne.b;
        Append(b, B().u16(0x8001).b);
        Append(b, tail);
        return b;
    };
    const Bytes footer2 = B().u16(0x8007).str("y").i32(-2500).i32(5).i32(1745).i32(-2650).b;
    const Bytes header2 = B().u16(0x8005).i32(2).i32(-5).i32(5).i32(1745).i32(-150).b;
    // In the tails 4 names the layout, 6 the first page's header, 8 its footer and 10 its object.
    // The layout alone may be named twice, since a page owns the other parts and two owners would
    // each free them. In the count case 0xFFFF says that a 32-bit count follows.
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"a proper second page", withSecond([&] { Bytes t = B().u16(4).b; Append(t, header2); Append(t, footer2); Append(t, B().i32(2).u16(0).b); return t; }()), true},
        {"a second page without a layout", withSecond([&] { Bytes t = B().u16(0).b; Append(t, header2); Append(t, footer2); Append(t, B().i32(2).u16(0).b); return t; }()), false},
        {"the first page's header again", withSecond([&] { Bytes t = B().u16(4).u16(6).b; Append(t, footer2); Append(t, B().i32(2).u16(0).b); return t; }()), false},
        {"the first page's footer again", withSecond([&] { Bytes t = B().u16(4).b; Append(t, header2); Append(t, B().u16(8).i32(2).u16(0).b); return t; }()), false},
        {"the first page's object again", withSecond([&] { Bytes t = B().u16(4).b; Append(t, header2); Append(t, footer2); Append(t, B().i32(2).u16(1).u16(10).b); return t; }()), false},
        {"a header where the layout belongs", withSecond([&] { Bytes t = B().u16(6).b; return t; }()), false},
        {"a layout where an object belongs", withSecond([&] { Bytes t = B().u16(4).b; Append(t, header2); Append(t, footer2); Append(t, B().i32(2).u16(1).u16(4).b); return t; }()), false},
        {"a negative-looking count", withSecond([&] { Bytes t = B().u16(4).b; Append(t, header2); Append(t, footer2); Append(t, B().i32(2).u16(0xFFFF).i32(-1).b); return t; }()), false},
        {"cut short", withSecond(B().u16(4).b), false},
    };
    for (const Case& c : cases) {
        LayoutKeeper keeper;
        EXPECT_EQ(LoadTwoPages(c.bytes, keeper), c.ok) << c.what;
        // The first page has handed over its layout before the second one is read, and naming
        // index 4 again adds no new entry.
        EXPECT_EQ(keeper.layouts.size(), 1u) << c.what; // kept even when the load fails
    }
}

TEST(Page, DrawsLayoutHeaderFooterAndObjects)
{
    CPageLayout layout(4, TRUE);
    CPage page(3, &layout);
    CRecordDC dc;
    EXPECT_FALSE(page.Draw(&dc, 1.0, 0)); // no objects
    const auto lines = dc.GetCalls("LineTo");
    const auto moves = dc.GetCalls("MoveTo");
    const auto origins = dc.GetCalls("SetWindowOrg");
    const auto texts = dc.GetCalls("TextOut");
    // Shadow (2 lines) and margin frame (4) of the layout, header rule (1),
    // footer rule (1) and emblem (22).
    EXPECT_EQ(lines.size(), 30u);
    ASSERT_GE(moves.size(), 4u);
    // The shadow starts 5 beyond the page width of 2000. The frame follows the margins, with its
    // right side at 2000 - 50 = 1950 and its bottom at 2870 - 100 = 2770.
    EXPECT_EQ(moves[0], "MoveTo(2005,-5)");
    EXPECT_EQ(moves[1], "MoveTo(200,-100)");
    EXPECT_EQ(lines[2], "LineTo(1950,-100)");
    EXPECT_EQ(lines[4], "LineTo(200,-2770)");
    EXPECT_EQ(moves[2], "MoveTo(5,-150)");
    EXPECT_EQ(moves[3], "MoveTo(5,-2500)");
    // The origin is moved to the margin corner for the header and the footer, then set back to
    // zero. Objects carry page coordinates and would otherwise be drawn 200 to the right and 100
    // down.
    EXPECT_EQ(origins, (std::vector<std::string>{"SetWindowOrg(-200,100)", "SetWindowOrg(-200,100)",
                                                 "SetWindowOrg(0,0)"}));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "TextOut(875,-40,\"Seite   3\")");
    // rfind with a start of 0 tests for a prefix, so the place is checked and the text stays open.
    EXPECT_EQ(texts[1].rfind("TextOut(305,-2530,", 0), 0u);
    EXPECT_EQ(texts[3].rfind("TextOut(305,-2590,", 0), 0u);
    // The shadow's pen is given back.
    EXPECT_EQ(dc.GetCalls("SelectPen").size(), 2u);

    // Printing: no shadow, the origin reset instead; objects drawn at mode 0.
    page.AddObject(MakeObject(100));
    CRecordDC printer;
    printer.SetPrinting(TRUE);
    EXPECT_TRUE(page.Draw(&printer, 0.5, 1));
    EXPECT_EQ(printer.GetCalls("SetWindowOrg").front(), "SetWindowOrg(0,0)");
    // At zoom 0.5 the shift of (-200, 100) halves as well.
    EXPECT_EQ(printer.GetCalls("SetWindowOrg")[1], "SetWindowOrg(-100,50)");
    EXPECT_EQ(printer.GetCalls("MoveTo").front(), "MoveTo(100,-50)");
    // 300 * 0.5 is 150, and -295 * 0.5 = -147.5 loses its fraction and becomes -147.
    EXPECT_EQ(printer.GetCalls("MoveTo").back(), "MoveTo(150,-147)"); // the object at (300, -295)
}

TEST(Page, EveryDamagedByteLoadsOrIsRefusedCleanly)
{
    CPageLayout layout(4, TRUE);
    CPage one(1, &layout), two(2, &layout);
    one.AddObject(MakeObject(100));
    one.AddObject(MakeObject(200));
    two.AddObject(MakeObject(50));
    const Bytes good = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&one) << static_cast<const CObject*>(&two); });
    int refused = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // Flipping the lowest bit always changes the byte, while the three fixed values may happen
        // to equal the good one.
        for (BYTE v : {BYTE(0x00), BYTE(0xFF), BYTE(0x80), BYTE(good[i] ^ 0x01)}) {
            Bytes bad = good;
            bad[i] = v;
            LayoutKeeper keeper;
            refused += LoadTwoPages(bad, keeper) ? 0 : 1;
        }
    }
    // A damaged byte may still give two readable pages, so the test asks only that some are
    // refused. Its main demand is that no input crashes or throws something LoadTwoPages does not
    // catch.
    EXPECT_GT(refused, 0);
}
