/*
 * Checks ridge regression by comparing whole printed results and refusal texts on small inputs,
 * then single numbers against a generated table, and last the start of the reply to JSON requests
 * at the column limit. All but the last call the procedure directly; that one goes through
 * compute_reply. Expected numbers carry 12 significant digits, and the tests share only constants,
 * so they can run in any order.
 */
#include "procedures/linear.h"

#include <limits>

#include "procedures/linear/linear_cases.h"

namespace dsml {
namespace {

using namespace test;

const char* const kSingular = "the linear system is singular (the columns are linearly dependent)";

// In the first row x centres to -2..2, so its sum of squares is 10 and its product sum with y is
// 10. Alpha joins the former: w = 10 / (10 + 1) = 0.909..., and b = 3.06 - 3w = 0.3327..., which
// is itself not penalised. train_mse is the plain mean squared residual, without the penalty. A
// constant column centres to zeros, so with alpha 1 its equation reads 1 * w = 0.
TEST(RidgeRegression, ExactSolutions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows with two faults fix the order of the checks: a ragged X is reported before a y that is
    // no list, and a wrong number of targets before a negative alpha. A bool alpha is refused, not
    // read as 1.
    expect_cases({
        {"worked example", [] { return ml_ridge_regression(Fm({{1}, {2}, {3}, {4}, {5}}), Fl({1.2, 1.9, 3.1, 3.9, 5.2}), F(1)); },
         "dict {'w': [0.909090909091], 'b': 0.332727272727, 'train_mse': 0.0349289256198}"},
        {"two features, alpha 0.5",
         [] { return ml_ridge_regression(Fm({{1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 2}, {6, 5}}), Fl({2, 4, 5, 9, 9, 14}), F(0.5)); },
         "dict {'w': [1.13541666667, 1.27083333333], 'b': 0.651041666667, 'train_mse': 0.0401023582176}"},
        {"alpha 0 is least squares", [] { return ml_ridge_regression(Fm({{1}, {2}, {3}, {4}, {5}}), Fl({1.2, 1.9, 3.1, 3.9, 5.2}), F(0)); },
         "dict {'w': [1.0], 'b': 0.06, 'train_mse': 0.0184}"},
        {"alpha -0.0 acts as 0", [] { return ml_ridge_regression(Fm({{1}, {2}, {3}, {4}, {5}}), Fl({1.2, 1.9, 3.1, 3.9, 5.2}), F(-0.0)); },
         "dict {'w': [1.0], 'b': 0.06, 'train_mse': 0.0184}"},
        {"a column twice another, alpha 1", [] { return ml_ridge_regression(Fm({{1, 2}, {2, 4}, {3, 6}}), Fl({1, 2, 3}), F(1)); },
         "dict {'w': [0.181818181818, 0.363636363636], 'b': 0.181818181818, 'train_mse': 0.00550964187328}"},
        {"a constant column gets exactly 0", [] { return ml_ridge_regression(Fm({{1, 7}, {2, 7}, {3, 7}}), Fl({1, 2, 4}), F(1)); },
         "dict {'w': [1.0, 0.0], 'b': 0.333333333333, 'train_mse': 0.222222222222}"},
        {"more columns than rows, alpha 1", [] { return ml_ridge_regression(Fm({{1, 0, 2}, {0, 1, 1}}), Fl({1, 2}), F(1)); },
         "dict {'w': [-0.2, 0.2, -0.2], 'b': 1.8, 'train_mse': 0.04}"},
        {"a perfect fit", [] { return ml_ridge_regression(Fm({{0}, {1}, {2}}), Fl({1, 3, 5}), F(0)); },
         "dict {'w': [2.0], 'b': 1.0, 'train_mse': 0.0}"},
        // w and b near 1e-160 have floats; the training error, near 3.5e-322, has none
        {"targets near 1e-160",
         [] { return ml_ridge_regression(Fm({{1}, {2}, {3}, {4}, {5}}), Fl({1.2e-160, 1.9e-160, 3.1e-160, 3.9e-160, 5.2e-160}), F(1)); },
         "dict {'w': [9.09090909091e-161], 'b': 3.32727272727e-161, 'train_mse': 5e-324}"},
        {"one row", [] { return ml_ridge_regression(Fm({{1}}), Fl({1}), F(1)); }, value_error_text("X needs at least 2 rows")},
        {"ragged X before y", [] { return ml_ridge_regression(L({Fl({1, 2}), Fl({3})}), S("y"), F(1)); },
         value_error_text("X must be rectangular")},
        {"an empty first row", [] { return ml_ridge_regression(L({Fl({}), Fl({})}), Fl({1, 2}), F(1)); },
         value_error_text("X needs at least 1 column")},
        {"y empty", [] { return ml_ridge_regression(Fm({{1}, {2}}), Fl({}), F(1)); }, value_error_text("y needs at least 1 value")},
        {"one target too many before a negative alpha", [] { return ml_ridge_regression(Fm({{1}, {2}}), Fl({1, 2, 3}), F(-1)); },
         value_error_text("y needs one value per row of X")},
        {"negative alpha", [] { return ml_ridge_regression(Fm({{1}, {2}}), Fl({1, 2}), F(-1)); }, value_error_text("alpha must be >= 0")},
        {"NaN alpha", [nan] { return ml_ridge_regression(Fm({{1}, {2}}), Fl({1, 2}), F(nan)); },
         value_error_text("alpha must be a finite number")},
        {"alpha a bool", [] { return ml_ridge_regression(Fm({{1}, {2}}), Fl({1, 2}), B(true)); },
         value_error_text("alpha must be a finite number")},
    });
}

// The one computational refusal: a singular normal matrix, possible only with alpha = 0.
TEST(RidgeRegression, SingularWithoutPenalty) {
    // ExactSolutions solves these same inputs with alpha 1. The doubled column centres to (-1, 0,
    // 1) and (-2, 0, 2), giving the matrix [[2, 4], [4, 8]] with determinant 0; alpha 1 turns it
    // into [[3, 4], [4, 9]] with determinant 11. Two rows centre to opposite vectors, which have
    // rank 1 at most and cannot fix three weights.
    expect_cases({
        {"a column twice another, alpha 0", [] { return ml_ridge_regression(Fm({{1, 2}, {2, 4}, {3, 6}}), Fl({1, 2, 3}), F(0)); },
         value_error_text(kSingular)},
        {"a constant column, alpha 0", [] { return ml_ridge_regression(Fm({{1, 7}, {2, 7}, {3, 7}}), Fl({1, 2, 4}), F(0)); },
         value_error_text(kSingular)},
        {"more columns than rows, alpha 0", [] { return ml_ridge_regression(Fm({{1, 0, 2}, {0, 1, 1}}), Fl({1, 2}), F(0)); },
         value_error_text(kSingular)},
    });
}

// The braces in kRidge fill these members in order: three inputs, then three expected results. b
// and train_mse are both doubles, so swapping them would still compile.
struct RidgeReference {
    Rows X;
    std::vector<double> y;
    double alpha;
    std::vector<double> w;
    double b, train_mse;
};

// Exact Gauss elimination of the centred normal equations in fractions (reference_values.py),
// cross-checked there against scikit-learn's Ridge(solver="cholesky").
const RidgeReference kRidge[] = {
    {{{2.5, 2.5, 3.7}, {-2.1, 4.7, 0.7}, {2.5, 2.5, 4.3}, {-2.3, -1.3, 2.2}, {0.9, 2.5, -1.4}, {4.6, -4.9, 2.2}, {-1.3, -4.7, 1.8}}, {-8.97, -5.31, -3.5, -6.86, -6.72, -8.53, 6.92}, 0.1, {-1.07894329895, -0.644238001872, 0.375296131042}, -4.57429436167, 15.4816251102},
    {{{0.8, 1.7}, {-3.7, 2.3}, {-0.6, 3.2}, {-1.8, 1.2}, {-4.6, 2.8}}, {5.39, -0.88, 1.1, -9.1, 6.52}, 0.1, {0.400244824563, 4.41809494495}, -8.49804792405, 20.6635264186},
    {{{0.5, -4.0, -1.2}, {3.5, -0.6, 1.8}, {-2.4, 0.8, -2.8}, {2.9, 3.1, -4.8}, {1.7, -4.1, 4.5}, {-3.2, -3.7, 3.9}, {1.1, -4.9, -0.3}, {3.3, -3.3, 2.5}}, {-4.16, -1.16, -2.09, -8.93, -2.21, 0.45, 2.38, 0.8}, 0.5, {-0.184736975767, -0.599337896526, 0.312325723569}, -3.08578273202, 4.69761818921},
    {{{-2.1, 4.0, -4.0, 2.8}, {-4.1, 0.6, -1.5, -0.4}, {1.9, 3.0, -5.0, 3.8}, {1.5, -4.0, 2.0, 3.1}, {-1.3, 3.8, -3.4, -0.4}}, {-5.14, 6.47, -3.9, -5.01, 9.98}, 2.5, {0.368357711021, 0.224316353484, -0.113049549797, -3.19699604881}, 5.87166015824, 2.37381795511},
    {{{0.6, -4.7, 1.1, 4.1}, {-4.0, -1.8, 2.7, 0.1}, {4.3, 2.1, -2.5, 2.3}, {0.4, -0.6, 3.4, 4.4}, {-2.9, -2.9, 2.3, 2.4}}, {5.5, 8.96, -0.94, -6.24, 9.24}, 0.1, {-2.6399174981, -1.20732955459, -3.16748709333, 0.00536286354475}, 4.97186241798, 0.0428716985014},
    {{{0.9, -5.0}, {0.9, -1.4}, {-0.8, 0.7}, {-2.8, 3.0}, {-1.3, -1.3}, {0.5, -4.5}}, {-3.53, 9.84, -7.59, -2.21, 5.39, -0.51}, 0.1, {2.09866795414, 0.624046215587}, 2.02515491887, 30.5608345853},
};

TEST(RidgeRegression, AgreesWithTheExactReference) {
    for (const RidgeReference& r : kRidge) {
        const qn::PyResult got = ml_ridge_regression(float_rows(r.X), float_list(r.y), F(r.alpha));
        // Exact equality works because the table and the results are both rounded to 12
        // significant digits, and equal decimals give the same double. Comparing vectors also
        // checks that there is one weight per column.
        EXPECT_EQ(output_numbers(got, "w"), r.w);
        EXPECT_EQ(output_numbers(got, "b"), std::vector<double>{r.b});
        EXPECT_EQ(output_numbers(got, "train_mse"), std::vector<double>{r.train_mse});
    }
}

// The exact d x d solve grows faster than the input: X is bounded at 20 columns.
TEST(RidgeRegression, ColumnLimit) {
    std::string y = "[";
    // Forty targets, one per row of the matrix below: 0 to 8 repeated, ending in 3 for i = 39,
    // where the bracket replaces the comma.
    for (int i = 0; i < 40; ++i) y += std::to_string(i % 9) + (i < 39 ? "," : "]");
    const struct {
        const char* what;
        std::size_t cols;
        std::string reply_start;
    } cases[] = {
        {"20 columns", 20, R"({"outcome":"SOLVED",)"},
        {"21 columns", 21, R"({"outcome":"INVALID_INPUT","message":"X: allows at most 20 columns, got 21.")"},
    };
    for (const auto& c : cases) {
        // Alpha 1 keeps the system solvable whatever values json_matrix writes, since a positive
        // amount on the diagonal makes the normal matrix positive definite.
        const std::string reply = compute_reply("ml_ridge_regression", R"({"X":)" + json_matrix(40, c.cols) + R"(,"y":)" + y + R"(,"alpha":1})");
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.what;
    }
}

}  // namespace
}  // namespace dsml
