/*
 * Runs small label lists through the classification kernels and compares the text of each result,
 * or of its error, with a pinned string, so that a change of type (2.0 for 2, a float for a
 * Fraction) fails as well as a change of value. Kappa is computed in two ways, by kappa_of and by
 * kappa_by_runtime, and the tests demand the same text and the same number of charged steps from
 * both. The step counter keeps running from call to call, so costs are measured as differences and
 * limits are set relative to its current value, then cleared again.
 */
#include "dsml/kernels/classification.h"

#include <gtest/gtest.h>

#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "kernels/kernel_results.h"

namespace dsml {
namespace {

using namespace test;

// Turns a Status into text, so that accepted and refused counts can stand in one table and be
// compared with the same string column.
std::string status_text(const qn::Status& s) { return s.ok() ? "ok" : qn::py_error_debug(s.error()); }

TEST(ClassUnion, DistinctLabelsSortedAscending) {
    struct Case {
        PyValue a, b;
        const char* want;
    } cases[] = {
        {Il({2, 0, 2}), Il({1, 0}), "list [0, 1, 2]"},
        {Il({-1, 3}), Il({0}), "list [-1, 0, 3]"},
        {Il({5, 5}), Il({5}), "list [5]"},
        {L({}), L({}), "list []"},
        // == decides: an int and an equal float or bool are one label, the first one seen kept
        {L({I(1), F(1.0)}), L({B(true), I(0)}), "list [0, 1]"},
        {L({F(2.0)}), Il({2}), "list [2.0]"},
        // labels that cannot be ordered are the sort's Type error
        {L({I(1)}), L({S("a")}), "Type(\"'<' not supported\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(result_text(class_union(c.a, c.b)), c.want) << repr(c.a) << repr(c.b);
}

TEST(ClassUnion, AcceptsAnyNumberOfLists) {
    // The span form takes the lists as one array. No lists at all give an empty union rather than
    // an error, while an element that is itself no list, such as the int 3 below, is a Type error.
    const PyValue three[] = {Il({3}), Il({1}), Il({2, 3})};
    EXPECT_EQ(result_text(class_union(three)), "list [1, 2, 3]");
    EXPECT_EQ(result_text(class_union(std::span<const PyValue>())), "list []");
    const PyValue not_iterable[] = {I(3)};
    EXPECT_EQ(result_text(class_union(not_iterable)), "Type(\"object is not iterable\")");
}

// The tuple holds the classes, then precision, recall, F1 and support, all in class order. In the
// first row class 2 is true at positions 2 and 3 and predicted at 1 and 2, with one hit, so
// precision, recall and F1 are 1/2 and the support is 2.
TEST(PerClassScores, TableOfExactRatios) {
    struct Case {
        PyValue t, p;
        const char* want;
    } cases[] = {
        // class 1 is never right: precision and recall 0, so F1 is Fraction(0), not an error
        {Il({0, 1, 2, 2}), Il({0, 2, 2, 1}),
         "tuple ([0, 1, 2], [Fraction(1, 1), Fraction(0, 1), Fraction(1, 2)], "
         "[Fraction(1, 1), Fraction(0, 1), Fraction(1, 2)], [Fraction(1, 1), Fraction(0, 1), Fraction(1, 2)], "
         "[1, 1, 2])"},
        // class 2 only predicted (support 0), class 0 never predicted (precision 0)
        {Il({0, 1, 1}), Il({1, 1, 2}),
         "tuple ([0, 1, 2], [Fraction(0, 1), Fraction(1, 2), Fraction(0, 1)], "
         "[Fraction(0, 1), Fraction(1, 2), Fraction(0, 1)], [Fraction(0, 1), Fraction(1, 2), Fraction(0, 1)], "
         "[1, 2, 0])"},
        // precision 2/3, recall 1/2: F1 = 2 * 1/3 / (7/6) = 4/7
        {Il({1, 1, 1, 1, 0, 0}), Il({1, 1, 0, 0, 1, 0}),
         "tuple ([0, 1], [Fraction(1, 3), Fraction(2, 3)], [Fraction(1, 2), Fraction(1, 2)], "
         "[Fraction(2, 5), Fraction(4, 7)], [2, 4])"},
        {L({}), L({}), "tuple ([], [], [], [], [])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_text(per_class_scores(c.t, c.p)), c.want) << repr(c.t) << repr(c.p);
}

// True positives come first and true negatives last. In the first row pairs 0 and 3 are (1, 1) and
// pair 4 is (0, 0); pairs 1 and 2 give one false positive and one false negative.
TEST(BinaryConfusionCounts, FourPassesInOrder) {
    struct Case {
        PyValue t, p;
        const char* want;
    } cases[] = {
        {Il({1, 0, 1, 1, 0}), Il({1, 1, 0, 1, 0}), "tuple (2, 1, 1, 1)"},
        {Il({0, 0}), Il({0, 0}), "tuple (0, 0, 0, 2)"},
        {L({}), L({}), "tuple (0, 0, 0, 0)"},
        // a label that is neither 0 nor 1 counts nowhere
        {Il({2, 1}), Il({1, 3}), "tuple (0, 0, 0, 0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_text(binary_confusion_counts(c.t, c.p)), c.want) << repr(c.t) << repr(c.p);
}

// The counts are tested in the order TP, FP, FN, TN and the first bad one is named, so -1 and -2
// together report TP. The type matters as well as the value: the float 3.0 is refused although it
// is whole, while a bool passes as an int.
TEST(CheckCounts, FirstInvalidCountInOrder) {
    struct Case {
        PyValue tp, fp, fn, tn;
        std::string want;
    } cases[] = {
        {I(3), I(0), I(2), I(-1), value_error_text("TN must be a whole number >= 0")},
        {I(-1), I(-2), I(0), I(0), value_error_text("TP must be a whole number >= 0")},
        {F(3.0), I(0), I(0), I(0), value_error_text("TP must be a whole number >= 0")},
        {I(0), S("1"), I(0), I(0), value_error_text("FP must be a whole number >= 0")},
        {I(0), I(0), qn::py_none(), I(0), value_error_text("FN must be a whole number >= 0")},
        {I(0), I(0), I(0), pow2(70, -1), value_error_text("TN must be a whole number >= 0")},
        {B(true), I(0), I(0), I(0), "ok"},
        {I(0), I(0), I(0), I(0), "ok"},
        {pow2(70), I(1), B(false), I(7), "ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_text(check_counts(c.tp, c.fp, c.fn, c.tn)), c.want)
            << repr(c.tp) << repr(c.fp) << repr(c.fn) << repr(c.tn);
}

// The weight depends on the distance between class positions: 0 or 1 for "none", |i - j| for
// "linear" and (i - j)^2 for any other text. The match is case-sensitive, so "LINEAR" at 3 and 0
// gives 9, not 3.
TEST(KappaWeight, ByOptionAndPositions) {
    struct Case {
        const char* weights;
        std::int64_t i, j;
        const char* want;
    } cases[] = {
        {"none", 0, 2, "int 1"},      {"linear", 0, 2, "int 2"},    {"quadratic", 0, 2, "int 4"},
        {"other", 0, 2, "int 4"},     {"none", 2, 0, "int 1"},      {"linear", 2, 0, "int 2"},
        {"quadratic", 2, 0, "int 4"}, {"none", 1, 1, "int 0"},      {"linear", 1, 1, "int 0"},
        {"quadratic", 1, 1, "int 0"}, {"LINEAR", 3, 0, "int 9"},
    };
    for (const auto& c : cases) {
        const PyValue w = kappa_weight_function(S(c.weights));
        const PyValue args[] = {I(c.i), I(c.j)};
        EXPECT_EQ(result_text(qn::py_call(w, args)), c.want) << c.weights << " " << c.i << " " << c.j;
    }
    // Only a str equal to "none" selects the 0/1 weights.
    EXPECT_EQ(result_text(kappa_weight(I(0), I(0), I(2))), "int 4");
}

// A fixed spread of labels among `classes` values from `low` on.
PyValue spread_labels(int n, int classes, std::int64_t low, std::uint64_t seed) {
    qn::ValueVec out;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^64, so a given seed yields the same list on each run.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 31 bits, so the cast is never negative and the remainder stays in 0 to
        // classes - 1. Labels therefore run from low to low + classes - 1.
        out.push_back(I(low + std::int64_t(seed >> 33) % classes));
    }
    return qn::new_list(std::move(out));
}

// Text and cost are kept together because the two ways of computing kappa must agree on both.
struct KappaRun {
    std::string text;
    std::uint64_t steps;
};

// Here `counted` picks kappa_of, otherwise kappa_by_runtime runs. The labels must be sortable,
// since the union is unwrapped without a test.
KappaRun kappa_run(bool counted, const PyValue& a, const PyValue& b, const char* weights) {
    const PyValue classes = class_union(a, b).value();
    // Read after the union is built, so that the steps cover the kappa computation and not the
    // preparation both ways share.
    const std::uint64_t start = qn::step_count();
    std::string text = result_text(counted ? kappa_of(a, b, classes, S(weights)) : kappa_by_runtime(a, b, classes, S(weights)));
    return {std::move(text), qn::step_count() - start};
}

TEST(Kappa, CountsMatchTheRuntimeOperations) {
    struct Case {
        const char* what;
        PyValue a, b;
    } cases[] = {
        {"worked example", Il({0, 1, 2, 2, 1, 0, 2, 1}), Il({0, 2, 2, 2, 1, 0, 1, 1})},
        {"complete disagreement", Il({0, 0, 1, 1}), Il({1, 1, 0, 0})},
        {"one class each", Il({0, 0, 0}), Il({1, 1, 1})},
        // a class only one rater uses, and labels far apart
        {"classes of one rater", Il({-(std::int64_t(1) << 52), 7, 7, 3}), Il({3, 3, 9, 4503599627370495})},
        {"many classes, few items", spread_labels(60, 90, -40, 3), spread_labels(60, 90, -40, 8)},
        {"few classes, many items", spread_labels(500, 4, 0, 5), spread_labels(500, 4, 0, 17)},
        {"every item its own class", spread_labels(200, 1000000, 0, 1), spread_labels(200, 1000000, 0, 2)},
    };
    for (const auto& c : cases) {
        // "other" is no known option and takes the squared weights, so the fallback is compared
        // too.
        for (const char* weights : {"none", "linear", "quadratic", "other"}) {
            const KappaRun fast = kappa_run(true, c.a, c.b, weights);
            const KappaRun general = kappa_run(false, c.a, c.b, weights);
            EXPECT_EQ(fast.text, general.text) << c.what << ", " << weights;
            EXPECT_EQ(fast.steps, general.steps) << c.what << ", " << weights;
        }
    }
    // the pinned values, so that both agreeing cannot hide a shared fault: 13/21, 19/27, 31/39
    EXPECT_EQ(kappa_run(true, cases[0].a, cases[0].b, "none").text, "Fraction Fraction(13, 21)");
    // Both raters use the classes 2, 3 and 3 times. The two disagreements are one position apart,
    // 2/8 = 16/64 observed, against (12 + 24 + 18)/64 = 54/64 expected by chance, so kappa is 1 -
    // 16/54 = 19/27.
    EXPECT_EQ(kappa_run(true, cases[0].a, cases[0].b, "linear").text, "Fraction Fraction(19, 27)");
    // Squaring changes just the term for distance 2, from 24 to 48: 1 - 16/78 = 31/39.
    EXPECT_EQ(kappa_run(true, cases[0].a, cases[0].b, "quadratic").text, "Fraction Fraction(31, 39)");
}

// Labels that are not all plain ints (a bool equal to a class) take the runtime's way.
TEST(Kappa, LabelsOffThePlainIntsTakeTheRuntimePath) {
    const PyValue a = L({B(true), I(0), I(2)}), b = Il({1, 1, 0});
    const KappaRun fast = kappa_run(true, a, b, "linear");
    EXPECT_EQ(fast.text, kappa_run(false, a, b, "linear").text);
    // True takes the position of class 1. The observed distances 0, 1 and 2 average 1, the
    // expected one is 7/9, and 1 - 9/7 = -2/7.
    EXPECT_EQ(fast.text, "Fraction Fraction(-2, 7)");
}

// A budget that runs out inside the sums stops both ways at the same step.
TEST(Kappa, StepLimitInsideTheSums) {
    const PyValue a = spread_labels(40, 12, 0, 4), b = spread_labels(40, 12, 0, 9);
    // Computed before a limit is set, so the allowance is spent on kappa alone.
    const PyValue classes = class_union(a, b).value();
    for (const std::uint64_t allowed : {std::uint64_t(5), std::uint64_t(300), std::uint64_t(1000)}) {
        for (const bool counted : {true, false}) {
            const std::uint64_t start = qn::step_count();
            // The limit is an absolute value of the counter, hence the start added to the
            // allowance.
            qn::set_step_limit(start + allowed);
            const std::string text =
                result_text(counted ? kappa_of(a, b, classes, S("linear")) : kappa_by_runtime(a, b, classes, S("linear")));
            // Both the text and this difference are taken before the limit is cleared for the next
            // run.
            const std::uint64_t taken = qn::step_count() - start;
            qn::clear_step_limit();
            qn::clear_step_limit_hit();
            EXPECT_EQ(text, "Unsupported(\"work limit\")") << counted << " " << allowed;
            // The step that crosses the limit is itself counted, which gives one more than
            // allowed.
            EXPECT_EQ(taken, allowed + 1) << counted << " " << allowed;
        }
    }
}

TEST(Kernels, RunOutOfSteps) {
    // Counting is charged: a budget too small for the counts fails with "work limit".
    const PyValue t = Il({1, 0, 1, 1, 0, 1, 0, 1});
    // One allowance of 3 steps covers both calls: the first uses it up on eight labels, so the
    // second starts with nothing left and must fail as well.
    qn::set_step_limit(qn::step_count() + 3);
    const std::string counts = result_text(binary_confusion_counts(t, t));
    const std::string scores = result_text(per_class_scores(t, t));
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    EXPECT_EQ(counts, "Unsupported(\"work limit\")");
    EXPECT_EQ(scores, "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace dsml
