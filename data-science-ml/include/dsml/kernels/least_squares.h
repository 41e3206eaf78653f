// Exact linear algebra: Gauss-Jordan elimination over Fractions and the least-squares fit
// with an intercept built on it. Nothing is rounded, so there is no tolerance anywhere.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// The message of every singular system, exact or floating.
inline constexpr const char* kSingularSystem = "the linear system is singular (the columns are linearly dependent)";

// A square system A X = B over whole numbers, B of any number of columns, by fraction-free
// elimination: every entry met is a minor of [A | B], so the sizes grow with the order but
// never compound, and every division is exact (no gcd is formed).
struct WholeSolution {
    std::vector<std::vector<mpz_class>> x;  // x[r][i] = det X_ir: column r of the solution
    mpz_class det;                            // the determinant of A up to its sign, nonzero
};
// rows: [A | B], n rows of n + m entries. Nothing when A is singular: a column exactly zero
// from the diagonal down, the same test as elimination on Fractions.
std::optional<WholeSolution> solve_whole(std::vector<std::vector<mpz_class>> rows);

// The runtime operations an elimination of n unknowns and m right-hand columns stands for, as
// Gauss-Jordan on Fractions counts them (a division and a product and a subtraction per entry).
std::uint64_t elimination_steps(std::uint64_t n, std::uint64_t m);

// The list of Fractions x with A x = c exactly (A square, c as long). A system whose current
// column is exactly zero from the diagonal down fails with kSingularSystem (kind Value),
// also when it is consistent. A and c are not changed.
qn::PyResult solve_exact(const qn::PyValue& A, const qn::PyValue& c);

// The weights (a list of Fractions) and the intercept (a Fraction) of a linear fit.
struct LinearFit {
    qn::PyValue w, b;
};

// Float rows [1 | x] and float targets as whole numbers over one power of two each:
// the design row A_i = [1, M_i] with x_i = M_i 2^shift, and y_i = Y_i 2^y_shift. Sums of their
// products are then sums of whole numbers.
struct WholeDesign {
    std::vector<std::vector<mpz_class>> A;
    std::vector<mpz_class> Y;
    long shift = 0, y_shift = 0;
};
WholeDesign whole_design(const qn::PyValue& X, const qn::PyValue& y);

// [G | c] over whole numbers for every design row: G = sum A_i A_i^T, c = sum A_i Y_i, so the
// true normal equations are G_jk 2^((j > 0) shift + (k > 0) shift) and c_j 2^((j > 0) shift + y_shift).
std::vector<std::vector<mpz_class>> whole_normal_system(const WholeDesign& d);
// The same system without the design rows from `first` up to `last` (excluded): their terms
// subtracted.
void remove_design_rows(std::vector<std::vector<mpz_class>>& system, const WholeDesign& d, std::size_t first,
                        std::size_t last);

// The normal equations G beta = c of [1 | X] and y (G = Z^T Z, c = Z^T y, the intercept first),
// in Fractions; targets beyond the rows are ignored.
struct NormalEquations {
    qn::PyValue G, c;
};
qn::Result<NormalEquations> normal_equations(const qn::PyValue& X, const qn::PyValue& y);

// The exact least-squares fit of y on the rows of X with an unpenalised intercept: the
// normal equations of [1 | X] solved by solve_exact.
qn::Result<LinearFit> least_squares_exact(const qn::PyValue& X, const qn::PyValue& y);

}  // namespace dsml
