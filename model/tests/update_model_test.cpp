/*
 * Tests dimension points, result keys and update links, both in direct use and by writing them to
 * an archive in memory and reading them back. Store collects what a callback writes as bytes, and
 * Load hands bytes to a callback that reads. The link tests run a table from Table through
 * CWgvUpdate into a Target, which notes each call. Tests that read a node without its system set
 * the shared system schema to 3 first and restore it afterwards.
 */
#include "afx/archive.h"
#include "afx/file.h"
#include "curves/wkxy.h"
#include "model/wgvarchive.h"
#include "model/wgvmasspunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvupdate.h"
#include "model/wgvvertex.h"
#include "pages/resulttable.h"

#include <gtest/gtest.h>

#include "test_names.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // The archive buffers its output; Close flushes the rest into the file, so the length
        // taken below covers the whole record.
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

void Load(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing left the position at the end, where a read would find no data.
    file.SeekToBegin();
    // Declared after the file, so it is destroyed first, also when read throws; the exception goes
    // on to the caller.
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// A target that records what the link writes.
class Target : public CWgvObject {
public:
    int SetValue(double value, int which) override
    {
        // Both lists grow in step: entry i of each belongs to the same call.
        values.push_back(value);
        whichs.push_back(which);
        return 1;
    }
    std::vector<double> values;
    std::vector<int> whichs;
};

WkXY* Curve(std::initializer_list<std::pair<double, double>> points)
{
    auto* c = new WkXY;
    for (auto [x, y] : points)
        c->put(x, y);
    return c;
}

// Positions 1, 2, 3; column 1 holds 10, 20, 30; column 2 holds -1, -2, -3.
std::unique_ptr<CMultiResTable> Table()
{
    auto t = std::make_unique<CMultiResTable>("Tabelle");
    t->SetDiagramm(Curve({{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}}));
    t->AddData(Curve({{1.0, 10.0}, {2.0, 20.0}, {3.0, 30.0}}));
    t->AddData(Curve({{1.0, -1.0}, {2.0, -2.0}, {3.0, -3.0}}));
    // These ids give the full key " - -1-4--1-2", the name a link must carry to match this table.
    CWgvKey key(4, -1, 2);
    t->SetKey(&key);
    return t;
}

} // namespace

// ---- dimension points

TEST(WgvMassPunkt, FollowsTheNodeAndKeepsItsLastPlaceWhenTheNodeIsRemoved)
{
    CWgvSystem sys;
    auto* node = new CWgvVertex(3.0, 4.0, 0.0, 1);
    sys.AddNodeObject(node);
    // Two points share the node, so its removal has to reach both of them.
    CWgvMassPunkt bound(node), other(node);
    CWgvMassPunkt free;
    double x = 0, y = 0;
    bound.GetPunkt(x, y);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 4.0);

    node->SetCoordinates(7.5, -2.0);
    bound.GetPunkt(x, y);
    EXPECT_EQ(x, 7.5);
    EXPECT_EQ(y, -2.0);

    ASSERT_TRUE(sys.RemoveNode(node));
    EXPECT_EQ(bound.GetObject(), nullptr);
    EXPECT_EQ(other.GetObject(), nullptr);
    bound.GetPunkt(x, y);
    EXPECT_EQ(x, 7.5);
    EXPECT_EQ(y, -2.0);
    // x still holds 7.5 from bound, so 0.0 shows that a point without a node writes its own place
    // instead of leaving the argument alone.
    free.GetPunkt(x, y);
    EXPECT_EQ(x, 0.0);
}

TEST(WgvMassPunkt, ClearingTheSystemUnbindsItsPoints)
{
    auto sys = std::make_unique<CWgvSystem>();
    auto* node = new CWgvVertex(1.0, 2.0, 0.0, 1);
    sys->AddNodeObject(node);
    CWgvMassPunkt point(node);
    // The system itself stays alive; the point must outlast its node here just as it does after
    // RemoveNode.
    sys->DeleteContents();
    EXPECT_EQ(point.GetObject(), nullptr);
    double x, y;
    point.GetPunkt(x, y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
}

TEST(WgvMassPunkt, RecordCarriesTheNodeAsReference)
{
    CWgvVertex node(1.5, 2.5, 0.0, 7);
    CWgvMassPunkt p1(&node), p2(&node), none;
    // p1 and p2 point to the same node, which the archive writes in full once and then as a back
    // reference.
    const auto bytes = Store([&](CArchive& ar) { ar << &p1 << &p2 << &none; });

    // The chains are read after the system, whose schema steers the node record.
    const UINT schema = WgvGetSystemSchema();
    WgvSetSystemSchema(3);
    CObject *o1 = nullptr, *o2 = nullptr, *o3 = nullptr;
    Load(bytes, [&](CArchive& ar) {
        // Asking for the base class admits derived ones; the casts below check that the stored
        // class came back.
        o1 = ar.ReadObject(RUNTIME_CLASS(CMassPunkt));
        o2 = ar.ReadObject(RUNTIME_CLASS(CMassPunkt));
        o3 = ar.ReadObject(RUNTIME_CLASS(CMassPunkt));
    });
    // Restored before the first ASSERT, which could leave the test early and pass schema 3 on to
    // later tests.
    WgvSetSystemSchema(schema);
    std::unique_ptr<CObject> h1(o1), h2(o2), h3(o3);
    auto* r1 = dynamic_cast<CWgvMassPunkt*>(o1);
    auto* r2 = dynamic_cast<CWgvMassPunkt*>(o2);
    auto* r3 = dynamic_cast<CWgvMassPunkt*>(o3);
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    ASSERT_NE(r3, nullptr);
    ASSERT_NE(r1->GetObject(), nullptr);
    EXPECT_EQ(r1->GetObject(), r2->GetObject()); // one node, read once
    EXPECT_EQ(r1->GetObject()->GetNumber(), 7);
    EXPECT_EQ(r3->GetObject(), nullptr);
    double x, y;
    r1->GetPunkt(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);
    // No system owns the node that was read, so the test does. Being declared after h1 to h3,
    // readNode is destroyed before the points, hence ForgetObject while the node still exists.
    std::unique_ptr<CWgvVertex> readNode(r1->GetObject());
    CWgvMassPunkt::ForgetObject(readNode.get());
}

// ---- keys

TEST(WgvKey, IdsFollowTheBaseKey)
{
    CWgvKey fresh;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh.GetId(i), -1);
    // Four numbers joined by dashes, the base number and the three ids; a negative one after a
    // dash gives the double dash.
    EXPECT_EQ(fresh.GetKey(), "-1--1--1--1");

    CWgvKey key(1, -1, 3);
    EXPECT_EQ(key.GetKey(), "-1-1--1-3");
    EXPECT_EQ(key.GetFullKey(), " - -1-1--1-3");
}

TEST(WgvKey, RecordIsTheBaseRecordThenThreeIds)
{
    CWgvKey key(5, 6, -7);
    const auto bytes = Store([&](CArchive& ar) { key.Serialize(ar); });
    // Serialize is called directly, so no class information precedes the fields: 17 bytes in all,
    // the empty text taking one for its length.
    ASSERT_EQ(bytes.size(), 4u + 1u + 12u); // number, empty key text, ids
    CWgvKey back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetKey(), key.GetKey());
    EXPECT_EQ(back.GetId(2), -7);
}

// ---- links

struct LinkCase {
    const char* name;
    // Rows count from 1; column 0 is the position and the curves follow from 1.
    int row, column;
    double factor;
    BOOL result;
    double value; // written when result is TRUE
};

class WgvUpdateCases : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WgvUpdateCases, WritesOneValueOfTheTable)
{
    const LinkCase c = GetParam();
    auto table = Table();
    Target target;
    CWgvUpdate link(c.name, &target, 0);
    link.SetTableIndex(c.row, c.column);
    link.SetFaktor(c.factor);
    EXPECT_EQ(link.Update(table.get()), c.result);
    if (c.result) {
        ASSERT_EQ(target.values.size(), 1u);
        EXPECT_DOUBLE_EQ(target.values[0], c.value);
        // The link was made with 0 as its last argument, yet the target is addressed with 1.
        EXPECT_EQ(target.whichs[0], 1);
    } else {
        EXPECT_TRUE(target.values.empty());
    }
}

const char* const kKey = " - -1-4--1-2";

// Row 3 of column 2 holds -3, which times 2 gives -6. A row past the end falls back to the last,
// while a row below 1 or a column outside 0 to 2 writes nothing. The last name is kKey without its
// final digit, so a matching beginning is not enough.
INSTANTIATE_TEST_SUITE_P(Rows, WgvUpdateCases,
                         ::testing::Values(LinkCase{kKey, 1, 0, 1.0, TRUE, 1.0},     // position
                                           LinkCase{kKey, 2, 1, 1.0, TRUE, 20.0},    // value
                                           LinkCase{kKey, 3, 2, 2.0, TRUE, -6.0},    // times factor
                                           LinkCase{kKey, 9, 1, 1.0, TRUE, 30.0},    // past end: last
                                           LinkCase{kKey, 0, 1, 1.0, FALSE, 0.0},    // row below 1
                                           LinkCase{kKey, -3, 1, 1.0, FALSE, 0.0},
                                           LinkCase{kKey, 1, 3, 1.0, FALSE, 0.0},    // no such curve
                                           LinkCase{kKey, 1, -1, 1.0, FALSE, 0.0},
                                           LinkCase{"other", 1, 1, 1.0, FALSE, 0.0}, // name differs
                                           LinkCase{" - -1-4--1-", 1, 1, 1.0, FALSE, 0.0}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             using testnames::Number;
                             const LinkCase& c = info.param;
                             const std::string key = c.name;
                             // The key part keeps the last two cases apart, as they share row,
                             // column and factor. Row -3 becomes "RowMinus3Column1Factor1", since
                             // test names allow no minus sign.
                             return std::string(key == kKey ? "" : key == "other" ? "OtherKey" : "ShorterKey") + "Row" +
                                    Number(c.row) + "Column" + Number(c.column) + "Factor" + Number(c.factor);
                         });

TEST(WgvUpdate, OtherObjectsAndLinksWithoutTargetTakeNothing)
{
    Target target;
    CWgvUpdate link(kKey, &target, 0);
    link.SetTableIndex(1, 1);
    CResultTable single;
    EXPECT_FALSE(link.Update(&single));
    EXPECT_FALSE(link.Update(nullptr));

    CMultiResTable empty("leer");
    // The same ids as in Table, so that the refusal comes from the missing curves and not from the
    // name.
    CWgvKey key(4, -1, 2);
    empty.SetKey(&key);
    EXPECT_FALSE(link.Update(&empty)); // no curves at all
    EXPECT_TRUE(target.values.empty());

    CWgvUpdate stored(kKey, &target, 12);
    stored.SetTableIndex(2, 1);
    stored.SetFaktor(0.5);
    const auto bytes = Store([&](CArchive& ar) { stored.Serialize(ar); });
    CWgvUpdate back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetName(), kKey);
    EXPECT_EQ(back.GetRow(), 2);
    EXPECT_EQ(back.GetFaktor(), 0.5);
    EXPECT_EQ(back.GetValue(), 12);
    // The record does not bring the target back. Name and row fit the table below, so Update fails
    // for want of a target.
    EXPECT_EQ(back.GetTarget(), nullptr);
    auto table = Table();
    EXPECT_FALSE(back.Update(table.get()));
}

TEST(WgvUpdateRecords, CutRecordsAreRefused)
{
    CWgvKey key(1, 2, 3);
    CWgvUpdate link("Tabelle", nullptr, 4);
    CWgvVertex node(1.0, 2.0, 0.0, 1);
    CWgvMassPunkt point(&node);
    // The point brings its node along, so the cuts also fall inside a nested record.
    const CObject* objects[] = {&key, &link, &point};
    const UINT schema = WgvGetSystemSchema();
    WgvSetSystemSchema(3);
    for (const CObject* obj : objects) {
        const auto bytes = Store([&](CArchive& ar) { ar << obj; });
        // Every length from 0 to one byte short of the full record; the full one would load.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
            CObject* back = nullptr;
            bool refused = false;
            try {
                Load(cut, [&](CArchive& ar) { back = ar.ReadObject(nullptr); });
            } catch (CException* e) {
                // MFC exceptions are thrown as pointers, and the catcher has to release them.
                e->Delete();
                refused = true;
            }
            // EXPECT rather than ASSERT, so the remaining cuts still run and the schema is
            // restored at the end.
            EXPECT_TRUE(refused) << obj->GetRuntimeClass()->m_lpszClassName << " cut at " << n;
            // Still null when the read threw, and deleting null does nothing.
            delete back;
        }
    }
    WgvSetSystemSchema(schema);
}
