/*
 * Pins two multiclass hinge losses, Crammer-Singer and Weston-Watkins, computed from a vector of
 * true labels and a score matrix D with a row per sample. The calls sit in lambdas, so they run
 * inside expect_cases and not while the table is built. Solved rows compare the whole dict as
 * text, and refusals compare the exact error message.
 */
#include <cmath>

#include "procedures/loss.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(MulticlassHingeLoss, TidiedResultsAndRefusals) {
    // One text serves a label of K or more and a negative one: with three columns, 3, 7 and -1 all
    // get it, since the valid indices are 0 to 2.
    const std::string column = value_error_text("every label must be a column index of D (0 to K-1)");
    // A rival column j costs max(0, 1 + D[i][j] - D[i][y]). Crammer-Singer takes the largest cost
    // in a row, Weston-Watkins the sum over K, and both are averaged over the samples. In the
    // structured example the rows cost 0.1, then 0.5 and 1.2, then nothing: (0.1 + 1.2 + 0) / 3 =
    // 0.4333 and (0.1 + 1.7 + 0) / 3 / 3 = 0.2.
    expect_cases({
        {"structured example", [] { return ml_multiclass_hinge_loss(Fl({0, 1, 2}), Fm({{1.2, 0.3, -0.5}, {0.4, 0.9, 1.1}, {-0.2, 0.1, 2.0}})); },
         dict_of("'crammer_singer': 0.433333333333, 'weston_watkins': 0.2")},
        // The Weston-Watkins sum is divided by K = 3, not by K - 1.
        {"labels out of order", [] { return ml_multiclass_hinge_loss(Fl({2, 0}), Fm({{0.5, 0.2, 0.4}, {1, 1.5, -1}})); },
         dict_of("'crammer_singer': 1.3, 'weston_watkins': 0.566666666667")},
        {"a margin of 1 everywhere", [] { return ml_multiclass_hinge_loss(Fl({0}), Fm({{5, 1, 1}})); },
         dict_of("'crammer_singer': 0.0, 'weston_watkins': 0.0")},
        {"exactly on the margin", [] { return ml_multiclass_hinge_loss(Fl({1}), Fm({{0.25, 1.25, -3}})); },
         dict_of("'crammer_singer': 0.0, 'weston_watkins': 0.0")},
        {"two columns", [] { return ml_multiclass_hinge_loss(Fl({0}), Fm({{1, 2}})); },
         value_error_text("D needs at least 3 columns")},
        {"ragged", [] { return ml_multiclass_hinge_loss(Fl({0, 1}), Fm({{1, 2, 3}, {1, 2}})); },
         value_error_text("D must be rectangular")},
        {"label K", [] { return ml_multiclass_hinge_loss(Fl({3}), Fm({{1, 2, 3}})); }, column},
        {"label -1", [] { return ml_multiclass_hinge_loss(Fl({-1}), Fm({{1, 2, 3}})); }, column},
        // The label test runs per sample: a later bad label is still found.
        {"a bad label after good ones", [] { return ml_multiclass_hinge_loss(Fl({0, 1, 7}), Fm({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}})); }, column},
        {"three labels, two rows", [] { return ml_multiclass_hinge_loss(Fl({0, 1, 2}), Fm({{1, 2, 3}, {1, 2, 3}})); },
         value_error_text("y_true and the rows of D must have the same length")},
        {"a NaN entry", [] { return ml_multiclass_hinge_loss(Fl({0}), Fm({{1, NAN, 3}})); },
         value_error_text("every entry of D must be a finite number")},
    });
}

}  // namespace
}  // namespace dsml
