#include "procedures/linear.h"

#include <limits>

#include "procedures/linear/linear_cases.h"

namespace dsml {
namespace {

using namespace test;

const char* const kAtThreshold = "the lasso solution is degenerate (an inactive feature is exactly at the threshold)";

TEST(LassoRegression, ExactOnTheActiveSet) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto line = [](double alpha) { return ml_lasso_regression(Fm({{0}, {1}, {2}, {3}}), Fl({0, 1, 2, 3}), F(alpha)); };
    expect_cases({
        {"first question",
         [] { return ml_lasso_regression(Fm({{1, 0.5}, {2, 1.5}, {3, 1}, {4, 3}, {5, 2}, {6, 3.5}}), Fl({1.1, 2.3, 2.9, 4.2, 5.1, 5.8}), F(0.1)); },
         "dict {'w': [0.914285714286, 0.0], 'b': 0.366666666667, 'n_nonzero': 1}"},
        {"second question",
         [] {
             return ml_lasso_regression(Fm({{1, 2, 0}, {2, 1, 1}, {3, 3, 0}, {4, 1, 1}, {5, 4, 0}, {6, 2, 1}, {7, 5, 1}}),
                                        Fl({3, 4, 6, 6, 9, 8, 12}), F(0.5));
         },
         "dict {'w': [1.01785714286, 0.5, 0.0], 'b': 1.5, 'n_nonzero': 2}"},
        {"a line, alpha 1", [line] { return line(1); }, "dict {'w': [0.2], 'b': 1.2, 'n_nonzero': 1}"},
        {"a line, alpha 2", [line] { return line(2); }, "dict {'w': [0.0], 'b': 1.5, 'n_nonzero': 0}"},
        {"just outside the margin", [line] { return line(1.2500000013); }, "dict {'w': [0.0], 'b': 1.5, 'n_nonzero': 0}"},
        // alpha below the normal floats once scaled to the data: w = 1 - 4 alpha / 5 and b = 1.2 alpha
        // exactly, b below the floats at alpha 1e-310 (marked).
        {"a line, alpha 1e-306", [line] { return line(1e-306); }, "dict {'w': [1.0], 'b': 1.2e-306, 'n_nonzero': 1}"},
        {"a line, alpha 1e-310", [line] { return line(1e-310); }, "dict {'w': [1.0], 'b': 5e-324, 'n_nonzero': 1}"},
        {"a line, the least alpha", [line] { return line(5e-324); }, "dict {'w': [1.0], 'b': 5e-324, 'n_nonzero': 1}"},
        // Least squares at 12 digits, as the exact optimum (fractions, and scikit-learn's Lasso).
        {"first question, alpha 1e-306",
         [] { return ml_lasso_regression(Fm({{1, 0.5}, {2, 1.5}, {3, 1}, {4, 3}, {5, 2}, {6, 3.5}}), Fl({1.1, 2.3, 2.9, 4.2, 5.1, 5.8}), F(1e-306)); },
         "dict {'w': [0.887827225131, 0.114921465969], 'b': 0.239005235602, 'n_nonzero': 2}"},
        {"a large alpha zeroes every coefficient",
         [] { return ml_lasso_regression(Fm({{1, 0.5}, {2, 1.5}, {3, 1}, {4, 3}, {5, 2}, {6, 3.5}}), Fl({1.1, 2.3, 2.9, 4.2, 5.1, 5.8}), F(10)); },
         "dict {'w': [0.0, 0.0], 'b': 3.56666666667, 'n_nonzero': 0}"},
        // Constant by its entries, though the float mean of 0.1, 0.1, 0.1 is 0.10000000000000002
        // and so leaves the centred column nonzero (under upward rounding, also for 1e-8).
        {"a column of 0.1", [] { return ml_lasso_regression(Fm({{1, 0.1}, {2, 0.1}, {3, 0.1}}), Fl({1, 2, 4}), F(0.1)); },
         value_error_text("a feature is constant")},
        {"a constant column", [] { return ml_lasso_regression(Fm({{1, 5}, {2, 5}, {3, 5}}), Fl({1, 2, 4}), F(0.1)); },
         value_error_text("a feature is constant")},
        {"a constant column and alpha 0", [] { return ml_lasso_regression(Fm({{1, 5}, {2, 5}, {3, 5}}), Fl({1, 2, 4}), F(0)); },
         value_error_text("alpha must be positive")},
        {"negative alpha", [line] { return line(-1); }, value_error_text("alpha must be positive")},
        {"NaN alpha", [line, nan] { return line(nan); }, value_error_text("alpha must be a finite number")},
        {"two rows", [] { return ml_lasso_regression(Fm({{1}, {2}}), Fl({1, 2}), F(1)); }, value_error_text("X needs at least 3 rows")},
        {"one target too few", [] { return ml_lasso_regression(Fm({{1}, {2}, {3}}), Fl({1, 2}), F(1)); },
         value_error_text("y needs one value per row of X")},
    });
}

// The exact checks refuse what the float descent cannot settle.
TEST(LassoRegression, DegenerateSolutions) {
    auto line = [](double alpha) { return ml_lasso_regression(Fm({{0}, {1}, {2}, {3}}), Fl({0, 1, 2, 3}), F(alpha)); };
    expect_cases({
        {"exactly on the threshold", [line] { return line(1.25); }, value_error_text(kAtThreshold)},
        {"inside the relative margin", [line] { return line(1.2500000012); }, value_error_text(kAtThreshold)},
        // The descent leaves the first coefficient at -5.4e-14, a rounding rest; exactly it is 0.
        {"an active coefficient exactly 0",
         [] { return ml_lasso_regression(Fm({{2, 1}, {-3, -2}, {-3, 0}, {3, 2}, {0, 3}}), Fl({3, 3, 3, 0, 0}), F(0.25)); },
         value_error_text("the lasso solution is degenerate (a coefficient sits exactly at zero)")},
        {"two identical columns", [] { return ml_lasso_regression(Fm({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), Fl({0, 1, 2, 3}), F(0.5)); },
         value_error_text("the linear system is singular (the columns are linearly dependent)")},
    });
}

struct LassoReference {
    Rows X;
    std::vector<double> y;
    double alpha;
    std::vector<double> w;
    double b;
};

// Lasso(alpha, tol=1e-12, max_iter=10**6) (reference_values.py): the descent stops at its
// tolerance while the procedure answers the exact optimum, so within 1e-8.
const LassoReference kLasso[] = {
    {{{1.0}, {4.2}, {-0.8}, {-2.4}, {3.6}, {2.0}}, {1.1, -8.2, 3.7, -9.5, 2.6, 6.7}, 2.0, {0.0562191103789128}, -0.6712108731466226},
    {{{3.8}, {1.5}, {-2.5}, {-1.3}, {-4.8}, {-4.8}, {1.6}, {-0.9}}, {8.8, -9.5, 1.4, 7.8, -2.0, -7.3, -1.0, 7.2}, 0.5, {0.6411095411615976}, 1.2680263255744777},
    {{{-4.2, -1.4}, {-3.9, 0.7}, {0.7, 4.9}, {2.7, -3.6}, {-1.5, 3.2}, {-2.3, -4.1}, {-1.9, 0.7}, {-0.2, 1.6}, {0.1, 0.0}}, {2.2, -9.7, -0.4, -1.9, -3.6, -6.1, -6.4, 8.7, -7.9}, 0.5, {0.4519760959964149, 0.26109790818799083}, -2.3196052009348476},
    {{{-4.1}, {3.9}, {0.5}, {0.3}, {4.2}, {-1.4}, {3.5}, {-4.4}, {3.9}, {-1.2}}, {-9.8, 5.8, -1.1, 1.2, -0.1, -7.5, 9.0, 1.5, 8.7, -10.0}, 2.0, {1.2789285860781818}, -0.8950428647606548},
    {{{1.4, -0.7}, {-1.6, 2.6}, {-1.1, -3.0}, {2.5, -3.5}, {1.4, -2.7}, {-2.4, 3.1}, {-4.1, -3.7}, {-1.5, -1.5}, {4.6, -3.1}, {4.0, -1.6}}, {-1.0, 8.5, 3.6, 7.8, 4.1, 4.3, 9.8, -9.9, -2.7, -0.0}, 0.5, {-0.5958929715872677, -0.0}, 2.6406857509079256},
};

TEST(LassoRegression, AgreesWithTheReference) {
    for (const LassoReference& r : kLasso) {
        const qn::PyResult got = ml_lasso_regression(float_rows(r.X), float_list(r.y), F(r.alpha));
        const std::vector<double> w = output_numbers(got, "w");
        ASSERT_EQ(w.size(), r.w.size()) << result_text(got);
        for (std::size_t j = 0; j < w.size(); ++j) EXPECT_NEAR(w[j], r.w[j], 1e-8 * std::max(1.0, std::fabs(r.w[j])));
        expect_near_all(output_numbers(got, "b"), {r.b}, 1e-8, "b");
    }
}

// Up to 20000 sweeps of n d float operations, then an exact solve: X is bounded at 5 columns.
TEST(LassoRegression, ColumnLimit) {
    std::string y = "[";
    for (int i = 0; i < 40; ++i) y += std::to_string((i * 5) % 13) + (i < 39 ? "," : "]");
    const struct {
        const char* what;
        std::size_t cols;
        std::string reply_start;
    } cases[] = {
        {"5 columns", 5, R"({"outcome":"SOLVED",)"},
        {"6 columns", 6, R"({"outcome":"INVALID_INPUT","message":"X: allows at most 5 columns, got 6.")"},
    };
    for (const auto& c : cases) {
        const std::string reply = compute_reply("ml_lasso_regression", R"({"X":)" + json_matrix(40, c.cols) + R"(,"y":)" + y + R"(,"alpha":0.1})");
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.what << reply.substr(0, 200);
    }
}

// X scaled by 1e300 or 1e-300 is answered at its common scale; a column far under the others'
// scale leaves the floats in its squares, and the refusal says so; a lone tiny entry does not
// refuse; a truly constant column keeps its message at any scale.
TEST(LassoRegression, ScaledFeaturesThroughTheEngine) {
    auto request = [](const std::string& X) {
        return R"({"key":"ml_lasso_regression","inputs":{"X":)" + X + R"(,"y":[1.1, 2.3, 2.9, 4.2, 5.1, 5.8],"alpha":0.1}})";
    };
    const std::string prefix = "INVALID_INPUT Lasso regression coefficients (stated alpha): ";
    expect_replies({
        {"first question", request("[[1, 0.5], [2, 1.5], [3, 1], [4, 3], [5, 2], [6, 3.5]]"), R"(SOLVED [["w",[0.914285714286,0.0],""],["b",0.366666666667,""],["n_nonzero",1,""]])"},
        // X alone scaled: the penalty vanishes beside the fit (least squares), or outweighs it (all zero).
        {"times 1e300", request("[[1e300, 0.5e300], [2e300, 1.5e300], [3e300, 1e300], [4e300, 3e300], [5e300, 2e300], [6e300, 3.5e300]]"),
         R"(SOLVED [["w",[8.87827225131e-301,1.14921465969e-301],""],["b",0.239005235602,""],["n_nonzero",2,""]])"},
        {"times 1e-300", request("[[1e-300, 0.5e-300], [2e-300, 1.5e-300], [3e-300, 1e-300], [4e-300, 3e-300], [5e-300, 2e-300], [6e-300, 3.5e-300]]"),
         R"(SOLVED [["w",[0.0,0.0],""],["b",3.56666666667,""],["n_nonzero",0,""]])"},
        {"a constant column of 5e-300", request("[[1, 5e-300], [2, 5e-300], [3, 5e-300], [4, 5e-300], [5, 5e-300], [6, 5e-300]]"),
         prefix + "a feature is constant."},
        // Its square leaves the floats; the column's others keep the fit ordinary (exact fractions
        // on the active set sklearn finds).
        {"one entry at 1e-300", request("[[1, 1e-300], [2, 1.5], [3, 1], [4, 3], [5, 2], [6, 3.5]]"),
         R"(SOLVED [["w",[0.909367681499,0.00819672131148],""],["b",0.368852459016,""],["n_nonzero",2,""]])"},
        {"one entry at 2e-221 in one column", R"({"key":"ml_lasso_regression","inputs":{"X":[[2e-221], [10.0], [5.7438]],"y":[9.999999999999999e-06, 9.665075, 9.665075],"alpha":0.01}})",
         R"(SOLVED [["w",[1.00640855036],""],["b",1.16182168827,""],["n_nonzero",1,""]])"},
        // alpha 2 over X near 1e-229 and y near 1e-161 passes the floats once scaled with them: it
        // outweighs every correlation, so w is 0 and b the mean of y. It was refused as X out of range.
        {"alpha far above a tiny X and y", R"({"key":"ml_lasso_regression","inputs":{"X":[[0], [0], [1e-229]],"y":[1e-186, 0, 6e-161],"alpha":2}})",
         R"(SOLVED [["w",[0.0],""],["b",2e-161,""],["n_nonzero",0,""]])"},
        {"a column of 1e-300 beside one of 1", request("[[1, 1e-300], [2, 2e-300], [3, 1e-300], [4, 3e-300], [5, 2e-300], [6, 4e-300]]"),
         prefix + "X is outside the range this computation handles."},
    });
}

}  // namespace
}  // namespace dsml
