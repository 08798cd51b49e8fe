/*
 * Calls made on the context become text entries in m_calls and are then passed on to CDC, whose
 * result goes back to the caller. Plain numbers are formatted by Log, while colours, pens,
 * brushes, fonts and point lists are built with Hex and Points and appended directly. The entry is
 * written before the base call, so it holds the arguments as they came in, even when CDC refuses
 * them. Base calls are written as CDC::Name, which bypasses virtual dispatch and keeps one call
 * from being logged a second time.
 */
#include "gdi/recorddc.h"

#include <QImage>
#include <cstdio>
#include <cstring>

// Builds name(a,b,"text") and appends it to the list. Log("TextOut", {5, 5}, "A", 1) gives
// TextOut(5,5,"A"), and an empty argument list without text gives just the name and "()".
void CRecordDC::Log(const char* name, std::initializer_list<long long> args, const char* text, int count)
{
    std::string s = name;
    s += '(';
    bool first = true;
    for (long long a : args) {
        if (!first)
            s += ',';
        s += std::to_string(a);
        first = false;
    }
    // A null text leaves the quoted part out altogether, while an empty one still adds a pair of
    // quotes. The flag from the number loop decides about the comma, so text without numbers
    // before it gets none.
    if (text) {
        if (!first)
            s += ',';
        const size_t len = std::strlen(text);
        // A negative count means the whole string. Any other count is capped at the string's
        // length: "Last" with count 10 appends 4 characters.
        const size_t n = count < 0 ? len : std::min(len, static_cast<size_t>(count));
        s += '"';
        s.append(text, n);
        s += '"';
    }
    s += ')';
    m_calls.push_back(std::move(s));
}

// Writes a colour as #rrggbb. A COLORREF keeps red in its lowest byte, so printing the number
// itself in hex would swap red and blue: RGB(255, 0, 0) is 0x0000ff but reads #ff0000 here.
static std::string Hex(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// Returns copies, in call order. The match is on leading characters only, so "SetWindow" finds
// both SetWindowOrg and SetWindowExt; a null or empty prefix compares zero characters and returns
// the whole list.
std::vector<std::string> CRecordDC::GetCalls(const char* prefix) const
{
    std::vector<std::string> out;
    const size_t n = prefix ? std::strlen(prefix) : 0;
    for (const std::string& c : m_calls)
        if (c.compare(0, n, prefix ? prefix : "") == 0)
            out.push_back(c);
    return out;
}

// The source context is left out of the entry, since a pointer value would differ from run to run
// and spoil a text comparison.
BOOL CRecordDC::CreateCompatibleDC(CDC* dc)
{
    Log("CreateCompatibleDC", {});
    return CDC::CreateCompatibleDC(dc);
}

int CRecordDC::SetMapMode(int mode) { Log("SetMapMode", {mode}); return CDC::SetMapMode(mode); }
CPoint CRecordDC::SetWindowOrg(int x, int y) { Log("SetWindowOrg", {x, y}); return CDC::SetWindowOrg(x, y); }
// The offset is logged, not the origin that results from it, so a reader of the list must add up
// the steps.
CPoint CRecordDC::OffsetWindowOrg(int dx, int dy) { Log("OffsetWindowOrg", {dx, dy}); return CDC::OffsetWindowOrg(dx, dy); }
CPoint CRecordDC::SetViewportOrg(int x, int y) { Log("SetViewportOrg", {x, y}); return CDC::SetViewportOrg(x, y); }
CPoint CRecordDC::OffsetViewportOrg(int dx, int dy) { Log("OffsetViewportOrg", {dx, dy}); return CDC::OffsetViewportOrg(dx, dy); }
CSize CRecordDC::SetWindowExt(int cx, int cy) { Log("SetWindowExt", {cx, cy}); return CDC::SetWindowExt(cx, cy); }
CSize CRecordDC::SetViewportExt(int cx, int cy) { Log("SetViewportExt", {cx, cy}); return CDC::SetViewportExt(cx, cy); }

// Logs what the pen is, not which object it is, so two pens of equal style, width and colour give
// equal entries. A null pen, or one that cannot be read, gives "SelectPen()".
CPen* CRecordDC::SelectObject(CPen* pen)
{
    LOGPEN lp{};
    if (pen && pen->GetLogPen(&lp))
        m_calls.push_back("SelectPen(" + std::to_string(lp.lopnStyle) + "," + std::to_string(lp.lopnWidth.x) + "," +
                          Hex(lp.lopnColor) + ")");
    else
        Log("SelectPen", {});
    return CDC::SelectObject(pen);
}

// Works like the pen overload, with style, colour and hatch. RGB(0, 120, 0) appears as #007800.
CBrush* CRecordDC::SelectObject(CBrush* brush)
{
    LOGBRUSH lb{};
    if (brush && brush->GetLogBrush(&lb))
        m_calls.push_back("SelectBrush(" + std::to_string(lb.lbStyle) + "," + Hex(lb.lbColor) + "," +
                          std::to_string(lb.lbHatch) + ")");
    else
        Log("SelectBrush", {});
    return CDC::SelectObject(brush);
}

// Height, escapement, weight and face are logged, for example SelectFont(40,300,0,"Arial"). Fonts
// that differ only in another attribute, such as italic, give the same entry.
CFont* CRecordDC::SelectObject(CFont* font)
{
    LOGFONT lf{};
    if (font && font->GetLogFont(&lf))
        m_calls.push_back("SelectFont(" + std::to_string(lf.lfHeight) + "," + std::to_string(lf.lfEscapement) + "," +
                          std::to_string(lf.lfWeight) + ",\"" + lf.lfFaceName + "\")");
    else
        Log("SelectFont", {});
    return CDC::SelectObject(font);
}

CBitmap* CRecordDC::SelectObject(CBitmap* bitmap)
{
    // The null check comes first because the size is asked of the bitmap itself; without a bitmap
    // a default CSize is logged.
    const CSize s = bitmap ? bitmap->GetBitmapDimension() : CSize();
    Log("SelectBitmap", {s.cx, s.cy});
    return CDC::SelectObject(bitmap);
}

// The virtual call lands in the override below, so selecting a region is listed as SelectClipRgn.
int CRecordDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }

CGdiObject* CRecordDC::SelectStockObject(int index)
{
    // Only the index is logged. A later search for "SelectPen" or "SelectBrush" will not find
    // stock objects chosen this way.
    Log("SelectStockObject", {index});
    // The base would come back through the logging overloads.
    CGdiObject* o = AfxGetStockObject(index);
    if (!o)
        return nullptr;
    // The pointer is a plain CGdiObject, so the object's own type has to pick the matching CDC
    // overload. Kinds without a case are not selected and return nullptr, although the call is
    // already in the list.
    switch (o->GetObjectType()) {
    case OBJ_PEN: return CDC::SelectObject(static_cast<CPen*>(o));
    case OBJ_BRUSH: return CDC::SelectObject(static_cast<CBrush*>(o));
    case OBJ_FONT: return CDC::SelectObject(static_cast<CFont*>(o));
    default: return nullptr;
    }
}

int CRecordDC::SaveDC() { Log("SaveDC", {}); return CDC::SaveDC(); }
// The argument is logged as passed, so -1 stays -1 and is not turned into the level it stands for.
BOOL CRecordDC::RestoreDC(int saved) { Log("RestoreDC", {saved}); return CDC::RestoreDC(saved); }
int CRecordDC::SetROP2(int mode) { Log("SetROP2", {mode}); return CDC::SetROP2(mode); }
// Colours skip Log, which would write them as decimal numbers.
COLORREF CRecordDC::SetTextColor(COLORREF c) { m_calls.push_back("SetTextColor(" + Hex(c) + ")"); return CDC::SetTextColor(c); }
COLORREF CRecordDC::SetBkColor(COLORREF c) { m_calls.push_back("SetBkColor(" + Hex(c) + ")"); return CDC::SetBkColor(c); }
int CRecordDC::SetBkMode(int mode) { Log("SetBkMode", {mode}); return CDC::SetBkMode(mode); }
UINT CRecordDC::SetTextAlign(UINT flags) { Log("SetTextAlign", {flags}); return CDC::SetTextAlign(flags); }
int CRecordDC::SetPolyFillMode(int mode) { Log("SetPolyFillMode", {mode}); return CDC::SetPolyFillMode(mode); }
int CRecordDC::IntersectClipRect(int x1, int y1, int x2, int y2) { Log("IntersectClipRect", {x1, y1, x2, y2}); return CDC::IntersectClipRect(x1, y1, x2, y2); }

// Logs the region's bounding box, read before the base call. An ellipse and a rectangle with the
// same box therefore look alike, and a null region, which removes the clip, gives
// "SelectClipRgn()".
int CRecordDC::SelectClipRgn(CRgn* rgn)
{
    RECT box{};
    if (rgn)
        rgn->GetRgnBox(&box);
    if (rgn)
        Log("SelectClipRgn", {box.left, box.top, box.right, box.bottom});
    else
        Log("SelectClipRgn", {});
    return CDC::SelectClipRgn(rgn);
}

CPoint CRecordDC::MoveTo(int x, int y) { Log("MoveTo", {x, y}); return CDC::MoveTo(x, y); }
BOOL CRecordDC::LineTo(int x, int y) { Log("LineTo", {x, y}); return CDC::LineTo(x, y); }

// Joins points as "x y" pairs separated by commas: {5, 50} and {30, 5} give Polyline(5 50,30 5). A
// null array or a count of zero gives empty parentheses.
static std::string Points(const char* name, const POINT* pts, int count)
{
    std::string s = std::string(name) + "(";
    for (int i = 0; pts && i < count; ++i) {
        if (i)
            s += ',';
        s += std::to_string(pts[i].x) + ' ' + std::to_string(pts[i].y);
    }
    return s + ")";
}

BOOL CRecordDC::Polyline(const POINT* points, int count)
{
    // A count outside 1 to 100000 is logged as no points, which keeps the loop in Points short.
    // CDC still receives the original count and decides on the result.
    m_calls.push_back(Points("Polyline", points, count > 0 && count <= 100000 ? count : 0));
    return CDC::Polyline(points, count);
}

BOOL CRecordDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    // Only the number of polylines is logged, neither their points nor their lengths.
    Log("PolyPolyline", {polylines});
    return CDC::PolyPolyline(points, counts, polylines);
}

BOOL CRecordDC::Polygon(const POINT* points, int count)
{
    // Uses the same limit as Polyline. A single point is still written out, whatever CDC returns
    // for it.
    m_calls.push_back(Points("Polygon", points, count > 0 && count <= 100000 ? count : 0));
    return CDC::Polygon(points, count);
}

BOOL CRecordDC::Rectangle(int x1, int y1, int x2, int y2) { Log("Rectangle", {x1, y1, x2, y2}); return CDC::Rectangle(x1, y1, x2, y2); }
BOOL CRecordDC::RoundRect(int x1, int y1, int x2, int y2, int w, int h) { Log("RoundRect", {x1, y1, x2, y2, w, h}); return CDC::RoundRect(x1, y1, x2, y2, w, h); }
BOOL CRecordDC::Ellipse(int x1, int y1, int x2, int y2) { Log("Ellipse", {x1, y1, x2, y2}); return CDC::Ellipse(x1, y1, x2, y2); }
BOOL CRecordDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { Log("Arc", {x1, y1, x2, y2, x3, y3, x4, y4}); return CDC::Arc(x1, y1, x2, y2, x3, y3, x4, y4); }
BOOL CRecordDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { Log("Pie", {x1, y1, x2, y2, x3, y3, x4, y4}); return CDC::Pie(x1, y1, x2, y2, x3, y3, x4, y4); }
BOOL CRecordDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { Log("Chord", {x1, y1, x2, y2, x3, y3, x4, y4}); return CDC::Chord(x1, y1, x2, y2, x3, y3, x4, y4); }

// Of the brush only the colour is logged, so a hatched and a solid brush of one colour look alike.
// With a null brush the zeroed LOGBRUSH gives #000000, the same as black. A null rectangle adds no
// entry, but CDC is still called.
void CRecordDC::FillRect(LPCRECT r, CBrush* brush)
{
    LOGBRUSH lb{};
    if (brush)
        brush->GetLogBrush(&lb);
    if (r)
        m_calls.push_back("FillRect(" + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                          std::to_string(r->right) + "," + std::to_string(r->bottom) + "," + Hex(lb.lbColor) + ")");
    CDC::FillRect(r, brush);
}

// Example: (420, -200, 520, -260) in RGB(250, 200, 0) gives
// FillSolidRect(420,-200,520,-260,#fac800).
void CRecordDC::FillSolidRect(LPCRECT r, COLORREF color)
{
    if (r)
        m_calls.push_back("FillSolidRect(" + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                          std::to_string(r->right) + "," + std::to_string(r->bottom) + "," + Hex(color) + ")");
    CDC::FillSolidRect(r, color);
}

// The brush is not part of the entry; frames in different colours compare equal.
void CRecordDC::FrameRect(LPCRECT r, CBrush* brush)
{
    if (r)
        Log("FrameRect", {r->left, r->top, r->right, r->bottom});
    CDC::FrameRect(r, brush);
}

void CRecordDC::InvertRect(LPCRECT r)
{
    if (r)
        Log("InvertRect", {r->left, r->top, r->right, r->bottom});
    CDC::InvertRect(r);
}

void CRecordDC::DrawFocusRect(LPCRECT r)
{
    if (r)
        Log("DrawFocusRect", {r->left, r->top, r->right, r->bottom});
    CDC::DrawFocusRect(r);
}

COLORREF CRecordDC::SetPixel(int x, int y, COLORREF color)
{
    // Logs the colour asked for, which can differ from the one CDC returns.
    m_calls.push_back("SetPixel(" + std::to_string(x) + "," + std::to_string(y) + "," + Hex(color) + ")");
    return CDC::SetPixel(x, y, color);
}

BOOL CRecordDC::TextOut(int x, int y, const char* text, int count)
{
    // Null text becomes "" so that the entry keeps its quotes and the same shape as other text
    // calls; CDC gets the original pointer.
    Log("TextOut", {x, y}, text ? text : "", count);
    return CDC::TextOut(x, y, text, count);
}

BOOL CRecordDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, int count, const int* dx)
{
    // Neither the rectangle nor the character spacing in dx is logged, only position, options and
    // text.
    Log("ExtTextOut", {x, y, options}, text ? text : "", count);
    return CDC::ExtTextOut(x, y, options, rect, text, count, dx);
}

int CRecordDC::DrawText(const char* text, int count, LPRECT rect, UINT format)
{
    // Logged before the base call because DrawText may change the rectangle, as it does with
    // DT_CALCRECT. The entry thus shows the rectangle passed in, not the measured one.
    if (rect)
        Log("DrawText", {rect->left, rect->top, rect->right, rect->bottom, format}, text ? text : "", count);
    return CDC::DrawText(text, count, rect, format);
}

BOOL CRecordDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop)
{
    // The cast is explicit because a braced list rejects narrowing, which it would be wherever
    // DWORD is an unsigned type as wide as long long.
    Log("BitBlt", {x, y, w, h, xs, ys, static_cast<long long>(rop)});
    // A plain blit is a stretch with equal source and target sizes, so w and h are passed twice.
    // The CDC:: prefix keeps a StretchBlt entry from following the BitBlt one.
    return CDC::StretchBlt(x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL CRecordDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int sw, int sh, DWORD rop)
{
    Log("StretchBlt", {x, y, w, h, xs, ys, sw, sh, static_cast<long long>(rop)});
    return CDC::StretchBlt(x, y, w, h, src, xs, ys, sw, sh, rop);
}

BOOL CRecordDC::DrawImage(int x, int y, int w, int h, const QImage& image)
{
    // The image is represented by its size alone; two pictures of equal size give equal entries.
    Log("DrawImage", {x, y, w, h, image.width(), image.height()});
    return CDC::DrawImage(x, y, w, h, image);
}
