// PCX and TGA against files built by hand, byte by byte.
#include "image/imgcodec.h"
#include "imgtest_util.h"

namespace {

// Builds the header without the codec's own writer, so that a mistake there cannot cancel itself
// out in the comparisons. The window starts at 0, 0.
std::vector<BYTE> PcxHeader(UINT w, UINT h, BYTE bpp, BYTE planes, UINT bpl, BYTE encoding = 1)
{
    std::vector<BYTE> hd(128, 0);
    hd[0] = 0x0A;
    hd[1] = 5;
    hd[2] = encoding;
    hd[3] = bpp;
    hd[8] = static_cast<BYTE>(w - 1);
    hd[9] = static_cast<BYTE>((w - 1) >> 8);
    hd[10] = static_cast<BYTE>(h - 1);
    hd[11] = static_cast<BYTE>((h - 1) >> 8);
    hd[12] = 96;
    hd[14] = 96;
    hd[65] = planes;
    hd[66] = static_cast<BYTE>(bpl);
    hd[67] = static_cast<BYTE>(bpl >> 8);
    hd[68] = 1;
    return hd;
}

// Takes its first argument by value, so a header or palette passed in can be used again.
std::vector<BYTE> Cat(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 3 x 2 pixels: red red blue / white white white.
const std::vector<BYTE> kRgb3x2 = {255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

TEST(Pcx, Reads24BitFileBuiltByHand)
{
    // Lines of 4 bytes per plane (3 pixels padded to even); R, G, B planes.
    const std::vector<BYTE> data = {
        0xC2, 0xFF, 0x00, 0x00,       // R: 255 255 0 pad   (run of 2, then literals)
        0xC4, 0x00,                   // G: 0 0 0 pad       (run of 4)
        0xC2, 0x00, 0xC1, 0xFF, 0x00, // B: 0 0 255 pad     (255 needs a run byte)
        0xC3, 0xFF, 0x00,             // second line R
        0xC3, 0xFF, 0x00,             // G
        0xC3, 0xFF, 0x00,             // B
    };
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    // Width 3, height 2, 8 bits, 3 planes, 4 bytes per plane line: each row unpacks to 12 bytes,
    // and the padding must not show up in the result.
    ASSERT_EQ(imgcodec::DecodePCX(Cat(PcxHeader(3, 2, 8, 3, 4), data), rgb, w, h), IMG_OK);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(rgb, kRgb3x2);
}

TEST(Pcx, Reads8BitFileWithPaletteBuiltByHand)
{
    // Indices into the three colours below; the 769-byte trailer goes last because the decoder
    // looks for it from the end.
    std::vector<BYTE> data = {0xC2, 0x01, 0x02, 0x00, // 1 1 2 pad
                              0xC3, 0x00, 0x00};      // 0 0 0 pad  (no run crosses a line)
    std::vector<BYTE> pal(769, 0);
    pal[0] = 0x0C;
    const BYTE colours[3][3] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            pal[1 + 3 * i + c] = colours[i][c];
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    ASSERT_EQ(imgcodec::DecodePCX(Cat(Cat(PcxHeader(3, 2, 8, 1, 4), data), pal), rgb, w, h), IMG_OK);
    EXPECT_EQ(rgb, kRgb3x2);
}

TEST(Pcx, Reads16ColourPlanesAndMonochrome)
{
    // 16 colours in 4 bit planes; pixel 0 uses colour 5 (planes 0 and 2), pixel 1 colour 0.
    std::vector<BYTE> hd = PcxHeader(2, 1, 1, 4, 2);
    // Colour 5 starts at 16 + 3 * 5 = 31 in the header's palette.
    hd[16 + 15] = 10;
    hd[16 + 16] = 20;
    hd[16 + 17] = 30; // colour 5
    // Two bytes per plane. 0x80 has only one of the two top bits set, so it counts as a literal
    // even though the header says run-length coded.
    const std::vector<BYTE> planes = {0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    ASSERT_EQ(imgcodec::DecodePCX(Cat(hd, planes), rgb, w, h), IMG_OK);
    EXPECT_EQ(rgb, (std::vector<BYTE>{10, 20, 30, 0, 0, 0}));

    const std::vector<BYTE> mono = {0xA0, 0x00}; // 1 0 1 0 0 0 0 0, uncoded
    // The last argument 0 selects plain bytes. Of the eight bits in 0xA0 only the first three are
    // pixels.
    ASSERT_EQ(imgcodec::DecodePCX(Cat(PcxHeader(3, 1, 1, 1, 2, 0), mono), rgb, w, h), IMG_OK);
    EXPECT_EQ(rgb, (std::vector<BYTE>{255, 255, 255, 0, 0, 0, 255, 255, 255}));
}

TEST(Pcx, WritesTheBytesOfTheHandBuiltFile)
{
    std::vector<BYTE> out;
    ASSERT_EQ(imgcodec::EncodePCX(kRgb3x2, 3, 2, out), IMG_OK);
    // Differs from the file read above in the first line: the encoder joins the last pixel's 0 and
    // the padding 0 into a run of two, where the other file has two literals.
    const std::vector<BYTE> expected = Cat(PcxHeader(3, 2, 8, 3, 4), {
        0xC2, 0xFF, 0xC2, 0x00,       // R 255 255 0 0
        0xC4, 0x00,                   // G
        0xC2, 0x00, 0xC1, 0xFF, 0x00, // B 0 0 255 0
        0xC3, 0xFF, 0x00,
        0xC3, 0xFF, 0x00,
        0xC3, 0xFF, 0x00,
    });
    EXPECT_EQ(out, expected);

    const std::vector<ImgColor> pal = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    ASSERT_EQ(imgcodec::EncodePCX8(std::vector<BYTE>{1, 1, 2, 0, 0, 0}, 3, 2, pal, out), IMG_OK);
    // Header, six coded bytes, then marker and 256 colours.
    ASSERT_EQ(out.size(), 128u + 6u + 769u);
    EXPECT_EQ(out[65], 1);
    // In the second line the three zeros and the zero padding make one run of four.
    EXPECT_EQ(std::vector<BYTE>(out.begin() + 128, out.begin() + 134),
              (std::vector<BYTE>{0xC2, 0x01, 0x02, 0x00, 0xC4, 0x00}));
    EXPECT_EQ(out[134], 0x0C);
    // The colours start at 135, after the marker at 134, so colour 1 has its red at 138 and its
    // green at 139.
    EXPECT_EQ(out[135 + 3], 255); // colour 1 red
    EXPECT_EQ(out[135 + 4], 0);
}

TEST(Pcx, DamagedFilesAreRefused)
{
    // Six runs of four fill 2 rows of 3 planes. The file is valid, so each case below fails for
    // the one thing it changes.
    const std::vector<BYTE> good = Cat(PcxHeader(3, 2, 8, 3, 4), {0xC4, 0x00, 0xC4, 0x00, 0xC4, 0x00,
                                                                  0xC4, 0x00, 0xC4, 0x00, 0xC4, 0x00});
    struct Case {
        const char* what;
        std::vector<BYTE> data;
        UINT error;
    };
    std::vector<Case> cases;
    // The final count byte is left without its value. The rough size test still passes here, as 11
    // * 32 is more than 24, so the pixel loop has to notice.
    cases.push_back({"truncated run", std::vector<BYTE>(good.begin(), good.end() - 1), IMG_ERR_BAD_DATA});
    cases.push_back({"no pixels", std::vector<BYTE>(good.begin(), good.begin() + 128), IMG_ERR_BAD_DATA});
    cases.push_back({"short header", std::vector<BYTE>(good.begin(), good.begin() + 60), IMG_ERR_BAD_DATA});
    auto huge = good;
    // The line length is set to 0 as well; the expected error shows that the size cap is tested
    // before the line length.
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF; // 65536 x 65536
    huge[66] = 0x00;
    huge[67] = 0x00;
    cases.push_back({"huge", huge, IMG_ERR_TOO_LARGE});
    auto tall = PcxHeader(8000, 8000, 8, 3, 8000);
    // 272 bytes of data could give at most 272 * 32 = 8704 bytes of the 192 million declared, so
    // this ends before the allocation.
    tall.resize(400, 0xC1); // declares 192 MB in 400 bytes
    cases.push_back({"declared far beyond its data", tall, IMG_ERR_BAD_DATA});
    auto narrow = good;
    narrow[66] = 1; // fewer bytes per line than pixels
    cases.push_back({"line too short", narrow, IMG_ERR_BAD_DATA});
    // xmin 9 against xmax 2.
    auto inverted = good;
    inverted[4] = 9; // xmin > xmax
    cases.push_back({"inverted window", inverted, IMG_ERR_BAD_DATA});
    auto odd = good;
    odd[3] = 5;
    cases.push_back({"five bits", odd, IMG_ERR_UNSUPPORTED});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> rgb{1, 2, 3};
        // Values no case would produce, to show that a failed call leaves the width as it was.
        UINT w = 7, h = 7;
        EXPECT_EQ(imgcodec::DecodePCX(c.data, rgb, w, h), c.error);
        EXPECT_EQ(w, 7u);
    }
}

// Only the low byte of mapLength is stored, so maps here stay below 256 entries.
std::vector<BYTE> TgaHeader(BYTE type, UINT w, UINT h, BYTE depth, BYTE descriptor, UINT mapLength = 0)
{
    std::vector<BYTE> hd(18, 0);
    hd[1] = mapLength ? 1 : 0;
    hd[2] = type;
    hd[5] = static_cast<BYTE>(mapLength);
    hd[7] = mapLength ? 24 : 0;
    hd[12] = static_cast<BYTE>(w);
    hd[13] = static_cast<BYTE>(w >> 8);
    hd[14] = static_cast<BYTE>(h);
    hd[15] = static_cast<BYTE>(h >> 8);
    hd[16] = depth;
    hd[17] = descriptor;
    return hd;
}

TEST(Tga, ReadsTheKindsBuiltByHand)
{
    // One expected picture for each layout. The 32-bit file carries a fourth byte of 9 that must
    // vanish; in the coded ones 0x81 is two reds, 0x00 one literal blue and 0x82 three whites; in
    // 5-5-5, 0x7C00 is red and 0x001F blue. Descriptor 0x20 puts the top row first, 0 the bottom
    // row.
    struct Case {
        const char* what;
        std::vector<BYTE> file;
    };
    // Every file holds kRgb3x2.
    const Case cases[] = {
        {"true colour, bottom row first",
         Cat(TgaHeader(2, 3, 2, 24, 0), {255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0})},
        {"true colour with alpha, top row first",
         Cat(TgaHeader(2, 3, 2, 32, 0x28),
             {0, 0, 255, 9, 0, 0, 255, 9, 255, 0, 0, 9, 255, 255, 255, 9, 255, 255, 255, 9, 255, 255, 255, 9})},
        {"run-length coded",
         Cat(TgaHeader(10, 3, 2, 24, 0x20), {0x81, 0, 0, 255, 0x00, 255, 0, 0, 0x82, 255, 255, 255})},
        {"16 bit 5-5-5",
         Cat(TgaHeader(2, 3, 2, 16, 0x20), {0x00, 0x7C, 0x00, 0x7C, 0x1F, 0x00, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F})},
        {"colour mapped",
         Cat(Cat(TgaHeader(1, 3, 2, 8, 0x20, 3), {255, 255, 255, 0, 0, 255, 255, 0, 0}), {1, 1, 2, 0, 0, 0})},
        {"colour mapped, run-length coded",
         Cat(Cat(TgaHeader(9, 3, 2, 8, 0x20, 3), {255, 255, 255, 0, 0, 255, 255, 0, 0}), {0x81, 1, 0x00, 2, 0x82, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> rgb;
        UINT w = 0, h = 0;
        ASSERT_EQ(imgcodec::DecodeTGA(c.file, rgb, w, h), IMG_OK);
        EXPECT_EQ(w, 3u);
        EXPECT_EQ(h, 2u);
        EXPECT_EQ(rgb, kRgb3x2);
    }
    // Grey, right to left.
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    // 0x30 sets top row first and right to left, so the first stored pixel, 10, ends up on the
    // right.
    ASSERT_EQ(imgcodec::DecodeTGA(Cat(TgaHeader(3, 2, 1, 8, 0x30), {10, 200}), rgb, w, h), IMG_OK);
    EXPECT_EQ(rgb, (std::vector<BYTE>{200, 200, 200, 10, 10, 10}));
}

TEST(Tga, DamagedFilesAreRefused)
{
    // Two map entries in blue, green, red order: white and red.
    const std::vector<BYTE> pal = {255, 255, 255, 0, 0, 255};
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        UINT error;
    };
    // The two packet cases get past the rough size test, since a few bytes could stand for 128
    // pixels each: 0x85 promises six equal pixels but has two of three value bytes, and 0x81
    // yields two of the six pixels. At 9000 x 9000 that test itself refuses, as 4 * 128 is far
    // below 81 million. Type 0 and type 32 fail on the kind, before size or data matter.
    const Case cases[] = {
        {"palette index beyond the map", Cat(Cat(TgaHeader(1, 2, 1, 8, 0, 2), pal), {1, 2}), IMG_ERR_BAD_DATA},
        {"map shorter than declared", Cat(TgaHeader(1, 2, 1, 8, 0, 200), pal), IMG_ERR_BAD_DATA},
        {"truncated pixels", Cat(TgaHeader(2, 3, 2, 24, 0), {1, 2, 3, 4}), IMG_ERR_BAD_DATA},
        {"truncated packet", Cat(TgaHeader(10, 3, 2, 24, 0), {0x85, 1, 2}), IMG_ERR_BAD_DATA},
        {"packets end early", Cat(TgaHeader(10, 3, 2, 24, 0), {0x81, 1, 2, 3}), IMG_ERR_BAD_DATA},
        {"huge", Cat(TgaHeader(10, 65535, 65535, 24, 0), {0xFF, 1, 2, 3}), IMG_ERR_TOO_LARGE},
        {"far beyond its data", Cat(TgaHeader(10, 9000, 9000, 24, 0), {0xFF, 1, 2, 3}), IMG_ERR_BAD_DATA},
        {"no size", TgaHeader(2, 0, 5, 24, 0), IMG_ERR_BAD_DATA},
        {"no image", TgaHeader(0, 1, 1, 24, 0), IMG_ERR_UNSUPPORTED},
        {"unknown kind", Cat(TgaHeader(32, 1, 1, 24, 0), {1, 2, 3}), IMG_ERR_UNSUPPORTED},
        {"mapped without map", Cat(TgaHeader(1, 1, 1, 8, 0), {0}), IMG_ERR_UNSUPPORTED},
        {"short header", std::vector<BYTE>(10, 0), IMG_ERR_BAD_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> rgb;
        UINT w = 0, h = 0;
        EXPECT_EQ(imgcodec::DecodeTGA(c.file, rgb, w, h), c.error);
    }
}

} // namespace
