/*
 * Checks drawing sheets and their title blocks without printing: a layout draws on a recording
 * context, Collect turns the recorded calls into lines, rectangles and texts, each with the pen or
 * font in force, and these are compared in drawing order. Expected positions are written from the
 * sheet's width W and height H; a point b above the bottom edge has y = b - H, since y is 0 at the
 * top and falls downwards. The printing flag must be set before drawing to get the full sheet, and
 * the recorded calls are cleared after the set-up. Other tests cover object placement, storage,
 * settings and the property pages.
 */
#include "pages/outputobject.h"
#include "pages/plan.h"
#include "pages/planmorlan.h"
#include "pages/tests/output_bytes.h"

#include "gdi/recorddc.h"
#include "reg/registrykey.h"
#include "ui/script.h"
#include "ui/dialog.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace outtest;

namespace {

// Sets what a host would: the scale factor and the title-block texts.
class FilledLayout : public CPlanLayout {
public:
    // The subclass opens protected members to the tests: the factor and texts can be set, and
    // PrintBox and PrintRahmen become callable.
    FilledLayout(double w, double h) : CPlanLayout(w, h) {}
    void SetFactor(double f) { m_dMasstabFaktor = f; }
    void Fill()
    {
        m_strMasstab = "1:50";
        m_strTitel = "Decke über EG";
        m_strBlattNr = "7";
        m_strProjekt = "Halle 3";
        m_strProjektText = "Neubau einer Lagerhalle mit Büroanbau";
        m_strDatum = "19.12.2026";
    }
    using CPlanLayout::PrintBox;
    using CPlanLayout::PrintRahmen;
};

class FilledMorlan : public CPlanLayoutMorlan {
public:
    FilledMorlan(double w, double h) : CPlanLayoutMorlan(w, h) {}
    // The revision list exists once the layout is built, so a line can be added at any time before
    // drawing. Lines are printed in the order added.
    void AddRevision(const char* s) { m_pRevisions->AddTail(CString(s)); }
    void Fill()
    {
        m_strMasstab = "1:50";
        m_strTitel = "Decke über EG";
        m_strBlattNr = "7";
        m_strProjekt = "Halle 3";
        m_strProjektText = "Neubau einer Lagerhalle mit Büroanbau";
        m_strDatum = "19.12.2026";
        m_strBetonGuete = "C25/30";
        m_strStahlSorte = "B500B";
    }
};

// The height is given as a positive number and turned into a negative bottom, as y falls
// downwards: 100 gives the rectangle (0, 0, 100, -100). The new object belongs to the caller until
// it is added to a page.
COutputObject* MakeObject(int height, int width = 100)
{
    auto* obj = new COutputObject;
    CRect r(0, 0, width, -height);
    obj->Move(r);
    return obj;
}

// The lines drawn, each as "pen x1,y1 x2,y2" with the pen as "s<style>w<width>".
struct Drawn {
    // Each list keeps the drawing order of its own kind; the order between a line and a text is
    // lost, so tests that need it look at the raw calls.
    std::vector<std::string> lines;
    std::vector<std::string> texts; // "font|x,y|text"
    std::vector<std::string> rects;
};

// Replays the recorded calls as a small state machine: pen, font and current position are carried
// along, and each drawing call is written down with the state it met. Calls of other kinds,
// DrawText among them, are passed over.
Drawn Collect(const std::vector<std::string>& calls)
{
    Drawn d;
    // Until the first selection is recorded, pen and font are called "stock", which shows that the
    // drawing code used what the context already had.
    std::string pen = "stock", font = "stock";
    long long cx = 0, cy = 0;
    for (const std::string& c : calls) {
        long long a = 0, b = 0, e = 0, f = 0;
        if (c.rfind("SelectPen(", 0) == 0) {
            long long st = 0, w = 0;
            // Style and width name the pen and the colour is left out: a solid pen 4 wide becomes
            // "s0w4".
            std::sscanf(c.c_str(), "SelectPen(%lld,%lld", &st, &w);
            pen = "s" + std::to_string(st) + "w" + std::to_string(w);
        } else if (c.rfind("SelectFont(", 0) == 0) {
            // The height alone names the font; the other recorded values are checked separately
            // through GetCalls.
            std::sscanf(c.c_str(), "SelectFont(%lld", &a);
            font = std::to_string(a);
        } else if (std::sscanf(c.c_str(), "MoveTo(%lld,%lld)", &a, &b) == 2) {
            cx = a;
            cy = b;
        } else if (std::sscanf(c.c_str(), "LineTo(%lld,%lld)", &a, &b) == 2) {
            // Written before the position moves on, so a LineTo after another LineTo starts where
            // the last one ended and a chain of strokes comes out as joined lines.
            d.lines.push_back(pen + " " + std::to_string(cx) + "," + std::to_string(cy) + " " + std::to_string(a) +
                              "," + std::to_string(b));
            cx = a;
            cy = b;
        } else if (std::sscanf(c.c_str(), "Rectangle(%lld,%lld,%lld,%lld)", &a, &b, &e, &f) == 4) {
            d.rects.push_back(pen + " " + std::to_string(a) + "," + std::to_string(b) + " " + std::to_string(e) + "," +
                              std::to_string(f));
        } else if (c.rfind("TextOut(", 0) == 0) {
            // Cuts at the first quote and drops the closing quote and bracket. In TextOut(1,2,"7")
            // the quote is at 12 and the length 16, so 16 - 12 - 3 = 1 character remains. An empty
            // text gives length 0.
            const size_t q = c.find('"');
            std::sscanf(c.c_str(), "TextOut(%lld,%lld", &a, &b);
            d.texts.push_back(font + "|" + std::to_string(a) + "," + std::to_string(b) + "|" +
                              c.substr(q + 1, c.size() - q - 3));
        }
    }
    return d;
}

// Must write a line exactly as Collect does, since the two are compared as strings.
std::string L(const char* pen, long long x1, long long y1, long long x2, long long y2)
{
    return std::string(pen) + " " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
           std::to_string(y2);
}

// Clamps to what is there: a start past the end gives an empty list and a large count gives the
// rest, so a drawing with too few lines fails the comparison instead of reading past the vector.
std::vector<std::string> Slice(const std::vector<std::string>& v, size_t from, size_t n)
{
    if (from >= v.size())
        return {};
    return std::vector<std::string>(v.begin() + from, v.begin() + std::min(v.size(), from + n));
}

// Prints a layout on a recording context as the print loop does.
std::vector<std::string> Print(CPlanLayout& layout)
{
    // Mode and printing flag are set before the calls are cleared, so the record begins with what
    // Draw itself does. The factor 3.0 is deliberately not 1: the expected positions are plain
    // sheet units, so a factor that took effect in print would show at once.
    CRecordDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetPrinting(TRUE);
    dc.ClearCalls();
    EXPECT_TRUE(layout.Draw(&dc, 3.0, 0));
    return dc.GetCalls();
}

// Pens in Collect's spelling: style 0 is solid, style 3 is dash-dot, and the number after w is the
// width.
constexpr const char* P4 = "s0w4";
constexpr const char* P3 = "s0w3";
constexpr const char* P1 = "s0w1";
constexpr const char* D1 = "s3w1";

// One sheet size with its expected drawing. Where rects is empty, the frame's wide margin of 250
// lies along the top; where an outline is expected, it lies along the left side.
struct SheetCase {
    const char* name;
    // In metres, as the layout's constructor takes them; the lines below are in units of 0.1 mm.
    double w, h;
    std::vector<std::string> rects;  // the sheet outline
    // The last entry is the solid mark. It sits 1485 above the bottom at the left edge, or, with
    // the wide margin on top, 1485 from the right at the upper edge: on the strip 4200 wide that
    // is x = 4200 - 1485 = 2715.
    std::vector<std::string> frame;  // frame and marks, in drawing order
    // For the sizes listed this is 1850 left of the right edge, as 4200 - 1850 = 2350 on A3. The
    // square sheet differs: its block begins at the frame's left line, 100, and so is 150 wider.
    int x0;                          // the title block's left edge
};

// Frame lines worked out by hand from the sheet sizes.
const SheetCase kSheets[] = {
    {"A3Landscape", 0.42, 0.297, {L(P4, 1, 1, 4200, -2970)},
     {L(P4, 250, -2870, 4100, -2870), L(P4, 250, -100, 4100, -100), L(P4, 250, -100, 250, -2870),
      L(P4, 4100, -100, 4100, -2870), L(D1, 2350, -90, 2350, -10), L(D1, 2350, -2880, 2350, -2960),
      L(P4, 10, -1485, 90, -1485)},
     2350},
    {"A4Landscape", 0.297, 0.21, {},
     {L(P4, 100, -2000, 2870, -2000), L(P4, 100, -250, 2870, -250), L(P4, 100, -250, 100, -2000),
      L(P4, 2870, -250, 2870, -2000), L(P4, 1485, -10, 1485, -90)},
     1120},
    {"A4Upright", 0.21, 0.297, {L(P4, 1, 1, 2100, -2970)},
     {L(P4, 250, -2870, 2000, -2870), L(P4, 250, -100, 2000, -100), L(P4, 250, -100, 250, -2870),
      L(P4, 2000, -100, 2000, -2870), L(P4, 10, -1485, 90, -1485)},
     250},
    {"Square2100", 0.21, 0.21, {},
     {L(P4, 100, -2000, 2000, -2000), L(P4, 100, -250, 2000, -250), L(P4, 100, -250, 100, -2000),
      L(P4, 2000, -250, 2000, -2000), L(P4, 615, -10, 615, -90)},
     100},
    {"A1Landscape", 0.841, 0.594, {L(P4, 1, 1, 8410, -5940)},
     {L(P4, 250, -5840, 8310, -5840), L(P4, 250, -100, 8310, -100), L(P4, 250, -100, 250, -5840),
      L(P4, 8310, -100, 8310, -5840), L(D1, 6560, -90, 6560, -10), L(D1, 6560, -5850, 6560, -5930),
      L(D1, 240, -2970, 160, -2970), L(D1, 8400, -2970, 8320, -2970), L(P4, 10, -4455, 90, -4455)},
     6560},
    {"Strip4200x2000", 0.42, 0.2, {},
     {L(P4, 100, -1900, 4100, -1900), L(P4, 100, -250, 4100, -250), L(P4, 100, -250, 100, -1900),
      L(P4, 4100, -250, 4100, -1900), L(D1, 1230, -240, 1230, -160), L(D1, 1230, -1910, 1230, -1990),
      L(P4, 2715, -10, 2715, -90)},
     2350},
};

// The one test body below runs once for each entry of kSheets.
class PlanSheets : public ::testing::TestWithParam<SheetCase> {};

} // namespace

TEST(PlanLayout, SizesInPageUnitsTruncatedAndMarginsZero)
{
    // 0.57 has no exact binary form, so times 10000 it falls just short of 5700 and truncation
    // gives 5699, where rounding would give 5700.
    CPlanLayout big(1.0, 0.75), odd(0.57, 0.42);
    EXPECT_EQ(big.GetBreite(), 10000);
    EXPECT_EQ(big.GetHoehe(), 7500);
    EXPECT_EQ(big.GetWidth(), 10000);
    EXPECT_EQ(big.GetHeight(), 7500);
    EXPECT_EQ(odd.GetBreite(), 5699);
    EXPECT_EQ(odd.GetWidth(), 5699);
    EXPECT_EQ(odd.GetHoehe(), 4200);
    for (const CPlanLayout* l : {&big, &odd}) {
        EXPECT_EQ(l->GetLeftMargin(), 0);
        EXPECT_EQ(l->GetTopMargin(), 0);
        EXPECT_EQ(l->GetRightMargin(), 0);
        EXPECT_EQ(l->GetBottomMargin(), 0);
        // The layout reports the runtime class of its base, which is also the class name that goes
        // into a stored document.
        EXPECT_EQ(l->GetRuntimeClass(), RUNTIME_CLASS(CPageLayout));
        EXPECT_EQ(l->GetTitel(), CString());
        EXPECT_EQ(l->GetProjektText(), CString());
    }
    // The plain layout has no property pages to show and says so with false; the customer's layout
    // returns true.
    EXPECT_FALSE(big.Properties());
}

TEST(PlanLayout, ScaleTextIsTheTruncatedDenominatorAndEmptyWithoutAFactor)
{
    FilledLayout l(0.42, 0.297);
    // A new layout draws at 1 : 100 instead of dividing by an unset factor.
    EXPECT_EQ(l.GetMasstabFaktor(), 100.0);
    EXPECT_EQ(l.GetMasstabText(), CString("100"));
    // The text is 10000 divided by the factor, cut to a whole number: 30 gives 333, and 20000
    // gives 0.5 and so "0". Zero, negative and not-a-number factors give an empty text, and so
    // does 1e-9, whose quotient of 1e13 does not fit a 32-bit int.
    const struct {
        double factor;
        const char* text;
    } cases[] = {{100, "100"}, {30, "333"}, {40, "250"}, {10000, "1"}, {20000, "0"}, {0, ""}, {-40, ""}, {1e-9, ""}, {std::nan(""), ""}};
    for (const auto& c : cases) {
        l.SetFactor(c.factor);
        EXPECT_EQ(l.GetMasstabText(), CString(c.text)) << c.factor;
    }
}

TEST(Plan, TakesEveryObjectAtTheSamePlaceAsSheetOne)
{
    // The sheet is used without a document. It refers to the layout given, so the layout is
    // declared first and outlives it.
    CPlanLayout layout(0.42, 0.297);
    CPlan plan(&layout);
    EXPECT_EQ(plan.GetPageNr(), 1);
    EXPECT_EQ(plan.GetHeader(), nullptr);
    EXPECT_EQ(plan.GetFooter(), nullptr);
    EXPECT_EQ(plan.GetLayout(), &layout);
    EXPECT_EQ(plan.GetRuntimeClass(), RUNTIME_CLASS(CPage));
    plan.AddObject(MakeObject(100));
    plan.AddObject(MakeObject(100));
    // A null object is ignored: the count stays at 2.
    plan.AddObject(nullptr);
    ASSERT_EQ(plan.GetObjects().GetCount(), 2);
    // Both objects get the same rectangle, lying on top of each other, where an ordinary page
    // would have to look for free space.
    for (POSITION pos = plan.GetObjects().GetHeadPosition(); pos;)
        EXPECT_EQ(static_cast<COutputObject*>(plan.GetObjects().GetNext(pos))->GetRect(), CRect(100, -50, 200, -150));
    // This one is just asked about and not added, so the test keeps ownership. Even 1000000 units,
    // 100 m, count as fitting.
    std::unique_ptr<COutputObject> huge(MakeObject(1000000));
    EXPECT_TRUE(plan.IsSpaceLeft(huge.get()));
    EXPECT_TRUE(plan.IsSpaceLeft(nullptr));

    // On a layout with margins the corner goes 100 right and 50 below them.
    CPageLayout paged(4, TRUE);
    // The object lands at 300, -150, so the layout's margins are 200 on the left and 100 at the
    // top, with the sheet's own 100 and 50 added.
    CPlan sheet(&paged);
    sheet.AddObject(MakeObject(10));
    EXPECT_EQ(static_cast<COutputObject*>(sheet.GetObjects().GetHead())->GetRect(), CRect(300, -150, 400, -160));
}

TEST_P(PlanSheets, FrameMarksAndTitleBlockEdge)
{
    const SheetCase& c = GetParam();
    // The texts are left unset, since lines alone are compared here.
    FilledLayout layout(c.w, c.h);
    const auto calls = Print(layout);
    ASSERT_FALSE(calls.empty());
    // The origin is reset before anything is drawn, so positions do not depend on what the context
    // was used for before.
    EXPECT_EQ(calls.front(), "SetWindowOrg(0,0)");
    const Drawn d = Collect(calls);
    const int W = layout.GetBreite(), H = layout.GetHoehe();
    ASSERT_GE(d.lines.size(), c.frame.size());
    // Order counts as well as position: the frame and its marks must come first, because the title
    // block is found by skipping exactly that many lines.
    EXPECT_EQ(Slice(d.lines, 0, c.frame.size()), c.frame);
    EXPECT_EQ(d.rects, c.rects);

    // The title block: its first lines start at x0, the revision columns sit
    // 80 right of it, and the parts measured from the right edge do not move.
    const std::vector<std::string> block = Slice(d.lines, c.frame.size(), 100);
    // The block's 22 rules are followed by the 22 strokes of the emblem. Asking Slice for 100
    // returns everything that is left, so one line too many fails as well.
    ASSERT_EQ(block.size(), 22u + 22u);
    // On A3 the upper edge is at 650 - 2970 = -2320 and runs from 2350 to 4100, the right line of
    // the frame.
    EXPECT_EQ(block[0], L(P4, c.x0, 650 - H, W - 100, 650 - H));
    EXPECT_EQ(block[1], L(P4, c.x0, 100 - H, c.x0, 650 - H));
    EXPECT_EQ(block[2], L(P3, c.x0, 460 - H, W - 100, 460 - H));
    // From here some rules start at a distance from W and not from x0: a wider block grows at its
    // left part while the right part keeps its columns.
    EXPECT_EQ(block[3], L(P3, W - 1310, 280 - H, W - 100, 280 - H));
    EXPECT_EQ(block[6], L(P3, W - 250, 460 - H, W - 250, 145 - H));
    const std::vector<std::string> rows = {
        L(P1, c.x0, 280 - H, W - 890, 280 - H), L(P1, c.x0, 325 - H, W - 890, 325 - H),
        L(P1, c.x0, 370 - H, W - 890, 370 - H), L(P1, c.x0, 415 - H, W - 890, 415 - H),
        L(P1, c.x0, 190 - H, W - 1310, 190 - H), L(P1, c.x0, 235 - H, W - 1310, 235 - H),
        L(P1, c.x0, 145 - H, W - 100, 145 - H), L(P1, W - 890, 590 - H, W - 100, 590 - H),
        L(P1, c.x0 + 80, 460 - H, c.x0 + 80, 100 - H)};
    // The nine thin rules follow the seven thicker ones, at indexes 7 to 15.
    EXPECT_EQ(Slice(block, 7, rows.size()), rows);
    // The last rule before the emblem begins.
    EXPECT_EQ(block[21], L(P1, W - 495, 650 - H, W - 495, 590 - H));
}

// The case name becomes part of the test's name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, PlanSheets, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<SheetCase>& i) { return std::string(i.param.name); });

TEST(PlanLayout, EmblemIsAClosedFigureOfTwentyTwoStrokesInItsBox)
{
    FilledLayout layout(0.42, 0.297);
    const Drawn d = Collect(Print(layout));
    const int H = 2970, x0 = 2350;
    ASSERT_GE(d.lines.size(), 22u);
    // The emblem is drawn last, after the rules, so it is picked from the end of the list.
    const std::vector<std::string> emblem(d.lines.end() - 22, d.lines.end());
    long long first[2] = {0, 0}, last[2] = {0, 0};
    for (size_t i = 0; i < emblem.size(); ++i) {
        long long x1, y1, x2, y2;
        // Seven characters and the terminator, matching the %7s below.
        char pen[8];
        ASSERT_EQ(std::sscanf(emblem[i].c_str(), "%7s %lld,%lld %lld,%lld", pen, &x1, &y1, &x2, &y2), 5);
        EXPECT_STREQ(pen, P1);
        // Both ends of each stroke must lie in a box 200 wide and 100 high. With x0 = 2350 that is
        // x from 2430 to 2630 and y from -2470 to -2370.
        for (long long x : {x1, x2}) {
            EXPECT_GE(x, x0 + 80);
            EXPECT_LE(x, x0 + 280);
        }
        for (long long y : {y1, y2}) {
            EXPECT_GE(y, 500 - H);
            EXPECT_LE(y, 600 - H);
        }
        if (i == 0) {
            first[0] = x1;
            first[1] = y1;
        }
        last[0] = x2;
        last[1] = y2;
    }
    // The outline starts at the upper left corner of the box, and the last stroke has to come back
    // to exactly that point.
    EXPECT_EQ(first[0], x0 + 80);
    EXPECT_EQ(first[1], 600 - H);
    EXPECT_EQ(last[0], first[0]);
    EXPECT_EQ(last[1], first[1]);
}

TEST(PlanLayout, TitleBlockTextsFontsAndRestoredObjects)
{
    FilledLayout layout(0.42, 0.297);
    layout.Fill();
    CRecordDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetPrinting(TRUE);
    // The context gets a pen and text colour that differ from the defaults, so it can be told
    // afterwards whether they were put back or left alone.
    CPen mine(PS_SOLID, 2, RGB(0, 0, 255));
    dc.SelectObject(&mine);
    dc.SetTextColor(RGB(0, 0, 255));
    // Remembered before drawing, to compare the font object itself and not just its description.
    CFont* const ownFont = dc.GetCurrentFont();
    dc.ClearCalls();
    layout.Draw(&dc, 1.0, 0);
    const auto calls = dc.GetCalls();
    const Drawn d = Collect(calls);
    const int W = 4200, H = 2970;
    // Takes the height b above the bottom edge and builds the string Collect makes: on A3, 620
    // becomes y = 620 - 2970 = -2350.
    auto at = [&](const char* font, int x, int b, const char* text) {
        return std::string(font) + "|" + std::to_string(x) + "," + std::to_string(b - H) + "|" + text;
    };
    // The first three are the owner's lines, written even when no settings give them a text. The
    // fixed captions follow, and the layout's own values come last.
    const std::vector<std::string> expected = {
        at("35", W - 1530, 620, ""), at("35", W - 1530, 570, ""), at("35", W - 1530, 520, ""),
        at("32", 2360, 140, "Zust."), at("32", 2450, 140, "Änderung "), at("32", W - 1500, 140, "Datum"),
        at("32", W - 1385, 140, "Name"), at("32", W - 1300, 410, "Bearb."), at("32", W - 1300, 365, "Gepr."),
        at("32", W - 1300, 320, "Norm"), at("32", W - 1190, 455, "Datum"), at("32", W - 1030, 455, "Name"),
        at("32", W - 1300, 140, "Urspr."), at("32", W - 850, 630, "Maßstab: "),
        at("32", W - 470, 630, "(Gewicht)"), at("32", W - 240, 270, "Blatt"), at("32", W - 860, 140, "Ers. für:"),
        at("32", W - 475, 140, "Ers. durch:"), at("32", W - 700, 630, "1:50"), at("32", W - 240, 230, "7"),
        at("80", W - 850, 395, "Decke über EG"), at("80", W - 850, 235, "Halle 3")};
    EXPECT_EQ(d.texts, expected);

    // Fonts with only the height set, in the order 35, 32, 80.
    const auto fonts = dc.GetCalls("SelectFont");
    // Three fonts of its own and a fourth selection that returns the context's font.
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(Slice(fonts, 0, 3), (std::vector<std::string>{"SelectFont(35,0,0,\"\")", "SelectFont(32,0,0,\"\")",
                                                             "SelectFont(80,0,0,\"\")"}));
    EXPECT_EQ(dc.GetCurrentFont(), ownFont);
    // The project text wraps in a rectangle whose top lies above its bottom.
    EXPECT_EQ(dc.GetCalls("DrawText"),
              std::vector<std::string>{"DrawText(2900,-2700,3300,-2815,16,\"Neubau einer Lagerhalle mit Büroanbau\")"});
    // The context's own pen comes back, its text colour stays.
    LOGPEN lp{};
    // Width 2 and blue identify the pen selected above. The null check comes first because the
    // next line uses the pointer.
    ASSERT_NE(dc.GetCurrentPen(), nullptr);
    dc.GetCurrentPen()->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));
    // The block is written in whatever text colour, alignment and background mode the context has;
    // a caller wanting others must set them before drawing.
    EXPECT_TRUE(dc.GetCalls("SetTextColor").empty());
    EXPECT_TRUE(dc.GetCalls("SetTextAlign").empty());
    EXPECT_TRUE(dc.GetCalls("SetBkMode").empty());
}

TEST(PlanLayout, OnScreenTheFrameAndTheBlockAreaAtTheFactor)
{
    CPlanLayout layout(0.42, 0.297);
    CRecordDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    // An origin other than 0, 0 is set on purpose, to show that Draw resets it on the screen too.
    dc.SetWindowOrg(30, 40);
    dc.ClearCalls();
    // Without the printing flag the sheet is reduced to two rectangles, and here the factor
    // counts: the frame's right edge 4100 becomes 2050, the block's left edge 2350 becomes 1175.
    // The frame's left edge is 100 here, not the 250 of the print.
    EXPECT_TRUE(layout.Draw(&dc, 0.5, 0));
    EXPECT_EQ(dc.GetCalls(), (std::vector<std::string>{"SetWindowOrg(0,0)", "Rectangle(50,-50,2050,-1435)",
                                                       "Rectangle(1175,-585,2050,-1435)"}));
}

TEST(PlanLayout, OwnerLinesComeFromTheSettings)
{
    // Set up before the settings are written, so that its destructor removes them even when an
    // assertion leaves the test early. Left behind, they would change the texts that other tests
    // expect to be empty.
    struct Cleanup {
        ~Cleanup() { RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Plankopf"); }
    } cleanup;
    {
        // The key object goes out of scope before a layout is built, so the layouts meet finished
        // settings.
        CRegistryKey key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Plankopf", true);
        key.SetValue("Zeile1", "Ingenieurbüro Halcor");
        key.SetValue("Zeile2", "Tragwerksplanung");
        key.SetValue("Zeile3", "Hauptstraße 1, Ulm");
        key.SetValue("Kopfzeile", "HALCOR");
        key.SetValue("Kennung", "H");
    }
    FilledLayout plain(0.42, 0.297);
    const Drawn d = Collect(Print(plain));
    ASSERT_GE(d.texts.size(), 3u);
    // The same three places that hold empty texts without settings, starting at x = 4200 - 1530 =
    // 2670.
    EXPECT_EQ(Slice(d.texts, 0, 3), (std::vector<std::string>{"35|2670,-2350|Ingenieurbüro Halcor",
                                                               "35|2670,-2400|Tragwerksplanung",
                                                               "35|2670,-2450|Hauptstraße 1, Ulm"}));
    FilledMorlan customer(0.42, 0.297);
    const Drawn m = Collect(Print(customer));
    ASSERT_GE(m.texts.size(), 4u);
    // The customer's block shows the same three lines at other places and puts Kopfzeile above
    // them, 80 high.
    EXPECT_EQ(Slice(m.texts, 0, 4),
              (std::vector<std::string>{"80|2500,-2310|HALCOR", "35|2500,-2420|Ingenieurbüro Halcor",
                                        "35|2500,-2460|Tragwerksplanung", "35|2500,-2530|Hauptstraße 1, Ulm"}));
    // Kennung is the last text written, at 280 above the bottom: 280 - 2970 = -2690.
    EXPECT_EQ(m.texts.back(), "50|2400,-2690|H");
}

TEST(PlanLayoutMorlan, BlockLinesWithTheContextsPen)
{
    FilledMorlan layout(0.42, 0.297);
    CRecordDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetPrinting(TRUE);
    dc.ClearCalls();
    // PrintBox is called directly, without the frame. No pen is selected in it, so the lines carry
    // the name "stock" and follow whatever pen the caller chose.
    layout.PrintBox(&dc);
    const auto calls = dc.GetCalls();
    EXPECT_TRUE(dc.GetCalls("SelectPen").empty());
    const int W = 4200, H = 2970;
    std::vector<std::string> want;
    // Builds the expected lines in the order in which they must be drawn, with heights given above
    // the bottom edge.
    auto add = [&](int x1, int b1, int x2, int b2) { want.push_back(L("stock", x1, b1 - H, x2, b2 - H)); };
    add(W - 1850, 100, W - 1850, 2100);
    // The revision table: rows 75 apart from 1750 upwards, with three columns reaching up to the
    // block's top at 2100.
    for (int b : {1750, 1825, 1900, 1975, 2050})
        add(W - 1850, b, W - 100, b);
    for (int a : {1700, 1500, 1400})
        add(W - a, 1750, W - a, 2100);
    // These rows stop at W - 975, where the upright line added further down separates them from
    // the notes on the right.
    for (int b : {1450, 1525, 1600, 1675})
        add(W - 1850, b, W - 975, b);
    for (int b : {1375, 1300, 700, 350, 200})
        add(W - 1850, b, W - 100, b);
    add(W - 975, 700, W - 975, 1750);
    // The columns of the lowest row, 150 high, which holds the captions and values such as sheet
    // number and date.
    for (int a : {1700, 1450, 1300, 1050, 850, 550, 350})
        add(W - a, 200, W - a, 350);
    const Drawn d = Collect(calls);
    EXPECT_EQ(d.lines, want);
    // The block spans 2350 to 4100 and reaches up to y = -870.
    EXPECT_EQ(d.lines.front(), "stock 2350,-2870 2350,-870");
}

TEST(PlanLayoutMorlan, OnAnA4LandscapeSheetTheBlockReachesThePapersTop)
{
    // The sheet is 2100 high and so is the block, so its top is at 2100 - 2100 = 0, above the
    // frame's upper line at -250.
    FilledMorlan layout(0.297, 0.21);
    const Drawn d = Collect(Print(layout));
    // After the frame (5 lines) the block's left edge, drawn with the
    // context's own pen that the frame selected back.
    ASSERT_GT(d.lines.size(), 5u);
    // Its left edge is at 2970 - 1850 = 1120. The name is "s0w0" and not "stock" because putting
    // the pen back was itself recorded.
    EXPECT_EQ(d.lines[5], "s0w0 1120,-2000 1120,0");
}

TEST(PlanLayoutMorlan, RevisionLinesFontsAndBlackTextAtTheEnd)
{
    // Once without revisions and once with two, to show that they add texts at one place in the
    // order and leave the others where they are.
    for (int revisions : {0, 2}) {
        FilledMorlan layout(0.42, 0.297);
        layout.Fill();
        if (revisions) {
            layout.AddRevision("a  Bewehrung Pos. 4 geändert");
            layout.AddRevision("b  Öffnung ergänzt");
        }
        CRecordDC dc;
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetPrinting(TRUE);
        // Blue at the start, so that black at the end must have been set by the block.
        dc.SetTextColor(RGB(0, 0, 255));
        CFont mine;
        // A font object of the test's own, whose address is compared after drawing.
        mine.CreatePointFont(100, "Liberation Sans");
        dc.SelectObject(&mine);
        dc.ClearCalls();
        layout.PrintBox(&dc);
        const auto calls = dc.GetCalls();
        const Drawn d = Collect(calls);
        const int W = 4200, H = 2970;
        auto at = [&](const char* font, int x, int b, const char* text) {
            return std::string(font) + "|" + std::to_string(x) + "," + std::to_string(b - H) + "|" + text;
        };
        // The heading, empty without settings, comes before the revisions.
        std::vector<std::string> want = {at("80", W - 1700, 660, "")};
        if (revisions) {
            // Revision lines climb from the bottom up in steps of 75, the row height of the table:
            // 1805 lies in the row from 1750 to 1825, 1880 in the next.
            want.push_back(at("35", W - 1350, 1805, "a  Bewehrung Pos. 4 geändert"));
            want.push_back(at("35", W - 1350, 1880, "b  Öffnung ergänzt"));
        }
        const std::vector<std::string> rest = {
            at("35", W - 1700, 550, ""), at("35", W - 1700, 510, ""), at("35", W - 1700, 440, ""),
            at("35", W - 950, 1720, "Biegerollendurchmesser nach DIN 1045."),
            at("35", W - 950, 1682, "Biegemaße sind Außenmaße."),
            at("35", W - 950, 1632, "Bei Stützen Bügelschlösser versetzen."),
            at("35", W - 950, 1594, "Bewehrungsabnahmen rechtzeitig anmelden."),
            at("35", W - 950, 1544, "Alle Maße am Bau prüfen,bei Unstimmigkeiten unser"),
            at("35", W - 950, 1506, "Ing. Büro verständigen."),
            at("35", W - 950, 1456, "Nichttragende Innenwände erst nach dem Ausschalen"),
            at("35", W - 950, 1418, "der Decke einziehen."), at("35", W - 1840, 340, "Bearbeitet"),
            at("35", W - 1660, 340, "S:"), at("35", W - 1660, 280, "M:"), at("35", W - 1420, 340, "Geprüft"),
            at("35", W - 1260, 340, "Stat. Geprüft"), at("35", W - 1020, 340, "Datum"),
            at("35", W - 830, 340, "Maßstab"), at("35", W - 530, 340, "Auftrags-Nr."),
            at("35", W - 330, 340, "Zeichnungs-Nr."), at("35", W - 1800, 1280, "Bauvorhaben:"),
            at("35", W - 950, 1280, "Bauteil:"), at("35", W - 1800, 1340, "BFT:"),
            at("35", W - 950, 1340, "Bodenpressung:"), at("35", W - 1800, 1420, "Holzklasse:"),
            at("35", W - 1800, 1490, "Mauerwerk:"), at("35", W - 1800, 1570, "Stahlsorte:"),
            at("35", W - 1580, 1570, "B500B"), at("35", W - 1800, 1640, "Betondeckung:"),
            at("35", W - 1800, 1720, "Betongüte: "), at("35", W - 1580, 1720, "C25/30"),
            at("50", W - 340, 280, "7"), at("50", W - 520, 280, "Halle 3"), at("50", W - 840, 280, "1:50"),
            at("50", W - 1040, 280, "19.12.2026"), at("50", W - 1800, 280, "")};
        // Everything after the revisions is the same in both runs. The list ends with the empty
        // Kennung.
        want.insert(want.end(), rest.begin(), rest.end());
        EXPECT_EQ(d.texts, want) << revisions;

        EXPECT_EQ(dc.GetCalls("DrawText"),
                  (std::vector<std::string>{"DrawText(2400,-1770,3200,-2220,16,\"Neubau einer Lagerhalle mit Büroanbau\")",
                                            "DrawText(3250,-1770,3950,-2220,16,\"Decke über EG\")"}));
        // Fonts 80, 35, 50, then the context's own again.
        const auto fonts = dc.GetCalls("SelectFont");
        ASSERT_EQ(fonts.size(), 4u);
        EXPECT_EQ(Slice(fonts, 0, 3), (std::vector<std::string>{"SelectFont(80,0,0,\"\")", "SelectFont(35,0,0,\"\")",
                                                                 "SelectFont(50,0,0,\"\")"}));
        EXPECT_EQ(dc.GetCurrentFont(), &mine);
        // The sheet number in light red, everything after it black, and black left behind.
        auto pos = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) - calls.begin(); };
        const auto red = pos("SetTextColor(#ff6464)"), black = pos("SetTextColor(#000000)"),
                   number = pos("TextOut(3860,-2690,\"7\")");
        ASSERT_LT(black, static_cast<long>(calls.size()));
        EXPECT_LT(red, number);
        // Black follows directly after the sheet number, so red colours that one text. With
        // exactly two colour changes, nothing later can be coloured differently.
        EXPECT_EQ(black, number + 1);
        EXPECT_EQ(dc.GetCalls("SetTextColor").size(), 2u);
        // Unlike pen and font, the text colour is not put back: a caller that draws on afterwards
        // has to set its own.
        EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    }
}

TEST(PlanLayoutMorlan, FontsAreSwissTrueTypeWithoutFace)
{
    // A context that keeps the description of every font selected.
    struct FontDC : CRecordDC {
        // The recorded call carries just part of a font's description, so the full LOGFONT is
        // copied here at each selection.
        std::vector<LOGFONT> seen;
        using CRecordDC::SelectObject;
        // Overriding one overload would hide the others of that name, which is why the using line
        // above brings them back.
        CFont* SelectObject(CFont* f) override
        {
            LOGFONT lf{};
            if (f && f->GetLogFont(&lf))
                seen.push_back(lf);
            // Passed on, so that the selection takes effect and the caller receives the previous
            // font, which it needs to put back at the end.
            return CRecordDC::SelectObject(f);
        }
    } dc;
    dc.SetPrinting(TRUE);
    FilledMorlan layout(0.42, 0.297);
    layout.PrintBox(&dc);
    // The fourth is the context's font returning; the loop below therefore looks at the first
    // three.
    ASSERT_EQ(dc.seen.size(), 4u);
    const int heights[3] = {80, 35, 50};
    for (int i = 0; i < 3; ++i) {
        const LOGFONT& lf = dc.seen[i];
        EXPECT_EQ(lf.lfHeight, heights[i]);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfWeight, 0);
        EXPECT_EQ(lf.lfItalic, 0);
        EXPECT_EQ(lf.lfUnderline, 0);
        EXPECT_EQ(lf.lfStrikeOut, 0);
        EXPECT_EQ(lf.lfCharSet, 0);
        // With no face name, precision and family decide which font is chosen, so a change in them
        // could alter the look of the whole title block.
        EXPECT_EQ(lf.lfOutPrecision, 4);
        EXPECT_EQ(lf.lfClipPrecision, 16);
        EXPECT_EQ(lf.lfQuality, 0);
        EXPECT_EQ(lf.lfPitchAndFamily, 32);
        EXPECT_STREQ(lf.lfFaceName, "");
    }
}

TEST(PlanLayoutMorlan, PropertiesShowsBothPagesAndTakesNothingOver)
{
    AfxSetHeadless(true);
    // OK and Cancel are expected to leave the layout in exactly the same state.
    for (UINT close : {IDOK, IDCANCEL}) {
        // Emptied in each round, because the captions recorded there are counted and must amount
        // to one.
        AfxScript().Clear();
        FilledMorlan layout(0.42, 0.297);
        layout.Fill();
        UINT a3 = 0, upright = 0;
        CString date;
        std::vector<CString> captions;
        // The steps are queued before Properties() is called, which works through them while the
        // sheet is open.
        AfxScript()
            .Dialog(0)
            .Click(IDC_SIZE_A3)
            .Click(IDC_SIZE_HOCH)
            .Page(1)
            .Text(IDC_TITEL_DATUM, "1.1.2027")
            .Text(IDC_TITEL_PROJEKT, "Halle 4")
            .Text(IDC_TITEL_PLANTITEL, "Dach")
            .Do([&](CWnd* w) {
                // The controls are read before the closing click, as the pages exist just while
                // the sheet is open.
                auto* sheet = static_cast<CPropertySheet*>(w);
                for (int i = 0; i < sheet->GetPageCount(); ++i)
                    captions.push_back(sheet->GetPage(i)->GetCaption());
                a3 = sheet->GetPage(0)->IsDlgButtonChecked(IDC_SIZE_A3);
                upright = sheet->GetPage(0)->IsDlgButtonChecked(IDC_SIZE_HOCH);
                sheet->GetPage(1)->GetDlgItemText(IDC_TITEL_DATUM, date);
            })
            .Click(close);
        // True is returned after Cancel too, so it tells that a sheet was shown, not that
        // something was accepted.
        EXPECT_TRUE(layout.Properties());
        EXPECT_EQ(captions, (std::vector<CString>{"Blattgröße", "Plankopf"}));
        EXPECT_EQ(a3, 1u);
        EXPECT_EQ(upright, 1u);
        EXPECT_EQ(date, CString("1.1.2027"));
        ASSERT_EQ(AfxScript().dialogCaptions.size(), 1u);
        // The sheet itself has no caption; the two page captions are checked separately.
        EXPECT_EQ(AfxScript().dialogCaptions[0], CString());
        EXPECT_EQ(layout.GetBreite(), 4200);
        EXPECT_EQ(layout.GetHoehe(), 2970);
        // The values set by Fill() remain, although other texts were typed into the fields.
        EXPECT_EQ(layout.GetTitel(), CString("Decke über EG"));
        EXPECT_EQ(layout.GetProjekt(), CString("Halle 3"));
        EXPECT_EQ(layout.GetDatum(), CString("19.12.2026"));
    }
    AfxScript().Clear();
}

TEST(PlanLayoutMorlan, StoredAsAPlainPageAndLayout)
{
    FilledMorlan layout(0.42, 0.297);
    // Texts and a revision are filled in, so that any of them reaching the stored bytes would
    // shift what follows.
    layout.Fill();
    layout.AddRevision("a  neu");
    CPlan plan(&layout);
    plan.AddObject(MakeObject(100));
    const Bytes bytes = StoreObject(&plan);
    B e;
    // After the two class names come width, height and the four margins, which are zero on a
    // drawing sheet, and nothing that tells it from an ordinary page.
    e.cls("CPage").cls("CPageLayout").i32(4200).i32(2970).i32(0).i32(0).i32(0).i32(0);
    // Header and footer are null and stored as a zero word each; page number 1 and the object
    // count 1 follow.
    e.u16(0).u16(0).i32(1).u16(1).cls("COutputObject");
    // Just the beginning is compared, up to the object's class name. The length check keeps the
    // range below within the stored bytes.
    ASSERT_GE(bytes.size(), e.b.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(e.b.size())), e.b);

    std::unique_ptr<CObject> loaded(LoadObject(bytes));
    auto* page = dynamic_cast<CPage*>(loaded.get());
    ASSERT_NE(page, nullptr);
    // The layout read with the page is held separately, for the test to delete.
    std::unique_ptr<CPageLayout> keep(page->GetLayout());
    EXPECT_EQ(page->GetRuntimeClass(), RUNTIME_CLASS(CPage));
    // A stored sheet does not come back as one: what is loaded is a plain page with a plain
    // layout, and the title block is gone.
    EXPECT_EQ(dynamic_cast<CPlan*>(page), nullptr);
    ASSERT_NE(page->GetLayout(), nullptr);
    EXPECT_EQ(dynamic_cast<CPlanLayout*>(page->GetLayout()), nullptr);
    EXPECT_EQ(page->GetLayout()->GetWidth(), 4200);
    EXPECT_EQ(page->GetLayout()->GetHeight(), 2970);
    EXPECT_EQ(page->GetLayout()->GetLeftMargin(), 0);
    EXPECT_EQ(page->GetLayout()->GetBottomMargin(), 0);
    EXPECT_EQ(page->GetPageNr(), 1);
    EXPECT_EQ(page->GetHeader(), nullptr);
    EXPECT_EQ(page->GetFooter(), nullptr);
    ASSERT_EQ(page->GetObjects().GetCount(), 1);
    // The object keeps the place the sheet gave it, 100 right and 50 down.
    EXPECT_EQ(static_cast<COutputObject*>(page->GetObjects().GetHead())->GetRect(), CRect(100, -50, 200, -150));

    // The plain page places and draws as any page: a paged layout frame, no title block.
    CRecordDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetPrinting(TRUE);
    dc.ClearCalls();
    page->Draw(&dc, 1.0, 0);
    EXPECT_TRUE(dc.GetCalls("TextOut").empty());
    // The first line runs along the upper edge over the full width of 4200, with no frame set in
    // by 250 or 100.
    EXPECT_EQ(Slice(dc.GetCalls(), 0, 3), (std::vector<std::string>{"SetWindowOrg(0,0)", "MoveTo(0,0)", "LineTo(4200,0)"}));
}

TEST(PlanLayoutMorlan, TitlePageIsCreatableTheSizePageHasNoClassOfItsOwn)
{
    CRuntimeClass* cls = RUNTIME_CLASS(CPageTitelDlg);
    EXPECT_STREQ(cls->m_lpszClassName, "CPageTitelDlg");
    // Creating it by its runtime class works for the title page because it declares one of its
    // own.
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(dynamic_cast<CPageTitelDlg*>(made.get()), nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
    CPageSizePage size;
    // The size page reports its base class, so code that looks at the runtime class cannot tell it
    // from any other property page.
    EXPECT_EQ(size.GetRuntimeClass(), RUNTIME_CLASS(CPropertyPage));
    EXPECT_EQ(size.m_nIDTemplate, IDD_PAGE_SIZE);
    EXPECT_EQ(static_cast<CPageTitelDlg*>(made.get())->m_nIDTemplate, IDD_PAGE_TITEL);
    // The templates as given: size, caption and the controls in tab order.
    const DialogTemplate* t = AfxFindDialog(IDD_PAGE_SIZE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, CString("Blattgröße"));
    EXPECT_EQ(t->rc, CRect(0, 0, 175, 119));
    std::vector<UINT> ids;
    for (const DialogItemTemplate& i : t->items)
        ids.push_back(i.id);
    // Five size buttons, a static, two orientation buttons and another static. Statics share one
    // id, cast because it is a signed constant.
    EXPECT_EQ(ids, (std::vector<UINT>{1014, 1015, 1016, 1017, 1018, static_cast<UINT>(IDC_STATIC), 1019, 1020,
                                      static_cast<UINT>(IDC_STATIC)}));
    // The group style at items 0 and 6 separates the size buttons from the orientation buttons, so
    // that choosing an orientation does not clear the chosen size.
    EXPECT_TRUE(t->items[0].style & WS_GROUP);
    EXPECT_FALSE(t->items[1].style & WS_GROUP);
    EXPECT_TRUE(t->items[6].style & WS_GROUP);
    const DialogTemplate* p = AfxFindDialog(IDD_PAGE_TITEL);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->caption, CString("Plankopf"));
    EXPECT_EQ(p->rc, CRect(0, 0, 201, 114));
    std::vector<CString> texts;
    // Statics are listed by their text and everything else as "[edit]", which shows that each
    // label stands directly before its field in tab order.
    for (const DialogItemTemplate& i : p->items)
        texts.push_back(i.id == static_cast<UINT>(IDC_STATIC) ? i.text : CString("[edit]"));
    EXPECT_EQ(texts, (std::vector<CString>{"Datum:", "[edit]", "Projekt:", "[edit]", "Plantitel:", "[edit]"}));
}
