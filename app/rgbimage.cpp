/*
 * Holds one RGB picture in memory, reads it from image files or metafiles and writes it in a
 * choice of formats and colour depths. Reading settles the format first by content and then by
 * name, and takes over the pixels only on success. Writing splits the requested code into a base
 * format and a depth, converts the pixels if needed and replaces the target only once the new file
 * is complete. Errors come back as IMG_ codes.
 */
#include "app/rgbimage.h"

#include "afx/exceptions.h"
#include "afx/file.h"
#include "image/imglib.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Metafiles have no pixels of their own, so this resolution decides how large the rendered picture
// gets.
constexpr UINT kMetaDpi = 300;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// TGA has no case here, so such a file is recognised by its name alone.
int CodeOfType(UINT type)
{
    switch (type) {
    case IMG_TYPE_JPEG: return CRgbImage::kJpeg;
    case IMG_TYPE_PNG: return CRgbImage::kPng;
    case IMG_TYPE_BMP: return CRgbImage::kBmp;
    case IMG_TYPE_PCX: return CRgbImage::kPcx;
    case IMG_TYPE_TIFF: return CRgbImage::kTiff;
    case IMG_TYPE_WMF: return CRgbImage::kWmf;
    case IMG_TYPE_EMF: return CRgbImage::kEmf;
    default: return CRgbImage::kNone;
    }
}

// Case and trailing blanks do not matter: "plan.tif " becomes ".TIF" and gives kTiff. A dot in a
// folder name only yields an extension that matches nothing.
int CodeOfName(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return CRgbImage::kNone;
    std::string ext(dot);
    while (!ext.empty() && ext.back() == ' ')
        ext.pop_back();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // umlauts can have in a plain char.
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Entry {
        const char* ext;
        int code;
    };
    static const Entry table[] = {
        {".JPG", CRgbImage::kJpeg}, {".JPEG", CRgbImage::kJpeg}, {".PNG", CRgbImage::kPng},
        {".BMP", CRgbImage::kBmp},  {".PCX", CRgbImage::kPcx},   {".TIF", CRgbImage::kTiff},
        {".TIFF", CRgbImage::kTiff}, {".TGA", CRgbImage::kTga},  {".WMF", CRgbImage::kWmf},
        {".EMF", CRgbImage::kEmf},
    };
    for (const Entry& e : table)
        if (ext == e.ext)
            return e.code;
    return CRgbImage::kNone;
}

enum class Depth { Full, Colours256, Grey };

struct Output {
    int base; // format of the full-colour code
    Depth depth;
};

// Relies on the numbering of the codes: the 256-colour variant is the full-colour code plus 1 and
// the grey one plus 2. JPEG has no 256-colour variant, so its grey code is mapped by name.
bool OutputOf(int code, Output& out)
{
    switch (code) {
    case CRgbImage::kJpeg: case CRgbImage::kPng: case CRgbImage::kBmp: case CRgbImage::kPcx:
    case CRgbImage::kTiff: case CRgbImage::kTga: case CRgbImage::kWmf: case CRgbImage::kEmf:
        out = {code, Depth::Full};
        return true;
    case CRgbImage::kJpegGrey: out = {CRgbImage::kJpeg, Depth::Grey}; return true;
    case CRgbImage::kPng256: case CRgbImage::kBmp256: case CRgbImage::kPcx256: case CRgbImage::kTiff256:
    case CRgbImage::kTga256:
        out = {code - 1, Depth::Colours256};
        return true;
    case CRgbImage::kPngGrey: case CRgbImage::kBmpGrey: case CRgbImage::kPcxGrey: case CRgbImage::kTiffGrey:
    case CRgbImage::kTgaGrey:
        out = {code - 2, Depth::Grey};
        return true;
    default: return false;
    }
}

// Expects an Output made by OutputOf, since the default branches stand for one particular format
// each: EMF in full colour, TGA with 8 bits.
UINT Write(CImgDest& dst, const Output& o, std::span<const BYTE> rgb, UINT w, UINT h)
{
    if (o.depth == Depth::Full) {
        switch (o.base) {
        case CRgbImage::kJpeg: return ImgWriteJPG(dst, rgb, w, h, 100);
        case CRgbImage::kPng: return ImgWritePNG(dst, rgb, w, h);
        case CRgbImage::kBmp: return ImgWriteBMP(dst, rgb, w, h);
        case CRgbImage::kPcx: return ImgWritePCX(dst, rgb, w, h);
        case CRgbImage::kTiff: return ImgWriteTIFF(dst, rgb, w, h);
        case CRgbImage::kTga: return ImgWriteTGA(dst, rgb, w, h);
        case CRgbImage::kWmf: return ImgWriteWMF(dst, rgb, w, h);
        default: return ImgWriteEMF(dst, rgb, w, h);
        }
    }
    std::vector<BYTE> pixels;
    std::vector<ImgColor> palette;
    if (o.depth == Depth::Grey) {
        if (const UINT e = ImgRGBToGrey(rgb, w, h, pixels))
            return e;
        // A grey JPEG stores its brightness values directly and needs no palette; the other grey
        // formats are written as 8-bit pictures with a grey one.
        if (o.base == CRgbImage::kJpeg)
            return ImgWriteGreyJPG(dst, pixels, w, h, 100);
        palette = ImgGreyPalette();
    } else if (const UINT e = ImgQuantizeRGB(rgb, w, h, 256, pixels, palette)) {
        return e;
    }
    // WMF and EMF never get here, as OutputOf gives them full colour only.
    switch (o.base) {
    case CRgbImage::kPng: return ImgWrite8BitPNG(dst, pixels, w, h, palette);
    case CRgbImage::kBmp: return ImgWrite8BitBMP(dst, pixels, w, h, palette);
    case CRgbImage::kPcx: return ImgWrite8BitPCX(dst, pixels, w, h, palette);
    case CRgbImage::kTiff: return ImgWrite8BitTIFF(dst, pixels, w, h, palette);
    default: return ImgWrite8BitTGA(dst, pixels, w, h, palette);
    }
}

} // namespace

void CRgbImage::Clear()
{
    m_rgb.clear();
    // clear alone keeps the capacity, which for a large picture would hold on to a lot of memory.
    m_rgb.shrink_to_fit();
    m_width = m_height = 0;
}

UINT CRgbImage::ReadFile(const char* path)
{
    // The old picture goes first, so after any failure the image is empty and not the previous
    // one.
    Clear();
    if (!path || !*path)
        return IMG_ERR_BAD_PARAM;
    CImgSource src;
    if (!src.Open(path))
        return ImgGetLastError();
    // Content wins over the name: a PNG file called "a.jpg" is read as PNG.
    int code = CodeOfType(ImgGuessFileType(src));
    if (code == kNone)
        code = CodeOfName(path);
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    UINT e = IMG_OK;
    // Texts of the JPEG and PNG readers are not kept.
    switch (code) {
    case kWmf: case kEmf: e = ImgRenderMetafile(src, kMetaDpi, kMetaDpi, kWhite, rgb, w, h); break;
    case kJpeg: e = ImgReadJPG(src, rgb, w, h); break;
    case kPng: e = ImgReadPNG(src, rgb, w, h); break;
    case kBmp: e = ImgReadBMP(src, rgb, w, h); break;
    case kPcx: e = ImgReadPCX(src, rgb, w, h); break;
    case kTiff: e = ImgReadTIFF(src, rgb, w, h); break;
    case kTga: e = ImgReadTGA(src, rgb, w, h); break;
    default: e = IMG_ERR_BAD_DATA; break;
    }
    src.Close();
    if (e != IMG_OK)
        return e;
    // The reader fills local variables, so pixels from a read that failed halfway never reach the
    // members.
    m_rgb = std::move(rgb);
    m_width = w;
    m_height = h;
    return IMG_OK;
}

UINT CRgbImage::ReadMetaFile(HENHMETAFILE mf)
{
    Clear();
    if (!mf)
        return IMG_ERR_BAD_PARAM;
    std::vector<BYTE> rgb;
    UINT w = 0, h = 0;
    // Any result other than 0 counts as an error and leaves the image empty.
    if (const UINT e = ImgRenderMetafile(*mf, kMetaDpi, kMetaDpi, kWhite, rgb, w, h))
        return e;
    m_rgb = std::move(rgb);
    m_width = w;
    m_height = h;
    return IMG_OK;
}

UINT CRgbImage::WriteFile(const char* path, int code) const
{
    Output out{};
    // Code and path are checked before a file is opened, so a wrong code leaves no trace on disk.
    if (!path || !*path || !OutputOf(code, out))
        return IMG_ERR_BAD_PARAM;
    if (IsEmpty())
        return IMG_ERR_EMPTY_IMAGE;
    // Written beside the target and put in its place when complete.
    CAtomicFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::typeBinary, &fe))
        return IMG_ERR_FILE_OPEN;
    CImgDest dst;
    // The image library opens the temporary file by its path, and the target stays untouched until
    // Commit.
    if (!dst.Open(file.GetTempPath().GetString())) {
        file.Abort();
        return IMG_ERR_FILE_OPEN;
    }
    const UINT e = Write(dst, out, m_rgb, m_width, m_height);
    // Closed before Commit, so that the file is written out and no longer held open when it takes
    // the target's place.
    dst.Close();
    if (e != IMG_OK) {
        file.Abort();
        return e;
    }
    try {
        file.Commit();
    } catch (CException* ex) {
        // MFC exceptions caught by pointer must be released with Delete.
        ex->Delete();
        return IMG_ERR_FILE_WRITE;
    }
    return IMG_OK;
}

UINT CRgbImage::StretchDraw(CDC* dc, const RECT& r) const
{
    if (IsEmpty())
        return IMG_ERR_EMPTY_IMAGE;
    // Right and bottom are exclusive, so a rectangle from 10 to 110 is 100 wide.
    return ImgStretchDrawRGB(dc, m_rgb, m_width, m_height, r.left, r.top, r.right - r.left, r.bottom - r.top);
}
