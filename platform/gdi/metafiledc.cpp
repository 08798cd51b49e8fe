/*
 * Records the drawing calls made on a context as a list of closures and plays them on another
 * context, either as they were made or fitted into a rectangle. CreateEnhanced opens a recording,
 * the overridden calls append to it through Add, and CloseEnhanced settles the frame and hands the
 * file to the caller. Nest counts how deeply the overrides are nested, so that one outside call
 * gives one record. State calls also reach the base class, because bounds are computed from the
 * mapping, pen, font and position in force. On play, a MetaPlayer carries the target, the scale
 * and the objects that records create.
 */
#include "gdi/metafiledc.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

namespace {

// Snapshot of the window and viewport origins and extents in force after a mapping call; a fitted
// play needs the whole state, not the single call.
struct MapState {
    CPoint wo, vo;
    CSize we, ve;
};

// A negative count takes the whole string and a larger one stops at the terminator: "abc" with 2
// gives "ab", with 10 gives "abc". The length is measured in either case, so text must be
// zero-terminated even when a count is given.
std::string TextOf(const char* text, int count)
{
    if (!text)
        return {};
    const size_t len = std::strlen(text);
    return std::string(text, count < 0 ? len : std::min(len, static_cast<size_t>(count)));
}

} // namespace

// State of one play. It lives on the stack of Play, so the objects in it outlast the final
// RestoreDC in PlayAll and are freed afterwards.
struct MetaPlayer {
    CDC* dc = nullptr;
    bool fitted = false;
    // Reference device pixel d goes to d * s + o on dc (fitted play).
    double sx = 1, sy = 1, ox = 0, oy = 0;
    int baseLevel = 0;
    std::vector<std::unique_ptr<CGdiObject>> objects;

    // Takes ownership and returns the bare pointer for selecting. The pointer stays valid as the
    // vector grows, since only the unique_ptrs move.
    template <class T> T* Keep(std::unique_ptr<T> o)
    {
        T* p = o.get();
        objects.push_back(std::move(o));
        return p;
    }

    // The recorded mapping as a free mapping of dc onto the fitted place.
    void Map(const MapState& s)
    {
        // The mode comes first: under the platform's fixed modes the extents set below would be
        // ignored.
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowOrg(s.wo.x, s.wo.y);
        // Turns a real scale r into integer extents with v / w close to r. The window extent
        // starts at 2^20 and is halved until v fits in 2^30: r = 0.5 gives 1048576 and 524288, r =
        // 4096 gives 262144 and 2^30. A v that rounds to 0 becomes 1 or -1, because a zero extent
        // would make the mapping impossible to invert; the sign of r is kept, so mirrored axes
        // stay mirrored.
        auto ext = [](double r, int& w, int& v) {
            int k = 1 << 20;
            while (k > 1 && std::fabs(r * k) > double(1 << 30))
                k >>= 1;
            w = k;
            const long long n = std::llround(r * k);
            v = n == 0 ? (r < 0 ? -1 : 1) : static_cast<int>(n);
        };
        int wx, vx, wy, vy;
        // Recorded device pixels per logical unit, times target pixels per recorded pixel.
        ext(s.ve.cx * sx / s.we.cx, wx, vx);
        ext(s.ve.cy * sy / s.we.cy, wy, vy);
        dc->SetWindowExt(wx, wy);
        dc->SetViewportExt(vx, vy);
        // The viewport origin is a recorded device position, so it takes both scale and offset.
        // The window origin stays as recorded, which lets the other records keep their logical
        // coordinates unchanged.
        dc->SetViewportOrg(static_cast<int>(std::llround(s.vo.x * sx + ox)),
                           static_cast<int>(std::llround(s.vo.y * sy + oy)));
    }
};

// ---------------------------------------------------------------- metafile

CEnhMetaFile::~CEnhMetaFile() = default;

// Runs the records in order between a save and a restore, so that the target gets its own pens,
// mapping and clip back. If the save fails, nothing is played.
BOOL CEnhMetaFile::PlayAll(MetaPlayer& p) const
{
    p.baseLevel = p.dc->SaveDC();
    if (p.baseLevel == 0)
        return FALSE;
    for (const auto& r : m_records)
        r(p);
    // Naming the level, rather than going back one step, also drops saves that the recording left
    // open.
    p.dc->RestoreDC(p.baseLevel);
    return TRUE;
}

// Plain play: fitted stays false, so mapping records repeat their original calls and regions are
// used in their recorded device units.
BOOL CEnhMetaFile::Play(CDC* dc) const
{
    if (!dc)
        return FALSE;
    MetaPlayer p;
    p.dc = dc;
    return PlayAll(p);
}

// Only the frame must have a positive size; a reversed r gives a negative scale and mirrors the
// picture.
BOOL CEnhMetaFile::Play(CDC* dc, const RECT& r) const
{
    if (!dc || m_frame.right <= m_frame.left || m_frame.bottom <= m_frame.top)
        return FALSE;
    const double fw = double(m_frame.right) - m_frame.left, fh = double(m_frame.bottom) - m_frame.top;
    const double rw = double(r.right) - r.left, rh = double(r.bottom) - r.top;
    MetaPlayer p;
    p.dc = dc;
    p.fitted = true;
    // The frame is in hundredths of a millimetre, 2540 to the inch, and records are in pixels of
    // the reference device. With 96 dpi, a frame from 0 to 2540 and a target from 0 to 192, sx is
    // 2, so recorded pixel 48 lands on 96.
    p.sx = rw / fw * 2540.0 / m_dpiX;
    p.sy = rh / fh * 2540.0 / m_dpiY;
    p.ox = r.left - m_frame.left * rw / fw;
    p.oy = r.top - m_frame.top * rh / fh;
    return PlayAll(p);
}

// Frees a file handed out by CloseEnhanced. A null handle is harmless and also answers TRUE.
BOOL DeleteEnhMetaFile(HENHMETAFILE h)
{
    delete h;
    return TRUE;
}

// ---------------------------------------------------------------- recording context

struct CMetaFileDC::Nest {
    // Scope guard for the nesting depth; the destructor lowers it on early returns too. Base
    // methods can call back into the overrides of the same object, and the raised depth is what
    // lets Outer() tell those calls from outside ones.
    explicit Nest(CMetaFileDC* d) : dc(d) { ++dc->m_depth; }
    ~Nest() { --dc->m_depth; }
    CMetaFileDC* dc;
};

CMetaFileDC::CMetaFileDC() = default;
CMetaFileDC::~CMetaFileDC() = default;

// Starts over: a recording still open is discarded by the reset. With bounds the frame is fixed
// here, with its corners put in order; without them it is computed from the drawing at close.
BOOL CMetaFileDC::CreateEnhanced(CDC* refDC, LPCRECT bounds, const char* description)
{
    m_mf.reset(new CEnhMetaFile);
    if (refDC)
        SetResolution(refDC->GetDeviceCaps(LOGPIXELSX), refDC->GetDeviceCaps(LOGPIXELSY));
    // Read after SetResolution, so that the values are those of refDC when there is one. The
    // minimum of 1 protects the divisions by dpi in Play and CloseEnhanced.
    m_mf->m_dpiX = std::max(1, GetDeviceCaps(LOGPIXELSX));
    m_mf->m_dpiY = std::max(1, GetDeviceCaps(LOGPIXELSY));
    m_mf->m_description = description ? description : "";
    m_fixedFrame = bounds != nullptr;
    if (bounds)
        m_mf->m_frame = CRect(std::min(bounds->left, bounds->right), std::min(bounds->top, bounds->bottom),
                              std::max(bounds->left, bounds->right), std::max(bounds->top, bounds->bottom));
    m_any = false;
    // The mapping the recording starts with, for a fitted play.
    Nest n(this);
    // The call is empty, so a plain play does nothing here, while a fitted play sets up the
    // starting mapping. Without this record, anything drawn before the first mapping call would
    // use the target's own mapping.
    AddMapping([](CDC*) {});
    return TRUE;
}

// Ownership passes to the caller, who frees the file with DeleteEnhMetaFile. A second call finds
// no recording and returns nullptr.
HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    if (!m_mf)
        return nullptr;
    if (!m_fixedFrame && m_any) {
        // Pixel bounds become hundredths of a millimetre, rounded outwards so nothing is cut: at
        // 96 dpi a left edge of 1 gives 26.46 and becomes 26, a right edge of 10 gives 264.58 and
        // becomes 265. The clamp keeps the conversion to int within range.
        const double kx = 2540.0 / m_mf->m_dpiX, ky = 2540.0 / m_mf->m_dpiY;
        auto fit = [](double v) { return static_cast<int>(std::clamp(v, -2e9, 2e9)); };
        m_mf->m_frame = CRect(fit(std::floor(m_l * kx)), fit(std::floor(m_t * ky)), fit(std::ceil(m_r * kx)),
                              fit(std::ceil(m_b * ky)));
    }
    return m_mf.release();
}

// Needs an open recording, since it writes straight through m_mf. Records may be played many times
// and long after the call, so they must hold copies, not pointers to the caller's data.
void CMetaFileDC::Add(std::function<void(MetaPlayer&)> record) { m_mf->m_records.push_back(std::move(record)); }

// Call this after the base class has applied the change, because the snapshot is read here. A
// plain play repeats the call; a fitted play ignores it and sets the full snapshot instead, which
// makes relative calls such as OffsetWindowOrg work there too.
void CMetaFileDC::AddMapping(std::function<void(CDC*)> call)
{
    const MapState s{GetWindowOrg(), GetViewportOrg(), GetWindowExt(), GetViewportExt()};
    Add([s, call = std::move(call)](MetaPlayer& p) {
        if (p.fitted)
            p.Map(s);
        else
            call(p.dc);
    });
}

// Maps a logical point to device pixels and widens the bounds by the pixel it covers plus grow on
// each side: a point at pixel 10 with grow 1 covers 9 to 12. Bounds are kept in device units
// because the mapping may change between calls.
void CMetaFileDC::TouchPoint(long long x, long long y, double grow)
{
    const CPoint wo = GetWindowOrg(), vo = GetViewportOrg();
    const CSize we = GetWindowExt(), ve = GetViewportExt();
    const double dx = double(x - wo.x) * ve.cx / we.cx + vo.x;
    const double dy = double(y - wo.y) * ve.cy / we.cy + vo.y;
    const double l = dx - grow, t = dy - grow, r = dx + 1 + grow, b = dy + 1 + grow;
    // The first point sets all four edges; merging it with the old values would pull unrelated
    // coordinates into the frame.
    if (!m_any) {
        m_l = l, m_t = t, m_r = r, m_b = b;
        m_any = true;
        return;
    }
    m_l = std::min(m_l, l);
    m_t = std::min(m_t, t);
    m_r = std::max(m_r, r);
    m_b = std::max(m_b, b);
}

// Two opposite corners are enough, since the mapping only scales and shifts. They may come in
// either order. The second corner counts as a covered pixel, so x2 = 10 at scale 1 gives a right
// edge of 11.
void CMetaFileDC::TouchRect(int x1, int y1, int x2, int y2, double grow)
{
    TouchPoint(x1, y1, grow);
    TouchPoint(x2, y2, grow);
}

// How far a stroke reaches beyond its points, in device pixels: half the pen width plus half a
// pixel. Width 4 at two pixels per unit gives 8 / 2 + 0.5 = 4.5; a pen of width 0 counts as one
// pixel and gives 1. Without pen data the answer is 0.5.
double CMetaFileDC::PenGrow() const
{
    LOGPEN lp{};
    CPen* pen = GetCurrentPen();
    if (!pen || !pen->GetLogPen(&lp))
        return 0.5;
    const CSize we = GetWindowExt(), ve = GetViewportExt();
    const double w = std::fabs(double(lp.lopnWidth.x) * ve.cx / we.cx);
    return std::max(1.0, w) / 2 + 0.5;
}

// Builds the text's box in device pixels around its reference point, rotates it by the font's
// escapement and adds its bounding rectangle to the bounds. It must run before the base call
// draws, because with TA_UPDATECP the reference point is the current position, which drawing
// moves.
void CMetaFileDC::TouchText(int x, int y, const char* text, int count)
{
    if (!text)
        return;
    const UINT align = GetTextAlign();
    const CPoint ref = (align & TA_UPDATECP) ? GetCurrentPosition() : CPoint(x, y);
    const CSize ext = GetTextExtent(text, count);
    TEXTMETRIC tm{};
    GetTextMetrics(&tm);
    const CPoint wo = GetWindowOrg(), vo = GetViewportOrg();
    const CSize we = GetWindowExt(), ve = GetViewportExt();
    const double kx = std::fabs(double(ve.cx) / we.cx), ky = std::fabs(double(ve.cy) / we.cy);
    const double w = ext.cx * kx, h = ext.cy * ky, asc = tm.tmAscent * ky;
    double ox = 0, oy = 0;
    // TA_CENTER contains the TA_RIGHT bit, so it serves as the mask for the whole horizontal
    // choice, as TA_BASELINE does for the vertical one. Testing single bits would mistake centred
    // text for right-aligned text.
    switch (align & TA_CENTER) {
    case TA_RIGHT: ox = -w; break;
    case TA_CENTER: ox = -w / 2; break;
    default: break;
    }
    switch (align & TA_BASELINE) {
    case TA_BOTTOM: oy = -h; break;
    case TA_BASELINE: oy = -asc; break;
    default: break;
    }
    LOGFONT lf{};
    CFont* font = GetCurrentFont();
    if (font)
        font->GetLogFont(&lf);
    // Moves to the reference point first, so that the rotation turns about it. Escapement is in
    // tenths of a degree counterclockwise, while Qt turns clockwise with y pointing down, hence
    // the minus: 900 becomes -90 degrees.
    QTransform t;
    t.translate(double(ref.x - wo.x) * ve.cx / we.cx + vo.x, double(ref.y - wo.y) * ve.cy / we.cy + vo.y);
    if (lf.lfEscapement % 3600 != 0)
        t.rotate(-lf.lfEscapement / 10.0);
    const QRectF box = t.mapRect(QRectF(ox, oy, w, h)).adjusted(-2, -2, 2, 2);
    // Back to logical units through the same mapping, so one path keeps the bounds.
    auto lx = [&](double d) { return std::llround((d - vo.x) * we.cx / ve.cx + wo.x); };
    auto ly = [&](double d) { return std::llround((d - vo.y) * we.cy / ve.cy + wo.y); };
    TouchPoint(lx(box.left()), ly(box.top()), 1);
    TouchPoint(lx(box.right()), ly(box.bottom()), 1);
}

BOOL CMetaFileDC::CreateCompatibleDC(CDC*)
{
    // A recording never becomes a memory context.
    return FALSE;
}

// In the mapping setters the base call comes first, as AddMapping takes its snapshot from the
// resulting state. The return value is the base's and does not depend on recording.
int CMetaFileDC::SetMapMode(int mode)
{
    Nest n(this);
    const int r = CDC::SetMapMode(mode);
    if (Outer())
        AddMapping([mode](CDC* d) { d->SetMapMode(mode); });
    return r;
}

CPoint CMetaFileDC::SetWindowOrg(int x, int y)
{
    Nest n(this);
    const CPoint r = CDC::SetWindowOrg(x, y);
    if (Outer())
        AddMapping([x, y](CDC* d) { d->SetWindowOrg(x, y); });
    return r;
}

// A plain play repeats the offset and so builds on the origin the target has at that point; a
// fitted play sets the absolute origin from the snapshot.
CPoint CMetaFileDC::OffsetWindowOrg(int dx, int dy)
{
    Nest n(this);
    const CPoint r = CDC::OffsetWindowOrg(dx, dy);
    if (Outer())
        AddMapping([dx, dy](CDC* d) { d->OffsetWindowOrg(dx, dy); });
    return r;
}

CPoint CMetaFileDC::SetViewportOrg(int x, int y)
{
    Nest n(this);
    const CPoint r = CDC::SetViewportOrg(x, y);
    if (Outer())
        AddMapping([x, y](CDC* d) { d->SetViewportOrg(x, y); });
    return r;
}

CPoint CMetaFileDC::OffsetViewportOrg(int dx, int dy)
{
    Nest n(this);
    const CPoint r = CDC::OffsetViewportOrg(dx, dy);
    if (Outer())
        AddMapping([dx, dy](CDC* d) { d->OffsetViewportOrg(dx, dy); });
    return r;
}

CSize CMetaFileDC::SetWindowExt(int cx, int cy)
{
    Nest n(this);
    const CSize r = CDC::SetWindowExt(cx, cy);
    if (Outer())
        AddMapping([cx, cy](CDC* d) { d->SetWindowExt(cx, cy); });
    return r;
}

CSize CMetaFileDC::SetViewportExt(int cx, int cy)
{
    Nest n(this);
    const CSize r = CDC::SetViewportExt(cx, cy);
    if (Outer())
        AddMapping([cx, cy](CDC* d) { d->SetViewportExt(cx, cy); });
    return r;
}

// Records the pen's description, not the pen, so the caller may delete or change it afterwards.
// Each play makes a new pen and keeps it in the player. A null pen, or one without data, is passed
// to the base but leaves no record.
CPen* CMetaFileDC::SelectObject(CPen* pen)
{
    Nest n(this);
    LOGPEN lp{};
    if (Outer() && pen && pen->GetLogPen(&lp))
        Add([lp](MetaPlayer& p) {
            auto o = std::make_unique<CPen>();
            if (o->CreatePenIndirect(&lp))
                p.dc->SelectObject(p.Keep(std::move(o)));
        });
    return CDC::SelectObject(pen);
}

CBrush* CMetaFileDC::SelectObject(CBrush* brush)
{
    Nest n(this);
    LOGBRUSH lb{};
    if (Outer() && brush && brush->GetLogBrush(&lb))
        Add([lb](MetaPlayer& p) {
            auto o = std::make_unique<CBrush>();
            if (o->CreateBrushIndirect(&lb))
                p.dc->SelectObject(p.Keep(std::move(o)));
        });
    return CDC::SelectObject(brush);
}

CFont* CMetaFileDC::SelectObject(CFont* font)
{
    Nest n(this);
    LOGFONT lf{};
    if (Outer() && font && font->GetLogFont(&lf))
        Add([lf](MetaPlayer& p) {
            auto o = std::make_unique<CFont>();
            if (o->CreateFontIndirect(&lf))
                p.dc->SelectObject(p.Keep(std::move(o)));
        });
    return CDC::SelectObject(font);
}

CBitmap* CMetaFileDC::SelectObject(CBitmap* bitmap)
{
    // Not a memory context: nothing to select into.
    return CDC::SelectObject(bitmap);
}

// No Nest here, so that SelectClipRgn still counts as the outside call and records the region.
int CMetaFileDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }

// A Nest in this method would make those overloads look nested, and the stock object would be
// missing from the recording.
CGdiObject* CMetaFileDC::SelectStockObject(int index)
{
    // The base selects through the overloads above, which record the object.
    return CDC::SelectStockObject(index);
}

// Recorded only when the base succeeded, so that the saves on the target keep step with the level
// numbers the caller was given.
int CMetaFileDC::SaveDC()
{
    Nest n(this);
    const int r = CDC::SaveDC();
    if (Outer() && r)
        Add([](MetaPlayer& p) { p.dc->SaveDC(); });
    return r;
}

BOOL CMetaFileDC::RestoreDC(int saved)
{
    Nest n(this);
    const BOOL r = CDC::RestoreDC(saved);
    // Positive levels are absolute and must be shifted by the player's own save: if that returned
    // 3, the recording's level 1 is level 4 on the target. Negative values count back from the
    // current level and pass unchanged. No mapping record is needed, as the target's saved state
    // includes the mapping set during play.
    if (Outer() && r)
        Add([saved](MetaPlayer& p) { p.dc->RestoreDC(saved > 0 ? saved + p.baseLevel : saved); });
    return r;
}

// For settings that hold one value and do not depend on the mapping, so plain and fitted plays
// treat them alike.
#define META_STATE(Type, Name, Arg)                                    \
    Type CMetaFileDC::Name(Arg v)                                      \
    {                                                                  \
        Nest n(this);                                                  \
        if (Outer())                                                   \
            Add([v](MetaPlayer& p) { p.dc->Name(v); });                \
        return CDC::Name(v);                                           \
    }
META_STATE(int, SetROP2, int)
META_STATE(COLORREF, SetTextColor, COLORREF)
META_STATE(COLORREF, SetBkColor, COLORREF)
META_STATE(int, SetBkMode, int)
META_STATE(UINT, SetTextAlign, UINT)
META_STATE(int, SetPolyFillMode, int)
#undef META_STATE

int CMetaFileDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    // The coordinates are logical, so the target's mapping scales them on a fitted play. Clipping
    // does not limit the bounds: shapes drawn outside the clip still widen the frame.
    Nest n(this);
    if (Outer())
        Add([=](MetaPlayer& p) { p.dc->IntersectClipRect(x1, y1, x2, y2); });
    return CDC::IntersectClipRect(x1, y1, x2, y2);
}

int CMetaFileDC::SelectClipRgn(CRgn* rgn)
{
    Nest n(this);
    if (Outer()) {
        // Regions are in device units: kept as shapes, scaled on a fitted play.
        std::vector<QPainterPath> shapes;
        // Three cases are kept apart: a null region removes the clip, a region with an empty list
        // clips everything away, and a region without data leaves no record.
        int count = 0;
        const QPainterPath* paths = rgn ? rgn->GetPaths(&count) : nullptr;
        const bool none = rgn == nullptr;
        for (int i = 0; paths && i < count; ++i)
            shapes.push_back(paths[i]);
        if (none || paths)
            Add([shapes, none](MetaPlayer& p) {
                if (none) {
                    p.dc->SelectClipRgn(nullptr);
                    return;
                }
                // Works on a copy, because the recorded shapes must stay unscaled for later plays.
                std::vector<QPainterPath> s = shapes;
                if (p.fitted) {
                    const QTransform t(p.sx, 0, 0, p.sy, p.ox, p.oy);
                    for (QPainterPath& path : s)
                        path = t.map(path);
                }
                CRgn r;
                // Passing nullptr for an empty list would remove the clip instead of hiding
                // everything. The local region may go at the end of the record, since a context
                // copies what it needs on selection.
                if (s.empty())
                    r.CreateRectRgn(0, 0, 0, 0);
                else
                    r.CreateFromPaths(s.data(), static_cast<int>(s.size()));
                p.dc->SelectClipRgn(&r);
            });
    }
    return CDC::SelectClipRgn(rgn);
}

CPoint CMetaFileDC::MoveTo(int x, int y)
{
    Nest n(this);
    if (Outer())
        Add([=](MetaPlayer& p) { p.dc->MoveTo(x, y); });
    return CDC::MoveTo(x, y);
}

BOOL CMetaFileDC::LineTo(int x, int y)
{
    Nest n(this);
    if (Outer()) {
        // Read before the base call below, which moves the current position to the end of the
        // line. MoveTo alone adds nothing to the bounds; its point counts only once a line starts
        // there.
        const CPoint from = GetCurrentPosition();
        const double g = PenGrow();
        TouchPoint(from.x, from.y, g);
        TouchPoint(x, y, g);
        Add([=](MetaPlayer& p) { p.dc->LineTo(x, y); });
    }
    return CDC::LineTo(x, y);
}

BOOL CMetaFileDC::Polyline(const POINT* points, int count)
{
    Nest n(this);
    if (Outer() && points && count > 0) {
        std::vector<POINT> pts(points, points + count);
        const double g = PenGrow();
        for (const POINT& pt : pts)
            TouchPoint(pt.x, pt.y, g);
        Add([pts = std::move(pts)](MetaPlayer& p) { p.dc->Polyline(pts.data(), static_cast<int>(pts.size())); });
    }
    return CDC::Polyline(points, count);
}

BOOL CMetaFileDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    Nest n(this);
    if (Outer() && points && counts && polylines > 0) {
        std::vector<DWORD> cs(counts, counts + polylines);
        // The points lie in one array, one polyline after another, so the sum of the counts is the
        // number to copy: counts 2 and 3 mean that points must hold 5.
        size_t total = 0;
        for (DWORD c : cs)
            total += c;
        std::vector<POINT> pts(points, points + total);
        const double g = PenGrow();
        for (const POINT& pt : pts)
            TouchPoint(pt.x, pt.y, g);
        Add([pts = std::move(pts), cs = std::move(cs)](MetaPlayer& p) {
            p.dc->PolyPolyline(pts.data(), cs.data(), static_cast<int>(cs.size()));
        });
    }
    return CDC::PolyPolyline(points, counts, polylines);
}

BOOL CMetaFileDC::Polygon(const POINT* points, int count)
{
    Nest n(this);
    if (Outer() && points && count > 0) {
        std::vector<POINT> pts(points, points + count);
        const double g = PenGrow();
        for (const POINT& pt : pts)
            TouchPoint(pt.x, pt.y, g);
        Add([pts = std::move(pts)](MetaPlayer& p) { p.dc->Polygon(pts.data(), static_cast<int>(pts.size())); });
    }
    return CDC::Polygon(points, count);
}

// The outline is drawn along the edges of the box, so half the pen lies outside it and PenGrow is
// added.
#define META_BOX4(Name)                                                        \
    BOOL CMetaFileDC::Name(int x1, int y1, int x2, int y2)                     \
    {                                                                          \
        Nest n(this);                                                          \
        if (Outer()) {                                                         \
            TouchRect(x1, y1, x2, y2, PenGrow());                              \
            Add([=](MetaPlayer& p) { p.dc->Name(x1, y1, x2, y2); });           \
        }                                                                      \
        return CDC::Name(x1, y1, x2, y2);                                      \
    }
META_BOX4(Rectangle)
META_BOX4(Ellipse)
#undef META_BOX4

BOOL CMetaFileDC::RoundRect(int x1, int y1, int x2, int y2, int w, int h)
{
    Nest n(this);
    if (Outer()) {
        TouchRect(x1, y1, x2, y2, PenGrow());
        Add([=](MetaPlayer& p) { p.dc->RoundRect(x1, y1, x2, y2, w, h); });
    }
    return CDC::RoundRect(x1, y1, x2, y2, w, h);
}

// Bounds take the full box of the ellipse. The last two points only fix the directions where the
// curve starts and ends and may lie far outside, so counting them would inflate the frame.
#define META_BOX8(Name)                                                                        \
    BOOL CMetaFileDC::Name(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)     \
    {                                                                                          \
        Nest n(this);                                                                          \
        if (Outer()) {                                                                         \
            TouchRect(x1, y1, x2, y2, PenGrow());                                              \
            Add([=](MetaPlayer& p) { p.dc->Name(x1, y1, x2, y2, x3, y3, x4, y4); });           \
        }                                                                                      \
        return CDC::Name(x1, y1, x2, y2, x3, y3, x4, y4);                                      \
    }
META_BOX8(Arc)
META_BOX8(Pie)
META_BOX8(Chord)
#undef META_BOX8

void CMetaFileDC::FillRect(LPCRECT rect, CBrush* brush)
{
    Nest n(this);
    LOGBRUSH lb{};
    // The brush is stored as its description and rebuilt on each play, as in SelectObject. A fill
    // has no pen outline, so grow is 0.
    if (Outer() && rect && brush && brush->GetLogBrush(&lb)) {
        const CRect r(*rect);
        TouchRect(r.left, r.top, r.right, r.bottom, 0);
        Add([r, lb](MetaPlayer& p) {
            auto o = std::make_unique<CBrush>();
            if (o->CreateBrushIndirect(&lb))
                p.dc->FillRect(&r, p.Keep(std::move(o)));
        });
    }
    CDC::FillRect(rect, brush);
}

void CMetaFileDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    Nest n(this);
    if (Outer() && rect) {
        const CRect r(*rect);
        TouchRect(r.left, r.top, r.right, r.bottom, 0);
        Add([r, color](MetaPlayer& p) { p.dc->FillSolidRect(&r, color); });
    }
    CDC::FillSolidRect(rect, color);
}

void CMetaFileDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    Nest n(this);
    LOGBRUSH lb{};
    if (Outer() && rect && brush && brush->GetLogBrush(&lb)) {
        const CRect r(*rect);
        TouchRect(r.left, r.top, r.right, r.bottom, 0);
        Add([r, lb](MetaPlayer& p) {
            auto o = std::make_unique<CBrush>();
            if (o->CreateBrushIndirect(&lb))
                p.dc->FrameRect(&r, p.Keep(std::move(o)));
        });
    }
    CDC::FrameRect(rect, brush);
}

#define META_RECT(Name)                                                   \
    void CMetaFileDC::Name(LPCRECT rect)                                  \
    {                                                                     \
        Nest n(this);                                                     \
        if (Outer() && rect) {                                            \
            const CRect r(*rect);                                         \
            TouchRect(r.left, r.top, r.right, r.bottom, 0);               \
            Add([r](MetaPlayer& p) { p.dc->Name(&r); });                  \
        }                                                                 \
        CDC::Name(rect);                                                  \
    }
META_RECT(InvertRect)
META_RECT(DrawFocusRect)
#undef META_RECT

COLORREF CMetaFileDC::SetPixel(int x, int y, COLORREF color)
{
    Nest n(this);
    if (Outer()) {
        TouchPoint(x, y, 0);
        Add([=](MetaPlayer& p) { p.dc->SetPixel(x, y, color); });
    }
    return CDC::SetPixel(x, y, color);
}

BOOL CMetaFileDC::TextOut(int x, int y, const char* text, int count)
{
    Nest n(this);
    if (Outer() && text) {
        // Must stay ahead of the base call, which may move the current position that TouchText
        // reads.
        TouchText(x, y, text, count);
        Add([x, y, s = TextOf(text, count)](MetaPlayer& p) {
            p.dc->TextOut(x, y, s.c_str(), static_cast<int>(s.size()));
        });
    }
    return CDC::TextOut(x, y, text, count);
}

BOOL CMetaFileDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, int count, const int* dx)
{
    Nest n(this);
    if (Outer()) {
        // The flags keep a null rect or null text distinct from an empty one; the pointers are
        // formed anew on play from the copies in the record. The rectangle widens the bounds only
        // with ETO_OPAQUE, when it is actually filled.
        const bool hasRect = rect != nullptr;
        const CRect r = rect ? CRect(*rect) : CRect();
        if (hasRect && (options & ETO_OPAQUE))
            TouchRect(r.left, r.top, r.right, r.bottom, 0);
        TouchText(x, y, text, count);
        const bool hasText = text != nullptr;
        Add([=, s = TextOf(text, count)](MetaPlayer& p) {
            p.dc->ExtTextOut(x, y, options, hasRect ? &r : nullptr, hasText ? s.c_str() : nullptr,
                             static_cast<int>(s.size()));
        });
    }
    return CDC::ExtTextOut(x, y, options, rect, text, count, dx);
}

int CMetaFileDC::DrawText(const char* text, int count, LPRECT rect, UINT format)
{
    Nest n(this);
    // Measuring draws nothing.
    if (Outer() && text && rect && !(format & DT_CALCRECT)) {
        // Measures into a copy, so that the caller's rectangle is untouched. The measured size
        // matters only with DT_NOCLIP; otherwise the text is cut at the rectangle.
        CRect r(*rect);
        CRect need = r;
        CDC::DrawText(text, count, &need, format | DT_CALCRECT);
        TouchRect(r.left, r.top, r.right, r.bottom, 0);
        if (format & DT_NOCLIP)
            TouchRect(need.left, need.top, need.right, need.bottom, 0);
        Add([r, format, s = TextOf(text, count)](MetaPlayer& p) {
            // DrawText takes a writable rectangle, so each play gets a fresh copy and the recorded
            // one stays as it was.
            CRect copy = r;
            p.dc->DrawText(s.c_str(), static_cast<int>(s.size()), &copy, format);
        });
    }
    return CDC::DrawText(text, count, rect, format);
}

// Has no Nest of its own, so StretchBlt sees an outside call and records it.
BOOL CMetaFileDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop)
{
    return StretchBlt(x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL CMetaFileDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int sw, int sh, DWORD rop)
{
    Nest n(this);
    // Bits 16 to 23 of rop are a truth table indexed by pattern (4), source (2) and destination
    // (1). The source matters when the entries with it set differ from those with it clear.
    // SRCCOPY, 0xCC, compares 0x33 with 0 and needs it; PATCOPY, 0xF0, compares 0x30 with 0x30 and
    // does not.
    const unsigned code = (rop >> 16) & 0xFFu;
    const bool needsSrc = ((code >> 2) & 0x33u) != (code & 0x33u);
    if (!Outer())
        return CDC::StretchBlt(x, y, w, h, src, xs, ys, sw, sh, rop);
    if (!needsSrc) {
        TouchRect(x, y, x + w, y + h, 0);
        Add([=](MetaPlayer& p) { p.dc->StretchBlt(x, y, w, h, nullptr, 0, 0, 0, 0, rop); });
        return TRUE;
    }
    QImage* img = src ? src->GetImage() : nullptr;
    if (!img)
        return FALSE;
    // The source pixels as they are now, in the source's device units.
    POINT s[2] = {{xs, ys}, {xs + sw, ys + sh}};
    src->LPtoDP(s, 2);
    // Orders the corners, as negative sizes mirror, and cuts the box to the image. A QRect made
    // from two points includes both, hence the -1. If nothing is left, the call succeeds without a
    // record.
    const QRect sr = QRect(QPoint(std::min(s[0].x, s[1].x), std::min(s[0].y, s[1].y)),
                           QPoint(std::max(s[0].x, s[1].x) - 1, std::max(s[0].y, s[1].y) - 1)) &
                     img->rect();
    if (sr.isEmpty())
        return TRUE;
    const QImage part = img->copy(sr).convertToFormat(QImage::Format_RGB32);
    // Source box relative to the saved part, with signs kept for mirroring. With a source at one
    // pixel per unit, xs = -5 and sw = 20, the part holds columns 0 to 14, px is -5 and pw is 20,
    // so the scale stays that of the uncut box.
    const int px = s[0].x - sr.x(), py = s[0].y - sr.y(), pw = s[1].x - s[0].x, ph = s[1].y - s[0].y;
    TouchRect(x, y, x + w, y + h, 0);
    Add([=](MetaPlayer& p) {
        // AttachImage needs a writable image, and the recorded one is constant. mem is declared
        // after copy and so is destroyed first, while its image still exists.
        QImage copy = part;
        CDC mem;
        mem.AttachImage(&copy);
        p.dc->StretchBlt(x, y, w, h, &mem, px, py, pw, ph, rop);
    });
    return TRUE;
}

BOOL CMetaFileDC::DrawImage(int x, int y, int w, int h, const QImage& image)
{
    Nest n(this);
    if (image.isNull())
        return FALSE;
    if (Outer()) {
        TouchRect(x, y, x + w, y + h, 0);
        // A deep copy, so later changes to the caller's pixels do not reach the recording.
        Add([=, copy = image.copy()](MetaPlayer& p) { p.dc->DrawImage(x, y, w, h, copy); });
    }
    return TRUE;
}
