#include "procedures/linear.h"

#include <cmath>
#include <limits>

#include "procedures/linear/linear_cases.h"
#include "procedures/linear/logistic_fit_refine.h"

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
        // Columns 2^69 apart: independent, each scaled by its own power of two (mpmath Newton).
        {"columns of far-apart sizes",
         [] {
             return ml_logistic_regression_fit(Fm({{1e20, 1}, {2e20, 0}, {3e20, 1}, {4e20, 0}, {5e20, 1}, {6e20, 1}}),
                                               Fl({0, 0, 1, 0, 1, 1}), F(1));
         },
         "dict {'w': [1.19784352605e-20, 0.660036788343], 'b': -4.56162620975, 'objective': 2.21837942934, "
         "'train_accuracy': 0.666666666667}"},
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

// Full Newton steps never settle on separable classes at a huge C: said so, not merely that
// the method did not converge.
TEST(LogisticRegressionFit, MethodFailures) {
    expect_cases({
        {"separable data with C 1e300",
         [] { return ml_logistic_regression_fit(Fm({{1}, {2}, {3}, {4}}), Fl({0, 0, 1, 1}), F(1e300)); },
         value_error_text("Newton's method cannot reach the optimum in floating point at this C because the classes "
                          "are separable; use a smaller C")},
    });
}

// A singular Newton system names its true cause: separable classes at a huge C, or columns that
// truly collapse. Far-off scales of X or C are no cause: the fit is answered, or refused as out
// of range when an output has no normal float.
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
        {"worked example, C 1e-300", request("[[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]]", worked_y, "1e-300"),
         R"(SOLVED [["w",[2.5e-300],""],["b",-5.625e-300,""],["objective",5.54517744448e-300,""],["train_accuracy",0.75,""]])"},
        // C |X|^2 has no float: the penalty is below every float, the fit the unpenalised one.
        {"X times 1e300", request("[[0.5e300], [1e300], [1.5e300], [2e300], [2.5e300], [3e300], [3.5e300], [4e300]]", worked_y, "1"),
         R"(SOLVED [["w",[1.1881687204e-300],""],["b",-2.67337962089,""],["objective",4.22479053744,""],["train_accuracy",0.75,""]])"},
        // w and b, about 2.5 C and -5.6 C, have no normal float.
        {"worked example, C 1e-320", request("[[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]]", worked_y, "1e-320"),
         prefix + "C is outside the range this computation handles."},
        // C |X|^2 below the floats: the weight, about C X, still has its float, and the intercept,
        // -5.625e-600 (mpmath Newton at 120 digits), is shown as 0 beside it with its note.
        {"X times 1e-300", request("[[0.5e-300], [1e-300], [1.5e-300], [2e-300], [2.5e-300], [3e-300], [3.5e-300], [4e-300]]", worked_y, "1"),
         R"(SOLVED [["w",[2.5e-300],""],["b",0.0,""],["objective",5.54517744448,""],["train_accuracy",0.75,""]])"},
        {"X near 1e-290, C 0.01", request("[[3e-290], [-1e-290], [2e-290], [5e-291], [-4e-290], [1e-290]]", "[1, 0, 1, 1, 0, 0]", "0.01"),
         R"(SOLVED [["w",[4.75e-292],""],["b",0.0,""],["objective",0.0415888308336,""],["train_accuracy",0.833333333333,""]])"},
        {"a column near 1e-200 beside one near 1", request("[[1e-200, 1], [2e-200, -1], [-1e-200, 0.5], [3e-200, 2], [5e-250, 1.5]]", "[1, 0, 0, 1, 0]", "1"),
         R"(SOLVED [["w",[1.85658761872e-200,0.66042308616],""],["b",-0.992103968813,""],["objective",2.91665330239,""],["train_accuracy",0.8,""]])"},
        {"features around 1e6", request("[[1e6], [2e6], [3e6], [4e6]]", "[0, 1, 0, 1]", "1"),
         R"(SOLVED [["w",[9.08184262559e-07],""],["b",-2.2704606564,""],["objective",2.34748653512,""],["train_accuracy",0.5,""]])"},
        // C 4^e passes the largest float: each row's shares are taken from C (once the system was
        // infinite and called singular). The first weight, about 4.6e-309, is a list entry beside
        // a normal one (mpmath Newton at 80 digits).
        {"a column near the largest float",
         request("[[1.5e308, 0.3], [-1.2e308, -0.5], [0.7e308, 1.1], [1.5e308, -0.2], [-1.2e308, 0.9], [0.7e308, -1.0]]",
                 "[1, 0, 0, 1, 1, 0]", "1"),
         R"(SOLVED [["w",[0.0,0.418102210469],""],["b",-0.200762336452,""],["objective",3.83420391929,""],["train_accuracy",0.666666666667,""]])"},
        // A constant or nearly constant column makes the system ill-conditioned: the float steps
        // stall at a floor of rounding above 1e-15, which once read as no convergence. w = 0 and
        // b = ln(2/3) exactly; the near-constant fit by mpmath Newton at 200 digits.
        {"a constant column at C 5", request("[[-3], [-3], [-3], [-3], [-3]]", "[0, 0, 1, 1, 0]", "5"),
         R"(SOLVED [["w",[0.0],""],["b",-0.405465108108,""],["objective",16.8252916752,""],["train_accuracy",0.6,""]])"},
        {"a nearly constant column", request("[[-3.0], [-2.99999994], [-2.99999994], [-2.99999994], [-2.99999994]]", "[1, 0, 1, 0, 0]", "4.99999999999951"),
         R"(SOLVED [["w",[-1.80000000238e-07],""],["b",-0.405465648108,""],["objective",16.8252916752,""],["train_accuracy",0.6,""]])"},
        // One column from 1e-30 to 1e100 has no float Newton system that tells it from 0 beside
        // the intercept; it is independent of it, so the refusal names the scale, not dependence.
        {"one column spanning 1e-30 to 1e100", request("[[-1.1762e100], [9.580011e30], [-4.73484e-30], [2.6], [-1.9418]]", "[0, 0, 0, 1, 1]", "4.443e12"),
         prefix + "X is outside the range this computation handles."},
        {"equal columns at C 1e300", request("[[1, 1], [2, 2], [3, 3], [4, 4]]", "[0, 1, 0, 1]", "1e300"),
         prefix + kSingular + "."},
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

struct PreciseFit {
    const char* what;
    Rows X;
    std::vector<double> y;
    double C;
    std::vector<double> w;
    double b, objective, accuracy;
};

const Rows kWorkedX = {{0.5}, {1}, {1.5}, {2}, {2.5}, {3}, {3.5}, {4}};
const std::vector<double> kWorkedY = {0, 0, 1, 0, 1, 0, 1, 1};
const Rows kTwoFeatures = {{1, 2}, {2, 1}, {3, 3}, {4, 5}, {5, 4}, {6, 6}, {1, 4}, {5, 1}};

// Newton's method on the same objective in 60-digit arithmetic (mpmath). A small C leaves the
// logits near 0, where the intercept's gradient lives in digits a sigmoid near 1/2 rounds away,
// and its curvature C sum s beside the weights' 1; a large C runs to the unpenalised fit.
const PreciseFit kPrecise[] = {
    {"C 1", kWorkedX, kWorkedY, 1, {0.73877634782997286}, -1.6622467826174389, 4.6531143147371014, 0.75},
    {"C 1e-4", kWorkedX, kWorkedY, 1e-4, {0.00024993439222283129}, -0.0005623523825013704, 0.00055448650264892844, 0.75},
    {"C 1e-9", kWorkedX, kWorkedY, 1e-9, {2.4999999934375e-9}, -5.624999985234375e-9, 5.5451774413545625e-9, 0.75},
    {"C 1e-10", kWorkedX, kWorkedY, 1e-10, {2.49999999934375e-10}, -5.6249999985234375e-10, 5.5451774441670625e-10, 0.75},
    {"C 1e-12", kWorkedX, kWorkedY, 1e-12, {2.4999999999934375e-12}, -5.6249999999852344e-12, 5.5451774444764375e-12, 0.75},
    {"C 1e-13", kWorkedX, kWorkedY, 1e-13, {2.4999999999993437e-13}, -5.6249999999985234e-13, 5.54517744447925e-13, 0.75},
    {"C 1e-200", kWorkedX, kWorkedY, 1e-200, {2.5e-200}, -5.625e-200, 5.5451774444795625e-200, 0.75},
    {"C 1e-300", kWorkedX, kWorkedY, 1e-300, {2.5e-300}, -5.625e-300, 5.5451774444795625e-300, 0.75},
    {"C the smallest normal float", kWorkedX, kWorkedY, 2.2250738585072014e-308, {5.5626846462680035e-308},
     -1.2516040454103008e-307, 1.2338429372495243e-307, 0.75},
    {"C 1e4", kWorkedX, kWorkedY, 1e4, {1.1880799352206208}, -2.6731798542463968, 42248.611194073093, 0.75},
    {"C 1e12", kWorkedX, kWorkedY, 1e12, {1.1881687203962681}, -2.6733796208916032, 4224790537437.2711, 0.75},
    {"C 1e300", kWorkedX, kWorkedY, 1e300, {1.188168720397156}, -2.6733796208936011, 4.2247905374365652e+300, 0.75},
    // Unequal classes: the intercept tends to log(3/5), not to 0, as C does.
    {"three 1s of eight, C 1e-13", kWorkedX, {0, 0, 1, 0, 1, 0, 1, 0}, 1e-13, {7.4999999999981543e-14},
     -0.51082562376615943, 5.2925059052638284e-13, 0.625},
    {"three 1s of eight, C 1e-300", kWorkedX, {0, 0, 1, 0, 1, 0, 1, 0}, 1e-300, {7.5e-301}, -0.51082562376599068,
     5.2925059052638565e-300, 0.625},
    {"two features, C 1e-13", kTwoFeatures, {0, 0, 1, 1, 1, 1, 0, 1}, 1e-13, {6.1249999999956249e-13, 2.7499999999970139e-13},
     0.51082562376302975, 5.2925059052616026e-13, 0.625},
    {"two features, C 1e-300", kTwoFeatures, {0, 0, 1, 1, 1, 1, 0, 1}, 1e-300, {6.125e-300, 2.75e-300}, 0.51082562376599068,
     5.2925059052638565e-300, 0.625},
    // Separable classes: the optimum is far out but finite; the steps once stalled at the
    // rounding of probabilities near 1.
    {"separable, C 1e6", {{1}, {2}, {3}, {4}}, {0, 0, 1, 1}, 1e6, {21.495308704549265}, -53.738271761373163,
     274.01522757622057, 1.0},
    // Features near 1e6 beside the intercept's column of 1s: once taken as linearly dependent.
    {"features around 1e6", {{1e6}, {2e6}, {3e6}, {4e6}}, {0, 1, 0, 1}, 1, {9.0818426255902557e-7}, -2.2704606563975639,
     2.3474865351217579, 0.5},
    // Newton's method in floats is right only against the largest weight: a small component kept
    // few digits, and one that symmetry makes 0 came out as +-1e-17 by the rounding mode.
    {"samples and their negations, labels swapped: the intercept is 0 exactly",
     {{5}, {-5}, {2}, {-2}, {1}, {-1}, {3}, {-3}}, {1, 0, 0, 1, 1, 0, 0, 1}, 1, {0.048951933578623969}, 0.0,
     5.520744412015437, 0.5},
    {"one sample moved by 1e-9: an intercept of 6e-12, every digit",
     {{5}, {-5}, {2}, {-2.000000001}, {1}, {-1}, {3}, {-3}}, {1, 0, 0, 1, 1, 0, 0, 1}, 1, {0.048951933551566364},
     6.1399524292703004e-12, 5.5207444120411102, 0.5},
    {"a column that mirrors itself, labels kept: its weight is 0 exactly",
     {{1, 2}, {1, -2}, {-1, 3}, {-1, -3}, {0.5, 1}, {0.5, -1}, {2, 0}, {-2, 0}}, {1, 1, 0, 0, 0, 0, 1, 0}, 2,
     {1.5857738477276073, 0.0}, -1.1967969970407828, 5.8982342845363071, 1.0},
    {"both columns mirrored together and neither alone: both weights 0",
     {{1, 2}, {-1, -2}, {2, 1}, {-2, -1}, {3, 0.5}, {-3, -0.5}}, {1, 1, 0, 0, 1, 1}, 1, {0.0, 0.0},
     0.69314718055994531, 3.8190850097688769, 2.0 / 3.0},
    {"a weight near 1e-200 beside one near 1", {{1e-200, 1}, {2e-200, -1}, {-1e-200, 0.5}, {3e-200, 2}}, {1, 0, 0, 1}, 1,
     {1.2173050185494227e-200, 0.86133145511737697}, -0.55849488469509444, 2.0435869106273009, 1.0},
};

TEST(LogisticRegressionFit, EveryDigitShownFromTinyToHugeC) {
    // Shown to 12 significant digits: within half a unit of the 12th of the true value.
    auto expect_digits = [](const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const double half_unit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(want[i]))) - 11);
            EXPECT_LE(std::fabs(got[i] - want[i]), half_unit * (1 + 1e-6)) << what << " [" << i << "]: " << got[i];
        }
    };
    for (const PreciseFit& r : kPrecise) {
        SCOPED_TRACE(r.what);
        const qn::PyResult got = ml_logistic_regression_fit(float_rows(r.X), float_list(r.y), F(r.C));
        ASSERT_TRUE(got.ok()) << result_text(got);
        expect_digits(output_numbers(got, "w"), r.w, "w");
        expect_digits(output_numbers(got, "b"), {r.b}, "b");
        expect_digits(output_numbers(got, "objective"), {r.objective}, "objective");
        expect_digits(output_numbers(got, "train_accuracy"), {r.accuracy}, "train_accuracy");
    }
}

// The components a sign symmetry of the samples holds at 0: the weights, then the intercept.
TEST(LogisticRegressionFit, ZerosBySymmetry) {
    const struct {
        const char* what;
        Rows X;
        std::vector<double> y;
        std::vector<bool> zero;
    } cases[] = {
        {"negated samples with labels swapped: the intercept", {{5}, {-5}, {2}, {-2}}, {1, 0, 0, 1}, {false, true}},
        {"one label not swapped: nothing", {{5}, {-5}, {2}, {-2}}, {1, 0, 1, 1}, {false, false}},
        {"a mirrored column: its weight", {{1, 2}, {1, -2}, {-1, 3}, {-1, -3}}, {1, 1, 0, 0}, {false, true, false}},
        {"two columns mirrored only together: both weights", {{1, 2}, {-1, -2}, {2, 1}, {-2, -1}}, {1, 1, 0, 0},
         {true, true, false}},
        {"a column of 0 and -0 mirrors itself", {{-0.0, 1}, {0.0, -1}}, {0, 1}, {true, false, true}},
        {"a repeated sample must be matched as often", {{1}, {1}, {-1}}, {1, 1, 0}, {false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(linear::zero_by_symmetry(c.X, c.y), c.zero) << c.what;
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
