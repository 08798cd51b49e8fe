/*
 * Exercises the image library through its public calls: pictures are written to temporary files
 * through CImgDest, opened again through CImgSource and compared pixel by pixel. A table of
 * formats, each with its writers, its reader and the type its files should be recognised as,
 * drives the round-trip, empty-picture and damage tests, so a format added there is covered by all
 * of them. Other tests build files by hand to declare huge sizes or to probe the type guess. The
 * rest check grey conversion, colour reduction, drawing, PNG text and the PNG bit depth chosen for
 * a number of colours.
 */
#include "gdi/dc.h"
#include "image/imglib.h"
#include "imgtest_util.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

using Writer24 = std::function<UINT(CImgDest&, std::span<const BYTE>, UINT, UINT)>;
using Writer8 = std::function<UINT(CImgDest&, std::span<const BYTE>, UINT, UINT, std::span<const ImgColor>)>;
using Reader = std::function<UINT(const CImgSource&, std::vector<BYTE>&, UINT&, UINT&)>;

// The readers are wrapped to share one signature, so that they can sit in the table of formats and
// be handed to ReadFile.
const Reader kReadBMP = [](const CImgSource& s, std::vector<BYTE>& b, UINT& w, UINT& h) { return ImgReadBMP(s, b, w, h); };
const Reader kReadJPG = [](const CImgSource& s, std::vector<BYTE>& b, UINT& w, UINT& h) { return ImgReadJPG(s, b, w, h); };
// ImgReadPNG can take a list for texts as a further argument; the wrapper leaves it out.
const Reader kReadPNG = [](const CImgSource& s, std::vector<BYTE>& b, UINT& w, UINT& h) { return ImgReadPNG(s, b, w, h); };
const Reader kReadPCX = [](const CImgSource& s, std::vector<BYTE>& b, UINT& w, UINT& h) { return ImgReadPCX(s, b, w, h); };
const Reader kReadTIFF = [](const CImgSource& s, std::vector<BYTE>& b, UINT& w, UINT& h) { return ImgReadTIFF(s, b, w, h); };
const Reader kReadTGA = [](const CImgSource& s, std::vector<BYTE>& b, UINT& w, UINT& h) { return ImgReadTGA(s, b, w, h); };

// One row of the table that the format tests loop over.
struct Format {
    const char* name;
    UINT type; // the guess for a file of this format
    Writer24 write;
    // Null for a format without palette pictures; calling it then would throw, so tests check it
    // first.
    Writer8 write8;
    Reader read;
    // True if the pixels must come back unchanged, false if only a small mean error is asked for.
    bool exact;
};

const std::vector<Format>& Formats()
{
    // Built on the first call and shared by the tests. TGA is expected as unknown, having no
    // signature at its start. The JPEG writer takes a quality, which the lambda fixes at 100 to
    // fit Writer24.
    static const std::vector<Format> f = {
        {"bmp", IMG_TYPE_BMP, ImgWriteBMP, ImgWrite8BitBMP, kReadBMP, true},
        {"png", IMG_TYPE_PNG, ImgWritePNG, ImgWrite8BitPNG, kReadPNG, true},
        {"pcx", IMG_TYPE_PCX, ImgWritePCX, ImgWrite8BitPCX, kReadPCX, true},
        {"tif", IMG_TYPE_TIFF, ImgWriteTIFF, ImgWrite8BitTIFF, kReadTIFF, true},
        {"tga", IMG_TYPE_UNKNOWN, ImgWriteTGA, ImgWrite8BitTGA, kReadTGA, true},
        {"jpg", IMG_TYPE_JPEG, [](CImgDest& d, std::span<const BYTE> p, UINT w, UINT h) { return ImgWriteJPG(d, p, w, h, 100); },
         nullptr, kReadJPG, false},
    };
    return f;
}

// Opens and reads in one step. A failed open comes back as the library's last error, so callers
// compare a single code.
UINT ReadFile(const std::string& path, const Reader& read, std::vector<BYTE>& rgb, UINT& w, UINT& h)
{
    CImgSource src;
    if (!src.Open(path.c_str()))
        return ImgGetLastError();
    return read(src, rgb, w, h);
}

// Mean difference per channel value. Both buffers must have the same length and not be empty: b is
// indexed by a's size, and the sum is divided by it.
double MeanError(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

TEST(ImageFormats, TrueColourRoundTrips)
{
    // At 37 pixels a BMP row of 111 bytes is padded to 112, and a PCX plane line of 37 to 38;
    // neither may leak into the result.
    const UINT w = 37, h = 23; // odd sizes: padding of rows and lines
    const std::vector<BYTE> rgb = TestPicture(w, h);
    for (const Format& f : Formats()) {
        SCOPED_TRACE(f.name);
        const std::string path = TempPath(std::string("rt.") + f.name);
        CImgDest dst;
        ASSERT_TRUE(dst.Open(path.c_str()));
        ASSERT_EQ(f.write(dst, rgb, w, h), IMG_OK);
        // Closed before the same path is opened for reading, so that the complete file is seen.
        dst.Close();
        CImgSource src;
        ASSERT_TRUE(src.Open(path.c_str()));
        EXPECT_EQ(ImgGuessFileType(src), f.type);
        std::vector<BYTE> back;
        UINT bw = 0, bh = 0;
        ASSERT_EQ(f.read(src, back, bw, bh), IMG_OK);
        ASSERT_EQ(bw, w);
        ASSERT_EQ(bh, h);
        // Must stop the test on a mismatch, as MeanError indexes both buffers by the first one's
        // size.
        ASSERT_EQ(back.size(), rgb.size());
        if (f.exact)
            EXPECT_EQ(back, rgb);
        else
            EXPECT_LT(MeanError(back, rgb), 2.0);
    }
}

// Writes the same indices once with a colour palette and once with the grey ramp, since PNG is
// expected to store the two in different ways.
TEST(ImageFormats, PalettisedRoundTrips)
{
    const UINT w = 64, h = 48;
    std::vector<ImgColor> palette;
    for (int i = 0; i < 200; ++i)
        palette.push_back({BYTE(i), BYTE(255 - i), BYTE((i * 37) & 0xFF)});
    std::vector<BYTE> pixels(w * h);
    // 13 shares no factor with 200, so the 3072 pixels use all 200 entries, and neighbours always
    // differ. Taking the remainder by the smaller palette keeps the indices valid for the 256
    // greys too.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>((i * 13) % palette.size());

    for (const bool grey : {false, true}) {
        const std::vector<ImgColor> pal = grey ? ImgGreyPalette() : palette;
        std::vector<BYTE> want;
        // The expected picture: each index replaced by its colour, as the readers hand out full
        // colour even for palette files.
        for (const BYTE p : pixels)
            want.insert(want.end(), {pal[p].r, pal[p].g, pal[p].b});
        for (const Format& f : Formats()) {
            // Skips JPEG, which has no palette writer.
            if (!f.write8)
                continue;
            SCOPED_TRACE(std::string(f.name) + (grey ? " grey" : " colour"));
            const std::string path = TempPath(std::string("rt8.") + f.name);
            CImgDest dst;
            ASSERT_TRUE(dst.Open(path.c_str()));
            ASSERT_EQ(f.write8(dst, pixels, w, h, pal), IMG_OK);
            dst.Close();
            std::vector<BYTE> back;
            UINT bw = 0, bh = 0;
            ASSERT_EQ(ReadFile(path, f.read, back, bw, bh), IMG_OK);
            EXPECT_EQ(back, want);
            // The limit is 64 * 48 * 2 + 1600 = 7744 bytes. It leaves room for a 256-colour
            // palette and for run-length coding that spends two bytes on a pixel, but is below the
            // 9216 bytes of plain true colour.
            const std::vector<BYTE> file = FileBytes(path);
            // Stored with one byte per pixel, not widened to true colour.
            EXPECT_LT(file.size(), static_cast<size_t>(w) * h * 2 + 1600);
            // Offset 28 is 14 bytes into the info header, which follows the 14-byte file header.
            if (std::string(f.name) == "bmp") {
                EXPECT_EQ(file[28], 8); // bits per pixel
            }
            // Signature 8, chunk length and type 8, width and height 8: the bit depth is at 24 and
            // the colour type at 25.
            if (std::string(f.name) == "png") {
                EXPECT_EQ(file[24], 8);
                EXPECT_EQ(file[25], grey ? 0 : 3); // grey or palette colour type
            }
        }
    }
}

TEST(ImageFormats, GreyJpeg)
{
    const UINT w = 16, h = 16;
    std::vector<BYTE> grey(w * h);
    // Each row is a ramp from 0 to 240 in steps of 16, the same in all rows.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<BYTE>(i % w * 16);
    const std::string path = TempPath("grey.jpg");
    CImgDest dst;
    ASSERT_TRUE(dst.Open(path.c_str()));
    ASSERT_EQ(ImgWriteGreyJPG(dst, grey, w, h, 100), IMG_OK);
    dst.Close();
    std::vector<BYTE> back;
    UINT bw = 0, bh = 0;
    ASSERT_EQ(ReadFile(path, kReadJPG, back, bw, bh), IMG_OK);
    // Grey files also come back with three bytes per pixel.
    ASSERT_EQ(back.size(), grey.size() * 3);
    double err = 0;
    for (size_t i = 0; i < grey.size(); ++i) {
        // The three channels must be exactly equal; only the level itself may stray a little, by
        // less than 2 on average.
        EXPECT_EQ(back[3 * i], back[3 * i + 1]);
        EXPECT_EQ(back[3 * i], back[3 * i + 2]);
        err += std::abs(int(back[3 * i]) - int(grey[i]));
    }
    EXPECT_LT(err / static_cast<double>(grey.size()), 2.0);
}

TEST(ImageFormats, EmptyImageLeavesAnEmptyFile)
{
    for (const Format& f : Formats()) {
        SCOPED_TRACE(f.name);
        const std::string path = TempPath(std::string("empty.") + f.name);
        // Puts old content in place, so that the size of 0 at the end shows it was really dropped.
        WriteBytes(path, {1, 2, 3});
        CImgDest dst;
        ASSERT_TRUE(dst.Open(path.c_str()));
        EXPECT_EQ(f.write(dst, {}, 0, 0), IMG_ERR_EMPTY_IMAGE);
        // The last error has to agree with the code returned by the writer.
        EXPECT_EQ(ImgGetLastError(), IMG_ERR_EMPTY_IMAGE);
        dst.Close();
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
}

TEST(ImageFormats, BadCallsAreRefused)
{
    const std::vector<BYTE> rgb = TestPicture(4, 4);
    const std::string path = TempPath("bad.png");
    CImgDest dst;
    // The destination has not been opened yet.
    EXPECT_EQ(ImgWritePNG(dst, rgb, 4, 4), IMG_ERR_NOT_OPEN);
    ASSERT_TRUE(dst.Open(path.c_str()));
    // 5 x 4 pixels need 60 bytes, and the picture has 48.
    EXPECT_EQ(ImgWritePNG(dst, rgb, 5, 4), IMG_ERR_BAD_PARAM); // buffer too small
    const std::vector<BYTE> pixels(16, 3);
    const std::vector<ImgColor> pal(3);
    EXPECT_EQ(ImgWrite8BitPNG(dst, pixels, 4, 4, pal), IMG_ERR_BAD_PARAM); // index 3 of 3 colours
    EXPECT_EQ(ImgWrite8BitPCX(dst, pixels, 4, 4, {}), IMG_ERR_BAD_PARAM);
    // The buffer is large enough, so the refusal is for the width alone: PCX holds its sides in 16
    // bits.
    EXPECT_EQ(ImgWritePCX(dst, std::vector<BYTE>(70000 * 3), 70000, 1), IMG_ERR_TOO_LARGE);
    dst.Close();
    // None of the refused writes may have put a byte into the file.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    CImgSource src;
    EXPECT_FALSE(src.Open(TempPath("gibt-es-nicht.png").c_str()));
    EXPECT_EQ(ImgGetLastError(), IMG_ERR_FILE_OPEN);
    EXPECT_FALSE(src.Open(TempPath("").c_str())); // a folder
    EXPECT_EQ(ImgGetLastError(), IMG_ERR_FILE_OPEN);
    std::vector<BYTE> back;
    UINT w = 0, h = 0;
    // After the failed opens the source must count as not open, rather than hold on to something
    // half set up.
    EXPECT_EQ(ImgReadPNG(src, back, w, h), IMG_ERR_NOT_OPEN);
    EXPECT_FALSE(CImgDest().Open(TempPath("kein/ordner/x.png").c_str()));
    EXPECT_EQ(ImgGetLastError(), IMG_ERR_FILE_OPEN);
}

TEST(ImageFormats, TypeGuessByContent)
{
    // Makes a file start from a few values and fills it with zeros up to pad bytes; a longer list
    // is not cut.
    auto bytes = [](std::initializer_list<int> v, size_t pad) {
        std::vector<BYTE> b;
        for (int x : v)
            b.push_back(static_cast<BYTE>(x));
        b.resize(std::max(b.size(), pad), 0);
        return b;
    };
    // Recognised by a first record of type 1 and the signature at offset 40.
    std::vector<BYTE> emf(88, 0);
    emf[0] = 1;
    std::memcpy(&emf[40], " EMF", 4);
    std::vector<BYTE> bmp = bytes({'B', 'M'}, 60);
    // The size of the info header is what sets a real BMP apart from text that happens to begin
    // with the same letters, as the next buffer does.
    bmp[14] = 40;
    std::vector<BYTE> bmpText(60, 'x');
    bmpText[0] = 'B';
    bmpText[1] = 'M';
    struct Case {
        const char* what;
        std::vector<BYTE> data;
        UINT type;
    };
    // Several entries come in pairs that show where the line is drawn: PCX with a full header of
    // 128 bytes and with 100, TIFF in both byte orders, WMF with and without the placeable header.
    // The valid TGA start and the text must both stay unknown.
    const Case cases[] = {
        {"bmp", bmp, IMG_TYPE_BMP},
        {"text starting BM", bmpText, IMG_TYPE_UNKNOWN},
        {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0}, 20), IMG_TYPE_JPEG},
        {"png", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 20), IMG_TYPE_PNG},
        {"pcx", bytes({0x0A, 5, 1, 8}, 128), IMG_TYPE_PCX},
        {"pcx header cut short", bytes({0x0A, 5, 1, 8}, 100), IMG_TYPE_UNKNOWN},
        {"tiff little endian", bytes({'I', 'I', 42, 0}, 8), IMG_TYPE_TIFF},
        {"tiff big endian", bytes({'M', 'M', 0, 42}, 8), IMG_TYPE_TIFF},
        {"placeable wmf", bytes({0xD7, 0xCD, 0xC6, 0x9A}, 40), IMG_TYPE_WMF},
        {"plain wmf", bytes({1, 0, 9, 0, 0, 3}, 18), IMG_TYPE_WMF},
        {"emf", emf, IMG_TYPE_EMF},
        {"tga", bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0}, 36), IMG_TYPE_UNKNOWN},
        {"text", bytes({'h', 'a', 'l', 'l', 'o'}, 0), IMG_TYPE_UNKNOWN},
        {"empty", {}, IMG_TYPE_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImgSource src;
        ASSERT_TRUE(src.OpenMemory(c.data.data(), c.data.size()));
        EXPECT_EQ(ImgGuessFileType(src), c.type);
    }
    // A source that was never opened gives a type as well, not a failure.
    EXPECT_EQ(ImgGuessFileType(CImgSource()), IMG_TYPE_UNKNOWN);
}

// Files that are cut short, bit-flipped or declare sizes beyond the cap give
// an error (or a picture), never a crash.
TEST(ImageFormats, DamagedFilesGiveErrors)
{
    const UINT w = 29, h = 17;
    const std::vector<BYTE> rgb = TestPicture(w, h);
    // A fixed seed, so the damage is the same in each run and a failure can be repeated.
    std::mt19937 rng(11);
    for (const Format& f : Formats()) {
        SCOPED_TRACE(f.name);
        const std::string path = TempPath(std::string("dmg.") + f.name);
        CImgDest dst;
        ASSERT_TRUE(dst.Open(path.c_str()));
        ASSERT_EQ(f.write(dst, rgb, w, h), IMG_OK);
        dst.Close();
        const std::vector<BYTE> good = FileBytes(path);

        // Cut short: the header only.
        std::vector<BYTE> cut(good.begin(), good.begin() + std::min<size_t>(good.size(), 30));
        CImgSource src;
        src.OpenMemory(cut.data(), cut.size());
        std::vector<BYTE> back;
        UINT bw = 0, bh = 0;
        EXPECT_NE(f.read(src, back, bw, bh), IMG_OK);

        for (int round = 0; round < 60; ++round) {
            std::vector<BYTE> bad = good;
            // Every third round also cuts the file to a random length, possibly to nothing. The
            // loop after it overwrites up to eight random bytes and skips an empty file, where the
            // remainder would divide by zero.
            if (round % 3 == 0)
                bad.resize(rng() % bad.size());
            for (int k = 0; k < 8 && !bad.empty(); ++k)
                bad[rng() % bad.size()] = static_cast<BYTE>(rng());
            src.OpenMemory(bad.data(), bad.size());
            const UINT e = f.read(src, back, bw, bh);
            // Damage that hits only pixel values can still decode. Then the buffer must match the
            // size reported with it.
            if (e == IMG_OK) {
                EXPECT_EQ(back.size(), static_cast<size_t>(bw) * bh * 3);
            }
        }
    }
}

TEST(ImageFormats, DeclaredHugeSizesAreRefused)
{
    // BMP header declaring 50000 x 50000 pixels of 24 bits in a tiny file.
    std::vector<BYTE> bmp(70, 0);
    // Pixel data at 54, which is 14 + 40; info header size at 14, width at 18, height at 22,
    // planes at 26 and bits at 28. The 2.5 billion pixels have to be refused from the header
    // alone, with nothing left in the result.
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    const DWORD side = 50000;
    std::memcpy(&bmp[18], &side, 4);
    std::memcpy(&bmp[22], &side, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    CImgSource src;
    src.OpenMemory(bmp.data(), bmp.size());
    std::vector<BYTE> back;
    UINT w = 0, h = 0;
    EXPECT_EQ(ImgReadBMP(src, back, w, h), IMG_ERR_TOO_LARGE);
    EXPECT_TRUE(back.empty());

    // A BMP whose pixels are cut off.
    const std::vector<BYTE> rgb = TestPicture(64, 64);
    const std::string path = TempPath("cut.bmp");
    CImgDest dst;
    dst.Open(path.c_str());
    ImgWriteBMP(dst, rgb, 64, 64);
    dst.Close();
    std::vector<BYTE> file = FileBytes(path);
    // The header still promises 64 x 64 pixels, so the reader must notice that half of them are
    // missing.
    file.resize(file.size() / 2);
    src.OpenMemory(file.data(), file.size());
    EXPECT_EQ(ImgReadBMP(src, back, w, h), IMG_ERR_BAD_DATA);

    // Cut-off files the decoders would fill up and call complete.
    struct Cut {
        const char* name;
        std::function<UINT(CImgDest&)> write;
        Reader read;
    };
    const Cut cuts[] = {
        {"jpg", [&](CImgDest& d) { return ImgWriteJPG(d, rgb, 64, 64, 90); }, kReadJPG},
        {"tif", [&](CImgDest& d) { return ImgWriteTIFF(d, rgb, 64, 64); }, kReadTIFF},
        {"png", [&](CImgDest& d) { return ImgWritePNG(d, rgb, 64, 64); }, kReadPNG},
        {"pcx", [&](CImgDest& d) { return ImgWritePCX(d, rgb, 64, 64); }, kReadPCX},
        {"tga", [&](CImgDest& d) { return ImgWriteTGA(d, rgb, 64, 64); }, kReadTGA},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        const std::string p = TempPath(std::string("cut.") + c.name);
        CImgDest d;
        ASSERT_TRUE(d.Open(p.c_str()));
        ASSERT_EQ(c.write(d), IMG_OK);
        d.Close();
        std::vector<BYTE> bytes = FileBytes(p);
        // Keeps 70 percent, enough for the header and a good part of the pixels, so that the
        // failure has to come from the pixel data.
        bytes.resize(bytes.size() * 7 / 10);
        src.OpenMemory(bytes.data(), bytes.size());
        EXPECT_NE(c.read(src, back, w, h), IMG_OK);
    }
}

// The checksum that PNG puts behind each chunk, computed bit by bit without a table. An empty
// range gives 0.
std::uint32_t Crc32(const BYTE* p, size_t n)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is either all ones or zero, so the polynomial is mixed in only when the bit
        // shifted out was set.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Appends with the high byte first, as PNG wants: 60000 is 0xEA60 and becomes 00 00 EA 60.
void Be32(std::vector<BYTE>& v, std::uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<BYTE>(x >> s));
}

TEST(ImageFormats, DeclaredHugePngAndTiffAreRefused)
{
    // A well-formed PNG header declaring 60000 x 60000 pixels, then hardly any data.
    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length counts the data only: two sides of 4 bytes and 5 single bytes.
    Be32(png, 13);
    // Taken after the length, since the checksum covers the chunk's type and data but not its
    // length.
    const size_t at = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    Be32(png, 60000);
    Be32(png, 60000);
    png.insert(png.end(), {8, 2, 0, 0, 0});
    // The checksums are right, so the file cannot be turned down as damaged and the size remains
    // as the reason.
    Be32(png, Crc32(png.data() + at, png.size() - at));
    Be32(png, 2);
    const size_t idat = png.size();
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x9C});
    Be32(png, Crc32(png.data() + idat, png.size() - idat));
    CImgSource src;
    src.OpenMemory(png.data(), png.size());
    std::vector<BYTE> back;
    UINT w = 0, h = 0;
    EXPECT_EQ(ImgReadPNG(src, back, w, h), IMG_ERR_TOO_LARGE);

    // A TIFF directory declaring 50000 x 50000 RGB pixels in one tiny strip.
    std::vector<BYTE> tif = {'I', 'I', 42, 0, 8, 0, 0, 0};
    struct Tag {
        WORD tag, type;
        DWORD count, value;
    };
    // Tags 256 and 257 are the width and height, 273 and 279 the place and length of the one
    // strip, and 278 its rows. So 16 bytes at offset 200 are declared to hold 50000 rows.
    const Tag tags[] = {{256, 4, 1, 50000}, {257, 4, 1, 50000}, {258, 3, 1, 8},  {259, 3, 1, 1}, {262, 3, 1, 2},
                        {273, 4, 1, 200},   {277, 3, 1, 3},     {278, 4, 1, 50000}, {279, 4, 1, 16}};
    tif.push_back(static_cast<BYTE>(std::size(tags)));
    tif.push_back(0);
    // A directory entry is 12 bytes, low byte first. Tag and type are two 16-bit fields; packed
    // into one value with the tag in the low half, they come out in the right order.
    for (const Tag& t : tags)
        for (const DWORD part : {DWORD(t.tag) | (DWORD(t.type) << 16), t.count, t.value})
            for (int s = 0; s < 32; s += 8)
                tif.push_back(static_cast<BYTE>(part >> s));
    // Fills up to 200 + 16, the end of the strip. The zeros also end the directory, which takes 8
    // + 2 + 9 * 12 = 118 bytes, by giving no further one.
    tif.resize(216, 0);
    src.OpenMemory(tif.data(), tif.size());
    EXPECT_NE(ImgReadTIFF(src, back, w, h), IMG_OK);
    EXPECT_TRUE(back.empty());
}

TEST(ImageConversions, RgbToGrey)
{
    const std::vector<BYTE> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 10, 20, 30};
    std::vector<BYTE> grey;
    ASSERT_EQ(ImgRGBToGrey(rgb, 3, 2, grey), IMG_OK);
    // The weights are about 0.299, 0.587 and 0.114: pure red gives 76, and 10, 20, 30 gives 2.99 +
    // 11.74 + 3.42, so 18.
    EXPECT_EQ(grey, (std::vector<BYTE>{76, 150, 29, 255, 0, 18}));
    // 4 x 2 pixels would need 24 bytes, but there are 18.
    EXPECT_EQ(ImgRGBToGrey(rgb, 4, 2, grey), IMG_ERR_BAD_PARAM);
    EXPECT_EQ(ImgRGBToGrey({}, 0, 0, grey), IMG_ERR_EMPTY_IMAGE);
    const auto ramp = ImgGreyPalette();
    ASSERT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp[77], (ImgColor{77, 77, 77}));
}

TEST(ImageConversions, QuantisationKeepsFewColoursAndBoundsTheError)
{
    // Few colours: exact.
    std::vector<BYTE> few;
    // 5 and 3 have no common factor, so the two remainders combine to 15 different colours, each
    // coming up 20 times in the 300 pixels.
    for (int i = 0; i < 300; ++i)
        few.insert(few.end(), {BYTE((i % 5) * 50), BYTE((i % 3) * 100), BYTE(7)});
    std::vector<BYTE> pixels;
    std::vector<ImgColor> pal;
    ASSERT_EQ(ImgQuantizeRGB(few, 20, 15, 256, pixels, pal), IMG_OK);
    EXPECT_EQ(pal.size(), 15u);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const ImgColor c = pal[pixels[i]];
        // With fewer colours than the limit each pixel must get its own colour back, not a near
        // one.
        EXPECT_EQ((std::vector<BYTE>{c.r, c.g, c.b}), (std::vector<BYTE>(few.begin() + 3 * i, few.begin() + 3 * i + 3)));
    }

    // Many colours: at most the limit, each pixel near its own colour.
    const UINT w = 128, h = 96;
    const std::vector<BYTE> rgb = TestPicture(w, h);
    // For a limit of 1 only the palette size and the indices are checked, as no error bound makes
    // sense with a single colour.
    for (const UINT limit : {256u, 16u, 1u}) {
        SCOPED_TRACE(limit);
        ASSERT_EQ(ImgQuantizeRGB(rgb, w, h, limit, pixels, pal), IMG_OK);
        EXPECT_LE(pal.size(), limit);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
        double err = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Stops the test before an index outside the palette is used in the next line.
            ASSERT_LT(pixels[i], pal.size());
            const ImgColor c = pal[pixels[i]];
            err += std::abs(c.r - rgb[3 * i]) + std::abs(c.g - rgb[3 * i + 1]) + std::abs(c.b - rgb[3 * i + 2]);
        }
        // Mean per channel, hence the 3.
        err /= static_cast<double>(pixels.size()) * 3;
        if (limit == 256) {
            EXPECT_LT(err, 4.0);
        } else if (limit == 16) {
            EXPECT_LT(err, 24.0);
        }
    }
    // An index has to fit in a byte and needs at least one colour, so limits outside 1 to 256 are
    // refused.
    EXPECT_EQ(ImgQuantizeRGB(rgb, w, h, 0, pixels, pal), IMG_ERR_BAD_PARAM);
    EXPECT_EQ(ImgQuantizeRGB(rgb, w, h, 257, pixels, pal), IMG_ERR_BAD_PARAM);
}

TEST(ImageDrawing, StretchDrawOntoAnImageContext)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 30, RGB(255, 255, 255)));
    // 2 x 2: red green / blue black, top row first.
    const std::vector<BYTE> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    // The target starts at 10, 5 and is 20 x 20, so each source pixel covers a block of 10 x 10.
    ASSERT_EQ(ImgStretchDrawRGB(&dc, rgb, 2, 2, 10, 5, 20, 20), IMG_OK);
    const QImage& img = *dc.GetImage();
    // Drops the alpha byte so that the plain colour values can be compared.
    auto px = [&](int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; };
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // The first four lie inside the four blocks. The others sit just outside each edge and must
    // still be white: the target covers columns 10 to 29 and rows 5 to 24.
    const Probe probes[] = {
        {12, 7, 0xFF0000},  {27, 7, 0x00FF00},  {12, 22, 0x0000FF}, {27, 22, 0x000000},
        {9, 10, 0xFFFFFF},  {30, 10, 0xFFFFFF}, {15, 4, 0xFFFFFF},  {15, 25, 0xFFFFFF},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(px(p.x, p.y), p.colour);
    }
    EXPECT_EQ(ImgStretchDrawRGB(nullptr, rgb, 2, 2, 0, 0, 5, 5), IMG_ERR_BAD_PARAM);
    EXPECT_EQ(ImgStretchDrawRGB(&dc, {}, 0, 0, 0, 0, 5, 5), IMG_ERR_EMPTY_IMAGE);
    // 3 x 2 pixels need 18 bytes and the buffer holds 12.
    EXPECT_EQ(ImgStretchDrawRGB(&dc, rgb, 3, 2, 0, 0, 5, 5), IMG_ERR_BAD_PARAM);
}

TEST(ImageFormats, TextChunksAreHandedOut)
{
    // This file is written by Qt and not by ImgWritePNG, so reading the text is tested on its own.
    QImage img(4, 4, QImage::Format_RGB888);
    img.fill(Qt::red);
    img.setText("Title", "Rahmen");
    const std::string path = TempPath("text.png");
    ASSERT_TRUE(img.save(QString::fromStdString(path), "png"));
    CImgSource src;
    ASSERT_TRUE(src.Open(path.c_str()));
    std::vector<BYTE> back;
    UINT w = 0, h = 0;
    std::vector<ImgText> texts;
    ASSERT_EQ(ImgReadPNG(src, back, w, h, &texts), IMG_OK);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].key, "Title");
    EXPECT_EQ(texts[0].value, "Rahmen");
}

// PNG pictures keep every pixel whatever their depth: few colours go with a
// palette (one bit a pixel for two), more as full colour.
struct PngDepthCase {
    // Goes into the file name and the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    int colours;   // distinct colours in the picture
    int bitDepth;  // of the file's header
    int colourType; // 3 palette, 2 RGB
};

// Holds no state; it only ties the cases to the test body.
class PngDepth : public testing::TestWithParam<PngDepthCase> {};

TEST_P(PngDepth, KeepsEveryPixel)
{
    const PngDepthCase& c = GetParam();
    // Odd width: the last byte of a one-bit row is partly used; long white
    // runs with single pixels of the other colours between them.
    const UINT w = 203, h = 41;
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3, 255);
    std::mt19937 rng(11);
    for (UINT i = 0; i < w * h; ++i) {
        // About one pixel in seven gets a colour by its position; the others stay white.
        const int k = static_cast<int>(rng() % 7 == 0 ? i % static_cast<UINT>(c.colours) : 0);
        // Colour 0 is white; the others a spread of distinct ones.
        const uint32_t colour = k == 0 ? 0xFFFFFFu : static_cast<uint32_t>(k) * 0x010203u;
        rgb[3 * i] = static_cast<BYTE>(colour >> 16);
        rgb[3 * i + 1] = static_cast<BYTE>(colour >> 8);
        rgb[3 * i + 2] = static_cast<BYTE>(colour);
    }
    if (c.colours > 1) {
        // Every colour at least once, the last at the very last pixel.
        for (int k = 1; k < c.colours; ++k) {
            // Places colour k at pixel 5 * k, or at pixel 8322, the very last, for the final one.
            // A reader or writer that loses the end of the last row is caught there.
            const size_t at = (k == c.colours - 1) ? static_cast<size_t>(w) * h - 1 : static_cast<size_t>(k) * 5;
            const uint32_t colour = static_cast<uint32_t>(k) * 0x010203u;
            rgb[3 * at] = static_cast<BYTE>(colour >> 16);
            rgb[3 * at + 1] = static_cast<BYTE>(colour >> 8);
            rgb[3 * at + 2] = static_cast<BYTE>(colour);
        }
    }
    std::set<uint32_t> seen;
    for (size_t i = 0; i < rgb.size(); i += 3)
        seen.insert((uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2]);
    // Checks the picture itself before the library is involved. The depth expected below holds
    // only if the number of colours is exactly that of the case.
    ASSERT_EQ(seen.size(), static_cast<size_t>(c.colours));

    const std::string path = TempPath(std::string("depth-") + c.name + ".png");
    CImgDest dst;
    ASSERT_TRUE(dst.Open(path.c_str()));
    ASSERT_EQ(ImgWritePNG(dst, rgb, w, h), IMG_OK);
    dst.Close();
    CImgSource src;
    ASSERT_TRUE(src.Open(path.c_str()));
    const std::span<const BYTE> file = src.Data();
    // Keeps the two header reads that follow within the file.
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[24], c.bitDepth);
    EXPECT_EQ(file[25], c.colourType);
    std::vector<BYTE> back;
    UINT bw = 0, bh = 0;
    ASSERT_EQ(ImgReadPNG(src, back, bw, bh), IMG_OK);
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_EQ(back, rgb);
}

// The cases sit on the limits: two colours still fit in one bit, three already take eight, 256
// fill the palette, and 257 no longer fit and go as RGB.
INSTANTIATE_TEST_SUITE_P(Colours, PngDepth,
                         testing::Values(PngDepthCase{"OneColour", 1, 1, 3}, PngDepthCase{"BlackOnWhite", 2, 1, 3},
                                         PngDepthCase{"ThreeColours", 3, 8, 3},
                                         PngDepthCase{"FullPalette", 256, 8, 3},
                                         PngDepthCase{"TooManyForAPalette", 257, 8, 2}),
                         [](const testing::TestParamInfo<PngDepthCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// PNG keeps every pixel whether the picture has a few colours or more than a palette holds.
TEST(ImageFormats, PngOfFewOrManyColoursRoundTrips)
{
    struct Case {
        const char* name;
        int colours;
    };
    // 256 is the most a palette can hold, so the last two cases lie on either side of the change
    // to full colour.
    const Case cases[] = {{"sketch", 3}, {"full palette", 256}, {"one too many", 257}};
    const UINT w = 300, h = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3, 255);
        for (UINT i = 0; i < w * h; ++i) {
            // The colour changes with every pixel, so unlike in PngDepth there are no long runs of
            // one colour.
            const int k = static_cast<int>(i) % c.colours;
            rgb[i * 3] = static_cast<BYTE>(k & 0xFF);
            // Only here do colours 0 and 256 differ: 0, 0, 255 against 0, 1, 255. A writer that
            // mixed them up would lose a colour in the 257 case.
            rgb[i * 3 + 1] = static_cast<BYTE>(k >> 8);
            rgb[i * 3 + 2] = static_cast<BYTE>(255 - (k & 0xFF));
        }
        // The same file serves all three cases, so each one also writes over the file of the one
        // before.
        const std::string path = TempPath("few.png");
        CImgDest dst;
        ASSERT_TRUE(dst.Open(path.c_str()));
        ASSERT_EQ(ImgWritePNG(dst, rgb, w, h), IMG_OK);
        dst.Close();
        std::vector<BYTE> back;
        UINT bw = 0, bh = 0;
        ASSERT_EQ(ReadFile(path, kReadPNG, back, bw, bh), IMG_OK);
        EXPECT_EQ(bw, w);
        EXPECT_EQ(bh, h);
        // Compared as a single truth value, so a failure says that the pictures differ but not
        // where.
        EXPECT_TRUE(back == rgb);
    }
}

} // namespace
