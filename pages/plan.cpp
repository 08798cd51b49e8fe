/*
 * Places objects on a drawing sheet and draws the sheet's border and title block. CPlan shifts an
 * added object by an offset taken from the margins and keeps it without testing for room.
 * CPlanLayout converts metres to page units once, at construction. Draw then branches: a printing
 * DC gets PrintRahmen and after it the virtual PrintBox, a screen DC just two scaled rectangles.
 * The printing code counts heights from the bottom edge and subtracts the sheet height, because y
 * is zero at the top and negative below. Owner texts are read from the registry on every call.
 */
#include "pages/plan.h"

#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "pages/outputobject.h"
#include "qvbas/outputmodel.h"
#include "reg/registry.h"

#include <vector>

// ---------------------------------------------------------------- CPlan

CPlan::CPlan() = default;

CPlan::CPlan(CPageLayout* layout)
{
    m_pLayout = layout;
    m_nPageNr = 1;
}

void CPlan::AddObject(COutputObject* obj)
{
    if (!obj)
        return;
    // With Lm = 250 and Tm = 100 the shift is (350, -150); y is negative because it points upward.
    const Frame f = GetFrame();
    CPoint off(AfxClampInt(f.Lm + 100), AfxClampInt(-50 - f.Tm));
    obj->Move(off);
    m_objects.AddTail(obj);
}

BOOL CPlan::IsSpaceLeft(COutputObject*) { return TRUE; }

// ---------------------------------------------------------------- CPlanLayout

namespace {

// 0.21 m gives 2100. The fraction is dropped, not rounded, so 0.29705 m gives 2970.
LONG ToPageUnits(double metres)
{
    return AfxTruncToInt(metres * 10000.0);
}

// A page point b units above the sheet's bottom edge.
struct Sheet {
    CDC* dc;
    // Sheet height in page units: on a sheet 2970 high, b = 100 becomes y = -2870.
    int H;
    void Line(int x1, int b1, int x2, int b2) const
    {
        dc->MoveTo(x1, b1 - H);
        dc->LineTo(x2, b2 - H);
    }
    void Text(int x, int b, const CString& s) const { dc->TextOut(x, b - H, s); }
};

} // namespace

CPlanLayout::CPlanLayout(double width, double height) : m_nBreite(ToPageUnits(width)), m_nHoehe(ToPageUnits(height))
{
    // The inherited size must match the pair above, which the drawing methods here read.
    m_nWidth = m_nBreite;
    m_nHeight = m_nHoehe;
}

CPlanLayout::~CPlanLayout() = default;

CString CPlanLayout::GetMasstabText() const
{
    CString s;
    // Written as a negation so that NaN is turned away as well as zero and negative factors.
    if (!(m_dMasstabFaktor > 0.0))
        return s;
    // The default factor 100 gives "100"; 300 gives 33.3 and so "33". A tiny factor can push the
    // quotient beyond int, which yields the empty string.
    const double d = 10000.0 / m_dMasstabFaktor;
    if (!AfxFitsInt(d))
        return s;
    s.Format("%d", AfxTruncToInt(d));
    return s;
}

CString CPlanLayout::OwnerText(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo\\Plankopf", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return CString();
    CString out;
    DWORD type = 0, size = 0;
    // The first query fetches only type and size, so that non-string, empty or over-long values
    // are dropped before a buffer is made. REG_EXPAND_SZ text is returned with its variables
    // unexpanded.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size <= 4096) {
        // Registry strings may be stored without a terminator; the extra zero byte ends them.
        // Should the value grow between the two queries, the second one fails and the result stays
        // empty.
        std::vector<BYTE> buf(size + 1, 0);
        if (RegQueryValueEx(key, name, nullptr, &type, buf.data(), &size) == ERROR_SUCCESS)
            out = reinterpret_cast<const char*>(buf.data());
    }
    RegCloseKey(key);
    return out;
}

CString CPlanLayout::OwnerLine(int n)
{
    CString name;
    name.Format("Zeile%d", n);
    return OwnerText(name);
}

BOOL CPlanLayout::Draw(CDC* dc, double f, int /*mode*/)
{
    if (!dc)
        return FALSE;
    dc->SetWindowOrg(0, 0);
    if (dc->IsPrinting()) {
        PrintRahmen(dc);
        PrintBox(dc);
        return TRUE;
    }
    // For W = 2970 and H = 2100 the title-block area runs from (1120, -300) to (2870, -2000)
    // before scaling.
    const double W = m_nBreite, H = m_nHoehe;
    ::Rectangle(dc, f, 100, -100, W - 100, 100 - H);
    ::Rectangle(dc, f, W - 1850, 1800 - H, W - 100, 100 - H);
    return TRUE;
}

void CPlanLayout::PrintRahmen(CDC* dc)
{
    if (!dc)
        return;
    const int W = m_nBreite, H = m_nHoehe;
    const Sheet s{dc, H};
    CPen frame(PS_SOLID, 4, RGB(0, 0, 0));
    CPen marks(PS_DASHDOT, 1, RGB(0, 0, 0));
    CPen middle(PS_SOLID, 4, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&frame);
    // Sheets at least 2200 high have the wide 250 margin on the left, lower ones at the top.
    // PrintBox tests the same height to find the left frame line, so change both together.
    if (H >= 2200) {
        dc->Rectangle(1, 1, W, -H);
        s.Line(250, 100, W - 100, 100);
        s.Line(250, H - 100, W - 100, H - 100);
        s.Line(250, H - 100, 250, 100);
        s.Line(W - 100, H - 100, W - 100, 100);
        dc->SelectObject(&marks);
        // At W = 2100 this mark would fall on the left frame line at 250, so narrow sheets go
        // without it.
        if (W > 2150) {
            s.Line(W - 1850, H - 90, W - 1850, H - 10);
            s.Line(W - 1850, 90, W - 1850, 10);
        }
        if (H > 3000) {
            s.Line(240, 2970, 160, 2970);
            s.Line(W - 10, 2970, W - 90, 2970);
        }
        dc->SelectObject(&middle);
        s.Line(10, 1485, 90, 1485);
    } else {
        s.Line(100, 100, W - 100, 100);
        s.Line(100, H - 250, W - 100, H - 250);
        s.Line(100, H - 250, 100, 100);
        s.Line(W - 100, H - 250, W - 100, 100);
        dc->SelectObject(&marks);
        if (W > 3000) {
            s.Line(W - 2970, H - 240, W - 2970, H - 160);
            s.Line(W - 2970, 90, W - 2970, 10);
        }
        dc->SelectObject(&middle);
        s.Line(W - 1485, H - 10, W - 1485, H - 90);
    }
    // The local pens are destroyed on return and must not be selected in the DC by then.
    dc->SelectObject(old);
}

void CPlanLayout::PrintBox(CDC* dc)
{
    if (!dc)
        return;
    const int W = m_nBreite, H = m_nHoehe;
    // The block is 1750 wide and ends at the right frame line. On a narrower sheet it starts at
    // the left frame line instead, which is 250 or 100 depending on the height.
    const int x0 = W >= 2200 ? W - 1850 : (H >= 2200 ? 250 : 100);
    const Sheet s{dc, H};

    CPen thick(PS_SOLID, 4, RGB(0, 0, 0));
    CPen medium(PS_SOLID, 3, RGB(0, 0, 0));
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen emblem(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&thick);
    s.Line(x0, 650, W - 100, 650);
    s.Line(x0, 100, x0, 650);
    dc->SelectObject(&medium);
    s.Line(x0, 460, W - 100, 460);
    s.Line(W - 1310, 280, W - 100, 280);
    s.Line(W - 1310, 100, W - 1310, 460);
    s.Line(W - 890, 100, W - 890, 650);
    s.Line(W - 250, 460, W - 250, 145);
    dc->SelectObject(&thin);
    // Draws 280, 325, 370 and 415; 460 is left out because the medium pen has already drawn it.
    for (int b = 280; b < 460; b += 45)
        s.Line(x0, b, W - 890, b);
    // Just 190 and 235, ending at W - 1310 to keep the project text's field free of lines.
    for (int b = 190; b < 240; b += 45)
        s.Line(x0, b, W - 1310, b);
    s.Line(x0, 145, W - 100, 145);
    s.Line(W - 890, 590, W - 100, 590);
    s.Line(x0 + 80, 460, x0 + 80, 100);
    s.Line(W - 1510, 100, W - 1510, 460);
    s.Line(W - 1390, 460, W - 1390, 100);
    s.Line(W - 495, 100, W - 495, 145);
    s.Line(W - 1200, 460, W - 1200, 285);
    s.Line(W - 1045, 460, W - 1045, 285);
    s.Line(W - 495, 650, W - 495, 590);

    // The owner's emblem: a truss of ten diagonals under the top edge, its
    // end post and a bottom chord of ten panels, back up to the start.
    dc->SelectObject(&emblem);
    dc->MoveTo(x0 + 80, 600 - H);
    // Odd steps go down to 500 and even ones up to 600, so the tenth ends on top at x0 + 280,
    // where the end post drops.
    for (int i = 1; i <= 10; ++i)
        dc->LineTo(x0 + 80 + 20 * i, (i % 2 ? 500 : 600) - H);
    dc->LineTo(x0 + 280, 500 - H);
    for (int i = 9; i >= 0; --i)
        dc->LineTo(x0 + 80 + 20 * i, 500 - H);
    dc->LineTo(x0 + 80, 600 - H);

    LOGFONT lf{};
    CFont owner, small, large;
    // One LOGFONT serves all three fonts, with only the height changed between calls. A positive
    // lfHeight is the cell height, here 3.5 mm.
    lf.lfHeight = 35;
    owner.CreateFontIndirect(&lf);
    lf.lfHeight = 32;
    small.CreateFontIndirect(&lf);
    lf.lfHeight = 80;
    large.CreateFontIndirect(&lf);

    // Only this first selection returns the DC's own font; the later ones return local fonts, so
    // their results are ignored.
    CFont* oldFont = dc->SelectObject(&owner);
    s.Text(x0 + 320, 620, OwnerLine(1));
    s.Text(x0 + 320, 570, OwnerLine(2));
    s.Text(x0 + 320, 520, OwnerLine(3));
    dc->SelectObject(&small);
    s.Text(x0 + 10, 140, "Zust.");
    s.Text(x0 + 100, 140, "Änderung ");
    s.Text(W - 1500, 140, "Datum");
    s.Text(W - 1385, 140, "Name");
    s.Text(W - 1300, 410, "Bearb.");
    s.Text(W - 1300, 365, "Gepr.");
    s.Text(W - 1300, 320, "Norm");
    s.Text(W - 1190, 455, "Datum");
    s.Text(W - 1030, 455, "Name");
    s.Text(W - 1300, 140, "Urspr.");
    s.Text(W - 850, 630, "Maßstab: ");
    s.Text(W - 470, 630, "(Gewicht)");
    s.Text(W - 240, 270, "Blatt");
    s.Text(W - 860, 140, "Ers. für:");
    s.Text(W - 475, 140, "Ers. durch:");
    s.Text(W - 700, 630, GetMasstab());
    s.Text(W - 240, 230, GetBlattNr());
    // The top is the larger value because y points upward; the text wraps within 400 units.
    CRect text(W - 1300, 270 - H, W - 900, 155 - H);
    dc->DrawText(GetProjektText(), &text, DT_LEFT | DT_TOP | DT_WORDBREAK);
    dc->SelectObject(&large);
    s.Text(W - 850, 395, GetTitel());
    s.Text(W - 850, 235, GetProjekt());

    if (oldFont)
        dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}
