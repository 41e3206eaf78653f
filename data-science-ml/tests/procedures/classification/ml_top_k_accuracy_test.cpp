/*
 * Checks top-k accuracy, where a sample is a hit if fewer than k scores in its row exceed that of
 * its true class. Ordinary rankings come first, then the refusals. wide_row builds long rows for
 * the second test, so that ties are looked for in rows of 40 columns as well as in rows of three.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// A larger k can only add hits, so the same matrix is scored with two values of k.
TEST(TopKAccuracy, RanksTheTrueClassAmongTheScores) {
    // The first row's 0.2 and 0.2001 are close but distinct, so they are no tie. The true scores
    // 0.5, 0.4, 0.3 and 0.1 have 0, 0, 1 and 2 scores above them, which gives 3 hits of 4 for k 2.
    const PyValue S4 = Fm({{0.5, 0.2, 0.2001}, {0.3, 0.4, 0.2}, {0.2, 0.4, 0.3}, {0.7, 0.2, 0.1}});
    // For labels 3, 0 and 1 the ranks are 0, 2 and 3: the score 0.2 in the second row lies below
    // 0.5 and 0.25. So k 2 finds one hit and k 3 finds two.
    const PyValue S3 = Fm({{0.1, 0.2, 0.3, 0.4}, {0.2, 0.5, 0.1, 0.25}, {0.6, 0.1, 0.2, 0.15}});
    expect_cases({
        {"ranks 0, 0, 1, 2; k 2", [&] { return ml_top_k_accuracy(Fl({0, 1, 2, 2}), S4, I(2)); },
         "dict {'top_k_accuracy': 0.75, 'n_hits': 3}"},
        {"k 1 counts the best class only", [&] { return ml_top_k_accuracy(Fl({0, 1, 2, 2}), S4, I(1)); },
         "dict {'top_k_accuracy': 0.5, 'n_hits': 2}"},
        {"four classes, k 2", [&] { return ml_top_k_accuracy(Fl({3, 0, 1}), S3, I(2)); },
         "dict {'top_k_accuracy': 0.333333333333, 'n_hits': 1}"},
        {"four classes, k 3", [&] { return ml_top_k_accuracy(Fl({3, 0, 1}), S3, I(3)); },
         "dict {'top_k_accuracy': 0.666666666667, 'n_hits': 2}"},
        {"labels written 2.0 are the int 2", [&] { return ml_top_k_accuracy(Fl({2.0, 2.0, 0.0}), S3, I(1)); },
         "dict {'top_k_accuracy': 0.333333333333, 'n_hits': 1}"},
        {"no hit is the exact 0", [] { return ml_top_k_accuracy(Fl({2}), Fm({{3, 2, 1}}), I(1)); },
         "dict {'top_k_accuracy': 0.0, 'n_hits': 0}"},
    });
}

// One row of K scores 1/K, 2/K, ... downwards from 1 at column 0; `copy` > 0 gives the last
// column column 0's score, -1 puts 0.0 first and -0.0 last.
PyValue wide_row(std::size_t K, int copy) {
    qn::ValueVec row;
    // K - j is at least 1, so every score starts out positive and distinct, and column 0 holds the
    // largest. For K 40 they run from 1 down to 0.025.
    for (std::size_t j = 0; j < K; ++j) row.push_back(F(double(K - j) / double(K)));
    // Only the sign of copy matters, so the 39 passed below works like any positive number.
    if (copy > 0) row[K - 1] = row[0];
    // The two zeros compare equal although their sign bits differ, and no other score in the row
    // is 0, so they form the only tie.
    if (copy < 0) row[0] = F(0.0), row[K - 1] = F(-0.0);
    // The outer list makes the row a matrix of one sample.
    return qn::new_list({qn::new_list(std::move(row))});
}

// Faults are combined to fix their order: k is checked before labels and ties, and an earlier
// sample's tie is reported before a later sample's bad label. The two-column row also ties, yet
// its width is what gets reported.
TEST(TopKAccuracy, RefusesAmbiguousOrMisfitInputs) {
    // k equal to the number of classes is refused as well; every sample would be a hit.
    const std::string k_range = value_error_text("k must be at least 1 and less than the number of classes");
    const std::string label = value_error_text("every label must be a column index of S (0 to K-1)");
    // A tie is refused even where it could not change the hit: in 0.2, 0.2, 0.6 the true class is
    // clearly first.
    const std::string tie = value_error_text("scores within a row must be distinct (a tie makes the top k ambiguous)");
    expect_cases({
        {"k equal to K", [] { return ml_top_k_accuracy(Fl({0, 1}), Fm({{0.5, 0.2, 0.3}, {0.3, 0.4, 0.2}}), I(3)); },
         k_range},
        {"k 0", [] { return ml_top_k_accuracy(Fl({0}), Fm({{0.5, 0.2, 0.3}}), I(0)); }, k_range},
        {"k wins over a bad label and a tie", [] { return ml_top_k_accuracy(Fl({7}), Fm({{1, 1, 1}}), I(3)); },
         k_range},
        {"label K", [] { return ml_top_k_accuracy(Fl({3}), Fm({{0.5, 0.2, 0.3}}), I(1)); }, label},
        {"label -1", [] { return ml_top_k_accuracy(Fl({-1}), Fm({{0.5, 0.2, 0.3}}), I(1)); }, label},
        {"a tie away from the true class", [] { return ml_top_k_accuracy(Fl({2}), Fm({{0.2, 0.2, 0.6}}), I(1)); },
         tie},
        {"0.0 and -0.0 tie", [] { return ml_top_k_accuracy(Fl({0}), Fm({{0.0, -0.0, 0.6}}), I(1)); }, tie},
        // Long rows are tested by sorting, short ones pair by pair: the same ties either way.
        {"a wide row, first and last tie", [] { return ml_top_k_accuracy(Fl({0}), wide_row(40, 39), I(1)); }, tie},
        {"a wide row, -0.0 and 0.0 far apart", [] { return ml_top_k_accuracy(Fl({0}), wide_row(40, -1), I(1)); }, tie},
        {"a wide row without ties", [] { return ml_top_k_accuracy(Fl({0}), wide_row(40, 0), I(3)); },
         "dict {'top_k_accuracy': 1.0, 'n_hits': 1}"},
        {"the earlier sample decides",
         [] { return ml_top_k_accuracy(Fl({0, 5}), Fm({{0.2, 0.2, 0.6}, {0.1, 0.2, 0.3}}), I(1)); }, tie},
        {"two columns", [] { return ml_top_k_accuracy(Fl({0}), Fm({{0.5, 0.5}}), I(1)); },
         value_error_text("S needs at least 3 columns")},
        {"more labels than rows", [] { return ml_top_k_accuracy(Fl({0, 1}), Fm({{0.5, 0.2, 0.3}}), I(1)); },
         value_error_text("y_true and the rows of S must have the same length")},
        {"a fractional label", [] { return ml_top_k_accuracy(Fl({1.5}), Fm({{0.5, 0.2, 0.3}}), I(1)); },
         value_error_text("every label in y_true must be a whole number")},
    });
}

}  // namespace
}  // namespace dsml
