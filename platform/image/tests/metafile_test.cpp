/*
 * Checks that pictures written as WMF and EMF files are recognised, rendered back unchanged at 300
 * dpi and scaled at other resolutions, and that damaged or foreign files give the right error.
 * Most tests loop over a table of the two formats, write a generated picture to disk, read the
 * bytes back, perhaps edit them, and render them from memory. The last test records a drawing
 * through a metafile device context instead and renders it straight from its handle.
 */
#include "gdi/metafiledc.h"
#include "image/imglib.h"
#include "imgtest_util.h"

#include <cstring>
#include <functional>

namespace {

using Writer = std::function<UINT(CImgDest&, std::span<const BYTE>, UINT, UINT)>;

// What a test needs to know about one format: how to write it, how it is recognised, and enough of
// its layout to edit a finished file.
struct Kind {
    const char* name;
    Writer write;
    UINT type;
    // Bytes of a record of another drawing (a line to 10, 10) and of the end record.
    std::vector<BYTE> foreign;
    // The end record is the last thing in a written file, so size minus endBytes is where the
    // tests insert records or cut.
    size_t endBytes;
};

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> k = {
        {"wmf", ImgWriteWMF, IMG_TYPE_WMF, {5, 0, 0, 0, 0x13, 0x02, 10, 0, 10, 0}, 6},
        {"emf", ImgWriteEMF, IMG_TYPE_EMF, {54, 0, 0, 0, 16, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0}, 20},
    };
    return k;
}

// Renders at the same resolution in both directions on a white background and passes the
// renderer's error code through for the test to judge.
UINT Render(const std::vector<BYTE>& bytes, UINT dpi, std::vector<BYTE>& rgb, UINT& w, UINT& h)
{
    CImgSource src;
    src.OpenMemory(bytes.data(), bytes.size());
    return ImgRenderMetafile(src, dpi, dpi, RGB(255, 255, 255), rgb, w, h);
}

// EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. The destination is closed before the file is read back, so that the
// bytes are complete.
std::vector<BYTE> Written(const Kind& k, const std::vector<BYTE>& rgb, UINT w, UINT h)
{
    const std::string path = TempPath(std::string("bild.") + k.name);
    CImgDest dst;
    EXPECT_TRUE(dst.Open(path.c_str()));
    EXPECT_EQ(k.write(dst, rgb, w, h), IMG_OK);
    dst.Close();
    return FileBytes(path);
}

TEST(Metafiles, OneBitmapRecordRoundTripsExactlyAt300Dpi)
{
    // Odd sizes: rows padded in the file.
    for (const auto& [w, h] : {std::pair<UINT, UINT>{37, 23}, {1, 1}, {300, 2}}) {
        // TestPicture divides by w - 1 and h - 1, so the 1 x 1 case generates a 2 x 2 picture and
        // keeps its first 3 bytes. With width 37 a row has 111 bytes, which is not a multiple of
        // 4.
        const std::vector<BYTE> rgb = TestPicture(std::max(w, 2u), std::max(h, 2u));
        const std::vector<BYTE> pic(rgb.begin(), rgb.begin() + static_cast<long>(w * h * 3));
        for (const Kind& k : Kinds()) {
            SCOPED_TRACE(testing::Message() << k.name << " " << w << "x" << h);
            const std::vector<BYTE> bytes = Written(k, pic, w, h);
            CImgSource src;
            src.OpenMemory(bytes.data(), bytes.size());
            EXPECT_EQ(ImgGuessFileType(src), k.type);
            std::vector<BYTE> back;
            UINT bw = 0, bh = 0;
            // Rendering at 300 dpi must give one output pixel for each picture pixel, so size and
            // bytes are compared without tolerance.
            ASSERT_EQ(Render(bytes, 300, back, bw, bh), IMG_OK);
            EXPECT_EQ(bw, w);
            EXPECT_EQ(bh, h);
            EXPECT_EQ(back, pic);
        }
    }
}

TEST(Metafiles, RenderedAtTheResolutionAsked)
{
    const std::vector<BYTE> rgb = TestPicture(40, 20);
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::vector<BYTE> back;
        UINT w = 0, h = 0;
        // Twice 300 dpi doubles both sides, 40 x 20 to 80 x 40, and each picture pixel becomes a
        // block of 2 x 2.
        ASSERT_EQ(Render(Written(k, rgb, 40, 20), 600, back, w, h), IMG_OK);
        EXPECT_EQ(w, 80u);
        EXPECT_EQ(h, 40u);
        // Pixel (3, 5) of the picture covers (6..7, 10..11).
        EXPECT_EQ(std::vector<BYTE>(back.begin() + (11 * 80 + 7) * 3, back.begin() + (11 * 80 + 8) * 3),
                  std::vector<BYTE>(rgb.begin() + (5 * 40 + 3) * 3, rgb.begin() + (5 * 40 + 4) * 3));
    }
}

TEST(Metafiles, OtherContentIsRefused)
{
    const std::vector<BYTE> rgb = TestPicture(8, 6);
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const std::vector<BYTE> good = Written(k, rgb, 8, 6);
        const size_t end = good.size() - k.endBytes;
        struct Case {
            const char* name;
            std::vector<BYTE> bytes;
            UINT error;
        };
        std::vector<Case> cases;
        {
            std::vector<BYTE> b = good;
            // Only the record is inserted; every other byte stays as written. The refusal must
            // therefore come as unsupported content, not as bad data.
            b.insert(b.begin() + static_cast<long>(end), k.foreign.begin(), k.foreign.end());
            cases.push_back({"a line besides the picture", b, IMG_ERR_UNSUPPORTED});
        }
        {
            // The picture record twice.
            const size_t at = k.type == IMG_TYPE_WMF ? 22 + 18 + 10 + 10 : 108;
            std::vector<BYTE> b = good;
            b.insert(b.begin() + static_cast<long>(end), good.begin() + static_cast<long>(at),
                     good.begin() + static_cast<long>(end));
            cases.push_back({"two pictures", b, IMG_ERR_UNSUPPORTED});
        }
        {
            // Everything before the picture record is kept, 60 bytes for WMF and 108 for EMF, and
            // the end record is put straight behind it.
            const size_t at = k.type == IMG_TYPE_WMF ? 22 + 18 + 10 + 10 : 108;
            std::vector<BYTE> b(good.begin(), good.begin() + static_cast<long>(at));
            b.insert(b.end(), good.end() - static_cast<long>(k.endBytes), good.end());
            cases.push_back({"no picture", b, IMG_ERR_UNSUPPORTED});
        }
        // The cut falls 7 bytes before the end of the picture record, so that record itself is
        // incomplete. In the next case the picture is whole and just the end record is absent.
        cases.push_back({"cut short", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(end) - 7),
                         IMG_ERR_BAD_DATA});
        cases.push_back({"no end", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(end)),
                         IMG_ERR_BAD_DATA});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<BYTE> back;
            UINT w = 0, h = 0;
            EXPECT_EQ(Render(c.bytes, 300, back, w, h), c.error);
        }
    }
}

TEST(Metafiles, BadCalls)
{
    CImgDest dst;
    ASSERT_TRUE(dst.Open(TempPath("gross.wmf").c_str()));
    EXPECT_EQ(ImgWriteWMF(dst, std::vector<BYTE>(40000 * 3), 40000, 1), IMG_ERR_TOO_LARGE);
    EXPECT_EQ(ImgWriteWMF(dst, {}, 0, 0), IMG_ERR_EMPTY_IMAGE);
    EXPECT_EQ(ImgWriteEMF(dst, {}, 0, 0), IMG_ERR_EMPTY_IMAGE);
    dst.Close();
    // All three refused writes went to this open destination, so an empty file shows that the
    // checks come before any output.
    EXPECT_EQ(std::filesystem::file_size(TempPath("gross.wmf")), 0u);
    CImgDest closed;
    // The picture is valid here, so the closed destination is the sole reason for the error.
    EXPECT_EQ(ImgWriteEMF(closed, TestPicture(2, 2), 2, 2), IMG_ERR_NOT_OPEN);
    CImgSource none;
    std::vector<BYTE> back;
    UINT w = 0, h = 0;
    EXPECT_EQ(ImgRenderMetafile(none, 300, 300, RGB(255, 255, 255), back, w, h), IMG_ERR_NOT_OPEN);
}

TEST(Metafiles, RecordingRenderedOnWhiteOverItsFrame)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, "test"));
    // One unit is 0.1 mm, so the line of 1000 units is 100 mm long: 100 / 25.4 * 300 gives about
    // 1181 pixels. The pen of 5 units is about 6 pixels thick.
    dc.SetMapMode(MM_LOMETRIC);
    CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.MoveTo(0, 0);
    dc.LineTo(1000, 0); // 10 cm: about 1181 pixels at 300 dpi
    // The handle belongs to the test from here on and is released with DeleteEnhMetaFile after
    // rendering.
    HENHMETAFILE mf = dc.CloseEnhanced();
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    ASSERT_EQ(ImgRenderMetafile(*mf, 300, 300, RGB(255, 255, 255), rgb, w, h), IMG_OK);
    DeleteEnhMetaFile(mf);
    EXPECT_NEAR(w, 1181, 20); // the pen widens the frame
    EXPECT_LT(h, 20u);
    ASSERT_EQ(rgb.size(), size_t(w) * h * 3);
    // Counts the pixels of the middle row whose first colour byte is dark. The line should fill
    // the row but for up to 12 pixels at its ends.
    size_t darkInMiddleRow = 0;
    for (UINT x = 0; x < w; ++x)
        darkInMiddleRow += rgb[(size_t(h / 2) * w + x) * 3] < 64;
    EXPECT_GE(darkInMiddleRow, w - 12);

    CMetaFileDC empty;
    empty.CreateEnhanced();
    // A recording without any drawing still closes to a handle, but has nothing to render.
    HENHMETAFILE nothing = empty.CloseEnhanced();
    EXPECT_EQ(ImgRenderMetafile(*nothing, 300, 300, RGB(255, 255, 255), rgb, w, h), IMG_ERR_EMPTY_IMAGE);
    DeleteEnhMetaFile(nothing);
}

} // namespace
