#pragma once
// The codecs of our own (PCX, TGA), on memory blocks. Inside the imaging layer.
#include "image/imglib.h"

namespace imgcodec {

// Leaves e as the last error and returns it.
UINT SetError(UINT e);

// IMG_OK when an image of that size may be held, else the error.
UINT CheckSize(std::uint64_t width, std::uint64_t height);
// Whether the buffer holds width * height * bytesPerPixel bytes (and the
// size is allowed); IMG_ERR_EMPTY_IMAGE for no pixels.
UINT CheckBuffer(size_t size, UINT width, UINT height, UINT bytesPerPixel);
UINT CheckIndices(std::span<const BYTE> pixels, size_t colors);

UINT DecodePCX(std::span<const BYTE> data, std::vector<BYTE>& rgb, UINT& width, UINT& height);
UINT EncodePCX(std::span<const BYTE> rgb, UINT width, UINT height, std::vector<BYTE>& out);
UINT EncodePCX8(std::span<const BYTE> pixels, UINT width, UINT height, std::span<const ImgColor> palette,
                std::vector<BYTE>& out);

UINT DecodeTGA(std::span<const BYTE> data, std::vector<BYTE>& rgb, UINT& width, UINT& height);
UINT EncodeTGA(std::span<const BYTE> rgb, UINT width, UINT height, std::vector<BYTE>& out);
UINT EncodeTGA8(std::span<const BYTE> pixels, UINT width, UINT height, std::span<const ImgColor> palette,
                std::vector<BYTE>& out);

} // namespace imgcodec
