/*
 * Tests the one-based Matrix and Vector classes: element access, products, assignment and the
 * linear solver LUSolve. Misuse is reported as text through an error hook, which the fixture
 * points at Collect so that tests can compare messages in g_errors. Make and MakeVector turn
 * zero-based literals into the classes under test. The solver is checked on small special cases,
 * on random systems with a known solution, and bit for bit against ReferenceSolve.
 */
#include "solver/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using solver::Matrix;
using solver::Vector;

namespace {

// Global because the hook is a plain function pointer and has no object to carry the list.
std::vector<std::string> g_errors;
void Collect(const char* text) { g_errors.emplace_back(text); }

// The list is emptied before the hook is set, so a test sees only its own messages. TearDown
// removes the hook again, so later errors no longer reach Collect.
class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_errors.clear();
        solver::SetErrorHook(&Collect);
    }
    void TearDown() override { solver::SetErrorHook(nullptr); }
};

// Needs at least one row, since front() on an empty list is undefined, and rows no shorter than
// the first, which sets the column count.
Matrix Make(const std::vector<std::vector<double>>& rows)
{
    Matrix m(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Columns(); ++j)
            m(i + 1, j + 1) = rows[i][j];
    return m;
}

Vector MakeVector(const std::vector<double>& values)
{
    Vector v(static_cast<int>(values.size()));
    for (int i = 0; i < v.Size(); ++i)
        v(i + 1) = values[i];
    return v;
}

TEST_F(MatrixTest, NewMatrixIsZero)
{
    Matrix m(3, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(m(i, j), 0.0);
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(MatrixTest, InitRejectsBadSizesAndReInit)
{
    Matrix m(0, 3);
    EXPECT_TRUE(m.IsEmpty());
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0], "Matrix::Init: numRows < 1 || numColumns < 1 ");
    // Calling Init on a filled matrix reports an error but still takes effect: the new size holds
    // and the old 5.0 is gone.
    Matrix k(2, 2);
    k(1, 1) = 5.0;
    k.Init(3, 4);
    EXPECT_EQ(g_errors.back(), "Matrix::Init: Nur fuer Null-Objekte");
    EXPECT_EQ(k.Rows(), 3);
    EXPECT_EQ(k.Columns(), 4);
    EXPECT_EQ(k(1, 1), 0.0);
}

TEST_F(MatrixTest, OutOfRangeAccessIsReportedAndHarmless)
{
    Matrix m(2, 2);
    struct Case {
        int i, j;
    } cases[] = {{0, 1}, {1, 0}, {3, 1}, {1, 3}, {-1, -1}};
    for (const auto& c : cases) {
        g_errors.clear();
        // The indices 0, 1 and 2 below work only if a bad access adds exactly one message. The
        // write has to land outside the real elements, and GetVal must return 0, not the 7.0 just
        // written.
        m(c.i, c.j) = 7.0;
        EXPECT_EQ(g_errors.at(0), "Matrix::operator (int, int): Range - Error");
        m.SetVal(c.i, c.j, 7.0);
        EXPECT_EQ(g_errors.at(1), "Matrix::SetVal: Range - Error");
        EXPECT_EQ(m.GetVal(c.i, c.j), 0.0);
        EXPECT_EQ(g_errors.at(2), "Matrix::GetVal: Range - Error");
    }
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(m(i, j), 0.0);

    Vector v(2);
    g_errors.clear();
    v(3) = 1.0;
    v.SetVal(0, 1.0);
    EXPECT_EQ(v.GetVal(5), 0.0);
    // Three bad accesses give three messages in the order of the calls.
    ASSERT_EQ(g_errors.size(), 3u);
    EXPECT_EQ(g_errors[0], "Vector::operator () (int): Range - Error.");
    EXPECT_EQ(g_errors[1], "Vector::SetVal: Range - Error");
    EXPECT_EQ(g_errors[2], "Vector::SetVal: Range - Error");
    EXPECT_EQ(v(1), 0.0);
    EXPECT_EQ(v(2), 0.0);
}

TEST_F(MatrixTest, Products)
{
    Matrix a = Make({{1, 2, 3}, {4, 5, 6}});
    Matrix b = Make({{7, 8}, {9, 10}, {11, 12}});
    // The product comes back as a raw pointer that the caller must free, hence the unique_ptr.
    // Entry (1, 1) is 1*7 + 2*9 + 3*11 = 58.
    std::unique_ptr<Matrix> c(a * b);
    ASSERT_EQ(c->Rows(), 2);
    ASSERT_EQ(c->Columns(), 2);
    EXPECT_EQ((*c)(1, 1), 58.0);
    EXPECT_EQ((*c)(1, 2), 64.0);
    EXPECT_EQ((*c)(2, 1), 139.0);
    EXPECT_EQ((*c)(2, 2), 154.0);

    std::unique_ptr<Matrix> bad(a * a);
    EXPECT_EQ(g_errors.back(), "Matrix::operator *: Spalten A != Zeilen B");

    Vector v = MakeVector({1, 1, 1});
    std::unique_ptr<Vector> av(a * v);
    ASSERT_EQ(av->Size(), 2);
    EXPECT_EQ((*av)(1), 6.0);
    EXPECT_EQ((*av)(2), 15.0);
    Vector w(2);
    std::unique_ptr<Vector> bad2(a * w);
    EXPECT_EQ(g_errors.back(), "Vector ::operator *: Spalten A != Elemente von B");
}

TEST_F(MatrixTest, AssignmentSizes)
{
    Vector six(6);
    six(6) = 4.0;
    // An empty target takes over the size of the source, while a filled one of another size
    // reports an error and keeps its own. The matrix cases below follow the same pattern.
    Vector empty;
    empty = six;
    EXPECT_EQ(empty.Size(), 6);
    EXPECT_EQ(empty(6), 4.0);
    Vector three(3);
    three = six;
    EXPECT_EQ(g_errors.back(), "Vector::operator =(const Vector &r)");
    EXPECT_EQ(three.Size(), 3);

    Matrix m(2, 3);
    m(2, 3) = 1.5;
    Matrix e;
    e = m;
    EXPECT_EQ(e.Rows(), 2);
    EXPECT_EQ(e(2, 3), 1.5);
    Matrix other(3, 3);
    other = m;
    EXPECT_EQ(g_errors.back(), "Matrix::operator =(const Matrix &r)");
}

TEST_F(MatrixTest, VectorOperations)
{
    Vector a = MakeVector({1, 2, 3});
    Vector b = MakeVector({10, 20, 30});
    a += b;
    EXPECT_EQ(a(3), 33.0);
    Vector c(2);
    a += c;  // sizes differ: nothing happens
    EXPECT_EQ(a(1), 11.0);
    a *= 0.0;
    EXPECT_EQ(a(2), 0.0);

    Matrix rot = Make({{0, -1, 0}, {1, 0, 0}, {0, 0, 2}});
    Vector v = MakeVector({1, 2, 3});
    // Replaces v by rot * v in place, which needs the old values to the end: v(2) must use the old
    // v(1) = 1, not the new -2.
    v.Transform(rot);
    EXPECT_EQ(v(1), -2.0);
    EXPECT_EQ(v(2), 1.0);
    EXPECT_EQ(v(3), 6.0);
}

TEST_F(MatrixTest, LUSolveEdgeCases)
{
    {
        Matrix id = Make({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        Vector b = MakeVector({1, 2, 3});
        EXPECT_EQ(id.LUSolve(b), 1);
        EXPECT_EQ(b(1), 1.0);
        EXPECT_EQ(b(2), 2.0);
        EXPECT_EQ(b(3), 3.0);
    }
    {
        // The first pivot is zero, so this is solvable only by exchanging rows.
        Matrix swap = Make({{0, 1}, {1, 0}});
        Vector b = MakeVector({5, 7});
        EXPECT_EQ(swap.LUSolve(b), 1);
        EXPECT_EQ(b(1), 7.0);
        EXPECT_EQ(b(2), 5.0);
    }
    {
        // A zero row makes the solver give up with 0, and the right side must still hold its old
        // values.
        Matrix zeroRow = Make({{1, 2}, {0, 0}});
        Vector b = MakeVector({3, 4});
        EXPECT_EQ(zeroRow.LUSolve(b), 0);
        EXPECT_EQ(b(1), 3.0);
        EXPECT_EQ(b(2), 4.0);
    }
    {
        // Singular without a zero row: the zero pivot becomes 1e-20.
        Matrix singular = Make({{1, 2}, {2, 4}});
        Vector b = MakeVector({1, 2});
        Matrix::PivotReport report;
        // The return value is 1 even here, so a caller learns of the singular matrix only from the
        // report. Elimination leaves 4 - 2 * 2 = 0 in the last pivot, and a replaced pivot turns
        // the determinant sign to 0.
        EXPECT_EQ(singular.LUSolve(b, report), 1);
        EXPECT_EQ(singular(2, 2), 1e-20);
        EXPECT_EQ(report.tinyPivots, 1);
        EXPECT_EQ(report.firstTinyRow, 2);
        EXPECT_EQ(report.determinantSign, 0);
    }
    {
        Matrix rect(2, 3);
        Vector b(2);
        EXPECT_EQ(rect.LUSolve(b), 0);
        EXPECT_EQ(g_errors.back(), "Matrix::LUSolve(): Nur fuer quadratische Systeme");
    }
}

TEST_F(MatrixTest, LUSolveRandomSystemsAndDeterminantSign)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int n : {1, 2, 5, 17, 40}) {
        Matrix a(n, n);
        // The diagonal is at least 2n - 1 in size and the rest of a row sums to at most n - 1, so
        // the system is well conditioned and cannot be singular.
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                a(i, j) = dist(rng) + (i == j ? 2.0 * n : 0.0) * ((i % 2) ? 1.0 : -1.0);
        Vector x(n);
        for (int i = 1; i <= n; ++i)
            x(i) = dist(rng);
        std::unique_ptr<Vector> b(a * x);
        // LUSolve overwrites its matrix, so it gets a copy. It also replaces b by the solution,
        // which is then compared with the x that b was made from.
        Matrix work(a);
        Matrix::PivotReport report;
        ASSERT_EQ(work.LUSolve(*b, report), 1);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR((*b)(i), x(i), 1e-12) << "n=" << n << " i=" << i;
        EXPECT_EQ(report.tinyPivots, 0);
        // Diagonal dominant with alternating diagonal signs: sign (-1)^(n/2).
        EXPECT_EQ(report.determinantSign, ((n / 2) % 2) ? -1 : 1) << n;
    }
}

// The plain textbook decomposition and substitution on a dense copy.
std::vector<double> ReferenceSolve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    // Both arguments are copies, so the caller's data survives. Rows must not be all zero, because
    // the scale factor divides by the largest entry.
    const int n = static_cast<int>(b.size());
    std::vector<double> vv(n);
    std::vector<int> indx(n);
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(a[i][j]));
        vv[i] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = 0;
        // Pivots are chosen by size relative to the row's largest entry. On a tie >= takes the
        // later row; the solver must choose likewise, or the last bits would differ.
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            // The whole row moves, with the multipliers already stored in it. The scale factor is
            // copied one way only, as vv[j] is not needed again.
            std::swap(a[imax], a[j]);
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = 1e-20;
        if (j != n - 1) {
            // Multiplying by the reciprocal can round differently from dividing, so this form
            // matters for the exact comparison.
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i < n; ++i)
                a[i][j] *= dum;
        }
    }
    // Marks the first nonzero entry of the right side; before it there is nothing to subtract. The
    // row exchanges are applied to b in the same pass.
    int ii = -1;
    for (int i = 0; i < n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (ii >= 0)
            for (int j = ii; j < i; ++j)
                sum -= a[i][j] * b[j];
        else if (sum != 0.0)
            ii = i;
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
    return b;
}

// Banded, sparse and pivoting systems give the textbook result to the last
// bit: the decomposition only leaves out terms that are zero.
TEST_F(MatrixTest, LUSolveMatchesTheTextbookRoutine)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::uniform_int_distribution<int> coin(0, 9);
    for (int trial = 0; trial < 60; ++trial) {
        // Sizes run from 3 to 27 and bandwidths from 1 to 5. Every third trial leaves the diagonal
        // without extra weight, which makes row exchanges more likely.
        const int n = 3 + trial % 25, band = 1 + trial % 5;
        std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (std::abs(i - j) <= band && coin(rng) < 7)
                    a[i][j] = dist(rng) * (trial % 3 == 0 ? 1.0 : 1.0 + 3.0 * (i == j));
        // This also keeps a row from staying empty when the draws above leave out all its entries;
        // LUSolve would return 0 for such a row.
        for (int i = 0; i < n; ++i)
            a[i][(i * 7 + trial) % n] += 0.5;  // an entry off the band in every row
        std::vector<double> b(n);
        // About three in ten entries are zero, so right sides that begin with zeros occur too.
        for (double& v : b)
            v = coin(rng) < 3 ? 0.0 : dist(rng);
        Matrix m(n, n);
        Vector x(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                m(i + 1, j + 1) = a[i][j];
            x(i + 1) = b[i];
        }
        ASSERT_EQ(m.LUSolve(x), 1) << trial;
        const std::vector<double> expected = ReferenceSolve(a, b);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(x(i + 1), expected[i]) << "trial " << trial << " i " << i;
    }
}

}  // namespace
