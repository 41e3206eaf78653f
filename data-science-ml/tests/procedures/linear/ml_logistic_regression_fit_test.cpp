#include "procedures/linear.h"

#include <limits>

#include "procedures/linear/linear_cases.h"

namespace dsml {
namespace {

using namespace test;

const char* const kSingular = "the linear system is singular (the columns are linearly dependent)";

TEST(LogisticRegressionFit, NewtonFits) {
    const double inf = std::numeric_limits<double>::infinity();
    expect_cases({
        {"worked example",
         [] { return ml_logistic_regression_fit(Fm({{0.5}, {1}, {1.5}, {2}, {2.5}, {3}, {3.5}, {4}}), Fl({0, 0, 1, 0, 1, 0, 1, 1}), F(1)); },
         "dict {'w': [0.73877634783], 'b': -1.66224678262, 'objective': 4.65311431474, 'train_accuracy': 0.75}"},
        {"two features, C 0.5",
         [] {
             return ml_logistic_regression_fit(Fm({{1, 2}, {2, 1}, {3, 3}, {4, 5}, {5, 4}, {6, 6}, {1, 4}, {5, 1}}),
                                               Fl({0, 0, 1, 1, 1, 1, 0, 1}), F(0.5));
         },
         "dict {'w': [0.893826419271, 0.274742800239], 'b': -2.98571624633, 'objective': 1.28269804032, 'train_accuracy': 1.0}"},
        {"stops at t = 3, the earliest", [] { return ml_logistic_regression_fit(Fm({{0}, {1}}), Fl({0, 1}), F(1)); },
         "dict {'w': [0.444646942557], 'b': -0.222323471278, 'objective': 1.27515790766, 'train_accuracy': 1.0}"},
        {"a zero gradient still takes four steps; z = 0 is class 0",
         [] { return ml_logistic_regression_fit(Fm({{0}, {0}, {0}, {0}}), Fl({0, 1, 0, 1}), F(1)); },
         "dict {'w': [0.0], 'b': 0.0, 'objective': 2.77258872224, 'train_accuracy': 0.5}"},
        {"separable data, C 1", [] { return ml_logistic_regression_fit(Fm({{1}, {2}, {3}, {4}}), Fl({0, 0, 1, 1}), F(1)); },
         "dict {'w': [0.958285949849], 'b': -2.39571487462, 'objective': 1.84940846417, 'train_accuracy': 1.0}"},
        {"one row", [] { return ml_logistic_regression_fit(Fm({{1}}), Fl({0}), F(1)); }, value_error_text("X needs at least 2 rows")},
        {"one label too many, and labels bad too", [] { return ml_logistic_regression_fit(Fm({{1}, {2}}), Fl({2, 2, 2}), F(1)); },
         value_error_text("y needs one label per row of X")},
        {"C 0", [] { return ml_logistic_regression_fit(Fm({{1}, {2}}), Fl({0, 1}), F(0)); },
         value_error_text("C (inverse regularisation strength) must be positive")},
        {"C -1", [] { return ml_logistic_regression_fit(Fm({{1}, {2}}), Fl({0, 1}), F(-1)); },
         value_error_text("C (inverse regularisation strength) must be positive")},
        {"infinite C", [inf] { return ml_logistic_regression_fit(Fm({{1}, {2}}), Fl({0, 1}), F(inf)); },
         value_error_text("C must be a finite number")},
    });
}

// Both classes, 0 and 1, must be present.
TEST(LogisticRegressionFit, Labels) {
    expect_cases({
        {"a label written -0 counts as 0", [] { return ml_logistic_regression_fit(Fm({{0}, {1}}), Fl({-0.0, 1}), F(1)); },
         "dict {'w': [0.444646942557], 'b': -0.222323471278, 'objective': 1.27515790766, 'train_accuracy': 1.0}"},
        {"only one class", [] { return ml_logistic_regression_fit(Fm({{1}, {2}}), Fl({1, 1}), F(1)); },
         value_error_text("labels must be 0 and 1, both present")},
        {"a label 2", [] { return ml_logistic_regression_fit(Fm({{1}, {2}, {3}}), Fl({0, 1, 2}), F(1)); },
         value_error_text("labels must be 0 and 1, both present")},
        {"a label 0.5", [] { return ml_logistic_regression_fit(Fm({{1}, {2}, {3}}), Fl({0, 1, 0.5}), F(1)); },
         value_error_text("labels must be 0 and 1, both present")},
        {"bad labels before a bad C", [] { return ml_logistic_regression_fit(Fm({{1}, {2}}), Fl({1, 1}), F(-1)); },
         value_error_text("labels must be 0 and 1, both present")},
    });
}

// The method's own documented failures: outcomes of the rule, not faults.
TEST(LogisticRegressionFit, MethodFailures) {
    expect_cases({
        {"separable data with C 1e6 stalls at rounding noise",
         [] { return ml_logistic_regression_fit(Fm({{1}, {2}, {3}, {4}}), Fl({0, 0, 1, 1}), F(1e6)); },
         value_error_text("Newton's method did not converge")},
        {"features around 1e6", [] { return ml_logistic_regression_fit(Fm({{1e6}, {2e6}, {3e6}, {4e6}}), Fl({0, 1, 0, 1}), F(1)); },
         value_error_text(kSingular)},
        {"C 1e-300: the intercept's curvature leaves the floats, the columns are independent",
         [] { return ml_logistic_regression_fit(Fm({{0.5}, {1}, {1.5}, {2}, {2.5}, {3}, {3.5}, {4}}), Fl({0, 0, 1, 0, 1, 0, 1, 1}), F(1e-300)); },
         value_error_text("C is outside the range this computation handles")},
    });
}

// A singular Newton system names its true cause: separable classes at a huge C, or an X or C
// beyond the range of the floats; columns that truly collapse keep the old message.
TEST(LogisticRegressionFit, SingularSystemsThroughTheEngine) {
    auto request = [](const std::string& X, const std::string& y, const std::string& C) {
        return R"({"key":"ml_logistic_regression_fit","inputs":{"X":)" + X + R"(,"y":)" + y + R"(,"C":)" + C + "}}";
    };
    const std::string worked_y = "[0, 0, 1, 0, 1, 0, 1, 1]";
    const std::string separable =
        "INVALID_INPUT Logistic regression fit (L2, stated C): Newton's method cannot reach the optimum in floating point "
        "at this C because the classes are separable; use a smaller C.";
    const std::string prefix = "INVALID_INPUT Logistic regression fit (L2, stated C): ";
    expect_replies({
        {"worked example", request("[[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]]", worked_y, "1"),
         R"(SOLVED [["w",[0.73877634783],""],["b",-1.66224678262,""],["objective",4.65311431474,""],["train_accuracy",0.75,""]])"},
        {"separable, C 1e300", request("[[1], [2], [3], [4]]", "[0, 0, 1, 1]", "1e300"), separable},
        {"separable in two features, C 1e300", request("[[1, 2], [2, 1], [3, 3], [4, 5], [5, 4], [6, 6], [1, 4], [5, 1]]", "[0, 0, 1, 1, 1, 1, 0, 1]", "1e300"), separable},
        {"worked example, C 1e-300", request("[[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]]", worked_y, "1e-300"), prefix + "C is outside the range this computation handles."},
        {"X times 1e300", request("[[0.5e300], [1e300], [1.5e300], [2e300], [2.5e300], [3e300], [3.5e300], [4e300]]", worked_y, "1"), prefix + "X is outside the range this computation handles."},
        // b = logit(1/2) = 0 and w = C sum (y - 1/2) x = 2.5e-300; every logit rounds to 0.
        {"X times 1e-300", request("[[0.5e-300], [1e-300], [1.5e-300], [2e-300], [2.5e-300], [3e-300], [3.5e-300], [4e-300]]", worked_y, "1"),
         R"(SOLVED [["w",[2.5e-300],""],["b",0.0,""],["objective",5.54517744448,""],["train_accuracy",0.5,""]])"},
        {"features around 1e6", request("[[1e6], [2e6], [3e6], [4e6]]", "[0, 1, 0, 1]", "1"), prefix + "the linear system is singular (the columns are linearly dependent)."},
    });
}

struct FitReference {
    Rows X;
    std::vector<double> y;
    double C;
    std::vector<double> w;
    double b, objective;
};

// LogisticRegression(solver="newton-cholesky", tol=1e-12) and its objective in NumPy
// (reference_values.py): the library stops at its own tolerance, so within 1e-8.
const FitReference kFit[] = {
    {{{-0.8}, {-0.5}, {-2.1}, {-0.4}, {1.5}, {-1.7}, {-1.4}, {-1.6}, {0.3}}, {0.0, 1.0, 1.0, 0.0, 1.0, 1.0, 1.0, 0.0, 1.0}, 2.0, {0.21100632516913154}, 0.8590520429709334, 11.339113760107795},
    {{{-1.5, -0.0}, {0.6, -1.4}, {0.4, -1.9}, {2.9, -2.2}, {-0.7, 2.4}, {1.6, 0.7}, {-2.3, -0.8}, {-1.9, -2.2}}, {0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0}, 2.0, {-0.1918502051644195, -1.1024115524507416}, -0.963649375080932, 7.471773755536487},
    {{{3.0, 0.7}, {-0.1, -2.2}, {1.4, -1.0}, {2.5, -2.2}, {0.5, 1.6}, {0.7, 2.7}, {2.9, 1.2}, {-2.6, 2.6}}, {0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.5, {-0.2893636657497942, -0.6434947967189395}, -0.813741498343896, 1.5649207025101954},
    {{{0.7, 2.3}, {-2.1, 2.7}, {-1.0, -1.5}, {0.8, -0.2}, {2.8, 0.2}, {-0.6, -0.7}, {-1.4, 2.7}, {0.6, -0.5}}, {0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0}, 2.0, {-0.7946152041404951, -0.17680570480232793}, 0.6930354493377336, 8.389863583511639},
    {{{0.6, 1.7, 1.6}, {0.6, -1.9, 2.2}, {0.0, 1.9, -2.5}, {0.9, 0.5, 2.0}, {1.4, 1.9, 0.3}, {2.6, 1.2, -2.0}, {2.8, -1.3, -1.7}, {-1.2, 1.8, 0.7}, {0.3, -1.5, 0.2}}, {0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}, 1.0, {-0.9065834692553241, -0.011774205861898012, 0.15459711283946895}, 0.4597454921431736, 4.710162525774229},
};

TEST(LogisticRegressionFit, AgreesWithTheReference) {
    for (const FitReference& r : kFit) {
        const qn::PyResult got = ml_logistic_regression_fit(float_rows(r.X), float_list(r.y), F(r.C));
        expect_near_all(output_numbers(got, "w"), r.w, 1e-8, "w");
        expect_near_all(output_numbers(got, "b"), {r.b}, 1e-8, "b");
        expect_near_all(output_numbers(got, "objective"), {r.objective}, 1e-8, "objective");
    }
}

// (d + 1)^2 Hessian entries over n samples in each of up to 200 steps: X is bounded at 10 columns.
TEST(LogisticRegressionFit, ColumnLimit) {
    std::string y = "[";
    for (int i = 0; i < 60; ++i) y += std::to_string(i % 2) + (i < 59 ? "," : "]");
    const struct {
        const char* what;
        std::size_t cols;
        std::string reply_start;
    } cases[] = {
        {"10 columns", 10, R"({"outcome":"SOLVED",)"},
        {"11 columns", 11, R"({"outcome":"INVALID_INPUT","message":"X: allows at most 10 columns, got 11.")"},
    };
    for (const auto& c : cases) {
        const std::string reply = compute_reply("ml_logistic_regression_fit", R"({"X":)" + json_matrix(60, c.cols) + R"(,"y":)" + y + R"(,"C":0.1})");
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.what << reply.substr(0, 200);
    }
}

}  // namespace
}  // namespace dsml
