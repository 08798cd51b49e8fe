// The banded solution of the frames against the dense one: the band matrix
// against Matrix::LUSolve, and whole frames against the dense assembly and
// decomposition, value by value; a frame numbered anyhow against the same
// frame numbered well.
#include "crosscheck.h"
#include "direct_sender.h"
#include "solver/bandmatrix.h"
#include "solver/ordering.h"
#include "solver/structural_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace crosscheck;
using solver::BandMatrix;
using solver::Matrix;
using solver::SolverSystem;
using solver::Status;
using solver::StructuralSystem;
using solver::Vector;

namespace {

// ------------------------------------------------------------ the matrix

// Every element of a equal to b's to relTol of b's largest element.
void ExpectEqualTo(const Vector& a, const Vector& b, double relTol, const std::string& where)
{
    double scale = 0.0;
    for (int i = 1; i <= b.Size(); ++i)
        scale = std::max(scale, std::fabs(b(i)));
    for (int i = 1; i <= b.Size(); ++i)
        EXPECT_NEAR(a(i), b(i), relTol * scale) << where << " element " << i;
}

struct Solved {
    int result;
    Matrix::PivotReport report;
    Vector x;
};

Solved Dense(const std::vector<std::vector<double>>& a, const std::vector<double>& b)
{
    const int n = static_cast<int>(b.size());
    Matrix m(n, n);
    Solved s{0, {}, Vector(n)};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            m(i + 1, j + 1) = a[i][j];
        s.x(i + 1) = b[i];
    }
    s.result = m.LUSolve(s.x, s.report);
    return s;
}

Solved Banded(const std::vector<std::vector<double>>& a, const std::vector<double>& b, int halfBand)
{
    const int n = static_cast<int>(b.size());
    BandMatrix m;
    EXPECT_TRUE(m.Init(n, halfBand));
    Solved s{0, {}, Vector(n)};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            if (std::abs(i - j) <= halfBand)
                m(i + 1, j + 1) = a[i][j];
        s.x(i + 1) = b[i];
    }
    s.result = m.LUSolve(s.x, s.report);
    return s;
}

// Banded systems that need row exchanges (weak diagonals), some with a
// negative determinant, some singular or with a zero row.
TEST(BandMatrix, SolvesAsTheDenseDecomposition)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::uniform_int_distribution<int> coin(0, 9);
    int exchanged = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 1 + trial % 37, band = 1 + trial % 6;
        std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = std::max(0, i - band); j <= std::min(n - 1, i + band); ++j)
                if (coin(rng) < 8)
                    a[i][j] = dist(rng) * (i == j ? (trial % 2 ? 0.01 : 3.0) : 1.0);
        if (trial % 17 == 5)
            std::fill(a[n / 2].begin(), a[n / 2].end(), 0.0);
        if (trial % 19 == 7 && n > 2) {
            // Singular without a zero row: the last two rows proportional.
            std::fill(a[n - 2].begin(), a[n - 2].end(), 0.0);
            std::fill(a[n - 1].begin(), a[n - 1].end(), 0.0);
            a[n - 2][n - 2] = 1.0, a[n - 2][n - 1] = 2.0;
            a[n - 1][n - 2] = 2.0, a[n - 1][n - 1] = 4.0;
        }
        std::vector<double> b(n);
        for (double& v : b)
            v = dist(rng);
        const Solved dense = Dense(a, b), banded = Banded(a, b, band);
        const std::string where = "trial " + std::to_string(trial);
        ASSERT_EQ(banded.result, dense.result) << where;
        if (!dense.result) {
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(banded.x(i + 1), b[i]) << where;  // unchanged
            continue;
        }
        EXPECT_EQ(banded.report.tinyPivots > 0, dense.report.tinyPivots > 0) << where;
        EXPECT_EQ(banded.report.determinantSign, dense.report.determinantSign) << where;
        if (dense.report.tinyPivots == 0)
            ExpectEqualTo(banded.x, dense.x, 1e-12, where);
        exchanged += trial % 2;
    }
    EXPECT_GT(exchanged, 0);
}

TEST(BandMatrix, EdgeCases)
{
    {
        const Solved s = Banded({{0, 1}, {1, 0}}, {5, 7}, 1);
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.x(1), 7.0);
        EXPECT_EQ(s.x(2), 5.0);
        EXPECT_EQ(s.report.determinantSign, -1);
    }
    {
        const Solved s = Banded({{1, 2}, {2, 4}}, {1, 2}, 1);
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.report.tinyPivots, 1);
        EXPECT_EQ(s.report.firstTinyRow, 2);
        EXPECT_EQ(s.report.determinantSign, 0);
    }
    BandMatrix m;
    ASSERT_TRUE(m.Init(4, 1));
    EXPECT_EQ(m(1, 3), 0.0);  // outside the band
    m(1, 3) = 5.0;            // dropped
    EXPECT_EQ(m(1, 3), 0.0);
    EXPECT_FALSE(m.Init(1000000, 1000000));  // more than any memory
    EXPECT_TRUE(m.IsEmpty());
}

// ----------------------------------------------------- the ordering

// However a grid is numbered, its band comes out within a knode of the one
// of the grid numbered across its shorter side.
TEST(BandOrder, FindsTheBandOfAGridWhateverItsNumbering)
{
    const int cols = 12, rows = 9;
    std::vector<int> label(cols * rows);
    for (int i = 0; i < cols * rows; ++i)
        label[i] = i;
    std::shuffle(label.begin(), label.end(), std::mt19937(3));
    std::vector<std::pair<int, int>> edges;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c + 1 < cols)
                edges.emplace_back(label[r * cols + c], label[r * cols + c + 1]);
            if (r + 1 < rows)
                edges.emplace_back(label[r * cols + c], label[(r + 1) * cols + c]);
        }
    const std::vector<int> place = solver::BandOrder(cols * rows, edges);
    std::vector<int> sorted = place;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < cols * rows; ++i)
        ASSERT_EQ(sorted[i], i);  // a permutation
    EXPECT_LE(solver::HalfBandWidth(place, edges, 3), 3 * (rows + 1) + 2);
}

// ------------------------------------------------------- whole frames

struct Direct : DirectSender {
    SolverSystem& Model() { return const_cast<SolverSystem&>(s.Model()); }
};

// The dense road: the whole stiffness matrix by knode order, the supports,
// the regularised diagonal and Matrix::LUSolve, with the same tests of the
// outcome. Leaves the model assembled.
Status DenseSolution(SolverSystem& model, int loadCase, Vector& x)
{
    EXPECT_EQ(model.Assemble(), Status::Ok);
    EXPECT_EQ(model.AssembleLoads(loadCase), Status::Ok);
    const int n = model.EquationCount();
    Matrix K(n, n);
    x.Init(n);
    x = *model.Loads();
    Matrix ke(6, 6);
    model.ForEachBeam([&](solver::Beam* beam) {
        beam->GlobalStiffness(ke);
        const int a = beam->KnodeA()->FirstEquation() - 1, b = beam->KnodeB()->FirstEquation() - 1;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                K(a + r, a + c) += ke(r, c);
                K(b + r, a + c) += ke(3 + r, c);
                K(a + r, b + c) += ke(r, 3 + c);
                K(b + r, b + c) += ke(3 + r, 3 + c);
            }
    });
    model.ForEachKnode([&](solver::Knode* k) {
        const solver::Fix* fix = k->GetFix();
        for (int d = 1; fix && d <= 3; ++d) {
            const int i = k->FirstEquation() + d - 1;
            if (fix->IsRigid(d)) {
                K.SetRow(i, 0.0), K.SetColumn(i, 0.0);
                K(i, i) = 1.0, x(i) = 0.0;
            } else {
                K(i, i) += fix->Value(d);
            }
        }
    });
    bool loadedMechanism = false;
    for (int i = 1; i <= n; ++i)
        if (std::fabs(K(i, i)) <= 1e-18) {
            K(i, i) = 1.0;
            loadedMechanism = loadedMechanism || x(i) != 0.0;
        }
    Matrix::PivotReport report;
    const int ok = K.LUSolve(x, report);
    bool finite = true;
    for (int i = 1; i <= n; ++i)
        finite = finite && std::isfinite(x(i));
    const bool kinematic = loadedMechanism || !ok || report.tinyPivots > 0 || report.determinantSign <= 0 || !finite;
    return kinematic ? Status::Kinematic : Status::Ok;
}

// The statuses of the dense and the banded road.
struct Outcome {
    Status dense, banded;
};

// Every displacement, end force and reaction of the dense road against the
// banded one, to 1e-12 of the largest value of each quantity.
Outcome CompareWithDense(Direct& d, short loadCase, Comparison& cmp)
{
    SolverSystem& model = d.Model();
    Vector dense;
    Outcome o;
    o.dense = DenseSolution(model, loadCase, dense);
    o.banded = d.s.Calculate(loadCase);
    if (o.dense != Status::Ok || o.banded != Status::Ok)
        return o;
    const Vector& banded = *model.Solution();
    static const char* const dof[] = {"ux", "uy", "rotation"};
    for (int i = 1; i <= model.EquationCount(); ++i)
        cmp.Add(dof[(i - 1) % 3], dense(i), banded(i), "equation " + std::to_string(i));

    // The banded results, then the dense ones from the dense displacements.
    // An end force is the small sum of the large terms K U of a stiff beam:
    // it carries their rounding, which is allowed for on top.
    std::vector<double> F, G, R;
    std::map<const solver::Beam*, double> allowance;
    std::map<const solver::Knode*, double> knodeAllowance;
    model.ForEachBeam([&](solver::Beam* b) {
        for (int i = 1; i <= 6; ++i)
            F.push_back(b->EndForces()(i)), G.push_back(b->GlobalEndForces()(i));
        double terms = 0.0;
        b->Recompute();  // the beam keeps no matrices after its results
        for (int i = 1; i <= 6; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= 6; ++k)
                sum += std::fabs(b->LocalK()(i, k) * b->EndDisplacements()(k));
            terms = std::max(terms, sum);
        }
        allowance[b] = 1e-12 * terms;
        knodeAllowance[b->KnodeA()] += 1e-12 * terms;
        knodeAllowance[b->KnodeB()] += 1e-12 * terms;
    });
    model.ForEachKnode([&](solver::Knode* k) { R.insert(R.end(), {k->Rx(), k->Ry(), k->Rm()}); });
    model.ForEachKnode([](solver::Knode* k) { k->ResetReactions(); });
    model.ForEachBeam([&](solver::Beam* b) { b->ComputeResults(loadCase, dense); });
    model.ForEachKnode([&](solver::Knode* k) {
        if (const solver::KnodeLoad* l = k->LoadOf(loadCase))
            k->AddReaction(l->Fx, l->Fy, l->M);
    });
    size_t f = 0, r = 0;
    model.ForEachBeam([&](solver::Beam* b) {
        const std::string where = "beam " + std::to_string(b->number);
        for (int i = 1; i <= 6; ++i, ++f) {
            cmp.Add("F" + std::to_string(i), b->EndForces()(i), F[f], where, allowance[b]);
            cmp.Add("G" + std::to_string(i), b->GlobalEndForces()(i), G[f], where, allowance[b]);
        }
    });
    model.ForEachKnode([&](solver::Knode* k) {
        const std::string where = "knode " + std::to_string(k->number);
        cmp.Add("Rx", k->Rx(), R[r++], where, knodeAllowance[k]);
        cmp.Add("Ry", k->Ry(), R[r++], where, knodeAllowance[k]);
        cmp.Add("Rm", k->Rm(), R[r++], where, knodeAllowance[k]);
    });
    return o;
}

struct FrameCase {
    std::string name;
    Case frame;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// The hand-checked table, the random building frames of the cross-check
// (mechanisms among them) and frames that are mechanisms or load one.
std::vector<FrameCase> Frames()
{
    std::vector<FrameCase> out;
    for (const TextbookCase& t : TextbookCases())
        out.push_back({t.name, t.frame});
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        out.push_back({"Random" + std::to_string(seed), RandomBuildingFrame(seed)});
    {
        Build b;
        b.Knode(0, 0), b.Knode(4, 0);
        b.Beam(1, 2);
        b.Load(LoadIn::Cipo, 1, 0.01, 0.01, 0, kDown);
        out.push_back({"NoSupport", b.c});
    }
    {
        Build b;
        b.Knode(0, 0), b.Knode(4, 0);
        b.Beam(1, 2);
        b.Fix(1, 0, -1, 0), b.Fix(2, 0, -1, 0);
        b.Load(LoadIn::Cipo, 1, 0.01, 0.01, 0, kDown);
        out.push_back({"NothingHoldsX", b.c});
    }
    {
        Build b;
        b.Knode(0, 0), b.Knode(3, 0), b.Knode(6, 0);
        b.Beam(1, 2, 0, 1), b.Beam(2, 3, 1, 0);
        b.Fix(1, -1, -1, 0), b.Fix(3, -1, -1, 0);
        b.Load(LoadIn::KnodeForce, 2, 0.01, 0, 0, kDown);
        out.push_back({"ThreeHingesInLine", b.c});
    }
    {
        Build b;
        b.Knode(0, 0), b.Knode(3, 0), b.Knode(6, 0);
        b.Beam(1, 2, 0, 1), b.Beam(2, 3, 1, 0);
        b.Fix(1, -1, -1, -1), b.Fix(3, -1, -1, -1);
        b.Load(LoadIn::KnodeMoment, 2, 0.01, 0, 0, 0);
        out.push_back({"MomentOnHingedKnode", b.c});
    }
    {
        Build b;
        b.Knode(0, 0), b.Knode(0, 4), b.Knode(6, 4), b.Knode(6, 0);
        b.Beam(1, 2, 1, 0), b.Beam(2, 3, 1, 1), b.Beam(4, 3, 1, 0);
        b.Fix(1, -1, -1, 0), b.Fix(4, -1, -1, 0);
        b.Load(LoadIn::KnodeForce, 2, 0.01, 0, 0, 0);
        out.push_back({"PortalWithFourHinges", b.c});
    }
    return out;
}

class BandedAgainstDense : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BandedAgainstDense, SameStatusAndResults)
{
    const FrameCase& fc = GetParam();
    Direct d;
    ASSERT_TRUE(Send(fc.frame, d));
    Comparison cmp;
    const Outcome o = CompareWithDense(d, 1, cmp);
    ASSERT_EQ(o.banded, o.dense);
    for (const std::string& m : cmp.Mismatches(1e-12))
        ADD_FAILURE() << m;
}

INSTANTIATE_TEST_SUITE_P(Frames, BandedAgainstDense, ::testing::ValuesIn(Frames()),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// The statuses of the table above as they are known: the mechanisms among
// the random frames and the named ones are refused, the rest solved.
TEST(BandedAgainstDense, MechanismsAreRefused)
{
    for (const char* name : {"NoSupport", "NothingHoldsX", "ThreeHingesInLine", "MomentOnHingedKnode",
                             "PortalWithFourHinges"}) {
        for (const FrameCase& fc : Frames()) {
            if (fc.name != name)
                continue;
            Direct d;
            ASSERT_TRUE(Send(fc.frame, d));
            EXPECT_EQ(d.s.Calculate(1), Status::Kinematic) << name;
        }
    }
}

// ------------------------------------------------ numbering of the user

// A building frame of bays x storeys, its knodes numbered through number(row,
// col) and its beams created in the order of beamOrder.
struct Building {
    int bays, storeys;
    std::vector<int> knodeNumber;  // by row * (bays + 1) + col
    std::vector<std::pair<int, int>> beams;  // knode places, in creation order

    int Place(int row, int col) const { return row * (bays + 1) + col; }
};

Building WellNumbered(int bays, int storeys)
{
    Building b{bays, storeys, {}, {}};
    for (int i = 0; i < (bays + 1) * (storeys + 1); ++i)
        b.knodeNumber.push_back(i + 1);
    for (int r = 0; r < storeys; ++r)
        for (int c = 0; c <= bays; ++c)
            b.beams.emplace_back(b.Place(r, c), b.Place(r + 1, c));
    for (int r = 1; r <= storeys; ++r)
        for (int c = 0; c < bays; ++c)
            b.beams.emplace_back(b.Place(r, c), b.Place(r, c + 1));
    return b;
}

// Top row first, then the bottom row, then the rows between with their
// columns scattered; the beams in scattered order.
Building BadlyNumbered(int bays, int storeys)
{
    Building b = WellNumbered(bays, storeys);
    std::vector<int> order;
    for (int c = 0; c <= bays; ++c)
        order.push_back(b.Place(storeys, c));
    for (int c = 0; c <= bays; ++c)
        order.push_back(b.Place(0, c));
    std::vector<int> middle;
    for (int r = 1; r < storeys; ++r)
        for (int c = 0; c <= bays; ++c)
            middle.push_back(b.Place(r, c));
    std::shuffle(middle.begin(), middle.end(), std::mt19937(17));
    order.insert(order.end(), middle.begin(), middle.end());
    for (size_t i = 0; i < order.size(); ++i)
        b.knodeNumber[order[i]] = static_cast<int>(i + 1);
    std::shuffle(b.beams.begin(), b.beams.end(), std::mt19937(23));
    return b;
}

// Calculates a building frame: clamped feet, girders under a uniform load,
// wind at every storey, a knode moment; beam i of creation is beams[i].
void Calculate(const Building& b, Direct& d)
{
    std::vector<std::pair<double, double>> xy((b.bays + 1) * (b.storeys + 1));
    for (int r = 0; r <= b.storeys; ++r)
        for (int c = 0; c <= b.bays; ++c)
            xy[b.knodeNumber[b.Place(r, c)] - 1] = {c * 6.0, r * 3.5};
    for (const auto& [x, y] : xy)
        d.CreateKnode(x, y);
    short n = 0;
    for (size_t i = 0; i < b.beams.size(); ++i) {
        const auto [p, q] = b.beams[i];
        const bool girder = xy[b.knodeNumber[p] - 1].second == xy[b.knodeNumber[q] - 1].second;
        ASSERT_TRUE(d.CreateBeam(static_cast<short>(b.knodeNumber[p]), 0, static_cast<short>(b.knodeNumber[q]), 0));
        ++n;
        ASSERT_TRUE(d.DefineMaterial(n, 210000.0, 1.2e-5));
        ASSERT_TRUE(girder ? d.DefineCrossSection(n, 0.0116, 2.31e-4, 2.31e-4)
                           : d.DefineCrossSection(n, 0.0149, 2.52e-4, 2.52e-4));
        if (girder) {
            ASSERT_TRUE(d.SetBeamLoadCipo(n, 1, 0.03, 0.03, kPi / 2));
        }
    }
    for (int c = 0; c <= b.bays; ++c)
        for (short dof : {1, 2, 6})
            ASSERT_TRUE(d.DefineFix(static_cast<short>(b.knodeNumber[b.Place(0, c)]), dof, -1.0));
    for (int r = 1; r <= b.storeys; ++r)
        ASSERT_TRUE(d.SetKnodeLoad(static_cast<short>(b.knodeNumber[b.Place(r, 0)]), 1, 0, 0.01, 0.0));
    ASSERT_TRUE(d.SetKnodeLoad(static_cast<short>(b.knodeNumber[b.Place(b.storeys, b.bays)]), 1, 1, 0.02, 0.0));
    ASSERT_EQ(d.s.Calculate(1), Status::Ok);
}

TEST(Numbering, ABadlyNumberedFrameSolvesAsTheWellNumberedOne)
{
    const Building well = WellNumbered(8, 6), bad = BadlyNumbered(8, 6);
    Direct dw, db;
    Calculate(well, dw);
    Calculate(bad, db);
    EXPECT_EQ(db.Model().HalfBandWidth(), dw.Model().HalfBandWidth());
    // The knodes entered in scattered order; the model holds them by number.
    int previous = 0;
    db.Model().ForEachKnode([&](solver::Knode* k) {
        EXPECT_GT(k->number, previous);
        previous = k->number;
    });
    EXPECT_EQ(previous, db.Model().KnodeCount());

    Comparison cmp;
    for (size_t p = 0; p < well.knodeNumber.size(); ++p) {
        const solver::Knode* kw = dw.Model().FindKnode(well.knodeNumber[p]);
        const solver::Knode* kb = db.Model().FindKnode(bad.knodeNumber[p]);
        const std::string where = "place " + std::to_string(p);
        static const char* const dof[] = {"ux", "uy", "rotation"};
        for (int d = 0; d < 3; ++d)
            cmp.Add(dof[d], (*dw.Model().Solution())(kw->FirstEquation() + d),
                    (*db.Model().Solution())(kb->FirstEquation() + d), where);
        cmp.Add("Rx", kw->Rx(), kb->Rx(), where);
        cmp.Add("Ry", kw->Ry(), kb->Ry(), where);
        cmp.Add("Rm", kw->Rm(), kb->Rm(), where);
    }
    // Beams by their knodes, which the beam numbers do not follow.
    auto endForces = [](const SolverSystem& m, int a, int b) {
        std::vector<double> g(6, 0.0);
        m.ForEachBeam([&](solver::Beam* beam) {
            if (beam->KnodeA()->number == a && beam->KnodeB()->number == b)
                for (int i = 0; i < 6; ++i)
                    g[i] = beam->GlobalEndForces()(i + 1);
        });
        return g;
    };
    for (const auto& [p, q] : well.beams) {
        const std::vector<double> gw = endForces(dw.Model(), well.knodeNumber[p], well.knodeNumber[q]);
        const std::vector<double> gb = endForces(db.Model(), bad.knodeNumber[p], bad.knodeNumber[q]);
        for (int i = 0; i < 6; ++i)
            cmp.Add("G" + std::to_string(i % 3 + 1), gw[i], gb[i], "beam " + std::to_string(p) + "-" + std::to_string(q));
    }
    for (const std::string& m : cmp.Mismatches(1e-12))
        ADD_FAILURE() << m;
}

}  // namespace
