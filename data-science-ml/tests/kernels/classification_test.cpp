#include "dsml/kernels/classification.h"

#include <gtest/gtest.h>

#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "kernels/kernel_results.h"

namespace dsml {
namespace {

using namespace test;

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
    const PyValue three[] = {Il({3}), Il({1}), Il({2, 3})};
    EXPECT_EQ(result_text(class_union(three)), "list [1, 2, 3]");
    EXPECT_EQ(result_text(class_union(std::span<const PyValue>())), "list []");
    const PyValue not_iterable[] = {I(3)};
    EXPECT_EQ(result_text(class_union(not_iterable)), "Type(\"object is not iterable\")");
}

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

TEST(Kernels, RunOutOfSteps) {
    // Counting is charged: a budget too small for the counts fails with "work limit".
    const PyValue t = Il({1, 0, 1, 1, 0, 1, 0, 1});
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
