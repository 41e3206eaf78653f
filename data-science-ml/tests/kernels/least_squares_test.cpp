/*
 * Checks the exact linear solver, the least squares fit built for exact results, and the normal
 * equations. Small cases pin the fractions or the error text, while random cases are verified by
 * substituting the answer back in mpq_class arithmetic, where equality needs no tolerance. Seeds
 * are fixed and printed on failure. The step limit is state outside the test that sets it, so it
 * has to be cleared again before other tests run.
 */
#include "dsml/kernels/least_squares.h"

#include <gtest/gtest.h>

#include "dsml/checks.h"
#include "kernels/exact_reference.h"
#include "qn/py/budget.h"
#include "qn/py/text.h"
#include "kernels/kernel_results.h"

namespace dsml {
namespace {

using namespace test;

PyValue int_rows(std::initializer_list<std::initializer_list<std::int64_t>> rows) {
    qn::ValueVec out;
    for (auto row : rows) {
        qn::ValueVec items;
        for (auto x : row) items.push_back(I(x));
        out.push_back(qn::new_list(std::move(items)));
    }
    return qn::new_list(std::move(out));
}

PyValue ints(std::initializer_list<std::int64_t> xs) {
    qn::ValueVec items;
    for (auto x : xs) items.push_back(I(x));
    return qn::new_list(std::move(items));
}

// The full error text for a singular system, expected by both the solver tests and the fit tests.
const std::string kSingular = value_error_text(kSingularSystem);

// In the 2x2 case x = 4/5 and y = 7/5 give 2x + y = 3 and x + 3y = 5. The consistent singular case
// has endless solutions and is still refused. In the 3x3 case the second column is twice the
// first, so clearing the first column leaves no pivot in the second. The float case is not exactly
// 3, because neither 0.1 nor 0.3 is exact in binary.
TEST(SolveExact, SmallSystems) {
    struct Case {
        const char* what;
        PyValue A, c;
        std::string want;
    } cases[] = {
        {"2x2", int_rows({{2, 1}, {1, 3}}), ints({3, 5}), "list [Fraction(4, 5), Fraction(7, 5)]"},
        {"zero on the diagonal swaps", int_rows({{0, 1}, {1, 0}}), ints({2, 3}),
         "list [Fraction(3, 1), Fraction(2, 1)]"},
        {"consistent but singular", int_rows({{1, 2}, {2, 4}}), ints({1, 2}), kSingular},
        {"zero column after elimination", int_rows({{1, 2, 3}, {2, 4, 1}, {3, 6, 5}}), ints({1, 2, 3}), kSingular},
        {"floats stand for their binary values", L({Fl({0.1})}), Fl({0.3}),
         "list [Fraction(10808639105689190, 3602879701896397)]"},
        {"fractions and floats mix", L({L({frac(1, 3), F(0.5)}), L({I(1), I(1)})}), L({I(1), frac(1, 2)}),
         "list [Fraction(-9, 2), Fraction(5, 1)]"},
        {"empty", L({}), L({}), "list []"},
        {"short right-hand side", int_rows({{1, 0}, {0, 1}}), ints({1}), "Index"},
        {"an entry that is not a number", L({L({qn::py_none()})}), ints({1}),
         "Type(\"argument should be a string or a Rational instance\")"},
    };
    for (const Case& c : cases) {
        // Elimination swaps and rewrites rows, so it must not touch the caller's lists; comparing
        // the texts before and after shows a change in either one.
        const std::string before = qn::repr(c.A) + qn::repr(c.c);
        EXPECT_EQ(result_text(solve_exact(c.A, c.c)), c.want) << c.what;
        EXPECT_EQ(qn::repr(c.A) + qn::repr(c.c), before) << c.what << ": inputs changed";
    }
}

TEST(SolveExact, RandomSystemsSolveExactly) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        RandomDecimals rnd(seed);
        // Sizes run from 2 (seed 5) to 6 (seed 4), and the parity of the seed chooses int or float
        // entries for the matrix.
        const int n = 2 + static_cast<int>(seed % 5);
        qn::ValueVec rows, rhs;
        for (int i = 0; i < n; ++i) {
            qn::ValueVec row;
            // Integer and decimal entries, zeros often enough to force pivot swaps.
            for (int j = 0; j < n; ++j) row.push_back(seed % 2 ? I(rnd.next_int(2)) : F(rnd.next(3)));
            rows.push_back(qn::new_list(std::move(row)));
            rhs.push_back(F(rnd.next()));
        }
        const PyValue A = qn::new_list(rows), c = qn::new_list(rhs);
        qn::PyResult x = solve_exact(A, c);
        // A singular matrix would stop the test here, so each seed has to produce an invertible
        // one; keep this in mind when changing seeds or entry ranges.
        ASSERT_TRUE(x.ok()) << seed << " " << result_text(x);
        // Solutions stay Fractions even when they are whole numbers.
        for (const PyValue& xi : x.value().list().items) EXPECT_TRUE(xi.is(qn::Kind::Fraction)) << seed;
        // Substitutes x back: A times x must equal c exactly.
        EXPECT_EQ(times(exact_matrix(A), exact_vector(x.value())), exact_vector(c)) << seed;
    }
}

TEST(SolveExact, DependentRowsAreSingular) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        RandomDecimals rnd(seed);
        // With n at least 3 the last row is never one of the two rows it is the sum of.
        const int n = 3 + static_cast<int>(seed % 3);
        // Whole numbers keep the sum of two rows exact in doubles; a rounded sum could make the
        // last row independent and the matrix invertible.
        std::vector<std::vector<double>> rows(n, std::vector<double>(n));
        for (int i = 0; i + 1 < n; ++i)
            for (int j = 0; j < n; ++j) rows[i][j] = static_cast<double>(rnd.next_int(5));
        // The last row is the sum of the first two: exactly dependent.
        for (int j = 0; j < n; ++j) rows[n - 1][j] = rows[0][j] + rows[1][j];
        qn::ValueVec A, c;
        for (const auto& row : rows) {
            A.push_back(qn::new_float_list(row));
            // With ones on the right the system has no solution either: the first two equations
            // add up to 2, while the last one asks for 1.
            c.push_back(F(1));
        }
        EXPECT_EQ(result_text(solve_exact(qn::new_list(A), qn::new_list(c))), kSingular) << seed;
    }
}

// The fit has an intercept, returned after the weights. For x = 1, 2, 3 and y = 2, 4, 6 the
// centred sums give w = 4/2 = 2 and b = 4 - 2*2 = 0. The intercept also explains two singular
// cases: a constant feature of 5 is a multiple of the ones column, and one sample cannot fix both
// w and b.
TEST(LeastSquaresExact, WorkedFits) {
    struct Case {
        const char* what;
        PyValue X, y;
        std::string want;
    } cases[] = {
        {"a line through the origin", int_rows({{1}, {2}, {3}}), ints({2, 4, 6}),
         "tuple ([Fraction(2, 1)], Fraction(0, 1))"},
        {"two features", int_rows({{1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 2}, {6, 5}, {7, 4}, {8, 6}}),
         ints({2, 4, 5, 9, 9, 14, 13, 17}), "tuple ([Fraction(645, 668), Fraction(471, 334)], Fraction(1205, 1336))"},
        {"float targets by their binary values", int_rows({{1}, {2}, {3}, {4}, {5}, {6}}),
         Fl({1.1, 1.9, 3.2, 3.9, 5.1, 5.8}),
         "tuple ([Fraction(76110833702561377, 78812993478983680)], Fraction(1013309916158363, 8444249301319680))"},
        {"constant feature", int_rows({{5}, {5}, {5}}), ints({1, 2, 3}), kSingular},
        {"one sample", int_rows({{1}}), ints({1}), kSingular},
        {"proportional features", int_rows({{1, 2}, {2, 4}, {3, 6}, {5, 10}}), ints({1, 2, 3, 4}), kSingular},
    };
    for (const Case& c : cases) EXPECT_EQ(result_text(least_squares_exact(c.X, c.y)), c.want) << c.what;
}

TEST(LeastSquaresExact, RandomFitsSatisfyTheNormalEquations) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        RandomDecimals rnd(seed);
        // Seed 1 gives d = 2 and n = 6. There are always more rows than the d + 1 unknowns, so the
        // fit is not simply a solved square system.
        const int d = 1 + static_cast<int>(seed % 3), n = d + 3 + static_cast<int>(seed % 4);
        qn::ValueVec rows, targets;
        for (int i = 0; i < n; ++i) {
            qn::ValueVec row;
            for (int j = 0; j < d; ++j) row.push_back(F(rnd.next()));
            rows.push_back(qn::new_list(std::move(row)));
            targets.push_back(F(rnd.next()));
        }
        // Both vectors are passed without std::move because the check below reads them again.
        qn::Result<LinearFit> fit = least_squares_exact(qn::new_list(rows), qn::new_list(targets));
        ASSERT_TRUE(fit.ok()) << seed << " " << result_text(fit);
        const std::vector<mpq_class> w = exact_vector(fit.value().w);
        const mpq_class b = exact(fit.value().b);
        ASSERT_EQ(w.size(), static_cast<std::size_t>(d));

        // The residual is orthogonal to the ones column and to every feature column.
        std::vector<mpq_class> orthogonality(d + 1, 0);
        for (int i = 0; i < n; ++i) {
            const std::vector<mpq_class> x = exact_vector(rows[i]);
            // r is the prediction minus the target: it starts at b - y and then gains w[j] * x[j]
            // for each feature.
            mpq_class r = b - exact(targets[i]);
            for (int j = 0; j < d; ++j) r += w[j] * x[j];
            orthogonality[0] += r;
            for (int j = 0; j < d; ++j) orthogonality[j + 1] += r * x[j];
        }
        // The squared error is convex, so these d + 1 sums being exactly zero proves that the fit
        // is a minimum.
        for (int j = 0; j <= d; ++j) EXPECT_EQ(orthogonality[j], 0) << seed << " " << j;
    }
}

TEST(LeastSquaresExact, WorkLimitPassesThrough) {
    // The limit is an absolute step count, so the allowance of 20 is added to the steps already
    // taken.
    qn::set_step_limit(qn::step_count() + 20);
    qn::Result<LinearFit> fit = least_squares_exact(int_rows({{1}, {2}, {3}}), ints({2, 4, 6}));
    // Both the limit and the record of hitting it are cleared before the check, so that later
    // tests do not inherit them.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    // The same data fits without error in WorkedFits, so this error comes from the limit alone.
    EXPECT_EQ(result_text(fit), "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace dsml

namespace dsml {
namespace {

using namespace test;

// Float rows are summed as whole numbers over one power of two; the same values given as
// Fractions take the general path. Both must give the same exact system.
TEST(NormalEquations, FloatRowsAgreeWithTheirExactValues) {
    // Takes the nested X as well as the flat y: an item that is a list is converted entry by
    // entry, any other item directly. It calls value() unchecked, so the cases must hold finite
    // numbers.
    const auto as_fractions = [](const PyValue& v) {
        const auto convert = [](const PyValue& x) { return to_fraction(x).value(); };
        qn::ValueVec out;
        for (const PyValue& item : v.list().items) {
            if (!item.is(qn::Kind::List)) {
                out.push_back(convert(item));
                continue;
            }
            qn::ValueVec row;
            for (const PyValue& x : item.list().items) row.push_back(convert(x));
            out.push_back(qn::new_list(std::move(row)));
        }
        return qn::new_list(std::move(out));
    };
    struct Case {
        const char* what;
        PyValue X, y;
    } cases[] = {
        {"decimals of both signs", qn::new_list({Fl({0.1, -2.5}), Fl({3.75, 0.3}), Fl({-1e-3, 7})}), Fl({1.1, -0.2, 3})},
        {"zeros everywhere but one entry", qn::new_list({Fl({0, 0}), Fl({0, 2}), Fl({0, 0})}), Fl({0, 0, 0})},
        {"whole numbers past 2^53 (a positive power of two)", qn::new_list({Fl({1e17}), Fl({3e17}), Fl({-2e18})}),
         Fl({1e20, 0.5, 4})},
        {"tiny and huge together", qn::new_list({Fl({1e-300}), Fl({1e300}), Fl({1})}), Fl({1e-310, 2, 3})},
        {"targets beyond the rows are ignored", qn::new_list({Fl({1}), Fl({2})}), Fl({1, 2, 99})},
    };
    for (const Case& c : cases) {
        const auto fast = normal_equations(c.X, c.y);
        const auto general = normal_equations(as_fractions(c.X), as_fractions(c.y));
        // Both results must be ok before value() is read below.
        ASSERT_TRUE(fast.ok() && general.ok()) << c.what;
        // Equal texts mean equal entries of the same type, so the float path must also end in the
        // form the general path gives.
        EXPECT_EQ(result_text(fast.value().G), result_text(general.value().G)) << c.what;
        EXPECT_EQ(result_text(fast.value().c), result_text(general.value().c)) << c.what;
    }
}

}  // namespace
}  // namespace dsml
