// Exchange with a second, independent implementation of the format (libgsf):
// it reads what we write, and we read what it writes.
#include "storage/compoundfile.h"

#include "test_util.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <map>

using namespace stgtest;

namespace {

// Writes a tree of storages and streams with one implementation, reads it with the other, and
// compares the two listings. Item trees say what to write; Expect turns such a tree into a map
// from path to a short description, and the readers build the same kind of map from the file.
// Stream contents come from Pattern with a seed that goes up by one per stream, so the writers and
// Expect must walk the tree in the same order and start from the same seed.
struct Item {
    std::string name;
    bool storage = false;
    // Bytes in a stream. For a storage it is 0 and not looked at.
    size_t size = 0;
    std::vector<Item> kids;
    std::string classId; // storages; "" for none
};

Item Stream(const std::string& name, size_t size) { return Item{name, false, size, {}, ""}; }
Item Storage(const std::string& name, std::vector<Item> kids, const std::string& classId = "")
{
    return Item{name, true, 0, std::move(kids), classId};
}

using Contents = std::map<std::string, std::string>;

// Size and 32-bit FNV-1a hash as text, so that a mismatch prints a short line and not a whole
// stream. An empty stream gives 0:2166136261, the start value of the hash.
std::string Describe(const std::vector<unsigned char>& data)
{
    uint32_t h = 2166136261u;
    for (unsigned char b : data)
        h = (h ^ b) * 16777619u;
    return std::to_string(data.size()) + ":" + std::to_string(h);
}

// Two digits per byte, in stored order. An id of all zeros becomes an empty string, which matches
// an Item without a class id.
std::string Hex(const std::array<BYTE, 16>& id)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (BYTE b : id) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s == std::string(32, '0') ? "" : s;
}

// The writers and the expected listing both get their bytes here. EXPECT does not leave the
// function, so text that cannot be parsed fails the test but still returns an id.
std::array<BYTE, 16> ParseId(const std::string& text)
{
    StgClassId id;
    EXPECT_TRUE(StgClassId::FromString(text.c_str(), id)) << text;
    return id.bytes;
}

// Lists what a reader should find. Results are keyed by path, so siblings may come back in any
// order; the format keeps them sorted by its own rule, not in order of creation.
void Expect(const std::vector<Item>& items, const std::string& prefix, Contents& out, unsigned& seed)
{
    for (const Item& it : items) {
        const std::string path = prefix + it.name;
        if (it.storage) {
            out[path] = "D " + (it.classId.empty() ? "" : Hex(ParseId(it.classId)));
            Expect(it.kids, path + "/", out, seed);
        } else {
            // An empty stream uses up a seed too. The writers do the same, which keeps the streams
            // after it in step.
            out[path] = "S " + Describe(Pattern(it.size, seed++));
        }
    }
}

// ---- ours

void WriteOurs(CStorage& storage, const std::vector<Item>& items, unsigned& seed)
{
    for (const Item& it : items) {
        if (it.storage) {
            auto sub = storage.CreateStorage(it.name.c_str());
            ASSERT_TRUE(sub) << it.name;
            if (!it.classId.empty()) {
                StgClassId id;
                id.bytes = ParseId(it.classId);
                sub->SetClassId(id);
            }
            // The seed is passed by reference, so it runs on through nested storages. ASSERT
            // leaves just the current call: after a failure in a nested storage, the outer loop
            // goes on with its next item.
            WriteOurs(*sub, it.kids, seed);
        } else {
            auto s = storage.CreateStream(it.name.c_str());
            ASSERT_TRUE(s) << it.name;
            const auto data = Pattern(it.size, seed++);
            ASSERT_EQ(s->Write(data.data(), static_cast<ULONG>(data.size())), StgError::None);
        }
    }
}

// Hands the result back through out, because the ASSERT macros need a function that returns void.
void ReadOurs(const CStorage& storage, const std::string& prefix, Contents& out)
{
    for (const auto& e : storage.EnumElements()) {
        const std::string path = prefix + e.name.str();
        if (e.type == StgType::Storage) {
            auto sub = storage.OpenStorage(e.name);
            ASSERT_TRUE(sub);
            out[path] = "D " + Hex(sub->GetClassId().bytes);
            ReadOurs(*sub, path + "/", out);
        } else {
            auto s = storage.OpenStream(e.name);
            ASSERT_TRUE(s);
            std::vector<unsigned char> data(static_cast<size_t>(s->GetSize()));
            ASSERT_EQ(s->Read(data.data(), static_cast<ULONG>(data.size())), data.size());
            out[path] = "S " + Describe(data);
        }
    }
}

// ---- libgsf

void WriteGsf(GsfOutfile* dir, const std::vector<Item>& items, unsigned& seed)
{
    for (const Item& it : items) {
        GsfOutput* child = gsf_outfile_new_child(dir, it.name.c_str(), it.storage);
        ASSERT_NE(child, nullptr);
        if (it.storage) {
            if (!it.classId.empty()) {
                const auto id = ParseId(it.classId);
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child), id.data());
            }
            WriteGsf(GSF_OUTFILE(child), it.kids, seed);
        } else {
            const auto data = Pattern(it.size, seed++);
            // data() of an empty vector may be null, so a stream of size 0 is created and closed
            // without a write.
            if (!data.empty()) {
                EXPECT_TRUE(gsf_output_write(child, data.size(), data.data()));
            }
        }
        // Children are closed before the storage that holds them; for a storage, the recursion
        // above has already closed what is inside.
        EXPECT_TRUE(gsf_output_close(child));
        g_object_unref(child);
    }
}

void ReadGsf(GsfInfile* dir, const std::string& prefix, Contents& out)
{
    const int n = gsf_infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
        GsfInput* child = gsf_infile_child_by_index(dir, i);
        ASSERT_NE(child, nullptr);
        const std::string path = prefix + gsf_infile_name_by_index(dir, i);
        // libgsf gives a negative count for a stream and zero for an empty storage, so the count
        // tells the two apart.
        if (gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            std::array<BYTE, 16> id{};
            gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child), id.data());
            out[path] = "D " + Hex(id);
            ReadGsf(GSF_INFILE(child), path + "/", out);
        } else {
            std::vector<unsigned char> data(static_cast<size_t>(gsf_input_size(child)));
            size_t done = 0;
            while (done < data.size()) {
                // Reads pieces of at most 4096 bytes: a stream of 150000 takes 36 full reads and
                // one of 2544. A null result is a failed read.
                const size_t k = std::min<size_t>(4096, data.size() - done);
                ASSERT_NE(gsf_input_read(child, k, data.data() + done), nullptr);
                done += k;
            }
            out[path] = "S " + Describe(data);
        }
        g_object_unref(child);
    }
}

std::vector<Item> Sample()
{
    std::vector<Item> many;
    // Sizes run from 0 to 29 * 211 = 6119, so Item19 (4009) is the last below the 4096-byte cutoff
    // and Item20 (4220) the first above it.
    for (int i = 0; i < 30; ++i)
        many.push_back(Stream("Item" + std::to_string(i), size_t(i) * 211));
    // 4095, 4096 and 4097 bytes lie around the cutoff between the mini stream and regular sectors.
    // The umlaut tests the way from UTF-8 to the UTF-16 names of the format and back.
    return {
        Stream("Contents", 4095),
        Storage("Sub",
                {Stream("Empty", 0), Stream("AtCutoff", 4096), Stream("Above", 4097), Stream("Big", 150000),
                 Storage("Inner", {Storage("Deep", {Stream("Byte", 1)})})},
                "{F5A6AE69-6690-11D2-998E-96F1FE000000}"),
        Storage("Many", many),
        Stream("Länge", 64),
    };
}

class GsfExchange : public TempDirTest, public ::testing::WithParamInterface<int> {
protected:
    // libgsf has to be initialized before its other functions are used; once for the suite is
    // enough.
    static void SetUpTestSuite() { gsf_init(); }
};

} // namespace

TEST_P(GsfExchange, LibgsfReadsOurFiles)
{
    const std::string path = Path("ours.wgv");
    const auto items = Sample();
    unsigned seed = 1;
    {
        // The block ends the life of f, so our side has let go of the file before libgsf opens it.
        CStorageFile f;
        ASSERT_EQ(f.Create(path.c_str(), GetParam() == 512 ? CStorageFile::Sectors512 : CStorageFile::Sectors4096),
                  StgError::None);
        WriteOurs(*f.GetRoot(), items, seed);
        ASSERT_EQ(f.Commit(), StgError::None);
    }
    Contents expected;
    // Back to the seed the writer began with; otherwise the expected hashes would describe other
    // data.
    seed = 1;
    Expect(items, "", expected, seed);

    GError* err = nullptr;
    GsfInput* in = gsf_input_stdio_new(path.c_str(), &err);
    ASSERT_NE(in, nullptr);
    GsfInfile* ole = gsf_infile_msole_new(in, &err);
    ASSERT_NE(ole, nullptr) << (err ? err->message : "");
    Contents got;
    ReadGsf(ole, "", got);
    // The infile holds its own reference to the input, so both have to be released.
    g_object_unref(ole);
    g_object_unref(in);
    EXPECT_EQ(got, expected);
}

TEST_P(GsfExchange, WeReadLibgsfFiles)
{
    const std::string path = Path("gsf.wgv");
    const auto items = Sample();
    unsigned seed = 1;
    {
        GError* err = nullptr;
        GsfOutput* out = gsf_output_stdio_new(path.c_str(), &err);
        ASSERT_NE(out, nullptr);
        // The sector size is the test parameter; 64 is the mini sector size.
        GsfOutfile* ole = gsf_outfile_msole_new_full(out, static_cast<guint>(GetParam()), 64);
        ASSERT_NE(ole, nullptr);
        // Set and checked apart from the rest, because an Item tree starts below the root.
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole),
                                       ParseId("{D49501B4-D0CA-11CF-A36B-0000C0D27E64}").data());
        WriteGsf(ole, items, seed);
        // libgsf writes the sector tables and the directory when the outfile is closed, so this
        // must come before Open below.
        EXPECT_TRUE(gsf_output_close(GSF_OUTPUT(ole)));
        g_object_unref(ole);
        g_object_unref(out);
    }
    Contents expected;
    seed = 1;
    Expect(items, "", expected, seed);

    CStorageFile f;
    ASSERT_EQ(f.Open(path.c_str()), StgError::None);
    auto root = f.GetRoot();
    EXPECT_EQ(Hex(root->GetClassId().bytes), Hex(ParseId("{D49501B4-D0CA-11CF-A36B-0000C0D27E64}")));
    Contents got;
    ReadOurs(*root, "", got);
    EXPECT_EQ(got, expected);
}

// Runs both tests with each sector size and names the runs S512 and S4096.
INSTANTIATE_TEST_SUITE_P(Sectors, GsfExchange, ::testing::Values(512, 4096),
                         [](const auto& info) { return "S" + std::to_string(info.param); });
