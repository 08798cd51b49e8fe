// Banded square matrix of the frame solution, indexed from 1: the entries
// within the half band width of the diagonal, and room for the growth of
// the upper factor under row exchanges.
#pragma once

#include "solver/matrix.h"

#include <cstddef>

namespace solver {

class BandMatrix {
public:
    BandMatrix() = default;
    ~BandMatrix();
    BandMatrix(const BandMatrix&) = delete;
    BandMatrix& operator=(const BandMatrix&) = delete;

    // False when the band cannot be had (the matrix then stays empty).
    bool Init(int n, int halfBand);
    // Bytes the band of such a matrix takes; 0 when it cannot be counted.
    static std::size_t BytesFor(int n, int halfBand);

    bool IsEmpty() const { return m_n == 0; }
    int Size() const { return m_n; }
    int HalfBand() const { return m_kl; }
    bool InBand(int i, int j) const;

    // Entries within the half band width; outside it reads give 0.0 and
    // writes are dropped, both reported.
    double& operator()(int i, int j);
    double operator()(int i, int j) const;
    void ClearRowAndColumn(int i);

    // Solves A x = b in place as Matrix::LUSolve does, with the same scaled
    // partial pivoting, zero-pivot treatment and report; A is overwritten by
    // its decomposition. 0 for a row of zeros (b unchanged), else 1.
    int LUSolve(Vector& b, Matrix::PivotReport& report);

private:
    // Entry (i, j) for i - kl <= j <= i + 2 kl.
    double* At(int i, int j) const
    {
        return m_data + static_cast<std::size_t>(i - 1) * m_width + static_cast<std::size_t>(j - i + m_kl);
    }
    void Free();

    double* m_data = nullptr;
    int m_n = 0;
    int m_kl = 0;
    int m_width = 0;  // 3 kl + 1: kl below the diagonal, 2 kl above
    double m_scratch = 0.0;
};

}  // namespace solver
