/*
 * Checks the calculation base object: its default bounds, its empty answers and its archive form.
 * The bounds are written to a memory file, inspected as raw bytes and loaded into a second object.
 * A shortened archive must end in an exception, and the runtime class must be able to create the
 * object by itself.
 */
#include "pages/calcobject.h"

#include "afx/archive.h"
#include "afx/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Gives the tests a way to set the inherited bounds, which the base class offers here only through
// getters.
class Bounded : public CCalcObject {
public:
    void Set(double a, double b, double c, double d)
    {
        minX = a;
        minY = b;
        maxX = c;
        maxY = d;
    }
};

TEST(CalcObject, FreshObjectSpansTwentyMetres)
{
    CCalcObject calc;
    EXPECT_EQ(calc.GetMinX(), -10.0);
    EXPECT_EQ(calc.GetMinY(), -10.0);
    EXPECT_EQ(calc.GetMaxX(), 10.0);
    EXPECT_EQ(calc.GetMaxY(), 10.0);
    calc.Update();
    EXPECT_EQ(calc.GetMaxX(), 10.0);
}

TEST(CalcObject, BaseAnswersNothing)
{
    CCalcObject calc;
    for (int q : {0, 34850, 34883, 34884, 34885, -1})
        EXPECT_EQ(calc.Result(q), nullptr) << q;
    EXPECT_FALSE(calc.Draw(nullptr, 1.0, 0));
    calc.Result(nullptr, 34850); // no diagram: nothing happens
}

TEST(CalcObject, ArchiveIsFourDoublesAndRoundTripsBitForBit)
{
    Bounded out;
    // A third and 0.1 have no exact binary form, and the two extreme exponents do not fit a float,
    // so any detour through text or float would show.
    const double values[4] = {-1.0 / 3.0, 2.5e-300, 1e300, 0.1};
    out.Set(values[0], values[1], values[2], values[3]);

    CMemFile file;
    {
        // The inner scope ends the archive, which flushes it before the length is read.
        CArchive ar(&file, CArchive::store);
        out.Serialize(ar);
    }
    ASSERT_EQ(file.GetLength(), 32u);
    file.SeekToBegin();
    std::vector<BYTE> bytes(32);
    ASSERT_EQ(file.Read(bytes.data(), 32), 32u);
    double first = 0.0;
    std::memcpy(&first, bytes.data(), sizeof first); // little-endian IEEE, minX first
    EXPECT_EQ(first, values[0]);

    file.SeekToBegin();
    CCalcObject in;
    {
        CArchive ar(&file, CArchive::load);
        in.Serialize(ar);
    }
    EXPECT_EQ(in.GetMinX(), values[0]);
    EXPECT_EQ(in.GetMinY(), values[1]);
    EXPECT_EQ(in.GetMaxX(), values[2]);
    EXPECT_EQ(in.GetMaxY(), values[3]);
}

TEST(CalcObject, TruncatedArchiveRaisesEndOfFile)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Two doubles make 16 of the 32 bytes, so the third read runs out.
        ar << 1.0 << 2.0;
    }
    file.SeekToBegin();
    CCalcObject in;
    CArchive ar(&file, CArchive::load);
    bool thrown = false;
    try {
        in.Serialize(ar);
    } catch (CArchiveException* e) {
        thrown = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(CalcObject, RegisteredAsSerialClassWithSchemaOne)
{
    CRuntimeClass* rc = RUNTIME_CLASS(CCalcObject);
    EXPECT_STREQ(rc->m_lpszClassName, "CCalcObject");
    EXPECT_EQ(rc->m_wSchema, 1u);
    CObject* made = rc->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCalcObject)));
    delete made;
}

} // namespace
