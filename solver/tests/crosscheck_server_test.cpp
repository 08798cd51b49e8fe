// A few of the random frames of the cross-check once more, through the
// server as a client reaches it: created by ProgID and driven by IDispatch.
#include "com/client.h"
#include "com/dispdriver.h"
#include "crosscheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace crosscheck;

namespace {

// Runs one dispatch call; false when it raised a failure.
template <class F> bool Accepted(F call)
{
    // The exceptions arrive as pointers, so each handler frees its object with Delete before
    // answering false; without that, a refused call would leak it. An exception of another type
    // passes through to the test.
    try {
        call();
    } catch (COleException* e) {
        e->Delete();
        return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Offers the same method names and arguments as DirectSender, so one Send can drive either.
// DISPIDs 1 to 10 build and calculate the system; the getters in Results use 11, 12 and 14 to 17.
class Dispatch : public COleDispatchDriver {
public:
    short CreateKnode(double x, double y)
    {
        short n = 0;
        // The VTS_ macros are string literals that the compiler joins into one code per argument.
        // The list must agree in count, type and order with the values passed after it, because
        // InvokeHelper reads them by it.
        static const BYTE parms[] = VTS_R8 VTS_R8;
        EXPECT_TRUE(Accepted([&] { InvokeHelper(1, DISPATCH_METHOD, VT_I2, &n, parms, x, y); }));
        return n;
    }
    bool CreateBeam(short a, short ha, short b, short hb)
    {
        // The call returns the new beam's number as VT_I2, so a short must stand ready to take it.
        // The number is then dropped and only success is passed on.
        short n = 0;
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        return Accepted([&] { InvokeHelper(2, DISPATCH_METHOD, VT_I2, &n, parms, a, ha, b, hb); });
    }
    bool DefineMaterial(short nr, double E, double alphaT)
    {
        static const BYTE parms[] = VTS_I2 VTS_R8 VTS_R8;
        // VT_EMPTY with a null pointer asks for no return value, so a refusal shows only as an
        // exception, which Accepted turns into false.
        return Accepted([&] { InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, E, alphaT); });
    }
    bool DefineCrossSection(short nr, double A, double Iy, double Iz)
    {
        static const BYTE parms[] = VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        return Accepted([&] { InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, A, Iy, Iz); });
    }
    bool DefineFix(short nr, short dof, double c)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8;
        return Accepted([&] { InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, dof, c); });
    }
    bool SetBeamLoadCipo(short nr, short lc, double p1, double p2, double alpha)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        return Accepted([&] { InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, p1, p2, alpha); });
    }
    bool SetBeamLoadSingle(short nr, short lc, short id, double p, double a, double alpha)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        return Accepted([&] { InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, id, p, a, alpha); });
    }
    bool SetBeamLoadTri(short nr, short lc, double p, double a, double alpha)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        return Accepted([&] { InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, p, a, alpha); });
    }
    bool SetKnodeLoad(short nr, short lc, short id, double f, double a)
    {
        static const BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8;
        return Accepted([&] { InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, nr, lc, id, f, a); });
    }
    bool Calculate(short lc)
    {
        static const BYTE parms[] = VTS_I2;
        return Accepted([&] { InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, lc); });
    }

    // A getter's value; a failing getter counts as a test failure.
    template <class T, class... Args> T Get(DISPID id, VARTYPE vt, const BYTE* parms, Args... args)
    {
        // T and vt must name the same type, short with VT_I2 or double with VT_R8, since the value
        // is written through a plain pointer. Starting from zero gives a failed call a defined
        // value to go on with.
        T v{};
        EXPECT_TRUE(Accepted([&] { InvokeHelper(id, DISPATCH_METHOD, vt, &v, parms, args...); })) << "DISPID " << id;
        return v;
    }

    Reader Results()
    {
        // Being static, the arrays need no capture and still exist when the lambdas run, after
        // Results has returned.
        static const BYTE i2x3[] = VTS_I2 VTS_I2 VTS_I2;
        static const BYTE i2x4[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        static const BYTE xiParms[] = VTS_I2 VTS_I2 VTS_R8 VTS_I2;
        const short lc = 1;
        Reader r;
        // The lambdas hold this, so the Reader may be used only while the Dispatch object lives.
        // Each one inserts the load case as the second argument, where the server expects it.
        r.count = [this, lc](short b, short id) { return Get<short>(15, VT_I2, i2x3, b, lc, id); };
        r.x = [this, lc](short b, short id, short i) { return Get<double>(16, VT_R8, i2x4, b, lc, id, i); };
        r.y = [this, lc](short b, short id, short i) { return Get<double>(17, VT_R8, i2x4, b, lc, id, i); };
        r.xi = [this, lc](short b, double xi, short id) { return Get<double>(12, VT_R8, xiParms, b, lc, xi, id); };
        r.extreme = [this, lc](short b, short id, short minimum) { return Get<double>(11, VT_R8, i2x4, b, lc, id, minimum); };
        r.support = [this, lc](short k, short id) { return Get<double>(14, VT_R8, i2x3, k, lc, id); };
        return r;
    }
};

TEST(CrossCheckServer, RandomFramesThroughDispatchMatchTheReference)
{
    CString message;
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY, false, &message), S_OK) << message.GetString();
    int checked = 0;
    // Counts stable frames, not seeds: a frame the reference finds unstable is passed over and the
    // next seed takes its place until six are compared.
    for (std::uint32_t seed = 1; checked < 6; ++seed) {
        const Case c = RandomBuildingFrame(seed);
        // With true the reference turns the beams by the solver's own angles; with exact
        // directions the 1e-6 below would be too tight.
        const refframe::Frame frame = ToReference(c, true);
        const refframe::Solution ref = refframe::Solve(frame);
        if (!ref.Stable())
            continue;
        ++checked;
        // A new server object for each frame, so knode and beam numbers start again at 1 and no
        // load of the last frame remains.
        Dispatch s;
        ASSERT_TRUE(s.CreateDispatch("Quadrion.StructuralSystem"));
        ASSERT_TRUE(Send(c, s)) << c.name;
        ASSERT_TRUE(s.Calculate(1)) << c.name;
        Comparison cmp;
        CompareResults(c, ref, s.Results(), cmp);
        for (const std::string& m : cmp.Mismatches(1e-6))
            ADD_FAILURE() << c.name << ": " << m;
    }
}

// The hand-checked table once more, through the interface a client calls.
class TextbookThroughDispatch : public ::testing::TestWithParam<TextbookCase> {};

TEST_P(TextbookThroughDispatch, MatchesTheClosedForm)
{
    const TextbookCase& tc = GetParam();
    CString message;
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY, false, &message), S_OK) << message.GetString();
    Dispatch s;
    ASSERT_TRUE(s.CreateDispatch("Quadrion.StructuralSystem"));
    ASSERT_TRUE(Send(tc.frame, s));
    ASSERT_TRUE(s.Calculate(1));
    const Reader r = s.Results();
    for (const Query& q : tc.checks) {
        const double got = q.knode ? r.support(q.beamOrKnode, q.resId) : r.xi(q.beamOrKnode, q.xi, q.resId);
        // The relative part scales with the expected value, the 1e-13 keeps a check against zero
        // possible: for 0.045 the two allow about 4.5e-11.
        EXPECT_NEAR(got, q.expected, 1e-9 * std::fabs(q.expected) + 1e-13) << q.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Server, TextbookThroughDispatch, ::testing::ValuesIn(TextbookCases()),
                         [](const ::testing::TestParamInfo<TextbookCase>& info) { return std::string(info.param.name); });

}  // namespace
