/*
 * Draws Windows-style graphics calls through Qt. A drawing call maps its logical coordinates to
 * device pixels, rasterises the shape into a small coverage image whose marker colours tell pen,
 * brush and background apart, and composes that image onto the target with the raster operation,
 * the colours and the clip. The target is either a QImage, whose pixels can be read back, or
 * another paint device driven by its own painter, which also gets single lines and text as vector
 * output. All settings sit in one copyable state struct, so saving and restoring is a plain copy.
 * A locked set of live contexts lets a dying pen, brush, font or bitmap be taken out of each
 * context. Attach or create a target before drawing; without one the calls paint nothing, though
 * mapping and measuring still work.
 */
#include "gdi/dc.h"

#include "gdi/gdidata.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

int g_defaultDpiX = 96, g_defaultDpiY = 96;
// Reported as the surface size by a context with no target. It is read at each query, so a change
// takes effect at once.
int g_screenW = 1920, g_screenH = 1080;

// Both outlive every static context (never destroyed).
std::mutex& DCMutex()
{
    static auto* m = new std::mutex;
    return *m;
}
// Every access happens under DCMutex. The constructor inserts, the destructor erases, and
// AfxGdiObjectGone walks the set.
std::set<CDC*>& LiveDCs()
{
    static auto* s = new std::set<CDC*>;
    return *s;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, so a far-off coordinate stays on
// its own side of the origin.
int Sat(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// a * b / c rounded half away from zero, without overflow.
long long MulDivRound(long long a, long long b, long long c)
{
    // A zero divisor yields 0 rather than a trap.
    if (c == 0)
        return 0;
    // Every mapping of screen-sized numbers fits in 64 bits: the same result without 128-bit division.
    constexpr long long kSmall = 1LL << 31;
    // With all three magnitudes below 2^31 the product stays below 2^62, which leaves room to add
    // half the divisor.
    if (a > -kSmall && a < kSmall && b > -kSmall && b < kSmall && c > -kSmall && c < kSmall) {
        long long p = a * b;
        // The sign is taken off first because integer division truncates toward zero; rounding
        // magnitudes is symmetric. For -5 * 1 / 2, p becomes 5, q is (5 + 1) / 2 = 3 and the
        // result is -3.
        const bool neg = (p < 0) != (c < 0);
        if (p < 0)
            p = -p;
        const long long ac = c < 0 ? -c : c;
        const long long q = (p + ac / 2) / ac;
        return neg ? -q : q;
    }
    __int128 p = static_cast<__int128>(a) * b;
    const bool neg = (p < 0) != (c < 0);
    if (p < 0)
        p = -p;
    const __int128 ac = c < 0 ? -static_cast<__int128>(c) : c;
    __int128 q = (p + ac / 2) / ac;
    // The cap at 2^62 makes the narrowing cast defined and leaves headroom for the int origin that
    // the mapping functions add to the result.
    if (q > (static_cast<__int128>(1) << 62))
        q = static_cast<__int128>(1) << 62;
    return static_cast<long long>(neg ? -q : q);
}

// COLORREF keeps red in the low byte and QRgb keeps blue there, so the channels are moved one by
// one: 0x00030201 turns into 0xFF010203.
QRgb ToQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ToColorRef(QRgb c)
{
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Pixel value (0x00RRGGBB) of a COLORREF.
uint32_t ToPix(COLORREF c)
{
    return ToQRgb(c) & 0x00FFFFFFu;
}

// Works on whole words, so inverting operations also set the top byte; the callers mask the result
// down to the bits they use.
uint32_t Rop2(int rop, uint32_t p, uint32_t d)
{
    switch (rop) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_MERGEPEN: return p | d;
    case R2_WHITE: return ~0u;
    // R2_COPYPEN takes this branch.
    default: return p;
    }
}

// Ternary raster operation: bit i of the code is the result for pattern
// bit (i & 4), source bit (i & 2) and destination bit (i & 1).
uint32_t Rop3(unsigned code, uint32_t P, uint32_t S, uint32_t D)
{
    uint32_t r = 0;
    // Joins one term for each set bit of the code. 0xCC has bits 2, 3, 6 and 7 set, which are just
    // the ones with i & 2, so the terms add up to S alone.
    for (unsigned i = 0; i < 8; ++i)
        if ((code >> i) & 1u)
            r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    return r;
}

// The 8 x 8 pattern is anchored at the device origin, not at the shape, so neighbouring fills join
// without a seam. Masking with 7 also handles negative positions: -1 & 7 is 7.
bool HatchOn(ULONG_PTR hatch, int x, int y)
{
    const int ix = x & 7, iy = y & 7;
    switch (hatch) {
    case HS_HORIZONTAL: return iy == 0;
    case HS_VERTICAL: return ix == 0;
    case HS_FDIAGONAL: return ix == iy;
    case HS_BDIAGONAL: return ix + iy == 7;
    case HS_CROSS: return ix == 0 || iy == 0;
    case HS_DIAGCROSS: return ix == iy || ix + iy == 7;
    default: return true;
    }
}

// Cosmetic pen styles: runs of on and off pixels.
const std::vector<int>& StyleRuns(int style)
{
    // Even entries are lengths drawn, odd entries are gaps. An empty list stands for a line
    // without gaps, and both StyleOn and CosmeticLine test for it. The lists are static, so the
    // returned reference stays valid.
    static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6},
        dashdotdot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    default: return solid;
    }
}

// Finds the run that holds pos after wrapping it to one period. With dash {18, 6}, position 20
// leaves 2 after the first run and falls in the gap, while 24 wraps to 0 and is drawn.
bool StyleOn(const std::vector<int>& runs, long long pos)
{
    if (runs.empty())
        return true;
    int total = 0;
    for (int r : runs)
        total += r;
    // The remainder keeps the sign of pos, so a negative one is shifted up into [0, total).
    long long p = pos % total;
    if (p < 0)
        p += total;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (p < runs[i])
            return i % 2 == 0;
        p -= runs[i];
    }
    return true;
}

// Sentinel colours of the coverage image: what a pixel is covered by.
constexpr QRgb kBrush = 0xFFFF0000u; // the brush
constexpr QRgb kFore = 0xFF00FF00u;  // the pen or the text
constexpr QRgb kBack = 0xFF0000FFu;  // pen-style gaps and text background

// Beyond this, coordinates are clipped before they reach the rasteriser.
constexpr double kSafe = 1 << 22;

// Device rectangle [l, r) x [t, b) in any order, kept within +-2^29 so that
// no width or edge of it overflows (devices are far smaller).
QRect SafeRect(long long x1, long long y1, long long x2, long long y2)
{
    auto c = [](long long v) { return std::max(-(1LL << 29), std::min(v, 1LL << 29)); };
    const long long l = c(std::min(x1, x2)), r = c(std::max(x1, x2));
    const long long t = c(std::min(y1, y2)), b = c(std::max(y1, y2));
    // QRect built from two points includes both, hence the -1: edges 10 and 20 give columns 10 to
    // 19. Equal edges give an empty rectangle.
    return QRect(QPoint(static_cast<int>(l), static_cast<int>(t)), QPoint(static_cast<int>(r - 1), static_cast<int>(b - 1)));
}

} // namespace

// ---------------------------------------------------------------- state

struct DCState {
    int mapMode = MM_TEXT;
    // The logical point winOrg lands on the device point vpOrg.
    CPoint winOrg, vpOrg;
    // No extent ever becomes 0: the setters refuse it, FixIsotropic keeps at least 1 and
    // resolutions are clamped to at least 1. The mapping divides by both extents and relies on
    // that.
    CSize winExt{1, 1}, vpExt{1, 1};
    // The four object pointers are borrowed. ForgetObject replaces them when the object goes away.
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    CBitmap* bitmap = nullptr;
    // Copies taken when the object was selected. Drawing works from these and not through the
    // pointers, so changing an object afterwards has no effect here until it is selected again.
    LOGPEN lp{PS_SOLID, {0, 0}, 0};
    LOGBRUSH lb{BS_SOLID, RGB(255, 255, 255), 0};
    LOGFONT lf{};
    int rop = R2_COPYPEN;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
    int fillMode = ALTERNATE;
    // Current position in logical units, so it keeps its logical value when the mapping changes.
    CPoint cp;
    // Pixels already consumed along the dash pattern. MoveTo resets it, LineTo advances it, and
    // closed shapes and polylines set it aside and put it back.
    long long stylePos = 0;
    // Clipping in device pixels: a rectangle, and a mask within it.
    bool clipped = false;
    QRect clipRect;
    // Saved states share this image through the pointer. SelectClipRgn builds a new one instead of
    // editing it, so a saved clip keeps its shape.
    std::shared_ptr<QImage> clipMask; // Grayscale8 of the device's size, or none
};

// Holds the raster result of one drawing call: Begin sizes it, the shape code marks pixels in it
// and Compose applies it. The box has already been cut to the clip bounds, so each position in it
// lies on the target.
struct Coverage {
    QRect box;  // device pixels covered by img
    QImage img; // sentinel colours
    // Thin lines list their pixels instead, so that a long line across a
    // big image costs its length, not its bounding box.
    bool sparse = false;
    bool revisits = false; // several segments: a pixel may come twice
    // Device position with kFore or kBack. Brush pixels do not occur here, because only thin lines
    // use this form.
    std::vector<std::pair<QPoint, QRgb>> pixels;
};

struct CDCImpl {
    CDC* self = nullptr;
    DCState st;
    std::vector<DCState> saved;
    // Points to a caller's image, to ownImage, to a selected bitmap's image or to memDefault. It
    // is null while another kind of device is the target, and that null is what selects the device
    // branches.
    QImage* image = nullptr;
    std::unique_ptr<QImage> ownImage;
    QPaintDevice* device = nullptr;
    // Stays open on the device from AttachDevice until DetachTarget, so the device has to live at
    // least that long.
    std::unique_ptr<QPainter> devPainter;
    QSize devSize;
    bool memDC = false;
    QImage memDefault;
    int dpiX = g_defaultDpiX, dpiY = g_defaultDpiY;

    QSize DevSize() const
    {
        if (image)
            return image->size();
        if (device)
            return devSize;
        return QSize(g_screenW, g_screenH);
    }
    QRect DevBounds() const { return QRect(QPoint(0, 0), DevSize()); }

    // ---- mapping
    void FixedExtents(int mode)
    {
        // Logical units per inch. With this as window extent and the resolution as viewport
        // extent, an inch of units covers an inch of pixels: in MM_LOENGLISH at 96 dpi, 50 units
        // make 50 * 96 / 100 = 48 pixels. For the two free modes it stays 0 and the extents are
        // left as they are.
        int units = 0;
        switch (mode) {
        case MM_LOMETRIC: units = 254; break;
        case MM_HIMETRIC: units = 2540; break;
        case MM_LOENGLISH: units = 100; break;
        case MM_HIENGLISH: units = 1000; break;
        case MM_TWIPS: units = 1440; break;
        default: break;
        }
        if (mode == MM_TEXT) {
            st.winExt = CSize(1, 1);
            st.vpExt = CSize(1, 1);
        } else if (units) {
            st.winExt = CSize(units, units);
            // The negative extent makes logical y grow upwards in these modes, while device y
            // grows downwards.
            st.vpExt = CSize(dpiX, -dpiY);
        }
    }
    // Alters only the viewport extent. A window of 100 x 100 with a viewport of 200 x 100 compares
    // 20000 with 10000, so cx is cut to 100 * 100 / 100 = 100 and both axes end up with the same
    // scale.
    void FixIsotropic()
    {
        if (st.mapMode != MM_ISOTROPIC)
            return;
        // In 64 bits the absolute value of INT_MIN exists and the cross products, at most 2^62,
        // fit.
        const long long wx = std::llabs(st.winExt.cx), wy = std::llabs(st.winExt.cy);
        const long long vx = std::llabs(st.vpExt.cx), vy = std::llabs(st.vpExt.cy);
        if (!wx || !wy || !vx || !vy)
            return;
        // Shrink the larger scale so that a unit is as long across as up.
        if (vx * wy > vy * wx) {
            // The result is held at 1 or more to keep the extent usable as a divisor, and the old
            // sign is put back so that the direction of the axis survives.
            const long long n = std::max(1LL, MulDivRound(wx, vy, wy));
            st.vpExt.cx = Sat(st.vpExt.cx < 0 ? -n : n);
        } else if (vy * wx > vx * wy) {
            const long long n = std::max(1LL, MulDivRound(wy, vx, wx));
            st.vpExt.cy = Sat(st.vpExt.cy < 0 ? -n : n);
        }
    }
    // Takes off the window origin, scales and adds the viewport origin. In MM_TWIPS at 96 dpi, 720
    // becomes 720 * 96 / 1440 = 48. The result may exceed int; callers saturate it.
    long long LxToD(long long lx) const
    {
        return MulDivRound(lx - st.winOrg.x, st.vpExt.cx, st.winExt.cx) + st.vpOrg.x;
    }
    long long LyToD(long long ly) const
    {
        return MulDivRound(ly - st.winOrg.y, st.vpExt.cy, st.winExt.cy) + st.vpOrg.y;
    }
    // Inverse of LxToD only up to rounding. In MM_TWIPS at 96 dpi, logical 7 lands on pixel 0 and
    // comes back as 0.
    long long DxToL(long long dx) const
    {
        return MulDivRound(dx - st.vpOrg.x, st.winExt.cx, st.vpExt.cx) + st.winOrg.x;
    }
    long long DyToL(long long dy) const
    {
        return MulDivRound(dy - st.vpOrg.y, st.winExt.cy, st.vpExt.cy) + st.winOrg.y;
    }
    QPoint ToDev(int x, int y) const { return QPoint(Sat(LxToD(x)), Sat(LyToD(y))); }
    // Device length of a logical one, at least 0.
    int LenX(long long l) const { return Sat(MulDivRound(std::llabs(l), std::llabs(st.vpExt.cx), std::llabs(st.winExt.cx))); }
    int LenY(long long l) const { return Sat(MulDivRound(std::llabs(l), std::llabs(st.vpExt.cy), std::llabs(st.winExt.cy))); }
    // Absolute extents keep measured sizes positive even where an axis is flipped.
    int LogLenX(long long d) const { return Sat(MulDivRound(std::llabs(d), std::llabs(st.winExt.cx), std::llabs(st.vpExt.cx))); }
    int LogLenY(long long d) const { return Sat(MulDivRound(std::llabs(d), std::llabs(st.winExt.cy), std::llabs(st.vpExt.cy))); }
    // Normalised device rectangle of a logical one: right and bottom outside.
    QRect DevRect(int x1, int y1, int x2, int y2) const
    {
        const QPoint a = ToDev(x1, y1), b = ToDev(x2, y2);
        // SafeRect puts the corners in order, which is needed when an extent is negative: the
        // logical top can then be the lower device edge.
        return SafeRect(a.x(), a.y(), b.x(), b.y());
    }

    // ---- targets
    bool HasTarget() const { return image || device; }
    // Intersects with the device at each call, so a clip rectangle kept from an earlier, larger
    // target does not reach past the current one.
    QRect ClipBounds() const
    {
        QRect r = DevBounds();
        if (st.clipped)
            r &= st.clipRect;
        return r;
    }
    // The mask is indexed directly by device position, so the point must lie on the device.
    // Callers take points from a coverage box or test ClipBounds first.
    bool Visible(int x, int y) const
    {
        if (!st.clipped)
            return true;
        if (!st.clipRect.contains(x, y))
            return false;
        return !st.clipMask || st.clipMask->constScanLine(y)[x] != 0;
    }

    // Coverage image for the device rectangle box (clipped to what is visible);
    // false when nothing can show.
    bool Begin(Coverage& c, QRect box, bool sparse = false) const
    {
        if (!HasTarget())
            return false;
        // Cutting the box before the allocation makes a huge shape cost only its visible part.
        box &= ClipBounds();
        if (box.isEmpty())
            return false;
        c.box = box;
        c.sparse = sparse;
        // Sparse coverage lists pixels, so it needs no image.
        if (sparse)
            return true;
        c.img = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        // If the image cannot be allocated, the shape is dropped as though it were out of sight.
        if (c.img.isNull())
            return false;
        // Transparent means not covered; Compose skips such pixels.
        c.img.fill(0u);
        return true;
    }
    // Antialiasing would blend the marker colours and Pick could no longer tell them apart. The
    // translation lets shape code draw in device coordinates although the image starts at the box
    // corner.
    static void PreparePainter(QPainter& p, const Coverage& c)
    {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-c.box.x(), -c.box.y());
    }

    // Puts a coverage onto the target: brush pixels with the brush, pen or
    // text pixels with fore, gap or background pixels with back; rop applies
    // unless it is 0 (copy).
    void Compose(Coverage& c, int rop, COLORREF fore, COLORREF back, const LOGBRUSH* brush)
    {
        const uint32_t pf = ToPix(fore), pb = ToPix(back);
        if (c.sparse) {
            ComposeSparse(c, rop, pf, pb);
            return;
        }
        if (image) {
            // bits() first gives the image its own pixel data if it is shared, so it is called
            // once, ahead of the loops.
            uchar* bits = image->bits();
            // The 64-bit type keeps the row offset from overflowing on large images.
            const qsizetype bpl = image->bytesPerLine();
            for (int y = 0; y < c.box.height(); ++y) {
                const int dy = c.box.y() + y;
                const auto* src = reinterpret_cast<const QRgb*>(c.img.constScanLine(y));
                auto* dst = reinterpret_cast<QRgb*>(bits + bpl * dy);
                for (int x = 0; x < c.box.width(); ++x) {
                    const QRgb s = src[x];
                    if (qAlpha(s) < 128)
                        continue;
                    const int dx = c.box.x() + x;
                    if (!Visible(dx, dy))
                        continue;
                    uint32_t colour;
                    if (!Pick(s, dx, dy, pf, pb, brush, colour))
                        continue;
                    // Only the three colour bytes go through the operation. Alpha is forced to
                    // opaque afterwards, since an inverting operation would change it too.
                    const uint32_t d = dst[dx] & 0x00FFFFFFu;
                    const uint32_t r = rop ? Rop2(rop, colour, d) : colour;
                    dst[dx] = 0xFF000000u | (r & 0x00FFFFFFu);
                }
            }
        } else if (devPainter && rop != R2_NOP) {
            // Other devices cannot be read back: every operation draws as copy.
            QImage out(c.box.size(), QImage::Format_ARGB32);
            out.fill(0u);
            for (int y = 0; y < c.box.height(); ++y) {
                const auto* src = reinterpret_cast<const QRgb*>(c.img.constScanLine(y));
                auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
                for (int x = 0; x < c.box.width(); ++x) {
                    const QRgb s = src[x];
                    uint32_t colour;
                    if (qAlpha(s) < 128 || !Visible(c.box.x() + x, c.box.y() + y) ||
                        !Pick(s, c.box.x() + x, c.box.y() + y, pf, pb, brush, colour))
                        continue;
                    // Black and white do not depend on the destination, so these two can be
                    // honoured on a device that cannot be read.
                    if (rop == R2_BLACK)
                        colour = 0;
                    else if (rop == R2_WHITE)
                        colour = 0xFFFFFF;
                    dst[x] = 0xFF000000u | colour;
                }
            }
            // Pixels left transparent in out do not change the device.
            devPainter->drawImage(c.box.topLeft(), out);
        }
    }
    void ComposeSparse(Coverage& c, int rop, uint32_t pf, uint32_t pb)
    {
        // Each pixel once per call, even where a polyline crosses itself.
        auto& px = c.pixels;
        // Under R2_XORPEN or R2_NOT a second hit would undo the first and leave a hole. unique
        // drops only neighbours, so equal points are first brought together by sorting. A single
        // segment moves one step along its major axis each time, cannot repeat a pixel and skips
        // the sort.
        if (c.revisits) {
            std::sort(px.begin(), px.end(), [](const auto& a, const auto& b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        px.erase(std::unique(px.begin(), px.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 px.end());
        }
        if (image) {
            uchar* bits = image->bits();
            const qsizetype bpl = image->bytesPerLine();
            for (const auto& [p, kind] : px) {
                if (!Visible(p.x(), p.y()))
                    continue;
                const uint32_t colour = kind == kFore ? pf : pb;
                QRgb* row = reinterpret_cast<QRgb*>(bits + bpl * p.y());
                const uint32_t d = row[p.x()] & 0x00FFFFFFu;
                row[p.x()] = 0xFF000000u | ((rop ? Rop2(rop, colour, d) : colour) & 0x00FFFFFFu);
            }
        } else if (devPainter && rop != R2_NOP) {
            for (const auto& [p, kind] : px) {
                if (!Visible(p.x(), p.y()))
                    continue;
                uint32_t colour = kind == kFore ? pf : pb;
                if (rop == R2_BLACK)
                    colour = 0;
                else if (rop == R2_WHITE)
                    colour = 0xFFFFFF;
                // fromRgb takes the colour as opaque whatever the top byte holds, which is 0 here.
                devPainter->fillRect(QRect(p, QSize(1, 1)), QColor::fromRgb(colour));
            }
        }
    }
    // Turns a marker colour into the real one. A false result means that the target pixel must
    // stay as it is.
    bool Pick(QRgb s, int x, int y, uint32_t pf, uint32_t pb, const LOGBRUSH* brush, uint32_t& colour) const
    {
        const int r = qRed(s), g = qGreen(s), b = qBlue(s);
        // The strongest channel decides: green is the foreground, blue the background, red the
        // brush.
        if (g >= r && g >= b) {
            colour = pf;
        } else if (b >= r) {
            colour = pb;
        } else {
            if (!brush || brush->lbStyle == BS_NULL)
                return false;
            // Gaps of a hatch show the background colour in OPAQUE mode and the untouched target
            // otherwise.
            if (brush->lbStyle == BS_HATCHED && !HatchOn(brush->lbHatch, x, y)) {
                if (st.bkMode != OPAQUE)
                    return false;
                colour = ToPix(st.bk);
            } else {
                colour = ToPix(brush->lbColor);
            }
        }
        return true;
    }

    // ---- pens and brushes
    bool PenNull() const { return (st.lp.lopnStyle & PS_STYLE_MASK) == PS_NULL; }
    bool BrushNull() const { return st.lb.lbStyle == BS_NULL; }
    // The width follows the x scale only. A width of 0 counts as one pixel, and the cap of 4096
    // bounds the margins that shapes add to their boxes.
    int PenWidth() const
    {
        const int w = LenX(st.lp.lopnWidth.x);
        return w < 1 ? 1 : std::min(w, 4096);
    }
    // Judged after mapping: a pen 10 units wide becomes cosmetic when the scale shrinks it to one
    // pixel, and its dash style then takes effect.
    bool Cosmetic() const { return PenWidth() <= 1; }
    // A device drawn on with its own painter, clipped to a rectangle at most
    // (a region's mask needs the pixel path).
    bool VectorTarget() const { return !image && devPainter && !(st.clipped && st.clipMask); }
    // Printers and files get lines as lines, so that a preview scaled down
    // keeps them. FALSE where the pixel path draws (images, raster operations).
    bool DeviceLine(QPoint a, QPoint b)
    {
        // With R2_NOP the line goes back to the pixel path, where nothing is painted but the dash
        // phase still advances.
        if (!VectorTarget() || st.rop == R2_NOP)
            return false;
        const COLORREF c = st.rop == R2_BLACK ? RGB(0, 0, 0) : st.rop == R2_WHITE ? RGB(255, 255, 255) : st.lp.lopnColor;
        QPen pen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        if (Cosmetic()) {
            pen.setCosmetic(true);
            pen.setWidth(0);
            switch (PenStyle()) {
            case PS_DASH: pen.setStyle(Qt::DashLine); break;
            case PS_DOT: pen.setStyle(Qt::DotLine); break;
            case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
            case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
            default: break;
            }
        } else {
            pen.setWidth(PenWidth());
            pen.setCapStyle(Qt::RoundCap);
        }
        // Clip and pen are changed for this line only; later drawImage calls on the same painter
        // must not inherit them.
        devPainter->save();
        devPainter->setClipRect(ClipBounds());
        devPainter->setPen(pen);
        // The end point stays out, as on the pixel path.
        const int n = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        // For a line of 10 pixels t is 0.9, so it stops at pixel 9 and the next segment supplies
        // pixel 10. A length of 1 is drawn as its start point, and a length of 0 draws nothing.
        if (n > 1) {
            const double t = (n - 1.0) / n;
            devPainter->drawLine(QPointF(a), QPointF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t));
        } else if (n == 1) {
            devPainter->drawPoint(a);
        }
        devPainter->restore();
        return true;
    }
    // Dashes apply to one-pixel pens; a wider pen is drawn solid.
    int PenStyle() const { return Cosmetic() ? static_cast<int>(st.lp.lopnStyle & PS_STYLE_MASK) : PS_SOLID; }

    // One-pixel line from a to b, b excluded, with the pen's style continuing
    // from st.stylePos. Only the part inside the coverage box is walked.
    void CosmeticLine(Coverage& c, QPoint a, QPoint b, bool gaps)
    {
        // Widened first, because the difference of two ints can need 33 bits.
        const long long dx = static_cast<long long>(b.x()) - a.x(), dy = static_cast<long long>(b.y()) - a.y();
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        if (n == 0)
            return;
        const std::vector<int>& runs = StyleRuns(PenStyle());
        // Stepping along the longer axis gives one pixel per step without holes. Equal lengths
        // count as x-major.
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long a0 = xMajor ? a.x() : a.y(), dMaj = xMajor ? dx : dy;
        const long long lo = xMajor ? c.box.left() : c.box.top(), hi = xMajor ? c.box.right() : c.box.bottom();
        long long k0 = 0, k1 = n; // k in [k0, k1)
        const long long s = dMaj > 0 ? 1 : -1;
        // major = a0 + s*k must lie in [lo, hi]
        if (s > 0) {
            k0 = std::max(k0, lo - a0);
            // k1 is exclusive, hence the + 1. For a line from 0 over 100 pixels and a box from 5
            // to 9, k runs from 5 up to but not including 10: five steps instead of a hundred.
            k1 = std::min(k1, hi - a0 + 1);
        } else {
            // Walking towards smaller values, the line enters the box at its high edge, so hi and
            // lo trade places.
            k0 = std::max(k0, a0 - hi);
            k1 = std::min(k1, a0 - lo + 1);
        }
        const long long m0 = xMajor ? a.y() : a.x(), dMin = xMajor ? dy : dx;
        // Below 2^30 the product k * dMin stays under 2^60 and can be doubled. The longer way
        // round through MulDivRound gives the same rounding.
        const bool small = std::llabs(dMin) < (1LL << 30) && n < (1LL << 30);
        if (c.sparse && k1 > k0)
            c.pixels.reserve(c.pixels.size() + static_cast<size_t>(k1 - k0));
        for (long long k = k0; k < k1; ++k) {
            const long long maj = a0 + s * k;
            long long off;
            if (small) {
                // k * dMin / n rounded half away from zero, in plain integers.
                const long long num = k * dMin;
                // Doubling avoids fractions: for k = 1, dMin = 1, n = 2 it is (2 + 2) / 4 = 1, and
                // for dMin = -1 the mirrored form gives -1.
                off = num >= 0 ? (2 * num + n) / (2 * n) : -((-2 * num + n) / (2 * n));
            } else {
                off = MulDivRound(k, dMin, n);
            }
            const long long mnr = m0 + off;
            const long long px = xMajor ? maj : mnr, py = xMajor ? mnr : maj;
            // The range of k bounds only the major axis; the minor one can still leave the box.
            if (px < c.box.left() || px > c.box.right() || py < c.box.top() || py > c.box.bottom())
                continue;
            // k counts from the true start of the line even when the walk begins later, so a
            // partly hidden line keeps its dashes in place.
            const bool on = runs.empty() || StyleOn(runs, st.stylePos + k);
            if (!on && !gaps)
                continue;
            if (c.sparse)
                c.pixels.emplace_back(QPoint(static_cast<int>(px), static_cast<int>(py)), on ? kFore : kBack);
            else
                c.img.setPixel(static_cast<int>(px - c.box.x()), static_cast<int>(py - c.box.y()), on ? kFore : kBack);
        }
        // Advances by the full length, hidden pixels included, so that the next segment goes on at
        // the right phase.
        st.stylePos += n;
    }

    // Carries the foreground marker, not the pen's colour; that is filled in by Compose.
    QPen WidePen() const
    {
        QPen p(QColor::fromRgba(kFore));
        p.setWidth(PenWidth());
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    }
    // Pixel (3, 4) covers the square from (3, 4) to (4, 5), so its centre is (3.5, 4.5).
    static QPointF Centre(QPoint p) { return QPointF(p.x() + 0.5, p.y() + 0.5); }

    // Box of a set of device points, grown by the pen.
    QRect BoxOf(const std::vector<QPoint>& pts, int grow) const
    {
        long long l = LLONG_MAX, t = LLONG_MAX, r = LLONG_MIN, b = LLONG_MIN;
        for (const QPoint& p : pts) {
            l = std::min<long long>(l, p.x());
            r = std::max<long long>(r, p.x());
            t = std::min<long long>(t, p.y());
            b = std::max<long long>(b, p.y());
        }
        // Returns before the limits are used: growing the initial extremes would overflow.
        if (pts.empty())
            return QRect();
        // SafeRect leaves out its right and bottom edges, hence the extra 1. A single point at 10
        // with grow 2 covers 8 to 12.
        return SafeRect(l - grow, t - grow, r + grow + 1, b + grow + 1);
    }

    // Clips a polygon to a rectangle (Sutherland-Hodgman) so that far-away
    // coordinates never reach the rasteriser.
    static QPolygonF ClipPolygon(const QPolygonF& in, const QRectF& r)
    {
        // One pass per rectangle edge, each fed with the result of the pass before. An empty
        // result ends the loop early.
        QPolygonF poly = in;
        for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
            QPolygonF out;
            auto inside = [&](const QPointF& p) {
                switch (edge) {
                case 0: return p.x() >= r.left();
                case 1: return p.x() <= r.right();
                case 2: return p.y() >= r.top();
                default: return p.y() <= r.bottom();
                }
            };
            auto cut = [&](const QPointF& p, const QPointF& q) {
                // Called only for a pair of points on opposite sides of the edge, so the divisor
                // is not zero.
                double t;
                switch (edge) {
                case 0: t = (r.left() - p.x()) / (q.x() - p.x()); break;
                case 1: t = (r.right() - p.x()) / (q.x() - p.x()); break;
                case 2: t = (r.top() - p.y()) / (q.y() - p.y()); break;
                default: t = (r.bottom() - p.y()) / (q.y() - p.y()); break;
                }
                return p + (q - p) * t;
            };
            // The last point is joined to the first, so the input counts as closed. Open lines go
            // through WideLine segment by segment instead.
            for (int i = 0; i < poly.size(); ++i) {
                const QPointF& p = poly[i];
                const QPointF& q = poly[(i + 1) % poly.size()];
                const bool pin = inside(p), qin = inside(q);
                if (pin)
                    out << p;
                if (pin != qin)
                    out << cut(p, q);
            }
            poly = out;
        }
        return poly;
    }
    // Coordinates past kSafe on either axis send a shape down the clipping route.
    static bool Far(const QPolygonF& poly)
    {
        for (const QPointF& p : poly)
            if (std::fabs(p.x()) > kSafe || std::fabs(p.y()) > kSafe)
                return true;
        return false;
    }
    // The clipped shape gains artificial edges along this rectangle. The margin, wider than the
    // pen, keeps their strokes out of the coverage box.
    QRectF Guard(const Coverage& c) const
    {
        const double g = PenWidth() + 4;
        return QRectF(c.box).adjusted(-g, -g, g, g);
    }

    // Wide segment through QPainter, clipped to the coverage when far.
    void WideLine(Coverage& c, QPoint a, QPoint b)
    {
        QPointF p = Centre(a), q = Centre(b);
        if (Far(QPolygonF() << p << q)) {
            // Liang-Barsky against the guard rectangle.
            const QRectF g = Guard(c);
            double t0 = 0, t1 = 1;
            const double dx = q.x() - p.x(), dy = q.y() - p.y();
            // One entry for each of left, right, top and bottom. Negative pv means the line enters
            // across that edge and raises t0, positive means it leaves and lowers t1.
            const double pv[4] = {-dx, dx, -dy, dy};
            const double qv[4] = {p.x() - g.left(), g.right() - p.x(), p.y() - g.top(), g.bottom() - p.y()};
            for (int i = 0; i < 4; ++i) {
                // The line runs parallel to this edge: either it lies outside it as a whole, or
                // the edge sets no limit.
                if (pv[i] == 0) {
                    if (qv[i] < 0)
                        return;
                    continue;
                }
                const double t = qv[i] / pv[i];
                if (pv[i] < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
            }
            // It would leave before it enters, so no part of it crosses the guard rectangle.
            if (t0 > t1)
                return;
            // Both new ends are worked out before p is overwritten, since each is measured from
            // the old p.
            const QPointF np(p.x() + t0 * dx, p.y() + t0 * dy), nq(p.x() + t1 * dx, p.y() + t1 * dy);
            p = np;
            q = nq;
        }
        QPainter painter(&c.img);
        PreparePainter(painter, c);
        painter.setPen(WidePen());
        painter.drawLine(p, q);
    }

    // Filled polygon (brush sentinel) with the DC's fill mode.
    void FillPolygon(Coverage& c, QPolygonF poly, Qt::FillRule rule)
    {
        if (Far(poly))
            poly = ClipPolygon(poly, Guard(c));
        // Clipping may leave too few points to enclose an area.
        if (poly.size() < 3)
            return;
        QPainter painter(&c.img);
        PreparePainter(painter, c);
        // Only the interior is marked here. Outline runs afterwards and puts the pen marker over
        // the shared edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kBrush));
        painter.drawPolygon(poly, rule);
    }

    // Closed or open outline through device points with the current pen.
    void Outline(Coverage& c, const std::vector<QPoint>& pts, bool closed)
    {
        if (PenNull() || pts.size() < 2)
            return;
        const bool gaps = st.bkMode == OPAQUE;
        if (Cosmetic()) {
            // Each segment leaves out its last pixel and the next one begins there, so a joint is
            // visited once and the dash phase runs on. The final pixel of an open line stays
            // unpainted.
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                CosmeticLine(c, pts[i], pts[i + 1], gaps);
            if (closed)
                CosmeticLine(c, pts.back(), pts.front(), gaps);
            return;
        }
        QPolygonF poly;
        for (const QPoint& p : pts)
            poly << Centre(p);
        if (closed)
            poly << Centre(pts.front());
        // Clipping the whole line as a polygon would close it, so far lines are drawn in segments,
        // whose round caps make the joints.
        if (Far(poly)) {
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                WideLine(c, pts[i], pts[i + 1]);
            if (closed)
                WideLine(c, pts.back(), pts.front());
            return;
        }
        QPainter painter(&c.img);
        PreparePainter(painter, c);
        painter.setPen(WidePen());
        painter.drawPolyline(poly);
    }

    // Ellipse-based shapes. kind 0 ellipse, 1 arc, 2 pie, 3 chord.
    void EllipticShape(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        QRect r = DevRect(x1, y1, x2, y2);
        // Moves the shape inwards by half the pen, so that the stroke stays within the rectangle:
        // a 4-pixel pen shifts each side by 2.
        if ((st.lp.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME && !Cosmetic()) {
            const int h = PenWidth() / 2;
            r.adjust(h, h, -h, -h);
        }
        if (r.width() < 1 || r.height() < 1)
            return;
        Coverage c;
        if (!Begin(c, r.adjusted(-PenWidth(), -PenWidth(), PenWidth(), PenWidth())))
            return;
        // Far shapes become polygons, clipped like the others.
        const QRectF er(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
        // er runs through the centres of the outermost pixels, so for columns 10 to 19 it spans
        // 10.5 to 19.5 and the centre is at 15.
        const QPointF ctr = er.center();
        double a0 = 0, span = 360;
        if (kind != 0) {
            const QPoint s = ToDev(x3, y3), e = ToDev(x4, y4);
            // Device y grows downwards, so it is negated to get angles that count counterclockwise
            // on the screen. Only the direction from the centre matters; the point need not lie on
            // the ellipse.
            a0 = std::atan2(-(s.y() + 0.5 - ctr.y()), s.x() + 0.5 - ctr.x()) * 180.0 / M_PI;
            double a1 = std::atan2(-(e.y() + 0.5 - ctr.y()), e.x() + 0.5 - ctr.x()) * 180.0 / M_PI;
            // Brought into the range above 0 up to 360. From 90 to 0 degrees the difference of -90
            // becomes 270, and equal angles give the whole ellipse.
            span = a1 - a0;
            while (span <= 0)
                span += 360;
            while (span > 360)
                span -= 360;
        }
        // Outline as a polygon of the ellipse.
        const int steps = std::clamp(static_cast<int>((er.width() + er.height()) / 2), 16, 720);
        QPolygonF arc;
        // steps is the edge count for a full turn and n the share for this span: 400 steps over 90
        // degrees make 100 edges.
        const int n = std::max(2, static_cast<int>(steps * span / 360.0));
        for (int i = 0; i <= n; ++i) {
            const double a = (a0 + span * i / n) * M_PI / 180.0;
            arc << QPointF(ctr.x() + er.width() / 2 * std::cos(a), ctr.y() - er.height() / 2 * std::sin(a));
        }
        QPolygonF area = arc;
        // Routes the closing line of a pie through the centre. A chord lacks this point and closes
        // straight.
        if (kind == 2)
            area << ctr;
        const bool far = Far(area);
        if (kind != 1 && !BrushNull()) {
            // A whole ellipse at normal coordinates uses the painter's own ellipse for both fill
            // and outline, so the two agree at the edge.
            if (kind == 0 && !far) {
                QPainter painter(&c.img);
                PreparePainter(painter, c);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgba(kBrush));
                painter.drawEllipse(er);
            } else {
                FillPolygon(c, area, Qt::OddEvenFill);
            }
        }
        if (!PenNull()) {
            QPolygonF line = area;
            // An arc stays open; the other kinds return to their first point.
            if (kind != 1)
                line << area.front();
            if (far)
                line = ClipPolygon(line, Guard(c)); // becomes a closed figure; fine for the visible part
            QPainter painter(&c.img);
            PreparePainter(painter, c);
            if (Cosmetic()) {
                QPen pen(QColor::fromRgba(kFore));
                pen.setWidth(0);
                const auto& runs = StyleRuns(PenStyle());
                if (!runs.empty()) {
                    QVector<qreal> dashes;
                    // StyleRuns already alternates drawn and blank lengths, which is the form that
                    // setDashPattern takes.
                    for (int v : runs)
                        dashes << v;
                    pen.setDashPattern(dashes);
                }
                painter.setPen(pen);
            } else {
                painter.setPen(WidePen());
            }
            if (kind == 0 && !far)
                painter.drawEllipse(er);
            else
                painter.drawPolyline(line);
        }
        Compose(c, st.rop, st.lp.lopnColor, st.bk, &st.lb);
    }

    // ---- text
    QFont MakeFont(const LOGFONT& lf) const
    {
        // Qt needs its application object before fonts can be used, so this call comes first.
        AfxEnsureGuiApp();
        QFont f(AfxMapFaceName(lf.lfFaceName, lf.lfPitchAndFamily));
        f.setStyleStrategy(QFont::NoAntialias);
        f.setHintingPreference(QFont::PreferFullHinting);
        // A weight of 0 or less means unspecified and gives the normal weight.
        f.setWeight(lf.lfWeight <= 0 ? QFont::Normal
                                     : static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
        f.setItalic(lf.lfItalic != 0);
        f.setUnderline(lf.lfUnderline != 0);
        f.setStrikeOut(lf.lfStrikeOut != 0);
        // Glyphs are limited to what a page can show, so text sizes from bad
        // input cannot exhaust memory.
        int px = lf.lfHeight == 0 ? 16 : LenY(lf.lfHeight);
        // A positive height names the whole character cell, a negative one the font size itself.
        // To convert, the cell is measured at size 100: if that is 125, a wanted cell of 20 needs
        // 20 * 100 / 125 = 16 pixels.
        if (lf.lfHeight > 0 && px > 0) {
            QFont probe = f;
            probe.setPixelSize(100);
            const int cell = QFontMetrics(probe).height();
            if (cell > 0)
                px = Sat(MulDivRound(px, 100, cell));
        }
        f.setPixelSize(std::clamp(px, 1, 2000));
        // The stretch is a percentage of the natural average width: 12 wanted against 8 gives 150.
        // It has to come after setPixelSize, because the average is measured at the final size.
        if (lf.lfWidth != 0) {
            const int avg = QFontMetrics(f).averageCharWidth();
            const int want = LenX(lf.lfWidth);
            if (avg > 0 && want > 0)
                f.setStretch(std::clamp(Sat(MulDivRound(want, 100, avg)), 1, 4000));
        }
        return f;
    }
    // The symbol face is not bundled: its check mark (0xFC) is drawn as the
    // Unicode one from a face that has it.
    bool SymbolFace() const { return QString::fromUtf8(st.lf.lfFaceName).compare("Wingdings", Qt::CaseInsensitive) == 0; }
    QString SymbolText(const QString& s) const
    {
        if (!SymbolFace())
            return s;
        QString out = s;
        out.replace(QChar(0xFC), QChar(0x2714));
        return out;
    }
    // count is in bytes of UTF-8, not in characters, and a negative count takes the whole string.
    // The text must be zero-terminated even when a count is given, since its length is measured
    // first.
    static QString Text(const char* text, int count)
    {
        if (!text)
            return QString();
        const size_t len = std::strlen(text);
        const size_t n = count < 0 ? len : std::min<size_t>(len, static_cast<size_t>(count));
        return QString::fromUtf8(text, static_cast<qsizetype>(n));
    }

    // Draws one text at the device reference point; returns its device width.
    // clip, when not null, limits the output (device rectangle).
    int DrawTextAt(QPoint ref, const QString& text, UINT align, const QRect* clip, bool rotate)
    {
        const QFont f = MakeFont(st.lf);
        const QString s = SymbolText(text);
        const QFontMetrics fm(f);
        const int w = fm.horizontalAdvance(s);
        const int asc = fm.ascent(), desc = fm.descent();
        // The width is returned even when nothing can be drawn, so TextOut can still move the
        // current position.
        if (!HasTarget())
            return w;
        int ox = 0;
        // The bits of TA_CENTER include that of TA_RIGHT, so the field is masked and compared as a
        // whole. Testing TA_RIGHT alone would also match centred text. The vertical flags below
        // work the same way.
        switch (align & TA_CENTER) {
        case TA_RIGHT: ox = -w; break;
        case TA_CENTER: ox = -w / 2; break;
        default: break;
        }
        int oy = 0;
        // oy leads from the reference point to the top of the cell, so top alignment needs no
        // shift.
        switch (align & TA_BASELINE) {
        case TA_BOTTOM: oy = -(asc + desc); break;
        case TA_BASELINE: oy = -asc; break;
        default: break;
        }
        // Moving first and rotating second turns the text about its reference point. lfEscapement
        // is in tenths of a degree counterclockwise and Qt turns clockwise on the screen, hence
        // the minus: 900 makes text run upwards.
        QTransform t;
        t.translate(ref.x(), ref.y());
        if (rotate && st.lf.lfEscapement % 3600 != 0)
            t.rotate(-st.lf.lfEscapement / 10.0);
        const QRectF local(ox, oy, w, asc + desc);
        // Cut to the neighbourhood of the device while still in floating point, so that distant
        // positions are gone before the conversion to integers.
        const QRectF mapped = t.mapRect(local).intersected(QRectF(DevBounds()).adjusted(-4, -4, 4, 4));
        if (mapped.isEmpty())
            return w;
        const QRect box = mapped.toAlignedRect().adjusted(-2, -2, 2, 2);
        if (VectorTarget()) {
            // Printers and files get the text as text (found again by a reader).
            if (st.rop == R2_NOP)
                return w;
            // This path does not go through Begin, so it sets up the clip itself.
            QRect area = ClipBounds();
            if (clip)
                area &= *clip;
            devPainter->save();
            devPainter->setClipRect(area);
            devPainter->setTransform(t, false);
            if (st.bkMode == OPAQUE)
                devPainter->fillRect(local, QColor(GetRValue(st.bk), GetGValue(st.bk), GetBValue(st.bk)));
            devPainter->setFont(f);
            devPainter->setPen(QColor(GetRValue(st.text), GetGValue(st.text), GetBValue(st.text)));
            devPainter->drawText(QPointF(ox, oy + asc), s);
            devPainter->restore();
            return w;
        }
        Coverage c;
        if (!Begin(c, clip ? (box & *clip) : box))
            return w;
        {
            // The painter lives in its own block, so that it has finished before Compose reads the
            // image.
            QPainter painter(&c.img);
            PreparePainter(painter, c);
            // Combines with the translation set by PreparePainter: text space goes to device space
            // first, then to the box.
            painter.setTransform(t, true);
            // The background comes first and the glyphs overwrite its marker where they fall.
            if (st.bkMode == OPAQUE)
                painter.fillRect(local, QColor::fromRgba(kBack));
            painter.setFont(f);
            painter.setPen(QColor::fromRgba(kFore));
            painter.drawText(QPointF(ox, oy + asc), s);
        }
        Compose(c, st.rop, st.text, st.bk, nullptr);
        return w;
    }

    // Takes a device rectangle and a brush of its own, not the selected one. FillRect, FrameRect,
    // InvertRect and the opaque box of ExtTextOut all end up here.
    void FillDevRect(const QRect& r, const LOGBRUSH& lb, int rop)
    {
        // A solid copy into an image without a clip mask (every erase of a
        // window): the rows are filled at once, pixel for pixel as below.
        if (image && HasTarget() && lb.lbStyle == BS_SOLID && (rop == 0 || rop == R2_COPYPEN) &&
            !(st.clipped && st.clipMask)) {
            const QRect box = r & ClipBounds();
            if (box.isEmpty())
                return;
            const uint32_t colour = 0xFF000000u | (ToPix(lb.lbColor) & 0x00FFFFFFu);
            uchar* bits = image->bits();
            const qsizetype bpl = image->bytesPerLine();
            for (int y = box.top(); y <= box.bottom(); ++y) {
                auto* row = reinterpret_cast<uint32_t*>(bits + bpl * y);
                // box.right() is the last column inside, and std::fill stops before its end
                // pointer, hence the + 1.
                std::fill(row + box.left(), row + box.right() + 1, colour);
            }
            return;
        }
        Coverage c;
        if (lb.lbStyle == BS_NULL || !Begin(c, r))
            return;
        // Marks the whole box as brush and leaves hatch gaps and the clip mask to Compose.
        c.img.fill(kBrush);
        Compose(c, rop, 0, st.bk, &lb);
    }

    // Without a usable bitmap image a memory context falls back to its one-pixel surface, so it
    // keeps a target to draw on.
    void SelectBitmapImage(CBitmap* bmp)
    {
        QImage* img = bmp ? bmp->GetImage() : nullptr;
        image = img ? img : &memDefault;
    }
};

void AfxGdiObjectGone(CGdiObject* obj)
{
    // The lock is held during the whole walk and is not recursive. Nothing reached from
    // ForgetObject may therefore create or destroy a CDC, because both take the same lock.
    std::lock_guard<std::mutex> lock(DCMutex());
    for (CDC* dc : LiveDCs())
        dc->ForgetObject(obj);
}

// ---------------------------------------------------------------- CDC

CDC::CDC() : m(std::make_unique<CDCImpl>())
{
    m->self = this;
    // The stock objects are dereferenced just below, so they must be available before the first
    // context is made.
    m->st.pen = static_cast<CPen*>(AfxGetStockObject(BLACK_PEN));
    m->st.brush = static_cast<CBrush*>(AfxGetStockObject(WHITE_BRUSH));
    m->st.font = static_cast<CFont*>(AfxGetStockObject(SYSTEM_FONT));
    m->st.pen->GetLogPen(&m->st.lp);
    m->st.brush->GetLogBrush(&m->st.lb);
    m->st.font->GetLogFont(&m->st.lf);
    m_hDC = this;
    m_hAttribDC = this;
    std::lock_guard<std::mutex> lock(DCMutex());
    // Registration comes last, when the state is complete, so AfxGdiObjectGone does not meet a
    // half-built context.
    LiveDCs().insert(this);
}

CDC::~CDC()
{
    {
        // Leaves the set before anything is taken apart, so a concurrent AfxGdiObjectGone cannot
        // reach this context any more.
        std::lock_guard<std::mutex> lock(DCMutex());
        LiveDCs().erase(this);
    }
    DetachTarget();
}

// Covers the saved states as well as the current one, otherwise RestoreDC could bring back a
// pointer to an object that is gone.
void CDC::ForgetObject(CGdiObject* obj)
{
    auto forget = [&](DCState& s, bool current) {
        if (s.pen == obj)
            s.pen = static_cast<CPen*>(AfxGetStockObject(BLACK_PEN));
        if (s.brush == obj)
            s.brush = static_cast<CBrush*>(AfxGetStockObject(WHITE_BRUSH));
        if (s.font == obj)
            s.font = static_cast<CFont*>(AfxGetStockObject(SYSTEM_FONT));
        if (s.bitmap == obj) {
            s.bitmap = nullptr;
            // Only the current state determines the image in use. A saved state with a null bitmap
            // gets the fallback surface when it is restored.
            if (current && m->memDC)
                m->SelectBitmapImage(nullptr);
        }
    };
    forget(m->st, true);
    for (DCState& s : m->saved)
        forget(s, false);
}

// The caller keeps ownership and must keep the image alive while it is attached.
BOOL CDC::AttachImage(QImage* img)
{
    if (!img || img->isNull())
        return FALSE;
    DetachTarget();
    // The drawing code writes rows as 32-bit pixels, so any other format is converted in place:
    // the caller's own image changes its format.
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32 &&
        img->format() != QImage::Format_ARGB32_Premultiplied)
        *img = img->convertToFormat(QImage::Format_RGB32);
    m->image = img;
    return TRUE;
}

BOOL CDC::CreateImage(int width, int height, COLORREF fill)
{
    // At most 32768 pixels a side and 2^28 in all, which is 1 GiB at 4 bytes each.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        static_cast<long long>(width) * height > (1LL << 28))
        return FALSE;
    auto img = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (img->isNull())
        return FALSE;
    img->fill(0xFF000000u | ToPix(fill));
    // The old target is released only once the new image exists, so a failed call leaves the
    // context as it was.
    DetachTarget();
    m->ownImage = std::move(img);
    m->image = m->ownImage.get();
    return TRUE;
}

BOOL CDC::AttachDevice(QPaintDevice* device, int dpiX, int dpiY, int width, int height)
{
    if (!device)
        return FALSE;
    // Qt allows one active painter per device, so the old one must end before the same device can
    // be attached again.
    DetachTarget();
    AfxEnsureGuiApp();
    // An image takes the pixel path, where raster operations can read the destination. The width
    // and height arguments play no part then; the image has its own size.
    if (auto* img = dynamic_cast<QImage*>(device)) {
        SetResolution(dpiX, dpiY);
        return AttachImage(img);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device))
        return FALSE;
    painter->setRenderHint(QPainter::Antialiasing, false);
    m->device = device;
    m->devPainter = std::move(painter);
    // The caller's size wins, then the size the device reports, then 4000 x 4000 for a device that
    // reports none.
    m->devSize = (width > 0 && height > 0) ? QSize(std::min(width, 32768), std::min(height, 32768))
                 : (device->width() > 0 && device->height() > 0) ? QSize(device->width(), device->height())
                                                                 : QSize(4000, 4000);
    SetResolution(dpiX, dpiY);
    return TRUE;
}

// Leaves the drawing state alone: mapping, selected objects and clip carry over to the next
// target. An image made by CreateImage is freed here, so pointers to it from GetImage end with
// this call.
void CDC::DetachTarget()
{
    // The painter must end while its device still exists.
    if (m->devPainter) {
        m->devPainter->end();
        m->devPainter.reset();
    }
    m->device = nullptr;
    m->image = nullptr;
    m->ownImage.reset();
    m->memDC = false;
}

QImage* CDC::GetImage() const
{
    return m->image;
}

// Takes over only the resolution of dc, not its mapping or objects. With a null dc the present
// resolution stays.
BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    DetachTarget();
    if (dc)
        SetResolution(dc->m->dpiX, dc->m->dpiY);
    m->memDefault = QImage(1, 1, QImage::Format_RGB32);
    m->memDefault.fill(0xFFFFFFFFu);
    // Set after DetachTarget, which clears it. Without it SelectObject refuses bitmaps.
    m->memDC = true;
    m->st.bitmap = nullptr;
    m->SelectBitmapImage(nullptr);
    return TRUE;
}

// Releases the target only. The object stays registered and can be given another one.
BOOL CDC::DeleteDC()
{
    DetachTarget();
    return TRUE;
}

void CDC::SetResolution(int dpiX, int dpiY)
{
    m->dpiX = std::clamp(dpiX, 1, 100000);
    m->dpiY = std::clamp(dpiY, 1, 100000);
    // The extents of the fixed modes contain the resolution and have to be refreshed with it.
    // Other modes pass through unchanged.
    m->FixedExtents(m->st.mapMode);
}

// Each context copies these values when it is constructed, so existing ones keep theirs.
void CDC::SetDefaultResolution(int dpiX, int dpiY)
{
    g_defaultDpiX = std::clamp(dpiX, 1, 100000);
    g_defaultDpiY = std::clamp(dpiY, 1, 100000);
}

void CDC::SetScreenSize(int width, int height)
{
    g_screenW = std::clamp(width, 1, 32768);
    g_screenH = std::clamp(height, 1, 32768);
}

int CDC::GetDeviceCaps(int index) const
{
    const QSize s = m->DevSize();
    switch (index) {
    case HORZRES: return s.width();
    case VERTRES: return s.height();
    case LOGPIXELSX: return m->dpiX;
    case LOGPIXELSY: return m->dpiY;
    // Millimetres are pixels * 25.4 / dpi, with both sides multiplied by 10 to stay in integers:
    // 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508.
    case HORZSIZE: return static_cast<int>(MulDivRound(s.width(), 254, 10LL * m->dpiX));
    case VERTSIZE: return static_cast<int>(MulDivRound(s.height(), 254, 10LL * m->dpiY));
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case ASPECTX: case ASPECTY: return 36;
    case PHYSICALWIDTH: return s.width();
    case PHYSICALHEIGHT: return s.height();
    default: return 0;
    }
}

// ---------------------------------------------------------------- mapping

int CDC::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int old = m->st.mapMode;
    // Stored before FixIsotropic runs, because that function looks at the mode.
    m->st.mapMode = mode;
    // The free modes keep the extents of the mode before.
    m->FixedExtents(mode);
    m->FixIsotropic();
    return old;
}

int CDC::GetMapMode() const { return m->st.mapMode; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint old = m->st.winOrg;
    m->st.winOrg = CPoint(x, y);
    return old;
}

CPoint CDC::GetWindowOrg() const { return m->st.winOrg; }

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    const CPoint old = m->st.winOrg;
    // The sum is formed in 64 bits and saturated, so an origin near the int limit does not wrap.
    m->st.winOrg = CPoint(Sat(static_cast<long long>(old.x) + dx), Sat(static_cast<long long>(old.y) + dy));
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m->st.vpOrg;
    m->st.vpOrg = CPoint(x, y);
    return old;
}

CPoint CDC::GetViewportOrg() const { return m->st.vpOrg; }

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint old = m->st.vpOrg;
    m->st.vpOrg = CPoint(Sat(static_cast<long long>(old.x) + dx), Sat(static_cast<long long>(old.y) + dy));
    return old;
}

// Fixed modes and zero extents are refused. The old extent is returned in either case, so the
// result does not reveal a refusal.
CSize CDC::SetWindowExt(int cx, int cy)
{
    const CSize old = m->st.winExt;
    if (cx == 0 || cy == 0 || (m->st.mapMode != MM_ISOTROPIC && m->st.mapMode != MM_ANISOTROPIC))
        return old;
    m->st.winExt = CSize(cx, cy);
    // In MM_ISOTROPIC this can shrink the viewport, and a later call does not grow it back. The
    // window extent therefore belongs before the viewport extent.
    m->FixIsotropic();
    return old;
}

CSize CDC::GetWindowExt() const { return m->st.winExt; }

CSize CDC::SetViewportExt(int cx, int cy)
{
    const CSize old = m->st.vpExt;
    if (cx == 0 || cy == 0 || (m->st.mapMode != MM_ISOTROPIC && m->st.mapMode != MM_ANISOTROPIC))
        return old;
    m->st.vpExt = CSize(cx, cy);
    // With a window of 100 x 50, asking for 200 x 200 compares 10000 with 20000, so cy is cut to
    // 50 * 200 / 100 = 100 and the viewport becomes 200 x 100.
    m->FixIsotropic();
    return old;
}

CSize CDC::GetViewportExt() const { return m->st.vpExt; }

// A null array is let through as an empty one by the loop condition.
void CDC::DPtoLP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i)
        points[i] = POINT{Sat(m->DxToL(points[i].x)), Sat(m->DyToL(points[i].y))};
}

// Treats the four fields of the rectangle as two consecutive points. The corners are not put back
// in order, so with a flipped y axis the bottom can end up smaller than the top.
void CDC::DPtoLP(LPRECT rect) const
{
    if (rect)
        DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

// A size has no position, so the origins are left out. Absolute extents keep its sign.
void CDC::DPtoLP(LPSIZE size) const
{
    if (size)
        *size = SIZE{Sat(MulDivRound(size->cx, std::llabs(m->st.winExt.cx), std::llabs(m->st.vpExt.cx))),
                     Sat(MulDivRound(size->cy, std::llabs(m->st.winExt.cy), std::llabs(m->st.vpExt.cy)))};
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i)
        points[i] = POINT{Sat(m->LxToD(points[i].x)), Sat(m->LyToD(points[i].y))};
}

void CDC::LPtoDP(LPRECT rect) const
{
    if (rect)
        LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(LPSIZE size) const
{
    if (size)
        *size = SIZE{Sat(MulDivRound(size->cx, std::llabs(m->st.vpExt.cx), std::llabs(m->st.winExt.cx))),
                     Sat(MulDivRound(size->cy, std::llabs(m->st.vpExt.cy), std::llabs(m->st.winExt.cy)))};
}

// Uses the resolution alone, whatever the mapping mode: 96 pixels at 96 dpi are one inch, or 2540
// units.
void CDC::DPtoHIMETRIC(LPSIZE size) const
{
    if (size)
        *size = SIZE{Sat(MulDivRound(size->cx, 2540, m->dpiX)), Sat(MulDivRound(size->cy, 2540, m->dpiY))};
}

void CDC::HIMETRICtoDP(LPSIZE size) const
{
    if (size)
        *size = SIZE{Sat(MulDivRound(size->cx, m->dpiX, 2540)), Sat(MulDivRound(size->cy, m->dpiY, 2540))};
}

// Goes through device pixels, so the size is rounded to whole pixels on the way. Both steps accept
// null.
void CDC::LPtoHIMETRIC(LPSIZE size) const
{
    LPtoDP(size);
    DPtoHIMETRIC(size);
}

void CDC::HIMETRICtoLP(LPSIZE size) const
{
    HIMETRICtoDP(size);
    DPtoLP(size);
}

// ---------------------------------------------------------------- objects

CPen* CDC::SelectObject(CPen* pen)
{
    LOGPEN lp;
    // The description is read before anything changes, so a failure keeps the current pen. The
    // brush and font versions follow the same order.
    if (!pen || !pen->GetLogPen(&lp))
        return nullptr;
    CPen* old = m->st.pen;
    m->st.pen = pen;
    m->st.lp = lp;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    LOGBRUSH lb;
    if (!brush || !brush->GetLogBrush(&lb))
        return nullptr;
    CBrush* old = m->st.brush;
    m->st.brush = brush;
    m->st.lb = lb;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    LOGFONT lf;
    if (!font || !font->GetLogFont(&lf))
        return nullptr;
    CFont* old = m->st.font;
    m->st.font = font;
    m->st.lf = lf;
    return old;
}

// Works for memory contexts only. A null result can mean a refusal, but also that no bitmap was
// selected before.
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!m->memDC || !bitmap || !bitmap->GetImage())
        return nullptr;
    CBitmap* old = m->st.bitmap;
    m->st.bitmap = bitmap;
    m->SelectBitmapImage(bitmap);
    return old;
}

int CDC::SelectObject(CRgn* rgn)
{
    return SelectClipRgn(rgn);
}

CGdiObject* CDC::SelectObject(CGdiObject* obj)
{
    if (!obj)
        return nullptr;
    switch (obj->GetObjectType()) {
    case OBJ_PEN: return SelectObject(static_cast<CPen*>(obj));
    case OBJ_BRUSH: return SelectObject(static_cast<CBrush*>(obj));
    case OBJ_FONT: return SelectObject(static_cast<CFont*>(obj));
    case OBJ_BITMAP: return SelectObject(static_cast<CBitmap*>(obj));
    // A region becomes the clip instead of a selected object, so there is no former object to hand
    // back.
    case OBJ_REGION: SelectObject(static_cast<CRgn*>(obj)); return nullptr;
    default: return nullptr;
    }
}

CGdiObject* CDC::SelectStockObject(int index)
{
    CGdiObject* o = AfxGetStockObject(index);
    return o ? SelectObject(o) : nullptr;
}

CPen* CDC::GetCurrentPen() const { return m->st.pen; }
CBrush* CDC::GetCurrentBrush() const { return m->st.brush; }
CFont* CDC::GetCurrentFont() const { return m->st.font; }
CBitmap* CDC::GetCurrentBitmap() const { return m->st.bitmap; }

int CDC::SaveDC()
{
    if (m->saved.size() >= 100000)
        return 0;
    // The returned level counts from 1, which leaves 0 free to signal failure.
    m->saved.push_back(m->st);
    return static_cast<int>(m->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    const int n = static_cast<int>(m->saved.size());
    // A positive number is an absolute level, a negative one counts back from the newest. With
    // three levels saved, both 3 and -1 pick index 2.
    const int index = saved < 0 ? n + saved : saved - 1;
    if (saved == 0 || index < 0 || index >= n)
        return FALSE;
    // Copied out first, because the resize below destroys this entry along with all newer ones.
    m->st = m->saved[static_cast<size_t>(index)];
    m->saved.resize(static_cast<size_t>(index));
    // The image pointer is not part of the saved state, so it is set again from the restored
    // bitmap.
    if (m->memDC)
        m->SelectBitmapImage(m->st.bitmap);
    return TRUE;
}

int CDC::SetROP2(int mode)
{
    // Refusing values outside the range also keeps out 0, which Compose reads as a plain copy.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    const int old = m->st.rop;
    m->st.rop = mode;
    return old;
}

int CDC::GetROP2() const { return m->st.rop; }

COLORREF CDC::SetTextColor(COLORREF c)
{
    const COLORREF old = m->st.text;
    // Only the three colour bytes are kept.
    m->st.text = c & 0x00FFFFFFu;
    return old;
}

COLORREF CDC::GetTextColor() const { return m->st.text; }

COLORREF CDC::SetBkColor(COLORREF c)
{
    const COLORREF old = m->st.bk;
    m->st.bk = c & 0x00FFFFFFu;
    return old;
}

COLORREF CDC::GetBkColor() const { return m->st.bk; }

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    const int old = m->st.bkMode;
    m->st.bkMode = mode;
    return old;
}

int CDC::GetBkMode() const { return m->st.bkMode; }

UINT CDC::SetTextAlign(UINT flags)
{
    const UINT old = m->st.align;
    m->st.align = flags;
    return old;
}

UINT CDC::GetTextAlign() const { return m->st.align; }

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    const int old = m->st.fillMode;
    m->st.fillMode = mode;
    return old;
}

int CDC::GetPolyFillMode() const { return m->st.fillMode; }

// ---------------------------------------------------------------- clipping

static int ClipKind(const DCState& s)
{
    // Without a clip the whole surface is visible, and that is a single rectangle.
    if (!s.clipped)
        return SIMPLEREGION;
    // Tested before the mask, since IntersectClipRect can empty the rectangle while the mask is
    // still there.
    if (s.clipRect.isEmpty())
        return NULLREGION;
    return s.clipMask ? COMPLEXREGION : SIMPLEREGION;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    const QRect r = m->DevRect(x1, y1, x2, y2);
    DCState& s = m->st;
    // The first clip is cut to the device. Later ones only shrink the rectangle, so an existing
    // mask stays in force within it.
    s.clipRect = s.clipped ? (s.clipRect & r) : (r & m->DevBounds());
    s.clipped = true;
    return ClipKind(s);
}

int CDC::SelectClipRgn(CRgn* rgn)
{
    DCState& s = m->st;
    // A null region lifts the clip altogether, unlike an empty region, which hides everything.
    if (!rgn) {
        s.clipped = false;
        s.clipMask.reset();
        s.clipRect = QRect();
        return SIMPLEREGION;
    }
    int count = 0;
    const QPainterPath* paths = rgn->GetPaths(&count);
    // Fails before the state is touched, so the former clip remains.
    if (!paths)
        return RGN_ERROR;
    const QRect bounds = m->DevBounds();
    RECT box;
    const int kind = rgn->GetRgnBox(&box);
    s.clipped = true;
    s.clipMask.reset();
    // The region's box is taken as device pixels; the mapping mode does not apply to it.
    s.clipRect = SafeRect(box.left, box.top, box.right, box.bottom) & bounds;
    // A plain rectangle is fully described by clipRect, which saves building a mask as large as
    // the device.
    if (kind == SIMPLEREGION || s.clipRect.isEmpty())
        return s.clipRect.isEmpty() ? NULLREGION : SIMPLEREGION;
    // Cells whose centres lie in the region, as the region tests them.
    QImage cover(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(0u);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setClipRect(s.clipRect);
        for (int i = 0; i < count; ++i)
            p.fillPath(paths[i], QColor(Qt::white));
    }
    auto mask = std::make_shared<QImage>(bounds.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < bounds.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        uchar* dst = mask->scanLine(y);
        for (int x = 0; x < bounds.width(); ++x)
            dst[x] = qAlpha(src[x]) >= 128 ? 255 : 0;
    }
    // Assigned as a new image, so states saved earlier go on using their own mask.
    s.clipMask = mask;
    return COMPLEXREGION;
}

int CDC::GetClipBox(LPRECT rect) const
{
    if (!rect)
        return RGN_ERROR;
    const QRect r = m->ClipBounds();
    CRect out;
    if (!r.isEmpty()) {
        // QRect counts its last column and row as inside, a RECT does not, hence the + 1 on both.
        out = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        DPtoLP(static_cast<LPRECT>(out));
    }
    *rect = out;
    return ClipKind(m->st);
}

// ---------------------------------------------------------------- lines

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m->st.cp;
    m->st.cp = CPoint(x, y);
    // A new figure starts its dash pattern afresh; LineTo calls after it continue the pattern.
    m->st.stylePos = 0;
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    const QPoint a = m->ToDev(m->st.cp.x, m->st.cp.y), b = m->ToDev(x, y);
    // Moves before any early return, so a null pen or a hidden line still updates the position.
    m->st.cp = CPoint(x, y);
    if (m->PenNull() || m->DeviceLine(a, b))
        return TRUE;
    Coverage c;
    // Thin lines ask for sparse coverage, while wide ones need the image for the painter.
    if (m->Begin(c, m->BoxOf({a, b}, m->PenWidth() + 1), m->Cosmetic())) {
        if (m->Cosmetic())
            m->CosmeticLine(c, a, b, m->st.bkMode == OPAQUE);
        else
            m->WideLine(c, a, b);
        m->Compose(c, m->st.rop, m->st.lp.lopnColor, m->st.bk, nullptr);
    } else if (m->Cosmetic()) {
        // Keep the style phase as if the segment were drawn.
        const long long n = std::max(std::llabs(static_cast<long long>(b.x()) - a.x()),
                                     std::llabs(static_cast<long long>(b.y()) - a.y()));
        m->st.stylePos += n;
    }
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const { return m->st.cp; }

static std::vector<QPoint> DevPoints(const CDCImpl& impl, const POINT* pts, int count)
{
    std::vector<QPoint> v;
    v.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v.push_back(impl.ToDev(pts[i].x, pts[i].y));
    return v;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    if (m->PenNull())
        return TRUE;
    const std::vector<QPoint> pts = DevPoints(*m, points, count);
    Coverage c;
    // The polyline runs its own pattern from 0. The phase that belongs to MoveTo and LineTo is put
    // back at the end.
    const long long keep = m->st.stylePos;
    m->st.stylePos = 0;
    if (m->Begin(c, m->BoxOf(pts, m->PenWidth() + 1), m->Cosmetic())) {
        // Segments may cross or touch, so ComposeSparse has to remove repeated pixels.
        c.revisits = true;
        m->Outline(c, pts, false);
        m->Compose(c, m->st.rop, m->st.lp.lopnColor, m->st.bk, nullptr);
    }
    m->st.stylePos = keep;
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    if (!points || !counts || polylines <= 0)
        return FALSE;
    const POINT* p = points;
    for (int i = 0; i < polylines; ++i) {
        // A bad count ends the call; the polylines ahead of it have been drawn by then.
        if (counts[i] < 2 || counts[i] > 10000000u)
            return FALSE;
        Polyline(p, static_cast<int>(counts[i]));
        p += counts[i];
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    const std::vector<QPoint> pts = DevPoints(*m, points, count);
    Coverage c;
    const long long keep = m->st.stylePos;
    m->st.stylePos = 0;
    if (m->Begin(c, m->BoxOf(pts, m->PenWidth() + 1))) {
        // Two points enclose nothing, so only their outline is drawn.
        if (!m->BrushNull() && count >= 3) {
            QPolygonF poly;
            for (const QPoint& p : pts)
                poly << m->Centre(p);
            m->FillPolygon(c, poly, m->st.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        }
        // Comes after the fill, so that the pen marker replaces the brush marker along the edge.
        // The single Compose below then applies the raster operation once per pixel.
        m->Outline(c, pts, true);
        m->Compose(c, m->st.rop, m->st.lp.lopnColor, m->st.bk, &m->st.lb);
    }
    m->st.stylePos = keep;
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    QRect r = m->DevRect(x1, y1, x2, y2);
    const bool inside = (m->st.lp.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME && !m->Cosmetic();
    if (inside) {
        const int h = m->PenWidth() / 2;
        r.adjust(h, h, -h, -h);
    }
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    Coverage c;
    const int g = m->PenWidth() + 1;
    if (!m->Begin(c, r.adjusted(-g, -g, g, g)))
        return TRUE;
    // The interior leaves out the last column and row, like the outline.
    if (!m->BrushNull() && r.width() > 1 && r.height() > 1) {
        // For device columns 0 to 9 this fills 0 to 8. Column 9 belongs to the pen and stays
        // untouched when the pen is null.
        QRect fill(r.left(), r.top(), r.width() - 1, r.height() - 1);
        // Cut to the coverage box, because the loops below write pixels at offsets from its
        // corner.
        fill &= c.box;
        for (int y = fill.top(); y <= fill.bottom(); ++y)
            for (int x = fill.left(); x <= fill.right(); ++x)
                c.img.setPixel(x - c.box.x(), y - c.box.y(), kBrush);
    }
    const long long keep = m->st.stylePos;
    m->st.stylePos = 0;
    const int rr = r.right(), bb = r.bottom();
    // The corners run round from the top left, so that is where a dashed frame starts its pattern.
    m->Outline(c, {QPoint(r.left(), r.top()), QPoint(rr, r.top()), QPoint(rr, bb), QPoint(r.left(), bb)}, true);
    m->st.stylePos = keep;
    m->Compose(c, m->st.rop, m->st.lp.lopnColor, m->st.bk, &m->st.lb);
    return TRUE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int width, int height)
{
    const QRect r = m->DevRect(x1, y1, x2, y2);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    // width and height are the full axes of the corner ellipse, so half of each is the radius: 20
    // gives 10. A radius is held to half the side, where the corners meet.
    const double rx = std::min(m->LenX(width) / 2.0, r.width() / 2.0);
    const double ry = std::min(m->LenY(height) / 2.0, r.height() / 2.0);
    Coverage c;
    const int g = m->PenWidth() + 1;
    if (!m->Begin(c, r.adjusted(-g, -g, g, g)))
        return TRUE;
    // Runs through the centres of the edge pixels, so the stroke is centred on them.
    QRectF rf(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
    if (CDCImpl::Far(QPolygonF(rf)))
        rf = rf.intersected(m->Guard(c)); // far corners stay out of sight
    {
        QPainter p(&c.img);
        CDCImpl::PreparePainter(p, c);
        p.setBrush(m->BrushNull() ? QBrush() : QBrush(QColor::fromRgba(kBrush)));
        if (m->PenNull()) {
            p.setPen(Qt::NoPen);
        } else if (m->Cosmetic()) {
            QPen pen(QColor::fromRgba(kFore));
            pen.setWidth(0);
            p.setPen(pen);
        } else {
            p.setPen(m->WidePen());
        }
        p.drawRoundedRect(rf, rx, ry);
    }
    m->Compose(c, m->st.rop, m->st.lp.lopnColor, m->st.bk, &m->st.lb);
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    // A full ellipse has no start or end ray, so the last four arguments are not read.
    m->EllipticShape(0, x1, y1, x2, y2, 0, 0, 0, 0);
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // An arc has no interior, so without a pen there is nothing to draw. It runs counterclockwise
    // on the screen from the ray through (x3, y3) to the ray through (x4, y4).
    if (!m->PenNull())
        m->EllipticShape(1, x1, y1, x2, y2, x3, y3, x4, y4);
    return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    m->EllipticShape(2, x1, y1, x2, y2, x3, y3, x4, y4);
    return TRUE;
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    m->EllipticShape(3, x1, y1, x2, y2, x3, y3, x4, y4);
    return TRUE;
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    LOGBRUSH lb;
    if (!rect || !brush || !brush->GetLogBrush(&lb))
        return;
    m->FillDevRect(m->DevRect(rect->left, rect->top, rect->right, rect->bottom), lb, m->st.rop);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (!rect)
        return;
    // A temporary brush does the fill, so neither the selected brush nor the background colour
    // changes.
    const LOGBRUSH lb{BS_SOLID, color, 0};
    m->FillDevRect(m->DevRect(rect->left, rect->top, rect->right, rect->bottom), lb, m->st.rop);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const CRect r(x, y, Sat(static_cast<long long>(x) + cx), Sat(static_cast<long long>(y) + cy));
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    LOGBRUSH lb;
    if (!rect || !brush || !brush->GetLogBrush(&lb))
        return;
    const QRect r = m->DevRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    // Four strips that never overlap, so that each pixel is met once.
    m->FillDevRect(QRect(r.left(), r.top(), r.width(), 1), lb, m->st.rop);
    if (r.height() > 1)
        m->FillDevRect(QRect(r.left(), r.bottom(), r.width(), 1), lb, m->st.rop);
    // The sides leave out the rows already taken by the top and bottom strips: a frame 5 pixels
    // high has sides of 3. The lines are one device pixel wide at any scale.
    if (r.height() > 2) {
        m->FillDevRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), lb, m->st.rop);
        if (r.width() > 1)
            m->FillDevRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), lb, m->st.rop);
    }
}

void CDC::InvertRect(LPCRECT rect)
{
    if (!rect)
        return;
    // R2_NOT ignores the colour. The solid style only serves to mark the whole rectangle as
    // covered.
    const LOGBRUSH lb{BS_SOLID, 0, 0};
    m->FillDevRect(m->DevRect(rect->left, rect->top, rect->right, rect->bottom), lb, R2_NOT);
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (!rect)
        return;
    const QRect r = m->DevRect(rect->left, rect->top, rect->right, rect->bottom);
    Coverage c;
    if (r.isEmpty() || !m->Begin(c, r))
        return;
    // Every other pixel of the frame, inverted: drawing it twice erases it.
    // Only the part of the frame inside the coverage is walked.
    for (int x = std::max(r.left(), c.box.left()); x <= std::min(r.right(), c.box.right()); ++x)
        for (int y : {r.top(), r.bottom()})
            if (((x + y) & 1) == 0 && c.box.contains(x, y))
                c.img.setPixel(x - c.box.x(), y - c.box.y(), kFore);
    // The top and bottom rows are done above. Marking a pixel twice does no harm, because the
    // inversion happens once, in Compose.
    for (int y = std::max(r.top() + 1, c.box.top()); y <= std::min(r.bottom() - 1, c.box.bottom()); ++y)
        for (int x : {r.left(), r.right()})
            if (((x + y) & 1) == 0 && c.box.contains(x, y))
                c.img.setPixel(x - c.box.x(), y - c.box.y(), kFore);
    // XOR with white flips all three channels, and the zero top byte of the colour leaves alpha
    // out of it.
    m->Compose(c, R2_XORPEN, RGB(255, 255, 255), 0, nullptr);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    const QPoint p = m->ToDev(x, y);
    Coverage c;
    if (!m->Begin(c, QRect(p, QSize(1, 1))))
        return CLR_INVALID;
    c.img.fill(kFore);
    // Operation 0 copies the colour as it is, whatever SetROP2 has set.
    m->Compose(c, 0, color, 0, nullptr);
    return color & 0x00FFFFFFu;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QPoint p = m->ToDev(x, y);
    // Only images can be read back. The bounds are tested before Visible, which indexes the mask
    // with the point.
    if (!m->image || !m->ClipBounds().contains(p) || !m->Visible(p.x(), p.y()))
        return CLR_INVALID;
    return ToColorRef(m->image->pixel(p));
}

// ---------------------------------------------------------------- text

BOOL CDC::TextOut(int x, int y, const char* text, int count)
{
    if (!text)
        return FALSE;
    const QString s = CDCImpl::Text(text, count);
    const bool updateCp = (m->st.align & TA_UPDATECP) != 0;
    const CPoint ref = updateCp ? m->st.cp : CPoint(x, y);
    const int w = m->DrawTextAt(m->ToDev(ref.x, ref.y), s, m->st.align, nullptr, true);
    if (updateCp) {
        // Signed extents are used on purpose: where the x axis is flipped, the advance in logical
        // units is negative.
        const long long lw = MulDivRound(w, m->st.winExt.cx, m->st.vpExt.cx);
        long long nx = ref.x;
        // Left-aligned text leaves the position at its end, right-aligned text at its start, and
        // centred text does not move it.
        switch (m->st.align & TA_CENTER) {
        case TA_RIGHT: nx -= lw; break;
        case TA_CENTER: break;
        default: nx += lw; break;
        }
        m->st.cp.x = Sat(nx);
    }
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, int count, const int*)
{
    QRect clip;
    if (rect) {
        clip = m->DevRect(rect->left, rect->top, rect->right, rect->bottom);
        if (options & ETO_OPAQUE)
            m->FillDevRect(clip, LOGBRUSH{BS_SOLID, m->st.bk, 0}, m->st.rop);
    }
    // Tested after the rectangle is filled, so a call without text can be used just to paint the
    // background.
    if (!text)
        return TRUE;
    const QString s = CDCImpl::Text(text, count);
    const CPoint ref = (m->st.align & TA_UPDATECP) ? m->st.cp : CPoint(x, y);
    m->DrawTextAt(m->ToDev(ref.x, ref.y), s, m->st.align, (rect && (options & ETO_CLIPPED)) ? &clip : nullptr,
                  true);
    return TRUE;
}

int CDC::DrawText(const char* text, int count, LPRECT rect, UINT format)
{
    if (!text || !rect)
        return 0;
    QString all = CDCImpl::Text(text, count);
    if (!(format & DT_NOPREFIX)) {
        // "&" marks the mnemonic and is not shown; "&&" shows one.
        QString shown;
        for (qsizetype i = 0; i < all.size(); ++i) {
            // "&File" is shown as "File" and "A&&B" as "A&B". A single & at the very end is
            // dropped as well.
            if (all[i] == '&') {
                if (i + 1 < all.size() && all[i + 1] == '&') {
                    shown += '&';
                    ++i;
                }
                continue;
            }
            shown += all[i];
        }
        all = shown;
    }
    // Each tab becomes eight blanks wherever it stands; there are no tab stops.
    if (format & DT_EXPANDTABS)
        all.replace('\t', QString(8, ' '));
    // The same font that DrawTextAt builds for itself, so the measured lines match the drawn ones.
    const QFont f = m->MakeFont(m->st.lf);
    const QFontMetrics fm(f);
    const QPoint a = m->ToDev(rect->left, rect->top), b = m->ToDev(rect->right, rect->bottom);
    const QRect dev = SafeRect(a.x(), a.y(), b.x(), b.y());
    const int width = dev.width();

    // Lines: paragraphs at line breaks, words wrapped at blanks.
    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString one = all;
        one.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
        lines << one;
    } else {
        QString norm = all;
        // The pair is replaced before the lone \r, otherwise one line break would count as two.
        norm.replace("\r\n", "\n").replace('\r', '\n');
        for (const QString& para : norm.split('\n')) {
            if (!(format & DT_WORDBREAK)) {
                lines << para;
                continue;
            }
            QString line;
            for (const QString& word : para.split(' ')) {
                const QString candidate = line.isEmpty() ? word : line + ' ' + word;
                // Breaks before the word that would overflow. A word wider than the rectangle gets
                // a line of its own and sticks out, since words are not split.
                if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                    lines << line;
                    line = word;
                } else {
                    line = candidate;
                }
            }
            lines << line;
        }
    }
    const int lineH = fm.height();
    const int totalH = lineH * static_cast<int>(lines.size());
    int maxW = 0;
    for (const QString& l : lines)
        maxW = std::max(maxW, fm.horizontalAdvance(l));

    // Measures without drawing and changes only the right and bottom edges. Wrapped text reports
    // at least the width it was given.
    if (format & DT_CALCRECT) {
        const int w = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE) ? std::max(width, maxW) : maxW;
        // Remembers on which side of the first corner the second one lay, so the new edges fall on
        // that side also where an axis is flipped.
        const int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
        rect->right = Sat(m->DxToL(static_cast<long long>(a.x()) + sx * w));
        rect->bottom = Sat(m->DyToL(static_cast<long long>(a.y()) + sy * totalH));
        return m->LogLenY(totalH);
    }

    int y = dev.top();
    // Vertical placement applies to single-line text; several lines start at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = dev.top() + (dev.height() - lineH) / 2;
        else if (format & DT_BOTTOM)
            y = dev.top() + dev.height() - lineH;
    }
    const QRect* clip = (format & DT_NOCLIP) ? nullptr : &dev;
    for (const QString& l : lines) {
        const int lw = fm.horizontalAdvance(l);
        int x = dev.left();
        if (format & DT_CENTER)
            x = dev.left() + (width - lw) / 2;
        else if (format & DT_RIGHT)
            x = dev.left() + width - lw;
        // The position is already worked out, so left and top alignment replace the context's own
        // setting, and the font's escapement is not applied.
        m->DrawTextAt(QPoint(x, y), l, TA_LEFT | TA_TOP, clip, false);
        y += lineH;
    }
    return m->LogLenY(totalH);
}

CSize CDC::GetTextExtent(const char* text, int count) const
{
    const QFont f = m->MakeFont(m->st.lf);
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(CDCImpl::Text(text, count));
    // The height is that of one line, whatever line breaks the text holds. A null text measures 0
    // wide.
    return CSize(m->LogLenX(w), m->LogLenY(fm.height()));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFont f = m->MakeFont(m->st.lf);
    const QFontMetrics fm(f);
    *tm = TEXTMETRIC{};
    tm->tmHeight = m->LogLenY(fm.height());
    tm->tmAscent = m->LogLenY(fm.ascent());
    tm->tmDescent = m->LogLenY(fm.descent());
    // The part of the cell height that exceeds the nominal font size, held at 0 or more.
    tm->tmInternalLeading = m->LogLenY(std::max(0, fm.height() - f.pixelSize()));
    tm->tmExternalLeading = m->LogLenY(std::max(0, fm.leading()));
    tm->tmAveCharWidth = m->LogLenX(fm.averageCharWidth());
    tm->tmMaxCharWidth = m->LogLenX(fm.maxWidth());
    // Reports an unspecified weight as normal, in line with what MakeFont draws.
    tm->tmWeight = m->st.lf.lfWeight <= 0 ? FW_NORMAL : m->st.lf.lfWeight;
    tm->tmDigitizedAspectX = m->dpiX;
    tm->tmDigitizedAspectY = m->dpiY;
    tm->tmFirstChar = ' ';
    tm->tmLastChar = '~';
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = m->st.lf.lfItalic;
    tm->tmUnderlined = m->st.lf.lfUnderline;
    tm->tmStruckOut = m->st.lf.lfStrikeOut;
    tm->tmPitchAndFamily = m->st.lf.lfPitchAndFamily;
    tm->tmCharSet = m->st.lf.lfCharSet;
    return TRUE;
}

// ---------------------------------------------------------------- blocks

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    // The size is equal in logical units only. If the two contexts map units differently, the blit
    // still stretches.
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    // The operation's truth table sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
    const unsigned code = (rop >> 16) & 0xFFu;
    // Compares the table entries for source bit 1 with those for source bit 0. For 0xCC they are
    // 0x33 and 0, so the source matters. For 0xF0 both are 0x30, so a pattern fill works without a
    // source.
    const bool needsSrc = ((code >> 2) & 0x33u) != (code & 0x33u);
    const QPoint d0 = m->ToDev(x, y);
    // The far corner is mapped as a point of its own, so a negative size or a flipped axis simply
    // swaps the corners and mirrors the picture.
    const QPoint d1 = m->ToDev(Sat(static_cast<long long>(x) + width), Sat(static_cast<long long>(y) + height));
    if (d0.x() == d1.x() || d0.y() == d1.y())
        return TRUE;
    // Source corners as doubles relative to the copied part.
    double sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    QImage source;
    if (needsSrc) {
        if (!src || !src->m->image)
            return FALSE;
        const QPoint s0 = src->m->ToDev(xSrc, ySrc);
        const QPoint s1 =
            src->m->ToDev(Sat(static_cast<long long>(xSrc) + srcWidth), Sat(static_cast<long long>(ySrc) + srcHeight));
        if (s0.x() == s1.x() || s0.y() == s1.y())
            return TRUE;
        // A copy of the source part, so that blits within one image work.
        const QRect sr = SafeRect(s0.x(), s0.y(), s1.x(), s1.y()) & QRect(QPoint(0, 0), src->m->image->size());
        if (sr.isEmpty())
            return TRUE;
        source = src->m->image->copy(sr).convertToFormat(QImage::Format_RGB32);
        // Corners relative to the copied part. They may lie outside it when the source rectangle
        // reaches past its image, which keeps the scale right.
        sx0 = static_cast<double>(s0.x()) - sr.x();
        sy0 = static_cast<double>(s0.y()) - sr.y();
        sx1 = static_cast<double>(s1.x()) - sr.x();
        sy1 = static_cast<double>(s1.y()) - sr.y();
    }
    Coverage c;
    // Only the clipped box is used here; the coverage image itself stays empty.
    if (!m->Begin(c, SafeRect(d0.x(), d0.y(), d1.x(), d1.y())))
        return TRUE;
    const LOGBRUSH& lb = m->st.lb;
    // Source pixels per destination pixel, negative when exactly one side is mirrored.
    const double fx = (sx1 - sx0) / (static_cast<double>(d1.x()) - d0.x());
    const double fy = (sy1 - sy0) / (static_cast<double>(d1.y()) - d0.y());
    QImage* target = m->image;
    QImage out;
    if (!target) {
        out = QImage(c.box.size(), QImage::Format_ARGB32);
        out.fill(0u);
    }
    for (int py = c.box.top(); py <= c.box.bottom(); ++py) {
        for (int px = c.box.left(); px <= c.box.right(); ++px) {
            if (!m->Visible(px, py))
                continue;
            uint32_t S = 0;
            if (needsSrc) {
                // Samples at the pixel centre. Reducing 20 source pixels to 10 gives fx = 2, and
                // destination pixel 3 reads floor(3.5 * 2) = 7.
                const double fsx = std::floor(sx0 + (px + 0.5 - d0.x()) * fx);
                const double fsy = std::floor(sy0 + (py + 0.5 - d0.y()) * fy);
                // Destination pixels with no source behind them stay unchanged.
                if (!(fsx >= 0 && fsy >= 0 && fsx < source.width() && fsy < source.height()))
                    continue;
                const int sx = static_cast<int>(fsx), sy = static_cast<int>(fsy);
                if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height())
                    continue;
                S = source.pixel(sx, sy) & 0x00FFFFFFu;
            }
            // With a null brush the pattern stays 0 and acts as black.
            uint32_t P = 0;
            if (lb.lbStyle == BS_SOLID)
                P = ToPix(lb.lbColor);
            else if (lb.lbStyle == BS_HATCHED)
                P = HatchOn(lb.lbHatch, px, py) ? ToPix(lb.lbColor) : ToPix(m->st.bk);
            if (target) {
                QRgb* row = reinterpret_cast<QRgb*>(target->scanLine(py));
                const uint32_t D = row[px] & 0x00FFFFFFu;
                row[px] = 0xFF000000u | (Rop3(code, P, S, D) & 0x00FFFFFFu);
            } else {
                // The device cannot be read, so the operation takes its destination as black.
                out.setPixel(px - c.box.x(), py - c.box.y(), 0xFF000000u | (Rop3(code, P, S, 0) & 0x00FFFFFFu));
            }
        }
    }
    // Pixels skipped in the loop are still transparent in out and leave the device unchanged.
    if (!target && m->devPainter)
        m->devPainter->drawImage(c.box.topLeft(), out);
    return TRUE;
}

BOOL CDC::DrawImage(int x, int y, int width, int height, const QImage& image)
{
    if (image.isNull())
        return FALSE;
    // RGB32 has no alpha, so the picture is drawn opaque. The copy is declared before source and
    // thus outlives the context that points to it.
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    CDC source;
    source.AttachImage(&copy);
    // The picture takes the pen's place in the raster operation.
    unsigned code = 0;
    // Runs the pen operation on each combination of source and destination bit and collects the
    // answers as a ternary code. The pattern bit is ignored, so R2_COPYPEN gives 0xCC and
    // R2_XORPEN gives 0x66.
    for (unsigned i = 0; i < 8; ++i)
        if (Rop2(m->st.rop, (i & 2) ? ~0u : 0u, (i & 1) ? ~0u : 0u) & 1u)
            code |= 1u << i;
    // The temporary context has the default MM_TEXT mapping, so the picture's pixel size serves
    // directly as its logical size.
    return CDC::StretchBlt(x, y, width, height, &source, 0, 0, copy.width(), copy.height(),
                           static_cast<DWORD>(code) << 16);
}
