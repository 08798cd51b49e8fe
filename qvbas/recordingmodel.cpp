/*
 * Keeps a text log of the drawing calls made on a model while still carrying them out on a device
 * context. A drawing override writes its name and arguments as one string, then passes the same
 * arguments to COutputDevice. When the base builds an operation out of other virtual operations,
 * those land in the overrides here again, and the depth kept through Guard leaves them out of the
 * log. The log therefore shows what the caller asked for, in call order, and GetCalls reads it
 * back.
 */
#include "qvbas/recordingmodel.h"

#include <cstring>

namespace {

// Ten significant digits hide rounding noise, so 0.1 + 0.2 gives "0.3", and a whole value such as
// 2.0 gives "2" without a decimal point.
std::string Num(double v)
{
    CString s;
    s.Format("%.10g", v);
    return s.str();
}

std::string Args(std::initializer_list<double> values)
{
    std::string out;
    for (double v : values) {
        if (!out.empty())
            out += ',';
        out += Num(v);
    }
    return out;
}

// A negative count takes the whole text, and a count beyond the end is cut to the length: ("Wand",
// 2) gives "Wa" in quotes, ("Wand", 9) gives "Wand". The text must be zero-terminated even when a
// count is passed, because strlen runs first.
std::string Quote(const char* text, int count)
{
    if (!text)
        return "\"\"";
    const size_t len = std::strlen(text);
    const size_t n = count < 0 ? len : std::min(len, static_cast<size_t>(count));
    return "\"" + std::string(text, n) + "\"";
}

// Writes a space inside a point and a comma between points, so (1,2) and (3,4) become "1 2,3 4". A
// null pointer or a count of zero or less gives an empty string, and output stops after 100000
// points.
std::string Points(const POINT* pts, int count)
{
    std::string out;
    for (int i = 0; pts && i < count && i < 100000; ++i) {
        if (i)
            out += ',';
        out += std::to_string(pts[i].x) + ' ' + std::to_string(pts[i].y);
    }
    return out;
}

// COLORREF holds red in its lowest byte, so 0x0000FF comes out as "#ff0000".
std::string Hex(COLORREF c)
{
    CString s;
    s.Format("#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return s.str();
}

} // namespace

CRecordingModel::CRecordingModel(double factor, CDC* dc)
    : COutputDevice(dc ? dc : new CDC, factor), m_ownDC(dc ? nullptr : COutputDevice::GetDC())
{
}

CRecordingModel::~CRecordingModel() = default;

// Returns copies of the entries that start with prefix, in call order; null or "" returns them
// all. "Rectangle(" finds both Rectangle overloads but not "FilledRectangle(".
std::vector<std::string> CRecordingModel::GetCalls(const char* prefix) const
{
    std::vector<std::string> out;
    const size_t n = prefix ? std::strlen(prefix) : 0;
    for (const std::string& c : m_calls)
        if (c.compare(0, n, prefix ? prefix : "") == 0)
            out.push_back(c);
    return out;
}

// Depth 1 is a call from outside; deeper calls come from the base working on such a call and are
// dropped.
void CRecordingModel::Log(const std::string& call)
{
    if (m_depth == 1)
        m_calls.push_back(call);
}

// Guard has to come before Log, which tests the depth, and it lives to the end of the function so
// that it also covers the base call. As this expands to two statements, use it once per function
// and not as the body of an unbraced if.
#define RECORD(text) \
    Guard guard(*this); \
    Log(text)

// The entry is written before the base call, so it appears whatever that call returns. A null
// font, or one whose data can't be read, is logged as "SelectFont()".
CFont* CRecordingModel::SelectObject(CFont* font)
{
    LOGFONT lf{};
    const bool ok = font && font->GetLogFont(&lf);
    RECORD(ok ? "SelectFont(" + std::to_string(lf.lfHeight) + "," + std::to_string(lf.lfEscapement) + ",\"" +
                    lf.lfFaceName + "\")"
              : std::string("SelectFont()"));
    return COutputDevice::SelectObject(font);
}

CBrush* CRecordingModel::SelectObject(CBrush* brush)
{
    LOGBRUSH lb{};
    const bool ok = brush && brush->GetLogBrush(&lb);
    RECORD(ok ? "SelectBrush(" + std::to_string(lb.lbStyle) + "," + Hex(lb.lbColor) + ")" : std::string("SelectBrush()"));
    return COutputDevice::SelectObject(brush);
}

CPen* CRecordingModel::SelectObject(CPen* pen)
{
    LOGPEN lp{};
    const bool ok = pen && pen->GetLogPen(&lp);
    // Only the x part of lopnWidth is logged, since GDI ignores y for a pen's width.
    RECORD(ok ? "SelectPen(" + std::to_string(lp.lopnStyle) + "," + std::to_string(lp.lopnWidth.x) + "," +
                    Hex(lp.lopnColor) + ")"
              : std::string("SelectPen()"));
    return COutputDevice::SelectObject(pen);
}

// Queries leave no entry but still take a Guard, so that virtual calls made beneath them aren't
// logged as outside calls.
CPoint CRecordingModel::GetWindowOrg() { Guard g(*this); return COutputDevice::GetWindowOrg(); }
CPoint CRecordingModel::SetWindowOrg(POINT p) { RECORD("SetWindowOrg(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"); return COutputDevice::SetWindowOrg(p); }
// Doubles are logged as passed in, before the factor is applied.
CPoint CRecordingModel::SetWindowOrg(double x, double y) { RECORD("SetWindowOrg(" + Args({x, y}) + ")"); return COutputDevice::SetWindowOrg(x, y); }
CPoint CRecordingModel::SetWindowOrg(int x, int y) { RECORD("SetWindowOrg(" + std::to_string(x) + "," + std::to_string(y) + ")"); return COutputDevice::SetWindowOrg(x, y); }
int CRecordingModel::SetMapMode(int mode) { RECORD("SetMapMode(" + std::to_string(mode) + ")"); return COutputDevice::SetMapMode(mode); }
void CRecordingModel::DPtoLP(POINT* points, int count) { RECORD("DPtoLP(" + std::to_string(count) + ")"); COutputDevice::DPtoLP(points, count); }
CPoint CRecordingModel::GetCurrentPosition() { Guard g(*this); return COutputDevice::GetCurrentPosition(); }
CPoint CRecordingModel::MoveTo(POINT p) { RECORD("MoveTo(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"); return COutputDevice::MoveTo(p); }
CPoint CRecordingModel::MoveTo(double x, double y) { RECORD("MoveTo(" + Args({x, y}) + ")"); return COutputDevice::MoveTo(x, y); }
BOOL CRecordingModel::LineTo(double x, double y) { RECORD("LineTo(" + Args({x, y}) + ")"); return COutputDevice::LineTo(x, y); }

BOOL CRecordingModel::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    RECORD("Arc(" + Args({x1, y1, x2, y2, x3, y3, x4, y4}) + ")");
    return COutputDevice::Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CRecordingModel::Polyline(POINT* points, int count) { RECORD("Polyline(" + Points(points, count) + ")"); return COutputDevice::Polyline(points, count); }
BOOL CRecordingModel::Rectangle(double x1, double y1, double x2, double y2) { RECORD("Rectangle(" + Args({x1, y1, x2, y2}) + ")"); return COutputDevice::Rectangle(x1, y1, x2, y2); }

BOOL CRecordingModel::Rectangle(RECT* r)
{
    // A RECT is laid out as two POINTs, left/top then right/bottom. The entry reads "Rectangle(1
    // 2,3 4)", while the overload with doubles writes "Rectangle(1,2,3,4)", so the log tells them
    // apart.
    RECORD(r ? "Rectangle(" + Points(reinterpret_cast<POINT*>(r), 2) + ")" : std::string("Rectangle()"));
    return COutputDevice::Rectangle(r);
}

void CRecordingModel::FillRect(RECT* r, CBrush* brush)
{
    // Zeroed first, so a null brush is logged as "#000000", just like a black one.
    LOGBRUSH lb{};
    if (brush)
        brush->GetLogBrush(&lb);
    RECORD(r ? "FillRect(" + Points(reinterpret_cast<POINT*>(r), 2) + "," + Hex(lb.lbColor) + ")" : std::string("FillRect()"));
    COutputDevice::FillRect(r, brush);
}

BOOL CRecordingModel::Ellipse(RECT* r)
{
    RECORD(r ? "Ellipse(" + Points(reinterpret_cast<POINT*>(r), 2) + ")" : std::string("Ellipse()"));
    return COutputDevice::Ellipse(r);
}

BOOL CRecordingModel::Ellipse(double x1, double y1, double x2, double y2) { RECORD("Ellipse(" + Args({x1, y1, x2, y2}) + ")"); return COutputDevice::Ellipse(x1, y1, x2, y2); }
BOOL CRecordingModel::Polygon(POINT* points, int count) { RECORD("Polygon(" + Points(points, count) + ")"); return COutputDevice::Polygon(points, count); }

BOOL CRecordingModel::TextOut(double x, double y, double size, int escapement, const CString& text)
{
    RECORD("TextOut(" + Args({x, y, size}) + "," + std::to_string(escapement) + "," + Quote(text, -1) + ")");
    return COutputDevice::TextOut(x, y, size, escapement, text);
}

BOOL CRecordingModel::TextOut(double x, double y, const CString& text)
{
    RECORD("TextOut(" + Args({x, y}) + "," + Quote(text, -1) + ")");
    return COutputDevice::TextOut(x, y, text);
}

BOOL CRecordingModel::TextOut(double x, double y, const char* text, int count)
{
    RECORD("TextOut(" + Args({x, y}) + "," + Quote(text, count) + ")");
    return COutputDevice::TextOut(x, y, text, count);
}

UINT CRecordingModel::SetTextAlign(UINT flags) { RECORD("SetTextAlign(" + std::to_string(flags) + ")"); return COutputDevice::SetTextAlign(flags); }
BOOL CRecordingModel::Circle(double x, double y, double d) { RECORD("Circle(" + Args({x, y, d}) + ")"); return COutputDevice::Circle(x, y, d); }

void CRecordingModel::Mass2Points(double x1, double y1, double x2, double y2, double offset, int textHeight)
{
    RECORD("Mass2Points(" + Args({x1, y1, x2, y2, offset}) + "," + std::to_string(textHeight) + ")");
    COutputDevice::Mass2Points(x1, y1, x2, y2, offset, textHeight);
}

void CRecordingModel::SetMass(double x, double y, double length, double angle, double offset, int textHeight)
{
    RECORD("SetMass(" + Args({x, y, length, angle, offset}) + "," + std::to_string(textHeight) + ")");
    COutputDevice::SetMass(x, y, length, angle, offset, textHeight);
}

BOOL CRecordingModel::FilledRectangle(double x1, double y1, double x2, double y2) { RECORD("FilledRectangle(" + Args({x1, y1, x2, y2}) + ")"); return COutputDevice::FilledRectangle(x1, y1, x2, y2); }
CPoint CRecordingModel::OffsetWindowOrg(double dx, double dy) { RECORD("OffsetWindowOrg(" + Args({dx, dy}) + ")"); return COutputDevice::OffsetWindowOrg(dx, dy); }
// Drawing done directly on the returned context bypasses the log.
CDC* CRecordingModel::GetDC() { Guard g(*this); return COutputDevice::GetDC(); }

BOOL CRecordingModel::TextOut(double x, double y, int height, int escapement, const CString& text)
{
    // A whole-number size in the overload taking a double gives the same text as this one: both
    // write TextOut(1,2,30,0,"A").
    RECORD("TextOut(" + Args({x, y}) + "," + std::to_string(height) + "," + std::to_string(escapement) + "," +
           Quote(text, -1) + ")");
    return COutputDevice::TextOut(x, y, height, escapement, text);
}
