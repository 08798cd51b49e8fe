#pragma once
// One raster image as a plain 24-bit RGB buffer (three bytes per pixel, R G B,
// rows back to back, top row first), read and written in the common raster
// and metafile formats by format code:
//
//   1 JPEG    3 PNG    6 BMP    9 PCX    12 TIFF    16 TGA
//   19 Windows metafile    20 enhanced metafile    (0: none recognised)
//
// Writing also takes reduced colour depths: 2 JPEG grey; 4, 7, 10, 13, 17
// PNG, BMP, PCX, TIFF, TGA with at most 256 colours; 5, 8, 11, 14, 18 the
// same in 8-bit grey. Every call answers the imaging layer's error number
// (IMG_OK = 0); IMG_ERR_EMPTY_IMAGE (5) when pixels are needed and there
// are none.
#include "afx/geometry.h"
#include "afx/types.h"
#include "gdi/metafiledc.h"

#include <span>
#include <vector>

class CDC;

class CRgbImage {
public:
    enum : int {
        kNone = 0,
        kJpeg = 1,
        kJpegGrey = 2,
        kPng = 3,
        kPng256 = 4,
        kPngGrey = 5,
        kBmp = 6,
        kBmp256 = 7,
        kBmpGrey = 8,
        kPcx = 9,
        kPcx256 = 10,
        kPcxGrey = 11,
        kTiff = 12,
        kTiff256 = 13,
        kTiffGrey = 14,
        kTga = 16,
        kTga256 = 17,
        kTgaGrey = 18,
        kWmf = 19,
        kEmf = 20,
    };

    CRgbImage() = default;

    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    bool IsEmpty() const { return m_rgb.empty(); }
    std::span<const BYTE> GetBuffer() const { return m_rgb; }
    void Clear();

    // Clears the image, then reads the file: its kind from its content, else
    // from the extension (text from the last ".", trailing blanks dropped,
    // any case). Metafiles are rendered at 300 dpi on white. A file of no
    // known kind is an error (IMG_ERR_BAD_DATA); a failed read leaves the
    // image empty.
    UINT ReadFile(const char* path);
    // Clears the image, then fills it with the recording's frame at 300 dpi
    // on white.
    UINT ReadMetaFile(HENHMETAFILE mf);
    // Writes the image in the format of the code. The file is replaced only
    // by a complete image: an unknown code (IMG_ERR_BAD_PARAM), an empty
    // image or a failed write leave the path as it was.
    UINT WriteFile(const char* path, int code) const;
    // The image stretched into the rectangle (logical units of dc).
    UINT StretchDraw(CDC* dc, const RECT& rect) const;

private:
    std::vector<BYTE> m_rgb;
    UINT m_width = 0;
    UINT m_height = 0;
};
