// Dense matrix and vector of the frame solver, indexed from 1.
#pragma once

#include <cstddef>

namespace solver {

// Receives every error text of Matrix and Vector. It does nothing by default;
// the reporting operation goes on. Tests may install a hook to see the texts.
void ReportError(const char* text);
using ErrorHook = void (*)(const char* text);
void SetErrorHook(ErrorHook hook);

class Vector;

class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int columns);
    Matrix(const Matrix& other);
    Matrix& operator=(const Matrix& other);
    ~Matrix();

    void Init(int rows, int columns);
    // Back to an empty matrix with its storage freed; Init may follow.
    void Release() { Free(); }
    bool IsEmpty() const { return m_rows == 0; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }

    // Out-of-range positions are reported; reads give 0.0, writes are dropped.
    double& operator()(int i, int j);
    double operator()(int i, int j) const;
    void SetVal(int i, int j, double value);
    double GetVal(int i, int j) const;
    void SetRow(int i, double value);
    void SetColumn(int j, double value);

    // Products return new objects that the caller deletes.
    Matrix* operator*(const Matrix& b) const;
    Vector* operator*(const Vector& v) const;

    // Solves A x = b in place (b becomes x); A is overwritten by its
    // decomposition. Returns 0 for a row of zeros (b unchanged), else 1.
    int LUSolve(Vector& b);

    // What a decomposition saw beyond the plain result flag.
    struct PivotReport {
        double relativeTolerance = 1e-12;  // pivot tiny against its row's original maximum
        int tinyPivots = 0;                // pivots at or below that share
        int firstTinyRow = 0;              // column of the first such pivot
        int determinantSign = 0;           // +1 or -1, 0 for a zero pivot
    };
    int LUSolve(Vector& b, PivotReport& report);

private:
    int Solve(Vector& b, PivotReport* report);
    void Free();
    double* RowPtr(int i) const { return m_table[i]; }

    double** m_table = nullptr;
    double* m_block = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    double m_scratch = 0.0;  // target of rejected element references
};

class Vector {
public:
    Vector() = default;
    explicit Vector(int n);
    Vector(const Vector& other);
    Vector& operator=(const Vector& other);
    ~Vector();

    void Init(int n);
    int Size() const { return m_n; }
    bool IsEmpty() const { return m_n == 0; }

    double& operator()(int i);
    double operator()(int i) const;
    void SetVal(int i, double value);
    double GetVal(int i) const;

    Vector& operator+=(const Vector& other);
    Vector& operator*=(double factor);
    // v = m * v in place.
    void Transform(const Matrix& m);

private:
    friend class Matrix;
    double* m_data = nullptr;
    int m_n = 0;
    double m_scratch = 0.0;
};

}  // namespace solver
