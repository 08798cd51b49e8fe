/*
 * Checks an input link's starting values, the exact bytes of its record and the way back from
 * them, and that a shortened record yields no object.
 */
#include "output_bytes.h"

#include "pages/inputupdate.h"
#include "pages/resulttable.h"

#include <gtest/gtest.h>

#include <memory>

using namespace outtest;

TEST(InputUpdate, NewLinkTakesFactorOneAndNoValue)
{
    CInputUpdate link("Auflager A");
    EXPECT_EQ(link.GetName(), "Auflager A");
    EXPECT_EQ(link.GetRow(), 0);
    EXPECT_EQ(link.GetColumn(), 0);
    EXPECT_EQ(link.GetFaktor(), 1.0);
    CMultiResTable table("Auflager A");
    // A fresh link has nothing to take from a table without data, and a null table is refused in
    // the same way.
    EXPECT_FALSE(link.Update(&table));
    EXPECT_FALSE(link.Update(nullptr));
}

TEST(InputUpdate, RecordIsNameRowColumnFactor)
{
    CInputUpdate link("T1");
    // Row and column differ so that swapping them would show; -0.5 is exact in binary, so the
    // factor can be compared with ==.
    link.SetTableIndex(3, 2);
    link.SetFaktor(-0.5);
    const Bytes bytes = Store([&](CArchive& ar) { link.Serialize(ar); });
    EXPECT_EQ(bytes, B().str("T1").i32(3).i32(2).f64(-0.5).b);

    CInputUpdate back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetName(), "T1");
    EXPECT_EQ(back.GetRow(), 3);
    EXPECT_EQ(back.GetColumn(), 2);
    EXPECT_EQ(back.GetFaktor(), -0.5);
}

TEST(InputUpdate, ReadAsObjectAndTruncatedRecordRefused)
{
    CInputUpdate link("T1");
    link.SetTableIndex(1, 0);
    const Bytes bytes = StoreObject(&link);
    std::unique_ptr<CObject> obj(LoadObject(bytes, RUNTIME_CLASS(CInputUpdate)));
    auto* back = dynamic_cast<CInputUpdate*>(obj.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRow(), 1);

    // The record ends with the 8-byte factor, so dropping three bytes leaves five of it and the
    // read runs out of data.
    Bytes cut(bytes.begin(), bytes.end() - 3);
    EXPECT_EQ(LoadObject(cut, RUNTIME_CLASS(CInputUpdate)), nullptr);
}
