#pragma once
// Raster images for the program's RGB image class: file sources and
// destinations, the file-type guess, readers into 24-bit RGB, writers of
// 24-bit RGB and of 8-bit palettised pixels, grey conversion, colour
// quantisation, stretch drawing onto a device context and the rendering
// of metafiles.
//
// Pixel buffers: three bytes per pixel (R, G, B), rows back to back with no
// padding, top row first. 8-bit buffers: one palette index per pixel, same
// row order. Every call returns its error number (IMG_OK = 0) and leaves it
// as the last error.
#include "afx/cstring.h"
#include "afx/types.h"

#include <cstdint>
#include <span>
#include <vector>

class CDC;
class CEnhMetaFile;

enum : UINT {
    IMG_OK = 0,
    IMG_ERR_MEMORY = 1,
    IMG_ERR_FILE_OPEN = 2,
    IMG_ERR_FILE_READ = 3,
    IMG_ERR_FILE_WRITE = 4,
    IMG_ERR_EMPTY_IMAGE = 5,  // no pixels to write or draw
    IMG_ERR_BAD_PARAM = 6,
    IMG_ERR_BAD_DATA = 7,     // damaged or foreign file content
    IMG_ERR_UNSUPPORTED = 8,  // a kind of image this layer does not read or write
    IMG_ERR_TOO_LARGE = 9,
    IMG_ERR_NO_CODEC = 10,    // the image plugin for the format is missing
    IMG_ERR_NOT_OPEN = 11,    // source or destination not open
};

// Answers of the file-type guess (TGA has no signature and is never guessed).
enum : UINT {
    IMG_TYPE_UNKNOWN = 0,
    IMG_TYPE_BMP = 1,
    IMG_TYPE_JPEG = 3,
    IMG_TYPE_PNG = 4,
    IMG_TYPE_PCX = 5,
    IMG_TYPE_TIFF = 6,
    IMG_TYPE_WMF = 7,
    IMG_TYPE_EMF = 8,
};

// Images larger than this are refused, whatever the file declares.
inline constexpr std::uint64_t kImgMaxPixels = 100'000'000;
inline constexpr std::uint64_t kImgMaxFileSize = 1ull << 30;

UINT ImgGetLastError();
// German text for an error number.
CString ImgErrorText(UINT error);

struct ImgColor {
    BYTE r = 0, g = 0, b = 0;
    friend bool operator==(const ImgColor&, const ImgColor&) = default;
};

// A text chunk (PNG) or comment marker (JPEG).
struct ImgText {
    CString key;
    CString value;
};

// A file (or memory block) to read an image from; the whole content is
// read at Open.
class CImgSource {
public:
    CImgSource() = default;
    CImgSource(const CImgSource&) = delete;
    CImgSource& operator=(const CImgSource&) = delete;

    BOOL Open(const char* path);
    BOOL OpenMemory(const BYTE* data, size_t size);
    void Close();
    BOOL IsOpen() const { return m_open; }
    std::span<const BYTE> Data() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    bool m_open = false;
};

// A file to write one image to. Open creates (or empties) the file; a write
// that fails leaves it empty, never half written.
class CImgDest {
public:
    CImgDest() = default;
    ~CImgDest();
    CImgDest(const CImgDest&) = delete;
    CImgDest& operator=(const CImgDest&) = delete;

    BOOL Open(const char* path);
    void Close();
    BOOL IsOpen() const { return m_fd >= 0; }
    // Replaces the file's content with the bytes.
    UINT Put(std::span<const BYTE> bytes);

private:
    int m_fd = -1;
};

UINT ImgGuessFileType(const CImgSource& src);

// ---- readers: on success rgb holds width * height * 3 bytes.
UINT ImgReadBMP(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height);
UINT ImgReadJPG(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height,
                std::vector<ImgText>* texts = nullptr);
UINT ImgReadPNG(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height,
                std::vector<ImgText>* texts = nullptr);
UINT ImgReadPCX(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height);
UINT ImgReadTIFF(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height);
UINT ImgReadTGA(const CImgSource& src, std::vector<BYTE>& rgb, UINT& width, UINT& height);
// Metafiles (WMF, EMF) that hold a picture as one bitmap record: the
// picture's frame at dpiX x dpiY pixels per inch on the background. Any
// other drawing in the file is refused (IMG_ERR_UNSUPPORTED).
UINT ImgRenderMetafile(const CImgSource& src, UINT dpiX, UINT dpiY, COLORREF background,
                       std::vector<BYTE>& rgb, UINT& width, UINT& height);
// A drawing recorded in memory: its frame at dpiX x dpiY on the background;
// IMG_ERR_EMPTY_IMAGE when nothing was drawn.
UINT ImgRenderMetafile(const CEnhMetaFile& mf, UINT dpiX, UINT dpiY, COLORREF background,
                       std::vector<BYTE>& rgb, UINT& width, UINT& height);

// ---- writers of 24-bit RGB
UINT ImgWriteBMP(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);
// quality 1 (smallest) to 100 (best)
UINT ImgWriteJPG(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height, int quality);
UINT ImgWritePNG(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);
UINT ImgWritePCX(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);
UINT ImgWriteTIFF(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);
UINT ImgWriteTGA(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);
// The picture as one bitmap record, 300 pixels per inch; WMF holds at most
// 32767 pixels across and down (IMG_ERR_TOO_LARGE beyond).
UINT ImgWriteWMF(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);
UINT ImgWriteEMF(CImgDest& dst, std::span<const BYTE> rgb, UINT width, UINT height);

// ---- writers of 8-bit palettised pixels (every index below the palette's size)
UINT ImgWrite8BitBMP(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette);
UINT ImgWrite8BitPNG(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette);
UINT ImgWrite8BitPCX(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette);
UINT ImgWrite8BitTIFF(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                      std::span<const ImgColor> palette);
UINT ImgWrite8BitTGA(CImgDest& dst, std::span<const BYTE> pixels, UINT width, UINT height,
                     std::span<const ImgColor> palette);
// JPEG takes 8-bit grey only.
UINT ImgWriteGreyJPG(CImgDest& dst, std::span<const BYTE> grey, UINT width, UINT height, int quality);

// ---- conversions
// Luminance 0.299 R + 0.587 G + 0.114 B, rounded.
UINT ImgRGBToGrey(std::span<const BYTE> rgb, UINT width, UINT height, std::vector<BYTE>& grey);
// The grey ramp palette: entry i = (i, i, i).
std::vector<ImgColor> ImgGreyPalette();
// At most maxColors (1..256) colours; an image with no more colours than
// that keeps them exactly.
UINT ImgQuantizeRGB(std::span<const BYTE> rgb, UINT width, UINT height, UINT maxColors,
                    std::vector<BYTE>& pixels, std::vector<ImgColor>& palette);

// ---- drawing: the buffer stretched into the rectangle (logical units of dc).
UINT ImgStretchDrawRGB(CDC* dc, std::span<const BYTE> rgb, UINT width, UINT height, int x, int y, int cx,
                       int cy);
