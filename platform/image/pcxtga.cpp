/*
 * Turns PCX and TGA files held in memory into rows of R, G, B bytes, top row first, and writes
 * such pixels, or palette indices with their colours, back as file bytes. The decoders work in a
 * fixed order: header fields, size cap, pixel kind, palette, then a test that the data can fill
 * the declared size, and only then the allocation and the pixel loop. They set width and height at
 * the very end, so a failed call leaves the caller's values alone. The encoders check buffer and
 * indices first, then replace the output with a fresh header and append to it. Nothing is kept
 * between calls.
 */
#include "image/imgcodec.h"

#include <algorithm>
#include <new>

namespace imgcodec {

namespace {

// Low byte first: 0x03 0x01 gives 0x0103 = 259. Reads at and at + 1 unchecked, so callers test the
// header length beforehand.
WORD Le16(std::span<const BYTE> d, size_t at) { return static_cast<WORD>(d[at] | (d[at + 1] << 8)); }

// Overwrites two bytes in place, so out must already reach past at + 1. Bits above 16 are dropped,
// which is why the encoders refuse sides over 65535.
void Put16(std::vector<BYTE>& out, size_t at, UINT v)
{
    out[at] = static_cast<BYTE>(v & 0xFF);
    out[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

// True if entry i is the grey i throughout. A shorter ramp passes as well; an empty palette would
// too, but EncodePCX8 has it refused by CheckIndices first.
bool IsGreyRamp(std::span<const ImgColor> palette)
{
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i].r != i || palette[i].g != i || palette[i].b != i)
            return false;
    return true;
}

// PCX run-length coding of one plane line.
void PcxEncodeLine(const BYTE* p, size_t n, std::vector<BYTE>& out)
{
    // Starts anew for each plane line, so no run crosses a line end. 100 equal bytes v become 0xFF
    // v 0xE5 v, that is 63 and then 37.
    size_t i = 0;
    while (i < n) {
        const BYTE v = p[i];
        size_t run = 1;
        // The count has six bits, hence at most 63 per run.
        while (i + run < n && run < 63 && p[i + run] == v)
            ++run;
        // A single byte with both top bits set would be read back as a count, so it gets a count
        // of one: 0xFF is written as 0xC1 0xFF, while a lone 0x02 stands by itself.
        if (run > 1 || (v & 0xC0) == 0xC0)
            out.push_back(static_cast<BYTE>(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

std::vector<BYTE> PcxHeader(UINT width, UINT height, int planes, UINT bytesPerLine, int paletteInfo)
{
    std::vector<BYTE> h(128, 0);
    h[0] = 0x0A; // maker
    h[1] = 5;    // version 3.0 with palette
    h[2] = 1;    // run-length coded
    h[3] = 8;    // bits per pixel and plane
    Put16(h, 4, 0);
    Put16(h, 6, 0);
    // The window is inclusive: the last column and row are stored, so width 3 is written as 2.
    // Width and height must not be zero here.
    Put16(h, 8, width - 1);
    Put16(h, 10, height - 1);
    Put16(h, 12, 96);
    Put16(h, 14, 96);
    h[65] = static_cast<BYTE>(planes);
    Put16(h, 66, bytesPerLine);
    // 2 marks a grey palette, 1 colour. DecodePCX does not look at this field.
    Put16(h, 68, static_cast<UINT>(paletteInfo));
    return h;
}

} // namespace

// The sides are tested before the product, so the 64-bit multiplication is reached only with both
// of them within the cap.
UINT CheckSize(std::uint64_t width, std::uint64_t height)
{
    if (width == 0 || height == 0)
        return IMG_ERR_BAD_DATA;
    if (width > kImgMaxPixels || height > kImgMaxPixels || width * height > kImgMaxPixels)
        return IMG_ERR_TOO_LARGE;
    return IMG_OK;
}

// For the encoders: an empty picture has its own error here, where CheckSize calls it bad data. A
// buffer larger than needed is accepted; the surplus is ignored.
UINT CheckBuffer(size_t size, UINT width, UINT height, UINT bytesPerPixel)
{
    if (width == 0 || height == 0)
        return IMG_ERR_EMPTY_IMAGE;
    if (CheckSize(width, height) != IMG_OK)
        return IMG_ERR_TOO_LARGE;
    // The cast comes first so that the whole product is computed in 64 bits.
    if (size < static_cast<std::uint64_t>(width) * height * bytesPerPixel)
        return IMG_ERR_BAD_PARAM;
    return IMG_OK;
}

// Ensures that each index has a palette entry: with 3 colours, index 2 passes and 3 fails. More
// than 256 colours could not be addressed by a byte.
UINT CheckIndices(std::span<const BYTE> pixels, size_t colors)
{
    if (colors == 0 || colors > 256)
        return IMG_ERR_BAD_PARAM;
    for (const BYTE p : pixels)
        if (p >= colors)
            return IMG_ERR_BAD_PARAM;
    return IMG_OK;
}

// ---------------------------------------------------------------- PCX

UINT DecodePCX(std::span<const BYTE> d, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    // The length test comes first, as the header reads below go up to offset 67. Coding 0 is plain
    // bytes, 1 is run-length; others are refused.
    if (d.size() < 128 || d[0] != 0x0A || d[2] > 1)
        return IMG_ERR_BAD_DATA;
    const UINT bpp = d[3];
    const UINT planes = d[65];
    const int xmin = Le16(d, 4), ymin = Le16(d, 6), xmax = Le16(d, 8), ymax = Le16(d, 10);
    const UINT bpl = Le16(d, 66);
    if (xmax < xmin || ymax < ymin)
        return IMG_ERR_BAD_DATA;
    // Both corners belong to the picture: 0 to 2 is three pixels wide. In int, the largest span of
    // 65536 still fits.
    const UINT w = static_cast<UINT>(xmax - xmin + 1), h = static_cast<UINT>(ymax - ymin + 1);
    if (const UINT e = CheckSize(w, h))
        return e;
    const bool indexed = (planes == 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8)) ||
                         (bpp == 1 && planes >= 2 && planes <= 4);
    // A fourth plane is read along with the line, but the pixel loop uses only the first three.
    const bool truecolour = bpp == 8 && (planes == 3 || planes == 4);
    if (!indexed && !truecolour)
        return IMG_ERR_UNSUPPORTED;
    // Bytes of one plane line, rounded up: 203 pixels of one bit need 26.
    const UINT need = (w * bpp + 7) / 8;
    // The lower bound keeps the plane lookups in the pixel loop inside the line buffer; up to 64
    // bytes of padding are tolerated.
    if (bpl < need || bpl > need + 64)
        return IMG_ERR_BAD_DATA;

    // Palette: the 256 colours behind the pixels, else the header's 16.
    std::vector<ImgColor> pal(256);
    // End of the pixel data. It moves ahead of a trailing palette, so that runs cannot take
    // palette bytes for pixels.
    size_t end = d.size();
    if (bpp == 8 && planes == 1) {
        // 769 is the marker byte plus 256 times 3. Requiring 128 more keeps end from falling below
        // the header, on which the subtraction for available relies.
        if (d.size() >= 128 + 769 && d[d.size() - 769] == 0x0C) {
            const size_t at = d.size() - 768;
            for (size_t i = 0; i < 256; ++i)
                pal[i] = {d[at + 3 * i], d[at + 3 * i + 1], d[at + 3 * i + 2]};
            end = d.size() - 769;
        } else {
            // Without the marker the indices are shown as grey levels.
            for (size_t i = 0; i < 256; ++i)
                pal[i] = {BYTE(i), BYTE(i), BYTE(i)};
        }
    } else if (bpp == 1 && planes == 1) {
        pal[0] = {0, 0, 0};
        pal[1] = {255, 255, 255};
    } else {
        // Three bytes per colour from offset 16, so colour 5 starts at 31. The kinds that come
        // here as indexed have at most four bits per pixel, so 16 entries suffice.
        for (size_t i = 0; i < 16; ++i)
            pal[i] = {d[16 + 3 * i], d[16 + 3 * i + 1], d[16 + 3 * i + 2]};
    }

    const std::uint64_t lineBytes = static_cast<std::uint64_t>(bpl) * planes;
    const std::uint64_t total = lineBytes * h;
    // The test below allows 32 bytes per coded byte, which is 63 / 2 rounded up, so a file that
    // could just suffice is not turned away.
    const std::uint64_t available = end - 128;
    // A run of two bytes stands for at most 63: a file far too short for
    // its declared size is refused before anything is allocated.
    if ((d[2] == 0 && available < total) || (d[2] == 1 && available * 32 < total))
        return IMG_ERR_BAD_DATA;

    try {
        rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    } catch (const std::bad_alloc&) {
        return IMG_ERR_MEMORY;
    }
    std::vector<BYTE> line(static_cast<size_t>(lineBytes));
    size_t pos = 128;
    // Kept outside the row loop so that a run can go on into the next line.
    BYTE runValue = 0;
    UINT runLeft = 0;
    for (UINT y = 0; y < h; ++y) {
        for (size_t k = 0; k < line.size(); ++k) {
            if (d[2] == 0) {
                // Needs no bounds test: for uncoded files the total was compared with the
                // available bytes above.
                line[k] = d[pos++];
                continue;
            }
            // Runs may go on into the next line, as some writers let them.
            while (runLeft == 0) {
                // Running out of data empties rgb again, so no half-filled picture is handed out.
                if (pos >= end)
                    return rgb.clear(), IMG_ERR_BAD_DATA;
                const BYTE b = d[pos++];
                if ((b & 0xC0) == 0xC0) {
                    if (pos >= end)
                        return rgb.clear(), IMG_ERR_BAD_DATA;
                    // A count of zero leaves runLeft at 0, and the loop goes on to the next code
                    // without giving a pixel.
                    runLeft = b & 0x3Fu;
                    runValue = d[pos++];
                } else {
                    runLeft = 1;
                    runValue = b;
                }
            }
            line[k] = runValue;
            --runLeft;
        }
        BYTE* out = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (UINT x = 0; x < w; ++x) {
            if (truecolour) {
                // The line holds the R, G and B planes one after another, bpl bytes apart.
                out[3 * x] = line[x];
                out[3 * x + 1] = line[bpl + x];
                out[3 * x + 2] = line[2 * bpl + x];
                continue;
            }
            UINT index = 0;
            if (planes == 1) {
                const UINT bit = x * bpp;
                // The leftmost pixel sits in the highest bits. With 2 bits, x = 5 starts at bit
                // 10: byte 1, shifted right by 4, masked with 3.
                index = (line[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
            } else {
                // Plane p supplies bit p of the index: a pixel set in planes 0 and 2 has colour 5.
                for (UINT p = 0; p < planes; ++p)
                    index |= ((line[p * bpl + x / 8] >> (7 - x % 8)) & 1u) << p;
            }
            const ImgColor c = pal[index];
            out[3 * x] = c.r;
            out[3 * x + 1] = c.g;
            out[3 * x + 2] = c.b;
        }
    }
    width = w;
    height = h;
    return IMG_OK;
}

UINT EncodePCX(std::span<const BYTE> rgb, UINT width, UINT height, std::vector<BYTE>& out)
{
    if (const UINT e = CheckBuffer(rgb.size(), width, height, 3))
        return e;
    if (width > 65535 || height > 65535)
        return IMG_ERR_TOO_LARGE;
    // Rounds up to an even line length: 3 becomes 4.
    const UINT bpl = (width + 1) & ~1u;
    out = PcxHeader(width, height, 3, bpl, 1);
    // Only the first width bytes are overwritten per line, so the padding byte stays zero
    // throughout.
    std::vector<BYTE> plane(bpl, 0);
    for (UINT y = 0; y < height; ++y) {
        const BYTE* row = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int c = 0; c < 3; ++c) {
            for (UINT x = 0; x < width; ++x)
                plane[x] = row[3 * x + static_cast<UINT>(c)];
            PcxEncodeLine(plane.data(), plane.size(), out);
        }
    }
    return IMG_OK;
}

UINT EncodePCX8(std::span<const BYTE> pixels, UINT width, UINT height, std::span<const ImgColor> palette,
                std::vector<BYTE>& out)
{
    if (const UINT e = CheckBuffer(pixels.size(), width, height, 1))
        return e;
    if (width > 65535 || height > 65535)
        return IMG_ERR_TOO_LARGE;
    // Index check and output are both limited to the pixels of the picture.
    const auto used = pixels.first(static_cast<size_t>(width) * height);
    if (const UINT e = CheckIndices(used, palette.size()))
        return e;
    const UINT bpl = (width + 1) & ~1u;
    out = PcxHeader(width, height, 1, bpl, IsGreyRamp(palette) ? 2 : 1);
    std::vector<BYTE> line(bpl, 0);
    for (UINT y = 0; y < height; ++y) {
        std::copy_n(used.data() + static_cast<size_t>(y) * width, width, line.begin());
        PcxEncodeLine(line.data(), line.size(), out);
    }
    out.push_back(0x0C);
    // Always 256 entries, the missing ones as default colours, and nothing after them: DecodePCX
    // finds the marker by counting 769 bytes back from the end.
    for (size_t i = 0; i < 256; ++i) {
        const ImgColor c = i < palette.size() ? palette[i] : ImgColor{};
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return IMG_OK;
}

// ---------------------------------------------------------------- TGA

namespace {

// Reads two, three or four bytes at p, which the caller must have checked. DecodeTGA admits only
// the sizes listed here.
ImgColor TgaColour(const BYTE* p, UINT bits)
{
    switch (bits) {
    case 15:
    case 16: {
        const UINT v = p[0] | (p[1] << 8);
        // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 248 | 7
        // = 255, 16 becomes 132.
        auto five = [](UINT x) { return static_cast<BYTE>((x << 3) | (x >> 2)); };
        return {five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31)};
    }
    case 24:
    // Stored as blue, green, red; a fourth byte is ignored.
    case 32: return {p[2], p[1], p[0]};
    default: return {};
    }
}

} // namespace

UINT DecodeTGA(std::span<const BYTE> d, std::vector<BYTE>& rgb, UINT& width, UINT& height)
{
    if (d.size() < 18)
        return IMG_ERR_BAD_DATA;
    const UINT idLength = d[0], mapType = d[1], type = d[2];
    const UINT mapFirst = Le16(d, 3), mapLength = Le16(d, 5), mapBits = d[7];
    const UINT w = Le16(d, 12), h = Le16(d, 14), depth = d[16], descriptor = d[17];
    if (mapType > 1)
        return IMG_ERR_BAD_DATA;
    // Bit 8 marks run-length coding over the same three kinds: 10 is true colour (2), coded.
    const UINT base = type & ~8u;
    const bool rle = (type & 8u) != 0;
    if (type == 0 || base < 1 || base > 3 || (type & ~11u) != 0)
        return IMG_ERR_UNSUPPORTED;
    if (const UINT e = CheckSize(w, h))
        return e;
    // Pixel sizes each kind may have.
    if ((base == 1 && (mapType != 1 || (depth != 8 && depth != 16))) ||
        (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) ||
        (base == 3 && depth != 8 && depth != 16))
        return IMG_ERR_UNSUPPORTED;
    // May already lie past the end of the file; the tests on the map and after it catch that
    // before any read.
    size_t pos = 18 + idLength;
    std::vector<ImgColor> map;
    // A map is read past in true-colour and grey files too, since the pixels follow it.
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return IMG_ERR_BAD_DATA;
        const size_t entry = (mapBits + 7) / 8;
        if (pos + entry * mapLength > d.size())
            return IMG_ERR_BAD_DATA;
        for (UINT i = 0; i < mapLength; ++i)
            map.push_back(TgaColour(d.data() + pos + entry * i, mapBits));
        pos += entry * mapLength;
    }
    // Must come before the subtraction for available, which would wrap otherwise.
    if (pos > d.size())
        return IMG_ERR_BAD_DATA;
    const size_t pixelBytes = (depth + 7) / 8;
    const std::uint64_t count = static_cast<std::uint64_t>(w) * h;
    const std::uint64_t available = d.size() - pos;
    // A packet of 1 + pixelBytes bytes stands for at most 128 pixels.
    if ((!rle && available < count * pixelBytes) || (rle && available * 128 < count))
        return IMG_ERR_BAD_DATA;

    try {
        rgb.assign(static_cast<size_t>(count) * 3, 0);
    } catch (const std::bad_alloc&) {
        return IMG_ERR_MEMORY;
    }
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    // Packet state runs over the pixel count, not over rows, so a packet may cross a row end.
    UINT packetLeft = 0;
    bool repeat = false;
    const BYTE* value = nullptr;
    for (std::uint64_t n = 0; n < count; ++n) {
        const BYTE* p;
        if (!rle) {
            p = d.data() + pos;
            pos += pixelBytes;
        } else {
            if (packetLeft == 0) {
                if (pos >= d.size())
                    return rgb.clear(), IMG_ERR_BAD_DATA;
                const BYTE head = d[pos++];
                // The low seven bits hold the count less one: 0x82 is three equal pixels, 0x00 one
                // literal pixel.
                packetLeft = (head & 0x7Fu) + 1;
                repeat = (head & 0x80) != 0;
                // Makes the first pixel of a repeat packet fetch its value; the later ones reuse
                // it. Literal packets fetch one per pixel.
                value = nullptr;
            }
            if (!repeat || !value) {
                if (pos + pixelBytes > d.size())
                    return rgb.clear(), IMG_ERR_BAD_DATA;
                value = d.data() + pos;
                pos += pixelBytes;
            }
            p = value;
            --packetLeft;
        }
        ImgColor c;
        if (base == 1) {
            const UINT index = depth == 8 ? p[0] : static_cast<UINT>(p[0] | (p[1] << 8));
            // Indices count from mapFirst. The first comparison keeps the subtraction from
            // wrapping, the second also covers an empty map.
            if (index < mapFirst || index - mapFirst >= map.size())
                return rgb.clear(), IMG_ERR_BAD_DATA;
            c = map[index - mapFirst];
        } else if (base == 3) {
            c = {p[0], p[0], p[0]};
        } else {
            c = TgaColour(p, depth);
        }
        // Position in file order, then mirrored as the descriptor asks: in a 3 x 2 picture stored
        // bottom row first, n = 4 is column 1 of the file's second row, which is row 0 of the
        // result.
        const UINT sx = static_cast<UINT>(n % w), sy = static_cast<UINT>(n / w);
        const UINT x = rightToLeft ? w - 1 - sx : sx;
        const UINT y = topDown ? sy : h - 1 - sy;
        BYTE* out = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
    }
    width = w;
    height = h;
    return IMG_OK;
}

namespace {

// A mapLength of zero means no colour map; otherwise its entries are 24 bits and its first index
// stays 0.
std::vector<BYTE> TgaHeader(UINT type, UINT mapLength, UINT width, UINT height, UINT depth)
{
    std::vector<BYTE> h(18, 0);
    h[1] = mapLength ? 1 : 0;
    h[2] = static_cast<BYTE>(type);
    Put16(h, 5, mapLength);
    h[7] = mapLength ? 24 : 0;
    Put16(h, 12, width);
    Put16(h, 14, height);
    h[16] = static_cast<BYTE>(depth);
    h[17] = 0; // bottom row first, as most readers expect
    return h;
}

} // namespace

UINT EncodeTGA(std::span<const BYTE> rgb, UINT width, UINT height, std::vector<BYTE>& out)
{
    if (const UINT e = CheckBuffer(rgb.size(), width, height, 3))
        return e;
    if (width > 65535 || height > 65535)
        return IMG_ERR_TOO_LARGE;
    out = TgaHeader(2, 0, width, height, 24);
    out.reserve(out.size() + static_cast<size_t>(width) * height * 3);
    // Tests before it decrements, so the body sees height - 1 down to 0 and the unsigned counter
    // ends the loop properly.
    for (UINT y = height; y-- > 0;) {
        const BYTE* row = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (UINT x = 0; x < width; ++x) {
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x]);
        }
    }
    return IMG_OK;
}

UINT EncodeTGA8(std::span<const BYTE> pixels, UINT width, UINT height, std::span<const ImgColor> palette,
                std::vector<BYTE>& out)
{
    if (const UINT e = CheckBuffer(pixels.size(), width, height, 1))
        return e;
    if (width > 65535 || height > 65535)
        return IMG_ERR_TOO_LARGE;
    if (const UINT e = CheckIndices(pixels.first(static_cast<size_t>(width) * height), palette.size()))
        return e;
    // The map has exactly the palette's length, unlike PCX with its fixed 256 entries. Pixels
    // follow uncoded and without row padding.
    out = TgaHeader(1, static_cast<UINT>(palette.size()), width, height, 8);
    for (const ImgColor& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
    }
    for (UINT y = height; y-- > 0;) {
        const BYTE* row = pixels.data() + static_cast<size_t>(y) * width;
        out.insert(out.end(), row, row + width);
    }
    return IMG_OK;
}

} // namespace imgcodec
