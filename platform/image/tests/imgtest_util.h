/*
 * Shared helpers for the image tests: they place files in a test directory, read and write them
 * whole as bytes, and build an RGB picture whose pixels follow from their position, so that a test
 * can compare what comes back byte for byte.
 */
#pragma once
#include "image/imglib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string TempPath(const std::string& name)
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    return (d ? std::string(d) : std::filesystem::temp_directory_path().string()) + "/" + name;
}

inline std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture with edges, flat areas and a gradient: w x h RGB, top row first.
inline std::vector<BYTE> TestPicture(UINT w, UINT h)
{
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            BYTE* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // The ramp runs from 0 in the first column to 255 in the last. Both w and h must be at
            // least 2, since the divisors are w - 1 and h - 1.
            p[0] = static_cast<BYTE>(x * 255 / (w - 1));
            p[1] = static_cast<BYTE>(y * 255 / (h - 1));
            p[2] = static_cast<BYTE>(x < w / 2 ? 40 : 200);
        }
    return rgb;
}
