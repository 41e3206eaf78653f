/*
 * Checks the ROC AUC, the share of positive-negative pairs in which the positive scores higher,
 * with a tie worth one half. Hand-worked cases and refusals come first. Then random data with many
 * ties is scored both by ml_roc_auc and by a direct loop over all pairs, and the two results are
 * compared as text.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

#include <random>

#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// In the first case the positives 0.5 and 0.7 meet the negatives 0.5 and 0.2: three wins and one
// tie make 3.5 of 4 pairs, 0.875. The gini is 2 * auc - 1. Scores need not be probabilities, as
// the row with 3s shows.
TEST(RocAuc, CountsThePairsAPositiveWins) {
    expect_cases({
        {"a tied pair counts one half", [] { return ml_roc_auc(Fl({1, 0, 1, 0}), Fl({0.5, 0.5, 0.7, 0.2})); },
         "dict {'auc': 0.875, 'gini': 0.75, 'n_pos': 2, 'n_neg': 2}"},
        {"one pair lost", [] { return ml_roc_auc(Fl({0, 0, 1, 1}), Fl({0.1, 0.4, 0.35, 0.8})); },
         "dict {'auc': 0.75, 'gini': 0.5, 'n_pos': 2, 'n_neg': 2}"},
        {"all scores equal", [] { return ml_roc_auc(Fl({1, 1, 0}), Fl({3, 3, 3})); },
         "dict {'auc': 0.5, 'gini': 0.0, 'n_pos': 2, 'n_neg': 1}"},
        {"perfect ranking", [] { return ml_roc_auc(Fl({1, 0, 1}), Fl({0.9, 0.1, 0.5})); },
         "dict {'auc': 1.0, 'gini': 1.0, 'n_pos': 2, 'n_neg': 1}"},
        {"inverted ranking", [] { return ml_roc_auc(Fl({0, 1, 0}), Fl({0.9, 0.1, 0.5})); },
         "dict {'auc': 0.0, 'gini': -1.0, 'n_pos': 1, 'n_neg': 2}"},
    });
}

// With only one label present there are no pairs, and the share would be 0/0.
TEST(RocAuc, RefusesOneSidedOrMalformedInput) {
    const std::string one_sided = value_error_text("ROC AUC needs at least one positive and one negative sample");
    expect_cases({
        {"all positive", [] { return ml_roc_auc(Fl({1, 1}), Fl({0.2, 0.8})); }, one_sided},
        {"all negative", [] { return ml_roc_auc(Fl({0}), Fl({0.2})); }, one_sided},
        {"label 2", [] { return ml_roc_auc(Fl({1, 2}), Fl({0.2, 0.8})); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"lengths differ", [] { return ml_roc_auc(Fl({1, 0}), Fl({0.2})); },
         value_error_text("y_true and scores must have the same length")},
        {"a NaN score", [] { return ml_roc_auc(Fl({1, 0}), Fl({0.2, qn::test::kNan})); },
         value_error_text("every value in scores must be a finite number")},
    });
}

// Unwraps a result inside a test. EXPECT_TRUE records a failure without stopping the test, so a
// failed result must yield None here to keep value() from being called on an error.
PyValue value_of(qn::PyResult r) {
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : qn::py_error_debug(r.error()));
    return r.ok() ? std::move(r).value() : qn::py_none();
}

// The pairwise count the sweep must equal: every positive against every negative, a tie
// one half (so twice the wins is whole).
std::int64_t twice_pairwise_wins(const std::vector<int>& y, const std::vector<double>& s) {
    // Quadratic in the sample count, which is fine for the at most 61 samples used below.
    std::int64_t twice = 0;
    for (std::size_t i = 0; i < y.size(); ++i)
        for (std::size_t j = 0; j < y.size(); ++j)
            if (y[i] == 1 && y[j] == 0) twice += s[j] < s[i] ? 2 : s[j] == s[i] ? 1 : 0;
    return twice;
}

TEST(RocAuc, SweepEqualsThePairwiseCountOnRandomTies) {
    // The fixed seed repeats the same rounds on every run, so a failing round number can be
    // reproduced.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 300; ++round) {
        // Few distinct scores, so most groups hold ties of both labels.
        const std::size_t n = 2 + rng() % 60;
        // One to six levels; with one level all scores tie and the AUC must be one half.
        const int levels = 1 + int(rng() % 6);
        std::vector<int> y(n);
        std::vector<double> s(n);
        qn::ValueVec yv, sv;
        for (std::size_t i = 0; i < n; ++i) {
            y[i] = int(rng() % 2);
            s[i] = double(rng() % levels) / 4.0 - 0.3;
            yv.push_back(F(y[i]));
            sv.push_back(F(s[i]));
        }
        // Forces one sample of each label, since random labels could all agree and the call would
        // then be refused. n is at least 2, so both indexes exist.
        y[0] = 1, y[1] = 0;
        // The Python lists were filled before the labels were forced and must be changed in step,
        // or the two counts would see different data.
        yv[0] = F(1), yv[1] = F(0);
        std::int64_t n_pos = 0;
        for (int label : y) n_pos += label;
        const std::int64_t pairs = n_pos * (std::int64_t(n) - n_pos);
        // Doubled wins over doubled pairs keeps both numbers whole; the first hand-worked case
        // would be 7/8.
        const PyValue want = value_of(
            tidy_value(value_of(kernels::fraction_of(I(twice_pairwise_wins(y, s)), I(2 * pairs)))));
        const PyValue got = value_of(ml_roc_auc(qn::new_list(yv), qn::new_list(sv)));
        EXPECT_EQ(result_text(value_of(qn::py_getitem(got, S("auc")))), result_text(want))
            << "round " << round;
    }
}

}  // namespace
}  // namespace dsml
