/*
 * Checks the share of wrong entries and the share of fully correct rows for 0/1 matrices, then the
 * refusals. The two figures use different denominators, entries for the first and rows for the
 * second, so the cases include matrices where they differ.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// One wrong entry of six gives 1/6, yet it spoils one row of two, so subset_accuracy is 0.5. In
// the 3 by 2 case three entries of six are wrong and only the middle row matches, giving 0.5 and
// 1/3.
TEST(HammingLoss, CountsWrongEntriesAndExactRows) {
    expect_cases({
        {"one wrong entry", [] { return ml_hamming_loss(Fm({{1, 0, 1}, {0, 1, 0}}), Fm({{1, 0, 0}, {0, 1, 0}})); },
         "dict {'hamming_loss': 0.166666666667, 'subset_accuracy': 0.5, 'n_mismatches': 1}"},
        {"three wrong entries", [] { return ml_hamming_loss(Fm({{1, 1}, {0, 1}, {1, 0}}), Fm({{1, 0}, {0, 1}, {0, 1}})); },
         "dict {'hamming_loss': 0.5, 'subset_accuracy': 0.333333333333, 'n_mismatches': 3}"},
        {"equal matrices; -0.0 is 0", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, -0.0}})); },
         "dict {'hamming_loss': 0.0, 'subset_accuracy': 1.0, 'n_mismatches': 0}"},
    });
}

// Several rows break more than one rule to fix which message wins. A ragged or empty matrix is
// reported as such even where the shapes also differ, and a shape mismatch is reported before a
// bad entry.
TEST(HammingLoss, RefusesOtherShapesAndEntries) {
    const std::string shape = value_error_text("Y_true and Y_pred must have the same shape");
    const std::string entries = value_error_text("entries must be 0 or 1");
    expect_cases({
        {"more rows", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0}, {0, 1}})); }, shape},
        {"more columns", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0, 1}})); }, shape},
        {"shape before entries", [] { return ml_hamming_loss(Fm({{2, 0}}), Fm({{1, 0, 1}})); }, shape},
        {"a 2 in Y_true", [] { return ml_hamming_loss(Fm({{2, 0}}), Fm({{1, 0}})); }, entries},
        {"a 0.5 in Y_pred", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0.5}})); }, entries},
        {"ragged Y_pred", [] { return ml_hamming_loss(Fm({{1, 0}}), Fm({{1, 0}, {1}})); },
         value_error_text("Y_pred must be rectangular")},
        {"empty Y_true", [] { return ml_hamming_loss(L({}), Fm({{1}})); },
         value_error_text("Y_true needs at least 1 row")},
    });
}

}  // namespace
}  // namespace dsml
