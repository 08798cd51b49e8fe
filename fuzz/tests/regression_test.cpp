// Every seed and every input that once broke a reader (regressions/<reader>/)
// is read again: no crash, and under the sanitizer build no leak or other
// report.
#include "fuzz/readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

struct Input {
    std::string reader;
    std::string name;
    std::string bytes;
    bool seed = false;
};

std::string Slug(std::string s)
{
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

std::vector<Input> AllInputs()
{
    std::vector<Input> out;
    for (const FuzzReader& r : FuzzReaders()) {
        int i = 0;
        for (const std::string& seed : FuzzSeeds(r.name))
            out.push_back({r.name, "seed" + std::to_string(++i), seed, true});
        const std::filesystem::path dir = std::filesystem::path(FUZZ_REGRESSIONS) / r.name;
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.is_regular_file())
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            out.push_back({r.name, Slug(f.filename().string()),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                           false});
        }
    }
    return out;
}

// Failures name the input, not its bytes.
void PrintTo(const Input& in, std::ostream* os) { *os << in.reader << "/" << in.name; }

class FuzzRegression : public testing::TestWithParam<Input> {};

// Seeds are what the program writes: read back whole. Kept inputs may be
// refused; they must only not break the reader.
TEST_P(FuzzRegression, IsReadWithoutFault)
{
    const Input& in = GetParam();
    for (const FuzzReader& r : FuzzReaders())
        if (in.reader == r.name) {
            const bool whole = r.read(reinterpret_cast<const uint8_t*>(in.bytes.data()), in.bytes.size());
            if (in.seed) {
                EXPECT_TRUE(whole) << "a seed the program wrote was refused";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(AllInputs()),
                         [](const testing::TestParamInfo<Input>& info) {
                             return Slug(info.param.reader) + "_" + info.param.name;
                         });

} // namespace
