/*
 * Gives each test its own temporary folder, removed again afterwards, and moves whole files
 * between disk and byte vectors. Tests can thus build or alter a file byte by byte, using
 * repeatable filler data and little-endian 32-bit access.
 */
#pragma once
// Helpers shared by the storage tests: a fresh folder per test and raw file access.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace stgtest {

namespace fs = std::filesystem;

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "tramelo-stg-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable buffer. A failed assertion here
        // keeps the test body from running.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // With an error code, remove_all does not throw if something cannot be deleted.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Names of everything in the folder, to catch left-over temporary files.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the result comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

inline std::vector<unsigned char> Pattern(size_t n, unsigned seed = 1)
{
    std::vector<unsigned char> v(n);
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte, as the low bits of such a generator repeat quickly. Equal n and seed
        // give equal bytes.
        v[i] = static_cast<unsigned char>(x >> 24);
    }
    return v;
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t Get32(const std::vector<unsigned char>& b, size_t off)
{
    // Bytes 78 56 34 12 give 0x12345678. The caller must keep off + 3 inside the vector.
    return uint32_t(b[off]) | (uint32_t(b[off + 1]) << 8) | (uint32_t(b[off + 2]) << 16) | (uint32_t(b[off + 3]) << 24);
}
inline void Put32(std::vector<unsigned char>& b, size_t off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace stgtest
