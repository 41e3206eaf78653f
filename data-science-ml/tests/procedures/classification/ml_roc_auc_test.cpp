#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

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

}  // namespace
}  // namespace dsml
