// Metafiles that hold a picture as one bitmap record (WMF: placeable header,
// window origin and extent, META_STRETCHDIB; EMF: header, EMR_STRETCHDIBITS),
// and the rendering of recordings made in memory.
#include "image/imglib.h"

#include "gdi/dc.h"
#include "gdi/metafiledc.h"
#include "image/imgcodec.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double kRefDpi = 300.0; // pixels per inch the written files declare
constexpr DWORD kSrcCopy = 0x00CC0020;

// Records the result as the last error on its way out, so the public functions below return
// through it on success as well as on failure. The helpers return plain codes and leave the
// recording to them.
UINT Done(UINT e) { return imgcodec::SetError(e); }

// Appends the low 16 bits, low byte first whatever the host's byte order; higher bits are dropped,
// so callers check ranges beforehand.
void Put16(std::vector<BYTE>& o, UINT v)
{
    o.push_back(static_cast<BYTE>(v & 0xFF));
    o.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void Put32(std::vector<BYTE>& o, DWORD v)
{
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

// The four readers below do no bounds check: the caller must have made sure that the two or four
// bytes from the offset lie inside the span.
WORD Le16(std::span<const BYTE> d, size_t at) { return static_cast<WORD>(d[at] | (d[at + 1] << 8)); }
// Sign matters for coordinates: the bytes FF FF read as -1 here and as 65535 through Le16.
short S16(std::span<const BYTE> d, size_t at) { return static_cast<short>(Le16(d, at)); }
// The upper half is widened before the shift, so that a set top bit does not land in the sign of
// an int.
DWORD Le32(std::span<const BYTE> d, size_t at) { return Le16(d, at) | (static_cast<DWORD>(Le16(d, at + 2)) << 16); }
std::int32_t S32(std::span<const BYTE> d, size_t at) { return static_cast<std::int32_t>(Le32(d, at)); }

// BITMAPINFOHEADER and bottom-up BGR rows, padded to 4 bytes.
void PutDib(std::vector<BYTE>& o, std::span<const BYTE> rgb, UINT w, UINT h)
{
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16.
    // DibSize uses the same formula and must stay in step, since the record lengths are written
    // before the bits.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    Put32(o, 40);
    Put32(o, w);
    // A positive height marks the rows as bottom-up; the copy loop below and the bottomUp tests of
    // both renderers rely on that meaning.
    Put32(o, h);
    Put16(o, 1);
    Put16(o, 24);
    Put32(o, 0); // uncompressed
    Put32(o, static_cast<DWORD>(stride * h));
    Put32(o, 11811); // 300 dpi in pixels per metre
    Put32(o, 11811);
    Put32(o, 0);
    Put32(o, 0);
    const size_t at = o.size();
    // Zero-filling at this point also sets the padding bytes at the row ends, which the loop does
    // not touch.
    o.resize(at + stride * h, 0);
    for (UINT y = 0; y < h; ++y) {
        // Row 0 of the bitmap is the last row of the picture: with h = 3 the source rows are taken
        // in the order 2, 1, 0.
        const BYTE* src = rgb.data() + static_cast<size_t>(h - 1 - y) * w * 3;
        BYTE* dst = o.data() + at + y * stride;
        for (UINT x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
}

size_t DibSize(UINT w, UINT h) { return 40 + ((static_cast<size_t>(w) * 3 + 3) & ~size_t(3)) * h; }

// A DIB (header, colours, bits) as a picture, top row first.
UINT DecodeDib(std::span<const BYTE> bmi, std::span<const BYTE> bits, QImage& out)
{
    // 12 bytes is the smallest bitmap header there is.
    if (bmi.size() < 12)
        return IMG_ERR_BAD_DATA;
    std::vector<BYTE> file;
    try {
        file.reserve(14 + bmi.size() + bits.size());
    } catch (const std::bad_alloc&) {
        return IMG_ERR_MEMORY;
    }
    // Puts a 14-byte BMP file header before the DIB so that ImgReadBMP can do the decoding. Its
    // last field is the offset of the bits: with a bare 40-byte header and no colour table it is
    // 54.
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<DWORD>(14 + bmi.size() + bits.size()));
    Put32(file, 0);
    Put32(file, static_cast<DWORD>(14 + bmi.size()));
    file.insert(file.end(), bmi.begin(), bmi.end());
    file.insert(file.end(), bits.begin(), bits.end());
    CImgSource src;
    if (!src.OpenMemory(file.data(), file.size()))
        return ImgGetLastError();
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    if (const UINT e = ImgReadBMP(src, rgb, w, h))
        return e;
    out = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB888);
    if (out.isNull())
        return IMG_ERR_MEMORY;
    // Copied row by row because QImage aligns its scan lines to 4 bytes while the RGB buffer is
    // tight: at a width of 5 a row is 16 bytes there and 15 here.
    for (UINT y = 0; y < h; ++y)
        std::memcpy(out.scanLine(static_cast<int>(y)), rgb.data() + static_cast<size_t>(y) * w * 3,
                    static_cast<size_t>(w) * 3);
    return IMG_OK;
}

// Bytes of a packed DIB's header and colour table.
size_t DibHeaderBytes(std::span<const BYTE> dib)
{
    // A result of 0 means that no usable header was found. The caller must also compare the result
    // with the size of the DIB, because the colour table is computed from the header's fields and
    // not checked against the data.
    if (dib.size() < 16)
        return 0;
    const DWORD size = Le32(dib, 0);
    // The old 12-byte header has three-byte palette entries and no count of used colours, so the
    // table has its full size: 8 bits per pixel give 12 + 256 * 3 = 780 bytes.
    if (size == 12) {
        const UINT bpp = Le16(dib, 10);
        return 12 + (bpp <= 8 ? (size_t(1) << bpp) * 3 : 0);
    }
    if (size < 40 || dib.size() < 40)
        return 0;
    const UINT bpp = Le16(dib, 14);
    const DWORD compression = Le32(dib, 16);
    DWORD used = Le32(dib, 32);
    // A count of 0 stands for the full palette at 8 bits and below: 8 bits per pixel give 256
    // entries, so 40 + 1024 = 1064 bytes. At 24 bits a count of 0 adds nothing.
    if (used == 0 && bpp <= 8)
        used = 1u << bpp;
    if (used > 256)
        return 0;
    size_t n = size + static_cast<size_t>(used) * 4;
    // With a 40-byte header the colour masks follow it as separate data, three or four of 4 bytes
    // each. Longer headers hold the masks within their own size, so nothing is added for them.
    if (size == 40 && (compression == 3 || compression == 6))
        n += compression == 3 ? 12 : 16;
    return n;
}

// The part (x, y from the bottom for bottom-up bits, as blits count) of
// the picture.
UINT SourcePart(const QImage& img, bool bottomUp, long long x, long long y, long long w, long long h, QImage& out)
{
    // Parts reaching outside the picture and mirrored (negative) sizes are refused. The 64-bit
    // parameters keep x + w and y + h from overflowing.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > img.width() || y + h > img.height())
        return IMG_ERR_BAD_DATA;
    // QImage counts rows from the top. For a bottom-up picture 100 rows high, y = 0 and h = 10
    // mean the lowest ten rows, so the copy starts at row 90.
    const long long top = bottomUp ? img.height() - y - h : y;
    out = img.copy(static_cast<int>(x), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
    return out.isNull() ? IMG_ERR_MEMORY : IMG_OK;
}

// The picture on a background of width x height, stretched into the
// rectangle (pixels).
// The rendered picture (32-bit pixels) into the tight RGB buffer; false
// without memory. Pictures are tens of millions of pixels: each goes as one
// four-byte store (red, green, blue and a byte the next pixel overwrites),
// the very last one byte by byte.
bool ToRgb(const QImage& img, std::vector<BYTE>& rgb)
{
    // Reads the scan lines as 32-bit QRgb values, so the image must be in such a format.
    const auto w = static_cast<size_t>(img.width()), h = static_cast<size_t>(img.height());
    try {
        rgb.assign(w * h * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (w == 0 || h == 0)
        return true;
    static_assert(std::endian::native == std::endian::little, "bytes of a word in memory order");
    BYTE* p = rgb.data();
    for (size_t y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(static_cast<int>(y)));
        // The last pixel of the last row is left out of the four-byte stores, as its fourth byte
        // would fall behind the buffer. For a 2 x 1 image of 6 bytes the first store covers bytes
        // 0 to 3, and the second pixel goes singly into 3 to 5.
        const size_t n = y + 1 == h ? w - 1 : w;
        for (size_t x = 0; x < n; ++x, p += 3) {
            const QRgb v = row[x];
            const uint32_t bytes = qRed(v) | (qGreen(v) << 8) | (qBlue(v) << 16);
            std::memcpy(p, &bytes, 4);
        }
        if (n < w) {
            const QRgb v = row[w - 1];
            p[0] = static_cast<BYTE>(qRed(v));
            p[1] = static_cast<BYTE>(qGreen(v));
            p[2] = static_cast<BYTE>(qBlue(v));
        }
    }
    return true;
}

// Common last step of both metafile renderers. The corners are in output pixels and may lie
// outside the surface; width and height give the size of the surface, not of the picture drawn on
// it.
UINT Compose(const QImage& part, double x0, double y0, double x1, double y1, long long width, long long height,
             COLORREF background, std::vector<BYTE>& rgb, UINT& outW, UINT& outH)
{
    // A small frame at a low resolution can round to 0 pixels in the callers and ends here.
    if (width <= 0 || height <= 0)
        return IMG_ERR_BAD_DATA;
    // The size must pass before it is narrowed to int and before memory is taken for the surface.
    if (const UINT e = imgcodec::CheckSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return e;
    CDC dc;
    if (!dc.CreateImage(static_cast<int>(width), static_cast<int>(height), background))
        return IMG_ERR_MEMORY;
    // Limiting each corner to 2^29 either way keeps the difference of two corners within an int.
    auto r = [](double v) { return static_cast<int>(std::clamp(std::llround(v), -(1LL << 29), 1LL << 29)); };
    const int l = r(x0), t = r(y0);
    // The size comes from the rounded edges, not from a rounded width: edges at 0.4 and 1.6 give 0
    // and 2, hence 2 pixels, where the width of 1.2 alone would round to 1.
    dc.DrawImage(l, t, r(x1) - l, r(y1) - t, part);
    const QImage& img = *dc.GetImage();
    if (!ToRgb(img, rgb))
        return IMG_ERR_MEMORY;
    const auto w = static_cast<size_t>(img.width()), h = static_cast<size_t>(img.height());
    outW = static_cast<UINT>(w);
    outH = static_cast<UINT>(h);
    return IMG_OK;
}

// The 88 bytes are the shortest EMF header. RenderEmf reads the bounds and the frame without a
// length check of its own and depends on this test.
bool IsEmf(std::span<const BYTE> d) { return d.size() >= 88 && Le32(d, 0) == 1 && Le32(d, 40) == 0x464D4520; }

UINT RenderEmf(std::span<const BYTE> d, UINT dpiX, UINT dpiY, COLORREF bg, std::vector<BYTE>& rgb, UINT& w, UINT& h)
{
    const DWORD headSize = Le32(d, 4);
    if (headSize < 88 || headSize > d.size() || headSize % 4)
        return IMG_ERR_BAD_DATA;
    const long long bl = S32(d, 8), bt = S32(d, 12), br = S32(d, 16), bb = S32(d, 20);
    const long long fl = S32(d, 24), ft = S32(d, 28), fr = S32(d, 32), fb = S32(d, 36);
    // Both rectangles include their right and bottom edges, so equal edges mean one unit. Refusing
    // reversed ones keeps the divisors br - bl + 1 and bb - bt + 1 at 1 or more.
    if (br < bl || bb < bt || fr < fl || fb < ft)
        return IMG_ERR_BAD_DATA;
    size_t at = headSize;
    bool seen = false, ended = false;
    QImage part;
    long long xd = 0, yd = 0, cxd = 0, cyd = 0;
    // Walks the records until the end record or until fewer than 8 bytes, the type and size, are
    // left. One picture is accepted; a second one, or one shorter than its 80 fixed bytes, falls
    // into the last branch and refuses the file.
    while (at + 8 <= d.size() && !ended) {
        const DWORD type = Le32(d, at), size = Le32(d, at + 4);
        // Comparing with the remaining bytes, rather than adding size to the position, cannot
        // overflow. The minimum of 8 also guarantees that the loop moves on.
        if (size < 8 || size % 4 || size > d.size() - at)
            return IMG_ERR_BAD_DATA;
        const std::span<const BYTE> rec = d.subspan(at, size);
        if (type == 14) {
            ended = true;
        } else if (type == 81 && !seen && size >= 80) {
            const DWORD offBmi = Le32(rec, 48), cbBmi = Le32(rec, 52), offBits = Le32(rec, 56),
                        cbBits = Le32(rec, 60);
            if (Le32(rec, 64) != 0 || Le32(rec, 68) != kSrcCopy)
                return IMG_ERR_UNSUPPORTED; // palette indices or another raster operation
            // Each offset is tested against size before it is subtracted, because the unsigned
            // difference would otherwise wrap to a huge value. Offsets count from the start of the
            // record.
            if (offBmi < 80 || cbBmi < 12 || offBmi > size || cbBmi > size - offBmi || offBits > size ||
                cbBits > size - offBits)
                return IMG_ERR_BAD_DATA;
            QImage whole;
            if (const UINT e = DecodeDib(rec.subspan(offBmi, cbBmi), rec.subspan(offBits, cbBits), whole))
                return e;
            // The 12-byte header has no signed height and is bottom-up; in the longer ones a
            // negative height means top-down.
            const bool bottomUp = cbBmi >= 12 && (Le32(rec, offBmi) == 12 || S32(rec, offBmi + 8) > 0);
            if (const UINT e = SourcePart(whole, bottomUp, S32(rec, 32), S32(rec, 36), S32(rec, 40), S32(rec, 44),
                                          part))
                return e;
            xd = S32(rec, 24);
            yd = S32(rec, 28);
            cxd = S32(rec, 72);
            cyd = S32(rec, 76);
            seen = true;
        } else {
            // Drawing of any other kind.
            return IMG_ERR_UNSUPPORTED;
        }
        at += size;
    }
    if (!ended)
        return IMG_ERR_BAD_DATA;
    if (!seen)
        return IMG_ERR_UNSUPPORTED;
    // The frame (0.01 mm, inclusive) at the resolution; the bounds (device
    // units, inclusive) cover the same area.
    const double W = std::round((fr - fl + 1) * double(dpiX) / 2540.0);
    const double H = std::round((fb - ft + 1) * double(dpiY) / 2540.0);
    // Scale from device units to output pixels. A picture 600 pixels wide from ImgWriteEMF has a
    // frame of 5080 units: at 150 dpi W is 5080 * 150 / 2540 = 300, the bounds span 600 units, and
    // kx is 0.5.
    const double kx = W / double(br - bl + 1), ky = H / double(bb - bt + 1);
    return Compose(part, (xd - bl) * kx, (yd - bt) * ky, (xd + cxd - bl) * kx, (yd + cyd - bt) * ky,
                   static_cast<long long>(W), static_cast<long long>(H), bg, rgb, w, h);
}

UINT RenderWmf(std::span<const BYTE> d, UINT dpiX, UINT dpiY, COLORREF bg, std::vector<BYTE>& rgb, UINT& w, UINT& h)
{
    size_t at = 0;
    bool placeable = false;
    long long pl = 0, pt = 0, pr = 0, pb = 0, inch = 0;
    // The placeable header is optional: 22 bytes with the picture's box and its units per inch,
    // before the ordinary WMF header. The units and the box's sides must not be 0, as they give
    // the scale and the output size.
    if (d.size() >= 22 && Le32(d, 0) == 0x9AC6CDD7u) {
        placeable = true;
        pl = S16(d, 6), pt = S16(d, 8), pr = S16(d, 10), pb = S16(d, 12), inch = Le16(d, 14);
        if (inch == 0 || pr == pl || pb == pt)
            return IMG_ERR_BAD_DATA;
        at = 22;
    }
    if (d.size() < at + 18)
        return IMG_ERR_BAD_DATA;
    const WORD kind = Le16(d, at), headWords = Le16(d, at + 2), version = Le16(d, at + 4);
    if ((kind != 1 && kind != 2) || headWords != 9 || (version != 0x100 && version != 0x300))
        return IMG_ERR_BAD_DATA;
    at += 18;
    bool seen = false, ended = false, hasOrg = false, hasExt = false;
    // Origin and extent of the window. In these records, as in the picture record, the vertical
    // value comes before the horizontal one.
    long long ox = 0, oy = 0, ex = 0, ey = 0;
    long long xd = 0, yd = 0, cxd = 0, cyd = 0;
    QImage part;
    while (at + 6 <= d.size() && !ended) {
        const DWORD words = Le32(d, at);
        const WORD func = Le16(d, at + 4);
        // Record lengths count 16-bit words and include the length and the function number
        // themselves, hence at least 3.
        if (words < 3 || words > (d.size() - at) / 2)
            return IMG_ERR_BAD_DATA;
        const std::span<const BYTE> rec = d.subspan(at, static_cast<size_t>(words) * 2);
        if (func == 0x0000) {
            ended = true;
        } else if ((func == 0x020B || func == 0x020C) && rec.size() >= 10) {
            (func == 0x020B ? oy : ey) = S16(rec, 6);
            (func == 0x020B ? ox : ex) = S16(rec, 8);
            (func == 0x020B ? hasOrg : hasExt) = true;
        } else if (func == 0x0F43 && !seen && rec.size() >= 28 + 40) {
            if (Le32(rec, 6) != kSrcCopy || Le16(rec, 10) != 0)
                return IMG_ERR_UNSUPPORTED;
            const long long sh = S16(rec, 12), sw = S16(rec, 14), ys = S16(rec, 16), xs = S16(rec, 18);
            cyd = S16(rec, 20), cxd = S16(rec, 22), yd = S16(rec, 24), xd = S16(rec, 26);
            const std::span<const BYTE> dib = rec.subspan(28);
            const size_t head = DibHeaderBytes(dib);
            if (head == 0 || head > dib.size())
                return IMG_ERR_BAD_DATA;
            QImage whole;
            // The bits follow the header and colour table directly, so the computed header length
            // is the one thing that separates them.
            if (const UINT e = DecodeDib(dib.first(head), dib.subspan(head), whole))
                return e;
            // The order of the tests matters: offset 8 holds the height in the longer headers but
            // other fields in the 12-byte one.
            const bool bottomUp = Le32(dib, 0) == 12 || S32(dib, 8) > 0;
            if (const UINT e = SourcePart(whole, bottomUp, xs, ys, sw, sh, part))
                return e;
            seen = true;
        } else {
            return IMG_ERR_UNSUPPORTED;
        }
        at += rec.size();
    }
    if (!ended)
        return IMG_ERR_BAD_DATA;
    if (!seen)
        return IMG_ERR_UNSUPPORTED;
    // The output size comes from the box if there is one, else from the window's extent, else from
    // the size the picture is drawn at. The resolution counts for the box alone: 600 units at 300
    // per inch give 300 pixels at 150 dpi. The other two are taken as pixels.
    double W, H;
    if (placeable) {
        W = std::round(std::llabs(pr - pl) * double(dpiX) / inch);
        H = std::round(std::llabs(pb - pt) * double(dpiY) / inch);
    } else if (hasExt) {
        W = double(std::llabs(ex));
        H = double(std::llabs(ey));
    } else {
        W = double(std::llabs(cxd));
        H = double(std::llabs(cyd));
    }
    // Logical units onto the picture: the window fills it; without one the
    // placeable box (or the pixels themselves) are the units.
    double kx = 1, ky = 1, x0 = hasOrg ? double(ox) : 0, y0 = hasOrg ? double(oy) : 0;
    if (hasExt && ex != 0 && ey != 0) {
        // The sign of the extent is kept while W is positive, so a negative extent mirrors the
        // axis: with ex = -600 and W = 600, kx is -1 and the point -600 lands at pixel 600.
        kx = W / double(ex);
        ky = H / double(ey);
    } else if (placeable) {
        // Without a window extent the box's units apply, and its left top corner is the zero point
        // unless the file sets a window origin.
        kx = double(dpiX) / inch;
        ky = double(dpiY) / inch;
        if (!hasOrg)
            x0 = double(pl), y0 = double(pt);
    }
    return Compose(part, (xd - x0) * kx, (yd - y0) * ky, (xd + cxd - x0) * kx, (yd + cyd - y0) * ky,
                   static_cast<long long>(W), static_cast<long long>(H), bg, rgb, w, h);
}

UINT CheckRgbDest(const CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    if (!dst.IsOpen())
        return IMG_ERR_NOT_OPEN;
    return imgcodec::CheckBuffer(rgb.size(), width, height, 3);
}

} // namespace

UINT ImgRenderMetafile(const CImgSource& src, UINT dpiX, UINT dpiY, COLORREF background, std::vector<BYTE>& rgb,
                       UINT& width, UINT& height)
{
    if (!src.IsOpen())
        return Done(IMG_ERR_NOT_OPEN);
    // The upper limit also keeps the sizes computed from 32-bit frames well inside 64-bit
    // integers.
    if (dpiX == 0 || dpiY == 0 || dpiX > 10000 || dpiY > 10000)
        return Done(IMG_ERR_BAD_PARAM);
    const std::span<const BYTE> d = src.Data();
    try {
        // EMF is recognised by its signature; everything else is tried as WMF, whose own header
        // checks refuse foreign data.
        if (IsEmf(d))
            return Done(RenderEmf(d, dpiX, dpiY, background, rgb, width, height));
        return Done(RenderWmf(d, dpiX, dpiY, background, rgb, width, height));
    } catch (const std::bad_alloc&) {
        return Done(IMG_ERR_MEMORY);
    }
}

UINT ImgRenderMetafile(const CEnhMetaFile& mf, UINT dpiX, UINT dpiY, COLORREF background, std::vector<BYTE>& rgb,
                       UINT& width, UINT& height)
{
    if (dpiX == 0 || dpiY == 0 || dpiX > 10000 || dpiY > 10000)
        return Done(IMG_ERR_BAD_PARAM);
    const CRect f = mf.GetFrame();
    // Must come before the size calculation: a negative extent could not be converted to the
    // unsigned values CheckSize takes.
    if (f.IsRectEmpty())
        return Done(IMG_ERR_EMPTY_IMAGE);
    // The surface is rounded up so that it covers the whole frame; the small subtraction keeps
    // floating-point noise from adding a pixel to an exact size. The drawing is played at the
    // nearest size instead: 90 units at 96 dpi are 3.40 pixels, so the surface is 4 wide, the
    // drawing 3.
    const double W = std::ceil((double(f.right) - f.left) * dpiX / 2540.0 - 1e-9);
    const double H = std::ceil((double(f.bottom) - f.top) * dpiY / 2540.0 - 1e-9);
    if (const UINT e = imgcodec::CheckSize(static_cast<std::uint64_t>(W), static_cast<std::uint64_t>(H)))
        return Done(e);
    CDC dc;
    if (!dc.CreateImage(static_cast<int>(W), static_cast<int>(H), background))
        return Done(IMG_ERR_MEMORY);
    // The frame at the resolution, so that a pixel stays the size it was given.
    const int rw = static_cast<int>(std::lround((double(f.right) - f.left) * dpiX / 2540.0));
    const int rh = static_cast<int>(std::lround((double(f.bottom) - f.top) * dpiY / 2540.0));
    mf.Play(&dc, CRect(0, 0, std::max(rw, 1), std::max(rh, 1)));
    const QImage& img = *dc.GetImage();
    if (!ToRgb(img, rgb))
        return Done(IMG_ERR_MEMORY);
    const auto w = static_cast<size_t>(img.width()), h = static_cast<size_t>(img.height());
    width = static_cast<UINT>(w);
    height = static_cast<UINT>(h);
    return Done(IMG_OK);
}

UINT ImgWriteWMF(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    if (const UINT e = CheckRgbDest(dst, rgb, width, height))
        return Done(e);
    // Coordinates of the format are 16-bit.
    if (width > 32767 || height > 32767)
        return Done(IMG_ERR_TOO_LARGE);
    std::vector<BYTE> o;
    try {
        const size_t dib = DibSize(width, height);
        // The division leaves no remainder, as DibSize is 40 plus a multiple of 4. For 2 x 2
        // pixels the DIB has 56 bytes, the record (28 + 56) / 2 = 42 words, the metafile 9 + 5 + 5
        // + 42 + 3 = 64 words and the file 22 + 128 = 150 bytes.
        const size_t recWords = (28 + dib) / 2;
        const size_t totalWords = 9 + 5 + 5 + recWords + 3;
        if (totalWords > 0xFFFFFFFFu)
            return Done(IMG_ERR_TOO_LARGE);
        o.reserve(22 + totalWords * 2);
        // Placeable header: the box in pixels at 300 per inch.
        Put32(o, 0x9AC6CDD7u);
        Put16(o, 0);
        Put16(o, 0);
        Put16(o, 0);
        Put16(o, width);
        Put16(o, height);
        Put16(o, static_cast<UINT>(kRefDpi));
        Put32(o, 0);
        WORD sum = 0;
        // The checksum is the exclusive or of the ten words written so far, so it has to be formed
        // before anything else is appended.
        for (size_t i = 0; i < 20; i += 2)
            sum ^= static_cast<WORD>(o[i] | (o[i + 1] << 8));
        Put16(o, sum);
        // Header, window, picture, end.
        Put16(o, 1);
        Put16(o, 9);
        Put16(o, 0x0300);
        // The length leaves out the 22 bytes of the placeable header, which is not part of the
        // metafile proper.
        Put32(o, static_cast<DWORD>(totalWords));
        Put16(o, 0);
        // This field takes the longest record, which is the picture: even one pixel needs 36 words
        // against 5 for a window record.
        Put32(o, static_cast<DWORD>(recWords));
        Put16(o, 0);
        Put32(o, 5);
        Put16(o, 0x020B);
        Put16(o, 0);
        Put16(o, 0);
        Put32(o, 5);
        Put16(o, 0x020C);
        // Height goes first, matching the order in which RenderWmf reads the extent.
        Put16(o, height);
        Put16(o, width);
        Put32(o, static_cast<DWORD>(recWords));
        Put16(o, 0x0F43);
        Put32(o, kSrcCopy);
        Put16(o, 0); // colours are RGB
        // Source height, width, y and x, then the same four for the destination. Both cover the
        // whole picture and the window has the same size, so it fills the output.
        Put16(o, height);
        Put16(o, width);
        Put16(o, 0);
        Put16(o, 0);
        Put16(o, height);
        Put16(o, width);
        Put16(o, 0);
        Put16(o, 0);
        PutDib(o, rgb, width, height);
        Put32(o, 3);
        Put16(o, 0);
    } catch (const std::bad_alloc&) {
        return Done(IMG_ERR_MEMORY);
    }
    return Done(dst.Put(o));
}

UINT ImgWriteEMF(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height)
{
    if (const UINT e = CheckRgbDest(dst, rgb, width, height))
        return Done(e);
    std::vector<BYTE> o;
    try {
        const size_t dib = DibSize(width, height);
        // 108 bytes of header, 80 fixed bytes before the DIB and 20 for the end record: 2 x 2
        // pixels give 108 + 136 + 20 = 264. The format stores lengths in 32 bits, hence the limit
        // that follows.
        const size_t recBytes = 80 + dib, total = 108 + recBytes + 20;
        if (total > 0xFFFFFFFFu)
            return Done(IMG_ERR_TOO_LARGE);
        o.reserve(total);
        const auto w = static_cast<DWORD>(width), h = static_cast<DWORD>(height);
        // Pixels to 0.01 mm at 300 per inch: 600 pixels become 5080. One pixel still gives 8, so
        // taking 1 off for the inclusive frame does not wrap.
        auto hundredths = [](DWORD px) { return static_cast<DWORD>(std::llround(px * 2540.0 / kRefDpi)); };
        // Header; the reference device is the picture itself at 300 dpi.
        Put32(o, 1);
        Put32(o, 108);
        Put32(o, 0), Put32(o, 0), Put32(o, w - 1), Put32(o, h - 1);
        Put32(o, 0), Put32(o, 0), Put32(o, hundredths(w) - 1), Put32(o, hundredths(h) - 1);
        Put32(o, 0x464D4520);
        Put32(o, 0x00010000);
        Put32(o, static_cast<DWORD>(total));
        Put32(o, 3);
        Put16(o, 1);
        Put16(o, 0);
        Put32(o, 0), Put32(o, 0), Put32(o, 0);
        Put32(o, w), Put32(o, h);
        // Device size in whole millimetres, rounded and at least 1: 5080 units give 51. The finer
        // size in micrometres, 50800, closes the header.
        Put32(o, std::max<DWORD>(1, (hundredths(w) + 50) / 100)), Put32(o, std::max<DWORD>(1, (hundredths(h) + 50) / 100));
        Put32(o, 0), Put32(o, 0), Put32(o, 0);
        Put32(o, hundredths(w) * 10), Put32(o, hundredths(h) * 10);
        // The picture.
        Put32(o, 81);
        Put32(o, static_cast<DWORD>(recBytes));
        Put32(o, 0), Put32(o, 0), Put32(o, w - 1), Put32(o, h - 1);
        Put32(o, 0), Put32(o, 0), Put32(o, 0), Put32(o, 0);
        Put32(o, w), Put32(o, h);
        // Offset and length of the DIB header, then of the bits, counted from the start of the
        // record: 80 fixed bytes plus the 40-byte header put the bits at 120. There is no colour
        // table at 24 bits.
        Put32(o, 80), Put32(o, 40), Put32(o, 120), Put32(o, static_cast<DWORD>(dib - 40));
        Put32(o, 0);
        Put32(o, kSrcCopy);
        Put32(o, w), Put32(o, h);
        PutDib(o, rgb, width, height);
        // End.
        Put32(o, 14), Put32(o, 20), Put32(o, 0), Put32(o, 16), Put32(o, 20);
    } catch (const std::bad_alloc&) {
        return Done(IMG_ERR_MEMORY);
    }
    // The file is touched once the whole content stands in memory, so running out of memory
    // earlier leaves it as Open made it or as it was last written.
    return Done(dst.Put(o));
}
