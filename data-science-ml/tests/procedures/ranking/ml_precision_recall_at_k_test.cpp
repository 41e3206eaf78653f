/*
 * Checks ml_precision_recall_at_k on its four outputs: precision, recall, the number of hits and
 * the hit flag. Worked cases, refusals and exact reference rows are all compared as printed text,
 * so a count that turned into a float would fail. Calls pass the ranked relevance list first, then
 * n_relevant, then k; swapping the two numbers changes the meaning without a type error.
 */
#include "procedures/ranking.h"

#include <cmath>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Takes the ratios as text and the counts as ints, since the picture shows the ratios as floats
// ("0.6") and hits and hit_rate as whole numbers ("3", "1").
std::string at_k(const char* precision, const char* recall, int hits, int hit_rate) {
    return dict_of(std::string("'precision_at_k': ") + precision + ", 'recall_at_k': " + recall +
                   ", 'hits': " + std::to_string(hits) + ", 'hit_rate': " + std::to_string(hit_rate));
}

// Precision divides the hits by k and recall divides them by n_relevant. With k = 7 and n_relevant
// = 4, the sample list has 4 hits, giving 4/7 and 4/4. n_relevant may exceed the ones in the list,
// as relevant items may be absent from it: 1 hit of 3 gives recall 1/3.
TEST(PrecisionRecallAtK, CountsRelevantItemsInTheTopK) {
    const PyValue rel = Fl({1, 0, 1, 1, 0, 0, 1});
    expect_cases({
        {"worked example", [&] { return ml_precision_recall_at_k(rel, I(5), I(5)); }, at_k("0.6", "0.6", 3, 1)},
        {"no relevant item in the top k is no error",
         [] { return ml_precision_recall_at_k(Fl({0, 0, 1, 0}), I(2), I(2)); }, at_k("0.0", "0.0", 0, 0)},
        {"k the whole list", [&] { return ml_precision_recall_at_k(rel, I(4), I(7)); },
         at_k("0.571428571429", "1.0", 4, 1)},
        {"n_relevant far beyond the list", [] { return ml_precision_recall_at_k(Fl({1}), I(3), I(1)); },
         at_k("1.0", "0.333333333333", 1, 1)},
        {"1.0 and -0.0 read as 1 and 0", [] { return ml_precision_recall_at_k(Fl({-0.0, 1.0}), I(1), I(2)); },
         at_k("0.5", "1.0", 1, 1)},
    });
}

// For [1, 0, 1] with n_relevant = 1 and k = 2 the top holds one hit, yet the call is refused
// because the whole list holds two ones. The minimum of 1 keeps the divisor of recall from being
// zero.
TEST(PrecisionRecallAtK, RefusesBadRelevanceAndCounts) {
    const std::string k_range = value_error_text("k must be between 1 and the length of the ranked list");
    const std::string n_relevant =
        value_error_text("n_relevant must be at least the number of relevant items in the list and at least 1");
    // The list [2, 0.5] pins two passes over the grades: the half at the second place is reported
    // before the 2 at the first. A k of 1.0 is refused with the range message, so a whole-valued
    // float does not stand in for an int.
    expect_cases({
        {"k one past the list", [] { return ml_precision_recall_at_k(Fl({1, 0}), I(1), I(3)); }, k_range},
        {"k 0", [] { return ml_precision_recall_at_k(Fl({1, 0}), I(1), I(0)); }, k_range},
        {"k a float", [] { return ml_precision_recall_at_k(Fl({1, 0}), I(1), F(1.0)); }, k_range},
        {"ones counted over the whole list, not the top k",
         [] { return ml_precision_recall_at_k(Fl({1, 0, 1}), I(1), I(2)); }, n_relevant},
        {"n_relevant 0 with no relevant item", [] { return ml_precision_recall_at_k(Fl({0, 0}), I(0), I(1)); },
         n_relevant},
        {"a half", [] { return ml_precision_recall_at_k(Fl({0.5}), I(1), I(1)); },
         value_error_text("every grade in rel must be a whole number")},
        {"a grade 2, judged after every item is whole",
         [] { return ml_precision_recall_at_k(Fl({2, 0.5}), I(1), I(1)); },
         value_error_text("every grade in rel must be a whole number")},
        {"a grade 2", [] { return ml_precision_recall_at_k(Fl({2, 1}), I(1), I(1)); },
         value_error_text("every relevance in rel must be 0 or 1")},
        {"an infinity", [] { return ml_precision_recall_at_k(Fl({INFINITY}), I(1), I(1)); },
         value_error_text("every grade in rel must be a finite number")},
        {"not a list", [] { return ml_precision_recall_at_k(I(1), I(1), I(1)); },
         value_error_text("rel needs at least 1 grade")},
    });
}

// Exact reference values from fractions (reference_values.py).
TEST(PrecisionRecallAtK, MatchesExactReference) {
    // Here want holds the dict's items without the surrounding "dict {...}", which dict_of adds at
    // the comparison.
    struct Row {
        PyValue rel;
        int n_relevant, k;
        const char* want;
    };
    // In the third row the first ten items hold 4 ones, so precision is 4/10 and recall 4/15 =
    // 0.266666666667. In the last row k equals the list length and n_relevant equals its number of
    // ones, so recall reaches 1.0 while precision is 31/60.
    const Row rows[] = {
        {Fl({1}), 4, 1, "'precision_at_k': 1.0, 'recall_at_k': 0.25, 'hits': 1, 'hit_rate': 1"},
        {Fl({0, 1, 1, 1, 1, 0, 1, 1}), 8, 3, "'precision_at_k': 0.666666666667, 'recall_at_k': 0.25, 'hits': 2, 'hit_rate': 1"},
        {Fl({0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0}), 15, 10, "'precision_at_k': 0.4, 'recall_at_k': 0.266666666667, 'hits': 4, 'hit_rate': 1"},
        {Fl({0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0}), 31, 60, "'precision_at_k': 0.516666666667, 'recall_at_k': 1.0, 'hits': 31, 'hit_rate': 1"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(result_text(ml_precision_recall_at_k(r.rel, I(r.n_relevant), I(r.k))), dict_of(r.want)) << r.k;
}

}  // namespace
}  // namespace dsml
