#include "solver/bandmatrix.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace solver {

namespace {

// A band larger than the machine's memory would be granted on credit and
// fail only while it is filled.
std::size_t PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0)
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(size);
}

// row -= f * pivot over count places: nearly all of the decomposition's
// work. Wider vectors where the processor has them; the same products and
// differences either way, so the results do not depend on the processor.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void Eliminate(double* row, const double* pivot, double f, int count)
{
    for (int k = 0; k < count; ++k)
        row[k] -= f * pivot[k];
}

}  // namespace

BandMatrix::~BandMatrix() { Free(); }

void BandMatrix::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_n = m_kl = m_width = 0;
}

std::size_t BandMatrix::BytesFor(int n, int halfBand)
{
    if (n < 1 || halfBand < 0 || halfBand > (std::numeric_limits<int>::max() - 1) / 3)
        return 0;
    const std::size_t width = 3 * static_cast<std::size_t>(halfBand) + 1;
    const std::size_t limit = std::numeric_limits<std::size_t>::max() / sizeof(double);
    if (width > limit / static_cast<std::size_t>(n))
        return 0;
    return width * static_cast<std::size_t>(n) * sizeof(double);
}

bool BandMatrix::Init(int n, int halfBand)
{
    Free();
    const std::size_t bytes = BytesFor(n, halfBand);
    if (bytes == 0 || bytes > PhysicalMemory())
        return false;
    m_data = static_cast<double*>(std::calloc(bytes / sizeof(double), sizeof(double)));
    if (!m_data)
        return false;
#ifdef MADV_POPULATE_WRITE
    // A fresh band is mapped lazily: the assembly's first read of each page
    // took the zero page and its first write a second fault to copy it. All
    // pages at once instead; where the system cannot, they come as before.
    {
        const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGE_SIZE));
        const auto begin = (reinterpret_cast<std::uintptr_t>(m_data) + page - 1) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(m_data) + bytes) & ~(page - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#endif
    m_n = n;
    m_kl = halfBand;
    m_width = 3 * halfBand + 1;
    return true;
}

bool BandMatrix::InBand(int i, int j) const
{
    return i >= 1 && i <= m_n && j >= 1 && j <= m_n && j - i <= m_kl && i - j <= m_kl;
}

double& BandMatrix::operator()(int i, int j)
{
    if (!InBand(i, j)) {
        ReportError("BandMatrix::operator (int, int): Range - Error");
        m_scratch = 0.0;
        return m_scratch;
    }
    return *At(i, j);
}

double BandMatrix::operator()(int i, int j) const
{
    if (!InBand(i, j)) {
        if (i < 1 || i > m_n || j < 1 || j > m_n)
            ReportError("BandMatrix::operator (int, int): Range - Error");
        return 0.0;
    }
    return *At(i, j);
}

void BandMatrix::ClearRowAndColumn(int i)
{
    if (i < 1 || i > m_n)
        return;
    const int first = std::max(1, i - m_kl), last = std::min(m_n, i + m_kl);
    for (int j = first; j <= last; ++j)
        *At(i, j) = *At(j, i) = 0.0;
}

// The right-looking form of Crout's decomposition with implicit partial
// pivoting: the same pivots from the same scaled candidates, but only rows
// within the band below the diagonal take part, and the upper factor grows by
// at most kl columns through row exchanges. The multipliers stay where they
// were computed; the substitution applies the exchanges in their order.
int BandMatrix::LUSolve(Vector& b, Matrix::PivotReport& report)
{
    const int n = m_n, kl = m_kl;
    if (n == 0 || b.Size() != n)
        return 0;
    constexpr double kTiny = 1.0e-20;
    std::vector<double> scale(static_cast<std::size_t>(n) + 1);
    std::vector<int> pivot(static_cast<std::size_t>(n) + 1);
    // Last column of the row at each place that can be non-zero: rows of a
    // frame end well within the band, and the work follows them.
    std::vector<int> rowEnd(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        const int last = std::min(n, i + kl);
        rowEnd[i] = i;
        for (int j = std::max(1, i - kl); j <= last; ++j) {
            const double a = std::fabs(*At(i, j));
            big = std::max(big, a);
            if (a != 0.0 && j > i)
                rowEnd[i] = j;
        }
        if (big == 0.0)
            return 0;
        scale[i] = 1.0 / big;
    }

    int sign = 1;
    int ju = 0;  // last column any row of the active window can reach
    for (int j = 1; j <= n; ++j) {
        const int rows = std::min(n, j + kl);
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= rows; ++i) {
            const double candidate = scale[i] * std::fabs(*At(i, j));
            if (candidate >= big) {
                big = candidate;
                imax = i;
            }
        }
        if (big == 0.0)
            imax = j;  // nothing to choose: the pivot is zero whichever row holds it
        if (big <= report.relativeTolerance && report.tinyPivots++ == 0)
            report.firstTinyRow = j;
        ju = std::max(ju, std::min(n, imax + kl));
        if (imax != j) {
            double* a = At(j, j);
            double* c = At(imax, j);
            const int end = std::min(ju, std::max(rowEnd[j], rowEnd[imax]));
            for (int k = 0; k <= end - j; ++k)
                std::swap(a[k], c[k]);
            std::swap(rowEnd[j], rowEnd[imax]);
            sign = -sign;
            scale[imax] = scale[j];
        }
        pivot[j] = imax;
        const int end = rowEnd[j] = std::min(ju, rowEnd[j]);
        double& diagonal = *At(j, j);
        if (diagonal == 0.0) {
            diagonal = kTiny;
            sign = 0;
        }
        if (sign != 0 && diagonal < 0.0)
            sign = -sign;
        if (j == n)
            break;
        const double inv = 1.0 / diagonal;
        const double* pivotRow = At(j, j + 1);
        const int count = end - j;
        for (int i = j + 1; i <= rows; ++i) {
            double& l = *At(i, j);
            if (l == 0.0)
                continue;
            l *= inv;
            const double f = l;
            Eliminate(At(i, j + 1), pivotRow, f, count);
            rowEnd[i] = std::max(rowEnd[i], end);
        }
    }
    report.determinantSign = sign;

    double* x = &b(1) - 1;  // x[i] is b(i)
    for (int j = 1; j <= n; ++j) {
        std::swap(x[j], x[pivot[j]]);
        const double t = x[j];
        if (t == 0.0)
            continue;
        const int rows = std::min(n, j + kl);
        for (int i = j + 1; i <= rows; ++i)
            x[i] -= *At(i, j) * t;
    }
    for (int i = n; i >= 1; --i) {
        const double* row = At(i, i);
        double sum = x[i];
        for (int k = 1; k <= rowEnd[i] - i; ++k)
            sum -= row[k] * x[i + k];
        x[i] = sum / row[0];
    }
    return 1;
}

}  // namespace solver
