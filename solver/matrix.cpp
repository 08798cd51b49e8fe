/*
 * Stores dense matrices and vectors of doubles and solves square linear systems by LU
 * decomposition. Both classes allocate one spare element so that indices run from 1, and a size of
 * 0 marks an object without storage. Reported errors go to one shared hook; the operation then
 * usually returns a neutral value or leaves its target alone, so callers have to test IsEmpty or
 * the return code. A solve overwrites the matrix with its factors, so a second solve needs the
 * matrix filled again.
 */
#include "solver/matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace solver {

namespace {
ErrorHook g_errorHook = nullptr;
}

void ReportError(const char* text)
{
    if (g_errorHook)
        g_errorHook(text);
}

void SetErrorHook(ErrorHook hook) { g_errorHook = hook; }

// ---------------------------------------------------------------- Matrix

Matrix::Matrix(int rows, int columns) { Init(rows, columns); }

Matrix::Matrix(const Matrix& other)
{
    if (!other.IsEmpty())
        *this = other;
}

Matrix::~Matrix() { Free(); }

// Resetting pointers and sizes lets Free run twice, as delete[] accepts null, and lets Init
// follow.
void Matrix::Free()
{
    delete[] m_block;
    delete[] m_table;
    m_block = nullptr;
    m_table = nullptr;
    m_rows = m_columns = 0;
}

// The sizes are set last, so every early return leaves an empty matrix.
void Matrix::Init(int rows, int columns)
{
    // A matrix in use is reported but then rebuilt, its old values lost; Vector::Init keeps the
    // old vector instead.
    if (!IsEmpty()) {
        ReportError("Matrix::Init: Nur fuer Null-Objekte");
        Free();
    }
    if (rows < 1 || columns < 1) {
        ReportError("Matrix::Init: numRows < 1 || numColumns < 1 ");
        return;
    }
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    // Keeps (cells + 1) * sizeof(double) within size_t, counting the spare element allocated
    // below.
    if (cells >= std::numeric_limits<std::size_t>::max() / sizeof(double) - 1) {
        ReportError("Matrix::Matrix: Matrix Allocierung() 2");
        return;
    }
    m_table = new (std::nothrow) double*[static_cast<std::size_t>(rows) + 1];
    if (!m_table) {
        ReportError("Matrix::Matrix:Matrix Allocierung() 1");
        return;
    }
    // The () zeroes the elements, which the matrix product needs because it adds into a new
    // result. For 2 x 3, m_table[2] is m_block + 3, so (2,3) is m_block[6], the last of 7 doubles.
    m_block = new (std::nothrow) double[cells + 1]();
    if (!m_block) {
        ReportError("Matrix::Matrix: Matrix Allocierung() 2");
        // IsEmpty looks only at m_rows, so the table must go now; a later Init would overwrite its
        // pointer.
        delete[] m_table;
        m_table = nullptr;
        return;
    }
    m_table[0] = nullptr;
    for (int i = 1; i <= rows; ++i)
        m_table[i] = m_block + static_cast<std::size_t>(i - 1) * columns;
    m_rows = rows;
    m_columns = columns;
}

Matrix& Matrix::operator=(const Matrix& other)
{
    if (this == &other)
        return *this;
    // Only an empty target takes over the source's size. A filled one rejects any other size, an
    // empty source included, and a failed Init ends in the same branch.
    if (IsEmpty() && !other.IsEmpty())
        Init(other.m_rows, other.m_columns);
    if (m_rows != other.m_rows || m_columns != other.m_columns) {
        ReportError("Matrix::operator =(const Matrix &r)");
        return *this;
    }
    for (int i = 1; i <= m_rows; ++i)
        for (int j = 1; j <= m_columns; ++j)
            m_table[i][j] = other.m_table[i][j];
    return *this;
}

double& Matrix::operator()(int i, int j)
{
    if (i < 1 || i > m_rows || j < 1 || j > m_columns) {
        ReportError("Matrix::operator (int, int): Range - Error");
        // Cleared on each rejected access, so a value written through an earlier rejected
        // reference is not read back.
        m_scratch = 0.0;
        return m_scratch;
    }
    return m_table[i][j];
}

double Matrix::operator()(int i, int j) const
{
    if (i < 1 || i > m_rows || j < 1 || j > m_columns) {
        ReportError("Matrix::operator (int, int): Range - Error");
        return 0.0;
    }
    return m_table[i][j];
}

void Matrix::SetVal(int i, int j, double value)
{
    if (i < 1 || i > m_rows || j < 1 || j > m_columns) {
        ReportError("Matrix::SetVal: Range - Error");
        return;
    }
    m_table[i][j] = value;
}

double Matrix::GetVal(int i, int j) const
{
    if (i < 1 || i > m_rows || j < 1 || j > m_columns) {
        ReportError("Matrix::GetVal: Range - Error");
        return 0.0;
    }
    return m_table[i][j];
}

void Matrix::SetRow(int i, double value)
{
    if (i < 1 || i > m_rows) {
        ReportError("Matrix::SetVal: Range - Error");
        return;
    }
    for (int j = 1; j <= m_columns; ++j)
        m_table[i][j] = value;
}

void Matrix::SetColumn(int j, double value)
{
    if (j < 1 || j > m_columns) {
        ReportError("Matrix::SetVal: Range - Error");
        return;
    }
    for (int i = 1; i <= m_rows; ++i)
        m_table[i][j] = value;
}

Matrix* Matrix::operator*(const Matrix& b) const
{
    // Created before the size check, so a mismatch still gives the caller an object to delete,
    // filled with zeros.
    auto* result = new Matrix(m_rows, b.m_columns);
    if (m_columns != b.m_rows) {
        ReportError("Matrix::operator *: Spalten A != Zeilen B");
        return result;
    }
    if (result->IsEmpty())
        return result;
    for (int i = 1; i <= m_rows; ++i) {
        const double* ai = m_table[i];
        double* ri = result->m_table[i];
        for (int k = 1; k <= m_columns; ++k) {
            const double aik = ai[k];
            const double* bk = b.m_table[k];
            for (int j = 1; j <= b.m_columns; ++j)
                ri[j] += aik * bk[j];
        }
    }
    return result;
}

Vector* Matrix::operator*(const Vector& v) const
{
    auto* result = new Vector(m_rows);
    if (m_columns != v.m_n) {
        ReportError("Vector ::operator *: Spalten A != Elemente von B");
        return result;
    }
    if (result->IsEmpty())
        return result;
    for (int i = 1; i <= m_rows; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= m_columns; ++k)
            sum += m_table[i][k] * v.m_data[k];
        result->m_data[i] = sum;
    }
    return result;
}

int Matrix::LUSolve(Vector& b) { return Solve(b, nullptr); }

int Matrix::LUSolve(Vector& b, PivotReport& report) { return Solve(b, &report); }

// Crout's decomposition with implicit partial pivoting, then forward and back
// substitution. Column j is worked on in a contiguous copy so that the inner
// sums run along rows; the order of every sum is the textbook one.
int Matrix::Solve(Vector& b, PivotReport* report)
{
    // Every return of 0 comes before the first write to m_table, b or report, so a refused system
    // stays as it was.
    if (m_rows != m_columns) {
        ReportError("Matrix::LUSolve(): Nur fuer quadratische Systeme");
        return 0;
    }
    const int n = m_rows;
    if (n == 0 || b.m_n != n)
        return 0;
    constexpr double kTiny = 1.0e-20;
    std::vector<double> scale(static_cast<std::size_t>(n) + 1);
    std::vector<int> pivot(static_cast<std::size_t>(n) + 1);
    std::vector<double> column(static_cast<std::size_t>(n) + 1);

    // First non-zero place of every row and column. A row's lower factor is
    // zero before the row's first entry and a column's upper factor above the
    // column's first entry, so the sums start there and rows that have not
    // begun yet are passed over. Frames give banded matrices, which makes this
    // the difference between cubic and linear work; the sums that remain are
    // the textbook ones, term for term.
    std::vector<int> rowStart(static_cast<std::size_t>(n) + 1, n + 1);
    std::vector<int> colStart(static_cast<std::size_t>(n) + 1, n + 1);
    // Last non-zero place of every row: a row moved up by an exchange brings
    // only its own columns' entries up with it.
    std::vector<int> rowEnd(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        const double* row = m_table[i];
        for (int j = 1; j <= n; ++j) {
            const double a = std::fabs(row[j]);
            big = std::max(big, a);
            if (a != 0.0) {
                rowStart[i] = std::min(rowStart[i], j);
                colStart[j] = std::min(colStart[j], i);
                rowEnd[i] = j;
            }
        }
        if (big == 0.0)
            return 0;
        // Row (2, -8, 4) gets 0.125, so its entry 2 counts as 0.25 in the pivot choice;
        // multiplying a whole row by a factor gains it no advantage.
        scale[i] = 1.0 / big;
    }

    int sign = 1;
    for (int j = 1; j <= n; ++j) {
        const int top = std::min(colStart[j], j);
        for (int i = top; i <= n; ++i)
            column[i] = (i >= j && rowStart[i] > j) ? 0.0 : m_table[i][j];
        // Upper factor: i must rise, since column[k] for k < i has to be finished before row i
        // uses it.
        for (int i = top; i < j; ++i) {
            const double* row = m_table[i];
            double sum = column[i];
            for (int k = std::max(rowStart[i], top); k < i; ++k)
                sum -= row[k] * column[k];
            column[i] = sum;
        }
        double big = 0.0;
        int imax = n;  // of equal candidates the last one wins, also when all are 0
        for (int i = j; i <= n; ++i) {
            if (rowStart[i] > j)
                continue;
            const double* row = m_table[i];
            double sum = column[i];
            for (int k = std::max(rowStart[i], top); k < j; ++k)
                sum -= row[k] * column[k];
            column[i] = sum;
            const double candidate = scale[i] * std::fabs(sum);
            if (candidate >= big) {
                big = candidate;
                imax = i;
            }
        }
        // Skipped rows count as zeros too. With every candidate 0 the last visited row may lie
        // before n, and this restores the choice a full loop would make.
        if (big == 0.0)
            imax = n;
        for (int i = top; i <= n; ++i)
            if (i < j || rowStart[i] <= j)
                m_table[i][j] = column[i];
        // Adds to what the report already holds, so a report used for a second solve must be reset
        // first.
        if (report && big <= report->relativeTolerance) {
            if (report->tinyPivots++ == 0)
                report->firstTinyRow = j;
        }
        if (imax != j) {
            // The contents move, lower factors included, while the pointers stay, so rows keep
            // their places in m_block.
            std::swap_ranges(m_table[imax] + 1, m_table[imax] + n + 1, m_table[j] + 1);
            std::swap(rowStart[imax], rowStart[j]);
            std::swap(rowEnd[imax], rowEnd[j]);
            sign = -sign;
            // A one-way copy is enough: scale[j] is not read after column j.
            scale[imax] = scale[j];
            // Beyond column j the rows still hold their own entries: only
            // the columns that the row now at j reaches begin at j or above.
            for (int c = j + 1; c <= rowEnd[j]; ++c)
                colStart[c] = std::min(colStart[c], j);
        }
        pivot[j] = imax;
        // A zero pivot becomes 1e-20 so that the divisions can go on. Solve still returns 1; the
        // zero pivot shows in determinantSign, which later sign changes leave at 0.
        if (m_table[j][j] == 0.0) {
            m_table[j][j] = kTiny;
            sign = 0;
        }
        // Exchanges and negative pivots together give the determinant's sign. For rows (2, 1) and
        // (4, 3) both scaled candidates are 1, the last wins and the exchange makes sign -1; the
        // pivots 4 and -0.5 turn it to +1, matching the determinant 2.
        if (sign != 0 && m_table[j][j] < 0.0)
            sign = -sign;
        if (j != n) {
            const double inv = 1.0 / m_table[j][j];
            for (int i = j + 1; i <= n; ++i)
                if (rowStart[i] <= j)
                    m_table[i][j] *= inv;
        }
    }
    if (report)
        report->determinantSign = sign;

    // Forward substitution replays the exchanges as it goes: x[ip] is the element that belongs in
    // row i. While first is 0 all results so far are zero and their sums are skipped.
    double* x = b.m_data;
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        const int ip = pivot[i];
        double sum = x[ip];
        x[ip] = x[i];
        if (first) {
            const double* row = m_table[i];
            for (int k = first; k < i; ++k)
                sum -= row[k] * x[k];
        } else if (sum != 0.0) {
            first = i;
        }
        x[i] = sum;
    }
    // Back substitution from the last unknown. In the example above, b = (3, 7) has become (7,
    // -0.5); then x[2] = 1 and x[1] = (7 - 3) / 4 = 1.
    for (int i = n; i >= 1; --i) {
        const double* row = m_table[i];
        double sum = x[i];
        for (int k = i + 1; k <= n; ++k)
            sum -= row[k] * x[k];
        x[i] = sum / row[i];
    }
    return 1;
}

// ---------------------------------------------------------------- Vector

Vector::Vector(int n) { Init(n); }

Vector::Vector(const Vector& other)
{
    if (!other.IsEmpty())
        *this = other;
}

Vector::~Vector() { delete[] m_data; }

// A size below 1 leaves the vector empty without a report. m_n is set last, so a failed allocation
// leaves it empty too.
void Vector::Init(int n)
{
    if (!IsEmpty()) {
        ReportError("Vector::Init: Nur fuer Null-Objekte");
        return;
    }
    if (n < 1)
        return;
    m_data = new (std::nothrow) double[static_cast<std::size_t>(n) + 1]();
    if (!m_data) {
        ReportError("Vector::Vector(int) : Nicht allocierbar!");
        return;
    }
    m_n = n;
}

Vector& Vector::operator=(const Vector& other)
{
    if (this == &other)
        return *this;
    if (IsEmpty() && !other.IsEmpty())
        Init(other.m_n);
    if (m_n != other.m_n) {
        ReportError("Vector::operator =(const Vector &r)");
        return *this;
    }
    for (int i = 1; i <= m_n; ++i)
        m_data[i] = other.m_data[i];
    return *this;
}

double& Vector::operator()(int i)
{
    if (i < 1 || i > m_n) {
        ReportError("Vector::operator () (int): Range - Error.");
        m_scratch = 0.0;
        return m_scratch;
    }
    return m_data[i];
}

double Vector::operator()(int i) const
{
    if (i < 1 || i > m_n) {
        ReportError("Vector::operator () (int): Range - Error.");
        return 0.0;
    }
    return m_data[i];
}

void Vector::SetVal(int i, double value)
{
    if (i < 1 || i > m_n) {
        ReportError("Vector::SetVal: Range - Error");
        return;
    }
    m_data[i] = value;
}

double Vector::GetVal(int i) const
{
    if (i < 1 || i > m_n) {
        ReportError("Vector::SetVal: Range - Error");
        return 0.0;
    }
    return m_data[i];
}

// Unequal or zero sizes leave the vector unchanged without a report.
Vector& Vector::operator+=(const Vector& other)
{
    if (m_n > 0 && m_n == other.m_n)
        for (int i = 1; i <= m_n; ++i)
            m_data[i] += other.m_data[i];
    return *this;
}

Vector& Vector::operator*=(double factor)
{
    for (int i = 1; i <= m_n; ++i)
        m_data[i] *= factor;
    return *this;
}

void Vector::Transform(const Matrix& m)
{
    if (m_n == 0)
        return;
    // Each row's sum needs the old elements, so the results wait here until all are done.
    Vector temp(m_n);
    if (temp.IsEmpty())
        return;
    // Works on the common part: a 3 x 3 matrix on a vector of 6 is reported, yet replaces elements
    // 1 to 3 and leaves 4 to 6.
    const int rows = std::min(m.Rows(), m_n);
    const int columns = std::min(m.Columns(), m_n);
    if (m.Rows() > m_n || m.Columns() != m_n)
        ReportError("Vector ::operator *: Spalten A != Elemente von B");
    for (int i = 1; i <= rows; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= columns; ++k)
            sum += m.GetVal(i, k) * m_data[k];
        temp.m_data[i] = sum;
    }
    for (int i = 1; i <= rows; ++i)
        m_data[i] = temp.m_data[i];
}

}  // namespace solver
