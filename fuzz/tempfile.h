/*
 * Names, writes and reads back scratch files, so bytes held in memory can be given to code that
 * takes a path.
 */
#pragma once
// A file of this process in the temporary folder, for readers that open
// paths only.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

inline std::string FuzzTempPath(const char* name)
{
    // The process id keeps parallel runs apart; within one process the same name gives the same
    // path.
    return (std::filesystem::temp_directory_path() /
            ("tramelo-fuzz-" + std::to_string(getpid()) + "-" + name))
        .string();
}

inline void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string FuzzReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
