/*
 * Tests CRgbImage by sending pictures through files, metafiles and a device context and comparing
 * what comes back. Picture builds an image from a known pattern by way of a temporary BMP, a test
 * hands it to WriteFile or StretchDraw, and Buffer or a QImage gives the pixels to compare.
 * Failures are pinned down too: a failed read leaves an empty image, a failed write leaves the
 * folder as it was. The tests share no state, since SetUp gives each an emptied folder, which the
 * exact comparisons with Files rely on.
 */
#include "app/rgbimage.h"

#include "gdi/dc.h"
#include "gdi/metafiledc.h"
#include "image/imglib.h"

#include <gtest/gtest.h>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh folder of its own for each test.
class RgbImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TRAMELO_CONFIG_DIR");
        m_dir = fs::path(base ? base : fs::temp_directory_path().string()) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files is compared with exact sets, so a leftover from an earlier run would make a test
        // fail.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.insert(e.path().filename().string());
        return names;
    }
    fs::path m_dir;
};

std::vector<BYTE> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// w x h with edges, flat parts and gradients, written as a BMP and read, so
// that the image under test is filled the way the program fills one.
CRgbImage Picture(const std::string& dir, UINT w, UINT h, int colours = 0)
{
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            BYTE* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (colours) {
                // Blocks of 3 x 2 pixels share a colour number k. At x = 10, y = 5 it is 3 + 2 =
                // 5, which gives the bytes 185, 200 and 125. In a 64 x 48 picture the sum reaches
                // 21 + 23 = 44, so 40 colours asked for there all occur, and the first byte
                // differs for each.
                const int k = static_cast<int>((x / 3 + y / 2) % static_cast<UINT>(colours));
                p[0] = static_cast<BYTE>(k * 37);
                p[1] = static_cast<BYTE>(255 - k * 11);
                p[2] = static_cast<BYTE>(k * 5 + (k & 1) * 100);
            } else {
                // The gradients run from 0 in the first column or row to 255 in the last. This
                // branch needs w and h of at least 2, because w - 1 and h - 1 are divisors.
                p[0] = static_cast<BYTE>(x * 255 / (w - 1));
                p[1] = static_cast<BYTE>(y * 255 / (h - 1));
                p[2] = static_cast<BYTE>(x < w / 2 ? 40 : 200);
            }
        }
    const std::string path = dir + "/vorlage.bmp";
    CImgDest dst;
    // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and can't stand in a
    // function that returns an image.
    EXPECT_TRUE(dst.Open(path.c_str()));
    EXPECT_EQ(ImgWriteBMP(dst, rgb, w, h), IMG_OK);
    dst.Close();
    CRgbImage img;
    EXPECT_EQ(img.ReadFile(path.c_str()), IMG_OK);
    // Removed again, or the template would turn up in the sets that Files returns.
    fs::remove(path);
    return img;
}

std::vector<BYTE> Buffer(const CRgbImage& img)
{
    return std::vector<BYTE>(img.GetBuffer().begin(), img.GetBuffer().end());
}

// Mean absolute difference per byte: {10, 20} against {12, 20} gives 1. It walks the length of a,
// so b must be at least as long; an empty a gives 0 / 0, a NaN that no EXPECT_LT accepts.
double MeanError(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

TEST_F(RgbImageTest, FullColourCodesRoundTrip)
{
    // An odd width makes row padding matter: 41 pixels are 123 bytes, and a 24-bit BMP row is
    // filled up to 124.
    const CRgbImage img = Picture(m_dir.string(), 41, 27);
    struct Case {
        int code;
        const char* name;
        double tolerance; // mean error per byte; 0: exact
    };
    const Case cases[] = {
        {CRgbImage::kPng, "b.png", 0},  {CRgbImage::kBmp, "b.bmp", 0}, {CRgbImage::kPcx, "b.pcx", 0},
        {CRgbImage::kTiff, "b.tif", 0}, {CRgbImage::kTga, "b.tga", 0}, {CRgbImage::kWmf, "b.wmf", 0},
        {CRgbImage::kEmf, "b.emf", 0},  {CRgbImage::kJpeg, "b.jpg", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(img.WriteFile(Path(c.name).c_str(), c.code), IMG_OK);
        CRgbImage back;
        ASSERT_EQ(back.ReadFile(Path(c.name).c_str()), IMG_OK);
        EXPECT_EQ(back.GetWidth(), 41u);
        EXPECT_EQ(back.GetHeight(), 27u);
        if (c.tolerance == 0)
            EXPECT_EQ(Buffer(back), Buffer(img));
        else
            EXPECT_LT(MeanError(Buffer(back), Buffer(img)), c.tolerance);
    }
}

TEST_F(RgbImageTest, GreyAndPaletteCodes)
{
    // Each of the 3072 pixels has a colour of its own, as its first byte follows from x and its
    // second from y, so a 256-colour file can only approximate this picture.
    const CRgbImage many = Picture(m_dir.string(), 64, 48);
    const CRgbImage few = Picture(m_dir.string(), 64, 48, 40); // 40 colours
    struct Case {
        int code;
        const char* name;
        bool grey;
        bool lossy;
    };
    const Case cases[] = {
        {CRgbImage::kJpegGrey, "g.jpg", true, true},   {CRgbImage::kPngGrey, "g.png", true, false},
        {CRgbImage::kBmpGrey, "g.bmp", true, false},   {CRgbImage::kPcxGrey, "g.pcx", true, false},
        {CRgbImage::kTiffGrey, "g.tif", true, false},  {CRgbImage::kTgaGrey, "g.tga", true, false},
        {CRgbImage::kPng256, "p.png", false, false},   {CRgbImage::kBmp256, "p.bmp", false, false},
        {CRgbImage::kPcx256, "p.pcx", false, false},   {CRgbImage::kTiff256, "p.tif", false, false},
        {CRgbImage::kTga256, "p.tga", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CRgbImage* img : {&many, &few}) {
            ASSERT_EQ(img->WriteFile(Path(c.name).c_str(), c.code), IMG_OK);
            CRgbImage back;
            ASSERT_EQ(back.ReadFile(Path(c.name).c_str()), IMG_OK);
            ASSERT_EQ(back.GetWidth(), 64u);
            ASSERT_EQ(back.GetHeight(), 48u);
            const std::vector<BYTE> src = Buffer(*img), got = Buffer(back);
            if (c.grey) {
                // Every pixel grey, the luminance of the original.
                std::vector<BYTE> want(src.size());
                for (size_t i = 0; i < src.size(); i += 3) {
                    // The weights add up to 1000, and + 500 rounds to the nearest value. For 185,
                    // 200, 125 the sum is 186965, which gives 187; white gives 255, so the cast
                    // loses nothing.
                    const UINT y = 299u * src[i] + 587u * src[i + 1] + 114u * src[i + 2];
                    want[i] = want[i + 1] = want[i + 2] = static_cast<BYTE>((y + 500) / 1000);
                    EXPECT_EQ(got[i], got[i + 1]);
                    EXPECT_EQ(got[i], got[i + 2]);
                }
                if (c.lossy)
                    EXPECT_LT(MeanError(got, want), 2.0);
                else
                    EXPECT_EQ(got, want);
            } else if (img == &few) {
                EXPECT_EQ(got, src); // no more than 256 colours: kept exactly
            } else {
                EXPECT_LT(MeanError(got, src), 6.0);
            }
        }
    }
}

// The reader is picked by the file's content where that can be recognised, and TGA, which has no
// signature at its start, by the extension. Hence PNG bytes read well under the name .BMP, while
// TGA bytes need .tga, in upper or lower case.
TEST_F(RgbImageTest, ContentWinsOverTheExtensionAndTgaGoesByExtensionOnly)
{
    const CRgbImage img = Picture(m_dir.string(), 9, 7);
    ASSERT_EQ(img.WriteFile(Path("png-inhalt.BMP").c_str(), CRgbImage::kPng), IMG_OK);
    ASSERT_EQ(img.WriteFile(Path("quelle.tga").c_str(), CRgbImage::kTga), IMG_OK);
    const std::vector<BYTE> tga = Bytes(Path("quelle.tga"));
    struct Case {
        const char* name;
        bool tga; // else the PNG content
        UINT error;
    };
    // The last row has .tga in the folder's name only, which must not count as the extension of
    // the file.
    const Case cases[] = {
        {"png-inhalt.BMP", false, IMG_OK},
        {"bild.tga", true, IMG_OK},
        {"bild.TGA", true, IMG_OK},
        {"bild.TgA  ", true, IMG_OK}, // trailing blanks dropped
        {"bild.png", true, IMG_ERR_BAD_DATA}, // the extension's reader refuses it
        {"bild.dat", true, IMG_ERR_BAD_DATA},
        {"bild", true, IMG_ERR_BAD_DATA},
        {"ordner.tga/bild", true, IMG_ERR_BAD_DATA},
    };
    fs::create_directories(m_dir / "ordner.tga");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tga)
            Put(Path(c.name), tga);
        CRgbImage back = Picture(m_dir.string(), 3, 3); // filled before: a read clears it
        EXPECT_EQ(back.ReadFile(Path(c.name).c_str()), c.error);
        if (c.error == IMG_OK) {
            EXPECT_EQ(Buffer(back), Buffer(img));
        } else {
            EXPECT_TRUE(back.IsEmpty());
            EXPECT_EQ(back.GetWidth(), 0u);
            EXPECT_EQ(back.GetHeight(), 0u);
        }
    }
}

TEST_F(RgbImageTest, FailedWritesLeaveThePathAsItWas)
{
    const CRgbImage img = Picture(m_dir.string(), 5, 4);
    CRgbImage empty;
    Put(Path("alt.png"), {1, 2, 3});
    struct Case {
        const char* name;
        const CRgbImage* image;
        int code;
        UINT error;
    };
    // Two rows aim at the existing alt.png, one with an empty image and one with a bad code. The
    // others use new names, so a file created before the check would show up below.
    const Case cases[] = {
        {"leer.png", &empty, CRgbImage::kPng, IMG_ERR_EMPTY_IMAGE},
        {"alt.png", &empty, CRgbImage::kPng, IMG_ERR_EMPTY_IMAGE},
        {"code0.png", &img, 0, IMG_ERR_BAD_PARAM},
        {"code15.png", &img, 15, IMG_ERR_BAD_PARAM},
        {"code21.png", &img, 21, IMG_ERR_BAD_PARAM},
        {"alt.png", &img, -1, IMG_ERR_BAD_PARAM},
        {"kein-ordner/x.png", &img, CRgbImage::kPng, IMG_ERR_FILE_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.image->WriteFile(Path(c.name).c_str(), c.code), c.error);
    }
    EXPECT_EQ(Files(), std::set<std::string>{"alt.png"});
    EXPECT_EQ(Bytes(Path("alt.png")), (std::vector<BYTE>{1, 2, 3}));
    // A complete write replaces it.
    EXPECT_EQ(img.WriteFile(Path("alt.png").c_str(), CRgbImage::kPng), IMG_OK);
    EXPECT_EQ(Files(), std::set<std::string>{"alt.png"});
    CRgbImage back;
    EXPECT_EQ(back.ReadFile(Path("alt.png").c_str()), IMG_OK);
    EXPECT_EQ(Buffer(back), Buffer(img));
}

TEST_F(RgbImageTest, FailedReads)
{
    Put(Path("kaputt.png"), {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0});
    // A metafile drawing a line.
    std::vector<BYTE> wmf = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             5, 0, 0, 0, 0x13, 0x02, 10, 0, 10, 0, 3, 0, 0, 0, 0, 0};
    // FullColourCodesRoundTrip reads a WMF back, so the format as such is accepted; what is
    // refused here is a metafile made of line drawing.
    Put(Path("linie.wmf"), wmf);
    struct Case {
        const char* name;
        UINT error;
    };
    const Case cases[] = {
        {"kaputt.png", IMG_ERR_BAD_DATA},
        {"linie.wmf", IMG_ERR_UNSUPPORTED},
        {"gibt-es-nicht.png", IMG_ERR_FILE_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage img = Picture(m_dir.string(), 3, 3);
        EXPECT_EQ(img.ReadFile(Path(c.name).c_str()), c.error);
        EXPECT_TRUE(img.IsEmpty());
    }
    CRgbImage img;
    EXPECT_EQ(img.ReadFile(""), IMG_ERR_BAD_PARAM);
    EXPECT_EQ(img.ReadMetaFile(nullptr), IMG_ERR_BAD_PARAM);
}

TEST_F(RgbImageTest, RecordedDrawingBecomesA300DpiPngAndNoOtherFile)
{
    // The folder is the current one, as a picture export runs in it.
    const fs::path before = fs::current_path();
    // Any file written under a relative name while the metafile is drawn would land here and be
    // seen by Files.
    fs::current_path(m_dir);
    // Two beams in 0.1 mm, y up: 100 mm across, a 50 mm post in the middle.
    CMetaFileDC mdc;
    ASSERT_TRUE(mdc.CreateEnhanced(nullptr, nullptr, "test"));
    mdc.SetMapMode(MM_LOMETRIC);
    mdc.SetWindowOrg(0, 0);
    CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
    mdc.SelectObject(&pen);
    mdc.MoveTo(0, -500);
    mdc.LineTo(1000, -500);
    mdc.MoveTo(500, -500);
    mdc.LineTo(500, 0);
    // The caller owns the handle from here on. It is deleted before WriteFile, so the image must
    // hold its own pixels by then.
    HENHMETAFILE mf = mdc.CloseEnhanced();
    ASSERT_TRUE(mf);
    CRgbImage img;
    ASSERT_EQ(img.ReadMetaFile(mf), IMG_OK);
    DeleteEnhMetaFile(mf);
    ASSERT_EQ(img.WriteFile("bild.png", CRgbImage::kPng), IMG_OK);
    const std::set<std::string> files = Files();
    fs::current_path(before);
    EXPECT_EQ(files, std::set<std::string>{"bild.png"});

    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(Path("bild.png")), "PNG"));
    // 100 mm at 300 dpi: 1181 pixels, the pen's half width either side.
    EXPECT_NEAR(png.width(), 1181, 20);
    EXPECT_NEAR(png.height(), 591, 20);
    const double px = png.width() / 1000.0; // pixels per 0.1 mm, roughly
    auto dark = [&](int x, int y) { return qGray(png.pixel(x, y)) < 100; };
    auto white = [&](int x, int y) { return (png.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    // With a height of 591 and a width of 1181, px is 1.181 and the row is 590 - 4 = 586. The loop
    // below looks 8 rows either side, clamped to the picture, since pen width and rounding can
    // shift the line.
    const int beamY = png.height() - 1 - static_cast<int>(std::lround(3 * px)); // the beam's row, near the bottom
    int along = 0, across = 0;
    // Ten columns at each end are left out, so width - 20 columns are looked at and four of them
    // may miss.
    for (int x = 10; x < png.width() - 10; ++x) {
        bool any = false;
        for (int y = beamY - 8; y <= beamY + 8; ++y)
            any = any || dark(x, std::clamp(y, 0, png.height() - 1));
        along += any;
    }
    // Rows 10 to height - 21 make height - 30, of which again four may miss. Three columns are
    // tried, because the post's middle need not fall exactly on width / 2.
    for (int y = 10; y < png.height() - 20; ++y)
        across += dark(png.width() / 2, y) || dark(png.width() / 2 - 2, y) || dark(png.width() / 2 + 2, y);
    EXPECT_GE(along, png.width() - 24);
    EXPECT_GE(across, png.height() - 34);
    // White away from the lines.
    for (const auto& [fx, fy] : {std::pair{0.25, 0.3}, {0.75, 0.3}, {0.1, 0.1}, {0.9, 0.5}}) {
        SCOPED_TRACE(testing::Message() << fx << "," << fy);
        EXPECT_TRUE(white(static_cast<int>(fx * png.width()), static_cast<int>(fy * png.height())));
    }
}

TEST_F(RgbImageTest, StretchDraw)
{
    const CRgbImage img = Picture(m_dir.string(), 2, 2, 4);
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(30, 30, RGB(255, 255, 255)));
    // The target is 20 x 10, so each source pixel covers 10 x 5: (12, 12) lies in the block of the
    // first pixel and (28, 18) in that of the last.
    ASSERT_EQ(img.StretchDraw(&dc, CRect(10, 10, 30, 20)), IMG_OK);
    const QImage& out = *dc.GetImage();
    const std::vector<BYTE> b = Buffer(img);
    EXPECT_EQ(out.pixel(12, 12) & 0xFFFFFF, qRgb(b[0], b[1], b[2]) & 0xFFFFFF);
    EXPECT_EQ(out.pixel(28, 18) & 0xFFFFFF, qRgb(b[9], b[10], b[11]) & 0xFFFFFF);
    EXPECT_EQ(out.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(out.pixel(12, 22) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(CRgbImage().StretchDraw(&dc, CRect(0, 0, 5, 5)), IMG_ERR_EMPTY_IMAGE);
}

} // namespace
