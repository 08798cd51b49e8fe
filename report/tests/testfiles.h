/*
 * Gives a test an emptied folder of its own and reads and writes whole files there as raw bytes,
 * so line ends are compared unchanged.
 */
#pragma once
// Files of a test below the run's own fresh folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rt {

inline std::filesystem::path TestDir(const std::string& sub)
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    std::filesystem::path p = (d ? std::filesystem::path(d) : std::filesystem::temp_directory_path()) / sub;
    // What an earlier run left goes first, so tests may count the files they find.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

} // namespace rt
