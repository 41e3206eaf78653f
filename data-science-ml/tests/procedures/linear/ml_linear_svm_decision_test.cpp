/*
 * Checks the linear SVM decision procedure, which takes weights w, an offset b and sample rows X,
 * and answers w·x + b for each row, its class by sign, the margin width 2/|w| and each row's
 * distance |w·x + b|/|w|. One test compares the whole result text, or the refusal message, for
 * hand-picked inputs at the edges of the float range and of the input rules. The other feeds a
 * table of reference rows through the same call and compares the outputs number by number.
 */
#include "procedures/linear.h"

#include <limits>

#include "procedures/linear/linear_cases.h"

namespace dsml {
namespace {

using namespace test;

// The worked example by hand: w = (2, -1) and b = -1 give the row (1, 0) the decision 2 - 1 = 1
// and the row (0, 1) the decision -1 - 1 = -2, so class -1. With |w| = sqrt(5) the margin is
// 2/2.236 = 0.894427191 and the first distance 1/2.236 = 0.4472135955.
TEST(LinearSvmDecision, ExactDecisionsFloatMargin) {
    const double inf = std::numeric_limits<double>::infinity();
    // Expected values are full texts, so key order, the 12-digit rounding and the wording of
    // messages all count. Inputs with two faults pin which check answers first: zero weights of
    // the wrong length report the length, and an infinite b is reported ahead of a ragged X.
    expect_cases({
        {"worked example", [] { return ml_linear_svm_decision(Fl({2, -1}), F(-1), Fm({{1, 0}, {0, 1}, {2, 2}})); },
         "dict {'decision': [1.0, -2.0, 1.0], 'classes': [1, -1, 1], 'margin_width': 0.894427191, "
         "'distances': [0.4472135955, 0.894427191, 0.4472135955]}"},
        {"a sample of zeros has the decision b",
         [] { return ml_linear_svm_decision(Fl({0.5, 0.5, 1}), F(0.25), Fm({{1, 1, -1}, {0, 0, 0}})); },
         "dict {'decision': [0.25, 0.25], 'classes': [1, 1], 'margin_width': 1.63299316186, "
         "'distances': [0.204124145232, 0.204124145232]}"},
        {"on the hyperplane: class -1, distance 0",
         [] { return ml_linear_svm_decision(Fl({1, 1}), F(-1), Fm({{0.5, 0.5}, {1, 0}})); },
         "dict {'decision': [0.0, 0.0], 'classes': [-1, -1], 'margin_width': 1.41421356237, 'distances': [0.0, 0.0]}"},
        // Floats would give 5.55e-17; the binary values of 0.1, 0.2 and -0.3 give 2.78e-17.
        {"exact over the binary values", [] { return ml_linear_svm_decision(Fl({0.1, 0.2}), F(-0.3), Fm({{1, 1}})); },
         "dict {'decision': [2.77555756156e-17], 'classes': [1], 'margin_width': 8.94427191, "
         "'distances': [1.24126707662e-16]}"},
        // Its distance, 1e-400, has no float: refused rather than shown as 0.0.
        {"a positive decision below the floats",
         [] { return ml_linear_svm_decision(Fl({1e-100, 1}), F(0), Fm({{1e-300, 0}})); },
         "dict {'decision': [5e-324], 'classes': [1], 'margin_width': 2.0, 'distances': [5e-324]}"},
        {"zero weights", [] { return ml_linear_svm_decision(Fl({0, 0}), F(0), Fm({{1, 1}})); },
         value_error_text("w must not be the zero vector")},
        // The norm is taken on w scaled near 1: squares that underflow or overflow change nothing.
        {"a weight whose square underflows", [] { return ml_linear_svm_decision(Fl({1e-200}), F(0), Fm({{1}})); },
         "dict {'decision': [1e-200], 'classes': [1], 'margin_width': 2e+200, 'distances': [1.0]}"},
        {"weights whose squares are subnormal", [] { return ml_linear_svm_decision(Fl({3e-160, 1e-160}), F(0), Fm({{1, 2}})); },
         "dict {'decision': [5e-160], 'classes': [1], 'margin_width': 6.32455532034e+159, 'distances': [1.58113883008]}"},
        {"weights whose squares overflow", [] { return ml_linear_svm_decision(Fl({3e160, 1e160}), F(0), Fm({{1, 2}})); },
         "dict {'decision': [5e+160], 'classes': [1], 'margin_width': 6.32455532034e-161, 'distances': [1.58113883008]}"},
        {"a margin past the floats", [] { return ml_linear_svm_decision(Fl({1e-308}), F(0), Fm({{1}})); },
         value_error_text("w is outside the range this computation handles")},
        {"zero weights of the wrong length", [] { return ml_linear_svm_decision(Fl({0, 0}), F(0), Fm({{1, 2, 3}})); },
         value_error_text("w needs one weight per column of X")},
        {"no rows", [] { return ml_linear_svm_decision(Fl({1}), F(0), L({})); }, value_error_text("X needs at least 1 row")},
        {"infinite b before a ragged X", [inf] { return ml_linear_svm_decision(Fl({1}), F(inf), L({Fl({1}), Fl({1, 2})})); },
         value_error_text("b must be a finite number")},
        {"no weights", [] { return ml_linear_svm_decision(Fl({}), F(0), Fm({{1}})); }, value_error_text("w needs at least 1 value")},
    });
}

struct SvmReference {
    // One weight per column of X; a different length would be refused instead of answered.
    std::vector<double> w;
    double b;
    Rows X;
    // One entry per row of X, in row order. The classes are 1 or -1, held as doubles so that they
    // compare directly with the numbers read from the result.
    std::vector<double> decision, classes;
    double margin_width;
    // Unsigned, unlike the decisions: with w = -1.65 the decision -5.2 lies at 5.2/1.65 =
    // 3.15151515152.
    std::vector<double> distances;
};

// Decisions in fractions, the margin and distances in NumPy floats (reference_values.py).
const SvmReference kSvm[] = {
    {{-0.29, -0.61}, -0.98, {{1.5, -2.2}}, {-0.073}, {-1}, 2.96109509702, {0.108079971041}},
    {{-1.51, 0.99}, -0.08, {{-2.3, 0.5}, {-2.5, -0.9}, {-1.3, 1.6}, {0.6, -1.7}}, {3.888, 2.804, 3.467, -2.669}, {1, 1, 1, -1}, 1.10766357435, {2.15329798854, 1.55294433124, 1.92013480614, 1.47817703998}},
    {{0.84, 0.53}, -0.22, {{-0.5, -2.6}, {0.1, 0.4}, {-2.6, 1.2}}, {-2.018, 0.076, -1.768}, {-1, 1, -1}, 2.01363824362, {2.03176098781, 0.0765182532576, 1.78005620736}},
    {{-1.65}, -0.25, {{3.0}, {-2.5}, {-0.9}, {-1.1}}, {-5.2, 3.875, 1.235, 1.565}, {-1, 1, 1, 1}, 1.21212121212, {3.15151515152, 2.34848484848, 0.748484848485, 0.948484848485}},
    {{1.79, -0.89}, -0.61, {{-0.4, -2.6}, {-0.2, -1.9}}, {0.988, 0.723}, {1, 1}, 1.00047533871, {0.494234817321, 0.361671834942}},
};

TEST(LinearSvmDecision, AgreesWithTheReference) {
    for (const SvmReference& r : kSvm) {
        const qn::PyResult got = ml_linear_svm_decision(float_list(r.w), F(r.b), float_rows(r.X));
        // Plain equality works because the answer is rounded to 12 digits, which brings a decision
        // such as -0.435 + 1.342 - 0.98 back to the double nearest -0.073. It also fails on a
        // wrong number of rows.
        EXPECT_EQ(output_numbers(got, "decision"), r.decision);
        EXPECT_EQ(output_numbers(got, "classes"), r.classes);
        // The norm takes a square root, so the margin and the distances get a tolerance where the
        // decisions get none.
        expect_near_all(output_numbers(got, "margin_width"), {r.margin_width}, 1e-10, "margin_width");
        expect_near_all(output_numbers(got, "distances"), r.distances, 1e-10, "distances");
    }
}

}  // namespace
}  // namespace dsml
